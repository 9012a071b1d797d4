// Bag searches for automatic play, the equip-slot attribute, the worn slots of
// the item tips and the durability and talisman queries.
#include "ItemTestSupport.h"
#include "logic/ZREquip.h"
#include "logic/ZRProtectItem.h"

namespace ZRItemSearch_test {

namespace {

using namespace itemtest;

using ItemSearch = ItemFixture;
using WornSlots = ItemFixture;

// Fills the names by position, names[0] being name 1. The resize pads a short list with empty
// strings, so a test gives only the leading positions it needs. The flag value 1 is what makes
// IsEnabled accept the entry.
ZRProtectItem Entry(std::vector<std::string> names, bool enabled = true) {
    ZRProtectItem e;
    e.m_nFlags = enabled ? 1u : 0u;
    names.resize(6);
    e.m_sItem = names[0];
    e.m_sBundle = names[1];
    e.m_sItemBind = names[2];
    e.m_sBundleBind = names[3];
    e.m_sDozen = names[4];
    e.m_sDozenBind = names[5];
    return e;
}

// The same potion lies in cells 2 and 10, so the expected cell shows the direction of the search
// as well as the match.
TEST_F(ItemSearch, ByNameTypeAndRange) {
    bag->m_items[2] = MakeItem(kHpPotion, 1);
    bag->m_items[10] = MakeItem(kHpPotion, 2);
    bag->m_items[30] = MakeItem(kSword, 3);
    struct Case {
        std::string name;
        int32_t type;
        bool quickBar;
        int32_t cell;
    } cases[] = {
        {"金创药", -1, true, 10},   // from the end down
        {"金创药", 1, true, 10},
        {"金创药", 10, true, -1},   // wrong type
        {"木剑", -1, true, 30},
        {"木剑", -1, false, 30},
        {"", -1, true, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(ZRItem::FindBagIndexByName(c.name, c.type, c.quickBar), c.cell) << c.name;
    // With cell 10 emptied only the quick-bar copy in cell 2 is left, so withQuickBar now decides
    // between 2 and -1.
    bag->m_items[10].Clear();
    EXPECT_EQ(ZRItem::FindBagIndexByName("金创药", -1, true), 2);
    EXPECT_EQ(ZRItem::FindBagIndexByName("金创药", -1, false), -1);  // never a quick-bar cell
    g_HeroItems[5] = MakeItem(kSword, 4);
    // The sword template has type 10, so the same name with type 1 must fail.
    EXPECT_EQ(ZRItem::FindHeroBagIndexByName("木剑", 10), 5);
    EXPECT_EQ(ZRItem::FindHeroBagIndexByName("木剑", 1), -1);
}

TEST_F(ItemSearch, PotionEntriesInNamePositionOrder) {
    bag->m_items[7] = MakeItem(kHpPotion, 1);   // 金创药
    bag->m_items[8] = MakeItem(kMpPotion, 2);   // 魔法药
    // Name 5 of the first entry and name 1 of the second: name 1 comes first.
    const std::vector<ZRProtectItem> list = {Entry({"", "", "", "", "金创药", ""}), Entry({"魔法药"})};
    // Position 3 is empty in both entries, so position 1 comes next and finds the second entry's
    // potion in cell 8 before position 5 is ever reached.
    EXPECT_EQ(ZRItem::FindPotionOfEntries(list), 8);
    // Taken alone, the first entry falls through the empty positions to its name 5 and finds cell
    // 7.
    EXPECT_EQ(ZRItem::FindPotionOfEntry(list[0]), 7);
    // Only name 5 filled: found last, after every other position.
    const std::vector<ZRProtectItem> onlyFive = {Entry({"", "", "", "", "金创药", ""})};
    EXPECT_EQ(ZRItem::FindPotionOfEntries(onlyFive), 7);
    g_HeroItems[3] = MakeItem(kMpPotion, 5);
    // The hero bag holds only the potion the second entry names, so the list finds cell 3 while
    // the first entry alone finds nothing.
    EXPECT_EQ(ZRItem::FindHeroPotionOfEntries(list), 3);
    EXPECT_EQ(ZRItem::FindHeroPotionOfEntry(list[0]), -1);
}

TEST_F(ItemSearch, HpMpAndListedPotions) {
    bag->m_items[4] = MakeItem(kMpPotion, 1);
    bag->m_items[9] = MakeItem(kHpPotion, 2);
    EXPECT_EQ(ZRItem::FindHpMpPotion(true), 9);
    EXPECT_EQ(ZRItem::FindHpMpPotion(false), 4);
    // A named entry of the HP list makes a plain consumable an HP potion.
    bag->m_items[1] = MakeItem(kRepairWater, 3);
    const std::vector<ZRProtectItem> hp = {Entry({"修复神水"})};
    const std::vector<ZRProtectItem> special = {Entry({"魔法药", "金创药"}, false), Entry({"x", "金创药", "魔法药"})};
    // The order is HP list, MP list, special list. They are passed as pointers to this test's
    // local vectors, and the MP list stays unset.
    SetProtectItemLists({&hp, nullptr, &special});
    // Cell 1 now qualifies by name and comes before the real potion in cell 9, because the search
    // goes upwards and does not rank attributes above names.
    EXPECT_EQ(ZRItem::FindHpMpPotion(true), 1);
    // First pass: names 3 or 1 of enabled entries (魔法药 is name 3 of the second).
    int32_t flag = -1;
    EXPECT_EQ(ZRItem::FindListedPotion(bag->m_items.data(), 0, 46, flag), 4);
    EXPECT_EQ(flag, 0);
    bag->m_items[4].Clear();
    // Second pass: names 4 or 2 (金创药 is name 2 of the enabled entry).
    EXPECT_EQ(ZRItem::FindListedPotion(bag->m_items.data(), 0, 46, flag), 9);
    EXPECT_EQ(flag, 1);
    // Drops the pointers before the local vectors are destroyed; otherwise later tests would
    // search through dangling lists.
    SetProtectItemLists({});
}

TEST_F(ItemSearch, ListNamesMatchTemplateNamesWithoutCase) {
    bag->m_items[6] = MakeItem(kElixir, 1);
    // The name stands at position 6, which the HP and MP check reads but FindListedPotion does
    // not; that is why the special list below needs its own entry with the name at position 2.
    const std::vector<ZRProtectItem> hp = {Entry({"", "", "", "", "", "eLIXIR"})};
    const std::vector<ZRProtectItem> special = {Entry({"x", "ELIXIR"})};
    // One list serves as both HP and MP list, so the same elixir in cell 6 must be found for
    // either kind.
    SetProtectItemLists({&hp, &hp, &special});
    EXPECT_EQ(ZRItem::FindHpMpPotion(true), 6);
    EXPECT_EQ(ZRItem::FindHpMpPotion(false), 6);
    int32_t flag = -1;
    EXPECT_EQ(ZRItem::FindListedPotion(bag->m_items.data(), 0, 46, flag), 6);
    EXPECT_EQ(flag, 1);  // name 2
    // Only letters fold: another name of the same length is no match.
    const std::vector<ZRProtectItem> other = {Entry({"Elixia"})};
    SetProtectItemLists({&other, nullptr, &other});
    EXPECT_EQ(ZRItem::FindHpMpPotion(true), -1);
    EXPECT_EQ(ZRItem::FindListedPotion(bag->m_items.data(), 0, 46, flag), -1);
    SetProtectItemLists({});
}

TEST_F(ItemSearch, PowderAmuletRepairWater) {
    bag->m_items[3] = MakeItem(kGreyPowder, 1);  // quick bar: not searched
    bag->m_items[8] = MakeItem(kSword, 2);
    bag->m_items[9] = MakeItem(kGreyPowder, 3);
    // Cell 3 also holds grey powder, yet 9 is expected because the search starts behind the six
    // quick-bar cells.
    EXPECT_EQ(ZRItem::FindBagPowder(1), 9);
    EXPECT_EQ(ZRItem::FindBagPowder(2), -1);
    EXPECT_EQ(ZRItem::FindBagPowder(0), 8);  // neither grey nor yellow
    bag->m_items[12] = MakeItem(kAmulet, 4);  // 50 charges
    EXPECT_EQ(ZRItem::FindBagAmuletWithCount(50), 12);
    // The single amulet has 50 charges, one too few, so the search fails rather than returning the
    // nearest match.
    EXPECT_EQ(ZRItem::FindBagAmuletWithCount(51), -1);
    bag->m_items[20] = MakeItem(kRepairWater, 5);
    bag->m_items[30] = MakeItem(kRepairWater, 6);
    EXPECT_EQ(ZRItem::FindRepairGodWater(), 30);  // the bag from the highest cell
    bag->m_items[30].m_nLock = 1;                 // first extra integer not 0
    EXPECT_EQ(ZRItem::FindRepairGodWater(), 20);
    bag->m_items[5] = MakeItem(kRepairWater, 7);
    EXPECT_EQ(ZRItem::FindRepairGodWater(), 5);   // the quick bar first
    // The durability question for the player is the same search, so it must name the same cell.
    EXPECT_EQ(ZRItem::FindFirstRepairItem(), 5);
    // The sword carries the equip-slot attribute with value 1. The ring lacks it and the default
    // item is not valid; both give -1.
    EXPECT_EQ(ZRItem::GetEquipSlotAttr(MakeItem(kSword, 8)), 1);
    EXPECT_EQ(ZRItem::GetEquipSlotAttr(MakeItem(kRing, 8)), -1);
    EXPECT_EQ(ZRItem::GetEquipSlotAttr(CGameItem()), -1);
}

TEST_F(ItemSearch, ActiveSuitAttributesCountDistinctWornItems) {
    // Nothing is worn and no suits are set yet, so the method returns before it looks up a suit.
    EXPECT_TRUE(items->GetActiveSuitAttrs().empty());
    ItemSuit suit;
    suit.m_pieces = {"金戒指", "铁手镯"};
    // The tier for 3 pieces is listed before the one for 2, so the ascending order expected at the
    // end can only come from the sorting.
    suit.m_tiers = {{3, {tagItemAttr{100, 3, 0}}}, {2, {tagItemAttr{101, 2, 0}}}};
    items->SetSuits({suit});
    g_EquipItems[7] = MakeItem(kRing, 1);
    // One piece is below the lowest tier, which needs 2.
    EXPECT_TRUE(items->GetActiveSuitAttrs().empty());
    g_EquipItems[8] = MakeItem(kRing, 2);  // same template, another item: counts twice
    std::vector<tagItemAttr> got = items->GetActiveSuitAttrs();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].m_wType, 101);
    g_EquipItems[5] = MakeItem(kBracelet, 3);
    // Two rings and the bracelet make three pieces, which reaches both tiers. The lower tier's
    // attribute stays in the result.
    got = items->GetActiveSuitAttrs();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].m_wType, 101);  // tiers in ascending required count
    EXPECT_EQ(got[1].m_wType, 100);
}

