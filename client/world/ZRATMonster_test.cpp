/*
 * Drives ZRATMonster with hand-built server messages and checks what this leaves in its fields, in
 * the shared look records, on the map and in the logged effect calls. Apart from the two pacing
 * functions, which need no setup, a test first creates a World or LabelWorld, which installs
 * process-wide service pointers, and then its monsters, so that the monsters are destroyed before
 * the services. Msg builds a message; PushMsg with ProcessMsgQueue or UpdateAction exercises
 * queueing and timing, while _proc_msg hands the message straight to the handler. The looks are
 * parsed anew for each World because some operations rewrite their frame times.
 */
#include "world/ZRATMonster.h"
#include "world/ActorEffectsFake.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/ZRCoreHost.h"
#include "core/ZRDirection.h"
#include "core/ZRColor.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCFileUtils.h"
#include "engine/CCLabel.h"
#include "engine/CCSprite.h"
#include "messages/MessageIdConstants.h"
#include "messages/MsgActor.h"
#include "net/ZRCloudTcp.h"
#include "res/ResTestSupport.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"
#include "tools/map-writer/MapWriter.h"
#include "world/WorldTestHost.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRActor.h"
#include "world/ZRActorOverhead.h"
#include "world/ZRMap.h"
#include "core/ZRCoreHostFake.h"

namespace {

// Avatar 40 gives its walk, attack, skill, beattack and death slots different effect numbers, so a
// logged effect tells which slot was played. Its walk is 6 frames of 90 ms, the 540 ms the timing
// tests build on.
const char kLooks[] = R"(<Avatars>
  <Avatar id="40" desc="Wolf" snd="w.wav" snd_appear="a.wav">
    <Config dir="0,1,2,3,4,5,6,7">
      <Action type="stand" pkg="M" start="0" frame="4" skip="6" ftime="100"/>
      <Action type="walk" pkg="M" start="10" frame="6" skip="4" ftime="90" effect="3"/>
      <Action type="attack" pkg="M" start="20" frame="5" skip="5" ftime="120" effect="7"/>
      <Action type="skill" pkg="M" start="30" frame="3" ftime="80" effect="8"/>
      <Action type="beattack" pkg="M" start="34" frame="2" ftime="80" effect="5"/>
      <Action type="death" pkg="M" start="40" frame="4" loop="1" stop="4" effect="9"/>
      <Effect type="attack" pkg="F" start="0" frame="3" ftime="60"/>
    </Config>
  </Avatar>
  <Avatar id="41" desc="Bat">
    <Config dir="0,1,2,3,4,5,6,7">
      <Action type="attack" pkg="B" start="0" frame="4" ftime="41"/>
    </Config>
  </Avatar>
  <Avatar id="900"><Config dir="0,1,2,3,4,5,6,7"><Action type="stand" pkg="G" start="1" frame="1"/></Config></Avatar>
  <Avatar id="903"><Config dir="0,1,2,3,4,5,6,7"><Action type="stand" pkg="G" start="1" frame="1"/></Config></Avatar>
</Avatars>)";

// Logs effect calls in the order they are made, so a test can compare a whole sequence. The string
// names the entry point used; cells, ids and times are not kept.
struct Effects : ActorEffectsFake {
    std::vector<std::tuple<std::string, int32_t, int32_t>> calls;  // operation, effect, stage
    void PlayOnActor(uint32_t, int32_t e, int32_t s, int32_t, ZRActorObject*, int32_t) override {
        calls.emplace_back("actor", e, s);
    }
    bool StartMoveEffect(uint32_t, int32_t, int32_t, ZRActorObject*) override { return false; }
    // The result must be non-null: it comes back as the parent of later stages, and StartChildAt
    // logs "child" or "top" by that pointer alone.
    void* PlayStageAt(void*, uint32_t, int32_t e, int32_t s, int32_t, int32_t, int32_t, uint64_t) override {
        calls.emplace_back("cell", e, s);
        return this;
    }
    void* PlayOnActorUnder(void*, uint32_t, int32_t e, int32_t s, int32_t, uint64_t, int32_t) override {
        calls.emplace_back("on", e, s);
        return this;
    }
    void* StartChildAt(void* parent, uint32_t, int32_t e, int32_t s, int32_t, int32_t, int32_t) override {
        calls.emplace_back(parent ? "child" : "top", e, s);
        return this;
    }
};

// The engine's answer to the current map's size.
struct SizeHost : ZRCoreHostFake {
    ZRMapSize MapSize() override { return {40, 40}; }
};

// A scene, the actor service with a run frame time of 90 ms and the looks.
struct World {
    // Members are built in this order: the host has to exist before Install takes its address, and
    // previousHost keeps the result so that the destructor can put it back.
    SizeHost sizeHost;
    ZRCoreHost* previousHost = ZRCoreHost::Install(&sizeHost);
    zrtest::TempDir dir{"zr-monster"};
    std::vector<std::string> savedPaths;
    ZRCloudTcp cloud{nullptr, 0};
    ZRMap map;
    ValueSystem values;
    worldtest::FakeHost host;
    ZRSettings settings;
    ZRActor actors;
    Effects effects;
    World() {
        values.SetBool("CXX-基础-平滑模式", false);
        values.SetBool("CXX-基础-隐藏尸体", false);
        values.SetBool("CXX-基础-怪物简装", false);
        static const char kActions[] = "<R><HumanAction id='Human'><Run ftime='90'/></HumanAction></R>";
        // sizeof - 1 leaves out the literal's ending zero. The 90 parsed here is the run frame
        // time, which also limits how slow an adapted walk frame may become.
        EXPECT_TRUE(actors.GetConfig().ParseActions(kActions, sizeof(kActions) - 1));
        EXPECT_TRUE(actors.GetConfig().ParseAvatarFile("Config/Avatar.xml", kLooks, sizeof(kLooks) - 1));
        // An open 40 x 40 map: cells in a direction are bounded by its size.
        savedPaths = cocos2d::FileUtils::getInstance()->getOriginalSearchPaths();
        cocos2d::FileUtils::getInstance()->addSearchPath(dir.path() + "/", true);
        mapwriter::MapLayout layout;
        layout.width = 40;
        layout.height = 40;
        layout.cellSize = 12;
        const std::vector<uint8_t> bytes = mapwriter::WriteMap(layout);
        dir.write("Maps/open.map", std::string(bytes.begin(), bytes.end()));
        // The map file has just been written, so cached path lookups are dropped before SetMap
        // searches for it. Writing and purging must both come before the load.
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
        map.SetCloud(&cloud);
        map.SetMap("open", "");
        EXPECT_TRUE(map.IsLoaded());
        host.map = &map;
        ZRActorObject::SetServices(nullptr, &map, &settings);
        ZRActorObject::SetEffects(&effects);
        ZRATMonster::SetActorService(&actors);
    }
    // The body runs while the members still exist, so the static pointers are cleared before their
    // targets go. host.actors and g_pFocusActor may still point at monsters of the finished test,
    // which are already destroyed, so they are reset without being followed.
    ~World() {
        ZRCoreHost::Install(previousHost);
        host.actors.clear();
        cocos2d::FileUtils::getInstance()->setSearchPaths(savedPaths);
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
        ZRATMonster::SetActorService(nullptr);
        ZRActorObject::SetEffects(nullptr);
        ZRActorObject::SetServices(nullptr, nullptr, nullptr);
        g_pFocusActor = nullptr;
    }
    AvatarConfig* Look(uint32_t id) { return actors.GetConfig().GetAvatarConfig(id); }
};

