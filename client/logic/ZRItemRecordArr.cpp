/*
 * Holds a window's item cells, checks the index on lookup and empties cells in place.
 */
#include "logic/ZRItemRecordArr.h"

#include "core/ZRLog.h"

// A count of -1 becomes 0 before the cast, which would otherwise turn it into a huge size.
ZRItemRecordArr::ZRItemRecordArr(int32_t slotCount, const std::string& name)
    : m_strName(name), m_slots(static_cast<size_t>(slotCount > 0 ? slotCount : 0)) {}

ZRItemRecordArr::~ZRItemRecordArr() = default;

CGameItem* ZRItemRecordArr::GetSlot(int32_t index) {
    if (index < 0 || index >= GetCount()) {
        ZRLOG("ZRItemRecordArr", "[%s] slot %d out of range (0..%d)", m_strName.c_str(), index, GetCount() - 1);
        return nullptr;
    }
    return &m_slots[static_cast<size_t>(index)];
}

void ZRItemRecordArr::ClearAll() {
    for (CGameItem& item : m_slots) item.Clear();
}
