// The hand-written script-handler methods of module "cc": node, layer and
// menu-item handlers, the menu's creator and alignments, the scheduler's
// script entries, CallFunc, the event listeners (create, handler, clone), the
// custom-event listener of the dispatcher, and the two-integer setBlendFunc.
#include "bindings/CcManualMethods.h"
#include "bindings/CcManualSupport.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <memory>
#include <string>
#include <vector>

#include "bindings/runtime/LuaBasicConversions.h"
#include "bindings/runtime/LuaBindingRuntime.h"
#include "bindings/runtime/tolua_fix.h"
#include "engine/CCArray.h"
#include "engine/CCAtlasNode.h"
#include "engine/CCDevice.h"
#include "engine/CCDirector.h"
#include "engine/CCDrawNode.h"
#include "engine/CCEventDispatcher.h"
#include "engine/CCLayer.h"
#include "engine/CCLayerColor.h"
#include "engine/CCLog.h"
#include "engine/CCMenu.h"
#include "engine/CCMotionStreak.h"
#include "engine/CCParticleSystem.h"
#include "engine/CCScheduler.h"
#include "engine/CCScriptSupport.h"
#include "engine/CCSprite.h"
#include "engine/CCSpriteBatchNode.h"
#include "engine/CCTouch.h"
#include "engine/CCUtils.h"
#include "script/LuaEngine.h"
#include "script/LuaProtectedCall.h"
#include "script/ScriptHandlerMgr.h"

