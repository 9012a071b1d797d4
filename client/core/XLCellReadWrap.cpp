/*
 * Reads worksheet cells through a cursor of row and column and converts each to the type its
 * caller asks for. Each read goes through Take, which fetches the cell and moves one column on, so
 * fields must be read in column order. CheckHeader uses the same cursor and therefore moves it:
 * set row and column again before reading data.
 */
#include "core/XLCellReadWrap.h"

#include "core/ZRStringHelper.h"

const std::array<std::string_view, 27> kItemWorkbookHeaders = {
    "编号",         "原始名",      "显示名",      "描述",        "物品类别",    "StdMode原始类别", "Shape原始外观",
    "Anicount原始动画", "Source原始来源", "是否存日志", "金币价格", "重量",        "图标ID",      "图标特效ID",
    "落地图形ID",   "落地特效ID",  "落地光柱ID",  "装备外观ID",  "装备特效ID",  "时装外观ID",  "时装内观ID",
    "放入快捷栏",   "顶部描述",    "武器声音",    "属性类型",    "属性值1",     "属性值2"};

namespace {

// "TRUE" and "True" match, while "1" and " true" do not.
bool EqualsTrueIgnoringCase(const std::string& s) {
    if (s.size() != 4) return false;
    const char* t = "true";
    for (size_t i = 0; i < 4; ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (c != t[i]) return false;
    }
    return true;
}

}  // namespace

const XLCellValue& XLCellReadWrap::Take() {
    // The reference leads into the sheet, or to its shared empty cell, so it stays valid after the
    // column moves.
    const XLCellValue& v = m_pSheet->cell(m_nRow, m_nColumn);
    ++m_nColumn;
    return v;
}

int XLCellReadWrap::CheckHeader() {
    m_nRow = 1;
    for (int i = 1; i <= static_cast<int>(kItemWorkbookHeaders.size()); ++i) {
        m_nColumn = static_cast<uint16_t>(i);
        std::string text;
        ReadText(text, true);
        std::string cleaned;
        for (char c : text) {
            // Line breaks and tabs inside a header are ignored, so a heading wrapped over two
            // lines still matches. Trimming came earlier and stops at a line break, so a space
            // before a trailing one remains and makes the header differ.
            if (c != '\n' && c != '\r' && c != '\t') cleaned.push_back(c);
        }
        if (cleaned != kItemWorkbookHeaders[static_cast<size_t>(i - 1)]) return i;
    }
    return 0;
}

uint16_t XLCellReadWrap::CellCount(uint32_t row) const { return m_pSheet->lastColumn(row); }

void XLCellReadWrap::ReadText(std::string& out, bool trim) {
    const XLCellValue& v = Take();
    std::string text;
    switch (v.type()) {
        case XLValueType::Boolean: text.assign(1, v.getBool() ? '1' : '0'); break;
        // Only the low 32 bits are written, the same width that ReadInt gives.
        case XLValueType::Integer: text = std::to_string(static_cast<int32_t>(v.getInteger())); break;
        case XLValueType::Float: text = DoubleToFixedText(v.getFloat()); break;
        case XLValueType::String: text = v.getString(); break;
        // Empty and error cells give an empty text, which still replaces what out held.
        case XLValueType::Empty:
        case XLValueType::Error: break;
    }
    if (trim) {
        size_t first = text.find_first_not_of(" \t");
        // A text of nothing but spaces and tabs has no first character to keep.
        if (first == std::string::npos) {
            text.clear();
        } else {
            size_t last = text.find_last_not_of(" \t");
            text = text.substr(first, last - first + 1);
        }
    }
    out = std::move(text);
}

void XLCellReadWrap::ReadInt(int32_t& out) { out = static_cast<int32_t>(Take().getInteger()); }

void XLCellReadWrap::ReadShort(int16_t& out) { out = static_cast<int16_t>(Take().getInteger()); }

// The cast keeps the low 8 bits: 300 is read as 44.
void XLCellReadWrap::ReadByte(uint8_t& out) { out = static_cast<uint8_t>(Take().getInteger()); }

void XLCellReadWrap::ReadBool(bool& out) {
    const XLCellValue& v = Take();
    switch (v.type()) {
        case XLValueType::Boolean: out = v.getBool(); break;
        case XLValueType::Integer: out = v.getInteger() != 0; break;
        case XLValueType::Float: out = v.getFloat() != 0.0; break;
        // Text counts as true only when it spells the word, so a text cell "1" is false while an
        // integer cell 1 is true.
        case XLValueType::String: out = EqualsTrueIgnoringCase(v.getString()); break;
        case XLValueType::Empty:
        case XLValueType::Error: out = false; break;
    }
}
