// The markets against the demo peer's "market" scenario: the server opens the
// auction house, whose list of three items (one with a bidder) takes a bid;
// the consignment market lists the two orders offered to the role; the mall
// asks for its goods and its special offers; the recharge information and the
// QR pay order go signed to the peer's payment stub, whose page opens in the
// browser, and the QR code's image comes from the stub. The test calls what the market windows' scripts call.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "DemoPeerMarket.h"
#include "DemoScenarios.h"
#include "core/UIMessageBoxWnd.h"
#include "core/ZREngine.h"
#include "core/ZRStringHelper.h"
#include "fairygui/GGraph.h"
#include "logic/ZRAuction.h"
#include "logic/ZRMall.h"
#include "logic/ZRTrade.h"
#include "os/OpenUrl.h"
#include "play/ZRProtection.h"
#include "settings/ApiUrl.h"
#include "testing/TempDir.h"
#include "testing/game/GameFixture.h"

using zrgametest::GameFixture;
using zrgametest::GameSession;

namespace {

std::string MarketFlowReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

size_t MarketFlowCount(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(MarketFlow, AuctionBidConsignmentOrdersMallGoodsAndSignedRecharge) {
    zrtest::TempDir dir("market-flow");
    const std::string scenarios = dir.path() + "/scenarios.txt";
    std::string error;
    ASSERT_TRUE(demoroot::writeDemoScenarios(scenarios, &error)) << error;
    GameFixture::Options options;
    options.peer.scenarioFile = scenarios;
    options.peer.scenarioName = demopeer::kMarketScenario;
    options.peer.mapChangeMs = 0;
    GameFixture game(options);
    ASSERT_TRUE(game.Start(error)) << error;
    std::mutex openedLock;
    std::vector<std::string> opened;
    SetOpenUrlHook([&](const std::string& url) {
        std::lock_guard<std::mutex> guard(openedLock);
        opened.push_back(url);
        return true;
    });
    const std::string salt = GetHttpServiceSecrets().signingSalt;
    const std::string stub = "http://127.0.0.1:" + std::to_string(game.Peer().httpPort());
    const int code = game.Run([&](GameSession& s) {
        ASSERT_TRUE(s.EnterGame());
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1703331"); }, 900));
        ASSERT_NE(g_pProtection, nullptr);
        // The auction window's first query: browse kind 1 from page 1.
        ZRAuction& auction = g_pProtection->m_auction;
        ASSERT_TRUE(s.StepUntil([&] { return auction.m_bServiceOpen; }, 120));
        auction.SetRemindType(0, 0);
        auction.ResetPage();
        auction.QueryItem("");
        ASSERT_TRUE(s.StepUntil([&] { return auction.GetItemCount() == 3; }, 600));
        const std::string items = auction.GetAllItemInfo();
        std::cout << "auction " << items << std::endl;
        EXPECT_EQ(MarketFlowCount(items, "\"剩余时间\""), 3u);
        EXPECT_EQ(MarketFlowCount(items, "已过期"), 0u);
        EXPECT_NE(items.find("\"竞价玩家\":\"演示成员甲\""), std::string::npos);
        EXPECT_NE(auction.GetExpiredTime(2).rfind("26:00:", 0), std::string::npos) << auction.GetExpiredTime(2);
        // Bidding the current price of the item nobody bid on yet.
        int32_t open = -1;
        for (int32_t i = 0; i < auction.GetItemCount(); ++i)
            if (auction.m_items[size_t(i)].m_item.m_data.m_nGuid == demopeer::kDemoAuctionOpenItem) open = i;
        ASSERT_GE(open, 0);
        const int32_t price = auction.m_items[size_t(open)].m_nCurBid;
        EXPECT_EQ(auction.BiddingItem(open, price), 0);
        ASSERT_TRUE(s.StepUntil([&] {
            UIMessageBoxWnd* box = UIMessageBoxWnd::GetCurrent();
            return box != nullptr && box->GetText() == "竞拍成功";
        }, 600));
        std::cout << "box " << UIMessageBoxWnd::GetCurrent()->GetText() << std::endl;

        // The consignment market's buy list: the two orders on one page.
        ZRTrade& trade = g_pProtection->m_trade;
        trade.ResetInfoPage();
        trade.QueryBuyList();
        ASSERT_TRUE(s.StepUntil([&] { return trade.m_orders.size() == 2; }, 600));
        const std::string orders = trade.GetOrderInfo();
        std::cout << "trade " << orders << std::endl;
        EXPECT_NE(orders.find("\"订单数量\":2"), std::string::npos);
        EXPECT_NE(orders.find("\"卖家名\":\"演示玩家\""), std::string::npos);

        // The mall: twelve goods of type 0 on two pages and two special offers.
        ZRMall& mall = g_pProtection->m_mall;
        mall.SendGetMallItem();
        ASSERT_TRUE(s.StepUntil([&] {
            return mall.m_offers[0].size() == size_t(demopeer::kDemoMallGoods) &&
                   mall.m_offers[5].size() == size_t(demopeer::kDemoMallOffers);
        }, 600));
        const std::string page = mall.GetUpdateItemDataByPage(1);
        std::cout << "mall " << page << std::endl;
        EXPECT_EQ(mall.GetTotalPages(), 2);
        EXPECT_NE(page.find("\"page\":\"1/2\""), std::string::npos);
        EXPECT_EQ(MarketFlowCount(mall.GetUpdateItemDataByPage(2), "\"szItemName\""), 2u + 2u);

        // The recharge information: the script's address carries the salt after '#'.
        mall.SetWindowOpen(true);  // the mall window's block is shown
        mall.SendRecharge(stub + "/recharge?Account=demo#" + salt);
        ASSERT_TRUE(s.StepUntil([&] { return mall.m_nConversionRatio == 100; }, 900));
        EXPECT_FALSE(mall.m_strServerName.empty());
        // The QR pay order: its page opens in the browser.
        mall.SendPayQR(stub + "/pay_qr?from=mall", 600);
        const auto failure = [] {
            UIMessageBoxWnd* box = UIMessageBoxWnd::GetCurrent();
            return box != nullptr && box->GetText().rfind("充值", 0) == 0 ? box->GetText() : std::string();
        };
        ASSERT_TRUE(s.StepUntil([&] {
            std::lock_guard<std::mutex> guard(openedLock);
            return !opened.empty() || !failure().empty();
        }, 900));
        EXPECT_EQ(failure(), "");
        // The QR code: its information, then the image placed in the holder.
        auto* holder = fairygui::GGraph::create();
        holder->retain();
        mall.SendQR(stub + "/qr", 1, 600, holder, 10, 20, 1.0f);
        const bool placed = s.StepUntil([&] { return holder->displayObject()->getChildrenCount() == 1; }, 900);
        holder->release();
        EXPECT_TRUE(placed);
    });
    SetOpenUrlHook(nullptr);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], stub + "/pay_page");
    EXPECT_TRUE(game.PeerSawInOrder({"peer 1703331", "client 1602048", "peer 1703105", "client 1602049",
                                     "peer 1703107", "client 1602064", "peer 1703113", "client 1602112 0",
                                     "client 1602112 5", "peer 1703183", "http GET recharge sign=ok",
                                     "http POST pay_qr sign=ok", "http GET qr sign=ok", "http GET qr.png"}));
    // The salt is never written to the log.
    const std::string log = MarketFlowReadFile(ProgramDirectory() + "/Temp/Qel2.log");
    EXPECT_FALSE(log.empty());
    EXPECT_EQ(MarketFlowCount(log, salt), 0u);
}
