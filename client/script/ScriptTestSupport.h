/*
 * Gives script tests a Lua engine and short helpers that cross between C++ and Lua: run a chunk,
 * read a global back, turn an expression into a handler id. The engine, stack and state pointers
 * are taken in SetUp and are stale once TearDown has deleted the engine. After a successful `run`,
 * and after `handler`, the Lua stack is empty, so values a test has pushed do not survive them.
 */
#pragma once
// Test support: a fresh script engine per test, and a console that records.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/CCAutoreleasePool.h"
#include "engine/CCClientConsole.h"
#include "engine/CCDirector.h"
#include "lua.hpp"
#include "bindings/runtime/tolua_fix.h"
#include "script/LuaEngine.h"

namespace zrtest {

class RecordingConsole : public cocos2d::ZRClientConsole {
public:
    // ZRScript::sendZRConsole drops its text when this gives 1, so the default of 0 lets lines
    // through to be recorded.
    int getState() const override { return state; }
    int getId() const override { return 1; }
    void sendLogFromLua(const std::string& text, int level) override { lines.emplace_back(text, level); }
    void InitConsole(const std::string& text) override {
        opened.push_back(text);
        ++inits;
    }
    int inits = 0;
    int state = 0;
    std::vector<std::pair<std::string, int>> lines;
    std::vector<std::string> opened;
};

class ScriptEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = cocos2d::LuaEngine::getInstance();
        stack = engine->getLuaStack();
        L = stack->getLuaState();
    }
    void TearDown() override {
        // The first drain lets autoreleased objects go while the Lua state still exists; the
        // second takes what deleting the engine leaves in the pool.
        drain();
        delete engine;
        drain();
        // The director outlives the test, so it must not keep a pointer to a console the test
        // owned.
        if (cocos2d::Director::hasInstance()) cocos2d::Director::getInstance()->setClientConsole(nullptr);
    }
    static void drain() { cocos2d::PoolManager::getInstance()->getCurrentPool()->clear(); }

    // The toolkit's object type, as its bindings register it.
    void registerToolkitObjectType() {
        tolua_open(L);
        tolua_usertype(L, "fairygui.GObject");
        tolua_module(L, nullptr, 0);
        tolua_beginmodule(L, nullptr);
        tolua_module(L, "fairygui", 0);
        tolua_beginmodule(L, "fairygui");
        tolua_cclass(L, "GObject", "fairygui.GObject", "cc.Ref", nullptr);
        tolua_endmodule(L);
        tolua_endmodule(L);
    }

    // Runs code that must succeed.
    void run(const std::string& code) {
        // A failed assertion returns from this helper alone: the calling test goes on, with the
        // error message still on the Lua stack.
        ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        lua_settop(L, 0);
    }
    // Value of a global as a number (nil gives -1).
    double number(const char* name) {
        lua_getglobal(L, name);
        const double v = lua_isnil(L, -1) ? -1 : lua_tonumber(L, -1);
        lua_pop(L, 1);
        return v;
    }
    std::string text(const char* name) {
        lua_getglobal(L, name);
        const std::string v = lua_isstring(L, -1) ? lua_tostring(L, -1) : "<nil>";
        lua_pop(L, 1);
        return v;
    }
    // A function refid for a Lua expression that yields a function.
    int handler(const std::string& expr) {
        // The added `return` makes the function the chunk's result, at index -1. The reference
        // taken next keeps it alive when the stack is cleared.
        const std::string code = "return " + expr;
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0);
        const int refid = toluafix_ref_lua_function(L, -1);
        lua_settop(L, 0);
        return refid;
    }

    cocos2d::LuaEngine* engine = nullptr;
    cocos2d::LuaStack* stack = nullptr;
    lua_State* L = nullptr;
};

}  // namespace zrtest
