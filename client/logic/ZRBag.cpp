#include "logic/ZRBag.h"

ZRBag::ZRBag() : ZRService(nullptr), m_strName("玩家背包格子"), m_slots(m_nCapacity, m_strName) {}

ZRBag::~ZRBag() = default;

int32_t ZRBag::GetItemCount() const {
    int32_t n = 0;
    for (int32_t i = 0; i < m_slots.GetCount(); ++i) {
        if (!m_slots.PeekSlot(i)->IsEmpty()) ++n;
    }
    return n;
}
