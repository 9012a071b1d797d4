/*
 * Logs the time between successive marks and a report of collected performance entries. StepTimer
 * keeps the last mark in two file-level variables without a lock; each call measures from that
 * mark and then replaces it.
 */
#include "core/ZRTiming.h"

#include <fmt/format.h>

#include "core/ZRLog.h"
#include "os/Clock.h"

namespace {
// Zero doubles as "no mark yet".
int64_t g_llStepTime = 0;
// The pointer is kept, not a copy, so a label must stay valid until the next mark has been logged.
const char* g_pszStepLabel = nullptr;

// The performance counter in microseconds.
int64_t NowMicroseconds() { return QueryPerformanceCounter() / 1000; }
}  // namespace

void StepTimer(const char* label) {
    const int64_t now = NowMicroseconds();
    // A null pointer must not reach the %s in the log calls.
    if (!label) label = "";
    if (g_llStepTime == 0) {
        g_llStepTime = now;
        g_pszStepLabel = label;
        cocos2d::log("%s(%d): ZR>>单步性能>> 单步耗时计算开始(%s)", "Classes/ZR/Client/ZRSettings", __LINE__, label);
        return;
    }
    const long long diff = static_cast<long long>(now - g_llStepTime);
    cocos2d::log("%s(%d): ZR>>单步性能>> 从(%s)到(%s)，共耗时(毫秒:%lld / 微秒:%lld)", "Classes/ZR/Client/ZRSettings", __LINE__,
                 g_pszStepLabel, label, diff / 1000, diff);
    g_llStepTime = now;
    g_pszStepLabel = label;
}

void ResetStepTimer() {
    g_llStepTime = 0;
    g_pszStepLabel = nullptr;
}

PerfReport::~PerfReport() { Write(); }

void PerfReport::Write() const {
    cocos2d::log("%s", "----------------性能统计分析报告------开始----------------");
    for (const auto& [name, e] : m_entries) {
        std::string line;
        // The longer form divides by the count, so an entry with zero calls must take this branch.
        if (e.count < 2)
            line = fmt::format(">> {:<42} => 执行{:>8}次，总耗时(微秒:{})", name, e.count, e.total);
        else
            line = fmt::format(">> {:<42} => 执行{:>8}次，总耗时(微秒:{})，平均(微秒:{})，最小(微秒:{})，最大(微秒:{})", name,
                               e.count, e.total, e.total / static_cast<int64_t>(e.count), e.minimum, e.maximum);
        cocos2d::log("%s", line.c_str());
    }
    cocos2d::log("%s", "----------------性能统计分析报告------结束----------------");
}
