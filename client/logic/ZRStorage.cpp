/*
 * Runs the warehouse window: its cells live in the global g_ItemList, where page and column map to
 * page * kPageCapacity + column, and slot components display them. CreateStorageUIItemComp has to
 * bind a button first, because clicks and tips do nothing where SlotAt finds no component. Clicks
 * move items between the cells, the item carried by the ItemHost and the bag. Moves inside the
 * warehouse and withdrawals change the local cell at once and also send a message, while a deposit
 * only sends a request and empties the hand. Password and refresh share the stored m_strPassword.
 */
#include "logic/ZRStorage.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/ZREngine.h"
#include "fairygui/GComponent.h"
#include "fairygui/UIEventType.h"
#include "logic/ItemHost.h"
#include "logic/ItemRequests.h"
#include "logic/ZRBag.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRItem.h"
#include "logic/ZRShopCompareTips.h"
#include "core/ZRText.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "ui/UIItemComp.h"

namespace {
constexpr int32_t kStorageContainer = 1;  // slot container type of the warehouse
// Compared with the carried item's source type to tell a deposit from the bag from a move inside
// the warehouse.
constexpr int32_t kStorageBagContainer = 0;

const ItemColour kStorageWhite{255, 255, 255, 255};
const ItemColour kStorageBlue{0, 0, 255, 255};

// Null without an engine; the option queries below then answer false.
ZRSettings* StorageSettings() { return g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr; }

bool StorageIndexValid(int32_t index) { return index >= 0 && index < kStorageCellCount; }
}  // namespace

ZRStorage::ZRStorage()
    : ZRService(nullptr), m_slots{{kPageCapacity, "仓库格子"}, {kPageCapacity, "仓库格子"}, {kPageCapacity, "仓库格子"}},
      m_pAlive(std::make_shared<ZRStorage*>(this)) {}

// Callbacks hold the shared cell, not the object. Nulling it lets a prompt answered later notice
// that the service is gone.
ZRStorage::~ZRStorage() { *m_pAlive = nullptr; }

// Checks page and column before touching m_slots, so callers may pass raw numbers and treat null
// as nothing to do.
UIItemComp* ZRStorage::SlotAt(int32_t column, int32_t page) const {
    if (!ValidPage(page) || column < 0 || column >= kPageCapacity) return nullptr;
    return m_slots[page].At(column);
}

// The display part needs a GComponent and a valid column, but the listeners are attached even
// without one. They capture column and page by value, so each button keeps its own cell.
void ZRStorage::CreateStorageUIItemComp(fairygui::GObject* button, int32_t column, int32_t page) {
    if (button == nullptr || !ValidPage(page)) return;
    auto* component = dynamic_cast<fairygui::GComponent*>(button);
    if (component != nullptr && m_slots[page].IsValidIndex(column)) {
        if (UIItemComp* slot = UIItemComp::create(component, kStorageContainer)) {
            slot->m_nSlotNumber = column;
            m_slots[page].Set(column, slot);  // releases the one it replaces
            UIItemComp::SetItem(slot, &g_ItemList[page * kPageCapacity + column], -1);
            slot->RefreshView();
        }
    }
    TakeSlotCell(button);
    SetSlotListener(button, fairygui::UIEventType::Click, this,
                    [this, column, page](fairygui::EventContext*) { OnSlotClick(column, page); });
    SetSlotListener(button, fairygui::UIEventType::RightClick, this,
                    [this, column, page](fairygui::EventContext*) { OnSlotRightClick(column, page); });
    SetSlotListener(button, fairygui::UIEventType::RollOver, this,
                    [this, column, page](fairygui::EventContext*) { ShowItemInfoByIndex(column, page); });
    SetSlotListener(button, fairygui::UIEventType::RollOut, this, [](fairygui::EventContext*) {
        if (ZRItem* items = ZRItem::GetInstance()) items->HideItemTips();
    });
}

void ZRStorage::UpdateUIItemComp() {
    const int32_t page = GetCurrentPage();
    // The page number comes from a stored value that GetCurrentPage does not check, so it is
    // checked here before indexing.
    if (ValidPage(page)) m_slots[page].RefreshAll();
}

void ZRStorage::RefreshOpenWindow() {
    if (GetItemHost().IsStorageShowing()) UpdateUIItemComp();
}

void ZRStorage::ShowItemInfoByIndex(int32_t column, int32_t page) {
    UIItemComp* slot = SlotAt(column, page);
    if (slot == nullptr || slot->GetItem() == nullptr) return;
    ShowCompareItemTips(*slot->GetItem(), kStorageContainer);
}

