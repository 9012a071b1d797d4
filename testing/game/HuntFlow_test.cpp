// Automatic play on the demo map against the demo peer: the client asks to
// start, the peer allows it and claims the monsters for the player, the hunt
// attacks a claimed monster on its own, and after the peer's blow the
// automatic protection drinks a potion.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/ZREngine.h"
#include "play/ActionHost.h"
#include "play/ZRProtection.h"
#include "testing/game/GameFixture.h"
#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"
#include "play/ActionHostFake.h"

using zrgametest::GameFixture;
using zrgametest::GameSession;

namespace {

// Records the chat lines while the start is answered, passing the questions
// the hunt's start asks on to the program's host.
struct HuntChatRecorder : ActionHostFake {
    explicit HuntChatRecorder(ActionHost& program) : program(program) { SetActionHost(this); }
    ~HuntChatRecorder() override { SetActionHost(&program); }
    bool HasMainScreen() override { return program.HasMainScreen(); }
    bool HasGameScene() override { return program.HasGameScene(); }
    std::string GetMapDisplayName() override { return program.GetMapDisplayName(); }
    void AddChatMessage(const std::string& text, const cocos2d::Color4B& first,
                        const cocos2d::Color4B& second) override {
        lines.push_back(text);
        program.AddChatMessage(text, first, second);
    }
    ActionHost& program;
    std::vector<std::string> lines;
};

}  // namespace

TEST(HuntFlow, StartAttackAndPotionAgainstTheDemoPeer) {
    GameFixture game(GameFixture::OnFirstMap());
    const int code = game.PlayInGame([&](GameSession& s) {
        // The monsters and the player's numbers stand first.
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1703042"); }));
        ASSERT_TRUE(s.StepUntil([] { return g_pLocalPlayer != nullptr && g_pLocalPlayer->IsActionIdle(); }));
        ASSERT_NE(g_pProtection, nullptr);
        ZRAutoHunt& hunt = g_pProtection->m_autoHunt;
        ASSERT_EQ(hunt.m_bAllowed, 1) << "the server's configuration allows automatic play";
        // The demo sends no name information for the player himself: he goes
        // by the role he logged in with, the name the peer's claims carry.
        if (g_pLocalPlayer->m_strName.empty()) g_pLocalPlayer->m_strName = "演示角色";
        std::vector<std::string> chat;
        {
            HuntChatRecorder recorder(GetActionHost());
            hunt.SendHuntState(true);
            ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1712002"); }));
            ASSERT_TRUE(s.StepUntil([&] { return hunt.m_bHunting != 0; }));
            chat = recorder.lines;
        }
        for (const std::string& line : chat) std::printf("local chat %s\n", line.c_str());
        ASSERT_FALSE(chat.empty());
        EXPECT_EQ(chat.front(), "[挂机] 开始自动挂机...");
        // The answer claims the two living monsters for the player: claimed
        // by him, they stay his to hunt.
        ASSERT_TRUE(s.StepUntil([&] {
            IWorldHost* world = GetWorldHost();
            ZRActorObject* claimed = world != nullptr ? world->FindActorById(40002) : nullptr;
            return claimed != nullptr && claimed->GetOwnerName() == g_pLocalPlayer->m_strName;
        }));
        // The hunt walks to a monster and hits it; the blow that came with the
        // answer makes the protection use the potion bundle it came with.
        ASSERT_TRUE(s.StepUntil([&] { return g_pLocalPlayer != nullptr && g_pLocalPlayer->m_Ability.m_nHP == 20; }));
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("client 1602021"); }));
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("demo-peer: attack 1601009"); }));
        EXPECT_TRUE(game.PeerSaw("client 1601009 hit target=40001") || game.PeerSaw("client 1601009 hit target=40002"));
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(game.PeerSawInOrder({"client 1607001", "peer 1712002", "demo-peer: autoplay start"}));
    EXPECT_TRUE(game.PeerSawInOrder({"peer 1712002", "client 1601009"}));
}

// A map change while hunting stops the hunt ("切换地图"); with no resume
// mode set nothing is scheduled, so the server hears that it is off, once,
// after the change and not at the log-on's map.
TEST(HuntFlow, AMapChangeWhileHuntingStopsIt) {
    GameFixture::Options options;
    options.peer.mapChangeMs = 9000;
    GameFixture game(options);
    const int code = game.PlayInGame([&](GameSession& s) {
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1703042"); }));
        ASSERT_TRUE(s.StepUntil([] { return g_pLocalPlayer != nullptr && g_pLocalPlayer->IsActionIdle(); }));
        ASSERT_NE(g_pProtection, nullptr);
        ZRAutoHunt& hunt = g_pProtection->m_autoHunt;
        hunt.SendHuntState(true);
        ASSERT_TRUE(s.StepUntil([&] { return hunt.m_bHunting != 0; }));
        EXPECT_FALSE(game.PeerSaw("client 1607002"));
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1703070 demo2"); }));
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("client 1607002"); }));
        EXPECT_EQ(hunt.m_bHunting, 0);
        s.Step(30);
        EXPECT_EQ(hunt.m_bHunting, 0);
        EXPECT_EQ(game.PeerLineCount("client 1607002"), 1u);
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(game.PeerSawInOrder({"client 1607001", "peer 1703070 demo2", "client 1607002"}));
}
