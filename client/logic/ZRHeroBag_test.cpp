// The hero bag window: refresh, pick-up, put-down, swap, take-off, right click,
// drop with its throttle and confirmation, split answers.
#include "logic/ZRHeroBag.h"

#include <array>

#include "ItemTestSupport.h"
#include "logic/ItemTipData.h"
#include "engine/CCAutoreleasePool.h"
#include "fairygui/GButton.h"
#include "messages/MsgEquip.h"
#include "messages/MsgItem.h"
#include "messages/MsgPlayerInfo.h"
#include "ui/UIItemComp.h"
#include "world/ZRActorObject.h"
#include "world/ZRHeroInfo.h"
#include "world/ZRWorldHost.h"
#include "logic/ItemTipWindowFake.h"

namespace {
using namespace itemtest;

// Gives each test a window whose 40 cells each own a live button, plus a local player. The hero
// item table, the host that records calls and the item service come from the base fixture, so a
// test fills g_HeroItems, refreshes, clicks, then reads the recorded calls and the sent messages.
class HeroBagWindow : public ItemFixture {
protected:
    void SetUp() override {
        ItemFixture::SetUp();
        // With this off, a right click moves the item to the player's bag; the right-click test
        // turns it on for its second half.
        values.SetBool("CXX-基础-右键使用", false);
        for (int32_t i = 0; i < ZRHeroBag::kCells; ++i) {
            fairygui::GButton* button = fairygui::GButton::create();
            buttons.push_back(button);
            // create() returns an autoreleased object, so the raw pointers in buttons need a
            // reference of their own. TearDown gives it back.
            button->retain();
            heroBag.CreateHeroBagUIItemComp(button, i);
        }
        g_pLocalPlayer = &player;
    }
    void TearDown() override {
        // The player is a member of the fixture, so the global pointer must not outlive it.
        g_pLocalPlayer = nullptr;
        // The slots let go of their components before the buttons those were made on are released;
        // clearing the pool then frees what was only autoreleased, ahead of the base teardown.
        heroBag.m_slots.Resize(0);
        for (fairygui::GButton* b : buttons) b->release();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        ItemFixture::TearDown();
    }
    ZRHeroBag heroBag;
    std::vector<fairygui::GButton*> buttons;
    ItemTestActor player;
};

TEST_F(HeroBagWindow, RefreshOnlyWhileTheWindowIsOpen) {
    g_HeroItems[3] = MakeItem(kSword, 33);
    host.heroBagOpen = false;
    // The sword is already in the table, but a closed window takes nothing from it: the validity
    // check asks the slot, which is still empty.
    EXPECT_EQ(heroBag.RefreshItems(), 0);
    EXPECT_FALSE(heroBag.CheckIsVaildItemByIndex(3));
    host.heroBagOpen = true;
    EXPECT_EQ(heroBag.RefreshItems(), 40);
    EXPECT_TRUE(heroBag.CheckIsVaildItemByIndex(3));
    EXPECT_EQ(heroBag.GetUIItemNameByIndex(3), "木剑");
    EXPECT_EQ(heroBag.GetUIItemNameByIndex(4), "");
    EXPECT_FALSE(heroBag.CheckIsVaildItemByIndex(40));  // out of range: logged, false
    EXPECT_EQ(heroBag.GetHeroBagItemBoxCount(), 40);
}

// Follows one sword through the window: 5 to the hand, to 9, to the hand, to 7, where it displaces
// the ring. Two numberings meet here: the host knows the hero bag as source type 2, while the
// index messages call it container 3.
TEST_F(HeroBagWindow, PickUpPutDownAndSwap) {
    g_HeroItems[5] = MakeItem(kSword, 55, 1, 5);
    g_HeroItems[7] = MakeItem(kRing, 77, 1, 7);
    heroBag.RefreshItems();
    EXPECT_FALSE(heroBag.ClickItem(9, 0, 0));  // empty cell, nothing carried
    EXPECT_TRUE(host.calls.empty());

    // Two requests are expected, the put-down and the swap. Picking an item up sends nothing, and
    // neither does the refused click on cell 11.
    RequestPeer peer(2);
    EXPECT_FALSE(heroBag.ClickItem(5, 31, 47));
    EXPECT_TRUE(host.Called("Carry 55 2:5"));
    EXPECT_TRUE(host.Called("At 31,47")) << "carried from the point it was taken at";
    // A pick-up empties the table cell at once, so the carried copy is the only one until it is
    // put down.
    EXPECT_FALSE(g_HeroItems[5].IsValid());
    EXPECT_TRUE(heroBag.ClickItem(9, 0, 0));  // onto an empty cell
    EXPECT_EQ(g_HeroItems[9].m_data.m_nGuid, 55u);
    // The item's own slot byte follows the cell it lands in; it was 5 before.
    EXPECT_EQ(g_HeroItems[9].m_bySlot, 9);
    EXPECT_TRUE(host.Called("ClearMovingItem"));

    // The hand must be empty for the next click to be a pick-up; with an item still carried it
    // would count as a put-down.
    host.carried = nullptr;
    EXPECT_FALSE(heroBag.ClickItem(9, 0, 0));   // pick it up again
    EXPECT_FALSE(heroBag.ClickItem(7, 12, 64));  // onto the ring: the two trade places
    EXPECT_TRUE(host.Called("At 12,64")) << "the ring is carried from the click's point";
    EXPECT_EQ(g_HeroItems[7].m_data.m_nGuid, 55u);
    EXPECT_EQ(g_HeroItems[7].m_bySlot, 7);
    ASSERT_NE(host.carried, nullptr);
    EXPECT_EQ(host.carried->m_data.m_nGuid, 77u);
    EXPECT_EQ(host.carriedType, 2);
    // The ring lay in cell 7 but is now carried as coming from 9, the cell the sword had left.
    // That is also the cell the swap message gives it.
    EXPECT_EQ(host.carriedCell, 9);
    // A cell holding an item of an unloaded template is neither written over nor
    // swapped: the carried ring stays carried.
    g_HeroItems[11] = MakeUnloadedItem(99, 11);
    // The earlier put-down recorded ClearMovingItem, so the list is emptied for the check below to
    // see this click alone.
    host.calls.clear();
    EXPECT_FALSE(heroBag.ClickItem(11, 0, 0));
    EXPECT_EQ(g_HeroItems[11].m_data.m_nGuid, 99u);
    ASSERT_NE(host.carried, nullptr);
    EXPECT_EQ(host.carried->m_data.m_nGuid, 77u);
    EXPECT_FALSE(host.Called("ClearMovingItem"));

    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 2u);
    CMSG_CLIENT_UPDATE_ITEM_INDEX put, swap;
    EXPECT_EQ(RequestPeer::Decode(got[0], put), 1602008);
    EXPECT_EQ(put.m_nContainer, 3);
    EXPECT_EQ(put.m_vecEntries, (std::vector<CMSG_CLIENT_UPDATE_ITEM_INDEX::Entry>{{55, 9}}));
    EXPECT_EQ(RequestPeer::Decode(got[1], swap), 1602008);
    EXPECT_EQ(swap.m_nContainer, 3);
    // Both halves of a swap travel in one message as id and new cell: ring 77 to 9, sword 55 to 7.
    EXPECT_EQ(swap.m_vecEntries, (std::vector<CMSG_CLIENT_UPDATE_ITEM_INDEX::Entry>{{77, 9}, {55, 7}}));
}

