#pragma once
// Which script handler ids belong to which native object, per handler type;
// the handlers are released when the object goes away. And the call-function
// action whose callback is a script handler.
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "engine/CCAction.h"
#include "tolua++.h"

namespace cocos2d {

class Node;

class ScriptHandlerMgr {
public:
    // Handler types of the engine events; custom types start at 10000.
    enum HandlerType : int32_t {
        NODE = 0,
        MENU_CLICKED = 1,
        CALLFUNC = 2,
        SCHEDULE = 3,
        TOUCHES = 4,
        KEYPAD = 5,
        ACCELEROMETER = 6,
        CONTROL_FIRST = 7,  // control event bit i: CONTROL_FIRST + i, bits 0..8
        CONTROL_LAST = 15,
        TABLEVIEW_SCROLL = 21,
        TABLEVIEW_ZOOM = 22,
        TABLECELL_TOUCHED = 23,
        TABLECELL_HIGHLIGHT = 24,
        TABLECELL_UNHIGHLIGHT = 25,
        TABLECELL_WILL_RECYCLE = 26,
        TABLECELL_SIZE_FOR_INDEX = 27,
        TABLECELL_AT_INDEX = 28,
        TABLEVIEW_NUMS_OF_CELLS = 29,
        EVENT_INT_FIRST = 31,
        EVENT_NO_VALUE = 32,
        EVENT_INT_SECOND = 33,
        ARMATURE_EVENT = 35,
        EVENT_ACC = 36,
        EVENT_CUSTOM = 37,
        EVENT_KEYBOARD_PRESSED = 38,
        EVENT_KEYBOARD_RELEASED = 39,
        EVENT_TOUCH_BEGAN = 40,
        EVENT_TOUCH_CANCELLED = 43,
        EVENT_TOUCHES_BEGAN = 44,
        EVENT_TOUCHES_CANCELLED = 47,
        EVENT_MOUSE_DOWN = 48,
        EVENT_MOUSE_SCROLL = 51,
        EVENT_CUSTOM_BEGAN = 10000,
    };

    static ScriptHandlerMgr* getInstance();
    virtual ~ScriptHandlerMgr() = default;

    // Replaces (and releases) an earlier handler of the same type.
    void registerScriptHandler(void* object, int handler, int type);
    // Next custom type of the object: 10000, or its last type + 1.
    int addNextCustomHandler(void* object, int handler);
    void unregisterScriptHandler(void* object, int type);
    void removeObjectAllHandlers(void* object);
    // Handler id, or 0.
    int findObjectHandler(void* object, int type) const;

private:
    ScriptHandlerMgr() = default;
    using Pair = std::pair<int32_t, int32_t>;  // (type, handler)
    std::map<void*, std::vector<Pair>> _mapObjectHandlers;
};

// Lua table "ScriptHandlerMgr" (and the user types it needs).
int register_script_handler_mgr(lua_State* L);

// A call-function action whose callback runs a script handler.
class LuaCallFunc : public CallFuncN {
public:
    using Callback = std::function<void(void* self, Node* target)>;
    static LuaCallFunc* create(const Callback& callback);
    ~LuaCallFunc() override;
    void setCallback(const Callback& callback) { _functionLua = callback; }
    void execute() override;
    // Null when the action has no call-function handler.
    LuaCallFunc* clone() const override;

protected:
    LuaCallFunc() = default;
    Callback _functionLua;
};

}  // namespace cocos2d
