// The library's one exported function.
#include <cstdint>

#include "tunnel/ApiChannel.h"
#include "tunnel/Listeners.h"
#include "tunnel/QuvsdkStart.h"
#include "tunnel/TunnelConfig.h"
#include "tunnel/TunnelCore.h"
#include "tunnel/TunnelStream.h"

namespace tunnel {

// Runs the start-up steps in order and returns a code naming the first that failed. Directory
// status and service flag are checked before any worker starts.
int32_t startTunnel(TunnelContext& ctx, const char* config)
{
    // Lives until the function returns, so it also spans the final wait for the tunnel.
    SpinLock lock(ctx.startLock, 1);
    try {
        if (!parseConfig(ctx, config))
            return kStartBadConfig;
        if (!fetchServiceDirectory(ctx))
            return kStartNoDirectory;
        const auto dir = ctx.serviceDirectory.get();
        if (!dir)
            return kStartNoDirectory;
        if (dir->status != kStatusOk)
            return kStartDirectoryStatus;
        if (dir->serviceFlag != 1)
            return kStartServiceFlag;
        if (!startWorkers(ctx))
            return kStartWorkers;
        bool endpointFailed = false;
        for (size_t i = 0;; ++i) {
            // The directory may be replaced meanwhile: read the count again each time.
            const auto current = ctx.serviceDirectory.get();
            if (!current || i >= current->endpoints.size())
                break;
            // Copied out, so the endpoint stays usable if the directory is replaced during the
            // open.
            const ListenEndpoint ep = current->endpoints[i];
            if (ep.netPort == 0)
                continue;
            // A failed listener does not stop the others; it is remembered and takes the place of
            // the up or pending code at the end.
            if (!openListener(ctx, ep.netAddress, ep.netPort))
                endpointFailed = true;
        }
        if (!startAcceptThreads(ctx))
            return kStartAcceptThread;
        const uint64_t t0 = msClock();
        // Running out of time is not a failure: the workers keep going and the caller is told the
        // tunnel is pending.
        while (msClock() - t0 <= kTunnelWaitMs) {
            if (hasTunnelSocket(ctx))
                return endpointFailed ? kStartEndpointFailed : kStartTunnelUp;
            sleepMs(1);
        }
        return endpointFailed ? kStartEndpointFailed : kStartTunnelPending;
    } catch (...) {
        return kStartFault;
    }
}

}  // namespace tunnel

// C linkage keeps the exported name unmangled, so it can be looked up as quvsdkStart.
extern "C" __attribute__((visibility("default"))) int32_t quvsdkStart(const char* config)
{
    return tunnel::startTunnel(tunnel::processContext(), config);
}
