// The control channel to the API servers (port 300): greeting, control packets,
// scrambled replies, the service directory and the control ring drained by the
// long-lived API session thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tunnel/TunnelConstants.h"
#include "tunnel/TunnelContext.h"

namespace tunnel {

struct ApiConnection {
    int fd = -1;
    uint32_t address = 0;  // network byte order
    uint64_t key = 0;
};

// The 124-byte control packet for `command`, unscrambled.
std::array<uint8_t, kControlPacketSize> buildControlPacket(const ClientIdentity& id, uint32_t command, uint64_t clock);

// Connects to every API address at once; the first accepted greeting wins.
bool connectApiServer(TunnelContext& ctx, ApiConnection& out);
// One request on a fresh connection; the unscrambled reply on success.
bool exchangeControlPacket(TunnelContext& ctx, uint32_t command, std::vector<uint8_t>& reply);
// 1 when a service directory was stored, else 0 (retries for 30000 ms).
int fetchServiceDirectory(TunnelContext& ctx);

// Copies a packet into the control ring (dropped when the slot is taken).
void queueControlPacket(TunnelContext& ctx, const uint8_t* packet, size_t length);
// Body of the API session thread (returns at once when one already runs).
void apiSessionThread(TunnelContext& ctx);

}  // namespace tunnel
