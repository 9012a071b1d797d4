/*
 * Runs the grid of the hero's bag: it ties each cell to a UIItemComp, turns mouse events into
 * lifting, dropping, using and moving items, and sends the matching requests.
 * CreateHeroBagUIItemComp must run for a cell before the other methods can find anything there,
 * and RefreshItems then points the components at g_HeroItems. The carried item lives in ItemHost,
 * shared with the other windows, so a drop is judged by the source the host reports. Moves between
 * containers are first registered with ZRItem::BeginItemRequest, and the message goes out only if
 * that accepts.
 */
#include "logic/ZRHeroBag.h"

#include "fairygui/EventContext.h"
#include "fairygui/GComponent.h"
#include "fairygui/InputEvent.h"
#include "fairygui/UIEventType.h"
#include "logic/ItemHost.h"
#include "logic/ItemRequests.h"
#include "logic/ItemTipData.h"
#include "logic/ZRBag.h"
#include "logic/ZREquip.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRItem.h"
#include "logic/ZRItemTipBuild.h"
#include "logic/ZRSuits.h"
#include "messages/CGameItem.h"
#include "messages/ItemTemplate.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "ui/UIItemComp.h"
#include "world/ZRActorObject.h"
#include "world/ZRHeroInfo.h"
#include "world/ZRWorldHost.h"

namespace {
constexpr int32_t kHeroBagContainer = 2;
constexpr int32_t kHeroTakeOffRequest = 1602141;
constexpr int32_t kMoveToHeroBagRequest = 1602136;
constexpr int32_t kMoveFromHeroBagRequest = 1602137;
constexpr int32_t kHeroBagRefreshRequest = 1602011;
constexpr int32_t kHeroBagTipOwner = 2;

// The role a compared worn item's tip is labelled with.
uint8_t HeroBagCompareRole(int32_t slot) {
    switch (slot) {
        // These slots matter for the first compared item only; the second one is given role 4
        // directly in ShowItemInfoByIndex.
        case 5: case 7: case 21: case 23: return 3;
        case 6: case 8: case 22: case 24: return 4;
        default: return 2;
    }
}
}  // namespace

// The list gets its full size before any component exists, because CreateHeroBagUIItemComp stores
// a component only at an index that is already valid.
ZRHeroBag::ZRHeroBag() : ZRService(nullptr) { m_slots.Resize(kCells); }

ZRHeroBag::~ZRHeroBag() = default;

// Gives nullptr for a cell out of range, a cell without a component and an item that fails
// IsValid, so callers need a single null test.
CGameItem* ZRHeroBag::ValidItemAt(int32_t cell) {
    if (!m_slots.IsValidIndex(cell)) return nullptr;
    UIItemComp* comp = m_slots.At(cell);
    CGameItem* item = comp != nullptr ? comp->GetItem() : nullptr;
    return item != nullptr && item->IsValid() ? item : nullptr;
}

// The listeners capture the cell number, not the component, and look the component up again on
// each event. They are attached even if the cell is out of range; the handlers check the index
// themselves.
void ZRHeroBag::CreateHeroBagUIItemComp(fairygui::GComponent* object, int32_t cell) {
    if (object == nullptr) return;
    if (m_slots.IsValidIndex(cell)) {
        if (UIItemComp* comp = UIItemComp::create(object, kHeroBagContainer)) {
            comp->m_nSlotNumber = cell;
            m_slots.Set(cell, comp);
        }
    }
    TakeSlotCell(object);
    SetSlotListener(object, fairygui::UIEventType::Click, this, [this, cell](fairygui::EventContext* context) {
        const fairygui::InputEvent* input = context != nullptr ? context->getInput() : nullptr;
        float x = 0.0f, y = 0.0f;
        ClickPosition(input, x, y);
        // The order matters on a double click. The first click lifts the item and empties the
        // cell; the second click's ClickItem drops it back, so the cell is filled again when the
        // test below decides whether to use it.
        if (cell < m_slots.GetCount()) ClickItem(cell, x, y);
        if (input != nullptr && input->isDoubleClick() && cell >= 0 && cell < m_slots.GetCount() &&
            m_slots.At(cell) != nullptr && IsGameItemValid(m_slots.At(cell)->GetItem()))
            GetItemHost().HeroUseItem(cell);
    });
    SetSlotListener(object, fairygui::UIEventType::RightClick, this,
                    [this, cell](fairygui::EventContext*) { RightClick(cell); });
    SetSlotListener(object, fairygui::UIEventType::RollOver, this,
                    [this, cell](fairygui::EventContext*) { ShowItemInfoByIndex(cell); });
    SetSlotListener(object, fairygui::UIEventType::RollOut, this, [](fairygui::EventContext*) {
        if (ZRItem* items = ZRItem::GetInstance()) items->HideItemTips();
    });
}

