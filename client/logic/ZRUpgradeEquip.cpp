/*
 * Serves a window with one item box and a list of equipment that can be upgraded or taken back.
 * ShowRequestData empties both and asks the server for the list, SetList stores it, and the script
 * reads it page by page through GetUpdateItemData. That call also notes which list entry stands at
 * which icon position, and UpdateImage needs those notes to fill the buttons later. The box item
 * lives in m_item: a click swaps it with the carried item, and SendUpgradeEquip sends its id and
 * starts a waiting time kept by the host.
 */
#include "logic/ZRUpgradeEquip.h"

#include <nlohmann/json.hpp>

#include "core/ZRColor.h"
#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "core/ZRLog.h"
#include "engine/CCSpriteFrame.h"
#include "engine/CCTexture2D.h"
#include "fairygui/GButton.h"
#include "fairygui/GComponent.h"
#include "logic/ItemHost.h"
#include "logic/ItemRequests.h"
#include "logic/ItemTipData.h"
#include "logic/ZREquip.h"
#include "logic/ZRItem.h"
#include "messages/ItemTemplate.h"
#include "messages/MsgEquip.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "ui/UIItemComp.h"

namespace {
constexpr int32_t kEiatNameColour = 9;
constexpr int32_t kEiatAtUpgrader = 3840;
constexpr int32_t kRequestList = 1602156;
constexpr int32_t kRequestGetBack = 1602157;
constexpr int32_t kRequestUpgrade = 1602158;
// Added to the host's frame time after an upgrade request, so it is in the same unit.
constexpr uint32_t kUpgradeLock = 500;

// The attribute has two forms. With a non-zero first value the second is the colour itself;
// otherwise the second is a palette index. A missing attribute or an index outside 0 to 255, such
// as 300, falls back to entry 255.
uint32_t UpgradeNameColour(const CGameItem& item) {
    const tagItemAttr* a = item.FindAttr(kEiatNameColour);
    if (a != nullptr && a->m_nValue1 != 0) return static_cast<uint32_t>(a->m_nValue2);
    const int64_t index = a != nullptr && a->m_nValue2 >= 0 && a->m_nValue2 <= 255 ? a->m_nValue2 : 255;
    return ZRColorPalette[index];
}

// The first matching attribute gives the time; "-1" tells the script that there is none.
std::string UpgradeTimeText(const CGameItem& item) {
    for (const tagItemAttr& a : item.m_data.m_vecAddAttr)
        if (a.m_wType == kEiatAtUpgrader) return FormatLocalTime(1, a.m_nValue2);
    return "-1";
}

// Null when the engine or its resources are not there; SetButtonIconFromImage accepts that.
ZRImage* UpgradeImage(int32_t imageId) {
    ZRRes* res = g_pEngine != nullptr ? g_pEngine->getRes() : nullptr;
    return res != nullptr ? res->GetImageById(imageId, 0, 0) : nullptr;
}

// Makes an icon of the whole texture. On false the button is untouched, so the caller decides
// whether an old icon stays.
bool SetButtonIconFromImage(fairygui::GButton* button, ZRImage* image) {
    if (image == nullptr || image->m_texture == nullptr) return false;
    const cocos2d::Size size = image->m_texture->getContentSize();
    cocos2d::SpriteFrame* frame =
        cocos2d::SpriteFrame::createWithTexture(image->m_texture, cocos2d::Rect(0, 0, size.width, size.height));
    if (frame == nullptr) return false;
    button->setSpriteFrameIcon(frame);
    return true;
}
}  // namespace

ZRUpgradeEquip::ZRUpgradeEquip() : ZRService(nullptr) {
    m_slots.Resize(1);
    // -1 means that no list entry belongs to the position; 0 would point to the first one.
    m_iconRecord.fill(-1);
}

ZRUpgradeEquip::~ZRUpgradeEquip() = default;

