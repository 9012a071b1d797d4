// Pending item requests and the placement of single items into the bag, the
// storage, the hero bag and the worn tables.
#include <algorithm>

#include "core/ZRLog.h"
#include "core/ZRText.h"
#include "logic/ItemHost.h"
#include "logic/ItemRequests.h"
#include "logic/ZRBag.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRItem.h"
#include "messages/MsgItem.h"
#include "os/Clock.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"

namespace {

// Matched on every cell holding an item, one whose template is not loaded too:
// its id is known without the template.
bool SameItem(const CGameItem& a, const CGameItem& b) { return &a == &b || a.m_data.m_nGuid == b.m_data.m_nGuid; }

// The loops over the returned pointer rely on both tables having kEquipSlotCount cells.
CGameItem* WornTable(bool hero) { return hero ? g_EquipItemsSecond : g_EquipItems; }

// The carried item is dropped when it is this item.
void ClearCarriedIfSame(const CGameItem& item) {
    ItemHost& host = GetItemHost();
    const CGameItem* carried = host.GetCarriedItem();
    if (carried != nullptr && carried->m_data.m_nGuid == item.m_data.m_nGuid) host.ClearMovingItem();
}

// Takes the bare id because RemoveItems calls it after the cells that held the item were cleared.
void ClearCarriedIfId(uint64_t id) {
    ItemHost& host = GetItemHost();
    const CGameItem* carried = host.GetCarriedItem();
    if (carried != nullptr && carried->m_data.m_nGuid == id) host.ClearMovingItem();
}

// The open hero-bag cell count, clamped to the table.
int32_t OpenHeroBagCells() {
    ValueSystem* vs = ValueSystem::GetInstance();
    const int32_t n = vs != nullptr ? vs->GetInt("LUA-英雄背包当前格子数") : 0;
    // The result bounds an index into g_HeroItems, so a stored value below 0 becomes 0 and one
    // above kHeroBagCellCount becomes that count. Without a ValueSystem no cell counts as open.
    return std::clamp(n, 0, kHeroBagCellCount);
}

// The cell a stack count change for this id lands on: an occupied stackable
// cell. Whether a cell whose template is not loaded stacks is unknown; a count
// of 0 still means the item is gone, so that count empties it as well.
bool TakesCountChange(const CGameItem& cell, uint64_t itemId, uint16_t count) {
    if (cell.IsEmpty() || cell.m_data.m_nGuid != itemId) return false;
    // For a matching id, a stackable cell takes a count of 5 or 0 alike. A cell whose loaded
    // template does not stack takes neither, and a cell without its template takes 0 but not 5.
    return cell.IsValid() ? cell.IsStackable() : count == 0;
}

// A stack count change on one cell: 0 empties, else the count is stored. The
// change (new - old) is returned.
int32_t ApplyCount(CGameItem& cell, uint16_t count) {
    // Read before Clear() or SetStackCount() overwrites it. A cell of 5 set to 2 gives -3; set to
    // 0 it is emptied and gives -5.
    const int32_t old = cell.m_data.m_nCount;
    if (count == 0)
        cell.Clear();
    else
        cell.SetStackCount(count);
    return static_cast<int32_t>(count) - old;
}

}  // namespace

// ---- pending requests ------------------------------------------------------

bool ZRItem::BeginItemRequest(const tagItemRequest& request, uint8_t container) {
    // The container picks one of two lists: 0 for the bag, 1 for the hero bag. Anything higher is
    // refused before it can index m_requests.
    if (!request.m_item.IsValid() || container >= 2) return false;
    std::vector<tagItemRequest>& list = m_requests[container];
    // Seconds of the monotonic process clock: no timer, a later request empties
    // a list left alone for more than 5 seconds.
    const int64_t now = static_cast<int64_t>(SystemClock::nowMs() / 1000);
    // The time counts from the last emptying, not from the last request. After an emptying at
    // second 100, a request at 105 is still checked against the old records, while one at 106
    // clears them first.
    if (now > m_nLastEmptied[container] + 5) {
        list.clear();
        m_nLastEmptied[container] = now;
    }
    // An item id may be pending once per container, which lets FindItemRequest and EndItemRequest
    // stop at the first match.
    for (const tagItemRequest& r : list) {
        if (r.m_item.m_data.m_nGuid == request.m_item.m_data.m_nGuid) {
            ZRLOG("ZRItem", "重复使用物品，无效！");
            return false;
        }
    }
    list.push_back(request);
    return true;
}

