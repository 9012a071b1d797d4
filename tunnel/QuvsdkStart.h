// The entry point of libquvsdk.so and its result codes.
#pragma once

#include <cstdint>

#include "tunnel/TunnelContext.h"

extern "C" __attribute__((visibility("default"))) int32_t quvsdkStart(const char* config);

namespace tunnel {

constexpr int32_t kStartTunnelUp = 200;
constexpr int32_t kStartTunnelPending = 201;
constexpr int32_t kStartEndpointFailed = 202;
constexpr int32_t kStartBadConfig = 300;
constexpr int32_t kStartNoDirectory = 301;
constexpr int32_t kStartDirectoryStatus = 302;
constexpr int32_t kStartServiceFlag = 303;
constexpr int32_t kStartWorkers = 304;
constexpr int32_t kStartAcceptThread = 305;
// The network layer needs no start-up call here, so this one cannot happen.
constexpr int32_t kStartNetworkSetup = 400;
constexpr int32_t kStartFault = 0;
constexpr uint64_t kTunnelWaitMs = 3000;

// quvsdkStart on a given context (tests use their own).
int32_t startTunnel(TunnelContext& ctx, const char* config);

}  // namespace tunnel
