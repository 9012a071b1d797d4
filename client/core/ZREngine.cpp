/*
 * Carries the client through its process-wide steps: binding the core services, pausing, changing
 * scenes, purging, loading configuration and quitting. Most steps wrap the ZRService call of the
 * same name, and what is done before or after that call decides which state the services see. The
 * current scene and the loader flags are shared between threads, so leaving a scene and shutting
 * down both wait for the loaders. A quit from the game runs exitApp twice, the second time from a
 * timer; leaving a scene with no successor leads to appWillTerminate.
 */
#include "core/ZREngine.h"

#include <chrono>
#include <thread>

#include "core/ZRCoreHost.h"
#include "core/ZRDirection.h"
#include "core/ZRLog.h"
#include "engine/CCAutoreleasePool.h"
#include "fairygui/ToolkitRelease.h"
#include "engine/CCDirector.h"
#include "engine/CCGLView.h"
#include "engine/HttpClient.h"
#include "engine/CCScheduler.h"
#include "core/ZRSceneObject.h"
#include "engine/CCDesktop.h"

ZRProtection* g_pProtection = nullptr;
ZRCoreServices* g_pCoreServices = nullptr;
ZREngine* g_pEngine = nullptr;


ZREngine::ZREngine() : ZRService(nullptr) {
    // The core block must exist before the engine is built; otherwise nothing is bound here and
    // the service pointers stay null.
    if (g_pCoreServices) ZRCoreHost::Current().BindCoreServices(*this, *g_pCoreServices);
}

ZREngine::~ZREngine() {
    if (m_pSingleInstance) {
        // Closed explicitly, because the record's interface does not promise that destruction
        // alone closes it.
        m_pSingleInstance->close();
        m_pSingleInstance.reset();
    }
    // The core block is already gone here: only toolkit-wide state is released.
    fairygui::ReleaseToolkit();
}

void ZREngine::UpdateCursor() {
    cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView();
    // Without a view the last cursor position is kept.
    if (!view) return;
    int32_t x = 0, y = 0;
    cocos2d::desktop::MouseState(x, y);  // already relative to the focused window's client area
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
    // Window y grows downward and scene y upward, so y is scaled first and then taken from the
    // height. With height 720 and scale 1.5, (300, 150) becomes (200, 620).
    return cocos2d::Vec2(x / scaleX, height - y / scaleY);
}

float ZREngine::GetWindowWidth() const { return cocos2d::Director::getInstance()->getWinSize().width; }
float ZREngine::GetWindowHeight() const { return cocos2d::Director::getInstance()->getWinSize().height; }

// ---------------------------------------------------------------------------
// pause / resume

void ZREngine::appDidEnterBackground() {
    // Set before the services are told and cleared after they have resumed, so they find the flag
    // true in both calls.
    m_bPaused = true;
    ZRService::appDidEnterBackground();
}

void ZREngine::appWillEnterForeground() {
    ZRService::appWillEnterForeground();
    m_bPaused = false;
}

// ---------------------------------------------------------------------------
// scene changes

