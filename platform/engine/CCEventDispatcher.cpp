/*
 * Keeps the registered event listeners and hands each event to those that match it. The dispatch
 * functions share one pattern: count the dispatch in, take a retained snapshot of the matching
 * listeners, call those that are still registered and enabled, release the snapshot, and count out
 * through endDispatch. Callbacks may therefore add or remove listeners or dispatch further events,
 * as a removal during a dispatch only marks the listener and the outermost endDispatch erases it.
 * orderedListeners decides who hears first for all but custom events, which go out in the order of
 * registration.
 */
#include "engine/CCEventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/CCDirector.h"
#include "engine/CCLog.h"
#include "engine/CCNode.h"
#include "engine/CCScene.h"
#include "engine/CCScriptSupport.h"
#include "engine/CCTouch.h"

namespace cocos2d {

namespace {

// Dispatches nested deeper than this (a listener that dispatches its own
// event again) are refused: the native stack must not run out. Above the
// script calls' own depth, so that a script listener meets that one's Lua
// error first.
constexpr int kMaxDispatchDepth = 250;

// Counts one dispatch in; false (with a log line, nothing counted) at the limit.
bool EnterDispatch(int& dispatching) {
    // With 250 dispatches running the next one is refused. Only a call that returned true may be
    // paired with endDispatch, or the count would drop too far.
    if (dispatching >= kMaxDispatchDepth) {
        log("EventDispatcher: events nested deeper than %d are not dispatched", kMaxDispatchDepth);
        return false;
    }
    ++dispatching;
    return true;
}

}  // namespace

// Balances the retain that setCurrentTarget took for the last target.
Event::~Event() {
    if (_currentTarget != nullptr) _currentTarget->release();
}

void Event::setCurrentTarget(Node* target) {
    if (target == _currentTarget) return;
    // The new target is retained before the old one is released, so a release that destroys the
    // old node cannot take the new one with it.
    if (target != nullptr) target->retain();
    if (_currentTarget != nullptr) _currentTarget->release();
    _currentTarget = target;
}

// The first position also serves as start and previous position, so the first movement measures 0.
// Later calls move the current position to the previous one before overwriting it: after (10, 10)
// and (15, 10), the previous location is (10, 10) and the start is still (10, 10).
void EventMouse::setCursorPosition(const Vec2& viewPoint, const Vec2& worldPoint) {
    if (_started) {
        _prevLocation = _location;
        _prevViewLocation = _viewLocation;
    } else {
        _startLocation = _prevLocation = worldPoint;
        _startViewLocation = _prevViewLocation = viewPoint;
        _started = true;
    }
    _location = worldPoint;
    _viewLocation = viewPoint;
    _cursorX = worldPoint.x;
    _cursorY = worldPoint.y;
}

void EventMouse::setCursorPosition(float x, float y) {
    const Vec2 world(x, y);
    // The view point is derived from the world point through the Director; without one, both are
    // the same.
    setCursorPosition(Director::hasInstance() ? Director::getInstance()->convertToUI(world) : world, world);
}

// The table is indexed by the number of the type, so its order has to follow the enum. A number
// outside the table gives the same empty name as entry 0, and a custom listener is known by its
// event name.
const std::string& EventListener::getListenerID() const {
    static const std::string kIds[] = {"",          "__cc_touch_one_by_one", "__cc_touch_all_at_once",
                                       "__cc_keyboard", "__cc_mouse",        "__cc_acceleration",
                                       "__cc_focus_event", "__cc_controller"};
    if (_type == Type::CUSTOM) return _customName;
    const auto i = static_cast<size_t>(_type);
    return i < sizeof kIds / sizeof kIds[0] ? kIds[i] : kIds[0];
}

// The began callback is required because a touch is claimed only through it, and the other three
// callbacks run only for claimed touches.
bool EventListenerTouchOneByOne::checkAvailable() { return static_cast<bool>(onTouchBegan); }

// Copies the callbacks and the swallow setting but not the claimed touches, the node or the
// priority: the copy has to be registered by itself.
EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone() {
    auto* l = create();
    l->onTouchBegan = onTouchBegan;
    l->onTouchMoved = onTouchMoved;
    l->onTouchEnded = onTouchEnded;
    l->onTouchCancelled = onTouchCancelled;
    l->_swallow = _swallow;
    return l;
}

EventListenerMouse* EventListenerMouse::clone() {
    auto* l = create();
    l->onMouseDown = onMouseDown;
    l->onMouseUp = onMouseUp;
    l->onMouseMove = onMouseMove;
    l->onMouseScroll = onMouseScroll;
    return l;
}

bool EventListenerKeyboard::checkAvailable() { return onKeyPressed || onKeyReleased; }

EventListenerKeyboard* EventListenerKeyboard::clone() {
    auto* l = create();
    l->onKeyPressed = onKeyPressed;
    l->onKeyReleased = onKeyReleased;
    return l;
}

EventListenerCustom* EventListenerCustom::clone() { return create(_customName, _callback); }

// One callback of any kind is enough here, as these listeners claim nothing and hear each phase
// independently.
bool EventListenerTouchAllAtOnce::checkAvailable() {
    return onTouchesBegan || onTouchesMoved || onTouchesEnded || onTouchesCancelled;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::clone() {
    auto* l = create();
    l->onTouchesBegan = onTouchesBegan;
    l->onTouchesMoved = onTouchesMoved;
    l->onTouchesEnded = onTouchesEnded;
    l->onTouchesCancelled = onTouchesCancelled;
    return l;
}

EventListenerAcceleration* EventListenerAcceleration::clone() {
    // A listener without its callback is of no use: no copy then.
    return onAccelerationEvent ? create(onAccelerationEvent) : nullptr;
}

// The result is autoreleased, as in the other create functions: the caller has to register or
// retain it before the pool is drained.
EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* l = new EventListenerTouchOneByOne();
    l->autorelease();
    return l;
}

EventListenerMouse* EventListenerMouse::create() {
    auto* l = new EventListenerMouse();
    l->autorelease();
    return l;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* l = new EventListenerKeyboard();
    l->autorelease();
    return l;
}

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 const std::function<void(EventCustom*)>& callback) {
    auto* l = new EventListenerCustom();
    l->_customName = eventName;
    l->_callback = callback;
    l->autorelease();
    return l;
}

