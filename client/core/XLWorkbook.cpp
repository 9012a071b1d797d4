/*
 * Loads a zipped XML workbook into memory as sheets of typed cells. OpenFile reads the bytes and
 * hands them to OpenMemory, which reads the workbook part, the relationships that lead to the
 * sheet parts, the shared strings and then each sheet. The strings must come before the sheets,
 * because cells refer to them by index. Structural damage ends in Fail, which drops everything
 * loaded so far, while an unreadable cell value only becomes an Error cell. Sizes, row numbers and
 * columns are checked against fixed limits.
 */
#include "core/XLWorkbook.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

#include <pugixml.hpp>
#include <unzip.h>

#include "os/TextCodec.h"
#include "os/ZipMemoryReader.h"

// ---- values ----

XLCellValue XLCellValue::Bool(bool v) {
    XLCellValue c;
    c.m_type = XLValueType::Boolean;
    c.m_bool = v;
    return c;
}
XLCellValue XLCellValue::Int(int64_t v) {
    XLCellValue c;
    c.m_type = XLValueType::Integer;
    c.m_int = v;
    return c;
}
XLCellValue XLCellValue::Float(double v) {
    XLCellValue c;
    c.m_type = XLValueType::Float;
    c.m_float = v;
    return c;
}
XLCellValue XLCellValue::Text(std::string v) {
    XLCellValue c;
    c.m_type = XLValueType::String;
    c.m_text = std::move(v);
    return c;
}
XLCellValue XLCellValue::Error() {
    XLCellValue c;
    c.m_type = XLValueType::Error;
    return c;
}

bool XLCellValue::getBool() const {
    if (m_type != XLValueType::Boolean) throw XLValueTypeError();
    return m_bool;
}
int64_t XLCellValue::getInteger() const {
    if (m_type != XLValueType::Integer) throw XLValueTypeError();
    return m_int;
}
double XLCellValue::getFloat() const {
    // The getters do not convert: an integer cell raises here too, so callers look at type()
    // first.
    if (m_type != XLValueType::Float) throw XLValueTypeError();
    return m_float;
}
const std::string& XLCellValue::getString() const {
    if (m_type != XLValueType::String) throw XLValueTypeError();
    return m_text;
}

// ---- sheet ----

const XLCellValue& XLWorksheet::cell(uint32_t row, uint16_t column) const {
    // One shared empty value lets a missing cell be returned by reference like a stored one.
    static const XLCellValue kEmpty;
    auto r = m_rows.find(row);
    if (r == m_rows.end()) return kEmpty;
    auto c = r->second.cells.find(column);
    return c == r->second.cells.end() ? kEmpty : c->second;
}

uint16_t XLWorksheet::lastColumn(uint32_t row) const {
    auto r = m_rows.find(row);
    return r == m_rows.end() ? 0 : r->second.lastColumn;
}

// "AB12" gives column 1 * 26 + 2 = 28 and row 12. The outputs are written only on success.
bool XLParseCellReference(const char* ref, uint32_t& row, uint16_t& column) {
    if (ref == nullptr) return false;
    const char* p = ref;
    uint32_t col = 0;
    int letters = 0;
    while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) {
        // Three letters reach at most 18278, so col cannot overflow before it is compared with the
        // limit.
        if (++letters > 3) return false;
        // The low five bits are 1 to 26 for both cases: 'A' and 'a' both give 1.
        col = col * 26 + static_cast<uint32_t>((*p & 0x1F));
        ++p;
    }
    if (letters == 0 || col == 0 || col > XLWorkbook::kMaxColumn) return false;
    uint32_t r = 0;
    int digits = 0;
    while (*p >= '0' && *p <= '9') {
        // Seven digits stay below ten million, which fits the 32-bit row.
        if (++digits > 7) return false;
        r = r * 10 + static_cast<uint32_t>(*p - '0');
        ++p;
    }
    // Anything after the digits is refused, so a range such as "A1:B2" is not taken for a cell.
    if (digits == 0 || *p != '\0' || r == 0 || r > XLWorkbook::kMaxRow) return false;
    row = r;
    column = static_cast<uint16_t>(col);
    return true;
}

// ---- zip access ----

namespace {

// Owns an open zip handle over bytes in memory and reads whole parts from it. Copying is off
// because two copies would close the same handle. Check ok() before calling Read.
class ZipReader {
public:
    ZipReader(const uint8_t* bytes, size_t size) : m_stream{bytes, size, 0} { m_zip = OpenZipInMemory(m_stream); }
    ~ZipReader() {
        if (m_zip != nullptr) unzClose(m_zip);
    }
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    bool ok() const { return m_zip != nullptr; }

