// Script cases for the toolkit's widgets (buttons, combo boxes, shapes,
// groups, images, text fields and inputs, labels, bars, rich text, sliders,
// input events), on objects of the demo package. Same rules as
// FairyguiBindingCases.h: one chunk per row, in order, in one state, run on
// a FairyguiCaseStage (the globals `demo`, `keep`, `j`, `pt`).
#pragma once

#include "bindings/FairyguiBindingCases.h"

namespace fairyguiwidgetcases {

using fairyguicases::FairyguiBindingCase;

// Rows lean on earlier ones through Lua globals, since a chunk's locals end with it: the first row
// adds the package that every later createObject needs, and `bs`, `cb`, `bt` or `w0` carry objects
// and values onward. State carries over too: the out-of-range row ends with setSelectedIndex(1),
// which is why the later setSelectionController row expects index 1. Results are compared as exact
// strings, so an error's tail matters: `create` count errors end in newline then space, method and
// constructor ones in space then newline. The rows passing nil also produce the four warnings that
// WidgetCasesGiveRealResults looks for in the log.
constexpr FairyguiBindingCase kFairyguiWidgetCases[] = {
    {"return tolua.type(fairygui.UIPackage:addPackage(demo))", "fairygui.UIPackage"},
    // Each class's makers give objects of its own type.
    {"local t = {} for _, n in ipairs({'GButton', 'GComboBox', 'GGraph', 'GGroup', 'GImage', 'GBasicTextField', 'GTextInput', "
     "'GLabel', 'GProgressBar', 'GSlider', 'GRichTextField'}) do "
     "local a, b = tolua.type(fairygui[n]:create()), tolua.type(fairygui[n]:new()) "
     "if a ~= 'fairygui.' .. n or b ~= a then t[#t + 1] = n end end return #t",
     "0"},
    {"local b = fairygui.GButton:create() return j(tolua.type(b), tolua.type(fairygui.GButton:new()), type(b.numChildren), "
     "type(b.getX), type(fairygui.GRichTextField:create().setVar), type(fairygui.GBasicTextField:create().flushVars))",
     "fairygui.GButton,fairygui.GButton,function,function,function,function"},

    // ---- buttons ----
    {"bs = keep(fairygui.UIPackage:createObject('Demo', 'Buttons')) ok = bs:getChild('ok') "
     "return j(tolua.type(ok), ok:getTitle(), ok:getMode(), ok:isSelected(), ok:isDown(), ok:isChangeStateOnClick())",
     "fairygui.GButton,OK,0,false,false,true"},
    {"ck = bs:getChild('check') return j(ck:getMode(), ck:getSelectedTitle(), ck:getSelectedIcon(), tolua.type(ck:getTextField()))",
     "1,Checked,,fairygui.GBasicTextField"},
    {"ok:setTitle(12) return j(ok:getTitle(), ok:getTextField():getText())", "12,12"},
    {"ck:setSelected(true) return j(ck:isSelected(), ck:getTextField():getText())", "true,Checked"},
    // The flag alone: the selection stays.
    {"ck:setChangeStateOnClick(false) return j(ck:isChangeStateOnClick(), ck:isSelected())", "false,true"},
    {"ck:setSelectedTitle('On') ck:setSelectedIcon('ui://Demo/red') "
     "return j(ck:getSelectedTitle(), ck:getSelectedIcon(), ck:getTextField():getText())",
     "On,ui://Demo/red,On"},
    {"ok:setTitleColor({r = 255}) local c = ok:getTitleColor() ok:setTitleFontSize(20) "
     "return j(c.r, c.g, c.b, ok:getTitleFontSize())",
     "255,0,0,20"},
    {"ok:setEnabled(false) local a = j(ok:isGrayed(), ok:isTouchable()) ok:setEnabled(true) "
     "return j(a, ok:isGrayed(), ok:isTouchable())",
     "true,false,false,true"},
    {"local b = keep(fairygui.GButton:create()) local c = bs:getController('tab') local before = b:getRelatedController() "
     "b:setRelatedController(c) return j(before, tolua.type(b:getRelatedController()), b:getRelatedController() == c)",
     "nil,fairygui.GController,true"},
    {"local r1 = bs:getChild('radio1') local before = tolua.type(r1:getRelatedController()) r1:setRelatedController(nil) "
     "return j(before, r1:getRelatedController())",
     "fairygui.GController,nil"},
    {"local b = fairygui.GButton:new() local c = b:getTitleColor() "
     "return j(b:getTitle(), b:getTextField(), b:getIconObject(), c.r, c.g, c.b, b:getTitleFontSize())",
     ",nil,nil,0,0,0,0"},
    {"return ok:setTitle()", "error: case:1: fairygui.GButton:setTitle has wrong number of arguments: 0, was expecting 1 \n"},
    {"return ok:getTitle(1)", "error: case:1: fairygui.GButton:getTitle has wrong number of arguments: 1, was expecting 0 \n"},
    {"return fairygui.GButton:new(1)",
     "error: case:1: fairygui.GButton:GButton has wrong number of arguments: 1, was expecting 0 \n"},
    {"return fairygui.GButton:create(1)",
     "error: case:1: fairygui.GButton:create has wrong number of arguments: 1, was expecting 0\n "},
    {"return ok:setTitleColor(5)", "error: case:1: invalid arguments in function 'lua_cocos2dx_fairygui_GButton_setTitleColor'"},
    {"return fairygui.GButton.isDown(fairygui.GComponent:create())",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_fairygui_GButton_isDown'"},

    // ---- combo boxes ----
    {"ms = keep(fairygui.UIPackage:createObject('Demo', 'Menus')) cb = ms:getChild('combo') "
     "return j(tolua.type(cb), #cb:getItems(), table.concat(cb:getItems(), ' '), table.concat(cb:getValues(), ' '), "
     "#cb:getIcons(), cb:getSelectedIndex(), cb:getValue(), cb:getTitle())",
     "fairygui.GComboBox,3,Red Green Blue,r g b,0,0,r,Red"},
    {"cb:setSelectedIndex(2) local a = j(cb:getValue(), cb:getTitle()) cb:setValue('g') "
     "return j(a, cb:getSelectedIndex(), cb:getTitle())",
     "b,Blue,1,Green"},
    // The lists come as copies.
    {"local t = cb:getItems() t[1] = 'z' return cb:getItems()[1]", "Red"},
    // Icons: one per entry up to the last entry that has one.
    {"local ic = ms:getChild('iconCombo') local i = ic:getIcons() "
     "return j(#i, i[1], i[2], i[3], ic:getSelectedIndex(), ic:getTitle(), ic:getValue())",
     "3,,ui://demo0001img1,ui://demo0001img2,1,Two,Two!"},
    // Out of range: the index is kept, no entry is shown or read.
    {"cb:setSelectedIndex(7) local a = j(cb:getSelectedIndex(), cb:getValue(), cb:getTitle()) cb:setSelectedIndex(-3) "
     "local b = j(cb:getSelectedIndex(), cb:getValue(), cb:getTitle()) cb:setSelectedIndex(1) return j(a, b, cb:getTitle())",
     "7,,,-3,,,Green"},
    {"return j(tolua.type(cb:getDropdown()), tolua.type(cb:getTextField()), cb:refresh() == cb)",
     "fairygui.GComponent,fairygui.GBasicTextField,true"},
    {"cb:setTitle('x') cb:setTitleFontSize(18) cb:setTitleColor({b = 200}) local c = cb:getTitleColor() "
     "return j(cb:getTitle(), cb:getTitleFontSize(), c.r, c.g, c.b)",
     "x,18,0,0,200"},
    // Writes the controller only: its page does not change.
    {"local tab = bs:getController('tab') tab:setSelectedIndex(1) local before = cb:getSelectionController() "
     "cb:setSelectionController(tab) return j(before, cb:getSelectionController() == tab, tab:getSelectedIndex(), "
     "cb:getSelectedIndex())",
     "nil,true,1,1"},
    {"cb:setSelectionController(nil) return cb:getSelectionController()", "nil"},
    {"local e = fairygui.GComboBox:create() return j(#e:getItems(), #e:getValues(), #e:getIcons(), e:getSelectedIndex(), "
     "e:getDropdown(), e:getSelectionController(), e:getTextField(), e:getValue())",
     "0,0,0,-1,nil,nil,nil,"},
    {"return cb:setSelectedIndex('x')",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_fairygui_GComboBox_setSelectedIndex'"},
    {"return fairygui.GComboBox:new(1)",
     "error: case:1: fairygui.GComboBox:GComboBox has wrong number of arguments: 1, was expecting 0 \n"},

    // ---- shapes ----
    {"g = keep(fairygui.GGraph:create()) local a = g:isEmpty() "
     "local r = g:drawRect(100, 50, 1, {r = 1, a = 1}, {g = 1, a = 0.5}) local c = g:getColor() "
     "return j(a, r == g, g:isEmpty(), c.r, c.g, c.b)",
     "true,true,false,0,255,0"},
    {"g:setColor({r = 255, b = 9}) local c = g:getColor() return j(c.r, c.g, c.b)", "255,0,9"},
    {"return j(g:drawEllipse(10, 20, 2, {}, {b = 1, a = 1}) == g, g:isEmpty())", "true,false"},
    // Only an empty polygon can come from a script.
    {"return j(g:drawPolygon(1, {}, {r = 1, a = 1}, nil, 0) == g, g:isEmpty(), g:drawPolygon(1, {}, {}, nil, -4) == g)",
     "true,false,true"},
    {"return g:drawPolygon(1, {}, {}, nil, 3)", "error: case:1: invalid arguments in function 'lua_cocos2dx_fairygui_GGraph_drawPolygon'"},
    {"return g:drawPolygon(1, {}, {}, {}, 0)", "error: case:1: invalid arguments in function 'lua_cocos2dx_fairygui_GGraph_drawPolygon'"},
    {"return g:drawPolygon(1, {}, {}, nil)", "error: case:1: fairygui.GGraph:drawPolygon has wrong number of arguments: 4, was expecting 5 \n"},
    {"return j(g:drawRegularPolygon(1, {}, {r = 1, a = 1}, 6) == g, g:drawRegularPolygon(1, {}, {}, 5, 45) == g, g:isEmpty())",
     "true,true,false"},
    // A distance list cannot come from a script: well formed or not.
    {"return g:drawRegularPolygon(1, {}, {}, 6, 0, {1, 2})",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_fairygui_GGraph_drawRegularPolygon'"},
    {"return g:drawRegularPolygon(1, {}, {}, 6, 0, {1, 2}, 2)",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_fairygui_GGraph_drawRegularPolygon'"},
    {"return g:drawRegularPolygon(1, {}, {}, 'six')",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_fairygui_GGraph_drawRegularPolygon'"},
    {"return g:drawRegularPolygon(1, {}, {})",
     "error: case:1: fairygui.GGraph:drawRegularPolygon has wrong number of arguments: 3, was expecting 4 \n"},
    {"return g:drawRegularPolygon(1, {}, {}, 6, 0, {}, 2, 3)",
     "error: case:1: fairygui.GGraph:drawRegularPolygon has wrong number of arguments: 8, was expecting 4 \n"},
    {"return g:drawRect(100, 50, 1, {})", "error: case:1: fairygui.GGraph:drawRect has wrong number of arguments: 4, was expecting 5 \n"},
    {"return g:drawRect(100, 50, 1, 5, {})", "error: case:1: invalid arguments in function 'lua_cocos2dx_fairygui_GGraph_drawRect'"},
    // A shape made by its bare constructor has nothing to draw with: it keeps
    // the settings and stays quiet.
    {"local n = fairygui.GGraph:new() n:drawRect(10, 10, 1, {}, {}) n:drawRegularPolygon(1, {}, {}, 5) n:setColor({r = 3}) "
     "local c = n:getColor() return j(n:isEmpty(), c.r)",
     "false,3"},

    // ---- groups ----
    {"gr = keep(fairygui.GGroup:create()) return j(gr:getLayout(), gr:getColumnGap(), gr:getLineGap(), gr:getMainGridIndex(), "
     "gr:getMainGridMinSize(), gr:isExcludeInvisibles(), gr:isAutoSizeDisabled())",
     "0,0,0,-1,10,false,false"},
    {"gr:setLayout(1) gr:setColumnGap(4) gr:setLineGap(5) gr:setMainGridIndex(2) gr:setMainGridMinSize(30) "
     "gr:setExcludeInvisibles(true) gr:setAutoSizeDisabled(true) return j(gr:getLayout(), gr:getColumnGap(), gr:getLineGap(), "
     "gr:getMainGridIndex(), gr:getMainGridMinSize(), gr:isExcludeInvisibles(), gr:isAutoSizeDisabled())",
     "1,4,5,2,30,true,true"},
    {"return j(gr:setBoundsChangedFlag() == gr, gr:setBoundsChangedFlag(true) == gr)", "true,true"},
    {"return gr:setBoundsChangedFlag(true, 1)",
     "error: case:1: fairygui.GGroup:setBoundsChangedFlag has wrong number of arguments: 2, was expecting 0 \n"},
    // Members move with the group; without a layout resizing leaves them.
    {"local c = keep(fairygui.GComponent:create()) local g2 = fairygui.GGroup:create() local o = fairygui.GObject:create() "
     "c:addChild(g2) c:addChild(o) o:setGroup(g2) o:setPosition(10, 10) o:setSize(20, 20) g2:moveChildren(5, 7) "
     "local moved = pt(o:getPosition()) g2:resizeChildren(10, 4) return j(moved, o:getWidth(), o:getHeight())",
     "15 17,20,20"},
    // Without a parent there is nothing to move.
    {"local g3 = fairygui.GGroup:create() g3:moveChildren(5, 5) g3:resizeChildren(1, 1) return pt(g3:getPosition())", "0 0"},
    {"return gr:moveChildren(1)", "error: case:1: fairygui.GGroup:moveChildren has wrong number of arguments: 1, was expecting 2 \n"},

    // ---- images ----
    {"im = keep(fairygui.GImage:create()) local c = im:getColor() return j(im:getFlip(), im:getFillMethod(), im:getFillOrigin(), "
     "im:isFillClockwise(), im:getFillAmount(), c.r, c.g, c.b)",
     "0,0,2,false,0,255,255,255"},
    {"im:setFlip(3) im:setFillMethod(1) im:setFillOrigin(2) im:setFillClockwise(true) im:setFillAmount(0.25) "
     "im:setColor({r = 10, g = 20, b = 30}) local c = im:getColor() return j(im:getFlip(), im:getFillMethod(), "
     "im:getFillOrigin(), im:isFillClockwise(), im:getFillAmount(), c.r, c.g, c.b)",
     "3,1,2,true,0.25,10,20,30"},
    {"local n = fairygui.GImage:new() n:setFlip(1) n:setColor({r = 1}) n:setFillAmount(0.5) local c = n:getColor() "
     "return j(n:getFlip(), n:getFillAmount(), c.r)",
     "0,0,255"},
    {"return im:setFlip('x')", "error: case:1: invalid arguments in function 'lua_cocos2dx_fairygui_GImage_setFlip'"},

    // ---- plain and base text fields ----
    {"bt = keep(fairygui.GBasicTextField:create()) bt:setText('hi') "
     "return j(tolua.type(bt), bt:getText(), bt:getAutoSize(), tolua.type(fairygui.GBasicTextField:new()))",
     "fairygui.GBasicTextField,hi,1,fairygui.GBasicTextField"},
    {"return fairygui.GBasicTextField:new(1)",
     "error: case:1: fairygui.GBasicTextField:GBasicTextField has wrong number of arguments: 1, was expecting 0 \n"},
    {"return j(tolua.type(fairygui.GTextField:new()), fairygui.GTextField.create)", "fairygui.GTextField,nil"},
    {"bt:setUBBEnabled(true) bt:setAutoSize(0) bt:setSingleLine(true) bt:setFontSize(18) bt:setColor({r = 1, g = 2, b = 3}) "
     "bt:setOutlineColor({g = 7}) local c, o = bt:getColor(), bt:getOutlineColor() "
     "return j(bt:isUBBEnabled(), bt:getAutoSize(), bt:isSingleLine(), bt:getFontSize(), c.r, c.g, c.b, o.r, o.g, o.b, "
     "bt:applyTextFormat() == bt)",
     "true,0,true,18,1,2,3,0,7,0,true"},
    {"bt:setAutoSize(1) local s = bt:getTextSize() return j(s.width > 0, s.height > 0)", "true,true"},
    // A method-less value: no module registers the format's type.
    {"local f = bt:getTextFormat() return j(type(f), f ~= bt, f.getColor)", "userdata,true,nil"},
    // Variables: set without refresh, applied by flushVars.
    {"bt:setUBBEnabled(false) bt:setText('Hi {name}!') w0 = bt:getTextSize().width local before = bt:getTemplateVars() "
     "local r = bt:setVar('name', 'Ann') local w1 = bt:getTextSize().width bt:flushVars() local w2 = bt:getTextSize().width "
     "return j(before, r == bt, w1 == w0, w2 < w0, bt:getTemplateVars().name, bt:getText())",
     "nil,true,true,true,Ann,Hi {name}!"},
    // nil removes the variables and shows the text again.
    {"bt:setTemplateVars(nil) return j(bt:getTemplateVars(), bt:getTextSize().width == w0)", "nil,true"},
    {"local w = bt:getTextSize().width bt:setTemplateVars(nil) return j(bt:getTemplateVars(), bt:getTextSize().width == w)",
     "nil,true"},
    {"return bt:setTemplateVars({})", "error: case:1: invalid arguments in function 'lua_cocos2dx_fairygui_GTextField_setTemplateVars'"},
    // A table that contains itself is converted once.
    {"local t = {} t.me = t t[1] = t return j(bt:setVar('x', t) == bt, type(bt:getTemplateVars().x))", "true,table"},
    {"bt:setTemplateVars(nil) return bt:setVar('x')", "error: case:1: fairygui.GTextField:setVar has wrong number of arguments: 1, was expecting 2 \n"},
    {"local n = fairygui.GTextField:new() n:setVar('a', 1) n:flushVars() n:setAutoSize(2) n:setFontSize(9) n:applyTextFormat() "
     "local s = n:getTextSize() return j(n:getTemplateVars().a, n:getAutoSize(), n:getFontSize(), n:isSingleLine(), s.width)",
     "1,1,9,false,0"},

    // ---- text inputs ----
    {"fm = keep(fairygui.UIPackage:createObject('Demo', 'Form')) inp = fm:getChild('input') "
     "return j(tolua.type(inp), tolua.type(inp:GetInput()), fairygui.GTextInput:new():GetInput())",
     "fairygui.GTextInput,fairygui.FUIInput,nil"},
    // The input's auto-size does not change (not even by its package, which
    // says 0).
    {"local a = inp:getAutoSize() inp:setAutoSize(0) return j(a, inp:getAutoSize())", "1,1"},
    {"inp:setEnabled(false) local a = inp:isTouchable() inp:setEnabled(true) return j(a, inp:isTouchable())", "false,true"},
    {"return j(inp:setRestrict('[0-9]') == inp, inp:setPrompt('p') == inp, inp:setMaxLength(4) == inp, "
     "inp:setKeyboardType(2) == inp, inp:setPassword(false) == inp, inp:SetMaxChatHistory(2) == inp, inp:AddChatHistory('a') == inp)",
     "true,true,true,true,true,true,true"},
    {"return j(inp:CreateSlider('a.png', 'b.png', 'c.png') == inp, inp:CreateSlider('a.png', 'b.png', 'c.png', 3) == inp, "
     "inp:CreateSlider('a.png', 'b.png', 'c.png', 3, 4) == inp)",
     "true,true,true"},
    {"return inp:CreateSlider('a.png', 'b.png')",
     "error: case:1: fairygui.GTextInput:CreateSlider has wrong number of arguments: 2, was expecting 3 \n"},
    {"return inp:CreateSlider('a', 'b', 'c', 1, 2, 3)",
     "error: case:1: fairygui.GTextInput:CreateSlider has wrong number of arguments: 6, was expecting 3 \n"},
    {"return inp:CreateSlider('a', 'b', 'c', 'x')",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_fairygui_GTextInput_CreateSlider'"},
    {"local t = keep(fairygui.GTextInput:create()) return j(tolua.type(t), t:setSingleLine(false) == t, t:isSingleLine())",
     "fairygui.GTextInput,true,true"},
    {"return fairygui.GTextInput:create(1)",
     "error: case:1: fairygui.GTextInput:create has wrong number of arguments: 1, was expecting 0\n "},
    {"local n = fairygui.GTextInput:new() n:setPassword(true) n:setPrompt('p') n:setMaxLength(3) n:setKeyboardType(2) "
     "n:CreateSlider('a', 'b', 'c') n:AddChatHistory('x') n:setText('t') n:setSingleLine(true) "
     "return j(n:getText(), n:isSingleLine(), type(n:getTextFormat()))",
     "t,false,userdata"},

    // ---- labels ----
    {"lb = bs:getChild('label') local c = lb:getTitleColor() "
     "return j(tolua.type(lb), lb:getTitle(), c.r, c.g, c.b, lb:getTitleFontSize(), tolua.type(lb:getTextField()))",
     "fairygui.GLabel,Hello,51,102,153,16,fairygui.GBasicTextField"},
    {"lb:setTitle('Yo') lb:setTitleColor({g = 255}) lb:setTitleFontSize(20) local c = lb:getTitleColor() "
     "return j(lb:getTitle(), lb:getTextField():getText(), c.r, c.g, c.b, lb:getTitleFontSize())",
     "Yo,Yo,0,255,0,20"},
    {"local l = fairygui.GLabel:create() l:setTitleFontSize(30) local c = l:getTitleColor() "
     "return j(c.r, c.g, c.b, l:getTitleFontSize(), l:getTextField())",
     "0,0,0,0,nil"},
    {"return fairygui.GLabel:new(1)", "error: case:1: fairygui.GLabel:GLabel has wrong number of arguments: 1, was expecting 0 \n"},

    // ---- progress bars ----
    {"bars = keep(fairygui.UIPackage:createObject('Demo', 'Bars')) pb = bars:getChild('progress') "
     "return j(tolua.type(pb), pb:getMin(), pb:getMax(), pb:getValue(), pb:getTitleType())",
     "fairygui.GProgressBar,0,100,50,0"},
    // Doubles cross unnarrowed.
    {"pb:setMin(0.1) pb:setMax(100.7) pb:setValue(0.3) return j(pb:getMin() == 0.1, pb:getMax() == 100.7, pb:getValue() == 0.3)",
     "true,true,true"},
    {"pb:setMin(0) pb:setMax(100) pb:setTitleType(1) pb:update(25) "
     "return j(pb:getTitleType(), pb:getChild('bar'):getWidth(), pb:getChild('title'):getText(), pb:getValue() == 0.3)",
     "1,50,25/100,true"},
    {"return pb:tweenValue(50)", "error: case:1: fairygui.GProgressBar:tweenValue has wrong number of arguments: 1, was expecting 2 \n"},
    {"return pb:setValue('x')", "error: case:1: invalid arguments in function 'lua_cocos2dx_fairygui_GProgressBar_setValue'"},
    {"local n = fairygui.GProgressBar:new() n:setValue(7) n:update(3) n:tweenValue(9, 0) n:setTitleType(2) "
     "return j(n:getValue(), n:getTitleType())",
     "9,2"},

    // ---- rich text ----
    {"rt = keep(fairygui.GRichTextField:create()) return j(tolua.type(rt), rt:DrawBackGround(true) == rt, "
     "rt:SetBackGroundColor({r = 1}) == rt, tolua.type(rt:GetRichText()))",
     "fairygui.GRichTextField,true,true,fairygui.FUIRichText"},
    {"local n = fairygui.GRichTextField:new() n:DrawBackGround(true) n:SetBackGroundColor({}) n:setText('x') "
     "return j(n:GetRichText(), n:getText())",
     "nil,x"},
    {"return rt:SetBackGroundColor(1)", "error: case:1: invalid arguments in function 'lua_cocos2dx_fairygui_GRichTextField_SetBackGroundColor'"},
    {"return fairygui.GRichTextField:create(1)",
     "error: case:1: fairygui.GRichTextField:create has wrong number of arguments: 1, was expecting 0\n "},

    // ---- sliders ----
    {"sl = bars:getChild('slider') return j(tolua.type(sl), sl:getMin(), sl:getMax(), sl:getValue(), sl:getTitleType(), "
     "sl:getWholeNumbers())",
     "fairygui.GSlider,0,10,3,2,true"},
    {"sl:setWholeNumbers(false) sl:setMin(0.1) sl:setMax(9.9) sl:setValue(0.7) sl:setTitleType(3) "
     "return j(sl:getMin() == 0.1, sl:getMax() == 9.9, sl:getValue() == 0.7, sl:getTitleType(), sl:getWholeNumbers())",
     "true,true,true,3,false"},
    {"return sl:getMin(1)", "error: case:1: fairygui.GSlider:getMin has wrong number of arguments: 1, was expecting 0 \n"},
    {"local n = fairygui.GSlider:new() n:setMax(5) n:setValue(2) n:setWholeNumbers(true) return j(n:getMax(), n:getValue())",
     "5,2"},

    // ---- input events ----
    {"ie = fairygui.InputEvent:new() local p = ie:getPosition() return j(tolua.type(ie), ie:getTarget(), ie:getTouch(), p.x, p.y, "
     "ie:getX(), ie:getY(), ie:getTouchId(), ie:isDoubleClick(), ie:getMouseWheelDelta(), ie:getButton(), ie:getKeyCode(), "
     "ie:isCtrlDown(), ie:isAltDown(), ie:isShiftDown(), ie:getProcessor())",
     "fairygui.InputEvent,nil,nil,0,0,0,0,-1,false,0,-1,76,false,false,false,nil"},
    {"return ie:getX(1)", "error: case:1: fairygui.InputEvent:getX has wrong number of arguments: 1, was expecting 0 \n"},
    {"return fairygui.InputEvent.getX(fairygui.EventContext:new())",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_fairygui_InputEvent_getX'"},
    {"return fairygui.InputEvent:new(1)",
     "error: case:1: fairygui.InputEvent:InputEvent has wrong number of arguments: 1, was expecting 0 \n"},
    {"ie = nil collectgarbage() return tolua.type(fairygui.InputEvent:new())", "fairygui.InputEvent"},
};

}  // namespace fairyguiwidgetcases
