/*
 * Turns cells and offsets into directions, draws bounded random numbers and formats clock values.
 * The eight-way functions work with y growing downward, while GetDirection16 takes a larger y as
 * up. The random functions reduce their range to a count of values and pass it to MapUniform,
 * which shares the engine's generator under its mutex. GetElapsedMs keeps one start time for the
 * process, and each IntervalGate keeps its own due time.
 */
#include "core/ZRDirection.h"

#include "core/ZRCoreHost.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>

#include <fmt/printf.h>

#include "engine/CCRandomHelper.h"

namespace {
// Zero means that no start time has been taken yet.
std::atomic<int64_t> g_elapsedOrigin{0};

int Sign(int v) { return (v > 0) - (v < 0); }

// The standard uniform mapping of a 32-bit raw value onto [0, range).
uint32_t MapUniform(uint64_t range) {
    auto& engine = cocos2d::RandomHelper::getEngine();
    std::lock_guard<std::mutex> lock(cocos2d::RandomHelper::mutex());
    // The full 32-bit range needs no mapping and must leave here: cut to 32 bits it would become 0
    // and the modulo below would divide by zero. For the same reason callers must pass a range of
    // at least 1.
    if (range == 0x100000000ULL) return static_cast<uint32_t>(engine());
    const uint32_t r = static_cast<uint32_t>(range);
    // This is 2^32 mod r, the number of raw values to reject so that each result is equally
    // likely. For r = 3 it is 1: raw value 0 is drawn again, and the other 4294967295 split evenly
    // into three groups.
    const uint32_t threshold = static_cast<uint32_t>(-r) % r;
    for (;;) {
        uint64_t m = static_cast<uint64_t>(static_cast<uint32_t>(engine())) * r;
        if (static_cast<uint32_t>(m) >= threshold) return static_cast<uint32_t>(m >> 32);
    }
}
}  // namespace

ZRMapSize GetCurrentMapSize() { return ZRCoreHost::Current().MapSize(); }

// Moves one cell without looking at the map's bounds; a direction outside 0 to 7 leaves the cell
// as it is.
void StepCell(int direction, int& x, int& y) {
    switch (direction) {
        case 0: --y; break;
        case 1: ++x; --y; break;
        case 2: ++x; break;
        case 3: ++x; ++y; break;
        case 4: ++y; break;
        case 5: --x; ++y; break;
        case 6: --x; break;
        case 7: --x; --y; break;
        default: break;
    }
}

void GetNextCell(int x, int y, int direction, int& outX, int& outY) {
    outX = x;
    outY = y;
    StepCell(direction, outX, outY);
}

// Jumps n cells at once or stays put, without looking at the cells between. A diagonal needs room
// on both axes. With width 100, x = 98 and n = 2, direction 2 fails because 98 < 98 is false. The
// result is false whenever the cell did not change, which includes n = 0.
bool GetCellInDirection(int x, int y, int direction, int n, int& outX, int& outY) {
    const ZRMapSize size = GetCurrentMapSize();
    const int W = size.width, H = size.height;
    outX = x;
    outY = y;
    switch (direction) {
        case 0: if (y >= n) outY = y - n; break;
        case 4: if (y < H - n) outY = y + n; break;
        case 2: if (x < W - n) outX = x + n; break;
        case 6: if (x >= n) outX = x - n; break;
        case 1: if (x < W - n && y >= n) { outX = x + n; outY = y - n; } break;
        case 3: if (x < W - n && y < H - n) { outX = x + n; outY = y + n; } break;
        case 5: if (x >= n && y < H - n) { outX = x - n; outY = y + n; } break;
        case 7: if (x >= n && y >= n) { outX = x - n; outY = y - n; } break;
        default: break;
    }
    return outX != x || outY != y;
}

int GetDirection8(int x1, int y1, int x2, int y2) {
    int sx = Sign(x2 - x1);
    int sy = Sign(y2 - y1);
    if (std::abs(y1 - y2) > 2 && x1 >= x2 - 1 && x1 <= x2 + 1) sx = 0;
    // A far target on the same row or one row up counts as straight sideways, but one row down
    // stays diagonal: from (10, 10), the target (15, 9) gives 2 and (15, 11) gives 3.
    if (std::abs(x1 - x2) > 2 && (y1 - y2 == 0 || y1 - y2 == 1)) sy = 0;
    // Two equal cells have both signs 0 and end up as direction 4.
    if (sx == 0) return sy == -1 ? 0 : 4;
    if (sx == 1) return sy == -1 ? 1 : (sy == 0 ? 2 : 3);
    return sy == -1 ? 7 : (sy == 0 ? 6 : 5);
}

int DirectionFromOffset(float x1, float y1, float x2, float y2, bool inMapCoordinates) {
    if (!inMapCoordinates) {
        // Scene y grows upward, so both points are mirrored at the map's pixel height, 32 per
        // cell, before the slopes are compared.
        const double h = static_cast<double>(GetCurrentMapSize().height) * 32.0;
        y1 = static_cast<float>(h - y1);
        y2 = static_cast<float>(h - y2);
    }
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    if (dx == 0) return dy < 0 ? 0 : 4;
    if (dy == 0) return dx < 0 ? 6 : 2;
    // Below a third of dx the direction is sideways, above 2.5 times dx it is vertical, and
    // between them diagonal. For dx = 10, a dy of -3 gives 2, -10 gives 1 and -30 gives 0. The
    // other quadrants mirror these limits.
    if (dx > 0 && dy < 0) return -dy > 2.5 * dx ? 0 : (-dy < dx / 3 ? 2 : 1);
    if (dx > 0 && dy > 0) return dy < dx / 3 ? 2 : (dy > 2.5 * dx ? 4 : 3);
    if (dx < 0 && dy > 0) return dy < -dx / 3 ? 6 : (dy > -2.5 * dx ? 4 : 5);
    return -dy > -2.5 * dx ? 0 : (-dy < -dx / 3 ? 6 : 7);
}

