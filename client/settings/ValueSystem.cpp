/*
 * Holds the client's named options in one table per type, with a shared table of origins that says
 * which option file a name belongs to. Values come in from the built-in defaults, from option
 * files or through the setters, and a later one replaces an earlier one, so defaults have to be
 * registered before the files are loaded. Saving picks out the names by origin and writes the
 * player's and the server's options to separate files. The file names, the hang-up record and the
 * script hooks are bound from outside. While a file name is unbound it reads as empty, and Load
 * and Save refuse it.
 */
#include "settings/ValueSystem.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/ZRFile.h"
#include "core/ZRJson.h"
#include "core/ZRLog.h"
#include "core/ZRService.h"
#include "engine/CCFileUtils.h"
#include "engine/CCMessageBox.h"
#include "settings/HangUpSettings.h"
#include "settings/HotkeyText.h"
#include "settings/OptionDefaults.h"

namespace {

// Points to the ValueSystem constructed last, and is null before the first one exists and after
// that one is destroyed. Callers of GetInstance have to check for null.
ValueSystem* s_pInstance = nullptr;

// Getters that return a reference need a text that outlives the call, so they share this static
// one when they have nothing to return.
const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

// A missing option is shown to the user in a box. For an int option named x the text is
// 获取int变量[x]失败！
void ShowMissing(const char* kind, const std::string& name) {
    const std::string text = fmt::format("获取{}变量[{}]失败！", kind, name);
    cocos2d::MessageBox(text.c_str(), "ValueSystem");
}

// The ranges are spelled out because isalnum depends on the locale and is undefined for negative
// char values. The bytes of a non-ASCII character match none of them.
bool SafeNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Without a precision, to_chars writes the shortest text that reads back as the same double, so
// 0.1 stays "0.1". Such a text is at most 24 characters long and always fits the buffer. No
// terminator is written, so the returned end pointer sets the length.
std::string ShortestDouble(double value) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof(buf), value);
    return std::string(buf, res.ptr);
}

// Copies a hash table into an ordered map, because the order of an unordered_map is unspecified.
// Keys come out in byte order.
template <typename Map>
std::map<std::string, typename Map::mapped_type> Sorted(const Map& map) {
    return {map.begin(), map.end()};
}

// An int member may hold a real or wide number only within the 32-bit range: the
// library's cast of anything wider would be undefined or silently truncated.
bool IntMemberInRange(const nlohmann::json& member, std::string& error) {
    // Anything but an object is let through here, so that the conversion that follows reports it
    // with the library's own error.
    if (!member.is_object()) return true;
    for (const auto& item : member.items()) {
        const nlohmann::json& value = item.value();
        // Values that are not numbers keep this true, and the conversion decides about them.
        bool ok = true;
        if (value.is_number_float()) {
            const double d = value.get<double>();
            // The upper bound is exclusive because 2147483648.0 is exactly 2^31, one more than an
            // int32_t can hold. A value of 2147483647.5 passes, since the cast cuts it to
            // 2147483647.
            ok = std::isfinite(d) && d >= -2147483648.0 && d < 2147483648.0;
        } else if (value.is_number_unsigned()) {
            // Unsigned numbers have to be tested before the integer branch, because
            // is_number_integer is true for them too. Read as int64_t, 2^64 - 1 would turn into -1
            // and pass.
            ok = value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
        } else if (value.is_number_integer()) {
            const int64_t n = value.get<int64_t>();
            ok = n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max();
        }
        if (!ok) {
            error = "value of [" + item.key() + "] is out of the int range";
            return false;
        }
    }
    return true;
}

// The typed map of one member, or false with the library's error text.
template <typename T>
bool ConvertMember(const nlohmann::json& member, std::unordered_map<std::string, T>& out, std::string& error) {
    // Only the int table can lose range in the cast, so the other types go straight to the
    // conversion.
    if constexpr (std::is_same_v<T, int32_t>) {
        if (!IntMemberInRange(member, error)) return false;
    }
    try {
        // The assignment happens only after the whole member has converted. One value of the wrong
        // type throws, and out is left as it was.
        out = member.get<std::unordered_map<std::string, T>>();
        return true;
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        return false;
    }
}

