// The item carried by the mouse: picking it up, showing it next to the
// pointer, putting it back where it came from, and the stack-split prompt.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/ZREngine.h"
#include "core/ZRText.h"
#include "fairygui/GButton.h"
#include "fairygui/GTextField.h"
#include "gui/MainScreenHost.h"
#include "gui/UIMainModule.h"
#include "gui/UIScriptDlgWnd.h"
#include "logic/ZRAuction.h"
#include "logic/ZRBag.h"
#include "logic/ItemHost.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRItem.h"
#include "logic/ZRMail.h"
#include "logic/ZRRefine.h"
#include "logic/ZRStorage.h"
#include "logic/ZRTrade.h"
#include "logic/ZRUpgradeEquip.h"
#include "messages/MsgScriptDlg.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "settings/ZRSettings.h"
#include "ui/UIItemComp.h"
#include "ui/ZRDialog.h"
#include "core/UIMessageBoxWnd.h"

uint32_t UIMainModule::s_nPutBackTick = 0;
int32_t UIMainModule::s_nPutBackSlot = -1;

namespace {
bool CarriedIdShown() {
    const ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    return settings != nullptr && settings->m_clientSetup.ShowMoveItemMakeIndex;
}

// A worn record of the player (false) or the hero, by index; null outside.
CGameItem* CarriedWornSlot(bool hero, int64_t index) {
    if (index < 0 || index >= kEquipSlotCount) return nullptr;
    return hero ? &g_EquipItemsSecond[index] : &g_EquipItems[index];
}

// A decimal number, 0 when the text has none.
int64_t SplitCountOf(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), INT32_MAX);
    return negative ? -value : value;
}

// A record that is empty or already holds this very item can take it back;
// one holding another item keeps it and ours goes to the bag.
bool CarriedFitsRecord(const CGameItem& record, const CGameItem& item) {
    return !record.IsValid() || record.m_data.m_nGuid == item.m_data.m_nGuid;
}

// The script dialog an item box item came from: by its key, the first open one for key 0.
UIScriptDlgWnd* CarriedSourceDialog(const UIMainModule& main, uint64_t key) {
    if (key != 0) return main.FindScriptDlg(key);
    for (const auto& [id, windows] : main.ScriptDlgs())
        if (!windows.empty()) return windows.front();
    return nullptr;
}
}  // namespace

void UIMainModule::PositionMovingItem(const cocos2d::Vec2& position) {
    if (m_uiMovingItemButton == nullptr) return;
    m_uiMovingItemButton->setPosition(std::round(position.x - m_uiMovingItemButton->getWidth() * 0.5f),
                                      std::round(position.y - m_uiMovingItemButton->getHeight() * 0.5f));
}

void UIMainModule::PickUpItem(const CGameItem* item, int32_t type, int32_t slot, const cocos2d::Vec2* position) {
    if (item == nullptr) {
        ClearMovingItem();
        return;
    }
    SetMovingItem(*item, type, slot, position);
}

void UIMainModule::SetMovingItem(const CGameItem& item, int32_t type, int32_t slot, const cocos2d::Vec2* position) {
    m_movingItem = item;
    if (m_uiMovingItemBox != nullptr) {
        m_uiMovingItemBox->m_nWindowValue1 = type;
        m_uiMovingItemBox->m_nWindowValue2 = slot;
        m_uiMovingItemBox->m_nOwnerId = 0;
        m_uiMovingItemBox->m_strName.clear();
        m_uiMovingItemBox->m_strCommand.clear();
        m_uiMovingItemBox->UpdateNameAndCount();
        m_uiMovingItemBox->SetCountText(0);
    }
    if (m_uiMovingItemIdx != nullptr) {
        const bool shown = CarriedIdShown();
        if (shown) m_uiMovingItemIdx->setText(fmt::format("ID: {}", item.m_data.m_nGuid));
        m_uiMovingItemIdx->setVisible(shown);
    }
    ZRItem::PlayItemSound(item);
    cocos2d::Vec2 at;
    if (position != nullptr) {
        at = *position;
    } else {
        // No pointer event: where the mouse last was, counted from the top as
        // the button is placed (the map's own pointer counts y upwards).
        GetItemHost().GetMousePosition(at.x, at.y);
    }
    PositionMovingItem(at);
    if (m_uiMovingItemButton != nullptr) m_uiMovingItemButton->setVisible(true);
}

