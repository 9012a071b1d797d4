#pragma once
// The player's bag: the item record of every bag cell (quick bar first), the
// cell arithmetic (quick bar Q, main part B, extension pages of P cells), the
// cell array that shows the records, the recycle selection and the bag
// window's display helpers.
#include <cstdint>
#include <string>
#include <utility>
#include <unordered_map>
#include <vector>

#include "core/ZRService.h"
#include "logic/ZRItemCompArr.h"
#include "messages/ItemTemplate.h"

class ZRSettings;
class UIItemComp;
namespace fairygui {
class GComponent;
class GObject;
}  // namespace fairygui

class ZRBag : public ZRService {
public:
    ZRBag();
    ~ZRBag() override;

    // The first bag made (the gameplay container's); null when none lives.
    static ZRBag* GetInstance();
    // Entering the game scene: the largest number of extension pages comes
    // from Setup.json's bag "extend_page_max" (negative: none).
    void OnSceneEnter(ZRSceneObject* scene) override;

    // ---- records ----
    // U = min(record count, Q + B + E·P); every index test uses it.
    int32_t GetMaxIndexUsable() const;
    int32_t GetIndexMaxAll() const { return static_cast<int32_t>(m_items.size()); }
    int32_t GetBagMaxCount() const { return GetIndexMaxAll(); }
    int32_t GetIndexStart(bool withQuickBar) const { return withQuickBar ? 0 : m_quickBarCount; }
    int32_t GetIndexHotkey() const { return m_quickBarCount; }
    int32_t GetNumberMain() const { return m_mainCount; }
    int32_t GetNumberExtend() const { return m_extendPageSize; }
    int32_t GetExtendPage() const { return m_extendPages; }
    int32_t GetExtendPageMax() const { return m_extendPageMax; }
    void SetExtendPageMax(int32_t m) { m_extendPageMax = m; }
    bool IsFull(bool withQuickBar) const;
    bool IsInRange(int32_t index, bool withQuickBar) const;
    bool IsInQuickBarRange(int32_t index) const { return index >= 0 && index < m_quickBarCount; }
    int32_t ExtendOffset2BagIndex(int32_t page, int32_t offset) const;
    CGameItem* GetValidItemByBagIdx(int32_t index);
    // As GetValidItemByBagIdx, only when the index has a cell.
    CGameItem* GetItemByItemBoxIdx(int32_t index);
    bool HasItemAtIndex(int32_t index) const;
    bool IsItemValidAtIndex(int32_t index) const { return HasItemAtIndex(index); }
    bool IsValidItemAtIdx(int32_t index) const { return HasItemAtIndex(index); }
    void ClearItemAtIndex(int32_t index);
    int32_t ClearAllItem();
    CGameItem* FindItemById(uint64_t id);
    int32_t GetItemBagIndex(const CGameItem* item) const;
    int32_t FindFirstMyItemBagIndexByAttr(int32_t code, bool withQuickBar) const;
    CGameItem* GetMyBagItemByItemIndex(const CGameItem* item, bool withQuickBar);
    bool RemoveItemById(uint64_t id);
    // Overwrites the record holding the same item, numbers it, redraws and
    // tells the server (container 1); false when no record matches.
    bool UpdateItemById(const CGameItem& item);
    bool ReplaceItemById(const CGameItem& item) { return UpdateItemById(item); }

    // ---- cells ----
    void SetNum(int32_t quickBar, int32_t main, int32_t pageSize);
    // The records and the cells to count entries each (negative: none). A cell
    // that showed a record is given the record of its index again: resizing may
    // move the records, and a cell must never keep the old address.
    void ResizeCells(int32_t count);
    void SetExtendPage(int32_t n);
    // Records into cells: from 0 (fromZero) or Q up to min(U (whole) or Q, cells);
    // each cell is given the record of its index and redrawn.
    void RefreshItems(bool fromZero, bool whole);
    // The queries below read the item the cell shows.
    bool CheckUIItemIsVaildByIndex(int32_t index);
    // The cell's slot when IsInRange(index, withQuickBar); null otherwise.
    UIItemComp* GetItemComp(int32_t index, bool withQuickBar);
    std::string GetUIItemGuidByIndex(int32_t index);
    std::string GetUIItemNameByIndex(int32_t index);
    int32_t GetUIItemCountByIndex(int32_t index);

    // ---- bag window cells (logic/ZRBagCells.cpp) ----
    // A new slot on the component for the cell (container 15 when alternate,
    // else 0), with the click, right-click, roll-over and roll-out listeners.
    void CreateBagUIItemComp(fairygui::GComponent* component, int32_t index, bool alternate);
    fairygui::GObject* GetBagItemButtonByIndex(int32_t index);
    void UpdateMainBox();
    void UpdateQuickBarBox();
    void UpdateUIItemComp(int32_t index);
    void SetUIItemLock(int32_t index, bool lock);
    void SetAllItemLock();
    bool IsShowUpArrow(int32_t index);
    static void SetIconNoScale(fairygui::GObject* object);
    void SetBagWndPos(int32_t x, int32_t y);
    bool IsStorageShowing();
    bool IsStallShowing();

