#include "logic/ZRTrade.h"

#include <nlohmann/json.hpp>

#include "ZRShopTestSupport.h"
#include "core/ZRText.h"
#include "engine/CCAutoreleasePool.h"
#include "fairygui/GButton.h"
#include "messages/MsgAuction.h"
#include "ui/UIItemComp.h"

using namespace shoptest;

namespace {

// The trade host that records the market's script calls.
class MarketHost : public TradeHost {
public:
    // Flattens a script call into one comparable line: the name, each number after a space, then
    // the text in square brackets. A null text adds nothing while an empty one adds "[]", so
    // "TradeManagerBackTips 1 2 []" means that a text was passed and was empty.
    void CallLuaFunctionInts(const std::string& name, const std::vector<int64_t>& v, const std::string* text) override {
        std::string line = name;
        for (int64_t x : v) line += " " + std::to_string(x);
        if (text != nullptr) line += " [" + *text + "]";
        lua.push_back(line);
    }
    // Zero unless a test sets it; added to an order's listing time, it decides between the open
    // and the expired state.
    uint32_t GetTradeOrderLifetime() override { return lifetime; }
    void OpenBagWindow() override { calls.push_back("OpenBag"); }
    void PlaceBagWindow(int32_t x, int32_t y) override {
        calls.push_back("PlaceBag " + std::to_string(x) + "," + std::to_string(y));
    }
    bool GetGameWindowSize(float& w, float& h) override {
        w = 1280, h = 720;
        return true;
    }
    // Only the market window has a size here, so asking for any other name fails as it would for a
    // window that is not there.
    bool GetBlockWindowSize(const std::string& name, float& w, float& h) override {
        if (name != "寄售交易") return false;
        w = 500, h = 400;
        return true;
    }
    // The coordinates are cut to whole numbers, so the expected strings hold no fractions.
    void SetBlockWindowPos(const std::string& name, float x, float y) override {
        calls.push_back("Pos " + name + " " + std::to_string(int(x)) + "," + std::to_string(int(y)));
    }
    std::vector<std::string> lua;
    uint32_t lifetime = 0;
};

class MarketTradeTest : public TradeFixture {
protected:
    // The sizes of 2 orders and 10 names a page are what the page counts in the tests below are
    // worked out from.
    void SetUp() override {
        TradeFixture::SetUp();
        SetItemHost(&market);
        values.SetInt("CXX-寄售-交易每页条数", 2);
        values.SetInt("CXX-寄售-黑名单每页条数", 10);
    }
    void TearDown() override {
        // Buttons made with create() belong to the current autorelease pool. Clearing it here
        // releases them while market and trade, which are members of the fixture, still exist.
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        TradeFixture::TearDown();
    }
    // Declared before trade, so it is destroyed after it and outlives the service that calls it.
    MarketHost market;
    ZRTrade trade;
};

// Builds an order whose item ids follow from its own id: id * 100 + position, so order 11 with two
// items holds 1100 and 1101. The listing time is 5000, the status keeps its default, and the
// seller can be set to the player's own id to turn a purchase into a sale.
TradeOrder MarketOrder(uint64_t id, int32_t items, uint64_t seller = 900, const char* buyer = "买家") {
    TradeOrder o;
    o.m_nOrderId = id;
    for (int32_t i = 0; i < items; ++i) o.m_vecItems.push_back(MakeItem(kIronSword, id * 100 + uint64_t(i)));
    o.m_nSellerId = seller;
    o.m_strSellerName = Utf8ToGbk("卖家");
    o.m_nSellerLevel = 35;
    o.m_nBuyerId = 777;
    o.m_strBuyerName = Utf8ToGbk(buyer);
    o.m_nCurrency = 1;
    o.m_nPrice = 1000;
    o.m_nListedTime = 5000;
    o.m_nDealTime = 0;
    return o;
}

}  // namespace

