/*
 * Converts between a parsed JSON document and the settings record. FromJson walks the header's
 * group tables by macro: it fetches a group, then passes each key through ReadKey to the typed
 * getters, which all end in GetTyped. There the member is found, unwrapped and converted, and the
 * field is assigned only on success. ToJson walks the same tables the other way through the
 * ToJsonValue overloads. A new field type therefore needs a converter, a GetConfigValue overload
 * and a ToJsonValue overload.
 */
#include "settings/SetupJsonConfig.h"

#include <cfloat>
#include <cmath>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <nlohmann/json.hpp>

#include "core/ZRLog.h"

using nlohmann::json;

ScriptDlgImageBase g_ScriptDlgImageBase;

namespace {

// ---- conversions: each throws (library exception or runtime_error) on a value
// of the wrong kind, so the caller keeps the field as it was ----

bool ConvBool(const json& v) { return v.get<bool>(); }

// Common base of the integer converters. Booleans count as 1 or 0, which the library's own integer
// read would refuse, and fractions are cut toward zero: 2.9 gives 2 and -2.9 gives -2.
int64_t ConvInt64(const json& v) {
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    if (v.is_number_unsigned()) return static_cast<int64_t>(v.get<uint64_t>());
    if (v.is_number_float()) {
        // As a double the limit is exactly 2^63, one more than the largest int64_t, hence >= on
        // that side. -2^63 fits and passes.
        const double d = v.get<double>();
        // Toward zero through a 64-bit integer; values beyond it cannot be cut.
        if (!std::isfinite(d) || d >= 9223372036854775807.0 || d < -9223372036854775807.0)
            throw std::runtime_error("number out of range");
        return static_cast<int64_t>(d);
    }
    return v.get<int64_t>();  // throws for anything but a number
}

// The narrowing converters keep the low bits and do not check the range: here 300 becomes 44 and
// -1 becomes 255.
uint8_t ConvU8(const json& v) { return static_cast<uint8_t>(static_cast<uint64_t>(ConvInt64(v))); }
// 4294967295 becomes -1 and 4294967296 becomes 0.
int32_t ConvI32(const json& v) { return static_cast<int32_t>(static_cast<uint32_t>(ConvInt64(v))); }
uint32_t ConvU32(const json& v) { return static_cast<uint32_t>(static_cast<uint64_t>(ConvInt64(v))); }

// A finite number too large for a float, such as 1e39, is refused instead of becoming infinity.
// Booleans count as 1 or 0, as for integers.
float ConvF32(const json& v) {
    if (v.is_boolean()) return v.get<bool>() ? 1.0f : 0.0f;
    const double d = v.get<double>();
    if (std::isfinite(d) && std::fabs(d) > static_cast<double>(FLT_MAX)) throw std::runtime_error("number out of range");
    return static_cast<float>(d);
}

std::string ConvString(const json& v) { return v.get<std::string>(); }

// Needs at least N elements and ignores further ones. With N = 3, [1, 2] throws and [1, 2, 3, 4]
// gives 1, 2, 3.
template <class Elem, size_t N, class Conv>
std::array<Elem, N> ConvFixed(const json& v, Conv conv) {
    std::array<Elem, N> out{};
    for (size_t i = 0; i < N; ++i) out[i] = conv(v.at(i));  // at(): type or range error
    return out;
}

// One bad element throws for the whole list, so a list is taken complete or not at all. An empty
// array is valid and gives an empty list.
template <class Elem, class Conv>
std::vector<Elem> ConvList(const json& v, Conv conv) {
    if (!v.is_array()) throw std::runtime_error(std::string("type must be array, but is ") + v.type_name());
    std::vector<Elem> out;
    out.reserve(v.size());
    for (const json& e : v) out.push_back(conv(e));
    return out;
}

// The pointer refers into value and is good only while value lives unchanged. Anything but an
// object, null included, has no members here.
const json* FindMember(const json& value, const char* key) {
    if (!value.is_object()) return nullptr;
    const auto it = value.find(key);
    return it == value.end() ? nullptr : &*it;
}

template <class T, class Conv>
bool GetTyped(const json& value, const char* key, T& field, Conv conv) {
    const json* member = FindMember(value, key);
    if (!member) {
        ZRLOG_BARE((std::string("未加载到配置：") + key).c_str());
        return false;
    }
    // Only one level is unwrapped. An object without "value" goes on as it is: the json overload
    // takes it, the other converters throw on it.
    if (member->is_object()) {
        const auto it = member->find("value");
        if (it != member->end()) member = &*it;
    }
    try {
        // Converting into a temporary first is what keeps the field whole when the converter
        // throws halfway through a list.
        T tmp = conv(*member);
        field = std::move(tmp);
        return true;
    } catch (const std::exception& e) {
        ZRLOG_BARE((std::string("配置取值失败：") + key + " " + e.what()).c_str());
        return false;
    }
}

// Keys the client names itself (README, "Settings the client names itself"): no
// outside Setup.json has to carry them, so an absent one keeps its value without
// a line. Present, they are read and refused like any other key.
constexpr std::pair<std::string_view, std::string_view> kClientNamedKeys[] = {
    {"bag", "auto_recycle"},
    {"bag", "extend_page_max"},
    {"bag", "multi_bag"},
    {"bag", "pickup_when_full"},
    {"bag", "pickup_kind1"},
    {"bag", "potion_interval"},
    {"bag", "use_confirm_money"},
    {"player_info", "send_player_config"},
    {"scene", "damage_log"},
    {"scene", "show_hidden"},
    {"setup", "gate_password"},
    {"skill", "book_no_ask"},
    {"ui_main", "close_on_refresh"},
};

// Both names must match: "damage_log" is silent in "scene" but would be logged as missing in
// another group.
bool IsClientNamedKey(std::string_view group, std::string_view key) {
    for (const auto& [g, k] : kClientNamedKeys)
        if (g == group && k == key) return true;
    return false;
}

// Returns before GetConfigValue for an absent client-named key, since the getter would log the
// miss. Present keys take the normal path, including the log line for a wrong kind.
template <class T>
void ReadKey(const json& group, const char* groupName, const char* key, T& field) {
    if (FindMember(group, key) == nullptr && IsClientNamedKey(groupName, key)) return;
    GetConfigValue(group, key, field);
}

// ---- record -> JSON ----
json ToJsonValue(bool v) { return json(v); }
json ToJsonValue(uint8_t v) { return json(static_cast<uint64_t>(v)); }
json ToJsonValue(int32_t v) { return json(static_cast<int64_t>(v)); }
json ToJsonValue(uint32_t v) { return json(static_cast<uint64_t>(v)); }
// Widening shows the float's real value: 0.2f is printed as 0.20000000298023224.
json ToJsonValue(float v) { return json(static_cast<double>(v)); }
json ToJsonValue(const std::string& v) { return json(v); }
// The element overloads must be declared above this template. Built-in and std types do not bring
// this namespace into the lookup when the template is instantiated, so later overloads would not
// be found.
template <class C>
json ToJsonArray(const C& c) {
    json a = json::array();
    for (const auto& e : c) a.push_back(ToJsonValue(e));
    return a;
}
json ToJsonValue(const SjI32x2& v) { return ToJsonArray(v); }
json ToJsonValue(const SjF32x4& v) { return ToJsonArray(v); }
json ToJsonValue(const SjU8x3& v) { return ToJsonArray(v); }
json ToJsonValue(const SjBoolx11& v) { return ToJsonArray(v); }
json ToJsonValue(const SjStrx8& v) { return ToJsonArray(v); }
json ToJsonValue(const SjU8List& v) { return ToJsonArray(v); }
json ToJsonValue(const SjI32List& v) { return ToJsonArray(v); }
json ToJsonValue(const SjStrList& v) { return ToJsonArray(v); }
json ToJsonValue(const SjStrx4List& v) {
    json a = json::array();
    for (const auto& row : v) a.push_back(ToJsonArray(row));
    return a;
}

}  // namespace

