// The ZRScript methods registered by hand, into the class table the game
// module made (the generated ones come from bindings/tables/game/ZRScript.tbl).
// Each topic's registration file adds one call below; its methods use the
// bindings' texts through ZRScriptLuaArgs.h.
#include "lua.hpp"
#include "script/ZRScript.h"
#include "script/ZRScriptLuaArgs.h"
#include "tolua++.h"

int register_zrscript_lua(lua_State* L) {
    tolua_open(L);
    tolua_usertype(L, "ZRService");
    tolua_usertype(L, "ZRScript");
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    // Without the game module (the host's least set) the class is declared here.
    lua_getglobal(L, "ZRScript");
    const bool declared = lua_istable(L, -1);
    lua_pop(L, 1);
    if (!declared) tolua_cclass(L, "ZRScript", "ZRScript", "ZRService", nullptr);
    tolua_beginmodule(L, "ZRScript");
    // Each topic's registration file: one call here, inside the open class.
    RegisterZRScriptUi1(L);
    RegisterZRScriptUi2(L);
    RegisterZRScriptData1(L);
    RegisterZRScriptData2(L);
    tolua_endmodule(L);
    tolua_endmodule(L);
    return 0;
}
