#include "logic/ZRSkill.h"

#include <gtest/gtest.h>

#include "core/ZRText.h"
#include "settings/ValueSystem.h"

namespace {

TEST(ZRSkill, FindsByIdAndDisplayedName) {
    ZRSkill skills;
    skills.m_skills = {{26, 3, Utf8ToGbk("烈火剑法"), 0}, {12, 1, Utf8ToGbk("刺杀剑术"), 1}};
    ASSERT_NE(skills.FindSkill(12), nullptr);
    EXPECT_EQ(skills.FindSkill(12)->level, 1);
    EXPECT_EQ(skills.FindSkill(99), nullptr);
    ASSERT_NE(skills.FindSkillByName("烈火剑法"), nullptr);
    EXPECT_EQ(skills.FindSkillByName("烈火剑法")->id, 26);
    EXPECT_EQ(skills.FindSkillByName("雷电术"), nullptr);
}

TEST(ZRSkill, DisplayNameTakesTheNearestLowerLevel) {
    ZRSkill skills;
    skills.m_mapSkillNames["火球术"] = {{1, "火球术"}, {4, "强化火球术"}, {8, "大火球"}};
    EXPECT_EQ(skills.GetSkillName("火球术", 0), "火球术");  // below every entry
    EXPECT_EQ(skills.GetSkillName("火球术", 1), "火球术");
    EXPECT_EQ(skills.GetSkillName("火球术", 5), "强化火球术");
    EXPECT_EQ(skills.GetSkillName("火球术", 99), "大火球");
    EXPECT_EQ(skills.GetSkillName("治愈术", 3), "治愈术");
}

TEST(ZRSkill, SelfCastAndLockRules) {
    ValueSystem values;
    values.SetBool("CXX-技能-魔法锁定", false);
    values.SetBool("CXX-技能-锁定疾光电影", true);
    values.SetBool("CXX-技能-锁定爆裂火焰", false);
    values.SetBool("CXX-技能-锁定冰咆哮", false);
    values.SetBool("CXX-技能-锁定流星火雨", true);
    struct Case {
        int32_t id;
        bool selfCast, cursor;
    };
    const Case cases[] = {
        {8, true, false},  {118, true, false}, {31, true, false},  {30, false, false}, {2, false, true},
        {86, false, true}, {10, false, false}, {23, false, true},  {33, false, true},  {58, false, false},
        {0, false, false}, {-2, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZRSkill::IsSpecialCastSkill(c.id), c.selfCast) << c.id;
        EXPECT_EQ(ZRSkill::IsMagicLocked(c.id), c.cursor) << c.id;
    }
    // With the shared lock option on, its set follows the locked target.
    values.SetBool("CXX-技能-魔法锁定", true);
    EXPECT_FALSE(ZRSkill::IsMagicLocked(2));
    EXPECT_TRUE(ZRSkill::IsMagicLocked(23));
}

TEST(ZRSkill, LearnedSkillsBelongToThePlayer) {
    ZRSkill skills;
    skills.m_skills = {{12, 3, "", 0}};
    ASSERT_NE(skills.FindLearnedSkill(0, 12), nullptr);
    EXPECT_EQ(skills.FindLearnedSkill(0, 12)->level, 3);
    EXPECT_EQ(skills.FindLearnedSkill(0, 13), nullptr);
    EXPECT_EQ(skills.FindLearnedSkill(1, 12), nullptr);
}

}  // namespace
