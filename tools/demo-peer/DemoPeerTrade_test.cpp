// The demo server's shop and trade answers, request by request.
#include <gtest/gtest.h>

#include "DemoPeerTrade.h"
#include "core/ZRText.h"
#include "messages/CBaseMessage.h"
#include "messages/MsgAuction.h"
#include "messages/MsgItem.h"
#include "messages/MsgTrade.h"
#include "messages/MsgUI.h"

namespace {

// Writes a request and loads its bytes into a second message, so the handler sees it as received,
// with the read position past the header. A shortBody of -1 sends no body; 0 or more is written as
// 16 bits. The handler's result is dropped: a refused request shows as an empty list.
std::vector<demopeer::SocialMessage> TradeAnswers(int32_t id, uint64_t objectId, int16_t shortBody = -1) {
    CBaseMessage written(id);
    written.SetObjectId(objectId);
    if (shortBody >= 0) written.WriteInt16(shortBody);
    CBaseMessage in;
    in.Assign(written.GetData(), written.GetLength());
    in.ParseHeader();
    std::vector<demopeer::SocialMessage> out;
    demopeer::TradeRequestReplies(in, out);
    return out;
}

// Loads a reply's bytes and parses the header, which leaves the read position on the body for the
// Read calls that follow.
void TradeAnswerMessage(const demopeer::SocialMessage& m, CBaseMessage& message) {
    message.Assign(m.bytes.data(), static_cast<int32_t>(m.bytes.size()));
    message.ParseHeader();
}

}  // namespace

