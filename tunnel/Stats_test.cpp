#include "tunnel/Stats.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>

#include "testing/tunnel/TunnelFakes.h"
#include "tunnel/ApiChannel.h"
#include "tunnel/TunnelCore.h"
#include "testing/tunnel/TunnelTestSupport.h"

namespace {

using namespace tunnel;
using tunnel_fake::ApiScript;
using tunnel_fake::FakeApiServer;
using tunnel_fake::testAddress;
using tunnel_test::aimAt;
using tunnel_test::StopAtEnd;

TEST(Stats, Figures)
{
    struct PerSecond {
        int32_t in;
        uint32_t out;
    } ps[] = {{0, 0}, {1, 1}, {59, 1}, {60, 1}, {119, 1}, {120, 2}, {-5, 0}};
    for (const auto& c : ps)
        EXPECT_EQ(perSecond(c.in), c.out) << c.in;
    struct Kib {
        uint64_t in;
        uint64_t out;
    } kb[] = {{0, 0}, {1, 1}, {1023, 1}, {1024, 1}, {2047, 1}, {2048, 2}};
    for (const auto& c : kb) {
        EXPECT_EQ(kibOf(c.in), c.out) << c.in;
        EXPECT_EQ(kibOfMinute(static_cast<int32_t>(c.in)), static_cast<int64_t>(c.out)) << c.in;
    }
    EXPECT_EQ(kibOfMinute(-4096), -4);
}

TEST(Stats, MinuteOfTheServerClock)
{
    ClockMinute m;
    // 2025-02-14 10:37:00 UTC in 100-ns intervals since 1601.
    const uint64_t unix = 1739529420ull;
    ASSERT_TRUE(minuteOfFileTime(unix * 10000000ull + kFileTimeUnixEpoch, m));
    EXPECT_EQ(m.hour, 10);
    EXPECT_EQ(m.minute, 37);
    EXPECT_FALSE(minuteOfFileTime(0x8000000000000000ull, m));

    TunnelContext ctx;
    aimAt(ctx, {}, 1);
    ctx.startTime.store(msClock());
    // Fetched at 10:37:00: a whole minute before the clock reaches 10:38.
    auto dir = std::make_shared<ServiceDirectory>();
    dir->serverTime = unix * 10000000ull + kFileTimeUnixEpoch;
    dir->fetchedAtMs = msClock();
    ctx.serviceDirectory.set(dir);
    ASSERT_TRUE(currentMinute(ctx, m));
    EXPECT_EQ(m.minute, 37);
    // The first step reports at once (the last recorded time starts at 00:00).
    EXPECT_TRUE(statsStep(ctx, m));
    EXPECT_FALSE(statsStep(ctx, m));
    // A minute on: the same directory, fetched a minute earlier.
    auto later = std::make_shared<ServiceDirectory>(*dir);
    later->fetchedAtMs = dir->fetchedAtMs - 60000;
    ctx.serviceDirectory.set(later);
    ASSERT_TRUE(currentMinute(ctx, m));
    EXPECT_EQ(m.minute, 38);
    EXPECT_TRUE(statsStep(ctx, m));
    ClockMinute midnight;
    TunnelContext other;
    aimAt(other, {}, 1);
    EXPECT_FALSE(statsStep(other, midnight));
}

TEST(Stats, PacketAndCounterReset)
{
    TunnelContext ctx;
    aimAt(ctx, {}, 1);
    ctx.startTime.store(msClock() - 5000);
    ctx.traffic.upstreamMessages.store(120);
    ctx.traffic.downstreamMessages.store(59);
    ctx.traffic.minuteBytes.store(2047);
    ctx.traffic.totalBytes.store(2048);
    ctx.traffic.activeConnections.store(3);
    ctx.tunnel.lastRoundTrip.store(17);
    ClockMinute m;
    m.hour = 1;
    ASSERT_TRUE(statsStep(ctx, m));
    EXPECT_EQ(ctx.traffic.upstreamMessages.load(), 0);
    EXPECT_EQ(ctx.traffic.downstreamMessages.load(), 0);
    EXPECT_EQ(ctx.traffic.minuteBytes.load(), 0);
    EXPECT_EQ(ctx.traffic.totalBytes.load(), 2048u);
    const ControlRingEntry& e = ctx.ring.entries[0];
    ASSERT_EQ(e.inUse.load(), 1);
    ASSERT_EQ(e.length, kStatsPacketSize);
    const uint8_t* p = e.copy;
    EXPECT_EQ(getU32(p), 164u);
    EXPECT_EQ(getU32(p + 4), 90008u);
    EXPECT_EQ(getU32(p + 16), 7u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 84), 8), "20250214");
    EXPECT_EQ(getU32(p + 116), 17u);
    EXPECT_EQ(getU32(p + 120), 2u);
    EXPECT_EQ(getU32(p + 124), 1u);
    EXPECT_EQ(getU64(p + 128), 2u);
    EXPECT_EQ(getU64(p + 136), 1u);
    EXPECT_GE(getU64(p + 144), 5000u);
    EXPECT_EQ(getU32(p + 152), 3u);
}

