// Generated wrappers against bare C functions doing the same engine work,
// each called through lua_pcall the same way. Every generated benchmark also
// times its bare twin and reports the ratio (counter "ratio").
#include <benchmark/benchmark.h>

#include <chrono>

#include <memory>

#include "client/app/ZRLogic.h"
#include "bindings/BindingModules.h"
#include "bindings/runtime/LuaBasicConversions.h"
#include "bindings/runtime/tolua_fix.h"
#include "engine/CCAutoreleasePool.h"
#include "core/ZREngine.h"
#include "engine/CCNode.h"
#include "logic/ZRBag.h"
#include "play/ZRProtection.h"
#include "script/LuaEngine.h"
#include "tolua++.h"

namespace {

// What all pairs in this process share. The raw pointers are not deleted here, because Lua globals
// and g_pEngine go on referring to the objects between benchmarks.
struct BindingsBench {
    lua_State* L = nullptr;
    cocos2d::Node* node = nullptr;
    cocos2d::Node* child = nullptr;
    // GetZR() reaches this engine, its hub and the container's services.
    std::unique_ptr<ZRProtection> protection;
    ZREngine* engine = nullptr;
    ZRLogic* logic = nullptr;
};

// Builds the shared state on the first call, with a null L as the sign that this is still to do;
// later calls return the same state.
BindingsBench& Bench() {
    static BindingsBench bench;
    if (bench.L == nullptr) {
        InstallBindingModules();
        cocos2d::LuaStack* stack = cocos2d::LuaEngine::getInstance()->getLuaStack();
        bench.L = stack->getLuaState();
        bench.node = new cocos2d::Node();
        bench.child = new cocos2d::Node();
        // Leaves the wrapped node on the Lua stack, from where lua_setglobal takes it off and
        // names it. The benchmark chunks rely on the names n and c.
        stack->pushObject(bench.node, "cc.Node");
        lua_setglobal(bench.L, "n");
        stack->pushObject(bench.child, "cc.Node");
        lua_setglobal(bench.L, "c");
        bench.protection = std::make_unique<ZRProtection>();
        g_pProtection = bench.protection.get();
        bench.engine = new ZREngine();
        bench.logic = new ZRLogic(nullptr);
        // Linked before the engine becomes global, so whoever reaches the engine also finds its
        // hub.
        bench.engine->m_pLogic = bench.logic;
        g_pEngine = bench.engine;
    }
    return bench;
}

// The pointer from Lua is untyped and is taken as a Ref first, then as a Node, so that the
// compiler can adjust the address. Nothing checks the type: a wrong argument is undefined
// behaviour.
cocos2d::Node* BenchNodeAt(lua_State* L, int lo) {
    return static_cast<cocos2d::Node*>(static_cast<cocos2d::Ref*>(tolua_tousertype(L, lo, nullptr)));
}

int BareSetPositionX(lua_State* L) {
    BenchNodeAt(L, 1)->setPositionX(static_cast<float>(lua_tonumber(L, 2)));
    // Cuts the stack back to the node itself and returns it, so the script could chain calls.
    lua_settop(L, 1);
    return 1;
}

int BareAddChild(lua_State* L) {
    BenchNodeAt(L, 1)->addChild(BenchNodeAt(L, 2), static_cast<int>(lua_tonumber(L, 3)), lua_tostring(L, 4));
    lua_settop(L, 1);
    return 1;
}

// Needs a node that has a parent, as the pointer is used without a test; BM_GetParent has RunPair
// attach the child for this.
int BareGetParent(lua_State* L) {
    cocos2d::Node* parent = BenchNodeAt(L, 1)->getParent();
    toluafix_push_object(L, static_cast<int>(parent->_ID), &parent->_luaID, parent, "cc.Node");
    return 1;
}

int BareGetPosition3D(lua_State* L) {
    const cocos2d::Vec3 p = BenchNodeAt(L, 1)->getPosition3D();
    // Sized for three named fields, so that filling them does not grow the table. Each value is
    // pushed on top, which puts the table at -2.
    lua_createtable(L, 0, 3);
    lua_pushnumber(L, p.x);
    lua_setfield(L, -2, "x");
    lua_pushnumber(L, p.y);
    lua_setfield(L, -2, "y");
    lua_pushnumber(L, p.z);
    lua_setfield(L, -2, "z");
    return 1;
}

// The same two pushes the generated getters make, without their checks.
int BareGetLogic(lua_State* L) {
    ZRLogic* logic = static_cast<ZREngine*>(static_cast<cocos2d::Ref*>(tolua_tousertype(L, 1, nullptr)))->getLogic();
    toluafix_push_object(L, static_cast<int>(logic->_ID), &logic->_luaID, logic, "ZRLogic");
    return 1;
}

int BareGetBag(lua_State* L) {
    ZRBag* bag = static_cast<ZRLogic*>(static_cast<cocos2d::Ref*>(tolua_tousertype(L, 1, nullptr)))->getBag();
    toluafix_push_object(L, static_cast<int>(bag->_ID), &bag->_luaID, bag, "ZRBag");
    return 1;
}

// A chunk "return function() <body> end" as a registry reference.
int BenchFunction(lua_State* L, const char* body) {
    const std::string code = std::string("return function() ") + body + " end";
    luaL_loadstring(L, code.c_str());
    // Runs the chunk once to obtain the inner function, which luaL_ref then takes off the stack.
    // Compiling thus stays out of the timed calls.
    lua_call(L, 0, 1);
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

// A failed call leaves one message, which is popped so the stack does not grow over many rounds.
// Removing the child undoes an addChild, since a node that has a parent cannot be added again;
// that cost falls on both twins and draws their ratio towards 1.
void BenchCall(lua_State* L, int ref, bool removeChild) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    if (lua_pcall(L, 0, 0, 0) != 0) lua_pop(L, 1);
    if (removeChild) Bench().node->removeChild(Bench().child, false);
}

double BenchNanos(lua_State* L, int ref, bool removeChild, int rounds) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) BenchCall(L, ref, removeChild);
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / rounds;
}