// Each row gives the requested page, the page count known before and the new total, then the
// expected result code, requested page, shown page and page count. Rows two and three differ only
// in the known count: page 4 was beyond 3 known pages, so the request is just pulled back, but
// within 4 known pages, so the last page left is asked for again.
TEST_F(MarketTradeTest, PageBookkeepingFollowsTheTotals) {
    struct Case {
        int32_t request, knownPages, total;
        int32_t result, request2, cur2, pages2;
    } cases[] = {
        {1, 0, 5, 2, 1, 1, 3},     // 5 orders at 2 a page: 3 pages
        {4, 3, 5, 0, 3, 1, 3},     // page 4 with 3 known pages: request back to 3, nothing shown
        {4, 4, 5, 3, 3, 3, 3},     // page 4 when 4 were known: ask page 3 again
        {2, 3, 0, 1, 1, 1, 0},     // empty
        {3, 3, 6, 2, 3, 3, 3},
    };
    for (const Case& c : cases) {
        trade.m_nRequestPage = c.request;
        trade.m_nPageCount = c.knownPages;
        // Reset for every row, so an expected shown page of 1 in the second row proves that the
        // reply left it alone.
        trade.m_nCurPage = 1;
        EXPECT_EQ(trade.UpdatePages(c.total), c.result) << c.request << "/" << c.total;
        EXPECT_EQ(trade.m_nRequestPage, c.request2) << c.request << "/" << c.total;
        EXPECT_EQ(trade.m_nCurPage, c.cur2) << c.request << "/" << c.total;
        EXPECT_EQ(trade.m_nPageCount, c.pages2) << c.request << "/" << c.total;
    }
    // A per-page option below 1 takes the default of 2.
    values.SetInt("CXX-寄售-交易每页条数", 0);
    trade.m_nRequestPage = 1;
    // With the default of 2 restored, 5 orders again make 3 pages.
    EXPECT_EQ(trade.UpdatePages(5), 2);
    EXPECT_EQ(trade.m_nPageCount, 3);
    // Moving between pages.
    trade.m_nCurPage = 1;
    // There is no page before the first. Going forward moves only the requested page, and page 3
    // of 3 refuses to go further.
    EXPECT_FALSE(trade.ChangeInfoPage(false));
    EXPECT_TRUE(trade.ChangeInfoPage(true));
    EXPECT_EQ(trade.m_nRequestPage, 2);
    trade.m_nCurPage = 3;
    EXPECT_FALSE(trade.ChangeInfoPage(true));
    // Kinds end at 7: 8 is ignored and the initial -1 stays, while 7 itself is accepted.
    trade.SetRemindType(8);
    EXPECT_EQ(trade.m_nListKind, -1);
    trade.SetRemindType(7);
    EXPECT_EQ(trade.m_nListKind, 7);
}

