/*
 * Drives a ZRTeam through its script calls and the server's replies, then checks return codes,
 * sent requests, message boxes and JSON texts. Member lists go in through OnTeamMembers, while
 * social holds the local player and map and trade.frameTime is the game clock. Results are read
 * back from values, trade.boxes, trade.calls and the messages a RequestPeer collected. The tests
 * move the clock by hand, so whether a request passes the shared cool-down depends on the exact
 * order of the calls. Records carry names in GBK, whereas script calls and JSON use UTF-8.
 */
#include "logic/ZRTeam.h"

#include <gtest/gtest.h>

#include <cstring>

#include <nlohmann/json.hpp>

#include "SocialTestSupport.h"
#include "core/ZRText.h"
#include "logic/ZRRelation.h"
#include "messages/MsgGuild.h"
#include "messages/MsgTeam.h"

using namespace socialtest;
using shoptest::RequestPeer;

namespace {

// The copy stops at 39 of the 40 name bytes, so the last byte is never written here. Level 30 and
// job 2 are the same for every member and come back in the JSON as "30" and "道士".
tagGroupMember TeamMemberOf(const std::string& utf8, uint64_t id, int32_t key, bool leader = false) {
    tagGroupMember m;
    m.m_byLeader = leader ? 1 : 0;
    m.m_body.m_nMemberId = id;
    const std::string gbk = Utf8ToGbk(utf8);
    std::memcpy(m.m_body.m_szName, gbk.data(), std::min<size_t>(gbk.size(), 39));
    m.m_body.m_nValue10 = key;
    m.m_body.m_nValue3 = 30;
    m.m_body.m_nValue5 = 2;
    return m;
}

class TeamTest : public SocialFixture {
protected:
    // The base is set up first so that the player name and clock given here have the last word.
    // Starting at 10000 makes the expected cool-down ends easy to read, such as 14000 after a 4000
    // ms wait.
    void SetUp() override {
        SocialFixture::SetUp();
        social.playerName = "演示玩家";
        trade.frameTime = 10000;
    }
    std::vector<int32_t> SentIds(RequestPeer& peer) {
        std::vector<int32_t> ids;
        for (const zrnettest::Bytes& bytes : peer.Messages()) ids.push_back(shoptest::SplitRequest(bytes).id);
        return ids;
    }
    ZRTeam team;
};

}  // namespace

TEST_F(TeamTest, AddMemberChecksInOrder) {
    EXPECT_EQ(team.AddTeamMember("演示玩家"), 5);  // own name, no team
    {
        RequestPeer peer(2);
        EXPECT_EQ(team.AddTeamMember(""), 0);  // no team: created alone, grouping switched on first
        // The two requests just sent started the cool-down, so a second call on the same tick gets
        // 10 and adds nothing to the peer's list.
        EXPECT_EQ(team.AddTeamMember("乙"), 10);
        EXPECT_EQ(SentIds(peer), (std::vector<int32_t>{1602029, 1602031}));
        EXPECT_EQ(team.m_nNextRequestTime, 14000u);
    }
    std::vector<tagGroupMember> members;
    for (int i = 0; i < 16; ++i) members.push_back(TeamMemberOf("成员" + std::to_string(i), 100 + i, i, i == 0));
    // The local player replaces the flagged first record, which gives the later calls the leader's
    // rights they need to get past code 1.
    members[0] = TeamMemberOf("演示玩家", 1, 0, true);
    team.OnTeamMembers(members);
    EXPECT_EQ(values.GetString("TEMP-组队-队长名字"), "演示玩家");
    EXPECT_EQ(team.AddTeamMember("演示玩家"), 5);
    // With a team, an empty name is refused with 2 instead of creating a team, and a name already
    // on the list gives 3.
    EXPECT_EQ(team.AddTeamMember(""), 2);
    EXPECT_EQ(team.AddTeamMember("成员3"), 3);
    EXPECT_EQ(team.AddTeamMember("新人"), 4);  // 16 members: before the cool-down
    members.pop_back();
    team.OnTeamMembers(members);
    EXPECT_EQ(team.AddTeamMember("新人"), 10);  // 15 members: on to the cool-down
    // One tick past the stored end of 14000, so the same call that gave 10 now goes out.
    trade.frameTime = 14001;
    {
        RequestPeer peer(1);
        EXPECT_EQ(team.AddTeamMember("新人"), 0);
        const auto& messages = peer.Messages();
        ASSERT_EQ(messages.size(), 1u);
        CMSG_CLIENT_GROUP add;
        EXPECT_EQ(RequestPeer::Decode(messages[0], add), 1602032);
        EXPECT_EQ(GbkToUtf8(add.m_strName), "新人");
    }
    // Only the local name changes; the list and its leader stay, so the refusal comes from
    // comparing the player with the leader.
    social.playerName = "别人";  // not the leader
    EXPECT_EQ(team.AddTeamMember("新人2"), 1);
    EXPECT_EQ(team.DelTeamMember("成员3"), 1);
    social.playerName.clear();  // no local player
    EXPECT_EQ(team.AddTeamMember("新人2"), 1);
}

