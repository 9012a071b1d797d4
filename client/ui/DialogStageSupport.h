#pragma once
// Tests only: the offscreen stage the dialog and main-screen tests share. The
// demo root's scene packages are written to a temporary folder and the dialog
// package is loaded; a running scene with the UI root on it, an engine whose
// current scene is a game scene, and the dialog presenter. Kept apart from
// UiTestSupport.h, which fuzzers and benchmarks include without the demo root
// or the test library.
#include <string>

#include "DemoRoot.h"
#include "core/UIMessageBoxWnd.h"
#include "core/ZREngine.h"
#include "core/ZRSceneObject.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCScene.h"
#include "fairygui/GComponent.h"
#include "fairygui/UIConfig.h"
#include "fairygui/UIPackage.h"
#include "testing/ManualClock.h"
#include "testing/OffscreenGL.h"
#include "testing/TempDir.h"
#include "ui/UiTestSupport.h"
#include "ui/ZRDialog.h"
#include "ui/ZRUIRoot.h"

namespace zrtest {

class DialogStage {
public:
    class GameScene : public ZRSceneObject {
    public:
        GameScene() : ZRSceneObject(ZRSceneObject::kTypeGame) {}
        void onBlockRegister() override {}
    };

    explicit DialogStage(const std::string& folder) : dir(folder) {}
    ~DialogStage() { Stop(); }
    DialogStage(const DialogStage&) = delete;
    DialogStage& operator=(const DialogStage&) = delete;

    bool ready() const { return gl.ready(); }

    // False with the reason in `error` when a package cannot be written or read.
    bool Start(std::string* error) {
        if (!demoroot::writeScenePackages(dir.path(), error)) return false;
        if (fairygui::UIPackage::addPackage(dir.path() + "/Setup/UI/对话框-电脑端") == nullptr) {
            if (error != nullptr) *error = "the dialog package does not load";
            return false;
        }
        stage = cocos2d::Scene::create();
        cocos2d::Director::getInstance()->runWithScene(stage);
        clock.stepDirector();
        root = ZRUIRoot::create(stage);
        if (root == nullptr) {
            if (error != nullptr) *error = "no UI root";
            return false;
        }
        root->retain();
        previous = g_pEngine;
        g_pEngine = &engine;
        scene = new GameScene();
        engine.m_pCurrentScene.store(scene);
        ZRDialog::InstallPresenter();
        m_started = true;
        return true;
    }

    // Loads the game screen's package and the common pieces (whose tooltip
    // window the toolkit is told to use) and makes the main component, retained
    // and on the root; null with the reason in `error`.
    fairygui::GComponent* LoadGameScreen(std::string* error) {
        for (const char* package : {"/GameUI/游戏主界面-电脑端", "/GameUI/主页面公共组件-电脑端"}) {
            if (fairygui::UIPackage::addPackage(dir.path() + package) == nullptr) {
                if (error != nullptr) *error = std::string("the package does not load: ") + package;
                return nullptr;
            }
        }
        m_tooltipsWin = fairygui::UIConfig::tooltipsWin;
        m_tooltipsSet = true;
        fairygui::UIConfig::tooltipsWin = "ui://主页面公共组件-电脑端/通用框1";
        auto* screen =
            dynamic_cast<fairygui::GComponent*>(fairygui::UIPackage::createObject("游戏主界面-电脑端", "主界面"));
        if (screen == nullptr || root == nullptr) {
            if (error != nullptr) *error = "no main component";
            return nullptr;
        }
        screen->retain();
        root->addChild(screen);
        return screen;
    }

    // Closes the boxes, takes the presenter, scene and root down and forgets
    // every package; safe to call twice.
    void Stop() {
        if (!gl.ready() || m_stopped) return;
        m_stopped = true;
        UIMessageBoxWnd::CloseCurrent();
        UIInputBoxWnd::CloseCurrent();
        ZRDialog::RemovePresenter();
        if (m_started) {
            engine.m_pCurrentScene.store(nullptr);
            if (scene != nullptr) scene->release();
            scene = nullptr;
            g_pEngine = previous;
            m_started = false;
        }
        if (m_tooltipsSet) fairygui::UIConfig::tooltipsWin = m_tooltipsWin;
        if (root != nullptr) root->release();
        root = nullptr;
        clock.stepDirector();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        fairygui::UIPackage::removeAllPackages();
        if (cocos2d::Director::hasInstance()) cocos2d::Director::destroyInstance();
    }

    OffscreenGL gl{400, 300};
    ManualClock clock;
    TempDir dir;
    TestUiHost uiHost;
    ZREngine engine;
    ZREngine* previous = nullptr;
    GameScene* scene = nullptr;
    cocos2d::Scene* stage = nullptr;
    ZRUIRoot* root = nullptr;

private:
    bool m_started = false;
    bool m_stopped = false;
    bool m_tooltipsSet = false;
    std::string m_tooltipsWin;
};

}  // namespace zrtest
