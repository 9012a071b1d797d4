/*
 * Loads the item templates from the workbook, puts configured currency names into texts and keeps
 * the items that chat lines link to. Loading has two halves: a read into a store of its own, which
 * may run on the loader's thread, and an install step for the main thread that replaces the shared
 * table. The constructor publishes the service, its filter table and the template table through
 * process-wide pointers, and the destructor withdraws them. Chat items are addressed by running
 * numbers that survive trimming, so an old link finds either its own item or nothing.
 */
#include "logic/ZRItem.h"

#include <memory>

#include "logic/ZRItemTipLines.h"
#include "logic/ZRItemTipBuild.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>

#include "core/ItemTemplateTable.h"
#include "core/XLCellReadWrap.h"
#include "core/XLWorkbook.h"
#include "core/ZRColor.h"
#include "core/ZRFile.h"
#include "core/ZRFileLoadNotify.h"
#include "core/ZRLog.h"
#include "core/ZRTablePresence.h"
#include "logic/ItemHost.h"
#include "messages/ItemNameTables.h"
#include "messages/MessageHelpers.h"

namespace {

constexpr const char* kItemFile = "Config/Item.xlsx";
constexpr int kFirstAttrColumn = 25;

// Old attribute type names still found in workbooks.
const char* RenamedAttrType(const std::string& text) {
    // Compared exactly and after a leading "!" has been removed; null means the name is used as it
    // stands.
    if (text == "EIAT_SPECIALMAGCOOLDOWN") return "EIAT_SKILLDECCOOLDOWN";
    if (text == "EIAT_MAGIC") return "EIAT_SKILL";
    if (text == "EIAT_MAGICLV") return "EIAT_SKILLLV";
    if (text == "EIAT_ADDBUF") return "EIAT_EQUIPADDBUFF";
    return nullptr;
}

// Columns 1 to 24 of the cursor's row, then its attribute groups.
void ReadTemplateRow(XLCellReadWrap& rd, tagItemTemplate& t) {
    // Each read moves the cursor one column on, so the order of these calls is the column order of
    // the sheet. Adding, removing or swapping one shifts every field after it.
    rd.ReadInt(t.m_nId);
    rd.ReadText(t.m_strName, true);
    rd.ReadText(t.m_strShowName, true);
    rd.ReadText(t.m_strDesc, false);
    std::string type;
    rd.ReadText(type, true);
    t.m_wType = static_cast<int16_t>(GetEitCode(type.c_str()));
    rd.ReadShort(t.m_wStdMode);
    rd.ReadShort(t.m_wShape);
    rd.ReadShort(t.m_wAniCount);
    rd.ReadShort(t.m_wSource);
    rd.ReadBool(t.m_bSaveLog);
    rd.ReadInt(t.m_nPrice);
    rd.ReadByte(t.m_byWeight);
    rd.ReadInt(t.m_nIcon);
    rd.ReadInt(t.m_nIconEffect);
    rd.ReadInt(t.m_nDropImage);
    rd.ReadInt(t.m_nDropEffect);
    rd.ReadInt(t.m_nDropLight);
    rd.ReadInt(t.m_nEquipLook);
    rd.ReadInt(t.m_nEquipEffect);
    rd.ReadInt(t.m_nFashionLook);
    rd.ReadInt(t.m_nFashionInnerLook);
    rd.ReadShort(t.m_wQuickBar);
    rd.ReadText(t.m_strTopDesc, false);
    rd.ReadInt(t.m_nWeaponSound);

    // A group is three cells: name, value, value. A row of 31 cells gives (31 - 24) / 3 = 2 groups
    // and the odd cell is ignored. The count is made signed first, so a row shorter than 24 cells
    // gives no groups instead of wrapping round.
    const int32_t groups = (static_cast<int32_t>(rd.CellCount(rd.m_nRow)) - (kFirstAttrColumn - 1)) / 3;
    for (int32_t g = 0; g < groups; ++g) {
        rd.m_nColumn = static_cast<uint16_t>(kFirstAttrColumn + 3 * g);
        std::string text;
        rd.ReadText(text, true);
        // The first blank name ends the row's attributes; groups to the right of a gap are not
        // read.
        if (text.empty()) break;
        int32_t value1 = 0;
        int32_t value2 = 0;
        rd.ReadInt(value1);
        rd.ReadInt(value2);
        bool marked = false;
        // The mark is cut off before the renaming and the code lookup, so "!EIAT_MAGIC" lands in
        // the marked list as EIAT_SKILL.
        if (text[0] == '!') {
            text.erase(0, 1);
            marked = true;
        }
        if (const char* renamed = RenamedAttrType(text)) text = renamed;
        const int32_t code = AttrCodeFromText(text);
        // An unknown name costs only its own group; the next one is still read.
        if (code < 0) continue;
        (marked ? t.m_vecMarkedAttrs : t.m_vecAttrs).push_back(tagItemAttr{static_cast<uint16_t>(code), value1, value2});
    }
}

}  // namespace

