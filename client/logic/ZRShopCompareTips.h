#pragma once
// The item tip with the worn items it is compared with, as the shop, stall,
// trade and market windows show it: the worn slots come from
// ZREquip::CompareWithEquipped over the player's worn items, the compare mode
// of each tip follows the pair slots, and the three tips go to the item
// service's tip window for the window's position kind.
#include <cstdint>

class CGameItem;
struct ItemTipData;

// The compare mode a worn slot's tip is built in: 3 for the first of a pair
// (5, 7, 21, 23), 4 for the second (6, 8, 22, 24), 2 for any other slot 0-86;
// 0 (unchanged) outside.
int32_t CompareModeOfWornSlot(int32_t slot);

// The worn slots of an item type: a the target, b the first and c the second
// compare slot (-1 = none).
void FindCompareSlots(int32_t itemType, int32_t& a, int32_t& b, int32_t& c);

// Builds the three tips (the item and up to two worn items) into the records;
// false when the item has no loaded template (nothing is built).
bool BuildCompareTips(const CGameItem& item, ItemTipData& tip, ItemTipData& first, ItemTipData& second);

// Builds and shows them for the position kind (16 trade, 17/18 stalls, 19
// shop goods, 39 auction, 40 market); nothing for an item without template.
void ShowCompareItemTips(const CGameItem& item, int32_t positionKind);
