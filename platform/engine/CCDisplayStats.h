#pragma once
// What the game keeps on the display beside the drawing: the screen saver held
// off while it runs, and the object counts the statistics display shows next
// to the director's own (live humans, monsters and non-player characters).
#include <cstdint>

namespace cocos2d {

// Turns the screen saver off (kept off until the program ends); safe before
// the window exists, which then starts with it off.
void keepDisplayAwake();
bool isDisplayKeptAwake();

struct PoolStatistics {
    int32_t humans = 0;
    int32_t monsters = 0;
    int32_t npcs = 0;
};

// Main thread.
void setPoolStatistics(const PoolStatistics& counts);
PoolStatistics getPoolStatistics();

}  // namespace cocos2d
