#pragma once
// Attribute points.
#include <cstdint>

#include "core/ZRService.h"

class ZRAdjustAbility : public ZRService {
public:
    ZRAdjustAbility();
    ~ZRAdjustAbility() override;
};
