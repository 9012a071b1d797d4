/*
 * Drives the ranking service with a faked clock and a recording peer, then checks which requests
 * leave, what they carry and what JSON is published. The throttle time, message timer and page
 * buffers are process-wide and outlive the service object, so the fixture resets them before each
 * test. Page tests encode records straight into those buffers, call an update method and parse the
 * value it stored.
 */
#include "logic/ZRRank.h"

#include <gtest/gtest.h>

#include <cstring>

#include <nlohmann/json.hpp>

#include "SocialTestSupport.h"
#include "core/ZRText.h"
#include "messages/MsgPlayerInfo.h"
#include "messages/MsgTeam.h"

using namespace socialtest;
using shoptest::RequestPeer;

namespace {

class RankTest : public SocialFixture {
protected:
    void SetUp() override {
        SocialFixture::SetUp();
        g_nLastRankRequestTime = 0;
        ZRRank::SetRankMsgTkc(0);
        g_LevelRankPage.fill(0);
        g_TeacherRankPage.fill(0);
    }
    ZRRank rank;
};

}  // namespace

TEST_F(RankTest, LevelAndTeacherRequestsShareTheThrottle) {
    RequestPeer peer(3);
    trade.frameTime = 1000;
    // The 0x33 fill is a marker: a request that is sent zeroes the level buffer and a dropped one
    // leaves it, so byte 0 tells the two apart.
    g_LevelRankPage.fill(0x33);
    rank.SendLevelRank(2, 5);  // 1000 - 0 > 150: sent
    EXPECT_EQ(g_LevelRankPage[0], 0);
    trade.frameTime = 1150;
    g_LevelRankPage.fill(0x33);
    rank.SendTeacherRank(4);  // 150 apart: dropped, buffer kept
    EXPECT_EQ(g_LevelRankPage[0], 0x33);
    trade.frameTime = 1151;
    rank.SendTeacherRank(4);  // 151 apart: sent
    EXPECT_EQ(g_LevelRankPage[0], 0);  // the level buffer, not the teacher one
    trade.frameTime = 1200;
    // Only 49 ms after the teacher request at 1151, so a teacher request also holds back a level
    // one.
    rank.SendLevelRank(1, 1);  // dropped
    rank.m_nMyRank = 0;
    trade.job = 1;
    // The local player's job is 1, so asking for job 2 returns false and sends nothing.
    EXPECT_FALSE(rank.RememberPage(0, 2));
    EXPECT_TRUE(rank.RememberPage(0, 1));  // rank 0: page -1
    const auto& messages = peer.Messages();
    ASSERT_EQ(messages.size(), 3u);
    CMSG_CLIENT_LEVELRANK level;
    EXPECT_EQ(RequestPeer::Decode(messages[0], level), 1602124);
    EXPECT_EQ(level.m_nValue1, 5);
    EXPECT_EQ(level.m_nValue2, 2);
    CMSG_APPRENTICE_RANK teacher;
    EXPECT_EQ(RequestPeer::Decode(messages[1], teacher), 1602197);
    EXPECT_EQ(teacher.m_nValue, 4);
    const shoptest::RequestHeader power = shoptest::SplitRequest(messages[2]);
    EXPECT_EQ(power.id, 1602125);
    // The job asked for as four little-endian bytes, then one page byte, in which -1 becomes 255.
    EXPECT_EQ(power.body, (std::vector<uint8_t>{1, 0, 0, 0, 255}));
    // The page is the teacher request's 4, not the 1 of the dropped level request; the type is
    // still the 5 of the first level request.
    EXPECT_EQ(rank.m_nLastLevelPage, 4);
    EXPECT_EQ(rank.m_nLastLevelType, 5);
}

TEST_F(RankTest, RememberPageOfRanksTenElevenAndZero) {
    trade.job = 0;
    const struct {
        int32_t rank;
        // Ten ranks fill a page and pages count from 0: rank 10 ends page 0, 11 opens page 1, 20
        // ends it and 21 opens page 2.
        uint8_t page;
    } cases[] = {{10, 0}, {11, 1}, {0, 255}, {20, 1}, {21, 2}};
    RequestPeer peer(5);
    for (const auto& c : cases) {
        rank.m_nMyRank = c.rank;
        // The clock stands still over these five calls and all five requests leave, so the 150 ms
        // throttle does not apply to them.
        EXPECT_TRUE(rank.RememberPage(7, 0));
    }
    const auto& messages = peer.Messages();
    ASSERT_EQ(messages.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        const shoptest::RequestHeader h = shoptest::SplitRequest(messages[i]);
        ASSERT_EQ(h.body.size(), 5u);
        EXPECT_EQ(h.body[4], cases[i].page) << cases[i].rank;
    }
    trade.localPlayer = false;
    // Without a local player even job 0, which matched above, is refused.
    EXPECT_FALSE(rank.RememberPage(0, 0));
}

