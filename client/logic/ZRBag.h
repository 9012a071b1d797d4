#pragma once
// The player's bag.
#include <cstdint>
#include <string>

#include "core/ZRService.h"
#include "logic/ZRItemCompArr.h"

class ZRBag : public ZRService {
public:
    ZRBag();
    ~ZRBag() override;

    // Items held (non-empty slots) and the slot capacity.
    int32_t GetItemCount() const;
    int32_t GetCapacity() const { return m_slots.GetCount(); }
    // The slot's item, or null outside the bag (logged by the slot array).
    CGameItem* GetSlot(int32_t index) { return m_slots.GetSlot(index); }

    std::string m_strName;        // "玩家背包格子"
    int32_t m_nColumns = 6;
    int32_t m_nCapacity = 40;
    int32_t m_nExtra = 20;
    double m_fGoldX = -9999.0;    // game-gold figure position, unset
    double m_fGoldY = -9999.0;
    ZRItemCompArr m_slots;
};
