// The attack command on a loopback peer: the self-attack refusal, the waiting
// adjacent attack, the one-shot and lasting mode flags, the half-moon choice
// with and without a second enemy, the ranged one-shots and the approach.
#include "logic/ItemTestSupport.h"
#include "logic/ZRSkill.h"
#include "messages/MessageIdConstants.h"
#include "messages/MsgActor.h"
#include "play/ProtocolTestSupport.h"
#include "play/ZRProtection.h"
#include "settings/ValueSystem.h"
#include "testing/LogCapture.h"

namespace {

using itemtest::RequestPeer;
using protocoltest::Actor;

struct Fight {
    std::unique_ptr<ZRProtection> protection = std::make_unique<ZRProtection>();
    ZRProtection* previous = g_pProtection;
    protocoltest::World w;
    ValueSystem values;
    Actor monster{ZRActorObject::kKindMonster};
    Actor second{ZRActorObject::kKindMonster};

    Fight() {
        g_pProtection = protection.get();
        w.protocol.LastAttackTime() = 0;  // the tests' clock starts at 0, no attack before it
        w.protocol.SetSkillService(&protection->m_skill);
        w.protocol.SkillService();
        w.protocol.m_actionSettings.ActionLockSwitch = false;
        w.player.m_Ability.m_nMP = 100;
        monster.m_nObjectId = 40001;
        monster.m_nCellX = 11;
        monster.m_nCellY = 10;
        monster.m_bSelectable = 1;
        w.world.actors.push_back(&monster);
        values.SetBool("CXX-技能-智能半月", true);
        values.SetBool("CXX-RAIN-走位刺杀", false);
        values.SetBool("CXX-技能-隔位刺杀", false);
    }
    ~Fight() {
        w.protocol.ClearSkillLists();
        g_pProtection = previous;
        g_bSmiteWideHit2 = g_bSmiteLongHit3 = g_bHeroLongHit2 = g_bSmiteLongHit2 = false;
        g_bSmiteHitArmed = g_bSmiteLongHitArmed = g_bSmiteWideHitArmed = false;
    }
    void Learn(int32_t id) {
        MagicInfo* record = w.protocol.m_poolMagicInfos.Acquire();
        record->m_config.m_wMagicId = uint16_t(id);
        protection->m_skill.SetSkill(0, id, record);
    }
    void AddSecond(int32_t x, int32_t y) {
        second.m_nObjectId = 40002;
        second.m_nCellX = x;
        second.m_nCellY = y;
        second.m_bSelectable = 1;
        w.world.actors.push_back(&second);
    }
    // The id of the one request an attack at `now` sends (0: none, a marker follows).
    int32_t AttackKind(uint32_t now, bool* result = nullptr) {
        RequestPeer peer(1);
        w.player.m_MsgQueue.clear();  // the last swing has been played
        const bool r = w.protocol.AttackTarget(now, &monster);
        if (result != nullptr) *result = r;
        SendWantMiniMap();  // the marker: the first request when the attack sent none
        CBaseMessage message;
        const auto& got = peer.Messages();
        if (got.empty()) return -1;
        message.Attach(got[0].data(), int32_t(got[0].size()));
        return message.GetId() == 1602077 ? 0 : message.GetId();
    }
};

TEST(ZRProtocolAttack, AttackingOneselfLogsAndSendsNothing) {
    Fight f;
    zrtest::LogCapture log;
    EXPECT_FALSE(f.w.protocol.AttackTarget(5000, &f.w.player));
    EXPECT_TRUE(log.contains("ZRProtocol::AttackTarget: 出现玩家攻击自己！"));
    EXPECT_EQ(g_pFocusActor, nullptr);
}

TEST(ZRProtocolAttack, PlainHitWithGoldenBytesThenWaitsForTheInterval) {
    Fight f;
    RequestPeer peer(1);
    EXPECT_TRUE(f.w.protocol.AttackTarget(5000, &f.monster));
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 1u);
    // Header: id 1601009 (0x00186DF1), the focus's object id 40001 (0x9C41);
    // body: mask 0x0087 (direction, x, y, target id), direction 2, x 10, y 10,
    // the attacked monster's id 40001.
    const std::vector<uint8_t> golden{0xF1, 0x6D, 0x18, 0x00, 0x41, 0x9C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                      0x87, 0x00, 0x02, 0x0A, 0x00, 0x0A, 0x00,
                                      0x41, 0x9C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(std::vector<uint8_t>(got[0].begin(), got[0].end()), golden);
    EXPECT_EQ(g_pFocusActor, &f.monster);
    EXPECT_EQ(g_nAttackCommandTime, 5000u);
    EXPECT_EQ(f.w.player.GetQueuedCount(), 1u);  // the swing shows at once
    bool result = false;
    EXPECT_EQ(f.AttackKind(5100, &result), 0);  // the interval has not passed
    EXPECT_TRUE(result);
}

TEST(ZRProtocolAttack, OneShotFlagsAreConsumedLastingOnesStay) {
    Fight f;
    f.w.protocol.m_bFireHit = 1;
    f.w.protocol.m_bCrsHit = 1;
    EXPECT_EQ(f.AttackKind(5000), 1601016);
    EXPECT_EQ(f.w.protocol.m_bFireHit, 0);
    EXPECT_EQ(f.AttackKind(10000), 1601017);
    EXPECT_EQ(f.AttackKind(15000), 1601017);
    EXPECT_EQ(f.w.protocol.m_bCrsHit, 1);
    f.w.player.m_Ability.m_nMP = 5;  // below the cross hit's 6
    EXPECT_EQ(f.AttackKind(20000), 1601009);
}

TEST(ZRProtocolAttack, ThePushWaitHoldsTheAttack) {
    // The player's own push ends at 5000 with Setup.json's 300 ms push wait: no
    // attack goes out up to 5300, the first one after it does.
    Fight f;
    ZRActorObject::SetServices(&f.w.res.res, &f.w.map, &f.w.res.settings);
    f.w.res.settings.m_setupJson.skill.tdd_pushex = 300;
    f.w.player.m_nCurAction = MSG_MS2C_ACT_PUSHEX;
    f.w.player.EndAction(5000);
    for (const auto& [now, kind] : {std::pair{5000u, 0}, std::pair{5300u, 0}, std::pair{5301u, 1601009}}) {
        bool result = true;
        EXPECT_EQ(f.AttackKind(now, &result), kind) << now;
        EXPECT_EQ(result, kind != 0) << now;
    }
    ZRActorObject::SetServices(nullptr, nullptr, nullptr);
}

TEST(ZRProtocolAttack, SmitesGoFirstWithoutStampingTheInterval) {
    Fight f;
    g_bSmiteLongHitArmed = true;
    EXPECT_EQ(f.AttackKind(5000), 1601019);
    EXPECT_FALSE(g_bSmiteLongHitArmed);
    EXPECT_EQ(f.AttackKind(5001), 1601009);  // the interval was not stamped by the smite
}

TEST(ZRProtocolAttack, HalfMoonWithAndWithoutASecondEnemy) {
    const struct {
        bool wide, smart, learned, sameCell;
        int32_t secondX, secondY;  // -1: none
        int32_t kind;
    } cases[] = {
        {true, false, true, false, -1, -1, 1601015},   // on and not smart: always
        {false, false, true, false, -1, -1, 1601009},  // off and not smart: never
        {false, true, true, false, -1, -1, 1601015},   // smart: the target stands at d
        {true, false, false, false, -1, -1, 1601009},  // not learned
        // On the player's own cell the target is not in front (facing 2):
        {false, true, true, true, -1, -1, 1601009},
        {false, true, true, true, 11, 11, 1601015},  // a second enemy at d + 1
        {false, true, true, true, 11, 9, 1601015},   // at d + 7
        {false, true, true, true, 10, 9, 1601009},   // at d + 6: not looked at
        {false, true, true, true, 9, 9, 1601009},    // at d + 5: not looked at
    };
    for (const auto& c : cases) {
        Fight f;
        f.values.SetBool("CXX-技能-智能半月", c.smart);
        f.w.protocol.m_bWideHit = c.wide ? 1 : 0;
        f.w.player.m_nDir = 2;
        if (c.sameCell) f.monster.m_nCellX = 10;
        if (c.learned) f.Learn(25);
        if (c.secondX >= 0) f.AddSecond(c.secondX, c.secondY);
        EXPECT_EQ(f.AttackKind(5000), c.kind) << c.wide << c.smart << c.sameCell << c.secondX;
    }
}

TEST(ZRProtocolAttack, RangedOneShotIsSentButAnswersFalse) {
    Fight f;
    f.monster.m_nCellX = 13;  // three cells east
    g_bSmiteWideHit2 = true;
    bool result = true;
    EXPECT_EQ(f.AttackKind(5000, &result), 1601022);
    EXPECT_FALSE(result);
    EXPECT_FALSE(g_bSmiteWideHit2);
    // Nothing reaches: the click-move target is the cell beside the monster on
    // the player's side, run to as it is two cells away.
    EXPECT_EQ(f.AttackKind(10000, &result), 0);
    EXPECT_FALSE(result);
    EXPECT_EQ(g_moveTargetX, 12);
    EXPECT_EQ(g_moveTargetY, 10);
    EXPECT_EQ(g_moveStepMode, 2);
    // Two cells away it is a walk to the adjacent cell.
    f.monster.m_nCellX = 12;
    EXPECT_EQ(f.AttackKind(15000, &result), 0);
    EXPECT_EQ(g_moveTargetX, 11);
    EXPECT_EQ(g_moveStepMode, 1);
}

TEST(ZRProtocolAttack, WalkAndThrustLeavesAPlayerTwoCellsAway) {
    Fight f;
    f.values.SetBool("CXX-RAIN-走位刺杀", true);
    f.monster.m_nCellX = 12;
    f.monster.m_nCellY = 12;  // two cells diagonally
    EXPECT_FALSE(f.w.protocol.StepToThrustCell(5000, &f.monster));
}

TEST(ZRProtocolAttack, WalkAndThrustAimsOnlyAtFreeCells) {
    // (12, 10) is the nearest cell two from the target, but an actor stands
    // there: the step goes to one of the two diagonal cells instead.
    Fight f;
    f.monster.m_nCellX = 14;
    f.w.world.occupied.insert({12, 10});
    RequestPeer peer(1);
    ASSERT_TRUE(f.w.protocol.StepToThrustCell(5000, &f.monster));
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 1u);
    CMSG_CLIENT_MOVE move;
    EXPECT_EQ(RequestPeer::Decode(got[0], move), 1601008);  // a run of two cells
    EXPECT_EQ(move.m_nX, 12);
    EXPECT_NE(move.m_nY, 10);
    EXPECT_EQ(std::abs(move.m_nY - 10), 2);
}