// The receiving stack shows the sum at once, 5 + 4 = 9, before an answer arrives. The carried four
// are only hidden, not dropped, since the request may still be refused.
TEST_F(HeroBagWindow, AMergeHidesTheCarriedStackWhileItWaits) {
    g_HeroItems[5] = MakeItem(kHpPotion, 55, 5, 5);
    g_HeroItems[6] = MakeItem(kHpPotion, 66, 4, 6);
    heroBag.RefreshItems();
    RequestPeer peer(1);
    EXPECT_FALSE(heroBag.ClickItem(6, 0, 0));  // pick up the four
    EXPECT_FALSE(heroBag.ClickItem(5, 0, 0));  // onto the five: a merge, no swap
    EXPECT_EQ(g_HeroItems[5].m_data.m_nGuid, 55u);
    EXPECT_EQ(g_HeroItems[5].m_data.m_nCount, 9);
    EXPECT_TRUE(host.Called("HideIcon"));
    ASSERT_NE(host.carried, nullptr);
    EXPECT_EQ(host.carried->m_data.m_nGuid, 66u);
    CMSG_CLIENT_ITEMSUMCOUNT merge;
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(RequestPeer::Decode(got[0], merge), 1602129);
    // The source field holds the stack that receives (55) and the destination field the stack
    // merged into it (66). The value 2 is the hero bag's container number, as in PendingMerge.
    EXPECT_EQ(merge.m_nSrcItemId, 55u);
    EXPECT_EQ(merge.m_nDstItemId, 66u);
    EXPECT_EQ(merge.m_nValue, 2);
}

