/*
 * Builds the tooltip tables from their config files and answers lookups in them. The ZRItem
 * loaders pass file content to the one shared ItemTipTables object, whose parsers clear their own
 * part before filling it, so a failed load leaves that part empty rather than stale. A hover-tip
 * failure stops the service's config load, while a missing or broken group workbook does not.
 * Callers then get pointers into the maps, or a group spelled out as plain attributes. The top
 * description file takes a separate path and only sets a flag.
 */
#include "logic/ZRItemTipTables.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <tinyxml2.h>

#include <exception>

#include "core/XLWorkbook.h"
#include "core/ZRFile.h"
#include "core/ZRFileLoadNotify.h"
#include "core/ZRJson.h"
#include "core/ZRLog.h"
#include "engine/CCFileUtils.h"
#include "logic/ZRItem.h"
#include "messages/ItemNameTables.h"
#include "settings/ZRSettings.h"

namespace {

// A sign, a space or an empty string gives false, so "-5" is not read as a number and goes to the
// name lookup instead.
bool AllDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// The decimal value of an all-digit id, saturated at the 32-bit maximum (a
// longer id names no attribute either way).
int32_t DecimalCode(const std::string& text) {
    // The check after each digit keeps v within 32 bits before the next multiplication, so the
    // 64-bit value cannot overflow however long the text is. Leading zeros vanish: "00768" and
    // "768" are the same code. The caller must have checked for digits first.
    int64_t v = 0;
    for (char c : text) {
        v = v * 10 + (c - '0');
        if (v > INT32_MAX) return INT32_MAX;
    }
    return static_cast<int32_t>(v);
}

// "show_azimuth": an unsigned number whose low byte must be 1..6; else 1.
uint8_t ShowPosition(const tinyxml2::XMLElement* e) {
    const unsigned value = e->UnsignedAttribute("show_azimuth", 0);
    // 262 is 0x106 and gives 6; 256 leaves 0 and 7 is above the range, so both give 1.
    const uint8_t low = static_cast<uint8_t>(value & 0xFFu);
    return (low >= 1 && low <= 6) ? low : 1;
}

// A missing or unreadable attribute gives the fallback. Larger numbers are cut to their low byte,
// so 300 gives 44.
uint8_t ColourAttribute(const tinyxml2::XMLElement* e, const char* name, uint8_t fallback) {
    return static_cast<uint8_t>(e->UnsignedAttribute(name, fallback) & 0xFFu);
}

std::vector<std::string> TextListAttribute(const tinyxml2::XMLElement* e, const char* name, const char* fallback) {
    // The fallback stands in only for a missing attribute. One that is present but empty is split
    // as it is and ends up as the two-space entry.
    const char* text = e->Attribute(name);
    return SplitTipTextList(text != nullptr ? text : fallback);
}

}  // namespace

