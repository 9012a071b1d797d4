#include "bindings/runtime/tolua_fix.h"

#include <cstdio>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/CCRef.h"

namespace {

const char* const kPtrMapping = "toluafix_refid_ptr_mapping";
const char* const kTypeMapping = "toluafix_refid_type_mapping";
const char* const kFunctionMapping = "toluafix_refid_function_mapping";
const char* const kValueRoot = "tolua_value_root";
const char* const kUbox = "tolua_ubox";

// Function ids are process-wide and never reused, across states too.
int s_functionRefIdCount = 0;

// The script's references per object, per state (a state is known by its
// registry, which its threads share). Kept on the native side so that the
// objects they hold stay visible to the leak checker (never destroyed, so a
// state that is never closed still holds them at the program's end).
using ScriptCounts = std::unordered_map<cocos2d::Ref*, unsigned>;
std::unordered_map<const void*, ScriptCounts>& AllScriptCounts() {
    static auto* counts = new std::unordered_map<const void*, ScriptCounts>();
    return *counts;
}
ScriptCounts& StateScriptCounts(lua_State* L) { return AllScriptCounts()[lua_topointer(L, LUA_REGISTRYINDEX)]; }

void pushRegistryTable(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

void newRegistryTable(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    lua_newtable(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

}  // namespace

std::unordered_map<std::string, std::string>& LuaTypeNameMap() {
    static std::unordered_map<std::string, std::string> map;
    return map;
}

void RegisterLuaTypeName(const char* nativeName, const char* luaName) {
    if (nativeName == nullptr || luaName == nullptr) return;
    LuaTypeNameMap()[nativeName] = luaName;
}

const char* LookUpLuaTypeName(cocos2d::Ref* object, const char* defaultName) {
    if (object == nullptr) return nullptr;
    auto& map = LuaTypeNameMap();
    auto it = map.find(typeid(*object).name());
    if (it != map.end()) return it->second.c_str();
    return defaultName;
}

void toluafix_open(lua_State* L) {
    // A new state may sit where a closed one was.
    AllScriptCounts().erase(lua_topointer(L, LUA_REGISTRYINDEX));
    newRegistryTable(L, kPtrMapping);
    newRegistryTable(L, kTypeMapping);
    newRegistryTable(L, kFunctionMapping);
    newRegistryTable(L, kValueRoot);
}

int toluafix_push_object(lua_State* L, int uid, int* p_refid, cocos2d::Ref* object, const char* defaultType) {
    if (object == nullptr || p_refid == nullptr) {
        lua_pushnil(L);
        return -1;
    }
    const char* type = LookUpLuaTypeName(object, defaultType);
    if (type == nullptr) {
        lua_pushnil(L);
        return -1;
    }
    // The binding library pushes nothing for a type it does not know.
    luaL_getmetatable(L, type);
    const bool known = lua_istable(L, -1);
    lua_pop(L, 1);
    if (!known) {
        lua_pushnil(L);
        return -1;
    }
    if (*p_refid == 0) {
        *p_refid = uid;
        pushRegistryTable(L, kPtrMapping);
        lua_pushinteger(L, uid);
        lua_pushlightuserdata(L, object);
        lua_rawset(L, -3);
        lua_pop(L, 1);
        pushRegistryTable(L, kTypeMapping);
        lua_pushinteger(L, uid);
        lua_pushstring(L, type);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
    tolua_pushusertype(L, object, type);
    // Root the user data so it lives until the object goes away.
    pushRegistryTable(L, kValueRoot);
    lua_pushlightuserdata(L, object);
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return 0;
}

cocos2d::Ref* toluafix_to_object(lua_State* L, int lo) {
    if (lua_type(L, lo) != LUA_TUSERDATA) return nullptr;
    if (lo < 0 && lo > LUA_REGISTRYINDEX) lo = lua_gettop(L) + lo + 1;
    // Only a box of the binding library holds a pointer: its metatable is a
    // registered type. Other user data is never read.
    if (!lua_getmetatable(L, lo)) return nullptr;
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool boxed = lua_type(L, -1) == LUA_TSTRING;
    lua_pop(L, 1);
    if (!boxed) return nullptr;
    void* ptr = *static_cast<void**>(lua_touserdata(L, lo));
    if (ptr == nullptr) return nullptr;
    // Pushed as an engine object and not yet removed.
    pushRegistryTable(L, kValueRoot);
    bool rooted = false;
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, ptr);
        lua_rawget(L, -2);
        rooted = !lua_isnil(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return rooted ? static_cast<cocos2d::Ref*>(ptr) : nullptr;
}

int toluafix_remove_object(lua_State* L, int refid) {
    if (refid == 0) return -1;
    const int top = lua_gettop(L);

    pushRegistryTable(L, kPtrMapping);
    lua_pushinteger(L, refid);
    lua_rawget(L, -2);
    void* ptr = lua_touserdata(L, -1);
    lua_pop(L, 1);
    if (ptr == nullptr) {
        lua_settop(L, top);
        return -2;
    }
    lua_pushinteger(L, refid);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    // The object is going: no state keeps a count on its address.
    for (auto& [state, counts] : AllScriptCounts()) counts.erase(static_cast<cocos2d::Ref*>(ptr));

    pushRegistryTable(L, kTypeMapping);
    lua_pushinteger(L, refid);
    lua_rawget(L, -2);
    if (!lua_isstring(L, -1)) {
        std::printf("[LUA ERROR] remove CCObject with NULL type, refid: %d, ptr: %p\n", refid, ptr);
        lua_settop(L, top);
        return -1;
    }
    const std::string type = lua_tostring(L, -1);
    lua_pop(L, 1);
    lua_pushinteger(L, refid);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);

    // The box of the type's metatable, else the common one.
    luaL_getmetatable(L, type.c_str());
    if (lua_istable(L, -1)) {
        lua_pushstring(L, kUbox);
        lua_rawget(L, -2);
    } else {
        lua_pushnil(L);
    }
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        pushRegistryTable(L, kUbox);
    }
    const int ubox = lua_gettop(L);

    pushRegistryTable(L, kValueRoot);
    lua_pushlightuserdata(L, ptr);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);

    if (!lua_istable(L, ubox)) {
        lua_settop(L, top);
        return -3;
    }
    lua_pushlightuserdata(L, ptr);
    lua_rawget(L, ubox);
    if (!lua_isuserdata(L, -1) || lua_islightuserdata(L, -1)) {
        lua_settop(L, top);
        return -3;
    }
    // Scripts that still hold the user data now hold a dead object.
    lua_pushvalue(L, LUA_REGISTRYINDEX);
    lua_setfenv(L, -2);
    void** slot = static_cast<void**>(lua_touserdata(L, -1));
    const bool hadPointer = slot != nullptr && *slot != nullptr;
    if (slot != nullptr) *slot = nullptr;
    lua_pop(L, 1);
    lua_pushlightuserdata(L, ptr);
    lua_pushnil(L);
    lua_rawset(L, ubox);
    lua_settop(L, top);
    if (!hadPointer) {
        std::printf("[LUA ERROR] remove CCObject with NULL userdata, refid: %d, ptr: %p, type: %s\n", refid, ptr,
                    type.c_str());
        return -1;
    }
    return 0;
}

void toluafix_forget_plain(lua_State* L, const void* object, const char* type) {
    if (L == nullptr || object == nullptr || type == nullptr) return;
    const int top = lua_gettop(L);
    luaL_getmetatable(L, type);
    if (!lua_istable(L, -1)) {
        lua_settop(L, top);
        return;
    }
    lua_pushstring(L, kUbox);
    lua_rawget(L, -2);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        pushRegistryTable(L, kUbox);
    }
    const int ubox = lua_gettop(L);
    if (lua_istable(L, ubox)) {
        lua_pushlightuserdata(L, const_cast<void*>(object));
        lua_rawget(L, ubox);
        if (lua_isuserdata(L, -1) && !lua_islightuserdata(L, -1)) {
            void** slot = static_cast<void**>(lua_touserdata(L, -1));
            if (slot != nullptr) *slot = nullptr;
            lua_pushlightuserdata(L, const_cast<void*>(object));
            lua_pushnil(L);
            lua_rawset(L, ubox);
        }
    }
    lua_settop(L, top);
}

