#include "engine/CCDisplayStats.h"

#include <SDL.h>

#include <atomic>

namespace cocos2d {

namespace {
std::atomic<bool> g_keptAwake{false};
PoolStatistics g_poolStatistics;
}  // namespace

void keepDisplayAwake() {
    // Without a video subsystem the call does nothing; the hint covers a window made later.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    SDL_DisableScreenSaver();
    g_keptAwake.store(true);
}

bool isDisplayKeptAwake() { return g_keptAwake.load(); }

void setPoolStatistics(const PoolStatistics& counts) { g_poolStatistics = counts; }

PoolStatistics getPoolStatistics() { return g_poolStatistics; }

}  // namespace cocos2d
