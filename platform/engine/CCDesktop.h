// The desktop as the client's window code needs it: the cursor and the main
// window's place on the screen. Window handles are the view's getWindow().
#pragma once

#include <cstdint>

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

}  // namespace desktop
}  // namespace cocos2d
