/*
 * Lets Lua scripts read and set an object's text and load a UI package. Registration has two
 * steps: the types step creates the class tables and then calls the methods step, which fills
 * tables that already exist. The bound functions take their arguments by stack position and raise
 * a Lua error on unusable ones before they call the toolkit.
 */
#include "script/LuaToolkitLeast.h"

#include <string>
#include <typeinfo>

#include "bindings/runtime/tolua_fix.h"
#include "fairygui/GObject.h"
#include "fairygui/UIPackage.h"
#include "lua.hpp"
#include "tolua++.h"

namespace {

// Returns a non-null object or does not return at all, because luaL_error unwinds to the enclosing
// protected call. A wrong type and a null native pointer end in the same message.
fairygui::GObject* ToolkitLeastReceiver(lua_State* L, const char* method) {
    tolua_Error err;
    fairygui::GObject* obj = nullptr;
    if (tolua_isusertype(L, 1, "fairygui.GObject", 0, &err))
        obj = static_cast<fairygui::GObject*>(tolua_tousertype(L, 1, nullptr));
    if (obj == nullptr) luaL_error(L, "invalid 'cobj' in function 'lua_fairygui_GObject_%s'", method);
    return obj;
}

int setText(lua_State* L) {
    fairygui::GObject* obj = ToolkitLeastReceiver(L, "setText");
    // The receiver is not counted: obj:setText('a') has two stack entries and gives argc 1.
    const int argc = lua_gettop(L) - 1;
    if (argc != 1) {
        luaL_error(L, "fairygui.GObject:setText has wrong number of arguments: %d, was expecting %d \n", argc, 1);
        return 0;
    }
    // Numbers are accepted as their text, as the generated conversion does.
    if (lua_type(L, 2) != LUA_TSTRING && lua_type(L, 2) != LUA_TNUMBER) {
        luaL_error(L, "invalid arguments in function 'lua_fairygui_GObject_setText'");
        return 0;
    }
    size_t length = 0;
    // Converts a number in its stack slot, 12.5 becoming "12.5"; the length keeps embedded zero
    // bytes.
    const char* text = lua_tolstring(L, 2, &length);
    obj->setText(std::string(text, length));
    return 0;
}

int getText(lua_State* L) {
    fairygui::GObject* obj = ToolkitLeastReceiver(L, "getText");
    const std::string& text = obj->getText();
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

// UIPackage.addPackage(path): the package loaded from path + ".fui" (the one
// loaded before for that path), or nil when it cannot be read.
int addPackage(lua_State* L) {
    // There is no receiver, so a colon call, which passes the class table first, counts 2 and is
    // rejected.
    const int argc = lua_gettop(L);
    if (argc != 1) {
        luaL_error(L, "fairygui.UIPackage:addPackage has wrong number of arguments: %d, was expecting %d \n", argc, 1);
        return 0;
    }
    if (lua_type(L, 1) != LUA_TSTRING) {
        luaL_error(L, "invalid arguments in function 'lua_fairygui_UIPackage_addPackage'");
        return 0;
    }
    size_t length = 0;
    const char* path = lua_tolstring(L, 1, &length);
    fairygui::UIPackage* package = fairygui::UIPackage::addPackage(std::string(path, length));
    if (package == nullptr)
        lua_pushnil(L);
    else
        tolua_pushusertype(L, package, "fairygui.UIPackage");  // the registry keeps it loaded
    return 1;
}

}  // namespace

int register_host_fairygui_types(lua_State* L) {
    tolua_open(L);
    tolua_usertype(L, "fairygui.GObject");
    tolua_usertype(L, "fairygui.UIPackage");
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_module(L, "fairygui", 0);
    tolua_beginmodule(L, "fairygui");
    tolua_cclass(L, "GObject", "fairygui.GObject", "cc.Ref", nullptr);
    tolua_cclass(L, "UIPackage", "fairygui.UIPackage", "cc.Ref", nullptr);
    tolua_endmodule(L);
    tolua_endmodule(L);
    return register_host_fairygui_methods(L);
}

int register_host_fairygui_methods(lua_State* L) {
    tolua_open(L);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_module(L, "fairygui", 0);
    tolua_beginmodule(L, "fairygui");
    // Each tolua_beginmodule pushes a table that its tolua_endmodule pops, so the pairs must
    // balance.
    tolua_beginmodule(L, "GObject");
    tolua_function(L, "setText", setText);
    tolua_function(L, "getText", getText);
    tolua_endmodule(L);
    tolua_beginmodule(L, "UIPackage");
    tolua_function(L, "addPackage", addPackage);
    tolua_endmodule(L);
    tolua_endmodule(L);
    tolua_endmodule(L);
    // The key is the typeid name of GObject itself; a subclass has a different one and gets no
    // entry here.
    RegisterLuaTypeName(typeid(fairygui::GObject).name(), "fairygui.GObject");
    return 0;
}
