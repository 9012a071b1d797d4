#pragma once
// Hot-key data: key combinations, named bindings, the program's key tables, the
// default key file and the lookups the key dispatch and the F12 key capture use.
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

struct HotkeyCombo {
    bool Ctrl = false;
    bool Alt = false;
    bool Shift = false;
    int32_t KeyCode = -1;  // Windows virtual-key code, -1 for no key

    bool IsEmpty() const { return !Ctrl && !Alt && !Shift && KeyCode < 0; }
    bool operator==(const HotkeyCombo& o) const {
        return Ctrl == o.Ctrl && Alt == o.Alt && Shift == o.Shift && KeyCode == o.KeyCode;
    }
    bool operator!=(const HotkeyCombo& o) const { return !(*this == o); }

    // Reads "Ctrl", "Alt", "Shift" (only when boolean) and "KeyCode" (a key name;
    // -1 when missing or unknown).
    void FromJson(const nlohmann::json& value);
    nlohmann::json ToJson() const;
    // "Ctrl + Shift + F5"; modifiers without a key end in " + ".
    std::string ToText() const;
};

struct HotkeyBinding {
    bool Enable = true;
    std::vector<HotkeyCombo> Keys;
    std::string name;
    std::string Dec;

    // False for an empty key or a disabled binding; else whether a combination equals the key.
    bool Matches(const HotkeyCombo& key) const;
    // One binding of the default key file: one combination read from the same value.
    void ReadDefault(const nlohmann::json& value, const std::string& memberName);
    // The saved form {"Dec","Enable","Keys"} of the F12 key file.
    void ReadSaved(const nlohmann::json& value, const std::string& memberName);
    nlohmann::json ToJson() const;
};

struct F12KeyEntry {
    uint8_t active = 0;
    HotkeyCombo combo;
};

constexpr int kF12KeyCount = 14;
constexpr int kSkillSlotCount = 16;
constexpr int kQuickBarSlotCount = 6;

struct HotkeyTables {
    std::array<F12KeyEntry, kF12KeyCount> F12KeyTable{};
    std::array<HotkeyBinding, kSkillSlotCount> skillSlots{};
    std::array<HotkeyBinding, kQuickBarSlotCount> quickBarSlots{};
    std::vector<HotkeyBinding> ChatBoardHotKeys;
    std::vector<HotkeyBinding> ClientHotKeysKeyDown;
    std::vector<HotkeyBinding> ClientHotKeysKeyUp;
    std::unordered_map<int32_t, HotkeyBinding> SkillKeyTable;
    // The one result set of FindHotkeyActions, overwritten by each call.
    std::set<std::string> foundActions;
};

// The 14 customisable actions; position n belongs to entry n of the F12 key table.
extern const std::array<const char*, kF12KeyCount> kCustomisableActions;

// The program's hot-key data.
HotkeyTables& GetHotkeyTables();

// Appends one binding per member of the table object (the two debug entries
// excepted); anything but an object adds nothing.
void ReadHotkeyTable(std::vector<HotkeyBinding>& table, const nlohmann::json& tableObject);

// The default key file name of the settings service.
extern const char* const kDefaultHotkeysFile;  // "Config/DefaultHotkeys.json"

// The configuration step behind ZRSettings::LoadDefaultHotkeys: slot defaults,
// active flags, then the three default tables from the file. False (after the log
// line "客户端默认配置读取失败") when the file cannot be read or is not an object.
bool LoadDefaultHotkeys(HotkeyTables& tables, const std::string& fileName = kDefaultHotkeysFile);

// Where the option "CXX-按键-启用自定义" is read from (the option store installs
// it, showing its own error box for a missing option). Without a provider the
// option counts as false.
using HotkeyOptionProvider = bool (*)();
void SetCustomHotkeyOptionProvider(HotkeyOptionProvider provider);

// Recomputes the active flags of the 14 F12 entries from the option.
void RefreshCustomHotkeyFlags(HotkeyTables& tables);
void RefreshCustomHotkeyFlags(HotkeyTables& tables, bool customEnabled);

// The distinct names of the bindings that match the key: skill slots, quick-bar
// slots, then chat-board + key-down tables (press) or the key-up table (release).
const std::set<std::string>& FindHotkeyActions(HotkeyTables& tables, const HotkeyCombo& key, bool keyDown);

// Whether any table already uses the key (F12 entries regardless of their flag).
bool IsHotkeyBound(HotkeyTables& tables, const HotkeyCombo& key);
