// The ui module's registration: the generated "ccui" classes, then the
// hand-written additions: the widget listener methods (a Lua function kept
// under a handler refid registered for the widget, so it is released with
// it), the layout parameter's margin pair and the focus listener's script
// handler.
#include "bindings/CcuiUiModule.h"

#include "bindings/CcuiEditBoxBindings.h"

#include <cstdio>
#include <functional>

#include "bindings/runtime/LuaBasicConversions.h"
#include "bindings/runtime/LuaBindingRuntime.h"
#include "bindings/runtime/tolua_fix.h"
#include "bindings_generated.h"
#include "engine/CCScriptSupport.h"
#include "engine/CCEventDispatcher.h"
#include "engine/ui/UICheckBox.h"
#include "engine/ui/UIRadioButton.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UITextField.h"
#include "engine/ui/UIWidget.h"
#include "script/LuaEngine.h"
#include "script/LuaStack.h"
#include "script/ScriptHandlerMgr.h"
#include "tolua++.h"

namespace {

using cocos2d::LuaEngine;
using cocos2d::LuaStack;
using cocos2d::Ref;
using cocos2d::ScriptHandlerMgr;
namespace ui = cocos2d::ui;

// The key under which a listener's focus handler sits in ScriptHandlerMgr. Registering and cloning
// must use the same number, or the clone looks under another key and finds no handler to copy.
constexpr int kFocusHandlerType = 57;

// The receiver of a hand-written method: a live object of the class, else the
// invalid-arguments error naming the wrapper.
template <typename T>
T* CcuiSelf(lua_State* L, const char* type, const char* wrapper) {
    // A null from BindRefSelf and an object of another class both leave dynamic_cast as null, so
    // one test covers both. luaL_error does not return, so callers use the result without a null
    // check of their own.
    auto* self = dynamic_cast<T*>(BindRefSelf(L, type));
    if (self == nullptr) luaL_error(L, "invalid arguments in function '%s'", wrapper);
    return self;
}

// Calls a listener's Lua function with the values `push` leaves on the stack
// (it returns their count). The host's call puts the stack back as it was, so
// an event fired inside a script's own call (a selection set from Lua) keeps
// that call's arguments and results.
void CcuiCallListener(int refid, const std::function<int(LuaStack*)>& push) {
    LuaEngine* engine = LuaEngine::peekInstance();
    LuaStack* stack = engine != nullptr ? engine->getLuaStack() : nullptr;
    if (stack == nullptr) return;
    // The argument push(stack) is evaluated before callHandler is entered, so the values already
    // lie on the stack when the call begins. The count push returns is all that callHandler is
    // told about them, so it must match what was pushed.
    stack->callHandler(refid, push(stack));
}

// The sender of an event, under its own registered type.
int CcuiPushSender(LuaStack* stack, Ref* sender, const char* type) {
    stack->pushObject(sender, type);
    return 1;
}

// ---------------------------------------------------------------- listeners

// Common steps of a listener method: the receiver, exactly one argument, a
// refid for it, the engine callback set by `install`, the registry entry.
template <typename T>
int CcuiListener(lua_State* L, const char* type, const char* wrapper, const char* method, const char* shortName,
                 const std::function<void(T*, int)>& install) {
    // Receiver and count are checked before anything is kept, so a refused call creates no refid
    // and leaves the widget's callback as it was.
    T* self = CcuiSelf<T>(L, type, wrapper);
    // Index 1 holds the receiver, which does not count: widget:addTouchEventListener(f) gives a
    // top of 2 and an argc of 1, while a call without f gives 0 and is refused.
    const int argc = lua_gettop(L) - 1;
    if (argc != 1) {
        char text[192];
        // The text is formatted twice. Here only the names go in and each doubled percent sign
        // shrinks to one, leaving '%d' for luaL_error to fill. As the result is a format itself,
        // method and shortName must hold no percent sign.
        std::snprintf(text, sizeof text, "'%s' function of %s has wrong number of arguments: %%d, was expecting %%d\n",
                      method, shortName);
        return luaL_error(L, text, argc, 1);
    }
    const int refid = toluafix_ref_lua_function(L, 2);
    // The engine callback stores just the integer refid, not the function. The registry entry made
    // next ties that refid to the widget; without it the Lua function would stay referenced after
    // the widget is gone.
    install(self, refid);
    ScriptHandlerMgr::getInstance()->addNextCustomHandler(self, refid);
    return 0;
}

int CcuiWidgetAddTouch(lua_State* L) {
    return CcuiListener<ui::Widget>(
        L, "ccui.Widget", "lua_cocos2dx_ui_Widget_addTouchEventListener", "addTouchEventListener", "Widget",
        [](ui::Widget* w, int refid) {
            // The outer lambda outlives this call and so copies refid. The inner one may capture
            // sender and type by reference, because CcuiCallListener runs it before it returns.
            w->addTouchEventListener([refid](Ref* sender, ui::TouchEventType type) {
                CcuiCallListener(refid, [&](LuaStack* s) {
                    CcuiPushSender(s, sender, "cc.Ref");
                    s->pushInteger(static_cast<int>(type));
                    return 2;
                });
            });
        });
}

int CcuiWidgetAddClick(lua_State* L) {
    return CcuiListener<ui::Widget>(
        L, "ccui.Widget", "lua_cocos2dx_ui_Widget_addClickEventListener", "addClickEventListener", "Widget",
        [](ui::Widget* w, int refid) {
            w->addClickEventListener([refid](Ref* sender) {
                CcuiCallListener(refid, [&](LuaStack* s) { return CcuiPushSender(s, sender, "cc.Ref"); });
            });
        });
}

// A listener of (sender, event type) on a class whose callback takes those two.
template <typename T, typename Callback>
int CcuiSenderTypeListener(lua_State* L, const char* type, const char* wrapper, const char* method,
                           const char* shortName) {
    // The event parameter is auto so that one lambda fits each class's own event enum, which the
    // cast turns into a plain integer for Lua. Wrapping it in Callback fixes the exact callback
    // type passed on.
    return CcuiListener<T>(L, type, wrapper, method, shortName, [](T* w, int refid) {
        w->addEventListener(Callback([refid](Ref* sender, auto event) {
            CcuiCallListener(refid, [&](LuaStack* s) {
                CcuiPushSender(s, sender, "cc.Ref");
                s->pushInteger(static_cast<int>(event));
                return 2;
            });
        }));
    });
}

int CcuiCheckBoxAddEvent(lua_State* L) {
    return CcuiSenderTypeListener<ui::CheckBox, ui::CheckBox::ccCheckBoxCallback>(
        L, "ccui.CheckBox", "lua_cocos2dx_ui_CheckBox_addEventListener", "addEventListener", "CheckBox");
}

int CcuiSliderAddEvent(lua_State* L) {
    return CcuiSenderTypeListener<ui::Slider, ui::Slider::ccSliderCallback>(
        L, "ccui.Slider", "lua_cocos2dx_ui_Slider_addEventListener", "addEventListener", "Slider");
}

int CcuiTextFieldAddEvent(lua_State* L) {
    return CcuiSenderTypeListener<ui::TextField, ui::TextField::ccTextFieldCallback>(
        L, "ccui.TextField", "lua_cocos2dx_ui_TextField_addEventListener", "addEventListener", "TextField");
}

int CcuiPageViewAddEvent(lua_State* L) {
    return CcuiSenderTypeListener<ui::PageView, ui::PageView::ccPageViewCallback>(
        L, "ccui.PageView", "lua_cocos2dx_ui_PageView_addEventListener", "addEventListener", "PageView");
}

int CcuiListViewAddEvent(lua_State* L) {
    return CcuiSenderTypeListener<ui::ListView, ui::ListView::ccListViewCallback>(
        L, "ccui.ListView", "lua_cocos2dx_ui_ListView_addEventListener", "addEventListener", "ListView");
}

// The scroll view's own listener, also on list and page views.
void CcuiInstallScrollListener(ui::ScrollView* view, int refid) {
    // The qualified name calls ScrollView's own addEventListener without virtual dispatch, so on a
    // list or page view the listener goes to the scroll events and not to the derived class's own
    // kind of event.
    view->cocos2d::ui::ScrollView::addEventListener(ui::ScrollView::ccScrollViewCallback(
        [refid](Ref* sender, ui::ScrollView::EventType event) {
            CcuiCallListener(refid, [&](LuaStack* s) {
                CcuiPushSender(s, sender, "cc.Ref");
                s->pushInteger(static_cast<int>(event));
                return 2;
            });
        }));
}

int CcuiScrollViewAddEvent(lua_State* L) {
    return CcuiListener<ui::ScrollView>(L, "ccui.ScrollView", "lua_cocos2dx_ui_ScrollView_addEventListener",
                                        "addEventListener", "ScrollView", CcuiInstallScrollListener);
}

int CcuiListViewAddScrollEvent(lua_State* L) {
    // The receiver must be a ListView, which the lambda hands on as a ScrollView. Each call makes
    // its own refid, so this listener and the one from addEventListener do not share a handler.
    return CcuiListener<ui::ListView>(L, "ccui.ListView", "lua_cocos2dx_ui_ListView_addScrollViewEventListener",
                                      "addScrollViewEventListener", "ListView",
                                      [](ui::ListView* v, int refid) { CcuiInstallScrollListener(v, refid); });
}

int CcuiRadioButtonAddEvent(lua_State* L) {
    return CcuiListener<ui::RadioButton>(
        L, "ccui.RadioButton", "lua_cocos2dx_ui_RadioButton_addEventListener", "addEventListener", "RadioButton",
        [](ui::RadioButton* b, int refid) {
            // The engine hands over a RadioButton and not a plain Ref, so this does not go through
            // CcuiSenderTypeListener, which pushes its sender as "cc.Ref". The script gets the
            // button under "ccui.RadioButton" and then the event.
            b->addEventListener([refid](ui::RadioButton* button, ui::RadioButton::EventType event) {
                CcuiCallListener(refid, [&](LuaStack* s) {
                    CcuiPushSender(s, button, "ccui.RadioButton");
                    s->pushInteger(static_cast<int>(event));
                    return 2;
                });
            });
        });
}

int CcuiRadioGroupAddEvent(lua_State* L) {
    return CcuiListener<ui::RadioButtonGroup>(
        L, "ccui.RadioButtonGroup", "lua_cocos2dx_ui_RadioButtonGroup_addEventListener", "addEventListener",
        "RadioButtonGroup", [](ui::RadioButtonGroup* g, int refid) {
            // Three values reach the script: button, index and event. The index is not shifted to
            // Lua's counting from 1, so an engine index of 0 arrives as 0.
            g->addEventListener([refid](ui::RadioButton* button, int index, ui::RadioButtonGroup::EventType event) {
                CcuiCallListener(refid, [&](LuaStack* s) {
                    CcuiPushSender(s, button, "ccui.RadioButton");
                    s->pushInteger(index);
                    s->pushInteger(static_cast<int>(event));
                    return 3;
                });
            });
        });
}

// ---------------------------------------------------------------- margins

int CcuiGetMargin(lua_State* L) {
    const int argc = lua_gettop(L) - 1;
    auto* self = CcuiSelf<ui::LayoutParameter>(L, "ccui.LayoutParameter", "lua_cocos2dx_ui_LayoutParameter_getMargin");
    if (argc != 0)
        return luaL_error(L, "'getMargin' function of LayoutParameter has wrong number of arguments: %d, was expecting %d\n",
                          argc, 0);
    const ui::LayoutParameter::Margin m = self->getMargin();
    lua_createtable(L, 0, 4);
    const std::pair<const char*, float> fields[] = {{"left", m.left}, {"top", m.top}, {"right", m.right}, {"bottom", m.bottom}};
    // With the value on top the table sits at -2, and lua_setfield pops the value, so each round
    // ends with the table on top. Margin(1, 2, 3, 4) becomes {left = 1, top = 2, right = 3, bottom
    // = 4}.
    for (const auto& [name, value] : fields) {
        lua_pushnumber(L, value);
        lua_setfield(L, -2, name);
    }
    return 1;
}

int CcuiSetMargin(lua_State* L) {
    const int argc = lua_gettop(L) - 1;
    auto* self = CcuiSelf<ui::LayoutParameter>(L, "ccui.LayoutParameter", "lua_cocos2dx_ui_LayoutParameter_setMargin");
    if (argc != 1)
        return luaL_error(L, "'setMargin' function of LayoutParameter has wrong number of arguments: %d, was expecting %d\n",
                          argc, 1);
    // A side missing from the table becomes 0 and does not keep its present value: {left = 5} sets
    // 5, 0, 0, 0.
    float values[4] = {0, 0, 0, 0};
    const char* const names[4] = {"left", "top", "right", "bottom"};
    for (int i = 0; i < 4; ++i) {
        lua_pushstring(L, names[i]);
        // lua_gettable replaces the key with the value and honours an __index metamethod. An
        // argument that cannot be indexed, such as a number, raises Lua's own error here, before
        // setMargin is reached.
        lua_gettable(L, 2);
        // Values are converted, not type-checked: the string "12" gives 12, and text that is no
        // number gives 0.
        if (!lua_isnil(L, -1)) values[i] = static_cast<float>(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    // Margins that are not finite are refused by the parameter itself.
    self->setMargin(ui::LayoutParameter::Margin(values[0], values[1], values[2], values[3]));
    return 0;
}

// ---------------------------------------------------------------- focus

// The focus callback of a listener: (lost, gained) as widgets, nil for none.
void CcuiSetFocusCallback(cocos2d::EventListenerFocus* listener, int refid) {
    // Assigning onFocusChanged replaces the callback that was there, so a listener reports to one
    // Lua function at a time.
    listener->onFocusChanged = [refid](ui::Widget* lost, ui::Widget* gained) {
        CcuiCallListener(refid, [&](LuaStack* s) {
            PushObjectOrNil(s->getLuaState(), "ccui.Widget", lost);
            PushObjectOrNil(s->getLuaState(), "ccui.Widget", gained);
            return 2;
        });
    };
}

int CcuiFocusCreate(lua_State* L) {
    // The class table is the first value, so cc.EventListenerFocus:create() gives 0. Called with a
    // dot and no arguments the top is 0, argc is -1, and the call is refused.
    const int argc = lua_gettop(L) - 1;
    if (argc != 0)
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d\n", "cc.EventListenerFocus:create",
                          argc, 0);
    cocos2d::EventListenerFocus* listener = cocos2d::EventListenerFocus::create();
    if (listener == nullptr) return 0;
    PushObjectOrNil(L, "cc.EventListenerFocus", listener);
    return 1;
}

int CcuiFocusRegister(lua_State* L) {
    auto* self = CcuiSelf<cocos2d::EventListenerFocus>(L, "cc.EventListenerFocus",
                                                         "tolua_cocos2dx_EventListenerFocus_registerScriptHandler");
    const int argc = lua_gettop(L) - 1;
    if (argc != 1)
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d\n",
                          "cc.EventListenerFocus:registerScriptHandler", argc, 1);
    const int refid = toluafix_ref_lua_function(L, 2);
    // An earlier focus handler of the listener is released here.
    ScriptHandlerMgr::getInstance()->registerScriptHandler(self, refid, kFocusHandlerType);
    // The old callback still holds the refid that was just released, so it has to be replaced
    // together with the registry entry.
    CcuiSetFocusCallback(self, refid);
    return 0;
}

int CcuiFocusClone(lua_State* L) {
    auto* self = CcuiSelf<cocos2d::EventListenerFocus>(L, "cc.EventListenerFocus",
                                                         "tolua_cocos2dx_EventListenerFocus_clone");
    const int argc = lua_gettop(L) - 1;
    if (argc != 0)
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d\n", "cc.EventListenerFocus:clone",
                          argc, 0);
    cocos2d::EventListenerFocus* made = cocos2d::EventListenerFocus::create();
    if (made == nullptr) return 0;
    // Only the script handler is copied: a second refid for the same function,
    // owned by the new listener, so it outlives the one it came from.
    const int handler = ScriptHandlerMgr::getInstance()->findObjectHandler(self, kFocusHandlerType);
    cocos2d::ScriptEngineProtocol* engine = cocos2d::ScriptEngineManager::getInstance()->getScriptEngine();
    // A handler of 0 means that the listener has none. In that case, or with no engine or no
    // positive copy, the clone is still returned, just without a callback.
    if (handler != 0 && engine != nullptr) {
        const int copy = engine->duplicateHandler(handler);
        if (copy > 0) {
            ScriptHandlerMgr::getInstance()->registerScriptHandler(made, copy, kFocusHandlerType);
            CcuiSetFocusCallback(made, copy);
        }
    }
    PushObjectOrNil(L, "cc.EventListenerFocus", made);
    return 1;
}