void ZRUpgradeEquip::OnSceneEnter(ZRSceneObject* scene) { ZRService::OnSceneEnter(scene); }

// Has to follow a change of m_item, or the box goes on showing the old state. Does nothing before
// CreateItemComp has made the slot.
void ZRUpgradeEquip::ShowBoxSlot() {
    if (UIItemComp* slot = m_slots.At(0)) UIItemComp::SetItem(slot, &m_item, -1);
}

// True goes with an empty box, false with a filled one. The window is ensured first, so that the
// event finds it.
void ZRUpgradeEquip::RaiseShowWeaponImg(bool show) {
    ItemHost& host = GetItemHost();
    host.EnsureUpgradeWindow();
    host.DispatchUiEvent("ShowWeaponImg", show ? 1 : 0);
}

void ZRUpgradeEquip::CreateItemComp(fairygui::GComponent* component) {
    if (m_slots.GetCount() > 0 && component != nullptr) {
        // The box is a slot like any other: what a script left on the cell goes.
        TakeSlotCell(component);
        if (UIItemComp* comp = UIItemComp::create(component, kBoxContainer)) {
            comp->m_nSlotNumber = 0;
            m_slots.Set(0, comp);
        }
    }
    if (UIItemComp* slot = m_slots.At(0)) {
        // Also runs for a new slot, so an item placed before the cell was created appears at once.
        UIItemComp::SetItem(slot, &m_item, -1);
        slot->RefreshView();
    }
}

// Replaces the whole list, so indexes handed out earlier now mean other entries or none; the
// methods that take an index check its range for that reason.
void ZRUpgradeEquip::SetList(std::vector<CGameItem> list) { m_list = std::move(list); }

std::string ZRUpgradeEquip::GetItemNameByIndex(int32_t index) const {
    if (index < 0 || index >= GetEquipVecSize() || !m_list[static_cast<size_t>(index)].IsValid()) return std::string();
    return m_list[static_cast<size_t>(index)].GetName();
}

// Gives the id as decimal text, which keeps all 64 bits. Unlike the name, it is returned for an
// invalid item too.
std::string ZRUpgradeEquip::GetItemIDByIndex(int32_t index) const {
    if (index < 0 || index >= GetEquipVecSize()) return std::string();
    return std::to_string(m_list[static_cast<size_t>(index)].m_data.m_nGuid);
}

// Lists the entries from start up to but not including end, with a negative start taken as 0. For
// 10 to 20 in a list of 13 it returns entries 10 to 12 and notes them for positions 0 to 2. If no
// entry is in range, the text is "null" and not an empty array.
std::string ZRUpgradeEquip::GetUpdateItemData(int32_t start, int32_t end) {
    nlohmann::json array;
    int32_t position = 0;
    for (int64_t i = std::max(start, 0); i < end && i < GetEquipVecSize(); ++i, ++position) {
        const CGameItem& item = m_list[static_cast<size_t>(i)];
        // Ten icon positions: a longer page is listed whole, its icons only to ten.
        if (position < kIconPositions) m_iconRecord[static_cast<size_t>(position)] = static_cast<int32_t>(i);
        array.push_back({{"name", item.GetName()},
                         {"color", UpgradeNameColour(item)},
                         {"imgID", item.GetIcon()},
                         {"time", UpgradeTimeText(item)}});
    }
    return array.dump();
}

// Only sends the request; the entry stays in the list until SetList brings a new one.
void ZRUpgradeEquip::SendGetBackEquip(int32_t index) {
    if (index < 0 || index >= GetEquipVecSize()) return;
    const CGameItem& item = m_list[static_cast<size_t>(index)];
    if (!item.IsValid()) return;
    CMSG_CLIENT_GETBACKUPGRADEEQUIP body;
    body.m_nItemId = item.m_data.m_nGuid;
    SendGameMessage(kRequestGetBack, nullptr, &body);
}