// Each row gives the item type, the worn slots and the two switches, then the expected target,
// first and second. The paired ring rows show that switching the option off empties first and
// second but leaves the target at 8; the paired head ornament rows show that report changes only
// the target.
TEST_F(WornSlots, CompareWithEquipped) {
    struct Case {
        const char* what;
        int32_t type;
        std::vector<int32_t> worn;
        bool option;
        bool report;
        int32_t target, first, second;
    } cases[] = {
        {"bracelet, both empty", 14, {}, true, false, 5, -1, -1},
        {"bracelet, right worn", 14, {6}, true, false, 6, 6, -1},
        {"ring, both worn", 15, {7, 8}, true, false, 8, 7, 8},
        {"ring, both worn, option off", 15, {7, 8}, false, false, 8, -1, -1},
        {"head ornament not reported", 20, {13}, true, false, -1, 13, -1},
        {"head ornament reported", 20, {13}, true, true, 13, 13, -1},
        {"weapon", 10, {1}, true, false, 1, 1, -1},
        {"zodiac", 39, {30}, true, true, -1, -1, -1},
        {"type 40", 40, {}, true, true, -1, -1, -1},
        {"type 43", 43, {}, true, true, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The equipment array is shared by the rows, so a slot left filled by one would change the
        // result of the next.
        for (CGameItem& cell : g_EquipItems) cell.Clear();
        // A ring is put in whatever slot the row names, since these rows depend on which slots are
        // filled and not on what fills them.
        for (int32_t slot : c.worn) g_EquipItems[slot] = MakeItem(kRing, 1);
        values.SetBool("CXX-基础-装备比较", c.option);
        int32_t target = -1, first = -1, second = -1;
        ZREquip::CompareWithEquipped(g_EquipItems, c.type, target, first, second, c.report);
        EXPECT_EQ(target, c.target);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
    }
    int32_t t = -1, f = -1, s = -1;
    // Without an equipment array the target stays -1 even for a weapon, which otherwise gets slot
    // 1.
    ZREquip::CompareWithEquipped(nullptr, 10, t, f, s, true);
    EXPECT_EQ(t, -1);
    // A template index beyond the table counts as empty.
    for (CGameItem& cell : g_EquipItems) cell.Clear();
    g_EquipItems[1].m_nTemplateIndex = 999999;
    values.SetBool("CXX-基础-装备比较", true);
    ZREquip::CompareWithEquipped(g_EquipItems, 10, t, f, s, false);
    // Slot 1 is still the target for a weapon, but with nothing usable in it there is no worn item
    // to compare, so first stays -1.
    EXPECT_EQ(t, 1);
    EXPECT_EQ(f, -1);
}

TEST_F(WornSlots, DurabilityScanReturnsTheLowestQualifyingSlot) {
    // Replaces the item's attributes with a single attribute 7 holding current and maximum
    // durability. The id is slot plus 1, so slot 0 does not get id 0.
    auto worn = [](int32_t slot, int64_t dura, int64_t max) {
        g_EquipItems[slot] = MakeItem(kSword, static_cast<uint64_t>(slot) + 1);
        g_EquipItems[slot].m_data.m_vecAttr = {tagItemAttr{7, dura, max}};
    };
    worn(3, 900, 1000);
    worn(5, 100, 1000);
    worn(4, 150, 1000);
    g_EquipItems[2] = MakeItem(kRing, 9);  // no durability attribute
    // The ratios are 0.9 in slot 3, 0.15 in slot 4 and 0.1 in slot 5. At a limit of 0.2 slots 4
    // and 5 qualify and the lower number wins. Slot 2 comes earlier but has no durability to
    // judge.
    EXPECT_EQ(ZREquip::FindLowDuraSlot(g_EquipItems, 0.2f), 4);  // slot order, not the lowest ratio
    EXPECT_EQ(ZREquip::FindDuraWarningSlot(g_EquipItems), 4);
    values.SetInt("CXX-基础-自动修理-百分比", 0);
    // At 0 percent neither 0.15 nor 0.1 qualifies, so no slot is reported although two are badly
    // worn.
    EXPECT_EQ(ZREquip::FindAutoRepairSlot(g_EquipItems), -1);
    worn(6, 0, 1000);
    EXPECT_EQ(ZREquip::FindAutoRepairSlot(g_EquipItems), 6);  // only ratio 0 at 0 %
    worn(0, 0, 0);  // 0/0 qualifies
    EXPECT_EQ(ZREquip::FindLowDuraSlot(g_EquipItems, 0.0f), 0);
    worn(0, 5, 0);  // 5/0 never
    // Slot 0 no longer qualifies with 5/0, so the scan goes on to slot 6 with 0/1000.
    EXPECT_EQ(ZREquip::FindLowDuraSlot(g_EquipItems, 0.0f), 6);
    EXPECT_EQ(ZREquip::FindLowDuraSlot(nullptr, 1.0f), -1);
    EXPECT_EQ(ZREquip::FindDuraWarningSlot(nullptr), -1);
    EXPECT_EQ(ZREquip::FindAutoRepairSlot(nullptr), -1);
}

// Both queries read equipment slot 9, and each answers for its own kind of item: the amulet gives
// 50 charges and no powder, the grey powder gives a count of 0 and counts as powder worn.
TEST_F(WornSlots, TalismanSlotQueries) {
    EXPECT_EQ(ZREquip::GetAmuletCount(), 0);
    EXPECT_FALSE(ZREquip::HasPowderWorn());
    g_EquipItems[9] = MakeItem(kAmulet, 1);
    EXPECT_EQ(ZREquip::GetAmuletCount(), 50);
    EXPECT_FALSE(ZREquip::HasPowderWorn());
    g_EquipItems[9] = MakeItem(kGreyPowder, 2);
    EXPECT_EQ(ZREquip::GetAmuletCount(), 0);
    EXPECT_TRUE(ZREquip::HasPowderWorn());
}

}  // namespace

}  // namespace ZRItemSearch_test