void UIMainModule::ClearMovingItem() {
    m_movingItem = CGameItem();
    if (m_uiMovingItemBox != nullptr) {
        if (m_uiMovingItemBox->m_nWindowValue1 == 25) {
            m_uiMovingItemBox->m_nOwnerId = 0;
            m_uiMovingItemBox->m_strName.clear();
            m_uiMovingItemBox->m_strCommand.clear();
        }
        m_uiMovingItemBox->m_nWindowValue1 = -1;
        m_uiMovingItemBox->m_nWindowValue2 = -1;
        m_uiMovingItemBox->UpdateNameAndCount();
    }
    if (m_uiMovingItemButton != nullptr && m_uiMovingItemButton->isVisible()) m_uiMovingItemButton->setVisible(false);
}

void UIMainModule::HideMovingItemUI() {
    if (m_uiMovingItemButton != nullptr) m_uiMovingItemButton->setVisible(false);
}

void UIMainModule::ShowMovingItemUI() {
    if (m_uiMovingItemButton != nullptr) m_uiMovingItemButton->setVisible(true);
}

void UIMainModule::RetrieveCarriedDialogItem() {
    if (m_uiMovingItemBox == nullptr || !m_movingItem.IsValid()) return;
    CMSG_CLIENT_SCRIPTDLG_RETRIEVEITEM body;
    body.m_nDlgId = m_uiMovingItemBox->m_nOwnerId;
    body.m_strCtrlName = Utf8ToGbk(m_uiMovingItemBox->m_strName);
    body.m_nItemId = m_movingItem.m_data.m_nGuid;
    GetMainScreenHost().SendGameMessage(1603008, 0, &body);
    ClearMovingItem();
}