// Splits a flat index back into page (quotient) and column (remainder). The answer comes from the
// slot component, not from g_ItemList, so a cell without a slot counts as having no item.
bool ZRStorage::HasValidItemAtIdx(int32_t index) const {
    if (!StorageIndexValid(index)) return false;
    UIItemComp* slot = SlotAt(index % kPageCapacity, index / kPageCapacity);
    return slot != nullptr && slot->GetItem() != nullptr && slot->GetItem()->IsValid();
}

bool ZRStorage::IsCurPageFull(int32_t page) const {
    // A page outside the three never indexes the table: it counts as full, so
    // nothing is dropped onto it.
    if (!ValidPage(page)) return true;
    // Tests IsEmpty and not IsValid, because an item whose template is not loaded still occupies
    // its cell.
    for (int32_t i = 0; i < kPageCapacity; ++i)
        if (g_ItemList[page * kPageCapacity + i].IsEmpty()) return false;
    return true;
}

// Falls back to page 0 when the value service is absent.
int32_t ZRStorage::GetCurrentPage() {
    ValueSystem* values = ValueSystem::GetInstance();
    return values != nullptr ? values->GetInt("LUA-仓库当前页") : 0;
}

void ZRStorage::SetStorageMaxPage(int32_t count) {
    m_nMaxPage = count;
    GetItemHost().TriggerCustom("仓库/仓库窗口", "UpdatePage", "");
}

bool ZRStorage::IsHandingItem() {
    ItemHost& host = GetItemHost();
    // The main module is checked first, so the carried item is not asked for without one.
    return host.HasMainModule() && IsGameItemValid(host.GetCarriedItem());
}

int32_t ZRStorage::GetMovingItemDragIndex() { return GetItemHost().CarriedSourceType(); }

int32_t ZRStorage::GetMovingIndex() { return GetItemHost().CarriedSourceCell(); }

// Setup.json's "storage" group: several warehouses, and the set-password entry.
bool ZRStorage::IsConfigManyStorages() {
    ZRSettings* settings = StorageSettings();
    return settings != nullptr && settings->m_setupJson.storage.multi_page;
}

bool ZRStorage::IsConfigShowSetPassword() {
    ZRSettings* settings = StorageSettings();
    return settings != nullptr && settings->m_setupJson.storage.set_password;
}

// ---- clicks -------------------------------------------------------------------

void ZRStorage::OnSlotClick(int32_t column, int32_t page) {
    // The outcome depends on the hand and the cell: an empty hand picks up, an item from the
    // warehouse is merged, swapped or put down, one from the bag is deposited, and one from
    // elsewhere goes back.
    UIItemComp* slot = SlotAt(column, page);
    if (slot == nullptr) return;
    ItemHost& host = GetItemHost();
    const int32_t index = page * kPageCapacity + column;
    CGameItem& cell = g_ItemList[index];
    const bool present = cell.IsValid();
    const CGameItem* carriedPtr = host.GetCarriedItem();
    const bool carrying = IsGameItemValid(carriedPtr);
    if (!present && !carrying) return;
    if (!carrying) {
        // The item is handed over before the cell is cleared; the other order would pass on an
        // emptied item.
        host.PickUpItem(&cell, kStorageContainer, index);
        cell.Clear();
        slot->RefreshView();
        return;
    }
    CGameItem carried = *carriedPtr;
    const int32_t source = host.CarriedSourceType();
    if (source == kStorageContainer) {
        // An item whose template is not loaded holds its cell and cannot be
        // carried: the drop is refused and the carried item stays carried.
        if (!present && !cell.IsEmpty()) return;
        if (present) {
            // The merge is tried with the carried item itself: the item service
            // hides the carried icon when it merges that very item.
            ZRItem* items = ZRItem::GetInstance();
            // True means the merge has dealt with the click; otherwise the two items trade places
            // below.
            if (items != nullptr && items->SendItemSumCount(1, cell, *carriedPtr)) return;
            CGameItem copy = cell;
            // The two items exchange slot numbers. If the carried item has slot 4 and is dropped
            // on cell 9, it becomes 9 and the displaced one becomes 4.
            copy.m_bySlot = carried.m_bySlot;
            cell = carried;
            cell.m_bySlot = static_cast<uint8_t>(index);
            slot->RefreshView();
            // The displaced item is now in the hand, with the old source cell as its origin, so
            // restoring it would lead to the cell the first item came from.
            host.PickUpItem(&copy, kStorageContainer, host.CarriedSourceCell());
            // Both new positions travel in one message, so the swap is reported as a whole.
            SendUpdateItemIndexList(2, {{cell.m_data.m_nGuid, cell.m_bySlot}, {copy.m_data.m_nGuid, copy.m_bySlot}});
        } else {
            cell = carried;
            cell.m_bySlot = static_cast<uint8_t>(index);
            slot->RefreshView();
            // The hand is emptied only after the item has been written to its new cell.
            host.PickUpItem(nullptr, -1, -1);
            SendUpdateItemIndex(2, cell.m_data.m_nGuid, index);
        }
        return;
    }
    if (source == kStorageBagContainer) {
        // Fullness is judged for the current page as a whole; the clicked cell is passed on only
        // as the position asked for.
        if (IsCurPageStorageIsFull())
            host.ShowOkBox("当前仓库页已满！");
        else
            SendItemToStorage(carried, index);
        return;
    }
    host.RestoreMovingItem();
}

