#pragma once
// Face-to-face trade: up to ten own items and one amount of gold against the
// partner's, the two slot rows of the window "面对面交易", the requests and the
// server's replies.
#include <cstdint>
#include <string>

#include "core/ZRService.h"
#include "logic/ZRItemCompArr.h"
#include "core/ZRDealRequest.h"
#include "messages/CGameItem.h"

namespace fairygui {
class GButton;
}

// 1 while no face-to-face trade is open; set by the trade replies.
extern uint8_t g_bDealIdle;

class ZRDeal : public ZRService {
public:
    static constexpr int32_t kOwnSlots = 10;
    static constexpr int32_t kOtherSlots = 20;
    static constexpr int32_t kShownOtherSlots = 10;
    static constexpr int32_t kTipKind = 16;

    ZRDeal();
    ~ZRDeal() override;

    // ---- published to scripts ----
    // False when the request time has not passed (nothing sent).
    bool SendRequest(const std::string& name = std::string());
    // kind 1 own row, 0 partner row.
    void CreateItemcomp(int32_t kind, fairygui::GButton* button, int32_t index);
    void SendCloseDeal();
    void SendDealOk();
    void SendChangeDealGold(int32_t amount);
    void Update();
    void RestoreAllItem();
    bool SetGold();

    // ---- the slot listeners ----
    void OnSlotClick(int32_t tag);
    void ShowSlotTips(int32_t tag);
    void HideSlotTips();
    void SendDealItem(const CGameItem& item, uint32_t tick);

    // ---- the server's replies (tick: the scene's frame time) ----
    void OnDealMenu(const std::string& partnerGbk);
    void OnAddItemOk(uint64_t itemId, uint32_t tick);
    void OnAddItemFail(uint64_t itemId, uint8_t overflow, uint32_t tick);
    void OnRemoteItem(const CGameItem& item, uint32_t tick);
    void OnGoldChanged(int32_t amount, int32_t gold, bool ownSide, uint32_t tick);
    void OnDealCancel();
    void OnDealSuccess();
    void OnDialogShow(int32_t value);

    // The first own record without a loaded, named template; -1 when none.
    int32_t FindFreeOwnSlot() const;
    static bool IsSlotFree(const CGameItem& item);

    // Fields, in order.
    CGameItem m_ownItems[kOwnSlots];
    CGameItem m_otherItems[kOtherSlots];
    uint8_t m_bLocked = 0;
    uint32_t m_nNextActionTime = 0;
    ZRItemCompArr m_otherSlots;  // "ZRItemCompArr", 10 slots
    ZRItemCompArr m_ownSlots;    // "ZRItemCompArr", 10 slots

private:
    bool IsDealWindowOpen() const;
    void CloseDealWindow();
};
