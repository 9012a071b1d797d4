/*
 * Exercises the mall from raw goods records up to its recharge requests. MallTest puts a recording
 * host in place of the real one, so tests compare the script calls and triggers the mall makes;
 * game messages are caught by a RequestPeer. MallPayTest adds a real HTTP service and a pay
 * context that tests edit between requests, with a loopback server giving the replies. Those
 * replies arrive on the main thread, so each test pumps it until the expected effect shows and
 * only then looks at what the server received.
 */
#include "logic/ZRMall.h"

#include <cstring>
#include <functional>

#include <nlohmann/json.hpp>

#include "ZRShopTestSupport.h"
#include "core/ZRCompress.h"
#include "core/ZREngine.h"
#include "core/ZRText.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCTexture2D.h"
#include "engine/HttpClient.h"
#include "fairygui/GButton.h"
#include "fairygui/GGraph.h"
#include "fairygui/UIEventType.h"
#include "messages/MsgItem.h"
#include "messages/MsgTrade.h"
#include "net/ZRHttp.h"
#include "os/OpenUrl.h"
#include "settings/ApiUrl.h"
#include "settings/ZRSettings.h"
#include "testing/LogCapture.h"
#include "testing/LoopbackHttpPeer.h"
#include "testing/MainThreadPump.h"
#include "testing/TempDir.h"

using namespace shoptest;

namespace {

// A 186-byte goods record written field by field at the record's offsets.
ZRMall::Offer MallRecord(const std::string& nameUtf8, uint8_t type, uint32_t icon, int32_t money, int64_t price,
                         int32_t count, const std::string& remarkUtf8) {
    // The braces zero the whole record, so bytes no line below writes, such as 50 to 53, are 0.
    ZRMall::Offer o{};
    const std::string name = Utf8ToGbk(nameUtf8), remark = Utf8ToGbk(remarkUtf8);
    // At most 32 bytes are copied, so byte 32 stays 0 between the longest name and the type at 33.
    std::memcpy(o.data(), name.data(), std::min<size_t>(name.size(), 32));
    o[33] = type;
    // Integers are written lowest byte first: icon 0x01020304 becomes 4, 3, 2, 1 at offsets 34 to
    // 37.
    for (int i = 0; i < 4; ++i) o[34 + i] = uint8_t(icon >> (8 * i));
    for (int i = 0; i < 4; ++i) o[38 + i] = uint8_t(uint32_t(money) >> (8 * i));
    for (int i = 0; i < 8; ++i) o[42 + i] = uint8_t(uint64_t(price) >> (8 * i));
    for (int i = 0; i < 4; ++i) o[54 + i] = uint8_t(uint32_t(count) >> (8 * i));
    // 58 + 127 = 185, so the last of the 186 bytes stays 0 even after the longest remark.
    std::memcpy(o.data() + 58, remark.data(), std::min<size_t>(remark.size(), 127));
    return o;
}

// Writes script calls and triggers into one list in the order they happen, so a test can compare a
// whole sequence, including calls that should not be there.
class MallHost : public TradeHost {
public:
    void CallLuaFunctionNoArgs(const std::string& name) override { lua.push_back(name); }
    void CallLuaFunctionWithString(const std::string& name, const std::string& text) override {
        lua.push_back(name + " " + text);
    }
    void TriggerUpdateCxx(const std::string& key) override { lua.push_back("Trigger " + key); }
    std::vector<std::string> lua;
};

class MallTest : public TradeFixture {
protected:
    void SetUp() override {
        TradeFixture::SetUp();
        // Set after the base set-up, so that this host is the one in place when the test body
        // runs.
        SetItemHost(&mallHost);
        // The flag is a global and outlives the mall. Without the reset, a test that spent the
        // first request would change the result of the next one.
        g_bMallFirstRequest = true;
    }
    void TearDown() override {
        // The links set by MallPayTest capture that fixture, so they are cleared before it is
        // destroyed.
        ZRMall::SetPayLinks(nullptr, nullptr);
        g_bMallFirstRequest = true;
        TradeFixture::TearDown();
    }
    MallHost mallHost;
    ZRMall mall;
};

}  // namespace

