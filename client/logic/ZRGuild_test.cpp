/*
 * Drives the guild service without a server or a window. Replies are built by message classes or
 * byte by byte and handed to OnNetMessage; the tests then look at the service's fields, the
 * options in ValueSystem and the calls two fake hosts recorded. Requests go the other way:
 * RequestPeer collects what the service sends, and the tests decode it. The fixture installs the
 * hosts and resets the static gates before each test, but the level table is static and lives on,
 * so the tests use level ids that do not collide.
 */
#include "logic/ZRGuild.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstring>
#include <string>

#include "ItemTestSupport.h"
#include "core/ZRDealRequest.h"
#include "core/ZRText.h"
#include "fairygui/GList.h"
#include "messages/MsgTrade.h"
#include "messages/MsgUI.h"
#include "settings/ValueSystem.h"
#include "logic/GuildHostFake.h"

namespace {

using itemtest::RequestPeer;
using GuildBytes = std::vector<uint8_t>;

// The item host with the custom events recorded too.
class GuildRecordingHost : public itemtest::RecordingHost {
public:
    // Goes into the same list as the base host's "Trigger" entries, so a test can check the order
    // across both kinds. The third argument is not recorded.
    void TriggerCustom(const std::string& block, const std::string& event, const std::string&) override {
        calls.push_back("Event " + block + " " + event);
    }
};

// Answers for the local player from plain fields a test can change, and keeps refresh marks, menu
// calls and script calls in lists.
class GuildTestHost : public GuildHostFake {
public:
    bool GetLocalPlayer(std::string& name, std::string& guild) override {
        // Without a player both output strings stay untouched, so a caller has to look at the
        // result first.
        if (!hasPlayer) return false;
        name = playerName;
        guild = playerGuild;
        return true;
    }
    void MarkActorsForRefresh(bool playersOnly) override { marks.push_back(playersOnly ? "players" : "all"); }
    void ToggleMemberMenu(const std::string& name, int32_t index) override {
        // Flips on each call whatever the member is, so two calls in a row leave the menu closed
        // while both are still listed.
        menuShown = !menuShown;
        menus.push_back(name + "#" + std::to_string(index));
    }
    bool CallLuaFunctionWithObject(const std::string& function, fairygui::GObject*, const std::string& text) override {
        lua.push_back(function + ":" + text);
        return true;
    }
    // playerGuild starts empty, which stands for a player without a guild; tests that need one
    // fill it in.
    bool hasPlayer = true;
    bool menuShown = false;
    std::string playerName = "自己", playerGuild;
    std::vector<std::string> marks, menus, lua;
};

class GuildFixture : public ::testing::Test {
protected:
    // The gates and the trade time are static or global. A stamp left by an earlier test would
    // hold back the first request of this one, as the frame times used here start again at 1000.
    void SetUp() override {
        SetItemHost(&host);
        SetGuildHost(&guildHost);
        SetItemRequestSocket(nullptr);
        g_nReqGuardTime = 0;
        ZRGuild::s_nDialogGate = 0;
        ZRGuild::s_nUpgradeGate = 0;
    }
    // The globals point at members of this fixture, so they are cleared before those members are
    // destroyed.
    void TearDown() override {
        SetItemRequestSocket(nullptr);
        SetGuildHost(nullptr);
        SetItemHost(nullptr);
    }
    // A received reply: header, body, read position at the body.
    void Reply(int32_t id, const CMsgBody* body) {
        // A null body sends the header alone, for replies that carry nothing but their id.
        CBaseMessage message(id);
        if (body != nullptr) body->Write(message);
        message.SeekToBody();
        guild.OnNetMessage(message);
    }
    // Takes a body as raw bytes, so the layout is fixed by the test itself; with Reply, the same
    // mistake in a class's writer and reader would cancel out.
    void ReplyBytes(int32_t id, const GuildBytes& body) {
        CBaseMessage message(id);
        message.WriteBytes(body.data(), static_cast<int32_t>(body.size()));
        message.SeekToBody();
        guild.OnNetMessage(message);
    }
    std::string Option(const char* name) { return values.GetString(name); }