const std::string& EventListenerCustom::getEventName() const { return _customName; }

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    auto* l = new EventListenerTouchAllAtOnce();
    l->autorelease();
    return l;
}

EventListenerAcceleration* EventListenerAcceleration::create(const std::function<void(Acceleration*, Event*)>& callback) {
    auto* l = new EventListenerAcceleration();
    // The listener is not in the autorelease pool yet at this point, so a failed init is cleaned
    // up with a plain delete. An empty callback is what makes init fail.
    if (!l->init(callback)) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool EventListenerAcceleration::init(const std::function<void(Acceleration*, Event*)>& callback) {
    if (!callback) return false;
    onAccelerationEvent = callback;
    return true;
}

EventDispatcher::~EventDispatcher() {
    std::vector<EventListener*> all;
    // The member list is emptied before the first release, so code that runs while a listener is
    // destroyed finds no listeners here.
    all.swap(_listeners);
    for (EventListener* l : all) {
        l->_registered = false;
        l->release();
    }
}

// A listener can be registered once at a time; a second call is ignored until it has been removed.
// Only the listener is retained here, the node is just noted, so a node's listeners have to be
// removed before it goes.
void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (listener == nullptr || node == nullptr || listener->_registered) return;
    listener->retain();
    listener->_registered = true;
    listener->_node = node;
    _listeners.push_back(listener);
}

// A null node is what marks a listener as one of fixed priority. Negative priorities are served
// before the scene's listeners, 0 and above after them.
void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    if (listener == nullptr || listener->_registered) return;
    listener->retain();
    listener->_registered = true;
    listener->_node = nullptr;
    listener->_fixedPriority = fixedPriority;
    _listeners.push_back(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             const std::function<void(EventCustom*)>& callback) {
    EventListenerCustom* l = EventListenerCustom::create(eventName, callback);
    // The dispatcher's retain keeps the returned listener alive while it stays registered.
    addEventListenerWithFixedPriority(l, 1);
    return l;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (listener == nullptr) return;
    auto it = std::find(_listeners.begin(), _listeners.end(), listener);
    if (it == _listeners.end()) return;
    listener->_registered = false;
    listener->_node = nullptr;
    // Erasing now would release a listener whose callback may be running. The cleared flag already
    // keeps it from further calls, and endDispatch drops it from the list.
    if (_dispatching > 0) return;  // erased when the dispatch ends
    _listeners.erase(it);
    listener->release();
}

