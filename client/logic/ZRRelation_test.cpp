#include "logic/ZRRelation.h"

#include <memory>

#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "SocialTestSupport.h"
#include "core/ZRColor.h"
#include "core/ZRText.h"
#include "fairygui/GComponent.h"
#include "fairygui/GGraph.h"
#include "fairygui/UIEventType.h"
#include "logic/ZRCamp.h"
#include "logic/ZRChat.h"
#include "logic/ZRChatLua.h"
#include "logic/ZRFlag.h"
#include "messages/MsgPlayerInfo.h"

using namespace socialtest;
using shoptest::RequestPeer;

namespace {

// Takes the name in UTF-8 and stores it as GB18030, the form that IsInList compares against.
// Fields not set here keep the defaults of RelationEntry, so a test that needs level, job or guild
// sets them afterwards.
RelationEntry RelationOf(const std::string& utf8, int32_t type, uint8_t colour) {
    RelationEntry e;
    e.m_strName = Utf8ToGbk(utf8);
    e.m_nType = type;
    e.m_byColor = colour;
    return e;
}

class RelationTest : public SocialFixture {
protected:
    // Googletest builds a new fixture object for each test, so a test starts with no entries, page
    // 0 and no selected name.
    ZRRelation relation;
};

// One relationship request as it was read back from the peer, with the name converted so that it
// can be compared with UTF-8 literals.
struct SentRelation {
    int32_t id = 0;
    std::string name;  // UTF-8
    int32_t type = 0;
    int32_t colour = 0;
};

// Reads each captured message as a relationship body and keeps the sending order. A message of
// another kind still yields its id, but its other fields must not be compared;
// RequestsDecodedOffThePeer skips them for 1602012.
std::vector<SentRelation> RelationRequests(RequestPeer& peer) {
    std::vector<SentRelation> out;
    for (const zrnettest::Bytes& bytes : peer.Messages()) {
        CMSG_CLIENT_RELATIONSHIP body;
        SentRelation s;
        s.id = RequestPeer::Decode(bytes, body);
        s.name = GbkToUtf8(body.m_strName);
        s.type = body.m_nType;
        s.colour = body.m_byColor;
        out.push_back(s);
    }
    return out;
}

}  // namespace

TEST_F(RelationTest, NameColourTakesTheFirstMatchSkippingTypeThreeOnly) {
    struct Case {
        std::vector<RelationEntry> entries;
        const char* name;
        uint8_t colour;
    };
    const Case cases[] = {
        {{RelationOf("甲", 0, 0), RelationOf("甲", 2, 3)}, "甲", 0},   // the friend entry decides
        {{RelationOf("甲", 3, 5), RelationOf("甲", 2, 4)}, "甲", 4},   // type 3 skipped
        {{RelationOf("乙", 1, 6)}, "乙", 6},                          // the blacklist counts
        {{RelationOf("丙", 2, 200)}, "丙", 0},                        // colour 200: no mark
        {{RelationOf("丁", 2, 7)}, "", 0},                            // an empty name
        {{RelationOf("丁", 2, 7)}, "戊", 0},
    };
    for (const Case& c : cases) {
        relation.m_entries = c.entries;
        EXPECT_EQ(relation.GetNameColor(c.name), c.colour) << c.name;
    }
    // Mark 3 gives palette index 251. Index 8 is the first one past the eight marks and falls back
    // to 0, the same answer as for no mark.
    EXPECT_EQ(ZRRelation::PaletteOfColour(3), 251);
    EXPECT_EQ(ZRRelation::PaletteOfColour(8), 0);
    const uint8_t palette[] = {0, 249, 70, 251, 250, 254, 252, 253};
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(ZRRelation::PaletteOfColour(i), palette[i]);
    EXPECT_STREQ(ZRRelation::ColourName(7), "紫");
    EXPECT_STREQ(ZRRelation::ColourName(9), "无");
}