void UIMainModule::RestoreMovingItem(uint64_t key) {
    if (!m_movingItem.IsValid()) return;
    if (key != 0 && key != m_movingItem.m_data.m_nGuid) return;
    const int32_t type = m_uiMovingItemBox != nullptr ? m_uiMovingItemBox->m_nWindowValue1 : -1;
    const int32_t slot = m_uiMovingItemBox != nullptr ? m_uiMovingItemBox->m_nWindowValue2 : -1;
    const CGameItem item = m_movingItem;
    // Wherever a put-back falls back on a free bag or hero bag cell and finds
    // none, the item stays in the hand: cleared, it would be shown nowhere until
    // the next full list.
    switch (type) {
    case 0:
    case 15: {
        ZRBag* bag = ZRBag::GetInstance();
        if (bag == nullptr || !bag->IsInRange(slot, true)) break;
        // A slot that meanwhile holds another item (one whose template is not
        // loaded too) keeps it; ours goes to a free cell.
        int32_t cell = slot;
        const CGameItem& there = bag->m_items[static_cast<size_t>(slot)];
        if (!there.IsEmpty() && there.m_data.m_nGuid != item.m_data.m_nGuid) {
            if (!ZRItem::AddItemToBag(item)) return;
            const CGameItem* placed = bag->FindItemById(item.m_data.m_nGuid);
            cell = placed != nullptr ? static_cast<int32_t>(placed - bag->m_items.data()) : -1;
        } else {
            // Stored, the server told, and shown in its cell.
            bag->PlaceItemInBagSlot(slot, item);
        }
        // Either way the put-back is stamped with the cell it went to.
        s_nPutBackTick = NowMs();
        s_nPutBackSlot = cell;
        break;
    }
    case 2:
        if (slot < 0 || slot >= kHeroBagCellCount) break;
        // As in the bag: a cell that meanwhile holds another item keeps it.
        if (!g_HeroItems[slot].IsEmpty() && g_HeroItems[slot].m_data.m_nGuid != item.m_data.m_nGuid) {
            if (!ZRItem::AddItemToHeroBag(item)) return;
            break;
        }
        g_HeroItems[slot] = item;
        if (g_pProtection != nullptr && UIGet_HeroBag() != nullptr) g_pProtection->m_heroBag.UpdateUIItemComp();
        break;
    case 3:
    case 4:
    case 6:
    case 7:
        // Own (3, 6) or hero (4, 7) equipment: the record, then its slot shows it.
        if (CGameItem* worn = CarriedWornSlot(type == 4 || type == 7, slot)) {
            *worn = item;
            if (g_pProtection != nullptr)
                if (UIItemComp* comp = g_pProtection->m_equip.GetSlotComp(type, slot)) comp->RefreshView();
        }
        break;
    case 12:
        if (CGameItem* worn = CarriedWornSlot(false, int64_t{30} + slot)) *worn = item;
        break;
    case 13:
        if (CGameItem* worn = CarriedWornSlot(true, int64_t{30} + slot)) *worn = item;
        break;
    case 1: {
        // The pick-up emptied the storage record: the item lives only in the
        // hand until it goes back. The storage's own placing decides where: the
        // record holding it already (a refresh came meanwhile), else its cell,
        // else a free cell of the page shown; with none it stays in the hand.
        if (slot < 0 || slot >= kStorageCellCount) break;
        CGameItem back = item;
        if (ZRItem::FindStorageItem(item.m_data.m_nGuid) == nullptr) back.m_bySlot = static_cast<uint8_t>(slot);
        if (!ZRItem::AddItemToStorage(back)) return;
        CGameItem* record = ZRItem::FindStorageItem(item.m_data.m_nGuid);
        const int32_t index = record != nullptr ? static_cast<int32_t>(record - g_ItemList) : -1;
        const int32_t page = index / ZRStorage::kPageCapacity;
        if (g_pProtection != nullptr && index >= 0 && page < ZRStorage::kPages)
            if (UIItemComp* comp = g_pProtection->m_storage.m_slots[page].At(index % ZRStorage::kPageCapacity))
                UIItemComp::SetItem(comp, record, -1);
        break;
    }
    case 21:
        if (g_pProtection != nullptr && UIGet_UpgradeEquip() != nullptr) {
            ZRUpgradeEquip& upgrade = g_pProtection->m_upgradeEquip;
            if (!CarriedFitsRecord(upgrade.m_item, item)) {
                if (!ZRItem::AddItemToBag(item)) return;
                break;
            }
            upgrade.m_item = item;
            if (UIItemComp* comp = upgrade.m_slots.At(0)) UIItemComp::SetItem(comp, &upgrade.m_item, -1);
        }
        break;
    case 22:
        if (slot >= 0 && slot < ZRRefine::kSlots) {
            CGameItem& entry = g_RefineEntries[slot].m_item;
            if (!CarriedFitsRecord(entry, item)) {
                if (!ZRItem::AddItemToBag(item)) return;
                break;
            }
            entry = item;
            entry.m_bySlot = static_cast<uint8_t>(slot);
            if (g_pProtection != nullptr)
                if (UIItemComp* comp = g_pProtection->m_refine.GetSlot(slot)) UIItemComp::SetItem(comp, &entry, -1);
        }
        break;
    case 25:
        if (m_uiMovingItemBox != nullptr) {
            if (UIScriptDlgWnd* dialog = CarriedSourceDialog(*this, uint64_t(m_uiMovingItemBox->m_nOwnerId))) {
                dialog->SetItemBoxItem(m_uiMovingItemBox->m_strName, &item, false);
                break;
            }
            // The dialog closed while the item was in the hand: its close gave
            // back only the items still in its boxes, so this one is asked for
            // as a drop on a free quick-bar cell asks for it.
            if (m_uiMovingItemBox->m_nOwnerId != 0) {
                RetrieveCarriedDialogItem();
                return;
            }
        }
        break;
    case 27: {
        // A mail item exists only in its slot: when the slot is gone or taken
        // it goes back to the bag rather than being lost.
        UIItemComp* comp = nullptr;
        if (g_pProtection != nullptr && slot >= 0 && slot < ZRMail::kSlots)
            comp = g_pProtection->m_mail.m_writeSlots.At(slot);
        const CGameItem* shown = comp != nullptr ? comp->GetItem() : nullptr;
        if (comp == nullptr || (shown != nullptr && shown->IsValid())) {
            if (!ZRItem::AddItemToBag(item)) return;
            break;
        }
        CGameItem& own = g_pProtection->m_mail.m_items[slot];
        own = item;
        UIItemComp::SetItem(comp, &own, -1);
        break;
    }
    case 39: {
        // The auction's sell slot shows it again and names it; without the
        // slot (or with another item in it) it goes back to the bag.
        ZRAuction* auction = g_pProtection != nullptr ? &g_pProtection->m_auction : nullptr;
        UIItemComp* comp = auction != nullptr ? auction->m_operatorSlots.At(1) : nullptr;
        if (comp == nullptr || !CarriedFitsRecord(auction->m_operatorItems[1], item)) {
            if (!ZRItem::AddItemToBag(item)) return;
            break;
        }
        auction->m_operatorItems[1] = item;
        UIItemComp::SetItem(comp, &auction->m_operatorItems[1], -1);
        auction->RefreshOperatorText(1);
        break;
    }
    case 40: {
        ZRTrade* market = g_pProtection != nullptr ? &g_pProtection->m_trade : nullptr;
        UIItemComp* comp = market != nullptr && slot >= 0 && slot < ZRTrade::kSlots ? market->m_sell.At(slot) : nullptr;
        if (comp == nullptr || !CarriedFitsRecord(market->m_items[slot], item)) {
            if (!ZRItem::AddItemToBag(item)) return;
            break;
        }
        market->m_items[slot] = item;
        UIItemComp::SetItem(comp, &market->m_items[slot], -1);
        break;
    }
    case 17: {
        // The own stall's slot shows it again; without the slot (or with
        // another item in it) it goes back to the bag.
        ZRStall* stall = g_pProtection != nullptr ? &g_pProtection->m_stall : nullptr;
        const bool inRange = stall != nullptr && slot >= 0 && size_t(slot) < stall->m_ownGoods.size();
        UIItemComp* comp = inRange ? stall->m_ownSlots.At(slot) : nullptr;
        if (comp == nullptr || !CarriedFitsRecord(stall->m_ownGoods[size_t(slot)], item)) {
            if (!ZRItem::AddItemToBag(item)) return;
            break;
        }
        stall->m_ownGoods[size_t(slot)] = item;
        UIItemComp::SetItem(comp, &stall->m_ownGoods[size_t(slot)], -1);
        break;
    }
    default:
        // Other players' views, the deal, dialog displays, mail being read,
        // the carried slot itself, notices and unknown types: only the hand empties.
        break;
    }
    ClearMovingItem();
}

