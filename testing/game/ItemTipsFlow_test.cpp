// The item tip against the demo peer: the window system's pointer moved onto
// the wooden sword's cell of the demo scripts' bag window shows the item tip
// window beside the pointer, with the sword's name line in its first panel,
// drawn over the scene; moved off the cell, the tip goes away.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "core/ZREngine.h"
#include "engine/CCDirector.h"
#include "engine/CCGLView.h"
#include "fairygui/FUIRichText.h"
#include "fairygui/GLoader.h"
#include "fairygui/GRichTextField.h"
#include "fairygui/GRoot.h"
#include "fairygui/HtmlObject.h"
#include "gui/ItemTipWindows.h"
#include "logic/ZRItem.h"
#include "play/ZRProtection.h"
#include "testing/SdlInput.h"
#include "testing/game/DemoWindows.h"
#include "testing/game/GameFixture.h"

using zrgametest::DemoWindowChild;
using zrgametest::GameFixture;
using zrgametest::GameSession;
using zrgametest::OpenDemoWindow;

namespace {

// The colour of the picture at a design point (top-down).
cocos2d::Color4B ItemTipsColourAt(const zrtest::PixelImage& picture, const cocos2d::Vec2& design) {
    const cocos2d::Vec2 at = zrgametest::DesignToWindowPixel(design);
    return picture.colourAt(static_cast<int>(at.x), picture.height - 1 - static_cast<int>(at.y));
}

}  // namespace

TEST(ItemTipsFlow, PointerOnTheSwordsBagCellShowsItsTip) {
    GameFixture game(GameFixture::OnFirstMap());
    const int code = game.PlayInGame([&](GameSession& s) {
        ASSERT_TRUE(s.StepUntil([] { return g_pProtection != nullptr && g_pProtection->m_bag.FindItemById(1003); }));
        ZRBag& bag = g_pProtection->m_bag;
        ASSERT_TRUE(s.StepUntil([&] { return OpenDemoWindow("背包") != nullptr; }));
        s.Step(2);
        // Created when the game scene's entry finished, hidden until a hover.
        ItemDrawWnd* tips = GetItemDrawWnd();
        ASSERT_NE(tips, nullptr);
        ASSERT_NE(tips->Window(), nullptr);
        EXPECT_FALSE(tips->IsVisible());

        const int32_t swordCell = bag.GetItemBagIndex(bag.FindItemById(1003));
        ASSERT_GE(swordCell, bag.m_quickBarCount);
        fairygui::GObject* cell = DemoWindowChild("背包", "格子" + std::to_string(swordCell - bag.m_quickBarCount));
        ASSERT_NE(cell, nullptr);
        const cocos2d::Vec2 point = cell->localToGlobal(cocos2d::Vec2(cell->getWidth() / 2, cell->getHeight() / 2));
        const cocos2d::Vec2 pixel = zrgametest::DesignToWindowPixel(point);
        // Where the tip will stand, before the pointer comes: the scene as it is.
        const cocos2d::Vec2 probe(point.x + 10 + 6, point.y + 20 + 6);
        const cocos2d::Color4B before = ItemTipsColourAt(s.Picture(), probe);

        zrtest::SdlInput input(cocos2d::Director::getInstance()->getOpenGLView());
        input.move(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
        ASSERT_TRUE(s.StepUntil([&] { return tips->IsVisible(); }, 60));
        // One panel: nothing worn to compare the sword with.
        ItemTipPanel& panel = tips->Panel(0);
        ASSERT_NE(panel.Component(), nullptr);
        EXPECT_TRUE(panel.Component()->isVisible());
        EXPECT_FALSE(tips->Panel(1).Component() != nullptr && tips->Panel(1).Component()->isVisible());
        fairygui::GObject* name = panel.Component()->getChild("Name");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->getText(), "``<font color='#ffffff' size='14'>木剑</font>``");
        fairygui::GObject* type = panel.Component()->getChild("Type");
        ASSERT_NE(type, nullptr);
        EXPECT_NE(type->getText().find("重量：5"), std::string::npos) << type->getText();
        // The demo's divider picture under the first line of the left column,
        // stretched from its 8 pixels to the column's free width.
        auto* left = dynamic_cast<fairygui::GRichTextField*>(panel.Component()->getChild("Attributes_Left"));
        ASSERT_NE(left, nullptr);
        fairygui::GObject* divider = nullptr;
        for (fairygui::HtmlObject* o : left->GetRichText()->getObjects())
            if (dynamic_cast<fairygui::GLoader*>(o->getUI()) != nullptr) divider = o->getUI();
        ASSERT_NE(divider, nullptr) << left->getText();
        EXPECT_EQ(divider->getHeight(), 2);
        EXPECT_GT(divider->getWidth(), 8);
        // Right of and below the pointer (root space; the pointer came in whole pixels).
        fairygui::GRoot* root = fairygui::GRoot::getInstance();
        const cocos2d::Vec2 pointer = root->globalToLocal(root->getTouchPosition(-1));
        EXPECT_NEAR(pointer.x, point.x, 1.5f);
        EXPECT_NEAR(tips->Window()->getX(), std::round(pointer.x + 10), 0.5f);
        EXPECT_NEAR(tips->Window()->getY(), std::round(pointer.y + 20), 0.5f);
        EXPECT_FALSE(tips->m_bFlipX);

        // Drawn over the scene where the panel stands: the demo package's
        // blue-grey background, nearly opaque (alpha 220 of the demo's settings).
        s.Step(1);
        const cocos2d::Color4B after = ItemTipsColourAt(s.Picture(), probe);
        EXPECT_FALSE(zrtest::PixelImage::near(after, before, 6))
            << int(after.r) << "," << int(after.g) << "," << int(after.b);
        // What lies beneath differs with the windows the entry opened: take
        // the panel's own colour out of the blend (alpha 220) and look at that.
        auto panelChannel = [](uint8_t shown, uint8_t under) {
            return (float(shown) * 255.0f - float(under) * (255.0f - 220.0f)) / 220.0f;
        };
        const float pr = panelChannel(after.r, before.r);
        const float pg = panelChannel(after.g, before.g);
        const float pb = panelChannel(after.b, before.b);
        EXPECT_TRUE(pb > pr + 15 && pb > pg + 15) << pr << "," << pg << "," << pb << " from " << int(after.r) << ","
                                                  << int(after.g) << "," << int(after.b) << " over " << int(before.r)
                                                  << "," << int(before.g) << "," << int(before.b);

        // Off the cell, to the window's empty middle: the tip goes away.
        const cocos2d::Vec2 away = zrgametest::DesignToWindowPixel(cell->localToGlobal(cocos2d::Vec2(cell->getWidth() / 2, 90)));
        input.move(static_cast<int>(away.x), static_cast<int>(away.y));
        EXPECT_TRUE(s.StepUntil([&] { return !tips->IsVisible(); }, 60));
    });
    EXPECT_EQ(code, 0);
}

