// The tooltip tables (hover tips, attribute groups) and the attribute lines
// written from them. Workbooks come from tools/item-tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ItemTables.h"
#include "core/XLWorkbook.h"
#include "core/ZRColor.h"
#include "logic/ZRAttrLines.h"
#include "logic/ZRItemTipTables.h"
#include "messages/ItemNameTables.h"
#include "testing/LogCapture.h"

namespace {

constexpr const char* kFile = "Config/ItemHoverTips.xml";

// Parses with the built-in colour defaults of 150, 255 and 94, so tests that leave colours out can
// expect those numbers.
bool Parse(ItemTipTables& t, const std::string& xml) {
    return t.ParseHoverTips(xml.data(), xml.size(), kFile, AttrTipColourDefaults{});
}

// "Attrs" goes first because the parser refuses any other first child. Its id of 1 also makes it a
// class, so tests that count classes must include it.
std::string Doc(const std::string& classes, const std::string& attrs) {
    return "<AttrsClass><Attrs id='1'>" + attrs + "</Attrs>" + classes + "</AttrsClass>";
}

// Only the code is narrowed, to 16 bits; both values stay 64-bit, which lets tests pass numbers
// with high bits set.
tagItemAttr Attr(int32_t code, int64_t v1, int64_t v2) {
    tagItemAttr a;
    a.m_wType = static_cast<uint16_t>(code);
    a.m_nValue1 = v1;
    a.m_nValue2 = v2;
    return a;
}

TEST(ItemHoverTips, RefusesDocumentsOfAnotherShape) {
    const struct {
        std::string xml;
        bool logged;
    } cases[] = {
        {"", false},
        {"<AttrsClass><Attrs>", false},                               // not well formed: no line of its own
        {"<Other><Attrs/></Other>", true},                            // wrong root
        {"<AttrsClass><Class id='2'/><Attrs/></AttrsClass>", true},  // first child not Attrs
        {"<AttrsClass>text<Attrs/></AttrsClass>", true},              // first child node is text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        // A fresh capture for each case, so a log line from one document cannot satisfy the check
        // of the next.
        zrtest::LogCapture log;
        ItemTipTables t;
        // Fills both tables with a good document first. Otherwise the empty checks below would
        // pass even if a refused document left old entries behind.
        ASSERT_TRUE(Parse(t, Doc("<C id='9'/>", "<A id='768' class='9'/>")));
        EXPECT_FALSE(Parse(t, c.xml));
        EXPECT_TRUE(t.Classes().empty());
        EXPECT_TRUE(t.Attrs().empty());
        // Malformed or empty text fails before the shape check and writes no such line; only
        // well-formed documents of the wrong shape do.
        EXPECT_EQ(log.contains("[Config/ItemHoverTips.xml]文件配置错误！"), c.logged);
    }
}

TEST(ItemHoverTips, ReadsClassesAndAttributesWithTheirRules) {
    const int32_t mc = GetEiatCodeWithSuffix("EIAT_MC");
    ASSERT_GE(mc, 0);
    // If the name resolved to 768, its entry would collide with the numeric ones below and upset
    // both the duplicate count and the lookups.
    ASSERT_NE(mc, 768);
    const std::string xml = Doc(
        "<X id='2' dec='攻击' show_azimuth='262' color='5' show_sequence='3'/>"
        "<Y id='2' color='9'/>"
        "<Z id='3' show_azimuth='7' color='12' color_sub='13'/>"
        "<W id='4' show_azimuth='256'/><V id='5' show_azimuth='0'/>",
        "<A id='00768' class='2' type='1' condition='2' weight='0.5' desc1='攻击&amp;{}' show_azimuth='6'/>"
        "<A id='EIAT_MC' dec_separators='a&amp;&amp;b&amp;c&amp;d&amp;e' desc2=''/>"
        "<A id='-5'/><A id=''/><A/>"
        "<A id='768' class='3' writing_color='1' digit_color='2' digit_extend_color='3' priority_color_select='2'>"
        "<Special color='7' dec='V1' condition='V1&gt;2&amp;&amp;V2=0'/><Special/></A>");
    zrtest::LogCapture log;
    ItemTipTables t;
    ASSERT_TRUE(Parse(t, xml));
    EXPECT_EQ(log.count("WARNING:Config/ItemHoverTips.xml AttrsClass  ==> 重复id[2]"), 1u);
    // "-5" is not all digits, so it goes through the name lookup and is reported as undefined. The
    // empty and missing ids beside it are skipped without a line.
    EXPECT_EQ(log.count("WARNING:Config/ItemHoverTips.xml Attr  ==> 未定义id[-5]"), 1u);
    // The line quotes the id text of the later element, so it reads 768 and not 00768.
    EXPECT_EQ(log.count("WARNING:Config/ItemHoverTips.xml Attr  ==> 重复id[768]"), 1u);

    // Classes: the "Attrs" element is class 1; the first id 2 wins.
    ASSERT_EQ(t.Classes().size(), 5u);
    const AttrTipClass* c2 = t.FindClass(2);
    ASSERT_NE(c2, nullptr);
    EXPECT_EQ(c2->m_strText, "攻击");
    EXPECT_EQ(c2->m_byShowPos, 6);  // 262: low byte 6
    EXPECT_EQ(c2->m_byColor, 5);
    EXPECT_EQ(c2->m_byColorSub, 5);  // defaults to the colour
    EXPECT_EQ(c2->m_nShowSequence, 3);
    // 7 is above the range of 1 to 6 and falls back to 1; classes 4 and 5 do the same with a low
    // byte of 0.
    EXPECT_EQ(t.FindClass(3)->m_byShowPos, 1);
    EXPECT_EQ(t.FindClass(3)->m_byColorSub, 13);
    EXPECT_EQ(t.FindClass(4)->m_byShowPos, 1);
    EXPECT_EQ(t.FindClass(5)->m_byShowPos, 1);
    EXPECT_EQ(t.FindClass(1)->m_byColor, 255);

    // 00768 and 768 are one code: the last element wins.
    const AttrTipEntry* e = t.FindAttr(768);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_nClass, 3);
    EXPECT_EQ(e->m_byColorSelect, 2);
    EXPECT_EQ(std::make_tuple(e->m_byWritingColor, e->m_byDigitColor, e->m_byDigitExtendColor),
              std::make_tuple(uint8_t{1}, uint8_t{2}, uint8_t{3}));
    // The later element has no desc1, and the earlier one's text is gone: the entry is replaced
    // whole, not merged. The two spaces are the filler of an empty list.
    EXPECT_EQ(e->m_desc1, (std::vector<std::string>{"  "}));
    EXPECT_EQ(e->m_separators, (std::vector<std::string>{"\t", "\t\t"}));
    ASSERT_EQ(e->m_specials.size(), 2u);
    EXPECT_EQ(e->m_specials[0].m_byColor, 7);
    // The doubled ampersand leaves an empty piece between the two conditions, which is dropped.
    EXPECT_EQ(e->m_specials[0].m_conditions, (std::vector<std::string>{"V1>2", "V2=0"}));
    // A Special with no attributes still makes an entry, with colour 0 and empty text.
    EXPECT_EQ(e->m_specials[1].m_byColor, 0);
    EXPECT_TRUE(e->m_specials[1].m_strText.empty());