// A message that converts to the reference the monster's operations take.
struct M {
    std::unique_ptr<ZRClientMessage> p;
    operator ZRClientMessage&() { return *p; }
    ZRClientMessage* operator->() { return p.get(); }
};

// Writes the body, then moves the cursor back so that the receiver reads from the body's start. A
// test that needs a message to stay queued passes a due time far ahead, such as 1 << 30.
template <class Body>
M Msg(int32_t id, const Body& body, int32_t due = 0, int32_t second = 0, int32_t arrival = 0) {
    M m{std::make_unique<ZRClientMessage>(due, second, arrival, id)};
    body.Write(*m.p);
    m->SeekToBody();
    return m;
}

// The casts narrow to the message's field widths: 8 bits for the direction, signed 16 bits for the
// cells. Larger values would not survive them.
CMSG_MS_MOVE Move(int dir, int x, int y) {
    CMSG_MS_MOVE move;
    move.m_byDir = static_cast<uint8_t>(dir);
    move.m_nX = static_cast<int16_t>(x);
    move.m_nY = static_cast<int16_t>(y);
    return move;
}

}  // namespace

// The cell in the message is where the push ends. With direction 2 (toward larger x), x = 10 and 3
// cells, move i gets x = 10 + (2 - i), so the queue holds 12, 11, 10. Played in order, this slides
// the monster back to x = 10 while it still faces 2.
TEST(ZRATMonster, PushBackExpandsIntoOneMovePerCellFarthestFirst) {
    World w;
    ZRATMonster monster(w.Look(40));
    CMSG_MS_RUSHEX push;
    push.m_byDir = 2;
    push.m_nX = 10;
    push.m_nY = 10;
    push.m_byValue1 = 3;
    M message = Msg(MSG_MS2C_ACT_PUSHEX, push, 77, 5, 1234);
    monster.PushMsg(message);
    ASSERT_EQ(monster.GetQueuedCount(), 3u);
    const int expectedX[] = {12, 11, 10};
    for (size_t i = 0; i < 3; ++i) {
        // Reading a body moves the message's cursor, so it is done on a copy and the queued entry
        // stays untouched.
        ZRClientMessage copy;
        copy.CopyFrom(monster.GetQueued(i));
        EXPECT_EQ(copy.GetId(), MSG_MS2C_ACT_PUSHEX);
        // The 1234 given to Msg is carried into each piece, while m_nStatus and m_nArrivalTime
        // must be 0 although the source was built with 77 and 5.
        EXPECT_EQ(monster.GetQueued(i).m_nStatus, 0);
        EXPECT_EQ(monster.GetQueued(i).m_nFrameTime, 1234);
        EXPECT_EQ(monster.GetQueued(i).m_nArrivalTime, 0);
        CMSG_MS_MOVE move;
        copy.SeekToBody();
        move.Read(copy);
        EXPECT_EQ(move.m_byDir, 2);
        EXPECT_EQ(move.m_nX, expectedX[i]) << i;
        EXPECT_EQ(move.m_nY, 10);
    }
    // A push of 0 cells queues nothing; other ids are queued as they are.
    push.m_byValue1 = 0;
    M none = Msg(MSG_MS2C_ACT_PUSHEX, push);
    monster.PushMsg(none);
    M walk = Msg(MSG_MS2C_ACT_WALK, Move(2, 1, 1));
    monster.PushMsg(walk);
    EXPECT_EQ(monster.GetQueuedCount(), 4u);
}

TEST(ZRATMonster, WalkFramePacing) {
    struct Row {
        int32_t R, W, I;
        bool waiting;
        std::vector<int32_t> intervals;  // frames 0..5
    };
    const Row rows[] = {
        // n = (2 x 240) / 90 = 5, minus 1 with nothing waiting = 4: frames 1-4 at R/2.
        {90, 540, 300, false, {90, 45, 45, 45, 45, 90}},
        // Moves waiting keep n = 5: every frame at R/2.
        {90, 540, 300, true, {45, 45, 45, 45, 45, 45}},
        // n = (2 x 60) / 90 = 1, minus 1 = 0: all at R.
        {90, 540, 480, false, {90, 90, 90, 90, 90, 90}},
        // n = 1 while waiting: frame 0 only.
        {90, 540, 480, true, {45, 90, 90, 90, 90, 90}},
        // n = (2 x 100) / 90 = 2 while waiting: frames 0 and 1.
        {90, 540, 440, true, {45, 45, 90, 90, 90, 90}},
        // n = (2 x 140) / 90 = 3 while waiting: even frames.
        {90, 540, 400, true, {45, 90, 45, 90, 45, 90}},
        // A server slower than the walk: R throughout.
        {90, 540, 600, false, {90, 90, 90, 90, 90, 90}},
        // Odd run times halve rounding down.
        {91, 546, 0, true, {45, 45, 45, 45, 45, 45}},
    };
    for (const Row& row : rows)
        for (int32_t p = 0; p < 6; ++p)
            EXPECT_EQ(ZRATMonster::WalkFrameInterval(row.R, row.W, row.I, row.waiting, p), row.intervals[size_t(p)])
                << "I=" << row.I << " waiting=" << row.waiting << " p=" << p;
}

// An interval below the 540 ms walk gives kind 0, one from 540 to 629 gives kind 1, and one from
// 540 + 90 = 630 on gives kind 2. The holds are multiples of the frame time: 2 x 90 = 180 and 3 x
// 90 = 270. An interval of 0 counts as kind 2, not as a fast server.
TEST(ZRATMonster, LastWalkFrameHolds) {
    struct Row {
        int32_t I, hold, kind;
    } const rows[] = {{600, 180, 1}, {540, 180, 1}, {629, 180, 1}, {630, 270, 2}, {700, 270, 2}, {0, 270, 2},
                      {300, 0, 0}};
    for (const Row& row : rows) {
        int32_t kind = -1;
        const int32_t hold = ZRATMonster::WalkEndHold(90, 540, row.I, kind);
        EXPECT_EQ(kind, row.kind) << row.I;
        // For kind 0 no hold value is fixed, so callers should go by kind and not by the returned
        // number.
        if (row.kind != 0) {
            EXPECT_EQ(hold, row.hold) << row.I;
        }
    }
}

