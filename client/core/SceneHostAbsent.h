#pragma once
// What the scene base hears while no ZRSceneHost is installed (the accessor logs that once):
// every question answered "not there", nothing shown, sent or played.
#include "core/ZRSceneHost.h"

class SceneHostAbsent : public ZRSceneHost {
public:
    fairygui::GRoot* CreateUIRoot(cocos2d::Scene* scene, int zOrder) override {
        (void)scene, (void)zOrder;
        return nullptr;
    }
    int32_t UIVersion() override { return 0; }
    void StopBackgroundMusic() override {}
    void BlockTick() override {}
    void DropOwnerRegistrations(ZRSceneObject* scene) override { (void)scene; }
    void SceneEnterFinished(ZRSceneObject* scene) override { (void)scene; }
    TitleBarSettings TitleBar() override { return {}; }
    std::string BuildWindowTitle(const std::string& suffix) override { return suffix; }
    std::string WebLink(int k) override {
        (void)k;
        return {};
    }
    void OpenRechargePage() override {}
};