void ZREngine::WaitForLoaders() const {
    // The acquire load lets the caller see what a loader wrote before it cleared its flag with a
    // release or stronger store. There is no time limit, so a loader must not call this while its
    // own flag is set.
    for (const auto& flag : m_bLoaderBusy) {
        while (flag.load(std::memory_order_acquire)) std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
}

void ZREngine::appSceneChange(bool entering, ZRSceneObject* scene, fairygui::GRoot* root) {
    cocos2d::log("%s(%d): ZR>>SCENE>> 场景切换事务 [%s => %s]", "Classes/ZR/ZR", 278,
                 scene ? scene->GetSceneName().c_str() : "", entering ? "进入" : "离开");
    // The services are told before the pointers change: on entering, getCurrentScene still gives
    // the earlier value, and on leaving it still gives the scene being left.
    ZRService::appSceneChange(entering, scene, root);
    if (entering) {
        m_pCurrentScene.store(scene);
        m_pGameScene = (scene && scene->GetType() == ZRSceneObject::kTypeGame) ? scene : nullptr;
        return;
    }
    // A loader still filling configuration records must finish before the scene goes.
    WaitForLoaders();
    m_pCurrentScene.store(nullptr);
    m_pGameScene = nullptr;
    // A pending next scene means an ordinary change. With none, or with no director left, the
    // client is ending and the shutdown follows.
    if (cocos2d::Director::hasInstance() && cocos2d::Director::getInstance()->isNextScenePending()) return;
    try {
        appWillTerminate();
    } catch (...) {
        // The scene change completes whatever the shutdown threw.
    }
}

void ZREngine::ForgetScene(const ZRSceneObject* scene) {
    if (scene == nullptr) return;
    ZRSceneObject* current = m_pCurrentScene.load();
    // Only the pointer is compared, so this works while the scene is being destroyed. The exchange
    // clears it only if no other thread has stored a new scene since the load.
    if (current == scene) m_pCurrentScene.compare_exchange_strong(current, nullptr);
    if (m_pGameScene == scene) m_pGameScene = nullptr;
}

void ZREngine::sceneChangeTo(ZRSceneObject* scene, const char* param) {
    if (!scene) return;
    auto* director = cocos2d::Director::getInstance();
    auto* running = dynamic_cast<ZRSceneObject*>(director->getRunningScene());
    cocos2d::log("%s(%d): ZR>>SCENE>> 场景切换到 [%s => %s]", "Classes/ZR/ZR", 505,
                 running ? running->GetSceneName().c_str() : "", scene->GetSceneName().c_str());
    // The parameter is set before the scene is handed over, so it is in place when the scene
    // starts; null becomes an empty text.
    scene->SetParam(param ? param : "");
    director->replaceScene(scene);
}

// ---------------------------------------------------------------------------
// purging

void ZREngine::appClearResource(uint32_t timeMs, bool full) {
    ZRService::appClearResource(timeMs, full);
    // The difference stays right when the counter wraps: a stamp of 4294967290 read at 5 gives 11.
    // A stamp ahead of the clock gives a huge age, so just the services' own purge runs.
    const uint32_t age = GetElapsedMs() - timeMs;  // unsigned difference
    if (age > kActorTrimAgeMs) return;
    TrimActorPools(full);
    if (age > kStatisticsAgeMs) return;
    const ResourceStatistics st = GetResourceStatistics();
    cocos2d::log("%s(%d): 统计<< 当前在用%u个图片包，共计%u张图片(其中%u张缓存)，缓存%u份精灵 >>", "Classes/ZR/Res/ZRRes", 396,
                 st.packages, st.images, st.cachedImages, st.spriteFrames);
    if (cocos2d::Director::hasInstance()) cocos2d::Director::getInstance()->memoryTidy(full, true);
}

// ---------------------------------------------------------------------------
// configuration loading (loading scene's worker thread)

void ZREngine::configFileQuery(int mode, std::vector<std::string>& names) {
    names.clear();
    ZRService::configFileQuery(mode, names);
}

bool ZREngine::configFileLoad(int mode, std::vector<std::string>& names) {
    // If the engine's own files fail, the services are not asked and the scene gets no onFileLoad
    // call.
    if (!LoadEngineConfigFiles()) return false;
    const bool result = ZRService::configFileLoad(mode, names);
    if (ZRSceneObject* scene = m_pCurrentScene.load()) scene->onFileLoad(result ? "OK" : "Failed", -1.0f);
    return result;
}

// ---------------------------------------------------------------------------
// quitting

void ZREngine::exitApp(bool now) {
    ZRSceneObject* scene = m_pCurrentScene.load();
    if (!now && scene && scene->GetType() == ZRSceneObject::kTypeGame) {
        // A second request while the soft quit runs would send both messages again.
        if (cocos2d::Director::getInstance()->getScheduler()->isScheduled("GotoExitGame", scene)) return;
        OnGameSceneExiting(scene);
        ReleaseRetainedImages();
        SendGroupModeOff();
        SendSoftClose();  // skipped without a connection; the delayed quit happens anyway
        // The timer is stored under the scene and the same key that the check above looks up. It
        // passes true because the game scene may still be current, and false would take the soft
        // path again.
        cocos2d::Director::getInstance()->getScheduler()->scheduleOnce(
            [this](float) { exitApp(true); }, scene, kSoftQuitDelay, "GotoExitGame");
        return;
    }
    ReleaseAllLuaWindows();
    cocos2d::Director::getInstance()->end();
}

void ZREngine::appWillTerminate() {
    // Raised before the wait, so other threads can already see the shutdown while this one waits
    // for the loaders.
    m_bShuttingDown.store(true);
    WaitForLoaders();
    ZRService::appWillTerminate();
    SaveLoginValues();
    // The HTTP client's worker ends here; a later request would start a new one.
    cocos2d::network::HttpClient::destroyInstance();
    // Releases what is still in the current autorelease pool, including objects added by the steps
    // above.
    if (auto* pool = cocos2d::PoolManager::getInstance()->getCurrentPool()) pool->clear();
}
