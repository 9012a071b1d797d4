// The player's actions against the demo peer: the run-login on entering, a
// click one cell to the right of the player walks it there, "/map" stays on
// the client and a chat line goes to the peer and comes back from 演示者.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/ZREngine.h"
#include "logic/ZRItem.h"
#include "play/ActionHost.h"
#include "play/HotkeyActions.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "testing/game/GameFixture.h"
#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"
#include "play/ActionHostFake.h"

using zrgametest::GameFixture;
using zrgametest::GameSession;

namespace {

// Records the chat lines the action service adds while it is installed and
// passes what "/map" needs on to the program's host.
struct ChatRecorder : ActionHostFake {
    explicit ChatRecorder(ActionHost& program) : program(program) { SetActionHost(this); }
    ~ChatRecorder() override { SetActionHost(&program); }
    bool HasMainScreen() override { return program.HasMainScreen(); }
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

TEST(ActionFlow, RunLoginWalkMapCommandAndChatAgainstTheDemoPeer) {
    GameFixture game;
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    std::string walkLine;
    const int code = game.Run([&](GameSession& s) {
        ASSERT_TRUE(s.EnterGame()) << ::testing::PrintToString(s.ScenesSeen());
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("client 1602001 runlogin"); }));
        ASSERT_TRUE(s.StepUntil([] { return g_pLocalPlayer != nullptr && g_pLocalPlayer->IsActionIdle(); }));
        ZRProtocol* protocol = g_pEngine->getProtocol();
        ASSERT_NE(protocol, nullptr);

        // A walk to the cell right of the player. A map click walks only while its
        // button stays held (a frame without a held button ends the move mode), so
        // the test asks the route walker, which moves the player on its own.
        const int32_t x = g_pLocalPlayer->m_nCellX, y = g_pLocalPlayer->m_nCellY;
        walkLine = "client 1601006 walk dir=2 (" + std::to_string(x + 1) + "," + std::to_string(y) + ")";
        protocol->AutoMoveTo(x + 1, y);
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw(walkLine); }));

        std::string mapLine;
        {
            ChatRecorder recorder(GetActionHost());
            protocol->SendChat("/map");
            if (!recorder.lines.empty()) mapLine = recorder.lines.back();
        }
        std::printf("local /map %s\n", mapLine.c_str());
        EXPECT_NE(mapLine.find("当前地图："), std::string::npos) << mapLine;
        EXPECT_NE(mapLine.find("[id=demo]"), std::string::npos) << mapLine;
        EXPECT_FALSE(game.PeerSaw("client 1602151 say /map"));

        protocol->SendChat("你好");
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("client 1602151 say 你好"); }));
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1703002 演示者: 你好"); }));
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(game.PeerSawInOrder({"client 1602001 runlogin", "demo-peer: runlogin account=demo", walkLine,
                                     "client 1602151 say 你好"}));
    EXPECT_TRUE(game.PeerSaw("version=120020522"));
}

// The pick-up hot key asks the program's host for the item under the player
// (the scene's rules) and sends it through the action service.
TEST(ActionFlow, ThePickUpHotKeyPathReachesThePeer) {
    GameFixture game;
    const int code = game.PlayInGame([&](GameSession& s) {
        // The bag layout decides whether the bag is full; the demo's own ground
        // items are not this test's.
        ASSERT_TRUE(s.StepUntil([] {
            return g_pLocalPlayer != nullptr && g_pProtection != nullptr && g_pProtection->m_bag.GetIndexMaxAll() > 0;
        }));
        g_pProtection->m_item.ClearGroundItems();
        HotkeyHost* host = GetHotkeyHost();
        ASSERT_NE(host, nullptr);
        const int32_t x = g_pLocalPlayer->m_nCellX, y = g_pLocalPlayer->m_nCellY;
        EXPECT_EQ(host->GetDropItemByMapXY(x, y, 1), nullptr);
        GroundItem* item = g_pProtection->m_item.AllocGroundItem();
        ASSERT_NE(item, nullptr);
        item->m_nId = 4242;
        item->m_nX = x;
        item->m_nY = y;
        item->m_strName = "演示物品";
        const void* found = host->GetDropItemByMapXY(x, y, 1);
        ASSERT_EQ(found, item);
        host->SendPickUpItemAt(found, 0, 0);
        EXPECT_TRUE(s.StepUntil([&] { return game.PeerSaw("client 1602015"); }));
    });
    EXPECT_EQ(code, 0);
}