bool ZRUpgradeEquip::IsCanSendUpgradeEquip() {
    // Without a game scene there is no upgrade clock: nothing may be sent.
    ItemHost& host = GetItemHost();
    return host.HasUpgradeClock() && host.GetFrameTime() >= host.GetUpgradeAllowedTime();
}

// Sends the id of the box item with the chosen kind, which m_byMode remembers. The waiting time is
// not tested here but by IsCanSendUpgradeEquip. The item stays in the box.
void ZRUpgradeEquip::SendUpgradeEquip(uint8_t kind) {
    if (!m_item.IsValid() || !GetItemHost().HasUpgradeClock()) return;
    m_byMode = kind;
    CMSG_CLIENT_UPGRADEEQUIP body;
    body.m_byChoice = kind;
    body.m_nItemId = m_item.m_data.m_nGuid;
    SendGameMessage(kRequestUpgrade, nullptr, &body);
    ItemHost& host = GetItemHost();
    // A request at frame time 10000 blocks the next one until 10500.
    host.SetUpgradeAllowedTime(host.GetFrameTime() + kUpgradeLock);
}

void ZRUpgradeEquip::ShowItemInfoByIndex(int32_t index) {
    if (index < 0 || index >= GetEquipVecSize() || !m_list[static_cast<size_t>(index)].IsValid()) return;
    ItemTipData tip;
    BuildItemWindowTip(&m_list[static_cast<size_t>(index)], tip, false, false);
    if (ZRItem* items = ZRItem::GetInstance()) items->ShowItemTips(tip, kBoxContainer, nullptr, nullptr);
}

// Reads the item through the slot, so the tip matches what the box shows.
void ZRUpgradeEquip::ShowItemBoxInfo() {
    UIItemComp* slot = m_slots.At(0);
    const CGameItem* item = slot != nullptr ? slot->GetItem() : nullptr;
    if (item == nullptr || !item->IsValid()) return;
    ItemTipData tip;
    BuildItemWindowTip(item, tip, false, false);
    if (ZRItem* items = ZRItem::GetInstance()) items->ShowItemTips(tip, kBoxContainer, nullptr, nullptr);
}

// Puts the carried item into the box, swaps it with the one there or, with nothing carried, picks
// the box item up. Returns true only after a placement that leaves no item carried from the bag;
// refusing and picking up both return false.
bool ZRUpgradeEquip::UIItemCompBoxClick() {
    if (m_slots.At(0) == nullptr) return false;
    ItemHost& host = GetItemHost();
    const CGameItem* carried = host.GetCarriedItem();
    if (carried != nullptr && carried->IsValid()) {
        int32_t type = -1, cell = -1;
        host.GetCarriedSource(type, cell);
        // Accepts a bag item with a known cell or one lifted from the box itself.
        if (!((type == 0 && cell != -1) || type == kBoxContainer)) return false;
        // Copied first, because the pointer belongs to the host and the calls below change what is
        // being carried.
        const CGameItem placed(*carried);
        if (m_item.IsValid()) {
            CGameItem kept(m_item);
            // The old item takes over the slot number of the new one, so it can go to the place
            // that the new one left.
            kept.m_bySlot = placed.m_bySlot;
            m_item.CopyFrom(&placed);
            m_item.m_bySlot = 255;
            ShowBoxSlot();
            RaiseShowWeaponImg(false);
            host.SetMovingItem(kept, type, cell);
        } else {
            m_item.CopyFrom(&placed);
            m_item.m_bySlot = 255;
            ShowBoxSlot();
            RaiseShowWeaponImg(false);
            host.ClearMovingItem();
        }
        int32_t after = -1, afterCell = -1;
        // After a swap with a bag item the old one is carried with source 0, which makes the
        // result false.
        if (!host.GetCarriedSource(after, afterCell)) after = -1;
        return after != 0;
    }
    if (!m_item.IsValid()) return false;
    // The copy must come before Clear, as it is what gets carried away.
    const CGameItem kept(m_item);
    m_item.Clear();
    ShowBoxSlot();
    RaiseShowWeaponImg(true);
    host.SetMovingItem(kept, kBoxContainer, 0);
    return false;
}

