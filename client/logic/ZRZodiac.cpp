/*
 * Binds three rows of item slots to worn positions 30 to 41 and turns clicks on them into taking
 * off and putting on. Slots are created first; the update calls then point them at entries of the
 * global worn arrays, so a slot refers to shared data and owns no item. Clicks work only on the
 * player's and hero's rows and talk to the item host, whose carried item decides whether a click
 * picks up, puts back or wears. Hovering works on all three rows.
 */
#include "logic/ZRZodiac.h"

#include "fairygui/GComponent.h"
#include "fairygui/UIEventDispatcher.h"
#include "logic/ItemHost.h"
#include "logic/ItemRequests.h"
#include "logic/ZREquip.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRItem.h"
#include "messages/CGameItem.h"
#include "ui/UIItemComp.h"
#include "ui/ZRBlock.h"

namespace {

// Indexed by row number, so the order must match m_rows.
const char* const kZodiacWindows[3] = {"生肖盒", "其他生肖盒", "英雄生肖盒"};

bool ZodiacWindowOpen(int32_t row) {
    ZRBlock* block = ZRBlock::GetInstance();
    return block != nullptr && block->GetWindow(kZodiacWindows[row]) != nullptr;
}

}  // namespace

ZRZodiac::ZRZodiac() : ZRService(nullptr) {}

ZRZodiac::~ZRZodiac() {
    for (auto& row : m_rows)
        for (UIItemComp*& slot : row)
            if (slot != nullptr) {
                slot->release();
                slot = nullptr;
            }
}

void ZRZodiac::CreateSlot(int32_t row, fairygui::GComponent* button, int32_t index) {
    // The unsigned cast turns a negative index into a huge one, so a single comparison rejects
    // both -1 and 12.
    if (static_cast<uint32_t>(index) >= kSlots || button == nullptr) return;
    UIItemComp* comp = UIItemComp::create(button, kContainer);
    if (comp == nullptr) return;
    // The row holds its own reference, given back when the slot is replaced or in the destructor.
    comp->retain();
    UIItemComp*& slot = m_rows[static_cast<size_t>(row)][static_cast<size_t>(index)];
    if (slot != nullptr) slot->release();
    slot = comp;
    comp->m_nSlotNumber = index;
    // The click handler reads the index back from the button when it fires, whereas the hover
    // handler captures it here.
    button->setCustomData(cocos2d::Value(index));
    TakeSlotCell(button);
    if (row != 1) {
        const bool hero = row == 2;
        auto click = [this, hero, button](fairygui::EventContext*) { OnSlotClick(hero, button->getCustomData().asInt()); };
        SetSlotListener(button, fairygui::UIEventType::Click, this, click);
        SetSlotListener(button, fairygui::UIEventType::RightClick, this, click);
    } else {
        // The viewed player's row only shows.
        RemoveSlotListener(button, fairygui::UIEventType::Click, this);
        RemoveSlotListener(button, fairygui::UIEventType::RightClick, this);
    }
    SetSlotListener(button, fairygui::UIEventType::RollOver, this,
                    [this, row, index](fairygui::EventContext*) { OnSlotRollOver(row, index); });
    SetSlotListener(button, fairygui::UIEventType::RollOut, this, [](fairygui::EventContext*) {
        if (ZRItem* items = ZRItem::GetInstance()) items->HideItemTips();
    });
}

void ZRZodiac::CreateMyItemComp(fairygui::GComponent* button, int32_t index) { CreateSlot(0, button, index); }
void ZRZodiac::CreateOtherItemComp(fairygui::GComponent* button, int32_t index) { CreateSlot(1, button, index); }
void ZRZodiac::CreateZeroItemComp(fairygui::GComponent* button, int32_t index) { CreateSlot(2, button, index); }

// Slot i gets worn entry 30 + i, so slot 3 refers to entry 33.
void ZRZodiac::UpdateMyItems() { SetSlotItems(m_rows[0].data(), &g_EquipItems[kFirstWornSlot], nullptr); }

void ZRZodiac::UpdateZeroItems() { SetSlotItems(m_rows[2].data(), &g_EquipItemsSecond[kFirstWornSlot], nullptr); }

