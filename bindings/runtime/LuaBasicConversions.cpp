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

int absIndex(lua_State* L, int lo) { return (lo < 0 && lo > LUA_REGISTRYINDEX) ? lua_gettop(L) + lo + 1 : lo; }

bool isNumber(lua_State* L, int lo) {
    tolua_Error err;
    return tolua_isnumber(L, lo, 0, &err) != 0;
}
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
    lua_pushstring(L, key);
    lua_gettable(L, lo);
    const double v = lua_isnil(L, -1) ? def : lua_tonumber(L, -1);
    lua_pop(L, 1);
    return v;
}

bool hasField(lua_State* L, int lo, const char* key) {
    lua_pushstring(L, key);
    lua_gettable(L, lo);
    const bool present = !lua_isnil(L, -1);
    lua_pop(L, 1);
    return present;
}

uint8_t toByte(double d) { return static_cast<uint8_t>(static_cast<uint32_t>(LuaNumberToInt32(d)) & 0xFFu); }

// Shared state of one value conversion: tables already met, current depth.
struct ReadWalk {
    std::unordered_set<const void*> visited;
    int depth = 0;
};

bool readValueVector(lua_State* L, int lo, ValueVector* out, ReadWalk& walk);
bool readValueMap(lua_State* L, int lo, ValueMap* out, ReadWalk& walk);

// Converts one element value (table by the element-1 rule, string, boolean,
// number as double). False: skip it.
bool readElement(lua_State* L, int lo, Value* out, ReadWalk& walk) {
    lo = absIndex(L, lo);
    switch (lua_type(L, lo)) {
        case LUA_TTABLE: {
            const void* p = lua_topointer(L, lo);
            if (walk.depth >= kLuaValueMaxDepth || !walk.visited.insert(p).second || !lua_checkstack(L, 8))
                return false;
            ++walk.depth;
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
            --walk.depth;
            return true;
        }
        case LUA_TSTRING: {
            size_t len = 0;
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
        default:
            return false;
    }
}

bool readValueVector(lua_State* L, int lo, ValueVector* out, ReadWalk& walk) {
    lo = absIndex(L, lo);
    const size_t len = lua_objlen(L, lo);
    for (size_t i = 1; i <= len; ++i) {
        lua_pushinteger(L, static_cast<lua_Integer>(i));
        lua_gettable(L, lo);
        if (!lua_isnil(L, -1)) {
            Value v;
            if (readElement(L, -1, &v, walk)) out->push_back(std::move(v));
        }
        lua_pop(L, 1);
    }
    return true;
}

// Calls fn(key text, value index) for every string or number key.
template <typename Fn>
void forEachTextKey(lua_State* L, int lo, Fn fn) {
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
        lua_pop(L, 1);
    }
}

bool readValueMap(lua_State* L, int lo, ValueMap* out, ReadWalk& walk) {
    forEachTextKey(L, lo, [&](const std::string& key, int valueIndex) {
        Value v;
        if (readElement(L, valueIndex, &v, walk)) (*out)[key] = std::move(v);
    });
    return true;
}

