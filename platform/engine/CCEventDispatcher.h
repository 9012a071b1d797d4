// Engine input and notification listeners. Touch, mouse and keyboard
// listeners hang on a node and are asked in drawing order, the topmost drawn
// node first (scene-graph priority); listeners of nodes that are not in the
// running scene are passed over. Custom listeners are named and asked in the
// order they were added. Listeners may be added and removed while an event is
// being dispatched: a removed listener is not asked again, and it is released
// once no dispatch is running any more.
#pragma once
#include "engine/CCInputEvent.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/CCGeometry.h"
#include "engine/CCRef.h"

namespace cocos2d {

class Node;
class Touch;

class Event : public Ref {
public:
    enum class Type { TOUCH, KEYBOARD, MOUSE, CUSTOM };
    explicit Event(Type type) : _type(type) {}
    virtual ~Event() = default;
    Type getType() const { return _type; }
    // Later listeners are not asked.
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }

private:
    Type _type;
    bool _stopped = false;
};

class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };
    explicit EventTouch(EventCode code) : Event(Type::TOUCH), _code(code) {}
    EventCode getEventCode() const { return _code; }

private:
    EventCode _code;
};

class EventMouse : public Event {
public:
    enum class MouseEventType { MOUSE_NONE, MOUSE_DOWN, MOUSE_UP, MOUSE_MOVE, MOUSE_SCROLL };
    enum class MouseButton : int { BUTTON_UNSET = -1, BUTTON_LEFT = 0, BUTTON_RIGHT = 1, BUTTON_MIDDLE = 2 };

    explicit EventMouse(MouseEventType type) : Event(Type::MOUSE), _mouseEventType(type) {}
    MouseEventType getMouseEventType() const { return _mouseEventType; }
    MouseButton getMouseButton() const { return _button; }
    void setMouseButton(MouseButton button) { _button = button; }
    // Engine coordinates (y up) of the cursor.
    Vec2 getLocation() const { return _location; }
    Vec2 getLocationInView() const { return _viewLocation; }
    float getCursorX() const { return _location.x; }
    float getCursorY() const { return _location.y; }
    void setCursorPosition(const Vec2& viewPoint, const Vec2& worldPoint) {
        _viewLocation = viewPoint;
        _location = worldPoint;
    }
    float getScrollX() const { return _scrollX; }
    float getScrollY() const { return _scrollY; }
    void setScrollData(float x, float y) {
        _scrollX = x;
        _scrollY = y;
    }

private:
    MouseEventType _mouseEventType;
    MouseButton _button = MouseButton::BUTTON_UNSET;
    Vec2 _location;
    Vec2 _viewLocation;
    float _scrollX = 0.0f;
    float _scrollY = 0.0f;
};

class EventKeyboard : public Event {
public:
    // The engine's key numbers the toolkit and the scenes rely on (modifier
    // tracking, Escape, Enter, the menu key); the same values as
    // InputEvent::KeyCode. Other keys come as KEY_NONE: the game reads them by
    // virtual key.
    enum class KeyCode : int {
        KEY_NONE = InputEvent::kKeyNone,
        KEY_ESCAPE = InputEvent::kKeyEscape,
        KEY_LEFT_SHIFT = InputEvent::kKeyLeftShift,
        KEY_RIGHT_SHIFT = InputEvent::kKeyRightShift,
        KEY_LEFT_CTRL = InputEvent::kKeyLeftCtrl,
        KEY_RIGHT_CTRL = InputEvent::kKeyRightCtrl,
        KEY_LEFT_ALT = InputEvent::kKeyLeftAlt,
        KEY_RIGHT_ALT = InputEvent::kKeyRightAlt,
        KEY_MENU = InputEvent::kKeyMenu,
        KEY_KP_ENTER = InputEvent::kKeyKeypadEnter,
        KEY_ENTER = InputEvent::kKeyEnter,
    };
    EventKeyboard(KeyCode code, bool pressed) : Event(Type::KEYBOARD), _keyCode(code), _pressed(pressed) {}
    KeyCode getKeyCode() const { return _keyCode; }
    bool isPressed() const { return _pressed; }

private:
    KeyCode _keyCode;
    bool _pressed;
};

class EventCustom : public Event {
public:
    explicit EventCustom(std::string name) : Event(Type::CUSTOM), _name(std::move(name)) {}
    const std::string& getEventName() const { return _name; }
    void* getUserData() const { return _userData; }
    void setUserData(void* data) { _userData = data; }

private:
    std::string _name;
    void* _userData = nullptr;
};

