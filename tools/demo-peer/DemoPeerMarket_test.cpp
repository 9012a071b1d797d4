// The demo server's markets: the answers to the auction, consignment and mall
// requests, and the payment stub's signature checks over real HTTP.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include <httplib.h>

#include "DemoPeerMarket.h"
#include "core/ZRCompress.h"
#include "core/ZRText.h"
#include "messages/CBaseMessage.h"
#include "messages/MsgAuction.h"
#include "messages/MsgItem.h"
#include "messages/MsgTrade.h"
#include "testing/MainThreadPump.h"

namespace {

// Copies the written bytes into a fresh message, so the request is parsed as if it had come over a
// connection. The reply list starts empty on each call, while `state` carries over. A request that
// is not recognised fails the test without stopping it, so callers check the size before indexing.
std::vector<demopeer::SocialMessage> MarketAnswers(const CBaseMessage& written, demopeer::MarketPeerState& state,
                                                   std::string& line) {
    CBaseMessage in;
    in.Assign(written.GetData(), written.GetLength());
    in.ParseHeader();
    std::vector<demopeer::SocialMessage> out;
    EXPECT_TRUE(demopeer::MarketRequestReplies(in, state, line, out));
    return out;
}

// Leaves `message` at the start of its body, ready for Read. The same object serves for one answer
// after another, as Assign loads the new bytes each time.
void MarketAnswerBody(const demopeer::SocialMessage& m, CBaseMessage& message) {
    message.Assign(m.bytes.data(), static_cast<int32_t>(m.bytes.size()));
    message.ParseHeader();
    message.SeekToBody();
}

}  // namespace

// One state is used throughout, as on a single connection, so the order of the mall queries below
// matters.
TEST(DemoPeerMarket, AuctionConsignmentAndMallAnswers) {
    demopeer::MarketPeerState state;
    std::string line;
    CBaseMessage browse(1602048);
    CMSG_CLIENT_AUCTION_GET_ITEMS query;
    // Anything but 2 would be answered as list kind 1, the value expected further down.
    query.m_nSubCategory = 1;
    query.Write(browse);
    auto out = MarketAnswers(browse, state, line);
    EXPECT_EQ(line, "client 1602048");
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].line, "peer 1703288");  // the clock the remaining times are read on
    EXPECT_EQ(out[1].line, "peer 1703105");
    CBaseMessage message;
    MarketAnswerBody(out[1], message);
    CMSG_MS_AUCTION_ITEMS items;
    items.Read(message);
    EXPECT_EQ(items.m_nListKind, 1);
    EXPECT_EQ(items.m_nTotal, 3);
    ASSERT_EQ(items.m_vecItems.size(), 3u);
    EXPECT_EQ(GbkToUtf8(items.m_vecItems[0].m_strBidder), "演示成员甲");
    EXPECT_TRUE(items.m_vecItems[1].m_strBidder.empty());
    EXPECT_EQ(items.m_vecItems[1].m_item.m_data.m_nGuid, demopeer::kDemoAuctionOpenItem);

    CBaseMessage bid(1602049);
    CMSG_CLIENT_AUCTION_BID_ITEM bidBody;
    bidBody.m_nItemId = demopeer::kDemoAuctionOpenItem;
    // Matches the item's current bid of 80; the peer accepts whatever amount is sent, and the
    // number is checked in the printed line.
    bidBody.m_nBid = 80;
    bidBody.Write(bid);
    out = MarketAnswers(bid, state, line);
    EXPECT_EQ(line, "client 1602049 7002 80");
    ASSERT_EQ(out.size(), 1u);
    MarketAnswerBody(out[0], message);
    CMSG_MS_AUCTION_CODE result;
    result.Read(message);
    EXPECT_EQ(result.m_nResult, 0);
    EXPECT_EQ(result.m_nRequest, 1602049);
    EXPECT_EQ(result.m_nItemId, demopeer::kDemoAuctionOpenItem);

    // Both orders are expected in one message, and m_nValue has to repeat their number.
    CBaseMessage buyList(1602064);
    CMSG_CLIENT_ITEM_TRADE_BUY_LIST listBody;
    listBody.Write(buyList);
    out = MarketAnswers(buyList, state, line);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].line, "peer 1703113");
    MarketAnswerBody(out[0], message);
    CMSG_MS_ITEM_TRADE_BUY_LIST orders;
    orders.Read(message);
    EXPECT_EQ(orders.m_nValue, 2);
    ASSERT_EQ(orders.m_vecOrders.size(), 2u);
    EXPECT_EQ(orders.m_vecOrders[0].m_vecItems.size(), 1u);

    // The mall: each type's goods once per connection; a type out of range gets nothing.
    const auto mall = [&](int32_t type) {
        CBaseMessage request(1602112);
        CMSG_CLIENT_GETMALLITEM body;
        body.m_nValue = type;
        body.Write(request);
        return MarketAnswers(request, state, line);
    };
    // Type 3 is inside the range but has no goods, so it still gets one message with an empty
    // list. That sets it apart from the types out of range below, which get no message at all.
    for (const auto& [type, count] : std::vector<std::pair<int32_t, size_t>>{{0, 12}, {5, 2}, {3, 0}}) {
        SCOPED_TRACE(type);
        out = mall(type);
        EXPECT_EQ(line, "client 1602112 " + std::to_string(type));
        ASSERT_EQ(out.size(), 1u);
        MarketAnswerBody(out[0], message);
        CMSG_MS_SPECOFFERITEM goods;
        goods.Read(message);
        ASSERT_EQ(goods.m_vecOffers.size(), count);
        // Byte 33 of a record is its type, straight after the 33-byte name.
        for (const auto& record : goods.m_vecOffers) EXPECT_EQ(record.bytes[33], type);
        // The name starts at byte 0 and can be read as a C string because its field ends in a
        // zero.
        if (count > 0) EXPECT_EQ(GbkToUtf8(reinterpret_cast<const char*>(goods.m_vecOffers[0].bytes.data())),
                                 type == 0 ? "木剑" : "金创药包");
    }
    // Type 0 was sent in the loop above, so asking again yields nothing. 6 is the first value past
    // the flags and -1 lies below them; both have to be caught before the flags are indexed.
    EXPECT_TRUE(mall(0).empty());
    EXPECT_TRUE(mall(6).empty());
    EXPECT_TRUE(mall(-1).empty());
}