    // The service comes last in this group: it is built after the options and hosts it uses and
    // destroyed before them.
    ValueSystem values;
    GuildRecordingHost host;
    GuildTestHost guildHost;
    ZRGuild guild;
};

// Stores a name as the server would: GB18030, zero padded, cut at N bytes. A name that fills the
// field gets no closing NUL, which the readers have to cope with.
template <size_t N>
void GuildPut(std::array<char, N>& field, const std::string& utf8) {
    const std::string gbk = Utf8ToGbk(utf8);
    field.fill(0);
    std::memcpy(field.data(), gbk.data(), std::min(gbk.size(), N));
}

GuildTitleMemberRecord GuildTitleMember(const char* name, uint8_t online, uint16_t level, uint64_t guid) {
    GuildTitleMemberRecord r;
    GuildPut(r.szPlayerName, name);
    r.bOnline = online;
    r.nLevel = level;
    r.guid = guid;
    return r;
}

// Appends the lowest byte first: the value 2 in four bytes is 2, 0, 0, 0.
void GuildAppendLE(GuildBytes& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

// ---- level table ------------------------------------------------------------------

TEST(GuildLevelTable, RowsMergeKeepDefaultsAndCutTheBossName) {
    // Six letters more than the 39 a row keeps, so the cut can be seen.
    const std::string boss(45, 'B');
    // Level 9001 appears twice with different children, and its first element holds a child named
    // Other that the checks expect to have no effect.
    const std::string xml = "<Guild>"
                            "<Level id=\"9001\"><Exp val=\"100\"/><MaxMember/><Boss need=\"5\" count=\"2\" name=\"" +
                            boss + "\"/><Other val=\"7\"/></Level>"
                            "<Level id=\"9002\"><Discount type=\"1\" val=\"90\"/><Make exchangeShopID=\"30101\"/></Level>"
                            "<Level id=\"9001\"><Gain need=\"1\" point=\"2\" sec=\"3\"/><Suppress damage=\"x\"/></Level>"
                            "</Guild>";
    ASSERT_TRUE(ZRGuild::LoadGuildBytes(xml.data(), xml.size()));
    const GuildLevelConfig* a = ZRGuild::GetGuild(9001);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->nExp, 100);
    EXPECT_EQ(a->nMaxMember, 0);  // "MaxMember" without "val"
    EXPECT_EQ(a->nBossNeedExp, 5);
    EXPECT_EQ(std::string(a->szBossName), std::string(39, 'B'));
    EXPECT_EQ(a->nGainPoint, 2);  // the second element of the same id merged in
    EXPECT_EQ(a->nSuppress, 0);   // not a number
    // No Make element names a shop for this level, so the default stays.
    EXPECT_EQ(a->nExchangeShopID, 30000);
    const GuildLevelConfig* b = ZRGuild::GetGuild(9002);
    ASSERT_NE(b, nullptr);
    // The element is absent here and the default 500 stays, while 9001 had the element without a
    // value and got 0.
    EXPECT_EQ(b->nMaxMember, 500);
    EXPECT_EQ(b->nDiscountType, 1);
    EXPECT_EQ(b->nExchangeShopID, 30101);

    // GetGuild never inserts; GetLevelConfig inserts a default row.
    EXPECT_EQ(ZRGuild::GetGuild(9003), nullptr);
    // Asks for 9004 and not 9003, so the two lookups can be told apart: afterwards 9003 is still
    // missing and 9004 exists.
    EXPECT_EQ(ZRGuild::GetLevelConfig(9004).nExchangeShopID, 30000);
    EXPECT_EQ(ZRGuild::GetGuild(9003), nullptr);
    EXPECT_NE(ZRGuild::GetGuild(9004), nullptr);

    // A later load keeps the rows it does not name; a broken file changes nothing.
    const std::string again = "<G><Level id=\"9002\"><Exp val=\"5\"/></Level></G>";
    ASSERT_TRUE(ZRGuild::LoadGuildBytes(again.data(), again.size()));
    EXPECT_EQ(ZRGuild::GetGuild(9001)->nExp, 100);
    EXPECT_EQ(ZRGuild::GetGuild(9002)->nExp, 5);
    EXPECT_EQ(ZRGuild::GetGuild(9002)->nExchangeShopID, 30101);
    // Level and G are never closed. Had the Exp before the break been applied, 9001 would hold 1
    // and not 100.
    const std::string broken = "<G><Level id=\"9001\"><Exp val=\"1\"/>";
    EXPECT_FALSE(ZRGuild::LoadGuildBytes(broken.data(), broken.size()));
    EXPECT_FALSE(ZRGuild::LoadGuildBytes("", 0));
    EXPECT_EQ(ZRGuild::GetGuild(9001)->nExp, 100);
}

// ---- texts ------------------------------------------------------------------------

TEST_F(GuildFixture, MemberTextsTitlesCampsAndLevels) {
    // With no records each list text is the object "{}", so a reader must not expect an array
    // every time.
    EXPECT_EQ(guild.MakeMemberListJson(), "{}");
    EXPECT_EQ(guild.MakeGuildListJson(), "{}");
    EXPECT_EQ(guild.MakeAllianceJson(), "{}");
    EXPECT_EQ(guild.MakeEnemyJson(), "{}");
    EXPECT_EQ(guild.MakeMakeItemJson(), "{}");
    EXPECT_EQ(guild.MakeTitleMemberJson(), "{}");
    EXPECT_EQ(guild.GetRelationRequests(), "{}");
    EXPECT_EQ(guild.GetAppliedGuilds(), "{}");
    EXPECT_EQ(guild.GetApplyMembers(), "{}");

    // Three titles for three paths: an empty one, one that is only the pattern, and one with the
    // pattern in the middle. The first member keeps gender and job at their defaults, which read
    // as code 0.
    guild.m_vecMembers.resize(3);
    GuildPut(guild.m_vecMembers[0].szPlayerName, "甲");
    GuildPut(guild.m_vecMembers[0].szPlayerTitle, "");
    // The bits of 65535 in a signed 16-bit field are -1, and the JSON has to show that sign.
    guild.m_vecMembers[0].nCamp = static_cast<int16_t>(65535);
    GuildPut(guild.m_vecMembers[1].szPlayerTitle, "%s\\");
    guild.m_vecMembers[1].eGender = 9;
    guild.m_vecMembers[1].eJob = 99;
    GuildPut(guild.m_vecMembers[2].szPlayerTitle, "副%s\\掌门");
    guild.m_vecMembers[2].szPlayerName.fill('\xFF');  // no NUL, not convertible
    // A code with no text of its own, expected as an empty string and not as a number.
    guild.m_vecMembers[2].eJob = 7;
    const nlohmann::json members = nlohmann::json::parse(guild.MakeMemberListJson());
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0]["szPlayerName"], "甲");
    EXPECT_EQ(members[0]["szPlayerTitle"], "成员");
    EXPECT_EQ(members[0]["nCamp"], -1);
    EXPECT_EQ(members[0]["eGender"], "男");
    EXPECT_EQ(members[0]["eJob"], "战士");
    EXPECT_EQ(members[1]["szPlayerTitle"], "成员");
    EXPECT_EQ(members[1]["eGender"], "无");
    EXPECT_EQ(members[1]["eJob"], "无职业");
    EXPECT_EQ(members[2]["szPlayerTitle"], "副掌门");
    EXPECT_EQ(members[2]["szPlayerName"], "");
    EXPECT_EQ(members[2]["eJob"], "");

    // 40000 lies above 32767, so a level read as a signed 16-bit number would come out negative.
    guild.m_vecTitleMembers = {GuildTitleMember("乙", 1, 40000, 5)};
    const nlohmann::json titles = nlohmann::json::parse(guild.MakeTitleMemberJson());
    EXPECT_EQ(titles[0]["nLevel"], 40000);
    EXPECT_EQ(titles[0]["guid"], "5");
}

