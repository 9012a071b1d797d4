/*
 * Turns test calls into SDL events: an input call fills an event with the ID of the view's window,
 * pushes it on SDL's queue and has the view poll before it returns. press and release keep
 * m_buttons up to date and move reports it as the held buttons, so a drag is press, move, release
 * in that order. warp differs in that it moves the pointer itself and leaves it to SDL to report
 * that.
 */
#include "testing/SdlInput.h"

#include <SDL2/SDL.h>

#include <string>

#include "engine/CCGLView.h"

namespace zrtest {

namespace {

// Gives 0, which SDL uses for no window, when the view is null or has no window.
uint32_t WindowId(cocos2d::GLView* view) {
    SDL_Window* w = view != nullptr ? view->getWindow() : nullptr;
    return w != nullptr ? SDL_GetWindowID(w) : 0;
}

}  // namespace

void SdlInput::pump() {
    if (m_view != nullptr) m_view->pollEvents();
}

void SdlInput::press(int x, int y, int button) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = WindowId(m_view);
    e.button.button = static_cast<Uint8>(button);
    e.button.state = SDL_PRESSED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    // Bit n stands for button n, so the left button (1) sets the value 2 and the right one (3) the
    // value 8.
    m_buttons |= 1 << button;
    SDL_PushEvent(&e);
    pump();
}

void SdlInput::release(int x, int y, int button) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.windowID = WindowId(m_view);
    e.button.button = static_cast<Uint8>(button);
    e.button.state = SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    m_buttons &= ~(1 << button);
    SDL_PushEvent(&e);
    pump();
}

void SdlInput::move(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = WindowId(m_view);
    e.motion.x = x;
    e.motion.y = y;
    // SDL's motion state starts with the left button at bit 0, one lower than m_buttons. Left and
    // right held together are 2 + 8 = 10 here and are sent as 5.
    e.motion.state = static_cast<Uint32>(m_buttons >> 1);
    SDL_PushEvent(&e);
    pump();
}

void SdlInput::warp(int x, int y) {
    SDL_Window* w = m_view != nullptr ? m_view->getWindow() : nullptr;
    if (w == nullptr) return;
    SDL_WarpMouseInWindow(w, x, y);
    pump();
}

void SdlInput::click(int x, int y, int button) {
    press(x, y, button);
    release(x, y, button);
}

void SdlInput::wheel(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = WindowId(m_view);
    e.wheel.x = x;
    e.wheel.y = y;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
    pump();
}

void SdlInput::keyDown(const char* keyName, int modifiers) {
    const SDL_Keycode sdlKey = SDL_GetKeyFromName(keyName);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = WindowId(m_view);
    e.key.state = SDL_PRESSED;
    // Only the keycode is filled in; the scancode stays 0, so a handler sees this key through sym
    // alone.
    e.key.keysym.sym = sdlKey;
    e.key.keysym.mod = static_cast<Uint16>(modifiers);
    SDL_PushEvent(&e);
    pump();
}

void SdlInput::keyUp(const char* keyName, int modifiers) {
    const SDL_Keycode sdlKey = SDL_GetKeyFromName(keyName);
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.windowID = WindowId(m_view);
    e.key.state = SDL_RELEASED;
    e.key.keysym.sym = sdlKey;
    e.key.keysym.mod = static_cast<Uint16>(modifiers);
    SDL_PushEvent(&e);
    pump();
}

void SdlInput::key(const char* keyName, int modifiers) {
    keyDown(keyName, modifiers);
    keyUp(keyName, modifiers);
}

int SdlInput::ctrl() { return KMOD_LCTRL; }

bool SdlInput::parseKey(const std::string& text, std::string* keyName, int* modifiers) {
    static const std::string kCtrl = "Ctrl+";
    int mods = 0;
    std::string name = text;
    // The prefix is cut only when something follows it: "Ctrl+V" becomes "V" with the left Ctrl
    // bit, while a bare "Ctrl+" is looked up whole as a key name.
    if (name.size() > kCtrl.size() && name.compare(0, kCtrl.size(), kCtrl) == 0) {
        mods = KMOD_LCTRL;
        name = name.substr(kCtrl.size());
    }
    // On failure neither output is touched. On success either pointer may be null when the caller
    // does not want that part.
    if (name.empty() || SDL_GetKeyFromName(name.c_str()) == SDLK_UNKNOWN) return false;
    if (keyName != nullptr) *keyName = name;
    if (modifiers != nullptr) *modifiers = mods;
    return true;
}

void SdlInput::text(const char* utf8) {
    const std::string all = utf8 != nullptr ? utf8 : "";
    size_t pos = 0;
    while (pos < all.size()) {
        // Whole characters only, within the event's text buffer.
        size_t end = pos;
        while (end < all.size()) {
            size_t next = end + 1;
            while (next < all.size() && (static_cast<unsigned char>(all[next]) & 0xC0) == 0x80) ++next;
            // The >= leaves room for the closing zero, which comes from the zeroed event because
            // copy writes none. With SDL2's 32-byte buffer, ten three-byte characters (30 bytes)
            // fill one event and the eleventh starts the next.
            if (next - pos >= SDL_TEXTINPUTEVENT_TEXT_SIZE) break;
            end = next;
        }
        if (end == pos) break;  // a character longer than an event can hold
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = WindowId(m_view);
        all.copy(e.text.text, end - pos, pos);
        SDL_PushEvent(&e);
        pos = end;
    }
    // All pieces are queued first and polled together, so the view gets them in order in one go.
    pump();
}

}  // namespace zrtest
