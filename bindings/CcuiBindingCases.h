// Script cases for the widget module "ccui": each row is a chunk and the text
// its "return" gives (or "error: ..."). Rows run in order in one state: later
// rows use the globals earlier ones set. They expect the globals
// CcuiCaseObjects pushes: `ninePath` (a 6 x 6 picture in the writable
// folder, also the sprite frame "nine_frame"), `foreignList` (a list view
// holding a widget of a class no module registers and a button-like widget),
// `cshape(node, w, h, ax, ay)` (size and anchor without the hand-written
// extensions) and the prelude's helpers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bindings/runtime/tolua_fix.h"
#include "engine/CCFileUtils.h"
#include "engine/CCSpriteFrame.h"
#include "engine/CCSpriteFrameCache.h"
#include "engine/CCTexture2D.h"
#include "engine/ui/UIScrollView.h"
#include "lua.hpp"
#include "script/LuaEngine.h"
#include "script/LuaStack.h"

namespace ccuicases {

// One script check: a Lua chunk and the text it must produce. The rows lean on the rest of the
// header: the prelude turns several values into one line of text, CcuiCaseObjects puts the shared
// globals into the state, and the receiver table names an expression that makes an object of a
// given class. The holder has to be built before the first row runs and must stay alive until the
// last one has finished. Both fields are bare pointers, so the text behind them has to outlive the
// row; string literals do.
struct CcuiBindingCase {
    // Variables marked local end with their chunk, the others stay for later rows, even across
    // sections: lp is made among the Widget rows and used by the layout parameter rows, and lcp
    // from the LayoutComponent rows returns in a Helper row. State builds up as well. The list lv
    // gets five items, a later row cuts it to three, and the next one adds three to reach six.
    // Moving, removing or adding a row can therefore change what later rows must expect.
    const char* code;
    const char* expected;
};

// A widget class no module registers: list views leave it out of getItems.
struct CcuiForeignWidget : cocos2d::ui::Widget {};

// cj counts its arguments with select('#'), so a nil in the middle or at the end is printed and
// not lost: cj(1, nil, true) gives "1 nil true". The extra parentheses around select cut its
// results to one value. A call in the last argument place still passes on all its results, so a
// function that returns nothing there adds no word. cfuncs walks a class table with pairs and
// counts the functions, leaving out tolua_ubox and names that begin with an underscore or a dot;
// the first row compares these counts class by class.
inline constexpr char kCcuiCasePrelude[] =
    "function cj(...) local t = {} for i = 1, select('#', ...) do t[#t + 1] = tostring((select(i, ...))) end "
    "return table.concat(t, ' ') end\n"
    "function csz(s) return s.width .. ' ' .. s.height end\n"
    "function cpt(p) return p.x .. ' ' .. p.y end\n"
    "function crect(r) return r.x .. ' ' .. r.y .. ' ' .. r.width .. ' ' .. r.height end\n"
    "function ccol(c) return c.r .. ' ' .. c.g .. ' ' .. c.b end\n"
    "function cfuncs(t) local k = 0 for name, f in pairs(t) do "
    "if type(f) == 'function' and not tostring(name):match('^[_.]') and name ~= 'tolua_ubox' then k = k + 1 end end "
    "return k end\n";

// The objects the rows expect (see the head of the file); released with the holder.
class CcuiCaseObjects {
public:
    // Builds everything in the order of need: the picture file first, then the global with its
    // path and the sprite frame that loads it, then the list, and last the helper functions. The
    // stack is used only while the constructor runs and is not kept, so the destructor works
    // without a Lua state. The globals stay in that state, and building a second holder on it
    // would overwrite them with its own.
    explicit CcuiCaseObjects(cocos2d::LuaStack* stack) {
        lua_State* L = stack->getLuaState();
        // The file name is appended without a separator, so this path has to end with one.
        const std::string dir = cocos2d::FileUtils::getInstance()->getWritablePath();
        // nine.png: red corners, green edges, a blue centre, 2 pixels each.
        std::vector<uint8_t> px(6 * 6 * 4, 255);
        // The buffer holds 6 x 6 x 4 = 144 bytes, all 255 at the start. The loops rewrite three of
        // the four bytes of each pixel and leave alpha alone, which keeps the whole picture
        // opaque.
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) {
                // True for the outer two columns or rows on either side, 0, 1, 4 and 5, and false
                // for the middle ones, 2 and 3. This splits the picture into a grid of nine 2 x 2
                // fields.
                const bool edgeX = x < 2 || x > 3, edgeY = y < 2 || y > 3;
                // Rows lie one after another without padding. The pixel at x = 4, y = 1 has index
                // 1 * 6 + 4 = 10 and starts at byte 40; the last one, index 35, starts at byte 140
                // and ends with the buffer.
                uint8_t* p = &px[static_cast<size_t>(y * 6 + x) * 4];
                // The three conditions exclude each other and one of them holds for each pixel, so
                // a pixel gets exactly one full colour channel. At (0, 0) both flags are true,
                // which gives red; at (3, 0) only edgeY is true, so the flags differ and the pixel
                // is green; at (2, 3) neither is true and it is blue. The colours follow the nine
                // slices that insets of 2 pixels cut out.
                p[0] = edgeX && edgeY ? 255 : 0;
                p[1] = edgeX != edgeY ? 255 : 0;
                p[2] = !edgeX && !edgeY ? 255 : 0;
            }
        // A new engine object starts with one reference, which belongs to this constructor. The
        // release after saving gives it back; the rest of the code works from the file and no
        // longer needs the image.
        auto* image = new cocos2d::Image();
        image->initWithRawData(px.data(), static_cast<ssize_t>(px.size()), 6, 6);
        // The file has to exist before the sprite frame below loads it and before a row uses
        // ninePath. Its size shows up in the expected texts: cap insets that start at (1, 1) and
        // ask for 100 x 100 come back as 1 1 5 5, since 6 - 1 = 5 pixels are left. Insets of 1 1 4
        // 4 leave 6 - 1 - 4 = 1 pixel on the right and at the bottom. Another picture size would
        // change these rows.
        image->saveToFile(dir + "nine.png");
        image->release();
        // Lua makes its own copy of the text, so the temporary string may end with this statement.
        // The global holds the full path, and a Layout row compares the file name reported by
        // getRenderFile with it.
        lua_pushstring(L, (dir + "nine.png").c_str());
        lua_setglobal(L, "ninePath");
        // The rectangle covers the whole picture, so the frame and the file describe the same 6 x
        // 6 pixels, and rows can load the picture either way: by path, or by frame name with a
        // second argument of 1. The cache is shared by the whole process, not tied to this Lua
        // state, which is why the destructor has to take the name out again.
        cocos2d::SpriteFrameCache::getInstance()->addSpriteFrame(
            cocos2d::SpriteFrame::create(dir + "nine.png", cocos2d::Rect(0, 0, 6, 6)), "nine_frame");
        list_ = cocos2d::ui::ListView::create();
        // create returns an autoreleased object that would go away when the pool is next drained.
        // This reference keeps the list for as long as the holder lives, whatever the scripts do
        // with the global.
        list_->retain();
        // Made with new, so there is one reference to give back. The list takes its own when the
        // item is added; after the release below the list alone keeps the widget, and it goes away
        // together with the list.
        auto* foreign = new CcuiForeignWidget();
        list_->pushBackCustomItem(foreign);
        foreign->release();
        // A plain ccui.Layout, added second on purpose. The row on foreignList expects one item
        // and finds this layout at index 1 of the Lua table. That shows that the unregistered
        // widget before it is skipped without leaving a hole: the result index moves on only for
        // items that are delivered. With the layout in first place the row could not tell the two
        // apart.
        list_->pushBackCustomItem(cocos2d::ui::Layout::create());
        // The type name given here decides which methods a script finds on the object, so it has
        // to match the C++ class. The pushed value stays on top of the stack until lua_setglobal
        // takes it off.
        stack->pushObject(list_, "ccui.ListView");
        lua_setglobal(L, "foreignList");
        // A lambda can serve as a Lua C function only while it captures nothing, so whatever it
        // needs must come from its arguments. It works on S, the state of the caller, and not on
        // L, because a call from a coroutine arrives with a different state. Scripts call it as
        // cshape(node, width, height, anchorX, anchorY), and it goes straight to the C++ setters,
        // so the rows can prepare nodes without depending on Lua methods for size and anchor.
        lua_pushcfunction(L, [](lua_State* S) -> int {
            // Any node is accepted, not just widgets. The LayoutComponent rows shape two cc.Node
            // objects, a 200 x 100 parent and its child. At half the width the child is 100 wide,
            // and a right margin of 10 puts it at x = 200 - 10 - 100 = 90. An object that is no
            // node, such as a layout parameter, ends as null here.
            auto* node = dynamic_cast<cocos2d::Node*>(toluafix_to_object(S, 1));
            // luaL_error leaves the function by a jump and does not come back; the return only
            // completes the statement. The check has to come before the setters, which go through
            // the pointer.
            if (node == nullptr) return luaL_error(S, "cshape: not a node");
            // Width and height are required: luaL_checknumber raises a Lua error when one is
            // missing or is not a number. The size is the base of many expected numbers. A scroll
            // view shaped 100 x 100 with an inner container 300 high starts at y = 100 - 300 =
            // -200, and a jump to 50 percent brings it to -100.
            node->setContentSize(cocos2d::Size(static_cast<float>(luaL_checknumber(S, 2)),
                                               static_cast<float>(luaL_checknumber(S, 3))));
            // Left-out anchor values mean 0, not the anchor the node had before, so cshape(n, 100,
            // 100) also moves the anchor to the lower left corner. Positions then name that
            // corner: in a box 160 high, three layouts 40 high with top margins of 5 stand at 160
            // - 5 - 40 = 115, then at 70 and 25. With an anchor of 0.5 the position is the middle,
            // so a 10 x 10 widget at the origin reaches from -5 to 5.
            node->setAnchorPoint(cocos2d::Vec2(static_cast<float>(luaL_optnumber(S, 4, 0)),
                                               static_cast<float>(luaL_optnumber(S, 5, 0))));
            // Drops the numbers and leaves the node as the only value, so that it becomes the
            // single result. The rows call cshape as a statement and ignore it.
            lua_settop(S, 1);
            return 1;
        });
        // An example of what the rows build with it: five items of 50 x 30, anchored at 0.5, in a
        // list with item margin 5, top padding 2 and bottom padding 4. The inner height is 5 * 30
        // + 4 * 5 + 2 + 4 = 176. The first item has its middle at 176 - 2 - 15 = 159, and the next
        // one sits 30 + 5 lower, at 124. A change to size or anchor handling here would shift all
        // these numbers.
        lua_setglobal(L, "cshape");
        // Defines the helpers as globals in the same state the rows use. The chunk only declares
        // functions and returns nothing, so it leaves no value on the Lua stack. It needs none of
        // the objects above, but the rows need both.
        luaL_dostring(L, kCcuiCasePrelude);
    }
    // Gives back the two things that reach beyond the Lua state: the list reference and the cached
    // frame. The picture file stays in the writable folder, and the Lua globals are not cleared.
    // Since foreignList no longer has the holder's reference behind it afterwards, scripts that
    // use it have to be finished by then.
    ~CcuiCaseObjects() {
        // Balances the retain in the constructor; if nobody else holds the list, it is destroyed
        // here together with its items.
        list_->release();
        // Without this a later test in the same process would still find a frame called
        // nine_frame. Removal goes by name, not by owner: if two holders live at the same time,
        // the end of the first takes the frame away from the second, so only one should exist at a
        // time.
        cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrameByName("nine_frame");
    }
    // A copy would hold the same list pointer without a retain of its own, and the two destructors
    // would release a single reference twice. Assignment is ruled out for the same reason.
    CcuiCaseObjects(const CcuiCaseObjects&) = delete;
    CcuiCaseObjects& operator=(const CcuiCaseObjects&) = delete;

private:
    // Holds one reference from the constructor to the destructor. It is set before the constructor
    // ends, so the destructor releases it without a null check.
    cocos2d::ui::ListView* list_ = nullptr;
};

