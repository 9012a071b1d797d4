#pragma once
// Players' stalls: the own stall's goods with their prices, the viewed stall of
// another player, the slot buttons of "摆摊-自己" and "摆摊-他人", the local
// checks, the open/close and buy requests and the server's results.
#include <cstdint>
#include <string>
#include <vector>

#include "core/ZRService.h"
#include "logic/ZRItemCompArr.h"
#include "messages/CGameItem.h"

class CMSG_MS_OPENSTALL;
class CMSG_MS_USERSTALL;
class UIItemComp;
namespace fairygui {
class GObject;
}

// A seller faces an odd direction: d = direction mod 8, even d turns to d + 1.
int32_t StallFacing(int32_t direction);

// The server's stall switch (the fourth byte of 1703251); true at start.
extern bool g_bStallEnabled;

class ZRStall : public ZRService {
public:
    static constexpr int32_t kMaxPrice0 = 150000000;
    static constexpr int32_t kMaxPrice1 = 8000000;
    static constexpr int32_t kOwnContainer = 17;
    static constexpr int32_t kViewedContainer = 18;

    ZRStall();
    ~ZRStall() override;

    // ---- published to scripts ----
    void OpenSelf() { ShowOwnStall(1); }
    void ToggleShowSelf() { ShowOwnStall(-1); }
    static bool GetSelfState();
    void OpenBag(bool other);
    void CreateSelfItemBox(fairygui::GObject* button, int32_t index);
    void CreateOtherItemBox(fairygui::GObject* button, int32_t index);
    void UpdateSelfItemBox() { m_ownSlots.RefreshAll(); }
    void UpdateOtherItemBox() { m_viewedSlots.RefreshAll(); }
    int32_t SetItemSellInfo(int32_t priceType, int32_t price);
    void BackTempItem();
    int32_t BackMyStallItem();
    int32_t StartSelf(const std::string& name);
    void StopSelf();
    int32_t BuySelectedItem();
    void ResetSelected();
    static std::string GetMyName();
    int32_t AddMyStallItem(int32_t) { return -1; }

    // ---- other callers ----
    void ShowOwnStall(int32_t show);
    // Another player's stall sign: 1602025 with the owner's id, each time (the
    // sign keeps no click gap of its own or of the scene's NPC clicks).
    void ClickStallOwner(uint64_t ownerId);
    CGameItem* FindItemById(uint64_t itemId);
    CGameItem* FindFreeSlot();
    void OnSelfSlotClick(int32_t index);
    void OnOtherSlotClick(int32_t index);
    void PutOnShelf(const CGameItem& item);
    void ReturnTempItem();
    void OnServerConfig(uint16_t count);
    void OnOpenStallResult(uint64_t actorId, const CMSG_MS_OPENSTALL& result);
    void OnBuyStallItemResult(int32_t result, const std::string& textGbk);
    void OnUpdateStallItemResult(int32_t result, const std::string& textGbk);
    void OnUserStall(uint64_t sellerId, const CMSG_MS_USERSTALL& stall);
    int32_t GetSlotCount() const { return m_ownSlots.GetCount(); }

    // Fields, in order.
    CGameItem m_tempItem;
    std::vector<CGameItem> m_ownGoods;
    ZRItemCompArr m_ownSlots;  // "自己摆摊格子"
    uint64_t m_nViewedSeller = 0;
    UIItemComp* m_pSelected = nullptr;
    std::vector<CGameItem> m_viewedGoods;
    ZRItemCompArr m_viewedSlots;  // "其他玩家摆摊格子"

private:
    // 1000 / 6 / 5 by the shared first rules; 0 when none applies.
    static int32_t CommonRefusal();
    std::string CurrencyName(int32_t type) const;
    void ShowFailure(const std::string& text, bool dialog) const;
};
