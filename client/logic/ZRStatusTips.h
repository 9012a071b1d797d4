#pragma once
// The tooltip of a timed state on the status bar: name, description, level and
// the lines of the attributes the state's level grants.
#include <cstdint>
#include <string>
#include <vector>

#include "messages/CGameItem.h"

class ZRStatus;

// Empty when the state has no definition or no text entry.
// Read from the status service's definitions and texts.
std::string BuildStatusTipText(uint16_t id, int32_t level, const ZRStatus& status);
// One line per attribute whose code has a status line, in list order.
std::string BuildStatusAttrLines(const std::string& colour, const std::vector<tagItemAttr>& attrs);