bool ZRHeroBag::CheckIsVaildItemByIndex(int32_t cell) { return ValidItemAt(cell) != nullptr; }

void ZRHeroBag::SendEatItem(int32_t cell) {
    if (!m_slots.IsValidIndex(cell) || m_slots.At(cell) == nullptr) return;
    GetItemHost().HeroUseItem(cell);
}

void ZRHeroBag::ShowItemInfoByIndex(int32_t cell) {
    const CGameItem* item = ValidItemAt(cell);
    if (item == nullptr) return;
    ItemTipData first, second, third;
    // -1 means that no worn slot was found; the range tests below then skip that comparison.
    int32_t target = -1, compare1 = -1, compare2 = -1;
    ZREquip::CompareWithEquipped(g_EquipItemsSecond, item->GetItemType(), target, compare1, compare2, false);
    // This value is shared state, so it is set anew before each tip is built: 1 for the bag item,
    // then the role of each worn item.
    ItemTipCompareValue() = 1;
    BuildItemWindowTip(item, first, true, false);
    if (target >= 0 && target < kEquipSlotCount) {
        if (compare1 >= 0 && compare1 < kEquipSlotCount) {
            ItemTipCompareValue() = HeroBagCompareRole(compare1);
            BuildItemWindowTip(&g_EquipItemsSecond[compare1], second, true, false);
        }
        if (compare2 >= 0 && compare2 < kEquipSlotCount) {
            ItemTipCompareValue() = 4;
            BuildItemWindowTip(&g_EquipItemsSecond[compare2], third, true, false);
        }
    }
    if (ZRItem* items = ZRItem::GetInstance()) items->ShowItemTips(first, kHeroBagTipOwner, &second, &third);
}

// Turns a cell of a source window into the worn slot the server is asked to empty. For source 13,
// cell 2 becomes slot 32; an unknown source gives -1.
int32_t ZRHeroBag::TakeOffSlotOf(int32_t sourceType, int32_t sourceCell) {
    switch (sourceType) {
        case 4:
        case 7: return sourceCell;  // both windows number their cells by worn slot
        case 13: return sourceCell + 30;
        default: return -1;
    }
}

