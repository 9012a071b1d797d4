// The game scene's item handlers through their bindings: bag arrivals and
// deletions, pick-up refusals, rankings, purchase results, container
// transfers, equipment answers, item use, offers and the open orders.
#include <gtest/gtest.h>

#include "logic/ItemTestSupport.h"
#include "logic/BagCellsTestSupport.h"
#include "fairygui/GButton.h"
#include "core/ZRText.h"
#include "logic/ZRMall.h"
#include "messages/MsgAuction.h"
#include "logic/ZRPlayer.h"
#include "logic/ZRRank.h"
#include "logic/ZRPetShop.h"
#include "logic/ZRShop.h"
#include "logic/ZRStorage.h"
#include "logic/ZRUpgradeEquip.h"
#include "settings/ValueSystem.h"
#include "messages/MsgAppearance.h"
#include "messages/MsgEquip.h"
#include "messages/MsgItem.h"
#include "messages/MsgPlayerInfo.h"
#include "messages/MsgTrade.h"
#include "messages/MsgUI.h"
#include "play/ZRProtection.h"
#include "scene/GameSceneTestSupport.h"
#include "scene/ZRScene_GameTable.h"
#include "core/ZRColor.h"

using namespace gametest;
using namespace itemtest;

namespace {

// The recording host with the window questions of the scene's answers.
struct SceneHost : RecordingHost {
    // The callback is kept instead of being called, so a test can check the state while the
    // question is open and then answer it through passwordOk. True tells the caller that the
    // question was put.
    bool AskStoragePassword(std::function<void(const std::string&)> onOk) override {
        calls.push_back("AskStoragePassword");
        passwordOk = std::move(onOk);
        return true;
    }
    // The name and mode are recorded and no window is made, so code under test has to cope with
    // the null it gets back.
    fairygui::Window* ShowBlockWindow(const std::string& name, int32_t mode, const std::string&) override {
        calls.push_back("Block " + name + " " + std::to_string(mode));
        return nullptr;
    }
    void CallLuaFunctionNoArgs(const std::string& name) override { calls.push_back("Lua " + name); }
    // The record is one text of guid, slot and end time, such as "RemovedQuickBar 44 2 5200",
    // which a test can match whole.
    void RecordRemovedQuickBarItem(const CGameItem& item, uint8_t slot, uint32_t until) override {
        calls.push_back("RemovedQuickBar " + std::to_string(item.m_data.m_nGuid) + " " + std::to_string(slot) + " " +
                        std::to_string(until));
    }
    // The main screen's upgrade and bag windows.
    bool EnsureUpgradeWindow() override { return upgradeWindow; }
    void ShowUpgradeWindow() override { calls.push_back("ShowUpgradeWindow"); }
    // x is written even when there is no bag window; the return value alone tells whether it may
    // be used.
    bool GetBagWindowX(float& x) override {
        x = bagX;
        return bagView;
    }
    int32_t GetWindowFrameTop() override { return frameTop; }
    void PlaceBagWindow(int32_t x, int32_t y) override {
        calls.push_back("PlaceBag " + std::to_string(x) + " " + std::to_string(y));
    }
    void OpenBagWindow() override { calls.push_back("OpenBag"); }
    std::function<void(const std::string&)> passwordOk;
    // The upgrade window can be had unless a test says otherwise, so only the tests for its
    // absence need to touch this.
    bool upgradeWindow = true;
    float bagX = 0;
    int32_t frameTop = 0;
};

// Each test gets its own scene world, ZRProtection, host and status, installed through globals
// that the handlers read. Messages go in through Dispatch or DispatchBytes, and the results are
// read from the item tables, the services and the host's recorded calls.
class GameItems : public ::testing::Test {
protected:
    void SetUp() override {
        LoadTestTemplates();
        // The item tables are globals that outlive a test, so leftovers from the one before must
        // go. They differ in size: storage, hero bag, and the two equipment tables, which share
        // one count.
        for (CGameItem* table : {g_ItemList, g_HeroItems, g_EquipItems, g_EquipItemsSecond}) {
            const int n = table == g_ItemList ? kStorageCellCount : table == g_HeroItems ? kHeroBagCellCount : kEquipSlotCount;
            for (int i = 0; i < n; ++i) table[i].Clear();
        }
        g_pProtection = protection.get();
        // This checks that the global just set leads GetInstance() to the fixture's own bag.
        // Otherwise handlers would fill one bag while the tests looked at another. As a fatal
        // check in SetUp, its failure also keeps the test body from running.
        ASSERT_EQ(ZRBag::GetInstance(), &protection->m_bag);
        // Six quick-bar cells come first and 40 usable cells follow, so the ordinary bag cells are
        // 6 to 45 and the whole bag has 46. The slot numbers and free counts in the tests rest on
        // this.
        protection->m_bag.SetNum(6, 40, 20);
        world.values.SetInt("LUA-英雄背包当前格子数", 40);
        SetItemHost(&host);
        // No request socket is set at the start; tests that look at what the client sends create a
        // RequestPeer.
        SetItemRequestSocket(nullptr);
        // The message status and the host carry the same frame time, so an expected time does not
        // depend on which of them a handler reads: 200 ms later is 5200 either way.
        status.frameTime = 5000;
        host.frameTime = 5000;
    }
    // The globals are reset before the members are destroyed, so neither the host pointer nor
    // g_pProtection is left pointing into a dead fixture.
    void TearDown() override {
        SetItemHost(nullptr);
        g_pProtection = previous;
        ItemTemplates().Clear();
    }
    // The message through the handler the items table binds to its id.
    void Dispatch(int32_t id, const CMsgBody* body, uint64_t objectId = 0) {
        // The lookup covers all of the scene's handlers and not just the item rows. The fatal
        // check leaves only this helper when an id is unbound; the calling test goes on.
        const ZRScene_Game::MsgHandler handler = ZRScene_Game::HandlerFor(id);
        ASSERT_NE(handler, nullptr) << id;
        auto message = Message(id, objectId, body);
        (world.scene->*handler)(*message, status);
    }
    // Takes the body as raw bytes, which lets a test send one that is too short or cut off. The
    // read position is put back to the start of the body after writing, so that the handler reads
    // from the first byte.
    void DispatchBytes(int32_t id, const std::vector<uint8_t>& body) {
        auto message = std::make_unique<ZRClientMessage>(0, 0, 0, id);
        message->WriteBytes(body.data(), int32_t(body.size()));
        message->SeekToBody();
        (world.scene->*ZRScene_Game::HandlerFor(id))(*message, status);
    }
    ZRItem& Items() { return protection->m_item; }
    ZRBag& Bag() { return protection->m_bag; }
    // Opens a request as if the player had just moved the item. Container 0 is the player's and 1
    // the hero's. askedSlot is the target, and source is the slot it came from, with -1 for none.
    // The request has to be accepted, or the test would go on without it.
    void Pending(const CGameItem& item, uint8_t container, int32_t askedSlot, int32_t source = -1) {
        tagItemRequest r;
        r.m_item = item;
        r.m_nAskedSlot = askedSlot;
        r.m_nSourceSlot = source;
        ASSERT_TRUE(Items().BeginItemRequest(r, container));
    }

