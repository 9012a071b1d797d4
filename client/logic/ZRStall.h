#pragma once
// The vending booth.
#include <cstdint>

#include "core/ZRService.h"
#include "logic/ZRItemCompArr.h"

class ZRStall : public ZRService {
public:
    ZRStall();
    ~ZRStall() override;

    CGameItem m_item;
    ZRItemCompArr m_ownSlots;    // "自己摆摊格子"
    ZRItemCompArr m_otherSlots;  // "其他玩家摆摊格子"
};