// Checks the pacing through the real update path. An interval of 300 ms with nothing left in the
// queue is the first row of WalkFramePacing: 90 ms for frame 0, then 45 ms for frames 1 to 4.
TEST(ZRATMonster, WalkPlaysItsFramesAtThePacedIntervalsAndHoldsTheLastOne) {
    World w;
    ZRATMonster monster(w.Look(40));
    monster.m_Ability.m_nHP = monster.m_Ability.m_nMaxHP = 10;
    monster.m_nCellX = monster.m_nDrawCellX = 5;
    monster.m_nCellY = monster.m_nDrawCellY = 5;
    monster.m_nMinWalkInterval = 300;
    w.actors.TicksSince(1000);
    M walk = Msg(MSG_MS2C_ACT_WALK, Move(2, 6, 5));
    monster.PushMsg(walk);
    monster.ProcessMsgQueue(1000);
    ASSERT_EQ(monster.m_nAction, MSG_MS2C_ACT_WALK);
    EXPECT_EQ(monster.m_nCellX, 6);
    EXPECT_EQ(monster.m_nDrawCellX, 5);  // a move keeps its drawn cell until it ends
    // Frame by frame: the time each frame of the walk was shown.
    std::vector<uint32_t> starts;
    uint32_t t = 1000;
    int32_t last = 0;
    starts.push_back(monster.m_BodyRender.m_nLastTime);
    // Steps of 5 ms divide both 45 and 90, so frame changes fall on an update and the differences
    // come out exact. The limit of 400 steps (2 seconds) ends the loop if the walk never finishes.
    for (int i = 0; i < 400 && monster.m_nAction == MSG_MS2C_ACT_WALK; ++i, t += 5) {
        monster.UpdateAction(t, 0);
        const int32_t p = monster.m_BodyRender.m_nCurrent - monster.m_BodyRender.m_nFirst;
        // The action is tested again because this update may have ended the walk; m_BodyRender
        // then belongs to the next action and its frame must not be recorded.
        if (p != last && monster.m_nAction == MSG_MS2C_ACT_WALK) {
            starts.push_back(monster.m_BodyRender.m_nLastTime);
            last = p;
        }
    }
    ASSERT_GE(starts.size(), 6u);
    const std::vector<uint32_t> expected = {90, 45, 45, 45, 45};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(starts[i + 1] - starts[i], expected[i]) << i;
    // The walk ended by its time (W = 540 ms), back on its cell and standing.
    EXPECT_NE(monster.m_nAction, MSG_MS2C_ACT_WALK);
    // The last frame starts at 1000 + 90 + 4 x 45 = 1270. The bound allows the full 540 ms plus
    // two steps of the loop.
    EXPECT_LE(t, 1000u + 540u + 10u);
    // The walk ended by its time (W = 540 ms), back on its cell and standing.
    EXPECT_EQ(monster.m_nDrawCellX, 6);
    // The shift has to return to 0 together with the drawn cell reaching 6; with one but not the
    // other the monster would be drawn off its cell.
    EXPECT_EQ(monster.m_nShiftX, 0);
}

// The backlog shortens ftime in the look record itself, not in the monster. Each ProcessMsgQueue
// pass takes off 1: 42, 41, 40, then 40 again. The hits are due at 100000 and the passes run at 0,
// so none is played and the backlog stays at three.
TEST(ZRATMonster, QueuedHitsSpeedUpTheAttackOfEveryMonsterOfTheLookDownTo40) {
    World w;
    ZRATMonster first(w.Look(41)), second(w.Look(41));
    AnimationConfig* attack = w.Look(41)->GetActionConfig(3)->slots[ActionSlots::kAttack];
    ASSERT_NE(attack, nullptr);
    attack->ftime = 42;
    CMSG_MS_ATTACK hit;
    for (int i = 0; i < 3; ++i) {
        M m = Msg(MSG_MS2C_ACT_HIT, hit, 100000);  // not due yet
        first.PushMsg(m);
    }
    first.ProcessMsgQueue(0);
    EXPECT_EQ(attack->ftime, 41);
    first.ProcessMsgQueue(0);
    EXPECT_EQ(attack->ftime, 40);
    first.ProcessMsgQueue(0);
    EXPECT_EQ(attack->ftime, 40);  // the floor
    // The second monster shares the record.
    EXPECT_EQ(second.m_pLook->GetActionConfig(5)->slots[ActionSlots::kAttack]->ftime, 40);
    // One queued hit changes nothing.
    attack->ftime = 120;
    // The first monster still holds its three hits, so an unchanged 120 also shows that the
    // backlog is counted for the monster being processed.
    M one = Msg(MSG_MS2C_ACT_HIT, hit, 100000);
    second.PushMsg(one);
    second.ProcessMsgQueue(0);
    EXPECT_EQ(attack->ftime, 120);
}

// While m_bDead is set, an action must be dropped before it touches any field. The messages carry
// cell (9, 9) and the monster stands at (3, 4), so a handler that got through would show in
// m_nCellX.
TEST(ZRATMonster, DeadMonstersTakeOnlyRevivalSkeletonAndDeath) {
    World w;
    ZRATMonster monster(w.Look(40));
    monster.m_bDead = 1;
    monster.m_nCellX = 3;
    monster.m_nCellY = 4;
    struct Row {
        int32_t id;
        bool revives;
    } const rows[] = {{MSG_MS2C_ACT_WALK, false}, {MSG_MS2C_ACT_HIT, false}, {MSG_MS2C_ACT_SPELL, false},
                      {MSG_MS2C_ACT_STRUCK_EX, false}};
    for (const Row& row : rows) {
        M m = Msg(row.id, Move(2, 9, 9));
        monster._proc_msg(10, m);
        EXPECT_EQ(monster.m_nCellX, 3) << row.id;
        EXPECT_EQ(monster.m_nAction, 0) << row.id;
        EXPECT_EQ(monster.m_bDead, 1) << row.id;
    }
    // A death while dead: corpse flag and MP, no action.
    CMSG_MS_DEATH death;
    // m_byFlag ends up in m_bCorpseGone and m_nValue2 in the MP field; the negative value shows
    // that the sign is kept.
    death.m_byFlag = 1;
    death.m_nValue2 = -7;
    M d = Msg(MSG_MS2C_ACT_NOWDEATH, death);
    monster._proc_msg(10, d);
    EXPECT_EQ(monster.m_bCorpseGone, 1);
    EXPECT_EQ(monster.m_Ability.m_nMP, -7);
    EXPECT_EQ(monster.m_nAction, 0);
    M alive = Msg(MSG_MS2C_ACT_ALIVE, Move(2, 9, 9));
    monster._proc_msg(20, alive);
    EXPECT_EQ(monster.m_bDead, 0);
    EXPECT_EQ(monster.m_bCorpseGone, 0);
}

