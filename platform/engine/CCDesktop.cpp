#include "engine/CCDesktop.h"

#include <SDL2/SDL.h>

#include <atomic>

namespace cocos2d {
namespace desktop {

bool GlobalMouseState(int32_t& x, int32_t& y) {
    int gx = 0, gy = 0;
    const Uint32 buttons = SDL_GetGlobalMouseState(&gx, &gy);
    x = gx;
    y = gy;
    return (buttons & SDL_BUTTON_LMASK) != 0;
}

void MouseState(int32_t& x, int32_t& y) {
    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    x = mx;
    y = my;
}

void WindowRect(void* window, int32_t& x, int32_t& y, int32_t& width, int32_t& height) {
    int wx = 0, wy = 0, w = 0, h = 0;
    if (window) {
        SDL_GetWindowPosition(static_cast<SDL_Window*>(window), &wx, &wy);
        SDL_GetWindowSize(static_cast<SDL_Window*>(window), &w, &h);
    }
    x = wx;
    y = wy;
    width = w;
    height = h;
}

void MoveWindow(void* window, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!window) return;
    SDL_SetWindowPosition(static_cast<SDL_Window*>(window), x, y);
    SDL_SetWindowSize(static_cast<SDL_Window*>(window), width, height);
}

void RestoreWindow(void* window) {
    if (window) SDL_RestoreWindow(static_cast<SDL_Window*>(window));
}

void MinimizeWindow(void* window) {
    if (window) SDL_MinimizeWindow(static_cast<SDL_Window*>(window));
}

void SetWindowTitle(void* window, const std::string& title) {
    if (window) SDL_SetWindowTitle(static_cast<SDL_Window*>(window), title.c_str());
}

namespace {
std::atomic<int> g_fakeKeyboard{-1};  // -1 real; else bit 0 focus, bit 1 Return
}  // namespace

bool HasKeyboardFocus(void* window) {
    const int fake = g_fakeKeyboard.load();
    if (fake >= 0) return (fake & 1) != 0;
    return window != nullptr && SDL_GetKeyboardFocus() == static_cast<SDL_Window*>(window);
}

bool IsReturnKeyDown() {
    const int fake = g_fakeKeyboard.load();
    if (fake >= 0) return (fake & 2) != 0;
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    return keys != nullptr && SDL_SCANCODE_RETURN < count && keys[SDL_SCANCODE_RETURN] != 0;
}

void SetFakeKeyboard(bool focused, bool returnDown) { g_fakeKeyboard.store((focused ? 1 : 0) | (returnDown ? 2 : 0)); }
void ClearFakeKeyboard() { g_fakeKeyboard.store(-1); }

namespace {
std::atomic<int> g_fakeLeftKey{-1};
}  // namespace

bool IsLeftKeyDown() {
    const int fake = g_fakeLeftKey.load();
    if (fake >= 0) return fake != 0;
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    return keys != nullptr && SDL_SCANCODE_LEFT < count && keys[SDL_SCANCODE_LEFT] != 0;
}

void SetFakeLeftKey(int held) { g_fakeLeftKey.store(held < 0 ? -1 : (held != 0 ? 1 : 0)); }

namespace {
std::atomic<int> g_fakeMouseButtons{-1};
}  // namespace

int HeldMouseButtons() {
    const int fake = g_fakeMouseButtons.load();
    if (fake >= 0) return fake;
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    return ((buttons & SDL_BUTTON_LMASK) != 0 ? kMouseLeft : 0) | ((buttons & SDL_BUTTON_RMASK) != 0 ? kMouseRight : 0);
}

void SetFakeMouseButtons(int mask) { g_fakeMouseButtons.store(mask < 0 ? -1 : (mask & (kMouseLeft | kMouseRight))); }

}  // namespace desktop
}  // namespace cocos2d
