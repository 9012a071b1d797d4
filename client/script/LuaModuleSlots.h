#pragma once
// The binding modules a new script state registers, in their fixed order
// (later modules add to tables earlier ones made). The bindings layer fills
// the slots at start-up; this library fills the few it owns and the least
// registrations the host itself pushes. An empty slot is skipped.
#include <array>
#include <functional>

struct lua_State;

enum class LuaModuleSlot {
    AllCc = 0,           // register_all_cc: module "cc"
    GlBindings,          // register_gl_bindings
    AllCcManual,         // register_all_cc_manual
    CcUtils,             // register_utils_bindings
    Mat4Helpers,         // register_mat4_bindings
    AllCcexp,            // register_all_ccexp
    CcexpManual,         // register_ccexp_manual
    UiModule,            // register_ui_module
    GlNodeManual,        // register_glnode_manual
    DeprecatedBindings,  // register_deprecated_bindings
    DeprecatedManual,    // register_deprecated_manual
    AllFairygui,         // register_all_fairygui
    AllGameClasses,      // register_all_game_classes
    ScriptHandlerMgr,    // register_script_handler_mgr
    EventToLua,          // register_event_to_lua
    Count
};

class LuaModuleSlots {
public:
    using Registration = std::function<int(lua_State*)>;
    static constexpr size_t kCount = static_cast<size_t>(LuaModuleSlot::Count);

    // Starts with the host's own registrations (see LuaHostBindings.h).
    static LuaModuleSlots& instance();
    static const char* name(LuaModuleSlot slot);

    void set(LuaModuleSlot slot, Registration registration);
    const Registration& get(LuaModuleSlot slot) const { return _slots[static_cast<size_t>(slot)]; }
    // Back to the host's own registrations.
    void reset();
    // Runs every filled slot in order.
    void registerAll(lua_State* L) const;

private:
    LuaModuleSlots();
    std::array<Registration, kCount> _slots;
};
