#pragma once
// The item records behind one window's slots (one CGameItem per cell); the name
// identifies the array in range-error log lines. The slots that show them are
// a ZRItemCompArr.
#include <cstdint>
#include <string>
#include <vector>

#include "messages/CGameItem.h"

class ZRItemRecordArr {
public:
    ZRItemRecordArr(int32_t slotCount, const std::string& name);
    ~ZRItemRecordArr();
    ZRItemRecordArr(const ZRItemRecordArr&) = delete;
    ZRItemRecordArr& operator=(const ZRItemRecordArr&) = delete;

    // The slot, or null (with a log line naming the array) when out of range.
    CGameItem* GetSlot(int32_t index);
    // In-range read access without logging (index checked by the caller).
    const CGameItem* PeekSlot(int32_t index) const { return &m_slots[static_cast<size_t>(index)]; }
    // Every slot back to an empty item.
    void ClearAll();
    // Grows or shrinks to n slots (new ones empty); a negative n gives none.
    void Resize(int32_t n) { m_slots.resize(n > 0 ? static_cast<size_t>(n) : 0); }

    int32_t GetCount() const { return static_cast<int32_t>(m_slots.size()); }
    const std::string& GetName() const { return m_strName; }

private:
    std::string m_strName;
    std::vector<CGameItem> m_slots;
};
