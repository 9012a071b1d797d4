// The item service's tip-window operations against recording windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logic/ItemTipData.h"
#include "logic/ZRItem.h"

namespace {

class RecordingWindow : public ItemTipWindow {
public:
    void Show(const ItemTipData& tip, const ItemTipData* c1, const ItemTipData* c2) override {
        shown.push_back({tip.m_nIconTemplateId, c1 ? c1->m_nIconTemplateId : -9, c2 ? c2->m_nIconTemplateId : -9});
    }
    void Hide() override { ++hides; }
    std::vector<std::array<int32_t, 3>> shown;
    int hides = 0;
};

ItemTipData Tip(int32_t id) {
    ItemTipData t;
    t.m_nIconTemplateId = id;
    return t;
}

TEST(ItemTips, RecordResetsToItsInitialValues) {
    ItemTipData t = Tip(5);
    t.m_byRedPoint = 1;
    t.m_nCompareMark = 2;
    t.m_nStarLevel = 3;
    t.m_strName = "a";
    t.m_anExtra[2] = 7;
    t.m_astrExtra[5] = "x";
    t.Reset();
    const ItemTipData fresh;
    EXPECT_EQ(t.m_nIconTemplateId, -1);
    EXPECT_EQ(t.m_nIconEffect, -1);
    EXPECT_EQ(std::make_tuple(t.m_byRedPoint, t.m_nCompareMark, t.m_nStarLevel), std::make_tuple(uint8_t{0}, 0, 0));
    EXPECT_TRUE(t.m_strName.empty());
    EXPECT_EQ(t.m_anExtra, fresh.m_anExtra);
    EXPECT_EQ(t.m_astrExtra, fresh.m_astrExtra);
}

TEST(ItemTips, ShowPlacesCompareTipsAndHidesFirst) {
    ZRItem items;
    RecordingWindow window, text;
    // Without a window nothing happens.
    items.ShowItemTips(Tip(1), 3, nullptr, nullptr);
    EXPECT_FALSE(items.IsTipsShown());

    items.SetTipWindows(&window, &text);
    const ItemTipData none = Tip(-1), a = Tip(10), b = Tip(20);
    items.ShowItemTips(Tip(1), 3, &none, &b);  // an absent first: the second moves up
    items.ShowItemTips(Tip(2), 3, &a, &b);
    items.ShowItemTips(Tip(3), 3, nullptr, nullptr);
    ASSERT_EQ(window.shown.size(), 3u);
    EXPECT_EQ(window.shown[0], (std::array<int32_t, 3>{1, 20, -9}));
    EXPECT_EQ(window.shown[1], (std::array<int32_t, 3>{2, 10, 20}));
    EXPECT_EQ(window.shown[2], (std::array<int32_t, 3>{3, -9, -9}));
    EXPECT_EQ(window.hides, 2);  // each later show hid the earlier one
    EXPECT_TRUE(items.IsTipsShown());

    // A tip without an icon template only hides.
    items.ShowItemTips(none, 3, &a, nullptr);
    EXPECT_EQ(window.shown.size(), 3u);
    EXPECT_EQ(window.hides, 3);
    EXPECT_FALSE(items.IsTipsShown());
    items.HideItemTips();  // not showing: left alone
    EXPECT_EQ(window.hides, 3);
}

TEST(ItemTips, HideOfClosesOnlyTheOwnersWindows) {
    ZRItem items;
    RecordingWindow window, text;
    items.SetTipWindows(&window, &text);
    items.ShowItemTips(Tip(1), 5, nullptr, nullptr);
    items.MarkTextTipsShown(6);
    items.HideItemTipsOf(7);
    EXPECT_EQ(window.hides + text.hides, 0);
    items.HideItemTipsOf(6);
    EXPECT_EQ(text.hides, 1);
    EXPECT_EQ(window.hides, 0);
    EXPECT_TRUE(items.IsTipsShown());
    items.HideItemTipsOf(5);
    EXPECT_EQ(window.hides, 1);
    EXPECT_FALSE(items.IsTipsShown());
    items.HideItemTipsOf(5);
    EXPECT_EQ(window.hides, 1);

    items.ShowItemTips(Tip(1), 5, nullptr, nullptr);
    items.MarkTextTipsShown(6);
    items.HideItemTips();
    EXPECT_EQ(std::make_pair(window.hides, text.hides), std::make_pair(2, 2));
}

}  // namespace