// The pointer leads into the request vector. It is good only until the next BeginItemRequest or
// EndItemRequest on that container, since adding, clearing or erasing records can invalidate it.
tagItemRequest* ZRItem::FindItemRequest(uint64_t itemId, uint8_t container) {
    if (container >= 2) return nullptr;
    for (tagItemRequest& r : m_requests[container]) {
        if (r.m_item.IsValid() && r.m_item.m_data.m_nGuid == itemId) return &r;
    }
    return nullptr;
}

// Closes the pending request for an id. With restore the recorded item is put back; otherwise
// remove deletes it by id; with neither flag only the record goes. When both flags are set,
// restore wins. True means that a record was found and taken out, not that the item got a cell or
// was found for deletion.
bool ZRItem::EndItemRequest(uint64_t itemId, uint8_t container, bool restore, bool remove) {
    if (itemId == 0 || container >= 2) return false;
    std::vector<tagItemRequest>& list = m_requests[container];
    auto it = std::find_if(list.begin(), list.end(), [&](const tagItemRequest& r) {
        return r.m_item.IsValid() && r.m_item.m_data.m_nGuid == itemId;
    });
    if (it == list.end()) return false;
    // The record leaves the list before the item is placed, so the host and placement code called
    // below no longer find this request pending.
    tagItemRequest record = std::move(*it);
    list.erase(it);
    if (restore) {
        if (record.m_nSource == 25) {
            GetItemHost().PutScriptDlgBoxItem(record.m_nOwnerId, record.m_strBoxName, record.m_item);
        } else if (container == 0) {
            // The bag path asks for the cell noted in the request, whatever slot number the
            // recorded item carries. The hero path below keeps the item's own number.
            record.m_item.m_bySlot = static_cast<uint8_t>(record.m_nAskedSlot);
            AddItemToBag(record.m_item);
        } else {
            AddItemToHeroBag(record.m_item);
        }
    } else if (remove) {
        if (container == 0) {
            if (ZRBag* bag = ZRBag::GetInstance()) bag->RemoveItemById(itemId);
            RemoveFromStall(itemId);
        } else {
            RemoveFromHeroBag(itemId);
        }
    }
    return true;
}

size_t ZRItem::PendingRequestCount(uint8_t container) const {
    return container < 2 ? m_requests[container].size() : 0;
}

// ---- arrival ---------------------------------------------------------------

bool ZRItem::AddItemToBag(const CGameItem& item) {
    ZRBag* bag = ZRBag::GetInstance();
    if (bag == nullptr || !item.IsValid()) return false;
    std::vector<CGameItem>& cells = bag->m_items;
    bool placed = false;
    // An item that already has a cell is overwritten where it lies, whatever slot it asks for, so
    // a repeated arrival makes no second copy. The address check in the loop covers a caller that
    // passes a reference to the cell itself.
    for (CGameItem& cell : cells) {
        if (!cell.IsEmpty() && SameItem(cell, item)) {
            if (&cell != &item) cell.CopyFrom(&item);
            placed = true;
            break;
        }
    }
    if (!placed) {
        // Items not meant for the quick bar start behind its cells. With 6 quick bar cells and 46
        // usable ones, such an item may land on 6 to 45. If it asks for 3, it gets the first empty
        // cell from 6 on, while a quick bar item may take 3 itself.
        const int32_t start = item.IsQuickBarItem() ? 0 : bag->m_quickBarCount;
        const int32_t end = bag->GetMaxIndexUsable();
        const int32_t asked = item.m_bySlot;
        if (asked >= start && asked < end && cells[static_cast<size_t>(asked)].IsEmpty()) {
            cells[static_cast<size_t>(asked)].CopyFrom(&item);
        } else {
            int32_t free = -1;
            for (int32_t i = std::max(0, start); i < end; ++i) {
                if (cells[static_cast<size_t>(i)].IsEmpty()) {
                    free = i;
                    break;
                }
            }
            // A full bag returns before the carried item is dropped, so an item that found no cell
            // stays carried.
            if (free < 0) return false;
            // The item is const and still names the cell it asked for. The copy gets the number of
            // the cell really used, and that choice is reported through SendUpdateItemIndex, whose
            // first argument is 1 for the bag, 2 for the storage and 3 for the hero bag. An item
            // that gets the cell it asked for sends nothing.
            CGameItem copy(item);
            copy.m_bySlot = static_cast<uint8_t>(free);
            SendUpdateItemIndex(1, copy.m_data.m_nGuid, free);
            cells[static_cast<size_t>(free)].CopyFrom(&copy);
        }
    }
    // Comes after the copy, so a caller may pass the carried item itself: the cell already has its
    // contents when the carried one is dropped.
    ClearCarriedIfSame(item);
    ItemHost& host = GetItemHost();
    if (host.HasBagView()) bag->RefreshItems(true, host.IsBagShow());
    return true;
}

