// Monotonic clocks: tick count in milliseconds and the performance counter.
// Tests can install a ManualClock so that time-dependent code is deterministic;
// while one is installed every function here reads it instead of the system.
#pragma once

#include <atomic>
#include <cstdint>

// Milliseconds of the steady clock (since an unspecified start, never goes back).
uint64_t GetTickCountMs();
// Performance counter in nanoseconds (steady clock).
int64_t QueryPerformanceCounter();
// Counter ticks per second: 1'000'000'000.
int64_t QueryPerformanceFrequency();

// A clock that moves only when told. Thread-safe reads and writes.
class ManualClock {
public:
    explicit ManualClock(uint64_t startMs = 1'000'000) : m_ns(static_cast<int64_t>(startMs) * 1'000'000) {}
    uint64_t nowMs() const { return static_cast<uint64_t>(m_ns.load() / 1'000'000); }
    int64_t nowNs() const { return m_ns.load(); }
    void setMs(uint64_t ms) { m_ns.store(static_cast<int64_t>(ms) * 1'000'000); }
    void advanceMs(uint64_t ms) { m_ns.fetch_add(static_cast<int64_t>(ms) * 1'000'000); }
    void advanceNs(int64_t ns) { m_ns.fetch_add(ns); }
    // Advances by a frame time in seconds (rounded to whole nanoseconds).
    void advanceSeconds(double s) { m_ns.fetch_add(static_cast<int64_t>(s * 1e9 + 0.5)); }

private:
    std::atomic<int64_t> m_ns;
};

// The process clock: the system steady clock, or the installed ManualClock.
class SystemClock {
public:
    static uint64_t nowMs();
    static int64_t nowNs();
    // Installs a manual clock (not owned; must outlive its installation);
    // nullptr returns to the system clock. Returns the previously installed one.
    static ManualClock* install(ManualClock* clock);
    static ManualClock* installed();
    static bool isManual() { return installed() != nullptr; }
};