void toluafix_script_retain(lua_State* L, cocos2d::Ref* object) {
    if (object == nullptr) return;
    object->retain();
    ++StateScriptCounts(L)[object];
}

namespace {
// Takes one of the script's references off the count; false when it has none.
bool TakeScriptReference(lua_State* L, cocos2d::Ref* object) {
    ScriptCounts& counts = StateScriptCounts(L);
    auto it = counts.find(object);
    if (object == nullptr || it == counts.end()) return false;
    if (--it->second == 0) counts.erase(it);
    return true;
}
}  // namespace

bool toluafix_script_release(lua_State* L, cocos2d::Ref* object) {
    if (!TakeScriptReference(L, object)) return false;
    object->release();
    return true;
}

bool toluafix_script_autorelease(lua_State* L, cocos2d::Ref* object) {
    if (!TakeScriptReference(L, object)) return false;
    object->autorelease();
    return true;
}

unsigned toluafix_script_count(lua_State* L, cocos2d::Ref* object) {
    const ScriptCounts& counts = StateScriptCounts(L);
    auto it = counts.find(object);
    return it == counts.end() ? 0 : it->second;
}

void toluafix_release_script_references(lua_State* L) {
    auto all = AllScriptCounts().find(lua_topointer(L, LUA_REGISTRYINDEX));
    if (all == AllScriptCounts().end()) return;
    // Taken out first: a destructor may reach the counts again.
    std::vector<std::pair<cocos2d::Ref*, unsigned>> held(all->second.begin(), all->second.end());
    AllScriptCounts().erase(all);
    // Each object still carries these references, so none goes before its turn.
    for (auto& [object, count] : held)
        for (unsigned i = 0; i < count; ++i) object->release();
}

int toluafix_ref_lua_function(lua_State* L, int lo) {
    if (!lua_isfunction(L, lo)) return 0;
    if (lo < 0 && lo > LUA_REGISTRYINDEX) lo = lua_gettop(L) + lo + 1;
    ++s_functionRefIdCount;
    pushRegistryTable(L, kFunctionMapping);
    lua_pushinteger(L, s_functionRefIdCount);
    lua_pushvalue(L, lo);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return s_functionRefIdCount;
}

void toluafix_push_function_by_refid(lua_State* L, int refid) {
    pushRegistryTable(L, kFunctionMapping);
    if (!lua_istable(L, -1)) return;  // nil stays as the result
    lua_pushinteger(L, refid);
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

void toluafix_remove_function_by_refid(lua_State* L, int refid) {
    pushRegistryTable(L, kFunctionMapping);
    if (lua_istable(L, -1)) {
        lua_pushinteger(L, refid);
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

bool toluafix_check_function(lua_State* L, int lo, const char* type, int def, tolua_Error* err) {
    (void)type;
    (void)def;
    if (lua_gettop(L) >= (lo < 0 ? -lo : lo) && lua_isfunction(L, lo)) return true;
    err->index = lo;
    err->array = 0;
    err->type = "[not function]";
    return false;
}