// An empty list reads differently by route: GetAllData answers "{}" while the published text is
// "null". An index outside the list gives an empty text or type -1, and publishing triggers the
// three list windows even when there is nothing to show.
TEST_F(RelationTest, EmptyListTextsAndIndexAnswers) {
    EXPECT_EQ(relation.GetAllData(), "{}");
    relation.OnRelationshipList({});
    EXPECT_EQ(values.GetString("LUA-好友列表"), "null");
    EXPECT_EQ(relation.GetNameByIdx(0), "");
    EXPECT_EQ(relation.GetTypeByIdx(0), -1);
    EXPECT_EQ(relation.GetDataByIdx(-1), "");
    EXPECT_EQ(relation.GetVecColorSize(), 8);
    EXPECT_EQ(trade.calls, (std::vector<std::string>{"Trigger 好友/好友列表", "Trigger 好友/标记列表",
                                                     "Trigger 好友/黑名单列表"}));
}

TEST_F(RelationTest, ListTextsInServerOrder) {
    RelationEntry a = RelationOf("演示玩家", 0, 0);
    a.m_byOnline = 1;
    a.m_nLevel = 35;
    a.m_nJob = 1;
    a.m_strGuild = Utf8ToGbk("龙门");
    RelationEntry b = RelationOf("演示商人", 2, 3);
    b.m_nJob = 7;
    RelationEntry bad = RelationOf("x", 1, 0);
    bad.m_strName = std::string("\xff\xfe", 2);  // not GB18030: converts to nothing usable
    bad.m_nJob = 99;
    // The third entry's name cannot be converted. It still keeps its place as an empty text, so
    // positions in the published array go on matching the indexes that GetNameByIdx and
    // GetTypeByIdx take.
    relation.OnRelationshipList({a, b, bad});
    EXPECT_EQ(relation.GetRelationShipNumber(), 3);
    // A row is the index, the type and the name joined by line breaks: the second entry has index
    // 1 and type 2, hence "1\n2\n演示商人".
    EXPECT_EQ(values.GetString("LUA-好友列表"), "[\"0\\n0\\n演示玩家\",\"1\\n2\\n演示商人\",\"\"]");
    EXPECT_EQ(relation.GetNameByIdx(1), "演示商人");
    EXPECT_EQ(relation.GetTypeByIdx(2), 1);
    EXPECT_EQ(relation.GetDataByIdx(0), "{\"m_bOnline\":true,\"m_nLevel\":35,\"szAimName\":\"演示玩家\"}");
    const nlohmann::json all = nlohmann::json::parse(relation.GetAllData());
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].dump(), "{\"color\":0,\"guild\":\"龙门\",\"job\":\"法师\",\"level\":\"35\",\"name\":\"演示玩家\","
                             "\"onLine\":true,\"type\":0}");
    // Job 7 yields an empty text while job 99 yields "无职业", so the two cases must not be merged.
    EXPECT_EQ(all[1]["job"], "");
    EXPECT_EQ(all[1]["color"], 3);
    EXPECT_EQ(all[2]["job"], "无职业");
    EXPECT_EQ(all[2]["name"], "");
    ASSERT_EQ(relation.GetFriendEntries().size(), 1u);
    // The friend entries are pointers into m_entries, not copies, so they must not be kept across
    // a call that replaces the list.
    EXPECT_EQ(relation.GetFriendEntries()[0], &relation.m_entries[0]);
    EXPECT_TRUE(relation.IsInList(Utf8ToGbk("演示商人"), 2));
    EXPECT_FALSE(relation.IsInList(Utf8ToGbk("演示商人"), 0));
    EXPECT_FALSE(relation.IsInList("演示商人", 2));  // the list holds GB18030 names
}

