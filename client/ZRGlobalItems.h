#pragma once
// Process-wide item records, default-constructed before the program entry and
// destroyed after it; the item code of the gameplay services reads and fills them.
#include "messages/CGameItem.h"

constexpr int kEquipSlotCount = 87;  // equipment slot codes 0..86

extern CGameItem g_EquipItems[kEquipSlotCount];        // the player's equipment slots
extern CGameItem g_EquipItemsSecond[kEquipSlotCount];  // hero bag and zodiac windows, item tips
extern CGameItem g_EquipItemsThird[kEquipSlotCount];   // the game scene's item code
extern CGameItem g_HeroItems[40];
extern CGameItem g_ItemList[150];                      // item table code, warehouse slot components
extern CGameItem g_ItemShortListA[10];
extern CGameItem g_ItemShortListB[10];
// An empty item for code that needs one to compare or copy from.
extern const CGameItem g_EmptyItem;
