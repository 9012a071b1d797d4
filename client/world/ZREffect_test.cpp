/*
 * Exercises the effect service without a window or a map: definitions are parsed from XML strings,
 * players are started, and time moves on through Update calls with hand-picked millisecond values.
 * Most tests build a World, load kChain, start players and read m_Active, m_Pool and the player
 * fields directly. The players are raw pointers owned by the pool, so a test reads them before the
 * Update that releases them. The later tests cover the actor-bound renderer, the skill fields of
 * an attack request, and loading both files from a temporary resource root.
 */
#include "world/ZREffect.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>
#include <memory>
#include <string>
#include <vector>
#include <filesystem>
#include <fstream>

#include "testing/MessageBoxRecorder.h"
#include "world/ActorEffectRender.h"
#include "world/WorldTestHost.h"
#include "world/ZRActorObject.h"
#include "testing/ResourceRootScope.h"
#include "testing/TempDir.h"

namespace ZREffect_test {

namespace {

// A top-level start (a bare nullptr would also match the untyped overload).
EffectPlayer* const kTop = nullptr;

// The smallest concrete actor: loading a look and drawing a body do nothing, so no images are
// needed. It is a monster unless told otherwise, and its object id is what the effect players
// store and look up again.
struct Actor : ZRActorObject {
    explicit Actor(uint64_t id, int32_t kind = kKindMonster) : ZRActorObject(kind) { m_nObjectId = id; }
    void LoadLook() override {}
    void DrawBody(uint32_t, cocos2d::Node*, cocos2d::Node*, int32_t, int32_t, bool, bool) override {}
    // Without a map an actor's point is (-24, 16) plus its shift.
    void PlaceAt(float x, float y) {
        // Inverts the mapless position formula: the point is (-24 + shift x, 16 + shift y), so x
        // needs a shift of x + 24 and y one of y - 16. PlaceAt(-324, 16) gives the shifts -300 and
        // 0. Fractions are cut off by the cast.
        m_nShiftX = static_cast<int32_t>(x) + 24;
        m_nShiftY = static_cast<int32_t>(y) - 16;
    }
};

// One scene per test. The host is declared before the service, so it is constructed first and
// destroyed last, and lookups made by the service find a live host. The actors are owned here; the
// host holds plain pointers to them.
struct World {
    worldtest::FakeHost host;
    ZREffect effects;
    std::vector<std::unique_ptr<Actor>> actors;

    World() { effects.appDidFinishLaunch(); }
    Actor& AddActor(uint64_t id, float x, float y) {
        // Held through a unique_ptr so that an actor's address stays the same when the vector
        // grows. The host's tables and the references returned to the tests depend on that.
        actors.push_back(std::make_unique<Actor>(id));
        Actor& a = *actors.back();
        a.PlaceAt(x, y);
        // Registered twice: by id for lookups and in the list of actors. A test can erase the id
        // alone to make an actor leave the scene while the object itself stays alive.
        host.byId[static_cast<int64_t>(id)] = &a;
        host.actors.push_back(&a);
        return a;
    }
    // Returns the parser's own result. Parsing adds to the definitions already in the table, it
    // does not replace them; only a service reload starts from empty.
    bool Load(const std::string& xml) { return effects.ParseEffectsXml(xml.data(), xml.size()); }
};

// Shared definitions. Effect 10 has a burst but no flight, 11 a full chain with two flights side
// by side, 12 a flight that needs no target; 20 to 22 are anchored to the window, 30 carries a
// condition and 31 grows cylinder segments. The stages of 10 and the flights and burst of 11 have
// different "start" values, so a test can tell from the first image which stage was picked.
const char* const kChain = R"(<Effects>
  <Effect id="10" desc="chain">
    <Config type="start" pkg="fx" start="0" frame="2" ftime="50"/>
    <Config type="fire" pkg="fx" start="100" frame="2" ftime="50"/>
    <Config type="target_hit" pkg="fx" start="200" frame="2" ftime="50"/>
  </Effect>
  <Effect id="11" fly_auto="true">
    <Config type="start" pkg="fx" frame="2" ftime="50"/>
    <Config type="fly" pkg="fx" start="300" frame="1" ftime="50" speed="40"/>
    <Config type="fly1" pkg="fx" start="400" frame="1" ftime="50" speed="40"/>
    <Config type="fire" pkg="fx" start="500" frame="2" ftime="50"/>
  </Effect>
  <Effect id="12">
    <Config type="fly" pkg="fx" frame="1" ftime="50" speed="40" no_target="true"/>
  </Effect>
  <Effect id="20" screen="5"><Config type="start" pkg="fx" frame="1" ftime="50"/></Effect>
  <Effect id="21" screen="7"><Config type="start" pkg="fx" frame="1" ftime="50"/></Effect>
  <Effect id="22" screen="3"><Config type="start" pkg="fx" frame="1" ftime="50"/></Effect>
  <Effect id="30"><Config type="event" pkg="fx" frame="3" ftime="50" cond="move"/></Effect>
  <Effect id="31"><Config type="start" pkg="fx" frame="2" ftime="50" cylinder="2" dir="16"/></Effect>
</Effects>)";

}  // namespace

// Separates skipping from failing: a bad id drops that one effect and reading goes on, while a
// duplicate id or malformed XML makes the parse return false.
TEST(ZREffectConfig, FileReadingRules) {
    struct Case {
        const char* what;
        const char* xml;
        bool ok;
        std::vector<int32_t> ids;  // definitions present afterwards
        int boxes;
    };
    // In the duplicate row, ids 1 and 2 are stored, the second 1 ends the reading, and 3 is not
    // reached. 99999999999 is beyond the 32-bit maximum of 2147483647 and is skipped, not cut down
    // to a smaller id. Broken XML leaves no definition and raises no message box, unlike a
    // duplicate.
    const Case cases[] = {
        {"no root element counts as read", "<Other/>", true, {}, 0},
        {"broken XML fails", "<Effects><Effect id=\"1\">", false, {}, 0},
        {"ids: absent, text, negative and too large are skipped",
         R"(<Effects><Effect/><Effect id="x"/><Effect id="-3"/><Effect id="99999999999"/><Effect id="4"/></Effects>)",
         true, {4}, 0},
        {"a duplicate stops the file and keeps what came before",
         R"(<Effects><Effect id="1"/><Effect id="2"/><Effect id="1"/><Effect id="3"/></Effects>)", false, {1, 2}, 1},
    };
    for (const Case& c : cases) {
        zrtest::MessageBoxRecorder boxes;
        ZREffect effects;
        EXPECT_EQ(effects.ParseEffectsXml(c.xml, std::strlen(c.xml)), c.ok) << c.what;
        EXPECT_EQ(effects.m_Configs.size(), c.ids.size()) << c.what;
        for (int32_t id : c.ids) EXPECT_NE(effects.GetEffectConfig(id), nullptr) << c.what << " id " << id;
        // This has to be an ASSERT: last() is read below, and with a wrong count there might be no
        // recorded box to read.
        ASSERT_EQ(static_cast<int>(boxes.count()), c.boxes) << c.what;
        if (c.boxes) {
            // The number in parentheses is the repeated id. The parser receives only text here,
            // yet the message still names the main effect file.
            EXPECT_EQ(boxes.last().text, "Effects.xml：重复的特效配置(1)");
            EXPECT_EQ(boxes.last().title, "提示");
        }
    }
}