template <typename T>
void LoadMember(const nlohmann::json& doc, const char* key, std::unordered_map<std::string, T>& map,
                std::unordered_map<std::string, int32_t>& origins, int32_t origin) {
    const auto it = doc.find(key);
    // A document need not have all four members. A missing or null one is skipped without a log
    // line.
    if (it == doc.end() || it->is_null()) return;
    // The member is converted into a map of its own first, so a refused one changes neither the
    // values nor the origins.
    std::unordered_map<std::string, T> converted;
    std::string error;
    if (!ConvertMember(*it, converted, error)) {
        ZRLOG_BARE(fmt::format("json_get_ex: {}", error).c_str());
        return;
    }
    // The new values are merged name by name, and options the document does not mention keep what
    // they had. The origin is written directly here, without the filter in SetOrigin.
    for (auto& [name, value] : converted) {
        map[name] = std::move(value);
        origins[name] = origin;
    }
}

}  // namespace

// Accepts 1 to 128 ASCII letters, digits or underscores. With no dot or separator allowed, the
// name cannot bring a directory or an extension of its own into the path.
bool IsSafeValueFileBaseName(const std::string& baseName) {
    if (baseName.empty() || baseName.size() > 128) return false;
    for (char c : baseName) {
        if (!SafeNameChar(c)) return false;
    }
    return true;
}

// Turns a role identifier into a name that IsSafeValueFileBaseName accepts: "{3F-a1}" becomes
// "3Fa1". If no character is left the result is empty, and Load and Save refuse it.
std::string MakePlayerFileBaseName(const std::string& roleIdentifier) {
    std::string out;
    for (char c : roleIdentifier) {
        if (c == '-' || c == '{' || c == '}') continue;
        if (SafeNameChar(c)) out.push_back(c);
    }
    // This has to stay equal to the length limit in IsSafeValueFileBaseName, or long identifiers
    // would be refused.
    if (out.size() > 128) out.resize(128);
    return out;
}

// Port 7000 gives "server_7000", which uses only characters that the file name check allows.
std::string MakeServerFileBaseName(uint16_t port) { return "server_" + std::to_string(port); }

ValueSystem::ValueSystem() {
    s_pInstance = this;
    // The provider looks the instance up at each call and does not capture this, so it follows the
    // instance pointer and answers false when there is none.
    SetCustomHotkeyOptionProvider([]() -> bool {
        ValueSystem* vs = ValueSystem::GetInstance();
        return vs && vs->GetBool("CXX-按键-启用自定义", true);
    });
}

ValueSystem::~ValueSystem() {
    // If another ValueSystem was constructed in the meantime, the pointer and the hotkey provider
    // belong to that one and must stay.
    if (s_pInstance == this) {
        s_pInstance = nullptr;
        SetCustomHotkeyOptionProvider(nullptr);
    }
}

ValueSystem* ValueSystem::GetInstance() { return s_pInstance; }

// Only the two file origins are recorded. Any other value, such as 0, leaves an earlier mark
// alone, so changing an option with origin 0 does not take it out of the file it is saved to.
void ValueSystem::SetOrigin(const std::string& name, int32_t origin) {
    if (origin == static_cast<int32_t>(ValueOrigin::PlayerFile) ||
        origin == static_cast<int32_t>(ValueOrigin::ServerFile)) {
        m_mapOrigin[name] = origin;
    }
}

// The setters write to their own table only. A name already stored under another type stays there
// as well, so changing the type of an option needs a Remove first.
void ValueSystem::SetBool(const std::string& name, bool value, int32_t origin) {
    m_mapBool[name] = value;
    SetOrigin(name, origin);
}

void ValueSystem::SetInt(const std::string& name, int32_t value, int32_t origin) {
    m_mapInt[name] = value;
    SetOrigin(name, origin);
}

void ValueSystem::SetDouble(const std::string& name, double value, int32_t origin) {
    m_mapDouble[name] = value;
    SetOrigin(name, origin);
}

void ValueSystem::SetString(const std::string& name, const std::string& value, int32_t origin) {
    m_mapString[name] = value;
    SetOrigin(name, origin);
}

// A missing name reads as false either way. The flag only decides whether the box is shown.
bool ValueSystem::GetBool(const std::string& name, bool showError) {
    const auto it = m_mapBool.find(name);
    if (it != m_mapBool.end()) return it->second;
    if (showError) ShowMissing("bool", name);
    return false;
}

