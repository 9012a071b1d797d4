/*
 * Keeps a row of item slots and holds one cocos2d reference on each non-null cell. Set moves
 * references as cells change, Resize gives up those of the cells it cuts, and the destructor runs
 * Resize(0) so that none is left over. Index access goes through IsValidIndex, which logs a miss.
 */
#include "logic/ZRItemCompArr.h"

#include "engine/CCLog.h"
#include "ui/UIItemComp.h"

ZRItemCompArr::ZRItemCompArr(const std::string& name) : m_strName(name) {}

ZRItemCompArr::ZRItemCompArr(int32_t slotCount, const std::string& name)
    : m_cells(static_cast<size_t>(slotCount > 0 ? slotCount : 0), nullptr), m_strName(name) {}

ZRItemCompArr::~ZRItemCompArr() { Resize(0); }

bool ZRItemCompArr::IsValidIndex(int32_t index) const {
    // A negative index is out of range as well: it would read before the cells.
    if (index >= 0 && index < GetCount()) return true;
    cocos2d::log("%s: 下标越界！", m_strName.c_str());
    return false;
}

UIItemComp* ZRItemCompArr::At(int32_t index) const {
    return IsValidIndex(index) ? m_cells[static_cast<size_t>(index)] : nullptr;
}

bool ZRItemCompArr::Set(int32_t index, UIItemComp* slot) {
    if (!IsValidIndex(index)) return false;
    UIItemComp*& cell = m_cells[static_cast<size_t>(index)];
    if (cell == slot) return true;
    // The new slot gains its reference before the old one loses its own, so destroying the old
    // slot cannot take the new one with it.
    if (slot != nullptr) slot->retain();
    if (cell != nullptr) cell->release();
    cell = slot;
    return true;
}

void ZRItemCompArr::Resize(int32_t n) {
    const size_t count = static_cast<size_t>(n > 0 ? n : 0);
    for (size_t i = count; i < m_cells.size(); ++i) {
        if (m_cells[i] != nullptr) m_cells[i]->release();
        m_cells[i] = nullptr;
    }
    m_cells.resize(count, nullptr);
}

void ZRItemCompArr::ClearAll() {
    for (UIItemComp* slot : m_cells)
        if (slot != nullptr) slot->ClearItem(true);
}

void ZRItemCompArr::RefreshAll() {
    for (UIItemComp* slot : m_cells)
        if (slot != nullptr) slot->RefreshView();
}
