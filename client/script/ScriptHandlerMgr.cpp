/*
 * Keeps, for each native object, a list of pairs of event type and Lua handler id, and exposes
 * that table to scripts. Handlers enter from the Lua binding or from native callers, are looked up
 * by object address and type, and are handed back to the script engine when they are replaced or
 * removed. LuaCallFunc stores its handler in the same table under its own address, so its
 * destructor must clear the entry before the address can be reused.
 */
#include "script/ScriptHandlerMgr.h"

#include "bindings/runtime/LuaBasicConversions.h"
#include "bindings/runtime/tolua_fix.h"
#include "engine/CCLog.h"
#include "engine/CCRef.h"
#include "engine/CCScriptSupport.h"

namespace cocos2d {

namespace {

// With no script engine set this does nothing, so callers drop their pair without any release.
void releaseThroughEngine(int handler) {
    if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine())
        engine->releaseHandler(handler);
}

}  // namespace

ScriptHandlerMgr* ScriptHandlerMgr::getInstance() {
    // Never deleted, so a LuaCallFunc destroyed late during exit can still reach the table.
    static ScriptHandlerMgr* instance = new ScriptHandlerMgr();
    return instance;
}

// Takes over the handler id: the manager releases it on replacement or removal. A type occurs at
// most once per object through this method, and a replaced type moves to the back of the list,
// which addNextCustomHandler reads.
void ScriptHandlerMgr::registerScriptHandler(void* object, int handler, int type) {
    if (object == nullptr) return;
    auto& pairs = _mapObjectHandlers[object];
    for (auto it = pairs.begin(); it != pairs.end(); ++it) {
        if (it->first == type) {
            releaseThroughEngine(it->second);
            pairs.erase(it);
            break;
        }
    }
    pairs.emplace_back(type, handler);
}

int ScriptHandlerMgr::addNextCustomHandler(void* object, int handler) {
    if (object == nullptr) return 0;
    auto& pairs = _mapObjectHandlers[object];
    // Numbers follow the last pair in the list: an empty list gives EVENT_CUSTOM_BEGAN, the next
    // call gives EVENT_CUSTOM_BEGAN + 1. The caller needs the returned type to find or unregister
    // the handler.
    const int type = pairs.empty() ? EVENT_CUSTOM_BEGAN : pairs.back().first + 1;
    pairs.emplace_back(type, handler);
    return type;
}

void ScriptHandlerMgr::unregisterScriptHandler(void* object, int type) {
    auto found = _mapObjectHandlers.find(object);
    if (found == _mapObjectHandlers.end()) return;
    auto& pairs = found->second;
    for (auto it = pairs.begin(); it != pairs.end(); ++it) {
        if (it->first == type) {
            // Copied first because erase invalidates the iterator. The object's entry stays in the
            // map even when its list becomes empty.
            const int handler = it->second;
            pairs.erase(it);
            releaseThroughEngine(handler);
            break;
        }
    }
}

void ScriptHandlerMgr::removeObjectAllHandlers(void* object) {
    auto found = _mapObjectHandlers.find(object);
    if (found == _mapObjectHandlers.end()) return;
    // The list is moved out and the entry erased before any release, so a release that leads back
    // into the manager no longer finds these handlers and cannot disturb this loop.
    std::vector<Pair> pairs = std::move(found->second);
    _mapObjectHandlers.erase(found);
    for (const Pair& p : pairs) releaseThroughEngine(p.second);
}

// Returns 0 for no handler, so 0 cannot serve as a valid id. It uses find rather than the index
// operator, which would add an entry for every object asked about.
int ScriptHandlerMgr::findObjectHandler(void* object, int type) const {
    if (object == nullptr || _mapObjectHandlers.empty()) return 0;
    auto found = _mapObjectHandlers.find(object);
    if (found == _mapObjectHandlers.end()) return 0;
    for (const Pair& p : found->second)
        if (p.first == type) return p.second;
    return 0;
}

// ------------------------------------------------------------- Lua binding

namespace {

int lua_getInstance(lua_State* L) {
    tolua_Error err;
    // Expects the class table itself as argument 1, as in ScriptHandlerMgr:getInstance(), and
    // nothing after it.
    if (!tolua_isusertable(L, 1, "ScriptHandlerMgr", 0, &err) || !tolua_isnoobj(L, 2, &err)) {
        tolua_error(L, "#ferror in function 'getInstance'.", &err);
        return 0;
    }
    tolua_pushusertype(L, ScriptHandlerMgr::getInstance(), "ScriptHandlerMgr");
    return 1;
}

// Reads argument 2 as an engine object; a destroyed object reads null.
Ref* objectArgument(lua_State* L, const char* function) {
    auto* object = static_cast<Ref*>(tolua_tousertype(L, 2, nullptr));
    if (object == nullptr) log("Warning: %s argument %d is invalid native object(nullptr)", function, 2);
    return object;
}

int lua_registerScriptHandler(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "ScriptHandlerMgr", 0, &err) || !tolua_isusertype(L, 2, "cc.Ref", 0, &err) ||
        !toluafix_check_function(L, 3, "LUA_FUNCTION", 0, &err) || !tolua_isnumber(L, 4, 0, &err) ||
        !tolua_isnoobj(L, 5, &err)) {
        tolua_error(L, "#ferror in function 'registerScriptHandler'.", &err);
        return 0;
    }
    auto* self = static_cast<ScriptHandlerMgr*>(tolua_tousertype(L, 1, nullptr));
    // The type check above lets nil through, so the pointer needs its own test.
    if (self == nullptr) {
        tolua_error(L,
                    "invalid 'scriptHanlderMgr' in function 'tolua_Cocos2d_ScriptHandlerMgr_registerScriptHandler00'\n",
                    nullptr);
        return 0;
    }
    Ref* object = objectArgument(L, "registerScriptHandler");
    if (object == nullptr) return 0;
    // The reference is taken only once the object is known to be non-null; taken earlier, it would
    // stay held with no table entry through which to release it.
    const int handler = toluafix_ref_lua_function(L, 3);
    const int type = LuaNumberToInt32(tolua_tonumber(L, 4, 0));
    self->registerScriptHandler(object, handler, type);
    return 0;
}

