// Touch buttons without pictures (names, titles, countdowns, label placement,
// locations) and the list-count and popup helpers.
#include "ui/ZRUIButton.h"

#include <gtest/gtest.h>

#include "FuiPack.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCLabel.h"
#include "engine/CCNode.h"
#include "fairygui/GComponent.h"
#include "fairygui/GController.h"
#include "fairygui/GList.h"
#include "fairygui/UIEventType.h"
#include "fairygui/UIPackage.h"
#include "fairygui/Window.h"
#include "testing/TempDir.h"
#include "ui/UiTestSupport.h"

namespace {

// Each test gets a 200 by 100 parent node and a button that has not been set up yet. The node is
// retained because create hands back an autoreleased object, and the height of 100 enters the
// label positions checked below.
class TouchButton : public ::testing::Test {
protected:
    void SetUp() override {
        node = cocos2d::Node::create();
        node->retain();
        node->setContentSize(cocos2d::Size(200, 100));
    }
    void TearDown() override {
        // The button goes first, while the node that holds its label is still alive. Only then is
        // the node's reference given up, and clearing the pool drops the reference left by create.
        button.Destroy();
        node->release();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // No image indices are set, so the buttons have no pictures. The x of 10.5 ends in a half on
    // purpose, to make the rounding of the title's position visible.
    ZRUIButtonDesc Desc() {
        ZRUIButtonDesc d;
        d.parentNode = node;
        d.x = 10.5f;
        d.y = 20;
        return d;
    }
    cocos2d::Node* node = nullptr;
    ZRUIButton button;
    zrtest::TestUiHost host;
};

TEST_F(TouchButton, DefaultNameTitleUnitsAndCountdown) {
    button.Setup(Desc());
    EXPECT_EQ(button.m_strButtonName, "ZRUIButton Default");
    ZRUIButtonDesc named = Desc();
    named.buttonName = "@cmd";
    // A second Setup on the same button replaces the default name with the given one.
    button.Setup(named);
    EXPECT_EQ(button.m_strButtonName, "@cmd");

    button.SetTitle("ＡＢ买");
    ASSERT_NE(button.m_pTitleLabel, nullptr);
    // The two full-width letters come back as two ideographic spaces, while the Chinese character
    // is kept.
    EXPECT_EQ(button.m_pTitleLabel->getString(), "\u3000\u3000买");
    EXPECT_EQ(button.m_pTitleLabel->getTag(), ZRUIButton::kNodeTag);
    EXPECT_EQ(button.m_pTitleLabel->getParent(), node);
    EXPECT_EQ(button.m_pTitleLabel->getLocalZOrder(), 200);
    button.SetTitle("刷新");
    EXPECT_EQ(button.m_pTitleLabel->getString(), "刷新");

    struct Case {
        uint32_t left;
        const char* text;
    };
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds. 90000 seconds show that the hours run past
    // 24 instead of wrapping into days.
    for (const Case& c : {Case{3725, "01:02:05"}, Case{90000, "25:00:00"}}) {
        // Times are in milliseconds: for 3725 seconds the end is 4725000, which is 3725000 after
        // the time given to Update.
        button.m_nEndTime = 1000000 + c.left * 1000;
        // The result is false although the title was rewritten, since it reports only the hover.
        EXPECT_FALSE(button.Update(1000000));
        EXPECT_EQ(button.m_pTitleLabel->getString(), c.text);
    }
    // Without a current sprite the title stands at (x, y - 6); halves away from zero.
    const cocos2d::Vec2 at = button.m_pTitleLabel->getPosition();
    // 10.5 rounds up to 11. The button's y counts down from the top of the node, so 100 - 20 - 6
    // gives 74 in the node's upward axis.
    EXPECT_EQ(at.x, 11.0f);
    EXPECT_EQ(at.y, 100.0f - 20.0f - 6.0f);
}

TEST_F(TouchButton, LocationsFollowTheWindowsAndTheirPages) {
    button.Setup(Desc());
    fairygui::Window* character = fairygui::Window::create();
    // The extra reference keeps the window alive until the end of the test, after its entry in the
    // host's map is gone.
    character->retain();
    fairygui::GComponent* pane = fairygui::GComponent::create();
    character->setContentPane(pane);
    struct Case {
        int location;
        bool shown;
    };
    // No windows made: the locations that need them are not shown.
    for (const Case& c : {Case{0, true}, Case{8, true}, Case{-1, true}, Case{2, false}, Case{9, false},
                          Case{1, false}, Case{12, false}, Case{17, false}}) {
        button.m_nLocation = c.location;
        EXPECT_EQ(button.IsLocationShown(), c.shown) << c.location;
    }
    // With this window registered, location 5 becomes visible.
    host.mainWindows["角色"] = character;
    // A pane without "c1" counts as every page.
    button.m_nLocation = 5;
    EXPECT_TRUE(button.IsLocationShown());
    host.tipOwnerCode = 3;
    button.m_nLocation = 1;
    EXPECT_TRUE(button.IsLocationShown());
    // Location 13 stays hidden in the very state that shows location 1, so the window and the
    // owner code do not open every location.
    button.m_nLocation = 13;
    EXPECT_FALSE(button.IsLocationShown());
    // Hidden location: sprites and label hidden, Update false.
    button.SetTitle("x");
    button.m_nLocation = 2;
    // Takes the host back to having no windows, the state in which the table above found location
    // 2 hidden.
    host.mainWindows.erase("角色");
    EXPECT_FALSE(button.Update(0));
    EXPECT_FALSE(button.m_pTitleLabel->isVisible());
    character->release();
}

TEST_F(TouchButton, DisabledButtonsNeitherUpdateNorHit) {
    button.Setup(Desc());
    button.SetTitle("t");
    button.SetEnabled(false);
    EXPECT_FALSE(button.m_pTitleLabel->isVisible());
    EXPECT_FALSE(button.HitTest());
    EXPECT_FALSE(button.Update(0));
    EXPECT_EQ(button.GetCurrentSize(), (std::pair<int32_t, int32_t>{0, 0}));
    // 7 lies outside the three states, so the size must come back as zero instead of being read
    // past the end of the arrays.
    button.m_nState = 7;
    EXPECT_EQ(button.GetCurrentSize(), (std::pair<int32_t, int32_t>{0, 0}));
    // Destroy forgets the main screen's hovered button.
    host.hoverButton = &button;
    // TearDown calls Destroy again on this button, so a repeated call has to be harmless.
    button.Destroy();
    EXPECT_EQ(host.hoverButton, nullptr);
    EXPECT_EQ(button.m_pTitleLabel, nullptr);
}

// Runs one list through growing, an unchanged count, shrinking and emptying. The items come from a
// demo package written to a temporary folder, since the list needs a real default item to create
// children from.
TEST(ListItemCount, GrowsFromThePoolAndShrinksIntoIt) {
    zrtest::TempDir dir{"list-count"};
    std::string error;
    ASSERT_TRUE(fuipack::writeDemo(dir.path(), &error)) << error;
    ASSERT_NE(fairygui::UIPackage::addPackage(dir.path() + "/Demo"), nullptr);
    fairygui::GList* list = fairygui::GList::create();
    list->retain();
    list->setDefaultItem("ui://Demo/Anim");
    // Probes whether the default item can be created at all. The cleanup comes before GTEST_SKIP
    // because that macro returns from the test at once.
    if (list->getFromPool(std::string()) == nullptr) {
        list->release();
        fairygui::UIPackage::removeAllPackages();
        GTEST_SKIP() << "the demo package has no list item";
    }
    // Starts from an empty list, so that the count of 3 comes from the helper alone.
    list->removeChildrenToPool();
    SetListItemCount(list, 3);
    EXPECT_EQ(list->numChildren(), 3);
    // Asking for the count the list already has must neither add nor remove children.
    SetListItemCount(list, 3);
    EXPECT_EQ(list->numChildren(), 3);
    SetListItemCount(list, 1);
    EXPECT_EQ(list->numChildren(), 1);
    SetListItemCount(list, 0);
    EXPECT_EQ(list->numChildren(), 0);
    // The list and the pooled references go before the packages, so no object outlives the package
    // it was built from.
    list->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    fairygui::UIPackage::removeAllPackages();
}

TEST(AutoClose, TheOpeningClickKeepsThePopupLaterOutsideClicksHideIt) {
    fairygui::GComponent* area = fairygui::GComponent::create();
    area->retain();
    fairygui::GComponent* popup = fairygui::GComponent::create();
    fairygui::GComponent* opener = fairygui::GComponent::create();
    area->addChild(popup);
    area->addChild(opener);
    AutoClosePopupState state;
    int closed = 0;
    // The popup is visible at this point, so the handler counts this frame as the opening one.
    AutoClosePopup(&state, area, popup, opener, [&] { ++closed; });
    // Same frame as the opening: nothing.
    area->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(closed, 0);
    // Moving the stored time back by a second stands in for a later frame without running the
    // director.
    state.openTime -= 1.0f;  // a later frame
    // A click on the popup bubbles to the area and keeps it open.
    popup->dispatchEvent(fairygui::UIEventType::Click);
    popup->bubbleEvent(fairygui::UIEventType::Click);
    EXPECT_TRUE(popup->isVisible());
    // The earlier inside click must not count any more: this one hides the popup and runs the
    // callback exactly once.
    area->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(closed, 1);
    // Missing pieces install nothing.
    AutoClosePopup(&state, nullptr, popup, opener, [&] { ++closed; });
    // The handlers refer to the local state and counter, so the area and its children are freed
    // before those go out of scope.
    area->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

// A script disposes of the popup while the area and the opener stay: their
// clicks find it gone.
TEST(AutoClose, APopupDisposedOfBeforeItsAreaIsForgotten) {
    fairygui::GComponent* area = fairygui::GComponent::create();
    fairygui::GComponent* opener = fairygui::GComponent::create();
    area->retain();
    opener->retain();
    AutoClosePopupState state;
    int closed = 0;
    {
        // Nothing else retains the popup, so the end of this inner pool's scope destroys it while
        // the retained area and opener live on.
        cocos2d::AutoreleasePool frame;
        fairygui::GComponent* popup = fairygui::GComponent::create();
        AutoClosePopup(&state, area, popup, opener, [&] { ++closed; });
    }  // the popup is freed here
    // Without this step the rule for the opening frame alone could keep the callback from running,
    // and the test would prove nothing about the lost popup.
    state.openTime -= 1.0f;
    area->dispatchEvent(fairygui::UIEventType::Click);
    opener->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_EQ(closed, 0);
    opener->release();
    area->release();
}

}  // namespace
