/*
 * Exercises the configuration end to end: a fixture writes XML into a temporary folder on the
 * search path, the loaders read it, and the tests check the tables, pool counts, message boxes and
 * reload calls that result. Further tests drive the hash, the message mapping, the record pool and
 * the extra effects directly, without files. Expected frame numbers are worked out from the start,
 * frame and skip values in the XML, or from the look id for generated looks. The search paths and
 * the reload target are process-wide, so helper objects restore them when they go out of scope.
 */
#include "world/ZRActorConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/CCFileUtils.h"
#include "messages/MessageIdConstants.h"
#include "testing/MessageBoxRecorder.h"
#include "testing/TempDir.h"
#include "world/ZRActor.h"

namespace {

// Configuration files in a temp folder on the search path.
struct ConfigFixture {
    // Declared before config, so it is destroyed after it and the folder outlives the object that
    // reads from it.
    zrtest::TempDir dir{"zr-actorcfg"};
    std::vector<std::string> savedPaths;
    zrtest::MessageBoxRecorder boxes;
    ZRActorConfig config;

    ConfigFixture() {
        // Saved before the folder is added, so the destructor can put back exactly the earlier
        // list.
        savedPaths = cocos2d::FileUtils::getInstance()->getOriginalSearchPaths();
        // Added at the front, so the files written here win over others of the same name.
        cocos2d::FileUtils::getInstance()->addSearchPath(dir.path() + "/", true);
    }
    ~ConfigFixture() {
        cocos2d::FileUtils::getInstance()->setSearchPaths(savedPaths);
        // Resolved paths are cached; without the purge a later test could be sent to a folder that
        // is gone.
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    }
    // Purges after each write, so a test can replace a file between two loads and the name is
    // looked up afresh.
    void Put(const std::string& name, const std::string& text) {
        dir.write("Config/" + name, text);
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    }
    void Avatars(const std::string& body) { Put("Avatar.xml", "<Avatars>" + body + "</Avatars>"); }
    // An id that was not configured gets a generated look from GetAvatarConfig, so a wrong id here
    // shows up as unexpected values, not as a null look. Null means the look has no directions or
    // the slot is empty.
    AnimationConfig* Slot(uint32_t look, uint32_t dir, size_t slot) {
        ActionSlots* s = config.GetAvatarConfig(look)->GetActionConfig(dir);
        return s ? s->slots[slot] : nullptr;
    }
};

// Registered for exactly its own lifetime. The target is a single global, so only one counter
// should exist at a time, and the reset in the destructor keeps later loads from calling a dead
// object.
struct ReloadCounter : ILookReloadTarget {
    int calls = 0;
    ReloadCounter() { ZRActorConfig::SetLookReloadTarget(this); }
    ~ReloadCounter() override { ZRActorConfig::SetLookReloadTarget(nullptr); }
    void ReloadActorLooks() override { ++calls; }
};

}  // namespace

TEST(ZRActorConfig, FnvHashOfNumbersAndTexts) {
    // FNV-1a of the bytes 01 00 00 00 and of "a", worked out by hand.
    uint32_t h = 2166136261u;
    // The arithmetic is unsigned and wraps modulo 2^32, as the hash needs. The bytes are those of
    // the number 1, lowest first.
    for (uint8_t b : {1, 0, 0, 0}) h = (h ^ b) * 16777619u;
    EXPECT_EQ(Fnv1aHash()(1u), h);
    EXPECT_EQ(Fnv1aHash()(std::string("a")), (2166136261u ^ 'a') * 16777619u);
    EXPECT_EQ(Fnv1aHash()(std::string()), 2166136261u);
}

