#pragma once
// The stat sections of an item tooltip: script bonuses taken off their base
// values, the main stats with the strengthen count, the extended attribute
// groups and the equipment-defined attributes.
#include <cstdint>
#include <string>
#include <vector>

#include "messages/CGameItem.h"

struct AttrLineEnv;
struct ItemTipData;
class ItemTipTables;

void SubtractBonusAttrs(CGameItem& copy);
std::string BuildMainStatText(const CGameItem& copy, bool showItemValue, const AttrLineEnv& env);
std::string BuildStrengthenText(const CGameItem& copy);
// Section 10; may append the refine level to the tip's name and set its star level.
std::string BuildExtAttrGroups(const CGameItem& copy, ItemTipData& tip, const std::vector<std::string>& titles,
                               ItemTipTables& tables, const AttrLineEnv& env);
std::string BuildEquipDefinedAttrs(const CGameItem& copy, const AttrLineEnv& env);
// The names the server gives the equipment-defined attributes (GB18030).
void SetExtraAttrNames(const std::vector<std::string>& names);
const std::vector<std::string>& GetExtraAttrNames();