    GameWorld world;
    // This keeps the value the global had before SetUp replaces it, for TearDown to put back.
    ZRProtection* previous = g_pProtection;
    std::unique_ptr<ZRProtection> protection = std::make_unique<ZRProtection>();
    SceneHost host;
    tagMsgStatus status;
};

// Builds the general reply: the item id goes into the 64-bit list, the reason into the signed list
// and the original request's id into the unsigned one. An id of 0 leaves the first list empty
// instead of storing a zero.
CMSG_MS_UNIVERSAL Universal(uint64_t id, std::vector<int32_t> reason, std::vector<uint32_t> request) {
    CMSG_MS_UNIVERSAL u;
    if (id != 0) u.m_vecU64b = {id};
    u.m_vecI32 = std::move(reason);
    u.m_vecU32 = std::move(request);
    return u;
}

// Counts the registration rows for which a handler is found and expects all of them. A row added
// to the table without a handler makes the two numbers differ.
TEST_F(GameItems, EveryRegistrationRowIsBound) {
    size_t bound = 0;
    for (const GameHandlerRow& row : kGameHandlerRows)
        if (ZRScene_Game::HandlerFor(row.id) != nullptr) ++bound;
    EXPECT_EQ(bound, kGameHandlerRowCount);
}

// The server names slot 12 but the open request asked for 7, and the request wins: the sword must
// lie in 7 and 12 must stay empty.
TEST_F(GameItems, AddedItemTakesItsRequestSlotAndRaisesBagUpdate) {
    Pending(MakeItem(kSword, 77), 0, 7);
    CMSG_MS_ADDITEM add;
    add.m_byNotice = 1;
    add.m_item = MakeItem(kSword, 77, 1, 12);
    Dispatch(1703018, &add);
    EXPECT_EQ(Bag().m_items[7].m_data.m_nGuid, 77u);
    EXPECT_FALSE(Bag().m_items[12].IsValid());
    ASSERT_EQ(host.notices.size(), 1u);
    EXPECT_EQ(host.notices[0], "rich:木剑 被发现");
    // 40 usable cells after the quick bar, one taken.
    EXPECT_TRUE(host.Called("BAG_UPDATE 39 木剑 77"));
}

// The bag messages, through their handlers, reach the bag window's cells: each
// cell is given its bag record and drawn from it (name and count title).
TEST_F(GameItems, BagMessagesShowInTheBagWindowsCells) {
    // 46 buttons cover the six quick-bar cells and the 40 behind them.
    BagCellButtons cells(Bag(), 0, 46);
    const auto title = [this](int32_t i) { return Bag().m_itemComps.At(i)->GetComponent()->getText(); };
    const auto name = [this](int32_t i) {
        return Bag().m_itemComps.At(i)->GetComponent()->getCustomData().asString();
    };
    CMSG_MS_ITEMS list;
    list.m_vecItems = {MakeItem(kHpPotion, 501, 5, 0), MakeItem(kSword, 502, 1, 7)};
    Dispatch(1703020, &list);
    ASSERT_EQ(cells.Shown(0), &Bag().m_items[0]);
    EXPECT_EQ(cells.Shown(0)->m_data.m_nGuid, 501u);
    EXPECT_EQ(title(0), "x5");
    ASSERT_EQ(cells.Shown(7), &Bag().m_items[7]);
    EXPECT_EQ(name(7), "木剑");
    CMSG_MS_ADDITEM add;
    // Slot 255 names no cell of this bag, so the bag has to choose one. The test asks where the
    // ring went instead of assuming an index, and requires only that it lies behind the quick bar.
    add.m_item = MakeItem(kRing, 503, 1, 255);
    Dispatch(1703018, &add);
    const int32_t ring = Bag().GetItemBagIndex(Bag().FindItemById(503));
    ASSERT_GE(ring, Bag().m_quickBarCount);
    EXPECT_TRUE(cells.ShowsItem(ring));
    EXPECT_EQ(name(ring), "金戒指");
    EXPECT_EQ(Bag().GetUIItemGuidByIndex(ring), "503");
    CMSG_MS_COUNTERITEMCHANGE change;
    // The potion stack held 5; the message gives the new total, so the title goes from "x5" to
    // "x2".
    change.m_nCount = 2;
    change.m_nItemId = 501;
    Dispatch(1703236, &change);
    EXPECT_EQ(title(0), "x2");
    EXPECT_EQ(Bag().GetUIItemCountByIndex(0), 2);
    CMSG_MS_DELITEM del;
    del.m_item = MakeItem(kSword, 502, 1, 7);
    Dispatch(1703024, &del);
    EXPECT_FALSE(cells.ShowsItem(7));
    EXPECT_EQ(name(7), "");
    EXPECT_EQ(Bag().GetUIItemNameByIndex(7), "");
}

TEST_F(GameItems, LeftNumIsOneWith39ItemsIn40UsableSlots) {
    // The 38 scrolls fill slots 6 to 43. With the sword added, 39 of the 40 usable cells are taken
    // and 1 is left.
    for (int i = 0; i < 38; ++i) Bag().m_items[size_t(6 + i)] = MakeItem(kScroll, uint64_t(100 + i), 1, uint8_t(6 + i));
    // A quick-bar item is not counted.
    Bag().m_items[0] = MakeItem(kHpPotion, 99, 1, 0);
    CMSG_MS_ADDITEM add;
    // The id is the largest 64-bit value, so the event text shows that it is written unsigned; a
    // signed conversion would print -1.
    add.m_item = MakeItem(kSword, 18446744073709551615ull, 1, 255);
    Dispatch(1703018, &add);
    EXPECT_TRUE(host.Called("BAG_UPDATE 1 木剑 18446744073709551615"));
    EXPECT_TRUE(host.notices.empty());
}

TEST_F(GameItems, HeroAddAndCountChangeNotices) {
    CMSG_MS_ADDITEM add;
    add.m_byNotice = 1;
    add.m_item = MakeItem(kRing, 5, 1, 3);
    Dispatch(1703201, &add);
    EXPECT_EQ(g_HeroItems[3].m_data.m_nGuid, 5u);
    Bag().m_items[8] = MakeItem(kScroll, 9, 5, 8);
    CMSG_MS_COUNTERITEMCHANGE change;
    // The stack goes from 5 to 2, and the notice names the difference, 3, as lost. The name
    // travels in GBK while the expected notice is UTF-8.
    change.m_nNotice = 1;
    change.m_nCount = 2;
    change.m_nItemId = 9;
    change.m_strItemName = Utf8ToGbk("回城卷");
    Dispatch(1703236, &change);
    EXPECT_EQ(Bag().m_items[8].m_data.m_nCount, 2);
    EXPECT_EQ(host.notices, (std::vector<std::string>{"rich:金戒指 在英雄包裹内被发现", "失去 回城卷 * 3 "}));
    // Only the low 16 bits of the notify value count: 65536 asks for no line,
    // 65537 is the storage's 1.
    host.notices.clear();
    change.m_nNotice = 65536;
    change.m_nCount = 4;
    Dispatch(1703236, &change);
    EXPECT_EQ(Bag().m_items[8].m_data.m_nCount, 4);
    change.m_nNotice = 65537;
    // Storage was cleared in SetUp and holds no item 9, yet the notice is expected. It therefore
    // depends on the message alone and not on a stack being found.
    Dispatch(1703238, &change);
    EXPECT_EQ(host.notices, (std::vector<std::string>{"rich:回城卷 在仓库内被发现"}));
}

// Item 44 is not in the bag and its slot 2 is within the six quick-bar cells, so it is recorded
// until 5000 + 200 = 5200. Item 45 does lie in the bag; it is removed there and must leave no
// record.
TEST_F(GameItems, DeletedQuickBarItemIsRecordedForTwoHundredMs) {
    CMSG_MS_DELITEM del;
    del.m_item = MakeItem(kHpPotion, 44, 1, 2);
    Dispatch(1703024, &del);
    EXPECT_TRUE(host.Called("RemovedQuickBar 44 2 5200"));
    host.calls.clear();
    Bag().m_items[2] = MakeItem(kHpPotion, 45, 1, 2);
    del.m_item = MakeItem(kHpPotion, 45, 1, 2);
    Dispatch(1703024, &del);
    EXPECT_FALSE(Bag().m_items[2].IsValid());
    EXPECT_FALSE(host.Called("RemovedQuickBar 45 2 5200"));
}

// Item 7 is worn and item 8 lies in the bag, and both are named in the list. With the flag set,
// only the bag item may go.
TEST_F(GameItems, DeleteListKeepsWornItemsWithTheFlag) {
    g_EquipItems[1] = MakeItem(kSword, 7, 1, 1);
    Bag().m_items[10] = MakeItem(kRing, 8, 1, 10);
    // Varint body: the flag, a raw u16 count, then the record's name (the
    // message class reads its 33-byte name as a text) and the id per record.
    auto message = std::make_unique<ZRClientMessage>(0, 0, 0, 1703134);
    message->SetMode(1);
    message->WriteUInt8(1);
    const uint8_t count[] = {2, 0};
    message->WriteBytes(count, 2);
    for (uint64_t id : {7ull, 8ull}) {
        message->WriteString(std::string(32, 'x'));
        message->WriteUInt64(id);
    }
    message->SeekToBody();
    world.scene->OnDelItems(*message, status);
    EXPECT_TRUE(g_EquipItems[1].IsValid());
    EXPECT_FALSE(Bag().m_items[10].IsValid());
}

// Result -99 takes the ground item away, while -1 leaves it lying and marks it as failed. Each
// result gets its own item so that one outcome cannot hide the other.
TEST_F(GameItems, PickUpRefusalRemovesOrMarks) {
    for (uint64_t id : {1ull, 2ull}) Items().AllocGroundItem()->m_nId = id;
    CMSG_MS_PICKUP_FAIL fail;
    fail.m_nResult = -99;
    fail.m_nItemId = 1;
    Dispatch(1703052, &fail);
    fail.m_nResult = -1;
    fail.m_nItemId = 2;
    Dispatch(1703052, &fail);
    EXPECT_EQ(Items().FindGroundItem(1), nullptr);
    ASSERT_NE(Items().FindGroundItem(2), nullptr);
    EXPECT_EQ(Items().FindGroundItem(2)->m_bPickupFailed, 1);
}

TEST_F(GameItems, UserStallHandsItsItemsToTheStallService) {
    protection->m_stall.OnServerConfig(10);
    CMSG_MS_USERSTALL stall;
    stall.m_strStallName = Utf8ToGbk("好货");
    stall.m_vecItems = {MakeItem(kRing, 3), MakeItem(kSword, 4)};
    // The seller's id is not in the body: it comes from the message's object id, 777, and has to
    // arrive as the viewed seller.
    Dispatch(1703034, &stall, 777);
    EXPECT_EQ(protection->m_stall.m_nViewedSeller, 777u);
    EXPECT_EQ(ValueSystem::GetInstance()->GetString("TEMP-摆摊-他人摊位名字"), "好货");
}

TEST_F(GameItems, LevelRankPagesByCategory) {
    struct Case {
        uint32_t category;
        int32_t page;
        bool stored;
        const char* box;
    };
    // Categories 2 and 5 with a page of 0 or more are stored. Category 9 is noted as the chosen
    // type, but its data is not kept. Page -1 means no rank: categories 1 and 5 each have their
    // own text, and 9 shows no box.
    const Case cases[] = {{2, 0, true, nullptr},
                          {5, 1, true, nullptr},
                          {9, 0, false, nullptr},
                          {1, -1, false, "[提示]: 你在该版没有排名"},
                          {5, -1, false, "[提示]: 你的英雄在该版没有排名"},
                          {9, -1, false, nullptr}};
    for (const Case& c : cases) {
        // The page is filled with 0xEE and the message with 0x11, so the first byte tells whether
        // the page was replaced or left alone.
        g_LevelRankPage.fill(0xEE);
        host.boxes.clear();
        std::vector<uint8_t> body;
        // Both numbers are laid out with the low byte first. Page -1 is made unsigned before
        // shifting and becomes four 0xFF bytes. The 840 bytes of page data follow this 8-byte
        // head.
        for (int b = 0; b < 4; ++b) body.push_back(uint8_t(c.category >> (8 * b)));
        for (int b = 0; b < 4; ++b) body.push_back(uint8_t(uint32_t(c.page) >> (8 * b)));
        body.insert(body.end(), 840, 0x11);
        DispatchBytes(1703231, body);
        ZRRank& rank = protection->m_rank;
        EXPECT_EQ(rank.m_nRankLevelType, int32_t(c.category)) << c.category;
        EXPECT_EQ(g_LevelRankPage[0], c.stored ? 0x11 : 0xEE) << c.category << " " << c.page;
        if (c.page >= 0) EXPECT_EQ(rank.m_nRankLevelPage, c.page);
        EXPECT_EQ(host.boxes.size(), c.box != nullptr ? 1u : 0u);
        if (c.box != nullptr && !host.boxes.empty()) EXPECT_EQ(host.boxes[0], c.box);
    }
    // A short page is taken as zeros.
    DispatchBytes(1703231, {1, 0, 0, 0, 0, 0, 0, 0, 0x11, 0x11});
    // Two bytes of 0x11 did follow the head, yet the first stored byte must be 0: a page that is
    // cut short is not kept in part.
    EXPECT_EQ(g_LevelRankPage[0], 0);
}

TEST_F(GameItems, PowerRankingIsEmptiedThenRefilled) {
    // i32 x4, i32 count, entries {string, u32, u16, i32, u8}, i32.
    auto power = [&](int32_t count) {
        auto message = std::make_unique<ZRClientMessage>(0, 0, 0, 1703232);
        for (int32_t v : {0, 0, 2, 40}) message->WriteInt32(v);
        message->WriteInt32(count);
        for (int32_t i = 0; i < count; ++i) {
            message->WriteString(Utf8ToGbk("甲"));
            message->WriteUInt32(900);
            message->WriteUInt16(7);
            message->WriteInt32(i + 1);
            message->WriteUInt8(0);
        }
        message->WriteInt32(50);
        message->SeekToBody();
        (world.scene->*ZRScene_Game::HandlerFor(1703232))(*message, status);
    };
    // In the four leading numbers the third is the player's own rank, 2, and the fourth his own
    // power, 40. The number after the entries, 50, is the page total.
    power(2);
    ZRRank& rank = protection->m_rank;
    EXPECT_EQ(rank.m_powerList.size(), 2u);
    EXPECT_EQ(rank.GetMyRank(), 2);
    EXPECT_EQ(rank.GetMyZhanli(), 40);
    EXPECT_EQ(rank.GetTotalPageCount(), 50);
    EXPECT_EQ(rank.m_powerList[1].nRanking, 2);
    EXPECT_EQ(ValueSystem::GetInstance()->GetString("TEMP-刷新战力排行内容"),
              "[{\"m_nPlayerZhanli\":900,\"m_szPlayerName\":\"甲\",\"nRanking\":1},"
              "{\"m_nPlayerZhanli\":900,\"m_szPlayerName\":\"甲\",\"nRanking\":2}]");
    // The second message has no entries, so an empty list and the text "[]" show that the earlier
    // two were dropped and not added to.
    power(0);
    EXPECT_TRUE(rank.m_powerList.empty());
    EXPECT_EQ(ValueSystem::GetInstance()->GetString("TEMP-刷新战力排行内容"), "[]");
}

// Checks the wording for each result code. Where a text names a currency, the name has to come
// from those set here. Money type 12 has none, so its place in the text stays empty.
TEST_F(GameItems, PurchaseFailureTextsRowByRow) {
    Items().SetCurrencyName(1, "钻石");
    Items().SetCurrencyName(2, "银两");
    struct Row {
        int32_t code, money;
        const char* text;
    };
    const Row rows[] = {
        {0, 0, "[失败]: 非法物品名"},
        {-1, 0, "[失败]: 不存在你想购买的物品"},
        {-2, 1, "[失败]: 请先进行元宝充值"},
        {-2, 2, "[失败]: 你的银两不足"},
        {-2, 12, "[失败]: 你的不足"},
        {-3, 2, "[失败]: 你帐号中的金币数不够"},
        {-4, 0, "[失败]：你无法携带更多的物品"},
        {-5, 0, "[失败]：购买物品不在商城中"},
        {-6, 0, "[失败]: 您的购买速度过快"},
        {-7, 0, "[失败]: 你无法购买"},
    };
    for (const Row& r : rows) {
        std::string expected = r.text;
        // The row's text holds another currency word, but type 1 was named 钻石 above, so the
        // expected text is replaced for this one row.
        if (r.code == -2 && r.money == 1) expected = "[失败]: 请先进行钻石充值";
        EXPECT_EQ(BugItemFailText(r.code, r.money), expected) << r.code << " " << r.money;
    }
    const char* plain[] = {"[成功]: 对方已经收到你的礼物", "[失败]: 非法的物品名称", "[失败]: 抱歉, 服务器不存在你想购买赠送的物品"};
    // The codes run 1, 0, -1 and 1 - code turns them into the indexes 0, 1, 2. These texts are the
    // same for both values of the gold flag, unlike those for -2 and -3 below.
    for (int code = 1; code >= -1; --code)
        for (uint8_t gold : {0, 1}) EXPECT_EQ(PresendItemFailText(gold, code), plain[1 - code]);
    EXPECT_EQ(PresendItemFailText(0, -2), "[失败]: 请先进行钻石充值");
    EXPECT_EQ(PresendItemFailText(1, -2), "[失败]: 你没有金币");
    EXPECT_EQ(PresendItemFailText(0, -3), "[失败]: 你帐号中的钻石数不够");
    EXPECT_EQ(PresendItemFailText(1, -3), "[失败]: 你帐的金币数不够");
    const char* rest[] = {"[失败]：赠送人无法携带更多的物品", "[失败]：你想购买物品不在商城中",
                          "[失败]: 您的购买速度过快",     "[失败]: 赠送人不存在或不在线",
                          "[失败]: 赠送人不能是自己",     "[失败]: 服务器未开启赠送功能"};
    // Here -4 - code gives the index: -4 becomes 0 and -9 becomes 5, the last of the six texts.
    for (int code = -4; code >= -9; --code)
        for (uint8_t gold : {0, 1}) EXPECT_EQ(PresendItemFailText(gold, code), rest[-4 - code]);
    EXPECT_EQ(PresendItemFailText(0, 7), "[失败]: 你无法购买");
    // Through the handler: one box per result, each replacing the last.
    CMSG_MS_PRESENDITEMFAIL present;
    present.m_nReason = 1;
    Dispatch(1703184, &present);
    EXPECT_EQ(host.boxes, (std::vector<std::string>{"[成功]: 对方已经收到你的礼物"}));
}

// A reply without an item id cannot be matched to a request. For each of the six transfer ids it
// must say nothing and leave the open request as it was.
TEST_F(GameItems, EmptyUniversalReplyChangesNothing) {
    Pending(MakeItem(kRing, 3), 0, 5);
    for (int32_t id : {1703185, 1703186, 1703189, 1703190, 1703191, 1703192}) {
        CMSG_MS_UNIVERSAL empty;
        Dispatch(id, &empty);
    }
    EXPECT_TRUE(host.chat.empty());
    EXPECT_EQ(Items().PendingRequestCount(0), 1u);
}

TEST_F(GameItems, StorageFailureNoticesByReason) {
    struct Case {
        int32_t reason;
        const char* text;
        bool redBand;
    };
    const Case cases[] = {{0, "仓库已满，请整理后进行操作", true},
                          {1, "你的背包已满，请整理后进行操作", true},
                          {3, "负重力不够", true},
                          {2, "金戒指不能放到仓库中", false},
                          {4, nullptr, false}};
    for (const Case& c : cases) {
        host.chat.clear();
        host.chatBack.clear();
        // Ends whatever request for item 3 the case before may have left open, so that Pending can
        // begin a new one.
        Items().EndItemRequest(3, 0, false, false);
        Pending(MakeItem(kRing, 3), 0, 5);
        CMSG_MS_UNIVERSAL reply = Universal(3, {c.reason}, {});
        Dispatch(1703186, &reply);
        if (c.text == nullptr) {
            EXPECT_TRUE(host.chat.empty());
            continue;
        }
        ASSERT_EQ(host.chat.size(), 1u) << c.reason;
        EXPECT_EQ(host.chat[0], c.text);
        // Reasons 0, 1 and 3 are expected on a red band. Reason 2, which names the item, uses the
        // colour of palette entry 56, and reason 4 gives no line at all.
        const cocos2d::Color4B palette = ZRColor::PaletteToColor4B(56);
        const ItemColour back = c.redBand ? ItemColour{220, 0, 0, 255} : ItemColour{palette.r, palette.g, palette.b, palette.a};
        EXPECT_EQ(host.chatBack[0], back) << c.reason;
    }
}

// When a move from storage to bag fails, the request's copy still knows its storage slot. Slot 12
// is a real cell, so the ring goes back there, leaves bag slot 9, and its request ends.
TEST_F(GameItems, StorageToBagFailureGoesBackToItsStorageSlotOrAsksAgain) {
    Bag().m_items[9] = MakeItem(kRing, 3, 1, 9);
    Pending(MakeItem(kRing, 3, 1, 12), 0, 9);
    CMSG_MS_UNIVERSAL reply = Universal(3, {}, {1602139});
    Dispatch(1703186, &reply);
    EXPECT_EQ(g_ItemList[12].m_data.m_nGuid, 3u);
    EXPECT_FALSE(Bag().m_items[9].IsValid());
    EXPECT_EQ(Items().PendingRequestCount(0), 0u);

    RequestPeer peer(1);
    // Slot 255 gives no storage cell to return to. The client is expected to send request 1602139
    // again with index -1, and the request stays open until that is answered.
    Pending(MakeItem(kSword, 4, 1, 255), 0, 9);
    reply = Universal(4, {}, {1602139});
    Dispatch(1703186, &reply);
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 1u);
    CMSG_CLIENT_MOVEITEM move;
    EXPECT_EQ(RequestPeer::Decode(got[0], move), 1602139);
    EXPECT_EQ(move.m_nItemId, 4u);
    EXPECT_EQ(move.m_nIndex, -1);
    EXPECT_NE(Items().FindItemRequest(4, 0), nullptr);
}

