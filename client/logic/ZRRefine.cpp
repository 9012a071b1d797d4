/*
 * Moves items between the mouse and three process-wide refine entries, shows them in slot
 * components and sends all three in one request. Clicks end in ClickSlot, which places, swaps,
 * picks up or puts back, depending on what is carried and which container it came from. The
 * entries hold the items and the components display them, so ClickSlot and doRefine pass changed
 * entries on to the slots themselves.
 */
#include "logic/ZRRefine.h"

#include "core/ZRText.h"
#include "fairygui/EventContext.h"
#include "fairygui/GComponent.h"
#include "fairygui/UIEventType.h"
#include "logic/ItemHost.h"
#include "logic/ItemRequests.h"
#include "logic/ItemTipData.h"
#include "logic/ZREquip.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRItem.h"
#include "logic/ZRItemTipBuild.h"
#include "messages/CGameItem.h"
#include "messages/ItemTemplate.h"
#include "messages/MsgEquip.h"
#include "ui/UIItemComp.h"

ItemSlotInfo g_RefineEntries[3];

namespace {
constexpr int32_t kRefineContainer = 22;
constexpr int32_t kRefineRequest = 1602127;

// Gives the compare value for the first worn item's tip from its equipment slot: slot 5 gives 3,
// slot 6 gives 4, slot 1 gives 2.
uint8_t RefineCompareRole(int32_t slot) {
    switch (slot) {
        case 5: case 7: case 21: case 23: return 3;
        case 6: case 8: case 22: case 24: return 4;
        default: return 2;
    }
}
}  // namespace

void ClearRefineEntries() {
    for (ItemSlotInfo& entry : g_RefineEntries) entry.m_item.Clear();
}

ZRRefine::ZRRefine() : ZRService(nullptr) {}

ZRRefine::~ZRRefine() {
    for (UIItemComp*& slot : m_slots) {
        // Gives back the reference taken in CreateItemComp. The entries are process-wide and keep
        // their items after the service is gone.
        if (slot != nullptr) slot->release();
        slot = nullptr;
    }
}

UIItemComp* ZRRefine::GetSlot(int32_t index) const {
    return index >= 0 && index < kSlots ? m_slots[index] : nullptr;
}

void ZRRefine::CreateItemComp(fairygui::GComponent* component, uint32_t index) {
    if (index >= static_cast<uint32_t>(kSlots) || component == nullptr) return;
    UIItemComp* comp = UIItemComp::create(component, kRefineContainer);
    if (comp == nullptr) return;
    const int32_t i = static_cast<int32_t>(index);
    comp->m_nSlotNumber = i;
    // The slot holds its own reference, so the component outlives the autorelease pool. Releasing
    // the previous one keeps a remade slot at one reference.
    comp->retain();
    if (m_slots[i] != nullptr) m_slots[i]->release();
    m_slots[i] = comp;
    TakeSlotCell(component);
    // The service is passed as the listener's owner, so remaking a slot on the same button still
    // leaves one action per click; a second would pick the item up again at once.
    SetSlotListener(component, fairygui::UIEventType::Click, this,
                    [this, i](fairygui::EventContext*) { ClickSlot(i); });
    SetSlotListener(component, fairygui::UIEventType::RollOver, this,
                    [this, i](fairygui::EventContext*) { OnSlotRollOver(i); });
    SetSlotListener(component, fairygui::UIEventType::RollOut, this, [](fairygui::EventContext*) {
        if (ZRItem* items = ZRItem::GetInstance()) items->HideItemTips();
    });
}

void ZRRefine::UpdateItems() {
    for (int32_t i = 0; i < kSlots; ++i)
        if (m_slots[i] != nullptr) UIItemComp::SetItem(m_slots[i], &g_RefineEntries[i].m_item, -1);
}

void ZRRefine::Update(float) {
    if (!GetItemHost().IsBlockWindowShowing("合成")) return;
    for (UIItemComp* slot : m_slots)
        if (slot != nullptr) slot->RefreshView();
}

void ZRRefine::onItemClick(fairygui::EventContext* context) {
    // The slot number the clicked component's item slot carries.
    if (context == nullptr) return;
    for (int32_t i = 0; i < kSlots; ++i) {
        if (m_slots[i] != nullptr && static_cast<cocos2d::Ref*>(m_slots[i]->GetComponent()) == context->getSender()) {
            ClickSlot(i);
            return;
        }
    }
}

