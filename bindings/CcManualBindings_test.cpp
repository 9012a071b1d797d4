// The hand-written script methods: handler ids kept and released (counted in
// the function registry), layer script state, listeners and their clones,
// script scheduler entries on a stepped scheduler, real window events into
// layers and listeners.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <SDL2/SDL.h>
#include <sys/socket.h>
#include <unistd.h>
#ifndef GL_GLEXT_PROTOTYPES
// glext.h declares functions such as glGetUniformiv and glGetUniformfv only when this macro is set
// before the GL headers are included, and the uniform test calls them directly. The guard keeps a
// definition given on the command line from being repeated.
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "bindings/BindingModules.h"
#include "bindings/BindingTestSupport.h"
#include "bindings/runtime/tolua_fix.h"
#include "engine/CCConsole.h"
#include "engine/CCDirector.h"
#include "engine/CCEventDispatcher.h"
#include "engine/CCGLView.h"
#include "engine/CCLabel.h"
#include "engine/CCLayer.h"
#include "engine/CCMenu.h"
#include "engine/CCScene.h"
#include "engine/CCSprite.h"
#include "engine/CCScheduler.h"
#include "script/LuaModuleSlots.h"
#include "script/ScriptHandlerMgr.h"
#include "script/ScriptTestSupport.h"
#include "testing/LogCapture.h"
#include "engine/CCFileUtils.h"
#include "engine/CCGLProgram.h"
#include "engine/CCLayerColor.h"
#include "engine/CCRenderer.h"
#include "engine/CCTexture2D.h"
#include "engine/CCTextureCache.h"
#include "engine/CCUtils.h"
#include "testing/MainThreadPump.h"
#include "testing/OffscreenGL.h"
#include "testing/TempDir.h"

namespace {

using namespace cocos2d;

// Live entries of the function-id table: every handler id not yet released.
int ManualCaseFunctionRefs(lua_State* L) {
    // Looks up the mapping table by its registry key with a raw get. A registry without that table
    // counts as 0 entries instead of raising an error, so refs() also works before a handler has
    // been registered.
    lua_pushstring(L, "toluafix_refid_function_mapping");
    lua_rawget(L, LUA_REGISTRYINDEX);
    int n = 0;
    if (lua_istable(L, -1)) {
        // A nil key starts the traversal. It sits on top of the mapping table, which is why
        // lua_next is given index -2.
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            ++n;
            // Only the value is dropped. The key must stay on the stack because the next lua_next
            // call continues from it.
            lua_pop(L, 1);
        }
    }
    // Removes the looked-up value, table or nil, so the count pushed next is the single thing
    // above the caller's arguments.
    lua_pop(L, 1);
    // The absolute count depends on whatever else the state holds, so the cases compare two
    // readings. `local r = refs() ... return refs() - r` gives 1 for one id kept, 0 for a
    // replacement and -1 for a release.
    lua_pushinteger(L, n);
    return 1;
}

// Backs the Lua global listeners(). It asks the Director's own dispatcher, where the layers put
// their touch, key and acceleration listeners. Listeners added to the fixture's separate
// `dispatcher` object do not show up in this number. Like refs(), it is used as a difference
// between two readings.
int ManualCaseListenerCount(lua_State* L) {
    lua_pushinteger(L, static_cast<lua_Integer>(Director::getInstance()->getEventDispatcher()->getListenerCount()));
    return 1;
}

// Fixture for every test here. It adds to the base's Lua state a scheduler and an event dispatcher
// of its own, reachable from scripts as `sched` and `dispatcher`, and the two counting functions
// refs() and listeners(). Because the scheduler is not the Director's, time passes in it only when
// a test calls update, which makes the tick counts exact.
class CcManualTest : public zrtest::BindingModulesTest {
protected:
    // The base runs first because the registrations and pushes below need its Lua state and stack.
    // The old writable path has to be read before it is replaced, or TearDown would have nothing
    // to go back to.
    void SetUp() override {
        BindingModulesTest::SetUp();
        savedWritable = FileUtils::getInstance()->getWritablePath();
        // TempDir gives its path without a closing slash, while the writable path is used as a
        // prefix to which file names are appended, hence the added "/".
        FileUtils::getInstance()->setWritablePath(writable.path() + "/");
        // Both counters become plain Lua globals, so one line of script can read a count, act, and
        // return the difference without going back to C++.
        lua_register(L, "refs", ManualCaseFunctionRefs);
        lua_register(L, "listeners", ManualCaseListenerCount);
        // The new object starts with one reference, which belongs to the fixture and is given back
        // in TearDown. Pushing it to Lua does not replace that reference, so the raw pointer stays
        // usable for the whole test whatever the script does with its global.
        scheduler = new Scheduler();
        stack->pushObject(scheduler, "cc.Scheduler");
        lua_setglobal(L, "sched");
        // A second dispatcher beside the Director's. Custom events such as 'boom' are registered
        // on it by script and sent from C++ with dispatchCustomEvent, with no scene and no window
        // involved.
        dispatcher = new EventDispatcher();
        stack->pushObject(dispatcher, "cc.EventDispatcher");
        lua_setglobal(L, "dispatcher");
    }
    // Undoes SetUp in reverse. The dispatcher and the scheduler go before the base is torn down,
    // because what they still hold may include Lua function ids, and giving those back needs the
    // Lua state. Clearing the stack first also covers a test that left early through a failed
    // ASSERT with values still pushed.
    void TearDown() override {
        lua_settop(L, 0);
        dispatcher->release();
        scheduler->release();
        BindingModulesTest::TearDown();
        FileUtils::getInstance()->setWritablePath(savedWritable);
        // Some tests start the Director with a scene, a console or a texture cache. Destroying it
        // here keeps that state out of the next test. The hasInstance check keeps the teardown
        // from asking for a Director that no test has made.
        if (Director::hasInstance()) Director::destroyInstance();
    }
    // Runs one piece of Lua and returns its outcome as text, which lets a table row state a value
    // or an error in the same way: a returned 20 reads "20", a returned nil reads "nil", and a
    // raised error reads "error: " followed by the message, with the chunk appearing as "case:1:".
    std::string call(const std::string& given) { return zrtest::RunLuaCase(L, given); }
    // Fetches the C++ object behind a Lua global so that a test can call it directly after the
    // script has set it up. The callers check for null before using the result. The pointer
    // carries no reference of its own, so the script's retain or the global must keep the object
    // alive meanwhile.
    template <class T>
    T* global(const char* name) {
        return zrtest::LuaGlobalObject<T>(L, name);
    }

    // Owned by the fixture through the reference that `new` gave it. The same holds for the
    // dispatcher below.
    Scheduler* scheduler = nullptr;
    EventDispatcher* dispatcher = nullptr;
    // A member and not a local of SetUp, so the directory exists until the fixture object itself
    // is destroyed, which is after TearDown has pointed the file utilities elsewhere.
    zrtest::TempDir writable{"zr-manual"};
    // The path in force before SetUp. One test keeps a local of the same name, which holds this
    // fixture's temporary path and not this value.
    std::string savedWritable;
};

// One row of the table: a piece of Lua and the exact text it must produce. A row may create
// globals that later rows use.
struct ManualCase {
    const char* code;
    // Compared character by character, so a message's trailing space or newline is part of the
    // expectation. Several results are often joined into one text: "1233" is entry ids 1, 2 and 3
    // followed by 3 newly kept handlers, and "000" is touch mode 0, no new listener and no new id.
    const char* expected;
};

