// Script cases for the toolkit's lists, pools, loaders, movie clips, scroll
// panes, scroll bars, transitions and trees: each row is a chunk and the text
// its "return" gives (or "error: ..."). Rows run in order in one state on the
// stage of FairyguiBindingCases.h (the demo package, a running scene with the
// UI root) plus `step(frames, seconds)`, which runs director frames on a
// manual clock.
#pragma once

#include "bindings/FairyguiBindingCases.h"
#include "fairygui/EventContext.h"
#include "fairygui/GScrollBar.h"
#include "fairygui/ScrollPane.h"
#include "fairygui/Transition.h"
#include "testing/ManualClock.h"

namespace fairyguilistcases {

// Installs `step(n, dt)`: n director frames of dt seconds on the clock.
inline void InstallFairyguiStep(lua_State* L, zrtest::ManualClock* clock) {
    // The clock travels as light userdata, a bare pointer that Lua neither copies, frees nor
    // finalises. Ownership therefore stays with the caller: the clock must be non-null, because
    // `step` uses it without a test, and it must outlive the last script call made through this
    // state, even one from a finaliser while the state closes. The parameter type matters as well,
    // since the pointer loses its type on the way into Lua and is cast back to exactly
    // ManualClock* later. Nothing may be pushed between this line and the closure, which takes its
    // upvalue from the top of the stack.
    lua_pushlightuserdata(L, clock);
    // The lambda captures nothing, which is what allows it to convert to a plain lua_CFunction;
    // naming `clock` inside it would stop that conversion, so the pointer comes in as an upvalue
    // instead. The count of 1 that closes this call has to match the single push above:
    // lua_pushcclosure pops that many values and leaves the closure in their place. A second piece
    // of state would need its own push, in upvalue order, and a count of 2. Because the clock
    // belongs to the closure and not to a static, two Lua states can each step a clock of their
    // own.
    lua_pushcclosure(L, [](lua_State* S) -> int {
        // An upvalue is read through a pseudo-index, so it does not shift the script's arguments:
        // the frame count is still argument 1 and the frame length argument 2. `step` is a plain
        // function called without a colon, so there is no self in front of them either. The cast
        // has to name the same type that was pushed, since light userdata carries no metatable or
        // tag by which a mismatch could be noticed. The pointer is fetched on each call, and a
        // script cannot replace it by passing something else as an argument.
        auto* c = static_cast<zrtest::ManualClock*>(lua_touserdata(S, lua_upvalueindex(1)));
        // A missing or nil count means one frame, so a bare `step()` runs a single frame of the
        // default length. A value that Lua cannot convert to a number raises an argument error
        // here, and as both arguments are read before the clock is used, a call that fails this
        // way has run no frames. That error leaves the function through Lua's own error path, so
        // keep objects with destructors out of this body: where Lua is built to unwind with
        // longjmp, they would be skipped.
        const int n = static_cast<int>(luaL_optinteger(S, 1, 1));
        // The default is a tenth of a second, so `step(3)` equals `step(3, 0.1)` and covers 0.3
        // seconds. Rows choose the length by what they need: `step(1, 0.01)` gives the toolkit one
        // frame while hardly any time passes, and `step(20, 0.1)` covers two seconds to let a
        // movement finish. The row that plays a transition with a 0.5 second delay relies on the
        // sum: four frames make 0.4 seconds, so the box is still at 0, and three more make 0.7,
        // past the delay with the transition playing. The value stays a double until it has been
        // range checked.
        const double dt = luaL_optnumber(S, 2, 0.1);
        // Both ranges must hold or nothing runs: up to 1000 frames, each longer than 0 and at most
        // 10 seconds. A value outside them is not clamped, so `step(1001, 0.1)` runs no frame at
        // all instead of 1000, and a NaN length fails the comparison with 0 and is refused too. No
        // error is raised, so a row with a bad count shows up as a position or flag that did not
        // change. The frames run before the call returns, which is why a row can read `box:getX()`
        // in its next statement and find the moved value.
        if (n > 0 && n <= 1000 && dt > 0 && dt <= 10) c->stepDirector(n, static_cast<float>(dt));
        // No values go back to the script, and Lua drops the arguments still on the stack, so
        // there is nothing to pop here. A refused call returns just as a completed one does, which
        // means a row cannot ask `step` whether it ran and has to look at the objects instead. The
        // transition row does so: after three frames of 0.1 it expects x between 10 and 60, as the
        // slide ends at 0.50, and after six frames it reads an alpha of 0.5 at the `fade` label's
        // 0.60.
        return 0;
    }, 1);
    // Setting the global pops the closure, so the installer leaves the stack at the height it
    // found. It has to run on the same state as the rows, and before the first row that calls
    // `step`, which is the one that lets a frame pass to end a list whose pool the script still
    // holds; without it that row would fail on a nil global. The name is an ordinary global: a row
    // that assigned to `step` would take it away from the rows after it, and installing again
    // replaces the closure along with its clock.
    lua_setglobal(L, "step");
}

// A plain aggregate of two pointers, so that the table can be constexpr and built from string
// literals, which live for the whole program and need no owner. The rows fill it by position and
// both members have the same type: exchanging them compiles without a word and would run the
// expected text as a script. Keep `code` first. When checking a result, compare the characters and
// not the pointers. A further member placed at the end is zero-initialised in the rows that do not
// give it, so it should have a meaning for null or zero.
struct FairyguiListCase {
    // Adjacent literals are joined with nothing between them, so a piece that is continued ends in
    // a space; without it the last word of one piece would run into the first of the next. No
    // chunk contains a line break, which is why the expected errors carry the position `case:1:`,
    // and a `\n` added to a chunk would change that number for the code behind it. Names declared
    // `local` end with their row, while bare names such as `lst`, `sp` or `t0` are globals that
    // later rows go on using. `keep` hands its argument back, so calls can be chained onto it.
    const char* code;
    // Spacing counts. Wrong-count errors of methods and constructors end in a space and a newline,
    // those of the static `create` calls in a newline and a space. The same error also reports a
    // right count with a wrong type: `resizeToFit('x')` gives 1 and expects 1. In joined results
    // nil is written out, while an empty string leaves nothing between its commas. Numbers follow
    // from the demo objects: the scroll pane shows 150 of 490, so its range is 340 and
    // `setPercY(0.5)` gives 170; with a step of 25, `scrollDown()` and then `scrollDown(2, true)`
    // give 25 and 75.
    const char* expected;
};

// Rows depend on those above them, so inserting, dropping or moving one can change later results.
// The first adds the package and sets `lst` with 20 items. Two `addItemFromPool` calls make 21 and
// 22; `getFromPool` attaches nothing, so the count stays 22; removing from index 20 on leaves 20,
// and two single removals leave 18. Sizes chain likewise: with six items 20 high, fitting 4 gives
// 80, fitting 2 with a minimum of 100 gives 100, and asking for 10001 stops at the six present,
// 120. Put a new row at the end of its section, or restore what it changes.
constexpr FairyguiListCase kFairyguiListCases[] = {
    {"fairygui.UIPackage:addPackage(demo) ls = keep(fairygui.UIPackage:createObject('Demo', 'Lists')) "
     "lst = ls:getChild('list') return j(tolua.type(lst), lst:getNumItems(), lst:getDefaultItem(), lst:isVirtual())",
     "fairygui.GList,20,ui://demo0001cmp50,false"},

    // ---- GList: the pool overloads ----
    {"local o = lst:addItemFromPool() return j(o:getParent() == lst, lst:getNumItems())", "true,21"},
    {"local o = lst:addItemFromPool('ui://Demo/ListItem') return j(o:getParent() == lst, lst:getNumItems())", "true,22"},
    {"return lst:addItemFromPool({})",
     "error: case:1: fairygui.GList:addItemFromPool has wrong number of arguments: 1, was expecting 0 \n"},
    {"return lst:addItemFromPool('a', 'b')",
     "error: case:1: fairygui.GList:addItemFromPool has wrong number of arguments: 2, was expecting 0 \n"},
    {"local o = lst:getFromPool() return j(tolua.type(o) ~= 'nil', o:getParent(), lst:getNumItems())", "true,nil,22"},
    {"return j(lst:getFromPool('ui://Demo/none'), lst:getFromPool(''):getParent())", "nil,nil"},
    {"return lst:getFromPool(1, 2)",
     "error: case:1: fairygui.GList:getFromPool has wrong number of arguments: 2, was expecting 0 \n"},
    {"return lst:removeChildrenToPool(2)",
     "error: case:1: fairygui.GList:removeChildrenToPool has wrong number of arguments: 1, was expecting 0 \n"},
    {"return lst:removeChildrenToPool('a', 1)",
     "error: case:1: fairygui.GList:removeChildrenToPool has wrong number of arguments: 2, was expecting 0 \n"},
    {"lst:removeChildrenToPool(20, 22) return lst:getNumItems()", "20"},
    // Indices outside the items are ignored.
    {"lst:removeChildToPoolAt(99) lst:removeChildToPoolAt(-1) lst:removeChildrenToPool(30, 40) "
     "lst:removeChildrenToPool(-5, -1) return lst:getNumItems()",
     "20"},
    {"lst:removeChildToPoolAt(19) lst:removeChildToPool(lst:getChildAt(18)) lst:removeChildToPool(nil) "
     "lst:returnToPool(nil) return lst:getNumItems()",
     "18"},
    {"local p = lst:getItemPool() return j(tolua.type(p), p:getObject(''), p:getObject('ui://Demo/ListItem'):getParent())",
     "fairygui.GObjectPool,nil,nil"},

    // ---- GList: counts and sizes ----
    {"lst:setNumItems(20) lst:setNumItems(10001) local a = lst:getNumItems() lst:setNumItems(-3) "
     "local b = lst:getNumItems() lst:setNumItems(3) return j(a, b, lst:getNumItems())",
     "10000,0,3"},
    {"lst:setNumItems(6) lst:resizeToFit(4) local a = lst:getViewHeight() lst:resizeToFit(2, 100) "
     "local b = lst:getViewHeight() lst:resizeToFit(10001) return j(a, b, lst:getViewHeight())",
     "80,100,120"},
    // A negative count fits no item: the minimum size alone.
    {"lst:resizeToFit(-2147483648, 30) local a = lst:getViewHeight() lst:resizeToFit(-1, 20) return j(a, lst:getViewHeight())",
     "30,20"},
    {"return lst:resizeToFit('x')",
     "error: case:1: fairygui.GList:resizeToFit has wrong number of arguments: 1, was expecting 1 \n"},
    {"return lst:resizeToFit()",
     "error: case:1: fairygui.GList:resizeToFit has wrong number of arguments: 0, was expecting 1 \n"},
    {"lst:resizeToFit(5) lst:setNumItems(20) return j(lst:itemIndexToChildIndex(3), lst:childIndexToItemIndex(4))", "3,4"},

    // ---- GList: selection ----
    {"lst:setSelectedIndex(1) lst:setSelectionMode(1) return j(lst:getSelectionMode(), lst:getSelectedIndex())", "1,1"},
    {"lst:addSelection(3, false) local t = {} local r = lst:getSelection(t) return j(r == lst, #t, lst:getSelectedIndex())",
     "true,0,1"},
    {"return lst:getSelection('x')", "error: case:1: invalid arguments in function 'lua_cocos2dx_fairygui_GList_getSelection'"},
    {"lst:removeSelection(1) local a = lst:getSelectedIndex() lst:clearSelection() local b = lst:getSelectedIndex() "
     "lst:selectAll() local c = lst:getSelectedIndex() lst:selectReverse() return j(a, b, c, lst:getSelectedIndex())",
     "3,-1,0,-1"},
    {"lst:setSelectionMode(0) lst:setSelectedIndex(2) lst:handleArrowKey(5) return lst:getSelectedIndex()", "3"},
    {"lst:setSelectionController(nil) return j(lst:getSelectionController(), lst:addSelection(1))",
     "error: case:1: fairygui.GList:addSelection has wrong number of arguments: 1, was expecting 2 \n"},
    {"lst:setSelectionController(ls:getController('none')) return lst:getSelectionController()", "nil"},

    // ---- GList: layout members, plain stores ----
    {"lst:setLineGap(5) lst:setColumnGap(6) lst:setLineCount(2) lst:setColumnCount(3) lst:setAlign(1) "
     "lst:setVerticalAlign(2) lst:setAutoResizeItem(false) "
     "return j(lst:getLineGap(), lst:getColumnGap(), lst:getLineCount(), lst:getColumnCount(), lst:getAlign(), "
     "lst:getVerticalAlign(), lst:getAutoResizeItem())",
     "5,6,2,3,1,2,false"},
    {"lst:setLayout(1) local a = lst:getLayout() lst:setLayout(0) lst:setLineGap(0) "
     "return j(a, lst:getLayout(), lst:setFoldInvisibleItems(true) == lst)",
     "1,0,true"},
    {"lst:setDefaultItem('ui://Demo/red') local a = lst:getDefaultItem() lst:setDefaultItem('ui://demo0001cmp50') return a",
     "ui://demo0001img1"},
    {"return lst:setNumItems('x')", "error: case:1: invalid arguments in function 'lua_cocos2dx_fairygui_GList_setNumItems'"},
    // The item scrolled into view (a small one keeps its own height below it):
    // the pane's position after an immediate move.
    {"lst:scrollToView(15) local a = lst:getScrollPane():getPosY() local it = lst:getChildAt(15) "
     "local fits = a == it:getY() + it:getHeight() * 2 - lst:getScrollPane():getViewSize().height "
     "lst:scrollToView(0, false, true) return j(a > 0, fits, lst:getScrollPane():getPosY())",
     "true,true,0"},
    {"return lst:scrollToView()", "error: case:1: fairygui.GList:scrollToView has wrong number of arguments: 0, was expecting 1 \n"},
    // A virtual list is not held to the plain list's bound.
    {"vl = keep(fairygui.UIPackage:createObject('Demo', 'Lists')):getChild('list') vl:setVirtual() "
     "vl:setNumItems(20000) return j(vl:isVirtual(), vl:getNumItems())",
     "true,20000"},
    // Every count reaches the toolkit: the virtual list's 20000 items are fitted.
    {"vl:resizeToFit(1) local one = vl:getViewHeight() vl:resizeToFit(vl:getNumItems(), 5) "
     "return j(one > 0, vl:getViewHeight() == 20000 * one + 19999 * vl:getLineGap())",
     "true,true"},
    {"local l = keep(fairygui.UIPackage:createObject('Demo', 'Lists')):getChild('list') l:setVirtualAndLoop() "
     "l:setNumItems(5) l:refreshVirtualList() return j(l:isVirtual(), l:getNumItems())",
     "true,5"},
    // Without a scroll pane a list stays plain.
    {"local l = fairygui.GList:create() l:setVirtual() return l:isVirtual()", "false"},
    {"return j(tolua.type(fairygui.GList:new()), tolua.type(fairygui.GList:create()))", "fairygui.GList,fairygui.GList"},
    {"return fairygui.GList:create(1)",
     "error: case:1: fairygui.GList:create has wrong number of arguments: 1, was expecting 0\n "},

    // ---- GObjectPool ----
    {"pool = fairygui.GObjectPool:new() local a = pool:getObject('ui://Demo/red') pool:returnObject(a) "
     "local b = pool:getObject('ui://Demo/red') pool:returnObject(nil) "
     "return j(tolua.type(pool), a ~= nil, a == b, pool:getObject(''))",
     "fairygui.GObjectPool,true,true,nil"},
    {"return fairygui.GObjectPool:new(1)",
     "error: case:1: fairygui.GObjectPool:GObjectPool has wrong number of arguments: 1, was expecting 0 \n"},
    {"pool = nil collectgarbage() collectgarbage() return 1", "1"},
    // A list's pool kept by a script ends with the list.
    {"local l = fairygui.GList:create() keptPool = l:getItemPool() local a = tolua.type(keptPool) step(1, 0.01) return a",
     "fairygui.GObjectPool"},
    {"return keptPool:getObject('ui://Demo/red')",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_fairygui_GObjectPool_getObject'"},

    // ---- GLoader ----
    {"ld = keep(fairygui.GLoader:create()) ld:setSize(40, 40) ld:setURL('ui://Demo/red') "
     "return j(ld:getURL(), ld:getContentSize().width, ld:getContentSize().height, ld:getComponent())",
     "ui://Demo/red,16,16,nil"},
    {"ld:setAlign(1) ld:setVerticalAlign(2) ld:setFill(1) ld:setAutoSize(false) ld:setShrinkOnly(true) "
     "return j(ld:getAlign(), ld:getVerticalAlign(), ld:getFill(), ld:getAutoSize(), ld:isShrinkOnly())",
     "1,2,1,false,true"},
    {"ld:setColor({r = 255, b = 10}) local c = ld:getColor() return j(c.r, c.g, c.b)", "255,0,10"},
    {"ld:setFillMethod(1) ld:setFillOrigin(2) ld:setFillClockwise(true) ld:setFillAmount(0.5) "
     "return j(ld:getFillMethod(), ld:getFillOrigin(), ld:isFillClockwise(), ld:getFillAmount())",
     "1,2,true,0.5"},
    {"ld:setPlaying(false) ld:setFrame(0) return j(ld:isPlaying(), ld:getFrame())", "false,0"},
    {"ld:setURL('ui://Demo/Main') return tolua.type(ld:getComponent())", "fairygui.GComponent"},
    {"return ld:setURL()", "error: case:1: fairygui.GLoader:setURL has wrong number of arguments: 0, was expecting 1 \n"},
    {"return j(tolua.type(fairygui.GLoader:new()), fairygui.GLoader:new():getURL())", "fairygui.GLoader,"},
    // A bare-constructed loader keeps the URL only; its content calls are neutral.
    {"local b = fairygui.GLoader:new() b:setURL('ui://Demo/red') b:setFillAmount(0.5) b:setFillMethod(1) b:setColor({r = 1}) "
     "b:setPlaying(false) b:setGrayed(true) b:setSize(10, 10) "
     "return j(b:getURL(), b:getFillAmount(), b:getFillMethod(), b:isFillClockwise(), b:getContentSize().width, b:getColor().g)",
     "ui://Demo/red,0,0,false,0,255"},

    // ---- GMovieClip ----
    {"mc = keep(fairygui.UIPackage:createObject('Demo', 'clip')) mc:setPlaying(false) mc:setFrame(1) "
     "return j(tolua.type(mc), mc:isPlaying(), mc:getFrame())",
     "fairygui.GMovieClip,false,1"},
    {"mc:setTimeScale(2) mc:setFlip(1) mc:setColor({r = 10, g = 20}) local c = mc:getColor() "
     "return j(mc:getTimeScale(), mc:getFlip(), c.r, c.g, c.b)",
     "2,1,10,20,0"},
    {"return mc:setPlaySettings(1, 2, 3, 4, 5, 6)",
     "error: case:1: fairygui.GMovieClip:setPlaySettings has wrong number of arguments: 6, was expecting 0 \n"},
    {"return mc:setPlaySettings('x')",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_fairygui_GMovieClip_setPlaySettings'"},
    // The callback is counted, never called; the whole clip plays.
    {"mcDone = false mc:setTimeScale(1) mc:setFrame(0) mc:setPlaySettings(0, -1, 1, -1, function() mcDone = true end) "
     "mc:setPlaying(true) step(20, 0.1) return j(mcDone, mc:isPlaying())",
     "false,true"},
    {"mc:setPlaySettings() mc:advance(0.5) return mc:setPlaySettings(0, 1) == mc", "true"},
    {"return j(tolua.type(fairygui.GMovieClip:new()), tolua.type(fairygui.GMovieClip:create()), fairygui.GMovieClip:create():isPlaying())",
     "fairygui.GMovieClip,fairygui.GMovieClip,true"},
    // A bare-constructed clip has no action: neutral results.
    {"local m = fairygui.GMovieClip:new() m:setPlaying(false) m:setFrame(2) m:setTimeScale(3) m:setPlaySettings() m:advance(1) "
     "m:setGrayed(true) m:setColor({g = 1}) m:setFlip(1) return j(m:getFrame(), m:getTimeScale(), m:isPlaying(), m:getFlip(), m:getColor().r)",
     "0,1,false,0,255"},

    // ---- ScrollPane: immediate and animated moves ----
    {"sc = keep(fairygui.UIPackage:createObject('Demo', 'Scroll')) fairygui.GRoot:getInstance():addChild(sc) step(1, 0.01) "
     "sp = sc:getScrollPane() return j(tolua.type(sp), sp:getOwner() == sc, sp:getPosY(), sp:getScrollStep(), sp:getContentSize().height, "
     "sp:getViewSize().height, sp:getHeader(), sp:getFooter())",
     "fairygui.ScrollPane,true,0,25,490,150,nil,nil"},
    // An immediate move: the position at once, the content on the next frame.
    {"sp:scrollDown() local a = sp:getScrollingPosY() step(1, 0.01) return j(sp:getPosY(), a == 0, sp:getScrollingPosY())",
     "25,true,25"},
    // An animated move: the position at once, the content on its way, then there.
    {"sp:scrollDown(2, true) local a = sp:getPosY() step(3, 0.05) local b = sp:getScrollingPosY() step(20, 0.1) "
     "return j(a, b > 25 and b < 75, sp:getPosY(), sp:getScrollingPosY())",
     "75,true,75,75"},
    {"sp:scrollUp() local a = sp:getPosY() sp:scrollUp(10) return j(a, sp:getPosY(), sp:getScrollingPosX(), sp:getPageX())",
     "50,0,0,0"},
    {"sp:setPosY(100) return j(sp:getPosY(), sp:getPercY() > 0.29 and sp:getPercY() < 0.3)", "100,true"},
    {"return sp:setPosY(100, 'x')", "error: case:1: invalid arguments in function 'lua_cocos2dx_fairygui_ScrollPane_setPosY'"},
    {"return sp:setPosY()", "error: case:1: fairygui.ScrollPane:setPosY has wrong number of arguments: 0, was expecting 1 \n"},
    {"sp:setPercY(0.5) local a = sp:getPosY() sp:setPercY(1, true) step(10, 0.1) return j(a, sp:getPosY(), sp:isBottomMost())",
     "170,340,true"},
    {"sp:scrollTop() local a = sp:getPosY() sp:scrollBottom() local b = sp:getPosY() sp:scrollTop(true) step(10, 0.1) "
     "return j(a, b, sp:getPosY(), sp:getPageY(), sp:getPosX(), sp:getPercX(), sp:isRightMost())",
     "0,340,0,0,0,0,true"},
    {"sp:setPosX(5) sp:setPercX(0.5) sp:setPageX(1) sp:setPageY(0) sp:scrollLeft() sp:scrollRight(1, false) "
     "return j(sp:getPosX(), sp:getPosY())",
     "0,0"},
    // A small rectangle keeps its own height of room below it.
    {"sp:scrollToView({x = 0, y = 200, width = 10, height = 10}) return sp:getPosY()", "70"},
    {"sp:scrollToView(sc:getChild('item9')) local a = sp:getPosY() sp:scrollToView(sc:getChild('item0'), false, true) "
     "return j(a, sp:getPosY(), sp:isChildInView(sc:getChild('item0')), sp:isChildInView(sc:getChild('item9')), "
     "sp:isChildInView(nil))",
     "340,0,true,false,false"},
    {"sp:scrollToView(nil) sp:scrollToView({}, true) step(5, 0.1) return sp:getPosY()", "0"},
    {"return sp:scrollToView(5)",
     "error: case:1: fairygui.ScrollPane:scrollToView has wrong number of arguments: 1, was expecting 1 \n"},
    {"return sp:scrollToView({}, 'x')",
     "error: case:1: fairygui.ScrollPane:scrollToView has wrong number of arguments: 2, was expecting 1 \n"},
    {"return sp:scrollDown('x')", "error: case:1: invalid arguments in function 'lua_cocos2dx_fairygui_ScrollPane_scrollDown'"},
    {"return sp:scrollDown(1, true, 3)",
     "error: case:1: fairygui.ScrollPane:scrollDown has wrong number of arguments: 3, was expecting 0 \n"},
    // Plain stores of the flags and the rate.
    {"sp:setSnapToItem(true) sp:setPageMode(true) sp:setBouncebackEffect(false) sp:setTouchEffect(false) "
     "sp:setMouseWheelEnabled(false) sp:setInertiaDisabled(true) sp:setDecelerationRate(0.5) "
     "return j(sp:isSnapToItem(), sp:isPageMode(), sp:isBouncebackEffect(), sp:isTouchEffect(), sp:isMouseWheelEnabled(), "
     "sp:isInertiaDisabled(), sp:getDecelerationRate(), sp:getPosY())",
     "true,true,false,false,false,true,0.5,0"},
    // Snapping off again: the step is not rounded to an item.
    {"sp:setPageMode(false) sp:setSnapToItem(false) sp:setScrollStep(10) sp:scrollDown() sp:setPageController(nil) sp:lockHeader(0) sp:lockFooter(0) "
     "sp:cancelDragging() step(1, 0.01) return j(sp:getScrollStep(), sp:getPosY(), sp:getPageController(), "
     "fairygui.ScrollPane:getDraggingPane(), sp:getFUIInnerContainerPosY())",
     "10,10,nil,nil,-10"},
    {"local bar = sp:getVtScrollBar() return j(tolua.type(bar), bar:getMinSize(), sp:getHzScrollBar())",
     "fairygui.GScrollBar,24,nil"},
    {"return fairygui.ScrollPane:new(nil)",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_fairygui_ScrollPane_constructor'"},
    {"return fairygui.ScrollPane:new(fairygui.GComponent:new())",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_fairygui_ScrollPane_constructor'"},
    {"return fairygui.ScrollPane:new()",
     "error: case:1: fairygui.ScrollPane:ScrollPane has wrong number of arguments: 0, was expecting 1 \n"},
    {"return sp:setup(nil)", "error: case:1: invalid arguments in function 'lua_cocos2dx_fairygui_ScrollPane_setup'"},
    {"local c = fairygui.GComponent:create() local p = fairygui.ScrollPane:new(c) c = nil collectgarbage() "
     "return j(tolua.type(p), tolua.type(p:getOwner()), p:getPosY())",
     "fairygui.ScrollPane,fairygui.GComponent,0"},

    // ---- GScrollBar ----
    {"sbar = sp:getVtScrollBar() sbar:setScrollPane(nil, true) sbar:setDisplayPerc(0.5) sbar:setScrollPerc(1) "
     "return j(tolua.type(fairygui.GScrollBar:create()), tolua.type(fairygui.GScrollBar:new()), sbar:getMinSize())",
     "fairygui.GScrollBar,fairygui.GScrollBar,24"},
    {"return sbar:setScrollPane(sp)",
     "error: case:1: fairygui.GScrollBar:setScrollPane has wrong number of arguments: 1, was expecting 2 \n"},

    // ---- Transition on the manual clock ----
    {"an = keep(fairygui.UIPackage:createObject('Demo', 'Anim')) t0 = an:getTransition('t0') box = an:getChild('Box') "
     "return j(tolua.type(t0), t0:getOwner() == an, t0:isPlaying(), t0:getTimeScale(), "
     "string.format('%.2f %.2f', t0:getLabelTime('fade'), t0:getLabelTime('slid')))",
     "fairygui.Transition,true,false,1,0.60 0.50"},
    {"local n = t0:getLabelTime('none') return n ~= n", "true"},
    {"t0:play() local a = t0:isPlaying() step(3, 0.1) local x = box:getX() step(3, 0.1) local alpha = box:getAlpha() "
     "step(3, 0.1) return j(a, x > 10 and x < 60, alpha, box:isVisible(), box:getX(), t0:isPlaying())",
     "true,true,0.5,false,60,false"},
    // Twice after half a second: nothing moves during the delay.
    {"box:setVisible(true) box:setAlpha(1) box:setX(0) t0:play(2, 0.5) step(4, 0.1) local a = box:getX() step(3, 0.1) "
     "local b = t0:isPlaying() step(20, 0.1) return j(a, b, t0:isPlaying())",
     "0,true,false"},
    // The range from 0.2 to 0.8 starts inside the slide.
    {"box:setVisible(true) box:setAlpha(1) t0:play(1, 0, 0.2, 0.8) step(1, 0.01) local x = box:getX() step(20, 0.1) "
     "return j(x > 10, box:isVisible(), t0:isPlaying())",
     "true,false,false"},
    {"tDone = false t0:play(function() tDone = true end) step(20, 0.1) return j(tDone, t0:isPlaying())", "false,false"},
    {"t0:play(1, 0, function() tDone = true end) t0:stop() t0:play(1, 0, 0, 0.3, function() tDone = true end) "
     "t0:stop(true, true) return j(tDone, t0:isPlaying())",
     "false,false"},
    {"return t0:play('x')", "error: case:1: fairygui.Transition:play has wrong number of arguments: 1, was expecting 4 \n"},
    {"return t0:play(1, 2, 3, 4, 5, 6)",
     "error: case:1: fairygui.Transition:play has wrong number of arguments: 6, was expecting 4 \n"},
    {"return t0:stop(true)", "error: case:1: fairygui.Transition:stop has wrong number of arguments: 1, was expecting 0 \n"},
    {"return t0:playReverse(1, 2, 3, 4)",
     "error: case:1: fairygui.Transition:playReverse has wrong number of arguments: 4, was expecting 0 \n"},
    {"box:setVisible(true) box:setAlpha(1) box:setX(60) t0:playReverse() local a = t0:isPlaying() step(20, 0.1) "
     "t0:playReverse(1, 0, function() tDone = true end) t0:stop() return j(a, box:getX(), tDone, t0:isPlaying())",
     "true,10,false,false"},
    {"return j(t0:setHook('slide', function() error('never') end) == t0, t0:clearHooks() == t0)", "true,true"},
    {"return t0:setHook('slide')", "error: case:1: fairygui.Transition:setHook has wrong number of arguments: 1, was expecting 2 \n"},
    {"t0:setTimeScale(2) local a = t0:getTimeScale() t0:setTimeScale(1) t0:setDuration('slide', 1) t0:setValue('slide', {5, 6}) "
     "t0:setTarget('slide', nil) t0:setTarget('slide', box) t0:changePlayTimes(2) t0:setAutoPlay(false, 1, 0) "
     "t0:setPaused(false) t0:updateFromRelations('n0', 1, 1) t0:onOwnerAddedToStage() t0:onOwnerRemovedFromStage() "
     "return j(a, string.format('%.2f', t0:getLabelTime('slid')))",
     "2,1.00"},
    {"return fairygui.Transition:new(nil)",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_fairygui_Transition_constructor'"},
    {"return fairygui.Transition:new()",
     "error: case:1: fairygui.Transition:Transition has wrong number of arguments: 0, was expecting 1 \n"},
    {"return t0:setup(nil)", "error: case:1: invalid arguments in function 'lua_cocos2dx_fairygui_Transition_setup'"},
    {"local t = fairygui.Transition:new(fairygui.GComponent:create()) collectgarbage() t:play() "
     "return j(tolua.type(t), tolua.type(t:getOwner()), t:isPlaying())",
     "fairygui.Transition,fairygui.GComponent,false"},

    // ---- GTree and GTreeNode ----
    {"tc = keep(fairygui.UIPackage:createObject('Demo', 'Tree')) tree = tc:getChild('tree') root = tree:getRootNode() "
     "na = root:getChildAt(0) nb = root:getChildAt(1) "
     "return j(tolua.type(tree), tolua.type(root), root:numChildren(), na:getText(), nb:getText(), na:isFolder(), "
     "na:getTree() == tree, tree:getIndent(), tree:getClickToExpand())",
     "fairygui.GTree,fairygui.GTreeNode,2,A,B,true,true,30,1"},
    {"tree:setIndent(40) tree:setClickToExpand(2) return j(tree:getIndent(), tree:getClickToExpand())", "40,2"},
    {"tree:expandAll(root) local a = tree:getNumItems() tree:collapseAll(root) "
     "return j(a, tree:getNumItems(), root:isExpanded(), na:isExpanded())",
     "5,2,true,false"},
    {"tree:expandAll(nil) tree:collapseAll(nil) return tree:getNumItems()", "2"},
    {"return tree:expandAll()", "error: case:1: fairygui.GTree:expandAll has wrong number of arguments: 0, was expecting 1 \n"},
    {"tree:selectNode(nb) local a = tree:getSelectedNode() == nb tree:unselectNode(nb) tree:selectNode(nil) "
     "tree:unselectNode(nil) return j(a, tree:getSelectedNode())",
     "true,nil"},
    {"tree:selectNode(na:getChildAt(1), true) return j(na:isExpanded(), tree:getSelectedNode():getText())", "true,A2"},
    {"return tree:selectNode(na, 'x')", "error: case:1: invalid arguments in function 'lua_cocos2dx_fairygui_GTree_selectNode'"},
    {"return tree:selectNode()", "error: case:1: fairygui.GTree:selectNode has wrong number of arguments: 0, was expecting 1 \n"},
    {"local a1 = na:getChildAt(0) return j(a1:getParent() == na, a1:getNextSibling():getText(), a1:getPrevSibling(), "
     "na:getChildIndex(a1), a1:getCell():getText(), na:getChildAt(9), na:getChildAt(-1))",
     "true,A2,nil,0,A1,nil,nil"},
    {"local n = fairygui.GTreeNode:create() n:setText('x') return j(n:isFolder(), n:getText(), n:getIcon(), n:getCell(), "
     "n:getTree(), n:getParent(), n:getData())",
     "false,,,nil,nil,nil,nil"},
    {"local f = fairygui.GTreeNode:create(true) local g = fairygui.GTreeNode:create(true, 'ui://Demo/TreeCell') "
     "return j(f:isFolder(), g:isFolder(), tolua.type(fairygui.GTreeNode:new()), fairygui.GTreeNode:new():isFolder())",
     "true,true,fairygui.GTreeNode,false"},
    {"return fairygui.GTreeNode:create(1)",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_fairygui_GTreeNode_create'"},
    {"return fairygui.GTreeNode:create(true, '', 1)",
     "error: case:1: fairygui.GTreeNode:create has wrong number of arguments: 3, was expecting 0\n "},
    {"nn = keep(fairygui.GTreeNode:create()) local r = na:addChild(nn) nn:setText('N') "
     "return j(r == nn, na:numChildren(), tree:getNumItems(), nn:getText(), nn:getTree() == tree)",
     "true,3,5,N,true"},
    {"local z = fairygui.GTreeNode:create() local r = na:addChildAt(z, 0) local s = na:setChildIndexBefore(z, 3) "
     "na:setChildIndex(z, 1) local i = na:getChildIndex(z) na:swapChildren(z, nn) local k = na:getChildIndex(z) "
     "na:swapChildrenAt(0, 99) na:swapChildrenAt(0, 1) na:removeChild(z) "
     "return j(r == z, s, i, k, na:numChildren(), na:getChildAt(1):getText())",
     "true,2,1,3,3,A1"},
    {"return j(na:addChild(nil), na:addChildAt(nil, 0), na:setChildIndexBefore(nil, 0), na:getChildIndex(nil), "
     "na:removeChild(nil) == na, na:swapChildren(nil, nn) == na, na:numChildren())",
     "nil,nil,-1,-1,true,true,3"},
    {"na:removeChildAt(99) na:removeChildAt(-1) na:removeChildren(5, 9) local a = na:numChildren() na:removeChildren(2, 2) "
     "local b = na:numChildren() na:removeChildren() return j(a, b, na:numChildren(), tree:getNumItems())",
     "3,2,0,2"},
    {"return na:removeChildren(1)",
     "error: case:1: fairygui.GTreeNode:removeChildren has wrong number of arguments: 1, was expecting 0 \n"},
    {"return na:removeChildren('a', 'b')",
     "error: case:1: fairygui.GTreeNode:removeChildren has wrong number of arguments: 2, was expecting 0 \n"},
    // Data: a plain store, a new table each time.
    {"nb:setData({1, 2}) local a = nb:getData() local b = nb:getData() return j(a ~= b, #a, a[1], a[2])", "true,2,1,2"},
    {"local t = {} t.me = t nb:setData(t) nb:setData('s') return nb:getData()", "s"},
    {"nb:setExpaned(true) local a = nb:isExpanded() nb:setExpaned(false) nb:setIcon('ui://Demo/red') "
     "return j(a, nb:isExpanded(), nb:getIcon())",
     "true,false,ui://Demo/red"},
    {"return j(tolua.type(fairygui.GTree:new()), tolua.type(fairygui.GTree:create()), fairygui.GTree:create():getIndent())",
     "fairygui.GTree,fairygui.GTree,30"},
    {"local t = fairygui.GTree:new() t:expandAll(nil) t:collapseAll(nil) t:selectNode(nil) return t:getRootNode()", "nil"},
};

}  // namespace fairyguilistcases
