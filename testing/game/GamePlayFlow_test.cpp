// Playing on the demo map against the demo peer: monsters walk and get their
// names, the second player, the welcome notice and the marquee, chat lines,
// hits on the player and a monster's death, in the peer's order; then the
// peer's kick ends the game with its box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/UIMessageBoxWnd.h"
#include "core/ZREngine.h"
#include "play/ZRProtection.h"
#include "scene/ZRScene_Game.h"
#include "ui/ZRBlock.h"
#include "testing/game/GameFixture.h"
#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"

using zrgametest::GameFixture;
using zrgametest::GameSession;

TEST(GamePlayFlow, MonstersNamesMessagesHitsAndDeathInOrder) {
    GameFixture::Options options = GameFixture::OnFirstMap();
    options.peer.kickAfterMs = 10000;  // after the play, which starts two seconds after the containers
    GameFixture game(options);
    const int code = game.PlayInGame([&](GameSession& s) {
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1702032"); }));
        s.Step(30);
        ZRScene_Game* scene = s.GameScene();
        ASSERT_NE(scene, nullptr);
        ZRActorObject* monster = scene->FindActorById(40001);
        ASSERT_NE(monster, nullptr);
        EXPECT_EQ(monster->m_strName, "骷髅");  // trailing digits stripped
        ZRActorObject* second = scene->FindActorById(20001);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->m_strName, "演示玩家");
        ZRActorObject* dead = scene->FindActorById(40003);
        ASSERT_NE(dead, nullptr);
        EXPECT_TRUE(dead->m_bDead);
        ASSERT_NE(g_pLocalPlayer, nullptr);
        EXPECT_EQ(g_pLocalPlayer->m_Ability.m_nHP, 79);
        EXPECT_EQ(g_pLocalPlayer->m_Currencies[1], 1250);
        bool marquee = false;
        for (const ShowMsgEntry& entry : scene->m_ShowMsgs) marquee = marquee || entry.type == 3;
        EXPECT_TRUE(marquee);
        ASSERT_NE(g_pProtection, nullptr);
        EXPECT_EQ(g_pProtection->m_chatService.SecretLines().size(), 1u);
        // The kick: its box, and no reconnection afterwards.
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 601018"); }));
        ASSERT_TRUE(s.StepUntil([] { return UIMessageBoxWnd::GetCurrent() != nullptr; }, 600));
        EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetText(), "玩家主动退出游戏!");
        EXPECT_EQ(scene->m_bNoReconnect, 1);
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(game.PeerSawInOrder({"peer 1702010", "peer 1703005", "peer 1703001", "peer 1702030",
                                     "peer 1702032", "peer 601018"}));
    // Each human that appears (the player at log-on, the second player) has
    // its name asked for.
    EXPECT_GE(game.PeerLineCount("client 1602004"), 2u);
}

TEST(GamePlayFlow, NoticeMidScreenAndTheMarqueeBandAcrossItsRow) {
    GameFixture game(GameFixture::OnFirstMap());
    const int code = game.PlayInGame([&](GameSession& s) {
        ASSERT_TRUE(s.StepUntil([] { return g_pLocalPlayer != nullptr; }));
        ZRScene_Game* scene = s.GameScene();
        ASSERT_NE(scene, nullptr);
        // The demo's notice window (coloured emoticons) would count as other magenta.
        if (ZRBlock* blocks = ZRBlock::GetInstance()) blocks->ShowWindow("公告", 0, "");
        // So would the ground items' name labels and the item notices.
        if (g_pProtection != nullptr) g_pProtection->m_item.ClearGroundItems();
        scene->ClearShowMsgByType(1);
        scene->ClearShowMsgByType(0);
        scene->ClearShowMsgByType(3);
        scene->ClearShowMsgByType(4);
        // Magenta letters, plain text; and a marquee with its band on row 0.
        scene->AddShowMsg(900, 0, "MMMMMMMMMMMM", 0xFFFF00FFu, 0xFF000000u, 0, 0, 0, 0, 0, 0);
        scene->AddShowMsg(901, 3, "公告", 0xFFFFFFFFu, 0xFF000000u, 1, 0, 0, 0, 0, 0);
        s.Step(2);
        zrtest::PixelImage picture = s.Picture();
        ASSERT_FALSE(picture.empty());
        const int w = picture.width, h = picture.height;
        // The notice stands on one line step above (W/2, H/2 - 200), counted
        // from the top: its bottom edge at that point, centred across it.
        const int noticeY = h - (h / 2 - 220) - 10;
        int magenta = 0, elsewhere = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const cocos2d::Color4B c = picture.colourAt(x, y);
                if (c.r > c.g + 60 && c.b > c.g + 60) {
                    const bool near = std::abs(x - w / 2) <= 100 && std::abs(y - noticeY) <= 14;
                    ++(near ? magenta : elsewhere);
                }
            }
        EXPECT_GT(magenta, 50);
        EXPECT_EQ(elsewhere, 0);
        // The band spans the whole top row, left of the text that entered from the right.
        for (int x : {5, w / 4, w / 2}) {
            const cocos2d::Color4B c = picture.colourAt(x, h - 4);
            EXPECT_LT(c.b, 40) << x;  // the olive band over the green tiles
            EXPECT_GT(c.r, 40) << x;
        }
    });
    EXPECT_EQ(code, 0);
}