int lua_unregisterScriptHandler(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "ScriptHandlerMgr", 0, &err) || !tolua_isusertype(L, 2, "cc.Ref", 0, &err) ||
        !tolua_isnumber(L, 3, 0, &err) || !tolua_isnoobj(L, 4, &err)) {
        tolua_error(L, "#ferror in function 'unregisterScriptHandler'.", &err);
        return 0;
    }
    auto* self = static_cast<ScriptHandlerMgr*>(tolua_tousertype(L, 1, nullptr));
    if (self == nullptr) {
        tolua_error(
            L, "invalid 'scriptHanlderMgr' in function 'tolua_Cocos2d_ScriptHandlerMgr_unregisterScriptHandler00'\n",
            nullptr);
        return 0;
    }
    Ref* object = objectArgument(L, "unregisterScriptHandler");
    if (object == nullptr) return 0;
    self->unregisterScriptHandler(object, LuaNumberToInt32(tolua_tonumber(L, 3, 0)));
    return 0;
}

int lua_removeObjectAllHandlers(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "ScriptHandlerMgr", 0, &err) || !tolua_isusertype(L, 2, "cc.Ref", 0, &err) ||
        !tolua_isnoobj(L, 3, &err)) {
        tolua_error(L, "#ferror in function 'removeObjectAllHandlers'.", &err);
        return 0;
    }
    auto* self = static_cast<ScriptHandlerMgr*>(tolua_tousertype(L, 1, nullptr));
    if (self == nullptr) {
        tolua_error(
            L, "invalid 'scriptHanlderMgr' in function 'tolua_Cocos2d_ScriptHandlerMgr_removeObjectAllHandlers00'\n",
            nullptr);
        return 0;
    }
    Ref* object = objectArgument(L, "removeObjectAllHandlers");
    if (object == nullptr) return 0;
    self->removeObjectAllHandlers(object);
    return 0;
}

}  // namespace

int register_script_handler_mgr(lua_State* L) {
    tolua_open(L);
    tolua_usertype(L, "ScheduleHandlerDelegate");
    tolua_usertype(L, "ScriptHandlerMgr");
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    // The null collector means that Lua garbage collection does not delete the singleton.
    tolua_cclass(L, "ScriptHandlerMgr", "ScriptHandlerMgr", "", nullptr);
    tolua_beginmodule(L, "ScriptHandlerMgr");
    tolua_function(L, "getInstance", lua_getInstance);
    tolua_function(L, "registerScriptHandler", lua_registerScriptHandler);
    tolua_function(L, "unregisterScriptHandler", lua_unregisterScriptHandler);
    tolua_function(L, "removeObjectAllHandlers", lua_removeObjectAllHandlers);
    tolua_endmodule(L);
    tolua_endmodule(L);
    return 0;
}

// ------------------------------------------------------------ LuaCallFunc

LuaCallFunc* LuaCallFunc::create(const Callback& callback) {
    auto* action = new LuaCallFunc();
    action->_functionLua = callback;
    // The caller gets an autoreleased action and must retain it to keep it beyond the current
    // pool.
    action->autorelease();
    return action;
}

LuaCallFunc::~LuaCallFunc() {
    // A copy made by clone() holds a handler without ever crossing to a
    // script; drop it here so no stale entry outlives the action.
    ScriptHandlerMgr::getInstance()->removeObjectAllHandlers(this);
}

void LuaCallFunc::execute() {
    if (_functionLua) {
        // Passes the action itself, so a callback shared between an action and its clones can tell
        // which one is running.
        _functionLua(this, _target);
    } else {
        CallFuncN::execute();
    }
}

// Builds a second action with the same callback and a handler of its own. Returns null when this
// action has no CALLFUNC handler in the manager, so callers must check the result.
LuaCallFunc* LuaCallFunc::clone() const {
    const int handler =
        ScriptHandlerMgr::getInstance()->findObjectHandler(const_cast<LuaCallFunc*>(this), ScriptHandlerMgr::CALLFUNC);
    if (handler == 0) return nullptr;
    auto* copy = new LuaCallFunc();
    if (_functionLua) copy->setCallback(_functionLua);
    copy->autorelease();
    int newHandler = 0;
    if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine())
        newHandler = engine->duplicateHandler(handler);
    ScriptHandlerMgr::getInstance()->registerScriptHandler(copy, newHandler, ScriptHandlerMgr::CALLFUNC);
    return copy;
}

}  // namespace cocos2d