bool UIMainModule::SplitItem(const CGameItem* item, bool hero) {
    if (!m_bShiftDown || item == nullptr || !item->IsStackable() || item->m_nTemplateIndex == -1 ||
        item->m_data.m_nCount < 2)
        return false;
    UIInputBoxWnd* box = ZRDialog::ShowNumberInputBox(fmt::format("你想拆分多少 {} ？", item->GetName()), std::string());
    if (box == nullptr) return false;
    // The prompt may outlive the record it was opened for: find the stack again by id.
    const uint64_t id = item->m_data.m_nGuid;
    box->m_okCallback = [id, hero, box]() { ConfirmSplit(id, hero, box->GetInputText()); };
    box->m_strOkEventKey.clear();
    return true;
}

void UIMainModule::ConfirmSplit(uint64_t itemId, bool hero, const std::string& input) {
    const int64_t n = SplitCountOf(input);
    if (n < 1) {
        ZRDialog::ShowMessageBox("拆分数量最低为1", 10);
        return;
    }
    CGameItem* item = nullptr;
    if (hero) {
        item = ZRItem::FindHeroBagItem(itemId);
    } else if (ZRBag* bag = ZRBag::GetInstance()) {
        item = bag->FindItemById(itemId);
    }
    if (item == nullptr || !item->IsValid() || !item->IsStackable()) return;
    const int64_t count = item->m_data.m_nCount;
    if (count < 2) return;
    SendDismantleItem(hero ? 1 : 0, static_cast<int32_t>(std::min<int64_t>(count - 1, n)), *item);
}
