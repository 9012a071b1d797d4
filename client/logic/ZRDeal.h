#pragma once
// Face-to-face trade.
#include <cstdint>
#include <string>

#include "core/ZRService.h"
#include "logic/ZRItemRecordArr.h"

// The request guard shared by the trade and guild requests (frame ms): a
// request goes only past it; the server's replies set it to their dispatch time.
extern uint32_t m_nReqGuardTime;
// 1 while no face-to-face trade is open.
extern uint8_t m_bDealIdle;

class ZRDeal : public ZRService {
public:
    static constexpr int32_t kOwnSlots = 10;
    static constexpr int32_t kOtherSlots = 20;

    ZRDeal();
    ~ZRDeal() override;

    // The trade menu: the partner's name (server text) and the window "面对面交易".
    void OnDealMenu(const std::string& partnerGbk);
    // Cancelled: own items and gold back, both offers cleared, the window closed.
    void OnDealCancel();
    // Done: both offers cleared, the window closed.
    void OnDealSuccess();
    void OnGoldChanged(int32_t value1, int32_t value2, bool ownSide);
    // The first own slot without a loaded, named template; -1 when none.
    int32_t FindFreeOwnSlot() const;
    static bool IsSlotFree(const CGameItem& item);

    CGameItem m_ownItems[kOwnSlots];
    CGameItem m_otherItems[kOtherSlots];
    ZRItemRecordArr m_ownSlots;    // "ZRItemCompArr", 10 slots
    ZRItemRecordArr m_otherSlots;  // "ZRItemCompArr", 10 slots
    // Offer changes wait until the frame time passes it.
    uint32_t m_nOfferLockTime = 0;
    std::string m_strPartner;  // UTF-8
    // The two values of the last gold reply of each side.
    int32_t m_anOwnGold[2] = {0, 0};
    int32_t m_anOtherGold[2] = {0, 0};
    bool m_bWindowOpen = false;
};