// The first reply meets no open request, so no line is shown. The second meets one, and the notice
// takes the item's name from it.
TEST_F(GameItems, HeroBagFailureReasonTwoRefreshesWithoutARequest) {
    CMSG_MS_UNIVERSAL reply = Universal(3, {2}, {1602136});
    Bag().m_items[7] = MakeItem(kRing, 3, 1, 7);
    Dispatch(1703185, &reply);
    EXPECT_TRUE(host.chat.empty());
    Pending(MakeItem(kRing, 3), 0, 7);
    // The bag cell is emptied first, so a ring found in slot 7 afterwards can only have come from
    // the request's copy.
    Bag().m_items[7].Clear();
    Dispatch(1703185, &reply);
    ASSERT_EQ(host.chat.size(), 1u);
    EXPECT_EQ(host.chat[0], "金戒指不能放到英雄包裹中");
    // Request 1602136 puts the item back into the bag.
    EXPECT_EQ(Bag().m_items[7].m_data.m_nGuid, 3u);
}

TEST_F(GameItems, EquipmentListsTakeAnswersAndWeights) {
    g_EquipItems[5] = MakeItem(kRing, 50);
    CMSG_MS_EQUIP list;
    // Equipment slots run from 0 to 86, so of the three entries the one for 86 must be stored,
    // while 87 and -1 lie just outside. The ring worn in slot 5 is not in the list and has to
    // disappear, as the list replaces the whole equipment.
    list.m_vecEquips = {{87, MakeItem(kSword, 1)}, {86, MakeItem(kSword, 2)}, {-1, MakeItem(kSword, 3)}};
    Dispatch(1703067, &list);
    EXPECT_FALSE(g_EquipItems[5].IsValid());
    EXPECT_EQ(g_EquipItems[86].m_data.m_nGuid, 2u);

    Pending(MakeItem(kSword, 9), 0, 20);
    CMSG_MS_TAKEITEM take;
    // Slot -1 is no equipment slot. None of the four take-on and take-off answers may act on it,
    // so the request has to be open still after all of them.
    take.m_nSlot = -1;
    take.m_nItemId = 9;
    for (int32_t id : {1703061, 1703063, 1703203, 1703205}) Dispatch(id, &take);
    EXPECT_NE(Items().FindItemRequest(9, 0), nullptr);
    take.m_nSlot = 1;
    Dispatch(1703061, &take);
    EXPECT_EQ(g_EquipItems[1].m_data.m_nGuid, 9u);
    EXPECT_TRUE(host.Called("Trigger 生肖盒/生肖盒窗口"));

    // A hero take-off ends the hero request and clears the slot, no zodiac update.
    host.calls.clear();
    g_EquipItemsSecond[4] = MakeItem(kRing, 11);
    Pending(MakeItem(kRing, 11), 1, 3);
    take.m_nSlot = 4;
    take.m_nItemId = 11;
    Dispatch(1703205, &take);
    EXPECT_FALSE(g_EquipItemsSecond[4].IsValid());
    EXPECT_EQ(Items().PendingRequestCount(1), 0u);
    EXPECT_FALSE(host.Called("Trigger 生肖盒/生肖盒窗口"));

    // A take-off failure returns the copy to its source slot; outside 0..86 it is dropped.
    Pending(MakeItem(kSword, 12), 0, -1, 3);
    Pending(MakeItem(kRing, 13), 0, -1, 87);
    CMSG_MS_WEAR_ITEM wear;
    wear.m_nItemId = 12;
    Dispatch(1703064, &wear);
    wear.m_nItemId = 13;
    Dispatch(1703064, &wear);
    EXPECT_EQ(g_EquipItems[3].m_data.m_nGuid, 12u);
    EXPECT_EQ(Items().FindItemRequest(13, 0), nullptr);

    // The weights go to the player actor's abilities, where the scripts read
    // them; the maximums stay.
    world.scene->ProcessActorMsg(*Logon(1, 10, 10));
    ASSERT_NE(g_pLocalPlayer, nullptr);
    PlayerAbility& ability = g_pLocalPlayer->m_Ability;
    // The maximums get three different values beforehand, so one that is overwritten or swapped
    // with another shows up in the rows below.
    ability.m_wValue18 = 900;
    ability.m_wValue20 = 800;
    ability.m_wValue22 = 700;
    CMSG_MS_WEIGHTCHANGED weights;
    // Weights are kept in 16 bits: 70000 becomes 70000 - 65536 = 4464, and -1 becomes 65535.
    weights.m_nValue1 = 70000;
    weights.m_nValue2 = 12;
    weights.m_nValue3 = -1;
    Dispatch(1703068, &weights);
    const struct {
        const char* name;
        const char* value;
    } rows[] = {{"背包重量0", "4464"}, {"背包重量1", "900"}, {"穿戴重量0", "12"},
                {"穿戴重量1", "800"},  {"腕力重量0", "65535"}, {"腕力重量1", "700"}};
    for (const auto& row : rows) EXPECT_EQ(protection->m_player.GetValueByName(row.name), row.value) << row.name;
    EXPECT_EQ(ability.m_wValue17, 4464);
    EXPECT_EQ(protection->m_player.m_bAttrDirty, 1);
}