    bool ClickItemByIndex(int32_t index, float x, float y, bool doubleClick);
    void OnItemRightClick(int32_t index);
    void BagRightClickEvent(int32_t index, int32_t offset);
    void SendItemToStorageByRightClick(int32_t index);
    void DropItWithTips(int32_t index);
    void SplitDrop(int32_t kind, int32_t flagA, int32_t flagB, int32_t index);
    int32_t IsCanSplite(int32_t index);
    bool UseItemByIndex(int32_t index, int32_t offset);
    void SendDismantleItem(int32_t index, int32_t value);
    void PickUpMoneyInBag(float x, float y);
    static void AddDragStartListener(fairygui::GObject* object);
    void ShowItemInfoByIndex(int32_t index);
    void SendRefreshBag();
    bool CanSortBag();
    void SendAddBagPages(int32_t pages, int32_t button = 105);
    void ShowHeroBag();
    void SetToggleShowRefine();
    bool PutItemToScriptDlg(int32_t cellIndex, int32_t bagIndex, int64_t dialogId, const std::string& boxName);
    void SpliteItem(int32_t index);
    void UseItem(int32_t index);
    void DropItem(int32_t index);
    // Window events for the bag window's script: "systemOpenBag",
    // "BagUpdateMoney" and "BagSetShowStorage" (with the visibility).
    void RecordBagPosition();
    void UpdateAllMoney();
    void SetStorageVisible(bool visible);
    // Puts the carried item down on a cell: record, slot byte, index request, redraw.
    void PlaceItemInBagSlot(int32_t index, const CGameItem& item);

    // ---- recycle selection ----
    void SetRecycleState(bool on) { m_recycleState = on; }
    bool IsInRecycleState() const { return m_recycleState; }
    void SetItemSelected(const std::string& name);
    void CancelItemSelected(const std::string& name);
    void AddRecycleItemByStrGuid(const std::string& text);
    void DeleteRecycleItemByStrGuid(const std::string& text);
    void ClearBagSelected() { m_recycleGuids.clear(); }
    void ClearRecycleGuid() { m_recycleGuids.clear(); }
    // Unlocks the cells showing items of that template (and empty cells); "" does nothing.
    void SetItemCanRecycle(const std::string& templateName);
    // Automatic recycling off: the recycle table set by SetEquipRecycle is dropped.
    void CloseAutoRecycle();
    // The main screen's automatic recycling runs while it is on.
    bool IsAutoRecycleOn() const { return m_autoRecycle; }
    // Stores name -> template id for each name whose template exists; the list size.
    int32_t SetEquipRecycle(const std::vector<std::string>& names);
    std::unordered_map<int32_t, bool> CollectRecycleIds() const;

    // ---- money and display helpers ----
    static std::string InsertComma(int64_t value);
    static std::string InsertCommaBase(int64_t value);
    std::string ReplaceMoneyName(const std::string& text) const;
    // {"posX":..,"posY":..,"visble":..}; "{}" without a local player.
    std::string GetGoldNumPos() const;
    // The six configurable bag-window buttons (kind 0..5): shown, caption and
    // (x, y) offset from the settings; other kinds false, "" and (0, 0).
    bool IsButtonShow(int32_t kind) const;
    std::string GetButtonText(int32_t kind) const;
    std::pair<int32_t, int32_t> GetButtonOffset(int32_t kind) const;
    // Gold may be dropped from the bag; diamonds and bound money are shown.
    bool IsConfigDropGold() const;
    bool IsConfigShowDiamond() const;
    bool IsconfigShowBangMoney() const;
    bool IsConfigShowEquipUpArrow() const { return true; }
    bool IsConfigUseNewBag() const { return false; }
    bool IsConfigGamegoldToGird() const { return false; }
    bool IsMoneyUseScript() const { return m_moneyUseScript; }
    void SetMoneyUseScript(bool) { m_moneyUseScript = true; }
    void RefreshQuestTkc(uint32_t delay);
    bool CheckClickAndTaskRefreshTkc() const;
    // The settings read (null: the engine's).
    void SetSettings(ZRSettings* settings) { m_pSettings = settings; }

    double m_fGoldX = -9999.0;    // screen position of the previous cell click
    double m_fGoldY = -9999.0;

    bool m_sortPending = false;
    // The slots the bag and quick-bar windows show the cells in (quick bar first).
    ZRItemCompArr m_itemComps{"玩家背包格子"};
    std::vector<std::string> m_recycleGuids;
    std::unordered_map<std::string, int32_t, ItemNameHash, std::equal_to<>> m_recycleNames;
    // The item record of every bag cell, index = bag index; the cells show these.
    std::vector<CGameItem> m_items;
    bool m_moneyUseScript = false;
    bool m_autoRecycle = false;
    int32_t m_extendPageMax = 0;
    int32_t m_quickBarCount = 6;
    int32_t m_mainCount = 40;
    int32_t m_extendPageSize = 20;
    int32_t m_extendPages = 0;

private:
    bool InRecords(int32_t index) const { return index >= 0 && index < GetMaxIndexUsable(); }
    static bool SameItem(const CGameItem& a, const CGameItem& b) {
        return &a == &b || a.m_data.m_nGuid == b.m_data.m_nGuid;
    }
    const ZRSettings* Settings() const;
    // The cell's slot, or null (no cell there, or an index outside the cells).
    UIItemComp* CellAt(int32_t index) const;
    // The valid item the cell shows, or null.
    const CGameItem* CellItem(int32_t index) const;
    // The cell is given the record of its index and redrawn (an index outside
    // the cells or the records: nothing).
    void ShowRecordInCell(int32_t index);

    bool m_recycleState = false;
    ZRSettings* m_pSettings = nullptr;
};