// The XML mixes valid and ignored stages on purpose. "START" and "Fire" show that type names in a
// file match without regard to case; "explode" and the entry without a type are dropped, and
// neither makes the parse fail.
TEST(ZREffectConfig, StageDefaultsLevelsPoisonAndClamps) {
    ZREffect effects;
    const std::string xml = R"(<Effects>
      <Effect id="7" desc="d" poison="true" screen="2">
        <Config type="START" pkg="a" start="5" frame="4" poison1_start="40" level="2,4"/>
        <Config type="fly" frame="1" level="-6"/>
        <Config type="Fire" frame="2" poison1_start="70"/>
        <Config type="buff" frame="2" cylinder="100000" dir="8" speed="25" rand="3" no_target="1" poison2_start="9"/>
        <Config type="explode" frame="2"/>
        <Config frame="2"/>
      </Effect>
    </Effects>)";
    ASSERT_TRUE(effects.ParseEffectsXml(xml.data(), xml.size()));
    const EffectConfig* c = effects.GetEffectConfig(7);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->desc, "d");
    EXPECT_TRUE(c->poison);
    EXPECT_FALSE(c->fly_auto);
    EXPECT_EQ(c->screen, 2);
    // Only the four named types made tables.
    int tables = 0;
    // Each comparison adds 0 or 1. The stage array has nine slots, and a slot stays null until a
    // stage of its type is stored, so the sum is the number of tables made.
    for (const auto& t : c->stages) tables += t != nullptr;
    EXPECT_EQ(tables, 4);

    struct Row {
        int32_t type, level;
        int32_t start, loop, blend, speed, cylinder, dir, rand;
        bool found;
    };
    // The effect has poison="true", so a stage with poison1_start begins there: 5 becomes 40 for
    // the start stage and 0 becomes 70 for the burst. The buff has no poison1_start and keeps 0.
    // Types 12 and -1 lie outside the stage array and must give null, not an index past its ends.
    const Row rows[] = {
        // "2,4" stores under both; poison moves the start to poison1_start.
        {kEffectStart, 2, 40, 1, 1, 40, 0, 0, 0, true},
        {kEffectStart, 4, 40, 1, 1, 40, 0, 0, 0, true},
        {kEffectStart, 3, 40, 1, 1, 40, 0, 0, 0, true},  // falls back to 2
        // A negative level is stored under 0; flights loop 0 by default.
        {kEffectFly, 0, 0, 0, 1, 40, 0, 0, 0, true},
        {kEffectFire, 0, 70, 1, 1, 40, 0, 0, 0, true},
        // The cylinder count is clamped to the documented maximum.
        {kEffectBuff, 0, 0, 1, 1, 25, EffectStageConfig::kMaxCylinder, 8, 3, true},
        {kEffectStatus, 0, 0, 0, 0, 0, 0, 0, 0, false},
        {12, 0, 0, 0, 0, 0, 0, 0, 0, false},
        {-1, 0, 0, 0, 0, 0, 0, 0, 0, false},
    };
    for (const Row& r : rows) {
        const EffectStageConfig* s = effects.FindStage(7, r.type, r.level);
        ASSERT_EQ(s != nullptr, r.found) << "type " << r.type << " level " << r.level;
        if (!s) continue;
        EXPECT_EQ(s->start, r.start) << r.type;
        EXPECT_EQ(s->loop, r.loop) << r.type;
        EXPECT_EQ(s->blend, r.blend) << r.type;
        EXPECT_EQ(s->speed, r.speed) << r.type;
        EXPECT_EQ(s->cylinder, r.cylinder) << r.type;
        EXPECT_EQ(s->dir, r.dir) << r.type;
        EXPECT_EQ(s->rand, r.rand) << r.type;
    }
    // Image indexes from a file stay within +-2^24 (direction blocks are
    // products of them).
    const std::string big = R"(<Effects><Effect id="8">
        <Config type="event" start="2000000000" frame="-5" skip="99999999" poison1_start="-2147483648"/>
    </Effect></Effects>)";
    // The second parse adds effect 8 beside 7. The pointer c taken earlier is used again at the
    // end of this test, so a definition has to keep its address when others are added.
    ASSERT_TRUE(effects.ParseEffectsXml(big.data(), big.size()));
    const EffectStageConfig* clamped = effects.FindStage(8, kEffectEvent, 0);
    ASSERT_NE(clamped, nullptr);
    // Start and skip are cut to 16777216 and the poison start to -16777216. A frame count has a
    // different lower bound: -5 becomes 0, as a stage cannot have a negative number of frames.
    EXPECT_EQ(clamped->start, EffectStageConfig::kMaxFrameIndex);
    EXPECT_EQ(clamped->frame, 0);
    EXPECT_EQ(clamped->skip, EffectStageConfig::kMaxFrameIndex);
    EXPECT_EQ(clamped->poison1_start, -EffectStageConfig::kMaxFrameIndex);
    // Frames per direction is 0 + 16777216 here. Multiplied by INT32_MAX this would be far outside
    // 32 bits, so the result is held at 536870911, which is INT32_MAX / 4 and leaves room to add a
    // start and a frame number.
    EXPECT_EQ(EffectBlockBase(INT32_MAX, clamped->FramesPerDirection()), INT32_MAX / 4);
    const EffectStageConfig* buff = effects.FindStage(7, kEffectBuff, 0);
    EXPECT_TRUE(buff->no_target);
    EXPECT_EQ(buff->poison2_start, 9);
    // Only levels 2 and 4 are stored, but the lowest bound starts at 0 and does not rise to 2. A
    // request for level 0 or 1 is therefore not lifted to 2; it walks down and finds nothing.
    EXPECT_EQ(c->Table(kEffectStart)->m_nLowest, 0);
    EXPECT_EQ(c->Table(kEffectStart)->m_nHighest, 4);
}

// Levels 1 and 5 are stored with start values equal to their level, so the start value says which
// entry answered.
TEST(ZREffectConfig, FindLevelClampsAndWalksDown) {
    EffectStageTable table;
    EffectStageConfig one, five;
    one.start = 1;
    five.start = 5;
    table.Store(1, one);
    table.Store(5, five);
    const std::vector<int32_t> suppressFive{5};
    const std::vector<int32_t> suppressOne{1};
    struct Case {
        int32_t level;
        const std::vector<int32_t>* suppressed;
        int32_t start;  // -1: nothing
    };
    // Level 3 walks 3, 2, 1 and stops at 1; level 9 is first clamped to 5. With 5 suppressed, 9
    // clamps to 5, skips it and walks on to 1. With 1 suppressed, 4 passes over 1 and runs out.
    // Requests below the lowest stored level give nothing, not the nearest higher one.
    const Case cases[] = {
        {3, nullptr, 1},  {9, nullptr, 5},        {0, nullptr, -1},      {5, nullptr, 5},
        {1, nullptr, 1},  {-4, nullptr, -1},      {INT32_MAX, nullptr, 5}, {9, &suppressFive, 1},
        {4, &suppressOne, -1}, {INT32_MIN, &suppressFive, -1},
    };
    for (const Case& c : cases) {
        const EffectStageConfig* s = table.FindLevel(c.level, c.suppressed);
        EXPECT_EQ(s ? s->start : -1, c.start) << "level " << c.level;
    }
    // A level near the 32-bit limit answers at once.
    table.Store(INT32_MAX - 1, five);
    // The highest level is now INT32_MAX - 1, so clamping does not shorten the way from INT32_MAX
    // - 2 down to 5; trying every number would take over two billion steps. Both entries have
    // start 5, so the address is compared to tell them apart.
    EXPECT_EQ(table.FindLevel(INT32_MAX - 2, nullptr), &table.m_Levels[5]);
}

