// Entering the world against the demo peer: the exchange in order through a map
// change and a dropped link.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/ZREngine.h"
#include "engine/CCTypes.h"
#include "gui/UIMainModule.h"
#include "play/ZRProtection.h"
#include "script/ZRScript.h"
#include "settings/ZRSettings.h"
#include "scene/ZRGameEntryHost.h"
#include "testing/game/DemoWindows.h"
#include "testing/game/GameFixture.h"
#include "tools/zr-world/WorldShot.h"
#include "world/ZRActorObject.h"
#include "world/ZRMap.h"
#include "world/ZRWorldHost.h"

using zrgametest::GameFixture;
using zrgametest::GameSession;

namespace {

bool Near(const cocos2d::Color4B& c, int r, int g, int b, int tolerance) {
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

std::string Describe(const cocos2d::Color4B& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// One of the map's back tiles: "demo" has two greens, "demo2" one colour of its own.
bool IsDemoTile(const cocos2d::Color4B& c) { return Near(c, 60, 110, 50, 6) || Near(c, 70, 120, 60, 6); }
bool IsDemo2Tile(const cocos2d::Color4B& c) {
    return Near(c, worldshot::kDemo2Tile[0], worldshot::kDemo2Tile[1], worldshot::kDemo2Tile[2], 6);
}

// Some pixel of a 40 x 40 square at (x, y) (lower left) passes `test`: objects
// standing on the map may cover part of a corner, never all of it.
bool SquareHas(const zrtest::PixelImage& p, int x, int y, const std::function<bool(const cocos2d::Color4B&)>& test) {
    for (int dy = 0; dy < 40; dy += 2)
        for (int dx = 0; dx < 40; dx += 2)
            if (test(p.colourAt(x + dx, y + dy))) return true;
    return false;
}

}  // namespace

TEST(GameEnterFlow, MapServerExchangeInOrderThroughMapChangeAndReconnection) {
    GameFixture::Options options;
    // Room for a ping between the log-on and the map change, then the drop.
    options.peer.mapChangeMs = 8000;
    options.peer.dropAfterMs = 12000;
    GameFixture game(options);
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    bool reconnected = false;
    const int code = game.Run([&](GameSession& s) {
        ASSERT_TRUE(s.EnterGame()) << ::testing::PrintToString(s.ScenesSeen());
        // The link drops once; the scene retries on its own clock and says who it is again.
        reconnected = s.StepUntil([&] { return game.PeerSaw("client 1602002"); });
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(reconnected);
    EXPECT_TRUE(game.PeerSawInOrder({"peer 1703011 demo", "peer 1703010", "client 1602013", "client 500001",
                                     "peer 1703069", "peer 1703070 demo2", "client 1602002"}));
}

TEST(GameEnterFlow, TheMapAroundThePlayerThenTheSecondMap) {
    GameFixture::Options options;
    options.peer.mapChangeMs = 4000;
    GameFixture game(options);
    const int code = game.PlayInGame([&](GameSession& s) {
        ASSERT_TRUE(s.StepUntil([] { return g_pLocalPlayer != nullptr; }));
        // The game tables came from the root (no resource server in the demo), all of them.
        ZRGameEntryHost* tables = ZRGameEntryHost::Installed();
        ASSERT_NE(tables, nullptr);
        EXPECT_EQ(tables->LoaderState().load(), ZRGameEntryHost::kLoaderDone);
        EXPECT_EQ(tables->LoaderError(), "");
        s.Step(10);
        zrtest::PixelImage picture = s.Picture();
        ASSERT_FALSE(picture.empty());
        const int w = picture.width, h = picture.height;
        // The map fills the view: its tiles at the four corners.
        const std::vector<std::pair<int, int>> corners{{0, 0}, {w - 40, 0}, {0, h - 40}, {w - 40, h - 40}};
        for (const auto& [x, y] : corners)
            EXPECT_TRUE(SquareHas(picture, x, y, IsDemoTile)) << x << "," << y << " " << Describe(picture.colourAt(x, y));
        // The local player is a player actor wearing the log-on's dress (look 100,
        // sex 0: "demo_dress" in (200, 60, 50), facing 4 a shade lighter), not a
        // monster look.
        ASSERT_EQ(g_pLocalPlayer->GetRace(), 0);
        const zrtest::PixelImage::Box box = picture.boundingBoxOf(cocos2d::Color4B(204, 64, 54, 255), 6);
        ASSERT_FALSE(box.empty()) << "no dress in the picture";
        EXPECT_LE(box.x, w / 2 + 48);
        EXPECT_GE(box.x + box.width, w / 2 - 48);
        EXPECT_LE(box.y, h / 2 + 64);
        EXPECT_GE(box.y + box.height, h / 2 - 64);
        EXPECT_LT(box.width, 96);

        // The map change (held after the clearing until the player stands): demo2's own tiles.
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1703070 demo2"); }));
        s.Step(10);
        picture = s.Picture();
        for (const auto& [x, y] : corners)
            EXPECT_TRUE(SquareHas(picture, x, y, IsDemo2Tile)) << x << "," << y << " " << Describe(picture.colourAt(x, y));
    });
    EXPECT_EQ(code, 0);
}

// Setup.json's bag "multi_bag": applying the held map change hides the bag
// and the character window with it; with the switch off they stay open.
TEST(GameEnterFlow, TheMultiBagSwitchClosesTheBagAndCharacterWindowsOnAMapChange) {
    for (const bool on : {false, true}) {
        GameFixture::Options options;
        options.peer.mapChangeMs = 4000;
        GameFixture game(options);
        const int code = game.PlayInGame([&](GameSession& s) {
            ASSERT_TRUE(s.StepUntil([] { return g_pLocalPlayer != nullptr; }));
            ZRSettings* settings = g_pEngine->getSettings();
            ASSERT_NE(settings, nullptr);
            settings->m_setupJson.bag.multi_bag = on;
            ASSERT_NE(zrgametest::OpenDemoWindow("背包"), nullptr);
            ASSERT_NE(zrgametest::OpenDemoWindow("角色"), nullptr);
            s.Step(2);
            ASSERT_TRUE(zrgametest::DemoWindowShown("背包"));
            ASSERT_TRUE(zrgametest::DemoWindowShown("角色"));
            ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1703070 demo2"); }));
            // Applied once the player stands on the new map's arrival cell.
            ASSERT_TRUE(s.StepUntil([] {
                return g_pEngine->getMap() != nullptr && g_pEngine->getMap()->GetMapName() == "demo2";
            }));
            s.Step(2);
            EXPECT_EQ(zrgametest::DemoWindowShown("背包"), !on) << on;
            EXPECT_EQ(zrgametest::DemoWindowShown("角色"), !on) << on;
            settings->m_setupJson.bag.multi_bag = false;
        });
        EXPECT_EQ(code, 0) << on;
    }
}

// Recycling that the scripts turned on (with the bag window open) is asked for
// again when the second map's log-on creates the new player: activity 250.
TEST(GameEnterFlow, RecyclingTheScriptsTurnedOnIsAskedForAtTheNextLogOn) {
    GameFixture::Options options;
    options.peer.mapChangeMs = 6000;
    GameFixture game(options);
    const int code = game.PlayInGame([&](GameSession& s) {
        ASSERT_TRUE(s.StepUntil([] { return g_pLocalPlayer != nullptr && UIMainModule::GetInstance() != nullptr; }));
        EXPECT_FALSE(game.PeerSaw("client 1602173"));
        lua_State* L = ZRScriptLuaState();
        ASSERT_EQ(luaL_dostring(L, "ZRScript:ShowWindow(\"背包\", 1)\n"
                                   "ZRScript:SetAutoRecycleType({\"金创药(小量)\"})"),
                  0);
        ASSERT_TRUE(g_pProtection != nullptr && g_pProtection->m_bag.IsAutoRecycleOn());
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1703070 demo2"); }));
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("client 1602173"); }));
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(game.PeerSawInOrder({"peer 1703070 demo2", "peer 1703010", "client 1602173"}));
}
