// The consignment-market handlers and the market kinds of the script-to-client
// message, through the scene's handler table.
#include <gtest/gtest.h>

#include "core/ZRText.h"
#include "logic/ItemHost.h"
#include "logic/ZRTrade.h"
#include "messages/MsgAuction.h"
#include "messages/MsgUI.h"
#include "play/ZRProtection.h"
#include "scene/GameSceneTestSupport.h"
#include "logic/ItemHostFake.h"

using namespace gametest;

namespace {

// The tests send messages through the scene's handler table and then look at the market, mall and
// auction state in the container. MarketScriptHost stands in for the item host and records script
// calls, as the name followed by its numbers, and dialogue texts, so that a test can compare them
// whole. MarketWorld installs that host for its lifetime.
struct MarketScriptHost : ItemHostFake {
    void CallLuaFunctionInts(const std::string& name, const std::vector<int64_t>& values, const std::string*) override {
        std::string line = name;
        for (int64_t v : values) line += " " + std::to_string(v);
        calls.push_back(line);
    }
    bool ShowDialogBox(const std::string& text, int32_t, std::function<void()>) override {
        boxes.push_back(text);
        return true;
    }
    std::vector<std::string> calls, boxes;
};

// The host is installed by address, so the destructor has to take it out again before the member
// is destroyed.
struct MarketWorld : ContainerWorld {
    MarketScriptHost host;
    MarketWorld() : ContainerWorld(true) { SetItemHost(&host); }
    ~MarketWorld() { SetItemHost(nullptr); }
    void Send(int32_t id, const CMsgBody& body) {
        auto message = Message(id, 0, &body);
        Dispatch(*scene, *message);
    }
};

}  // namespace

TEST(GameSceneMarket, SetupAndBlacklistRepliesReachTheMarket) {
    MarketWorld w;
    ZRTrade& trade = w.container->m_trade;
    // The type set here comes back as the 6 in the script call expected at the end.
    trade.SetRemindType(6);
    CMSG_MS_ITEM_TRADE_SETUP setup;
    setup.m_nId = 70000;  // low 16 bits: 4464
    setup.m_wValue = 12;
    setup.m_vecEntries = {{5, Utf8ToGbk("黑一")}, {6, Utf8ToGbk("黑二")}};
    w.Send(1703117, setup);
    EXPECT_EQ(trade.m_wProtectedBound, 4464);
    EXPECT_EQ(trade.m_wSellerLevelLimit, 12);
    // Two names fit on a single page.
    EXPECT_EQ(trade.m_nBlackPageCount, 1);
    CMSG_MS_UNIVERSAL result;
    // Code 10 is answered with the box saying that the player is already on the blacklist.
    result.m_vecI32 = {10};
    w.Send(1703118, result);
    ASSERT_EQ(w.host.boxes.size(), 1u);
    EXPECT_EQ(w.host.boxes[0], "玩家已在黑名单中");
    // The whole list is compared: the two messages together led to exactly this one script call.
    EXPECT_EQ(w.host.calls, (std::vector<std::string>{"TradeOrderShowUpdateData 6 2"}));
}

TEST(GameSceneMarket, ListsAndResultsWaitForTheMainScreen) {
    MarketWorld w;
    ZRTrade& trade = w.container->m_trade;
    trade.SetRemindType(0);
    CMSG_MS_ITEM_TRADE_BUY_LIST list;
    list.m_nValue = 1;
    // One order is enough to tell a list that was stored from one that was dropped.
    list.m_vecOrders.resize(1);
    w.Send(1703113, list);
    CMSG_MS_UNIVERSAL sold;
    sold.m_vecI32 = {0};
    w.Send(1703110, sold);
    // No main screen in this world: nothing reaches the market.
    EXPECT_TRUE(trade.m_orders.empty());
    EXPECT_TRUE(w.host.calls.empty());
    EXPECT_TRUE(w.host.boxes.empty());
}

TEST(GameSceneMarket, ScriptKindsOpenTheMallPageAndTheAuction) {
    MarketWorld w;
    CMSG_MS_UNIVERSAL body;
    body.m_vecI32 = {14};
    // The page travels as text; a negative one ends up as page 0.
    body.m_vecStrings = {"-3"};
    // Starts from page 4 so that the change to 0 can be seen.
    w.container->m_mall.SetMallPage(4);
    w.Send(1703290, body);
    EXPECT_EQ(w.container->m_mall.m_nMallPage, 0);
    body.m_vecStrings = {"2"};
    w.Send(1703290, body);
    EXPECT_EQ(w.container->m_mall.m_nMallPage, 2);
    // Kind 16 switches the auction service: "1" opens it and "0" closes it again.
    body.m_vecI32 = {16};
    body.m_vecStrings = {"1"};
    w.Send(1703290, body);
    EXPECT_TRUE(w.container->m_auction.m_bServiceOpen);
    body.m_vecStrings = {"0"};
    w.Send(1703290, body);
    EXPECT_FALSE(w.container->m_auction.m_bServiceOpen);
}
