/*
 * Runs actions on scene nodes: effects that happen in one step, a wrapper that changes the speed
 * of another action, one that keeps a node in view, and the manager that steps them. ActionManager
 * keeps one entry per added action, with a reference to the action and a weak pointer to its
 * target. Each update steps the entries in the order they were added and drops finished actions.
 * While an update runs, a removal only empties its entry, so indices stay valid, and dropFinished
 * closes the gaps afterwards. The weak pointers share a table through which a dying node clears
 * every pointer to it.
 */
#include "engine/CCAction.h"

#include <algorithm>
#include <unordered_map>

#include "engine/CCActionInterval.h"
#include "engine/CCDirector.h"
#include "engine/CCLog.h"
#include "engine/CCNode.h"
#include "engine/CCSprite.h"

namespace cocos2d {

// ---------------------------------------------------------------- weak node pointers

namespace {

// Every live weak pointer by the node it names.
// Never destroyed: nodes released by other statics at exit still look here.
std::unordered_multimap<const Node*, WeakNodePtr*>& WeakNodeSlots() {
    // Built on first use and shared without a lock, so weak pointers may only change on one thread
    // at a time.
    static auto* slots = new std::unordered_multimap<const Node*, WeakNodePtr*>();
    return *slots;
}

}  // namespace

// Moves this pointer's entry in the table from the old node to the new one; passing null only
// removes it. The entry stores this object's address, so it has to leave the table before the
// object goes away, or nodeDestroyed would write to dead memory.
void WeakNodePtr::reset(Node* node) {
    if (node == _node) return;
    auto& slots = WeakNodeSlots();
    if (_node != nullptr) {
        auto range = slots.equal_range(_node);
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second == this) {
                slots.erase(it);
                break;
            }
        }
    }
    _node = node;
    if (node != nullptr) slots.emplace(node, this);
}

// Writes _node directly instead of calling reset, which would erase from the same range during the
// walk. Must run before the node's address can be used again, or old pointers would seem to name a
// new node.
void WeakNodePtr::nodeDestroyed(Node* node) {
    auto& slots = WeakNodeSlots();
    auto range = slots.equal_range(node);
    for (auto it = range.first; it != range.second; ++it) it->second->_node = nullptr;
    slots.erase(range.first, range.second);
}

// ---------------------------------------------------------------- instants

bool Action::refusedInnerActions(const char* what, const std::vector<const Action*>& inner) const {
    if (_running) {
        log("%s: a running action keeps its inner actions; the change is refused", what);
        return true;
    }
    if (_holders != 0) {
        log("%s: an action held by another keeps its inner actions; the change is refused", what);
        return true;
    }
    // Level by level below this holder, each action once per level (trees may
    // share parts). What is below was checked when it was put together, so it
    // ends within the depth unless it is too deep for this holder.
    std::vector<const Action*> level;
    for (const Action* a : inner)
        if (a != nullptr) level.push_back(a);
    std::vector<const Action*> next;
    // The holder itself is level 1 and its direct inner actions are level 2, so 511 levels below
    // it pass and a 512th is refused.
    int levels = 1;
    while (!level.empty()) {
        if (++levels > Node::kMaxTreeDepth) {
            log("%s: an action tree deeper than 512 levels is refused", what);
            return true;
        }
        static_assert(Node::kMaxTreeDepth == 512, "the refusal above names the depth");
        next.clear();
        for (const Action* a : level) {
            // Meeting the holder below itself means a cycle, in which the actions would hold
            // references to each other and never be freed.
            if (a == this) {
                log("%s: an action may not hold itself, directly or through others; the change is refused", what);
                return true;
            }
            a->appendInnerActions(next);
        }
        // Shared parts are cut to one entry per level; without that, actions that hold the same
        // part twice would double the list on each level.
        std::sort(next.begin(), next.end());
        next.erase(std::unique(next.begin(), next.end()), next.end());
        level.swap(next);
    }
    return false;
}