void ZRStorage::OnSlotRightClick(int32_t column, int32_t page) {
    ItemHost& host = GetItemHost();
    // While something is carried, a right click only puts it back and takes nothing out.
    if (IsGameItemValid(host.GetCarriedItem())) {
        host.RestoreMovingItem();
        return;
    }
    TakeItemToBag(column, page);
}

// Withdraws without waiting for an answer: the request is registered, the message sent, and the
// bag and cell are then changed locally.
void ZRStorage::TakeItemToBag(int32_t column, int32_t page) {
    UIItemComp* slot = SlotAt(column, page);
    if (slot == nullptr) return;
    CGameItem& cell = g_ItemList[page * kPageCapacity + column];
    if (!cell.IsValid()) return;
    ZRItem* items = ZRItem::GetInstance();
    if (items == nullptr) return;
    tagItemRequest request;
    request.m_byKind = 1;
    request.m_nSourceSlot = -1;
    request.m_nTarget = -1;
    request.m_nAskedSlot = -1;
    request.m_item = cell;
    ZRItem::PlayItemSound(cell);
    // A refused request ends here, before any message is sent or any cell changed.
    if (!items->BeginItemRequest(request, 0)) return;
    SendTakeItemFromStorage(cell.m_data.m_nGuid, -1);
    // Works on a copy, so the slot number set for the bag does not touch the warehouse cell.
    CGameItem item = cell;
    if (!item.IsStackable()) {
        item.m_bySlot = 255;
        ZRItem::AddItemToBag(item);
    } else if (ZRBag* bag = ZRBag::GetInstance()) {
        // The smaller limit bounds the loop: with 46 and 40 it tries cells 0 to 39, and it stops
        // at the first one that accepts the merge.
        const int32_t end = std::min(bag->GetIndexMaxAll(), bag->GetMaxIndexUsable());
        for (int32_t i = 0; i < end; ++i)
            if (items->SendItemSumCount(0, bag->m_items[static_cast<size_t>(i)], item)) break;
    }
    cell.Clear();
    slot->RefreshView();
}

// Returns true only once the request is registered and sent. The storage cell is not written here,
// and an index of -1 asks for no particular cell.
bool ZRStorage::SendItemToStorage(const CGameItem& item, int32_t storageIndex) {
    tagItemRequest request;
    request.m_byKind = 0;
    request.m_nSourceSlot = -1;
    request.m_nTarget = -1;
    request.m_nAskedSlot = storageIndex;
    request.m_item = item;
    if (!item.IsValid()) return false;
    ZRItem::PlayItemSound(item);
    ZRItem* items = ZRItem::GetInstance();
    if (items == nullptr || !items->BeginItemRequest(request, 0)) return false;
    SendMoveItemToStorage(item.m_data.m_nGuid, storageIndex);
    // Clears the hand only after the message has used the item. The callers in this class pass
    // copies, so clearing cannot change the item while it is in use.
    GetItemHost().ClearMovingItem();
    return true;
}

// Deposits the carried item only if it came from the bag; with any other source nothing happens
// and it stays carried.
void ZRStorage::MoveBagItemToStorage(int32_t column, int32_t page) {
    ItemHost& host = GetItemHost();
    const CGameItem* carried = host.GetCarriedItem();
    if (!IsGameItemValid(carried) || host.CarriedSourceType() != kStorageBagContainer) return;
    if (!ValidPage(page) || column < 0 || column >= kPageCapacity) return;
    const CGameItem copy = *carried;
    SendItemToStorage(copy, page * kPageCapacity + column);
}

