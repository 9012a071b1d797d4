/*
 * Drives the director's scheduler from the calling thread, until a condition holds or for a fixed
 * number of rounds; each update gets a step of 0.016 seconds, whatever time has really passed.
 */
#include "testing/MainThreadPump.h"

#include <thread>

#include "engine/CCDirector.h"
#include "engine/CCScheduler.h"

namespace zrtest {

bool PumpMainThreadUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        cocos2d::Director::getInstance()->getScheduler()->update(0.016f);
        // Checked before the time, so a time-out of 0 still runs one round.
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void PumpMainThread(int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        cocos2d::Director::getInstance()->getScheduler()->update(0.016f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace zrtest