// The window an item was carried from decides the request: types 4 and 13 take hero equipment off,
// type 0 moves an item over from the player's bag.
TEST_F(HeroBagWindow, TakeOffAndMovesFromTheBag) {
    heroBag.RefreshItems();
    RequestPeer peer(3);
    const CGameItem worn = MakeItem(kSword, 90);
    host.carried = &worn;
    host.carriedType = 4;
    host.carriedCell = 1;
    heroBag.ClickItem(0, 0, 0);
    const CGameItem zodiac = MakeItem(kRing, 91);
    host.carried = &zodiac;
    host.carriedType = 13;
    host.carriedCell = 2;
    heroBag.ClickItem(0, 0, 0);
    // Item 92 has the same id and cell in the bag's records and in the carried copy, so source
    // type 0 with cell 8 leads to one item.
    bag->m_items[8] = MakeItem(kScroll, 92, 1, 8);
    const CGameItem fromBag = MakeItem(kScroll, 92, 1, 8);
    host.carried = &fromBag;
    host.carriedType = 0;
    host.carriedCell = 8;
    fairygui::GButton* cell8 = fairygui::GButton::create();
    bag->m_itemComps.Set(8, UIItemComp::create(cell8, 0));
    heroBag.ClickItem(4, 0, 0);
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 3u);
    CMSG_CLIENT_TAKEITEM first, second;
    EXPECT_EQ(RequestPeer::Decode(got[0], first), 1602141);
    EXPECT_EQ(first.m_nSlot, 1);
    EXPECT_EQ(first.m_nItemId, 90u);
    EXPECT_EQ(RequestPeer::Decode(got[1], second), 1602141);
    // Zodiac cells start at worn slot 30, so cell 2 is taken off slot 32; equipment cell 1 above
    // stays 1.
    EXPECT_EQ(second.m_nSlot, 32);
    CMSG_CLIENT_MOVEITEM move;
    EXPECT_EQ(RequestPeer::Decode(got[2], move), 1602136);
    EXPECT_EQ(move.m_nItemId, 92u);
    EXPECT_EQ(move.m_nIndex, 4);
    // Requests wait under the container they concern: both take-offs under 1, the hero bag, and
    // the move under 0, the bag its item leaves.
    EXPECT_EQ(items->PendingRequestCount(1), 2u);
    EXPECT_EQ(items->PendingRequestCount(0), 1u);
    EXPECT_EQ(ZRHeroBag::TakeOffSlotOf(7, 48), 48);  // fashion windows number cells by worn slot
    EXPECT_EQ(ZRHeroBag::TakeOffSlotOf(0, 3), -1);
}

