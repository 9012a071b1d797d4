#pragma once
// The new-item popup.
#include <cstdint>

#include "core/ZRService.h"
#include "logic/ZRItemRecordArr.h"

class ZRNewItem : public ZRService {
public:
    ZRNewItem();
    ~ZRNewItem() override;

    ZRItemRecordArr m_slots;  // "ZRNewItem", 1 slot
    CGameItem m_items[4];
    int32_t m_nShownIndex = -1;
    int32_t m_nPendingIndex = -1;
    int32_t m_nTemplate = -1;
};
