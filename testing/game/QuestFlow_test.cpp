// Quests and bonus points on the demo map against the demo peer: the demo
// NPC's flag offers the first quest, accepting it in the demo's quest window
// turns the flag to "taken, not done" after the peer's progress record, and
// allotting the bonus points in the demo's points window reaches the peer as
// its request.
#include <gtest/gtest.h>

#include "core/ZREngine.h"
#include "fairygui/GObject.h"
#include "fairygui/UIEventType.h"
#include "fairygui/Window.h"
#include "lua.hpp"
#include "script/ZRScript.h"
#include "ui/ZRBlock.h"
#include "logic/ZRAdjustAbility.h"
#include "logic/ZRBonus.h"
#include "logic/ZRTask.h"
#include "play/ZRProtection.h"
#include "scene/ZRScene_Game.h"
#include "testing/game/DemoWindows.h"
#include "testing/game/GameFixture.h"
#include "world/ZRActorObject.h"

using zrgametest::GameFixture;
using zrgametest::GameSession;
using zrgametest::ClickDemoModuleObject;
using zrgametest::DemoModuleObject;
using zrgametest::DemoModuleText;

TEST(QuestFlow, NpcFlagFollowsTheAcceptAndBonusPointsReachThePeer) {
    GameFixture game(GameFixture::OnFirstMap());
    const int code = game.PlayInGame([&](GameSession& s) {
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1703182 points=5"); }));
        ZRScene_Game* scene = s.GameScene();
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(g_pProtection, nullptr);
        ZRTask& task = g_pProtection->m_task;
        ZRActorObject* npc = nullptr;
        ASSERT_TRUE(s.StepUntil([&] {
            npc = scene->FindActorById(50001);
            return npc != nullptr && npc->m_strName == "老兵" && !task.m_vecRecords.empty();
        }));
        // The table from the demo root, the list from the peer: quest 1 can be taken.
        ASSERT_NE(task.GetQuest(1), nullptr);
        ASSERT_NE(task.GetQuest(2), nullptr);
        EXPECT_EQ(task.GetQuestState(1), 0);
        EXPECT_TRUE(task.QuestCanAccept(1));
        EXPECT_FALSE(task.QuestCanAccept(2)) << "quest 2 needs quest 1 first";
        EXPECT_EQ(task.GetNPCQuestIcon(npc), "Image/Flag/Quest_able_0.png");

        // The quest service opens the quest through the demo scripts: the
        // window "任务" names it; its accept button sends the request.
        task.OpenQuest(1);
        ZRBlock* block = ZRBlock::GetInstance();
        ASSERT_NE(block, nullptr);
        ASSERT_NE(block->GetWindow("任务"), nullptr);
        EXPECT_TRUE(block->GetWindow("任务")->isShowing());
        EXPECT_EQ(DemoModuleText("任务/任务名"), "拜见老兵");
        EXPECT_EQ(DemoModuleText("任务/任务状态"), "可接受");
        ASSERT_TRUE(ClickDemoModuleObject("任务/接受任务"));
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1703266"); }));
        ASSERT_TRUE(s.StepUntil([&] { return task.GetQuestState(1) == 2; }));
        EXPECT_EQ(task.GetNPCQuestIcon(npc), "Image/Flag/Quest_undone.png");

        // The points window of the demo scripts: five points shown; two to
        // the first kind and one to the third with its "+" buttons, then the
        // confirm button: the request carries what is left and the pending counts.
        ZRBonus& bonus = g_pProtection->m_bonus;
        EXPECT_EQ(bonus.m_nPoints, 5);
        ASSERT_EQ(luaL_dostring(ZRScriptLuaState(), "zrDemoShowAbility()"), 0);
        ASSERT_NE(block->GetWindow("属性加点"), nullptr);
        EXPECT_TRUE(block->GetWindow("属性加点")->isShowing());
        EXPECT_EQ(DemoModuleText("属性加点/剩余点数"), "剩余点数 5");
        fairygui::GObject* first = DemoModuleObject("属性加点/加点", 0);
        fairygui::GObject* third = DemoModuleObject("属性加点/加点", 2);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(third, nullptr);
        EXPECT_EQ(first->getText(), "攻");
        EXPECT_EQ(third->getText(), "道");
        first->dispatchEvent(fairygui::UIEventType::Click);
        first->dispatchEvent(fairygui::UIEventType::Click);
        third->dispatchEvent(fairygui::UIEventType::Click);
        EXPECT_EQ(DemoModuleText("属性加点/剩余点数"), "剩余点数 2");
        EXPECT_NE(DemoModuleText("属性加点/加点进度").find("DC 2/10"), std::string::npos)
            << DemoModuleText("属性加点/加点进度");
        ASSERT_TRUE(ClickDemoModuleObject("属性加点/加点确定"));
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("client 1602111"); }));
        // Kinds 0 and 2 are the table's places 2 and 4.
        EXPECT_TRUE(game.PeerSaw("client 1602111 bonus left=2 added=0,0,2,0,1,0,0,0,0"));
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(game.PeerSawInOrder({"peer 1703264 quests=1", "client 1602161 accept quest=1", "peer 1703266 quest=1",
                                      "client 1602111"}));
}
