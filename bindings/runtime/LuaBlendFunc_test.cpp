// A unit that sees the engine's drawing headers before the script conversions:
// the blend pair is one type, so the engine's named pairs go through them.
#include "engine/CCSprite.h"
#include "bindings/runtime/LuaBasicConversions.h"

#include <gtest/gtest.h>

#include "lua.hpp"

TEST(LuaBlendFunc, EngineBlendPairsRoundTripThroughScriptTables) {
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    for (const cocos2d::BlendFunc& pair : {cocos2d::BlendFunc::ADDITIVE, cocos2d::BlendFunc::ALPHA_PREMULTIPLIED}) {
        PushBlendFuncToLua(L, pair);
        cocos2d::BlendFunc back{0, 0};
        EXPECT_TRUE(LuaArgToBlendFunc(L, -1, &back));
        EXPECT_EQ(back, pair);
        lua_pop(L, 1);
    }
    lua_close(L);
}
