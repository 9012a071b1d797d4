/*
 * Converts values between Lua stack slots and C++ types: numbers, strings, small engine structs,
 * font settings, arrays and nested Value trees. Readers test the slot, fill an output argument and
 * report success as a bool; pushers build a value on top of the stack. Simple structs share one
 * field table for both directions, walked by readNumberFields and pushNumberFields. Nested values
 * go through readElement and pushValue, which call the container helpers and are called back by
 * them, with depth limits in both directions and a ReadWalk that also catches cycles and repeated
 * tables. The helpers work by stack position, so a relative index must be made absolute before
 * anything is pushed.
 */
#include "bindings/runtime/LuaBasicConversions.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <climits>
#include <unordered_set>

#include "bindings/runtime/tolua_fix.h"
#include "engine/CCRef.h"

using namespace cocos2d;

namespace {

// Registry slot that keeps the last custom-glyph text alive.
const char* const kGlyphAnchor = "toluafix_ttf_custom_glyphs";

// A relative index stops naming the same slot after a push, so it is fixed here first: with 5
// values on the stack, -1 becomes 5. Positive indices, and pseudo-indices at or below
// LUA_REGISTRYINDEX, are returned as they are.
int absIndex(lua_State* L, int lo) { return (lo < 0 && lo > LUA_REGISTRYINDEX) ? lua_gettop(L) + lo + 1 : lo; }

// Follows Lua's own number test, so a numeric string such as "12" passes as well as a number. The
// 0 means that no default is allowed, so a missing argument fails.
bool isNumber(lua_State* L, int lo) {
    tolua_Error err;
    return tolua_isnumber(L, lo, 0, &err) != 0;
}
// Numbers pass too, since Lua converts them to strings, and tolua also accepts nil here; callers
// have to be ready for a nil slot.
bool isString(lua_State* L, int lo) {
    tolua_Error err;
    return tolua_isstring(L, lo, 0, &err) != 0;
}
bool isBoolean(lua_State* L, int lo) {
    tolua_Error err;
    return tolua_isboolean(L, lo, 0, &err) != 0;
}
bool isTable(lua_State* L, int lo) {
    tolua_Error err;
    return tolua_istable(L, lo, 0, &err) != 0;
}

// Reads t[key] of the table at lo (metamethods apply): its number, or def
// when nil. Leaves the stack as it was.
double readNumberField(lua_State* L, int lo, const char* key, double def) {
    // The key is pushed before the lookup, so lo must not be relative to the top here.
    lua_pushstring(L, key);
    lua_gettable(L, lo);
    // The default stands in for nil only. A value of the wrong kind, such as a table, goes through
    // lua_tonumber and reads as 0.
    const double v = lua_isnil(L, -1) ? def : lua_tonumber(L, -1);
    lua_pop(L, 1);
    return v;
}

// Only nil counts as absent; a field holding false is present. As in readNumberField, lo must not
// be relative to the top.
bool hasField(lua_State* L, int lo, const char* key) {
    lua_pushstring(L, key);
    lua_gettable(L, lo);
    const bool present = !lua_isnil(L, -1);
    lua_pop(L, 1);
    return present;
}

// Keeps the low 8 bits after truncation, so values wrap instead of clamping: 300 gives 44, 256
// gives 0 and -1 gives 255. NaN becomes INT32_MIN first and so ends as 0.
uint8_t toByte(double d) { return static_cast<uint8_t>(static_cast<uint32_t>(LuaNumberToInt32(d)) & 0xFFu); }

// A number read from the script as the type of a struct member, by the number
// rules of the header.
template <class M>
M fromLuaNumber(double d);
template <>
float fromLuaNumber<float>(double d) { return LuaNumberToFloat(d); }
template <>
uint8_t fromLuaNumber<uint8_t>(double d) { return toByte(d); }
// Goes through 64 bits because casting a negative double straight to an unsigned type is
// undefined. The low 32 bits remain: -1 gives 4294967295 and 4294967296 gives 0.
template <>
uint32_t fromLuaNumber<uint32_t>(double d) { return static_cast<uint32_t>(static_cast<uint64_t>(LuaNumberToInt64(d))); }

// One number field of a struct as the script sees it: key, member, and the
// value a missing key reads as.
template <class T, class M>
struct NumberField {
    const char* key;
    M T::*member;
    double missing = 0;
};

// Reads the number fields of the table at lo into *out. With required, every
// key must be present (checked as it is read) or nothing is written.
template <class T, class M, size_t N>
bool readNumberFields(lua_State* L, int lo, T* out, const NumberField<T, M> (&fields)[N], bool required = false) {
    if (L == nullptr || out == nullptr || !isTable(L, lo)) return false;
    lo = absIndex(L, lo);
    // The values are collected here first, so a required key found missing halfway leaves *out
    // untouched.
    double v[N];
    for (size_t i = 0; i < N; ++i) {
        if (required && !hasField(L, lo, fields[i].key)) return false;
        v[i] = readNumberField(L, lo, fields[i].key, fields[i].missing);
    }
    for (size_t i = 0; i < N; ++i) out->*fields[i].member = fromLuaNumber<M>(v[i]);
    return true;
}

// Calls fn() with t[i] on top of the stack for i = 1 .. #t of the table at lo
// (metamethods apply) and pops it after; fn returning false stops the walk and
// makes it return false.
template <typename Fn>
bool forEachArrayItem(lua_State* L, int lo, Fn fn) {
    lo = absIndex(L, lo);
    // The raw length, taken once before the walk: a __len metamethod is not consulted, and changes
    // to the table during the walk do not move the end. Holes inside that length reach fn as nil.
    const size_t n = lua_objlen(L, lo);
    for (size_t i = 1; i <= n; ++i) {
        lua_pushinteger(L, static_cast<lua_Integer>(i));
        lua_gettable(L, lo);
        const bool go_on = fn();
        // Removes exactly one slot, so fn must leave the stack at the height it found. The pop
        // comes before the early return to keep the stack balanced on a stop as well.
        lua_pop(L, 1);
        if (!go_on) return false;
    }
    return true;
}

// A new array table: pushOne(item) pushes each item's value (false: no value
// pushed, the item is left out and takes no index).
template <class Range, typename Fn>
void pushArray(lua_State* L, const Range& items, Fn pushOne) {
    lua_newtable(L);
    int index = 1;
    for (const auto& item : items) {
        lua_pushinteger(L, index);
        if (!pushOne(item)) {
            // The index was pushed ahead of the item, so it has to come off again when the item is
            // skipped.
            lua_pop(L, 1);
            continue;
        }
        // Expects the table at -3, the index at -2 and the value at -1, which holds only if
        // pushOne left exactly one value.
        lua_rawset(L, -3);
        ++index;
    }
}

// A number argument converted by conv; false when the value is no number.
template <class T, typename Conv>
bool readNumberArg(lua_State* L, int lo, T* out, Conv conv) {
    // A failed test leaves *out as it was, so a caller can preset a default. Numeric strings are
    // accepted through isNumber.
    if (L == nullptr || out == nullptr || !isNumber(L, lo)) return false;
    *out = static_cast<T>(conv(lua_tonumber(L, lo)));
    return true;
}

// Shared state of one value conversion. Only a table on the current path is a
// cycle; a table used again elsewhere is converted again, but the values made
// under such repeats are bounded so that a shared chain cannot double its
// output at every level.
struct ReadWalk {
    std::unordered_set<const void*> path;  // tables being converted, outermost first
    // Entries stay here after leave(), unlike those in path; that is how a table reached again
    // through another branch is recognised.
    std::unordered_set<const void*> met;   // tables converted at least once
    int depth = 0;
    int repeating = 0;  // > 0 inside the conversion of a table met before
    // Runs over the whole conversion and is not lowered by leave(). Without such a bound, 30
    // levels that each hold the next table twice would grow to 2^30 copies.
    size_t copied = 0;  // values made inside such conversions

