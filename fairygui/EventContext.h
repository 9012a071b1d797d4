// One event on its way to the listeners: who sends it, what it carries, and
// what the listeners asked for (stop, prevent the default, touch capture).
#pragma once

#include "engine/CCRef.h"
#include "engine/CCValue.h"
#include "fairygui/ScriptGone.h"

namespace fairygui {

class InputEvent;

class EventContext {
public:
    EventContext() = default;
    // A context lives for one dispatch: script values of it and of its input
    // event end with it.
    ~EventContext() {
        NotifyScriptGone(this);
        if (_inputEvent != nullptr) NotifyScriptGone(_inputEvent);
    }
    EventContext(const EventContext&) = default;
    EventContext& operator=(const EventContext&) = default;

    cocos2d::Ref* getSender() const { return _sender; }
    InputEvent* getInput() const { return _inputEvent; }
    int getType() const { return _type; }
    const cocos2d::Value& getDataValue() const { return _dataValue; }
    void* getData() const { return _data; }

    void stopPropagation() { _isStopped = true; }
    void preventDefault() { _defaultPrevented = true; }
    bool isDefaultPrevented() const { return _defaultPrevented; }
    void captureTouch() { _touchCapture = 1; }
    void uncaptureTouch() { _touchCapture = 2; }

private:
    friend class UIEventDispatcher;

    cocos2d::Ref* _sender = nullptr;
    InputEvent* _inputEvent = nullptr;
    cocos2d::Value _dataValue;
    void* _data = nullptr;
    bool _isStopped = false;
    bool _defaultPrevented = false;
    int _touchCapture = 0;
    int _type = 0;
};

}  // namespace fairygui
