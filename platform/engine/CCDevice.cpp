/*
 * Asks SDL for the display's DPI and switches its screen saver; SDL itself holds the saver's
 * state, so nothing is stored here.
 */
#include "engine/CCDevice.h"

#include <SDL.h>

#include <cmath>

namespace cocos2d {

int Device::getDPI() {
    const bool started = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!started && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 96;
    float ddpi = 0.0f;
    const bool known = SDL_GetNumVideoDisplays() > 0 && SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0;
    if (!started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // NaN would slip past both range comparisons, so the finite test comes first; a reading of
    // 95.6 then rounds to 96 below.
    if (!known || !std::isfinite(ddpi) || ddpi < 1.0f || ddpi > 10000.0f) return 96;
    return static_cast<int>(std::lround(ddpi));
}

void Device::setAccelerometerEnabled(bool) {}

void Device::setAccelerometerInterval(float) {}

void Device::setKeepScreenOn(bool keepScreenOn) {
    if (keepScreenOn)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

bool Device::isKeepScreenOn() { return SDL_IsScreenSaverEnabled() == SDL_FALSE; }

void Device::vibrate(float) {}

}  // namespace cocos2d
