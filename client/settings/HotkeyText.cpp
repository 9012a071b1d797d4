/*
 * Converts key combinations and named bindings to and from JSON and text, fills the program's
 * hot-key tables and looks keys up in them. LoadDefaultHotkeys gives the skill and quick-bar slots
 * their built-in keys, then adds the bindings of the default file through ReadHotkeyTable and
 * ReadDefault. FindHotkeyActions and IsHotkeyBound compare a combination with those tables through
 * HotkeyBinding::Matches. Both lookups use the one result set inside HotkeyTables, so a result
 * must be used before the next lookup on the same tables.
 */
#include "settings/HotkeyText.h"

#include <atomic>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/ZRFile.h"
#include "core/ZRFileLoadNotify.h"
#include "core/ZRJson.h"
#include "core/ZRLog.h"
#include "settings/VirtualKeyNames.h"

// Order matters, since the index ties a name to its F12 entry. Fewer names than kF12KeyCount would
// still compile and leave null pointers at the end.
const std::array<const char*, kF12KeyCount> kCustomisableActions = {
    "call_hero",          "tag_player",     "copy_name",         "refresh_player_bag", "show_map_info",
    "hand_pickup",        "quick_teaming",  "change_attack_mode", "change_slave_mode", "change_hero_mode",
    "change_hero_protection", "hero_attack", "use_join_skill",   "open_hero_bag"};

const char* const kDefaultHotkeysFile = "Config/DefaultHotkeys.json";

namespace {

// Atomic, so the provider may be installed on one thread and read on another.
std::atomic<HotkeyOptionProvider> g_optionProvider{nullptr};

// The sign check comes before the cast, because -1 would turn into 4294967295. The name is copied
// by its length, so no terminator is relied on.
std::string KeyNameText(int32_t code) {
    if (code < 0) return std::string();
    VirtualKeyNameEntry e = VirtualKeyName(static_cast<uint32_t>(code));
    if (e.text == nullptr) return std::string();
    return std::string(e.text, e.length);
}

// Writes only when the type fits, so `out` keeps the caller's value if the member is missing or
// is, say, the number 1.
void ReadBool(const nlohmann::json& value, const char* member, bool& out) {
    auto it = value.find(member);
    if (it != value.end() && it->is_boolean()) out = it->get<bool>();
}

void ReadText(const nlohmann::json& value, const char* member, std::string& out) {
    auto it = value.find(member);
    if (it != value.end() && it->is_string()) out = it->get<std::string>();
}

bool IsDebugEntry(const std::string& name) {
    return name == "open_f12_setting_debug_old" || name == "open_f12_setting_debug_new";
}

}  // namespace

// A missing modifier keeps its old value, but KeyCode is set on every path, so reading into a used
// combination cannot leave its old key behind.
void HotkeyCombo::FromJson(const nlohmann::json& value) {
    if (!value.is_object()) {
        KeyCode = -1;
        return;
    }
    ReadBool(value, "Ctrl", Ctrl);
    ReadBool(value, "Alt", Alt);
    ReadBool(value, "Shift", Shift);
    auto it = value.find("KeyCode");
    if (it != value.end() && it->is_string()) {
        const std::string& name = it->get_ref<const std::string&>();
        KeyCode = KeyNameToCode(name.data(), name.size());
    } else {
        KeyCode = -1;
    }
}

nlohmann::json HotkeyCombo::ToJson() const {
    nlohmann::json j = nlohmann::json::object();
    j["Ctrl"] = Ctrl;
    j["Alt"] = Alt;
    j["Shift"] = Shift;
    j["KeyCode"] = KeyNameText(KeyCode);
    return j;
}

// Ctrl and Shift with code 116 grow from "Ctrl" to "Ctrl + Shift" to "Ctrl + Shift + F5". A code
// without a name adds an empty key part.
std::string HotkeyCombo::ToText() const {
    std::string text;
    if (Ctrl) text = "Ctrl";
    if (Alt) text = text.empty() ? std::string("Alt") : fmt::format("{} + Alt", text);
    if (Shift) text = text.empty() ? std::string("Shift") : fmt::format("{} + Shift", text);
    std::string key = KeyNameText(KeyCode);
    return text.empty() ? key : fmt::format("{} + {}", text, key);
}

