#pragma once
// Bonus points.
#include <cstdint>

#include "core/ZRService.h"

class ZRBonus : public ZRService {
public:
    ZRBonus();
    ~ZRBonus() override;
};
