// The call-by-name template the client uses for script entry points, against a
// bare protected call of the same global function with the same argument.
#include <benchmark/benchmark.h>

#include "engine/CCAutoreleasePool.h"
#include "lua.hpp"
#include "script/LuaEngine.h"
#include "script/ZRScript.h"

namespace {

using namespace cocos2d;

struct Engine {
    Engine() {
        engine = LuaEngine::getInstance();
        L = engine->getLuaStack()->getLuaState();
        luaL_dostring(L, "function onText(t) return t end");
        lua_settop(L, 0);
    }
    ~Engine() {
        delete engine;
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    LuaEngine* engine;
    lua_State* L;
};

void BM_CallByName_BareLuaPcall(benchmark::State& state) {
    Engine e;
    for (auto _ : state) {
        lua_getglobal(e.L, "onText");
        lua_pushlstring(e.L, "item", 4);
        benchmark::DoNotOptimize(lua_pcall(e.L, 1, 0, 0));
    }
}
BENCHMARK(BM_CallByName_BareLuaPcall);

void BM_CallByName_Template(benchmark::State& state) {
    Engine e;
    const std::string text = "item";
    for (auto _ : state) benchmark::DoNotOptimize(ZRScript::callLuaFunction("onText", text));
}
BENCHMARK(BM_CallByName_Template);

}  // namespace
