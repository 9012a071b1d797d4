/*
 * Turns item descriptions into .xlsx workbooks through libxlsxwriter. Items come from DemoItems,
 * from tab-separated text read by ParseItemDescription, or from the caller; ItemRowCells flattens
 * each into a row of typed cells, ItemSheet puts the rows under the header, and WriteWorkbook
 * stores them. WorkbookBytes takes the same path through a temporary file to get the bytes in
 * memory. Functions that can fail return false and put the reason into error, which may be null.
 */
#include "ItemTables.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace itemtables {

// The factories set kind together with its one matching field, and WriteCell reads only that
// field; the others keep their defaults.
Cell Cell::Int(int64_t v) {
    Cell c;
    c.kind = Kind::Int;
    c.integer = v;
    return c;
}

Cell Cell::Text(std::string v) {
    Cell c;
    c.kind = Kind::Text;
    c.text = std::move(v);
    return c;
}

Cell Cell::Float(double v) {
    Cell c;
    c.kind = Kind::Float;
    c.number = v;
    return c;
}

Cell Cell::Bool(bool v) {
    Cell c;
    c.kind = Kind::Bool;
    c.truth = v;
    return c;
}

namespace {

// Returns false in every case, so a caller can report and leave in one statement.
bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// Rows and columns count from 1 here and from 0 in the library, so both must be at least 1: row 2,
// column 24 is written at (1, 23).
lxw_error WriteCell(lxw_worksheet* ws, uint32_t row, uint16_t column, const Cell& cell, lxw_format* textFormat) {
    const lxw_row_t r = row - 1;
    const lxw_col_t c = static_cast<lxw_col_t>(column - 1);
    switch (cell.kind) {
        // Workbook numbers are doubles, so integers are exact only up to 2^53, far above the
        // 32-bit item fields.
        case Cell::Kind::Int: return worksheet_write_number(ws, r, c, static_cast<double>(cell.integer), nullptr);
        case Cell::Kind::Float: return worksheet_write_number(ws, r, c, cell.number, nullptr);
        case Cell::Kind::Bool: return worksheet_write_boolean(ws, r, c, cell.truth ? 1 : 0, nullptr);
        case Cell::Kind::Text:
            // An empty text is still a stored cell (a formatted blank), so the row
            // keeps its length.
            if (cell.text.empty()) return worksheet_write_blank(ws, r, c, textFormat);
            return worksheet_write_string(ws, r, c, cell.text.c_str(), nullptr);
    }
    return LXW_NO_ERROR;
}

}  // namespace

bool WriteWorkbook(const std::string& path, const std::vector<SheetDesc>& sheets, std::string* error) {
    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    // An error here is left to show up later, when the workbook cannot be written.
    if (!parent.empty()) fs::create_directories(parent, ec);
    lxw_workbook* wb = workbook_new(path.c_str());
    if (wb == nullptr) return Fail(error, "cannot create " + path);
    // A fixed creation time: the same sheets give the same bytes (the fuzz
    // smoke's seeds and the demo's tables do not change from run to run).
    lxw_doc_properties properties{};
    properties.created = 946684800;  // 2000-01-01 00:00 UTC
    workbook_set_properties(wb, &properties);
    lxw_format* textFormat = workbook_add_format(wb);
    // "@" is the text number format. The library drops a blank cell that has no format, so empty
    // texts depend on this one.
    format_set_num_format(textFormat, "@");
    for (const SheetDesc& sheet : sheets) {
        lxw_worksheet* ws = workbook_add_worksheet(wb, sheet.name.c_str());
        // The library refuses some names, such as a duplicate or one longer than 31 characters.
        if (ws == nullptr) {
            // workbook_close also frees the workbook with its sheets and formats, so the error
            // paths have to call it too.
            workbook_close(wb);
            return Fail(error, "bad sheet name " + sheet.name);
        }
        for (const auto& [row, cells] : sheet.rows) {
            for (size_t i = 0; i < cells.size(); ++i) {
                // An absent cell is skipped but still uses up its index, so the cells after it
                // keep their columns.
                if (!cells[i]) continue;
                const lxw_error e = WriteCell(ws, row, static_cast<uint16_t>(i + 1), *cells[i], textFormat);
                // One refused cell ends the whole write, for example a text longer than 32767
                // characters.
                if (e != LXW_NO_ERROR) {
                    workbook_close(wb);
                    return Fail(error, std::string("cell write failed: ") + lxw_strerror(e));
                }
            }
        }
    }
    // The file is put together only at this point, so a path that cannot be written is reported
    // here and not by workbook_new.
    const lxw_error e = workbook_close(wb);
    if (e != LXW_NO_ERROR) return Fail(error, std::string("workbook close failed: ") + lxw_strerror(e));
    return true;
}

