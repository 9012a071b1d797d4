#include "logic/ZRBonus.h"

ZRBonus::ZRBonus() : ZRService(nullptr) {}

ZRBonus::~ZRBonus() = default;
