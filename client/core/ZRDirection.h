#pragma once
// Eight map directions (0 up, clockwise), sixteen mouse sectors, random numbers
// from the engine's shared generator, the client's clocks and time texts.
#include <cstdint>
#include <string>

struct ZRMapSize {
    uint16_t width = 0;
    uint16_t height = 0;
};
// The current map's size in cells (0 x 0 without a map), as ZRCoreHost::MapSize gives it.
ZRMapSize GetCurrentMapSize();

void StepCell(int direction, int& x, int& y);
void GetNextCell(int x, int y, int direction, int& outX, int& outY);
bool GetCellInDirection(int x, int y, int direction, int n, int& outX, int& outY);
int GetDirection8(int x1, int y1, int x2, int y2);
int DirectionFromOffset(float x1, float y1, float x2, float y2, bool inMapCoordinates);
int GetDirection16(float x1, float y1, float x2, float y2);

int32_t RandomInt(int32_t min, int32_t max);
uint32_t RandomUpTo(uint32_t n);
int32_t RandomBelow(int32_t n);
uint32_t RandomBelowUnsigned(uint32_t n);

int64_t GetSystemTicks(bool inMilliseconds);
// Milliseconds since the first call (the first call returns 0).
uint32_t GetElapsedMs();

std::string FormatDuration(int style, int64_t seconds);
std::string FormatLocalTime(int style, int64_t time);

struct LocalTimeFields {
    int sec = 0, min = 0, hour = 0, mday = 0, mon = 0, year = 0, wday = 0, yday = 0, isdst = 0;
    bool valid = false;  // false when the platform rejects the time
};
LocalTimeFields LocalTimeParts(int64_t time);

struct IntervalGate {
    uint32_t nextDue = 0;
    uint32_t interval = 0;
    bool Due(uint32_t now);
};