TEST_F(MallTest, RecordsReadAtTheirOffsetsAndKeysPackPositionAndType) {
    // A record written by hand: name, type 2, icon 0x01020304, money 6, price
    // 2^32 + 100 (texts use the low 32 bits), count 5, remark.
    std::vector<uint8_t> raw(186, 0);
    const std::string name = Utf8ToGbk("金创药");
    std::memcpy(raw.data(), name.data(), name.size());
    raw[33] = 2;
    raw[34] = 4, raw[35] = 3, raw[36] = 2, raw[37] = 1;
    raw[38] = 6;
    // The price is 64-bit, lowest byte first from offset 42. Byte 46 is its fifth, worth 2^32,
    // which makes 2^32 + 100.
    raw[42] = 100, raw[46] = 1;
    raw[54] = 5;
    const std::string remark = Utf8ToGbk("p100|说明");
    std::memcpy(raw.data() + 58, remark.data(), remark.size());
    ZRMall::Offer o{};
    std::memcpy(o.data(), raw.data(), raw.size());
    EXPECT_EQ(ZRMall::OfferName(o), name);
    EXPECT_EQ(ZRMall::OfferType(o), 2);
    EXPECT_EQ(ZRMall::OfferIcon(o), 0x01020304u);
    EXPECT_EQ(ZRMall::OfferMoneyType(o), 6);
    EXPECT_EQ(ZRMall::OfferPrice(o), (int64_t(1) << 32) + 100);
    EXPECT_EQ(ZRMall::OfferCount(o), 5);
    EXPECT_EQ(ZRMall::OfferRemark(o), remark);
    EXPECT_EQ(ZRMall::OfferMoneyType(ZRMall::DefaultOffer()), 1);
    // The goods message as the server writes it: u8, i16 count, raw records.
    CMSG_MS_SPECOFFERITEM message;
    // Two records written and read back show that the stream carries the raw bytes unchanged.
    message.m_vecOffers.resize(2);
    message.m_vecOffers[0].bytes = o;
    message.m_vecOffers[1].bytes = MallRecord("x", 7, 0, 1, 1, 1, "");
    CBTArray stream;
    message.Write(stream);
    CMSG_MS_SPECOFFERITEM back;
    stream.SetReadPos(0);
    back.Read(stream);
    ASSERT_EQ(back.m_vecOffers.size(), 2u);
    EXPECT_EQ(back.m_vecOffers[0].bytes, o);
    // The first record is passed twice on purpose: equal goods are not merged, so type 2 holds two
    // entries.
    mall.OnGoodsMessage({back.m_vecOffers[0].bytes, back.m_vecOffers[1].bytes, back.m_vecOffers[0].bytes});
    mall.SetMallPageTypes(2);
    EXPECT_EQ(mall.GetNumOfMallItemList(), 2);  // twice the same goods, type 7 ignored
    // The position sits in the high 16 bits and the type in the low ones: 2 * 65536 + 2 = 131074.
    // In the other direction, 262149 is 4 * 65536 + 5.
    EXPECT_EQ(ZRMall::Key(2, 2), 131074);
    EXPECT_EQ(ZRMall::HiWord(262149), 4);
    EXPECT_EQ(ZRMall::LoWord(262149), 5);
    // The page price of a bound currency drops "绑定"; the full price keeps the standard name.
    mall.OnListClick(0);
    const nlohmann::json page = nlohmann::json::parse(mall.GetUpdateItemDataByPage(1));
    // The stored price is 2^32 + 100, so "100" shows that the text uses the low half only.
    EXPECT_EQ(page["itemData"][0]["szItemPrice"], "100元宝");
    EXPECT_EQ(page["itemData"][0]["szRemark"], "p100");
    const nlohmann::json all = nlohmann::json::parse(mall.GetUpdateItemData());
    EXPECT_EQ(all["num"], 2);
    EXPECT_EQ(all["data"][0]["oneItemPrice"], "100");
    EXPECT_EQ(all["data"][0]["desc"], "p100|说明");
    EXPECT_EQ(all["data"][0]["itemPrice"], "p100<br/>100绑定元宝");
    // The tag is the entry's position in the list as text, so the second of the two equal goods
    // has "1".
    EXPECT_EQ(all["data"][1]["tag"], "1");
    EXPECT_FALSE(mall.IsSelectVaildItem());  // the whole list empties the selection
}