// Compares the whole list of log lines per request, so a missing, extra or swapped reply fails.
// The body is a 16-bit zero in every row, even for 1602072, whose handler reads an item; the
// contents are checked in the tests below.
TEST(DemoPeerTrade, EachRequestGetsItsAnswers) {
    const struct {
        int32_t request;
        uint64_t objectId;
        std::vector<std::string> lines;
    } cases[] = {
        {1602178, 0, {"peer 1703291"}},
        {1602180, 0, {"peer 1703293", "peer 1703258"}},
        {1602007, 0, {"peer 1703021"}},
        {1602076, 0, {"peer 1703132"}},
        {1602025, demopeer::kDemoStallSeller, {"peer 1703034"}},
        {1602025, 7, {}},  // another actor: not a stall of the demo
        {1602025, demopeer::kDemoExchangeKeeper, {"peer 1703255"}},
        {1602025, demopeer::kDemoPetKeeper, {"peer 1705042 DemoPetShop", "peer 1703289", "peer 1703289", "peer 1703289"}},
        {1602072, 0, {"peer 1703122", "peer 1703131"}},
        {1602074, 0, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines;
        for (const auto& m : TradeAnswers(c.request, c.objectId, 0)) lines.push_back(m.line);
        EXPECT_EQ(lines, c.lines) << c.request;
    }
}

// Reads the replies with the message classes and field by field, so a change of order or width in
// the writer shows up here.
TEST(DemoPeerTrade, TheStallAndTheExchangeOffersReadBack) {
    auto stall = TradeAnswers(1602025, demopeer::kDemoStallSeller);
    ASSERT_EQ(stall.size(), 1u);
    CBaseMessage stallMessage;
    TradeAnswerMessage(stall[0], stallMessage);
    EXPECT_EQ(stallMessage.GetObjectId(), demopeer::kDemoStallSeller);
    CMSG_MS_USERSTALL goods;
    goods.Read(stallMessage);
    EXPECT_EQ(GbkToUtf8(goods.m_strStallName), "演示摊主");
    ASSERT_EQ(goods.m_vecItems.size(), 3u);
    // Slot 1 is the one offer priced in type 1, and slot 2 costs 1000 * (2 + 1) = 3000.
    EXPECT_EQ(goods.m_vecItems[1].m_nPriceType, 1);
    EXPECT_EQ(goods.m_vecItems[2].m_nPrice, 3000);

    auto offers = TradeAnswers(1602154, 0, 5);
    ASSERT_EQ(offers.size(), 1u);
    CBaseMessage offerMessage;
    TradeAnswerMessage(offers[0], offerMessage);
    // The request carried 5 in 16 bits; the reply repeats it in 32.
    EXPECT_EQ(offerMessage.ReadInt32(), 5);  // the shop asked for
    EXPECT_EQ(offerMessage.ReadInt16(), 3);
    EXPECT_EQ(offerMessage.ReadUInt8(), 0);
    offerMessage.ReadInt32();
    offerMessage.ReadInt32();
    std::string desc;
    offerMessage.ReadString(desc);
    EXPECT_EQ(GbkToUtf8(desc), "演示兑换");
    offerMessage.ReadUInt8();
    // The first template number comes out right only if the fields before it were read with the
    // widths they were written in.
    EXPECT_EQ(offerMessage.ReadInt32(), 103);
}

// Sends a filled item body, unlike the table test, and follows its id 1003 through the handler
// into the first reply.
TEST(DemoPeerTrade, TheOwnTradeItemIsTakenAndTheExchangeKeeperOpensItsShop) {
    CMSG_CLIENT_DEALITEM put;
    put.m_nValue = 1;
    put.m_strItemName = Utf8ToGbk("木剑");
    put.m_nItemId = 1003;
    CBaseMessage written(1602072);
    put.Write(written);
    CBaseMessage in;
    in.Assign(written.GetData(), written.GetLength());
    in.ParseHeader();
    std::vector<demopeer::SocialMessage> out;
    ASSERT_TRUE(demopeer::TradeRequestReplies(in, out));
    ASSERT_EQ(out.size(), 2u);
    CBaseMessage ok;
    TradeAnswerMessage(out[0], ok);
    CMSG_MS_DEALADDITEM_OK okBody;
    okBody.Read(ok);
    EXPECT_EQ(okBody.m_nItemId, 1003u);
    CBaseMessage gold;
    TradeAnswerMessage(out[1], gold);
    CMSG_MS_DEALCHGGOLD goldBody;
    goldBody.Read(gold);
    EXPECT_EQ(goldBody.m_nValue1, 500);

    auto open = TradeAnswers(1602025, demopeer::kDemoExchangeKeeper);
    ASSERT_EQ(open.size(), 1u);
    CBaseMessage openMessage;
    TradeAnswerMessage(open[0], openMessage);
    CMSG_MS_OPENEXCHANGESHOP openBody;
    openBody.Read(openMessage);
    EXPECT_EQ(openBody.m_nValue, demopeer::kDemoExchangeShopId);
}

// The pet keeper's pets: one text per message, fields split by '|', the name
// in GB18030 as the pet shop keeps it.
TEST(DemoPeerTrade, ThePetKeeperSendsOnePetTextPerMessage) {
    // Four messages: the script call that opens the window, then one for each of the three pets.
    auto open = TradeAnswers(1602025, demopeer::kDemoPetKeeper);
    ASSERT_EQ(open.size(), 4u);
    const char* const expected[] = {"0|小狼|5|100|20|1.5|60|150", "1|灵猫|8|260|21|1.2|60|150",
                                    "2|火凤|20|1888|22|1|60|150"};
    for (size_t i = 0; i < 3; ++i) {
        CBaseMessage message;
        // Skips entry 0, the script call, so pet i is entry i + 1.
        TradeAnswerMessage(open[i + 1], message);
        EXPECT_EQ(message.GetId(), 1703289);
        CMSG_MS_UNIVERSAL pets;
        pets.Read(message);
        ASSERT_EQ(pets.m_vecStrings.size(), 1u);
        // The expected text is converted as a whole; digits, dots and '|' are ASCII and stay the
        // same, so this matches a text where just the name was converted.
        EXPECT_EQ(pets.m_vecStrings[0], Utf8ToGbk(expected[i]));
    }
}