// Checks the three signature functions directly first, then the routes that call them, with the
// same salt and the same signed texts.
TEST(DemoPeerMarket, PaymentStubChecksEverySignature) {
    const std::string salt = "demo-salt";
    // The recharge information: parameters as sent, the salt after '#'.
    const std::string params = "ServerID=5&Account=demo";
    const std::string recharge = "/recharge?" + params + "&Sign=" + Md5HexString(params + "#" + salt, false);
    EXPECT_TRUE(demopeer::RechargeSignatureHolds(recharge, salt));
    EXPECT_FALSE(demopeer::RechargeSignatureHolds(recharge, "other"));
    // A digest made without the salt has to be refused, and so has a query that carries no
    // signature.
    EXPECT_FALSE(demopeer::RechargeSignatureHolds("/recharge?" + params + "&Sign=" + Md5HexString(params, false), salt));
    EXPECT_FALSE(demopeer::RechargeSignatureHolds("/recharge?" + params, salt));
    // The QR information: the digest covers the decoded values.
    const std::string plain = "PayType=1&PlayerName=a&b #c&Price=600&ServerID=5&Timestamp=9";
    // The name holds an encoded '&', space and '#'. Had the check decoded before splitting, "a&b
    // #c" would have been torn into two pairs.
    const std::string sent = "PayType=1&PlayerName=a%26b%20%23c&Price=600&ServerID=5&Timestamp=9";
    EXPECT_TRUE(demopeer::QrInfoSignatureHolds("/qr?" + sent + "&Sign=" + Md5HexString(plain, false)));
    // The correct parameters with a digest over their encoded form must fail, which proves that
    // the decoding takes place.
    EXPECT_FALSE(demopeer::QrInfoSignatureHolds("/qr?" + sent + "&Sign=" + Md5HexString(sent, false)));
    // An order: keys in order, strings without quotes, "" kept, then the salt.
    const std::string text = "Account=\"\"&Price=600&Timestamp=9#" + salt;
    // "Sign" sits between two other keys, so the check has to skip it there. Price is a number and
    // Timestamp a string, yet both appear without quotes in the signed text.
    const std::string order =
        R"({"Account":"","Price":600,"Sign":")" + Md5HexString(text, true) + R"(","Timestamp":"9"})";
    EXPECT_TRUE(demopeer::OrderSignatureHolds(order, salt));
    EXPECT_FALSE(demopeer::OrderSignatureHolds(order, "other"));
    // No "Sign" key at all, then a body that does not parse: both must come back as false and not
    // as an exception.
    EXPECT_FALSE(demopeer::OrderSignatureHolds(R"({"Price":600})", salt));
    EXPECT_FALSE(demopeer::OrderSignatureHolds("not json", salt));

    // Over HTTP: a bad signature is answered without data and printed as bad;
    // the salt is never printed.
    httplib::Server server;
    // The server calls the line callback on its own threads, so the list is guarded while requests
    // are running.
    std::mutex lock;
    std::vector<std::string> lines;
    // Binding comes before the routes and the thread, so the real port is known when the port
    // callback captures it.
    int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    demopeer::AddPaymentRoutes(
        server,
        [&](const std::string& l) {
            std::lock_guard<std::mutex> guard(lock);
            lines.push_back(l);
        },
        [port] { return static_cast<uint16_t>(port); }, salt);
    // Blocks until stop() is called, hence the thread of its own.
    std::thread serving([&] { server.listen_after_bind(); });
    // A failed assertion below still stops and joins the server (a joinable
    // thread going out of scope would end the whole program).
    struct StopOnExit {
        httplib::Server& server;
        std::thread& thread;
        ~StopOnExit() {
            // After the regular stop and join at the end of the test the thread is no longer
            // joinable, and nothing is left to do.
            if (!thread.joinable()) return;
            server.stop();
            thread.join();
        }
    } stopOnExit{server, serving};
    // The thread needs a moment before the server runs; the time limit turns a server that never
    // starts into a failed assertion instead of a hang.
    const auto until = std::chrono::steady_clock::now() + zrtest::kHangGuard;
    while (!server.is_running() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(server.is_running());
    httplib::Client client("127.0.0.1", port);
    auto good = client.Get(recharge);
    ASSERT_TRUE(good);
    EXPECT_NE(good->body.find("\"Code\":1"), std::string::npos);
    EXPECT_NE(good->body.find("\"ConversionRatio\":100"), std::string::npos);
    auto bad = client.Get("/recharge?" + params + "&Sign=00");
    ASSERT_TRUE(bad);
    // Compared as a whole, to show that a refused request gets no other field.
    EXPECT_EQ(bad->body, R"({"Code":0})");
    auto pay = client.Post("/pay_qr", order, "application/json");
    ASSERT_TRUE(pay);
    // The address must contain the port that was bound, which the peer learns only through the
    // callback.
    EXPECT_EQ(pay->body, R"({"Code":1,"CodeUrl":"http://127.0.0.1:)" + std::to_string(port) + R"(/pay_page"})");
    // With "Sign" as the only key the signed text is just "#" and the salt, whose digest cannot
    // equal "x".
    auto refused = client.Post("/pay_qr", R"({"Sign":"x"})", "application/json");
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->body.find("\"Code\":2"), std::string::npos);
    auto png = client.Get("/qr.png");
    ASSERT_TRUE(png);
    // The 8-byte signature and the header chunk (4 length, 4 type, 13 data, 4 checksum) make 33
    // bytes, so a longer body holds more than the header. The type "IHDR" stands at 8 + 4 = 12.
    ASSERT_GT(png->body.size(), 33u);
    EXPECT_EQ(png->body.substr(1, 3), "PNG");
    EXPECT_EQ(png->body.substr(12, 4), "IHDR");
    // Stopped and joined before the list is read, since the comparison below takes no lock.
    server.stop();
    serving.join();
    // The requests ran one after another, and each handler prints its line before it answers, so
    // the order is fixed.
    EXPECT_EQ(lines, (std::vector<std::string>{"http GET recharge sign=ok", "http GET recharge sign=bad",
                                               "http POST pay_qr sign=ok", "http POST pay_qr sign=bad",
                                               "http GET qr.png"}));
}
