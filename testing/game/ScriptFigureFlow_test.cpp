// The player's figure that the scripts draw with an item tried on: the item is
// named in UTF-8 as the demo's item table names it, and the figure's cached
// equipment holds it in the slot the script gave, beside the worn dress.
#include <gtest/gtest.h>

#include "core/ZREngine.h"
#include "fairygui/GGraph.h"
#include "logic/ZRGlobalItems.h"
#include "script/ZRScript.h"
#include "testing/game/GameFixture.h"

using zrgametest::GameFixture;
using zrgametest::GameSession;

TEST(ScriptFigureFlow, DrawMyEquipPutsAChineseNamedItemIntoItsSlot) {
    GameFixture game(GameFixture::OnFirstMap());
    const int code = game.PlayInGame([&](GameSession& s) {
        // The dress (布衣(男), template 101) is worn in slot 0 once the equipment arrived.
        ASSERT_TRUE(s.StepUntil([] { return g_EquipItems[0].IsValid(); }));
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
    });
    EXPECT_EQ(code, 0);
}
