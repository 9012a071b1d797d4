#pragma once
// The vending booth.
#include <cstdint>

#include "core/ZRService.h"
#include "logic/ZRItemRecordArr.h"

class ZRStall : public ZRService {
public:
    ZRStall();
    ~ZRStall() override;

    CGameItem m_item;
    ZRItemRecordArr m_ownSlots;    // "自己摆摊格子"
    ZRItemRecordArr m_otherSlots;  // "其他玩家摆摊格子"
};
