// The toolkit module's wrappers against bare C functions making the same
// toolkit call, both called from a script function through lua_pcall. Each
// benchmark reports the ratio wrapper / bare (counter "ratio"; goal <= 2).
// BM_FairyguiListFromPool fills a list with 100 pooled items from a script
// (addItemFromPool, setText) against the same toolkit calls from C++.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "FuiPack.h"

#include "bindings/BindingModules.h"
#include "bindings/runtime/tolua_fix.h"
#include "engine/CCAutoreleasePool.h"
#include "fairygui/GComponent.h"
#include "fairygui/GList.h"
#include "fairygui/UIPackage.h"
#include "script/LuaEngine.h"
#include "tolua++.h"

namespace {

// State shared by all benchmarks here: the script state and one component that the scripts see as
// the global c.
struct FairyguiBench {
    lua_State* L = nullptr;
    fairygui::GComponent* component = nullptr;
};

FairyguiBench& FgBench() {
    static FairyguiBench bench;
    // A null L doubles as the mark that setup has not run yet; later calls return the finished
    // state.
    if (bench.L == nullptr) {
        InstallBindingModules();
        cocos2d::LuaStack* stack = cocos2d::LuaEngine::getInstance()->getLuaStack();
        bench.L = stack->getLuaState();
        bench.component = fairygui::GComponent::create();
        // FgRunPair clears the autorelease pool after each benchmark; without this reference the
        // component behind the global c would be freed.
        bench.component->retain();
        // Four children, so that the index 2 used by the getChildAt scripts is valid.
        for (int i = 0; i < 4; ++i) bench.component->addChild(fairygui::GObject::create());
        stack->pushObject(bench.component, "fairygui.GComponent");
        lua_setglobal(bench.L, "c");
    }
    return bench;
}

// The bare functions use the result unchecked, so their first script argument must be the
// component c.
fairygui::GComponent* FgBenchComponent(lua_State* L) {
    return dynamic_cast<fairygui::GComponent*>(toluafix_to_object(L, 1));
}

int FgBareSetPosition(lua_State* L) {
    FgBenchComponent(L)->setPosition(static_cast<float>(lua_tonumber(L, 2)), static_cast<float>(lua_tonumber(L, 3)));
    // Drops the two numbers and leaves argument 1 on top, so the call returns the component
    // itself.
    lua_settop(L, 1);
    return 1;
}

int FgBareGetChildAt(lua_State* L) {
    fairygui::GObject* child = FgBenchComponent(L)->getChildAt(static_cast<int>(lua_tonumber(L, 2)));
    // Pushed with its object id and Lua id, the way tolua_fix ties a userdata to its C++ object.
    toluafix_push_object(L, static_cast<int>(child->_ID), &child->_luaID, child, "fairygui.GObject");
    return 1;
}

// Compiles a chunk that returns a function, runs it once and keeps that function in the registry,
// so parsing is never timed. The body "bare(c, 2)" becomes "return function() bare(c, 2) end". The
// caller frees the reference with luaL_unref.
int FgBenchFunction(lua_State* L, const char* body) {
    const std::string code = std::string("return function() ") + body + " end";
    luaL_loadstring(L, code.c_str());
    lua_call(L, 0, 1);
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

void FgBenchCall(lua_State* L, int ref) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    // On an error lua_pcall leaves the message on the stack; popping it keeps the stack level over
    // thousands of rounds.
    if (lua_pcall(L, 0, 0, 0) != 0) lua_pop(L, 1);
}

// Mean time of one call, including the registry fetch and lua_pcall, which both sides of a ratio
// share.
double FgBenchNanos(lua_State* L, int ref, int rounds) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) FgBenchCall(L, ref);
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / rounds;
}

void FgRunPair(benchmark::State& state, const char* generated, const char* bare, lua_CFunction bareFunction) {
    FairyguiBench& b = FgBench();
    // Rebinds the global "bare" for each pair. Scripts look it up when they run, so it has to be
    // set before the first call.
    lua_register(b.L, "bare", bareFunction);
    const int g = FgBenchFunction(b.L, generated);
    const int r = FgBenchFunction(b.L, bare);
    // The framework times only the wrapper; the ratio comes from separate runs of 20000 calls per
    // side afterwards.
    for (auto _ : state) FgBenchCall(b.L, g);
    state.counters["ratio"] = FgBenchNanos(b.L, g, 20000) / FgBenchNanos(b.L, r, 20000);
    luaL_unref(b.L, LUA_REGISTRYINDEX, g);
    luaL_unref(b.L, LUA_REGISTRYINDEX, r);
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

void BM_FairyguiSetPosition(benchmark::State& state) {
    FgRunPair(state, "c:setPosition(3, 4)", "bare(c, 3, 4)", FgBareSetPosition);
}
BENCHMARK(BM_FairyguiSetPosition);

void BM_FairyguiGetChildAt(benchmark::State& state) {
    FgRunPair(state, "local o = c:getChildAt(2)", "local o = bare(c, 2)", FgBareGetChildAt);
}
BENCHMARK(BM_FairyguiGetChildAt);

// Has to match the 100 written in the script loop of BM_FairyguiListFromPool, or the ratio would
// compare different amounts of work.
constexpr int kFgPoolItems = 100;

// Builds the demo package and the list once per process. The process id in the folder name keeps
// parallel runs apart, and the extra reference lets the list survive the pool clears between
// benchmarks.
fairygui::GList* FgBenchList() {
    static fairygui::GList* list = [] {
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("fg-bind-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::string error;
        fuipack::writeDemo(dir.string(), &error);
        fairygui::UIPackage::addPackage((dir / "Demo").string());
        fairygui::GList* made = fairygui::GList::create();
        made->retain();
        made->setDefaultItem("ui://Demo/ListItem");
        return made;
    }();
    return list;
}

// Sends the rows of the last round back to the pool first, so after the first round the 100 items
// are reused, not created.
void FgFillNative(fairygui::GList* list) {
    list->removeChildrenToPool();
    for (int i = 0; i < kFgPoolItems; ++i)
        if (fairygui::GObject* item = list->addItemFromPool()) item->setText("row");
}

void BM_FairyguiListFromPool(benchmark::State& state) {
    FairyguiBench& b = FgBench();
    fairygui::GList* list = FgBenchList();
    // A demo package that could not be written or loaded shows up here. The item this probe adds
    // goes back to the pool at the start of the first round.
    if (list->getDefaultItem().empty() || list->addItemFromPool() == nullptr) {
        state.SkipWithError("no demo package");
        return;
    }
    cocos2d::LuaEngine::getInstance()->getLuaStack()->pushObject(list, "fairygui.GList");
    lua_setglobal(b.L, "lst");
    const int g = FgBenchFunction(
        b.L, "lst:removeChildrenToPool() for i = 1, 100 do lst:addItemFromPool():setText('row') end");
    for (auto _ : state) FgBenchCall(b.L, g);
    // Fewer rounds than for the single calls, as each one handles 100 items: 200 * 100 = 20000
    // items per side.
    const int rounds = 200;
    const double script = FgBenchNanos(b.L, g, rounds);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) FgFillNative(list);
    const double native = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / rounds;
    state.counters["ratio"] = script / native;
    // Counted after the last native fill, to show that the list really was filled.
    state.counters["items"] = static_cast<double>(list->getNumItems());
    luaL_unref(b.L, LUA_REGISTRYINDEX, g);
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}
BENCHMARK(BM_FairyguiListFromPool);

}  // namespace
