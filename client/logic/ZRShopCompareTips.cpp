/*
 * Builds an item's tip side by side with the tips of up to two worn items. The slot search runs
 * first, then the tips are built one after another through a single shared compare mode, so the
 * mode has to be set just before each build. The records are then handed to the item service,
 * which shows them.
 */
#include "logic/ZRShopCompareTips.h"

#include "logic/ItemHost.h"
#include "logic/ItemTipData.h"
#include "logic/ZREquip.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRItem.h"
#include "logic/ZRItemTipBuild.h"

namespace {
bool CompareTipIsWornSlot(int32_t slot) { return slot >= 0 && slot < kEquipSlotCount; }

void BuildCompareTipOf(const CGameItem& item, ItemTipData& tip) {
    // Without an item service the tip is still built, from a context that takes only the
    // main-screen and player flags from the host.
    if (ZRItem* items = ZRItem::GetInstance()) {
        items->BuildItemTips(&item, tip, false, false);
        return;
    }
    ItemHost& host = GetItemHost();
    ItemTipContext ctx;
    ctx.hasMainScreen = host.HasMainModule();
    ctx.hasPlayer = host.HasLocalPlayer();
    BuildItemTips(&item, tip, false, false, ctx);
}
}  // namespace

int32_t CompareModeOfWornSlot(int32_t slot) {
    switch (slot) {
        case 5: case 7: case 21: case 23: return 3;
        case 6: case 8: case 22: case 24: return 4;
        default: return CompareTipIsWornSlot(slot) ? 2 : 0;
    }
}

void FindCompareSlots(int32_t itemType, int32_t& a, int32_t& b, int32_t& c) {
    a = b = c = -1;
    ZREquip::CompareWithEquipped(g_EquipItems, itemType, a, b, c, false);
}

bool BuildCompareTips(const CGameItem& item, ItemTipData& tip, ItemTipData& first, ItemTipData& second) {
    if (!item.IsValid()) return false;
    int32_t a = -1, b = -1, c = -1;
    FindCompareSlots(item.GetItemType(), a, b, c);
    uint8_t& mode = ItemTipCompareValue();
    mode = (c != -1 || CompareTipIsWornSlot(a)) ? 1 : 0;
    BuildCompareTipOf(item, tip);
    // With no worn target only the item's own tip is filled; the result is still true, and first
    // and second stay as the caller passed them.
    if (!CompareTipIsWornSlot(a)) return true;
    if (b != -1) {
        // A b of 5 gives mode 3 and a b of 9 gives mode 2; a slot outside the worn range returns
        // 0, which keeps the mode already set.
        if (const int32_t m = CompareModeOfWornSlot(b); m != 0) mode = static_cast<uint8_t>(m);
        if (CompareTipIsWornSlot(b)) BuildCompareTipOf(g_EquipItems[b], first);
    }
    if (c != -1) {
        mode = 4;
        if (CompareTipIsWornSlot(c)) BuildCompareTipOf(g_EquipItems[c], second);
    }
    ItemTipCompareValue() = 0;
    return true;
}

void ShowCompareItemTips(const CGameItem& item, int32_t positionKind) {
    ItemTipData tip, first, second;
    if (!BuildCompareTips(item, tip, first, second)) return;
    if (ZRItem* items = ZRItem::GetInstance()) items->ShowItemTips(tip, positionKind, &first, &second);
}
