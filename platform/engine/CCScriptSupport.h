#pragma once
// The engine's side of scripting: the protocol a script engine implements, the
// manager that knows the current one, and the event records the engine hands
// to it.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/CCGeometry.h"
#include "engine/CCRef.h"

namespace cocos2d {

class Ref;
class Node;
class Touch;
class __NotificationCenter;

enum ccScriptType { kScriptTypeNone = 0, kScriptTypeLua, kScriptTypeJavascript };

// Node life-cycle steps reported for scripted nodes.
enum { kNodeOnEnter = 0, kNodeOnExit, kNodeOnEnterTransitionDidFinish, kNodeOnExitTransitionDidStart, kNodeOnCleanup };

enum ScriptEventType {
    kNodeEvent = 0,
    kMenuClickedEvent,
    kCallFuncEvent,
    kScheduleEvent,
    kTouchEvent,
    kTouchesEvent,
    kKeypadEvent,
    kAccelerometerEvent,
    kControlEvent,
    kCommonEvent,
};

struct BasicScriptData {
    void* nativeObject;  // the object the event belongs to
    void* value;         // the kind's extra value (action code, node, ...)
    explicit BasicScriptData(void* object, void* v = nullptr) : nativeObject(object), value(v) {}
};

struct SchedulerScriptData {
    int handler;
    float elapse;
    SchedulerScriptData(int h, float e) : handler(h), elapse(e) {}
};

struct TouchScriptData {
    int actionType;  // 0 began, 1 moved, 2 ended, 3 cancelled
    void* nativeObject;
    Touch* touch;
    TouchScriptData(int action, void* object, Touch* t) : actionType(action), nativeObject(object), touch(t) {}
};

struct TouchesScriptData {
    int actionType;
    void* nativeObject;
    const std::vector<Touch*>& touches;
    TouchesScriptData(int action, void* object, const std::vector<Touch*>& t)
        : actionType(action), nativeObject(object), touches(t) {}
};

struct KeypadScriptData {
    int actionType;  // the key code
    void* nativeObject;
    KeypadScriptData(int keyCode, void* object) : actionType(keyCode), nativeObject(object) {}
};

struct CommonScriptData {
    int handler;
    std::string eventName;
    Ref* eventSource;
    std::string eventSourceClassName;
    CommonScriptData(int h, const char* name, Ref* source = nullptr, const char* className = nullptr)
        : handler(h), eventName(name ? name : ""), eventSource(source),
          eventSourceClassName(className ? className : "") {}
};

struct ScriptEvent {
    ScriptEventType type;
    void* data;
    ScriptEvent(ScriptEventType t, void* d) : type(t), data(d) {}
};

// Accelerometer sample.
struct Acceleration {
    double x = 0, y = 0, z = 0;
    double timestamp = 0;
};

// The protocol the current script engine implements. Operations that the Lua
// engine does not answer have harmless defaults.
class ScriptEngineProtocol {
public:
    ScriptEngineProtocol() = default;
    virtual ~ScriptEngineProtocol() = default;

    virtual ccScriptType getScriptType() { return kScriptTypeNone; }
    // A destroyed object that scripts knew: drop every script trace of it.
    virtual void forgetObject(Ref* object) = 0;
    virtual void releaseHandler(int handler) = 0;
    virtual int duplicateHandler(int handler) = 0;
    virtual int runString(const char* code) = 0;
    virtual int runScriptFile(const char* path) = 0;
    virtual int callGlobalFunction(const char* functionName) = 0;
    virtual int dispatchScriptEvent(ScriptEvent& event) = 0;
    virtual bool onAssert(const char* text) = 0;
    virtual bool onParseConfig(int kind, const std::string& text) = 0;
    // Whether script code runs now (a binding called from a script, a script
    // a handler started): the engine then holds what it does to the scripts'
    // rules. Asked on the engine's own thread only.
    virtual bool isCalledFromScript() const = 0;
};

// Holds the current script engine (not owned: the engine installs itself and
// clears itself when destroyed).
class ScriptEngineManager {
public:
    static ScriptEngineManager* getInstance();
    ScriptEngineProtocol* getScriptEngine() const { return _scriptEngine; }
    // The thread that installs the engine is the one its scripts run on.
    void setScriptEngine(ScriptEngineProtocol* engine) {
        _engineThread.store(std::this_thread::get_id());
        _scriptEngine = engine;
    }
    // Clears the slot when it holds this engine.
    void removeScriptEngine(ScriptEngineProtocol* engine) {
        if (_scriptEngine == engine) _scriptEngine = nullptr;
    }

    // Any thread: whether a script call runs on this thread now. Other
    // threads never touch the engine (it may be going on its own thread).
    bool isCalledFromScript() const {
        if (_engineThread.load() != std::this_thread::get_id()) return false;
        return _scriptEngine != nullptr && _scriptEngine->isCalledFromScript();
    }

private:
    ScriptEngineProtocol* _scriptEngine = nullptr;
    std::atomic<std::thread::id> _engineThread{};
};

}  // namespace cocos2d
