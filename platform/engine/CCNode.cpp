#include "engine/CCNode.h"

#include "engine/CCAction.h"
#include "engine/CCComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/CCDirector.h"
#include "engine/CCEventDispatcher.h"
#include "engine/CCLog.h"
#include "engine/CCRenderer.h"
#include "engine/CCScheduler.h"

namespace cocos2d {

namespace {

// Later additions (and re-ordered children) sort after earlier ones of the same z.
uint64_t s_globalOrderOfArrival = 0;

// Holds the children while a life-cycle call walks them, so a callback that
// removes a sibling neither invalidates the walk nor frees it under our feet.
// Retained copy of a list of children or components: a callback may remove
// (and so free) any entry of the live list while the copy is walked.
template <class T>
class RetainedSnapshot {
public:
    explicit RetainedSnapshot(const std::vector<T*>& items) : _items(items) {
        for (T* item : _items) item->retain();
    }
    ~RetainedSnapshot() {
        for (T* item : _items) item->release();
    }
    RetainedSnapshot(const RetainedSnapshot&) = delete;
    RetainedSnapshot& operator=(const RetainedSnapshot&) = delete;
    const std::vector<T*>& nodes() const { return _items; }

private:
    std::vector<T*> _items;
};

using ChildSnapshot = RetainedSnapshot<Node>;
using ComponentSnapshot = RetainedSnapshot<Component>;

}  // namespace

Node* Node::create() {
    Node* node = new Node();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

Node::Node() : _color(Color3B::WHITE) {}

Node::~Node() {
    if (Director::hasInstance()) {
        if (Scheduler* s = Director::getInstance()->getScheduler()) s->unscheduleAllForTarget(this);
        if (ActionManager* a = Director::getInstance()->getActionManager()) a->removeAllActionsFromTarget(this);
        // A listener must never name a node that is gone.
        if (EventDispatcher* d = Director::getInstance()->getEventDispatcher()) d->removeEventListenersForNode(this);
    }
    for (Component* c : _components) {
        c->onRemove();
        c->setOwner(nullptr);
        c->release();
    }
    _components.clear();
    std::vector<Node*> children;
    children.swap(_children);
    for (Node* child : children) {
        child->_parent = nullptr;
        child->release();
    }
}

bool Node::init() { return true; }

Scheduler* Node::scheduler() const { return Director::getInstance()->getScheduler(); }

// ---------------------------------------------------------------- children

void Node::addChild(Node* child) { addChild(child, child ? child->_localZOrder : 0); }

void Node::addChild(Node* child, int localZOrder) {
    childAdded(child, localZOrder, INVALID_TAG, std::string(), false, false);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    childAdded(child, localZOrder, tag, std::string(), true, false);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    childAdded(child, localZOrder, INVALID_TAG, name, false, true);
}

void Node::childAdded(Node* child, int localZOrder, int tag, const std::string& name, bool setTagToo,
                      bool setNameToo) {
    if (child == nullptr || child == this) return;
    if (child->_parent != nullptr) {
        log("Node::addChild: the child already has a parent");
        return;
    }
    for (const Node* p = this; p != nullptr; p = p->_parent) {
        if (p == child) {
            log("Node::addChild: a node can't become its own descendant");
            return;
        }
    }
    child->retain();
    _children.push_back(child);
    _childrenDirty = true;
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = ++s_globalOrderOfArrival;
    child->_parent = this;
    if (setTagToo) child->_tag = tag;
    if (setNameToo) child->_name = name;
    child->updateCascadeOpacity();
    if (_running) {
        child->onEnter();
        if (child->_parent == this && _running) child->onEnterTransitionDidFinish();
    }
}

void Node::detachChild(Node* child, size_t index, bool cleanup) {
    // Exit callbacks may change the children; find the child again afterwards.
    child->retain();
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end() && index < _children.size() && _children[index] == child) it = _children.begin() + static_cast<ptrdiff_t>(index);
    if (it != _children.end()) {
        _children.erase(it);
        child->_parent = nullptr;
        child->updateCascadeOpacity();
        child->release();  // the parent's reference
    }
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (child == nullptr || child->_parent != this) return;
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) return;
    detachChild(child, static_cast<size_t>(it - _children.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> children;
    children.swap(_children);
    _childrenDirty = false;
    for (Node* child : children) {
        if (_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->_parent = nullptr;
        child->updateCascadeOpacity();
        child->release();
    }
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent != nullptr) _parent->removeChild(this, cleanup);
}

void Node::sortAllChildren() const {
    if (!_childrenDirty) return;
    std::stable_sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        if (a->_localZOrder != b->_localZOrder) return a->_localZOrder < b->_localZOrder;
        return a->_orderOfArrival < b->_orderOfArrival;
    });
    _childrenDirty = false;
}

