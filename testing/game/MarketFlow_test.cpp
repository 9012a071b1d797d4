// The markets against the demo peer's "market" scenario: the server opens the
// auction house, whose list of three items (one with a bidder) takes a bid;
// the consignment market lists the two orders offered to the role; the mall
// asks for its goods and its special offers; the recharge information and the
// QR pay order go signed to the peer's payment stub, whose page opens in the
// browser, and the QR code's image comes from the stub. The demo root's
// market windows and their scripts do it all: the test clicks their buttons,
// calls the mall script's open function and reads what the windows show.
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
#include "testing/game/DemoWindows.h"
#include "testing/game/GameFixture.h"
#include "ui/ZRBlock.h"

using zrgametest::GameFixture;
using zrgametest::ClickDemoWindowChild;
using zrgametest::GameSession;
using zrgametest::DemoListTexts;
using zrgametest::DemoWindowChild;
using zrgametest::DemoWindowShown;
using zrgametest::DemoWindowText;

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
    GameFixture::Options options = GameFixture::OnFirstMap();
    options.peer.scenarioFile = scenarios;
    options.peer.scenarioName = demopeer::kMarketScenario;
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
        // The server opened the auction house: its window's script asks for
        // browse kind 1 from page 1 and lists the three items.
        ZRAuction& auction = g_pProtection->m_auction;
        ASSERT_TRUE(s.StepUntil([&] { return auction.m_bServiceOpen; }, 120));
        ASSERT_TRUE(s.StepUntil([&] { return DemoListTexts("拍卖行", "商品列表").size() == 3; }, 600));
        EXPECT_TRUE(DemoWindowShown("拍卖行"));
        const std::vector<std::string> lots = DemoListTexts("拍卖行", "商品列表");
        for (const std::string& lot : lots) {
            std::cout << "拍卖行 " << lot << std::endl;
            EXPECT_EQ(lot.find("剩余 "), 0u) << lot;
            EXPECT_EQ(lot.find("已过期"), std::string::npos) << lot;
        }
        EXPECT_EQ(MarketFlowCount(lots[0] + lots[1] + lots[2], "演示成员甲"), 1u);
        EXPECT_EQ(MarketFlowCount(lots[0] + lots[1] + lots[2], "无人出价"), 2u);
        EXPECT_EQ(DemoWindowText("拍卖行", "页码"), "第 1/1 页");
        const std::string items = auction.GetAllItemInfo();
        EXPECT_EQ(MarketFlowCount(items, "\"剩余时间\""), 3u);
        EXPECT_NE(auction.GetExpiredTime(2).rfind("26:00:", 0), std::string::npos) << auction.GetExpiredTime(2);
        // The bid button: the current price of the first item nobody bid on yet.
        ASSERT_TRUE(ClickDemoWindowChild("拍卖行", "竞拍"));
        ASSERT_TRUE(s.StepUntil([&] {
            UIMessageBoxWnd* box = UIMessageBoxWnd::GetCurrent();
            return box != nullptr && box->GetText() == "竞拍成功";
        }, 600));
        std::cout << "box " << UIMessageBoxWnd::GetCurrent()->GetText() << std::endl;
        EXPECT_EQ(DemoWindowText("拍卖行", "提示").rfind("竞拍 ", 0), 0u) << DemoWindowText("拍卖行", "提示");
        // The sell slot's text the client refreshes after the bid: empty.
        EXPECT_TRUE(s.StepUntil([&] { return DemoWindowText("拍卖行", "操作商品名称") == "请放入物品..."; }, 60));

        // The server opened the consignment market too; its refresh button asks
        // for the buy list again: the two orders on one page.
        ZRTrade& trade = g_pProtection->m_trade;
        EXPECT_TRUE(DemoWindowShown("寄售交易"));
        const size_t asked = game.PeerLineCount("client 1602064");
        ASSERT_TRUE(ClickDemoWindowChild("寄售交易", "刷新"));
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerLineCount("peer 1703113") > asked; }, 600));
        ASSERT_TRUE(s.StepUntil([&] { return DemoListTexts("寄售交易", "订单列表").size() == 2; }, 600));
        ASSERT_EQ(trade.m_orders.size(), 2u);
        const std::vector<std::string> orders = DemoListTexts("寄售交易", "订单列表", "名称");
        std::cout << "寄售交易 " << orders[0] << " / " << orders[1] << std::endl;
        EXPECT_EQ(orders[0].rfind("演示玩家 Lv", 0) == 0 || orders[1].rfind("演示玩家 Lv", 0) == 0, true);
        EXPECT_EQ(DemoWindowText("寄售交易", "页码"), "第 1/1 页");

        // The mall: twelve goods of type 0 over two pages
        // and the two special offers.
        ZRMall& mall = g_pProtection->m_mall;
        // Entering the game scene gave the goods description its module in
        // the click table, with the window counted closed.
        const BlockModule* description = ZRBlock::GetInstance()->FindModule("商城/商城窗口-物品说明");
        ASSERT_NE(description, nullptr);
        EXPECT_TRUE(description->cxxRegistered);
        EXPECT_FALSE(mall.m_bWndOpen);
        // The main screen's mall button shows (the client setup offers the
        // mall) and opens it through the mall script's function.
        const std::vector<fairygui::GObject*>* mallButton = ZRBlock::GetInstance()->GetBlockAllObj("主界面/商城按钮");
        ASSERT_TRUE(mallButton != nullptr && mallButton->size() == 1u);
        EXPECT_TRUE(mallButton->front()->isVisible());
        mallButton->front()->dispatchEvent(fairygui::UIEventType::Click);
        ASSERT_TRUE(s.StepUntil([&] {
            return mall.m_offers[0].size() == size_t(demopeer::kDemoMallGoods) &&
                   mall.m_offers[5].size() == size_t(demopeer::kDemoMallOffers) &&
                   DemoListTexts("商城", "商品列表").size() == 10;
        }, 600));
        EXPECT_EQ(DemoWindowText("商城", "页码"), "1/2");
        EXPECT_EQ(DemoListTexts("商城", "特惠列表").size(), size_t(demopeer::kDemoMallOffers));
        std::cout << "商城 " << DemoListTexts("商城", "商品列表", "名称")[0] << " " << DemoListTexts("商城", "商品列表")[0]
                  << std::endl;
        ASSERT_TRUE(ClickDemoWindowChild("商城", "下一页"));
        ASSERT_TRUE(s.StepUntil([&] { return DemoWindowText("商城", "页码") == "2/2"; }, 60));
        EXPECT_EQ(DemoListTexts("商城", "商品列表").size(), size_t(demopeer::kDemoMallGoods - 10));
        EXPECT_EQ(mall.GetTotalPages(), 2);

        // The recharge button: the signed information request (the script's
        // address carries the salt after '#').
        ASSERT_TRUE(ClickDemoWindowChild("商城", "充值"));
        ASSERT_TRUE(s.StepUntil([&] { return mall.m_nConversionRatio == 100; }, 900));
        ASSERT_TRUE(s.StepUntil([&] { return DemoWindowText("商城", "充值信息").find("1:100") != std::string::npos; }, 60));
        std::cout << "充值信息 " << DemoWindowText("商城", "充值信息") << std::endl;
        // The QR pay button: the pay order's page opens in the browser and the
        // QR code's image is placed in the window.
        ASSERT_TRUE(ClickDemoWindowChild("商城", "支付"));
        const auto failure = [] {
            UIMessageBoxWnd* box = UIMessageBoxWnd::GetCurrent();
            return box != nullptr && box->GetText().rfind("充值", 0) == 0 ? box->GetText() : std::string();
        };
        ASSERT_TRUE(s.StepUntil([&] {
            std::lock_guard<std::mutex> guard(openedLock);
            return !opened.empty() || !failure().empty();
        }, 900));
        EXPECT_EQ(failure(), "");
        fairygui::GObject* holder = DemoWindowChild("商城", "二维码");
        ASSERT_NE(holder, nullptr);
        EXPECT_TRUE(s.StepUntil([&] { return holder->displayObject()->getChildrenCount() == 1; }, 900));
    });
    SetOpenUrlHook(nullptr);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], stub + "/pay_page");
    EXPECT_TRUE(game.PeerSawInOrder({"peer 1703331", "client 1602048", "peer 1703105", "client 1602049",
                                     "peer 1703107", "client 1602064", "peer 1703113", "client 1602112 0",
                                     "client 1602112 5", "peer 1703183", "http GET recharge sign=ok",
                                     "http POST pay_qr sign=ok"}));
    // The pay button asks for the pay order and the QR code together.
    EXPECT_TRUE(game.PeerSawInOrder({"http GET recharge sign=ok", "http GET qr sign=ok", "http GET qr.png"}));
    // The salt is never written to the log.
    const std::string log = MarketFlowReadFile(ProgramDirectory() + "/Temp/Qel2.log");
    EXPECT_FALSE(log.empty());
    EXPECT_EQ(MarketFlowCount(log, salt), 0u);
}