TEST_F(RelationTest, RequestsDecodedOffThePeer) {
    // The three entries cover the cases that decide the requests: a friend with a mark, a player
    // who is only marked, and a blacklisted player without a mark.
    relation.m_entries = {RelationOf("朋友", 0, 5), RelationOf("标记", 2, 2), RelationOf("坏人", 1, 0)};
    RequestPeer peer(7);
    relation.AddRelationShip("朋友", 0);   // already a friend: nothing
    relation.AddRelationShip("朋友", 1);   // 1602167, keeps the mark 5
    // The page set here supplies the type for the later add with -1, which is why 新人 goes out with
    // type 2.
    relation.setPage(2);
    relation.AddRelationShip("新人", -1);  // -1: the page's type
    relation.AddRelationShip("", 0);       // nothing
    relation.FlagRelationShip("朋友", 9);  // colour 9 → 6
    relation.UnFlagRelationShip("朋友");   // a friend keeps its entry: mark 0
    relation.UnFlagRelationShip("标记");   // marked only: delete
    relation.UnFlagRelationShip("路人");   // not listed: nothing
    relation.OnRowRightClick(2);           // stored GB18030 name selected
    relation.FlagRelationShip("", 4);      // the selected name, unchanged
    relation.SendRequestRelationShip();
    const auto sent = RelationRequests(peer);
    ASSERT_EQ(sent.size(), 7u);
    // The rows follow the calls above, leaving out the ones that send nothing. Marking uses
    // 1602169 with type 2 whatever type the entry has, so the friend 朋友 and the blacklisted 坏人
    // both go out with type 2.
    const SentRelation expected[] = {{1602167, "朋友", 1, 5}, {1602167, "新人", 2, 0}, {1602169, "朋友", 2, 6},
                                     {1602169, "朋友", 2, 0}, {1602168, "标记", 2, 0}, {1602169, "坏人", 2, 4},
                                     {1602012, "", 2, 0}};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(sent[i].id, expected[i].id) << i;
        // The list request is checked by its id alone; the name, type and colour in its row are
        // only fillers.
        if (expected[i].id == 1602012) continue;
        EXPECT_EQ(sent[i].name, expected[i].name) << i;
        EXPECT_EQ(sent[i].type, expected[i].type) << i;
        EXPECT_EQ(sent[i].colour, expected[i].colour) << i;
    }
    // Only the removal of a marked-only player writes a chat line here: the
    // others were listed.
    EXPECT_EQ(trade.chat, std::vector<std::string>{"你已经将标记移除目录名单"});
    EXPECT_TRUE(trade.Called("Show 玩家标记 1"));
}

// Compares raw bytes, because reading a message back with its own body class would not notice a
// mistake made alike in writing and reading. The order is name length, GB18030 name, type, then
// the colour. The length counts GB18030 bytes, not characters.
TEST_F(RelationTest, AddRelationGoldenBytes) {
    relation.m_entries = {RelationOf("甲", 2, 3)};
    RequestPeer peer(1);
    // The name is listed as marked (2) but not as a friend (0), so the request goes out and
    // carries the mark 3 of the existing entry.
    relation.AddRelationShip("甲", 0);
    const auto& messages = peer.Messages();
    ASSERT_EQ(messages.size(), 1u);
    const shoptest::RequestHeader h = shoptest::SplitRequest(messages[0]);
    EXPECT_EQ(h.id, 1602167);
    EXPECT_EQ(h.objectId, 0u);
    std::vector<uint8_t> golden;
    const std::string gbk = Utf8ToGbk("甲");
    shoptest::PutI32(golden, static_cast<int32_t>(gbk.size()));
    golden.insert(golden.end(), gbk.begin(), gbk.end());
    shoptest::PutI32(golden, 0);
    golden.push_back(3);  // the kept mark as one raw byte
    EXPECT_EQ(h.body, golden);
}

// Marking a name that is not in the list sends the request and also writes a chat line, black on
// white. The listed names in RequestsDecodedOffThePeer get no such line.
TEST_F(RelationTest, FlagOfAnUnlistedNameWritesTheChatLine) {
    RequestPeer peer(1);
    relation.FlagRelationShip("路人", 2);
    ASSERT_EQ(RelationRequests(peer).size(), 1u);
    EXPECT_EQ(trade.chat, std::vector<std::string>{"你已经将路人放入目录名单"});
    EXPECT_EQ(trade.chatFore[0], (ItemColour{0, 0, 0, 255}));
    EXPECT_EQ(trade.chatBack[0], (ItemColour{255, 255, 255, 255}));
}

