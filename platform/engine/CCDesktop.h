// The desktop as the client's window code needs it: the cursor and the main
// window's place on the screen. Window handles are the view's getWindow().
#pragma once

#include <cstdint>
#include <string>

namespace cocos2d {
namespace desktop {

constexpr int kMouseLeft = 1;
constexpr int kMouseRight = 2;

// The cursor in screen coordinates; true when the left button is down.
bool GlobalMouseState(int32_t& x, int32_t& y);
// The cursor relative to the focused window's client area.
void MouseState(int32_t& x, int32_t& y);
// Position and size of a window; all zero for none.
void WindowRect(void* window, int32_t& x, int32_t& y, int32_t& width, int32_t& height);
void MoveWindow(void* window, int32_t x, int32_t y, int32_t width, int32_t height);
void RestoreWindow(void* window);
void MinimizeWindow(void* window);
void SetWindowTitle(void* window, const std::string& title);

// What the window system says of the keyboard and the mouse right now, for the
// questions asked outside the key and mouse events. The window system's own
// answers are in place from the start; SetInputStateSource puts another source
// in their place (nullptr: those again). The caller keeps it alive while it is
// installed.
class InputStateSource {
public:
    virtual ~InputStateSource() = default;
    // Whether `window` has the keyboard focus.
    virtual bool hasKeyboardFocus(void* window) = 0;
    // Whether the key of this Windows virtual-key code is held down.
    virtual bool isKeyDown(int virtualKey) = 0;
    // The mouse buttons held down: kMouseLeft | kMouseRight.
    virtual int heldMouseButtons() = 0;
};
void SetInputStateSource(InputStateSource* source);
InputStateSource* GetInputStateSource();

// Whether `window` has the keyboard focus, and whether Return is held down
// right now (asked through the installed source).
bool HasKeyboardFocus(void* window);
bool IsReturnKeyDown();

// Whether the Left arrow key is held down right now (the map view stops
// following the player meanwhile).
bool IsLeftKeyDown();

// Held keys by Windows virtual-key code, answered from the key events the view
// has processed (pushed events included) rather than from the window system's
// own table: the game asks about every code 9-222. Both sides of a modifier
// also count for the generic code (VK_SHIFT for VK_LSHIFT and VK_RSHIFT).
// The high bit of the answer is set while the key is down, as the system call
// the client code was written against reports it.
int16_t GetAsyncKeyState(int virtualKey);
bool IsVirtualKeyDown(int virtualKey);
// Records one key going down or up; sideCode is the side-specific code of a
// modifier (VK_LSHIFT ... VK_RMENU), 0 for other keys.
void NoteKeyEvent(int virtualKey, int sideCode, bool down);
// Forgets every held key (focus loss, test set-up).
void ClearKeyState();

// The system cursor's display counter: each call adds 1 (show) or takes 1
// (hide) and gives the new count; the cursor is visible while the count is 0
// or more. The counter starts at 0.
int ShowCursor(bool show);
int CursorDisplayCount();

// The mouse buttons held down right now (asked through the installed source):
// bit 0 the left one, bit 1 the right one; other bits never.
int HeldMouseButtons();

}  // namespace desktop
}  // namespace cocos2d