// Follows a definition through lookup, the one-entry cache and removal. The cache is an id with a
// raw pointer, which is why it matters what may be put in it.
TEST(ZREffectConfig, LookupCacheTemporaryTableAndResolve) {
    World w;
    ASSERT_TRUE(w.Load(kChain));
    EXPECT_EQ(w.effects.GetEffectConfig(0), nullptr);
    EXPECT_EQ(w.effects.GetEffectConfig(-1), nullptr);
    const EffectConfig* ten = w.effects.GetEffectConfig(10);
    ASSERT_NE(ten, nullptr);
    EXPECT_EQ(w.effects.m_nCachedId, 10);
    EXPECT_EQ(w.effects.GetEffectConfig(10), ten);
    // The first id decides whether there is a result at all: unknown 99 gives null although 10
    // exists. The second id replaces the first when it exists, so (10, 11) gives 11 and (10, 99)
    // gives 10.
    EXPECT_EQ(w.effects.ResolveConfig(99, 10), nullptr);
    EXPECT_EQ(w.effects.ResolveConfig(10, 99), ten);
    EXPECT_EQ(w.effects.ResolveConfig(10, 11), w.effects.GetEffectConfig(11));

    // A temporary definition lives until the player showing it is released.
    Actor& a = w.AddActor(5, 100, 100);
    auto temp = std::make_unique<EffectConfig>();
    // A definition made in code starts with nine null tables, so the table has to be created
    // before a stage can be stored in it.
    temp->stages[kEffectEvent] = std::make_unique<EffectStageTable>();
    EffectStageConfig ev;
    ev.frame = 2;
    ev.ftime = 10;
    ev.loop = 1;
    temp->stages[kEffectEvent]->Store(0, ev);
    const int32_t id = w.effects.AddTemporaryConfig(std::move(temp));
    EXPECT_EQ(id, 1000000);
    ASSERT_NE(w.effects.GetEffectConfig(id), nullptr);
    // A temporary definition is destroyed when its last player goes, so a cached pointer to it
    // would be left dangling.
    EXPECT_NE(w.effects.m_nCachedId, id);  // temporary ones are not cached
    EffectPlayer* p = w.effects.PlayOnActor(nullptr, 0, id, kEffectEvent, 0, a.m_nObjectId, 0);
    ASSERT_NE(p, nullptr);
    w.effects.Update(5);
    EXPECT_NE(w.effects.GetEffectConfig(id), nullptr);
    // A finished player is marked in one Update and released in a later one. That gap is what lets
    // the test read p here; after the next call p is back in the pool and may be handed out for
    // another effect.
    w.effects.Update(20);  // two frames of 10 ms: one loop, finished
    EXPECT_TRUE(p->m_bFinished);
    EXPECT_NE(w.effects.GetEffectConfig(id), nullptr);
    w.effects.Update(21);  // released
    EXPECT_EQ(w.effects.GetEffectConfig(id), nullptr);
    EXPECT_TRUE(w.effects.m_Active.empty());
}

// Two separate limits are involved: 512 on the active list, which refuses new map plays, and 48000
// on the pool's live players. Only the first is reached here.
TEST(ZREffectPlay, ActiveLimitRefusesMapPlaysButNotPreviews) {
    World w;
    ASSERT_TRUE(w.Load(kChain));
    w.AddActor(1, 0, 0);
    w.AddActor(2, 300, 0);
    for (int i = 0; i < 512; ++i) ASSERT_NE(w.effects.PlayStage(nullptr, 0, 10, kEffectStart, 0, 3, 3, 1, nullptr), nullptr);
    // 512 active: one more still starts (the limit refuses above 512).
    ASSERT_NE(w.effects.PlayStage(nullptr, 0, 10, kEffectStart, 0, 3, 3, 1, nullptr), nullptr);
    ASSERT_EQ(w.effects.m_Active.size(), 513u);
    // The three ways of starting a map effect are each refused now that the list holds 513. The
    // actors 1 and 2 exist, so a missing source or target is not the reason.
    EXPECT_EQ(w.effects.PlayStage(nullptr, 0, 10, kEffectStart, 0, 3, 3, 1, nullptr), nullptr);
    EXPECT_EQ(w.effects.PlayOnActor(nullptr, 0, 10, kEffectFire, 0, 2, 0), nullptr);
    EXPECT_EQ(w.effects.PlayFlight(kTop, 0, 11, 0, 1, 2, 0, 0), nullptr);
    // A preview skips the active limit, so the list grows to 514. The result is the first play id,
    // 1, since no preview was started before.
    const int32_t playId = w.effects.PlayByStageName(0, 10, 0, 10, 10, 50, 50, "fire");
    EXPECT_EQ(playId, 1);
    EXPECT_EQ(w.effects.m_Active.size(), 514u);
    EXPECT_NE(w.effects.FindPlayerByPlayId(playId), nullptr);
    EXPECT_EQ(w.effects.m_Pool.m_nLive, 514);
    w.effects.ReleaseAll();
    EXPECT_EQ(w.effects.m_Pool.m_nLive, 0);
    // Releasing moves players to the free list without deleting them: the live count falls to 0
    // while 514 objects stay ready for reuse. Memory is given back only by the purge below.
    EXPECT_EQ(w.effects.m_Pool.m_Free.size(), 514u);
    // A light purge keeps 128 free players, a full one none.
    w.effects.appClearResource(1000, false);
    EXPECT_EQ(w.effects.m_Pool.m_Free.size(), 128u);
    w.effects.appClearResource(1000, true);
    EXPECT_TRUE(w.effects.m_Pool.m_Free.empty());
}

