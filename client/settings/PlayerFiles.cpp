/*
 * Loads and saves a character's item filter and custom hotkeys, and clears old cached options
 * once. File names come from the value system, and a name that fails the check gives an empty
 * path, which the loaders and savers treat as no file. Filter text is converted to UTF-8, split
 * into rules and merged into a table installed from outside; hotkeys go through a JSON document.
 * On entering, the cache reset runs before both loads, because it deletes a file the filter load
 * could otherwise pick up.
 */
#include "settings/PlayerFiles.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/ItemTemplateTable.h"
#include "core/ZRFile.h"
#include "core/ZRJson.h"
#include "core/ZRLog.h"
#include "core/ZRText.h"
#include "engine/CCFileUtils.h"
#include "settings/HotkeyText.h"
#include "settings/ZRSettingsHost.h"
#include "settings/ValueSystem.h"

const char* const kDefaultItemFilterList = "Config/FilterItemList.txt";
// Written into each saved key document; loading doesn't look at it.
const char* const kCustomKeyVersion = "custom_key_2025_12_19_0_0";
// The reset runs for a character until this option is stored as true, so a changed name would make
// it run once more.
const char* const kCacheResetFlag = "CXX-缓存-250325-1";

namespace {

// Not owned here. While it is null, entering and leaving the game skip the item filter but still
// handle the keys.
ItemFilterTable* g_itemFilterTable = nullptr;

// "<writable><base><extension>", or "" when the base name could leave the
// writable folder (it comes from identifiers the server sends).
std::string PlayerFilePath(const std::string& baseName, const char* extension) {
    // Checked before the name is joined to the folder, so a refused name never becomes a path.
    if (!IsSafeValueFileBaseName(baseName)) {
        ZRLOG("FILEPATH", "refused per-player file name: %s%s", baseName.c_str(), extension);
        return std::string();
    }
    return cocos2d::FileUtils::getInstance()->getWritablePath() + baseName + extension;
}

std::string PlayerBase() {
    ValueSystem* vs = ValueSystem::GetInstance();
    return vs ? vs->PlayerFileName() : std::string();
}

std::string ServerBase() {
    ValueSystem* vs = ValueSystem::GetInstance();
    return vs ? vs->ServerFileName() : std::string();
}

// An empty path counts as missing, which lets callers pass a refused name straight in.
bool ExistingFile(const std::string& path) {
    if (path.empty()) return false;
    auto* fu = cocos2d::FileUtils::getInstance();
    const std::string full = fu->fullPathForFilename(path);
    return !full.empty() && fu->isFileExist(full);
}

// Scans the whole table for an exact name and returns the first match. Null means no such item or
// no table yet.
const ItemTemplateInfo* FindItemTemplateByName(const std::string& name) {
    const ItemTemplateTable* t = ItemTemplateTable::Current();
    if (!t) return nullptr;
    for (int32_t i = 0, n = t->Size(); i < n; ++i) {
        const ItemTemplateInfo* info = t->At(i);
        if (info && info->name == name) return info;
    }
    return nullptr;
}

// Decimal by strtol rules (blanks, one sign, digits; the rest ignored), clamped
// to 32 bits. False when no digit follows.
bool ReadLeadingInt(const std::string& text, int32_t& out) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(begin, &end, 10);
    if (end == begin) return false;
    // strtoll stops at the limits of its own type on overflow, so the clamp holds for longer
    // numbers too: "99999999999" gives 2147483647.
    out = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
    return true;
}

// Null, {} and [] count as empty; a scalar such as 0 or "" does not.
bool EmptyMember(const nlohmann::json& v) { return v.is_null() || (v.is_structured() && v.empty()); }

bool OptionBool(const char* name) {
    ValueSystem* vs = ValueSystem::GetInstance();
    return vs ? vs->GetBool(name, true) : false;
}

}  // namespace

void SetItemFilterTable(ItemFilterTable* table) { g_itemFilterTable = table; }
ItemFilterTable* GetItemFilterTable() { return g_itemFilterTable; }

