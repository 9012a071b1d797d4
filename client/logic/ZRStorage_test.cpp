/*
 * Drives one warehouse object through button events and direct calls, then checks what came out:
 * the global item cells, the calls, boxes and chat lines recorded in trade, and the request bytes
 * a RequestPeer received. The fixture binds three buttons on page 0 and sets the script values for
 * the current page and the refresh interval. Cases write g_ItemList cells directly, act on the
 * storage and compare the same cells afterwards. Where requests are checked, the peer is created
 * before the first one is sent, and its messages are read after the last.
 */
#include "logic/ZRStorage.h"

#include <memory>

#include "ZRShopTestSupport.h"
#include "core/ZRText.h"
#include "engine/CCAutoreleasePool.h"
#include "fairygui/GButton.h"
#include "fairygui/UIEventType.h"
#include "messages/MsgPlayerInfo.h"
#include "messages/MsgSession.h"
#include "ui/UIItemComp.h"

using namespace shoptest;

namespace {

class StorageTest : public TradeFixture {
protected:
    void SetUp() override {
        TradeFixture::SetUp();
        // Page 0 makes a column equal to its cell index in g_ItemList, which the click cases rely
        // on when they compare cells.
        values.SetInt("LUA-仓库当前页", 0);
        values.SetInt("LUA-仓库刷新间隔", 3000);
        // Only cells 0 to 2 of page 0 get a button; other cells and pages are reached by passing
        // numbers to the storage methods.
        for (int32_t column = 0; column < 3; ++column) {
            buttons[column] = fairygui::GButton::create();
            storage.CreateStorageUIItemComp(buttons[column], column, 0);
        }
    }
    void TearDown() override {
        // The storage member outlives TearDown, so its slots are dropped by hand first. Clearing
        // the pool then releases the buttons created in SetUp, and no slot is left bound to a
        // released button.
        storage.m_slots[0].Resize(0);
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        TradeFixture::TearDown();
    }
    ZRStorage storage;
    fairygui::GButton* buttons[3] = {};
};

}  // namespace

// Ticks are milliseconds: after the request sent at 3000, tick 4200 leaves 3000 + 3000 - 4200 =
// 1800, shown as 1.8 seconds. A refused attempt does not restart the interval; if 4200 had
// restarted it, the request at 6000 would be refused as well.
TEST_F(StorageTest, RefreshWaitsForTheIntervalFromTheLastRequest) {
    storage.m_strPassword = "口令";
    RequestPeer peer(2);
    const struct {
        uint32_t tick;
        const char* notice;  // null: sent
    } steps[] = {
        {1200, "〖提示〗请稍候刷新仓库物品(1.8秒)"},  // the first waits until the tick reaches the interval
        {3000, nullptr},
        {4200, "〖提示〗请稍候刷新仓库物品(1.8秒)"},
        {5999, "〖提示〗请稍候刷新仓库物品(0.0秒)"},
        {6000, nullptr},
    };
    for (const auto& s : steps) {
        trade.chat.clear();
        trade.frameTime = s.tick;
        // Lowered before each step, so that a raised flag can come only from this step's request
        // and not from an earlier one.
        items->m_bStorageSortRequest = false;
        storage.SendStorageRefresh();
        if (s.notice != nullptr) {
            ASSERT_EQ(trade.chat.size(), 1u) << s.tick;
            EXPECT_EQ(trade.chat[0], s.notice);
            EXPECT_EQ(trade.chatFore[0], (ItemColour{255, 255, 255, 255}));
            EXPECT_EQ(trade.chatBack[0], (ItemColour{0, 0, 255, 255}));
            EXPECT_FALSE(items->m_bStorageSortRequest);
        } else {
            EXPECT_TRUE(trade.chat.empty()) << s.tick;
            EXPECT_TRUE(items->m_bStorageSortRequest);
        }
    }
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 2u);
    for (const auto& bytes : got) {
        CMSG_CLIENT_QUERYSTORAGEITEMS query;
        EXPECT_EQ(RequestPeer::Decode(bytes, query), 1602007);
        // The storage keeps the password in UTF-8 but sends it in GBK, so the expected text is
        // converted before comparing.
        EXPECT_EQ(query.m_strText, Utf8ToGbk("口令"));
    }
}