TEST(ZRActorConfig, ActionsKeepTheWorkingRecordBetweenSets) {
    ConfigFixture f;
    f.Put("Actions.xml", R"(<Root>
      <HumanAction id="Human">
        <Stand start="0" frame="4" skip="4" ftime="200"/>
        <run start="64" frame="6" skip="2" ftime="100"/>
        <Hit start="128" frame="6" skip="2" ftime="85"/>
        <Hit start="130" ftime="90"/>
        <Magic_114 start="70000" frame="3"/>
        <Unknown start="9"/>
      </HumanAction>
      <HumanAction id="Horse">
        <Walk start="8" frame="6" skip="2" ftime="90"/>
      </HumanAction>
      <Other id="x"><Walk start="1"/></Other>
    </Root>)");
    // Goes through the file reader, unlike ParseActions, which takes text from memory.
    ASSERT_TRUE(f.config.LoadActions());
    const HumanActionSet* human = f.config.FindHumanActions("Human");
    ASSERT_NE(human, nullptr);
    EXPECT_EQ(human->timings[HumanActionSet::kRun].ftime, 100);  // names in any case
    EXPECT_EQ(human->timings[HumanActionSet::kHit].start, 130);  // the later one wins, whole
    EXPECT_EQ(human->timings[HumanActionSet::kHit].frame, 0);
    EXPECT_EQ(human->timings[HumanActionSet::kHit].ftime, 90);
    // 70000 - 65536 = 4464 is what remains in 16 bits.
    EXPECT_EQ(human->timings[HumanActionSet::kMagic114].start, static_cast<int16_t>(70000));
    // Only the later Horse set lists Walk. The stored Human set is a copy, so that change does not
    // reach back to it.
    EXPECT_EQ(human->timings[HumanActionSet::kWalk].ftime, 0);
    const HumanActionSet* horse = f.config.FindHumanActions("Horse");
    ASSERT_NE(horse, nullptr);
    EXPECT_EQ(horse->timings[HumanActionSet::kWalk].start, 8);
    // Entries the second set does not list keep the first set's values.
    EXPECT_EQ(horse->timings[HumanActionSet::kRun].start, 64);
    EXPECT_EQ(horse->timings[HumanActionSet::kStand].ftime, 200);
    // Its element is not a HumanAction, so the loop over the root's children never visits it.
    EXPECT_EQ(f.config.FindHumanActions("x"), nullptr);
    const auto& attacks = f.config.GetHumanAttackTimings();
    ASSERT_EQ(attacks.size(), 11u);
    // Compares addresses, not values: the list has to point into the stored table, which also
    // shows that it was rebuilt after the new table was moved in.
    EXPECT_EQ(attacks[0], &human->timings[HumanActionSet::kHit]);
    EXPECT_EQ(attacks[4], &human->timings[HumanActionSet::kSmiteHit]);
    EXPECT_EQ(attacks[10], &human->timings[HumanActionSet::kMagic114]);
}

TEST(ZRActorConfig, BrokenActionFilesFail) {
    // In turn: no bytes, an unclosed element, text with no element, and a declaration with no root
    // element. A new fixture for each keeps the cases apart.
    for (const char* text : {"", "<Root><HumanAction id='Human'>", "just text", "<?xml version='1.0'?>"}) {
        ConfigFixture f;
        f.Put("Actions.xml", text);
        EXPECT_FALSE(f.config.LoadActions()) << text;
    }
    ConfigFixture missing;
    EXPECT_FALSE(missing.config.LoadActions());
    // No Human set: loads, with no attack timings.
    ConfigFixture other;
    other.Put("Actions.xml", "<R><HumanAction id='Horse'><Walk ftime='5'/></HumanAction></R>");
    EXPECT_TRUE(other.config.LoadActions());
    EXPECT_TRUE(other.config.GetHumanAttackTimings().empty());
}

