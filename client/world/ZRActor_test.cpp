/*
 * Checks how elapsed milliseconds become movement ticks, how speed modes and speed-up levels
 * shorten times, and how actor blocks are pooled per kind. ActorFixture writes a small Actions.xml
 * into a temp folder and loads it, so the frame times are known numbers, while Timing supplies the
 * speed settings for as long as it lives. The tick tests depend on the order of their calls,
 * because one call can move the base from which the next one measures. The pool tests use a bare
 * ZRActor.
 */
#include "world/ZRActor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CCFileUtils.h"
#include "messages/MessageIdConstants.h"
#include "settings/ValueSystem.h"
#include "testing/TempDir.h"

namespace {

// One level feeds all three speed-up getters, and any value but 0 counts as on, so a negative
// level reaches the scaling with the switch on.
struct Timing : IActorTimingSource {
    int32_t mode = 0;
    int32_t level = 0;
    Timing() { ZRActor::SetTimingSource(this); }
    ~Timing() override { ZRActor::SetTimingSource(nullptr); }
    int32_t GetMoveSpeedMode() const override { return mode; }
    int32_t GetSpeedUpLevel() const override { return level; }
    bool IsSpeedUpOn() const override { return level != 0; }
    int32_t GetAttackSpeedUpLevel() const override { return level; }
    int32_t GetSpellSpeedUpLevel() const override { return level; }
};

// An actor service whose Actions.xml gives Run, Walk and Hit frame times.
struct ActorFixture {
    zrtest::TempDir dir{"zr-actor"};
    std::vector<std::string> savedPaths;
    ValueSystem values;
    ZRActor actor;

    explicit ActorFixture(int run = 100, int walk = 90, int hit = 85) {
        savedPaths = cocos2d::FileUtils::getInstance()->getOriginalSearchPaths();
        // Added in front, so that with two fixtures alive the newer one's Actions.xml is found
        // first.
        cocos2d::FileUtils::getInstance()->addSearchPath(dir.path() + "/", true);
        dir.write("Config/Actions.xml", "<R><HumanAction id='Human'><Run ftime='" + std::to_string(run) +
                                            "'/><Walk ftime='" + std::to_string(walk) + "'/><Hit ftime='" +
                                            std::to_string(hit) + "'/></HumanAction></R>");
        // A lookup remembered from another fixture would lead to the wrong file, so the cache is
        // emptied before loading.
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
        EXPECT_TRUE(actor.GetConfig().LoadActions());
        // With smooth mode on, TicksSince would answer -1 instead of a count.
        values.SetBool("CXX-基础-平滑模式", false);
    }
    ~ActorFixture() {
        cocos2d::FileUtils::getInstance()->setSearchPaths(savedPaths);
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    }
};

}  // namespace

TEST(ZRActor, TicksCarryTheRemainder) {
    ActorFixture f;
    ASSERT_EQ(ValueSystem::GetInstance(), &f.values);
    // The results fit (elapsed - 1) / 100, with the base moving on by whole ticks. 1250 gives 2
    // and moves the base to 1200, so 1300 is exactly one tick later and gives 0, and 1301 gives 1.
    // From base 1300, 1500 gives 199 / 100 = 1.
    const uint32_t times[] = {1000, 1250, 1300, 1301, 1301, 1500};
    const int32_t ticks[] = {0, 2, 0, 1, 0, 1};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(f.actor.TicksSince(times[i]), ticks[i]) << times[i];
    // Smooth mode answers -1 but the reference still moves on.
    f.values.SetBool("CXX-基础-平滑模式", true);
    // Three ticks are used up behind the -1: (350 - 1) / 100 = 3 moves the base from 1400 to 1700.
    EXPECT_EQ(f.actor.TicksSince(1750), -1);
    f.values.SetBool("CXX-基础-平滑模式", false);
    EXPECT_EQ(f.actor.TicksSince(1800), 0);  // exactly one tick after 1700
    EXPECT_EQ(f.actor.TicksSince(1901), 2);
    f.actor.ResetTickBase();
    EXPECT_EQ(f.actor.TicksSince(5000), 0);
    EXPECT_EQ(f.actor.GetTickBase(), 5000u);
}

TEST(ZRActor, TicksAcrossTheClockWrapAndWithoutARunTime) {
    ActorFixture f;
    EXPECT_EQ(f.actor.TicksSince(0xFFFFFF00u), 0);
    // (512 - 1) / 100 = 5.
    EXPECT_EQ(f.actor.TicksSince(0x00000100u), 5);  // 512 ms later, unsigned
    ActorFixture zero(0, 0, 0);
    // A run frame time of 0 counts whole milliseconds.
    EXPECT_EQ(zero.actor.TicksSince(100), 0);
    EXPECT_EQ(zero.actor.TicksSince(3100), 2999);
}

TEST(ZRActor, FrameTimesUnderTheSpeedModes) {
    ActorFixture f;
    Timing timing;
    struct Case {
        int32_t mode;
        int32_t id;
        uint16_t ms;
    };
    // Mode 1 gives two thirds of the time and mode 2 one third, rounded down: 100 becomes 66 and
    // 85 becomes 28. Mode 3 changes nothing. Rush goes by the run time and spell by the hit time.
    const Case cases[] = {
        {0, MSG_MS2C_ACT_RUN, 100}, {1, MSG_MS2C_ACT_RUN, 66},  {2, MSG_MS2C_ACT_RUN, 33},
        {0, MSG_MS2C_ACT_RUSH, 100}, {0, MSG_MS2C_ACT_WALK, 90}, {1, MSG_MS2C_ACT_WALK, 60},
        {0, MSG_MS2C_ACT_HIT, 85},  {2, MSG_MS2C_ACT_SPELL, 28}, {3, MSG_MS2C_ACT_RUN, 100},
    };
    for (const Case& c : cases) {
        timing.mode = c.mode;
        EXPECT_EQ(f.actor.ActionFrameTime(c.id), c.ms) << c.mode << " " << c.id;
    }
    // The tick follows the speed mode too (66 ms).
    timing.mode = 1;
    EXPECT_EQ(f.actor.TicksSince(1000), 0);
    EXPECT_EQ(f.actor.TicksSince(1133), 2);
}

