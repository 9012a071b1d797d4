// The slot array: bounds with its log line, the reference it keeps on each
// slot, resizing, clearing and redrawing every slot.
#include "logic/ZRItemCompArr.h"

#include <gtest/gtest.h>

#include "engine/CCAutoreleasePool.h"
#include "fairygui/GButton.h"
#include "messages/CGameItem.h"
#include "messages/ItemTemplate.h"
#include "testing/LogCapture.h"
#include "ui/UIItemComp.h"

namespace {

class SlotArray : public ::testing::Test {
protected:
    void SetUp() override {
        ItemTemplateStore& table = ItemTemplates();
        table.Records().resize(1);
        table.Records()[0].m_nId = 1;
        table.Records()[0].m_strName = "剑";
        table.Rebuild();
        sword.m_nTemplateIndex = 1;
        sword.m_data.m_nCount = 3;
    }
    void TearDown() override {
        DrainPool();
        ItemTemplates().Clear();
    }
    static void DrainPool() { cocos2d::PoolManager::getInstance()->getCurrentPool()->clear(); }
    // A new slot on a new button, both owned by the autorelease pool only.
    static UIItemComp* NewSlot() { return UIItemComp::create(fairygui::GButton::create(), 0); }
    CGameItem sword;
};

TEST_F(SlotArray, IndexesOutsideTheCellsAreLoggedAndGiveNull) {
    ZRItemCompArr slots(3, "玩家背包格子");
    zrtest::LogCapture log;
    struct Case {
        int32_t index;
        bool valid;
    };
    for (const Case c : {Case{0, true}, Case{2, true}, Case{3, false}, Case{-1, false}, Case{INT32_MAX, false}}) {
        log.clear();
        EXPECT_EQ(slots.IsValidIndex(c.index), c.valid) << c.index;
        EXPECT_EQ(slots.At(c.index), nullptr) << c.index;
        EXPECT_EQ(log.count("玩家背包格子: 下标越界！"), c.valid ? 0u : 2u) << c.index;
    }
    EXPECT_FALSE(slots.Set(3, NewSlot()));
    // A name-only array has no cells until it is resized.
    ZRItemCompArr empty("英雄背包格子");
    EXPECT_EQ(empty.GetCount(), 0);
    EXPECT_FALSE(empty.IsValidIndex(0));
    EXPECT_TRUE(log.hasLine("英雄背包格子: 下标越界！"));
}

TEST_F(SlotArray, TheArrayKeepsItsSlotsAliveUntilItLetsThemGo) {
    UIItemComp* first = NewSlot();
    UIItemComp* second = NewSlot();
    {
        ZRItemCompArr slots(2, "仓库格子");
        ASSERT_TRUE(slots.Set(0, first));
        ASSERT_TRUE(slots.Set(1, second));
        DrainPool();  // only the array holds them now
        EXPECT_TRUE(UIItemComp::FindLive(first));
        EXPECT_TRUE(UIItemComp::FindLive(second));
        EXPECT_EQ(slots.At(1), second);
        // Shrinking releases the slots beyond the new size.
        slots.Resize(1);
        EXPECT_FALSE(UIItemComp::FindLive(second));
        EXPECT_EQ(slots.GetCount(), 1);
        slots.Resize(4);
        EXPECT_EQ(slots.At(3), nullptr);
        EXPECT_EQ(slots.At(0), first);
        // Replacing a cell releases the slot it held.
        UIItemComp* third = NewSlot();
        ASSERT_TRUE(slots.Set(0, third));
        DrainPool();
        EXPECT_FALSE(UIItemComp::FindLive(first));
        EXPECT_TRUE(UIItemComp::FindLive(third));
        first = third;
    }
    // The array's end releases the rest.
    EXPECT_FALSE(UIItemComp::FindLive(first));
}

TEST_F(SlotArray, ClearAllHandsItemsBackAndRefreshAllRedraws) {
    ZRItemCompArr slots(2, "自己穿戴格子");
    UIItemComp* slot = NewSlot();
    ASSERT_TRUE(slots.Set(1, slot));
    UIItemComp::SetItem(slot, &sword, -1);
    EXPECT_EQ(slot->GetComponent()->getText(), "x3");
    sword.m_data.m_nCount = 12000;
    slots.RefreshAll();
    EXPECT_EQ(slot->GetComponent()->getText(), "x1W");
    slots.ClearAll();
    EXPECT_EQ(slot->GetItem(), nullptr);
    EXPECT_EQ(slot->GetComponent()->getText(), "");
}

}  // namespace
