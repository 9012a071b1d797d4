/*
 * Translates key codes between SDL and Windows virtual keys in both directions, and from SDL to
 * the engine's own key constants. The two virtual-key functions scan one shared table from the top
 * and skip rows marked for the opposite direction, so row order and direction marks together
 * decide the result when a code occurs more than once. The engine translation is a separate switch
 * that does not use the table, so a key added to one is not known to the other. The functions keep
 * no state, and a code without a mapping gives a defined "none" value instead of an error.
 */
#include "engine/VirtualKeys.h"

#include <SDL2/SDL_keycode.h>

#include "engine/CCInputEvent.h"

#include <cstddef>

namespace {

// Lets many-to-one mappings share the table without making the way back ambiguous. For example,
// SDLK_KP_ENTER is kToVk, so it becomes VK_RETURN, while VK_RETURN goes back to SDLK_RETURN.
enum Direction : unsigned char {
    kBoth,   // used for both translations
    kToVk,   // SDL -> VK only (second SDL key for an already mapped code)
    kToSdl,  // VK -> SDL only (side-specific codes Windows key messages never carry)
};

// One pair of codes. The same SDL key or virtual key may stand in several rows, as SDLK_LSHIFT
// does with VK_SHIFT and VK_LSHIFT; dir then tells which of them a lookup may use.
struct KeyRow {
    SDL_Keycode sdl;
    int vk;
    Direction dir;
};

// The one table. The first row that matches in the wanted direction wins.
constexpr KeyRow kKeyTable[] = {
    {SDLK_BACKSPACE, VK_BACK, kBoth},
    {SDLK_TAB, VK_TAB, kBoth},
    {SDLK_CLEAR, VK_CLEAR, kBoth},
    {SDLK_RETURN, VK_RETURN, kBoth},
    {SDLK_KP_ENTER, VK_RETURN, kToVk},
    {SDLK_RETURN2, VK_RETURN, kToVk},
    {SDLK_LSHIFT, VK_SHIFT, kBoth},
    {SDLK_RSHIFT, VK_SHIFT, kToVk},
    {SDLK_LCTRL, VK_CONTROL, kBoth},
    {SDLK_RCTRL, VK_CONTROL, kToVk},
    {SDLK_LALT, VK_MENU, kBoth},
    {SDLK_RALT, VK_MENU, kToVk},
    {SDLK_LSHIFT, VK_LSHIFT, kToSdl},
    {SDLK_RSHIFT, VK_RSHIFT, kToSdl},
    {SDLK_LCTRL, VK_LCONTROL, kToSdl},
    {SDLK_RCTRL, VK_RCONTROL, kToSdl},
    {SDLK_LALT, VK_LMENU, kToSdl},
    {SDLK_RALT, VK_RMENU, kToSdl},
    {SDLK_PAUSE, VK_PAUSE, kBoth},
    {SDLK_CAPSLOCK, VK_CAPITAL, kBoth},
    {SDLK_ESCAPE, VK_ESCAPE, kBoth},
    {SDLK_SPACE, VK_SPACE, kBoth},
    {SDLK_PAGEUP, VK_PRIOR, kBoth},
    {SDLK_PAGEDOWN, VK_NEXT, kBoth},
    {SDLK_END, VK_END, kBoth},
    {SDLK_HOME, VK_HOME, kBoth},
    {SDLK_LEFT, VK_LEFT, kBoth},
    {SDLK_UP, VK_UP, kBoth},
    {SDLK_RIGHT, VK_RIGHT, kBoth},
    {SDLK_DOWN, VK_DOWN, kBoth},
    {SDLK_SELECT, VK_SELECT, kBoth},
    {SDLK_EXECUTE, VK_EXECUTE, kBoth},
    {SDLK_PRINTSCREEN, VK_SNAPSHOT, kBoth},
    {SDLK_INSERT, VK_INSERT, kBoth},
    {SDLK_DELETE, VK_DELETE, kBoth},
    {SDLK_HELP, VK_HELP, kBoth},
    {SDLK_0, VK_0, kBoth}, {SDLK_1, VK_1, kBoth}, {SDLK_2, VK_2, kBoth}, {SDLK_3, VK_3, kBoth},
    {SDLK_4, VK_4, kBoth}, {SDLK_5, VK_5, kBoth}, {SDLK_6, VK_6, kBoth}, {SDLK_7, VK_7, kBoth},
    {SDLK_8, VK_8, kBoth}, {SDLK_9, VK_9, kBoth},
    {SDLK_a, VK_A, kBoth}, {SDLK_b, VK_B, kBoth}, {SDLK_c, VK_C, kBoth}, {SDLK_d, VK_D, kBoth},
    {SDLK_e, VK_E, kBoth}, {SDLK_f, VK_F, kBoth}, {SDLK_g, VK_G, kBoth}, {SDLK_h, VK_H, kBoth},
    {SDLK_i, VK_I, kBoth}, {SDLK_j, VK_J, kBoth}, {SDLK_k, VK_K, kBoth}, {SDLK_l, VK_L, kBoth},
    {SDLK_m, VK_M, kBoth}, {SDLK_n, VK_N, kBoth}, {SDLK_o, VK_O, kBoth}, {SDLK_p, VK_P, kBoth},
    {SDLK_q, VK_Q, kBoth}, {SDLK_r, VK_R, kBoth}, {SDLK_s, VK_S, kBoth}, {SDLK_t, VK_T, kBoth},
    {SDLK_u, VK_U, kBoth}, {SDLK_v, VK_V, kBoth}, {SDLK_w, VK_W, kBoth}, {SDLK_x, VK_X, kBoth},
    {SDLK_y, VK_Y, kBoth}, {SDLK_z, VK_Z, kBoth},
    {SDLK_LGUI, VK_LWIN, kBoth},
    {SDLK_RGUI, VK_RWIN, kBoth},
    {SDLK_APPLICATION, VK_APPS, kBoth},
    {SDLK_SLEEP, VK_SLEEP, kBoth},
    {SDLK_KP_0, VK_NUMPAD0, kBoth}, {SDLK_KP_1, VK_NUMPAD1, kBoth}, {SDLK_KP_2, VK_NUMPAD2, kBoth},
    {SDLK_KP_3, VK_NUMPAD3, kBoth}, {SDLK_KP_4, VK_NUMPAD4, kBoth}, {SDLK_KP_5, VK_NUMPAD5, kBoth},
    {SDLK_KP_6, VK_NUMPAD6, kBoth}, {SDLK_KP_7, VK_NUMPAD7, kBoth}, {SDLK_KP_8, VK_NUMPAD8, kBoth},
    {SDLK_KP_9, VK_NUMPAD9, kBoth},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY, kBoth},
    {SDLK_KP_PLUS, VK_ADD, kBoth},
    {SDLK_SEPARATOR, VK_SEPARATOR, kBoth},
    {SDLK_KP_MINUS, VK_SUBTRACT, kBoth},
    {SDLK_KP_PERIOD, VK_DECIMAL, kBoth},
    {SDLK_KP_DECIMAL, VK_DECIMAL, kToVk},
    {SDLK_KP_DIVIDE, VK_DIVIDE, kBoth},
    {SDLK_F1, VK_F1, kBoth}, {SDLK_F2, VK_F2, kBoth}, {SDLK_F3, VK_F3, kBoth}, {SDLK_F4, VK_F4, kBoth},
    {SDLK_F5, VK_F5, kBoth}, {SDLK_F6, VK_F6, kBoth}, {SDLK_F7, VK_F7, kBoth}, {SDLK_F8, VK_F8, kBoth},
    {SDLK_F9, VK_F9, kBoth}, {SDLK_F10, VK_F10, kBoth}, {SDLK_F11, VK_F11, kBoth}, {SDLK_F12, VK_F12, kBoth},
    {SDLK_F13, VK_F13, kBoth}, {SDLK_F14, VK_F14, kBoth}, {SDLK_F15, VK_F15, kBoth}, {SDLK_F16, VK_F16, kBoth},
    {SDLK_F17, VK_F17, kBoth}, {SDLK_F18, VK_F18, kBoth}, {SDLK_F19, VK_F19, kBoth}, {SDLK_F20, VK_F20, kBoth},
    {SDLK_F21, VK_F21, kBoth}, {SDLK_F22, VK_F22, kBoth}, {SDLK_F23, VK_F23, kBoth}, {SDLK_F24, VK_F24, kBoth},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK, kBoth},
    {SDLK_SCROLLLOCK, VK_SCROLL, kBoth},
    {SDLK_AC_BACK, VK_BROWSER_BACK, kBoth},
    {SDLK_AC_FORWARD, VK_BROWSER_FORWARD, kBoth},
    {SDLK_AC_REFRESH, VK_BROWSER_REFRESH, kBoth},
    {SDLK_AC_STOP, VK_BROWSER_STOP, kBoth},
    {SDLK_AC_SEARCH, VK_BROWSER_SEARCH, kBoth},
    {SDLK_AC_BOOKMARKS, VK_BROWSER_FAVORITES, kBoth},
    {SDLK_AC_HOME, VK_BROWSER_HOME, kBoth},
    {SDLK_MUTE, VK_VOLUME_MUTE, kBoth},
    {SDLK_AUDIOMUTE, VK_VOLUME_MUTE, kToVk},
    {SDLK_VOLUMEDOWN, VK_VOLUME_DOWN, kBoth},
    {SDLK_VOLUMEUP, VK_VOLUME_UP, kBoth},
    {SDLK_AUDIONEXT, VK_MEDIA_NEXT_TRACK, kBoth},
    {SDLK_AUDIOPREV, VK_MEDIA_PREV_TRACK, kBoth},
    {SDLK_AUDIOSTOP, VK_MEDIA_STOP, kBoth},
    {SDLK_AUDIOPLAY, VK_MEDIA_PLAY_PAUSE, kBoth},
    {SDLK_MAIL, VK_LAUNCH_MAIL, kBoth},
    {SDLK_SEMICOLON, VK_OEM_1, kBoth},
    {SDLK_EQUALS, VK_OEM_PLUS, kBoth},
    {SDLK_PLUS, VK_OEM_PLUS, kToVk},
    {SDLK_COMMA, VK_OEM_COMMA, kBoth},
    {SDLK_MINUS, VK_OEM_MINUS, kBoth},
    {SDLK_PERIOD, VK_OEM_PERIOD, kBoth},
    {SDLK_SLASH, VK_OEM_2, kBoth},
    {SDLK_BACKQUOTE, VK_OEM_3, kBoth},
    {SDLK_LEFTBRACKET, VK_OEM_4, kBoth},
    {SDLK_BACKSLASH, VK_OEM_5, kBoth},
    {SDLK_RIGHTBRACKET, VK_OEM_6, kBoth},
    {SDLK_QUOTE, VK_OEM_7, kBoth},
};

}  // namespace

