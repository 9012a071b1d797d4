// The program's hosts of the hot keys, the F12 window and the main screen:
// installed with the core block and removed with it, and their main-screen
// operations reaching the one main screen.
#include "app/ZRMainScreenHosts.h"

#include <gtest/gtest.h>

#include "app/ZRCoreServices.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCSprite.h"
#include "world/ZRATHuman_Player.h"
#include "scene/ZRScene_Game.h"
#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "fairygui/GComponent.h"
#include "gui/MainScreenTestSupport.h"
#include "gui/UIMainModule.h"
#include "gui/UIScriptDlgShop.h"
#include "gui/UIScriptDlgWnd.h"
#include "fairygui/GGraph.h"
#include "messages/CGameItem.h"
#include "settings/HotkeyText.h"
#include "core/ZRText.h"
#include "logic/ZRSkill.h"
#include "messages/Records.h"
#include "messages/CBaseMessage.h"
#include "app/ZREntry.h"
#include "messages/MsgSession.h"
#include "logic/ZRPlayer.h"
#include "messages/MsgAppearance.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "play/ZRSettingsF12.h"

#include <cstring>

TEST(MainScreenHosts, InstalledWithTheCoreBlockAndRemovedWithIt) {
    ASSERT_EQ(GetHotkeyHost(), nullptr);
    {
        ZRCoreServices block;
        EXPECT_NE(dynamic_cast<ProgramHotkeyHost*>(GetHotkeyHost()), nullptr);
        EXPECT_NE(dynamic_cast<ProgramF12Host*>(GetF12Host()), nullptr);
        EXPECT_NE(dynamic_cast<ProgramMainScreenHost*>(&GetMainScreenHost()), nullptr);
    }
    EXPECT_EQ(GetHotkeyHost(), nullptr);
    EXPECT_EQ(GetF12Host(), nullptr);
    EXPECT_EQ(dynamic_cast<ProgramMainScreenHost*>(&GetMainScreenHost()), nullptr);
}

TEST(MainScreenHosts, TheScriptDialogShopAsksTheShopServiceWhileTheCoreBlockLives) {
    ScriptDlgShopState& state = GetScriptDlgShopState();
    ASSERT_FALSE(state.canSell);
    ZRProtection* previous = g_pProtection;
    {
        ZRCoreServices block;
        ASSERT_TRUE(state.canSell);
        ASSERT_TRUE(state.canRepair);
        CGameItem item;
        g_pProtection = nullptr;
        EXPECT_FALSE(state.CanSell(item)) << "no shop service, nothing is bought";
        EXPECT_FALSE(state.CanRepair(item));
        ZRProtection container;
        g_pProtection = &container;
        EXPECT_EQ(state.CanSell(item), container.m_shop.IsItemCanSell(item));
        // A shop-mode dialog puts the shop service in its script kind for that merchant.
        ASSERT_TRUE(state.enterShopMode);
        state.enterShopMode(4242);
        EXPECT_EQ(container.m_shop.m_nKind, 1);
        EXPECT_EQ(container.m_shop.m_nNpcId, 4242u);
        // The rates are the logic service's server values, read when asked.
        ServerConfigValues& v = block.m_logic.m_serverConfig;
        v.nValue2 = 80;
        v.bValue3 = false;
        v.nValue4 = 3;
        v.nValue5 = 2;
        const ScriptShopRates rates = state.CurrentRates();
        EXPECT_EQ(rates.sellPercent, 80);
        EXPECT_FALSE(rates.durabilityPricing);
        EXPECT_EQ(rates.repairRate, 2);
        EXPECT_EQ(rates.specialRepairRate, 3);
        g_pProtection = previous;
    }
    EXPECT_FALSE(state.canSell);
    EXPECT_FALSE(state.canRepair);
    EXPECT_FALSE(state.rates);
    EXPECT_FALSE(state.enterShopMode);
}

