/*
 * Drives the shop object the way the game does, by feeding it server replies and calling what its
 * buttons call, then checks its fields, its JSON and the bytes it sends. The fixture supplies
 * options, frame time, the player's job and a log of outgoing calls, while a RequestPeer collects
 * requests. Replies go in through OnShopInfo, OnShopItemList and OnOperatorResult, and the later
 * steps of a test build on the state these leave behind. Tests that loop over cases reuse one
 * shop, so they reset whatever the previous case changed.
 */
#include "logic/ZRShop.h"

#include <nlohmann/json.hpp>

#include "ZRShopTestSupport.h"
#include "logic/ZRShopCompareTips.h"
#include "messages/MsgTrade.h"

using namespace shoptest;

namespace {

// Builds a first-level reply. The record is cleared before its id and percentage are set, so the
// clearing cannot undo them.
CMSG_MS_SHOP_INFO ShopInfoOf(int32_t recordId, std::vector<int32_t> templates, int32_t total) {
    CMSG_MS_SHOP_INFO info;
    info.m_vecNumbers = std::move(templates);
    ClearShopInfo(info.m_goods);
    info.m_goods.m_nValue1 = recordId;
    info.m_goods.m_nValue5 = 80;  // price percentage
    info.m_nValue = total;
    return info;
}

// Starts each test with seven goods per page, direct buying on and the skill-book filter off. The
// base SetUp runs first so that these options are put on top of its state.
class ShopTest : public TradeFixture {
protected:
    void SetUp() override {
        TradeFixture::SetUp();
        values.SetInt("CXX-商店货物列表-每页数量", 7);
        values.SetBool("CXX-NPC商店-一级菜单直接购买", true);
        values.SetBool("CXX-NPC商店-过滤非本职业技能书", false);
        // This number comes back as the object id of the shop's list and buy requests, which the
        // tests below compare with 9001.
        shop.SetShopMode(9001);
    }
    ZRShop shop;
};

}  // namespace

TEST_F(ShopTest, PageCountFromTheTotalAndThePerPageOption) {
    // Pages are rounded up: 15 goods at 7 per page make 3, and exactly 7 goods make 1, not 2. An
    // option of 0 or -4 must not divide or go negative; it still gives 3 pages for 15 goods.
    const struct {
        int32_t perPage, total;
        uint32_t pages;
    } cases[] = {{7, 15, 3}, {0, 15, 3}, {-4, 15, 3}, {5, 15, 3}, {7, 7, 1}, {7, 0, 0}};
    for (const auto& c : cases) {
        values.SetInt("CXX-商店货物列表-每页数量", c.perPage);
        // One shop serves all the cases, so the page state goes back to its start before the next
        // total arrives.
        shop.ResetPage();
        shop.OnShopInfo(ShopInfoOf(5, {kSunWater}, c.total));
        EXPECT_EQ(shop.m_nPageCount, c.pages) << c.perPage << " " << c.total;
        EXPECT_EQ(shop.IsShowBuy(), c.pages > 0);
        if (c.pages == 0) {
            // The reply still carries one template here, so the empty list shows that a total of 0
            // outweighs the templates sent with it.
            EXPECT_TRUE(shop.m_goods.empty());
            EXPECT_EQ(shop.GetPageInfo(), "");
        } else {
            EXPECT_EQ(shop.GetPageInfo(), "{\"当前页\":1,\"总页数\":" + std::to_string(c.pages) + "}");
        }
    }
    EXPECT_TRUE(trade.Called("Trigger NPC商店/货物列表"));
    EXPECT_TRUE(trade.Called("Trigger NPC商店/显示页码"));
}