// One monster runs through the whole sequence, so later steps start from the cell, direction and
// level that earlier ones left. The call log is cleared before each new comparison of effects.
TEST(ZRATMonster, DecodedActionsSetCellDirectionAndEffects) {
    World w;
    ZRATMonster monster(w.Look(40));
    monster.m_nObjectId = 77;
    CMSG_MS_ATTACK hit;
    hit.m_byDir = 2;
    hit.m_nX = 8;
    hit.m_nY = 9;
    hit.m_wSkillId = 11;
    hit.m_nSkillLevel = 3;
    hit.m_nValue1 = 55;
    M m = Msg(MSG_MS2C_ACT_HIT, hit);
    monster._proc_msg(100, m);
    EXPECT_EQ(monster.m_nAction, MSG_MS2C_ACT_HIT);
    EXPECT_EQ(monster.m_nDir, 2);
    EXPECT_EQ(monster.m_nCellX, 8);
    EXPECT_EQ(monster.m_Magic.m_nAttackSkillId, 11);
    EXPECT_EQ(monster.m_Magic.m_nAttackMagicId, 55);
    EXPECT_EQ(monster.m_Magic.m_nMagicSubLevel, 3);
    EXPECT_EQ(monster.m_nLastAttackTime, 100u);
    // The attack slot's effect 7: start at the front cell, fire and hit chained under it.
    using Call = std::tuple<std::string, int32_t, int32_t>;
    const std::vector<Call> expected = {{"cell", 7, 0}, {"child", 7, 3}, {"child", 7, 4}};
    EXPECT_EQ(w.effects.calls, expected);
    // A struck: kind byte, hold by level, the struck slot's effect on the sender.
    w.effects.calls.clear();
    monster.m_Ability.m_nLevel = 30;
    CMSG_MS_STRUCK_EX struck;
    struck.m_byHitStyle = 2;
    M s = Msg(MSG_MS2C_ACT_STRUCK_EX, struck);
    s->SetObjectId(91);
    monster._proc_msg(200, s);
    EXPECT_EQ(monster.m_nStruckById, 91u);
    EXPECT_EQ(monster.m_nStruckKind, 2);
    EXPECT_EQ(monster.m_nStruckHold, 80);  // max(80, 200 - 150)
    EXPECT_EQ(w.effects.calls, (std::vector<Call>{{"on", 5, 6}}));
    // At level 10 the hold is 200 - 5 x 10 = 150. At level 30 the same formula gives 50, and the
    // lower limit of 80 applies.
    monster.m_Ability.m_nLevel = 10;
    monster._proc_msg(300, s);
    EXPECT_EQ(monster.m_nStruckHold, 150);
    // A move with space-move show 2: effect 21 stage 3, then the walk slot's effect 3.
    w.effects.calls.clear();
    M show = Msg(MSG_MS2C_NORMAL_SPACEMOVE_SHOW2, Move(6, 2, 2));
    monster._proc_msg(400, show);
    EXPECT_EQ(monster.m_nCellX, 2);
    EXPECT_EQ(monster.m_nDir, 6);
    EXPECT_EQ(w.effects.calls, (std::vector<Call>{{"on", 21, 3}}));  // TURN's slot (stand) has no effect
    w.effects.calls.clear();
    M walk = Msg(MSG_MS2C_ACT_WALK, Move(6, 1, 2));
    monster._proc_msg(500, walk);
    EXPECT_EQ(w.effects.calls, (std::vector<Call>{{"on", 3, 7}}));
    // A spell toward another cell turns the monster toward it.
    CMSG_MS_SPELL spell;
    // The walk left the monster at (1, 2), so (1, 0) lies two cells straight up and the direction
    // becomes 0. The target need not be a neighbouring cell.
    spell.m_nTargetX = 1;
    spell.m_nTargetY = 0;
    M sp = Msg(MSG_MS2C_ACT_SPELL, spell);
    monster._proc_msg(600, sp);
    EXPECT_EQ(monster.m_nDir, 0);
    EXPECT_EQ(monster.m_nAction, MSG_MS2C_ACT_SPELL);
}

// Turn, walk and run keep a copy of their appearance record's name text;
// the other move rows leave it. A name as long as its field keeps what the
// reader kept (the field's last byte ends the text).
TEST(ZRATMonster, TurnWalkAndRunKeepTheTextOfTheirAppearanceRecord) {
    World w;
    ZRATMonster monster(w.Look(40));
    // The rows share one monster and kept is the text expected after each, so their order matters:
    // HORSERUN expects "turned" because the TURN before it stored that text and HORSERUN must
    // leave it alone.
    struct Row {
        int32_t id;
        const char* text;
        const char* kept;
    } const rows[] = {
        {MSG_MS2C_ACT_TURN, "turned", "turned"},
        {MSG_MS2C_ACT_HORSERUN, "horse", "turned"},
        {MSG_MS2C_ACT_WALK, "walked", "walked"},
        {MSG_MS2C_ACT_ALIVE, "alive", "walked"},
        {MSG_MS2C_ACT_RUSHKUNG, "rush", "walked"},
        {MSG_MS2C_ACT_RUN, "ran", "ran"},
    };
    uint32_t t = 100;
    for (const Row& r : rows) {
        CMSG_MS_MOVE move = Move(2, 3, 4);
        std::snprintf(move.m_feature.m_szText, sizeof move.m_feature.m_szText, "%s", r.text);
        M m = Msg(r.id, move);
        monster._proc_msg(t += 100, m);
        EXPECT_EQ(monster.m_strMoveText, r.kept) << r.id;
    }
    CMSG_MS_MOVE full = Move(2, 3, 4);
    // Leaves the field without an ending zero. The stored text must stop at kNameSize - 1
    // characters instead of running on into the bytes behind the field.
    std::memset(full.m_feature.m_szText, 'x', sizeof full.m_feature.m_szText);
    M m = Msg(MSG_MS2C_ACT_WALK, full);
    monster._proc_msg(t + 100, m);
    EXPECT_EQ(monster.m_strMoveText, std::string(ActorFeature::kNameSize - 1, 'x'));
}

