// The refine window: slots filled from the bag, trading places with the
// carried item, the 800 ms pause and the 123-byte request.
#include "logic/ZRRefine.h"

#include <array>
#include <cstring>

#include "ItemTestSupport.h"
#include "logic/ItemTipData.h"
#include "core/ZRText.h"
#include "engine/CCAutoreleasePool.h"
#include "fairygui/GButton.h"
#include "fairygui/UIEventType.h"
#include "messages/CBaseMessage.h"
#include "messages/MsgEquip.h"
#include "logic/ItemTipWindowFake.h"

namespace {
using namespace itemtest;

constexpr int32_t kRefineLongName = 6101;
const char kRefineName40[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";

class RefineWindow : public ItemFixture {
protected:
    void SetUp() override {
        ItemFixture::SetUp();
        tagItemTemplate t;
        t.m_nId = kRefineLongName;
        t.m_strName = t.m_strShowName = kRefineName40;
        t.m_wType = 1;
        ItemTemplates().Records().push_back(t);
        ItemTemplates().Rebuild();
        ClearRefineEntries();
        for (uint32_t i = 0; i < 3; ++i) {
            fairygui::GButton* button = fairygui::GButton::create();
            button->retain();
            buttons.push_back(button);
            refine.CreateItemComp(button, i);
        }
        refine.CreateItemComp(fairygui::GButton::create(), 3);  // no fourth slot
        host.clearDropsCarried = true;
    }
    void TearDown() override {
        ClearRefineEntries();
        for (fairygui::GButton* b : buttons) b->release();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        ItemFixture::TearDown();
    }
    void Place(const CGameItem& item, int32_t slot, int32_t from = 0, int32_t cell = 12) {
        carried = item;
        host.carried = &carried;
        host.carriedType = from;
        host.carriedCell = cell;
        refine.ClickSlot(slot);
    }
    ZRRefine refine;
    std::vector<fairygui::GButton*> buttons;
    CGameItem carried;
};

TEST_F(RefineWindow, SlotsTakeBagItemsAndTradePlaces) {
    EXPECT_EQ(refine.GetSlot(3), nullptr);
    Place(MakeItem(kSword, 1), 0);
    EXPECT_EQ(g_RefineEntries[0].m_item.m_data.m_nGuid, 1u);
    EXPECT_EQ(g_RefineEntries[0].m_item.m_bySlot, 0);
    EXPECT_EQ(host.carried, nullptr);
    Place(MakeItem(kRing, 2), 0, 0, 14);  // occupied: the old item goes onto the mouse
    EXPECT_EQ(g_RefineEntries[0].m_item.m_data.m_nGuid, 2u);
    ASSERT_NE(host.carried, nullptr);
    EXPECT_EQ(host.carried->m_data.m_nGuid, 1u);
    EXPECT_EQ(std::make_pair(host.carriedType, host.carriedCell), std::make_pair(0, 14));
    Place(MakeItem(kRing, 3), 1, 2, 5);   // from the hero bag: nothing
    EXPECT_FALSE(g_RefineEntries[1].m_item.IsValid());
    Place(MakeItem(kRing, 3), 1, 0, -1);  // without a source cell: nothing
    EXPECT_FALSE(g_RefineEntries[1].m_item.IsValid());
    Place(MakeItem(kRing, 4), 1, 22, 0);  // a refine item is put back
    EXPECT_TRUE(host.Called("RestoreMovingItem"));

    host.carried = nullptr;
    refine.ClickSlot(0);  // nothing carried: picked up from the slot
    EXPECT_FALSE(g_RefineEntries[0].m_item.IsValid());
    EXPECT_TRUE(host.Called("Carry 2 22:0"));
}

// A script that makes a slot again on the same button: one click still acts once.
TEST_F(RefineWindow, ASlotMadeAgainActsOncePerClick) {
    refine.CreateItemComp(buttons[0], 0);
    refine.CreateItemComp(buttons[0], 0);
    carried = MakeItem(kSword, 1);
    host.carried = &carried;
    host.carriedType = 0;
    host.carriedCell = 12;
    buttons[0]->dispatchEvent(fairygui::UIEventType::Click);
    // Placed once; a second listener would have picked it up again at once.
    EXPECT_TRUE(g_RefineEntries[0].m_item.IsValid());
    EXPECT_EQ(g_RefineEntries[0].m_item.m_data.m_nGuid, 1u);
    EXPECT_EQ(host.carried, nullptr);
}

TEST_F(RefineWindow, ReturnGivesTheItemsBackToTheBag) {
    Place(MakeItem(kSword, 1, 1, 9), 0);
    Place(MakeItem(kRing, 2, 1, 10), 2);
    refine.ReturnItemBoxItem();
    EXPECT_FALSE(g_RefineEntries[0].m_item.IsValid());
    EXPECT_FALSE(g_RefineEntries[2].m_item.IsValid());
    // Slot bytes 0 and 2 (the refine slots) name quick-bar cells: the first free cells take them.
    EXPECT_NE(bag->FindItemById(1), nullptr);
    EXPECT_NE(bag->FindItemById(2), nullptr);
    EXPECT_EQ(ZRItem::CountFreeBagCells(), 38);
}

TEST_F(RefineWindow, RefineRequestBytesAndThePause) {
    RequestPeer peer(2);
    host.frameTime = 10000;
    Place(MakeItem(kSword, 0x0102030405060708ull), 0);
    refine.doRefine();  // one item: nothing sent, but the pause starts
    Place(MakeItem(kRing, 0x1112131415161718ull), 1);
    Place(MakeItem(kRefineLongName, 0x2122232425262728ull), 2);
    host.frameTime = 10800;
    refine.doRefine();  // 800 ms: still inside the pause
    EXPECT_TRUE(g_RefineEntries[2].m_item.IsValid());
    host.frameTime = 10801;
    refine.doRefine();
    for (const ItemSlotInfo& e : g_RefineEntries) EXPECT_FALSE(e.m_item.IsValid());
    Place(MakeItem(kSword, 7), 0);
    Place(MakeItem(kSword, 8), 1);
    Place(MakeItem(kSword, 9), 2);
    host.frameTime = 11000;
    refine.doRefine();  // 199 ms after the last: ignored
    EXPECT_TRUE(g_RefineEntries[0].m_item.IsValid());
    host.frameTime = 11700;
    refine.doRefine();

    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 2u);
    ASSERT_EQ(got[0].size(), static_cast<size_t>(CBaseMessage::kHeaderLength + 123));
    // Three 41-byte records: the id little-endian, then 33 name bytes padded with zeros.
    std::vector<uint8_t> expected;
    auto record = [&](std::initializer_list<uint8_t> id, const std::string& name) {
        expected.insert(expected.end(), id);
        std::string padded = name.substr(0, 33);
        padded.resize(33, '\0');
        expected.insert(expected.end(), padded.begin(), padded.end());
    };
    record({8, 7, 6, 5, 4, 3, 2, 1}, Utf8ToGbk("木剑"));
    record({0x18, 0x17, 0x16, 0x15, 0x14, 0x13, 0x12, 0x11}, Utf8ToGbk("金戒指"));
    record({0x28, 0x27, 0x26, 0x25, 0x24, 0x23, 0x22, 0x21}, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456");
    EXPECT_EQ(std::vector<uint8_t>(got[0].end() - 123, got[0].end()), expected);
    CBaseMessage message;
    message.Attach(got[0].data(), static_cast<int32_t>(got[0].size()));
    EXPECT_EQ(message.GetId(), 1602127);
    CMSG_CLIENT_REFINEITEM second;
    EXPECT_EQ(RequestPeer::Decode(got[1], second), 1602127);
    EXPECT_EQ(second.m_items[2].m_nItemId, 9u);
}

}  // namespace

namespace {

struct RefineTipRecorder : ItemTipWindowFake {
    void Show(const ItemTipData& tip, const ItemTipData* compare1, const ItemTipData* compare2) override {
        marks.push_back({tip.m_nIconTemplateId, compare1 != nullptr ? compare1->m_nIconTemplateId : -1,
                         compare2 != nullptr ? compare2->m_nIconTemplateId : -1});
    }
    void Hide() override { ++hides; }
    std::vector<std::array<int32_t, 3>> marks;
    int hides = 0;
};

TEST_F(RefineWindow, SlotTipComparesTheWornItem) {
    RefineTipRecorder window;
    items->SetTipWindows(&window, nullptr);
    values.SetBool("CXX-基础-装备比较", true);
    g_EquipItems[1] = MakeItem(kSword, 10);
    Place(MakeItem(kSword, 1), 0);
    refine.OnSlotRollOver(0);
    refine.OnSlotRollOver(1);  // empty slot: no tip
    refine.OnSlotRollOver(3);  // no such slot
    ASSERT_EQ(window.marks.size(), 1u);
    EXPECT_EQ(window.marks[0], (std::array<int32_t, 3>{kSword, kSword, -1}));
    g_EquipItems[1].Clear();
    items->SetTipWindows(nullptr, nullptr);
}

}  // namespace
