#pragma once
// A small reader of .xlsx workbooks (a zip of XML parts): the sheets, the shared
// strings and every cell's value kind. Only reading; nothing is evaluated.
// Sizes from the file are checked before anything is allocated from them.
#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

enum class XLValueType { Empty, Boolean, Integer, Float, Error, String };

// Raised when a cell is read as a type it does not hold.
class XLValueTypeError : public std::runtime_error {
public:
    XLValueTypeError() : std::runtime_error("XLCellValue object does not contain the requested type.") {}
};

class XLCellValue {
public:
    XLCellValue() = default;
    static XLCellValue Bool(bool v);
    static XLCellValue Int(int64_t v);
    static XLCellValue Float(double v);
    static XLCellValue Text(std::string v);
    static XLCellValue Error();

    XLValueType type() const { return m_type; }
    bool getBool() const;           // throws XLValueTypeError unless Boolean
    int64_t getInteger() const;     // throws unless Integer
    double getFloat() const;        // throws unless Float
    const std::string& getString() const;  // throws unless String

private:
    XLValueType m_type = XLValueType::Empty;
    bool m_bool = false;
    int64_t m_int = 0;
    double m_float = 0.0;
    std::string m_text;
};

struct XLRow {
    std::map<uint16_t, XLCellValue> cells;  // by 1-based column
    uint16_t lastColumn = 0;                // column of the last cell element stored in the row
};

class XLWorksheet {
public:
    const std::string& name() const { return m_name; }
    // Empty value for a cell that is not stored.
    const XLCellValue& cell(uint32_t row, uint16_t column) const;
    // Column of the last cell element stored in the row; 0 when none.
    uint16_t lastColumn(uint32_t row) const;
    // Rows that hold a row element, and the number of the last of them (0 when
    // none): rows between stored ones are blank, not missing from the count.
    size_t rowCount() const { return m_rows.size(); }
    uint32_t lastRow() const { return m_rows.empty() ? 0 : m_rows.rbegin()->first; }

private:
    friend class XLWorkbook;
    std::string m_name;
    std::map<uint32_t, XLRow> m_rows;
};

class XLWorkbook {
public:
    static constexpr size_t kMaxFileBytes = 256u << 20;   // a whole workbook
    static constexpr size_t kMaxPartBytes = 128u << 20;   // one XML part, unpacked
    static constexpr uint32_t kMaxRow = 1048576;
    static constexpr uint16_t kMaxColumn = 16384;

    // False with a reason in error() when the bytes are not a readable workbook.
    bool OpenFile(const std::string& path);
    bool OpenMemory(const uint8_t* bytes, size_t size);

    const std::string& error() const { return m_error; }
    const std::vector<XLWorksheet>& sheets() const { return m_sheets; }
    const XLWorksheet* sheet(const std::string& name) const;
    const XLWorksheet* sheet(size_t index) const { return index < m_sheets.size() ? &m_sheets[index] : nullptr; }
    const std::vector<std::string>& sharedStrings() const { return m_sharedStrings; }

private:
    bool Fail(const std::string& why);
    std::vector<XLWorksheet> m_sheets;
    std::vector<std::string> m_sharedStrings;
    std::string m_error;
};

// "B12" -> column 2, row 12; false for anything else or beyond the sheet limits.
bool XLParseCellReference(const char* ref, uint32_t& row, uint16_t& column);