// While _holders is not 0, refusedInnerActions keeps this action's own inner actions fixed. Each
// call needs one matching dropInner.
void Action::holdInner(Action* inner) {
    if (inner == nullptr) return;
    inner->retain();
    ++inner->_holders;
}

void Action::dropInner(Action* inner) {
    if (inner == nullptr) return;
    // Comes before release, which may delete the action.
    --inner->_holders;
    inner->release();
}

// Ignores the frame time: one step does the whole work, and _done records that it happened.
void ActionInstant::step(float) {
    update(1.0f);
    _done = true;
}

void ActionInstant::update(float) {}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& func) {
    auto* action = new CallFuncN();
    action->_functionN = func;
    action->autorelease();
    return action;
}

CallFuncN* CallFuncN::clone() const {
    auto* action = new CallFuncN();
    action->_functionN = _functionN;
    action->_duration = _duration;
    action->autorelease();
    return action;
}

void CallFuncN::update(float) { execute(); }

void CallFuncN::execute() {
    // Calling an empty std::function would throw. The target is passed on unchecked, so the
    // function can receive null.
    if (_functionN) _functionN(_target);
}

namespace {

// The caller gets no reference of its own: it must retain the action to keep it past the next
// emptying of the autorelease pool.
template <typename T>
T* AutoreleasedAction(T* action) {
    action->autorelease();
    return action;
}

}  // namespace

Show* Show::create() { return AutoreleasedAction(new Show()); }
Show* Show::clone() const { return create(); }
ActionInstant* Show::reverse() const { return Hide::create(); }
void Show::update(float) {
    if (_target != nullptr) _target->setVisible(true);
}

Hide* Hide::create() { return AutoreleasedAction(new Hide()); }
Hide* Hide::clone() const { return create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }
void Hide::update(float) {
    if (_target != nullptr) _target->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return AutoreleasedAction(new ToggleVisibility()); }
ToggleVisibility* ToggleVisibility::clone() const { return create(); }
ToggleVisibility* ToggleVisibility::reverse() const { return create(); }
void ToggleVisibility::update(float) {
    if (_target != nullptr) _target->setVisible(!_target->isVisible());
}

RemoveSelf* RemoveSelf::create(bool isNeedCleanUp) {
    auto* a = new RemoveSelf();
    a->init(isNeedCleanUp);
    return AutoreleasedAction(a);
}
bool RemoveSelf::init(bool isNeedCleanUp) {
    _isNeedCleanUp = isNeedCleanUp;
    return true;
}
RemoveSelf* RemoveSelf::clone() const { return create(_isNeedCleanUp); }
// The local copy makes retain and release meet the same node even if _target changes during the
// removal.
void RemoveSelf::update(float) {
    // The parent may hold the last reference: keep the node alive until the
    // removal returns.
    Node* node = _target;
    if (node == nullptr) return;
    node->retain();
    node->removeFromParentAndCleanup(_isNeedCleanUp);
    node->release();
}

FlipX* FlipX::create(bool x) {
    auto* a = new FlipX();
    a->initWithFlipX(x);
    return AutoreleasedAction(a);
}
bool FlipX::initWithFlipX(bool x) {
    _flipX = x;
    return true;
}
FlipX* FlipX::clone() const { return create(_flipX); }
// Reverses the value, not the effect: the reverse of FlipX(true) sets false, even on a sprite that
// was flipped before.
FlipX* FlipX::reverse() const { return create(!_flipX); }
void FlipX::update(float) {
    // A null target or a node that is no Sprite fails the cast and is left alone.
    if (auto* sprite = dynamic_cast<Sprite*>(_target.get())) sprite->setFlippedX(_flipX);
}

