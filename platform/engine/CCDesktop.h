// The desktop as the client's window code needs it: the cursor and the main
// window's place on the screen. Window handles are the view's getWindow().
#pragma once

#include <cstdint>
#include <string>

namespace cocos2d {
namespace desktop {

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

// Whether `window` has the keyboard focus, and whether Return is held down
// right now. Tests replace both answers with SetFakeKeyboard.
bool HasKeyboardFocus(void* window);
bool IsReturnKeyDown();
void SetFakeKeyboard(bool focused, bool returnDown);
void ClearFakeKeyboard();

// Whether the Left arrow key is held down right now (the map view stops
// following the player meanwhile). Tests fix the answer with SetFakeLeftKey:
// 1 held, 0 not held, -1 back to the real keyboard.
bool IsLeftKeyDown();
void SetFakeLeftKey(int held);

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

// The mouse buttons held down right now: bit 0 the left one, bit 1 the right
// one. Tests fix the answer with SetFakeMouseButtons (-1: the real mouse again).
constexpr int kMouseLeft = 1;
constexpr int kMouseRight = 2;
int HeldMouseButtons();
void SetFakeMouseButtons(int mask);

}  // namespace desktop
}  // namespace cocos2d