using namespace cocos2d;
namespace zrmanual {

// ---------------------------------------------------------------- cc.Node

ZR_MANUAL(NodeRegisterScriptHandler, "cc.Node:registerScriptHandler", "tolua_cocos2d_Node_registerScriptHandler") {
    auto* node = ManualSelf<Node>(L, "cc.Node");
    if (node == nullptr) return kBindErrInvalid;
    if (ManualArgc(L) != 1) return ManualRaise(L, kManualCountText, "cc.Node:registerScriptHandler", ManualArgc(L), 1);
    // The function is turned into an id only after self and the argument count have passed, so a
    // rejected call makes no id. The handler manager files the id under the node and the type
    // NODE, and the unregister method below needs the same pair to find it.
    Handlers()->registerScriptHandler(node, toluafix_ref_lua_function(L, 2), ScriptHandlerMgr::NODE);
    return 0;
}

ZR_MANUAL(NodeUnregisterScriptHandler, "cc.Node:unregisterScriptHandler", "tolua_cocos2d_Node_unregisterScriptHandler") {
    auto* node = ManualSelf<Node>(L, "cc.Node");
    if (node == nullptr) return kBindErrInvalid;
    if (ManualArgc(L) != 0) return ManualRaise(L, kManualCountText, "cc.Node:unregisterScriptHandler", ManualArgc(L), 0);
    Handlers()->unregisterScriptHandler(node, ScriptHandlerMgr::NODE);
    return 0;
}

// The function sits at stack index 2 and the priority at index 3, because index 1 is the node
// itself. The count is fixed at two, so a script has to give the priority even when it wants the
// usual one, 0.
ZR_MANUAL(NodeScheduleUpdateLua, "cc.Node:scheduleUpdateWithPriorityLua", "tolua_cocos2d_Node_scheduleUpdateWithPriorityLua") {
    auto* node = ManualSelf<Node>(L, "cc.Node");
    if (node == nullptr) return kBindErrInvalid;
    if (ManualArgc(L) != 2)
        return ManualRaise(L, kManualCountText, "cc.Node:scheduleUpdateWithPriorityLua", ManualArgc(L), 2);
    // The priority first: a priority that does not convert schedules nothing
    // and makes no handler id.
    if (!ManualIsNumber(L, 3)) return 0;
    const int priority = ManualInt(lua_tonumber(L, 3));
    node->scheduleUpdateWithPriorityLua(toluafix_ref_lua_function(L, 2), priority);
    return 0;
}

ZR_MANUAL(NodeUnscheduleUpdate, "cc.Node:unscheduleUpdate", "tolua_cocos2d_Node_unscheduleUpdate") {
    auto* node = ManualSelf<Node>(L, "cc.Node");
    if (node == nullptr) return kBindErrInvalid;
    if (ManualArgc(L) != 0) return ManualRaise(L, kManualCountText, "cc.Node:unscheduleUpdate", ManualArgc(L), 0);
    node->unscheduleUpdate();
    return 0;
}

ZR_MANUAL(NodeGetPosition, "cc.Node:getPosition", "tolua_cocos2d_Node_getPosition") {
    auto* node = ManualSelf<Node>(L, "cc.Node");
    if (node == nullptr) return kBindErrInvalid;
    // One or two extra arguments are accepted and ignored; three or more are an error. The message
    // still names 0 as the expected count, since the method reads none of them.
    if (ManualArgc(L) > 2)
        return ManualRaise(L, "%s function in Node has wrong number of arguments: %d, was expecting %d\n",
                           "cc.Node:getPosition", ManualArgc(L), 0);
    // The position goes back as two plain numbers instead of a table, so a script writes local x,
    // y = node:getPosition().
    const Vec2 p = node->getPosition();
    lua_pushnumber(L, p.x);
    lua_pushnumber(L, p.y);
    return 2;
}

// (Size) or (width, height); (Vec2) or (x, y): false when nothing converts. The one
// table is read by the structure's own conversion (a missing field is 0).
template <class T>
bool ManualPair(lua_State* L, bool (*read)(lua_State*, int, T*, const char*), float T::*a, float T::*b, float* x,
                float* y) {
    // The argument count picks the form. With one argument the reader fills a T and the two member
    // pointers say which fields to take; with two, both are read as numbers. So
    // setContentSize({width = 10, height = 20}) and setContentSize(10, 20) both give x = 10 and y
    // = 20.
    if (ManualArgc(L) == 1) {
        T value;
        if (!read(L, 2, &value, "")) return false;
        *x = value.*a;
        *y = value.*b;
        return true;
    }
    // Both arguments are checked before either output is written, so on false the caller's x and y
    // keep the values they had.
    if (!ManualIsNumber(L, 2) || !ManualIsNumber(L, 3)) return false;
    *x = static_cast<float>(lua_tonumber(L, 2));
    *y = static_cast<float>(lua_tonumber(L, 3));
    return true;
}

ZR_MANUAL(NodeSetContentSize, "cc.Node:setContentSize", "tolua_cocos2d_Node_setContentSize") {
    auto* node = ManualSelf<Node>(L, "cc.Node");
    if (node == nullptr) return kBindErrInvalid;
    const int argc = ManualArgc(L);
    if (argc != 1 && argc != 2)
        return ManualRaise(L, "%s has wrong number of arguments: %d, was expecting %d \n", "cc.Node:setContentSize", argc, 1);
    float w = 0, h = 0;
    // A value that does not convert leaves the size as it was and returns no result instead of
    // raising an error, so a chained call on the result would then meet nil.
    if (!ManualPair<Size>(L, LuaArgToSize, &Size::width, &Size::height, &w, &h)) return 0;
    node->setContentSize(Size(w, h));
    // Cutting the stack to index 1 leaves just the node there, so returning one value hands the
    // node back for chaining. The setters below that end the same way rely on this too.
    lua_settop(L, 1);
    return 1;
}

ZR_MANUAL(NodeSetAnchorPoint, "cc.Node:setAnchorPoint", "tolua_cocos2d_Node_setAnchorPoint") {
    auto* node = ManualSelf<Node>(L, "cc.Node");
    if (node == nullptr) return kBindErrInvalid;
    const int argc = ManualArgc(L);
    if (argc != 1 && argc != 2)
        return ManualRaise(L, "%s has wrong number of arguments: %d, was expecting %d \n", "cc.Node:setAnchorPoint", argc, 1);
    float x = 0, y = 0;
    // Same two forms as setContentSize, read here through the x and y fields: setAnchorPoint(0.5,
    // 0) and setAnchorPoint({x = 0.5, y = 0}) are equal.
    if (!ManualPair<Vec2>(L, LuaArgToVec2, &Vec2::x, &Vec2::y, &x, &y)) return 0;
    node->setAnchorPoint(Vec2(x, y));
    lua_settop(L, 1);
    return 1;
}

ZR_MANUAL(NodeEnumerateChildren, "cc.Node:enumerateChildren", "tolua_cocos2d_Node_enumerateChildren") {
    auto* node = ManualSelf<Node>(L, "cc.Node");
    if (node == nullptr) return kBindErrInvalid;
    if (ManualArgc(L) != 2)
        return ManualRaise(L, "%s has wrong number of arguments: %d, was expecting %d \n", "enumerateChildren", ManualArgc(L), 2);
    const std::string name = ManualString(L, 2);
    // This id belongs to this call alone: it is not filed with the handler manager, so the release
    // after the walk is what frees it.
    const int handler = toluafix_ref_lua_function(L, 3);
    LuaStack* stack = LuaEngine::getInstance()->getLuaStack();
    // The lambdas capture locals by reference and the handler is released right after, so the walk
    // must finish inside this call and must not keep the callback. What HandlerClaims makes of the
    // script's answer is returned to the walk for each matching child.
    utils::enumerateChildren(node, name, [&](Node* child) {
        return HandlerClaims([&] {
            stack->pushObject(child, "cc.Node");
            stack->callHandler(handler, 1);
        });
    });
    LuaEngine::getInstance()->releaseHandler(handler);
    return BindReturnSelf(L);
}

ZR_MANUAL(NodeSetAdditionalTransform, "cc.Node:setAdditionalTransform", "tolua_cocos2d_Node_setAdditionalTransform") {
    auto* node = ManualSelf<Node>(L, "cc.Node");
    if (node == nullptr) return kBindErrInvalid;
    const int argc = ManualArgc(L);
    if (argc != 1) return ManualRaise(L, "%s has wrong number of arguments: %d, was expecting %d \n", "cc.Node:setAdditionalTransform", argc, 1);
    // An affine table (a, b, c, d, tx, ty all present) first, then 16 numbers.
    AffineTransform affine;
    // The shape is settled before a conversion is tried. Each of the six named fields must be a
    // number or a numeric string; the first one that fails ends the loop. A table of 16 numbers at
    // 1 to 16 has no field a, so it drops out on the first key and is read as a matrix.
    bool isAffine = lua_istable(L, 2);
    for (const char* key : {"a", "b", "c", "d", "tx", "ty"}) {
        if (!isAffine) break;
        lua_getfield(L, 2, key);
        isAffine = lua_isnumber(L, -1) != 0;
        // The pop pairs with lua_getfield in each round, so the table stays at index 2 and the
        // stack does not grow by six values.
        lua_pop(L, 1);
    }
    if (isAffine && LuaArgToAffineTransform(L, 2, &affine, "cc.Node:setAdditionalTransform")) {
        node->setAdditionalTransform(affine);
    } else {
        Mat4 m;
        // This branch takes non-tables and incomplete affine tables as well as matrices. What fits
        // neither shape goes out through the same message as a wrong count.
        if (!LuaArgToMat4(L, 2, &m, "cc.Node:setAdditionalTransform"))
            return ManualRaise(L, "%s has wrong number of arguments: %d, was expecting %d \n", "cc.Node:setAdditionalTransform", argc, 1);
        node->setAdditionalTransform(&m);
    }
    lua_settop(L, 1);
    return 1;
}

ZR_MANUAL(NodeSetRotationQuat, "cc.Node:setRotationQuat", "tolua_cocos2d_Node_setRotationQuat") {
    auto* node = ManualSelf<Node>(L, "cc.Node");
    if (node == nullptr) return kBindErrInvalid;
    const int argc = ManualArgc(L);
    Quaternion q;
    // The count is tested first, so the conversion looks at index 2 only when there is exactly one
    // argument. Both failures share one message, and the node is not touched before both tests
    // have passed.
    if (argc != 1 || !LuaArgToQuaternion(L, 2, &q, "cc.Node:setRotationQuat"))
        return ManualRaise(L, "%s has wrong number of arguments: %d, was expecting %d \n", "cc.Node:setRotationQuat", argc, 1);
    node->setRotationQuat(q);
    lua_settop(L, 1);
    return 1;
}

// ---------------------------------------------------------------- cc.Layer

// The layer's script state lives in a dictionary set as its user object. When
// the dictionary goes (with the layer), the listeners it names leave the
// dispatcher: a fixed-priority listener is not tied to the layer otherwise.
class LayerScriptState : public __Dictionary {
public:
    // Runs before the base class destructor, so the entries can still be looked up here. The
    // listeners' callbacks hold the layer as a plain pointer; taking them out of the dispatcher is
    // what keeps a later event from reaching a layer that is gone.
    ~LayerScriptState() override {
        // hasInstance is asked first because getInstance would build a new director if the old one
        // has already been torn down at exit.
        if (!Director::hasInstance()) return;
        EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
        if (dispatcher == nullptr) return;
        // A key that was not set gives a null object, the cast of null is null, and the entry is
        // skipped. A listener stored under a new key has to be added to this list, or it outlives
        // the layer in the dispatcher.
        for (const char* key : {"touchListenerAllAtOnce", "touchListenerOneByOne", "keyboardListener", "accListener"})
            if (auto* l = dynamic_cast<EventListener*>(objectForKey(key))) dispatcher->removeEventListener(l);
    }
};

// Null when the layer holds another kind of user object: that layer is left
// alone (logged once per call).
__Dictionary* LayerState(Layer* layer, bool create) {
    // An existing user object is never replaced: it may belong to other script or engine code that
    // stored it on the layer.
    Ref* user = layer->getUserObject();
    if (user == nullptr) {
        if (!create) return nullptr;
        auto* dict = new LayerScriptState();
        layer->setUserObject(dict);
        // The new dictionary starts with one reference and setUserObject adds the layer's own.
        // Dropping the first leaves the layer as owner, so the dictionary dies with it; the
        // returned pointer is borrowed.
        dict->release();
        return dict;
    }
    // A plain __Dictionary that was set elsewhere is accepted too, and the handler keys are then
    // written next to whatever it already holds.
    auto* dict = dynamic_cast<__Dictionary*>(user);
    if (dict == nullptr) log("Layer script handling: the layer's user object is not a script dictionary, left alone");
    return dict;
}

// Flags are stored in two ways: touchEnabled as a __Bool and swallowTouches as an __Integer, so
// both are read. For an integer just the low byte counts: 1 is true, 256 is false. A missing key
// or another type is false.
bool StateBool(__Dictionary* d, const char* key) {
    Ref* v = d->objectForKey(key);
    if (auto* b = dynamic_cast<__Bool*>(v)) return b->getValue();
    if (auto* i = dynamic_cast<__Integer*>(v)) return (i->getValue() & 0xff) != 0;
    return false;
}
// A missing key and a stored 0 both return 0; the optional present flag tells them apart. It
// reports that something is stored under the key, even if that is neither an integer nor a
// boolean.
int StateInt(__Dictionary* d, const char* key, bool* present = nullptr) {
    Ref* v = d->objectForKey(key);
    if (present != nullptr) *present = v != nullptr;
    if (auto* i = dynamic_cast<__Integer*>(v)) return i->getValue();
    if (auto* b = dynamic_cast<__Bool*>(v)) return b->getValue() ? 1 : 0;
    return 0;
}

// The phase is 0 for began, 1 for moved, 2 for ended and 3 for cancelled, here and in the function
// for several touches below. The data lives on this stack frame, so it is valid only while
// SendScriptEvent runs.
int SendLayerTouchEvent(Layer* layer, int phase, Touch* touch) {
    TouchScriptData data(phase, layer, touch);
    return SendScriptEvent(kTouchEvent, &data);
}
int SendLayerTouchesEvent(Layer* layer, int phase, const std::vector<Touch*>& touches) {
    TouchesScriptData data(phase, layer, touches);
    return SendScriptEvent(kTouchesEvent, &data);
}

// Stores the wanted state, takes the layer's old touch listeners out of the dispatcher and, when
// enabling, builds one new listener from touchMode, swallowTouches and priority. These settings
// are read here and nowhere later, so a change to them has no effect on a listener already added.
// At most one of the two touch listener keys is filled when it returns.
void SetLayerTouchEnabled(Layer* layer, bool enabled) {
    if (layer == nullptr) return;
    __Dictionary* dict = LayerState(layer, true);
    if (dict == nullptr) return;
    // The flag is written before the dispatcher is looked at, so isTouchEnabled answers the wanted
    // state even if no listener could be added.
    dict->setObject(__Bool::create(enabled), "touchEnabled");
    auto* allAtOnce = dynamic_cast<EventListener*>(dict->objectForKey("touchListenerAllAtOnce"));
    auto* oneByOne = dynamic_cast<EventListener*>(dict->objectForKey("touchListenerOneByOne"));
    bool modePresent = false;
    bool priorityPresent = false;
    const int mode = StateInt(dict, "touchMode", &modePresent);
    const bool swallow = StateBool(dict, "swallowTouches");
    const int priority = StateInt(dict, "priority", &priorityPresent);
    EventDispatcher* dispatcher = layer->getEventDispatcher();
    if (dispatcher != nullptr && (allAtOnce != nullptr || oneByOne != nullptr)) {
        // The dispatcher comes first and the dictionary entries second: the dictionary's
        // references keep the two listeners alive while the dispatcher lets go of them.
        if (allAtOnce != nullptr) dispatcher->removeEventListener(allAtOnce);
        if (oneByOne != nullptr) dispatcher->removeEventListener(oneByOne);
        dict->removeObjectForKey("touchListenerAllAtOnce");
        dict->removeObjectForKey("touchListenerOneByOne");
    }
    // Disabling ends here, after the removal above. Enabling twice in a row passes through the
    // same removal, so the layer does not end up with two listeners.
    if (!enabled || dispatcher == nullptr) return;
    EventListener* listener = nullptr;
    const char* key = nullptr;
    // One-by-one needs a stored mode other than 0. A fresh layer that only calls
    // setTouchEnabled(true) has no touchMode and gets the all-at-once listener; after
    // registerScriptTouchHandler(f) the mode is 1 and the one-by-one branch is taken.
    if (modePresent && mode != 0) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // This is the one touch callback with a result: it tells the dispatcher whether the
        // listener claims the touch. A touch that is not claimed here brings no moved, ended or
        // cancelled call to this listener.
        l->onTouchBegan = [layer](Touch* t, Event*) { return HandlerClaims([&] { SendLayerTouchEvent(layer, 0, t); }); };
        l->onTouchMoved = [layer](Touch* t, Event*) { SendLayerTouchEvent(layer, 1, t); };
        l->onTouchEnded = [layer](Touch* t, Event*) { SendLayerTouchEvent(layer, 2, t); };
        l->onTouchCancelled = [layer](Touch* t, Event*) { SendLayerTouchEvent(layer, 3, t); };
        listener = l;
        key = "touchListenerOneByOne";
    } else {
        // The swallow setting is not applied in this branch; it has a use only for the one-by-one
        // listener.
        auto* l = EventListenerTouchAllAtOnce::create();
        l->onTouchesBegan = [layer](const std::vector<Touch*>& t, Event*) { SendLayerTouchesEvent(layer, 0, t); };
        l->onTouchesMoved = [layer](const std::vector<Touch*>& t, Event*) { SendLayerTouchesEvent(layer, 1, t); };
        l->onTouchesEnded = [layer](const std::vector<Touch*>& t, Event*) { SendLayerTouchesEvent(layer, 2, t); };
        l->onTouchesCancelled = [layer](const std::vector<Touch*>& t, Event*) { SendLayerTouchesEvent(layer, 3, t); };
        listener = l;
        key = "touchListenerAllAtOnce";
    }
    // A fixed priority has to be other than 0, as the engine keeps 0 for listeners ordered by the
    // scene graph. So a stored 0 and a missing priority both tie the listener to the layer's place
    // in the scene.
    if (priorityPresent && priority != 0)
        dispatcher->addEventListenerWithFixedPriority(listener, priority);
    else
        dispatcher->addEventListenerWithSceneGraphPriority(listener, layer);
    // The stored listener is what later calls and the state's destructor look up to remove it. The
    // key records which of the two kinds it is.
    dict->setObject(listener, key);
}

