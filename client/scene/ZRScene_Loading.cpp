/*
 * Loads the configuration on a detached worker and brings the outcome back to the main thread,
 * where it ends in the login scene or a box that quits. Entering the scene claims a process-wide
 * flag and starts the worker, whose per-file reports update progress under `m_mutex`; the frame
 * update copies that out for the script and the UI. Success and failure travel as posted steps
 * that wait 0.1 s and run only if the same scene is still current. The worker's reference to the
 * scene is handed back after those steps are posted, and the flag is cleared last.
 */
#include "scene/ZRScene_Loading.h"

#include <memory>
#include <new>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "core/UIMessageBoxWnd.h"
#include "core/ZREngine.h"
#include "core/ZRLog.h"
#include "core/ZRStringHelper.h"
#include "engine/CCDirector.h"
#include "engine/CCScheduler.h"
#include "fairygui/GComponent.h"
#include "ui/ZRBlock.h"
#include "net/ZRCloudTcp.h"
#include "res/ZRRes.h"
#include "scene/SingleInstanceLock.h"
#include "scene/ZRSceneIO.h"
#include "scene/ZRScene_Login.h"
#include "script/ZRScript.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"

// Shared by all loading scenes, so a worker left over from an earlier scene also blocks a new one.
std::atomic<bool> ZRScene_Loading::s_loaderRunning{false};

namespace {
const char* const kLoadingLogSource = "Classes/ZR/Scene/ZRScene_Loading";

// The box on screen is closed first, even when no new one follows because the text is empty or no
// scene is current. The engine pointer is read again at the click, which may come much later.
void ShowQuitBox(const std::string& text) {
    UIMessageBoxWnd::CloseCurrent();
    if (g_pEngine == nullptr || g_pEngine->getCurrentScene() == nullptr || text.empty()) return;
    UIMessageBoxWnd* box = UIMessageBoxWnd::createByType(text, UIMessageBoxWnd::kTypeOk);
    if (box != nullptr) box->m_okCallback = [] {
        if (g_pEngine != nullptr) g_pEngine->exitApp(false);
    };
}

// A reference of a scene that the worker and the hand-over carry; released on
// the main thread.
struct SceneRef {
    explicit SceneRef(ZRScene_Loading* s) : scene(s) { scene->retain(); }
    ~SceneRef() { scene->release(); }
    // Not copyable: one retain is matched by one release.
    SceneRef(const SceneRef&) = delete;
    SceneRef& operator=(const SceneRef&) = delete;
    ZRScene_Loading* scene;
};

}  // namespace

ZRScene_Loading* ZRScene_Loading::create() {
    return createScene(new (std::nothrow) ZRScene_Loading(), "加载场景", "Setup/UI/");
}

void ZRScene_Loading::onEnter() {
    ZRSceneObject::onEnter();
    // Shows the PC background and hides the mobile one; each child is looked up separately, since
    // either may be absent.
    if (fairygui::GComponent* main = GetMainComponent()) {
        if (fairygui::GObject* pc = main->getChild("bg_pc"); pc != nullptr && !pc->isVisible()) pc->setVisible(true);
        if (fairygui::GObject* mob = main->getChild("bg_mob"); mob != nullptr && mob->isVisible())
            mob->setVisible(false);
    }
}

void ZRScene_Loading::onEnterTransitionDidFinish() {
    ZRSceneObject::onEnterTransitionDidFinish();
    setProgress(1, 1, "热更完成，开始加载游戏数据！");
    StartLoader();
}

bool ZRScene_Loading::StartLoader() {
    // One loader at a time: a second one would fill the same records.
    bool expected = false;
    // Tests and claims the flag in one step, so two callers cannot both find it clear.
    if (!s_loaderRunning.compare_exchange_strong(expected, true)) return false;
    // Taken before the thread starts, because the worker may be finished before the next line here
    // runs.
    retain();  // handed to the worker
    try {
        std::thread(&ZRScene_Loading::loadConfigThread, this).detach();
    } catch (const std::system_error& e) {
        // No worker exists to undo the claim and the reference, so both are given back here;
        // otherwise later calls would be refused for good.
        s_loaderRunning.store(false);
        release();
        ZRLOG("加载配置", "加载线程启动失败: %s", e.what());
        onConfigFailed();
        return false;
    }
    return true;
}

