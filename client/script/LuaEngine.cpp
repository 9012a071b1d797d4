/*
 * Carries native events to Lua functions. An event arrives as a type with untyped data; the engine
 * finds the integer handler registered for the object and type, pushes the arguments on the Lua
 * stack and calls the handler with their count. The shared engine is created on first use and
 * holds a retained LuaStack that does the pushing and calling. A close asked for while a script
 * runs waits for a later frame, since the state cannot be torn down beneath its own call. In the
 * event methods a handler of 0 means that none is registered, and nothing is pushed for it.
 */
#include "script/LuaEngine.h"

#include "engine/CCDirector.h"
#include "engine/CCLog.h"
#include "engine/CCNode.h"
#include "engine/CCTouch.h"
#include "engine/CCNotificationCenter.h"
#include "engine/CCScheduler.h"
#include "script/ScriptHandlerMgr.h"

namespace cocos2d {

namespace {

// The one shared engine, or null while there is none. getInstance fills it and the destructor
// clears it, so a later getInstance builds a fresh engine.
LuaEngine* s_defaultEngine = nullptr;

// Gives null for an action outside 0 to 3. The touch methods ask for the name before they push, so
// such an event is dropped with the stack untouched.
const char* touchActionName(int action) {
    switch (action) {
        case 0:
            return "began";
        case 1:
            return "moved";
        case 2:
            return "ended";
        case 3:
            return "cancelled";
        default:
            return nullptr;
    }
}

int findHandler(void* object, int type) { return ScriptHandlerMgr::getInstance()->findObjectHandler(object, type); }

}  // namespace

LuaEngine* LuaEngine::getInstance() {
    if (s_defaultEngine == nullptr) {
        // The pointer is stored before the LuaStack is created: code that asks for the instance
        // during that creation gets this engine, with its stack still unset, and does not start a
        // second one.
        s_defaultEngine = new LuaEngine();
        ScriptEngineManager::getInstance()->setScriptEngine(s_defaultEngine);
        s_defaultEngine->_stack = LuaStack::create();
        // This reference keeps the stack for the engine's whole life; the destructor gives it
        // back.
        s_defaultEngine->_stack->retain();
    }
    return s_defaultEngine;
}

// For callers that must not bring an engine into being by asking for it; the answer may be null.
LuaEngine* LuaEngine::peekInstance() { return s_defaultEngine; }

bool LuaEngine::isScriptRunning() const {
    // The stack is unset for a moment while getInstance is still building the engine, and no
    // script can be running through it then.
    if (_stack == nullptr) return false;
    if (_stack->callDepth() > 0) return true;
    // Any active call on the main state: a binding called from a script, or a
    // coroutine resumed from one.
    lua_Debug ar;
    // Level 0 is the function now running, and lua_getstack returns 0 when the state has no active
    // call. The record itself is not read; only the return value matters.
    return lua_getstack(_stack->getLuaState(), 0, &ar) != 0;
}

// Deletes the engine at once when no script is running, and otherwise queues the close for the
// scheduler. Callers may not assume that the engine is gone on return: a script that asks for the
// close goes on running in the same state until it finishes.
void LuaEngine::closeInstance() {
    LuaEngine* engine = s_defaultEngine;
    if (engine == nullptr) return;
    if (!engine->isScriptRunning()) {
        delete engine;
        return;
    }
    // A script that asks twice before the frame comes queues only one callback.
    if (engine->_closePending) return;
    engine->_closePending = true;
    // The frame starts outside every script call. A close of an engine that
    // is gone by then (or replaced) finds no pending flag and does nothing.
    if (Scheduler* scheduler = Director::getInstance()->getScheduler())
        scheduler->performFunctionInCocosThread(&LuaEngine::closePendingInstance);
}

// The callback carries no engine pointer and looks up the current one when it runs, so it cannot
// touch an engine deleted in the meantime.
void LuaEngine::closePendingInstance() {
    LuaEngine* engine = s_defaultEngine;
    if (engine == nullptr || !engine->_closePending) return;
    // Cleared before the new attempt: if a script happens to be running again, closeInstance must
    // be able to set the flag and queue another callback. With the flag still set it would return
    // early and the engine would stay open.
    engine->_closePending = false;
    closeInstance();
}

LuaEngine::~LuaEngine() {
    // Objects destroyed while the state closes must not reach this engine.
    ScriptEngineManager::getInstance()->removeScriptEngine(this);
    // Cleared before the stack is released, so peekInstance already answers null to objects
    // destroyed during the release.
    if (s_defaultEngine == this) s_defaultEngine = nullptr;
    CC_SAFE_RELEASE_NULL(_stack);
}

// Drops both the stack's record of the object and the handlers registered for it. Handlers are
// looked up by object pointer, so a new object at the same address could otherwise be found with
// the old one's handlers.
void LuaEngine::forgetObject(Ref* object) {
    _stack->forgetObject(object);
    ScriptHandlerMgr::getInstance()->removeObjectAllHandlers(object);
}

void LuaEngine::releaseHandler(int handler) { _stack->releaseHandler(handler); }

// These run inside script calls too (a listener's clone, a script that runs
// text): each leaves the stack as its caller had it, never emptier.
int LuaEngine::duplicateHandler(int handler) {
    lua_State* L = _stack->getLuaState();
    const int top = lua_gettop(L);
    const int ret = _stack->duplicateHandler(handler);
    // The result is already saved in ret, so leftovers can go. lua_settop also works upwards: if 3
    // values were there on entry and 1 remains, it adds two nils to bring the count back to 3.
    lua_settop(L, top);
    return ret;
}

int LuaEngine::runString(const char* code) {
    lua_State* L = _stack->getLuaState();
    const int top = lua_gettop(L);
    const int ret = _stack->runString(code);
    lua_settop(L, top);
    return ret;
}

int LuaEngine::runScriptFile(const char* path) {
    lua_State* L = _stack->getLuaState();
    const int top = lua_gettop(L);
    const int ret = _stack->runScriptFile(path);
    lua_settop(L, top);
    return ret;
}

int LuaEngine::callGlobalFunction(const char* functionName) {
    lua_State* L = _stack->getLuaState();
    const int top = lua_gettop(L);
    const int ret = _stack->callGlobalFunction(functionName);
    lua_settop(L, top);
    return ret;
}

bool LuaEngine::onAssert(const char* text) {
    // Inside a script call this raises: the protected call that catches the
    // error owns the stack then.
    lua_State* L = _stack->getLuaState();
    const int top = lua_gettop(L);
    const bool ret = _stack->reportAssert(text);
    // Reached only when reportAssert returns normally; a raised error leaves this method by a jump
    // and skips the restore.
    lua_settop(L, top);
    return ret;
}

void LuaEngine::appendPackagePath(const char* path) { _stack->appendPackagePath(path); }
void LuaEngine::insertModuleLoader(lua_CFunction func) { _stack->insertModuleLoader(func); }
int LuaEngine::reloadModule(const char* moduleFileName) { return _stack->reloadModule(moduleFileName); }

// The type alone decides which structure the untyped data is read as, so the sender must fill in
// the one that belongs to it. Missing data and types not listed give 0; otherwise the result of
// the chosen method is passed on.
int LuaEngine::dispatchScriptEvent(ScriptEvent& event) {
    if (event.data == nullptr) return 0;
    switch (event.type) {
        case kNodeEvent:
            return handleNodeEvent(event.data);
        case kMenuClickedEvent:
            return handleMenuClickedEvent(event.data);
        case kCallFuncEvent:
            return handleCallFuncEvent(event.data);
        case kScheduleEvent:
            return handleScheduleEvent(event.data);
        case kTouchEvent:
            return handleTouchEvent(event.data);
        case kTouchesEvent:
            return handleTouchesEvent(event.data);
        case kKeypadEvent:
            return handleKeypadEvent(event.data);
        case kAccelerometerEvent:
            return handleAccelerometerEvent(event.data);
        case kControlEvent:
            return handleControlEvent(event.data);
        case kCommonEvent:
            return handleCommonEvent(event.data);
        default:
            return 0;
    }
}

int LuaEngine::handleNodeEvent(void* data) {
    auto* basic = static_cast<BasicScriptData*>(data);
    if (basic->nativeObject == nullptr || basic->value == nullptr) return 0;
    const int handler = findHandler(basic->nativeObject, ScriptHandlerMgr::NODE);
    if (handler == 0) return 0;
    const char* name = nullptr;
    // The value points to an int that names the node's action. An unknown one returns before
    // anything is pushed, so the stack stays as it was.
    switch (*static_cast<int*>(basic->value)) {
        case kNodeOnEnter:
            name = "enter";
            break;
        case kNodeOnExit:
            name = "exit";
            break;
        case kNodeOnEnterTransitionDidFinish:
            name = "enterTransitionFinish";
            break;
        case kNodeOnExitTransitionDidStart:
            name = "exitTransitionStart";
            break;
        case kNodeOnCleanup:
            name = "cleanup";
            break;
        default:
            return 0;
    }
    _stack->pushText(name);
    // The count must equal the number of values pushed, because Lua finds the arguments by
    // counting down from the top. The same holds for each callHandler below.
    const int ret = _stack->callHandler(handler, 1);
    return ret;
}

int LuaEngine::handleMenuClickedEvent(void* data) {
    auto* basic = static_cast<BasicScriptData*>(data);
    if (basic->nativeObject == nullptr) return 0;
    const int handler = findHandler(basic->nativeObject, ScriptHandlerMgr::MENU_CLICKED);
    if (handler == 0) return 0;
    auto* item = static_cast<Node*>(basic->nativeObject);
    // The tag comes first and the item second, which is the order of the script function's
    // parameters.
    _stack->pushInteger(item->getTag());
    _stack->pushObject(item, "cc.MenuItem");
    const int ret = _stack->callHandler(handler, 2);
    return ret;
}

int LuaEngine::handleCallFuncEvent(void* data) {
    auto* basic = static_cast<BasicScriptData*>(data);
    if (basic->nativeObject == nullptr) return 0;
    const int handler = findHandler(basic->nativeObject, ScriptHandlerMgr::CALLFUNC);
    if (handler == 0) return 0;
    // The node is optional: without one the handler is called with no arguments at all.
    auto* node = static_cast<Node*>(basic->value);
    int numArgs = 0;
    if (node != nullptr) {
        _stack->pushObject(node, "cc.Node");
        ++numArgs;
    }
    const int ret = _stack->callHandler(handler, numArgs);
    return ret;
}

// The handler travels in the data itself, so no lookup by object is made; the script receives the
// elapsed time.
int LuaEngine::handleScheduleEvent(void* data) {
    auto* schedule = static_cast<SchedulerScriptData*>(data);
    if (schedule->handler == 0) return 0;
    _stack->pushFloat(schedule->elapse);
    const int ret = _stack->callHandler(schedule->handler, 1);
    return ret;
}

int LuaEngine::handleTouchEvent(void* data) {
    auto* touchData = static_cast<TouchScriptData*>(data);
    if (touchData->nativeObject == nullptr || touchData->touch == nullptr) return 0;
    // Single and multiple touches share the TOUCHES registration. The same function gets the
    // action name, x and y from here, but the action name and one table from handleTouchesEvent.
    const int handler = findHandler(touchData->nativeObject, ScriptHandlerMgr::TOUCHES);
    if (handler == 0) return 0;
    const char* name = touchActionName(touchData->actionType);
    if (name == nullptr) return 0;
    _stack->pushText(name);
    // Touch positions are in view coordinates with y growing downwards; the conversion gives the
    // script the engine's own, where y grows upwards.
    const Vec2 pt = Director::getInstance()->convertToGL(touchData->touch->getLocationInView());
    _stack->pushFloat(pt.x);
    _stack->pushFloat(pt.y);
    const int ret = _stack->callHandler(handler, 3);
    return ret;
}

// Packs the touches into one flat table of x, y and id, counted from 1. The first touch takes the
// slots 1 to 3 and the second 4 to 6, so touch n, counted from 1, starts at slot 3n - 2.
int LuaEngine::handleTouchesEvent(void* data) {
    auto* touchesData = static_cast<TouchesScriptData*>(data);
    if (touchesData->nativeObject == nullptr || touchesData->touches.empty()) return 0;
    const int handler = findHandler(touchesData->nativeObject, ScriptHandlerMgr::TOUCHES);
    if (handler == 0) return 0;
    const char* name = touchActionName(touchesData->actionType);
    if (name == nullptr) return 0;
    lua_State* L = _stack->getLuaState();
    _stack->pushText(name);
    lua_newtable(L);
    int i = 1;
    for (Touch* touch : touchesData->touches) {
        if (touch == nullptr) {
            // A null touch still uses up its three slots, which keeps the later touches at their
            // places. With a null first touch, the second is still found at 4 to 6 while 1 to 3
            // read as nil.
            i += 3;
            continue;
        }
        const Vec2 pt = Director::getInstance()->convertToGL(touch->getLocationInView());
        lua_pushnumber(L, pt.x);
        // After the push the table lies just below the value, hence -2; lua_rawseti takes the
        // value off again, so the table is back on top for the next one.
        lua_rawseti(L, -2, i++);
        lua_pushnumber(L, pt.y);
        lua_rawseti(L, -2, i++);
        lua_pushinteger(L, touch->getID());
        lua_rawseti(L, -2, i++);
    }
    const int ret = _stack->callHandler(handler, 2);
    return ret;
}

int LuaEngine::handleKeypadEvent(void* data) {
    auto* keypad = static_cast<KeypadScriptData*>(data);
    if (keypad->nativeObject == nullptr) return 0;
    const int handler = findHandler(keypad->nativeObject, ScriptHandlerMgr::KEYPAD);
    if (handler == 0) return 0;
    // Other key codes call the handler with nothing pushed: it sees nil.
    if (keypad->actionType == 6)
        _stack->pushText("backClicked");
    else if (keypad->actionType == 18)
        _stack->pushText("menuClicked");
    else
        _stack->pushNil();
    // Each branch above pushes exactly one value, nil included, which is why the count is fixed.
    const int ret = _stack->callHandler(handler, 1);
    return ret;
}

int LuaEngine::handleAccelerometerEvent(void* data) {
    auto* basic = static_cast<BasicScriptData*>(data);
    if (basic->nativeObject == nullptr || basic->value == nullptr) return 0;
    const int handler = findHandler(basic->nativeObject, ScriptHandlerMgr::ACCELEROMETER);
    if (handler == 0) return 0;
    auto* acc = static_cast<Acceleration*>(basic->value);
    // The handler takes x, y, z and the timestamp as floats; the EVENT_ACC form in
    // dispatchTypedEvent passes the same four fields as doubles, after the event object.
    _stack->pushFloat(static_cast<float>(acc->x));
    _stack->pushFloat(static_cast<float>(acc->y));
    _stack->pushFloat(static_cast<float>(acc->z));
    _stack->pushFloat(static_cast<float>(acc->timestamp));
    const int ret = _stack->callHandler(handler, 4);
    return ret;
}

// The value is a bit mask in which bit i belongs to the handler type CONTROL_FIRST + i, for i from
// 0 to 8. A mask of 5 has bits 0 and 2 set, so up to two handlers run, in that order, and each is
// given the whole mask 5.
int LuaEngine::handleControlEvent(void* data) {
    auto* basic = static_cast<BasicScriptData*>(data);
    if (basic->nativeObject == nullptr || basic->value == nullptr) return 0;
    const int mask = *static_cast<int*>(basic->value);
    int ret = 0;
    for (int i = 0; i <= 8; ++i) {
        if ((mask & (1 << i)) == 0) continue;
        const int handler = findHandler(basic->nativeObject, ScriptHandlerMgr::CONTROL_FIRST + i);
        if (handler == 0) continue;
        _stack->pushObject(static_cast<Ref*>(basic->nativeObject), "cc.Ref");
        _stack->pushInteger(mask);
        ret = _stack->callHandler(handler, 2);
    }
    // With several handlers the result of the last one called wins; it is 0 when none was
    // registered.
    return ret;
}

int LuaEngine::handleCommonEvent(void* data) {
    auto* common = static_cast<CommonScriptData*>(data);
    if (common->handler == 0) return 0;
    _stack->pushText(common->eventName.c_str());
    int numArgs = 1;
    if (common->eventSource != nullptr) {
        // An empty class name falls back to the general type, so the object can still be pushed.
        // The other pointer refers to the string inside the event data, which outlives the push.
        const char* type = common->eventSourceClassName.empty() ? "cc.Ref" : common->eventSourceClassName.c_str();
        _stack->pushObject(common->eventSource, type);
        ++numArgs;
    }
    const int ret = _stack->callHandler(common->handler, numArgs);
    return ret;
}

// The type both selects the handler and fixes what the value points to. The branches push the
// arguments and set their count, and a single call at the end serves them all.
int LuaEngine::dispatchTypedEvent(int type, void* data) {
    auto* event = static_cast<LuaEventData*>(data);
    if (event == nullptr || event->nativeObject == nullptr) return 0;
    // Armature events take their own path, which repeats the value check and the lookup because
    // its data is wrapped once more.
    if (type == ScriptHandlerMgr::ARMATURE_EVENT) return handleArmatureEvent(type, data);
    // These three types never read the value, so it may be null for them; for the rest a null
    // value ends the dispatch before the lookup.
    const bool valueless = type == ScriptHandlerMgr::TABLEVIEW_SCROLL || type == ScriptHandlerMgr::TABLEVIEW_ZOOM ||
                           type == ScriptHandlerMgr::EVENT_NO_VALUE;
    if (!valueless && event->value == nullptr) return 0;
    const int handler = findHandler(event->nativeObject, type);
    if (handler == 0) return 0;

    lua_State* L = _stack->getLuaState();
    int numArgs = 0;
    // Several branches below test a range of types, so each family must keep consecutive numbers
    // in the enum, with no foreign type placed between its first and last member.
    if (type == ScriptHandlerMgr::TABLEVIEW_SCROLL || type == ScriptHandlerMgr::TABLEVIEW_ZOOM) {
        _stack->pushObject(static_cast<Ref*>(event->nativeObject), "cc.TableView");
        numArgs = 1;
    } else if (type >= ScriptHandlerMgr::TABLECELL_TOUCHED && type <= ScriptHandlerMgr::TABLECELL_WILL_RECYCLE) {
        _stack->pushObject(static_cast<Ref*>(event->nativeObject), "cc.TableView");
        _stack->pushObject(static_cast<Ref*>(event->value), "cc.TableViewCell");
        numArgs = 2;
    } else if (type == ScriptHandlerMgr::EVENT_INT_FIRST || type == ScriptHandlerMgr::EVENT_INT_SECOND) {
        _stack->pushInteger(*static_cast<int*>(event->value));
        numArgs = 1;
    } else if (type == ScriptHandlerMgr::EVENT_NO_VALUE) {
        numArgs = 0;
    } else if (type == ScriptHandlerMgr::EVENT_ACC) {
        auto* acc = static_cast<LuaEventAccelerationData*>(event->value);
        // The check stands before the first push. A return after a push would leave arguments
        // behind on the caller's stack, and the touch branches below keep the same order.
        if (acc->acc == nullptr) return 0;
        _stack->pushObject(acc->event, "cc.Event");
        _stack->pushDouble(acc->acc->x);
        _stack->pushDouble(acc->acc->y);
        _stack->pushDouble(acc->acc->z);
        _stack->pushDouble(acc->acc->timestamp);
        numArgs = 5;
    } else if (type == ScriptHandlerMgr::EVENT_CUSTOM) {
        _stack->pushObject(static_cast<Ref*>(event->value), "cc.EventCustom");
        numArgs = 1;
    } else if (type == ScriptHandlerMgr::EVENT_KEYBOARD_PRESSED || type == ScriptHandlerMgr::EVENT_KEYBOARD_RELEASED) {
        auto* key = static_cast<LuaEventKeyboarData*>(event->value);
        _stack->pushInteger(key->keyCode);
        _stack->pushObject(key->event, "cc.Event");
        numArgs = 2;
    } else if (type >= ScriptHandlerMgr::EVENT_TOUCH_BEGAN && type <= ScriptHandlerMgr::EVENT_TOUCH_CANCELLED) {
        auto* touch = static_cast<LuaEventTouchData*>(event->value);
        if (touch->touch == nullptr || touch->event == nullptr) return 0;
        _stack->pushObject(touch->touch, "cc.Touch");
        _stack->pushObject(touch->event, "cc.Event");
        numArgs = 2;
    } else if (type >= ScriptHandlerMgr::EVENT_TOUCHES_BEGAN && type <= ScriptHandlerMgr::EVENT_TOUCHES_CANCELLED) {
        auto* touches = static_cast<LuaEventTouchesData*>(event->value);
        if (touches->touches.empty()) return 0;
        // The touches become a Lua array from 1 to n, here as objects and not as the flat numbers
        // of handleTouchesEvent; the event follows as the second argument.
        lua_newtable(L);
        int i = 1;
        for (Touch* touch : touches->touches) {
            _stack->pushObject(touch, "cc.Touch");
            lua_rawseti(L, -2, i++);
        }
        _stack->pushObject(touches->event, "cc.Event");
        numArgs = 2;
    } else if (type >= ScriptHandlerMgr::EVENT_MOUSE_DOWN && type <= ScriptHandlerMgr::EVENT_MOUSE_SCROLL) {
        auto* mouse = static_cast<LuaEventMouseData*>(event->value);
        _stack->pushObject(mouse->event, "cc.Event");
        numArgs = 1;
    } else {
        // A handler was found, but the layout of its value is unknown, so it is not called;
        // nothing has been pushed yet.
        return 0;
    }
    const int ret = _stack->callHandler(handler, numArgs);
    return ret;
}

int LuaEngine::handleArmatureEvent(int type, void* data) {
    auto* event = static_cast<LuaEventData*>(data);
    if (event->value == nullptr) return 0;
    const int handler = findHandler(event->nativeObject, type);
    if (handler == 0) return 0;
    auto* wrapper = static_cast<LuaArmatureWrapperEventData*>(event->value);
    if (wrapper->eventData == nullptr) return 0;
    using Kind = LuaArmatureWrapperEventData::LuaArmatureWrapperEventType;
    int numArgs = 0;
    // The kind tells which structure eventData points to, and with it the type name and the number
    // of arguments. An unknown kind leaves before any push.
    switch (wrapper->eventType) {
        case Kind::MOVEMENT_EVENT: {
            auto* movement = static_cast<LuaArmatureMovementEventData*>(wrapper->eventData);
            _stack->pushObject(movement->objTarget, "ccs.Armature");
            _stack->pushInteger(movement->movementType);
            _stack->pushText(movement->movementID.c_str());
            numArgs = 3;
            break;
        }
        case Kind::FRAME_EVENT: {
            auto* frame = static_cast<LuaArmatureFrameEventData*>(wrapper->eventData);
            _stack->pushObject(frame->objTarget, "ccs.Bone");
            _stack->pushText(frame->frameEventName.c_str());
            _stack->pushInteger(frame->originFrameIndex);
            _stack->pushInteger(frame->currentFrameIndex);
            numArgs = 4;
            break;
        }
        case Kind::FILE_ASYNC:
            // For this kind eventData points to a plain float and not to a structure.
            _stack->pushFloat(*static_cast<float*>(wrapper->eventData));
            numArgs = 1;
            break;
        default:
            return 0;
    }
    _stack->callHandler(handler, numArgs);
    return 0;  // the armature's events answer nothing
}

// Asks a script for table view data. The callback receives the Lua state and takes the results
// from it, so it must copy what it needs before the stack is cut back below. numResults only has
// to be positive; the number really requested follows from the type.
int LuaEngine::dispatchTableViewEvent(int type, void* data, int numResults,
                                      const std::function<void(lua_State*, int)>& callback) {
    auto* event = static_cast<LuaEventData*>(data);
    if (event == nullptr || event->nativeObject == nullptr || numResults <= 0) return 0;
    const int handler = findHandler(event->nativeObject, type);
    if (handler == 0) return 0;
    auto* view = static_cast<Ref*>(event->nativeObject);
    // The results go, the caller's stack stays (a script's own call may be under way).
    lua_State* L = _stack->getLuaState();
    // Taken before the first push, so restoring it removes arguments and results alike and leaves
    // the values of a calling script in place.
    const int top = lua_gettop(L);
    int ret = 0;
    switch (type) {
        case ScriptHandlerMgr::TABLECELL_SIZE_FOR_INDEX:
        case ScriptHandlerMgr::TABLECELL_AT_INDEX: {
            if (event->value == nullptr) return 0;
            _stack->pushObject(view, "cc.TableView");
            _stack->pushLong(static_cast<long>(*static_cast<ssize_t*>(event->value)));
            // A size is answered with two values and a cell with one.
            ret = _stack->callWithResults(handler, 2, type == ScriptHandlerMgr::TABLECELL_SIZE_FOR_INDEX ? 2 : 1,
                                          callback);
            break;
        }
        case ScriptHandlerMgr::TABLEVIEW_NUMS_OF_CELLS:
            _stack->pushObject(view, "cc.TableView");
            ret = _stack->callWithResults(handler, 1, 1, callback);
            break;
        default:
            return 0;
    }
    lua_settop(L, top);
    return ret;
}

// Passes the text to a global Lua function and reports whether its result was non-zero. When the
// name holds no function, the failure is logged and the answer is false.
bool LuaEngine::onParseConfig(int kind, const std::string& text) {
    lua_State* L = _stack->getLuaState();
    const int top = lua_gettop(L);
    static const char* const kName = "__onParseConfig";
    lua_getglobal(L, kName);
    if (!lua_isfunction(L, -1)) {
        log("[LUA ERROR] name '%s' does not represent a Lua function", kName);
        // lua_getglobal pushes a value even when the name is unset, so the nil or other
        // non-function has to come off before returning.
        lua_pop(L, 1);
        return false;
    }
    // The function already lies on the stack and its arguments go above it in order, as a Lua call
    // requires; callFunction is told there are two.
    _stack->pushInteger(kind);
    // The length is passed along with the pointer, so the text need not end at its first zero
    // byte.
    _stack->pushBytes(text.data(), text.size());
    const int ret = _stack->callFunction(2);
    lua_settop(L, top);
    return ret != 0;
}

// The name serves twice: it finds the handler in the notification centre, and it is the only
// argument the handler gets.
int LuaEngine::callObserverHandler(__NotificationCenter* centre, const char* name) {
    if (centre == nullptr || name == nullptr) return 0;
    const int handler = centre->getObserverHandlerByName(name);
    if (handler == 0) return 0;
    _stack->pushText(name);
    const int ret = _stack->callHandler(handler, 1);
    return ret;
}

int LuaEngine::callHandlerWithNumber(int handler, float value) {
    if (handler == 0) return 0;
    _stack->pushFloat(value);
    const int ret = _stack->callHandler(handler, 1);
    return ret;
}

// The handler sees the text alone when there is no object, and the text followed by the object
// otherwise. A null type name is replaced by the general one.
int LuaEngine::callHandlerWithObject(int handler, const char* text, Ref* object, const char* typeName) {
    _stack->pushText(text);
    int numArgs = 1;
    if (object != nullptr) {
        _stack->pushObject(object, typeName ? typeName : "cc.Ref");
        ++numArgs;
    }
    const int ret = _stack->callHandler(handler, numArgs);
    return ret;
}

}  // namespace cocos2d