bool GetConfigValue(const json& value, const char* key, bool& field) { return GetTyped(value, key, field, ConvBool); }
bool GetConfigValue(const json& value, const char* key, uint8_t& field) { return GetTyped(value, key, field, ConvU8); }
bool GetConfigValue(const json& value, const char* key, int32_t& field) { return GetTyped(value, key, field, ConvI32); }
bool GetConfigValue(const json& value, const char* key, uint32_t& field) {
    return GetTyped(value, key, field, ConvU32);
}
bool GetConfigValue(const json& value, const char* key, float& field) { return GetTyped(value, key, field, ConvF32); }
bool GetConfigValue(const json& value, const char* key, std::string& field) {
    return GetTyped(value, key, field, ConvString);
}
bool GetConfigValue(const json& value, const char* key, SjI32x2& field) {
    return GetTyped(value, key, field, [](const json& v) { return ConvFixed<int32_t, 2>(v, ConvI32); });
}
bool GetConfigValue(const json& value, const char* key, SjF32x4& field) {
    return GetTyped(value, key, field, [](const json& v) { return ConvFixed<float, 4>(v, ConvF32); });
}
bool GetConfigValue(const json& value, const char* key, SjU8x3& field) {
    return GetTyped(value, key, field, [](const json& v) { return ConvFixed<uint8_t, 3>(v, ConvU8); });
}
bool GetConfigValue(const json& value, const char* key, SjBoolx11& field) {
    return GetTyped(value, key, field, [](const json& v) { return ConvFixed<bool, 11>(v, ConvBool); });
}
bool GetConfigValue(const json& value, const char* key, SjStrx8& field) {
    return GetTyped(value, key, field, [](const json& v) { return ConvFixed<std::string, 8>(v, ConvString); });
}
bool GetConfigValue(const json& value, const char* key, SjU8List& field) {
    return GetTyped(value, key, field, [](const json& v) { return ConvList<uint8_t>(v, ConvU8); });
}
bool GetConfigValue(const json& value, const char* key, SjI32List& field) {
    return GetTyped(value, key, field, [](const json& v) { return ConvList<int32_t>(v, ConvI32); });
}
bool GetConfigValue(const json& value, const char* key, SjStrList& field) {
    return GetTyped(value, key, field, [](const json& v) { return ConvList<std::string>(v, ConvString); });
}
bool GetConfigValue(const json& value, const char* key, SjStrx4List& field) {
    return GetTyped(value, key, field, [](const json& v) {
        return ConvList<std::array<std::string, 4>>(v, [](const json& row) { return ConvFixed<std::string, 4>(row, ConvString); });
    });
}
// Copies the member whatever its kind. FromJson fetches whole groups with it, so a group may
// itself be wrapped as {"value": {...}}.
bool GetConfigValue(const json& value, const char* key, json& field) {
    return GetTyped(value, key, field, [](const json& v) { return v; });
}

