// The main screen's server buttons against the demo peer: the chat word
// "按钮" makes the peer send its button and a 30 s buff (1704003); a click on
// the button reaches the peer as 1602190 with the command word and id, and
// the buff ends 30 s after it came.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "core/ZREngine.h"
#include "core/ZRText.h"
#include "gui/UIMainModule.h"
#include "logic/ItemRequests.h"
#include "messages/MsgChat.h"
#include "play/ZRProtocol.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "testing/game/DemoWindows.h"
#include "testing/game/GameFixture.h"
#include "ui/ZRUIButton.h"
#include "world/ZRWorldHost.h"

using zrgametest::GameFixture;
using zrgametest::GameSession;

TEST(MainWindowsFlow, TheServersButtonAndBuffOnTheMainScreen) {
    GameFixture game;
    const int code = game.PlayInGame([&](GameSession& s) {
        ASSERT_TRUE(s.StepUntil([] { return g_pLocalPlayer != nullptr && UIMainModule::GetInstance() != nullptr; }));
        s.Step(10);
        UIMainModule* main = UIMainModule::GetInstance();
        CMSG_CLIENT_SAY say;
        say.m_strText = Utf8ToGbk("按钮");
        ASSERT_TRUE(SendGameMessage(1602151, nullptr, &say));
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1704003"); }));
        ASSERT_TRUE(s.StepUntil([&] { return main->m_mapUserButtons.size() == 2; }));
        const uint32_t cameAt = UIMainModule::NowMs();  // the buff came this frame
        ZRUIButton* button = main->m_mapUserButtons[1];
        ZRUIButton* buff = main->m_mapUserButtons[2];
        ASSERT_NE(button, nullptr);
        ASSERT_NE(buff, nullptr);
        EXPECT_EQ(button->m_nEndTime, 0u);
        EXPECT_NE(buff->m_nEndTime, 0u);
        EXPECT_FALSE(button->m_strHoverText.empty());

        // A click goes back with the word as the server sent it and the id.
        ASSERT_TRUE(button->m_onClick);
        button->m_onClick(button);
        EXPECT_TRUE(s.StepUntil([&] { return game.PeerSaw("client 1602190 addbutton 1"); }));

        // Thirty seconds after it came the buff goes (the frame's own step, at
        // that frame time, so the test does not run 1,875 frames); the button stays.
        const uint32_t end = buff->m_nEndTime;
        EXPECT_GE(end, cameAt + 29000);
        EXPECT_LE(end, cameAt + 30000);
        main->UpdateUserButtons(end - 1);
        EXPECT_EQ(main->m_mapUserButtons.count(2), 1u);
        main->UpdateUserButtons(end);
        EXPECT_EQ(main->m_mapUserButtons.count(2), 0u);
        EXPECT_EQ(main->m_mapUserButtons.count(1), 1u);
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(game.PeerSawInOrder({"peer 1704003", "client 1602190 addbutton 1"}));
}

// The game's refresh closes the main screen's windows that Setup.json's
// ui_main "close_on_refresh" names and leaves the others; it sets the refresh
// marker the scripts can read.
TEST(MainWindowsFlow, TheRefreshClosesTheWindowsSetupJsonMarks) {
    GameFixture game;
    const int code = game.PlayInGame([&](GameSession& s) {
        ASSERT_TRUE(s.StepUntil([] { return g_pLocalPlayer != nullptr && UIMainModule::GetInstance() != nullptr; }));
        s.Step(10);
        ZRSettings* settings = g_pEngine->getSettings();
        ASSERT_NE(settings, nullptr);
        ASSERT_TRUE(settings->m_setupJson.FromJson(nlohmann::json::parse(R"({"ui_main":{"close_on_refresh":["角色"]}})")));
        ASSERT_NE(zrgametest::OpenDemoWindow("角色"), nullptr);
        ASSERT_NE(zrgametest::OpenDemoWindow("背包"), nullptr);
        s.Step(2);
        ASSERT_TRUE(zrgametest::DemoWindowShown("角色"));
        ASSERT_TRUE(zrgametest::DemoWindowShown("背包"));
        ValueSystem::GetInstance()->Remove(ZRProtocol::kRefreshMarker);
        g_pEngine->getProtocol()->ResetOnRefresh();
        s.Step(2);
        EXPECT_FALSE(zrgametest::DemoWindowShown("角色"));
        EXPECT_TRUE(zrgametest::DemoWindowShown("背包"));
        EXPECT_TRUE(ValueSystem::GetInstance()->GetBool(ZRProtocol::kRefreshMarker, false));
        settings->m_setupJson.ui_main.close_on_refresh.clear();
    });
    EXPECT_EQ(code, 0);
}