TEST(ZRActorConfig, EveryTableChangeSendsTheActorsToFetchTheirTablesAgain) {
    // The actors hold pointers into both tables: whenever a load cleared one,
    // good file or not, they are told before anything draws again.
    struct Case {
        const char* what;
        const char* file;
        const char* text;  // null: the file is removed before the reload
        bool loads;
    };
    const Case cases[] = {
        {"looks reloaded", "Avatar.xml", "<Avatars><Avatar id='10'><Config dir='0'><Action type='stand'/></Config></Avatar></Avatars>", true},
        {"look file gone", "Avatar.xml", nullptr, false},
        {"look file broken", "Avatar.xml", "<Avatars><Avatar", false},
        {"actions reloaded", "Actions.xml", "<R><HumanAction id='Human'><Walk ftime='5'/></HumanAction></R>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConfigFixture f;
        f.Avatars("<Avatar id='10'><Config dir='0'><Action type='stand'/></Config></Avatar>");
        f.Put("Actions.xml", "<R><HumanAction id='Human'><Run ftime='9'/></HumanAction></R>");
        // Both tables are loaded before the counter exists, so the count below covers the reload
        // alone.
        ASSERT_TRUE(f.config.LoadAvatars());
        ASSERT_TRUE(f.config.LoadActions());
        if (c.text != nullptr) {
            f.Put(c.file, c.text);
        } else {
            // Removing the file is not enough, since its resolved path may still be cached.
            std::filesystem::remove(f.dir.path() + "/Config/" + c.file);
            cocos2d::FileUtils::getInstance()->purgeCachedEntries();
        }
        ReloadCounter reload;
        const bool avatars = std::string(c.file) == "Avatar.xml";
        EXPECT_EQ(avatars ? f.config.LoadAvatars() : f.config.LoadActions(), c.loads);
        // One call for each load, also when it fails: the looks are cleared even if the new file
        // cannot be read.
        EXPECT_EQ(reload.calls, 1);
    }
}

TEST(ZRActorConfig, DirectionListsOffsetByPosition) {
    ConfigFixture f;
    f.Avatars(R"(
      <Avatar id="10" desc="Bat" snd="bat.wav" snd_appear="up.wav" draw_level="2" move_slow="false">
        <Config dir="0,1,2,3,4,5,6,7"><Action type="stand" pkg="MonA" start="100" frame="4" skip="6" ftime="120"/></Config>
      </Avatar>
      <Avatar id="11">
        <Config dir="0,1,2,3,4,5,6,7" no_offset="true"><Action type="stand" start="100" frame="4" skip="6"/></Config>
      </Avatar>
      <Avatar id="12">
        <Config dir="4,6"><Action type="Walk" start="50" frame="6" skip="4"/></Config>
      </Avatar>)");
    // Created after the fixture and before the load, so it sees the single call made once all
    // looks are in.
    ReloadCounter reload;
    ASSERT_TRUE(f.config.LoadAvatars());
    EXPECT_EQ(reload.calls, 1);
    const AvatarConfig* bat = f.config.GetAvatarConfig(10);
    EXPECT_EQ(bat->desc, "Bat");
    EXPECT_EQ(bat->snd, "bat.wav");
    EXPECT_EQ(bat->snd_appear, "up.wav");
    EXPECT_EQ(bat->draw_level, 2);
    EXPECT_FALSE(bat->move_slow);
    for (uint32_t k = 0; k < 8; ++k) {
        ASSERT_NE(f.Slot(10, k, ActionSlots::kStand), nullptr);
        // Ten frames per position, from frame 4 + skip 6: position 3 starts at 130.
        EXPECT_EQ(f.Slot(10, k, ActionSlots::kStand)->start, int32_t(100 + 10 * k));
        // The package name comes out in lower case although the file says "MonA".
        EXPECT_EQ(f.Slot(10, k, ActionSlots::kStand)->pkg, "mona");
        // With no_offset all eight directions share the start, even though frame and skip are the
        // same as for look 10.
        EXPECT_EQ(f.Slot(11, k, ActionSlots::kStand)->start, 100);
    }
    EXPECT_EQ(f.Slot(12, 4, ActionSlots::kWalk)->start, 50);
    // Direction 6 is second in its list, so it moves by one step of 10; counting by the direction
    // value would give 110.
    EXPECT_EQ(f.Slot(12, 6, ActionSlots::kWalk)->start, 60);
    // Unlisted directions fall back to the first configured one.
    EXPECT_EQ(f.Slot(12, 0, ActionSlots::kWalk), f.Slot(12, 4, ActionSlots::kWalk));
    // Direction 4 exists with a walk only. A missing slot there is not filled from elsewhere.
    EXPECT_EQ(f.Slot(12, 4, ActionSlots::kStand), nullptr);
    const AvatarConfig* plain = f.config.GetAvatarConfig(11);
    EXPECT_TRUE(plain->move_slow);
    EXPECT_EQ(plain->draw_level, 0);
    // No box, so the three direction lists were all accepted.
    EXPECT_EQ(f.boxes.count(), 0u);
}

TEST(ZRActorConfig, LaterConfigsReplaceOnlyTheirSlotsAndTypesMerge) {
    ConfigFixture f;
    f.Avatars(R"(
      <Avatar id="5">
        <Config dir="2"><Action type="stand" start="1" frame="2" ftime="50" blend="1"/>
                        <Action type="walk" start="3"/>
                        <Action type="stand" frame="5" effect="9"/>
                        <Action type="run" start="77"/>
                        <Action type="Death" start="300" loop="1" stop="4"/>
                        <Action start="1"/>
                        <Effect type="attack" pkg="Fx" start="40" frame="3" skip="1"/></Config>
        <Config dir="2,3"><Action type="walk" start="8" frame="1" skip="1"/></Config>
        <Config dir=""><Action type="walk" start="999"/></Config>
      </Avatar>)");
    // The Config with the empty direction list is reported and skipped, and the load still
    // succeeds; its start of 999 reaches no slot.
    ASSERT_TRUE(f.config.LoadAvatars());
    AnimationConfig* stand = f.Slot(5, 2, ActionSlots::kStand);
    ASSERT_NE(stand, nullptr);
    // The second element of the same type changed only what it gave.
    EXPECT_EQ(stand->start, 1);
    EXPECT_EQ(stand->frame, 5);
    EXPECT_EQ(stand->ftime, 50);
    EXPECT_EQ(stand->blend, 1);
    // The second stand element carries the effect itself. Had it left the attribute out, the value
    // would be 0, because the effect is not merged.
    EXPECT_EQ(stand->effect, 9);
    EXPECT_EQ(f.Slot(5, 2, ActionSlots::kWalk)->start, 8);  // replaced by the later Config
    EXPECT_EQ(f.Slot(5, 3, ActionSlots::kWalk)->start, 10); // position 1: + (1 + 1)
    EXPECT_EQ(f.Slot(5, 3, ActionSlots::kStand), nullptr);
    AnimationConfig* death = f.Slot(5, 2, ActionSlots::kDeath);
    ASSERT_NE(death, nullptr);
    EXPECT_EQ(death->stop, 4);
    for (size_t i = 0; i < ActionSlots::kCount; ++i)
        if (i != ActionSlots::kStand && i != ActionSlots::kWalk && i != ActionSlots::kDeath) {
            // Covers the elements that must leave no trace: "run" is not a slot type, and one
            // Action has no type at all.
            EXPECT_EQ(f.Slot(5, 2, i), nullptr) << i;
        }
    ActionSlots* fx = f.config.GetAvatarConfig(5)->GetEffectSlots(2);
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->slots[ActionSlots::kAttack]->pkg, "fx");
    // Direction 7 has no effects of its own, and the fallback returns the very same slot set, not
    // a copy.
    EXPECT_EQ(f.config.GetAvatarConfig(5)->GetEffectSlots(7), fx);  // the first effect direction
    ASSERT_EQ(f.boxes.count(), 1u);
    // This box names the file by a fixed text, while the box for repeated looks prints the path it
    // was given.
    EXPECT_EQ(f.boxes.last().text, "Avatar.xml：外观配置(5)的方向(dir)配置无效");
    EXPECT_EQ(f.boxes.last().title, "提示");
    // Every record in use is counted; replaced and working records went back.
    size_t used = 0;
    // Comes to five: stand, walk and death for direction 2, walk for direction 3, and the attack
    // effect for direction 2. The replaced walk must not be counted.
    for (const auto& dir : f.config.GetAvatarConfig(5)->actions)
        for (AnimationConfig* r : dir.second.slots) used += r ? 1 : 0;
    for (const auto& dir : f.config.GetAvatarConfig(5)->effects)
        for (AnimationConfig* r : dir.second.slots) used += r ? 1 : 0;
    EXPECT_EQ(f.config.GetPool().GetLiveCount(), static_cast<int32_t>(used));
    EXPECT_EQ(f.config.GetPool().GetFreeCount(), 0u);  // freed at the end of the reload
}

