#include "tunnel/TunnelContext.h"

#include <chrono>
#include <thread>

namespace tunnel {

TunnelContext::~TunnelContext()
{
    for (ControlRingEntry& e : ring.entries) {
        delete[] e.copy;
        e.copy = nullptr;
    }
}

bool TunnelContext::stopForTest(int waitMs)
{
    stopping.store(true, std::memory_order_release);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (liveThreads.load(std::memory_order_acquire) > 0) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TunnelContext& processContext()
{
    // Never destroyed: workers of the library run until the process ends.
    static TunnelContext* ctx = new TunnelContext;
    return *ctx;
}

bool startWorker(TunnelContext& ctx, std::function<void()> body)
{
    ctx.liveThreads.fetch_add(1, std::memory_order_acq_rel);
    try {
        std::thread([&ctx, body = std::move(body)]() {
            try {
                body();
            } catch (...) {
                // A worker's fault ends only that worker.
            }
            ctx.liveThreads.fetch_sub(1, std::memory_order_acq_rel);
        }).detach();
        return true;
    } catch (...) {
        ctx.liveThreads.fetch_sub(1, std::memory_order_acq_rel);
        return false;
    }
}

}  // namespace tunnel
