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
#include "fairygui/GList.h"
#include "fairygui/Window.h"
#include "logic/ZRAuction.h"
#include "logic/ZRMall.h"
#include "logic/ZRTrade.h"
#include "os/OpenUrl.h"
#include "play/ZRProtection.h"
#include "script/ZRScript.h"
#include "settings/ApiUrl.h"
#include "testing/TempDir.h"
#include "testing/game/GameFixture.h"
#include "ui/ZRBlock.h"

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

// The windows the demo scripts describe and fill, found the way the client
// keeps them (by window name), and their children by name.
fairygui::GObject* MarketFlowChild(const char* window, const char* child) {
    ZRBlock* blocks = ZRBlock::GetInstance();
    fairygui::Window* w = blocks != nullptr ? blocks->GetWindow(window) : nullptr;
    fairygui::GComponent* pane = w != nullptr ? w->getContentPane() : nullptr;
    return pane != nullptr ? pane->getChild(child) : nullptr;
}

bool MarketFlowShown(const char* window) {
    ZRBlock* blocks = ZRBlock::GetInstance();
    fairygui::Window* w = blocks != nullptr ? blocks->GetWindow(window) : nullptr;
    return w != nullptr && w->getParent() != nullptr;
}

std::string MarketFlowText(const char* window, const char* child) {
    fairygui::GObject* o = MarketFlowChild(window, child);
    return o != nullptr ? o->getText() : std::string();
}

// A row child's text ("名称" or "信息") of every row of a window's list.
std::vector<std::string> MarketFlowRowTexts(const char* window, const char* list, const char* child) {
    std::vector<std::string> out;
    auto* l = dynamic_cast<fairygui::GList*>(MarketFlowChild(window, list));
    if (l == nullptr) return out;
    for (int i = 0; i < l->getNumItems(); ++i) {
        auto* row = dynamic_cast<fairygui::GComponent*>(l->getChildAt(i));
        fairygui::GObject* text = row != nullptr ? row->getChild(child) : nullptr;
        out.push_back(text != nullptr ? text->getText() : std::string());
    }
    return out;
}
std::vector<std::string> MarketFlowRows(const char* window, const char* list) {
    return MarketFlowRowTexts(window, list, "信息");
}
std::vector<std::string> MarketFlowNames(const char* window, const char* list) {
    return MarketFlowRowTexts(window, list, "名称");
}

