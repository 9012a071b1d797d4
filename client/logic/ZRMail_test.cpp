/*
 * Exercises the mailbox logic by calling it directly and comparing return codes, JSON texts,
 * recorded window calls and the bytes of outgoing requests. A fixture puts a local engine with its
 * own settings behind the global engine pointer, and the inherited social, trade and items objects
 * supply the surroundings and record what the mailbox asks of them. Server traffic is imitated by
 * handing built mails and result codes to the On... methods, while a RequestPeer collects what is
 * sent during its lifetime. Steps within a test build on each other, because the mailbox and the
 * recorded calls keep their state until something clears them.
 */
#include "logic/ZRMail.h"

#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "SocialTestSupport.h"
#include "core/ZREngine.h"
#include "core/ZRText.h"
#include "fairygui/GComponent.h"
#include "fairygui/UIEventType.h"
#include "logic/ItemTipWindowFake.h"
#include "settings/ZRSettings.h"
#include "messages/MsgChat.h"
#include "messages/MsgPlayerInfo.h"
#include "ui/UIItemComp.h"

using namespace socialtest;
using shoptest::RequestPeer;

namespace {

// Builds a mail whose values can be predicted from its id: mail 5 is titled "标题5" and its item, if
// asked for, has the guid 9005. Title and sender are converted to GBK because the mail records
// hold that encoding, while the JSON getters are checked against UTF-8.
tagMail MailOf(uint64_t id, int32_t status, int64_t time, bool items = false, uint32_t amount = 0) {
    tagMail mail;
    mail.m_nMailGuid = id;
    mail.m_nStatus = status;
    mail.m_nSendTime = time;
    mail.m_strTitle = Utf8ToGbk("标题" + std::to_string(id));
    mail.m_strSender = Utf8ToGbk("演示玩家");
    mail.m_nCurrencyAmount = amount;
    if (items) mail.m_vecItems.push_back(shoptest::MakeItem(shoptest::kSunWater, 9000 + id));
    return mail;
}

// Each test gets a fresh ZRMail as well as a fresh engine and settings. The mailbox reaches its
// settings through g_pEngine, so the pointer has to be swapped before a test calls into it.
class MailTest : public SocialFixture {
protected:
    void SetUp() override {
        SocialFixture::SetUp();
        // The one receiver known by default; 4242 is the id that turns up again in the expected
        // bytes of a sent mail.
        social.known["收件人"] = 4242;
        previousEngine = g_pEngine;
        engine.m_pSettings = &settings;
        g_pEngine = &engine;
    }
    void TearDown() override {
        // The previous engine goes back first, so nothing run by the base class's TearDown can
        // reach this fixture's engine through the global pointer.
        g_pEngine = previousEngine;
        engine.m_pSettings = nullptr;
        SocialFixture::TearDown();
    }
    // The "mail" group of "Config/Setup.json", read as the settings read it.
    void ReadMailSettings(const std::string& group) {
        // Starts from a new config so that values read by an earlier call do not carry over, which
        // matters where a test switches the same setting on and off. A failed ASSERT_TRUE in this
        // helper leaves the helper but not the calling test.
        settings.m_setupJson = SetupJsonConfig();
        ASSERT_TRUE(settings.m_setupJson.FromJson(nlohmann::json::parse(R"({"mail":)" + group + "}")));
    }
    ZREngine engine;
    ZRSettings settings;
    ZREngine* previousEngine = nullptr;
    // Requests as (id, object id, mail id when the body is one u64).
    static std::vector<std::string> Sent(RequestPeer& peer) {
        std::vector<std::string> out;
        for (const zrnettest::Bytes& bytes : peer.Messages()) {
            const shoptest::RequestHeader h = shoptest::SplitRequest(bytes);
            std::string line = std::to_string(h.id) + "@" + std::to_string(h.objectId);
            // An eight-byte body is taken to be one mail id. The pick type serves to decode the
            // read and delete requests too, as their bodies have the same single u64; a request
            // with another body size is listed without an id.
            if (h.body.size() == 8) {
                CMSG_CLIENT_MAIL_PICK body;
                RequestPeer::Decode(bytes, body);
                line += " " + std::to_string(body.m_nMailId);
            }
            out.push_back(line);
        }
        return out;
    }
    ZRMail mail;
};

}  // namespace

