#include "core/ZREngine.h"

#include <SDL2/SDL.h>

#include "engine/CCDirector.h"
#include "engine/CCGLView.h"

ZRProtection* g_pProtection = nullptr;
ZRCoreServices* g_pCoreServices = nullptr;
ZREngine* g_pEngine = nullptr;

void (*ZREngine::s_pfnBindCoreServices)(ZREngine&, ZRCoreServices&) = nullptr;
void (*ZREngine::s_pfnReleaseToolkit)() = nullptr;

ZREngine::ZREngine() : ZRService(nullptr) {
    if (g_pCoreServices && s_pfnBindCoreServices) s_pfnBindCoreServices(*this, *g_pCoreServices);
}

ZREngine::~ZREngine() {
    if (m_pSingleInstance) {
        m_pSingleInstance->close();
        m_pSingleInstance.reset();
    }
    // The core block is already gone here: only toolkit-wide state is released.
    if (s_pfnReleaseToolkit) s_pfnReleaseToolkit();
}

void ZREngine::UpdateCursor() {
    cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView();
    if (!view) return;
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);  // already relative to the focused window's client area
    float zoom = view->getFrameZoomFactor();
    if (zoom <= 0.0f) zoom = 1.0f;
    m_fCursorX = static_cast<float>(x) / zoom;
    m_fCursorY = static_cast<float>(y) / zoom;
}

cocos2d::Vec2 ZREngine::GetCursorPos(float x, float y) const {
    cocos2d::Director* director = cocos2d::Director::getInstance();
    cocos2d::GLView* view = director->getOpenGLView();
    if (!view) return cocos2d::Vec2(x, y);
    float scaleX = view->getScaleX() != 0.0f ? view->getScaleX() : 1.0f;
    float scaleY = view->getScaleY() != 0.0f ? view->getScaleY() : 1.0f;
    float height = director->getWinSize().height;
    return cocos2d::Vec2(x / scaleX, height - y / scaleY);
}

float ZREngine::GetWindowWidth() const { return cocos2d::Director::getInstance()->getWinSize().width; }
float ZREngine::GetWindowHeight() const { return cocos2d::Director::getInstance()->getWinSize().height; }