// Returns the virtual key for an SDL key code, or 0 when there is none. Left and right modifiers
// fold into one code: SDLK_RSHIFT matches its kToVk row and gives VK_SHIFT, and its VK_RSHIFT row
// is skipped. A second row for the same SDL key that is open to this direction would have no
// effect, since the scan stops at the first match.
int SdlKeyToVk(int32_t key)
{
    if (key == SDLK_UNKNOWN)
        return 0;
    for (const KeyRow& row : kKeyTable)
        if (row.dir != kToSdl && row.sdl == key)
            return row.vk;
    return 0;
}

// The reverse lookup, which gives SDLK_UNKNOWN when nothing matches. It is not a full inverse of
// SdlKeyToVk: SDLK_RCTRL becomes VK_CONTROL, which comes back as SDLK_LCTRL. The side is kept only
// when the caller passes a side-specific code, such as VK_RCONTROL, which gives SDLK_RCTRL.
int32_t VkToSdlKey(int vk)
{
    // Zero is what SdlKeyToVk returns for an unmapped key, so "no key" stays "no key" on the way
    // back.
    if (vk == 0)
        return SDLK_UNKNOWN;
    for (const KeyRow& row : kKeyTable)
        if (row.dir != kToVk && row.vk == vk)
            return row.sdl;
    return SDLK_UNKNOWN;
}

