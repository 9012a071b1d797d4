// Full refreshes of bag, storage and hero bag with their overflow rules, and
// the sorting of the bag and of a storage page.
#include <algorithm>
#include <climits>
#include <utility>

#include "ItemTestSupport.h"
#include "logic/ZRHeroBag.h"
#include "messages/MessageIdConstants.h"
#include "messages/MsgItem.h"
#include "world/ZRHeroInfo.h"
#include "testing/LogCapture.h"

namespace {

using namespace itemtest;

using ItemRefresh = ItemFixture;
using ItemSort = ItemFixture;

TEST_F(ItemRefresh, BagListPlacesAskedCellsThenOverflows) {
    bag->m_items.resize(60);  // the vector is longer than the usable cells
    bag->m_items[30] = MakeItem(kRing, 9999, 1, 30);  // emptied by the refresh
    std::vector<CGameItem> list = {
        MakeItem(kSword, 1, 1, 10),     // own cell
        MakeItem(kSword, 2, 1, 10),     // same cell: overflow to the first free at Q
        MakeItem(kScroll, 3, 1, 2),     // non-quick-bar item asking the quick bar: never there
        MakeItem(kHpPotion, 4, 1, 1),   // quick-bar item in the quick bar
        MakeItem(kRing, 5, 1, 200),     // beyond the usable cells: overflow
    };
    zrtest::LogCapture log;
    ZRItem::RefreshBagItems(list);
    EXPECT_TRUE(log.contains("ZR>>LOGIC>> 刷新背包逻辑"));
    EXPECT_TRUE(log.contains("Classes/ZR/Logic/ZRItem("));
    EXPECT_TRUE(host.Called("ClearRefineCells"));
    EXPECT_EQ(bag->m_items[10].m_data.m_nGuid, 1u);
    EXPECT_EQ(bag->m_items[1].m_data.m_nGuid, 4u);
    EXPECT_FALSE(bag->m_items[2].IsValid());
    EXPECT_EQ(bag->m_items[6].m_data.m_nGuid, 2u);
    EXPECT_EQ(bag->m_items[7].m_data.m_nGuid, 3u);
    EXPECT_EQ(bag->m_items[8].m_data.m_nGuid, 5u);
    EXPECT_EQ(bag->m_items[8].m_bySlot, 200);  // the server's byte stays until renumbered
    EXPECT_FALSE(bag->m_items[30].IsValid());
    // Overflow may land past the usable cells when those are full.
    std::vector<CGameItem> many;
    for (int32_t i = 0; i < 45; ++i) many.push_back(MakeItem(kSword, 100 + i, 1, 255));
    ZRItem::RefreshBagItems(many);
    EXPECT_EQ(bag->m_items[50].m_data.m_nGuid, 144u);
    EXPECT_FALSE(bag->m_items[0].IsValid());
}

// An item of a template not loaded holds its cell: neither an item asking the
// same cell nor an overflowing one is written over it.
TEST_F(ItemRefresh, BagListNeverWritesOverAnItemOfAnUnloadedTemplate) {
    std::vector<CGameItem> list = {
        MakeUnloadedItem(1, 10),
        MakeItem(kSword, 2, 1, 10),
        MakeUnloadedItem(3, 6),     // the first cell an overflow would take
        MakeItem(kRing, 4, 1, 200),
    };
    ZRItem::RefreshBagItems(list);
    const std::pair<int32_t, uint64_t> expect[] = {{10, 1}, {6, 3}, {7, 2}, {8, 4}};
    for (auto [cell, guid] : expect) EXPECT_EQ(bag->m_items[cell].m_data.m_nGuid, guid) << cell;
}

TEST_F(ItemRefresh, NothingHappensWithoutMainModuleOrPlayer) {
    bag->m_items[9] = MakeItem(kSword, 1, 1, 9);
    host.localPlayer = false;
    ZRItem::RefreshBagItems({});
    EXPECT_TRUE(bag->m_items[9].IsValid());
}

TEST_F(ItemRefresh, StorageListOverflowRules) {
    host.storagePage = 1;
    struct Case {
        const char* what;
        int32_t pages;
        std::vector<std::pair<uint64_t, uint8_t>> list;  // (guid, asked cell)
        std::vector<std::pair<uint64_t, int32_t>> expect;  // (guid, cell); cell -1: left out
        std::vector<uint64_t> unloaded = {};  // guids whose template is not loaded
    };
    std::vector<Case> cases = {
        {"own cell taken: first free after it", 2, {{1, 20}, {2, 20}}, {{1, 20}, {2, 21}}},
        {"unopened page: current page first", 2, {{3, 120}}, {{3, 50}}},
        {"own cell taken, the next free cell lies on an unopened page", 2, {{6, 99}, {7, 99}}, {{6, 99}, {7, 100}}},
        {"own cell taken and all later full: left out although earlier cells are free", 3,
         {{4, 149}, {5, 149}}, {{4, 149}, {5, -1}}},
        {"an item of an unloaded template holds its cell", 2, {{8, 30}, {9, 30}, {10, 31}, {11, 120}},
         {{8, 30}, {10, 31}, {9, 32}, {11, 50}}, {8, 10}},
        {"an item of an unloaded template holds a cell of the current page", 2, {{12, 50}, {13, 120}},
         {{12, 50}, {13, 51}}, {12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.storagePages = c.pages;
        std::vector<CGameItem> list;
        for (auto [guid, cell] : c.list) {
            const bool unloaded = std::find(c.unloaded.begin(), c.unloaded.end(), guid) != c.unloaded.end();
            list.push_back(unloaded ? MakeUnloadedItem(guid, cell) : MakeItem(kRing, guid, 1, cell));
        }
        ZRItem::RefreshStorageItems(list);
        for (auto [guid, cell] : c.expect) {
            CGameItem* found = ZRItem::FindStorageItem(guid);
            if (cell < 0)
                EXPECT_TRUE(found == nullptr || found->IsEmpty()) << guid;
            else
                EXPECT_EQ(found, &g_ItemList[cell]) << guid;
        }
    }
    // Current page full: the first free cell overall, which may lie on an unopened page.
    host.storagePages = 2;
    std::vector<CGameItem> list;
    for (int32_t i = 0; i < 100; ++i) list.push_back(MakeItem(kRing, 300 + i, 1, static_cast<uint8_t>(i)));
    list.push_back(MakeItem(kRing, 999, 1, 130));
    ZRItem::RefreshStorageItems(list);
    EXPECT_EQ(g_ItemList[100].m_data.m_nGuid, 999u);
    // A current page far beyond the opened ones: the first free cell overall.
    host.storagePage = INT32_MAX;
    ZRItem::RefreshStorageItems({MakeItem(kRing, 1000, 1, 140)});
    EXPECT_EQ(g_ItemList[0].m_data.m_nGuid, 1000u);
}

TEST_F(ItemRefresh, HeroBagListWithCellsOf40OrMore) {
    // Item 5's template is not loaded: it holds cell 10, item 6 overflows.
    std::vector<CGameItem> list = {MakeItem(kRing, 1, 1, 3), MakeItem(kRing, 2, 1, 3), MakeItem(kRing, 3, 1, 40),
                                   MakeItem(kRing, 4, 1, 255), MakeUnloadedItem(5, 10), MakeItem(kRing, 6, 1, 10)};
    zrtest::LogCapture log;
    ZRItem::RefreshHeroBagItems(list);
    EXPECT_TRUE(log.contains("ZR>>LOGIC>> 刷新英雄背包逻辑"));
    EXPECT_EQ(g_HeroItems[3].m_data.m_nGuid, 1u);
    EXPECT_EQ(g_HeroItems[0].m_data.m_nGuid, 2u);
    EXPECT_EQ(g_HeroItems[1].m_data.m_nGuid, 3u);
    EXPECT_EQ(g_HeroItems[2].m_data.m_nGuid, 4u);
    EXPECT_EQ(g_HeroItems[10].m_data.m_nGuid, 5u);
    EXPECT_EQ(g_HeroItems[4].m_data.m_nGuid, 6u);
}

TEST_F(ItemRefresh, ASortedBagListIsRenumberedAndSentWithContainer1) {
    CMSG_MS_ITEMS message;
    message.m_bySort = 1;
    message.m_vecItems = {MakeItem(kSword, 11, 1, 30), MakeItem(kRing, 12, 1, 20), MakeItem(kSword, 13, 1, 9),
                          MakeUnloadedItem(14, 8)};
    RequestPeer peer(1);
    items->OnBagItemsMessage(message);
    // Sorted by type (ring 15 after weapon 10), then id, from Q on; the item of
    // an unloaded template after them, numbered like the others.
    EXPECT_EQ(bag->m_items[6].m_data.m_nGuid, 13u);
    EXPECT_EQ(bag->m_items[7].m_data.m_nGuid, 11u);
    EXPECT_EQ(bag->m_items[8].m_data.m_nGuid, 12u);
    EXPECT_EQ(bag->m_items[9].m_data.m_nGuid, 14u);
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 1u);
    CMSG_CLIENT_UPDATE_ITEM_INDEX body;
    EXPECT_EQ(RequestPeer::Decode(got[0], body), 1602008);
    EXPECT_EQ(body.m_nContainer, 1);
    const std::vector<CMSG_CLIENT_UPDATE_ITEM_INDEX::Entry> expect = {{13, 6}, {11, 7}, {12, 8}, {14, 9}};
    EXPECT_EQ(body.m_vecEntries, expect);
    EXPECT_EQ(bag->m_items[7].m_bySlot, 7);
    EXPECT_EQ(bag->m_items[9].m_bySlot, 9);
    EXPECT_FALSE(items->m_bBagSortRequest);
    EXPECT_TRUE(host.Called("ClearMovingItem"));
    EXPECT_TRUE(host.Called("RefreshRefineWindow"));
}

TEST_F(ItemRefresh, ARequestedStorageSortRenumbersAllCellsWithContainer2) {
    items->m_bStorageSortRequest = true;
    host.storagePage = 0;
    CMSG_MS_ITEMS message;
    message.m_vecItems = {MakeItem(kRing, 21, 1, 4), MakeItem(kSword, 22, 1, 9), MakeItem(kRing, 23, 1, 120),
                          MakeUnloadedItem(24, 7)};
    RequestPeer peer(1);
    items->OnStorageItemsMessage(message);
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 1u);
    CMSG_CLIENT_UPDATE_ITEM_INDEX body;
    EXPECT_EQ(RequestPeer::Decode(got[0], body), 1602008);
    EXPECT_EQ(body.m_nContainer, 2);
    const std::vector<CMSG_CLIENT_UPDATE_ITEM_INDEX::Entry> expect = {{22, 0}, {21, 1}, {24, 2}, {23, 120}};
    EXPECT_EQ(body.m_vecEntries, expect);
    EXPECT_FALSE(items->m_bStorageSortRequest);
}

TEST_F(ItemRefresh, HeroBagListIsAlwaysRenumberedWithContainer3AndItsCapacityKept) {
    // The fixture set 40 cells: a list of 40 changes nothing, 30 is kept and announced.
    HeroInfo hero;
    hero.m_bHeroExists = 1;
    HeroInfo* previousHero = g_pHeroInfo;
    g_pHeroInfo = &hero;
    ZRHeroBag heroBag;
    for (uint16_t capacity : {uint16_t(40), uint16_t(30)}) {
        host.calls.clear();
        CMSG_MS_ITEMS message;
        message.m_wValue = capacity;
        message.m_vecItems = {MakeItem(kRing, 31, 1, 5), MakeItem(kSword, 32, 1, 2), MakeUnloadedItem(33, 7)};
        RequestPeer peer(3, MSG_C2MS_NORMAL_WANTMINIMAP);
        // The hero bag window's refresh asks for the sorted list.
        if (capacity == 30) heroBag.SendRefreshHeroBag();
        items->OnHeroBagItemsMessage(message);
        SendGameMessage(MSG_C2MS_NORMAL_WANTMINIMAP, nullptr, nullptr);  // the end: nothing after it
        std::vector<zrnettest::Bytes> got = peer.Messages();
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(RequestPeer::IdOf(got.back()), MSG_C2MS_NORMAL_WANTMINIMAP);
        got.pop_back();
        if (capacity == 30) {
            ASSERT_EQ(got.size(), 2u);
            got.erase(got.begin());  // the refresh request
        }
        ASSERT_EQ(got.size(), 1u);
        CMSG_CLIENT_UPDATE_ITEM_INDEX body;
        EXPECT_EQ(RequestPeer::Decode(got[0], body), 1602008);
        EXPECT_EQ(body.m_nContainer, 3);
        // Sorted (the weapon first) only when asked; numbered by cell either way.
        const std::vector<CMSG_CLIENT_UPDATE_ITEM_INDEX::Entry> expect =
            capacity == 30 ? std::vector<CMSG_CLIENT_UPDATE_ITEM_INDEX::Entry>{{32, 0}, {31, 1}, {33, 2}}
                           : std::vector<CMSG_CLIENT_UPDATE_ITEM_INDEX::Entry>{{32, 2}, {31, 5}, {33, 7}};
        EXPECT_EQ(body.m_vecEntries, expect) << capacity;
        EXPECT_FALSE(items->m_bHeroBagSortRequest);
        EXPECT_EQ(values.GetInt("LUA-英雄背包当前格子数"), capacity);
        EXPECT_EQ(host.Called("Trigger 英雄/背包窗口"), capacity == 30) << capacity;
        EXPECT_TRUE(host.Called("RefreshHeroBagWindow"));
        EXPECT_TRUE(host.Called("RefreshBagWindow"));  // the main screen's bag views too
    }
    g_pHeroInfo = previousHero;
}

TEST_F(ItemSort, RangeSortIsStableByTypeThenId) {
    CGameItem cells[8];
    cells[0] = MakeItem(kRing, 1);
    cells[2] = MakeItem(kSword, 2);
    cells[3] = MakeItem(kRing, 3);
    cells[5] = MakeItem(kHpPotion, 4);
    cells[6] = MakeItem(kSword, 5);
    // An item of a template not loaded (a newer server's) is kept, after the rest.
    cells[1] = MakeItem(kRing, 6);
    cells[1].m_nTemplateIndex = 1 << 20;
    ASSERT_FALSE(cells[1].IsValid());
    ZRItem::SortItemRange(cells, 0, 8);
    const uint64_t expect[] = {4, 2, 5, 1, 3, 6};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(cells[i].m_data.m_nGuid, expect[i]) << i;
    EXPECT_TRUE(cells[6].IsEmpty());
    EXPECT_TRUE(cells[7].IsEmpty());
}

TEST_F(ItemSort, QuickBarOptionOffNeverMovesTheQuickBar) {
    bag->m_items[0] = MakeItem(kScroll, 1);
    bag->m_items[3] = MakeItem(kHpPotion, 2);
    bag->m_items[20] = MakeItem(kMpPotion, 3);
    bag->m_items[10] = MakeItem(kSword, 4);
    ZRItem::SortQuickBar();
    EXPECT_EQ(bag->m_items[0].m_data.m_nGuid, 1u);
    EXPECT_EQ(bag->m_items[3].m_data.m_nGuid, 2u);
    EXPECT_EQ(bag->m_items[6].m_data.m_nGuid, 3u);
    EXPECT_EQ(bag->m_items[7].m_data.m_nGuid, 4u);
}

TEST_F(ItemSort, QuickBarOptionOnRedistributesQuickBarItems) {
    values.SetBool("CXX-基础-整理快捷栏", true);
    bag->m_quickBarCount = 3;
    bag->m_items[0] = MakeItem(kSword, 1);
    bag->m_items[5] = MakeItem(kHpPotion, 2);
    bag->m_items[9] = MakeItem(kMpPotion, 3);
    bag->m_items[12] = MakeItem(kHpPotion, 4);
    bag->m_items[14] = MakeItem(kHpPotion, 5);
    bag->m_items[20] = MakeItem(kScroll, 6);
    ZRItem::SortQuickBar();
    // Sorted: scroll 6 (type 0), HP 2, 4, 5, MP 3, sword 1, then empties; the
    // first three quick-bar items fill the quick bar, the MP potion follows the
    // other items in their sorted order.
    const uint64_t expect[] = {2, 4, 5, 6, 3, 1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(bag->m_items[i].m_data.m_nGuid, expect[i]) << i;
    EXPECT_FALSE(bag->m_items[6].IsValid());
}

// An item whose template is not loaded is no empty cell: it stays with the
// other items, after the sorted ones, and the quick bar keeps its empty cells.
TEST_F(ItemSort, AnItemOfAnUnloadedTemplateIsNoEmptyQuickBarCell) {
    values.SetBool("CXX-基础-整理快捷栏", true);
    bag->m_items[7] = MakeItem(kSword, 1);
    bag->m_items[9] = MakeItem(kHpPotion, 2);
    bag->m_items[3] = MakeItem(kRing, 3);
    bag->m_items[3].m_nTemplateIndex = 1 << 20;
    ZRItem::SortQuickBar();
    EXPECT_EQ(bag->m_items[0].m_data.m_nGuid, 2u);
    for (int i = 1; i < 6; ++i) EXPECT_TRUE(bag->m_items[i].IsEmpty()) << i;
    EXPECT_EQ(bag->m_items[6].m_data.m_nGuid, 1u);
    EXPECT_EQ(bag->m_items[7].m_data.m_nGuid, 3u);
}

TEST_F(ItemSort, FewQuickBarItemsArePaddedWithEmptyCells) {
    values.SetBool("CXX-基础-整理快捷栏", true);
    bag->m_items[7] = MakeItem(kSword, 1);
    bag->m_items[9] = MakeItem(kHpPotion, 2);
    ZRItem::SortQuickBar();
    EXPECT_EQ(bag->m_items[0].m_data.m_nGuid, 2u);
    for (int i = 1; i < 6; ++i) EXPECT_FALSE(bag->m_items[i].IsValid()) << i;
    EXPECT_EQ(bag->m_items[6].m_data.m_nGuid, 1u);
}

TEST_F(ItemSort, StoragePageSortTouchesOnlyTheCurrentPage) {
    host.storagePage = 1;
    g_ItemList[0] = MakeItem(kSword, 1);
    g_ItemList[60] = MakeItem(kSword, 2);
    g_ItemList[55] = MakeItem(kRing, 3);
    ZRItem::SortStoragePage();
    EXPECT_EQ(g_ItemList[0].m_data.m_nGuid, 1u);
    EXPECT_EQ(g_ItemList[50].m_data.m_nGuid, 2u);
    EXPECT_EQ(g_ItemList[51].m_data.m_nGuid, 3u);
}

using CurrencyLabels = ItemFixture;

TEST_F(CurrencyLabels, OneToTenTriggerTheirBlockAndTheBagsOwn) {
    for (int32_t i : {0, 11, -1}) items->UpdateCurrencyLabel(i);
    EXPECT_TRUE(host.calls.empty());
    items->UpdateCurrencyLabel(2);
    items->UpdateCurrencyLabel(10);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"Trigger 金币数量", "Trigger 背包/金币数量", "Trigger 荣誉值数量",
                                                    "Trigger 背包/荣誉值数量"}));
}

}  // namespace
