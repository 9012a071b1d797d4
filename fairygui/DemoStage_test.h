// Test-only: an offscreen view with a root attached to a running scene and the
// demo package written by fui-pack loaded from a temporary folder. The widget
// tests derive their fixtures from it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "FuiPack.h"
#include "engine/CCDirector.h"
#include "engine/CCGLView.h"
#include "engine/CCScene.h"
#include "fairygui/GRoot.h"
#include "fairygui/UIPackage.h"
#include "testing/ManualClock.h"
#include "testing/OffscreenGL.h"
#include "testing/SdlInput.h"
#include "testing/TempDir.h"

namespace fairygui {

class TestRoot : public GRoot {
public:
    TestRoot() { setInstance(this); }
    ~TestRoot() override { setInstance(nullptr); }
};

class DemoStage : public ::testing::Test {
protected:
    explicit DemoStage(const char* tempName) : dir{tempName} {}

    // The stage, then one frame so the root has seen the view.
    void SetUp() override {
        openStage();
        if (stageReady()) clock.stepDirector();
    }
    void TearDown() override {
        if (root != nullptr) root->release();
        root = nullptr;
        UIPackage::removeAllPackages();
        cocos2d::Director::destroyInstance();
    }

    // Writes and loads the demo package, runs a scene and attaches the root.
    // Skips the test without a GL context; check stageReady() after it.
    void openStage() {
        if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
        std::string error;
        ASSERT_TRUE(fuipack::writeDemo(dir.path(), &error)) << error;
        ASSERT_NE(UIPackage::addPackage(dir.path() + "/Demo"), nullptr);
        scene = cocos2d::Scene::create();
        cocos2d::Director::getInstance()->runWithScene(scene);
        clock.stepDirector();
        root = new TestRoot();
        root->setTypeName("GRoot");
        ASSERT_TRUE(root->attachToScene(scene, 1000));
    }
    bool stageReady() const { return !IsSkipped() && !HasFatalFailure(); }

    zrtest::TempDir dir;
    zrtest::ManualClock clock;
    zrtest::OffscreenGL gl{320, 240};
    zrtest::SdlInput input{gl.view()};
    cocos2d::Scene* scene = nullptr;
    TestRoot* root = nullptr;
};

}  // namespace fairygui