TEST_F(ShopTest, ListRequestGoldenBytesAndAShrinkingTotalAsksForTheLastPage) {
    // The peer is set up before QueryGood so that it catches the first request too; its argument
    // matches the number of requests asserted below.
    RequestPeer peer(2);
    shop.QueryGood();
    // Page 3 was asked, but the list shrank to one page: the last page is asked
    // again and the goods stay as they were.
    shop.m_goods.push_back(MakeItem(kIronSword, 50));
    shop.m_nRequestedPage = 3;
    // Emptying the log makes the later check on the goods trigger speak only for the reply that
    // follows.
    trade.calls.clear();
    // A total of 7 at 7 per page leaves one page, so the requested page 3 drops to 1 and the shop
    // sends its second request.
    shop.OnShopInfo(ShopInfoOf(5, {kSunWater}, 7));
    EXPECT_EQ(shop.m_nRequestedPage, 1);
    EXPECT_EQ(shop.m_nShownPage, 1);
    ASSERT_EQ(shop.m_goods.size(), 1u);
    // GUID 50 is the sword put in by hand, which proves that the reply's own goods were not taken
    // over.
    EXPECT_EQ(shop.m_goods[0].m_data.m_nGuid, 50u);
    EXPECT_FALSE(trade.Called("Trigger NPC商店/货物列表"));
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 2u);
    const RequestHeader first = SplitRequest(got[0]);
    EXPECT_EQ(first.id, 1602178);
    EXPECT_EQ(first.objectId, 9001u);
    // i32 shop id 0; need-record 1 (no record held) as one raw byte; i32 page index 0.
    EXPECT_EQ(first.body, (std::vector<uint8_t>{0, 0, 0, 0, 1, 0, 0, 0, 0}));
    // Pages count from 1 in the shop but from 0 in the request, so page 1 goes out as index 0 at
    // the end of the body.
    const RequestHeader second = SplitRequest(got[1]);
    EXPECT_EQ(second.id, 1602178);
    // The record is held now (id 5): need-record 0.
    EXPECT_EQ(second.body, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ShopTest, SkillBooksOfAnotherJobAreLeftOutOnlyWithTheFilter) {
    // The wizard book passes the filter for job 1 and fails for jobs 0 and 5, while the other book
    // passes for every job tried. Template 99999 adds nothing in any case, so the most that four
    // templates give is three goods.
    const struct {
        bool filter;
        int32_t job;
        size_t goods;
    } cases[] = {{true, 0, 2}, {true, 1, 3}, {false, 0, 3}, {true, 5, 2}};
    for (const auto& c : cases) {
        values.SetBool("CXX-NPC商店-过滤非本职业技能书", c.filter);
        trade.job = c.job;
        shop.ClearOperatorData();
        shop.OnShopInfo(ShopInfoOf(5, {kBookWizard, kBookAny, kSunWater, 99999}, 4));
        ASSERT_EQ(shop.m_goods.size(), c.goods) << c.filter << " " << c.job;
        EXPECT_EQ(shop.m_goods.back().GetTemplateId(), kSunWater);
    }
}

TEST_F(ShopTest, GoodsJsonAtBothLevels) {
    shop.OnShopInfo(ShopInfoOf(5, {kIronSword, kSunWater}, 2));
    // Each filled list marks the player's cell as the shop's walk-away anchor.
    EXPECT_TRUE(trade.Called("Anchor 1"));
    // Without this, the second anchor check could be met by the call that the first list made.
    trade.calls.clear();
    nlohmann::json first = nlohmann::json::parse(shop.GetGoodInfoData());
    ASSERT_EQ(first.size(), 2u);
    // 200 x 80 / 100; the first level clears the durability.
    EXPECT_EQ(first[0]["价格"], 160);
    EXPECT_EQ(first[0]["道具表索引"], kIronSword);
    EXPECT_EQ(first[0]["货物名"], "铁剑");
    EXPECT_EQ(first[0]["当前持久"], "");
    EXPECT_EQ(first[0]["最大持久"], "");
    // 40 is 80 percent of a base price of 50.
    EXPECT_EQ(first[1]["价格"], 40);

    // The level is set by hand because the test skips the buy step that would open the second
    // level.
    shop.m_nLevel = 1;
    CMSG_MS_SHOP_ITEM_LIST list;
    list.m_nValue = 1;
    // The GUID is too large for 32 bits, and the JSON must carry it as a string with every digit
    // kept.
    CGameItem worn = MakeItem(kIronSword, 12345678901ull);
    worn.m_data.m_vecAttr.push_back({7, 5000, 10000});  // the instance's own durability
    list.m_vecItems.push_back(worn);
    shop.OnShopItemList(list);
    EXPECT_TRUE(trade.Called("Anchor 1"));
    const std::string text = shop.GetGoodInfoData();
    nlohmann::json second = nlohmann::json::parse(text);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]["物品GUID"], "12345678901");
    // (0.5 x 5000/10000 + 0.5) x 200 = 150; x 80 / 100 = 120.
    EXPECT_EQ(second[0]["价格"], 120);
    // Durability is held in thousandths: 5000 shows as 5 and 10000 as 10.
    EXPECT_EQ(second[0]["当前持久"], "5");
    EXPECT_EQ(second[0]["最大持久"], "10");
    // Keys in ascending byte order, no spaces.
    EXPECT_EQ(text.find(' '), std::string::npos);

    // An empty instance list leaves goods and windows as they were.
    trade.calls.clear();
    list.m_vecItems.clear();
    shop.OnShopItemList(list);
    EXPECT_EQ(shop.m_goods.size(), 1u);
    EXPECT_TRUE(trade.calls.empty());
}