// A sample receiver for the sweep (null for other tables).
inline const char* CcuiSweepReceiver(const std::string& table) {
    // Each pair is a Lua class name and an expression that gives an object of that class when a
    // script evaluates it. Two entries differ from the usual create call: ccui.AbstractCheckButton
    // is served by a check box, and a layout component is obtained by binding it to a fresh node.
    // A class such as ccui.Helper, whose functions the rows call on the class table itself, has no
    // entry. The texts are literals, so the returned pointer stays valid for the whole run and
    // must not be freed.
    static const char* const kReceivers[][2] = {
        {"ccui.Widget", "ccui.Widget:create()"},
        {"ccui.Layout", "ccui.Layout:create()"},
        {"ccui.RelativeBox", "ccui.RelativeBox:create()"},
        {"ccui.VBox", "ccui.VBox:create()"},
        {"ccui.HBox", "ccui.HBox:create()"},
        {"ccui.LayoutParameter", "ccui.LayoutParameter:create()"},
        {"ccui.LinearLayoutParameter", "ccui.LinearLayoutParameter:create()"},
        {"ccui.RelativeLayoutParameter", "ccui.RelativeLayoutParameter:create()"},
        {"ccui.LayoutComponent", "ccui.LayoutComponent:bindLayoutComponent(cc.Node:create())"},
        {"ccui.ScrollView", "ccui.ScrollView:create()"},
        {"ccui.ListView", "ccui.ListView:create()"},
        {"ccui.PageView", "ccui.PageView:create()"},
        {"ccui.Scale9Sprite", "ccui.Scale9Sprite:create()"},
        {"ccui.AbstractCheckButton", "ccui.CheckBox:create()"},
        {"ccui.CheckBox", "ccui.CheckBox:create()"},
        {"ccui.RadioButton", "ccui.RadioButton:create()"},
        {"ccui.RadioButtonGroup", "ccui.RadioButtonGroup:create()"},
        {"ccui.Button", "ccui.Button:create()"},
        {"ccui.ImageView", "ccui.ImageView:create()"},
        {"ccui.LoadingBar", "ccui.LoadingBar:create()"},
        {"ccui.Slider", "ccui.Slider:create()"},
        {"ccui.TabControl", "ccui.TabControl:create()"},
        {"ccui.TabHeader", "ccui.TabHeader:create()"},
    };
    // Compares the whole name including the module prefix and its case, so "Button" does not match
    // "ccui.Button". The names are all different, so the order of the pairs does not affect the
    // result.
    for (const auto& r : kReceivers)
        if (table == r[0]) return r[1];
    // A caller has to test for null before it builds a script from the result.
    return nullptr;
}

