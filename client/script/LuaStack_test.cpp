/*
 * Exercises the script stack through real Lua code: start order, call statuses, the traceback
 * handler, stack balance, printing, value pushing and signed chunks. The fixture supplies the
 * state L, its stack and engine, and helpers that run text, read globals and make handler ids.
 * Several tests leave a marker number below a call and then expect a stack height of 1, which
 * proves that the call removed its own values and nothing else. The cipher tests bring their own
 * encryptor, whose output is fed to the decryptor and to loadChunk.
 */
#include "script/LuaStack.h"

#include <cstring>

#include "core/ZREngine.h"
#include "core/ZRText.h"
#include "engine/CCArray.h"
#include "engine/CCNode.h"
#include "script/LuaLoader.h"
#include "script/LuaModuleSlots.h"
#include "script/LuaProtectedCall.h"
#include "script/LuaXXTea.h"
#include "script/ScriptTestSupport.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"

namespace {

using namespace cocos2d;
using zrtest::LogCapture;
using zrtest::RecordingConsole;
using zrtest::ScriptEngineTest;

class LuaStackTest : public ScriptEngineTest {};

// Works without the fixture, because the slots must be wrapped before getInstance creates the
// engine and the modules register.
TEST(LuaStackInit, ModulesRegisterInTheirFixedOrder) {
    std::vector<std::string> order;
    auto& slots = LuaModuleSlots::instance();
    for (size_t i = 0; i < LuaModuleSlots::kCount; ++i) {
        const auto slot = static_cast<LuaModuleSlot>(i);
        auto previous = slots.get(slot);
        // Each wrapper notes its name and then runs the callable it replaced, so the real
        // registration still takes place. slot and previous are captured by value since they end
        // with the loop round; order is captured by reference.
        slots.set(slot, [&order, slot, previous](lua_State* L) {
            order.push_back(LuaModuleSlots::name(slot));
            // The globals and the reference tables exist before any module.
            lua_getglobal(L, "GetZR");
            EXPECT_TRUE(lua_isfunction(L, -1));
            lua_pop(L, 1);
            return previous ? previous(L) : 0;
        });
    }
    LuaEngine* engine = LuaEngine::getInstance();
    // The wrappers refer to the local vector order, so they must not stay in the shared slots
    // beyond this test.
    slots.reset();
    // Spelled out by hand and not built from the slot names, so a moved, added or lost module
    // fails the comparison.
    const std::vector<std::string> expected = {
        "register_all_cc",          "register_gl_bindings",         "register_all_cc_manual",
        "register_cc_utils",        "register_mat4_helpers",        "register_all_ccexp",
        "register_ccexp_manual",    "register_ui_module",           "register_glnode_manual",
        "register_deprecated_bindings", "register_deprecated_manual", "register_all_fairygui",
        "register_all_game_classes", "register_script_handler_mgr", "register_event_to_lua"};
    EXPECT_EQ(order, expected);

    lua_State* L = engine->getLuaStack()->getLuaState();
    // The loader sits right after the preload searcher.
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    // Index 2 is the place insertModuleLoader fills; the preload searcher keeps index 1.
    lua_rawgeti(L, -1, 2);
    EXPECT_EQ(lua_tocfunction(L, -1), cocos2dx_lua_loader);
    // Scripts have no file or native-module searchers of their own: the
    // preload searcher and this loader are all.
    EXPECT_EQ(lua_objlen(L, -2), 2u);
    lua_settop(L, 0);
    EXPECT_EQ(ScriptEngineManager::getInstance()->getScriptEngine(), engine);
    EXPECT_EQ(engine->getScriptType(), kScriptTypeLua);
    // Destroying the engine has to clear both the manager's entry and the singleton pointer, or
    // later tests would pick up a dead object.
    delete engine;
    EXPECT_EQ(ScriptEngineManager::getInstance()->getScriptEngine(), nullptr);
    EXPECT_EQ(LuaEngine::peekInstance(), nullptr);
    // Lets go of what was autoreleased during this test now, so that it does not linger into the
    // next one.
    PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST_F(LuaStackTest, CallFunctionStatuses) {
    // One function for each kind of first result. In Lua 0 and '' count as true, so f_num and
    // f_text show that the last answer follows Lua's rule and not C's.
    run("f_false = function() return false end "
        "f_true = function() return true end "
        "f_num = function() return 0 end "
        "f_none = function() end "
        "f_nil = function() return nil end "
        "f_text = function() return '' end "
        "f_table = function() return {} end "
        "f_err = function() error('boom') end");
    struct Row {
        const char* name;
        int status;
        bool lastTrue;
    };
    // The two columns are independent: nil and no result give status 0 with a false answer, while
    // false gives status 1 with the same answer.
    const Row rows[] = {{"f_false", 1, false}, {"f_true", 0, true},  {"f_num", 0, true},
                        {"f_none", 0, false},  {"f_nil", 0, false},  {"f_text", 0, true},
                        {"f_table", 0, true},  {"f_err", LUA_ERRRUN, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The opposite answer first, so the call itself must set it.
        lua_getglobal(L, r.lastTrue ? "f_none" : "f_true");
        stack->callFunction(0);
        // Confirms that the flag starts out wrong for this row, so a call that left it alone could
        // not pass below.
        ASSERT_NE(stack->lastResultTrue(), r.lastTrue);
        lua_pushnumber(L, 42);  // something below must survive
        lua_getglobal(L, r.name);
        // The functions ignore these arguments, but callFunction must look past them: with two
        // arguments the function is at -3.
        lua_pushnumber(L, 1);
        lua_pushnumber(L, 2);
        EXPECT_EQ(stack->callFunction(2), r.status);
        EXPECT_EQ(stack->lastResultTrue(), r.lastTrue);
        // Only the marker 42 is left; function, arguments and result or error are gone, in the
        // failing row as well.
        EXPECT_EQ(lua_gettop(L), 1);
        lua_settop(L, 0);
    }
    // Not a function: logged, popped, status 1.
    LogCapture log;
    lua_pushnumber(L, 42);
    // 7 stands where the function belongs and 1 is its argument, so the index in the log is -(1 +
    // 1) = -2. Both are popped and 42 stays.
    lua_pushnumber(L, 7);
    lua_pushnumber(L, 1);
    EXPECT_EQ(stack->callFunction(1), 1);
    EXPECT_TRUE(log.hasLine("value at stack [-2] is not function"));
    EXPECT_EQ(lua_gettop(L), 1);
    EXPECT_EQ(stack->callDepth(), 0);
}

TEST_F(LuaStackTest, ErrorsGoToTheTracebackHandlerOrTheLog) {
    // Level 0 stops error from putting a source position in front, so the message can be compared
    // exactly.
    run("f_err = function() error('bad thing', 0) end");
    {
        LogCapture log;
        EXPECT_EQ(stack->callGlobalFunction("f_err"), LUA_ERRRUN);
        EXPECT_TRUE(log.hasLine("[LUA ERROR] bad thing"));
        EXPECT_EQ(lua_gettop(L), 0);
    }
    // With a handler set, the message goes to it and callFunction writes no log line of its own.
    run("reported = nil __G__TRACKBACK__ = function(msg) reported = msg return msg end");
    {
        LogCapture log;
        EXPECT_EQ(stack->callGlobalFunction("f_err"), LUA_ERRRUN);
        EXPECT_FALSE(log.contains("[LUA ERROR]"));
        EXPECT_EQ(text("reported"), "bad thing");
        EXPECT_EQ(lua_gettop(L), 0);
    }
    run("f_false = function() return false end");
    // On success the handler still lies under the result, so a stack height of 0 shows that both
    // were removed.
    EXPECT_EQ(stack->callGlobalFunction("f_false"), 1);
    EXPECT_EQ(lua_gettop(L), 0);  // the handler is popped too
    LogCapture log;
    EXPECT_EQ(stack->callGlobalFunction("nope"), 0);
    EXPECT_TRUE(log.hasLine("[LUA ERROR] name 'nope' does not represent a Lua function"));
}

// The handler is whatever the global holds when each call starts: replaced,
// removed, not a function, or answered by the globals' metatable (asked once
// per call, successful calls too). Values below the call survive either way.
TEST_F(LuaStackTest, TracebackHandlerIsTheGlobalAtEachCallsStart) {
    // handlerA and handlerB mark each message with their letter, so seen tells which of them ran
    // and with what text.
    run("seen = {} "
        "f_err = function(a, b) error('bad ' .. a .. b, 0) end "
        "f_ok = function(a, b) return a .. b end "
        "handlerA = function(m) seen[#seen + 1] = 'A:' .. m return m end "
        "handlerB = function(m) seen[#seen + 1] = 'B:' .. m return 'changed' end "
        "f_swap = function() __G__TRACKBACK__ = handlerA error('swap', 0) end");
    // Calls with two arguments above the marker 42. The handler must then be inserted three places
    // below the top value, under the function, without disturbing the marker.
    const auto call = [&](const char* name) {
        lua_pushnumber(L, 42);
        lua_getglobal(L, name);
        stack->pushText("x");
        stack->pushText("y");
        const int status = stack->callFunction(2);
        EXPECT_EQ(lua_gettop(L), 1);
        EXPECT_EQ(lua_tonumber(L, 1), 42);
        lua_settop(L, 0);
        return status;
    };
    // Joins the recorded messages and empties the list, so each check sees only what was added
    // since the one before.
    const auto seen = [&]() {
        lua_getglobal(L, "table");
        lua_getfield(L, -1, "concat");
        lua_getglobal(L, "seen");
        lua_pushstring(L, ",");
        lua_call(L, 2, 1);
        const std::string joined = lua_tostring(L, -1);
        lua_settop(L, 0);
        run("seen = {}");
        return joined;
    };

    run("__G__TRACKBACK__ = handlerA");
    EXPECT_EQ(call("f_err"), LUA_ERRRUN);
    EXPECT_EQ(seen(), "A:bad xy");
    run("__G__TRACKBACK__ = handlerB");
    EXPECT_EQ(call("f_err"), LUA_ERRRUN);
    EXPECT_EQ(seen(), "B:bad xy");
    // Set during the call: this call keeps the one it started with.
    EXPECT_EQ(call("f_swap"), LUA_ERRRUN);
    // f_swap installs handlerA and then fails, but handlerB was already placed under the function
    // when the call began, so it receives the message. The next call is the first to fetch
    // handlerA.
    EXPECT_EQ(seen(), "B:swap");
    EXPECT_EQ(call("f_err"), LUA_ERRRUN);
    EXPECT_EQ(seen(), "A:bad xy");

    // None of these values is a function, so installTraceback removes it and returns 0, and the
    // error goes to the log instead.
    for (const char* value : {"nil", "5", "'text'", "{}"}) {
        SCOPED_TRACE(value);
        run(std::string("__G__TRACKBACK__ = ") + value);
        LogCapture log;
        EXPECT_EQ(call("f_err"), LUA_ERRRUN);
        EXPECT_TRUE(log.hasLine("[LUA ERROR] bad xy"));
        EXPECT_EQ(seen(), "");
    }

    // Lua asks __index only for keys whose raw value is nil, so the global is cleared before the
    // metatable is set.
    run("__G__TRACKBACK__ = nil asked = 0 "
        "setmetatable(_G, {__index = function(t, k) "
        "  if k == '__G__TRACKBACK__' then asked = asked + 1 return handlerB end end})");
    {
        LogCapture log;
        EXPECT_EQ(call("f_err"), LUA_ERRRUN);
        EXPECT_FALSE(log.contains("[LUA ERROR]"));
    }
    EXPECT_EQ(seen(), "B:bad xy");
    // One lookup for the failing call, and a second below for the successful one: the handler is
    // fetched before the function runs, whatever the outcome.
    EXPECT_EQ(number("asked"), 1);
    EXPECT_EQ(call("f_ok"), 0);
    EXPECT_EQ(number("asked"), 2);
    // Without this, later reads of missing globals would still pass through the counting function.
    run("setmetatable(_G, nil)");

    // The calls by handler id find the global the same way.
    run("__G__TRACKBACK__ = handlerA");
    // The handler puts its argument in the message, so the list shows which of the two call
    // methods reached it.
    const int bad = handler("function(a) error('id ' .. a, 0) end");
    lua_pushnumber(L, 42);
    stack->pushText("z");
    // 0 is the error status here. The callback can be null because a failing call produces no
    // results to read.
    EXPECT_EQ(stack->callWithResults(bad, 1, 1, nullptr), 0);
    EXPECT_EQ(lua_gettop(L), 1);
    // The marker 42 from the step before is still below, so it serves this call too.
    stack->pushText("w");
    auto* array = new __Array();
    EXPECT_EQ(stack->callHandlerForArray(bad, 1, 1, array), 0);
    EXPECT_EQ(lua_gettop(L), 1);
    // A failing call must not add a partial or null entry.
    EXPECT_EQ(array->count(), 0);
    EXPECT_EQ(seen(), "A:id z,A:id w");
    const int good = handler("function(a, b) return a .. b end");
    lua_pushnumber(L, 42);
    stack->pushText("p");
    stack->pushText("q");
    std::string got;
    // The callback has to pop its result: callWithResults afterwards pops one value and expects
    // that to be the traceback function. A result left behind would break the height check below.
    EXPECT_EQ(stack->callWithResults(good, 2, 1,
                                     [&](lua_State* s, int) {
                                         got = lua_tostring(s, -1);
                                         lua_pop(s, 1);
                                     }),
              1);
    EXPECT_EQ(got, "pq");
    EXPECT_EQ(lua_gettop(L), 1);
    stack->pushText("r");
    stack->pushText("s");
    EXPECT_EQ(stack->callHandlerForArray(good, 2, 1, array), 1);
    EXPECT_EQ(lua_gettop(L), 1);
    // The failed call added nothing, so this result is the first and only entry.
    ASSERT_EQ(array->count(), 1);
    EXPECT_EQ(static_cast<__String*>(array->getObjectAtIndex(0))->getString(), "rs");
    array->release();
    // The successful calls had handlerA installed but never invoked it.
    EXPECT_EQ(seen(), "");
}

// The arguments and the result go; what the caller had below them stays.
TEST_F(LuaStackTest, CallHandlerLeavesTheCallersStack) {
    run("got = nil");
    // Returning false gives status 1, which must have no influence on how the stack is cleaned up.
    const int h = handler("function(a, b) got = a .. b return false end");
    lua_pushnumber(L, 99);
    stack->pushText("x");
    // The height is now 3, so callHandler cuts back to 3 - 2 = 1 and leaves 99.
    stack->pushText("y");
    EXPECT_EQ(stack->callHandler(h, 2), 1);
    EXPECT_EQ(text("got"), "xy");
    ASSERT_EQ(lua_gettop(L), 1);
    EXPECT_EQ(lua_tonumber(L, 1), 99);

    LogCapture log;
    // An unknown id runs nothing and gives 0, yet its argument is still removed, so 99 is again
    // the only value.
    lua_pushnumber(L, 1);
    EXPECT_EQ(stack->callHandler(123456, 1), 0);
    EXPECT_TRUE(log.hasLine("[LUA ERROR] function refid '123456' does not reference a Lua function"));
    EXPECT_EQ(lua_gettop(L), 1);
    lua_settop(L, 0);
    // An erring handler leaves the same.
    const int bad = handler("function() error('boom') end");
    lua_pushnumber(L, 7);
    stack->pushText("z");
    // The error status differs from 0, and the height afterwards is the same as for a handler that
    // succeeds.
    EXPECT_NE(stack->callHandler(bad, 1), 0);
    ASSERT_EQ(lua_gettop(L), 1);
    EXPECT_EQ(lua_tonumber(L, 1), 7);
    lua_settop(L, 0);
}

// A handler run inside a script's own C call (an event its call raised) keeps
// that call's arguments, and the call's result reaches the script.
TEST_F(LuaStackTest, HandlerInsideAScriptsCallKeepsItsArguments) {
    run("seen = nil");
    lua_pushlightuserdata(L, stack);
    // Only a lambda without captures converts to lua_CFunction, so the stack pointer travels as an
    // upvalue.
    lua_pushcclosure(L, [](lua_State* S) -> int {
        auto* host = static_cast<LuaStack*>(lua_touserdata(S, lua_upvalueindex(1)));
        const int refid = static_cast<int>(lua_tointeger(S, 3));
        host->pushText("event");
        // The frame holds three arguments and "event", a height of 4. callHandler must cut back to
        // 3; clearing to 0 would take 'first' and 'second' away before they are read.
        host->callHandler(refid, 1);
        // The arguments are read after the handler ran.
        const char* first = lua_tostring(S, 1);
        const char* second = lua_tostring(S, 2);
        // The "<gone>" text keeps a lost argument from handing null to %s and makes such a failure
        // readable in the result.
        lua_pushfstring(S, "%s-%s", first != nullptr ? first : "<gone>", second != nullptr ? second : "<gone>");
        return 1;
    }, 1);
    lua_setglobal(L, "raise");
    const int h = handler("function(e) seen = e end");
    lua_pushinteger(L, h);
    lua_setglobal(L, "h");
    run("result = raise('first', 'second', h)");
    EXPECT_EQ(text("seen"), "event");
    EXPECT_EQ(text("result"), "first-second");
}

TEST_F(LuaStackTest, CallWithResultsAndForArray) {
    // Called with 4, this leaves 5 at -2 and 'two' at -1 for the callback.
    const int h = handler("function(a) return a + 1, 'two' end");
    stack->pushInteger(4);
    double first = 0;
    std::string second;
    EXPECT_EQ(stack->callWithResults(h, 1, 2,
                                     [&](lua_State* s, int n) {
                                         EXPECT_EQ(n, 2);
                                         first = lua_tonumber(s, -2);
                                         second = lua_tostring(s, -1);
                                         // Takes both results, so the stack is empty after the
                                         // call.
                                         lua_pop(s, 2);
                                     }),
              1);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(second, "two");
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(stack->callWithResults(987654, 0, 1, nullptr), 1);  // nothing runs
    lua_settop(L, 0);
    const int bad = handler("function() error('x') end");
    EXPECT_EQ(stack->callWithResults(bad, 0, 1, nullptr), 0);

    auto* array = new __Array();
    lua_pushnumber(L, 77);  // below: must stay
    // Covers each converted type, plus a table, which has no counterpart and ends up as a null
    // entry.
    const int many = handler("function() return true, 2.5, 's', {} end");
    lua_pushnumber(L, 77);
    EXPECT_EQ(stack->callHandlerForArray(many, 0, 4, array), 1);
    EXPECT_EQ(lua_gettop(L), 1);
    ASSERT_EQ(array->count(), 4);
    // Taken from the top down.
    EXPECT_EQ(array->getObjectAtIndex(0), nullptr);
    EXPECT_EQ(static_cast<__String*>(array->getObjectAtIndex(1))->getString(), "s");
    EXPECT_EQ(static_cast<__Double*>(array->getObjectAtIndex(2))->getValue(), 2.5);
    EXPECT_TRUE(static_cast<__Bool*>(array->getObjectAtIndex(3))->getValue());
    // With no results requested the function runs but the answer is 0. The unknown id on the next
    // line gives 1 without running anything.
    EXPECT_EQ(stack->callHandlerForArray(many, 0, 0, array), 0);
    EXPECT_EQ(stack->callHandlerForArray(987654, 0, 1, array), 1);
    EXPECT_EQ(lua_gettop(L), 1);
    array->release();
}

// A user data result becomes an array entry only when it is a live engine
// object; any other user data is never taken (and retained) as one.
TEST_F(LuaStackTest, ArrayResultsTakeOnlyLiveEngineObjects) {
    auto* node = new Node();
    auto* gone = new Node();
    // The globals keep the user data reachable, so the cases below can return the same values by
    // name.
    stack->pushObject(node, "cc.Node");
    lua_setglobal(L, "node");
    stack->pushObject(gone, "cc.Node");
    lua_setglobal(L, "gone");
    gone->release();  // the script now holds a dead object
    // A bound type that is no engine object.
    static int plainValue = 0;
    // A registered tolua type gives this user data a metatable as a bound object has, so having
    // one cannot be enough to pass as an engine object.
    tolua_usertype(L, "LuaStackTestPlain");
    tolua_pushusertype(L, &plainValue, "LuaStackTestPlain");
    lua_setglobal(L, "plain");

    struct Case {
        const char* result;
        Ref* expected;
    };
    // A live object, a released one, a bound value of another kind and user data made by Lua's own
    // library. Only the first may come back as a pointer.
    const Case cases[] = {
        {"node", node},
        {"gone", nullptr},
        {"plain", nullptr},
        {"io.stdout", nullptr},
        {"newproxy(true)", nullptr},
        {"newproxy(false)", nullptr},
    };
    for (const Case& c : cases) {
        const int h = handler(std::string("function() return ") + c.result + " end");
        auto* array = new __Array();
        EXPECT_EQ(stack->callHandlerForArray(h, 0, 1, array), 1) << c.result;
        // Rejected values still take a place in the array, as null, so the count is 1 in each
        // case.
        ASSERT_EQ(array->count(), 1) << c.result;
        EXPECT_EQ(array->getObjectAtIndex(0), c.expected) << c.result;
        array->release();
        EXPECT_EQ(lua_gettop(L), 0) << c.result;
    }
    EXPECT_EQ(node->getReferenceCount(), 1u);  // each array gave its hold back
    node->release();
}

// A handler that re-enters itself through native code (as an engine event
// whose handler raises the same event): the call beyond the fixed depth
// fails with a Lua error instead of running, and every level returns.
int ReenterHandler(lua_State* L) {
    LuaStack* stack = LuaStack::fromState(L);
    // The status is ignored, so a refused inner call does not turn into an error for the function
    // that triggered it. The id argument stays in this frame because callHandler restores the
    // height it found.
    stack->callHandler(static_cast<int>(lua_tointeger(L, 1)), 0);
    return 0;
}

TEST_F(LuaStackTest, ReenteringHandlersStopAtTheFixedDepth) {
    LogCapture log;
    lua_register(L, "reenter", ReenterHandler);
    // depth falls again only when reenter has returned, and returned counts the levels that
    // finished. A refused call never enters again, so it changes none of the three counters.
    run("depth, deepest, returned = 0, 0, 0 "
        "function again() depth = depth + 1 deepest = math.max(deepest, depth) reenter(h) depth = depth - 1 "
        "returned = returned + 1 end");
    const int h = handler("again");
    // again reads its own id from the global h, which must therefore be set before the first call.
    lua_pushinteger(L, h);
    lua_setglobal(L, "h");
    // The refusal fails only the innermost callHandler. Every level above it continues after
    // reenter, so the outermost call ends with status 0.
    EXPECT_EQ(stack->callHandler(h, 0), 0);
    EXPECT_EQ(number("deepest"), kLuaMaxCallDepth);
    // Equal to deepest: each level that began also ran to its end.
    EXPECT_EQ(number("returned"), kLuaMaxCallDepth);
    EXPECT_EQ(number("depth"), 0);
    EXPECT_TRUE(log.contains("script calls nested deeper than 200"));
    EXPECT_EQ(stack->callDepth(), 0);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaStackTest, RunStringFileAndBom) {
    LogCapture log;
    // The text does not compile, so callFunction finds the message string in place of a function,
    // which explains both the status 1 and the log line.
    EXPECT_EQ(stack->runString("x = 1 +"), 1);
    EXPECT_TRUE(log.hasLine("value at stack [-1] is not function"));
    EXPECT_EQ(stack->runString("return false"), 1);
    EXPECT_EQ(stack->runString("bom_ok = 1"), 0);

    // The literal is split after the mark because a hex escape takes in all hex digits that
    // follow, and the b of "bom" is one. The same holds for the f of "file_ran" below.
    const std::string bomChunk = "\xEF\xBB\xBF" "bom = 'yes'";
    ASSERT_EQ(stack->loadChunk(L, bomChunk.data(), bomChunk.size(), "bom"), 0);
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0);
    EXPECT_EQ(text("bom"), "yes");

    zrtest::TempDir dir;
    const std::string path = dir.write("s.lua", "\xEF\xBB\xBF" "file_ran = 3 return true");
    // The script returns true, which gives status 0. That alone would not prove that it ran, so
    // the global is checked as well.
    EXPECT_EQ(stack->runScriptFile(path.c_str()), 0);
    EXPECT_EQ(number("file_ran"), 3);
    const std::string broken = dir.write("b.lua", "x = = 1");
    log.clear();
    // The compile message is dropped and the status is the same 0 as for the missing file two
    // steps on.
    EXPECT_EQ(stack->runScriptFile(broken.c_str()), 0);  // silent
    EXPECT_FALSE(log.contains("LUA ERROR"));
    EXPECT_EQ(stack->runScriptFile(dir.file("missing.lua").c_str()), 0);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaStackTest, PackagePathAndReload) {
    // A known starting value makes the appended result predictable in full.
    run("package.path = 'P'");
    stack->appendPackagePath("D");
    run("pp = package.path");
    EXPECT_EQ(text("pp"), "P;D/?.lua");

    LogCapture log;
    EXPECT_EQ(stack->reloadModule(""), 1);
    EXPECT_EQ(stack->reloadModule(nullptr), 1);
    EXPECT_EQ(log.count("moudulFileName is null"), 2u);

    // The module counts its own loads. Two requires run it once because of the cache; reloadModule
    // removes the cached entry first, so the count rises to 2.
    run("loads = 0 package.preload['m'] = function() loads = loads + 1 return loads end");
    run("require 'm' require 'm'");
    EXPECT_EQ(number("loads"), 1);
    EXPECT_EQ(stack->reloadModule("m"), 0);
    EXPECT_EQ(number("loads"), 2);
}

TEST_F(LuaStackTest, PrintJoinsWithTabsAndForwardsToTheConsole) {
    RecordingConsole console;
    Director::getInstance()->setClientConsole(&console);
    LogCapture log;
    run("print(1, nil, 'x')");
    EXPECT_TRUE(log.hasLine("【LUA-print】1\tnil\tx"));
    run("print_err('中文', true)");
    EXPECT_TRUE(log.hasLine("【LUA ERROR-print】 中文\ttrue"));
    ASSERT_EQ(console.lines.size(), 2u);
    // nil is printed through tostring like the other values, and the number passed by print
    // arrives beside the text.
    EXPECT_EQ(console.lines[0], std::make_pair(std::string("1\tnil\tx"), 3));
    EXPECT_EQ(console.lines[1].second, 12);
    // The console receives GBK while the log keeps UTF-8. The comparison after this one shows that
    // the conversion really changed the bytes.
    EXPECT_EQ(console.lines[1].first, Utf8ToGbk("中文\ttrue"));
    EXPECT_NE(console.lines[1].first, "中文\ttrue");

    // In this state the console records no further line, but the log still does.
    console.state = 1;  // output off
    run("print('quiet')");
    EXPECT_EQ(console.lines.size(), 2u);
    EXPECT_TRUE(log.hasLine("【LUA-print】quiet"));

    // tostring must give a string.
    EXPECT_NE(luaL_dostring(L, "print(setmetatable({}, {__tostring = function() return {} end}))"), 0);
    // luaL_dostring leaves the error message on the stack, where it can be read; the stack's own
    // calls would have popped it.
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("'tostring' must return a string to 'print'"), std::string::npos);
    lua_settop(L, 0);

    run("zr = GetZR()");
    lua_getglobal(L, "zr");
    EXPECT_TRUE(lua_isnil(L, -1));  // no engine object yet
    lua_settop(L, 0);
    auto* zr = new ZREngine();
    // GetZR reads this global on each call, so the script sees the engine without any new
    // registration.
    g_pEngine = zr;
    run("zr = GetZR() zr_type = tolua.type(zr)");
    EXPECT_EQ(text("zr_type"), "ZREngine");
    lua_getglobal(L, "zr");
    // The user data must wrap the very same pointer, not just a value of the right type.
    EXPECT_EQ(tolua_tousertype(L, -1, nullptr), zr);
    lua_settop(L, 0);
    // Cleared before the release, so GetZR cannot hand out an object that no longer exists.
    g_pEngine = nullptr;
    zr->release();
}

TEST_F(LuaStackTest, HandlersDuplicateAndRelease) {
    const int h = handler("function() return 5 end");
    const int copy = engine->duplicateHandler(h);
    // Ids are handed out in sequence, so the copy gets the next one.
    EXPECT_EQ(copy, h + 1);
    // Going through the engine leaves nothing on the stack, although LuaStack::duplicateHandler
    // itself leaves the function pushed.
    EXPECT_EQ(lua_gettop(L), 0);
    // Each id holds the function by itself: releasing the first must leave the copy callable.
    stack->releaseHandler(h);
    LogCapture log;
    EXPECT_FALSE(stack->pushHandlerFunction(h));
    // A released id can no longer be duplicated and gives -1.
    EXPECT_EQ(engine->duplicateHandler(h), -1);
    ASSERT_TRUE(stack->pushHandlerFunction(copy));
    lua_call(L, 0, 1);
    EXPECT_EQ(lua_tonumber(L, -1), 5);
    lua_settop(L, 0);
}

// Hands its first argument to reportAssert. For nil, lua_tostring gives null, which appears in the
// message as "unknown".
int assertFromNative(lua_State* L) {
    auto* stack = LuaStack::fromState(L);
    stack->reportAssert(lua_tostring(L, 1));
    return 0;
}

TEST_F(LuaStackTest, ReportAssertRaisesOnlyInsideACall) {
    EXPECT_FALSE(stack->reportAssert("outside"));
    lua_register(L, "native_assert", assertFromNative);
    run("ok = pcall(native_assert, 'broken') and 1 or 0 "
        "f = function() native_assert(nil) end");
    // A plain dostring is not a call of the stack: depth 0, nothing raised.
    EXPECT_EQ(number("ok"), 1);
    LogCapture log;
    // callGlobalFunction goes through callFunction, so the depth is 1 and the assert becomes a
    // script error. No traceback handler is set, hence the message lands in the log.
    EXPECT_NE(stack->callGlobalFunction("f"), 0);
    EXPECT_TRUE(log.contains("ASSERT FAILED ON LUA EXECUTE: unknown"));
}

TEST_F(LuaStackTest, PushValues) {
    auto* node = new Node();
    ScriptValueDict dict;
    // One key for each kind of value, with an array nested inside to take the recursive path.
    dict["i"] = ScriptValue::MakeInt(3);
    dict["f"] = ScriptValue::MakeFloat(0.5f);
    dict["b"] = ScriptValue::MakeBool(true);
    dict["s"] = ScriptValue::MakeString("t");
    dict["a"] = ScriptValue::MakeArray(ScriptValueArray{ScriptValue::MakeInt(1), ScriptValue::MakeString("2")});
    dict["o"] = ScriptValue::MakeObject(node, "cc.Node");
    stack->pushValueDict(dict);
    lua_setglobal(L, "v");
    // 0.5 has an exact binary form, so the step from float to Lua's double does not disturb the
    // comparison.
    run("ok = v.i == 3 and v.f == 0.5 and v.b == true and v.s == 't' and #v.a == 2 and v.a[2] == '2' "
        "and tolua.type(v.o) == 'cc.Node'");
    lua_getglobal(L, "ok");
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_settop(L, 0);
    dict.clear();
    node->release();  // forgotten through the engine: scripts now hold a dead object
    // Collects the user data after its object is gone, so the collector must not touch the node.
    run("v = nil collectgarbage()");
}

// --- cipher --------------------------------------------------------------

// Encryption direction of the published block cipher, written here from the
// algorithm so the decryptor is checked against an independent writer.
void encryptWords(uint32_t* v, size_t n, const uint32_t k[4]) {
    const uint32_t delta = 0x9E3779B9u;
    // Short blocks get more rounds: n = 2 gives 6 + 26 = 32, while n = 52 gives 7.
    uint32_t rounds = 6 + static_cast<uint32_t>(52 / n);
    uint32_t sum = 0;
    // Each word is mixed with both neighbours, and the words form a ring, so the first one has the
    // last as its left neighbour.
    uint32_t z = v[n - 1];
    while (rounds-- > 0) {
        sum += delta;
        const uint32_t e = (sum >> 2) & 3;
        size_t p = 0;
        for (; p < n; ++p) {
            // The remainder makes the last word use the first, which this round has already
            // changed.
            const uint32_t y = v[(p + 1) % n];
            v[p] += (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
            z = v[p];
        }
    }
}

std::string encryptChunk(const std::string& plain, const std::string& key) {
    // Text words rounded up, plus one for the length: 5 bytes need (5 + 3) / 4 + 1 = 3 words.
    const size_t n = (plain.size() + 3) / 4 + 1;
    std::vector<uint32_t> v(n, 0);
    // The low byte comes first: byte 5 goes to word 1, shifted left by 8. Going through uint8_t
    // keeps bytes above 127 from being sign-extended into their neighbours.
    for (size_t i = 0; i < plain.size(); ++i) v[i / 4] |= static_cast<uint32_t>(static_cast<uint8_t>(plain[i])) << (8 * (i % 4));
    // The true length goes last, so the padding zeros can be cut off again after decryption.
    v[n - 1] = static_cast<uint32_t>(plain.size());
    uint32_t k[4] = {0, 0, 0, 0};
    // A key shorter than 16 bytes is filled up with zeros and a longer one is cut.
    for (size_t i = 0; i < key.size() && i < 16; ++i) k[i / 4] |= static_cast<uint32_t>(static_cast<uint8_t>(key[i])) << (8 * (i % 4));
    encryptWords(v.data(), n, k);
    std::string out(n * 4, '\0');
    // Written in the same low-byte-first order as it was read, so the result does not depend on
    // the machine's byte order.
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>(v[i / 4] >> (8 * (i % 4)));
    return out;
}

TEST(LuaStackCipher, TwoWordVectors) {
    // All-zero key and block: the cipher's published two-word answer.
    uint32_t v[2] = {0, 0};
    const uint32_t zero[4] = {0, 0, 0, 0};
    encryptWords(v, 2, zero);
    EXPECT_EQ(v[0], 0x053704abu);
    EXPECT_EQ(v[1], 0x575d8c80u);
    XXTeaDecryptWords(v, 2, zero);
    EXPECT_EQ(v[0], 0u);
    EXPECT_EQ(v[1], 0u);

    // Four different key words, so picking the wrong one in a round would show.
    const uint32_t key[4] = {0x01234567u, 0x89abcdefu, 0xfedcba98u, 0x76543210u};
    uint32_t w[2] = {0xdeadbeefu, 0x00c0ffeeu};
    encryptWords(w, 2, key);
    // Makes sure that the encryption did something; otherwise the round trip below would pass for
    // a pair of empty operations.
    EXPECT_NE(w[0], 0xdeadbeefu);
    XXTeaDecryptWords(w, 2, key);
    EXPECT_EQ(w[0], 0xdeadbeefu);
    EXPECT_EQ(w[1], 0x00c0ffeeu);

    // Plain length outside [4n-7, 4n-4] has no result.
    for (uint32_t len : {0u, 1u, 4u, 5u}) {
        // One text word and the length word, so n = 2 and lengths from 8 - 7 = 1 to 8 - 4 = 4 are
        // valid. The list takes both ends and the first value beyond each.
        uint32_t x[2] = {0x41414141u, len};
        encryptWords(x, 2, zero);
        uint8_t bytes[8];
        for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(x[i / 4] >> (8 * (i % 4)));
        std::vector<uint8_t> out;
        size_t plainLength = 0;
        EXPECT_EQ(XXTeaDecrypt(bytes, 8, nullptr, 0, out, plainLength), len >= 1 && len <= 4) << len;
        if (len >= 1 && len <= 4) {
            EXPECT_EQ(plainLength, len);
            // The output holds one zero byte behind the text that plainLength does not count.
            EXPECT_EQ(out.size(), len + 1);
            EXPECT_EQ(out.back(), 0);
        }
    }
}

TEST_F(LuaStackTest, SignedChunksOnlyAfterSetScriptCipher) {
    // Longer than the 16 bytes the cipher uses, so the cut-off can be tested further down.
    const std::string key = "a-key-longer-than-sixteen-bytes";
    const std::string sign = "ZRSIGN";
    // The byte order mark is encrypted with the text, so the chunk compiles only if the mark is
    // also skipped after decryption.
    const std::string chunk = sign + encryptChunk("\xEF\xBB\xBF" "secret = 11", key);
    // Without a cipher the signed bytes are compiled as they stand: an error.
    EXPECT_NE(stack->loadChunk(L, chunk.data(), chunk.size(), "c"), 0);
    lua_settop(L, 0);
    // An empty key and, below, a missing sign are both refused, and neither may leave the cipher
    // on.
    EXPECT_FALSE(stack->setScriptCipher("", 0, sign.data(), static_cast<int>(sign.size())));
    EXPECT_FALSE(stack->cipherEnabled());
    EXPECT_FALSE(stack->setScriptCipher(key.data(), static_cast<int>(key.size()), nullptr, 0));
    EXPECT_TRUE(stack->setScriptCipher(key.data(), static_cast<int>(key.size()), sign.data(),
                                       static_cast<int>(sign.size())));
    // The same bytes that failed to compile above now load, because the sign is recognised and
    // removed.
    ASSERT_EQ(stack->loadChunk(L, chunk.data(), chunk.size(), "c"), 0);
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0);
    EXPECT_EQ(number("secret"), 11);
    // Only the first 16 key bytes count.
    const std::string same = sign + encryptChunk("secret = 12", key.substr(0, 16) + "other tail");
    // Its key shares the first 16 bytes and differs after them, yet the chunk still decrypts.
    ASSERT_EQ(stack->loadChunk(L, same.data(), same.size(), "c"), 0);
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0);
    EXPECT_EQ(number("secret"), 12);
    // Unsigned text still loads as plain text.
    ASSERT_EQ(stack->loadChunk(L, "plain = 1", 9, "p"), 0);
    // Drops the compiled function without running it; loading was all this step had to show.
    lua_settop(L, 0);
    // A signed chunk that fails the length check is refused with a load error.
    std::string damaged = chunk;
    damaged[damaged.size() - 1] ^= 0x5A;
    EXPECT_EQ(stack->loadChunk(L, damaged.data(), damaged.size(), "dmg"), LUA_ERRSYNTAX);
    // The message names the chunk, so a failing script can be traced to its source.
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("dmg"), std::string::npos);
    lua_settop(L, 0);
    // The three bytes behind the sign do not even fill one word, so they cannot hold a text and
    // its length.
    const std::string shortChunk = sign + "abc";
    EXPECT_NE(stack->loadChunk(L, shortChunk.data(), shortChunk.size(), "s"), 0);
    lua_settop(L, 0);
    stack->clearScriptCipher();
    EXPECT_FALSE(stack->cipherEnabled());
    // With the cipher cleared the sign has no meaning any more, and the chunk is compiled as plain
    // text and fails as at the start.
    EXPECT_NE(stack->loadChunk(L, chunk.data(), chunk.size(), "c"), 0);
    lua_settop(L, 0);
}

}  // namespace
