#pragma once
// The team.
#include <cstdint>

#include "core/ZRService.h"

class ZRTeam : public ZRService {
public:
    ZRTeam();
    ~ZRTeam() override;
};