    const AttrTipEntry* d = t.FindAttr(mc);
    ASSERT_NE(d, nullptr);
    // The empty piece does not count towards the limit of four, so d is still kept and e is cut
    // off.
    EXPECT_EQ(d->m_separators, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(d->m_desc2, (std::vector<std::string>{"  "}));  // present but empty
    EXPECT_EQ(d->m_byWritingColor, 150);                       // Setup.json defaults
    EXPECT_EQ(d->m_byDigitColor, 255);
    EXPECT_EQ(d->m_byDigitExtendColor, 94);
    EXPECT_EQ(d->m_byColorSelect, 1);
}

// A small group workbook: header row, then rows of cells.
XLWorkbook GroupBook(std::map<uint32_t, itemtables::RowCells> rows, const std::string& sheetName = "Sheet1") {
    itemtables::SheetDesc sheet;
    sheet.name = sheetName;
    sheet.rows = std::move(rows);
    std::string bytes, error;
    // EXPECT rather than ASSERT, because the fatal gtest macros return without a value and cannot
    // be used in a function that returns one.
    EXPECT_TRUE(itemtables::WorkbookBytes({sheet}, bytes, &error)) << error;
    XLWorkbook book;
    EXPECT_TRUE(book.OpenMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) << book.error();
    return book;
}

TEST(AttribGroup, ReadsRowsAndKeepsStartValuesOfBadCells) {
    using itemtables::Cell;
    const int32_t dc = GetEiatCodeWithSuffix("EIAT_DC");
    XLWorkbook book = GroupBook({
        {1, {Cell::Text("id"), Cell::Text("group")}},
        {2, {Cell::Int(1), Cell::Int(10), Cell::Int(3), Cell::Text("攻击"), Cell::Text("EIAT_DC"), Cell::Int(5),
             Cell::Int(9)}},
        {3, {Cell::Int(2), Cell::Int(10), Cell::Int(3), Cell::Text("t"), Cell::Text("EIAT_DC"), Cell::Text("x"),
             Cell::Int(4)}},                                                             // column 6 bad: -1
        {4, {Cell::Int(3), Cell::Int(10), Cell::Int(3), Cell::Text("t"), std::nullopt}},  // no name: skipped
        {5, {Cell::Int(4), Cell::Int(10), Cell::Int(3), Cell::Text("t"), Cell::Int(7)}},  // number: skipped
        {6, {Cell::Int(-1), Cell::Int(10), Cell::Int(3), Cell::Text("t"), Cell::Text("EIAT_DC")}},
        {7, {}},                                                                          // empty row
        {8, {Cell::Int(5), Cell::Int(10), Cell::Int(4), Cell::Text("t"), Cell::Text("NO_SUCH"), Cell::Int(1),
             Cell::Int(2)}},
        {9, {Cell::Int(1), Cell::Int(10), Cell::Int(3), Cell::Text("后"), Cell::Text("EIAT_DC"), Cell::Int(6),
             Cell::Int(8)}},  // same pair: replaces row 2
    });
    ItemTipTables t;
    zrtest::LogCapture log;
    ASSERT_TRUE(t.ReadAttribGroup(book));
    // Row 3 column 6, row 5 column 5, row 7 columns 1 and 2 (row 4's empty name
    // cell is a missing cell and counts too).
    EXPECT_GE(log.count("表格配置有误："), 4u);
    const AttrGroupRows* rows = t.FindGroup(10);
    ASSERT_NE(rows, nullptr);
    // Row ids 1, 2 and 5 remain. Sheet rows 4 to 7 lack a usable name or id, and sheet row 9 lands
    // on the same key as sheet row 2.
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ(rows->at(1).m_nValue1, 6);
    EXPECT_EQ(rows->at(1).m_strText, "后");
    // The bad cell keeps the entry's starting -1, and the next column is still read, giving 4.
    EXPECT_EQ(rows->at(2).m_nValue1, -1);
    EXPECT_EQ(rows->at(2).m_nValue2, 4);
    // An unknown attribute name does not remove the row; the lookup's code is stored as it is.
    EXPECT_EQ(rows->at(5).m_nAttr, kUnknownItemCode);

    // Expansion by level: level 3 gives rows 1 and 2, level 9 nothing, an
    // unknown group nothing.
    std::vector<tagItemAttr> got = t.ExpandGroup(Attr(kEiatAttributeGroupFirst, 10, 3));
    ASSERT_EQ(got.size(), 2u);
    // Checks hold for each element whatever its place, since the group is an unordered map and
    // gives no fixed order.
    for (const tagItemAttr& a : got) EXPECT_EQ(a.m_wType, dc);
    EXPECT_TRUE(t.ExpandGroup(Attr(kEiatAttributeGroupFirst, 10, 9)).empty());
    EXPECT_TRUE(t.ExpandGroup(Attr(kEiatAttributeGroupFirst, 11, 3)).empty());

    // Without "Sheet1" the table stays empty.
    XLWorkbook other = GroupBook({{2, {Cell::Int(1), Cell::Int(10)}}}, "Other");
    // Reuses the filled table on purpose: a count of 0 shows that a failed read also drops the
    // groups of the earlier one.
    EXPECT_FALSE(t.ReadAttribGroup(other));
    EXPECT_EQ(t.GroupCount(), 0u);
}

TEST(AttribGroup, ReadsSheetsBeyondSixteenBitRowCounts) {
    using itemtables::Cell;
    std::map<uint32_t, itemtables::RowCells> rows;
    // 70000 does not fit in 16 bits and would wrap to 4464, so a narrower row counter would never
    // reach this row. The blank rows before it are skipped one by one.
    rows[70000] = {Cell::Int(1), Cell::Int(20), Cell::Int(0), Cell::Text(""), Cell::Text("EIAT_DC"), Cell::Int(1),
                   Cell::Int(2)};
    XLWorkbook book = GroupBook(std::move(rows));
    ItemTipTables t;
    ASSERT_TRUE(t.ReadAttribGroup(book));
    ASSERT_NE(t.FindGroup(20), nullptr);
}

// ---- attribute lines ------------------------------------------------------------

struct LineFixture {
    ItemTipTables tables;
    // The environment points at the sibling members tables and statuses, so a copied or moved
    // fixture would still refer to the old object. Tests build it in place and keep it for the
    // whole test.
    AttrLineEnv env;
    std::map<int32_t, std::string> statuses{{7, "中毒"}};
    // Class 2 has main colour 3 and second colour 4, different numbers so that a test can tell
    // which one was used.
    LineFixture(const std::string& attrs, const std::string& classes = "<C id='2' color='3' color_sub='4'/>") {
        EXPECT_TRUE(Parse(tables, Doc(classes, attrs)));
        env.tables = &tables;
        env.statusNames = &statuses;
    }
    std::string Line(const tagItemAttr& a, const tagItemAttr* extra = nullptr, const std::string& colour = "") {
        return BuildAttrLine(a, extra, colour, env);
    }
};

// Takes the expected colour from the palette, so the tests check which index was chosen and not
// the hex value behind it.
std::string P(uint32_t i) { return ZRColor::PaletteToHex(i); }

TEST(AttrLines, BuiltInLinesWhenTheTableHasNoEntry) {
    LineFixture f("<A id='100' class='99' desc1='x'/>");  // class 99 missing: not table-driven
    // Read through the same lookup as the skill lines, so the expected text follows the skill
    // table.
    const std::string skill(GetSkillNameById(5));
    EXPECT_EQ(f.Line(Attr(3328, 5, 3), nullptr, "#00ff00"),
              "<font color='#00ff00'>附加技能：3级" + skill + "</font><br/>");
    EXPECT_EQ(f.Line(Attr(3329, 5, 2)), "<font color=''>" + skill + "等级：+2</font><br/>");
    EXPECT_EQ(f.Line(Attr(3330, 5, 9)), "<font color=''>" + skill + "冷却减少：9</font><br/>");
    // 0x10007 is 65536 + 7, and the line must name status 7, so the higher part has to be ignored.
    EXPECT_EQ(f.Line(Attr(525, 0x10007, 0)), "<font color=''>使用后获得状态：中毒</font><br/>");
    EXPECT_EQ(f.Line(Attr(525, 8, 0)), "");  // no such status: no line
    // The table has an entry for 100, but its class is missing and no built-in line exists for
    // that code; 101 has no entry at all. Both give empty text.
    EXPECT_EQ(f.Line(Attr(100, 1, 1)), "");
    EXPECT_EQ(f.Line(Attr(101, 1, 1)), "");
}

TEST(AttrLines, SpecialLinesAndTheirConditions) {
    LineFixture f(
        "<A id='200' class='2' weight='0.5' desc1='a&amp;{}' type='1'>"
        "<Special color='0' dec='当V1V2' condition='V1&gt;5&amp;V2=0'/>"
        "<Special color='9' dec='second' condition='V1&gt;5'/>"
        "<Special color='9' dec='V3+V4' condition='V3~0'/></A>");
    // Weight 0.5, value 7: "V1" truncates to 3; the class's second colour.
    EXPECT_EQ(f.Line(Attr(200, 7, 0)), "<font color='" + P(4) + "'>当30</font><br/>");
    // With a second value of 1 the first Special fails on V2=0, and the next one supplies both
    // text and colour 9.
    EXPECT_EQ(f.Line(Attr(200, 7, 1)), "<font color='" + P(9) + "'>second</font><br/>");
    // A colour given by the caller takes precedence over the one the Special would choose.
    EXPECT_EQ(f.Line(Attr(200, 7, 0), nullptr, "#123456"), "<font color='#123456'>当30</font><br/>");
    // No special line: the first text list with a = 2.5.
    EXPECT_EQ(f.Line(Attr(200, 5, 0)),
              "<font color='" + P(150) + "'>a</font><font color='" + P(255) + "'>\t2.5</font>");
    // V3 and V4 come from the extra attribute and take the same weight: 4 gives 2 and 6 gives 3.
    const tagItemAttr extra = Attr(200, 4, 6);
    EXPECT_EQ(f.Line(Attr(200, 3, 0), &extra), "<font color='" + P(9) + "'>2+3</font><br/>");

    const struct {
        const char* term;
        int64_t v1;
        bool pass;
    } terms[] = {
        {"V1", -3, true},      {"V1=5", 5, true},    {"V1=5", 6, false},  {"V1>=5", 9, false},
        {"V1<5", 4, true},     {"V1~5", 5, false},   {"V1~5", 6, true},   {"V1>x", 9, false},
        {"V9>1", 9, false},    {"V3>1", 9, false},   {"V1>1", -9, false}, {"V1>", 9, false},
        {"V1>1", 0x100000002LL, true},  // low 32 bits: 2
    };
    for (const auto& c : terms) {
        SCOPED_TRACE(c.term);
        // The extra attribute is null, so a term on V3 fails. A bare "V1" passes, "~" means not
        // equal, and terms with an unknown name, an unsupported operator or no number fail.
        EXPECT_EQ(CheckSpecialConditions({c.term}, Attr(1, c.v1, 0), nullptr), c.pass);
    }
}

TEST(AttrLines, PiecesColoursAndValueTypes) {
    const std::array<std::string, 3> colours{"#t", "#n", "#e"};
    const std::vector<std::string> seps{"\t", "\t\t"};
    EXPECT_EQ(BuildDescPieces({""}, seps, colours, false), "");
    EXPECT_EQ(BuildDescPieces({"a"}, seps, colours, false), "<font color='#t'>a</font>");
    EXPECT_EQ(BuildDescPieces({"a", "b"}, seps, colours, true),
              "<font color='#t'>a</font><font color='#n'>\tb</font>");
    // The middle piece gains two trailing spaces here, and each gap takes its own separator.
    EXPECT_EQ(BuildDescPieces({"a", "{}-{}", "c"}, seps, colours, false),
              "<font color='#t'>a</font><font color='#n'>\t{}-{}  </font><font color='#e'>\t\tc</font>");
    // Only three of the four pieces are written. The single separator serves both gaps, and all
    // three pieces take the third colour.
    EXPECT_EQ(BuildDescPieces({"a", "b", "c", "d"}, {"|"}, colours, true),
              "<font color='#e'>a</font><font color='#e'>|b</font><font color='#e'>|c</font>");

    EXPECT_EQ(ApplyAttrValues("", 1, 1, 2), "");
    // The second argument picks what fills the braces: 0 leaves them alone, 1 gives the first
    // value, 2 the second, 3 both, and 4 gives empty text.
    EXPECT_EQ(ApplyAttrValues("{}", 0, 1, 2), "{}");
    EXPECT_EQ(ApplyAttrValues("{}", 1, 3.5f, 2), "3.5");
    EXPECT_EQ(ApplyAttrValues("{}", 2, 3.5f, 2), "2");
    EXPECT_EQ(ApplyAttrValues("{}-{}", 3, 0.1f, 2), "0.1-2");
    EXPECT_EQ(ApplyAttrValues("{}", 4, 1, 2), "");
    // With the extra value passed in, type 1 fills the first pair of braces with the attribute's
    // own value and the second with the extra 7.
    EXPECT_EQ(ApplyAttrValuesWithExtra("{}+{}", 1, 1, 2, 7), "1+7");
    // A malformed pattern is left as it stands.
    EXPECT_EQ(ApplyAttrValues("{:q}{", 1, 1, 2), "{:q}{");
    // Three pairs of braces ask for more values than type 1 supplies, and the pattern comes back
    // unchanged.
    EXPECT_EQ(ApplyAttrValues("{}{}{}", 1, 1, 2), "{}{}{}");
}

TEST(AttrLines, ConditionsChooseTheTextList) {
    LineFixture f(
        "<A id='300' class='2' condition='1' type='1' desc1='有{}+{}' desc2='无{}' priority_color_select='3'/>"
        "<A id='301' class='2' condition='3' type='0' desc1='one' desc2='two' priority_color_select='2'/>"
        "<A id='302' class='2' condition='4' desc1='x'/>");
    const std::string w = "<font color='#ffffff'>";
    const tagItemAttr pos = Attr(300, 5, 6), zero = Attr(300, 0, 0);
    // Condition 1 takes desc1 when the extra attribute has a positive first value. A zero one, or
    // no extra at all, takes desc2.
    EXPECT_EQ(f.Line(Attr(300, 2, 0), &pos), w + "有2+5</font>");
    EXPECT_EQ(f.Line(Attr(300, 2, 0), &zero), w + "无2</font>");
    EXPECT_EQ(f.Line(Attr(300, 2, 0)), w + "无2</font>");
    // A colour select of 2 gives the class's second colour, 4, where the select of 3 above gives
    // white.
    const std::string sub = "<font color='" + P(4) + "'>";
    const tagItemAttr first = Attr(301, 1, 0), both = Attr(301, 1, 1), none = Attr(301, 0, 0);
    // Condition 3 counts the extra's values: only the first set gives desc1, both set give desc2,
    // and none or no extra gives no line.
    EXPECT_EQ(f.Line(Attr(301, 0, 0), &first), sub + "one</font>");
    EXPECT_EQ(f.Line(Attr(301, 0, 0), &both), sub + "two</font>");
    EXPECT_EQ(f.Line(Attr(301, 0, 0), &none), "");
    EXPECT_EQ(f.Line(Attr(301, 0, 0)), "");
    // Condition 4 gives no line even though desc1 has text.
    EXPECT_EQ(f.Line(Attr(302, 0, 0)), "");
}

}  // namespace
