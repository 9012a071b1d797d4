#pragma once
// Writers of the item workbooks the client reads ("Config/Item.xlsx"), from a
// small description, for tests, fuzz seeds, benchmarks and the demo root. Any
// cell kind and any gap can be written, so tests can also make broken tables.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace itemtables {

struct Cell {
    enum class Kind { Int, Text, Float, Bool };
    Kind kind = Kind::Int;
    int64_t integer = 0;
    std::string text;
    double number = 0;
    bool truth = false;

    static Cell Int(int64_t v);
    static Cell Text(std::string v);
    static Cell Float(double v);
    static Cell Bool(bool v);
};

// Cells from column 1; an absent cell is not written at all.
using RowCells = std::vector<std::optional<Cell>>;

struct SheetDesc {
    std::string name = "Sheet1";
    std::map<uint32_t, RowCells> rows;  // by 1-based row number; missing rows are blank
};

// Writes the workbook; false with the reason in error.
bool WriteWorkbook(const std::string& path, const std::vector<SheetDesc>& sheets, std::string* error);
// The workbook's bytes (written in a fresh temporary folder, which is removed).
bool WorkbookBytes(const std::vector<SheetDesc>& sheets, std::string& bytes, std::string* error);

struct ItemAttrDesc {
    std::string type;  // as written in the type cell ("EIAT_DURA", "!EIAT_MAGIC", "12", ...)
    int32_t value1 = 0;
    int32_t value2 = 0;
};

struct ItemDesc {
    int32_t id = 0;
    std::string name;
    std::string showName;
    std::string desc;
    std::string type = "EIT_NORMAL";
    int32_t stdMode = 0;
    int32_t shape = 0;
    int32_t aniCount = 0;
    int32_t source = 0;
    bool saveLog = true;
    int32_t price = 0;
    int32_t weight = 0;
    int32_t icon = 0;
    int32_t iconEffect = 0;
    int32_t dropImage = 0;
    int32_t dropEffect = 0;
    int32_t dropLight = 0;
    int32_t equipLook = 0;
    int32_t equipEffect = 0;
    int32_t fashionLook = 0;
    int32_t fashionInnerLook = 0;
    int32_t quickBar = 0;
    std::string topDesc;
    int32_t weaponSound = 0;
    std::vector<ItemAttrDesc> attrs;
};

// The 27 header texts of the item workbook.
RowCells ItemHeaderCells();
// Columns 1..24, then three cells per attribute.
RowCells ItemRowCells(const ItemDesc& item);
// Header in row 1, the items from row 2.
SheetDesc ItemSheet(const std::vector<ItemDesc>& items);
bool WriteItemTable(const std::string& path, const std::vector<ItemDesc>& items, std::string* error);

// The demo's twelve templates: a sword, clothes, two rings, two potions and a
// bundle of them, gold, a box and its key, a skill book and a zodiac item.
std::vector<ItemDesc> DemoItems();
// <root>/Config/Item.xlsx with the demo items.
bool WriteDemoTables(const std::string& root, std::string* error);

// One item per line: id, key name, display name, type, weight, icon, price,
// then attributes as TYPE:value1:value2, fields separated by tabs; '#' starts a
// comment line. False with the line number in error on a malformed line.
bool ParseItemDescription(const std::string& text, std::vector<ItemDesc>& out, std::string* error);

}  // namespace itemtables