TEST_F(TeamTest, CooldownsAndQueries) {
    RequestPeer peer(4);
    EXPECT_EQ(team.CreateTeam(), 0);
    // CreateTeam at 10000 still blocks at 14999 but no longer at 15001, a longer wait than the
    // 4000 ms seen for AddTeamMember.
    trade.frameTime = 14999;
    EXPECT_EQ(team.CreateTeam(), 10);
    trade.frameTime = 15001;
    // Filter 7 is refused only after the cool-down has been taken, which is why the query at 15500
    // fails although no request left.
    EXPECT_EQ(team.QueryGuildMemberInfo(7), 2);  // nothing sent, cool-down spent
    trade.frameTime = 15500;
    EXPECT_FALSE(team.QueryApplyList());
    trade.frameTime = 16002;
    EXPECT_EQ(team.QueryGuildMemberInfo(3), 0);
    trade.frameTime = 17003;
    EXPECT_TRUE(team.ChangeAllowGroup());
    // The reply restarts the wait from its own clock argument, 17100 + 1000 = 18100, not from
    // trade.frameTime, which is still 17003.
    team.OnGroupModeChanged(1, 17100);  // 1703084 adds 1000
    EXPECT_EQ(team.m_nNextRequestTime, 18100u);
    EXPECT_TRUE(team.GetAllowGroupState());
    // The clock is still before 18100, so this request shows that the follow-up to an accepted
    // application does not wait for the cool-down.
    team.OnApplyResult(0);  // 1602034 at once
    const auto& messages = peer.Messages();
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(shoptest::SplitRequest(messages[0]).id, 1602031);
    CMSG_CLIENT_GUILDMEMBERLIST_WITH_FILTER filter;
    EXPECT_EQ(RequestPeer::Decode(messages[1], filter), 1602098);
    EXPECT_EQ(filter.m_nFilter, 3);
    // The flag was 0 when the request was made, so the body carries the wanted new mode, not the
    // current one.
    EXPECT_EQ(shoptest::SplitRequest(messages[2]).body, std::vector<uint8_t>{1});  // allow grouping
    EXPECT_EQ(shoptest::SplitRequest(messages[3]).id, 1602034);
    EXPECT_EQ(trade.boxes, std::vector<std::string>{"申请成功"});
    EXPECT_EQ(team.QuitTeam(), 1);
}

