/*
 * Turns the relay's traffic counters into a statistics packet when the clock shows a new minute,
 * and builds heartbeats in between. One loop polls both steps about ten times a second; each step
 * decides from state kept in the context whether it is due, so most passes queue nothing. The
 * figures are scaled first, then written into a fixed layout that borrows its identity part from
 * an ordinary control packet.
 */
#include "tunnel/Stats.h"

#include <cstring>
#include <ctime>

#include "tunnel/ApiChannel.h"
#include "tunnel/TunnelCore.h"

namespace tunnel {

namespace {

constexpr int64_t kUtcPlus8Seconds = 8 * 3600;

}  // namespace

// Dividing by 10,000,000 gives seconds. The count starts at a midnight, so remainders alone give
// the time of day: 36,600,000,000 is 3,660 s or 61 minutes, hence 01:01.
bool minuteOfFileTime(uint64_t fileTime, ClockMinute& out)
{
    if (fileTime > 0x7FFFFFFFFFFFFFFFull)
        return false;
    const uint64_t minutes = fileTime / 10000000ull / 60u;
    out.minute = static_cast<int>(minutes % 60u);
    out.hour = static_cast<int>((minutes / 60u) % 24u);
    return true;
}

bool currentMinute(TunnelContext& ctx, ClockMinute& out)
{
    const auto dir = ctx.serviceDirectory.get();
    if (dir && dir->serverTime != 0) {
        // The base is the server's time when this directory was fetched (a
        // later start fetches a newer one), so time runs from that fetch.
        const uint64_t elapsed = msClock() - dir->fetchedAtMs;
        // Elapsed milliseconds become 100-ns units (1 ms is 10,000). No zone offset is added here,
        // unlike the fallback below.
        return minuteOfFileTime(dir->serverTime + elapsed * 10000u, out);
    }
    const int64_t t = static_cast<int64_t>(std::time(nullptr));
    if (t < 0)
        return false;
    // Shifting before the division moves the hour across midnight correctly: 57,600 s (16:00 UTC)
    // becomes 86,400, which is hour 0.
    const int64_t local = t + kUtcPlus8Seconds;
    out.minute = static_cast<int>((local / 60) % 60);
    out.hour = static_cast<int>((local / 3600) % 24);
    return true;
}

uint32_t perSecond(int32_t messages)
{
    // 59 messages in a minute give 0 and are reported as 1, so light traffic differs from none;
    // 120 give 2.
    const int32_t v = messages / 60;
    return static_cast<uint32_t>(v == 0 && messages > 0 ? 1 : v);
}

uint64_t kibOf(uint64_t bytes)
{
    const uint64_t v = bytes / 1024u;
    return v == 0 && bytes > 0 ? 1 : v;
}

int64_t kibOfMinute(int32_t bytes)
{
    const int32_t v = bytes / 1024;
    return static_cast<int64_t>(v == 0 && bytes > 0 ? 1 : v);
}

std::array<uint8_t, kStatsPacketSize> buildStatsPacket(const ClientIdentity& id, const StatsFigures& f, uint64_t clock)
{
    std::array<uint8_t, kStatsPacketSize> p{};
    const auto control = buildControlPacket(id, kCmdStats, 0);
    // Bytes 8 to 115 come from the control packet; the size and command before them are written
    // anew, and the figures start right behind at 116.
    std::memcpy(p.data() + 8, control.data() + 8, 108);
    putU32(p.data(), static_cast<uint32_t>(kStatsPacketSize));
    putU32(p.data() + 4, kCmdStats);
    putU32(p.data() + 116, f.roundTripMs);
    putU32(p.data() + 120, f.upstreamPerSecond);
    putU32(p.data() + 124, f.downstreamPerSecond);
    putU64(p.data() + 128, f.totalKib);
    putU64(p.data() + 136, static_cast<uint64_t>(f.minuteKib));
    putU64(p.data() + 144, f.sinceStartMs);
    putU32(p.data() + 152, f.activeConnections);
    putU64(p.data() + 156, clock);
    return p;
}

bool statsStep(TunnelContext& ctx, const ClockMinute& now)
{
    // Only a difference counts, not the direction, so a clock set back also triggers a report.
    if (now.hour == ctx.statsLastHour && now.minute == ctx.statsLastMinute)
        return false;
    ctx.statsLastHour = now.hour;
    ctx.statsLastMinute = now.minute;
    TrafficCounters& c = ctx.traffic;
    StatsFigures f;
    f.roundTripMs = fold32(ctx.tunnel.lastRoundTrip.load(std::memory_order_acquire));
    // Each counter of the minute is read and reset in one step: traffic counted
    // between a read and a later reset would be reported in no minute.
    f.upstreamPerSecond = perSecond(c.upstreamMessages.exchange(0));
    f.downstreamPerSecond = perSecond(c.downstreamMessages.exchange(0));
    f.totalKib = kibOf(c.totalBytes.load());
    f.minuteKib = kibOfMinute(c.minuteBytes.exchange(0));
    f.sinceStartMs = msClock() - ctx.startTime.load(std::memory_order_acquire);
    f.activeConnections = static_cast<uint32_t>(c.activeConnections.load());
    const auto config = ctx.config.get();
    if (!config)
        return false;
    const auto packet = buildStatsPacket(config->identity, f, msClock());
    queueControlPacket(ctx, packet.data(), packet.size());
    return true;
}

bool heartbeatStep(TunnelContext& ctx)
{
    const uint64_t now = msClock();
    // The flag lets the first heartbeat go out without waiting for the interval.
    if (ctx.heartbeatSent && now - ctx.lastHeartbeat < kHeartbeatEveryMs)
        return false;
    ctx.heartbeatSent = true;
    ctx.lastHeartbeat = now;
    const auto config = ctx.config.get();
    if (!config)
        return false;
    const auto packet = buildControlPacket(config->identity, kCmdHeartbeat, now);
    queueControlPacket(ctx, packet.data(), packet.size());
    return true;
}

void statsThread(TunnelContext& ctx)
{
    if (!takeInstanceFlag(ctx.statsRunning))
        return;
    while (!ctx.stopping.load()) {
        try {
            ClockMinute now;
            if (currentMinute(ctx, now))
                statsStep(ctx, now);
        } catch (...) {
        }
        // A separate try block, so an exception in the statistics step does not cost this pass its
        // heartbeat.
        try {
            heartbeatStep(ctx);
        } catch (...) {
        }
        sleepMs(100);
    }
    ctx.statsRunning.store(0, std::memory_order_release);
}

}  // namespace tunnel
