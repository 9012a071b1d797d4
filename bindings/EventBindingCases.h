// Script cases for the events, the listeners and the event dispatcher: each
// row is a chunk and the text its "return" gives (or "error: ..."). The rows
// expect the globals EventCaseObjects sets: ed (the director's dispatcher), a
// (a node of the running scene) and b (a child of a), and K(f) (a keyboard
// listener whose pressed-key handler is f).
#pragma once

#include "lua.hpp"
#include "engine/CCDirector.h"
#include "engine/CCEventDispatcher.h"
#include "engine/CCNode.h"
#include "engine/CCScene.h"
#include "script/LuaStack.h"

namespace eventcases {

// Both members point at string literals in the rows below, so they last for the whole run and
// nothing has to free them. A row carries no setup or cleanup of its own: it relies on the globals
// being set beforehand and must undo, inside its chunk, whatever it adds to the shared dispatcher.
struct EventBindingCase {
    // Kept to a single line of Lua even when the C++ literal is split over several, because the
    // error rows expect the position "case:1:". A newline inside a chunk would change that number
    // for a later statement. Adjacent literals join without a gap, so each piece needs its own
    // trailing space between words.
    const char* code;
    // Values are joined without separators, so read it piece by piece. The cursor row moves from
    // (10, 20) to (15, 26) and gives cursor 15 26, delta 5 6, previous 10 20, start 10 20 and
    // current 15 26, hence "152656102010201526". Whole numbers are expected without a decimal
    // point. The argument-count messages end in a space and a newline, and both belong to the
    // text.
    const char* expected;
};

// Ties the Lua globals to the lifetime of one C++ object: the constructor builds the scene and
// publishes it, the destructor takes the director down again. Run the rows only while an instance
// is alive, since the nodes behind a and b belong to that director's scene. Keep one instance at a
// time, because the director is a singleton and a second constructor would destroy the one the
// first still uses.
class EventCaseObjects {
public:
    // Borrows the Lua state from the stack. The order of the steps matters: the scene has to be
    // running before a listener on its nodes can be reached, and the nodes and the dispatcher must
    // exist before they are pushed as globals.
    explicit EventCaseObjects(cocos2d::LuaStack* stack) : L_(stack->getLuaState()) {
        // A fresh director running a scene of its own: scene-graph listeners
        // are asked only for nodes of the running scene.
        cocos2d::Director::destroyInstance();
        // After the destroy above, this call creates a new director, which also means a new event
        // dispatcher with no listeners from an earlier run. Everything below has to use this
        // instance.
        cocos2d::Director* director = cocos2d::Director::getInstance();
        scene_ = cocos2d::Scene::create();
        // Starts the first scene of a director, so it needs one that has no running scene yet. The
        // director takes its own reference to the scene, which create() returned autoreleased.
        director->runWithScene(scene_);
        // runWithScene only queues the scene; one turn of the main loop makes it the running one.
        // Without it, listeners bound to a or b would not be asked and the scene-graph rows would
        // see no calls. The step of zero seconds keeps time from advancing.
        director->mainLoop(0.0f);
        // Created after the loop turn and attached right away: the nodes come back autoreleased,
        // and a pool drained before addChild would free them. From then on the parent holds the
        // reference.
        a_ = cocos2d::Node::create();
        b_ = cocos2d::Node::create();
        scene_->addChild(a_);
        // The nesting is what the recursive rows test. Pausing or removing for a alone must leave
        // b's listener at work, while the same call with true must reach b as well.
        a_->addChild(b_);
        // Each push leaves one value on the Lua stack and the lua_setglobal after it pops that
        // value, so the constructor leaves the stack as it found it. Keep the two calls paired.
        stack->pushObject(director->getEventDispatcher(), "cc.EventDispatcher");
        lua_setglobal(L_, "ed");
        stack->pushObject(a_, "cc.Node");
        lua_setglobal(L_, "a");
        stack->pushObject(b_, "cc.Node");
        lua_setglobal(L_, "b");
        // K only builds the listener and leaves its registration to the row, which picks
        // dispatcher and priority. In the fixed-priority row, p at 1 and q at 2 give "P6Qnil";
        // moving p to 5 gives "QnilP6"; the released key adds nothing, since only the pressed-key
        // handler is set. The name cc is looked up when K is called, not when it is defined here.
        luaL_dostring(L_,
                      "function K(f) local l = cc.EventListenerKeyboard:create() l:registerScriptHandler(f, 38) return l end");
    }
    // Starting at scene_ with the recursive flag covers a and b too. That is enough because the
    // rows put only node-bound listeners on ed; rows with custom or fixed-priority listeners make
    // a dispatcher of their own. Keep to that split when adding rows. It must run before the
    // director goes, as it needs both the dispatcher and a live scene_.
    ~EventCaseObjects() {
        // The cases remove what they add; a failed case leaves nothing behind either.
        cocos2d::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(scene_, true);
        // Ends the scene along with its director, so the raw node pointers must not be used after
        // this.
        cocos2d::Director::destroyInstance();
    }
    // A copy would run the destructor a second time, tearing down a director that the other object
    // still relies on.
    EventCaseObjects(const EventCaseObjects&) = delete;
    EventCaseObjects& operator=(const EventCaseObjects&) = delete;

private:
    // Borrowed from the LuaStack and not closed here.
    lua_State* L_;
    // Not retained by this class: the director's reference keeps the scene alive, so a row must
    // not replace the running scene or end the director, or the destructor would pass on a
    // dangling pointer.
    cocos2d::Scene* scene_ = nullptr;
    cocos2d::Node* a_ = nullptr;
    cocos2d::Node* b_ = nullptr;
};

// Rows of the form "call == e and value" also check that a setter returns its receiver; if it does
// not, the result is "false" instead of the value. The pause row prints one group per hit():
// pausing a leaves "b|", pausing recursively "|", resuming a "a|", resuming recursively "ba|" with
// the child asked first, removing a "b|", removing recursively "|", together "b||a|ba|b||".
inline const EventBindingCase kEventBindingCases[] = {
    // cc.Event: the type from the constructor, the stopped flag, no target
    // outside a dispatch.
    {"local e = cc.Event:new(6) return tolua.type(e) .. e:getType() .. tostring(e:isStopped()) .. tostring(e:getCurrentTarget())",
     "cc.Event6falsenil"},
    {"local e = cc.Event:new(0) return e:stopPropagation() == e and e:isStopped()", "true"},
    {"return cc.Event:new()", "error: case:1: cc.Event:Event has wrong number of arguments: 0, was expecting 1 \n"},
    {"return cc.Event:new({})", "error: case:1: invalid arguments in function 'lua_cocos2dx_Event_constructor'"},

    // cc.EventController: the boolean trial first, then the key-code trial;
    // only nil passes as the controller.
    {"local e = cc.EventController:new(1, nil, 5) return tolua.type(e) .. e:getKeyCode() .. tostring(e:isConnected()) .. "
     "e:getControllerEventType() .. e:getType()",
     "cc.EventController5true15"},
    {"local e = cc.EventController:new(0, nil, true) return tostring(e:isConnected()) .. e:getKeyCode()", "true0"},
    {"return tostring(cc.EventController:new(0, nil, nil):isConnected())", "false"},
    {"return cc.EventController:new(0, nil, {})",
     "error: case:1: cc.EventController:EventController has wrong number of arguments: 3, was expecting 3 \n"},
    {"return cc.EventController:new(0, a, true)",
     "error: case:1: cc.EventController:EventController has wrong number of arguments: 3, was expecting 3 \n"},
    {"return cc.EventController:new(0, nil)",
     "error: case:1: cc.EventController:EventController has wrong number of arguments: 2, was expecting 3 \n"},
    {"local e = cc.EventController:new(2, nil, 1) return e:setKeyCode(9) == e and e:setConnectStatus(false) == e and "
     "e:getKeyCode() .. tostring(e:isConnected()) .. tostring(e:getController())",
     "9falsenil"},

    // cc.EventCustom, cc.EventKeyboard, cc.EventTouch, cc.EventFocus.
    {"local e = cc.EventCustom:new('ping') return tolua.type(e) .. e:getEventName() .. e:getType()", "cc.EventCustomping6"},
    {"local e = cc.EventKeyboard:new(6, true) return tolua.type(e) .. e:getType()", "cc.EventKeyboard1"},
    {"return cc.EventKeyboard:new(6)", "error: case:1: cc.EventKeyboard:EventKeyboard has wrong number of arguments: 1, was expecting 2 \n"},
    {"local e = cc.EventTouch:new() local c = e:getEventCode() return e:setEventCode(3) == e and c .. e:getEventCode() .. e:getType()",
     "030"},
    {"local e = cc.EventFocus:new(ccui.Widget:create(), nil) return tolua.type(e) .. e:getType()", "cc.EventFocus4"},
    {"return cc.EventFocus:new(cc.Node:create(), nil)", "error: case:1: invalid arguments in function 'lua_cocos2dx_EventFocus_constructor'"},

    // cc.EventMouse: fields for button, cursor and scroll; the first position
    // is the start, the next moves the current one to the previous.
    {"local e = cc.EventMouse:new(1) e:setScrollData(1, 2) return e:getScrollX() .. e:getScrollY() .. e:getType() .. e:getMouseButton()",
     "123-1"},
    {"local e = cc.EventMouse:new(3) e:setCursorPosition(10, 20) e:setCursorPosition(15, 26) local d, p, s, l = e:getDelta(), "
     "e:getPreviousLocation(), e:getStartLocation(), e:getLocation() return e:getCursorX() .. e:getCursorY() .. d.x .. d.y .. "
     "p.x .. p.y .. s.x .. s.y .. l.x .. l.y",
     "152656102010201526"},
    {"local e = cc.EventMouse:new(3) e:setCursorPosition(10, 20) e:setCursorPosition(15, 26) local h = "
     "cc.Director:getInstance():getWinSize().height return e:getLocationInView().y + 26 == h and "
     "e:getPreviousLocationInView().y + 20 == h and e:getStartLocationInView().x == 10",
     "true"},
    {"local e = cc.EventMouse:new(2) return e:setMouseButton(2) == e and e:getMouseButton()", "2"},
    {"return cc.EventMouse:new(2):setScrollData(1)",
     "error: case:1: cc.EventMouse:setScrollData has wrong number of arguments: 1, was expecting 2 \n"},
    {"return cc.EventMouse:new()", "error: case:1: cc.EventMouse:EventMouse has wrong number of arguments: 0, was expecting 1 \n"},

    // Listeners: the enabled flag, the check of their callbacks, init, copies.
    {"local l = cc.EventListenerKeyboard:new() return tostring(l:checkAvailable()) .. tostring(l:isEnabled()) .. "
     "tostring(l:setEnabled(false) == l) .. tostring(l:isEnabled())",
     "falsetruetruefalse"},
    {"return tostring(K(function() end):checkAvailable()) .. tostring(cc.EventListenerCustom:new():checkAvailable())", "truefalse"},
    {"local t = '' for _, c in ipairs({'Focus', 'Keyboard', 'Mouse', 'TouchAllAtOnce', 'TouchOneByOne'}) do "
     "local l = cc['EventListener' .. c]:new() t = t .. tolua.type(l) .. tostring(l:init()) .. ' ' end return t",
     "cc.EventListenerFocustrue cc.EventListenerKeyboardtrue cc.EventListenerMousetrue cc.EventListenerTouchAllAtOncetrue "
     "cc.EventListenerTouchOneByOnetrue "},
    {"local l = cc.EventListenerTouchOneByOne:new() return l:setSwallowTouches(true) == l and tostring(l:isSwallowTouches()) .. "
     "tostring(l:checkAvailable())",
     "truefalse"},
    {"local l = cc.EventListenerCustom:create('c', function() end) local c = l:clone() return tolua.type(c) .. "
     "tostring(c ~= l) .. tostring(c:checkAvailable())",
     "cc.EventListenerCustomtruetrue"},
    {"return tolua.type(cc.EventListenerAcceleration:new()) .. tostring(cc.EventListenerAcceleration:new():clone())",
     "cc.EventListenerAccelerationnil"},
    {"return cc.EventListenerAcceleration:new():init()",
     "error: case:1: cc.EventListenerAcceleration:init has wrong number of arguments: 0, was expecting 1 \n"},
    {"local called = false local ok = cc.EventListenerAcceleration:new():init(function() called = true end) "
     "return tostring(ok) .. tostring(called)",
     "falsefalse"},
    {"return cc.EventListenerMouse:new():init(1)", "error: case:1: cc.EventListenerMouse:init has wrong number of arguments: 1, was expecting 0 \n"},

    // cc.EventDispatcher: a new one is apart from the director's.
    {"local x = cc.EventDispatcher:new() return tolua.type(x) .. tostring(x ~= ed) .. tostring(x:isEnabled())",
     "cc.EventDispatchertruetrue"},
    {"local x = cc.EventDispatcher:new() local got = '' x:addCustomEventListener('ping', function(e) got = got .. "
     "e:getEventName() .. tolua.type(e) end) local r = x:dispatchCustomEvent('ping') x:dispatchCustomEvent('other') "
     "ed:dispatchCustomEvent('ping') return tostring(r == x) .. got",
     "truepingcc.EventCustom"},
    {"return ed:dispatchCustomEvent('ping', {})",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_EventDispatcher_dispatchCustomEvent'"},
    {"return ed:dispatchCustomEvent('ping', nil)",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_EventDispatcher_dispatchCustomEvent'"},
    {"return ed:dispatchCustomEvent()",
     "error: case:1: cc.EventDispatcher:dispatchCustomEvent has wrong number of arguments: 0, was expecting 1 \n"},
    {"return ed:dispatchCustomEvent('a', 1, 2)",
     "error: case:1: cc.EventDispatcher:dispatchCustomEvent has wrong number of arguments: 3, was expecting 1 \n"},
    // A script-made event reaches the listeners as itself; a stopped one
    // reaches no later listener.
    {"local x = cc.EventDispatcher:new() local ev = cc.EventCustom:new('k') local same x:addCustomEventListener('k', "
     "function(e) same = e == ev end) x:dispatchEvent(ev) return same",
     "true"},
    {"local x = cc.EventDispatcher:new() local n = 0 x:addCustomEventListener('s', function(e) n = n + 1 e:stopPropagation() end) "
     "x:addCustomEventListener('s', function() n = n + 10 end) x:dispatchCustomEvent('s') return n",
     "1"},
    // A plain event of the mouse type is no mouse event: it reaches no one.
    {"local x = cc.EventDispatcher:new() return x:dispatchEvent(cc.Event:new(3)) == x and x:dispatchEvent(cc.EventTouch:new()) == x",
     "true"},
    {"local x = cc.EventDispatcher:new() local l = x:addCustomEventListener('h', function() end) local before = "
     "x:hasEventListener('h') x:addEventListenerWithFixedPriority(K(function() end), 1) local k = x:hasEventListener('__cc_keyboard') "
     "x:removeEventListener(l) return tostring(before) .. tostring(k) .. tostring(x:hasEventListener('h'))",
     "truetruefalse"},
    {"local x = cc.EventDispatcher:new() local n = 0 x:addCustomEventListener('r', function() n = n + 1 end) "
     "x:removeCustomEventListeners('r') x:dispatchCustomEvent('r') return n",
     "0"},
    {"local x = cc.EventDispatcher:new() local n = 0 x:addCustomEventListener('e', function() n = n + 1 end) "
     "x:setEnabled(false) x:dispatchCustomEvent('e') local off = n x:setEnabled(true) x:dispatchCustomEvent('e') "
     "return off .. n .. tostring(x:isEnabled())",
     "01true"},
    // Fixed priorities: lower first; setPriority moves a listener.
    {"local x = cc.EventDispatcher:new() local got = '' local p = K(function(c) got = got .. 'P' .. c end) "
     "local q = K(function(c, e) got = got .. 'Q' .. tostring(e:getCurrentTarget()) end) x:addEventListenerWithFixedPriority(p, 1) "
     "x:addEventListenerWithFixedPriority(q, 2) x:dispatchEvent(cc.EventKeyboard:new(6, true)) x:setPriority(p, 5) "
     "x:dispatchEvent(cc.EventKeyboard:new(6, true)) x:dispatchEvent(cc.EventKeyboard:new(6, false)) return got",
     "P6QnilQnilP6"},
    {"local x = cc.EventDispatcher:new() local n = 0 x:addEventListenerWithFixedPriority(K(function() n = n + 1 end), 1) "
     "x:removeEventListenersForType(3) x:dispatchEvent(cc.EventKeyboard:new(6, true)) return n .. tostring(x:hasEventListener('__cc_keyboard'))",
     "0false"},
    {"local x = cc.EventDispatcher:new() local n = 0 x:addCustomEventListener('z', function() n = n + 1 end) "
     "x:addEventListenerWithFixedPriority(K(function() n = n + 1 end), 1) x:removeAllEventListeners() "
     "x:dispatchCustomEvent('z') x:dispatchEvent(cc.EventKeyboard:new(6, true)) return n",
     "0"},
    {"return ed:addEventListenerWithFixedPriority(nil, 1) == ed and ed:removeEventListener(nil) == ed", "true"},
    // Scene-graph listeners: the event names their node while it is asked.
    {"local got = '' local l = K(function(c, e) got = got .. tostring(e:getCurrentTarget() == a) end) "
     "ed:addEventListenerWithSceneGraphPriority(l, a) local ev = cc.EventKeyboard:new(6, true) ed:dispatchEvent(ev) "
     "ed:removeEventListener(l) ed:dispatchEvent(ev) return got .. tostring(ev:getCurrentTarget())",
     "truenil"},
    // Pause, resume and remove for a target: recursive only when asked.
    {"local got = '' local la = K(function() got = got .. 'a' end) local lb = K(function() got = got .. 'b' end) "
     "ed:addEventListenerWithSceneGraphPriority(la, a) ed:addEventListenerWithSceneGraphPriority(lb, b) "
     "local function hit() ed:dispatchEvent(cc.EventKeyboard:new(6, true)) got = got .. '|' end "
     "ed:pauseEventListenersForTarget(a) hit() ed:pauseEventListenersForTarget(a, true) hit() "
     "ed:resumeEventListenersForTarget(a) hit() ed:resumeEventListenersForTarget(a, true) hit() "
     "ed:removeEventListenersForTarget(a) hit() ed:removeEventListenersForTarget(a, true) hit() return got",
     "b||a|ba|b||"},
    {"return ed:pauseEventListenersForTarget()",
     "error: case:1: cc.EventDispatcher:pauseEventListenersForTarget has wrong number of arguments: 0, was expecting 1 \n"},
    {"return ed:resumeEventListenersForTarget(a, true, 1)",
     "error: case:1: cc.EventDispatcher:resumeEventListenersForTarget has wrong number of arguments: 3, was expecting 1 \n"},
    {"return ed:pauseEventListenersForTarget(a, 5)",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_EventDispatcher_pauseEventListenersForTarget'"},
    {"return ed:removeEventListenersForTarget(nil) == ed", "true"},
};

// Receivers for the sweep's member rows of these classes (null when none).
inline const char* EventSweepReceiver(const std::string& table) {
    // Pairs of a class name and a Lua expression, without "return", that builds a new object, so a
    // sweep does not touch the director's dispatcher. Arguments are there because the constructors
    // demand them; the 1 for cc.EventController is no boolean and so takes the key-code form.
    // cc.EventKeyboard, cc.EventFocus and cc.EventListenerCustom have no row and give null.
    static const char* const kRows[][2] = {
        {"cc.Event", "cc.Event:new(0)"},
        {"cc.EventController", "cc.EventController:new(0, nil, 1)"},
        {"cc.EventCustom", "cc.EventCustom:new('sweep')"},
        {"cc.EventDispatcher", "cc.EventDispatcher:new()"},
        {"cc.EventListener", "cc.EventListenerCustom:new()"},  // a class without a hand-written clone
        {"cc.EventListenerAcceleration", "cc.EventListenerAcceleration:new()"},
        {"cc.EventListenerFocus", "cc.EventListenerFocus:new()"},
        {"cc.EventListenerKeyboard", "cc.EventListenerKeyboard:new()"},
        {"cc.EventListenerMouse", "cc.EventListenerMouse:new()"},
        {"cc.EventListenerTouchAllAtOnce", "cc.EventListenerTouchAllAtOnce:new()"},
        {"cc.EventListenerTouchOneByOne", "cc.EventListenerTouchOneByOne:new()"},
        {"cc.EventMouse", "cc.EventMouse:new(1)"},
        {"cc.EventTouch", "cc.EventTouch:new()"},
    };
    // Compares whole names, so "cc.Event" does not match "cc.EventMouse" and the order of the rows
    // does not matter. The returned pointer is to a literal and stays valid after the call.
    for (const auto& row : kRows)
        if (table == row[0]) return row[1];
    // Null is an ordinary answer for a class without a row, so callers must test for it before
    // using the result as a string.
    return nullptr;
}

}  // namespace eventcases
