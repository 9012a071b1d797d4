#pragma once
// The warehouse.
#include <cstdint>

#include "core/ZRService.h"
#include "logic/ZRItemRecordArr.h"

class ZRStorage : public ZRService {
public:
    ZRStorage();
    ~ZRStorage() override;

    // The pages the player has opened (the storage refresh reads it).
    void SetStorageMaxPage(int32_t count) { m_nMaxPage = count; }
    int32_t GetStorageMaxPage() const { return m_nMaxPage; }
    int32_t m_nMaxPage = 0;

    ZRItemRecordArr m_pages[3];  // "仓库格子", 50 slots each
};
