/*
 * Runs a script file as a component is built, keeps the table it returns in the Lua registry, and
 * forwards node hooks to functions in that table. StoreScriptTable files the table under a fresh
 * key in registry["component"], and callHook finds it again by that key through FindScriptFunction
 * on each hook. A failed load leaves the component inert, with an empty key. Hooks and destructor
 * look at the engine through peekInstance, so they can run after it is gone, while creation and
 * getScriptObject go through getInstance.
 */
#include "script/ComponentLua.h"

#include <new>
#include <typeinfo>

#include "bindings/runtime/LuaBasicConversions.h"
#include "bindings/runtime/tolua_fix.h"
#include "engine/CCData.h"
#include "engine/CCFileUtils.h"
#include "engine/CCLog.h"
#include "script/LuaEngine.h"
#include "script/LuaProtectedCall.h"

namespace cocos2d {

namespace {

const char* const kRegistryName = "component";
const char* const kTypeName = "cc.ComponentLua";

// Shared by all components and raised only when a table is stored, so a failed load uses up no
// number. It is not reset for a new state.
unsigned int s_index = 0;

lua_State* state() { return LuaEngine::getInstance()->getLuaStack()->getLuaState(); }

// The stack of the running engine, or null once the script service has closed
// it: node hooks that come after (a scene torn down at exit) must not bring a
// new state into being.
LuaStack* liveStack() {
    LuaEngine* engine = LuaEngine::peekInstance();
    return engine != nullptr ? engine->getLuaStack() : nullptr;
}

// Pushes registry["component"], creating it when this state has none yet.
void pushComponentTable(lua_State* L) {
    lua_pushstring(L, kRegistryName);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushstring(L, kRegistryName);
        // The copy is what lua_rawset consumes together with the key; the table itself stays on
        // top, so both paths leave exactly one value.
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
}

}  // namespace

void ComponentLua::InitRegistry() {
    lua_State* L = state();
    pushComponentTable(L);
    lua_pop(L, 1);
}

ComponentLua* ComponentLua::create(const std::string& scriptFileName) {
    InitRegistry();
    auto* component = new (std::nothrow) ComponentLua(scriptFileName);
    if (component == nullptr) return nullptr;
    component->autorelease();
    return component;
}

ComponentLua* ComponentLua::createOwned(const std::string& scriptFileName) {
    // The registry table first, as create makes it: a script's `new` may
    // come before any create.
    InitRegistry();
    return new (std::nothrow) ComponentLua(scriptFileName);
}

ComponentLua::ComponentLua(const std::string& scriptFileName) : _scriptFileName(scriptFileName) {
    // The script runs before the caller holds the component. In the constructor body the object is
    // already a ComponentLua, so StoreScriptTable can push it under that type.
    _succeedLoadingScript = loadAndExecuteScript();
}

ComponentLua::~ComponentLua() {
    // An inert component never stored a table, so it has no entry to remove.
    if (_succeedLoadingScript) RemoveScriptTable();
}

// Each exit leaves the Lua stack at the height it had on entry. An unresolved path or unreadable
// file returns before the state is touched.
bool ComponentLua::loadAndExecuteScript() {
    FileUtils* utils = FileUtils::getInstance();
    const std::string fullPath = utils->fullPathForFilename(_scriptFileName);
    if (fullPath.empty()) return false;
    const Data data = utils->getDataFromFile(fullPath);
    if (data.isNull()) return false;

    LuaStack* stack = LuaEngine::getInstance()->getLuaStack();
    lua_State* L = stack->getLuaState();
    const int top = lua_gettop(L);
    int error = stack->loadChunk(L, reinterpret_cast<const char*>(data.getBytes()),
                                 static_cast<size_t>(data.getSize()), fullPath.c_str());
    // A component script may create components itself: counted like every
    // other call into the state, so one that creates itself stops.
    if (error == 0) error = LuaProtectedCall(L, 0, 1, 0);
    // Syntax errors and runtime errors both arrive here with the error value on top. Its text must
    // be logged before lua_settop, because the pointer belongs to the Lua string being dropped.
    if (error != 0) {
        const char* text = lua_tostring(L, -1);
        log("ComponentLua::loadAndExecuteScript: %s", text ? text : "(error object is not a string)");
        lua_settop(L, top);
        return false;
    }
    // One result is requested from the call, so a script without a return statement yields nil and
    // is caught here.
    if (!lua_istable(L, -1)) {
        log("%s should return a table, or the script component can not work currectly", _scriptFileName.c_str());
        lua_settop(L, top);
        return false;
    }
    StoreScriptTable();
    lua_settop(L, top);
    return true;
}

// Expects the script's table on top of the stack. Its absolute index is saved because the pushes
// that follow would shift a relative one.
void ComponentLua::StoreScriptTable() {
    lua_State* L = state();
    const int tableIndex = lua_gettop(L);
    ++s_index;
    // The key starts empty, so a component that takes number 3 gets the key "3".
    _strIndex += std::to_string(s_index);

    pushComponentTable(L);
    lua_pushstring(L, _strIndex.c_str());
    lua_pushvalue(L, tableIndex);
    lua_rawset(L, -3);
    lua_pop(L, 1);

    // Every component object answers with the table's fields: they go into
    // the metatable that all objects of the type share.
    PushObjectOrNil(L, kTypeName, this);
    if (lua_getmetatable(L, -1)) {
        const int metatable = lua_gettop(L);
        lua_pushnil(L);
        while (lua_next(L, tableIndex) != 0) {
            // lua_next needs the key again for its next step, but lua_rawset consumes one. For
            // answer = 42 the top goes from "answer", 42 to "answer", "answer", 42, and after the
            // set one "answer" remains. A field stored by an earlier component under the same name
            // is overwritten.
            lua_pushvalue(L, -2);
            lua_insert(L, -2);
            lua_rawset(L, metatable);
        }
    }
    lua_settop(L, tableIndex);
}

void ComponentLua::RemoveScriptTable() {
    LuaEngine* engine = LuaEngine::peekInstance();
    if (engine == nullptr) return;  // the state is gone, and the table with it
    lua_State* L = engine->getLuaStack()->getLuaState();
    const int top = lua_gettop(L);
    lua_pushstring(L, kRegistryName);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        lua_pushstring(L, _strIndex.c_str());
        // Assigning nil deletes the entry, so the registry no longer keeps the script's table
        // alive.
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_settop(L, top);
}

bool ComponentLua::FindScriptFunction(const std::string& name) const {
    LuaStack* stack = liveStack();
    if (stack == nullptr) return false;
    lua_State* L = stack->getLuaState();
    const int top = lua_gettop(L);
    lua_pushstring(L, kRegistryName);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        lua_pushstring(L, _strIndex.c_str());
        lua_rawget(L, -2);
        if (lua_istable(L, -1)) {
            lua_pushstring(L, name.c_str());
            // The lookup is raw: a function the script's table would only inherit through its own
            // metatable is not found.
            lua_rawget(L, -2);
            if (lua_isfunction(L, -1)) {
                // Moves the function down to the first new slot and drops what is above. With top
                // = 0 the slots hold component table, script table, function; afterwards slot 1
                // holds the function alone.
                lua_replace(L, top + 1);
                lua_settop(L, top + 1);
                return true;
            }
        }
    }
    lua_settop(L, top);
    return false;
}