namespace {
// The first service constructed; a later one does not replace it, and it is null again once that
// first one is destroyed.
ZRItem* g_item = nullptr;
}  // namespace

std::string StripItemCount(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    size_t i = 0;
    while (i < name.size()) {
        // Only digits 1 to 9 count, so "a(12)b" becomes "ab", while "a(10)b" and "a()b" stay as
        // they are. A bracket that does not match is copied like any other character.
        if (name[i] == '(') {
            size_t j = i + 1;
            while (j < name.size() && name[j] >= '1' && name[j] <= '9') ++j;
            if (j > i + 1 && j < name.size() && name[j] == ')') {
                i = j + 1;
                continue;
            }
        }
        out += name[i++];
    }
    return out;
}

ZRItem* ZRItem::GetInstance() { return g_item; }

ZRItem::ZRItem() : ZRService(nullptr) {
    SetItemFilterTable(&m_itemFilterTable);
    // The lower layers (message records, per-player files) see the item
    // template table through this view.
    ItemTemplateTable::Install(&ItemTemplates());
    if (g_item == nullptr) g_item = this;
}

ZRItem::~ZRItem() {
    ClearGroundItems();
    if (g_item == this) g_item = nullptr;
    if (ItemTemplateTable::Current() == &ItemTemplates()) ItemTemplateTable::Install(nullptr);
    // The filter table is a member, so the global pointer would dangle after this. It is cleared
    // only while it still points here, which leaves a table installed by someone else in place.
    if (GetItemFilterTable() == &m_itemFilterTable) SetItemFilterTable(nullptr);
}

// A failure leaves out empty, never half filled. Bad content throws and gives up the whole table,
// whereas an id out of range only costs its row.
bool ZRItem::ReadItemTemplates(const uint8_t* bytes, size_t size, ItemTemplateStore& out) {
    out.Clear();
    // Declared outside the try so that the catch can name the row; 0 means the failure came before
    // the first data row.
    uint32_t row = 0;
    try {
        XLWorkbook book;
        if (!book.OpenMemory(bytes, size)) throw std::runtime_error(book.error());
        const XLWorksheet* sheet = book.sheet("Sheet1");
        if (sheet == nullptr) throw std::runtime_error("no sheet \"Sheet1\"");
        XLCellReadWrap rd(*sheet);
        // 0 means the headings match; otherwise this is the 1-based number of the first wrong
        // column, hence the - 1 when the expected heading is looked up.
        if (const int column = rd.CheckHeader(); column != 0) {
            ZRLOG("ZRItem", "物品配置文件列(%d)不匹配, 应为: %s", column,
                  std::string(kItemWorkbookHeaders[static_cast<size_t>(column - 1)]).c_str());
            out.Clear();
            return false;
        }
        // Every row number up to the last stored row: a blank row in between is a
        // row of empty cells and fails like one.
        const uint32_t lastRow = sheet->lastRow();
        // Row 1 holds the headings.
        for (row = 2; row <= lastRow; ++row) {
            rd.m_nRow = row;
            rd.m_nColumn = 1;
            tagItemTemplate t;
            ReadTemplateRow(rd, t);
            // Ids size the id table: a row outside the bound is left out, so
            // nothing is allocated from it.
            if (t.m_nId < 0 || t.m_nId > ItemTemplateStore::kMaxTemplateId) {
                ZRLOG("ZRItem", "%s 第%u行编号%d超出范围(0-%d)，已跳过", kItemFile, row, t.m_nId,
                      ItemTemplateStore::kMaxTemplateId);
                continue;
            }
            out.Records().push_back(std::move(t));
        }
        out.Rebuild();
    } catch (const std::exception&) {
        const std::string line = fmt::format("{} 第{}行内容有误，请仔细检查！", kItemFile, row);
        ZRLOG("ZRItem", "%s", line.c_str());
        out.Clear();
        return false;
    }
    ZRLOG("ZRItem", "读取[%d]个道具信息", static_cast<int>(out.Records().size()));
    return true;
}

