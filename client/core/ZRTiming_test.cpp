/*
 * Checks the log lines of the step timer and the performance report against captured output, and
 * spot-checks entries of the shared global tables and the random generator. A manual clock makes
 * the measured interval exact.
 */
#include "core/ZRTiming.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ZRGlobals.h"
#include "engine/CCLog.h"
#include "testing/LogCapture.h"
#include "testing/ManualClock.h"

namespace {
using zrtest::LogCapture;

// Compares the end alone, because the step lines start with a source name and line number. The
// size test comes first so that the subtraction cannot wrap.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(StepTimer, FirstMarkStartsSecondLogsTheInterval) {
    zrtest::ManualClock clock(5000);
    // The mark is global state, so one left by earlier code would make the first call here log an
    // interval.
    ResetStepTimer();
    LogCapture log;
    StepTimer("A");
    clock.advanceMs(12);
    StepTimer("点击游戏公告");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(EndsWith(log.lines()[0], "ZR>>单步性能>> 单步耗时计算开始(A)")) << log.lines()[0];
    EXPECT_TRUE(EndsWith(log.lines()[1], "ZR>>单步性能>> 从(A)到(点击游戏公告)，共耗时(毫秒:12 / 微秒:12000)"))
        << log.lines()[1];
    // Drops the mark taken from the manual clock, so later code does not measure against it.
    ResetStepTimer();
}

TEST(PerfReport, BannersAndEntryLines) {
    LogCapture log;
    {
        PerfReport report;
        report.Write();
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log.lines()[0], "----------------性能统计分析报告------开始----------------");
        EXPECT_EQ(log.lines()[1], "----------------性能统计分析报告------结束----------------");
        log.clear();
        // Inserted before "a" to show that the report follows name order, not insertion order. The
        // average is 30 / 3 = 10.
        report.Entries()["b"] = PerfEntry{"b", 3, 30, 5, 20};
        report.Entries()["a"] = PerfEntry{"a", 1, 7, 7, 7};
        report.Write();
        ASSERT_EQ(log.size(), 4u);
        EXPECT_EQ(log.lines()[1], ">> a                                          => 执行       1次，总耗时(微秒:7)");
        EXPECT_EQ(log.lines()[2],
                  ">> b                                          => 执行       3次，总耗时(微秒:30)，平均(微秒:10)，最小(微秒:5)，最大(微秒:20)");
        log.clear();
    }
    // The log was cleared inside the scope, so these four lines, two banners and two entries, come
    // from the destructor.
    EXPECT_EQ(log.size(), 4u);  // the destructor writes the report
}

TEST(GlobalTables, VocabularyAndGenerator) {
    EXPECT_EQ(&ItemWorkbookHeaders, &kItemWorkbookHeaders);  // one list, the workbook reader's
    EXPECT_EQ(ItemWorkbookHeaders[5], "StdMode原始类别");
    EXPECT_EQ(ItemWorkbookHeaders[8], "Source原始来源");
    EXPECT_EQ(ItemWorkbookHeaders[26], "属性值2");
    EXPECT_STREQ(ActorActionNames[9], "disapper");
    EXPECT_STREQ(ColorNameTexts[7], "紫");
    EXPECT_EQ(DesignResolutionTable[13].width, 1920);
    EXPECT_EQ(DesignResolutionTable[17].height, 1040);
    EXPECT_EQ(MeridianChannelLayout[0].x1, 125);
    EXPECT_EQ(MeridianChannelLayout[2].y2, 269);
    EXPECT_EQ(MeridianChannelLayout[kMeridianSegmentCount - 1].channel, 3);
    // MT19937's first output for the default seed 5489.
    std::mt19937 fresh(5489u);
    EXPECT_EQ(fresh(), 3499211612u);
    // Drawing from a copy leaves the program's generator where it was. The comparison holds while
    // that generator still has its default seed and has not been drawn from.
    std::mt19937 copy = GetAutoHuntRandom();
    std::mt19937 standard;
    EXPECT_EQ(copy(), standard());
    for (const std::string& t : g_SevenTexts) EXPECT_TRUE(t.empty());
}
}  // namespace