// Drops the item without returning it to the bag; BackItem is the way to keep it.
void ZRUpgradeEquip::ClearItemBox() {
    m_item.Clear();
    ShowBoxSlot();
    RaiseShowWeaponImg(true);
}

void ZRUpgradeEquip::ClearUIItemComp() {
    m_item.Clear();
    UIItemComp* slot = m_slots.GetCount() > 0 ? m_slots.At(0) : nullptr;
    if (slot == nullptr) {
        ZRLOG_BARE("UIItemComp: 空指针！");
        return;
    }
    // The window may have destroyed the cell while the pointer stayed, so the slot is looked up
    // before it is used.
    if (!UIItemComp::FindLive(slot)) {
        ZRLOG_BARE("UIItemComp: 野指针！");
        return;
    }
    slot->ClearItem(false);
    UIItemComp::SetItem(slot, &m_item, -1);
    slot->m_bHideDetail = false;
    slot->RefreshView();
}

// If the bag does not take the item, it stays in the box and is not lost.
void ZRUpgradeEquip::BackItem() {
    if (!m_item.IsValid() || !ZRItem::AddItemToBag(m_item)) return;
    m_item.Clear();
    ShowBoxSlot();
}

// Clears the old list before asking, so nothing outdated is shown while waiting. Without a local
// player nothing is sent, but list and box are emptied all the same.
void ZRUpgradeEquip::ShowRequestData() {
    m_list.clear();
    if (GetItemHost().HasLocalPlayer()) SendGameMessage(kRequestList, nullptr, nullptr);
    m_item.Clear();
    ShowBoxSlot();
}

void ZRUpgradeEquip::UpdateItem() { GetItemHost().TriggerUpdateCxx("武器升级/武器升级窗口"); }

void ZRUpgradeEquip::UpdateBox() { m_slots.RefreshAll(); }

// Both are reset together: a flag left set would keep UpdateImage from filling the position for a
// new page.
void ZRUpgradeEquip::ClearIconRecord() {
    m_iconRecord.fill(-1);
    m_iconFlags.fill(false);
}

// A position outside the ten still gets its icon but no flag. If the image is missing, the old
// icon is removed so that it cannot pass for the new item's.
void ZRUpgradeEquip::SetBtnSpriteImg(fairygui::GButton* button, int32_t imageId, int32_t position) {
    if (button == nullptr) return;
    if (SetButtonIconFromImage(button, UpgradeImage(imageId))) {
        if (position >= 0 && position < kIconPositions) m_iconFlags[static_cast<size_t>(position)] = true;
    } else {
        button->setSpriteFrameIcon(nullptr);
    }
}

// Fills a position once, from the entry noted by GetUpdateItemData. If the image cannot be had
// yet, the flag stays clear and a later call tries again; the button is made visible either way.
void ZRUpgradeEquip::UpdateImage(fairygui::GButton* button, int32_t position) {
    if (button == nullptr || position < 0 || position >= kIconPositions) return;
    const size_t p = static_cast<size_t>(position);
    if (m_iconFlags[p]) return;
    const int32_t index = m_iconRecord[p];
    if (index < 0 || index >= GetEquipVecSize()) return;
    if (SetButtonIconFromImage(button, UpgradeImage(m_list[static_cast<size_t>(index)].GetIcon()))) m_iconFlags[p] = true;
    if (!button->isVisible()) button->setVisible(true);
}

// Leaves the position's flag alone, so UpdateImage puts the icon back only after ClearIconRecord.
void ZRUpgradeEquip::ClearBtnSprite(fairygui::GButton* button) {
    if (button != nullptr) button->setSpriteFrameIcon(nullptr);
}
