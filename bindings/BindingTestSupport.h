// What the binding tests share: one Lua chunk run as a case with its result as
// text, the native object behind a global, and a script engine that has the
// game's engine object and a writable folder of its own.
#pragma once

#include <string>

#include "bindings/BindingModules.h"
#include "bindings/runtime/tolua_fix.h"
#include "core/ZREngine.h"
#include "engine/CCFileUtils.h"
#include "script/LuaModuleSlots.h"
#include "script/ScriptTestSupport.h"
#include "script/ZRScript.h"
#include "testing/TempDir.h"

namespace zrtest {

// Runs one chunk named "case" (errors then read "case:1: ..."): the result of
// "return ..." as text, or "error: <message>". "return f()" would be a tail
// call, which leaves no caller position for the error text, so the value is
// taken into a local first. The stack is left empty.
inline std::string RunLuaCase(lua_State* L, const std::string& given) {
    lua_settop(L, 0);
    std::string code = given;
    const size_t at = code.rfind("return ");
    if (at != std::string::npos) code = code.substr(0, at) + "local result__ = (" + code.substr(at + 7) + ") return result__";
    std::string out;
    if (luaL_loadbuffer(L, code.data(), code.size(), "=case") != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        const char* m = lua_tostring(L, -1);
        out = std::string("error: ") + (m ? m : "?");
    } else {
        lua_getglobal(L, "tostring");
        lua_pushvalue(L, -2);
        lua_call(L, 1, 1);
        out = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
    }
    lua_settop(L, 0);
    return out;
}

// The native object of class T behind a global, or null.
template <class T>
T* LuaGlobalObject(lua_State* L, const char* name) {
    lua_getglobal(L, name);
    T* object = dynamic_cast<T*>(toluafix_to_object(L, -1));
    lua_pop(L, 1);
    return object;
}

// A script engine started with the binding modules installed; the slots are
// emptied afterwards so later tests of the program start without them.
class BindingModulesTest : public ScriptEngineTest {
protected:
    void SetUp() override {
        InstallBindingModules();
        ScriptEngineTest::SetUp();
    }
    void TearDown() override {
        ScriptEngineTest::TearDown();
        LuaModuleSlots::instance().reset();
    }
    // The message of code that must fail, without the caller's position
    // ("[string ...]:1: "), as a script's pcall sees it.
    std::string failure(const std::string& code) {
        const std::string wrapped = "local ok, e = pcall(function() " + code +
                                    " end) return (tostring(e):gsub('^%[string \".-\"%]:%d+: ', ''))";
        EXPECT_EQ(luaL_dostring(L, wrapped.c_str()), 0) << lua_tostring(L, -1);
        const std::string out = lua_isstring(L, -1) ? lua_tostring(L, -1) : "<none>";
        lua_settop(L, 0);
        return out;
    }
};

// The binding modules installed, the game's engine object in place with the
// test's script service, and script file writes landing in a folder of the
// test's own.
class BindingEngineTest : public BindingModulesTest {
protected:
    void SetUp() override {
        BindingModulesTest::SetUp();
        savedWritable = cocos2d::FileUtils::getInstance()->getWritablePath();
        cocos2d::FileUtils::getInstance()->setWritablePath(writable.path() + "/");
        previousEngine = g_pEngine;
        engineObject = new ZREngine();
        g_pEngine = engineObject;
        engineObject->m_pScript = &script;
    }
    void TearDown() override {
        lua_settop(L, 0);
        g_pEngine = previousEngine;
        engineObject->m_pScript = nullptr;
        delete engineObject;
        cocos2d::FileUtils::getInstance()->setWritablePath(savedWritable);
        BindingModulesTest::TearDown();
    }
    std::string call(const std::string& given) { return RunLuaCase(L, given); }
    template <class T>
    T* global(const char* name) {
        return LuaGlobalObject<T>(L, name);
    }

    ZRScript script;
    ZREngine* engineObject = nullptr;
    ZREngine* previousEngine = nullptr;
    TempDir writable{"zr-binding-case"};
    std::string savedWritable;
};

}  // namespace zrtest