// The search for an existing copy covers the cells of all pages, but a new item goes only onto the
// page the host currently shows. If that page is full the result is false, even with room on
// another.
bool ZRItem::AddItemToStorage(const CGameItem& item) {
    if (!item.IsValid()) return false;
    for (CGameItem& cell : g_ItemList) {
        if (!cell.IsEmpty() && SameItem(cell, item)) {
            if (&cell != &item) cell.CopyFrom(&item);
            ClearCarriedIfSame(item);
            return true;
        }
    }
    const int32_t page = GetItemHost().GetStorageCurrentPage();
    if (page < 0 || page >= kStorageCellCount / kStoragePageSize) return false;
    // With a page size of 40, page 1 would cover cells 40 to 79. The slot an item asks for is an
    // index into the whole table, so 45 fits page 1 and 5 does not.
    const int32_t first = page * kStoragePageSize;
    const int32_t end = first + kStoragePageSize;
    const int32_t asked = item.m_bySlot;
    if (asked >= first && asked < end && g_ItemList[asked].IsEmpty()) {
        g_ItemList[asked].CopyFrom(&item);
    } else {
        int32_t free = -1;
        for (int32_t i = first; i < end; ++i) {
            if (g_ItemList[i].IsEmpty()) {
                free = i;
                break;
            }
        }
        if (free < 0) return false;
        CGameItem copy(item);
        copy.m_bySlot = static_cast<uint8_t>(free);
        SendUpdateItemIndex(2, copy.m_data.m_nGuid, free);
        g_ItemList[free].CopyFrom(&copy);
    }
    ClearCarriedIfSame(item);
    return true;
}

// Places an item as AddItemToBag does, updating an existing copy first, then trying the cell asked
// for, then the first empty one. No cells are set aside for a quick bar, so the search starts at
// 0.
bool ZRItem::AddItemToHeroBag(const CGameItem& item) {
    if (!item.IsValid()) return false;
    bool placed = false;
    for (CGameItem& cell : g_HeroItems) {
        if (!cell.IsEmpty() && SameItem(cell, item)) {
            if (&cell != &item) cell.CopyFrom(&item);
            placed = true;
            break;
        }
    }
    if (!placed) {
        const int32_t asked = item.m_bySlot;
        // The clamp in OpenHeroBagCells keeps this index inside the table. With an open count of 0
        // no asked cell is accepted and the search below decides.
        if (asked < OpenHeroBagCells() && g_HeroItems[asked].IsEmpty()) {
            g_HeroItems[asked].CopyFrom(&item);
        } else {
            int32_t free = -1;
            for (int32_t i = 0; i < kHeroBagCellCount; ++i) {
                if (g_HeroItems[i].IsEmpty()) {
                    free = i;
                    break;
                }
            }
            if (free < 0) return false;
            CGameItem copy(item);
            copy.m_bySlot = static_cast<uint8_t>(free);
            SendUpdateItemIndex(3, copy.m_data.m_nGuid, free);
            g_HeroItems[free].CopyFrom(&copy);
        }
    }
    GetItemHost().RefreshHeroBagWindow();
    return true;
}

// ---- replacement and removal -------------------------------------------------

void ZRItem::UpdateItem(const CGameItem& item, bool hero) {
    if (!item.IsValid()) return;
    if (ZRItem* self = GetInstance()) {
        // The pending copy is brought up to date too; otherwise a later EndItemRequest with
        // restore would put the old state of the item back.
        if (tagItemRequest* r = self->FindItemRequest(item.m_data.m_nGuid, hero ? 1 : 0)) r->m_item.CopyFrom(&item);
    }
    if (!hero) {
        if (ZRBag* bag = ZRBag::GetInstance()) bag->ReplaceItemById(item);
        UpdateWornItem(item, false);
        return;
    }
    ItemHost& host = GetItemHost();
    if (host.IsHeroBagOpen()) {
        for (CGameItem& cell : g_HeroItems) {
            if (!cell.IsEmpty() && SameItem(cell, item)) {
                cell.CopyFrom(&item);
                host.RefreshHeroBagWindow();
                break;
            }
        }
    }
    UpdateWornItem(item, true);
}