TEST_F(ShopTest, PageChangesAndTheBuyThrottle) {
    shop.OnShopInfo(ShopInfoOf(5, {kSunWater}, 15));
    trade.frameTime = 10000;
    // Turning back from page 1 is refused with 2 and does not start the throttle, since the next
    // call at the same frame time goes through with 0.
    EXPECT_EQ(shop.ChangeGoodPage(false), 2);
    EXPECT_EQ(shop.ChangeGoodPage(true), 0);
    EXPECT_EQ(shop.m_nRequestedPage, 2);
    EXPECT_EQ(shop.ChangeGoodPage(true), 1);  // within 200 ms
    // Exactly 200 ms after the accepted change the throttle is over, so the 2 below comes from the
    // page limit: 15 goods at 7 per page end at page 3.
    trade.frameTime = 10200;
    shop.m_nShownPage = 3;
    EXPECT_EQ(shop.ChangeGoodPage(true), 2);  // past the last page

    shop.SetSelectGoodInfo(0);
    EXPECT_EQ(shop.m_nSelectedTemplate, kSunWater);
    EXPECT_EQ(shop.m_nSelectedType, 1);
    trade.frameTime = 20000;
    EXPECT_EQ(shop.BuyConfirm(), 0);
    EXPECT_EQ(shop.BuyConfirm(), 999);
    // 199 ms after the accepted purchase is still too early, so 999 comes back again.
    trade.frameTime = 20199;
    EXPECT_EQ(shop.BuyConfirm(), 999);
    shop.SetSelectGoodInfo(7);  // outside: the selection clears
    EXPECT_EQ(shop.m_nSelectedTemplate, -1);
    EXPECT_EQ(shop.m_nSelectedType, ZRShop::kNoType);
    // Far beyond the throttle, so the result 1 can only come from the missing selection.
    trade.frameTime = 30000;
    EXPECT_EQ(shop.BuyConfirm(), 1);
}

TEST_F(ShopTest, FirstLevelBuyDirectOrThroughTheSecondLevel) {
    shop.OnShopInfo(ShopInfoOf(5, {kSunWater, kIronSword}, 2));
    // Sun water is bought at once when the direct option is on. The sword opens the second level
    // even then, and with the option off sun water does so too; result 1000 marks that step.
    const struct {
        bool direct;
        int32_t index;
        int32_t result;
        int32_t sentId;
    } cases[] = {{true, 0, 0, 1602180}, {true, 1, 1000, 1602179}, {false, 0, 1000, 1602179}};
    int32_t tick = 1000;
    for (const auto& c : cases) {
        values.SetBool("CXX-NPC商店-一级菜单直接购买", c.direct);
        // The second and third cases leave the shop on level 1, so the level is put back. The
        // goods must survive the switch, because the third case selects index 0 again.
        shop.m_nLevel = 0;
        shop.SetSelectGoodInfo(c.index);
        // Each case runs a full second after the one before, which keeps the buy throttle out of
        // the results.
        trade.frameTime = static_cast<uint32_t>(tick += 1000);
        RequestPeer peer(1);
        EXPECT_EQ(shop.BuyConfirm(), c.result);
        const auto& got = peer.Messages();
        ASSERT_EQ(got.size(), 1u);
        const RequestHeader h = SplitRequest(got[0]);
        EXPECT_EQ(h.id, c.sentId);
        EXPECT_EQ(h.objectId, 9001u);
        if (c.result == 1000) {
            EXPECT_EQ(shop.m_nLevel, 1);
            EXPECT_EQ(shop.m_nPageCount, 0u);
            CMSG_CLIENT_SHOP_ITEM_LIST body;
            RequestPeer::Decode(got[0], body);
            EXPECT_EQ(body.m_nItemIndex, c.index == 0 ? kSunWater : kIronSword);
            EXPECT_EQ(body.m_nPage, 0);
        } else {
            CMSG_CLIENT_SHOP_BUY body;
            RequestPeer::Decode(got[0], body);
            EXPECT_EQ(body.m_nItemIndex, kSunWater);
            EXPECT_EQ(body.m_nAmount, 0);
            // A first-level purchase names only the template; there is no instance yet, so the
            // goods id stays 0.
            EXPECT_EQ(body.m_nGoodsId, 0u);
        }
    }
}

