// Calls into the script state through the stack against a bare protected call,
// and engine value maps against the raw script API.
#include <benchmark/benchmark.h>

#include "bindings/runtime/LuaBasicConversions.h"
#include "bindings/runtime/tolua_fix.h"
#include "engine/CCAutoreleasePool.h"
#include "lua.hpp"
#include "script/LuaEngine.h"

namespace {

using namespace cocos2d;

struct Engine {
    Engine() {
        engine = LuaEngine::getInstance();
        stack = engine->getLuaStack();
        L = stack->getLuaState();
        luaL_dostring(L, "function trivial(a) return a end");
        lua_settop(L, 0);
        luaL_dostring(L, "return trivial");
        handler = toluafix_ref_lua_function(L, -1);
        lua_settop(L, 0);
    }
    ~Engine() {
        delete engine;
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    LuaEngine* engine;
    LuaStack* stack;
    lua_State* L;
    int handler;
};

void BM_Call_BareLuaPcall(benchmark::State& state) {
    Engine e;
    for (auto _ : state) {
        lua_getglobal(e.L, "trivial");
        lua_pushinteger(e.L, 1);
        lua_pcall(e.L, 1, 1, 0);
        lua_pop(e.L, 1);
    }
}
BENCHMARK(BM_Call_BareLuaPcall);

void BM_Call_StackCallFunction(benchmark::State& state) {
    Engine e;
    for (auto _ : state) {
        lua_getglobal(e.L, "trivial");
        e.stack->pushInteger(1);
        benchmark::DoNotOptimize(e.stack->callFunction(1));
    }
}
BENCHMARK(BM_Call_StackCallFunction);

void BM_Call_StackCallHandler(benchmark::State& state) {
    Engine e;
    for (auto _ : state) {
        e.stack->pushInteger(1);
        benchmark::DoNotOptimize(e.stack->callHandler(e.handler, 1));
    }
}
BENCHMARK(BM_Call_StackCallHandler);

std::string key(char prefix, int n) {
    std::string s(1, prefix);
    s += std::to_string(n);
    return s;
}

// 100 entries: ten maps of ten values each.
ValueMap nestedMap() {
    ValueMap top;
    for (int i = 0; i < 10; ++i) {
        ValueMap inner;
        for (int j = 0; j < 9; ++j) inner[key('k', j)] = Value(i * 10 + j);
        top[key('m', i)] = Value(std::move(inner));
    }
    return top;
}

void BM_PushValueMap(benchmark::State& state) {
    Engine e;
    const ValueMap map = nestedMap();
    for (auto _ : state) {
        PushValueMapToLua(e.L, map);
        lua_pop(e.L, 1);
    }
}
BENCHMARK(BM_PushValueMap);

void BM_PushNested_RawLuaApi(benchmark::State& state) {
    Engine e;
    for (auto _ : state) {
        lua_createtable(e.L, 0, 10);
        for (int i = 0; i < 10; ++i) {
            lua_createtable(e.L, 0, 9);
            for (int j = 0; j < 9; ++j) {
                lua_pushfstring(e.L, "k%d", j);
                lua_pushnumber(e.L, i * 10 + j);
                lua_rawset(e.L, -3);
            }
            lua_setfield(e.L, -2, key('m', i).c_str());
        }
        lua_pop(e.L, 1);
    }
}
BENCHMARK(BM_PushNested_RawLuaApi);

void BM_LuaArgToValueMap(benchmark::State& state) {
    Engine e;
    PushValueMapToLua(e.L, nestedMap());
    for (auto _ : state) {
        ValueMap out;
        LuaArgToValueMap(e.L, 1, &out);
        benchmark::DoNotOptimize(out.size());
    }
}
BENCHMARK(BM_LuaArgToValueMap);

}  // namespace