// 25 mails at ten to a page make three pages, the last holding mails 5 to 1. ChangePage answers 0
// when it moved and 2 when there is no page in that direction.
TEST_F(MailTest, PagesOfTenNewestFirst) {
    std::vector<tagMail> mails;
    for (uint64_t i = 1; i <= 25; ++i) mails.push_back(MailOf(i, 1, int64_t(i) * 10));
    // Index 3 is mail 4, which belongs to the last page, so the gap shows up in the page read
    // below.
    mails[3].m_nStatus = 2;  // counted, never listed
    mail.OnMailList(mails);
    EXPECT_EQ(mail.m_nPageCount, 3);
    EXPECT_EQ(mail.m_mails.front().m_nMailGuid, 25u);
    EXPECT_EQ(mail.GetPageInfo(), "{\"当前页\":\"1\",\"总页数\":\"3\"}");
    EXPECT_EQ(mail.ChangePage(false), 2);
    EXPECT_EQ(mail.ChangePage(true), 0);
    EXPECT_EQ(mail.ChangePage(true), 0);
    EXPECT_EQ(mail.ChangePage(true), 2);
    const nlohmann::json third = nlohmann::json::parse(mail.GetCurPageMailInfo());
    ASSERT_EQ(third.size(), 4u);  // mails 5..1, mail 4 has status 2
    EXPECT_EQ(third[0]["GUID"], "5");
    EXPECT_EQ(third[0]["标题"], "标题5");
    EXPECT_EQ(third[0]["发件人"], "演示玩家");
    EXPECT_EQ(third[0]["发送时间"], "50");
    EXPECT_EQ(third[0]["状态"], 1);
    // Removing the only mails of the last page moves the page back.
    for (uint64_t id : {5, 3, 2, 1}) mail.RemoveMail(id);
    EXPECT_EQ(mail.m_nPageCount, 3);  // mail 4 still counts
    // 21 mails still needed three pages; this removal leaves 20, which fit on two, so the current
    // page 3 no longer exists and falls back to 2.
    mail.RemoveMail(4);
    EXPECT_EQ(mail.m_nPageCount, 2);
    EXPECT_EQ(mail.m_nCurPage, 2);
    // An empty list still leaves the current page at 1, not 0, and both texts become an empty
    // object rather than an empty array.
    mail.OnMailList({});
    EXPECT_EQ(mail.m_nCurPage, 1);
    EXPECT_EQ(mail.GetCurPageMailInfo(), "{}");
    EXPECT_EQ(mail.GetPageInfo(), "{}");
}

// Leaving the game puts the list back as a new game finds it.
TEST_F(MailTest, LeavingTheGameEmptiesTheList) {
    std::vector<tagMail> mails;
    for (uint64_t i = 1; i <= 12; ++i) mails.push_back(MailOf(i, 1, int64_t(i) * 10));
    mail.OnMailList(mails);
    // Page 2 and a selected mail give the reset something to undo. Mail 7 sits on page 1, so
    // reading goes by id and does not depend on the page shown.
    EXPECT_EQ(mail.ChangePage(true), 0);
    EXPECT_EQ(mail.ReadMail("7"), 0);
    mail.ResetList();
    EXPECT_TRUE(mail.m_mails.empty());
    EXPECT_EQ(std::make_tuple(mail.m_nCurPage, mail.m_nCurPage2, mail.m_nPageCount), std::make_tuple(1, 1, 0));
    EXPECT_EQ(mail.m_nSelected, 0u);
    EXPECT_TRUE(mail.m_bFirstList);
    EXPECT_EQ(mail.GetPageInfo(), "{}");
}