void EventDispatcher::removeEventListenersForNode(Node* node) {
    if (node == nullptr) return;
    // The matches are collected first because removeEventListener erases from _listeners, which
    // would invalidate the loop over it. The other bulk removals work the same way.
    std::vector<EventListener*> found;
    for (EventListener* l : _listeners) {
        if (l->_registered && l->_node == node) found.push_back(l);
    }
    for (EventListener* l : found) removeEventListener(l);
}

// Calls f for the node and, if recursive, then for its whole subtree, parents before children.
template <class F>
void EventDispatcher::forTargets(Node* node, bool recursive, const F& f) {
    if (node == nullptr) return;
    f(node);
    if (!recursive) return;
    // A copy: the call may change the tree's listeners, never its children.
    const std::vector<Node*> children = node->getChildren();
    for (Node* child : children) forTargets(child, true, f);
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    forTargets(node, recursive, [this](Node* n) { removeEventListenersForNode(n); });
}

// Sets a flag on the listeners the nodes have at this moment; one added later is not paused. The
// flag does not count, so a single resume undoes several pauses. Listeners of fixed priority have
// no node and are not reached.
void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    forTargets(node, recursive, [this](Node* n) {
        for (EventListener* l : _listeners)
            if (l->_node == n) l->_paused = true;
    });
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    forTargets(node, recursive, [this](Node* n) {
        for (EventListener* l : _listeners)
            if (l->_node == n) l->_paused = false;
    });
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    std::vector<EventListener*> found;
    for (EventListener* l : _listeners)
        if (l->_registered && l->_type == type) found.push_back(l);
    for (EventListener* l : found) removeEventListener(l);
}

// A listener removed during a running dispatch is still in the list but no longer counts. For
// custom listeners the ID is the event name.
bool EventDispatcher::hasEventListener(const std::string& listenerID) const {
    return std::any_of(_listeners.begin(), _listeners.end(),
                       [&listenerID](const EventListener* l) { return l->_registered && l->getListenerID() == listenerID; });
}

// Applies only to listeners of fixed priority that are in this dispatcher. The list is not sorted
// here: the new value takes effect when orderedListeners next runs.
void EventDispatcher::setPriority(EventListener* listener, int fixedPriority) {
    if (listener == nullptr || !listener->_registered || listener->_node != nullptr) return;
    if (std::find(_listeners.begin(), _listeners.end(), listener) == _listeners.end()) return;
    listener->_fixedPriority = fixedPriority;
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    std::vector<EventListener*> found;
    for (EventListener* l : _listeners) {
        if (l->_registered && l->_type == EventListener::Type::CUSTOM && l->_customName == eventName)
            found.push_back(l);
    }
    for (EventListener* l : found) removeEventListener(l);
}

void EventDispatcher::removeAllEventListeners() {
    // Works on a copy, since outside a dispatch each removal shrinks _listeners.
    std::vector<EventListener*> all = _listeners;
    for (EventListener* l : all) {
        if (l->_registered) removeEventListener(l);
    }
}

size_t EventDispatcher::getListenerCount() const {
    return static_cast<size_t>(
        std::count_if(_listeners.begin(), _listeners.end(), [](const EventListener* l) { return l->_registered; }));
}

// The dispatch functions test the first three flags on entry; touch covers both kinds of touch
// listener. Custom, focus, controller and acceleration events are not subject to these switches.
void EventDispatcher::setSwitch(bool keyboard, bool mouse, bool touch, bool textInput) {
    _keyboardOn = keyboard;
    _mouseOn = mouse;
    _touchOn = touch;
    _textInputOn = textInput;
}

namespace {

// Drawing order of the running scene: children below zero, the node, the
// others (the order in which visit draws them).
void NumberNodes(Node* node, std::unordered_map<const Node*, size_t>& order, size_t& next) {
    node->sortAllChildren();
    const std::vector<Node*>& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) NumberNodes(children[i], order, next);
    order[node] = next++;
    for (; i < children.size(); ++i) NumberNodes(children[i], order, next);
}

}  // namespace

