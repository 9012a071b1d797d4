#include "bindings/runtime/LuaBindingRuntime.h"

#include <cxxabi.h>

#include <exception>
#include <unordered_map>

#include "bindings/runtime/LuaBasicConversions.h"
#include "bindings/runtime/tolua_fix.h"
#include "engine/CCLog.h"
#include "engine/CCRef.h"

namespace {

int BindAbsIndex(lua_State* L, int lo) { return (lo < 0 && lo > LUA_REGISTRYINDEX) ? lua_gettop(L) + lo + 1 : lo; }

void BindWarnNull(const BindInfo* info, int lo) {
    cocos2d::log("Warning: %s argument %d is invalid native object(nullptr)", info ? info->fullName : "", lo);
}

// The box pointer of a user data that is a value of the type (or derived);
// the ".c_instance" field of a table counts as the table's value.
bool BindBoxOfType(lua_State* L, int lo, const char* type, void** out) {
    tolua_Error err;
    if (lua_type(L, lo) == LUA_TUSERDATA) {
        if (!tolua_isusertype(L, lo, type, 0, &err)) return false;
        *out = *static_cast<void**>(lua_touserdata(L, lo));
        return true;
    }
    if (lua_type(L, lo) != LUA_TTABLE) return false;
    lua_pushstring(L, ".c_instance");
    lua_gettable(L, lo);
    const int inner = lua_gettop(L);
    bool ok = lua_type(L, inner) == LUA_TUSERDATA && tolua_isusertype(L, inner, type, 0, &err);
    if (ok) *out = *static_cast<void**>(lua_touserdata(L, inner));
    lua_pop(L, 1);
    return ok;
}

// A live engine object of the type at lo (user data or ".c_instance").
cocos2d::Ref* BindLiveRef(lua_State* L, int lo, const char* type) {
    void* box = nullptr;
    if (!BindBoxOfType(L, lo, type, &box) || box == nullptr) return nullptr;
    if (lua_type(L, lo) == LUA_TUSERDATA) return toluafix_to_object(L, lo);
    lua_pushstring(L, ".c_instance");
    lua_gettable(L, lo);
    cocos2d::Ref* object = toluafix_to_object(L, -1);
    lua_pop(L, 1);
    return object;
}

std::unordered_map<std::string, std::string>& BindShortNames() {
    static std::unordered_map<std::string, std::string> names;
    return names;
}

}  // namespace

namespace {

// The receivers of the bound calls now running on the script thread, each
// retained for its call: an object whose method calls back into the script
// stays alive even when the script gives back its last reference meanwhile
// (an action manager's callback releasing the manager). Frames nest with the
// calls; each call gives back what it took, on return or on an unwinding error.
std::vector<cocos2d::Ref*>& CallHolds() {
    static std::vector<cocos2d::Ref*> holds;
    return holds;
}
int s_callDepth = 0;

class CallFrame {
public:
    CallFrame() : mark_(CallHolds().size()) { ++s_callDepth; }
    ~CallFrame() {
        giveBack();
        --s_callDepth;
    }
    CallFrame(const CallFrame&) = delete;
    CallFrame& operator=(const CallFrame&) = delete;
    // A release may destroy the object and run further bound calls: they
    // take and give back above this frame's mark.
    void giveBack() {
        std::vector<cocos2d::Ref*>& holds = CallHolds();
        while (holds.size() > mark_) {
            cocos2d::Ref* object = holds.back();
            holds.pop_back();
            object->release();
        }
    }

private:
    size_t mark_;
};

// Holds the receiver for the running call. An object already on its way out
// (count 0: a destructor that calls the script with itself) cannot be held.
void HoldForCall(cocos2d::Ref* object) {
    if (object == nullptr || s_callDepth == 0 || object->getReferenceCount() == 0) return;
    object->retain();
    CallHolds().push_back(object);
}

}  // namespace

unsigned BindCallHolds(const cocos2d::Ref* object) {
    unsigned n = 0;
    for (const cocos2d::Ref* held : CallHolds())
        if (held == object) ++n;
    return n;
}