TEST_F(RankTest, PublishedPagesAndShortNames) {
    LevelRankEntry e;
    std::memset(e.m_szName.data(), 'A', e.m_szName.size());  // no NUL in the 80 bytes
    const std::string hero = Utf8ToGbk("英雄");
    std::memcpy(e.m_szName.data(), hero.data(), hero.size());
    e.m_szName[hero.size()] = '\0';
    e.nLevel = 40;
    e.nIndex = 3;
    // Written one record in, at byte 84, so row 1 is filled while row 0 stays all zeros.
    e.Encode(g_LevelRankPage.data() + LevelRankEntry::kSize);
    rank.UpdateHero();
    const nlohmann::json heroes = nlohmann::json::parse(values.GetString("TEMP-刷新英雄排行内容"));
    ASSERT_EQ(heroes.size(), 10u);
    EXPECT_EQ(heroes[0]["szPlayerName"], "");  // empty rows are included
    EXPECT_EQ(heroes[1]["szPlayerName"], "英雄");
    EXPECT_EQ(heroes[1]["szMasterName"], std::string(40, 'A'));  // read within its 40 bytes
    EXPECT_EQ(heroes[1]["nLevel"], 40);
    EXPECT_EQ(heroes[1]["nIndex"], 3);
    rank.UpdatePlayer();
    const nlohmann::json players = nlohmann::json::parse(values.GetString("TEMP-刷新个人排行内容"));
    // Comparing the whole text also shows that this page leaves out the master name; nlohmann
    // sorts the keys alphabetically.
    EXPECT_EQ(players[1].dump(), "{\"nIndex\":3,\"nLevel\":40,\"szPlayerName\":\"英雄\"}");
    ApprenticeRankEntry t;
    std::memset(t.szPlayerName.data(), 'T', t.szPlayerName.size());
    t.nApprentice = 6;
    t.Encode(g_TeacherRankPage.data());
    rank.UpdateTeacherRank();
    const nlohmann::json teachers = nlohmann::json::parse(values.GetString("TEMP-刷新名师排行内容"));
    EXPECT_EQ(teachers[0]["szPlayerName"], std::string(40, 'T'));
    EXPECT_EQ(teachers[0]["nApprentice"], 6);
    EXPECT_EQ(std::count(trade.calls.begin(), trade.calls.end(), "Trigger 排行榜/排行榜窗口"), 3);

    // A list of 25 is cut to ten rows and a list of 3 stays at 3, without the empty rows that the
    // buffered pages include.
    for (size_t count : {25u, 3u}) {
        rank.m_powerList.assign(count, PowerRankEntry{Utf8ToGbk("甲"), 9, 1, 0, 4});
        rank.UpdatePowerPlayer();
        EXPECT_EQ(nlohmann::json::parse(values.GetString("TEMP-刷新战力排行内容")).size(), std::min<size_t>(count, 10));
    }
}

TEST_F(RankTest, ClicksTimerAndIdentity) {
    rank.m_powerList = {PowerRankEntry{Utf8ToGbk("甲"), 9, 1, 0, 4}};
    RequestPeer peer(1);
    rank.PlayerClick(1);  // outside the list
    rank.PlayerClick(0);
    const auto& messages = peer.Messages();
    ASSERT_EQ(messages.size(), 1u);
    CMSG_CLIENT_USER_STATE_INFO info;
    EXPECT_EQ(RequestPeer::Decode(messages[0], info), 1602126);
    EXPECT_EQ(info.m_strName, Utf8ToGbk("甲"));
    EXPECT_EQ(info.m_nValue, 36);

    // The timer keeps the next due time: passing at 500 moves it to 700, so 699 fails, 700 passes
    // and moves it to 900.
    trade.frameTime = 500;
    EXPECT_TRUE(rank.RankTkc());
    trade.frameTime = 699;
    EXPECT_FALSE(rank.RankTkc());
    trade.frameTime = 700;
    EXPECT_TRUE(rank.RankTkc());
    EXPECT_EQ(ZRRank::GetRankMsgTkc(), 900u);

    EXPECT_FALSE(ZRRank::IsMe("演示玩家"));  // no local player
    rank.SetChatInput("甲");
    EXPECT_EQ(social.chatInput.back(), "/甲 ");
    EXPECT_EQ(ZRRank::GetMax(3, 9), 9);
    EXPECT_EQ(ZRRank::GetMin(3, 9), 3);
}