// The state in the JSON is derived from three fields. Status 0 gives 0 and status 3 gives 5, even
// with money and items present. Status 1 is split by content: nothing 1, money 2, items 3, both 4.
// Status 2 yields an empty text, which must not be parsed.
TEST_F(MailTest, StateKeyByStatusAmountAndAttachments) {
    const struct {
        int32_t status;
        bool items;
        uint32_t amount;
        int32_t state;  // -1: no object
    } cases[] = {{0, true, 5, 0}, {1, false, 0, 1}, {1, false, 7, 2}, {1, true, 0, 3},
                 {1, true, 7, 4}, {3, true, 7, 5}, {2, true, 0, -1}};
    for (const auto& c : cases) {
        const std::string text = ZRMail::MakeMailJsonText(MailOf(1, c.status, 0, c.items, c.amount));
        if (c.state < 0) {
            EXPECT_EQ(text, "");
            continue;
        }
        const nlohmann::json object = nlohmann::json::parse(text);
        EXPECT_EQ(object["状态"], c.state) << c.status << c.items << c.amount;
    }
    // Values that cannot be shown must not spoil the object: an unknown currency type gets an
    // error name, and a lone 0xFF byte, which is no valid GBK text, becomes an empty string, so
    // the JSON still parses.
    tagMail odd = MailOf(1, 0, 0);
    odd.m_nCurrencyType = 42;
    odd.m_strContent = std::string("\xff", 1);
    const nlohmann::json object = nlohmann::json::parse(ZRMail::MakeMailJsonText(odd));
    EXPECT_EQ(object["货币名称"], "错误货币类型");
    EXPECT_EQ(object["内容"], "");
}

TEST_F(MailTest, ReadDeletePickAndTheirRequests) {
    // One mail for each situation: 5 is read and empty, 6 unread with an item, 7 read with an
    // item, 8 has status 3, its item already taken.
    mail.OnMailList({MailOf(5, 1, 50), MailOf(6, 0, 60, true), MailOf(7, 1, 70, true), MailOf(8, 3, 80, true)});
    EXPECT_TRUE(social.Called("Visible 主界面/新邮件按钮"));
    // Drops the calls made by the list's arrival, so the count of hidden-button calls further down
    // covers just the steps from here on.
    social.calls.clear();
    RequestPeer peer(5);
    // One mail that may not be deleted stops the whole request: mail 5 alone would qualify, yet
    // nothing is sent for it in either of these two calls. The peer's list below proves that.
    EXPECT_EQ(mail.DeleteMail("5|6"), 10);  // mail 6 unread: nothing at all
    EXPECT_EQ(mail.DeleteMail("5|7"), 11);  // mail 7 still holds an item
    EXPECT_EQ(mail.DeleteMail(""), 1);
    EXPECT_EQ(mail.DeleteMail("||"), 1);
    EXPECT_EQ(mail.ReadMail("x6"), 1);
    EXPECT_EQ(mail.ReadMail("6"), 0);         // 1604004, button hidden
    EXPECT_EQ(mail.ReadMail("6"), 0);         // read already: nothing sent
    EXPECT_EQ(mail.PickUpMail(), 0);          // 1604005 6
    // Ids that are no number or are not in the list are skipped without failing the call. Mail 8
    // passes although its record still lists an item, because status 3 marks it as taken; mail 7
    // with status 1 was refused for the same content.
    EXPECT_EQ(mail.DeleteMail("5|x|99|8"), 0);  // 1604002 5, 1604002 8
    mail.RequestMailList();                   // 1604003
    EXPECT_EQ(Sent(peer), (std::vector<std::string>{"1604004@777 6", "1604005@777 6", "1604002@777 5",
                                                   "1604002@777 8", "1604003@777"}));
    EXPECT_EQ(std::count(social.calls.begin(), social.calls.end(), "Hidden 主界面/新邮件按钮"), 1);
    EXPECT_TRUE(trade.Called("Show 邮件-查阅 1"));
    EXPECT_EQ(nlohmann::json::parse(mail.GetReadMailInfo())["GUID"], "6");
    // Picking up works on the mail that is open, so once the read data is cleared there is no
    // target and the code is 1.
    mail.ClearReadData();
    EXPECT_EQ(mail.GetReadMailInfo(), "{}");
    EXPECT_EQ(mail.PickUpMail(), 1);
}

