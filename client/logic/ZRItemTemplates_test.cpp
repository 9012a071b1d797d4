// The item template table read from "Config/Item.xlsx"; every workbook is written
// by tools/item-tables inside the test.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "ItemTables.h"
#include "core/ZRFile.h"
#include "logic/ZRItem.h"
#include "messages/ItemNameTables.h"
#include "messages/ItemTemplate.h"
#include "testing/FixtureRoot.h"
#include "testing/LogCapture.h"
#include "testing/ResourceRootScope.h"

namespace {

using itemtables::Cell;
using itemtables::ItemDesc;
using itemtables::RowCells;
using itemtables::SheetDesc;

// Builds a row description with a valid value in the columns the tests depend on, so that a test
// changes just the field it is about. The shown name differs from the name on purpose: 剑 gets 剑之名,
// which keeps the two columns from being mistaken for each other.
ItemDesc Item(int32_t id, const std::string& name, std::vector<itemtables::ItemAttrDesc> attrs = {}) {
    ItemDesc d;
    d.id = id;
    d.name = name;
    d.showName = name + "之名";
    d.type = "EIT_WEAPON";
    d.weight = 5;
    d.icon = 1001;
    d.attrs = std::move(attrs);
    return d;
}

// Uses EXPECT rather than ASSERT because ASSERT can only return from a void function. A workbook
// that cannot be written is reported here and the test goes on with whatever bytes there are.
std::string Bytes(const SheetDesc& sheet) {
    std::string bytes, error;
    EXPECT_TRUE(itemtables::WorkbookBytes({sheet}, bytes, &error)) << error;
    return bytes;
}

// Parses straight from memory, past the file layer. The result is the loader's own verdict, so
// tests of failing input expect false here.
bool Read(const SheetDesc& sheet, ItemTemplateStore& out) {
    const std::string bytes = Bytes(sheet);
    return ZRItem::ReadItemTemplates(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
}

TEST(ItemTemplateLoad, ReadsEveryColumnOfARow) {
    ItemDesc d = Item(7, " 木剑\t");
    d.showName = "\t木剑 ";
    d.desc = "  锋利 ";
    d.type = "  EIT_RING ";
    d.stdMode = 70000;  // narrowed to 16 bits
    d.shape = 3;
    d.aniCount = 4;
    d.source = -2;
    d.saveLog = false;
    d.price = 1234;
    d.weight = 300;  // low 8 bits
    d.icon = 11;
    d.iconEffect = 12;
    d.dropImage = 13;
    d.dropEffect = 14;
    d.dropLight = 15;
    d.equipLook = 16;
    d.equipEffect = 17;
    d.fashionLook = 18;
    d.fashionInnerLook = 19;
    d.quickBar = 1;
    d.topDesc = " 顶 ";
    d.weaponSound = 20;
    d.attrs = {{"EIAT_DURA", 5000, 6000}, {" EIAT_DC ", -1, 9}};
    ItemTemplateStore store;
    zrtest::LogCapture log;
    ASSERT_TRUE(Read(itemtables::ItemSheet({d}), store));
    // The loader logs the number of rows it took, here the single one.
    EXPECT_TRUE(log.contains("读取[1]个道具信息"));
    const tagItemTemplate* t = store.Find(7);
    ASSERT_NE(t, nullptr);
    // Both name columns lose the blanks and tabs around them, while the two description columns
    // below keep theirs.
    EXPECT_EQ(t->m_strName, "木剑");
    EXPECT_EQ(t->m_strShowName, "木剑");
    EXPECT_EQ(t->m_strDesc, "  锋利 ");
    EXPECT_EQ(t->m_strTopDesc, " 顶 ");
    // The type cell was written with blanks on both sides, so the name is trimmed before it is
    // looked up.
    EXPECT_EQ(t->m_wType, 15);
    // 70000 - 65536 = 4464 is what remains in 16 bits.
    EXPECT_EQ(t->m_wStdMode, static_cast<int16_t>(70000));
    EXPECT_EQ(t->m_wShape, 3);
    EXPECT_EQ(t->m_wAniCount, 4);
    EXPECT_EQ(t->m_wSource, -2);
    EXPECT_FALSE(t->m_bSaveLog);
    EXPECT_EQ(t->m_nPrice, 1234);
    // 300 - 256 = 44 is what remains in 8 bits.
    EXPECT_EQ(t->m_byWeight, 300 & 0xFF);
    // The loader's fields and the wanted numbers stand in the same order. Each input value is
    // different, so two swapped columns show up as a mismatch at their index.
    const int32_t ids[] = {t->m_nIcon,       t->m_nIconEffect,  t->m_nDropImage,    t->m_nDropEffect,
                           t->m_nDropLight,  t->m_nEquipLook,   t->m_nEquipEffect,  t->m_nFashionLook,
                           t->m_nFashionInnerLook, t->m_nWeaponSound};
    const int32_t want[] = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    for (size_t i = 0; i < std::size(ids); ++i) EXPECT_EQ(ids[i], want[i]) << i;
    EXPECT_EQ(t->m_wQuickBar, 1);
    ASSERT_EQ(t->m_vecAttrs.size(), 2u);
    EXPECT_EQ(t->m_vecAttrs[0], (tagItemAttr{7, 5000, 6000}));
    // The blanks around EIAT_DC are dropped before the lookup, and -1 has to come back as -1, not
    // as a large positive number.
    EXPECT_EQ(t->m_vecAttrs[1], (tagItemAttr{768, -1, 9}));  // sign-extended
    EXPECT_EQ(t->m_dwGuard, 0xF1F2F3F4u);
    // Compares pointers: the name index must lead to the very record the id index holds, under the
    // trimmed name.
    EXPECT_EQ(store.FindByName("木剑"), t);
}

// An attribute group is three cells, a type and two values, starting at column 25. A group counts
// only if all three cells are stored: 24 + 2 cells give none, 24 + 5 give one, 24 + 6 give two.
// Reading stops at the first group whose type is empty.
TEST(ItemTemplateLoad, AttributeGroupsFollowTheStoredCells) {
    struct Case {
        const char* what;
        RowCells tail;  // cells after column 24
        std::vector<tagItemAttr> attrs;
        // Groups whose type starts with "!" land in this second list and not in the ordinary one.
        std::vector<tagItemAttr> marked;
    };
    // Both helpers return an optional because a tail may also hold nullopt, a cell that is not
    // written at all.
    const auto T = [](const char* s) { return std::optional<Cell>(Cell::Text(s)); };
    const auto I = [](int64_t v) { return std::optional<Cell>(Cell::Int(v)); };
    // For the name forms: EIAT_ZODIAC_3 gives 4611, which is 18 × 256 + 3, while EIAT_BIND_2 gives
    // nothing. A dropped code costs only its own group; the groups after it are still read, as
    // EIAT_ZODIAC_3 shows.
    const Case cases[] = {
        {"26 cells: no group", {T("EIAT_DURA"), I(1)}, {}, {}},
        {"29 cells: one group", {T("EIAT_DURA"), I(1), I(2), T("EIAT_DC"), I(3)}, {{7, 1, 2}}, {}},
        {"30 cells: two groups", {T("EIAT_DURA"), I(1), I(2), T("EIAT_DC"), I(3), I(4)}, {{7, 1, 2}, {768, 3, 4}}, {}},
        {"groups after an empty type are ignored",
         {T("EIAT_DURA"), I(1), I(2), std::nullopt, I(0), I(0), T("EIAT_DC"), I(3), I(4)}, {{7, 1, 2}}, {}},
        {"marked and renamed", {T("!EIAT_MAGIC"), I(5), I(0)}, {}, {{3328, 5, 0}}},
        {"renames", {T("EIAT_SPECIALMAGCOOLDOWN"), I(1), I(0), T("EIAT_MAGICLV"), I(2), I(0), T("EIAT_ADDBUF"), I(3), I(0)},
         {{3330, 1, 0}, {3329, 2, 0}, {3332, 3, 0}}, {}},
        {"a number is the code itself", {T("12"), I(1), I(1)}, {{12, 1, 1}}, {}},
        {"digits glued to a name", {T("EIAT_BIND2"), I(1), I(0)}, {{6, 1, 0}}, {}},
        {"NAME_n needs a multiple of 256", {T("EIAT_BIND_2"), I(1), I(0), T("EIAT_ZODIAC_3"), I(2), I(0)},
         {{4611, 2, 0}}, {}},
        {"unknown and negative codes dropped", {T("FOO"), I(1), I(0), T("-4"), I(1), I(0), T("EIAT_NONE"), I(1), I(0)},
         {}, {}},
    };
    for (const Case& c : cases) {
        // The row is put together by hand so that the number of stored cells is exactly the fixed
        // ones plus the tail.
        RowCells row = itemtables::ItemRowCells(Item(1, "剑"));
        row.insert(row.end(), c.tail.begin(), c.tail.end());
        SheetDesc sheet;
        // Row keys are the sheet's own 1-based numbers. The header must be in row 1 and valid, or
        // the load fails before any item is looked at.
        sheet.rows[1] = itemtables::ItemHeaderCells();
        sheet.rows[2] = row;
        ItemTemplateStore store;
        ASSERT_TRUE(Read(sheet, store)) << c.what;
        const tagItemTemplate* t = store.Find(1);
        ASSERT_NE(t, nullptr) << c.what;
        EXPECT_EQ(t->m_vecAttrs, c.attrs) << c.what;
        EXPECT_EQ(t->m_vecMarkedAttrs, c.marked) << c.what;
    }
}

// Repeated ids and repeated names are settled separately, each by the last row that carries it, so
// the two indexes can disagree about a name.
TEST(ItemTemplateLoad, IdsAndNamesLaterRowsWin) {
    ItemTemplateStore store;
    zrtest::LogCapture log;
    ASSERT_TRUE(Read(itemtables::ItemSheet({Item(100, "甲"), Item(100, "乙"), Item(5, "乙")}), store));
    // Counts rows, not distinct ids: three rows are read although only ids 100 and 5 exist.
    EXPECT_TRUE(log.contains("读取[3]个道具信息"));
    ASSERT_NE(store.Find(100), nullptr);
    EXPECT_EQ(store.Find(100)->m_strName, "乙");
    EXPECT_EQ(store.FindByName("乙"), store.Find(5));  // the later row of that name
    // The name map still points "甲" at id 100, which is now "乙".
    EXPECT_EQ(store.FindByName("甲"), store.Find(100));

    // The id table is indexed directly by id, so its size is the highest id plus one, here 5000 +
    // 1, however few items there are.
    ItemTemplateStore sparse;
    ASSERT_TRUE(Read(itemtables::ItemSheet({Item(0, "零"), Item(5000, "五千")}), sparse));
    EXPECT_EQ(sparse.IdTableSize(), 5001u);
    EXPECT_NE(sparse.Find(0), nullptr);
    // An id inside the table without a row gives null, just like 5001, the first index past the
    // end, and a negative id.
    EXPECT_EQ(sparse.Find(2500), nullptr);
    EXPECT_EQ(sparse.Find(5001), nullptr);
    EXPECT_EQ(sparse.Find(-1), nullptr);
    ASSERT_NE(sparse.At(5000), nullptr);
    EXPECT_EQ(sparse.At(5000)->name, "五千");
    EXPECT_EQ(sparse.At(2500), nullptr);
}

// An id out of range costs only its own row: the load still succeeds and the remaining rows are
// kept.
TEST(ItemTemplateLoad, IdsOutsideTheBoundSkipTheirRow) {
    ItemTemplateStore store;
    zrtest::LogCapture log;
    ASSERT_TRUE(Read(itemtables::ItemSheet({Item(-1, "负"), Item(2000000000, "大"), Item(3, "三"),
                                            Item(ItemTemplateStore::kMaxTemplateId + 1, "界外")}),
                     store));
    EXPECT_EQ(store.Records().size(), 1u);
    // Id 3 is the highest one accepted, so the table has the entries 0 to 3.
    EXPECT_EQ(store.IdTableSize(), 4u);  // nothing sized from the big ids
    // The row number in the message is the sheet's: the header is row 1, so the first item is row
    // 2.
    EXPECT_TRUE(log.contains("Config/Item.xlsx 第2行编号-1超出范围"));
    EXPECT_TRUE(log.contains("Config/Item.xlsx 第3行编号2000000000超出范围"));
    EXPECT_TRUE(log.contains("读取[1]个道具信息"));
}

// An unknown type name and an empty one both get the value 27009. Neither drops the row nor fails
// the load.
TEST(ItemTemplateLoad, TypeNames) {
    ItemDesc known = Item(1, "一");
    known.type = "EIT_EQUIP_EX";
    ItemDesc unknown = Item(2, "二");
    unknown.type = "EIT_NOPE";
    ItemDesc empty = Item(3, "三");
    empty.type = "";
    ItemTemplateStore store;
    ASSERT_TRUE(Read(itemtables::ItemSheet({known, unknown, empty}), store));
    EXPECT_EQ(store.Find(1)->m_wType, 43);
    EXPECT_EQ(store.Find(2)->m_wType, 27009);
    EXPECT_EQ(store.Find(3)->m_wType, 27009);
}

// Header texts are compared without blanks at their ends and without line breaks inside, so
// "显\n示名" passes. A space inside a text counts, so "编 号" fails.
TEST(ItemTemplateLoad, HeaderCheck) {
    struct Case {
        int column;
        std::string text;
        bool ok;
    } cases[] = {
        {1, "编号 ", true},
        {3, "显\n示名", true},
        {25, "\t属性类型\r", true},
        {1, "编 号", false},
        {27, "属性值3", false},
        {28, "anything", true},  // columns after 27 are not checked
    };
    for (const Case& c : cases) {
        SheetDesc sheet = itemtables::ItemSheet({Item(1, "一")});
        RowCells& header = sheet.rows[1];
        // Column 28 can lie past the stored header cells, so the row is lengthened until index 27
        // exists.
        if (header.size() < static_cast<size_t>(c.column)) header.resize(static_cast<size_t>(c.column));
        header[static_cast<size_t>(c.column - 1)] = Cell::Text(c.text);
        ItemTemplateStore store;
        zrtest::LogCapture log;
        EXPECT_EQ(Read(sheet, store), c.ok) << c.column << " " << c.text;
        if (!c.ok) {
            // The message names the expected heading. Only columns 1 and 27 fail in the table
            // above, so a new failing column needs its heading added here.
            const std::string expected =
                "物品配置文件列(" + std::to_string(c.column) + ")不匹配, 应为: " + (c.column == 1 ? "编号" : "属性值2");
            EXPECT_TRUE(log.contains(expected)) << expected;
            EXPECT_EQ(store.Records().size(), 0u);
        }
    }
}

// Cells are not converted between kinds: the text "5" is no id and 1.5 is no price. One such cell
// rejects the whole workbook, unlike an id out of range, which skips a row.
TEST(ItemTemplateLoad, CellsOfTheWrongKindFailTheWholeLoad) {
    struct Case {
        const char* what;
        uint32_t badRow;
        int column;                 // 1-based; 0: the whole row is left out
        std::optional<Cell> cell;   // nullopt: the cell is not written
    } cases[] = {
        {"empty weight", 3, 12, std::nullopt},
        {"text id", 2, 1, Cell::Text("5")},
        {"decimal price", 3, 11, Cell::Float(1.5)},
        {"boolean icon", 2, 13, Cell::Bool(true)},
        {"decimal attribute value", 2, 26, Cell::Float(2.5)},
        {"a blank row before the last", 3, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        // Three items fill rows 2 to 4, so row 3 can be removed and still have a row after it. The
        // first two carry an attribute, which gives column 26 a cell to replace.
        SheetDesc sheet = itemtables::ItemSheet({Item(1, "一", {{"EIAT_DURA", 1, 1}}), Item(2, "二", {{"EIAT_DURA", 1, 1}}),
                                                 Item(3, "三")});
        if (c.column == 0)
            sheet.rows.erase(c.badRow);
        else
            sheet.rows[c.badRow].at(static_cast<size_t>(c.column - 1)) = c.cell;
        ItemTemplateStore store;
        zrtest::LogCapture log;
        EXPECT_FALSE(Read(sheet, store)) << c.what;
        const std::string line = "Config/Item.xlsx 第" + std::to_string(c.badRow) + "行内容有误，请仔细检查！";
        EXPECT_TRUE(log.contains(line)) << c.what << ": " << line;
        // When row 3 is the bad one, row 2 has already been read without trouble, yet nothing of
        // it may stay in the store.
        EXPECT_EQ(store.Records().size(), 0u) << c.what;
        EXPECT_EQ(store.Find(1), nullptr) << c.what;
    }
    // Not a workbook, and a workbook without "Sheet1": row 0.
    ItemTemplateStore store;
    zrtest::LogCapture log;
    const std::string junk = "not a zip";
    EXPECT_FALSE(ZRItem::ReadItemTemplates(reinterpret_cast<const uint8_t*>(junk.data()), junk.size(), store));
    SheetDesc other = itemtables::ItemSheet({Item(1, "一")});
    other.name = "Items";
    EXPECT_FALSE(Read(other, store));
    // Two failed loads, one line each. Row 0 stands for a failure that belongs to no row.
    EXPECT_EQ(log.count("Config/Item.xlsx 第0行内容有误，请仔细检查！"), 2u);
}

// The steps build on each other: a good plain file, a broken plain file, a packed file alone, then
// no file. Each load starts from the table the previous one left.
TEST(ItemTemplateLoad, TheServiceLoadsThroughTheFileLayerAndPublishesWholeTables) {
    zrtest::FixtureRoot root;
    std::string error;
    ASSERT_TRUE(itemtables::WriteDemoTables(root.root(), &error)) << error;
    zrtest::ResourceRootScope scope(root.root());
    ZRItem service;
    zrtest::LogCapture log;
    ASSERT_TRUE(service.LoadItemTemplates());
    EXPECT_TRUE(log.contains("读取[13]个道具信息"));
    ASSERT_NE(FindItemTemplate(100), nullptr);
    EXPECT_EQ(FindItemTemplate(100)->m_strName, "木剑");
    EXPECT_EQ(FindItemTemplateByName("金币")->m_nId, 107);
    // Made while the table holds id 100 and kept through the failing load below.
    CGameItem sword(100);
    EXPECT_EQ(sword.GetName(), "木剑");
    EXPECT_EQ(sword.GetMaxDura(), 5000);

    // A pushed table that fails leaves no template behind.
    root.add("Config/Item.xlsx", "broken");
    EXPECT_FALSE(service.LoadItemTemplates());
    EXPECT_EQ(FindItemTemplate(100), nullptr);
    // The item itself was not touched. It turns invalid because its template is gone from the
    // table.
    EXPECT_FALSE(sword.IsValid());

    // The packed form is read when there is no plain file; a missing file keeps
    // the table as it was.
    std::string bytes;
    ASSERT_TRUE(itemtables::WorkbookBytes({itemtables::ItemSheet({Item(42, "包")})}, bytes, &error)) << error;
    // The broken plain file has to go first, since it would be read in preference to the packed
    // one.
    std::remove(root.path("Config/Item.xlsx").c_str());
    // Takes the plain path but writes Config/Item.zrc beside it, the name removed further down.
    ASSERT_TRUE(ZRFile::SaveZrc(root.path("Config/Item.xlsx"), reinterpret_cast<const uint8_t*>(bytes.data()),
                                bytes.size()));
    ASSERT_TRUE(service.LoadItemTemplates());
    EXPECT_NE(FindItemTemplate(42), nullptr);
    std::remove(root.path("Config/Item.zrc").c_str());
    // A missing file and an unreadable one differ: both return false, but only the unreadable one
    // empties the table, so id 42 survives here.
    EXPECT_FALSE(service.LoadItemTemplates());
    EXPECT_NE(FindItemTemplate(42), nullptr);
    // The table is shared by the whole process, so id 42 would otherwise stay visible to later
    // tests.
    ItemTemplates().Clear();
}

}  // namespace