int32_t ValueSystem::GetInt(const std::string& name) {
    const auto it = m_mapInt.find(name);
    if (it != m_mapInt.end()) return it->second;
    ShowMissing("int", name);
    return 0;
}

double ValueSystem::GetDouble(const std::string& name) {
    const auto it = m_mapDouble.find(name);
    if (it != m_mapDouble.end()) return it->second;
    ShowMissing("double", name);
    return 0.0;
}

// The reference goes straight into the table: a later SetString on the same name changes the text
// behind it, and Remove ends its life. Copy it if it has to last.
const std::string& ValueSystem::GetString(const std::string& name) {
    const auto it = m_mapString.find(name);
    if (it != m_mapString.end()) return it->second;
    ShowMissing("string", name);
    return EmptyText();
}

bool ValueSystem::Has(const std::string& name) const { return !GetTypeName(name).empty(); }

// The order matters for a name held in several tables, as the first match wins. Remove goes
// through the tables in the same order.
std::string ValueSystem::GetTypeName(const std::string& name) const {
    if (m_mapBool.count(name)) return "bool";
    if (m_mapInt.count(name)) return "int";
    if (m_mapDouble.count(name)) return "double";
    if (m_mapString.count(name)) return "string";
    return "";
}

// Erases the name from the first table that has it and stops there. The origin mark is kept, so a
// value stored again under this name still goes to the same file.
void ValueSystem::Remove(const std::string& name) {
    if (m_mapBool.erase(name)) return;
    if (m_mapInt.erase(name)) return;
    if (m_mapDouble.erase(name)) return;
    m_mapString.erase(name);
}

// A result of 0 means that no file origin was ever recorded for the name.
int32_t ValueSystem::GetOrigin(const std::string& name) const {
    const auto it = m_mapOrigin.find(name);
    return it == m_mapOrigin.end() ? 0 : it->second;
}

// The match is a case-sensitive substring search, and an empty text selects every bool option.
std::unordered_map<std::string, bool> ValueSystem::SelectBoolsContaining(const std::string& text) const {
    std::unordered_map<std::string, bool> out;
    for (const auto& [name, value] : m_mapBool) {
        if (name.find(text) != std::string::npos) out.emplace(name, value);
    }
    return out;
}

// With an empty filter every option is listed and each table is headed by its size. With a filter
// the size lines are left out, as they would not match the rows shown. Rows follow the hash tables
// and are not sorted.
std::vector<std::string> ValueSystem::Dump(const std::string& filter) const {
    std::vector<std::string> lines;
    lines.emplace_back("------------------ValueSystem----------------------");
    const bool all = filter.empty();
    auto matches = [&](const std::string& name) { return all || name.find(filter) != std::string::npos; };

    if (all) lines.push_back(fmt::format("bool数量：{}", m_mapBool.size()));
    for (const auto& [name, value] : m_mapBool) {
        if (matches(name)) lines.push_back(fmt::format("{:<30}{:<20}{}", name, value ? "true" : "false", GetOrigin(name)));
    }
    if (all) lines.push_back(fmt::format("int数量：{}", m_mapInt.size()));
    for (const auto& [name, value] : m_mapInt) {
        if (matches(name)) lines.push_back(fmt::format("{:<30}{:<20}{}", name, value, GetOrigin(name)));
    }
    if (all) lines.push_back(fmt::format("double数量：{}", m_mapDouble.size()));
    for (const auto& [name, value] : m_mapDouble) {
        if (matches(name)) {
            lines.push_back(fmt::format("{:<30}{:<20}{}\n", name, ShortestDouble(value), GetOrigin(name)));
        }
    }
    if (all) lines.push_back(fmt::format("string数量：{}", m_mapString.size()));
    for (const auto& [name, value] : m_mapString) {
        if (matches(name)) lines.push_back(fmt::format("{:<30}{:<20}{}", name, value, GetOrigin(name)));
    }
    // Builds the closing line from the count and character constructor of std::string: 51 dashes.
    lines.emplace_back(51, '-');
    return lines;
}