// With nothing carried, a click lifts the item or opens the split dialog; otherwise it drops the
// carried item here. True is returned only for a drop into an empty cell from this same bag.
// Requests that were sent, swaps and refusals all return false.
bool ZRHeroBag::ClickItem(int32_t cell, float x, float y) {
    if (!m_slots.IsValidIndex(cell)) return false;
    UIItemComp* comp = m_slots.At(cell);
    if (comp == nullptr) return false;
    CGameItem* item = comp->GetItem();
    ItemHost& host = GetItemHost();
    const CGameItem* carried = host.GetCarriedItem();
    const bool holding = carried != nullptr && carried->IsValid();
    if (!holding) {
        if (item == nullptr || !item->IsValid()) return false;
        if (host.IsSplitMode()) {
            host.OpenSplitDialog(*item, true);
            return false;
        }
        // The host must receive the item before Clear empties the cell, or there would be nothing
        // left to carry.
        host.SetMovingItemAt(*item, kHeroBagContainer, cell, x, y);
        item->Clear();
        comp->RefreshView();
        return false;
    }
    int32_t sourceType = -1, sourceCell = -1;
    host.GetCarriedSource(sourceType, sourceCell);
    // A copy, because the host's carried item is replaced or cleared further down while these
    // values are still needed.
    const CGameItem moving(*carried);
    ZRItem* items = ZRItem::GetInstance();
    tagItemRequest request;
    request.m_byKind = 1;
    request.m_nSource = sourceType;
    request.m_nSourceSlot = -1;
    request.m_nTarget = -1;
    request.m_nAskedSlot = cell;
    request.m_item.CopyFrom(&moving);
    switch (sourceType) {
        case 0: {
            ZRBag* bag = ZRBag::GetInstance();
            // The main bag must still have a component for the slot the item came from, otherwise
            // nothing is sent and the item stays carried.
            if (bag == nullptr || bag->GetItemComp(moving.m_bySlot, true) == nullptr || !moving.IsValid()) return false;
            ZRItem::PlayItemSound(moving);
            // A refused request returns before the message and before ClearMovingItem, so the
            // player keeps carrying the item.
            if (items == nullptr || !items->BeginItemRequest(request, 0)) return false;
            SendItemMoveRequest(kMoveToHeroBagRequest, moving.m_data.m_nGuid, cell);
            host.ClearMovingItem();
            return false;
        }
        case kHeroBagContainer: {
            if (item == nullptr) return false;
            // An item whose template is not loaded holds its cell and cannot be
            // carried: the drop is refused and the carried item stays carried.
            if (!item->IsEmpty() && !item->IsValid()) return false;
            if (item->IsValid()) {
                // The carried item itself, so that its icon hides while the merge waits.
                if (items != nullptr && items->SendItemSumCount(kHeroBagContainer, *item, *carried)) return false;
                // Swap of two items. If the carried item has slot 3 and is dropped on cell 7, it
                // is written into cell 7 with slot 7, while the old item gets slot 3 and becomes
                // the carried one. The copy has to be taken before CopyFrom overwrites the cell,
                // and both new slots are reported in one message.
                CGameItem kept(*item);
                kept.m_bySlot = moving.m_bySlot;
                item->CopyFrom(&moving);
                item->m_bySlot = static_cast<uint8_t>(cell);
                comp->RefreshView();
                host.SetMovingItemAt(kept, kHeroBagContainer, sourceCell, x, y);
                SendUpdateItemIndexList(3, {{kept.m_data.m_nGuid, kept.m_bySlot},
                                            {item->m_data.m_nGuid, static_cast<uint8_t>(cell)}});
                return false;
            }
            // An empty cell simply takes the item under its new slot number, and one index update
            // is enough.
            item->CopyFrom(&moving);
            item->m_bySlot = static_cast<uint8_t>(cell);
            comp->RefreshView();
            host.ClearMovingItem();
            SendUpdateItemIndex(3, item->m_data.m_nGuid, cell);
            return true;
        }
        case 4:
        case 7:
        case 13: {
            // The worn slot goes both into the registered request and into the message, so the two
            // name the same place.
            const int32_t worn = TakeOffSlotOf(sourceType, sourceCell);
            request.m_nSourceSlot = worn;
            if (!request.m_item.IsValid()) return false;
            ZRItem::PlayItemSound(request.m_item);
            if (items == nullptr || !items->BeginItemRequest(request, 1)) return false;
            SendItemTakeRequest(kHeroTakeOffRequest, static_cast<uint8_t>(worn), request.m_item);
            host.ClearMovingItem();
            return false;
        }
        default: return false;
    }
}

// A carried item comes first: the click only puts it back, whatever cell was hit. Otherwise the
// item is used if the setting says so, or else sent out of the hero bag.
void ZRHeroBag::RightClick(int32_t cell) {
    ItemHost& host = GetItemHost();
    const CGameItem* carried = host.GetCarriedItem();
    if (carried != nullptr && carried->IsValid()) {
        host.RestoreMovingItem();
        return;
    }
    CGameItem* item = ValidItemAt(cell);
    if (item == nullptr) return;
    ValueSystem* values = ValueSystem::GetInstance();
    if (values != nullptr && values->GetBool("CXX-基础-右键使用", true)) {
        host.HeroUseItem(cell);
        return;
    }
    int32_t sourceType = -1, sourceCell = -1;
    host.GetCarriedSource(sourceType, sourceCell);
    tagItemRequest request;
    request.m_byKind = 1;
    request.m_nSource = sourceType;
    request.m_nAskedSlot = -1;
    request.m_item.CopyFrom(item);
    if (!request.m_item.IsValid()) return;
    ZRItem::PlayItemSound(request.m_item);
    ZRItem* items = ZRItem::GetInstance();
    if (items == nullptr || !items->BeginItemRequest(request, 1)) return;
    // No target cell is named, hence -1 here and in m_nAskedSlot. The guid is read from the cell's
    // item, so Clear must come after this call.
    SendItemMoveRequest(kMoveFromHeroBagRequest, item->m_data.m_nGuid, -1);
    item->Clear();
    if (UIItemComp* comp = m_slots.At(cell)) comp->RefreshView();
}