std::vector<std::string> SplitTipTextList(const std::string& text) {
    std::vector<std::string> out;
    size_t from = 0;
    // An empty piece is skipped without using one of the four places, so "a&&b&c&d&e" gives a, b,
    // c and d. After the last piece, from is one past the end, which stops the loop.
    while (from <= text.size() && out.size() < 4) {
        size_t at = text.find('&', from);
        if (at == std::string::npos) at = text.size();
        if (at > from) out.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    if (out.empty()) out.emplace_back("  ");
    return out;
}

// Leaves m_groups alone, because the groups come from another file and have their own clear.
void ItemTipTables::ClearHoverTips() {
    m_classes.clear();
    m_attrs.clear();
}

bool ItemTipTables::ParseHoverTips(const char* text, size_t size, const std::string& fileName,
                                   const AttrTipColourDefaults& defaults) {
    // Clearing comes before the checks, so each early return below leaves both tables empty.
    ClearHoverTips();
    if (text == nullptr || size == 0) return false;
    // Entity processing is on, so an escaped ampersand in an attribute arrives as a plain one and
    // can separate list pieces.
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(text, size) != tinyxml2::XML_SUCCESS) return false;
    const tinyxml2::XMLElement* root = doc.RootElement();
    // FirstChild, not FirstChildElement: text or a comment ahead of "Attrs" makes ToElement return
    // null, and the document is refused.
    const tinyxml2::XMLNode* first = root != nullptr ? root->FirstChild() : nullptr;
    const tinyxml2::XMLElement* attrs = first != nullptr ? first->ToElement() : nullptr;
    if (root == nullptr || std::string(root->Name()) != "AttrsClass" || attrs == nullptr ||
        std::string(attrs->Name()) != "Attrs") {
        const std::string line = fmt::format("[{}]文件配置错误！", fileName);
        ZRLOG("ZRItem", "%s", line.c_str());
        return false;
    }
    // Each child element of the root is a class whatever its name, "Attrs" itself included. A
    // missing id reads as 0.
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        const int32_t id = e->IntAttribute("id", 0);
        // The first class with an id wins; later ones are logged and dropped.
        if (m_classes.count(id) != 0) {
            const std::string line = fmt::format("WARNING:{} AttrsClass  ==> 重复id[{}]", fileName, id);
            ZRLOG("ZRItem", "%s", line.c_str());
            continue;
        }
        AttrTipClass& c = m_classes[id];
        if (const char* dec = e->Attribute("dec")) c.m_strText = dec;
        c.m_byShowPos = ShowPosition(e);
        c.m_byColor = ColourAttribute(e, "color", 255);
        // Needs m_byColor from the line above, since the second colour falls back to the main one.
        c.m_byColorSub = ColourAttribute(e, "color_sub", c.m_byColor);
        c.m_nShowSequence = e->IntAttribute("show_sequence", 0);
    }
    for (const tinyxml2::XMLElement* e = attrs->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        const char* idText = e->Attribute("id");
        if (idText == nullptr || *idText == '\0') continue;
        const std::string id = idText;
        // An id is either a decimal code or an attribute name to look up; both forms end in the
        // same key space, so a name and a number can collide.
        const int32_t code = AllDigits(id) ? DecimalCode(id) : GetEiatCodeWithSuffix(id);
        if (code < 0) {
            const std::string line = fmt::format("WARNING:{} Attr  ==> {}[{}]", fileName,
                                                 code == kUnknownItemCode ? "未定义id" : "错误id", id);
            ZRLOG("ZRItem", "%s", line.c_str());
            continue;
        }
        // Only a warning, with no continue: the entry is still built and replaces the earlier one
        // as a whole, the reverse of the rule for classes.
        if (m_attrs.count(code) != 0) {
            const std::string line = fmt::format("WARNING:{} Attr  ==> 重复id[{}]", fileName, id);
            ZRLOG("ZRItem", "%s", line.c_str());
        }
        AttrTipEntry entry;
        entry.m_nType = e->IntAttribute("type", 0);
        entry.m_nClass = e->IntAttribute("class", 0);
        entry.m_nCondition = e->IntAttribute("condition", 0);
        entry.m_fWeight = e->FloatAttribute("weight", 0.0f);
        entry.m_desc1 = TextListAttribute(e, "desc1", "");
        entry.m_desc2 = TextListAttribute(e, "desc2", "");
        // The default splits into two separators, one tab and two tabs.
        entry.m_separators = TextListAttribute(e, "dec_separators", "\t&\t\t");
        entry.m_byShowPos = ShowPosition(e);
        entry.m_byWritingColor = ColourAttribute(e, "writing_color", defaults.writing);
        entry.m_byDigitColor = ColourAttribute(e, "digit_color", defaults.digit);
        entry.m_byDigitExtendColor = ColourAttribute(e, "digit_extend_color", defaults.digitExtend);
        entry.m_byColorSelect = ColourAttribute(e, "priority_color_select", 1);
        for (const tinyxml2::XMLElement* s = e->FirstChildElement("Special"); s != nullptr;
             s = s->NextSiblingElement("Special")) {
            AttrTipSpecial special;
            special.m_byColor = ColourAttribute(s, "color", 0);
            if (const char* dec = s->Attribute("dec")) special.m_strText = dec;
            if (const char* cond = s->Attribute("condition")) {
                const std::string all = cond;
                size_t from = 0;
                // Splits like SplitTipTextList, but with no limit on the pieces and no filler
                // entry, so a Special without conditions keeps an empty list.
                while (from <= all.size()) {
                    size_t at = all.find('&', from);
                    if (at == std::string::npos) at = all.size();
                    if (at > from) special.m_conditions.push_back(all.substr(from, at - from));
                    from = at + 1;
                }
            }
            entry.m_specials.push_back(std::move(special));
        }
        m_attrs[code] = std::move(entry);
    }
    return true;
}