// bytes is left as it was when the workbook cannot be written.
bool WorkbookBytes(const std::vector<SheetDesc>& sheets, std::string& bytes, std::string* error) {
    std::string pattern = (fs::temp_directory_path() / "item-tables-XXXXXX").string();
    // mkdtemp replaces the X letters in place, so pattern holds the real folder name afterwards.
    // Each call gets its own folder, and parallel runs do not meet.
    if (mkdtemp(pattern.data()) == nullptr) return Fail(error, "cannot make a temporary folder");
    const fs::path dir(pattern);
    const fs::path file = dir / "book.xlsx";
    bool ok = WriteWorkbook(file.string(), sheets, error);
    if (ok) {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        // Fail returns false, so an empty file both sets the reason and clears ok.
        ok = !bytes.empty() || Fail(error, "empty workbook");
    }
    std::error_code ec;
    // Runs after success and failure alike, once the stream above is closed; an error while
    // removing does not change the result.
    fs::remove_all(dir, ec);
    return ok;
}

// 24 fixed columns and one attribute group of three. The order must match ItemRowCells, since
// nothing else ties a heading to its value. Further attributes of an item run on to the right
// without headings.
RowCells ItemHeaderCells() {
    static const char* const kHeaders[27] = {
        "编号",       "原始名",     "显示名",     "描述",       "物品类别",   "StdMode原始类别", "Shape原始外观",
        "Anicount原始动画", "Source原始来源", "是否存日志", "金币价格", "重量",       "图标ID",     "图标特效ID",
        "落地图形ID", "落地特效ID", "落地光柱ID", "装备外观ID", "装备特效ID", "时装外观ID", "时装内观ID",
        "放入快捷栏", "顶部描述",   "武器声音",   "属性类型",   "属性值1",    "属性值2"};
    RowCells cells;
    for (const char* h : kHeaders) cells.push_back(Cell::Text(h));
    return cells;
}

// Every field gets a cell, empty texts too, so the attributes start at column 25 whatever the item
// holds.
RowCells ItemRowCells(const ItemDesc& item) {
    RowCells c = {
        Cell::Int(item.id),          Cell::Text(item.name),       Cell::Text(item.showName),  Cell::Text(item.desc),
        Cell::Text(item.type),       Cell::Int(item.stdMode),     Cell::Int(item.shape),      Cell::Int(item.aniCount),
        Cell::Int(item.source),      Cell::Bool(item.saveLog),    Cell::Int(item.price),      Cell::Int(item.weight),
        Cell::Int(item.icon),        Cell::Int(item.iconEffect),  Cell::Int(item.dropImage),  Cell::Int(item.dropEffect),
        Cell::Int(item.dropLight),   Cell::Int(item.equipLook),   Cell::Int(item.equipEffect), Cell::Int(item.fashionLook),
        Cell::Int(item.fashionInnerLook), Cell::Int(item.quickBar), Cell::Text(item.topDesc), Cell::Int(item.weaponSound),
    };
    // The attribute at position k, counted from 0, takes columns 25 + 3k to 27 + 3k, so the second
    // one fills 28 to 30.
    for (const ItemAttrDesc& a : item.attrs) {
        c.push_back(Cell::Text(a.type));
        c.push_back(Cell::Int(a.value1));
        c.push_back(Cell::Int(a.value2));
    }
    return c;
}

// Rows follow the order of the list, the item at position i in row i + 2. Ids are neither sorted
// nor checked for duplicates.
SheetDesc ItemSheet(const std::vector<ItemDesc>& items) {
    SheetDesc sheet;
    sheet.rows[1] = ItemHeaderCells();
    uint32_t row = 2;
    for (const ItemDesc& item : items) sheet.rows[row++] = ItemRowCells(item);
    return sheet;
}

bool WriteItemTable(const std::string& path, const std::vector<ItemDesc>& items, std::string* error) {
    return WriteWorkbook(path, {ItemSheet(items)}, error);
}