    // 1 read, 0 no such part, -1 damaged or too large.
    int Read(const std::string& name, std::string& out) {
        out.clear();
        if (unzLocateFile(m_zip, name.c_str(), 2) != UNZ_OK) return 0;  // parts are named without regard to case
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return -1;
        // The declared size is checked before reserve uses it, so an oversized entry costs no
        // memory.
        if (info.uncompressed_size > XLWorkbook::kMaxPartBytes) return -1;
        if (unzOpenCurrentFile(m_zip) != UNZ_OK) return -1;
        out.reserve(static_cast<size_t>(info.uncompressed_size));
        char buf[16384];
        int n;
        bool bad = false;
        while ((n = unzReadCurrentFile(m_zip, buf, sizeof buf)) > 0) {
            // The declared size need not be true, so the limit is applied again to the bytes that
            // really come out.
            if (out.size() + static_cast<size_t>(n) > XLWorkbook::kMaxPartBytes) {
                bad = true;
                break;
            }
            out.append(buf, static_cast<size_t>(n));
        }
        if (n < 0) bad = true;
        // Also checks the CRC of a fully read entry.
        if (unzCloseCurrentFile(m_zip) != UNZ_OK) bad = true;
        return bad ? -1 : 1;
    }

private:
    ZipMemorySource m_stream;
    unzFile m_zip = nullptr;
};

// Local name of an element or attribute, without its namespace prefix.
const char* LocalName(const char* name) {
    // "r:id" becomes "id", so lookups work whatever prefix a workbook chose.
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

bool NameIs(const pugi::xml_node& n, const char* local) { return std::strcmp(LocalName(n.name()), local) == 0; }

pugi::xml_node Child(const pugi::xml_node& n, const char* local) {
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && NameIs(c, local)) return c;
    }
    // An empty pugixml node gives empty children and values, so calls can be nested without
    // testing each step.
    return pugi::xml_node();
}

pugi::xml_attribute Attr(const pugi::xml_node& n, const char* local) {
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
        if (std::strcmp(LocalName(a.name()), local) == 0) return a;
    }
    return pugi::xml_attribute();
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Workbook strings write characters XML cannot carry (control characters) as
// "_xHHHH_"; "_x005F_" stands for a literal underscore.
std::string DecodeEscapes(const char* text) {
    std::string out;
    for (const char* p = text; *p;) {
        if (p[0] == '_' && p[1] == 'x') {
            int d[4];
            bool hex = true;
            for (int i = 0; i < 4; ++i) {
                // The loop stops at the end of the text, so p[6] below is read only after four
                // real digits.
                d[i] = p[2 + i] ? HexDigit(p[2 + i]) : -1;
                if (d[i] < 0) {
                    hex = false;
                    break;
                }
            }
            if (hex && p[6] == '_') {
                uint32_t cp = static_cast<uint32_t>((d[0] << 12) | (d[1] << 8) | (d[2] << 4) | d[3]);
                // Zero and surrogate codes are not characters of their own, so such an escape
                // stays in the text as written.
                if (cp != 0 && !(cp >= 0xD800 && cp <= 0xDFFF)) {
                    textcodec::AppendUtf8(out, cp);
                    // "_x000A_" is seven characters and becomes one line feed. In "_x005F_x000A_"
                    // the first seven become an underscore and the rest no longer starts with one,
                    // so the result is the literal "_x000A_".
                    p += 7;
                    continue;
                }
            }
        }
        out.push_back(*p++);
    }
    return out;
}

// The text of a string item: its <t>, or the <t> of each rich-text run; phonetic
// runs are not part of the text.
std::string StringItemText(const pugi::xml_node& si) {
    std::string text;
    for (pugi::xml_node c = si.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (NameIs(c, "t")) {
            text += DecodeEscapes(c.text().get());
        } else if (NameIs(c, "r")) {
            // Runs are joined in order with nothing between them: "ab" and "cd" give "abcd".
            pugi::xml_node t = Child(c, "t");
            if (t) text += DecodeEscapes(t.text().get());
        }
    }
    return text;
}

bool ParseXml(pugi::xml_document& doc, const std::string& bytes) {
    // load_buffer parses its own copy, so the caller may reuse the bytes for the next part while
    // this document is still in use.
    return doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8);
}

