// Script cases for the node family's wrappers (cc.Node, cc.Scene,
// cc.NodeGrid, cc.ParallaxNode, cc.ProtectedNode, cc.Menu, cc.MenuItem):
// each row is a chunk and the text its "return" gives (or "error: ...").
// The rows expect the globals NodeCaseObjects pushes and the fixture's `n`
// (a node) and `zs` (a script object of another type).
#pragma once

#include <vector>

#include "lua.hpp"
#include "bindings/runtime/tolua_fix.h"
#include "engine/CCAction.h"
#include "engine/CCActionInterval.h"
#include "engine/CCComponent.h"
#include "engine/CCEventDispatcher.h"
#include "engine/CCGLProgram.h"
#include "engine/CCNodeGrid.h"
#include "engine/CCScheduler.h"
#include "engine/CCTouch.h"
#include "script/LuaEngine.h"
#include "script/LuaStack.h"

namespace nodecases {

// Exercises the node wrappers by running short Lua chunks that build nodes, call the bindings and
// boil what they read back down to one string to compare. A NodeCaseObjects has to be built on the
// Lua stack before the rows run, because many of them read its globals, and it has to outlive the
// last row, because it holds the references behind those globals. Rows share these helper objects
// and one Lua state, while the nodes they change are mostly fresh locals. A row that alters a
// shared object should therefore undo the change before it ends.
struct NodeBindingCase {
    // The chunk is one line of Lua, however many string literals it is split into: the compiler
    // joins the pieces with nothing between them, so a piece must end in a space where Lua needs
    // one. The expected errors start with "case:1:", which holds only if the chunk is loaded under
    // the name "case" and contains no newline. A chunk that is meant to raise an error can do
    // without a "return".
    const char* code;
    // Values are often joined without a separator, so "7899" stands for x 7, y 8, z 9 and then 9
    // again from getPositionZ. Whitespace at the end belongs to the text: the count error of a
    // method ends in a space and a newline, that of cc.Node:create in a newline and a space. Whole
    // floats are expected to print without a decimal point, and the fractions used, such as 0.25
    // or 1.5, are exact in binary. A value like 0.1 would come back from a float with stray
    // digits.
    const char* expected;
};

// Objects no Lua constructor makes: created here, pushed as globals, released
// when the holder goes (after the cases ran).
class NodeCaseObjects {
public:
    // Runs once per Lua state, before the rows. The stack given here must use the same Lua state
    // as the LuaEngine singleton's stack, since makeFade pushes its result through the singleton.
    // Each global is made by pushing one value and calling lua_setglobal, which pops it again, so
    // the constructor leaves nothing behind on the Lua stack.
    explicit NodeCaseObjects(cocos2d::LuaStack* stack) {
        auto* touch = new cocos2d::Touch();
        // Both points are the same, so a conversion starts from (30, 40) whichever of them it
        // reads. The row that uses the touch puts its node at (10, 20) and expects (20, 20), since
        // 30 - 10 = 20 and 40 - 20 = 20. The anchor-relative form gives the same result there
        // because that node has no size, which makes its anchor offset zero.
        touch->setTouchInfo(1, cocos2d::Vec2(30, 40), cocos2d::Vec2(30, 40));
        put(stack, touch, "cc.Touch", "touch");
        auto* comp = new cocos2d::Component();
        // The component rows find and remove it by this name, so it must match the 'comp' in their
        // chunks. There is one component for all of them: each row that attaches it to a node also
        // takes it off again, which leaves it free for the next row's node.
        comp->setName("comp");
        put(stack, comp, "cc.Component", "comp");
        // makeFade(): a new ten-second action tagged 4, in the current pool.
        lua_pushcfunction(stack->getLuaState(), [](lua_State* L) -> int {
            // create returns an autoreleased action, so the caller owns no reference and the
            // action lives only until the pool is drained, unless something such as an action
            // manager retains it. Ten seconds is ample, as the rows never advance the manager's
            // time: an action that was started still counts as running until the row stops it.
            auto* action = cocos2d::FadeOut::create(10.0f);
            // The rows look the action up by this number: getActionByTag(4) must find it and
            // stopActionByTag(4) must bring the running count to 0. The tag is separate from the
            // action's flags, so stopActionsByFlags(0) matches nothing and the count stays at 1.
            action->setTag(4);
            // The lambda has to convert to a plain C function pointer and so cannot capture the
            // constructor's stack parameter. It fetches the stack from the engine singleton
            // instead. The type name is the base class's, which is enough for the wrappers that
            // take an action.
            cocos2d::LuaEngine::getInstance()->getLuaStack()->pushObject(action, "cc.Action");
            (void)L;
            // Tells Lua that the top value of L is the result. The action was pushed through the
            // engine's stack and not through L, so this is right only while both are the same Lua
            // state. Inside a coroutine L would be a different one.
            return 1;
        });
        lua_setglobal(stack->getLuaState(), "makeFade");
        // shape(node, width, height, anchorX, anchorY): size and anchor without
        // the hand-written extensions.
        lua_pushcfunction(stack->getLuaState(), [](lua_State* L) -> int {
            // The cast tests the object's real class, so subclasses pass as well: the rows hand in
            // both plain nodes and menu items. A null pointer stays null through the cast, so a
            // missing object and an object of another class end in the same error below.
            auto* node = dynamic_cast<cocos2d::Node*>(toluafix_to_object(L, 1));
            // luaL_error does not come back; the return only satisfies the compiler. Stopping here
            // keeps the calls below from using a null node.
            if (node == nullptr) return luaL_error(L, "shape: not a node");
            // Width and height are required. luaL_checknumber raises a Lua error for a value that
            // is not a number or a numeric string, and it does so before setContentSize is called,
            // so a bad argument leaves the node's size as it was.
            node->setContentSize(cocos2d::Size(static_cast<float>(luaL_checknumber(L, 2)),
                                               static_cast<float>(luaL_checknumber(L, 3))));
            // A missing anchor becomes 0 and is still written, so calling shape with only a size
            // also resets the anchor to the lower left corner. With anchor 0.5, 0.5, a 10 by 20
            // menu item at (100, 50) gets the rect origin (95, 40), from 100 - 5 and 50 - 10. The
            // menu row depends on this too: two items 10 wide with no padding fill 20 units around
            // zero, so their centres lie at -5 and 5, and the default padding moves them to -7.5
            // and 7.5.
            node->setAnchorPoint(cocos2d::Vec2(static_cast<float>(luaL_optnumber(L, 4, 0)),
                                               static_cast<float>(luaL_optnumber(L, 5, 0))));
            return 0;
        });
        lua_setglobal(stack->getLuaState(), "shape");
        // The action rows install this manager on their own node before calling runAction, so the
        // counts they read do not depend on whatever manager the node started with. Actions are
        // kept per target, and each row makes a new node, so an action left running by one row
        // does not show up in the count of another.
        put(stack, new cocos2d::ActionManager(), "cc.ActionManager", "actions");
        // Used only to check that a node returns the scheduler it was given. The same row asks for
        // a key that was never scheduled and expects false.
        put(stack, new cocos2d::Scheduler(), "cc.Scheduler", "sched");
        put(stack, new cocos2d::EventDispatcher(), "cc.EventDispatcher", "dispatcher");
        // Kept in a local because the program state below must be built on this very object. A row
        // sets the state on a node and then expects getGLProgram to return the global program,
        // which would fail if the state had a program of its own.
        auto* program = new cocos2d::GLProgram();
        put(stack, program, "cc.GLProgram", "program");
        put(stack, new cocos2d::GLProgramState(program), "cc.GLProgramState", "programState");
        // Lets the grid row see both directions: after setGrid(grid) the getter must return this
        // object, and after setGrid(nil) it must return nil. That second call also detaches the
        // grid from the row's node.
        put(stack, new cocos2d::GridBase(), "cc.GridBase", "grid");
        // A node the script still holds after it was destroyed.
        auto* gone = new cocos2d::Node();
        // This bypasses put on purpose of the count: the only reference is released a few lines
        // down, and an entry in objects_ would make the destructor release a destroyed node.
        // Pushing has to come before that release, while the pointer is still valid.
        stack->pushObject(gone, "cc.Node");
        lua_setglobal(stack->getLuaState(), "deadNode");
        // Drops the creation reference, so the node is destroyed here while the global deadNode
        // remains in Lua. The row that calls getChildrenCount on it expects the "invalid
        // arguments" error, which shows that the wrapper turns the stale value away before using a
        // pointer.
        gone->release();
    }
    // Gives up the holder's one reference to each object; an object that something else has
    // retained lives on. The Lua globals are not cleared, so no chunk should use them once the
    // holder is gone.
    ~NodeCaseObjects() {
        // Goes backwards so that later objects are let go before the ones they were built from:
        // programState is released while the holder's reference still keeps program alive.
        for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) (*it)->release();
    }
    // A copy would hold the same raw pointers, and both destructors would release them, taking two
    // references away where only one was owned. Deleting the copies also rules out moves, since no
    // move operations are declared.
    NodeCaseObjects(const NodeCaseObjects&) = delete;
    NodeCaseObjects& operator=(const NodeCaseObjects&) = delete;

private:
    // Takes over the reference that new created: it does not retain, so the caller must pass a
    // fresh object and must not release it afterwards. Giving it an autoreleased object would cost
    // one release too many, once by the pool and once by the destructor.
    void put(cocos2d::LuaStack* stack, cocos2d::Ref* object, const char* type, const char* global) {
        objects_.push_back(object);
        // The type name is what the wrappers check an argument against, so it has to be the name
        // the bindings use for the class. A mismatch is refused, as in the row that passes a node
        // to addComponent and gets "invalid arguments".
        stack->pushObject(object, type);
        lua_setglobal(stack->getLuaState(), global);
    }
    // One owned reference per entry, in order of creation, which the destructor relies on when it
    // walks backwards. The deadNode object and the actions from makeFade do not belong here, as
    // their references are dropped elsewhere.
    std::vector<cocos2d::Ref*> objects_;
};

