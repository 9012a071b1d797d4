// The shop and trade windows of the demo scripts against the demo peer's
// "shops" scenario: the merchant's dialog opens the goods window and a skill
// book is bought from it; the storage keeper's list fills the storage window; a
// face-to-face trade with the demo player shows the partner's item and gold,
// takes one own item and completes; the stall seller's sign shows the stall
// window, whose goods are bought after the question box; the exchange keeper
// opens the exchange shop, which lists its offers. Every step goes through the
// demo windows' script handlers (object clicks, the demo scripts' functions).
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include "DemoAccount.h"
#include "DemoPeerTrade.h"
#include "DemoScenarios.h"
#include "DemoQuestShopWindows.h"
#include "core/UIMessageBoxWnd.h"
#include "core/ZREngine.h"
#include "core/ZRFile.h"
#include "fairygui/GObject.h"
#include "fairygui/UIEventType.h"
#include "fairygui/Window.h"
#include "gui/UIMainModule.h"
#include "logic/ZRBag.h"
#include "logic/ZRDeal.h"
#include "logic/ZRExchangeShop.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRShop.h"
#include "logic/ZRStall.h"
#include "logic/ZRStorage.h"
#include "lua.hpp"
#include "play/ZRProtection.h"
#include "scene/ZRScene_Game.h"
#include "script/ZRScript.h"
#include "testing/TempDir.h"
#include "testing/game/GameFixture.h"
#include "ui/UIItemComp.h"
#include "ui/ZRBlock.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRMapLayer.h"
#include "engine/CCLabel.h"
#include "engine/CCSprite.h"

using zrgametest::GameFixture;
using zrgametest::GameSession;

