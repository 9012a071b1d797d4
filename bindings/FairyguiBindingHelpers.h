#pragma once
// Small pushes the toolkit's binding tables name in their calls.
#include "bindings/runtime/LuaBasicConversions.h"
#include "engine/CCGeometry.h"
#include "lua.hpp"

// A rectangle table, or nil when there is no rectangle (drag bounds unset).
inline void PushOptionalRectToLua(lua_State* L, const cocos2d::Rect* rect) {
    if (rect == nullptr)
        lua_pushnil(L);
    else
        PushRectToLua(L, *rect);
}
