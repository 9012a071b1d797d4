#pragma once
// The exchange shop.
#include <cstdint>

#include "core/ZRService.h"

class ZRExchangeShop : public ZRService {
public:
    ZRExchangeShop();
    ~ZRExchangeShop() override;
};
