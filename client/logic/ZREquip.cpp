#include "logic/ZREquip.h"

#include "core/ZRTablePresence.h"

ZREquip::ZREquip() : ZRService(nullptr) {}

ZREquip::~ZREquip() = default;

bool ZREquip::LoadEquipConfig() {
    const bool ok = CheckTablePresenceOnly("Config/Equip.xml");
    m_bEquipConfigLoaded = ok;
    return ok;
}