// Builds the calling order: negative fixed priorities ascending, then the scene's listeners from
// top to bottom, then the remaining fixed ones ascending. Each returned listener is retained, so
// one removed and released by a callback stays valid; the caller must release every entry.
std::vector<EventListener*> EventDispatcher::orderedListeners(EventListener::Type type) const {
    std::vector<EventListener*> before, graph, after;
    std::unordered_map<const Node*, size_t> order;
    bool numbered = false;
    for (EventListener* l : _listeners) {
        if (!l->_registered || l->_type != type) continue;
        if (l->_node == nullptr) {
            (l->_fixedPriority < 0 ? before : after).push_back(l);
            continue;
        }
        // Only node listeners are filtered by running state and pause; those of fixed priority are
        // always taken.
        if (!l->_node->isRunning() || l->_paused) continue;
        // Numbering walks the whole scene, so it is done at most once per call and only when a
        // node listener needs it.
        if (!numbered) {
            numbered = true;
            size_t next = 0;
            if (Director::hasInstance()) {
                if (Scene* scene = Director::getInstance()->getRunningScene()) NumberNodes(scene, order, next);
            }
        }
        // A node outside the running scene has no number, hence no place in the order, and gets no
        // event. Without a Director this holds for every node.
        if (order.count(l->_node) == 0) continue;
        graph.push_back(l);
    }
    auto byPriority = [](const EventListener* a, const EventListener* b) { return a->_fixedPriority < b->_fixedPriority; };
    // The stable sort keeps listeners of equal priority in the order they were added.
    std::stable_sort(before.begin(), before.end(), byPriority);
    std::stable_sort(after.begin(), after.end(), byPriority);
    // Topmost drawn first; listeners of one node in the order they were added.
    std::stable_sort(graph.begin(), graph.end(),
                     [&order](const EventListener* a, const EventListener* b) { return order[a->_node] > order[b->_node]; });
    std::vector<EventListener*> out;
    out.reserve(before.size() + graph.size() + after.size());
    out.insert(out.end(), before.begin(), before.end());
    out.insert(out.end(), graph.begin(), graph.end());
    out.insert(out.end(), after.begin(), after.end());
    // Retained before any callback runs; the loops of the dispatch functions depend on it.
    for (EventListener* l : out) l->retain();
    return out;
}

void EventDispatcher::endDispatch() {
    // Only the outermost dispatch sweeps the list, because an inner one may end while an outer
    // callback is still at work.
    if (--_dispatching > 0) return;
    for (auto it = _listeners.begin(); it != _listeners.end();) {
        if (!(*it)->_registered) {
            EventListener* l = *it;
            it = _listeners.erase(it);
            l->release();
        } else {
            ++it;
        }
    }
}