void ZRStorage::SendBagItemToStorage(int32_t bagIndex) {
    ZRBag* bag = ZRBag::GetInstance();
    if (bag == nullptr) return;
    const int32_t end = std::min(bag->GetIndexMaxAll(), bag->GetMaxIndexUsable());
    // The lower bound is inclusive and the upper exclusive: with 6, 46 and 40, cells 6 to 39 are
    // accepted.
    if (bagIndex < bag->GetIndexHotkey() || bagIndex >= end) return;
    const CGameItem& item = bag->m_items[static_cast<size_t>(bagIndex)];
    if (!item.IsValid()) return;
    const CGameItem copy = item;
    SendItemToStorage(copy, -1);
}

// ---- refresh, password, pages ------------------------------------------------------

void ZRStorage::SendStorageRefresh() {
    ItemHost& host = GetItemHost();
    const uint32_t tick = host.GetFrameTime();
    ValueSystem* values = ValueSystem::GetInstance();
    const int32_t interval = values != nullptr ? values->GetInt("LUA-仓库刷新间隔") : 0;
    // Milliseconds still to wait. With a last refresh at 1000 and an interval of 5000, tick 3000
    // gives 3000 and tick 6000 gives 0, which lets the refresh through. Subtracting unsigned and
    // then reading the result as signed keeps this right when the tick counter wraps.
    const int32_t d = static_cast<int32_t>(m_nLastRefreshTime - tick + static_cast<uint32_t>(interval));
    if (d <= 0) {
        m_nLastRefreshTime = tick;
        // Set before the query goes out, so the flag is already in place when the reply is
        // handled.
        if (ZRItem* items = ZRItem::GetInstance()) items->m_bStorageSortRequest = true;
        SendQueryStorageItems(m_strPassword);
        return;
    }
    host.AddChatMessage(fmt::format("〖提示〗请稍候刷新仓库物品({:.1f}秒)", d / 1000.0), kStorageWhite, kStorageBlue);
}

void ZRStorage::SetNewPasswordOnlyNumber(const std::string& title) {
    if (title.empty()) return;
    // The callback gets a copy of the shared pointer instead of this, as the prompt may be
    // answered after the service is destroyed.
    std::shared_ptr<ZRStorage*> alive = m_pAlive;
    GetItemHost().AskDigits(title, [alive](const std::string& text) {
        ZRStorage* self = *alive;
        if (self == nullptr) return;
        if (!text.empty()) {
            self->m_strPassword = text;
            SendStoragePassword(0, self->m_strPassword);
        } else {
            // An empty answer sends kind 1 with the password remembered so far and leaves that
            // password stored.
            SendStoragePassword(1, self->m_strPassword);
        }
    });
}

// Afterwards a storage refresh sends an empty password until a new one is entered.
void ZRStorage::ForgetPasswords() {
    m_strPendingPassword.clear();
    m_strPassword.clear();
}

bool ZRStorage::OpenStorageWindow() {
    ItemHost& host = GetItemHost();
    if (!host.HasMainModule() || !host.HasLocalPlayer()) return false;
    if (host.IsBlockWindowShowing("邮件-列表")) {
        host.ShowOkBox("请先完成当前邮件操作");
        return false;
    }
    if (host.IsPlayerStallOpen() || host.IsBlockWindowShowing("摆摊-自己")) {
        host.ShowOkBox("请先完成当前摆摊操作");
        return false;
    }
    // A carried item is put back before the window opens, so the first click in it does not start
    // with an item in hand.
    if (IsGameItemValid(host.GetCarriedItem())) host.RestoreMovingItem();
    host.ShowBlockWindow("仓库", 1, std::string());
    if (m_bAutoClose) host.MarkWalkAwayAnchor(ItemHost::kWalkAnchorStorage);
    // Placement follows ShowBlockWindow, since the window has to be shown before it can be
    // arranged.
    host.PlaceStorageWindows();
    return true;
}

// The returned pointer leads into the global arrays, so writing through it changes the real cell.
// As the index is unsigned, a negative number passed in becomes huge and fails the single upper
// check. Types 3 and 6, 4 and 7, and 5 and 8 share an array.
CGameItem* ZRStorage::GetContainerItem(int32_t type, uint32_t index) {
    switch (type) {
        case 1: return index < uint32_t(kStorageCellCount) ? &g_ItemList[index] : nullptr;
        case 3: case 6: return index < uint32_t(kEquipSlotCount) ? &g_EquipItems[index] : nullptr;
        case 4: case 7: return index < uint32_t(kEquipSlotCount) ? &g_EquipItemsSecond[index] : nullptr;
        case 5: case 8: return index < uint32_t(kEquipSlotCount) ? &g_EquipItemsThird[index] : nullptr;
        default: return nullptr;
    }
}
