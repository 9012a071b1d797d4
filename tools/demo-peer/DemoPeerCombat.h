#pragma once
// The map server's answers to the demo's fights and item uses: an attack is
// answered with the target's damage (and its death at the third hit), a spell
// with its cast, an eaten item with its count one lower and the treasure box
// with its contents and its close; the skill key changes of the player
// (1602023) and the hero (1602020) are printed with their fields.
#include <cstdint>
#include <map>
#include <mutex>

#include "DemoPeerActions.h"

namespace demopeer {

// What one peer keeps of its fights and item uses: each peer its own, so two
// peers of one process (tests in a row) do not share a monster's health or a
// stack's count.
struct CombatState {
    std::mutex lock;
    std::map<uint64_t, int64_t> monsterHp;   // by object id
    std::map<uint64_t, int32_t> itemCounts;  // by item id, from the scenario's bag
    bool countsRead = false;
};

// The request (read position on its body); false when it is not one of these.
bool DescribeCombatRequest(CBaseMessage& in, CombatState& state, ActionRequestView& out);

}  // namespace demopeer
