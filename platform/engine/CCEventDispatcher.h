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

namespace ui {
class Widget;
}
class Controller;

class Event : public Ref {
public:
    enum class Type { TOUCH, KEYBOARD, ACCELERATION, MOUSE, FOCUS, GAME_CONTROLLER, CUSTOM };
    explicit Event(Type type) : _type(type) {}
    ~Event() override;
    Type getType() const { return _type; }
    // Later listeners are not asked.
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }
    // The node of the listener being asked now (null outside a dispatch or for
    // a listener without a node); retained while it is set.
    Node* getCurrentTarget() const { return _currentTarget; }
    void setCurrentTarget(Node* target);

private:
    Type _type;
    bool _stopped = false;
    Node* _currentTarget = nullptr;
};

class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };
    EventTouch() : Event(Type::TOUCH) {}
    explicit EventTouch(EventCode code) : Event(Type::TOUCH), _code(code) {}
    EventCode getEventCode() const { return _code; }
    void setEventCode(EventCode code) { _code = code; }

private:
    EventCode _code = EventCode::BEGAN;
};

class EventMouse : public Event {
public:
    enum class MouseEventType { MOUSE_NONE, MOUSE_DOWN, MOUSE_UP, MOUSE_MOVE, MOUSE_SCROLL };
    enum class MouseButton : int { BUTTON_UNSET = -1, BUTTON_LEFT = 0, BUTTON_RIGHT = 1, BUTTON_MIDDLE = 2 };

    explicit EventMouse(MouseEventType type) : Event(Type::MOUSE), _mouseEventType(type) {}
    MouseEventType getMouseEventType() const { return _mouseEventType; }
    MouseButton getMouseButton() const { return _button; }
    void setMouseButton(MouseButton button) { _button = button; }
    // Engine coordinates (y up) of the cursor; the first position set is the
    // start, each later one moves the current position to the previous.
    Vec2 getLocation() const { return _location; }
    Vec2 getPreviousLocation() const { return _prevLocation; }
    Vec2 getStartLocation() const { return _startLocation; }
    Vec2 getDelta() const { return _location - _prevLocation; }
    // The same points in view coordinates (y down).
    Vec2 getLocationInView() const { return _viewLocation; }
    Vec2 getPreviousLocationInView() const { return _prevViewLocation; }
    Vec2 getStartLocationInView() const { return _startViewLocation; }
    float getCursorX() const { return _cursorX; }
    float getCursorY() const { return _cursorY; }
    void setCursorPosition(const Vec2& viewPoint, const Vec2& worldPoint);
    // An engine point; its view point follows from the director's window.
    void setCursorPosition(float x, float y);
    float getScrollX() const { return _scrollX; }
    float getScrollY() const { return _scrollY; }
    void setScrollData(float x, float y) {
        _scrollX = x;
        _scrollY = y;
    }

private:
    MouseEventType _mouseEventType;
    MouseButton _button = MouseButton::BUTTON_UNSET;
    bool _started = false;
    float _cursorX = 0.0f;
    float _cursorY = 0.0f;
    Vec2 _location;
    Vec2 _prevLocation;
    Vec2 _startLocation;
    Vec2 _viewLocation;
    Vec2 _prevViewLocation;
    Vec2 _startViewLocation;
    float _scrollX = 0.0f;
    float _scrollY = 0.0f;
};

