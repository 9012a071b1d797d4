// The script names of the game scene's on-screen message and leave commands:
// the few methods the scripts call, registered on the running script state
// until the generated class table takes their place.
#include <typeinfo>

#include "bindings/runtime/tolua_fix.h"
#include "lua.hpp"
#include "scene/ZRScene_Game.h"
#include "script/LuaEngine.h"
#include "script/LuaStack.h"
#include "tolua++.h"

namespace {

// Each Lua callback takes the scene from stack slot 1, checks the arguments it uses, converts them
// to C++ types and works on the scene; a result, if there is one, goes back on the Lua stack.
// Argument counts leave out the scene itself, so argument n sits in slot n + 1. Bad input ends in
// luaL_error, which does not return to the callback. RegisterScriptNames finds the running state
// and, when the class has no metatable there yet, lets register_game_scene_lua build the class
// table around these callbacks.
const char* const kType = "ZRScene_Game";

// Gives back a non-null scene or does not return at all: a wrong type and a null object both leave
// scene at nullptr and raise the Lua error, so callers use the result without a check of their
// own.
ZRScene_Game* Self(lua_State* L, const char* method) {
    tolua_Error err;
    ZRScene_Game* scene = nullptr;
    if (tolua_isusertype(L, 1, kType, 0, &err)) scene = static_cast<ZRScene_Game*>(tolua_tousertype(L, 1, nullptr));
    if (scene == nullptr) luaL_error(L, "invalid 'cobj' in function 'lua_ZR_ZRScene_Game_%s'", method);
    return scene;
}

int WrongCount(lua_State* L, const char* method, int argc, const char* expected) {
    return luaL_error(L, "ZRScene_Game:%s has wrong number of arguments: %d, was expecting %s \n", method, argc,
                      expected);
}

int32_t IntArg(lua_State* L, int index) { return int32_t(lua_tointeger(L, index)); }

// A colour table {r, g, b, a} as 0xAARRGGBB; missing fields read as 0, except a.
uint32_t ColourArg(lua_State* L, int index, uint32_t fallback) {
    if (!lua_istable(L, index)) return fallback;
    // Pushes one value and pops it again, so the stack keeps its height and the order in which the
    // four calls below run does not matter.
    auto field = [&](const char* name, uint32_t missing) {
        lua_getfield(L, index, name);
        const uint32_t value = lua_isnumber(L, -1) ? uint32_t(lua_tointeger(L, -1)) & 0xFFu : missing;
        lua_pop(L, 1);
        return value;
    };
    // {r=1, g=2, b=3, a=4} gives 0x04010203; an empty table gives opaque black, 0xFF000000.
    return field("a", 255) << 24 | field("r", 0) << 16 | field("g", 0) << 8 | field("b", 0);
}

// AddShowMsg(id, type, text [, colour, colour2, time, fontSize, x, y, rich, clearOnMapChange])
int AddShowMsg(lua_State* L) {
    ZRScene_Game* scene = Self(L, "AddShowMsg");
    const int argc = lua_gettop(L) - 1;
    if (argc < 3 || argc > 11) return WrongCount(L, "AddShowMsg", argc, "3 to 11");
    // lua_isnumber also takes numeric strings and lua_isstring also takes numbers, so only values
    // that Lua cannot convert are refused.
    if (!lua_isnumber(L, 2) || !lua_isnumber(L, 3) || !lua_isstring(L, 4))
        return luaL_error(L, "invalid arguments in function 'lua_ZR_ZRScene_Game_AddShowMsg'");
    size_t length = 0;
    // The buffer belongs to Lua; the length goes with it so that text holding zero bytes is still
    // copied whole.
    const char* text = lua_tolstring(L, 4, &length);
    const uint32_t colour = argc >= 4 ? ColourArg(L, 5, 0xFFFFFFFFu) : 0xFFFFFFFFu;
    const uint32_t colour2 = argc >= 5 ? ColourArg(L, 6, 0xFF000000u) : 0xFF000000u;
    // A time of 0 is passed on as it is, because its meaning depends on the message type and is
    // settled in the scene's AddShowMsg.
    const uint32_t time = argc >= 6 ? uint32_t(lua_tointeger(L, 7)) : 0;
    const int32_t fontSize = argc >= 7 ? int32_t(uint8_t(lua_tointeger(L, 8))) : 0;
    const int32_t x = argc >= 8 ? IntArg(L, 9) : 0;
    const int32_t y = argc >= 9 ? IntArg(L, 10) : 0;
    const int32_t rich = argc >= 10 ? IntArg(L, 11) : 1;
    const uint8_t clear = argc >= 11 ? uint8_t(lua_toboolean(L, 12) || lua_tointeger(L, 12) != 0) : 0;
    scene->AddShowMsg(IntArg(L, 2), IntArg(L, 3), std::string(text, length), colour, colour2, time, fontSize, x, y,
                      rich, clear);
    return 0;
}

int ClearShowMsg(lua_State* L) {
    ZRScene_Game* scene = Self(L, "ClearShowMsg");
    if (lua_gettop(L) != 2) return WrongCount(L, "ClearShowMsg", lua_gettop(L) - 1, "1");
    scene->ClearShowMsg(IntArg(L, 2));
    return 0;
}

int ClearShowMsgByType(lua_State* L) {
    ZRScene_Game* scene = Self(L, "ClearShowMsgByType");
    if (lua_gettop(L) != 2) return WrongCount(L, "ClearShowMsgByType", lua_gettop(L) - 1, "1");
    scene->ClearShowMsgByType(IntArg(L, 2));
    return 0;
}

int ClearShowMsgChangeMap(lua_State* L) {
    Self(L, "ClearShowMsgChangeMap")->ClearShowMsgChangeMap();
    return 0;
}

int GotoSelectPlayerScene(lua_State* L) {
    Self(L, "GotoSelectPlayerScene")->GotoSelectPlayerScene();
    return 0;
}

int AppLogoutEx(lua_State* L) {
    ZRScene_Game* scene = Self(L, "AppLogoutEx");
    if (lua_gettop(L) != 2) return WrongCount(L, "AppLogoutEx", lua_gettop(L) - 1, "1");
    // A number goes through lua_tointeger because Lua itself counts 0 as true; here 0 and nil both
    // give false and so lead to the role selection.
    const bool toLogin = lua_isboolean(L, 2) ? lua_toboolean(L, 2) != 0 : lua_tointeger(L, 2) != 0;
    lua_pushinteger(L, scene->AppLogoutEx(toLogin));
    return 1;
}

int AppExit(lua_State* L) {
    Self(L, "AppExit")->AppExit();
    return 0;
}

// SetNeedHide(flags): the close-popups request of the next frame.
int SetNeedHide(lua_State* L) {
    ZRScene_Game* scene = Self(L, "SetNeedHide");
    if (lua_gettop(L) > 2) return WrongCount(L, "SetNeedHide", lua_gettop(L) - 1, "0 or 1");
    scene->m_bNeedHide = 1;
    // Without a value every kind of popup goes.
    scene->m_nNeedHideFlags = lua_gettop(L) == 2 && !lua_isnil(L, 2) ? IntArg(L, 2) & 7 : 7;
    return 0;
}

int OpenUrl(lua_State* L) {
    // Called for its check alone, since the method below is static and needs no object.
    Self(L, "OpenUrl");
    if (lua_gettop(L) != 2 || !lua_isstring(L, 2)) return WrongCount(L, "OpenUrl", lua_gettop(L) - 1, "1");
    lua_pushboolean(L, ZRScene_Game::OpenUrl(lua_tostring(L, 2)));
    return 1;
}

}  // namespace