// "42" gives an integer, "42.0" and "1e3" give floats, and an empty text or "4x" gives an error
// value.
XLCellValue NumberValue(const char* text) {
    const char* p = text;
    while (*p == ' ') ++p;
    const char* q = p;
    if (*q == '-' || *q == '+') ++q;
    bool integral = *q != '\0';
    for (const char* d = q; *d; ++d) {
        if (*d < '0' || *d > '9') {
            integral = false;
            break;
        }
    }
    errno = 0;
    // Whole numbers avoid the detour through double, which cannot hold every integer above 2^53.
    // One too large for 64 bits falls through and becomes a float.
    if (integral) {
        char* end = nullptr;
        long long v = std::strtoll(p, &end, 10);
        if (errno == 0 && end != nullptr && *end == '\0') return XLCellValue::Int(static_cast<int64_t>(v));
        errno = 0;
    }
    char* end = nullptr;
    double d = std::strtod(p, &end);
    // strtod also accepts "inf" and "nan" and overflows to infinity, so the result must be finite
    // as well as fully consumed.
    if (end == p || end == nullptr || *end != '\0' || !std::isfinite(d)) return XLCellValue::Error();
    return XLCellValue::Float(d);
}

}  // namespace

// ---- workbook ----

bool XLWorkbook::Fail(const std::string& why) {
    // The constant false lets callers report and leave in one return statement. Clearing the
    // sheets means a failed load leaves no half-read workbook.
    m_error = why;
    m_sheets.clear();
    m_sharedStrings.clear();
    return false;
}

bool XLWorkbook::OpenFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail("cannot open " + path);
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    // tellg gives -1 on failure, so the sign is tested before the cast to unsigned.
    if (size < 0 || static_cast<uint64_t>(size) > kMaxFileBytes) return Fail("workbook too large: " + path);
    in.seekg(0, std::ios::beg);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // An empty file skips the read and is then refused by OpenMemory for its zero size.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) return Fail("cannot read " + path);
    return OpenMemory(bytes.data(), bytes.size());
}