TEST_F(MallTest, PagesSpecialOffersAndDescriptions) {
    // Seven special offers of type 5 and 23 goods of type 1: more offers than a page shows, and a
    // last page that is only partly filled.
    for (int i = 0; i < 7; ++i) mall.AppendOffer(MallRecord("特" + std::to_string(i), 5, 0, 1, 10, 1, ""));
    for (int i = 0; i < 23; ++i)
        mall.AppendOffer(MallRecord("货" + std::to_string(i), 1, 900 + i, 2, 50 + i, 1, "五十|第一行/第二行|尾"));
    mall.OnMallTypeChanged(1);
    nlohmann::json page = nlohmann::json::parse(mall.GetUpdateItemDataByPage(3));
    // Only five of the seven offers are listed. Each key is position * 65536 + 5, from 5 for the
    // first to 4 * 65536 + 5 = 262149 for the fifth.
    EXPECT_EQ(page["arrQZItemCustom"], nlohmann::json::array({5, 65541, 131077, 196613, 262149}));
    EXPECT_EQ(page["page"], "3/3");
    // Page 3 starts at position 20, so a page holds ten goods and 23 of them leave three for the
    // last page.
    EXPECT_EQ(page["itemCusData"], nlohmann::json::array({ZRMall::Key(20, 1), ZRMall::Key(21, 1), ZRMall::Key(22, 1)}));
    EXPECT_EQ(page["itemData"][2]["szItemName"], "货22");
    EXPECT_EQ(mall.GetTotalPages(), 3);
    EXPECT_EQ(page, nlohmann::json::parse(mall.GetUpdateItemDataByPage(-1)));  // -1: the current page again
    // Past the last page: reported, no goods (null arrays).
    page = nlohmann::json::parse(mall.GetUpdateItemDataByPage(4));
    EXPECT_EQ(page["page"], "4/3");
    EXPECT_TRUE(page["itemData"].is_null());
    EXPECT_TRUE(page["itemCusData"].is_null());
    // Paging stays inside the pages and still refreshes.
    mall.m_nCurPage = 3;
    mallHost.lua.clear();
    mall.NextPage();
    EXPECT_EQ(mall.GetCurPage(), 3);
    mall.m_nCurPage = 1;
    mall.LastPage();
    EXPECT_EQ(mall.GetCurPage(), 1);
    EXPECT_EQ(mallHost.lua, (std::vector<std::string>{"Trigger 商城/商城窗口", "Trigger 商城/商城窗口"}));
    // The description: after the first '|', further bars removed, '/' a backslash.
    EXPECT_EQ(mall.OnPC_ItemClick(1, 4, false), Utf8ToGbk("第一行\\第二行尾"));
    EXPECT_EQ(mall.GetSelectItemName(), "货4");
    // Position 99 lies beyond the 23 goods, so the description is empty.
    EXPECT_EQ(mall.OnPC_ItemClick(1, 99, false), "");
    EXPECT_EQ(mall.GetSelectItemName(), "货4");  // the selection stays
    // Without special offers both offer arrays are null.
    ZRMall bare;
    const nlohmann::json none = nlohmann::json::parse(bare.GetUpdateItemDataByPage(1));
    EXPECT_TRUE(none["arrQZItemCustom"].is_null());
    EXPECT_TRUE(none["arrQZItemData"].is_null());
    EXPECT_FALSE(none.contains("page"));
    EXPECT_EQ(bare.get_number_window_data(0), "");
}

TEST_F(MallTest, RequestsOncePerRunUntilTheGameStateResets) {
    // The five messages are two for the first goods request, one purchase, and two more after the
    // reset. The second SendGetMallItem and the purchase without a selection add none.
    RequestPeer peer(5);
    mall.SetMallPageTypes(3);
    mall.SendGetMallItem();
    mall.SendGetMallItem();  // the first request is spent
    mall.SendShopping(1, 2);  // no selection: nothing
    mall.AppendOffer(MallRecord("金创药", 3, 0, 1, 7, 1, ""));
    mall.OnListClick(0);
    mall.SendShopping(4, 5);
    // The refresh empties the goods and makes the first request available again, so the next
    // SendGetMallItem sends both of its messages.
    mall.OnGameRefresh();
    EXPECT_EQ(mall.GetNumOfMallItemList(), 0);
    mall.SendGetMallItem();
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 5u);
    std::vector<uint8_t> expected;
    // One goods request sends two messages, first for the page type set above and then for type 5,
    // the special offers.
    PutI32(expected, 3);
    EXPECT_EQ(SplitRequest(got[0]).id, 1602112);
    EXPECT_EQ(SplitRequest(got[0]).body, expected);
    expected.clear();
    PutI32(expected, 5);
    EXPECT_EQ(SplitRequest(got[1]).body, expected);
    const RequestHeader buy = SplitRequest(got[2]);
    EXPECT_EQ(buy.id, 1602114);
    expected.clear();
    // The purchase body is -1, the length of the name in GBK bytes, the name itself, and then the
    // two arguments in the order they were passed.
    PutI32(expected, -1);
    const std::string name = Utf8ToGbk("金创药");
    PutI32(expected, int32_t(name.size()));
    expected.insert(expected.end(), name.begin(), name.end());
    PutI32(expected, 4);
    PutI32(expected, 5);
    EXPECT_EQ(buy.body, expected);
    EXPECT_EQ(SplitRequest(got[3]).id, 1602112);
    EXPECT_EQ(SplitRequest(got[4]).id, 1602112);
}

