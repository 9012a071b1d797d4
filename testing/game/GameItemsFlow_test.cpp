// Items against the demo peer: the bag and worn lists after log-on, the ground
// item on the player's cell picked up with the pick-up key's path, the peer's
// answer taking it off the ground and into the bag with its found notice in
// notice area 1, and the demo manager script's "BAG_UPDATE" print.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/ZRStringHelper.h"
#include "core/ZREngine.h"
#include "logic/ZRGlobalItems.h"
#include "play/HotkeyActions.h"
#include "play/ZRProtection.h"
#include "scene/ZRScene_Game.h"
#include "testing/game/GameFixture.h"
#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"

using zrgametest::GameFixture;
using zrgametest::GameSession;

namespace {
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}
}  // namespace

TEST(GameItemsFlow, PickUpTheItemOnThePlayersCellAgainstTheDemoPeer) {
    GameFixture::Options options;
    options.peer.mapChangeMs = 0;
    GameFixture game(options);
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    const int code = game.Run([&](GameSession& s) {
        ASSERT_TRUE(s.EnterGame());
        ASSERT_TRUE(s.StepUntil([] {
            return g_pLocalPlayer != nullptr && g_pProtection != nullptr &&
                   g_pProtection->m_item.FindGroundItem(5003) != nullptr;
        }));
        // The bag list and the worn list arrived through their handlers.
        ZRBag& bag = g_pProtection->m_bag;
        ASSERT_NE(bag.FindItemById(1001), nullptr);
        EXPECT_EQ(bag.FindItemById(1001)->GetName(), "金创药(小量)");
        EXPECT_EQ(g_EquipItems[0].m_data.m_nGuid, 1101u);

        HotkeyHost* host = GetHotkeyHost();
        ASSERT_NE(host, nullptr);
        const void* item = nullptr;
        ASSERT_TRUE(s.StepUntil([&] {
            item = host->GetDropItemByMapXY(g_pLocalPlayer->m_nCellX, g_pLocalPlayer->m_nCellY, 1);
            return item != nullptr;
        }));
        host->SendPickUpItemAt(item, 0, 0);
        ASSERT_TRUE(s.StepUntil([&] { return bag.FindItemById(5003) != nullptr; }));
        EXPECT_EQ(g_pProtection->m_item.FindGroundItem(5003), nullptr);
        EXPECT_EQ(bag.FindItemById(5003)->GetName(), "铁戒指");
        ZRScene_Game* scene = s.GameScene();
        ASSERT_NE(scene, nullptr);
        bool notice = false;
        std::string texts;
        for (const ShowMsgEntry& entry : scene->m_ShowMsgs) {
            texts += std::to_string(entry.type) + ":" + entry.text + "\n";
            notice = notice || (entry.type == 1 && entry.text.find("铁戒指") == 0 && entry.text.find("被发现") != std::string::npos);
        }
        EXPECT_TRUE(notice) << texts;
        // Drawn in area 1: a line object of type 1 on the scene.
        ASSERT_TRUE(s.StepUntil([&] { return !scene->m_ShowMsgLines[1].empty(); }, 120));
        cocos2d::Node* line = scene->m_ShowMsgLines[1].front();
        EXPECT_TRUE(line->isVisible());
        EXPECT_NEAR(line->getPositionX(), scene->m_ShowMsgPos[1].x, 400.0f);
        const zrtest::PixelImage picture = s.Picture();
        ASSERT_GT(picture.width, 0);
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(game.PeerSawInOrder({"peer 1703020", "peer 1703056", "client 1602015", "peer 1703057",
                                     "peer 1703018"}));
    const std::string log = ReadFile(ProgramDirectory() + "/Temp/Qel2.log");
    EXPECT_NE(log.find("【LUA-print】BAG_UPDATE leftNum="), std::string::npos);
    EXPECT_NE(log.find("itemName=铁戒指 strGuid=5003"), std::string::npos);
}
