// Quests and bonus points on the demo map against the demo peer: the demo
// NPC's flag offers the first quest, accepting it turns the flag to "taken,
// not done" after the peer's progress record, and allotting the bonus points
// reaches the peer as its request.
#include <gtest/gtest.h>

#include "core/ZREngine.h"
#include "logic/ZRAdjustAbility.h"
#include "logic/ZRBonus.h"
#include "logic/ZRTask.h"
#include "play/ZRProtection.h"
#include "scene/ZRScene_Game.h"
#include "testing/game/GameFixture.h"
#include "world/ZRActorObject.h"

using zrgametest::GameFixture;
using zrgametest::GameSession;

TEST(QuestFlow, NpcFlagFollowsTheAcceptAndBonusPointsReachThePeer) {
    GameFixture::Options options;
    options.peer.mapChangeMs = 0;
    GameFixture game(options);
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    const int code = game.Run([&](GameSession& s) {
        ASSERT_TRUE(s.EnterGame());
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

        task.SendAccept(1);
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1703266"); }));
        ASSERT_TRUE(s.StepUntil([&] { return task.GetQuestState(1) == 2; }));
        EXPECT_EQ(task.GetNPCQuestIcon(npc), "Image/Flag/Quest_undone.png");

        // Two of the five points to the first kind, one to the third: the
        // request carries what is left and the pending counts.
        ZRBonus& bonus = g_pProtection->m_bonus;
        EXPECT_EQ(bonus.m_nPoints, 5);
        ZRAdjustAbility& adjust = g_pProtection->m_adjustAbility;
        EXPECT_TRUE(adjust.GetPointInc(0, 2));
        EXPECT_TRUE(adjust.GetPointInc(2, 1));
        adjust.SendAdjustBonus();
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("client 1602111"); }));
        // Kinds 0 and 2 are the table's places 2 and 4.
        EXPECT_TRUE(game.PeerSaw("client 1602111 bonus left=2 added=0,0,2,0,1,0,0,0,0"));
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(game.PeerSawInOrder({"peer 1703264 quests=1", "client 1602161 accept quest=1", "peer 1703266 quest=1",
                                      "client 1602111"}));
}