// An empty title opens no box. An OK without digits keeps the stored password and sends it with
// flag 1; an OK with digits stores the new one and sends it with flag 0. The peer therefore sees
// 1111 first and 8888 second.
TEST_F(StorageTest, PasswordBoxSetsOrResendsThePassword) {
    storage.SetNewPasswordOnlyNumber("");
    EXPECT_TRUE(trade.boxes.empty());
    storage.m_strPassword = "1111";
    RequestPeer peer(3, 1602007);  // the refresh below ends the requests
    storage.SetNewPasswordOnlyNumber("设置仓库密码");
    ASSERT_EQ(trade.boxes, std::vector<std::string>{"digits:设置仓库密码"});
    trade.numberOk("");
    EXPECT_EQ(storage.m_strPassword, "1111");
    trade.numberOk("8888");
    EXPECT_EQ(storage.m_strPassword, "8888");
    // A box left open while its storage goes (the services end with the game):
    // its OK reaches nothing and sends nothing.
    {
        auto gone = std::make_unique<ZRStorage>();
        gone->SetNewPasswordOnlyNumber("设置仓库密码");
    }
    trade.numberOk("1234");
    trade.numberOk("");
    // Tick 10000 is past the 3000 interval, so this refresh is sent. Arriving as the third
    // message, it proves that the two OKs above put nothing between it and the password requests.
    trade.frameTime = 10000;
    storage.SendStorageRefresh();
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(RequestPeer::IdOf(got[2]), 1602007);
    const struct {
        int32_t flag;
        const char* text;
    } expected[] = {{1, "1111"}, {0, "8888"}};
    for (size_t i = 0; i < 2; ++i) {
        CMSG_CLIENT_PASSWORD body;
        EXPECT_EQ(RequestPeer::Decode(got[i], body), 1602152);
        EXPECT_EQ(body.m_nEmpty, expected[i].flag);
        EXPECT_EQ(body.m_strText, expected[i].text);
    }
    // The current password is still 8888 here, so both strings hold text before the call and the
    // checks below can't pass without a real clearing.
    storage.m_strPendingPassword = "2";
    storage.ForgetPasswords();
    EXPECT_TRUE(storage.m_strPassword.empty());
    EXPECT_TRUE(storage.m_strPendingPassword.empty());
}

// Type 1 ends at index 149, the last cell of three pages of 50, and the worn types end at 86, so
// 150 and 87 give null. UINT32_MAX catches an index that turns into -1 in a signed comparison and
// slips under the upper bound.
TEST_F(StorageTest, ContainerLookupStaysInsideItsTables) {
    const struct {
        int32_t type;
        uint32_t index;
        bool found;
    } cases[] = {{1, 0, true},  {1, 149, true}, {1, 150, false}, {2, 0, false}, {3, 86, true},
                 {6, 87, false}, {4, 0, true},  {7, 86, true},   {5, 1, true},  {8, 86, true},
                 {9, 0, false},  {-1, 0, false}, {1, UINT32_MAX, false}};
    for (const auto& c : cases) EXPECT_EQ(ZRStorage::GetContainerItem(c.type, c.index) != nullptr, c.found) << c.type;
    // A non-null result could still point into the wrong table, so these two compare the address
    // itself.
    EXPECT_EQ(ZRStorage::GetContainerItem(1, 7), &g_ItemList[7]);
    EXPECT_EQ(ZRStorage::GetContainerItem(7, 7), &g_EquipItemsSecond[7]);
}