// The queue takes 1024 messages: one death and 1023 hits fit without a drop being logged. The next
// push clears it down to the death, and the hit that caused the overflow is lost too, so 1
// remains.
TEST(ZRATMonster, UnknownMessagesAreLoggedAndAFloodedQueueIsDropped) {
    World w;
    ZRATMonster monster(w.Look(40));
    zrtest::LogCapture log;
    ZRClientMessage odd(0, 0, 0, 1702999);
    monster._proc_msg(0, odd);
    EXPECT_TRUE(log.contains("ZRATMonster::_proc_msg: 未处理的消息[")) << (log.size() ? log.lines()[0] : "");
    EXPECT_TRUE(log.contains("]！") || log.contains("！"));
    CMSG_MS_ATTACK hit;
    CMSG_MS_DEATH death;
    M dies = Msg(MSG_MS2C_ACT_DEATH, death, 1 << 30);
    monster.PushMsg(dies);
    for (int i = 1; i < 1024; ++i) {
        M m = Msg(MSG_MS2C_ACT_HIT, hit, 1 << 30);
        monster.PushMsg(m);
    }
    EXPECT_EQ(monster.GetQueuedCount(), 1024u);
    EXPECT_FALSE(log.contains("消息未处理"));
    M more = Msg(MSG_MS2C_ACT_HIT, hit, 1 << 30);
    monster.PushMsg(more);
    // The queued death stays; the hits go.
    ASSERT_EQ(monster.GetQueuedCount(), 1u);
    EXPECT_EQ(monster.GetQueued(0).GetId(), MSG_MS2C_ACT_DEATH);
    EXPECT_TRUE(log.contains("消息未处理："));
    EXPECT_EQ(monster.m_nAction, 0);
}

// The expected values fit cells of 48 x 32 pixels and a shift of distance x (frame + 1) / 6. One
// cell right at frame 2 gives 48 x 3 / 6 = 24; two cells left at frame 0 gives -96 / 6 = -16. Two
// cells still slide, but at three or four cells the drawn cell jumps to the real one and the shift
// is 0.
TEST(ZRATMonster, MoveShiftFollowsTheFrameAndSnapsFarCells) {
    World w;
    ZRATMonster monster(w.Look(40));
    monster.m_nMinWalkInterval = 1000;  // not faster than the walk
    struct Row {
        int32_t cellX, cellY, drawX, drawY, frame;
        int32_t shiftX, shiftY, drawAfterX, drawAfterY;
    } const rows[] = {
        {6, 5, 5, 5, 2, 24, 0, 5, 5},    // 3 of 6 frames: half a cell right
        {5, 4, 5, 5, 5, 0, 32, 5, 5},    // last frame: a whole cell up (y up on screen)
        {9, 5, 5, 5, 2, 0, 0, 9, 5},     // 4 cells away: drawn there at once
        {5, 8, 5, 5, 0, 0, 0, 5, 8},
        {3, 5, 5, 5, 0, -16, 0, 5, 5},   // 1 of 6 frames, 2 cells left: floor(-96/6)
    };
    // A real walk is started first so that m_BodyRender refers to the six-frame walk; the rows
    // then overwrite the cells and the frame by hand.
    M walk = Msg(MSG_MS2C_ACT_WALK, Move(2, 5, 5));
    monster._proc_msg(0, walk);
    ASSERT_NE(monster.m_BodyRender.m_pConfig, nullptr);
    for (const Row& row : rows) {
        monster.m_nCellX = row.cellX;
        monster.m_nCellY = row.cellY;
        monster.m_nDrawCellX = row.drawX;
        monster.m_nDrawCellY = row.drawY;
        monster.m_BodyRender.m_nCurrent = monster.m_BodyRender.m_nFirst + row.frame;
        monster.UpdateMoveShift(0);
        EXPECT_EQ(monster.m_nShiftX, row.shiftX) << row.cellX << "," << row.cellY;
        EXPECT_EQ(monster.m_nShiftY, row.shiftY) << row.cellX << "," << row.cellY;
        EXPECT_EQ(monster.m_nDrawCellX, row.drawAfterX);
        EXPECT_EQ(monster.m_nDrawCellY, row.drawAfterY);
    }
}

// The monsters' walk pacing waits for the local player's view while the
// player walks; the player's own update reports each frame its shift
// changed, so a monster walking beside it keeps moving between cells.
TEST(ZRATMonster, KeepsInterpolatingWhileTheLocalPlayerWalks) {
    World w;
    for (const char* name : {"CXX-基础-玩家简装", "CXX-基础-隐藏斗笠", "CXX-RAIN-武器简装", "CXX-基础-隐藏翅膀",
                             "CXX-基础-隐藏武器效果"})
        w.values.SetBool(name, false);
    HumanActionSet* human = w.actors.GetConfig().FindHumanActions("Human");
    ASSERT_NE(human, nullptr);
    human->timings[HumanActionSet::kStand] = {0, 4, 4, 200};
    human->timings[HumanActionSet::kWalk] = {64, 6, 2, 90};
    // The player class has its own service pointer, which World does not reset. The test clears it
    // at the end, after the inner block has destroyed the player and the monster.
    ZRATHuman_Player::SetActorService(&w.actors);
    {
        ZRATHuman_Player me;
        me.m_nCellX = me.m_nDrawCellX = 20;
        me.m_nCellY = me.m_nDrawCellY = 20;
        // This global points at a local object, so it has to be null again before the block ends.
        g_pLocalPlayer = &me;
        ZRATMonster monster(w.Look(40));
        monster.m_Ability.m_nHP = monster.m_Ability.m_nMaxHP = 10;
        monster.m_nCellX = monster.m_nDrawCellX = 5;
        monster.m_nCellY = monster.m_nDrawCellY = 5;
        monster.m_nMinWalkInterval = 300;  // the server walks it faster than its animation
        w.actors.TicksSince(1000);
        M mine = Msg(MSG_MS2C_ACT_WALK, Move(2, 21, 20));
        M its = Msg(MSG_MS2C_ACT_WALK, Move(2, 6, 5));
        me.PushMsg(mine);
        me.ProcessMsgQueue(1000);
        monster.PushMsg(its);
        monster.ProcessMsgQueue(1000);
        ASSERT_EQ(me.m_nCurAction, MSG_MS2C_ACT_WALK);
        ASSERT_EQ(monster.m_nAction, MSG_MS2C_ACT_WALK);
        // The scene's actor loop: the local player first, then the others.
        std::set<int32_t> playerShifts, monsterShifts;
        // 540 ms is one whole monster walk. Ticks on which the player does not count as moving are
        // skipped, because the test is about the time when the monster could be held back by the
        // player's movement.
        for (uint32_t t = 1000; t < 1000 + 540; t += 10) {
            me.UpdateAction(t, 0);
            monster.UpdateAction(t, 0);
            if (!w.actors.m_bLocalMoving) continue;
            // The sets keep distinct shifts. A monster standing still would add the same value at
            // each tick, so four or more values show that it was drawn between cells.
            playerShifts.insert(me.m_nShiftX);
            monsterShifts.insert(monster.m_nShiftX);
        }
        EXPECT_GE(playerShifts.size(), 4u);
        EXPECT_GE(monsterShifts.size(), 4u) << "the monster stood still while the player walked";
        g_pLocalPlayer = nullptr;
    }
    ZRATHuman_Player::SetActorService(nullptr);
}