TEST_F(MallTest, WindowCallsWaitForTheOpenWindow) {
    mall.UpdateItem();
    mall.RefreshScript(3, "x");
    // The refresh below is asked at frame time 1000 with the window closed; the 500 ms are counted
    // from there.
    mallHost.frameTime = 1000;
    mall.RefreshMall();
    // With the window closed, the three calls together leave just one trigger and no script call.
    EXPECT_EQ(mallHost.lua, (std::vector<std::string>{"Trigger 商城/商城窗口"}));
    mall.SetWindowOpen(true);
    mallHost.lua.clear();
    mall.UpdateItem();
    mall.RefreshScript(3, "x");
    // The refresh asked while the window was closed still counts: the next
    // one waits its 500 ms.
    mall.RefreshMall();
    // 1499 is 499 ms after the refresh at 1000 and does nothing, while 1500 passes. The wait then
    // starts again, so 1999 is refused and 2000 passes: two OnMallUpdate in all.
    mallHost.frameTime = 1499;
    mall.RefreshMall();
    mallHost.frameTime = 1500;
    mall.RefreshMall();
    mallHost.frameTime = 1999;
    mall.RefreshMall();
    mallHost.frameTime = 2000;
    mall.RefreshMall();
    mall.HideMallWnd();
    mall.UpdateItem();
    EXPECT_EQ(mallHost.lua, (std::vector<std::string>{"UpdateMallItem", "Trigger 商城/商城窗口",
                                                    R"(OnMallRefresh {"code":3,"data":"x"})", "OnMallUpdate",
                                                    "OnMallUpdate", "CloseMallWnd", "Trigger 商城/商城窗口"}));
}

// A log-out or a script reload releases the mall window's buttons while the
// service stays: clicks that arrive later find no button.
TEST_F(MallTest, ButtonsReleasedWithTheirWindowAreForgotten) {
    {
        // create() returns autoreleased buttons. The pool ends with this block and drops their
        // last reference, as closing the window would.
        cocos2d::AutoreleasePool frame;
        mall.CreateItemComp(fairygui::GButton::create(), 0);
        mall.CreateButtonType(fairygui::GButton::create(), 1);
    }
    // The mall keeps no reference that holds the button alive, and its pointer reads as null once
    // the button is gone.
    EXPECT_EQ(mall.m_pItemComps[0].ptr(), nullptr);
    EXPECT_EQ(mall.m_pTypeButtons[1].ptr(), nullptr);
    mall.OnItemCompClick(0, false);
    mall.OnTypeButtonClick(1);
    // The type is still expected to be 1, although the button for it no longer exists.
    EXPECT_EQ(mall.m_nMallType, 1);
    // A button of the next window is used again.
    auto* kept = fairygui::GButton::create();
    // The test holds its own reference, so the button lives until the release below whatever the
    // pool does.
    kept->retain();
    mall.CreateItemComp(kept, 0);
    EXPECT_EQ(mall.m_pItemComps[0].ptr(), kept);
    kept->release();
}

