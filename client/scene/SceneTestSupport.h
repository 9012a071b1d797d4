// What the scene tests share: an engine object with the services the scenes
// read, the scene service (which installs the scene host and the box
// presenter), a resource root with the scene packages, and a director stepped
// by hand on a manual clock.
#pragma once

#include <chrono>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DemoRoot.h"
#include "core/ZREngine.h"
#include "core/ZRSceneObject.h"
#include "engine/CCDirector.h"
#include "engine/CCUserDefault.h"
#include "fairygui/UIPackage.h"
#include "ui/ZRBlock.h"
#include "res/ZRRes.h"
#include "scene/ZRScene.h"
#include "scene/ZRScene_Loading.h"
#include "settings/ZRSettings.h"
#include "testing/MainThreadPump.h"
#include "testing/ManualClock.h"
#include "testing/ResourceRootScope.h"
#include "testing/TempDir.h"

namespace scenetest {

// Notes the engine notifications it is passed, in order.
struct Journal : ZRService {
    explicit Journal(ZRService* parent) : ZRService(parent) {}
    std::vector<std::string> calls;
    void appSceneChange(bool entering, ZRSceneObject* scene, fairygui::GRoot* root) override {
        calls.push_back(std::string(entering ? "enter:" : "leave:") + (scene ? scene->GetSceneName() : "") +
                        (root ? ":root" : ""));
    }
    void appClearResource(uint32_t, bool full) override { calls.push_back(full ? "clear-full" : "clear"); }
};

// An engine whose quitting is only noted.
struct TestEngine : ZREngine {
    int exits = 0;
    std::vector<bool> exitArgs;  // the argument of each call
    void exitApp(bool now) override {
        exitArgs.push_back(now);
        ++exits;
    }
};

// A scene of the lookup package (or another given one).
struct TestScene : ZRSceneObject {
    explicit TestScene(int32_t type) : ZRSceneObject(type) {}
    void onBlockRegister() override { ++blockRegisters; }
    int blockRegisters = 0;
    static TestScene* make(int32_t type, const std::string& package = "查找测试", const std::string& folder = "Test/UI/") {
        return createScene(new TestScene(type), package, folder);
    }
};

struct World {
    zrtest::TempDir dir;
    zrtest::TempDir store;
    std::unique_ptr<zrtest::ResourceRootScope> rootScope;
    zrtest::ManualClock clock;
    ZRScene sceneService;
    ZRSettings settings;
    ZRBlock block;
    TestEngine* engine = nullptr;
    Journal* journal = nullptr;

    World() {
        std::string error;
        demoroot::Options options;
        demoroot::writeDemoRoot(dir.path(), options, &error);
        demoroot::writeLookupTestPackage(dir.path(), &error);
        rootScope = std::make_unique<zrtest::ResourceRootScope>(dir.path() + "/");
        cocos2d::UserDefault::destroyInstance();
        cocos2d::UserDefault::setFilePath(store.path() + "/store.json");
        engine = new TestEngine();
        g_pEngine = engine;
        engine->m_pSettings = &settings;
        engine->m_pBlock = &block;
        journal = new Journal(engine);
        settings.GetLaunchParameters().gameName = "测试";
        fairygui::UIPackage::addPackage("Setup/UI/对话框-电脑端");
    }
    ~World() {
        // A loader the test started has ended before the engine goes.
        EXPECT_TRUE(stepUntil([] { return !ZRScene_Loading::IsLoaderRunning(); }, 0.001f));
        if (cocos2d::Director::hasInstance()) cocos2d::Director::destroyInstance();
        fairygui::UIPackage::removeAllPackages();
        g_pEngine = nullptr;
        delete engine;
        delete journal;
        cocos2d::UserDefault::destroyInstance();
        cocos2d::UserDefault::setFilePath("");
    }
    cocos2d::Director* director() { return cocos2d::Director::getInstance(); }
    // Frames of `dtSeconds` each (0 holds the scenes' time still), a real
    // millisecond apart so that other threads' work can arrive, until `done`
    // holds. The bound only turns a hang into a failure.
    template <class Done>
    bool stepUntil(Done done, float dtSeconds) {
        const auto end = std::chrono::steady_clock::now() + zrtest::kHangGuard;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end) return false;
            clock.stepDirector(1, dtSeconds);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void run(ZRSceneObject* scene) {
        director()->runWithScene(scene);
        clock.stepDirector();
    }
    void change(ZRSceneObject* scene) {
        engine->sceneChangeTo(scene, nullptr);
        clock.stepDirector();
    }
};

}  // namespace scenetest
