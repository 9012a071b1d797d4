// The program's auto-play host: the server's player-hunting switch reaches
// the logic hub, and the hunt's questions about the assistant window are
// answered by the main screen's window.
#include <gtest/gtest.h>

#include "app/ZRCoreServices.h"
#include "app/ZRLogic.h"
#include "app/ZREntry.h"
#include "core/ZREngine.h"
#include "world/ZRWorldHost.h"
#include "logic/ZRAttack.h"
#include "scene/ZRScene_Game.h"
#include "play/ZRProtocol.h"
#include "messages/CBaseMessage.h"
#include "messages/MsgSession.h"
#include "settings/ValueSystem.h"
#include "logic/ZRBox.h"
#include "res/ZRSound.h"
#include "testing/TempDir.h"
#include "testing/WavWriter.h"
#include "engine/CCDirector.h"
#include "engine/CCAudioEngine.h"
#include "fairygui/GButton.h"
#include "fairygui/GComponent.h"
#include "fairygui/GTextInput.h"
#include "fairygui/UIObjectFactory.h"
#include "gui/MainScreenTestSupport.h"
#include "gui/UIMainModule.h"
#include "gui/UIScriptDlgShop.h"
#include "gui/ZRRainWnd.h"
#include "play/ActionHost.h"
#include "play/ZRAutoHuntHost.h"
#include "play/ZRProtection.h"
#include "scene/ZRScene_GameSocialState.h"

