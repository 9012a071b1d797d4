// The ui module's registration: the generated "ccui" classes, then the
// hand-written additions. Of those, the layout parameter's margin pair is
// here; the listener methods come with the widget event bindings.
#include "bindings/CcuiUiModule.h"

#include "bindings/CcuiEditBoxBindings.h"

#include "bindings/runtime/LuaBindingRuntime.h"
#include "bindings_generated.h"
#include "engine/ui/UIWidget.h"
#include "tolua++.h"

namespace {

cocos2d::ui::LayoutParameter* CcuiMarginSelf(lua_State* L, const char* wrapper) {
    auto* self = dynamic_cast<cocos2d::ui::LayoutParameter*>(BindRefSelf(L, "ccui.LayoutParameter"));
    if (self == nullptr) luaL_error(L, "invalid arguments in function '%s'", wrapper);
    return self;
}

int CcuiGetMargin(lua_State* L) {
    const int argc = lua_gettop(L) - 1;
    cocos2d::ui::LayoutParameter* self = CcuiMarginSelf(L, "lua_cocos2dx_ui_LayoutParameter_getMargin");
    if (argc != 0)
        return luaL_error(L, "'getMargin' function of LayoutParameter has wrong number of arguments: %d, was expecting %d\n",
                          argc, 0);
    const cocos2d::ui::LayoutParameter::Margin m = self->getMargin();
    lua_createtable(L, 0, 4);
    const std::pair<const char*, float> fields[] = {{"left", m.left}, {"top", m.top}, {"right", m.right}, {"bottom", m.bottom}};
    for (const auto& [name, value] : fields) {
        lua_pushnumber(L, value);
        lua_setfield(L, -2, name);
    }
    return 1;
}

int CcuiSetMargin(lua_State* L) {
    const int argc = lua_gettop(L) - 1;
    cocos2d::ui::LayoutParameter* self = CcuiMarginSelf(L, "lua_cocos2dx_ui_LayoutParameter_setMargin");
    if (argc != 1)
        return luaL_error(L, "'setMargin' function of LayoutParameter has wrong number of arguments: %d, was expecting %d\n",
                          argc, 1);
    float values[4] = {0, 0, 0, 0};
    const char* const names[4] = {"left", "top", "right", "bottom"};
    for (int i = 0; i < 4; ++i) {
        lua_pushstring(L, names[i]);
        lua_gettable(L, 2);
        if (!lua_isnil(L, -1)) values[i] = static_cast<float>(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    // Margins that are not finite are refused by the parameter itself.
    self->setMargin(cocos2d::ui::LayoutParameter::Margin(values[0], values[1], values[2], values[3]));
    return 0;
}

}  // namespace

int register_ui_module(lua_State* L) {
    lua_getglobal(L, "_G");
    if (lua_istable(L, -1)) {
        register_all_ccui(L);
        lua_pushstring(L, "ccui.LayoutParameter");
        lua_rawget(L, LUA_REGISTRYINDEX);
        if (lua_istable(L, -1)) {
            lua_pushstring(L, "setMargin");
            lua_pushcfunction(L, CcuiSetMargin);
            lua_rawset(L, -3);
            lua_pushstring(L, "getMargin");
            lua_pushcfunction(L, CcuiGetMargin);
            lua_rawset(L, -3);
        }
        lua_pop(L, 1);
        CcuiInstallEditBoxHandlers(L);
    }
    lua_pop(L, 1);
    return 1;
}