// Code 0 means the mail may be emptied, 21 that it holds neither items nor money, 20 that status 3
// says it was taken already, 1 that the status is unsuitable, and 2 that the safe zone is required
// but the hero is outside it. With the setting off, being outside does not matter.
TEST_F(MailTest, PickCodesAndTheSafeZone) {
    const struct {
        int32_t status;
        bool items;
        uint32_t amount;
        bool safeOnly, inSafe;
        int32_t code;
    } cases[] = {{0, true, 0, false, false, 0}, {1, false, 3, false, false, 0}, {1, false, 0, false, false, 21},
                 {3, true, 0, false, false, 20}, {2, true, 0, false, false, 1}, {0, true, 0, true, false, 2},
                 {0, true, 0, true, true, 0}};
    for (const auto& c : cases) {
        ReadMailSettings(c.safeOnly ? R"({"send_in_safe_area":true})" : R"({"send_in_safe_area":false})");
        social.safeZone = c.inSafe;
        EXPECT_EQ(mail.GetPickCode(MailOf(1, c.status, 0, c.items, c.amount)), c.code);
    }
}

// The names and titles sit on both sides of their limits: 39 bytes of name and 32 of title pass,
// 40 and 33 do not. Content of 513 bytes is too long. In the money rows, a currency without an
// amount gives 51, an amount without a usable currency 52, and a valid pair with no item attached
// 53.
TEST_F(MailTest, SendChecksInOrder) {
    const std::string title33(33, 'a'), title32(32, 'a');
    const std::string name39(39, 'n'), name40(40, 'n');
    // The long name is made known so that the title and content rows cannot end in the
    // unknown-receiver code 43 instead.
    social.known[name39] = 1;
    const struct {
        std::string receiver, title, content;
        int32_t currency, amount;
        int32_t code;
    } cases[] = {
        {"演示玩家", "t", "c", 0, 0, 42},  {" \t\r\n\v\f", "t", "c", 0, 0, 40}, {name40, "t", "c", 0, 0, 41},
        {name39, "   ", "c", 0, 0, 30},  {name39, title33, "c", 0, 0, 31},    {name39, title32, "", 0, 0, 32},
        {name39, "t", std::string(513, 'x'), 0, 0, 33},                        {"路人", "t", "c", 0, 0, 43},
        {"收件人", "t", "c", 3, 0, 51},  {"收件人", "t", "c", 3, 100, 53},     {"收件人", "t", "c", 0, 5, 52},
        {"收件人", "t", "c", 11, 5, 52},
    };
    RequestPeer peer(1);  // the query of code 43
    for (const auto& c : cases)
        EXPECT_EQ(mail.SendMail(c.receiver, c.title, c.content, c.currency, c.amount), c.code) << c.receiver;
    const auto& messages = peer.Messages();
    // Of all the rows just the unknown receiver sends something: a query for that name. The other
    // refusals stay local.
    ASSERT_EQ(messages.size(), 1u);
    CMSG_CLIENT_QUERYPLAYERSIMPLEINFO query;
    EXPECT_EQ(RequestPeer::Decode(messages[0], query), 1602176);
    EXPECT_EQ(GbkToUtf8(query.m_strName), "路人");
    EXPECT_EQ(query.m_nValue, 1);
    // Title length counts GB18030 bytes: 16 Chinese characters are 32 bytes.
    std::string chinese;
    for (int i = 0; i < 16; ++i) chinese += "字";
    // Sixteen characters are 48 bytes in UTF-8 but 32 in GB18030, so the title passes and the call
    // ends at 52 for an amount with currency 0. One more character makes 34 bytes, and the same
    // money arguments then give 31: the title is checked before the money.
    EXPECT_EQ(mail.SendMail("收件人", chinese, "c", 0, 1), 52);  // 32 bytes pass
    chinese += "字";
    EXPECT_EQ(mail.SendMail("收件人", chinese, "c", 0, 1), 31);
    trade.localPlayer = false;
    EXPECT_EQ(mail.SendMail("收件人", "t", "c", 0, 0), 255);
    trade.localPlayer = true;
    ReadMailSettings(R"({"send_in_safe_area":true})");
    social.safeZone = false;
    EXPECT_EQ(mail.SendMail("收件人", "t", "c", 0, 0), 2);
    // Lifts the zone rule again while the hero is still outside, otherwise code 2 would hide the
    // refusal of the bound item.
    ReadMailSettings(R"({"send_in_safe_area":false})");
    mail.m_items[2] = shoptest::BoundItem(shoptest::kIronSword, 55);
    EXPECT_EQ(mail.SendMail("收件人", "t", "c", 0, 0), 50);
}

