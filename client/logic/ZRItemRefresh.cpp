// Full refreshes of the bag, the storage and the hero bag from the server's
// lists, and the sorting of the bag and of a storage page.
#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>

#include "core/ZREngine.h"
#include "core/ZRLog.h"
#include "logic/ItemHost.h"
#include "logic/ItemRequests.h"
#include "logic/ZRBag.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRItem.h"
#include "logic/ZRRefine.h"
#include "messages/MsgItem.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"

namespace {

// The first cell of [from, end) that holds no item; -1 when none. An item whose
// template is not loaded still holds its cell.
int32_t FirstEmpty(const CGameItem* cells, int32_t from, int32_t end) {
    // The caller must keep end within the array. A range that is empty or reversed gives -1.
    for (int32_t i = std::max(0, from); i < end; ++i) {
        if (cells[i].IsEmpty()) return i;
    }
    return -1;
}

}  // namespace

// Settings given to this object win over the engine's. The result is null when there is neither,
// so callers have to check it.
const ZRSettings* ZRItem::Settings() const {
    if (m_pSettings != nullptr) return m_pSettings;
    return g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
}

void ZRItem::RefreshBagItems(const std::vector<CGameItem>& items) {
    ZRBag* bag = ZRBag::GetInstance();
    ItemHost& host = GetItemHost();
    // Leaving here, before the clearing, keeps the present bag contents as they are.
    if (bag == nullptr || !host.HasMainModule() || !host.HasLocalPlayer()) return;
    cocos2d::log("%s(%d): ZR>>LOGIC>> 刷新背包逻辑", "Classes/ZR/Logic/ZRItem", __LINE__);
    ClearRefineEntries();
    host.ClearRefineCells();
    bag->ClearAllItem();
    std::vector<CGameItem>& cells = bag->m_items;
    const int32_t q = bag->m_quickBarCount;
    const int32_t usable = bag->GetMaxIndexUsable();
    const int32_t size = static_cast<int32_t>(cells.size());
    // Items that cannot have their own cell wait until the whole list has been tried. Placed at
    // once, they could take a cell that a later item asks for.
    std::vector<size_t> overflow;
    for (size_t k = 0; k < items.size(); ++k) {
        const CGameItem& item = items[k];
        const int32_t p = item.m_bySlot;
        bool placed = false;
        // A quick-bar cell takes its item only if the item belongs on the quick bar; otherwise the
        // item waits with the displaced ones, even when the cell is free.
        if (p < usable && p < q) {
            if (cells[static_cast<size_t>(p)].IsEmpty() && item.IsQuickBarItem()) placed = true;
        } else if (p < usable) {
            // The usable count may exceed the length of the vector, so the index is checked
            // against the size as well.
            if (p < size && cells[static_cast<size_t>(p)].IsEmpty()) placed = true;
        }
        if (placed)
            cells[static_cast<size_t>(p)].CopyFrom(&item);
        else
            overflow.push_back(k);
    }
    for (size_t k : overflow) {
        // The search starts after the quick bar, so a displaced item does not land there, even a
        // potion. It ends at the vector's size, not at the usable count.
        const int32_t free = FirstEmpty(cells.data(), q, size);
        // Each search covers the same range, so once one fails the later ones would fail too; the
        // remaining items are not placed.
        if (free < 0) break;
        cells[static_cast<size_t>(free)].CopyFrom(&items[k]);
    }
}

