/*
 * Answers questions about the mouse, keyboard, cursor and windows through SDL, plus a key table
 * and a cursor counter of its own. Focus, Return, Left and held-button queries go through the
 * installed InputStateSource; the default one asks SDL for focus and buttons but reads keys from
 * the table. NoteKeyEvent fills that table and ClearKeyState empties it, so no key counts as held
 * until its event has been noted. Table, counter and source pointer are atomics, because other
 * threads may read them.
 */
#include "engine/CCDesktop.h"

#include <SDL2/SDL.h>

#include <array>
#include <atomic>

#include "engine/VirtualKeys.h"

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

// The answers of the window system: SDL's keyboard focus and mouse buttons,
// and the keys as the view's key events left them (the table below).
class SdlInputState : public InputStateSource {
public:
    bool hasKeyboardFocus(void* window) override {
        return window != nullptr && SDL_GetKeyboardFocus() == static_cast<SDL_Window*>(window);
    }
    bool isKeyDown(int virtualKey) override { return IsVirtualKeyDown(virtualKey); }
    int heldMouseButtons() override {
        const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
        // SDL's masks are remapped: its right button has the value 4 and becomes kMouseRight, 2.
        // The middle button is dropped.
        return ((buttons & SDL_BUTTON_LMASK) != 0 ? kMouseLeft : 0) |
               ((buttons & SDL_BUTTON_RMASK) != 0 ? kMouseRight : 0);
    }
};

SdlInputState g_sdlInputState;
// Never null, because SetInputStateSource swaps null for the SDL source; the queries below call
// through it unchecked.
std::atomic<InputStateSource*> g_inputState{&g_sdlInputState};

}  // namespace

void SetInputStateSource(InputStateSource* source) {
    g_inputState.store(source != nullptr ? source : &g_sdlInputState);
}

InputStateSource* GetInputStateSource() { return g_inputState.load(); }

bool HasKeyboardFocus(void* window) { return g_inputState.load()->hasKeyboardFocus(window); }

bool IsReturnKeyDown() { return g_inputState.load()->isKeyDown(VK_RETURN); }

bool IsLeftKeyDown() { return g_inputState.load()->isKeyDown(VK_LEFT); }

// The mask drops other bits an installed source might report.
int HeldMouseButtons() { return g_inputState.load()->heldMouseButtons() & (kMouseLeft | kMouseRight); }

namespace {
// One flag per virtual-key code; written by the view on the main thread, read
// anywhere.
std::array<std::atomic<bool>, 256> g_keyDown{};

bool ModifierSideDown(int left, int right) { return g_keyDown[left].load() || g_keyDown[right].load(); }
}  // namespace

bool IsVirtualKeyDown(int virtualKey) {
    if (virtualKey <= 0 || virtualKey > 255) return false;
    switch (virtualKey) {
        // A generic modifier counts as down by its own flag, which an event without a side code
        // sets, or by the flag of either side.
        case 0x10: return g_keyDown[0x10].load() || ModifierSideDown(0xA0, 0xA1);
        case 0x11: return g_keyDown[0x11].load() || ModifierSideDown(0xA2, 0xA3);
        case 0x12: return g_keyDown[0x12].load() || ModifierSideDown(0xA4, 0xA5);
        default: return g_keyDown[virtualKey].load();
    }
}

// The answer is either 0 or 0x8000, which is -32768 as int16_t, so a test for a negative value
// works too.
int16_t GetAsyncKeyState(int virtualKey) { return IsVirtualKeyDown(virtualKey) ? static_cast<int16_t>(0x8000) : 0; }

void NoteKeyEvent(int virtualKey, int sideCode, bool down) {
    if (sideCode >= 0xA0 && sideCode <= 0xA5) {
        g_keyDown[sideCode].store(down);
        // The generic code follows its two sides.
        const int generic = 0x10 + (sideCode - 0xA0) / 2;
        // The sides are paired even and odd: for 0xA3 the generic code is 0x10 + 3 / 2 = 0x11 and
        // the other side 0xA2. Releasing 0xA3 while 0xA2 is held leaves 0x11 down.
        const int other = sideCode ^ 1;
        g_keyDown[generic].store(down || g_keyDown[other].load());
        return;
    }
    if (virtualKey > 0 && virtualKey <= 255) g_keyDown[virtualKey].store(down);
}

void ClearKeyState() {
    for (auto& flag : g_keyDown) flag.store(false);
}

namespace {
std::atomic<int> g_cursorCount{0};
}  // namespace

int ShowCursor(bool show) {
    // fetch_add and fetch_sub return the value before the change, hence the correction by 1. From
    // 0, two hides give -1 and -2; the next show gives -1 and changes nothing on screen, the one
    // after gives 0 and shows the cursor again.
    const int count = show ? g_cursorCount.fetch_add(1) + 1 : g_cursorCount.fetch_sub(1) - 1;
    // Only the crossing of 0 changes what SDL shows.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        if (show && count == 0) SDL_ShowCursor(SDL_ENABLE);
        if (!show && count == -1) SDL_ShowCursor(SDL_DISABLE);
    }
    return count;
}

int CursorDisplayCount() { return g_cursorCount.load(); }

}  // namespace desktop
}  // namespace cocos2d
