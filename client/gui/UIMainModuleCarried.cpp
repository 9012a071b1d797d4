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
#include "logic/ZRBag.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRItem.h"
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
        GetMainScreenHost().GetMapPointer(at.x, at.y);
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

void UIMainModule::RestoreMovingItem(uint64_t key) {
    if (!m_movingItem.IsValid()) return;
    if (key != 0 && key != m_movingItem.m_data.m_nGuid) return;
    const int32_t type = m_uiMovingItemBox != nullptr ? m_uiMovingItemBox->m_nWindowValue1 : -1;
    const int32_t slot = m_uiMovingItemBox != nullptr ? m_uiMovingItemBox->m_nWindowValue2 : -1;
    const CGameItem item = m_movingItem;
    switch (type) {
    case 0:
    case 15: {
        ZRBag* bag = ZRBag::GetInstance();
        if (bag == nullptr || !bag->IsInRange(slot, true)) break;
        // A slot that meanwhile holds another item keeps it; ours goes to a free cell.
        const CGameItem& there = bag->m_items[static_cast<size_t>(slot)];
        if (there.IsValid() && there.m_data.m_nGuid != item.m_data.m_nGuid) {
            ZRItem::AddItemToBag(item);
            break;
        }
        ZRItem::PutBagItemAt(slot, item);
        s_nPutBackTick = NowMs();
        s_nPutBackSlot = slot;
        break;
    }
    case 2:
        if (slot >= 0 && slot < kHeroBagCellCount) g_HeroItems[slot] = item;
        break;
    case 3:
    case 6:
        if (CGameItem* worn = CarriedWornSlot(false, slot)) *worn = item;
        break;
    case 4:
    case 7:
        if (CGameItem* worn = CarriedWornSlot(true, slot)) *worn = item;
        break;
    case 12:
        if (CGameItem* worn = CarriedWornSlot(false, int64_t{30} + slot)) *worn = item;
        break;
    case 13:
        if (CGameItem* worn = CarriedWornSlot(true, int64_t{30} + slot)) *worn = item;
        break;
    case 17:
    case 39:
    case 40:
        // The stall, auction and consignment windows take it back into their
        // slots when they are open; otherwise it goes back to the bag.
        ZRItem::AddItemToBag(item);
        break;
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
