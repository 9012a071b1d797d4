#pragma once
// One item attribute as one line of tooltip markup: the table-driven lines of
// the hover-tip tables (special lines, text lists filled with the values) and
// the built-in lines of added skills, skill levels, cooldowns and use statuses.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "messages/CGameItem.h"

class ItemTipTables;
struct AttrTipEntry;
struct AttrTipClass;

// What a line needs besides the attribute.
struct AttrLineEnv {
    const ItemTipTables* tables = nullptr;                    // null: the process-wide tables
    bool extendReplaceColor = false;                          // Setup.json has_extend_replace_color
    const std::map<int32_t, std::string>* statusNames = nullptr;  // status id -> name
    const ItemTipTables& Tables() const;
};

std::string BuildAttrLine(const tagItemAttr& attr, const tagItemAttr* extra, const std::string& overrideColour,
                          const AttrLineEnv& env);
bool BuildHoverTipLine(const tagItemAttr& attr, const tagItemAttr* extra, const std::string& overrideColour,
                       const AttrLineEnv& env, std::string& out);
std::string BuildDefaultAttrText(const tagItemAttr& attr, const tagItemAttr* extra, const AttrTipEntry& entry,
                                 const AttrTipClass& cls, const std::string& overrideColour, const AttrLineEnv& env);
// Text colour, number colour, extra number colour.
std::array<std::string, 3> GetAttrLineColors(const AttrTipEntry& entry, const AttrTipClass& cls,
                                             const std::string& overrideColour);
std::string BuildDescPieces(const std::vector<std::string>& pieces, const std::vector<std::string>& separators,
                            const std::array<std::string, 3>& colours, bool extendReplaceColor);
// The markup formatted with the values by type 0..3; a pattern that does not
// format is left as it stands.
std::string ApplyAttrValues(const std::string& markup, int32_t type, float a, float b);
std::string ApplyAttrValuesWithExtra(const std::string& markup, int32_t type, float a, float b, int32_t extra);
bool CheckSpecialConditions(const std::vector<std::string>& terms, const tagItemAttr& attr, const tagItemAttr* extra);
// (left, right) of a term split at op; left -1 when the term is malformed.
std::pair<int64_t, int64_t> EvalConditionTerm(const std::string& term, char op, const tagItemAttr& attr,
                                              const tagItemAttr* extra);
std::string FillSpecialText(const std::string& text, const tagItemAttr& attr, const tagItemAttr* extra,
                            const AttrTipEntry& entry);
std::string BuildAttrListText(const std::vector<tagItemAttr>& attrs, const std::string& overrideColour,
                              const AttrLineEnv& env);
std::string BuildAttrGroupText(const std::vector<tagItemAttr>& attrs, const AttrLineEnv& env);
