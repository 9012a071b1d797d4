// The program's auto-play host: the server's player-hunting switch reaches
// the logic hub, and the hunt's questions about the assistant window are
// answered by the main screen's window.
#include <gtest/gtest.h>

#include "ZRCoreServices.h"
#include "ZREntry.h"
#include "core/ZREngine.h"
#include "fairygui/GButton.h"
#include "fairygui/GComponent.h"
#include "fairygui/GTextInput.h"
#include "fairygui/UIObjectFactory.h"
#include "gui/MainScreenTestSupport.h"
#include "gui/UIMainModule.h"
#include "gui/ZRRainWnd.h"
#include "play/ActionHost.h"
#include "play/ZRAutoHuntHost.h"

namespace {

// Follows the switch from the server's values through the action host to the auto-play host:
// refused at first, allowed after 1, refused again after 0.
TEST(AutoPlayHostProgram, TheServersTargetSwitchAllowsHuntingPlayers) {
    // The block's constructor installs the hook that binds its services to an engine, so it is
    // built before the engine.
    g_pCoreServices = new ZRCoreServices();
    g_pEngine = new ZREngine();
    AutoPlayHost& host = GetAutoPlayHost();
    EXPECT_FALSE(host.IsPlayerAttackAllowed());
    ServerConfigForward values;
    values.targetSwitch = 1;
    GetActionHost().ApplyServerConfig(values);
    EXPECT_TRUE(host.IsPlayerAttackAllowed());
    values.targetSwitch = 0;
    GetActionHost().ApplyServerConfig(values);
    EXPECT_FALSE(host.IsPlayerAttackAllowed());
    DestroyEngineObjects();
}

// Takes the host through three states: no main screen, a window without controls, and a window
// with them.
TEST(AutoPlayHostProgram, TheAssistantWindowAnswersOnceTheMainScreenBuiltIt) {
    ZRCoreServices block;
    AutoPlayHost& host = GetAutoPlayHost();
    // No main screen: nothing is built, nothing is active, the setters do no harm.
    EXPECT_FALSE(host.IsRainWndBuilt());
    EXPECT_FALSE(host.IsHuntPointsActive());
    host.SetHuntPointsActive(true);
    host.SetHuntPointText("1,2|");
    host.SetHuntToggle(true);

    fairygui::GComponent* screen = fairygui::GComponent::create();
    // create() returns an autoreleased object, so the test holds its own reference until the
    // release at the end.
    screen->retain();
    zrtest::AddRequiredMainChildren(screen);
    UIMainModule* main = UIMainModule::create(screen);
    ASSERT_NE(main, nullptr);
    main->retain();
    // Creating the main screen does not build the assistant window; the UIGet_Rain() call below
    // does.
    EXPECT_FALSE(host.IsRainWndBuilt());
    ZRRainWnd* wnd = main->UIGet_Rain();
    ASSERT_NE(wnd, nullptr);
    EXPECT_TRUE(host.IsRainWndBuilt());
    // A window without its controls: only the flag answers.
    host.SetHuntToggle(true);
    host.SetHuntPointText("1,2|");
    host.SetHuntPointsActive(true);
    // The flag is read through the host and on the window itself, so both must agree even without
    // controls.
    EXPECT_TRUE(host.IsHuntPointsActive());
    EXPECT_TRUE(wnd->m_bHuntPointsApplied);
    host.SetHuntPointsActive(false);
    EXPECT_FALSE(wnd->m_bHuntPointsApplied);

    auto* check = dynamic_cast<fairygui::GButton*>(fairygui::UIObjectFactory::newObject(fairygui::UIObjectKind::BUTTON));
    auto* input =
        dynamic_cast<fairygui::GTextInput*>(fairygui::UIObjectFactory::newObject(fairygui::UIObjectKind::INPUTTEXT));
    ASSERT_TRUE(check != nullptr && input != nullptr);
    // A button in common mode ignores setSelected(), so the toggle checks below depend on check
    // mode.
    check->setMode(fairygui::ButtonMode::CHECK);
    wnd->addChild(check);
    wnd->addChild(input);
    // The host's setters find the controls through these two members; being children of the window
    // is not enough.
    wnd->m_pAutoHuntCheck = check;
    wnd->m_pHuntPointInput = input;
    host.SetHuntToggle(true);
    EXPECT_TRUE(check->isSelected());
    host.SetHuntToggle(false);
    EXPECT_FALSE(check->isSelected());
    host.SetHuntPointText("30,40|55,60|");
    EXPECT_EQ(input->getText(), "30,40|55,60|");
    main->release();
    screen->release();
}

}  // namespace
