// Relayed connections: every connection accepted on a local endpoint is carried
// through the tunnel as relay messages (connect, data, window acknowledgement,
// close), with an upstream half on the connection's thread and a downstream
// half on a thread of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tunnel/TunnelContext.h"

namespace tunnel {

constexpr uint8_t kRelayWindowAck = 0;
constexpr uint8_t kRelayConnect = 1;
constexpr uint8_t kRelayData = 3;
constexpr uint8_t kRelayClose = 4;
constexpr size_t kRelayConnectRequestSize = 131;
constexpr size_t kRelayConnectReplySize = 21;
constexpr size_t kRelayShortSize = 9;
constexpr size_t kRelayMaxPayload = 4096;
constexpr uint32_t kRelayWindow = 128;
constexpr uint32_t kRelayRing = 256;
constexpr uint32_t kRelayAckEvery = 32;

// Close codes.
constexpr uint32_t kCloseUpstreamEnded = 500;
constexpr uint32_t kCloseLocalClosed = 501;
constexpr uint32_t kCloseLocalReadFailed = 502;
constexpr uint32_t kCloseQueueFailed = 503;
constexpr uint32_t kCloseDownstreamEnded = 505;
constexpr uint32_t kCloseLocalWriteFailed = 507;
constexpr uint32_t kCloseAckQueueFailed = 509;
constexpr uint32_t kCloseByNode = 510;

std::vector<uint8_t> buildConnectRequest(const ClientIdentity& id, uint32_t handle, uint16_t netPeerPort,
                                         uint32_t netListenAddress, uint16_t netListenPort, uint64_t clock);
std::vector<uint8_t> buildRelayShort(uint8_t type, uint32_t receiver, uint32_t value);

// Takes a free slot for the socket; its handle, or 0 when the table is full.
uint32_t takeRelaySlot(TunnelContext& ctx, int fd);
bool relayHandleValid(TunnelContext& ctx, uint32_t handle);  // caller holds the relay lock
void releaseRelaySlot(TunnelContext& ctx, uint32_t handle);

// Called with the body of every received data frame.
void relayDispatch(TunnelContext& ctx, const uint8_t* body, size_t length);
void shutdownAllRelays(TunnelContext& ctx);
// Between these two, a dispatch wakes a connection's halves only once, at the
// flush, however many of its messages it accepted: a block of frames read
// from the tunnel is handed over with one wake-up per connection.
void deferRelayWakes(TunnelContext& ctx);
void flushRelayWakes(TunnelContext& ctx);

// Owns one accepted connection until it ends.
void connectionThread(TunnelContext& ctx, int fd);

}  // namespace tunnel
