/*
 * Routes time reads through one atomic pointer: while a manual clock is installed its value is
 * returned, otherwise the steady clock's, cut to whole milliseconds where asked.
 */
#include "os/Clock.h"

#include <chrono>

namespace {
std::atomic<ManualClock*> g_manual{nullptr};

int64_t steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

uint64_t SystemClock::nowMs()
{
    // Loaded once into m, so a concurrent install(nullptr) cannot turn it null between the test
    // and the call.
    if (ManualClock* m = g_manual.load())
        return m->nowMs();
    return static_cast<uint64_t>(steadyNs() / 1'000'000);
}

int64_t SystemClock::nowNs()
{
    if (ManualClock* m = g_manual.load())
        return m->nowNs();
    return steadyNs();
}

ManualClock* SystemClock::install(ManualClock* clock) { return g_manual.exchange(clock); }

ManualClock* SystemClock::installed() { return g_manual.load(); }

uint64_t GetTickCountMs() { return SystemClock::nowMs(); }

int64_t QueryPerformanceCounter() { return SystemClock::nowNs(); }

int64_t QueryPerformanceFrequency() { return 1'000'000'000; }