// Runs both halves at once, so it belongs on the main thread, where the shared table may be
// replaced.
bool ZRItem::LoadItemTemplates() { return ReadItemTemplatesAside().Install(); }

StagedTable ZRItem::ReadItemTemplatesAside() const {
    // The read itself changes no member. Only the returned step writes the loaded flag through
    // this pointer, so the service must still exist when the step runs.
    ZRItem* self = const_cast<ZRItem*>(this);
    NotifySceneFileLoad(kItemFile, 0.0f);
    const cocos2d::Data data = ZRFile::LoadZrcData(kItemFile, true);
    // Without bytes only the flag is cleared and the old templates stay. A file that is there but
    // cannot be read empties the table in the step below.
    if (data.isNull() || data.getSize() == 0) return {false, [self] { self->m_bItemTemplatesLoaded = false; }};
    // Built aside and moved in whole on the main thread: the table is never
    // seen half-filled, and the loader never writes what scenes read.
    auto fresh = std::make_shared<ItemTemplateStore>();
    const bool ok = ReadItemTemplates(data.getBytes(), static_cast<size_t>(data.getSize()), *fresh);
    // The captured pointer keeps the new store alive until the step runs, however long after the
    // read that is.
    return {ok, [self, fresh, ok] {
                if (ok)
                    ItemTemplates() = std::move(*fresh);
                else
                    ItemTemplates().Clear();
                self->m_bItemTemplatesLoaded = ok;
            }};
}

// An index in range whose name was never set gives an empty text, not the error text.
std::string ZRItem::GetCurrencyName(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(m_currencyNames.size())) return "错误货币类型";
    return m_currencyNames[static_cast<size_t>(index)];
}

void ZRItem::SetCurrencyName(int32_t index, const std::string& name) {
    if (index < 0 || index >= static_cast<int32_t>(m_currencyNames.size())) return;
    m_currencyNames[static_cast<size_t>(index)] = name;
}

// Repeated passes matter when the replacement holds the word. Turning "金币" into "金币券" finds the
// word again each time, so the pass limit ends it with eleven "券" added.
void ZRItem::ReplaceWord(std::string& text, const std::string& word, const std::string& replacement) {
    if (word.empty() || word == replacement) return;
    for (int32_t pass = 0; pass < kReplaceWordPasses; ++pass) {
        size_t count = 0;
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++count;
        if (count == 0) return;
        if (replacement.size() > word.size()) {
            // The size is checked before the pass is built, so a self-feeding
            // name never allocates the oversized text.
            const size_t growth = replacement.size() - word.size();
            // Dividing the room left avoids an overflow in count * growth. With 65530 bytes of
            // text and a growth of 3, 6 / 3 = 2 occurrences may still be replaced. The min makes
            // the room 0 for a text already over the limit, where the subtraction would otherwise
            // wrap. Earlier passes are kept.
            if (count > (kReplacedTextMaxBytes - std::min(text.size(), kReplacedTextMaxBytes)) / growth) return;
        }
        text = StringReplaceAll(text, word, replacement);
    }
}

void ZRItem::UpdateCurrencyLabel(int32_t index) const {
    static const char* const kKeys[11] = {nullptr,          "元宝数量",       "金币数量",       "金刚石数量",
                                          "灵符数量",       "绑定金币数量",   "绑定元宝数量",   "绑定金刚石数量",
                                          "绑定灵符数量",   "新游戏点数量",   "荣誉值数量"};
    // Currency 0 has no label, and its null key must not reach the calls below.
    if (index < 1 || index > 10) return;
    ItemHost& host = GetItemHost();
    host.TriggerUpdateCxx(kKeys[index]);
    host.TriggerUpdateCxx(fmt::format("背包/{}", kKeys[index]));
}

