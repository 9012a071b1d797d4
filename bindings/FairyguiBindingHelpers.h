#pragma once
// Small pushes the toolkit's binding tables name in their calls.
#include "bindings/runtime/LuaBasicConversions.h"
#include "engine/CCGeometry.h"
#include "fairygui/GComponent.h"
#include "lua.hpp"

// A rectangle table, or nil when there is no rectangle (drag bounds unset).
inline void PushOptionalRectToLua(lua_State* L, const cocos2d::Rect* rect) {
    if (rect == nullptr)
        lua_pushnil(L);
    else
        PushRectToLua(L, *rect);
}

// The guard of the component rows: a live component (the toolkit's test, with
// its log lines) that has been initialised. A component made by the bare
// constructor has no display node yet; its rows give their neutral results.
inline bool FairyguiUsableComponent(const fairygui::GComponent* component) {
    return fairygui::IsLiveComponent(component) && component->displayObject() != nullptr;
}