TEST(ZRActorConfig, DuplicateLooksStopTheFile) {
    ConfigFixture f;
    // The negative, non-numeric and missing ids are passed over without a box. The second 1 ends
    // the file, so 3 is never reached.
    f.Avatars(R"(<Avatar id="1"/><Avatar id="-4"/><Avatar id="x"/><Avatar/><Avatar id="2"/><Avatar id="1"/><Avatar id="3"/>)");
    EXPECT_FALSE(f.config.LoadAvatars());
    ASSERT_EQ(f.boxes.count(), 1u);
    EXPECT_EQ(f.boxes.last().text, "Config/Avatar.xml: 重复的外观配置(1)");
    // The looks before the repeated id stay installed although the load reports failure.
    EXPECT_EQ(f.config.GetConfiguredLooks().count(2), 1u);
    EXPECT_EQ(f.config.GetConfiguredLooks().count(3), 0u);
    // A duplicate in the other file stops that file only; the load succeeds.
    f.boxes.clear();
    f.Avatars(R"(<Avatar id="1"/><Avatar id="2"/>)");
    // Id 2 is unique within this file but already taken by the main one; 7 comes before the clash
    // and stays, 8 comes after it and is dropped.
    f.Put("AvatarOther.xml", R"(<Avatars><Avatar id="7"/><Avatar id="2"/><Avatar id="8"/></Avatars>)");
    EXPECT_TRUE(f.config.LoadAvatars());
    ASSERT_EQ(f.boxes.count(), 1u);
    EXPECT_EQ(f.boxes.last().text, "Config/AvatarOther.xml: 重复的外观配置(2)");
    EXPECT_EQ(f.config.GetConfiguredLooks().count(7), 1u);
    EXPECT_EQ(f.config.GetConfiguredLooks().count(8), 0u);
    // The load step raises the limit from the initial 48000 before any look is built.
    EXPECT_EQ(f.config.GetPool().GetLimit(), 80000);
}