int leadingInt(const std::string& text) {
    errno = 0;
    const long v = std::strtol(text.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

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
    lua_newtable(L);
    int index = 1;
    for (const Value& v : vec) {
        if (!isPushable(v)) continue;
        lua_pushinteger(L, index++);
        pushValue(L, v, depth + 1);
        lua_rawset(L, -3);
    }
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

}  // namespace

int32_t LuaNumberToInt32(double d) {
    if (!(d > -2147483649.0 && d < 2147483648.0)) return INT32_MIN;  // NaN too
    return static_cast<int32_t>(d);
}

int64_t LuaNumberToInt64(double d) {
    if (std::isnan(d)) return 0;
    if (d >= 9223372036854775808.0) return INT64_MAX;
    if (d < -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(d);
}

float LuaNumberToFloat(double d) {
    if (std::isnan(d)) return NAN;
    if (d > FLT_MAX) return INFINITY;
    if (d < -FLT_MAX) return -INFINITY;
    return static_cast<float>(d);
}

bool LuaArgIsUsertype(lua_State* L, int lo, const char* type, bool allowDefault) {
    if (L == nullptr) return false;
    lo = absIndex(L, lo);
    if (allowDefault && lua_gettop(L) < lo) return true;
    if (lua_isnil(L, lo)) return true;
    tolua_Error err;
    if (lua_isuserdata(L, lo)) return tolua_isusertype(L, lo, type, 0, &err) != 0;
    if (lua_istable(L, lo)) {
        lua_pushstring(L, ".c_instance");
        lua_gettable(L, lo);
        const bool ok = lua_isuserdata(L, -1) && tolua_isusertype(L, lua_gettop(L), type, 0, &err) != 0;
        lua_pop(L, 1);
        return ok;
    }
    return false;
}

bool LuaArgToBoolean(lua_State* L, int lo, bool* out, const char*) {
    if (L == nullptr || out == nullptr || !isBoolean(L, lo)) return false;
    *out = lua_toboolean(L, lo) != 0;
    return true;
}

bool LuaArgToNumber(lua_State* L, int lo, double* out, const char*) {
    if (L == nullptr || out == nullptr || !isNumber(L, lo)) return false;
    *out = lua_tonumber(L, lo);
    return true;
}

bool LuaArgToInt32(lua_State* L, int lo, int32_t* out, const char*) {
    if (L == nullptr || out == nullptr || !isNumber(L, lo)) return false;
    *out = LuaNumberToInt32(lua_tonumber(L, lo));
    return true;
}

bool LuaArgToLong(lua_State* L, int lo, int32_t* out, const char* name) { return LuaArgToInt32(L, lo, out, name); }
bool LuaArgToSsize(lua_State* L, int lo, int32_t* out, const char* name) { return LuaArgToInt32(L, lo, out, name); }

bool LuaArgToUint32(lua_State* L, int lo, uint32_t* out, const char*) {
    if (L == nullptr || out == nullptr || !isNumber(L, lo)) return false;
    *out = static_cast<uint32_t>(static_cast<uint64_t>(LuaNumberToInt64(lua_tonumber(L, lo))));
    return true;
}

bool LuaArgToUint16(lua_State* L, int lo, uint16_t* out, const char*) {
    if (L == nullptr || out == nullptr || !isNumber(L, lo)) return false;
    *out = static_cast<uint16_t>(static_cast<uint64_t>(LuaNumberToInt64(lua_tonumber(L, lo))) & 0xFFFFu);
    return true;
}

bool LuaArgToUshort(lua_State* L, int lo, uint16_t* out, const char*) {
    if (L == nullptr || out == nullptr || !isNumber(L, lo)) return false;
    *out = toByte(lua_tonumber(L, lo));
    return true;
}

bool LuaArgToLongLong(lua_State* L, int lo, int64_t* out, const char*) {
    if (L == nullptr || out == nullptr || !isNumber(L, lo)) return false;
    *out = LuaNumberToInt64(lua_tonumber(L, lo));
    return true;
}

bool LuaArgToStdString(lua_State* L, int lo, std::string* out, const char*) {
    if (L == nullptr || out == nullptr || !isString(L, lo)) return false;
    if (lua_isnil(L, lo) || lua_gettop(L) < absIndex(L, lo)) {
        out->clear();
        return true;
    }
    size_t len = 0;
    const char* s = lua_tolstring(L, lo, &len);
    out->assign(s ? s : "", s ? len : 0);
    return true;
}

bool LuaArgToVec2(lua_State* L, int lo, Vec2* out, const char*) {
    if (L == nullptr || out == nullptr || !isTable(L, lo)) return false;
    lo = absIndex(L, lo);
    out->x = LuaNumberToFloat(readNumberField(L, lo, "x", 0));
    out->y = LuaNumberToFloat(readNumberField(L, lo, "y", 0));
    return true;
}

bool LuaArgToVec3(lua_State* L, int lo, Vec3* out, const char*) {
    if (L == nullptr || out == nullptr || !isTable(L, lo)) return false;
    lo = absIndex(L, lo);
    out->x = LuaNumberToFloat(readNumberField(L, lo, "x", 0));
    out->y = LuaNumberToFloat(readNumberField(L, lo, "y", 0));
    out->z = LuaNumberToFloat(readNumberField(L, lo, "z", 0));
    return true;
}

bool LuaArgToVec4(lua_State* L, int lo, Vec4* out, const char*) {
    if (L == nullptr || out == nullptr || !isTable(L, lo)) return false;
    lo = absIndex(L, lo);
    out->x = LuaNumberToFloat(readNumberField(L, lo, "x", 0));
    out->y = LuaNumberToFloat(readNumberField(L, lo, "y", 0));
    out->z = LuaNumberToFloat(readNumberField(L, lo, "z", 0));
    out->w = LuaNumberToFloat(readNumberField(L, lo, "w", 0));
    return true;
}

bool LuaArgToQuaternion(lua_State* L, int lo, Quaternion* out, const char* name) {
    if (out == nullptr) return false;
    Vec4 v;
    if (!LuaArgToVec4(L, lo, &v, name)) return false;
    *out = Quaternion(v.x, v.y, v.z, v.w);
    return true;
}

bool LuaArgToSize(lua_State* L, int lo, Size* out, const char*) {
    if (L == nullptr || out == nullptr || !isTable(L, lo)) return false;
    lo = absIndex(L, lo);
    out->width = LuaNumberToFloat(readNumberField(L, lo, "width", 0));
    out->height = LuaNumberToFloat(readNumberField(L, lo, "height", 0));
    return true;
}

bool LuaArgToRect(lua_State* L, int lo, Rect* out, const char*) {
    if (L == nullptr || out == nullptr || !isTable(L, lo)) return false;
    lo = absIndex(L, lo);
    out->origin.x = LuaNumberToFloat(readNumberField(L, lo, "x", 0));
    out->origin.y = LuaNumberToFloat(readNumberField(L, lo, "y", 0));
    out->size.width = LuaNumberToFloat(readNumberField(L, lo, "width", 0));
    out->size.height = LuaNumberToFloat(readNumberField(L, lo, "height", 0));
    return true;
}

bool LuaArgToColor3B(lua_State* L, int lo, Color3B* out, const char*) {
    if (L == nullptr || out == nullptr || !isTable(L, lo)) return false;
    lo = absIndex(L, lo);
    out->r = toByte(readNumberField(L, lo, "r", 0));
    out->g = toByte(readNumberField(L, lo, "g", 0));
    out->b = toByte(readNumberField(L, lo, "b", 0));
    return true;
}

bool LuaArgToColor4B(lua_State* L, int lo, Color4B* out, const char*) {
    if (L == nullptr || out == nullptr || !isTable(L, lo)) return false;
    lo = absIndex(L, lo);
    out->r = toByte(readNumberField(L, lo, "r", 0));
    out->g = toByte(readNumberField(L, lo, "g", 0));
    out->b = toByte(readNumberField(L, lo, "b", 0));
    out->a = toByte(readNumberField(L, lo, "a", 255));
    return true;
}

bool LuaArgToColor4F(lua_State* L, int lo, Color4F* out, const char*) {
    if (L == nullptr || out == nullptr || !isTable(L, lo)) return false;
    lo = absIndex(L, lo);
    out->r = LuaNumberToFloat(readNumberField(L, lo, "r", 0));
    out->g = LuaNumberToFloat(readNumberField(L, lo, "g", 0));
    out->b = LuaNumberToFloat(readNumberField(L, lo, "b", 0));
    out->a = LuaNumberToFloat(readNumberField(L, lo, "a", 0));
    return true;
}

bool LuaArgToBlendFunc(lua_State* L, int lo, BlendFunc* out, const char*) {
    if (L == nullptr || out == nullptr || !isTable(L, lo)) return false;
    lo = absIndex(L, lo);
    out->src = static_cast<uint32_t>(static_cast<uint64_t>(LuaNumberToInt64(readNumberField(L, lo, "src", 0))));
    out->dst = static_cast<uint32_t>(static_cast<uint64_t>(LuaNumberToInt64(readNumberField(L, lo, "dst", 0))));
    return true;
}

bool LuaArgToAffineTransform(lua_State* L, int lo, AffineTransform* out, const char*) {
    if (L == nullptr || out == nullptr || !isTable(L, lo)) return false;
    lo = absIndex(L, lo);
    static const char* const keys[] = {"a", "b", "c", "d", "tx", "ty"};
    double v[6];
    for (int i = 0; i < 6; ++i) {
        if (!hasField(L, lo, keys[i])) return false;
        v[i] = readNumberField(L, lo, keys[i], 0);
    }
    out->a = LuaNumberToFloat(v[0]);
    out->b = LuaNumberToFloat(v[1]);
    out->c = LuaNumberToFloat(v[2]);
    out->d = LuaNumberToFloat(v[3]);
    out->tx = LuaNumberToFloat(v[4]);
    out->ty = LuaNumberToFloat(v[5]);
    return true;
}

bool LuaArgToMat4(lua_State* L, int lo, Mat4* out, const char*) {
    if (L == nullptr || out == nullptr || !lua_istable(L, lo)) return false;
    lo = absIndex(L, lo);
    if (lua_objlen(L, lo) != 16) return false;
    for (int i = 0; i < 16; ++i) {
        lua_pushinteger(L, i + 1);
        lua_gettable(L, lo);
        out->m[i] = isNumber(L, -1) ? LuaNumberToFloat(lua_tonumber(L, -1)) : 0.0f;
        lua_pop(L, 1);
    }
    return true;
}

bool LuaArgToVec2Array(lua_State* L, int lo, Vec2** out, int* count, const char* name) {
    if (L == nullptr || out == nullptr || count == nullptr || !isTable(L, lo)) return false;
    lo = absIndex(L, lo);
    const size_t n = lua_objlen(L, lo);
    if (n == 0) return true;
    // Read into a growing list first: the length alone may claim far more
    // elements than the table holds.
    std::vector<Vec2> points;
    for (size_t i = 1; i <= n; ++i) {
        lua_pushinteger(L, static_cast<lua_Integer>(i));
        lua_gettable(L, lo);
        Vec2 p;
        const bool ok = lua_istable(L, -1) && LuaArgToVec2(L, lua_gettop(L), &p, name);
        lua_pop(L, 1);
        if (!ok) return false;
        points.push_back(p);
    }
    if (points.size() > static_cast<size_t>(INT_MAX)) return false;
    auto* array = new Vec2[points.size()];
    for (size_t i = 0; i < points.size(); ++i) array[i] = points[i];
    *out = array;
    *count = static_cast<int>(points.size());
    return true;
}

bool LuaArgToIntVector(lua_State* L, int lo, std::vector<int>* out, const char*) {
    if (L == nullptr || out == nullptr || !isTable(L, lo) || lua_gettop(L) < absIndex(L, lo)) return false;
    lo = absIndex(L, lo);
    const size_t n = lua_objlen(L, lo);
    for (size_t i = 1; i <= n; ++i) {
        lua_pushinteger(L, static_cast<lua_Integer>(i));
        lua_gettable(L, lo);
        if (lua_isnumber(L, -1)) out->push_back(LuaNumberToInt32(lua_tonumber(L, -1)));
        lua_pop(L, 1);
    }
    return true;
}

bool LuaArgToStringVector(lua_State* L, int lo, std::vector<std::string>* out, const char*) {
    if (L == nullptr || out == nullptr || !isTable(L, lo) || lua_gettop(L) < absIndex(L, lo)) return false;
    lo = absIndex(L, lo);
    const size_t n = lua_objlen(L, lo);
    for (size_t i = 1; i <= n; ++i) {
        lua_pushinteger(L, static_cast<lua_Integer>(i));
        lua_gettable(L, lo);
        if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
            size_t len = 0;
            const char* s = lua_tolstring(L, -1, &len);
            out->emplace_back(s, len);
        }
        lua_pop(L, 1);
    }
    return true;
}

bool LuaArgToValue(lua_State* L, int lo, Value* out, const char*) {
    if (L == nullptr || out == nullptr) return false;
    ReadWalk walk;
    Value v;
    if (readElement(L, lo, &v, walk)) *out = std::move(v);
    return true;
}

bool LuaArgToValueMap(lua_State* L, int lo, ValueMap* out, const char*) {
    if (L == nullptr || out == nullptr || !isTable(L, lo)) return false;
    lo = absIndex(L, lo);
    ReadWalk walk;
    walk.visited.insert(lua_topointer(L, lo));
    walk.depth = 1;
    return readValueMap(L, lo, out, walk);
}

bool LuaArgToValueMapIntKey(lua_State* L, int lo, ValueMapIntKey* out, const char*) {
    if (L == nullptr || out == nullptr || !isTable(L, lo)) return false;
    lo = absIndex(L, lo);
    ReadWalk walk;
    walk.visited.insert(lua_topointer(L, lo));
    walk.depth = 1;
    forEachTextKey(L, lo, [&](const std::string& key, int valueIndex) {
        Value v;
        if (readElement(L, valueIndex, &v, walk)) (*out)[leadingInt(key)] = std::move(v);
    });
    return true;
}

bool LuaArgToValueVector(lua_State* L, int lo, ValueVector* out, const char*) {
    if (L == nullptr || out == nullptr || !isTable(L, lo)) return false;
    lo = absIndex(L, lo);
    ReadWalk walk;
    walk.visited.insert(lua_topointer(L, lo));
    walk.depth = 1;
    return readValueVector(L, lo, out, walk);
}

bool LuaArgsToValueVector(lua_State* L, int count, ValueVector* out) {
    if (L == nullptr || out == nullptr || count == 0) return false;
    for (int i = 2; i <= count + 1; ++i) {
        ReadWalk walk;
        Value v;
        if (readElement(L, i, &v, walk)) out->push_back(std::move(v));
    }
    return true;
}

bool LuaArgToFontDefinition(lua_State* L, int lo, FontDefinition* out, const char*) {
    if (L == nullptr || out == nullptr) return false;
    lo = absIndex(L, lo);
    out->_shadow._shadowEnabled = false;
    out->_stroke._strokeEnabled = false;
    out->_fontFillColor = Color3B::WHITE;
    const bool table = lua_istable(L, lo);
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
        const char* s = lua_isstring(L, -1) ? lua_tostring(L, -1) : nullptr;
        out->_fontName = s ? s : "";
    } else {
        out->_fontName = "Arial";
    }
    lua_pop(L, 1);
    out->_fontSize = push("fontSize") ? LuaNumberToInt32(lua_tonumber(L, -1)) : 32;
    lua_pop(L, 1);
    out->_alignment = push("fontAlignmentH") ? LuaNumberToInt32(lua_tonumber(L, -1)) : 0;
    lua_pop(L, 1);
    out->_vertAlignment = push("fontAlignmentV") ? LuaNumberToInt32(lua_tonumber(L, -1)) : 0;
    lua_pop(L, 1);
    if (push("fontFillColor") && lua_istable(L, -1)) LuaArgToColor3B(L, lua_gettop(L), &out->_fontFillColor);
    lua_pop(L, 1);
    if (push("fontDimensions") && lua_istable(L, -1)) LuaArgToSize(L, lua_gettop(L), &out->_dimensions);
    lua_pop(L, 1);

    if (push("shadowEnabled")) {
        out->_shadow._shadowEnabled = lua_isboolean(L, -1) && lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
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
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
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

void PushVec2ToLua(lua_State* L, const Vec2& v) {
    if (L == nullptr) return;
    lua_newtable(L);
    setNumberField(L, "x", v.x);
    setNumberField(L, "y", v.y);
}

void PushVec3ToLua(lua_State* L, const Vec3& v) {
    if (L == nullptr) return;
    lua_newtable(L);
    setNumberField(L, "x", v.x);
    setNumberField(L, "y", v.y);
    setNumberField(L, "z", v.z);
}

void PushQuaternionToLua(lua_State* L, const Quaternion& v) {
    if (L == nullptr) return;
    lua_newtable(L);
    setNumberField(L, "x", v.x);
    setNumberField(L, "y", v.y);
    setNumberField(L, "z", v.z);
    setNumberField(L, "w", v.w);
}

void PushSizeToLua(lua_State* L, const Size& v) {
    if (L == nullptr) return;
    lua_newtable(L);
    setNumberField(L, "width", v.width);
    setNumberField(L, "height", v.height);
}

void PushRectToLua(lua_State* L, const Rect& v) {
    if (L == nullptr) return;
    lua_newtable(L);
    setNumberField(L, "x", v.origin.x);
    setNumberField(L, "y", v.origin.y);
    setNumberField(L, "width", v.size.width);
    setNumberField(L, "height", v.size.height);
}

void PushColor3BToLua(lua_State* L, const Color3B& v) {
    if (L == nullptr) return;
    lua_newtable(L);
    setNumberField(L, "r", v.r);
    setNumberField(L, "g", v.g);
    setNumberField(L, "b", v.b);
}

void PushColor4BToLua(lua_State* L, const Color4B& v) {
    if (L == nullptr) return;
    lua_newtable(L);
    setNumberField(L, "r", v.r);
    setNumberField(L, "g", v.g);
    setNumberField(L, "b", v.b);
    setNumberField(L, "a", v.a);
}

void PushColor4FToLua(lua_State* L, const Color4F& v) {
    if (L == nullptr) return;
    lua_newtable(L);
    setNumberField(L, "r", v.r);
    setNumberField(L, "g", v.g);
    setNumberField(L, "b", v.b);
    setNumberField(L, "a", v.a);
}

void PushBlendFuncToLua(lua_State* L, const BlendFunc& v) {
    if (L == nullptr) return;
    lua_newtable(L);
    setNumberField(L, "src", v.src);
    setNumberField(L, "dst", v.dst);
}

void PushAffineTransformToLua(lua_State* L, const AffineTransform& v) {
    if (L == nullptr) return;
    lua_newtable(L);
    setNumberField(L, "a", v.a);
    setNumberField(L, "b", v.b);
    setNumberField(L, "c", v.c);
    setNumberField(L, "d", v.d);
    setNumberField(L, "tx", v.tx);
    setNumberField(L, "ty", v.ty);
}

void PushMat4ToLua(lua_State* L, const Mat4& v) {
    if (L == nullptr) return;
    lua_newtable(L);
    for (int i = 0; i < 16; ++i) {
        lua_pushinteger(L, i + 1);
        lua_pushnumber(L, v.m[i]);
        lua_rawset(L, -3);
    }
}

void PushUniformToLua(lua_State* L, const Uniform& v) {
    if (L == nullptr) return;
    lua_newtable(L);
    setNumberField(L, "location", v.location);
    setNumberField(L, "size", v.size);
    setNumberField(L, "type", v.type);
    setStringField(L, "name", v.name);
}

void PushVertexAttribToLua(lua_State* L, const VertexAttrib& v) {
    if (L == nullptr) return;
    lua_newtable(L);
    setNumberField(L, "index", v.index);
    setNumberField(L, "size", v.size);
    setNumberField(L, "type", v.type);
    setStringField(L, "name", v.name);
}

void PushTTFConfigToLua(lua_State* L, const TTFConfig& v) {
    if (L == nullptr) return;
    lua_newtable(L);
    setStringField(L, "fontFilePath", v.fontFilePath);
    setNumberField(L, "fontSize", v.fontSize);
    setNumberField(L, "glyphs", static_cast<int>(v.glyphs));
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
    lua_pushstring(L, "fontFillColor");
    PushColor3BToLua(L, v._fontFillColor);
    lua_rawset(L, -3);
    lua_pushstring(L, "fontDimensions");
    PushSizeToLua(L, v._dimensions);
    lua_rawset(L, -3);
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
    lua_newtable(L);
    int index = 1;
    for (int x : v) {
        lua_pushinteger(L, index++);
        lua_pushnumber(L, x);
        lua_rawset(L, -3);
    }
}

void PushStringVectorToLua(lua_State* L, const std::vector<std::string>& v) {
    if (L == nullptr) return;
    lua_newtable(L);
    int index = 1;
    for (const std::string& s : v) {
        lua_pushinteger(L, index++);
        lua_pushstring(L, s.c_str());
        lua_rawset(L, -3);
    }
}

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

void PushObjectOrNil(lua_State* L, const char* type, Ref* object) {
    if (L == nullptr) return;
    if (object == nullptr) {
        lua_pushnil(L);
        return;
    }
    toluafix_push_object(L, static_cast<int>(object->_ID), &object->_luaID, object, type);
}
