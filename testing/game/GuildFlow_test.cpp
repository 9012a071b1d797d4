// The guild against the demo peer's "guild" scenario: the server opens the
// guild window, whose demo script asks for the guild home (its level's
// workshop follows) and the member list of the master and three members, and
// shows the name, the notice, the members and the offers with their icons.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "DemoScenarios.h"
#include "core/ZREngine.h"
#include "fairygui/GButton.h"
#include "fairygui/GList.h"
#include "fairygui/GLoader.h"
#include "logic/ZRGuild.h"
#include "play/ZRProtection.h"
#include "settings/ValueSystem.h"
#include "testing/TempDir.h"
#include "testing/game/DemoWindows.h"
#include "testing/game/GameFixture.h"

using zrgametest::GameFixture;
using zrgametest::GameSession;
using zrgametest::DemoListTexts;
using zrgametest::DemoWindow;
using zrgametest::DemoWindowChild;
using zrgametest::DemoWindowShown;
using zrgametest::DemoWindowText;
using zrgametest::RunDemoLua;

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
        // The server opened the guild window: its script asks for the guild
        // home, whose level's workshop the client asks for, then the members.
        ASSERT_TRUE(s.StepUntil([&] { return DemoWindowShown("行会"); }, 120));
        // A script opening the guild window gets that window back.
        ASSERT_TRUE(RunDemoLua("zrFlowGuildWnd = ZREngine:getLogic():getGuild():OpenGuildWnd():getAddressNumber()"));
        lua_State* L = ZRScriptLuaState();
        lua_getglobal(L, "zrFlowGuildWnd");
        const auto address = static_cast<int32_t>(lua_tointeger(L, -1));
        lua_pop(L, 1);
        EXPECT_EQ(address, static_cast<int32_t>(reinterpret_cast<uintptr_t>(DemoWindow("行会"))));
        EXPECT_TRUE(DemoWindowShown("行会"));
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1703257"); }, 600));
        ASSERT_TRUE(s.StepUntil([&] { return DemoListTexts("行会", "制作列表").size() == 2; }, 600));
        ASSERT_TRUE(s.StepUntil([&] { return DemoListTexts("行会", "成员列表").size() == 4; }, 600));
        EXPECT_EQ(guild.m_vecMakeItems.size(), 2u);
        EXPECT_EQ(guild.m_vecMembers.size(), 4u);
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
        // What the window shows: the name, the notice in lines, the four
        // members and the two workshop offers with their item icons.
        const std::string title = DemoWindowText("行会", "行会名");
        const std::string notice = DemoWindowText("行会", "公告");
        std::cout << "行会 " << title << "\n公告 " << notice << std::endl;
        size_t online = 0;
        for (const char* at = members.c_str(); (at = std::strstr(at, "\"bOnline\":true")) != nullptr; ++at) ++online;
        EXPECT_EQ(title, "演示行会  在线 " + std::to_string(online));
        EXPECT_NE(notice.find('\n'), std::string::npos) << notice;
        EXPECT_EQ(notice.find('\\'), std::string::npos) << notice;
        for (const std::string& name : DemoListTexts("行会", "成员列表", "名称")) std::cout << "成员 " << name << std::endl;
        EXPECT_EQ(DemoWindowText("行会", "成员"), "成员 4");
        const std::vector<std::string> offers = DemoListTexts("行会", "制作列表", "名称");
        for (const std::string& offer : offers) {
            std::cout << "制作 " << offer << std::endl;
            EXPECT_FALSE(offer.empty());
        }
        auto* workshop = dynamic_cast<fairygui::GList*>(DemoWindowChild("行会", "制作列表"));
        ASSERT_NE(workshop, nullptr);
        for (int i = 0; i < workshop->getNumItems(); ++i) {
            auto* row = dynamic_cast<fairygui::GButton*>(workshop->getChildAt(i));
            ASSERT_NE(row, nullptr);
            auto* icon = dynamic_cast<fairygui::GLoader*>(row->getChild("icon"));
            ASSERT_NE(icon, nullptr);
            EXPECT_GT(icon->getContentSize().width, 0) << "offer " << i << " has no icon";
        }
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(game.PeerSawInOrder({"peer 1703328", "client 1602078", "peer 1703142", "client 1602082",
                                     "peer 1703146", "client 1602086", "peer 1703257", "client 1602097",
                                     "peer 1703150"}));
}
