#pragma once
// Face-to-face trade.
#include <cstdint>

#include "core/ZRService.h"
#include "logic/ZRItemCompArr.h"

class ZRDeal : public ZRService {
public:
    ZRDeal();
    ~ZRDeal() override;

    CGameItem m_ownItems[10];
    CGameItem m_otherItems[20];
    ZRItemCompArr m_ownSlots;    // "ZRItemCompArr", 10 slots
    ZRItemCompArr m_otherSlots;  // "ZRItemCompArr", 10 slots
};
