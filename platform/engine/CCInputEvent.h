// The engine's own input events: what the window reports, without the window
// system's types. The view translates each window-system event into one of these
// and hands it to its filter, then to its event callback.
#pragma once

#include <cstdint>
#include <string>

namespace cocos2d {

struct InputEvent {
    enum class Type {
        None,
        KeyDown,
        KeyUp,
        MouseDown,
        MouseUp,
        MouseMove,
        MouseWheel,
        TextInput,
        Char,             // a control character a key gives (x = the UTF-16 code), queued after its KeyDown
        WindowClose,      // the close box or the system's close of this window
        WindowMaximized,
        WindowMinimized,
        WindowRestored,
        WindowResized,
        Quit,             // the application is asked to end
    };
    // Modifier keys held, either side.
    enum Modifier : uint16_t { kShift = 1, kCtrl = 2, kAlt = 4 };
    enum Button : int32_t { kLeft = 1, kMiddle = 2, kRight = 3 };
    // The engine's own keyboard key codes, for the keys whose numbers the toolkit
    // and the scenes rely on (modifier tracking, Escape, Enter, the menu key,
    // the function keys).
    // Every other key carries kKeyNone: the game speaks virtual keys for them.
    enum KeyCode : int32_t {
        kKeyNone = -1,
        kKeyPrint = 3,
        kKeyEscape = 6,
        kKeyLeftShift = 12,
        kKeyRightShift = 13,
        kKeyLeftCtrl = 14,
        kKeyRightCtrl = 15,
        kKeyLeftAlt = 16,
        kKeyRightAlt = 17,
        kKeyMenu = 18,
        kKeyKeypadEnter = 35,
        kKeyEnter = 164,
        // Function keys F1 .. F12 (scripts' keyboard listeners read them).
        kKeyF1 = 47,
        kKeyF12 = 58,
    };

    Type type = Type::None;
    int32_t virtualKey = 0;   // Windows virtual-key code of the key; 0 for keys without one
    int32_t keyCode = kKeyNone;  // the engine's key code of the key (KeyCode)
    uint16_t modifiers = 0;
    bool repeat = false;      // a key held down repeating
    int32_t button = 0;       // MouseDown / MouseUp
    int32_t x = 0;            // mouse position in window pixels; wheel steps (y > 0 away from the user); new size
    int32_t y = 0;
    std::string text;         // TextInput, UTF-8
    uint32_t windowId = 0;
};

}  // namespace cocos2d
