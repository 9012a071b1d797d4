// What the server switches reaches the player's own actions, against the demo
// peer: the square-power gauge it reports makes the next adjacent attack the
// square-power hit and fills the main screen's long bar; a skill cooldown it
// reports holds the cast until the cooldown is over; a ground item it shows
// for two seconds goes from the list when they are over. And automatic
// recycling fires once the bag is almost full; red points follow a money change;
// an actor the server moves goes to the cell the move names.
#include <gtest/gtest.h>

#include <fstream>
#include <lua.hpp>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "DemoScenario.h"
#include "core/ZREngine.h"
#include "fairygui/GProgressBar.h"
#include "gui/UIMainModule.h"
#include "logic/ZRBag.h"
#include "logic/ZRItem.h"
#include "logic/ZRSkill.h"
#include "play/ZRProtocol.h"
#include "script/ZRScript.h"
#include "scene/ZRScene_Game.h"
#include "testing/TempDir.h"
#include "testing/game/DemoWindows.h"
#include "testing/game/GameFixture.h"
#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"

using zrgametest::GameFixture;
using zrgametest::GameSession;

namespace {

constexpr uint16_t kDemoSkill = 13;  // 演示剑法, learned by the demo's skill list

// The demo's play with the server's cooldown check on, the demo skill's
// cooldown a minute and, once the player's skills and numbers are in: the
// square hit switched on, the gauge at 40 of 100 and the server's report that
// the demo skill's minute has just begun.
demopeer::Scenario ServerStateScenario() {
    demopeer::Scenario s = demopeer::DemoScenario();
    s.name = "server-state";
    auto& enter = s.steps(demopeer::ScenarioPhase::Enter);
    for (demopeer::ScenarioStep& step : enter) {
        if (step.id == 1703250) step.fields.push_back({"cdcheck", "1"});
        if (step.id == 1703028) step.fields = {{"skills", "13:1:演示剑法:1:60000"}};
    }
    // The level-up that would replace the record with one of no cooldown is left out.
    std::erase_if(enter, [](const demopeer::ScenarioStep& step) { return step.id == 1703027; });
    auto add = [&](int32_t id, std::vector<std::pair<std::string, std::string>> fields) {
        demopeer::ScenarioStep step;
        step.id = id;
        step.fields = std::move(fields);
        enter.push_back(step);
    };
    add(1701026, {{"value", "1"}});
    add(1703224, {{"cur", "40"}, {"max", "100"}});
    add(1703033, {{"skill", std::to_string(kDemoSkill)}, {"total", "60000"}, {"left", "60000"}});
    // A ground item that lies for two seconds only.
    add(1703056, {{"id", "5009"}, {"x", "33"}, {"y", "25"}, {"colour", "0"}, {"name", "铁戒指"}, {"duration", "2000"}});
    return s;
}

}  // namespace

TEST(ServerStateFlow, SquarePowerHitAndServerCooldownAgainstTheDemoPeer) {
    zrtest::TempDir dir("server-state-flow");
    const std::string scenarios = dir.path() + "/scenarios.txt";
    std::string error;
    ASSERT_TRUE(demopeer::SaveScenarioFile(scenarios, {ServerStateScenario()}, error)) << error;
    GameFixture::Options options = GameFixture::OnFirstMap();
    options.peer.scenarioFile = scenarios;
    options.peer.scenarioName = "server-state";
    GameFixture game(options);
    ASSERT_TRUE(game.Start(error)) << error;
    bool cooldownRefused = false, castAfterwards = false;
    const int code = game.Run([&](GameSession& s) {
        ASSERT_TRUE(s.EnterGame());
        ZRScene_Game* scene = s.GameScene();
        ASSERT_NE(scene, nullptr);
        ZRProtocol* protocol = g_pEngine->getProtocol();
        ASSERT_NE(protocol, nullptr);
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1703033 skill=13"); }));
        s.Step(2);
        // The short-lived ground item leaves the item service's list once it expired.
        ZRItem* items = ZRItem::GetInstance();
        ASSERT_NE(items, nullptr);
        ASSERT_TRUE(s.StepUntil([&] { return items->FindGroundItem(5009) != nullptr; }, 300));
        EXPECT_TRUE(s.StepUntil([&] { return items->FindGroundItem(5009) == nullptr; }, 60 * 5));
        ASSERT_TRUE(s.StepUntil([] { return g_pLocalPlayer != nullptr && g_pLocalPlayer->IsActionIdle(); }));

        // The long bar shows the gauge the server reported.
        UIMainModule* main = UIMainModule::GetInstance();
        ASSERT_NE(main, nullptr);
        ASSERT_NE(main->m_uiLongBar, nullptr);
        EXPECT_TRUE(s.StepUntil([&] { return main->m_uiLongBar->getTooltips() == "龙影剑气 40/100"; }, 120));
        EXPECT_DOUBLE_EQ(main->m_uiLongBar->getValue(), 40.0);

        // The first demo monster, approached and hit: with the charge above 0
        // and the square hit on, the adjacent attack is the square-power hit.
        ASSERT_TRUE(s.StepUntil([&] {
            ZRActorObject* monster = scene->FindActorById(40001);
            if (monster != nullptr && !monster->m_bDead) protocol->AttackTarget(scene->m_nCurTime, monster);
            return game.PeerSaw("client 1601002");
        }));
        EXPECT_FALSE(game.PeerSaw("demo-peer: attack 1601009"));

        // The server's cooldown on the demo skill refuses its cast; a minute
        // later the same cast goes to the server.
        ZRSkill* skills = protocol->SkillService();
        ASSERT_NE(skills, nullptr);
        MagicInfo* skill = skills->FindSkill(kDemoSkill);
        ASSERT_NE(skill, nullptr);
        // The skill pages see the server's pair on the record.
        EXPECT_EQ(skill->m_config.m_dwCoolDown, 60000u);
        EXPECT_EQ(skill->m_config.m_dwRemainCoolDown, 60000u);
        ASSERT_TRUE(s.StepUntil([] { return g_pLocalPlayer->IsActionIdle(); }));
        const uint32_t now = scene->m_nCurTime;
        const int32_t x = g_pLocalPlayer->m_nCellX, y = g_pLocalPlayer->m_nCellY;
        cooldownRefused = !protocol->UseSkill(now, x, y, skill, true, false);
        s.Step(5);
        EXPECT_FALSE(game.PeerSaw("client 1601012"));
        ASSERT_TRUE(s.StepUntil([] { return g_pLocalPlayer->IsActionIdle(); }));
        castAfterwards = protocol->UseSkill(now + 60001, x, y, skill, true, false);
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("client 1601012 spell skill=13"); }));
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(cooldownRefused);
    EXPECT_TRUE(castAfterwards);
}

