// Script cases for the widget module's controls (check buttons, radio
// buttons and groups, buttons, image views, loading bars, sliders, tabs) and
// the hand-written listener methods: each row is a chunk and the text its
// "return" gives (or "error: ..."). Rows run in order in one state, after the
// objects of CcuiCaseObjects (`ninePath`, a 6 x 6 picture) and the prelude's
// helpers (cj, csz, crect, ccol, cfuncs).
#pragma once

#include "bindings/CcuiBindingCases.h"

namespace ccuicases {

// Globals such as `cb`, `rg`, `b`, `sl` and `tc` are made by one row and reused with their changed
// state by later ones, so moving or dropping a row can break those after it. Clamped results are
// expected values: with a maximum of 50, `setPercent(80)` reads back 50, and insets 4 4 10 10 on
// the 6 x 6 picture become 4 4 2 2. A listener method that returns nothing gives "" when it is the
// last argument of `cj` but nil earlier, so five such calls in one row give four nils. Error texts
// end differently (" \n", "\n", "\n " or nothing), and those endings belong to the expected text.
inline const CcuiBindingCase kCcuiControlCases[] = {
    // ----- the tables -----
    {"local n = {} for _, c in ipairs({'AbstractCheckButton', 'CheckBox', 'Button', 'ImageView', 'LoadingBar', "
     "'RadioButton', 'RadioButtonGroup', 'Slider', 'TabControl', 'TabHeader'}) do n[#n + 1] = c .. ' ' .. cfuncs(ccui[c]) "
     "end return table.concat(n, ',')",
     "AbstractCheckButton 21,CheckBox 4,Button 42,ImageView 13,LoadingBar 13,RadioButton 4,RadioButtonGroup 13,"
     "Slider 33,TabControl 20,TabHeader 11"},
    {"return cj(ccui.TabControl.new, ccui.TabHeader.new, ccui.AbstractCheckButton.new, ccui.TabHeader:create().isSelected ~= nil, "
     "ccui.CheckBox:create().setZoomScale ~= nil)",
     "nil nil nil true true"},

    // ----- AbstractCheckButton, CheckBox -----
    {"cb = ccui.CheckBox:create(ninePath, ninePath) return cj(tolua.type(cb), cb:isSelected(), csz(cb:getContentSize()), "
     "tolua.type(cb:getRendererBackground()), tolua.type(cb:getRendererFrontCross()), "
     "tolua.type(cb:getRendererBackgroundSelected()), tolua.type(cb:getRendererBackgroundDisabled()), "
     "tolua.type(cb:getRendererFrontCrossDisabled()))",
     "ccui.CheckBox false 6 6 cc.Sprite cc.Sprite cc.Sprite cc.Sprite cc.Sprite"},
    {"return ccui.CheckBox:create(1, 2, 3, 4)", "error: case:1: ccui.CheckBox:create has wrong number of arguments: 4, was expecting 2"},
    {"local f, g = cb:getBackNormalFile(), cb:getBackPressedFile() return cj(f.type, f.file == ninePath, #f.plist, g.type, "
     "#g.file, cb:getCrossNormalFile().type, cb:getCrossDisabledFile().type, cb:getBackDisabledFile().type)",
     "0 true 0 -1 0 0 -1 -1"},
    {"cb:loadTextures(ninePath, ninePath, ninePath, ninePath, ninePath) return cj(cb:getBackDisabledFile().type, "
     "cb:getCrossDisabledFile().type, cb:loadTextureBackGround(ninePath) == cb, cb:loadTextureBackGroundSelected(ninePath, 0) "
     "== cb, cb:loadTextureFrontCross(ninePath) == cb, cb:loadTextureBackGroundDisabled(ninePath) == cb, "
     "cb:loadTextureFrontCrossDisabled(ninePath) == cb, cb:getBackPressedFile().type)",
     "0 0 true true true true true 0"},
    {"return cb:loadTextures(ninePath)",
     "error: case:1: ccui.AbstractCheckButton:loadTextures has wrong number of arguments: 1, was expecting 5 \n"},
    {"return cb:loadTextureBackGround()",
     "error: case:1: ccui.AbstractCheckButton:loadTextureBackGround has wrong number of arguments: 0, was expecting 1 \n"},
    {"return cj(cb:init(ninePath, '', ninePath, '', ''), cb:setSelected(true) == cb, cb:isSelected(), cb:setZoomScale(0.5) == cb, "
     "cb:getZoomScale(), cb:init(ninePath, '', ninePath, '', '', 0))",
     "true true true true 0.5 true"},
    {"return cj(tolua.type(ccui.CheckBox:new()), tolua.type(ccui.CheckBox:createInstance()), tolua.type(ccui.CheckBox:create()), "
     "ccui.CheckBox:create(ninePath, '', ninePath, '', '', 0):getBackNormalFile().type, "
     "ccui.CheckBox:create(ninePath, ninePath, 1):getBackNormalFile().type)",
     "ccui.CheckBox ccui.CheckBox ccui.CheckBox 0 -1"},
    {"return cj(cb:addEventListener(function() end))", ""},
    {"return cb:addEventListener(print, print)",
     "error: case:1: 'addEventListener' function of CheckBox has wrong number of arguments: 2, was expecting 1\n"},

    // ----- RadioButton, RadioButtonGroup -----
    {"rg = ccui.RadioButtonGroup:create() r1 = ccui.RadioButton:create(ninePath, ninePath) "
     "r2 = ccui.RadioButton:create(ninePath, ninePath, 0) rg:addRadioButton(r1) rg:addRadioButton(r2) "
     "return cj(rg:getNumberOfRadioButtons(), rg:getSelectedButtonIndex(), r1:isSelected(), "
     "tolua.type(rg:getRadioButtonByIndex(1)), rg:getRadioButtonByIndex(5), rg:getRadioButtonByIndex(-1))",
     "2 0 true ccui.RadioButton nil nil"},
    // The listener's values; the call that fired it still returns its group.
    {"rgot = {} rg:addEventListener(function(b, i, t) rgot[#rgot + 1] = tolua.type(b) .. ' ' .. i .. ' ' .. t end) "
     "local back = rg:setSelectedButton(1) "
     "return cj(back == rg, table.concat(rgot, ','), rg:getSelectedButtonIndex(), r2:isSelected(), r1:isSelected())",
     "true ccui.RadioButton 1 0 1 true false"},
    {"rg:setSelectedButton(nil) return rg:getSelectedButtonIndex()", "1"},
    {"rg:setAllowedNoSelection(true) rg:setSelectedButtonWithoutEvent(nil) "
     "return cj(rg:isAllowedNoSelection(), rg:getSelectedButtonIndex(), #rgot)",
     "true -1 1"},
    {"return rg:setSelectedButton(true)",
     "error: case:1: ccui.RadioButtonGroup:setSelectedButton has wrong number of arguments: 1, was expecting 1 \n"},
    {"rg:setSelectedButtonWithoutEvent(0) local a = rg:getSelectedButtonIndex() rg:removeRadioButton(r1) "
     "local b = rg:getNumberOfRadioButtons() rg:removeAllRadioButtons() "
     "return cj(a, #rgot, b, rg:getNumberOfRadioButtons(), rg:getSelectedButtonIndex(), rg:setSelectedButton(7) == rg)",
     "0 1 1 0 -1 true"},
    {"return cj(tolua.type(ccui.RadioButton:create()), tolua.type(ccui.RadioButton:new()), "
     "tolua.type(ccui.RadioButton:createInstance()), "
     "ccui.RadioButton:create(ninePath, ninePath, ninePath, ninePath, ninePath):getCrossDisabledFile().type, "
     "ccui.RadioButton:create(ninePath, ninePath, ninePath, ninePath, ninePath, 0) ~= nil, "
     "tolua.type(ccui.RadioButtonGroup:new()))",
     "ccui.RadioButton ccui.RadioButton ccui.RadioButton 0 true ccui.RadioButtonGroup"},
    {"return ccui.RadioButton:create('a', 'b', 'c', 'd')",
     "error: case:1: ccui.RadioButton:create has wrong number of arguments: 4, was expecting 2"},
    {"return cj(r1:addEventListener(function() end))", ""},
    {"return r1:addEventListener(print, print)",
     "error: case:1: 'addEventListener' function of RadioButton has wrong number of arguments: 2, was expecting 1\n"},
    {"return rg:addEventListener()",
     "error: case:1: 'addEventListener' function of RadioButtonGroup has wrong number of arguments: 0, was expecting 1\n"},

    // ----- Button -----
    {"b = ccui.Button:create(ninePath) return cj(tolua.type(b), csz(b:getContentSize()), csz(b:getNormalTextureSize()), "
     "b:getPressedFile().type, b:getNormalFile().type, tolua.type(b:getRendererNormal()), "
     "tolua.type(b:getRendererClicked()), tolua.type(b:getRendererDisabled()))",
     "ccui.Button 6 6 6 6 -1 0 ccui.Scale9Sprite ccui.Scale9Sprite ccui.Scale9Sprite"},
    {"return ccui.Button:create(1, 2, 3, 4, 5)", "error: case:1: ccui.Button:create has wrong number of arguments: 5, was expecting 0"},
    {"return cj(b:setTitleText('好') == b, b:getTitleText(), b:setTitleFontSize('20') == b, b:getTitleFontSize(), "
     "b:setTitleFontName('Sans') == b, b:getTitleFontName(), b:setTitleColor({r = 1, g = 2, b = 3}) == b, "
     "ccol(b:getTitleColor()), tolua.type(b:getTitleRenderer()), b:getTitleLabel() == b:getTitleRenderer())",
     "true 好 true 20 true Sans true 1 2 3 cc.Label true"},
    {"return b:setTitleFontSize('x')", "error: case:1: invalid arguments in function 'lua_cocos2dx_ui_Button_setTitleFontSize'"},
    {"b:setTitleFontSize(1000) local big = b:getTitleFontSize() b:setTitleFontSize(0) return cj(big, b:getTitleFontSize())",
     "256 1"},
    {"b:setTitleLabel(nil) local gone = b:getTitleLabel() b:setTitleText('再') "
     "return cj(gone, b:getTitleText(), tolua.type(b:getTitleLabel()))",
     "nil 再 cc.Label"},
    {"return b:setTitleLabel(cc.Sprite:create())", "error: case:1: invalid arguments in function 'lua_cocos2dx_ui_Button_setTitleLabel'"},
    {"return cj(b:setTitleAlignment(1, 1) == b, b:setTitleAlignment(2) == b)", "true true"},
    {"return b:setTitleAlignment('x')",
     "error: case:1: ccui.Button:setTitleAlignment has wrong number of arguments: 1, was expecting 1 \n"},
    {"return b:loadTextures(ninePath)", "error: case:1: ccui.Button:loadTextures has wrong number of arguments: 1, was expecting 2 \n"},
    {"return b:loadTextureNormal()",
     "error: case:1: ccui.Button:loadTextureNormal has wrong number of arguments: 0, was expecting 1 \n"},
    {"b:loadTextures(ninePath, ninePath, ninePath) b:setScale9Enabled(true) b:setContentSize({width = 30, height = 12}) "
     "b:setCapInsets({x = 2, y = 2, width = 2, height = 2}) return cj(b:isScale9Enabled(), csz(b:getContentSize()), "
     "crect(b:getCapInsetsNormalRenderer()), crect(b:getCapInsetsPressedRenderer()), crect(b:getCapInsetsDisabledRenderer()), "
     "b:getDisabledFile().type)",
     "true 30 12 2 2 2 2 2 2 2 2 2 2 2 2 0"},
    {"b:setCapInsetsNormalRenderer({x = 4, y = 4, width = 10, height = 10}) "
     "b:setCapInsetsPressedRenderer({x = 1, y = 1, width = 4, height = 4}) "
     "b:setCapInsetsDisabledRenderer({x = 0, y = 1, width = 6, height = 4}) "
     "return cj(crect(b:getCapInsetsNormalRenderer()), crect(b:getCapInsetsPressedRenderer()), "
     "crect(b:getCapInsetsDisabledRenderer()))",
     "4 4 2 2 1 1 4 4 0 1 6 4"},
    {"b:resetPressedRender() b:resetDisabledRender() local p = b:getPressedFile().type b:resetNormalRender() "
     "return cj(p, b:getNormalFile().type, csz(b:getNormalTextureSize()), b:loadTexturePressed(ninePath, 0) == b, "
     "b:loadTextureDisabled(ninePath) == b, b:loadTextureNormal(ninePath) == b, b:getPressedFile().file == ninePath)",
     "-1 -1 0 0 true true true true"},
    {"return cj(b:setPressedActionEnabled(true) == b, b:setZoomScale(0.25) == b, b:getZoomScale(), b:init(ninePath), "
     "tolua.type(ccui.Button:createInstance()), tolua.type(ccui.Button:new()), tolua.type(ccui.Button:create()), "
     "ccui.Button:create(ninePath, '', '', 0):getNormalFile().type, ccui.Button:create(ninePath, ninePath):getPressedFile().type)",
     "true true 0.25 true ccui.Button ccui.Button ccui.Button 0 0"},
    {"return ccui.Button:createInstance(1)",
     "error: case:1: ccui.Button:createInstance has wrong number of arguments: 1, was expecting 0\n "},

    // ----- ImageView -----
    {"iv = ccui.ImageView:create(ninePath) return cj(tolua.type(iv), csz(iv:getContentSize()), iv:getRenderFile().type, "
     "iv:isScale9Enabled(), crect(iv:getCapInsets()), ccui.ImageView:create():getRenderFile().type)",
     "ccui.ImageView 6 6 0 false 0 0 0 0 -1"},
    {"iv:setScale9Enabled(true) iv:setContentSize({width = 18, height = 18}) iv:setCapInsets({x = 2, y = 2, width = 2, height = 2}) "
     "iv:setTextureRect({x = 0, y = 0, width = 6, height = 6}) iv:loadTexture(ninePath) iv:setBlendFunc({src = 1, dst = 771}) "
     "local bf = iv:getBlendFunc() return cj(iv:isScale9Enabled(), csz(iv:getContentSize()), crect(iv:getCapInsets()), "
     "bf.src, bf.dst, iv:init(ninePath), iv:init(ninePath, 0))",
     "true 18 18 2 2 2 2 1 771 true true"},
    {"return ccui.ImageView:create(1, 2, 3, 4)",
     "error: case:1: ccui.ImageView:create has wrong number of arguments: 4, was expecting 0"},
    {"return cj(tolua.type(ccui.ImageView:create()), tolua.type(ccui.ImageView:new()), "
     "tolua.type(ccui.ImageView:createInstance()), tolua.type(ccui.ImageView:create(ninePath, 0)))",
     "ccui.ImageView ccui.ImageView ccui.ImageView ccui.ImageView"},
    {"return iv:loadTexture()", "error: case:1: ccui.ImageView:loadTexture has wrong number of arguments: 0, was expecting 1 \n"},
    {"return iv:loadTexture({})", "error: case:1: invalid arguments in function 'lua_cocos2dx_ui_ImageView_loadTexture'"},

    // ----- LoadingBar -----
    {"lb = ccui.LoadingBar:create(ninePath, 1) return cj(tolua.type(lb), lb:getPercent(), lb:getDirection(), "
     "lb:getRenderFile().type, csz(lb:getContentSize()))",
     "ccui.LoadingBar 1 0 0 6 6"},
    {"return ccui.LoadingBar:create(ninePath, 'x')",
     "error: case:1: ccui.LoadingBar:create has wrong number of arguments: 2, was expecting 2"},
    {"return cj(ccui.LoadingBar:create(ninePath, 0, 50):getPercent(), lb:setPercent(250) == lb, lb:getPercent(), "
     "lb:setDirection(1) == lb, lb:getDirection(), lb:setScale9Enabled(true) == lb, lb:isScale9Enabled(), "
     "lb:setCapInsets({x = 1, y = 1, width = 4, height = 4}) == lb, crect(lb:getCapInsets()), lb:loadTexture(ninePath) == lb, "
     "lb:loadTexture(ninePath, 0) == lb)",
     "50 true 100 true 1 true true true 1 1 4 4 true true"},
    {"return cj(ccui.LoadingBar:create(ninePath .. 'none'), tolua.type(ccui.LoadingBar:create()), "
     "tolua.type(ccui.LoadingBar:new()), tolua.type(ccui.LoadingBar:createInstance()), tolua.type(ccui.LoadingBar:create(ninePath)))",
     "nil ccui.LoadingBar ccui.LoadingBar ccui.LoadingBar ccui.LoadingBar"},
    {"lb:setPercent(50) lb:setPercent(0/0) return lb:getPercent()", "50"},

    // ----- Slider -----
    {"sl = ccui.Slider:create(ninePath, ninePath) return cj(tolua.type(sl), sl:getPercent(), sl:getMaxPercent(), "
     "csz(sl:getContentSize()), sl:getBackFile().type, sl:getBallNormalFile().type, sl:getBallPressedFile().type, "
     "sl:getProgressBarFile().type, sl:getBallDisabledFile().type)",
     "ccui.Slider 0 100 6 6 0 0 -1 -1 -1"},
    {"return ccui.Slider:create(ninePath)", "error: case:1: ccui.Slider:create has wrong number of arguments: 1, was expecting 0"},
    {"sl:loadSlidBallTextures(ninePath) local p = sl:getBallPressedFile().type "
     "return cj(p, sl:loadSlidBallTextures(ninePath, ninePath, ninePath, 0) == sl, sl:getBallDisabledFile().type)",
     "-1 true 0"},
    {"return sl:loadSlidBallTextures(1, 2, 3, 4, 5)",
     "error: case:1: ccui.Slider:loadSlidBallTextures has wrong number of arguments: 5, was expecting 1 \n"},
    {"return cj(sl:loadBarTexture(ninePath, 0) == sl, sl:loadProgressBarTexture(ninePath) == sl, "
     "sl:loadSlidBallTextureNormal(ninePath) == sl, sl:loadSlidBallTexturePressed(ninePath) == sl, "
     "sl:loadSlidBallTextureDisabled(ninePath, 0) == sl, sl:getProgressBarFile().type, sl:getBallPressedFile().file == ninePath)",
     "true true true true true 0 true"},
    {"return sl:loadBarTexture({})", "error: case:1: invalid arguments in function 'lua_cocos2dx_ui_Slider_loadBarTexture'"},
    {"return sl:loadBarTexture()", "error: case:1: ccui.Slider:loadBarTexture has wrong number of arguments: 0, was expecting 1 \n"},
    {"sl:setMaxPercent(50) sl:setPercent(80) local a = sl:getPercent() sl:setMaxPercent(200) sl:setPercent(120) "
     "return cj(a, sl:getPercent(), sl:getMaxPercent(), sl:setScale9Enabled(true) == sl, sl:isScale9Enabled(), "
     "sl:setCapInsets({x = 1, y = 1, width = 4, height = 4}) == sl, crect(sl:getCapInsetsBarRenderer()), "
     "sl:setCapInsetsBarRenderer({x = 2, y = 2, width = 2, height = 2}) == sl, crect(sl:getCapInsetsBarRenderer()), "
     "sl:setCapInsetProgressBarRenderer({x = 2, y = 1, width = 9, height = 4}) == sl, "
     "crect(sl:getCapInsetsProgressBarRenderer()))",
     "50 120 200 true true true 1 1 4 4 true 2 2 2 2 true 2 1 4 4"},
    {"return cj(tolua.type(sl:getSlidBallRenderer()), tolua.type(sl:getSlidBallNormalRenderer()), "
     "tolua.type(sl:getSlidBallPressedRenderer()), tolua.type(sl:getSlidBallDisabledRenderer()), sl:setZoomScale(0.5) == sl, "
     "sl:getZoomScale(), sl:updateVisualSlider() == sl, tolua.type(ccui.Slider:new()), tolua.type(ccui.Slider:createInstance()), "
     "tolua.type(ccui.Slider:create()), ccui.Slider:create(ninePath, ninePath, 0) ~= nil)",
     "cc.Node cc.Sprite cc.Sprite cc.Sprite true 0.5 true ccui.Slider ccui.Slider ccui.Slider true"},
    {"return cj(sl:addEventListener(print))", ""},
    {"return sl:addEventListener()",
     "error: case:1: 'addEventListener' function of Slider has wrong number of arguments: 0, was expecting 1\n"},

    // ----- TabControl, TabHeader -----
    {"tc = ccui.TabControl:create() th1 = ccui.TabHeader:create('一', ninePath, ninePath) "
     "th2 = ccui.TabHeader:create('二', ninePath, '', ninePath, '', '', 0) tc:setContentSize({width = 200, height = 100}) "
     "tc:insertTab(0, th1, ccui.Layout:create()) tc:insertTab(1, th2, ccui.Layout:create()) "
     "return cj(tc:getTabCount(), tc:getSelectedTabIndex(), th1:getIndexInTabControl(), th2:getIndexInTabControl(), "
     "th1:getTitleText(), tc:indexOfTabHeader(th2), tolua.type(tc:getTabHeader(1)), tolua.type(tc:getTabContainer(0)), "
     "tc:getTabHeader(5), tc:getTabContainer(0):isVisible(), tc:getTabContainer(1):isVisible(), tc:indexOfTabHeader(nil))",
     "2 0 0 1 一 1 ccui.TabHeader ccui.Layout nil true false -1"},
    {"tc:setSelectTab(1) local a = tc:getSelectedTabIndex() tc:setSelectTab(th1) return cj(a, tc:getSelectedTabIndex(), "
     "th1:isSelected(), th2:isSelected(), tc:setSelectTab(nil) == tc, tc:getSelectedTabIndex())",
     "1 0 true false true 0"},
    {"return tc:setSelectTab('x')", "error: case:1: ccui.TabControl:setSelectTab has wrong number of arguments: 1, was expecting 1 \n"},
    {"return tc:insertTab(0, th1)", "error: case:1: ccui.TabControl:insertTab has wrong number of arguments: 2, was expecting 3 \n"},
    {"return tc:insertTab(0, th1, cc.Node:create())",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_ui_TabControl_insertTab'"},
    {"tc:setHeaderWidth(60.5) tc:setHeaderHeight(24.7) tc:setHeaderDockPlace(2) tc:setHeaderSelectedZoom(0.25) "
     "tc:ignoreHeadersTextureSize(false) return cj(tc:getHeaderWidth(), tc:getHeaderHeight(), tc:getHeaderDockPlace(), "
     "tc:getHeaderSelectedZoom(), tc:isIgnoreHeadersTextureSize(), th1:getScale())",
     "60.5 24 2 0.25 false 1.25"},
    {"tc:removeTab(0) return cj(tc:getTabCount(), tc:getSelectedTabIndex(), th1:getIndexInTabControl(), tc:removeTab(9) == tc, "
     "th2:isSelected())",
     "1 0 -1 true true"},
    {"return tc:setTabChangedEventListener(print) == tc", "true"},
    {"return tc:setTabChangedEventListener()",
     "error: case:1: ccui.TabControl:setTabChangedEventListener has wrong number of arguments: 0, was expecting 1 \n"},
    {"return cj(th2:setTitleText('乙') == th2, th2:getTitleText(), th2:setTitleFontSize(18) == th2, th2:getTitleFontSize(), "
     "th2:setTitleFontName('Sans') == th2, th2:getTitleFontName(), th2:setTitleColor({r = 9, g = 8, b = 7}) == th2, "
     "th2:getTitleColor().a, th2:getTitleColor().r, tolua.type(th2:getTitleRenderer()), tolua.type(ccui.TabHeader:create()), "
     "ccui.TabHeader:create('t', ninePath, ninePath, 0):getTitleText())",
     "true 乙 true 18 true Sans true 255 9 cc.Label ccui.TabHeader t"},
    {"return ccui.TabHeader:create('a', 'b', 'c', 'd', 'e')",
     "error: case:1: ccui.TabHeader:create has wrong number of arguments: 5, was expecting 6"},
    {"return ccui.TabControl:create(1)",
     "error: case:1: ccui.TabControl:create has wrong number of arguments: 1, was expecting 0\n "},

    // ----- the other listener methods -----
    {"lw = ccui.Widget:create() return lw:addTouchEventListener()",
     "error: case:1: 'addTouchEventListener' function of Widget has wrong number of arguments: 0, was expecting 1\n"},
    {"return lw:addClickEventListener(1, 2)",
     "error: case:1: 'addClickEventListener' function of Widget has wrong number of arguments: 2, was expecting 1\n"},
    {"return ccui.ListView:create():addScrollViewEventListener(1, 2)",
     "error: case:1: 'addScrollViewEventListener' function of ListView has wrong number of arguments: 2, was expecting 1\n"},
    {"return ccui.PageView:create():addEventListener()",
     "error: case:1: 'addEventListener' function of PageView has wrong number of arguments: 0, was expecting 1\n"},
    {"return ccui.ScrollView:create():addEventListener()",
     "error: case:1: 'addEventListener' function of ScrollView has wrong number of arguments: 0, was expecting 1\n"},
    {"return cj(ccui.PageView:create():addEventListener(print), ccui.ScrollView:create():addEventListener(print), "
     "ccui.ListView:create():addEventListener(print), ccui.ListView:create():addScrollViewEventListener(print), "
     "lw:addClickEventListener(print))",
     "nil nil nil nil"},
    {"return lw.addEventListener", "nil"},

    // ----- focus listener -----
    {"fl = cc.EventListenerFocus:create() return cj(tolua.type(fl), tolua.type(fl:clone()))",
     "cc.EventListenerFocus cc.EventListenerFocus"},
    {"return cc.EventListenerFocus:create(1)",
     "error: case:1: cc.EventListenerFocus:create has wrong number of arguments: 1, was expecting 0\n"},
    {"return fl:clone(1)", "error: case:1: cc.EventListenerFocus:clone has wrong number of arguments: 1, was expecting 0\n"},
    {"return fl:registerScriptHandler()",
     "error: case:1: cc.EventListenerFocus:registerScriptHandler has wrong number of arguments: 0, was expecting 1\n"},
};

}  // namespace ccuicases
