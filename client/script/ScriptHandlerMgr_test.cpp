/*
 * Exercises the handler bookkeeping, its Lua table and the script-driven action against a live Lua
 * state. Lua expressions become integer handler ids, which are stored under an object and a type.
 * The tests then ask two separate questions: which id the manager finds for that pair, and whether
 * the id still yields a function. The manager is a singleton keyed by object address, so each test
 * releases the nodes it creates. The action tests also step the director's main loop by hand,
 * because an action runs inside a frame.
 */
#include "script/ScriptHandlerMgr.h"

#include "engine/CCAction.h"
#include "engine/CCNode.h"
#include "script/ScriptTestSupport.h"
#include "testing/LogCapture.h"

namespace {

using namespace cocos2d;
using zrtest::LogCapture;

class ToluafixHandlerMgr : public zrtest::ScriptEngineTest {
protected:
    // Tells a released id from one that is merely unlisted, by asking the Lua stack to push its
    // function. The capture takes in what a failed push logs, and the settop drops the pushed
    // function, so the Lua stack is empty afterwards.
    bool alive(int refid) {
        LogCapture quiet;
        const bool ok = stack->pushHandlerFunction(refid);
        lua_settop(L, 0);
        return ok;
    }
    ScriptHandlerMgr* mgr() { return ScriptHandlerMgr::getInstance(); }
};

TEST_F(ToluafixHandlerMgr, ReplacingATypeReleasesTheFirstHandler) {
    auto* node = new Node();
    const int first = handler("function() end");
    const int second = handler("function() end");
    mgr()->registerScriptHandler(node, first, 3);
    mgr()->registerScriptHandler(node, second, 3);
    EXPECT_EQ(mgr()->findObjectHandler(node, 3), second);
    // Replacement has to release the old id at once, or its function would stay referenced with no
    // entry left to release it by.
    EXPECT_FALSE(alive(first));
    EXPECT_TRUE(alive(second));
    mgr()->unregisterScriptHandler(node, 3);
    EXPECT_EQ(mgr()->findObjectHandler(node, 3), 0);
    EXPECT_FALSE(alive(second));
    // The id passed here is already released; with a null object it is not stored, so the lookup
    // that follows gives 0.
    mgr()->registerScriptHandler(nullptr, first, 3);  // nothing
    EXPECT_EQ(mgr()->findObjectHandler(nullptr, 3), 0);
    node->release();
}

TEST_F(ToluafixHandlerMgr, CustomTypesFollowTheLastPair) {
    auto* a = new Node();
    auto* b = new Node();
    EXPECT_EQ(mgr()->addNextCustomHandler(a, handler("print")), 10000);
    EXPECT_EQ(mgr()->addNextCustomHandler(a, handler("print")), 10001);
    // The next type comes from the last pair, not from the custom range: after type 5 it is 5 + 1
    // = 6. The start at 10000 is for an object that has no pairs yet.
    mgr()->registerScriptHandler(b, handler("print"), 5);
    EXPECT_EQ(mgr()->addNextCustomHandler(b, handler("print")), 6);
    // Read before the removal, since afterwards the manager returns 0 and the id could no longer
    // be checked for release.
    const int h = mgr()->findObjectHandler(b, 5);
    mgr()->removeObjectAllHandlers(b);
    EXPECT_EQ(mgr()->findObjectHandler(b, 6), 0);
    EXPECT_FALSE(alive(h));
    a->release();
    b->release();
}

TEST_F(ToluafixHandlerMgr, DestroyedObjectsLoseTheirHandlersAndScriptsSeeADeadObject) {
    auto* node = new Node();
    // The global keeps the Lua userdata reachable after the native node is gone, which is what
    // lets the script call with a dead object further down.
    stack->pushObject(node, "cc.Node");
    lua_setglobal(L, "held");
    run("h = function() end ScriptHandlerMgr:getInstance():registerScriptHandler(held, h, 0)");
    const int refid = mgr()->findObjectHandler(node, 0);
    EXPECT_NE(refid, 0);
    node->release();  // the engine forgets it: handlers and script traces go
    EXPECT_FALSE(alive(refid));
    EXPECT_EQ(mgr()->findObjectHandler(node, 0), 0);
    // A Lua call on the removed object is logged, not a crash.
    LogCapture log;
    // Registering and removing on the dead object log one line each, hence the count of 2 below.
    // The helper also asserts that the chunk raised no Lua error.
    run("ScriptHandlerMgr:getInstance():registerScriptHandler(held, h, 1) "
        "ScriptHandlerMgr:getInstance():removeObjectAllHandlers(held) "
        "local c = cc.ComponentLua:create('none.lua') held_ok = true");
    EXPECT_EQ(log.count("invalid native object"), 2u);
}

TEST_F(ToluafixHandlerMgr, LuaTableErrors) {
    auto* node = new Node();
    stack->pushObject(node, "cc.Node");
    lua_setglobal(L, "n");
    struct Row {
        const char* code;
        const char* error;
    };
    // The rows cover one argument too many, a call on a plain table, a number in place of the
    // function or of the object, and a missing argument. Each error must name the function that
    // was called.
    const Row rows[] = {
        {"ScriptHandlerMgr:getInstance(1)", "error in function 'getInstance'"},
        {"ScriptHandlerMgr.getInstance({})", "error in function 'getInstance'"},
        {"ScriptHandlerMgr:getInstance():registerScriptHandler(n, 5, 1)", "error in function 'registerScriptHandler'"},
        {"ScriptHandlerMgr:getInstance():registerScriptHandler(1, print, 1)",
         "error in function 'registerScriptHandler'"},
        {"ScriptHandlerMgr:getInstance():unregisterScriptHandler(n)", "error in function 'unregisterScriptHandler'"},
        {"ScriptHandlerMgr:getInstance():removeObjectAllHandlers()", "error in function 'removeObjectAllHandlers'"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        ASSERT_NE(luaL_dostring(L, r.code), 0);
        EXPECT_NE(std::string(lua_tostring(L, -1)).find(r.error), std::string::npos) << lua_tostring(L, -1);
        lua_settop(L, 0);
    }
    // Two types on one node show that unregistering type 4 leaves type 7 in place, while removing
    // all handlers takes it too.
    run("m = ScriptHandlerMgr:getInstance() ok = tolua.type(m) "
        "m:registerScriptHandler(n, function() return 1 end, 4.9) "
        "m:registerScriptHandler(n, function() end, 7)");
    EXPECT_EQ(text("ok"), "ScriptHandlerMgr");
    EXPECT_NE(mgr()->findObjectHandler(node, 4), 0);  // 4.9 truncated
    run("m:unregisterScriptHandler(n, 4)");
    EXPECT_EQ(mgr()->findObjectHandler(node, 4), 0);
    EXPECT_NE(mgr()->findObjectHandler(node, 7), 0);
    run("m:removeObjectAllHandlers(n)");
    EXPECT_EQ(mgr()->findObjectHandler(node, 7), 0);
    node->release();
}

TEST_F(ToluafixHandlerMgr, LuaCallFuncRunsAndClones) {
    auto* target = new Node();
    run("ran = {} function cb(node) table.insert(ran, tolua.type(node)) end");
    // The action hands itself over as `self`. That pointer is also the key its handler is
    // registered under, so the dispatch can find the right id from the event data.
    auto callback = [this](void* self, Node* node) {
        BasicScriptData data(self, node);
        ScriptEvent event(kCallFuncEvent, &data);
        engine->dispatchScriptEvent(event);
    };
    auto* action = LuaCallFunc::create(callback);
    EXPECT_EQ(action->clone(), nullptr);  // no call-function handler yet
    const int h = handler("cb");
    mgr()->registerScriptHandler(action, h, ScriptHandlerMgr::CALLFUNC);
    LuaCallFunc* copy = action->clone();
    ASSERT_NE(copy, nullptr);
    // The copy needs an id of its own: an action's handlers are released when it goes away, so
    // with a shared id the first action to end would take the other's function with it.
    const int copied = mgr()->findObjectHandler(copy, ScriptHandlerMgr::CALLFUNC);
    EXPECT_NE(copied, 0);
    EXPECT_NE(copied, h);

    // Both run inside the director's action manager, once the node runs.
    target->runAction(action);
    target->runAction(copy);
    // The node has not entered a scene yet, so this frame must leave both actions waiting and the
    // count at 0. After onEnter, one frame runs both.
    Director::getInstance()->mainLoop(0.016f);
    run("n_ran = #ran");
    EXPECT_EQ(number("n_ran"), 0);
    target->onEnter();
    Director::getInstance()->mainLoop(0.016f);
    run("n_ran = #ran first = ran[1]");
    EXPECT_EQ(number("n_ran"), 2);
    EXPECT_EQ(text("first"), "cc.Node");
    EXPECT_EQ(target->getNumberOfRunningActions(), 0);
    // The copy was autoreleased and ran once: gone, and its handler with it.
    EXPECT_FALSE(alive(copied));
    EXPECT_FALSE(alive(h));
    target->onExit();
    target->release();
}

TEST_F(ToluafixHandlerMgr, CallFuncWithoutCallbackRunsTheEngineFunction) {
    auto* target = new Node();
    int calls = 0;
    auto* plain = CallFuncN::create([&calls](Node*) { ++calls; });
    // Here the node enters before the action is added, so a single frame is enough to run the
    // plain C++ function once.
    target->onEnter();
    target->runAction(plain);
    Director::getInstance()->mainLoop(0.016f);
    EXPECT_EQ(calls, 1);
    target->onExit();
    target->release();
}

}  // namespace