// Pins the exact layout of a send request: a change in field order, width or text encoding fails
// here even if encoding and decoding still agree with each other.
TEST_F(MailTest, SendMailGoldenBytes) {
    // Slots 1 and 4 are filled with gaps around them, to show that the ids are sent packed and in
    // slot order, without placeholders for empty slots.
    mail.m_items[1] = shoptest::MakeItem(shoptest::kIronSword, 0x0102030405060708ull);
    mail.m_items[4] = shoptest::MakeItem(shoptest::kPlainRing, 9);
    RequestPeer peer(2);
    EXPECT_EQ(mail.SendMail("收件人", "你好", "内容", 3, 100), 0);
    mail.m_items[1].Clear();
    mail.m_items[4].Clear();
    // A negative amount with currency 0 counts as no money and goes out as 0. Passed on unchanged,
    // -5 would become 4294967295 - 4 in the unsigned field.
    EXPECT_EQ(mail.SendMail("收件人", "t", "c", 0, -5), 0);  // plain mail, amount 0
    const auto& messages = peer.Messages();
    ASSERT_EQ(messages.size(), 2u);
    const shoptest::RequestHeader h = shoptest::SplitRequest(messages[0]);
    EXPECT_EQ(h.id, 1604001);
    EXPECT_EQ(h.objectId, 777u);
    std::vector<uint8_t> golden;
    // Texts are written as an i32 byte count followed by GBK bytes, so "你好" has the length 4, not
    // 2 characters or 6 UTF-8 bytes.
    auto putText = [&golden](const std::string& utf8) {
        const std::string gbk = Utf8ToGbk(utf8);
        shoptest::PutI32(golden, static_cast<int32_t>(gbk.size()));
        golden.insert(golden.end(), gbk.begin(), gbk.end());
    };
    putText("你好");
    putText("内容");
    shoptest::PutU64(golden, 4242);
    putText("收件人");
    shoptest::PutI32(golden, 3);    // cash on delivery
    shoptest::PutI32(golden, 3);    // currency type
    shoptest::PutI32(golden, 100);  // amount (u32)
    // The number of items appears twice, here as an i32 and again as a u16 directly before the
    // ids.
    shoptest::PutI32(golden, 2);    // item count
    shoptest::PutU16(golden, 2);
    shoptest::PutU64(golden, 0x0102030405060708ull);
    shoptest::PutU64(golden, 9);
    EXPECT_EQ(h.body, golden);
    CMSG_CLIENT_SEND_MAIL plain;
    EXPECT_EQ(RequestPeer::Decode(messages[1], plain), 1604001);
    EXPECT_EQ(plain.m_mail.m_nKind, 2);
    EXPECT_EQ(plain.m_mail.m_nCurrencyType, 0);
    EXPECT_EQ(plain.m_mail.m_nCurrencyAmount, 0u);
    EXPECT_TRUE(plain.m_vecItemIds.empty());
}