// The upgrade answers: the failure puts the box's item back into the bag, both
// empty the box, whether or not the upgrade window can be had.
TEST_F(GameItems, UpgradeAnswersReturnTheFailedItemAndEmptyTheBox) {
    // Each answer is run with and without the window. 1703263 is the failure, after which the
    // sword is back in the bag; 1703262 is the success, after which it is in neither place.
    ZRUpgradeEquip& upgrade = protection->m_upgradeEquip;
    const struct {
        int32_t id;
        bool window;
        bool backInBag;
        bool boxEmptied;
    } cases[] = {{1703263, true, true, true}, {1703262, true, false, true}, {1703263, false, true, true},
                 {1703262, false, false, true}};
    for (const auto& c : cases) {
        // The bag is emptied for each case, or the sword returned in an earlier one would pass for
        // this one's result.
        for (CGameItem& cell : Bag().m_items) cell.Clear();
        host.upgradeWindow = c.window;
        upgrade.m_item = MakeItem(kSword, 90, 1, 255);
        Dispatch(c.id, nullptr);
        EXPECT_EQ(Bag().FindItemById(90) != nullptr, c.backInBag) << c.id << " " << c.window;
        EXPECT_EQ(!upgrade.m_item.IsValid(), c.boxEmptied) << c.id << " " << c.window;
        EXPECT_EQ(world.scene->m_nUpgradeAllowedTime, 5000u) << c.id;
    }
}