TEST_F(RelationTest, BoxesClicksAndTheAddInput) {
    relation.m_entries = {RelationOf("甲", 0, 0)};
    relation.DelRelationShip();  // nothing selected
    EXPECT_TRUE(trade.boxes.empty());
    // The row click does two things: it puts the whisper prefix into the chat input and selects
    // the name that DelRelationShip then asks about.
    relation.OnRowClick("甲");
    EXPECT_EQ(social.chatInput.back(), "/甲 ");
    relation.DelRelationShip();
    ASSERT_EQ(trade.boxes.size(), 1u);
    EXPECT_EQ(trade.boxes[0], "11:是否确认删除甲?");
    {
        RequestPeer peer(1);
        // Nothing is sent until the box is confirmed. The delete request carries type 2 although 甲
        // is a friend and the page is still 0.
        trade.dialogOk();
        const auto sent = RelationRequests(peer);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].id, 1602168);
        EXPECT_EQ(sent[0].name, "甲");
        EXPECT_EQ(sent[0].type, 2);
    }
    // The add box: its title by page; an unknown name is asked for first.
    relation.setPage(1);
    EXPECT_EQ(relation.m_strSelectedName, "");
    relation.AddMember();
    EXPECT_TRUE(social.Called("AskText 添加到黑名单"));
    {
        RequestPeer peer(2);
        // 生人 is not among the known players, so its OK sends the query 1602176. 熟人 is known and
        // goes straight to the add request, with type 1 taken from the page.
        social.textOk("生人");
        social.known["熟人"] = 9;
        social.textOk("熟人");
        const auto& messages = peer.Messages();
        ASSERT_EQ(messages.size(), 2u);
        CMSG_CLIENT_QUERYPLAYERSIMPLEINFO query;
        EXPECT_EQ(RequestPeer::Decode(messages[0], query), 1602176);
        EXPECT_EQ(GbkToUtf8(query.m_strName), "生人");
        EXPECT_EQ(query.m_nValue, 0);
        CMSG_CLIENT_RELATIONSHIP add;
        EXPECT_EQ(RequestPeer::Decode(messages[1], add), 1602167);
        EXPECT_EQ(add.m_nType, 1);
    }
    // Boxes left open while their service goes (the services end with the
    // game): their OKs reach nothing and send nothing.
    {
        RequestPeer peer(1, 1602176);  // the query below ends the requests
        {
            // The service is destroyed at the end of this block while the hosts still hold the OK
            // callbacks of both its boxes. A callback that got through would send a delete or an
            // add ahead of the query, and the single message checked below would then have another
            // id.
            auto gone = std::make_unique<ZRRelation>();
            gone->m_entries = {RelationOf("乙", 0, 0)};
            gone->OnRowClick("乙");
            gone->DelRelationShip();
            ASSERT_EQ(trade.boxes.back(), "11:是否确认删除乙?");
            gone->AddMember();
            ASSERT_TRUE(social.Called("AskText 添加到好友"));
        }
        trade.dialogOk();
        social.textOk("熟人");
        relation.OnAddMemberInput("生人");
        const auto& messages = peer.Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(RequestPeer::IdOf(messages[0]), 1602176);
    }
    // Without a scene AddMember opens no box, so the cleared call list stays empty.
    social.scene = false;
    social.calls.clear();
    relation.AddMember();
    EXPECT_TRUE(social.calls.empty());
    // The length 7 is given because the literal would otherwise end at its zero byte. The chat
    // input receives only the part before that byte, "abc".
    relation.ChatByName(std::string("abc\0def", 7));
    EXPECT_EQ(social.chatInput.back(), "abc");
}

