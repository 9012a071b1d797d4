#pragma once
// The vending booth.
#include <cstdint>
#include <string>
#include <vector>

#include "core/ZRService.h"
#include "logic/ZRItemRecordArr.h"

// The server's stall switch.
extern bool g_bStallEnabled;

class ZRStall : public ZRService {
public:
    ZRStall();
    ~ZRStall() override;

    // The booth's slot count the server allows.
    void SetStallSlotCount(int32_t count) { m_nStallSlotCount = count; }
    int32_t m_nStallSlotCount = 10;

    CGameItem m_item;

    // The stall replies as they came (the stall windows read them).
    void UpdateStallItemResult(int32_t code, const std::string& name);
    void BuyStallItemResult(int32_t code, const std::string& name);
    void OpenStallResult(int32_t code, uint64_t owner, const std::string& itemName);
    void ShowUserStall(uint64_t owner, const std::string& stallName, const std::vector<CGameItem>& items);
    int32_t m_nLastUpdateCode = 0;
    int32_t m_nLastBuyCode = 0;
    int32_t m_nLastOpenCode = 0;
    std::string m_strLastResultName;
    uint64_t m_nOpenedOwner = 0;
    // The other player's stall shown last.
    uint64_t m_nOtherOwner = 0;
    std::string m_strOtherStallName;
    std::vector<CGameItem> m_otherItems;
    ZRItemRecordArr m_ownSlots;    // "自己摆摊格子"
    ZRItemRecordArr m_otherSlots;  // "其他玩家摆摊格子"
};