// Follows one selling list through a foreign reply, a full page, a page without orders and an
// empty total, looking at the order states, the two slot rows, the JSON and the script calls.
TEST_F(MarketTradeTest, ListRepliesShowOnlyTheirOwnKind) {
    std::vector<fairygui::GButton*> buttons;
    for (int32_t row = 0; row < 2; ++row)
        for (int32_t i = 0; i < 3; ++i) {
            // Three slots a row are enough: the largest order has two items, which leaves a slot
            // to show that unused ones stay empty.
            buttons.push_back(fairygui::GButton::create());
            trade.CreateItemBox(buttons.back(), row, i);
        }
    trade.SetRemindType(ZRTrade::kSellingList);
    // A buy-list reply while the selling list is shown changes nothing.
    trade.OnOrderList(ZRTrade::kBuyList, 3, {MarketOrder(1, 1)}, 9000);
    EXPECT_TRUE(trade.m_orders.empty());
    EXPECT_TRUE(market.lua.empty());
    // Selling list: status 0 and listed + lifetime == now is still open; one
    // second later expired; a non-zero status is sold.
    market.lifetime = 100;
    TradeOrder open = MarketOrder(11, 2), expired = MarketOrder(12, 1), sold = MarketOrder(13, 1);
    // 4999 + 100 = 5099 lies before the reply time of 5100, whereas the open order reaches exactly
    // 5100.
    expired.m_nListedTime = 4999;
    sold.m_byStatus = 1;
    trade.OnOrderList(ZRTrade::kSellingList, 3, {open, expired, sold}, 5100);
    // All three orders are kept although a page holds 2 by the setting; the setting only enters
    // the page count.
    ASSERT_EQ(trade.m_orders.size(), 3u);
    EXPECT_EQ(trade.m_orders[0].m_nState, 10);
    EXPECT_EQ(trade.m_orders[1].m_nState, 40);
    EXPECT_EQ(trade.m_orders[2].m_nState, 30);
    ASSERT_EQ(market.lua.size(), 1u);
    // The first number is the list kind, 1 for the selling list, and the second is the result of
    // UpdatePages, 2 for a page to show.
    EXPECT_EQ(market.lua[0], "TradeOrderShowUpdateData 1 2");
    // The first order's items on the upper row, the second's on the lower.
    ASSERT_NE(trade.m_upper.At(1), nullptr);
    ASSERT_NE(trade.m_upper.At(1)->GetItem(), nullptr);
    // Second item of order 11: 11 * 100 + 1 = 1101.
    EXPECT_EQ(trade.m_upper.At(1)->GetItem()->m_data.m_nGuid, 1101u);
    EXPECT_EQ(trade.m_upper.At(1)->m_nContainerType, 0);
    EXPECT_EQ(trade.m_lower.At(0)->GetItem()->m_data.m_nGuid, 1200u);
    // Order 12 has a single item, so the next slot of the lower row holds nothing.
    EXPECT_EQ(trade.m_lower.At(1)->GetItem(), nullptr);
    // The page JSON.
    const nlohmann::json page = nlohmann::json::parse(trade.GetOrderInfo());
    EXPECT_EQ(page["订单数量"], 3);
    EXPECT_EQ(page["当前页"], 1);
    // A total of 3 at 2 a page gives 2 pages.
    EXPECT_EQ(page["总页数"], 2);
    EXPECT_EQ(page["订单数据"][0]["卖家名"], "卖家");
    EXPECT_EQ(page["订单数据"][0]["卖家等级"], 35);
    // Price and order id are written as decimal text, the level and the listing time as numbers. A
    // consumer of this JSON has to keep the two apart.
    EXPECT_EQ(page["订单数据"][0]["货币数"], "1000");
    EXPECT_EQ(page["订单数据"][0]["订单ID"], "11");
    EXPECT_EQ(page["订单数据"][1]["订单状态"], 40);
    EXPECT_EQ(page["订单数据"][0]["上架时间戳"], 5000u);
    // A positive total without orders clears the page and tells the script nothing.
    trade.OnOrderList(ZRTrade::kSellingList, 4, {}, 5100);
    EXPECT_TRUE(trade.m_orders.empty());
    EXPECT_EQ(trade.GetOrderInfo(), "{}");
    // Clearing the page must empty the slots as well, or they would go on showing items of orders
    // that are gone.
    EXPECT_EQ(trade.m_upper.At(1)->GetItem(), nullptr);
    EXPECT_EQ(market.lua.size(), 1u);
    // A total of 0: result 1.
    trade.OnOrderList(ZRTrade::kSellingList, 0, {}, 5100);
    EXPECT_EQ(market.lua.back(), "TradeOrderShowUpdateData 1 1");
}