TEST_F(RelationTest, ShowColorWritesZeroBackAndColoursMarkedRows) {
    relation.m_entries = {RelationOf("甲", 2, 200), RelationOf("乙", 2, 3), RelationOf("丙", 0, 3)};
    fairygui::GComponent* row = fairygui::GComponent::create();
    // A created object is autoreleased, so the test takes its own reference and gives it back at
    // the end. The graph belongs to the row once it is added.
    row->retain();
    fairygui::GGraph* graph = fairygui::GGraph::create();
    graph->name = "Color";
    row->addChild(graph);
    // The stored mark 200 is out of range. SetShowColor corrects the entry itself to 0 as well as
    // hiding the graph, so this call changes the list.
    relation.SetShowColor(row, 0);
    EXPECT_EQ(relation.m_entries[0].m_byColor, 0);
    EXPECT_FALSE(graph->isVisible());
    relation.SetShowColor(row, 1);
    EXPECT_TRUE(graph->isVisible());
    // Mark 3 maps to palette index 251, so the expected colour is looked up through the palette
    // and not written out as numbers.
    const cocos2d::Color4B yellow = ZRColor::PaletteToColor4B(251);
    EXPECT_EQ(graph->getColor(), cocos2d::Color3B(yellow.r, yellow.g, yellow.b));
    relation.SetShowColor(row, 2);  // a friend with a mark: hidden
    EXPECT_FALSE(graph->isVisible());
    relation.SetShowColor(row, 3);  // outside: unchanged
    relation.SetShowColor(nullptr, 0);
    EXPECT_FALSE(graph->isVisible());
    ZRRelation::SetGraphColor(graph, 8);  // not a colour: unchanged
    EXPECT_EQ(graph->getColor(), cocos2d::Color3B(yellow.r, yellow.g, yellow.b));
    row->release();
}

// ShowFlag hands over the name and the mark before it opens the window, and the stored mark 9
// arrives as 0. Confirming sends the window's page as the mark for the selected name: page 5 gives
// mark 5, and -1 gives 0.
TEST_F(RelationTest, MarkWindowEventsAndConfirmation) {
    relation.m_entries = {RelationOf("甲", 2, 9)};
    relation.ShowFlag(0);
    EXPECT_EQ(social.calls, (std::vector<std::string>{"Event SetFlagName 甲", "Event SetFlagControler 0", "ShowFlag"}));
    relation.ShowFlag(1);  // outside: nothing
    EXPECT_EQ(social.calls.size(), 3u);
    relation.OnRowRightClick(0);
    RequestPeer peer(2);
    social.flagPage = -1;  // the window is closed
    ZRFlag::SetFlagToRelationship(relation);
    social.flagPage = 5;
    ZRFlag::SetFlagToRelationship(relation);
    const auto sent = RelationRequests(peer);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].name, "甲");
    EXPECT_EQ(sent[0].colour, 0);
    EXPECT_EQ(sent[1].colour, 5);
}

// ---- chat records ----

TEST_F(RelationTest, SecretChatKeepsAHundredAndUpdatesTheWindowFirst) {
    ZRChat chat;
    trade.calls.clear();
    for (int i = 1; i <= 101; ++i) chat.AddSecretChat("line " + std::to_string(i));
    ASSERT_EQ(chat.SecretLines().size(), 100u);
    EXPECT_EQ(chat.SecretLines().front(), "line 2");
    EXPECT_EQ(chat.SecretLines().back(), "line 101");
    EXPECT_EQ(values.GetString("LUA-聊天内容单条"), "line 101");
    const nlohmann::json list = nlohmann::json::parse(values.GetString("LUA-聊天内容多条"));
    ASSERT_EQ(list.size(), 100u);
    EXPECT_EQ(list[0], "line 2");
    EXPECT_EQ(trade.calls.size(), 101u);
    EXPECT_EQ(trade.calls[0], "Trigger 聊天记录/聊天内容");
}

TEST_F(RelationTest, SecretChatWindowSeesTheOldList) {
    // The window's update runs inside the trigger: it still reads the old list.
    class PeekHost : public shoptest::TradeHost {
    public:
        void TriggerUpdateCxx(const std::string&) override {
            seenSingle = ValueSystem::GetInstance()->GetString("LUA-聊天内容单条");
            seenList = ValueSystem::GetInstance()->GetString("LUA-聊天内容多条");
        }
        std::string seenSingle, seenList;
    } peek;
    // The peeking host takes the place of the fixture's own for this test. It is a local object,
    // so the former host must be set again before the function ends.
    SetItemHost(&peek);
    ZRChat chat;
    // After the second line the window sees "b" as the single text but a list of only "a": the
    // single text is stored before the trigger and the list after it. A window that added the
    // single line to the list would show it twice if this order changed.
    chat.AddSecretChat("a");
    chat.AddSecretChat("b");
    EXPECT_EQ(peek.seenSingle, "b");
    EXPECT_EQ(peek.seenList, "[\"a\"]");
    SetItemHost(&trade);
}