int BindRun(lua_State* L, BindInfo* info, BindBody body) {
    ++info->hits;
    CallFrame frame;
    // The receiver of a member call (a method of an object's user data):
    // generated and hand-written wrappers alike.
    if (lua_type(L, 1) == LUA_TUSERDATA) HoldForCall(toluafix_to_object(L, 1));
    int result = kBindErrRaise;
    try {
        result = body(L);
    } catch (const std::exception& e) {
        lua_pushstring(L, e.what());
        result = kBindErrRaise;
    } catch (...) {
        // The interpreter raises its own errors as foreign exceptions: those unwind on
        // to the protected call that waits for them.
        if (abi::__cxa_current_exception_type() == nullptr) throw;
        lua_pushfstring(L, "%s failed with an exception", info->fullName);
        result = kBindErrRaise;
    }
    if (result >= 0) return result;
    // The script error leaves through the interpreter: the holds go first.
    frame.giveBack();
    if (result == kBindErrRaise) return lua_error(L);
    if (result == kBindErrCount) {
        const char* format = info->countText == kBindCountStatic ? "%s has wrong number of arguments: %d, was expecting %d\n "
                             : info->countText == kBindCountOverloadedStatic
                                 ? "%s has wrong number of arguments: %d, was expecting %d"
                                 : "%s has wrong number of arguments: %d, was expecting %d \n";
        return luaL_error(L, format, info->fullName, lua_gettop(L) - 1, info->expected);
    }
    return luaL_error(L, "invalid arguments in function '%s'", info->wrapperName);
}

cocos2d::Ref* BindRefSelf(lua_State* L, const char* type, BindInstance instance) {
    // A user data receiver is held by BindRun already.
    if (lua_type(L, 1) == LUA_TUSERDATA) return BindLiveRef(L, 1, type);
    cocos2d::Ref* self = nullptr;
    if (instance != nullptr && lua_type(L, 1) == LUA_TTABLE) {
        tolua_Error err;
        if (tolua_isusertable(L, 1, type, 0, &err)) self = instance();
    }
    // The class table stands for the one instance: held like a receiver.
    HoldForCall(self);
    return self;
}

void* BindPlainSelf(lua_State* L, const char* type) {
    if (lua_type(L, 1) != LUA_TUSERDATA) return nullptr;
    void* box = nullptr;
    return BindBoxOfType(L, 1, type, &box) ? box : nullptr;
}

bool BindArgRef(lua_State* L, int lo, const char* type, const BindInfo* info, cocos2d::Ref** out) {
    *out = nullptr;
    if (lua_gettop(L) < lo) return false;
    if (lua_isnil(L, lo)) {
        BindWarnNull(info, lo);
        return true;
    }
    *out = BindLiveRef(L, lo, type);
    return *out != nullptr;
}

bool BindArgPlain(lua_State* L, int lo, const char* type, const BindInfo* info, void** out) {
    *out = nullptr;
    if (lua_gettop(L) < lo) return false;
    if (lua_isnil(L, lo)) {
        BindWarnNull(info, lo);
        return true;
    }
    return BindBoxOfType(L, lo, type, out) && *out != nullptr;
}

bool BindArgNilOnly(lua_State* L, int lo, const BindInfo* info) {
    if (lua_gettop(L) < lo || !lua_isnil(L, lo)) return false;
    BindWarnNull(info, lo);
    return true;
}

BindRefList::~BindRefList() { DestroyRefVector(items); }

bool BindArgRefArray(lua_State* L, int lo, const char* elementType, BindRefList* out) {
    lo = BindAbsIndex(L, lo);
    if (lua_gettop(L) < lo || !lua_istable(L, lo)) return false;
    const size_t n = lua_objlen(L, lo);
    for (size_t i = 1; i <= n; ++i) {
        lua_rawgeti(L, lo, static_cast<int>(i));
        cocos2d::Ref* object = lua_type(L, -1) == LUA_TUSERDATA ? BindLiveRef(L, lua_gettop(L), elementType) : nullptr;
        lua_pop(L, 1);
        if (object == nullptr) continue;
        object->retain();
        out->items.push_back(object);
    }
    return true;
}

