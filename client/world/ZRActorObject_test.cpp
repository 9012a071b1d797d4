/*
 * Checks the actor base class, its message queue and the pools around it against a hand-made
 * scene, with no real map, resources or server. A test usually builds a World, which installs fake
 * rules, effects, magic records and settings in the global slots that actors read, and then one or
 * more TestActors. Messages made by the small builders go through PushMsg and ProcessMsgQueue, and
 * the fields the decoder wrote are compared. Since the slots and pointers such as g_pLocalPlayer
 * are global, the World has to be declared before the actors, so that they are destroyed while the
 * services still stand. The last tests cover the actor service, the serial table of magic records,
 * the object pool and the map service.
 */
#include "world/ZRActorObject.h"
#include "world/ActorEffectsFake.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "messages/MessageIdConstants.h"
#include "messages/MsgActor.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "engine/CCFileUtils.h"
#include "testing/FixtureRoot.h"
#include "testing/LogCapture.h"
#include "world/WorldTestHost.h"
#include "world/ZRActor.h"
#include "world/ZRHeroInfo.h"
#include "world/ZRMap.h"
#include "res/ZRSpritePlacement.h"

namespace ZRActorObject_test {

namespace {

// The least subclass: takes messages by the shared rule and records begins.
struct TestActor : ZRActorObject {
    // The counter is optional and only borrowed: when given, it has to outlive the actor, because
    // the destructor writes through it.
    explicit TestActor(int32_t kind = kKindHuman, int* destroyed = nullptr)
        : ZRActorObject(kind), m_pDestroyed(destroyed) {}
    ~TestActor() override {
        if (m_pDestroyed) ++*m_pDestroyed;
    }
    void LoadLook() override { ++looks; }
    void DrawBody(uint32_t, cocos2d::Node*, cocos2d::Node*, int32_t, int32_t, bool, bool) override {}
    // Calls the shared taking rule directly, so a test sees that rule alone and none of the base
    // class's own queue handling.
    void ProcessMsgQueue(uint32_t now) override { TakeDueMessages(now); }
    // Stores the action as it stands at the moment of the call, which proves that decoding has set
    // m_nCurAction before an action begins. The base version is not called, so nothing else
    // changes here.
    void BeginAction(uint32_t now, int32_t argument) override { begins.emplace_back(m_nCurAction, now, argument); }
    // Notes the call first and then still runs the base version, so the real release is exercised
    // too.
    void ReleaseFrames(uint32_t now, bool release) override {
        releases.emplace_back(now, release);
        ZRActorObject::ReleaseFrames(now, release);
    }

