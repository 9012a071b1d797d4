/*
 * Tests the skill service: its fixed lists, level-dependent names, learned records and their
 * ownership, cast rules, mana cost and page refresh. Tests that add skills install a recording
 * host first and compare its call list, where "AutoSkills" marks a rebuild after the learned set
 * changed. Other outcomes are read from captured log lines, so both call lists and logs are
 * cleared or opened just before the step under test. Records are built by hand through
 * SkillTestRecord or taken from an object pool when ownership matters.
 */
#include "logic/ZRSkill.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/ObjectPool.h"
#include "core/ZRFile.h"
#include "core/ZRText.h"
#include "logic/ItemTestSupport.h"
#include "messages/Records.h"
#include "settings/ValueSystem.h"
#include "testing/LogCapture.h"
#include "testing/ResourceRootScope.h"
#include "testing/TempDir.h"
#include "ui/ZRBlock.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRWorldHost.h"

namespace {

using itemtest::RecordingHost;

// The name is stored as GBK and cut at 30 bytes; "刺杀剑术" takes 8. The copy adds no terminator, so
// the bytes after the name are those of a fresh MagicInfo.
MagicInfo SkillTestRecord(int32_t id, uint8_t level, const std::string& utf8Name = "") {
    MagicInfo info;
    info.m_config.m_wMagicId = uint16_t(id);
    info.m_btLevel = level;
    const std::string gbk = Utf8ToGbk(utf8Name);
    std::memcpy(info.m_config.m_szName, gbk.data(), std::min<size_t>(gbk.size(), 30));
    return info;
}

// Installs a recording host for the test's lifetime.
struct SkillHostScope {
    // The host member is already built when this body runs, and it is uninstalled before it is
    // destroyed. Tests declare the scope ahead of the service, so the service still finds the host
    // while it is being destroyed.
    SkillHostScope() { SetItemHost(&host); }
    ~SkillHostScope() { SetItemHost(nullptr); }
    RecordingHost host;
};

TEST(ZRSkill, BuiltWithItsListsAndTheLevelBar) {
    ZRSkill skills;
    EXPECT_EQ(skills.GetAllSkill(0), (std::vector<int32_t>{26, 1, 5, 11, 13}));
    EXPECT_EQ(skills.GetAllSkill(1), (std::vector<int32_t>{56, 9, 10, 23, 33, 51, 58}));
    EXPECT_EQ(skills.GetAllSkill(3), (std::vector<int32_t>{4, 7, 76}));
    EXPECT_EQ(skills.m_nCastDistance, 8);
    EXPECT_EQ(skills.m_nQueuedCastX, -1);
    EXPECT_EQ(skills.m_strConfigName, "Config/SkillsName.json");
    zrtest::LogCapture log;
    // Types 0, 1 and 3 have lists, so 2 is a gap inside the range and not just a value past its
    // end.
    for (int32_t bad : {2, 4, -1}) {
        log.clear();
        EXPECT_TRUE(skills.GetAllSkill(bad).empty()) << bad;
        EXPECT_TRUE(log.contains("ZRSkill::GetAllSkill: 参数错误！")) << bad;
    }
    ZRSkill::FillLevelBarTable();
    EXPECT_EQ(ZRSkill::s_aLevelBar[0], 0u);
    EXPECT_EQ(ZRSkill::s_aLevelBar[1], 11u);
    EXPECT_EQ(ZRSkill::s_aLevelBar[255], 65035u);
}

TEST(ZRSkill, DisplayNameByLevel) {
    ZRSkill skills;
    skills.m_mapSkillNames["火球术"] = {{4, "A"}, {7, "B"}};
    skills.m_mapSkillNames["空"] = {};
    // With entries at 4 and 7, levels 5 and 6 take the nearest entry below, "A". Below the first
    // entry and above the last one the plain name returns, so level 8 does not stay at "B".
    const std::pair<int32_t, const char*> cases[] = {{0, "火球术"}, {3, "火球术"}, {4, "A"}, {5, "A"},
                                                     {6, "A"},      {7, "B"},      {8, "火球术"}, {255, "火球术"}};
    for (const auto& [level, shown] : cases) EXPECT_EQ(skills.GetSkillName("火球术", level), shown) << level;
    // An empty level map behaves like a missing one: the name comes back unchanged.
    EXPECT_EQ(skills.GetSkillName("空", 3), "空");
    EXPECT_EQ(skills.GetSkillName("治愈术", 3), "治愈术");
}

TEST(ZRSkill, NameTableLoadsAndKeepsTheOldTableOnBadJson) {
    ZRSkill skills;
    skills.m_mapSkillNames["旧"] = {{1, "old"}};
    skills.m_mapSkillNames["火球术"] = {{9, "gone"}};
    // Good and bad elements are mixed on purpose. The repeated level 4 keeps the later name "A2",
    // while the level given as text, the element without a level and the bare number are skipped
    // without failing the load.
    const std::string good = R"({"火球术":[{"level":4,"name":"A"},{"level":4,"name":"A2"},{"level":"7","name":"x"},)"
                             R"({"name":"no level"},3,{"level":7,"name":"B"}],"单个":{"level":2,"name":"S"},)"
                             R"("对象":{"a":{"level":1,"name":"O1"},"b":{"level":5,"name":"O5"}}})";
    ASSERT_TRUE(skills.LoadSkillNamesFromBytes(good.data(), good.size()));
    // A member replaces its whole level map; names not in the file stay.
    EXPECT_EQ(skills.m_mapSkillNames["火球术"], (std::map<int32_t, std::string>{{4, "A2"}, {7, "B"}}));
    // An object's elements are its values: {"level":2,"name":"S"} offers 2 and "S", neither an entry.
    EXPECT_TRUE(skills.m_mapSkillNames["单个"].empty());
    // The inner keys "a" and "b" play no part; only the level and name of each value count.
    EXPECT_EQ(skills.m_mapSkillNames["对象"], (std::map<int32_t, std::string>{{1, "O1"}, {5, "O5"}}));
    EXPECT_EQ(skills.m_mapSkillNames["旧"].at(1), "old");
    zrtest::LogCapture log;
    // An unfinished object fails to parse, and the entries of the earlier load must survive it.
    const std::string bad = "{";
    EXPECT_FALSE(skills.LoadSkillNamesFromBytes(bad.data(), bad.size()));
    EXPECT_TRUE(log.contains("技能名称配置读取失败"));
    EXPECT_EQ(skills.m_mapSkillNames["火球术"].at(7), "B");
}

TEST(ZRSkill, NameTableFromTheRootPlainPackedAndMissing) {
    ZRSkill skills;
    {
        zrtest::TempDir dir("zr-skill-names");
        zrtest::ResourceRootScope scope(dir.path() + "/");
        zrtest::LogCapture log;
        // The directory is empty, so neither form of the file can be found.
        EXPECT_FALSE(skills.LoadSkillNames());
        EXPECT_TRUE(log.contains("技能名称配置读取失败"));
    }
    {
        zrtest::TempDir dir("zr-skill-packed");
        const std::string text = R"({"雷电术":[{"level":3,"name":"雷霆万钧"}]})";
        std::vector<uint8_t> packed;
        ASSERT_TRUE(ZRFile::PackZrc(reinterpret_cast<const uint8_t*>(text.data()), text.size(), packed));
        // Only the packed form exists here, although the configured name ends in .json, so the
        // loader has to fall back to it.
        dir.write("Config/SkillsName.zrc", std::string(packed.begin(), packed.end()));
        zrtest::ResourceRootScope scope(dir.path() + "/");
        ASSERT_TRUE(skills.LoadSkillNames());
        EXPECT_EQ(skills.GetSkillName("雷电术", 3), "雷霆万钧");
    }
    {
        zrtest::TempDir dir("zr-skill-plain");
        dir.write("Config/SkillsName.json", R"({"雷电术":[{"level":1,"name":"小雷"}]})");
        // These bytes were not made by PackZrc, so the name read below can only come from the
        // plain file.
        dir.write("Config/SkillsName.zrc", "not packed");
        zrtest::ResourceRootScope scope(dir.path() + "/");
        ASSERT_TRUE(skills.LoadSkillNames());  // the plain file first
        EXPECT_EQ(skills.GetSkillName("雷电术", 1), "小雷");
    }
}

TEST(ZRSkill, RecordsStillLearnedGoBackToThePoolWithTheService) {
    SkillHostScope scope;
    ObjectPool<MagicInfo> pool(4, 16);
    {
        ZRSkill skills;
        skills.SetRecordPool(&pool);
        // One record goes into each kind, with ids 20, 21 and 22, so the count below shows that
        // the destructor returns all kinds and not only type 0.
        for (int32_t kind = 0; kind < ZRSkill::kKindCount; ++kind) {
            MagicInfo* record = pool.Acquire();
            *record = SkillTestRecord(uint16_t(20 + kind), 1, "技能");
            skills.SetSkill(kind, 20 + kind, record);
        }
        EXPECT_EQ(pool.GetUsed(), 3);
        // Drops the calls made while adding, so what remains after the block comes from the
        // destructor alone.
        scope.host.calls.clear();
    }
    EXPECT_EQ(pool.GetUsed(), 0);
    // Equals the three records handed back; the pool counts no unused stock beyond them.
    EXPECT_EQ(pool.GetFreeCount(), 3u);
    EXPECT_TRUE(scope.host.calls.empty()) << "no rebuild while the service goes";
    // Without a pool the records are only forgotten.
    MagicInfo kept;
    {
        ZRSkill skills;
        // The record lives on the stack, outside the pool, and is declared before the block so
        // that it outlives the service holding its pointer.
        skills.SetSkill(0, 5, &kept);
    }
    EXPECT_EQ(pool.GetUsed(), 0);
}

TEST(ZRSkill, SetSkillReturnsRecordsToThePoolAndRebuildsOnlyOnAChange) {
    SkillHostScope scope;
    ObjectPool<MagicInfo> pool(4, 16);
    ZRSkill skills;
    skills.SetRecordPool(&pool);
    MagicInfo* first = pool.Acquire();
    *first = SkillTestRecord(12, 1, "刺杀剑术");
    // From here the service owns the record and gives it back to the pool on replacement, removal
    // or destruction.
    skills.SetSkill(0, 12, first);
    EXPECT_EQ(skills.FindSkill(12), first);
    EXPECT_EQ(scope.host.calls, std::vector<std::string>{"AutoSkills"});
    scope.host.calls.clear();
    skills.SetSkill(0, 13, nullptr);  // absent: nothing at all
    EXPECT_TRUE(scope.host.calls.empty());
    MagicInfo* second = pool.Acquire();
    *second = SkillTestRecord(12, 2, "刺杀剑术");
    skills.SetSkill(0, 12, second);  // replaced: the old record back to the pool
    EXPECT_EQ(skills.FindSkill(12), second);
    // Two were acquired and the first was returned on replacement, which leaves one in use.
    EXPECT_EQ(pool.GetUsed(), 1);
    // The record's own id is not set to 40, so the lookup below works by the id passed to
    // SetSkill.
    skills.SetSkill(1, 40, pool.Acquire());
    EXPECT_EQ(skills.FindSkill(40), nullptr);  // every lookup uses type 0
    EXPECT_NE(skills.FindSkillOfType(1, 40), nullptr);
    scope.host.calls.clear();
    skills.SetSkill(0, 12, nullptr);  // present: removed, returned, rebuilt
    EXPECT_EQ(skills.FindSkill(12), nullptr);
    // The one still in use is the type 1 record with id 40, untouched by the removal of a type 0
    // skill.
    EXPECT_EQ(pool.GetUsed(), 1);
    EXPECT_EQ(scope.host.calls, std::vector<std::string>{"AutoSkills"});
    zrtest::LogCapture log;
    MagicInfo* refused = pool.Acquire();
    // SetSkill refuses type 3 although GetAllSkill has a list for it. Ownership stays with the
    // caller, who must release the record.
    skills.SetSkill(3, 50, refused);
    EXPECT_TRUE(log.contains("技能type越界！"));
    EXPECT_EQ(skills.FindSkillOfType(3, 50), nullptr);
    pool.Release(refused);  // nothing took it
    scope.host.calls.clear();
    skills.ClearAllSkills();
    EXPECT_EQ(skills.FindSkillOfType(1, 40), nullptr);
    // Clearing reports a single rebuild, however many records went.
    EXPECT_EQ(scope.host.calls, std::vector<std::string>{"AutoSkills"});
}

TEST(ZRSkill, FindSkillByNameComparesTheShownName) {
    SkillHostScope scope;
    ZRSkill skills;
    skills.m_mapSkillNames["火球术"] = {{3, "大火球"}};
    MagicInfo fire = SkillTestRecord(1, 3, "火球术");
    MagicInfo heal = SkillTestRecord(2, 1, "治愈术");
    skills.SetSkill(0, 1, &fire);
    skills.SetSkill(0, 2, &heal);
    EXPECT_EQ(skills.FindSkillByName("大火球"), &fire);
    // At level 3 the shown name replaces the plain one, so the plain name no longer finds the
    // skill.
    EXPECT_EQ(skills.FindSkillByName("火球术"), nullptr);
    EXPECT_EQ(skills.FindSkillByName("治愈术"), &heal);
}

TEST(ZRSkill, LockSelfCastAndSilentRules) {
    // The static rules read their switches from this instance, so it must exist and be filled
    // before the first check.
    ValueSystem values;
    values.SetBool("CXX-技能-魔法锁定", false);
    values.SetBool("CXX-技能-锁定疾光电影", true);
    values.SetBool("CXX-技能-锁定爆裂火焰", false);
    values.SetBool("CXX-技能-锁定冰咆哮", false);
    values.SetBool("CXX-技能-锁定流星火雨", true);
    struct Case {
        int32_t id;
        bool selfCast, unlocked;
    };
    // Columns are id, self-cast, unlocked. With the general lock off, 2 and 86 are unlocked; of
    // 10, 23, 33 and 58, two are expected locked and two unlocked, matching the two switches set
    // on and the two set off above. The self-cast ids 8, 118 and 31 count as locked.
    const Case cases[] = {
        {8, true, false},  {118, true, false}, {31, true, false},  {30, false, false}, {2, false, true},
        {86, false, true}, {10, false, false}, {23, false, true},  {33, false, true},  {58, false, false},
        {1, false, false}, {0, false, false},  {-2, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZRSkill::IsSelfCastSkill(c.id), c.selfCast) << c.id;
        EXPECT_EQ(ZRSkill::IsMagicUnlocked(c.id), c.unlocked) << c.id;
    }
    values.SetBool("CXX-技能-魔法锁定", true);
    EXPECT_FALSE(ZRSkill::IsMagicUnlocked(2));
    // Skill 23 follows its own switch, so turning the general lock on changes skill 2 but not this
    // one.
    EXPECT_TRUE(ZRSkill::IsMagicUnlocked(23));
    ZRSkill skills;
    // Ids of zero and below are ignored, which keeps the set empty.
    skills.SetSilentSkill(0, true);
    skills.SetSilentSkill(-3, true);
    EXPECT_TRUE(skills.m_setSilentSkills.empty());
    skills.SetSilentSkill(70, true);
    EXPECT_TRUE(skills.IsSilentSkill(70));
    skills.SetSilentSkill(70, false);
    EXPECT_FALSE(skills.IsSilentSkill(70));
}

TEST(ZRSkill, ManaCostRoundsHalvesAwayAndKeepsSixteenBits) {
    MagicInfo r;
    r.m_config.m_wManaSpan = 10;
    r.m_config.m_wMaxTrainLevel = 3;
    r.m_config.m_wBaseMana = 2;
    r.m_btLevel = 1;  // 10 / 4 x 2 = 5
    // The span is divided by the maximum train level plus one, multiplied by level plus one and
    // rounded, then the base is added: 10 / 4 x 2 + 2 = 7.
    EXPECT_EQ(ZRSkill::ManaCost(r), 7);
    r.m_btLevel = 0;  // 2.5 -> 3
    // The half is rounded up before the base is added: 3 + 2 = 5.
    EXPECT_EQ(ZRSkill::ManaCost(r), 5);
    r.m_config.m_wManaSpan = 65535;
    r.m_config.m_wMaxTrainLevel = 0;
    r.m_config.m_wBaseMana = 65535;
    r.m_btLevel = 255;  // 65535 x 256 + 65535, low 16 bits
    // The full sum is 16842495, of which the low 16 bits are 65279.
    EXPECT_EQ(ZRSkill::ManaCost(r), uint16_t((65535ull * 256 + 65535) & 0xFFFF));
}

TEST(ZRSkill, AutoCastChecksManaAndTheLineOfSkillNine) {
    SkillHostScope scope;
    ZRSkill skills;
    ZRATHuman_Player player, target;
    // The global must be put back at the end, since it would otherwise point at a local player
    // that is gone. The checks in between are all EXPECT, so a failure does not skip that step.
    ZRActorObject* before = g_pLocalPlayer;
    g_pLocalPlayer = &player;
    player.m_nCellX = 10;
    player.m_nCellY = 10;
    // Equal to the base cost set below, so the accepted cells also show that exactly enough mana
    // passes.
    player.m_Ability.m_nMP = 6;
    MagicInfo nine = SkillTestRecord(9, 0);
    nine.m_config.m_wBaseMana = 6;
    skills.SetSkill(0, 9, &nine);
    EXPECT_FALSE(skills.CanAutoCast(20, &target));  // not learned
    EXPECT_FALSE(skills.CanAutoCast(9, nullptr));
    // Seen from (10,10), a target passes on a straight or diagonal line up to 5 cells away.
    // (12,11) is off every line; (16,10) and (16,16) are on a line but 6 cells away.
    const std::tuple<int32_t, int32_t, bool> cells[] = {{15, 10, true}, {15, 15, true}, {5, 15, true}, {10, 10, true},
                                                        {12, 11, false}, {16, 10, false}, {16, 16, false}};
    for (const auto& [x, y, ok] : cells) {
        target.m_nCellX = x;
        target.m_nCellY = y;
        EXPECT_EQ(skills.CanAutoCast(9, &target), ok) << x << "," << y;
    }
    // Back to a neighbouring cell, so the refusal below can only come from the mana.
    target.m_nCellX = 11;
    target.m_nCellY = 10;
    player.m_Ability.m_nMP = 5;  // below the cost
    EXPECT_FALSE(skills.CanAutoCast(9, &target));
    MagicInfo other = SkillTestRecord(14, 0);
    skills.SetSkill(0, 14, &other);
    // Skill 14 passes without a target, so the need for one in the check above belongs to skill 9.
    EXPECT_TRUE(skills.CanAutoCast(14, nullptr));
    g_pLocalPlayer = before;
}

TEST(ZRSkill, ShieldOnlyWithSkillThirtyOne) {
    SkillHostScope scope;
    ZRSkill skills;
    EXPECT_EQ(skills.CastShield(500, 3, 4), nullptr);
    EXPECT_TRUE(scope.host.calls.empty());
    MagicInfo shield = SkillTestRecord(31, 2);
    skills.SetSkill(0, 31, &shield);
    // Learning the skill has recorded a rebuild, which must not mix with the cast.
    scope.host.calls.clear();
    EXPECT_EQ(skills.CastShield(500, 3, 4), &shield);
    EXPECT_EQ(scope.host.calls, std::vector<std::string>{"UseSkill 500 3,4 31"});
}

TEST(ZRSkill, InscriptionServesOneRequest) {
    ZRSkill skills;
    skills.m_mapInscriptions[12] = {12, 7, 9};
    SkillInscription got;
    ASSERT_TRUE(skills.TakeInscription(12, got));
    EXPECT_EQ(got.nValue1, 7);
    EXPECT_EQ(got.nValue2, 9);
    // The first take removes the entry, so a second request needs a new one.
    EXPECT_FALSE(skills.TakeInscription(12, got));
}

TEST(ZRSkill, PageRefreshNamesEveryCellThenThePage) {
    SkillHostScope scope;
    ValueSystem values;
    // Sets how many cells a page has, here cells 0 to 2.
    values.SetInt("LUA-技能每页数量", 3);
    ZRSkill skills;
    ZRBlock block;
    block.appDidFinishLaunch();
    // Opened after the launch, so only lines written by the refresh are compared.
    zrtest::LogCapture log;
    skills.RefreshPlayerSkillPage();
    // No Lua module is loaded, so each trigger leaves this error line with its name, and the test
    // uses these lines as a trace of the triggers and their order.
    const std::string prefix = "【LUA ERROR】TriggerUpdateCxx 模块不存在，但尝试调用：";
    EXPECT_EQ(log.lines(), (std::vector<std::string>{prefix + "角色/技能格子0", prefix + "角色/技能格子1",
                                                      prefix + "角色/技能格子2", prefix + "角色/技能页码"}));
    log.clear();
    skills.RefreshHeroSkillPage();
    EXPECT_EQ(log.count("英雄/技能格子"), 3u);
    EXPECT_TRUE(log.contains(prefix + "英雄/技能页码"));
}

}  // namespace