TEST(FocusAttack, OptionStepAttacksTheFocusTargetByItsRules) {
    // A monster is attacked as it stands; a human player only with Shift or
    // the option that spares it, never when dead; nothing while the right
    // button is held or the switch is off.
    const struct {
        const char* what;
        int32_t kind;
        bool dead, shift, noShift, rightDown, switchOn, attacked;
    } cases[] = {
        {"monster", ZRActorObject::kKindMonster, false, false, false, false, true, true},
        {"dead monster", ZRActorObject::kKindMonster, true, false, false, false, true, true},
        {"player, no shift", ZRActorObject::kKindHuman, false, false, false, false, true, false},
        {"player, shift", ZRActorObject::kKindHuman, false, true, false, false, true, true},
        {"player, option", ZRActorObject::kKindHuman, false, false, true, false, true, true},
        {"dead player, shift", ZRActorObject::kKindHuman, true, true, false, false, true, false},
        {"right button", ZRActorObject::kKindMonster, false, false, false, true, true, false},
        {"switch off", ZRActorObject::kKindMonster, false, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fight f;
        Actor target{c.kind};
        target.m_nObjectId = 40009;
        target.m_nCellX = 12;
        target.m_nCellY = 10;
        target.m_bDead = c.dead ? 1 : 0;
        f.w.world.actors.push_back(&target);
        f.w.host.shiftHeld = c.shift;
        f.w.host.rightDown = c.rightDown;
        f.w.host.focusAttack = c.switchOn;
        f.values.SetBool("CXX-基础-免shift", c.noShift);
        g_pFocusActor = &target;
        g_nAttackCommandTime = 0;
        f.w.protocol.UpdateOptions(7000);
        EXPECT_EQ(g_nAttackCommandTime, c.attacked ? 7000u : 0u);
        f.w.world.actors.pop_back();
        g_pFocusActor = nullptr;
    }
}

TEST(FocusAttack, TargetThatLeftTheSceneIsForgottenNotAttacked) {
    Fight f;
    Actor gone{ZRActorObject::kKindMonster};
    g_pFocusActor = &gone;
    g_nAttackCommandTime = 0;
    f.w.protocol.UpdateOptions(7000);
    EXPECT_EQ(g_pFocusActor, nullptr);
    EXPECT_EQ(g_nAttackCommandTime, 0u);
}

// The second (spell) target is dropped as the focus target is: off the
// scene's list, or marked to leave it; a listed one stays.
TEST(FocusAttack, AStaleSecondTargetIsDroppedToo) {
    const struct {
        const char* name;
        bool listed, leaving, kept;
    } rows[] = {{"off the list", false, false, false}, {"leaving", true, true, false}, {"on the map", true, false, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Fight f;
        Actor target{ZRActorObject::kKindMonster};
        target.m_nObjectId = 40010;
        target.m_bRemoveNow = row.leaving ? 1 : 0;
        if (row.listed) f.w.world.actors.push_back(&target);
        g_pMagicTarget = &target;
        f.w.protocol.UpdateOptions(7000);
        EXPECT_EQ(g_pMagicTarget, row.kept ? &target : nullptr);
        if (row.listed) f.w.world.actors.pop_back();
        g_pMagicTarget = nullptr;
    }
}

}  // namespace