TEST(ZREffectPlay, RefusalsAndConditions) {
    World w;
    ASSERT_TRUE(w.Load(kChain));
    w.AddActor(1, 0, 0);
    struct Case {
        const char* what;
        EffectPlayer* result;
    };
    // The calls run in order while the array is being built, all against the same World. Only
    // actor 1 exists, so id 77 stands for an absent actor. The last row has a valid source, which
    // leaves the missing flight stage of effect 10 as the reason.
    const Case cases[] = {
        {"unknown id", w.effects.PlayStage(nullptr, 0, 99, kEffectStart, 0, 0, 0, 1, nullptr)},
        {"stage type outside 0..8", w.effects.PlayStage(nullptr, 0, 10, 9, 0, 0, 0, 1, nullptr)},
        {"absent table", w.effects.PlayStage(nullptr, 0, 10, kEffectBuff, 0, 0, 0, 1, nullptr)},
        {"condition differs", w.effects.PlayStage(nullptr, 0, 30, kEffectEvent, 0, 0, 0, 1, "stand")},
        {"direction mode without a source actor", w.effects.PlayStage(nullptr, 0, 31, kEffectStart, 0, 0, 0, 77, nullptr)},
        {"missing actor", w.effects.PlayOnActor(nullptr, 0, 10, kEffectFire, 0, 77, 0)},
        {"flight without a source", w.effects.PlayFlight(kTop, 0, 11, 0, 77, 1, 0, 0)},
        {"flight of an effect without fly", w.effects.PlayFlight(kTop, 0, 10, 0, 1, 0, 0, 0)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, nullptr) << c.what;
    // A player is taken from the pool before the definition and stage are looked up, so a refusal
    // has to hand it back. A path that forgot to would show up here as a live count above 0.
    EXPECT_EQ(w.effects.m_Pool.m_nLive, 0) << "every refused player went back";
    // The same call as the refused row, but with the matching condition. This shows that the
    // condition alone caused that refusal.
    EXPECT_NE(w.effects.PlayStage(nullptr, 0, 30, kEffectEvent, 0, 0, 0, 1, "move"), nullptr);
    // Play id 0 means nothing was started; real ids begin at 1.
    EXPECT_EQ(w.effects.PlayByStageName(0, 99, 0, 0, 0, 0, 0, ""), 0);
    EXPECT_EQ(w.effects.PlayByStageName(0, 10, 0, 0, 0, 0, 0, "START"), 0);  // names match exactly
    EXPECT_EQ(w.effects.PlayByStageName(0, 10, 0, 0, 0, 0, 0, "buff"), 0);
    // Map players carry play id 0, and one is active at this point. The search must reject 0
    // outright or it would return that player.
    EXPECT_EQ(w.effects.FindPlayerByPlayId(0), nullptr);
    EXPECT_EQ(w.effects.FindPlayerByPlayId(-3), nullptr);
}

TEST(ZREffectPlay, FlightsLandOnTargetOrAfterTheTimeLimit) {
    struct Case {
        const char* what;
        bool target;
        int32_t effect;
        uint32_t state;
        uint32_t landsAt;  // ms
    };
    // Of the 300 px, 40 are covered at once. The other 260 need six steps of 48, and 6 x 40 ms =
    // 240. The free flight steps at multiples of 40 ms: 2480 is still within the 2500 ms limit, so
    // it ends on the next step, at 2520.
    const Case cases[] = {
        // 300 px apart: 40 px at once, then 48 px every 40 ms; the step that
        // passes the target lands exactly on it.
        {"to an actor", true, 11, EffectPlayer::kFlyingToActor, 240},
        // Without a target it flies straight on past the cell until 2500 ms.
        {"without a target", false, 11, EffectPlayer::kFlyingFree, 2520},
        {"to a fixed point", false, 12, EffectPlayer::kFlyingToPoint, 240},
    };
    for (const Case& c : cases) {
        World w;
        ASSERT_TRUE(w.Load(kChain));
        // Without a map every cell's centre is (-24, 16): the caster stands
        // 300 px to the left of it, the target on it.
        w.AddActor(1, -324, 16);
        w.AddActor(2, -24, 16);
        EffectPlayer* p = w.effects.PlayFlight(kTop, 1000, c.effect, 0, 1, c.target ? 2 : 0, 0, 0);
        ASSERT_NE(p, nullptr) << c.what;
        EXPECT_EQ(p->m_nState, c.state) << c.what;
        // The first 40 px are taken inside the start call, before any Update: -324 + 40 = -284.
        // The next step is then due 40 ms after the start time of 1000.
        EXPECT_FLOAT_EQ(p->m_fX, -284.0f) << c.what;
        EXPECT_EQ(p->m_nNextStep, 1040u) << c.what;
        uint32_t landed = 0;
        float maxX = -1000;
        // The 20 ms tick is half a step interval, so every second call must leave the position
        // alone. The loop stops as soon as the player is finished, before another Update could
        // release it and make p invalid for the checks below. A value of 0 means it has not landed
        // yet.
        for (uint32_t t = 1000; t <= 4000 && !landed; t += 20) {
            w.effects.Update(t);
            maxX = std::max(maxX, p->m_fX);
            if (p->m_bFinished) landed = t - 1000;
        }
        EXPECT_EQ(landed, c.landsAt) << c.what;
        EXPECT_FLOAT_EQ(p->m_fX, -24.0f) << c.what;
        EXPECT_FLOAT_EQ(p->m_fY, 16.0f) << c.what;
        // By 2480 ms it has made 62 steps of 48 px from -284, reaching about x = 2692. It is put
        // back on its destination when the time runs out, so only the recorded maximum shows that
        // it overshot.
        if (c.state == EffectPlayer::kFlyingFree) {
            EXPECT_GT(maxX, 1000.0f) << "it flew on past its cell";
        }
    }
}

TEST(ZREffectPlay, FlightFollowsAMovingTargetAndFly1FliesBeside) {
    World w;
    ASSERT_TRUE(w.Load(kChain));
    w.AddActor(1, 0, 16);
    Actor& target = w.AddActor(2, 200, 16);
    EffectPlayer* p = w.effects.PlayFlight(kTop, 0, 11, 0, 1, 2, 0, 0);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(w.effects.m_Active.size(), 2u);  // fly1 beside it, attached first
    EXPECT_EQ(w.effects.m_Active[1], p);
    // Both flights carry the type kEffectFly, so the type cannot tell them apart. The stage
    // pointer can: start 400 belongs to "fly1", while "fly" has 300.
    EXPECT_EQ(w.effects.m_Active[0]->m_nStageType, kEffectFly);
    EXPECT_EQ(w.effects.m_Active[0]->m_pStage->start, 400);
    target.PlaceAt(200, 216);
    // The target moved 200 px up after the launch. The flight reaches y = 216 only if it reads the
    // target's position again on its way, not just once at the start.
    for (uint32_t t = 0; t <= 1000 && !p->m_bFinished; t += 40) w.effects.Update(t);
    EXPECT_TRUE(p->m_bFinished);
    EXPECT_FLOAT_EQ(p->m_fX, 200.0f);
    EXPECT_FLOAT_EQ(p->m_fY, 216.0f);
}

TEST(ZREffectPlay, ScreenAnchors) {
    ZREffect::SetWindowSizeForTests(1024, 768);
    struct Case {
        int32_t effect;
        int32_t x, y;
        float px, py;
    };
    // For window effects the cell arguments are an offset from the anchor, with x added and y
    // subtracted because window points count upwards. From the top-right corner, (-30, 5) gives
    // 1024 - 30 = 994 and 768 - 5 = 763; from the bottom-left, -20 gives y = 20.
    const Case cases[] = {
        {20, 0, 0, 512, 384},    // 5: the window's centre
        {21, 0, 0, 0, 0},        // 7: the bottom-left corner
        {21, 10, -20, 10, 20},   // 7 with an offset
        {22, -30, 5, 994, 763},  // 3: top-right
    };
    for (const Case& c : cases) {
        World w;
        ASSERT_TRUE(w.Load(kChain));
        EffectPlayer* p = w.effects.PlayStage(nullptr, 0, c.effect, kEffectStart, 0, c.x, c.y, 0, nullptr);
        ASSERT_NE(p, nullptr) << c.effect;
        EXPECT_FLOAT_EQ(p->m_fX, c.px) << c.effect;
        EXPECT_FLOAT_EQ(p->m_fY, c.py) << c.effect;
        EXPECT_EQ(p->m_nDir, 0);
    }
    // The window size is static and outlives this test, so it is set back to 0 by 0, which
    // restores the default source for the tests that follow.
    ZREffect::SetWindowSizeForTests(0, 0);
}

TEST(ZREffectPlay, SkillChainStartsEachStageWhenTheOneBeforeEnds) {
    World w;
    ASSERT_TRUE(w.Load(kChain));
    w.AddActor(1, 0, 16);
    w.AddActor(2, 200, 16);
    // The caster's start stage, then the chain of effect 11 joins it.
    EffectPlayer* start = w.effects.PlayStage(nullptr, 0, 11, kEffectStart, 0, 0, 0, 1, nullptr);
    ASSERT_NE(start, nullptr);
    const uint32_t serial = start->m_nSerial;
    // The chain finds the start stage by its serial together with the source actor, so the serial
    // must be read from the player before this call. The new stages are added as its children and
    // do not run yet, which keeps the active list at one.
    w.effects.PlaySkillEffect(w.effects.GetEffectConfig(11), 0, serial, 1, 2, 0, 0, 2);
    ASSERT_EQ(w.effects.m_Active.size(), 1u);
    ASSERT_EQ(start->m_Children.size(), 2u);  // fly1 and fly, beside each other
    EffectPlayer* fly = start->m_Children[1];
    EXPECT_EQ(fly->m_nSerial, serial);
    ASSERT_EQ(fly->m_Children.size(), 1u);
    EffectPlayer* fire = fly->m_Children[0];
    EXPECT_EQ(fire->m_nStageType, kEffectFire);
    EXPECT_EQ(fire->m_nState, EffectPlayer::kAttached);
    // The start plays 2 frames of 50 ms once, then hands over its children;
    // the burst starts when the flight has landed.
    auto types = [&] {
        std::string out;
        for (EffectPlayer* p : w.effects.m_Active) out += std::to_string(p->m_nStageType);
        return out;
    };
    std::vector<std::string> seen{types()};
    for (uint32_t t = 0; t <= 3000 && !w.effects.m_Active.empty(); t += 20) {
        w.effects.Update(t);
        if (types() != seen.back()) seen.push_back(types());
    }
    // The digits are the stage types in the active list: the start, both flights, the burst, then
    // nothing. "11" is two players of type 1. No mixed state such as "01" appears, so a parent
    // leaves the list in the same Update that brings its children in.
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "11", "3", ""}));
    EXPECT_EQ(w.effects.m_Pool.m_nLive, 0);

    // Without a target the chain burst stands on the cell (point flag).
    w.effects.PlaySkillEffect(w.effects.GetEffectConfig(10), 0, 12345, 1, 0, 4, 4, 0);
    ASSERT_EQ(w.effects.m_Active.size(), 1u);
    EffectPlayer* burst = w.effects.m_Active[0];
    EXPECT_EQ(burst->m_nStageType, kEffectFire);
    EXPECT_EQ(burst->m_nState, EffectPlayer::kStanding);
    ASSERT_EQ(burst->m_Children.size(), 1u);
    EXPECT_EQ(burst->m_Children[0]->m_nStageType, kEffectTargetHit);
}