TEST_F(MailTest, ResultsTextsAndTheListOfThirtyOne) {
    // Result 8 removes a mail, and the drop from 31 to 30 sends one request. The neighbours 30 to
    // 29 and 32 to 31 send none, so the trigger is that exact count and not a range.
    for (int32_t count : {30, 31, 32}) {
        std::vector<tagMail> mails;
        for (int32_t i = 0; i < count; ++i) mails.push_back(MailOf(uint64_t(100 + i), 1, i));
        mail.OnMailList(mails);
        RequestPeer peer(count == 31 ? 1 : 0);
        mail.OnMailResult(100, 8);
        EXPECT_EQ(mail.m_mails.size(), size_t(count - 1));
        EXPECT_EQ(Sent(peer).size(), count == 31 ? 1u : 0u) << count;
    }
    trade.boxes.clear();
    // Mail 1 is not in the list, which now holds 101 to 131; these texts depend on the result code
    // alone.
    mail.OnMailResult(1, 15);
    mail.OnMailResult(1, 16);
    mail.OnMailResult(1, 19);  // no text
    EXPECT_EQ(trade.boxes, (std::vector<std::string>{"不能删除未领取附件的邮件", "不能跨服发送邮件"}));
    mail.OnMailResult(101, 11);  // chat line, mail removed
    EXPECT_EQ(trade.chat, std::vector<std::string>{"付费邮件超时已自动退回"});
    EXPECT_EQ(trade.chatFore[0], (ItemColour{255, 255, 255, 255}));
    EXPECT_EQ(trade.chatBack[0], (ItemColour{0, 0, 255, 255}));
    EXPECT_EQ(mail.FindMail(101), nullptr);
    // Result 6 keeps the mail and sets it to status 3, the state that the pick and delete checks
    // treat as taken.
    mail.OnMailResult(102, 6);
    EXPECT_EQ(mail.FindMail(102)->m_nStatus, 3);
    mail.m_items[0] = shoptest::MakeItem(shoptest::kSunWater, 1);
    // A successful send is what empties the write slots and closes the send window; the mail id
    // plays no part, as it is 0 here.
    mail.OnMailResult(0, 0);
    EXPECT_FALSE(mail.m_items[0].IsValid());
    EXPECT_TRUE(trade.Called("Show 邮件-发送 0"));
}

TEST_F(MailTest, NewMailWindowsAndFrameWork) {
    mail.OnMailNew(MailOf(1, 0, 5));
    // Sent earlier than mail 1 (time 1 against 5), yet it lands in front: a single new mail is
    // placed by arrival, while a whole list is sorted by time.
    mail.OnMailNew(MailOf(2, 0, 1));
    EXPECT_EQ(mail.m_mails.front().m_nMailGuid, 2u);  // unsorted, at the front
    EXPECT_EQ(std::count(social.calls.begin(), social.calls.end(), "Visible 主界面/新邮件按钮"), 2);
    social.calls.clear();
    mail.OpenMailWindows(false);
    EXPECT_TRUE(trade.Called("Show 邮件-查阅 0"));
    EXPECT_TRUE(trade.Called("Show 邮件-列表 0"));
    EXPECT_EQ(social.calls, (std::vector<std::string>{"Hidden 邮件/回邮件", "Hidden 邮件/写邮件"}));
    trade.calls.clear();
    // Just sets a flag. The next frame update closes the two windows and uses the flag up, which
    // is why the second update adds no calls.
    mail.CloseOther();
    mail.FrameUpdate();
    EXPECT_EQ(trade.calls, (std::vector<std::string>{"Show 邮件-查阅 0", "Show 邮件-发送 0"}));
    mail.FrameUpdate();
    EXPECT_EQ(trade.calls.size(), 2u);
    trade.windows["邮件-发送"] = true;
    // An open send window gives 60 and is brought to the front instead of being opened anew.
    EXPECT_EQ(mail.OpenWrite(), 60);
    EXPECT_TRUE(social.Called("Front 邮件-发送"));
    trade.windows["邮件-发送"] = false;
    EXPECT_EQ(mail.OpenWrite(), 0);
    // Without a "mail" group the currencies 1 to 3 may be asked on delivery.
    const nlohmann::json defaults = nlohmann::json::parse(mail.GetWriteMoneyCbxValue());
    ASSERT_EQ(defaults.size(), 3u);
    EXPECT_EQ(defaults[0]["值"], "1");
    EXPECT_EQ(defaults[2]["值"], "3");
    // The position in the array is the currency number: the third entry, index 2, is the one
    // switched on, so currency 2 is offered. Index 0 matches no currency, hence eleven entries for
    // ten currencies.
    ReadMailSettings(R"({"enable_send_money":[false,false,true,false,false,false,false,false,false,false,false]})");
    const nlohmann::json money = nlohmann::json::parse(mail.GetWriteMoneyCbxValue());
    ASSERT_EQ(money.size(), 1u);
    EXPECT_EQ(money[0]["值"], "2");
    ReadMailSettings(R"({"enable_send_money":[false,false,false,false,false,false,false,false,false,false,false]})");
    EXPECT_EQ(mail.GetWriteMoneyCbxValue(), "{}");
}

