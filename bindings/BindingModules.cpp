#include "bindings/BindingModules.h"

#include "bindings/CcManualBindings.h"
#include "bindings/CcuiUiModule.h"
#include "bindings_generated.h"
#include "script/LuaHostBindings.h"
#include "script/LuaModuleSlots.h"
#include "tolua++.h"

namespace {

int RegisterCcModuleSlot(lua_State* L) {
    register_all_cc(L);
    lua_settop(L, 0);
    return cocos2d::register_host_cc_extras(L);
}

int RegisterGameModuleSlot(lua_State* L) { return register_all_game_classes(L); }

}  // namespace

void InstallBindingModules() {
    LuaModuleSlots& slots = LuaModuleSlots::instance();
    slots.set(LuaModuleSlot::AllCc, RegisterCcModuleSlot);
    slots.set(LuaModuleSlot::AllCcManual, register_all_cc_manual);
    slots.set(LuaModuleSlot::CcUtils, register_cc_manual_utils);
    slots.set(LuaModuleSlot::Mat4Helpers, register_cc_mat4_helpers);
    slots.set(LuaModuleSlot::UiModule, register_ui_module);
    slots.set(LuaModuleSlot::AllFairygui, register_all_fairygui);
    slots.set(LuaModuleSlot::AllGameClasses, RegisterGameModuleSlot);
    slots.set(LuaModuleSlot::EventToLua, register_event_to_lua);
}
