/*
 * Opens any bytes as a workbook in memory and, if accepted, reads the leading cells of every sheet
 * as text, bool and integer in turn.
 */
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/XLCellReadWrap.h"
#include "core/XLWorkbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    XLWorkbook book;
    if (!book.OpenMemory(data, size)) return 0;
    for (const XLWorksheet& sheet : book.sheets()) {
        XLCellReadWrap rd(sheet);
        rd.CheckHeader();
        for (uint32_t row = 1; row <= 8; ++row) {
            uint16_t count = rd.CellCount(row);
            rd.m_nRow = row;
            rd.m_nColumn = 1;
            for (uint16_t c = 0; c < count && c < 64; ++c) {
                std::string text;
                bool flag = false;
                rd.m_nColumn = static_cast<uint16_t>(c + 1);
                rd.ReadText(text, true);
                // Set again before each read, so that all three target the same cell wherever the
                // last one left the column.
                rd.m_nColumn = static_cast<uint16_t>(c + 1);
                rd.ReadBool(flag);
                rd.m_nColumn = static_cast<uint16_t>(c + 1);
                // Only a type mismatch from the integer read is tolerated; any other exception
                // ends the run.
                try {
                    int32_t v = 0;
                    rd.ReadInt(v);
                } catch (const XLValueTypeError&) {
                }
            }
        }
    }
    return 0;
}