TEST(ZRActorConfig, BrokenAvatarFiles) {
    struct Case {
        const char* avatar;  // null: no file
        const char* other;
        bool ok;
        size_t looks;
    };
    // The result follows the main file alone. A well-formed document without an Avatars element
    // counts as loaded with no looks, and a broken second file only adds nothing.
    const Case cases[] = {
        {nullptr, nullptr, false, 0},
        {"", nullptr, false, 0},
        {"<Avatars><Avatar id='1'>", nullptr, false, 0},
        {"<Other/>", nullptr, true, 0},
        {"<Avatars><Avatar id='1'/></Avatars>", "<broken", true, 1},
        {"<Avatars><Avatar id='1'/></Avatars>", "<Avatars><Avatar id='2'/></Avatars>", true, 2},
    };
    for (const Case& c : cases) {
        ConfigFixture f;
        if (c.avatar) f.Put("Avatar.xml", c.avatar);
        if (c.other) f.Put("AvatarOther.xml", c.other);
        EXPECT_EQ(f.config.LoadAvatars(), c.ok) << (c.avatar ? c.avatar : "(none)");
        EXPECT_EQ(f.config.GetConfiguredLooks().size(), c.looks);
    }
}

TEST(ZRActorConfig, GeneratedMonsterLook) {
    ConfigFixture f;
    // No file has been loaded, so the look is computed from the number: 1234 / 10 + 1 = 124 names
    // the package, and 1234 % 10 = 4 gives the base 4 * 360 = 1440.
    AvatarConfig* look = f.config.GetAvatarConfig(1234);
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(f.config.GetAvatarConfig(1234), look);  // built once
    // 1234 - 15 * 79 = 49, and entry 49 of the sound table is 2120.
    EXPECT_EQ(ZRActorConfig::MonsterSoundBase(1234), 2120);
    EXPECT_EQ(look->snd, "2120-1.wav");
    EXPECT_TRUE(look->desc.empty());
    EXPECT_TRUE(look->move_slow);
    ActionSlots* d2 = look->GetActionConfig(2);
    ASSERT_NE(d2, nullptr);
    const AnimationConfig* stand = d2->slots[ActionSlots::kStand];
    EXPECT_EQ(stand->pkg, "Mon124");
    // 1440 for the look, 20 for direction 2 and no offset for standing.
    EXPECT_EQ(stand->start, 1460);
    EXPECT_EQ(stand->frame, 4);
    EXPECT_EQ(stand->ftime, 300);
    EXPECT_EQ(d2->slots[ActionSlots::kWalk]->start, 1440 + 20 + 80);
    const AnimationConfig* attack = d2->slots[ActionSlots::kAttack];
    EXPECT_EQ(attack->start, 1440 + 20 + 160);
    EXPECT_EQ(attack->loop, 1);
    EXPECT_EQ(attack->sounds[0].name, "2120-2.wav");
    EXPECT_EQ(attack->sounds[1].name, "2120-3.wav");
    EXPECT_EQ(attack->sounds[1].delay, 5);
    const AnimationConfig* struck = d2->slots[ActionSlots::kBeAttack];
    // The struck animation takes two frames per direction instead of ten, hence 4 for direction 2.
    EXPECT_EQ(struck->start, 1440 + 4 + 240);
    EXPECT_EQ(struck->frame, 2);
    EXPECT_EQ(struck->sounds[0].name, "2120-4.wav");
    const AnimationConfig* death = d2->slots[ActionSlots::kDeath];
    EXPECT_EQ(death->start, 1440 + 20 + 260);
    EXPECT_EQ(death->stop, 10);
    EXPECT_EQ(death->sounds[0].name, "2120-5.wav");
    EXPECT_EQ(d2->slots[ActionSlots::kSkill], nullptr);
    // Generated looks have no effects, and an empty map gives no fallback either.
    EXPECT_EQ(look->GetEffectSlots(2), nullptr);
    // Five animations in each of eight directions.
    EXPECT_EQ(f.config.GetPool().GetLiveCount(), 40);
    EXPECT_EQ(ZRActorConfig::MonsterSoundBase(0), 210);
    EXPECT_EQ(ZRActorConfig::MonsterSoundBase(78), 9210);
    // One past the last entry wraps round to the first.
    EXPECT_EQ(ZRActorConfig::MonsterSoundBase(79), 210);
    // A reload drops generated looks; the records go back to the pool.
    f.Avatars("");
    ASSERT_TRUE(f.config.LoadAvatars());
    EXPECT_TRUE(f.config.GetGeneratedLooks().empty());
    EXPECT_EQ(f.config.GetPool().GetLiveCount(), 0);
}