void ZRScene_Loading::loadConfigThread(ZRScene_Loading* scene) {
    // The reference StartLoader took is given back on the main thread, after the
    // hand-overs posted below (the main thread runs them in posting order).
    auto finish = [scene] {
        // Released when the hand-over runs, or when the scheduler drops it
        // unrun (the director going away), both on the main thread: the worker
        // keeps no copy once it is posted.
        std::shared_ptr<cocos2d::Ref> release(scene, [](cocos2d::Ref* ref) { ref->release(); });
        cocos2d::Director::postToMainThread([release = std::move(release)]() {});
        // Cleared only after the last hand-over is posted: whoever waits for the
        // loader to end may then take the director down.
        s_loaderRunning.store(false);
    };
    ZREngine* engine = g_pEngine;
    if (engine == nullptr) {
        finish();
        return;
    }
    engine->m_bLoaderBusy[0].store(true);
    std::vector<std::string> pending;
    engine->configFileQuery(1, pending);
    // Shutdown is checked after each long engine call. Once it is set, the worker posts no further
    // step for the scene and goes straight to its cleanup.
    if (!engine->m_bShuttingDown.load()) {
        // Counted before the move below empties the vector. The total must also be in place before
        // the first file reports, as progress is worked out from it.
        const int32_t count = static_cast<int32_t>(pending.size());
        {
            std::lock_guard<std::mutex> lock(scene->m_mutex);
            scene->m_pendingFiles = std::move(pending);
            scene->m_nFileCount = count;
        }
        std::vector<std::string> names;
        const bool ok = engine->configFileLoad(1, names);
        if (!ok) {
            engine->m_bLoaderBusy[0].store(false);
            if (!engine->m_bShuttingDown.load()) {
                cocos2d::log("%s(%d): ZR>>加载配置>> 加载失败", kLoadingLogSource, __LINE__);
                scene->RunLaterOnMainThread(&ZRScene_Loading::onConfigFailed);
            }
            finish();
            return;
        }
        if (!engine->m_bShuttingDown.load()) {
            cocos2d::log("%s(%d): ZR>>加载配置>> 文件加载成功(%d)个文件", kLoadingLogSource, __LINE__, count);
            scene->RunLaterOnMainThread(&ZRScene_Loading::onConfigLoaded);
        }
    }
    engine->m_bLoaderBusy[0].store(false);
    finish();
}

// The posted lambda carries a bare pointer. It stays valid because the worker's own reference is
// released by a later post; from then on the SceneRef covers the 0.1 s wait.
void ZRScene_Loading::RunLaterOnMainThread(void (ZRScene_Loading::*step)()) {
    ZRScene_Loading* scene = this;
    cocos2d::Director::postToMainThread([scene, step]() {
        // Main thread: the worker's reference still holds the scene here.
        auto ref = std::make_shared<SceneRef>(scene);
        // The callback owns the reference whose address serves as timer target, so that address
        // lives as long as the timer. Holding the scene also means a new scene cannot reuse its
        // address and pass the comparison with the current one.
        cocos2d::Director::getInstance()->getScheduler()->scheduleOnce(
            [ref, step](float) {
                ZRScene_Loading* current = ref->scene;
                if (g_pEngine != nullptr && g_pEngine->getCurrentScene() == current) (current->*step)();
            },
            ref.get(), kContinuationDelay, "ZRScene_Loading::continuation");
    });
}

// The value selects the case: 0 starts a file, 1 or more finishes it, a negative value is the
// final report, and values in between record just the name.
void ZRScene_Loading::onFileLoad(const std::string& fileName, float value) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The final report ("OK" / "Failed") names no file: the failure box must
    // still name the file that was loading.
    if (value >= 0.0f) m_strLastFile = fileName;
    if (value >= 1.0f) {
        // Removes one matching entry, so a name listed twice needs two finishing reports. The bar
        // does not move here but at the next file's start.
        for (auto it = m_pendingFiles.begin(); it != m_pendingFiles.end(); ++it) {
            if (*it == fileName) {
                m_pendingFiles.erase(it);
                break;
            }
        }
        return;
    }
    // Repeats the formula of `setProgress` instead of calling it: `m_mutex` is already held and is
    // not recursive, so the call would deadlock.
    auto publish = [this](int32_t done, int32_t total, const std::string& text) {
        m_fProgress = total <= 0 ? 100.0f : static_cast<float>(done) / static_cast<float>(total) * 100.0f;
        m_strProgressText = text;
    };
    if (value == 0.0f) {
        // Finished files are the total less those pending: with 40 files and 30 still pending, 10
        // / 40 gives 25.
        publish(m_nFileCount - static_cast<int32_t>(m_pendingFiles.size()), m_nFileCount, "加载配置：" + fileName);
    } else if (value < 0.0f) {
        publish(1, 1, "");
    }
}

void ZRScene_Loading::setProgress(int32_t done, int32_t total, const std::string& text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The cast keeps the fraction: 3 of 4 gives 75, where integer division would give 0.
    m_fProgress = total <= 0 ? 100.0f : static_cast<float>(done) / static_cast<float>(total) * 100.0f;
    m_strProgressText = text;
}

float ZRScene_Loading::GetProgress() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fProgress;
}
std::string ZRScene_Loading::GetProgressText() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strProgressText;
}
std::vector<std::string> ZRScene_Loading::GetPendingFiles() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pendingFiles;
}
std::string ZRScene_Loading::GetLastFileText() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strLastFile;
}
int32_t ZRScene_Loading::GetFileCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nFileCount;
}