// For the key rclick_fly of group map the macros expand to ReadKey(group, "map", "rclick_fly",
// g.rclick_fly). A missing group leaves the local json null, so its keys count as missing too:
// without "storage" there is one log line for the group and three for its keys.
bool SetupJsonConfig::FromJson(const json& root) {
#define ZR_SJ_READ_KEY(type, key, def) ReadKey(group, groupName, #key, g.key);
#define ZR_SJ_READ_GROUP(name, NAME)       \
    {                                      \
        json group;                        \
        const char* groupName = #name;     \
        GetConfigValue(root, #name, group); \
        auto& g = this->name;              \
        ZR_SETUP_GROUP_##NAME(ZR_SJ_READ_KEY) \
    }
    ZR_SETUP_GROUPS_READ(ZR_SJ_READ_GROUP)
#undef ZR_SJ_READ_GROUP
#undef ZR_SJ_READ_KEY
    return true;
}

void SetupJsonConfig::ToJson(json& out) const {
    // Drops whatever the caller had in out. The null value turns into an object at the first
    // out[name].
    out = json();
#define ZR_SJ_WRITE_KEY(type, key, def) grp[#key] = ToJsonValue(g.key);
#define ZR_SJ_WRITE_GROUP(name, NAME)          \
    {                                          \
        json& grp = out[#name];                \
        const auto& g = this->name;            \
        ZR_SETUP_GROUP_##NAME(ZR_SJ_WRITE_KEY) \
    }
    ZR_SETUP_GROUPS_READ(ZR_SJ_WRITE_GROUP)
#undef ZR_SJ_WRITE_GROUP
#undef ZR_SJ_WRITE_KEY
}

// The library keeps object keys sorted, so the text lists groups and keys alphabetically and not
// in table order.
std::string SetupJsonConfig::ToJsonText() const {
    json doc;
    ToJson(doc);
    // Texts that are not UTF-8 are replaced rather than ending the dump.
    return doc.dump(-1, ' ', false, json::error_handler_t::replace);
}
