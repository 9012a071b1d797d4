#pragma once
// The cursor the item loader reads a worksheet with: it checks the header row,
// reports how many cells a row stores, and reads one row from left to right, each
// read converting the cell to the field's type and moving to the next column.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/XLWorkbook.h"

// The item workbook's 27 column headers, in column order.
extern const std::array<std::string_view, 27> kItemWorkbookHeaders;

class XLCellReadWrap {
public:
    explicit XLCellReadWrap(const XLWorksheet& worksheet) : m_pSheet(&worksheet) {}
    virtual ~XLCellReadWrap() = default;

    // 0 when row 1 holds the expected headers; else the 1-based column of the first
    // cell that differs.
    int CheckHeader();
    uint16_t CellCount(uint32_t row) const;

    void ReadText(std::string& out, bool trim);
    // These need an integer cell; any other kind raises XLValueTypeError (the
    // column has moved on, the out field is unchanged).
    void ReadInt(int32_t& out);
    void ReadShort(int16_t& out);
    void ReadByte(uint8_t& out);
    // Never raises.
    void ReadBool(bool& out);

    const XLWorksheet* m_pSheet;  // not owned
    uint32_t m_nRow = 1;
    uint16_t m_nColumn = 1;

private:
    const XLCellValue& Take();
};
