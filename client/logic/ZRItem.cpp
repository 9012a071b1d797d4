#include "logic/ZRItem.h"

#include "core/ItemTemplateTable.h"
#include "core/ZRColor.h"
#include "core/ZRTablePresence.h"

std::string StripItemCount(const std::string& name) {
    if (name.size() < 3 || name.back() != ')') return name;
    const size_t open = name.rfind('(');
    if (open == std::string::npos || open + 2 > name.size() - 1) return name;
    for (size_t i = open + 1; i + 1 < name.size(); ++i) {
        if (name[i] < '1' || name[i] > '9') return name;
    }
    return name.substr(0, open);
}

ZRItem::ZRItem() : ZRService(nullptr) {
    SetItemFilterTable(&m_itemFilterTable);
    SetMarkupItemSource(this);
}

ZRItem::~ZRItem() {
    if (GetItemFilterTable() == &m_itemFilterTable) SetItemFilterTable(nullptr);
    if (GetMarkupItemSource() == this) SetMarkupItemSource(nullptr);
}

bool ZRItem::LoadItemTemplates() {
    const bool ok = CheckTablePresenceOnly("Config/Item.xlsx");
    m_bItemTemplatesLoaded = ok;
    return ok;
}

void ZRItem::LoadItemTopDescList() {
    m_bItemTopDescListLoaded = CheckTablePresenceOnly("Config/ItemTopDescList.cfg");
}

bool ZRItem::LoadSuits() {
    const bool ok = CheckTablePresenceOnly("Config/GroupItemList.xml");
    m_bSuitsLoaded = ok;
    return ok;
}

void ZRItem::ApplyItemFilter() {
    for (ZRDropItem& item : m_dropItems) ApplyItemFilterToDropItem(item);
}

void ZRItem::ApplyItemFilterToDropItem(ZRDropItem& item) const {
    const std::string name = StripItemCount(item.name);
    for (const auto& [id, entry] : m_itemFilterTable) {
        if (entry.name != name) continue;
        item.rareTips = entry.rareTips;
        item.autoPick = entry.autoPick;
        item.showName = entry.showName;
        item.nameColour = entry.rareTips ? entry.colour : item.defaultColour;
        return;
    }
}

std::string ZRItem::GetCurrencyName(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(m_currencyNames.size())) return "错误货币类型";
    return m_currencyNames[static_cast<size_t>(index)];
}

void ZRItem::SetCurrencyName(int32_t index, const std::string& name) {
    if (index < 0 || index >= static_cast<int32_t>(m_currencyNames.size())) return;
    m_currencyNames[static_cast<size_t>(index)] = name;
}

void ZRItem::ReplaceWord(std::string& text, const std::string& word, const std::string& replacement) {
    if (word.empty() || word == replacement) return;
    for (int pass = 0; pass < 11 && text.find(word) != std::string::npos; ++pass) {
        std::string out;
        out.reserve(text.size());
        size_t from = 0;
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, from)) {
            out.append(text, from, at - from);
            out += replacement;
            from = at + word.size();
        }
        out.append(text, from, std::string::npos);
        text.swap(out);
    }
}

void ZRItem::FillCurrencyTexts(std::string& text) const {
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
    const int32_t row = static_cast<int32_t>(m_chatRows.size());
    std::vector<int64_t>& numbers = m_chatRows.emplace_back();
    for (const CGameItem& item : items) {
        if (m_chatItems.size() >= kChatItemLimit) {
            m_chatItems.erase(m_chatItems.begin(), m_chatItems.begin() + kChatItemDrop);
            m_nChatItemBase += static_cast<int64_t>(kChatItemDrop);
        }
        m_chatItems.push_back(item);
        numbers.push_back(m_nChatItemBase + static_cast<int64_t>(m_chatItems.size()) - 1);
    }
    return row;
}

const CGameItem* ZRItem::GetGridItem(int32_t row, int32_t column) const {
    if (row < 0 || static_cast<size_t>(row) >= m_chatRows.size()) return nullptr;
    const std::vector<int64_t>& numbers = m_chatRows[static_cast<size_t>(row)];
    if (column < 0 || static_cast<size_t>(column) >= numbers.size()) return nullptr;
    const int64_t at = numbers[static_cast<size_t>(column)] - m_nChatItemBase;
    if (at < 0 || at >= static_cast<int64_t>(m_chatItems.size())) return nullptr;
    return &m_chatItems[static_cast<size_t>(at)];
}

bool ZRItem::IsValidItem(const CGameItem& item) {
    const int32_t index = item.m_nTemplateIndex;
    if (index < 0) return false;
    const ItemTemplateTable* table = ItemTemplateTable::Current();
    if (table == nullptr || index >= table->Size()) return false;
    const ItemTemplateInfo* tpl = table->At(index);
    return tpl != nullptr && tpl->loaded && !tpl->name.empty();
}

bool ZRItem::FindLinkedItemNameColour(int32_t row, int32_t column, std::string& colourText) {
    const CGameItem* item = GetGridItem(row, column);
    if (item == nullptr || !IsValidItem(*item)) return false;
    colourText = ZRColor::PaletteToHex(255);
    return true;
}