// Covers only the keys listed here plus F1 to F12; others, letters and digits included, give
// kKeyNone. Unlike SdlKeyToVk it keeps left and right modifiers apart, and the keypad Enter apart
// from the main one.
int32_t SdlKeyToEngineKey(int32_t key)
{
    using cocos2d::InputEvent;
    switch (key) {
    case SDLK_PRINTSCREEN: return InputEvent::kKeyPrint;
    case SDLK_ESCAPE: return InputEvent::kKeyEscape;
    case SDLK_LSHIFT: return InputEvent::kKeyLeftShift;
    case SDLK_RSHIFT: return InputEvent::kKeyRightShift;
    case SDLK_LCTRL: return InputEvent::kKeyLeftCtrl;
    case SDLK_RCTRL: return InputEvent::kKeyRightCtrl;
    case SDLK_LALT: return InputEvent::kKeyLeftAlt;
    case SDLK_RALT: return InputEvent::kKeyRightAlt;
    // Both SDL codes share one engine key, so the engine side cannot tell which of them was
    // pressed.
    case SDLK_MENU:
    case SDLK_APPLICATION: return InputEvent::kKeyMenu;
    case SDLK_KP_ENTER: return InputEvent::kKeyKeypadEnter;
    case SDLK_RETURN:
    case SDLK_RETURN2: return InputEvent::kKeyEnter;
    default:
        // Works by offset, so it needs F1 to F12 to be consecutive in both numberings: SDLK_F5 is
        // SDLK_F1 + 4 and gives kKeyF1 + 4. The range must stop at F12, because SDL's codes for
        // F13 and up do not follow on directly.
        if (key >= SDLK_F1 && key <= SDLK_F12) return InputEvent::kKeyF1 + (key - SDLK_F1);
        return InputEvent::kKeyNone;
    }
}
