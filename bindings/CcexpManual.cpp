// The hand-written getTileGIDAt of ccexp.TMXLayer: two results, the tile id
// and the flags; nothing at all when an argument does not convert.
#include "bindings/CcexpManual.h"

#include <cstdint>

#include "bindings/runtime/LuaBasicConversions.h"
#include "bindings/runtime/tolua_fix.h"
#include "engine/CCExperimentalTMX.h"
#include "tolua++.h"

namespace {

// The argument count is checked before the receiver, so a wrong count raises a Lua error while a
// receiver of another class just gives no results. Results are pushed only after both arguments
// have converted.
int CcexpLayerGetTileGIDAt(lua_State* L) {
    auto* self = dynamic_cast<cocos2d::experimental::TMXLayer*>(toluafix_to_object(L, 1));
    const int argc = lua_gettop(L) - 1;
    if (argc != 1 && argc != 2)
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n", "ccexp.TMXLayer:getTileGIDAt",
                          argc, 1);
    if (self == nullptr) return 0;
    cocos2d::Vec2 position;
    const bool positionOk = LuaArgToVec2(L, 2, &position);
    int32_t flags = 0;
    const bool flagsOk = argc == 1 || LuaArgToInt32(L, 3, &flags);
    if (!positionOk || !flagsOk) return 0;
    // With two arguments the script's flags seed the variable that the layer then gets by pointer;
    // with one argument the layer gets null and the second result is 0.
    uint32_t stored = static_cast<uint32_t>(flags);
    const uint32_t gid = self->getTileGIDAt(position, argc == 2 ? &stored : nullptr);
    lua_pushnumber(L, gid);
    lua_pushnumber(L, argc == 2 ? static_cast<int32_t>(stored) : 0);
    return 2;
}

}  // namespace

// Needs the table of ccexp.TMXLayer in the registry already; without it nothing is installed and
// no error is raised. The single pop removes either the table or the nil.
int register_ccexp_manual(lua_State* L) {
    if (L == nullptr) return 0;
    lua_pushstring(L, "ccexp.TMXLayer");
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        lua_pushstring(L, "getTileGIDAt");
        lua_pushcfunction(L, CcexpLayerGetTileGIDAt);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
    return 0;
}
