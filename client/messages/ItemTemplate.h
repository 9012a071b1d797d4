#pragma once
// The item template table: one template per data row of the item workbook, the
// id table (template id -> record) and the name map (key name -> id). The item
// service fills it; every item query resolves its template here. Lookups run on
// the main thread; the loader builds a whole new table and moves it in at once.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/ItemTemplateTable.h"
#include "messages/CGameItem.h"

struct tagItemTemplate {
    int32_t m_nId = -1;
    std::string m_strName;      // key name; empty = not loaded
    std::string m_strShowName;
    std::string m_strDesc;
    std::string m_strTopDesc;
    int16_t m_wType = 0;
    int16_t m_wStdMode = 0;
    int16_t m_wShape = 0;
    int16_t m_wAniCount = 0;
    int16_t m_wSource = 0;
    bool m_bSaveLog = true;
    int32_t m_nPrice = 0;
    uint8_t m_byWeight = 0;
    int32_t m_nIcon = 0;
    int32_t m_nIconEffect = 0;
    int32_t m_nDropImage = 0;
    int32_t m_nDropEffect = 0;
    int32_t m_nDropLight = 0;
    int32_t m_nEquipLook = 0;
    int32_t m_nEquipEffect = 0;
    int32_t m_nFashionLook = 0;
    int32_t m_nFashionInnerLook = 0;
    int16_t m_wQuickBar = 0;
    int32_t m_nWeaponSound = 0;
    std::vector<tagItemAttr> m_vecAttrs;
    std::vector<tagItemAttr> m_vecMarkedAttrs;
    uint32_t m_dwGuard = CGameItem::kGuard;

    // Palette index of the name colour: EIAT_NAMECOLOR's value2 when value1 is 0
    // and value2 lies in 0..255; else 255 (also without the attribute).
    uint8_t GetNameColor() const;
};

// FNV-1a, 32 bits, over the key's bytes.
struct ItemNameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const {
        uint32_t h = 0x811C9DC5u;
        for (unsigned char c : s) {
            h ^= c;
            h *= 16777619u;
        }
        return h;
    }
};

class ItemTemplateStore : public ItemTemplateTable {
public:
    // Ids size the id table: anything above this bound is refused by the loader.
    static constexpr int32_t kMaxTemplateId = 1048576;

    void Clear();
    // Records in row order; Rebuild must follow before lookups see them.
    std::vector<tagItemTemplate>& Records() { return m_records; }
    const std::vector<tagItemTemplate>& Records() const { return m_records; }
    // The id table sized to the largest id + 1 and the name map, walking the
    // records in row order (a later row wins by id and by name). Records whose id
    // lies outside 0..kMaxTemplateId are not indexed.
    void Rebuild();

    // Null unless the id is valid: in the table, a record, a non-empty key name.
    const tagItemTemplate* Find(int32_t id) const;
    // Through the name map and the same test; null for an empty name.
    const tagItemTemplate* FindByName(std::string_view name) const;
    size_t IdTableSize() const { return m_idTable.size(); }

    // The lower layers' view.
    int32_t Size() const override { return static_cast<int32_t>(m_idTable.size()); }
    const ItemTemplateInfo* At(int32_t index) const override;

private:
    std::vector<tagItemTemplate> m_records;
    std::vector<int32_t> m_idTable;  // record index per id, -1 when none
    std::vector<ItemTemplateInfo> m_infos;
    std::unordered_map<std::string, int32_t, ItemNameHash, std::equal_to<>> m_nameMap;
};

// The process-wide table (empty until the first successful load).
ItemTemplateStore& ItemTemplates();
const tagItemTemplate* FindItemTemplate(int32_t index);
const tagItemTemplate* FindItemTemplateByName(std::string_view name);
// The template's type, or -9999999 when the id is not valid.
int32_t GetItemTemplateType(int32_t index);