void DestroyRefVector(std::vector<cocos2d::Ref*>& objects) {
    for (cocos2d::Ref* object : objects)
        if (object != nullptr) object->release();
    objects.clear();
    objects.shrink_to_fit();
}

void PushRefVectorToLua(lua_State* L, const std::vector<cocos2d::Ref*>& objects) {
    lua_newtable(L);
    int index = 1;
    for (cocos2d::Ref* object : objects) {
        if (object == nullptr) continue;
        const char* type = LookUpLuaTypeName(object, nullptr);
        if (type == nullptr) continue;
        lua_pushinteger(L, index);
        toluafix_push_object(L, static_cast<int>(object->_ID), &object->_luaID, object, type);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 2);
            continue;
        }
        lua_rawset(L, -3);
        ++index;
    }
}

int BindReturnSelf(lua_State* L) {
    lua_settop(L, 1);
    return 1;
}

void BindPushRef(lua_State* L, cocos2d::Ref* object, const char* type) {
    // Leaves nil for null and for a type that no registration declared.
    PushObjectOrNil(L, type, object);
}

void BindPushMadeRef(lua_State* L, cocos2d::Ref* object, const char* type) {
    // The script keeps no reference: an object nothing in the engine takes
    // goes with the frame's pool instead of living as long as the state.
    if (object != nullptr) object->autorelease();
    BindPushRef(L, object, type);
}

void BindScriptRetain(lua_State* L, cocos2d::Ref* object) { toluafix_script_retain(L, object); }

namespace {
void LogRefused(const char* call, cocos2d::Ref* object) {
    cocos2d::log("%s refused: the script holds no reference of its own on this %s (count %u)", call,
                 LookUpLuaTypeName(object, "cc.Ref"), object->getReferenceCount());
}
}  // namespace

void BindScriptRelease(lua_State* L, cocos2d::Ref* object) {
    if (!toluafix_script_release(L, object)) LogRefused("Ref:release", object);
}

cocos2d::Ref* BindScriptAutorelease(lua_State* L, cocos2d::Ref* object) {
    if (!toluafix_script_autorelease(L, object)) LogRefused("Ref:autorelease", object);
    return object;
}

void BindPushPlain(lua_State* L, void* object, const char* runtimeName, const char* type) {
    if (object == nullptr) {
        lua_pushnil(L);
        return;
    }
    if (runtimeName != nullptr) {
        auto& map = LuaTypeNameMap();
        auto it = map.find(runtimeName);
        if (it != map.end()) type = it->second.c_str();
    }
    BindPushOpaque(L, object, type);
}

void BindPushOpaque(lua_State* L, const void* object, const char* type) {
    if (object == nullptr) {
        lua_pushnil(L);
        return;
    }
    luaL_getmetatable(L, type);
    const bool known = lua_istable(L, -1);
    lua_pop(L, 1);
    if (!known) {
        lua_pushnil(L);
        return;
    }
    tolua_pushusertype(L, const_cast<void*>(object), type);
}

void BindPushOwned(lua_State* L, void* object, const char* type) {
    BindPushOpaque(L, object, type);
    if (object != nullptr && !lua_isnil(L, -1)) tolua_register_gc(L, lua_gettop(L));
}

namespace {

// Trees of plain objects that scripts own through values of the root and of
// inner objects: the number of live values per root, and the root of each
// inner object that has a value.
struct BindOwnedTrees {
    std::unordered_map<void*, size_t> values;
    std::unordered_map<void*, void*> rootOf;
};

BindOwnedTrees& OwnedTrees() {
    static BindOwnedTrees trees;
    return trees;
}

// Whether the value of this object is registered for collection (owned by the script).
bool BindIsOwnedValue(lua_State* L, void* object) {
    lua_pushstring(L, "tolua_gc");
    lua_rawget(L, LUA_REGISTRYINDEX);
    bool owned = false;
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, object);
        lua_rawget(L, -2);
        owned = !lua_isnil(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return owned;
}

}  // namespace