TEST(ZRActorConfig, SlotForEachActionMessage) {
    ActionSlots s;
    // These records live on the stack and not in a pool, so the set must not be released through
    // one.
    AnimationConfig records[ActionSlots::kCount];
    for (size_t i = 0; i < ActionSlots::kCount; ++i) s.slots[i] = &records[i];
    struct Case {
        int32_t id;
        int slot;  // -1: none
    };
    const Case cases[] = {
        {0, ActionSlots::kStand},           {MSG_MS2C_ACT_TURN, ActionSlots::kStand},
        {MSG_MS2C_ACT_BACKSTEP, ActionSlots::kWalk}, {MSG_MS2C_ACT_RUN, ActionSlots::kWalk},
        {MSG_MS2C_ACT_PUSHEX, ActionSlots::kWalk},   {MSG_MS2C_ACT_SPELL, ActionSlots::kSkill},
        {MSG_MS2C_ACT_LIGHTING_3, ActionSlots::kSkill}, {MSG_MS2C_ACT_HIT, ActionSlots::kAttack},
        {MSG_MS2C_ACT_83, ActionSlots::kAttack},     {MSG_MS2C_ACT_PURSUEHIT, ActionSlots::kAttack},
        {MSG_MS2C_ACT_DIGUP, ActionSlots::kAppear},  {MSG_MS2C_ACT_ALIVE, ActionSlots::kAppear},
        {MSG_MS2C_ACT_STRUCK_EX, ActionSlots::kBeAttack}, {MSG_MS2C_ACT_SKELETON, ActionSlots::kSkeleton},
        {MSG_MS2C_ACT_DEATH, ActionSlots::kDeath},   {MSG_MS2C_ACT_NOWDEATH, ActionSlots::kDeath},
        {MSG_MS2C_ACT_STRUCK, -1},                   {MSG_MS2C_ACT_RUSH, -1},
        {MSG_MS2C_ACT_SITDOWN, -1},                  {1702058, -1},
    };
    // Entries with -1 are ids for which ForMessage has no case; null is right for them even though
    // all the slots are filled.
    for (const Case& c : cases)
        EXPECT_EQ(s.ForMessage(c.id), c.slot < 0 ? nullptr : &records[c.slot]) << c.id;
    // Fallbacks: no skill -> attack, no skeleton -> death.
    s.slots[ActionSlots::kSkill] = nullptr;
    s.slots[ActionSlots::kSkeleton] = nullptr;
    EXPECT_EQ(s.ForMessage(MSG_MS2C_ACT_SPELL), &records[ActionSlots::kAttack]);
    EXPECT_EQ(s.ForMessage(MSG_MS2C_ACT_SKELETON), &records[ActionSlots::kDeath]);
}