TEST_F(GuildFixture, BaseInfoNoticeAndRelationRequests) {
    guild.m_guildBase.m_strHead[0] = Utf8ToGbk("演示行会");
    // Three kinds of line end in one text: the lone \n gains a \r, the \r\n pair comes out
    // unchanged and the doubled \r is halved.
    guild.m_guildBase.m_strTexts[6] = "a\nb\r\nc\r\rd";
    // Only the last slot is filled; the 19 empty ones before it must still take their places for
    // 长老 to land at index 19.
    guild.m_guildBase.m_strMore[19] = Utf8ToGbk("长老");
    guild.m_nOnlineCount = 3;
    // The host gives the player's guild as UTF-8, so unlike the record fields it is set without
    // Utf8ToGbk.
    guildHost.playerGuild = "演示行会";
    const nlohmann::json base = nlohmann::json::parse(guild.MakeBaseInfoJson());
    EXPECT_EQ(base["szName"], "演示行会");
    EXPECT_EQ(base["szNotice"], "a\r\nb\r\nc\rd");
    EXPECT_EQ(base["titles"].size(), 20u);
    EXPECT_EQ(base["titles"][19], "长老");
    EXPECT_EQ(base["guildName"], "演示行会");
    EXPECT_EQ(base["onlineCnt"], 3);

    guild.m_vecEnemies.resize(1);
    guild.m_vecEnemies[0].m_strName1 = Utf8ToGbk("敌对");
    guild.m_vecAllyRequests.resize(1);
    guild.m_vecAllyRequests[0].m_strName1 = Utf8ToGbk("求盟");
    const nlohmann::json requests = nlohmann::json::parse(guild.GetRelationRequests());
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0]["szName"], "求盟");
    EXPECT_EQ(requests[0]["bWar"], false);
    EXPECT_EQ(requests[1]["szName"], "敌对");
    EXPECT_EQ(requests[1]["bWar"], true);
    // The question is asked with a UTF-8 name, while GetEnemy returns the stored GB18030 bytes.
    EXPECT_TRUE(guild.IsEnemy("敌对"));
    EXPECT_FALSE(guild.IsAlliance("敌对"));
    EXPECT_EQ(guild.GetEnemy(0), Utf8ToGbk("敌对"));
    EXPECT_EQ(guild.GetEnemy(1), "");
    EXPECT_EQ(guild.GetEnemyCnt(), 1);
    // A player without a guild has no enemies: the count drops to 0 although the record is still
    // in the list.
    guildHost.playerGuild.clear();
    EXPECT_EQ(guild.GetEnemyCnt(), 0);
}

TEST_F(GuildFixture, ApplicationPageFiltersByJobAndLevel) {
    EXPECT_EQ(guild.GetApplyOfPop(), "{}");
    // Ids 100 to 106 are level 50 mages, 107 is a level 50 warrior and 108 a level 10 warrior, so
    // the first id of a page tells which records were skipped.
    for (int i = 0; i < 9; ++i) {
        GuildApplyRecord r;
        r.guid = 100 + i;
        r.ePlayerJob = i < 7 ? 1 : 0;  // seven mages, two warriors
        r.nPlayerLevel = i == 8 ? 10 : 50;
        GuildPut(r.szPlayerName, "申请" + std::to_string(i));
        guild.m_vecApplyMembers.push_back(r);
    }
    // The filtered count covers all matches, not just the page: the last row asks for page 3, gets
    // no entry and still counts nine.
    const struct {
        int32_t page, job, size, minLevel;
        size_t entries;
        int32_t filtered;
        const char* firstGuid;
    } cases[] = {
        {1, 2, 5, 0, 2, 7, "105"},   // job filter 2 keeps the mages (job 1)
        {0, 5, 5, 0, 5, 9, "100"},   // a filter outside 0-3 is all jobs
        {0, 1, 5, 20, 1, 1, "107"},  // warriors of level 20 and more
        {3, 0, 5, 0, 0, 9, nullptr},
    };
    // All four options are set again for each case, so no case depends on the one before it.
    for (const auto& c : cases) {
        values.SetInt("LUA-行会-申请列表当前页", c.page);
        values.SetInt("LUA-行会-申请列表职业", c.job);
        values.SetInt("LUA-行会-申请列表每页数量", c.size);
        values.SetInt("LUA-行会-申请列表等级过滤", c.minLevel);
        const std::string text = guild.GetApplyOfPop();
        EXPECT_EQ(guild.m_nApplyFilteredCount, c.filtered) << c.page << " " << c.job;
        EXPECT_EQ(guild.m_vecApplyPage.size(), c.entries);
        if (c.firstGuid == nullptr) {
            EXPECT_EQ(text, "{}");
        } else {
            const nlohmann::json page = nlohmann::json::parse(text);
            EXPECT_EQ(page[0]["guid"], c.firstGuid);
            EXPECT_EQ(page[0]["nApplyTime"].get<std::string>().size(), 16u);  // minutes only
        }
    }
}

// ---- replies -------------------------------------------------------------------------

TEST_F(GuildFixture, GuildListReplyIsVarintAndPagesOnlyOnANewTotal) {
    // Hand-written varint body: kind 1, total 7, one guild, two applied pairs of one name.
    GuildBytes body = {1, 14, 2};
    // The id is a plain varint: 300 is 2 * 128 + 44, so 44 with the continuation bit (0xAC) comes
    // first, then 2. Signed numbers are zigzag coded, which is why total 7 stands as 14 and one
    // guild as 2.
    body.push_back(0xAC);  // guid 300
    body.push_back(0x02);
    const std::string name = Utf8ToGbk("演示行会");
    // Both name blocks have a fixed size and no length in front; the zeros after the eight name
    // bytes end the text.
    GuildBytes block1(21, 0), block2(40, 0);
    std::memcpy(block1.data(), name.data(), name.size());
    block2[0] = 'M';
    body.insert(body.end(), block1.begin(), block1.end());
    body.insert(body.end(), block2.begin(), block2.end());
    // Level, members, online, join level and job, in that order. Zigzag doubles a number that is
    // not negative, and the largest here, 60, still fits the seven bits of one byte.
    for (int v : {3, 10, 4, 30, 1}) body.push_back(static_cast<uint8_t>(v * 2));  // zigzag
    body.push_back(2 * 2);  // notice length 2
    body.push_back('h');
    body.push_back('i');
    body.push_back(1);                     // master online
    body.push_back(static_cast<uint8_t>(100));  // max members 50 (zigzag)
    body.push_back(2 * 2);                 // two applied pairs
    // The ids are plain varints and the name length is zigzag, so a name of one byte has length 2.
    for (uint8_t id : {9, 11}) {
        body.push_back(id);
        body.push_back(2 * 1);
        body.push_back('X');
    }
    ReplyBytes(1703144, body);
    // The total comes from its own field; only one guild is in this reply.
    EXPECT_EQ(guild.m_nGuildTotal, 7);
    ASSERT_EQ(guild.m_vecGuildList.size(), 1u);
    ASSERT_EQ(guild.m_mapAppliedGuilds.size(), 1u);
    EXPECT_EQ(guild.m_mapAppliedGuilds.at("X"), 11u);  // the later id
    const nlohmann::json list = nlohmann::json::parse(Option("TEMP-行会列表-数据"));
    EXPECT_EQ(list[0]["guid"], "300");
    EXPECT_EQ(list[0]["szGuildName"], "演示行会");
    EXPECT_EQ(list[0]["nMemberOnline"], 4);
    EXPECT_EQ(list[0]["eJob"], "法师");
    EXPECT_EQ(list[0]["szNotice"], "hi");
    EXPECT_EQ(list[0]["bMasterOnline"], true);
    EXPECT_EQ(list[0]["nMaxMemberCount"], 50);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"Event 行会加入/页码 UpdatePage", "Trigger 行会/行会列表",
                                                    "Trigger 行会/申请列表"}));
    // Clearing makes the next comparison cover the second reply alone.
    host.calls.clear();
    ReplyBytes(1703144, body);  // same total: no page event
    EXPECT_EQ(host.calls, (std::vector<std::string>{"Trigger 行会/行会列表", "Trigger 行会/申请列表"}));
    EXPECT_EQ(guild.GetAppliedGuilds(), R"([{"guild_name":"X","id":"11"}])");
    // This reply has no body; its id alone empties the applied guilds.
    Reply(1703313, nullptr);
    EXPECT_TRUE(guild.m_mapAppliedGuilds.empty());
}