    int* m_pDestroyed;
    int looks = 0;
    std::vector<std::tuple<int32_t, uint32_t, int32_t>> begins;
    std::vector<std::pair<uint32_t, bool>> releases;
};

// The scene: walk answers from a set of blocked cells.
struct Host : worldtest::FakeHost {
    std::set<std::pair<int32_t, int32_t>> blocked;
    bool CanWalk(int32_t x, int32_t y) override { return blocked.count({x, y}) == 0; }
    // The two comparisons give the sign of each difference, so (mx, my) is the first cell on the
    // way. From (10, 10) to (12, 10) it tests (11, 10) and (12, 10); the starting cell is not
    // tested.
    bool CanRun(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
        const int32_t mx = x1 + (x2 > x1) - (x2 < x1);
        const int32_t my = y1 + (y2 > y1) - (y2 < y1);
        return CanWalk(mx, my) && CanWalk(x2, y2);
    }
};

// Installs itself in the actors' static slot and empties the slot when destroyed, so two of these
// must not overlap: the first to go would take the rules away from the other. The slot holds this
// object's address, so it must not be moved.
struct Rules : IActorRules {
    std::set<int32_t> special, unlocked;
    std::map<int32_t, int32_t> learned;  // skill -> level
    bool recheck = false;
    Rules() { ZRActorObject::SetRules(this); }
    ~Rules() override { ZRActorObject::SetRules(nullptr); }
    bool IsSpecialCastSkill(int32_t id) override { return special.count(id) != 0; }
    bool IsMagicUnlocked(int32_t id) override { return unlocked.count(id) != 0; }
    // Keeps only the low 8 bits of the level, unlike GetSkillLevel below; the levels used in these
    // tests are small enough to be equal in both.
    uint8_t GetLearnedSkillByte(int32_t id) override {
        auto it = learned.find(id);
        return it == learned.end() ? 0 : static_cast<uint8_t>(it->second);
    }
    int32_t GetSkillLevel(int32_t id) override {
        auto it = learned.find(id);
        return it == learned.end() ? 0 : it->second;
    }
    bool IsNameColourRecheck() override { return recheck; }
};

// Records what actors ask to be played, in call order. It occupies the static effects slot for its
// lifetime in the same way as Rules.
struct Effects : ActorEffectsFake {
    std::vector<std::tuple<int32_t, int32_t, int32_t>> played;  // effect, stage, level
    std::vector<std::pair<int32_t, int32_t>> moves;           // effect, level
    Effects() { ZRActorObject::SetEffects(this); }
    ~Effects() override { ZRActorObject::SetEffects(nullptr); }
    void PlayOnActor(uint32_t, int32_t effect, int32_t stage, int32_t level, ZRActorObject*, int32_t) override {
        played.emplace_back(effect, stage, level);
    }
    // Returns true, which tells the actor that the effect did start.
    bool StartMoveEffect(uint32_t, int32_t effect, int32_t level, ZRActorObject*) override {
        moves.emplace_back(effect, level);
        return true;
    }
};

// Options the actor reads, all present so no error box opens.
struct World {
    ValueSystem values;
    Host host;
    Rules rules;
    Effects effects;
    ZRMagicRecords records;
    ZRSettings settings;
    // Members are built before this body runs, so the addresses handed out here are already valid.
    // The move target and cooldown globals survive from one test to the next and EndAction depends
    // on them, so they are reset here.
    World() {
        values.SetBool("CXX-基础-隐藏尸体", false);
        values.SetBool("CXX-基础-平滑模式", false);
        ZRMagicRecords::SetActive(&records);
        ZRActorObject::SetServices(nullptr, nullptr, &settings);
        g_moveTargetX = g_moveTargetY = 0;
        g_nActionEndTime = 0;
        g_nActionCooldown = 0;
    }
    // By now the actors declared after the World are gone, so the global actor pointers would
    // dangle. The body runs before the members are destroyed, so the records and settings leave
    // their global slots while they still exist.
    ~World() {
        g_pLocalPlayer = g_pMagicTarget = g_pMouseActor = nullptr;
        ZRMagicRecords::SetActive(nullptr);
        ZRActorObject::SetServices(nullptr, nullptr, nullptr);
    }
};

// Builds a message from any record that can write itself. The status value serves as the due time
// in these tests, 0 being due at once, and arrival is the value that later reaches BeginAction as
// its argument.
template <class Body>
std::unique_ptr<ZRClientMessage> Msg(int32_t id, const Body& body, int32_t status = 0, int32_t arrival = 0) {
    auto m = std::make_unique<ZRClientMessage>(status, 0, arrival, id);
    body.Write(*m);
    return m;
}

// The state word travels in m_nValue1 and ends up in the actor's state flags, which is why moves
// can switch state bits.
std::unique_ptr<ZRClientMessage> Move(int32_t id, int dir, int x, int y, int32_t state = 0, int32_t status = 0) {
    CMSG_MS_MOVE m;
    m.m_byDir = static_cast<uint8_t>(dir);
    m.m_nX = static_cast<int16_t>(x);
    m.m_nY = static_cast<int16_t>(y);
    m.m_nValue1 = state;
    return Msg(id, m, status);
}

// The client's form of a move. It has no state word, so a rewritten request brings no new state
// bits of its own.
std::unique_ptr<ZRClientMessage> Request(int32_t id, int dir, int x, int y, int32_t status = 0) {
    CMSG_CLIENT_MOVE m;
    m.m_byDir = static_cast<uint8_t>(dir);
    m.m_nX = static_cast<int16_t>(x);
    m.m_nY = static_cast<int16_t>(y);
    return Msg(id, m, status);
}

// After decoding, magic is found in m_Magic.m_nAttackMagicId and level in m_Magic.m_nMagicLevel.
// The cell is where the attacker stands for a plain hit, but the aimed cell for the three special
// attacks.
std::unique_ptr<ZRClientMessage> Attack(int32_t id, int dir, int x, int y, uint16_t skill = 0, int16_t sub = 0,
                                        int32_t magic = 0, int32_t level = 0) {
    CMSG_MS_ATTACK a;
    a.m_byDir = static_cast<uint8_t>(dir);
    a.m_nX = static_cast<int16_t>(x);
    a.m_nY = static_cast<int16_t>(y);
    a.m_wSkillId = skill;
    a.m_nSkillLevel = sub;
    a.m_nValue1 = magic;
    a.m_nValue3 = level;
    return Msg(id, a);
}

// Sets the logical and the drawn cell together, so the actor starts at rest and not halfway
// through a step from (0, 0).
void Place(TestActor& a, int x, int y) {
    a.m_nCellX = a.m_nDrawCellX = x;
    a.m_nCellY = a.m_nDrawCellY = y;
}

// Queues and plays one frame.
void Play(TestActor& a, std::unique_ptr<ZRClientMessage> m, uint32_t now = 1000) {
    // The message dies when this function returns, and PushMsg gets only a reference, so the queue
    // has to hold a message of its own. With the default time of 1000, anything with a status up
    // to 1000 is due.
    a.PushMsg(*m);
    a.ProcessMsgQueue(now);
}

}  // namespace

// Pins the starting values that later code takes for granted, such as -1 in the frame and sound
// fields for nothing chosen yet.
TEST(ZRActorObject, ConstructionGivesTheInitialValues) {
    World w;
    TestActor a(ZRActorObject::kKindMonster);
    EXPECT_EQ(a.m_nKind, 2);
    EXPECT_EQ(a.m_nDir, 4);
    EXPECT_EQ(a.GetRace(), 0);
    EXPECT_EQ(a.m_Feature.m_byValue10, 9);  // the look record's own defaults otherwise
    // The look record and the transform record have the same type but start differently: race 0 in
    // the first, 0xFFFF in this one. Code that copies one over the other has to expect that.
    EXPECT_EQ(a.m_TransformFeature.m_wValue7, 0xFFFF);
    EXPECT_EQ(a.m_nNameColor, 255);
    EXPECT_EQ(a.m_bNameColorDirty, 1);
    EXPECT_EQ(a.m_bSelectable, 1);
    EXPECT_EQ(a.m_nInternalPower, -1);
    EXPECT_EQ(a.m_nFrame, -1);
    EXPECT_EQ(a.m_nFrameCount, 10);
    EXPECT_EQ(a.m_nStepCells, 1);
    EXPECT_EQ(a.m_nStruckHold, 80);
    EXPECT_EQ(a.m_nStruckKind, -1);
    EXPECT_EQ(a.m_nStruckSound, 72);
    EXPECT_EQ(a.m_nStepSound, -1);
    EXPECT_EQ(a.m_nDeathVoice, -1);
    EXPECT_EQ(a.m_bWingsBlend, 1);
    EXPECT_EQ(a.m_nLabelColor, 255);
    EXPECT_EQ(a.GetBodySize(), std::make_pair(48, 64));
    EXPECT_FALSE(a.HitTest(0, 0));
    EXPECT_TRUE(a.IsActionIdle());
}

// The queue is searched by due time and not strictly from the front. At time 1000 the walk due at
// 5000 is passed over and the turn due at 900 is taken, while the walk keeps its place.
TEST(ZRActorObject, DueMessagesPassThoseThatAreNotDue) {
    World w;
    TestActor a;
    Place(a, 10, 10);
    a.PushMsg(*Move(MSG_MS2C_ACT_WALK, 2, 11, 10, 0, 5000));  // due later
    // No action is running yet, but a queued message is enough to make the actor busy, even one
    // that is not due.
    EXPECT_FALSE(a.IsActionIdle());
    a.PushMsg(*Move(MSG_MS2C_ACT_TURN, 6, 10, 10, 0, 900));
    a.ProcessMsgQueue(1000);
    EXPECT_EQ(a.m_nCurAction, MSG_MS2C_ACT_TURN);
    EXPECT_EQ(a.m_nDir, 6);
    ASSERT_EQ(a.GetQueuedCount(), 1u);
    EXPECT_EQ(a.GetQueued(0).GetId(), MSG_MS2C_ACT_WALK);
    // Nothing new starts while an action runs, even when due.
    a.ProcessMsgQueue(6000);
    EXPECT_EQ(a.m_nCurAction, MSG_MS2C_ACT_TURN);
    // Ending the action is what frees the actor for its next message; until then the queue stands
    // still, however late it gets.
    a.EndAction(6000);
    // The limit is inclusive: at 4999 the walk still waits, at 5000 it is taken.
    a.ProcessMsgQueue(4999);
    EXPECT_EQ(a.m_nCurAction, 0);
    a.ProcessMsgQueue(5000);
    EXPECT_EQ(a.m_nCurAction, MSG_MS2C_ACT_WALK);
    EXPECT_EQ(a.m_nCellX, 11);
    // Decoding a move saves the old cell before writing the new one, and the action time is the
    // frame's time.
    EXPECT_EQ(a.m_nPrevCellX, 10);
    EXPECT_EQ(a.m_nActionTime, 5000);
    // A turning actor with nothing queued counts as idle.
    a.EndAction(5000);
    Play(a, Move(MSG_MS2C_ACT_TURN, 1, 11, 10));
    EXPECT_TRUE(a.IsActionIdle());
    EXPECT_FALSE(a.IsMoving());
}

// Five messages are queued, then a walk replaces its like. For another actor the two server walks
// go and the new one is appended, leaving four; the client's walk has a different id and stays.
// For the local player its two pending requests go as well, leaving two.
TEST(ZRActorObject, ReplacingQueuedMessagesDropsTheLocalPlayersRequests) {
    for (bool local : {false, true}) {
        World w;
        TestActor a;
        if (local) g_pLocalPlayer = &a;
        a.PushMsg(*Move(MSG_MS2C_ACT_WALK, 2, 1, 1, 0, 9000));
        a.PushMsg(*Request(MSG_C2MS_ACT_WALK, 2, 2, 1, 9000));
        a.PushMsg(*Move(MSG_MS2C_ACT_TURN, 2, 1, 1, 0, 9000));
        a.PushMsg(*Move(MSG_MS2C_ACT_WALK, 2, 3, 1, 0, 9000));
        a.PushMsg(*Request(MSG_C2MS_ACT_HIT, 2, 2, 1, 9000));
        // The due times of 9000 do not matter here, since no frame is played; removal looks at ids
        // alone.
        a.RemoveQueuedMsg(*Move(MSG_MS2C_ACT_WALK, 4, 5, 5, 0, 9000));
        std::vector<int32_t> ids;
        for (size_t i = 0; i < a.GetQueuedCount(); ++i) ids.push_back(a.GetQueued(i).GetId());
        const std::vector<int32_t> expected =
            local ? std::vector<int32_t>{MSG_MS2C_ACT_TURN, MSG_MS2C_ACT_WALK}
                  : std::vector<int32_t>{MSG_C2MS_ACT_WALK, MSG_MS2C_ACT_TURN, MSG_C2MS_ACT_HIT, MSG_MS2C_ACT_WALK};
        EXPECT_EQ(ids, expected) << local;
        // Works on an actor that is not the local player too: its two requests go and two server
        // messages remain. In the local case there is nothing left to remove.
        a.RemoveQueuedRequests();
        EXPECT_EQ(a.GetQueuedCount(), 2u);
    }
}

// A flooded queue keeps, in order, the newest message of each lasting change
// (life, ground, look and place); the rest goes, a queued death never.
TEST(ZRActorObject, AFloodedQueueKeepsTheNewestStateChanges) {
    World w;
    TestActor a;
    zrtest::LogCapture log;
    // A running action and a time other than 0 are set by hand, so that the reset caused by
    // trimming can be seen.
    a.m_nCurAction = MSG_MS2C_ACT_HIT;
    a.m_nActionTime = 500;
    CMSG_MS_DEATH death;
    a.PushMsg(*Move(MSG_MS2C_ACT_DIGDOWN, 2, 1, 1));
    a.PushMsg(*Msg(MSG_MS2C_ACT_DEATH, death));
    // Starting at 4 leaves room for the two messages before the loop and the two after it: 2 +
    // 1020 + 2 gives exactly 1024, the limit, at which nothing is trimmed yet.
    for (size_t i = 4; i < ZRActorObject::kMaxQueued; ++i) a.PushMsg(*Move(MSG_MS2C_ACT_WALK, 2, 1, 1));
    a.PushMsg(*Move(MSG_MS2C_ACT_RUN, 2, 3, 1));
    a.PushMsg(*Attack(MSG_MS2C_ACT_HIT, 2, 3, 1));
    EXPECT_EQ(a.GetQueuedCount(), 1024u);
    EXPECT_FALSE(log.contains("消息未处理"));
    // Message 1025 sets off the trimming. The dig-down is the newest of the ground kind, the death
    // of the life kind and the run of the moves, so the 1020 walks go; hits are no lasting change,
    // so the one just pushed goes too.
    a.PushMsg(*Attack(MSG_MS2C_ACT_HIT, 2, 3, 1));
    std::vector<int32_t> left;
    for (size_t i = 0; i < a.GetQueuedCount(); ++i) left.push_back(a.GetQueued(i).GetId());
    EXPECT_EQ(left, (std::vector<int32_t>{MSG_MS2C_ACT_DIGDOWN, MSG_MS2C_ACT_DEATH, MSG_MS2C_ACT_RUN}));
    // Trimming also ends the action that was running; otherwise the actor would sit in it and the
    // three kept messages would wait behind it.
    EXPECT_EQ(a.m_nCurAction, 0);
    EXPECT_EQ(a.m_nActionTime, 0);  // ended as an action ends
    EXPECT_TRUE(log.contains("消息未处理："));
}

TEST(ZRActorObject, OwnMovesAreRewrittenOrDropped) {
    struct Case {
        int32_t request;
        std::pair<int, int> target;
        std::set<std::pair<int32_t, int32_t>> blocked;
        int32_t action;  // 0: dropped
        std::pair<int, int> cell;
    };
    // A walk needs its target cell free, a run both the cell between and the target; a blocked
    // cell beyond the target does not count. A turn is not tested, even on a blocked cell, and the
    // horse run plays although (11, 10) on its way is blocked.
    const Case cases[] = {
        {MSG_C2MS_ACT_WALK, {11, 10}, {}, MSG_MS2C_ACT_WALK, {11, 10}},
        {MSG_C2MS_ACT_WALK, {11, 10}, {{11, 10}}, 0, {10, 10}},
        {MSG_C2MS_ACT_RUN, {12, 10}, {}, MSG_MS2C_ACT_RUN, {12, 10}},
        // A run is tested from the cell the actor stands on when it plays.
        {MSG_C2MS_ACT_RUN, {12, 10}, {{11, 10}}, 0, {10, 10}},
        {MSG_C2MS_ACT_RUN, {12, 10}, {{12, 10}}, 0, {10, 10}},
        {MSG_C2MS_ACT_RUN, {12, 10}, {{13, 10}}, MSG_MS2C_ACT_RUN, {12, 10}},
        {MSG_C2MS_ACT_TURN, {10, 10}, {{10, 10}}, MSG_MS2C_ACT_TURN, {10, 10}},
        {MSG_C2MS_ACT_HORSERUN, {13, 10}, {{11, 10}}, MSG_MS2C_ACT_HORSERUN, {13, 10}},
        {MSG_C2MS_ACT_SITDOWN, {10, 10}, {}, MSG_MS2C_ACT_SITDOWN, {10, 10}},
    };
    for (const Case& c : cases) {
        World w;
        w.host.blocked = c.blocked;
        TestActor a;
        // Requests are rewritten only for the actor this pointer names, so it has to be set before
        // the queue is processed.
        g_pLocalPlayer = &a;
        Place(a, 10, 10);
        a.PushMsg(*Request(c.request, 2, c.target.first, c.target.second));
        // A second due message shows which way the request went: if the request plays, this turn
        // stays queued, and if it is dropped, the turn is taken in the same frame.
        a.PushMsg(*Move(MSG_MS2C_ACT_TURN, 5, 10, 10));
        a.ProcessMsgQueue(1000);
        EXPECT_EQ(std::make_pair(a.m_nCellX, a.m_nCellY), c.cell) << c.request;
        if (c.action == 0) {
            // Dropped silently; the next due message plays in the same frame.
            ASSERT_EQ(a.begins.size(), 1u);
            EXPECT_EQ(a.m_nCurAction, MSG_MS2C_ACT_TURN) << c.request;
            EXPECT_EQ(a.GetQueuedCount(), 0u);
            continue;
        }
        EXPECT_EQ(a.m_nCurAction, c.action) << c.request;
        EXPECT_EQ(a.GetQueuedCount(), 1u);
        EXPECT_EQ(a.m_nDir, 2);
        // The request is kept as it was made, while the current message holds the server form that
        // was played in its place.
        EXPECT_EQ(a.m_OwnRequest.GetId(), c.request);
        EXPECT_EQ(a.m_CurMsg.GetId(), c.action);
    }
    // Another actor's requests are not rewritten; they begin as they stand.
    World w;
    TestActor other;
    Place(other, 3, 3);
    Play(other, Request(MSG_C2MS_ACT_WALK, 2, 4, 3));
    // The client id becomes the action as it stands, but the decoder does not read a cell from it,
    // so the actor stays at 3.
    EXPECT_EQ(other.m_nCurAction, MSG_C2MS_ACT_WALK);
    EXPECT_EQ(other.m_nCellX, 3);
}

// Each client attack id has to turn into its server twin and pass through the same decoder as a
// real server attack, so the local player's strike plays without waiting for an answer.
TEST(ZRActorObject, OwnAttacksBecomeServerAttacks) {
    const std::pair<int32_t, int32_t> pairs[] = {
        {MSG_C2MS_ACT_PURSUEHIT, MSG_MS2C_ACT_PURSUEHIT},       {MSG_C2MS_ACT_SUQHIT, MSG_MS2C_ACT_SUQHIT},
        {MSG_C2MS_ACT_SMITEHIT, MSG_MS2C_ACT_SMITEHIT},         {MSG_C2MS_ACT_HIT, MSG_MS2C_ACT_HIT},
        {MSG_C2MS_ACT_HEAVYHIT, MSG_MS2C_ACT_HEAVYHIT},         {MSG_C2MS_ACT_BIGHIT, MSG_MS2C_ACT_BIGHIT},
        {MSG_C2MS_ACT_POWERHIT, MSG_MS2C_ACT_POWERHIT},         {MSG_C2MS_ACT_LONGHIT, MSG_MS2C_ACT_LONGHIT},
        {MSG_C2MS_ACT_HERO_LONGHIT2, MSG_MS2C_ACT_HERO_LONGHIT2}, {MSG_C2MS_ACT_WIDEHIT, MSG_MS2C_ACT_WIDEHIT},
        {MSG_C2MS_ACT_FIREHIT, MSG_MS2C_ACT_FIREHIT},           {MSG_C2MS_ACT_CRSHIT, MSG_MS2C_ACT_CRSHIT},
        {MSG_C2MS_ACT_TWNHIT, MSG_MS2C_ACT_TWNHIT},             {MSG_C2MS_ACT_SMITELONGHIT, MSG_MS2C_ACT_SMITELONGHIT},
        {MSG_C2MS_ACT_SMITEWIDEHIT, MSG_MS2C_ACT_SMITEWIDEHIT}, {MSG_C2MS_ACT_SMITELONGHIT2, MSG_MS2C_ACT_SMITELONGHIT2},
        {MSG_C2MS_ACT_SMITEWIDEHIT2, MSG_MS2C_ACT_SMITEWIDEHIT2},
        {MSG_C2MS_ACT_SMITELONGHIT3, MSG_MS2C_ACT_SMITELONGHIT3},
    };
    for (const auto& [request, action] : pairs) {
        World w;
        // The request has no field for this level; the rewriting asks the rules for it and puts it
        // into m_nValue3 of the server record.
        w.rules.learned[12] = 3;
        TestActor a;
        g_pLocalPlayer = &a;
        Place(a, 10, 10);
        CMSG_CLIENT_ATTACK r;
        r.m_byDir = 3;
        r.m_nX = 11;
        r.m_nY = 11;
        r.m_wSkillId = 12;
        r.m_nSkillLevel = 2;
        r.m_nValue1 = 800;  // the skill's parameter: the strike's effect id
        r.m_nValue2 = 700;  // the amplifier's value
        r.m_nTargetId = 99;
        Play(a, Msg(request, r));
        EXPECT_EQ(a.m_nCurAction, action) << request;
        EXPECT_EQ(a.m_nDir, 3);
        EXPECT_EQ(std::make_pair(a.m_nCellX, a.m_nCellY), std::make_pair(11, 11));
        EXPECT_EQ(a.m_Magic.m_nAttackSkillId, 12);
        EXPECT_EQ(a.m_Magic.m_nMagicSubLevel, 2);
        EXPECT_EQ(a.m_Magic.m_nAttackMagicId, 800);
        EXPECT_EQ(a.m_Magic.m_nMagicLevel, 3);  // the learned skill's byte
        CMSG_MS_ATTACK back;
        // Decoding has already read the body, so the read position must go back to its start
        // before the record can be read again.
        a.m_CurMsg.SeekToBody();
        back.Read(a.m_CurMsg);
        EXPECT_EQ(back.m_nValue1, 800);
        EXPECT_EQ(back.m_nValue2, 700);
        EXPECT_EQ(back.m_nValue3, 3);
    }
    // An unlearned skill gives level byte 0; ids from 1601025 stay as they are.
    World w;
    TestActor a;
    g_pLocalPlayer = &a;
    CMSG_CLIENT_ATTACK r;
    r.m_wSkillId = 40;
    Play(a, Msg(MSG_C2MS_ACT_HIT, r));
    EXPECT_EQ(a.m_Magic.m_nMagicLevel, 0);
    // Without this the second request would stay queued behind the running hit.
    a.EndAction(1000);
    Play(a, Request(MSG_C2MS_ACT_BUTCH, 1, 0, 0));
    EXPECT_EQ(a.m_nCurAction, MSG_C2MS_ACT_BUTCH);
}

TEST(ZRActorObject, OwnSpellDirectionFollowsTheRules) {
    struct Case {
        bool magicTarget, special, unlocked;
        int32_t dir;
    };
    // Actor at (10, 10) facing 4; request direction 7; target at (10, 5) is up
    // (0); the mouse at (15, 10) is right (2).
    const Case cases[] = {
        {false, false, false, 7}, {true, false, false, 0}, {true, true, false, 4},
        {true, true, true, 2},    {false, false, true, 2},
    };
    // The expected directions show the precedence. The switched-off lock option wins and turns
    // toward the mouse (2), even for a special skill; a special skill keeps the facing (4), even
    // with a target; a magic target comes next (0); otherwise the request's own direction (7)
    // stands.
    for (const Case& c : cases) {
        World w;
        w.host.mouseX = 15;
        w.host.mouseY = 10;
        w.rules.learned[22] = 3;
        if (c.special) w.rules.special.insert(22);
        if (c.unlocked) w.rules.unlocked.insert(22);
        TestActor a, target;
        g_pLocalPlayer = &a;
        Place(a, 10, 10);
        Place(target, 10, 5);
        if (c.magicTarget) g_pMagicTarget = &target;
        // The actor's spell mode is not part of the request; the rewriting adds it, and it comes
        // back below as m_byValue3.
        a.m_nSpellMode = 6;
        CMSG_CLIENT_SPELL r;
        r.m_byDir = 7;
        r.m_nTargetX = 12;
        r.m_nTargetY = 13;
        r.m_wMagicId = 22;
        r.m_nValue3 = 41;  // the magic-record key
        Play(a, Msg(MSG_C2MS_ACT_SPELL, r));
        EXPECT_EQ(a.m_nCurAction, MSG_MS2C_ACT_SPELL);
        EXPECT_EQ(a.m_nDir, c.dir) << c.magicTarget << c.special << c.unlocked;
        EXPECT_EQ(std::make_pair(a.m_nCellX, a.m_nCellY), std::make_pair(10, 10));  // a spell does not move
        CMSG_MS_SPELL s;
        a.m_CurMsg.SeekToBody();
        s.Read(a.m_CurMsg);
        EXPECT_EQ(s.m_nTargetX, 12);
        EXPECT_EQ(s.m_nTargetY, 13);
        // The fields change places on the way: the skill id 22 moves to m_nValue1, and m_nMagicId
        // carries the record key 41, by which decoding looks for the stored magic record.
        EXPECT_EQ(s.m_nValue1, 22);
        EXPECT_EQ(s.m_bySkillLevel, 3);
        EXPECT_EQ(s.m_byValue3, 6);
        EXPECT_EQ(s.m_nMagicId, 41);
        EXPECT_EQ(s.m_nEffectId, 0);
    }
}

TEST(ZRActorObject, SpellsTakeTheirMagicRecordAndGiveItBack) {
    World w;
    TestActor a;
    MagicRecord sent;
    sent.m_nAttackSkillId = 22;
    sent.m_nSpellTargetId = 77;
    sent.m_nSpellTargetX = 5;
    sent.m_nSpellTargetY = 6;
    // Serials 0, 1 and 2 in flight; the copy registered under 2 is the one played.
    auto add = [&](uint32_t now) {
        // Acquire, fill, register is the required order: once registered, the record belongs to
        // the table, which finds it again by the serial it gives out.
        MagicRecord* record = w.records.Acquire();
        *record = sent;
        int16_t serial = -1;
        EXPECT_TRUE(w.records.Register(record, serial, now));
        return serial;
    };
    ASSERT_EQ(add(0), 0);
    ASSERT_EQ(add(0), 1);
    ASSERT_EQ(add(0), 2);
    CMSG_MS_SPELL s;
    // The key picks the third record. Its target fields are copied into the actor's block, and
    // then the levels and the extra value are taken from the message, since the stored record does
    // not hold them.
    s.m_nMagicId = 2;
    s.m_byDir = 5;
    s.m_bySkillLevel = 4;
    s.m_byValue3 = 9;
    s.m_byValue4 = 8;
    Play(a, Msg(MSG_MS2C_ACT_SPELL, s));
    EXPECT_EQ(a.m_nDir, 5);
    EXPECT_EQ(a.m_Magic.m_nSpellTargetId, 77u);
    EXPECT_EQ(a.m_Magic.m_nSpellTargetX, 5);
    EXPECT_EQ(a.m_Magic.m_nMagicSubLevel, 4);
    EXPECT_EQ(a.m_Magic.m_nMagicLevel, 8);
    EXPECT_EQ(a.m_Magic.m_nMagicExtra1, 9);
    EXPECT_EQ(a.m_Magic.m_nSpellFired, -1);
    // Playing the spell uses the record up: serial 2 is free, the memory waits in the pool, and
    // the next serial drops from 3 back to 2.
    EXPECT_EQ(w.records.Find(2), nullptr);
    EXPECT_EQ(w.records.GetPoolSize(), 1u);
    EXPECT_EQ(w.records.GetNextSerial(), 2);
    // The freed record and serial serve the next spell.
    EXPECT_EQ(add(0), 2);
    // The waiting record was taken out of the pool again; after it the search moves on to 3,
    // because 0 to 2 are in use.
    EXPECT_EQ(w.records.GetPoolSize(), 0u);
    EXPECT_EQ(add(0), 3);
    // No record under the key: direction and action still, block unchanged.
    a.EndAction(1000);
    s.m_nMagicId = 9;
    s.m_byDir = 1;
    s.m_bySkillLevel = 1;
    Play(a, Msg(MSG_MS2C_ACT_SPELL, s));
    EXPECT_EQ(a.m_nCurAction, MSG_MS2C_ACT_SPELL);
    EXPECT_EQ(a.m_nDir, 1);
    // The message asked for 1, but without a record the magic block is not touched, so the 4 of
    // the earlier spell remains.
    EXPECT_EQ(a.m_Magic.m_nMagicSubLevel, 4);
}

TEST(ZRActorObject, DecodingWritesTheActionsFields) {
    World w;
    w.rules.recheck = true;
    TestActor a;
    Place(a, 10, 10);
    // A move carries look, state and attached effects.
    CMSG_MS_MOVE m;
    m.m_byDir = 3;
    m.m_nX = 11;
    m.m_nY = 12;
    m.m_nValue1 = 0x10000 | 0x2;
    m.m_feature.m_wValue7 = 50;
    m.m_feature.m_vecPairs = {{300, 1}, {301, 2}};
    // Cleared by hand, because it starts as 1; only then does the value below prove that the
    // guild's recheck flag made the move set it.
    a.m_bNameColorDirty = 0;
    Play(a, Msg(MSG_MS2C_ACT_WALK, m, 0, 777));
    EXPECT_EQ(a.GetRace(), 50);
    EXPECT_EQ(a.m_nStateFlags, 0x10002u);
    EXPECT_EQ(a.m_bHealthNumberOn, 1);
    EXPECT_EQ(a.m_bNameColorDirty, 1);
    // Each pair in the look record is an effect id with its level, and each one is offered to the
    // effect service in order.
    EXPECT_EQ(w.effects.moves, (std::vector<std::pair<int32_t, int32_t>>{{300, 1}, {301, 2}}));
    ASSERT_EQ(a.begins.size(), 1u);
    EXPECT_EQ(a.begins[0], std::make_tuple(MSG_MS2C_ACT_WALK, 1000u, 777));
    EXPECT_TRUE(a.IsMoving());
    a.EndAction(1000);

    // A back step keeps the state bits.
    m.m_nValue1 = 0;
    Play(a, Msg(MSG_MS2C_ACT_BACKSTEP, m));
    // The message's state word is 0, yet the stored bits stay, while the health number switch does
    // follow the message and goes off.
    EXPECT_EQ(a.m_nStateFlags, 0x10002u);
    EXPECT_EQ(a.m_bHealthNumberOn, 0);
    a.EndAction(1000);

    // A rush sets its cell count and takes the health switch from the state.
    CMSG_MS_RUSHEX r;
    r.m_byDir = 6;
    r.m_nX = 8;
    r.m_nY = 12;
    r.m_byValue1 = 3;
    Play(a, Msg(MSG_MS2C_ACT_RUSH, r));
    EXPECT_EQ(a.m_nRushCells, 3);
    // A rush has no state word of its own. The switch is worked out again from the stored bits,
    // still 0x10002, and so comes back on.
    EXPECT_EQ(a.m_bHealthNumberOn, 1);
    EXPECT_EQ(std::make_pair(a.m_nCellX, a.m_nDir), std::make_pair(8, 6));
    a.EndAction(1000);

    // The three special attacks aim at a cell without moving.
    Play(a, Attack(MSG_MS2C_ACT_WSJATTACK, 1, 20, 21, 5, 2, 600, 7));
    EXPECT_EQ(std::make_pair(a.m_nCellX, a.m_nCellY), std::make_pair(8, 12));
    EXPECT_EQ(std::make_pair(a.m_Magic.m_nSpellTargetX, a.m_Magic.m_nSpellTargetY), std::make_pair(20, 21));
    EXPECT_EQ(a.m_Magic.m_nAttackMagicId, 600);
    EXPECT_EQ(a.m_Magic.m_nMagicLevel, 7);
    a.EndAction(1000);
    Play(a, Attack(MSG_MS2C_ACT_HIT, 2, 9, 12, 5, 2, 601, 1));
    // Unlike the special attack above, a plain hit carries the attacker's own cell, so the actor
    // is moved there.
    EXPECT_EQ(a.m_nCellX, 9);
    a.EndAction(1000);

    // A dig-up stores its state directly; an unknown id still becomes the action.
    CMSG_MS_DIGUP d;
    d.m_byDir = 0;
    d.m_nX = 30;
    d.m_nY = 31;
    d.m_nValue2 = 0x80000;
    // Counted before the dig-up: bit 0x80000 set through SetStateFlags would start an effect, and
    // the equal count afterwards shows that a dig-up goes around that path.
    const size_t played = w.effects.played.size();
    Play(a, Msg(MSG_MS2C_ACT_DIGUP, d));
    EXPECT_EQ(a.m_nStateFlags, 0x80000u);
    EXPECT_EQ(w.effects.played.size(), played);
    EXPECT_EQ(a.m_nCellX, 30);
    a.EndAction(1000);
    Play(a, Move(MSG_MS2C_ACT_CATCH, 0, 1, 1));
    EXPECT_EQ(a.m_nCurAction, MSG_MS2C_ACT_CATCH);
    // The id becomes the action, but the body is not decoded, so the cell (1, 1) is ignored.
    EXPECT_EQ(a.m_nCellX, 30);
}

TEST(ZRActorObject, StruckHoldFollowsTheLevel) {
    // The hold is 200 minus 5 for each level, never below 80: level 23 gives 85, level 24 reaches
    // the floor, level 60 stays on it, and level -10 gives 250, so there is no upper limit at 200.
    const std::pair<int16_t, int32_t> cases[] = {{0, 200}, {20, 100}, {24, 80}, {60, 80}, {-10, 250}, {23, 85}};
    for (const auto& [level, hold] : cases) {
        World w;
        TestActor a;
        a.m_Ability.m_nLevel = level;
        CMSG_MS_STRUCK_EX s;
        s.m_byHitStyle = 4;
        Play(a, Msg(MSG_MS2C_ACT_STRUCK_EX, s));
        EXPECT_EQ(a.m_nStruckHold, hold) << level;
        EXPECT_EQ(a.m_nStruckKind, 4);
    }
}

// Follows one actor through death, a message that arrives while it is dead, the skeleton and the
// revival, once as a stranger and once as the local player.
TEST(ZRActorObject, DeathAliveAndSkeleton) {
    for (bool local : {false, true}) {
        World w;
        TestActor a;
        if (local) g_pLocalPlayer = &a;
        Place(a, 10, 10);
        CMSG_MS_DEATH d;
        d.m_byDir = 2;
        d.m_nX = 11;
        d.m_nY = 10;
        d.m_byFlag = 1;
        d.m_nValue2 = -5;
        Play(a, Msg(MSG_MS2C_ACT_NOWDEATH, d));
        EXPECT_EQ(a.m_bDead, 1);
        EXPECT_EQ(a.m_bCorpseGone, 1);
        // The value goes straight into the ability record, negative as it is, without being
        // clamped to 0.
        EXPECT_EQ(a.m_Ability.m_nMP, -5);
        EXPECT_EQ(a.m_nCellX, 11);
        EXPECT_EQ(a.m_nDeathVoice, 144);
        // Only the local player's death is reported to the scene; the revival below reports a
        // second time.
        EXPECT_EQ(w.host.localPlayerChanges, local ? 1 : 0);
        a.EndAction(1000);
        // Dead: an attack is consumed without effect; a skeleton still plays.
        const size_t begins = a.begins.size();
        // A dead actor must not strike, but the message has to leave the queue all the same, or it
        // would block what follows it.
        Play(a, Attack(MSG_MS2C_ACT_HIT, 6, 3, 3));
        EXPECT_EQ(a.m_nCurAction, 0);
        EXPECT_EQ(a.m_nDir, 2);
        EXPECT_EQ(a.GetQueuedCount(), 0u);
        EXPECT_EQ(a.begins.size(), begins);
        Play(a, Move(MSG_MS2C_ACT_SKELETON, 0, 0, 0));
        EXPECT_EQ(a.m_nCurAction, MSG_MS2C_ACT_SKELETON);
        EXPECT_EQ(a.begins.size(), begins + 1);
        a.EndAction(1000);
        // Revival: the local player keeps its cell, others take the message's.
        Play(a, Move(MSG_MS2C_ACT_ALIVE, 4, 20, 20));
        EXPECT_EQ(a.m_bDead, 0);
        EXPECT_EQ(a.m_bCorpseGone, 0);
        // The local player stays at 11, where it died; for another actor the message's cell 20
        // counts.
        EXPECT_EQ(a.m_nCellX, local ? 11 : 20);
        EXPECT_EQ(w.host.localPlayerChanges, local ? 2 : 0);
    }
}

TEST(ZRActorObject, EndActionSetsTheCooldownOfTheLocalPlayersSpecialMoves) {
    struct Case {
        bool local;
        int32_t action;
        int32_t moveTargetX;
        uint32_t endTime;
        int32_t cooldown;
        int32_t lastAction;
    };
    // Only the local player's rush, back step and push leave a cooldown, with the end time taken
    // from the frame (5000). A walk leaves none, and neither does another actor's rush, though
    // both are remembered as the last action.
    const Case cases[] = {
        {true, MSG_MS2C_ACT_RUSH, 0, 5000, 300, 0},  // no move target: last action 0, cooldown still set
        {true, MSG_MS2C_ACT_BACKSTEP, 4, 5000, 200, MSG_MS2C_ACT_BACKSTEP},
        {true, MSG_MS2C_ACT_PUSHEX, 1, 5000, 100, MSG_MS2C_ACT_PUSHEX},
        {true, MSG_MS2C_ACT_WALK, 1, 0, 0, MSG_MS2C_ACT_WALK},
        {false, MSG_MS2C_ACT_RUSH, 1, 0, 0, MSG_MS2C_ACT_RUSH},
    };
    // The waits come from Setup.json's "skill" group, as the settings load it.
    zrtest::FixtureRoot root;
    // Two notations are covered: a plain number and an object with a "value" member. Both have to
    // load as the same kind of wait.
    root.add("Config/Setup.json", R"({"skill":{"tdd_pushex":100,"tdd_backstep":{"value":200},"tdd_rush":300}})");
    cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    // The file service is shared by the whole process, so its search paths are saved here and put
    // back after the loop; otherwise later tests would look in the fixture folder.
    const std::vector<std::string> savedPaths = files->getOriginalSearchPaths();
    files->setSearchPaths({root.root()});
    // Drops cached lookups, so that an earlier path to the same file name is not used in place of
    // the fixture.
    files->purgeCachedEntries();
    for (const Case& c : cases) {
        World w;
        ASSERT_TRUE(w.settings.LoadSetupJson());
        TestActor a;
        if (c.local) g_pLocalPlayer = &a;
        g_moveTargetX = c.moveTargetX;
        a.m_nCurAction = c.action;
        a.m_nActionTime = 4000;
        a.EndAction(5000);
        EXPECT_EQ(a.m_nCurAction, 0);
        EXPECT_EQ(a.m_nActionTime, 0);
        EXPECT_EQ(a.m_nLastAction, c.lastAction) << c.action;
        EXPECT_EQ(g_nActionEndTime, c.endTime) << c.action;
        EXPECT_EQ(g_nActionCooldown, c.cooldown) << c.action;
        g_moveTargetX = 0;
    }
    files->setSearchPaths(savedPaths);
    files->purgeCachedEntries();
}

TEST(ZRActorObject, FootstepSoundsFollowTheGround) {
    struct Case {
        int32_t key, middle, object, sound;
    };
    // The ground key decides while both tiles are -1: 330 gives 9. A middle tile can override it
    // (50 gives 1), and an object tile overrides both (6500 gives 17 in spite of 50). Pairs such
    // as 3850 and 3851 pin the edges of the key ranges.
    const Case cases[] = {
        {330, -1, -1, 9},     {1005, -1, -1, 13},  {2000, -1, -1, 5},   {1900, -1, -1, 21},
        {3246, -1, -1, 17},   {3790, -1, -1, 17},  {3850, -1, -1, 17},  {3851, -1, -1, 1},
        {2130, -1, -1, 25},   {1810, -1, -1, 29},  {7, -1, -1, 1},      {830, -1, -1, 5},
        {875, -1, -1, 5},     {850, -1, -1, 1},     {1380, -1, -1, 21},  {1391, -1, -1, 17},  {1410, -1, -1, 9},
        {330, 50, -1, 1},     {1900, 122, -1, 9},  {330, -1, 250, 5},   {330, -1, 3200, 17},
        {330, -1, 3400, 25},  {330, 50, 6500, 17}, {4434, -1, -1, 1},   {4425, -1, -1, 17},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZRActorObject::FootstepSoundFor(c.key, c.middle, c.object), c.sound) << c.key << "/" << c.middle
                                                                                       << "/" << c.object;
}

TEST(ZRActorObject, NameColourIndexAndDrawMode) {
    struct Case {
        uint32_t flags;
        bool hovered;
        int32_t index;
    };
    // Several bits can be set at once, so order matters: 0x2 wins over 0x1, and 0x80 over 0x10.
    // Hovering gives 3 only when no colouring bit is set, so 0x8000 stays 1 under the mouse, while
    // 0x400 does not count as one.
    const Case cases[] = {
        {0, false, 0},      {0, true, 3},      {0x8000, false, 1}, {0x8000, true, 1}, {0x20, false, 1},
        {0x2 | 0x1, false, 4}, {0x1, false, 5}, {0x80 | 0x10, false, 12}, {0x10, false, 8}, {0x8, false, 7},
        {0x4, false, 6},    {0x400, true, 3},  {0x400, false, 0},
    };
    World w;
    for (const Case& c : cases) {
        TestActor a;
        a.m_nStateFlags = c.flags;
        g_pMouseActor = c.hovered ? &a : nullptr;
        EXPECT_EQ(a.GetNameColorIndex(), c.index) << std::hex << c.flags << " " << c.hovered;
    }
    g_pMouseActor = nullptr;
    TestActor a;
    EXPECT_EQ(a.GetBodyDrawMode(), 1);
    // This bit alone changes the drawing mode from 1 to 2, and death does not alter it while the
    // option is off.
    a.m_nStateFlags = 0x100;
    EXPECT_EQ(a.GetBodyDrawMode(), 2);
    a.m_bDead = 1;
    EXPECT_EQ(a.GetBodyDrawMode(), 2);
    w.values.SetBool("CXX-基础-隐藏尸体", true);
    // The drawing mode turns 0 for this dead human too, although IsCorpseHidden answers false for
    // it; the two questions are not interchangeable.
    EXPECT_EQ(a.GetBodyDrawMode(), 0);
    EXPECT_FALSE(a.IsCorpseHidden());  // a human corpse is never hidden
    a.m_Feature.m_wValue7 = 7;
    EXPECT_TRUE(a.IsCorpseHidden());
    // Once the corpse is marked as gone, the hiding option no longer applies and the mode falls
    // back to the 2 of the state bit.
    a.m_bCorpseGone = 1;
    EXPECT_FALSE(a.IsCorpseHidden());
    EXPECT_EQ(a.GetBodyDrawMode(), 2);
    // The actor's own hidden flag comes before all of this.
    a.m_bHidden = 1;
    EXPECT_EQ(a.GetBodyDrawMode(), 0);
}

// The effect reacts to changes of bit 0x80000 and not to its value. Going from 0x1 to 0x80001
// plays stage 0, the next call leaves the bit set and plays nothing, and clearing it plays stage
// 7.
TEST(ZRActorObject, StateEffectFollowsItsBit) {
    World w;
    TestActor a;
    a.SetStateFlags(0x1);
    a.SetStateFlags(0x80001);
    a.SetStateFlags(0x80000);
    a.SetStateFlags(0);
    EXPECT_EQ(w.effects.played,
              (std::vector<std::tuple<int32_t, int32_t, int32_t>>{{75, 0, 0}, {75, 7, 0}}));
}

TEST(ZRActorObject, FeatureCopiesAndSexChangeRefreshes) {
    World w;
    ZRHeroInfo* hero = InitHeroInfo();
    TestActor player, heroActor, monster;
    g_pLocalPlayer = &player;
    // The hero is recognised by its object id matching the one in the hero record, not by its
    // class or kind.
    hero->m_nHeroId = 555;
    heroActor.m_nObjectId = 555;
    for (TestActor* a : {&player, &heroActor, &monster}) {
        a->m_Feature.m_byValue10 = 1;
        a->m_Feature.m_nValue9 = -2;
        a->m_Feature.m_byValue16 = 3;
        a->m_Feature.m_byValue18 = 5;
        a->m_Feature.m_wValue19 = 0xFFFF;
        a->m_Feature.m_byValue21 = 1;
    }
    // A race other than 0 is no human, so the sex in its look record is not taken over and stays
    // 0.
    monster.m_Feature.m_wValue7 = 9;
    player.ApplyFeature();
    // The refresh depends on the sex changing from 0 to 1, and the actor decides which window is
    // named: the player's here, the hero's below together with its icon.
    EXPECT_EQ(w.host.refreshedWindows, std::vector<std::string>{"角色"});
    heroActor.ApplyFeature();
    EXPECT_EQ(w.host.refreshedWindows, (std::vector<std::string>{"角色", "英雄"}));
    EXPECT_EQ(w.host.heroIconUpdates, 1);
    monster.ApplyFeature();
    EXPECT_EQ(monster.m_nSex, 0);
    EXPECT_EQ(player.m_nSex, 1);
    EXPECT_EQ(player.m_nFeatureWord, -2);
    EXPECT_EQ(player.m_nHonourLevel1, 3);
    EXPECT_EQ(player.m_nHonourLevel3, 5);
    // The 16-bit value is widened without a sign, so 0xFFFF arrives as 65535 and not as -1.
    EXPECT_EQ(player.m_nLineValue1, 65535);
    EXPECT_EQ(player.m_bGreenPoint, 1);
    // Same sex again: no refresh.
    player.ApplyFeature();
    EXPECT_EQ(w.host.refreshedWindows.size(), 2u);
    // The hero record outlives this test, so the id is cleared to keep later actors from being
    // taken for the hero.
    hero->m_nHeroId = 0;
}

TEST(ZRActorObject, SoundsOfTheAction) {
    struct Case {
        int32_t race, sex;
        int32_t action;
        int32_t kind;
        int32_t swing, struck, struckVoice;
    };
    // Voices exist only for race 0 and differ by sex (138 and 139). Struck kind 0 sounds different
    // on a human (83) and on race 9 (73), kind 2 keeps the default 72, and a struck action leaves
    // the swing sound at -1.
    const Case cases[] = {
        {0, 0, MSG_MS2C_ACT_HIT, -1, 57, 72, 138},
        {0, 1, MSG_MS2C_ACT_WWJATTACK, -1, 122, 72, 139},
        {0, 0, MSG_MS2C_ACT_WTJATTACK, -1, 124, 72, 138},
        {0, 0, MSG_MS2C_ACT_STRUCK_EX, 0, -1, 83, 138},
        {0, 0, MSG_MS2C_ACT_STRUCK_EX, 2, -1, 72, 138},
        {9, 0, MSG_MS2C_ACT_STRUCK_EX, 0, -1, 73, -1},
        {9, 0, MSG_MS2C_ACT_HIT, -1, -1, 72, -1},
    };
    for (const Case& c : cases) {
        World w;
        TestActor a;
        a.m_Feature.m_wValue7 = static_cast<uint16_t>(c.race);
        a.m_nSex = c.sex;
        a.m_nStruckKind = c.kind;
        a.m_nCurAction = c.action;
        a.PlayActionSound();
        EXPECT_EQ(a.m_bSoundPending, 1);
        EXPECT_EQ(a.m_nSwingSound, c.swing) << c.action;
        EXPECT_EQ(a.m_nStruckSound, c.struck) << c.action;
        EXPECT_EQ(a.m_nStruckVoice, c.struckVoice) << c.action;
    }
}

TEST(ZRActorObject, CellDistanceAndDrawPoint) {
    World w;
    TestActor a, b;
    Place(a, 3, 4);
    Place(b, -2, 6);
    // The cells are 5 columns and 2 rows apart; the result is 5, the larger gap, and not the sum
    // of 7.
    EXPECT_EQ(a.CellDistance(b), 5);
    a.m_nShiftX = 7;
    a.m_nShiftY = -3;
    EXPECT_EQ(a.GetDrawPoint(), std::make_pair(-17.0f, 13.0f));  // no map loaded
}

TEST(ZRActor, RecyclingPoolsMemoryByKind) {
    World w;
    ZRActor service;
    int destroyed = 0;
    // The first argument picks the pool; the rest goes on to the actor's constructor.
    TestActor* monster = service.CreateActor<TestActor>(ZRActor::kKindMonster, ZRActorObject::kKindMonster, &destroyed);
    ASSERT_NE(monster, nullptr);
    EXPECT_EQ(service.GetLiveCount(ZRActor::kKindMonster), 1);
    // The plain address is kept to compare blocks later; the actor itself must not be used after
    // recycling.
    void* block = monster;
    service.RecycleActor(monster);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(service.GetLiveCount(ZRActor::kKindMonster), 0);
    EXPECT_EQ(service.GetFreeCount(ZRActor::kKindMonster), 1u);
    TestActor* again = service.CreateActor<TestActor>(ZRActor::kKindMonster, ZRActorObject::kKindMonster, &destroyed);
    // The block was kept and not freed, so the next actor of that kind is built in the same
    // memory.
    EXPECT_EQ(static_cast<void*>(again), block);
    TestActor* npc = service.CreateActor<TestActor>(ZRActor::kKindNpc, ZRActorObject::kKindNpc, &destroyed);
    EXPECT_NE(static_cast<void*>(npc), block);
    // An actor of an unknown kind is left as it is.
    alignas(TestActor) unsigned char storage[sizeof(TestActor)];
    // Kind 7 has no pool. The service must not run the destructor or keep the memory, which is on
    // the stack here, so the count stays 1 and the test destroys the actor itself.
    TestActor* odd = new (storage) TestActor(7, &destroyed);
    service.RecycleActor(odd);
    EXPECT_EQ(destroyed, 1);
    odd->~TestActor();
    service.RecycleActor(nullptr);
    // Limits: at the limit with no free block, no actor; after a recycle, one.
    service.SetLimit(ZRActor::kKindHuman, 1);
    TestActor* h1 = service.CreateActor<TestActor>(ZRActor::kKindHuman);
    ASSERT_NE(h1, nullptr);
    // One actor is alive and no block is free, so the limit of 1 gives null; callers have to check
    // for it.
    EXPECT_EQ(service.CreateActor<TestActor>(ZRActor::kKindHuman), nullptr);
    service.RecycleActor(h1);
    TestActor* h2 = service.CreateActor<TestActor>(ZRActor::kKindHuman);
    EXPECT_NE(h2, nullptr);
    // Gives the living actors back while the counter that two of them write to still exists.
    for (TestActor* t : {again, npc, h2}) service.RecycleActor(t);
}

TEST(ZRActor, ClearingResourcesReleasesTheScenesFrames) {
    World w;
    ZRActor service;
    TestActor kept, gone;
    w.host.actors = {&kept};
    w.host.removed = {&gone};
    // Actors still in the scene get false, while those already removed get true even though the
    // call passed false.
    service.appClearResource(9000, false);
    EXPECT_EQ(kept.releases, (std::vector<std::pair<uint32_t, bool>>{{9000, false}}));
    EXPECT_EQ(gone.releases, (std::vector<std::pair<uint32_t, bool>>{{9000, true}}));
}

TEST(ZRActor, NpcCountdownsReplaceByNpc) {
    ZRActor service;
    service.SetNpcCountdown({7, 1, 1000, 100});
    service.SetNpcCountdown({8, 1, 1000, 5});
    // Replaces the first entry for NPC 7, start time included, so two entries remain and not
    // three.
    service.SetNpcCountdown({7, 1, 2000, 3661});
    ASSERT_EQ(service.m_NpcLabelRules.size(), 2u);
    const NpcCountdown* seven = service.FindNpcCountdown(7);
    ASSERT_NE(seven, nullptr);
    // Times are in seconds: 3661 is one hour, one minute and one second. The end is 2000 + 3661 =
    // 5661, which still shows zeros; one second later the text is empty.
    EXPECT_EQ(seven->RemainingText(2000), "01:01:01");
    EXPECT_EQ(seven->RemainingText(5661), "00:00:00");
    EXPECT_EQ(seven->RemainingText(5662), "");
    EXPECT_EQ(NpcCountdown({9, 0, 0, 100}).RemainingText(1), "");
    EXPECT_EQ(NpcCountdown({9, 1, UINT64_MAX, 100}).RemainingText(1).empty(), false);  // no wrap-around
    EXPECT_EQ(service.FindNpcCountdown(9), nullptr);
}

TEST(ZRMagicRecords, SerialsWrapAndExpiredOnesComeBackFirst) {
    ZRMagicRecords records;
    // Eight buckets asked for (the library may round up), load factor 1, and
    // FNV-1a over the low then the high byte: 0x811C9DC5 ^ 0x02, * 0x01000193,
    // ^ 0x01, * 0x01000193.
    EXPECT_GE(records.GetBucketCount(), 8u);
    EXPECT_LT(records.GetBucketCount(), 16u);
    EXPECT_FLOAT_EQ(records.GetMaxLoadFactor(), 1.0f);
    uint32_t h = (0x811C9DC5u ^ 0x02u) * 0x01000193u;
    h = (h ^ 0x01u) * 0x01000193u;
    EXPECT_EQ(SerialHash{}(0x0102), size_t(h));
    int16_t serial = -1;
    for (int16_t want = 0; want <= 4; ++want) {
        ASSERT_TRUE(records.Register(records.Acquire(), serial, 100));
        EXPECT_EQ(serial, want);
    }
    EXPECT_TRUE(records.Release(2));
    EXPECT_FALSE(records.Release(2));
    // Releasing a serial below the next one pulls the search back to it, so gaps are filled first.
    EXPECT_EQ(records.GetNextSerial(), 2);
    ASSERT_TRUE(records.Register(records.Acquire(), serial, 100));
    EXPECT_EQ(serial, 2);
    ASSERT_TRUE(records.Register(records.Acquire(), serial, 100));
    // After 2 the search meets 3 and 4, both in use, and stops at 5.
    EXPECT_EQ(serial, 5);  // the next free one after the used ones
    // 15000 ms later nothing has expired yet; one more and all six have.
    ASSERT_TRUE(records.Register(records.Acquire(), serial, 15100));
    EXPECT_EQ(serial, 6);
    ASSERT_TRUE(records.Register(records.Acquire(), serial, 15101));
    EXPECT_EQ(serial, 0);  // an expired serial below the next one is reused first
    // Serials 0 to 5 date from 100 and expired at 15101. Left are serial 6, registered at 15100,
    // and the new 0.
    EXPECT_EQ(records.GetCount(), 2u);
    EXPECT_FALSE(records.Register(nullptr, serial, 15101));
    records.Clear();
    EXPECT_EQ(records.GetUsed(), 0);
}

TEST(ZRMagicRecords, SerialSixteenThousandWrapsToZeroAndAFullTableGivesUp) {
    ZRMagicRecords records;
    int16_t serial = 0;
    // Fills all 16001 serials, 0 to 16000. The time stays 0 throughout, so no entry can expire and
    // make room.
    for (int32_t i = 0; i <= 16000; ++i) ASSERT_TRUE(records.Register(records.Acquire(), serial, 0));
    EXPECT_EQ(serial, 16000);
    ASSERT_TRUE(records.Release(0));
    ASSERT_TRUE(records.Release(16000));
    // The search starts at 0 now (lowered by the release)...
    ASSERT_TRUE(records.Register(records.Acquire(), serial, 0));
    EXPECT_EQ(serial, 0);
    // ...and from a used 0 runs up to 16000.
    ASSERT_TRUE(records.Register(records.Acquire(), serial, 0));
    EXPECT_EQ(serial, 16000);
    // Serial 7 is now the only gap, and the next registration has to find it.
    ASSERT_TRUE(records.Release(7));
    ASSERT_TRUE(records.Register(records.Acquire(), serial, 0));
    EXPECT_EQ(serial, 7);
    // Every serial 0..16000 in use: the record goes back to the pool.
    const int32_t used = records.GetUsed();
    // The call fails without changing the number in use, so a caller must be ready for a spell
    // that gets no serial.
    EXPECT_FALSE(records.Register(records.Acquire(), serial, 0));
    EXPECT_EQ(records.GetUsed(), used);
}

TEST(ObjectPool, LimitRecyclingAndTrim) {
    ObjectPool<MagicRecord> pool(4, 3);
    MagicRecord* a = pool.Acquire();
    MagicRecord* b = pool.Acquire();
    MagicRecord* c = pool.Acquire();
    ASSERT_TRUE(a && b && c);
    // Three blocks are out, which is the limit, so the fourth request gets null.
    EXPECT_EQ(pool.Acquire(), nullptr);
    // Leaves a mark in the block, so that the check after reuse shows that old contents do not
    // leak into a new record.
    a->m_nAttackSkillId = 9;
    pool.Release(a);
    MagicRecord* again = pool.Acquire();
    EXPECT_EQ(again, a);
    EXPECT_EQ(again->m_nAttackSkillId, 0);  // zeroed
    pool.Release(again);
    pool.Release(b);
    pool.Release(c);
    // Trim gives the number of free blocks to keep; asking for more than the three there are
    // changes nothing.
    pool.Trim(5);
    EXPECT_EQ(pool.GetFreeCount(), 3u);
    pool.Trim(1);
    EXPECT_EQ(pool.GetFreeCount(), 1u);
    pool.Trim(0);
    EXPECT_EQ(pool.GetFreeCount(), 0u);
}

// While a map service exists, the world's sprites follow the local player's death.
TEST(ZRActorObject, MapServiceReportsTheLocalPlayersDeath) {
    World w;
    {
        ZRMap map;
        TestActor a;
        // No local player counts as not dead, so callers need not test the pointer first.
        EXPECT_FALSE(IsLocalPlayerDead());
        g_pLocalPlayer = &a;
        EXPECT_FALSE(IsLocalPlayerDead());
        CMSG_MS_DEATH d;
        Play(a, Msg(MSG_MS2C_ACT_DEATH, d));
        EXPECT_TRUE(IsLocalPlayerDead());
        // Cleared before the actor goes out of scope, and the answer turns false at once because
        // nobody is the local player any more.
        g_pLocalPlayer = nullptr;
        EXPECT_FALSE(IsLocalPlayerDead());
    }
    // The question may still be asked after the map service is gone, and the answer is false.
    EXPECT_FALSE(IsLocalPlayerDead());
}

}  // namespace ZRActorObject_test