TEST(ZRActorConfig, PoolLimitLeavesSlotsEmpty) {
    AnimationConfigPool pool;
    pool.SetLimit(2);
    AnimationConfig* a = pool.Acquire();
    AnimationConfig* b = pool.Acquire();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Two records are live and the free list is empty, so a third would pass the limit of 2.
    EXPECT_EQ(pool.Acquire(), nullptr);
    a->start = 77;
    a->effect = 3;
    pool.Release(a);
    AnimationConfig* again = pool.Acquire();
    // The free list is last in, first out, so the record just released is the one that comes back.
    EXPECT_EQ(again, a);  // reused, and reset
    EXPECT_EQ(again->start, 0);
    EXPECT_EQ(again->effect, 0);
    EXPECT_EQ(again->layer, 2);
    ActionSlots src;
    src.slots[0] = again;
    src.slots[1] = b;
    // Live drops from 2 to 1, and the clone below takes this very record again.
    pool.Release(b);  // room for one clone only
    // The record now belongs to the pool, so the source set must let go of it before being cloned.
    src.slots[1] = nullptr;
    ActionSlots clone;
    clone.CloneFrom(src, pool);
    EXPECT_NE(clone.slots[0], nullptr);
    // Two are live and none is free, so this leaves room for one new allocation: the first slot
    // gets it, and the second would need 4 > 3.
    pool.SetLimit(3);
    ActionSlots full;
    src.slots[1] = again;
    full.CloneFrom(src, pool);
    EXPECT_NE(full.slots[0], nullptr);
    EXPECT_EQ(full.slots[1], nullptr);  // the limit was reached
    // The three are again, the clone's first slot and the first slot of full.
    EXPECT_EQ(pool.GetLiveCount(), 3);
    // Records in use belong to their holder until released.
    clone.ReleaseAll(pool);
    full.ReleaseAll(pool);
    pool.Release(again);
    EXPECT_EQ(pool.GetLiveCount(), 0);
    // All three allocated records wait in the free list, and the pool's destructor deletes them.
    EXPECT_EQ(pool.GetFreeCount(), 3u);
}

TEST(ZRActorConfig, ExtraEffectsAndConfigList) {
    ZRActorConfig config;
    config.AddAvatarEffect(3, 100, 1);
    // Same look and effect with another level: ignored, so the first level of 1 is expected below.
    config.AddAvatarEffect(3, 100, 2);
    config.AddAvatarEffect(3, 101, 2);
    config.AddAvatarEffect(0, 100, 1);
    config.AddAvatarEffect(4, 0, 1);
    // The calls with a zero look or a zero effect leave no entry, not even an empty list for look
    // 4.
    ASSERT_EQ(config.GetExtraEffects().size(), 1u);
    EXPECT_EQ(config.GetExtraEffects().at(3), (std::vector<std::pair<int32_t, int32_t>>{{100, 1}, {101, 2}}));
    std::vector<std::string> names;
    config.configFileQuery(0, names);
    // Only the actions file and the main look file are reported; the second look file is not in
    // the list.
    EXPECT_EQ(names, (std::vector<std::string>{"Config/Actions.xml", "Config/Avatar.xml"}));
}