// Makes a mix of good and refused calls and then compares everything that arrived. The refused
// ones show up only through the message count, so a call that wrongly sent something would also
// shift the messages after it.
TEST_F(MarketTradeTest, RequestsCarryThePagesAndIds) {
    RequestPeer peer(6);
    // Pages count from 1 in the client and from 0 in the request, so page 3 goes out as 2.
    trade.m_nRequestPage = 3;
    trade.QueryBuyList();
    EXPECT_EQ(trade.m_nListKind, 0);
    trade.QueryBuyRecord();
    EXPECT_EQ(trade.m_nListKind, 2);
    trade.m_nRequestPage = 70000;
    trade.QuerySellRecord();  // above 65535: nothing sent; the tab is still chosen
    EXPECT_EQ(trade.m_nListKind, 3);
    // The largest 64-bit value is still a legal id. The three calls after it fail on zero, on a
    // letter and on overflow, and send nothing.
    trade.SendBuyItem("18446744073709551615");
    trade.SendBuyItem("0");
    trade.SendBuyItem("12a");
    trade.SendBuyItem("18446744073709551616");  // past 64 bits
    trade.SendCancelItem("42");
    // A re-ask: page 4 with 3 new pages sends the same kind for page 3.
    trade.m_nRequestPage = 4;
    // Page 4 lies within the 4 known pages, and a total of 5 leaves 3, so UpdatePages returns 3
    // and the reply handler repeats the query by itself.
    trade.m_nPageCount = 4;
    trade.SetRemindType(ZRTrade::kBuyList);
    trade.OnOrderList(ZRTrade::kBuyList, 5, {}, 0);
    // The record queries carry the page size too, so changing it to 7 has to show in the last
    // message.
    values.SetInt("CXX-寄售-交易每页条数", 7);
    trade.m_nRequestPage = 2;
    trade.QuerySellRecord();
    const auto& got = peer.Messages();
    // Two list queries, one purchase, one withdrawal, the repeated query and the sales query; the
    // page of 70000 and the three bad ids add none.
    ASSERT_EQ(got.size(), 6u);
    const RequestHeader list = SplitRequest(got[0]);
    EXPECT_EQ(list.id, 1602064);
    EXPECT_EQ(list.objectId, 0u);
    std::vector<uint8_t> expected;
    PutI32(expected, 2);
    EXPECT_EQ(list.body, expected);
    const RequestHeader record = SplitRequest(got[1]);
    EXPECT_EQ(record.id, 1602065);
    // A record query holds two 16-bit numbers, the page counted from 0 and the page size, where
    // the list query above holds one 32-bit page.
    expected.clear();
    PutU16(expected, 2);
    PutU16(expected, 2);
    EXPECT_EQ(record.body, expected);
    const RequestHeader buy = SplitRequest(got[2]);
    EXPECT_EQ(buy.id, 1602061);
    expected.clear();
    PutU64(expected, UINT64_MAX);
    EXPECT_EQ(buy.body, expected);
    const RequestHeader cancel = SplitRequest(got[3]);
    EXPECT_EQ(cancel.id, 1602062);
    expected.clear();
    PutU64(expected, 42);
    EXPECT_EQ(cancel.body, expected);
    const RequestHeader again = SplitRequest(got[4]);
    EXPECT_EQ(again.id, 1602064);
    // Page 3 after the correction, written as 2.
    expected.clear();
    PutI32(expected, 2);
    EXPECT_EQ(again.body, expected);
    const RequestHeader sales = SplitRequest(got[5]);
    EXPECT_EQ(sales.id, 1602066);
    expected.clear();
    PutU16(expected, 1);
    PutU16(expected, 7);
    EXPECT_EQ(sales.body, expected);
}

// Covers the refusals of SendSellItem, the layout of an accepted sale and the rule that decides
// whether changed settings are sent.
TEST_F(MarketTradeTest, SellChecksRunInOrderAndTheRequestIsExact) {
    market.roleName = "演示玩家";
    // Earlier checks win over later ones. Price 0 without a buyer reports the price, and the
    // player's own name reports 5 although there is nothing to sell yet; only a valid buyer gets
    // as far as the empty slots.
    EXPECT_EQ(trade.SendSellItem(0, ""), 3);
    EXPECT_EQ(trade.SendSellItem(5, ""), 4);
    EXPECT_EQ(trade.SendSellItem(5, "演示玩家"), 5);
    EXPECT_EQ(trade.SendSellItem(5, "别人"), 2);
    // Slots 0 and 4 are filled with a gap between them, to show that the request packs the ids
    // without leaving holes.
    trade.m_items[0] = MakeItem(kIronSword, 0x1122334455667788ull);
    trade.m_items[4] = MakeItem(kPlainRing, 9);
    EXPECT_TRUE(trade.HasSellItem());
    // 21 two-byte characters are 42 GB18030 bytes; 20 and an 'a' are 41.
    std::string name40, name41 = "a";
    for (int i = 0; i < 20; ++i) name40 += "买", name41 += "买";
    // The limit counts GB18030 bytes and includes 40: 20 * 2 + 1 = 41 is refused with 1, and the
    // 40 bytes of the other name pass below.
    EXPECT_EQ(trade.SendSellItem(5, name41), 1);
    RequestPeer peer(3);
    // A negative price fails like zero, even with a valid buyer and items in the slots.
    EXPECT_EQ(trade.SendSellItem(-0x7fffffff, name40), 3);
    EXPECT_EQ(trade.SendSellItem(1500, name40), 0);
    // The setup request: the i32 bound sign-extended, the level as i16.
    trade.m_wSellerLevelLimit = 10;
    trade.m_wProtectedBound = 65535;
    trade.SendChangeSetup(10, 65535);  // the stored values: nothing
    // The full arguments are compared: only the low 16 bits matching is a change.
    trade.SendChangeSetup(10 + 65536, -2);
    // The low 16 bits of -1 equal the stored 65535, but the full values differ, so this counts as
    // a change.
    trade.SendChangeSetup(10, -1);
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 3u);
    const RequestHeader sell = SplitRequest(got[0]);
    EXPECT_EQ(sell.id, 1602060);
    std::vector<uint8_t> expected;
    // The item count comes first, then the ids in slot order. The price is widened to 64 bits and
    // the name follows its own 32-bit byte length, with no terminator.
    PutU16(expected, 2);
    PutU64(expected, 0x1122334455667788ull);
    PutU64(expected, 9);
    PutI32(expected, 1);
    PutU64(expected, 1500);
    const std::string gbk = Utf8ToGbk(name40);
    ASSERT_EQ(gbk.size(), 40u);
    PutI32(expected, 40);
    expected.insert(expected.end(), gbk.begin(), gbk.end());
    EXPECT_EQ(sell.body, expected);
    const RequestHeader setup = SplitRequest(got[1]);
    EXPECT_EQ(setup.id, 1602068);
    expected.clear();
    // -2 sign-extended to 64 bits is the largest unsigned value less one.
    PutU64(expected, UINT64_MAX - 1);
    PutU16(expected, 10);
    EXPECT_EQ(setup.body, expected);
    const RequestHeader second = SplitRequest(got[2]);
    EXPECT_EQ(second.id, 1602068);
    expected.clear();
    PutU64(expected, UINT64_MAX);
    PutU16(expected, 10);
    EXPECT_EQ(second.body, expected);
    // The items stay until the result.
    EXPECT_TRUE(trade.HasSellItem());
}

