/*
 * Feeds hand-built native events to the script engine and checks which Lua calls result, with
 * which arguments, and what status comes back. The engine finds a handler by object and type or
 * takes it from the event itself. The Lua function record() appends its arguments to the global
 * table calls, which the tests then query with Lua expressions. record() returns the global ret:
 * while that is unset the status is 0, and false makes it 1. Several tests also check that the Lua
 * stack keeps its height.
 */
#include "script/LuaEngine.h"

#include <functional>
#include <string>

#include "engine/CCNode.h"
#include "engine/CCNotificationCenter.h"
#include "engine/CCTouch.h"
#include "script/ScriptHandlerMgr.h"
#include "script/ScriptTestSupport.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"

namespace {

using namespace cocos2d;
using zrtest::LogCapture;

// Classes without a registered script type: pushed under the default name
// the event gives.
class TestEvent : public Ref {};
class TestMenuItem : public Node {};

class LuaStackEngineEvents : public zrtest::ScriptEngineTest {
protected:
    void SetUp() override {
        ScriptEngineTest::SetUp();
        node = new Node();
        node->setTag(17);
        // select('#', ...) counts nil arguments as well, which #t need not do. Tests use n to tell
        // a call with one nil argument from a call with none.
        run("calls = {} "
            "function record(...) local t = {n = select('#', ...), ...} table.insert(calls, t) return ret end");
    }
    void TearDown() override {
        node->release();
        ScriptEngineTest::TearDown();
    }
    // Registers a recording handler for (object, type).
    void on(void* object, int type) {
        ScriptHandlerMgr::getInstance()->registerScriptHandler(object, handler("record"), type);
    }
    // value is Lua source, so "false" sets the boolean and not a string. It stays in force until
    // it is set again.
    void setReturn(const char* value) { run(std::string("ret = ") + value); }
    int callCount() {
        run("n_calls = #calls");
        return static_cast<int>(number("n_calls"));
    }
    // Lua expression evaluated to a string (about the recorded calls).
    std::string expr(const std::string& e) {
        run("expr_result = tostring(" + e + ")");
        return text("expr_result");
    }

