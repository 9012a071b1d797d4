#pragma once
// The hero's bag.
#include <cstdint>

#include "core/ZRService.h"
#include "logic/ZRItemRecordArr.h"

class ZRHeroBag : public ZRService {
public:
    ZRHeroBag();
    ~ZRHeroBag() override;

    ZRItemRecordArr m_slots;  // "英雄背包格子", 40 slots
};