// Each row tells what becomes of the item in the sell slot. Success drops it, codes 3 and 99 put
// it back into the bag, and codes 6 and 17 drop it but refresh the bag. A null box text means that
// no message may appear, as for the unknown code 99.
TEST_F(MarketTradeTest, SellResultsEmptyOrReturnTheItems) {
    struct Case {
        int32_t code;
        const char* box;
        bool inBag, refresh;
    } cases[] = {
        {0, "10:[寄售成功]", false, false},
        {3, "10:[寄售失败] 出售元宝小于买家设置值", true, false},
        {6, "10:[寄售失败] 上架物品ID错误", false, true},
        {17, "10:[寄售失败] 请勿重复出售", false, true},
        {99, nullptr, true, false},
    };
    uint64_t guid = 300;
    for (const Case& c : cases) {
        market.boxes.clear();
        market.calls.clear();
        // An emptied bag has room for the returned item and holds no leftovers from the previous
        // row.
        for (CGameItem& item : bag->m_items) item.Clear();
        // The fresh id for each row makes sure that the search below finds this row's item and not
        // an earlier one.
        trade.m_items[2] = MakeItem(kPlainRing, ++guid);
        trade.OnSellResult(c.code);
        // The sell slots end up empty whatever the code.
        EXPECT_FALSE(trade.HasSellItem()) << c.code;
        if (c.box != nullptr) {
            ASSERT_EQ(market.boxes.size(), 1u) << c.code;
            EXPECT_EQ(market.boxes[0], c.box);
        } else {
            EXPECT_TRUE(market.boxes.empty()) << c.code;
        }
        bool inBag = false;
        for (const CGameItem& item : bag->m_items) inBag = inBag || (item.IsValid() && item.m_data.m_nGuid == guid);
        EXPECT_EQ(inBag, c.inBag) << c.code;
        EXPECT_EQ(market.Called("BagRefresh 0"), c.refresh) << c.code;
    }
    // Success while the selling list is shown: back to page 1 and re-asked.
    trade.SetRemindType(ZRTrade::kSellingList);
    // A value other than 1 is needed here, or the return to the first page could not be seen.
    trade.m_nRequestPage = 3;
    trade.OnSellResult(0);
    EXPECT_EQ(trade.m_nRequestPage, 1);
    EXPECT_EQ(market.lua.back(), "TradeOrderShowReQueryData 1");
}