TEST(ZREffectPlay, SerialsSkipZeroAndChildrenTakeTheParents) {
    World w;
    ASSERT_TRUE(w.Load(kChain));
    // The counter is process-wide. The first player takes the largest value, the counter wraps to
    // 0, which is skipped, and the second player gets 1. The third is a child and copies its
    // parent's serial, so a whole chain can be found by one number.
    EffectPlayer::SetNextSerial(0xFFFFFFFFu);
    EffectPlayer* a = w.effects.PlayStage(nullptr, 0, 10, kEffectStart, 0, 0, 0, 0, nullptr);
    EffectPlayer* b = w.effects.PlayStage(nullptr, 0, 10, kEffectStart, 0, 0, 0, 0, nullptr);
    EffectPlayer* c = w.effects.PlayStage(a, 0, 10, kEffectFire, 0, 0, 0, 0, nullptr);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->m_nSerial, 0xFFFFFFFFu);
    EXPECT_EQ(b->m_nSerial, 1u);
    EXPECT_EQ(c->m_nSerial, a->m_nSerial);
    EXPECT_EQ(a->m_nDrawOrder, 0x100000u);
    EXPECT_EQ(c->m_nDrawOrder, 0x200000u);
}

TEST(ZREffectPlay, CylinderSegmentsGrowMoveAndExpire) {
    World w;
    ASSERT_TRUE(w.Load(kChain));
    Actor& caster = w.AddActor(1, 0, 16);
    // The facing is set to 3 so that it differs from the computed direction of 12. This shows that
    // the direction comes from the two points whenever they differ.
    caster.m_nDir = 3;
    // Cell (10, 0) without a map has the centre (-24, 16): to the left.
    EffectPlayer* p = w.effects.PlayStage(nullptr, 0, 31, kEffectStart, 0, 10, 0, 1, nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_nDir, 12);  // sixteen directions: left
    EXPECT_FLOAT_EQ(p->m_fVecX, -1.0f);
    // Segments come every 40 ms, so none exists at 39. The one made at 40 lies a single 32 px step
    // along the vector (-1, 0): 0 - 32 = -32.
    w.effects.Update(39);
    EXPECT_TRUE(p->m_Segments.empty());
    w.effects.Update(40);
    ASSERT_EQ(p->m_Segments.size(), 1u);
    EXPECT_FLOAT_EQ(p->m_Segments[0].x, -32.0f);
    w.effects.Update(80);
    ASSERT_EQ(p->m_Segments.size(), 2u);
    EXPECT_EQ(p->m_Segments[1].frame, 1);
    // The stage allows two segments, so none is added after 80. Each lives 400 ms, and the player
    // finishes once the last has expired: 80 + 400 = 480.
    uint32_t t = 80;
    while (!p->m_bFinished && t < 2000) w.effects.Update(t += 40);
    EXPECT_TRUE(p->m_bFinished);
    EXPECT_EQ(t, 480u);  // the second segment, born at 80, expires at 480
    // Same cell as the caster: it takes the caster's facing.
    caster.PlaceAt(-24, 16);
    // The caster now stands on the cell's centre, so the vector has no length and no direction can
    // be worked out from it.
    EffectPlayer* q = w.effects.PlayStage(nullptr, 0, 31, kEffectStart, 0, 0, 0, 1, nullptr);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->m_nDir, 3);
}

TEST(ZREffectPlay, PoisonVariantRestartsFromItsFrame) {
    World w;
    const std::string xml = R"(<Effects><Effect id="5">
        <Config type="start" pkg="fx" start="10" frame="3" ftime="50" poison1_start="60" poison2_start="90"/>
        <Config type="fire" pkg="fx" start="20" frame="3" ftime="50" poison2_start="95"/>
    </Effect></Effects>)";
    ASSERT_TRUE(w.Load(xml));
    EffectPlayer* p = w.effects.PlayStage(nullptr, 0, 5, kEffectStart, 0, 0, 0, 0, nullptr);
    ASSERT_NE(p, nullptr);
    struct Case {
        int32_t variant;
        int32_t first;
        int32_t poison;
    };
    // The order of the rows matters, as one player goes through all of them. The invalid variants
    // 0 and 3 come first, while the player still has no variant, and 2 comes last because the
    // child below inherits it. The effect lacks the poison attribute, so it begins at 10, not 60.
    const Case cases[] = {{0, 10, 0}, {3, 10, 0}, {1, 60, 1}, {2, 90, 2}};
    for (const Case& c : cases) {
        p->SetPoisonVariant(c.variant);
        EXPECT_EQ(p->m_Render.m_nFirst, c.first) << c.variant;
        EXPECT_EQ(p->m_nPoison, c.poison) << c.variant;
    }
    // A child takes the parent's variant.
    EffectPlayer* child = w.effects.PlayStage(p, 0, 5, kEffectFire, 0, 0, 0, 0, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->m_nPoison, 2);
    EXPECT_EQ(child->m_Render.m_nFirst, 95);
}

