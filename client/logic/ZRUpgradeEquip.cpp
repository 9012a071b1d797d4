#include "logic/ZRUpgradeEquip.h"

ZRUpgradeEquip::ZRUpgradeEquip() : ZRService(nullptr), m_slots(1, "装备升级格子") {}

ZRUpgradeEquip::~ZRUpgradeEquip() = default;
