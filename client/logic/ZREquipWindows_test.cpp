// The equipment windows: wearing the carried item by a click, the slot fit
// rules, the fill request of worn containers, picking worn items up, and the
// viewed player's windows that never react to clicks.
#include "logic/ZREquip.h"

#include <array>

#include "ItemTestSupport.h"
#include "logic/ItemTipData.h"
#include "engine/CCAutoreleasePool.h"
#include "fairygui/GButton.h"
#include "messages/MsgEquip.h"
#include "messages/MsgItem.h"
#include "settings/ZRSettings.h"
#include "ui/UIItemComp.h"
#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"
#include "logic/ItemTipWindowFake.h"

namespace {
using namespace itemtest;

constexpr int32_t kEquipTestDress = 6001;
constexpr int32_t kEquipTestMedal = 6002;
constexpr int32_t kEquipTestHelmet = 6003;
constexpr int32_t kEquipTestPouch = 6004;

class EquipWindows : public ItemFixture {
protected:
    void SetUp() override {
        ItemFixture::SetUp();
        ItemTemplateStore& table = ItemTemplates();
        // The types decide where these items fit: 9 goes to slot 0, 11 to slot 2, 13 to slot 4 and
        // 12 to slot 3.
        const struct {
            int32_t id;
            const char* name;
            int16_t type;
        } extra[] = {{kEquipTestDress, "布衣", 9},
                     {kEquipTestMedal, "勋章", 11},
                     {kEquipTestHelmet, "头盔", 13},
                     {kEquipTestPouch, "药袋", 12}};
        for (const auto& e : extra) {
            tagItemTemplate t;
            t.m_nId = e.id;
            t.m_strName = t.m_strShowName = e.name;
            t.m_wType = e.type;
            table.Records().push_back(t);
        }
        table.Rebuild();
        items->SetSettings(&settings);
        // Sizes the slot arrays, so it has to come before the loop below, which makes 87 slots for
        // each of three windows, 261 buttons in all.
        equip.appDidFinishLaunch();
        for (int32_t type : {3, 4, 5}) {
            for (int32_t slot = 0; slot < 87; ++slot) {
                fairygui::GButton* button = fairygui::GButton::create();
                button->retain();
                buttons.push_back(button);
                ASSERT_NE(equip.CreateEquipSlotComp(button, type, slot), nullptr);
            }
        }
        g_pLocalPlayer = &player;
        host.clearDropsCarried = true;
    }
    void TearDown() override {
        g_pLocalPlayer = nullptr;
        // The slot components are dropped first, while the buttons they were made on still exist.
        // Then the references taken in SetUp are given back and the pool is emptied.
        for (ZRItemCompArr* a : {&equip.m_ownEquip, &equip.m_heroEquip, &equip.m_otherEquip}) a->Resize(0);
        for (fairygui::GButton* b : buttons) b->release();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        ItemFixture::TearDown();
    }
    // Carries the item from the bag (or another container) and clicks the slot.
    void DropOn(const CGameItem& item, int32_t type, int32_t slot, int32_t from = 0) {
        carriedItem = item;
        host.carried = &carriedItem;
        host.carriedType = from;
        host.carriedCell = 10;
        equip.OnSlotClick(type, slot, false);
    }
    ZRSettings settings;
    ZREquip equip;
    std::vector<fairygui::GButton*> buttons;
    ItemTestActor player;
    CGameItem carriedItem;
};

// Eight drops give five requests. The ring on slot 3, the dress for the other gender and the bag
// item on the hero's window are refused. Ring 1 passes on slot 7 because 7 and 8 are a pair, and
// amulet 4 passes on slot 0 because its wear slot is 9.
TEST_F(EquipWindows, SlotFitRulesDecideTheWearRequest) {
    RequestPeer peer(5);
    DropOn(MakeItem(kRing, 1), 3, 7);
    DropOn(MakeItem(kRing, 2), 3, 8);
    DropOn(MakeItem(kRing, 3), 3, 3);          // not a ring slot: nothing
    DropOn(MakeItem(kAmulet, 4), 3, 0);        // talismans go where they are dropped
    DropOn(MakeItem(kAmulet, 5), 3, 6);        // slot 6 counts as 9 for them
    CGameItem dress = MakeItem(kEquipTestDress, 6);
    dress.m_data.m_vecAttr.push_back(tagItemAttr{256, 1, 0});
    DropOn(dress, 3, 0);                       // gender 1 on a gender 0 player: nothing
    DropOn(MakeItem(kEquipTestDress, 7), 3, 0);
    DropOn(MakeItem(kRing, 8), 4, 7);          // a bag item on the hero's window: nothing
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 5u);
    // Each pair is the slot and the item id in sending order. Amulet 5 was dropped on 6 but must
    // arrive as slot 9.
    const std::pair<int16_t, uint64_t> expected[] = {{7, 1}, {8, 2}, {0, 4}, {9, 5}, {0, 7}};
    for (size_t i = 0; i < got.size(); ++i) {
        CMSG_CLIENT_TAKEITEM wear;
        EXPECT_EQ(RequestPeer::Decode(got[i], wear), 1602018);
        EXPECT_EQ(std::make_pair(wear.m_nSlot, wear.m_nItemId), expected[i]) << i;
    }
    EXPECT_EQ(items->PendingRequestCount(0), 5u);
}