// The look decides which cells a monster blocks: 900 closes nine cells and 903 closes its own.
// Both must open them again at death, or the map would stay closed where nothing stands.
TEST(ZRATMonster, ObstaclesBlockTheirCells) {
    World w;
    ZRMap& map = w.map;
    // The cells closed by a gate at (5, 5) facing 4. The shape is lopsided, reaching two cells up
    // and left but one cell right and down, so it is listed in full.
    const std::pair<int, int> nine[] = {{5, 5}, {5, 4}, {5, 3}, {6, 4}, {6, 3}, {4, 4}, {4, 5}, {4, 6}, {3, 5}};
    ZRATMonster gate(w.Look(900));
    EXPECT_EQ(gate.m_nBlockKind, ZRATMonster::kBlockLarge);
    gate.m_strName = "Gate";
    CMSG_MS_DIGDOWN down;
    down.m_byDir = 4;
    down.m_nX = 5;
    down.m_nY = 5;
    M m = Msg(MSG_MS2C_ACT_DIGDOWN, down);
    gate._proc_msg(0, m);
    for (auto [x, y] : nine) EXPECT_FALSE(map.IsMapCellWalkable(x, y)) << x << "," << y;
    EXPECT_EQ(gate.m_bSelectable, 1);
    EXPECT_TRUE(gate.m_strName.empty());
    CMSG_MS_DEATH death;
    death.m_nX = 5;
    death.m_nY = 5;
    M d = Msg(MSG_MS2C_ACT_DEATH, death);
    gate._proc_msg(10, d);
    for (auto [x, y] : nine) EXPECT_TRUE(map.IsMapCellWalkable(x, y)) << x << "," << y;
    EXPECT_EQ(gate.m_bSelectable, 0);

    // A one-cell obstacle blocks its cell while alive and goes to the front.
    ZRATMonster other(w.Look(40));
    ZRATMonster pillar(w.Look(903));
    // The pillar is put last so that finding it at the front after its TURN proves it was moved.
    w.host.actors = {&other, &pillar};
    M turn = Msg(MSG_MS2C_ACT_TURN, Move(4, 8, 8));
    pillar._proc_msg(20, turn);
    EXPECT_FALSE(map.IsMapCellWalkable(8, 8));
    EXPECT_EQ(w.host.actors.front(), &pillar);
    // StartAction is called without a death message, so the cell has to be released by starting
    // the death action and not by decoding a message.
    pillar.m_bDead = 1;
    pillar.StartAction(30, MSG_MS2C_ACT_DEATH, 0);
    EXPECT_TRUE(map.IsMapCellWalkable(8, 8));
}

// m_nValue8 holds the monster's own look id, m_nValue25 a replacement look and m_nValue26 the tick
// at which the replacement ends.
TEST(ZRATMonster, LookFallsBackAndReplacementsExpire) {
    World w;
    ZRATMonster monster(nullptr);
    monster.m_Feature.m_nValue8 = 12345;  // not configured: a generated monster look
    monster.LoadLook();
    EXPECT_EQ(monster.m_pLook, w.Look(12345));
    monster.m_Feature.m_nValue8 = 40;
    monster.LoadLook();
    ASSERT_EQ(monster.m_pLook, w.Look(40));
    EXPECT_EQ(monster.GetTitle(), "Wolf");
    // A replacement look whose expiry is ahead is used; an expired one is cleared.
    monster.m_Feature.m_nValue25 = 41;
    monster.m_Feature.m_nValue26 = GetSystemTicks(false) + 3600;
    EXPECT_EQ(monster.GetCurrentLook(), w.Look(41));
    // Tick 1 has long passed. GetCurrentLook is therefore no pure read: when it finds the
    // replacement expired, it also sets m_nValue25 to 0.
    monster.m_Feature.m_nValue26 = 1;
    EXPECT_EQ(monster.GetCurrentLook(), w.Look(40));
    EXPECT_EQ(monster.m_Feature.m_nValue25, 0);
    // The simplified-monster option takes the settings' look.
    w.values.SetBool("CXX-基础-怪物简装", true);
    // The replacement was cleared above, so this shows the option winning over the monster's own
    // look 40; which one wins while a replacement is active is not fixed here.
    w.settings.m_setupJson.simple_show.monster = 41;
    EXPECT_EQ(monster.GetCurrentLook(), w.Look(41));
}

namespace {

// The world above with resource pools for labels and a folder for badge images.
struct LabelWorld : World {
    // Declared first, so it is destroyed after the other members of LabelWorld. Nodes from
    // create() are autoreleased into it and stay valid through the test without being retained.
    cocos2d::AutoreleasePool pool;
    restest::Fixture f;
    std::string root;
    std::vector<std::string> saved;
    LabelWorld() {
        f.settings.m_strFontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
        root = f.dir.mkdir("res");
        saved = cocos2d::FileUtils::getInstance()->getSearchPaths();
        cocos2d::FileUtils::getInstance()->addSearchPath(root + "/", true);
        ZRActorObject::SetServices(&f.res, &map, &settings);
        // The pools' own option store is the one in use now.
        for (const char* option : {"CXX-基础-怪物显示名字", "CXX-基础-全名显示", "CXX-基础-数字显血", "CXX-基础-显示阵营",
                                   "CXX-提示-角色标记显示", "CXX-基础-百分比显示血值", "CXX-基础-以万、亿显示血值",
                                   "CXX-基础-平滑模式", "CXX-基础-隐藏尸体", "CXX-基础-怪物简装"})
            opts().SetBool(option, false);
    }
    // Label tests must set options here: World's values is not the store being read once the
    // fixture has been built.
    ValueSystem& opts() { return f.io.m_valueSystem; }
    // The fixture that owns the pools is destroyed before World's destructor runs, so the pointer
    // to them is removed here. The map and settings belong to World and stay set.
    ~LabelWorld() {
        ZRActorObject::SetServices(nullptr, &map, &settings);
        cocos2d::FileUtils::getInstance()->setSearchPaths(saved);
    }
    // Writes a 2 x 2 opaque white PNG under the path the badge code looks up, for example
    // Image/Boss/boss/boss_1.png. The picture does not matter; which frame numbers exist does.
    void Badge(const std::string& rank, int frame) {
        f.dir.mkdir("res/Image/Boss/" + rank);
        std::vector<unsigned char> rgba(2 * 2 * 4, 255);
        cocos2d::Image image;
        ASSERT_TRUE(image.initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), 2, 2));
        ASSERT_TRUE(image.saveToFile(root + "/Image/Boss/" + rank + "/" + rank + "_" + std::to_string(frame) + ".png"));
    }
};

}  // namespace