// A script makes the mall's buttons each time the window opens: a button made
// again answers a click once, and the listener the window gave the button
// itself stays.
TEST_F(MallTest, AButtonMadeAgainAnswersAClickOnceAndKeepsItsOwnListener) {
    // Both kinds of button go through the same check; the row's name is traced so a failure tells
    // which one broke.
    const struct {
        const char* what;
        std::function<void(fairygui::GButton*)> make;
    } rows[] = {
        {"goods slot", [this](fairygui::GButton* b) { mall.CreateItemComp(b, 0); }},
        {"type button", [this](fairygui::GButton* b) { mall.CreateButtonType(b, 1); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // What one click does to the host after `makes` makes of a fresh button.
        const auto answers = [&](int makes) {
            auto* button = fairygui::GButton::create();
            button->retain();
            int own = 0;
            button->addEventListener(fairygui::UIEventType::Click, [&own](fairygui::EventContext*) { ++own; });
            for (int i = 0; i < makes; ++i) row.make(button);
            const size_t before = mallHost.calls.size() + mallHost.lua.size();
            button->dispatchEvent(fairygui::UIEventType::Click);
            EXPECT_EQ(own, 1) << "the window's own listener stays";
            button->release();
            return mallHost.calls.size() + mallHost.lua.size() - before;
        };
        const size_t once = answers(1);
        // Were one make to give no answer at all, the comparison below would hold as 0 equals 0
        // and prove nothing.
        EXPECT_GT(once, 0u);
        // Three makes must answer like one; a listener added on each make would give about three
        // times the calls.
        EXPECT_EQ(answers(3), once);
    }
}

// ---- recharge over HTTP ---------------------------------------------------------

namespace {

// A 2x2 PNG written by the engine's encoder.
std::string MallQrPng(const zrtest::TempDir& dir) {
    // Four pixels of four bytes, all 255, give an opaque white image.
    std::vector<unsigned char> rgba(2 * 2 * 4, 255);
    auto* image = new cocos2d::Image();
    EXPECT_TRUE(image->initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), 2, 2));
    const std::string path = dir.file("qr.png");
    EXPECT_TRUE(image->saveToFile(path));
    // The image was made with new and never put in a pool, so the test releases it itself.
    image->release();
    return dir.read("qr.png");
}

// Takes down the HTTP client and then the director when the fixture goes. MallPayTest declares it
// as its first member, so it is destroyed after that fixture's http and context.
struct MallEngine {
    ~MallEngine() {
        cocos2d::network::HttpClient::destroyInstance();
        cocos2d::Director::destroyInstance();
    }
};

// A complete pay context, apart from the pay address, so each test removes or changes just the
// value it is about.
class MallPayTest : public MallTest {
protected:
    void SetUp() override {
        MallTest::SetUp();
        context.editionId = 5;
        context.hasEdition = context.hasGroup = context.hasPlayer = true;
        context.editionName = "演示区";
        context.groupId = 2;
        context.groupName = "一区";
        context.account = "";
        // The space and the characters '&', '=' and '#' all have a meaning in an address, so a
        // name sent without encoding would show up in the QR test.
        context.playerName = "演 示&=#";
        context.playerId = 12345;
        // The context is copied out on each call, so a change a test makes takes effect with the
        // next request.
        ZRMall::SetPayLinks([this] { return &http; }, [this] { return context; });
        // The handlers for recharge information and the QR image drop their replies while the
        // window is closed.
        mall.SetWindowOpen(true);
    }
    void TearDown() override {
        SetOpenUrlHook(nullptr);
        // Autoreleased objects are let go here, while the engine members of the fixture still
        // exist.
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        MallTest::TearDown();
    }
    MallEngine engine;
    ZRHttp http;
    MallPayContext context;
};

}  // namespace

TEST_F(MallPayTest, RechargeInformationIsSignedAndOnlyTheCutPartSent) {
    // Before the peer: its handler writes them while a request is in flight.
    std::vector<std::string> targets;
    std::mutex lock;
    zrtest::LoopbackHttpPeer peer;
    peer.server().Get("/recharge", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> guard(lock);
        targets.push_back(req.target);
        // The ratio is sent as text on purpose, to show that one wrongly typed member does not
        // spoil the rest of the reply.
        res.set_content(R"({"Code":1,"ConversionRatio":"bad","ServerName":"演示服"})", "application/json");
    });
    ASSERT_TRUE(peer.start());
    const std::string salt = "#" + GetHttpServiceSecrets().signingSalt;
    zrtest::LogCapture log;
    mall.SendRecharge(peer.baseUrl() + "/recharge");
    // Each request is waited for before the next is sent, so the targets are in a known order and
    // the edition can be changed in between.
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return mallHost.lua.size() == 1; }));
    mall.SendRecharge(peer.baseUrl() + "/recharge?a=1" + salt);
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return mallHost.lua.size() == 2; }));
    context.editionId = 0;
    // A leading '?' is skipped, and edition 0 is sent as ServerID=0 rather than left out.
    mall.SendRecharge("?" + peer.baseUrl() + "/recharge?b=2");
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return mallHost.lua.size() == 3; }));
    ASSERT_EQ(targets.size(), 3u);
    // An address without parameters leaves "ServerID=5&", and joining the signature adds the
    // second '&'. The digest covers the text with its single '&'.
    EXPECT_EQ(targets[0], "/recharge?ServerID=5&&Sign=" + Md5HexString("ServerID=5&", false));
    // The salt tail is part of the digested text but not of the requested address.
    EXPECT_EQ(targets[1], "/recharge?ServerID=5&a=1&Sign=" + Md5HexString("ServerID=5&a=1" + salt, false));
    EXPECT_EQ(targets[2], "/recharge?ServerID=0&b=2&Sign=" + Md5HexString("ServerID=0&b=2", false));
    // A ratio of the wrong type reads as 0; the name is kept.
    EXPECT_EQ(mallHost.lua[0], R"(UpdateMallRechrg {"ConversionRatio":0,"ServerName":"演示服"})");
    EXPECT_EQ(mall.m_strServerName, "演示服");
    EXPECT_EQ(log.count(GetHttpServiceSecrets().signingSalt), 0u);
}

