#pragma once
// The warehouse.
#include <cstdint>

#include "core/ZRService.h"
#include "logic/ZRItemCompArr.h"

class ZRStorage : public ZRService {
public:
    ZRStorage();
    ~ZRStorage() override;

    ZRItemCompArr m_pages[3];  // "仓库格子", 50 slots each
};