// Two fresh nodes, p and c, for the rows that use them.
#define NODE_CASE_PAIR "local p, c = cc.Node:create(), cc.Node:create() "

// Being inline, the table is shared by the source files that include this header. Some results
// need working out. Opacity keeps eight bits, so 300 gives 300 - 256 = 44. With a parent at (1, 2)
// and a child at (3, 4), the child's world offset is (4, 6) and the inverse is (-4, -6); matrices
// arrive as 16 numbers with x and y at Lua indexes 13 and 14. The reference count rows expect
// "32": creation, retain and the setter make 3, and clearing leaves 2, provided the pool is not
// drained during the chunk.
inline const NodeBindingCase kNodeBindingCases[] = {
    // ---- cc.Node: construction and the tree
    {"return tolua.type(cc.Node:new()) .. tolua.type(cc.Node:create())", "cc.Nodecc.Node"},
    {"return cc.Node:new(1)", "error: case:1: cc.Node:Node has wrong number of arguments: 1, was expecting 0 \n"},
    {"local a = cc.Node:new() return tostring(a:init()) .. a:getChildrenCount()", "true0"},
    {"local a = cc.Node:create() a:_setLocalZOrder(7) return a:getLocalZOrder()", "7"},
    {NODE_CASE_PAIR "p:addChild(c) return p:getChildrenCount() .. tostring(c:getParent() == p)", "1true"},
    {NODE_CASE_PAIR "p:addChild(c, 5) return c:getLocalZOrder()", "5"},
    {NODE_CASE_PAIR "p:addChild(c, 2, 9) return tostring(p:getChildByTag(9) == c) .. c:getLocalZOrder()", "true2"},
    {NODE_CASE_PAIR "p:addChild(c, 2, 'kid') return tostring(p:getChildByName('kid') == c) .. c:getName()", "truekid"},
    // Three arguments: a numeric string is taken as a tag.
    {NODE_CASE_PAIR "p:addChild(c, 1, '12') return c:getTag()", "12"},
    {"return n:addChild()", "error: case:1: cc.Node:addChild has wrong number of arguments: 0, was expecting 3 \n"},
    {NODE_CASE_PAIR "p:addChild(c) local kids = p:getChildren() return #kids .. tostring(kids[1] == c)", "1true"},
    {NODE_CASE_PAIR "p:addChild(c, 0, 3) p:removeChildByTag(3) return p:getChildrenCount() .. tostring(c:getParent())",
     "0nil"},
    {NODE_CASE_PAIR "p:addChild(c, 0, 'x') p:removeChildByName('x', false) return p:getChildrenCount()", "0"},
    {NODE_CASE_PAIR "p:addChild(c) p:removeChild(c) return p:getChildrenCount()", "0"},
    {NODE_CASE_PAIR "p:addChild(c) p:removeChild(c, true, 1)",
     "error: case:1: cc.Node:removeChild has wrong number of arguments: 3, was expecting 1 \n"},
    {NODE_CASE_PAIR "p:addChild(c) p:addChild(cc.Node:create()) p:removeAllChildren() return p:getChildrenCount()", "0"},
    {NODE_CASE_PAIR "p:addChild(c) return p:removeAllChildren(false) == p and p:getChildrenCount() == 0", "true"},
    {NODE_CASE_PAIR "p:addChild(c) c:removeFromParent() return p:getChildrenCount()", "0"},
    {NODE_CASE_PAIR "p:addChild(c) c:removeFromParent(false) return tostring(c:getParent())", "nil"},
    {NODE_CASE_PAIR "local d = cc.Node:create() p:addChild(c, 1) p:addChild(d, 2) p:reorderChild(c, 3) p:sortAllChildren() "
                    "return p:getChildren()[2] == c and c:getLocalZOrder() == 3",
     "true"},
    {NODE_CASE_PAIR "c:setParent(p) return tostring(c:getParent() == p) .. p:getChildrenCount()", "true1"},
    {"local s = cc.Scene:create() local c = cc.Node:create() s:addChild(c) return c:getScene() == s", "true"},
    {"return tostring(cc.Node:create():getScene())", "nil"},
    {"return type(cc.Node:getAttachedNodeCount())", "number"},
    // ---- names, tags, descriptions
    {"local a = cc.Node:create() a:setName('hero') a:setTag(5) return a:getName() .. a:getTag() .. a:getDescription()",
     "hero5<Node | Tag = 5 | Name = hero>"},
    {"local a = cc.Node:create() a:setLocalZOrder(-2) return a:getLocalZOrder()", "-2"},
    {"local a = cc.Node:create() a:setGlobalZOrder(1.5) return a:getGlobalZOrder()", "1.5"},
    // ---- position, scale, rotation, skew
    {"local a = cc.Node:create() a:setPosition(3, 4) return a:getPositionX() .. ',' .. a:getPositionY()", "3,4"},
    {"local a = cc.Node:create() a:setPosition({x = 5, y = 6}) return a:getPositionX() + a:getPositionY()", "11"},
    {"local a = cc.Node:create() a:setPositionX(7) a:setPositionY(8) a:setPositionZ(9) "
     "local v = a:getPosition3D() return v.x .. v.y .. v.z .. a:getPositionZ()",
     "7899"},
    {"local a = cc.Node:create() a:setPosition3D({x = 1, y = 2, z = 3}) return a:getPositionX() + a:getPositionZ()", "4"},
    {"local a = cc.Node:create() a:setPositionNormalized({x = 0.5, y = 0.25}) local v = a:getPositionNormalized() "
     "return v.x .. ',' .. v.y",
     "0.5,0.25"},
    {"local a = cc.Node:create() a:setNormalizedPosition({x = 0.75, y = 1}) local v = a:getNormalizedPosition() "
     "return v.x .. ',' .. v.y",
     "0.75,1"},
    {"local a = cc.Node:create() a:setScale(2) return a:getScale() .. a:getScaleX() .. a:getScaleY()", "222"},
    {"local a = cc.Node:create() a:setScale(2, 3) return a:getScaleX() .. a:getScaleY()", "23"},
    {"local a = cc.Node:create() a:setScaleX(4) a:setScaleY(5) a:setScaleZ(6) return a:getScaleX() .. a:getScaleY() .. "
     "a:getScaleZ()",
     "456"},
    {"return n:setScale()", "error: case:1: cc.Node:setScale has wrong number of arguments: 0, was expecting 1 \n"},
    {"local a = cc.Node:create() a:setRotation(30) return a:getRotation() .. a:getRotationSkewX() .. a:getRotationSkewY()",
     "303030"},
    {"local a = cc.Node:create() a:setRotationSkewX(10) a:setRotationSkewY(20) return a:getRotationSkewX() .. "
     "a:getRotationSkewY()",
     "1020"},
    {"local a = cc.Node:create() a:setRotation3D({x = 1, y = 2, z = 3}) local r = a:getRotation3D() return r.x .. r.y .. r.z",
     "123"},
    {"local a = cc.Node:create() a:setSkewX(11) a:setSkewY(12) return a:getSkewX() .. a:getSkewY()", "1112"},
    // ---- size, anchor, bounding box and the transforms
    {"local a = cc.Node:new() shape(a, 10, 20, 0.5, 0.5) "
     "local p = a:getAnchorPointInPoints() local q = a:getAnchorPoint() local s = a:getContentSize() "
     "return p.x .. p.y .. q.x .. s.width .. s.height",
     "5100.51020"},
    {"local a = cc.Node:new() shape(a, 10, 20) a:setPosition(100, 200) "
     "local b = a:getBoundingBox() return b.x .. ',' .. b.y .. ',' .. b.width .. ',' .. b.height",
     "100,200,10,20"},
    {"local a = cc.Node:create() a:setIgnoreAnchorPointForPosition(true) return a:isIgnoreAnchorPointForPosition()",
     "true"},
    {"local a = cc.Node:create() a:setPosition(10, 20) local p = a:convertToNodeSpace({x = 15, y = 25}) "
     "local w = a:convertToWorldSpace({x = 1, y = 2}) return p.x .. p.y .. ',' .. w.x .. w.y",
     "55,1122"},
    {"local a = cc.Node:new() shape(a, 10, 10, 0.5, 0.5) "
     "a:setPosition(10, 20) local p = a:convertToNodeSpaceAR({x = 10, y = 20}) local w = a:convertToWorldSpaceAR({x = 0, y = 0}) "
     "return p.x .. p.y .. ',' .. w.x .. w.y",
     "00,1020"},
    {"local a = cc.Node:create() a:setPosition(10, 20) local p = a:convertTouchToNodeSpace(touch) "
     "local q = a:convertTouchToNodeSpaceAR(touch) return p.x .. p.y .. ',' .. q.x .. q.y",
     "2020,2020"},
    {NODE_CASE_PAIR "p:setPosition(1, 2) c:setPosition(3, 4) p:addChild(c) "
                    "local t = c:getNodeToParentAffineTransform() local u = c:getNodeToParentAffineTransform(p) "
                    "local w = c:getNodeToWorldAffineTransform() return t.tx .. t.ty .. ',' .. u.tx .. u.ty .. ',' .. w.tx .. w.ty",
     "34,34,46"},
    {NODE_CASE_PAIR "p:setPosition(1, 2) c:setPosition(3, 4) p:addChild(c) local m = c:getNodeToParentTransform() "
                    "local k = c:getNodeToParentTransform(p) local w = c:getNodeToWorldTransform() "
                    "return #m .. ':' .. m[13] .. m[14] .. k[13] .. k[14] .. ',' .. w[13] .. w[14]",
     "16:3434,46"},
    {NODE_CASE_PAIR "p:setPosition(1, 2) c:setPosition(3, 4) p:addChild(c) local t = c:getParentToNodeAffineTransform() "
                    "local w = c:getWorldToNodeAffineTransform() return t.tx .. t.ty .. ',' .. w.tx .. w.ty",
     "-3-4,-4-6"},
    {NODE_CASE_PAIR "p:setPosition(1, 2) c:setPosition(3, 4) p:addChild(c) local t = c:getParentToNodeTransform() "
                    "local w = c:getWorldToNodeTransform() return t[13] .. t[14] .. ',' .. w[13] .. w[14]",
     "-3-4,-4-6"},
    {"local a = cc.Node:create() a:setNodeToParentTransform({1,0,0,0, 0,1,0,0, 0,0,1,0, 7,8,0,1}) "
     "local t = a:getNodeToParentAffineTransform() return t.tx .. t.ty",
     "78"},
    // ---- colour, opacity, visibility
    {"local a = cc.Node:create() a:setColor({r = 10, g = 20, b = 30}) local c = a:getColor() local d = a:getDisplayedColor() "
     "return c.r .. c.g .. c.b .. ',' .. d.r .. d.g .. d.b",
     "102030,102030"},
    {"local a = cc.Node:create() a:setOpacity(128) return a:getOpacity() .. ',' .. a:getDisplayedOpacity()", "128,128"},
    // The opacity argument keeps its low eight bits.
    {"local a = cc.Node:create() a:setOpacity(256 + 7) return a:getOpacity()", "7"},
    {NODE_CASE_PAIR "p:setCascadeOpacityEnabled(true) p:addChild(c) p:setOpacity(100) "
                    "return tostring(p:isCascadeOpacityEnabled()) .. c:getDisplayedOpacity()",
     "true100"},
    {NODE_CASE_PAIR "p:setCascadeColorEnabled(true) p:addChild(c) p:setColor({r = 0, g = 255, b = 255}) "
                    "local d = c:getDisplayedColor() return tostring(p:isCascadeColorEnabled()) .. d.r .. d.g",
     "true0255"},
    {"local a = cc.Node:create() a:setCascadeOpacityEnabled(true) a:updateDisplayedOpacity(128) return a:getDisplayedOpacity()",
     "128"},
    {"local a = cc.Node:create() a:setCascadeColorEnabled(true) a:updateDisplayedColor({r = 255, g = 0, b = 255}) "
     "local d = a:getDisplayedColor() return d.r .. d.g .. d.b",
     "2550255"},
    {"local a = cc.Node:create() a:setOpacityModifyRGB(true) return a:isOpacityModifyRGB()", "false"},
    {"local a = cc.Node:create() a:setVisible(false) return a:isVisible()", "false"},
    {"local a = cc.Node:create() a:setCameraMask(6) return a:getCameraMask()", "6"},
    {NODE_CASE_PAIR "p:addChild(c) p:setCameraMask(4, false) return p:getCameraMask() .. c:getCameraMask()", "41"},
    {NODE_CASE_PAIR "p:addChild(c) p:setCameraMask(4) return c:getCameraMask()", "4"},
    // ---- actions, scheduling, running
    {"local a = cc.Node:create() a:setActionManager(actions) return a:getActionManager() == actions", "true"},
    {"local a = cc.Node:create() a:setActionManager(actions) local fade = makeFade() return a:runAction(fade) == fade and "
     "a:getNumberOfRunningActions() == 1 and a:getNumberOfRunningActionsByTag(4) == 1 and a:getActionByTag(4) == fade",
     "true"},
    {"local a = cc.Node:create() a:setActionManager(actions) local fade = makeFade() a:runAction(fade) a:stopAction(fade) "
     "return a:getNumberOfRunningActions()",
     "0"},
    {"local a = cc.Node:create() a:setActionManager(actions) local fade = makeFade() a:runAction(fade) a:stopActionByTag(4) "
     "return a:getNumberOfRunningActions() .. tostring(a:getActionByTag(4))",
     "0nil"},
    {"local a = cc.Node:create() a:setActionManager(actions) local fade = makeFade() a:runAction(fade) a:stopAllActionsByTag(4) "
     "return a:getNumberOfRunningActions()",
     "0"},
    {"local a = cc.Node:create() a:setActionManager(actions) local fade = makeFade() a:runAction(fade) a:stopAllActions() "
     "return a:getNumberOfRunningActions()",
     "0"},
    {"local a = cc.Node:create() a:setActionManager(actions) local fade = makeFade() a:runAction(fade) a:stopActionsByFlags(0) "
     "return a:getNumberOfRunningActions()",
     "1"},
    {"local a = cc.Node:create() return tostring(a:runAction(nil))", "nil"},
    {"local a = cc.Node:create() a:setScheduler(sched) return tostring(a:getScheduler() == sched) .. "
     "tostring(a:isScheduled('nothing'))",
     "truefalse"},
    {"local a = cc.Node:create() a:setEventDispatcher(dispatcher) return a:getEventDispatcher() == dispatcher", "true"},
    {"local a = cc.Node:create() return tostring(a:isRunning()) .. tostring(a:pause() == a) .. tostring(a:resume() == a) .. "
     "tostring(a:cleanup() == a)",
     "falsetruetruetrue"},
    {"local a = cc.Node:create() return a:update(0.5) == a and a:updateOrderOfArrival() == a and a:updateTransform() == a",
     "true"},
    {"return n:update()", "error: case:1: cc.Node:update has wrong number of arguments: 0, was expecting 1 \n"},
    // ---- components
    {"local a = cc.Node:create() return tostring(a:addComponent(comp)) .. tostring(a:addComponent(comp)) .. "
     "tostring(a:getComponent('comp') == comp) .. tostring(a:removeComponent('comp')) .. tostring(a:getComponent('comp'))",
     "truefalsetruetruenil"},
    {"local a = cc.Node:create() a:addComponent(comp) return tostring(a:removeComponent(comp)) .. "
     "tostring(a:removeComponent(comp))",
     "truefalse"},
    {"local a = cc.Node:create() a:addComponent(comp) a:removeAllComponents() return tostring(a:getComponent('comp'))", "nil"},
    {"return n:removeComponent(5, 6)",
     "error: case:1: cc.Node:removeComponent has wrong number of arguments: 2, was expecting 1 \n"},
    // ---- programs, user object, callbacks, drawing
    {"local a = cc.Node:create() a:setGLProgram(program) return a:getGLProgram() == program", "true"},
    {"local a = cc.Node:create() a:setGLProgramState(programState) return tostring(a:getGLProgramState() == programState) .. "
     "tostring(a:getGLProgram() == program)",
     "truetrue"},
    {"local a = cc.Node:create() local r = cc.Node:create() r:retain() a:setUserObject(r) local k = r:getReferenceCount() "
     "a:setUserObject(nil) local m = r:getReferenceCount() r:release() return k .. m",
     "32"},
    {"local a = cc.Node:create() return a:setOnEnterCallback(print) == a and a:setOnExitCallback(nil) == a and "
     "a:setonEnterTransitionDidFinishCallback(1) == a and a:setonExitTransitionDidStartCallback('x') == a",
     "true"},
    {"return n:setOnEnterCallback()",
     "error: case:1: cc.Node:setOnEnterCallback has wrong number of arguments: 0, was expecting 1 \n"},
    {"local a = cc.Node:create() return a:draw() == a and a:visit() == a", "true"},
    {"local a = cc.Node:create() local m = {1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1} "
     "return a:draw(nil, m, 0) == a and a:visit(nil, m, 1) == a",
     "true"},
    {"return n:visit(nil, 1)", "error: case:1: cc.Node:visit has wrong number of arguments: 2, was expecting 3 \n"},

    // ---- cc.Scene
    {"return tolua.type(cc.Scene:new()) .. tolua.type(cc.Scene:create())", "cc.Scenecc.Scene"},
    {"local s = cc.Scene:createWithSize({width = 64, height = 32}) local z = s:getContentSize() "
     "return tolua.type(s) .. z.width .. 'x' .. z.height",
     "cc.Scene64x32"},
    {"local s = cc.Scene:new() return tostring(s:initWithSize({width = 8, height = 4})) .. s:getContentSize().width", "true8"},
    {"return tolua.type(cc.Scene:create():getDefaultCamera())", "cc.Camera"},
    {"local s = cc.Scene:create() return s:setCameraOrderDirty() == s and s:onProjectionChanged(nil) == s", "true"},
    {"local s = cc.Scene:create() local m = {1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1} "
     "return s:render(nil, m) == s and s:render(nil, m, nil) == s and s:render(nil, nil, nil, 1) == s",
     "true"},
    {"return cc.Scene:create():render()",
     "error: case:1: cc.Scene:render has wrong number of arguments: 0, was expecting 2 \n"},

    // ---- cc.NodeGrid
    {"return tolua.type(cc.NodeGrid:new()) .. tolua.type(cc.NodeGrid:create())", "cc.NodeGridcc.NodeGrid"},
    {"local g = cc.NodeGrid:create({x = 1, y = 2, width = 3, height = 4}) local r = g:getGridRect() "
     "return r.x .. r.y .. r.width .. r.height",
     "1234"},
    {"local g = cc.NodeGrid:create() g:setGridRect({x = 5, y = 6, width = 7, height = 8}) local r = g:getGridRect() "
     "return r.x .. r.y .. r.width .. r.height",
     "5678"},
    {"local g = cc.NodeGrid:create() g:setGrid(grid) local k = g:getGrid() == grid g:setGrid(nil) "
     "return tostring(k) .. tostring(g:getGrid())",
     "truenil"},
    {"local g = cc.NodeGrid:create() local t = cc.Node:create() t:retain() g:setTarget(t) local k = t:getReferenceCount() "
     "g:setTarget(nil) local m = t:getReferenceCount() t:release() return k .. m",
     "32"},

    // ---- cc.ParallaxNode
    {"return tolua.type(cc.ParallaxNode:new()) .. tolua.type(cc.ParallaxNode:create())", "cc.ParallaxNodecc.ParallaxNode"},
    {"local p = cc.ParallaxNode:create() local c = cc.Node:create() p:addChild(c, 3, {x = 0.5, y = 2}, {x = 10, y = 20}) "
     "return p:getChildrenCount() .. c:getLocalZOrder() .. ',' .. c:getPositionX() .. ',' .. c:getPositionY()",
     "13,10,20"},
    {"local p = cc.ParallaxNode:create() p:addChild(cc.Node:create(), 1, {x = 1, y = 1}, {x = 0, y = 0}) "
     "p:removeAllChildrenWithCleanup(true) return p:getChildrenCount()",
     "0"},
    {"return cc.ParallaxNode:create():addChild(cc.Node:create())",
     "error: case:1: cc.ParallaxNode:addChild has wrong number of arguments: 1, was expecting 4 \n"},

    // ---- cc.ProtectedNode
    {"return tolua.type(cc.ProtectedNode:new()) .. tolua.type(cc.ProtectedNode:create())",
     "cc.ProtectedNodecc.ProtectedNode"},
    {"local p = cc.ProtectedNode:create() local a, b, c = cc.Node:create(), cc.Node:create(), cc.Node:create() "
     "p:addProtectedChild(a) p:addProtectedChild(b, 2) p:addProtectedChild(c, 1, 7) "
     "return p:getChildrenCount() .. tostring(p:getProtectedChildByTag(7) == c) .. b:getLocalZOrder() .. "
     "tostring(a:getParent() == p)",
     "0true2true"},
    {"local p = cc.ProtectedNode:create() local a = cc.Node:create() p:addProtectedChild(a, 1, 3) p:removeProtectedChild(a) "
     "return tostring(p:getProtectedChildByTag(3)) .. tostring(a:getParent())",
     "nilnil"},
    {"local p = cc.ProtectedNode:create() p:addProtectedChild(cc.Node:create(), 1, 3) p:removeProtectedChildByTag(3, false) "
     "return tostring(p:getProtectedChildByTag(3))",
     "nil"},
    {"local p = cc.ProtectedNode:create() p:addProtectedChild(cc.Node:create(), 1, 3) p:removeAllProtectedChildren() "
     "return tostring(p:getProtectedChildByTag(3))",
     "nil"},
    {"local p = cc.ProtectedNode:create() p:addProtectedChild(cc.Node:create(), 1, 3) "
     "p:removeAllProtectedChildrenWithCleanup(false) return tostring(p:getProtectedChildByTag(3))",
     "nil"},
    {"local p = cc.ProtectedNode:create() local a = cc.Node:create() p:addProtectedChild(a, 1, 3) "
     "p:reorderProtectedChild(a, 9) p:sortAllProtectedChildren() return a:getLocalZOrder()",
     "9"},
    // Disabling the cascade shows the protected children's own colour again.
    {"local p = cc.ProtectedNode:create() local a = cc.Node:create() p:setCascadeColorEnabled(true) "
     "p:addProtectedChild(a) p:setColor({r = 0, g = 0, b = 0}) local before = a:getDisplayedColor().r "
     "p:disableCascadeColor() return before .. ',' .. a:getDisplayedColor().r",
     "0,255"},
    {"local p = cc.ProtectedNode:create() local a = cc.Node:create() p:setCascadeOpacityEnabled(true) "
     "p:addProtectedChild(a) p:setOpacity(0) local before = a:getDisplayedOpacity() "
     "p:disableCascadeOpacity() return before .. ',' .. a:getDisplayedOpacity()",
     "0,255"},
    {"return cc.ProtectedNode:create():addProtectedChild()",
     "error: case:1: cc.ProtectedNode:addProtectedChild has wrong number of arguments: 0, was expecting 3 \n"},

    // ---- cc.MenuItem
    {"return tolua.type(cc.MenuItem:new())", "cc.MenuItem"},
    {"local i = cc.MenuItem:new() i:selected() local s = i:isSelected() i:unselected() return tostring(s) .. "
     "tostring(i:isSelected())",
     "truefalse"},
    {"local i = cc.MenuItem:new() local e = i:isEnabled() i:setEnabled(false) return tostring(e) .. tostring(i:isEnabled())",
     "truefalse"},
    {"local i = cc.MenuItem:new() return i:activate() == i", "true"},
    {"local i = cc.MenuItem:new() shape(i, 10, 20, 0.5, 0.5) "
     "i:setPosition(100, 50) local r = i:rect() return r.x .. ',' .. r.y .. ',' .. r.width .. ',' .. r.height",
     "95,40,10,20"},

    // ---- cc.Menu
    {"return tolua.type(cc.Menu:new())", "cc.Menu"},
    {"local m = cc.Menu:new() local a, b = cc.MenuItem:new(), cc.MenuItem:new() "
     "return tostring(m:initWithArray({a, 5, b})) .. m:getChildrenCount() .. b:getLocalZOrder() .. tostring(m:isEnabled())",
     "true21true"},
    {"local m = cc.Menu:new() m:setEnabled(false) local e = m:isEnabled() m:setEnabled(true) "
     "return tostring(e) .. tostring(m:isEnabled())",
     "falsetrue"},
    {"local m = cc.Menu:new() local a, b = cc.MenuItem:new(), cc.MenuItem:new() "
     "for _, i in ipairs({a, b}) do shape(i, 10, 20, 0.5, 0.5) end "
     "m:initWithArray({a, b}) m:alignItemsHorizontally() local h = a:getPositionX() .. ',' .. b:getPositionX() "
     "m:alignItemsHorizontallyWithPadding(0) local h0 = a:getPositionX() .. ',' .. b:getPositionX() "
     "m:alignItemsVertically() local v = a:getPositionY() .. ',' .. b:getPositionY() "
     "m:alignItemsVerticallyWithPadding(0) return h .. ';' .. h0 .. ';' .. v .. ';' .. a:getPositionY() .. ',' .. b:getPositionY()",
     "-7.5,7.5;-5,5;12.5,-12.5;10,-10"},
    {"return cc.Menu:new():initWithArray(5)", "error: case:1: invalid arguments in function 'lua_cocos2dx_Menu_initWithArray'"},

    // ---- wrong values, wrong receivers, results under their own types
    {"return n:setTag({})", "error: case:1: invalid arguments in function 'lua_cocos2dx_Node_setTag'"},
    {"return n:addComponent(n)", "error: case:1: invalid arguments in function 'lua_cocos2dx_Node_addComponent'"},
    {"return cc.Node.getName(zs)", "error: case:1: invalid arguments in function 'lua_cocos2dx_Node_getName'"},
    {"return cc.Menu.isEnabled(n)", "error: case:1: invalid arguments in function 'lua_cocos2dx_Menu_isEnabled'"},
    {"return cc.MenuItem.rect(cc.Menu:new())", "error: case:1: invalid arguments in function 'lua_cocos2dx_MenuItem_rect'"},
    {"return deadNode:getChildrenCount()", "error: case:1: invalid arguments in function 'lua_cocos2dx_Node_getChildrenCount'"},
    // Several forms: an argument no form takes ends in the count text.
    {"return n:addChild(zs)", "error: case:1: cc.Node:addChild has wrong number of arguments: 1, was expecting 3 \n"},
    {"return n:setPosition('a', {})", "error: case:1: cc.Node:setPosition has wrong number of arguments: 2, was expecting 1 \n"},
    {"return cc.Node:create(1)", "error: case:1: cc.Node:create has wrong number of arguments: 1, was expecting 0\n "},
    // A static with several forms has no trailing text.
    {"return cc.NodeGrid:create(1, 2)", "error: case:1: cc.NodeGrid:create has wrong number of arguments: 2, was expecting 0"},
    {"return cc.ParallaxNode:create():getChildrenCount() .. cc.ProtectedNode:create():getChildrenCount()", "00"},
    {"local m = cc.Menu:new() local i = cc.MenuItem:new() m:initWithArray({i}) "
     "return tolua.type(m:getChildren()[1]) .. tolua.type(i:getParent())",
     "cc.MenuItemcc.Menu"},
    {"local s = cc.Scene:create() local g = cc.NodeGrid:create() s:addChild(g) return tolua.type(g:getScene()) .. "
     "tolua.type(s:getChildByTag(-1) or g)",
     "cc.Scenecc.NodeGrid"},

    // ---- per-method edges
    {"local a = cc.Node:create() a:setOpacity(256) local z = a:getOpacity() a:setOpacity(300) return z .. ',' .. a:getOpacity()",
     "0,44"},
    {"local a = cc.Node:create() a:setCameraMask(65535) return a:getCameraMask()", "65535"},
    {"return n:draw(nil, {1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1})",
     "error: case:1: cc.Node:draw has wrong number of arguments: 2, was expecting 3 \n"},
    {"return n:draw(zs, {1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1}, 0)",
     "error: case:1: cc.Node:draw has wrong number of arguments: 3, was expecting 3 \n"},
    {"return n:removeAllChildren('x')",
     "error: case:1: cc.Node:removeAllChildren has wrong number of arguments: 1, was expecting 0 \n"},
    {NODE_CASE_PAIR "return p:addChild(c, 1, {})",
     "error: case:1: cc.Node:addChild has wrong number of arguments: 3, was expecting 3 \n"},
    {NODE_CASE_PAIR "p:addChild(c) return p:removeChild(nil) == p and p:getChildrenCount() == 1", "true"},
    {NODE_CASE_PAIR "return tostring(p:getChildByName('none')) .. tostring(p:getChildByTag(99)) .. tostring(p:getParent())",
     "nilnilnil"},
    {"return cc.NodeGrid:create('x')", "error: case:1: cc.NodeGrid:create has wrong number of arguments: 1, was expecting 0"},
    {"return tostring(cc.NodeGrid:create():getGrid())", "nil"},
    {"return cc.Scene:create():render(zs, {1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1})",
     "error: case:1: cc.Scene:render has wrong number of arguments: 2, was expecting 2 \n"},
    {"return cc.ProtectedNode:create():removeProtectedChild()",
     "error: case:1: cc.ProtectedNode:removeProtectedChild has wrong number of arguments: 0, was expecting 1 \n"},
    {"return cc.ProtectedNode:create():removeProtectedChildByTag(1, true, 2)",
     "error: case:1: cc.ProtectedNode:removeProtectedChildByTag has wrong number of arguments: 3, was expecting 1 \n"},
    {"local p = cc.ParallaxNode:create() p:addChild(cc.Node:create(), 1, {x = 1, y = 1}, {x = 0, y = 0}) "
     "p:removeAllChildren(true) return p:getChildrenCount()",
     "0"},
    {"local m = cc.Menu:new() return tostring(m:initWithArray({})) .. m:getChildrenCount()", "true0"},

    // ---- the global Ref's total count
    // Objects made and not yet destroyed: a new node is one more until the
    // pool lets it go.
    {"local before = Ref:getTotalRefCount() local a = cc.Node:new() return Ref:getTotalRefCount() - before", "1"},
    {"return Ref:getTotalRefCount(1)", "error: case:1: cc.Ref:getTotalRefCount has wrong number of arguments: 1, was expecting 0\n "},
};

#undef NODE_CASE_PAIR

}  // namespace nodecases
