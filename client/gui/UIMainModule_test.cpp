// The main-screen module as scripts make it on a component.
#include "gui/UIMainModule.h"

#include <gtest/gtest.h>

#include "fairygui/GComponent.h"
#include "fairygui/UIObjectFactory.h"

TEST(UIMainModule, MadeOnALiveComponentAndSetsItsNoticeText) {
    EXPECT_EQ(UIMainModule::create(nullptr), nullptr);
    EXPECT_EQ(UIMainModule::GetInstance(), nullptr);

    fairygui::GComponent* bare = fairygui::GComponent::create();
    bare->retain();
    UIMainModule* without = UIMainModule::create(bare);
    ASSERT_NE(without, nullptr);
    EXPECT_EQ(without->GetDebugName(), "UIMainModule");
    without->SetQiYuText("奇遇");  // no "qy": nothing happens
    EXPECT_EQ(bare->numChildren(), 0);
    without->PressedKeys().insert(13);
    without->ClearPressedKeys();
    EXPECT_TRUE(without->PressedKeys().empty());

    fairygui::GComponent* screen = fairygui::GComponent::create();
    screen->retain();
    fairygui::GObject* qy = fairygui::UIObjectFactory::newObject(fairygui::UIObjectKind::TEXT);
    ASSERT_NE(qy, nullptr);
    qy->name = "qy";
    screen->addChild(qy);
    UIMainModule* module = UIMainModule::create(screen);
    ASSERT_NE(module, nullptr);
    module->retain();
    EXPECT_EQ(UIMainModule::GetInstance(), module);
    module->SetQiYuText("奇遇来临");
    EXPECT_EQ(qy->getText(), "奇遇来临");
    module->release();
    screen->release();
    bare->release();
}
