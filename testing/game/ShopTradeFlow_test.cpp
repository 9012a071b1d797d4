// The shop and trade windows of the demo scripts against the demo peer's
// "shops" scenario: the merchant's dialog opens the goods window and a skill
// book is bought from it; the storage keeper's list fills the storage window; a
// face-to-face trade with the demo player shows the partner's item and gold,
// takes one own item and completes; the stall seller's sign shows the stall
// window, whose goods are bought after the question box; the exchange keeper
// opens the exchange shop, which lists its offers; the pet keeper opens the
// main screen's pet-shop window, where a pet is chosen and bought. Every step
// goes through the demo windows' script handlers (object clicks, the demo
// scripts' functions).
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
#include "testing/game/DemoWindows.h"
#include "testing/game/GameFixture.h"
#include "ui/UIItemComp.h"
#include "ui/ZRBlock.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRMapLayer.h"
#include "engine/CCLabel.h"
#include "engine/CCSprite.h"

using zrgametest::GameFixture;
using zrgametest::GameSession;
using zrgametest::ClickDemoModuleObject;
using zrgametest::DemoModuleObject;
using zrgametest::DemoModuleText;
using zrgametest::DemoWindowShown;
using zrgametest::RunDemoLua;

namespace {

uint64_t SlotItemId(const ZRItemCompArr& slots, int32_t index) {
    UIItemComp* slot = slots.At(index);
    const CGameItem* item = slot != nullptr ? slot->GetItem() : nullptr;
    return item != nullptr ? item->m_data.m_nGuid : 0;
}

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
    GameFixture::Options options = GameFixture::OnFirstMap();
    options.peer.scenarioFile = scenarios;
    options.peer.scenarioName = demoroot::kShopsScenario;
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
        ASSERT_TRUE(s.StepUntil([&] { return DemoModuleText("NPC商店/货物列表").find("3. ") != std::string::npos; }));
        EXPECT_TRUE(DemoWindowShown("NPC商店"));
        EXPECT_EQ(g_pProtection->m_shop.m_nKind, 1);
        EXPECT_EQ(DemoModuleText("NPC商店/显示页码"), "1/1");
        const std::string goods = DemoModuleText("NPC商店/货物列表");
        EXPECT_NE(goods.find("2. 金创药(小量)"), std::string::npos) << goods;
        EXPECT_NE(goods.find("3. 火球术(技能书)"), std::string::npos) << goods;
        ASSERT_TRUE(RunDemoLua("zrDemoShopPick(2)"));
        ASSERT_TRUE(ClickDemoModuleObject("NPC商店/购买"));

        // The buy result is followed by the storage keeper: the list fills
        // the storage window's slots.
        ASSERT_TRUE(s.StepUntil([&] { return DemoWindowShown("仓库"); }));
        ZRStorage& storage = g_pProtection->m_storage;
        EXPECT_EQ(SlotItemId(storage.m_slots[0], 0), 3001u);
        EXPECT_EQ(SlotItemId(storage.m_slots[0], 2), 3003u);