namespace {

fairygui::GObject* ShopWindowObject(const std::string& module, size_t n = 0) {
    ZRBlock* block = ZRBlock::GetInstance();
    const std::vector<fairygui::GObject*>* objects = block != nullptr ? block->GetBlockAllObj(module) : nullptr;
    return objects != nullptr && n < objects->size() ? (*objects)[n] : nullptr;
}

std::string ShopWindowText(const std::string& module) {
    ZRBlock* block = ZRBlock::GetInstance();
    return block != nullptr ? block->GetBlockFirstObjText(module) : std::string();
}

bool ClickShopWindowObject(const std::string& module, size_t n = 0) {
    fairygui::GObject* obj = ShopWindowObject(module, n);
    if (obj == nullptr) return false;
    obj->dispatchEvent(fairygui::UIEventType::Click);
    return true;
}

bool ShopWindowShowing(const std::string& name) {
    ZRBlock* block = ZRBlock::GetInstance();
    fairygui::Window* window = block != nullptr ? block->GetWindow(name) : nullptr;
    return window != nullptr && window->isShowing();
}

uint64_t SlotItemId(const ZRItemCompArr& slots, int32_t index) {
    UIItemComp* slot = slots.At(index);
    const CGameItem* item = slot != nullptr ? slot->GetItem() : nullptr;
    return item != nullptr ? item->m_data.m_nGuid : 0;
}

bool RunDemoLua(const std::string& code) { return luaL_dostring(ZRScriptLuaState(), code.c_str()) == 0; }

std::string ShopFlowReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

TEST(ShopTradeFlow, DemoWindowsShopStorageTradeStallAndExchangeShop) {
    zrtest::TempDir dir("shop-trade-flow");
    const std::string scenarios = dir.path() + "/scenarios.txt";
    std::string error;
    ASSERT_TRUE(demoroot::writeDemoScenarios(scenarios, &error)) << error;
    GameFixture::Options options;
    options.peer.scenarioFile = scenarios;
    options.peer.scenarioName = demoroot::kShopsScenario;
    options.peer.mapChangeMs = 0;
    options.rootScenario = demoroot::kShopsScenario;
    GameFixture game(options);
    ASSERT_TRUE(game.Start(error)) << error;
    const int code = game.Run([&](GameSession& s) {
        ASSERT_TRUE(s.EnterGame());
        ZRScene_Game* scene = s.GameScene();
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(g_pProtection, nullptr);
        ZRATHuman_Player* seller = nullptr;
        ASSERT_TRUE(s.StepUntil([&] {
            seller = dynamic_cast<ZRATHuman_Player*>(scene->FindActorById(demopeer::kDemoStallSeller));
            return scene->FindActorById(demopeer::kDemoMerchant) != nullptr &&
                   scene->FindActorById(demopeer::kDemoExchangeKeeper) != nullptr && seller != nullptr &&
                   seller->m_bStallOpen != 0 && game.PeerSaw("peer 1703182");
        }));

        // The merchant: its dialog becomes the shop's, the goods window lists
        // the merchant's three goods; the skill book (entry 2) is bought at once.
        ASSERT_TRUE(scene->ProcessClickNpc(scene->FindActorById(demopeer::kDemoMerchant)));
        ASSERT_TRUE(s.StepUntil([&] { return ShopWindowText("NPC商店/货物列表").find("3. ") != std::string::npos; }));
        EXPECT_TRUE(ShopWindowShowing("NPC商店"));
        EXPECT_EQ(g_pProtection->m_shop.m_nKind, 1);
        EXPECT_EQ(ShopWindowText("NPC商店/显示页码"), "1/1");
        const std::string goods = ShopWindowText("NPC商店/货物列表");
        EXPECT_NE(goods.find("2. 金创药(小量)"), std::string::npos) << goods;
        EXPECT_NE(goods.find("3. 火球术(技能书)"), std::string::npos) << goods;
        ASSERT_TRUE(RunDemoLua("zrDemoShopPick(2)"));
        ASSERT_TRUE(ClickShopWindowObject("NPC商店/购买"));

        // The buy result is followed by the storage keeper: the list fills
        // the storage window's slots.
        ASSERT_TRUE(s.StepUntil([&] { return ShopWindowShowing("仓库"); }));
        ZRStorage& storage = g_pProtection->m_storage;
        EXPECT_EQ(SlotItemId(storage.m_slots[0], 0), 3001u);
        EXPECT_EQ(SlotItemId(storage.m_slots[0], 2), 3003u);

        // Face to face with the demo player: the partner's item and name, one
        // own item in, the partner's gold, both confirm.
        ASSERT_TRUE(RunDemoLua("ZRDeal:SendRequest(\"演示玩家\")"));
        ASSERT_TRUE(s.StepUntil([&] { return ShopWindowShowing("面对面交易") && game.PeerSaw("peer 1703127"); }));
        ZRDeal& deal = g_pProtection->m_deal;
        ASSERT_TRUE(s.StepUntil([&] { return SlotItemId(deal.m_otherSlots, 0) == 9001u; }));
        ASSERT_TRUE(s.StepUntil([&] { return ShopWindowText("面对面交易/对方名字") == "对方：演示玩家"; }));
        ZRBag* bag = ZRBag::GetInstance();
        ASSERT_NE(bag, nullptr);
        const CGameItem* sword = bag->FindItemById(1003);
        ASSERT_NE(sword, nullptr);
        UIMainModule* main = UIMainModule::GetInstance();
        ASSERT_NE(main, nullptr);
        main->SetMovingItem(*sword, 0, 6);
        ASSERT_TRUE(ClickShopWindowObject("面对面交易/自己格子", 0));
        ASSERT_TRUE(s.StepUntil([&] { return ShopWindowText("面对面交易/对方金币") == "对方金币：500"; }));
        ASSERT_TRUE(ClickShopWindowObject("面对面交易/确定"));
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1703132"); }));

        // The stall seller's sign: its stall window names the stall and shows
        // three goods; the second is bought once the question is confirmed.
        cocos2d::Node* sign = seller->m_pStallBack != nullptr ? static_cast<cocos2d::Node*>(seller->m_pStallBack)
                                                              : static_cast<cocos2d::Node*>(seller->m_pStallLabel);
        ASSERT_NE(sign, nullptr);
        const cocos2d::Rect box = sign->getBoundingBox();
        cocos2d::Vec2 point(box.getMidX(), box.getMidY());
        if (scene->GetMapLayer() != nullptr) point += scene->GetMapLayer()->getPosition();
        s.Step(40);  // past the click throttle of the merchant's click
        ASSERT_TRUE(main->IsStall(point));
        ASSERT_TRUE(s.StepUntil([&] { return ShopWindowShowing("摆摊-他人"); }));
        ZRStall& stall = g_pProtection->m_stall;
        ASSERT_TRUE(s.StepUntil([&] { return ShopWindowText("摆摊-他人/摊位名字") == "摊位：演示摊主"; }));
        EXPECT_EQ(SlotItemId(stall.m_viewedSlots, 1), 4002u);
        ASSERT_TRUE(ClickShopWindowObject("摆摊-他人/格子", 1));
        ASSERT_TRUE(ClickShopWindowObject("摆摊-他人/购买"));
        UIMessageBoxWnd* question = UIMessageBoxWnd::GetCurrent();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->GetText().rfind("你将以2000", 0), 0u) << question->GetText();
        question->onClickOK();
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("client 1602123"); }));

        // The exchange keeper opens the exchange shop; its window asks for and
        // lists the three offers.
        s.Step(40);
        ASSERT_TRUE(scene->ProcessClickNpc(scene->FindActorById(demopeer::kDemoExchangeKeeper)));
        ASSERT_TRUE(s.StepUntil([&] { return ShopWindowText("兑换商店/货物列表").find("3. ") != std::string::npos; }));
        EXPECT_TRUE(ShopWindowShowing("兑换商店"));
        EXPECT_EQ(g_pProtection->m_exchangeShop.m_offers.size(), 3u);
    });
    EXPECT_EQ(code, 0);
    const std::vector<std::string> expected = {
        "client 1602178", "peer 1703291", "client 1602180", "peer 1703293", "peer 1703258", "client 1602007",
        "peer 1703021",   "client 1602071", "peer 1703120", "client 1602072", "client 1602076", "peer 1703132",
        "client 1602025", "peer 1703034", "client 1602123", "client 1602154", "peer 1703256"};
    EXPECT_TRUE(game.PeerSawInOrder(expected));
    for (const std::string& line : expected) std::cout << "in order: " << line << std::endl;
    // The remembered login's password never reaches the client's log.
    const std::string log = ShopFlowReadFile(ProgramDirectory() + "/Temp/Qel2.log");
    EXPECT_FALSE(log.empty());
    EXPECT_EQ(log.find(demoaccount::Password()), std::string::npos);
}
