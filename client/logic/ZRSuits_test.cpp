// Suits of "Config/GroupItemList.xml" and the suit section of a tooltip.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <filesystem>
#include <fstream>

#include "core/ZRColor.h"
#include "core/ZREngine.h"
#include "core/ZRSceneObject.h"
#include "logic/ZRItemTipTables.h"
#include "logic/ZRSuits.h"
#include "messages/ItemNameTables.h"
#include "ItemTables.h"
#include "core/ZRFile.h"
#include "logic/ZRItem.h"
#include "testing/LogCapture.h"
#include "testing/ResourceRootScope.h"
#include "testing/TempDir.h"
#include "logic/ItemTestSupport.h"

namespace ZRSuits_test {

namespace {

// The length goes along with the pointer, so the parser gets the exact byte count of the string,
// zero for an empty one, and the tests see its plain true or false.
bool Parse(SuitTables& t, const std::string& xml) { return t.Parse(xml.data(), xml.size()); }
// Expected colours are looked up by palette index, so the expected strings follow the palette
// instead of repeating its hex values.
std::string P(uint32_t i) { return ZRColor::PaletteToHex(i); }

// One line per attribute: code:value1 in the given colour.
std::string Lines(const std::vector<tagItemAttr>& attrs, const std::string& colour) {
    // The section builders take this function as their attribute formatter, so the expected
    // strings depend on nothing but the code, the first value and the colour. Each piece ends in a
    // line break tag, which is the mark LayoutAttrRows works on when it joins pieces to a row.
    std::string out;
    for (const tagItemAttr& a : attrs) out += "<font color='" + colour + "'>" + std::to_string(a.m_wType) + ":" +
                                             std::to_string(a.m_nValue1) + "</font><br/>";
    return out;
}

// Input shared by the first two tests. The ids -1, missing and 'x' are refused and the Other
// element is no suit, so of nine children the five suits 1 to 5 remain. Suit 1 has a split tier,
// suit 2 is hidden, suit 3 has a single-piece tier, suit 4 lists its tiers out of order and suit 5
// has an escaped name.
const char* kSuits =
    "<Suits>"
    "<Suit id='-1' name='bad'><Slot name='戒指'/></Suit>"
    "<Suit name='noid'><Slot name='戒指'/></Suit>"
    "<Suit id='x'><Slot name='戒指'/></Suit>"
    "<Suit id='1' name='演示套装' job='1' desc='a/b'>"
    "  <Slot id='7' name='金戒指'/><Slot id='8' name='铁手镯'/>"
    "  <Achieved count='2'><Attr type='EIAT_DC' value1='3' value2='4'/><Attr type='EIAT_DC_2' value1='1'/></Achieved>"
    "  <Achieved count='2' isShow='maybe'><Attr type='EIAT_DC' value1='5' isShow='0'/>"
    "    <Attr value1='-2'/><Attr type='NO_SUCH' value1='6' isShow='true'/></Achieved>"
    "</Suit>"
    "<Suit id='2' isShow='false'><Slot name='金戒指'/><Achieved count='2'/></Suit>"
    "<Suit id='3'><Slot name='金戒指'/><Slot name='a'/><Slot name='b'/><Achieved count='1'/></Suit>"
    "<Suit id='4'><Slot name='金戒指'/><Achieved count='1'/><Achieved count='3'/><Achieved count='2'/></Suit>"
    "<Suit id='5'><Slot name='R&amp;D'/><Achieved count='2'/></Suit>"
    "<Other id='6'><Slot name='金戒指'/></Other>"
    "</Suits>";

TEST(Suits, LoadsSuitsSkipsBadIdsAndMergesTiers) {
    SuitTables t;
    ASSERT_TRUE(Parse(t, kSuits));
    EXPECT_EQ(t.SuitCount(), 5u);
    const SuitConfig* s = t.FindSuit(1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_strName, "演示套装");
    EXPECT_EQ(s->m_nJob, 1);
    ASSERT_EQ(s->m_slots.size(), 2u);
    EXPECT_EQ(s->m_slots[1].m_nId, 8);
    // Two count-2 elements make one tier; the second's isShow ("maybe") decides.
    ASSERT_EQ(s->m_tiers.size(), 1u);
    const SuitTier& tier = s->m_tiers.at(2);
    EXPECT_FALSE(tier.m_bShown);
    // Two attributes from the first count-2 element and three from the second, appended in file
    // order: values 3, 1, 5, -2, 6.
    ASSERT_EQ(tier.m_attrs.size(), 5u);
    const int32_t dc = GetEiatCodeWithSuffix("EIAT_DC");
    // The suffix _2 is added to the base code of EIAT_DC, so the entry is neither unknown nor a
    // second plain EIAT_DC.
    EXPECT_EQ(tier.m_attrs[1].m_wType, dc + 2);
    EXPECT_EQ(tier.m_attrs[3].m_wType, 27009);  // no type at all
    EXPECT_EQ(tier.m_attrs[3].m_nValue1, -2);
    EXPECT_EQ(tier.m_attrs[4].m_wType, 27009);  // unknown type kept in 16 bits
    // Visibility is keyed by count and code: isShow 0 hides every EIAT_DC of
    // the tier, the word true (not an integer) every unresolved one.
    const std::vector<tagItemAttr> shown = t.GetShownTierAttrs(tier, 1, 2);
    // Of the five attributes, values 3 and 5 share the EIAT_DC code and fall to isShow 0, although
    // the first of them has no isShow of its own. Values -2 and 6 share 27009 and fall together as
    // well. Only the EIAT_DC_2 entry with value 1 is left.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].m_nValue1, 1);

    const SuitConfig* d = t.FindSuit(3);
    ASSERT_NE(d, nullptr);
    // Suit 3 gives neither name nor job: the name is then built from the id and the job becomes
    // 99.
    EXPECT_EQ(d->m_strName, "套装(3)");
    EXPECT_EQ(d->m_nJob, 99);
    // A hidden suit is still stored and found by its id; hiding works in the search by item name.
    EXPECT_TRUE(t.FindSuit(2) != nullptr && !t.FindSuit(2)->m_bShown);

    // Not XML: false, the tables as they were.
    EXPECT_FALSE(Parse(t, "<Suits>"));
    EXPECT_FALSE(Parse(t, ""));
    EXPECT_EQ(t.SuitCount(), 5u);
}

TEST(Suits, FindsTheSuitsOfAnItem) {
    SuitTables t;
    ASSERT_TRUE(Parse(t, kSuits));
    // Reduces the pointers to ids, so that both the members and the order of a list can be
    // compared at once.
    auto ids = [](const std::vector<SuitConfig*>& list) {
        std::vector<int32_t> out;
        for (const SuitConfig* s : list) out.push_back(s->m_nId);
        return out;
    };
    // Suit 2 is hidden; suit 3's only tier has count 1.
    EXPECT_EQ(ids(t.FindSuitsOfItem("金戒指", true, false)), (std::vector<int32_t>{1, 4}));
    std::vector<int32_t> all = ids(t.FindSuitsOfItem("金戒指", true, true));
    // Only the size and the last entry are checked, which leaves the order among suits with one
    // tier each open.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all.back(), 4);  // three tiers sort last
    // The search wants the name in its escaped spelling, as the file has it. The plain ampersand
    // finds nothing, so a caller with a raw item name has to escape it first.
    EXPECT_TRUE(t.FindSuitsOfItem("R&D", false, false).empty());
    EXPECT_EQ(ids(t.FindSuitsOfItem("R&amp;D", false, false)), (std::vector<int32_t>{5}));
    EXPECT_TRUE(t.FindSuitsOfItem("无", false, true).empty());
    // Every caller has a list of its own.
    std::vector<SuitConfig*> first = t.FindSuitsOfItem("金戒指", true, false);
    std::vector<SuitConfig*> second = t.FindSuitsOfItem("铁手镯", true, false);
    // Checked after the second search on purpose: a buffer shared between calls would by now hold
    // suit 1 alone.
    EXPECT_EQ(ids(first), (std::vector<int32_t>{1, 4}));
    EXPECT_EQ(ids(second), (std::vector<int32_t>{1}));
}

TEST(Suits, LayoutAttrRowsPutsKLinesOnARow) {
    const std::string lines = "<font color='#1'>a</font><br/><font color='#2'>b</font><br/><font color='#3'>c</font><br/>";
    // With two per row, a and c open a row: each gets two tabs inside its font tag and loses its
    // break. The second cell b keeps its break and ends the row. The odd piece c is treated as an
    // opener too, so the text ends without a break.
    EXPECT_EQ(LayoutAttrRows(lines, 2),
              "<font color='#1'>a\t\t</font><font color='#2'>b</font><br/><font color='#3'>c\t\t</font>");
    // One per row, or zero, leaves the text exactly as it came in.
    EXPECT_EQ(LayoutAttrRows(lines, 1), lines);
    EXPECT_EQ(LayoutAttrRows(lines, 0), lines);
    // Only the size of the number counts; its sign is dropped.
    EXPECT_EQ(LayoutAttrRows(lines, -2), LayoutAttrRows(lines, 2));
    EXPECT_EQ(LayoutAttrRows("", 2), "");
}

TEST(Suits, SectionOfTheDemoSuit) {
    SuitTables t;
    ASSERT_TRUE(Parse(t, "<S><Suit id='1' name='演示套装' desc='一/二'>"
                         "<Slot name='金戒指'/><Slot name='银戒指'/>"
                         "<Achieved count='1'><Attr type='EIAT_DC' value1='1'/></Achieved>"
                         "<Achieved count='2'><Attr type='EIAT_DC' value1='2'/><Attr type='EIAT_DC' value1='3'/>"
                         "</Achieved></Suit></S>"));
    // The search returns a pointer to const, but the suit belongs to the non-const table t, so the
    // test may write through it to set the worn mark and the job.
    SuitConfig& suit = const_cast<SuitConfig&>(*t.FindSuit(1));
    // Marks the gold ring as worn. That alone gives its line colour 243 while the silver ring
    // stays in 247.
    suit.m_slots[0].m_byWorn = 1;
    const int32_t dc = GetEiatCodeWithSuffix("EIAT_DC");
    ItemTipTables tips;
    SuitLook look;
    // Two attributes per row, which is why the first of tier 2 carries tabs and no break in the
    // expected text.
    look.rowNum = 2;
    look.showDesc = true;
    const std::string line = "<font color='" + P(243) + "'>";
    const std::string off = P(247);
    // The heading counts one worn of two slots. Tier 1 is absent because single pieces are not
    // shown by default, and tier 2 is in the inactive colour since only one piece is worn. The
    // description comes last, with its slash turned into a backslash.
    const std::string expected = line + "[演示套装(1/2)]</font><br/>" + line + "金戒指</font><br/>" +
                                 "<font color='" + off + "'>银戒指</font><br/>" + line + "[2件激活]</font><br/>" +
                                 "<font color='" + off + "'>" + std::to_string(dc) + ":2\t\t</font>" +
                                 "<font color='" + off + "'>" + std::to_string(dc) + ":3</font><br/>" +
                                 "一\\二<br/>";
    EXPECT_EQ(BuildSuitSection(suit, 1, 0, look, t, tips, Lines), expected);

    // Two worn: tier 2 is active in the default green; a job 1 suit is never
    // active for job 0.
    std::string two = BuildSuitTierLines(suit, 2, 0, look, t, tips, Lines);
    EXPECT_NE(two.find("<font color='#00ff00'>" + std::to_string(dc) + ":2"), std::string::npos);
    suit.m_nJob = 1;
    two = BuildSuitTierLines(suit, 2, 0, look, t, tips, Lines);
    // With a job set, the tier heading also names it, and the check below finds no active green
    // despite two worn pieces.
    EXPECT_NE(two.find("[2件激活]法师"), std::string::npos);
    EXPECT_EQ(two.find("#00ff00"), std::string::npos);
    // The wrong job takes the worn colour from the slot line too, although the slot's own worn
    // mark is still 1.
    EXPECT_EQ(BuildSuitSlotLines(suit, 2, 0, look).find(P(243) + "'>金戒指"), std::string::npos);
    look.showJob = false;
    EXPECT_EQ(BuildSuitTierLines(suit, 2, 0, look, t, tips, Lines).find("法师"), std::string::npos);

    // Class 6 gives the active colour; single pieces are hidden unless shown.
    suit.m_nJob = 99;
    // The two colours differ so that the check can tell them apart: the active tier uses
    // color_sub, here 9, and not color.
    std::string xml = "<AttrsClass><Attrs/><C id='6' color='1' color_sub='9'/></AttrsClass>";
    ASSERT_TRUE(tips.ParseHoverTips(xml.data(), xml.size(), "f", {}));
    EXPECT_NE(BuildSuitTierLines(suit, 2, 0, look, t, tips, Lines).find("<font color='" + P(9) + "'>"),
              std::string::npos);
    // Brings back the tier of one piece that the sections above left out.
    look.showSingle = true;
    EXPECT_NE(BuildSuitTierLines(suit, 2, 0, look, t, tips, Lines).find("[1件激活]"), std::string::npos);
    SuitConfig single;
    // One slot and no tiers: with showSingle off the whole section is empty, without even a
    // heading.
    single.m_slots.push_back({1, 1, "x"});
    look.showSingle = false;
    EXPECT_EQ(BuildSuitSection(single, 1, 0, look, t, tips, Lines), "");
}

TEST(Suits, EscapeXmlText) {
    EXPECT_EQ(EscapeXmlText(nullptr), "");
    EXPECT_EQ(EscapeXmlText(""), "");
    // Angle brackets and ampersands are replaced, quotes stay as they are. Each character is
    // escaped once, so the ampersands that the bracket entities bring in are not escaped again.
    EXPECT_EQ(EscapeXmlText("<a href='x'>&</a>"), "&lt;a href='x'&gt;&amp;&lt;/a&gt;");
}

}  // namespace

// The item service's loaders read the files of the resource root: the suits
// plain or packed, the hover tips, the attribute groups from the plain file only.


namespace {

// Creates the folders first, since an output stream cannot. Binary mode keeps workbook bytes
// unchanged on every platform, and the temporary stream closes at the end of the statement, so a
// loader called next sees the whole file.
void WriteFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST(ItemTipLoaders, ReadTheResourceRoot) {
    // Declared first and so destroyed last: the root scope and the log capture end before the
    // directory object does.
    zrtest::TempDir dir("zr-item-tips");
    const std::string root = dir.path() + "/";
    zrtest::ResourceRootScope scope(root);
    zrtest::LogCapture log;
    ZRItem items;
    // With nothing on disk, suits and hover tips count as failed, while the attribute groups and
    // the top descriptions are optional and succeed.
    EXPECT_FALSE(items.LoadSuits());
    EXPECT_FALSE(items.LoadItemHoverTips());
    EXPECT_TRUE(items.LoadAttribGroup());      // missing: no line, still true
    EXPECT_TRUE(items.LoadItemTopDescList());  // missing: true
    std::filesystem::create_directories(root + "Config");

    const std::string suits = "<S><Suit id='4' name='演示套装'><Slot name='铁戒指'/><Slot name='魔法戒指'/>"
                              "<Achieved count='2'><Attr type='EIAT_DC' value1='1'/></Achieved></Suit></S>";
    ASSERT_TRUE(ZRFile::SaveZrc(root + "Config/GroupItemList.xml", reinterpret_cast<const uint8_t*>(suits.data()),
                                suits.size()));
    ASSERT_TRUE(items.LoadSuits());
    // The loaders fill tables reached through global getters, not members of items, so what is
    // loaded here outlives the test unless it is cleared.
    ASSERT_NE(GetSuitTables().FindSuit(4), nullptr);
    EXPECT_EQ(GetSuitTables().FindSuitsOfItem("铁戒指", false, false).size(), 1u);

    WriteFile(root + "Config/ItemHoverTips.xml", "<AttrsClass><Attrs id='3'/></AttrsClass>");
    ASSERT_TRUE(items.LoadItemHoverTips());
    EXPECT_NE(GetItemTipTables().FindClass(3), nullptr);
    // Well-formed XML with the wrong root fails, and class 3 from the load before is gone. A
    // failed hover tips load does not keep the old table, unlike a failed parse of the suits.
    WriteFile(root + "Config/ItemHoverTips.xml", "<Other/>");
    EXPECT_FALSE(items.LoadItemHoverTips());
    EXPECT_EQ(GetItemTipTables().FindClass(3), nullptr);

    // The packed form of the group workbook is not read.
    itemtables::SheetDesc sheet;
    // The second cell, 9, is the group id that FindGroup is asked for below.
    sheet.rows[2] = {itemtables::Cell::Int(1), itemtables::Cell::Int(9), itemtables::Cell::Int(0),
                     itemtables::Cell::Text(""), itemtables::Cell::Text("EIAT_DC"), itemtables::Cell::Int(1),
                     itemtables::Cell::Int(1)};
    std::string bytes, error;
    ASSERT_TRUE(itemtables::WorkbookBytes({sheet}, bytes, &error)) << error;
    ASSERT_TRUE(ZRFile::SaveZrc(root + "Config/AttribGroup.xlsx", reinterpret_cast<const uint8_t*>(bytes.data()),
                                bytes.size()));
    EXPECT_TRUE(items.LoadAttribGroup());
    // The loader returned true for the packed file as well, so the missing group is the only sign
    // that it was not read.
    EXPECT_EQ(GetItemTipTables().FindGroup(9), nullptr);
    WriteFile(root + "Config/AttribGroup.xlsx", bytes);
    EXPECT_TRUE(items.LoadAttribGroup());
    EXPECT_NE(GetItemTipTables().FindGroup(9), nullptr);
    WriteFile(root + "Config/AttribGroup.xlsx", "not a workbook");
    // Emptied so that the message looked for below can only come from the next load.
    log.clear();
    EXPECT_TRUE(items.LoadAttribGroup());
    // A broken workbook empties the groups, group 9 included, and still returns true; the fault
    // shows in the log alone.
    EXPECT_EQ(GetItemTipTables().GroupCount(), 0u);
    EXPECT_TRUE(log.contains("Config/AttribGroup.xlsx表格配置有误："));

    WriteFile(root + "Config/ItemTopDescList.cfg", "{bad json");
    log.clear();
    EXPECT_TRUE(items.LoadItemTopDescList());
    EXPECT_TRUE(log.contains("解析失败"));
    // Left for the next tests: empty tables.
    GetItemTipTables().ClearHoverTips();
    GetSuitTables().Clear();
}

}  // namespace



namespace {

// A scene that records each file report in call order, so that a test can compare the whole
// sequence of names and progress values.
struct ItemTipFileReports : ZRSceneObject {
    std::vector<std::pair<std::string, float>> calls;
    ItemTipFileReports() : ZRSceneObject(kTypeSelectPlayer) {}
    void onFileLoad(const std::string& file, float progress) override { calls.emplace_back(file, progress); }
    void onBlockRegister() override {}
};

// The running scene hears of each tooltip table at its start and, once read,
// at its end; the configuration load reads the hover tips, then the groups,
// and stops at hover tips it cannot read.
TEST(ItemTipLoaders, ReportToTheRunningSceneInTheirOrder) {
    zrtest::TempDir dir("zr-item-tip-reports");
    const std::string root = dir.path() + "/";
    zrtest::ResourceRootScope scope(root);
    zrtest::LogCapture log;
    // Engine and scene are made with new because they are given up through release() at the end.
    // The former global engine is kept aside to be put back.
    auto* engine = new ZREngine();
    ZREngine* previous = g_pEngine;
    g_pEngine = engine;
    auto* scene = new ItemTipFileReports();
    engine->appSceneChange(true, scene, nullptr);
    using Calls = std::vector<std::pair<std::string, float>>;
    const std::string tips = "Config/ItemHoverTips.xml", groups = "Config/AttribGroup.xlsx",
                      suits = "Config/GroupItemList.xml", top = "Config/ItemTopDescList.cfg";
    {
        // The inner block ends the service's life while the engine it worked with is still in
        // place.
        ZRItem items;
        std::vector<std::string> names;
        items.configFileQuery(0, names);
        // The groups and the top descriptions are not announced here, though configFileLoad reads
        // the groups right after the hover tips.
        EXPECT_EQ(names, (std::vector<std::string>{"Config/Item.xlsx", suits, tips}));
        EXPECT_FALSE(items.configFileLoad(0, names));
        EXPECT_EQ(scene->calls, (Calls{{tips, 0.0f}}));  // the groups are not reached
        scene->calls.clear();
        EXPECT_FALSE(items.LoadSuits());
        EXPECT_TRUE(items.LoadItemTopDescList());
        // Missing suits are a failure and report a start only. Missing top descriptions count as
        // read and report their end too.
        EXPECT_EQ(scene->calls, (Calls{{suits, 0.0f}, {top, 0.0f}, {top, 1.0f}}));

        std::filesystem::create_directories(root + "Config");
        WriteFile(root + tips, "<AttrsClass><Attrs id='3'/></AttrsClass>");
        WriteFile(root + suits, "<S><Suit id='4'><Slot name='铁戒指'/></Suit></S>");
        itemtables::SheetDesc sheet;
        sheet.rows[2] = {itemtables::Cell::Int(1), itemtables::Cell::Int(9), itemtables::Cell::Int(0),
                         itemtables::Cell::Text(""), itemtables::Cell::Text("EIAT_DC"), itemtables::Cell::Int(1),
                         itemtables::Cell::Int(1)};
        std::string bytes, error;
        ASSERT_TRUE(itemtables::WorkbookBytes({sheet}, bytes, &error)) << error;
        WriteFile(root + groups, bytes);
        scene->calls.clear();
        EXPECT_TRUE(items.configFileLoad(0, names));
        // The suits file exists by now and is among the names, yet this load does not report it;
        // LoadSuits has to be called for it.
        EXPECT_EQ(scene->calls, (Calls{{tips, 0.0f}, {tips, 1.0f}, {groups, 0.0f}, {groups, 1.0f}}));
        EXPECT_NE(GetItemTipTables().FindGroup(9), nullptr);
        scene->calls.clear();
        EXPECT_TRUE(items.LoadSuits());
        EXPECT_EQ(scene->calls, (Calls{{suits, 0.0f}, {suits, 1.0f}}));
        // A workbook that does not open reports its start only.
        WriteFile(root + groups, "not a workbook");
        scene->calls.clear();
        EXPECT_TRUE(items.LoadAttribGroup());
        EXPECT_EQ(scene->calls, (Calls{{groups, 0.0f}}));
    }
    GetItemTipTables().ClearHoverTips();
    GetItemTipTables().ClearAttribGroups();
    GetSuitTables().Clear();
    // Put back before the release, so the global never points to an engine this test has given up.
    g_pEngine = previous;
    engine->release();
    scene->release();
}

TEST(Suits, WornItemListsOfTheThreeOwners) {
    itemtest::LoadTestTemplates();
    // These arrays and the map are globals shared with other tests, so they are emptied before use
    // and again at the end.
    for (CGameItem& item : g_EquipItems) item = CGameItem();
    for (CGameItem& item : g_EquipItemsSecond) item = CGameItem();
    g_ViewedEquipMap.clear();
    // Slot 7 is filled before slot 3, so the check below can tell slot order from the order of
    // filling.
    g_EquipItems[7] = itemtest::MakeItem(itemtest::kRing, 1);
    g_EquipItems[3] = itemtest::MakeItem(itemtest::kSword, 2);
    g_EquipItemsSecond[5] = itemtest::MakeItem(itemtest::kBracelet, 3);
    g_ViewedEquipMap[9] = itemtest::MakeItem(itemtest::kGlove, 4);
    g_ViewedEquipMap[10] = CGameItem();  // empty: not listed

    const std::vector<const CGameItem*> mine = GetWornItemList(0);
    ASSERT_EQ(mine.size(), 2u);
    // The list holds pointers into the global arrays, not copies: a slot emptied later shows up as
    // empty through an older list.
    EXPECT_EQ(mine[0], &g_EquipItems[3]);  // slot order
    EXPECT_EQ(mine[1], &g_EquipItems[7]);
    // A second call does not change the first caller's list.
    const std::vector<const CGameItem*> hero = GetWornItemList(1);
    ASSERT_EQ(hero.size(), 1u);
    EXPECT_EQ(hero[0], &g_EquipItemsSecond[5]);
    EXPECT_EQ(mine.size(), 2u);
    const std::vector<const CGameItem*> viewed = GetWornItemList(2);
    ASSERT_EQ(viewed.size(), 1u);
    EXPECT_EQ(viewed[0]->m_data.m_nGuid, 4u);
    // Owners are numbered 0 to 2; a number outside that range gives an empty list.
    EXPECT_TRUE(GetWornItemList(3).empty());
    EXPECT_TRUE(GetWornItemList(-1).empty());

    for (CGameItem& item : g_EquipItems) item = CGameItem();
    for (CGameItem& item : g_EquipItemsSecond) item = CGameItem();
    g_ViewedEquipMap.clear();
}

}  // namespace

}  // namespace ZRSuits_test