TEST_F(HeroBagWindow, RightClickMovesToTheBagOrUses) {
    g_HeroItems[2] = MakeItem(kSword, 22);
    heroBag.RefreshItems();
    {
        RequestPeer peer(1);
        heroBag.RightClick(2);
        EXPECT_FALSE(g_HeroItems[2].IsValid());  // emptied at once
        CMSG_CLIENT_MOVEITEM move;
        ASSERT_EQ(peer.Messages().size(), 1u);
        EXPECT_EQ(RequestPeer::Decode(peer.Messages()[0], move), 1602137);
        EXPECT_EQ(move.m_nItemId, 22u);
        // Index -1 names no target cell, unlike the move into the hero bag, which asks for the
        // clicked cell.
        EXPECT_EQ(move.m_nIndex, -1);
    }
    // No second refresh follows this write, so the right click has to work from the table's
    // present contents.
    g_HeroItems[3] = MakeItem(kHpPotion, 33);
    values.SetBool("CXX-基础-右键使用", true);
    heroBag.RightClick(3);
    EXPECT_TRUE(host.Called("HeroUse 3"));
    const CGameItem carried = MakeItem(kRing, 44);
    // While something is carried, a right click only puts that item back; the potion under the
    // pointer is left alone.
    host.carried = &carried;
    heroBag.RightClick(3);
    EXPECT_TRUE(host.Called("RestoreMovingItem"));
}

TEST_F(HeroBagWindow, DropThrottleDeadRuleAndBoundConfirmation) {
    g_HeroItems[1] = MakeItem(kSword, 11);
    g_HeroItems[2] = MakeItem(kBoundPotion, 12, 5);
    // The brackets in this name must reach the confirmation box escaped, or the box would read
    // them as markup.
    g_HeroItems[2].m_data.m_strName = "a<b>";
    g_HeroItems[2].m_data.m_vecAttr = {tagItemAttr{4, 1, 0}};  // bound
    heroBag.RefreshItems();
    player.m_bDead = 1;
    heroBag.DropItWithTips(1);
    EXPECT_EQ(host.boxes, std::vector<std::string>{"死亡状态下，不能丢物品！"});
    player.m_bDead = 0;
    // The death notice is removed so that the empty list below proves that the unbound sword was
    // dropped without a question.
    host.boxes.clear();

    host.frameTime = 1000;
    RequestPeer peer(1);
    heroBag.DropItWithTips(1);
    host.frameTime = 1099;
    // 1099 - 1000 = 99 ms is too soon, while 1100 is exactly 100 ms after the sword and passes.
    // The ignored attempt therefore does not restart the wait.
    heroBag.DropItWithTips(2);  // within 100 ms: ignored
    EXPECT_TRUE(host.boxes.empty());
    host.frameTime = 1100;
    heroBag.DropItWithTips(2);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], "confirm <a&lt;b&gt;/FCOLOR=249> 为绑定物品，丢弃后摧毁，是否丢弃？");
    // Only the sword's request has gone out; the bound potion sends nothing while its question is
    // open.
    ASSERT_EQ(peer.Messages().size(), 1u);
    CMSG_CLIENT_DROPITEM drop;
    EXPECT_EQ(RequestPeer::Decode(peer.Messages()[0], drop), 1602144);
    EXPECT_EQ(drop.m_nItemId, 11u);
    host.confirmCancel();
    EXPECT_FALSE(items->PendingDrop(true).IsValid());
}

// The answers are 0 for an empty cell, 1 for an item that cannot be split (a single potion, a
// sword) and 2 for a stack that can, here three potions.
TEST_F(HeroBagWindow, SplitAnswers) {
    g_HeroItems[0] = MakeItem(kHpPotion, 1, 1);
    g_HeroItems[1] = MakeItem(kHpPotion, 2, 3);
    g_HeroItems[2] = MakeItem(kSword, 3, 1);
    heroBag.RefreshItems();
    EXPECT_EQ(heroBag.IsCanSplite(0), 1);
    EXPECT_EQ(heroBag.IsCanSplite(1), 2);
    EXPECT_EQ(heroBag.IsCanSplite(2), 1);
    EXPECT_EQ(heroBag.IsCanSplite(3), 0);
    EXPECT_EQ(heroBag.GetUIItemCountByIndex(1), 3);
    // In split mode a left click asks for a split instead of picking up, so the stack stays in its
    // cell.
    host.splitMode = true;
    heroBag.ClickItem(1, 0, 0);
    EXPECT_TRUE(host.Called("Split hero 2"));
    EXPECT_TRUE(g_HeroItems[1].IsValid());
}

}  // namespace