namespace {

TEST(AutoPlayHostProgram, TheServersTargetSwitchAllowsHuntingPlayers) {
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

// The main configuration's speed byte is the logic service's speed switch:
// the hunt's interval test and the time-sync reply read the one value, which
// the third configuration may switch again.
TEST(AutoPlayHostProgram, TheServerConfigurationsSpeedByteSwitchesTheSpeedLevels) {
    g_pCoreServices = new ZRCoreServices();
    g_pEngine = new ZREngine();
    ZRLogic* logic = g_pEngine->getLogic();
    ASSERT_NE(logic, nullptr);
    AutoPlayHost& host = GetAutoPlayHost();
    EXPECT_FALSE(host.IsSpeedBoostOn());
    ServerConfigForward values;
    values.speedMode = 1;
    GetActionHost().ApplyServerConfig(values);
    EXPECT_TRUE(host.IsSpeedBoostOn());
    EXPECT_TRUE(logic->GetServerSpeed().valid) << "the time-sync reply's flag";
    ZRGameEntryHost::ServerSpeed third = logic->GetServerSpeed();
    third.valid = false;
    logic->SetServerSpeed(third);
    EXPECT_FALSE(host.IsSpeedBoostOn());
    values.speedMode = 2;
    GetActionHost().ApplyServerConfig(values);
    EXPECT_TRUE(host.IsSpeedBoostOn());
    values.speedMode = 0;
    GetActionHost().ApplyServerConfig(values);
    EXPECT_FALSE(host.IsSpeedBoostOn());
    EXPECT_FALSE(logic->GetServerSpeed().valid);
    DestroyEngineObjects();
}

// The server configuration's shop bytes become the script dialog's shop
// rates and its red-point bytes land in the red-point service; a second
// message replaces both.
TEST(AutoPlayHostProgram, TheServerConfigurationReachesTheShopRatesAndRedPoints) {
    g_pProtection = new ZRProtection();
    g_pCoreServices = new ZRCoreServices();
    g_pEngine = new ZREngine();
    ZRLogic* logic = g_pEngine->getLogic();
    ASSERT_NE(logic, nullptr);
    EXPECT_EQ(logic->m_serverConfig.nValue2, 50) << "no message yet: the initial rates";
    EXPECT_TRUE(logic->m_serverConfig.bValue3);
    EXPECT_EQ(g_pProtection->m_redPoint.m_abServerValues[0], 0);
    ServerConfigForward values;
    values.shopValue51 = 80;
    values.shopValue55 = 0;
    values.shopValue4 = 3;
    values.redPoint1 = 7;
    values.redPoint2 = 255;
    values.logicValue1 = 11;
    values.logicValue2 = 12;
    values.tradeCharge = 5;
    values.tradeMinPrice = 1000;
    values.orderLifetime = 86400;
    values.scriptValue = 9;
    EXPECT_EQ(logic->GetTradeOrderLifetime(), 0u) << "no message yet";
    GetActionHost().ApplyServerConfig(values);
    EXPECT_EQ(g_pEngine->m_nScriptValue, 9) << "the engine object's script value";
    // The role trade's charge and minimum price, the consignment orders' lifetime.
    EXPECT_EQ(g_pProtection->m_auction.GetTradeCharge(), 5);
    EXPECT_EQ(g_pProtection->m_auction.GetTradeMiniPrice(), 1000);
    EXPECT_EQ(logic->GetTradeOrderLifetime(), 86400u);
    const ServerConfigValues& v = logic->m_serverConfig;
    EXPECT_EQ(v.nValue2, 80);
    EXPECT_FALSE(v.bValue3);
    EXPECT_EQ(v.nValue4, 1) << "the special-repair rate is not the message's";
    EXPECT_EQ(v.nValue5, 3);
    EXPECT_EQ(v.nValue7, 11);
    EXPECT_EQ(v.nValue8, 12);
    EXPECT_EQ(g_pProtection->m_redPoint.m_abServerValues[0], 7);
    EXPECT_EQ(g_pProtection->m_redPoint.m_abServerValues[1], 255);
    // What the script dialog's shop description prices with.
    const ScriptShopRates rates = GetScriptDlgShopState().CurrentRates();
    EXPECT_EQ(rates.sellPercent, 80);
    EXPECT_FALSE(rates.durabilityPricing);
    EXPECT_EQ(rates.repairRate, 3);
    EXPECT_EQ(rates.specialRepairRate, 1);
    values.shopValue51 = 0;
    values.shopValue55 = 2;
    values.shopValue4 = -4;
    values.redPoint1 = 0;
    values.redPoint2 = 1;
    GetActionHost().ApplyServerConfig(values);
    EXPECT_EQ(v.nValue2, 0);
    EXPECT_TRUE(v.bValue3);
    EXPECT_EQ(v.nValue5, -4);
    EXPECT_EQ(g_pProtection->m_redPoint.m_abServerValues[0], 0);
    EXPECT_EQ(g_pProtection->m_redPoint.m_abServerValues[1], 1);
    // The refresh's scene steps: the reconnect-login flag goes; without a
    // game scene there are no actors to clear.
    g_bReconnectLogin = 1;
    GetActionHost().ClearReconnectLogin();
    EXPECT_EQ(g_bReconnectLogin, 0);
    GetActionHost().ClearSceneActors();
    DestroyEngineObjects();
}

TEST(AutoPlayHostProgram, TheAssistantWindowAnswersOnceTheMainScreenBuiltIt) {
    ZRCoreServices block;
    AutoPlayHost& host = GetAutoPlayHost();
    // No main screen: nothing is built, nothing is active, the setters do no harm.
    EXPECT_FALSE(host.IsRainWndBuilt());
    EXPECT_FALSE(host.IsHuntPointsActive());
    host.SetHuntPointsActive(true);
    host.SetHuntPointText("1,2|");
    host.SetHuntToggle(true);

    fairygui::GComponent* screen = zrtest::NewRetainedMainScreen();
    UIMainModule* main = zrtest::NewRetainedMainModule(screen);
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(host.IsRainWndBuilt());
    ZRRainWnd* wnd = main->UIGet_Rain();
    ASSERT_NE(wnd, nullptr);
    EXPECT_TRUE(host.IsRainWndBuilt());
    // A window without its controls: only the flag answers.
    host.SetHuntToggle(true);
    host.SetHuntPointText("1,2|");
    host.SetHuntPointsActive(true);
    EXPECT_TRUE(host.IsHuntPointsActive());
    EXPECT_TRUE(wnd->m_bHuntPointsApplied);
    host.SetHuntPointsActive(false);
    EXPECT_FALSE(wnd->m_bHuntPointsApplied);

    auto* check = dynamic_cast<fairygui::GButton*>(fairygui::UIObjectFactory::newObject(fairygui::UIObjectKind::BUTTON));
    auto* input =
        dynamic_cast<fairygui::GTextInput*>(fairygui::UIObjectFactory::newObject(fairygui::UIObjectKind::INPUTTEXT));
    ASSERT_TRUE(check != nullptr && input != nullptr);
    check->setMode(fairygui::ButtonMode::CHECK);
    wnd->addChild(check);
    wnd->addChild(input);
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

// Butchering and digging stop with a held map switch: the scene's switch
// reaches the attack service's and the action service's flags through the
// program's action host, so neither goes on asking on the new map.
TEST(AutoPlayHostProgram, AHeldMapSwitchStopsButcheringAndDigging) {
    g_pProtection = new ZRProtection();
    g_pCoreServices = new ZRCoreServices();
    g_pEngine = new ZREngine();
    ZRProtocol* protocol = g_pEngine->getProtocol();
    ASSERT_NE(protocol, nullptr);
    auto* scene = new ZRScene_Game();
    CMSG_MS_LOGON logon;
    logon.m_nX = 10;
    logon.m_nY = 10;
    ZRClientMessage logonMessage(0, 0, 0, ZRScene_Game::kIdLogon);
    logonMessage.SetObjectId(1);
    logon.Write(logonMessage);
    logonMessage.SeekToBody();
    scene->ProcessActorMsg(logonMessage);
    ASSERT_NE(g_pLocalPlayer, nullptr);
    protocol->m_bDigging = true;
    g_pProtection->m_attack.m_bCutMeat = true;
    g_bMapClearing = true;
    CMSG_MS_CHANGEMAP change;
    change.m_nX = 20;
    change.m_nY = 21;
    change.m_strMapName = "demo2";
    ZRClientMessage held(0, 0, 0, ZRScene_Game::kIdChangeMap);
    change.Write(held);
    held.SeekToBody();
    scene->OnMessageDispatched(held, 100000, 99990);
    ASSERT_TRUE(scene->m_bPendingMapSwitch);
    EXPECT_TRUE(protocol->m_bDigging);
    scene->ApplyPendingMapSwitch(100000);
    EXPECT_FALSE(scene->m_bPendingMapSwitch);
    EXPECT_FALSE(protocol->m_bDigging);
    EXPECT_FALSE(g_pProtection->m_attack.m_bCutMeat);
    scene->ClearActors();
    scene->release();
    g_bMapClearing = g_bMapSwitchWait = false;
    DestroyEngineObjects();
}

// The treasure box's sounds are played once through the program's box host.
TEST(AutoPlayHostProgram, TheBoxSoundsPlayOnce) {
    zrtest::TempDir dir{"zr-box-sound"};
    const std::string clip = dir.path() + "/openbox.wav";
    ASSERT_TRUE(zrtest::WriteToneWav(clip, 25));
    cocos2d::Director::getInstance();
    g_pCoreServices = new ZRCoreServices();
    g_pEngine = new ZREngine();
    ValueSystem::GetInstance()->SetBool(ZRSound::kOptionSound, true);
    ZRSound& sound = g_pCoreServices->m_res.m_sound;
    sound.SetSoundFile("openbox", clip);
    // Audio ids are handed out one per play: the next one shows how often the sound ran.
    const int32_t before = sound.PlayFile(clip, 1);
    ASSERT_NE(before, ZRSound::kInvalidAudioId);
    ASSERT_NE(GetBoxHost(), nullptr);
    GetBoxHost()->PlayEffect("openbox.wav");
    EXPECT_EQ(sound.PlayFile(clip, 1), before + 2);
    DestroyEngineObjects();
    cocos2d::AudioEngine::end();
}

}  // namespace