TEST_F(GuildFixture, GuildHomeAsksForTheWorkshopOnANewLevelAndPublishes) {
    // Gives level 2 a shop of its own, so that 30002 can only have come from this row and not from
    // the default 30000.
    const std::string xml = "<G><Level id=\"2\"><Make exchangeShopID=\"30002\"/></Level></G>";
    ASSERT_TRUE(ZRGuild::LoadGuildBytes(xml.data(), xml.size()));
    // Each row is one home reply to the same service, so the order counts. Level 2 asks for the
    // workshop the first time and not the second, whereas -3, which has no row, asks both times.
    const struct {
        int32_t level;
        bool asks;
        const char* row;
    } cases[] = {{0, false, nullptr}, {-3, true, "null"}, {-3, true, "null"}, {2, true, nullptr}, {2, false, nullptr}};
    for (const auto& c : cases) {
        CMSG_MS_GUILDHOME home;
        home.m_byMaster = 1;
        home.m_home.m_anValues[0] = c.level;
        home.m_home.m_strTexts[6] = "x\ny";
        // The number is how many messages this case expects, the marker included; a new peer for
        // each case keeps the messages apart.
        RequestPeer peer(c.asks ? 2 : 1);
        Reply(1703146, &home);
        // With the marker even a case that asks for nothing has a message to look at. The first id
        // then decides: 1602086 is the workshop request, 1602082 the marker itself.
        guild.SendGuildBase();  // a marker request after the reply's own
        const auto& got = peer.Messages();
        ASSERT_EQ(got.size(), c.asks ? 2u : 1u);
        CMSG_CLIENT_BASE none;
        EXPECT_EQ(RequestPeer::Decode(got[0], none), c.asks ? 1602086 : 1602082) << c.level;
        EXPECT_TRUE(values.GetBool("TEMP-行会是否掌门"));
        if (c.row != nullptr) EXPECT_EQ(Option("TEMP-行会配置信息"), c.row);
    }
    // The last case was level 2, so the published row is the loaded one again.
    EXPECT_EQ(nlohmann::json::parse(Option("TEMP-行会配置信息"))["nExchangeShopID"], 30002);
    EXPECT_EQ(nlohmann::json::parse(Option("TEMP-行会基础信息"))["szNotice"], "x\r\ny");
    host.calls.clear();
    // The master flag is left at its default here, and the option that was true in the loop has to
    // turn false.
    CMSG_MS_GUILDHOME home;
    home.m_home.m_anValues[0] = 2;
    Reply(1703146, &home);
    EXPECT_FALSE(values.GetBool("TEMP-行会是否掌门"));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"Trigger 行会/公告", "Trigger 行会/行会窗口", "Trigger 行会/行会建设",
                                                    "Trigger 行会/行会神力", "Trigger 行会/行会副本",
                                                    "Event 行会/行会管理 UpdateTitle"}));
    EXPECT_EQ(guild.GetGuildMakeID(), 30002);
}

TEST_F(GuildFixture, TitleMembersOrderMasterOnlineOfflineAndIgnoreAnIdenticalList) {
    // Stored in GB18030 like the names in the records, because the two are compared as they are.
    guild.m_guildBase.m_strHead[1] = Utf8ToGbk("掌门");
    CMSG_MS_GUILD_TITLE_MEMBER reply;
    // The value 4 is the total the service stores. The list mixes the groups on purpose and has
    // the master's name twice, first offline and then online.
    reply.m_wValue = 4;
    reply.m_vecMembers = {GuildTitleMember("离线", 0, 10, 1), GuildTitleMember("掌门", 0, 50, 2),
                          GuildTitleMember("在线", 1, 20, 3), GuildTitleMember("掌门", 1, 50, 4)};
    Reply(1703153, &reply);
    EXPECT_EQ(guild.m_nTitleMemberTotal, 4);
    const nlohmann::json order = nlohmann::json::parse(Option("TEMP-行会称号成员列表"));
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0]["guid"], "2");  // the master's first entry
    EXPECT_EQ(order[1]["guid"], "3");
    EXPECT_EQ(order[2]["guid"], "4");  // the second "掌门" counts as online
    EXPECT_EQ(order[3]["guid"], "1");
    EXPECT_EQ(guild.TitleMemberInOrder(0)->guid, 2u);
    EXPECT_EQ(guild.TitleMemberInOrder(3)->guid, 1u);
    EXPECT_EQ(guild.TitleMemberInOrder(4), nullptr);
    EXPECT_EQ(guild.TitleMemberInOrder(-1), nullptr);

    // Same names, flags and levels (other ids and total): nothing changes.
    host.calls.clear();
    reply.m_wValue = 9;
    // The ids change along with the total, so the checks below show that neither counts as a
    // difference.
    for (auto& m : reply.m_vecMembers) m.guid += 100;
    Reply(1703153, &reply);
    // The reply is dropped whole: its new total 9 is not taken over either.
    EXPECT_EQ(guild.m_nTitleMemberTotal, 4);
    EXPECT_TRUE(host.calls.empty());
    // One level that differs is enough for the list to be replaced, and the total 9 now comes with
    // it.
    reply.m_vecMembers[0].nLevel = 11;
    Reply(1703153, &reply);
    EXPECT_EQ(guild.m_nTitleMemberTotal, 9);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"Trigger 行会/行会管理"}));

    // Leaving empties the list and its display order together.
    guild.LeaveGuild();
    // The order points into the member list, so emptying the list alone would leave pointers to
    // destroyed records.
    EXPECT_EQ(guild.m_pTitleMaster, nullptr);
    EXPECT_TRUE(guild.m_vecTitleOnline.empty());
    EXPECT_EQ(guild.TitleMemberInOrder(0), nullptr);
}

