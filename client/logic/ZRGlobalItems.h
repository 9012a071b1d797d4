#pragma once
// Process-wide item tables, default-constructed before the program entry and
// destroyed after it. The server's item messages fill them through the item
// service; windows and the other services read them. One set only.
#include <cstdint>
#include <unordered_map>

#include "messages/CGameItem.h"

constexpr int kEquipSlotCount = 87;      // worn slots 0..86
constexpr int kStorageCellCount = 150;   // three pages of 50
constexpr int kStoragePageSize = 50;
constexpr int kHeroBagCellCount = 40;

extern CGameItem g_EquipItems[kEquipSlotCount];        // the player's worn items, by worn slot
extern CGameItem g_EquipItemsSecond[kEquipSlotCount];  // the hero's worn items, by worn slot
extern CGameItem g_EquipItemsThird[kEquipSlotCount];   // the viewed player's worn items, by worn slot
extern CGameItem g_HeroItems[kHeroBagCellCount];       // the hero bag, by cell
extern CGameItem g_ItemList[kStorageCellCount];        // the storage, by cell
extern CGameItem g_ItemShortListA[10];
extern CGameItem g_ItemShortListB[10];
// The viewed player's worn items as the state message gives them (worn slot ->
// item); the suit lists read this map, the equipment windows the array.
extern std::unordered_map<int32_t, CGameItem> g_ViewedEquipMap;
// An empty item for code that needs one to compare or copy from.
extern const CGameItem g_EmptyItem;

// After a new viewed-player state: slots 0..86 copied from the map into the
// viewed array, a slot the map lacks first added to it as an empty item.
void SyncViewedEquipFromMap();
