// The social play of the demo peer: the login notice answered by its OK
// button, the team, the server clock, the castle war, a fire wall, the held
// map change and the pushed configuration file fetched from the resource server.
#include <gtest/gtest.h>

#include <string>

#include "core/ZREvent.h"
#include "core/ZREngine.h"
#include "fairygui/GComponent.h"
#include "fairygui/UIEventType.h"
#include "logic/ZRGuild.h"
#include "logic/ZRTeam.h"
#include "play/ZRProtection.h"
#include "scene/ZRScene_Game.h"
#include "testing/game/GameFixture.h"
#include "world/ZRMap.h"
#include "world/ZRWorldHost.h"

using zrgametest::GameFixture;
using zrgametest::GameSession;

TEST(GameSocialFlow, NoticeTeamWarFireWallHeldMapChangeAndPushedConfig) {
    GameFixture::Options options;
    options.peer.socialPlay = true;
    options.peer.mapChangeMs = 7000;
    options.peer.pushConfigMs = 8000;
    GameFixture game(options);
    const int code = game.PlayInGame([&](GameSession& s) {
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1703083"); }));
        ZRScene_Game* scene = s.GameScene();
        ASSERT_NE(scene, nullptr);
        ASSERT_TRUE(s.StepUntil([&] { return scene->IsLoginNoticeVisible(); }, 600));
        EXPECT_EQ(scene->m_strNoticeButton, "确定(10)");
        // The demo package has no notice panel yet; its OK button's action answers.
        if (fairygui::GObject* ok = scene->m_uiNotice != nullptr ? scene->m_uiNotice->getChild("Btn_OK") : nullptr)
            ok->dispatchEvent(fairygui::UIEventType::Click);
        else
            scene->LoginNoticeConfirm();
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("client 1602028"); }));
        EXPECT_FALSE(scene->IsLoginNoticeVisible());

        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1703178"); }));
        s.Step(10);
        ASSERT_NE(g_pProtection, nullptr);
        ASSERT_EQ(g_pProtection->m_team.m_vecMembers.size(), 2u);
        EXPECT_EQ(g_pProtection->m_guild.m_bInWar, 1);
        EXPECT_EQ(g_pProtection->m_guild.m_strCastleName, "演示城");
        ZREvent* events = g_pEngine->getEvent();
        ASSERT_NE(events, nullptr);
        bool fire = false;
        for (const ZREventRecord* e : events->m_vecLive) fire = fire || (e->id == 70001 && e->x == 33 && e->y == 24);
        EXPECT_TRUE(fire);

        // The map change is held after the clearing, then carried out.
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1703070"); }));
        ASSERT_TRUE(s.StepUntil([&] { return g_pEngine->getMap()->GetMapName() == "demo2"; }, 600));
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("Client/ClientSetup.ini"); }));
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(game.PeerSawInOrder({"peer 1703083", "client 1602028"}));
    EXPECT_TRUE(game.PeerSawInOrder({"peer 1703092", "peer 1703303", "peer 1703178", "peer 1703069",
                                     "peer 1703070", "peer 1703320", "Client/ClientSetup.ini"}));
}