TEST_F(GuildFixture, RemovalRelationAndResultTexts) {
    guild.m_vecMembers.resize(2);
    guild.m_vecChatLines = {"a"};
    guild.m_nOnlineCount = 5;
    guild.AddSummon("p", "m", "t", 1, 2);
    CMSG_MS_GUILDDELMEMBER removed;
    // The player's own name stands here twice, yet the marks below must hold a single refresh.
    removed.m_vecNames = {Utf8ToGbk("别人"), Utf8ToGbk("自己"), Utf8ToGbk("自己")};
    Reply(1703157, &removed);
    EXPECT_TRUE(guild.m_vecMembers.empty());
    EXPECT_TRUE(guild.m_vecChatLines.empty());
    EXPECT_EQ(guild.m_nOnlineCount, 5);       // kept
    EXPECT_EQ(guild.m_vecSummons.size(), 1u);  // kept
    EXPECT_EQ(guildHost.marks, (std::vector<std::string>{"players"}));

    // The value 1 ends up in m_bIsMaster, and the refresh marks all actors where the removal above
    // marked only the players.
    CMSG_MS_GUILDRELATION relation;
    relation.m_byValue = 1;
    relation.m_vecEnemies.resize(1);
    relation.m_vecEnemies[0].m_strName1 = "E";
    relation.m_vecAlliances.resize(2);
    Reply(1703156, &relation);
    EXPECT_EQ(guild.m_vecEnemies.size(), 1u);
    EXPECT_EQ(guild.m_vecAlliances.size(), 2u);
    EXPECT_EQ(guild.m_bIsMaster, 1);
    EXPECT_EQ(guildHost.marks.back(), "all");
    EXPECT_EQ(nlohmann::json::parse(Option("TEMP-行会关系敌对列表"))[0]["szName"], "E");

    // A null text means the code must open no message box; codes such as 42 and 9 stand for those
    // that fall to the unknown error text.
    const struct {
        int32_t id, code;
        const char* text;
    } cases[] = {
        {1703145, -7, "申请加入行会速度过快，30秒后可操作"},
        {1703145, 0, "申请提交成功，请等待通过"},
        {1703145, 42, "申请加入行会失败，未知错误！！！"},
        {1703161, -1, "行会名已经存在"},
        {1703161, 9, "创建行会失败，未知错误！！！"},
        {1703159, -7, "[提示信息] 职位重复或者出错"},
        {1703159, 1, nullptr},
        {1703158, 2, "此人非本行会成员！"},
        {1703158, 4, nullptr},
        {1703168, -5, "对方行会掌门人拒绝联盟！"},
        {1703170, -3, "没有此行会！"},
        {1703170, 0, nullptr},
    };
    for (const auto& c : cases) {
        host.boxes.clear();
        GuildBytes body;
        // The code goes out as four bytes, so -7 becomes F9 FF FF FF, followed by a second number
        // of the same width.
        GuildAppendLE(body, static_cast<uint32_t>(c.code), 4);
        GuildAppendLE(body, 30, 4);
        ReplyBytes(c.id, body);
        if (c.text == nullptr)
            EXPECT_TRUE(host.boxes.empty()) << c.id << " " << c.code;
        else
            EXPECT_EQ(host.boxes, (std::vector<std::string>{c.text})) << c.id << " " << c.code;
    }
    host.boxes.clear();
    Reply(1703160, nullptr);
    EXPECT_EQ(host.boxes, (std::vector<std::string>{"行会创建成功"}));
}

TEST_F(GuildFixture, WorkshopReplyKeepsMatchingOffersButRepublishes) {
    // Follows one list of offers through three replies: stored, then repeated with a changed
    // material, then shortened.
    CMSG_MS_RESPONDEXCHANGESHOPITEM offers;
    offers.m_vecOffers.resize(2);
    offers.m_vecOffers[0].m_item.m_data.m_nGuid = 7;
    offers.m_vecOffers[0].m_mapMaterials1["M"] = 3;
    offers.m_vecOffers[1].m_item.m_data.m_nGuid = 8;
    Reply(1703257, &offers);
    ASSERT_EQ(guild.m_vecMakeItems.size(), 2u);
    const nlohmann::json first = nlohmann::json::parse(Option("TEMP-行会制作信息"));
    // The first offer has one material and gives an array, the second has none and gives null.
    EXPECT_EQ(first[0]["material"][0]["Count"], 3);
    EXPECT_TRUE(first[1]["material"].is_null());
    host.calls.clear();
    // The count goes from 3 to 4, so the stored 3 shows that the old list was kept, while the
    // trigger shows it was still published.
    offers.m_vecOffers[0].m_mapMaterials1["M"] = 4;  // same ids: the stored offers stay
    Reply(1703257, &offers);
    EXPECT_EQ(guild.m_vecMakeItems[0].m_mapMaterials1.at("M"), 3);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"Trigger 行会/行会制作"}));
    // The wire carries no item ids (offers are made from templates): only
    // another count replaces the list.
    offers.m_vecOffers.resize(1);
    Reply(1703257, &offers);
    ASSERT_EQ(guild.m_vecMakeItems.size(), 1u);
    EXPECT_EQ(guild.m_vecMakeItems[0].m_mapMaterials1.at("M"), 4);
}

// ---- requests --------------------------------------------------------------------

