#include "bindings/BindingModules.h"

#include "bindings/CcManualBindings.h"
#include "bindings/CcexpManual.h"
#include "bindings/CcuiUiModule.h"
#include "bindings/DeprecatedBindings.h"
#include "bindings/GlBindings.h"
#include "bindings_generated.h"
#include "bindings/runtime/tolua_fix.h"
#include "fairygui/ScriptGone.h"
#include "script/LuaEngine.h"
#include "script/LuaModuleSlots.h"
#include "settings/RememberedLogin.h"
#include "tolua++.h"

namespace {

// The event dispatch pushes a table view and its cell as "cc.TableView" and
// "cc.TableViewCell", an armature and its bone as "ccs.Armature" and "ccs.Bone":
// classes the module "cc" does not list, declared once here so those pushes find
// their tables.
void RegisterDispatchedTypes(lua_State* L) {
    struct Row {
        const char* module;
        const char* shortName;
        const char* type;
    };
    static const Row rows[] = {{"cc", "TableView", "cc.TableView"},
                               {"cc", "TableViewCell", "cc.TableViewCell"},
                               {"ccs", "Armature", "ccs.Armature"},
                               {"ccs", "Bone", "ccs.Bone"}};
    tolua_open(L);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    for (const Row& r : rows) {
        tolua_usertype(L, r.type);
        tolua_module(L, r.module, 0);
        tolua_beginmodule(L, r.module);
        tolua_cclass(L, r.shortName, r.type, "cc.Node", nullptr);
        tolua_endmodule(L);
    }
    tolua_endmodule(L);
}

int RegisterCcModuleSlot(lua_State* L) {
    register_all_cc(L);
    lua_settop(L, 0);
    RegisterDispatchedTypes(L);
    return 0;
}

int RegisterGameModuleSlot(lua_State* L) { return register_all_game_classes(L); }

// A plain toolkit object that went: the default engine's script values of it
// name nothing from now on (a closing engine is no longer the default one).
void ForgetFairyguiPlainValue(const void* object) {
    cocos2d::LuaEngine* engine = cocos2d::LuaEngine::peekInstance();
    cocos2d::LuaStack* stack = engine != nullptr ? engine->getLuaStack() : nullptr;
    if (stack == nullptr) return;
    for (const char* type : {"fairygui.EventContext", "fairygui.InputEvent", "fairygui.GObjectPool"})
        toluafix_forget_plain(stack->getLuaState(), object, type);
}

int RegisterFairyguiModuleSlot(lua_State* L) {
    fairygui::ScriptGoneHookSlot() = &ForgetFairyguiPlainValue;
    return register_all_fairygui(L);
}

}  // namespace

void InstallBindingModules() {
    // What the modules give scripts stops short of the remembered login.
    KeepRememberedLoginFromScripts();
    LuaModuleSlots& slots = LuaModuleSlots::instance();
    slots.set(LuaModuleSlot::AllCc, RegisterCcModuleSlot);
    slots.set(LuaModuleSlot::GlBindings, register_gl_bindings);
    slots.set(LuaModuleSlot::AllCcexp, register_all_ccexp);
    slots.set(LuaModuleSlot::CcexpManual, register_ccexp_manual);
    slots.set(LuaModuleSlot::GlNodeManual, register_glnode_draw_handler);
    slots.set(LuaModuleSlot::DeprecatedBindings, register_deprecated_bindings);
    slots.set(LuaModuleSlot::DeprecatedManual, register_deprecated_extensions);
    slots.set(LuaModuleSlot::AllCcManual, register_all_cc_manual);
    slots.set(LuaModuleSlot::CcUtils, register_utils_bindings);
    slots.set(LuaModuleSlot::Mat4Helpers, register_mat4_bindings);
    slots.set(LuaModuleSlot::UiModule, register_ui_module);
    slots.set(LuaModuleSlot::AllFairygui, RegisterFairyguiModuleSlot);
    slots.set(LuaModuleSlot::AllGameClasses, RegisterGameModuleSlot);
    slots.set(LuaModuleSlot::EventToLua, register_event_to_lua);
}