// Offers the touch first to the one-by-one listeners, in order. On BEGAN each is asked whether it
// claims the touch; the later phases go only to those that did. A claiming listener that swallows
// ends the round, and the all-at-once listeners then hear nothing. If A claims without swallowing
// and B below it claims and swallows, both get the touch and a listener C under them is never
// asked.
void EventDispatcher::dispatchTouchEvent(EventTouch::EventCode code, Touch* touch) {
    if (!_enabled || !_touchOn || touch == nullptr) return;
    if (!EnterDispatch(_dispatching)) return;
    // Held for the whole dispatch, so a callback that gives up its reference does not end the
    // touch's life under the next listener.
    touch->retain();
    EventTouch event(code);
    std::vector<EventListener*> listeners = orderedListeners(EventListener::Type::TOUCH_ONE_BY_ONE);
    bool swallowed = false;
    for (EventListener* base : listeners) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(base);
        if (!l->_registered || !l->isEnabled() || event.isStopped()) continue;
        event.setCurrentTarget(l->_node);
        if (code == EventTouch::EventCode::BEGAN) {
            if (!l->onTouchBegan) continue;
            const bool claimed = l->onTouchBegan(touch, &event);
            // A listener that removed itself in its callback must not record a claim, even if it
            // returned true.
            if (!claimed || !l->_registered) continue;
            l->_claimed.push_back(touch);
            if (l->_swallow) {
                swallowed = true;
                break;
            }
            continue;
        }
        auto it = std::find(l->_claimed.begin(), l->_claimed.end(), touch);
        if (it == l->_claimed.end()) continue;
        if (code == EventTouch::EventCode::MOVED) {
            if (l->onTouchMoved) l->onTouchMoved(touch, &event);
        } else {
            // The claim is dropped before the callback, while the iterator is still good, so that
            // a dispatch started from inside the callback no longer finds the touch claimed.
            l->_claimed.erase(it);
            auto& cb = code == EventTouch::EventCode::ENDED ? l->onTouchEnded : l->onTouchCancelled;
            if (cb) cb(touch, &event);
        }
        if (l->_swallow) {
            swallowed = true;
            break;
        }
    }
    for (EventListener* l : listeners) l->release();
    if (!swallowed && !event.isStopped()) {
        // Each call carries a single touch, so these listeners get a list of one for every phase.
        const std::vector<Touch*> touches{touch};
        // This snapshot is taken after the one-by-one callbacks, so an all-at-once listener that
        // one of them added or removed is already taken into account.
        std::vector<EventListener*> all = orderedListeners(EventListener::Type::TOUCH_ALL_AT_ONCE);
        for (EventListener* base : all) {
            auto* l = static_cast<EventListenerTouchAllAtOnce*>(base);
            if (!l->_registered || !l->isEnabled() || event.isStopped()) continue;
            event.setCurrentTarget(l->_node);
            auto& cb = code == EventTouch::EventCode::BEGAN   ? l->onTouchesBegan
                       : code == EventTouch::EventCode::MOVED ? l->onTouchesMoved
                       : code == EventTouch::EventCode::ENDED ? l->onTouchesEnded
                                                              : l->onTouchesCancelled;
            if (cb) cb(touches, &event);
        }
        for (EventListener* l : all) l->release();
    }
    // Lets go of the last target here, before listeners removed meanwhile are dropped by
    // endDispatch.
    event.setCurrentTarget(nullptr);
    touch->release();
    endDispatch();
}

void EventDispatcher::dispatchMouseEvent(EventMouse* event) {
    if (!_enabled || !_mouseOn || event == nullptr) return;
    if (!EnterDispatch(_dispatching)) return;
    std::vector<EventListener*> listeners = orderedListeners(EventListener::Type::MOUSE);
    for (EventListener* base : listeners) {
        auto* l = static_cast<EventListenerMouse*>(base);
        if (!l->_registered || !l->isEnabled()) continue;
        // There is no swallowing for mouse events: a listener that stops the event is what keeps
        // it from the rest.
        if (event->isStopped()) break;
        event->setCurrentTarget(l->_node);
        switch (event->getMouseEventType()) {
            case EventMouse::MouseEventType::MOUSE_DOWN:
                if (l->onMouseDown) l->onMouseDown(event);
                break;
            case EventMouse::MouseEventType::MOUSE_UP:
                if (l->onMouseUp) l->onMouseUp(event);
                break;
            case EventMouse::MouseEventType::MOUSE_MOVE:
                if (l->onMouseMove) l->onMouseMove(event);
                break;
            case EventMouse::MouseEventType::MOUSE_SCROLL:
                if (l->onMouseScroll) l->onMouseScroll(event);
                break;
            default: break;
        }
    }
    // The event belongs to the caller and may outlive this call, so the reference to the last node
    // is given up here.
    event->setCurrentTarget(nullptr);
    for (EventListener* l : listeners) l->release();
    endDispatch();
}

void EventDispatcher::dispatchKeyboardEvent(EventKeyboard* event) {
    if (!_enabled || !_keyboardOn || event == nullptr) return;
    if (!EnterDispatch(_dispatching)) return;
    std::vector<EventListener*> listeners = orderedListeners(EventListener::Type::KEYBOARD);
    for (EventListener* base : listeners) {
        auto* l = static_cast<EventListenerKeyboard*>(base);
        if (!l->_registered || !l->isEnabled()) continue;
        if (event->isStopped()) break;
        event->setCurrentTarget(l->_node);
        // The pressed state of the event alone selects the callback; a listener without that one
        // is passed over.
        auto& cb = event->isPressed() ? l->onKeyPressed : l->onKeyReleased;
        if (cb) cb(event->getKeyCode(), event);
    }
    event->setCurrentTarget(nullptr);
    for (EventListener* l : listeners) l->release();
    endDispatch();
}