TEST(MainScreenHosts, TheHotKeyActionsHoldSkillsAndSlotsOnTheMainScreen) {
    ProgramHotkeyHost hotkeys;
    ProgramF12Host f12;
    EXPECT_FALSE(hotkeys.HasMainScreen());
    EXPECT_EQ(hotkeys.GetPendingCustomSkillId(), -1);
    hotkeys.SetPendingSkillSlot(3);  // no main screen: nothing, no fault
    fairygui::GComponent* screen = zrtest::NewRetainedMainScreen();
    UIMainModule* main = zrtest::NewRetainedMainModule(screen);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(hotkeys.HasMainScreen());
    EXPECT_TRUE(f12.HasMainScreen());
    hotkeys.SetPendingSkillSlot(3);
    hotkeys.SetPendingCustomSkillId(55);
    hotkeys.SetPendingQuickBarSlot(2);
    hotkeys.SetPendingQuickBarTime(1234);
    EXPECT_EQ(main->m_heldSkillKey, 3);
    EXPECT_EQ(main->m_heldSkillId, 55);
    EXPECT_EQ(hotkeys.GetPendingCustomSkillId(), 55);
    EXPECT_EQ(main->m_heldQuickSlot, 2);
    EXPECT_EQ(main->m_heldQuickSlotTime, 1234u);
    f12.SetCurrentFuncHotkeySlot(6);
    EXPECT_EQ(main->m_hotkeyEditSlot, 6);
    main->HoldKey('A');
    hotkeys.ClearPressedKeys();
    EXPECT_EQ(main->PressedKeyCount(), 0u);
    EXPECT_EQ(main->m_heldSkillKey, -1);
    // Without a chat board the chat operations answer "none".
    EXPECT_FALSE(hotkeys.HasChatList());
    EXPECT_FALSE(hotkeys.IsChatListLive());
    EXPECT_EQ(hotkeys.ChatListPosY(), 0.0f);
    hotkeys.ChatListRemoveChildrenToPool();
    main->release();
    screen->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(MainScreenHosts, TheHotKeyDispatchReachesTheMainScreenThroughTheProgramHost) {
    ProgramHotkeyHost hotkeys;
    HotkeyHost* before = GetHotkeyHost();
    SetHotkeyHost(&hotkeys);
    HotkeyTables saved = GetHotkeyTables();
    GetHotkeyTables() = HotkeyTables();
    HotkeyCombo q;
    q.KeyCode = 'Q';
    HotkeyBinding binding;
    binding.Keys = {q};
    GetHotkeyTables().SkillKeyTable[44] = binding;
    fairygui::GComponent* screen = zrtest::NewRetainedMainScreen();
    UIMainModule* main = zrtest::NewRetainedMainModule(screen);
    ASSERT_NE(main, nullptr);
    OnHotkeyDown(q, 100);
    EXPECT_EQ(main->m_heldSkillId, 44);
    OnHotkeyUp(q, 200);
    EXPECT_EQ(main->m_heldSkillId, -1);
    main->release();
    screen->release();
    // The module goes with the pool, so later tests find no main screen.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    GetHotkeyTables() = saved;
    SetHotkeyHost(before);
}

// The F12 window's automatic skills come from the learned type-0 skills.
TEST(MainScreenHosts, TheF12HostReadsTheSkillService) {
    ProgramF12Host f12;
    F12SkillInfo info;
    EXPECT_FALSE(f12.FindSkill(26, info));  // no container
    EXPECT_EQ(f12.GetSkillName("烈火剑法", 3), "烈火剑法");
    g_pProtection = new ZRProtection();
    MagicInfo fire;
    fire.m_config.m_wMagicId = 26;
    fire.m_btLevel = 3;
    const std::string gbk = Utf8ToGbk("烈火剑法");
    std::memcpy(fire.m_config.m_szName, gbk.data(), gbk.size());
    g_pProtection->m_skill.m_mapSkillNames["烈火剑法"] = {{3, "烈火"}};
    g_pProtection->m_skill.SetSkill(0, 26, &fire);
    ASSERT_TRUE(f12.FindSkill(26, info));
    EXPECT_EQ(info.level, 3);
    EXPECT_EQ(info.storedName, gbk);
    EXPECT_EQ(info.record, &fire);
    EXPECT_TRUE(f12.FindSkillByName("烈火", info));  // the shown name
    EXPECT_FALSE(f12.FindSkillByName("烈火剑法", info));
    EXPECT_EQ(f12.GetPlayerSkills().size(), 1u);
    EXPECT_EQ(f12.GetPlayerJob(), -1);  // no player actor
    g_pProtection->m_skill.ForgetRecord(&fire);
    delete g_pProtection;
    g_pProtection = nullptr;
}

// The F12 automatic skills ask whether the server armed the skill for the
// next strike: one flag per skill, set and cleared by the server's messages.
TEST(MainScreenHosts, TheF12HostAnswersTheServerArmingOfEachAutomaticSkill) {
    ProgramF12Host f12;
    struct Row {
        int32_t skill;
        bool* flag;
    };
    const Row rows[] = {{113, &g_bSmiteLongHit2}, {66, &g_bHeroLongHit2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.skill);
        *row.flag = true;
        EXPECT_TRUE(f12.IsSkillArmed(row.skill));
        *row.flag = false;
        EXPECT_FALSE(f12.IsSkillArmed(row.skill));
    }
    EXPECT_FALSE(f12.IsSkillArmed(26));  // no protocol service
}

TEST(MainScreenHosts, AHeldSkillKeyQueuesItsCastOnTheSkillService) {
    ProgramMainScreenHost host;
    ZRProtection* previous = g_pProtection;
    g_pProtection = nullptr;
    host.QueueSkill(100, 3, 4, 7);  // no skill service: nothing, no fault
    ZRProtection container;
    g_pProtection = &container;
    ZRSkill& skills = container.m_skill;
    skills.m_bQueuedCastFlag = true;
    host.QueueSkill(100, 3, 4, 7);
    EXPECT_EQ(skills.m_dwQueuedCastTime, 100u);
    EXPECT_EQ(skills.m_nQueuedCastX, 3);
    EXPECT_EQ(skills.m_nQueuedCastY, 4);
    EXPECT_EQ(skills.m_nQueuedCastSkill, 7);
    EXPECT_FALSE(skills.m_bQueuedCastFlag);
    g_pProtection = previous;
}

// The weight message's values reach the main screen's weight bar and the
// scripts' figures through the one record both read.
TEST(MainScreenHosts, WeightChangesReachTheWeightBarAndTheScripts) {
    ZRProtection* previousContainer = g_pProtection;
    ZRProtection container;
    g_pProtection = &container;
    auto* scene = new ZRScene_Game();
    ZRATHuman_Player player;
    player.m_Ability.m_wValue18 = 900;
    g_pLocalPlayer = &player;
    CMSG_MS_WEIGHTCHANGED weights;
    weights.m_nValue1 = 450;
    weights.m_nValue2 = 30;
    weights.m_nValue3 = 20;
    CBaseMessage message(1703068);
    weights.Write(message);
    message.SeekToBody();
    tagMsgStatus status{};
    scene->onMsgWeightChanged(message, status);
    ProgramMainScreenHost host;
    MainScreenPlayer shown;
    ASSERT_TRUE(host.GetPlayer(shown));
    EXPECT_EQ(shown.weight, 450);
    EXPECT_EQ(shown.maxWeight, 900);
    EXPECT_EQ(container.m_player.GetValueByName("背包重量0"), "450");
    EXPECT_EQ(container.m_player.GetValueByName("背包重量1"), "900");
    EXPECT_EQ(container.m_player.GetValueByName("穿戴重量0"), "30");
    EXPECT_EQ(container.m_player.GetValueByName("腕力重量0"), "20");
    g_pLocalPlayer = nullptr;
    scene->release();
    g_pProtection = previousContainer;
}

// A reconnect's log-on: the main screen's status list, read through the
// program's host, no longer holds the statuses of the earlier session.
TEST(MainScreenHosts, AReconnectsLogonLeavesNoStaleStatuses) {
    g_pProtection = new ZRProtection();
    g_pCoreServices = new ZRCoreServices();
    g_pEngine = new ZREngine();
    auto* scene = new ZRScene_Game();
    auto logOn = [&] {
        CMSG_MS_LOGON logon;
        logon.m_nX = 10;
        logon.m_nY = 10;
        ZRClientMessage message(0, 0, 0, ZRScene_Game::kIdLogon);
        message.SetObjectId(1);
        logon.Write(message);
        message.SeekToBody();
        scene->ProcessActorMsg(message);
    };
    logOn();
    ASSERT_NE(g_pLocalPlayer, nullptr);
    UserStateEntry poisoned;
    poisoned.m_wValue1 = 5;
    g_pLocalPlayer->m_Statuses.push_back(poisoned);
    g_pLocalPlayer->m_StatusTimes.emplace_back(5, 1000);
    ProgramMainScreenHost host;
    EXPECT_EQ(host.GetPlayerStatuses().size(), 1u);
    logOn();  // the reconnect's
    ASSERT_NE(g_pLocalPlayer, nullptr);
    EXPECT_TRUE(host.GetPlayerStatuses().empty());
    EXPECT_TRUE(g_pLocalPlayer->m_StatusTimes.empty());
    scene->ClearActors();
    scene->release();
    DestroyEngineObjects();
}

// A click on a stall sign opens that stall; a closed stall, a removed actor or
// a point beside the sign is no stall.
TEST(MainScreenHosts, StallSignsUnderThePointOpenTheirStall) {
    ZREngine* previousEngine = g_pEngine;
    ZRProtection* previousContainer = g_pProtection;
    ZREngine engine;
    g_pEngine = &engine;
    ZRProtection container;
    g_pProtection = &container;
    auto* scene = new ZRScene_Game();
    engine.m_pGameScene = scene;
    ZRATHuman_Player seller;
    seller.m_nObjectId = 42;
    cocos2d::Sprite* sign = cocos2d::Sprite::create();
    sign->retain();
    sign->setContentSize(cocos2d::Size(40, 20));
    sign->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    sign->setPosition(100, 200);
    seller.m_pStallBack = sign;
    scene->m_Actors.push_back(&seller);
    ProgramMainScreenHost host;

    EXPECT_FALSE(host.OpenStallAt(100, 200)) << "no stall open";
    seller.m_bStallOpen = 1;
    EXPECT_TRUE(host.OpenStallAt(100, 200));
    EXPECT_TRUE(host.OpenStallAt(81, 191));
    EXPECT_FALSE(host.OpenStallAt(125, 200));
    seller.m_bRemoveNow = 1;
    EXPECT_FALSE(host.OpenStallAt(100, 200));

    seller.m_pStallBack = nullptr;
    scene->m_Actors.clear();
    engine.m_pGameScene = nullptr;
    scene->release();
    sign->release();
    g_pProtection = previousContainer;
    g_pEngine = previousEngine;
}

// The script method names the dialog the kind-24 answer fills, in the game
// scene, even without a graph; the dialog accepts the graph and changes
// nothing it shows.
TEST(MainScreenHosts, TheNumberOneNodeNamesTheAnswersDialogInTheGameScene) {
    ZREngine* previousEngine = g_pEngine;
    ZREngine engine;
    g_pEngine = &engine;
    auto* scene = new ZRScene_Game();
    engine.m_pGameScene = scene;
    ProgramMainScreenHost host;
    SetMainScreenHost(&host);
    fairygui::GComponent* screen = zrtest::NewRetainedMainScreen();
    UIMainModule* module = zrtest::NewRetainedMainModule(screen);
    ASSERT_NE(module, nullptr);
    UIScriptDlgWnd* dialog = UIScriptDlgWnd::create();
    ASSERT_NE(dialog, nullptr);
    dialog->m_nDlgId = 9;
    dialog->m_strName = "排行";
    module->RegisterScriptDlg(dialog, "Normal");

    module->SetNumberOneNode("别处", nullptr, 0, 0);
    EXPECT_EQ(scene->m_strUserStateDlg, "别处");
    fairygui::GGraph* graph = fairygui::GGraph::create();
    graph->setPosition(3, 4);
    graph->setCustomData(cocos2d::Value("30,40"));
    module->SetNumberOneNode("排行", graph, 5, 6);
    EXPECT_EQ(scene->m_strUserStateDlg, "排行");
    // Accepted, and nothing the dialog shows changes: the node is not kept,
    // moved or drawn into.
    EXPECT_EQ(graph->getReferenceCount(), 1u);
    EXPECT_EQ(graph->getX(), 3.0f);
    EXPECT_EQ(graph->getY(), 4.0f);

    module->release();
    screen->release();
    SetMainScreenHost(nullptr);
    engine.m_pGameScene = nullptr;
    scene->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    g_pEngine = previousEngine;
}

// A hero call from a script or key runs on the game scene's frame clock (the
// process clock only without a game scene); the call is armed for one action.
TEST(MainScreenHosts, CallingTheHeroReadsTheGameScenesFrameClock) {
    ZREngine* previousEngine = g_pEngine;
    ZRProtection* previousContainer = g_pProtection;
    ZREngine engine;
    g_pEngine = &engine;
    ZRProtocol protocol;
    engine.m_pProtocol = &protocol;
    ZRProtection container;
    container.m_hero.m_bHeroEnabled = true;
    g_pProtection = &container;
    auto* scene = new ZRScene_Game();
    engine.m_pGameScene = scene;
    // A frame time the process clock cannot be showing.
    scene->m_nCurTime = GetElapsedMs() + 7654321u;
    ProgramHotkeyHost hotkeys;

    hotkeys.CallHero();
    EXPECT_EQ(protocol.m_nHeroSummonTime, scene->m_nCurTime);
    EXPECT_FALSE(protocol.m_bHeroSummonAllowed);

    engine.m_pGameScene = nullptr;
    protocol.m_nHeroSummonTime = 0;
    const uint32_t before = GetElapsedMs();
    hotkeys.CallHero();
    if (before > 500) {
        EXPECT_GE(protocol.m_nHeroSummonTime, before);
        EXPECT_LE(protocol.m_nHeroSummonTime, GetElapsedMs());
    }
    EXPECT_FALSE(protocol.m_bHeroSummonAllowed);

    scene->release();
    engine.m_pProtocol = nullptr;
    g_pProtection = previousContainer;
    g_pEngine = previousEngine;
}
