#include "logic/ZRRelation.h"

#include <gtest/gtest.h>

namespace {

TEST(ZRRelation, NameColourSkipsTheBlacklist) {
    ZRRelation r;
    r.m_entries = {{"甲", RelationKind::Black, 5}, {"甲", RelationKind::Friend, 2}, {"乙", RelationKind::Black, 4}};
    EXPECT_EQ(r.GetNameColor("甲"), 2);
    EXPECT_EQ(r.GetNameColor("乙"), 0);
    EXPECT_EQ(r.GetNameColor("丙"), 0);
}

TEST(ZRRelation, FlagAndUnflag) {
    ZRRelation r;
    r.FlagRelationShip("丙", 3);
    EXPECT_EQ(r.GetNameColor("丙"), 3);
    r.FlagRelationShip("丙", 6);
    EXPECT_EQ(r.GetNameColor("丙"), 6);
    EXPECT_EQ(r.m_entries.size(), 1u);
    r.FlagRelationShip("丁", 8);  // not a colour index
    EXPECT_EQ(r.GetNameColor("丁"), 0);
    r.UnFlagRelationShip("丙");
    EXPECT_EQ(r.GetNameColor("丙"), 0);
    EXPECT_TRUE(r.m_entries.empty());
}

}  // namespace