TEST(ZREffectPlay, ActorInterfaceMoveEffectsAndLeavingActors) {
    World w;
    ASSERT_TRUE(w.Load(kChain));
    Actor& a = w.AddActor(1, 100, 16);
    a.m_nCellX = 3;
    a.m_nCellY = 4;
    EXPECT_EQ(ZRActorObject::GetEffects(), &w.effects);
    IActorEffects& iface = w.effects;
    // Effect 30 has the condition "move" and an event stage, which a move effect needs. The two
    // calls below return false and add no player, as the active count of one confirms.
    EXPECT_TRUE(iface.StartMoveEffect(0, 30, 0, &a));
    EXPECT_FALSE(iface.StartMoveEffect(0, 10, 0, &a)) << "no event stage";
    EXPECT_FALSE(iface.StartMoveEffect(0, 30, 0, nullptr));
    ASSERT_EQ(w.effects.m_Active.size(), 1u);
    EXPECT_EQ(w.effects.m_Active[0]->m_nStageType, kEffectEvent);
    iface.PlayOnActor(0, 10, kEffectFire, 0, &a, 2);
    ASSERT_EQ(w.effects.m_Active.size(), 2u);
    EffectPlayer* on = w.effects.m_Active[1];
    EXPECT_EQ(on->m_nState, EffectPlayer::kAttached);
    // Nobody tells the player that the actor has moved; an attached effect reads the position
    // again in Update.
    a.PlaceAt(130, 40);
    w.effects.Update(10);
    EXPECT_FLOAT_EQ(on->m_fX, 130.0f);
    EXPECT_FLOAT_EQ(on->m_fY, 40.0f);
    // The actor leaves the scene: its attached effect ends, nothing touches it.
    w.host.byId.erase(1);
    // The actor object still exists in w.actors; only its id is gone from the host. The player
    // ends because the lookup by id fails, not because it tests a stored pointer. The move effect
    // does not depend on the lookup and stays active.
    w.effects.Update(20);
    EXPECT_TRUE(on->m_bFinished);
    w.effects.Update(30);
    EXPECT_EQ(w.effects.m_Active.size(), 1u);
}

TEST(ZREffectPlay, PreviewChainAndPlayIds) {
    World w;
    ASSERT_TRUE(w.Load(kChain));
    // An empty stage name plays the whole chain. A preview has no actors, so its flight heads for
    // the fixed destination point given by the last two coordinates.
    const int32_t id = w.effects.PlayByStageName(0, 11, 0, 10, 10, 200, 10, "");
    EXPECT_EQ(id, 1);
    ASSERT_EQ(w.effects.m_Active.size(), 1u);
    EffectPlayer* start = w.effects.m_Active[0];
    EXPECT_EQ(start->m_nPlayId, id);
    EXPECT_FLOAT_EQ(start->m_fX, 10.0f);
    // A preview runs its stages one after another: start, fly, fly1, fire, each the child of the
    // one before. The skill chain instead puts both flights side by side under the start stage.
    ASSERT_EQ(start->m_Children.size(), 1u);
    EffectPlayer* fly = start->m_Children[0];
    EXPECT_EQ(fly->m_nState, EffectPlayer::kFlyingToPoint);
    ASSERT_EQ(fly->m_Children.size(), 1u);
    EffectPlayer* fly1 = fly->m_Children[0];
    ASSERT_EQ(fly1->m_Children.size(), 1u);
    EffectPlayer* fire = fly1->m_Children[0];
    EXPECT_FLOAT_EQ(fire->m_fX, 200.0f);
    EXPECT_EQ(w.effects.FindPlayerByPlayId(id), start);
    // The last play id is at its upper bound of 10000000, so the next one starts again at 1 and
    // not at 0, which is reserved for map players.
    w.effects.m_nLastPlayId = ZREffect::kPlayIdWrap;
    EXPECT_EQ(w.effects.PlayByStageName(0, 11, 0, 0, 0, 0, 0, "fire"), 1);
}

TEST(ZREffectPlay, ScreenEffectsExpireByLoops) {
    zrtest::MessageBoxRecorder boxes;  // the zero frame time row warns
    World w;
    struct Case {
        int32_t frames, ftime, loops, start;
        uint32_t now;
        bool kept;
    };
    // Four frames of 100 ms played twice last 800 ms, so an entry started at 1000 is kept at 1799
    // and removed at 1800. Zero loops or a start time of -1 switch expiry off. With no frames or
    // no frame time the duration is 0, and the entry goes in the first Update.
    const Case cases[] = {
        {4, 100, 2, 1000, 1799, true},  {4, 100, 2, 1000, 1800, false}, {4, 100, 0, 1000, 99999, true},
        {4, 100, 2, -1, 99999, true},   {0, 100, 1, 1000, 1000, false},  {4, 0, 1, 1000, 1000, false},
    };
    for (const Case& c : cases) {
        auto e = std::make_unique<ScreenEffectEntry>();
        e->config.frame = c.frames;
        e->config.ftime = c.ftime;
        e->loops = c.loops;
        e->startTime = c.start;
        const int32_t key = w.effects.AddScreenEffect(std::move(e), 1000);
        w.effects.Update(c.now);
        EXPECT_EQ(w.effects.m_ScreenEffects.count(key) == 1, c.kept) << c.frames << "/" << c.ftime << "/" << c.now;
        w.effects.ClearScreenEffects();
    }
    // Keys move forward even though the entries are cleared after each row, so an old key does not
    // come to mean a newer entry.
    EXPECT_GE(w.effects.m_nNextScreenKey, ZREffect::kFirstScreenKey + 6);
}

TEST(ActorEffectRender, StartsTheEventStageWithoutACondition) {
    World w;
    const std::string xml = R"(<Effects>
      <Effect id="1"><Config type="event" frame="4" skip="2" ftime="50" dir="8" layer="1" level="1,3"/></Effect>
      <Effect id="2"><Config type="event" frame="4" ftime="50" cond="move"/></Effect>
      <Effect id="3"><Config type="start" frame="4" ftime="50"/></Effect>
    </Effects>)";
    ASSERT_TRUE(w.Load(xml));
    struct Case {
        int32_t id, level;
        bool started;
    };
    // Levels 1 and 3 are stored: level 2 falls back to 1, while level 0 has nothing beneath it.
    // The other rows fail for a condition, a missing event stage and an unknown id.
    const Case cases[] = {{1, 2, true}, {1, 0, false}, {2, 0, false}, {3, 0, false}, {9, 0, false}};
    for (const Case& c : cases) {
        ActorEffectRender r;
        EXPECT_EQ(r.Start(0, c.id, c.level, &w.effects), c.started) << c.id << "/" << c.level;
        if (!c.started) continue;
        EXPECT_EQ(r.m_nEffect, 8);
        EXPECT_EQ(r.m_nLayer, 1);
        // Frames per direction is 4 + 2 skipped = 6. The first index is 8 x 6 = 48; after one 50
        // ms frame with direction 3 it is 3 x 6 + 1 = 19, so the direction given at draw time
        // replaces the first block.
        EXPECT_EQ(r.m_nFramesPerDir, 6);
        EXPECT_EQ(r.m_nImageIndex, 48);  // effect value x frames per direction
        r.UpdateAndDraw(50, nullptr, nullptr, 0, 0, 3);
        EXPECT_EQ(r.m_nImageIndex, 3 * 6 + 1);
    }
}

