#pragma once
// The warehouse: the window's slot buttons bound to the item service's storage
// table (three pages of 50), picking up, dropping, swapping and merging inside
// the warehouse, moving items between bag and warehouse, tooltips, the
// password, the usable pages, the refresh and its throttle, and opening the
// window beside the bag once the items have arrived.
#include <cstdint>
#include <memory>
#include <string>

#include "core/ZRService.h"
#include "logic/ZRItemCompArr.h"

class CGameItem;
namespace fairygui {
class GObject;
}

class ZRStorage : public ZRService {
public:
    static constexpr int32_t kPages = 3;
    static constexpr int32_t kPageCapacity = 50;

    ZRStorage();
    ~ZRStorage() override;

    // ---- published to scripts ----
    void CreateStorageUIItemComp(fairygui::GObject* button, int32_t column, int32_t page);
    void UpdateUIItemComp();
    // The server changed the storage: the shown page is redrawn while the window is up.
    void RefreshOpenWindow();
    void ShowItemInfoByIndex(int32_t column, int32_t page);
    bool HasValidItemAtIdx(int32_t index) const;
    bool IsCurPageFull(int32_t page) const;
    bool IsCurPageStorageIsFull() const { return IsCurPageFull(GetCurrentPage()); }
    static int32_t GetCurrentPage();
    int32_t GetPageMax() const { return m_nMaxPage; }
    static int32_t GetPageCapacity() { return kPageCapacity; }
    void SetStorageMaxPage(int32_t count);
    int32_t GetStorageMaxPage() const { return m_nMaxPage; }
    static bool IsHandingItem();
    static int32_t GetMovingItemDragIndex();
    static int32_t GetMovingIndex();
    void MoveBagItemToStorage(int32_t column, int32_t page);
    void SendBagItemToStorage(int32_t bagIndex);
    void SendStorageRefresh();
    void SetNewPasswordOnlyNumber(const std::string& title);
    bool IsAutoClose() const { return m_bAutoClose; }
    void SetAutoCloseState(bool on) { m_bAutoClose = on; }
    static bool IsConfigManyStorages();
    static bool IsConfigShowSetPassword();

    // ---- the slot listeners and the other callers ----
    void OnSlotClick(int32_t column, int32_t page);
    // Right click: a carried item goes back; else the slot's item goes to the bag.
    void OnSlotRightClick(int32_t column, int32_t page);
    bool SendItemToStorage(const CGameItem& item, int32_t storageIndex);
    bool OpenStorageWindow();
    // The storage items arrived (1703021): the pending password is accepted.
    void AcceptPendingPassword() { m_strPassword = m_strPendingPassword; }
    // Both passwords go when the player leaves the game, so that one role's
    // password is never sent for another.
    void ForgetPasswords();
    // Type 1 storage, 3/6 worn, 4/7 hero worn, 5/8 viewed worn; null otherwise.
    static CGameItem* GetContainerItem(int32_t type, uint32_t index);

    // Fields, in order.
    ZRItemCompArr m_slots[kPages];  // "仓库格子", 50 slots each
    bool m_bAutoClose = false;
    int32_t m_nMaxPage = 1;
    // Memory only, never logged.
    std::string m_strPendingPassword;
    std::string m_strPassword;
    // The game tick of the last refresh request.
    uint32_t m_nLastRefreshTime = 0;

private:
    UIItemComp* SlotAt(int32_t column, int32_t page) const;
    static bool ValidPage(int32_t page) { return page >= 0 && page < kPages; }
    void TakeItemToBag(int32_t column, int32_t page);
    // A password box left open reaches the storage only while it lives.
    std::shared_ptr<ZRStorage*> m_pAlive;
};
