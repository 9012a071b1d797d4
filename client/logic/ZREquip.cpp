#include "logic/ZREquip.h"

#include "core/ZRFile.h"

ZREquip::ZREquip() : ZRService(nullptr) {}

ZREquip::~ZREquip() = default;

bool ZREquip::LoadEquipConfig() {
    // Counts as loaded when the file yields bytes; the table's full reader
    // comes with the service's own rules.
    const bool ok = !ZRFile::LoadZrc("Config/Equip.xml", true).empty();
    m_bEquipConfigLoaded = ok;
    return ok;
}