FlipY* FlipY::create(bool y) {
    auto* a = new FlipY();
    a->initWithFlipY(y);
    return AutoreleasedAction(a);
}
bool FlipY::initWithFlipY(bool y) {
    _flipY = y;
    return true;
}
FlipY* FlipY::clone() const { return create(_flipY); }
FlipY* FlipY::reverse() const { return create(!_flipY); }
void FlipY::update(float) {
    if (auto* sprite = dynamic_cast<Sprite*>(_target.get())) sprite->setFlippedY(_flipY);
}

Place* Place::create(const Vec2& pos) {
    auto* a = new Place();
    a->initWithPosition(pos);
    return AutoreleasedAction(a);
}
bool Place::initWithPosition(const Vec2& pos) {
    _position = pos;
    return true;
}
Place* Place::clone() const { return create(_position); }
void Place::update(float) {
    if (_target != nullptr) _target->setPosition(_position);
}

// ---------------------------------------------------------------- Speed

Speed* Speed::create(ActionInterval* action, float speed) {
    auto* a = new Speed();
    if (!a->initWithAction(action, speed)) {
        delete a;
        return nullptr;
    }
    return AutoreleasedAction(a);
}

Speed::~Speed() { dropInner(_innerAction); }

bool Speed::initWithAction(ActionInterval* action, float speed) {
    // Checked here as well because setInnerAction has no result to report a refusal with.
    if (action == nullptr || refusedInnerActions("Speed", action)) return false;
    setInnerAction(action);
    _speed = speed;
    return true;
}

void Speed::setInnerAction(ActionInterval* action) {
    if (action == _innerAction || refusedInnerActions("Speed", action)) return;
    // The new action is held before the old one is dropped, as the old one may own the only
    // reference to it.
    holdInner(action);
    dropInner(_innerAction);
    _innerAction = action;
}

void Speed::appendInnerActions(std::vector<const Action*>& out) const {
    if (_innerAction != nullptr) out.push_back(_innerAction);
}

// The inner action is cloned too, so that the copy does not share its progress.
Speed* Speed::clone() const { return _innerAction ? create(_innerAction->clone(), _speed) : nullptr; }

Speed* Speed::reverse() const {
    if (_innerAction == nullptr) return nullptr;
    auto* inner = dynamic_cast<ActionInterval*>(_innerAction->reverse());
    return inner ? create(inner, _speed) : nullptr;
}

// Without an inner action it counts as done, so the manager drops it after its first step.
bool Speed::isDone() const { return _innerAction == nullptr || _innerAction->isDone(); }

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (_innerAction != nullptr) _innerAction->startWithTarget(target);
}

void Speed::stop() {
    if (_innerAction != nullptr) _innerAction->stop();
    Action::stop();
}

void Speed::step(float dt) {
    // The inner action sees scaled time: a dt of 0.02 at speed 2 arrives as 0.04.
    if (_innerAction != nullptr) _innerAction->step(dt * _speed);
}

// ---------------------------------------------------------------- Follow

Follow* Follow::create(Node* followedNode, const Rect& rect) { return createWithOffset(followedNode, 0, 0, rect); }

Follow* Follow::createWithOffset(Node* followedNode, float xOffset, float yOffset, const Rect& rect) {
    auto* a = new Follow();
    if (!a->initWithTargetAndOffset(followedNode, xOffset, yOffset, rect)) {
        delete a;
        return nullptr;
    }
    return AutoreleasedAction(a);
}

bool Follow::initWithTarget(Node* followedNode, const Rect& rect) {
    return initWithTargetAndOffset(followedNode, 0, 0, rect);
}