// The event lives on the stack for this call only, so listeners must not keep the pointer.
// userData is handed through as it is.
void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    EventCustom event(eventName);
    event.setUserData(userData);
    dispatchCustom(&event);
}

// Takes the matches straight from _listeners, without the node, pause and priority tests of
// orderedListeners. The event must not be null; both callers here make sure of it.
void EventDispatcher::dispatchCustom(EventCustom* event) {
    if (!_enabled) return;
    if (!EnterDispatch(_dispatching)) return;
    std::vector<EventListener*> listeners;
    for (EventListener* l : _listeners) {
        if (l->_registered && l->_type == EventListener::Type::CUSTOM && l->_customName == event->getEventName()) {
            // Retained for the same reason as in orderedListeners and released after the loop.
            l->retain();
            listeners.push_back(l);
        }
    }
    for (EventListener* base : listeners) {
        auto* l = static_cast<EventListenerCustom*>(base);
        if (!l->_registered || !l->isEnabled()) continue;
        if (event->isStopped()) break;
        event->setCurrentTarget(l->_node);
        if (l->_callback) l->_callback(event);
    }
    event->setCurrentTarget(nullptr);
    for (EventListener* l : listeners) l->release();
    endDispatch();
}

// Serves types without a callback signature of their own here: each listener handles the event in
// its onEvent.
void EventDispatcher::dispatchToListeners(EventListener::Type type, Event* event) {
    if (!_enabled) return;
    if (!EnterDispatch(_dispatching)) return;
    std::vector<EventListener*> listeners = orderedListeners(type);
    for (EventListener* l : listeners) {
        if (!l->_registered || !l->isEnabled()) continue;
        if (event->isStopped()) break;
        event->setCurrentTarget(l->_node);
        l->onEvent(event);
    }
    event->setCurrentTarget(nullptr);
    for (EventListener* l : listeners) l->release();
    endDispatch();
}

// Routes a ready-made event to the function for its type, so the same switches and depth limit
// apply as for direct calls. An event whose class does not fit its type is dropped silently.
void EventDispatcher::dispatchEvent(Event* event) {
    if (event == nullptr) return;
    // The class decides, not the type alone: a script may make a plain event
    // of any type.
    switch (event->getType()) {
        case Event::Type::KEYBOARD:
            if (auto* k = dynamic_cast<EventKeyboard*>(event)) dispatchKeyboardEvent(k);
            break;
        case Event::Type::MOUSE:
            if (auto* m = dynamic_cast<EventMouse*>(event)) dispatchMouseEvent(m);
            break;
        case Event::Type::CUSTOM:
            if (auto* c = dynamic_cast<EventCustom*>(event)) dispatchCustom(c);
            break;
        case Event::Type::FOCUS: dispatchToListeners(EventListener::Type::FOCUS, event); break;
        case Event::Type::GAME_CONTROLLER: dispatchToListeners(EventListener::Type::GAME_CONTROLLER, event); break;
        default: break;  // touches and samples come only with the view's input
    }
}

void EventDispatcher::dispatchAccelerationEvent(const Acceleration& sample) {
    if (!_enabled) return;
    if (!EnterDispatch(_dispatching)) return;
    // Listeners get a pointer to this copy, so the caller's sample stays unchanged; a value
    // altered by one listener is seen by those after it.
    Acceleration value = sample;
    // The accelerometer has no event class of its own: listeners get a custom
    // event named after it.
    EventCustom event("acceleration");
    std::vector<EventListener*> listeners = orderedListeners(EventListener::Type::ACCELERATION);
    for (EventListener* base : listeners) {
        auto* l = static_cast<EventListenerAcceleration*>(base);
        // No current target is set for this event, unlike in the other dispatches.
        if (!l->_registered || !l->isEnabled() || event.isStopped()) continue;
        if (l->onAccelerationEvent) l->onAccelerationEvent(&value, &event);
    }
    for (EventListener* l : listeners) l->release();
    endDispatch();
}

}  // namespace cocos2d
