// Wearing, the quick-equip popup, the hero bag, the weapon upgrade and
// refining against the demo peer, through the demo scripts' windows: the
// sword picked up from the bag window's cell and put on the equipment
// window's weapon slot sends the wear request, the peer's take-on reply puts
// it into the worn table (before that, the quick-equip popup offers it with
// its countdown);
// the upgrade window asks for its list on opening; three items carried into
// the refine window's slots and its button send the refine request.
#include <gtest/gtest.h>

#include <string>

#include "core/ZREngine.h"
#include "logic/ItemHost.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRRefine.h"
#include "play/ZRProtection.h"
#include "testing/game/DemoWindows.h"
#include "testing/game/GameFixture.h"
#include "ui/UIItemComp.h"

using zrgametest::GameFixture;
using zrgametest::GameSession;

using zrgametest::ClickDemoWindowChild;
using zrgametest::DemoWindow;
using zrgametest::DemoWindowChild;
using zrgametest::DemoWindowText;
using zrgametest::OpenDemoWindow;

TEST(EquipFlow, WearTheSwordAndRefineThreeItems) {
    GameFixture game(GameFixture::OnFirstMap());
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    bool carried = false;
    const int code = game.Run([&](GameSession& s) {
        ASSERT_TRUE(s.EnterGame());
        // The peer's worn list (the dress alone) comes a few hundred
        // milliseconds after the bags: it replaces every slot, so the sword
        // is put on only once it has come.
        ASSERT_TRUE(s.StepUntil([] {
            return g_pProtection != nullptr && g_pProtection->m_bag.FindItemById(1003) &&
                   g_pProtection->m_bag.FindItemById(1004) && g_pProtection->m_heroBag.m_slots.GetCount() > 0 &&
                   g_EquipItems[0].IsValid() && g_EquipItems[0].m_data.m_nGuid == 1101;
        }));
        ZRBag& bag = g_pProtection->m_bag;
        ItemHost& host = GetItemHost();

        // The bag window: its cells start after the quick bar and its line
        // names what they hold.
        fairygui::Window* bagWindow = nullptr;
        ASSERT_TRUE(s.StepUntil([&] { return (bagWindow = OpenDemoWindow("背包")) != nullptr; }));
        s.Step(2);
        EXPECT_TRUE(bagWindow->isShowing());
        EXPECT_EQ(DemoWindowText("背包", "信息"), "背包：木剑、布衣(男)");
        const int32_t swordCell = bag.GetItemBagIndex(bag.FindItemById(1003));
        ASSERT_GE(swordCell, bag.m_quickBarCount);
        const std::string swordButton = "格子" + std::to_string(swordCell - bag.m_quickBarCount);
        ASSERT_NE(bag.m_itemComps.At(swordCell), nullptr);
        EXPECT_EQ(bag.m_itemComps.At(swordCell)->GetComponent(), DemoWindowChild("背包", swordButton));

        // The equipment window's weapon slot is the script's cell "装备1".
        ASSERT_NE(OpenDemoWindow("角色"), nullptr);
        s.Step(2);
        UIItemComp* weaponSlot = g_pProtection->m_equip.m_ownEquip.At(1);
        ASSERT_NE(weaponSlot, nullptr);
        EXPECT_EQ(weaponSlot->GetComponent(), DemoWindowChild("角色", "装备1"));

        // The quick-equip popup (as the server's auto-wear configuration
        // turns it on: popup mode, a 10 s countdown) offers the sword, the
        // weapon slot being empty; the script shows its name, the service
        // counts down on its button.
        g_pProtection->m_newItem.Configure(0, 1, 0, 10, 1);
        g_pProtection->m_newItem.AddNewItem(bag.FindItemById(1003));
        ASSERT_TRUE(s.StepUntil([] {
            fairygui::Window* popup = DemoWindow("自动穿戴");
            return popup != nullptr && popup->isShowing();
        }, 300));
        EXPECT_EQ(DemoWindowText("自动穿戴", "title"), "快捷装备");
        EXPECT_EQ(DemoWindowText("自动穿戴", "名称"), "木剑");
        ASSERT_NE(g_pProtection->m_newItem.m_slots.At(0), nullptr);
        EXPECT_EQ(g_pProtection->m_newItem.m_slots.At(0)->GetComponent(), DemoWindowChild("自动穿戴", "物品"));
        EXPECT_TRUE(s.StepUntil([] { return DemoWindowText("自动穿戴", "使用").rfind("使用(", 0) == 0; }, 300))
            << DemoWindowText("自动穿戴", "使用");
        // Closed by its close button: the queue is emptied, the sword stays in the bag.
        ASSERT_TRUE(ClickDemoWindowChild("自动穿戴", "关闭"));
        s.Step(2);
        EXPECT_FALSE(DemoWindow("自动穿戴")->isShowing());
        EXPECT_TRUE(g_pProtection->m_newItem.m_queue.empty());
        EXPECT_NE(bag.FindItemById(1003), nullptr);

        // The sword picked up from its bag cell, then put on the weapon slot.
        ASSERT_TRUE(ClickDemoWindowChild("背包", swordButton));
        int32_t type = -1, from = -1;
        carried = host.GetCarriedSource(type, from) && type == 0 && from == swordCell;
        ASSERT_TRUE(ClickDemoWindowChild("角色", "装备1"));
        EXPECT_TRUE(s.StepUntil([] { return g_EquipItems[1].IsValid() && g_EquipItems[1].m_data.m_nGuid == 1003; }));
        ASSERT_NE(weaponSlot->GetItem(), nullptr);
        EXPECT_EQ(weaponSlot->GetItem()->m_data.m_nGuid, 1003u);

        // The hero bag, from the bag window's button.
        ASSERT_TRUE(ClickDemoWindowChild("背包", "英雄背包"));
        ASSERT_TRUE(s.StepUntil([] { return DemoWindow("英雄背包") != nullptr; }, 300));
        s.Step(2);
        EXPECT_EQ(DemoWindowText("英雄背包", "信息"), "英雄背包：魔法戒指、金创药(小量)");

        // The weapon upgrade asks for its list on opening; the answer fills the list line.
        ASSERT_NE(OpenDemoWindow("武器升级"), nullptr);
        EXPECT_TRUE(s.StepUntil([] { return DemoWindowText("武器升级", "列表").rfind("武器升级列表 0", 0) == 0; }, 600))
            << DemoWindowText("武器升级", "列表");

        // The refine window from the bag window's button: the clothes from
        // their bag cell and the two potions off the quick bar into its three
        // slots, then its button.
        ASSERT_TRUE(ClickDemoWindowChild("背包", "合成"));
        ASSERT_TRUE(s.StepUntil([] { return DemoWindow("合成") != nullptr; }, 300));
        s.Step(2);
        const int32_t clothesCell = bag.GetItemBagIndex(bag.FindItemById(1004));
        ASSERT_GE(clothesCell, bag.m_quickBarCount);
        ASSERT_TRUE(ClickDemoWindowChild("背包", "格子" + std::to_string(clothesCell - bag.m_quickBarCount)));
        ASSERT_TRUE(ClickDemoWindowChild("合成", "格子0"));
        for (int32_t quick = 0; quick < 2; ++quick) {
            host.SetMovingItem(bag.m_items[static_cast<size_t>(quick)], 0, quick);
            bag.m_items[static_cast<size_t>(quick)].Clear();
            ASSERT_TRUE(ClickDemoWindowChild("合成", "格子" + std::to_string(quick + 1)));
        }
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(g_RefineEntries[i].m_item.IsValid()) << i;
        EXPECT_EQ(g_RefineEntries[0].m_item.m_data.m_nGuid, 1004u);
        ASSERT_TRUE(ClickDemoWindowChild("合成", "合成"));
        EXPECT_TRUE(s.StepUntil([&] { return game.PeerLineCount("client 1602127 refine") == 1; }));
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(carried);
    EXPECT_TRUE(game.PeerSawInOrder({"client 1602018 wear slot=1", "peer 1703061 slot=1 1003",
                                     "client 1602156 upgrade list", "peer 1703261 items=0",
                                     "client 1602127 refine 1004 1001 1002"}));
}