TEST_F(GuildFixture, PagedRequestsRanksAndJoinLevels) {
    values.SetInt("LUA-行会列表-当前页", 2);
    values.SetInt("LUA-行会-成员列表每页数量", 20);
    values.SetInt("LUA-行会-成员列表当前页", 3);
    guild.m_vecMembers.resize(1);
    guild.m_vecMembers[0].guid = 77;
    // Of the 13 calls below 10 may reach the peer; the three with an unknown kind, an index out of
    // range and an id that is no number must send nothing.
    RequestPeer peer(10);
    guild.SendGuildList(0, 0, 0);
    guild.SendGuildList(2, 0, 0);  // no such kind
    values.SetInt("LUA-行会列表-当前页", -1);
    guild.SendGuildList(0, 0, 0);
    guild.SendMemberList();
    guild.SendSimpleMemberList(-5, 2);
    guild.SendEditMemberTitle(0, -1);
    guild.SendEditMemberTitle(0, 25);
    guild.SendEditMemberTitle(0, 0);
    guild.SendEditMemberTitle(1, 3);  // out of range
    guild.SendEditMemberTitle(5, 3, false, "12x");  // not a decimal id
    guild.SendEditMemberTitle(5, 3, false, "123");
    guild.SendJoinLevel(0);
    guild.SendJoinLevel(70000);
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 10u);
    CMSG_CLIENT_GUILDLIST list;
    EXPECT_EQ(RequestPeer::Decode(got[0], list), 1602079);
    // Page 2 asks for 12 to 18, so a page of the guild list has six rows.
    EXPECT_EQ(list.m_nFirst, 12);
    EXPECT_EQ(list.m_nEnd, 18);
    RequestPeer::Decode(got[1], list);
    // The page option was -1 for this request; the expected range is 0 to -1 and not one that
    // starts below zero.
    EXPECT_EQ(list.m_nFirst, 0);
    EXPECT_EQ(list.m_nEnd, -1);
    CMSG_CLIENT_GUILDMEMBERLIST members;
    EXPECT_EQ(RequestPeer::Decode(got[2], members), 1602097);
    // Page 3 at 20 rows starts at 60 and ends at 80.
    EXPECT_EQ(members.m_nFirst, 60);
    EXPECT_EQ(members.m_nEnd, 80);
    CMSG_CLIENT_GUILD_TITLE_MEMBER titles;
    EXPECT_EQ(RequestPeer::Decode(got[3], titles), 1602108);
    EXPECT_EQ(titles.m_byTitle, 2);
    // The start -5 is raised to 0, and the request asks up to 44.
    EXPECT_EQ(titles.m_wFirst, 0);
    EXPECT_EQ(titles.m_wEnd, 44);
    // The wanted title -1 goes out as 1, 25 is cut to 19 and 0 passes unchanged. The last entry
    // carries the id given as text, so index 5, which has no member, does not matter there.
    const std::pair<uint64_t, int32_t> ranks[] = {{77, 1}, {77, 19}, {77, 0}, {123, 3}};
    for (size_t i = 0; i < 4; ++i) {
        CMSG_CLIENT_GUILDMEMBERRANK rank;
        EXPECT_EQ(RequestPeer::Decode(got[4 + i], rank), 1602099);
        EXPECT_EQ(rank.m_nMemberId, ranks[i].first);
        EXPECT_EQ(rank.m_nTitle, ranks[i].second);
    }
    CMSG_CLIENT_GUILDUPDATEJOINLEVEL level;
    RequestPeer::Decode(got[8], level);
    // Join levels are held between 1 and 65535, so 0 is raised and 70000 is cut.
    EXPECT_EQ(level.m_nJoinLevel, 1);
    RequestPeer::Decode(got[9], level);
    EXPECT_EQ(level.m_nJoinLevel, 65535);
}

TEST_F(GuildFixture, TitleRenamesContributionsAndGates) {
    for (size_t i = 0; i < 20; ++i) guild.m_guildBase.m_strMore[i] = "t" + std::to_string(i);
    // Digits alone and an underscore give -2, a negative rank gives -3 whatever the title is, and
    // 1 means the request went out.
    const struct {
        int32_t rank;
        const char* title;
        int32_t result;
    } titles[] = {{3, "123", -2}, {3, "a_b", -2}, {-1, "", -3}, {-1, "长老", -3}, {3, "Ab长老9", 1}, {25, "好", 1}};
    RequestPeer peer(7);
    for (const auto& t : titles) EXPECT_EQ(guild.SendEditTitleDec(t.rank, t.title), t.result) << t.title;
    // Amounts from 1 to 100 pass, so 0 and 101 are dropped; the form that takes a name drops an
    // empty one.
    guild.GuildContribution(1, 0);
    guild.GuildContribution(1, 101);
    guild.GuildContribution(1, 100);
    guild.GuildContribution("", 5);
    guild.GuildContribution("贡献", 5);
    // Upgrades at 1000 and 3100 go out and the one at 2500 does not, which makes two of the seven
    // messages.
    host.frameTime = 1000;
    guild.SendUpgrade();
    host.frameTime = 2500;
    guild.SendUpgrade();  // 1500 ms later: held
    host.frameTime = 3100;
    guild.SendUpgrade();
    guild.OnGuildWindowRequest(2);  // clears the dialog gate and asks at once
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 7u);
    CMSG_CLIENT_GUILDUPDATERANKINFO rename;
    EXPECT_EQ(RequestPeer::Decode(got[0], rename), 1602091);
    EXPECT_EQ(rename.m_strTitles[3], Utf8ToGbk("Ab长老9"));
    EXPECT_EQ(rename.m_strTitles[4], "t4");
    // Golden bytes: the 20 names follow the header with no count before them.
    ASSERT_GE(got[1].size(), 12u + 20 * 5);
    // After the 12 header bytes comes the first name: its length 2 as four bytes, then its two
    // characters.
    EXPECT_EQ(GuildBytes(got[1].begin() + 12, got[1].begin() + 18), (GuildBytes{2, 0, 0, 0, 't', '0'}));
    RequestPeer::Decode(got[1], rename);
    // This is the request for rank 25, which lies past the 20 names; it still goes out with the
    // last name as it was.
    EXPECT_EQ(rename.m_strTitles[19], "t19");
    CMSG_CLIENT_GUILD_CONTRIBUTE contribute;
    EXPECT_EQ(RequestPeer::Decode(got[2], contribute), 1602107);
    EXPECT_EQ(contribute.m_dwAmount, 100u);
    // 1602173: button 60, a count of 2 as two raw bytes, then the two strings.
    const std::string name = Utf8ToGbk("贡献");
    // The amount 5 follows as the text "5" with a length of its own, not as a number.
    GuildBytes want = {60, 0, 0, 0, 2, 0};
    GuildAppendLE(want, name.size(), 4);
    want.insert(want.end(), name.begin(), name.end());
    GuildAppendLE(want, 1, 4);
    want.push_back('5');
    EXPECT_EQ(GuildBytes(got[3].begin() + 12, got[3].end()), want);
    CMSG_CLIENT_BASE none;
    EXPECT_EQ(RequestPeer::Decode(got[4], none), 1602083);
    EXPECT_EQ(RequestPeer::Decode(got[5], none), 1602083);
    EXPECT_EQ(RequestPeer::Decode(got[6], none), 1602078);
}

