/*
 * Tests how LogCapture stores, searches and hands over the engine log. The tests write through
 * cocos2d::log and compare what the live captures hold, with one thread, with several, and with
 * captures nested. The order in which captures begin and end matters, because the innermost one
 * takes the lines and an outer one sees them only if it asked for nested lines.
 */
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/CCLog.h"

namespace {

using namespace std::chrono_literals;
using zrtest::LogCapture;

TEST(LogCapture, QueriesSeeTheLinesInOrder) {
    LogCapture log;
    cocos2d::log("alpha: one");
    cocos2d::log("beta: two");
    cocos2d::log("alpha: three");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"alpha: one", "beta: two", "alpha: three"}));
    EXPECT_EQ(log.size(), 3u);

    EXPECT_TRUE(log.contains("two"));
    EXPECT_FALSE(log.contains("four"));
    EXPECT_TRUE(log.hasLine("beta: two"));
    EXPECT_FALSE(log.hasLine("beta: tw"));  // whole lines only
    EXPECT_EQ(log.find("alpha"), 0);
    EXPECT_EQ(log.find("three"), 2);
    EXPECT_EQ(log.find("four"), -1);
    EXPECT_EQ(log.count("alpha"), 2u);
    // Lines are counted, not hits: "alpha: three" has two e's but adds 1, like the other two
    // lines.
    EXPECT_EQ(log.count("e"), 3u);
    EXPECT_EQ(log.countPrefix("alpha:"), 2u);
    EXPECT_EQ(log.countPrefix("one"), 0u);  // inside a line is not a prefix
    EXPECT_EQ(log.countPrefix("alpha: one and more"), 0u);  // longer than the line

    // Clearing drops the lines but leaves the hook in place, so the next line is caught as the
    // first.
    log.clear();
    EXPECT_EQ(log.size(), 0u);
    EXPECT_EQ(log.find("alpha"), -1);
    cocos2d::log("after");
    EXPECT_EQ(log.lines(), std::vector<std::string>{"after"});
}

TEST(LogCapture, LinesFromOtherThreads) {
    LogCapture log;
    constexpr int kThreads = 3;
    constexpr int kLines = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            std::this_thread::sleep_for(20ms);  // so waitFor has to wait
            for (int i = 0; i < kLines; ++i) cocos2d::log("worker %d line %d", t, i);
        });
    // This shows only that worker 2 is done. The others may still be logging, so the total of 150
    // is checked after the joins.
    EXPECT_TRUE(log.waitFor("worker 2 line 49", 5s));
    for (auto& th : threads) th.join();

    EXPECT_EQ(log.countPrefix("worker "), static_cast<size_t>(kThreads * kLines));
    const std::vector<std::string> lines = log.lines();
    for (int t = 0; t < kThreads; ++t) {
        // Each thread's lines arrive in its own order.
        int next = 0;
        const std::string prefix = "worker " + std::to_string(t) + " line ";
        for (const auto& l : lines) {
            // rfind limited to position 0 can match only at the start, so this is a prefix test.
            if (l.rfind(prefix, 0) == 0) {
                EXPECT_EQ(l, prefix + std::to_string(next));
                ++next;
            }
        }
        EXPECT_EQ(next, kLines) << t;
    }

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(log.waitFor("never logged", 50ms));
    // The false answer has to come from the time running out, not from an early return.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
}

TEST(LogCapture, NestedCapturesHandTheHookBack) {
    LogCapture outer;
    cocos2d::log("to outer 1");
    {
        LogCapture inner;
        cocos2d::log("to inner");
        EXPECT_EQ(inner.lines(), std::vector<std::string>{"to inner"});
    }
    cocos2d::log("to outer 2");
    // The line logged while inner lived is not passed on later; outer gets the hook back, not the
    // lines it missed.
    EXPECT_EQ(outer.lines(), (std::vector<std::string>{"to outer 1", "to outer 2"}));
}

TEST(LogCapture, AWholeRunCaptureSeesTheLinesOfCapturesInsideIt) {
    LogCapture run(LogCapture::kSeesNested);
    LogCapture outer;
    cocos2d::log("1");
    {
        LogCapture inner;
        cocos2d::log("2");
        EXPECT_EQ(inner.lines(), std::vector<std::string>{"2"});
    }
    cocos2d::log("3");
    EXPECT_EQ(outer.lines(), (std::vector<std::string>{"1", "3"}));
    // run is not the innermost capture at any of the three lines, yet it gets each of them once.
    EXPECT_EQ(run.lines(), (std::vector<std::string>{"1", "2", "3"}));
}

TEST(LogCapture, HookClearedOnDestruction) {
    auto log = std::make_unique<LogCapture>();
    cocos2d::log("captured");
    EXPECT_TRUE(log->hasLine("captured"));
    log.reset();
    // A hook left pointing at the freed capture would be a use after free here
    // (the sanitizer build reports it).
    cocos2d::log("nobody listens");
    LogCapture later;
    cocos2d::log("fresh");
    EXPECT_EQ(later.lines(), std::vector<std::string>{"fresh"});
}

}  // namespace