bool HotkeyBinding::Matches(const HotkeyCombo& key) const {
    if (key.IsEmpty() || !Enable) return false;
    for (const HotkeyCombo& k : Keys) {
        if (k == key) return true;
    }
    return false;
}

void HotkeyBinding::ReadDefault(const nlohmann::json& value, const std::string& memberName) {
    name = memberName;
    if (value.is_object()) {
        ReadText(value, "Dec", Dec);
        ReadBool(value, "Enable", Enable);
    }
    // A value that is no object still adds a combination, an empty one. Matches refuses empty
    // keys, so such a binding is listed but not found.
    Keys.emplace_back();
    Keys.back().FromJson(value);
}

void HotkeyBinding::ReadSaved(const nlohmann::json& value, const std::string& memberName) {
    name = memberName;
    if (!value.is_object()) return;
    ReadText(value, "Dec", Dec);
    ReadBool(value, "Enable", Enable);
    auto it = value.find("Keys");
    if (it == value.end() || it->is_null()) return;
    if (it->is_array() || it->is_object()) {
        // Over an object the loop visits the member values and ignores their names. Each element
        // adds a combination, even one without a usable key.
        for (const nlohmann::json& element : *it) {
            Keys.emplace_back();
            Keys.back().FromJson(element);
        }
    }
}

nlohmann::json HotkeyBinding::ToJson() const {
    nlohmann::json j = nlohmann::json::object();
    j["Enable"] = Enable;
    j["Dec"] = Dec;
    // ReadSaved takes null as no keys, so an empty list survives a round trip. The name is not
    // written; the reader gets it as memberName.
    if (Keys.empty()) {
        j["Keys"] = nullptr;
    } else {
        nlohmann::json keys = nlohmann::json::array();
        for (const HotkeyCombo& k : Keys) keys.push_back(k.ToJson());
        j["Keys"] = std::move(keys);
    }
    return j;
}

HotkeyTables& GetHotkeyTables() {
    static HotkeyTables tables;
    return tables;
}

void ReadHotkeyTable(std::vector<HotkeyBinding>& table, const nlohmann::json& tableObject) {
    // Anything but an object (an array or a plain value) is read as an empty table.
    if (!tableObject.is_object()) return;
    // nlohmann::json keeps object members sorted by name, so bindings are added in ascending name
    // order, not in file order.
    for (auto it = tableObject.begin(); it != tableObject.end(); ++it) {
        if (IsDebugEntry(it.key())) continue;
        HotkeyBinding binding;
        binding.ReadDefault(it.value(), it.key());
        table.push_back(std::move(binding));
    }
}

void SetCustomHotkeyOptionProvider(HotkeyOptionProvider provider) { g_optionProvider.store(provider); }

void RefreshCustomHotkeyFlags(HotkeyTables& tables, bool customEnabled) {
    for (F12KeyEntry& e : tables.F12KeyTable) {
        const HotkeyCombo& c = e.combo;
        // One modifier alone is enough, and key code 0 counts as a key; only the wholly empty
        // combination stays inactive.
        bool hasKey = c.Ctrl || c.Alt || c.Shift || c.KeyCode >= 0;
        e.active = (customEnabled && hasKey) ? 1 : 0;
    }
}

void RefreshCustomHotkeyFlags(HotkeyTables& tables) {
    // Loaded once, so the pointer tested for null is the same one that is called.
    HotkeyOptionProvider provider = g_optionProvider.load();
    RefreshCustomHotkeyFlags(tables, provider != nullptr && provider());
}

