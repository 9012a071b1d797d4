#pragma once
// The vending booth.
#include <cstdint>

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
    ZRItemRecordArr m_ownSlots;    // "自己摆摊格子"
    ZRItemRecordArr m_otherSlots;  // "其他玩家摆摊格子"
};