// ---------------------------------------------------------------- registration

struct CcuiExtension {
    const char* name;
    lua_CFunction function;
};

// Sets the functions into the class table of `type` (replacing entries of the
// same name); a type without a table is skipped.
void CcuiExtend(lua_State* L, const char* type, std::initializer_list<CcuiExtension> functions) {
    // Class tables are kept in the Lua registry under their type name; an unknown type gives nil
    // here.
    lua_pushstring(L, type);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        for (const CcuiExtension& f : functions) {
            lua_pushstring(L, f.name);
            lua_pushcfunction(L, f.function);
            // A raw write puts the function into the class table itself and runs no metamethod of
            // it. Key and value are popped, so the table is back on top for the next entry.
            lua_rawset(L, -3);
        }
    }
    lua_pop(L, 1);
}

}  // namespace

int register_ui_module(lua_State* L) {
    lua_getglobal(L, "_G");
    if (lua_istable(L, -1)) {
        // The generated classes have to come first. CcuiExtend skips a type that has no table yet,
        // and a generated method registered later under the same name would take the place of the
        // hand-written one.
        register_all_ccui(L);
        CcuiExtend(L, "ccui.Widget",
                   {{"addTouchEventListener", CcuiWidgetAddTouch}, {"addClickEventListener", CcuiWidgetAddClick}});
        CcuiExtend(L, "ccui.CheckBox", {{"addEventListener", CcuiCheckBoxAddEvent}});
        CcuiExtend(L, "ccui.RadioButton", {{"addEventListener", CcuiRadioButtonAddEvent}});
        CcuiExtend(L, "ccui.RadioButtonGroup", {{"addEventListener", CcuiRadioGroupAddEvent}});
        CcuiExtend(L, "ccui.Slider", {{"addEventListener", CcuiSliderAddEvent}});
        CcuiExtend(L, "ccui.TextField", {{"addEventListener", CcuiTextFieldAddEvent}});
        CcuiExtend(L, "ccui.PageView", {{"addEventListener", CcuiPageViewAddEvent}});
        CcuiExtend(L, "ccui.ScrollView", {{"addEventListener", CcuiScrollViewAddEvent}});
        CcuiExtend(L, "ccui.ListView",
                   {{"addEventListener", CcuiListViewAddEvent}, {"addScrollViewEventListener", CcuiListViewAddScrollEvent}});
        CcuiExtend(L, "ccui.LayoutParameter", {{"setMargin", CcuiSetMargin}, {"getMargin", CcuiGetMargin}});
        CcuiInstallEditBoxHandlers(L);
        // This class has a "cc." name, not a "ccui." one. Its table must exist by now, or the
        // three methods are skipped without an error.
        CcuiExtend(L, "cc.EventListenerFocus",
                   {{"create", CcuiFocusCreate}, {"registerScriptHandler", CcuiFocusRegister}, {"clone", CcuiFocusClone}});
    }
    lua_pop(L, 1);
    return 1;
}
