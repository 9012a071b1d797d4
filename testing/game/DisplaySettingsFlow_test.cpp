// Setup.json's display groups in the running client: the root's file names
// label heights, the NPC name style, the health-bar height and the player's
// display record; the client loads it with its tables and the actors on the
// first map are drawn by it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "core/ZREngine.h"
#include "engine/CCLabel.h"
#include "engine/CCSprite.h"
#include "scene/ZRScene_Game.h"
#include "settings/ZRSettings.h"
#include "testing/game/GameFixture.h"
#include "world/ZRATMonster.h"
#include "world/ZRATNpc_Npc.h"
#include "world/ZRActorObject.h"

using zrgametest::GameFixture;
using zrgametest::GameSession;

namespace {

// The root's Setup.json with these display values over its own.
bool AddDisplayGroups(const std::string& root) {
    const std::string path = root + "/Config/Setup.json";
    nlohmann::json setup;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in.good()) return false;
        setup = nlohmann::json::parse(in, nullptr, false);
    }
    if (!setup.is_object()) return false;
    setup.merge_patch(nlohmann::json::parse(R"({
  "scene": {"y_name_monster": 37, "y_name_npc": 41, "y_hp_bar": 26, "hero_arrow": 1, "hero_arrow_effect": 6021},
  "npc": {"name_bold": true},
  "skill": {"tdd_rush": 345},
  "name_color": {"war_enemy": 70}})"));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << setup.dump(2);
    return static_cast<bool>(out);
}

}  // namespace

TEST(DisplaySettingsFlow, TheRootsSetupJsonPlacesLabelsAndStylesNames) {
    GameFixture game(GameFixture::OnFirstMap());
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    ASSERT_TRUE(AddDisplayGroups(game.Root()));
    const int code = game.Run([&](GameSession& s) {
        ASSERT_TRUE(s.EnterGame());
        ZRScene_Game* scene = s.GameScene();
        ASSERT_NE(scene, nullptr);
        const ZRSettings* settings = g_pEngine->getSettings();
        ASSERT_NE(settings, nullptr);
        // The player's display record was built by the load.
        EXPECT_EQ(settings->m_humanDisplay.m_nHeroAuraMode, 1);
        EXPECT_EQ(settings->m_humanDisplay.m_nHeroAuraEffect, 6021);
        EXPECT_EQ(settings->m_humanDisplay.m_nColorEnemyGuild, 70);
        EXPECT_EQ(settings->m_setupJson.skill.tdd_rush, 345);

        ZRATMonster* monster = nullptr;
        ZRATNpc_Npc* npc = nullptr;
        ASSERT_TRUE(s.StepUntil([&] {
            monster = nullptr;
            npc = nullptr;
            for (ZRActorObject* actor : scene->m_Actors) {
                auto* m = dynamic_cast<ZRATMonster*>(actor);
                if (m != nullptr && !m->m_bDead && m->m_pNameLabel != nullptr && m->m_pNameLabel->getParent() != nullptr)
                    monster = m;
                auto* n = dynamic_cast<ZRATNpc_Npc*>(actor);
                if (n != nullptr && n->m_pNameLabel != nullptr && n->m_pNameLabel->getParent() != nullptr) npc = n;
            }
            return monster != nullptr && npc != nullptr;
        }));
        s.Step(2);
        EXPECT_FLOAT_EQ(monster->m_pNameLabel->getPositionY(), static_cast<float>(monster->m_nScreenY) + 37.0f);
        EXPECT_FLOAT_EQ(npc->m_pNameLabel->getPositionY(), static_cast<float>(npc->m_nScreenY) + 41.0f);
        // Bold NPC names: a shadow of the name's own colour, no outline.
        EXPECT_TRUE(npc->m_pNameLabel->isShadowEnabled());
        EXPECT_EQ(npc->m_pNameLabel->getOutlineSize(), 0);
        if (monster->m_pHpBarBack != nullptr && monster->m_pHpBarBack->getParent() != nullptr)
            EXPECT_FLOAT_EQ(monster->m_pHpBarBack->getPositionY(), static_cast<float>(monster->m_nScreenY) + 26.0f);
    });
    EXPECT_EQ(code, 0);
}
