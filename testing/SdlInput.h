// Real window-system input for tests: SDL events pushed into the queue of an
// offscreen view and handled at once by the view's pollEvents, as a user's
// clicks, moves, wheel turns and keys would be. Positions are window pixels.
#pragma once

#include <string>

namespace cocos2d {
class GLView;
}

namespace zrtest {

class SdlInput {
public:
    explicit SdlInput(cocos2d::GLView* view) : m_view(view) {}

    static constexpr int kLeft = 1;
    static constexpr int kMiddle = 2;
    static constexpr int kRight = 3;
    // Buttons: kLeft, kMiddle, kRight.
    void press(int x, int y, int button = 1);
    void release(int x, int y, int button = 1);
    void move(int x, int y);
    // The pointer itself goes to (x, y) in the window, so the window system's
    // own mouse state (what a program polls) says so, as after a real move.
    void warp(int x, int y);
    // press + release at one point.
    void click(int x, int y, int button = 1);
    // SDL's wheel steps: y > 0 away from the user.
    void wheel(int x, int y);
    // Keys by the window system's key names ("Left Ctrl", "Escape", "Keypad Enter" ...).
    // `modifiers` are the window system's modifier bits (KMOD_CTRL ...) held with it.
    void keyDown(const char* keyName, int modifiers = 0);
    void keyUp(const char* keyName, int modifiers = 0);
    // Down and up.
    void key(const char* keyName, int modifiers = 0);
    // Committed text (UTF-8), as the input method hands it over, in pieces
    // small enough for one window-system text event each.
    void text(const char* utf8);
    // Modifier bits for the calls above.
    static int ctrl();
    // A key as scripts write it: a window-system key name, optionally after
    // "Ctrl+" ("Return", "Ctrl+V"). False for names the window system lacks.
    static bool parseKey(const std::string& text, std::string* keyName, int* modifiers);

private:
    void pump();
    cocos2d::GLView* m_view;
    int m_buttons = 0;
};

}  // namespace zrtest
