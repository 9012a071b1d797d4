#pragma once
// Equipment upgrade window.
#include <cstdint>

#include "core/ZRService.h"
#include "logic/ZRItemRecordArr.h"

class ZRUpgradeEquip : public ZRService {
public:
    ZRUpgradeEquip();
    ~ZRUpgradeEquip() override;

    // Empties the item box (template -1, slot 255, data reset) and its view.
    void ClearItemBox();

    ZRItemRecordArr m_slots;  // "装备升级格子", 1 slot
    CGameItem m_item;         // the item in the box
    uint8_t m_byMode = 0;     // the kind of upgrade the server opened
};
