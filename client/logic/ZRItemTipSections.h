#pragma once
// The quality, poison, suit, gem and source sections of an item tooltip.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "logic/ZRSuits.h"
#include "messages/CGameItem.h"

class ItemTipTables;

std::string BuildQualityText(const CGameItem& item);
// Appends to section 9 (with the bleed speed) or to section 4.
void BuildPoisonLine(const CGameItem& item, std::string& section9, std::string& section4);
// The first worn item of that template name not yet counted.
bool CountWornSuitPiece(const std::vector<const CGameItem*>& worn, std::unordered_set<uint64_t>& counted,
                        const std::string& pieceName);
// Section 5: every suit with a piece of the item's template name, judged
// against the worn items and the job given.
std::string BuildSuitText(const CGameItem& item, const std::vector<const CGameItem*>& worn, int32_t job,
                          const SuitLook& look, SuitTables& suits, const ItemTipTables& tipTables,
                          const SuitAttrLineWriter& writeLines);
std::string BuildGemText(const CGameItem& item, const SuitAttrLineWriter& writeLines);
// The source record; now decides the limited-time part.
std::string BuildSourceText(const CGameItem& item, int64_t now);