bool LoadDefaultHotkeys(HotkeyTables& tables, const std::string& fileName) {
    for (int i = 0; i < kQuickBarSlotCount; ++i) {
        HotkeyBinding& b = tables.quickBarSlots[static_cast<size_t>(i)];
        // Slot 3 gets 49 + 3 = 52 (the "4" key) and 97 + 3 = 100 ("NUM 4"). Keys are appended, so
        // the tables should come in fresh.
        b.Keys.push_back(HotkeyCombo{false, false, false, 49 + i});
        b.Keys.push_back(HotkeyCombo{false, false, false, 97 + i});
        b.name = "QuickBar" + std::to_string(i);
        b.Dec = fmt::format("快捷栏{}", i + 1);
    }
    for (int i = 0; i < kSkillSlotCount; ++i) {
        HotkeyBinding& b = tables.skillSlots[static_cast<size_t>(i)];
        // Slots 0-7 take F1-F8, plain and with Shift. Slots 8-15 reuse these keys with Ctrl: slot
        // 15 gets 112 + 15 - 8 = 119, Ctrl + F8.
        if (i <= 7) {
            b.Keys.push_back(HotkeyCombo{false, false, false, 112 + i});
            b.Keys.push_back(HotkeyCombo{false, false, true, 112 + i});
        } else {
            b.Keys.push_back(HotkeyCombo{true, false, false, 112 + i - 8});
        }
        b.name = "Skill" + std::to_string(i);
        b.Dec = fmt::format("使用{}号槽技能", i);
    }
    // Runs before the file is read, so the slots and flags are set even when loading fails.
    RefreshCustomHotkeyFlags(tables);
    NotifySceneFileLoad(fileName, 0.0f);

    std::vector<uint8_t> bytes = ZRFile::LoadZrc(fileName, true);
    nlohmann::json doc;
    if (!bytes.empty() &&
        ParseJsonLogged(doc, fileName, reinterpret_cast<const char*>(bytes.data()), bytes.size()) &&
        (doc.is_object() || doc.is_null())) {
        // A file holding just null is accepted and adds no bindings; an array or a plain value has
        // already failed the condition above.
        if (doc.is_object()) {
            static const nlohmann::json kNone;
            auto member = [&doc](const char* name) -> const nlohmann::json& {
                auto it = doc.find(name);
                return it == doc.end() ? kNone : *it;
            };
            ReadHotkeyTable(tables.ClientHotKeysKeyDown, member("ClientHotKeysKeyDown"));
            ReadHotkeyTable(tables.ClientHotKeysKeyUp, member("ClientHotKeysKeyUp"));
            ReadHotkeyTable(tables.ChatBoardHotKeys, member("ChatBoardHotKeys"));
        }
        return true;
    }
    ZRLOG_BARE("客户端默认配置读取失败");
    return false;
}

// Returns a reference into `tables`, valid in content until the next call. Slot bindings answer to
// press and release alike, so code 52 gives "QuickBar3" for both.
const std::set<std::string>& FindHotkeyActions(HotkeyTables& tables, const HotkeyCombo& key, bool keyDown) {
    std::set<std::string>& found = tables.foundActions;
    found.clear();
    auto collect = [&found, &key](const HotkeyBinding& b) {
        if (b.Matches(key)) found.insert(b.name);
    };
    for (const HotkeyBinding& b : tables.skillSlots) collect(b);
    for (const HotkeyBinding& b : tables.quickBarSlots) collect(b);
    if (keyDown) {
        for (const HotkeyBinding& b : tables.ChatBoardHotKeys) collect(b);
        for (const HotkeyBinding& b : tables.ClientHotKeysKeyDown) collect(b);
    } else {
        for (const HotkeyBinding& b : tables.ClientHotKeysKeyUp) collect(b);
    }
    return found;
}

// Overwrites foundActions, so a set returned earlier by FindHotkeyActions changes here. An empty
// key is reported as not bound.
bool IsHotkeyBound(HotkeyTables& tables, const HotkeyCombo& key) {
    for (const F12KeyEntry& e : tables.F12KeyTable) {
        if (!e.combo.IsEmpty() && e.combo == key) return true;
    }
    for (const auto& [id, binding] : tables.SkillKeyTable) {
        if (binding.Matches(key)) return true;
    }
    if (!FindHotkeyActions(tables, key, true).empty()) return true;
    return !FindHotkeyActions(tables, key, false).empty();
}