void BindPushInner(lua_State* L, void* object, const char* type) {
    BindPushPlain(L, object, nullptr, type);
    if (lua_isnil(L, -1) || lua_type(L, 1) != LUA_TUSERDATA) return;
    void* receiver = *static_cast<void**>(lua_touserdata(L, 1));
    if (receiver == nullptr) return;
    // Only a type whose collector frees through BindOwnedValueCollected takes part
    // (the binding library's default collector would free the inner object itself).
    lua_getmetatable(L, -1);
    lua_pushstring(L, ".collector");
    lua_rawget(L, -2);
    const bool collects = lua_isfunction(L, -1);
    lua_pop(L, 2);
    if (!collects) return;
    // Each value shares the ownership of the tree: the root goes with the last
    // value of the tree, in the collection that takes it. (A link from the inner
    // value to the receiver's value, in a table weak in its keys, kept the
    // receiver strongly: a chain of namespaces took one collection per link, and
    // a cycle through a script's own field, set.first = set:getNamespace(...),
    // was never collected.)
    BindOwnedTrees& trees = OwnedTrees();
    void* root = nullptr;
    auto inner = trees.rootOf.find(receiver);
    if (inner != trees.rootOf.end()) {
        root = inner->second;
    } else if (trees.values.count(receiver) != 0) {
        root = receiver;
    } else if (BindIsOwnedValue(L, receiver)) {
        root = receiver;
        trees.values.emplace(root, 1);  // the receiver's own value
    } else {
        return;  // a receiver the script does not own: nothing to share
    }
    // A value pushed before is already counted (the runtime hands out one value per object).
    if (tolua_register_gc(L, lua_gettop(L)) == 0) return;
    trees.rootOf[object] = root;
    ++trees.values[root];
}

void* BindOwnedValueCollected(void* object) {
    if (object == nullptr) return nullptr;
    BindOwnedTrees& trees = OwnedTrees();
    void* root = object;
    auto inner = trees.rootOf.find(object);
    if (inner != trees.rootOf.end()) {
        root = inner->second;
        trees.rootOf.erase(inner);
    }
    auto count = trees.values.find(root);
    if (count == trees.values.end()) return root == object ? object : nullptr;
    if (--count->second != 0) return nullptr;
    trees.values.erase(count);
    return root;
}

void BindPushString(lua_State* L, const std::string& text) { lua_pushlstring(L, text.data(), text.size()); }

void BindPushString(lua_State* L, const char* text) {
    if (text == nullptr)
        lua_pushnil(L);
    else
        lua_pushstring(L, text);
}

void BindPushNumber(lua_State* L, double value) { lua_pushnumber(L, value); }

void BindPushBoolean(lua_State* L, bool value) { lua_pushboolean(L, value ? 1 : 0); }

void BindBeginClass(lua_State* L, const char* shortName, const char* type, const char* base, lua_CFunction collector) {
    tolua_usertype(L, type);
    tolua_cclass(L, shortName, type, base, collector);
    tolua_beginmodule(L, shortName);
}

void BindEndClass(lua_State* L, const char* shortName, const char* type, const char* runtimeName) {
    tolua_endmodule(L);
    if (runtimeName != nullptr) RegisterLuaTypeName(runtimeName, type);
    RegisterLuaShortName(shortName, type);
}

const char* LuaTypeByShortName(const char* shortName) {
    auto& names = BindShortNames();
    auto it = names.find(shortName ? shortName : "");
    return it == names.end() ? nullptr : it->second.c_str();
}

void RegisterLuaShortName(const char* shortName, const char* type) {
    if (shortName == nullptr || type == nullptr) return;
    BindShortNames()[shortName] = type;
}

void BindRegisterRows(lua_State* L, const BindClassRow* rows, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const BindClassRow& row = rows[i];
        if (row.reg != nullptr) {
            row.reg(L);
            continue;
        }
        BindBeginClass(L, row.shortName, row.type, row.base, nullptr);
        BindEndClass(L, row.shortName, row.type, nullptr);
    }
}
