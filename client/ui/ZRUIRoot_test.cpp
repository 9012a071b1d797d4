/*
 * Checks, with a clock stepped by hand, that the root is the toolkit's instance from its creation
 * until it is freed, and that the close handler hides shown windows only.
 */
#include "ui/ZRUIRoot.h"

#include <gtest/gtest.h>

#include "engine/CCDirector.h"
#include "engine/CCScene.h"
#include "fairygui/Window.h"
#include "testing/ManualClock.h"

TEST(ZRUIRoot, IsTheRootInstanceWhileItLives) {
    zrtest::ManualClock clock;
    cocos2d::Scene* scene = cocos2d::Scene::create();
    cocos2d::Director::getInstance()->runWithScene(scene);
    clock.stepDirector();
    // No root may be left over here, or the later check would not prove that create registered it.
    EXPECT_EQ(fairygui::GRoot::getInstance(), nullptr);
    ZRUIRoot* root = ZRUIRoot::create(scene);
    ASSERT_NE(root, nullptr);
    root->retain();
    EXPECT_EQ(fairygui::GRoot::getInstance(), root);
    EXPECT_EQ(root->getTypeName(), "GRoot");
    EXPECT_EQ(root->getObjectName(), "ZRUIRoot");
    EXPECT_EQ(root->displayObject()->getParent(), scene);

    // The close-button body hides a shown window and leaves a hidden one alone.
    fairygui::Window* win = fairygui::Window::create();
    win->retain();
    ZRUIRoot::OnCloseButton(win);
    EXPECT_FALSE(win->isShowing());
    // Showing puts the window under the current root instance, so the root must exist by now.
    win->show();
    EXPECT_EQ(win->getParent(), root);
    ZRUIRoot::OnCloseButton(win);
    EXPECT_FALSE(win->isShowing());
    win->release();

    root->release();
    clock.stepDirector();  // the creation's autorelease ends it
    EXPECT_EQ(fairygui::GRoot::getInstance(), nullptr);
    cocos2d::Director::destroyInstance();
}