namespace {

// The demo's play with a bag of 6 quick-bar and 40 main cells holding 36
// items, 30 of them 木剑 (template 100): fewer than ten free cells.
demopeer::Scenario FullBagScenario() {
    demopeer::Scenario s = demopeer::DemoScenario();
    s.name = "full-bag";
    std::string list = "1001:104:5:0,1002:105:3:1";
    for (int cell = 6; cell < 42; ++cell)
        list += "," + std::to_string(7000 + cell) + ":" + (cell < 36 ? "100" : "101") + ":1:" + std::to_string(cell);
    for (demopeer::ScenarioStep& step : s.steps(demopeer::ScenarioPhase::Enter))
        if (step.id == 1703020)
            for (auto& [name, value] : step.fields)
                if (name == "items") value = list;
    return s;
}

// The item ids of the last "Recycle" event a test listener recorded.
std::vector<int64_t> RecordedRecycle() {
    std::vector<int64_t> ids;
    lua_State* L = ZRScriptLuaState();
    if (L == nullptr) return ids;
    lua_getglobal(L, "g_TestRecycle");
    if (lua_istable(L, -1)) {
        const int n = static_cast<int>(lua_objlen(L, -1));
        for (int i = 1; i <= n; ++i) {
            lua_rawgeti(L, -1, i);
            ids.push_back(static_cast<int64_t>(lua_tointeger(L, -1)));
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    return ids;
}

}  // namespace

// Automatic recycling: with the scripts' recycle list set and fewer than ten
// free bag cells, the main screen's frame hands the listed templates the bag
// holds to the scripts' "Recycle" event.
TEST(ServerStateFlow, AutomaticRecyclingFiresWhenTheBagIsAlmostFull) {
    zrtest::TempDir dir("recycle-flow");
    const std::string scenarios = dir.path() + "/scenarios.txt";
    std::string error;
    ASSERT_TRUE(demopeer::SaveScenarioFile(scenarios, {FullBagScenario()}, error)) << error;
    GameFixture::Options options = GameFixture::OnFirstMap();
    options.peer.scenarioFile = scenarios;
    options.peer.scenarioName = "full-bag";
    GameFixture game(options);
    ASSERT_TRUE(game.Start(error)) << error;
    std::vector<int64_t> recycled;
    const int code = game.Run([&](GameSession& s) {
        ASSERT_TRUE(s.EnterGame());
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("demo-peer: bag 1703020 items=38"); }));
        ZRBag* bag = ZRBag::GetInstance();
        ASSERT_NE(bag, nullptr);
        ASSERT_TRUE(s.StepUntil([&] { return bag->FindItemById(7040) != nullptr; }, 300));
        ASSERT_TRUE(s.StepUntil([&] { return zrgametest::OpenDemoWindow("背包") != nullptr; }));
        ASSERT_TRUE(zrgametest::RunDemoLua(
            "g_TestRecycle = nil\n"
            "EventToLua:getInstance():addEvent('Recycle', function(t)\n"
            "    g_TestRecycle = {}\n"
            "    for _, id in pairs(t) do g_TestRecycle[#g_TestRecycle + 1] = id end\n"
            "end)\n"
            "ZRScript:SetAutoRecycleType({'木剑'})"));
        ASSERT_TRUE(s.StepUntil([&] { return !RecordedRecycle().empty(); }, 60 * 3));
        recycled = RecordedRecycle();
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(recycled, (std::vector<int64_t>{100}));
}

// Red points follow a money change: with Setup.json's "redpoint" on, a gold
// update the server sends long after everything else refreshes the scripts'
// red points ("OnRedPointDataRecv").
TEST(ServerStateFlow, RedPointsRefreshOnAMoneyChange) {
    demopeer::Scenario scenario = demopeer::DemoScenario();
    scenario.name = "red-point";
    demopeer::ScenarioStep money;
    money.id = 1703080;
    money.delayMs = 3000;
    money.fields = {{"notify", "1"}, {"c1", "1300"}};
    scenario.steps(demopeer::ScenarioPhase::Enter).push_back(money);
    zrtest::TempDir dir("red-point-flow");
    const std::string scenarios = dir.path() + "/scenarios.txt";
    std::string error;
    ASSERT_TRUE(demopeer::SaveScenarioFile(scenarios, {scenario}, error)) << error;
    GameFixture::Options options = GameFixture::OnFirstMap();
    options.peer.scenarioFile = scenarios;
    options.peer.scenarioName = "red-point";
    GameFixture game(options);
    ASSERT_TRUE(game.Start(error)) << error;
    // The root's Setup.json with the red points switched on.
    const std::string setupPath = game.Root() + "/Config/Setup.json";
    nlohmann::json setup;
    {
        std::ifstream in(setupPath);
        ASSERT_TRUE(in.good()) << setupPath;
        setup = nlohmann::json::parse(in);
    }
    setup["ui_main"]["redpoint"] = true;
    {
        std::ofstream out(setupPath, std::ios::trunc);
        out << setup.dump(2);
    }
    int calls = 0;
    const int code = game.Run([&](GameSession& s) {
        ASSERT_TRUE(s.EnterGame());
        ASSERT_TRUE(zrgametest::RunDemoLua(
            "g_TestRedPoints = 0\n"
            "function OnRedPointDataRecv(window) if window == nil then g_TestRedPoints = g_TestRedPoints + 1 end end"));
        // Everything before the late money change is in; the count starts afresh.
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1703182"); }));
        s.Step(60);
        ASSERT_TRUE(zrgametest::RunDemoLua("g_TestRedPoints = 0"));
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerLineCount("peer 1703080") == 2; }));
        lua_State* L = ZRScriptLuaState();
        ASSERT_NE(L, nullptr);
        auto count = [&] {
            lua_getglobal(L, "g_TestRedPoints");
            const int n = static_cast<int>(lua_tointeger(L, -1));
            lua_pop(L, 1);
            return n;
        };
        EXPECT_TRUE(s.StepUntil([&] { return count() > 0; }, 120));
        calls = count();
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(calls, 1);
}