// The dialog request keeps its own 3000 ms gate: trade requests and the
// server's trade replies neither hold it nor are held by it, and only the
// server's window request opens it at once.
TEST_F(GuildFixture, TheDialogRequestHasItsOwnGate) {
    // The request at 1000 sets the gate to 4000, so 3999 is held and 4001 passes and sets it to
    // 7001. At 5000 it is still shut, and at 5001 the server's request gets through and sets 8001.
    const struct Step {
        const char* what;
        uint32_t tick;
        bool trade;     // a trade request at this tick first
        bool server;    // the server's window request instead of SendGuild
        bool sent;
    } steps[] = {{"first", 1000, false, false, true},
                 {"within 3000 ms", 3999, false, false, false},
                 {"after a trade request", 4001, true, false, true},
                 {"a reset trade time holds nothing open", 5000, false, false, false},
                 {"the window request", 5001, false, true, true}};
    RequestPeer peer(3);
    for (const Step& s : steps) {
        // Kept so that a held request can be shown to leave the gate as it was; moving it would
        // put off the next one again and again.
        const uint32_t before = ZRGuild::s_nDialogGate;
        host.frameTime = s.tick;
        // Taking the trade request sets the trade time at this very tick, and the dialog request
        // that follows must still go out.
        if (s.trade) EXPECT_TRUE(TakeDealRequest(s.tick)) << s.what;
        if (s.tick == 5000) g_nReqGuardTime = 0;  // a trade reply sets the trade time back
        if (s.server)
            guild.OnGuildWindowRequest(2);
        else
            guild.SendGuild();
        EXPECT_EQ(ZRGuild::s_nDialogGate, s.sent ? s.tick + 3000 : before) << s.what;
    }
    // The time was set to 0 at tick 5000, and the window request sent after that has not changed
    // it.
    EXPECT_EQ(g_nReqGuardTime, 0u) << "the dialog request leaves the trade time alone";
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 3u);
    CMSG_CLIENT_BASE none;
    for (const auto& bytes : got) EXPECT_EQ(RequestPeer::Decode(bytes, none), 1602078);
}

TEST_F(GuildFixture, IdsTextsMasterGatesAndTheWorkshopPurchase) {
    // The one title member is where SendDelGuildMemberByName finds the id 55 for the name 乙.
    guild.m_vecTitleMembers = {GuildTitleMember("乙", 1, 1, 55)};
    guild.m_vecMakeItems.resize(1);
    guild.m_vecMakeItems[0].m_item.m_data.m_nGuid = 99;
    guild.m_guildBase.m_anValues[0] = 8101;  // a level without a row: the default shop
    // Five messages are expected from eleven calls; the others fail on the id text, the master
    // check, the name or the index.
    RequestPeer peer(5);
    guild.SendCancelJoin("x1");
    guild.SendCancelJoin("42");
    EXPECT_FALSE(guild.SendDelGuildMemberByName("乙"));  // not master
    guild.m_bIsMaster = 1;
    EXPECT_FALSE(guild.SendDelGuildMemberByName("丙"));
    EXPECT_TRUE(guild.SendDelGuildMemberByName("乙"));
    guild.SendApplyPass("");
    // The largest 64-bit id; a parser working with signed numbers or doubles would not bring it
    // back whole.
    guild.SendApplyPass("18446744073709551615");
    // Index 1 is past the single offer, so only the next call buys.
    guild.SendMake(1);
    guild.SendMake(0);
    guild.m_bIsMaster = 0;
    // Ending an alliance needs the master and is dropped here, while leaving the guild on the next
    // line is open to a member.
    guild.SendDelAlly("盟");
    EXPECT_TRUE(guild.SendExit());
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 5u);
    CMSG_CLIENT_JOINGUILD_CANCEL cancel;
    EXPECT_EQ(RequestPeer::Decode(got[0], cancel), 1602189);
    EXPECT_EQ(cancel.m_nGuildId, 42u);
    CMSG_CLIENT_GUILDDELMEMBER del;
    EXPECT_EQ(RequestPeer::Decode(got[1], del), 1602100);
    EXPECT_EQ(del.m_nMemberId, 55u);
    CMSG_CLIENT_GUILDAPPLY pass;
    EXPECT_EQ(RequestPeer::Decode(got[2], pass), 1602093);
    EXPECT_EQ(pass.m_nApplicantId, UINT64_MAX);
    CMSG_CLIENT_BUYEXCHANGESHOPITEM buy;
    EXPECT_EQ(RequestPeer::Decode(got[3], buy), 1602155);
    // The shop id travels as a signed 16-bit number; 30000 still fits below 32767.
    EXPECT_EQ(buy.m_nKind, static_cast<int16_t>(30000));
    EXPECT_EQ(buy.m_nValue, 0);
    EXPECT_EQ(buy.m_nId, 99u);
    EXPECT_NE(ZRGuild::GetGuild(8101), nullptr);  // the lookup left a default row
    CMSG_CLIENT_BASE none;
    EXPECT_EQ(RequestPeer::Decode(got[4], none), 1602088);
}

TEST_F(GuildFixture, MemberMenuNeedsAMasterAPlayerAndAnotherName) {
    guild.m_vecMembers.resize(1);
    GuildPut(guild.m_vecMembers[0].szPlayerName, "成员甲");
    guild.MemberManage(0);  // not master
    EXPECT_TRUE(guildHost.menus.empty());
    // The form with a name and an id ignores the member list: index 3 does not exist, and the pair
    // is stored all the same.
    guild.MemberManage(3, "自己", "12");  // own name: stores the pair only
    EXPECT_TRUE(guildHost.menus.empty());
    EXPECT_EQ(guild.GetCurMemberName(), "自己");
    EXPECT_EQ(guild.GetCurMemberID(), "12");
    EXPECT_EQ(guild.GetSelectedMemberName(), "自己");
    EXPECT_EQ(guild.GetSelectedMemberIdText(), "12");
    guild.m_bIsMaster = 1;
    guild.MemberManage(0);
    guild.MemberManage(0);
    EXPECT_EQ(guildHost.menus, (std::vector<std::string>{"成员甲#0", "成员甲#0"}));
    EXPECT_FALSE(guildHost.menuShown);  // opened, then closed
    EXPECT_EQ(guild.GetCurMemberName(), "自己");  // the index form keeps the pair
    guild.MemberManage(4);  // no such member
    // With no local player neither form opens the menu, even for the master, so the count below
    // stays at 2.
    guildHost.hasPlayer = false;
    guild.MemberManage(0);
    guild.MemberManage(0, "他人", "5");
    EXPECT_EQ(guildHost.menus.size(), 2u);
    guild.clearCurMember();
    EXPECT_EQ(guild.GetCurMemberName(), "");
}