void ZRScene_Loading::onUpdate(float dt) {
    ZRSceneObject::onUpdate(dt);
    // Copied out first, so the script and UI triggers below run without `m_mutex` held and may
    // themselves call methods that lock it.
    const double progress = GetProgress();
    const std::string text = GetProgressText();
    ZRBlock* block = g_pEngine != nullptr ? g_pEngine->getBlock() : nullptr;
    // Each value is stored before its trigger fires, so handlers see this frame's value.
    if (ZRScript* script = g_pEngine != nullptr ? g_pEngine->getScript() : nullptr)
        script->Vs_SetDouble("TEMP-加载进度", progress);
    if (block != nullptr) block->TriggerUpdateCxx("加载界面/进度条");
    if (ValueSystem* values = ValueSystem::GetInstance()) values->SetString("TEMP-加载进度信息", text);
    if (block != nullptr) block->TriggerUpdateCxx("加载界面/进度信息");
    if (ZRCloudTcp* resource = ZRSceneIO::Get().resource)
        resource->ProcessMessages(static_cast<int32_t>(ZRSceneTimeMs()));
}

void ZRScene_Loading::onConfigLoaded() {
    ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    if (settings == nullptr) return;
    LaunchParameters& lp = settings->GetLaunchParameters();
    const std::string base = fmt::format("ZREngineSystemMutex_{}_", lp.appId);
    auto lock = std::make_unique<SingleInstanceLock>(base, settings->m_setupJson.login.multi_open);
    const bool allowed = lock->IsAllowed();
    // Kept by the engine because the claimed name has to outlast this scene.
    g_pEngine->m_pSingleInstance = std::move(lock);
    if (!allowed) {
        ShowQuitBox("请勿多开游戏！");
        return;
    }
    // Reading the launcher's text may replace the cloud password, so it comes before the
    // connection that uses it.
    const bool cloud = lp.ReadCloudServer(settings->m_setupJson.setup.cloud_password);
    ZRRes* res = g_pEngine->getRes();
    if (res != nullptr) {
        res->SetupPaks();
        res->RegisterSoundFiles();
    }
    if (cloud) {
        if (ZRCloudTcp* resource = ZRSceneIO::Get().resource)
            resource->Connect(lp.__cd_ip, lp.__cd_port, settings->m_setupJson.setup.cloud_password);
    }
    // Runs with or without a resource server, after the packs are set up.
    if (res != nullptr) res->PreloadAndWarmPools();
    if (ZRScene_Login* next = ZRScene_Login::create()) g_pEngine->sceneChangeTo(next, nullptr);
}

void ZRScene_Loading::onConfigFailed() {
    // Names the last file that reported; the parentheses stay empty if none did.
    ShowQuitBox(fmt::format("加载配置文件({})失败", GetLastFileText()));
}

void ZRScene_Loading::onHttpResult(const char* tag, bool ok, const char* body, void* responseData) {
    (void)responseData;
    if (StringEquals(tag, "http_get_file_zrc", 0, true)) return;
    // Of the remaining replies just the map sync counts: success stores its text, with a null body
    // becoming empty, and failure starts the configuration load again.
    if (!StringEquals(tag, "simple_api_sync_maps", 0, true)) return;
    if (ok) {
        m_strMapList = body != nullptr ? body : "";
        return;
    }
    StartLoader();  // refused while a loader runs
}

void ZRScene_Loading::OnDownloadProgress(double percent, const std::string& url, const std::string& file,
                                         const std::string& text) {
    (void)url, (void)file, (void)text;
    // The fraction is cut off, so 42.9 shows as 42. May run off the main thread; `setProgress`
    // does the locking.
    setProgress(static_cast<int32_t>(percent), 100, "正在下载升级文件，请稍候...");
}

namespace {
// Runs `step` 0.1 s later on the main thread on the loading scene that is then current.
void LaterOnCurrentLoading(void (*step)(ZRScene_Loading&)) {
    // Takes a plain function pointer, so a step cannot capture a scene. The scene is looked up
    // when the timer fires, and the step is dropped if another kind of scene is current by then.
    cocos2d::Director::postToMainThread([step]() {
        auto* director = cocos2d::Director::getInstance();
        director->getScheduler()->scheduleOnce(
            [step](float) {
                auto* scene = g_pEngine != nullptr ? dynamic_cast<ZRScene_Loading*>(g_pEngine->getCurrentScene()) : nullptr;
                if (scene != nullptr) step(*scene);
            },
            director, ZRScene_Loading::kContinuationDelay, "ZRScene_Loading::download");
    });
}
}  // namespace

void ZRScene_Loading::OnDownloadSucceeded() {
    LaterOnCurrentLoading([](ZRScene_Loading& scene) { scene.setProgress(1, 1, "安装包下载完成，启动安装任务"); });
}

void ZRScene_Loading::OnDownloadFailed() {
    // The box is UI work, while the notification may come from another thread, hence the detour.
    LaterOnCurrentLoading([](ZRScene_Loading&) { ShowQuitBox("下载Apk失败，需要重启游戏！"); });
}