class EventKeyboard : public Event {
public:
    // The engine's key numbers the toolkit and the scenes rely on (modifier
    // tracking, Escape, Enter, the menu key, F1 .. F12); the same values as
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
        KEY_F1 = InputEvent::kKeyF1,
        KEY_F9 = InputEvent::kKeyF1 + 8,
        KEY_F12 = InputEvent::kKeyF12,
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

// A game controller's connection, button or axis change. This platform reads
// no controllers, so only scripts make these, with a null controller.
class EventController : public Event {
public:
    enum class ControllerEventType { CONNECTION, BUTTON_STATUS_CHANGED, AXIS_STATUS_CHANGED };
    EventController(ControllerEventType type, Controller* controller, int keyCode)
        : Event(Type::GAME_CONTROLLER), _controllerEventType(type), _controller(controller), _keyCode(keyCode) {}
    EventController(ControllerEventType type, Controller* controller, bool isConnected)
        : Event(Type::GAME_CONTROLLER), _controllerEventType(type), _controller(controller), _isConnected(isConnected) {}
    ControllerEventType getControllerEventType() const { return _controllerEventType; }
    Controller* getController() const { return _controller; }
    int getKeyCode() const { return _keyCode; }
    void setKeyCode(int keyCode) { _keyCode = keyCode; }
    bool isConnected() const { return _isConnected; }
    void setConnectStatus(bool connected) { _isConnected = connected; }

private:
    ControllerEventType _controllerEventType;
    Controller* _controller;
    int _keyCode = 0;
    bool _isConnected = true;
};

// Keyboard focus moving between widgets. The widgets are retained while the
// event lives (its constructor and destructor belong to the widget library).
class EventFocus : public Event {
public:
    EventFocus(ui::Widget* widgetLoseFocus, ui::Widget* widgetGetFocus);
    ~EventFocus() override;
    EventFocus(const EventFocus&) = delete;
    EventFocus& operator=(const EventFocus&) = delete;
    ui::Widget* getWidgetLoseFocus() const { return _widgetLoseFocus; }
    ui::Widget* getWidgetGetFocus() const { return _widgetGetFocus; }

private:
    ui::Widget* _widgetLoseFocus;
    ui::Widget* _widgetGetFocus;
};

class EventListener : public Ref {
public:
    enum class Type {
        UNKNOWN,
        TOUCH_ONE_BY_ONE,
        TOUCH_ALL_AT_ONCE,
        KEYBOARD,
        MOUSE,
        ACCELERATION,
        FOCUS,
        GAME_CONTROLLER,
        CUSTOM
    };
    Type getType() const { return _type; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    Node* getAssociatedNode() const { return _node; }
    bool isRegistered() const { return _registered; }
    int getFixedPriority() const { return _fixedPriority; }
    // What hasEventListener asks for: the custom event's name, else the
    // listener kind's fixed id.
    const std::string& getListenerID() const;
    // True when the listener has the callbacks its kind needs to be of use.
    virtual bool checkAvailable() = 0;
    // A new listener (autoreleased) with the same callbacks, not registered.
    virtual EventListener* clone() = 0;

protected:
    explicit EventListener(Type type) : _type(type) {}
    // Kinds the dispatcher does not know one by one (focus) answer here.
    virtual void onEvent(Event*) {}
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
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}
    // The constructor leaves nothing to set up.
    bool init() { return true; }
    bool checkAvailable() override;
    EventListenerTouchOneByOne* clone() override;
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
    bool _swallow = false;
    std::vector<Touch*> _claimed;
};

class EventListenerMouse : public EventListener {
public:
    static EventListenerMouse* create();
    EventListenerMouse() : EventListener(Type::MOUSE) {}
    bool init() { return true; }
    bool checkAvailable() override { return true; }
    EventListenerMouse* clone() override;
    std::function<void(EventMouse*)> onMouseDown;
    std::function<void(EventMouse*)> onMouseUp;
    std::function<void(EventMouse*)> onMouseMove;
    std::function<void(EventMouse*)> onMouseScroll;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
    bool init() { return true; }
    bool checkAvailable() override;
    EventListenerKeyboard* clone() override;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;
};

class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& eventName, const std::function<void(EventCustom*)>& callback);
    // No name and no callback: hears nothing until made by create.
    EventListenerCustom() : EventListener(Type::CUSTOM) {}
    const std::string& getEventName() const;
    bool checkAvailable() override { return static_cast<bool>(_callback); }
    EventListenerCustom* clone() override;

private:
    friend class EventDispatcher;
    std::function<void(EventCustom*)> _callback;
};

// ---- listeners the script bindings drive (a touch set at once, the
// accelerometer). The all-at-once listeners hear every touch that no
// swallowing one-by-one listener kept, after the one-by-one listeners.
class EventListenerTouchAllAtOnce : public EventListener {
public:
    static EventListenerTouchAllAtOnce* create();
    EventListenerTouchAllAtOnce() : EventListener(Type::TOUCH_ALL_AT_ONCE) {}
    bool init() { return true; }
    bool checkAvailable() override;
    EventListenerTouchAllAtOnce* clone() override;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;
};

struct Acceleration;

class EventListenerAcceleration : public EventListener {
public:
    static EventListenerAcceleration* create(const std::function<void(Acceleration*, Event*)>& callback);
    // False (nothing kept) for an empty callback.
    bool init(const std::function<void(Acceleration*, Event*)>& callback);
    bool checkAvailable() override { return static_cast<bool>(onAccelerationEvent); }
    EventListenerAcceleration* clone() override;
    std::function<void(Acceleration*, Event*)> onAccelerationEvent;

    EventListenerAcceleration() : EventListener(Type::ACCELERATION) {}
};

// Hears EventFocus: the widget that lost the focus, then the one that got it
// (defined with the widgets).
class EventListenerFocus : public EventListener {
public:
    static EventListenerFocus* create();
    EventListenerFocus() : EventListener(Type::FOCUS) {}
    bool init() { return true; }
    bool checkAvailable() override { return static_cast<bool>(onFocusChanged); }
    EventListenerFocus* clone() override;
    std::function<void(ui::Widget*, ui::Widget*)> onFocusChanged;

protected:
    void onEvent(Event* event) override;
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
    // The node's listeners, and with recursive those of its descendants.
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    // A paused node's listeners are skipped until it is resumed.
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);
    void removeEventListenersForType(EventListener::Type type);
    void removeCustomEventListeners(const std::string& eventName);
    void removeAllEventListeners();
    size_t getListenerCount() const;
    // A registered listener of that id (a custom event name or a kind's id).
    bool hasEventListener(const std::string& listenerID) const;
    // Whether any event reaches listeners; a disabled dispatcher asks none.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    // Moves a fixed-priority listener; listeners with a node keep their place.
    void setPriority(EventListener* listener, int fixedPriority);

    void dispatchTouchEvent(EventTouch::EventCode code, Touch* touch);
    void dispatchMouseEvent(EventMouse* event);
    void dispatchKeyboardEvent(EventKeyboard* event);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);
    // An event made elsewhere (a script's), to the listeners of its kind. A
    // touch event carries no touches here, so it reaches no one.
    void dispatchEvent(Event* event);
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
    void dispatchCustom(EventCustom* event);
    // Listeners of kinds without their own loop (focus).
    void dispatchToListeners(EventListener::Type type, Event* event);
    template <class F>
    void forTargets(Node* node, bool recursive, const F& f);

    std::vector<EventListener*> _listeners;  // retained, in order of adding
    int _dispatching = 0;
    bool _enabled = true;
    bool _keyboardOn = true;
    bool _mouseOn = true;
    bool _touchOn = true;
    bool _textInputOn = true;
};

}  // namespace cocos2d