// Merges rules into the table: ids missing from the text keep their old entry.
void ParseItemFilterText(const std::string& utf8Text, ItemFilterTable& table) {
    std::string text;
    text.reserve(utf8Text.size());
    // Dropping carriage returns keeps one from sticking to the last column of a CRLF line, where
    // "0\r" would no longer equal "0".
    for (char c : utf8Text)
        if (c != '\r') text.push_back(c);

    size_t lineStart = 0;
    // The <= also handles a last line without a newline; lineStart then becomes size + 1, which
    // ends the loop.
    while (lineStart <= text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos) lineEnd = text.size();
        const std::string line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (line.empty()) continue;

        std::vector<std::string> pieces;
        size_t p = 0;
        while (p <= line.size()) {
            size_t q = line.find('\t', p);
            if (q == std::string::npos) q = line.size();
            // Empty pieces are dropped, so two tabs in a row act as one and later columns move
            // left instead of leaving a gap.
            if (q > p) pieces.push_back(line.substr(p, q - p));
            p = q + 1;
        }
        // Six columns are required; the seventh, the colour, is optional.
        if (pieces.size() < 6) continue;

        ItemFilterEntry e;
        e.category = StringToIntOr(pieces[0], 0);
        e.name = pieces[1];
        // Anything but exactly "0" turns a flag on.
        e.rareTips = pieces[2] != "0";
        e.autoPick = pieces[3] != "0";
        e.showName = pieces[4] != "0";
        e.hidden = pieces[5] != "0";
        // Only the low byte is kept, so 300 becomes 44 (300 - 256). A missing column gives 249.
        e.colour = pieces.size() > 6 ? static_cast<uint8_t>(StringToIntOr(pieces[6], 0) & 0xFF) : 249;

        // The file stores names, not ids, so the id is looked up in the current templates. A name
        // found neither there nor as gold is skipped.
        if (const ItemTemplateInfo* info = FindItemTemplateByName(e.name)) {
            e.itemId = info->id;
            e.displayName = info->name;
        } else if (e.name == "金币") {
            e.itemId = -1;
            e.displayName = "金币";
        } else {
            continue;
        }
        // When two lines give the same id, the later one wins.
        table[e.itemId] = e;
    }
}

// Writes the seven columns the parser reads, in id order. A gold rule with default settings
// becomes 1, 金币, 0, 1, 1, 0, 249 joined by tabs. The id and display name are left out, as loading
// derives them from the name.
std::string BuildItemFilterText(const ItemFilterTable& table) {
    std::string out;
    for (const auto& [id, e] : table) {
        out += fmt::format("{}\t{}\t{}\t{}\t{}\t{}\t{}\n", e.category, e.name, e.rareTips ? 1 : 0, e.autoPick ? 1 : 0,
                           e.showName ? 1 : 0, e.hidden ? 1 : 0, static_cast<unsigned>(e.colour));
    }
    return out;
}

void LoadItemFilter(ItemFilterTable& table) {
    std::string path = PlayerFilePath(PlayerBase(), ".itemfilter");
    if (!ExistingFile(path)) {
        path = PlayerFilePath(ServerBase(), ".itemfilter");
        if (!ExistingFile(path)) path = kDefaultItemFilterList;
    }
    const std::vector<uint8_t> bytes = ZRFile::LoadZrc(path, true);
    // A missing or empty file leaves the table as it was.
    if (bytes.empty()) return;
    // Converted before parsing, because item names are compared with UTF-8 text.
    ParseItemFilterText(GbkToUtf8(std::string(bytes.begin(), bytes.end())), table);
}

bool SaveItemFilter(const ItemFilterTable& table) {
    // Saves to the player's file even if the rules came from the server file or the default list,
    // so later loads find the player's own copy first.
    const std::string path = PlayerFilePath(PlayerBase(), ".itemfilter");
    if (path.empty()) return false;
    // Not writable: nothing is written and nothing is reported.
    return cocos2d::FileUtils::getInstance()->writeStringToFile(Utf8ToGbk(BuildItemFilterText(table)), path);
}

void ResetCachesOnce() {
    ValueSystem* vs = ValueSystem::GetInstance();
    if (!vs) return;
    auto it = vs->m_mapBool.find(kCacheResetFlag);
    if (it != vs->m_mapBool.end() && it->second) return;
    const std::string serverFilter = PlayerFilePath(ServerBase(), ".itemfilter");
    if (!serverFilter.empty()) cocos2d::FileUtils::getInstance()->removeFile(serverFilter);
    // The flag's own name contains this text too, so the sweep can remove it; setting it has to
    // come afterwards.
    for (const auto& [name, value] : vs->SelectBoolsContaining("CXX-缓存")) vs->Remove(name);
    vs->SetBool(kCacheResetFlag, true, 1);
}