TEST_F(MallPayTest, PayOrderSignsItsKeysAndStopsWithoutAPayAddress) {
    // The context has no pay address yet, so the box appears at once, before anything is sent, and
    // no pumping is needed.
    mall.SendSdkPay(600);
    ASSERT_EQ(mallHost.boxes.size(), 1u);
    EXPECT_EQ(mallHost.boxes[0], "10:充值失败：支付地址未配置");
    // Before the peer: its handler writes them while a request is in flight.
    std::string posted;
    std::mutex lock;
    zrtest::LoopbackHttpPeer peer;
    peer.server().Post("/pay", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> guard(lock);
        posted = req.body;
        // The pay order counts code 0 as success, so 7 leads to the failure box that quotes the
        // reply.
        res.set_content(R"({"Code":7})", "application/json");
    });
    ASSERT_TRUE(peer.start());
    context.payAddress = peer.baseUrl() + "/pay";
    zrtest::LogCapture log;
    mall.SendSdkPay(600);
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return mallHost.boxes.size() == 2; }));
    EXPECT_EQ(mallHost.boxes[1], "10:充值请求失败！-3\n{\"Code\":7}");
    nlohmann::json order = nlohmann::json::parse(posted);
    EXPECT_EQ(order["PlayerGUID"], "234");  // 12345 without its first and last digit
    EXPECT_EQ(order["Description"], "Description");
    EXPECT_EQ(order["PayManner"], "Native");
    EXPECT_EQ(order["MoneyType"], 1);
    const std::string sign = order["Sign"];
    // The signature was made before Sign was part of the order, so it has to come out before the
    // order is signed again.
    order.erase("Sign");
    // The keys are in sorted order. Account is empty and keeps its two quotes, while longer
    // strings lose theirs, and the player name is signed without any encoding.
    const std::string expectedText = "Account=\"\"&AreaID=2&AreaName=一区&Description=Description&GameID=5&GameName=演示区"
                                     "&IPAddress=IPAddress&MoneyType=1&PayChannel=9&PayManner=Native&Platform=0"
                                     "&PlayerGUID=234&PlayerName=演 示&=#&Price=600&Timestamp=" +
                                     order["Timestamp"].get<std::string>() + "#" + GetHttpServiceSecrets().signingSalt;
    std::string signedText;
    // Signing the order as it was received must give the signature that was sent, which shows that
    // the server can repeat the calculation from the body.
    EXPECT_EQ(ZRMall::SignOrder(order.dump(), &signedText), sign);
    EXPECT_EQ(signedText, expectedText);
    EXPECT_EQ(sign, Md5HexString(expectedText, true));
    EXPECT_EQ(log.count(GetHttpServiceSecrets().signingSalt), 0u);
    EXPECT_EQ(posted.find(GetHttpServiceSecrets().signingSalt), std::string::npos);
    // An id of two digits stays whole.
    context.playerId = 12;
    mall.SendSdkPay(600);
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return mallHost.boxes.size() == 3; }));
    // The handler has overwritten the posted text with the newest order, so this reads the second
    // request.
    EXPECT_EQ(nlohmann::json::parse(posted)["PlayerGUID"], "12");
}