TEST_F(EquipWindows, MedalNeedsItsSlotSwitchAndHeroItemsTheHeroWindow) {
    // With the switch off, WearSlotOfItem gives -1 for the medal, so even its own slot 2 refuses
    // it.
    settings.m_setupJson.player_info.medal_show = false;
    DropOn(MakeItem(kEquipTestMedal, 1), 3, 2);
    EXPECT_EQ(items->PendingRequestCount(0), 0u);
    DropOn(MakeItem(kRing, 2), 3, 7, 2);  // from the hero bag onto the own window
    EXPECT_EQ(items->PendingRequestCount(0), 0u);
    RequestPeer peer(1);
    DropOn(MakeItem(kRing, 3), 4, 7, 2);  // from the hero bag onto the hero's window
    ASSERT_EQ(peer.Messages().size(), 1u);
    CMSG_CLIENT_TAKEITEM wear;
    // The hero's window sends its own request id, and the pending request is counted under
    // container 1 instead of 0.
    EXPECT_EQ(RequestPeer::Decode(peer.Messages()[0], wear), 1602140);
    EXPECT_EQ(wear.m_nSlot, 7);
    EXPECT_EQ(items->PendingRequestCount(1), 1u);
}

TEST_F(EquipWindows, DoubleClickOnAWornContainerSendsOneFillRequest) {
    g_EquipItems[3] = MakeItem(kEquipTestPouch, 30);
    g_EquipItems[3].m_data.m_vecAttr.push_back(tagItemAttr{527, 1, 0});
    // Plays the host's part in putting an item back: it returns to the slot it was lifted from and
    // nothing is carried any more. Without this the second click would find slot 3 empty and send
    // no fill request.
    host.onRestore = [this] {
        if (host.carriedType == 3) g_EquipItems[host.carriedCell] = host.moving;
        host.carried = nullptr;
    };
    RequestPeer peer(1);
    equip.OnSlotClick(3, 3, false);  // the first click of the double click picks it up
    EXPECT_TRUE(host.Called("Carry 30 3:3"));
    EXPECT_FALSE(g_EquipItems[3].IsValid());
    equip.OnSlotClick(3, 3, true);   // the second puts it back and asks for the fill
    EXPECT_TRUE(g_EquipItems[3].IsValid());
    ASSERT_EQ(peer.Messages().size(), 1u);
    CMSG_CLIENT_FILLCONTAINERITEM fill;
    EXPECT_EQ(RequestPeer::Decode(peer.Messages()[0], fill), 1602022);
    EXPECT_EQ(fill.m_nValue, 3);
    EXPECT_EQ(fill.m_nItemId, 30u);
}

