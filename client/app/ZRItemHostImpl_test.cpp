// The program's item host without a game scene or main screen: the answers of
// the item windows that come from the player-action service and the neutral
// ones while nothing is carried.
#include "app/ZRItemHostImpl.h"

#include <gtest/gtest.h>

#include "app/ZRCoreServices.h"
#include "app/ZREntry.h"
#include "core/ZREngine.h"
#include "engine/CCAutoreleasePool.h"
#include "fairygui/GComponent.h"
#include "fairygui/Window.h"
#include "gui/MainScreenTestSupport.h"
#include "gui/UIMainModule.h"
#include "gui/UIScriptDlgWnd.h"
#include "fairygui/UIPackage.h"
#include "logic/ItemTestSupport.h"
#include "ui/DialogStageSupport.h"
#include "ui/UIItemComp.h"
#include "messages/CGameItem.h"
#include "play/ZRProtocol.h"
#include "settings/ZRSettings.h"
#include "world/ZRWorldHost.h"

TEST(ProgramItemHost, DropCountSwitchAndNothingCarriedWithoutAMainScreen) {
    InstallItemHost();
    ItemHost& host = GetItemHost();
    const bool saved = g_bDropConfirm;
    g_bDropConfirm = true;
    EXPECT_TRUE(host.IsDropCountOn());
    g_bDropConfirm = false;
    EXPECT_FALSE(host.IsDropCountOn());
    g_bDropConfirm = saved;
    int32_t type = 7, cell = 7;
    EXPECT_FALSE(host.GetCarriedSource(type, cell));
    EXPECT_EQ(std::make_pair(type, cell), std::make_pair(7, 7));
    EXPECT_EQ(host.GetCarriedItem(), nullptr);
    EXPECT_FALSE(host.IsSplitMode());
    EXPECT_FALSE(host.IsHeroBagOpen());
    host.RestoreMovingItem();  // nothing to put back: no effect
    // A click without an input event places the carried item where the mouse
    // last was, counted from the top as the toolkit places it (the map layer's
    // own pointer counts y upwards from the bottom).
    const float saved4[] = {g_fLastMouseX, g_fLastMouseY, g_fMouseX, g_fMouseY};
    g_fLastMouseX = 120.0f, g_fLastMouseY = 40.0f, g_fMouseX = 120.0f, g_fMouseY = 560.0f;
    float x = 0.0f, y = 0.0f;
    host.GetMousePosition(x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(120.0f, 40.0f));
    g_fLastMouseX = saved4[0], g_fLastMouseY = saved4[1], g_fMouseX = saved4[2], g_fMouseY = saved4[3];
    RemoveItemHost();
}

// The pet shop's window is the main screen's kept window, made on the first
// request and the same one after.
TEST(ProgramItemHost, PetShopWindowIsKeptByTheMainScreen) {
    InstallItemHost();
    ItemHost& host = GetItemHost();
    fairygui::GComponent* screen = zrtest::NewRetainedMainScreen();
    UIMainModule* main = zrtest::NewRetainedMainModule(screen);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(host.EnsurePetShopWindow());
    fairygui::Window* window = main->UIGet_PetShop();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(host.EnsurePetShopWindow());
    EXPECT_EQ(main->UIGet_PetShop(), window);
    main->release();
    screen->release();
    // The module goes with the pool, so later tests find no main screen.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(UIMainModule::GetInstance(), nullptr);
    RemoveItemHost();
}

// The upgrade window the equipment answers ask for is the main screen's kept
// window: none without a main screen, made on the first request and kept.
TEST(ProgramItemHost, UpgradeWindowIsMadeByTheMainScreen) {
    InstallItemHost();
    ItemHost& host = GetItemHost();
    EXPECT_FALSE(host.EnsureUpgradeWindow());  // no main screen yet
    fairygui::GComponent* screen = zrtest::NewRetainedMainScreen();
    UIMainModule* main = zrtest::NewRetainedMainModule(screen);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->m_pUpgradeEquipWnd, nullptr);
    EXPECT_TRUE(host.EnsureUpgradeWindow());
    fairygui::Window* upgrade = main->m_pUpgradeEquipWnd;
    ASSERT_NE(upgrade, nullptr);
    EXPECT_TRUE(host.EnsureUpgradeWindow());
    EXPECT_EQ(main->m_pUpgradeEquipWnd, upgrade);
    main->release();
    screen->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    RemoveItemHost();
}