void ZRItem::FillCurrencyTexts(std::string& text) const {
    // The words are handled in this order on the same text, so a configured name that contains a
    // later word has that part replaced too.
    static const struct {
        const char* word;
        size_t index;
    } kWords[] = {{"金币", 2}, {"元宝", 1}, {"金刚石", 3}, {"灵符", 4}};
    for (const auto& w : kWords) {
        // Names arrive with the server configuration; until then the word stays
        // rather than vanishing from the line.
        const std::string& name = m_currencyNames[w.index];
        if (!name.empty()) ReplaceWord(text, w.word, name);
    }
}

int32_t ZRItem::AddChatItems(const std::vector<CGameItem>& items) {
    if (items.empty()) return -1;
    // Taken before any trimming, yet it stays right: dropping leading rows adds to the base
    // exactly what it takes from the size.
    const int32_t row = m_nChatRowBase + static_cast<int32_t>(m_chatRows.size());
    std::vector<int64_t>& numbers = m_chatRows.emplace_back();
    for (const CGameItem& item : items) {
        // Checked before each item, so the store never holds more than 500, even in the middle of
        // a long list.
        if (m_chatItems.size() >= kChatItemLimit) {
            m_chatItems.erase(m_chatItems.begin(), m_chatItems.begin() + kChatItemDrop);
            m_nChatItemBase += static_cast<int64_t>(kChatItemDrop);
        }
        m_chatItems.push_back(item);
        // With 500 items and base 0, the drop leaves 250 and base 250; the new item makes 251 and
        // gets 250 + 251 - 1 = 500, the number after the last one given.
        numbers.push_back(m_nChatItemBase + static_cast<int64_t>(m_chatItems.size()) - 1);
    }
    // Rows are in number order and so are their items: the leading rows whose
    // last item is gone point at nothing any more.
    size_t gone = 0;
    while (gone < m_chatRows.size() && m_chatRows[gone].back() < m_nChatItemBase) ++gone;
    if (gone > 0) {
        // The new row is never among those removed, since its last item has just been stored. An
        // empty list makes no row, so back() has an element to read.
        m_chatRows.erase(m_chatRows.begin(), m_chatRows.begin() + static_cast<std::ptrdiff_t>(gone));
        m_nChatRowBase += static_cast<int32_t>(gone);
    }
    return row;
}

// Turns a row and column into a running item number and that into a place in the store: number 500
// with base 250 is element 250. The pointer holds only until the next AddChatItems, which may move
// or erase the items.
const CGameItem* ZRItem::GetGridItem(int32_t row, int32_t column) const {
    // Worked out in 64 bits, so that no row number a link carries can overflow the subtraction.
    const int64_t index = int64_t(row) - m_nChatRowBase;
    if (index < 0 || index >= static_cast<int64_t>(m_chatRows.size())) return nullptr;
    const std::vector<int64_t>& numbers = m_chatRows[static_cast<size_t>(index)];
    if (column < 0 || static_cast<size_t>(column) >= numbers.size()) return nullptr;
    // Negative when the item has been dropped while its row remains because a later item of that
    // row is still stored.
    const int64_t at = numbers[static_cast<size_t>(column)] - m_nChatItemBase;
    if (at < 0 || at >= static_cast<int64_t>(m_chatItems.size())) return nullptr;
    return &m_chatItems[static_cast<size_t>(at)];
}

bool ZRItem::FindLinkedItemNameColour(int32_t row, int32_t column, std::string& colourText) {
    const CGameItem* item = GetGridItem(row, column);
    // The caller's text is left untouched when the link leads nowhere or the item's template is
    // not loaded.
    if (item == nullptr || !IsValidItem(*item)) return false;
    // The tip's name colour rule, grey where the item defines none.
    ItemTipContext ctx;
    FillTipContext(ctx);
    colourText = GetItemNameColor(*item, true, ctx.look);
    return true;
}