class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, MOUSE, KEYBOARD, CUSTOM, TOUCH_ALL_AT_ONCE, ACCELERATION, FOCUS };
    Type getType() const { return _type; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    Node* getAssociatedNode() const { return _node; }
    bool isRegistered() const { return _registered; }
    int getFixedPriority() const { return _fixedPriority; }

protected:
    explicit EventListener(Type type) : _type(type) {}
    std::string _customName;  // custom listeners

private:
    friend class EventDispatcher;
    Type _type;
    bool _enabled = true;
    bool _registered = false;
    bool _paused = false;     // its node is paused
    Node* _node = nullptr;    // scene-graph priority; not retained
    int _fixedPriority = 0;   // used when there is no node
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    // True claims the touch: the listener then gets its moves and its end.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    // A claimed touch is not offered to later listeners.
    void setSwallowTouches(bool swallow) { _swallow = swallow; }
    bool isSwallowTouches() const { return _swallow; }

private:
    friend class EventDispatcher;
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}
    bool _swallow = false;
    std::vector<Touch*> _claimed;
};

class EventListenerMouse : public EventListener {
public:
    static EventListenerMouse* create();
    std::function<void(EventMouse*)> onMouseDown;
    std::function<void(EventMouse*)> onMouseUp;
    std::function<void(EventMouse*)> onMouseMove;
    std::function<void(EventMouse*)> onMouseScroll;

private:
    EventListenerMouse() : EventListener(Type::MOUSE) {}
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& eventName, const std::function<void(EventCustom*)>& callback);
    const std::string& getEventName() const;

private:
    friend class EventDispatcher;
    EventListenerCustom() : EventListener(Type::CUSTOM) {}
    std::function<void(EventCustom*)> _callback;
};

// ---- listeners the script bindings drive (a touch set at once, the
// accelerometer). The all-at-once listeners hear every touch that no
// swallowing one-by-one listener kept, after the one-by-one listeners.
class EventListenerTouchAllAtOnce : public EventListener {
public:
    static EventListenerTouchAllAtOnce* create();
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;

private:
    EventListenerTouchAllAtOnce() : EventListener(Type::TOUCH_ALL_AT_ONCE) {}
};

struct Acceleration;

class EventListenerAcceleration : public EventListener {
public:
    static EventListenerAcceleration* create(const std::function<void(Acceleration*, Event*)>& callback);
    // False (nothing kept) for an empty callback.
    bool init(const std::function<void(Acceleration*, Event*)>& callback);
    std::function<void(Acceleration*, Event*)> onAccelerationEvent;

    EventListenerAcceleration() : EventListener(Type::ACCELERATION) {}
};

class EventDispatcher : public Ref {
public:
    EventDispatcher() = default;
    ~EventDispatcher() override;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Retains the listener; the node is the one whose drawing place orders it.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Without a node: priorities below 0 come before the scene graph, others after.
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    // A named listener, asked in order of adding; retained by the dispatcher.
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                const std::function<void(EventCustom*)>& callback);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForNode(Node* node);
    // A paused node's listeners are skipped until it is resumed.
    void pauseEventListenersForTarget(Node* node);
    void resumeEventListenersForTarget(Node* node);
    void removeCustomEventListeners(const std::string& eventName);
    void removeAllEventListeners();
    size_t getListenerCount() const;

    void dispatchTouchEvent(EventTouch::EventCode code, Touch* touch);
    void dispatchMouseEvent(EventMouse* event);
    void dispatchKeyboardEvent(EventKeyboard* event);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);
    // A device sample to every acceleration listener in order.
    void dispatchAccelerationEvent(const Acceleration& sample);

    // Which kinds of input reach listeners: keyboard, mouse, touch; the fourth
    // switch (text input) is only kept for the view's text input to read.
    void setSwitch(bool keyboard, bool mouse, bool touch, bool textInput);
    bool isKeyboardEnabled() const { return _keyboardOn; }
    bool isMouseEnabled() const { return _mouseOn; }
    bool isTouchEnabled() const { return _touchOn; }
    bool isTextInputEnabled() const { return _textInputOn; }

private:
    // Listeners of the type that are registered, enabled and live in the
    // running scene (or have a fixed priority), in the order they are asked;
    // each retained (the caller releases).
    std::vector<EventListener*> orderedListeners(EventListener::Type type) const;
    void endDispatch();

    std::vector<EventListener*> _listeners;  // retained, in order of adding
    int _dispatching = 0;
    bool _keyboardOn = true;
    bool _mouseOn = true;
    bool _touchOn = true;
    bool _textInputOn = true;
};

}  // namespace cocos2d