TEST(ZRATMonster, NameLabelTextColourAndVisibility) {
    LabelWorld w;
    ZRATMonster monster(w.Look(40));
    monster.m_strName = "Wolf";
    monster.m_strTitle = "Grey ";
    monster.m_Ability.m_nLevel = 12;
    cocos2d::Node* names = cocos2d::Node::create();
    ASSERT_NE(monster.m_pNameLabel, nullptr);
    monster.DrawNameLabel(0, names, 10, 20);
    EXPECT_FALSE(monster.m_pNameLabel->isVisible());  // option off, not the target
    // In these rows levelMode 2 adds the level without the monster being the target, while 1 needs
    // the target. The last row shows the label although the option is off, with a z order far
    // above the usual 1.
    struct Row {
        bool option, fullName, target;
        const char* owner;
        int32_t levelMode;
        const char* text;
        int32_t z;
    } const rows[] = {
        {true, false, false, "", 0, "Wolf", 1},
        {true, true, false, "", 0, "Grey Wolf", 1},
        {true, false, false, "Ann", 0, "Wolf(Ann)", 1},
        {true, false, false, "", 2, "Wolf\nLv.12", 1},
        {true, false, false, "", 1, "Wolf", 1},
        {false, false, true, "", 1, "Wolf\nLv.12", 15728640},
    };
    // Added to the y passed to the draw call: 30 + 20 = 50.
    w.settings.m_setupJson.scene.y_name_monster = 30.0f;
    for (const Row& row : rows) {
        w.opts().SetBool("CXX-基础-怪物显示名字", row.option);
        w.opts().SetBool("CXX-基础-全名显示", row.fullName);
        g_pFocusActor = row.target ? &monster : nullptr;
        monster.m_strOwnerName = row.owner;
        w.settings.m_setupJson.scene.show_monster_level = row.levelMode;
        // Detaching the label forces each draw to attach it again with the right z order. It is
        // used afterwards, so the monster has to hold its own reference to it.
        monster.m_pNameLabel->removeFromParentAndCleanup(false);
        monster.DrawNameLabel(0, names, 10, 20);
        EXPECT_TRUE(monster.m_pNameLabel->isVisible()) << row.text;
        EXPECT_EQ(monster.m_pNameLabel->getString(), row.text);
        EXPECT_EQ(monster.m_pNameLabel->getParent(), names);
        EXPECT_EQ(monster.m_pNameLabel->getLocalZOrder(), row.z) << row.text;
        EXPECT_FLOAT_EQ(monster.m_pNameLabel->getPosition().y, 50.0f);
    }
    g_pFocusActor = nullptr;
    w.opts().SetBool("CXX-基础-怪物显示名字", true);
    // Colours: the monster list by number (clamped to its end), then the cycle.
    w.settings.m_setupJson.name_color.slave = {10, 20};
    monster.m_nNameColor = 255;
    monster.m_nNameColorNo = 5;
    monster.m_bNameColorDirty = 1;
    monster.DrawNameLabel(0, names, 10, 20);
    EXPECT_EQ(monster.m_pNameLabel->getTextColor().r, ZRColor::PaletteToColor4B(20).r);
    EXPECT_EQ(monster.m_pNameLabel->getTextColor().g, ZRColor::PaletteToColor4B(20).g);
    EXPECT_EQ(monster.m_bNameColorDirty, 0);
    w.settings.m_setupJson.name_color.auto_change = {9, 31, 135};
    monster.m_nNameColorMode = 1;
    monster.m_nColorCycleStart = 1000;
    // The rows fit 100 ms per entry: at 1250 the index is 250 / 100 = 2, colour 135; at 1300 it is
    // 3, which wraps to 0, colour 9.
    for (const auto& [now, index] : std::vector<std::pair<uint32_t, uint8_t>>{{1000, 9}, {1250, 135}, {1300, 9}}) {
        monster.DrawNameLabel(now, names, 10, 20);
        EXPECT_EQ(monster.m_pNameLabel->getTextColor().b, ZRColor::PaletteToColor4B(index).b) << now;
        EXPECT_EQ(monster.m_pNameLabel->getTextColor().r, ZRColor::PaletteToColor4B(index).r) << now;
    }
}

// The sprite's tag carries the frame number. A frame changes when more than 50 ms have passed,
// hence the steps of 51. From tag 1, 17 steps give 2 to 16, then 1 and 2 after the wrap.
TEST(ZRATMonster, RankBadgeCyclesSixteenFramesAndStopsOnAMissingOne) {
    LabelWorld w;
    for (int i = 1; i <= 16; ++i) w.Badge("boss", i);
    ZRATMonster monster(w.Look(40));
    monster.m_nRank = ZRATMonster::kRankBoss;
    cocos2d::Node* node = cocos2d::Node::create();
    monster.DrawRankBadge(0, node, 10, 20);
    ASSERT_NE(monster.m_pRankBadge, nullptr);
    EXPECT_EQ(monster.m_pRankBadge->getTag(), 1);
    EXPECT_EQ(monster.m_pRankBadge->getParent(), node);
    EXPECT_FLOAT_EQ(monster.m_pRankBadge->getPosition().y, 94.0f);
    monster.DrawRankBadge(50, node, 10, 20);  // not more than 50 ms
    EXPECT_EQ(monster.m_pRankBadge->getTag(), 1);
    uint32_t t = 0;
    std::vector<int> tags;
    for (int i = 0; i < 17; ++i) {
        t += 51;
        monster.DrawRankBadge(t, node, 10, 20);
        tags.push_back(monster.m_pRankBadge->getTag());
    }
    const std::vector<int> expected = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 1, 2};
    EXPECT_EQ(tags, expected);
    // A dead monster shows no new frame; a rank without files turns the badge off.
    ZRATMonster legend(w.Look(40));
    legend.m_nRank = ZRATMonster::kRankLegend;
    legend.DrawRankBadge(0, node, 0, 0);
    EXPECT_EQ(legend.m_pRankBadge, nullptr);
    // The rank is reset as well as the sprite, so later draws have no badge left to look for.
    EXPECT_EQ(legend.m_nRank, ZRATMonster::kRankNone);
    // A frame missing in the middle releases the badge.
    w.Badge("elite", 1);
    // With just frame 1 on disk, the first draw succeeds and the one at 100 ms, which needs frame
    // 2, fails. Sprite, rank and frame counter must then be reset together.
    ZRATMonster elite(w.Look(40));
    elite.m_nRank = ZRATMonster::kRankElite;
    elite.DrawRankBadge(0, node, 0, 0);
    ASSERT_NE(elite.m_pRankBadge, nullptr);
    elite.DrawRankBadge(100, node, 0, 0);
    EXPECT_EQ(elite.m_pRankBadge, nullptr);
    EXPECT_EQ(elite.m_nRank, ZRATMonster::kRankNone);
    EXPECT_EQ(elite.m_nBadgeFrame, 0);
    // Ranks outside the table have no files to look for.
    ZRATMonster odd(w.Look(40));
    odd.m_nRank = 9;
    odd.DrawRankBadge(0, node, 0, 0);
    EXPECT_EQ(odd.m_pRankBadge, nullptr);
}

