// Lua forms of widget-library values that the generated "ccui" wrappers push
// by hand.
#pragma once

#include "engine/ui/UITypes.h"
#include "tolua++.h"

// A texture's resource descriptor as a table {type =, file =, plist =}
// (type -1: no texture).
inline void CcuiPushResourceData(lua_State* L, const cocos2d::ui::ResourceData& data) {
    lua_createtable(L, 0, 3);
    lua_pushinteger(L, data.type);
    lua_setfield(L, -2, "type");
    lua_pushlstring(L, data.file.data(), data.file.size());
    lua_setfield(L, -2, "file");
    lua_pushlstring(L, data.plist.data(), data.plist.size());
    lua_setfield(L, -2, "plist");
}
