#pragma once
// The item tooltip builder: one item's tip record from the section builders,
// distributed into the record's text blocks by the hover-tip class table.
#include <cstdint>
#include <string>
#include <vector>

#include "logic/ItemTipData.h"
#include "logic/ZRAttrLines.h"
#include "logic/ZRItemTipLines.h"
#include "logic/ZRSuits.h"
#include "messages/CGameItem.h"

// What the builder reads besides the item: the game state it judges against
// and the settings of the sections.
struct ItemTipContext {
    bool hasMainScreen = false;
    bool hasPlayer = false;
    bool heroPresent = false;
    TipCharacter player;
    TipCharacter hero;
    int32_t viewedJob = 99;
    // Setup.json / ClientSetup.ini
    bool redpoint = false;
    std::vector<int32_t> redPointBan;
    std::string description;
    bool firstShowCondition = false;
    bool showDaohun = false;
    bool showItemValue = false;
    bool suit = true;
    bool source = false;
    std::vector<std::string> extendAttr;
    TipLineLook look;
    SuitLook suitLook;
    AttrLineEnv env;
    ItemTipTables* tables = nullptr;  // null: the process-wide tables
    SuitTables* suits = nullptr;      // null: the process-wide suits
    // Worn items by owner (0 player, 1 hero, 2 viewed); unset: GetWornItemList.
    std::function<std::vector<const CGameItem*>(int32_t)> worn;
    TipCurrencyName currency;
    TipAttrDisplayName displayName;
    int64_t now = 0;
};

// The compare-mark value callers set before building a worn item's tip
// (2 single slot, 3 first of a pair, 4 second of a pair); every build resets it.
uint8_t& ItemTipCompareValue();
void BuildItemTips(const CGameItem* item, ItemTipData& tip, bool forHero, bool forOther, const ItemTipContext& ctx);
