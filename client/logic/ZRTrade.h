#pragma once
// The consignment market.
#include <cstdint>

#include "core/ZRService.h"
#include "logic/ZRItemRecordArr.h"

class ZRTrade : public ZRService {
public:
    ZRTrade();
    ~ZRTrade() override;

    ZRItemRecordArr m_upper;  // "[寄售交易]上方格子", 10 slots
    ZRItemRecordArr m_lower;  // "[寄售交易]下方格子", 10 slots
    ZRItemRecordArr m_sell;   // "[寄售交易]出售物品格子", 10 slots
    CGameItem m_items[10];
};
