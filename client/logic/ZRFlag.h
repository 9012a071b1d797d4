#pragma once
// Flags.
#include <cstdint>

#include "core/ZRService.h"

class ZRFlag : public ZRService {
public:
    ZRFlag();
    ~ZRFlag() override;
};
