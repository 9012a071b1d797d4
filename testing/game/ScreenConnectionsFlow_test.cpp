// What the running client connects on the game screen, against the demo peer:
// the figure the scripts draw with an item tried on (named in UTF-8, as the
// demo's item table names it), a server button placed on the item tip window,
// a team summon queued for the main screen's summon button, and the red-point
// notice of a money change.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include <lua.hpp>
#include <nlohmann/json.hpp>

#include "core/ZREngine.h"
#include "fairygui/GGraph.h"
#include "gui/ItemTipWindows.h"
#include "gui/UIMainModule.h"
#include "logic/ZRGlobalItems.h"
#include "messages/CBaseMessage.h"
#include "messages/MsgUI.h"
#include "net/ZRMsgDispatcher.h"
#include "play/ZRProtection.h"
#include "scene/ZRScene_Game.h"
#include "script/ZRScript.h"
#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"
#include "testing/game/GameFixture.h"

using zrgametest::GameFixture;
using zrgametest::GameSession;

TEST(ScreenConnectionsFlow, FigureTipWindowButtonsAndSummons) {
    GameFixture game(GameFixture::OnFirstMap());
    const int code = game.PlayInGame([&](GameSession& s) {
        // The dress (布衣(男), template 101) is worn in slot 0 once the equipment arrived.
        ASSERT_TRUE(s.StepUntil([] { return g_EquipItems[0].IsValid(); }));

        // DrawMyEquip: the wooden sword (木剑, template 100) tried on in slot 1.
        ZRScript* script = g_pEngine->getScript();
        ASSERT_NE(script, nullptr);
        fairygui::GGraph* graph = fairygui::GGraph::create();
        graph->retain();
        script->DrawMyEquip(graph, "木剑", 1);
        EXPECT_EQ(script->m_cachedEquip[1].m_nTemplateIndex, 100) << "the wooden sword tried on";
        EXPECT_EQ(script->m_cachedEquip[0].m_nTemplateIndex, 101) << "the worn dress";
        EXPECT_FALSE(script->m_bDrawingEquip);
        // An unknown name leaves the slot as the worn equipment has it.
        script->DrawMyEquip(graph, "没有这件", 1);
        EXPECT_FALSE(script->m_cachedEquip[1].IsValid());
        graph->release();

        // Server buttons at locations 1 and 13 hang on the item tip window.
        UIMainModule* main = UIMainModule::GetInstance();
        ASSERT_NE(main, nullptr);
        ItemDrawWnd* tips = GetItemDrawWnd();
        ASSERT_TRUE(tips != nullptr && tips->Window() != nullptr);
        for (uint32_t location : {1u, 13u}) {
            const UIMainModule::UserButtonLocation at = main->GetUserButtonLocation(location);
            EXPECT_EQ(at.node, tips->Window()->displayObject()) << location;
            EXPECT_EQ(at.window, nullptr) << location;
        }

        // A team summon waits in the main screen's summon queue (the demo
        // screen has no summon button to show it).
        CMSG_MS_UNIVERSAL summon;
        summon.m_vecI32 = {2, 30, 40};
        summon.m_vecStrings = {"队长", "demo", "演示地图"};
        CBaseMessage message(1703162);
        summon.Write(message);
        message.SetReadPos(CBaseMessage::kHeaderLength);
        tagMsgStatus status;
        ZRScene_Game* scene = s.GameScene();
        ASSERT_NE(scene, nullptr);
        scene->onMsgSummon(message, status);
        EXPECT_EQ(main->m_summonQueue, std::vector<int32_t>{4});
        EXPECT_EQ(g_pProtection->m_team.m_vecSummons.size(), 1u);
    });
    EXPECT_EQ(code, 0);
}

namespace {

// Red-point notices the scripts received while the player's first currency
// stood at the demo's money change (1250).
int g_nMoneyRedPoints = 0;

int CountMoneyRedPoint(lua_State*) {
    if (g_pLocalPlayer != nullptr && g_pLocalPlayer->m_Currencies[1] == 1250) ++g_nMoneyRedPoints;
    return 0;
}

}  // namespace

// With the settings file's "redpoint" on, the server's money change tells the
// scripts' red points in the frame it arrives.
TEST(ScreenConnectionsFlow, AMoneyChangeRefreshesTheRedPoints) {
    GameFixture game(GameFixture::OnFirstMap());
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    const std::string setupPath = game.Root() + "/Config/Setup.json";
    nlohmann::json setup;
    {
        std::ifstream in(setupPath, std::ios::binary);
        ASSERT_TRUE(in.good());
        setup = nlohmann::json::parse(in);
    }
    setup["ui_main"]["redpoint"] = true;
    std::ofstream(setupPath, std::ios::binary | std::ios::trunc) << setup.dump(2);
    g_nMoneyRedPoints = 0;
    const int code = game.Run([&](GameSession& s) {
        ASSERT_TRUE(s.EnterGame());
        lua_State* L = ZRScriptLuaState();
        lua_pushcfunction(L, &CountMoneyRedPoint);
        lua_setglobal(L, "OnRedPointDataRecv");
        ASSERT_TRUE(s.StepUntil([] { return g_pLocalPlayer != nullptr && g_pLocalPlayer->m_Currencies[1] == 1250; }));
        EXPECT_GE(g_nMoneyRedPoints, 1) << "the notice came with the money change";
        EXPECT_TRUE(game.PeerSaw("peer 1703080"));
    });
    EXPECT_EQ(code, 0);
}