// The open orders: the upgrade window gets its mode and shows when it can be
// made, the bag opens in every case; the bag window is placed at its own x
// below the frame when it exists.
TEST_F(GameItems, OpenUpgradeAndOpenBagOrders) {
    ZRUpgradeEquip& upgrade = protection->m_upgradeEquip;
    CMSG_MS_OPENUPGRADEEQUIP open;
    open.m_byValue = 3;
    Dispatch(1703260, &open);
    EXPECT_EQ(upgrade.m_byMode, 3);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"ShowUpgradeWindow", "OpenBag"}));
    host.calls.clear();
    host.upgradeWindow = false;
    open.m_byValue = 5;
    Dispatch(1703260, &open);
    // Value 5 was sent while no upgrade window could be had, so the mode keeps the 3 from the
    // order before.
    EXPECT_EQ(upgrade.m_byMode, 3);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"OpenBag"}));

    host.calls.clear();
    // The window's x is a float and the place is given in whole numbers: 123.7 has to be cut to
    // 123, not rounded to 124.
    host.bagX = 123.7f;
    host.frameTop = 20;
    Dispatch(1703259, nullptr);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"PlaceBag 123 20", "OpenBag"}));
    host.calls.clear();
    host.bagView = false;
    Dispatch(1703259, nullptr);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"OpenBag"}));
}

