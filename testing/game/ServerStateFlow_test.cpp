// What the server switches reaches the player's own actions, against the demo
// peer: the square-power gauge it reports makes the next adjacent attack the
// square-power hit and fills the main screen's long bar; a skill cooldown it
// reports holds the cast until the cooldown is over; a ground item it shows
// for two seconds goes from the list when they are over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DemoScenario.h"
#include "core/ZREngine.h"
#include "fairygui/GProgressBar.h"
#include "gui/UIMainModule.h"
#include "logic/ZRItem.h"
#include "logic/ZRSkill.h"
#include "play/ZRProtocol.h"
#include "scene/ZRScene_Game.h"
#include "testing/TempDir.h"
#include "testing/game/GameFixture.h"
#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"

using zrgametest::GameFixture;
using zrgametest::GameSession;

namespace {

constexpr uint16_t kDemoSkill = 13;  // 演示剑法, learned by the demo's skill list

// The demo's play with the server's cooldown check on and, once the player's
// skills and numbers are in: the square hit switched on, the gauge at 40 of
// 100 and a cooldown of a minute on the demo skill.
demopeer::Scenario ServerStateScenario() {
    demopeer::Scenario s = demopeer::DemoScenario();
    s.name = "server-state";
    auto& enter = s.steps(demopeer::ScenarioPhase::Enter);
    for (demopeer::ScenarioStep& step : enter)
        if (step.id == 1703250) step.fields.push_back({"cdcheck", "1"});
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
