#pragma once
// A named array of item slots (one window's grid). Each cell is a slot the
// array retains, or null; the name appears in the out-of-range log line.
// Holding the reference keeps a slot alive while the array can reach it, so the
// slots' live check never meets an address a newer slot has taken over.
#include <cstdint>
#include <string>
#include <vector>

class UIItemComp;

class ZRItemCompArr {
public:
    explicit ZRItemCompArr(const std::string& name);
    ZRItemCompArr(int32_t slotCount, const std::string& name);
    // Releases every slot.
    ~ZRItemCompArr();
    ZRItemCompArr(const ZRItemCompArr&) = delete;
    ZRItemCompArr& operator=(const ZRItemCompArr&) = delete;

    // False (after the log line "<name>: 下标越界！") for an index outside the cells.
    bool IsValidIndex(int32_t index) const;
    // The slot at the index, or null (an empty cell or an index out of range).
    UIItemComp* At(int32_t index) const;
    // Puts the slot into the cell: the array retains it and releases the one it
    // replaces. False for an index out of range (nothing retained).
    bool Set(int32_t index, UIItemComp* slot);
    // Grows with empty cells, or releases the slots from n on and cuts the cells.
    void Resize(int32_t n);
    // Every slot clears its display and hands its item back.
    void ClearAll();
    // Every slot redraws from its item.
    void RefreshAll();

    int32_t GetCount() const { return static_cast<int32_t>(m_cells.size()); }
    const std::string& GetName() const { return m_strName; }

private:
    std::vector<UIItemComp*> m_cells;
    std::string m_strName;
};
