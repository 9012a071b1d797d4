#pragma once
// The root service: adopts the sixteen core services in their fixed order and
// keeps the process-wide state every subsystem consults. The core services
// themselves live in the core block (client/app/ZRCoreServices.h), which binds them
// to the engine at construction through ZRCoreHost::BindCoreServices.
#include <atomic>
#include <cstdint>
#include <memory>

#include "core/ZRService.h"
#include "engine/CCGeometry.h"

class ZRBase;
class ZRMisc;
class ZRBlock;
class ZRIO;
class ZRRes;
class ZREvent;
class ZREffect;
class ZRActor;
class ZRMap;
class ZRUI;
class ZRScript;
class ZRLogic;
class ZRScene;
class ZRSettings;
class ZRProtocol;
class ZRClient;
class ZRSceneObject;
class ZRScene_Game;
class ZREngine;
class ZRCoreServices;
class ZRProtection;

// The three process-wide objects, owned by the program entry.
extern ZRProtection* g_pProtection;   // gameplay container, created first
extern ZRCoreServices* g_pCoreServices; // core block, created second
extern ZREngine* g_pEngine;           // engine object, created third

// The record holding the single-instance lock (created by the loading scene).
struct ZRSingleInstanceRecord {
    virtual ~ZRSingleInstanceRecord() = default;
    virtual void close() = 0;
};

class ZREngine : public ZRService {
public:
    ZREngine();
    ~ZREngine() override;

    ZRBase* getBase() const { return m_pBase; }
    ZRMisc* getMisc() const { return m_pMisc; }
    ZRBlock* getBlock() const { return m_pBlock; }
    ZRIO* getIO() const { return m_pIO; }
    ZRRes* getRes() const { return m_pRes; }
    ZREvent* getEvent() const { return m_pEvent; }
    ZREffect* getEffect() const { return m_pEffect; }
    ZRActor* getActor() const { return m_pActor; }
    ZRMap* getMap() const { return m_pMap; }
    ZRUI* getUI() const { return m_pUI; }
    ZRScript* getScript() const { return m_pScript; }
    ZRLogic* getLogic() const { return m_pLogic; }
    ZRScene* getScene() const { return m_pScene; }
    ZRSettings* getSettings() const { return m_pSettings; }
    ZRProtocol* getProtocol() const { return m_pProtocol; }
    ZRClient* getClient() const { return m_pClient; }
    // The current scene when it is the in-game scene (type 100), else null.
    ZRSceneObject* getGameScene() const { return m_pGameScene; }
    ZRSceneObject* getCurrentScene() const { return m_pCurrentScene.load(); }

    // ---- start-up (the client's engine provides the window and first scene) ----
    virtual bool CreateMainWindow() { return false; }
    virtual bool sceneStart() { return false; }
    // Paused flag, then / after the forward fan-out.
    void appDidEnterBackground() override;
    void appWillEnterForeground() override;

    // ---- scene changes, purging, configuration loading, shutdown ----
    // Logs, tells every service, then records the scene (entering) or waits for
    // the loaders, forgets it and, when no next scene is pending, shuts down.
    void appSceneChange(bool entering, ZRSceneObject* scene, fairygui::GRoot* root) override;
    // A scene being destroyed: the engine no longer names it as the current or
    // the game scene (one entered by a script and released without leaving).
    void ForgetScene(const ZRSceneObject* scene);
    virtual void sceneChangeTo(ZRSceneObject* scene, const char* param);
    // Services from the last to the first; then, by the time stamp's age, the
    // actor pools (under 400 ms) and the statistics and memory tidy (under 800 ms).
    void appClearResource(uint32_t timeMs, bool full) override;
    void configFileQuery(int mode, std::vector<std::string>& names) override;
    bool configFileLoad(int mode, std::vector<std::string>& names) override;
    // now false inside the game: soft close to the server and quit 0.5 s later;
    // otherwise the Lua windows go and the director ends.
    virtual void exitApp(bool now);
    void appWillTerminate() override;
    // Connects the resource-server connection and queues the server-pushed files.
    virtual void loadCloudGame() {}

    // Polls the three loader-busy flags (3 ms steps) until all are clear.
    void WaitForLoaders() const;

    static constexpr float kSoftQuitDelay = 0.5f;
    static constexpr uint32_t kActorTrimAgeMs = 400;
    static constexpr uint32_t kStatisticsAgeMs = 800;

    struct ResourceStatistics {
        uint32_t packages = 0;
        uint32_t images = 0;
        uint32_t cachedImages = 0;
        uint32_t spriteFrames = 0;
    };

protected:
    // What the engine asks of the higher layers during the steps above; the
    // client's engine fills them in (defaults: nothing to do).
    virtual bool LoadEngineConfigFiles() { return true; }  // Setup.json, then SetupOld.json
    virtual void TrimActorPools(bool full) { (void)full; }
    virtual ResourceStatistics GetResourceStatistics() { return {}; }
    virtual void OnGameSceneExiting(ZRSceneObject* scene) { (void)scene; }
    virtual void ReleaseRetainedImages() {}
    virtual void SendGroupModeOff() {}
    // True when a connection carried the message.
    virtual bool SendSoftClose() { return false; }
    virtual void ReleaseAllLuaWindows() {}
    virtual void SaveLoginValues() {}

public:

    cocos2d::Vec2 GetCursorPosition() const { return cocos2d::Vec2(m_fCursorX, m_fCursorY); }
    // Reads the mouse position in window coordinates divided by the frame zoom factor.
    void UpdateCursor();
    // Window position -> scene coordinates; without a GL view the input unchanged.
    cocos2d::Vec2 GetCursorPos(float x, float y) const;
    float GetWindowWidth() const;
    float GetWindowHeight() const;

    // Set by the core block's binder.
    ZRBase* m_pBase = nullptr;
    ZRMisc* m_pMisc = nullptr;
    ZRBlock* m_pBlock = nullptr;
    ZRIO* m_pIO = nullptr;
    ZRRes* m_pRes = nullptr;
    ZREvent* m_pEvent = nullptr;
    ZREffect* m_pEffect = nullptr;
    ZRActor* m_pActor = nullptr;
    ZRMap* m_pMap = nullptr;
    ZRUI* m_pUI = nullptr;
    ZRScript* m_pScript = nullptr;
    ZRLogic* m_pLogic = nullptr;
    ZRScene* m_pScene = nullptr;
    ZRSettings* m_pSettings = nullptr;
    ZRProtocol* m_pProtocol = nullptr;
    ZRClient* m_pClient = nullptr;

    // The script flag: set when the game gateway is an intranet host; script
    // errors then reach the chat board.
    bool m_bIntranet = false;
    // Single bytes written by one thread and read by another; atomics keep that
    // hand-over well defined without changing the polling design.
    bool m_bPaused = false;
    std::atomic<bool> m_bShuttingDown{false};
    std::atomic<bool> m_bLoaderBusy[3] = {false, false, false};
    float m_fCursorX = 0.0f;
    float m_fCursorY = 0.0f;
    std::atomic<ZRSceneObject*> m_pCurrentScene{nullptr};
    ZRSceneObject* m_pGameScene = nullptr;
    void* m_hMainWindow = nullptr;
    std::unique_ptr<ZRSingleInstanceRecord> m_pSingleInstance;
    // The script value of the server's main configuration.
    int32_t m_nScriptValue = 0;
    // The server's game type (4 marks the special mode); set by the game scene.
    int32_t m_nGameType = 0;
};
