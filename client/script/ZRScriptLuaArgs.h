// Argument helpers shared by every file that registers ZRScript methods for
// Lua: the bindings' error texts, the receiver check and checked numbers.
// Registration files call these inside the open "ZRScript" class module.
#pragma once

#include <cstdint>
#include <string>

#include "bindings/runtime/LuaBasicConversions.h"
#include "bindings/runtime/LuaBindingRuntime.h"
#include "core/ZREngine.h"
#include "lua.hpp"
#include "script/ZRScript.h"
#include "tolua++.h"

namespace zrscriptlua {

inline int wrongCount(lua_State* L, const char* method, int argc, int expected) {
    const std::string full = std::string("ZRScript:") + method;
    luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n", full.c_str(), argc, expected);
    return 0;
}

inline int invalid(lua_State* L, const char* method) {
    luaL_error(L, "invalid arguments in function 'lua_ZR_ZRScript_%s'", method);
    return 0;
}

// The client's own script service, which the class table ZRScript stands for.
inline cocos2d::Ref* clientScript() { return g_pEngine != nullptr ? g_pEngine->getScript() : nullptr; }

// The receiver: a live ZRScript object or the class table (the client's
// service); null otherwise (the caller raises).
inline ZRScript* self(lua_State* L) { return dynamic_cast<ZRScript*>(BindRefSelf(L, "ZRScript", clientScript)); }

inline std::string str(lua_State* L, int index) {
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return text ? std::string(text, length) : std::string();
}

inline bool isStr(lua_State* L, int index) { return lua_type(L, index) == LUA_TSTRING; }
inline bool isNum(lua_State* L, int index) { return lua_type(L, index) == LUA_TNUMBER; }
inline bool isBool(lua_State* L, int index) { return lua_type(L, index) == LUA_TBOOLEAN; }
// Numbers by the bindings' checked rules: NaN, infinities and values out of
// range never reach a bare float-to-integer cast.
inline int32_t i32(lua_State* L, int index) { return LuaNumberToInt32(lua_tonumber(L, index)); }
inline int64_t i64(lua_State* L, int index) { return LuaNumberToInt64(lua_tonumber(L, index)); }
inline uint32_t u32(lua_State* L, int index) { return static_cast<uint32_t>(static_cast<uint64_t>(i64(L, index))); }

// Methods without a result give the receiver back.
inline int receiver(lua_State* L) {
    lua_settop(L, 1);
    return 1;
}

}  // namespace zrscriptlua

// A method's wrapper, named as the generated ones are; the body starts with
// ZR_SELF, which checks the receiver and sets argc.
#define ZR_METHOD(NAME) int lua_ZR_ZRScript_##NAME(lua_State* L)
#define ZR_SELF(NAME)                                    \
    ZRScript* cobj = ::zrscriptlua::self(L);             \
    if (!cobj) return ::zrscriptlua::invalid(L, #NAME);  \
    const int argc = lua_gettop(L) - 1;