// Applies a changed setting by switching touch off and on, since the settings are read only when a
// listener is built. With touch off nothing is done; the new value waits in the dictionary for the
// next setTouchEnabled(true).
void RebuildLayerTouch(Layer* layer, __Dictionary* dict) {
    if (!StateBool(dict, "touchEnabled")) return;
    SetLayerTouchEnabled(layer, false);
    SetLayerTouchEnabled(layer, true);
}

// Removes the listener stored under the key from the layer's dispatcher.
void RemoveLayerListener(Layer* layer, __Dictionary* dict, const char* key) {
    // The dictionary entry stays where it is; a caller that adds a new listener overwrites it. A
    // missing entry or a layer without a dispatcher makes this a no-op.
    auto* l = dynamic_cast<EventListener*>(dict->objectForKey(key));
    EventDispatcher* dispatcher = layer->getEventDispatcher();
    if (l != nullptr && dispatcher != nullptr) dispatcher->removeEventListener(l);
}

// Opens a layer method: it declares layer in the caller's scope and returns from the caller on a
// bad self or count. It needs L in scope, can stand once per function, and ends without a
// semicolon so that the use supplies it.
#define ZR_LAYER_SELF(fullName, expected)                                                   \
    auto* layer = ManualSelf<Layer>(L, "cc.Layer");                                          \
    if (layer == nullptr) return kBindErrInvalid;                                            \
    if (ManualArgc(L) != (expected)) return ManualRaise(L, kManualCountText, fullName, ManualArgc(L), expected)

ZR_MANUAL(LayerRegisterTouch, "cc.Layer:registerScriptTouchHandler", "tolua_cocos2d_Layer_registerScriptTouchHandler") {
    auto* layer = ManualSelf<Layer>(L, "cc.Layer");
    if (layer == nullptr) return kBindErrInvalid;
    const int argc = ManualArgc(L);
    if (argc < 1 || argc > 4) return ManualRaise(L, kManualCountText, "cc.Layer:registerScriptTouchHandler", argc, 1);
    // The script's second argument asks for several touches at once, the reverse of the stored
    // value: true gives mode 0 and false or nothing gives mode 1. The optional arguments sit one
    // stack index higher than their number, after the layer. registerScriptTouchHandler(f, true,
    // -5, false) gives mode 0, priority -5 and no swallowing.
    const int mode = argc >= 2 ? (lua_toboolean(L, 3) ? 0 : 1) : 1;
    const int priority = argc >= 3 ? ManualInt(ManualNumber(L, 4, 0)) : 0;
    const bool swallow = argc >= 4 ? lua_toboolean(L, 5) != 0 : true;
    // The state is fetched before the function is referenced, so a layer with a foreign user
    // object is left without making an id that nothing would release.
    __Dictionary* dict = LayerState(layer, true);
    if (dict == nullptr) return 0;
    const int handler = toluafix_ref_lua_function(L, 2);
    // Each setting is written only when it differs from what reads back now, where a missing one
    // reads as 0 or false. For registerScriptTouchHandler(f) on a fresh layer, mode goes from 0 to
    // 1 and swallow from false to true, while priority 0 is not stored. Each change rebuilds a
    // listener that is already active.
    if (StateInt(dict, "touchMode") != mode) {
        dict->setObject(__Integer::create(mode), "touchMode");
        RebuildLayerTouch(layer, dict);
    }
    if (StateInt(dict, "priority") != priority) {
        dict->setObject(__Integer::create(priority), "priority");
        RebuildLayerTouch(layer, dict);
    }
    if (StateBool(dict, "swallowTouches") != swallow) {
        dict->setObject(__Integer::create(swallow ? 1 : 0), "swallowTouches");
        RebuildLayerTouch(layer, dict);
    }
    // This only files the function. Touches reach it once setTouchEnabled(true) has added a
    // listener; the two calls may come in either order, since registering rebuilds an active
    // listener whose settings change.
    Handlers()->registerScriptHandler(layer, handler, ScriptHandlerMgr::TOUCHES);
    return 0;
}

ZR_MANUAL(LayerUnregisterTouch, "cc.Layer:unregisterScriptTouchHandler", "tolua_cocos2d_Layer_unregisterScriptTouchHandler") {
    ZR_LAYER_SELF("cc.Layer:unregisterScriptTouchHandler", 0);
    // The listeners leave the dispatcher before the handler goes. The touchEnabled flag is not
    // changed, so isTouchEnabled still answers the stored value after this call.
    if (Ref* user = layer->getUserObject()) {
        if (auto* dict = dynamic_cast<__Dictionary*>(user)) {
            RemoveLayerListener(layer, dict, "touchListenerAllAtOnce");
            RemoveLayerListener(layer, dict, "touchListenerOneByOne");
        }
    }
    Handlers()->unregisterScriptHandler(layer, ScriptHandlerMgr::TOUCHES);
    return 0;
}

