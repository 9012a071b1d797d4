// Items against the demo peer: the bag and worn lists after log-on, the ground
// item on the player's cell picked up with a click on that cell, the peer's
// answer taking it off the ground and into the bag (and into the open bag
// window's cell) with its found notice in notice area 1, and the demo manager
// script's "BAG_UPDATE" print; then a bag item carried and let go over the map
// reaches the peer as a drop request.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "core/ZRStringHelper.h"
#include "core/ZREngine.h"
#include "fairygui/GComponent.h"
#include "fairygui/GList.h"
#include "gui/UIMainModule.h"
#include "logic/ZRItem.h"
#include "logic/ZRGlobalItems.h"
#include "messages/ItemTemplate.h"
#include "play/ZRProtection.h"
#include "scene/ZRScene_Game.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "testing/game/DemoWindows.h"
#include "testing/game/GameFixture.h"
#include "ui/UIItemComp.h"
#include "world/ZRActorObject.h"
#include "world/ZRMap.h"
#include "world/ZRMapLayer.h"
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
    GameFixture game(GameFixture::OnFirstMap());
    const int code = game.PlayInGame([&](GameSession& s) {
        ASSERT_TRUE(s.StepUntil([] {
            return g_pLocalPlayer != nullptr && g_pProtection != nullptr &&
                   g_pProtection->m_item.FindGroundItem(5003) != nullptr;
        }));
        // The bag list and the worn list arrived through their handlers.
        ZRBag& bag = g_pProtection->m_bag;
        ASSERT_NE(bag.FindItemById(1001), nullptr);
        EXPECT_EQ(bag.FindItemById(1001)->GetName(), "金创药(小量)");
        EXPECT_EQ(g_EquipItems[0].m_data.m_nGuid, 1101u);
        // The bag window is open while the item comes.
        ASSERT_NE(zrgametest::OpenDemoWindow("背包"), nullptr);
        s.Step(2);

        // A left click on the player's own cell asks for what lies there,
        // once the player stands idle.
        ZRScene_Game* scene = s.GameScene();
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(scene->GetMapLayer(), nullptr);
        int frames = 0;
        ASSERT_TRUE(s.StepUntil([&] {
            if (game.PeerSaw("client 1602015")) return true;
            // One click, then half a second for the request to arrive.
            if (frames++ % 30 != 0) return false;
            const WorldPoint at = g_pEngine->getMap()->CellToPixel(g_pLocalPlayer->m_nCellX, g_pLocalPlayer->m_nCellY, false);
            scene->m_Pointer.m_fMouseX = scene->GetMapLayer()->getPositionX() + at.x;
            scene->m_Pointer.m_fMouseY = scene->GetMapLayer()->getPositionY() + at.y;
            scene->m_Pointer.m_bClickOnUI = false;
            scene->ProcessMouseClick();
            return false;
        }));
        ASSERT_TRUE(s.StepUntil([&] { return bag.FindItemById(5003) != nullptr; }));
        // The bag window's cell of its index is given the record and drawn from it.
        const int32_t ringCell = bag.GetItemBagIndex(bag.FindItemById(5003));
        ASSERT_GE(ringCell, bag.m_quickBarCount);
        UIItemComp* ringSlot = bag.m_itemComps.At(ringCell);
        ASSERT_NE(ringSlot, nullptr);
        EXPECT_EQ(ringSlot->GetComponent(),
                  zrgametest::DemoWindowChild("背包", "格子" + std::to_string(ringCell - bag.m_quickBarCount)));
        EXPECT_EQ(ringSlot->GetItem(), &bag.m_items[static_cast<size_t>(ringCell)]);
        EXPECT_EQ(ringSlot->GetComponent()->getCustomData().asString(), "铁戒指");
        EXPECT_EQ(g_pProtection->m_item.FindGroundItem(5003), nullptr);
        EXPECT_EQ(bag.FindItemById(5003)->GetName(), "铁戒指");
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
        EXPECT_EQ(line->getOpacity(), 255);  // a notice without colours of its own is not see-through
        EXPECT_NEAR(line->getPositionX(), scene->m_ShowMsgPos[1].x, 400.0f);
        const zrtest::PixelImage picture = s.Picture();
        ASSERT_GT(picture.width, 0);

        // The bag's 木剑 carried from its cell and let go over the map: the
        // item service holds a copy, takes the next-drop time and asks the
        // peer to drop it whole.
        UIMainModule* main = UIMainModule::GetInstance();
        ASSERT_NE(main, nullptr);
        const CGameItem* sword = bag.FindItemById(1003);
        ASSERT_NE(sword, nullptr);
        main->SetMovingItem(*sword, 0, 6);
        ASSERT_TRUE(main->m_movingItem.IsValid());
        ZRItem& items = g_pProtection->m_item;
        items.SetNextDropTime(0);
        scene->GetMapLayer()->DropCarriedItem(scene->m_nCurTime);
        EXPECT_EQ(items.GetNextDropTime(), scene->m_nCurTime + 100);
        EXPECT_FALSE(main->m_movingItem.IsValid());
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("client 1602014"); }));
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(game.PeerSawInOrder({"peer 1703020", "peer 1703056", "client 1602015", "peer 1703057",
                                     "peer 1703018"}));
    const std::string log = ReadFile(ProgramDirectory() + "/Temp/Qel2.log");
    EXPECT_NE(log.find("【LUA-print】BAG_UPDATE leftNum="), std::string::npos);
    EXPECT_NE(log.find("itemName=铁戒指 strGuid=5003"), std::string::npos);
}

