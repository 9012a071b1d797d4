/*
 * Holds one registration function per binding module and runs them against a script state. The
 * array index is the enum value, so set() places by position and registerAll() runs in enum order.
 * The one shared instance starts from reset(), which also discards whatever set() stored.
 */
#include "script/LuaModuleSlots.h"

#include "script/EventToLua.h"

#include "script/LuaHostBindings.h"
#include "script/ScriptHandlerMgr.h"
#include "tolua++.h"

namespace {

// Entries follow the enum's order; a new slot without a name here would leave a null pointer at
// the end.
const char* const kNames[LuaModuleSlots::kCount] = {
    "register_all_cc",           "register_gl_bindings",         "register_all_cc_manual",
    "register_cc_utils",         "register_mat4_helpers",        "register_all_ccexp",
    "register_ccexp_manual",     "register_ui_module",           "register_glnode_manual",
    "register_deprecated_bindings", "register_deprecated_manual", "register_all_fairygui",
    "register_all_game_classes", "register_script_handler_mgr",  "register_event_to_lua",
};

}  // namespace

LuaModuleSlots& LuaModuleSlots::instance() {
    static LuaModuleSlots slots;
    return slots;
}

LuaModuleSlots::LuaModuleSlots() { reset(); }

const char* LuaModuleSlots::name(LuaModuleSlot slot) {
    const auto i = static_cast<size_t>(slot);
    return i < kCount ? kNames[i] : "";
}

void LuaModuleSlots::set(LuaModuleSlot slot, Registration registration) {
    const auto i = static_cast<size_t>(slot);
    if (i < kCount) _slots[i] = std::move(registration);
}

void LuaModuleSlots::reset() {
    for (auto& slot : _slots) slot = nullptr;
    _slots[static_cast<size_t>(LuaModuleSlot::AllCc)] = cocos2d::register_host_cc_types;
    _slots[static_cast<size_t>(LuaModuleSlot::AllGameClasses)] = cocos2d::register_host_game_types;
    _slots[static_cast<size_t>(LuaModuleSlot::ScriptHandlerMgr)] = cocos2d::register_script_handler_mgr;
}

void LuaModuleSlots::registerAll(lua_State* L) const {
    for (const auto& slot : _slots) {
        if (!slot) continue;
        slot(L);
        // Keeps one module's leftovers away from the next; the caller's own stack values go too.
        lua_settop(L, 0);
    }
}
