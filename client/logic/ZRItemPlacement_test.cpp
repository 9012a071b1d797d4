// Pending item requests and the placement of single items: arrival in the bag,
// the storage and the hero bag, replacement, removal, stack counts and swaps.
#include <functional>

#include "ItemTestSupport.h"
#include "core/ZRText.h"
#include "logic/BagCellsTestSupport.h"
#include "messages/MsgItem.h"
#include "settings/ZRSettings.h"

namespace {

using namespace itemtest;

using ItemPending = ItemFixture;
using ItemPlacement = ItemFixture;

// The age check counts whole seconds and is strict: at second 105, 105 > 100 + 5 fails and the
// list survives, while at 106 it holds. Accepting b at 104 and c at 105 does not move the stored
// time; otherwise 106 would still be inside the limit and d would join three older records.
TEST_F(ItemPending, TheListEmptiesWhenABeginComesMoreThanFiveSecondsAfterTheLastEmptying) {
    zrtest::ManualClock clock(100'000);
    tagItemRequest a;
    a.m_item = MakeItem(kHpPotion, 1);
    tagItemRequest b;
    b.m_item = MakeItem(kMpPotion, 2);
    tagItemRequest c;
    c.m_item = MakeItem(kScroll, 3);
    tagItemRequest d;
    d.m_item = MakeItem(kSword, 4);
    EXPECT_TRUE(items->BeginItemRequest(a, 0));  // second 100: emptied, time set
    clock.setMs(104'000);
    EXPECT_TRUE(items->BeginItemRequest(b, 0));
    clock.setMs(105'000);
    EXPECT_TRUE(items->BeginItemRequest(c, 0));
    EXPECT_FALSE(items->BeginItemRequest(a, 0));  // still pending: refused
    EXPECT_EQ(items->PendingRequestCount(0), 3u);
    clock.setMs(106'999);  // 106 > 100 + 5: the three are dropped first
    EXPECT_TRUE(items->BeginItemRequest(d, 0));
    EXPECT_EQ(items->PendingRequestCount(0), 1u);
    // Id 1 went out with the emptying, so the begin that was refused at second 105 now passes.
    // Second 106 has become the stored time, which is why d is still there and the count reaches
    // 2.
    EXPECT_TRUE(items->BeginItemRequest(a, 0));  // accepted again
    EXPECT_EQ(items->PendingRequestCount(0), 2u);
    // The hero list has its own time.
    EXPECT_TRUE(items->BeginItemRequest(a, 1));
    // The second argument picks the list: 0 and 1 exist, and 2 is refused rather than mapped to
    // one of them.
    EXPECT_FALSE(items->BeginItemRequest(a, 2));
}

TEST_F(ItemPending, RefusalsFindAndEnd) {
    zrtest::ManualClock clock(50'000);
    tagItemRequest invalid;
    // A default-made request holds an item that is not valid, so there is nothing to keep pending.
    EXPECT_FALSE(items->BeginItemRequest(invalid, 0));
    tagItemRequest zero;
    zero.m_item = MakeItem(kHpPotion, 0);
    // Id 0 is accepted like other ids, so the duplicate check below compares ids alone: a potion
    // of another template with the same id is still refused.
    EXPECT_TRUE(items->BeginItemRequest(zero, 0));
    tagItemRequest zero2;
    zero2.m_item = MakeItem(kMpPotion, 0);
    EXPECT_FALSE(items->BeginItemRequest(zero2, 0));  // same id 0: a duplicate
    // This end returns false and leaves the record in the list, where the find on the next line
    // still meets it.
    EXPECT_FALSE(items->EndItemRequest(0, 0, false, false));
    EXPECT_NE(items->FindItemRequest(0, 0), nullptr);
    EXPECT_EQ(items->FindItemRequest(0, 2), nullptr);

    tagItemRequest r;
    r.m_item = MakeItem(kSword, 9);
    ASSERT_TRUE(items->BeginItemRequest(r, 0));
    // The table reloaded without the template: nothing is found, the record stays.
    ItemTemplates().Clear();
    EXPECT_EQ(items->FindItemRequest(9, 0), nullptr);
    EXPECT_FALSE(items->EndItemRequest(9, 0, true, false));
    // The two records are id 0 and id 9. Neither failed end dropped its record, and the count,
    // unlike the find, does not depend on a loaded template.
    EXPECT_EQ(items->PendingRequestCount(0), 2u);
}

// Passing true as the third argument of EndItemRequest gives the item back and drops the record in
// the same call. Where the item goes depends on the list, the asked slot and the source, which the
// four parts below take in turn.
TEST_F(ItemPending, RestorePutsTheItemBackWhereItCameFrom) {
    zrtest::ManualClock clock(50'000);
    // Bag: the source cell is asked again.
    tagItemRequest bagReq;
    bagReq.m_item = MakeItem(kSword, 21);
    bagReq.m_nAskedSlot = 7;
    ASSERT_TRUE(items->BeginItemRequest(bagReq, 0));
    EXPECT_TRUE(items->EndItemRequest(21, 0, true, false));
    EXPECT_EQ(bag->m_items[7].m_data.m_nGuid, 21u);
    EXPECT_EQ(bag->m_items[7].m_bySlot, 7);
    EXPECT_EQ(items->PendingRequestCount(0), 0u);
    // Source cell 7 now taken: the placement rule picks the first free cell at Q.
    tagItemRequest second;
    second.m_item = MakeItem(kScroll, 22);
    second.m_nAskedSlot = 7;
    ASSERT_TRUE(items->BeginItemRequest(second, 0));
    EXPECT_TRUE(items->EndItemRequest(22, 0, true, false));
    // Item 21 still holds cell 7, so the search starts at the first main cell. The quick bar
    // covers cells 0 to 5, which makes that cell 6.
    EXPECT_EQ(bag->m_items[6].m_data.m_nGuid, 22u);
    // Hero bag.
    tagItemRequest heroReq;
    // No asked slot is set on this request; the item returns to cell 3, the slot byte it carries
    // itself.
    heroReq.m_item = MakeItem(kRing, 23, 1, 3);
    ASSERT_TRUE(items->BeginItemRequest(heroReq, 1));
    EXPECT_TRUE(items->EndItemRequest(23, 1, true, false));
    EXPECT_EQ(g_HeroItems[3].m_data.m_nGuid, 23u);
    // Script dialog box (source 25): only into an open dialog.
    host.openDialog = 77;
    tagItemRequest dlg;
    dlg.m_item = MakeItem(kRing, 24);
    dlg.m_nSource = 25;
    dlg.m_nOwnerId = 77;
    dlg.m_strBoxName = "box1";
    ASSERT_TRUE(items->BeginItemRequest(dlg, 0));
    EXPECT_TRUE(items->EndItemRequest(24, 0, true, false));
    ASSERT_EQ(host.dialogItems.size(), 1u);
    EXPECT_EQ(host.dialogItems[0], "box1:24");
    dlg.m_nOwnerId = 78;  // closed dialog: dropped, nothing put back
    // The same id 24 can begin again because the end above removed its record.
    ASSERT_TRUE(items->BeginItemRequest(dlg, 0));
    EXPECT_TRUE(items->EndItemRequest(24, 0, true, false));
    EXPECT_EQ(host.dialogItems.size(), 1u);
    // The end returned true although the item went nowhere: it is not diverted to the bag when its
    // dialog is gone.
    EXPECT_EQ(bag->FindItemById(24), nullptr);
}

// Passing true as the fourth argument of EndItemRequest deletes the item from the tables, where
// the third would put it back. The same id stands in the bag and in the stall, so a single end has
// to clear both copies.
TEST_F(ItemPending, RemoveTakesTheItemOutOfBagAndStallOrHeroBag) {
    zrtest::ManualClock clock(50'000);
    bag->m_items[10] = MakeItem(kHpPotion, 31, 5, 10);
    host.stall.push_back(MakeItem(kHpPotion, 31, 5));
    tagItemRequest r;
    r.m_item = MakeItem(kHpPotion, 31, 5);
    ASSERT_TRUE(items->BeginItemRequest(r, 0));
    EXPECT_TRUE(items->EndItemRequest(31, 0, false, true));
    EXPECT_FALSE(bag->m_items[10].IsValid());
    EXPECT_FALSE(host.stall[0].IsValid());
    g_HeroItems[2] = MakeItem(kRing, 32);
    r.m_item = MakeItem(kRing, 32);
    // List 1 sends the removal to the hero bag instead of the bag and the stall.
    ASSERT_TRUE(items->BeginItemRequest(r, 1));
    EXPECT_TRUE(items->EndItemRequest(32, 1, false, true));
    EXPECT_FALSE(g_HeroItems[2].IsValid());
}

// Cells 0 to 5 are the quick bar and 6 to 45 the usable main cells, so an asked cell of 46 is the
// first one past the end. Slot byte 255 stands for no asked cell. When the asked cell cannot be
// used, the item goes to the first free cell from 6, and that choice is reported to the server.
TEST_F(ItemPlacement, BagArrivalRules) {
    struct Case {
        const char* what;
        int32_t templateId;
        uint8_t asked;
        int32_t expectCell;
        bool sent;  // the cell is told to the server (fallback only)
        // The default of -1 plants no such item, so the first five rows start from an empty bag.
        int32_t unloadedAt = -1;  // a cell holding an item of a template not loaded
    } cases[] = {
        {"quick-bar item, free quick-bar cell asked", kHpPotion, 2, 2, false},
        {"non-quick-bar item asking a quick-bar cell", kScroll, 2, 6, true},
        {"asked main cell free", kSword, 20, 20, false},
        {"asked cell past the usable cells", kSword, 46, 6, true},
        {"no asked cell", kRing, 255, 6, true},
        {"asked cell holds an item of an unloaded template", kSword, 20, 6, true, 20},
        {"first free cell holds an item of an unloaded template", kRing, 255, 7, true, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share item id 500. Without this clearing, the copy from the case before would
        // be found by its id and replaced in its cell, and the asked cell would not be tested.
        bag->ClearAllItem();
        if (c.unloadedAt >= 0) bag->m_items[c.unloadedAt] = MakeUnloadedItem(499, static_cast<uint8_t>(c.unloadedAt));
        RequestPeer peer(c.sent ? 1 : 0);
        const CGameItem item = MakeItem(c.templateId, 500, 1, c.asked);
        EXPECT_TRUE(ZRItem::AddItemToBag(item));
        EXPECT_EQ(bag->m_items[c.expectCell].m_data.m_nGuid, 500u);
        // The unloaded item must survive the arrival: its cell counts as taken although the item
        // itself is not valid.
        if (c.unloadedAt >= 0) EXPECT_EQ(bag->m_items[c.unloadedAt].m_data.m_nGuid, 499u);
        // The slot byte follows the real cell. In the second case the item comes in with byte 2
        // and ends in cell 6 with byte 6.
        EXPECT_EQ(bag->m_items[c.expectCell].m_bySlot, c.expectCell);
        if (c.sent) {
            const auto& got = peer.Messages();
            ASSERT_EQ(got.size(), 1u);
            CMSG_CLIENT_UPDATE_ITEM_INDEX body;
            EXPECT_EQ(RequestPeer::Decode(got[0], body), 1602008);
            // Container 1 is the bag; the storage uses 2 and the hero bag 3 in the same message.
            EXPECT_EQ(body.m_nContainer, 1);
            ASSERT_EQ(body.m_vecEntries.size(), 1u);
            EXPECT_EQ(body.m_vecEntries[0].m_nItemId, 500u);
            EXPECT_EQ(body.m_vecEntries[0].m_byIndex, c.expectCell);
        }
    }
}

TEST_F(ItemPlacement, TheSameIdReplacesItsCellWhereverItStands) {
    bag->m_items[45] = MakeItem(kHpPotion, 600, 3, 45);
    bag->m_extendPages = 0;
    CGameItem update = MakeItem(kHpPotion, 600, 9, 2);
    EXPECT_TRUE(ZRItem::AddItemToBag(update));
    // The lookup by id comes before the asked cell: cell 2 is free and fits a potion, yet the new
    // count of 9 lands in cell 45, where id 600 already stood.
    EXPECT_EQ(bag->m_items[45].m_data.m_nCount, 9);
    EXPECT_FALSE(bag->m_items[2].IsValid());
    // Beyond the usable cells (the vector is longer than the pages opened).
    bag->m_items.resize(70);
    bag->m_items[60] = MakeItem(kSword, 601, 1, 60);
    EXPECT_TRUE(ZRItem::AddItemToBag(MakeItem(kSword, 601, 1, 8)));
    // Index 60 and slot byte 8 now differ, so after such a replacement the byte does not tell
    // where the item stands.
    EXPECT_EQ(bag->m_items[60].m_bySlot, 8);  // the copy keeps the item's slot byte
    EXPECT_FALSE(bag->m_items[8].IsValid());
}

TEST_F(ItemPlacement, AFullBagRefusesAndInvalidItemsAreIgnored) {
    // Forty swords fill cells 6 to 45 and leave the quick bar empty. The ring must not fall back
    // on that room, while the potion takes its first cell, 0.
    for (int32_t i = 6; i < 46; ++i) bag->m_items[i] = MakeItem(kSword, 1000 + i, 1, static_cast<uint8_t>(i));
    EXPECT_FALSE(ZRItem::AddItemToBag(MakeItem(kRing, 700)));
    EXPECT_TRUE(ZRItem::AddItemToBag(MakeItem(kHpPotion, 701)));  // the quick bar still has room
    EXPECT_EQ(bag->m_items[0].m_data.m_nGuid, 701u);
    // An invalid item gives the same false as a full bag, so the result alone does not tell the
    // two apart.
    EXPECT_FALSE(ZRItem::AddItemToBag(CGameItem()));
}

TEST_F(ItemPlacement, ArrivalClearsTheCarriedItemAndRedrawsTheBag) {
    const CGameItem carried = MakeItem(kSword, 710);
    // The host holds a pointer to this local item, so the item must outlive the arrivals below.
    host.carried = &carried;
    // With the window hidden, the sword is in the record of cell 12 but not yet on its button, so
    // a button must not be read as proof of what the bag holds.
    host.bagShow = false;
    BagCellButtons cells(*bag, 0, 46);
    EXPECT_TRUE(ZRItem::AddItemToBag(MakeItem(kSword, 710, 1, 12)));
    EXPECT_TRUE(host.Called("ClearMovingItem"));
    // Only the quick bar is redrawn while the bag window is hidden.
    EXPECT_FALSE(cells.ShowsItem(12));
    EXPECT_TRUE(ZRItem::AddItemToBag(MakeItem(kHpPotion, 711, 1, 1)));
    EXPECT_TRUE(cells.ShowsItem(1));
}

// A page is 50 cells, so page 1 covers cells 50 to 99. Asked cell 60 lies inside it and is used.
// Asked cell 5 is free but lies on page 0, so the search starts at 50 instead, finds it held and
// settles on 51.
TEST_F(ItemPlacement, StorageArrivalStaysOnTheCurrentPage) {
    host.storagePage = 1;
    // One peer serves both arrivals, so the single message counted further down also proves that
    // the first arrival sent nothing.
    RequestPeer peer(1);
    // Asked cell on the current page and free: no message.
    EXPECT_TRUE(ZRItem::AddItemToStorage(MakeItem(kSword, 800, 1, 60)));
    EXPECT_EQ(g_ItemList[60].m_data.m_nGuid, 800u);
    // Asked cell on another page: the first free cell of the current page, sent;
    // an item of an unloaded template holds its cell.
    g_ItemList[50] = MakeUnloadedItem(799, 50);
    EXPECT_TRUE(ZRItem::AddItemToStorage(MakeItem(kSword, 801, 1, 5)));
    EXPECT_EQ(g_ItemList[50].m_data.m_nGuid, 799u);
    EXPECT_EQ(g_ItemList[51].m_data.m_nGuid, 801u);
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 1u);
    CMSG_CLIENT_UPDATE_ITEM_INDEX body;
    RequestPeer::Decode(got[0], body);
    EXPECT_EQ(body.m_nContainer, 2);
    EXPECT_EQ(body.m_vecEntries[0].m_byIndex, 51);
    // A full current page refuses although other pages have room.
    for (int32_t i = 50; i < 100; ++i)
        if (g_ItemList[i].IsEmpty()) g_ItemList[i] = MakeItem(kRing, 900 + i);
    SetItemRequestSocket(nullptr);
    EXPECT_FALSE(ZRItem::AddItemToStorage(MakeItem(kSword, 802, 1, 0)));
    // Cell 0 was asked for and free, and still stays empty: a refusal does not spill over to
    // another page.
    EXPECT_FALSE(g_ItemList[0].IsValid());
}

TEST_F(ItemPlacement, HeroBagArrivalUsesTheOpenCellCountClampedToTheTable) {
    // An open count of 10 makes cells 0 to 9 usable. Asked cell 5 passes, while 12 does not and
    // falls back to the first free cell, which is 1 because 0 is held.
    values.SetInt("LUA-英雄背包当前格子数", 10);
    EXPECT_TRUE(ZRItem::AddItemToHeroBag(MakeItem(kRing, 1100, 1, 5)));
    EXPECT_EQ(g_HeroItems[5].m_data.m_nGuid, 1100u);
    // At or above the open count: the first free cell from 0; an item of an
    // unloaded template holds its cell.
    g_HeroItems[0] = MakeUnloadedItem(1099, 0);
    EXPECT_TRUE(ZRItem::AddItemToHeroBag(MakeItem(kRing, 1101, 1, 12)));
    EXPECT_EQ(g_HeroItems[0].m_data.m_nGuid, 1099u);
    EXPECT_EQ(g_HeroItems[1].m_data.m_nGuid, 1101u);
    EXPECT_TRUE(host.Called("RefreshHeroBagWindow"));
    // A script that sets more cells than the table has cannot send an index past it.
    values.SetInt("LUA-英雄背包当前格子数", 400);
    EXPECT_TRUE(ZRItem::AddItemToHeroBag(MakeItem(kRing, 1102, 1, 200)));
    // Against the raw value, 200 < 400 would pass. After the clamp it counts as out of range, and
    // the fallback finds cells 0 and 1 taken and uses 2.
    EXPECT_EQ(g_HeroItems[2].m_data.m_nGuid, 1102u);
    // The fillers share one id, which does no harm here because the refusal depends on whether the
    // cells are taken.
    for (CGameItem& c : g_HeroItems)
        if (c.IsEmpty()) c = MakeItem(kSword, 1200);
    EXPECT_FALSE(ZRItem::AddItemToHeroBag(MakeItem(kRing, 1103)));
}

// The rows run in order on cell 8, and each starts from the count the one before it left there: 10
// to 12 is a gain of 2, 12 to 5 a loss of 7, and 9 to 0 a loss of 9. Moving a row changes the
// amounts the others expect.
TEST_F(ItemPlacement, CountChangesNoticesAndPendingRequests) {
    zrtest::ManualClock clock(50'000);
    bag->m_items[8] = MakeItem(kHpPotion, 40, 10, 8);
    struct Case {
        uint16_t count;
        uint16_t notice;
        uint64_t id;
        // True means that the id was found, not that the number moved: the third row sets 5 over 5
        // and still gets true.
        bool changed;
        const char* notice_text;  // null: none
        int32_t left;             // count in cell 8 afterwards (-1 emptied)
    } cases[] = {
        {12, 1, 40, true, "获得 金创药 * 2 ", 12},
        {5, 1, 40, true, "失去 金创药 * 7 ", 5},
        {5, 1, 40, true, nullptr, 5},   // no change: no notice
        {9, 0, 40, true, nullptr, 9},   // notice flag off
        {3, 1, 41, false, nullptr, 9},  // no such cell: delta 0, no notice
        {0, 1, 40, true, "失去 金创药 * 9 ", -1},
    };
    for (const Case& c : cases) {
        host.notices.clear();
        ItemCountChange change;
        change.m_wCount = c.count;
        change.m_wNotice = uint16_t(c.notice);
        change.m_strName = "金创药";
        EXPECT_EQ(ZRItem::SetBagItemCount(change, c.id), c.changed) << c.count;
        if (c.notice_text) {
            ASSERT_EQ(host.notices.size(), 1u);
            EXPECT_EQ(host.notices[0], c.notice_text);
        } else {
            EXPECT_TRUE(host.notices.empty());
        }
        // A count of 0 empties the cell rather than leaving a stack of zero in it.
        if (c.left < 0)
            EXPECT_FALSE(bag->m_items[8].IsValid());
        else
            EXPECT_EQ(bag->m_items[8].m_data.m_nCount, c.left);
    }
    // A pending stackable request gets the count and is completed.
    tagItemRequest r;
    r.m_item = MakeItem(kHpPotion, 50, 4);
    ASSERT_TRUE(items->BeginItemRequest(r, 0));
    ItemCountChange change;
    change.m_wCount = 2;
    // Id 50 stood in no bag cell before this call, so the pending request is what makes the result
    // true; id 41, which had neither, gave false above.
    EXPECT_TRUE(ZRItem::SetBagItemCount(change, 50));
    EXPECT_EQ(items->PendingRequestCount(0), 0u);
}

// A flag that is non-zero as sent can be stored as 0: 65536 is 0x10000, whose low sixteen bits are
// zero, so its record equals that of a flag of 0. Conversion to uint16_t works modulo 65536, which
// is why -1 becomes 0xFFFF.
TEST(ItemCountChanges, TheRecordKeepsTheLowSixteenBitsOfTheNoticeFlag) {
    const struct {
        int32_t sent;
        uint16_t kept;
    } cases[] = {{0, 0}, {1, 1}, {65536, 0}, {65537, 1}, {-1, 0xFFFF}, {0x12345, 0x2345}};
    for (const auto& c : cases) {
        CMSG_MS_COUNTERITEMCHANGE message;
        message.m_nNotice = c.sent;
        message.m_nCount = 7;
        EXPECT_EQ(CountChangeOf(message).m_wNotice, c.kept) << c.sent;
        EXPECT_EQ(CountChangeOf(message).m_wCount, 7);
    }
}

// Result and notice are independent here: id 99 is in neither table, so both calls return false,
// yet both add a notice. The bag differs, as an unknown id there stays silent.
TEST_F(ItemPlacement, StorageAndHeroCountNoticesShowEvenWithoutACell) {
    ItemCountChange change;
    change.m_wCount = 3;
    change.m_wNotice = 1;
    change.m_strName = "回城卷";
    EXPECT_FALSE(ZRItem::SetStorageItemCount(change, 99));
    EXPECT_FALSE(ZRItem::SetHeroBagItemCount(change, 99));
    ASSERT_EQ(host.notices.size(), 2u);
    EXPECT_EQ(host.notices[0], "rich:回城卷 在仓库内被发现");
    EXPECT_EQ(host.notices[1], "rich:回城卷 在英雄包裹内被发现");
    g_ItemList[3] = MakeItem(kScroll, 99, 8);
    // With flag 2 the count in the storage is still set, but no notice is added, so the total
    // stays at the two from above.
    change.m_wNotice = 2;
    EXPECT_TRUE(ZRItem::SetStorageItemCount(change, 99));
    EXPECT_EQ(g_ItemList[3].m_data.m_nCount, 3);
    EXPECT_EQ(host.notices.size(), 2u);
}

// The request asks for cell 15 and the message's item carries slot 30. The pending request wins,
// so the item lands in 15 and the slot in the message is not used.
TEST_F(ItemPlacement, TheAddItemMessageAsksTheOldCellAndRaisesBagUpdate) {
    zrtest::ManualClock clock(50'000);
    ZRSettings settings;
    settings.m_setupJson.ui_main.redpoint = true;
    settings.m_setupJson.ui_main.new_item = true;
    items->SetSettings(&settings);
    tagItemRequest r;
    r.m_item = MakeItem(kSword, 77);
    r.m_nAskedSlot = 15;
    ASSERT_TRUE(items->BeginItemRequest(r, 0));
    CMSG_MS_ADDITEM message;
    message.m_byNotice = 1;
    message.m_item = MakeItem(kSword, 77, 1, 30);
    // The event reports 38 free cells: of the 40 main cells, 15 holds the new sword and 40 holds
    // this item, which counts as taken without its template.
    bag->m_items[40] = MakeUnloadedItem(76, 40);  // no free cell
    items->OnBagItemArrived(message);
    EXPECT_EQ(bag->m_items[15].m_data.m_nGuid, 77u);
    ASSERT_EQ(host.notices.size(), 1u);
    EXPECT_EQ(host.notices[0], "rich:木剑 被发现");
    EXPECT_TRUE(host.Called("NewItem 77"));
    EXPECT_TRUE(host.Called("RedPoint"));
    EXPECT_TRUE(host.Called("BAG_UPDATE 38 木剑 77"));
    // A bag with no room still runs the notice and the event.
    for (int32_t i = 6; i < 46; ++i)
        if (bag->m_items[i].IsEmpty()) bag->m_items[i] = MakeItem(kRing, 2000 + i);
    // The recorded calls are dropped so that the checks below see the second arrival alone and
    // cannot match a call from the first.
    host.calls.clear();
    settings.m_setupJson.ui_main.skip_left_top = true;
    // This is the largest 64-bit id. The event must print it unsigned as 18446744073709551615; a
    // signed conversion would give -1.
    message.m_item = MakeItem(kScroll, 0xFFFFFFFFFFFFFFFFull);
    message.m_nValue = 1;
    items->OnBagItemArrived(message);
    // The total is still the one notice from the first arrival, although the message's notice byte
    // is still 1.
    EXPECT_EQ(host.notices.size(), 1u);
    EXPECT_FALSE(host.Called("NewItem 18446744073709551615"));
    EXPECT_TRUE(host.Called("BAG_UPDATE 0 回城卷 18446744073709551615"));
    // An item with a name of its own is reported by that name, not its template's.
    message.m_item = MakeItem(kSword, 78);
    // The name travels in GBK while the event text is compared as UTF-8, so it has to be converted
    // on the way.
    message.m_item.m_data.m_strName = Utf8ToGbk("屠龙");
    items->OnBagItemArrived(message);
    EXPECT_TRUE(host.Called("BAG_UPDATE 0 屠龙 78"));
    EXPECT_FALSE(host.Called("BAG_UPDATE 0 木剑 78"));
    // The settings object is a local of this test, so the pointer to it is withdrawn before it
    // goes out of scope.
    items->SetSettings(nullptr);
}

// The slot byte belongs to the cell and not to the item: after the swap, item 2 sits in cell 7
// with byte 7, although it came from cell 9 with byte 9. A move likewise gives the item the number
// of its target.
TEST_F(ItemPlacement, SwapKeepsEachCellsSlotByteAndMovesNumberTheTarget) {
    bag->m_items[7] = MakeItem(kSword, 1, 1, 7);
    bag->m_items[9] = MakeItem(kRing, 2, 1, 9);
    SwapGameItems(bag->m_items[7], bag->m_items[9]);
    EXPECT_EQ(bag->m_items[7].m_data.m_nGuid, 2u);
    EXPECT_EQ(bag->m_items[7].m_bySlot, 7);
    EXPECT_EQ(bag->m_items[9].m_data.m_nGuid, 1u);
    EXPECT_EQ(bag->m_items[9].m_bySlot, 9);
    ZRItem::MoveBagItem(7, 12);
    EXPECT_FALSE(bag->m_items[7].IsValid());
    EXPECT_EQ(bag->m_items[12].m_bySlot, 12);
    ZRItem::MoveBagItem(12, 500);  // outside the vector: nothing
    EXPECT_TRUE(bag->m_items[12].IsValid());
    // Putting an item into a cell numbers it there, tells the server and gives the cell.
    RequestPeer peer(1);
    const CGameItem ring = MakeItem(kRing, 3, 1, 255);
    EXPECT_EQ(ZRItem::PutBagItemAt(20, ring), &bag->m_items[20]);
    EXPECT_EQ(bag->m_items[20].m_data.m_nGuid, 3u);
    EXPECT_EQ(bag->m_items[20].m_bySlot, 20);
    // 46 is one past the last usable cell and -1 lies before the first. Both give null, and the
    // single message counted below shows that neither call told the server anything.
    EXPECT_EQ(ZRItem::PutBagItemAt(46, ring), nullptr);
    EXPECT_EQ(ZRItem::PutBagItemAt(-1, ring), nullptr);
    ASSERT_EQ(peer.Messages().size(), 1u);
    CMSG_CLIENT_UPDATE_ITEM_INDEX index;
    EXPECT_EQ(RequestPeer::Decode(peer.Messages()[0], index), 1602008);
    EXPECT_EQ(index.m_vecEntries, (std::vector<CMSG_CLIENT_UPDATE_ITEM_INDEX::Entry>{{3, 20}}));
}

// The last argument of UpdateItem and RemoveItems picks the side: false reaches the bag, the worn
// items and the stall, true reaches the hero bag and the second worn table.
TEST_F(ItemPlacement, UpdatesAndRemovalsReachBagWornStallAndHeroTables) {
    bag->m_items[10] = MakeItem(kSword, 5, 1, 10);
    g_EquipItems[1] = MakeItem(kSword, 6);
    g_EquipItemsSecond[1] = MakeItem(kSword, 7);
    g_HeroItems[4] = MakeItem(kSword, 7);
    CGameItem changed = MakeItem(kSword, 5, 1, 3);
    changed.m_data.m_strName = "神剑";
    ZRItem::UpdateItem(changed, false);
    EXPECT_EQ(bag->m_items[10].m_data.m_strName, "神剑");
    // Unlike an arrival, which copies the item's slot byte, an update keeps the cell's own: the
    // item came with 3 and the cell still says 10.
    EXPECT_EQ(bag->m_items[10].m_bySlot, 10);
    CGameItem worn = MakeItem(kSword, 6);
    worn.m_data.m_nCount = 4;
    ZRItem::UpdateItem(worn, false);
    EXPECT_EQ(g_EquipItems[1].m_data.m_nCount, 4);
    EXPECT_TRUE(host.Called("Trigger 生肖盒/生肖盒窗口"));
    CGameItem heroItem = MakeItem(kSword, 7);
    heroItem.m_data.m_nCount = 2;
    // Id 7 stands in the hero bag and among the hero's worn items, and one update must reach both
    // copies.
    ZRItem::UpdateItem(heroItem, true);
    EXPECT_EQ(g_HeroItems[4].m_data.m_nCount, 2);
    EXPECT_EQ(g_EquipItemsSecond[1].m_data.m_nCount, 2);

    host.stall.push_back(MakeItem(kSword, 5));
    const CGameItem carried = MakeItem(kSword, 6);
    host.carried = &carried;
    // Id 5 is in the bag and the stall, and id 6 is worn and also carried, so this one call has to
    // clear three cells and drop the carried item.
    ZRItem::RemoveItems({5, 6}, false, false);
    EXPECT_FALSE(bag->m_items[10].IsValid());
    EXPECT_FALSE(host.stall[0].IsValid());
    EXPECT_FALSE(g_EquipItems[1].IsValid());
    EXPECT_TRUE(host.Called("ClearMovingItem"));
    // The second argument spares worn items: id 7 leaves the hero bag, while its copy in the
    // second worn table stays.
    ZRItem::RemoveItems({7}, true, true);  // keep worn
    EXPECT_FALSE(g_HeroItems[4].IsValid());
    EXPECT_TRUE(g_EquipItemsSecond[1].IsValid());
}

// An item whose template is not loaded is still found by its id: a server delete
// or a stack count of 0 empties its cell, an update or a new copy of it
// overwrites that cell rather than leaving a stale copy beside it.
TEST_F(ItemPlacement, ACellHoldingAnItemOfAnUnloadedTemplateIsFoundById) {
    constexpr uint64_t kId = 700;
    const CGameItem loaded = MakeItem(kSword, kId, 5, 3);
    ItemCountChange gone;
    gone.m_wCount = 0;
    gone.m_strName = "金创药";
    // The stall gets its cell before the table below takes the address of stall[0]; growing the
    // vector later could move it and leave that pointer dangling.
    host.stall.resize(1);
    // Counts the id across six tables with IsEmpty instead of IsValid, because an item without its
    // template is not valid but still holds its cell.
    auto copies = [this] {
        int n = 0;
        auto count = [&n](const CGameItem* cells, size_t size) {
            for (size_t i = 0; i < size; ++i)
                if (!cells[i].IsEmpty() && cells[i].m_data.m_nGuid == kId) ++n;
        };
        count(bag->m_items.data(), bag->m_items.size());
        count(g_ItemList, kStorageCellCount);
        count(g_HeroItems, kHeroBagCellCount);
        count(g_EquipItems, kEquipSlotCount);
        count(g_EquipItemsSecond, kEquipSlotCount);
        count(host.stall.data(), host.stall.size());
        return n;
    };
    struct Case {
        const char* what;
        CGameItem* cell;
        std::function<void()> act;
        bool emptied;  // else overwritten with the loaded item
    } cases[] = {
        {"bag delete", &bag->m_items[10], [] { ZRItem::RemoveItems({kId}, false, false); }, true},
        {"stall delete", &host.stall[0], [] { ZRItem::RemoveItems({kId}, false, false); }, true},
        {"worn delete", &g_EquipItems[1], [] { ZRItem::RemoveItems({kId}, false, false); }, true},
        {"hero bag delete", &g_HeroItems[4], [] { ZRItem::RemoveItems({kId}, false, true); }, true},
        {"hero worn delete", &g_EquipItemsSecond[1], [] { ZRItem::RemoveItems({kId}, false, true); }, true},
        {"bag update", &bag->m_items[10], [&] { ZRItem::UpdateItem(loaded, false); }, false},
        {"worn update", &g_EquipItems[1], [&] { ZRItem::UpdateItem(loaded, false); }, false},
        {"hero bag update", &g_HeroItems[4], [&] { ZRItem::UpdateItem(loaded, true); }, false},
        {"hero worn update", &g_EquipItemsSecond[1], [&] { ZRItem::UpdateItem(loaded, true); }, false},
        {"bag arrival", &bag->m_items[10], [&] { EXPECT_TRUE(ZRItem::AddItemToBag(loaded)); }, false},
        {"storage arrival", &g_ItemList[60], [&] { EXPECT_TRUE(ZRItem::AddItemToStorage(loaded)); }, false},
        {"hero bag arrival", &g_HeroItems[4], [&] { EXPECT_TRUE(ZRItem::AddItemToHeroBag(loaded)); }, false},
        {"bag count 0", &bag->m_items[10], [&] { EXPECT_TRUE(ZRItem::SetBagItemCount(gone, kId)); }, true},
        {"storage count 0", &g_ItemList[60], [&] { EXPECT_TRUE(ZRItem::SetStorageItemCount(gone, kId)); }, true},
        {"hero bag count 0", &g_HeroItems[4], [&] { EXPECT_TRUE(ZRItem::SetHeroBagItemCount(gone, kId)); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bag->ClearAllItem();
        host.stall[0].Clear();
        for (CGameItem& cell : g_HeroItems) cell.Clear();
        for (CGameItem& cell : g_ItemList) cell.Clear();
        for (CGameItem& cell : g_EquipItems) cell.Clear();
        for (CGameItem& cell : g_EquipItemsSecond) cell.Clear();
        *c.cell = MakeUnloadedItem(kId);
        // A start from exactly one copy makes the later 0 meaningful: it then shows a removal and
        // not a cell that was never filled.
        ASSERT_EQ(copies(), 1);
        c.act();
        if (c.emptied) {
            EXPECT_TRUE(c.cell->IsEmpty());
            EXPECT_EQ(copies(), 0);
        } else {
            EXPECT_TRUE(c.cell->IsValid());
            EXPECT_EQ(c.cell->m_data.m_nCount, 5);
            // Had the lookup by id missed the unloaded item, an arrival would have put the new
            // copy into another cell and this count would be 2.
            EXPECT_EQ(copies(), 1);
        }
    }
}

// The map is the source and the array follows it: slot 3 is filled from the map, and slot 5, which
// the map did not have, is emptied.
TEST_F(ItemPlacement, TheViewedPlayersMapAndArrayAgreeAfterASync) {
    g_ViewedEquipMap[3] = MakeItem(kRing, 1);
    g_ViewedEquipMap[200] = MakeItem(kRing, 2);
    g_EquipItemsThird[5] = MakeItem(kRing, 3);
    SyncViewedEquipFromMap();
    EXPECT_EQ(g_EquipItemsThird[3].m_data.m_nGuid, 1u);
    EXPECT_FALSE(g_EquipItemsThird[5].IsValid());
    // The sync adds an entry for each slot, even an empty one: 87 slots and the foreign key 200
    // make 88.
    EXPECT_EQ(g_ViewedEquipMap.size(), 88u);  // every slot, and the other key stays
}

}  // namespace