int GetDirection16(float x1, float y1, float x2, float y2) {
    const double dx = static_cast<double>(x2) - x1;
    const double r = static_cast<double>(y2) - y1;
    if (dx == 0) return r > 0 ? 0 : 8;
    if (r == 0) return dx < 0 ? 12 : 4;
    const double ar = std::fabs(r), adx = std::fabs(dx);
    int band;  // 0: >4, 1: >1.4, 2: >1/1.9, 3: >0.25, 4: else
    if (ar > adx * 4) band = 0;
    else if (ar > adx * 1.4) band = 1;
    else if (ar > adx / 1.9) band = 2;
    else if (ar > adx * 0.25) band = 3;
    else band = 4;
    // Each row serves one quadrant, running from the vertical axis (band 0) to the horizontal one
    // (band 4). An offset of (1, 2) has slope 2, so band 1 and sector 1; (-1, 2) gives 15.
    static const int rightRising[5] = {0, 1, 2, 3, 4};
    static const int rightFalling[5] = {8, 7, 6, 5, 4};
    static const int leftFalling[5] = {8, 9, 10, 11, 12};
    static const int leftRising[5] = {0, 15, 14, 13, 12};
    if (dx > 0) return r > 0 ? rightRising[band] : rightFalling[band];
    return r < 0 ? leftFalling[band] : leftRising[band];
}

int32_t RandomInt(int32_t min, int32_t max) {
    if (max < min) std::swap(min, max);
    // The subtraction is done in 64 bits because INT32_MIN to INT32_MAX would overflow; that span
    // plus one is exactly 2^32, which MapUniform accepts.
    const uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
    return static_cast<int32_t>(static_cast<int64_t>(min) + MapUniform(range));
}

// Widened before adding one, since 0xFFFFFFFF + 1 would wrap to a range of 0.
uint32_t RandomUpTo(uint32_t n) { return MapUniform(static_cast<uint64_t>(n) + 1); }

int32_t RandomBelow(int32_t n) {
    if (n < 1) return 0;
    return static_cast<int32_t>(MapUniform(static_cast<uint64_t>(n)));
}

uint32_t RandomBelowUnsigned(uint32_t n) {
    if (n == 0) return 0;
    return MapUniform(n);
}

int64_t GetSystemTicks(bool inMilliseconds) {
    using namespace std::chrono;
    auto now = system_clock::now().time_since_epoch();
    return inMilliseconds ? duration_cast<milliseconds>(now).count() : duration_cast<seconds>(now).count();
}

uint32_t GetElapsedMs() {
    const int64_t now = GetSystemTicks(true);
    int64_t origin = g_elapsedOrigin.load();
    if (origin == 0) {
        int64_t expected = 0;
        // When two threads make the first call together, one stores its time. The other finds that
        // value in expected and measures from it, so both share one origin.
        if (g_elapsedOrigin.compare_exchange_strong(expected, now)) return 0;
        origin = expected;
    }
    return static_cast<uint32_t>(now - origin);
}

std::string FormatDuration(int style, int64_t seconds) {
    const int64_t hours = seconds / 3600;
    const int64_t minutes = (seconds % 3600) / 60;
    const int64_t secs = seconds % 60;
    if (style == 0) return fmt::sprintf("%02d:%02d:%02d", hours, minutes, secs);
    // Parts that are zero are left out, even in the middle: 3605 seconds becomes "01:05", an hour
    // and five seconds.
    if (style == 1) {
        std::string out;
        if (hours > 0) out += fmt::sprintf("%02d:", hours);
        if (minutes > 0) out += fmt::sprintf("%02d:", minutes);
        out += fmt::sprintf("%02d", secs);
        return out;
    }
    return fmt::format("{}", seconds);
}

LocalTimeFields LocalTimeParts(int64_t time) {
    LocalTimeFields f;
    std::time_t t = static_cast<std::time_t>(time);
    std::tm tm{};
    if (time < 0 || !localtime_r(&t, &tm)) return f;
    f.sec = tm.tm_sec; f.min = tm.tm_min; f.hour = tm.tm_hour; f.mday = tm.tm_mday; f.mon = tm.tm_mon;
    f.year = tm.tm_year; f.wday = tm.tm_wday; f.yday = tm.tm_yday; f.isdst = tm.tm_isdst;
    f.valid = true;
    return f;
}

std::string FormatLocalTime(int style, int64_t time) {
    const LocalTimeFields f = LocalTimeParts(time);
    // A time the calendar conversion rejects gives an empty text.
    if (!f.valid) return std::string();
    // The calendar fields count years from 1900 and months from 0, so 123 and 10 mean November
    // 2023.
    const int year = f.year + 1900, month = f.mon + 1;
    switch (style) {
        case 0: return fmt::sprintf("%04d-%02d-%02d", year, month, f.mday);
        case 1: return fmt::sprintf("%04d-%02d-%02d %02d:%02d:%02d", year, month, f.mday, f.hour, f.min, f.sec);
        case 2: return fmt::sprintf("%04d-%02d-%02d %02d:%02d", year, month, f.mday, f.hour, f.min);
        default: return fmt::sprintf("%02d:%02d:%02d", f.hour, f.min, f.sec);
    }
}

bool IntervalGate::Due(uint32_t now) {
    if (now < nextDue) return false;
    // Counted from this call, not from the old due time: with an interval of 3000 and a due time
    // of 3000, a call at 3500 moves it to 6500.
    nextDue = now + interval;
    return true;
}
