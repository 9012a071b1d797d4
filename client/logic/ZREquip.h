#pragma once
// The equipment service and its table.
#include <cstdint>

#include "core/ZRService.h"

class ZREquip : public ZRService {
public:
    ZREquip();
    ~ZREquip() override;

    bool LoadEquipConfig();  // "Config/Equip.xml"

    bool m_bEquipConfigLoaded = false;
};