// A start after the first fetches a new directory with the server's time of
// that moment: the clock runs from that fetch, not from the library's start.
TEST(Stats, ServerClockRunsFromTheDirectoryFetch)
{
    const uint64_t unix = 1739529420ull;  // 2025-02-14 10:37:00 UTC
    ApiScript s;
    s.serviceDirectory =
        tunnel_fake::serviceDirectoryReply(200, 1, 64, (unix + 30) * 10000000ull + kFileTimeUnixEpoch, {});
    FakeApiServer api(s);
    ASSERT_TRUE(api.start(testAddress(1), 0));
    TunnelContext ctx;
    aimAt(ctx, {testAddress(1)}, api.port());
    // The library has been running for ten minutes.
    const uint64_t now = msClock();
    ctx.startTime.store(now - std::min<uint64_t>(now - 1, 600000));
    ASSERT_EQ(fetchServiceDirectory(ctx), 1);
    ClockMinute m;
    ASSERT_TRUE(currentMinute(ctx, m));
    EXPECT_EQ(m.hour, 10);
    EXPECT_EQ(m.minute, 37);
}

// Traffic counted while a step takes the figures of the minute is reported in
// that minute or the next one, never dropped: the reported figures of all
// steps plus what is left in the counters add up to what was counted.
TEST(Stats, TrafficCountedDuringAStepIsKept)
{
    TunnelContext ctx;
    aimAt(ctx, {}, 1);
    ctx.startTime.store(msClock());
    TrafficCounters& c = ctx.traffic;
    // Whole figures only (60 messages = 1 per second, 1024 bytes = 1 KiB), so
    // no rounding hides a loss; the count keeps every counter far from overflow.
    constexpr uint64_t kAdds = 200000;
    std::atomic<int> steps{0};
    std::atomic<bool> counted{false};
    std::thread traffic([&] {
        while (steps.load() == 0) {
        }
        for (uint64_t i = 0; i < kAdds; ++i) {
            c.upstreamMessages.fetch_add(60);
            c.downstreamMessages.fetch_add(60);
            c.minuteBytes.fetch_add(1024);
        }
        counted.store(true);
    });
    uint64_t up = 0;
    uint64_t down = 0;
    uint64_t kib = 0;
    bool allQueued = true;
    // The test drains the control ring itself, in place of the API session thread.
    auto takePacket = [&] {
        const uint32_t w = ctx.ring.writeCount.load() - 1;
        ControlRingEntry& e = ctx.ring.entries[w % kControlRingEntries];
        if (e.inUse.load() == 0 || e.length != kStatsPacketSize) {
            allQueued = false;
            return;
        }
        up += getU32(e.copy + 120);
        down += getU32(e.copy + 124);
        kib += getU64(e.copy + 136);
        delete[] e.copy;
        e.copy = nullptr;
        e.inUse.store(0);
    };
    for (int i = 0; !counted.load() || i < 2; ++i) {
        ClockMinute m;
        m.minute = 1 + i % 2;
        ASSERT_TRUE(statsStep(ctx, m));
        takePacket();
        steps.fetch_add(1);
    }
    traffic.join();
    ASSERT_TRUE(allQueued);
    EXPECT_EQ(up + static_cast<uint64_t>(c.upstreamMessages.load()) / 60, kAdds);
    EXPECT_EQ(down + static_cast<uint64_t>(c.downstreamMessages.load()) / 60, kAdds);
    EXPECT_EQ(kib + static_cast<uint64_t>(c.minuteBytes.load()) / 1024, kAdds);
    EXPECT_GT(steps.load(), 2);
}

TEST(Stats, HeartbeatsAreFiveSecondsApart)
{
    // A modest speed-up: on a loaded machine a poll can come late by tens of
    // milliseconds, which a large factor turns into whole seconds.
    tunnel_test::ScaledClock fast(10);
    TunnelContext ctx;
    aimAt(ctx, {}, 1);
    EXPECT_TRUE(heartbeatStep(ctx));
    int sent = 1;
    // The step's own time stamps: a clock read after the step runs later than it.
    uint64_t last = ctx.lastHeartbeat;
    // Run until the fourth beat (0, 5000, 10000, 15000); the hang guard only
    // stops a broken step from spinning for ever. Beats closer than 5 s fail.
    tunnel_test::waitUntil([&] {
        if (heartbeatStep(ctx)) {
            EXPECT_GE(ctx.lastHeartbeat - last, kHeartbeatEveryMs);
            last = ctx.lastHeartbeat;
            ++sent;
        }
        return sent >= 4;
    });
    EXPECT_EQ(sent, 4);
    EXPECT_FALSE(heartbeatStep(ctx));  // not due again straight after a beat
    EXPECT_EQ(getU32(ctx.ring.entries[0].copy + 4), kCmdHeartbeat);
}

}  // namespace
