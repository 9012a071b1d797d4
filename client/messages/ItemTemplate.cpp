/*
 * Indexes the loaded item templates by id and by name and answers lookups from those indexes.
 * Rebuild derives the id table, the infos and the name map from the records, so it must run after
 * the records change. A name lookup resolves to an id first and then passes through Find, which
 * keeps one validity test for both paths. The free functions at the end query the one shared
 * store.
 */
#include "messages/ItemTemplate.h"

#include "messages/ItemNameTables.h"

uint8_t tagItemTemplate::GetNameColor() const {
    for (const tagItemAttr& a : m_vecAttrs) {
        // The first attribute of type 9 decides; later ones are not looked at, even when its
        // values lead to 255.
        if (a.m_wType != 9) continue;
        return a.m_nValue1 == 0 && a.m_nValue2 >= 0 && a.m_nValue2 <= 255 ? static_cast<uint8_t>(a.m_nValue2) : 255;
    }
    return 255;
}

void ItemTemplateStore::Clear() {
    m_records.clear();
    m_idTable.clear();
    m_infos.clear();
    m_nameMap.clear();
}

void ItemTemplateStore::Rebuild() {
    int32_t largest = 0;
    for (const tagItemTemplate& t : m_records)
        if (t.m_nId >= 0 && t.m_nId <= kMaxTemplateId && t.m_nId > largest) largest = t.m_nId;
    // One slot per id up to the largest: ids 3 and 7 give 8 slots, six of them -1. With no
    // indexable record one empty slot remains.
    m_idTable.assign(static_cast<size_t>(largest) + 1, -1);
    m_infos.assign(m_idTable.size(), ItemTemplateInfo{});
    m_nameMap.clear();
    for (size_t i = 0; i < m_records.size(); ++i) {
        const tagItemTemplate& t = m_records[i];
        if (t.m_nId < 0 || t.m_nId > kMaxTemplateId) continue;
        m_idTable[static_cast<size_t>(t.m_nId)] = static_cast<int32_t>(i);
        m_infos[static_cast<size_t>(t.m_nId)] = ItemTemplateInfo{t.m_nId, t.m_strName, !t.m_strName.empty()};
        m_nameMap.insert_or_assign(t.m_strName, t.m_nId);
    }
}

const tagItemTemplate* ItemTemplateStore::Find(int32_t id) const {
    if (id < 0 || static_cast<size_t>(id) >= m_idTable.size()) return nullptr;
    const int32_t at = m_idTable[static_cast<size_t>(id)];
    if (at < 0) return nullptr;
    // The result points into m_records, so changing that vector can leave it dangling.
    const tagItemTemplate& t = m_records[static_cast<size_t>(at)];
    return t.m_strName.empty() ? nullptr : &t;
}

const tagItemTemplate* ItemTemplateStore::FindByName(std::string_view name) const {
    if (name.empty()) return nullptr;
    const auto it = m_nameMap.find(name);
    return it != m_nameMap.end() ? Find(it->second) : nullptr;
}

// Unlike Find, this also returns a record with an empty name.
const ItemTemplateInfo* ItemTemplateStore::At(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_idTable.size() || m_idTable[static_cast<size_t>(index)] < 0)
        return nullptr;
    return &m_infos[static_cast<size_t>(index)];
}

ItemTemplateStore& ItemTemplates() {
    static ItemTemplateStore store;
    return store;
}

const tagItemTemplate* FindItemTemplate(int32_t index) { return ItemTemplates().Find(index); }

const tagItemTemplate* FindItemTemplateByName(std::string_view name) { return ItemTemplates().FindByName(name); }

int32_t GetItemTemplateType(int32_t index) {
    const tagItemTemplate* t = FindItemTemplate(index);
    // m_wType has 16 bits, so no real type can equal the sentinel.
    return t != nullptr ? t->m_wType : kUnknownItemCode;
}