// Redraws what the components already hold; unlike RefreshItems it does not hand them items again.
void ZRHeroBag::UpdateUIItemComp() {
    for (int32_t i = 0; i < m_slots.GetCount(); ++i)
        if (UIItemComp* comp = m_slots.At(i)) comp->RefreshView();
}

void ZRHeroBag::UpdateItems() {
    if (GetItemHost().IsHeroBagOpen()) RefreshItems();
}

// Returns 0 while the window is closed, otherwise the number of cells in the list, not the number
// of items found.
int32_t ZRHeroBag::RefreshItems() {
    if (!GetItemHost().IsHeroBagOpen()) return 0;
    const int32_t count = m_slots.GetCount();
    // Two limits apply: the component list and kHeroBagCellCount, so a longer list does not run
    // past the hero item array.
    for (int32_t i = 0; i < count && i < kHeroBagCellCount; ++i) UIItemComp::SetItem(m_slots.At(i), &g_HeroItems[i], -1);
    return count;
}

void ZRHeroBag::SendRefreshHeroBag() {
    if (g_pHeroInfo == nullptr || g_pHeroInfo->m_bHeroExists == 0) return;
    // The hero bag list that answers is sorted and renumbered.
    if (ZRItem* items = ZRItem::GetInstance()) items->m_bHeroBagSortRequest = true;
    SendGameMessage(kHeroBagRefreshRequest, nullptr, nullptr);
}

void ZRHeroBag::SpliteItem(int32_t cell) { GetItemHost().DispatchUiEvent("HeroBagSpliteItem", cell); }
void ZRHeroBag::UseItem(int32_t cell) { GetItemHost().DispatchUiEvent("HeroBagUseItem", cell); }
void ZRHeroBag::DropItem(int32_t cell) { GetItemHost().DispatchUiEvent("HeroBagDropItem", cell); }

void ZRHeroBag::DropItWithTips(int32_t cell) {
    CGameItem* item = ValidItemAt(cell);
    ZRItem* items = ZRItem::GetInstance();
    if (item == nullptr || items == nullptr || g_pLocalPlayer == nullptr) return;
    items->DropWithTips(*item, true);
}

// Returns 0 without a valid item, 1 if it cannot be split and 2 if it can. A stackable item with
// count 1 gives 1, with count 5 it gives 2.
int32_t ZRHeroBag::IsCanSplite(int32_t cell) {
    const CGameItem* item = ValidItemAt(cell);
    if (item == nullptr) return 0;
    return item->IsStackable() && item->m_data.m_nCount >= 2 ? 2 : 1;
}

std::string ZRHeroBag::GetUIItemNameByIndex(int32_t cell) {
    const CGameItem* item = ValidItemAt(cell);
    // Reading the template without a test relies on ValidItemAt having rejected items whose
    // template is not loaded.
    return item != nullptr ? item->GetTemplate()->m_strName : std::string();
}

int32_t ZRHeroBag::GetUIItemCountByIndex(int32_t cell) {
    if (!m_slots.IsValidIndex(cell)) return 0;
    UIItemComp* comp = m_slots.At(cell);
    const CGameItem* item = comp != nullptr ? comp->GetItem() : nullptr;
    // Only a template index of -1 counts as empty here, so an item that fails IsValid can still
    // report its count.
    if (item == nullptr || item->m_nTemplateIndex == -1) return 0;
    return item->m_data.m_nCount;
}

void ZRHeroBag::SendDismantleItem(int32_t cell, int32_t value) {
    const CGameItem* item = ValidItemAt(cell);
    if (item != nullptr) SendItemDismantle(0, value, *item);
}

// True means that the use was passed to the host, not that it succeeded.
bool ZRHeroBag::UseItemByIndex(int32_t cell) {
    if (ValidItemAt(cell) == nullptr) return false;
    GetItemHost().HeroUseItem(cell);
    return true;
}

fairygui::GObject* ZRHeroBag::GetBagItemButtonByIndex(int32_t cell) {
    if (!m_slots.IsValidIndex(cell)) return nullptr;
    UIItemComp* comp = m_slots.At(cell);
    return comp != nullptr ? comp->GetComponent() : nullptr;
}
