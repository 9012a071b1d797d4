// The widget library and the "ccui" module: a list view's layout of 200 items
// against a bare loop placing the same nodes, and a generated wrapper against
// a bare C function making the same call from a script (counter "ratio").
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bindings/BindingModules.h"
#include "bindings/runtime/tolua_fix.h"
#include "engine/ui/UIScrollView.h"
#include "script/LuaEngine.h"
#include "tolua++.h"

namespace {

// Builds the list once and keeps it for the whole process. Both placing benchmarks work on these
// same 200 items, so neither pays for creating them.
cocos2d::ui::ListView* CcuiBenchList() {
    static cocos2d::ui::ListView* list = [] {
        auto* l = new cocos2d::ui::ListView();
        l->init();
        l->setContentSize(cocos2d::Size(100, 300));
        l->setItemsMargin(5);
        for (int i = 0; i < 200; ++i) {
            auto* item = new cocos2d::ui::Layout();
            item->init();
            item->setContentSize(cocos2d::Size(100, 20));
            l->pushBackCustomItem(item);
            // Gives up the reference that new brought; the list holds its own from the push on.
            item->release();
        }
        return l;
    }();
    return list;
}

void BM_CcuiListViewForceDoLayout200(benchmark::State& state) {
    cocos2d::ui::ListView* list = CcuiBenchList();
    for (auto _ : state) {
        list->forceDoLayout();
        // Reading the last item's position makes the result of the layout count as used.
        benchmark::DoNotOptimize(list->getItem(199)->getPositionY());
    }
}
BENCHMARK(BM_CcuiListViewForceDoLayout200);

void BM_CcuiBarePlacing200(benchmark::State& state) {
    cocos2d::ui::ListView* list = CcuiBenchList();
    const std::vector<cocos2d::ui::Widget*>& items = list->getItems();
    for (auto _ : state) {
        // The full height: 200 items of 20 and 199 gaps of 5 make 4,995. The first item lands at
        // 4,975, each next one 25 lower, and the last at 0.
        float y = 200 * 25 - 5;
        for (cocos2d::ui::Widget* item : items) {
            y -= 20;
            item->setPosition(cocos2d::Vec2(0, y));
            y -= 5;
        }
        benchmark::DoNotOptimize(items.back()->getPositionY());
    }
}
BENCHMARK(BM_CcuiBarePlacing200);

// An argument that is not a widget gives null from the cast, and the tag is then left alone. The
// widget is returned in either case.
int CcuiBareSetActionTag(lua_State* L) {
    auto* widget = dynamic_cast<cocos2d::ui::Widget*>(toluafix_to_object(L, 1));
    if (widget != nullptr) widget->setActionTag(static_cast<int>(lua_tonumber(L, 2)));
    lua_settop(L, 1);
    return 1;
}

// Compiles the body into a function held in the registry, so the timed loops measure calls alone.
// The caller has to release the reference with luaL_unref.
int CcuiBenchFunction(lua_State* L, const char* body) {
    const std::string code = std::string("return function() ") + body + " end";
    luaL_loadstring(L, code.c_str());
    lua_call(L, 0, 1);
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

// Mean time of one call in nanoseconds, with the fetch from the registry and the protected call
// included; both twins carry that share.
double CcuiBenchNanos(lua_State* L, int ref, int rounds) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        if (lua_pcall(L, 0, 0, 0) != 0) lua_pop(L, 1);
    }
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / rounds;
}

void BM_CcuiWrapperAgainstBare(benchmark::State& state) {
    InstallBindingModules();
    cocos2d::LuaStack* stack = cocos2d::LuaEngine::getInstance()->getLuaStack();
    lua_State* L = stack->getLuaState();
    // The framework may enter this function several times while it settles the iteration count, so
    // the widget is made on the first entry and reused.
    static cocos2d::ui::Widget* widget = [] {
        auto* w = new cocos2d::ui::Widget();
        w->init();
        return w;
    }();
    stack->pushObject(widget, "ccui.Widget");
    lua_setglobal(L, "w");
    lua_register(L, "bare", CcuiBareSetActionTag);
    const int generated = CcuiBenchFunction(L, "w:setActionTag(3)");
    const int bare = CcuiBenchFunction(L, "bare(w, 3)");
    // The reported time is that of the generated wrapper; the bare function shows up only in the
    // ratio below.
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, generated);
        if (lua_pcall(L, 0, 0, 0) != 0) lua_pop(L, 1);
    }
    state.counters["ratio"] = CcuiBenchNanos(L, generated, 20000) / CcuiBenchNanos(L, bare, 20000);
    luaL_unref(L, LUA_REGISTRYINDEX, generated);
    luaL_unref(L, LUA_REGISTRYINDEX, bare);
}
BENCHMARK(BM_CcuiWrapperAgainstBare);

}  // namespace