namespace {
// An in-memory skill source. It registers itself globally when built and unregisters when
// destroyed, so no pointer to it remains after the test. A pending record holds kind, value and
// override in that order.
struct Skills : IEffectSkillSource {
    std::map<int32_t, std::tuple<int16_t, int32_t, int32_t>> pending;
    std::map<int32_t, std::pair<uint8_t, int32_t>> table, hero;
    int32_t longHit = 0;
    Skills() { SetEffectSkillSource(this); }
    ~Skills() override { SetEffectSkillSource(nullptr); }
    bool TakePendingMagic(int32_t id, int16_t& kind, int32_t& value, int32_t& override) override {
        auto it = pending.find(id);
        if (it == pending.end()) return false;
        // The values are copied out before the erase, since the iterator is invalid afterwards.
        // Erasing makes the record usable once.
        std::tie(kind, value, override) = it->second;
        pending.erase(it);
        return true;
    }
    // On a miss the outputs are left as they were, so a caller must go by the return value.
    static bool Find(const std::map<int32_t, std::pair<uint8_t, int32_t>>& m, int32_t id, uint8_t& l, int32_t& c) {
        auto it = m.find(id);
        if (it == m.end()) return false;
        std::tie(l, c) = it->second;
        return true;
    }
    bool FindSkill(int32_t id, uint8_t& l, int32_t& c) override { return Find(table, id, l, c); }
    bool FindHeroSkill(int32_t id, uint8_t& l, int32_t& c) override { return Find(hero, id, l, c); }
    int32_t GetLongHitMagicCode() override { return longHit; }
};
}  // namespace

