#include "logic/ZRBag.h"

#include <gtest/gtest.h>

namespace {

TEST(ZRBag, CountsHeldItemsAndChecksSlotIndexes) {
    ZRBag bag;
    EXPECT_EQ(bag.GetCapacity(), 40);
    EXPECT_EQ(bag.GetItemCount(), 0);
    ASSERT_NE(bag.GetSlot(0), nullptr);
    bag.GetSlot(0)->m_nTemplateIndex = 7;
    bag.GetSlot(39)->m_nTemplateIndex = 8;
    EXPECT_EQ(bag.GetItemCount(), 2);
    EXPECT_EQ(bag.GetSlot(-1), nullptr);
    EXPECT_EQ(bag.GetSlot(40), nullptr);
    bag.m_slots.ClearAll();
    EXPECT_EQ(bag.GetItemCount(), 0);
    EXPECT_EQ(bag.m_slots.GetName(), "玩家背包格子");
}

}  // namespace