TEST_F(EquipWindows, EmptyHelmetOrnamentPicksUpTheHelmet) {
    g_EquipItems[4] = MakeItem(kEquipTestHelmet, 40);
    // Slot 13 is empty, so the click is redirected and the helmet is reported as lifted from 3:4,
    // not 3:13.
    equip.OnSlotClick(3, 13, false);
    EXPECT_TRUE(host.Called("Carry 40 3:4"));
    EXPECT_FALSE(g_EquipItems[4].IsValid());
    // The first click left a recorded call and a carried item. Both are reset so that the second
    // click takes the pick-up path again and the empty list speaks for that click alone.
    host.calls.clear();
    host.carried = nullptr;
    equip.OnSlotClick(3, 13, false);  // nothing left to pick up
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(EquipWindows, ViewedPlayersWindowsIgnoreClicks) {
    g_EquipItemsThird[1] = MakeItem(kSword, 50);
    ASSERT_NE(equip.GetSlotComp(5, 1), nullptr);
    // The event goes through the button rather than OnSlotClick, since what is tested is that no
    // click listener is installed for type 5.
    equip.GetSlotComp(5, 1)->GetComponent()->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_TRUE(g_EquipItemsThird[1].IsValid());
    EXPECT_FALSE(host.Called("Carry 50 5:1"));
    // The counter-check: the same event on an own slot does lift the item, so the silence above is
    // not due to the way the event is sent.
    g_EquipItems[1] = MakeItem(kSword, 51);
    equip.GetSlotComp(3, 1)->GetComponent()->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_TRUE(host.Called("Carry 51 3:1"));
    // The table is global and would carry the sword into later tests.
    g_EquipItemsThird[1].Clear();
}

TEST_F(EquipWindows, ArraysAndWearSlots) {
    EXPECT_EQ(equip.GetSlotArray(6), &equip.m_ownFashion);
    EXPECT_EQ(equip.GetSlotArray(9), nullptr);
    EXPECT_EQ(equip.GetSlotArray(2), nullptr);
    EXPECT_EQ(equip.m_heroBlessing.GetCount(), 87);
    // Valid indices run from 0 to 86, so 87 is the first one outside.
    EXPECT_EQ(equip.GetSlotComp(3, 87), nullptr);
    // For paired slots the second one is expected, 8 for a ring and 6 for a bracelet; a potion
    // cannot be worn and gives -1.
    EXPECT_EQ(ZREquip::WearSlotOfItem(MakeItem(kRing, 1)), 8);
    EXPECT_EQ(ZREquip::WearSlotOfItem(MakeItem(kBracelet, 1)), 6);
    EXPECT_EQ(ZREquip::WearSlotOfItem(MakeItem(kAmulet, 1)), 9);
    EXPECT_EQ(ZREquip::WearSlotOfItem(MakeItem(kHpPotion, 1)), -1);
}

}  // namespace

namespace {

// The tip window as the windows' roll-overs fill it: the tip and its compare tips.
struct EquipTipRecorder : ItemTipWindowFake {
    void Show(const ItemTipData& tip, const ItemTipData* compare1, const ItemTipData* compare2) override {
        // Each call is kept as three template ids, with -1 where a compare tip was not passed.
        shown.push_back({tip.m_nIconTemplateId, compare1 != nullptr ? compare1->m_nIconTemplateId : -1,
                         compare2 != nullptr ? compare2->m_nIconTemplateId : -1});
    }
    void Hide() override { ++hides; }
    std::vector<std::array<int32_t, 3>> shown;
    int hides = 0;
};

TEST_F(EquipWindows, RollOverTipsCompareTheDrumAndWornRings) {
    EquipTipRecorder window;
    items->SetTipWindows(&window, nullptr);
    g_EquipItems[14] = MakeItem(kEquipTestPouch, 140);  // the drum cell
    g_EquipItems[15] = MakeItem(kSword, 150);           // the horse token
    equip.OnSlotRollOver(3, 15);
    ASSERT_EQ(window.shown.size(), 1u);
    // The hovered item comes first and the one from slot 14 second. The last entry is -1 because
    // the third tip was never filled.
    EXPECT_EQ(window.shown[0], (std::array<int32_t, 3>{kSword, kEquipTestPouch, -1}));
    g_EquipItems[4] = MakeItem(kEquipTestHelmet, 40);
    equip.OnSlotRollOver(3, 13);  // an empty helmet ornament shows the helmet
    ASSERT_EQ(window.shown.size(), 2u);
    EXPECT_EQ(window.shown[1][0], kEquipTestHelmet);
    equip.onItemRollOut(nullptr);
    EXPECT_GE(window.hides, 1);
    // The recorder is a local object, so it is taken out of the item service before it goes out of
    // scope.
    items->SetTipWindows(nullptr, nullptr);
}

}  // namespace

namespace {

TEST_F(EquipWindows, ACarriedRefillerFillsTheWornItemInsteadOfWearing) {
    g_EquipItems[3] = MakeItem(kGourd, 33);
    RequestPeer peer(1);
    DropOn(MakeItem(kReplenisher, 34), 3, 3);
    ASSERT_EQ(peer.Messages().size(), 1u);
    CBaseMessage message;
    message.Attach(peer.Messages()[0].data(), static_cast<int32_t>(peer.Messages()[0].size()));
    // This is the id of a refill, not the 1602018 of a wear request. Together with the single
    // message it shows that OnSlotClick stopped after ReplenishItem.
    EXPECT_EQ(message.GetId(), 1602199);
    EXPECT_TRUE(g_EquipItems[3].IsValid());
}

}  // namespace