TEST_F(MallPayTest, QrImageAndPayPage) {
    zrtest::TempDir dir;
    // Before the peer: its handler writes them while a request is in flight.
    std::string qrTarget;
    std::mutex lock;
    zrtest::LoopbackHttpPeer peer;
    peer.get("/qr.png", MallQrPng(dir), "image/png");
    peer.server().Get("/qr", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> guard(lock);
        qrTarget = req.target;
        // The image address is built from the port the request came in on, because the loopback
        // server's port is known only once it runs.
        res.set_content(R"({"Code":1,"CodeUrl":")" + std::string("http://127.0.0.1:") +
                            std::to_string(req.local_port) + R"(/qr.png"})",
                        "application/json");
    });
    peer.post("/pay2", R"({"Code":2})", "application/json");
    // Codes of 1 with addresses that are neither http nor https: the reply itself is good, so only
    // the address check can refuse them.
    peer.post("/payfile", R"({"Code":1,"CodeUrl":"file:///etc/passwd"})", "application/json");
    peer.post("/payjs", R"J({"Code":1,"CodeUrl":"javascript:alert(1)"})J", "application/json");
    peer.post("/payok", R"({"Code":1,"CodeUrl":"https://pay.example/page?x=1"})", "application/json");
    ASSERT_TRUE(peer.start());
    std::vector<std::string> opened;
    // The hook takes the place of the real browser and records what would have been opened.
    SetOpenUrlHook([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    auto* holder = fairygui::GGraph::create();
    // create() gives an autoreleased object, so the test keeps a reference while the image is
    // loading.
    holder->retain();
    // "old=1" must not reach the server: the address is cut at '?' and gets the signed parameters
    // instead.
    mall.SendQR(peer.baseUrl() + "/qr?old=1", 3, 600, holder, 7, 9, 2.0f);
    // The scale is set while sending, so it can be checked before any reply has come.
    EXPECT_FLOAT_EQ(holder->getScaleX(), 2.0f);
    // Two loads have to finish, first the reply with the address and then the image. The child
    // appears only after the second.
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return holder->displayObject()->getChildrenCount() == 1; }));
    // The name is percent-encoded in the address; the digest covers the plain text.
    const size_t stamp = qrTarget.find("&Timestamp=");
    ASSERT_NE(stamp, std::string::npos);
    // "&Timestamp=" has 11 characters. The time is taken from the request, since the test cannot
    // know which second was used.
    const std::string time = qrTarget.substr(stamp + 11, qrTarget.find("&Sign=") - stamp - 11);
    // The space is sent as '+', and the other special characters as percent codes.
    EXPECT_EQ(qrTarget.substr(0, stamp), "/qr?PayType=3&PlayerName=%E6%BC%94+%E7%A4%BA%26%3D%23&Price=600&ServerID=5");
    EXPECT_EQ(qrTarget.substr(qrTarget.find("&Sign=") + 6),
              Md5HexString("PayType=3&PlayerName=演 示&=#&Price=600&ServerID=5&Timestamp=" + time, false));
    cocos2d::Node* shown = holder->displayObject()->getChildren().at(0);
    EXPECT_FLOAT_EQ(shown->getPositionX(), 7);
    EXPECT_FLOAT_EQ(shown->getPositionY(), 9);
    // QR pay page: code 2 without a message, refused schemes, a refused port, a good page.
    mall.SendPayQR(peer.baseUrl() + "/pay2?x=1", 600);
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return mallHost.boxes.size() == 1; }));
    // Code 2 came without a message, so nothing follows the comma.
    EXPECT_EQ(mallHost.boxes[0], "10:充值失败（QR）：2，");
    mall.SendPayQR(peer.baseUrl() + "/payfile", 600);
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return mallHost.boxes.size() == 2; }));
    mall.SendPayQR(peer.baseUrl() + "/payjs", 600);
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return mallHost.boxes.size() == 3; }));
    EXPECT_EQ(mallHost.boxes[1], "10:充值失败（QR）：CodeUrl解析失败！");
    EXPECT_EQ(mallHost.boxes[2], "10:充值失败（QR）：CodeUrl解析失败！");
    // Both refused addresses ended in a box and neither reached the hook.
    EXPECT_TRUE(opened.empty());
    // Nothing is expected to listen on port 1, so the request fails without a reply body and takes
    // the path for failed requests.
    mall.SendPayQR("http://127.0.0.1:1/refused", 600);
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return mallHost.boxes.size() == 4; }));
    EXPECT_EQ(mallHost.boxes[3], "10:充值失败（QR）：请求失败！");
    mall.SendPayQR(peer.baseUrl() + "/payok", 600);
    // The context's SDK platform is 0, which is what lets the page open.
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return opened.size() == 1; }));
    EXPECT_EQ(opened[0], "https://pay.example/page?x=1");
    // Plain box texts of the QR pay request itself.
    mall.SendPayQR("", 600);
    mall.SendPayQR(peer.baseUrl() + "/payok", 0);
    // Both calls stop before sending, so their boxes are there without pumping.
    EXPECT_EQ(mallHost.boxes[4], "10:充值请求链接为空！");
    EXPECT_EQ(mallHost.boxes[5], "10:充值数错误！");
    holder->release();
}

