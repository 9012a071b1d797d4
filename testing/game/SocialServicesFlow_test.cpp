// The social services against the demo peer's scenario "social": the relation
// list (a friend and a marked merchant), the recorded private chat, the team
// invitation answered at once and the friend's team, the mail window, list and
// read, and a ranking page, driven the way the demo scripts call the services.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "core/ZREngine.h"
#include "core/ZRText.h"
#include "logic/ZRMail.h"
#include "logic/ZRRank.h"
#include "logic/ZRRelation.h"
#include "logic/ZRTeam.h"
#include "play/ZRProtection.h"
#include "settings/ValueSystem.h"
#include "testing/LogCapture.h"
#include "testing/game/GameFixture.h"

using zrgametest::GameFixture;
using zrgametest::GameSession;

TEST(SocialServicesFlow, RelationsChatTeamMailAndRanking) {
    GameFixture::Options options;
    options.peer.socialPlay = true;
    options.peer.noNotice = true;
    options.peer.mapChangeMs = 0;
    options.peer.scenarioName = "social";
    GameFixture game(options);
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    std::string single, leader;
    zrtest::LogCapture log;
    const int code = game.Run([&](GameSession& s) {
        ASSERT_TRUE(s.EnterGame());
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1703092"); }));
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1706001"); }));
        s.Step(10);
        ASSERT_NE(g_pProtection, nullptr);
        ZRRelation& relation = g_pProtection->m_relation;
        ASSERT_EQ(relation.GetRelationShipNumber(), 2);
        EXPECT_EQ(relation.GetNameColor("演示商人"), 3);  // drawn yellow
        EXPECT_EQ(ZRRelation::PaletteOfColour(relation.GetNameColor("演示商人")), 251);
        EXPECT_TRUE(relation.IsInList(Utf8ToGbk("演示玩家"), ZRRelation::kFriend));
        ASSERT_EQ(g_pProtection->m_team.GetMemberCount(), 2);

        // The mail list window's script asks for the list, then reads the unread mail.
        ZRMail& mail = g_pProtection->m_mail;
        mail.RequestMailList();
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1706002"); }));
        s.Step(5);
        ASSERT_EQ(mail.m_mails.size(), 2u);
        EXPECT_EQ(mail.m_mails.front().m_nStatus, 0);  // newest first: the unread one
        EXPECT_EQ(mail.ReadMail(std::to_string(mail.m_mails.front().m_nMailGuid)), 0);
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("client 1604004"); }));

        // The ranking window asks for a level page.
        g_pProtection->m_rank.SendLevelRank(0, 0);
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1703231"); }));
        s.Step(5);
        ValueSystem* values = ValueSystem::GetInstance();
        ASSERT_NE(values, nullptr);
        EXPECT_NE(values->GetString("TEMP-刷新个人排行内容").find("演示玩家"), std::string::npos);
        single = values->GetString("LUA-聊天内容单条");
        leader = values->GetString("TEMP-组队-队长名字");

        // The demo scripts read the services through their class tables, ask for
        // the mail list and a level ranking page, and print the page the list filled.
        EXPECT_TRUE(s.StepUntil([&] { return log.contains("ZRStorage:GetPageCapacity 50"); }));
        EXPECT_TRUE(s.StepUntil([&] {
            return game.PeerLineCount("client 1604003") >= 2 && game.PeerLineCount("peer 1703231") >= 2;
        }));
        EXPECT_TRUE(s.StepUntil([&] { return game.PeerLineCount("peer 1705042 DemoSocialMail") >= 2; }));
        s.Step(5);
    });
    EXPECT_TRUE(log.contains("ZRBag:GetNumberMain 40"));
    EXPECT_TRUE(log.contains("ZRPlayer:GetGuid 10001"));
    EXPECT_TRUE(log.contains("ZRMail:GetCurPageMailInfo ["));
    EXPECT_TRUE(game.PeerSawInOrder({"peer 1705042 DemoSocialServices", "client 1604003", "peer 1706002",
                                     "peer 1705042 DemoSocialMail"}));
    EXPECT_TRUE(game.PeerSawInOrder({"peer 1705042 DemoSocialServices", "client 1602124", "peer 1703231"}));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(game.PeerSawInOrder({"peer 1703023", "peer 1703101", "client 1602043", "peer 1703092"}));
    EXPECT_TRUE(game.PeerSawInOrder({"client 1604003", "peer 1706002", "client 1604004"}));
    EXPECT_TRUE(game.PeerSawInOrder({"client 1602124", "peer 1703231"}));
    std::cout << "LUA-聊天内容单条 = " << single << "\n";
    std::cout << "TEMP-组队-队长名字 = " << leader << "\n";
    // The last private line of 演示玩家: the friend's "你好" or, when the client
    // finished its log-on late (a loaded machine), the scenario's welcome
    // "你好，欢迎来玩！" after it; both keep the "[time] sender => text" form.
    ASSERT_FALSE(single.empty());
    EXPECT_EQ(single.front(), '[');
    EXPECT_NE(single.find("] 演示玩家 => 你好"), std::string::npos) << single;
    EXPECT_EQ(leader, "演示玩家");
}
