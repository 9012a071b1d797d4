#pragma once
// The NPC shop.
#include <cstdint>

#include "core/ZRService.h"
#include "logic/ZRItemRecordArr.h"

class ZRShop : public ZRService {
public:
    ZRShop();
    ~ZRShop() override;

    ZRItemRecordArr m_okSlot;  // "NPC商店OK框", 1 slot
    int32_t m_nSelected = -9999999;
    CGameItem m_item;
};
