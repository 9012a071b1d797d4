// The script service's drag agent and its drop on a real root.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CCDirector.h"
#include "engine/CCScene.h"
#include "engine/CCTouch.h"
#include "fairygui/EventContext.h"
#include "fairygui/GComponent.h"
#include "fairygui/GRoot.h"
#include "fairygui/InputProcessor.h"
#include "fairygui/UIEventType.h"
#include "script/ZRScript.h"
#include "testing/ManualClock.h"
#include "testing/OffscreenGL.h"

namespace ZRScriptDrag_test {

namespace {

using fairygui::GComponent;
using fairygui::GObject;

class TestRoot : public fairygui::GRoot {
public:
    TestRoot() { setInstance(this); }
    ~TestRoot() override { setInstance(nullptr); }
};

// The script service's drag agent on a real root: a panel holding an icon,
// touched on the icon.
class DragAgentTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
        scene = cocos2d::Scene::create();
        cocos2d::Director::getInstance()->runWithScene(scene);
        clock.stepDirector();
        root = new TestRoot();
        root->setTypeName("GRoot");
        ASSERT_TRUE(root->attachToScene(scene, 1000));
        panel = GComponent::create();
        panel->setPosition(20, 20);
        panel->setSize(200, 150);
        panel->setOpaque(true);
        icon = GObject::create();
        icon->setPosition(100, 10);
        icon->setSize(40, 40);
        panel->addChild(icon);
        root->addChild(panel);
        clock.stepDirector();
        // The touch stays down for the whole test: the processor keeps its own
        // reference, as it does to the engine's touches, and lets it go at its end.
        auto* touch = new cocos2d::Touch();
        touch->setTouchInfo(1, cocos2d::Vec2(130, 40), cocos2d::Vec2(130, 200));
        const bool began = root->getInputProcessor()->onTouchBegan(touch);
        touch->release();
        ASSERT_TRUE(began);
        ASSERT_EQ(root->getTouchTarget(), icon);
        panel->addEventListener(fairygui::UIEventType::Drop, [this](fairygui::EventContext* c) {
            drops.push_back(c->getDataValue().asString());
        });
    }
    void TearDown() override {
        if (root != nullptr) root->release();
        root = nullptr;
        cocos2d::Director::destroyInstance();
    }
    void endDrag() { script.GetDragAgent()->dispatchEvent(fairygui::UIEventType::DragEnd); }

    zrtest::ManualClock clock;
    zrtest::OffscreenGL gl{320, 240};
    ZRScript script;
    cocos2d::Scene* scene = nullptr;
    TestRoot* root = nullptr;
    GComponent* panel = nullptr;
    GObject* icon = nullptr;
    std::vector<std::string> drops;
};

TEST_F(DragAgentTest, DropGoesToTheNearestComponentListeningUnderTheTouch) {
    GObject* agent = script.GetDragAgent();
    ASSERT_NE(agent, nullptr);
    EXPECT_FALSE(agent->isTouchable());
    EXPECT_EQ(agent->getWidth(), 100);
    EXPECT_EQ(agent->getHeight(), 100);

    // Not on the root: nothing happens and the data waits.
    script.DropData() = cocos2d::Value("bag:3");
    endDrag();
    EXPECT_TRUE(drops.empty());
    EXPECT_EQ(script.DropData().asString(), "bag:3");

    // On the root: taken off it, the icon's panel gets the data, which is used up.
    root->addChild(agent);
    endDrag();
    EXPECT_EQ(agent->getParent(), nullptr);
    EXPECT_EQ(drops, std::vector<std::string>{"bag:3"});
    EXPECT_TRUE(script.DropData().isNull());

    // Nobody listening below the touch: the agent still leaves the root, the data stays.
    panel->removeEventListener(fairygui::UIEventType::Drop);
    script.DropData() = cocos2d::Value("bag:4");
    root->addChild(agent);
    endDrag();
    EXPECT_EQ(agent->getParent(), nullptr);
    EXPECT_EQ(drops.size(), 1u);
    EXPECT_EQ(script.DropData().asString(), "bag:4");
}

}  // namespace

}  // namespace ZRScriptDrag_test