TEST_F(ShopTest, SecondLevelBuyResultsAndTheScriptDialog) {
    trade.dialogNpc = 9001;
    shop.m_nLevel = 1;
    shop.m_nPageCount = 1;
    shop.m_nSelectedTemplate = kIronSword;
    // Both swords share a template, so only the selected item id can tell which one leaves the
    // list after a purchase.
    shop.m_goods = {MakeItem(kIronSword, 71), MakeItem(kIronSword, 72)};
    shop.m_nSelectedItemId = 71;
    shop.OnOperatorResult(1, 0);
    ASSERT_EQ(shop.m_goods.size(), 1u);
    EXPECT_EQ(shop.m_goods[0].m_data.m_nGuid, 72u);
    EXPECT_EQ(trade.shopResults, std::vector<std::string>{"9001:0"});
    // The last instance bought: the list is asked again after the 100 ms throttle.
    RequestPeer peer(1);
    shop.m_nSelectedItemId = 72;
    trade.frameTime = 5000;
    shop.OnOperatorResult(1, 0);
    EXPECT_TRUE(shop.m_goods.empty());
    // The reply arrives at frame time 5000, and 5000 + 100 gives the next allowed request time.
    EXPECT_EQ(shop.m_nNextRequestTime, 5100u);
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(SplitRequest(got[0]).id, 1602179);
    // Operations 2 and 3 only reach the dialog; others nothing.
    shop.OnOperatorResult(3, 7);
    shop.OnOperatorResult(9, 7);
    EXPECT_EQ(trade.shopResults.back(), "9001:7");
    // Two purchases and operation 3 make three entries; operation 9 adds none.
    EXPECT_EQ(trade.shopResults.size(), 3u);
}

TEST_F(ShopTest, WhatTheShopBuysAndRepairs) {
    const CGameItem sword = MakeItem(kIronSword, 1);
    const CGameItem god = MakeItem(kGodSword, 2);
    const CGameItem ring = MakeItem(kPlainRing, 3);
    const CGameItem none;
    ShopInfo& r = shop.m_record;
    // StdMode list decides alone.
    r.m_vecValues1 = {5};
    // Name mode with an empty name list would refuse the sword, so its acceptance shows that the
    // StdMode list comes first.
    r.m_nValue2 = 1;  // by name, with no names
    EXPECT_TRUE(shop.IsItemCanSell(sword));
    EXPECT_FALSE(shop.IsItemCanSell(ring));
    EXPECT_TRUE(shop.IsItemCanRepair(sword));
    EXPECT_FALSE(shop.IsItemCanRepair(god));  // EIAT_SPECIAL 1: never
    EXPECT_FALSE(shop.IsItemCanSell(none));
    // With the StdMode list empty, the mode decides from here on.
    r.m_vecValues1.clear();
    // Mode 0 takes everything, 1 goes by name, 2 by item type and 4 by either: there the sword
    // matches by type and the ring by name. Mode 3 hides the buttons although the item checks
    // still pass, and mode 2 without types hides them as well.
    const struct {
        int32_t mode;
        std::vector<std::string> names;
        std::vector<int32_t> types;
        bool show, sword, ring;
    } cases[] = {
        {0, {}, {}, true, true, true},
        {1, {"铁剑"}, {}, true, true, false},
        {2, {}, {}, false, false, false},
        {2, {}, {sword.GetItemType()}, true, true, false},
        {4, {"铜戒指"}, {sword.GetItemType()}, true, true, true},
        {3, {}, {}, false, true, true},
    };
    for (const auto& c : cases) {
        // The sell and repair rules are filled alike, so each row checks both sides.
        r.m_nValue2 = r.m_nValue3 = c.mode;
        r.m_vecTexts1 = r.m_vecTexts2 = c.names;
        r.m_vecValues2 = r.m_vecValues3 = c.types;
        EXPECT_EQ(shop.IsShowSell(), c.show) << c.mode;
        EXPECT_EQ(shop.IsShowRepair(), c.show) << c.mode;
        EXPECT_EQ(shop.IsItemCanSell(sword), c.sword) << c.mode;
        EXPECT_EQ(shop.IsItemCanRepair(sword), c.sword) << c.mode;
        EXPECT_EQ(shop.IsItemCanSell(ring), c.ring) << c.mode;
        EXPECT_FALSE(shop.IsItemCanRepair(god));
    }
}

