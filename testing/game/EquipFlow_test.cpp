// Wearing and refining against the demo peer: the sword carried from the bag
// onto the weapon slot of the equipment window sends the wear request, the
// peer's take-on reply puts it into the worn table; three bag items in the
// refine slots send the refine request.
#include <gtest/gtest.h>

#include "core/ZREngine.h"
#include "fairygui/GButton.h"
#include "logic/ItemHost.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRRefine.h"
#include "play/ZRProtection.h"
#include "testing/game/GameFixture.h"

using zrgametest::GameFixture;
using zrgametest::GameSession;

TEST(EquipFlow, WearTheSwordAndRefineThreeItems) {
    GameFixture::Options options;
    options.peer.mapChangeMs = 0;
    GameFixture game(options);
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    bool carried = false;
    const int code = game.Run([&](GameSession& s) {
        ASSERT_TRUE(s.EnterGame());
        ASSERT_TRUE(s.StepUntil([] { return g_pProtection != nullptr && g_pProtection->m_bag.FindItemById(1003); }));
        ZRBag& bag = g_pProtection->m_bag;
        fairygui::GButton* weaponCell = fairygui::GButton::create();
        weaponCell->retain();
        ASSERT_NE(g_pProtection->m_equip.CreateEquipSlotComp(weaponCell, 3, 1), nullptr);
        // The sword (bag cell 6) picked up onto the mouse, then dropped on the weapon slot.
        const int32_t cell = bag.GetItemBagIndex(bag.FindItemById(1003));
        ASSERT_GE(cell, 0);
        ItemHost& host = GetItemHost();
        host.SetMovingItem(bag.m_items[static_cast<size_t>(cell)], 0, cell);
        bag.m_items[static_cast<size_t>(cell)].Clear();
        int32_t type = -1, from = -1;
        carried = host.GetCarriedSource(type, from) && type == 0;
        g_pProtection->m_equip.OnSlotClick(3, 1, false);
        EXPECT_TRUE(s.StepUntil([] { return g_EquipItems[1].IsValid() && g_EquipItems[1].m_data.m_nGuid == 1003; }));
        // Three bag items into the refine entries, then the refine button.
        int n = 0;
        for (CGameItem& item : bag.m_items) {
            if (!item.IsValid() || n == 3) continue;
            g_RefineEntries[n].m_item = item;
            g_RefineEntries[n].m_item.m_bySlot = static_cast<uint8_t>(n);
            ++n;
        }
        ASSERT_EQ(n, 3);
        g_pProtection->m_refine.doRefine();
        EXPECT_TRUE(s.StepUntil([&] { return game.PeerLineCount("client 1602127 refine") == 1; }));
        g_pProtection->m_equip.m_ownEquip.Set(1, nullptr);
        weaponCell->release();
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(carried);
    EXPECT_TRUE(game.PeerSawInOrder({"client 1602018 wear slot=1", "peer 1703061 slot=1 1003", "client 1602127 refine"}));
}