const std::vector<Node*>& Node::getChildren() const {
    sortAllChildren();
    return _children;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : getChildren()) {
        if (child->_tag == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (Node* child : getChildren()) {
        if (child->_name == name) return child;
    }
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    _localZOrder = z;
    _orderOfArrival = ++s_globalOrderOfArrival;
    if (_parent != nullptr) _parent->_childrenDirty = true;
}

// ---------------------------------------------------------------- geometry

void Node::setPosition(const Vec2& position) { _position = position; }
void Node::setPosition(float x, float y) { setPosition(Vec2(x, y)); }
void Node::setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
void Node::setPositionY(float y) { setPosition(Vec2(_position.x, y)); }

void Node::setContentSize(const Size& size) {
    _contentSize = size;
    _anchorPointInPoints = Vec2(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
}

void Node::setAnchorPoint(const Vec2& anchor) {
    _anchorPoint = anchor;
    _anchorPointInPoints = Vec2(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) { _ignoreAnchorPointForPosition = ignore; }

void Node::setScale(float scale) {
    _scaleX = scale;
    _scaleY = scale;
}

void Node::setScale(float scaleX, float scaleY) {
    _scaleX = scaleX;
    _scaleY = scaleY;
}

void Node::setScaleX(float scaleX) { _scaleX = scaleX; }
void Node::setScaleY(float scaleY) { _scaleY = scaleY; }
void Node::setRotation(float degrees) {
    _rotationX = degrees;
    _rotationY = degrees;
}

void Node::setRotationSkewX(float degrees) { _rotationX = degrees; }
void Node::setRotationSkewY(float degrees) { _rotationY = degrees; }

void Node::setCameraMask(unsigned short mask, bool applyChildren) {
    _cameraMask = mask;
    if (!applyChildren) return;
    for (Node* child : _children) child->setCameraMask(mask, true);
}

void Node::setOpacity(uint8_t opacity) {
    _opacity = opacity;
    updateCascadeOpacity();
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (_cascadeOpacityEnabled == enabled) return;
    _cascadeOpacityEnabled = enabled;
    if (enabled) {
        updateCascadeOpacity();
    } else {
        // Children show their own opacity again.
        for (Node* child : _children) child->updateDisplayedOpacity(255);
    }
}

void Node::updateCascadeOpacity() {
    const uint8_t parentOpacity =
        (_parent != nullptr && _parent->_cascadeOpacityEnabled) ? _parent->_displayedOpacity : 255;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    _displayedOpacity = static_cast<uint8_t>(static_cast<unsigned>(_opacity) * parentOpacity / 255u);
    if (!_cascadeOpacityEnabled) return;
    for (Node* child : _children) child->updateDisplayedOpacity(_displayedOpacity);
}

AffineTransform Node::getNodeToParentTransform() const {
    float x = _position.x;
    float y = _position.y;
    if (_ignoreAnchorPointForPosition) {
        x += _anchorPointInPoints.x;
        y += _anchorPointInPoints.y;
    }
    // The x axis turns by the Y skew rotation, the y axis by the X one;
    // clockwise with y up, after the scale.
    float cosx = 1.0f, sinx = 0.0f, cosy = 1.0f, siny = 0.0f;
    if (_rotationX != 0.0f) {
        const double radians = static_cast<double>(_rotationX) * M_PI / 180.0;
        cosx = static_cast<float>(std::cos(radians));
        sinx = static_cast<float>(std::sin(radians));
    }
    if (_rotationY == _rotationX) {
        cosy = cosx;
        siny = sinx;
    } else if (_rotationY != 0.0f) {
        const double radians = static_cast<double>(_rotationY) * M_PI / 180.0;
        cosy = static_cast<float>(std::cos(radians));
        siny = static_cast<float>(std::sin(radians));
    }
    AffineTransform t;
    t.a = cosy * _scaleX;
    t.b = -siny * _scaleX;
    t.c = sinx * _scaleY;
    t.d = cosx * _scaleY;
    const float ax = _anchorPointInPoints.x;
    const float ay = _anchorPointInPoints.y;
    t.tx = x - (t.a * ax + t.c * ay);
    t.ty = y - (t.b * ax + t.d * ay);
    return t;
}

AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().invert(); }

AffineTransform Node::getNodeToWorldTransform() const {
    const AffineTransform local = getNodeToParentTransform();
    if (_parent == nullptr) return local;
    if (_parent == WorldTransformScope::s_node) return local.concat(WorldTransformScope::s_world);
    return local.concat(_parent->getNodeToWorldTransform());
}

thread_local const Node* WorldTransformScope::s_node = nullptr;
thread_local AffineTransform WorldTransformScope::s_world;

WorldTransformScope::WorldTransformScope(const Node* node) : _prevNode(s_node), _prevWorld(s_world) {
    if (node != nullptr) {
        s_world = node->getNodeToWorldTransform();
        s_node = node;
    }
}

WorldTransformScope::~WorldTransformScope() {
    s_node = _prevNode;
    s_world = _prevWorld;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().invert(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToWindowSpace(const Vec2& nodePoint) const {
    const Vec2 world = convertToWorldSpace(nodePoint);
    const float height = Director::hasInstance() ? Director::getInstance()->getWinSize().height : 0.0f;
    return Vec2(world.x, height - world.y);
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect(0.0f, 0.0f, _contentSize.width, _contentSize.height));
}

// ---------------------------------------------------------------- life cycle

void Node::onEnter() {
    _running = true;
    if (Scheduler* s = scheduler()) s->resumeTarget(this);
    if (ActionManager* a = Director::getInstance()->getActionManager()) a->resumeTarget(this);
    {
        ComponentSnapshot components(_components);
        for (Component* c : components.nodes()) c->onEnter();
    }
    ChildSnapshot snapshot(getChildren());
    for (Node* child : snapshot.nodes()) {
        if (child->_parent == this && !child->_running) child->onEnter();
    }
    if (_onEnterCallback) {
        // The callback may clear itself; keep it alive while it runs.
        std::function<void()> callback = _onEnterCallback;
        callback();
    }
}

void Node::onEnterTransitionDidFinish() {
    ChildSnapshot snapshot(getChildren());
    for (Node* child : snapshot.nodes()) {
        if (child->_parent == this) child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    ChildSnapshot snapshot(getChildren());
    for (Node* child : snapshot.nodes()) {
        if (child->_parent == this) child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    if (_onExitCallback) {
        std::function<void()> callback = _onExitCallback;
        callback();
    }
    ChildSnapshot snapshot(getChildren());
    for (Node* child : snapshot.nodes()) {
        if (child->_parent == this && child->_running) child->onExit();
    }
    {
        ComponentSnapshot components(_components);
        for (Component* c : components.nodes()) c->onExit();
    }
    if (Scheduler* s = scheduler()) s->pauseTarget(this);
    if (ActionManager* a = Director::getInstance()->getActionManager()) a->pauseTarget(this);
    _running = false;
}

void Node::cleanup() {
    unscheduleAllCallbacks();
    stopAllActions();
    ChildSnapshot snapshot(getChildren());
    for (Node* child : snapshot.nodes()) {
        if (child->_parent == this) child->cleanup();
    }
}

// ---------------------------------------------------------------- scheduling

void Node::update(float dt) {
    if (_components.empty()) return;
    ComponentSnapshot components(_components);
    for (Component* c : components.nodes()) c->update(dt);
}

// ------------------------------------------------------------------- actions

Action* Node::runAction(Action* action) {
    if (action == nullptr) return nullptr;
    if (ActionManager* a = Director::getInstance()->getActionManager()) a->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() {
    if (!Director::hasInstance()) return;
    if (ActionManager* a = Director::getInstance()->getActionManager()) a->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (action == nullptr || !Director::hasInstance()) return;
    if (ActionManager* a = Director::getInstance()->getActionManager()) a->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (!Director::hasInstance()) return;
    if (ActionManager* a = Director::getInstance()->getActionManager()) a->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    if (!Director::hasInstance()) return nullptr;
    ActionManager* a = Director::getInstance()->getActionManager();
    return a ? a->getActionByTag(tag, this) : nullptr;
}

ssize_t Node::getNumberOfRunningActions() const {
    ActionManager* a = Director::getInstance()->getActionManager();
    return a ? a->getNumberOfRunningActionsInTarget(this) : 0;
}

// ---------------------------------------------------------------- components

bool Node::addComponent(Component* component) {
    if (component == nullptr || getComponent(component->getName()) != nullptr) return false;
    component->retain();
    component->setOwner(this);
    _components.push_back(component);
    component->onAdd();
    // Components are updated through the node's own per-frame update.
    if (!_updateScheduled) scheduleUpdate();
    if (_running) component->onEnter();
    return true;
}

bool Node::removeComponent(const std::string& name) {
    for (auto it = _components.begin(); it != _components.end(); ++it) {
        if ((*it)->getName() == name) {
            Component* c = *it;
            _components.erase(it);
            if (_running) c->onExit();
            c->onRemove();
            c->setOwner(nullptr);
            c->release();
            return true;
        }
    }
    return false;
}

Component* Node::getComponent(const std::string& name) const {
    for (Component* c : _components)
        if (c->getName() == name) return c;
    return nullptr;
}

void Node::scheduleUpdate() {
    scheduler()->scheduleUpdate(this, 0, !_running);
    _updateScheduled = true;
}

void Node::unscheduleUpdate() {
    scheduler()->unscheduleUpdate(this);
    _updateScheduled = false;
}

bool Node::isUpdateScheduled() const { return _updateScheduled; }

void Node::schedule(const std::function<void(float)>& callback, const std::string& key) {
    schedule(callback, 0.0f, CC_REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
    schedule(callback, interval, CC_REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                    const std::string& key) {
    scheduler()->schedule(callback, this, interval, repeat, delay, !_running, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
    scheduler()->schedule(callback, this, 0.0f, 0, delay, !_running, key);
}

void Node::unschedule(const std::string& key) { scheduler()->unschedule(key, this); }

void Node::unscheduleAllCallbacks() {
    if (Director::hasInstance()) {
        if (Scheduler* s = Director::getInstance()->getScheduler()) s->unscheduleAllForTarget(this);
    }
    _updateScheduled = false;
}

bool Node::isScheduled(const std::string& key) const { return scheduler()->isScheduled(key, this); }

// ---------------------------------------------------------------- drawing

void Node::draw(Renderer*, const AffineTransform&) {}

void Node::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    if (!_visible || renderer == nullptr) return;
    const AffineTransform world = getNodeToParentTransform().concat(parentTransform);
    sortAllChildren();
    size_t i = 0;
    // Index-based: drawing must not change the tree, but a bad draw() must not crash either.
    for (; i < _children.size() && _children[i]->_localZOrder < 0; ++i) _children[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < _children.size(); ++i) _children[i]->visit(renderer, world);
}

}  // namespace cocos2d
