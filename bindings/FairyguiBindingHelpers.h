#pragma once
// Small pushes the toolkit's binding tables name in their calls.
#include "bindings/runtime/LuaBasicConversions.h"
#include <stdexcept>
#include <string>

#include "engine/CCGeometry.h"
#include "fairygui/GComponent.h"
#include "fairygui/GGraph.h"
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

// The conversion error of a wrapper raised from inside its call: the same
// text, at the same script position, as a failed conversion gives.
[[noreturn]] inline void FairyguiRaiseInvalid(lua_State* L, const char* wrapper) {
    luaL_where(L, 1);
    std::string text = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    throw std::runtime_error(text + "invalid arguments in function '" + wrapper + "'");
}

// A shape's polygon from a script: the point array can only be null, so only
// an empty polygon (a count of 0 or less) can be drawn. Pushes the shape.
inline void FairyguiDrawPolygon(lua_State* L, fairygui::GGraph* graph, int lineSize, const cocos2d::Color4F& line,
                                const cocos2d::Color4F& fill, int count) {
    if (count > 0) FairyguiRaiseInvalid(L, "lua_cocos2dx_fairygui_GGraph_drawPolygon");
    graph->drawPolygon(lineSize, line, fill, nullptr, 0);
    lua_pushvalue(L, 1);
}

// A regular polygon from a script: 4 or 5 arguments (start angle 0 when not
// given); 6 or 7 would need a distance list, which a script cannot give.
inline void FairyguiDrawRegularPolygon(lua_State* L, fairygui::GGraph* graph, int argc, int lineSize,
                                       const cocos2d::Color4F& line, const cocos2d::Color4F& fill, int sides,
                                       double startAngle) {
    if (argc > 5) FairyguiRaiseInvalid(L, "lua_cocos2dx_fairygui_GGraph_drawRegularPolygon");
    graph->drawRegularPolygon(lineSize, line, fill, sides, static_cast<float>(startAngle));
    lua_pushvalue(L, 1);
}

// A text field's template variables: nil when it has none, else a table.
inline void FairyguiPushTemplateVars(lua_State* L, const cocos2d::ValueMap* vars) {
    if (vars == nullptr)
        lua_pushnil(L);
    else
        PushValueMapToLua(L, *vars);
}
