/*
 * Checks the clock functions against the real steady clock and then against ManualClock objects on
 * the stack. Both tests expect to start with no manual clock installed, so the second must
 * uninstall its own before they go out of scope.
 */
#include "os/Clock.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(Clock, SteadyAndMonotonic)
{
    ASSERT_EQ(SystemClock::installed(), nullptr);
    EXPECT_EQ(QueryPerformanceFrequency(), 1'000'000'000);
    const uint64_t t0 = GetTickCountMs();
    const int64_t c0 = QueryPerformanceCounter();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const uint64_t t1 = GetTickCountMs();
    const int64_t c1 = QueryPerformanceCounter();
    EXPECT_GE(t1 - t0, 19u);
    EXPECT_LT(t1 - t0, 5000u);
    EXPECT_GE(c1 - c0, 19'000'000);
    // Both read the same clock.
    EXPECT_NEAR(static_cast<double>(c1 / 1'000'000), static_cast<double>(t1), 5.0);
}

TEST(Clock, ManualClockDrivesEveryReader)
{
    ManualClock manual(5000);
    EXPECT_EQ(SystemClock::install(&manual), nullptr);
    EXPECT_TRUE(SystemClock::isManual());
    EXPECT_EQ(GetTickCountMs(), 5000u);
    EXPECT_EQ(QueryPerformanceCounter(), 5'000'000'000);
    manual.advanceMs(16);
    EXPECT_EQ(GetTickCountMs(), 5016u);
    manual.advanceNs(500'000);
    // 5'016'500'000 ns divided by 1'000'000 truncates to 5016, so the half millisecond shows only
    // in the nanosecond counter.
    EXPECT_EQ(GetTickCountMs(), 5016u);
    EXPECT_EQ(QueryPerformanceCounter(), 5'016'500'000);
    manual.advanceSeconds(1.0 / 60.0);
    // 1/60 s is about 16'666'666.67 ns, which rounds up to 16'666'667.
    EXPECT_EQ(QueryPerformanceCounter(), 5'016'500'000 + 16'666'667);
    manual.setMs(1);
    EXPECT_EQ(SystemClock::nowMs(), 1u);

    ManualClock other(9);
    EXPECT_EQ(SystemClock::install(&other), &manual);
    EXPECT_EQ(GetTickCountMs(), 9u);
    EXPECT_EQ(SystemClock::install(nullptr), &other);
    EXPECT_FALSE(SystemClock::isManual());
    EXPECT_GT(GetTickCountMs(), 9u);
}

}  // namespace
