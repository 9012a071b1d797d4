/*
 * Puts a manual clock in place of the process clock and moves it together with the director's
 * frames.
 */
#include "testing/ManualClock.h"

#include "engine/CCDirector.h"

namespace zrtest {

ManualClock::ManualClock(uint64_t startMs) : m_clock(startMs), m_previous(SystemClock::install(&m_clock)) {}

ManualClock::~ManualClock() { SystemClock::install(m_previous); }

void ManualClock::stepDirector(int frames, float dtSeconds)
{
    cocos2d::Director* director = cocos2d::Director::getInstance();
    for (int i = 0; i < frames; ++i) {
        // The clock moves first, so code run by the frame already reads the new time.
        m_clock.advanceSeconds(dtSeconds);
        director->mainLoop(dtSeconds);
    }
}

}  // namespace zrtest
