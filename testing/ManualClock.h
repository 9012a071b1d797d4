// Deterministic time for a test: installs an os ManualClock as the process
// clock for the object's lifetime (the previous clock is put back), and steps
// the Director frame by frame with that clock.
#pragma once

#include <cstdint>

#include "os/Clock.h"

namespace zrtest {

class ManualClock {
public:
    explicit ManualClock(uint64_t startMs = 1'000'000);
    ~ManualClock();
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    uint64_t nowMs() const { return m_clock.nowMs(); }
    void advanceMs(uint64_t ms) { m_clock.advanceMs(ms); }
    void setMs(uint64_t ms) { m_clock.setMs(ms); }
    ::ManualClock& clock() { return m_clock; }

    // Runs `frames` frames of the Director: each advances the clock by
    // `dtSeconds` and then calls Director::mainLoop(dtSeconds).
    void stepDirector(int frames = 1, float dtSeconds = 1.0f / 60.0f);

private:
    ::ManualClock m_clock;
    ::ManualClock* m_previous;
};

}  // namespace zrtest