    // Enters the table p (not on the path); true when it was met before.
    bool enter(const void* p) {
        path.insert(p);
        // insert reports false in second when the pointer was already in the set, which means a
        // repeat.
        const bool repeat = !met.insert(p).second;
        if (repeat) ++repeating;
        ++depth;
        return repeat;
    }
    // Must be given the result of the matching enter(), otherwise repeating drifts and the copy
    // limit applies to the wrong tables.
    void leave(const void* p, bool repeat) {
        path.erase(p);
        if (repeat) --repeating;
        --depth;
    }
    // The table at lo as the outermost one of a conversion.
    void root(lua_State* L, int lo) { enter(lua_topointer(L, lo)); }
};

// Declared ahead because readElement and these two call each other for nested tables.
bool readValueVector(lua_State* L, int lo, ValueVector* out, ReadWalk& walk);
bool readValueMap(lua_State* L, int lo, ValueMap* out, ReadWalk& walk);

// Converts one element value (table by the element-1 rule, string, boolean,
// number as double). False: skip it.
bool readElement(lua_State* L, int lo, Value* out, ReadWalk& walk) {
    lo = absIndex(L, lo);
    // Counts what lies inside a repeated table; the first repeated table itself is entered with
    // repeating still 0 and is not counted. Once the limit is reached further elements are left
    // out, but the conversion as a whole goes on.
    if (walk.repeating > 0) {
        if (walk.copied >= kLuaValueMaxCopied) return false;
        ++walk.copied;
    }
    switch (lua_type(L, lo)) {
        case LUA_TTABLE: {
            const void* p = lua_topointer(L, lo);
            // A table that is too deep, already on the path or without stack room is left out
            // instead of failing the whole conversion. The path test is what ends the recursion
            // for a table that contains itself.
            if (walk.depth >= kLuaValueMaxDepth || walk.path.count(p) != 0 || !lua_checkstack(L, 8)) return false;
            const bool repeat = walk.enter(p);
            // Element 1 alone decides the shape, read raw without metamethods. {10, 20, x=3}
            // becomes a vector and loses x, {[2]=5} becomes a map with the key "2", and an empty
            // table becomes an empty map.
            lua_rawgeti(L, lo, 1);
            const bool isVector = !lua_isnil(L, -1);
            lua_pop(L, 1);
            if (isVector) {
                ValueVector vec;
                readValueVector(L, lo, &vec, walk);
                *out = Value(std::move(vec));
            } else {
                ValueMap map;
                readValueMap(L, lo, &map, walk);
                *out = Value(std::move(map));
            }
            // The table leaves the path but stays in met, so a sibling that refers to it is
            // converted again as a repeat and not refused as a cycle.
            walk.leave(p, repeat);
            return true;
        }
        case LUA_TSTRING: {
            size_t len = 0;
            // Taking the length along keeps zero bytes inside the string.
            const char* s = lua_tolstring(L, lo, &len);
            *out = Value(std::string(s, len));
            return true;
        }
        case LUA_TBOOLEAN:
            *out = Value(lua_toboolean(L, lo) != 0);
            return true;
        case LUA_TNUMBER:
            *out = Value(static_cast<double>(lua_tonumber(L, lo)));
            return true;
        // Nil, functions, userdata and threads have no Value form here; the caller drops the
        // element.
        default:
            return false;
    }
}

bool readValueVector(lua_State* L, int lo, ValueVector* out, ReadWalk& walk) {
    return forEachArrayItem(L, lo, [&] {
        Value v;
        // Skipped items close up, so {1, print, 3} gives a vector of two with 3 at position 1,
        // counted from 0. Testing for nil first keeps holes from using up the copy limit.
        if (!lua_isnil(L, -1) && readElement(L, -1, &v, walk)) out->push_back(std::move(v));
        return true;
    });
}

// Calls fn(key text, value index) for every string or number key.
template <typename Fn>
void forEachTextKey(lua_State* L, int lo, Fn fn) {
    // lua_next needs a fixed table index while keys and values come and go above it. The traversal
    // is raw, and keys that are neither strings nor numbers are passed over.
    lo = absIndex(L, lo);
    lua_pushnil(L);
    while (lua_next(L, lo) != 0) {
        // stack: key value
        std::string key;
        bool use = false;
        if (lua_type(L, -2) == LUA_TSTRING) {
            size_t len = 0;
            const char* s = lua_tolstring(L, -2, &len);
            key.assign(s, len);
            use = true;
        } else if (lua_type(L, -2) == LUA_TNUMBER) {
            // A copy: converting the key itself would break the traversal.
            lua_pushvalue(L, -2);
            key = lua_tostring(L, -1);
            lua_pop(L, 1);
            use = true;
        }
        if (use) fn(key, lua_gettop(L));
        // Takes off only the value; the key has to stay on top because lua_next continues from it.
        // fn must therefore leave the stack as it found it.
        lua_pop(L, 1);
    }
}

bool readValueMap(lua_State* L, int lo, ValueMap* out, ReadWalk& walk) {
    forEachTextKey(L, lo, [&](const std::string& key, int valueIndex) {
        Value v;
        // The number key 1 and the string key "1" give the same text. The one visited later wins,
        // and Lua does not fix the visiting order.
        if (readElement(L, valueIndex, &v, walk)) (*out)[key] = std::move(v);
    });
    return true;
}

// Reads the integer at the start of the text: "12abc" gives 12, "1.7" gives 1 and "abc" gives 0.
// The clamps matter where long is wider than int.
int leadingInt(const std::string& text) {
    errno = 0;
    const long v = std::strtol(text.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Like its string and boolean siblings, expects the target table on top of the stack; after the
// key and value are pushed the table sits at -3. The raw set bypasses __newindex.
void setNumberField(lua_State* L, const char* key, double v) {
    lua_pushstring(L, key);
    lua_pushnumber(L, v);
    lua_rawset(L, -3);
}

void setStringField(lua_State* L, const char* key, const std::string& v) {
    lua_pushstring(L, key);
    lua_pushlstring(L, v.data(), v.size());
    lua_rawset(L, -3);
}

void setBoolField(lua_State* L, const char* key, bool v) {
    lua_pushstring(L, key);
    lua_pushboolean(L, v ? 1 : 0);
    lua_rawset(L, -3);
}

// Asked before a key or item is pushed, so that these kinds are left out of a container
// altogether. At the top level, where one value must appear, pushValue gives nil for them instead.
bool isPushable(const Value& v) {
    switch (v.getType()) {
        case Value::Type::NONE:
        case Value::Type::BYTE:
        case Value::Type::UNSIGNED:
            return false;
        default:
            return true;
    }
}

void pushValue(lua_State* L, const Value& v, int depth);

void pushVector(lua_State* L, const ValueVector& vec, int depth) {
    pushArray(L, vec, [&](const Value& v) {
        if (!isPushable(v)) return false;
        // A container beyond the depth limit is pushed as nil and still uses its index, so it
        // leaves a hole, while a kind refused above takes no index.
        pushValue(L, v, depth + 1);
        return true;
    });
}

void pushMap(lua_State* L, const ValueMap& map, int depth) {
    lua_newtable(L);
    for (const auto& entry : map) {
        if (!isPushable(entry.second)) continue;
        lua_pushlstring(L, entry.first.data(), entry.first.size());
        pushValue(L, entry.second, depth + 1);
        lua_rawset(L, -3);
    }
}

void pushIntKeyMap(lua_State* L, const ValueMapIntKey& map, int depth) {
    lua_newtable(L);
    for (const auto& entry : map) {
        if (!isPushable(entry.second)) continue;
        // The integer keys go out as text: entry 5 is found in the script as t["5"], not t[5].
        // LuaArgToValueMapIntKey turns such text back into the integer.
        lua_pushstring(L, std::to_string(entry.first).c_str());
        pushValue(L, entry.second, depth + 1);
        lua_rawset(L, -3);
    }
}

// Exactly one value; containers nested beyond the limit (or without stack
// room) become nil.
void pushValue(lua_State* L, const Value& v, int depth) {
    switch (v.getType()) {
        case Value::Type::INTEGER:
            lua_pushnumber(L, v.asInt());
            return;
        case Value::Type::FLOAT:
        case Value::Type::DOUBLE:
            lua_pushnumber(L, v.asDouble());
            return;
        case Value::Type::BOOLEAN:
            lua_pushboolean(L, v.asBool() ? 1 : 0);
            return;
        case Value::Type::STRING:
            lua_pushstring(L, v.asString().c_str());
            return;
        case Value::Type::VECTOR:
        case Value::Type::MAP:
        case Value::Type::INT_KEY_MAP:
            // Top-level containers start at depth 0 and each nesting adds one. Nil is pushed
            // instead of nothing because the callers' rawset counts on one value being there.
            if (depth >= kLuaValueMaxDepth || !lua_checkstack(L, 4)) {
                lua_pushnil(L);
                return;
            }
            if (v.getType() == Value::Type::VECTOR)
                pushVector(L, v.asValueVector(), depth);
            else if (v.getType() == Value::Type::MAP)
                pushMap(L, v.asValueMap(), depth);
            else
                pushIntKeyMap(L, v.asIntKeyMap(), depth);
            return;
        default:
            lua_pushnil(L);
            return;
    }
}


// The script's names of the fields of the engine's small value types; one table
// serves the reader and the pusher of each.
const NumberField<Vec2, float> kVec2Fields[] = {{"x", &Vec2::x}, {"y", &Vec2::y}};
const NumberField<Vec3, float> kVec3Fields[] = {{"x", &Vec3::x}, {"y", &Vec3::y}, {"z", &Vec3::z}};
const NumberField<Vec4, float> kVec4Fields[] = {{"x", &Vec4::x}, {"y", &Vec4::y}, {"z", &Vec4::z}, {"w", &Vec4::w}};
const NumberField<Quaternion, float> kQuaternionFields[] = {
    {"x", &Quaternion::x}, {"y", &Quaternion::y}, {"z", &Quaternion::z}, {"w", &Quaternion::w}};
const NumberField<Size, float> kSizeFields[] = {{"width", &Size::width}, {"height", &Size::height}};
const NumberField<Color3B, uint8_t> kColor3BFields[] = {{"r", &Color3B::r}, {"g", &Color3B::g}, {"b", &Color3B::b}};
// A colour without "a" is read as opaque here, through the missing value 255. The float colour
// below has no such entry, so its missing alpha reads as 0.
const NumberField<Color4B, uint8_t> kColor4BFields[] = {
    {"r", &Color4B::r}, {"g", &Color4B::g}, {"b", &Color4B::b}, {"a", &Color4B::a, 255}};
const NumberField<Color4F, float> kColor4FFields[] = {
    {"r", &Color4F::r}, {"g", &Color4F::g}, {"b", &Color4F::b}, {"a", &Color4F::a}};
const NumberField<BlendFunc, uint32_t> kBlendFuncFields[] = {{"src", &BlendFunc::src}, {"dst", &BlendFunc::dst}};
const NumberField<AffineTransform, float> kAffineTransformFields[] = {
    {"a", &AffineTransform::a}, {"b", &AffineTransform::b},   {"c", &AffineTransform::c},
    {"d", &AffineTransform::d}, {"tx", &AffineTransform::tx}, {"ty", &AffineTransform::ty}};

// Sets the fields into the table on top of the stack.
template <class T, class M, size_t N>
void setNumberFields(lua_State* L, const T& v, const NumberField<T, M> (&fields)[N]) {
    for (const auto& f : fields) setNumberField(L, f.key, v.*f.member);
}

// A new table with the fields; nothing without a state.
template <class T, class M, size_t N>
void pushNumberFields(lua_State* L, const T& v, const NumberField<T, M> (&fields)[N]) {
    if (L == nullptr) return;
    lua_newtable(L);
    setNumberFields(L, v, fields);
}

}  // namespace

// Truncates toward zero. The limits are open so that fractions still fit: -2147483648.5 gives
// -2147483648 and 2147483647.9 gives 2147483647. Anything outside, on either side, gives
// INT32_MIN, because the plain cast would be undefined there.
int32_t LuaNumberToInt32(double d) {
    if (!(d > -2147483649.0 && d < 2147483648.0)) return INT32_MIN;  // NaN too
    return static_cast<int32_t>(d);
}

// Saturates at both ends and gives 0 for NaN, unlike the 32-bit version. The upper test uses 2^63
// because a double cannot hold INT64_MAX exactly, and 2^63 itself no longer fits.
int64_t LuaNumberToInt64(double d) {
    if (std::isnan(d)) return 0;
    if (d >= 9223372036854775808.0) return INT64_MAX;
    if (d < -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(d);
}

// A double beyond the float range becomes an infinity of the same sign explicitly, since the cast
// is undefined for such values.
float LuaNumberToFloat(double d) {
    if (std::isnan(d)) return NAN;
    if (d > FLT_MAX) return INFINITY;
    if (d < -FLT_MAX) return -INFINITY;
    return static_cast<float>(d);
}

bool LuaArgIsUsertype(lua_State* L, int lo, const char* type, bool allowDefault) {
    if (L == nullptr) return false;
    lo = absIndex(L, lo);
    // Has to come before the type tests: an absent argument is not nil to Lua, and would otherwise
    // fall through to the final false.
    if (allowDefault && lua_gettop(L) < lo) return true;
    // Nil passes for any type, so a caller that gets true may still end up with a null object.
    if (lua_isnil(L, lo)) return true;
    tolua_Error err;
    if (lua_isuserdata(L, lo)) return tolua_isusertype(L, lo, type, 0, &err) != 0;
    if (lua_istable(L, lo)) {
        // A script-side object may be a table that carries its native object under this key. The
        // lookup honours metamethods, so the userdata may also come through __index.
        lua_pushstring(L, ".c_instance");
        lua_gettable(L, lo);
        const bool ok = lua_isuserdata(L, -1) && tolua_isusertype(L, lua_gettop(L), type, 0, &err) != 0;
        lua_pop(L, 1);
        return ok;
    }
    return false;
}

bool LuaArgToBoolean(lua_State* L, int lo, bool* out, const char*) {
    // A nil that the check lets through reads as false.
    if (L == nullptr || out == nullptr || !isBoolean(L, lo)) return false;
    *out = lua_toboolean(L, lo) != 0;
    return true;
}

bool LuaArgToNumber(lua_State* L, int lo, double* out, const char*) {
    return readNumberArg(L, lo, out, [](double d) { return d; });
}

bool LuaArgToInt32(lua_State* L, int lo, int32_t* out, const char*) {
    return readNumberArg(L, lo, out, LuaNumberToInt32);
}

// Stricter than LuaArgToInt32: the slot must hold a real number, so the string "12" is refused
// here although it converts there.
bool LuaArgToInt32Number(lua_State* L, int lo, int32_t* out, const char* name) {
    if (L == nullptr || lua_type(L, lo) != LUA_TNUMBER) return false;
    return LuaArgToInt32(L, lo, out, name);
}

bool LuaArgToLong(lua_State* L, int lo, int32_t* out, const char* name) { return LuaArgToInt32(L, lo, out, name); }
bool LuaArgToSsize(lua_State* L, int lo, int32_t* out, const char* name) { return LuaArgToInt32(L, lo, out, name); }

bool LuaArgToUint32(lua_State* L, int lo, uint32_t* out, const char*) {
    return readNumberArg(L, lo, out, fromLuaNumber<uint32_t>);
}

// Wraps to the low 16 bits: 65536 gives 0, 70000 gives 4464 and -1 gives 65535.
bool LuaArgToUint16(lua_State* L, int lo, uint16_t* out, const char*) {
    return readNumberArg(L, lo, out, [](double d) { return static_cast<uint16_t>(static_cast<uint64_t>(LuaNumberToInt64(d)) & 0xFFFFu); });
}

bool LuaArgToUshort(lua_State* L, int lo, uint16_t* out, const char*) {
    return readNumberArg(L, lo, out, toByte);
}

bool LuaArgToLongLong(lua_State* L, int lo, int64_t* out, const char*) {
    return readNumberArg(L, lo, out, LuaNumberToInt64);
}

bool LuaArgToPointerValue(lua_State* L, int lo, intptr_t* out, const char*) {
    return readNumberArg(L, lo, out, [](double d) { return static_cast<intptr_t>(LuaNumberToInt64(d)); });
}

bool LuaArgToStdString(lua_State* L, int lo, std::string* out, const char*) {
    if (L == nullptr || out == nullptr || !isString(L, lo)) return false;
    // Nil gives an empty string and still counts as success, so the result does not tell nil from
    // "".
    if (lua_isnil(L, lo) || lua_gettop(L) < absIndex(L, lo)) {
        out->clear();
        return true;
    }
    size_t len = 0;
    // A number in the slot is turned into a string in place: after reading 7, the caller's
    // argument is the string "7".
    const char* s = lua_tolstring(L, lo, &len);
    out->assign(s ? s : "", s ? len : 0);
    return true;
}

bool LuaArgToVec2(lua_State* L, int lo, Vec2* out, const char*) { return readNumberFields(L, lo, out, kVec2Fields); }

bool LuaArgToVec3(lua_State* L, int lo, Vec3* out, const char*) { return readNumberFields(L, lo, out, kVec3Fields); }

bool LuaArgToVec4(lua_State* L, int lo, Vec4* out, const char*) { return readNumberFields(L, lo, out, kVec4Fields); }

// Reads the same four keys as a Vec4 into a local, so *out changes only on success. A missing w
// reads as 0, not as the 1 of an identity rotation.
bool LuaArgToQuaternion(lua_State* L, int lo, Quaternion* out, const char* name) {
    if (out == nullptr) return false;
    Vec4 v;
    if (!LuaArgToVec4(L, lo, &v, name)) return false;
    *out = Quaternion(v.x, v.y, v.z, v.w);
    return true;
}

bool LuaArgToSize(lua_State* L, int lo, Size* out, const char*) { return readNumberFields(L, lo, out, kSizeFields); }

// The script's form is flat, with x, y, width and height in one table, so the same slot is read
// twice. The null test must come first because member addresses of out are taken below.
bool LuaArgToRect(lua_State* L, int lo, Rect* out, const char*) {
    if (out == nullptr) return false;
    return readNumberFields(L, lo, &out->origin, kVec2Fields) && readNumberFields(L, lo, &out->size, kSizeFields);
}

bool LuaArgToColor3B(lua_State* L, int lo, Color3B* out, const char*) {
    return readNumberFields(L, lo, out, kColor3BFields);
}

bool LuaArgToColor4B(lua_State* L, int lo, Color4B* out, const char*) {
    return readNumberFields(L, lo, out, kColor4BFields);
}

bool LuaArgToColor4F(lua_State* L, int lo, Color4F* out, const char*) {
    return readNumberFields(L, lo, out, kColor4FFields);
}

bool LuaArgToBlendFunc(lua_State* L, int lo, BlendFunc* out, const char*) {
    return readNumberFields(L, lo, out, kBlendFuncFields);
}

// The six keys are all required: a table lacking one is refused and *out keeps its old value,
// where the other structs would fill in a default.
bool LuaArgToAffineTransform(lua_State* L, int lo, AffineTransform* out, const char*) {
    return readNumberFields(L, lo, out, kAffineTransformFields, /*required=*/true);
}

bool LuaArgToMat4(lua_State* L, int lo, Mat4* out, const char*) {
    if (L == nullptr || out == nullptr || !lua_istable(L, lo)) return false;
    lo = absIndex(L, lo);
    // The exact length protects the pointer walk below, which writes one float into m for each
    // item. Items that are not numbers become 0, and t[1] lands in m[0].
    if (lua_objlen(L, lo) != 16) return false;
    float* m = out->m;
    return forEachArrayItem(L, lo, [&] {
        *m++ = isNumber(L, -1) ? LuaNumberToFloat(lua_tonumber(L, -1)) : 0.0f;
        return true;
    });
}

// On success with a non-empty table the caller receives an array made with new[] and has to
// release it with delete[]. One item that is not a table fails the whole call before anything is
// allocated.
bool LuaArgToVec2Array(lua_State* L, int lo, Vec2** out, int* count, const char* name) {
    if (L == nullptr || out == nullptr || count == nullptr || !isTable(L, lo)) return false;
    lo = absIndex(L, lo);
    // Succeeds without touching *out or *count, so the caller must set both beforehand.
    if (lua_objlen(L, lo) == 0) return true;
    // Read into a growing list first: the length alone may claim far more
    // elements than the table holds.
    std::vector<Vec2> points;
    const bool ok = forEachArrayItem(L, lo, [&] {
        Vec2 p;
        if (!lua_istable(L, -1) || !LuaArgToVec2(L, lua_gettop(L), &p, name)) return false;
        points.push_back(p);
        return true;
    });
    if (!ok) return false;
    if (points.size() > static_cast<size_t>(INT_MAX)) return false;
    auto* array = new Vec2[points.size()];
    for (size_t i = 0; i < points.size(); ++i) array[i] = points[i];
    *out = array;
    *count = static_cast<int>(points.size());
    return true;
}

// Appends to *out without clearing it. Items that are not numeric are skipped and the rest close
// up: {1, "x", "3"} adds 1 and 3.
bool LuaArgToIntVector(lua_State* L, int lo, std::vector<int>* out, const char*) {
    if (L == nullptr || out == nullptr || !isTable(L, lo) || lua_gettop(L) < absIndex(L, lo)) return false;
    return forEachArrayItem(L, lo, [&] {
        if (lua_isnumber(L, -1)) out->push_back(LuaNumberToInt32(lua_tonumber(L, -1)));
        return true;
    });
}

bool LuaArgToStringVector(lua_State* L, int lo, std::vector<std::string>* out, const char*) {
    if (L == nullptr || out == nullptr || !isTable(L, lo) || lua_gettop(L) < absIndex(L, lo)) return false;
    return forEachArrayItem(L, lo, [&] {
        if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
            size_t len = 0;
            // Converts the copy on the stack, so a number in the script's table stays a number.
            const char* s = lua_tolstring(L, -1, &len);
            out->emplace_back(s, len);
        }
        return true;
    });
}

// Gives true even when the value has no Value form, such as nil or a function; *out then keeps
// what it held. No root() call is needed because readElement enters the table itself.
bool LuaArgToValue(lua_State* L, int lo, Value* out, const char*) {
    if (L == nullptr || out == nullptr) return false;
    ReadWalk walk;
    Value v;
    if (readElement(L, lo, &v, walk)) *out = std::move(v);
    return true;
}

// Entries are merged into *out: equal keys are overwritten and others stay.
bool LuaArgToValueMap(lua_State* L, int lo, ValueMap* out, const char*) {
    if (L == nullptr || out == nullptr || !isTable(L, lo)) return false;
    lo = absIndex(L, lo);
    ReadWalk walk;
    // Puts the argument itself on the path, so a field referring back to it is recognised as a
    // cycle. No leave() follows because the walk ends with this call.
    walk.root(L, lo);
    return readValueMap(L, lo, out, walk);
}

bool LuaArgToValueMapIntKey(lua_State* L, int lo, ValueMapIntKey* out, const char*) {
    if (L == nullptr || out == nullptr || !isTable(L, lo)) return false;
    lo = absIndex(L, lo);
    ReadWalk walk;
    walk.root(L, lo);
    forEachTextKey(L, lo, [&](const std::string& key, int valueIndex) {
        Value v;
        // Different keys can meet in one integer: "7" and "7a" both give 7, and the one visited
        // last stays.
        if (readElement(L, valueIndex, &v, walk)) (*out)[leadingInt(key)] = std::move(v);
    });
    return true;
}

bool LuaArgToValueVector(lua_State* L, int lo, ValueVector* out, const char*) {
    if (L == nullptr || out == nullptr || !isTable(L, lo)) return false;
    lo = absIndex(L, lo);
    ReadWalk walk;
    walk.root(L, lo);
    return readValueVector(L, lo, out, walk);
}

bool LuaArgsToValueVector(lua_State* L, int count, ValueVector* out) {
    if (L == nullptr || out == nullptr || count == 0) return false;
    // Starts at 2 because slot 1 holds the object or class of a method call; a count of 3 reads
    // slots 2 to 4. Each argument gets its own walk, so a table passed twice is not a repeat and
    // the limits apply per argument.
    for (int i = 2; i <= count + 1; ++i) {
        ReadWalk walk;
        Value v;
        if (readElement(L, i, &v, walk)) out->push_back(std::move(v));
    }
    return true;
}

// Any argument is accepted: one that is not a table acts like an empty table and yields the
// defaults.
bool LuaArgToFontDefinition(lua_State* L, int lo, FontDefinition* out, const char*) {
    if (L == nullptr || out == nullptr) return false;
    lo = absIndex(L, lo);
    out->_shadow._shadowEnabled = false;
    out->_stroke._strokeEnabled = false;
    out->_fontFillColor = Color3B::WHITE;
    const bool table = lua_istable(L, lo);
    // Leaves exactly one value on the stack whether it returns true or false, so each call needs
    // one pop on both outcomes.
    auto push = [&](const char* key) {
        if (table) {
            lua_pushstring(L, key);
            lua_gettable(L, lo);
        } else {
            lua_pushnil(L);
        }
        return !lua_isnil(L, -1);
    };

    if (push("fontName")) {
        // A name that is present but not text gives an empty string; "Arial" is used only when the
        // key is absent.
        const char* s = lua_isstring(L, -1) ? lua_tostring(L, -1) : nullptr;
        out->_fontName = s ? s : "";
    } else {
        out->_fontName = "Arial";
    }
    lua_pop(L, 1);
    // The 32 is for a missing key only. A value that is not numeric reads as 0.
    out->_fontSize = push("fontSize") ? LuaNumberToInt32(lua_tonumber(L, -1)) : 32;
    lua_pop(L, 1);
    out->_alignment = push("fontAlignmentH") ? LuaNumberToInt32(lua_tonumber(L, -1)) : 0;
    lua_pop(L, 1);
    out->_vertAlignment = push("fontAlignmentV") ? LuaNumberToInt32(lua_tonumber(L, -1)) : 0;
    lua_pop(L, 1);
    // A table with missing components has them filled with 0, so {r=255} is pure red, while a
    // value that is not a table leaves the white set above.
    if (push("fontFillColor") && lua_istable(L, -1)) LuaArgToColor3B(L, lua_gettop(L), &out->_fontFillColor);
    lua_pop(L, 1);
    if (push("fontDimensions") && lua_istable(L, -1)) LuaArgToSize(L, lua_gettop(L), &out->_dimensions);
    lua_pop(L, 1);

    if (push("shadowEnabled")) {
        out->_shadow._shadowEnabled = lua_isboolean(L, -1) && lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
        // These defaults go in before the three keys are read, so that the script's own values
        // override them.
        if (out->_shadow._shadowEnabled) {
            out->_shadow._shadowOffset = Size(5, 5);
            out->_shadow._shadowBlur = 1;
            out->_shadow._shadowOpacity = 1;
        }
        if (push("shadowOffset") && lua_istable(L, -1)) LuaArgToSize(L, lua_gettop(L), &out->_shadow._shadowOffset);
        lua_pop(L, 1);
        if (push("shadowBlur")) out->_shadow._shadowBlur = LuaNumberToFloat(lua_tonumber(L, -1));
        lua_pop(L, 1);
        if (push("shadowOpacity")) out->_shadow._shadowOpacity = LuaNumberToFloat(lua_tonumber(L, -1));
        lua_pop(L, 1);
    } else {
        lua_pop(L, 1);
    }

    if (push("strokeEnabled")) {
        out->_stroke._strokeEnabled = lua_isboolean(L, -1) && lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
        // Stroke colour and size are looked up only when the stroke is on, whereas the shadow
        // details above are read even for shadowEnabled = false.
        if (out->_stroke._strokeEnabled) {
            out->_stroke._strokeSize = 1;
            out->_stroke._strokeColor = Color3B::BLUE;
            if (push("strokeColor") && lua_istable(L, -1))
                LuaArgToColor3B(L, lua_gettop(L), &out->_stroke._strokeColor);
            lua_pop(L, 1);
            if (push("strokeSize")) out->_stroke._strokeSize = LuaNumberToFloat(lua_tonumber(L, -1));
            lua_pop(L, 1);
        }
    } else {
        lua_pop(L, 1);
    }
    return true;
}

bool LuaArgToTTFConfig(lua_State* L, int lo, TTFConfig* out, const char*) {
    if (L == nullptr || out == nullptr || !isTable(L, lo)) return false;
    lo = absIndex(L, lo);
    auto get = [&](const char* key) {
        lua_pushstring(L, key);
        lua_gettable(L, lo);
    };
    auto isText = [&]() { return lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER; };

    get("fontFilePath");
    out->fontFilePath = isText() ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    get("fontSize");
    // The size passes through an integer, so 24.5 becomes 24. Numeric strings are not accepted
    // here and give 0.
    out->fontSize = lua_type(L, -1) == LUA_TNUMBER ? static_cast<float>(LuaNumberToInt32(lua_tonumber(L, -1))) : 0.0f;
    lua_pop(L, 1);
    get("glyphs");
    out->glyphs = static_cast<GlyphCollection>(lua_type(L, -1) == LUA_TNUMBER ? LuaNumberToInt32(lua_tonumber(L, -1))
                                                                              : 1);
    lua_pop(L, 1);
    get("customGlyphs");
    if (isText()) {
        lua_tostring(L, -1);  // a number becomes a string in this slot
        // Anchor the string: the table may not hold it (numbers) or may drop it.
        lua_pushstring(L, kGlyphAnchor);
        // The text is at -2 now that the anchor key lies above it. The set then removes the key
        // and this copy, which brings the text back to the top for the read below.
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
        // Only a pointer into Lua's string is stored. It is sure to hold until another call with
        // custom glyphs replaces the single anchor, so a caller that needs it longer must copy the
        // text.
        out->customGlyphs = lua_tostring(L, -1);
    } else {
        out->customGlyphs = "";
    }
    lua_pop(L, 1);
    get("distanceFieldEnabled");
    out->distanceFieldEnabled = lua_isboolean(L, -1) && lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    get("outlineSize");
    out->outlineSize = lua_type(L, -1) == LUA_TNUMBER ? LuaNumberToInt32(lua_tonumber(L, -1)) : 0;
    lua_pop(L, 1);
    return true;
}

// ----------------------------------------------------------------- pushers

void PushVec2ToLua(lua_State* L, const Vec2& v) { pushNumberFields(L, v, kVec2Fields); }

void PushVec3ToLua(lua_State* L, const Vec3& v) { pushNumberFields(L, v, kVec3Fields); }

void PushQuaternionToLua(lua_State* L, const Quaternion& v) { pushNumberFields(L, v, kQuaternionFields); }

void PushSizeToLua(lua_State* L, const Size& v) { pushNumberFields(L, v, kSizeFields); }

// Writes origin and size into one flat table, the form LuaArgToRect reads.
void PushRectToLua(lua_State* L, const Rect& v) {
    if (L == nullptr) return;
    lua_newtable(L);
    setNumberFields(L, v.origin, kVec2Fields);
    setNumberFields(L, v.size, kSizeFields);
}

void PushColor3BToLua(lua_State* L, const Color3B& v) { pushNumberFields(L, v, kColor3BFields); }

void PushColor4BToLua(lua_State* L, const Color4B& v) { pushNumberFields(L, v, kColor4BFields); }

void PushColor4FToLua(lua_State* L, const Color4F& v) { pushNumberFields(L, v, kColor4FFields); }

void PushBlendFuncToLua(lua_State* L, const BlendFunc& v) { pushNumberFields(L, v, kBlendFuncFields); }

void PushAffineTransformToLua(lua_State* L, const AffineTransform& v) { pushNumberFields(L, v, kAffineTransformFields); }

// Gives 16 numbers at indices 1 to 16 in the order of m, which LuaArgToMat4 takes back unchanged.
void PushMat4ToLua(lua_State* L, const Mat4& v) {
    if (L == nullptr) return;
    pushArray(L, v.m, [&](float x) {
        lua_pushnumber(L, x);
        return true;
    });
}

namespace {
// A shader variable: where it is (location or index), size, type, name.
void pushShaderVariable(lua_State* L, const char* whereKey, double where, int32_t size, uint32_t type,
                        const std::string& name) {
    if (L == nullptr) return;
    lua_newtable(L);
    setNumberField(L, whereKey, where);
    setNumberField(L, "size", size);
    setNumberField(L, "type", type);
    setStringField(L, "name", name);
}
}  // namespace

void PushUniformToLua(lua_State* L, const Uniform& v) {
    pushShaderVariable(L, "location", v.location, v.size, v.type, v.name);
}

void PushVertexAttribToLua(lua_State* L, const VertexAttrib& v) {
    pushShaderVariable(L, "index", v.index, v.size, v.type, v.name);
}

void PushTTFConfigToLua(lua_State* L, const TTFConfig& v) {
    if (L == nullptr) return;
    lua_newtable(L);
    setStringField(L, "fontFilePath", v.fontFilePath);
    setNumberField(L, "fontSize", v.fontSize);
    setNumberField(L, "glyphs", static_cast<int>(v.glyphs));
    // The pointer may be null, and building a std::string from null is undefined, so an empty text
    // stands in.
    setStringField(L, "customGlyphs", v.customGlyphs ? v.customGlyphs : "");
    setBoolField(L, "distanceFieldEnabled", v.distanceFieldEnabled);
    setNumberField(L, "outlineSize", v.outlineSize);
}

void PushFontDefinitionToLua(lua_State* L, const FontDefinition& v) {
    if (L == nullptr) return;
    lua_newtable(L);
    setStringField(L, "fontName", v._fontName);
    setNumberField(L, "fontSize", v._fontSize);
    setNumberField(L, "fontAlignmentH", v._alignment);
    setNumberField(L, "fontAlignmentV", v._vertAlignment);
    // For a nested table the key goes first and the pusher then leaves its new table above it, so
    // the outer table is at -3 for the set. The same three steps repeat for the other nested
    // fields.
    lua_pushstring(L, "fontFillColor");
    PushColor3BToLua(L, v._fontFillColor);
    lua_rawset(L, -3);
    lua_pushstring(L, "fontDimensions");
    PushSizeToLua(L, v._dimensions);
    lua_rawset(L, -3);
    // Shadow and stroke details are written even when switched off, so the script finds the same
    // keys each time.
    setBoolField(L, "shadowEnabled", v._shadow._shadowEnabled);
    lua_pushstring(L, "shadowOffset");
    PushSizeToLua(L, v._shadow._shadowOffset);
    lua_rawset(L, -3);
    setNumberField(L, "shadowBlur", v._shadow._shadowBlur);
    setNumberField(L, "shadowOpacity", v._shadow._shadowOpacity);
    setBoolField(L, "strokeEnabled", v._stroke._strokeEnabled);
    lua_pushstring(L, "strokeColor");
    PushColor3BToLua(L, v._stroke._strokeColor);
    lua_rawset(L, -3);
    setNumberField(L, "strokeSize", v._stroke._strokeSize);
}

void PushIntVectorToLua(lua_State* L, const std::vector<int>& v) {
    if (L == nullptr) return;
    pushArray(L, v, [&](int x) {
        lua_pushnumber(L, x);
        return true;
    });
}

void PushStringVectorToLua(lua_State* L, const std::vector<std::string>& v) {
    if (L == nullptr) return;
    pushArray(L, v, [&](const std::string& s) {
        lua_pushstring(L, s.c_str());
        return true;
    });
}

// Leaves one value for any kind; those with no script form, such as NONE, arrive as nil.
void PushValueToLua(lua_State* L, const Value& v) {
    if (L == nullptr) return;
    pushValue(L, v, 0);
}

void PushValueVectorToLua(lua_State* L, const ValueVector& v) {
    if (L == nullptr) return;
    pushVector(L, v, 0);
}

void PushValueMapToLua(lua_State* L, const ValueMap& v) {
    if (L == nullptr) return;
    pushMap(L, v, 0);
}

void PushValueMapIntKeyToLua(lua_State* L, const ValueMapIntKey& v) {
    if (L == nullptr) return;
    pushIntKeyMap(L, v, 0);
}

// With a valid state exactly one value is pushed. The null test must precede the last call, which
// reads the object's id and takes the address of its _luaID so that the binding can record its
// reference there.
void PushObjectOrNil(lua_State* L, const char* type, Ref* object) {
    if (L == nullptr) return;
    if (object == nullptr) {
        lua_pushnil(L);
        return;
    }
    toluafix_push_object(L, static_cast<int>(object->_ID), &object->_luaID, object, type);
}