bool ItemTipTables::ReadAttribGroup(const XLWorkbook& book) {
    m_groups.clear();
    const XLWorksheet* sheet = book.sheet("Sheet1");
    if (sheet == nullptr) {
        ZRLOG("ZRItem", "表格配置有误：%s", "XLWorksheet \"Sheet1\" not found");
        return false;
    }
    // Every stored row is read, however many there are.
    const uint32_t last = sheet->lastRow();
    auto logError = [](const std::exception& e) { ZRLOG("ZRItem", "表格配置有误：%s", e.what()); };
    // A cell that throws is logged and leaves out untouched, so the value the caller put there
    // beforehand is the default. The row goes on with its other cells.
    auto readInt = [&](uint32_t row, uint16_t column, int32_t& out) {
        try {
            out = static_cast<int32_t>(sheet->cell(row, column).getInteger());
        } catch (const std::exception& e) {
            logError(e);
        }
    };
    auto readText = [&](uint32_t row, uint16_t column, std::string& out) {
        try {
            out = sheet->cell(row, column).getString();
        } catch (const std::exception& e) {
            logError(e);
        }
    };
    // Row 1 is the header. The two ids start at -1, so an unreadable id cell and a stored -1 both
    // skip the row.
    for (uint32_t row = 2; row <= last; ++row) {
        int32_t rowId = -1, groupId = -1;
        readInt(row, 1, rowId);
        readInt(row, 2, groupId);
        if (rowId == -1 || groupId == -1) continue;
        std::string name;
        readText(row, 5, name);
        // Covers an empty name cell as well as one that readText could not read.
        if (name.empty()) continue;
        AttrGroupEntry entry;
        // An unknown name does not drop the row; the entry keeps whatever code the lookup returns.
        entry.m_nAttr = GetEiatCodeWithSuffix(name);
        readInt(row, 3, entry.m_nLevel);
        readText(row, 4, entry.m_strText);
        readInt(row, 6, entry.m_nValue1);
        readInt(row, 7, entry.m_nValue2);
        // A repeated pair of group and row id replaces the earlier entry without a warning.
        m_groups[groupId][rowId] = std::move(entry);
    }
    return true;
}

// The pointer refers to the map's own element. Adding classes leaves it valid, but clearing or
// parsing again does not, so it must not be kept across a reload.
const AttrTipClass* ItemTipTables::FindClass(int32_t id) const {
    auto it = m_classes.find(id);
    return it != m_classes.end() ? &it->second : nullptr;
}

const AttrTipEntry* ItemTipTables::FindAttr(int32_t code) const {
    auto it = m_attrs.find(code);
    return it != m_attrs.end() ? &it->second : nullptr;
}

const AttrGroupRows* ItemTipTables::FindGroup(int32_t id) const {
    auto it = m_groups.find(id);
    return it != m_groups.end() ? &it->second : nullptr;
}

std::vector<tagItemAttr> ItemTipTables::ExpandGroup(const tagItemAttr& attr) const {
    std::vector<tagItemAttr> out;
    // The first value is the group id and the second the level: values 10 and 3 pick the level 3
    // entries of group 10.
    const AttrGroupRows* rows = FindGroup(static_cast<int32_t>(attr.m_nValue1));
    if (rows == nullptr) return out;
    const int32_t level = static_cast<int32_t>(attr.m_nValue2);
    // The rows sit in an unordered map, so the results do not follow row ids or sheet order.
    for (const auto& [rowId, entry] : *rows) {
        (void)rowId;
        if (entry.m_nLevel != level) continue;
        tagItemAttr a;
        a.m_wType = static_cast<uint16_t>(entry.m_nAttr);
        a.m_nValue1 = entry.m_nValue1;
        a.m_nValue2 = entry.m_nValue2;
        out.push_back(a);
    }
    return out;
}

