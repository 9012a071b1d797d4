// Scenario "fairygui" of the demo: at the login scene the demo script builds a
// window from its own package through the toolkit module (controller page 1,
// a popup menu under its button, a list of pooled rows, a combo box, a tree, a
// tweened bar and a transition), prints its lines, the window is drawn and a
// row click reaches the script.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "DemoRoot.h"
#include "core/ZRStringHelper.h"
#include "engine/CCDirector.h"
#include "engine/CCGLView.h"
#include "fairygui/GController.h"
#include "fairygui/GList.h"
#include "fairygui/GRoot.h"
#include "fairygui/Window.h"
#include "testing/SdlInput.h"
#include "testing/game/DemoWindows.h"
#include "testing/game/GameFixture.h"

using zrgametest::GameFixture;
using zrgametest::GameSession;

namespace {

std::string DemoFairyguiReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The demo root tells the scripts the scenario, as run.sh has it written.
GameFixture::Options DemoFairyguiOptions() {
    GameFixture::Options options;
    options.rootScenario = demoroot::kBindingDemoScenario;
    return options;
}

// The script's window on the root (the one whose pane holds "菜单").
fairygui::Window* DemoFairyguiWindow() {
    fairygui::GRoot* root = fairygui::GRoot::getInstance();
    if (root == nullptr) return nullptr;
    for (fairygui::GObject* child : root->getChildren()) {
        auto* window = dynamic_cast<fairygui::Window*>(child);
        if (window != nullptr && window->getContentPane() != nullptr &&
            window->getContentPane()->getChild("菜单") != nullptr)
            return window;
    }
    return nullptr;
}

// The window's list of rows.
fairygui::GList* DemoFairyguiList(fairygui::Window* window) {
    for (fairygui::GObject* child : window->getContentPane()->getChildren()) {
        auto* holder = dynamic_cast<fairygui::GComponent*>(child);
        auto* list = holder != nullptr ? dynamic_cast<fairygui::GList*>(holder->getChild("list")) : nullptr;
        if (list != nullptr) return list;
    }
    return nullptr;
}

}  // namespace

TEST(DemoFairygui, LoginSceneShowsTheScriptsWindowWithItsMenu) {
    GameFixture game(DemoFairyguiOptions());
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    const std::string logPath = ProgramDirectory() + "/Temp/Qel2.log";
    const size_t before = DemoFairyguiReadFile(logPath).size();
    const int code = game.Run([&](GameSession& s) {
        ASSERT_TRUE(s.StepUntil([&] { return s.SceneName() == "登录注册-电脑端"; }));
        s.Step(30);
        fairygui::Window* window = DemoFairyguiWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->getWidth(), demoroot::kBindingDemoWindowWidth);
        EXPECT_EQ(window->getContentPane()->getController("c1")->getSelectedIndex(), 1);
        // The window's fill drawn where no widget covers it; the menu open.
        const cocos2d::Vec2 at = zrgametest::DesignToWindowPixel(window->localToGlobal(
            cocos2d::Vec2(demoroot::kBindingDemoFillPoint[0], demoroot::kBindingDemoFillPoint[1])));
        const zrtest::PixelImage picture = s.Picture();
        ASSERT_GT(picture.width, 0);
        const cocos2d::Color4B fill =
            picture.colourAt(static_cast<int>(at.x), picture.height - 1 - static_cast<int>(at.y));
        EXPECT_NEAR(fill.r, demoroot::kBindingDemoFill[0], 3);
        EXPECT_NEAR(fill.g, demoroot::kBindingDemoFill[1], 3);
        EXPECT_NEAR(fill.b, demoroot::kBindingDemoFill[2], 3);
        EXPECT_TRUE(fairygui::GRoot::getInstance()->hasAnyPopup());
    });
    EXPECT_EQ(code, 0);
    const std::string log = DemoFairyguiReadFile(logPath);
    EXPECT_NE(log.find(std::string("【LUA-print】") + demoroot::kBindingDemoLine, before), std::string::npos);
}

TEST(DemoFairyguiWidgets, ListComboTreeBarAndARowClickReachTheScript) {
    GameFixture game(DemoFairyguiOptions());
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    const std::string logPath = ProgramDirectory() + "/Temp/Qel2.log";
    const size_t before = DemoFairyguiReadFile(logPath).size();
    const int code = game.Run([&](GameSession& s) {
        ASSERT_TRUE(s.StepUntil([&] { return s.SceneName() == "登录注册-电脑端"; }));
        s.Step(40);  // the bar's tween and the transition have run
        fairygui::Window* window = DemoFairyguiWindow();
        ASSERT_NE(window, nullptr);
        fairygui::GList* list = DemoFairyguiList(window);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->getNumItems(), 20);
        // The fourth row, clicked with the window system's mouse.
        fairygui::GObject* row = list->getChildAt(3);
        const cocos2d::Vec2 at =
            zrgametest::DesignToWindowPixel(row->localToGlobal(cocos2d::Vec2(row->getWidth() / 2, row->getHeight() / 2)));
        zrtest::SdlInput(cocos2d::Director::getInstance()->getOpenGLView())
            .click(static_cast<int>(at.x), static_cast<int>(at.y));
        s.Step(5);
        EXPECT_EQ(list->getSelectedIndex(), 3);
    });
    EXPECT_EQ(code, 0);
    const std::string log = DemoFairyguiReadFile(logPath);
    const size_t widgets = log.find(std::string("【LUA-print】") + demoroot::kBindingDemoWidgetsLine, before);
    EXPECT_NE(widgets, std::string::npos);
    EXPECT_NE(log.find(std::string("【LUA-print】") + demoroot::kBindingDemoRowLine, before), std::string::npos);
}
