// The game scene's script names: AddShowMsg with its optional arguments and
// their defaults, and the clear and hide commands, called from Lua.
#include <gtest/gtest.h>

#include "bindings/runtime/tolua_fix.h"
#include "engine/CCAutoreleasePool.h"
#include "lua.hpp"
#include "scene/GameSceneTestSupport.h"
#include "script/LuaEngine.h"
#include "script/LuaStack.h"
#include "tolua++.h"

using namespace gametest;

namespace {

// Each test builds a LuaWorld, which registers the class on the Lua engine's state and publishes
// the scene as the global "scene". Run then executes a line of script, and the test reads the
// effect straight from the scene's fields. A script error comes back as false with its text in
// error. The destructor takes the Lua side down again, so the next test starts with a new engine.
struct LuaWorld : GameWorld {
    cocos2d::LuaEngine* lua = cocos2d::LuaEngine::getInstance();
    // Initialised from lua, so it has to stay declared after it.
    lua_State* L = lua->getLuaStack()->getLuaState();
    LuaWorld() {
        ZRScene_Game::RegisterScriptNames();
        ZRScene_Game::RegisterScriptNames();  // a second call changes nothing
        tolua_pushusertype(L, scene, "ZRScene_Game");
        lua_setglobal(L, "scene");
    }
    // The global is cleared while the state still exists, and the engine goes before the base
    // class takes the scene down.
    ~LuaWorld() {
        lua_pushnil(L);
        lua_setglobal(L, "scene");
        delete lua;
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    bool Run(const char* code) {
        if (luaL_dostring(L, code) == 0) return true;
        // Copied before the pop, since the text belongs to Lua; an error value that is no string
        // leaves an empty text.
        error = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return false;
    }
    std::string error;
};

}  // namespace

TEST(GameSceneLua, AddShowMsgWithThreeFiveAndElevenArguments) {
    LuaWorld w;
    ASSERT_TRUE(w.Run("scene:AddShowMsg(1, 1, 'three')")) << w.error;
    ASSERT_TRUE(w.Run("scene:AddShowMsg(2, 5, 'five', {r=255, g=0, b=0, a=255}, {r=0, g=0, b=255, a=128})")) << w.error;
    ASSERT_TRUE(w.Run("scene:AddShowMsg(3, 2, 'eleven', {r=1, g=2, b=3, a=4}, {r=5, g=6, b=7, a=8}, 4000, 300, "
                      "40, 50, 0, 1)"))
        << w.error;
    // The three ids differ, so each call made its own entry, kept in the order of the calls.
    ASSERT_EQ(w.scene->m_ShowMsgs.size(), 3u);
    auto it = w.scene->m_ShowMsgs.begin();
    EXPECT_EQ(it->colour, 0xFFFFFFFFu);
    EXPECT_EQ(it->colour2, 0xFF000000u);
    // No time was given, so the stacked type 1 fell back to its default instead of staying for
    // ever.
    EXPECT_EQ(it->timeMs, 3000u);  // stacked default
    EXPECT_EQ(it->clearOnMapChange, 0);
    ++it;
    EXPECT_EQ(it->colour, 0xFFFF0000u);
    // a=128 is 0x80 in the top byte, over blue.
    EXPECT_EQ(it->colour2, 0x800000FFu);
    ++it;
    EXPECT_EQ(it->text, "eleven");  // rich 0: as it is
    EXPECT_EQ(it->colour, 0x04010203u);
    EXPECT_EQ(it->timeMs, 4000u);
    // The size is cut to one byte on the way in: 300 - 256 = 44.
    EXPECT_EQ(it->fontSize, 300 & 0xFF);
    EXPECT_FLOAT_EQ(it->x, 40.0f);
    EXPECT_EQ(it->y, 50);
    EXPECT_EQ(it->clearOnMapChange, 1);

    EXPECT_FALSE(w.Run("scene:AddShowMsg(1, 1)"));
    EXPECT_NE(w.error.find("wrong number of arguments"), std::string::npos);
    // Twelve arguments, one over the limit; the nils count as well.
    EXPECT_FALSE(w.Run("scene:AddShowMsg(1, 1, 't', nil, nil, 0, 0, 0, 0, 0, 0, 0)"));
}

TEST(GameSceneLua, ClearsAndHide) {
    LuaWorld w;
    ASSERT_TRUE(w.Run("scene:AddShowMsg(1, 1, 'a') scene:AddShowMsg(2, 6, 'b') scene:AddShowMsg(3, 6, 'c')"));
    // Removes id 1 only; the two lines left are both of type 6, so the next command empties the
    // list.
    ASSERT_TRUE(w.Run("scene:ClearShowMsg(1)")) << w.error;
    EXPECT_EQ(w.scene->m_ShowMsgs.size(), 2u);
    ASSERT_TRUE(w.Run("scene:ClearShowMsgByType(6)")) << w.error;
    EXPECT_TRUE(w.scene->m_ShowMsgs.empty());
    // 15 has a bit above the three that are kept: 15 & 7 = 7.
    ASSERT_TRUE(w.Run("scene:SetNeedHide(15)")) << w.error;
    EXPECT_EQ(w.scene->m_bNeedHide, 1);
    EXPECT_EQ(w.scene->m_nNeedHideFlags, 7);
    // Without a value every kind of popup goes; a given value is kept to its three bits.
    ASSERT_TRUE(w.Run("scene:SetNeedHide(4)")) << w.error;
    EXPECT_EQ(w.scene->m_nNeedHideFlags, 4);
    ASSERT_TRUE(w.Run("scene:SetNeedHide()")) << w.error;
    EXPECT_EQ(w.scene->m_bNeedHide, 1);
    EXPECT_EQ(w.scene->m_nNeedHideFlags, 7);
    ASSERT_TRUE(w.Run("assert(scene:OpenUrl('file:///etc/passwd') == false)")) << w.error;
}
