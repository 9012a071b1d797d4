#include "logic/ZRShop.h"

ZRShop::ZRShop() : ZRService(nullptr), m_okSlot(1, "NPC商店OK框") {}

ZRShop::~ZRShop() = default;