TEST_F(StorageTest, PagesOutsideTheThreeNeverIndexAnything) {
    for (int32_t i = 0; i < 50; ++i) g_ItemList[50 + i] = MakeItem(kSunWater, 1000 + i);
    // Cell 70 belongs to page 1, cells 50 to 99. It must count as occupied although its template
    // is not loaded; otherwise the page would seem to have room where an item already lies.
    g_ItemList[70] = MakeUnloadedItem(1020, 70);  // holds its cell without a template
    EXPECT_FALSE(storage.IsCurPageFull(0));
    EXPECT_TRUE(storage.IsCurPageFull(1));
    // A page outside 0 to 2 reports full, so a caller looking for room is turned away without a
    // cell being read.
    EXPECT_TRUE(storage.IsCurPageFull(3));
    EXPECT_TRUE(storage.IsCurPageFull(-1));
    values.SetInt("LUA-仓库当前页", -7);
    EXPECT_TRUE(storage.IsCurPageStorageIsFull());
    // The current page is still -7, so the redraw must give up before choosing a slot array. The
    // calls after it bring bad pages of their own, and returning normally is what they are tested
    // for.
    storage.UpdateUIItemComp();
    storage.MoveBagItemToStorage(0, 5);
    storage.OnSlotClick(0, 3);
    storage.OnSlotRightClick(0, -1);
    storage.ShowItemInfoByIndex(49, 7);
    EXPECT_FALSE(storage.HasValidItemAtIdx(150));
    EXPECT_FALSE(storage.HasValidItemAtIdx(-1));
    storage.SetStorageMaxPage(2);
    EXPECT_EQ(storage.GetPageMax(), 2);
    EXPECT_TRUE(trade.Called("Custom 仓库/仓库窗口 UpdatePage "));
}

// Each refused row breaks a single condition, so its result can be pinned on that condition. A
// missing main module or local player refuses silently, while mail or a stall shows a notice; a
// stall counts when it is open or when just its window is.
TEST_F(StorageTest, OpeningIsRefusedWhileMailOrAStallIsOpen) {
    const struct {
        bool main, player, mail, stallOpen, stallWindow;
        const char* box;
        bool opened;
    } cases[] = {
        {false, true, false, false, false, nullptr, false},
        {true, false, false, false, false, nullptr, false},
        {true, true, true, false, false, "请先完成当前邮件操作", false},
        {true, true, false, true, false, "请先完成当前摆摊操作", false},
        {true, true, false, false, true, "请先完成当前摆摊操作", false},
        {true, true, false, false, false, nullptr, true},
    };
    for (const auto& c : cases) {
        trade.mainModule = c.main;
        trade.localPlayer = c.player;
        trade.windows["邮件-列表"] = c.mail;
        trade.stallOpen = c.stallOpen;
        trade.windows["摆摊-自己"] = c.stallWindow;
        // The windows, boxes and calls persist between rows, so they are reset here to keep one
        // row's results out of the next row's checks.
        trade.windows["仓库"] = false;
        trade.boxes.clear();
        trade.calls.clear();
        storage.m_bAutoClose = true;
        EXPECT_EQ(storage.OpenStorageWindow(), c.opened);
        EXPECT_EQ(trade.boxes.size(), c.box != nullptr ? 1u : 0u);
        if (c.box != nullptr && !trade.boxes.empty()) EXPECT_EQ(trade.boxes[0], c.box);
        EXPECT_EQ(trade.Called("Show 仓库 1"), c.opened);
        EXPECT_EQ(trade.Called("PlaceStorageWindows"), c.opened);
        EXPECT_EQ(trade.Called("Anchor 3"), c.opened) << "the storage's walk-away anchor";
    }
}