// Overwrites the worn copy in its present slot and never equips anything: an item that is not worn
// leaves the table unchanged and gives false.
bool ZRItem::UpdateWornItem(const CGameItem& item, bool hero) {
    CGameItem* table = WornTable(hero);
    for (int32_t slot = 0; slot < kEquipSlotCount; ++slot) {
        if (!table[slot].IsEmpty() && SameItem(table[slot], item)) {
            table[slot].CopyFrom(&item);
            RefreshZodiacBox(hero);
            return true;
        }
    }
    return false;
}

// Only the player's own table triggers the window update; a change to the hero's worn items passes
// through here without effect.
void ZRItem::RefreshZodiacBox(bool hero) {
    if (!hero) GetItemHost().TriggerUpdateCxx("生肖盒/生肖盒窗口");
}

bool ZRItem::RemoveFromHeroBag(uint64_t itemId) {
    for (CGameItem& cell : g_HeroItems) {
        if (!cell.IsEmpty() && cell.m_data.m_nGuid == itemId) {
            cell.Clear();
            ItemHost& host = GetItemHost();
            if (host.IsHeroBagOpen()) host.RefreshHeroBagWindow();
            return true;
        }
    }
    return false;
}

bool ZRItem::RemoveWornItem(uint64_t itemId, bool hero) {
    CGameItem* table = WornTable(hero);
    for (int32_t slot = 0; slot < kEquipSlotCount; ++slot) {
        if (!table[slot].IsEmpty() && table[slot].m_data.m_nGuid == itemId) {
            table[slot].Clear();
            RefreshZodiacBox(hero);
            return true;
        }
    }
    return false;
}

// True means the host found a stall cell for the id, even if that cell was already empty.
bool ZRItem::RemoveFromStall(uint64_t itemId) {
    CGameItem* cell = GetItemHost().FindStallItem(itemId);
    if (cell == nullptr) return false;
    if (!cell->IsEmpty()) cell->Clear();
    return true;
}

// Each id is tried in every place it may be, and a place without it is simply passed over. The
// hero flag selects hero bag and hero worn table, or bag, stall and own worn table. With keepWorn
// a worn copy stays, but the carried item is dropped either way when its id matches.
void ZRItem::RemoveItems(const std::vector<uint64_t>& ids, bool keepWorn, bool hero) {
    for (uint64_t id : ids) {
        if (hero) {
            RemoveFromHeroBag(id);
            if (!keepWorn) RemoveWornItem(id, true);
        } else {
            if (ZRBag* bag = ZRBag::GetInstance()) bag->RemoveItemById(id);
            RemoveFromStall(id);
            if (!keepWorn) RemoveWornItem(id, false);
        }
        ClearCarriedIfId(id);
    }
}

// ---- stack counts ----------------------------------------------------------

bool ZRItem::SetBagItemCount(const ItemCountChange& change, uint64_t itemId) {
    bool changed = false;
    if (ZRItem* self = GetInstance()) {
        tagItemRequest* r = self->FindItemRequest(itemId, 0);
        if (r != nullptr && r->m_item.IsValid() && r->m_item.IsStackable()) {
            r->m_item.SetStackCount(change.m_wCount);
            // The new count settles the request, so the record is dropped without restoring or
            // removing the item. The pointer r must not be used after this call.
            self->EndItemRequest(itemId, 0, false, false);
            changed = true;
        }
    }
    // Set only by a bag cell. When just the pending request matched, it stays 0 and no notice
    // appears, although the result is true.
    int32_t delta = 0;
    if (ZRBag* bag = ZRBag::GetInstance()) {
        for (CGameItem& cell : bag->m_items) {
            if (TakesCountChange(cell, itemId, change.m_wCount)) {
                delta = ApplyCount(cell, change.m_wCount);
                changed = true;
                break;
            }
        }
    }
    // An unchanged count is not announced. A stack going from 5 to 2 has a delta of -3, which is
    // negated so that the text reads as a loss of 3.
    if (change.m_wNotice != 0 && delta != 0) {
        std::string text;
        if (delta < 0)
            FormatToString(text, "失去 %s * %d ", change.m_strName, -delta);
        else
            FormatToString(text, "获得 %s * %d ", change.m_strName, delta);
        GetItemHost().ShowNotice(text, false);
    }
    return changed;
}