// The rows share one Lua state and run from top to bottom, so their order matters. Globals such as
// n, p, l1, l2, kb, lc, cf, dn, tl, gp and con are made in one row and used in later ones, some
// even by the C++ code after the loop. The three rows on n show the counting: the first handler
// gives 1, the second replaces it and gives 0, and unregistering gives -1. A row inserted between
// them that touches n would change those numbers.
const ManualCase kManualCases[] = {
    // Node handlers: one per node, a second replaces (and releases) the first.
    {"n = cc.Node:create() n:retain() return n:registerScriptHandler()",
     "error: case:1: cc.Node:registerScriptHandler has wrong number of arguments: 0, was expecting 1\n"},
    {"local r = refs() n:registerScriptHandler(function(e) end) return refs() - r", "1"},
    {"local r = refs() n:registerScriptHandler(function(e) end) return refs() - r", "0"},
    {"local r = refs() n:unregisterScriptHandler() return refs() - r", "-1"},
    {"return n.registerScriptHandler(5, function() end)",
     "error: case:1: invalid arguments in function 'tolua_cocos2d_Node_registerScriptHandler'"},
    // A value that is not a function is kept as id 0.
    {"local r = refs() n:registerScriptHandler(5) return refs() - r", "0"},
    {"n:setPosition(3, 4) local x, y = n:getPosition() return x .. ',' .. y", "3,4"},
    {"local x, y = n:getPosition(1, 2) return x + y", "7"},
    {"return n:getPosition(1, 2, 3)",
     "error: case:1: cc.Node:getPosition function in Node has wrong number of arguments: 3, was expecting 0\n"},
    {"return n:setContentSize(10, 20) == n and n:getContentSize().height", "20"},
    {"return n:setContentSize({width = 7, height = 8}) == n and n:getContentSize().width", "7"},
    {"return n:setContentSize()", "error: case:1: cc.Node:setContentSize has wrong number of arguments: 0, was expecting 1 \n"},
    {"n:setAnchorPoint({x = 0.25, y = 0}) local r = n:setAnchorPoint(0.5) return tostring(r) .. n:getAnchorPoint().x",
     "nil0.25"},
    {"return n:setAnchorPoint(0.5, 1) == n and n:getAnchorPoint().y", "1"},
    // One table: a missing field is 0.
    {"local r = n:setContentSize({width = 9}) local s = n:getContentSize() return tostring(r == n) .. s.width .. ',' .. s.height",
     "true9,0"},
    {"local r = n:setAnchorPoint({y = 0.75}) local a = n:getAnchorPoint() return tostring(r == n) .. a.x .. ',' .. a.y",
     "true0,0.75"},
    // enumerateChildren: every match until a handler answers true; the id goes after.
    {"p = cc.Node:create() p:retain() for _, nm in ipairs({'a', 'b', 'a'}) do local c = cc.Node:create() c:setName(nm) "
     "p:addChild(c) end local r = refs() local k = 0 p:enumerateChildren('a', function(c) k = k + 1 end) "
     "return k .. ',' .. (refs() - r)",
     "2,0"},
    // The handler's own true answer stops the enumeration; false, an error or
    // nothing goes on. The node itself is returned.
    {"local k = 0 p:enumerateChildren('a', function(c) k = k + 1 return false end) return k", "2"},
    {"local k = 0 p:enumerateChildren('a', function(c) k = k + 1 return true end) return k", "1"},
    {"local k = 0 p:enumerateChildren('a', function(c) k = k + 1 error('x') end) return k", "2"},
    {"local k = 0 local r = p:enumerateChildren('a', function(c) k = k + 1 end) return tostring(r == p) .. k", "true2"},
    {"return p:enumerateChildren('a', function(c) end) == p", "true"},
    {"local g = cc.Node:create() g:setName('a') p:getChildren()[2]:addChild(g) local k = 0 "
     "p:enumerateChildren('//a', function(c) k = k + 1 end) return k",
     "3"},
    {"return p:enumerateChildren('a')", "error: case:1: enumerateChildren has wrong number of arguments: 1, was expecting 2 \n"},
    // Per-frame script updates: the node owns the id.
    {"local r = refs() n:scheduleUpdateWithPriorityLua(function(dt) end, 1) return refs() - r", "1"},
    {"local r = refs() n:scheduleUpdateWithPriorityLua(function(dt) end, 'x') return refs() - r", "0"},
    {"local r = refs() n:unscheduleUpdate() return refs() - r", "-1"},
    {"local r = refs() n:scheduleUpdateWithPriorityLua(function(dt) end, 0) n:cleanup() return refs() - r", "0"},

    // Scheduler entries: ids from 1, 3.9 names entry 3, the id released when unscheduled.
    {"return sched:scheduleScriptFunc(function() end, 1)",
     "error: case:1: cc.Scheduler:scheduleScriptFunc has wrong number of arguments: 2, was expecting 3\n"},
    {"local r = refs() e1 = sched:scheduleScriptFunc(function() end, 1, false) e2 = sched:scheduleScriptFunc(function() end, "
     "1, false) e3 = sched:scheduleScriptFunc(function() end, 'x', true) return e1 .. e2 .. e3 .. (refs() - r)",
     "1233"},
    {"local r = refs() sched:unscheduleScriptEntry(3.9) return refs() - r", "-1"},
    {"local r = refs() sched:unscheduleScriptEntry(3) sched:unscheduleScriptEntry(-1) sched:unscheduleScriptEntry('x') "
     "return refs() - r",
     "0"},
    {"return sched:unscheduleScriptEntry()",
     "error: case:1: cc.Scheduler:unscheduleScriptEntry has wrong number of arguments: 0, was expecting 1\n"},

    // Layers: no dictionary until a setter or a registration makes it.
    {"l1 = cc.Layer:create() l1:retain() return l1:isTouchEnabled()", "nil"},
    {"return l1:getTouchMode()", "nil"},
    {"l1:setTouchMode(1) return l1:isTouchEnabled()", "false"},
    {"return l1:getTouchMode()", "1"},
    {"l2 = cc.Layer:create() l2:retain() local c = listeners() l2:registerScriptTouchHandler(function() end) "
     "return l2:getTouchMode() .. tostring(l2:isSwallowsTouches()) .. tostring(l2:isTouchEnabled()) .. (listeners() - c)",
     "1truefalse0"},
    {"local c = listeners() l2:setTouchEnabled(true) return listeners() - c", "1"},
    {"local r = refs() local c = listeners() l2:registerScriptTouchHandler(function() end, true, 5) "
     "return l2:getTouchMode() .. (listeners() - c) .. (refs() - r)",
     "000"},
    {"local c = listeners() l2:setTouchMode(0) return listeners() - c", "0"},
    {"local c = listeners() l2:setTouchEnabled(false) return (listeners() - c) .. tostring(l2:isTouchEnabled())", "-1false"},
    {"local r = refs() l2:unregisterScriptTouchHandler() return refs() - r", "-1"},
    {"return l2:registerScriptTouchHandler()",
     "error: case:1: cc.Layer:registerScriptTouchHandler has wrong number of arguments: 0, was expecting 1\n"},
    {"return l2:setTouchEnabled()", "error: case:1: cc.Layer:setTouchEnabled has wrong number of arguments: 0, was expecting 1\n"},
    {"local c = listeners() l2:setKeyboardEnabled(true) l2:setKeyboardEnabled(true) return (listeners() - c) .. "
     "tostring(l2:isKeyboardEnabled())",
     "1true"},
    {"local c = listeners() l2:setKeyboardEnabled(false) return listeners() - c", "-1"},
    {"local r = refs() l2:registerScriptKeypadHandler(function() end) l2:registerScriptAccelerateHandler(function() end) "
     "return refs() - r",
     "2"},
    {"local r = refs() l2:unregisterScriptKeypadHandler() l2:unregisterScriptAccelerateHandler() return refs() - r", "-2"},
    {"local c = listeners() l2:setAccelerometerEnabled(true) return (listeners() - c) .. "
     "tostring(l2:isAccelerometerEnabled())",
     "1true"},
    {"l2:setAccelerometerEnabled(false) l2:setAccelerometerInterval('x') return tostring(l2:isAccelerometerEnabled())",
     "false"},
    // A layer whose user object is something else is left alone.
    {"l3 = cc.Layer:create() l3:setUserObject(cc.Node:create()) l3:setTouchEnabled(true) return l3:isTouchEnabled()", "nil"},

    // Menus: items only (nil and foreign values skipped).
    {"return cc.Menu:create(cc.MenuItem:new(), nil, cc.MenuItem:new()):getChildrenCount()", "2"},
    {"return cc.Menu:create(cc.Node:create(), 5):getChildrenCount()", "0"},
    {"return cc.Menu.create()", "error: case:1: create wrong number of arguments: -1, was expecting 0\n"},
    {"local m = cc.Menu:create() return m:alignItemsInRows()",
     "error: case:1: 'alignItemsInRows' has wrong number of arguments in tolua_cocos2dx_Menu_alignItemsInRows: 0, was "
     "expecting 1\n"},
    {"local its = {} for i = 1, 5 do its[i] = cc.MenuItem:new() its[i]:setContentSize(10, 10) end "
     "local m = cc.Menu:create(its[1], its[2], its[3], its[4], its[5]) m:setContentSize(300, 200) "
     "m:alignItemsInColumns(3, 2) "
     "local a, b, c, d = its[1]:getPositionY(), its[3]:getPositionY(), its[4]:getPositionY(), its[1]:getPositionX() "
     "return tostring(a == b and a > c and d < 0)",
     "true"},
    // Every argument counts as the engine reads it: a numeric text as its number, a
    // value that is no count as 0, and a count beyond the items lays out what there is.
    {"local its = {} for i = 1, 4 do its[i] = cc.MenuItem:new() its[i]:setContentSize(10, 10) end "
     "local m = cc.Menu:create(its[1], its[2], its[3], its[4]) m:setContentSize(300, 200) "
     "m:alignItemsInColumns('2', true, 2) "
     "local y1, y2, y3, y4 = its[1]:getPositionY(), its[2]:getPositionY(), its[3]:getPositionY(), its[4]:getPositionY() "
     "local rowsOk = y1 == y2 and y2 > y3 and y3 > y4 "
     "m:alignItemsInRows(1e12) "
     "return tostring(rowsOk) .. ',' .. tostring(its[1]:getPositionX() == its[4]:getPositionX())",
     "true,true"},
    {"local r = refs() local it = cc.MenuItem:new() it:registerScriptTapHandler(function() end) "
     "it:registerScriptTapHandler(function() end) local m = refs() - r it:unregisterScriptTapHandler() return m .. (refs() - r)",
     "10"},

    // Listeners: a type outside the class's slots keeps nothing.
    {"kb = cc.EventListenerKeyboard:create() kb:retain() return tolua.type(kb)", "cc.EventListenerKeyboard"},
    {"local r = refs() kb:registerScriptHandler(function() end, 40) return refs() - r", "0"},
    {"local r = refs() kb:registerScriptHandler(function(k) kp = 1 end, 38) kb:registerScriptHandler(function(k) kp = 2 end, "
     "38) return refs() - r",
     "1"},
    {"local r = refs() kc = kb:clone() kc:retain() return (refs() - r) .. tolua.type(kc)", "1cc.EventListenerKeyboard"},
    {"return kb:registerScriptHandler(function() end)",
     "error: case:1: cc.EventListenerKeyboard:registerScriptHandler has wrong number of arguments: 1, was expecting 2\n"},
    {"return cc.EventListenerMouse:create(1)",
     "error: case:1: cc.EventListenerMouse:create has wrong number of arguments: 1, was expecting 0\n"},
    {"local r = refs() local m = cc.EventListenerMouse:create():clone() return (refs() - r) .. tolua.type(m)",
     "0cc.EventListenerMouse"},
    {"local r = refs() local a = cc.EventListenerTouchAllAtOnce:create() a:registerScriptHandler(function() end, 44) "
     "a:registerScriptHandler(function() end, 47) local c = a:clone() return (refs() - r)",
     "4"},
    {"return tolua.type(cc.EventListenerAcceleration:create(function() end))", "cc.EventListenerAcceleration"},
    {"return tolua.type(cc.EventListenerCustom:create('ev', function() end))", "cc.EventListenerCustom"},
    {"return cc.EventListenerCustom:create('ev')",
     "error: case:1: cc.EventListenerCustom:create has wrong number of arguments: 1, was expecting 2\n"},
    // addCustomEventListener: the function check comes first.
    {"return dispatcher:addCustomEventListener(nil, 5)",
     "error: case:1: bad argument #3 to 'addCustomEventListener' (function expected, got number)"},
    {"return dispatcher:addCustomEventListener({}, function() end)",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_EventDispatcher_addCustomEventListener'"},
    // A nil name is the empty name.
    {"local l = dispatcher:addCustomEventListener(nil, function() end) local t = tolua.type(l) "
     "dispatcher:removeEventListener(l) return t",
     "cc.EventListenerCustom"},
    {"return dispatcher:addCustomEventListener('x')",
     "error: case:1: cc.EventDispatcher:addCustomEventListener has wrong number of arguments: 1, was expecting 2 \n"},
    {"return tolua.type(dispatcher:addCustomEventListener('boom', function(e) hits = (hits or 0) + 1 error('bad') end))",
     "cc.EventListenerCustom"},

    // setBlendFunc: two integers, or the generated table form.
    {"lc = cc.LayerColor:create() lc:retain() lc:setBlendFunc(1, 771) local b = lc:getBlendFunc() return b.src .. ',' .. b.dst",
     "1,771"},
    {"return lc:setBlendFunc('x', 771)", "nil"},
    {"local b = lc:getBlendFunc() return b.src", "1"},
    {"lc:setBlendFunc({src = 770, dst = 1}) local b = lc:getBlendFunc() return b.src .. ',' .. b.dst", "770,1"},

    // Call-func actions: the handler is kept on the action.
    {"local r = refs() cf = cc.CallFunc:create(function(t, x) got = tostring(t) .. ':' .. tostring(x and x.v) end, {v = 7}) "
     "cf:retain() return (refs() - r) .. tolua.type(cf)",
     "1cc.CallFunc"},
    {"return cc.CallFunc:create()", "error: case:1: cc.CallFunc:create has wrong number of arguments: 0, was expecting 1\n"},
    // A call-func the script runs itself: its handler runs inside the script's
    // call, which still returns its result.
    {"local r = 0 local f = cc.CallFunc:create(function(t, x) r = r + x.v end, {v = 3}) local same = f:update(1) == f "
     "return tostring(same) .. r",
     "true3"},

    // Creators from lists: tables and argument lists give the same; foreign values are skipped.
    {"local a, b = cc.CallFunc:create(function() end), cc.CallFunc:create(function() end) "
     "return tolua.type(cc.Sequence:create({a, 5, b})) .. tolua.type(cc.Sequence:create(a, nil, b))",
     "cc.Sequencecc.Sequence"},
    {"return tolua.type(cc.Spawn:create(cc.CallFunc:create(function() end), cc.Node:create()))", "cc.Spawn"},
    {"return cc.Sequence:create()", "error: case:1: cc.Sequence:create has wrong number of arguments: 0, was expecting 1\n"},
    {"local a, b = cc.Layer:create(), cc.Layer:create() local m = cc.LayerMultiplex:create(a, 5, b) m:switchTo(1) "
     "return tostring(m:getChildren()[1] == b)",
     "true"},
    {"return cc.LayerMultiplex:create()",
     "error: case:1: cc.LayerMultiplex:create has wrong number of arguments: 0, was expecting 1\n"},
    {"return tolua.type(cc.MenuItemImage:create())", "cc.MenuItemImage"},
    {"return cc.MenuItemImage:create('a')",
     "error: case:1: cc.MenuItemImage:create has wrong number of arguments: 1, was expecting 0\n"},
    {"return tolua.type(cc.MenuItemFont:create('go'))", "cc.MenuItemFont"},
    {"return tolua.type(cc.MenuItemLabel:create(cc.Node:create()))", "cc.MenuItemLabel"},
    {"return tolua.type(cc.MenuItemLabel:create(5))", "nil"},
    {"return tolua.type(cc.MenuItemSprite:create(cc.Node:create(), cc.Node:create()))", "cc.MenuItemSprite"},
    {"return cc.MenuItemSprite:create(cc.Node:create())",
     "error: case:1: cc.MenuItemSprite:create has wrong number of arguments: 1, was expecting 3\n"},
    {"local t = cc.MenuItemToggle:create(cc.MenuItem:new(), nil, cc.Node:create(), cc.MenuItem:new()) "
     "return tolua.type(t) .. t:getSelectedIndex()",
     "cc.MenuItemToggle0"},
    {"local s = cc.Sprite:create() return tolua.type(s) .. s:getReferenceCount()", "cc.Sprite1"},
    {"return cc.Sprite:create(nil)", "nil"},
    // One number is a file name (its text), like one string.
    {"return select('#', cc.Sprite:create(123)) .. tostring(cc.Sprite:create(123))", "1nil"},
    {"return cc.Sprite:create({})", "error: case:1: cc.Sprite:create has wrong number of arguments: 1, was expecting 2"},
    {"return cc.Sprite:create('a', 'b', 'c')",
     "error: case:1: cc.Sprite:create has wrong number of arguments: 3, was expecting 2"},
    {"return cc.Label:createWithTTF({fontFilePath = 'none.ttf'})",
     "error: case:1: cc.Label:createWithTTF has wrong number of arguments: 1, was expecting 2\n "},
    {"return cc.Label:createWithTTF(5, 'text')", "nil"},
    // Configuration style: the text is converted as a string (nil is the
    // empty text, a number its text); anything else returns nothing.
    {"local l = cc.Label:createWithTTF({fontFilePath = ttfFile, fontSize = 12}, nil) "
     "return tolua.type(l) .. '[' .. l:getString() .. ']'",
     "cc.Label[]"},
    {"return cc.Label:createWithTTF({fontFilePath = ttfFile, fontSize = 12}, 7, 0, 40):getString()", "7"},
    {"return select('#', cc.Label:createWithTTF({fontFilePath = ttfFile, fontSize = 12}, {}))", "0"},
    // Text style: texts pass the runtime's string test, nil included (an
    // empty text); a number reads as its text. A nil size is no number: the
    // configuration style, which takes no nil configuration.
    {"local l = cc.Label:createWithTTF(nil, ttfFile, 20) return tolua.type(l) .. '[' .. l:getString() .. ']'",
     "cc.Label[]"},
    {"local l = cc.Label:createWithTTF('hi', ttfFile, 20, {width = 30, height = 0}, 1, 2) return l:getString()", "hi"},
    {"return cc.Label:createWithTTF(5, ttfFile, 20):getString()", "5"},
    {"return select('#', cc.Label:createWithTTF(nil, ttfFile, nil))", "0"},
    // Lua-owned polygon data: the file, the rectangle, and a number for no rectangle.
    {"pg = cc.AutoPolygon:generatePolygon('none.png') return tolua.type(pg) .. pg.filename .. pg.rect.width", "cc.PolygonInfonone.png0"},
    {"pg.filename = 'x.png' pg.rect = {x = 1, y = 2, width = 3, height = 4} return pg.filename .. pg:getRect().height",
     "x.png4"},
    {"pg.rect = 5 return pg:getRect().width", "0"},
    {"return cc.AutoPolygon:generatePolygon()",
     "error: case:1: cc.AutoPolygon:generatePolygon has wrong number of arguments: 0, was expecting 1\n "},
    {"return cc.AutoPolygon:generatePolygon({})",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_AutoPolygon_generatePolygon'"},
    {"return cc.Properties:createNonRefCounted({})",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_Properties_createNonRefCounted'"},
    {"return cc.Properties:createNonRefCounted('missing.properties')", "nil"},

    // Utilities: findChild with a dot, findChildren with a colon.
    {"local p2 = cc.Node:create() for _, nm in ipairs({'k', 'x', 'k'}) do local c = cc.Node:create() c:setName(nm) "
     "p2:addChild(c) end return #cc.utils:findChildren(p2, 'k') .. tolua.type(cc.utils.findChild(p2, 'x')) .. "
     "#cc.utils:findChildren(nil, 'k') .. tostring(cc.utils.findChild(p2, 'none'))",
     "2cc.Node0nil"},

    // Matrices and vectors as plain tables; wrong arguments give nothing.
    {"local m = mat4_setIdentity({2,0,0,0, 0,2,0,0, 0,0,2,0, 0,0,0,2}) return m[1] .. m[6] .. m[16] .. #m", "11116"},
    {"return mat4_setIdentity({1,2,3,4,5,6,7,8,9,10,11,12,13,14,15})", "nil"},
    {"local m = mat4_translate(mat4_setIdentity({0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0}), {x = 1, y = 2, z = 3}) "
     "return m[13] .. m[14] .. m[15] .. m[1]",
     "1231"},
    {"return mat4_translate({1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1})", "nil"},
    {"local m = mat4_getInversed(mat4_createTranslation(1, 2, 3)) return m[13] .. m[14] .. m[15]", "-1-2-3"},
    {"local m = mat4_multiply(mat4_createTranslation(1, 0, 0), mat4_createTranslation({x = 0, y = 5, z = 0})) "
     "return m[13] .. m[14]",
     "15"},
    {"return mat4_transformVector({1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1}, 1, 2)", "nil"},
    {"local v = mat4_transformVector(mat4_createTranslation(1, 2, 3), {x = 1, y = 1, z = 1, w = 1}) "
     "return v.x .. v.y .. v.z .. v.w",
     "2341"},
    {"local v = mat4_transformVector(mat4_createTranslation(1, 2, 3), 1, 1, 1, 0) return v.x .. v.y .. v.z", "111"},
    {"local d = mat4_decompose(mat4_createTranslation(4, 5, 6), nil, {x = 0, y = 0, z = 0, w = 1}) "
     "return tostring(d.scale) .. d.rotation.w .. tostring(d.translation)",
     "nil1nil"},
    {"local d = mat4_decompose(mat4_createTranslation(4, 5, 6), {x = 0, y = 0, z = 0}, nil, {x = 0, y = 0, z = 0}) "
     "return d.scale.x .. d.translation.z",
     "16"},
    {"return mat4_decompose(mat4_createTranslation(4, 5, 6))", "nil"},
    {"local m = mat4_createRotationZ({1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1}, math.pi / 2) "
     "return math.floor(m[2] + 0.5) .. math.floor(m[5] + 0.5)",
     "1-1"},
    // Angles and offsets by the plain number conversion: a non-number is 0.
    {"local m = mat4_createRotationZ({1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1}, 'x') return m[1] .. m[6] .. m[11]", "111"},
    {"local m = mat4_createTranslation('a', 2, {}) return m[13] .. m[14] .. m[15]", "020"},
    {"local m = mat4_createRotation({x = 0, y = 0, z = 1}, math.pi) return math.floor(m[1] + 0.5)", "-1"},
    {"local a = mat4_createRotation({x = 0, y = 0, z = math.sqrt(0.5), w = math.sqrt(0.5)}) "
     "local d = mat4_decompose(a, nil, {x = 0, y = 0, z = 0, w = 1}) return math.floor(d.rotation.z * 1000 + 0.5)",
     "707"},
    {"local c = vec3_cross({x = 1, y = 0, z = 0}, {x = 0, y = 1, z = 0}) return c.x .. c.y .. c.z", "001"},
    {"local c = vec3_cross({x = 0, y = 1, z = 0}, {x = 1, y = 0, z = 0}, {x = 9, y = 9, z = 9}) return c.z", "-1"},
    {"local ok, s, t = vec2_isLineIntersect({x = 0, y = 0}, {x = 2, y = 2}, {x = 0, y = 2}, {x = 2, y = 0}) "
     "return tostring(ok) .. s .. t",
     "true0.50.5"},
    {"local ok, s, t = vec2_isLineIntersect({x = 0, y = 0}, {x = 2, y = 2}, {x = 0, y = 2}) return tostring(ok) .. s .. t",
     "false00"},
    {"local r = cc_mathutils_random() return tostring(r >= 0 and r <= 1)", "true"},

    // Files: the text ends at the first zero byte, the data keeps every byte;
    // names outside what scripts may read give nil.
    {"local f = cc.FileUtils:getInstance() return #f:getStringFromFile(zeroPath) .. ',' .. #f:getDataFromFile(zeroPath)", "2,5"},
    {"return tostring(cc.FileUtils:getInstance():getDataFromFile('/etc/passwd'))", "nil"},
    {"return tostring(cc.FileUtils:getInstance():getStringFromFile('missing.txt'))", "nil"},
    // An existing empty file: its text is "", its data null.
    {"local f = cc.FileUtils:getInstance() return type(f:getStringFromFile(emptyPath)) .. #f:getStringFromFile(emptyPath) .. "
     "tostring(f:getDataFromFile(emptyPath))",
     "string0nil"},
    {"return cc.FileUtils:getInstance():getDataFromFile()",
     "error: case:1: cc.FileUtils:getDataFromFile has wrong number of arguments: 0, was expecting 1\n"},
    {"return cc.FileUtils:getInstance():getStringFromFile({})",
     "error: case:1: cc.FileUtils:getStringFromFile has wrong number of arguments: 1, was expecting 1\n"},
    {"return tolua.type(cc.UserDefault:getInstance())", "cc.UserDefault"},
    {"return tostring(cc.Application:isIOS64bit()) .. tostring(cc.Application:is64BitIOSDevice())", "falsefalse"},
    // Drawing from point lists: the count is its own argument.
    {"dn = cc.DrawNode:create() dn:retain() return dn:drawPolygon({{x = 0, y = 0}, {x = 10, y = 0}, {x = 10, y = 10}}, 3, "
     "{r = 1, g = 0, b = 0, a = 1}, 1, {r = 0, g = 1, b = 0, a = 1})",
     "nil"},
    {"return dn:drawPolygon({}, 0, {r = 1, g = 0, b = 0, a = 1}, 1, {r = 0, g = 1, b = 0, a = 1})",
     "error: case:1: cc.DrawNode:drawPolygon has wrong number of arguments: 5, was expecting 5\n"},
    {"return dn:drawSolidPoly({{x = 0, y = 0}, 5, {x = 1, y = 1}}, 3, {r = 1, g = 0, b = 0, a = 1})", "nil"},
    // TMX tiles: the layer keeps its own copy, zero-filled to its size.
    {"tl = cc.TMXLayer:new() tl:retain() tl:setLayerSize({width = 2, height = 2}) return tl:setTiles({5, 6, 7}) == tl", "true"},
    {"local a, b = tl:getTileGIDAt({x = 1, y = 0}) return a .. ',' .. b", "6,0"},
    {"local a, b = tl:getTileGIDAt({x = 1, y = 1}, 0) return a .. ',' .. b", "0,0"},
    {"return tl:getTileGIDAt({x = 5, y = -1})", "0"},
    {"return tl:getTileGIDAt('x')", "nil"},
    {"return tl:setTiles({})", "error: case:1: Table's len equal 0"},
    {"return tl:getTileGIDAt()", "error: case:1: cc.TMXLayer:getTileGIDAt has wrong number of arguments: 0, was expecting 1 \n"},
    {"return dn:drawSolidPoly({}, 1e9, {r = 1, g = 0, b = 0, a = 1})",
     "error: case:1: cc.DrawNode:drawSolidPoly has wrong number of arguments: 3, was expecting 3 \n"},
    {"return dn:drawPoly({{x = 0, y = 0}, 5}, 2, true, {r = 1, g = 0, b = 0, a = 1})", "nil"},
    {"return dn:drawPoints({}, 0, {r = 1, g = 1, b = 1, a = 1})",
     "error: case:1: cc.DrawNode:drawPoints has wrong number of arguments: 3, was expecting 3 \n"},
    {"return dn:drawPoly({{x = 0, y = 0}}, 1, true)",
     "error: case:1: cc.DrawNode:drawPoly has wrong number of arguments: 3, was expecting 4 \n"},
    {"return dn:drawCatmullRom({{x = 0, y = 0}, {x = 5, y = 5}, {x = 10, y = 0}}, 8, {r = 1, g = 1, b = 1, a = 1})", "nil"},
    {"return dn:drawCardinalSpline({{x = 0, y = 0}, 'x'}, 0.5, 8, {r = 1, g = 1, b = 1, a = 1})", "nil"},
    {"return dn:drawCatmullRom({})", "error: case:1: cc.DrawNode:drawCatmullRom has wrong number of arguments: 1, was expecting 3 \n"},

    // Curve actions from point lists: Bezier takes the first three points, a
    // spline needs at least one.
    {"local nd = cc.Node:create() local b = cc.BezierTo:create(1, {{x = 0, y = 10}, {x = 10, y = 10}, {x = 10, y = 0}, "
     "{x = 99, y = 99}}) b:startWithTarget(nd) b:update(1) return tolua.type(b) .. nd:getPositionX() .. ',' .. nd:getPositionY()",
     "cc.BezierTo10,0"},
    {"local nd = cc.Node:create() nd:setPosition(1, 1) local b = cc.BezierBy:create(2, {{x = 0, y = 4}, {x = 4, y = 4}, "
     "{x = 4, y = 0}}) b:startWithTarget(nd) b:update(1) return tolua.type(b) .. nd:getPositionX() .. ',' .. nd:getPositionY()",
     "cc.BezierBy5,1"},
    {"return cc.BezierBy:create(1, {{x = 1, y = 1}, {x = 2, y = 2}})", "nil"},
    {"return cc.BezierTo:create('x', {{x = 1, y = 1}, {x = 2, y = 2}, {x = 3, y = 3}})", "nil"},
    {"return cc.BezierTo:create(1)", "error: case:1: cc.BezierTo:create has wrong number of arguments: 1, was expecting 2\n"},
    {"return cc.CatmullRomTo:create(1, {})",
     "error: case:1: cc.CatmullRomTo:create has wrong number of arguments: 2, was expecting 2\n"},
    {"return cc.CardinalSplineBy:create(1, {}, 0.5)",
     "error: case:1: cc.CardinalSplineBy:create has wrong number of arguments: 3, was expecting 3\n"},
    {"return cc.CardinalSplineBy:create(1, {{x = 0, y = 0}}, 'x')", "nil"},
    {"local nd = cc.Node:create() local c = cc.CatmullRomTo:create(1, {{x = 0, y = 0}, {x = 6, y = 0}, {x = 6, y = 8}}) "
     "c:startWithTarget(nd) c:update(1) return tolua.type(c) .. nd:getPositionX() .. nd:getPositionY()",
     "cc.CatmullRomTo68"},
    {"return tolua.type(cc.CatmullRomBy:create(2, {{x = 0, y = 0}, {x = 10, y = 0}})) .. "
     "tolua.type(cc.CardinalSplineBy:create(2, {{x = 0, y = 0}}, 0.2))",
     "cc.CatmullRomBycc.CardinalSplineBy"},

    // Extra transforms: an affine table first, else 16 numbers; rotations from a quaternion.
    {"local nd = cc.Node:create() nd:setPosition(5, 0) local r = nd:setAdditionalTransform({a = 1, b = 0, c = 0, d = 1, tx = 3, "
     "ty = 4}) local p = nd:convertToWorldSpace({x = 0, y = 0}) local q = nd:convertToWorldSpace({x = 1, y = 0}) "
     "return tostring(r == nd) .. p.x .. ',' .. p.y .. ',' .. q.x",
     "true8,4,9"},
    {"local nd = cc.Node:create() nd:setAdditionalTransform({1,0,0,0, 0,1,0,0, 0,0,1,0, 0,7,0,1}) "
     "local p = nd:convertToWorldSpace({x = 0, y = 0}) return p.x .. ',' .. p.y",
     "0,7"},
    {"return cc.Node:create():setAdditionalTransform(5)",
     "error: case:1: cc.Node:setAdditionalTransform has wrong number of arguments: 1, was expecting 1 \n"},
    {"return cc.Node:create():setAdditionalTransform({a = 1, b = 0, c = 0, d = 1, tx = 3})",
     "error: case:1: cc.Node:setAdditionalTransform has wrong number of arguments: 1, was expecting 1 \n"},
    {"local nd = cc.Node:create() local r = nd:setRotationQuat({x = 0, y = 0, z = math.sqrt(0.5), w = math.sqrt(0.5)}) "
     "return tostring(r == nd) .. math.floor(nd:getRotation() + 0.5)",
     "true-90"},
    {"return cc.Node:create():setRotationQuat(5)",
     "error: case:1: cc.Node:setRotationQuat has wrong number of arguments: 1, was expecting 1 \n"},
    {"local ps = cc.ParticleSystemQuad:create() ps:setBlendFunc(1, 771) local b = ps:getBlendFunc() return b.src .. ',' .. b.dst",
     "1,771"},

    // Sprites from polygon data: nil changes nothing.
    {"local s = cc.Sprite:create() return tostring(s:initWithPolygon(nil)) .. tostring(s:setPolygonInfo(nil) == s)", "falsetrue"},
    {"return cc.Sprite:create():initWithPolygon(5)", "error: case:1: invalid arguments in function 'lua_cocos2dx_Sprite_initWithPolygon'"},
    {"return cc.Sprite:create():setPolygonInfo()",
     "error: case:1: cc.Sprite:setPolygonInfo has wrong number of arguments: 0, was expecting 1 \n"},

    // Shader programs without a context: made, not linked; texts of every failure.
    {"return cc.GLProgram:create('a')", "error: case:1: cc.GLProgram:create wrong number of arguments: 1, was expecting 2\n"},
    {"gp = cc.GLProgram:create('none.vsh', 'none.fsh') gp:retain() return tolua.type(gp) .. gp:getProgram()", "cc.GLProgram0"},
    {"return gp:setUniformLocationF32(0, 1, 2, 3, 4, 5)",
     "error: case:1:  cc.GLProgram:setUniformLocationF32 has wrong number of arguments: 6, was expecting 2\n"},
    {"return gp:setUniformLocationF32(0, 1, 2, 3, 4)", "nil"},
    {"return gp:getUniform()", "error: case:1: cc.GLProgram:getUniform:getUniform has wrong number of arguments: 0, was expecting 1 \n"},
    {"return tostring(gp:getUniform('u_none')) .. tostring(gp:getVertexAttrib('a_none'))", "nilnil"},
    {"return gp:setUniformLocationWith2iv('x', {}, 1)",
     "error: case:1: Parse params error in the lua_cocos2dx_GLProgram_setUniformLocationWith2iv"},
    {"return gp:setUniformLocationWithMatrix4fv(0, {}, 5000)",
     "error: case:1: Allocate matrixArry in the lua_cocos2dx_GLProgram_setUniformLocationWithMatrix4fv failed!"},
    {"return gp:setUniformLocationWith4iv(0, {}, 4294967295)",
     "error: case:1: Allocate intArray in the lua_cocos2dx_GLProgram_setUniformLocationWith4iv failed!"},
    {"return gp:setUniformLocationWith3iv(0, {1, 2, 3, 4}, 2) == gp", "true"},
    {"return gp:setUniformLocationWithMatrix2fv(0, {1, 2, 3, 4})",
     "error: case:1: cc.GLProgram:setUniformLocationWithMatrix2fv has wrong number of arguments: 2, was expecting 3 \n"},
    {"gp:release() return tolua.type(cc.GLProgramState:create(cc.GLProgram:create('a', 'b')):setVertexAttribPointer('a_position', "
     "2, 5126, false, 8, 0))",
     "cc.GLProgramState"},

    // Console: argument checks; a command's handler is kept on the console.
    {"con = cc.Director:getInstance():getConsole() return con:send(1)",
     "error: case:1: cc.Console:send has wrong number of arguments: 1, was expecting 2"},
    {"return select('#', con:wait('x')) .. select('#', con:wait(0)) .. select('#', con:send(12345, 'x'))", "000"},
    {"local r = refs() local c = con:addCommand({name = 'demo', help = 'h'}, function() end) return tostring(c == con) .. "
     "(refs() - r)",
     "true1"},
    {"local r = refs() con:addCommand(5, function() end) return refs() - r", "0"},

    // Cameras and reversible actions.
    {"local c = cc.Camera:create() local v = c:unproject({width = 100, height = 100}, {x = 50, y = 50, z = 0}, {x = 9, y = 9, "
     "z = 9}) return type(v.x) .. type(c:unproject({x = 0, y = 0, z = 0}).y)",
     "numbernumber"},
    {"return cc.Camera:create():unproject(5)", "error: case:1: invalid arguments in function 'lua_cocos2dx_Camera_unproject'"},
    {"return cc.Camera:create():unproject(1, 2)", "error: case:1: cc.Camera:unproject has wrong number of arguments: 2, was expecting 3 \n"},
    {"local o = cc.OrbitCamera:create(1, 10, 0, 0, 0, 0, 0) local a, b, c = o:sphericalRadius('x', 9, 9) "
     "return type(a) .. type(b) .. type(c) .. tolua.type(o:reverse())",
     "numbernumbernumbercc.OrbitCamera"},
    {"return tolua.type(cc.Waves3D:create(1, {width = 2, height = 2}, 1, 1):reverse())", "nil"},
    {"return cc.Waves3D:create(1, {width = 2, height = 2}, 1, 1):reverse(1)",
     "error: case:1: cc.GridAction:reverse has wrong number of arguments: 1, was expecting 0 \n"},
};

// Runs the whole table, then goes on from C++ with objects the rows left behind: the custom event,
// the call-func action, and the keyboard listener with its clone. It ends by releasing the objects
// and checking that their handler ids go with them.
TEST_F(CcManualTest, CasesKeepAndReleaseHandlerIds) {
    {
        // Opened in binary mode so that the bytes reach the file unchanged. The test's own braces
        // limit the file handle to this block.
        std::FILE* f = std::fopen((writable.path() + "/zero.bin").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // Five bytes: a, b, zero, c, d. The explicit length is needed because a string function
        // would stop at the zero. It also leaves out the literal's own terminator. The file row
        // then expects "2,5": the text form ends before the zero byte at length 2, the data form
        // has all 5.
        std::fwrite("ab\0cd", 1, 5, f);
        std::fclose(f);
    }
    // The rows are constant text and cannot contain a temporary path, so the path is handed over
    // through a Lua global that the rows name.
    lua_pushstring(L, (writable.path() + "/zero.bin").c_str());
    lua_setglobal(L, "zeroPath");
    {
        // Opening for writing and closing at once leaves an existing file of length 0. That
        // differs from a missing file: the row gets an empty string for its text, while
        // 'missing.txt' gives nil.
        std::FILE* f = std::fopen((writable.path() + "/empty.txt").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    lua_pushstring(L, (writable.path() + "/empty.txt").c_str());
    lua_setglobal(L, "emptyPath");
    // A TrueType face of the system for the label rows.
    lua_pushstring(L, Label::findSystemFontFile("").c_str());
    // Must be set before the loop, since the createWithTTF rows read ttfFile as the font path.
    // Without it their font argument would be nil and they would test the refusal of a nil
    // argument instead.
    lua_setglobal(L, "ttfFile");
    // Begins before the first row so that what the rows log is captured. The same capture is used
    // again further down for the error raised by the custom event's handler.
    zrtest::LogCapture log;
    // EXPECT and not ASSERT, so a failing row does not hide the ones after it, and the row's code
    // is printed to identify it. When several neighbouring rows fail, start with the first: the
    // later ones may just be missing a global or a state that it should have set.
    for (const ManualCase& c : kManualCases) EXPECT_EQ(call(c.code), c.expected) << c.code;
    // These checks cover effects that a row's return value does not show. The rows themselves
    // would pass without the messages.
    EXPECT_TRUE(log.contains("come in the keyboardEnable"));
    EXPECT_TRUE(log.contains("setBlendFunc of cc.LayerColor will deprecate two int parameter form,please pass a table like "
                             "{src = xx, dst = xx} as a parameter"));
    // Belongs to the row with l3, a layer whose user object is a plain node. Its touch state then
    // reads as nil, and this message tells that the setter noticed the foreign object instead of
    // replacing it.
    EXPECT_TRUE(log.contains("the layer's user object is not a script dictionary, left alone"));
    // The quoted name shows that cc.Sprite:create(123) turned the number into the file name "123"
    // and went on to look for it. The nil result alone would look the same if the number had just
    // been turned down.
    EXPECT_TRUE(log.contains("TextureCache: file not found: \"123\""));

    // The custom event's handler errs: logged, the dispatch goes on.
    dispatcher->dispatchCustomEvent("boom");
    // The second dispatch is the real check. The handler adds to hits before it raises its error,
    // so a total of 2 means that the first error neither stopped the dispatch nor removed the
    // listener.
    dispatcher->dispatchCustomEvent("boom");
    EXPECT_EQ(number("hits"), 2);
    EXPECT_TRUE(log.contains("[LUA ERROR] "));

    // The extra table reaches the first run only.
    auto* action = global<LuaCallFunc>("cf");
    // The action was created with the table {v = 7} and retained in a row, so it is still alive
    // here although that row ended long ago.
    ASSERT_NE(action, nullptr);
    // The handler writes `tostring(t) .. ':' .. tostring(x and x.v)`. On this run t is nil and x
    // is the table, which gives "nil:7". On the next run the table has been given up, x is nil,
    // and the text becomes "nil:nil".
    action->execute();
    EXPECT_EQ(text("got"), "nil:7");
    action->execute();
    EXPECT_EQ(text("got"), "nil:nil");

    // The keyboard listener calls only its last handler; its clone has its own id.
    auto* kb = global<EventListenerKeyboard>("kb");
    auto* kc = global<EventListenerKeyboard>("kc");
    // Both listeners were retained by their rows. The next check shows what cloning copies: only
    // the slot with a handler. A pressed handler was registered, so both have onKeyPressed, and
    // nothing was registered for release, so the clone's onKeyReleased stays empty.
    ASSERT_TRUE(kb != nullptr && kc != nullptr);
    ASSERT_TRUE(kb->onKeyPressed && kc->onKeyPressed && !kc->onKeyReleased);
    // The clone's callback is called by hand, without a dispatcher or a window. The rows
    // registered two handlers on kb, setting kp to 1 and to 2. A result of 2 means that the second
    // one replaced the first and that the clone took over the one in force.
    EventKeyboard press(EventKeyboard::KeyCode::KEY_ESCAPE, true);
    kc->onKeyPressed(EventKeyboard::KeyCode::KEY_ESCAPE, &press);
    EXPECT_EQ(number("kp"), 2);
    // Lets pending releases happen before the count is taken, so that leftovers of the rows do not
    // mix into the difference measured next.
    drain();
    const int before = std::stoi(call("return refs()"));
    // Two kinds of hold must end: the retain made in the rows and the Lua values themselves. So
    // the objects are released, the globals cleared and a collection run. Only after the following
    // drain is the count read.
    run("kb:release() kc:release() kb = nil kc = nil collectgarbage()");
    drain();
    // Exactly two ids go, one of the listener and one of the clone. If the clone shared its
    // source's id, the difference would be 1, and the function could be released while the other
    // listener still used it.
    EXPECT_EQ(std::stoi(call("return refs()")), before - 2);

    // Released with the objects they belong to (the node's and the action's).
    run("n:registerScriptHandler(function() end)");
    // At this point, two of the objects released below hold an id: n, which has just been given a
    // new handler, and the action cf. The others dropped theirs earlier, for example l2 through
    // its unregister rows.
    const int held = std::stoi(call("return refs()"));
    run("n:release() p:release() l1:release() l2:release() lc:release() cf:release() dn:release() tl:release()");
    drain();
    // Minus two for the node's and the action's handlers. Releasing the objects is enough, with no
    // unregister call from the script.
    EXPECT_EQ(std::stoi(call("return refs()")), held - 2);
}

// Script entries on a stepped scheduler: every 0.25 s over 61 frames of 1/60 s
// runs four times; a paused entry never; interval 0 every update.
TEST_F(CcManualTest, ScriptEntriesRunOnTheirInterval) {
    // Three entries that differ in interval and in the last argument. The interval 'x' is no
    // number and counts as 0, which means every update. The last argument true starts an entry
    // paused, so the third must stay at 0 even though its interval would let it run each time.
    run("ticks, every, paused = 0, 0, 0 "
        "sched:scheduleScriptFunc(function(dt) ticks = ticks + 1 end, 0.25, false) "
        "sched:scheduleScriptFunc(function(dt) every = every + 1 end, 'x', false) "
        "sched:scheduleScriptFunc(function(dt) paused = paused + 1 end, 0, true)");
    // 61 steps of 1/60 s make about 1.017 s. That is a little over four intervals of 0.25 s, so
    // rounding of the frame time cannot lose the fourth run, and it is well short of the 1.25 s
    // that a fifth would need.
    for (int i = 0; i < 61; ++i) scheduler->update(1.0f / 60.0f);
    EXPECT_EQ(number("ticks"), 4);
    EXPECT_EQ(number("every"), 61);
    EXPECT_EQ(number("paused"), 0);
    // An entry that unschedules itself from its own call runs once.
    run("once = 0 local id id = sched:scheduleScriptFunc(function() once = once + 1 sched:unscheduleScriptEntry(id) end, 0, "
        "false)");
    // Read after scheduling, so it includes four ids: the three entries from above and the one
    // that unschedules itself. The two differences below are both taken from this value.
    const int refsBefore = std::stoi(call("return refs()"));
    // Two updates on purpose. The first runs the entry, which removes itself while the scheduler
    // is in the middle of its call. The second would raise `once` to 2 if the entry had survived.
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    EXPECT_EQ(number("once"), 1);
    // The id of the entry that removed itself is released, although the function was running at
    // the moment of removal.
    EXPECT_EQ(std::stoi(call("return refs()")), refsBefore - 1);
    // The three entries from the start of the test remain. The paused one counts too, since
    // pausing does not remove an entry.
    EXPECT_EQ(scheduler->getScriptEntryCount(), 3u);
    // The scheduler's end releases the rest.
    scheduler->unscheduleAll();
    // Four fewer than refsBefore: the self-removed entry, already gone, and the three that
    // unscheduleAll has just ended.
    EXPECT_EQ(std::stoi(call("return refs()")), refsBefore - 4);

    // A node's per-frame script update: every update with the frame time,
    // the id released when the update is unscheduled.
    auto* node = new Node();
    // A node normally uses the Director's scheduler, which nothing steps in this test. Giving it
    // the fixture's lets the update calls below reach it. This has to happen before the script
    // schedules its update.
    node->setScheduler(scheduler);
    // A node's scheduled update stays paused until the node is running. There is no scene here to
    // enter, so the call is made by hand, and onExit below balances it.
    node->onEnter();
    stack->pushObject(node, "cc.Node");
    lua_setglobal(L, "framed");
    // The handler counts its calls and keeps the last frame time, so the test can check both how
    // often it ran and what it was given.
    run("frames, last = 0, 0 framed:scheduleUpdateWithPriorityLua(function(dt) frames = frames + 1 last = dt end, 0)");
    const int withUpdate = std::stoi(call("return refs()"));
    // 0.5 can be held exactly in a float and in Lua's double, which is why the comparison of
    // `last` below needs no tolerance. A step such as 0.1 would not compare equal.
    for (int i = 0; i < 3; ++i) scheduler->update(0.5f);
    EXPECT_EQ(number("frames"), 3);
    EXPECT_EQ(number("last"), 0.5);
    run("framed:unscheduleUpdate()");
    // One more step after unscheduling. The frame count must stay at 3, which shows that the
    // handler is really disconnected and not just that its id was dropped.
    scheduler->update(0.5f);
    EXPECT_EQ(number("frames"), 3);
    EXPECT_EQ(std::stoi(call("return refs()")), withUpdate - 1);
    // Leaves the running state before the reference made by `new` is given up. The Lua global
    // `framed` still exists but is not used after this.
    node->onExit();
    node->release();

    // A call-func action's extra table is released also when the action dies unrun.
    auto registryRefs = [this] {
        // refs() sees function ids only. The extra table of a call-func action is kept in the
        // registry under a number, so this helper counts registry entries with a number as key and
        // a table as value. Other entries may match too, therefore only differences between two
        // readings mean something.
        int n = 0;
        lua_pushnil(L);
        while (lua_next(L, LUA_REGISTRYINDEX) != 0) {
            // While lua_next runs, the key is at -2 and the value at -1. The key is tested by its
            // type alone: converting it with lua_tostring would change it in place and break the
            // traversal.
            if (lua_type(L, -2) == LUA_TNUMBER && lua_istable(L, -1)) ++n;
            lua_pop(L, 1);
        }
        return n;
    };
    // The baseline, taken before the action exists. Creating it must add exactly one table, here
    // {1, 2}, and destroying it must bring the count back to this value.
    const int tablesBefore = registryRefs();
    run("unrun = cc.CallFunc:create(function() end, {1, 2}) unrun:retain()");
    EXPECT_EQ(registryRefs(), tablesBefore + 1);
    // The action is never executed, so the release that running it would bring does not happen and
    // its destruction has to do it. No collection is forced: the table must go with the C++ object
    // and not wait for Lua's collector.
    run("unrun:release() unrun = nil");
    drain();
    EXPECT_EQ(registryRefs(), tablesBefore);
}

// Real window events through the view: one-by-one and all-at-once layers,
// swallowing, a fixed priority, node events, a menu tap, Escape on release.
// A began handler claims its touch by answering true (its own answer, not the
// host's status, which reads false as 1 and an error as non-zero).
TEST_F(CcManualTest, WindowEventsReachLayerAndListenerHandlers) {
    // The view's size matters for the expected coordinates: the window is 200 by 100, and the y
    // values in the texts follow from the height 100. On a machine without a context the test is
    // skipped, not failed.
    zrtest::OffscreenGL gl(200, 100);
    if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
    Scene* scene = Scene::create();
    // The scene must be running before the script adds layers to it. That is why adding layer a
    // reports "node enter" and "node enterTransitionFinish" at once, inside the script below, and
    // why those are the first two entries in `seen`.
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->mainLoop(0.0f);
    // Puts the scene where the script can add and remove children. The script calls further down
    // depend on this global as well.
    stack->pushObject(scene, "cc.Scene");
    lua_setglobal(L, "scene");
    // Each handler appends a short note to `seen`, so one comparison checks which handlers ran,
    // with what, and in which order. Layer a takes touches one by one and answers true. Layer b
    // takes them all at once with priority 5. Listener o declines its touch. The menu item is
    // activated directly, so its tap is noted during the script, before the first window event.
    run("seen = '' "
        "function note(s) seen = seen .. s .. ';' end "
        "a = cc.Layer:create() a:registerScriptHandler(function(e) note('node ' .. e) end) scene:addChild(a) "
        "a:registerScriptTouchHandler(function(e, x, y) note('one ' .. e .. ' ' .. math.floor(x) .. ',' .. math.floor(y)) "
        "return true end) a:setTouchEnabled(true) "
        "b = cc.Layer:create() scene:addChild(b) "
        "b:registerScriptTouchHandler(function(e, t) note('all ' .. e .. ' ' .. #t) end, true, 5) b:setTouchEnabled(true) "
        "a:registerScriptKeypadHandler(function(k) note('key ' .. tostring(k)) end) a:setKeyboardEnabled(true) "
        "local o = cc.EventListenerTouchOneByOne:create() "
        "o:registerScriptHandler(function(t, e) note('listener ' .. t:getId() .. ' ' .. tolua.type(e)) return false end, 40) "
        "o:registerScriptHandler(function(t, e) note('listener ended') end, 42) "
        "listenerO = o "
        "local item = cc.MenuItem:new() item:setTag(7) "
        "item:registerScriptTapHandler(function(tag, it) note('tap ' .. tag .. ' ' .. tolua.type(it)) end) item:activate()");
    // The listener is a local in the script, so it was also stored as listenerO. C++ needs it here
    // to add it to the dispatcher, and later script calls change its began handler through the
    // same global.
    auto* before = global<EventListenerTouchOneByOne>("listenerO");
    ASSERT_NE(before, nullptr);
    // A negative fixed priority comes before listeners ordered by the scene, and a positive one
    // after them. So a touch goes to this listener at -1, then to layer a, then to layer b at 5.
    // The expected texts rely on that order.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(before, -1);
    // Queues one event and handles it at once, so the handlers have run when the call returns. SDL
    // copies the event into its queue, so the caller can change and reuse its own.
    auto push = [&](SDL_Event e) {
        SDL_PushEvent(&e);
        gl.view()->pollEvents();
    };
    // One event is reused for all the mouse steps. Fields that are not set again keep their value,
    // so a button-up comes from the position of the button-down before it.
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 30;
    // The window counts y from the top and the script from the bottom. In a window 100 high, y 10
    // becomes 90, which gives "one began 30,90".
    e.button.y = 10;
    push(e);
    e.type = SDL_MOUSEBUTTONUP;
    push(e);
    // The Escape press adds nothing to `seen`; its release gives "key backClicked". The release of
    // the shift key that follows must add nothing, which shows that not every key reaches the
    // keypad handler.
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_ESCAPE;
    push(k);
    k.type = SDL_KEYUP;
    push(k);
    k.key.keysym.sym = SDLK_LSHIFT;
    // The expected text has no "all" entry, because layer a claimed the touch and swallows it. It
    // also has no "listener ended": the listener answered false to the began phase and so gets no
    // further phase of that touch.
    push(k);
    // The one-by-one layer swallows what it claims: the all-at-once layer at
    // priority 5 hears nothing; the listener before it declined the touch.
    EXPECT_EQ(text("seen"),
              "node enter;node enterTransitionFinish;tap 7 cc.MenuItem;listener 0 cc.EventTouch;one began 30,90;one ended 30,90;"
              "key backClicked;");
    // Same layers, with layer a no longer swallowing. It still claims the touch, but now layer b
    // hears it as well.
    run("seen = '' a:setSwallowsTouches(false)");
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.x = 40;
    // Again counted from the top: 100 - 20 gives the 80 in "40,80". In "all began 3", 3 is the
    // length of the table the handler gets for a single touch.
    e.button.y = 20;
    push(e);
    EXPECT_EQ(text("seen"), "listener 0 cc.EventTouch;one began 40,80;all began 3;");
    // A began handler that raises claims nothing; one that answers true gets the ended phase.
    run("seen = '' listenerO:registerScriptHandler(function() error('broken') end, 40)");
    // The button went down in the step before and was not released, so this first button-up
    // finishes that touch. That is why the text below starts with "one ended" and "all ended"
    // before a new began.
    e.type = SDL_MOUSEBUTTONUP;
    push(e);
    e.type = SDL_MOUSEBUTTONDOWN;
    push(e);
    e.type = SDL_MOUSEBUTTONUP;
    push(e);
    // The listener's began handler raised an error for the second touch, so no "listener ended"
    // appears. The error also does not keep the two layers from getting the touch.
    EXPECT_EQ(text("seen"), "one ended 40,80;all ended 3;one began 40,80;all began 3;one ended 40,80;all ended 3;");
    run("seen = '' listenerO:registerScriptHandler(function() note('claim') return true end, 40)");
    e.type = SDL_MOUSEBUTTONDOWN;
    push(e);
    e.type = SDL_MOUSEBUTTONUP;
    push(e);
    // Now the began handler answers true, and "listener ended" appears on release. The layers
    // still get their events, so claiming a touch is not the same as swallowing it: this listener
    // was not told to swallow.
    EXPECT_EQ(text("seen"), "claim;one began 40,80;all began 3;listener ended;one ended 40,80;all ended 3;");
    run("seen = '' scene:removeChild(a)");
    // Removing the layer reports the exit events and then the cleanup, all during the removeChild
    // call. The handler is still registered at that point, or the last entry would be missing.
    EXPECT_EQ(text("seen"), "node exitTransitionStart;node exit;node cleanup;");
}

// The capture is the drawn frame: the PNG's pixels are the framebuffer's as
// read right before the swap. A background-loaded texture reaches its
// handler as cc.Texture2D on the main thread; both handler ids go after.
TEST_F(CcManualTest, CapturedScreenAndAsyncTextureReachTheirHandlers) {
    // Small enough that each of the 64 by 32 pixels can be compared. The same numbers return in
    // the reads and index formulas below and must be changed together.
    zrtest::OffscreenGL gl(64, 32);
    if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
    zrtest::TempDir dir("zr-manual-capture");
    FileUtils* files = FileUtils::getInstance();
    // This local hides the fixture's member of the same name. It holds the fixture's temporary
    // path, which is put back at the end of the test. TearDown then restores the original path
    // from the member, also when an ASSERT ends this test early.
    const std::string savedWritable = files->getWritablePath();
    files->setWritablePath(dir.path() + "/");
    Scene* scene = Scene::create();
    // A band across the full width and 12 pixels high, at the bottom of the scene. It gives the
    // picture a clear top and bottom, so a capture stored upside down would be noticed.
    auto* band = LayerColor::create(Color4B(200, 40, 10, 255), 64, 12);
    scene->addChild(band);
    Director::getInstance()->runWithScene(scene);
    // Draws one frame before anything is listening, so that the capture below works on a scene
    // that is already running.
    Director::getInstance()->mainLoop(0.0f);
    // The frame as the framebuffer holds it, read by a listener added first.
    std::vector<uint8_t> frame;
    // The lambda holds a reference to the local `frame`. The listener therefore has to be removed
    // before that variable goes away, which is done right after the frame it is meant to read.
    EventListenerCustom* reader = Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        utils::kEventAfterDraw, [&frame](EventCustom*) {
            // Keeps the first frame it sees, the one in which the capture is taken. The result is
            // four bytes a pixel with the bottom row first.
            if (frame.empty()) frame = Director::getInstance()->getRenderer()->readPixels(0, 0, 64, 32);
        });
    // Serves two checks: right after the captures finish, and at the very end, when the texture
    // loads have finished too.
    const int refsBefore = std::stoi(call("return refs()"));
    // Two requests at once. 'cap.png' is taken relative to the writable path set above.
    // '../out.png' would leave that directory and must be reported to its handler as false. Both
    // handlers stay registered until a frame has been drawn.
    run("shot = nil cc.utils:captureScreen(function(ok, path) shot = tostring(ok) .. ' ' .. path end, 'cap.png') "
        "cc.utils:captureScreen(function(ok, path) bad = tostring(ok) end, '../out.png')");
    EXPECT_EQ(std::stoi(call("return refs()")), refsBefore + 2);
    // The capture happens while a frame is drawn, so the handlers run during this call. Both ids
    // are gone afterwards, that of the refused request included.
    Director::getInstance()->mainLoop(0.0f);
    Director::getInstance()->getEventDispatcher()->removeEventListener(reader);
    EXPECT_EQ(text("shot"), "true " + dir.path() + "/cap.png");
    EXPECT_EQ(text("bad"), "false");
    EXPECT_EQ(std::stoi(call("return refs()")), refsBefore);
    // Reads the written file back through the engine's own image class. The object is released
    // near the end of the test.
    auto* image = new Image();
    ASSERT_TRUE(image->initWithImageFile(dir.path() + "/cap.png"));
    ASSERT_EQ(image->getWidth(), 64);
    ASSERT_EQ(image->getHeight(), 32);
    ASSERT_EQ(frame.size(), 64u * 32u * 4u);
    int differing = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            // The picture starts with its top row, the framebuffer read with its bottom row, so
            // the row is mirrored. Picture row 31 is framebuffer row 0: pixel (5, 31) is found at
            // byte offset 5 * 4 = 20.
            const uint8_t* f = &frame[(static_cast<size_t>(31 - y) * 64 + static_cast<size_t>(x)) * 4];
            // Packs the four bytes with red highest and alpha lowest, the layout that getPixelRGBA
            // returns, so that one comparison covers all channels.
            const uint32_t want = static_cast<uint32_t>(f[0]) << 24 | static_cast<uint32_t>(f[1]) << 16 |
                                  static_cast<uint32_t>(f[2]) << 8 | f[3];
            // Counted and checked once after the loops. A wrong picture then gives one number
            // instead of up to 2048 failure messages.
            if (image->getPixelRGBA(x, y) != want) ++differing;
        }
    EXPECT_EQ(differing, 0);
    // The band is in the picture: bottom rows red, top rows the clear colour.
    EXPECT_EQ(image->getPixelRGBA(5, 31) >> 8, 0xC8280Au);
    EXPECT_NE(image->getPixelRGBA(5, 2) >> 8, 0xC8280Au);

    // A polygon drawn from a Lua point list: its fill inside, its border on the edge.
    run("local d = cc.DrawNode:create() d:drawPolygon({{x = 20, y = 8}, {x = 44, y = 8}, {x = 44, y = 24}, {x = 20, y = 24}}, 4, "
        "{r = 0, g = 0, b = 1, a = 1}, 2, {r = 0, g = 1, b = 0, a = 1}) drawn = d d:retain()");
    // The script retained the node, so it outlives the autorelease of its creation. The scene
    // takes its own reference, and the script's is released after the checks.
    auto* drawn = global<Node>("drawn");
    ASSERT_NE(drawn, nullptr);
    scene->addChild(drawn);
    // Emptied so that the size check below proves that a new read took place. Otherwise the frame
    // from the capture would still have the right size.
    frame.clear();
    reader = Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        utils::kEventAfterDraw, [&frame](EventCustom*) { frame = Director::getInstance()->getRenderer()->readPixels(0, 0, 64, 32); });
    Director::getInstance()->mainLoop(0.0f);
    Director::getInstance()->getEventDispatcher()->removeEventListener(reader);
    ASSERT_EQ(frame.size(), 64u * 32u * 4u);
    // Takes y from the bottom, as the scene does, so no mirroring is needed here, unlike in the
    // comparison with the picture. The pointer refers into `frame` and is valid only until that is
    // cleared or refilled.
    auto pixel = [&frame](int x, int y) { return &frame[(static_cast<size_t>(y) * 64 + static_cast<size_t>(x)) * 4]; };
    // The polygon spans x 20 to 44 and y 8 to 24, so (32, 16) is its centre and far from the
    // border. It must be the blue of the fill, with little green.
    EXPECT_GT(pixel(32, 16)[2], 200) << "fill";
    EXPECT_LT(pixel(32, 16)[1], 60);
    int border = 0;
    // The left edge is at x 20 and the border is 2 wide. The loop looks at x 16 to 23 and asks for
    // one clearly green pixel, so the test does not depend on the exact columns the border covers
    // or on its smoothed rim.
    for (int x = 16; x <= 23; ++x)
        if (pixel(x, 16)[1] > 200 && pixel(x, 16)[2] < 60) ++border;
    EXPECT_GT(border, 0) << "border";
    EXPECT_LT(pixel(2, 16)[1], 60) << "outside";
    run("drawn:release()");

    // Sprites from polygon data draw its triangles: traced with a threshold
    // above the faint left half, the data holds the opaque right half only,
    // which the three polygon forms draw; a sprite of the whole file draws both.
    {
        // A 16 by 8 picture with four bytes a pixel, built in memory. The left half is red with
        // alpha 100, the right half blue with alpha 255.
        std::vector<uint8_t> halves(16 * 8 * 4);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) {
                uint8_t* p = &halves[(static_cast<size_t>(y) * 16 + static_cast<size_t>(x)) * 4];
                const bool left = x < 8;
                p[0] = left ? 255 : 0;
                p[2] = left ? 0 : 255;
                // Alpha 100 is about 0.39 of full, below the 0.6 given to generatePolygon. The
                // outline therefore leaves the left half out, yet that half is still strong enough
                // to be seen when the whole picture is drawn.
                p[3] = left ? 100 : 255;
            }
        auto* halfImage = new Image();
        ASSERT_TRUE(halfImage->initWithRawData(halves.data(), static_cast<ssize_t>(halves.size()), 16, 8));
        ASSERT_TRUE(halfImage->saveToFile(dir.path() + "/halves.png"));
        halfImage->release();
    }
    // Takes the band and the polygon off the scene. Their red and blue would otherwise get into
    // the pixels sampled for the sprites.
    scene->removeAllChildren();
    run("local pg = cc.AutoPolygon:generatePolygon('" + dir.path() + "/halves.png', {x = 0, y = 0, width = 16, height = 8}, 2, 0.6) "
        "local made = cc.Sprite:create(pg) local inited = cc.Sprite:create() initOk = inited:initWithPolygon(pg) "
        "local set = cc.Sprite:create('" + dir.path() + "/halves.png') setSelf = set:setPolygonInfo(pg) == set "
        "local whole = cc.Sprite:create('" + dir.path() + "/halves.png') "
        "polySprites = {made, inited, set, whole} "
        "for i, s in ipairs(polySprites) do s:setAnchorPoint({x = 0, y = 0}) s:setPosition((i - 1) * 16, 12) s:retain() end");
    // initWithPolygon answers true on success, while setPolygonInfo returns the sprite itself for
    // chaining.
    EXPECT_EQ(call("return tostring(initOk) .. tostring(setSelf)"), "truetrue");
    // The table stays on the stack during the loop. Each sprite is read from it, turned into a C++
    // pointer and popped again. The script retained the sprites, so the pointers are still good
    // after the pop.
    lua_getglobal(L, "polySprites");
    for (int i = 1; i <= 4; ++i) {
        lua_rawgeti(L, -1, i);
        auto* sprite = dynamic_cast<Sprite*>(toluafix_to_object(L, -1));
        lua_pop(L, 1);
        ASSERT_NE(sprite, nullptr) << i;
        scene->addChild(sprite);
    }
    lua_settop(L, 0);
    frame.clear();
    reader = Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        utils::kEventAfterDraw, [&frame](EventCustom*) { frame = Director::getInstance()->getRenderer()->readPixels(0, 0, 64, 32); });
    Director::getInstance()->mainLoop(0.0f);
    Director::getInstance()->getEventDispatcher()->removeEventListener(reader);
    ASSERT_EQ(frame.size(), 64u * 32u * 4u);
    // With the anchor at (0, 0), sprite i covers 16 pixels from x = i * 16 and rows 12 to 19. Row
    // 16 cuts through all four. Offset 12 falls in the right half and offset 3 in the left: for
    // the last sprite these are x 60 and x 51.
    for (int i = 0; i < 4; ++i) {
        // Full blue must show for all four sprites. Without this check, a polygon sprite that
        // draws nothing would pass the test for its missing left half.
        EXPECT_GT(pixel(i * 16 + 12, 16)[2], 200) << "opaque half of sprite " << i;
        // The first three sprites were made in the three ways a script can give polygon data, and
        // the fourth from the file alone. Red at alpha 100 adds about 100, so the bounds 30 and 60
        // separate "not drawn" from "drawn" with room on both sides.
        if (i < 3)
            EXPECT_LT(pixel(i * 16 + 3, 16)[0], 30) << "faint half left out by polygon sprite " << i;
        else
            EXPECT_GT(pixel(i * 16 + 3, 16)[0], 60) << "faint half drawn by the whole-file sprite";
    }
    // Each sprite was held by the scene and by the script's retain, and both are given up here.
    run("for _, s in ipairs(polySprites) do s:removeFromParent() s:release() end polySprites = nil");

    // Background loading of the picture just written.
    stack->pushObject(Director::getInstance()->getTextureCache(), "cc.TextureCache");
    // The Director's own texture cache, since finished loads are handed over on the main thread
    // that this test turns by hand.
    lua_setglobal(L, "textures");
    // One file exists, the other does not. Both handlers must be called: the first with a texture,
    // the second with nil.
    run("tex = nil textures:addImageAsync('" + dir.path() + "/cap.png', function(t) tex = tolua.type(t) end) textures:addImageAsync('" + dir.path() + "/none.png', function(t) gone = tostring(t) end)");
    EXPECT_EQ(call("return textures:addImageAsync('a')"),
              "error: case:1: cc.TextureCache:addImageAsync function of TextureCache has wrong number of arguments: 1, was "
              "expecting 2\n");
    // A load finishes in the background, so the main thread is turned until the handler has run.
    // The helper text() gives "<nil>" for a global that is not set, whereas tostring(nil) in a
    // handler stores "nil". That difference tells "not called yet" from "called with nil".
    EXPECT_TRUE(zrtest::PumpMainThreadUntil([&] { return text("tex") != "<nil>"; }));
    EXPECT_TRUE(zrtest::PumpMainThreadUntil([&] { return text("gone") != "<nil>"; }));
    // A path the file rule refuses fails like a load that found nothing.
    run("refused = nil textures:addImageAsync('a/../cap.png', function(t) refused = tostring(t) end)");
    EXPECT_EQ(text("refused"), "<nil>");  // not before the main thread's next turn
    // The refused path must still be answered. A script that waits for its callback goes on as it
    // does after a failed load.
    EXPECT_TRUE(zrtest::PumpMainThreadUntil([&] { return text("refused") != "<nil>"; }));
    EXPECT_EQ(text("tex"), "cc.Texture2D");
    EXPECT_EQ(text("gone"), "nil");
    EXPECT_EQ(text("refused"), "nil");
    // Back to the count from before the captures. The three loads and both captures have released
    // their ids, and the call with too few arguments kept none.
    EXPECT_EQ(std::stoi(call("return refs()")), refsBefore);
    image->release();
    // Returns to the fixture's temporary path. The directory of this test is removed when `dir`
    // goes out of scope.
    files->setWritablePath(savedWritable);
}

// A loopback client's console command reaches its Lua handler on the polling
// (main) thread as (descriptor, argument text); the handler's answer goes back
// to that client only.
TEST_F(CcManualTest, ConsoleCommandReachesItsLuaHandler) {
    // The Director's console is the object the script fetches too, so the command added in Lua is
    // found by the server that this test starts.
    Console* console = Director::getInstance()->getConsole();
    // Port 0 lets the system choose a free port, which avoids clashes between test runs. The
    // chosen one is read back below for the client.
    ASSERT_TRUE(console->listenOnTCP(0));
    // The handler notes what it was given, answers the calling client, and then tries to send to
    // descriptor 0. That last call must reach nobody. It is checked through the log message
    // further down.
    run("got = nil con = cc.Director:getInstance():getConsole() "
        "con:addCommand({name = 'demo', help = 'says what it got'}, function(fd, args) "
        "got = type(fd) .. ' ' .. args con:send(fd, 'pong ' .. args .. '\\n') con:send(0, 'stray') end)");
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // The port goes into the address in network byte order, hence htons. The loopback address
    // needs htonl for the same reason.
    a.sin_port = htons(static_cast<uint16_t>(console->getListenPort()));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // This works in a single thread: the system completes a connection to a listening socket
    // before the server accepts it. The console accepts it later, in poll.
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    const std::string line = "demo a b\n";
    // The newline at the end completes the command line. MSG_NOSIGNAL turns a closed connection
    // into an error result, where a signal would end the whole test program.
    ASSERT_EQ(::send(fd, line.data(), line.size(), MSG_NOSIGNAL), static_cast<ssize_t>(line.size()));
    // Starts before the first poll, because the handler, and with it the message about descriptor
    // 0, runs inside poll.
    zrtest::LogCapture log;
    std::string reply;
    // Server and client take turns on this one thread. Each round waits at most 5 ms for data, so
    // a missing answer ends the loop after about 2 seconds instead of hanging the test.
    for (int round = 0; round < 400 && reply.find("pong a b\n") == std::string::npos; ++round) {
        console->poll();
        pollfd p{fd, POLLIN, 0};
        // Nothing to read yet, so the next round gives the console another turn. Calling recv
        // without this check would block for good, since the same thread has to run the console.
        if (::poll(&p, 1, 5) <= 0) continue;
        char buffer[256];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        // The answer may arrive in several pieces or together with other console output. It is
        // collected, and the expected line is searched for in the whole.
        reply.append(buffer, static_cast<size_t>(n));
    }
    // "demo" selected the command and was taken off, so the handler gets "a b". The leading word
    // is the Lua type of the descriptor.
    EXPECT_EQ(text("got"), "number a b");
    EXPECT_NE(reply.find("pong a b\n"), std::string::npos) << reply;
    EXPECT_TRUE(log.contains("Console: descriptor 0 is not a client of the console"));
    ::close(fd);
    console->stop();
}

// Uniform setters from Lua arrays, read back from the linked program with
// glGetUniform: integer forms truncate, missing entries are 0.
TEST_F(CcManualTest, UniformSettersReadBackFromTheProgram) {
    // A real context is needed, since the values are read back from a linked program.
    zrtest::OffscreenGL gl(16, 16);
    if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
    const std::string vsh = writable.path() + "/u.vsh";
    const std::string fsh = writable.path() + "/u.fsh";
    // The ASSERT leaves only this lambda, not the test. A file that cannot be written is reported
    // here, and the test then goes on with a missing shader.
    auto write = [](const std::string& path, const char* body) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(body, f);
        std::fclose(f);
    };
    // A linker may drop inputs that do not affect the output, and a dropped uniform has no
    // location to set. So each uniform flows into v, the arrays through their last element [1] so
    // that both elements stay in use, and a_position feeds gl_Position.
    write(vsh,
          "attribute vec4 a_position; uniform mat2 u_m2; uniform mat3 u_m3; uniform mat4 u_m4; uniform ivec2 u_i2[2]; "
          "uniform ivec3 u_i3[2]; uniform ivec4 u_i4; uniform vec4 u_f4; uniform float u_f1; varying float v; "
          "void main() { v = u_m2[1][1] + u_m3[2][2] + u_m4[3][3] + float(u_i2[1].y + u_i3[1].z + u_i4.w) + u_f4.w + u_f1; "
          "gl_Position = a_position; }\n");
    write(fsh, "varying float v; void main() { gl_FragColor = vec4(v); }\n");
    lua_pushstring(L, vsh.c_str());
    lua_setglobal(L, "vsh");
    lua_pushstring(L, fsh.c_str());
    lua_setglobal(L, "fsh");
    // The uniform calls act on the program in use, and locations exist only after linking, so link
    // and use come first. For u_i3, a count of 2 needs six numbers but the table has four, with
    // fractions in the first two. That one call covers both truncation and filling.
    run("up = cc.GLProgram:create(vsh, fsh) up:retain() up:link() up:use() "
        "local l = function(n) return up:getUniform(n).location end "
        "up:setUniformLocationWithMatrix2fv(l('u_m2'), {1, 2, 3, 4}, 1) "
        "up:setUniformLocationWithMatrix3fv(l('u_m3'), {1, 2, 3, 4, 5, 6, 7, 8, 9}, 1) "
        "up:setUniformLocationWithMatrix4fv(l('u_m4'), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 1) "
        "up:setUniformLocationWith2iv(l('u_i2'), {1, 2, 3, 4}, 2) "
        "up:setUniformLocationWith3iv(l('u_i3'), {1.9, -2.7, 3, 4}, 2) "
        "up:setUniformLocationWith4iv(l('u_i4'), {5, 6, 7, 8}, 1) "
        "up:setUniformLocationF32(l('u_f4'), 1, 2, 3, 4) up:setUniformLocationF32(l('u_f1'), 0.5)");
    // The reported name has no index although the uniform is an array, and 2 is its number of
    // elements. The type is the GL constant for the declared GLSL type, written in decimal.
    EXPECT_EQ(call("local u = up:getUniform('u_i3') return u.name .. ' ' .. u.size .. ' ' .. u.type"), "u_i3 2 35668");
    // Where a uniform is placed is up to the driver, so the expected location is asked for in a
    // second call and not written down as a number.
    EXPECT_EQ(call("local u = up:getUniform('u_m3') return u.type .. ' ' .. u.location"),
              "35675 " + call("return up:getUniform('u_m3').location"));
    EXPECT_EQ(call("local a = up:getVertexAttrib('a_position') return a.name .. ' ' .. a.index .. ' ' .. a.type"),
              "a_position 0 35666");
    EXPECT_EQ(call("return tostring(up:getUniform('u_none'))"), "nil");
    auto* program = global<GLProgram>("up");
    ASSERT_NE(program, nullptr);
    // The GL name of the program. A value of 0 means that there is none, and then the reads below
    // would be meaningless, hence the ASSERT.
    const GLuint name = program->getProgram();
    ASSERT_NE(name, 0u);
    EXPECT_EQ(std::stoul(call("return up:getProgram()")), name);
    // Reads a uniform straight from GL, past the bindings under test. The buffer starts with -9,
    // so a read that fails cannot be taken for the zeros expected in u_i3[1]. It holds four
    // values, so n must not exceed 4.
    auto ints = [name](const char* uniform, int n) {
        GLint out[4] = {-9, -9, -9, -9};
        glGetUniformiv(name, glGetUniformLocation(name, uniform), out);
        return std::vector<int>(out, out + n);
    };
    // Room for 16 values, the size of the largest uniform here, the 4 by 4 matrix.
    auto floats = [name](const char* uniform, int n) {
        GLfloat out[16] = {};
        glGetUniformfv(name, glGetUniformLocation(name, uniform), out);
        return std::vector<float>(out, out + n);
    };
    // Truncation is towards zero: 1.9 becomes 1 and -2.7 becomes -2, where rounding down would
    // give -3. The third number, 3, completes the first vector.
    EXPECT_EQ(ints("u_i3[0]", 3), (std::vector<int>{1, -2, 3}));
    // The fourth number of the table starts the second vector. The last two numbers are missing
    // and arrive as 0.
    EXPECT_EQ(ints("u_i3[1]", 3), (std::vector<int>{4, 0, 0}));
    EXPECT_EQ(ints("u_i2[1]", 2), (std::vector<int>{3, 4}));
    EXPECT_EQ(ints("u_i4", 4), (std::vector<int>{5, 6, 7, 8}));
    // Matrices come back in the order in which they were given, so the setters pass the numbers on
    // without transposing them.
    EXPECT_EQ(floats("u_m2", 4), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(floats("u_m3", 9), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(floats("u_m4", 16)[15], 16.0f);
    EXPECT_EQ(floats("u_f4", 4), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(floats("u_f1", 1), (std::vector<float>{0.5f}));
    run("up:release()");
}

}  // namespace

// A namespace taken from a script-owned property set keeps the set alive: the set's
// value collected first leaves every child (and grandchild) usable.
TEST_F(CcManualTest, PropertiesNamespacesOutliveTheScriptsHoldOnTheirSet) {
    zrtest::TempDir dir("zr-properties-ns");
    // Two namespaces at the top level, "base" and "other", the first with two more levels inside.
    // The cases reach the nested ones by id and the second one by stepping.
    dir.write("m.material", "material base\n{\n    name = first\n    technique t\n    {\n        pass p { blend = true }\n    }\n}\n"
                            "material other { name = second }\n");
    auto* files = FileUtils::getInstance();
    // The root path is shared by the whole process. It is put back at the end, because the fixture
    // restores the writable path only.
    const std::string savedRoot = files->getDefaultResourceRootPath();
    files->setDefaultResourceRootPath(dir.path());
    // The rows belong together: `child` and `last` are globals passed from one row to the next.
    // Each row collects twice, since Lua runs the finalizer of a userdata in one collection and
    // frees its memory in a later one. If a namespace did not hold on to its set, the read after
    // these collections would hit freed data.
    const std::pair<const char*, const char*> cases[] = {
        {"local set = cc.Properties:createNonRefCounted('m.material') "
         "child = set:getNamespace('base') set = nil collectgarbage() collectgarbage() return child:getString('name')",
         "first"},
        {"collectgarbage() collectgarbage() local p = child:getNamespace('t'):getNamespace('p', false, false) "
         "child = nil collectgarbage() collectgarbage() return tostring(p:getBool('blend'))",
         "true"},
        {"local set = cc.Properties:createNonRefCounted('m.material') set:getNextNamespace() "
         "last = set:getNextNamespace() set = nil collectgarbage() collectgarbage() return last:getString('name')",
         "second"},
        {"collectgarbage() collectgarbage() local id = last:getId() last = nil collectgarbage() return id", "other"},
    };
    for (const auto& [code, expected] : cases) EXPECT_EQ(call(code), expected) << code;
    files->setDefaultResourceRootPath(savedRoot);
}

// A script owns what cc.Properties:createNonRefCounted gives it: the set and the
// namespaces taken from it go in the first collection that finds none of their values
// held, a cycle through a script's own field included (the set is freed then: the
// sanitizer tree's leak check at exit finds nothing of the loop's sets).
TEST_F(CcManualTest, PropertiesSetGoesWithTheLastValueOfItsTree) {
    zrtest::TempDir dir("zr-properties-own");
    // Three levels, one inside the other: x contains y, and y contains z, whose depth is 2. That
    // number is what the reads add up below.
    dir.write("n.material", "a x\n{\n    b y\n    {\n        c z { depth = 2 }\n    }\n}\n");
    auto* files = FileUtils::getInstance();
    const std::string savedRoot = files->getDefaultResourceRootPath();
    files->setDefaultResourceRootPath(dir.path());
    // The table `seen` has weak values, so it records the objects without keeping them alive.
    // Every second set points to its grandchild and every third grandchild points back. Where both
    // happen, at i = 6, 12 and so on to 60, ten real cycles arise. Plain reference counting could
    // not free those.
    run("seen = setmetatable({}, {__mode = 'v'}) seenCount = 0 depths = 0 "
        "for i = 1, 60 do "
        "  local set = cc.Properties:createNonRefCounted('n.material') "
        "  local child = set:getNamespace('y') "
        "  local grand = child:getNextNamespace() "
        "  depths = depths + grand:getFloat('depth') "
        "  if i % 2 == 0 then set.first = grand end "
        "  if i % 3 == 0 then grand.back = set end "
        "  for _, v in ipairs({set, child, grand}) do seenCount = seenCount + 1 seen[seenCount] = v end "
        "end");
    // Makes sure the loop did its work before the empty table is taken as proof: 60 times depth 2
    // is 120, and 60 times three values is 180.
    EXPECT_EQ(call("return depths .. ' ' .. seenCount"), "120 180");
    // One collection must be enough. The loop's locals are gone once that chunk has ended, so any
    // entry still in `seen` would be held by something else.
    EXPECT_EQ(call("collectgarbage() local n = 0 for _ in pairs(seen) do n = n + 1 end return n"), "0");
    // A namespace kept alone keeps its set: still readable after collections.
    EXPECT_EQ(call("local set = cc.Properties:createNonRefCounted('n.material') kept = set:getNamespace('z') "
                   "set = nil collectgarbage() collectgarbage() return kept:getFloat('depth')"),
              "2");
    EXPECT_EQ(call("kept = nil collectgarbage() local n = 0 for _ in pairs(seen) do n = n + 1 end return n"), "0");
    files->setDefaultResourceRootPath(savedRoot);
}

// The property file is read only where scripts may read (scripts may come from the
// resource server): outside the resource folders, through "..", or nil gives nil.
TEST_F(CcManualTest, PropertiesCreatorReadsOnlyWhereScriptsMayRead) {
    // Two separate directories hold a file of the same name. The root will point to the first, and
    // the second stands for any place outside.
    zrtest::TempDir inside("zr-properties-in");
    zrtest::TempDir outside("zr-properties-out");
    inside.write("m.material", "material base { name = first }\n");
    // The name differs from the one inside. Should a read get through to this file, the failure
    // shows "away" and not just something other than nil.
    outside.write("m.material", "material base { name = away }\n");
    auto* files = FileUtils::getInstance();
    const std::string savedRoot = files->getDefaultResourceRootPath();
    files->setDefaultResourceRootPath(inside.path());
    const std::string away = outside.path();
    // A relative way to the outside file: one step up from the root, then into the other directory
    // by its last path part. It tests ".." on its own, next to the absolute path above.
    const std::string up = "../" + std::filesystem::path(away).filename().string();
    // The strings are put together at run time from the temporary paths, so the rows are
    // std::string and not literals. The "#base" ending picks a namespace within the file. Trying
    // it with a path inside and one outside shows that the ending does not affect the rule on
    // places.
    const std::pair<std::string, std::string> cases[] = {
        {"return cc.Properties:createNonRefCounted('m.material'):getString('name')", "first"},
        {"return cc.Properties:createNonRefCounted('" + inside.path() + "/m.material#base'):getString('name')", "first"},
        {"return tostring(cc.Properties:createNonRefCounted('" + away + "/m.material'))", "nil"},
        {"return tostring(cc.Properties:createNonRefCounted('" + away + "/m.material#base'))", "nil"},
        {"return tostring(cc.Properties:createNonRefCounted('" + up + "/m.material'))", "nil"},
        {"return tostring(cc.Properties:createNonRefCounted(nil))", "nil"},
    };
    for (const auto& [code, expected] : cases) EXPECT_EQ(call(code), expected) << code;
    files->setDefaultResourceRootPath(savedRoot);
}

// A draw handler for a node that is gone keeps no function id; a live node's goes
// with the node.
TEST_F(CcManualTest, DrawHandlerOfANodeThatIsGoneKeepsNoFunction) {
    // Not retained by the script, so the drain that follows destroys the node while the Lua global
    // `gone` still has its value.
    run("gone = cc.GLNode:create()");
    drain();
    // A difference of 0 means that the function given to the dead node was not kept. There would
    // be no node whose end could release it later.
    EXPECT_EQ(call("local r = refs() gone:registerScriptDrawHandler(function() end) return refs() - r"), "0");
    run("live = cc.GLNode:create() live:retain()");
    // The counterpart with a node that lives on: the same call keeps one id.
    EXPECT_EQ(call("local r = refs() live:registerScriptDrawHandler(function() end) return refs() - r"), "1");
    const int held = std::stoi(call("return refs()"));
    // Ends the script's retain and clears the global. The drain that follows then lets the node
    // go, and its draw handler's id must go with it.
    run("live:release() live = nil");
    drain();
    EXPECT_EQ(std::stoi(call("return refs()")), held - 1);
}