// A click on a window's button, as the pointer gives it.
void MarketFlowClick(const char* window, const char* button) {
    fairygui::GObject* b = MarketFlowChild(window, button);
    ASSERT_NE(b, nullptr) << window << "/" << button;
    b->dispatchEvent(fairygui::UIEventType::Click);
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
        // The server opened the auction house: its window's script asks for
        // browse kind 1 from page 1 and lists the three items.
        ZRAuction& auction = g_pProtection->m_auction;
        ASSERT_TRUE(s.StepUntil([&] { return auction.m_bServiceOpen; }, 120));
        ASSERT_TRUE(s.StepUntil([&] { return MarketFlowRows("拍卖行", "商品列表").size() == 3; }, 600));
        EXPECT_TRUE(MarketFlowShown("拍卖行"));
        const std::vector<std::string> lots = MarketFlowRows("拍卖行", "商品列表");
        for (const std::string& lot : lots) {
            std::cout << "拍卖行 " << lot << std::endl;
            EXPECT_EQ(lot.find("剩余 "), 0u) << lot;
            EXPECT_EQ(lot.find("已过期"), std::string::npos) << lot;
        }
        EXPECT_EQ(MarketFlowCount(lots[0] + lots[1] + lots[2], "演示成员甲"), 1u);
        EXPECT_EQ(MarketFlowCount(lots[0] + lots[1] + lots[2], "无人出价"), 2u);
        EXPECT_EQ(MarketFlowText("拍卖行", "页码"), "第 1/1 页");
        const std::string items = auction.GetAllItemInfo();
        EXPECT_EQ(MarketFlowCount(items, "\"剩余时间\""), 3u);
        EXPECT_NE(auction.GetExpiredTime(2).rfind("26:00:", 0), std::string::npos) << auction.GetExpiredTime(2);
        // The bid button: the current price of the first item nobody bid on yet.
        MarketFlowClick("拍卖行", "竞拍");
        ASSERT_TRUE(s.StepUntil([&] {
            UIMessageBoxWnd* box = UIMessageBoxWnd::GetCurrent();
            return box != nullptr && box->GetText() == "竞拍成功";
        }, 600));
        std::cout << "box " << UIMessageBoxWnd::GetCurrent()->GetText() << std::endl;
        EXPECT_EQ(MarketFlowText("拍卖行", "提示").rfind("竞拍 ", 0), 0u) << MarketFlowText("拍卖行", "提示");
        // The sell slot's text the client refreshes after the bid: empty.
        EXPECT_TRUE(s.StepUntil([&] { return MarketFlowText("拍卖行", "操作商品名称") == "请放入物品..."; }, 60));

        // The server opened the consignment market too; its refresh button asks
        // for the buy list again: the two orders on one page.
        ZRTrade& trade = g_pProtection->m_trade;
        EXPECT_TRUE(MarketFlowShown("寄售交易"));
        const size_t asked = game.PeerLineCount("client 1602064");
        MarketFlowClick("寄售交易", "刷新");
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerLineCount("peer 1703113") > asked; }, 600));
        ASSERT_TRUE(s.StepUntil([&] { return MarketFlowRows("寄售交易", "订单列表").size() == 2; }, 600));
        ASSERT_EQ(trade.m_orders.size(), 2u);
        const std::vector<std::string> orders = MarketFlowNames("寄售交易", "订单列表");
        std::cout << "寄售交易 " << orders[0] << " / " << orders[1] << std::endl;
        EXPECT_EQ(orders[0].rfind("演示玩家 Lv", 0) == 0 || orders[1].rfind("演示玩家 Lv", 0) == 0, true);
        EXPECT_EQ(MarketFlowText("寄售交易", "页码"), "第 1/1 页");

        // The mall opened by its script: twelve goods of type 0 over two pages
        // and the two special offers.
        ZRMall& mall = g_pProtection->m_mall;
        ASSERT_TRUE(ZRScript::callLuaFunctionNoArgs("zrDemoMallOpen"));
        ASSERT_TRUE(s.StepUntil([&] {
            return mall.m_offers[0].size() == size_t(demopeer::kDemoMallGoods) &&
                   mall.m_offers[5].size() == size_t(demopeer::kDemoMallOffers) &&
                   MarketFlowRows("商城", "商品列表").size() == 10;
        }, 600));
        EXPECT_EQ(MarketFlowText("商城", "页码"), "1/2");
        EXPECT_EQ(MarketFlowRows("商城", "特惠列表").size(), size_t(demopeer::kDemoMallOffers));
        std::cout << "商城 " << MarketFlowNames("商城", "商品列表")[0] << " " << MarketFlowRows("商城", "商品列表")[0]
                  << std::endl;
        MarketFlowClick("商城", "下一页");
        ASSERT_TRUE(s.StepUntil([&] { return MarketFlowText("商城", "页码") == "2/2"; }, 60));
        EXPECT_EQ(MarketFlowRows("商城", "商品列表").size(), size_t(demopeer::kDemoMallGoods - 10));
        EXPECT_EQ(mall.GetTotalPages(), 2);

        // The recharge button: the signed information request (the script's
        // address carries the salt after '#').
        MarketFlowClick("商城", "充值");
        ASSERT_TRUE(s.StepUntil([&] { return mall.m_nConversionRatio == 100; }, 900));
        ASSERT_TRUE(s.StepUntil([&] { return MarketFlowText("商城", "充值信息").find("1:100") != std::string::npos; }, 60));
        std::cout << "充值信息 " << MarketFlowText("商城", "充值信息") << std::endl;
        // The QR pay button: the pay order's page opens in the browser and the
        // QR code's image is placed in the window.
        MarketFlowClick("商城", "支付");
        const auto failure = [] {
            UIMessageBoxWnd* box = UIMessageBoxWnd::GetCurrent();
            return box != nullptr && box->GetText().rfind("充值", 0) == 0 ? box->GetText() : std::string();
        };
        ASSERT_TRUE(s.StepUntil([&] {
            std::lock_guard<std::mutex> guard(openedLock);
            return !opened.empty() || !failure().empty();
        }, 900));
        EXPECT_EQ(failure(), "");
        fairygui::GObject* holder = MarketFlowChild("商城", "二维码");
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