// No request list is involved, as requests exist only for the bag and the hero bag. The notice
// depends on m_wNotice alone and is shown even when no cell took the change.
bool ZRItem::SetStorageItemCount(const ItemCountChange& change, uint64_t itemId) {
    bool changed = false;
    for (CGameItem& cell : g_ItemList) {
        if (TakesCountChange(cell, itemId, change.m_wCount)) {
            ApplyCount(cell, change.m_wCount);
            changed = true;
            break;
        }
    }
    if (change.m_wNotice == 1) GetItemHost().ShowNotice(change.m_strName + " 在仓库内被发现", true);
    return changed;
}

// Settles a pending hero request as SetBagItemCount does for the bag, then changes the first
// matching cell. The window is redrawn whether or not anything matched.
bool ZRItem::SetHeroBagItemCount(const ItemCountChange& change, uint64_t itemId) {
    bool changed = false;
    if (ZRItem* self = GetInstance()) {
        tagItemRequest* r = self->FindItemRequest(itemId, 1);
        if (r != nullptr && r->m_item.IsValid() && r->m_item.IsStackable()) {
            r->m_item.SetStackCount(change.m_wCount);
            self->EndItemRequest(itemId, 1, false, false);
            changed = true;
        }
    }
    for (CGameItem& cell : g_HeroItems) {
        if (TakesCountChange(cell, itemId, change.m_wCount)) {
            ApplyCount(cell, change.m_wCount);
            changed = true;
            break;
        }
    }
    ItemHost& host = GetItemHost();
    host.RefreshHeroBagWindow();
    if (change.m_wNotice == 1) host.ShowNotice(change.m_strName + " 在英雄包裹内被发现", true);
    return changed;
}

// ---- moves and lookups -------------------------------------------------------

void ZRItem::MoveBagItem(int32_t from, int32_t to) {
    ZRBag* bag = ZRBag::GetInstance();
    // Moving a cell onto itself has to stop here: the steps below would copy the item and then
    // clear that same cell, losing it.
    if (bag == nullptr || from == to) return;
    const int32_t size = bag->GetIndexMaxAll();
    if (from < 0 || to < 0 || from >= size || to >= size) return;
    CGameItem& target = bag->m_items[static_cast<size_t>(to)];
    target.CopyFrom(&bag->m_items[static_cast<size_t>(from)]);
    // Set after the copy, which brings the source's slot number along. Moving cell 4 to 9 would
    // otherwise leave an item in cell 9 that claims slot 4.
    target.m_bySlot = static_cast<uint8_t>(to);
    bag->m_items[static_cast<size_t>(from)].Clear();
    SendUpdateItemIndex(1, target.m_data.m_nGuid, to);
}

// Overwrites the cell with the item, corrects its slot number and reports the position. The result
// points into the bag's cells, or is null without a bag or for an index outside them.
CGameItem* ZRItem::PutBagItemAt(int32_t cell, const CGameItem& item) {
    ZRBag* bag = ZRBag::GetInstance();
    if (bag == nullptr || cell < 0 || cell >= bag->GetIndexMaxAll()) return nullptr;
    CGameItem& target = bag->m_items[static_cast<size_t>(cell)];
    if (&target != &item) target.CopyFrom(&item);
    target.m_bySlot = static_cast<uint8_t>(cell);
    SendUpdateItemIndex(1, target.m_data.m_nGuid, cell);
    return &target;
}

// Exchanges the contents while each cell keeps its own slot number. With X in slot 3 as a and Y in
// slot 7 as b, temp becomes X with 7 and b becomes Y with 3; the two copies then leave Y in slot 3
// and X in slot 7. This relies on CopyFrom carrying m_bySlot. No index update is sent here.
void SwapGameItems(CGameItem& a, CGameItem& b) {
    if (&a == &b) return;
    CGameItem temp(a);
    temp.m_bySlot = b.m_bySlot;
    b.m_bySlot = a.m_bySlot;
    a.CopyFrom(&b);
    b.CopyFrom(&temp);
}

