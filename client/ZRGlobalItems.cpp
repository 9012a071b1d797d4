/*
 * Gives the shared item arrays and the empty item their single definition in the program.
 */
#include "ZRGlobalItems.h"

CGameItem g_EquipItems[kEquipSlotCount];
CGameItem g_EquipItemsSecond[kEquipSlotCount];
CGameItem g_EquipItemsThird[kEquipSlotCount];
CGameItem g_HeroItems[40];
CGameItem g_ItemList[150];
CGameItem g_ItemShortListA[10];
CGameItem g_ItemShortListB[10];
const CGameItem g_EmptyItem;
