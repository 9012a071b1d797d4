/*
 * Defines the shared item tables and the one-way copy from the viewed player's map to its array.
 */
#include "logic/ZRGlobalItems.h"

CGameItem g_EquipItems[kEquipSlotCount];
CGameItem g_EquipItemsSecond[kEquipSlotCount];
CGameItem g_EquipItemsThird[kEquipSlotCount];
CGameItem g_HeroItems[kHeroBagCellCount];
CGameItem g_ItemList[kStorageCellCount];
CGameItem g_ItemShortListA[10];
CGameItem g_ItemShortListB[10];
std::unordered_map<int32_t, CGameItem> g_ViewedEquipMap;
const CGameItem g_EmptyItem;

void SyncViewedEquipFromMap() {
    for (int32_t slot = 0; slot < kEquipSlotCount; ++slot) {
        // try_emplace keeps an item already stored and inserts an empty one only for a missing
        // slot.
        auto [it, added] = g_ViewedEquipMap.try_emplace(slot);
        (void)added;
        g_EquipItemsThird[slot].CopyFrom(&it->second);
    }
}