// The item host's quick-bar and put-back answers are the main screen's own
// values: a quick-bar item the server removed waits there for its refill, and
// the bag's right-click guard reads and clears the main screen's stamp.
TEST(ProgramItemHost, QuickBarRefillAndPutBackStampAreTheMainScreens) {
    InstallItemHost();
    ItemHost& host = GetItemHost();
    host.RecordRemovedQuickBarItem(CGameItem(), 2, 1200);  // no main screen: kept nowhere
    fairygui::GComponent* screen = zrtest::NewRetainedMainScreen();
    UIMainModule* main = zrtest::NewRetainedMainModule(screen);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->m_refillTime, 0u);
    CGameItem potion;
    potion.m_data.m_nGuid = 77;
    host.RecordRemovedQuickBarItem(potion, 3, 5200);
    EXPECT_EQ(main->m_refillTime, 5200u);
    EXPECT_EQ(main->m_refillSlot, 3);
    EXPECT_EQ(main->m_refillItem.m_data.m_nGuid, 77u);
    UIMainModule::s_nPutBackTick = 900;
    EXPECT_EQ(host.GetLastRestoreTime(), 900u);
    host.ClearLastRestoreTime();
    EXPECT_EQ(UIMainModule::s_nPutBackTick, 0u);
    main->release();
    screen->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    RemoveItemHost();
}

// The drops announced are the hunt record's item tips ("CXX-挂机" tips_item),
// not its actor tips.
TEST(ProgramItemHost, AnnouncedDropsAreTheHuntRecordsItemTips) {
    g_pCoreServices = new ZRCoreServices();
    g_pEngine = new ZREngine();
    ItemHost& host = GetItemHost();
    g_pEngine->getSettings()->m_hangUp.FromJson(R"({"tips_item":["屠龙刀"],"tips_actor":["骷髅"]})");
    EXPECT_TRUE(host.IsAuxiliaryTipName("屠龙刀"));
    EXPECT_FALSE(host.IsAuxiliaryTipName("骷髅"));
    EXPECT_FALSE(host.IsAuxiliaryTipName(""));
    DestroyEngineObjects();
}

// An item carried from one box of a script dialog to another goes back into
// its box when the server refuses the put; the right click right after that
// is not taken as the player's take-back.
TEST(ProgramItemHost, ARefusedPutBetweenBoxesReturnsTheItemAndSkipsOneRightClick) {
    zrtest::DialogStage s{"item-host-boxes"};
    if (!s.ready()) GTEST_SKIP() << "no offscreen GL context";
    std::string error;
    ASSERT_TRUE(s.Start(&error)) << error;
    ASSERT_NE(fairygui::UIPackage::addPackage(s.dir.path() + "/ScriptUI/脚本对话框-电脑端"), nullptr);
    itemtest::LoadTestTemplates();
    InstallItemHost();
    fairygui::GComponent* screen = zrtest::NewRetainedMainScreen();
    UIMainModule* main = zrtest::NewRetainedMainModule(screen);
    ASSERT_NE(main, nullptr);
    ScriptDlgParam param;
    param.nDlgId = 21;
    param.strKind = "Normal";
    param.strName = "Normal";
    UIScriptDlgWnd* wnd = main->OpenScriptDlg(param);
    ASSERT_NE(wnd, nullptr);
    wnd->SetText("Content", "<ItemBox:1:0:0:0:0:36:36><ItemBox:2:0:0:0:0:36:36>");
    ASSERT_EQ(wnd->m_mapItemBoxes.count("Btn_AKItemBox1"), 1u);

    ZRItem items;
    tagItemRequest request;
    request.m_nSource = 25;
    request.m_nOwnerId = 21;
    request.m_strBoxName = "Btn_AKItemBox1";
    request.m_item = itemtest::MakeItem(itemtest::kHpPotion, 55);
    ASSERT_TRUE(items.BeginItemRequest(request, 0));
    EXPECT_FALSE(wnd->m_bSkipNextRightClick);
    ASSERT_TRUE(items.EndItemRequest(55, 0, true, false));
    const CGameItem* back = wnd->m_mapItemBoxes.at("Btn_AKItemBox1")->GetItem();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_data.m_nGuid, 55u);
    EXPECT_TRUE(wnd->m_bSkipNextRightClick);
    wnd->onItemBoxRightClick("Btn_AKItemBox1");
    EXPECT_FALSE(wnd->m_bSkipNextRightClick);

    main->CloseAllScriptDlg();
    main->release();
    screen->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    RemoveItemHost();
    s.Stop();
}
