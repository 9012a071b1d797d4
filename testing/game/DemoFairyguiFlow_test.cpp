// Scenario "fairygui" of the demo: at the login scene the demo script builds a
// window from its own package through the toolkit module (controller page 1,
// a popup menu under its button), prints its line and the window is drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "DemoRoot.h"
#include "core/ZRStringHelper.h"
#include "fairygui/GRoot.h"
#include "fairygui/PopupMenu.h"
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

// The scripts read the scenario from the environment, as run.sh sets it.
class DemoFairyguiScenarioVariable {
public:
    DemoFairyguiScenarioVariable() { ::setenv("ZR_DEMO_SCENARIO", demoroot::kBindingDemoScenario, 1); }
    ~DemoFairyguiScenarioVariable() { ::unsetenv("ZR_DEMO_SCENARIO"); }
};

}  // namespace

TEST(DemoFairygui, LoginSceneShowsTheScriptsWindowWithItsMenu) {
    DemoFairyguiScenarioVariable scenario;
    GameFixture game;
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    const std::string logPath = ProgramDirectory() + "/Temp/Qel2.log";
    const std::string line = std::string("【LUA-print】") + demoroot::kBindingDemoLine;
    const size_t before = DemoFairyguiReadFile(logPath).size();
    const int code = game.Run([&](GameSession& s) {
        ASSERT_TRUE(s.StepUntil([&] { return s.SceneName() == "登录注册-电脑端"; }));
        s.Step(30);
        fairygui::GRoot* root = fairygui::GRoot::getInstance();
        ASSERT_NE(root, nullptr);
        // The window in the middle of the root, its fill drawn there; the
        // menu open under the button.
        const zrtest::PixelImage picture = s.Picture();
        ASSERT_GT(picture.width, 0);
        const cocos2d::Color4B middle = picture.colourAt(picture.width / 2, picture.height / 2);
        EXPECT_NEAR(middle.r, demoroot::kBindingDemoFill[0], 3);
        EXPECT_NEAR(middle.g, demoroot::kBindingDemoFill[1], 3);
        EXPECT_NEAR(middle.b, demoroot::kBindingDemoFill[2], 3);
        EXPECT_TRUE(root->hasAnyPopup());
    });
    EXPECT_EQ(code, 0);
    const std::string log = DemoFairyguiReadFile(logPath);
    EXPECT_NE(log.find(line, before <= log.size() ? before : 0), std::string::npos);
}