// A full bag: the click on the item's cell gives the bag-full chat line and
// asks the peer nothing; with Setup.json's bag "pickup_when_full" on and the
// item's template giving both stacking values, the same click through the map
// layer's host asks the peer for it and the peer takes it off the ground.
TEST(GameItemsFlow, AFullBagPicksUpOnlyWhatTheSetupAllowsAgainstTheDemoPeer) {
    GameFixture game(GameFixture::OnFirstMap());
    const int code = game.PlayInGame([&](GameSession& s) {
        // The player's own pick-up would take the ring in the frame it lands,
        // before the bag is filled: this case is about the click. Off before
        // the log-on is handled, so before any ground item lies there.
        ASSERT_EQ(g_pLocalPlayer, nullptr);
        ASSERT_NE(ValueSystem::GetInstance(), nullptr);
        ValueSystem::GetInstance()->SetBool("CXX-物品-自动拾取", false);
        ASSERT_TRUE(s.StepUntil([] {
            return g_pLocalPlayer != nullptr && g_pProtection != nullptr &&
                   g_pProtection->m_item.FindGroundItem(5003) != nullptr &&
                   g_pProtection->m_bag.FindItemById(1001) != nullptr;
        }));
        ZRBag& bag = g_pProtection->m_bag;
        const CGameItem filler = *bag.FindItemById(1001);
        uint64_t guid = 90000;
        for (CGameItem& cell : bag.m_items)
            if (!cell.IsValid()) {
                cell = filler;
                cell.m_data.m_nGuid = guid++;
            }
        ASSERT_TRUE(bag.IsFull(false));
        ZRSettings* settings = g_pEngine->getSettings();
        ASSERT_NE(settings, nullptr);
        ZRScene_Game* scene = s.GameScene();
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(scene->GetMapLayer(), nullptr);
        ASSERT_NE(scene->GetMainComponent(), nullptr);
        auto* chat = dynamic_cast<fairygui::GList*>(scene->GetMainComponent()->getChild("List_ChatMsg"));
        ASSERT_NE(chat, nullptr);
        auto chatSays = [&](const std::string& text) {
            for (int i = 0; i < chat->numChildren(); ++i) {
                auto* row = dynamic_cast<fairygui::GComponent*>(chat->getChildAt(i));
                fairygui::GObject* line = row != nullptr ? row->getChild("Text") : nullptr;
                if (line != nullptr && line->getText().find(text) != std::string::npos) return true;
            }
            return false;
        };
        // One click on the player's cell each half second until `done`.
        auto clickUntil = [&](const std::function<bool()>& done) {
            int frames = 0;
            return s.StepUntil([&] {
                if (done()) return true;
                if (frames++ % 30 != 0) return false;
                const WorldPoint at =
                    g_pEngine->getMap()->CellToPixel(g_pLocalPlayer->m_nCellX, g_pLocalPlayer->m_nCellY, false);
                scene->m_Pointer.m_fMouseX = scene->GetMapLayer()->getPositionX() + at.x;
                scene->m_Pointer.m_fMouseY = scene->GetMapLayer()->getPositionY() + at.y;
                scene->m_Pointer.m_bClickOnUI = false;
                scene->ProcessMouseClick();
                return false;
            });
        };
        settings->m_setupJson.bag.pickup_when_full = false;
        ASSERT_TRUE(clickUntil([&] { return chatSays("〖提示〗背包已满"); }));
        EXPECT_FALSE(game.PeerSaw("client 1602015"));
        EXPECT_NE(g_pProtection->m_item.FindGroundItem(5003), nullptr);

        // 铁戒指's template given both stacking values, and the switch on.
        tagItemTemplate* ring = nullptr;
        for (tagItemTemplate& record : ItemTemplates().Records())
            if (record.m_strName == "铁戒指") ring = &record;
        ASSERT_NE(ring, nullptr);
        ring->m_vecAttrs.push_back(tagItemAttr{0, 20, 50});
        settings->m_setupJson.bag.pickup_when_full = true;
        ASSERT_TRUE(clickUntil([&] { return game.PeerSaw("client 1602015"); }));
        ASSERT_TRUE(s.StepUntil([] { return g_pProtection->m_item.FindGroundItem(5003) == nullptr; }));
        settings->m_setupJson.bag.pickup_when_full = false;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(game.PeerSawInOrder({"client 1602015", "peer 1703057"}));
}
