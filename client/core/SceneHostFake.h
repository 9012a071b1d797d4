/*
 * Answers the scene base's questions with null, zero or empty values and ignores its
 * notifications, so scene code can run without a real host.
 */
#pragma once
// The scene base's host for tests and tools: no UI root, no blocks, no sound.
#include "core/ZRSceneHost.h"

class SceneHostFake : public ZRSceneHost {
public:
    fairygui::GRoot* CreateUIRoot(cocos2d::Scene* scene, int zOrder) override {
        (void)scene, (void)zOrder;
        // Code run with this host has to cope with a null root.
        return nullptr;
    }
    int32_t UIVersion() override { return 0; }
    void StopBackgroundMusic() override {}
    void BlockTick() override {}
    void DropOwnerRegistrations(ZRSceneObject* scene) override { (void)scene; }
    void SceneEnterFinished(ZRSceneObject* scene) override { (void)scene; }
    TitleBarSettings TitleBar() override { return {}; }
    // The title is the suffix alone, with nothing added.
    std::string BuildWindowTitle(const std::string& suffix) override { return suffix; }
    std::string WebLink(int k) override {
        (void)k;
        return {};
    }
    void OpenRechargePage() override {}
};
