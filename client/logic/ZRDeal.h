#pragma once
// Face-to-face trade.
#include <cstdint>

#include "core/ZRService.h"
#include "logic/ZRItemRecordArr.h"

class ZRDeal : public ZRService {
public:
    ZRDeal();
    ~ZRDeal() override;

    CGameItem m_ownItems[10];
    CGameItem m_otherItems[20];
    ZRItemRecordArr m_ownSlots;    // "ZRItemCompArr", 10 slots
    ZRItemRecordArr m_otherSlots;  // "ZRItemCompArr", 10 slots
};