// Works out, once, the limits for the target's position from the window size of this moment; a
// later resize is not seen, though a clone measures again. For a window of 800 by 600 and a world
// of 2000 by 1000 at the origin, x may run from -1200 to 0 and y from -400 to 0.
bool Follow::initWithTargetAndOffset(Node* followedNode, float xOffset, float yOffset, const Rect& rect) {
    if (followedNode == nullptr) return false;
    _followedNode = followedNode;
    _worldRect = rect;
    _boundarySet = !(rect.size.width == 0 && rect.size.height == 0 && rect.origin.x == 0 && rect.origin.y == 0);
    const Size win = Director::getInstance()->getWinSize();
    _fullScreenSize = Vec2(win.width, win.height);
    _halfScreenSize = Vec2(win.width / 2, win.height / 2);
    _offset = Vec2(xOffset, yOffset);
    _halfScreenSize.x += xOffset;
    _halfScreenSize.y += yOffset;
    if (_boundarySet) {
        _leftBoundary = -((rect.origin.x + rect.size.width) - _fullScreenSize.x);
        _rightBoundary = -rect.origin.x;
        _topBoundary = -rect.origin.y;
        _bottomBoundary = -((rect.origin.y + rect.size.height) - _fullScreenSize.y);
        // A world narrower than the window puts the limits in the wrong order, which std::clamp
        // does not allow. Both become their mean: width 400 in a window of 800 gives 400 and 0, so
        // 200, the centred position.
        if (_rightBoundary < _leftBoundary) _rightBoundary = _leftBoundary = (_leftBoundary + _rightBoundary) / 2;
        if (_topBoundary < _bottomBoundary) _topBoundary = _bottomBoundary = (_topBoundary + _bottomBoundary) / 2;
        if (_topBoundary == _bottomBoundary && _leftBoundary == _rightBoundary) _boundarySet = false;
    }
    return true;
}

Follow* Follow::clone() const {
    return _followedNode != nullptr ? createWithOffset(_followedNode, _offset.x, _offset.y, _worldRect) : nullptr;
}

Follow* Follow::reverse() const { return clone(); }

bool Follow::isDone() const { return _followedNode == nullptr || !_followedNode->isRunning(); }

// Moves the target against the followed node so that this node lands at the half-screen point.
// With the numbers of initWithTargetAndOffset, a node at (1000, 500) gives (-600, -200), while one
// at (100, 950) gives (300, -650), clamped to (0, -400). Only positions count; scale and rotation
// are not considered.
void Follow::step(float) {
    if (_target == nullptr || _followedNode == nullptr) return;
    const Vec2& p = _followedNode->getPosition();
    float x = _halfScreenSize.x - p.x;
    float y = _halfScreenSize.y - p.y;
    if (_boundarySet) {
        x = std::clamp(x, _leftBoundary, _rightBoundary);
        y = std::clamp(y, _bottomBoundary, _topBoundary);
    }
    _target->setPosition(Vec2(x, y));
}

// ---------------------------------------------------------------- ActionManager

ActionManager::~ActionManager() {
    for (Entry& e : _entries)
        if (e.action != nullptr) e.action->release();
}

// The entry is stored before the action starts, so the manager already lists it during
// startWithTarget. A paused action is started too; only its steps are held back.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (action == nullptr || target == nullptr) return;
    action->retain();
    _entries.push_back({action, WeakNodePtr(target), paused});
    action->startWithTarget(target);
}

void ActionManager::dropFinished() {
    // update walks by index, so entries may not shift under it; it calls this again at its end.
    if (_updating) return;
    _entries.erase(std::remove_if(_entries.begin(), _entries.end(), [](const Entry& e) { return !e.action; }),
                   _entries.end());
}

void ActionManager::removeAction(Action* action) {
    // No early exit: the same action may have been added more than once, with one reference per
    // entry.
    for (Entry& e : _entries) {
        if (e.action == action) {
            // Released after the walk: the action may be the one running now.
            e.action->stop();
            e.action->release();
            e.action = nullptr;
        }
    }
    dropFinished();
}

