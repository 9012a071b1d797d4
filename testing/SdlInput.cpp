#include "testing/SdlInput.h"

#include <SDL2/SDL.h>

#include "engine/CCGLView.h"

namespace zrtest {

namespace {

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
    e.motion.state = static_cast<Uint32>(m_buttons >> 1);
    SDL_PushEvent(&e);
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

void SdlInput::keyDown(const char* keyName) {
    const SDL_Keycode sdlKey = SDL_GetKeyFromName(keyName);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = WindowId(m_view);
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sdlKey;
    SDL_PushEvent(&e);
    pump();
}

void SdlInput::keyUp(const char* keyName) {
    const SDL_Keycode sdlKey = SDL_GetKeyFromName(keyName);
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.windowID = WindowId(m_view);
    e.key.state = SDL_RELEASED;
    e.key.keysym.sym = sdlKey;
    SDL_PushEvent(&e);
    pump();
}

}  // namespace zrtest
