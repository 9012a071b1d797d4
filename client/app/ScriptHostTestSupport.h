#pragma once
// The set-up the script-host tests share: an engine object whose game
// connection is the fixture's client, the program's script host installed on
// the script service, and, when asked, the script system started on a fixture
// root with its own Manager.lua. Tear-down undoes it in reverse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <lua.hpp>

#include "app/ZRIO.h"
#include "app/ZRScriptHostImpl.h"
#include "bindings/BindingModules.h"
#include "core/ZREngine.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCFileUtils.h"
#include "net/ZRClient.h"
#include "script/LuaEngine.h"
#include "script/LuaStack.h"
#include "script/ZRScript.h"
#include "testing/FixtureRoot.h"
#include "testing/MainThreadPump.h"

class ScriptHostFixture : public ::testing::Test {
protected:
    // A new engine object on the fixture's client, the host on the script service.
    void AttachScriptHost() {
        previous = g_pEngine;
        engine = new ZREngine();
        engine->m_pClient = &client;
        g_pEngine = engine;
        ZRScript::SetHost(&host);
    }
    // The root holds Manager.lua; the binding modules are installed first when
    // asked; L is the script system's state.
    void StartScripts(const std::string& manager, bool bindings) {
        root.add("Script/Manager.lua", manager);
        auto* fu = cocos2d::FileUtils::getInstance();
        savedPaths = fu->getOriginalSearchPaths();
        savedRoot = fu->getDefaultResourceRootPath();
        fu->setDefaultResourceRootPath(root.root());
        fu->setSearchPaths({root.root()});
        fu->purgeCachedEntries();
        AttachScriptHost();
        if (bindings) InstallBindingModules();
        script.initScriptSys();
        scriptsStarted = true;
        L = cocos2d::LuaEngine::getInstance()->getLuaStack()->getLuaState();
    }
    // The connection closed and the host taken off the script service.
    void DetachScriptHost() {
        client.Shutdown();
        zrtest::PumpMainThread(2);
        ZRScript::SetHost(nullptr);
    }
    // What is left: the scripts stopped, the pool emptied, the engine object
    // gone, the file search paths as they were.
    void ReleaseScriptHost() {
        if (scriptsStarted) script.appWillTerminate();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        g_pEngine = previous;
        delete engine;
        engine = nullptr;
        if (!scriptsStarted) return;
        auto* fu = cocos2d::FileUtils::getInstance();
        fu->setSearchPaths(savedPaths);
        fu->setDefaultResourceRootPath(savedRoot);
        fu->purgeCachedEntries();
    }

    zrtest::FixtureRoot root;
    std::vector<std::string> savedPaths;
    std::string savedRoot;
    bool scriptsStarted = false;
    ZREngine* previous = nullptr;
    ZREngine* engine = nullptr;
    ZRClient client;
    ZRIO io;
    ZRScriptHostImpl host{io};
    ZRScript script;
    lua_State* L = nullptr;
};
