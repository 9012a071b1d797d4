/*
 * Turns the engine's mouse, touch and key events into UI events for the object tree under one
 * owner. A pointer event is hit-tested, its position goes into a touch record found by id, and the
 * record is copied into the shared current input before handlers run. Press, move and release then
 * reach the capture callback first and the touched objects or monitors after it, while clicks and
 * roll-over come from comparing the record with its earlier state. Handlers may free objects, so
 * targets are held weakly across those events and read again afterwards.
 */
#include "fairygui/InputProcessor.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/CCDirector.h"
#include "engine/CCEventDispatcher.h"
#include "engine/CCTouch.h"
#include "fairygui/FUIRichText.h"
#include "fairygui/GComponent.h"
#include "fairygui/GObject.h"
#include "fairygui/GRichTextField.h"
#include "os/Clock.h"

namespace fairygui {

InputProcessor* InputProcessor::s_activeProcessor = nullptr;

namespace {

cocos2d::EventDispatcher* EngineDispatcher() {
    return cocos2d::Director::getInstance()->getEventDispatcher();
}

bool InList(const std::vector<WeakPtr>& list, const GObject* obj) {
    for (const WeakPtr& w : list) {
        if (w.ptr() == obj) return true;
    }
    return false;
}

}  // namespace

InputProcessor::InputProcessor() { _recentInput._inputProcessor = this; }

InputProcessor::InputProcessor(GComponent* owner) : _owner(owner) {
    _recentInput._inputProcessor = this;
    cocos2d::Node* node = owner != nullptr ? owner->displayObject() : nullptr;
    // Without a display node there is nothing to listen on; the processor then gets no engine
    // events.
    if (node == nullptr) return;
    cocos2d::EventDispatcher* dispatcher = EngineDispatcher();

    _mouseListener = cocos2d::EventListenerMouse::create();
    // create() returns an autoreleased object, so the kept pointer needs a reference of its own;
    // the destructor gives it back.
    _mouseListener->retain();
    // The callbacks hold a bare this, so the listeners must be removed before the processor goes.
    _mouseListener->onMouseDown = [this](cocos2d::EventMouse* e) { onPointerDown(e); };
    _mouseListener->onMouseUp = [this](cocos2d::EventMouse* e) { onPointerUp(e); };
    _mouseListener->onMouseMove = [this](cocos2d::EventMouse* e) { onPointerMove(e); };
    _mouseListener->onMouseScroll = [this](cocos2d::EventMouse* e) { onWheel(e); };
    dispatcher->addEventListenerWithSceneGraphPriority(_mouseListener, node);

    _touchListener = cocos2d::EventListenerTouchOneByOne::create();
    _touchListener->retain();
    _touchListener->setSwallowTouches(false);
    _touchListener->onTouchBegan = [this](cocos2d::Touch* t, cocos2d::Event*) { return onTouchBegan(t); };
    _touchListener->onTouchMoved = [this](cocos2d::Touch* t, cocos2d::Event*) { onTouchMoved(t); };
    _touchListener->onTouchEnded = [this](cocos2d::Touch* t, cocos2d::Event*) { onTouchEnded(t); };
    _touchListener->onTouchCancelled = [this](cocos2d::Touch* t, cocos2d::Event*) { onTouchCancelled(t); };
    dispatcher->addEventListenerWithSceneGraphPriority(_touchListener, node);

    _keyboardListener = cocos2d::EventListenerKeyboard::create();
    _keyboardListener->retain();
    _keyboardListener->onKeyPressed = [this](cocos2d::EventKeyboard::KeyCode k, cocos2d::Event*) {
        onKeyDown(static_cast<int>(k));
    };
    _keyboardListener->onKeyReleased = [this](cocos2d::EventKeyboard::KeyCode k, cocos2d::Event*) {
        onKeyUp(static_cast<int>(k));
    };
    dispatcher->addEventListenerWithSceneGraphPriority(_keyboardListener, node);
}

InputProcessor::~InputProcessor() {
    // getInstance() would create a director during shutdown, so it is asked for only when one
    // exists. The listeners are released either way.
    cocos2d::EventDispatcher* dispatcher =
        cocos2d::Director::hasInstance() ? cocos2d::Director::getInstance()->getEventDispatcher() : nullptr;
    for (cocos2d::EventListener* l : {static_cast<cocos2d::EventListener*>(_mouseListener),
                                      static_cast<cocos2d::EventListener*>(_touchListener),
                                      static_cast<cocos2d::EventListener*>(_keyboardListener)}) {
        if (l == nullptr) continue;
        if (dispatcher != nullptr) dispatcher->removeEventListener(l);
        l->release();
    }
    _mouseListener = nullptr;
    _touchListener = nullptr;
    _keyboardListener = nullptr;
    for (TouchRecord* r : _touches) {
        holdTouch(r, nullptr);
        delete r;
    }
    _touches.clear();
    _captureCallback = nullptr;
    if (s_activeProcessor == this) s_activeProcessor = nullptr;
}

// ---------------------------------------------------------------- records

InputProcessor::TouchRecord* InputProcessor::getTouch(int touchId, bool createIfNotExisits) {
    // A record of the id wins, then a free one (id -1), then a new one. Reusing records keeps
    // their click time and count from one touch to the next, which double clicks need. Pointers to
    // records stay valid while the list grows, as it holds pointers, and records are deleted only
    // in the destructor.
    TouchRecord* free = nullptr;
    for (TouchRecord* r : _touches) {
        if (r->touchId == touchId) return r;
        if (r->touchId == -1) free = r;
    }
    if (free != nullptr) {
        free->touchId = touchId;
        return free;
    }
    if (!createIfNotExisits) return nullptr;
    auto* r = new TouchRecord();
    r->touchId = touchId;
    _touches.push_back(r);
    return r;
}

// Moves the record's reference from one touch object to another. The new one is retained before
// the old is released, and null just lets go.
void InputProcessor::holdTouch(TouchRecord* record, cocos2d::Touch* touch) {
    if (record->touch == touch) return;
    if (touch != nullptr) touch->retain();
    if (record->touch != nullptr) record->touch->release();
    record->touch = touch;
}

const InputProcessor::TouchRecord* InputProcessor::findTouch(int touchId) const {
    for (const TouchRecord* r : _touches) {
        if (r->touchId == touchId) return r;
    }
    return nullptr;
}

cocos2d::Vec2 InputProcessor::getTouchPosition(int touchId) const {
    if (const TouchRecord* r = findTouch(touchId)) return r->pos;
    // Once a touch has ended its record is free, and the last input position is given instead.
    return _recentInput.getPosition();
}

// Works only while the touch has a record; for an unknown id nothing is stored. A target is listed
// once however often it is added.
void InputProcessor::addTouchMonitor(int touchId, GObject* target) {
    if (target == nullptr) return;
    for (TouchRecord* r : _touches) {
        if (r->touchId != touchId) continue;
        if (!InList(r->touchMonitors, target)) r->touchMonitors.emplace_back(target);
        return;
    }
}

void InputProcessor::removeTouchMonitor(GObject* target) {
    for (TouchRecord* r : _touches) {
        for (WeakPtr& w : r->touchMonitors) {
            if (w.ptr() == target) {
                // Emptied in place, not erased; the readers skip empty entries, and the list is
                // cleared when the touch ends.
                w.release();
                break;
            }
        }
    }
}

std::vector<GObject*> InputProcessor::getTouchMonitors(int touchId) const {
    std::vector<GObject*> out;
    if (const TouchRecord* r = findTouch(touchId)) {
        for (const WeakPtr& w : r->touchMonitors) {
            if (GObject* obj = w.ptr()) out.push_back(obj);
        }
    }
    return out;
}

// Makes clickTest find no click for the current press. The flag lasts until setBegin clears it at
// the next one.
void InputProcessor::cancelClick(int touchId) {
    for (TouchRecord* r : _touches) {
        if (r->touchId == touchId) r->clickCancelled = true;
    }
}

// Remembers the processor that was active, so that input handled inside another processor's
// handler puts the outer one back at the end.
InputProcessor::ActiveScope::ActiveScope(InputProcessor* processor) : _previous(s_activeProcessor) {
    s_activeProcessor = processor;
}

InputProcessor::ActiveScope::~ActiveScope() { s_activeProcessor = _previous; }

// Fills the current input from given values instead of a record; the touch pointer stays as it is.
// Positions are cut toward zero: 10.7 becomes 10.
void InputProcessor::setInput(GObject* target, const cocos2d::Vec2& pos, int touchId, int button, int clickCount,
                              int keyCode, uint16_t modifiers, int wheelDelta) {
    _recentInput._target = target;
    _recentInput._pos = cocos2d::Vec2(std::trunc(pos.x), std::trunc(pos.y));
    _recentInput._touchId = touchId;
    _recentInput._button = button;
    _recentInput._clickCount = clickCount;
    _recentInput._keyCode = keyCode;
    _recentInput._keyModifiers = modifiers;
    _recentInput._mouseWheelDelta = wheelDelta;
}

void InputProcessor::refreshCurrentInput(TouchRecord* record, GObject* target) {
    _recentInput._pos = cocos2d::Vec2(std::trunc(record->pos.x), std::trunc(record->pos.y));
    _recentInput._target = target;
    _recentInput._clickCount = record->clickCount;
    _recentInput._button = record->button;
    _recentInput._mouseWheelDelta = record->mouseWheelDelta;
    _recentInput._touch = record->touch;
    // Mouse events hold no touch object and so report id -1, even though they use record 0.
    _recentInput._touchId = record->touch != nullptr ? record->touchId : -1;
    _recentInput._keyModifiers = _keyModifiers;
}

// ---------------------------------------------------------------- helpers

GObject* InputProcessor::hitTest(const cocos2d::Vec2& worldPoint) {
    GObject* target = _owner->hitTest(worldPoint, nullptr);
    // A miss counts as hitting the owner, so callers get a target that isn't null. They check
    // _owner first.
    return target != nullptr ? target : _owner;
}

cocos2d::Vec2 InputProcessor::worldToOwner(const cocos2d::Vec2& worldPoint) const {
    cocos2d::Vec2 pt = _owner->displayObject()->convertToNodeSpace(worldPoint);
    // Node space has y up from the bottom, UI space y down from the top: with a height of 100, y
    // 30 becomes 70.
    pt.y = _owner->getHeight() - pt.y;
    return pt;
}

// Starts a press. The chain of parents is saved from the target up to the root, target first, so
// that clickTest can find a common parent if the target goes away.
void InputProcessor::setBegin(TouchRecord* record, GObject* target) {
    record->began = true;
    record->clickCancelled = false;
    record->downPos = record->pos;
    record->downTargets.clear();
    for (GObject* obj = target; obj != nullptr; obj = obj->findParent()) record->downTargets.emplace_back(obj);
}

// Counts clicks at the release. A release less than half a second after the record's last one and
// less than 30 units from the last release place continues the count, others start again at 1.
// Three quick ones give 1, 2, 1, so the third is not a double click again. The place is shared by
// all records, the time is not.
void InputProcessor::setEnd(TouchRecord* record) {
    record->began = false;
    const uint64_t now = GetTickCountMs();
    const double elapsed = static_cast<double>(now - record->lastClickTime) / 1000.0;
    if (elapsed < 0.5 && record->pos.distance(_lastClickPos) < 30.0f) {
        record->clickCount = record->clickCount == 2 ? 1 : record->clickCount + 1;
    } else {
        record->clickCount = 1;
    }
    record->lastClickTime = now;
    _lastClickPos = record->pos;
}

// Finds the object to click, or null. The pressed object itself is preferred, even if the pointer
// is now over another one, as long as the pointer moved at most 50 on each axis. If it is gone or
// off the stage, the click goes to the first of the release target and its parents that was also
// under the press and is on the stage.
GObject* InputProcessor::clickTest(TouchRecord* record, GObject* target) {
    if (record->downTargets.empty() || record->clickCancelled || std::fabs(record->pos.x - record->downPos.x) > 50 ||
        std::fabs(record->pos.y - record->downPos.y) > 50) {
        return nullptr;
    }
    GObject* first = record->downTargets.front().ptr();
    if (first != nullptr && first->onStage()) return first;
    for (GObject* obj = target; obj != nullptr; obj = obj->findParent()) {
        for (const WeakPtr& w : record->downTargets) {
            if (w.ptr() == obj) {
                if (obj->onStage()) return obj;
                break;
            }
        }
    }
    return nullptr;
}

// Sends RollOut to the objects the pointer left and RollOver to those it entered, leaving out the
// parents common to both. From button, panel, root to label, panel, root: the chain starts with 3
// entries, label is added, panel is found at index 1, so leftCount becomes 1 and just button and
// label get an event.
void InputProcessor::handleRollOver(TouchRecord* record, GObject* target) {
    // A last object that was freed reads as null, so its former parents get no RollOut.
    GObject* last = record->lastRollOver.ptr();
    if (last == target) return;
    // Both chains are found with plain pointers (nothing runs meanwhile);
    // only the objects that get an event are held weakly through the events.
    std::vector<GObject*>& chain = _rollChain;
    chain.clear();
    for (GObject* obj = last; obj != nullptr; obj = obj->findParent()) chain.push_back(obj);
    size_t leftCount = chain.size();
    const size_t enteredStart = chain.size();
    for (GObject* obj = target; obj != nullptr; obj = obj->findParent()) {
        const auto shared = std::find(chain.begin(), chain.begin() + static_cast<ptrdiff_t>(leftCount), obj);
        if (shared != chain.begin() + static_cast<ptrdiff_t>(leftCount)) {
            leftCount = static_cast<size_t>(shared - chain.begin());
            break;
        }
        chain.push_back(obj);
    }
    const size_t enteredCount = chain.size() - enteredStart;
    constexpr size_t kInline = 4;  // chains past the shared parent are short
    std::array<WeakPtr, kInline> inlineRefs;
    std::vector<WeakPtr> heapRefs;
    WeakPtr* refs = inlineRefs.data();
    if (leftCount + enteredCount > kInline) {
        heapRefs.resize(leftCount + enteredCount);
        refs = heapRefs.data();
    }
    // Copied out before the first event: a handler may cause another roll-over, which would
    // overwrite the shared _rollChain.
    for (size_t i = 0; i < leftCount; ++i) refs[i] = chain[i];
    for (size_t i = 0; i < enteredCount; ++i) refs[leftCount + i] = chain[enteredStart + i];
    // Stored before the events, so a nested call compares with the new target.
    record->lastRollOver = target;
    for (size_t i = 0; i < leftCount; ++i) {
        GObject* obj = refs[i].ptr();
        if (obj != nullptr && obj->onStage()) obj->dispatchEvent(UIEventType::RollOut);
    }
    for (size_t i = 0; i < enteredCount; ++i) {
        GObject* obj = refs[leftCount + i].ptr();
        if (obj != nullptr && obj->onStage()) obj->dispatchEvent(UIEventType::RollOver);
    }
}

// A press on the bare owner lets the touch go on to listeners behind the UI; a press on another
// object keeps it.
void InputProcessor::setSwallow(GObject* target) {
    if (_touchListener != nullptr) _touchListener->setSwallowTouches(target != _owner);
}

// ---------------------------------------------------------------- touches

bool InputProcessor::onTouchBegan(cocos2d::Touch* touch) {
    // Refusing here means the engine sends no further events for this touch.
    if (_owner == nullptr || !_owner->isTouchable() || !_owner->isVisible()) return false;
    const cocos2d::Vec2 world = touch->getLocation();
    GObject* target = hitTest(world);
    setSwallow(target);
    TouchRecord* record = getTouch(touch->getID());
    record->pos = worldToOwner(world);
    record->button = 0;
    holdTouch(record, touch);
    setBegin(record, target);
    refreshCurrentInput(record, target);
    // Held weakly before the root's callback runs: hiding the tooltips there
    // can free the touched object.
    WeakPtr weak(target);
    ActiveScope active(this);
    if (_captureCallback) _captureCallback(UIEventType::TouchBegin);
    if (GObject* t = weak.ptr()) t->bubbleEvent(UIEventType::TouchBegin);
    handleRollOver(record, weak.ptr());
    return true;
}

void InputProcessor::pointerMoved(TouchRecord* record, GObject* target) {
    refreshCurrentInput(record, target);
    WeakPtr weak(target);
    ActiveScope active(this);
    if (_captureCallback) _captureCallback(UIEventType::TouchMove);
    handleRollOver(record, weak.ptr());
    // A mouse moving without a press ends here, after the roll-over.
    if (!record->began) return;
    bool ownerMonitors = false;
    // A copy, as handlers may add or remove monitors; such changes count from the next move.
    const std::vector<WeakPtr> monitors = record->touchMonitors;
    for (const WeakPtr& w : monitors) {
        GObject* obj = w.ptr();
        if (obj == nullptr) continue;
        if (obj == _owner) ownerMonitors = true;
        obj->dispatchEvent(UIEventType::TouchMove);
    }
    // The owner gets the move once, here or as a monitor above.
    if (!ownerMonitors) _owner->dispatchEvent(UIEventType::TouchMove);
}

void InputProcessor::onTouchMoved(cocos2d::Touch* touch) {
    if (_owner == nullptr) return;
    const cocos2d::Vec2 world = touch->getLocation();
    GObject* target = hitTest(world);
    TouchRecord* record = getTouch(touch->getID());
    record->pos = worldToOwner(world);
    record->button = 0;
    holdTouch(record, touch);
    pointerMoved(record, target);
}

// Order: click count, current input, capture callback, monitors, bubbling, click, roll-over, and
// last the record is freed. The count comes first because handlers read it. isTouch is false for
// the mouse's other buttons.
void InputProcessor::touchEnded(TouchRecord* record, GObject* target, bool isTouch) {
    setEnd(record);
    refreshCurrentInput(record, target);
    WeakPtr weak(target);
    ActiveScope active(this);
    if (_captureCallback) _captureCallback(UIEventType::TouchEnd);
    target = weak.ptr();

    if (!record->touchMonitors.empty()) {
        const std::vector<WeakPtr> monitors = record->touchMonitors;
        for (const WeakPtr& w : monitors) {
            GObject* obj = w.ptr();
            // Skips the target here and its parents below: bubbling brings TouchEnd to them
            // afterwards, and they would get it twice.
            if (obj == nullptr || obj == weak.ptr()) continue;
            if (auto* comp = dynamic_cast<GComponent*>(obj)) {
                if (IsLiveComponent(comp) && comp->isAncestorOf(weak.ptr())) continue;
            }
            obj->dispatchEvent(UIEventType::TouchEnd);
        }
        // Monitors last for one press; those added by the handlers above are dropped as well.
        record->touchMonitors.clear();
        target = weak.ptr();
    }
    if (target != nullptr) {
        target->bubbleEvent(UIEventType::TouchEnd);
        target = weak.ptr();
    }

    GObject* clickTarget = clickTest(record, target);
    if (clickTarget != nullptr) {
        // From here weak follows the click target, since a click event may free it.
        weak = clickTarget;
        refreshCurrentInput(record, clickTarget);
        if (isTouch) {
            if (auto* rich = dynamic_cast<GRichTextField*>(clickTarget); rich != nullptr && record->touch != nullptr) {
                // The link event goes out before Click; its handler may free the text, hence the
                // new read of weak.
                if (const char* link = rich->GetRichText()->findLinkAt(record->touch->getLocation())) {
                    clickTarget->bubbleEvent(UIEventType::ClickLink, nullptr, cocos2d::Value(link));
                    clickTarget = weak.ptr();
                }
            }
            if (clickTarget != nullptr) clickTarget->bubbleEvent(UIEventType::Click);
        } else {
            clickTarget->bubbleEvent(record->button == 2 ? UIEventType::MiddleClick : UIEventType::RightClick);
        }
    }
    // A lifted finger leaves nothing hovering unless it clicked: without a click target the whole
    // chain is rolled out. The mouse stays where it is, so its hover is left to the moves.
    if (isTouch) handleRollOver(record, clickTarget != nullptr ? weak.ptr() : nullptr);
    record->touchId = -1;
    record->button = -1;
    // The engine's touch object ends with the touch: keep no pointer to it.
    _recentInput._touch = nullptr;
    holdTouch(record, nullptr);
}

void InputProcessor::onTouchEnded(cocos2d::Touch* touch) {
    if (_owner == nullptr) return;
    const cocos2d::Vec2 world = touch->getLocation();
    GObject* target = hitTest(world);
    TouchRecord* record = getTouch(touch->getID());
    record->pos = worldToOwner(world);
    record->button = 0;
    holdTouch(record, touch);
    touchEnded(record, target, true);
}

// A cancelled touch makes no click and does not bubble: the monitors and then the owner get
// TouchEnd, with the owner as the input's target. The position stays the last one recorded.
void InputProcessor::onTouchCancelled(cocos2d::Touch* touch) {
    if (_owner == nullptr) return;
    TouchRecord* record = getTouch(touch->getID());
    holdTouch(record, touch);
    refreshCurrentInput(record, _owner);
    ActiveScope active(this);
    if (_captureCallback) _captureCallback(UIEventType::TouchEnd);
    const std::vector<WeakPtr> monitors = record->touchMonitors;
    for (const WeakPtr& w : monitors) {
        GObject* obj = w.ptr();
        if (obj != nullptr && obj != _owner) obj->dispatchEvent(UIEventType::TouchEnd);
    }
    record->touchMonitors.clear();
    _owner->dispatchEvent(UIEventType::TouchEnd);
    handleRollOver(record, nullptr);
    record->touchId = -1;
    record->button = -1;
    _recentInput._touch = nullptr;
    holdTouch(record, nullptr);
}

// ---------------------------------------------------------------- mouse

void InputProcessor::onPointerDown(cocos2d::EventMouse* event) {
    // Left presses are left to the touch listener; only the other buttons are handled here.
    if (_owner == nullptr || event->getMouseButton() == cocos2d::EventMouse::MouseButton::BUTTON_LEFT) return;
    const cocos2d::Vec2 world = event->getLocation();
    GObject* target = hitTest(world);
    setSwallow(target);
    TouchRecord* record = getTouch(0);
    record->pos = worldToOwner(world);
    record->button = static_cast<int>(event->getMouseButton());
    holdTouch(record, nullptr);
    setBegin(record, target);
    refreshCurrentInput(record, target);
    WeakPtr weak(target);
    ActiveScope active(this);
    if (_captureCallback) _captureCallback(UIEventType::TouchBegin);
    if (GObject* t = weak.ptr()) t->bubbleEvent(UIEventType::TouchBegin);
}

void InputProcessor::onPointerUp(cocos2d::EventMouse* event) {
    if (_owner == nullptr || event->getMouseButton() == cocos2d::EventMouse::MouseButton::BUTTON_LEFT) return;
    const cocos2d::Vec2 world = event->getLocation();
    GObject* target = hitTest(world);
    TouchRecord* record = getTouch(0);
    record->pos = worldToOwner(world);
    record->button = static_cast<int>(event->getMouseButton());
    holdTouch(record, nullptr);
    touchEnded(record, target, false);
}

void InputProcessor::onPointerMove(cocos2d::EventMouse* event) {
    if (_owner == nullptr) return;
    const cocos2d::Vec2 world = event->getLocation();
    TouchRecord* record = getTouch(0);
    const cocos2d::Vec2 pos = worldToOwner(world);
    // Moves under one unit on both axes are ignored. The stored position stays, so small steps add
    // up: 0.4 and 0.8 are dropped, then 1.2 is handled.
    if (std::fabs(record->pos.x - pos.x) < 1 && std::fabs(record->pos.y - pos.y) < 1) return;
    GObject* target = hitTest(world);
    record->pos = pos;
    holdTouch(record, nullptr);
    pointerMoved(record, target);
}

void InputProcessor::onWheel(cocos2d::EventMouse* event) {
    if (_owner == nullptr) return;
    const cocos2d::Vec2 world = event->getLocation();
    GObject* target = hitTest(world);
    TouchRecord* record = getTouch(0);
    record->pos = worldToOwner(world);
    holdTouch(record, nullptr);
    record->mouseWheelDelta = static_cast<int32_t>(std::trunc(std::max(event->getScrollX(), event->getScrollY())));
    refreshCurrentInput(record, target);
    {
        ActiveScope active(this);
        target->bubbleEvent(UIEventType::MouseWheel);
    }
    // The delta belongs to this event alone; left in place, the next move would report it again.
    record->mouseWheelDelta = 0;
}

// ---------------------------------------------------------------- keys

namespace {

// Bits as InputEvent reads them: 1 Ctrl, 2 Alt, 4 Shift. Other keys give 0 and change nothing.
uint16_t ModifierBit(int keyCode) {
    switch (keyCode) {
        case 14:
        case 15: return 1;  // Ctrl
        case 16:
        case 17: return 2;  // Alt
        case 12:
        case 13: return 4;  // Shift
        default: return 0;
    }
}

}  // namespace

void InputProcessor::onKeyDown(int keyCode) {
    if (_owner == nullptr) return;
    // Kept in the processor too, because refreshCurrentInput adds the held modifiers to pointer
    // events.
    _keyModifiers = static_cast<uint16_t>(_keyModifiers | ModifierBit(keyCode));
    _recentInput._keyCode = keyCode;
    _recentInput._target = _owner;
    _recentInput._keyModifiers = _keyModifiers;
    ActiveScope active(this);
    _owner->dispatchEvent(UIEventType::KeyDown);
}

void InputProcessor::onKeyUp(int keyCode) {
    if (_owner == nullptr) return;
    // Cleared before the event, so a handler of Ctrl's release reads isCtrlDown() as false.
    _keyModifiers = static_cast<uint16_t>(_keyModifiers & ~ModifierBit(keyCode));
    _recentInput._keyCode = keyCode;
    _recentInput._target = _owner;
    _recentInput._keyModifiers = _keyModifiers;
    ActiveScope active(this);
    _owner->dispatchEvent(UIEventType::KeyUp);
}

}  // namespace fairygui
