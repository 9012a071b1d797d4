/*
 * Checks that manual clocks nest and are undone in reverse order, and that stepping the director
 * moves time and frames together.
 */
#include "testing/ManualClock.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/CCDirector.h"
#include "engine/CCScheduler.h"

namespace {

TEST(ManualClock, InstallsAndRestores)
{
    ASSERT_FALSE(SystemClock::isManual());
    {
        zrtest::ManualClock outer(100);
        EXPECT_EQ(GetTickCountMs(), 100u);
        {
            zrtest::ManualClock inner(7);
            EXPECT_EQ(GetTickCountMs(), 7u);
            inner.advanceMs(3);
            EXPECT_EQ(GetTickCountMs(), 10u);
        }
        EXPECT_EQ(GetTickCountMs(), 100u);
        outer.setMs(250);
        EXPECT_EQ(outer.nowMs(), 250u);
        // 250 ms read as 250,000,000, so the counter runs in nanoseconds.
        EXPECT_EQ(QueryPerformanceCounter(), 250'000'000);
    }
    EXPECT_FALSE(SystemClock::isManual());
}

TEST(ManualClock, StepsTheDirectorWithTheClock)
{
    zrtest::ManualClock clock(1000);
    cocos2d::Director* director = cocos2d::Director::getInstance();
    // The director is shared by the process, so only the difference in frames counts.
    const uint64_t frames0 = director->getTotalFrames();
    std::vector<float> dts;
    std::vector<uint64_t> ticks;
    // Only its address matters, as the key for scheduling and unscheduling the callback.
    int target = 0;
    director->getScheduler()->schedule(
        [&](float dt) {
            dts.push_back(dt);
            ticks.push_back(GetTickCountMs());
        },
        &target, 0.0f, false, "tick");
    clock.stepDirector(3, 0.02f);
    // The callback holds references to locals, so it must be gone before the test returns.
    director->getScheduler()->unscheduleAllForTarget(&target);
    EXPECT_EQ(director->getTotalFrames() - frames0, 3u);
    ASSERT_EQ(dts.size(), 3u);
    for (float dt : dts)
        EXPECT_FLOAT_EQ(dt, 0.02f);
    // Each 0.02 s frame adds 20 ms to 1000, and the callback sees the time after the step.
    EXPECT_EQ(ticks, (std::vector<uint64_t>{1020, 1040, 1060}));
    cocos2d::Director::destroyInstance();
}

}  // namespace