TEST_F(MailTest, WriteSlotClicksCarryAndSwap) {
    CGameItem potion = shoptest::MakeItem(shoptest::kSunWater, 11);
    trade.carried = &potion;
    trade.carriedSource = 2;  // the hero bag: refused
    mail.OnWriteSlotClick(0);
    EXPECT_FALSE(mail.m_items[0].IsValid());
    trade.carriedSource = 0;
    mail.OnWriteSlotClick(0);
    EXPECT_EQ(mail.m_items[0].m_data.m_nGuid, 11u);
    EXPECT_EQ(trade.carried, nullptr);
    CGameItem sword = shoptest::MakeItem(shoptest::kIronSword, 12);
    trade.carried = &sword;
    trade.carriedIndex = 4;
    // The slot takes the sword, and the potion goes to the hand with the sword's old origin,
    // container 0 index 4, so it can be put down where the sword came from.
    mail.OnWriteSlotClick(0);  // swap
    EXPECT_EQ(mail.m_items[0].m_data.m_nGuid, 12u);
    EXPECT_TRUE(trade.Called("Carry 11 0:4"));
    // Empties the hand, so that the next click picks up rather than swaps. The item then carries
    // the write container 27 and slot 0 as its origin.
    trade.carried = nullptr;
    mail.OnWriteSlotClick(0);  // picked up from the slot
    EXPECT_TRUE(trade.Called("Carry 12 27:0"));
    EXPECT_FALSE(mail.m_items[0].IsValid());
    mail.OnWriteSlotClick(0);  // empty, nothing held: nothing
    // Slots run from 0 to 5, so 6 is the first index out of range and must be ignored rather than
    // reach past the item array.
    mail.OnWriteSlotClick(6);
}

// The mail windows' scripts make their slots each time a window opens. A
// write slot made twice answers a click once: the carried item is placed and
// not picked straight back up.
TEST_F(MailTest, AWriteSlotMadeTwiceAnswersAClickOnce) {
    fairygui::GComponent* button = fairygui::GComponent::create();
    // A created component is autoreleased; this extra reference keeps it alive until the matching
    // release at the end.
    button->retain();
    mail.CreateWriteItemBxo(button, 0);
    mail.CreateWriteItemBxo(button, 0);
    CGameItem potion = shoptest::MakeItem(shoptest::kSunWater, 11);
    trade.carried = &potion;
    trade.carriedSource = 0;
    button->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_EQ(mail.m_items[0].m_data.m_nGuid, 11u);
    EXPECT_EQ(trade.carried, nullptr);
    EXPECT_FALSE(trade.Called("Carry 11 27:0"));
    // The slots let go of the button before the last reference to it is given up.
    mail.m_writeSlots.ClearAll();
    button->release();
}

