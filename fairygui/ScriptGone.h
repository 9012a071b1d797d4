// Plain toolkit objects that scripts may hold (event contexts, input events,
// pools) are not reference counted: when one goes, the script host is told so
// that a script value still naming it is refused instead of read.
#pragma once

namespace fairygui {

using ScriptGoneHook = void (*)(const void* object);

inline ScriptGoneHook& ScriptGoneHookSlot() {
    static ScriptGoneHook hook = nullptr;
    return hook;
}

inline void NotifyScriptGone(const void* object) {
    if (ScriptGoneHook hook = ScriptGoneHookSlot()) hook(object);
}

}  // namespace fairygui
