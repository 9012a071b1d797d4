/*
 * Exercises the workbook reader on real zip files, both directly and through XLCellReadWrap, which
 * adds a row and column cursor to a sheet. One builder writes an item sheet with libxlsxwriter;
 * another zips hand-written XML parts for shapes that library does not produce. A test builds a
 * file in its own temporary directory, opens it from disk or memory, then checks values, kinds or
 * the refusal. Reads through the wrapper move its column on, so their order matters wherever the
 * column is not set again.
 */
#include "core/XLWorkbook.h"
#include "core/XLCellReadWrap.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

#include <xlsxwriter.h>
#include <zip.h>

#include "testing/TempDir.h"

namespace {

// Writes the item headers (with a few of the quirks the loader tolerates) and one
// row of every value kind with libxlsxwriter.
std::string WriteItemWorkbook(const zrtest::TempDir& dir, const std::string& name, bool constantMemory,
                              int numberInHeaderColumn = 0) {
    // Rows and columns passed to libxlsxwriter count from 0, while the reader and the wrapper
    // count from 1: arguments 1, 5 here are row 2, column 6 in the tests.
    std::string path = dir.file(name);
    lxw_workbook_options options = {};
    // In constant memory mode libxlsxwriter writes strings inline and flushes a row once a later
    // one is started, so the cells below must be written in row order.
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* wb = workbook_new_opt(path.c_str(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "物品");
    lxw_format* fmt = workbook_add_format(wb);
    format_set_bold(fmt);
    for (int i = 0; i < 27; ++i) {
        std::string header(kItemWorkbookHeaders[static_cast<size_t>(i)]);
        // The number replaces the header text in that 1-based column; the default 0 matches no
        // column, as i + 1 starts at 1.
        if (i + 1 == numberInHeaderColumn) {
            worksheet_write_number(ws, 0, static_cast<lxw_col_t>(i), 1, nullptr);
            continue;
        }
        if (i == 1) header = " \t" + header + " ";            // blanks around
        // substr counts bytes, and a common Chinese character takes three of them in UTF-8.
        if (i == 2) header = header.substr(0, 3) + "\r\n" + header.substr(3);  // a line break inside
        if (i == 5) header = "\t" + header;
        worksheet_write_string(ws, 0, static_cast<lxw_col_t>(i), header.c_str(), nullptr);
    }
    // Row 2: text, integers, a float, booleans, a blank with a format, formulas.
    worksheet_write_string(ws, 1, 0, "  金条\t", nullptr);
    // 70000 needs more than 16 bits, which lets the narrowing of ReadShort be checked.
    worksheet_write_number(ws, 1, 1, 70000, nullptr);
    worksheet_write_number(ws, 1, 2, 2.5, nullptr);
    worksheet_write_boolean(ws, 1, 3, 1, nullptr);
    worksheet_write_boolean(ws, 1, 4, 0, nullptr);
    worksheet_write_number(ws, 1, 5, -129, nullptr);
    worksheet_write_string(ws, 1, 6, "TRUE", nullptr);
    worksheet_write_string(ws, 1, 7, "True", nullptr);
    worksheet_write_string(ws, 1, 8, "yes", nullptr);
    worksheet_write_number(ws, 1, 9, 0.0, nullptr);
    // The last argument is stored as the formula's result, so a reader that evaluates nothing can
    // still return it.
    worksheet_write_formula_str(ws, 1, 10, "=\"A\"&\"B\"", nullptr, "AB");
    worksheet_write_number(ws, 1, 11, -0.25, nullptr);
    // The format is needed: libxlsxwriter drops a blank cell that has none. Index 12 is skipped,
    // so column 13 is a missing cell just before a stored blank one.
    worksheet_write_blank(ws, 1, 13, fmt);
    // Row 4 only has a cell far to the right.
    worksheet_write_number(ws, 3, 40, 5, nullptr);
    // Closing is what writes the file, and it also frees the workbook with its sheet and format;
    // the path is of no use to a reader before this.
    EXPECT_EQ(workbook_close(wb), LXW_NO_ERROR);
    return path;
}

// Binary mode keeps the zip bytes unchanged on platforms that translate line ends. A file that
// cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A workbook written part by part, for the shapes libxlsxwriter never writes.
std::string WriteRawWorkbook(const zrtest::TempDir& dir, const std::string& name,
                             const std::map<std::string, std::string>& parts) {
    std::string path = dir.file(name);
    zipFile z = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    EXPECT_NE(z, nullptr);
    // The map yields the parts sorted by name, so their order in the archive does not follow the
    // order in which a test lists them.
    for (const auto& [part, body] : parts) {
        EXPECT_EQ(zipOpenNewFileInZip(z, part.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        EXPECT_EQ(zipWriteInFileInZip(z, body.data(), static_cast<unsigned>(body.size())), ZIP_OK);
        zipCloseFileInZip(z);
    }
    // This writes the zip's central directory, without which the entries cannot be found.
    zipClose(z, nullptr);
    return path;
}

const char* kWorkbookXml =
    R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)";
// rId1 ties the sheet entry of the workbook part to its file. The target is relative to the xl
// folder, so tests must store the sheet as xl/worksheets/data.xml.
const char* kRelsXml =
    R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Target="worksheets/data.xml"/></Relationships>)";

// The rows are inserted as raw XML, not escaped, so a test can pass malformed references or omit
// attributes.
std::string Sheet(const std::string& rows) {
    return R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
           "<sheetData>" + rows + "</sheetData></worksheet>";
}

// Runs the same expectations over both ways of storing strings, so a difference between shared and
// inline text shows up as a failure in one pass.
TEST(XLWorkbook, ReadsEveryCellKindFromLibxlsxwriter) {
    zrtest::TempDir dir{"xlsx"};
    for (bool constantMemory : {false, true}) {  // shared strings, then inline strings
        SCOPED_TRACE(constantMemory);
        XLWorkbook book;
        ASSERT_TRUE(book.OpenFile(WriteItemWorkbook(dir, "item.xlsx", constantMemory))) << book.error();
        const XLWorksheet* sheet = book.sheet("物品");
        ASSERT_NE(sheet, nullptr);
        XLCellReadWrap rd(*sheet);
        // 0 means that all headers matched, despite the blanks and the line break added by the
        // builder.
        EXPECT_EQ(rd.CheckHeader(), 0);
        // The count is the column of the last stored cell, not the number of cells: row 4 holds a
        // single cell at index 40 and gives 41, and row 3, which has none, gives 0.
        EXPECT_EQ(rd.CellCount(1), 27);
        EXPECT_EQ(rd.CellCount(2), 14);  // the formatted blank at column 14 is stored
        EXPECT_EQ(rd.CellCount(3), 0);
        EXPECT_EQ(rd.CellCount(4), 41);

        rd.m_nRow = 2;
        rd.m_nColumn = 1;
        std::string text = "old";
        // With true the surrounding blanks are removed. The four reads after it rely on the cursor
        // having moved on, and walk through columns 2 to 5.
        rd.ReadText(text, true);
        EXPECT_EQ(text, "金条");
        rd.ReadText(text, false);
        EXPECT_EQ(text, "70000");
        rd.ReadText(text, false);
        EXPECT_EQ(text, "2.500000");
        // Numbers with a fraction come out with six decimals, and flags as 1 or 0.
        rd.ReadText(text, false);
        EXPECT_EQ(text, "1");
        rd.ReadText(text, false);
        EXPECT_EQ(text, "0");
        EXPECT_EQ(rd.m_nColumn, 6);

        rd.m_nColumn = 2;
        int32_t i32 = 0;
        rd.ReadInt(i32);
        EXPECT_EQ(i32, 70000);
        rd.m_nColumn = 2;
        int16_t i16 = 0;
        rd.ReadShort(i16);
        // 70000 - 65536 = 4464: only the low 16 bits are kept, with no error raised.
        EXPECT_EQ(i16, 4464);
        rd.m_nColumn = 6;
        uint8_t u8 = 0;
        rd.ReadByte(u8);
        EXPECT_EQ(u8, 127);  // -129 keeps its low 8 bits

        struct BoolCase {
            uint16_t column;
            bool expected;
        };
        // Text counts as true for TRUE and True but not for yes or AB; a number is true when it is
        // not zero, so -0.25 is true; the missing column 13 and the blank column 14 are false.
        for (const BoolCase& c : {BoolCase{4, true}, {5, false}, {7, true}, {8, true}, {9, false}, {10, false},
                                  {2, true}, {3, true}, {13, false}, {14, false}, {12, true}, {11, false}}) {
            rd.m_nColumn = c.column;
            // Starting from the opposite value makes a read that leaves the output untouched fail.
            bool b = !c.expected;
            rd.ReadBool(b);
            EXPECT_EQ(b, c.expected) << "column " << c.column;
            EXPECT_EQ(rd.m_nColumn, c.column + 1);
        }
        rd.m_nColumn = 11;
        rd.ReadText(text, false);
        EXPECT_EQ(text, "AB");  // a formula's cached text
        rd.ReadText(text, false);
        EXPECT_EQ(text, "-0.250000");
        rd.ReadText(text, false);
        EXPECT_EQ(text, "");  // not stored
    }
}

// Integer reads accept only integer cells: other kinds throw, leave the output as it was and still
// step to the next column. A caller can therefore catch the error and go on with the following
// cell.
TEST(XLWorkbook, NumericReadsOfOtherKindsRaiseAndStillAdvance) {
    zrtest::TempDir dir{"xlsx"};
    XLWorkbook book;
    ASSERT_TRUE(book.OpenFile(WriteItemWorkbook(dir, "item.xlsx", false)));
    XLCellReadWrap rd(*book.sheet(size_t{0}));
    rd.m_nRow = 2;
    for (uint16_t column : {1, 3, 4, 14, 20}) {  // text, float, flag, blank, missing
        // Set again before the reads because the cursor moves even when they throw; otherwise the
        // next read would test the neighbouring cell.
        rd.m_nColumn = column;
        int32_t i32 = 17;
        int16_t i16 = 17;
        uint8_t u8 = 17;
        try {
            rd.ReadInt(i32);
            FAIL() << "no error for column " << column;
        } catch (const XLValueTypeError& e) {
            EXPECT_STREQ(e.what(), "XLCellValue object does not contain the requested type.");
        }
        EXPECT_EQ(rd.m_nColumn, column + 1);
        EXPECT_EQ(i32, 17);
        rd.m_nColumn = column;
        EXPECT_THROW(rd.ReadShort(i16), XLValueTypeError);
        rd.m_nColumn = column;
        EXPECT_THROW(rd.ReadByte(u8), XLValueTypeError);
        EXPECT_EQ(rd.m_nColumn, column + 1);
        EXPECT_EQ(i16, 17);
        EXPECT_EQ(u8, 17);
    }
}

// Puts a number in the first, a middle and the last header column, and expects CheckHeader to
// return that 1-based column.
TEST(XLWorkbook, HeaderMismatchGivesTheColumn) {
    zrtest::TempDir dir{"xlsx"};
    for (int column : {1, 9, 27}) {
        XLWorkbook book;
        ASSERT_TRUE(book.OpenFile(WriteItemWorkbook(dir, "h" + std::to_string(column) + ".xlsx", false, column)));
        XLCellReadWrap rd(*book.sheet(size_t{0}));
        // CheckHeader must go to row 1 by itself, wherever the cursor was, and it leaves the
        // cursor there.
        rd.m_nRow = 5;
        EXPECT_EQ(rd.CheckHeader(), column);
        EXPECT_EQ(rd.m_nRow, 1u);
    }
}

TEST(XLWorkbook, HandWrittenParts) {
    zrtest::TempDir dir{"xlsx"};
    // The rich runs join to "rich" and the phonetic text is skipped. In the third string _x000D_
    // becomes a carriage return and _x00e9_ the two UTF-8 bytes C3 A9. _x005F_ is an escaped
    // underscore, so the x0041_ behind it stays text instead of turning into A; _xZZ01_ is not
    // hexadecimal and stays too.
    std::string sst =
        R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>plain</t></si>)"
        R"(<si><r><t>ri</t></r><r><rPr/><t>ch</t></r><rPh><t>ignored</t></rPh></si>)"
        R"(<si><t>a_x000D_b_x005F_x0041_ _x00e9_ _xZZ01_</t></si></sst>)";
    // Cells without a reference take the column after the previous one: three cells fill columns 1
    // to 3, F1 jumps to 6, and the rest are 7, 8 and 9. The second row has no number and becomes
    // row 2.
    std::string rows =
        R"(<row r="1"><c t="e"><v>#DIV/0!</v></c><c t="s"><v>1</v></c><c t="s"><v>9</v></c>)"
        R"(<c r="F1" t="n"><v>1E3</v></c><c><v>12x</v></c><c t="b"><v>2</v></c><c><f>A1</f></c></row>)"
        R"(<row><c t="inlineStr"><is><t xml:space="preserve"> in </t></is></c><c t="s"><v>0</v></c><c t="s"><v>2</v></c></row>)";
    XLWorkbook book;
    ASSERT_TRUE(book.OpenFile(WriteRawWorkbook(dir, "raw.xlsx",
                                               {{"xl/workbook.xml", kWorkbookXml},
                                                {"xl/_rels/workbook.xml.rels", kRelsXml},
                                                {"xl/sharedStrings.xml", sst},
                                                {"xl/worksheets/data.xml", Sheet(rows)}})))
        << book.error();
    const XLWorksheet& s = book.sheets().at(0);
    EXPECT_EQ(s.name(), "S");
    EXPECT_EQ(s.cell(1, 1).type(), XLValueType::Error);
    EXPECT_EQ(s.cell(1, 2).getString(), "rich");
    EXPECT_EQ(s.cell(1, 3).type(), XLValueType::Error);  // shared string index out of range
    // 1E3 is a whole number but is held as Float; getFloat would throw if it were Integer.
    EXPECT_EQ(s.cell(1, 6).getFloat(), 1000.0);           // "r" jumps ahead
    // 12x is not a number to its end, and the flag 2 in the next cell is neither 0 nor 1; both
    // become error cells without making the workbook unreadable.
    EXPECT_EQ(s.cell(1, 7).type(), XLValueType::Error);
    EXPECT_EQ(s.cell(1, 8).type(), XLValueType::Error);
    // A formula without a stored result is empty, yet its cell element still counts, which is why
    // the last column is 9.
    EXPECT_EQ(s.cell(1, 9).type(), XLValueType::Empty);
    EXPECT_EQ(s.lastColumn(1), 9);
    EXPECT_EQ(s.cell(2, 1).getString(), " in ");
    EXPECT_EQ(s.cell(2, 2).getString(), "plain");
    EXPECT_EQ(s.cell(2, 3).getString(), "a\rb_x0041_ \xC3\xA9 _xZZ01_");

    XLCellReadWrap rd(s);
    std::string text = "x";
    rd.ReadText(text, false);  // error cell
    EXPECT_EQ(text, "");
    bool b = true;
    rd.m_nColumn = 1;
    rd.ReadBool(b);
    EXPECT_FALSE(b);
    rd.m_nRow = 2;
    rd.m_nColumn = 1;
    rd.ReadText(text, true);
    EXPECT_EQ(text, "in");
}

// A refused workbook must return false, give a reason and leave no sheets behind. The cases go
// from bytes that are no zip at all to valid zips whose XML is broken, incomplete or contradicts
// itself.
TEST(XLWorkbook, DamagedWorkbooksAreRefused) {
    zrtest::TempDir dir{"xlsx"};
    std::string good = ReadFile(WriteItemWorkbook(dir, "good.xlsx", false));
    struct Case {
        std::string name;
        std::string bytes;
    };
    // A zip keeps its directory at the end, so the first half of the file has lost it.
    std::string truncated = good.substr(0, good.size() / 2);
    std::string flipped = good;
    // XOR with a nonzero value changes every byte it touches, here each seventh one from offset
    // 100 up to 2000.
    for (size_t i = 100; i < flipped.size() && i < 2000; i += 7) flipped[i] = static_cast<char>(flipped[i] ^ 0x5a);
    std::vector<Case> cases = {
        {"empty", ""},
        {"not zip", "hello, this is text"},
        {"truncated", truncated},
        {"flipped", flipped},
        {"no workbook part", ReadFile(WriteRawWorkbook(dir, "a.xlsx", {{"xl/other.xml", "<x/>"}}))},
        {"broken xml", ReadFile(WriteRawWorkbook(dir, "b.xlsx", {{"xl/workbook.xml", "<workbook><sheets>"}}))},
        {"missing sheet", ReadFile(WriteRawWorkbook(dir, "c.xlsx", {{"xl/workbook.xml", kWorkbookXml},
                                                                    {"xl/_rels/workbook.xml.rels", kRelsXml}}))},
        {"bad reference",
         ReadFile(WriteRawWorkbook(dir, "d.xlsx", {{"xl/workbook.xml", kWorkbookXml},
                                                   {"xl/_rels/workbook.xml.rels", kRelsXml},
                                                   {"xl/worksheets/data.xml", Sheet(R"(<row r="1"><c r="ZZZZ1"/></row>)")}}))},
        {"row beyond the sheet",
         ReadFile(WriteRawWorkbook(dir, "e.xlsx", {{"xl/workbook.xml", kWorkbookXml},
                                                   {"xl/_rels/workbook.xml.rels", kRelsXml},
                                                   {"xl/worksheets/data.xml", Sheet(R"(<row r="99999999"/>)")}}))},
        {"cell of another row",
         ReadFile(WriteRawWorkbook(dir, "f.xlsx", {{"xl/workbook.xml", kWorkbookXml},
                                                   {"xl/_rels/workbook.xml.rels", kRelsXml},
                                                   {"xl/worksheets/data.xml", Sheet(R"(<row r="1"><c r="A2"/></row>)")}}))},
    };
    for (const Case& c : cases) {
        // A fresh workbook per case, so the error text and the empty sheet list come from this
        // open and not from an earlier one.
        XLWorkbook book;
        EXPECT_FALSE(book.OpenMemory(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size())) << c.name;
        EXPECT_FALSE(book.error().empty()) << c.name;
        EXPECT_TRUE(book.sheets().empty()) << c.name;
    }
    XLWorkbook book;
    EXPECT_FALSE(book.OpenFile(dir.file("missing.xlsx")));
    // The undamaged bytes open, which shows that the truncated and flipped cases fail because of
    // the damage. It also shows that a workbook can be used again after a failed open.
    EXPECT_TRUE(book.OpenMemory(reinterpret_cast<const uint8_t*>(good.data()), good.size()));
}

TEST(XLWorkbook, CellReferences) {
    struct Case {
        const char* ref;
        bool ok;
        uint32_t row;
        uint16_t column;
    };
    // Letters are digits in base 26 with A as 1: AA is 26 + 1 = 27, and XFD is 24 * 676 + 6 * 26 +
    // 4 = 16384, the last column. XFE and row 1048577 are one past the limits.
    for (const Case& c : {Case{"A1", true, 1, 1}, {"Z9", true, 9, 26}, {"AA10", true, 10, 27},
                          {"XFD1048576", true, 1048576, 16384}, {"XFE1", false, 0, 0}, {"A1048577", false, 0, 0},
                          {"A0", false, 0, 0}, {"1A", false, 0, 0}, {"A", false, 0, 0}, {"A1x", false, 0, 0},
                          {"", false, 0, 0}}) {
        uint32_t row = 0;
        uint16_t column = 0;
        EXPECT_EQ(XLParseCellReference(c.ref, row, column), c.ok) << c.ref;
        // Row and column are compared only on success; the test makes no demand on their values
        // after a refusal.
        if (c.ok) {
            EXPECT_EQ(row, c.row) << c.ref;
            EXPECT_EQ(column, c.column) << c.ref;
        }
    }
}

}  // namespace