// The bag window's cells follow the bag after the refresh order and after a
// use that put the rest of a stack back; without the window no cell is given
// its record.
TEST_F(GameItems, BagRefreshOrderAndUseSuccessFillTheCellsOnlyWithTheBagWindow) {
    BagCellButtons cells(Bag(), 0, 46);
    // The run without the window comes first, while the buttons have not yet shown anything.
    for (const bool view : {false, true}) {
        host.bagView = view;
        Bag().m_items[8] = MakeItem(kScroll, 60, 1, 8);
        Dispatch(1703022, nullptr);
        EXPECT_EQ(cells.ShowsItem(8), view) << view;
        // The scroll stack is out of the bag while its use is pending. The answer leaves 4, and
        // the rest goes back to the asked slot 12.
        Pending(MakeItem(kScroll, 61, 5), 0, 12);
        CMSG_MS_EAT_OK ok;
        ok.m_nItemId = 61;
        ok.m_nValue = 4;
        Dispatch(1703071, &ok);
        ASSERT_TRUE(Bag().m_items[12].IsValid());
        EXPECT_EQ(cells.ShowsItem(12), view) << view;
        Bag().m_items[8].Clear();
        Bag().m_items[12].Clear();
        // Emptying the records does not change the buttons, so they are redrawn here; otherwise
        // the next round would start with old contents.
        Bag().RefreshItems(true, true);
    }
}

