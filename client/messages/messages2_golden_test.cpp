// Golden bytes written by hand from the field tables, the irregular layouts, the
// bounds on hostile counts and the small helpers beside the message classes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "messages/CBaseMessage.h"
#include "messages/MessageHelpers.h"
#include "messages/MsgAuction.h"
#include "messages/MsgChat.h"
#include "messages/MsgEquip.h"
#include "messages/MsgGuild.h"
#include "messages/MsgItem.h"
#include "messages/MsgPlayerInfo.h"
#include "messages/MsgSkill.h"
#include "messages/MsgScriptDlg.h"
#include "messages/MsgTeam.h"
#include "messages/MsgTrade.h"
#include "messages/MsgUI.h"

namespace messages2_golden_test {

namespace {

using Bytes = std::vector<uint8_t>;

// The body a class writes into a fixed-mode message (header stripped).
Bytes BodyOf(const CMsgBody& body, uint8_t mode = CBTArray::kModeFixed) {
    // The id is of no importance here, because the twelve header bytes are cut off below. The mode
    // is set before the body is written, and a class with a varint body of its own overrides it.
    CBaseMessage m(1);
    m.SetMode(mode);
    body.Write(m);
    return Bytes(m.GetData() + 12, m.GetData() + m.GetLength());
}

// A received message holding the given body, read position at the body.
struct Received {
    CBaseMessage msg;
    explicit Received(const Bytes& body, uint8_t mode = CBTArray::kModeFixed) {
        // Assign takes a complete frame, so twelve zero bytes fill the place of the header that
        // BodyOf removed.
        Bytes frame(12, 0);
        frame.insert(frame.end(), body.begin(), body.end());
        msg.Assign(frame.data(), static_cast<int32_t>(frame.size()));
        // The body does not say in which mode it was written, so the caller has to pass the mode
        // that produced it.
        msg.SetMode(mode);
    }
    // Bytes not yet read. Zero means that the reader used up the body exactly, which many tests
    // below check after reading.
    int32_t Left() const { return msg.GetLength() - msg.GetReadPos(); }
};

// Writes the original, reads it into a freshly made T and checks that no byte is left over. The
// check is an EXPECT because an ASSERT can only be used in functions returning void.
template <class T>
T ReadBack(const CMsgBody& original, uint8_t mode = CBTArray::kModeFixed) {
    Received r(BodyOf(original, mode), mode);
    T out;
    out.Read(r.msg);
    EXPECT_EQ(r.Left(), 0);
    return out;
}

// Appends the low n bytes of v, lowest first: 300 with n = 4 gives 2C 01 00 00. Beyond eight bytes
// it appends zeros, as shifting a 64-bit value by 64 or more is undefined; the empty shop page
// uses this for a run of 16.
void AppendLE(Bytes& b, uint64_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(i < 8 ? static_cast<uint8_t>(v >> (8 * i)) : 0);
}

// ---- chat, mail, notices ---------------------------------------------------

TEST(Messages2Golden, ChatLineIsAVarintBody) {
    CMSG_MS_CHAT chat;
    chat.m_byChannel = 1;
    chat.m_byKind = 0;
    chat.m_byTextColor = 255;
    chat.m_byBackColor = 0;
    chat.m_byFlag = 0;
    chat.m_strSender = "a";
    chat.m_nId = 5;
    chat.m_strText = "b";
    // Signed numbers are zigzag coded, so the string length 1 appears as 02, while the unsigned id
    // 5 stays 05. BodyOf asked for fixed mode, which shows that the class switches to varint by
    // itself.
    const Bytes expected = {0x01, 0x00, 0xFF, 0x00, 0x00, 0x02, 0x61, 0x05,
                            0x00, 0x00, 0x02, 0x62, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(BodyOf(chat), expected);

    Received r(expected);
    CMSG_MS_CHAT back;
    back.Read(r.msg);
    EXPECT_EQ(r.Left(), 0);
    // Reading switches the message to varint for this body and has to switch it back, or whatever
    // is read next from the same message would be decoded wrongly.
    EXPECT_EQ(r.msg.GetMode(), CBTArray::kModeFixed);
    EXPECT_EQ(back.m_byChannel, 1);
    EXPECT_EQ(back.m_byTextColor, 255);
    EXPECT_EQ(back.m_strSender, "a");
    EXPECT_EQ(back.m_nId, 5u);
    EXPECT_EQ(back.m_strText, "b");
}

TEST(Messages2Golden, ChatStringOverTheLimitThrowsAndLeavesFixedMode) {
    // Sender name length 8,388,609 as a zigzag varint: 0x1000002 -> 82 80 80 08.
    const Bytes body = {0x01, 0x00, 0x00, 0x00, 0x00, 0x82, 0x80, 0x80, 0x08, 0x00};
    Received r(body);
    CMSG_MS_CHAT chat;
    // The error is thrown as a plain C string, not as a std::exception, so the handler must catch
    // const char*. FAIL leaves the test at once when nothing is thrown.
    try {
        chat.Read(r.msg);
        FAIL() << "no throw";
    } catch (const char* text) {
        EXPECT_STREQ(text, "GetString Error nStringSize to big!");
    }
    EXPECT_EQ(r.msg.GetMode(), CBTArray::kModeFixed);
    // After the error the remaining bytes count as used up, so nothing can be parsed from the
    // middle of a broken string.
    EXPECT_EQ(r.Left(), 0);
}

TEST(Messages2Golden, SendMailCountsTwiceAndReadsTheRawCount) {
    CMSG_CLIENT_SEND_MAIL mail;
    mail.m_vecItemIds = {7, 9};
    const Bytes body = BodyOf(mail);
    // tagMailBase: two empty strings, u64, string, kind 2, currency type, amount.
    Bytes expected;
    AppendLE(expected, 0, 4);
    AppendLE(expected, 0, 4);
    AppendLE(expected, 0, 8);
    AppendLE(expected, 0, 4);
    AppendLE(expected, 2, 4);
    AppendLE(expected, 0, 4);
    AppendLE(expected, 0, 4);
    // The number of attachments goes out twice in different widths, an i32 here and a two-byte raw
    // count next, and both have to be written.
    AppendLE(expected, 2, 4);  // i32 number of attachments
    AppendLE(expected, 2, 2);  // raw count
    AppendLE(expected, 7, 8);
    AppendLE(expected, 9, 8);
    EXPECT_EQ(body, expected);

    // A different i32 does not matter: the raw count decides.
    Bytes tampered = expected;
    // The fields before it take 4 + 4 + 8 + 4 + 4 + 4 + 4 = 32 bytes, so this is the low byte of
    // the i32, which now says 99 while the raw count still says 2.
    tampered[32] = 0x63;
    Received r(tampered);
    CMSG_CLIENT_SEND_MAIL back;
    back.Read(r.msg);
    EXPECT_EQ(back.m_vecItemIds, (std::vector<uint64_t>{7, 9}));
    EXPECT_EQ(r.Left(), 0);
}

TEST(Messages2Golden, MailListWithNegativeCountIsEmpty) {
    // FF FF is -1 as a signed 16-bit count. The reader treats it as no mails and drops the three
    // entries placed in the list beforehand.
    Received r({0xFF, 0xFF});
    CMSG_MS_MAIL_LIST list;
    list.m_vecMails.resize(3);
    list.Read(r.msg);
    EXPECT_TRUE(list.m_vecMails.empty());
    EXPECT_EQ(r.Left(), 0);

    CMSG_MS_MAIL_LIST one;
    one.m_vecMails.resize(1);
    one.m_vecMails[0].m_strTitle = "hi";
    // Items inside the mail test the nested list as well: a wrong width for its count would upset
    // the rest of the read.
    one.m_vecMails[0].m_vecItems.resize(3);
    const Bytes body = BodyOf(one);
    EXPECT_EQ(body[0], 0x01);  // i16 count, not a raw list count
    EXPECT_EQ(body[1], 0x00);
    const auto back = ReadBack<CMSG_MS_MAIL_LIST>(one);
    ASSERT_EQ(back.m_vecMails.size(), 1u);
    EXPECT_EQ(back.m_vecMails[0].m_strTitle, "hi");
    EXPECT_EQ(back.m_vecMails[0].m_vecItems.size(), 3u);
}

// ---- universal message -----------------------------------------------------

TEST(Messages2Golden, EmptyUniversalMessageIsFourteenZeroBytes) {
    CMSG_MS_UNIVERSAL u;
    // Seven empty lists, each sending a two-byte count. Those counts are raw, so varint mode gives
    // the same fourteen bytes.
    EXPECT_EQ(BodyOf(u), Bytes(14, 0));
    EXPECT_EQ(BodyOf(u, CBTArray::kModeVarint), Bytes(14, 0));
}

TEST(Messages2Golden, UniversalU32ListFollowsTheStreamMode) {
    CMSG_MS_UNIVERSAL u;
    u.m_vecU32 = {300};
    // The four zeros are the counts of the two lists before this one, and the eight added at the
    // end are those of the four lists after it. The count 1 stays two bytes wide, but 300 becomes
    // AC 02: its low seven bits 2C with the continuation bit, then 2.
    Bytes varint(4, 0);
    varint.insert(varint.end(), {0x01, 0x00, 0xAC, 0x02});
    varint.resize(varint.size() + 8, 0);
    EXPECT_EQ(BodyOf(u, CBTArray::kModeVarint), varint);
    Bytes fixed(4, 0);
    // In fixed mode the same element takes four bytes, 2C 01 00 00, after an unchanged count.
    fixed.insert(fixed.end(), {0x01, 0x00, 0x2C, 0x01, 0x00, 0x00});
    fixed.resize(fixed.size() + 8, 0);
    EXPECT_EQ(BodyOf(u, CBTArray::kModeFixed), fixed);
}

TEST(Messages2Golden, UniversalRoundTripsInBothModesAndClearsBeforeReading) {
    CMSG_MS_UNIVERSAL u;
    // The values sit at the edges of their types: all bits set, only the top bit set, negative
    // numbers and an empty string. A lost sign or a narrowed type changes at least one of them.
    u.m_vecU64 = {1, 0xFFFFFFFFFFFFFFFFull};
    u.m_vecI32 = {-1, 7};
    u.m_vecU32 = {0, 0x80000000u};
    u.m_vecI64 = {-5};
    u.m_vecU64b = {42};
    u.m_vecStrings = {"x", ""};
    u.m_vecItems.resize(2);
    u.m_vecItems[1].m_data.m_nGuid = 99;
    u.m_vecItems[1].m_data.m_nTemplateId = 12;
    for (uint8_t mode : {CBTArray::kModeFixed, CBTArray::kModeVarint}) {
        Received r(BodyOf(u, mode), mode);
        CMSG_MS_UNIVERSAL back;
        back.m_vecI32 = {1, 2, 3};  // stale content must go
        back.Read(r.msg);
        EXPECT_EQ(r.Left(), 0);
        EXPECT_EQ(back.m_vecU64, u.m_vecU64);
        EXPECT_EQ(back.m_vecI32, u.m_vecI32);
        EXPECT_EQ(back.m_vecU32, u.m_vecU32);
        EXPECT_EQ(back.m_vecI64, u.m_vecI64);
        EXPECT_EQ(back.m_vecU64b, u.m_vecU64b);
        EXPECT_EQ(back.m_vecStrings, u.m_vecStrings);
        ASSERT_EQ(back.m_vecItems.size(), 2u);
        EXPECT_EQ(back.m_vecItems[1].m_data.m_nGuid, 99u);
        // The template index is not sent; the reader derives it from the template id 12.
        EXPECT_EQ(back.m_vecItems[1].m_nTemplateIndex, 12);
    }
}

TEST(Messages2Golden, UniversalHostileCountsStayBounded) {
    // Every count says 65535 but no elements follow.
    Received r(Bytes(14, 0xFF));
    CMSG_MS_UNIVERSAL u;
    u.Read(r.msg);
    // The bound is one element per byte received, fourteen over all lists together. Without it,
    // counts of 65535 would make a tiny message allocate large lists.
    EXPECT_LE(u.m_vecU64.size() + u.m_vecI32.size() + u.m_vecU32.size() + u.m_vecI64.size() +
                  u.m_vecU64b.size() + u.m_vecStrings.size() + u.m_vecItems.size(),
              14u);
}

// ---- items and bags --------------------------------------------------------

TEST(Messages2Golden, ItemsWithDefaultLeadingFieldsWriteAZeroMask) {
    CMSG_MS_ITEMS items;
    EXPECT_EQ(BodyOf(items), (Bytes{0x00, 0x00}));  // mask, then the zigzag count 0
    const auto back = ReadBack<CMSG_MS_ITEMS>(items);
    EXPECT_EQ(back.m_bySort, 0);
    EXPECT_EQ(back.m_nValue, 0);
    // A clear mask bit means the default value, which for this field is 40 and not zero. Writer
    // and reader must agree on that default, because the value itself is not sent.
    EXPECT_EQ(back.m_wValue, 40);

    CMSG_MS_ITEMS changed;
    // One away from the default is enough to set the field's bit, 1 << 2 = 4. The two fields
    // before it keep their defaults and take no room.
    changed.m_wValue = 41;
    changed.m_vecItems.resize(1);
    const Bytes body = BodyOf(changed);
    EXPECT_EQ(body[0], 0x04);  // bit 2 only
    EXPECT_EQ(body[1], 41);
    EXPECT_EQ(body[2], 0x02);  // one item, zigzag
    const auto back2 = ReadBack<CMSG_MS_ITEMS>(changed);
    EXPECT_EQ(back2.m_wValue, 41);
    EXPECT_EQ(back2.m_vecItems.size(), 1u);
}

TEST(Messages2Golden, DelItemListKeepsThirtyTwoBytesOfAName) {
    const std::string name40(40, 'n');
    // Length 40 doubles to 80, or 0x50, in zigzag form, so it fits one varint byte. The raw count
    // before it takes two bytes regardless.
    Bytes body = {0x01, 0x01, 0x00, 0x50};  // flag, raw count 1, zigzag length 40
    body.insert(body.end(), name40.begin(), name40.end());
    body.push_back(0x07);  // item id
    Received r(body);
    CMSG_MS_DELITEMLIST list;
    list.Read(r.msg);
    ASSERT_EQ(list.m_vecItems.size(), 1u);
    // The string is built up to the first NUL, so this also shows that a terminator follows the 32
    // characters kept. The eight surplus characters are still consumed, otherwise the item id
    // below would be read as part of the name.
    EXPECT_EQ(std::string(list.m_vecItems[0].m_szName), std::string(32, 'n'));
    EXPECT_EQ(list.m_vecItems[0].m_nItemId, 7u);
    EXPECT_EQ(r.Left(), 0);
}

TEST(Messages2Golden, UpdateItemFollowsTheStreamWhileDelItemIsVarint) {
    CMSG_MS_UPDATEITEM upd;
    upd.m_item.m_nPriceType = 1;
    const Bytes fixedBody = BodyOf(upd);
    // An i32 of 1 in full width shows that this class keeps the mode of the stream, unlike the
    // deletion message below.
    EXPECT_EQ(Bytes(fixedBody.begin(), fixedBody.begin() + 4), (Bytes{0x01, 0x00, 0x00, 0x00}));
    CMSG_MS_DELITEM del;
    del.m_item.m_nPriceType = 1;
    const Bytes varBody = BodyOf(del);
    EXPECT_EQ(varBody[0], 0x02);  // zigzag varint of 1
    EXPECT_LT(varBody.size(), fixedBody.size());
}

TEST(Messages2Golden, SpecialOffersAreSizedToTheCount) {
    Bytes body = {0x05, 0x03, 0x00};  // flag, three offers
    // One complete offer of 186 bytes, numbered by position, so that byte 185 proves the copy
    // reached its end.
    for (int i = 0; i < 186; ++i) body.push_back(static_cast<uint8_t>(i));
    for (int i = 0; i < 20; ++i) body.push_back(0xEE);  // the second offer ends early
    Received r(body);
    CMSG_MS_SPECOFFERITEM offers;
    offers.Read(r.msg);
    ASSERT_EQ(offers.m_vecOffers.size(), 3u);  // one offer filled, the rest zero
    EXPECT_EQ(offers.m_vecOffers[0].bytes[185], 185);
    EXPECT_EQ(offers.m_vecOffers[1], RawBlock<186>{});
    EXPECT_EQ(offers.m_vecOffers[2], RawBlock<186>{});
    // The list has the announced three entries, but this count covers just the offer that was
    // filled.
    EXPECT_EQ(offers.m_nHeld, 1u);
    // The second offer would need 186 bytes and finds 20. A block that does not fit is left
    // unread, so the position stays in front of it.
    EXPECT_EQ(r.Left(), 20);
}

TEST(Messages2Golden, UpdateItemIndexIgnoresCountsAboveTheLimit) {
    Bytes body;
    AppendLE(body, 1, 4);
    // Entry data follows this count, yet none of it is taken and the list stays empty. The
    // container number read before it is kept.
    AppendLE(body, 10000, 4);
    AppendLE(body, 5, 8);
    body.push_back(3);
    Received r(body);
    CMSG_CLIENT_UPDATE_ITEM_INDEX idx;
    idx.Read(r.msg);
    EXPECT_EQ(idx.m_nContainer, 1);
    EXPECT_TRUE(idx.m_vecEntries.empty());

    CMSG_CLIENT_UPDATE_ITEM_INDEX ok;
    ok.m_nContainer = 3;
    ok.m_vecEntries = {{5, 0}, {6, 4}};
    const auto back = ReadBack<CMSG_CLIENT_UPDATE_ITEM_INDEX>(ok);
    EXPECT_EQ(back.m_vecEntries, ok.m_vecEntries);
}

TEST(Messages2Golden, PickupAppendsAndBoundsItsCount) {
    CMSG_CLIENT_PICKUP p;
    p.m_vecEntries = {{-1, 2, 77}};
    const Bytes body = BodyOf(p);
    Bytes expected;
    // A four-byte count, then two 16-bit cells and the eight-byte item id, 16 bytes for one entry.
    // The cell -1 is sent as FF FF.
    AppendLE(expected, 1, 4);
    AppendLE(expected, 0xFFFF, 2);
    AppendLE(expected, 2, 2);
    AppendLE(expected, 77, 8);
    EXPECT_EQ(body, expected);
    Received r(body);
    CMSG_CLIENT_PICKUP back;
    // Unlike the mail list, this reader does not clear: the entry already present stays first and
    // the received one goes behind it. Code that reuses such a message has to empty the list
    // itself.
    back.m_vecEntries = {{9, 9, 9}};
    back.Read(r.msg);
    ASSERT_EQ(back.m_vecEntries.size(), 2u);
    EXPECT_EQ(back.m_vecEntries[1].m_nItemId, 77u);

    Bytes hostile;
    // The largest positive i32 with no data behind it must yield no entries and no attempt to
    // reserve room for them.
    AppendLE(hostile, 0x7FFFFFFF, 4);
    Received h(hostile);
    CMSG_CLIENT_PICKUP big;
    big.Read(h.msg);
    EXPECT_TRUE(big.m_vecEntries.empty());
}

// ---- equipment, refine, boxes ----------------------------------------------

TEST(Messages2Golden, RefineRequestIsAlways123Bytes) {
    CMSG_CLIENT_REFINEITEM refine;
    refine.m_items[0].Set(1, "short");
    refine.m_items[1].Set(2, std::string(40, 'x'));
    refine.m_items[2].Set(3, "");
    const Bytes body = BodyOf(refine);
    // Three entries of an eight-byte id and a 33-byte name: 3 * 41 = 123. The second entry
    // therefore starts at 41 with its name at 49, and the third starts at 82.
    ASSERT_EQ(body.size(), 123u);
    EXPECT_EQ(body[41], 2);
    // A 40-byte name is cut to 33 bytes without a terminating zero.
    EXPECT_EQ(std::string(body.begin() + 49, body.begin() + 82), std::string(33, 'x'));
    EXPECT_EQ(body[82], 3);
    const auto back = ReadBack<CMSG_CLIENT_REFINEITEM>(refine);
    EXPECT_EQ(back.m_items[0].Name(), "short");
    // Name() has to stop at the end of the field, because a name filling all 33 bytes has no NUL
    // to stop at.
    EXPECT_EQ(back.m_items[1].Name(), std::string(33, 'x'));
}

TEST(Messages2Golden, OpenBoxRequestIs82BytesAndClears) {
    CMSG_CLIENT_OPENBOX req;
    req.m_request.m_box.Set(0x0102030405060708ull, "box");
    req.m_request.m_key.Set(9, "key");
    const Bytes body = BodyOf(req);
    // Two entries of 41 bytes, the box and then the key, so the key's id begins at byte 41.
    ASSERT_EQ(body.size(), 82u);
    EXPECT_EQ((Bytes(body.begin(), body.begin() + 8)), (Bytes{8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(body[8], 'b');
    EXPECT_EQ(body[41], 9);
    req.m_request.Clear();
    // Clear must wipe names as well as ids: the fields have a fixed size, so text left behind
    // would still be sent.
    EXPECT_EQ(BodyOf(req), Bytes(82, 0));
}

TEST(Messages2Golden, EquipmentListWithCountZeroIsEmpty) {
    Received r({0x00});
    CMSG_MS_EQUIP eq;
    // Entries placed here beforehand must be gone after a count of zero, which is a single byte in
    // this varint body.
    eq.m_vecEquips.resize(2);
    eq.Read(r.msg);
    EXPECT_TRUE(eq.m_vecEquips.empty());
    EXPECT_EQ(r.msg.GetMode(), CBTArray::kModeFixed);
}

TEST(Messages2Golden, OpenBoxLeavesContentsZeroWhenTheBlockIsShort) {
    Bytes body;
    AppendLE(body, 4, 4);
    // A hundred bytes is too few for the block, which is 477 long: 476 of contents and the flag.
    // The reader leaves both at zero and consumes nothing for them.
    body.resize(body.size() + 100, 0xAB);
    Received r(body);
    CMSG_MS_OPENBOX box;
    box.Read(r.msg);
    EXPECT_EQ(box.m_nValue, 4);
    EXPECT_EQ(box.m_abyContents, (std::array<uint8_t, 476>{}));
    EXPECT_EQ(box.m_byFlag, 0);
    // The item id is read where the block would have begun.
    EXPECT_EQ(box.m_nItemId, 0xABABABABABABABABull);

    CMSG_MS_OPENBOX full;
    full.m_nValue = -1;
    // Entry icons are four-byte numbers at 41 and, one entry of 53 bytes further on, at 94. Four
    // FF bytes make the first one -1, and the single byte 12 at 94 makes the second one 12.
    full.m_abyContents[41] = 0xFF;
    full.m_abyContents[42] = 0xFF;
    full.m_abyContents[43] = 0xFF;
    full.m_abyContents[44] = 0xFF;
    full.m_abyContents[94] = 12;
    full.m_byFlag = 1;
    full.m_nItemId = 3;
    // The value, then contents and flag as one block, then the item id: 489 bytes.
    EXPECT_EQ(BodyOf(full).size(), 4u + 477u + 8u);
    const auto back = ReadBack<CMSG_MS_OPENBOX>(full);
    EXPECT_EQ(back.m_abyContents, full.m_abyContents);
    EXPECT_EQ(back.EntryIcon(0), -1);
    EXPECT_EQ(back.EntryIcon(1), 12);
    EXPECT_EQ(back.m_byFlag, 1);
}

// ---- deal, shops -----------------------------------------------------------

TEST(Messages2Golden, EmptyShopPage) {
    CMSG_MS_SHOP_INFO page;
    page.m_nShopId = 3;
    page.m_goods.m_nValue1 = 8;
    // An empty page still sends its counts and fixed numbers, 50 bytes altogether. The order
    // matters more than the zeros suggest, since the lists have two-byte counts and the numbers
    // between them four bytes.
    Bytes expected;
    AppendLE(expected, 3, 4);
    AppendLE(expected, 0, 2);  // numbers
    AppendLE(expected, 8, 4);  // the record's first i32
    AppendLE(expected, 0, 2);  // offers
    AppendLE(expected, 0, 2);  // list of i32
    AppendLE(expected, 0, 4);
    AppendLE(expected, 0, 2);
    AppendLE(expected, 0, 2);
    AppendLE(expected, 0, 4);
    AppendLE(expected, 0, 2);
    AppendLE(expected, 0, 2);
    // Sixteen zero bytes in one go, relying on AppendLE to pad past the width of its argument.
    AppendLE(expected, 0, 16);
    AppendLE(expected, 0, 4);  // trailing value
    EXPECT_EQ(BodyOf(page), expected);
    const auto back = ReadBack<CMSG_MS_SHOP_INFO>(page);
    EXPECT_EQ(back.m_goods.m_nValue1, 8);
    EXPECT_TRUE(back.m_goods.m_vecItems.empty());
}

TEST(Messages2Golden, ShopOperatorResultWithOneByte) {
    Received r({0x01});
    CMSG_MS_SHOP_OPERATOR_RET ret;
    // The body ends after the operation byte. Presetting 9 shows that reading past the end stores
    // zero instead of keeping the old result.
    ret.m_byResult = 9;
    ret.Read(r.msg);
    EXPECT_EQ(ret.m_byOperation, 1);
    EXPECT_EQ(ret.m_byResult, 0);
}

TEST(Messages2Golden, ExchangeShopWithNoOffers) {
    Bytes body;
    AppendLE(body, 6, 4);
    AppendLE(body, 0, 2);
    Received r(body);
    CMSG_MS_RESPONDEXCHANGESHOPITEM shop;
    // The two offers present before the read must be dropped when the message announces none.
    shop.m_vecOffers.resize(2);
    shop.Read(r.msg);
    EXPECT_EQ(shop.m_nValue, 6);
    EXPECT_TRUE(shop.m_vecOffers.empty());
    EXPECT_EQ(r.Left(), 0);
}

TEST(Messages2Golden, MallPurchaseDefaults) {
    CMSG_CLIENT_BUYMALLITEM buy;
    Bytes expected;
    // An untouched purchase is not all zeros: its first number defaults to -1 and its third to 1.
    // Both are sent as they stand.
    AppendLE(expected, 0xFFFFFFFF, 4);
    AppendLE(expected, 0, 4);
    AppendLE(expected, 1, 4);
    AppendLE(expected, 0, 4);
    EXPECT_EQ(BodyOf(buy), expected);
}

TEST(Messages2Golden, ShopItemListHostileCountIsBounded) {
    Bytes body;
    AppendLE(body, 1, 4);
    // No item follows this count, so the list has to stay empty however many are announced.
    AppendLE(body, 0x7FFFFFFF, 4);
    Received r(body);
    CMSG_MS_SHOP_ITEM_LIST list;
    list.Read(r.msg);
    EXPECT_TRUE(list.m_vecItems.empty());
}

// ---- auction, market, stall ------------------------------------------------

AuctionItem SampleAuction() {
    AuctionItem a;
    a.m_strText = "t";
    a.m_nValueQ = 2;
    // The three prices differ from one another and are below 256, so a swapped pair shows in a
    // single byte of the body and again after reading.
    a.m_nCurBid = 10;
    a.m_nStartPrice = 5;
    a.m_nBuyoutPrice = 50;
    a.m_nExpireTime = 1700000000;
    a.m_item.m_data.m_nGuid = 77;
    a.m_item.m_data.m_nTemplateId = 3;
    a.m_nCurrencyType = 1;
    a.m_nValueP = 4;
    a.m_strSeller = "s";
    a.m_strBidder = "b";
    return a;
}

TEST(Messages2Golden, AuctionOrdersDifferOnlyInThePrices) {
    CMSG_MS_AUCTION_OWN_ITEMS own;
    own.m_vecItems = {SampleAuction()};
    CMSG_MS_AUCTION_INVOLVED_ITEMS other;
    other.m_vecItems = {SampleAuction()};
    const Bytes ownBody = BodyOf(own);
    Bytes otherBody = BodyOf(other);
    // Without this four-byte value the entries begin at the same offset in both bodies and can be
    // compared byte by byte.
    otherBody.erase(otherBody.begin(), otherBody.begin() + 4);  // the leading value
    ASSERT_EQ(ownBody.size(), otherBody.size());
    // count 4, text 5, value Q 4, current bid 4: the prices start at offset 17.
    for (size_t i = 0; i < ownBody.size(); ++i) {
        // Offsets 17 to 24 hold the two four-byte prices, the one place where the layouts may
        // differ. The checks after the loop pin them.
        if (i >= 17 && i < 25) continue;
        EXPECT_EQ(ownBody[i], otherBody[i]) << i;
    }
    // Own items send the start price and then the buyout price; the other list sends them the
    // other way round. Using one layout for both would exchange the prices without any read error.
    EXPECT_EQ(ownBody[17], 5);
    EXPECT_EQ(ownBody[21], 50);
    EXPECT_EQ(otherBody[17], 50);
    EXPECT_EQ(otherBody[21], 5);

    const auto a = ReadBack<CMSG_MS_AUCTION_OWN_ITEMS>(own);
    const auto b = ReadBack<CMSG_MS_AUCTION_INVOLVED_ITEMS>(other);
    // Once read, the two messages must agree field by field, so callers need not know which layout
    // an entry came in.
    for (const auto* list : {&a.m_vecItems, &b.m_vecItems}) {
        ASSERT_EQ(list->size(), 1u);
        EXPECT_EQ((*list)[0].m_nStartPrice, 5);
        EXPECT_EQ((*list)[0].m_nBuyoutPrice, 50);
        EXPECT_EQ((*list)[0].m_item.m_data.m_nGuid, 77u);
        EXPECT_EQ((*list)[0].m_strBidder, "b");
    }
}

TEST(Messages2Golden, EmptyAuctionListIsTwelveBytes) {
    CMSG_MS_AUCTION_ITEMS items;
    items.m_nTotal = 3;
    items.m_nListKind = 1;
    // The leading fields and the count are sent even when there is no entry.
    EXPECT_EQ(BodyOf(items).size(), 12u);
}

TEST(Messages2Golden, AuctionEntriesReadBeforeAnOversizeStringStay) {
    CMSG_MS_AUCTION_OWN_ITEMS own;
    own.m_vecItems = {SampleAuction(), SampleAuction()};
    Bytes body = BodyOf(own);
    // Only the low byte of the count changes, from 2 to 3; the two real entries keep their places
    // behind it.
    body[0] = 3;  // announce a third entry
    AppendLE(body, 0x00800001, 4);  // whose text is too long
    // The padding keeps the message from looking too short for a third entry, so the read gets as
    // far as the string limit instead of ending early.
    body.resize(body.size() + 200, 0);
    Received r(body);
    CMSG_MS_AUCTION_OWN_ITEMS back;
    try {
        back.Read(r.msg);
        FAIL() << "no throw";
    } catch (const char* text) {
        EXPECT_STREQ(text, "GetString Error nStringSize to big!");
    }
    // Entries completed before the error stay in the list, and the broken third is not added.
    // Whoever catches the error finds a partly filled message.
    EXPECT_EQ(back.m_vecItems.size(), 2u);
    EXPECT_EQ(r.Left(), 0);
}

TEST(Messages2Golden, AuctionHostileCountIsBounded) {
    Bytes body;
    AppendLE(body, 0x7FFFFFFF, 4);
    // Thirty zero bytes are far too few for the announced number, so the read may produce one
    // entry at the most before the data ends.
    body.resize(body.size() + 30, 0);
    Received r(body);
    CMSG_MS_AUCTION_OWN_ITEMS own;
    own.Read(r.msg);
    EXPECT_LE(own.m_vecItems.size(), 1u);
}

TEST(Messages2Golden, OpenStallKeeps255Goods) {
    CMSG_CLIENT_OPENSTALL stall;
    // Thirty characters is the length at which the name and its closing zero take exactly 31
    // bytes.
    stall.m_strStallName = std::string(30, 'z');
    for (int i = 0; i < 300; ++i)
        stall.m_vecGoods.push_back({static_cast<uint64_t>(i + 1), 100 + i, 1, static_cast<uint16_t>(i)});
    const Bytes body = BodyOf(stall);
    // Each of the 300 goods takes 8 + 4 + 1 + 2 = 15 bytes. With the count, the 31-byte name and
    // four more bytes the body is 4539 long. The writer sends the whole list; the limit of 255
    // applies when reading.
    ASSERT_EQ(body.size(), 4u + 31u + 4u + 300u * 15u);
    EXPECT_EQ(body[0], 0x2C);  // 300
    EXPECT_EQ(body[1], 0x01);
    EXPECT_EQ(body[4 + 29], 'z');
    EXPECT_EQ(body[4 + 30], 0);  // a 30-byte name ends with one zero byte
    Received r(body);
    CMSG_CLIENT_OPENSTALL back;
    back.Read(r.msg);
    // The announced count is kept as received, so it can be larger than the list. Loops over the
    // goods have to use the size of the list.
    EXPECT_EQ(back.m_nGoodsCount, 300);
    EXPECT_EQ(back.m_strStallName, stall.m_strStallName);
    ASSERT_EQ(back.m_vecGoods.size(), 255u);
    EXPECT_EQ(back.m_vecGoods[254], stall.m_vecGoods[254]);
    // The 45 goods beyond the limit are not skipped but left unread, 675 bytes. Fields added after
    // this list would be read from the wrong place.
    EXPECT_EQ(r.Left(), 45 * 15);
}

TEST(Messages2Golden, OpenStallStateBlock) {
    CMSG_MS_OPENSTALL st;
    st.m_byDir = 3;
    st.m_nX = -2;
    st.m_nY = 7;
    st.m_state.m_byOpen = 1;
    st.m_state.m_wValue = 0x0102;
    // Four characters are copied without a terminator; Name() ends the text at the zeros already
    // in the field.
    std::memcpy(st.m_state.m_szName.data(), "shop", 4);
    st.m_state.m_nValue = -1;
    st.m_strItemName = "i";
    const Bytes body = BodyOf(st);
    // The state is a raw block of 36 bytes starting at 1 + 2 + 2 + 4 = 9. The item name after it
    // takes five, a four-byte length and one character.
    ASSERT_EQ(body.size(), 1u + 2 + 2 + 4 + 36 + 5);
    EXPECT_EQ(body[9], 1);
    EXPECT_EQ(body[11], 0x02);
    EXPECT_EQ(body[12], 0x01);
    EXPECT_EQ(body[13], 's');
    // The block's last number starts 32 bytes into it, at 9 + 32 = 41, and -1 fills it with FF.
    EXPECT_EQ(body[41], 0xFF);
    const auto back = ReadBack<CMSG_MS_OPENSTALL>(st);
    EXPECT_EQ(back.m_state, st.m_state);
    EXPECT_EQ(back.m_state.Name(), "shop");

    // Without 36 bytes the state stays and the string is read where it would begin.
    Bytes shortBody(9, 0);
    // Five bytes, less than the block needs, so they are free to be taken as the length and text
    // of the item name.
    AppendLE(shortBody, 1, 4);
    shortBody.push_back('q');
    Received r(shortBody);
    CMSG_MS_OPENSTALL s2;
    s2.Read(r.msg);
    EXPECT_EQ(s2.m_state, StallState{});
    EXPECT_EQ(s2.m_strItemName, "q");
}

TEST(Messages2Golden, RoleTradeRecordsAreSizedToTheCount) {
    Bytes body = {0x03, 0x00};
    // One record of 64 bytes and ten bytes of a second. The ten are too few for a record and
    // remain unread, as the last check shows.
    body.resize(2 + 64 + 10, 0x11);
    Received r(body);
    CMSG_MS_ROLE_TRADE_RECORD rec;
    rec.Read(r.msg);
    ASSERT_EQ(rec.m_vecRecords.size(), 3u);  // the entries after the cut are zero
    EXPECT_EQ(rec.m_vecRecords[0].bytes[63], 0x11);
    EXPECT_EQ(rec.m_vecRecords[1], RawBlock<64>{});
    EXPECT_EQ(rec.m_vecRecords[2], RawBlock<64>{});
    EXPECT_EQ(r.Left(), 10);
}

// A short message announcing the largest 16-bit count: each list has the announced
// number of entries, those past the data zero (a few MiB at most).
TEST(Messages2Golden, RawRecordListsAreSizedToTheAnnouncedCount) {
    struct Case {
        const char* name;
        Bytes head;  // the fields before the list, then the announced count
        std::function<size_t(CBaseMessage&)> read;  // entries of the list after reading
    };
    // Returns the size after checking that the last entry is still at its default. Calling back()
    // needs a list that is not empty, which the large counts guarantee as long as the reader sizes
    // the list to them.
    const auto held = [](const auto& v) {
        EXPECT_TRUE(v.back() == std::decay_t<decltype(v.back())>{});
        return v.size();
    };
    const std::vector<Case> cases = {
        {"SPECOFFERITEM", Bytes{0x01, 0xFF, 0x7F},
         [&](CBaseMessage& m) { CMSG_MS_SPECOFFERITEM x; x.Read(m); return held(x.m_vecOffers); }},
        {"ROLE_TRADE_RECORD", Bytes{0xFF, 0xFF},
         [&](CBaseMessage& m) { CMSG_MS_ROLE_TRADE_RECORD x; x.Read(m); return held(x.m_vecRecords); }},
        {"MYTITLES", Bytes{0x01, 0xFF, 0x7F},
         [&](CBaseMessage& m) { CMSG_MS_MYTITLES x; x.Read(m); return held(x.m_vecTitles); }},
        {"GUILDAPPLY", Bytes{0x01, 0, 0, 0, 0, 0x01, 0xFF, 0x7F},
         [&](CBaseMessage& m) { CMSG_MS_GUILDAPPLY x; x.Read(m); return held(x.m_vecApplicants); }},
        {"GUILDMEMBER", Bytes{0x01, 0, 0, 0, 0, 0xFF, 0x7F},
         [&](CBaseMessage& m) { CMSG_MS_GUILDMEMBER x; x.Read(m); return held(x.m_vecMembers); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bytes after the head are filler up to a total of 15, just enough to show that the
        // lists take their size from the count and not from the data.
        Bytes body = c.head;
        body.resize(15, 0x22);
        Received r(body);
        // The trade records read FF FF as an unsigned 65535. The other heads announce FF 7F, which
        // is 32767, the largest positive value of a signed 16-bit count. The name is turned into a
        // std::string so that text is compared and not pointers.
        EXPECT_EQ(c.read(r.msg), std::string(c.name) == "ROLE_TRADE_RECORD" ? 0xFFFFu : 0x7FFFu);
    }
}

TEST(Messages2Golden, MarketSetupSendsSettingBWidened) {
    CMSG_CLIENT_ITEM_TRADE_SETUP setup;
    // Setting B goes first and takes all eight bytes, so -2 arrives with its sign extended.
    // Setting A follows in two bytes.
    setup.m_nSettingB = static_cast<uint64_t>(int64_t{-2});
    setup.m_nSettingA = 3;
    Bytes expected;
    AppendLE(expected, 0xFFFFFFFFFFFFFFFEull, 8);
    AppendLE(expected, 3, 2);
    EXPECT_EQ(BodyOf(setup), expected);
}

// ---- script dialogs --------------------------------------------------------

TEST(Messages2Golden, ScriptDialogBodies) {
    CMSG_MS_SCRIPTDLG_CLEARSHOWITEM clear;
    clear.m_nDlgId = 1;
    clear.m_strCtrlName = "c";
    // An eight-byte dialog id, then the text with a four-byte length and no closing zero: 13
    // bytes.
    Bytes expected;
    AppendLE(expected, 1, 8);
    AppendLE(expected, 1, 4);
    expected.push_back('c');
    EXPECT_EQ(BodyOf(clear), expected);

    CMSG_MS_SCRIPTDLG_CREATEBTN btn;
    btn.m_strTextA = "A";
    btn.m_nX = 1;
    btn.m_nY = 2;
    btn.m_strTextB = "B";
    btn.m_strTextC = "C";
    const Bytes b = BodyOf(btn);
    Bytes tail;
    AppendLE(tail, 1, 4);
    tail.push_back('A');
    AppendLE(tail, 1, 2);
    AppendLE(tail, 2, 2);
    AppendLE(tail, 1, 4);
    tail.push_back('B');
    AppendLE(tail, 1, 4);
    tail.push_back('C');
    // Comparing the last 19 bytes pins the order of text A, x, y, text B and text C, and leaves
    // the fields before them to other tests.
    EXPECT_EQ(Bytes(b.end() - static_cast<long>(tail.size()), b.end()), tail);

    CMSG_CLIENT_SCRIPTDLG_INPUT input;
    input.m_nDlgId = 2;
    Bytes inputExpected;
    AppendLE(inputExpected, 2, 8);
    // With nothing filled in, two zero bytes are all that follows the dialog id.
    inputExpected.insert(inputExpected.end(), {0x00, 0x00});
    EXPECT_EQ(BodyOf(input), inputExpected);
}

TEST(Messages2Golden, DrawInfoKeepsTheFloatBitForBit) {
    CMSG_MS_SCRIPTDLG_SETDRAWINFO draw;
    uint32_t bits = 0x7FC00001u;  // a NaN with payload
    // The bits are copied, not converted, because an assignment by value could alter a NaN's
    // payload. The later checks compare bits as well, since a NaN is never equal to itself.
    std::memcpy(&draw.m_fValue, &bits, 4);
    const Bytes body = BodyOf(draw);
    EXPECT_EQ(Bytes(body.end() - 4, body.end()), (Bytes{0x01, 0x00, 0xC0, 0x7F}));
    const auto back = ReadBack<CMSG_MS_SCRIPTDLG_SETDRAWINFO>(draw);
    uint32_t backBits = 0;
    std::memcpy(&backBits, &back.m_fValue, 4);
    EXPECT_EQ(backBits, bits);
}

TEST(Messages2Golden, ScriptDialogOpenEndingAfterTheKind) {
    Bytes body;
    AppendLE(body, 5, 8);
    AppendLE(body, 6, 8);
    AppendLE(body, 3, 4);
    // The body stops right after the kind, so each later field is read past the end of the data.
    body.insert(body.end(), {'B', 'i', 'g'});
    Received r(body);
    CMSG_MS_SCRIPTDLG_OPEN open;
    EXPECT_EQ(open.m_byAnchor, 4);
    open.Read(r.msg);
    EXPECT_EQ(open.m_nDlgId, 5u);
    EXPECT_EQ(open.m_strKind, "Big");
    // The anchor starts as 4 but becomes zero here: a field missing from the message does not keep
    // its default. Code relying on the 4 gets it only from a dialog that was not read from a
    // message.
    EXPECT_EQ(open.m_byAnchor, 0);
    EXPECT_EQ(open.m_nX, 0);
    EXPECT_EQ(open.m_nValue3, 0);
    EXPECT_TRUE(open.m_strText.empty());
}

TEST(Messages2Golden, RgbDefaultsToWhite) {
    CMSG_MS_SCRIPTDLG_SETRGB rgb;
    EXPECT_EQ(rgb.m_byR, 255);
    EXPECT_EQ(rgb.m_byG, 255);
    EXPECT_EQ(rgb.m_byB, 255);
}

// ---- guild -----------------------------------------------------------------

TEST(Messages2Golden, GuildPagesAndTitles) {
    // The guild list shows six rows to a page, so page 2 covers 12 up to, but not including, 18.
    const auto page2 = MakeGuildListRequest(1, 2, 3);
    EXPECT_EQ(page2.m_nFirst, 12);
    EXPECT_EQ(page2.m_nEnd, 18);
    // A negative page asks for no range at all: first 0 and end -1, sent as FF FF, with the last
    // argument still behind them.
    const auto none = MakeGuildListRequest(1, -1, 3);
    EXPECT_EQ(none.m_nFirst, 0);
    EXPECT_EQ(none.m_nEnd, -1);
    Bytes listBody = {0x01, 0x00, 0x00, 0xFF, 0xFF, 0x03, 0x00, 0x00, 0x00};
    EXPECT_EQ(BodyOf(none), listBody);
    const auto members = MakeGuildMemberListRequest(10, 2);
    EXPECT_EQ(members.m_nFirst, 20);
    EXPECT_EQ(members.m_nEnd, 30);
    // Pages set by scripts far past the 16-bit bounds wrap as 16-bit numbers.
    const struct {
        int32_t perPage, page;
        int16_t first, end;
    } large[] = {{6, 400000000, 6144, 6150}, {6, INT32_MAX, -6, 0}, {100000, 70000, -31232, 3232},
                 {-5, INT32_MAX, 5, 0}};
    // The products exceed 32 bits, so they must not be computed as signed 32-bit numbers. For
    // example 6 * 400000000 = 2400000000, whose low 16 bits are 6144, and the end follows as 6150.
    for (const auto& row : large) {
        SCOPED_TRACE(row.page);
        // The guild list has a fixed page size of six, so it can take part only in the rows with
        // that size. The member list takes the size as an argument and runs through every row.
        if (row.perPage == 6) {
            const auto guilds = MakeGuildListRequest(1, row.page, 0);
            EXPECT_EQ(guilds.m_nFirst, row.first);
            EXPECT_EQ(guilds.m_nEnd, row.end);
        }
        const auto wide = MakeGuildMemberListRequest(row.perPage, row.page);
        EXPECT_EQ(wide.m_nFirst, row.first);
        EXPECT_EQ(wide.m_nEnd, row.end);
    }

    CMSG_CLIENT_GUILDMEMBERRANK rank;
    rank.m_nMemberId = 1;
    rank.m_nTitle = 25;
    // Byte 8 follows the eight-byte member id. Titles are limited to 1 through 19 when written, so
    // 25 is sent as 19 and -3 as 1, while the field itself keeps what was set.
    EXPECT_EQ(BodyOf(rank)[8], 19);
    rank.m_nTitle = -3;
    EXPECT_EQ(BodyOf(rank)[8], 1);

    CMSG_CLIENT_GUILDUPDATEJOINLEVEL level;
    level.m_nJoinLevel = 70000;
    // 70000 is held at the limit 65535 and not wrapped, which would have given 4464. It still
    // takes four bytes.
    EXPECT_EQ(BodyOf(level), (Bytes{0xFF, 0xFF, 0x00, 0x00}));

    CMSG_CLIENT_GUILDUPDATERANKINFO titles;
    titles.m_strTitles[0] = "boss";
    const Bytes t = BodyOf(titles);
    // Twenty titles are sent whether set or not: the first takes 4 + 4 bytes, the nineteen empty
    // ones a length of four bytes each.
    EXPECT_EQ(t.size(), 4u + 4u + 19u * 4u);
    const auto back = ReadBack<CMSG_CLIENT_GUILDUPDATERANKINFO>(titles);
    EXPECT_EQ(back.m_strTitles[0], "boss");

    CMSG_CLIENT_GUILDAPPLYLIST apply;
    // An untouched request covers the range from 0 to 200, C8 00 being 200 in two bytes.
    EXPECT_EQ(BodyOf(apply), (Bytes{0x00, 0x00, 0xC8, 0x00}));
}

TEST(Messages2Golden, GuildMemberListCounts) {
    CMSG_MS_GUILDMEMBER empty;
    empty.m_byKind = 1;
    empty.m_nOnline = 4;
    Bytes expected = {0x01};
    AppendLE(expected, 0, 4);
    AppendLE(expected, 0, 2);
    AppendLE(expected, 4, 4);
    EXPECT_EQ(BodyOf(empty), expected);

    Bytes minus = {0x02};
    AppendLE(minus, 9, 4);
    // The count is signed, so FF FF is -1 and gives no members. The online number behind it must
    // still be read from its proper place.
    AppendLE(minus, 0xFFFF, 2);
    AppendLE(minus, 6, 4);
    Received r(minus);
    CMSG_MS_GUILDMEMBER m;
    m.Read(r.msg);
    EXPECT_TRUE(m.m_vecMembers.empty());
    EXPECT_EQ(m.m_nOnline, 6);

    CMSG_MS_GUILDMEMBER one;
    one.m_vecMembers.resize(1);
    auto& rec = one.m_vecMembers[0];
    rec.nRankID = 2;
    rec.guid = 0x1122334455667788ull;
    std::memcpy(rec.szPlayerName.data(), "kim", 3);
    rec.szPlayerName.fill('n');  // a name filling its 40 bytes has no NUL
    std::memcpy(rec.szPlayerTitle.data(), "boss", 4);
    rec.nCamp = -1;
    rec.nLevel = 50;
    rec.eGender = 1;
    rec.eJob = 2;
    rec.bOnline = 1;
    rec.nLastOnlineTime = 1234;
    const Bytes body = BodyOf(one);
    // One member record is 139 bytes, and 1 + 4 + 2 bytes precede it, which is why p points at
    // offset 7.
    ASSERT_EQ(body.size(), 1u + 4 + 2 + 139 + 4);
    const uint8_t* p = body.data() + 7;
    EXPECT_EQ(p[0], 2);
    EXPECT_EQ(p[4], 0x88);
    // The name fills record bytes 12 to 51 and the title begins at 52. A reader looking for a NUL
    // in the name would run on into the title.
    EXPECT_EQ(p[12], 'n');
    EXPECT_EQ(p[51], 'n');
    EXPECT_EQ(p[52], 'b');
    EXPECT_EQ(p[55], 's');
    EXPECT_EQ(p[56], 0);
    // The camp is two bytes wide here: -1 fills 112 and 113, and the level starts at 114.
    EXPECT_EQ(p[112], 0xFF);
    EXPECT_EQ(p[113], 0xFF);
    EXPECT_EQ(p[114], 50);
    EXPECT_EQ(p[126], 1);
    // The online flag is followed directly by the time, whose low byte D2 comes from 1234 = 0x4D2,
    // so there is no padding between them.
    EXPECT_EQ(p[127], 0xD2);
    const auto back = ReadBack<CMSG_MS_GUILDMEMBER>(one);
    ASSERT_EQ(back.m_vecMembers.size(), 1u);
    EXPECT_EQ(back.m_vecMembers[0], rec);
    EXPECT_EQ(back.m_vecMembers[0].PlayerName(), std::string(40, 'n'));
    EXPECT_EQ(back.m_vecMembers[0].PlayerTitle(), "boss");
}

TEST(Messages2Golden, GuildMemberListIsSizedToTheCount) {
    // 32767 records announced, one present: that one, then zero records read from the end.
    Bytes body = {0x00};
    AppendLE(body, 0, 4);
    AppendLE(body, 0x7FFF, 2);
    // Exactly one record of 139 bytes. With every byte 01, its four-byte rank reads as 0x01010101.
    body.resize(body.size() + 139, 0x01);
    Received r(body);
    CMSG_MS_GUILDMEMBER m;
    m.Read(r.msg);
    ASSERT_EQ(m.m_vecMembers.size(), 0x7FFFu);
    EXPECT_EQ(m.m_vecMembers[0].nRankID, 0x01010101);
    EXPECT_EQ(m.m_vecMembers[1], GuildMemberRecord{});
    EXPECT_EQ(r.Left(), 0);
}

TEST(Messages2Golden, GuildApplicantRecord) {
    CMSG_MS_GUILDAPPLY apply;
    apply.m_vecApplicants.resize(1);
    apply.m_vecApplicants[0].guid = 5;
    std::memcpy(apply.m_vecApplicants[0].szPlayerName.data(), "lee", 3);
    apply.m_vecApplicants[0].nPlayerLevel = 30;
    apply.m_vecApplicants[0].ePlayerGender = 9;
    apply.m_vecApplicants[0].nApplyTime = -1;
    const Bytes body = BodyOf(apply);
    // The 64-byte record starts at offset 8. Within it the level is at 48, the gender at 52, and
    // the apply time of -1 puts FF in the last byte, 63.
    ASSERT_EQ(body.size(), 1u + 4 + 1 + 2 + 64);
    EXPECT_EQ(body[8 + 48], 30);
    EXPECT_EQ(body[8 + 52], 9);
    EXPECT_EQ(body[8 + 63], 0xFF);
    const auto back = ReadBack<CMSG_MS_GUILDAPPLY>(apply);
    EXPECT_EQ(back.m_vecApplicants[0], apply.m_vecApplicants[0]);
    EXPECT_EQ(back.m_vecApplicants[0].PlayerName(), "lee");
}

TEST(Messages2Golden, GuildListIsAVarintBodyWithRawBlocks) {
    CMSG_MS_GUILDLIST list;
    list.m_byListKind = 1;
    list.m_nTotal = 1;
    list.m_vecGuilds.resize(1);
    list.m_vecGuilds[0].m_nGuildId = 300;
    list.m_vecGuilds[0].m_block1.bytes[0] = 'G';
    // The guild id is unsigned, so 300 is AC 02; zigzag coding would have doubled it to 600. The
    // text block behind it is copied without any coding although the rest of the body is varint.
    const Bytes body = BodyOf(list);
    EXPECT_EQ(body[0], 1);
    EXPECT_EQ(body[1], 2);     // zigzag 1
    EXPECT_EQ(body[2], 2);     // zigzag count 1 (i16)
    EXPECT_EQ(body[3], 0xAC);  // 300 as a plain varint
    EXPECT_EQ(body[4], 0x02);
    EXPECT_EQ(body[5], 'G');   // the raw block as it stands
    const auto back = ReadBack<CMSG_MS_GUILDLIST>(list);
    ASSERT_EQ(back.m_vecGuilds.size(), 1u);
    EXPECT_EQ(back.m_vecGuilds[0].m_nGuildId, 300u);
}

// ---- team, relation, rank --------------------------------------------------

TEST(Messages2Golden, NewApplicantsKeepTheFirstOfARepeatedId) {
    Bytes body;
    AppendLE(body, 2, 4);
    // Both entries carry the id 7. The first one stays in the map, but the second must be read in
    // full all the same, or its bytes would be left over.
    for (const char* name : {"first", "second"}) {
        AppendLE(body, 7, 8);
        AppendLE(body, std::strlen(name), 4);
        body.insert(body.end(), name, name + std::strlen(name));
        AppendLE(body, 0, 4);
        AppendLE(body, 1, 4);
    }
    Received r(body);
    CMSG_MS_TEAM_NEW_APPLY apply;
    apply.Read(r.msg);
    ASSERT_EQ(apply.m_mapApplicants.size(), 1u);
    EXPECT_EQ(apply.m_mapApplicants.at(7).m_strName, "first");
    EXPECT_EQ(r.Left(), 0);

    Bytes hostile;
    // A huge count without data must leave the map empty.
    AppendLE(hostile, 0x7FFFFFFF, 4);
    Received h(hostile);
    CMSG_MS_TEAM_NEW_APPLY big;
    big.Read(h.msg);
    EXPECT_TRUE(big.m_mapApplicants.empty());
}

TEST(Messages2Golden, TeamLocationWritesZigzagCells) {
    CMSG_MS_TEAMCURLOCATION loc;
    loc.m_nX = -1;
    loc.m_nY = 1;
    // Cells use zigzag coding even when the message is in fixed mode: -1 becomes 1 and 1 becomes
    // 2.
    EXPECT_EQ(BodyOf(loc), (Bytes{0x00, 0x00, 0x01, 0x02}));
}

TEST(Messages2Golden, EmptyRelationListIsTwoZeroBytes) {
    CMSG_MS_RELATIONSHIP rel;
    EXPECT_EQ(BodyOf(rel), (Bytes{0x00, 0x00}));
    CMSG_CLIENT_RELATIONSHIP req;
    EXPECT_EQ(req.m_nType, 2);

    CMSG_MS_RELATIONSHIP one;
    one.m_vecEntries.resize(1);
    // The length is given explicitly because a string built from the literal alone would already
    // end at the NUL inside it.
    one.m_vecEntries[0].m_strName = std::string("ab\0cd", 5);  // written up to its NUL
    const auto back = ReadBack<CMSG_MS_RELATIONSHIP>(one);
    ASSERT_EQ(back.m_vecEntries.size(), 1u);
    EXPECT_EQ(back.m_vecEntries[0].m_strName, "ab");
}

TEST(Messages2Golden, LevelRankIs848BytesOfHeroEntries) {
    Bytes body;
    AppendLE(body, 5, 4);
    AppendLE(body, 0xFFFFFFFF, 4);
    for (int i = 0; i < 10; ++i) {
        // An entry is 84 bytes: the name at 0, the master's name at 40, the level at 80 and the
        // place at 82. Ten of them behind two four-byte numbers make 848.
        Bytes entry(84, 0);
        const std::string hero = "hero" + std::to_string(i);
        const std::string master = "master" + std::to_string(i);
        std::memcpy(entry.data(), hero.data(), hero.size());
        std::memcpy(entry.data() + 40, master.data(), master.size());
        entry[80] = static_cast<uint8_t>(60 + i);
        entry[82] = static_cast<uint8_t>(i + 1);
        body.insert(body.end(), entry.begin(), entry.end());
    }
    ASSERT_EQ(body.size(), 848u);
    Received r(body);
    CMSG_MS_LEVELRANK rank;
    rank.Read(r.msg);
    EXPECT_EQ(rank.m_nBoard, 5);
    EXPECT_TRUE(rank.IsHeroBoard());
    EXPECT_EQ(rank.m_nOwnPlace, -1);
    EXPECT_EQ(rank.m_entries[3].PlayerName(true), "hero3");
    EXPECT_EQ(rank.m_entries[3].MasterName(), "master3");
    EXPECT_EQ(rank.m_entries[9].nLevel, 69);
    EXPECT_EQ(rank.m_entries[9].nIndex, 10);
    // Writing the message again gives the same bytes, so reading lost nothing.
    EXPECT_EQ(BodyOf(rank), body);

    // A short block leaves the previous entries and the position alone.
    Bytes shortBody(8, 0);
    // One byte less than the 840 that ten entries need.
    shortBody.resize(8 + 839, 0x41);
    Received s(shortBody);
    rank.Read(s.msg);
    EXPECT_EQ(rank.m_entries[3].PlayerName(true), "hero3");
    EXPECT_EQ(s.Left(), 839);
}

TEST(Messages2Golden, ApprenticeRankEntries) {
    CMSG_MS_APPRENTICERANK rank;
    rank.m_nValue = 1;
    std::memcpy(rank.m_entries[0].szPlayerName.data(), "t", 1);
    rank.m_entries[0].nIndex = 1;
    rank.m_entries[0].nApprentice = 3;
    const Bytes body = BodyOf(rank);
    ASSERT_EQ(body.size(), 444u);
    // Entries begin after the four-byte value, and the apprentice count sits 42 bytes into the
    // first one.
    EXPECT_EQ(body[4 + 42], 3);
    const auto back = ReadBack<CMSG_MS_APPRENTICERANK>(rank);
    EXPECT_EQ(back.m_entries, rank.m_entries);
}

// ---- quests ----------------------------------------------------------------

TEST(Messages2Golden, UpdateQuestIs53RawBytesOrDefaults) {
    CMSG_MS_UPDATEQUEST q;
    q.m_entry.m_nQuest = 7;
    q.m_entry.m_nState = 1;
    q.m_entry.m_byValue = 2;
    q.m_entry.m_dwValue = 0x01020304;
    q.m_entry.m_anCounters[9] = -1;
    const Bytes body = BodyOf(q, CBTArray::kModeVarint);  // raw in both modes
    // One leading byte and the 53-byte entry: 4 + 4 + 1 + 4 and ten counters of four bytes. The
    // value is thus at 9, the u32 at 10, and the last counter ends at 53.
    ASSERT_EQ(body.size(), 54u);
    EXPECT_EQ(body[1], 7);
    EXPECT_EQ(body[9], 2);
    EXPECT_EQ(body[10], 0x04);
    EXPECT_EQ(body[53], 0xFF);
    EXPECT_EQ(ReadBack<CMSG_MS_UPDATEQUEST>(q).m_entry, q.m_entry);

    Received r({0x00, 0x01, 0x02});
    CMSG_MS_UPDATEQUEST missing;
    missing.Read(r.msg);
    EXPECT_EQ(missing.m_entry.m_nQuest, 0);
    // The two bytes after the first are too few for the entry, so it keeps its defaults, among
    // them state 2, and the bytes stay unread.
    EXPECT_EQ(missing.m_entry.m_nState, 2);
    EXPECT_EQ(r.Left(), 2);
}

TEST(Messages2Golden, QuestListIsAVarintBody) {
    CMSG_MS_QUESTLIST list;
    list.m_vecQuests.resize(1);
    list.m_vecQuests[0].m_nValue1 = -1;
    // Although the stream is in fixed mode, the body is varint. Both list counts in it stay raw,
    // two bytes each.
    const Bytes body = BodyOf(list);
    // raw count, quest -1 (01), 0, u8 0, u32 0, count 10 raw, ten zeros
    Bytes expected = {0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0A, 0x00};
    expected.resize(expected.size() + 10, 0);
    EXPECT_EQ(body, expected);
}

// ---- varint bodies end in fixed mode --------------------------------------

TEST(Messages2Golden, VarintBodyLeavesFixedModeAfterAThrow) {
    // A varint that runs past the data.
    Received r({0x80});
    // The top bit of 80 promises another byte that is not there. The switch back to fixed mode
    // must therefore also happen when an exception leaves Read.
    CMSG_MS_ITEMCAPACITYCHANGE c;
    EXPECT_THROW(c.Read(r.msg), const char*);
    EXPECT_EQ(r.msg.GetMode(), CBTArray::kModeFixed);
}

// ---- small helpers ---------------------------------------------------------

TEST(Messages2Helpers, StringReplaceAll) {
    struct Case {
        const char* text;
        const char* find;
        const char* repl;
        const char* want;
    };
    // Replacement runs from left to right without overlap: in aaa the first two letters become b
    // and one a remains. Inserted text is not searched again, otherwise replacing x by xx would
    // never end. An empty search text changes nothing.
    const Case cases[] = {
        {"a.b.c", ".", "", "abc"},
        {"abc", "", "x", "abc"},
        {"aaa", "aa", "b", "ba"},
        {"xyx", "x", "xx", "xxyxx"},
        {"", "a", "b", ""},
        {"名字名", "名", "N", "N字N"},
    };
    for (const Case& c : cases) EXPECT_EQ(StringReplaceAll(c.text, c.find, c.repl), c.want) << c.text;
}

// A template table held in memory that counts its lookups, so a test can tell a rejected index
// from a failed lookup.
class CountingTable : public ItemTemplateTable {
public:
    std::vector<ItemTemplateInfo> rows;
    // Mutable because At is const in the base class yet has to count.
    mutable int lookups = 0;
    int32_t Size() const override { return static_cast<int32_t>(rows.size()); }
    // A negative id marks a missing row and gives null. The index itself is not checked, so
    // callers must compare it with Size() first; the index 3 case below depends on that.
    const ItemTemplateInfo* At(int32_t index) const override {
        ++lookups;
        return rows[index].id < 0 ? nullptr : &rows[index];
    }
};

TEST(Messages2Helpers, ItemMatchesId) {
    CountingTable table;
    table.rows = {{0, "sword", true}, {1, "shield", false}, {-1, "", false}};
    // Install makes this local table the one that ItemMatchesId consults. It has to be removed
    // before the test ends, or a pointer to a destroyed object would remain.
    ItemTemplateTable::Install(&table);
    CGameItem item;
    item.m_data.m_nGuid = 42;
    EXPECT_FALSE(ItemMatchesId(item, 42));  // template index -1
    // A negative index is refused before the table is asked.
    EXPECT_EQ(table.lookups, 0);
    item.m_nTemplateIndex = 0;
    EXPECT_TRUE(ItemMatchesId(item, 42));
    // Matching needs both a loaded template and the same guid; this item fails on the guid alone.
    EXPECT_FALSE(ItemMatchesId(item, 43));
    item.m_nTemplateIndex = 1;  // not loaded
    EXPECT_FALSE(ItemMatchesId(item, 42));
    item.m_nTemplateIndex = 2;  // no entry
    EXPECT_FALSE(ItemMatchesId(item, 42));
    item.m_nTemplateIndex = 3;  // beyond the table
    EXPECT_FALSE(ItemMatchesId(item, 42));
    ItemTemplateTable::Install(nullptr);
    item.m_nTemplateIndex = 0;
    // Index 0 matched earlier, so the missing table is what makes this fail.
    EXPECT_FALSE(ItemMatchesId(item, 42));
}

TEST(Messages2Helpers, SkillOrderings) {
    MagicInfo a;
    MagicInfo b;
    a.m_config.m_awNeedLevel[0] = 2;
    b.m_config.m_awNeedLevel[0] = 0xFFFF;  // unsigned: the larger
    // As an unsigned number this is 32768 and sorts after 1; taken as signed it would be negative
    // and sort before.
    a.m_config.m_wMagicId = 0x8000;
    b.m_config.m_wMagicId = 1;
    EXPECT_TRUE(SkillOrderByFirstValue(a, b));
    EXPECT_FALSE(SkillOrderByFirstValue(b, a));
    // An element must not come before itself, since standard sorting needs a strict order.
    EXPECT_FALSE(SkillOrderByFirstValue(a, a));
    EXPECT_TRUE(SkillOrderBySkillNumber(b, a));
    EXPECT_FALSE(SkillOrderBySkillNumber(a, b));
}

TEST(Messages2Helpers, RecordTextCopy) {
    // A type local to the test shows that the helper works with any record having such a text
    // member.
    struct Rec {
        std::string m_strText;
    } rec{"monster says"};
    EXPECT_EQ(RecordTextCopy(rec), "monster says");
    // A fixed text field: to its first NUL, or to its end when it has none.
    struct Fixed {
        char m_szText[4];
    };
    EXPECT_EQ(RecordTextCopy(Fixed{{'a', 'b', '\0', 'd'}}), "ab");
    EXPECT_EQ(RecordTextCopy(Fixed{{'a', 'b', 'c', 'd'}}), "abcd");
}

// The skill key and title requests of the character panels, in both integer modes.
TEST(Messages2Golden, SkillKeyAndTitleRequestsInBothModes) {
    CMSG_CLIENT_MAGICKEYCHANGE key;
    key.m_wSkillId = 0x1234;
    key.m_byKey = 255;  // no slot
    key.m_byValue = 1;
    EXPECT_EQ(BodyOf(key), (Bytes{0x34, 0x12, 0xFF, 0x01}));
    // The skill id is unsigned: 0x1234 gives the low seven bits 34 with the continuation bit, B4,
    // and then 24. Single bytes are the same in both modes, so 255 stays one FF.
    EXPECT_EQ(BodyOf(key, CBTArray::kModeVarint), (Bytes{0xB4, 0x24, 0xFF, 0x01}));
    const auto keyBack = ReadBack<CMSG_CLIENT_MAGICKEYCHANGE>(key, CBTArray::kModeVarint);
    EXPECT_EQ(keyBack.m_wSkillId, 0x1234);
    EXPECT_EQ(keyBack.m_byKey, 255);
    CMSG_CLIENT_CHANGETITLE title;
    title.m_byForHero = 1;
    title.m_nTitleId = 300;
    EXPECT_EQ(BodyOf(title), (Bytes{0x01, 0x2C, 0x01}));
    // The title id is signed and doubles before coding: 600 leaves 58 in the low seven bits, sent
    // as D8, followed by 4.
    EXPECT_EQ(BodyOf(title, CBTArray::kModeVarint), (Bytes{0x01, 0xD8, 0x04}));  // zigzag 600
    EXPECT_EQ(ReadBack<CMSG_CLIENT_CHANGETITLE>(title, CBTArray::kModeVarint).m_nTitleId, 300);
}

}  // namespace

}  // namespace messages2_golden_test
