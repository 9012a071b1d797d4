#pragma once
// The hero options the server keeps for the player, sent when the player leaves
// the game scene or logs out.
#include <cstdint>
#include <functional>

class CMsgBody;

// Sends a message over the game connection; false when there is none.
using GameMessageSend = std::function<bool(int32_t id, uint64_t objectId, const CMsgBody* body)>;

// CMSG_CLIENT_HEROSIDESTEP, then CMSG_CLIENT_HEROSERIESSKILLCONFIG.
void SendHeroOptions(const GameMessageSend& send);

// Leaving the game scene or logging out, before the option files: item filter,
// F12 keys (settings/PlayerFiles.h), then the hero options.
void SavePlayerFilesOnLeave(const GameMessageSend& send);