// The health potion belongs in the quick bar. Slot 0 is taken, so it goes to slot 1 and not to the
// 20 its request names. The scroll is no such item and returns to its own slot, 21.
TEST_F(GameItems, UseSuccessSendsQuickBarItemsToTheFirstFreeSlot) {
    Bag().m_items[0] = MakeItem(kMpPotion, 70, 1, 0);
    Pending(MakeItem(kHpPotion, 71, 5), 0, 20);
    Pending(MakeItem(kScroll, 72, 5), 0, 21);
    CMSG_MS_EAT_OK ok;
    ok.m_nItemId = 71;
    ok.m_nValue = 4;
    Dispatch(1703071, &ok);
    ok.m_nItemId = 72;
    Dispatch(1703071, &ok);
    EXPECT_EQ(Bag().m_items[1].m_data.m_nGuid, 71u);
    EXPECT_EQ(Bag().m_items[1].m_data.m_nCount, 4);
    EXPECT_EQ(Bag().m_items[21].m_data.m_nGuid, 72u);
    // Count left 0: the request ends and nothing comes back.
    Pending(MakeItem(kScroll, 73, 1), 0, 22);
    ok.m_nItemId = 73;
    ok.m_nValue = 0;
    Dispatch(1703071, &ok);
    EXPECT_FALSE(Bag().m_items[22].IsValid());
    EXPECT_EQ(Items().PendingRequestCount(0), 0u);
}

// Flag 3 gives a line that contains the name set for currency 3. Flag 5 gives no line: it removes
// item 80 from the player's bag, while the same flag in the hero's message leaves item 81 in
// place.
TEST_F(GameItems, UseFailureNoticesAndReasonFive) {
    Items().SetCurrencyName(3, "神石");
    CMSG_MS_EAT_FAIL fail;
    fail.m_byFlag = 3;
    Dispatch(1703072, &fail);
    ASSERT_EQ(host.chat.size(), 1u);
    EXPECT_EQ(host.chat[0], "[失败] 你的神石不足，不能释放聚灵珠！");
    EXPECT_EQ(host.chatFore[0], (ItemColour{220, 0, 0, 255}));
    EXPECT_EQ(host.chatBack[0], (ItemColour{255, 255, 255, 255}));
    Bag().m_items[9] = MakeItem(kScroll, 80, 1, 9);
    g_HeroItems[1] = MakeItem(kScroll, 81, 1, 1);
    fail.m_byFlag = 5;
    fail.m_nItemId = 80;
    Dispatch(1703072, &fail);
    fail.m_nItemId = 81;
    Dispatch(1703208, &fail);
    EXPECT_FALSE(Bag().m_items[9].IsValid());
    EXPECT_TRUE(g_HeroItems[1].IsValid());
    EXPECT_EQ(host.chat.size(), 1u);
}

TEST_F(GameItems, OffersAppendByTheirListByte) {
    protection->m_mall.m_bWndOpen = true;
    CMSG_MS_SPECOFFERITEM offers;
    offers.m_vecOffers.resize(3);
    // Byte 33 of an offer names its list. The same message is sent under both ids, so lists 2 and
    // 5 hold two offers each, which shows that the second message adds to the first and does not
    // replace it.
    offers.m_vecOffers[0].bytes[33] = 2;
    offers.m_vecOffers[1].bytes[33] = 5;
    offers.m_vecOffers[2].bytes[33] = 6;
    Dispatch(1703187, &offers);
    Dispatch(1703183, &offers);
    EXPECT_EQ(protection->m_mall.m_offers[2].size(), 2u);
    EXPECT_EQ(protection->m_mall.m_offers[5].size(), 2u);
    EXPECT_TRUE(host.Called("Lua UpdateMallItem"));
    EXPECT_TRUE(host.Called("Trigger 商城/商城窗口"));
}

// A goods message shorter than its count: the goods it lacks are default
// records (empty name, type 0, money type 1), appended to list 0.
TEST_F(GameItems, OffersTheMessageLacksAreDefaultRecords) {
    std::vector<uint8_t> body = {1, 3, 0};  // flag, three goods
    // A full offer record takes 186 bytes. Only the name's first letter, the list byte and the
    // money type are set.
    std::vector<uint8_t> first(186, 0);
    first[0] = 'A';
    first[33] = 2;  // list 2
    first[38] = 4;  // money type 4
    body.insert(body.end(), first.begin(), first.end());
    // These 40 bytes reach past byte 33, so a partly read record would name list 17. Finding it in
    // list 0 as a default record shows that the broken piece is dropped whole.
    body.insert(body.end(), 40, 0x11);  // the second ends early
    DispatchBytes(1703183, body);
    ZRMall& mall = protection->m_mall;
    ASSERT_EQ(mall.m_offers[2].size(), 1u);
    EXPECT_EQ(ZRMall::OfferMoneyType(mall.m_offers[2][0]), 4);
    ASSERT_EQ(mall.m_offers[0].size(), 2u);
    for (const ZRMall::Offer& offer : mall.m_offers[0]) {
        EXPECT_EQ(offer, ZRMall::DefaultOffer());
        EXPECT_EQ(ZRMall::OfferMoneyType(offer), 1);
        EXPECT_EQ(ZRMall::OfferName(offer), "");
    }
}

