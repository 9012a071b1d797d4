#include "logic/ZRUpgradeEquip.h"

ZRUpgradeEquip::ZRUpgradeEquip() : ZRService(nullptr), m_slots(1, "装备升级格子") {}

ZRUpgradeEquip::~ZRUpgradeEquip() = default;

void ZRUpgradeEquip::ClearItemBox() {
    m_item.Clear();
    if (CGameItem* slot = m_slots.GetSlot(0)) slot->Clear();
}