ZR_MANUAL(LayerRegisterKeypad, "cc.Layer:registerScriptKeypadHandler", "tolua_cocos2d_Layer_registerScriptKeypadHandler") {
    ZR_LAYER_SELF("cc.Layer:registerScriptKeypadHandler", 1);
    // Files the function only; key events start with setKeyboardEnabled(true), which adds the
    // listener that sends them.
    Handlers()->registerScriptHandler(layer, toluafix_ref_lua_function(L, 2), ScriptHandlerMgr::KEYPAD);
    return 0;
}

ZR_MANUAL(LayerUnregisterKeypad, "cc.Layer:unregisterScriptKeypadHandler", "tolua_cocos2d_Layer_unregisterScriptKeypadHandler") {
    ZR_LAYER_SELF("cc.Layer:unregisterScriptKeypadHandler", 0);
    // Works on a layer without state as well: the cast of a null user object is null, so no
    // dictionary is made just to remove something.
    if (auto* dict = dynamic_cast<__Dictionary*>(layer->getUserObject())) RemoveLayerListener(layer, dict, "keyboardListener");
    Handlers()->unregisterScriptHandler(layer, ScriptHandlerMgr::KEYPAD);
    return 0;
}

ZR_MANUAL(LayerRegisterAccelerate, "cc.Layer:registerScriptAccelerateHandler",
          "tolua_cocos2d_Layer_registerScriptAccelerateHandler") {
    ZR_LAYER_SELF("cc.Layer:registerScriptAccelerateHandler", 1);
    // As with the keypad, filing the function does not start the events:
    // setAccelerometerEnabled(true) switches the sensor on and adds the listener.
    Handlers()->registerScriptHandler(layer, toluafix_ref_lua_function(L, 2), ScriptHandlerMgr::ACCELEROMETER);
    return 0;
}

ZR_MANUAL(LayerUnregisterAccelerate, "cc.Layer:unregisterScriptAccelerateHandler",
          "tolua_cocos2d_Layer_unregisterScriptAccelerateHandler") {
    ZR_LAYER_SELF("cc.Layer:unregisterScriptAccelerateHandler", 0);
    if (auto* dict = dynamic_cast<__Dictionary*>(layer->getUserObject())) RemoveLayerListener(layer, dict, "accListener");
    Handlers()->unregisterScriptHandler(layer, ScriptHandlerMgr::ACCELEROMETER);
    return 0;
}

ZR_MANUAL(LayerSetTouchEnabled, "cc.Layer:setTouchEnabled", "tolua_cocos2d_Layer_setTouchEnabled") {
    ZR_LAYER_SELF("cc.Layer:setTouchEnabled", 1);
    SetLayerTouchEnabled(layer, lua_toboolean(L, 2) != 0);
    return 0;
}

// Getters answer nothing until the layer has its dictionary.
int LayerGetBool(lua_State* L, Layer* layer, const char* key) {
    // With no dictionary the script receives no value, which a condition treats as false. Once
    // some setting has made the dictionary, a key that was never set answers an explicit false.
    auto* dict = dynamic_cast<__Dictionary*>(layer->getUserObject());
    if (dict == nullptr) return 0;
    lua_pushboolean(L, StateBool(dict, key));
    return 1;
}

ZR_MANUAL(LayerIsTouchEnabled, "cc.Layer:isTouchEnabled", "tolua_cocos2d_Layer_isTouchEnabled") {
    ZR_LAYER_SELF("cc.Layer:isTouchEnabled", 0);
    return LayerGetBool(L, layer, "touchEnabled");
}

ZR_MANUAL(LayerSetTouchMode, "cc.Layer:setTouchMode", "tolua_cocos2d_Layer_setTouchMode") {
    ZR_LAYER_SELF("cc.Layer:setTouchMode", 1);
    const int mode = ManualInt(ManualNumber(L, 2, 0));
    __Dictionary* dict = LayerState(layer, true);
    // Zero is what a missing mode reads as, so setTouchMode(0) on a fresh layer stores nothing and
    // still means all-at-once. A repeated equal value returns here as well and spares the listener
    // a rebuild.
    if (dict == nullptr || StateInt(dict, "touchMode") == mode) return 0;
    dict->setObject(__Integer::create(mode), "touchMode");
    RebuildLayerTouch(layer, dict);
    return 0;
}

ZR_MANUAL(LayerGetTouchMode, "cc.Layer:getTouchMode", "tolua_cocos2d_Layer_getTouchMode") {
    ZR_LAYER_SELF("cc.Layer:getTouchMode", 0);
    auto* dict = dynamic_cast<__Dictionary*>(layer->getUserObject());
    if (dict == nullptr) return 0;
    // Answers 0 for a layer that has a dictionary but no stored mode, in line with the all-at-once
    // listener such a layer gets.
    lua_pushinteger(L, StateInt(dict, "touchMode"));
    return 1;
}

ZR_MANUAL(LayerSetSwallows, "cc.Layer:setSwallowsTouches", "tolua_cocos2d_Layer_setSwallowsTouches") {
    ZR_LAYER_SELF("cc.Layer:setSwallowsTouches", 1);
    const bool swallow = lua_toboolean(L, 2) != 0;
    __Dictionary* dict = LayerState(layer, true);
    // Compared as a flag, so a missing entry equals false: setSwallowsTouches(false) on a fresh
    // layer writes nothing, and true is stored and rebuilds an active listener.
    if (dict == nullptr || StateBool(dict, "swallowTouches") == swallow) return 0;
    dict->setObject(__Integer::create(swallow ? 1 : 0), "swallowTouches");
    RebuildLayerTouch(layer, dict);
    return 0;
}

ZR_MANUAL(LayerIsSwallows, "cc.Layer:isSwallowsTouches", "tolua_cocos2d_Layer_isSwallowsTouches") {
    ZR_LAYER_SELF("cc.Layer:isSwallowsTouches", 0);
    return LayerGetBool(L, layer, "swallowTouches");
}

ZR_MANUAL(LayerSetKeyboardEnabled, "cc.Layer:setKeyboardEnabled", "tolua_cocos2d_Layer_setKeyboardEnabled") {
    ZR_LAYER_SELF("cc.Layer:setKeyboardEnabled", 1);
    const bool enabled = lua_toboolean(L, 2) != 0;
    __Dictionary* dict = LayerState(layer, true);
    if (dict == nullptr) return 0;
    dict->setObject(__Bool::create(enabled), "keyboardEnabled");
    // The old listener goes on both paths: for false that is the whole job, and for true it keeps
    // repeated calls from adding a second listener that would send each key twice.
    RemoveLayerListener(layer, dict, "keyboardListener");
    EventDispatcher* dispatcher = layer->getEventDispatcher();
    if (!enabled || dispatcher == nullptr) return 0;
    auto* l = EventListenerKeyboard::create();
    // Presses are ignored on purpose of the callback's empty body; the keypad handler hears a key
    // when it is released.
    l->onKeyPressed = [](EventKeyboard::KeyCode, Event*) {};
    l->onKeyReleased = [layer](EventKeyboard::KeyCode code, Event*) {
        // Only the back and menu keys have a name a handler can be given.
        const int key = static_cast<int>(code);
        // Other codes are dropped here, before script data is built, so the handler is not called
        // for them at all.
        if (key != 6 && key != 18) return;
        KeypadScriptData data(key, layer);
        SendScriptEvent(kKeypadEvent, &data);
    };
    log("come in the keyboardEnable");
    dispatcher->addEventListenerWithSceneGraphPriority(l, layer);
    // Without this entry neither a later setKeyboardEnabled nor the state's destructor could find
    // the listener to remove it.
    dict->setObject(l, "keyboardListener");
    return 0;
}

ZR_MANUAL(LayerIsKeyboardEnabled, "cc.Layer:isKeyboardEnabled", "tolua_cocos2d_Layer_isKeyboardEnabled") {
    ZR_LAYER_SELF("cc.Layer:isKeyboardEnabled", 0);
    return LayerGetBool(L, layer, "keyboardEnabled");
}

ZR_MANUAL(LayerSetAccelerometerEnabled, "cc.Layer:setAccelerometerEnabled", "tolua_cocos2d_Layer_setAccelerometerEnabled") {
    ZR_LAYER_SELF("cc.Layer:setAccelerometerEnabled", 1);
    const bool enabled = lua_toboolean(L, 2) != 0;
    __Dictionary* dict = LayerState(layer, true);
    if (dict == nullptr) return 0;
    dict->setObject(__Bool::create(enabled), "accelerometerEnabled");
    RemoveLayerListener(layer, dict, "accListener");
    // Comes before the early return, so disabling switches the device sensor off as well as
    // removing the listener, and enabling switches it on even if the layer has no dispatcher.
    Device::setAccelerometerEnabled(enabled);
    EventDispatcher* dispatcher = layer->getEventDispatcher();
    if (!enabled || dispatcher == nullptr) return 0;
    auto* l = EventListenerAcceleration::create([layer](Acceleration* acc, Event*) {
        BasicScriptData data(layer, acc);
        SendScriptEvent(kAccelerometerEvent, &data);
    });
    // When no listener could be made, the flag above stays stored and the sensor stays switched
    // on, but nothing is added to the dispatcher.
    if (l == nullptr) return 0;
    dispatcher->addEventListenerWithSceneGraphPriority(l, layer);
    dict->setObject(l, "accListener");
    return 0;
}

