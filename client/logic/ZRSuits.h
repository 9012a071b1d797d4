#pragma once
// Item suits of "Config/GroupItemList.xml": the pieces of each suit, its tiers
// of bonus attributes and their visibility, the index from a piece name to its
// suits, and the suit section of an item tooltip.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "logic/ZRItemTipTables.h"
#include "messages/CGameItem.h"

struct SuitSlot {
    int32_t m_nId = 0;
    uint8_t m_byWorn = 0;
    std::string m_strName;   // escaped as XML character data
};

struct SuitTier {
    bool m_bShown = true;
    std::vector<tagItemAttr> m_attrs;
};

struct SuitConfig {
    bool m_bShown = true;
    int32_t m_nId = 0;
    std::string m_strName;
    std::string m_strDesc;
    int32_t m_nJob = 99;                  // 99: every job
    std::vector<SuitSlot> m_slots;
    std::map<int32_t, SuitTier> m_tiers;  // by piece count
};

// FNV-1a over the bytes of a text.
struct Fnv1aTextHash {
    size_t operator()(const std::string& text) const noexcept {
        uint32_t h = 2166136261u;
        for (unsigned char c : text) {
            h ^= c;
            h *= 16777619u;
        }
        return h;
    }
};

// The Setup.json values of the suit section.
struct SuitLook {
    bool showSingle = false;
    bool attr = true;
    bool showDesc = false;
    bool showJob = true;
    int32_t rowNum = 1;
    int32_t descColor = 243;
    int32_t activatedColor = 243;
    int32_t notActivatedColor = 247;
};

class SuitTables {
public:
    static constexpr const char* kFile = "Config/GroupItemList.xml";

    // Rebuilds the three tables from the document; false (tables as they were)
    // when the text is not XML with a root element.
    bool Parse(const char* text, size_t size);
    void Clear();

    const SuitConfig* FindSuit(int32_t id) const;
    // The shown suits with a piece of that name (looked up unchanged); sorted by
    // their number of tiers when asked. A fresh list for every caller.
    std::vector<SuitConfig*> FindSuitsOfItem(const std::string& name, bool sorted, bool showSingle);
    // The tier's attributes that are not hidden for (count, code).
    std::vector<tagItemAttr> GetShownTierAttrs(const SuitTier& tier, int32_t suitId, int32_t count) const;

    size_t SuitCount() const { return m_suits.size(); }
    const std::unordered_map<int32_t, SuitConfig, Fnv1aInt32Hash>& Suits() const { return m_suits; }

private:
    std::unordered_map<int32_t, SuitConfig, Fnv1aInt32Hash> m_suits;
    std::unordered_map<std::string, std::unordered_set<int32_t, Fnv1aInt32Hash>, Fnv1aTextHash> m_pieces;
    std::unordered_map<int32_t, std::map<std::string, bool>, Fnv1aInt32Hash> m_visibility;
};

// The worn items of an owner (0 the player, 1 the hero: worn slots in order; 2
// the viewed player's slot map in its order) whose template is valid; another
// owner gives an empty list. A fresh list for every caller.
std::vector<const CGameItem*> GetWornItemList(int32_t owner);

// The process-wide suit tables the item service fills.
SuitTables& GetSuitTables();

// The text as XML character data: "&", "<" and ">" as entities; null gives "".
std::string EscapeXmlText(const char* text);

// Writes the attribute lines of a tier in one colour (the tooltip's attribute
// line renderer).
using SuitAttrLineWriter = std::function<std::string(const std::vector<tagItemAttr>&, const std::string& colour)>;

std::string BuildSuitSlotLines(const SuitConfig& suit, uint32_t wornCount, int32_t job, const SuitLook& look);
std::string BuildSuitTierLines(const SuitConfig& suit, uint32_t wornCount, int32_t job, const SuitLook& look,
                               const SuitTables& tables, const ItemTipTables& tipTables,
                               const SuitAttrLineWriter& writeLines);
std::string BuildSuitSection(const SuitConfig& suit, uint32_t wornCount, int32_t job, const SuitLook& look,
                             const SuitTables& tables, const ItemTipTables& tipTables,
                             const SuitAttrLineWriter& writeLines);
// k attribute lines to a row, separated by two tabs; rows end with "<br/>".
std::string LayoutAttrRows(const std::string& text, int32_t perRow);

// The job name: 0 "战士", 1 "法师", 2 "道士", 99 "无职业", else "".
std::string SuitJobName(int32_t job);