TEST_F(RelationTest, FiltersAndLineClicks) {
    ZRChat chat;
    EXPECT_FALSE(chat.IsSystemFilter("广告"));
    chat.AddSystemFilter("广告");
    // A filter matches anywhere inside the text. The empty filter added below therefore matches
    // 正常, yet an empty text is not filtered even then.
    EXPECT_TRUE(chat.IsSystemFilter("这是广告"));
    EXPECT_FALSE(chat.IsSystemFilter("正常"));
    chat.AddSystemFilter("");
    EXPECT_TRUE(chat.IsSystemFilter("正常"));
    EXPECT_FALSE(chat.IsSystemFilter(""));
    chat.DelSystemFilter("");
    chat.DelSystemFilterAll();
    EXPECT_FALSE(chat.IsSystemFilter("这是广告"));

    // A click picks the name after the time stamp and writes it as a whisper prefix. Spaces around
    // the name are skipped and a slash already before it is not doubled, so both Bob lines give
    // "/Bob ". A line of a single word has no name to take.
    const struct {
        const char* line;
        const char* input;  // null: unchanged
    } clicks[] = {
        {"[12:00:01] Bob => hi", "/Bob "},
        {"[12:00:01] /Bob hi", "/Bob "},
        {"oneword", nullptr},
        {"  [12:00:01]   Ann  ", "/Ann "},
    };
    for (const auto& c : clicks) {
        social.chatInput.clear();
        ZRChat::OnChatLineClick(c.line);
        if (c.input == nullptr)
            EXPECT_TRUE(social.chatInput.empty()) << c.line;
        else
            EXPECT_EQ(social.chatInput, std::vector<std::string>{c.input}) << c.line;
    }
}

// Names are compared byte by byte, so "b" and "B" are two targets, and "B" (0x42) comes before "b"
// (0x62) although it was inserted later. Empty names are refused, and removing one is harmless.
TEST(ZRChatLuaTargets, ByteOrderHistoryAndEmptyNames) {
    ZRChatLua lua;
    EXPECT_EQ(lua.GetFirstName(), "");
    EXPECT_TRUE(lua.IsInsertPrivateTargetName("b"));
    EXPECT_FALSE(lua.IsInsertPrivateTargetName("b"));
    EXPECT_TRUE(lua.IsInsertPrivateTargetName("B"));
    EXPECT_FALSE(lua.IsInsertPrivateTargetName(""));
    EXPECT_EQ(lua.GetFirstName(), "B");
    EXPECT_EQ(lua.GetItemNumSize("b"), 0);
    EXPECT_TRUE(lua.GetRecordOfName("b").empty());
    EXPECT_TRUE(lua.GetRecordOfName("").empty());
    lua.RemoveTargetChatRecord("B");
    lua.RemoveTargetChatRecord("");
    EXPECT_EQ(lua.GetFirstName(), "b");

    // The sent lines are reached through free functions and not through the object, so they are
    // cleared before the check and again after it to keep tests apart. Of 21 lines the last 20
    // remain.
    ClearSentChatLines();
    for (int i = 1; i <= 21; ++i) lua.RecordChat("s" + std::to_string(i));
    ASSERT_EQ(SentChatLines().size(), 20u);
    EXPECT_EQ(SentChatLines().front(), "s2");
    EXPECT_EQ(SentChatLines().back(), "s21");
    ClearSentChatLines();
}

// ---- camps ----

