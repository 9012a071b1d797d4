// The part of the input processor that events need: the current input event,
// the process-wide "active" processor while input is being turned into
// events, and the touch monitors (objects that captured a touch and receive
// its later moves and end directly).
#pragma once

#include <map>
#include <vector>

#include "fairygui/InputEvent.h"
#include "fairygui/WeakPtr.h"

namespace fairygui {

class GObject;

class InputProcessor {
public:
    InputProcessor();
    ~InputProcessor();
    InputProcessor(const InputProcessor&) = delete;
    InputProcessor& operator=(const InputProcessor&) = delete;

    // The processor raising events right now, or null.
    static InputProcessor* getActiveProcessor() { return s_activeProcessor; }

    InputEvent* getRecentInput() { return &_recentInput; }

    // watchTouch: the object receives the touch's later moves and end.
    void addTouchMonitor(int touchId, GObject* target);
    // unwatchTouch: the object leaves the monitors of every touch.
    void removeTouchMonitor(GObject* target);
    // Live monitors of a touch, in the order they were added.
    std::vector<GObject*> getTouchMonitors(int touchId) const;

    // Makes this the active processor for the scope's lifetime (the previous
    // one comes back afterwards).
    class ActiveScope {
    public:
        explicit ActiveScope(InputProcessor* processor);
        ~ActiveScope();
        ActiveScope(const ActiveScope&) = delete;
        ActiveScope& operator=(const ActiveScope&) = delete;

    private:
        InputProcessor* _previous;
    };

    // Fields of the current input event, as the processor fills them.
    void setInput(GObject* target, const cocos2d::Vec2& pos, int touchId, int button = -1, int clickCount = 0,
                  int keyCode = InputEvent::KEY_NONE, uint16_t modifiers = 0, int wheelDelta = 0);

private:
    static InputProcessor* s_activeProcessor;

    InputEvent _recentInput;
    std::map<int, std::vector<WeakPtr>> _touchMonitors;
};

}  // namespace fairygui