void ZRRefine::ClickSlot(int32_t i) {
    if (i < 0 || i >= kSlots) return;
    ItemHost& host = GetItemHost();
    CGameItem& entry = g_RefineEntries[i].m_item;
    const CGameItem* carried = host.GetCarriedItem();
    if (carried != nullptr && carried->IsValid()) {
        int32_t type = -1, cell = -1;
        host.GetCarriedSource(type, cell);
        // An item picked up from a refine slot is put back, not moved to the clicked slot.
        if (type == kRefineContainer) {
            host.RestoreMovingItem();
            return;
        }
        // Only items from container 0, the bag, with a known cell are accepted; others stay on the
        // mouse and the slot is unchanged.
        if (type != 0 || cell == -1) return;
        const CGameItem placed(*carried);
        if (entry.IsValid()) {
            // Copied before the entry is overwritten. The old item then takes over the new one's
            // source: a ring from bag cell 14 leaves the old sword on the mouse as coming from
            // cell 14.
            const CGameItem kept(entry);
            entry.CopyFrom(&placed);
            // Set after the copy, so the slot byte names the refine slot and not the cell the item
            // came from.
            entry.m_bySlot = static_cast<uint8_t>(i);
            if (m_slots[i] != nullptr) UIItemComp::SetItem(m_slots[i], &entry, -1);
            host.SetMovingItem(kept, type, cell);
            return;
        }
        entry.CopyFrom(&placed);
        entry.m_bySlot = static_cast<uint8_t>(i);
        if (m_slots[i] != nullptr) UIItemComp::SetItem(m_slots[i], &entry, -1);
        host.ClearMovingItem();
        return;
    }
    if (!entry.IsValid()) return;
    const CGameItem kept(entry);
    entry.Clear();
    if (m_slots[i] != nullptr) UIItemComp::SetItem(m_slots[i], &entry, -1);
    // The source is recorded as container 22 and this slot, which is how the next click recognises
    // a refine item.
    host.SetMovingItem(kept, kRefineContainer, i);
}

void ZRRefine::ReturnItemBoxItem() {
    for (ItemSlotInfo& entry : g_RefineEntries) {
        if (!entry.m_item.IsValid()) continue;
        // Added before the entry is cleared, since the clear empties the same object. The item
        // still carries its refine slot byte, not its former bag cell.
        ZRItem::AddItemToBag(entry.m_item);
        entry.m_item.Clear();
    }
}

void ZRRefine::doRefine() {
    ItemHost& host = GetItemHost();
    const uint32_t now = host.GetFrameTime();
    // After a click at 10000, one at 10800 is ignored and one at 10801 counts. The flag lets the
    // first click through while the clock is still below the pause.
    if (m_bRefineClicked && now - m_nRefineTime <= kRefinePause) return;
    m_bRefineClicked = true;
    // The pause starts before the entries are checked, so a click with an empty slot also uses it
    // up.
    m_nRefineTime = now;
    for (const ItemSlotInfo& entry : g_RefineEntries)
        if (!entry.m_item.IsValid()) return;
    CMSG_CLIENT_REFINEITEM request;
    for (int32_t i = 0; i < kSlots; ++i) {
        CGameItem& item = g_RefineEntries[i].m_item;
        request.m_items[static_cast<size_t>(i)].Set(item.m_data.m_nGuid, Utf8ToGbk(item.GetTemplate()->m_strName));
        // Cleared only after the id and name are read, and without waiting for the server's
        // answer.
        item.Clear();
    }
    UpdateItems();
    SendGameMessage(kRefineRequest, nullptr, &request);
}

void ZRRefine::OnSlotRollOver(int32_t index) {
    if (index < 0 || index >= kSlots || m_slots[index] == nullptr) return;
    const CGameItem* item = m_slots[index]->GetItem();
    if (item == nullptr || !item->IsValid()) return;
    int32_t target = -1, compare1 = -1, compare2 = -1;
    ZREquip::CompareWithEquipped(g_EquipItems, item->GetItemType(), target, compare1, compare2, true);
    const bool worn = target >= 0 && target < kEquipSlotCount;
    ItemTipData first, second, third;
    // The compare value is shared, so it is stored anew before each tip is built: here 1 when
    // there is a worn item to compare with, otherwise 0.
    ItemTipCompareValue() = compare2 >= 0 ? 1 : (worn ? 1 : 0);
    BuildItemWindowTip(item, first, false, false);
    if (worn) {
        if (compare1 >= 0 && compare1 < kEquipSlotCount) {
            ItemTipCompareValue() = RefineCompareRole(compare1);
            BuildItemWindowTip(&g_EquipItems[compare1], second, false, false);
        }
        if (compare2 >= 0 && compare2 < kEquipSlotCount) {
            ItemTipCompareValue() = 4;
            BuildItemWindowTip(&g_EquipItems[compare2], third, false, false);
        }
    }
    // A comparison tip that was not built is passed in its default state.
    if (ZRItem* items = ZRItem::GetInstance()) items->ShowItemTips(first, kRefineContainer, &second, &third);
}