// Overwrites whatever the listed names hold, including values loaded from files, so the files have
// to be loaded again afterwards. Names outside the table are untouched. The origin in each row
// marks the file that a later save puts the option in.
void ValueSystem::RegisterDefaults() {
    for (size_t i = 0; i < kOptionDefaultCount; ++i) {
        const OptionDefault& d = kOptionDefaults[i];
        switch (d.type) {
            case OptionType::kBool: SetBool(d.name, d.value != 0, d.origin); break;
            case OptionType::kInt: SetInt(d.name, d.value, d.origin); break;
            case OptionType::kString: SetString(d.name, d.text, d.origin); break;
        }
    }
}

// Puts a JSON array together by hand and stores it as one string option. The dec texts are
// inserted without escaping, so they must not contain quotes or backslashes.
void ValueSystem::SetRareColourList() {
    static const char* const kName = "CXX-物品-特显颜色";
    std::string text = "[\n";
    for (size_t i = 0; i < 8; ++i) {
        // Doubled braces are how fmt writes a single brace, so a row comes out as
        // {"value":...,"dec":"..."}.
        text += fmt::format("\t\t{{\"value\":{},\"dec\":\"{}\"}}", kRareColours[i].value, kRareColours[i].dec);
        // JSON allows no comma after the last element, so the eighth row ends with the line break
        // alone.
        text += (i + 1 < 8) ? ",\n" : "\n";
    }
    text += "]";
    // Removing the name first clears an entry under another type, which GetTypeName would
    // otherwise report ahead of the string.
    Remove(kName);
    SetString(kName, text, 0);
}

void ValueSystem::StoreHangUpSettings() {
    // Without a bound record the stored text stays as it was, and SaveAll still goes on to write
    // the files.
    if (!m_pHangUp) {
        ZRLOG("ValueSystem", "no hang-up record bound; \"CXX-挂机\" left as it is");
        return;
    }
    SetString("CXX-挂机", m_pHangUp->ToJson(), 0);
}

// Collects the options whose origin is the given one. Names without a recorded origin count as 0
// and so reach neither the player's nor the server's file. The four members are written even when
// they are empty.
std::string ValueSystem::BuildFileText(int32_t origin) const {
    // An ordered_json keeps the order of insertion, so the sorted names below reach the file as
    // they are and equal options give equal text.
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    nlohmann::ordered_json bools = nlohmann::ordered_json::object();
    nlohmann::ordered_json doubles = nlohmann::ordered_json::object();
    nlohmann::ordered_json ints = nlohmann::ordered_json::object();
    nlohmann::ordered_json strings = nlohmann::ordered_json::object();
    for (const auto& [name, value] : Sorted(m_mapBool)) {
        if (GetOrigin(name) == origin) bools[name] = value;
    }
    for (const auto& [name, value] : Sorted(m_mapDouble)) {
        if (GetOrigin(name) == origin) doubles[name] = value;
    }
    for (const auto& [name, value] : Sorted(m_mapInt)) {
        if (GetOrigin(name) == origin) ints[name] = value;
    }
    for (const auto& [name, value] : Sorted(m_mapString)) {
        if (GetOrigin(name) == origin) strings[name] = value;
    }
    // Byte order of the member names.
    doc["bool"] = std::move(bools);
    doc["double"] = std::move(doubles);
    doc["int"] = std::move(ints);
    doc["string"] = std::move(strings);
    // Texts that are not valid UTF-8 are written with replacement characters
    // rather than making the whole save fail.
    return doc.dump(4, ' ', false, nlohmann::json::error_handler_t::replace);
}

void ValueSystem::LoadDocument(const nlohmann::json& doc, int32_t origin) {
    if (!doc.is_object()) {
        ZRLOG_BARE("json_get_ex: option document is not an object");
        return;
    }
    // The members are loaded independently, so an error in one is logged and the others still take
    // effect.
    LoadMember(doc, "bool", m_mapBool, m_mapOrigin, origin);
    LoadMember(doc, "int", m_mapInt, m_mapOrigin, origin);
    LoadMember(doc, "double", m_mapDouble, m_mapOrigin, origin);
    LoadMember(doc, "string", m_mapString, m_mapOrigin, origin);
}