// A position move from the server: the old soldier (NPC 50001, standing on
// 35,21) is sent to 36,22 by the message's second cell; its first pair (1,1)
// is not where it goes.
TEST(ServerStateFlow, PositionMoveTakesTheActorToTheSecondCell) {
    demopeer::Scenario scenario = demopeer::DemoScenario();
    scenario.name = "position-move";
    demopeer::ScenarioStep move;
    move.id = 1702043;
    move.delayMs = 3000;
    move.fields = {{"object", "50001"}, {"dir", "2"}, {"x", "1"},    {"y", "1"},
                   {"x2", "36"},        {"y2", "22"}, {"race", "50"}, {"look", "1"}};
    scenario.steps(demopeer::ScenarioPhase::Enter).push_back(move);
    zrtest::TempDir dir("position-move-flow");
    const std::string scenarios = dir.path() + "/scenarios.txt";
    std::string error;
    ASSERT_TRUE(demopeer::SaveScenarioFile(scenarios, {scenario}, error)) << error;
    GameFixture::Options options = GameFixture::OnFirstMap();
    options.peer.scenarioFile = scenarios;
    options.peer.scenarioName = "position-move";
    GameFixture game(options);
    ASSERT_TRUE(game.Start(error)) << error;
    int32_t x = -1, y = -1, facing = -1, marked = 0, markedAfter = -1;
    const int code = game.Run([&](GameSession& s) {
        ASSERT_TRUE(s.EnterGame());
        ZRScene_Game* scene = s.GameScene();
        ASSERT_NE(scene, nullptr);
        ASSERT_TRUE(s.StepUntil([&] { return scene->FindActorById(50001) != nullptr; }));
        ZRActorObject* soldier = scene->FindActorById(50001);
        EXPECT_EQ(soldier->m_nCellX, 35);
        EXPECT_EQ(soldier->m_nCellY, 21);
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1702043"); }));
        // The move is queued as a turn due 300 ms after the message: the actor
        // is marked until it takes that turn.
        s.StepUntil([&] { return soldier->m_bPositionMove != 0; }, 600);
        marked = soldier->m_bPositionMove;
        s.StepUntil([&] { return soldier->m_nCellX == 36 && soldier->m_nCellY == 22; }, 600);
        x = soldier->m_nCellX;
        y = soldier->m_nCellY;
        markedAfter = soldier->m_bPositionMove;
        facing = soldier->m_nDir;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(x, 36);
    EXPECT_EQ(y, 22);
    EXPECT_EQ(facing, 2);
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(markedAfter, 0);
}
