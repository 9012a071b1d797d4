// Shared set-up of the tunnel tests: a context aimed at fake peers, a scaled
// clock for the long time limits, and a stop that ends the context's threads.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "testing/MainThreadPump.h"
#include "testing/tunnel/TunnelFakes.h"
#include "tunnel/TunnelContext.h"
#include "tunnel/TunnelCore.h"

namespace tunnel_test {

// Runs the library clock (and the fake peers' delays) `scale` times faster.
class ScaledClock {
public:
    explicit ScaledClock(uint32_t scale) { tunnel::setClockScale(scale); }
    ~ScaledClock() { tunnel::setClockScale(1); }
};

// The hang guard as a poll(2) time-out.
inline constexpr int kHangGuardMs = static_cast<int>(zrtest::kHangGuard.count());

// Polls `done` every millisecond until it holds (true) or the hang guard
// passed (false). Real time, so a scaled library clock does not shorten it.
inline bool waitUntil(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + zrtest::kHangGuard;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A context whose identity is fixed and whose API list names `apiAddresses`.
inline void aimAt(tunnel::TunnelContext& ctx, const std::vector<uint32_t>& apiAddresses, uint16_t apiPort,
                  uint16_t nodePort = 0)
{
    auto snap = std::make_shared<tunnel::ConfigSnapshot>();
    snap->identity.appId1 = 7;
    snap->identity.appId2 = 9;
    const uint8_t mac[6] = {0x02, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE};
    std::memcpy(snap->identity.hardwareAddress, mac, 6);
    snap->identity.volumeSerial = 0x5EED1234;
    std::memcpy(snap->identity.programDigest, "0123456789abcdef0123456789abcdef", 32);
    for (size_t i = 0; i < apiAddresses.size() && i < snap->apiAddresses.size(); ++i)
        snap->apiAddresses[i] = apiAddresses[i];
    ctx.config.set(snap);
    ctx.apiPort = apiPort;
    if (nodePort != 0)
        ctx.nodePort = nodePort;
}

// Stops the context's threads at the end of a test.
struct StopAtEnd {
    tunnel::TunnelContext& ctx;
    ~StopAtEnd() { EXPECT_TRUE(ctx.stopForTest()); }
};

}  // namespace tunnel_test
