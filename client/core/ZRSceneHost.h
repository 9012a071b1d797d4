#pragma once
// What the scene base asks of the layers above the core (UI root class, UI
// blocks, script service, sound, settings). The scene service installs the one
// implementation at start-up; without it the absent host answers ("nothing
// there") and the first question logs that it is missing.
#include <cstdint>
#include <string>

namespace cocos2d {
class Scene;
}
namespace fairygui {
class GRoot;
}
class ZRSceneObject;

// What the title bar reads of the settings.
struct TitleBarSettings {
    bool borderless = false;
    int32_t resolutionIndex = 0;
};

class ZRSceneHost {
public:
    virtual ~ZRSceneHost() = default;

    // A UI root attached to the scene at that z-order (autoreleased); null on failure.
    virtual fairygui::GRoot* CreateUIRoot(cocos2d::Scene* scene, int zOrder) = 0;
    // The settings' UI version (176 selects "主界面-176").
    virtual int32_t UIVersion() = 0;
    // Stops the background music when it plays.
    virtual void StopBackgroundMusic() = 0;
    virtual void BlockTick() = 0;
    virtual void DropOwnerRegistrations(ZRSceneObject* scene) = 0;
    virtual void SceneEnterFinished(ZRSceneObject* scene) = 0;

    // ---- title bar ----
    virtual TitleBarSettings TitleBar() = 0;
    virtual std::string BuildWindowTitle(const std::string& suffix) = 0;
    // Link k (1-based) of the first usable web-link record; empty when none.
    virtual std::string WebLink(int k) = 0;
    virtual void OpenRechargePage() = 0;

    // Never null: without a host the absent host answers "not there" and the first question logs that it is missing.
    static ZRSceneHost& Current();
    static ZRSceneHost* Installed();
    static ZRSceneHost* Install(ZRSceneHost* host);
};
