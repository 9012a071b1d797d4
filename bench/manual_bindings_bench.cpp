// 1,000 nodes with a script per-frame update, stepped by the scheduler,
// against 1,000 bare handler calls of the same function; mat4_multiply
// against a bare C function called through lua_pcall the same way.
#include <benchmark/benchmark.h>

#include <vector>

#include "bindings/BindingModules.h"
#include "bindings/runtime/tolua_fix.h"
#include "engine/CCNode.h"
#include "engine/CCScheduler.h"
#include "script/LuaEngine.h"
#include "tolua++.h"

namespace {

// State shared by all benchmarks here. A null L means it is not built yet. The scheduler and the
// nodes are made with new and kept for the life of the process.
struct ManualBench {
    lua_State* L = nullptr;
    cocos2d::Scheduler* scheduler = nullptr;
    std::vector<cocos2d::Node*> nodes;
    int handler = 0;
};

ManualBench& ManualBenchState() {
    static ManualBench bench;
    if (bench.L == nullptr) {
        InstallBindingModules();
        cocos2d::LuaStack* stack = cocos2d::LuaEngine::getInstance()->getLuaStack();
        bench.L = stack->getLuaState();
        bench.scheduler = new cocos2d::Scheduler();
        // tick does almost nothing, so the time measured is mostly the cost of reaching it from
        // C++.
        luaL_dostring(bench.L, "frames = 0 function tick(dt) frames = frames + 1 end");
        for (int i = 0; i < 1000; ++i) {
            auto* node = new cocos2d::Node();
            // The node gets this private scheduler before anything is scheduled, so its update
            // lands there and not on the director's. onEnter must also come first, because cocos2d
            // schedules the update of a node that is not running as paused.
            node->setScheduler(bench.scheduler);
            node->onEnter();
            stack->pushObject(node, "cc.Node");
            // The global is overwritten for each node; it only carries the node into the script
            // line below.
            lua_setglobal(bench.L, "benchNode");
            luaL_dostring(bench.L, "benchNode:scheduleUpdateWithPriorityLua(tick, 0)");
            bench.nodes.push_back(node);
        }
        lua_getglobal(bench.L, "tick");
        // Turns the function on top of the stack into a handler number, which callHandler takes.
        bench.handler = toluafix_ref_lua_function(bench.L, -1);
        lua_settop(bench.L, 0);
    }
    return bench;
}

void BM_ScriptUpdatesOf1000Nodes(benchmark::State& state) {
    ManualBench& b = ManualBenchState();
    for (auto _ : state) b.scheduler->update(1.0f / 60.0f);
}
BENCHMARK(BM_ScriptUpdatesOf1000Nodes);

void BM_Bare1000HandlerCalls(benchmark::State& state) {
    ManualBench& b = ManualBenchState();
    cocos2d::LuaStack* stack = cocos2d::LuaEngine::getInstance()->getLuaStack();
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i) {
            stack->pushFloat(1.0f / 60.0f);
            stack->callHandler(b.handler, 1);
        }
}
BENCHMARK(BM_Bare1000HandlerCalls);

// Multiplies slot by slot, without the sums of a matrix product. The arguments are at 1 and 2, the
// result table at 3; with both factors and the product pushed, -4 is that table. lua_rawseti pops
// the product and lua_pop the two factors, so each round leaves the stack level.
int ManualBenchBareMultiply(lua_State* L) {
    lua_newtable(L);
    for (int i = 1; i <= 16; ++i) {
        lua_rawgeti(L, 1, i);
        lua_rawgeti(L, 2, i);
        lua_pushnumber(L, lua_tonumber(L, -1) * lua_tonumber(L, -2));
        lua_rawseti(L, -4, i);
        lua_pop(L, 2);
    }
    return 1;
}

// Looks up the function and both matrices by global name in every iteration, so the two benchmarks
// differ only in the function called. Emptying the stack after each call keeps it from growing.
void MatrixCall(benchmark::State& state, const char* name) {
    ManualBench& b = ManualBenchState();
    lua_State* L = b.L;
    luaL_dostring(L, "ma = mat4_createTranslation(1, 2, 3) mb = mat4_createRotationZ(ma, 0.5)");
    lua_register(L, "bare_multiply", ManualBenchBareMultiply);
    for (auto _ : state) {
        lua_getglobal(L, name);
        lua_getglobal(L, "ma");
        lua_getglobal(L, "mb");
        lua_pcall(L, 2, 1, 0);
        lua_settop(L, 0);
    }
}
void BM_Mat4Multiply(benchmark::State& state) { MatrixCall(state, "mat4_multiply"); }
void BM_BareMultiplyCall(benchmark::State& state) { MatrixCall(state, "bare_multiply"); }
BENCHMARK(BM_Mat4Multiply);
BENCHMARK(BM_BareMultiplyCall);

}  // namespace