// Goes through failed purchases, a purchase by the player, a sale by the player and withdrawals,
// mainly by the order and the arguments of the script calls.
TEST_F(MarketTradeTest, PurchaseAndWithdrawalResults) {
    trade.SetRemindType(ZRTrade::kBuyList);
    // A full bag leaves the offer standing, so there is a message but no new query. Code 7 below
    // does ask for the shown list again.
    trade.OnBuyResult(13, 0, TradeOrder(), 100);
    ASSERT_EQ(market.boxes.size(), 1u);
    EXPECT_EQ(market.boxes[0], "10:[购买失败] 背包空间不足");
    EXPECT_TRUE(market.lua.empty());
    trade.OnBuyResult(7, 0, TradeOrder(), 100);
    EXPECT_EQ(market.lua.back(), "TradeOrderShowReQueryData 0");
    // A purchase by me: the notice with price − fee, the deal time set to now.
    market.lua.clear();
    TradeOrder bought = MarketOrder(21, 2, 900);
    // The price is set below the fee of 80 on purpose, so that the difference wraps: 50 - 80
    // becomes 2^64 - 30.
    bought.m_nPrice = 50;
    trade.OnBuyResult(0, 80, bought, 123456);
    // The order counts: refresh, short tip, the notice with its JSON, and last the query for the
    // shown list.
    ASSERT_EQ(market.lua.size(), 4u);
    EXPECT_EQ(market.lua[0], "OnRefreshTradeData");
    EXPECT_EQ(market.lua[1], "TradeManagerBackTips 1 2 []");
    const std::string prefix = "TradeManagerBackTips 0 100 [";
    ASSERT_EQ(market.lua[2].rfind(prefix, 0), 0u);
    // Cuts off the call's name and numbers in front and the closing bracket at the end, which
    // leaves the bare JSON.
    const nlohmann::json notice = nlohmann::json::parse(market.lua[2].substr(prefix.size(), market.lua[2].size() - prefix.size() - 1));
    EXPECT_EQ(notice["ItemTradeStatus"], 2);
    EXPECT_EQ(notice["MoneySell"], 50u);
    EXPECT_EQ(notice["MoneyFeeds"], 80);
    EXPECT_EQ(notice["MoneySold"], uint64_t(50) - 80);  // unsigned, as the server counts
    EXPECT_EQ(notice["BuyTime"], 123456u);
    EXPECT_EQ(notice["SendToWho"], 0);
    // One name per item, so two equal swords appear twice.
    EXPECT_EQ(notice["ItemTradeNameList"], nlohmann::json::array({"铁剑", "铁剑"}));
    EXPECT_EQ(market.lua[3], "TradeOrderShowReQueryData 0");
    // Sold by me: SendToWho 1 and no short tip.
    market.lua.clear();
    // With the player as the seller the notice follows the refresh directly, at index 1.
    trade.OnBuyResult(0, 0, MarketOrder(22, 1, market.playerId), 1);
    EXPECT_EQ(market.lua[0], "OnRefreshTradeData");
    EXPECT_NE(market.lua[1].find("\"SendToWho\":1"), std::string::npos);
    // Withdrawal: an order not on the page asks with 7; a shown one by its buyer.
    market.lua.clear();
    market.boxes.clear();
    // This reply itself records one script call, which is why the withdrawals are read from index
    // 1 on.
    trade.OnOrderList(ZRTrade::kBuyList, 2, {MarketOrder(31, 1, 900, "演示玩家"), MarketOrder(32, 1, 900, "他人")}, 0);
    trade.OnCancelResult(0, 99);
    // Order 31 names 演示玩家 as its buyer and leads to kind 0, the offers to me; order 32 names
    // someone else and leads to kind 1, my offers. The failure code 7 does not stop the new query.
    trade.OnCancelResult(7, 31);
    trade.OnCancelResult(55, 32);
    ASSERT_EQ(market.lua.size(), 4u);
    EXPECT_EQ(market.lua[1], "TradeOrderShowReQueryData 7");
    EXPECT_EQ(market.lua[2], "TradeOrderShowReQueryData 0");
    EXPECT_EQ(market.lua[3], "TradeOrderShowReQueryData 1");
    // Code 55 has no message, but it did ask for the list.
    ASSERT_EQ(market.boxes.size(), 2u);
    EXPECT_EQ(market.boxes[0], "10:[交易取消成功]");
    EXPECT_EQ(market.boxes[1], "10:[交易取消失败] 该订单不存在或已被取消");
}