TEST(ZRActor, ScaleBySpeedUpLevels) {
    Timing timing;
    struct Case {
        int32_t level, in, out;
    };
    // The rows fit in * (62 - level) / 62, rounded down: level 1 gives 620 * 61 / 62 = 610, and
    // level 31 turns 7 into 3. Outside 1 to 61 the value is unchanged, so level 62 does not give
    // 0.
    const Case cases[] = {{0, 620, 620}, {-3, 620, 620}, {1, 620, 610}, {31, 620, 310},
                          {61, 620, 10}, {62, 620, 620}, {31, 7, 3}};
    for (const Case& c : cases) {
        timing.level = c.level;
        EXPECT_EQ(ScaleBySpeedUp(c.in), c.out) << c.level;
    }
}

TEST(ZRActor, PoolsReuseBlocksPerKindWithinTheLimit) {
    ZRActor actor;
    EXPECT_TRUE(actor.appDidFinishLaunch());
    EXPECT_GE(actor.GetReserved(ZRActor::kKindHuman), 256u);
    EXPECT_GE(actor.GetReserved(ZRActor::kKindNpc), 16u);
    EXPECT_GE(actor.GetReserved(ZRActor::kKindMonster), 64u);
    void* monster = actor.AcquireBlock(ZRActor::kKindMonster, 512);
    ASSERT_NE(monster, nullptr);
    EXPECT_TRUE(actor.ReleaseBlock(ZRActor::kKindMonster, monster));
    EXPECT_EQ(actor.GetLiveCount(ZRActor::kKindMonster), 0);
    void* npc = actor.AcquireBlock(ZRActor::kKindNpc, 512);
    EXPECT_NE(npc, monster);  // another kind's block is not taken
    EXPECT_EQ(actor.AcquireBlock(ZRActor::kKindMonster, 512), monster);
    EXPECT_EQ(actor.GetLiveCount(ZRActor::kKindMonster), 1);
    EXPECT_EQ(actor.AcquireBlock(7, 512), nullptr);
    EXPECT_FALSE(actor.ReleaseBlock(7, npc));
    // At the limit with no free block: no actor; one recycled: the next is made.
    actor.SetLimit(ZRActor::kKindHuman, 2);
    void* h1 = actor.AcquireBlock(ZRActor::kKindHuman, 64);
    void* h2 = actor.AcquireBlock(ZRActor::kKindHuman, 64);
    ASSERT_NE(h1, nullptr);
    ASSERT_NE(h2, nullptr);
    // Reserved room is not a free block: at least 256 are reserved for humans, yet the third
    // request at limit 2 gets nothing.
    EXPECT_EQ(actor.AcquireBlock(ZRActor::kKindHuman, 64), nullptr);
    actor.ReleaseBlock(ZRActor::kKindHuman, h1);
    EXPECT_EQ(actor.AcquireBlock(ZRActor::kKindHuman, 64), h1);
    actor.ReleaseBlock(ZRActor::kKindHuman, h1);
    actor.ReleaseBlock(ZRActor::kKindHuman, h2);
    // npc is still live at this point, since its release under kind 7 was refused.
    actor.ReleaseBlock(ZRActor::kKindNpc, npc);
    actor.ReleaseBlock(ZRActor::kKindMonster, monster);
}

TEST(ZRActor, MemoryPurgeKeepsAFewFreeBlocksPerKindOrNone) {
    struct Case {
        bool full;
        size_t humans, npcs, monsters;
    };
    for (const Case c : {Case{false, ZRActor::kTrimHumans, ZRActor::kTrimNpcs, ZRActor::kTrimMonsters},
                         Case{true, 0, 0, 0}}) {
        SCOPED_TRACE(c.full);
        ZRActor actor;
        // 200 freed blocks of each kind; a live one is never touched.
        for (int32_t kind : {ZRActor::kKindHuman, ZRActor::kKindNpc, ZRActor::kKindMonster}) {
            std::vector<void*> blocks;
            // All 200 are taken before any is released; releasing each at once would hand out the
            // same block again.
            for (int i = 0; i < 200; ++i) blocks.push_back(actor.AcquireBlock(kind, 64));
            for (void* block : blocks) actor.ReleaseBlock(kind, block);
        }
        // Reuses one of the freed monster blocks, so the trim runs with 199 free and 1 live.
        void* live = actor.AcquireBlock(ZRActor::kKindMonster, 64);
        ASSERT_NE(live, nullptr);
        actor.TrimFreePools(c.full);
        EXPECT_EQ(actor.GetFreeCount(ZRActor::kKindHuman), c.humans);
        EXPECT_EQ(actor.GetFreeCount(ZRActor::kKindNpc), c.npcs);
        EXPECT_EQ(actor.GetFreeCount(ZRActor::kKindMonster), c.monsters);
        EXPECT_EQ(actor.GetLiveCount(ZRActor::kKindMonster), 1);
        actor.ReleaseBlock(ZRActor::kKindMonster, live);
    }
}
