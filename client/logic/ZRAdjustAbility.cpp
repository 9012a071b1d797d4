#include "logic/ZRAdjustAbility.h"

ZRAdjustAbility::ZRAdjustAbility() : ZRService(nullptr) {}

ZRAdjustAbility::~ZRAdjustAbility() = default;
