#pragma once
// The warehouse.
#include <cstdint>

#include "core/ZRService.h"
#include "logic/ZRItemRecordArr.h"

class ZRStorage : public ZRService {
public:
    ZRStorage();
    ~ZRStorage() override;

    ZRItemRecordArr m_pages[3];  // "仓库格子", 50 slots each
};
