#pragma once
// The vending booth.
#include <cstdint>

#include "core/ZRService.h"
#include "logic/ZRItemCompArr.h"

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
    ZRItemCompArr m_ownSlots;    // "自己摆摊格子"
    ZRItemCompArr m_otherSlots;  // "其他玩家摆摊格子"
};
