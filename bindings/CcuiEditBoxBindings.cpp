/*
 * Gives scripts a pair of functions that set and clear a script handler on an edit box. The
 * install function puts both into the class table kept in the Lua registry. A script call then
 * passes the receiver check first and the argument count second before it reaches the box. The box
 * receives a reference id for the Lua function, so nothing is stored here.
 */
#include "bindings/CcuiEditBoxBindings.h"

#include "bindings/runtime/LuaBindingRuntime.h"
#include "bindings/runtime/tolua_fix.h"
#include "engine/ui/UIEditBox.h"
#include "tolua++.h"

namespace {

cocos2d::ui::EditBox* CcuiEditBoxSelf(lua_State* L, const char* wrapper) {
    auto* self = dynamic_cast<cocos2d::ui::EditBox*>(BindRefSelf(L, "ccui.EditBox"));
    // A null receiver and one of another class both end here; luaL_error does not return, so
    // callers get a non-null box.
    if (self == nullptr) luaL_error(L, "invalid arguments in function '%s'", wrapper);
    return self;
}

int CcuiRegisterEditBoxHandler(lua_State* L) {
    // Slot 1 holds the receiver, so box:f(x) has a top of 2 and an argc of 1.
    const int argc = lua_gettop(L) - 1;
    cocos2d::ui::EditBox* self = CcuiEditBoxSelf(L, "lua_cocos2dx_ui_EditBox_registerScriptEditBoxHandler");
    if (argc != 1)
        return luaL_error(L, "%s function of EditBox  has wrong number of arguments: %d, was expecting %d\n",
                          "ccui.EditBox:registerScriptEditBoxHandler", argc, 1);
    // 0 when the argument is no function: the box then calls nothing.
    self->registerScriptEditBoxHandler(toluafix_ref_lua_function(L, 2));
    return 0;
}

int CcuiUnregisterEditBoxHandler(lua_State* L) {
    const int argc = lua_gettop(L) - 1;
    cocos2d::ui::EditBox* self = CcuiEditBoxSelf(L, "lua_cocos2dx_ui_EditBox_unregisterScriptEditBoxHandler");
    if (argc != 0)
        return luaL_error(L, "%s function of EditBox  has wrong number of arguments: %d, was expecting %d\n",
                          "ccui.EditBox:unregisterScriptEditBoxHandler", argc, 0);
    self->unregisterScriptEditBoxHandler();
    return 0;
}

}  // namespace

void CcuiInstallEditBoxHandlers(lua_State* L) {
    lua_pushstring(L, "ccui.EditBox");
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        lua_pushstring(L, "registerScriptEditBoxHandler");
        lua_pushcclosure(L, CcuiRegisterEditBoxHandler, 0);
        lua_rawset(L, -3);
        lua_pushstring(L, "unregisterScriptEditBoxHandler");
        lua_pushcclosure(L, CcuiUnregisterEditBoxHandler, 0);
        lua_rawset(L, -3);
    }
    // Pops the table, or the nil found in its place, so the stack keeps its depth on both paths.
    lua_pop(L, 1);
}
