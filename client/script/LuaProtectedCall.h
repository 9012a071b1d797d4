#pragma once
// Every protected call from native code into the script state goes through
// here, so that calls nested through the engine (a handler whose work raises
// the same handler again) stop at a fixed depth with a Lua error instead of
// running the native stack out.
#include "tolua++.h"

namespace cocos2d {

// Nested script calls beyond this fail instead of running; an ASan build's
// main stack ran out at about 3,800.
constexpr int kLuaMaxCallDepth = 200;

// lua_pcall on L. Beyond kLuaMaxCallDepth calls in progress the function is
// not called: the call fails as if it had raised "script calls nested deeper
// than 200" (the error handler sees that message).
int LuaProtectedCall(lua_State* L, int numArgs, int numResults, int errorFunction);

}  // namespace cocos2d