void ApplyCustomKeysDocument(const nlohmann::json& doc, HotkeyTables& tables) {
    // Returned by reference for every missing member, so it must live as long as the lambda's
    // results are used.
    const nlohmann::json null;
    auto member = [&null](const nlohmann::json& obj, const char* name) -> const nlohmann::json& {
        if (!obj.is_object()) return null;
        auto it = obj.find(name);
        return it == obj.end() ? null : *it;
    };

    const nlohmann::json& keysF12 = member(doc, "KeysF12");
    // Without saved F12 keys, neither the table nor the custom key flags are touched.
    if (!EmptyMember(keysF12)) {
        // The action list and F12KeyTable are paired by index, here and when saving. An action
        // absent from the file gets a null value.
        for (size_t i = 0; i < kCustomisableActions.size(); ++i)
            tables.F12KeyTable[i].combo.FromJson(member(keysF12, kCustomisableActions[i]));
        RefreshCustomHotkeyFlags(tables, OptionBool("CXX-按键-启用自定义"));
    }

    const nlohmann::json& keysSkill = member(doc, "KeysSkill");
    // Only an object names its skills; anything else holds none.
    if (EmptyMember(keysSkill) || !keysSkill.is_object()) return;
    for (auto it = keysSkill.begin(); it != keysSkill.end(); ++it) {
        int32_t skillId = 0;
        // Skill ids start at 1: "12" is read, while "0", "-3" and "abc" are skipped.
        if (!ReadLeadingInt(it.key(), skillId) || skillId < 1) continue;
        tables.SkillKeyTable[skillId].ReadSaved(it.value(), it.key());
    }
}

void LoadCustomKeys(HotkeyTables& tables) {
    // Cleared before reading, so a missing or broken file leaves default keys and not those of the
    // character played before.
    for (F12KeyEntry& e : tables.F12KeyTable) e = F12KeyEntry{};
    tables.SkillKeyTable.clear();

    const std::string path = PlayerFilePath(PlayerBase(), ".config1");
    std::vector<uint8_t> bytes;
    if (!path.empty()) bytes = ZRFile::LoadZrc(path, true);
    nlohmann::json doc;
    if (!ParseJsonLogged(doc, path, reinterpret_cast<const char*>(bytes.data()), bytes.size())) {
        ZRLOG_BARE("F12快捷键默认配置读取失败");
        return;
    }
    ApplyCustomKeysDocument(doc, tables);
}

nlohmann::json BuildCustomKeysDocument(const HotkeyTables& tables) {
    nlohmann::json doc = nlohmann::json::object();
    nlohmann::json keysF12 = nlohmann::json::object();
    for (size_t i = 0; i < kCustomisableActions.size(); ++i)
        keysF12[kCustomisableActions[i]] = tables.F12KeyTable[i].combo.ToJson();
    nlohmann::json keysSkill = nlohmann::json::object();
    // JSON object keys must be strings, so ids are written in decimal and read back with
    // ReadLeadingInt.
    for (const auto& [id, binding] : tables.SkillKeyTable) keysSkill[std::to_string(id)] = binding.ToJson();
    doc["KeysF12"] = std::move(keysF12);
    doc["KeysSkill"] = std::move(keysSkill);
    doc["Version"] = kCustomKeyVersion;
    return doc;
}

bool SaveCustomKeys(const HotkeyTables& tables) {
    const std::string base = PlayerBase();
    // The full path serves only as the name check; the write below takes the bare file name.
    if (PlayerFilePath(base, ".config1").empty()) return false;
    // With replace, invalid UTF-8 in a string becomes a replacement character; the default handler
    // would throw and nothing would be saved.
    const std::string text =
        BuildCustomKeysDocument(tables).dump(4, ' ', false, nlohmann::json::error_handler_t::replace);
    return ZRSettingsHost::Current().WriteFileString(base + ".config1", text);
}

void LoadPlayerFilesOnEnter() {
    ResetCachesOnce();
    LoadCustomKeys(GetHotkeyTables());
    if (g_itemFilterTable) LoadItemFilter(*g_itemFilterTable);
}

// Both results are ignored, so a filter that can't be written doesn't keep the keys from being
// saved.
void SavePlayerFiles() {
    if (g_itemFilterTable) SaveItemFilter(*g_itemFilterTable);
    SaveCustomKeys(GetHotkeyTables());
}