    Node* node = nullptr;
};

TEST_F(LuaStackEngineEvents, NodeEvents) {
    on(node, ScriptHandlerMgr::NODE);
    const char* names[] = {"enter", "exit", "enterTransitionFinish", "exitTransitionStart", "cleanup"};
    for (int code = 0; code < 5; ++code) {
        BasicScriptData data(node, &code);
        ScriptEvent event(kNodeEvent, &data);
        EXPECT_EQ(engine->dispatchScriptEvent(event), 0);
        EXPECT_EQ(expr("calls[#calls][1]"), names[code]);
    }
    // Code 5 lies past the last name: the answer is 0 and the handler is not called, so the count
    // stays at the loop's five.
    int five = 5;
    BasicScriptData data(node, &five);
    ScriptEvent event(kNodeEvent, &data);
    EXPECT_EQ(engine->dispatchScriptEvent(event), 0);
    EXPECT_EQ(callCount(), 5);
    ScriptEvent unknownKind(static_cast<ScriptEventType>(12), &data);
    EXPECT_EQ(engine->dispatchScriptEvent(unknownKind), 0);
    ScriptEvent noData(kNodeEvent, nullptr);
    EXPECT_EQ(engine->dispatchScriptEvent(noData), 0);
    // The same enter event answered 0 in the loop, where record() returned nil; a handler that
    // returns false turns the answer into 1.
    setReturn("false");
    int zero = 0;
    BasicScriptData enter(node, &zero);
    ScriptEvent enterEvent(kNodeEvent, &enter);
    EXPECT_EQ(engine->dispatchScriptEvent(enterEvent), 1);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaStackEngineEvents, MenuCallFuncScheduleAndKeypad) {
    auto* item = new TestMenuItem();
    item->setTag(17);
    on(item, ScriptHandlerMgr::MENU_CLICKED);
    // The event carries just the item. The handler gets two arguments, the item's tag (17) and the
    // item itself, whose class has no registered script type and so shows as cc.MenuItem.
    BasicScriptData menu(item);
    ScriptEvent menuEvent(kMenuClickedEvent, &menu);
    EXPECT_EQ(engine->dispatchScriptEvent(menuEvent), 0);
    EXPECT_EQ(expr("calls[1][1] .. ' ' .. tolua.type(calls[1][2]) .. ' ' .. calls[1].n"), "17 cc.MenuItem 2");
    item->release();

    on(node, ScriptHandlerMgr::CALLFUNC);
    BasicScriptData withNode(node, node);
    ScriptEvent cf(kCallFuncEvent, &withNode);
    engine->dispatchScriptEvent(cf);
    EXPECT_EQ(expr("tolua.type(calls[2][1]) .. calls[2].n"), "cc.Node1");
    // A null value gives a call with no arguments at all, not one nil: n is 0.
    BasicScriptData without(node, nullptr);
    ScriptEvent cf0(kCallFuncEvent, &without);
    engine->dispatchScriptEvent(cf0);
    EXPECT_EQ(expr("calls[3].n"), "0");

    SchedulerScriptData tick(handler("record"), 0.25f);
    ScriptEvent sched(kScheduleEvent, &tick);
    engine->dispatchScriptEvent(sched);
    EXPECT_EQ(expr("calls[4][1]"), "0.25");

    on(node, ScriptHandlerMgr::KEYPAD);
    // 6 and 18 are passed as names. 7 has none, yet the handler is still called with a single nil
    // (n is 1), unlike node code 5, which calls nothing.
    for (int key : {6, 18, 7}) {
        KeypadScriptData k(key, node);
        ScriptEvent ke(kKeypadEvent, &k);
        engine->dispatchScriptEvent(ke);
    }
    EXPECT_EQ(expr("calls[5][1] .. calls[6][1] .. tostring(calls[7][1]) .. calls[7].n"),
              "backClickedmenuClickednil1");
}

TEST_F(LuaStackEngineEvents, TouchAndTouches) {
    on(node, ScriptHandlerMgr::TOUCHES);
    // The handler sees y counted from the opposite edge: a touch set at y 20 arrives as the window
    // height minus 20, while x stays 10.
    const float height = Director::getInstance()->getWinSize().height;
    auto* touch = new Touch();
    touch->setTouchInfo(3, Vec2(10, 20), Vec2(10, 20));
    TouchScriptData one(2, node, touch);
    ScriptEvent te(kTouchEvent, &one);
    engine->dispatchScriptEvent(te);
    EXPECT_EQ(expr("calls[1][1] .. ' ' .. calls[1][2] .. ' ' .. calls[1][3]"),
              "ended 10 " + std::to_string(static_cast<int>(height - 20)));
    TouchScriptData bad(4, node, touch);
    ScriptEvent be(kTouchEvent, &bad);
    EXPECT_EQ(engine->dispatchScriptEvent(be), 0);
    TouchScriptData noTouch(0, node, nullptr);
    ScriptEvent ne(kTouchEvent, &noTouch);
    EXPECT_EQ(engine->dispatchScriptEvent(ne), 0);
    EXPECT_EQ(callCount(), 1);

    auto* second = new Touch();
    second->setTouchInfo(9, Vec2(1, 2), Vec2(1, 2));
    // All touches arrive in one flat table of x, y, id triples. Two touches give 6 entries: index
    // 3 is the first id (3), index 4 the second x (1) and index 6 the second id (9).
    std::vector<Touch*> touches{touch, second};
    TouchesScriptData many(1, node, touches);
    ScriptEvent me(kTouchesEvent, &many);
    engine->dispatchScriptEvent(me);
    EXPECT_EQ(expr("calls[2][1] .. ' ' .. #calls[2][2] .. ' ' .. calls[2][2][3] .. ' ' .. calls[2][2][4] .. ' ' .. "
                   "calls[2][2][6]"),
              "moved 6 3 1 9");
    std::vector<Touch*> none;
    TouchesScriptData empty(1, node, none);
    ScriptEvent ee(kTouchesEvent, &empty);
    EXPECT_EQ(engine->dispatchScriptEvent(ee), 0);
    touch->release();
    second->release();
}

// The mask of a control event selects its handlers: bit n calls the one registered as type 7 + n,
// from the lowest bit up. A called handler gets the control and the whole mask, not its own bit.
TEST_F(LuaStackEngineEvents, ControlBitsCallTheirHandlersInOrder) {
    run("order = {} function h7(c, m) table.insert(order, '7:' .. tolua.type(c) .. ':' .. m) end "
        "function h10(c, m) table.insert(order, '10:' .. m) return false end "
        "function h8() table.insert(order, '8') end");
    ScriptHandlerMgr::getInstance()->registerScriptHandler(node, handler("h7"), 7);
    ScriptHandlerMgr::getInstance()->registerScriptHandler(node, handler("h10"), 10);
    ScriptHandlerMgr::getInstance()->registerScriptHandler(node, handler("h8"), 8);  // bit 1: not set
    // 1 + 8 + 32 = 41. Bits 0 and 3 reach types 7 and 10. Bit 5 belongs to type 12, which has no
    // handler here, and it does not disturb the status left by type 10.
    int mask = (1 << 0) | (1 << 3) | (1 << 5);
    BasicScriptData data(node, &mask);
    ScriptEvent event(kControlEvent, &data);
    EXPECT_EQ(engine->dispatchScriptEvent(event), 1);  // the last call's status
    EXPECT_EQ(expr("table.concat(order, ',')"), "7:cc.Node:41,10:41");
}

TEST_F(LuaStackEngineEvents, AccelerometerAndCommon) {
    on(node, ScriptHandlerMgr::ACCELEROMETER);
    Acceleration acc;
    acc.x = 0.5;
    acc.y = -1;
    acc.z = 2;
    acc.timestamp = 3;
    BasicScriptData data(node, &acc);
    ScriptEvent ae(kAccelerometerEvent, &data);
    engine->dispatchScriptEvent(ae);
    EXPECT_EQ(expr("calls[1][1] .. ' ' .. calls[1][2] .. ' ' .. calls[1][3] .. ' ' .. calls[1][4]"), "0.5 -1 2 3");

    // The handler comes with the event and gets the event name, then the source. The class name is
    // empty, but Node's C++ type is registered with a script name, so the source still shows as
    // cc.Node.
    CommonScriptData common(handler("record"), "evt", node, "");
    ScriptEvent ce(kCommonEvent, &common);
    engine->dispatchScriptEvent(ce);
    EXPECT_EQ(expr("calls[2][1] .. ' ' .. tolua.type(calls[2][2])"), "evt cc.Node");
    // An empty class name falls back to cc.Ref for objects of unregistered classes.
    auto* ev = new TestEvent();
    CommonScriptData plain(handler("record"), "e2", ev, "");
    ScriptEvent pe(kCommonEvent, &plain);
    engine->dispatchScriptEvent(pe);
    EXPECT_EQ(expr("tolua.type(calls[3][2])"), "cc.Ref");
    // Without a source the name is the sole argument (n is 1, no trailing nil). Handler 0 stands
    // for no handler and answers 0.
    CommonScriptData noSource(handler("record"), "e3");
    ScriptEvent ne(kCommonEvent, &noSource);
    engine->dispatchScriptEvent(ne);
    EXPECT_EQ(expr("calls[4].n"), "1");
    CommonScriptData noHandler(0, "e4");
    ScriptEvent nh(kCommonEvent, &noHandler);
    EXPECT_EQ(engine->dispatchScriptEvent(nh), 0);
    ev->release();
}

TEST_F(LuaStackEngineEvents, TypedEvents) {
    // Turns one recorded call into text: the argument count, then for each argument the script
    // type of an object, "table:" and the length of a table, or the plain value. A key event reads
    // as 2:65,cc.Event.
    run("function describe(c) local p = {} for i = 1, c.n do local v = c[i] "
        "p[i] = (type(v) == 'userdata') and tolua.type(v) or (type(v) == 'table' and 'table:' .. #v) or tostring(v) "
        "end return c.n .. ':' .. table.concat(p, ',') end");
    struct Row {
        int type;
        const char* expect;  // argument count, then the types and values of the call
    };
    // Types 21, 22 and 24 pass the owner first; the others pass just what the value holds. Type 36
    // puts the event before x, y, z and timestamp, of which only x is set. Type 45 passes touch
    // objects, so two touches make a table of length 2, not the six numbers of kTouchesEvent.
    const Row rows[] = {
        {21, "1:cc.TableView"},
        {22, "1:cc.TableView"},
        {24, "2:cc.TableView,cc.TableViewCell"},
        {31, "1:7"},
        {32, "0:"},
        {33, "1:7"},
        {36, "5:cc.Event,1,0,0,0"},
        {37, "1:cc.EventCustom"},
        {38, "2:65,cc.Event"},
        {41, "2:cc.Touch,cc.Event"},
        {45, "2:table:2,cc.Event"},
        {50, "1:cc.Event"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        // Fresh objects per row: an object keeps the type of its first push.
        auto* owner = new TestEvent();
        auto* ev = new TestEvent();
        auto* cell = new TestEvent();
        auto* touch = new Touch();
        int number7 = 7;
        Acceleration acc;
        acc.x = 1;
        // These structs hold bare pointers to this pass's objects, so the releases come after the
        // dispatch and after describe() has read the types.
        LuaEventAccelerationData accData{&acc, ev};
        LuaEventKeyboarData key{65, ev};
        LuaEventTouchData touchData{touch, ev};
        LuaEventTouchesData touchesData{{touch, touch}, ev};
        LuaEventMouseData mouse{ev};
        void* value = nullptr;
        switch (r.type) {
            case 24: value = cell; break;
            case 31: case 33: value = &number7; break;
            case 36: value = &accData; break;
            case 37: value = ev; break;
            case 38: value = &key; break;
            case 41: value = &touchData; break;
            case 45: value = &touchesData; break;
            case 50: value = &mouse; break;
            default: break;
        }
        run("calls = {}");
        on(owner, r.type);
        LuaEventData data(owner, value);
        EXPECT_EQ(engine->dispatchTypedEvent(r.type, &data), 0);
        EXPECT_EQ(expr("describe(calls[1])"), r.expect);
        EXPECT_EQ(lua_gettop(L), 0);
        owner->release();
        ev->release();
        cell->release();
        touch->release();
    }

    // Missing pieces: no call.
    auto* ev = new TestEvent();
    auto* touch = new Touch();
    int number7 = 7;
    run("calls = {}");
    // With handlers registered for all four types, a missing call below comes from the data or
    // from the unknown type 99, not from a missing handler.
    for (int type : {24, 41, 45, 99}) on(node, type);
    // A null cell, a touch without its event and an empty touch list each cancel the call and
    // answer 0.
    LuaEventData noCell(node, nullptr);
    EXPECT_EQ(engine->dispatchTypedEvent(24, &noCell), 0);
    LuaEventTouchData halfTouch{touch, nullptr};
    LuaEventData half(node, &halfTouch);
    EXPECT_EQ(engine->dispatchTypedEvent(41, &half), 0);
    LuaEventTouchesData noTouches{{}, ev};
    LuaEventData emptyList(node, &noTouches);
    EXPECT_EQ(engine->dispatchTypedEvent(45, &emptyList), 0);
    LuaEventData other(node, &number7);
    EXPECT_EQ(engine->dispatchTypedEvent(99, &other), 0);
    EXPECT_EQ(engine->dispatchTypedEvent(31, nullptr), 0);
    EXPECT_EQ(callCount(), 0);

    // Touch listeners answer the call status: true -> 0, false -> 1.
    on(node, 40);
    LuaEventTouchData touchData{touch, ev};
    LuaEventData t(node, &touchData);
    setReturn("true");
    EXPECT_EQ(engine->dispatchTypedEvent(40, &t), 0);
    setReturn("false");
    EXPECT_EQ(engine->dispatchTypedEvent(40, &t), 1);
    ev->release();
    touch->release();
}

TEST_F(LuaStackEngineEvents, ArmatureEventsAlwaysAnswerZero) {
    on(node, ScriptHandlerMgr::ARMATURE_EVENT);
    // For the events tested above false gives 1, so the zeros below show that the handler's answer
    // is dropped for armature events.
    setReturn("false");
    auto* bone = new Node();
    LuaArmatureMovementEventData movement{node, 1, "walk"};
    // The event's value points to the wrapper, and the wrapper's kind says how to read eventData.
    // A movement passes the armature, the type and the name: cc.Node, 1, walk.
    LuaArmatureWrapperEventData w1{LuaArmatureWrapperEventData::LuaArmatureWrapperEventType::MOVEMENT_EVENT, &movement};
    LuaEventData d1(node, &w1);
    EXPECT_EQ(engine->dispatchTypedEvent(35, &d1), 0);
    EXPECT_EQ(expr("tolua.type(calls[1][1]) .. calls[1][2] .. calls[1][3]"), "cc.Node1walk");
    // Four arguments: the bone, the name, then the origin frame (3) before the current one (4),
    // read back as 4hit34 with the count in front.
    LuaArmatureFrameEventData frame{bone, "hit", 3, 4};
    LuaArmatureWrapperEventData w2{LuaArmatureWrapperEventData::LuaArmatureWrapperEventType::FRAME_EVENT, &frame};
    LuaEventData d2(node, &w2);
    EXPECT_EQ(engine->dispatchTypedEvent(35, &d2), 0);
    EXPECT_EQ(expr("calls[2].n .. calls[2][2] .. calls[2][3] .. calls[2][4]"), "4hit34");
    float progress = 0.5f;
    LuaArmatureWrapperEventData w3{LuaArmatureWrapperEventData::LuaArmatureWrapperEventType::FILE_ASYNC, &progress};
    LuaEventData d3(node, &w3);
    EXPECT_EQ(engine->dispatchTypedEvent(35, &d3), 0);
    EXPECT_EQ(expr("calls[3][1]"), "0.5");
    bone->release();
}

TEST_F(LuaStackEngineEvents, TableViewResultsAndSmallCalls) {
    // size() returns two values. With index 3 they are 30 and 5, which also shows that the index
    // reaches Lua unshifted.
    run("function size(view, idx) return idx * 10, 5 end function count(view) return 42 end");
    ScriptHandlerMgr::getInstance()->registerScriptHandler(node, handler("size"), 27);
    ScriptHandlerMgr::getInstance()->registerScriptHandler(node, handler("count"), 29);
    ssize_t index = 3;
    LuaEventData data(node, &index);
    double w = 0, h = 0;
    // The handler's results stay on the stack for the callback, the first one deepest (-2 of two).
    // The callback pops them itself, and a delivered call answers 1.
    EXPECT_EQ(engine->dispatchTableViewEvent(27, &data, 2,
                                             [&](lua_State* s, int n) {
                                                 ASSERT_EQ(n, 2);
                                                 w = lua_tonumber(s, -2);
                                                 h = lua_tonumber(s, -1);
                                                 lua_pop(s, 2);
                                             }),
              1);
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 5);
    double cells = 0;
    EXPECT_EQ(engine->dispatchTableViewEvent(29, &data, 1,
                                             [&](lua_State* s, int) {
                                                 cells = lua_tonumber(s, -1);
                                                 lua_pop(s, 1);
                                             }),
              1);
    EXPECT_EQ(cells, 42);
    // Asking for zero results, or for a type without a handler (30), answers 0. An empty
    // std::function throws when invoked, so the null callback must not be reached.
    EXPECT_EQ(engine->dispatchTableViewEvent(27, &data, 0, nullptr), 0);
    EXPECT_EQ(engine->dispatchTableViewEvent(30, &data, 1, nullptr), 0);
    EXPECT_EQ(lua_gettop(L), 0);

    // onParseConfig: true when the status is not 0.
    LogCapture log;
    // The function does not exist yet: that is logged and counts as false. Once defined, its false
    // return gives a status other than 0, which reads as true.
    EXPECT_FALSE(engine->onParseConfig(1, "x"));
    EXPECT_TRUE(log.hasLine("[LUA ERROR] name '__onParseConfig' does not represent a Lua function"));
    run("function __onParseConfig(k, t) parsed = k .. t return false end");
    EXPECT_TRUE(engine->onParseConfig(2, "cfg"));
    EXPECT_EQ(text("parsed"), "2cfg");

    auto* centre = new __NotificationCenter();
    EXPECT_EQ(engine->callObserverHandler(centre, "n"), 0);
    centre->registerScriptObserver("n", handler("record"));
    EXPECT_EQ(engine->callObserverHandler(centre, "n"), 0);
    EXPECT_EQ(expr("calls[1][1]"), "n");
    centre->release();
    EXPECT_EQ(engine->callHandlerWithNumber(0, 1.0f), 0);
    engine->callHandlerWithNumber(handler("record"), 1.5f);
    EXPECT_EQ(expr("calls[2][1]"), "1.5");
    // With a null type name the node is still pushed as cc.Node. With a null object as well, the
    // text is the sole argument.
    engine->callHandlerWithObject(handler("record"), "txt", node, nullptr);
    EXPECT_EQ(expr("calls[3][1] .. tolua.type(calls[3][2])"), "txtcc.Node");
    engine->callHandlerWithObject(handler("record"), "only", nullptr, nullptr);
    EXPECT_EQ(expr("calls[4].n"), "1");
}

// A handler the engine runs inside a script's own call (an event the call
// raised) leaves that call's stack as it was.
TEST_F(LuaStackEngineEvents, HandlersLeaveTheCallersStack) {
    const int h = handler("record");
    lua_pushstring(L, "argument");
    engine->callHandlerWithNumber(h, 2.5f);
    engine->callHandlerWithObject(h, "txt", node, nullptr);
    ASSERT_EQ(lua_gettop(L), 1);
    EXPECT_STREQ(lua_tostring(L, 1), "argument");
    EXPECT_EQ(callCount(), 2);
}

// The engine's own calls run inside script calls too (a binding that runs
// text or clones a listener, from a coroutine the main thread's stack is
// paused in resume): each leaves the caller's stack as it found it.
TEST_F(LuaStackEngineEvents, RunOperationsKeepTheCallersStack) {
    zrtest::TempDir dir;
    const std::string file = dir.write("f.lua", "file_ran = 'yes' return 1, 2");
    // A returned number leaves the status at 0, so onParseConfig answers false here, whereas a
    // returned false makes it answer true.
    run("function __onParseConfig(kind, text) parsed = kind .. text return 5 end");
    const int h = handler("record");
    struct Row {
        const char* operation;
        std::function<void()> call;
    };
    // Failing calls are rows too, since an error text left behind would shift the caller's stack
    // as much as a stray result.
    const Row rows[] = {
        {"runString", [&] { EXPECT_EQ(engine->runString("x = 1 return 2, 3"), 0); }},
        {"runString with an error", [&] { EXPECT_NE(engine->runString("error('e')"), 0); }},
        {"runScriptFile", [&] { EXPECT_EQ(engine->runScriptFile(file.c_str()), 0); }},
        {"callGlobalFunction", [&] { EXPECT_EQ(engine->callGlobalFunction("record"), 0); }},
        {"callGlobalFunction of nothing", [&] { EXPECT_EQ(engine->callGlobalFunction("no_such_function"), 0); }},
        {"duplicateHandler", [&] { EXPECT_GT(engine->duplicateHandler(h), 0); }},
        {"onAssert outside a script call", [&] { EXPECT_FALSE(engine->onAssert("x")); }},
        {"onParseConfig", [&] { EXPECT_FALSE(engine->onParseConfig(4, "cfg")); }},
    };
    // Two marked values lie below each call. A changed height shows an unmatched push or pop; the
    // right height with other contents shows that the caller's slots were overwritten.
    for (const Row& row : rows) {
        lua_pushstring(L, "below");
        lua_pushnumber(L, 7);
        row.call();
        ASSERT_EQ(lua_gettop(L), 2) << row.operation;
        EXPECT_STREQ(lua_tostring(L, 1), "below") << row.operation;
        EXPECT_EQ(lua_tonumber(L, 2), 7) << row.operation;
        lua_settop(L, 0);
    }
    EXPECT_EQ(text("parsed"), "4cfg");
    EXPECT_EQ(text("file_ran"), "yes");
}

}  // namespace
