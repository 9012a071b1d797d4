// The guild against the demo peer's "guild" scenario: the server opens the
// guild windows, the guild home asks for its level's workshop, the member list
// of the master and three members.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "DemoScenarios.h"
#include "core/ZREngine.h"
#include "logic/ZRGuild.h"
#include "play/ZRProtection.h"
#include "settings/ValueSystem.h"
#include "testing/TempDir.h"
#include "testing/game/GameFixture.h"

using zrgametest::GameFixture;
using zrgametest::GameSession;

TEST(GuildFlow, WindowRequestHomeWorkshopAndMembers) {
    zrtest::TempDir dir("guild-flow");
    const std::string scenarios = dir.path() + "/scenarios.txt";
    std::string error;
    ASSERT_TRUE(demoroot::writeDemoScenarios(scenarios, &error)) << error;
    GameFixture::Options options;
    options.peer.scenarioFile = scenarios;
    options.peer.scenarioName = "guild";
    GameFixture game(options);
    ASSERT_TRUE(game.Start(error)) << error;
    const int code = game.Run([&](GameSession& s) {
        ASSERT_TRUE(s.EnterGame());
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1703142"); }, 900));
        ASSERT_NE(g_pProtection, nullptr);
        ZRGuild& guild = g_pProtection->m_guild;
        // What the guild window's script asks when it opens.
        guild.SendGuildBase();
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1703257"); }, 600));
        ASSERT_TRUE(s.StepUntil([&] { return guild.m_vecMakeItems.size() == 2; }, 600));
        guild.SendMember(0, -1, 0);
        ASSERT_TRUE(s.StepUntil([&] { return guild.m_vecMembers.size() == 4; }, 600));
        ValueSystem* values = ValueSystem::GetInstance();
        ASSERT_NE(values, nullptr);
        const std::string base = values->GetString("TEMP-行会基础信息");
        std::cout << "TEMP-行会基础信息 " << base << std::endl;
        EXPECT_NE(base.find("\"szName\":\"演示行会\""), std::string::npos);
        EXPECT_NE(base.find("\"onlineCnt\""), std::string::npos);
        const std::string members = values->GetString("TEMP-行会成员列表");
        std::cout << "TEMP-行会成员列表 " << members << std::endl;
        EXPECT_EQ(guild.GetGuildMakeID(), 30002);
        EXPECT_NE(values->GetString("TEMP-行会制作信息").find("itemName"), std::string::npos);
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(game.PeerSawInOrder({"peer 1703328", "client 1602078", "peer 1703142", "client 1602082",
                                     "peer 1703146", "client 1602086", "peer 1703257", "client 1602097",
                                     "peer 1703150"}));
}
