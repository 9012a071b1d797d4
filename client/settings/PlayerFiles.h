#pragma once
// Each character's own files in the writable folder, beside its option files:
// the item filter ("<player>.itemfilter", GB18030 tab-separated text) and the
// custom F12 keys ("<player>.config1", JSON); the one-time reset of old cached
// data; and the two hero-option messages that tell the game server the hero
// protection settings. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "settings/HotkeyText.h"


// One item filter rule.
struct ItemFilterEntry {
    int32_t category = 1;     // grouping the F12 window filters by
    std::string name;         // item name as written in the file
    bool rareTips = false;    // rare: the ground name is drawn in `colour`
    bool autoPick = true;
    bool showName = true;
    bool hidden = false;      // kept and shown by the F12 window only
    uint8_t colour = 249;     // 256-colour palette index
    int32_t itemId = 0;       // item template id, -1 for gold
    std::string displayName;  // the template's name
};

// Rules by item id, one per id, in id order. Owned by the item service, which
// installs it (SetItemFilterTable); never cleared, loading adds or overwrites.
using ItemFilterTable = std::map<int32_t, ItemFilterEntry>;
void SetItemFilterTable(ItemFilterTable* table);
ItemFilterTable* GetItemFilterTable();

extern const char* const kDefaultItemFilterList;  // "Config/FilterItemList.txt"
extern const char* const kCustomKeyVersion;       // "custom_key_2025_12_19_0_0"
extern const char* const kCacheResetFlag;         // "CXX-缓存-250325-1"

// The item filter text (UTF-8 in, after the GB18030 step) into the table.
void ParseItemFilterText(const std::string& utf8Text, ItemFilterTable& table);
// The table as item filter text (UTF-8; GB18030 is applied when writing).
std::string BuildItemFilterText(const ItemFilterTable& table);

// Player file, else server file, else the default list; into the table.
void LoadItemFilter(ItemFilterTable& table);
// The table into the player file; false when nothing could be written.
bool SaveItemFilter(const ItemFilterTable& table);
// Once per character: drops the server item filter file and the "CXX-缓存" options.
void ResetCachesOnce();
// Resets the F12 and skill key tables and reads the player's F12 key file.
void LoadCustomKeys(HotkeyTables& tables);
void ApplyCustomKeysDocument(const nlohmann::json& doc, HotkeyTables& tables);
// The F12 key document and its file.
nlohmann::json BuildCustomKeysDocument(const HotkeyTables& tables);
bool SaveCustomKeys(const HotkeyTables& tables);

// Entering the game, after the option files: reset, F12 keys, item filter.
void LoadPlayerFilesOnEnter();
// Leaving the game scene or logging out, before the option files: item filter,
// then F12 keys (the hero options follow from play/HeroOptions.h).
void SavePlayerFiles();
