#include "tunnel/TunnelContext.h"

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <new>
#include <thread>

#include "tunnel/TunnelCore.h"

namespace tunnel {

// Relay threads set an event once per message while its waiter is usually
// already awake: a set that finds the event set changes nothing and skips the
// lock. The fences pair with reset(): either the setter sees the reset (and
// wakes the waiter) or the waiter, after its reset, sees what the setter
// published before setting.
void TunnelEvent::set()
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (m_set.load(std::memory_order_relaxed))
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_set.store(true, std::memory_order_relaxed);
    m_cv.notify_all();
}

void TunnelEvent::reset()
{
    m_set.store(false, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

bool TunnelEvent::wait(uint32_t ms)
{
    if (m_set.load(std::memory_order_acquire))
        return true;
    std::unique_lock<std::mutex> lock(m_mutex);
    const uint64_t us = static_cast<uint64_t>(ms) * 1000u / clockScale();
    return m_cv.wait_for(lock, std::chrono::microseconds(us),
                         [this] { return m_set.load(std::memory_order_acquire); });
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
    ended.store(true, std::memory_order_seq_cst);
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
}

MessageBufferPool::~MessageBufferPool()
{
    for (uint8_t* b : m_spare)
        delete[] b;
}

uint8_t* MessageBufferPool::take()
{
    try {
        SpinLock lock(m_lock);
        if (!m_spare.empty()) {
            uint8_t* b = m_spare.back();
            m_spare.pop_back();
            return b;
        }
    } catch (...) {
    }
    return new (std::nothrow) uint8_t[kBytes];
}

void MessageBufferPool::give(uint8_t* buffer)
{
    if (buffer == nullptr)
        return;
    try {
        SpinLock lock(m_lock);
        if (m_spare.size() < kKeep) {
            m_spare.push_back(buffer);
            return;
        }
    } catch (...) {
    }
    delete[] buffer;
}

void TunnelContext::releaseCopy(uint8_t*& copy, bool& pooled)
{
    if (pooled)
        messageBuffers.give(copy);
    else
        delete[] copy;
    copy = nullptr;
    pooled = false;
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
