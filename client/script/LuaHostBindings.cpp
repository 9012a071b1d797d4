/*
 * Registers script types with tolua++ so that objects the host pushes carry a type in Lua and
 * inherit from its bases. Each register function declares its classes inside an opened module and
 * then links C++ type names to script names.
 */
#include "script/LuaHostBindings.h"

#include <typeinfo>

#include "bindings/runtime/tolua_fix.h"
#include "core/ZREngine.h"
#include "engine/CCComponent.h"
#include "engine/CCNode.h"
#include "engine/CCScriptSupport.h"
#include "engine/CCTouch.h"
#include "script/ComponentLua.h"

namespace cocos2d {

namespace {

struct TypeRow {
    const char* luaName;   // full script type
    const char* shortName; // name inside its module
    const char* base;
};

// Names all types before declaring the first class, so that a base's metatable exists when
// tolua_cclass links a class to it, whatever the row order.
void registerModule(lua_State* L, const char* module, const TypeRow* rows, size_t count) {
    for (size_t i = 0; i < count; ++i) tolua_usertype(L, rows[i].luaName);
    tolua_module(L, module, 0);
    tolua_beginmodule(L, module);
    for (size_t i = 0; i < count; ++i) tolua_cclass(L, rows[i].shortName, rows[i].luaName, rows[i].base, nullptr);
    tolua_endmodule(L);
}

}  // namespace

int register_host_cc_types(lua_State* L) {
    tolua_open(L);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    static const TypeRow cc[] = {
        {"cc.Ref", "Ref", ""},
        {"cc.Node", "Node", "cc.Ref"},
        {"cc.MenuItem", "MenuItem", "cc.Node"},
        {"cc.Component", "Component", "cc.Ref"},
        {"cc.TableView", "TableView", "cc.Node"},
        {"cc.TableViewCell", "TableViewCell", "cc.Node"},
        {"cc.Touch", "Touch", "cc.Ref"},
        {"cc.Event", "Event", "cc.Ref"},
        {"cc.EventCustom", "EventCustom", "cc.Event"},
    };
    registerModule(L, "cc", cc, sizeof(cc) / sizeof(cc[0]));
    static const TypeRow ccs[] = {
        {"ccs.Armature", "Armature", "cc.Node"},
        {"ccs.Bone", "Bone", "cc.Node"},
    };
    // Comes after cc because both rows derive from cc.Node.
    registerModule(L, "ccs", ccs, sizeof(ccs) / sizeof(ccs[0]));
    register_component_lua(L);
    tolua_endmodule(L);

    // Classes without such a link depend on the type name given at the push.
    RegisterLuaTypeName(typeid(Ref).name(), "cc.Ref");
    RegisterLuaTypeName(typeid(Node).name(), "cc.Node");
    RegisterLuaTypeName(typeid(Component).name(), "cc.Component");
    RegisterLuaTypeName(typeid(Touch).name(), "cc.Touch");
    return 0;
}

int register_host_game_types(lua_State* L) {
    tolua_open(L);
    tolua_usertype(L, "ZREngine");
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    // Names cc.Ref as its base without registering it; that type comes from
    // register_host_cc_types, which therefore belongs first.
    tolua_cclass(L, "ZREngine", "ZREngine", "cc.Ref", nullptr);
    tolua_endmodule(L);
    RegisterLuaTypeName(typeid(ZREngine).name(), "ZREngine");
    return 0;
}

}  // namespace cocos2d
