// The cell predicates of the attack command on a written map.
#include "play/ProtocolTestSupport.h"
#include "settings/ValueSystem.h"
#include "world/ZRATHuman_Player.h"

namespace {

using protocoltest::Actor;
using protocoltest::World;

struct Summoned : Actor {
    std::string owner;
    const std::string& GetOwnerName() const override { return owner; }
};

TEST(ZRProtocolTargets, TwoCellsInLine) {
    struct Case {
        int32_t dx, dy;
        bool inLine;
    };
    for (const Case& c : {Case{2, 0, true}, Case{0, -2, true}, Case{-2, 2, true}, Case{2, 1, false},
                          Case{1, 1, false}, Case{0, 0, false}, Case{3, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        EXPECT_EQ(IsTwoCellsInLine(10, 10, 10 + c.dx, 10 + c.dy), c.inLine);
    }
}

TEST(ZRProtocolTargets, ThrustAndReachAlongADirection) {
    World w;
    ValueSystem& values = w.res.io.m_valueSystem;
    values.SetBool("CXX-技能-刀刀刺杀", true, 0);
    EXPECT_TRUE(CanThrustTwoCells(2));  // the option alone allows it, nobody in front
    values.SetBool("CXX-技能-刀刀刺杀", false, 0);
    EXPECT_FALSE(CanThrustTwoCells(2));
    Actor two, three, four;
    two.m_nCellX = 12;
    two.m_nCellY = 10;
    w.world.actors.push_back(&two);
    EXPECT_TRUE(CanThrustTwoCells(2));
    EXPECT_FALSE(CanThrustTwoCells(6));
    two.m_bSelectable = 0;  // not attackable
    EXPECT_FALSE(CanThrustTwoCells(2));

    three.m_nCellX = 10;
    three.m_nCellY = 13;  // three cells down
    four.m_nCellX = 14;
    four.m_nCellY = 10;   // four cells right
    w.world.actors.push_back(&three);
    w.world.actors.push_back(&four);
    EXPECT_TRUE(HasTargetInDirection(4));
    EXPECT_FALSE(HasTargetInDirection(2));  // the one at two cells is not attackable, four is too far
    EXPECT_TRUE(HasFocusInDirection(2));
    g_pFocusActor = &three;
    EXPECT_FALSE(HasFocusInDirection(2));  // someone else stands there
    EXPECT_TRUE(HasFocusInDirection(4));
}

TEST(ZRProtocolTargets, ListedActorInFrontButNotTheOwnCreature) {
    World w;
    ZRATHuman_Player me;
    me.m_strName = "勇士";
    me.m_nCellX = me.m_nCellY = 10;
    g_pLocalPlayer = &me;
    Summoned pet, claimed, stranger;
    me.m_Pets = {&pet};  // a follower needs no owner name
    claimed.owner = "勇士";  // claimed by the player, not his creature
    stranger.owner = "别人";
    for (Summoned* a : {&pet, &claimed, &stranger}) {
        a->m_nCellX = 11;
        a->m_nCellY = 10;
    }
    EXPECT_FALSE(IsListedActorInFront({&pet}, 2));
    EXPECT_TRUE(IsListedActorInFront({&claimed}, 2));
    EXPECT_TRUE(IsListedActorInFront({&pet, &stranger}, 2));
    EXPECT_FALSE(IsListedActorInFront({&stranger}, 6));
    me.m_Pets.clear();
    g_pLocalPlayer = &w.player;
}

}  // namespace
