#pragma once
// The header, state and requirement lines of an item tooltip: type, weight and
// durability; the name line and name colour; display records and stars; bind,
// freeze and special-property lines; requirement and progress lines.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "messages/CGameItem.h"

struct ItemTipData;

// The Setup.json / ClientSetup.ini values these lines read.
struct TipLineLook {
    bool showType = true;
    int32_t levelEnum = -1;                            // grade attribute code, -1 none
    std::vector<std::array<std::string, 4>> tipsItem;  // colour, label, (unused), value text
    int32_t showStar = 1;                              // 0 and 2: no stars
    std::array<std::string, 8> specialDec{};
    std::string specialSep = " ";
    bool showItemNeed = false;
};

// The figures of the character the requirements are judged against.
struct TipCharacter {
    int16_t level = 0;
    int64_t maxDC = 0;
    int64_t maxMC = 0;
    int64_t maxSC = 0;
    int32_t job = 0;     // 0 warrior, 1 wizard, 2 Taoist
    int32_t gender = 0;  // 0 male
};

// Grade: value 1 of level_enum in the instance (else template) list plus the
// bonus list's, low 32 bits.
int32_t GetItemGrade(const CGameItem& item, const TipLineLook& look);
std::string BuildTypeLines(const CGameItem& item, const TipLineLook& look);
std::string BuildNameLine(const CGameItem& item, const TipLineLook& look);
std::string GetItemNameColor(const CGameItem& item, bool grey, const TipLineLook& look);
std::string BuildDisplayLines(const CGameItem& item, const TipLineLook& look);
void AddStars(int32_t kind, int64_t count, std::string& out, int32_t& counter);
std::string BuildBindLine(const CGameItem& item, ItemTipData& tip);
std::string BuildFreezeLine(const CGameItem& item);
std::string BuildSpecialLine(const CGameItem& item, const TipLineLook& look);

// Currency code -> name; EIAT name -> configured display name ("" none).
using TipCurrencyName = std::function<std::string(int32_t)>;
using TipAttrDisplayName = std::function<std::string(const char*)>;

std::string BuildRequirementText(const CGameItem& item, const TipCharacter& who, bool forOther,
                                 const TipLineLook& look, const TipCurrencyName& currency);
std::string BuildProgressText(const CGameItem& item, const TipAttrDisplayName& displayName);