// Once the oldest waiting walk has been queued for more than 40 ms, ftime becomes ceil((minWalk +
// 20) / 6), limited to the run frame time of 90. For 400 that is 420 / 6 = 70; for 1000 it is 170,
// cut to 90. The walk is queued at 100, so 140 is not yet late and 141 is.
TEST(ZRATMonster, LateWalksAdaptTheWalkRecordsToTheServersRate) {
    struct Row {
        uint32_t minWalk;
        uint32_t now;
        int32_t ftime;
    } const rows[] = {
        {400, 140, 90},   // the oldest walk is exactly 40 ms old: unchanged
        {400, 141, 70},   // ceil(420 / 6)
        {1000, 141, 90},  // never slower than the run frame time
        {0, 500, 90},     // no walk interval known: unchanged
    };
    for (const Row& row : rows) {
        // The adapted time is written into the shared look records, so each row needs a new World;
        // otherwise the 70 of one row would carry over into the next.
        World w;
        AvatarConfig* look = w.Look(40);
        ZRATMonster monster(look);
        monster.m_nMinWalkInterval = row.minWalk;
        M walk = Msg(MSG_MS2C_ACT_WALK, Move(2, 1, 1), 1 << 30, 100);  // queued at 100, not yet due
        monster.PushMsg(walk);
        monster.UpdateAction(row.now, 0);
        EXPECT_EQ(monster.m_bMovesWaiting, 1);
        for (uint32_t dir = 0; dir < 8; ++dir)
            EXPECT_EQ(look->GetActionConfig(dir)->slots[ActionSlots::kWalk]->ftime, row.ftime)
                << row.minWalk << " " << row.now << " dir " << dir;
    }
}

// To appear, the number needs the option, a living monster, one of three switches
// (m_bHealthNumberOn, m_bTimedHealthNumber or show-all) and either health below the maximum or
// state bit 0x10000.
TEST(ZRATMonster, HealthNumberShowsOnceWorthShowingAndStays) {
    LabelWorld w;
    struct Services : IOverheadServices {
        bool showAll = false;
        bool FindCamp(uint32_t, std::string&, uint8_t&) override { return false; }
        void GetStatusEffectIds(uint16_t, uint16_t, std::vector<int32_t>&) override {}
        void AddChatMessage(const std::string&, const cocos2d::Color4B&, const cocos2d::Color4B&) override {}
        bool IsDamageLogOn() override { return false; }
        bool IsShowAllHealth() override { return showAll; }
        int32_t GetWornWeaponLook() override { return 0; }
        double GetTotalSceneSeconds() override { return 0; }
        void GetChatTextRuns(const std::string& text, std::vector<std::string>& runs) override { runs = {text}; }
        cocos2d::Node* GetFloatingNumberNode() override { return nullptr; }
    } services;
    SetOverheadServices(&services);
    struct Row {
        bool option;
        uint8_t on, timed, dead;
        bool showAll;
        int64_t hp, max;
        uint32_t state;
        bool shown;
    } const rows[] = {
        {true, 1, 0, 0, false, 50, 100, 0, true},
        {false, 1, 0, 0, false, 50, 100, 0, false},         // option off
        {true, 0, 0, 0, false, 50, 100, 0, false},          // not switched on
        {true, 0, 1, 0, false, 50, 100, 0, true},           // timed
        {true, 0, 0, 0, true, 50, 100, 0, true},            // the server's show-all
        {true, 1, 0, 0, false, 100, 100, 0, false},         // full health: not worth it
        {true, 1, 0, 0, false, 100, 100, 0x10000, true},    // unless the state asks
        {true, 1, 0, 1, false, 50, 100, 0, false},          // dead
    };
    w.settings.m_setupJson.scene.y_hp_txt = 8.0f;
    cocos2d::Node* node = cocos2d::Node::create();
    for (const Row& row : rows) {
        // A new monster for each row, because a number that has appeared stays and would spoil a
        // later row that expects none.
        ZRATMonster monster(w.Look(40));
        w.opts().SetBool("CXX-基础-数字显血", row.option);
        services.showAll = row.showAll;
        monster.m_bHealthNumberOn = row.on;
        monster.m_bTimedHealthNumber = row.timed;
        monster.m_bDead = row.dead;
        monster.m_Ability.m_nHP = row.hp;
        monster.m_Ability.m_nMaxHP = row.max;
        monster.m_nStateFlags = row.state;
        monster.DrawHealthNumber(node, 10, 20);
        EXPECT_EQ(monster.m_pExtraLabel != nullptr, row.shown) << &row - rows;
        if (!monster.m_pExtraLabel) continue;
        EXPECT_EQ(monster.m_pExtraLabel->getString(), std::to_string(row.hp) + "/" + std::to_string(row.max));
        EXPECT_EQ(monster.m_pExtraLabel->getLocalZOrder(), 3);
        EXPECT_FLOAT_EQ(monster.m_pExtraLabel->getPosition().y, 28.0f);
        // Once shown it stays at full health too; death takes it back to the pool.
        monster.m_Ability.m_nHP = row.max;
        monster.m_nStateFlags = 0;
        monster.DrawHealthNumber(node, 10, 20);
        EXPECT_NE(monster.m_pExtraLabel, nullptr);
        monster.m_bDead = 1;
        monster.DrawHealthNumber(node, 10, 20);
        EXPECT_EQ(monster.m_pExtraLabel, nullptr);
    }
    // The services object is local to this test, so the global pointer to it must be cleared
    // before the function returns.
    SetOverheadServices(nullptr);
}