// Seven calls give four requests: the two empty texts and the shop id 0 send nothing.
TEST_F(ShopTest, BuyBackRequestsNeedTextAndValues) {
    RequestPeer peer(4);
    shop.Buyback_Sell("");
    shop.Buyback_Buy("");
    shop.SendBuy_new(0, 5);
    // The largest unsigned 64-bit value; an item id parsed as signed could not hold it.
    shop.Buyback_Sell("18446744073709551615");
    shop.Buyback_Buy("42");
    shop.SendBuy_new(3, 4);
    shop.QueryBuyBackList();
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 4u);
    CMSG_CLIENT_SHOP_SELL sell;
    EXPECT_EQ(RequestPeer::Decode(got[0], sell), 1602193);
    EXPECT_EQ(sell.m_nItemId, UINT64_MAX);
    CMSG_CLIENT_SHOP_BUY buy;
    EXPECT_EQ(RequestPeer::Decode(got[1], buy), 1602192);
    EXPECT_EQ(buy.m_nGoodsId, 42u);
    // A buy-back purchase is not addressed to the shop's NPC, so its object id is 0 and not 9001.
    EXPECT_EQ(SplitRequest(got[1]).objectId, 0u);
    CMSG_CLIENT_NEWSHOP_BUY fresh;
    EXPECT_EQ(RequestPeer::Decode(got[2], fresh), 1602195);
    EXPECT_EQ(fresh.m_nShopId, 3);
    EXPECT_EQ(fresh.m_nItemIndex, 4);
    EXPECT_EQ(fresh.m_nPage, 1);
    const RequestHeader list = SplitRequest(got[3]);
    EXPECT_EQ(list.id, 1602194);
    EXPECT_TRUE(list.body.empty());
}

TEST_F(ShopTest, MessagesWaitForTheMainScreenAndBuyBackRepliesForItsKind) {
    CMSG_MS_SHOP_INFO info = ShopInfoOf(5, {kSunWater}, 1);
    CBaseMessage written(1703291);
    info.Write(written);
    CBaseMessage message;
    message.Attach(written.GetData(), written.GetLength());
    // Off the main screen the reply must leave the shop untouched, which the page count of 0
    // shows.
    trade.mainModule = false;
    shop.OnNetMessage(1703291, message);
    EXPECT_EQ(shop.m_nPageCount, 0u);
    trade.mainModule = true;
    // A fresh message over the same bytes starts reading at the beginning, whatever the first
    // delivery did to its own read position.
    CBaseMessage again;
    again.Attach(written.GetData(), written.GetLength());
    shop.OnNetMessage(1703291, again);
    EXPECT_EQ(shop.m_nPageCount, 1u);
    EXPECT_EQ(shop.m_record.m_nValue1, 5);
    // A second record with the same id does not replace the held one.
    info.m_goods.m_nValue5 = 10;
    shop.OnShopInfo(info);
    EXPECT_EQ(shop.m_record.m_nValue5, 80);
    shop.ClearOperatorData();
    EXPECT_EQ(shop.m_record.m_nValue1, 0);
    // The percentage returns to 100, the neutral value: a price of 200 stays 200.
    EXPECT_EQ(shop.m_record.m_nValue5, 100);
    EXPECT_EQ(shop.m_nKind, 0);
}

TEST(ShopCompareTips, WornSlotModes) {
    // Slots 0 and 86 still give a comparison, while 87 and -1 lie just outside the range and give
    // 0.
    const struct {
        int32_t slot, mode;
    } cases[] = {{5, 3}, {7, 3}, {21, 3}, {23, 3}, {6, 4}, {8, 4}, {22, 4}, {24, 4}, {0, 2}, {86, 2}, {87, 0}, {-1, 0}};
    for (const auto& c : cases) EXPECT_EQ(CompareModeOfWornSlot(c.slot), c.mode) << c.slot;
}