// Runs the generated chunk under the framework's timer, then both chunks for 20,000 rounds each by
// a separate clock. 300 ns against 200 ns would give a ratio of 1.5.
void RunPair(benchmark::State& state, const char* generated, const char* bare, lua_CFunction bareFunction,
             bool removeChild, bool attachChild) {
    BindingsBench& b = Bench();
    // Each pair overwrites the same global. The chunk looks the name up when it is called, so it
    // reaches the function registered last.
    lua_register(b.L, "bare", bareFunction);
    if (attachChild) b.node->addChild(b.child);
    const int g = BenchFunction(b.L, generated);
    const int r = BenchFunction(b.L, bare);
    for (auto _ : state) BenchCall(b.L, g, removeChild);
    const double ratio = BenchNanos(b.L, g, removeChild, 20000) / BenchNanos(b.L, r, removeChild, 20000);
    state.counters["ratio"] = ratio;
    // Leaves both nodes apart for the next benchmark; a child still attached would break the
    // addChild pair.
    if (attachChild) b.node->removeChild(b.child, false);
    luaL_unref(b.L, LUA_REGISTRYINDEX, g);
    luaL_unref(b.L, LUA_REGISTRYINDEX, r);
    // No frame loop runs here to drain the pool, so objects autoreleased during the run are let go
    // at this point.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

void BM_SetPositionX(benchmark::State& state) {
    RunPair(state, "n:setPositionX(3)", "bare(n, 3)", BareSetPositionX, false, false);
}
BENCHMARK(BM_SetPositionX);

void BM_AddChildNameForm(benchmark::State& state) {
    RunPair(state, "n:addChild(c, 2, 'x')", "bare(n, c, 2, 'x')", BareAddChild, true, false);
}
BENCHMARK(BM_AddChildNameForm);

void BM_GetParent(benchmark::State& state) {
    // The result goes into a local, so the chunk pays for the call and the push but not for
    // writing a global.
    RunPair(state, "local p = c:getParent()", "local p = bare(c)", BareGetParent, false, true);
}
BENCHMARK(BM_GetParent);

void BM_GetPosition3D(benchmark::State& state) {
    RunPair(state, "local p = n:getPosition3D()", "local p = bare(n)", BareGetPosition3D, false, false);
}
BENCHMARK(BM_GetPosition3D);

// The script route to a service: the engine, the hub, the bag (two object pushes).
void BM_LogicGetBag(benchmark::State& state) {
    // RunPair registers a single function under "bare", so the second one that this bare chunk
    // calls has to be in place beforehand.
    lua_register(Bench().L, "bareBag", BareGetBag);
    RunPair(state, "local b = GetZR():getLogic():getBag()", "local b = bareBag(bare(GetZR()))", BareGetLogic, false, false);
}
BENCHMARK(BM_LogicGetBag);

}  // namespace