ZR_MANUAL(LayerIsAccelerometerEnabled, "cc.Layer:isAccelerometerEnabled", "tolua_cocos2d_Layer_isAccelerometerEnabled") {
    ZR_LAYER_SELF("cc.Layer:isAccelerometerEnabled", 0);
    return LayerGetBool(L, layer, "accelerometerEnabled");
}

ZR_MANUAL(LayerSetAccelerometerInterval, "cc.Layer:setAccelerometerInterval",
          "tolua_cocos2d_Layer_setAccelerometerInterval") {
    ZR_LAYER_SELF("cc.Layer:setAccelerometerInterval", 1);
    // The interval belongs to the device and not to the layer: it is not kept in the dictionary,
    // and the layer serves only as the checked self.
    Device::setAccelerometerInterval(static_cast<float>(ManualNumber(L, 2, 0)));
    return 0;
}

// ---------------------------------------------------------------- menus

ZR_MANUAL(MenuItemRegisterTap, "cc.MenuItem:registerScriptTapHandler", "tolua_cocos2d_MenuItem_registerScriptTapHandler") {
    auto* item = ManualSelf<MenuItem>(L, "cc.MenuItem");
    if (item == nullptr) return kBindErrInvalid;
    if (ManualArgc(L) != 1) return ManualRaise(L, kManualCountText, "cc.MenuItem:registerScriptTapHandler", ManualArgc(L), 1);
    // The function is filed under the item and MENU_CLICKED, the pair the unregister method below
    // uses to take it away again.
    Handlers()->registerScriptHandler(item, toluafix_ref_lua_function(L, 2), ScriptHandlerMgr::MENU_CLICKED);
    return 0;
}

ZR_MANUAL(MenuItemUnregisterTap, "cc.MenuItem:unregisterScriptTapHandler",
          "tolua_cocos2d_MenuItem_unregisterScriptTapHandler") {
    auto* item = ManualSelf<MenuItem>(L, "cc.MenuItem");
    if (item == nullptr) return kBindErrInvalid;
    if (ManualArgc(L) != 0)
        return ManualRaise(L, kManualCountText, "cc.MenuItem:unregisterScriptTapHandler", ManualArgc(L), 0);
    Handlers()->unregisterScriptHandler(item, ScriptHandlerMgr::MENU_CLICKED);
    return 0;
}

ZR_MANUAL(MenuCreate, "cc.Menu:create", "tolua_cocos2d_Menu_create") {
    const int argc = ManualArgc(L);
    // Index 1 is the class table, so a count below zero means that even that was absent, as in
    // cc.Menu.create() written with a dot.
    if (argc < 0) return ManualRaise(L, "create wrong number of arguments: %d, was expecting %d\n", argc, 0);
    // Values that are not live menu items are skipped like nil.
    std::vector<MenuItem*> items;
    // Runs to the real top of the stack rather than stopping at the first nil, so a gap does not
    // cut the list short: create(a, nil, b) gives a menu with a and b in that order.
    for (int lo = 2; lo <= lua_gettop(L); ++lo)
        if (auto* item = dynamic_cast<MenuItem*>(toluafix_to_object(L, lo))) items.push_back(item);
    Menu* menu = items.empty() ? Menu::create() : Menu::createWithArray(items);
    BindPushRef(L, menu, "cc.Menu");
    return 1;
}

// The arguments as values (numbers, strings, booleans, tables; others skipped), each
// taken as the engine takes a count: its integer value.
std::vector<int> MenuCounts(lua_State* L) {
    // Each argument is one entry of the result, in call order: alignItemsInColumns(2, 3) gives the
    // counts 2 and 3, a fraction such as 3.7 gives 3, and the string "3" gives 3.
    ValueVector values;
    LuaArgsToValueVector(L, ManualArgc(L), &values);
    std::vector<int> counts;
    counts.reserve(values.size());
    for (const Value& v : values) counts.push_back(v.asInt());
    return counts;
}

ZR_MANUAL(MenuAlignInRows, "cc.Menu:alignItemsInRows", "tolua_cocos2dx_Menu_alignItemsInRows") {
    auto* menu = ManualSelf<Menu>(L, "cc.Menu");
    if (menu == nullptr) return kBindErrInvalid;
    if (ManualArgc(L) < 1)
        return ManualRaise(L,
                           "'alignItemsInRows' has wrong number of arguments in tolua_cocos2dx_Menu_alignItemsInRows: %d, "
                           "was expecting %d\n",
                           ManualArgc(L), 1);
    // At least one argument is required above, but skipped values do not count as errors, so the
    // list passed on can be shorter than the argument list.
    menu->alignItemsInRowsWithArray(MenuCounts(L));
    return 0;
}

ZR_MANUAL(MenuAlignInColumns, "cc.Menu:alignItemsInColumns", "tolua_cocos2dx_Menu_alignItemsInColumns") {
    auto* menu = ManualSelf<Menu>(L, "cc.Menu");
    if (menu == nullptr) return kBindErrInvalid;
    if (ManualArgc(L) < 1)
        return ManualRaise(L,
                           "'alignItemsInColumns' has wrong number of arguments in tolua_cocos2dx_Menu_alignItemsInColumns: "
                           "%d, was expecting %d\n",
                           ManualArgc(L), 1);
    menu->alignItemsInColumnsWithArray(MenuCounts(L));
    return 0;
}

// ---------------------------------------------------------------- scheduler

ZR_MANUAL(SchedulerScheduleScriptFunc, "cc.Scheduler:scheduleScriptFunc", "tolua_cocos2d_Scheduler_scheduleScriptFunc") {
    auto* scheduler = ManualSelf<Scheduler>(L, "cc.Scheduler");
    if (scheduler == nullptr) return kBindErrInvalid;
    if (ManualArgc(L) != 3) return ManualRaise(L, kManualCountText, "cc.Scheduler:scheduleScriptFunc", ManualArgc(L), 3);
    // The function is referenced after the count check, and its id goes to the scheduler, not to
    // the handler manager.
    const int handler = toluafix_ref_lua_function(L, 2);
    const auto interval = static_cast<float>(ManualNumber(L, 3, 0));
    const bool paused = lua_toboolean(L, 4) != 0;
    // The number handed back names the scheduled entry, not the function. The script must keep it,
    // since unscheduleScriptEntry takes this number and not the function.
    lua_pushnumber(L, scheduler->scheduleScriptFunc(static_cast<unsigned int>(handler), interval, paused));
    return 1;
}

ZR_MANUAL(SchedulerUnscheduleScriptEntry, "cc.Scheduler:unscheduleScriptEntry",
          "tolua_cocos2d_Scheduler_unscheduleScriptEntry") {
    auto* scheduler = ManualSelf<Scheduler>(L, "cc.Scheduler");
    if (scheduler == nullptr) return kBindErrInvalid;
    if (ManualArgc(L) != 1) return ManualRaise(L, kManualCountText, "cc.Scheduler:unscheduleScriptEntry", ManualArgc(L), 1);
    const double v = ManualNumber(L, 2, 0);
    // Toward zero through 64 bits; values no id can have read as 0.
    const int64_t id = (v > -9.2e18 && v < 9.2e18) ? static_cast<int64_t>(v) : 0;
    scheduler->unscheduleScriptEntry(static_cast<unsigned int>(static_cast<uint64_t>(id)));
    return 0;
}

// ---------------------------------------------------------------- cc.CallFunc

