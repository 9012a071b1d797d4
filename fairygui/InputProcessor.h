// Turns the engine's touch, mouse and key events into toolkit events: hit
// tests the owner's tree, keeps a record per touch, counts clicks, raises
// roll-over and roll-out along the changed part of the pointer's parent chain
// and hands every pointer event to a capture callback first. While it raises
// events it is the process-wide "active" processor, whose current input event
// each event context carries.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/CCGeometry.h"
#include "fairygui/InputEvent.h"
#include "fairygui/WeakPtr.h"

namespace cocos2d {
class EventKeyboard;
class EventListenerKeyboard;
class EventListenerMouse;
class EventListenerTouchOneByOne;
class EventMouse;
class Touch;
class Event;
}  // namespace cocos2d

namespace fairygui {

class GComponent;
class GObject;

class InputProcessor {
public:
    // The event type the capture callback receives.
    using CaptureEventCallback = std::function<void(int eventType)>;

    // Without an owner: no engine listeners (the current input and the touch
    // records only).
    InputProcessor();
    // Installs mouse, touch and keyboard listeners on the owner's display node.
    explicit InputProcessor(GComponent* owner);
    // Removes the listeners (mouse, touch, keyboard) and frees the records.
    ~InputProcessor();
    InputProcessor(const InputProcessor&) = delete;
    InputProcessor& operator=(const InputProcessor&) = delete;

    // The processor raising events right now, or null.
    static InputProcessor* getActiveProcessor() { return s_activeProcessor; }

    InputEvent* getCurrentInput() { return &_recentInput; }
    InputEvent* getRecentInput() { return &_recentInput; }
    // Position of the touch's record; the current input's position when there is none.
    cocos2d::Vec2 getTouchPosition(int touchId) const;
    void setCaptureCallback(const CaptureEventCallback& value) { _captureCallback = value; }

    // The object receives the touch's later moves and end by direct dispatch
    // (only while a record of that touch exists).
    void addTouchMonitor(int touchId, GObject* target);
    // In every record, the first monitor entry naming the object is cleared.
    void removeTouchMonitor(GObject* target);
    // Live monitors of a touch, in the order they were added.
    std::vector<GObject*> getTouchMonitors(int touchId) const;
    // The touch's release will give no click.
    void cancelClick(int touchId);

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

    // The engine handlers (public so hosts and tests can feed events directly).
    bool onTouchBegan(cocos2d::Touch* touch);
    void onTouchMoved(cocos2d::Touch* touch);
    void onTouchEnded(cocos2d::Touch* touch);
    void onTouchCancelled(cocos2d::Touch* touch);
    void onPointerDown(cocos2d::EventMouse* event);
    void onPointerUp(cocos2d::EventMouse* event);
    void onPointerMove(cocos2d::EventMouse* event);
    void onWheel(cocos2d::EventMouse* event);
    void onKeyDown(int keyCode);
    void onKeyUp(int keyCode);

    uint16_t getModifiers() const { return _keyModifiers; }

private:
    struct TouchRecord {
        // Retained (holdTouch): the engine lets a touch go at its release,
        // which need not reach us (our listeners paused, or the root off the
        // running scene), and the current input names it till the next touch.
        cocos2d::Touch* touch = nullptr;
        cocos2d::Vec2 pos;
        int32_t touchId = -1;
        int32_t clickCount = 0;
        int32_t mouseWheelDelta = 0;
        int32_t button = -1;
        cocos2d::Vec2 downPos;
        bool began = false;
        bool clickCancelled = false;
        uint64_t lastClickTime = 0;
        WeakPtr lastRollOver;
        std::vector<WeakPtr> downTargets;
        std::vector<WeakPtr> touchMonitors;
    };

    TouchRecord* getTouch(int touchId, bool createIfNotExisits = true);
    static void holdTouch(TouchRecord* record, cocos2d::Touch* touch);
    const TouchRecord* findTouch(int touchId) const;
    void refreshCurrentInput(TouchRecord* record, GObject* target);
    GObject* hitTest(const cocos2d::Vec2& worldPoint);
    cocos2d::Vec2 worldToOwner(const cocos2d::Vec2& worldPoint) const;
    void setBegin(TouchRecord* record, GObject* target);
    void setEnd(TouchRecord* record);
    GObject* clickTest(TouchRecord* record, GObject* target);
    void updateRecentInput(TouchRecord* record, GObject* target) { refreshCurrentInput(record, target); }
    void handleRollOver(TouchRecord* record, GObject* target);
    void setSwallow(GObject* target);
    void pointerMoved(TouchRecord* record, GObject* target);
    void touchEnded(TouchRecord* record, GObject* target, bool isTouch);

    static InputProcessor* s_activeProcessor;

    cocos2d::EventListenerTouchOneByOne* _touchListener = nullptr;
    cocos2d::EventListenerMouse* _mouseListener = nullptr;
    cocos2d::EventListenerKeyboard* _keyboardListener = nullptr;
    std::vector<TouchRecord*> _touches;
    // handleRollOver's scratch for the two parent chains (kept for its capacity).
    std::vector<GObject*> _rollChain;
    GComponent* _owner = nullptr;
    CaptureEventCallback _captureCallback;
    InputEvent _recentInput;
    uint16_t _keyModifiers = 0;
    cocos2d::Vec2 _lastClickPos;
};

}  // namespace fairygui