// Storage changes from the server (added, counted, put in from the bag,
// deleted) redraw the shown page while the storage window is shown; a hidden
// window keeps the view it had until it is drawn again.
TEST_F(GameItems, StorageChangesRedrawTheShownStorageWindowOnly) {
    world.values.SetInt("LUA-仓库当前页", 0);
    ZRStorage& storage = protection->m_storage;
    std::vector<fairygui::GButton*> buttons;
    for (int32_t column = 0; column < 6; ++column) {
        fairygui::GButton* button = fairygui::GButton::create();
        // A new button is autoreleased, so the test takes its own reference to keep it alive while
        // the storage window's cells use it. The release at the end gives that reference back.
        button->retain();
        buttons.push_back(button);
        storage.CreateStorageUIItemComp(button, column, 0);
    }
    const auto title = [&](int32_t column) { return buttons[size_t(column)]->getText(); };
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        for (int i = 0; i < kStorageCellCount; ++i) g_ItemList[i].Clear();
        // Redraws the emptied table, so each round starts with blank titles.
        storage.UpdateUIItemComp();
        host.storageShown = shown;
        // 1703019: added to the storage.
        CMSG_MS_ADDITEM add;
        add.m_item = MakeItem(kHpPotion, 601, 5, 2);
        Dispatch(1703019, &add);
        ASSERT_EQ(g_ItemList[2].m_data.m_nGuid, 601u);
        EXPECT_EQ(title(2), shown ? "x5" : "");
        // This brings the view up to date by hand. In the hidden round the next step can then
        // expect the old "x5" beside a stored count of 3.
        storage.UpdateUIItemComp();
        // 1703238: a stack count change.
        CMSG_MS_COUNTERITEMCHANGE change;
        change.m_nCount = 3;
        change.m_nItemId = 601;
        Dispatch(1703238, &change);
        ASSERT_EQ(g_ItemList[2].m_data.m_nCount, 3);
        EXPECT_EQ(title(2), shown ? "x3" : "x5");
        // 1703189: the bag item asked into storage slot 4 arrives there.
        Pending(MakeItem(kHpPotion, 602, 4, 9), 0, 4);
        const CMSG_MS_UNIVERSAL put = Universal(602, {}, {});
        Dispatch(1703189, &put);
        ASSERT_EQ(g_ItemList[4].m_data.m_nGuid, 602u);
        EXPECT_EQ(title(4), shown ? "x4" : "");
        storage.UpdateUIItemComp();
        // 1703025: deleted from the storage.
        CMSG_MS_DELITEM del;
        del.m_item = MakeItem(kHpPotion, 601, 1, 2);
        Dispatch(1703025, &del);
        ASSERT_FALSE(g_ItemList[2].IsValid());
        EXPECT_EQ(title(2), shown ? "" : "x3");
        // An item whose template is not loaded is deleted by its id as well.
        g_ItemList[5] = MakeUnloadedItem(603, 5);
        del.m_item = MakeUnloadedItem(603, 5);
        Dispatch(1703025, &del);
        EXPECT_TRUE(g_ItemList[5].IsEmpty());
    }
    // The window's cells let go of the buttons before these are released. Clearing the autorelease
    // pool then frees what is still waiting in it, as no main loop does so here.
    storage.m_slots[0].Resize(0);
    for (fairygui::GButton* button : buttons) button->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST_F(GameItems, OpenStoragePasswordCases) {
    RequestPeer peer(3);
    CMSG_MS_OPEN_STORAGE open;
    // Flag 0 turns automatic closing on and flag 1 turns it off. Value 0 needs no password, so the
    // items are asked for at once with an empty text.
    open.m_byFlag = 0;
    open.m_nValue = 0;
    Dispatch(1703258, &open);
    EXPECT_TRUE(protection->m_storage.m_bAutoClose);
    open.m_byFlag = 1;
    open.m_nValue = 1;
    // A password already accepted is sent again without asking the player; only when it is empty
    // does the question appear.
    protection->m_storage.m_strPassword = "暗号";
    Dispatch(1703258, &open);
    EXPECT_FALSE(protection->m_storage.m_bAutoClose);
    EXPECT_FALSE(host.Called("AskStoragePassword"));
    protection->m_storage.m_strPassword.clear();
    Dispatch(1703258, &open);
    ASSERT_TRUE(host.Called("AskStoragePassword"));
    host.passwordOk("1234");
    // The typed password waits for the items; the accepted one is unchanged.
    EXPECT_EQ(protection->m_storage.m_strPendingPassword, "1234");
    EXPECT_EQ(protection->m_storage.m_strPassword, "");
    protection->m_storage.AcceptPendingPassword();
    EXPECT_EQ(protection->m_storage.m_strPassword, "1234");
    const auto& got = peer.Messages();
    // Three queries must have gone out, in the order of the cases. The third leaves only after the
    // answer is typed, not when the question is put.
    ASSERT_EQ(got.size(), 3u);
    const char* expected[] = {"", "暗号", "1234"};
    for (size_t i = 0; i < 3; ++i) {
        CMSG_CLIENT_QUERYSTORAGEITEMS query;
        EXPECT_EQ(RequestPeer::Decode(got[i], query), 1602007);
        EXPECT_EQ(GbkToUtf8(query.m_strText), expected[i]);
    }
}

}  // namespace

namespace {

TEST_F(GameItems, ShopAndPetShopRepliesReachTheirServices) {
    ZRShop& shop = protection->m_shop;
    shop.SetShopMode(9);
    CMSG_MS_SHOP_INFO info;
    info.m_vecNumbers = {kRing, kSword};
    ClearShopInfo(info.m_goods);
    info.m_goods.m_nValue1 = 4;
    info.m_nValue = 2;
    // These ids are not in the items table, so finding handlers for them shows that the scene's
    // lookup reaches beyond it.
    for (int32_t id : {1703291, 1703292, 1703293, 1703316, 1703317, 1703289})
        ASSERT_NE(ZRScene_Game::HandlerFor(id), nullptr) << id;
    auto message = Message(1703291, 0, &info);
    (world.scene->*ZRScene_Game::HandlerFor(1703291))(*message, status);
    EXPECT_EQ(shop.m_nPageCount, 1u);
    EXPECT_EQ(shop.m_goods.size(), 2u);
    EXPECT_EQ(shop.m_record.m_nValue1, 4);

    CMSG_MS_UNIVERSAL pet;
    pet.m_vecStrings = {"0|" + Utf8ToGbk("小狗") + "|3|100|7|1|0|0"};
    auto petMessage = Message(1703289, 0, &pet);
    (world.scene->*ZRScene_Game::HandlerFor(1703289))(*petMessage, status);
    ASSERT_EQ(protection->m_petShop.GetPetCount(), 0);  // the item host has no pet shop window
}

}  // namespace
TEST_F(GameItems, AutoWearConfigurationReachesTheNewItemService) {
    CMSG_MS_UNIVERSAL config;
    // The values are read by position: 1 makes the hero the target, 2 is the mode, 30 the window
    // and 5 the countdown. The fifth is absent and counts as 0, for which immediate wearing is
    // expected to be on.
    config.m_vecI32 = {1, 2, 30, 5};  // the manual flag is missing: it reads 0
    Dispatch(1703329, &config);
    const ZRNewItem& popup = protection->m_newItem;
    EXPECT_TRUE(popup.m_bHeroTarget);
    EXPECT_EQ(std::make_tuple(popup.m_nMode, popup.m_nWindow, popup.m_nCountdown), std::make_tuple(2, 30, 5));
    EXPECT_TRUE(popup.m_bImmediate);
    // An empty message is no reason to keep the old settings: mode and hero target must fall back
    // to 0 and false.
    CMSG_MS_UNIVERSAL empty;
    Dispatch(1703329, &empty);
    EXPECT_EQ(popup.m_nMode, 0);
    EXPECT_FALSE(popup.m_bHeroTarget);
}