namespace {

// Stands in for the tip window and notes each Show as three numbers, with -1 where no compare tip
// was given.
struct HeroTipRecorder : ItemTipWindowFake {
    void Show(const ItemTipData& tip, const ItemTipData* compare1, const ItemTipData* compare2) override {
        marks.push_back({tip.m_nIconTemplateId, compare1 != nullptr ? compare1->m_nCompareMark : -1,
                         compare2 != nullptr ? compare2->m_nCompareMark : -1});
    }
    void Hide() override {}
    std::vector<std::array<int32_t, 3>> marks;  // the item, then the compare marks
};

TEST_F(HeroBagWindow, TipComparesTheHerosWornItems) {
    HeroTipRecorder window;
    items->SetTipWindows(&window, nullptr);
    InitHeroInfo();
    g_pHeroInfo->m_bHeroExists = 1;
    values.SetBool("CXX-基础-装备比较", true);
    g_HeroItems[6] = MakeItem(kRing, 60);
    g_HeroItems[7] = MakeItem(kSword, 61);
    // Rings can be worn in slots 7 and 8, so a ring in the bag is shown beside both, with marks 2
    // and 3.
    g_EquipItemsSecond[7] = MakeItem(kRing, 70);
    g_EquipItemsSecond[8] = MakeItem(kRing, 80);
    g_EquipItems[1] = MakeItem(kSword, 10);  // the player's weapon is not the hero's
    heroBag.RefreshItems();
    heroBag.ShowItemInfoByIndex(6);
    heroBag.ShowItemInfoByIndex(7);
    heroBag.ShowItemInfoByIndex(8);  // empty: no tip
    ASSERT_EQ(window.marks.size(), 2u);
    EXPECT_EQ(window.marks[0], (std::array<int32_t, 3>{kRing, 2, 3}));
    EXPECT_EQ(window.marks[1], (std::array<int32_t, 3>{kSword, -1, -1}));
    // The service does not own the window, so the pointer is withdrawn before the local recorder
    // goes away. The global hero info is reset for the tests that follow.
    items->SetTipWindows(nullptr, nullptr);
    *g_pHeroInfo = HeroInfo();
}

// Making a cell again must not leave a second click handler on its button. With two, the first
// would pick the sword up and the second would put it straight back.
TEST_F(HeroBagWindow, ACellMadeAgainAnswersAClickOnce) {
    g_HeroItems[5] = MakeItem(kSword, 55, 1, 5);
    heroBag.RefreshItems();
    // The window's script makes the same cell again each time it opens.
    for (int i = 0; i < 3; ++i) heroBag.CreateHeroBagUIItemComp(buttons[5], 5);
    heroBag.RefreshItems();
    // The event goes through the button rather than ClickItem, so every handler registered on it
    // runs.
    buttons[5]->dispatchEvent(fairygui::UIEventType::Click);
    size_t carries = 0;
    // rfind with position 0 matches only at the start of the string, which makes it a prefix test.
    for (const std::string& call : host.calls) carries += call.rfind("Carry ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(carries, 1u) << "one click picks the item up once";
    EXPECT_TRUE(host.Called("At 7,8")) << "a click without an input event carries from the last mouse position";
    ASSERT_NE(host.carried, nullptr);
    EXPECT_EQ(host.carried->m_data.m_nGuid, 55u);
    EXPECT_FALSE(g_HeroItems[5].IsValid()) << "it was not put straight back";
    EXPECT_FALSE(host.Called("ClearMovingItem"));
}

}  // namespace