void ValueSystem::Load(const std::string& baseName, int32_t origin) {
    if (!IsSafeValueFileBaseName(baseName)) {
        ZRLOG("ValueSystem", "option file name refused: [%s]", baseName.c_str());
        return;
    }
    std::string path = GetWritableFilePath(baseName, ".vs");
    // Without a saved file, the player and server origins fall back to a default file under
    // Config. Any other origin keeps the writable path.
    if (!cocos2d::FileUtils::getInstance()->isFileExist(path)) {
        if (origin == static_cast<int32_t>(ValueOrigin::PlayerFile)) path = "Config/VsPlayer.json";
        else if (origin == static_cast<int32_t>(ValueOrigin::ServerFile)) path = "Config/VsServer.json";
    }
    const std::vector<uint8_t> bytes = ZRFile::LoadZrc(path, true);
    // No bytes means there is nothing to apply, and the options keep their current values. The
    // same goes for a text that cannot be parsed.
    if (bytes.empty()) return;
    nlohmann::json doc;
    if (!ParseJsonLogged(doc, path, reinterpret_cast<const char*>(bytes.data()), bytes.size())) return;
    LoadDocument(doc, origin);
}

// Failures are only logged, and the caller gets no result to check.
void ValueSystem::Save(const std::string& baseName, int32_t origin) const {
    if (!IsSafeValueFileBaseName(baseName)) {
        ZRLOG("ValueSystem", "option file name refused: [%s]", baseName.c_str());
        return;
    }
    const std::string path = GetWritableFilePath(baseName, ".vs");
    // Written to a temporary file and renamed, so a failed write keeps the old file.
    if (!cocos2d::FileUtils::getInstance()->writeStringToFile(BuildFileText(origin), path)) {
        ZRLOG("ValueSystem", "option file not written: %s", path.c_str());
    }
}

// Runs one of the three sources again and then tells the script. An unknown kind loads nothing but
// still sends the refresh.
void ValueSystem::Reload(int32_t kind) {
    switch (kind) {
        case 0: RegisterDefaults(); break;
        case 1: Load(PlayerFileName(), static_cast<int32_t>(ValueOrigin::PlayerFile)); break;
        case 2: Load(ServerFileName(), static_cast<int32_t>(ValueOrigin::ServerFile)); break;
        default: break;
    }
    // This comes after the load, so a script that reads options while handling zrRefreshSetup
    // finds the new values. Without a provider it receives an empty object.
    const std::string setup = m_setupJsonProvider ? m_setupJsonProvider() : std::string("{}");
    if (m_scriptCaller) {
        m_scriptCaller("zrRefreshSetup", setup);
    } else {
        ZRLOG("ValueSystem", "no script host; zrRefreshSetup not called");
    }
}

void ValueSystem::SaveAll() {
    // The hang-up record has to be turned into its option text before the files are built, or they
    // would carry the previous one.
    StoreHangUpSettings();
    Save(PlayerFileName(), static_cast<int32_t>(ValueOrigin::PlayerFile));
    Save(ServerFileName(), static_cast<int32_t>(ValueOrigin::ServerFile));
}

// Only the pointers are kept. A name changed later is picked up by the next Load or Save, but the
// strings must outlive this object or be bound again. Null unbinds a name.
void ValueSystem::BindFileNames(const std::string* playerFileName, const std::string* serverFileName) {
    m_pPlayerFileName = playerFileName;
    m_pServerFileName = serverFileName;
}

// The record is not owned here: it must stay alive while it is bound, and passing null unbinds it.
void ValueSystem::BindHangUpSettings(HangUpSettings* record) { m_pHangUp = record; }

HangUpSettings* ValueSystem::GetHangUpSettings() const { return m_pHangUp; }

void ValueSystem::SetSetupJsonProvider(std::function<std::string()> provider) {
    m_setupJsonProvider = std::move(provider);
}

// An empty function is allowed. Reload then logs that there is no script host and makes no call.
void ValueSystem::SetScriptCaller(std::function<void(const std::string&, const std::string&)> caller) {
    m_scriptCaller = std::move(caller);
}

const std::string& ValueSystem::PlayerFileName() const {
    return m_pPlayerFileName ? *m_pPlayerFileName : EmptyText();
}

const std::string& ValueSystem::ServerFileName() const {
    return m_pServerFileName ? *m_pServerFileName : EmptyText();
}
