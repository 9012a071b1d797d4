#pragma once
// What the hand-written script methods share: their count texts, tolua's
// defaulting readers, the receiver check and the way a body raises an error
// (through BindRun, once no C++ object of the call is alive).
#include <cstdarg>
#include <string>

#include "bindings/runtime/LuaBindingRuntime.h"
#include "bindings/runtime/tolua_fix.h"
#include "engine/CCEventDispatcher.h"
#include "engine/CCScriptSupport.h"
#include "script/LuaEngine.h"
#include "script/ScriptHandlerMgr.h"

namespace zrmanual {

using namespace cocos2d;


inline constexpr const char* kManualCountText = "%s has wrong number of arguments: %d, was expecting %d\n";

// Pushes "<where>message" and tells BindRun to raise it once the body returned.
inline int ManualRaise(lua_State* L, const char* format, ...) {
    luaL_where(L, 1);
    va_list args;
    va_start(args, format);
    lua_pushvfstring(L, format, args);
    va_end(args);
    lua_concat(L, 2);
    return kBindErrRaise;
}

inline int ManualArgc(lua_State* L) { return lua_gettop(L) - 1; }

// Sets (or replaces) one function of a registered class; a class that is not
// registered is left alone.
inline void ManualStoreMethod(lua_State* L, const char* type, const char* name, lua_CFunction fn) {
    luaL_getmetatable(L, type);
    if (lua_istable(L, -1)) {
        lua_pushstring(L, name);
        lua_pushcfunction(L, fn);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

// The receiver as a live object of the script type and of the native class.
template <class T>
inline T* ManualSelf(lua_State* L, const char* type) {
    return dynamic_cast<T*>(BindRefSelf(L, type));
}

// tolua's defaulting readers: a value of another type reads as the default.
inline double ManualNumber(lua_State* L, int lo, double def) { return lua_isnumber(L, lo) ? lua_tonumber(L, lo) : def; }
inline bool ManualBoolean(lua_State* L, int lo, bool def) {
    if (lua_gettop(L) < lo || lua_isnil(L, lo)) return def;
    return lua_toboolean(L, lo) != 0;
}
inline std::string ManualString(lua_State* L, int lo) {
    if (lua_type(L, lo) != LUA_TSTRING && lua_type(L, lo) != LUA_TNUMBER) return std::string();
    size_t len = 0;
    const char* s = lua_tolstring(L, lo, &len);
    return std::string(s, len);
}
// A number truncated toward zero into 32 bits; NaN and out-of-range read as 0.
inline int ManualInt(double v) {
    if (!(v > -2147483649.0 && v < 2147483648.0)) return 0;
    return static_cast<int>(v);
}
inline bool ManualIsNumber(lua_State* L, int lo) { return lua_gettop(L) >= lo && lua_isnumber(L, lo); }

inline ScriptHandlerMgr* Handlers() { return ScriptHandlerMgr::getInstance(); }

inline int SendScriptEvent(ScriptEventType type, void* data) {
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    if (engine == nullptr) return 0;
    ScriptEvent event(type, data);
    return engine->dispatchScriptEvent(event);
}

// Events are handed to handlers as script objects only when the event class
// is reference counted; otherwise the handler sees nil in its place.
inline Ref* EventObject(Event* event) { return dynamic_cast<Ref*>(event); }

inline int SendTypedEvent(void* listener, int type, void* value) {
    LuaEngine* engine = LuaEngine::peekInstance();
    if (engine == nullptr || engine->isClosePending()) return 0;
    LuaEventData data(listener, value);
    return engine->dispatchTypedEvent(type, &data);
}

// Runs a dispatch whose handler's answer claims something (a touch, the end
// of an enumeration): true only when the handler itself answered a true
// value. An error, a missing handler or an answer of nil or false claims
// nothing (the host's status would read false, and an error, as a claim).
template <class Dispatch>
inline bool HandlerClaims(Dispatch&& dispatch) {
    LuaEngine* engine = LuaEngine::peekInstance();
    if (engine == nullptr || engine->isClosePending()) return false;
    LuaStack* stack = engine->getLuaStack();
    stack->clearLastResult();
    dispatch();
    return stack->lastResultTrue();
}

// Each body is run by BindRun (C++ exceptions and the error texts raised only
// after the body returned); the wrapper name is the invalid-arguments text.
#define ZR_MANUAL(fn, fullName, wrapperName)                  \
    int fn##Body(lua_State* L);                               \
    int fn(lua_State* L) {                                    \
        static BindInfo info{fullName, wrapperName, 0, 0, 0}; \
        return BindRun(L, &info, fn##Body);                   \
    }                                                         \
    int fn##Body(lua_State* L)

}  // namespace zrmanual