// Four clicks yield only two requests: the pick-up and the refused drop send nothing, while the
// swap and the final drop send one each.
TEST_F(StorageTest, ClickPicksUpSwapsAndDropsInsideTheWarehouse) {
    g_ItemList[0] = MakeItem(kIronSword, 501);
    g_ItemList[1] = MakeItem(kPlainRing, 502);
    RequestPeer peer(2);
    // Nothing carried: picked up, the cell emptied.
    buttons[0]->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_TRUE(trade.Called("PickUp 501 1 0"));
    EXPECT_FALSE(g_ItemList[0].IsValid());
    // Carried from the warehouse onto another item: they swap, one update names both.
    buttons[1]->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_EQ(g_ItemList[1].m_data.m_nGuid, 501u);
    EXPECT_EQ(g_ItemList[1].m_bySlot, 1);
    ASSERT_NE(trade.carried, nullptr);
    EXPECT_EQ(trade.carried->m_data.m_nGuid, 502u);
    // Onto a cell holding an item of an unloaded template: refused, still carried.
    g_ItemList[2] = MakeUnloadedItem(503, 2);
    buttons[2]->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_EQ(g_ItemList[2].m_data.m_nGuid, 503u);
    ASSERT_NE(trade.carried, nullptr);
    EXPECT_EQ(trade.carried->m_data.m_nGuid, 502u);
    // Onto the empty cell: placed, carrying ends.
    buttons[0]->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_EQ(g_ItemList[0].m_data.m_nGuid, 502u);
    EXPECT_EQ(trade.carried, nullptr);
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 2u);
    CMSG_CLIENT_UPDATE_ITEM_INDEX swap;
    EXPECT_EQ(RequestPeer::Decode(got[0], swap), 1602008);
    EXPECT_EQ(swap.m_nContainer, 2);
    ASSERT_EQ(swap.m_vecEntries.size(), 2u);
    // The first entry is the item put down in cell 1, the second the item lifted from it.
    EXPECT_EQ(swap.m_vecEntries[0].m_nItemId, 501u);
    EXPECT_EQ(swap.m_vecEntries[1].m_nItemId, 502u);
    CMSG_CLIENT_UPDATE_ITEM_INDEX drop;
    RequestPeer::Decode(got[1], drop);
    ASSERT_EQ(drop.m_vecEntries.size(), 1u);
    EXPECT_EQ(drop.m_vecEntries[0].m_nItemId, 502u);
}

// Source 0 marks the carried item as coming from the bag. On a full page the drop is refused
// before any request is queued, so the item stays in hand.
TEST_F(StorageTest, BagItemsOntoAFullPageAndRightClickWhileCarrying) {
    for (int32_t i = 0; i < 50; ++i) g_ItemList[i] = MakeItem(kSunWater, 2000 + i);
    CGameItem fromBag = MakeItem(kIronSword, 600);
    trade.carried = &fromBag;
    trade.carriedSource = 0;
    storage.OnSlotClick(2, 0);
    EXPECT_EQ(trade.boxes, std::vector<std::string>{"当前仓库页已满！"});
    EXPECT_EQ(trade.carried, &fromBag);  // still carried, nothing sent
    EXPECT_EQ(items->PendingRequestCount(0), 0u);
    // While something is carried, a right click only puts it back; the clicked slot's own item
    // must not move, which the check on cell 0 confirms.
    storage.OnSlotRightClick(0, 0);
    EXPECT_TRUE(trade.Called("RestoreMovingItem"));
    EXPECT_TRUE(g_ItemList[0].IsValid());

    // A free page: the bag item goes to that cell through a pending request.
    g_ItemList[2].Clear();
    trade.carried = &fromBag;
    RequestPeer peer(1);
    storage.OnSlotClick(2, 0);
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 1u);
    CMSG_CLIENT_MOVEITEM move;
    // A bag item travels as 1602138 with its guid and target cell, not as the 1602008 index update
    // used inside the warehouse, and it is counted as a pending request.
    EXPECT_EQ(RequestPeer::Decode(got[0], move), 1602138);
    EXPECT_EQ(move.m_nItemId, 600u);
    EXPECT_EQ(move.m_nIndex, 2);
    EXPECT_EQ(items->PendingRequestCount(0), 1u);
    EXPECT_TRUE(trade.Called("ClearMovingItem"));
}

// Stacks of 3 and 5 become 8 on the item already lying in cell 1, which keeps guid 801. The only
// message is 1602129, so the merge is tried ahead of the swap, which would have sent 1602008.
TEST_F(StorageTest, CarriedStackMergesOntoTheSameKindInsteadOfSwapping) {
    g_ItemList[1] = MakeItem(kSunWater, 801, 3);
    CGameItem carried = MakeItem(kSunWater, 802, 5);
    trade.carried = &carried;
    trade.carriedSource = 1;
    trade.carriedIndex = 0;
    RequestPeer peer(1);
    storage.OnSlotClick(1, 0);
    EXPECT_EQ(g_ItemList[1].m_data.m_nGuid, 801u);  // no swap
    EXPECT_EQ(g_ItemList[1].m_data.m_nCount, 8);
    EXPECT_TRUE(trade.Called("HideIcon"));
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(SplitRequest(got[0]).id, 1602129);
}