TEST_F(TeamTest, MembersSortedLeaderKeptAndUpdatesAppended) {
    // The records arrive in key order 3, 1, 2 and must be stored as 1, 2, 3.
    team.OnTeamMembers({TeamMemberOf("丙", 3, 3), TeamMemberOf("甲", 1, 1, true), TeamMemberOf("乙", 2, 2)});
    ASSERT_EQ(team.GetMemberCount(), 3);
    EXPECT_EQ(team.GetMemberByIndex(0)->m_nMemberId, 1u);
    EXPECT_EQ(team.GetMemberByIndex(2)->m_nMemberId, 3u);
    EXPECT_EQ(team.GetMemberByIndex(3), nullptr);
    EXPECT_EQ(values.GetString("TEMP-组队-队长名字"), "甲");
    team.OnTeamMembers({TeamMemberOf("丁", 4, 1)});  // no flag: the option stays
    EXPECT_EQ(values.GetString("TEMP-组队-队长名字"), "甲");
    team.OnTeamMembers({TeamMemberOf("丙", 3, 3), TeamMemberOf("甲", 1, 1, true), TeamMemberOf("乙", 2, 2)});
    // Key 0 would sort first, yet the member lands at index 3: a single update does not sort the
    // list again.
    tagGroupMember late = TeamMemberOf("戊", 5, 0);
    team.OnUpdateMember(late.m_body);  // appended although its key is smaller
    EXPECT_EQ(team.GetMemberByIndex(3)->m_nMemberId, 5u);
    // Key 9 replaces the old key in place without moving the record, and the update carries only a
    // body, so the leader flag must survive from the stored entry.
    tagGroupMember lead = TeamMemberOf("甲", 1, 9);
    team.OnUpdateMember(lead.m_body);
    EXPECT_EQ(team.m_vecMembers[0].m_byLeader, 1);  // the flag stays
    EXPECT_EQ(team.m_vecMembers[0].m_body.m_nValue10, 9);
    EXPECT_TRUE(team.IsMemberById(5));
    EXPECT_TRUE(team.IsMemberByName("乙"));
    EXPECT_FALSE(team.IsMemberByName(""));
    // An empty list also clears the published leader name, unlike a non-empty list without a flag.
    team.OnTeamMembers({});
    EXPECT_FALSE(team.HaveTeam());
    EXPECT_EQ(values.GetString("TEMP-组队-队长名字"), "");
}

TEST_F(TeamTest, MemberTextsCutAndTheJsonForms) {
    tagGroupMember full = TeamMemberOf("演示玩家", 1, 1, true);
    // Filling the whole arrays leaves no terminator, so a reader that looked for one would run
    // into the next field. The lengths 40 and 50 below are the array sizes.
    std::memset(full.m_body.m_szName, 'N', sizeof(full.m_body.m_szName));  // no NUL at all
    std::memset(full.m_body.m_szText3, 'G', sizeof(full.m_body.m_szText3));
    tagGroupMember other = TeamMemberOf("演示商人", 2, 2);
    std::strcpy(other.m_body.m_szText1, "Map01");
    other.m_body.m_nValue1 = 33;
    other.m_body.m_nValue2 = 24;
    team.OnTeamMembers({full, other});
    const nlohmann::json all = nlohmann::json::parse(team.GetAllMemberData());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]["name"], std::string(40, 'N'));  // read within the array
    EXPECT_EQ(all[0]["guild"], std::string(50, 'G'));
    EXPECT_EQ(all[0]["isLeader"], false);  // the leader is not the local player
    EXPECT_EQ(all[1]["job"], "道士");
    EXPECT_EQ(all[1]["level"], "30");
    // The map comparison ignores case, while the JSON keeps the member's own spelling "Map01". The
    // whole text is compared, so key order counts too.
    social.mapName = "map01";
    EXPECT_EQ(team.GetMemberDataByIndex(1), "{\"isDraw\":true,\"mapName\":\"Map01\",\"memberX\":33,\"memberY\":24,"
                                            "\"name\":\"演示商人\"}");
    social.mapName = "map02";
    EXPECT_EQ(nlohmann::json::parse(team.GetMemberDataByIndex(1))["isDraw"], false);
    EXPECT_EQ(team.GetMemberDataByIndex(-1), "{}");
    EXPECT_EQ(team.GetMemberDataByIndex(2), "{}");
    social.playerName.clear();
    social.mapName = "map01";
    EXPECT_EQ(nlohmann::json::parse(team.GetMemberDataByIndex(1))["isDraw"], false);  // no player
    social.playerName = "演示玩家";

    team.OnTeamMembers({TeamMemberOf("演示玩家", 1, 1, true), TeamMemberOf("乙", 2, 2)});
    EXPECT_EQ(nlohmann::json::parse(team.GetAllMemberData())[0]["isLeader"], true);
    EXPECT_EQ(team.GetMemberListData(), "[{\"成员名\":\"演示玩家\",\"等级\":\"30\",\"职业\":\"道士\"},"
                                        "{\"成员名\":\"乙\",\"等级\":\"30\",\"职业\":\"道士\"}]");
    // With the leader hidden and nobody else in the team, the result is an empty string and not an
    // empty JSON array.
    values.SetBool("CXX-组队-成员列表不显示队长", true);
    team.OnTeamMembers({TeamMemberOf("演示玩家", 1, 1, true)});
    EXPECT_EQ(team.GetMemberListData(), "");
    team.ClearTeam();
    EXPECT_EQ(team.GetAllMemberData(), "{}");
    EXPECT_EQ(team.GetMemberListData(), "");
}