void ZRItem::RefreshStorageItems(const std::vector<CGameItem>& items) {
    cocos2d::log("%s(%d): ZR>>LOGIC>> 刷新仓库逻辑", "Classes/ZR/Logic/ZRItem", __LINE__);
    ItemHost& host = GetItemHost();
    ClearRefineEntries();
    host.ClearRefineCells();
    for (CGameItem& cell : g_ItemList) cell.Clear();
    const int32_t opened = std::clamp(host.GetStorageMaxPage(), 0, kStorageCellCount / kStoragePageSize);
    const int32_t page = host.GetStorageCurrentPage();
    const int32_t openCells = opened * kStoragePageSize;
    std::vector<size_t> overflow;
    for (size_t k = 0; k < items.size(); ++k) {
        const int32_t p = items[k].m_bySlot;
        if (p < openCells && p <= kStorageCellCount - 1 && g_ItemList[p].IsEmpty())
            g_ItemList[p].CopyFrom(&items[k]);
        else
            overflow.push_back(k);
    }
    for (size_t k : overflow) {
        const int32_t p = items[k].m_bySlot;
        int32_t free = -1;
        // An item whose opened cell was already taken moves to the first free cell behind it: a
        // second item asking for 5 gets 6 or later.
        if (p < openCells) {
            free = FirstEmpty(g_ItemList, p + 1, kStorageCellCount);
        } else {
            // A page beyond the opened ones (any script-given number) has no cells to offer.
            if (page >= 0 && page < opened) free = FirstEmpty(g_ItemList, page * kStoragePageSize, openCells);
            // The first search runs from the current page to the end of the opened ones. If it
            // found nothing, or the page was out of range, the whole storage is tried from 0.
            if (free < 0) free = FirstEmpty(g_ItemList, 0, kStorageCellCount);
        }
        // The loop goes on after a failure because the searches start at different cells, so the
        // next item may still find room.
        if (free >= 0) g_ItemList[free].CopyFrom(&items[k]);
    }
}

void ZRItem::RefreshHeroBagItems(const std::vector<CGameItem>& items) {
    cocos2d::log("%s(%d): ZR>>LOGIC>> 刷新英雄背包逻辑", "Classes/ZR/Logic/ZRItem", __LINE__);
    ClearRefineEntries();
    GetItemHost().ClearRefineCells();
    for (CGameItem& cell : g_HeroItems) cell.Clear();
    std::vector<size_t> overflow;
    for (size_t k = 0; k < items.size(); ++k) {
        const int32_t p = items[k].m_bySlot;
        if (p < kHeroBagCellCount && g_HeroItems[p].IsEmpty())
            g_HeroItems[p].CopyFrom(&items[k]);
        else
            overflow.push_back(k);
    }
    for (size_t k : overflow) {
        const int32_t free = FirstEmpty(g_HeroItems, 0, kHeroBagCellCount);
        if (free < 0) break;
        g_HeroItems[free].CopyFrom(&items[k]);
    }
}

void ZRItem::OnBagItemsMessage(const CMSG_MS_ITEMS& message) {
    // The flag may already be set by an earlier request; a zero here does not cancel it.
    if (message.m_bySort != 0) m_bBagSortRequest = true;
    RefreshBagItems(message.m_vecItems);
    ZRBag* bag = ZRBag::GetInstance();
    if (m_bBagSortRequest) {
        // Sorting has to follow the refresh, which rebuilds the cells from the list, and come
        // before the indexes are sent, so that the server gets the final numbering.
        SortQuickBar();
        m_bBagSortRequest = false;
        if (bag != nullptr) SendBagItemIndexes(*bag);
    }
    ItemHost& host = GetItemHost();
    host.ClearMovingItem();
    if (bag != nullptr) bag->RefreshItems(true, host.IsBagShow());
    host.RefreshRefineWindow();
}

void ZRItem::OnStorageItemsMessage(const CMSG_MS_ITEMS& message) {
    RefreshStorageItems(message.m_vecItems);
    if (!m_bStorageSortRequest) return;
    SortStoragePage();
    m_bStorageSortRequest = false;
    std::vector<CMSG_CLIENT_UPDATE_ITEM_INDEX::Entry> entries;
    for (int32_t i = 0; i < kStorageCellCount; ++i) {
        // Testing for empty rather than valid keeps items without a loaded template in the list,
        // so they are numbered as well.
        if (g_ItemList[i].IsEmpty()) continue;
        g_ItemList[i].m_bySlot = static_cast<uint8_t>(i);
        entries.push_back({g_ItemList[i].m_data.m_nGuid, static_cast<uint8_t>(i)});
    }
    SendUpdateItemIndexList(2, entries);
}

