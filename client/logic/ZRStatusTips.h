#pragma once
// The tooltip of a timed state on the status bar: name, description, level and
// the lines of the attributes the state's level grants.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "messages/CGameItem.h"

// What the status definitions give the tooltip: the attributes of each level.
struct StatusTipDefinition {
    std::map<uint16_t, std::vector<tagItemAttr>> m_levels;
};
struct StatusTipText {
    std::string m_strName;
    std::string m_strDesc;
};

struct StatusTipTables {
    std::map<uint16_t, StatusTipDefinition> m_definitions;
    std::map<uint16_t, StatusTipText> m_texts;
};

// Empty when the state has no definition or no text entry.
std::string BuildStatusTipText(uint16_t id, int32_t level, const StatusTipTables& tables);
// One line per attribute whose code has a status line, in list order.
std::string BuildStatusAttrLines(const std::string& colour, const std::vector<tagItemAttr>& attrs);