TEST_F(TeamTest, FriendsNotInTheTeamAndCallUps) {
    ZRRelation relation;
    RelationEntry a, b;
    a.m_strName = Utf8ToGbk("甲");
    a.m_nId2 = 1;
    b.m_strName = Utf8ToGbk("乙");
    b.m_nId2 = 2;
    b.m_nLevel = 12;
    relation.m_entries = {a, b};
    social.relation = &relation;
    // The friend and the member agree in both id and name, so this does not show which of the two
    // decides the match.
    team.OnTeamMembers({TeamMemberOf("甲", 1, 1)});
    EXPECT_EQ(team.GetNotMemberFriendData(), "[{\"玩家名\":\"乙\",\"等级\":\"12\",\"行会名\":\"\"}]");
    team.OnTeamMembers({TeamMemberOf("甲", 1, 1), TeamMemberOf("乙", 2, 2)});
    EXPECT_EQ(team.GetNotMemberFriendData(), "");

    team.ShowSummonInfo();  // empty queue
    EXPECT_FALSE(trade.Called("Show 队伍召集信息 1"));
    // Call-ups 0 to 100 are one more than the queue holds, so number 0 goes and number 1 becomes
    // the oldest.
    for (int i = 0; i < 101; ++i)
        team.AddSummon({Utf8ToGbk("召" + std::to_string(i)), Utf8ToGbk("比奇"), "3", i, 2});
    EXPECT_EQ(team.m_vecSummons.size(), 100u);  // the oldest dropped
    // Showing takes the oldest call-up, converts its GBK texts to UTF-8 and removes it, leaving
    // 99.
    team.ShowSummonInfo();
    EXPECT_EQ(values.GetString("TEMP-组队-召集信息"),
              "{\"地图名\":\"比奇\",\"地图索引\":\"3\",\"坐标X\":1,\"坐标Y\":2,\"玩家名\":\"召1\"}");
    EXPECT_TRUE(trade.Called("Show 队伍召集信息 1"));
    EXPECT_EQ(team.m_vecSummons.size(), 99u);
}

TEST_F(TeamTest, RefusalTextsAndRefreshes) {
    // Five refusals give three boxes: a code without a text opens none, and one of the two
    // deletion codes is such a code.
    team.OnCreateGroupFail(-16);
    team.OnCreateGroupFail(-3);  // no text, still refreshed
    team.OnAddMemberFail(-4);
    team.OnDelMemberFail(-4);
    team.OnDelMemberFail(-9);
    EXPECT_EQ(trade.boxes, (std::vector<std::string>{"该地图禁止组队", "队员数量已满", "要删除的队员不在队伍里"}));
    EXPECT_EQ(std::count(trade.calls.begin(), trade.calls.end(), "Refresh 组队"), 2);  // create failures only
    trade.calls.clear();
    team.Refrsh("1");
    EXPECT_TRUE(trade.calls.empty());
    RequestPeer peer(1);
    // The id exceeds the 32-bit limit of 4294967295, so it only survives if the text is parsed as
    // a 64-bit number.
    team.SendAgreeInvite(1, "12345678901");
    CMSG_CLIENT_GROUP_AGREE_INVITE agree;
    ASSERT_EQ(peer.Messages().size(), 1u);
    EXPECT_EQ(RequestPeer::Decode(peer.Messages()[0], agree), 1602043);
    EXPECT_EQ(agree.m_nInviterId, 12345678901u);
    EXPECT_EQ(agree.m_byAnswer, 1);
}