TEST_F(MallTest, SelectionTextsGiftAndListRange) {
    // The price 2^33 + 7 does not fit in 32 bits, so a total or single price cut to its low half
    // would show here.
    mall.AppendOffer(MallRecord("铁剑", 0, 321, 2, (int64_t(1) << 33) + 7, 3, "p|d"));
    EXPECT_EQ(mall.GetSelectItemData(), "");
    mall.OnListClick(5);  // outside the list: no selection
    EXPECT_FALSE(mall.IsSelectVaildItem());
    mall.OnListClick(0);
    EXPECT_EQ(mall.GetSelectItemName(), "铁剑");
    EXPECT_EQ(mall.GetSelectItemData(), R"({"btClass":0,"eMoneyType":2,"szItemName":"铁剑"})");
    // Totals use all 64 bits of the price; the count is 32-bit.
    const nlohmann::json refresh = nlohmann::json::parse(mall.get_refresh_data(4));
    EXPECT_EQ(refresh["num"], "4");
    // Four purchases of a record with count 3 make 12 items.
    EXPECT_EQ(refresh["itemNum"], "12");
    // (2^33 + 7) * 4 = 34359738396, which again needs more than 32 bits.
    EXPECT_EQ(refresh["priceTotal"], std::to_string(((int64_t(1) << 33) + 7) * 4));
    const nlohmann::json number = nlohmann::json::parse(mall.get_number_window_data(0));
    EXPECT_EQ(number["itemName"], "铁剑");
    EXPECT_EQ(number["priceSingle"], std::to_string((int64_t(1) << 33) + 7));
    EXPECT_EQ(number["iconID"], "321");
    EXPECT_EQ(number["nMoneyType"], 2);
    // The gift is the only message, as selecting goods and building texts send nothing.
    RequestPeer peer(1);
    mall.SendGiftPresend("朋友");
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 1u);
    CMSG_CLIENT_MALLPRESEND gift;
    EXPECT_EQ(RequestPeer::Decode(got[0], gift), 1602115);
    // Names go over the wire in GBK, first the goods and then the receiver.
    EXPECT_EQ(gift.m_strText1, Utf8ToGbk("铁剑"));
    EXPECT_EQ(gift.m_strText2, Utf8ToGbk("朋友"));
    EXPECT_FALSE(ZRMall::IsIdxOutListRange(nullptr, 0));
    // Without the image the icon is cleared; no button, no icon.
    auto* button = fairygui::GButton::create();
    // An old icon is set first, so the empty text below proves it was removed and not merely
    // absent.
    button->setIcon("ui://old");
    EXPECT_FALSE(ZRMall::SetButtonIcon(button, 321));
    EXPECT_EQ(button->getIcon(), "");
    EXPECT_FALSE(ZRMall::SetButtonIcon(nullptr, 321));
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    // A type outside 0 to 5 counts as an empty list.
    mall.SetMallPageTypes(9);
    EXPECT_EQ(mall.GetNumOfMallItemList(), 0);
    EXPECT_EQ(mall.GetUpdateItemData(), R"({"data":null,"num":0})");
}

TEST(MallSettings, OnePerPurchaseSwitchComesFromSetupJson) {
    ZREngine* previous = g_pEngine;
    // The global engine is taken away to reach the default, and put back at the end for the tests
    // that follow.
    g_pEngine = nullptr;
    EXPECT_TRUE(ZRMall::IsOnePerPurchaseLimitEnabled());  // the switch's default
    auto* engine = new ZREngine();
    g_pEngine = engine;
    ZRSettings settings;
    engine->m_pSettings = &settings;
    EXPECT_TRUE(ZRMall::IsOnePerPurchaseLimitEnabled());
    settings.m_setupJson.mall.one_per_purchase_limit = false;
    EXPECT_FALSE(ZRMall::IsOnePerPurchaseLimitEnabled());
    // The settings are a local object, so the engine must let go of the pointer before it is
    // released.
    engine->m_pSettings = nullptr;
    g_pEngine = previous;
    engine->release();
}