TEST(ZREffectSkills, AttackRequestSkillFields) {
    Skills skills;
    Actor player(1, ZRActorObject::kKindHuman);
    // FillAttackMagicInfo takes no actor and works for the local player, so the global has to
    // point to this one. It is cleared at the end because the actor lives on this test's stack.
    g_pLocalPlayer = &player;
    skills.table = {{12, {3, 700}}, {66, {2, 800}}, {31, {1, 900}}};
    skills.hero = {{12, {9, 7000}}};
    struct Case {
        const char* what;
        int32_t skill;
        bool hero;
        bool pending;
        int32_t value, override, longHit;
        uint16_t level;
        int32_t code, sentValue;
    };
    // The level comes from the skill lists and is untouched by a pending record. The magic code is
    // settled in steps: the list's code, then a non-zero override, then for skill 66 a non-zero
    // long-hit value. With code 800, override 4321 and long hit 99, 99 is sent; with long hit 0,
    // 4321 is. The record's value 5 is sent in both.
    const Case cases[] = {
        {"from the skill table", 12, false, false, 0, 0, 0, 3, 700, 0},
        {"a hero's own list first", 12, true, false, 0, 0, 0, 9, 7000, 0},
        {"a hero falls back to the table", 31, true, false, 0, 0, 0, 1, 900, 0},
        {"a pending record's value and override", 31, false, true, 55, 1234, 0, 1, 1234, 55},
        {"an override of 0 keeps the code", 31, false, true, 55, 0, 0, 1, 900, 55},
        {"skill 66 sends the long-hit value", 66, false, true, 5, 4321, 99, 2, 99, 5},
        {"skill 66 without it takes the override", 66, false, true, 5, 4321, 0, 2, 4321, 5},
        {"an unknown skill", 77, false, false, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        player.m_bHero = c.hero;
        skills.longHit = c.longHit;
        if (c.pending) skills.pending[c.skill] = {1, c.value, c.override};
        AttackMagicInfo request;
        FillAttackMagicInfo(request, c.skill);
        EXPECT_EQ(request.skillId, c.skill) << c.what;
        EXPECT_EQ(request.level, c.level) << c.what;
        EXPECT_EQ(request.magicCode, c.code) << c.what;
        EXPECT_EQ(request.value, c.sentValue) << c.what;
        EXPECT_TRUE(skills.pending.empty()) << c.what << ": the record is taken out";
    }
    EXPECT_EQ(GetSkillLevel(nullptr, 12), 0);
    EXPECT_EQ(GetSkillMagicCode(nullptr, 12), 0);
    player.m_bHero = 1;
    EXPECT_EQ(GetSkillLevel(&player, 12), 9);
    EXPECT_EQ(GetSkillMagicCode(&player, 31), 900);
    g_pLocalPlayer = nullptr;
}




TEST(ZREffectConfig, ServiceLoadsBothFilesFromTheResourceRoot) {
    struct Case {
        const char* what;
        const char* main;   // null: no file
        const char* other;  // null: no file
        bool ok;
        std::vector<int32_t> ids;
        int boxes;
    };
    // The main file decides the result. A duplicate there returns false and the second file is not
    // read, so id 2 is missing. A duplicate in the second file raises a box but the load still
    // succeeds, and id 3, read before the duplicate, is kept.
    const Case cases[] = {
        {"both files", R"(<Effects><Effect id="1"/></Effects>)", R"(<Effects><Effect id="2"/></Effects>)", true, {1, 2}, 0},
        {"no second file is no error", R"(<Effects><Effect id="1"/></Effects>)", nullptr, true, {1}, 0},
        {"a duplicate across the files is reported, the load stands",
         R"(<Effects><Effect id="1"/></Effects>)", R"(<Effects><Effect id="3"/><Effect id="1"/></Effects>)", true,
         {1, 3}, 1},
        {"a duplicate in the main file fails the load", R"(<Effects><Effect id="1"/><Effect id="1"/></Effects>)",
         R"(<Effects><Effect id="2"/></Effects>)", false, {1}, 1},
        {"no main file fails and reads nothing else", nullptr, R"(<Effects><Effect id="2"/></Effects>)", false, {}, 0},
        {"an empty main file fails", "", nullptr, false, {}, 0},
    };
    for (const Case& c : cases) {
        zrtest::TempDir dir("zr-effects");
        zrtest::ResourceRootScope root(dir.path() + "/");
        std::filesystem::create_directories(dir.path() + "/Config");
        // Null writes no file, while an empty string writes an empty one; the two are separate
        // cases. The stream is a temporary and closes at the end of the statement, so the text is
        // on disk before the load.
        if (c.main) std::ofstream(dir.path() + "/Config/Effects.xml") << c.main;
        if (c.other) std::ofstream(dir.path() + "/Config/EffectsOther.xml") << c.other;
        zrtest::MessageBoxRecorder boxes;
        World w;
        // A reload drops what an earlier load left and every running player.
        ASSERT_TRUE(w.Load(R"(<Effects><Effect id="77"><Config type="event" frame="1" ftime="9"/></Effect></Effects>)"));
        // A player is left running because it holds raw pointers into the definition table. A
        // reload has to release the players along with the definitions they point to.
        ASSERT_NE(w.effects.PlayStage(nullptr, 0, 77, kEffectEvent, 0, 0, 0, 0, nullptr), nullptr);
        std::vector<std::string> names;
        // The query names just the main file. The second one is optional and is picked up by the
        // load itself.
        w.effects.configFileQuery(0, names);
        EXPECT_EQ(names, std::vector<std::string>{"Config/Effects.xml"});
        EXPECT_EQ(w.effects.configFileLoad(0, names), c.ok) << c.what;
        EXPECT_EQ(w.effects.m_Configs.size(), c.ids.size()) << c.what;
        for (int32_t id : c.ids) EXPECT_NE(w.effects.GetEffectConfig(id), nullptr) << c.what;
        EXPECT_EQ(static_cast<int>(boxes.count()), c.boxes) << c.what;
        // Checked for failing loads too: the old definitions and players are dropped even when the
        // new file is missing or bad.
        EXPECT_EQ(w.effects.GetEffectConfig(77), nullptr) << c.what;
        EXPECT_TRUE(w.effects.m_Active.empty()) << c.what;
        EXPECT_EQ(w.effects.m_Pool.m_nLive, 0) << c.what;
        w.effects.appWillTerminate();
        EXPECT_TRUE(w.effects.m_Configs.empty());
    }
}

TEST(ZREffectPlay, ActorInterfaceHandlesChainsAndAttachedRenderers) {
    World w;
    // Appends two effects to the shared XML by replacing the last closing root tag, which is 10
    // characters long, with the new entries and a fresh closing tag.
    ASSERT_TRUE(w.Load(std::string(kChain).replace(std::string(kChain).rfind("</Effects>"), 10, R"(
  <Effect id="60"><Config type="event" frame="2" skip="1" ftime="100" dir="8"/></Effect>
  <Effect id="61"><Config type="event" frame="2" ftime="100" layer="0"/></Effect>
</Effects>)")));
    Actor& caster = w.AddActor(1, 0, 16);
    w.AddActor(2, 200, 16);
    IActorEffects& iface = w.effects;
    EXPECT_TRUE(iface.HasEffect(10));
    EXPECT_FALSE(iface.HasEffect(99));
    EXPECT_TRUE(iface.IsFlyAuto(11));
    EXPECT_FALSE(iface.IsFlyAuto(10));
    EXPECT_TRUE(iface.IsStageNoTarget(12, kEffectFly));
    EXPECT_FALSE(iface.IsStageNoTarget(11, kEffectFly));
    ASSERT_NE(iface.FindStageConfig(10, kEffectFire, 4), nullptr);
    // Level 4 is not stored for this stage; it is clamped to the highest level, 0, and finds the
    // burst that starts at 100.
    EXPECT_EQ(iface.FindStageConfig(10, kEffectFire, 4)->start, 100);

    // Two start stages of the caster; the chain joins the newer one.
    void* older = iface.PlayStageAt(nullptr, 0, 11, kEffectStart, 0, 0, 0, 1);
    void* newer = iface.PlayStageAt(nullptr, 0, 11, kEffectStart, 0, 0, 0, 1);
    ASSERT_TRUE(older && newer);
    // This form receives no serial and picks the start stage itself. Both candidates are
    // unfinished and belong to actor 1, so only their age separates them.
    iface.PlaySkillEffect(11, 0, 1, 2, 0, 0, 2);
    EXPECT_TRUE(static_cast<EffectPlayer*>(older)->m_Children.empty());
    EXPECT_EQ(static_cast<EffectPlayer*>(newer)->m_Children.size(), 2u);
    // A child at a cell without an actor, under a parent.
    void* child = iface.StartChildAt(older, 0, 10, kEffectTargetHit, 0, 3, 3);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(static_cast<EffectPlayer*>(older)->m_Children.back(), child);
    EXPECT_EQ(iface.StartChildAt(nullptr, 0, 10, kEffectBuff, 0, 3, 3), nullptr);
    void* flight = iface.PlayFlight(static_cast<void*>(nullptr), 0, 11, 0, 1, 2, 0, 0);
    ASSERT_NE(flight, nullptr);
    EXPECT_EQ(static_cast<EffectPlayer*>(flight)->m_nState, EffectPlayer::kFlyingToActor);

    // Attached renderers: made once per effect id, stepping by the actor's
    // direction only for a direction mode of 8.
    struct Case {
        int32_t effect;
        int32_t dir;
        int32_t index;  // image index after 100 ms
    };
    // Effect 60 has 2 + 1 = 3 frames per direction, so direction 3 begins at 9 and one 100 ms
    // frame later the index is 10. Effect 61 has no direction mode and ignores the facing, which
    // gives 1.
    const Case cases[] = {{60, 3, 3 * 3 + 1}, {61, 3, 1}, {99, 3, 0}};
    for (const Case& c : cases) {
        caster.m_nDir = c.dir;
        // The first call makes the renderer and sets its time base; the second, 100 ms later, must
        // find the same one and advance it. A new renderer per call would stay on its first frame.
        iface.DrawActorEffect(0, caster, c.effect, 0, nullptr, nullptr, 0, 0);
        iface.DrawActorEffect(100, caster, c.effect, 0, nullptr, nullptr, 0, 0);
        ASSERT_EQ(caster.m_EffectRenders.count(c.effect), 1u) << c.effect;
        EXPECT_EQ(caster.m_EffectRenders[c.effect]->m_nImageIndex, c.index) << c.effect;
    }
    EXPECT_EQ(caster.m_EffectRenders.size(), 3u);
    EXPECT_EQ(caster.m_EffectRenders[99]->m_pConfig, nullptr) << "an unknown effect stays idle";
}

// Parent and child share one temporary definition. Releasing the parent must not remove it while
// the child still points into it.
TEST(ZREffectConfig, TemporaryDefinitionOutlivesItsPlayerWhileAChildShowsIt) {
    World w;
    w.AddActor(5, 0, 16);
    auto temp = std::make_unique<EffectConfig>();
    temp->stages[kEffectEvent] = std::make_unique<EffectStageTable>();
    EffectStageConfig ev;
    ev.frame = 1;
    ev.ftime = 10;
    ev.loop = 1;
    temp->stages[kEffectEvent]->Store(0, ev);
    const int32_t id = w.effects.AddTemporaryConfig(std::move(temp));
    EffectPlayer* first = w.effects.PlayOnActor(kTop, 0, id, kEffectEvent, 0, 5, 0);
    ASSERT_NE(first, nullptr);
    EffectPlayer* second = w.effects.PlayOnActor(first, 0, id, kEffectEvent, 0, 5, 0);
    ASSERT_NE(second, nullptr);
    w.effects.Update(10);  // the first finishes
    w.effects.Update(11);  // released; the second starts and still shows the definition
    ASSERT_EQ(w.effects.m_Active.size(), 1u);
    EXPECT_EQ(w.effects.m_Active[0], second);
    ASSERT_NE(w.effects.GetEffectConfig(id), nullptr);
    // Compares addresses, so it proves that the child's stage pointer refers to the definition
    // still in the table and not to one that was freed.
    EXPECT_EQ(second->m_pStage, w.effects.GetEffectConfig(id)->Table(kEffectEvent)->FindLevel(0, nullptr));
    // The child's clock starts when it takes over at 11, not when it was queued at 0, so its 10 ms
    // frame ends at 21 and it is released at 22. Only then does the definition go.
    w.effects.Update(21);
    w.effects.Update(22);
    EXPECT_TRUE(w.effects.m_Active.empty());
    EXPECT_EQ(w.effects.GetEffectConfig(id), nullptr);
    // The id range wraps and skips ids in use.
    w.effects.m_nNextTempId = 1999999;
    EXPECT_EQ(w.effects.AddTemporaryConfig(std::make_unique<EffectConfig>()), 1999999);
    // After 1999999 the search goes back to 1000000, which is free again because the first
    // definition was removed above.
    EXPECT_EQ(w.effects.AddTemporaryConfig(std::make_unique<EffectConfig>()), 1000000);
    EXPECT_EQ(w.effects.AddTemporaryConfig(nullptr), 0);
}

TEST(ZREffectPlay, BareNullParentStartsATopLevelFlight) {
    World w;
    ASSERT_TRUE(w.Load(kChain));
    w.AddActor(1, 0, 16);
    w.AddActor(2, 200, 16);
    // The bare nullptr is the point of this test: it converts equally well to EffectPlayer* and
    // void*, and the extra nullptr_t overload settles the choice. Passing kTop here would bypass
    // that overload.
    EffectPlayer* p = w.effects.PlayFlight(nullptr, 0, 11, 0, 1, 2, 0, 0);
    ASSERT_NE(p, nullptr);
    // The second flight of effect 11 enters the list first, so the returned main flight is the
    // last entry.
    EXPECT_EQ(w.effects.m_Active.back(), p);
}

}  // namespace ZREffect_test
