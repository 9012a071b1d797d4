#pragma once
// The refine service (no life-cycle behaviour of its own).
#include <cstdint>

#include "core/ZRService.h"

class ZRRefine : public ZRService {
public:
    ZRRefine();
    ~ZRRefine() override;
};
