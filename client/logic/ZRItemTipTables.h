#pragma once
// The tables behind the item tooltips: how each attribute is shown (the classes
// and attribute entries of "Config/ItemHoverTips.xml") and what a group
// attribute stands for (the groups of "Config/AttribGroup.xlsx"). Filled while
// the loading scene runs the services' configuration loads; read afterwards by
// the tooltip code on the main thread.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "messages/CGameItem.h"

class XLWorkbook;

// FNV-1a over the four bytes of a 32-bit key, low byte first.
struct Fnv1aInt32Hash {
    size_t operator()(int32_t key) const noexcept {
        uint32_t h = 2166136261u;
        const uint32_t v = static_cast<uint32_t>(key);
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xFFu;
            h *= 16777619u;
        }
        return h;
    }
};

struct AttrTipClass {
    uint8_t m_byShowPos = 1;       // 1..6
    int32_t m_nShowSequence = 0;
    uint8_t m_byColor = 255;
    uint8_t m_byColorSub = 255;
    std::string m_strText;
};

struct AttrTipSpecial {
    uint8_t m_byColor = 0;
    std::string m_strText;
    std::vector<std::string> m_conditions;
};

struct AttrTipEntry {
    int32_t m_nClass = 0;
    int32_t m_nType = 0;
    int32_t m_nCondition = 0;
    float m_fWeight = 0.0f;
    uint8_t m_byShowPos = 1;       // 1..6; 6: the class's position
    uint8_t m_byColorSelect = 1;
    uint8_t m_byWritingColor = 150;
    uint8_t m_byDigitColor = 255;
    uint8_t m_byDigitExtendColor = 94;
    std::vector<std::string> m_desc1;
    std::vector<std::string> m_desc2;
    std::vector<std::string> m_separators;
    std::vector<AttrTipSpecial> m_specials;
};

struct AttrGroupEntry {
    int32_t m_nLevel = 0;
    int32_t m_nAttr = 0;
    int32_t m_nValue1 = -1;
    int32_t m_nValue2 = -1;
    std::string m_strText;
};

using AttrGroupRows = std::unordered_map<int32_t, AttrGroupEntry, Fnv1aInt32Hash>;

// The defaults an attribute entry takes from Setup.json when its colours are missing.
struct AttrTipColourDefaults {
    uint8_t writing = 150;
    uint8_t digit = 255;
    uint8_t digitExtend = 94;
};

class ItemTipTables {
public:
    static constexpr const char* kHoverTipsFile = "Config/ItemHoverTips.xml";
    static constexpr const char* kAttribGroupFile = "Config/AttribGroup.xlsx";
    static constexpr const char* kTopDescFile = "Config/ItemTopDescList.cfg";

    // Both item-tip tables rebuilt from the document; false (tables empty) when it
    // is no hover-tip document. fileName only names the file in the log lines.
    bool ParseHoverTips(const char* text, size_t size, const std::string& fileName,
                        const AttrTipColourDefaults& defaults);
    // The group table rebuilt from the workbook's "Sheet1"; false (table empty)
    // without that sheet.
    bool ReadAttribGroup(const XLWorkbook& book);

    void ClearHoverTips();
    void ClearAttribGroups() { m_groups.clear(); }

    const AttrTipClass* FindClass(int32_t id) const;
    // The class of that id, added as made when missing.
    AttrTipClass& FindOrAddClass(int32_t id, const AttrTipClass& made) {
        return m_classes.try_emplace(id, made).first->second;
    }
    const AttrTipEntry* FindAttr(int32_t code) const;
    const AttrGroupRows* FindGroup(int32_t id) const;
    // The attributes a group attribute (codes 3172..3182) stands for: the group's
    // entries whose level equals value2, in the table's order.
    std::vector<tagItemAttr> ExpandGroup(const tagItemAttr& attr) const;

    const std::map<int32_t, AttrTipClass>& Classes() const { return m_classes; }
    const std::map<int32_t, AttrTipEntry>& Attrs() const { return m_attrs; }
    size_t GroupCount() const { return m_groups.size(); }

private:
    std::map<int32_t, AttrTipClass> m_classes;
    std::map<int32_t, AttrTipEntry> m_attrs;
    std::unordered_map<int32_t, AttrGroupRows, Fnv1aInt32Hash> m_groups;
};

// The process-wide tables the item service fills.
ItemTipTables& GetItemTipTables();

// A "&" list of the tip file: at most four non-empty pieces; none gives one
// entry of two spaces.
std::vector<std::string> SplitTipTextList(const std::string& text);

constexpr int32_t kEiatAttributeGroupFirst = 3172;
constexpr int32_t kEiatAttributeGroupLast = 3182;
