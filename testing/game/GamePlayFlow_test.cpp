// Playing on the demo map against the demo peer: monsters walk and get their
// names, the second player, the welcome notice and the marquee, chat lines,
// hits on the player and a monster's death, in the peer's order; then the
// peer's kick ends the game with its box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "DemoScenario.h"
#include "core/UIMessageBoxWnd.h"
#include "engine/CCDirector.h"
#include "engine/CCLabel.h"
#include "fairygui/FUIRichText.h"
#include "fairygui/GComponent.h"
#include "fairygui/GRichTextField.h"
#include "fairygui/GRoot.h"
#include "fairygui/HtmlElement.h"
#include "core/ZREngine.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "scene/ZRScene_Game.h"
#include "script/ZRScript.h"
#include "ui/ZRBlock.h"
#include "testing/TempDir.h"
#include "testing/game/GameFixture.h"
#include "tools/zr-world/WorldShot.h"
#include "world/ZRActorObject.h"
#include "world/ZRMap.h"
#include "world/ZRWorldHost.h"

using zrgametest::GameFixture;
using zrgametest::GameSession;

namespace {

// What a message box shows of its text: the runs its rich field laid out,
// without the markup's tags ("" when the box has no rich text field).
std::string ShownBoxText(const UIMessageBoxWnd& box) {
    auto* window = static_cast<fairygui::GComponent*>(box.m_pView);
    auto* content = window != nullptr ? dynamic_cast<fairygui::GComponent*>(window->getChild("content")) : nullptr;
    if (content == nullptr) return std::string();
    for (const char* name : {"Ensure", "Cancel", "Agree"}) {
        auto* panel = dynamic_cast<fairygui::GComponent*>(content->getChild(name));
        if (panel == nullptr || !panel->isVisible()) continue;
        auto* holder = dynamic_cast<fairygui::GComponent*>(panel->getChild("Content"));
        auto* field = holder != nullptr ? dynamic_cast<fairygui::GRichTextField*>(holder->getChild("Content")) : nullptr;
        if (field == nullptr || field->GetRichText() == nullptr) return std::string();
        field->GetRichText()->getContentSize();  // lays the text out
        std::string shown;
        for (const fairygui::HtmlElement* e : field->GetRichText()->getElements())
            if (e->type == fairygui::HtmlElementKind::TEXT) shown += e->text;
        return shown;
    }
    return std::string();
}

}  // namespace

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
        // The names over the actors are readable: the letters in the name
        // colour (the default, white) with the dark outline right around them.
        // The windows the demo opens on entering (bag, storage) are closed
        // first, as a player would to look at the map; then one label among
        // the monsters and the NPC shows both.
        {
            if (fairygui::GRoot* root = fairygui::GRoot::getInstance()) root->closeAllWindows();
            s.Step(2);
            const zrtest::PixelImage picture = s.Picture();
            const cocos2d::Size win = cocos2d::Director::getInstance()->getWinSize();
            const float scale = win.width > 0 ? static_cast<float>(picture.width) / win.width : 1.0f;
            const cocos2d::Color4B white(255, 255, 255, 255), black(0, 0, 0, 255);
            size_t bestLetters = 0, bestOutline = 0;
            for (const uint64_t id : {40001ull, 40002ull, 50001ull}) {
                ZRActorObject* actor = scene->FindActorById(id);
                cocos2d::Label* label = actor != nullptr ? actor->m_pNameLabel : nullptr;
                if (label == nullptr || !label->isVisible()) continue;
                const cocos2d::Size size = label->getContentSize();
                const cocos2d::Vec2 a = label->convertToWorldSpace(cocos2d::Vec2(0, 0));
                const cocos2d::Vec2 b = label->convertToWorldSpace(cocos2d::Vec2(size.width, size.height));
                size_t letters = 0, outline = 0;
                for (int y = static_cast<int>(std::min(a.y, b.y) * scale); y <= static_cast<int>(std::max(a.y, b.y) * scale); ++y)
                    for (int x = static_cast<int>(std::min(a.x, b.x) * scale);
                         x <= static_cast<int>(std::max(a.x, b.x) * scale); ++x) {
                        if (zrtest::PixelImage::near(picture.colourAt(x, y), white, 40)) {
                            ++letters;
                        } else if (zrtest::PixelImage::near(picture.colourAt(x, y), black, 40)) {
                            // Outline: dark next to a letter pixel.
                            bool nextToLetter = false;
                            for (const auto& [dx, dy] :
                                 {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
                                nextToLetter =
                                    nextToLetter || zrtest::PixelImage::near(picture.colourAt(x + dx, y + dy), white, 40);
                            if (nextToLetter) ++outline;
                        }
                    }
                if (std::min(letters, outline) > std::min(bestLetters, bestOutline)) bestLetters = letters, bestOutline = outline;
            }
            EXPECT_GE(bestLetters, 10u) << "letter pixels in a name label";
            EXPECT_GE(bestOutline, 10u) << "outline pixels around its letters";
        }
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
        // Its field shows the text, its markup's tags taking effect.
        EXPECT_EQ(ShownBoxText(*UIMessageBoxWnd::GetCurrent()), "玩家主动退出游戏!");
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

// The player asks the demo map's door to open; the server later moves him
// onto that map again (the same name, its id in other letters): the client
// asks how the door stands, with its cell, and the peer's answer opens it.
TEST(GamePlayFlow, ComingBackToTheDoorsMapAsksHowTheDoorStands) {
    demopeer::Scenario scenario = demopeer::DemoScenario();
    scenario.name = "door-return";
    auto& enter = scenario.steps(demopeer::ScenarioPhase::Enter);
    const auto logon = std::find_if(enter.begin(), enter.end(), [](const auto& st) { return st.id == 1703010; });
    ASSERT_NE(logon, enter.end());
    auto& change = scenario.steps(demopeer::ScenarioPhase::MapChange);
    change.clear();
    demopeer::ScenarioStep newMap;
    newMap.id = 1703011;
    newMap.fields = {{"dir", "4"}, {"x", "32"}, {"y", "24"}, {"map", demopeer::kDemoMap}, {"mapid", "DEMO"}};
    change.push_back(newMap);
    change.push_back(*logon);
    zrtest::TempDir dir("door-return-flow");
    const std::string scenarios = dir.path() + "/scenarios.txt";
    std::string error;
    ASSERT_TRUE(demopeer::SaveScenarioFile(scenarios, {scenario}, error)) << error;
    GameFixture::Options options;
    options.peer.scenarioFile = scenarios;
    options.peer.scenarioName = scenario.name;
    options.peer.mapChangeMs = 12000;  // well after the walk to the door
    GameFixture game(options);
    ASSERT_TRUE(game.Start(error)) << error;
    const int32_t doorX = worldshot::kDemoDoorCells[0][0], doorY = worldshot::kDemoDoorCells[0][1];
    const std::string cell = "(" + std::to_string(doorX) + "," + std::to_string(doorY) + ")";
    bool openAgain = false;
    const int code = game.Run([&](GameSession& s) {
        ASSERT_TRUE(s.EnterGame());
        ASSERT_TRUE(s.StepUntil([] { return g_pLocalPlayer != nullptr && g_pLocalPlayer->IsActionIdle(); }));
        ZRScene_Game* scene = s.GameScene();
        ZRProtocol* protocol = g_pEngine->getProtocol();
        ZRMap* map = g_pEngine->getMap();
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(protocol, nullptr);
        ASSERT_NE(map, nullptr);
        // Entering the game set the line the item tips' extra text stands behind.
        EXPECT_EQ(ZRScript::GetItemTipSeparator(), "<img src=\"ui://主页面公共组件-电脑端/item_info_line\" /><br/>");
        // Towards the door as a held button walks; the step into it asks for it.
        ASSERT_TRUE(s.StepUntil([&] {
            if (game.PeerSaw("client 1602017 door " + cell)) return true;
            g_moveStepMode = 1;
            g_moveTargetX = doorX;
            g_moveTargetY = doorY;
            protocol->UpdateClickMove(scene->NowMs());
            return false;
        }));
        g_moveStepMode = 0;
        g_moveTargetX = g_moveTargetY = -1;
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("client 1602016 door status " + cell); }));
        ASSERT_TRUE(s.StepUntil([&] { return map->GetCell(doorX, doorY)->IsDoorOpen() && g_pLocalPlayer != nullptr; }));
        openAgain = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(openAgain);
    EXPECT_TRUE(game.PeerSawInOrder({"client 1602017 door " + cell, "peer 1703058 " + cell, "peer 1703011 demo",
                                     "client 1602016 door status " + cell, "peer 1703058 " + cell}));
    EXPECT_EQ(game.PeerLineCount("client 1602016"), 1u);
}