int register_game_scene_lua(lua_State* L) {
    tolua_open(L);
    tolua_usertype(L, kType);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    // The null last argument is the collector: Lua's garbage collection never deletes a scene that
    // scripts hold.
    tolua_cclass(L, kType, kType, "cc.Node", nullptr);
    tolua_beginmodule(L, kType);
    tolua_function(L, "AddShowMsg", AddShowMsg);
    tolua_function(L, "ClearShowMsg", ClearShowMsg);
    tolua_function(L, "ClearShowMsgByType", ClearShowMsgByType);
    tolua_function(L, "ClearShowMsgChangeMap", ClearShowMsgChangeMap);
    tolua_function(L, "GotoSelectPlayerScene", GotoSelectPlayerScene);
    tolua_function(L, "AppLogoutEx", AppLogoutEx);
    tolua_function(L, "AppExit", AppExit);
    tolua_function(L, "SetNeedHide", SetNeedHide);
    tolua_function(L, "OpenUrl", OpenUrl);
    // One end for each tolua_beginmodule above: first the class, then the global table.
    tolua_endmodule(L);
    tolua_endmodule(L);
    RegisterLuaTypeName(typeid(ZRScene_Game).name(), kType);
    return 0;
}

void ZRScene_Game::RegisterScriptNames() {
    cocos2d::LuaEngine* engine = cocos2d::LuaEngine::peekInstance();
    if (engine == nullptr || engine->getLuaStack() == nullptr) return;
    lua_State* L = engine->getLuaStack()->getLuaState();
    if (L == nullptr) return;
    // Registered once per state: the class table outlives script reloads.
    luaL_getmetatable(L, kType);
    const bool known = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (known) return;
    register_game_scene_lua(L);
    // Drops the whole stack, not just what registration left, so nothing below may still be needed
    // by a caller.
    lua_settop(L, 0);
}
