#pragma once
// The client's engine object: start-up (folders, launch configuration, main
// window, remembered login values, services, first scene) and what the engine's
// scene, purge, configuration and quit steps ask of the client's subsystems.
#include <cstdint>
#include <string>

#include "core/ZREngine.h"
#include "engine/CCGeometry.h"

// Design size of a resolution index (0: the desktop-filling window, 1280 x 720).
cocos2d::Size DesignSizeForResolutionIndex(int index);

// What the desktop looks like, in the terms the window placement uses.
struct DesktopMetrics {
    float fullWidth = 0;      // client area of a full-screen window
    float fullHeight = 0;
    float captionHeight = 0;
    float screenWidth = 0;    // monitor
    float screenHeight = 0;
    float physicalWidth = 0;  // horizontal resolution in device pixels
};
// From the engine's display metrics (fakeable in tests).
DesktopMetrics MeasureDesktop();

struct MainWindowLayout {
    cocos2d::Size designSize;  // possibly lowered to the maximum window size
    cocos2d::Rect rect;        // at the origin; size in frame pixels
    float zoom = 1.0f;
    bool fillDesktop = false;  // the creation's last flag
    int32_t x = 0, y = 0;      // window position
    int32_t maxWidth = 0, maxHeight = 0;
};
MainWindowLayout ComputeMainWindowLayout(int resolutionIndex, const cocos2d::Size& designSize, bool resolutionFixed,
                                         const DesktopMetrics& desktop);

class ZRClientEngine : public ZREngine {
public:
    // The subsystems' parts of these steps go through ZRCoreHost.
    ZRClientEngine() = default;
    ~ZRClientEngine() override = default;

    bool appDidFinishLaunch() override;
    bool CreateMainWindow() override;
    bool sceneStart() override;
    void loadCloudGame() override;
    // Stops a running game-table loader before the services it reads go.
    void appWillTerminate() override;

    // The files loadCloudGame queues, in order.
    static const char* const kCloudGameFiles[16];

protected:
    bool LoadEngineConfigFiles() override;
    void TrimActorPools(bool full) override;
    ResourceStatistics GetResourceStatistics() override;
    void OnGameSceneExiting(ZRSceneObject* scene) override;
    void ReleaseRetainedImages() override;
    void SendGroupModeOff() override;
    bool SendSoftClose() override;
    void ReleaseAllLuaWindows() override;
    void SaveLoginValues() override;
};

// The application object's entry points (forwarded to the engine object).
bool EngineAppDidFinishLaunch();
bool EngineCreateMainWindow();
bool EngineSceneStart();
void EngineAppDidEnterBackground();
void EngineAppWillEnterForeground();
void EngineExitApp(bool now);