TEST(ZRCampTable, AnyElementLaterIdWinsAndNothingIsCleared) {
    ZRCamp camps;
    const std::string first =
        "<Camps><Camp id=\"1\" name=\"天\" desc=\"一\" color=\"256\"/>"
        "<Other id=\"2\" name=\"地\" color=\"251\"/><Camp id=\"1\" name=\"玄\" color=\"3\"/>"
        "<Camp name=\"无号\" color=\"x\"/></Camps>";
    // Four elements make three records: id 1 occurs twice and the element without an id is stored
    // under 0. The element name plays no part, so Other counts like Camp.
    ASSERT_TRUE(camps.ParseCamp(first.data(), first.size()));
    ASSERT_EQ(camps.m_mapCamps.size(), 3u);
    const CampRecord* one = camps.FindCamp(1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(GbkToUtf8(one->name), "玄");  // the later element
    // The later element replaces the whole record. It has no desc, so the text "一" of the first
    // one is gone and not merged in.
    EXPECT_EQ(one->desc, "");
    EXPECT_EQ(one->color, 3);
    EXPECT_EQ(GbkToUtf8(camps.FindCamp(2)->name), "地");
    EXPECT_EQ(camps.FindCamp(0)->color, 0);  // absent id and bad colour read 0
    EXPECT_EQ(camps.FindCamp(7), nullptr);
    const std::string second = "<C><X id=\"2\" name=\"黄\" color=\"256\"/></C>";
    // A second parse adds to the table: id 2 is replaced while ids 0 and 1 stay as they were.
    ASSERT_TRUE(camps.ParseCamp(second.data(), second.size()));
    EXPECT_EQ(camps.m_mapCamps.size(), 3u);
    EXPECT_EQ(camps.FindCamp(2)->color & 0xFF, 0);  // only the low byte counts
    EXPECT_EQ(GbkToUtf8(camps.FindCamp(1)->name), "玄");
    const std::string broken = "<C><X id=\"5\"";
    // A text that fails to parse leaves the table as it was; id 5 is not added.
    EXPECT_FALSE(camps.ParseCamp(broken.data(), broken.size()));
    EXPECT_FALSE(camps.ParseCamp("", 0));
    EXPECT_EQ(camps.m_mapCamps.size(), 3u);
    std::vector<std::string> names;
    camps.configFileQuery(0, names);
    EXPECT_EQ(names, std::vector<std::string>{"Config/Camp.xml"});
}

// A script binds the same row or line object each time its window refreshes:
// the object still answers a click once, and a listener of its own stays.
TEST_F(RelationTest, AnObjectBoundAgainAnswersAClickOnce) {
    ZRChat chat;
    // The right-click case binds index 0, so the list needs an entry there.
    relation.m_entries = {RelationOf("甲", 0, 0)};
    const struct {
        const char* what;
        int eventType;
        std::function<void(fairygui::GObject*)> bind;
        std::function<size_t()> answers;
    } rows[] = {
        {"chat line", fairygui::UIEventType::Click,
         [&chat](fairygui::GObject* o) { chat.CreateClickEvent(o, "[12:00:01] Bob hi"); },
         [this] { return social.chatInput.size(); }},
        {"relation row", fairygui::UIEventType::Click,
         [this](fairygui::GObject* o) { relation.CreateClickEvent(o, "甲"); },
         [this] { return social.chatInput.size(); }},
        {"relation row, right button", fairygui::UIEventType::RightClick,
         [this](fairygui::GObject* o) { relation.CreateClickEventRight(o, 0); },
         [this] { return trade.calls.size(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Binds the object the given number of times, sends one event and returns how many answers
        // that event added. The count before is taken after binding, so only the click itself is
        // measured.
        const auto answers = [&](int binds) {
            auto* object = fairygui::GComponent::create();
            object->retain();
            int own = 0;
            // This listener stands for one that belongs to the object. Binding must replace its
            // own earlier listener without removing this one.
            object->addEventListener(row.eventType, [&own](fairygui::EventContext*) { ++own; });
            for (int i = 0; i < binds; ++i) row.bind(object);
            const size_t before = row.answers();
            object->dispatchEvent(row.eventType);
            EXPECT_EQ(own, 1) << "the object's own listener stays";
            object->release();
            return row.answers() - before;
        };
        EXPECT_EQ(answers(1), 1u);
        // Three bindings must answer like one; listeners that piled up would give 3 here.
        EXPECT_EQ(answers(3), 1u);
    }
}