void ActionManager::removeAllActions() {
    for (Entry& e : _entries) {
        if (e.action != nullptr) {
            e.action->stop();
            e.action->release();
            e.action = nullptr;
        }
    }
    dropFinished();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (target == nullptr) return;
    for (Entry& e : _entries) {
        if (e.target == target && e.action != nullptr) {
            e.action->stop();
            e.action->release();
            e.action = nullptr;
        }
    }
    dropFinished();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (target == nullptr) return nullptr;
    for (const Entry& e : _entries)
        if (e.target == target && e.action != nullptr && e.action->getTag() == tag) return e.action;
    return nullptr;
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Action* action = getActionByTag(tag, target)) removeAction(action);
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    if (target == nullptr) return;
    // Collected first, because removeAction may erase entries and so break a walk in progress.
    std::vector<Action*> matching;
    for (const Entry& e : _entries)
        if (e.target == target && e.action != nullptr && e.action->getTag() == tag) matching.push_back(e.action);
    for (Action* action : matching) removeAction(action);
}

void ActionManager::removeActionsByFlags(unsigned int flags, Node* target) {
    if (target == nullptr) return;
    std::vector<Action*> matching;
    for (const Entry& e : _entries)
        if (e.target == target && e.action != nullptr && (e.action->getFlags() & flags) != 0) matching.push_back(e.action);
    for (Action* action : matching) removeAction(action);
}

ssize_t ActionManager::getNumberOfRunningActionsInTargetByTag(const Node* target, int tag) const {
    if (target == nullptr) return 0;
    return std::count_if(_entries.begin(), _entries.end(), [target, tag](const Entry& e) {
        return e.target == target && e.action != nullptr && e.action->getTag() == tag;
    });
}

// Marks existing entries only; an action added later brings its own paused flag.
void ActionManager::pauseTarget(Node* target) {
    if (target == nullptr) return;
    for (Entry& e : _entries)
        if (e.target == target) e.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (target == nullptr) return;
    for (Entry& e : _entries)
        if (e.target == target) e.paused = false;
}

// Returns only targets that had something unpaused, each once, so that resumeTargets does not wake
// those paused before. The pointers carry no reference.
std::vector<Node*> ActionManager::pauseAllRunningActions() {
    std::vector<Node*> targets;
    for (Entry& e : _entries) {
        if (e.action == nullptr || e.target == nullptr || e.paused) continue;
        if (std::find(targets.begin(), targets.end(), e.target.get()) == targets.end()) targets.push_back(e.target);
    }
    for (Node* target : targets) pauseTarget(target);
    return targets;
}

void ActionManager::resumeTargets(const std::vector<Node*>& targets) {
    for (Node* target : targets) resumeTarget(target);
}

ssize_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    if (target == nullptr) return 0;
    return std::count_if(_entries.begin(), _entries.end(),
                         [target](const Entry& e) { return e.target == target && e.action != nullptr; });
}

ssize_t ActionManager::getNumberOfRunningActions() const {
    return std::count_if(_entries.begin(), _entries.end(),
                         [](const Entry& e) { return e.action != nullptr && e.target != nullptr; });
}

void ActionManager::update(float dt) {
    // One budget of zero-length Repeat runs for all the actions of this tick.
    const ActionStepBudget budget;
    _updating = true;
    // Actions added during the walk start next frame.
    const size_t count = _entries.size();
    for (size_t i = 0; i < count; ++i) {
        // The entry is looked up by index on each use, because a step may add actions and move the
        // vector's storage.
        Action* action = _entries[i].action;
        if (action == nullptr) continue;
        // The target died (a manager it never knew of): the action goes.
        if (_entries[i].target == nullptr) {
            // Emptied before stop, so a removal made from inside stop finds nothing left to
            // release.
            _entries[i].action = nullptr;
            action->stop();
            action->release();
            continue;
        }
        if (_entries[i].paused) continue;
        // The walk's own reference: a step may remove its own action, which must live until the
        // step returns.
        action->retain();
        action->step(dt);
        // If the step removed the action, the entry is already empty and its reference given back,
        // so stop and release must not run a second time.
        if (_entries[i].action == action && action->isDone()) {
            action->stop();
            _entries[i].action = nullptr;
            action->release();
        }
        action->release();
    }
    _updating = false;
    dropFinished();
}

}  // namespace cocos2d
