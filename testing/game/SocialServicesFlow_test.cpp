// The social services against the demo peer's scenario "social": the relation
// list (a friend and a marked merchant), the recorded private chat, the team
// invitation answered at once and the friend's team, the mail window, list and
// read, and a ranking page, driven the way the demo scripts call the services;
// the demo root's friends, team, mail, ranking and chat-record windows show them.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ZREngine.h"
#include "core/ZRText.h"
#include "logic/ZRMail.h"
#include "logic/ZRRank.h"
#include "logic/ZRRelation.h"
#include "logic/ZRTeam.h"
#include "play/ZRProtection.h"
#include "settings/ClientSetupTable.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "testing/LogCapture.h"
#include "testing/game/DemoWindows.h"
#include "testing/game/GameFixture.h"
#include "ui/ZRBlock.h"

using zrgametest::GameFixture;
using zrgametest::GameSession;
using zrgametest::DemoListTexts;
using zrgametest::DemoWindowShown;
using zrgametest::DemoWindowText;

TEST(SocialServicesFlow, RelationsChatTeamMailAndRanking) {
    GameFixture::Options options = GameFixture::OnFirstMap();
    options.peer.socialPlay = true;
    options.peer.noNotice = true;
    options.peer.scenarioName = "social";
    GameFixture game(options);
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    std::string single, leader, record;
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
        // The unread mail shows the main screen's new-mail button.
        const std::vector<fairygui::GObject*>* newMail = ZRBlock::GetInstance()->GetBlockAllObj("主界面/新邮件按钮");
        ASSERT_TRUE(newMail != nullptr && newMail->size() == 1u);
        EXPECT_TRUE(newMail->front()->isVisible());
        EXPECT_EQ(mail.ReadMail(std::to_string(mail.m_mails.front().m_nMailGuid)), 0);
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("client 1604004"); }));
        // The write window's currency list follows the "mail" group of the
        // settings file; the demo's Setup.json keeps the default: currencies 1 to 3.
        const nlohmann::json money = nlohmann::json::parse(mail.GetWriteMoneyCbxValue());
        ASSERT_EQ(money.size(), 3u);
        EXPECT_EQ(money[0]["值"], "1");
        EXPECT_EQ(money[2]["值"], "3");

        // The ranking window asks for a level page.
        g_pProtection->m_rank.SendLevelRank(0, 0);
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1703231"); }));
        s.Step(5);
        ValueSystem* values = ValueSystem::GetInstance();
        ASSERT_NE(values, nullptr);
        EXPECT_NE(values->GetString("TEMP-刷新个人排行内容").find("演示玩家"), std::string::npos);
        // A click on a ranked player: the program answers from the client setup's
        // rank switch. Off, the click names a row of the power list, which is
        // empty here, so nothing is sent; on ("RankButton=1"), it names the
        // level page's row and asks the server for that player's state.
        ZRSettings* settings = g_pEngine->getSettings();
        ASSERT_NE(settings, nullptr);
        ASSERT_FALSE(settings->m_clientSetup.RankButton);
        g_pProtection->m_rank.PlayerClick(0);
        s.Step(5);
        EXPECT_EQ(game.PeerLineCount("client 1602126"), 0u);
        ApplyClientSetupIni(settings->m_clientSetup, "[Setup]\r\nRankButton=1\r\n");
        g_pProtection->m_rank.PlayerClick(0);
        EXPECT_TRUE(s.StepUntil([&] { return game.PeerSaw("client 1602126"); }));
        g_pProtection->m_rank.PlayerClick(10);  // past the page's ten rows
        s.Step(5);
        EXPECT_EQ(game.PeerLineCount("client 1602126"), 1u);
        settings->m_clientSetup.RankButton = false;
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

        // The social windows the demo scripts opened with the services call,
        // filled from the same services: the two relations, the friend's team
        // of two with its leader, the two mails, the ranking page and the
        // chat record.
        for (const char* window : {"好友", "组队", "邮件-列表", "排行榜", "聊天记录"})
            EXPECT_TRUE(DemoWindowShown(window)) << window;
        std::vector<std::string> relations = DemoListTexts("好友", "好友列表", "名称");
        for (const char* list : {"标记列表", "黑名单列表"})
            for (const std::string& name : DemoListTexts("好友", list, "名称")) relations.push_back(name);
        ASSERT_EQ(relations.size(), 2u);
        EXPECT_EQ(std::count(relations.begin(), relations.end(), "演示玩家"), 1);
        EXPECT_EQ(std::count(relations.begin(), relations.end(), "演示商人"), 1);
        EXPECT_EQ(DemoListTexts("好友", "好友列表", "名称"), std::vector<std::string>{"演示玩家"});
        EXPECT_EQ(DemoListTexts("组队", "队员列表").size(), 2u);
        EXPECT_EQ(DemoWindowText("组队", "队长"), "队长 演示玩家");
        EXPECT_EQ(DemoListTexts("邮件-列表", "列表信息").size(), 2u);
        const std::vector<std::string> ranks = DemoListTexts("排行榜", "排行", "名称");
        EXPECT_TRUE(std::any_of(ranks.begin(), ranks.end(),
                                [](const std::string& r) { return r.find("演示玩家") != std::string::npos; }));
        record = DemoWindowText("聊天记录", "聊天内容");
    });
    std::cout << "聊天记录 " << record << "\n";
    EXPECT_NE(record.find("演示玩家 => 你好"), std::string::npos) << record;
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

// The services call opens the ranking window and asks for its page in the same
// breath: the window stands until the page comes and is filled then; nothing
// reads the page before it came (the client would stop on a message box).
TEST(SocialServicesFlow, TheRankingWindowFillsWhenItsPageComes) {
    GameFixture::Options options = GameFixture::OnFirstMap();
    options.peer.socialPlay = true;
    options.peer.noNotice = true;
    options.peer.scenarioName = "social";
    GameFixture game(options);
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    std::vector<std::string> ranks;
    const int code = game.Run([&](GameSession& s) {
        ASSERT_TRUE(s.EnterGame());
        ASSERT_TRUE(s.StepUntil([] { return DemoWindowShown("排行榜"); }));
        ASSERT_TRUE(s.StepUntil([&] {
            ranks = DemoListTexts("排行榜", "排行", "名称");
            return !ranks.empty();
        }));
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(game.PeerSawInOrder({"peer 1705042 DemoSocialServices", "client 1602124", "peer 1703231"}));
    EXPECT_TRUE(std::any_of(ranks.begin(), ranks.end(),
                            [](const std::string& r) { return r.find("演示玩家") != std::string::npos; }));
}