bool XLWorkbook::OpenMemory(const uint8_t* bytes, size_t size) {
    // Opening again drops the former sheets, so pointers obtained from sheet() end here.
    m_sheets.clear();
    m_sharedStrings.clear();
    m_error.clear();
    if (bytes == nullptr || size == 0 || size > kMaxFileBytes) return Fail("not a workbook");
    ZipReader zip(bytes, size);
    if (!zip.ok()) return Fail("not a zip archive");

    std::string part;
    if (zip.Read("xl/workbook.xml", part) != 1) return Fail("xl/workbook.xml missing or damaged");
    pugi::xml_document wb;
    if (!ParseXml(wb, part)) return Fail("xl/workbook.xml is not well-formed");
    // If either element is missing this node is empty, the sheet loop does not run and the load
    // ends with the error for no sheets.
    pugi::xml_node sheetsNode = Child(Child(wb, "workbook"), "sheets");

    // Relationship id -> part name.
    std::map<std::string, std::string> targets;
    // This part is optional: when it is missing or unreadable the map stays empty and sheets are
    // found by their position.
    if (zip.Read("xl/_rels/workbook.xml.rels", part) == 1) {
        pugi::xml_document rels;
        if (ParseXml(rels, part)) {
            for (pugi::xml_node r = Child(rels, "Relationships").first_child(); r; r = r.next_sibling()) {
                if (!NameIs(r, "Relationship")) continue;
                std::string target = Attr(r, "Target").value();
                // "/xl/worksheets/sheet1.xml" only loses its slash, because zip names have none in
                // front; "worksheets/sheet1.xml" is relative to the workbook's folder and gets
                // "xl/".
                if (!target.empty() && target[0] == '/')
                    target.erase(0, 1);
                else
                    target = "xl/" + target;
                targets[Attr(r, "Id").value()] = target;
            }
        }
    }

    // A missing part (0) is accepted, since a workbook may hold no shared strings; only a damaged
    // one stops the load.
    int rc = zip.Read("xl/sharedStrings.xml", part);
    if (rc < 0) return Fail("xl/sharedStrings.xml damaged");
    if (rc == 1) {
        pugi::xml_document sst;
        if (!ParseXml(sst, part)) return Fail("xl/sharedStrings.xml is not well-formed");
        for (pugi::xml_node si = Child(sst, "sst").first_child(); si; si = si.next_sibling()) {
            // Every item is stored, even an empty one, because cells refer to strings by position
            // and a gap would shift all later ones.
            if (si.type() == pugi::node_element && NameIs(si, "si")) m_sharedStrings.push_back(StringItemText(si));
        }
    }

    size_t ordinal = 0;
    for (pugi::xml_node s = sheetsNode.first_child(); s; s = s.next_sibling()) {
        if (s.type() != pugi::node_element || !NameIs(s, "sheet")) continue;
        ++ordinal;
        XLWorksheet sheet;
        sheet.m_name = Attr(s, "name").value();
        std::string target;
        auto t = targets.find(Attr(s, "id").value());
        // Without a relationship the second sheet element is looked for as
        // "xl/worksheets/sheet2.xml".
        target = t != targets.end() ? t->second : "xl/worksheets/sheet" + std::to_string(ordinal) + ".xml";
        if (zip.Read(target, part) != 1) return Fail("worksheet missing or damaged: " + target);
        pugi::xml_document ws;
        if (!ParseXml(ws, part)) return Fail("worksheet is not well-formed: " + target);
        pugi::xml_node data = Child(Child(ws, "worksheet"), "sheetData");
        uint32_t rowNumber = 0;
        for (pugi::xml_node r = data.first_child(); r; r = r.next_sibling()) {
            if (r.type() != pugi::node_element || !NameIs(r, "row")) continue;
            pugi::xml_attribute rAttr = Attr(r, "r");
            if (rAttr) {
                unsigned long long v = rAttr.as_ullong(0);
                // A value that is not a number reads as 0 and is refused along with a real 0,
                // since rows count from 1.
                if (v == 0 || v > kMaxRow) return Fail("bad row number in " + target);
                rowNumber = static_cast<uint32_t>(v);
            } else {
                if (rowNumber >= kMaxRow) return Fail("too many rows in " + target);
                // A row without a number follows the one before it: after row 5 it is row 6.
                ++rowNumber;
            }
            XLRow& row = sheet.m_rows[rowNumber];
            uint16_t column = 0;
            for (pugi::xml_node c = r.first_child(); c; c = c.next_sibling()) {
                if (c.type() != pugi::node_element || !NameIs(c, "c")) continue;
                pugi::xml_attribute ref = Attr(c, "r");
                if (ref) {
                    uint32_t refRow;
                    uint16_t refCol;
                    // A cell must name the row it lies in; otherwise its value would land in
                    // another place than its reference says.
                    if (!XLParseCellReference(ref.value(), refRow, refCol) || refRow != rowNumber)
                        return Fail(std::string("bad cell reference ") + ref.value() + " in " + target);
                    column = refCol;
                } else {
                    if (column >= kMaxColumn) return Fail("too many cells in a row of " + target);
                    // A cell without a reference follows its neighbour: after C2 it is column 4.
                    ++column;
                }
                // Set for a cell without a value too, so the count can reach past the last column
                // that has content.
                row.lastColumn = column;
                std::string type = Attr(c, "t").value();
                pugi::xml_node v = Child(c, "v");
                XLCellValue value;
                // Tested before the missing value element, because inline text lies in its own
                // element and such a cell has no value element.
                if (type == "inlineStr") {
                    pugi::xml_node is = Child(c, "is");
                    value = is ? XLCellValue::Text(StringItemText(is)) : XLCellValue();
                } else if (!v) {
                    // A cell that holds only formatting is empty, not an error.
                    value = XLCellValue();
                } else if (type == "s") {
                    const char* text = v.text().get();
                    char* end = nullptr;
                    errno = 0;
                    // The index counts from 0, so "2" picks the third string. A negative number
                    // wraps to a huge one and fails the range test.
                    unsigned long long idx = std::strtoull(text, &end, 10);
                    if (errno != 0 || end == text || *end != '\0' || idx >= m_sharedStrings.size())
                        value = XLCellValue::Error();
                    else
                        value = XLCellValue::Text(m_sharedStrings[static_cast<size_t>(idx)]);
                } else if (type == "b") {
                    std::string b = v.text().get();
                    value = (b == "1" || b == "0") ? XLCellValue::Bool(b == "1") : XLCellValue::Error();
                } else if (type == "str" || type == "d") {
                    value = XLCellValue::Text(v.text().get());
                } else if (type == "e") {
                    value = XLCellValue::Error();
                } else if (type.empty() || type == "n") {
                    // A cell without a type is a number by default.
                    value = NumberValue(v.text().get());
                } else {
                    value = XLCellValue::Error();
                }
                // If a reference occurs twice in a row, the later cell wins.
                row.cells[column] = std::move(value);
            }
        }
        m_sheets.push_back(std::move(sheet));
    }
    if (m_sheets.empty()) return Fail("the workbook has no sheets");
    return true;
}

const XLWorksheet* XLWorkbook::sheet(const std::string& name) const {
    for (const XLWorksheet& s : m_sheets) {
        // Names must match exactly, including case, and the first match wins. The pointer leads
        // into m_sheets and is valid until the workbook is opened again or destroyed.
        if (s.name() == name) return &s;
    }
    return nullptr;
}