// ---- chat, summons, war -------------------------------------------------------------

TEST_F(GuildFixture, ChatRendererSummonsAndWarArea) {
    guild.AddGuildChat("");
    EXPECT_TRUE(guild.m_vecChatLines.empty());
    for (int i = 0; i < 501; ++i) guild.AddGuildChat("line " + std::to_string(i));
    ASSERT_EQ(guild.m_vecChatLines.size(), 500u);
    EXPECT_EQ(guild.m_vecChatLines.front(), "line 1");
    EXPECT_EQ(values.GetInt("TEMP-行会聊天长度"), 500);
    guild.RenderChatItem("OnChat", 0, nullptr);
    guild.RenderChatItem("OnChat", 500, nullptr);  // past the last line
    EXPECT_EQ(guildHost.lua, (std::vector<std::string>{"OnChat:line 1"}));
    // A preview that cannot be built (no object) is not kept.
    EXPECT_FALSE(guild.DrawUIMonOrNpc(nullptr, 0, 0, 4, 10, 1.0f, "Hit", 2000));
    EXPECT_TRUE(guild.m_vecNpcMarks.empty());
    // No preview was kept, so these two calls only have to get through an empty list.
    guild.UpdateMonsterOrNpcUI(5000);
    guild.ClearMonsterOrNpcUI();

    // After 105 additions the first summon is number 5: the oldest five went and 100 stayed.
    for (int i = 0; i < 105; ++i) guild.AddSummon(std::to_string(i), "m", "t", 0, 0);
    ASSERT_EQ(guild.m_vecSummons.size(), ZRGuild::kMaxSummons);
    EXPECT_EQ(guild.m_vecSummons.front().player, "5");
    // Handling a summon takes the oldest one off the front.
    guild.SummonGuildMember();
    EXPECT_EQ(guild.m_vecSummons.front().player, "6");

    guild.m_strWarMap = "3";
    guild.m_strWarMap2 = "4";
    // Left, top, right and bottom, with the edges counted in: x 90 and y 220 are inside, x 111 is
    // not.
    const int32_t area[4] = {90, 180, 110, 220};
    std::copy(area, area + 4, guild.m_rcWarArea);
    EXPECT_TRUE(guild.IsInWarArea("3", 90, 220));
    EXPECT_TRUE(guild.IsInWarArea("3", 110, 180));
    EXPECT_FALSE(guild.IsInWarArea("3", 111, 200));
    EXPECT_FALSE(guild.IsInWarArea("0", 100, 200));
    EXPECT_TRUE(guild.IsInWarArea("4", 0, 0));  // counts whole
    // An empty map name is no war map.
    EXPECT_FALSE(guild.IsInWarArea("", 0, 0));
    guild.m_bInWar = 1;
    guild.m_strWarDefender = "守";
    guild.m_vecWarNames = {"甲"};
    // Ends the war state and the names that belong to it; the map is checked below because it has
    // to survive.
    guild._clear_war();
    EXPECT_EQ(guild.m_bInWar, 0);
    EXPECT_TRUE(guild.m_strWarDefender.empty());
    EXPECT_TRUE(guild.m_vecWarNames.empty());
    EXPECT_EQ(guild.m_strWarMap, "3");  // the maps stay
}

// A guild service a script makes with `new` goes at frame end; the list keeps
// the renderer it installed, which must then render nothing.
TEST_F(GuildFixture, AListRendererOfAServiceThatWentRendersNothing) {
    auto* list = fairygui::GList::create();
    // create returns an object the release pool owns, so the test holds its own reference until
    // the release at the end.
    list->retain();
    {
        // The inner block ends the life of the service while the list, and the renderer installed
        // in it, goes on.
        ZRGuild temp;
        temp.AddGuildChat("line");
        temp.SetListitemRenderer(list, "OnChat");
        // While the service lives the renderer reaches the script, which accounts for the single
        // entry expected at the end.
        list->itemFiller(0, nullptr);
    }
    ASSERT_TRUE(static_cast<bool>(list->itemFiller));
    // The function is still installed and gets called, but must neither touch the destroyed
    // service nor add a second script call.
    list->itemFiller(0, nullptr);
    EXPECT_EQ(guildHost.lua, (std::vector<std::string>{"OnChat:line"}));
    list->release();
}

TEST_F(GuildFixture, GainNeedsAMasterAndGainPointsNoticeIsSentEvenEmpty) {
    // 8201 has gain points, 8202 is a row without them and 8203 is not loaded at all, one level
    // for each way the check can go.
    const std::string xml = "<G><Level id=\"8201\"><Gain point=\"3\"/></Level><Level id=\"8202\"/></G>";
    ASSERT_TRUE(ZRGuild::LoadGuildBytes(xml.data(), xml.size()));
    // Three messages: the one gain request that passes all checks, and the two notices.
    RequestPeer peer(3);
    guild.m_guildBase.m_anValues[0] = 8201;
    guild.OpenGain();  // not master
    guild.m_bIsMaster = 1;
    guild.m_guildBase.m_anValues[0] = 8202;
    guild.OpenGain();  // no gain points
    guild.m_guildBase.m_anValues[0] = 8203;
    guild.OpenGain();  // no row
    // Now both conditions hold, the master flag and a row with points, so this call sends.
    guild.m_guildBase.m_anValues[0] = 8201;
    guild.OpenGain();
    guild.SendEditNotice("");
    guild.SendEditNotice("公告\n第二行");
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 3u);
    CMSG_CLIENT_BASE none;
    EXPECT_EQ(RequestPeer::Decode(got[0], none), 1602085);
    CMSG_CLIENT_GUILDUPDATENOTICE notice;
    EXPECT_EQ(RequestPeer::Decode(got[1], notice), 1602089);
    EXPECT_EQ(notice.m_strNotice, "");
    RequestPeer::Decode(got[2], notice);
    // The line break goes out as the plain \n that was typed; the \r is added only in the JSON
    // text for display.
    EXPECT_EQ(notice.m_strNotice, Utf8ToGbk("公告\n第二行"));
    EXPECT_EQ(ZRGuild::GetGuild(8203), nullptr);  // the gain check never inserts
}
