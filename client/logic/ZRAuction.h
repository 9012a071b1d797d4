#pragma once
// The auction.
#include <cstdint>

#include "core/ZRService.h"

class ZRAuction : public ZRService {
public:
    ZRAuction();
    ~ZRAuction() override;
};