// Feeds the settings reply with blacklists of 25, 12 and 0 names, then tests the name limits of
// the two blacklist requests and the results.
TEST_F(MarketTradeTest, SettingsAndBlacklistPages) {
    CMSG_MS_ITEM_TRADE_SETUP setup;
    setup.m_nId = 0x12345;  // low 16 bits kept
    setup.m_wValue = 40;
    for (int i = 0; i < 25; ++i) setup.m_vecEntries.push_back({uint64_t(i), Utf8ToGbk("名" + std::to_string(i))});
    // With the blacklist page chosen, a settings reply reports itself to the script as kind 6.
    trade.SetRemindType(6);
    trade.OnSetup(setup);
    // 0x12345 cut to 16 bits is 0x2345, which is 9029.
    EXPECT_EQ(trade.GetConfig(), R"({"保护元宝下限":9029,"限制卖家等级":40})");
    // 25 names at 10 a page: two full pages and one of 5.
    EXPECT_EQ(trade.m_nBlackPageCount, 3);
    EXPECT_EQ(market.lua.back(), "TradeOrderShowUpdateData 6 2");
    EXPECT_TRUE(trade.ChangeBlackPage(true));
    EXPECT_TRUE(trade.ChangeBlackPage(true));
    EXPECT_FALSE(trade.ChangeBlackPage(true));
    nlohmann::json page = nlohmann::json::parse(trade.GetBlackData());
    // The page numbers are text here, while the order page gives them as numbers; only the count
    // is a number in both.
    EXPECT_EQ(page["当前页"], "3");
    EXPECT_EQ(page["总页数"], "3");
    EXPECT_EQ(page["数量"], 5);
    // Page 3 starts at entry 20, so its fifth name is number 24.
    EXPECT_EQ(page["数据"][4], "名24");
    // The list shrinks to 12 while page 3 is shown: nothing listed.
    setup.m_vecEntries.resize(12);
    trade.OnSetup(setup);
    page = nlohmann::json::parse(trade.GetBlackData());
    // Twelve names fill 2 pages and page 3 would begin at entry 20, past the end. The shown page
    // is not pulled back, so the result is an empty list and not the last page.
    EXPECT_EQ(page["数量"], 0);
    EXPECT_TRUE(page["数据"].empty());
    setup.m_vecEntries.clear();
    trade.OnSetup(setup);
    EXPECT_EQ(trade.GetBlackData(), "{}");
    EXPECT_EQ(market.lua.back(), "TradeOrderShowUpdateData 6 1");
    // Adding: empty 2, 40 GB18030 bytes refused, 39 sent.
    std::string name39 = "a", name40;
    // 1 + 19 * 2 = 39 bytes pass and 20 * 2 = 40 are refused, one byte less than a buyer's name
    // may have.
    for (int i = 0; i < 19; ++i) name39 += "黑";
    for (int i = 0; i < 20; ++i) name40 += "黑";
    RequestPeer peer(2);
    EXPECT_EQ(trade.AddToBlackList(""), 2);
    EXPECT_EQ(trade.AddToBlackList(name40), 1);
    EXPECT_EQ(trade.AddToBlackList(name39), 0);
    trade.DelFromBlackList(name40);  // no length check
    const auto& got = peer.Messages();
    // Only the 39-byte addition and the deletion were sent.
    ASSERT_EQ(got.size(), 2u);
    CMSG_CLIENT_ITEM_TRADE_ADD_BLACKLIST add;
    EXPECT_EQ(RequestPeer::Decode(got[0], add), 1602069);
    EXPECT_EQ(add.m_strName.size(), 39u);
    CMSG_CLIENT_ITEM_TRADE_DEL_BLACKLIST del;
    EXPECT_EQ(RequestPeer::Decode(got[1], del), 1602070);
    EXPECT_EQ(del.m_strName, Utf8ToGbk(name40));
    // A successful change makes the script ask for the blacklist again, as the client does not
    // edit its own copy.
    trade.OnBlacklistResult(0);
    EXPECT_EQ(market.boxes.back(), "10:黑名单已更新");
    EXPECT_EQ(market.lua.back(), "TradeOrderShowReQueryData 6");
    trade.OnBlacklistResult(9);
    EXPECT_EQ(market.boxes.back(), "10:玩家不存在");
}

