/*
 * Brings the client up and handles pause and exit. EngineAppDidFinishLaunch() stores the design
 * size in the launch parameters, opens the window from it and then starts the services, so the
 * window exists before they run. EngineSceneStart() hands the intro scene to the director. All
 * steps work on the global engine object and the shared cocos2d director.
 */
#include "ZREngineStart.h"

#include <SDL2/SDL.h>

#include "ZRCoreServices.h"
#include "core/ZRBase.h"
#include "core/ZREngine.h"
#include "core/ZRLog.h"
#include "core/ZRMessageBox.h"
#include "engine/CCDirector.h"
#include "engine/CCGLView.h"
#include "scene/ZRSceneObject.h"

namespace {
// Row 0 only keeps the indices aligned; the lookup below answers index 0 with row 4.
const cocos2d::Size kDesignSizes[18] = {
    {0, 0},       {800, 600},   {1024, 768},  {1152, 864},  {1280, 720},  {1280, 800},
    {1280, 860},  {1366, 768},  {1400, 1050}, {1440, 900},  {1600, 900},  {1600, 1024},
    {1680, 1050}, {1920, 1080}, {768, 1024},  {720, 1280},  {1280, 1024}, {480, 1040},
};

// Drops the window events the base service refuses (keyboard close, maximise
// with a fixed resolution) before they reach the engine's queue.
int SDLCALL SysCommandEventFilter(void*, SDL_Event* event) {
    // SDL drops an event when its filter returns 0. Without an engine or base service the event
    // passes.
    if (g_pEngine && g_pEngine->getBase() && g_pEngine->getBase()->FilterSdlEvent(*event)) return 0;
    return 1;
}
}  // namespace

cocos2d::Size DesignSizeForResolutionIndex(int index) {
    // Values outside 1..17 fall back to row 4: 0, -3 and 18 give 1280 x 720, while 17 gives 480 x
    // 1040.
    if (index <= 0 || index > 17) return kDesignSizes[4];
    return kDesignSizes[index];
}

bool EngineCreateMainWindow() {
    auto* director = cocos2d::Director::getInstance();
    ZRSettings* settings = g_pEngine->getSettings();
    LaunchParameters& lp = settings->GetLaunchParameters();
    cocos2d::GLView* view = director->getOpenGLView();
    // A view the director already has is kept; only its design size and the settings below are
    // applied again.
    if (!view) {
        const cocos2d::Size design = lp.designSize;
        const bool fill = lp.resolutionIndex == 0;
        cocos2d::Rect rect(0, 0, design.width, design.height);
        // Index 0 enlarges the window only; the design size stays as stored.
        if (fill) {
            const cocos2d::Rect usable = cocos2d::GLView::getDisplayUsableBounds();
            rect.size = usable.size;
        }
        view = cocos2d::GLViewImpl::createWithRect(lp.gameName, rect, 1.0f, false, fill);
        if (!view) return false;
        director->setOpenGLView(view);
    }
    director->setClearColor(cocos2d::Color4F(0, 0, 0, 1));
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60.0);
    // The design height is kept and the width follows the window's shape: 1280 x 720 in a 1920 x
    // 1040 window becomes about 1330 x 720.
    view->setDesignResolutionSize(lp.designSize.width, lp.designSize.height, cocos2d::ResolutionPolicy::FIXED_HEIGHT);
    g_pEngine->getBase()->InstallSysCommandFilter(view->getWindow());
    SDL_SetEventFilter(SysCommandEventFilter, nullptr);
    return true;
}

bool EngineAppDidFinishLaunch() {
    if (!g_pEngine || !g_pEngine->getSettings()) return false;
    ZRLOG("UriScheme", "intent: %s", "");
    LaunchParameters& lp = g_pEngine->getSettings()->GetLaunchParameters();
    lp.designSize = DesignSizeForResolutionIndex(lp.resolutionIndex);
    if (!EngineCreateMainWindow()) return false;
    // The qualified name runs the base class's version directly, bypassing any override in the
    // engine class.
    return g_pEngine->ZRService::appDidFinishLaunch();
}

bool EngineSceneStart() {
    auto* scene = new (std::nothrow) ZRSceneObject(ZRSceneObject::kTypeIntro);
    if (!scene) {
        ZRMessageBox("游戏启动失败[-1]", "提示");
        return false;
    }
    scene->SetSceneName("启动场景");
    // The autorelease pool drops this reference later; runWithScene() below takes the director's
    // own.
    scene->autorelease();
    ZRLOG("SCENE", "场景启动 [%s]", scene->GetSceneName().c_str());
    auto* director = cocos2d::Director::getInstance();
    if (director->getOpenGLView()) g_pEngine->m_hMainWindow = director->getOpenGLView()->getWindow();
    director->runWithScene(scene);
    return true;
}

void EngineAppDidEnterBackground() {
    if (!g_pEngine) return;
    // Set before the services hear of the pause and cleared only after they have resumed, so both
    // notifications run with the flag on.
    g_pEngine->m_bPaused = true;
    g_pEngine->appDidEnterBackground();
}

void EngineAppWillEnterForeground() {
    if (!g_pEngine) return;
    g_pEngine->appWillEnterForeground();
    g_pEngine->m_bPaused = false;
}

void EngineExitApp(bool) {
    // getInstance() would create a director just to end it, hence the check first.
    if (cocos2d::Director::hasInstance()) cocos2d::Director::getInstance()->end();
}