CGameItem* ZRItem::FindHeroBagItem(uint64_t itemId) {
    for (CGameItem& cell : g_HeroItems) {
        if (!cell.IsEmpty() && cell.m_data.m_nGuid == itemId) return &cell;
    }
    return nullptr;
}

CGameItem* ZRItem::FindStorageItem(uint64_t itemId) {
    for (CGameItem& cell : g_ItemList) {
        if (!cell.IsEmpty() && cell.m_data.m_nGuid == itemId) return &cell;
    }
    return nullptr;
}

// Counts over the range AddItemToBag offers to items outside the quick bar, so free quick bar
// cells are left out. With 6 quick bar cells, 46 usable ones and 30 of cells 6 to 45 occupied, the
// result is 10.
int32_t ZRItem::CountFreeBagCells() {
    ZRBag* bag = ZRBag::GetInstance();
    if (bag == nullptr) return 0;
    int32_t n = 0;
    for (int32_t i = std::max(0, bag->m_quickBarCount); i < bag->GetMaxIndexUsable(); ++i) {
        if (bag->m_items[static_cast<size_t>(i)].IsEmpty()) ++n;
    }
    return n;
}

// ---- the messages around the placement ---------------------------------------

void ZRItem::OnBagItemArrived(const CMSG_MS_ADDITEM& message) {
    CGameItem item(message.m_item);
    // An item with a pending request goes back to the cell noted there rather than the one in the
    // message. The request itself stays pending.
    if (const tagItemRequest* r = FindItemRequest(item.m_data.m_nGuid, 0))
        item.m_bySlot = static_cast<uint8_t>(r->m_nAskedSlot);
    AddItemToBag(item);
    ItemHost& host = GetItemHost();
    const ZRSettings* settings = Settings();
    if (message.m_byNotice != 0) {
        // Missing settings count as not skipping, so the notice still appears. The new item offer
        // below is the reverse and needs settings that turn it on.
        if (settings == nullptr || !settings->m_setupJson.ui_main.skip_left_top)
            host.ShowNotice(item.GetName() + " 被发现", true);
        if (settings != nullptr && settings->m_setupJson.ui_main.new_item && message.m_nValue == 0)
            host.OfferNewItem(item);
    }
    if (settings != nullptr && settings->m_setupJson.ui_main.redpoint) host.OnRedPointDataChanged();
    // Sent after the placement, so the free cell count already reflects the arrived item.
    host.DispatchBagUpdate(CountFreeBagCells(), item.GetName(), std::to_string(item.m_data.m_nGuid));
}

// Turns the message into the form the count setters take. Only the low 16 bits of the notice value
// are kept, so 65537 becomes 1. The name is converted to UTF-8 because the setters join it with
// their notice texts.
ItemCountChange CountChangeOf(const CMSG_MS_COUNTERITEMCHANGE& message) {
    ItemCountChange change;
    change.m_wCount = static_cast<uint16_t>(message.m_nCount);
    change.m_wNotice = static_cast<uint16_t>(static_cast<uint32_t>(message.m_nNotice) & 0xFFFFu);
    change.m_strName = GbkToUtf8(message.m_strItemName);
    return change;
}

void ZRItem::OnBagCountChanged(const CMSG_MS_COUNTERITEMCHANGE& message) {
    SetBagItemCount(CountChangeOf(message), message.m_nItemId);
    ItemHost& host = GetItemHost();
    // Follows the count change so that the redraw shows the new number. It runs even when no cell
    // matched.
    if (ZRBag* bag = ZRBag::GetInstance()) bag->RefreshItems(true, host.IsBagShow());
    const ZRSettings* settings = Settings();
    if (settings != nullptr && settings->m_setupJson.ui_main.redpoint) host.OnRedPointDataChanged();
}

// Collects the ids and leaves the work to RemoveItems. A nonzero m_byFlag spares worn copies, and
// an empty list does nothing.
void ZRItem::OnItemsDeleted(const CMSG_MS_DELITEMLIST& message, bool hero) {
    if (message.m_vecItems.empty()) return;
    std::vector<uint64_t> ids;
    ids.reserve(message.m_vecItems.size());
    for (const DelItemEntry& e : message.m_vecItems) ids.push_back(e.m_nItemId);
    RemoveItems(ids, message.m_byFlag != 0, hero);
}
