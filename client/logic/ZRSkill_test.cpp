#include "logic/ZRSkill.h"

#include <gtest/gtest.h>

#include "core/ZRText.h"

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

}  // namespace
