// Scenario "ccui" of the demo: at the login scene the demo script builds a
// panel of the widget module (a gradient layout, a list of ten framed rows,
// three pages, a button, a check box and a slider), prints its line, the
// panel is drawn, and clicks and a drag made with the window system's mouse
// reach the controls' Lua listeners. The ctest entries DemoCcui and
// DemoCcuiControls run these cases (they skip themselves in the shards).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "DemoCcui.h"
#include "core/ZRStringHelper.h"
#include "engine/CCDirector.h"
#include "engine/CCGLView.h"
#include "engine/CCScene.h"
#include "testing/SdlInput.h"
#include "testing/game/GameFixture.h"

using zrgametest::GameFixture;
using zrgametest::GameSession;

namespace {

std::string DemoCcuiReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

GameFixture::Options DemoCcuiOptions() {
    GameFixture::Options options;
    options.rootScenario = demoroot::kDemoCcuiScenario;
    return options;
}

cocos2d::Node* DemoCcuiPanelNode() {
    cocos2d::Scene* scene = cocos2d::Director::getInstance()->getRunningScene();
    return scene != nullptr ? scene->getChildByName(demoroot::kDemoCcuiPanelName) : nullptr;
}

// A world point (GL, bottom-up design pixels) in the window system's pixels (top-down).
cocos2d::Vec2 DemoCcuiWindowPixel(const cocos2d::Vec2& world) {
    cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView();
    const cocos2d::Size frame = view->getFrameSize();
    const cocos2d::Size size = view->getDesignResolutionSize();
    return {world.x * frame.width / size.width, (size.height - world.y) * frame.height / size.height};
}

// The window pixel of a point of a node, given as fractions of its size.
cocos2d::Vec2 DemoCcuiAt(cocos2d::Node* node, float fx, float fy) {
    const cocos2d::Size s = node->getContentSize();
    return DemoCcuiWindowPixel(node->convertToWorldSpace(cocos2d::Vec2(s.width * fx, s.height * fy)));
}

bool DemoCcuiNear(const cocos2d::Color4B& got, const demoroot::DemoRgb& want, int tolerance) {
    return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
           std::abs(got.b - want.b) <= tolerance;
}

void DemoCcuiSkipInShards() {
    if (std::getenv("ZR_DEMO_CCUI") == nullptr) GTEST_SKIP() << "run by the ctest entries DemoCcui*";
}

}  // namespace

// The line, and the gradient's four corners: start colour on the left, end
// colour on the right.
TEST(DemoCcui, LoginSceneShowsTheWidgetPanel) {
    DemoCcuiSkipInShards();
    if (IsSkipped()) return;
    GameFixture game(DemoCcuiOptions());
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    const std::string logPath = ProgramDirectory() + "/Temp/Qel2.log";
    const size_t before = DemoCcuiReadFile(logPath).size();
    const int code = game.Run([&](GameSession& s) {
        ASSERT_TRUE(s.StepUntil([&] { return s.SceneName() == "登录注册-电脑端"; }));
        ASSERT_TRUE(s.StepUntil([&] { return DemoCcuiPanelNode() != nullptr; }, 120));
        s.Step(5);
        cocos2d::Node* panel = DemoCcuiPanelNode();
        const demoroot::DemoCcuiPanel& p = demoroot::demoCcuiPanel();
        EXPECT_EQ(panel->getContentSize().width, p.width);
        const zrtest::PixelImage picture = s.Picture();
        ASSERT_GT(picture.width, 0);
        const float inX = 3.0f / p.width, inY = 3.0f / p.height;
        for (const auto& [fx, fy] : {std::pair{inX, inY}, std::pair{inX, 1 - inY}, std::pair{1 - inX, inY},
                                      std::pair{1 - inX, 1 - inY}}) {
            const cocos2d::Vec2 at = DemoCcuiAt(panel, fx, fy);
            const cocos2d::Color4B got =
                picture.colourAt(static_cast<int>(at.x), picture.height - 1 - static_cast<int>(at.y));
            const demoroot::DemoRgb& want = fx < 0.5f ? p.start : p.end;
            EXPECT_TRUE(DemoCcuiNear(got, want, 8)) << "corner " << fx << "," << fy << ": " << int(got.r) << " "
                                                    << int(got.g) << " " << int(got.b);
        }
    });
    EXPECT_EQ(code, 0);
    const std::string log = DemoCcuiReadFile(logPath);
    EXPECT_NE(log.find(std::string("【LUA-print】") + demoroot::kDemoCcuiLine, before), std::string::npos);
}

// A click on the button, one on the check box and a drag of the slider's ball
// to 40 %, made with the window system's mouse, reach the Lua listeners.
TEST(DemoCcuiControls, ClicksAndADragReachTheListeners) {
    DemoCcuiSkipInShards();
    if (IsSkipped()) return;
    GameFixture game(DemoCcuiOptions());
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    const std::string logPath = ProgramDirectory() + "/Temp/Qel2.log";
    const size_t before = DemoCcuiReadFile(logPath).size();
    const int code = game.Run([&](GameSession& s) {
        ASSERT_TRUE(s.StepUntil([&] { return s.SceneName() == "登录注册-电脑端"; }));
        ASSERT_TRUE(s.StepUntil([&] { return DemoCcuiPanelNode() != nullptr; }, 120));
        s.Step(5);
        cocos2d::Node* panel = DemoCcuiPanelNode();
        cocos2d::Node* button = panel->getChildByName(demoroot::kDemoCcuiButtonName);
        cocos2d::Node* check = panel->getChildByName(demoroot::kDemoCcuiCheckName);
        cocos2d::Node* slider = panel->getChildByName(demoroot::kDemoCcuiSliderName);
        ASSERT_NE(button, nullptr);
        ASSERT_NE(check, nullptr);
        ASSERT_NE(slider, nullptr);
        zrtest::SdlInput input(cocos2d::Director::getInstance()->getOpenGLView());
        const cocos2d::Vec2 b = DemoCcuiAt(button, 0.5f, 0.5f);
        input.click(static_cast<int>(b.x), static_cast<int>(b.y));
        s.Step(2);
        const cocos2d::Vec2 c = DemoCcuiAt(check, 0.5f, 0.5f);
        input.click(static_cast<int>(c.x), static_cast<int>(c.y));
        s.Step(2);
        // From the bar's left end to the middle of the 40 % step.
        const cocos2d::Vec2 from = DemoCcuiAt(slider, 0.0f, 0.5f);
        const cocos2d::Vec2 to = DemoCcuiAt(slider, 0.405f, 0.5f);
        input.press(static_cast<int>(from.x + 0.5f), static_cast<int>(from.y));
        s.Step(1);
        input.move(static_cast<int>((from.x + to.x) / 2), static_cast<int>(to.y));
        input.move(static_cast<int>(to.x + 0.5f), static_cast<int>(to.y));
        s.Step(1);
        input.release(static_cast<int>(to.x + 0.5f), static_cast<int>(to.y));
        s.Step(3);
    });
    EXPECT_EQ(code, 0);
    const std::string log = DemoCcuiReadFile(logPath);
    for (const char* line : {demoroot::kDemoCcuiClickLine, demoroot::kDemoCcuiCheckLine, demoroot::kDemoCcuiSliderLine})
        EXPECT_NE(log.find(std::string("【LUA-print】") + line, before), std::string::npos) << line;
}