// With ClientSetup.ini's SuspensionShowItemPosition on, the shown item tip
// follows the pointer while it moves over the cell: the map layer's pointer
// handling puts the window 10 right of and 20 below the pointer each time.
TEST(ItemTipsFlow, TheTipFollowsThePointerWhenTheSetupSaysSo) {
    GameFixture game(GameFixture::OnFirstMap());
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    {
        const std::string path = game.Root() + "/Config/ClientSetup.ini";
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t setup = text.find("[Setup]\n");
        ASSERT_NE(setup, std::string::npos) << text;
        text.insert(setup + 8, "SuspensionShowItemPosition=1\n");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    const int code = game.Run([&](GameSession& s) {
        ASSERT_TRUE(s.EnterGame()) << ::testing::PrintToString(s.ScenesSeen());
        ASSERT_TRUE(s.StepUntil([] { return g_pProtection != nullptr && g_pProtection->m_bag.FindItemById(1003); }));
        ZRBag& bag = g_pProtection->m_bag;
        ASSERT_TRUE(s.StepUntil([&] { return OpenDemoWindow("背包") != nullptr; }));
        s.Step(2);
        ItemDrawWnd* tips = GetItemDrawWnd();
        ASSERT_NE(tips, nullptr);
        ASSERT_NE(tips->Window(), nullptr);

        const int32_t swordCell = bag.GetItemBagIndex(bag.FindItemById(1003));
        fairygui::GObject* cell = DemoWindowChild("背包", "格子" + std::to_string(swordCell - bag.m_quickBarCount));
        ASSERT_NE(cell, nullptr);
        const cocos2d::Vec2 point = cell->localToGlobal(cocos2d::Vec2(cell->getWidth() / 4, cell->getHeight() / 4));
        const cocos2d::Vec2 pixel = zrgametest::DesignToWindowPixel(point);
        zrtest::SdlInput input(cocos2d::Director::getInstance()->getOpenGLView());
        input.move(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
        ASSERT_TRUE(s.StepUntil([&] { return tips->IsVisible(); }, 60));
        fairygui::GRoot* root = fairygui::GRoot::getInstance();
        const cocos2d::Vec2 first = root->globalToLocal(root->getTouchPosition(-1));
        EXPECT_NEAR(tips->Window()->getX(), std::round(first.x + 10), 0.5f);
        EXPECT_NEAR(tips->Window()->getY(), std::round(first.y + 20), 0.5f);

        // Half the cell further right and down, still on the sword.
        const cocos2d::Vec2 further = zrgametest::DesignToWindowPixel(
            cell->localToGlobal(cocos2d::Vec2(cell->getWidth() * 3 / 4, cell->getHeight() * 3 / 4)));
        input.move(static_cast<int>(further.x), static_cast<int>(further.y));
        cocos2d::Vec2 second;
        ASSERT_TRUE(s.StepUntil(
            [&] {
                second = root->globalToLocal(root->getTouchPosition(-1));
                return second.x > first.x + 2 && std::abs(tips->Window()->getX() - std::round(second.x + 10)) < 0.5f;
            },
            60))
            << "tip at " << tips->Window()->getX() << "," << tips->Window()->getY() << " pointer " << second.x << ","
            << second.y;
        EXPECT_TRUE(tips->IsVisible());
        EXPECT_NEAR(tips->Window()->getY(), std::round(second.y + 20), 0.5f);
    });
    EXPECT_EQ(code, 0);
}
