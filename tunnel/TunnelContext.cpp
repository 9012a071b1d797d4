#include "tunnel/TunnelContext.h"

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tunnel/TunnelCore.h"

namespace tunnel {

void TunnelEvent::set()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_set = true;
    m_cv.notify_all();
}

void TunnelEvent::reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_set = false;
}

bool TunnelEvent::wait(uint32_t ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const uint64_t us = static_cast<uint64_t>(ms) * 1000u / clockScale();
    return m_cv.wait_for(lock, std::chrono::microseconds(us), [this] { return m_set; });
}

SharedSocket::~SharedSocket()
{
    if (fd >= 0 && owns) {
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }
}

void SharedSocket::shutdown() const
{
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
}

TunnelContext::~TunnelContext()
{
    for (SendSlot& s : tunnel.slots) {
        delete[] s.copy;
        s.copy = nullptr;
    }
    for (RelaySlot& slot : relays.slots) {
        for (RelayRingEntry& e : slot.ring) {
            delete[] e.copy;
            e.copy = nullptr;
        }
        slot.local.reset();
    }
    for (ListenerEntry& l : listeners)
        closeSocket(l.socket.exchange(-1));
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
