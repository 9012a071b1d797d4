// Calls into the script state through the stack against a bare protected call,
// engine value maps against the raw script API, and the bag as JSON for
// scripts against a bare dump of the same prepared array.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "core/ZRJson.h"
#include "messages/ItemTemplate.h"
#include "script/ZRScript.h"
#include "script/ZRScriptHostFake.h"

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

// The bare call above asks for no traceback handler. A call through the stack
// must look the handler up by its global name on every call (scripts may set,
// replace or remove it at any time, through the globals' metatable too) and
// hand it to the protected call when it is a function; this is the same bare
// call doing that much, with the script state as the engine leaves it.
void BM_Call_BareLuaPcallWithHandlerLookup(benchmark::State& state) {
    Engine e;
    for (auto _ : state) {
        lua_getglobal(e.L, "__G__TRACKBACK__");
        int handler = 0;
        if (lua_isfunction(e.L, -1)) {
            handler = lua_gettop(e.L);
        } else {
            lua_pop(e.L, 1);
        }
        lua_getglobal(e.L, "trivial");
        lua_pushinteger(e.L, 1);
        lua_pcall(e.L, 1, 1, handler);
        lua_pop(e.L, handler != 0 ? 2 : 1);
    }
}
BENCHMARK(BM_Call_BareLuaPcallWithHandlerLookup);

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

// A full bag of strengthenable weapons and stackable potions.
constexpr int kBenchBagSlots = 200;

struct BenchBagHost : ZRScriptHostFake {
    const std::vector<CGameItem>* BagItems() override { return &bag; }
    std::vector<CGameItem> bag;
};

struct BenchBag {
    BenchBag() {
        ItemTemplateStore& store = ItemTemplates();
        store.Clear();
        store.Records().resize(2);
        store.Records()[0].m_nId = 1;
        store.Records()[0].m_strName = "BenchPotion";
        store.Records()[0].m_wType = 1;
        store.Records()[1].m_nId = 2;
        store.Records()[1].m_strName = "BenchSword";
        store.Records()[1].m_wType = 10;
        store.Rebuild();
        host.bag.resize(kBenchBagSlots);
        for (int i = 0; i < kBenchBagSlots; ++i) {
            CGameItem item(i % 2 == 0 ? 1 : 2);
            item.m_data.m_nGuid = 1000000000000ull + static_cast<uint64_t>(i);
            item.m_data.m_nCount = i;
            item.m_data.m_vecExtAttr[0].push_back({5392, i % 13, 0});
            host.bag[static_cast<size_t>(i)] = item;
        }
        ZRScript::SetHost(&host);
    }
    ~BenchBag() {
        ZRScript::SetHost(nullptr);
        ItemTemplates().Clear();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    BenchBagHost host;
};

void BM_BagItems_GetMyBagItems(benchmark::State& state) {
    BenchBag b;
    ZRScript script;
    for (auto _ : state) benchmark::DoNotOptimize(script.GetMyBagItems());
}
BENCHMARK(BM_BagItems_GetMyBagItems);

// The baseline: the same array, already built, only dumped.
void BM_BagItems_BareJsonDump(benchmark::State& state) {
    BenchBag b;
    ZRScript script;
    const nlohmann::json prepared = nlohmann::json::parse(script.GetMyBagItems());
    for (auto _ : state) benchmark::DoNotOptimize(JsonDumpText(prepared));
}
BENCHMARK(BM_BagItems_BareJsonDump);

}  // namespace
