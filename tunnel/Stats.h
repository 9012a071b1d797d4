// Traffic statistics once per minute of the (server) clock and a heartbeat at
// most every 5 seconds, both queued for the API session thread.
#pragma once

#include <array>
#include <cstdint>

#include "tunnel/TunnelContext.h"

namespace tunnel {

constexpr uint32_t kCmdStats = 90008;
constexpr size_t kStatsPacketSize = 164;
constexpr uint64_t kHeartbeatEveryMs = 5000;
// 100-ns intervals between 1601-01-01 and 1970-01-01.
constexpr uint64_t kFileTimeUnixEpoch = 116444736000000000ull;

struct ClockMinute {
    int hour = 0;
    int minute = 0;
};

// Hour and minute of a time in 100-ns intervals since 1601-01-01 UTC; false
// for values a calendar conversion refuses (above 2^63 - 1).
bool minuteOfFileTime(uint64_t fileTime, ClockMinute& out);
// The current time the statistics go by: the server clock when the directory
// gave one, else the machine's clock in UTC+8.
bool currentMinute(TunnelContext& ctx, ClockMinute& out);

// Per-second and KiB figures: integer division, a positive 0 rounded up to 1.
uint32_t perSecond(int32_t messages);
uint64_t kibOf(uint64_t bytes);
int64_t kibOfMinute(int32_t bytes);

struct StatsFigures {
    uint32_t roundTripMs = 0;
    uint32_t upstreamPerSecond = 0;
    uint32_t downstreamPerSecond = 0;
    uint64_t totalKib = 0;
    int64_t minuteKib = 0;
    uint64_t sinceStartMs = 0;
    uint32_t activeConnections = 0;
};
std::array<uint8_t, kStatsPacketSize> buildStatsPacket(const ClientIdentity& id, const StatsFigures& f, uint64_t clock);

// One statistics step (queues a packet when the minute changed); true when it reported.
bool statsStep(TunnelContext& ctx, const ClockMinute& now);
// One heartbeat step; true when it queued a heartbeat.
bool heartbeatStep(TunnelContext& ctx);
void statsThread(TunnelContext& ctx);

}  // namespace tunnel