void ZRItem::OnHeroBagItemsMessage(const CMSG_MS_ITEMS& message) {
    RefreshHeroBagItems(message.m_vecItems);
    ItemHost& host = GetItemHost();
    // The hero bag's size follows the server's capacity.
    if (ValueSystem* vs = ValueSystem::GetInstance()) {
        const char* const kCells = "LUA-英雄背包当前格子数";
        // The window is triggered only when the stored count changes. Has is asked first so that a
        // missing value gets stored whatever GetInt would return for it.
        if (!vs->Has(kCells) || vs->GetInt(kCells) != int32_t(message.m_wValue)) {
            vs->SetInt(kCells, int32_t(message.m_wValue));
            host.TriggerUpdateCxx("英雄/背包窗口");
        }
    }
    if (m_bHeroBagSortRequest) {
        // The sort covers the whole table, not just the open cells, and must precede the numbering
        // below.
        SortItemRange(g_HeroItems, 0, kHeroBagCellCount);
        m_bHeroBagSortRequest = false;
    }
    // The server learns the hero bag's numbering every time.
    std::vector<CMSG_CLIENT_UPDATE_ITEM_INDEX::Entry> entries;
    for (int32_t i = 0; i < kHeroBagCellCount; ++i) {
        if (g_HeroItems[i].IsEmpty()) continue;
        g_HeroItems[i].m_bySlot = static_cast<uint8_t>(i);
        entries.push_back({g_HeroItems[i].m_data.m_nGuid, static_cast<uint8_t>(i)});
    }
    SendUpdateItemIndexList(3, entries);
    host.RefreshBagWindow();
    host.RefreshHeroBagWindow();
}

// ---- sorting -----------------------------------------------------------------

void ZRItem::SortItemRange(CGameItem* cells, int32_t first, int32_t end) {
    if (cells == nullptr || first < 0 || end <= first) return;
    // Buckets by (type, template id); inside a bucket the walking order stays.
    // An item whose template is not loaded goes after the sorted ones: left
    // in its cell, the sorted items would be written over it.
    constexpr std::pair<int32_t, int32_t> kUnknownTemplate{INT32_MAX, INT32_MAX};
    // The map walks its keys in ascending order, so types 5, 2, 5 are written back as 2, 5, 5, and
    // the key of INT32_MAX comes last.
    std::map<std::pair<int32_t, int32_t>, std::vector<CGameItem>> buckets;
    for (int32_t i = first; i < end; ++i) {
        CGameItem& cell = cells[i];
        if (cell.IsEmpty()) continue;
        const tagItemTemplate* tpl = cell.GetTemplate();
        buckets[tpl != nullptr ? std::make_pair(int32_t(tpl->m_wType), tpl->m_nId) : kUnknownTemplate].push_back(cell);
        // Clearing while collecting packs the items at the front on writing back and leaves the
        // tail empty. No more items return than there were cells, so the writing stays inside the
        // range.
        cell.Clear();
    }
    int32_t at = first;
    for (auto& [key, list] : buckets) {
        for (const CGameItem& item : list) cells[at++].CopyFrom(&item);
    }
}

void ZRItem::SortQuickBar() {
    ZRBag* bag = ZRBag::GetInstance();
    if (bag == nullptr) return;
    ValueSystem* vs = ValueSystem::GetInstance();
    const bool withQuickBar = vs != nullptr && vs->GetBool("CXX-基础-整理快捷栏", true);
    const int32_t q = bag->m_quickBarCount;
    const int32_t usable = bag->GetMaxIndexUsable();
    // Without the quick bar, the start is limited to the usable count so that the range cannot
    // begin past its end.
    SortItemRange(bag->m_items.data(), withQuickBar ? 0 : std::min(q, usable), usable);
    if (!withQuickBar) return;
    std::vector<CGameItem> quick, rest;
    for (int32_t i = 0; i < usable; ++i) {
        CGameItem& cell = bag->m_items[static_cast<size_t>(i)];
        // Empty cells also count towards the quick bar. With a quick bar of 6 and a sword, two
        // potions and empty cells after the sort, quick gets the potions and four empties, so the
        // potions land in 0 and 1 and the sword in 6.
        const bool toQuick = static_cast<int32_t>(quick.size()) < q && (cell.IsEmpty() || cell.IsQuickBarItem());
        (toQuick ? quick : rest).push_back(cell);
        cell.Clear();
    }
    int32_t at = 0;
    for (const CGameItem& item : quick) bag->m_items[static_cast<size_t>(at++)].CopyFrom(&item);
    for (const CGameItem& item : rest) bag->m_items[static_cast<size_t>(at++)].CopyFrom(&item);
}

void ZRItem::SortStoragePage() {
    const int32_t page = GetItemHost().GetStorageCurrentPage();
    // A page outside the storage sorts nothing, and the caller still clears its request and sends
    // the numbering.
    if (page < 0 || page >= kStorageCellCount / kStoragePageSize) return;
    SortItemRange(g_ItemList, page * kStoragePageSize, page * kStoragePageSize + kStoragePageSize);
}