ItemTipTables& GetItemTipTables() {
    // Built on the first call and shared by the loaders and the readers alike.
    static ItemTipTables tables;
    return tables;
}

// ---- the item service's loaders ----------------------------------------------

bool ZRItem::LoadItemHoverTips() {
    const char* file = ItemTipTables::kHoverTipsFile;
    NotifySceneFileLoad(file, 0.0f);
    ItemTipTables& tables = GetItemTipTables();
    // Cleared ahead of the file read, because the return on missing data never reaches the
    // parser's own clear.
    tables.ClearHoverTips();
    const cocos2d::Data data = ZRFile::LoadZrcData(file, true);
    if (data.isNull() || data.getSize() <= 0) return false;
    AttrTipColourDefaults defaults;
    // Without settings the struct's own defaults of 150, 255 and 94 stay in force.
    if (const ZRSettings* settings = Settings()) {
        const auto& info = settings->m_setupJson.item_info;
        defaults.writing = info.color_writing;
        defaults.digit = info.color_digit;
        defaults.digitExtend = info.color_digit_extend;
    }
    if (!tables.ParseHoverTips(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()),
                               file, defaults))
        return false;
    NotifySceneFileLoad(file, 1.0f);
    return true;
}

bool ZRItem::LoadAttribGroup() {
    const char* file = ItemTipTables::kAttribGroupFile;
    NotifySceneFileLoad(file, 0.0f);
    ItemTipTables& tables = GetItemTipTables();
    tables.ClearAttribGroups();
    // The plain file only: the packed form is not read.
    cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    // Each path here returns true: the groups are optional, and without them ExpandGroup gives
    // empty lists. The 1.0 progress is sent only after a successful read.
    if (!files->isFileExist(file)) return true;
    XLWorkbook book;
    if (!book.OpenFile(files->fullPathForFilename(file))) {
        ZRLOG("ZRItem", "%s表格配置有误：%s", file, book.error().c_str());
        return true;
    }
    if (tables.ReadAttribGroup(book)) NotifySceneFileLoad(file, 1.0f);
    return true;
}

bool ZRItem::LoadItemTopDescList() { return ReadItemTopDescListAside().Install(); }

StagedTable ZRItem::ReadItemTopDescListAside() const {
    const char* file = ItemTipTables::kTopDescFile;
    NotifySceneFileLoad(file, 0.0f);
    const cocos2d::Data data = ZRFile::LoadZrcData(file, false);
    bool parsed = false;
    if (!data.isNull() && data.getSize() > 0) {
        // Read for its syntax only: nothing of it is kept.
        nlohmann::json doc;
        parsed = ParseJsonLogged(doc, file, reinterpret_cast<const char*>(data.getBytes()),
                                 static_cast<size_t>(data.getSize()));
    }
    NotifySceneFileLoad(file, 1.0f);
    ZRItem* self = const_cast<ZRItem*>(this);
    // The flag is written when the staged step runs, not during the read, which is how a const
    // method can prepare it. The lambda holds a raw pointer, so the ZRItem must outlive the staged
    // table.
    return {true, [self, parsed] { self->m_bItemTopDescListLoaded = parsed; }};
}

void ZRItem::configFileQuery(int mode, std::vector<std::string>& names) {
    names.emplace_back("Config/Item.xlsx");
    names.emplace_back("Config/GroupItemList.xml");
    names.emplace_back(ItemTipTables::kHoverTipsFile);
    ZRService::configFileQuery(mode, names);
}

bool ZRItem::configFileLoad(int mode, std::vector<std::string>& names) {
    // A hover-tip failure returns at once, so neither the groups nor the base service's files are
    // loaded.
    if (!LoadItemHoverTips()) return false;
    if (!LoadAttribGroup()) return false;
    return ZRService::configFileLoad(mode, names);
}
