#include "logic/ZRItem.h"

#include <gtest/gtest.h>

namespace {

TEST(ZRItem, CountSuffixIsStrippedOnlyWhenItIsACount) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"金币(500)", "金币(500)"},  // 0 is not among the count digits
        {"金币(15)", "金币"},
        {"药水(1)", "药水"},
        {"药水()", "药水()"},
        {"药水(a1)", "药水(a1)"},
        {"(3)", ""},
        {"木剑", "木剑"},
        {")", ")"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(StripItemCount(in), out) << in;
}

TEST(ZRItem, FilterRulesReachTheGroundItems) {
    ZRItem item;
    EXPECT_EQ(GetItemFilterTable(), &item.m_itemFilterTable);
    ItemFilterEntry rare;
    rare.name = "屠龙";
    rare.rareTips = true;
    rare.autoPick = false;
    rare.showName = true;
    rare.colour = 251;
    ItemFilterEntry plain;
    plain.name = "金创药";
    plain.rareTips = false;
    plain.showName = false;
    plain.colour = 249;
    item.m_itemFilterTable[10] = rare;
    item.m_itemFilterTable[20] = plain;
    item.m_dropItems = {{"屠龙"}, {"金创药(3)"}, {"木剑"}};
    for (ZRDropItem& d : item.m_dropItems) d.defaultColour = 255;
    item.ApplyItemFilter();
    EXPECT_TRUE(item.m_dropItems[0].rareTips);
    EXPECT_FALSE(item.m_dropItems[0].autoPick);
    EXPECT_EQ(item.m_dropItems[0].nameColour, 251);
    EXPECT_FALSE(item.m_dropItems[1].showName);
    EXPECT_EQ(item.m_dropItems[1].nameColour, 255);  // not rare: the item's own colour
    EXPECT_TRUE(item.m_dropItems[2].autoPick);       // no rule: unchanged
}

TEST(ZRItem, TableIsUninstalledWithTheService) {
    {
        ZRItem item;
        EXPECT_NE(GetItemFilterTable(), nullptr);
    }
    EXPECT_EQ(GetItemFilterTable(), nullptr);
}

}  // namespace