// Plays the carried item against the sell slots: refused sources first, then a bound item, then a
// bag item put in and taken out again.
TEST_F(MarketTradeTest, SellSlotsTakeOnlyBagItems) {
    std::vector<fairygui::GButton*> buttons;
    for (int32_t i = 0; i < 2; ++i) {
        buttons.push_back(fairygui::GButton::create());
        trade.CreateItemBox(buttons.back(), 2, i);
    }
    // The tag is row * 10 + index, so row 2 and index 1 give 21; clicks are told apart by it.
    EXPECT_EQ(buttons[1]->getTag(), 21);
    ASSERT_NE(trade.m_sell.At(1), nullptr);
    // The slot refers to the element of m_items itself, not to a copy, so both show the same item.
    EXPECT_EQ(trade.m_sell.At(1)->GetItem(), &trade.m_items[1]);
    CGameItem fromHero = MakeItem(kIronSword, 61);
    market.carried = &fromHero;
    // Anything but the bag, source 0, and the sell slots, source 40, is turned away with a
    // message.
    market.carriedSource = 2;
    trade.OnSellSlotClick(20);
    EXPECT_TRUE(market.Called("RestoreMovingItem"));
    EXPECT_EQ(market.boxes.back(), "10:只能放入背包物品");
    EXPECT_FALSE(trade.HasSellItem());
    // Another sell slot's item goes back silently.
    market.boxes.clear();
    market.carried = &fromHero;
    market.carriedSource = 40;
    trade.OnSellSlotClick(20);
    EXPECT_TRUE(market.boxes.empty());
    // A bound item is refused.
    CGameItem bound = BoundItem(kIronSword, 62);
    market.carried = &bound;
    // The source is the bag this time, so it can only be the binding that refuses the item.
    market.carriedSource = 0;
    trade.OnSellSlotClick(21);
    EXPECT_EQ(market.boxes.back(), "10:物品已绑定，不可交易");
    // A bag item goes in; clicking again picks it up as source 40.
    CGameItem fromBag = MakeItem(kPlainRing, 63);
    market.carried = &fromBag;
    market.carriedSource = 0;
    trade.OnSellSlotClick(21);
    EXPECT_EQ(trade.m_items[1].m_data.m_nGuid, 63u);
    EXPECT_TRUE(market.Called("ClearMovingItem"));
    trade.OnSellSlotClick(21);
    // The numbers are the item's id, the source 40 and the slot index 1, which tell the host where
    // the carried item came from.
    EXPECT_TRUE(market.Called("PickUp 63 40 1"));
    EXPECT_FALSE(trade.m_items[1].IsValid());
    // Upper-row clicks do nothing.
    trade.OnSellSlotClick(3);
}

TEST_F(MarketTradeTest, OpenBagPlacesTheWindowAndTheBag) {
    auto* sell = fairygui::GButton::create();
    // The panel's width of 300 and the market window's 500 from the host are the two widths in the
    // sum below.
    sell->setSize(300, 120);
    trade.SetSellComp(sell);
    trade.OpenBag();
    // x = (1280 − (300 + 500 + 2)) / 2 = 239.
    EXPECT_TRUE(market.Called("Pos 寄售交易 239,180"));
    EXPECT_TRUE(market.Called("OpenBag"));
    EXPECT_TRUE(market.Called("PlaceBag 747,305"));
}

// A log-out or a script reload releases the window and its sell panel while
// the service stays: the refresh and the bag placement find no panel.
TEST_F(MarketTradeTest, ASellPanelReleasedWithItsWindowIsForgotten) {
    {
        // The inner pool takes over the button made in this block and holds the only reference.
        // Leaving the block destroys the pool and with it the button, provided that SetSellComp
        // added no reference of its own.
        cocos2d::AutoreleasePool frame;
        auto* sell = fairygui::GButton::create();
        sell->setSize(300, 120);
        trade.SetSellComp(sell);
    }
    // Must get by without the panel; a plain pointer would dangle here.
    trade.UpdateUi();
    trade.OpenBag();
    // Without a panel there is nothing to place the bag beside, so it is not opened either.
    EXPECT_FALSE(market.Called("OpenBag"));
}