std::vector<ItemDesc> DemoItems() {
    // Sets only the fields that differ between the demo items; the rest keep the ItemDesc
    // defaults, and the display name starts out equal to the name.
    auto item = [](int32_t id, const char* name, const char* type, int32_t weight, int32_t icon, int32_t price,
                   std::vector<ItemAttrDesc> attrs) {
        ItemDesc d;
        d.id = id;
        d.name = name;
        d.showName = name;
        d.type = type;
        d.weight = weight;
        d.icon = icon;
        d.price = price;
        d.attrs = std::move(attrs);
        return d;
    };
    // Some entries refer to others by number: the bundle 106 unpacks to item 104 with count 6, and
    // its weight 6 and price 60 are six times those of that potion. The box and its key share box
    // type 1. Keep such pairs in step when changing ids or values.
    std::vector<ItemDesc> items = {
        item(100, "木剑", "EIT_WEAPON", 5, 1001, 100, {{"EIAT_DURA", 5000, 5000}, {"EIAT_DC", 2, 5}}),
        item(101, "布衣(男)", "EIT_DRESS", 5, 1002, 200, {{"EIAT_DURA", 5000, 5000}, {"EIAT_AC", 2, 2}}),
        item(102, "铁戒指", "EIT_RING", 1, 1003, 300, {{"EIAT_DURA", 3000, 3000}, {"EIAT_DC", 0, 1}}),
        item(103, "魔法戒指", "EIT_RING", 1, 1004, 800, {{"EIAT_DURA", 3000, 3000}, {"EIAT_MC", 0, 2}}),
        // The potions are consumables, drunk on use (an EIT_SUPPLEMENTHPMP would be
        // worn in the charm slot); the protection settings name them too.
        item(104, "金创药(小量)", "EIT_CONSUME", 1, 1005, 10, {{"EIAT_OVERLAY", 20, 0}, {"EIAT_ADDHP", 30, 0}}),
        item(105, "魔法药(小量)", "EIT_CONSUME", 1, 1006, 10, {{"EIAT_OVERLAY", 20, 0}, {"EIAT_ADDMP", 30, 0}}),
        item(106, "金创药包", "EIT_CONSUME", 6, 1007, 60, {{"EIAT_UNPACK", 104, 6}}),
        item(107, "金币", "EIT_NORMAL", 0, 1008, 0, {{"EIAT_OVERLAY", 1000000, 0}}),
        item(108, "木箱", "EIT_TREASUREBOX", 2, 1009, 50, {{"EIAT_BOXTYPE", 1, 0}}),
        item(109, "木箱钥匙", "EIT_TREASUREKEY", 1, 1010, 20, {{"EIAT_BOXTYPE", 1, 0}}),
        item(110, "火球术", "EIT_SKILLBOOK", 1, 1011, 300, {{"EIAT_STUDYSKILL", 1, 0}, {"EIAT_LEVELCONDITION", 7, 0}}),
        item(111, "子鼠", "EIT_ZODIAC", 1, 1012, 1000, {{"EIAT_ZODIAC", 1, 0}, {"EIAT_HPMAX", 10, 0}}),
        // The title the demo player owns (the character window lists it).
        item(1101, "演示称号", "EIT_TITLE", 0, 1013, 0, {}),
    };
    // These changes go by position, not id: 1 is the clothes, 4 and 5 the potions, 10 the skill
    // book. An item inserted before them shifts the positions.
    items[1].showName = "布衣";
    items[4].quickBar = 1;
    items[5].quickBar = 1;
    items[10].showName = "火球术(技能书)";
    return items;
}

// The Config folder need not exist, because WriteWorkbook creates the parent folders.
bool WriteDemoTables(const std::string& root, std::string* error) {
    return WriteItemTable((fs::path(root) / "Config" / "Item.xlsx").string(), DemoItems(), error);
}

namespace {

// Accepts a whole decimal number within 32 bits and leaves out untouched otherwise. "12x" fails at
// the x, and 2147483648 fails the range test.
bool ParseInt(const std::string& text, int32_t& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno only on failure, so a value left by an earlier call has to be cleared
    // first.
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int32_t>(v);
    return true;
}

std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, sep)) parts.push_back(part);
    // getline gives no last part after a closing separator, so it is added here: "EIAT_DC:2:"
    // yields three parts with an empty third, which ParseInt then refuses. Empty text yields no
    // parts.
    if (!text.empty() && text.back() == sep) parts.emplace_back();
    return parts;
}

}  // namespace

// Items are appended to out, which is not cleared; after an error it still holds the items of the
// lines before the bad one.
bool ParseItemDescription(const std::string& text, std::vector<ItemDesc>& out, std::string* error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number in a message is the line's place in the
        // text.
        ++number;
        // Takes off the carriage return of Windows line ends, which would otherwise stick to the
        // last field and make its number fail.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> f = Split(line, '\t');
        ItemDesc d;
        // The size test comes first and stops the evaluation, so fields 4 to 6 are read only when
        // they exist.
        if (f.size() < 7 || !ParseInt(f[0], d.id) || !ParseInt(f[4], d.weight) || !ParseInt(f[5], d.icon) ||
            !ParseInt(f[6], d.price))
            return Fail(error, "line " + std::to_string(number) + ": expected id, name, display name, type, weight, icon, price");
        d.name = f[1];
        d.showName = f[2];
        d.type = f[3];
        // Fields from the eighth on are attributes, and a line may have none. A tab at the end of
        // a line makes one more, empty field, which is refused as a malformed attribute.
        for (size_t i = 7; i < f.size(); ++i) {
            const std::vector<std::string> a = Split(f[i], ':');
            ItemAttrDesc attr;
            if (a.size() != 3 || a[0].empty() || !ParseInt(a[1], attr.value1) || !ParseInt(a[2], attr.value2))
                return Fail(error, "line " + std::to_string(number) + ": attribute must be TYPE:value1:value2");
            attr.type = a[0];
            d.attrs.push_back(std::move(attr));
        }
        out.push_back(std::move(d));
    }
    return true;
}

}  // namespace itemtables