// The extra table of a call-func action: reaches the first run only, and is
// released then or when the last copy of the action goes unrun.
struct CallFuncExtra {
    // The state in which the reference was made. A registry reference means nothing in another
    // state, so it is compared with the engine's state before use.
    lua_State* state = nullptr;
    int ref = LUA_NOREF;
    ~CallFuncExtra() { drop(); }
    void drop() {
        // Makes a second drop harmless: the first run calls it by hand, and the destructor calls
        // it again later.
        if (ref == LUA_NOREF || ref == LUA_REFNIL) return;
        // Never into a state the host has closed.
        LuaEngine* engine = LuaEngine::peekInstance();
        if (engine != nullptr && engine->getLuaStack()->getLuaState() == state) luaL_unref(state, LUA_REGISTRYINDEX, ref);
        // Cleared even when the unref was skipped, so the number cannot be used again against a
        // later state.
        ref = LUA_NOREF;
    }
};

ZR_MANUAL(CallFuncCreate, "cc.CallFunc:create", "tolua_cocos2d_CallFunc_create") {
    const int argc = ManualArgc(L);
    if (argc != 1 && argc != 2) return ManualRaise(L, kManualCountText, "cc.CallFunc:create", argc, 1);
    // Shared because copying the action's callback copies what it captures. All copies then see
    // one reference, the first to run uses it up, and the last to go releases it if none ran.
    auto extra = std::make_shared<CallFuncExtra>();
    // A second argument that is not a table is ignored without an error, and the handler then gets
    // just the target.
    if (argc == 2 && lua_istable(L, 3)) {
        // luaL_ref pops the value it stores, so a copy is pushed and the arguments keep their
        // places for the read at index 2.
        lua_pushvalue(L, 3);
        extra->state = L;
        extra->ref = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    const int handler = toluafix_ref_lua_function(L, 2);
    auto* action = LuaCallFunc::create([extra](void* self, Node* target) {
        LuaEngine* engine = LuaEngine::peekInstance();
        if (engine == nullptr || engine->isClosePending()) return;
        // The handler is looked up by the running action instead of being captured, so an action
        // whose handler has been removed does nothing. That return comes before the extra table is
        // touched.
        const int h = Handlers()->findObjectHandler(self, ScriptHandlerMgr::CALLFUNC);
        if (h == 0) return;
        LuaStack* stack = engine->getLuaStack();
        lua_State* state = stack->getLuaState();
        int args = 1;
        if (target != nullptr)
            stack->pushObject(target, "cc.Node");
        else
            stack->pushNil();
        // With create(f, t) the first run passes the target and t, so args is 2; the next runs
        // pass the target alone and args is 1. A missing target is still passed, as nil, to keep
        // the extra table in second place.
        if (extra->ref != LUA_NOREF && extra->state == state) {
            lua_rawgeti(state, LUA_REGISTRYINDEX, extra->ref);
            ++args;
        }
        // Dropped before the call: the table is already on the Lua stack and lives on without its
        // reference. A run started from inside the handler then finds the extra gone instead of
        // passing it twice.
        extra->drop();
        stack->callHandler(h, args);
    });
    // The handler is filed under the new action before the script can run it; without this the
    // lookup in the callback would find 0 and return.
    Handlers()->registerScriptHandler(action, handler, ScriptHandlerMgr::CALLFUNC);
    BindPushRef(L, action, "cc.CallFunc");
    return 1;
}

// ---------------------------------------------------------------- listeners

void SetKeyboardSlot(EventListenerKeyboard* l, int type) {
    // The listener is held as a plain pointer: it owns this callback, so a counted reference would
    // keep it alive for ever. Type travels along so that SendTypedEvent can find the handler filed
    // under listener and type.
    auto cb = [l, type](EventKeyboard::KeyCode code, Event* event) {
        LuaEventKeyboarData data{static_cast<int>(code), EventObject(event)};
        SendTypedEvent(l, type, &data);
    };
    // Everything other than EVENT_KEYBOARD_PRESSED lands in the release slot; ListenerRegister has
    // already refused types outside the two keyboard ones.
    if (type == ScriptHandlerMgr::EVENT_KEYBOARD_PRESSED)
        l->onKeyPressed = cb;
    else
        l->onKeyReleased = cb;
}

void SetTouchSlot(EventListenerTouchOneByOne* l, int type) {
    // Began has its own case because its callback returns whether the touch is claimed, while the
    // other three return nothing and share one lambda.
    switch (type - ScriptHandlerMgr::EVENT_TOUCH_BEGAN) {
        case 0:
            l->onTouchBegan = [l, type](Touch* t, Event* e) {
                LuaEventTouchData data{t, EventObject(e)};
                return HandlerClaims([&] { SendTypedEvent(l, type, &data); });
            };
            break;
        default: {
            auto cb = [l, type](Touch* t, Event* e) {
                LuaEventTouchData data{t, EventObject(e)};
                SendTypedEvent(l, type, &data);
            };
            // The middle two types are reached by offset from EVENT_TOUCH_BEGAN, so the four touch
            // constants have to stay next to each other in the order began, moved, ended,
            // cancelled. A type outside them fills no slot.
            if (type == ScriptHandlerMgr::EVENT_TOUCH_BEGAN + 1) l->onTouchMoved = cb;
            if (type == ScriptHandlerMgr::EVENT_TOUCH_BEGAN + 2) l->onTouchEnded = cb;
            if (type == ScriptHandlerMgr::EVENT_TOUCH_CANCELLED) l->onTouchCancelled = cb;
        }
    }
}

void SetTouchesSlot(EventListenerTouchAllAtOnce* l, int type) {
    auto cb = [l, type](const std::vector<Touch*>& touches, Event* e) {
        LuaEventTouchesData data{touches, EventObject(e)};
        SendTypedEvent(l, type, &data);
    };
    // The offset from the first type selects the slot: 0 began, 1 moved, 2 ended, 3 cancelled.
    // None of these callbacks has a result, so one lambda serves all four.
    const int phase = type - ScriptHandlerMgr::EVENT_TOUCHES_BEGAN;
    if (phase == 0) l->onTouchesBegan = cb;
    if (phase == 1) l->onTouchesMoved = cb;
    if (phase == 2) l->onTouchesEnded = cb;
    if (phase == 3) l->onTouchesCancelled = cb;
}

void SetMouseSlot(EventListenerMouse* l, int type) {
    auto cb = [l, type](EventMouse* e) {
        LuaEventMouseData data{EventObject(e)};
        SendTypedEvent(l, type, &data);
    };
    // Offsets follow the order down, up, move, scroll. Reordering those constants without this
    // list would attach handlers to the wrong mouse event.
    const int which = type - ScriptHandlerMgr::EVENT_MOUSE_DOWN;
    if (which == 0) l->onMouseDown = cb;
    if (which == 1) l->onMouseUp = cb;
    if (which == 2) l->onMouseMove = cb;
    if (which == 3) l->onMouseScroll = cb;
}

// Type range of each listener class's handlers.
template <class T>
struct ListenerSlots;
// The general template has no body, so using ListenerRegister or ListenerClone with a class that
// has no specialization fails to compile. Both first and last belong to the range.
template <>
struct ListenerSlots<EventListenerKeyboard> {
    static constexpr int first = ScriptHandlerMgr::EVENT_KEYBOARD_PRESSED, last = ScriptHandlerMgr::EVENT_KEYBOARD_RELEASED;
    static void set(EventListenerKeyboard* l, int type) { SetKeyboardSlot(l, type); }
};
template <>
struct ListenerSlots<EventListenerTouchOneByOne> {
    static constexpr int first = ScriptHandlerMgr::EVENT_TOUCH_BEGAN, last = ScriptHandlerMgr::EVENT_TOUCH_CANCELLED;
    static void set(EventListenerTouchOneByOne* l, int type) { SetTouchSlot(l, type); }
};
template <>
struct ListenerSlots<EventListenerTouchAllAtOnce> {
    static constexpr int first = ScriptHandlerMgr::EVENT_TOUCHES_BEGAN, last = ScriptHandlerMgr::EVENT_TOUCHES_CANCELLED;
    static void set(EventListenerTouchAllAtOnce* l, int type) { SetTouchesSlot(l, type); }
};
template <>
struct ListenerSlots<EventListenerMouse> {
    static constexpr int first = ScriptHandlerMgr::EVENT_MOUSE_DOWN, last = ScriptHandlerMgr::EVENT_MOUSE_SCROLL;
    static void set(EventListenerMouse* l, int type) { SetMouseSlot(l, type); }
};

template <class T>
int ListenerCreate(lua_State* L, const char* fullName, const char* type) {
    // The new listener has no callbacks yet; the script adds them one at a time with
    // registerScriptHandler, which fills a slot for each type it is given.
    if (ManualArgc(L) != 0) return ManualRaise(L, kManualCountText, fullName, ManualArgc(L), 0);
    T* l = T::create();
    if (l == nullptr) return 0;
    BindPushRef(L, l, type);
    return 1;
}

template <class T>
int ListenerRegister(lua_State* L, const char* fullName, const char* type) {
    auto* l = ManualSelf<T>(L, type);
    if (l == nullptr) return kBindErrInvalid;
    if (ManualArgc(L) != 2) return ManualRaise(L, kManualCountText, fullName, ManualArgc(L), 2);
    // The type comes after the function in the call, registerScriptHandler(f, type), hence index 3
    // here and index 2 for the function.
    const int handlerType = ManualInt(ManualNumber(L, 3, 0));
    const int handler = toluafix_ref_lua_function(L, 2);
    // The range is the listener class's own: a mouse type given to a keyboard listener ends here
    // and changes nothing, and no error is raised.
    if (handlerType < ListenerSlots<T>::first || handlerType > ListenerSlots<T>::last) {
        // Not one of this listener's slots: nothing keeps the id, so it goes now.
        if (handler != 0) LuaEngine::getInstance()->releaseHandler(handler);
        return 0;
    }
    // Two halves that need each other: the manager keeps the id under listener and type, and the
    // slot gets a callback that looks up that same pair when an event arrives. A handler without
    // its slot would never be called.
    Handlers()->registerScriptHandler(l, handler, handlerType);
    ListenerSlots<T>::set(l, handlerType);
    return 0;
}

void CopyListenerHandler(EventListener* from, EventListener* to, int type, void (*set)(EventListener*, int)) {
    // A type without a handler is skipped, so the copy's slot stays empty just as in the source.
    const int handler = Handlers()->findObjectHandler(from, type);
    if (handler == 0) return;
    // The copy gets an id of its own. Sharing one would let the release of either listener's
    // handler take it away from the other.
    Handlers()->registerScriptHandler(to, LuaEngine::getInstance()->duplicateHandler(handler), type);
    set(to, type);
}

template <class T>
int ListenerClone(lua_State* L, const char* fullName, const char* type, std::initializer_list<int> order) {
    auto* source = ManualSelf<T>(L, type);
    if (source == nullptr) return kBindErrInvalid;
    if (ManualArgc(L) != 0) return ManualRaise(L, kManualCountText, fullName, ManualArgc(L), 0);
    T* copy = T::create();
    if (copy == nullptr) return 0;
    // The list gives the types to copy and the order in which ids are duplicated. The lambda
    // captures nothing, as it has to become a plain function pointer; its downcast is sound
    // because copy was made as a T.
    for (int t : order)
        CopyListenerHandler(source, copy, t,
                            [](EventListener* l, int ty) { ListenerSlots<T>::set(static_cast<T*>(l), ty); });
    // Tested at compile time because the call is written for the one-by-one class; an ordinary if
    // would have to compile for the other listener classes too.
    if constexpr (std::is_same_v<T, EventListenerTouchOneByOne>) copy->setSwallowTouches(source->isSwallowTouches());
    BindPushRef(L, copy, type);
    return 1;
}

// Defines the create and registerScriptHandler methods for one listener class. Cls names the C++
// class and starts the generated function names; Short is turned into text for the script names,
// such as "cc.EventListenerMouse:create". The clone methods are written out below because each
// needs its own list of types.
#define ZR_LISTENER(Cls, Short)                                                                                      \
    ZR_MANUAL(Cls##Create, "cc." #Short ":create", "tolua_cocos2d_" #Short "_create") {                              \
        return ListenerCreate<Cls>(L, "cc." #Short ":create", "cc." #Short);                                         \
    }                                                                                                                \
    ZR_MANUAL(Cls##Register, "cc." #Short ":registerScriptHandler", "tolua_cocos2d_" #Short "_registerScriptHandler") { \
        return ListenerRegister<Cls>(L, "cc." #Short ":registerScriptHandler", "cc." #Short);                        \
    }

ZR_LISTENER(EventListenerKeyboard, EventListenerKeyboard)
ZR_LISTENER(EventListenerTouchOneByOne, EventListenerTouchOneByOne)
ZR_LISTENER(EventListenerTouchAllAtOnce, EventListenerTouchAllAtOnce)
ZR_LISTENER(EventListenerMouse, EventListenerMouse)

ZR_MANUAL(KeyboardClone, "cc.EventListenerKeyboard:clone", "tolua_cocos2d_EventListenerKeyboard_clone") {
    // The numbers in these clone lists are handler types written as plain values, so they must be
    // kept in step with the ScriptHandlerMgr constants; otherwise a handler would be missed or
    // filed under the wrong type.
    return ListenerClone<EventListenerKeyboard>(L, "cc.EventListenerKeyboard:clone", "cc.EventListenerKeyboard", {38, 39});
}
ZR_MANUAL(OneByOneClone, "cc.EventListenerTouchOneByOne:clone", "tolua_cocos2d_EventListenerTouchOneByOne_clone") {
    return ListenerClone<EventListenerTouchOneByOne>(L, "cc.EventListenerTouchOneByOne:clone",
                                                     "cc.EventListenerTouchOneByOne", {40, 41, 42, 43});
}
ZR_MANUAL(AllAtOnceClone, "cc.EventListenerTouchAllAtOnce:clone", "tolua_cocos2d_EventListenerTouchAllAtOnce_clone") {
    return ListenerClone<EventListenerTouchAllAtOnce>(L, "cc.EventListenerTouchAllAtOnce:clone",
                                                      "cc.EventListenerTouchAllAtOnce", {44, 45, 46, 47});
}
ZR_MANUAL(MouseClone, "cc.EventListenerMouse:clone", "tolua_cocos2d_EventListenerMouse_clone") {
    // The list is not in ascending order, but this does not mix up the slots: SetMouseSlot picks
    // each one from the type itself. Just the order in which the ids are duplicated follows the
    // list.
    return ListenerClone<EventListenerMouse>(L, "cc.EventListenerMouse:clone", "cc.EventListenerMouse", {48, 50, 51, 49});
}

ZR_MANUAL(AccelerationCreate, "cc.EventListenerAcceleration:create", "tolua_cocos2d_EventListenerAcceleration_create") {
    if (ManualArgc(L) != 1) return ManualRaise(L, kManualCountText, "cc.EventListenerAcceleration:create", ManualArgc(L), 1);
    // Built by hand rather than through create, because the callback has to name the listener and
    // so needs its address before init runs.
    auto* l = new EventListenerAcceleration();
    const bool ok = l->init([l](Acceleration* acc, Event* e) {
        LuaEventAccelerationData data{acc, EventObject(e)};
        SendTypedEvent(l, ScriptHandlerMgr::EVENT_ACC, &data);
    });
    // The function has not been referenced yet, so a failed init has just the listener to delete.
    // The script gets nil.
    if (!ok) {
        delete l;
        lua_pushnil(L);
        return 1;
    }
    // From here the autorelease pool holds the first reference, so there is nothing more to
    // release by hand.
    l->autorelease();
    Handlers()->registerScriptHandler(l, toluafix_ref_lua_function(L, 2), ScriptHandlerMgr::EVENT_ACC);
    BindPushRef(L, l, "cc.EventListenerAcceleration");
    return 1;
}

ZR_MANUAL(CustomCreate, "cc.EventListenerCustom:create", "tolua_cocos2d_EventListenerCustom_create") {
    if (ManualArgc(L) != 2) return ManualRaise(L, kManualCountText, "cc.EventListenerCustom:create", ManualArgc(L), 2);
    const std::string name = ManualString(L, 2);
    // The listener is only named by the callback, which it owns.
    auto holder = std::make_shared<EventListenerCustom*>(nullptr);
    // The callback must exist before create can return the address, so it reads the listener
    // through a shared box that is filled right after. The box holds a plain pointer and adds no
    // reference to the listener.
    EventListenerCustom* l = EventListenerCustom::create(name, [holder](EventCustom* event) {
        SendTypedEvent(*holder, ScriptHandlerMgr::EVENT_CUSTOM, EventObject(event));
    });
    if (l == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    *holder = l;
    // Filed only for a listener that was made, so the nil result above leaves no handler id
    // behind.
    Handlers()->registerScriptHandler(l, toluafix_ref_lua_function(L, 3), ScriptHandlerMgr::EVENT_CUSTOM);
    BindPushRef(L, l, "cc.EventListenerCustom");
    return 1;
}

// The callable that addCustomEventListener gives the engine: each copy holds
// its own registry reference, released with it; calls are protected (a
// script error inside an engine dispatch is logged, never thrown through it).
class LuaCustomEventListener {
public:
    // The type is checked before a reference is made. DispatcherAddCustom has already tested the
    // same argument, so the check does not raise there. The function is copied to the top first
    // because luaL_ref pops what it stores.
    LuaCustomEventListener(lua_State* L, int lo) : _state(L) {
        luaL_checktype(L, lo, LUA_TFUNCTION);
        lua_pushvalue(L, lo);
        _ref = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    // The state is set before copyFrom runs, as copyFrom works on the new object's own state.
    LuaCustomEventListener(const LuaCustomEventListener& other) : _state(other._state) { copyFrom(other); }
    // Takes the reference over and blanks the source, so just one of the two will release it and
    // the registry is not touched.
    LuaCustomEventListener(LuaCustomEventListener&& other) noexcept : _state(other._state), _ref(other._ref) {
        other._ref = LUA_NOREF;
    }
    LuaCustomEventListener& operator=(const LuaCustomEventListener& other) {
        // Assigning to itself must do nothing: drop would release the very reference that copyFrom
        // is about to read.
        if (this != &other) {
            // Has to come before the state is replaced, since the old reference can be released
            // only in the state it was made in.
            drop();
            _state = other._state;
            copyFrom(other);
        }
        return *this;
    }
    LuaCustomEventListener& operator=(LuaCustomEventListener&& other) noexcept {
        if (this != &other) {
            drop();
            _state = other._state;
            _ref = other._ref;
            other._ref = LUA_NOREF;
        }
        return *this;
    }
    ~LuaCustomEventListener() { drop(); }

    void operator()(EventCustom* event) const {
        // Does nothing after the engine's state has gone or been replaced, and for a moved-from
        // object, whose reference is blank.
        if (!stateAlive() || _ref == LUA_NOREF || _ref == LUA_REFNIL) return;
        const int top = lua_gettop(_state);
        lua_rawgeti(_state, LUA_REGISTRYINDEX, _ref);
        Ref* object = EventObject(event);
        if (object != nullptr)
            LuaEngine::getInstance()->getLuaStack()->pushObject(object, "cc.EventCustom");
        else
            lua_pushnil(_state);
        // One argument, no results. On failure the error value is on top of the stack and goes to
        // the log, so the engine's dispatch carries on with its other listeners.
        if (LuaProtectedCall(_state, 1, 0, 0) != 0) {
            // An error value that is neither a string nor a number, such as a table, gives null
            // here, hence the fixed text in the log line.
            const char* message = lua_tostring(_state, -1);
            log("[LUA ERROR] %s", message != nullptr ? message : "(error object is not a string)");
        }
        // Puts the stack back to its height at entry on success and failure alike; otherwise each
        // failed event would leave its error value behind.
        lua_settop(_state, top);
    }

private:
    // Only the host's current state, and never after it closed.
    bool stateAlive() const {
        LuaEngine* engine = LuaEngine::peekInstance();
        return engine != nullptr && engine->getLuaStack()->getLuaState() == _state;
    }
    // Makes a second reference to the same function: if the source holds 12, the copy may get 13,
    // and releasing 12 leaves 13 valid. An empty source or a dead state leaves the copy blank, and
    // calling it does nothing.
    void copyFrom(const LuaCustomEventListener& other) {
        _ref = LUA_NOREF;
        if (other._ref == LUA_NOREF || other._ref == LUA_REFNIL || !stateAlive()) return;
        lua_rawgeti(_state, LUA_REGISTRYINDEX, other._ref);
        _ref = luaL_ref(_state, LUA_REGISTRYINDEX);
    }
    void drop() {
        if (_ref != LUA_NOREF && _ref != LUA_REFNIL && stateAlive()) luaL_unref(_state, LUA_REGISTRYINDEX, _ref);
        // Blanked whether or not anything was released, so a repeated drop cannot free a number
        // the registry has since given to another value.
        _ref = LUA_NOREF;
    }
    // Borrowed, not owned. It may point to a closed state, so it is compared with the engine's
    // state before Lua is called with it.
    lua_State* _state;
    int _ref = LUA_NOREF;
};

ZR_MANUAL(DispatcherAddCustom, "cc.EventDispatcher:addCustomEventListener",
          "lua_cocos2dx_EventDispatcher_addCustomEventListener") {
    auto* dispatcher = ManualSelf<EventDispatcher>(L, "cc.EventDispatcher");
    if (dispatcher == nullptr) return kBindErrInvalid;
    if (ManualArgc(L) != 2)
        return ManualRaise(L, "%s has wrong number of arguments: %d, was expecting %d \n",
                           "cc.EventDispatcher:addCustomEventListener", ManualArgc(L), 2);
    // The string conversion: nil reads as the empty name.
    std::string name;
    // The result is only noted here and acted on after the function check, which decides the error
    // when both arguments are wrong.
    const bool named = LuaArgToStdString(L, 2, &name);
    // The argument-type error comes before the name's invalid-arguments error.
    if (lua_type(L, 3) != LUA_TFUNCTION) {
        // Position and message are pushed separately and joined into one string on top of the
        // stack, as in "bad argument #3 ... got nil". The error goes back as a return code, so the
        // function leaves in the normal way and name is destroyed.
        luaL_where(L, 1);
        lua_pushfstring(L, "bad argument #3 to 'addCustomEventListener' (function expected, got %s)", luaL_typename(L, 3));
        lua_concat(L, 2);
        return kBindErrRaise;
    }
    if (!named) return kBindErrInvalid;
    // The function is kept by the callable and not by the handler manager, unlike in
    // cc.EventListenerCustom:create. Its references end with the engine's copies of the callable.
    EventListenerCustom* l = dispatcher->addCustomEventListener(name, LuaCustomEventListener(L, 3));
    BindPushRef(L, l, "cc.EventListenerCustom");
    return 1;
}

// ---------------------------------------------------------------- setBlendFunc

// The two-integer form shared by the blending classes; any other count goes
// to the generated method (upvalue 1). Upvalue 2 is the class's script type.
template <class T>
int BlendFuncFromIntegers(lua_State* L) {
    // The pointer stays good for the whole call because the upvalue keeps the string alive.
    const char* type = lua_tostring(L, lua_upvalueindex(2));
    // Three values are the object and two integers. With a table the top is 2: the generated
    // method is pushed, moved below the arguments and called with both of them, so the stack then
    // holds nothing but its results, and the top is their count.
    if (lua_gettop(L) != 3) {
        lua_pushvalue(L, lua_upvalueindex(1));
        if (!lua_isfunction(L, -1)) return 0;
        lua_insert(L, 1);
        lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
        return lua_gettop(L);
    }
    if (type == nullptr || *type == '\0') return 0;
    // The cast to T guards the call below: an object of another class, or none at all, raises a
    // script error that names the type.
    auto* object = dynamic_cast<T*>(BindRefSelf(L, type));
    if (object == nullptr) return luaL_error(L, "invalid arguments in function '%s:setBlendFunc'", type);
    log("setBlendFunc of %s will deprecate two int parameter form,please pass a table like {src = xx, dst = xx} as a "
        "parameter",
        type);
    // A value that is not a number ends the call quietly with the blend function unchanged; both
    // are read before the object is touched, so one good value alone is never applied.
    if (!lua_isnumber(L, 2)) return 0;
    const int src = ManualInt(lua_tonumber(L, 2));
    if (!lua_isnumber(L, 3)) return 0;
    const int dst = ManualInt(lua_tonumber(L, 3));
    // The conversion to unsigned keeps the bits, so -1 becomes 4294967295, while values from 0
    // upward stay as they are.
    object->setBlendFunc(BlendFunc{static_cast<uint32_t>(src), static_cast<uint32_t>(dst)});
    return 0;
}

// The template's body is in this source file, so other files can link only to the classes
// instantiated here. A further blending class needs its own line, and it must have a setBlendFunc
// that takes a BlendFunc.
template int BlendFuncFromIntegers<DrawNode>(lua_State* L);
template int BlendFuncFromIntegers<Sprite>(lua_State* L);
template int BlendFuncFromIntegers<LayerColor>(lua_State* L);
template int BlendFuncFromIntegers<SpriteBatchNode>(lua_State* L);
template int BlendFuncFromIntegers<ParticleSystem>(lua_State* L);
template int BlendFuncFromIntegers<MotionStreak>(lua_State* L);
template int BlendFuncFromIntegers<AtlasNode>(lua_State* L);
template int BlendFuncFromIntegers<ParticleBatchNode>(lua_State* L);

}  // namespace zrmanual