void ComponentLua::callHook(const char* name, bool withDelta, float delta) {
    if (!_succeedLoadingScript || !FindScriptFunction(name)) return;
    // Not null here: FindScriptFunction has just succeeded on the same stack and left the function
    // on it. The component and then the delta go above it, in the order the script receives them.
    LuaStack* stack = liveStack();
    lua_State* L = stack->getLuaState();
    PushObjectOrNil(L, kTypeName, this);
    if (withDelta) lua_pushnumber(L, delta);
    stack->callFunction(withDelta ? 2 : 1);
}

void ComponentLua::onEnter() { callHook("onEnter", false, 0); }
void ComponentLua::onExit() { callHook("onExit", false, 0); }
void ComponentLua::update(float delta) { callHook("update", true, delta); }

void* ComponentLua::getScriptObject() const {
    lua_State* L = state();
    pushComponentTable(L);
    lua_pushstring(L, _strIndex.c_str());
    lua_rawget(L, -2);
    // The result is what lies on the Lua stack, two values with the component's table on top; the
    // returned pointer carries nothing.
    return nullptr;
}

// --------------------------------------------------------------- binding

namespace {

int lua_ComponentLua_create(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertable(L, 1, kTypeName, 0, &err) || !tolua_isstring(L, 2, 0, &err) || lua_isnil(L, 2)) {
        tolua_error(L, "#ferror in function 'lua_cocos2dx_ComponentLua_create'.", &err);
        return 0;
    }
    std::string file;
    LuaArgToStdString(L, 2, &file, "cc.ComponentLua:create");
    PushObjectOrNil(L, kTypeName, ComponentLua::create(file));
    return 1;
}

int lua_ComponentLua_getScriptObject(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, kTypeName, 0, &err)) {
        tolua_error(L, "#ferror in function 'lua_cocos2dx_ComponentLua_getScriptObject'.", &err);
        return 0;
    }
    auto* self = static_cast<ComponentLua*>(tolua_tousertype(L, 1, nullptr));
    // An object whose native side is gone still passes the type check, but its pointer is null.
    // The script then gets nil instead of an error.
    if (self == nullptr) {
        log("Warning: %s argument %d is invalid native object(nullptr)", "cc.ComponentLua:getScriptObject", 1);
        lua_pushnil(L);
        return 1;
    }
    self->getScriptObject();
    // Returning 1 hands over only the top value, the component's own table; the registry table
    // below it is discarded by Lua.
    return 1;
}

}  // namespace

int register_component_lua(lua_State* L) {
    tolua_usertype(L, kTypeName);
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");
    tolua_cclass(L, "ComponentLua", kTypeName, "cc.Component", nullptr);
    tolua_endmodule(L);
    // The methods come last because they are added inside the class table that tolua_cclass has
    // just made.
    return register_component_lua_methods(L);
}

int register_component_lua_methods(lua_State* L) {
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");
    tolua_beginmodule(L, "ComponentLua");
    tolua_function(L, "create", lua_ComponentLua_create);
    tolua_function(L, "ComponentLua", lua_ComponentLua_create);
    tolua_function(L, "getScriptObject", lua_ComponentLua_getScriptObject);
    tolua_endmodule(L);
    tolua_endmodule(L);
    RegisterLuaTypeName(typeid(ComponentLua).name(), kTypeName);
    return 0;
}

}  // namespace cocos2d
