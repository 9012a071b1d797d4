// Script cases for the toolkit module "fairygui": each row is a chunk and the
// text its "return" gives (or "error: ..."). Rows run in order in one state:
// later rows use the globals earlier ones set. They expect the globals the
// test sets: `demo` (the path of the demo package without extension),
// `scene` (the running scene, with the UI root on it) and `zs` (a script
// object of another type).
#pragma once

#include <string>

#include "FuiPack.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCScene.h"
#include "fairygui/DragDropManager.h"
#include "fairygui/GRoot.h"
#include "bindings/runtime/tolua_fix.h"
#include "ui/ZRUIRoot.h"
#include <vector>
#include "engine/CCFileUtils.h"
#include "fairygui/UIPackage.h"
#include "lua.hpp"
#include "testing/TempDir.h"

namespace fairyguicases {

// Joins the results of a list of calls: j(a, b, c) -> "a,b,c" (nil as "nil").
inline constexpr char kFairyguiCasePrelude[] =
    "function j(...) local t = {} for i = 1, select('#', ...) do t[#t + 1] = tostring((select(i, ...))) end "
    "return table.concat(t, ',') end\n"
    "function rect(r) return r and (r.x .. ' ' .. r.y .. ' ' .. r.width .. ' ' .. r.height) or 'nil' end\n"
    "function pt(p) return p.x .. ' ' .. p.y end\n"
    "function fgSample(name)\n"
    "  if name == 'GRoot' then return fairygui.GRoot:getInstance() end\n"
    "  if name == 'ScrollPane' or name == 'Transition' then return fairygui[name]:new(fairygui.GComponent:create()) end\n"
    "  local made = fairygui[name].create and fairygui[name]:create()\n"
    "  if made then return made end\n"
    "  return fairygui[name]:new()\n"
    "end\n";

// The stage the cases run on: the demo package written to a folder of its
// own, a running scene with the UI root, the globals and helpers above.
class FairyguiCaseStage {
public:
    // Sets the stage up in the order the steps need: demo files, running scene, UI root, then the
    // script globals. A failed step does not return early, because the destructor releases the
    // scene unconditionally and so needs it set; failures are gathered in `ok` instead. L must be
    // the state the rows will run in, since `keep`, `demo` and the prelude helpers become its
    // globals. `zs` is not set here: the caller has to supply it, or rows such as getX(zs) would
    // pass nil instead of an object of another type.
    explicit FairyguiCaseStage(lua_State* L) {
        std::string error;
        // First of the three conditions behind `ok`. Member initialisers run before this body, so
        // the folder in `dir` can already be used here.
        ok = fuipack::writeDemo(dir.path(), &error);
        scene = cocos2d::Scene::create();
        // Scene::create gives an autoreleased object. This reference belongs to the stage and
        // keeps the pointer valid until the destructor, even if the pool is drained between rows.
        scene->retain();
        // The scene is made the running one before the UI root is put on it, so rows that show
        // popups, windows or tooltips act on a root in a running scene.
        cocos2d::Director::getInstance()->runWithScene(scene);
        root = ZRUIRoot::create(scene);
        // A null root is tolerated here and reported through `ok`. The stage takes its own
        // reference so that the destructor can detach the root from its parent and still hold a
        // live object to release.
        if (root != nullptr) root->retain();
        // keep(x): the object stays alive until the stage goes (the toolkit's
        // objects have no retain of their own in scripts).
        lua_pushlightuserdata(L, &kept);
        // Takes the light userdata pushed above off the stack and stores it as the closure's first
        // upvalue. The lambda has to stay without captures, because only then does it convert to
        // the plain function pointer Lua expects; the list therefore reaches it through the
        // upvalue.
        lua_pushcclosure(L, [](lua_State* S) -> int {
            // Light userdata carries no type, so this cast must name exactly the type of `kept`.
            // If the member's type changes, the cast has to change with it.
            auto* list = static_cast<std::vector<cocos2d::Ref*>*>(lua_touserdata(S, lua_upvalueindex(1)));
            // Index 1 is the first argument, so scripts call keep(x) as a plain function and not
            // with a colon. When the lookup gives null, nothing is retained or recorded, and the
            // value is still handed back below.
            if (cocos2d::Ref* o = toluafix_to_object(S, 1)) {
                // Pairs with the release in the destructor's loop over `kept`. Retaining without
                // recording the object, or recording it without retaining, would upset the count.
                o->retain();
                // An object kept twice gets two entries and two references, and the destructor
                // releases it twice, so repeated calls stay balanced without a search for
                // duplicates.
                list->push_back(o);
            }
            // Leaves exactly one value on the stack: further arguments are dropped, and a call
            // without arguments gets nil in slot 1. The return count of 1 below relies on this.
            lua_settop(S, 1);
            // Handing the argument back lets a row wrap a creation in place, as in o =
            // keep(fairygui.GObject:create()), so the object is retained before the next row uses
            // it through the global `o`.
            return 1;
        }, 1);
        // The closure holds the address of `kept`, and the destructor does not clear this global.
        // Scripts may therefore call keep only while the stage lives, and a later stage on the
        // same state replaces the function with one bound to its own list.
        lua_setglobal(L, "keep");
        // The package's folder is one of the resource folders scripts may read.
        searchPaths = cocos2d::FileUtils::getInstance()->getOriginalSearchPaths();
        // Has to follow the saving of the old list just above; the other way round, the saved copy
        // would contain this folder and the destructor would put it back.
        cocos2d::FileUtils::getInstance()->addSearchPath(dir.path() + "/");
        // The path of the package without its extension, as UIPackage:addPackage takes it in the
        // rows. For a folder /tmp/x the script sees /tmp/x/Demo, and the row that tries demo ..
        // 'x' asks for /tmp/x/Demox, which does not load and gives nil.
        const std::string demo = dir.path() + "/Demo";
        // Lua makes its own copy of the bytes, so the local string may go at the end of the
        // constructor. Passing the length avoids depending on a terminating zero.
        lua_pushlstring(L, demo.data(), demo.size());
        lua_setglobal(L, "demo");
        // luaL_dostring returns 0 on success. The tests run from left to right and stop at the
        // first failure, so the prelude is loaded only when the demo was written and the root
        // exists. Without the prelude the rows would have no j, rect or pt, which is why its
        // result counts towards `ok`.
        ok = ok && root != nullptr && luaL_dostring(L, kFairyguiCasePrelude) == 0;
        // Empties the whole stack, including an error message the prelude may have left. A caller
        // must not have values of its own on L's stack across the construction.
        lua_settop(L, 0);
    }
    // Undoes the setup while all members still exist: global toolkit state first, then the kept
    // objects, the root and the scene, and at the end whatever waits in the autorelease pool. It
    // has to cope with rows that stopped halfway, so it does not assume that the last rows of the
    // table ran.
    ~FairyguiCaseStage() {
        // Replaces the whole list and does not just take one folder out, so paths added by a
        // script during the rows disappear as well.
        cocos2d::FileUtils::getInstance()->setSearchPaths(searchPaths);
        // The manager is shared, and its drag would outlast the stage. The rows cancel their own
        // drags, but one that fails between startDrag and cancel leaves a drag running, and that
        // has to end before the root goes.
        fairygui::DragDropManager::getInstance()->cancel();
        // Loaded packages are found through static lookups such as UIPackage:getByName, so one
        // left behind would still be visible after this stage. When the whole table has run, its
        // last row has already unloaded them, and this call matters for runs that end earlier.
        fairygui::UIPackage::removeAllPackages();
        // Gives back one reference for each successful keep call. Objects still attached to a
        // parent, such as a shown window, stay alive through that parent until the root is taken
        // down next.
        for (cocos2d::Ref* o : kept) o->release();
        // The root is null when its creation failed; the rest of the teardown still has to run in
        // that case.
        if (root != nullptr) {
            // Detaching comes before the release: the scene may hold a reference to the root, and
            // removing it drops that one. The stage's own reference keeps `root` valid until the
            // next line.
            root->removeFromParent();
            root->release();
        }
        // Gives back the reference taken in the constructor. No director call is made here, so
        // whatever the director itself holds on the scene is not touched.
        scene->release();
        // Objects made by create() and not kept are still waiting in the pool for their release.
        // Clearing it last lets them go now, while the stage's members exist, instead of at some
        // later drain. It empties the current pool completely, so a caller must retain any
        // autoreleased object of its own that has to survive the stage.
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // A copy would release the same scene, root and kept objects a second time. The `keep` closure
    // also stores the address of this object's `kept`, so the stage has to stay where it was
    // built.
    FairyguiCaseStage(const FairyguiCaseStage&) = delete;
    // Declaring the copy operations as deleted also keeps the compiler from supplying move
    // operations, so a stage can be neither copied nor moved.
    FairyguiCaseStage& operator=(const FairyguiCaseStage&) = delete;

    // Declared first on purpose of order: members are built from top to bottom and destroyed in
    // reverse, so the folder object is there before the constructor body writes to it and goes
    // after the packages have been unloaded.
    zrtest::TempDir dir{"zr-fairygui-cases"};
    // Filled from getOriginalSearchPaths, which gives the paths in the form they were set, and
    // handed unchanged to setSearchPaths in the destructor.
    std::vector<std::string> searchPaths;  // as they were before the stage
    // Holds one reference owned by the stage, from the retain in the constructor to the release in
    // the destructor.
    cocos2d::Scene* scene = nullptr;
    // Null when the UI root could not be made, and then `ok` is false. Otherwise the stage owns
    // one reference.
    fairygui::GRoot* root = nullptr;
    // Owns one reference per entry. The `keep` closure writes to this vector through a raw
    // pointer, so it must remain a member at a fixed address.
    std::vector<cocos2d::Ref*> kept;
    // True when the demo package was written, the root was made and the prelude ran. Check it
    // before running rows: otherwise they would fail for want of the package, the root or the
    // helpers, and their results would say nothing about the bindings.
    bool ok = false;
};

// One row of the table, filled by position: code first, expected text second. Both point to string
// literals, which live as long as the program, so nothing is owned or copied. An example with
// numbers: after addChild(a) and addChildAt(b, 0) the order is b, a, so the row expects 2 children
// and index 1 for a. The later row swaps them, giving index 0, swaps back, sets index 1, and then
// setChildIndexBefore(a, 0) yields 0, hence "0,1,0,true,2".
struct FairyguiBindingCase {
    const char* code;
    // The result as text: j puts commas between values and writes nil as "nil", and whole numbers
    // stand without a fraction, 10 and not 10.0. Argument count errors end in one of three ways:
    // newline then space, space then newline, or nothing. These endings are part of the text, so
    // copy them exactly. For the edges row, x 100, width 40 and pivot 0.5 give 100 - 20 = 80, and
    // y 100 with height 20 gives 90; setting both minimum edges to 0 then moves the position to
    // 20,10.
    const char* expected;
};

// Insert or move rows with care, as they build on each other. Even a row that ends in an error may
// matter: the setRotation one first resets the rotation to 0, and the next row, with o at 5,6,
// relies on that to map the point 1,2 to 6,8. The sound row puts the old settings back because the
// root is shared. `pkg`, loaded in the package section, also serves `main`, the windows and the
// menus, so rows that need the package belong before the last one, which unloads it.
constexpr FairyguiBindingCase kFairyguiBindingCases[] = {
    // ---- the module and its registration ----
    {"return tolua.type(fairygui.GComponent:create())", "fairygui.GComponent"},
    {"return tolua.type(fairygui.GComponent:new())", "fairygui.GComponent"},
    {"return fairygui.GObject:new():displayObject()", "nil"},
    {"return tolua.type(fairygui.GObject:create():displayObject())", "cc.Node"},
    {"return fairygui.GObject:create(1)",
     "error: case:1: fairygui.GObject:create has wrong number of arguments: 1, was expecting 0\n "},
    {"return fairygui.GObject:new(1)",
     "error: case:1: fairygui.GObject:GObject has wrong number of arguments: 1, was expecting 0 \n"},
    {"return fairygui.PopupMenu:create('a', 'b')",
     "error: case:1: fairygui.PopupMenu:create has wrong number of arguments: 2, was expecting 1"},
    {"return fairygui.PopupMenu:create({})",
     "error: case:1: fairygui.PopupMenu:create has wrong number of arguments: 1, was expecting 1"},
    // Without a resource and without a configured default pane the menu
    // cannot be made: nil either way.
    {"return j(tolua.type(fairygui.PopupMenu:create()), tolua.type(fairygui.PopupMenu:create('')), "
     "tolua.type(fairygui.PopupMenu:new()))",
     "nil,nil,fairygui.PopupMenu"},
    // The receiver rule: a value that is not a live object of the class.
    {"return fairygui.GObject.getX(5)", "error: case:1: invalid arguments in function 'lua_cocos2dx_fairygui_GObject_getX'"},
    {"return fairygui.GObject.getX(zs)", "error: case:1: invalid arguments in function 'lua_cocos2dx_fairygui_GObject_getX'"},
    {"return fairygui.Window.isModal(fairygui.GComponent:create())",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_fairygui_Window_isModal'"},

    // ---- GObject: geometry ----
    {"o = keep(fairygui.GObject:create()) o:setPosition(10, 20) o:setSize(30, 40) "
     "return j(o:getX(), o:getY(), pt(o:getPosition()), o:getWidth(), o:getHeight(), o:getSize().width, o:getSize().height)",
     "10,20,10 20,30,40,30,40"},
    {"o:setX(1) o:setY(2) return pt(o:getPosition())", "1 2"},
    {"o:setSize(50, 60, true) o:setWidth(70) return j(o:getWidth(), o:getHeight())", "70,60"},
    {"o:setHeight(80) return j(o:getWidth(), o:getHeight())", "70,80"},
    {"return o:setSize(1)", "error: case:1: fairygui.GObject:setSize has wrong number of arguments: 1, was expecting 2 \n"},
    {"return o:setSize('a', 1)", "error: case:1: invalid arguments in function 'lua_cocos2dx_fairygui_GObject_setSize'"},
    {"o:setScale(2, 3) o:setScaleX(4) local a = pt(o:getScale()) o:setScaleY(5) "
     "return j(a, o:getScaleX(), o:getScaleY())",
     "4 3,4,5"},
    {"o:setScale(1, 1) o:setPivot(0.5, 0.5) local p = pt(o:getPivot()) local a = o:isPivotAsAnchor() "
     "o:setPivot(0.5, 0.5, true) return j(p, a, o:isPivotAsAnchor())",
     "0.5 0.5,false,true"},
    {"return o:setPivot()", "error: case:1: fairygui.GObject:setPivot has wrong number of arguments: 0, was expecting 2 \n"},
    // Edges with the pivot as anchor: x less pivot x times width.
    {"o:setPosition(100, 100) o:setSize(40, 20) return j(o:getXMin(), o:getYMin())", "80,90"},
    {"o:setXMin(0) o:setYMin(0) return j(o:getX(), o:getY())", "20,10"},
    {"o:setPivot(0, 0, false) o:setRotation(45) o:setAlpha(0.5) o:setSkewX(3) o:setSkewY(4) "
     "return j(o:getRotation(), o:getAlpha(), o:getSkewX(), o:getSkewY())",
     "45,0.5,3,4"},
    {"o:setRotation(0) return o:setRotation()",
     "error: case:1: fairygui.GObject:setRotation has wrong number of arguments: 0, was expecting 1 \n"},
    {"o:setPosition(5, 6) return j(rect(o:localToGlobal({x = 1, y = 2})), rect(o:globalToLocal({x = 6, y = 8, width = 2, height = 3})))",
     "6 8 0 0,1 2 2 3"},
    {"return o:globalToLocal(5)",
     "error: case:1: fairygui.GObject:globalToLocal has wrong number of arguments: 1, was expecting 1 \n"},
    {"return o:localToGlobal()",
     "error: case:1: fairygui.GObject:localToGlobal has wrong number of arguments: 0, was expecting 1 \n"},
    {"return rect(o:transformRect({x = 1, y = 1, width = 2, height = 2}, nil))", "6 7 2 2"},
    // Drag bounds: a rectangle table, nil while none.
    {"local before = o:getDragBounds() o:setDragBounds({x = 1, y = 2, width = 3, height = 4}) "
     "return j(before, rect(o:getDragBounds()))",
     "nil,1 2 3 4"},
    {"o:setDraggable(true) local d = o:isDraggable() o:setDraggable(false) return j(d, o:isDraggable())", "true,false"},
    {"return j(o:startDrag() == o, o:stopDrag() == o, fairygui.GObject:getDraggingObject())", "true,true,nil"},
    {"return o:startDrag(1, 2)", "error: case:1: fairygui.GObject:startDrag has wrong number of arguments: 2, was expecting 0 \n"},

    // ---- GObject: state ----
    {"o:setVisible(false) local v = o:isVisible() o:setVisible(true) o:setTouchable(false) local t = o:isTouchable() "
     "o:setTouchable(true) o:setGrayed(true) local g = o:isGrayed() o:setGrayed(false) "
     "return j(v, o:isVisible(), t, o:isTouchable(), g, o:isGrayed())",
     "false,true,false,true,true,false"},
    {"o:setPixelSnapping(true) o:setSortingOrder(3) o:setTag(9) o:setTooltips('tip') "
     "return j(o:isPixelSnapping(), o:getSortingOrder(), o:getTag(), o:getTooltips())",
     "true,3,9,tip"},
    {"o:setSortingOrder(0) o:setCustomData({a = 1}) local d = o:getCustomData() return j(d.a, fairygui.GObject:create():getCustomData())",
     "1,nil"},
    {"o:setText('x') o:setIcon('ui://none') return j('[' .. o:getText() .. ']', '[' .. o:getIcon() .. ']')", "[],[]"},
    {"return j('[' .. o:getProp(0) .. ']', o:getProp(99), o:setProp(0, 'v') == o, o:constructFromResource() == o)", "[],nil,true,true"},
    {"return j(o:onStage(), o:getResourceURL(), o:getParent(), o:getGroup(), o:treeNode(), o:getPackageItem(), o:getRoot() == fairygui.GRoot:getInstance(), o:findParent())",
     "false,,nil,nil,nil,nil,true,nil"},
    {"return j(tolua.type(o:relations()), o:getGear(0) ~= nil, o:checkGearController(0, nil), o:hitTest({x = 0, y = 0}, nil))",
     "fairygui.Relations,true,true,nil"},
    {"local t = o:addDisplayLock() return j(type(t), o:releaseDisplayLock(t) == o)", "number,true"},
    {"o:makeFullScreen() o:center() o:center(true) return o:removeFromParent() == o", "true"},
    {"return j(o:getSpriteFrameIcon(), o:setSpriteFrameIcon(nil) == o, o:setGroup(nil) == o)", "nil,true,true"},
    {"local p = fairygui.GObject:create() return j(o:addRelation(p, 0) == o, o:addRelation(p, 1, true) == o, o:removeRelation(p, 0) == o)",
     "true,true,true"},

    // ---- GObject: script additions ----
    {"o:setLuaEventName('a') o:setLuaEventName('b') o:addLuaCustomEventName('ev', 'key1') "
     "return j(o:getDispatchCustomEventHandle('ev'), '[' .. o:getDispatchCustomEventHandle('none') .. ']')",
     "key1,[]"},
    {"return j(o:setEventListenerCallName(1, 'f'), o:setEventListenerCallName(13, ''), o:setEventListenerCallName(13, 'f', true), "
     "o:isLambdaEventListener(13), o:getEventListenerCallName(13), o:removeEventListenerCallName(13), o:isLambdaEventListener(13))",
     "false,false,true,true,f,true,false"},
    {"return j(o:setEventListenerCallName(60, 'g'), o:removeEventListenerCallName(60), '[' .. o:getEventListenerCallName(60) .. ']', "
     "o:removeEventListenerCallName(7))",
     "true,true,[],false"},
    {"return j(o:setEventListenerCallGuid(''), o:setEventListenerCallGuid('G1'), o:getEventListenerCallGuid())", "false,true,G1"},
    {"o:setFunctionName('fn') o:setCustomLua('cl') o:setTagString('ts') local n = o:isLuaNew() o:setIsLuaNew() "
     "return j(o:getFunctionName(), o:getCustomLua(), o:getTagString(), n, o:isLuaNew())",
     "fn,cl,ts,false,true"},
    {"return o:setIsLuaNew(true)", "error: case:1: fairygui.GObject:setIsLuaNew has wrong number of arguments: 1, was expecting 0 \n"},
    {"return o:privateSetCustomEventReturnVal('{}') == o", "true"},
    {"return o:getAddressNumber() == fairygui.GObject.getAddressNumber(o) and o:getAddressNumber() > 2^32", "true"},
    {"return j(o:RegisterBlock() == o, o:UnRegisterBlock() == o)", "true,true"},
    {"return o:RegisterBlockEvent('blk', 0, 'noSuchFunction') == o", "true"},
    {"return j(fairygui.GObject:setCallBackRegisterToBlock(1, 2) == fairygui.GObject)", "true"},
    {"return fairygui.GObject:setCallBackRegisterToBlock(1)",
     "error: case:1: fairygui.GObject:setCallBackRegisterToBlock has wrong number of arguments: 1, was expecting 2\n "},
    {"return fairygui.GObject:getDraggingObject(1)",
     "error: case:1: fairygui.GObject:getDraggingObject has wrong number of arguments: 1, was expecting 0\n "},
    {"return o:setTextColor(1, 2, 3)", "error: case:1: fairygui.GObject:setTextColor has wrong number of arguments: 3, was expecting 4 \n"},
    {"return j(o:setTextColor(255, 0, 128, 255) == o, o:setTextColorHex('#FF0000') == o, o:setTextColorHex('') == o)",
     "true,true,true"},

    // ---- GComponent ----
    {"c = keep(fairygui.GComponent:create()) a = keep(fairygui.GObject:create()) b = keep(fairygui.GObject:create()) "
     "return j(c:addChild(a) == a, c:addChildAt(b, 0) == b, c:numChildren(), c:getChildIndex(a), c:getChildAt(0) == b)",
     "true,true,2,1,true"},
    {"return j(c:getChildIndex(fairygui.GObject:create()), c:getChild('nothing'), c:getChildById('x'), c:getChildByPath('a.b'), "
     "c:getChildInGroup(nil, 'x'))",
     "-1,nil,nil,nil,nil"},
    {"c:swapChildren(a, b) local i = c:getChildIndex(a) c:swapChildrenAt(0, 1) c:setChildIndex(a, 1) "
     "return j(i, c:getChildIndex(a), c:setChildIndexBefore(a, 0), c:isAncestorOf(a), #c:getChildren())",
     "0,1,0,true,2"},
    {"c:childStateChanged(a) c:childSortingOrderChanged(a, 0, 1) c:removeChild(a) c:removeChildAt(0) return c:numChildren()", "0"},
    {"return j(#c:getControllers(), #c:getTransitions(), c:getController('c1'), c:getControllerAt(0), c:getTransition('t'), "
     "c:getTransitionAt(0), c:getMask(), c:getScrollPane(), c:getHitArea())",
     "0,0,nil,nil,nil,nil,nil,nil,nil"},
    {"c:setOpaque(true) c:setApexIndex(2) c:setChildrenRenderOrder(1) "
     "return j(c:getOpaque(), c:getApexIndex(), c:getChildrenRenderOrder())",
     "true,2,1"},
    {"c:setSize(100, 50) c:setViewWidth(60) c:setViewHeight(30) c:setupOverflow(0) c:setBoundsChangedFlag() c:ensureBoundsCorrect() "
     "return j(c:getViewWidth(), c:getViewHeight(), c:getFirstChildInView(), c:isChildInView(b), pt(c:getSnappingPosition({x = 3, y = 4})))",
     "60,30,-1,true,3 4"},
    {"local m = cc.Node:create() c:setMask(m) local a1 = c:getMask() == m c:setMask(m, true) c:setMask(nil) "
     "return j(a1, c:getMask(), c:setHitArea(nil) == c, c:applyAllControllers() == c)",
     "true,nil,true,true"},
    {"ctl = fairygui.GController:new() c:addController(ctl) c:applyController(ctl) c:adjustRadioGroupDepth(b, ctl) "
     "local n = #c:getControllers() c:removeController(ctl) return j(n, #c:getControllers())",
     "1,0"},
    {"return c:setMask()", "error: case:1: fairygui.GComponent:setMask has wrong number of arguments: 0, was expecting 1 \n"},
    {"return c:setMask(5)", "error: case:1: invalid arguments in function 'lua_cocos2dx_fairygui_GComponent_setMask'"},
    {"return c:addChild(zs)", "error: case:1: invalid arguments in function 'lua_cocos2dx_fairygui_GComponent_addChild'"},
    // Guarded rows: nil, another class and a destroyed component give the
    // neutral result after the guard's line.
    {"return j(fairygui.GComponent.getOpaque(nil), fairygui.GComponent.getApexIndex(nil), "
     "fairygui.GComponent.getChildrenRenderOrder(nil), fairygui.GComponent.getHitArea(nil), #fairygui.GComponent.getChildren(nil), "
     "fairygui.GComponent.getScrollPane(nil), fairygui.GComponent.getChildIndex(nil, nil), fairygui.GComponent.numChildren(zs))",
     "false,0,0,nil,0,nil,-1,0"},
    {"return fairygui.GComponent.addChild(nil, nil)", "nil"},
    {"return j(fairygui.GComponent.getFirstChildInView(nil), fairygui.GComponent.getFirstChildInView(zs))", "-1,-1"},
    // A component made by the bare constructor has no display node: neutral.
    {"local bare = fairygui.GComponent:new() return j(bare:getMask(), bare:numChildren(), bare:addChild(fairygui.GObject:create()), "
     "#bare:getChildren(), bare:setMask(cc.Node:create()) == bare, bare:getViewWidth())",
     "nil,0,nil,0,true,0"},

    // ---- GController ----
    {"k = fairygui.GController:new() return j(k:getSelectedIndex(), k:getPrevisousIndex(), k:getParent(), k:getPageCount(), "
     "'[' .. k:getSelectedPage() .. ']', k:hasPage('x'), k:getPageIndexById('x'))",
     "-1,-1,nil,0,[],false,-1"},
    {"k:setParent(c) local p = k:getParent() == c k:setParent(nil) return j(p, k:getParent())", "true,nil"},
    {"return j(k:setEventListenerCallName(2, 'f2'), k:getEventListenerCallName(2), k:setEventListenerCallName(7, 'x'), "
     "'[' .. k:getEventListenerCallName(7) .. ']', k:setEventListenerCallName(2, ''), k:setEventListenerCallName(13, 'l1', true), "
     "k:setEventListenerCallName(13, 'l2', true), k:isLambdaEventListener(13), k:isLambdaEventListener(2))",
     "true,f2,false,[],false,true,true,true,false"},
    {"return k:setEventListenerCallName(2)",
     "error: case:1: fairygui.GController:setEventListenerCallName has wrong number of arguments: 1, was expecting 2 \n"},
    {"return k:setup(nil)", "error: case:1: invalid arguments in function 'lua_cocos2dx_fairygui_GController_setup'"},
    {"return k:setSelectedIndex()",
     "error: case:1: fairygui.GController:setSelectedIndex has wrong number of arguments: 0, was expecting 1 \n"},
    {"return j(k:setSelectedIndex(0) == k, k:setSelectedIndex(0, false) == k, k:setSelectedPage('x') == k, "
     "k:setSelectedPage('x', false) == k, k:setSelectedPageId('x') == k, k:setSelectedPageId('x', true) == k, "
     "k:setOppositePageId('x') == k, k:runActions() == k)",
     "true,true,true,true,true,true,true,true"},
    {"return j('[' .. k:getPageNameById('x') .. ']', '[' .. k:getPreviousPage() .. ']', '[' .. k:getPreviousPageId() .. ']', "
     "'[' .. k:getSelectedPageId() .. ']', '[' .. k:getPageId(3) .. ']')",
     "[],[],[],[],[]"},

    // ---- packages and the object factory ----
    {"pkg = fairygui.UIPackage:addPackage(demo) return j(tolua.type(pkg), fairygui.UIPackage:addPackage(demo) == pkg, "
     "pkg:getName(), pkg:getId(), fairygui.UIPackage:getByName('Demo') == pkg, fairygui.UIPackage:getById('demo0001') == pkg)",
     "fairygui.UIPackage,true,Demo,demo0001,true,true"},
    {"return j(fairygui.UIPackage:addPackage(demo .. 'x'), fairygui.UIPackage:getByName('none'), fairygui.UIPackage:getById('none'))",
     "nil,nil,nil"},
    {"return j(fairygui.UIPackage:getItemPkg('Demo', 'Main'), '[' .. fairygui.UIPackage:getItemPkg('NoPkg', 'Main') .. ']', "
     "fairygui.UIPackage:normalizeURL('ui://Demo/Main'))",
     "ui://demo0001cmp2,[],ui://demo0001cmp2"},
    {"return j(type(pkg:getItem('cmp2')), pkg:getItem('nope'), type(pkg:getItemByName('Main')), pkg:getItemByName('nope'), "
     "type(fairygui.UIPackage:getItemByURL('ui://demo0001cmp2')), fairygui.UIPackage:getItemByURL('ui://demo0001zzz'))",
     "userdata,nil,userdata,nil,userdata,nil"},
    {"return j(fairygui.UIPackage:getItemAssetByURL('ui://demo0001img1'), fairygui.UIPackage:getItemAssetPkg('Demo', 'red'), "
     "fairygui.UIPackage:getItemAssetPkg('Demo', 'red', 0), fairygui.UIPackage:getItemAssetByURL('ui://x', 8), pkg:getItemAsset(nil))",
     "nil,nil,nil,nil,nil"},
    {"return fairygui.UIPackage:getItemAssetByURL()",
     "error: case:1: fairygui.UIPackage:getItemAssetByURL has wrong number of arguments: 0, was expecting 1\n "},
    {"return fairygui.UIPackage:getItemAssetPkg('Demo')",
     "error: case:1: fairygui.UIPackage:getItemAssetPkg has wrong number of arguments: 1, was expecting 2\n "},
    {"fairygui.UIPackage:setVar('k', 'v') fairygui.UIPackage:setBranch('') "
     "return j(fairygui.UIPackage:getVar('k'), '[' .. fairygui.UIPackage:getBranch() .. ']', fairygui.UIPackage:getEmptyTexture() ~= false)",
     "v,[],true"},
    {"return j(tolua.type(fairygui.UIPackage:createObject('Demo', 'Main')), tolua.type(fairygui.UIPackage:createObjectFromURL('ui://Demo/Main')), "
     "fairygui.UIPackage:createObject('Demo', 'none'), tolua.type(fairygui.UIPackage:new()))",
     "fairygui.GComponent,fairygui.GComponent,nil,fairygui.UIPackage"},
    // A list, under its own script type.
    {"return j(tolua.type(fairygui.UIObjectFactory:newObject(10)), fairygui.UIObjectFactory:newObject(2), fairygui.UIObjectFactory:newObject(nil))",
     "fairygui.GList,nil,nil"},
    {"return fairygui.UIObjectFactory:newObject('x')",
     "error: case:1: fairygui.UIObjectFactory:newObject has wrong number of arguments: 1, was expecting 1"},
    {"return j(fairygui.UIObjectFactory:setLoaderExtension(function() end) == fairygui.UIObjectFactory, "
     "fairygui.UIObjectFactory:setPackageItemExtension('', function() end) == fairygui.UIObjectFactory)",
     "true,true"},

    // ---- a component from the package: controllers and children ----
    {"main = keep(fairygui.UIPackage:createObject('Demo', 'Main')) local ctl = main:getController('c1') "
     "return j(main:getWidth(), main:getHeight(), tolua.type(ctl), ctl:getPageCount(), ctl:getSelectedPage(), "
     "tolua.type(main:getChild('panel')), main:getChild('panel'):getParent() == main)",
     "400,300,fairygui.GController,2,up,fairygui.GComponent,true"},
    {"local ctl = main:getControllerAt(0) ctl:setSelectedIndex(1) return j(ctl:getSelectedIndex(), ctl:getPrevisousIndex(), "
     "ctl:getSelectedPage(), ctl:getPreviousPage(), ctl:getPageId(1), ctl:getPageIndexById('0'), ctl:hasPage('down'))",
     "1,0,down,up,1,0,true"},
    // The group (the first child) comes under its own class.
    {"return j(#main:getChildren(), tolua.type(main:getChildren()[1]), tolua.type(main:getChild('box')))",
     "3,fairygui.GGroup,fairygui.GGroup"},

    // ---- the root ----
    {"r = fairygui.GRoot:getInstance() return j(tolua.type(r), r:getTopWindow(), r:getTopWindowCanEscClose(), r:hasAnyPopup(), "
     "r:hasModalWindow(), r:isModalWaiting(), r:getTouchTarget())",
     "fairygui.GRoot,nil,nil,false,false,false,nil"},
    {"return fairygui.GRoot:create()", "error: case:1: fairygui.GRoot:create has wrong number of arguments: 0, was expecting 1\n "},
    {"return fairygui.GRoot:create(5)", "error: case:1: invalid arguments in function 'lua_cocos2dx_fairygui_GRoot_create'"},
    {"return fairygui.GRoot:getInstance(1)",
     "error: case:1: fairygui.GRoot:getInstance has wrong number of arguments: 1, was expecting 0\n "},
    {"return j(pt(r:rootToWorld({x = 1, y = 2})), pt(r:worldToRoot(r:rootToWorld({x = 1, y = 2}))), pt(r:getTouchPosition(0)))",
     "1 -2,1 2,0 0"},
    {"local s = r:isSoundEnabled() r:setSoundEnabled(false) local v = r:getSoundVolumeScale() r:setSoundVolumeScale(0.5) "
     "local out = j(s, r:isSoundEnabled(), v, r:getSoundVolumeScale(), fairygui.GRoot.isSoundEnabled(5)) "
     "r:setSoundEnabled(s) r:setSoundVolumeScale(v) return out",
     "true,false,1,0.5,false"},
    {"return j(r:playSound('ui://none') == r, r:playSound('ui://none', 0.5) == r)", "true,true"},
    {"return r:playSound()", "error: case:1: fairygui.GRoot:playSound has wrong number of arguments: 0, was expecting 1 \n"},
    {"pop = fairygui.GComponent:create() pop:setSize(20, 20) r:showPopup(pop) local shown = r:hasAnyPopup() "
     "return j(shown, r:hidePopup(fairygui.GComponent:create()), r:hidePopup(pop), r:hasAnyPopup())",
     "true,false,true,false"},
    {"r:showPopup(pop, main, 0) r:togglePopup(pop) local t = r:hasAnyPopup() r:togglePopup(pop, nil, 1) "
     "return j(t, r:hidePopup() == r, r:hasAnyPopup(), pt(r:getPoupPosition(pop, nil, 0)) ~= nil)",
     "false,true,false,true"},
    {"return r:showPopup(pop, main)", "error: case:1: fairygui.GRoot:showPopup has wrong number of arguments: 2, was expecting 1 \n"},
    {"return r:togglePopup(5)", "error: case:1: fairygui.GRoot:togglePopup has wrong number of arguments: 1, was expecting 1 \n"},
    {"return r:hidePopup(5)", "error: case:1: fairygui.GRoot:hidePopup has wrong number of arguments: 1, was expecting 0 \n"},
    {"r:showModalWait() local w = r:isModalWaiting() r:closeModalWait() "
     "return j(w, r:isModalWaiting(), r:getModalWaitingPane(), tolua.type(r:getModalLayer()), type(r:getInputProcessor()))",
     "false,false,nil,fairygui.GGraph,userdata"},
    {"tip = keep(fairygui.GObject:create()) r:showTooltipsWin(tip) r:hideTooltips() r:showTooltips('tip') r:hideTooltips() "
     "r:closeAllExceptModals() return r:closeAllWindows() == r",
     "true"},

    // ---- windows ----
    {"w = keep(fairygui.Window:create()) local pane = fairygui.UIPackage:createObject('Demo', 'Window') w:setContentPane(pane) "
     "return j(w:getContentPane() == pane, tolua.type(w:getFrame()), tolua.type(w:getCloseButton()), w:getDragArea() ~= nil, "
     "w:getContentArea() ~= nil, w:getModalWaitingPane(), w:isShowing())",
     "true,fairygui.GComponent,nil,true,true,nil,false"},
    {"w:toggleShow() local s = w:isShowing() local top = r:getTopWindow() == w w:toggleShow() return j(s, top, w:isShowing())",
     "true,true,false"},
    {"w:setCanEscClose(true) w:setCanAutoClose(true) w:setModal(true) w:setBringToFrontOnClick(false) "
     "return j(w:getCanEscClose(), w:getCanAutoClose(), w:isModal(), w:isBringToFrontOnClick())",
     "true,true,true,false"},
    {"w:setModal(false) w:show() local e = r:getTopWindowCanEscClose() == w local t = w:isTop() w:bringToFront() "
     "r:bringToFront(w) r:hideWindow(w) r:showWindow(w) r:hideWindowImmediately(w) w:show() w:hide() w:show() "
     "w:hideImmediately() w:toggleStatus() local s = w:isShowing() w:toggleStatus() return j(e, t, s, w:isShowing())",
     "true,true,true,false"},
    {"return j(w:Update(0.016) == w, w:toWindow() == w, tolua.type(w:toWindow()), w:initWindow() == w)", "true,true,fairygui.Window,true"},
    {"w:showModalWait() w:showModalWait(3) return j(w:closeModalWait(), w:closeModalWait(3))", "true,false"},
    {"return w:closeModalWait('x')", "error: case:1: fairygui.Window:closeModalWait has wrong number of arguments: 1, was expecting 0 \n"},
    {"return w:showModalWait({})", "error: case:1: fairygui.Window:showModalWait has wrong number of arguments: 1, was expecting 0 \n"},
    {"w:setContentArea(nil) w:setDragArea(nil) w:setCloseButton(nil) return j(w:getContentArea(), w:getDragArea(), w:addUISource(nil) == w)",
     "nil,nil,true"},
    {"return tolua.type(fairygui.Window:new())", "fairygui.Window"},

    // ---- popup menus ----
    {"menu = keep(fairygui.PopupMenu:create('ui://Demo/MenuPane')) local b = menu:addItem('One', function() end) "
     "menu:addSeperator() local c2 = menu:addItemAt('Two', 0, nil) "
     "return j(tolua.type(b), tolua.type(c2), menu:getItemCount(), menu:getItemName(0), tolua.type(menu:getList()), "
     "tolua.type(menu:getContentPane()))",
     "fairygui.GButton,fairygui.GButton,2,,fairygui.GList,fairygui.GComponent"},
    // Items are found by their object names (the pane's items have none).
    {"menu:setItemText('', 'Uno') menu:setItemCheckable('', true) menu:setItemChecked('', true) menu:setItemGrayed('', true) "
     "menu:setItemVisible('', true) return j(menu:isItemChecked(''), menu:isItemChecked('x'), menu:removeItem(''), menu:removeItem('x'), "
     "menu:getItemCount())",
     "true,false,true,false,1"},
    // A menu made by its bare constructor has no pane: nothing is found or shown.
    {"local m = fairygui.PopupMenu:new() m:show() return j(m:addItem('a', nil), m:getItemCount(), m:getList(), m:removeItem(''), "
     "'[' .. m:getItemName(0) .. ']', m:clearItems() == m)",
     "nil,0,nil,false,[],true"},
    {"return menu:addItem('x')", "error: case:1: fairygui.PopupMenu:addItem has wrong number of arguments: 1, was expecting 2 \n"},
    {"return menu:show(nil)", "error: case:1: fairygui.PopupMenu:show has wrong number of arguments: 1, was expecting 0 \n"},
    {"menu:show() local a = r:hasAnyPopup() r:hidePopup() menu:show(main, 2) local b = r:hasAnyPopup() r:hidePopup() menu:clearItems() "
     "return j(a, b, menu:getItemCount())",
     "true,true,0"},

    // ---- event contexts and drag and drop ----
    {"ec = fairygui.EventContext:new() return j(tolua.type(ec), ec:getType(), ec:getSender(), ec:getInput(), ec:getDataValue(), "
     "ec:isDefaultPrevented())",
     "fairygui.EventContext,0,nil,nil,nil,false"},
    {"ec:preventDefault() ec:stopPropagation() ec:captureTouch() ec:uncaptureTouch() return ec:isDefaultPrevented()", "true"},
    {"return ec:getType(1)", "error: case:1: fairygui.EventContext:getType has wrong number of arguments: 1, was expecting 0 \n"},
    {"return fairygui.EventContext:new(1)",
     "error: case:1: fairygui.EventContext:EventContext has wrong number of arguments: 1, was expecting 0 \n"},
    {"dd = fairygui.DragDropManager:getInstance() return j(tolua.type(dd), fairygui.DragDropManager:getInstance() == dd, "
     "dd:isDragging(), tolua.type(dd:getAgent()))",
     "fairygui.DragDropManager,true,false,fairygui.GLoader"},
    {"dd:startDrag('ui://Demo/red') local a = dd:isDragging() dd:startDrag('ui://Demo/blue', 5, 0) dd:cancel() "
     "return j(a, dd:isDragging())",
     "true,false"},
    {"dd:startDrag(nil) local a = dd:isDragging() dd:cancel() dd:startDrag(12, {x = 1}) local b = dd:isDragging() dd:cancel() "
     "return j(a, b)",
     "true,true"},
    {"return dd:startDrag({})", "error: case:1: fairygui.DragDropManager:startDrag has wrong number of arguments: 1, was expecting 1 \n"},
    {"return dd:startDrag()", "error: case:1: fairygui.DragDropManager:startDrag has wrong number of arguments: 0, was expecting 1 \n"},
    {"local own = fairygui.DragDropManager:new() own:startDrag('ui://Demo/red') local a = own:isDragging() own = nil "
     "collectgarbage() collectgarbage() return j(a, tolua.type(fairygui.DragDropManager:new()))",
     "true,fairygui.DragDropManager"},

    // ---- last: the root's bare constructor, unloading ----
    {"local bare = fairygui.GRoot:new() return j(tolua.type(bare), bare:getParent(), bare:numChildren())", "fairygui.GRoot,nil,0"},
    {"return fairygui.GRoot:new(1)", "error: case:1: fairygui.GRoot:GRoot has wrong number of arguments: 1, was expecting 0 \n"},
    {"local a = fairygui.UIPackage:removePackage('Demo') == fairygui.UIPackage local b = fairygui.UIPackage:getByName('Demo') "
     "fairygui.UIPackage:addPackage(demo) local c = fairygui.UIPackage:removeAllPackages() == fairygui.UIPackage "
     "return j(a, b, c, fairygui.UIPackage:getById('demo0001'))",
     "true,nil,true,nil"},
};

}  // namespace fairyguicases