        // Face to face with the demo player: the partner's item and name, one
        // own item in, the partner's gold, both confirm.
        ASSERT_TRUE(RunDemoLua("ZRDeal:SendRequest(\"演示玩家\")"));
        ASSERT_TRUE(s.StepUntil([&] { return DemoWindowShown("面对面交易") && game.PeerSaw("peer 1703127"); }));
        ZRDeal& deal = g_pProtection->m_deal;
        ASSERT_TRUE(s.StepUntil([&] { return SlotItemId(deal.m_otherSlots, 0) == 9001u; }));
        ASSERT_TRUE(s.StepUntil([&] { return DemoModuleText("面对面交易/对方名字") == "对方：演示玩家"; }));
        ZRBag* bag = ZRBag::GetInstance();
        ASSERT_NE(bag, nullptr);
        const CGameItem* sword = bag->FindItemById(1003);
        ASSERT_NE(sword, nullptr);
        UIMainModule* main = UIMainModule::GetInstance();
        ASSERT_NE(main, nullptr);
        main->SetMovingItem(*sword, 0, 6);
        ASSERT_TRUE(ClickDemoModuleObject("面对面交易/自己格子", 0));
        ASSERT_TRUE(s.StepUntil([&] { return DemoModuleText("面对面交易/对方金币") == "对方金币：500"; }));
        ASSERT_TRUE(ClickDemoModuleObject("面对面交易/确定"));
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
        ASSERT_TRUE(s.StepUntil([&] { return DemoWindowShown("摆摊-他人"); }));
        ZRStall& stall = g_pProtection->m_stall;
        ASSERT_TRUE(s.StepUntil([&] { return DemoModuleText("摆摊-他人/摊位名字") == "摊位：演示摊主"; }));
        EXPECT_EQ(SlotItemId(stall.m_viewedSlots, 1), 4002u);
        ASSERT_TRUE(ClickDemoModuleObject("摆摊-他人/格子", 1));
        ASSERT_TRUE(ClickDemoModuleObject("摆摊-他人/购买"));
        UIMessageBoxWnd* question = UIMessageBoxWnd::GetCurrent();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->GetText().rfind("你将以2000", 0), 0u) << question->GetText();
        question->onClickOK();
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("client 1602123"); }));

        // The exchange keeper opens the exchange shop; its window asks for and
        // lists the three offers.
        s.Step(40);
        ASSERT_TRUE(scene->ProcessClickNpc(scene->FindActorById(demopeer::kDemoExchangeKeeper)));
        ASSERT_TRUE(s.StepUntil([&] { return DemoModuleText("兑换商店/货物列表").find("3. ") != std::string::npos; }));
        EXPECT_TRUE(DemoWindowShown("兑换商店"));
        EXPECT_EQ(g_pProtection->m_exchangeShop.m_offers.size(), 3u);

        // The pet keeper opens the main screen's own pet-shop window: its pane
        // lists the three pets, shows the first one's data and plays its
        // animation in the figure's node (scaled by the pet's scale); the
        // next pet is chosen and bought.
        s.Step(40);
        ASSERT_TRUE(scene->ProcessClickNpc(scene->FindActorById(demopeer::kDemoPetKeeper)));
        ASSERT_TRUE(s.StepUntil([&] { return DemoModuleText("宠物商店/宠物列表").find("3. 火凤 Lv20") != std::string::npos; }));
        UIMainModule* mainScreen = UIMainModule::GetInstance();
        ASSERT_NE(mainScreen, nullptr);
        fairygui::Window* petWindow = mainScreen->UIGet_PetShop();
        ASSERT_NE(petWindow, nullptr);
        EXPECT_TRUE(petWindow->isShowing());
        ASSERT_NE(petWindow->getContentPane(), nullptr);
        EXPECT_EQ(petWindow->getContentPane()->getChild("宠物"), DemoModuleObject("宠物商店/宠物列表"));
        const std::string pets = DemoModuleText("宠物商店/宠物列表");
        EXPECT_EQ(pets.rfind("1. 小狼 Lv5  100", 0), 0u) << pets;
        EXPECT_NE(pets.find("2. 灵猫 Lv8  260"), std::string::npos) << pets;
        EXPECT_EQ(g_pProtection->m_petShop.GetPetCount(), 3);
        EXPECT_EQ(DemoModuleText("宠物商店/宠物信息").rfind("小狼\n等级 5  价格 100", 0), 0u)
            << DemoModuleText("宠物商店/宠物信息");
        fairygui::GObject* figure = DemoModuleObject("宠物商店/形象");
        ASSERT_NE(figure, nullptr);
        ASSERT_TRUE(s.StepUntil([&] { return figure->displayObject()->getScaleX() == 1.5f; }, 60));
        EXPECT_TRUE(g_pProtection->m_petShop.m_bActionCurrent);
        EXPECT_EQ(g_pProtection->m_petShop.m_nCurrentAvatar, 20);
        ASSERT_TRUE(ClickDemoModuleObject("宠物商店/下一只"));
        EXPECT_EQ(DemoModuleText("宠物商店/宠物信息").rfind("灵猫\n等级 8", 0), 0u);
        EXPECT_EQ(g_pProtection->m_petShop.m_nCurrentAvatar, 21);
        ASSERT_TRUE(s.StepUntil([&] { return figure->displayObject()->getScaleX() == 1.2f; }, 60));
        ASSERT_TRUE(ClickDemoModuleObject("宠物商店/购买"));
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("client 1602173 100 灵猫"); }));
        // Closed by its close button and opened again: the same pane shows
        // the same three pets, the first one selected.
        fairygui::GComponent* pane = petWindow->getContentPane();
        ASSERT_TRUE(zrgametest::ClickDemoObject(pane->getChild("关闭")));
        EXPECT_FALSE(petWindow->isShowing());
        s.Step(40);
        ASSERT_TRUE(scene->ProcessClickNpc(scene->FindActorById(demopeer::kDemoPetKeeper)));
        ASSERT_TRUE(s.StepUntil([&] { return petWindow->isShowing() && figure->displayObject()->getScaleX() == 1.5f; }, 600));
        EXPECT_EQ(petWindow->getContentPane(), pane);
        EXPECT_EQ(DemoModuleText("宠物商店/宠物列表"), pets);
        EXPECT_EQ(g_pProtection->m_petShop.GetPetCount(), 3);
    });
    EXPECT_EQ(code, 0);
    const std::vector<std::string> expected = {
        "client 1602178", "peer 1703291", "client 1602180", "peer 1703293", "peer 1703258", "client 1602007",
        "peer 1703021",   "client 1602071", "peer 1703120", "client 1602072", "client 1602076", "peer 1703132",
        "client 1602025", "peer 1703034", "client 1602123", "client 1602154", "peer 1703256"};
    EXPECT_TRUE(game.PeerSawInOrder(expected));
    for (const std::string& line : expected) std::cout << "in order: " << line << std::endl;
    EXPECT_TRUE(game.PeerSawInOrder({"client 1602154", "client 1602025", "peer 1705042 DemoPetShop", "peer 1703289",
                                     "peer 1703289", "peer 1703289", "client 1602173 100 灵猫"}));
    // The remembered login's password never reaches the client's log.
    const std::string log = ShopFlowReadFile(ProgramDirectory() + "/Temp/Qel2.log");
    EXPECT_FALSE(log.empty());
    EXPECT_EQ(log.find(demoaccount::Password()), std::string::npos);
}