void ZRZodiac::UpdateOtherItems() {
    // Every viewed-player message rebuilds the map, so its entries cannot be
    // kept; the slot refers to the entry's copy in the viewed worn array, which
    // stays put and is refreshed from the map with it.
    for (int32_t i = 0; i < kSlots; ++i) {
        UIItemComp* slot = m_rows[1][static_cast<size_t>(i)];
        if (slot == nullptr) continue;
        const int32_t worn = kFirstWornSlot + i;
        // The map only decides whether the position is worn; a missing key gives the slot a null
        // item.
        const bool found = g_ViewedEquipMap.find(worn) != g_ViewedEquipMap.end();
        UIItemComp::SetItem(slot, found ? &g_EquipItemsThird[worn] : nullptr, -1);
    }
}

void ZRZodiac::UpdateItems(float) {
    for (int32_t row : {0, 1, 2}) {
        if (!ZodiacWindowOpen(row)) continue;
        for (UIItemComp* slot : m_rows[static_cast<size_t>(row)])
            if (slot != nullptr) slot->RefreshView();
    }
}

void ZRZodiac::OnSlotRollOver(int32_t row, int32_t index) {
    if (static_cast<uint32_t>(index) >= kSlots) return;
    UIItemComp* slot = m_rows[static_cast<size_t>(row)][static_cast<size_t>(index)];
    const CGameItem* item = slot != nullptr ? slot->GetItem() : nullptr;
    // An emptied worn entry still has an address, so a non-null pointer alone does not mean there
    // is an item to show.
    if (item == nullptr || !item->IsValid()) return;
    ItemTipData tip;
    BuildItemWindowTip(item, tip, row == 2, row == 1);
    if (ZRItem* items = ZRItem::GetInstance()) items->ShowItemTips(tip, kContainer, nullptr, nullptr);
}

void ZRZodiac::OnSlotClick(bool hero, int32_t index) {
    if (static_cast<uint32_t>(index) >= kSlots) return;
    UIItemComp* slot = m_rows[hero ? 2 : 0][static_cast<size_t>(index)];
    if (slot == nullptr) return;
    ItemHost& host = GetItemHost();
    const CGameItem* carried = host.GetCarriedItem();
    if (carried != nullptr && carried->IsValid()) {
        int32_t source = -1, cell = -1;
        host.GetCarriedSource(source, cell);
        // An item lifted from this same box goes back whichever slot is clicked: one taken from
        // slot 3 also returns on a click at slot 5.
        if (source == (hero ? kHeroContainer : kContainer)) {
            host.RestoreMovingItem();
            return;
        }
        // Other sources are ignored and the item stays carried.
        if (source != (hero ? 2 : 0)) return;
        tagItemRequest request;
        request.m_byKind = hero ? 1 : 0;
        request.m_nSource = hero ? 2 : 0;
        request.m_nSourceSlot = -1;
        // The target is a worn position and the asked slot is the cell the item came from: slot 3
        // with an item from cell 5 gives 33 and 5.
        request.m_nTarget = kFirstWornSlot + index;
        request.m_nAskedSlot = cell;
        request.m_item.CopyFrom(carried);
        if (!request.m_item.IsValid()) return;
        ZRItem::PlayItemSound(request.m_item);
        ZRItem* items = ZRItem::GetInstance();
        // The request must be accepted before anything is sent; on refusal the item stays carried.
        if (items == nullptr || !items->BeginItemRequest(request, hero ? 1 : 0)) return;
        const uint8_t wornSlot = static_cast<uint8_t>(kFirstWornSlot + index);
        if (hero)
            host.SendHeroWearItem(wornSlot, request.m_item);
        else
            SendWearItem(wornSlot, request.m_item);
        host.ClearMovingItem();
        return;
    }
    CGameItem* shown = slot->GetItem();
    if (shown == nullptr || !shown->IsValid()) return;
    // The copy has to come first, because shown points at the worn entry itself, which is emptied
    // next.
    CGameItem copy;
    copy.CopyFrom(shown);
    // The worn entry is emptied here; the server's answer fills it again.
    shown->m_nTemplateIndex = -1;
    shown->m_bySlot = 255;
    shown->m_data.Reset();
    UIItemComp::SetItem(slot, shown, -1);
    // The container and index recorded here let the next click recognise the item as lifted from
    // this box.
    host.SetMovingItem(copy, hero ? kHeroContainer : kContainer, index);
}
