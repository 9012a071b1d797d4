#pragma once
// The exchange shop.
#include <cstdint>
#include <vector>

#include "core/ZRService.h"

struct ExchangeShopItem;

class ZRExchangeShop : public ZRService {
public:
    ZRExchangeShop();
    ~ZRExchangeShop() override;

    // The shop the server opened last.
    int32_t m_nShopId = 0;
    // The shop's offers as the server listed them last.
    std::vector<ExchangeShopItem> m_offers;
};