inline const CcuiBindingCase kCcuiBindingCases[] = {
    // ----- the module: 35 rows, counts, bases -----
    // LayoutParameter: its six rows and the ui module's margin pair; Widget
    // and ListView with the listener methods the ui module adds.
    {"local n = {} for _, c in ipairs({'Widget', 'Layout', 'RelativeBox', 'LayoutParameter', 'LinearLayoutParameter', "
     "'RelativeLayoutParameter', 'LayoutComponent', 'ScrollView', 'VBox', 'ListView', 'PageView', 'HBox', 'Helper', "
     "'Scale9Sprite'}) do n[#n + 1] = c .. ' ' .. cfuncs(ccui[c]) end return table.concat(n, ',')",
     "Widget 71,Layout 37,RelativeBox 3,LayoutParameter 8,LinearLayoutParameter 4,RelativeLayoutParameter 8,"
     "LayoutComponent 52,ScrollView 64,VBox 3,ListView 46,PageView 33,HBox 3,Helper 8,Scale9Sprite 33"},
    {"local k = 0 for _ in pairs(ccui) do k = k + 1 end return cj(k >= 35, type(ccui.Button), type(ccui.RichElementImage), "
     "type(ccui.EditBox))",
     "true table table table"},
    {"return cj(ccui.Helper.create, ccui.Helper.getPosition, ccui.Helper.seekWidgetByName ~= nil)", "nil nil true"},
    {"local lv = ccui.ListView:create() return cj(lv.setClippingEnabled ~= nil, lv.setTouchEnabled ~= nil, "
     "lv.addChild ~= nil, ccui.Scale9Sprite:create().setTextureRect ~= nil, ccui.Scale9Sprite:create().hitTest)",
     "true true true true nil"},

    // A constructor makes a usable object of its own class (a scroll view has
    // its inner container; a page view runs horizontally).
    {"return cj(tolua.type(ccui.Layout:new()), tolua.type(ccui.ScrollView:new():getInnerContainer()), "
     "tolua.type(ccui.LayoutComponent:new()), ccui.LinearLayoutParameter:new():getGravity(), "
     "ccui.PageView:new():getDirection(), ccui.ScrollView:new():getDirection(), ccui.Layout:new():getLayoutType())",
     "ccui.Layout ccui.Layout ccui.LayoutComponent 0 2 1 0"},
    // ----- Widget -----
    {"w = ccui.Widget:create() return tolua.type(w) .. ' ' .. tolua.type(ccui.Widget:new())", "ccui.Widget ccui.Widget"},
    {"return ccui.Widget:new(1)", "error: case:1: ccui.Widget:Widget has wrong number of arguments: 1, was expecting 0 \n"},
    {"return ccui.Widget:create(1)", "error: case:1: ccui.Widget:create has wrong number of arguments: 1, was expecting 0\n "},
    {"return ccui.Widget:enableDpadNavigation(true) == ccui.Widget and ccui.Widget:enableDpadNavigation(false) == ccui.Widget",
     "true"},
    {"return ccui.Widget:enableDpadNavigation()",
     "error: case:1: ccui.Widget:enableDpadNavigation has wrong number of arguments: 0, was expecting 1\n "},
    {"return w:updateSizeAndPosition('x')",
     "error: case:1: ccui.Widget:updateSizeAndPosition has wrong number of arguments: 1, was expecting 0 \n"},
    {"return w:updateSizeAndPosition() == w and w:updateSizeAndPosition({width = 10, height = 20}) == w", "true"},
    {"w:ignoreContentAdaptWithSize(false) cshape(w, 10, 10, 0.5, 0.5) "
     "return cj(w:hitTest({x = 0, y = 0}, nil, nil), w:hitTest({x = 20, y = 0}, nil, nil), w:isIgnoreContentAdaptWithSize())",
     "true false false"},
    {"return w:hitTest({x = 0, y = 0}, nil, 5)", "error: case:1: invalid arguments in function 'lua_cocos2dx_ui_Widget_hitTest'"},
    {"return w:setLayoutParameter(3)",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_ui_Widget_setLayoutParameter'"},
    {"return w:dispatchFocusEvent(w)",
     "error: case:1: ccui.Widget:dispatchFocusEvent has wrong number of arguments: 1, was expecting 2 \n"},
    {"return cj(w:getLeftBoundary(), w:getRightBoundary(), w:getBottomBoundary(), w:getTopBoundary(), "
     "csz(w:getCustomSize()), csz(w:getLayoutSize()), csz(w:getVirtualRendererSize()), w:getVirtualRenderer() == w)",
     "-5 5 -5 5 10 10 10 10 10 10 true"},
    {"w:setFlippedX(true) w:setFlippedY(true) w:setCallbackName('onOk') w:setCallbackType('Click') w:setActionTag(77) "
     "return cj(w:isFlippedX(), w:isFlippedY(), w:getCallbackName(), w:getCallbackType(), w:getActionTag())",
     "true true onOk Click 77"},
    {"w:setSwallowTouches(false) w:setPropagateTouchEvents(false) w:setTouchEnabled(true) w:setUnifySizeEnabled(true) "
     "w:setLayoutComponentEnabled(true) w:setFocusEnabled(false) "
     "return cj(w:isSwallowTouches(), w:isPropagateTouchEvents(), w:isTouchEnabled(), w:isUnifySizeEnabled(), "
     "w:isLayoutComponentEnabled(), w:isFocusEnabled())",
     "false false true true true false"},
    {"w:setUnifySizeEnabled(false) w:setLayoutComponentEnabled(false) w:setTouchEnabled(false) w:setFocusEnabled(true) "
     "w:setBright(false) local a = w:isBright() w:setBright(true) w:setBrightStyle(2) w:setHighlighted(true) "
     "local h = w:isHighlighted() w:setHighlighted(false) w:setEnabled(false) "
     "return cj(a, w:isBright(), h, w:isHighlighted(), w:isEnabled())",
     "false true true false false"},
    {"w:setEnabled(true) return cj(cpt(w:getTouchBeganPosition()), cpt(w:getTouchMovePosition()), "
     "cpt(w:getTouchEndPosition()), cpt(w:getWorldPosition()))",
     "0 0 0 0 0 0 0 0"},
    // Percent size and position follow the parent; values that are not finite are refused.
    {"par = ccui.Layout:create() cshape(par, 200, 100) c = ccui.Widget:create() c:ignoreContentAdaptWithSize(false) "
     "par:addChild(c) c:setSizeType(1) c:setSizePercent({x = 0.5, y = 0.25}) c:setPositionType(1) "
     "c:setPositionPercent({x = 0.5, y = 0.5}) c:setSizePercent({x = 0/0, y = 1}) c:setPositionPercent({x = 1/0, y = 0}) "
     "return cj(csz(c:getContentSize()), cpt(c:getSizePercent()), cpt(c:getPositionPercent()), c:getPositionX(), "
     "c:getPositionY(), c:getSizeType(), c:getPositionType())",
     "100 25 0.5 0.25 0.5 0.5 100 50 1 1"},
    {"return cj(c:isClippingParentContainsPoint({x = 500, y = 500}), par:setClippingEnabled(true) == par, "
     "c:isClippingParentContainsPoint({x = 500, y = 500}), c:isClippingParentContainsPoint({x = 10, y = 10}))",
     "true true false true"},
    {"return cj(c:propagateTouchEvent(0, c, nil) == c, c:interceptTouchEvent(2, nil, nil) == c)", "true true"},
    // Focus: request, current, next by direction in a vertical layout, loop.
    {"return cj(ccui.Widget:getCurrentFocusedWidget())", "nil"},
    {"fv = ccui.VBox:create() f1 = ccui.Widget:create() f2 = ccui.Widget:create() fv:addChild(f1) fv:addChild(f2) "
     "f1:requestFocus() local a = ccui.Widget:getCurrentFocusedWidget() == f1 "
     "local nx = f1:findNextFocusedWidget(3, f1) "
     "return cj(a, nx == f2, f2:isFocused(), f1:isFocused(), ccui.Widget:getCurrentFocusedWidget() == f2)",
     "true true true false true"},
    {"local stay = f2:findNextFocusedWidget(3, f2) fv:setLoopFocus(true) local wrap = f2:findNextFocusedWidget(3, f2) "
     "return cj(stay == f2, wrap == f1, fv:isLoopFocus(), fv:isPassFocusToChild())",
     "true true true true"},
    {"f1:onFocusChange(f1, f2) f2:setFocused(false) "
     "return cj(f1:isFocused(), f2:isFocused(), tostring(ccui.Widget:getCurrentFocusedWidget()), f1:dispatchFocusEvent(nil, nil) == f1)",
     "false false nil true"},
    // Layout parameters: stored, cloned, most-derived results.
    {"lp = ccui.LinearLayoutParameter:create() lp:setGravity(2) w:setLayoutParameter(lp) "
     "local got = w:getLayoutParameter() w:setLayoutParameter(nil) "
     "return cj(tolua.type(got), got:getGravity(), tostring(w:getLayoutParameter()))",
     "ccui.LinearLayoutParameter 2 nil"},
    {"w:setLayoutParameter(lp) w:setName('orig') local cl = w:clone() local bcl = ccui.VBox:create():clone() "
     "return cj(tolua.type(cl), cl:getName(), cl:getActionTag(), cl:getCallbackName(), tolua.type(cl:getLayoutParameter()), "
     "cl:getLayoutParameter() ~= lp, tolua.type(bcl), tolua.type(ccui.ListView:create():clone()))",
     "ccui.Widget orig 77 onOk ccui.LinearLayoutParameter true ccui.VBox ccui.ListView"},
    {"local l = ccui.Layout:create() l:addChild(ccui.Widget:create()) l:addChild(ccui.Layout:create()) "
     "return cj(l:clone():getChildrenCount(), tolua.type(l:clone()))",
     "2 ccui.Layout"},

    // ----- layout parameters -----
    {"return cj(ccui.LayoutParameter:create():getLayoutType(), lp:getLayoutType(), "
     "ccui.RelativeLayoutParameter:new():getLayoutType(), tolua.type(ccui.LayoutParameter:new()))",
     "0 1 2 ccui.LayoutParameter"},
    {"local c1 = lp:clone() local c2 = lp:createCloneInstance() "
     "return cj(tolua.type(c1), c1:getGravity(), tolua.type(c2), c2:getGravity())",
     "ccui.LinearLayoutParameter 2 ccui.LinearLayoutParameter 0"},
    {"local p = ccui.LinearLayoutParameter:create() return cj(p:copyProperties(lp) == p, p:getGravity(), p:copyProperties(nil) == p)",
     "true 2 true"},
    {"return lp:copyProperties(5)",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_ui_LayoutParameter_copyProperties'"},
    {"rp = ccui.RelativeLayoutParameter:create() rp:setAlign(19) rp:setRelativeName('me') rp:setRelativeToWidgetName('it') "
     "local c = rp:clone() return cj(rp:getAlign(), rp:getRelativeName(), rp:getRelativeToWidgetName(), tolua.type(c), "
     "c:getAlign(), c:getRelativeName(), c:getRelativeToWidgetName())",
     "19 me it ccui.RelativeLayoutParameter 19 me it"},
    {"return ccui.LinearLayoutParameter:create(1)",
     "error: case:1: ccui.LinearLayoutParameter:create has wrong number of arguments: 1, was expecting 0\n "},

    // ----- Layout -----
    {"ly = ccui.Layout:create() cshape(ly, 40, 30) return cj(tolua.type(ly), tolua.type(ccui.Layout:createInstance()), "
     "ly:getLayoutType(), ccui.VBox:create():getLayoutType(), ccui.HBox:create():getLayoutType(), "
     "ccui.RelativeBox:create():getLayoutType())",
     "ccui.Layout ccui.Layout 0 1 2 3"},
    {"return ly:setBackGroundColor(5)",
     "error: case:1: ccui.Layout:setBackGroundColor has wrong number of arguments: 1, was expecting 1 \n"},
    {"return ly:setBackGroundColor()",
     "error: case:1: ccui.Layout:setBackGroundColor has wrong number of arguments: 0, was expecting 1 \n"},
    {"ly:setBackGroundColorType(2) ly:setBackGroundColor({r = 1, g = 2, b = 3}) "
     "ly:setBackGroundColor({r = 10, g = 20, b = 30}, {r = 40, g = 50, b = 60}) ly:setBackGroundColorOpacity(300) "
     "ly:setBackGroundColorVector({x = 1, y = 0}) return cj(ly:getBackGroundColorType(), ccol(ly:getBackGroundColor()), "
     "ccol(ly:getBackGroundStartColor()), ccol(ly:getBackGroundEndColor()), ly:getBackGroundColorOpacity(), "
     "cpt(ly:getBackGroundColorVector()))",
     "2 1 2 3 10 20 30 40 50 60 44 1 0"},
    {"local f = ly:getRenderFile() return cj(f.type, '[' .. f.file .. ']', '[' .. f.plist .. ']')", "-1 [] []"},
    {"ly:setBackGroundImageScale9Enabled(true) ly:setBackGroundImage(ninePath) local f = ly:getRenderFile() "
     "return cj(f.type, f.file == ninePath, csz(ly:getBackGroundImageTextureSize()), ly:isBackGroundImageScale9Enabled())",
     "0 true 6 6 true"},
    {"ly:setBackGroundImage('nine_frame', 1) local f = ly:getRenderFile() ly:setBackGroundImageCapInsets({x = 1, y = 1, "
     "width = 100, height = 100}) ly:setBackGroundImageColor({r = 9, g = 8, b = 7}) ly:setBackGroundImageOpacity(256) "
     "return cj(f.type, f.file, crect(ly:getBackGroundImageCapInsets()), ccol(ly:getBackGroundImageColor()), "
     "ly:getBackGroundImageOpacity())",
     "1 nine_frame 1 1 5 5 9 8 7 0"},
    {"ly:removeBackGroundImage() return cj(ly:getRenderFile().type, csz(ly:getBackGroundImageTextureSize()))", "-1 0 0"},
    // A script that drops the protected children leaves the background
    // renderers valid; the page view's indicator and the scroll view's
    // container likewise.
    {"local l = ccui.Layout:create() l:setBackGroundColorType(1) l:setBackGroundImage(ninePath) "
     "l:removeAllProtectedChildren() l:setBackGroundColor({r = 1, g = 2, b = 3}) l:setBackGroundImageColor({r = 4, g = 5, b = 6}) "
     "l:setBackGroundImageCapInsets({x = 1, y = 1, width = 1, height = 1}) l:forceDoLayout() l:removeBackGroundImage() "
     "l:setBackGroundColorType(2) local p = ccui.PageView:create() p:setIndicatorEnabled(true) p:removeAllProtectedChildren() "
     "p:addPage(ccui.Layout:create()) p:setIndicatorEnabled(false) local s = ccui.ScrollView:create() "
     "s:getInnerContainer():removeFromParent() s:jumpToBottom() "
     "return cj(l:getBackGroundColorType(), l:getRenderFile().type, #p:getItems(), s:getChildrenCount())",
     "2 -1 1 1"},
    {"return ly:setBackGroundImage()",
     "error: case:1: ccui.Layout:setBackGroundImage has wrong number of arguments: 0, was expecting 1 \n"},
    {"return ly:setBackGroundImage({})",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_ui_Layout_setBackGroundImage'"},
    {"ly:setClippingEnabled(true) ly:setClippingType(1) ly:setLayoutType(1) ly:setPassFocusToChild(false) "
     "return cj(ly:isClippingEnabled(), ly:getClippingType(), ly:getLayoutType(), ly:isPassFocusToChild(), "
     "ly:requestDoLayout() == ly, ly:forceDoLayout() == ly, ly:addChild(nil) == ly, ly:getChildrenCount())",
     "true 1 1 false true true true 0"},
    // Three 40-high layouts in a 160-high vertical box with top margins 5.
    {"vb = ccui.VBox:create({width = 100, height = 160}) local ys = {} for i = 1, 3 do local k = ccui.Layout:create() "
     "cshape(k, 50, 40, 0, 0) local p = ccui.LinearLayoutParameter:create() p:setMargin({left = 0, top = 5, right = 0, "
     "bottom = 0}) k:setLayoutParameter(p) vb:addChild(k) ys[i] = k end vb:forceDoLayout() "
     "return cj(ys[1]:getPositionY(), ys[2]:getPositionY(), ys[3]:getPositionY(), csz(vb:getContentSize()))",
     "115 70 25 100 160"},
    // The same with sizes through layout components (no size setter of the node's own).
    {"local vb = ccui.VBox:create({width = 100, height = 160}) local ks = {} for i = 1, 3 do local k = ccui.Layout:create() "
     "local lc = ccui.LayoutComponent:bindLayoutComponent(k) lc:setSize({width = 50, height = 40}) "
     "lc:setAnchorPosition({x = 0, y = 0}) local p = ccui.LinearLayoutParameter:create() "
     "p:setMargin({left = 0, top = 5, right = 0, bottom = 0}) k:setLayoutParameter(p) vb:addChild(k) ks[i] = k end "
     "vb:forceDoLayout() return cj(ks[1]:getPositionY(), ks[2]:getPositionY(), ks[3]:getPositionY())",
     "115 70 25"},
    {"local p = ccui.LayoutParameter:create() local a = p:getMargin() p:setMargin({left = 4}) local b = p:getMargin() "
     "p:setMargin({left = 1, top = 'x', right = 0/0, bottom = 2}) local c = p:getMargin() "
     "return cj(a.left, a.top, a.right, a.bottom, b.left, b.top, b.right, b.bottom, c.left, c.bottom)",
     "0 0 0 0 4 0 0 0 4 0"},
    {"return ccui.LayoutParameter:create():getMargin(1)",
     "error: case:1: 'getMargin' function of LayoutParameter has wrong number of arguments: 1, was expecting 0\n"},
    {"return ccui.LayoutParameter:create():setMargin()",
     "error: case:1: 'setMargin' function of LayoutParameter has wrong number of arguments: 0, was expecting 1\n"},
    {"return ccui.LayoutParameter.setMargin(5, {})",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_ui_LayoutParameter_setMargin'"},
    {"return pcall(ccui.LayoutParameter:create().setMargin, ccui.LinearLayoutParameter:create(), 5)", "false"},
    // Children without a margin lay out with zero margins; gravity places them.
    {"vb = ccui.VBox:create({width = 100, height = 160}) local ks = {} for i = 1, 3 do local k = ccui.Layout:create() "
     "cshape(k, 50, 40, 0, 0) local p = ccui.LinearLayoutParameter:create() p:setGravity(i == 1 and 3 or (i == 2 and 6 or 0)) "
     "k:setLayoutParameter(p) vb:addChild(k) ks[i] = k end local x = ccui.Layout:create() cshape(x, 50, 40, 0, 0) "
     "vb:addChild(x) vb:forceDoLayout() return cj(ks[1]:getPositionX(), ks[1]:getPositionY(), ks[2]:getPositionX(), "
     "ks[2]:getPositionY(), ks[3]:getPositionX(), ks[3]:getPositionY(), x:getPositionY())",
     "50 120 25 80 0 40 0"},
    {"local hb = ccui.HBox:create({width = 200, height = 50}) local ks = {} for i = 1, 3 do local k = ccui.Layout:create() "
     "cshape(k, 30, 20, 0, 0) local p = ccui.LinearLayoutParameter:create() p:setGravity(i == 2 and 4 or (i == 3 and 5 or 0)) "
     "k:setLayoutParameter(p) hb:addChild(k) ks[i] = k end hb:forceDoLayout() "
     "return cj(ks[1]:getPositionX(), ks[1]:getPositionY(), ks[2]:getPositionX(), ks[2]:getPositionY(), "
     "ks[3]:getPositionX(), ks[3]:getPositionY())",
     "0 30 30 0 60 15"},
    // Relative: parent alignments, placement against a named sibling, a cycle.
    {"rb = ccui.RelativeBox:create({width = 100, height = 100}) "
     "local function put(name, align, to) local k = ccui.Layout:create() cshape(k, 20, 20, 0, 0) "
     "local p = ccui.RelativeLayoutParameter:create() p:setAlign(align) p:setRelativeName(name) "
     "if to then p:setRelativeToWidgetName(to) end k:setLayoutParameter(p) rb:addChild(k) return k end "
     "local b = put('b', 19, 'a') local a = put('a', 3) local c = put('c', 5) local d = put('d', 17, 'e') "
     "local e = put('e', 20, 'd') rb:forceDoLayout() "
     "return cj(a:getPositionX(), a:getPositionY(), b:getPositionX(), b:getPositionY(), c:getPositionX(), c:getPositionY())",
     "80 80 80 60 40 40"},
    {"return ccui.RelativeBox:create('x')",
     "error: case:1: ccui.RelativeBox:create has wrong number of arguments: 1, was expecting 0"},
    {"local b = ccui.RelativeBox:create({width = 5, height = 6}) local n = ccui.RelativeBox:new() "
     "return cj(tolua.type(b), csz(b:getContentSize()), n:initWithSize({width = 7, height = 8}), csz(n:getContentSize()))",
     "ccui.RelativeBox 5 6 true 7 8"},
    {"return ccui.VBox:create('s')", "error: case:1: ccui.VBox:create has wrong number of arguments: 1, was expecting 0"},
    {"return ccui.VBox:create(1, 2)", "error: case:1: ccui.VBox:create has wrong number of arguments: 2, was expecting 0"},
    {"return ccui.HBox:create(1, 2)", "error: case:1: ccui.HBox:create has wrong number of arguments: 2, was expecting 0"},
    {"local v = ccui.VBox:create({width = 100, height = 50}) local h = ccui.HBox:new() "
     "return cj(tolua.type(v), csz(v:getContentSize()), tolua.type(h), h:initWithSize({width = 3, height = 4}), "
     "csz(h:getContentSize()), tolua.type(ccui.VBox:new():clone()), ccui.VBox:new():initWithSize({width = 1, height = 1}))",
     "ccui.VBox 100 50 ccui.HBox true 3 4 ccui.VBox true"},

    // ----- LayoutComponent -----
    {"lcp = cc.Node:create() cshape(lcp, 200, 100) lco = cc.Node:create() cshape(lco, 10, 10, 0, 0) lcp:addChild(lco) "
     "lc = ccui.LayoutComponent:bindLayoutComponent(lco) "
     "return cj(tolua.type(lc), ccui.LayoutComponent:bindLayoutComponent(lco) == lc, "
     "tostring(ccui.LayoutComponent:bindLayoutComponent(nil)), tolua.type(ccui.LayoutComponent:create()))",
     "ccui.LayoutComponent true nil ccui.LayoutComponent"},
    {"return ccui.LayoutComponent:bindLayoutComponent()",
     "error: case:1: ccui.LayoutComponent:bindLayoutComponent has wrong number of arguments: 0, was expecting 1\n "},
    {"lc:setPercentWidthEnabled(true) lc:setPercentWidth(0.5) lc:setHorizontalEdge(2) lc:setRightMargin(10) "
     "lc:setStretchHeightEnabled(true) lc:setTopMargin(5) lc:setBottomMargin(15) lc:setVerticalEdge(1) "
     "return cj(csz(lco:getContentSize()), lco:getPositionX(), lco:getPositionY(), lc:getHorizontalEdge(), "
     "lc:getVerticalEdge(), lc:isPercentWidthEnabled(), lc:isStretchHeightEnabled(), lc:getPercentWidth())",
     "100 80 90 15 2 1 true true 0.5"},
    {"lc:setLeftMargin(0/0) lc:setPercentWidth(1/0) lc:setPositionPercentX(0/0) "
     "return cj(lc:getLeftMargin(), lc:getPercentWidth(), lc:getPositionPercentX(), lc:getRightMargin(), lc:getTopMargin(), "
     "lc:getBottomMargin())",
     "0 0.5 0 10 5 15"},
    {"lc:setHorizontalEdge(0) lc:setVerticalEdge(0) lc:setStretchHeightEnabled(false) lc:setPercentWidthEnabled(false) "
     "lc:setPositionPercentXEnabled(true) lc:setPositionPercentX(0.25) lc:setPositionPercentYEnabled(true) "
     "lc:setPositionPercentY(0.5) return cj(lco:getPositionX(), lco:getPositionY(), cpt(lc:getPosition()), "
     "lc:isPositionPercentXEnabled(), lc:isPositionPercentYEnabled(), lc:getPositionPercentY())",
     "50 50 50 50 true true 0.5"},
    {"lc:setPositionPercentXEnabled(false) lc:setPositionPercentYEnabled(false) lc:setPosition({x = 50, y = 20}) "
     "lc:setAnchorPosition({x = 0, y = 0}) lc:setSize({width = 50, height = 25}) "
     "return cj(cpt(lc:getPosition()), lc:getPositionPercentX(), lc:getLeftMargin(), lc:getTopMargin(), csz(lc:getSize()), "
     "lc:getSizeWidth(), lc:getSizeHeight(), cpt(lc:getAnchorPosition()), cpt(lc:getPercentContentSize()))",
     "50 20 0.25 50 0 50 25 50 25 0 0 0.25 0.25"},
    {"lc:setSizeWidth(60) lc:setSizeHeight(10) lc:setPercentContentSize({x = 0.5, y = 0.5}) "
     "lc:setUsingPercentContentSize(true) local a = csz(lco:getContentSize()) lc:setPercentHeight(0.25) "
     "lc:setPercentHeightEnabled(true) lc:setStretchWidthEnabled(true) lc:setLeftMargin(10) lc:setRightMargin(20) "
     "return cj(a, csz(lco:getContentSize()), lc:getUsingPercentContentSize(), lc:getPercentHeight(), "
     "lc:isPercentHeightEnabled(), lc:isStretchWidthEnabled())",
     "100 50 170 25 true 0.25 true true"},
    {"lc:setActiveEnabled(false) lc:setPercentOnlyEnabled(false) lc:setPercentWidth(0.9) lc:setActiveEnabled(true) "
     "lc:setStretchWidthEnabled(false) lc:setPercentWidthEnabled(true) lc:refreshLayout() "
     "return cj(csz(lco:getContentSize()), lc:refreshLayout() == lc)",
     "180 25 true"},

    // ----- ScrollView -----
    {"sv = ccui.ScrollView:create() cshape(sv, 100, 100) sv:setInnerContainerSize({width = 100, height = 300}) "
     "return cj(tolua.type(sv), tolua.type(ccui.ScrollView:createInstance()), tolua.type(sv:getInnerContainer()), "
     "csz(sv:getInnerContainerSize()), cpt(sv:getInnerContainerPosition()), sv:getDirection())",
     "ccui.ScrollView ccui.ScrollView ccui.Layout 100 300 0 -200 1"},
    {"sv:setScrollBarOpacity(300) local a = sv:getScrollBarOpacity() sv:setScrollBarOpacity(-1) local b = sv:getScrollBarOpacity() "
     "sv:setScrollBarOpacity(255) return cj(a, b, sv:getScrollBarOpacity())",
     "44 255 255"},
    {"return sv:scrollToBottom(1)",
     "error: case:1: ccui.ScrollView:scrollToBottom has wrong number of arguments: 1, was expecting 2 \n"},
    {"return sv:scrollToPercentBothDirection('x', 1, true)",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_ui_ScrollView_scrollToPercentBothDirection'"},
    {"return ccui.ScrollView:createInstance(1)",
     "error: case:1: ccui.ScrollView:createInstance has wrong number of arguments: 1, was expecting 0\n "},
    {"sv:jumpToPercentVertical(50) local a = sv:getScrolledPercentVertical() local y = sv:getInnerContainerPosition().y "
     "sv:jumpToBottom() local b = sv:getScrolledPercentVertical() sv:jumpToTop() local c = sv:getScrolledPercentVertical() "
     "return cj(a, y, b, c, sv:getScrolledPercentHorizontal(), cpt(sv:getScrolledPercentBothDirection()))",
     "50 -100 100 0 0 0 0"},
    {"sv:setDirection(3) sv:setInnerContainerSize({width = 300, height = 300}) sv:jumpToBottomRight() local a = "
     "cpt(sv:getInnerContainerPosition()) sv:jumpToTopLeft() local b = cpt(sv:getInnerContainerPosition()) "
     "sv:jumpToTopRight() local c = cpt(sv:getInnerContainerPosition()) sv:jumpToBottomLeft() "
     "local d = cpt(sv:getInnerContainerPosition()) sv:jumpToPercentHorizontal(50) local e = sv:getScrolledPercentHorizontal() "
     "sv:jumpToPercentBothDirection({x = 100, y = 0}) sv:jumpToLeft() sv:jumpToRight() sv:jumpToTop() "
     "return cj(a, b, c, d, e, cpt(sv:getInnerContainerPosition()), sv:getDirection())",
     "-200 0 0 -200 -200 -200 0 0 50 -200 -200 3"},
    {"sv:scrollToPercentVertical(50, 1, false) local a = sv:isAutoScrolling() sv:stopAutoScroll() local b = sv:isAutoScrolling() "
     "sv:scrollToTop(0, true) sv:scrollToBottom(0, true) sv:scrollToLeft(0, false) sv:scrollToRight(0, false) "
     "sv:scrollToTopLeft(0, true) sv:scrollToTopRight(0, true) sv:scrollToBottomLeft(0, true) sv:scrollToBottomRight(0, true) "
     "sv:scrollToPercentHorizontal(0, 0, true) sv:scrollToPercentBothDirection({x = 0, y = 0}, 0, true) "
     "sv:stopScroll() sv:stopOverallScroll() return cj(a, b, sv:isScrolling(), cpt(sv:getInnerContainerPosition()))",
     "true false false 0 -200"},
    {"sv:setScrollBarEnabled(false) sv:setScrollBarColor({r = 1, g = 2, b = 3}) sv:setScrollBarWidth(0/0) "
     "sv:setScrollBarWidth(6) sv:setScrollBarAutoHideEnabled(false) sv:setScrollBarAutoHideTime(2) "
     "sv:setScrollBarPositionFromCorner({x = 3, y = 4}) sv:setScrollBarPositionFromCornerForVertical({x = 5, y = 6}) "
     "return cj(sv:isScrollBarEnabled(), ccol(sv:getScrollBarColor()), sv:getScrollBarWidth(), "
     "sv:isScrollBarAutoHideEnabled(), sv:getScrollBarAutoHideTime(), "
     "cpt(sv:getScrollBarPositionFromCornerForHorizontal()), cpt(sv:getScrollBarPositionFromCornerForVertical()))",
     "false 1 2 3 6 false 2 3 4 5 6"},
    {"sv:setScrollBarPositionFromCornerForHorizontal({x = 7, y = 8}) sv:setBounceEnabled(true) "
     "sv:setInertiaScrollEnabled(false) sv:setTouchTotalTimeThreshold(0.25) sv:setInnerContainerPosition({x = 50, y = 50}) "
     "return cj(cpt(sv:getScrollBarPositionFromCornerForHorizontal()), sv:isBounceEnabled(), sv:isInertiaScrollEnabled(), "
     "sv:getTouchTotalTimeThreshold(), cpt(sv:getInnerContainerPosition()))",
     "7 8 true false 0.25 50 50"},
    // The ui module's listener method: no result; one argument only.
    {"return cj(select('#', sv:addEventListener(function() end)), (pcall(sv.addEventListener, sv)))", "0 false"},

    // ----- ListView -----
    {"lv = ccui.ListView:create() cshape(lv, 100, 100) return cj(#lv:getItems(), #foreignList:getItems(), "
     "tolua.type(foreignList:getItems()[1]), tostring(lv:getItem(0)), tostring(lv:getItem(-1)))",
     "0 1 ccui.Layout nil nil"},
    {"for i = 1, 5 do local it = ccui.Layout:create() cshape(it, 50, 30, 0.5, 0.5) it:setTag(i) lv:pushBackCustomItem(it) end "
     "lv:setItemsMargin(5) lv:setPadding(1, 2, 3, 4) lv:pushBackCustomItem(nil) lv:insertCustomItem(ccui.Layout:create(), 99) "
     "lv:doLayout() return cj(#lv:getItems(), lv:getItem(0):getTag(), lv:getItem(4):getTag(), "
     "csz(lv:getInnerContainerSize()), lv:getItem(0):getPositionY(), lv:getItem(1):getPositionY(), lv:getItem(0):getPositionX())",
     "5 1 5 100 176 159 124 49"},
    {"lv:setGravity(0) lv:doLayout() local a = lv:getItem(0):getPositionX() lv:setGravity(1) lv:doLayout() "
     "return cj(a, lv:getItem(0):getPositionX(), lv:getLeftPadding(), lv:getTopPadding(), lv:getRightPadding(), "
     "lv:getBottomPadding(), lv:getItemsMargin())",
     "26 72 1 2 3 4 5"},
    {"lv:setLeftPadding(0) lv:setTopPadding(0) lv:setRightPadding(0) lv:setBottomPadding(0) lv:setItemsMargin(0/0) "
     "local w3 = lv:getItem(3) return cj(lv:getIndex(w3), lv:getIndex(nil), lv:getIndex(ccui.Widget:create()), "
     "lv:getItemsMargin(), lv:getTopPadding())",
     "3 -1 -1 5 0"},
    {"lv:setCurSelectedIndex(2) local a = lv:getCurSelectedIndex() lv:setCurSelectedIndex(99) "
     "return cj(a, lv:getCurSelectedIndex())",
     "2 2"},
    {"lv:removeItem(99) lv:removeItem(-1) lv:removeLastItem() lv:removeItem(0) "
     "return cj(#lv:getItems(), lv:getItem(0):getTag(), lv:getCurSelectedIndex())",
     "3 2 1"},
    {"local m = ccui.Layout:create() cshape(m, 40, 30) m:setName('model') lv:setItemModel(m) lv:pushBackDefaultItem() "
     "lv:insertDefaultItem(0) lv:insertCustomItem(ccui.Layout:create(), 1) local first = lv:getItem(0) "
     "return cj(#lv:getItems(), first:getName(), tolua.type(first), first ~= m, lv:getItem(5):getName())",
     "6 model ccui.Layout true model"},
    {"return lv:scrollToItem(0, {x = 0, y = 0})",
     "error: case:1: ccui.ListView:scrollToItem has wrong number of arguments: 2, was expecting 3 \n"},
    {"lv:doLayout() lv:jumpToItem(5, {x = 0.5, y = 0}, {x = 0.5, y = 0}) local a = lv:getInnerContainerPosition().y "
     "lv:scrollToItem(0, {x = 0.5, y = 1}, {x = 0.5, y = 1}) local b = lv:isAutoScrolling() "
     "lv:scrollToItem(0, {x = 0.5, y = 1}, {x = 0.5, y = 1}, 0) "
     "return cj(a, b, lv:isAutoScrolling(), lv:getInnerContainerPosition().y, lv:getScrollDuration())",
     "0 true false -75 0.5"},
    {"lv:setScrollDuration(-1) lv:setScrollDuration(0.25) lv:setMagneticType(1) lv:setMagneticAllowedOutOfBoundary(false) "
     "return cj(lv:getScrollDuration(), lv:getMagneticType(), lv:getMagneticAllowedOutOfBoundary(), "
     "lv:getTopmostItemInCurrentView() == lv:getItem(0), lv:getBottommostItemInCurrentView() == lv:getItem(3), "
     "lv:getCenterItemInCurrentView() == lv:getItem(2), tolua.type(lv:getLeftmostItemInCurrentView()), "
     "tolua.type(lv:getRightmostItemInCurrentView()))",
     "0.25 1 false true true true ccui.Layout ccui.Layout"},
    {"return cj(lv:getClosestItemToPosition({x = 0, y = 0}, {x = 0.5, y = 0.5}) == lv:getItem(5), "
     "lv:getClosestItemToPositionInCurrentView({x = 0.5, y = 1}, {x = 0.5, y = 1}) == lv:getItem(0), "
     "select('#', lv:addEventListener(5)) == 0)",
     "true true true"},
    {"lv:removeAllItems() return cj(#lv:getItems(), lv:getCurSelectedIndex(), tolua.type(ccui.ListView:createInstance()), "
     "tolua.type(ccui.ListView:new()))",
     "0 -1 ccui.ListView ccui.ListView"},

    // ----- PageView -----
    {"pv = ccui.PageView:create() cshape(pv, 100, 80) for i = 1, 3 do local p = ccui.Layout:create() p:setTag(i) "
     "pv:addPage(p) end pv:addPage(nil) pv:insertPage(ccui.Layout:create(), 99) "
     "return cj(#pv:getItems(), pv:getCurrentPageIndex(), csz(pv:getItem(1):getContentSize()), pv:getDirection(), "
     "tolua.type(ccui.PageView:createInstance()))",
     "3 0 100 80 2 ccui.PageView"},
    {"return pv:scrollToPage(0, 'x')",
     "error: case:1: ccui.PageView:scrollToPage has wrong number of arguments: 2, was expecting 1 \n"},
    {"return pv:scrollToItem(1, {x = 0, y = 0}, {x = 0, y = 0})",
     "error: case:1: ccui.PageView:scrollToItem has wrong number of arguments: 3, was expecting 1 \n"},
    {"pv:scrollToItem(2, 0) local a = pv:getCurrentPageIndex() local x = pv:getInnerContainerPosition().x "
     "pv:scrollToPage(9) pv:scrollToPage(1) local b = pv:isAutoScrolling() pv:setCurrentPageIndex(0) pv:setCurrentPageIndex(-3) "
     "pv:scrollToItem(1) return cj(a, x, b, pv:getCurrentPageIndex())",
     "2 -200 true 1"},
    {"local e = pv:getIndicatorEnabled() pv:setIndicatorEnabled(true) pv:setIndicatorSelectedIndexColor({r = 1, g = 2, b = 3}) "
     "pv:setIndicatorIndexNodesColor({r = 4, g = 5, b = 6}) pv:setIndicatorSelectedIndexOpacity(300) "
     "pv:setIndicatorIndexNodesOpacity(-1) pv:setIndicatorIndexNodesScale(0/0) pv:setIndicatorIndexNodesScale(-1) "
     "pv:setIndicatorIndexNodesScale(0.5) pv:setIndicatorSpaceBetweenIndexNodes(30) "
     "return cj(e, pv:getIndicatorEnabled(), ccol(pv:getIndicatorSelectedIndexColor()), "
     "ccol(pv:getIndicatorIndexNodesColor()), pv:getIndicatorSelectedIndexOpacity(), pv:getIndicatorIndexNodesOpacity(), "
     "pv:getIndicatorIndexNodesScale(), pv:getIndicatorSpaceBetweenIndexNodes())",
     "false true 1 2 3 4 5 6 44 255 0.5 30"},
    {"pv:setIndicatorPositionAsAnchorPoint({x = 0.5, y = 0.25}) local a = cpt(pv:getIndicatorPosition()) "
     "pv:setIndicatorPosition({x = 25, y = 40}) pv:setIndicatorIndexNodesTexture(ninePath) "
     "pv:setIndicatorIndexNodesTexture('nine_frame', 1) pv:setAutoScrollStopEpsilon(0.1) "
     "return cj(a, cpt(pv:getIndicatorPosition()), cpt(pv:getIndicatorPositionAsAnchorPoint()))",
     "50 20 25 40 0.25 0.5"},
    {"return pv:setIndicatorIndexNodesTexture()",
     "error: case:1: ccui.PageView:setIndicatorIndexNodesTexture has wrong number of arguments: 0, was expecting 1 \n"},
    {"pv:removePageAtIndex(99) pv:removePage(nil) pv:removePage(ccui.Layout:create()) pv:removePageAtIndex(0) "
     "local a = #pv:getItems() pv:removePage(pv:getItem(0)) local b = #pv:getItems() pv:removeAllPages() "
     "pv:setIndicatorEnabled(false) return cj(a, b, #pv:getItems(), pv:getCurrentPageIndex(), pv:getIndicatorEnabled(), "
     "select('#', pv:addEventListener(nil)) == 0, pv:insertPage(ccui.Layout:create(), 0) == pv)",
     "2 1 0 -1 false true true"},

    // ----- Helper -----
    {"return cj(ccui.Helper:getSubStringOfUTF8String('h\\195\\169llo', 1, 3), "
     "'[' .. ccui.Helper:getSubStringOfUTF8String('abc', 5, 1) .. ']', ccui.Helper:getSubStringOfUTF8String('abc', 1, -1), "
     "'[' .. ccui.Helper:getSubStringOfUTF8String('a\\255b', 0, 1) .. ']', "
     "'[' .. ccui.Helper:getSubStringOfUTF8String('\\228\\189\\160\\229\\165\\189', 1, 9) .. ']')",
     "\xC3\xA9ll [] bc [] [\xE5\xA5\xBD]"},
    {"return ccui.Helper:getSubStringOfUTF8String('a')",
     "error: case:1: ccui.Helper:getSubStringOfUTF8String has wrong number of arguments: 1, was expecting 3\n "},
    {"hr = ccui.Layout:create() local ok = ccui.Layout:create() ok:setName('ok') ok:setTag(12) ok:setActionTag(34) "
     "local inner = ccui.Layout:create() inner:addChild(ok) hr:addChild(inner) "
     "return cj(ccui.Helper:seekWidgetByName(hr, 'ok') == ok, tolua.type(ccui.Helper:seekWidgetByName(hr, 'ok')), "
     "tostring(ccui.Helper:seekWidgetByName(hr, 'no')), ccui.Helper:seekWidgetByTag(hr, 12) == ok, "
     "ccui.Helper:seekActionWidgetByActionTag(hr, 34) == ok, tostring(ccui.Helper:seekWidgetByName(nil, 'ok')), "
     "tostring(ccui.Helper:seekWidgetByTag(nil, 1)), tostring(ccui.Helper:seekActionWidgetByActionTag(nil, 1)))",
     "true ccui.Layout nil true true nil nil nil"},
    {"return ccui.Helper:seekWidgetByTag(hr)",
     "error: case:1: ccui.Helper:seekWidgetByTag has wrong number of arguments: 1, was expecting 2\n "},
    {"return cj(crect(ccui.Helper:restrictCapInsetRect({x = -5, y = 2, width = 50, height = 1}, {width = 10, height = 10})), "
     "crect(ccui.Helper:restrictCapInsetRect({x = 0/0, y = 3, width = 2, height = 1/0}, {width = 4, height = 4})))",
     "0 2 10 1 0 3 2 0"},
    {"local nd = cc.Node:create() cshape(nd, 30, 20) nd:setPosition(5, 6) "
     "return cj(crect(ccui.Helper:convertBoundingBoxToScreen(nd)), crect(ccui.Helper:convertBoundingBoxToScreen(nil)), "
     "ccui.Helper:changeLayoutSystemActiveState(true) == ccui.Helper, ccui.Helper:doLayout(nil) == ccui.Helper, "
     "ccui.Helper:doLayout(lcp) == ccui.Helper)",
     "5 6 30 20 0 0 0 0 true true true"},

    // ----- Scale9Sprite -----
    {"s9 = ccui.Scale9Sprite:create({x = 1, y = 1, width = 4, height = 4}, ninePath) "
     "return cj(tolua.type(s9), crect(s9:getCapInsets()), s9:getInsetLeft(), s9:getInsetTop(), s9:getInsetRight(), "
     "s9:getInsetBottom(), csz(s9:getOriginalSize()), csz(s9:getPreferredSize()), s9:isScale9Enabled())",
     "ccui.Scale9Sprite 1 1 4 4 1 1 1 1 6 6 6 6 true"},
    {"local a = ccui.Scale9Sprite:create(ninePath, {x = 0, y = 0, width = 6, height = 6}) "
     "local b = ccui.Scale9Sprite:create(ninePath) "
     "local c = ccui.Scale9Sprite:create(ninePath, {x = 0, y = 0, width = 6, height = 6}, {x = 2, y = 2, width = 2, height = 2}) "
     "return cj(tolua.type(a), tolua.type(b), crect(c:getCapInsets()), tolua.type(ccui.Scale9Sprite:create()), "
     "tostring(ccui.Scale9Sprite:create('missing.png')))",
     "ccui.Scale9Sprite ccui.Scale9Sprite 2 2 2 2 ccui.Scale9Sprite nil"},
    {"return ccui.Scale9Sprite:create(1, 2, 3, 4)",
     "error: case:1: ccui.Scale9Sprite:create has wrong number of arguments: 4, was expecting 1"},
    {"return ccui.Scale9Sprite:createWithSpriteFrame(5)",
     "error: case:1: ccui.Scale9Sprite:createWithSpriteFrame has wrong number of arguments: 1, was expecting 1"},
    {"return ccui.Scale9Sprite:createWithSpriteFrameName()",
     "error: case:1: ccui.Scale9Sprite:createWithSpriteFrameName has wrong number of arguments: 0, was expecting 1"},
    {"local a = ccui.Scale9Sprite:createWithSpriteFrameName('nine_frame') "
     "local b = ccui.Scale9Sprite:createWithSpriteFrameName('nine_frame', {x = 2, y = 2, width = 2, height = 2}) "
     "local fr = cc.SpriteFrameCache:getInstance():getSpriteFrame('nine_frame') "
     "local c = ccui.Scale9Sprite:createWithSpriteFrame(fr) "
     "local d = ccui.Scale9Sprite:createWithSpriteFrame(fr, {x = 1, y = 2, width = 3, height = 2}) "
     "return cj(tolua.type(a), crect(b:getCapInsets()), tolua.type(c), crect(d:getCapInsets()), "
     "tostring(ccui.Scale9Sprite:createWithSpriteFrameName('none')), tostring(ccui.Scale9Sprite:createWithSpriteFrame(nil)))",
     "ccui.Scale9Sprite 2 2 2 2 ccui.Scale9Sprite 1 2 3 2 nil nil"},
    {"return s9:init(1, 2, 3, 4, 5)",
     "error: case:1: ccui.Scale9Sprite:init has wrong number of arguments: 5, was expecting 6 \n"},
    {"return s9:init(nil, 'x', {x = 0, y = 0, width = 1, height = 1})",
     "error: case:1: ccui.Scale9Sprite:init has wrong number of arguments: 3, was expecting 6 \n"},
    {"return s9:updateWithSprite(1)",
     "error: case:1: ccui.Scale9Sprite:updateWithSprite has wrong number of arguments: 1, was expecting 4 \n"},
    {"return s9:initWithFile('x', 'y', 'z')",
     "error: case:1: ccui.Scale9Sprite:initWithFile has wrong number of arguments: 3, was expecting 3 \n"},
    {"return s9:copyTo(5)", "error: case:1: invalid arguments in function 'lua_cocos2dx_ui_Scale9Sprite_copyTo'"},
    {"sp = ccui.Scale9Sprite:create(ninePath) local r = {x = 0, y = 0, width = 6, height = 6} local ins = {x = 1, y = 1, width = 4, height = 4} "
     "local n = ccui.Scale9Sprite:new() "
     "return cj(n:init(sp, r, ins), n:init(sp, r, false, ins), n:init(sp, r, false, {x = 0, y = 0}, {width = 6, height = 6}, ins), "
     "n:updateWithSprite(sp, r, false, ins), n:updateWithSprite(sp, r, false, {x = 0, y = 0}, {width = 6, height = 6}, ins), "
     "n:init(nil, r, ins), crect(n:getCapInsets()))",
     "true true true true true false 1 1 4 4"},
    {"local n = ccui.Scale9Sprite:new() local fr = cc.SpriteFrameCache:getInstance():getSpriteFrame('nine_frame') "
     "return cj(n:initWithFile({x = 2, y = 2, width = 2, height = 2}, ninePath), "
     "n:initWithFile(ninePath, {x = 0, y = 0, width = 0, height = 0}, {x = 1, y = 1, width = 4, height = 4}), "
     "n:initWithSpriteFrameName('nine_frame', {x = 0, y = 0, width = 0, height = 0}), "
     "n:initWithSpriteFrame(fr, {x = 3, y = 3, width = 0, height = 0}), n:initWithSpriteFrame(nil, {x = 0, y = 0, width = 0, "
     "height = 0}), n:initWithFile('missing.png', {x = 0, y = 0, width = 0, height = 0}, {x = 0, y = 0, width = 0, height = 0}), "
     "crect(n:getCapInsets()))",
     "true true true true false false 3 3 0 0"},
    // Insets clamp to the picture: no slice of a negative size.
    {"s9:setInsetLeft(100) local a = s9:getInsetLeft() s9:setInsetTop(-4) s9:setInsetRight(0/0) s9:setInsetBottom(2) "
     "s9:setCapInsets({x = 5, y = 5, width = 50, height = 50}) local b = crect(s9:getCapInsets()) "
     "return cj(a, s9:getInsetTop(), b, s9:getInsetRight(), s9:getInsetBottom())",
     "5 5 5 5 1 1 0 0"},
    {"s9:setPreferredSize({width = 18, height = 12}) s9:setPreferredSize({width = 0/0, height = 1}) "
     "s9:setState(1) local st = s9:getState() s9:setState(0) s9:setRenderingType(0) local rt = s9:getRenderingType() "
     "local en = s9:isScale9Enabled() s9:setScale9Enabled(true) "
     "return cj(csz(s9:getPreferredSize()), csz(s9:getContentSize()), st, rt, en, s9:isScale9Enabled(), s9:getSprite() == s9)",
     "18 12 18 12 1 0 false true true"},
    {"local r = s9:resizableSpriteWithCapInsets({x = 2, y = 2, width = 2, height = 2}) local c = ccui.Scale9Sprite:create() "
     "s9:copyTo(c) s9:copyTo(nil) local fr = cc.SpriteFrameCache:getInstance():getSpriteFrame('nine_frame') "
     "s9:setSpriteFrame(fr, {x = 1, y = 1, width = 4, height = 4}) "
     "return cj(tolua.type(r), crect(r:getCapInsets()), csz(c:getPreferredSize()), crect(c:getCapInsets()), "
     "crect(s9:getCapInsets()), csz(s9:getPreferredSize()))",
     "ccui.Scale9Sprite 2 2 2 2 18 12 5 5 1 1 1 1 4 4 18 12"},
    {"s9:resetRender() return cj(crect(s9:getCapInsets()), csz(s9:getOriginalSize()), s9:getState())", "0 0 0 0 0 0 0"},
};

}  // namespace ccuicases