// Both slot makers give the pointer's listeners once, however often a slot
// is made: one tip per arrival.
TEST_F(MailTest, ASlotMadeAgainShowsItsTipOnce) {
    // Counts how often a tip is shown. A listener added again by each of the three slot creations
    // would raise the count to 3 for a single arrival of the pointer.
    struct CountingTipWindow : ItemTipWindowFake {
        void Show(const ItemTipData&, const ItemTipData*, const ItemTipData*) override { ++shown; }
        int shown = 0;
    } window;
    items->SetTipWindows(&window, nullptr);
    const struct {
        const char* what;
        bool write;
    } rows[] = {{"write slot", true}, {"read slot", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Hides the fixture's mailbox, so each row starts with unused slots and items.
        ZRMail mail;
        fairygui::GComponent* button = fairygui::GComponent::create();
        button->retain();
        for (int i = 0; i < 3; ++i) {
            if (row.write) mail.CreateWriteItemBxo(button, 0);
            else mail.CreateReadItemBox(button, 0);
        }
        if (row.write) {
            // The slot needs an item to have a tip at all. The write side takes it from m_items,
            // the read side from the attachments of the selected mail.
            mail.m_items[0] = shoptest::MakeItem(shoptest::kSunWater, 11);
            UIItemComp::SetItem(mail.m_writeSlots.At(0), &mail.m_items[0], -1);
        } else {
            mail.OnMailList({MailOf(5, 1, 50, true)});
            mail.m_nSelected = 5;
            mail.RefreshReadBoxItem();
        }
        // Forgets tips shown during the preparation, so the check covers the one event below.
        window.shown = 0;
        button->dispatchEvent(fairygui::UIEventType::RollOver);
        EXPECT_EQ(window.shown, 1);
        (row.write ? mail.m_writeSlots : mail.m_readSlots).ClearAll();
        button->release();
    }
    // The tip window is a local object, so it has to be unregistered before the test returns.
    items->SetTipWindows(nullptr, nullptr);
}

// The read slots show the open mail's attachments. A list that replaces the
// mails, a new mail that makes the list grow and the removal of another mail
// all move or free the records the slots showed: the next frame's redraw of
// the read window reads the selected mail as the list now holds it.
TEST_F(MailTest, ReadSlotsFollowTheListWhenItChanges) {
    const struct {
        const char* what;
        std::function<void(ZRMail&)> change;
    } rows[] = {
        {"list replaced", [](ZRMail& m) { m.OnMailList({MailOf(5, 1, 50, true), MailOf(6, 1, 40)}); }},
        {"new mail grows the list", [](ZRMail& m) { m.OnMailNew(MailOf(9, 0, 90)); }},
        {"another mail removed", [](ZRMail& m) { m.OnMailResult(4, 8); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ZRMail mail;
        fairygui::GComponent* button = fairygui::GComponent::create();
        button->retain();
        mail.CreateReadItemBox(button, 0);
        UIItemComp* slot = mail.m_readSlots.At(0);
        ASSERT_NE(slot, nullptr);
        std::vector<tagMail> mails = {MailOf(4, 1, 60), MailOf(5, 1, 50, true)};
        // Asks for no spare capacity, so that adding a mail is likely to move the records to new
        // memory, the case the second row is after.
        mails.shrink_to_fit();
        mail.OnMailList(std::move(mails));
        // The selection is an id, so it survives any change of the list. Mail 5 starts at index 1
        // behind the newer mail 4 and ends at index 0, 2 or 0 in the three rows.
        mail.m_nSelected = 5;
        mail.RefreshReadBoxItem();
        ASSERT_NE(slot->GetItem(), nullptr);
        // From here until the redraw the slot may point to a freed or moved record, so its item
        // must not be read in between.
        row.change(mail);
        trade.windows["邮件-查阅"] = true;
        mail.RefreshMailWindows();  // the frame's redraw
        const tagMail* open = nullptr;
        for (const tagMail& m : mail.m_mails)
            if (m.m_nMailGuid == 5) open = &m;
        ASSERT_NE(open, nullptr);
        // Compares addresses, not contents: the slot shows the list's own record, and a pointer to
        // an old copy with the same guid would not do.
        EXPECT_EQ(slot->GetItem(), &open->m_vecItems[0]);
        EXPECT_EQ(slot->GetItem()->m_data.m_nGuid, 9005u);
        // The window state lives in the fixture and would otherwise carry over into the next row.
        trade.windows["邮件-查阅"] = false;
        mail.m_readSlots.ClearAll();
        button->release();
    }
}
