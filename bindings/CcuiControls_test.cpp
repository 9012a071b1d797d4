// The widget module's controls as scripts see them: the case rows of
// CcuiControlCases.h, then the hand-written listener methods called back by
// the widgets with their values, the handler registry's entries (custom types
// from 10000, released with the widget), the focus listener's handler and its
// clone, and the tab control's listener left empty.
#include <string>

#include "bindings/BindingModules.h"
#include "bindings/BindingTestSupport.h"
#include "bindings/CcuiControlCases.h"
#include "bindings/runtime/tolua_fix.h"
#include "core/ZREngine.h"
#include "engine/CCDirector.h"
#include "engine/CCEventDispatcher.h"
#include "engine/CCFileUtils.h"
#include "engine/CCScene.h"
#include "engine/CCTouch.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICheckBox.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UITabControl.h"
#include "engine/ui/UITextField.h"
#include "script/ScriptHandlerMgr.h"
#include "script/ScriptTestSupport.h"
#include "script/ZRScript.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"

namespace {

namespace ui = cocos2d::ui;

class CcuiControlsTest : public zrtest::BindingEngineTest {
protected:
    // A touch at a world point, began and ended on the widget.
    static void Tap(ui::Widget* widget, const cocos2d::Vec2& world) {
        cocos2d::Touch touch;
        touch.setTouchInfo(0, world, world);
        ASSERT_TRUE(widget->onTouchBegan(&touch, nullptr));
        widget->onTouchEnded(&touch, nullptr);
    }
};

TEST_F(CcuiControlsTest, CasesGiveRealResults) {
    ccuicases::CcuiCaseObjects objects(stack);
    zrtest::LogCapture log;
    for (const ccuicases::CcuiBindingCase& c : ccuicases::kCcuiControlCases) EXPECT_EQ(call(c.code), c.expected) << c.code;
    EXPECT_TRUE(log.contains("Warning: ccui.RadioButtonGroup:setSelectedButton argument 2 is invalid native object(nullptr)"));
    EXPECT_TRUE(log.contains("Warning: ccui.TabControl:setSelectTab argument 2 is invalid native object(nullptr)"));
    EXPECT_TRUE(log.contains("Warning: ccui.Button:setTitleLabel argument 2 is invalid native object(nullptr)"));
    drain();
}

// Two touch listeners leave custom types 10000 and 10001, only the second is
// called; a click gets the sender alone; a check box its type; a slider its
// ball and percent events; all entries go with the widget.
TEST_F(CcuiControlsTest, ListenersCallLuaWithTheEventValues) {
    auto* scene = cocos2d::Scene::create();
    scene->retain();
    scene->onEnter();  // touches reach running widgets only
    ASSERT_EQ(call("got = {} bw = ccui.Button:create() bw:ignoreContentAdaptWithSize(false) "
                   "bw:setContentSize({width = 20, height = 20}) "
                   "bw:addTouchEventListener(function(s, t) got[#got + 1] = 'first' end) "
                   "bw:addTouchEventListener(function(s, t) got[#got + 1] = tolua.type(s) .. ' ' .. t end) "
                   "bw:addClickEventListener(function(...) got[#got + 1] = 'click ' .. select('#', ...) .. ' ' .. "
                   "tolua.type((...)) end) "
                   "cbx = ccui.CheckBox:create() cbx:ignoreContentAdaptWithSize(false) "
                   "cbx:setContentSize({width = 20, height = 20}) "
                   "cbx:addEventListener(function(s, e) got[#got + 1] = tolua.type(s) .. ' check ' .. e end) "
                   "sld = ccui.Slider:create() sld:setContentSize({width = 100, height = 10}) "
                   "sld:addEventListener(function(s, e) got[#got + 1] = tolua.type(s) .. ' slider ' .. e .. ' ' .. "
                   "s:getPercent() end) return true"),
              "true");
    auto* button = global<ui::Button>("bw");
    auto* box = global<ui::CheckBox>("cbx");
    auto* slider = global<ui::Slider>("sld");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(slider, nullptr);
    cocos2d::ScriptHandlerMgr* handlers = cocos2d::ScriptHandlerMgr::getInstance();
    const int first = handlers->findObjectHandler(button, 10000);
    EXPECT_NE(first, 0);
    EXPECT_NE(handlers->findObjectHandler(button, 10001), 0);
    EXPECT_NE(handlers->findObjectHandler(button, 10002), 0);  // the click
    EXPECT_NE(handlers->findObjectHandler(box, 10000), 0);
    for (ui::Widget* w : {static_cast<ui::Widget*>(button), static_cast<ui::Widget*>(box), static_cast<ui::Widget*>(slider)})
        scene->addChild(w);
    button->setPosition(cocos2d::Vec2(100, 100));
    box->setPosition(cocos2d::Vec2(200, 100));
    slider->setAnchorPoint(cocos2d::Vec2(0, 0));
    slider->setPosition(cocos2d::Vec2(0, 0));
    Tap(button, cocos2d::Vec2(100, 100));
    Tap(box, cocos2d::Vec2(200, 100));
    ASSERT_TRUE(slider->onTouchBegan(cocos2d::Vec2(40, 5)));
    slider->onTouchEnded(cocos2d::Vec2(40, 5));
    EXPECT_EQ(call("return table.concat(got, ',')"),
              "ccui.Button 0,ccui.Button 2,click 1 ccui.Button,ccui.CheckBox check 0,ccui.Slider slider 1 0,"
              "ccui.Slider slider 0 40,ccui.Slider slider 2 40");
    // Destroyed with the scene (the Lua values do not own them): every entry goes.
    call("bw = nil cbx = nil sld = nil");
    scene->onExit();
    scene->release();
    drain();
    EXPECT_EQ(handlers->findObjectHandler(button, 10000), 0);
    EXPECT_EQ(handlers->findObjectHandler(button, 10001), 0);
    EXPECT_EQ(handlers->findObjectHandler(box, 10000), 0);
}

// The text field's listener gets (sender, event type) for typed and deleted
// text; a second listener replaces the first, and the entries go with the field.
TEST_F(CcuiControlsTest, TextFieldListenerGetsTheFieldAndItsEventType) {
    ASSERT_EQ(call("got = {} tfl = ccui.TextField:create('', '', 20) tfl:retain() "
                   "tfl:addEventListener(function(s, e) got[#got + 1] = 'first' end) "
                   "tfl:addEventListener(function(s, e) got[#got + 1] = tolua.type(s) .. ' ' .. e .. ' ' .. "
                   "s:getString() end) return true"),
              "true");
    auto* field = global<ui::TextField>("tfl");
    ASSERT_NE(field, nullptr);
    cocos2d::ScriptHandlerMgr* handlers = cocos2d::ScriptHandlerMgr::getInstance();
    EXPECT_NE(handlers->findObjectHandler(field, 10001), 0);
    field->insertText("你好");
    field->deleteBackward();
    EXPECT_EQ(call("return table.concat(got, ',')"), "ccui.TextField 2 你好,ccui.TextField 3 你");
    EXPECT_EQ(call("return tfl:addEventListener()"),
              "error: case:1: 'addEventListener' function of TextField has wrong number of arguments: 0, was "
              "expecting 1\n");
    call("tfl:release() tfl = nil");
    drain();
    EXPECT_EQ(handlers->findObjectHandler(field, 10000), 0);
    EXPECT_EQ(handlers->findObjectHandler(field, 10001), 0);
}

// The focus handler hears (lost, gained); its clone calls the same function
// and keeps doing so once the listener it came from is gone.
TEST_F(CcuiControlsTest, FocusHandlerAndItsCloneOutliveTheSource) {
    cocos2d::EventDispatcher* dispatcher = cocos2d::Director::getInstance()->getEventDispatcher();
    ASSERT_EQ(call("fgot = {} fl = cc.EventListenerFocus:create() "
                   "fl:registerScriptHandler(function(a, b) fgot[#fgot + 1] = tostring(a and tolua.type(a)) .. '>' .. "
                   "tostring(b and tolua.type(b)) end) fa = ccui.Button:create() fb = ccui.CheckBox:create() "
                   "return tolua.type(fl)"),
              "cc.EventListenerFocus");
    auto* source = global<cocos2d::EventListenerFocus>("fl");
    auto* a = global<ui::Widget>("fa");
    auto* b = global<ui::Widget>("fb");
    ASSERT_NE(source, nullptr);
    a->retain();
    b->retain();
    cocos2d::ScriptHandlerMgr* handlers = cocos2d::ScriptHandlerMgr::getInstance();
    const int handler = handlers->findObjectHandler(source, 57);
    EXPECT_NE(handler, 0);
    dispatcher->addEventListenerWithFixedPriority(source, 1);
    a->requestFocus();
    ASSERT_EQ(call("local c = fl:clone() fl2 = c return tolua.type(c)"), "cc.EventListenerFocus");
    auto* copy = global<cocos2d::EventListenerFocus>("fl2");
    ASSERT_NE(copy, nullptr);
    const int copied = handlers->findObjectHandler(copy, 57);
    EXPECT_NE(copied, 0);
    EXPECT_NE(copied, handler);
    dispatcher->addEventListenerWithFixedPriority(copy, 1);
    // The source goes: out of the dispatcher and the pool.
    call("fl = nil");
    dispatcher->removeEventListener(source);
    drain();
    EXPECT_EQ(handlers->findObjectHandler(source, 57), 0);
    b->requestFocus();
    EXPECT_EQ(call("return table.concat(fgot, ',')"), "nil>ccui.Button,ccui.Button>ccui.CheckBox");
    // A clone of a listener without a handler has none.
    ASSERT_EQ(call("fl3 = cc.EventListenerFocus:create():clone() return true"), "true");
    EXPECT_EQ(handlers->findObjectHandler(global<cocos2d::EventListenerFocus>("fl3"), 57), 0);
    // A second handler replaces the first.
    ASSERT_EQ(call("fl2:registerScriptHandler(function() fgot[#fgot + 1] = 'second' end) return true"), "true");
    a->requestFocus();
    EXPECT_EQ(call("return fgot[#fgot]"), "second");
    dispatcher->removeEventListener(copy);
    a->release();
    b->release();
    drain();
}

TEST_F(CcuiControlsTest, TabChangedListenerFromScriptsIsEmpty) {
    ASSERT_EQ(call("tcx = ccui.TabControl:create() return true"), "true");
    auto* tabs = global<ui::TabControl>("tcx");
    ASSERT_NE(tabs, nullptr);
    tabs->setTabChangedEventListener([](int, ui::TabControl::EventType) {});
    ASSERT_TRUE(tabs->hasTabChangedEventListener());
    EXPECT_EQ(call("return tcx:setTabChangedEventListener(function() end) == tcx"), "true");
    EXPECT_FALSE(tabs->hasTabChangedEventListener());
    drain();
}

}  // namespace
