#pragma once
// The process-wide script engine: owns the one stack, answers the engine's
// script protocol and turns engine events into handler calls. Creating it
// makes it the current script engine; destroying it clears that again.
#include <functional>
#include <string>
#include <vector>

#include "engine/CCScriptSupport.h"
#include "script/LuaStack.h"

namespace cocos2d {

class __NotificationCenter;

// The object a typed event belongs to, and the event's values.
struct LuaEventData {
    void* nativeObject;
    void* value;
    LuaEventData(void* object = nullptr, void* v = nullptr) : nativeObject(object), value(v) {}
};

struct LuaArmatureMovementEventData {
    Ref* objTarget;  // the armature
    int movementType;
    std::string movementID;
};

struct LuaArmatureFrameEventData {
    Ref* objTarget;  // the bone
    std::string frameEventName;
    int originFrameIndex;
    int currentFrameIndex;
};

// Value of a type-35 event: kind 0 movement, 1 frame, 2 a float (progress).
struct LuaArmatureWrapperEventData {
    enum class LuaArmatureWrapperEventType { MOVEMENT_EVENT = 0, FRAME_EVENT, FILE_ASYNC };
    LuaArmatureWrapperEventType eventType;
    void* eventData;
};

struct LuaEventAccelerationData {
    Acceleration* acc;
    Ref* event;
};

struct LuaEventKeyboarData {
    int keyCode;
    Ref* event;
};

struct LuaEventTouchData {
    Touch* touch;
    Ref* event;
};

struct LuaEventTouchesData {
    std::vector<Touch*> touches;
    Ref* event;
};

struct LuaEventMouseData {
    Ref* event;
};

class LuaEngine : public ScriptEngineProtocol {
public:
    static LuaEngine* getInstance();
    // The engine when one exists, else null (never creates one).
    static LuaEngine* peekInstance();
    ~LuaEngine() override;

    // Deletes the engine, which closes its state. While a script runs on the
    // state (a script that started the shutdown through a binding), the state
    // must outlive that call: the close then waits for the next frame.
    static void closeInstance();
    // Finishes a close that is still waiting, unless a script runs yet.
    static void closePendingInstance();
    bool isClosePending() const { return _closePending; }
    // True while Lua code runs on the state (native code called from a script).
    bool isScriptRunning() const;

    LuaStack* getLuaStack() const { return _stack; }

    ccScriptType getScriptType() override { return kScriptTypeLua; }
    void forgetObject(Ref* object) override;
    void releaseHandler(int handler) override;
    int duplicateHandler(int handler) override;
    int runString(const char* code) override;
    int runScriptFile(const char* path) override;
    int callGlobalFunction(const char* functionName) override;
    int dispatchScriptEvent(ScriptEvent& event) override;
    bool onAssert(const char* text) override;
    bool onParseConfig(int kind, const std::string& text) override;
    bool isCalledFromScript() const override { return isScriptRunning(); }

    void appendPackagePath(const char* path);
    void insertModuleLoader(lua_CFunction func);
    int reloadModule(const char* moduleFileName);

    int dispatchTypedEvent(int type, void* data);
    int dispatchTableViewEvent(int type, void* data, int numResults,
                               const std::function<void(lua_State*, int)>& callback);
    int callObserverHandler(__NotificationCenter* centre, const char* name);
    int callHandlerWithNumber(int handler, float value);
    int callHandlerWithObject(int handler, const char* text, Ref* object, const char* typeName);

private:
    LuaEngine() = default;
    int handleNodeEvent(void* data);
    int handleMenuClickedEvent(void* data);
    int handleCallFuncEvent(void* data);
    int handleScheduleEvent(void* data);
    int handleTouchEvent(void* data);
    int handleTouchesEvent(void* data);
    int handleKeypadEvent(void* data);
    int handleAccelerometerEvent(void* data);
    int handleControlEvent(void* data);
    int handleCommonEvent(void* data);
    int handleArmatureEvent(int type, void* data);

    LuaStack* _stack = nullptr;
    bool _closePending = false;
};

}  // namespace cocos2d
