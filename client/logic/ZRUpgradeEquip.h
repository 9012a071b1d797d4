#pragma once
// Equipment upgrade window.
#include <cstdint>

#include "core/ZRService.h"
#include "logic/ZRItemRecordArr.h"

class ZRUpgradeEquip : public ZRService {
public:
    ZRUpgradeEquip();
    ~ZRUpgradeEquip() override;

    ZRItemRecordArr m_slots;  // "装备升级格子", 1 slot
    CGameItem m_item;
};
