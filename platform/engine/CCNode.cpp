/*
 * Implements the cocos2d scene-graph node: a reference-counted tree whose nodes carry a transform,
 * cascading colour and opacity, components, actions and scheduled callbacks. Children come in
 * through childAdded, which refuses cycles and overly deep trees, takes a reference and enters the
 * child if the parent is running; removal runs the exit callbacks before it drops that reference.
 * Geometry setters store fields and invalidate caches, and the matrices are worked out on demand
 * and combined up the parents. Visiting walks the sorted children around the node's own draw.
 * Scheduler, action manager and event dispatcher are the Director's unless a node was given its
 * own.
 */
#include "engine/CCNode.h"

#include "engine/CCAction.h"
#include "engine/CCClippingNode.h"
#include "engine/CCComponent.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/CCDirector.h"
#include "engine/CCEventDispatcher.h"
#include "engine/CCGLProgram.h"
#include "engine/CCLog.h"
#include "engine/CCProtectedNode.h"
#include "engine/CCRenderer.h"
#include "engine/CCScriptSupport.h"
#include "engine/CCScene.h"
#include "engine/CCScheduler.h"
#include "engine/CCTouch.h"

namespace cocos2d {

namespace {

// Nodes between onEnter and onExit.
int s_attachedNodeCount = 0;

// Column-major 4x4 helpers of the node transforms.
Mat4 NodeMat4Multiply(const Mat4& l, const Mat4& r) {
    // Each column of the product is l applied to the same column of r, so the result applies r
    // first and l second. The parent chains rely on this: the parent's matrix goes on the left,
    // the child's on the right.
    Mat4 out;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += l.m[k * 4 + row] * r.m[col * 4 + k];
            out.m[col * 4 + row] = sum;
        }
    }
    return out;
}

Mat4 NodeMat4FromAffine(const AffineTransform& t) {
    // Only the planar entries are written. The z and w entries keep what a default-constructed
    // Mat4 holds, so that default has to be the identity for depth to pass through unchanged.
    Mat4 out;
    out.m[0] = t.a;
    out.m[1] = t.b;
    out.m[4] = t.c;
    out.m[5] = t.d;
    out.m[12] = t.tx;
    out.m[13] = t.ty;
    return out;
}

// What the matrix does to the x/y plane seen along z (orthographic).
AffineTransform NodeAffineFromMat4(const Mat4& m) {
    // Depth and perspective entries are dropped. A turn of 60 degrees about the y axis leaves 0.5
    // in m[0], so a node 100 wide comes out 50 wide, and the depth it gained in m[2] is lost.
    return AffineTransformMake(m.m[0], m.m[1], m.m[4], m.m[5], m.m[12], m.m[13]);
}

Mat4 NodeMat4Translation(float x, float y, float z) {
    Mat4 out;
    out.m[12] = x;
    out.m[13] = y;
    out.m[14] = z;
    return out;
}

// Turn about the x axis (axis 0) or the y axis (axis 1), degrees.
Mat4 NodeMat4Turn(int axis, float degrees) {
    const double radians = static_cast<double>(degrees) * M_PI / 180.0;
    const float c = static_cast<float>(std::cos(radians));
    const float s = static_cast<float>(std::sin(radians));
    Mat4 out;
    // A column is the image of one axis, and positive angles follow the right-hand rule. At 90
    // degrees about x the second column becomes (0, 0, 1), so y turns into z; about y the first
    // column becomes (0, 0, -1), so x turns into -z.
    if (axis == 0) {
        out.m[5] = c;
        out.m[6] = s;
        out.m[9] = -s;
        out.m[10] = c;
    } else {
        out.m[0] = c;
        out.m[2] = -s;
        out.m[8] = s;
        out.m[10] = c;
    }
    return out;
}

// A singular matrix is returned unchanged (as the 2-D inverse does).
Mat4 NodeMat4Invert(const Mat4& in) {
    // Inverse by cofactors: inv is first filled with the adjugate, then each entry is divided by
    // the determinant. The entries are written out by hand, so a change of one sign or index
    // silently spoils every conversion that uses it.
    const float* m = in.m;
    float inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // The first row of the adjugate times the first column of the input gives the determinant, so
    // no further products have to be worked out.
    const float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // A scaleX of 0 makes the determinant 0, for example. The caller then gets the forward matrix
    // back instead of infinities, and can't tell this from a real inverse by the result alone.
    if (det == 0.0f || !std::isfinite(det)) return in;
    Mat4 out;
    for (int i = 0; i < 16; ++i) out.m[i] = inv[i] / det;
    return out;
}

// Holds the children while a life-cycle call walks them, so a callback that
// removes a sibling neither invalidates the walk nor frees it under our feet.
// Retained copy of a list of children or components: a callback may remove
// (and so free) any entry of the live list while the copy is walked.
template <class T>
class RetainedSnapshot {
public:
    // The pointers are copied first and then retained one by one, so the references belong to this
    // copy and not to the live list.
    explicit RetainedSnapshot(const std::vector<T*>& items) : _items(items) {
        for (T* item : _items) item->retain();
    }
    ~RetainedSnapshot() {
        for (T* item : _items) item->release();
    }
    // A copied snapshot would release the same items a second time without having retained them.
    RetainedSnapshot(const RetainedSnapshot&) = delete;
    RetainedSnapshot& operator=(const RetainedSnapshot&) = delete;
    // Keeps the order of the moment the snapshot was taken. Items removed since are still listed,
    // so the walks over children check the parent before they call on one.
    const std::vector<T*>& nodes() const { return _items; }

private:
    std::vector<T*> _items;
};

using ChildSnapshot = RetainedSnapshot<Node>;
using ComponentSnapshot = RetainedSnapshot<Component>;

// Holds a parent to the end of a removal: a child's exit callback may take
// the parent away with its last holder while the removal still reads it. A
// node already in its destruction (no holder left) is not held again.
class ParentHold {
public:
    // Retaining at a count of zero would raise it to one, and the release at the end would bring
    // it back to zero and start a second deletion of the same node.
    explicit ParentHold(Node* node) : _node(node->getReferenceCount() > 0 ? node : nullptr) {
        if (_node != nullptr) _node->retain();
    }
    ~ParentHold() {
        if (_node != nullptr) _node->release();
    }
    ParentHold(const ParentHold&) = delete;
    ParentHold& operator=(const ParentHold&) = delete;

private:
    Node* _node;
};

// Stencil -> the node drawing it (a stencil has no parent of its own).
std::unordered_map<const Node*, Node*>& StencilHolders() {
    // The map is allocated once and not freed, so nodes destroyed late in program exit can still
    // look themselves up. Its entries are plain pointers that hold no reference on either side.
    static auto* holders = new std::unordered_map<const Node*, Node*>();
    return *holders;
}

// What a node hangs from: its parent, else the node it is the stencil of
// (which enters and draws it).
const Node* Above(const Node* node) {
    return node->getParent() != nullptr ? node->getParent() : Node::stencilHolder(node);
}

// Levels of the subtree under and including node, both child lists and the
// stencils without a parent counted (one with a parent is counted in its
// parent's tree), up to just past limit. Without recursion: the subtree may
// be the deep one.
int SubtreeLevels(Node* node, int limit) {
    // An explicit stack of nodes with their level, the start node being level 1. A node with one
    // child that has one child of its own gives 3.
    std::vector<std::pair<Node*, int>> pending{{node, 1}};
    int deepest = 0;
    while (!pending.empty()) {
        const auto [n, level] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, level);
        // Levels grow by one per step, so the walk stops at limit + 1 at the latest. That is
        // enough to know the tree is too deep, and saves walking the rest.
        if (deepest > limit) break;
        for (Node* c : n->getChildren()) pending.emplace_back(c, level + 1);
        // Protected children are kept in a list of their own that getChildren() doesn't return,
        // yet they deepen the tree just as much.
        if (auto* p = dynamic_cast<ProtectedNode*>(n))
            for (Node* c : p->getProtectedChildren()) pending.emplace_back(c, level + 1);
        if (Node* stencil = n->drawnStencil(); stencil != nullptr && stencil->getParent() == nullptr)
            pending.emplace_back(stencil, level + 1);
    }
    return deepest;
}

}  // namespace

// Null for a null node and for one that is nobody's stencil, so callers needn't check beforehand.
Node* Node::stencilHolder(const Node* node) {
    if (node == nullptr) return nullptr;
    const auto& holders = StencilHolders();
    const auto it = holders.find(node);
    return it == holders.end() ? nullptr : it->second;
}

// Records that this node now draws stencil in place of previous. Either may be null: a null
// previous clears nothing, a null stencil only clears.
void Node::holdStencil(Node* previous, Node* stencil) {
    auto& holders = StencilHolders();
    if (previous != nullptr) {
        const auto it = holders.find(previous);
        // The entry is dropped only while it still names this node. If the old stencil has
        // meanwhile gone to another holder, that holder's claim stays.
        if (it != holders.end() && it->second == this) holders.erase(it);
    }
    if (stencil != nullptr) holders[stencil] = this;
}

// Returns the reason why holder may not use the stencil, or null if it may. A stencil with a
// parent is judged by where it sits, one without by the same rules as a new child.
const char* Node::refusalAsStencil(const Node* holder, Node* stencil) {
    if (stencil == nullptr) return nullptr;
    const Node* owner = stencilHolder(stencil);
    if (owner != nullptr && owner != holder) return "the node is already another node's stencil";
    if (const Node* parent = stencil->getParent()) {
        // Only a node inside the holder: it is entered and counted there.
        const Node* p = parent;
        while (p != nullptr && p != holder) p = p->getParent();
        // The climb ends either at the holder, which is accepted, or at null past the root, which
        // means the stencil hangs in some other tree. A direct child of the holder is accepted at
        // once.
        return p == nullptr ? "the stencil has a parent outside the node drawing it" : nullptr;
    }
    return refusalToHang(holder, stencil);
}

// Returns the reason why subtree may not hang below at, or null if it may. One climb from at to
// the root answers three questions: whether a cycle would arise, whether the stencil's owner lies
// above, and how many levels are already used.
const char* Node::refusalToHang(const Node* at, Node* subtree) {
    const Node* owner = stencilHolder(subtree);
    bool ownerAbove = owner == nullptr;
    int levelsAbove = 0;
    // Climbing with Above also crosses from a stencil to the node drawing it, so a cycle or excess
    // depth that runs through a stencil is found too.
    for (const Node* p = at; p != nullptr; p = Above(p)) {
        if (p == subtree) return "a node can't become its own descendant";
        if (p == owner) ownerAbove = true;
        ++levelsAbove;
    }
    // A stencil may also be a child inside its clipping node, nowhere else.
    if (!ownerAbove) return "the node is the stencil of a clipping node elsewhere";
    // Both counts include their end nodes. With at on level 500, a subtree of 12 levels makes 512
    // and is accepted, and one of 13 makes 513 and is refused. The limit matters because
    // life-cycle calls, cascades and world transforms recurse one call per level.
    if (levelsAbove + SubtreeLevels(subtree, kMaxTreeDepth) > kMaxTreeDepth)
        return "a tree deeper than 512 levels is refused";
    static_assert(kMaxTreeDepth == 512, "the refusal above names the depth");
    return nullptr;
}

// The caller gets an autoreleased node and must retain it or add it to a parent to keep it. If
// init fails the node is deleted directly, as it hasn't been handed to the pool yet.
Node* Node::create() {
    Node* node = new Node();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

Node::Node() : _color(Color3B::WHITE), _displayedColor(Color3B::WHITE) {}

// Every registration that names this node by plain pointer is taken back before the memory goes.
// No exit or cleanup callbacks run here; a node is expected to have left its parent by then, since
// the parent holds a reference.
Node::~Node() {
    releaseUpdateScriptHandler();
    // The Director's managers are cleared even if the node has its own, because other code may
    // have registered the node with them directly. Asking hasInstance() first keeps a late
    // destruction from calling for a Director that is gone.
    if (Director::hasInstance()) {
        if (Scheduler* s = Director::getInstance()->getScheduler()) s->unscheduleAllForTarget(this);
        if (ActionManager* a = Director::getInstance()->getActionManager()) a->removeAllActionsFromTarget(this);
        // A listener must never name a node that is gone.
        if (EventDispatcher* d = Director::getInstance()->getEventDispatcher()) d->removeEventListenersForNode(this);
    }
    // The node's own managers were retained by their setters, so after they have forgotten the
    // node that reference is given back.
    if (_scheduler != nullptr) {
        _scheduler->unscheduleAllForTarget(this);
        _scheduler->release();
    }
    if (_actionManager != nullptr) {
        _actionManager->removeAllActionsFromTarget(this);
        _actionManager->release();
    }
    if (_eventDispatcher != nullptr) {
        _eventDispatcher->removeEventListenersForNode(this);
        _eventDispatcher->release();
    }
    // Actions elsewhere (other managers, forced targets, followers) that
    // still name this node read null from now on.
    WeakNodePtr::nodeDestroyed(this);
    CC_SAFE_RELEASE(_glProgramState);
    CC_SAFE_RELEASE(_userObject);
    // onRemove runs while the owner is still set, so a component can undo what it did to the node.
    // The owner is cleared afterwards because someone else may keep the component alive.
    for (Component* c : _components) {
        c->onRemove();
        c->setOwner(nullptr);
        c->release();
    }
    _components.clear();
    std::vector<Node*> children;
    // The list is emptied before any child is released, so code run by a child's destruction finds
    // no half-released entries in it.
    children.swap(_children);
    for (Node* child : children) {
        // A child held elsewhere outlives this node, and must not keep a pointer to it.
        child->_parent = nullptr;
        child->release();
    }
}

bool Node::init() { return true; }

Scheduler* Node::scheduler() const {
    if (_scheduler != nullptr) return _scheduler;
    return Director::getInstance()->getScheduler();
}

ActionManager* Node::actionManager() const {
    if (_actionManager != nullptr) return _actionManager;
    return Director::getInstance()->getActionManager();
}

// The same choice as scheduler(), but null when there is neither an own scheduler nor a Director.
// Calls that merely remove things use this form, so they also work during shutdown.
Scheduler* Node::schedulerIfAny() const {
    if (_scheduler != nullptr) return _scheduler;
    return Director::hasInstance() ? Director::getInstance()->getScheduler() : nullptr;
}

ActionManager* Node::actionManagerIfAny() const {
    if (_actionManager != nullptr) return _actionManager;
    return Director::hasInstance() ? Director::getInstance()->getActionManager() : nullptr;
}

EventDispatcher* Node::getEventDispatcher() const {
    if (_eventDispatcher != nullptr) return _eventDispatcher;
    return Director::getInstance()->getEventDispatcher();
}

// Schedules are not carried over. Everything registered with the old scheduler is dropped, the
// per-frame update included, and has to be scheduled again on the new one.
void Node::setScheduler(Scheduler* s) {
    if (s == nullptr || s == scheduler()) return;
    unscheduleAllCallbacks();
    // The new object is retained before the old one is released, in case the old one held the last
    // reference that kept the new one alive.
    s->retain();
    CC_SAFE_RELEASE(_scheduler);
    _scheduler = s;
}

void Node::setActionManager(ActionManager* manager) {
    if (manager == nullptr || manager == actionManager()) return;
    // Running actions belong to the old manager and are stopped here, while actionManagerIfAny()
    // still returns that one. After the swap they could no longer be reached through this node.
    stopAllActions();
    manager->retain();
    CC_SAFE_RELEASE(_actionManager);
    _actionManager = manager;
}

void Node::setEventDispatcher(EventDispatcher* dispatcher) {
    if (dispatcher == nullptr || dispatcher == getEventDispatcher()) return;
    // Listeners registered for this node stay with neither dispatcher: they are removed from the
    // old one and not added to the new one.
    if (EventDispatcher* old = getEventDispatcher()) old->removeEventListenersForNode(this);
    dispatcher->retain();
    CC_SAFE_RELEASE(_eventDispatcher);
    _eventDispatcher = dispatcher;
}

void Node::setGLProgram(GLProgram* program) {
    // Setting the program already in use changes nothing. This is also where the call at the end
    // of setGLProgramState stops in this class, so the state just stored isn't replaced by a fresh
    // one.
    if (program == nullptr || (_glProgramState != nullptr && _glProgramState->getGLProgram() == program)) return;
    // Owned by the node alone: the program goes with the node's last use of it.
    auto* state = new GLProgramState(program);
    CC_SAFE_RELEASE(_glProgramState);
    _glProgramState = state;
}

GLProgram* Node::getGLProgram() const { return _glProgramState ? _glProgramState->getGLProgram() : nullptr; }

void Node::setGLProgramState(GLProgramState* state) {
    if (state == nullptr || state == _glProgramState) return;
    state->retain();
    CC_SAFE_RELEASE(_glProgramState);
    _glProgramState = state;
    // Subclasses that draw with a program of their own take the state's.
    setGLProgram(state->getGLProgram());
}

void Node::setUserObject(Ref* object) {
    if (object == _userObject) return;
    // Retained before the old object is released, since the old one may be what holds the new one.
    // Null is accepted and just clears the field.
    CC_SAFE_RETAIN(object);
    CC_SAFE_RELEASE(_userObject);
    _userObject = object;
}

std::string Node::getDescription() const {
    // Gives, for example, <Node | Tag = 7 | Name = hero>; the name part is left out for a node
    // without one.
    std::string text = "<Node | Tag = " + std::to_string(_tag);
    if (!_name.empty()) text += " | Name = " + _name;
    return text + ">";
}

int Node::getAttachedNodeCount() { return s_attachedNodeCount; }

// ---------------------------------------------------------------- children

void Node::addChild(Node* child) { addChild(child, child ? child->_localZOrder : 0); }

void Node::addChild(Node* child, int localZOrder) {
    // INVALID_TAG and the empty name are only placeholders here. With both flags false, childAdded
    // leaves the tag and name the child already has.
    childAdded(child, localZOrder, INVALID_TAG, std::string(), false, false);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    childAdded(child, localZOrder, tag, std::string(), true, false);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    childAdded(child, localZOrder, INVALID_TAG, name, false, true);
}

// The single way into the child list, shared by the addChild overloads and setParent. A refused
// child is left exactly as it was, because all checks come before the first change.
void Node::childAdded(Node* child, int localZOrder, int tag, const std::string& name, bool setTagToo,
                      bool setNameToo) {
    if (child == nullptr || child == this) return;
    if (child->_parent != nullptr) {
        log("Node::addChild: the child already has a parent");
        return;
    }
    if (const char* refusal = refusalToHang(this, child)) {
        log("Node::addChild: %s", refusal);
        return;
    }
    // This is the parent's reference, given back by detachChild, removeAllChildrenWithCleanup or
    // the destructor.
    child->retain();
    _children.push_back(child);
    // The child is simply appended; sorting waits until the list is next read, so adding many
    // children costs one sort.
    _childrenDirty = true;
    ++_childStateSerial;
    child->_localZOrder = localZOrder;
    // The counter is shared by all nodes and only goes up, so among children of equal z order the
    // one added later sorts, and is drawn, later.
    child->_orderOfArrival = ++s_globalOrderOfArrival;
    child->_parent = this;
    if (setTagToo) child->_tag = tag;
    if (setNameToo) child->_name = name;
    // A normalized position can only be resolved once there is a parent. With (0.5, 1) in a parent
    // of 480 x 320 the child lands on (240, 320).
    if (child->_usingNormalizedPosition) {
        child->_position = Vec2(_contentSize.width * child->_normalizedPosition.x,
                                _contentSize.height * child->_normalizedPosition.y);
        child->transformCacheStale();
    }
    // These read the parent's displayed values, so they have to come after _parent is set.
    child->updateCascadeOpacity();
    child->updateCascadeColor();
    // A child added to a running node catches up at once on both enter events. The second is sent
    // only if the first left the child here and this node running, as onEnter may run callbacks
    // that change either.
    if (_running) {
        child->onEnter();
        if (child->_parent == this && _running) child->onEnterTransitionDidFinish();
    }
}

void Node::detachChild(Node* child, size_t index, bool cleanup) {
    // Exit callbacks may change the children; find the child again afterwards.
    const ParentHold self(this);
    // Keeps the child alive through its own callbacks, which may drop the other references to it.
    child->retain();
    // The exit events run while the child is still in the list and still has its parent, so
    // callbacks can use both. Cleanup follows the exit.
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end() && index < _children.size() && _children[index] == child) it = _children.begin() + static_cast<ptrdiff_t>(index);
    // If a callback has already removed the child, it isn't found again. The parent's reference
    // was given back then, and is not released a second time here.
    if (it != _children.end()) {
        _children.erase(it);
        ++_childStateSerial;
        child->_parent = nullptr;
        // With no parent the cascade starts from full opacity and white, so the detached child
        // shows its own values again.
        child->updateCascadeOpacity();
        child->updateCascadeColor();
        child->release();  // the parent's reference
    }
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    // A node that isn't a child of this one is ignored, so a second removal of the same child does
    // nothing.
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
    const ParentHold self(this);
    std::vector<Node*> children;
    // The live list is emptied first. A callback that removes one of these children then finds it
    // missing and does nothing, and a child added by a callback goes to the new list and stays.
    children.swap(_children);
    _childrenDirty = false;
    ++_childStateSerial;
    for (Node* child : children) {
        if (_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->_parent = nullptr;
        child->updateCascadeOpacity();
        child->updateCascadeColor();
        // The references came along with the swapped list, so each one is released exactly once
        // here.
        child->release();
    }
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent != nullptr) _parent->removeChild(this, cleanup);
}

// Lower z order first, then earlier arrival. Given as z/arrival, the children 1/5, 0/7 and 1/3 end
// up as 0/7, 1/3, 1/5.
void Node::sortByOrder(std::vector<Node*>& nodes) {
    std::stable_sort(nodes.begin(), nodes.end(), [](const Node* a, const Node* b) {
        if (a->_localZOrder != b->_localZOrder) return a->_localZOrder < b->_localZOrder;
        return a->_orderOfArrival < b->_orderOfArrival;
    });
}

void Node::sortAllChildren() const {
    // While _visiting is set the order is left alone, because a visit goes through the list by
    // index. The list stays marked dirty, so a later call sorts it.
    if (!_childrenDirty || _visiting) return;
    sortByOrder(_children);
    _childrenDirty = false;
}

void Node::sortChildrenForVisit() {
    // Unlike sortAllChildren this sorts whether or not _visiting is set.
    if (!_childrenDirty) return;
    sortByOrder(_children);
    _childrenDirty = false;
}

// Returns the live list, not a copy. Code that runs callbacks while walking it needs a
// ChildSnapshot, or an added or removed child invalidates the loop.
const std::vector<Node*>& Node::getChildren() const {
    sortAllChildren();
    return _children;
}

Node* Node::getChildByTag(int tag) const {
    // Looks at direct children only. If several share the tag, the first in draw order is
    // returned.
    for (Node* child : getChildren()) {
        if (child->_tag == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    // An empty name finds nothing, instead of matching the first child without a name.
    if (name.empty()) return nullptr;
    for (Node* child : getChildren()) {
        if (child->_name == name) return child;
    }
    return nullptr;
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (child == nullptr || child->_parent != this) return;
    child->setLocalZOrder(localZOrder);
}

void Node::setParent(Node* parent) {
    if (parent == nullptr || parent == _parent) return;
    // The climb starts at the new parent itself, so moving a node below its own child or
    // grandchild is stopped before it has left its old parent.
    for (const Node* p = parent; p != nullptr; p = p->_parent) {
        if (p == this) {
            log("Node::setParent: a node can't become its own descendant");
            return;
        }
    }
    // Leaving the old parent gives up its reference, which may be the last one; this hold carries
    // the node across to the new parent.
    retain();
    // Without cleanup, so actions and scheduled callbacks survive the move; they are only paused
    // by the exit and resumed by the enter.
    removeFromParentAndCleanup(false);
    parent->childAdded(this, _localZOrder, _tag, _name, true, true);
    release();
}

Scene* Node::getScene() const {
    // The root is cast, not just any ancestor, so the result is null for a tree that doesn't hang
    // from a Scene.
    const Node* root = this;
    while (root->_parent != nullptr) root = root->_parent;
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

// ---------------------------------------------------------------- geometry

void Node::setPosition(float x, float y) { setPosition(Vec2(x, y)); }
void Node::setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
void Node::setPositionY(float y) { setPosition(Vec2(_position.x, y)); }

void Node::setPositionZ(float z) {
    _positionZ = z;
    geometryChanged();
}

void Node::setPosition3D(const Vec3& position) {
    setPositionZ(position.z);
    setPosition(Vec2(position.x, position.y));
}

void Node::setNormalizedPosition(const Vec2& position) {
    _normalizedPosition = position;
    _usingNormalizedPosition = true;
    // Without a parent there is no size to scale by. The position then keeps its old value until
    // childAdded or the parent's placeNormalizedChildren resolves it.
    if (_parent != nullptr) {
        _position = Vec2(_parent->_contentSize.width * position.x, _parent->_contentSize.height * position.y);
    }
    geometryChanged();
}

void Node::placeNormalizedChildren() {
    for (Node* child : _children) {
        if (!child->_usingNormalizedPosition) continue;
        child->_position = Vec2(_contentSize.width * child->_normalizedPosition.x,
                                _contentSize.height * child->_normalizedPosition.y);
        child->geometryChanged();
    }
}

void Node::setContentSize(const Size& size) {
    _contentSize = size;
    // The anchor in points is a stored product of size and anchor point, so it has to be renewed
    // whenever either one changes. setAnchorPoint does the same from the other side.
    _anchorPointInPoints = Vec2(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    geometryChanged();
    placeNormalizedChildren();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    _anchorPoint = anchor;
    _anchorPointInPoints = Vec2(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    geometryChanged();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    _ignoreAnchorPointForPosition = ignore;
    geometryChanged();
}

void Node::setScale(float scale) {
    _scaleX = scale;
    _scaleY = scale;
    _scaleZ = scale;
    geometryChanged();
}

void Node::setScale(float scaleX, float scaleY) {
    // The z scale is left as it was, unlike in setScale with a single factor.
    _scaleX = scaleX;
    _scaleY = scaleY;
    geometryChanged();
}

void Node::setScaleX(float scaleX) {
    _scaleX = scaleX;
    geometryChanged();
}
void Node::setScaleY(float scaleY) {
    _scaleY = scaleY;
    geometryChanged();
}
void Node::setScaleZ(float scaleZ) {
    _scaleZ = scaleZ;
    geometryChanged();
}
void Node::setRotation(float degrees) {
    // Equal X and Y angles make a plain turn; different ones, set through setRotationSkewX and
    // setRotationSkewY, slant the node.
    _rotationX = degrees;
    _rotationY = degrees;
    geometryChanged();
}

void Node::setRotationSkewX(float degrees) {
    _rotationX = degrees;
    geometryChanged();
}
void Node::setRotationSkewY(float degrees) {
    _rotationY = degrees;
    geometryChanged();
}

void Node::setRotation3D(const Vec3& rotation) {
    _rotation3DX = rotation.x;
    _rotation3DY = rotation.y;
    // The z angle is the ordinary planar rotation. Its setter also reports the change of geometry,
    // which covers the two fields written just before.
    setRotation(rotation.z);
}

void Node::setSkewX(float degrees) {
    _skewX = degrees;
    geometryChanged();
}
void Node::setSkewY(float degrees) {
    _skewY = degrees;
    geometryChanged();
}

void Node::setCameraMask(unsigned short mask, bool applyChildren) {
    _cameraMask = mask;
    if (!applyChildren) return;
    for (Node* child : _children) child->setCameraMask(mask, true);
}

void Node::setOpacity(uint8_t opacity) {
    _opacity = opacity;
    updateCascadeOpacity();
}

void Node::setColor(const Color3B& color) {
    _color = color;
    updateCascadeColor();
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (_cascadeColorEnabled == enabled) return;
    _cascadeColorEnabled = enabled;
    // Switching on recomputes this node and pushes its colour down. Switching off hands white to
    // the children, which multiplies to their own colour.
    if (enabled) {
        updateCascadeColor();
    } else {
        for (Node* child : _children) child->updateDisplayedColor(Color3B::WHITE);
    }
}

void Node::updateCascadeColor() {
    const Color3B parentColor =
        (_parent != nullptr && _parent->_cascadeColorEnabled) ? _parent->_displayedColor : Color3B::WHITE;
    updateDisplayedColor(parentColor);
}

// Multiplies own and parent colour per channel, with 255 standing for one. An own red of 200 under
// a parent red of 128 gives 200 * 128 / 255 = 100, rounded down.
void Node::updateDisplayedColor(const Color3B& parentColor) {
    _displayedColor.r = static_cast<uint8_t>(static_cast<unsigned>(_color.r) * parentColor.r / 255u);
    _displayedColor.g = static_cast<uint8_t>(static_cast<unsigned>(_color.g) * parentColor.g / 255u);
    _displayedColor.b = static_cast<uint8_t>(static_cast<unsigned>(_color.b) * parentColor.b / 255u);
    // The cascade ends at a node that doesn't pass its colour on; its children are independent of
    // anything above.
    if (!_cascadeColorEnabled) return;
    for (Node* child : _children) child->updateDisplayedColor(_displayedColor);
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
    // Widened to unsigned before the division, so the product doesn't lose bits. Two nested nodes
    // of opacity 128 give 128 * 128 / 255 = 64 for the inner one.
    _displayedOpacity = static_cast<uint8_t>(static_cast<unsigned>(_opacity) * parentOpacity / 255u);
    if (!_cascadeOpacityEnabled) return;
    for (Node* child : _children) child->updateDisplayedOpacity(_displayedOpacity);
}

AffineTransform Node::planarTransform() const {
    float x = _position.x;
    float y = _position.y;
    // _position normally says where the anchor point goes. With the flag set it says where the
    // lower left corner of the unturned, unscaled node goes, so the anchor offset is added to
    // reach the same form.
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
    // After setRotation both angles are equal, and the sine and cosine are worked out only once.
    if (_rotationY == _rotationX) {
        cosy = cosx;
        siny = sinx;
    } else if (_rotationY != 0.0f) {
        const double radians = static_cast<double>(_rotationY) * M_PI / 180.0;
        cosy = static_cast<float>(std::cos(radians));
        siny = static_cast<float>(std::sin(radians));
    }
    AffineTransform t;
    // (a, b) is where the node's x axis goes and (c, d) where its y axis goes. A rotation of 90
    // degrees at scale 1 gives a = 0 and b = -1, so x points down.
    t.a = cosy * _scaleX;
    t.b = -siny * _scaleX;
    t.c = sinx * _scaleY;
    t.d = cosx * _scaleY;
    if (_skewX != 0.0f || _skewY != 0.0f) {
        // Shear first: x' = x + tan(skewX) y, y' = tan(skewY) x + y.
        const float tanX = static_cast<float>(std::tan(static_cast<double>(_skewX) * M_PI / 180.0));
        const float tanY = static_cast<float>(std::tan(static_cast<double>(_skewY) * M_PI / 180.0));
        // The unsheared matrix is copied first, since each new entry needs two of the old ones.
        const AffineTransform r = t;
        t.a = r.a + r.c * tanY;
        t.b = r.b + r.d * tanY;
        t.c = r.a * tanX + r.c;
        t.d = r.b * tanX + r.d;
    }
    const float ax = _anchorPointInPoints.x;
    const float ay = _anchorPointInPoints.y;
    // The offset is chosen so that the anchor point lands exactly on (x, y). With size 100 x 50,
    // anchor (0.5, 0.5), scale 2 and position (200, 100), the anchor is (50, 25) and the offset is
    // (200 - 100, 100 - 50) = (100, 50).
    t.tx = x - (t.a * ax + t.c * ay);
    t.ty = y - (t.b * ax + t.d * ay);
    return t;
}

AffineTransform Node::getNodeToParentAffineTransform() const {
    // A transform that isn't purely planar goes through the 4x4 matrix and is then flattened. Only
    // the planar result is cached, so the cache is valid only as long as geometry changes clear
    // _planarCached.
    if (_explicitTransformSet || _additionalTransformSet || _rotation3DX != 0.0f || _rotation3DY != 0.0f)
        return NodeAffineFromMat4(getNodeToParentTransform());
    if (!_planarCached) {
        _planarCache = planarTransform();
        _planarCached = true;
    }
    return _planarCache;
}

Mat4 Node::getNodeToParentTransform() const {
    if (!_additionalTransformSet) return ownNodeToParentTransform();
    // The additional transform stands on the right, so it acts on the node's points before the
    // node's own transform does.
    return NodeMat4Multiply(ownNodeToParentTransform(), _additionalTransform);
}

void Node::setAdditionalTransform(const Mat4* additionalTransform) {
    // Null switches the additional transform off; the old matrix stays stored but is no longer
    // read.
    _additionalTransformSet = additionalTransform != nullptr;
    if (additionalTransform != nullptr) _additionalTransform = *additionalTransform;
    transformCacheStale();
}

void Node::setAdditionalTransform(const AffineTransform& additionalTransform) {
    const Mat4 m = NodeMat4FromAffine(additionalTransform);
    setAdditionalTransform(&m);
}

void Node::setRotationQuat(const Quaternion& q) {
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    const double toDegrees = 180.0 / M_PI;
    const double rx = std::atan2(2.0 * (w * x + y * z), 1.0 - 2.0 * (x * x + y * y)) * toDegrees;
    // Rounding can push this sine slightly past 1, where asin would return NaN.
    const double sinY = std::clamp(2.0 * (w * y - z * x), -1.0, 1.0);
    const double ry = std::asin(sinY) * toDegrees;
    const double rz = std::atan2(2.0 * (w * z + x * y), 1.0 - 2.0 * (y * y + z * z)) * toDegrees;
    // Quaternions turn counter-clockwise but setRotation turns clockwise, hence the minus. With
    // only z and w set, both to sin 45 degrees, rz is atan2(1, 0) = 90 and the node gets a
    // rotation of -90.
    setRotation3D(Vec3(static_cast<float>(rx), static_cast<float>(ry), static_cast<float>(-rz)));
}

Mat4 Node::ownNodeToParentTransform() const {
    // An explicit matrix replaces position, scale, rotation and skew altogether. Setting these
    // still updates their fields, but they have no effect on this result.
    if (_explicitTransformSet) return _explicitTransform;
    const AffineTransform planar = planarTransform();
    Mat4 m = NodeMat4FromAffine(planar);
    m.m[10] = _scaleZ;
    m.m[14] = _positionZ;
    if (_rotation3DX != 0.0f || _rotation3DY != 0.0f) {
        // Turn about the anchor point as it sits in the parent.
        const Vec2 pivot = planar.apply(_anchorPointInPoints);
        Mat4 turn = NodeMat4Multiply(NodeMat4Turn(0, _rotation3DX), NodeMat4Turn(1, _rotation3DY));
        // Moves the pivot to the origin, turns about y and then x, and moves back. It is
        // multiplied on the left of m because the turn happens in the parent's space.
        turn = NodeMat4Multiply(NodeMat4Translation(pivot.x, pivot.y, _positionZ),
                                NodeMat4Multiply(turn, NodeMat4Translation(-pivot.x, -pivot.y, -_positionZ)));
        m = NodeMat4Multiply(turn, m);
    }
    return m;
}

void Node::setNodeToParentTransform(const Mat4& transform) {
    _explicitTransform = transform;
    _explicitTransformSet = true;
    transformCacheStale();
}

AffineTransform Node::getNodeToParentAffineTransform(Node* ancestor) const {
    AffineTransform t = getNodeToParentAffineTransform();
    // Stops before the ancestor, so the result is in the ancestor's own space. With null, or a
    // node that isn't above this one, the walk runs to the root and gives the world transform.
    for (const Node* p = _parent; p != nullptr && p != ancestor; p = p->_parent)
        t = t.concat(p->getNodeToParentAffineTransform());
    return t;
}

Mat4 Node::getNodeToParentTransform(Node* ancestor) const {
    // Depth is carried through the whole chain here, whereas the affine version flattens each
    // level before combining it.
    Mat4 t = getNodeToParentTransform();
    for (const Node* p = _parent; p != nullptr && p != ancestor; p = p->_parent)
        t = NodeMat4Multiply(p->getNodeToParentTransform(), t);
    return t;
}

Mat4 Node::getParentToNodeTransform() const { return NodeMat4Invert(getNodeToParentTransform()); }
Mat4 Node::getNodeToWorldTransform() const { return getNodeToParentTransform(nullptr); }
Mat4 Node::getWorldToNodeTransform() const { return NodeMat4Invert(getNodeToWorldTransform()); }

AffineTransform Node::getParentToNodeAffineTransform() const { return getNodeToParentAffineTransform().invert(); }

AffineTransform Node::getNodeToWorldAffineTransform() const {
    const AffineTransform local = getNodeToParentAffineTransform();
    // Recurses up to the root, or only as far as a WorldTransformScope whose node is the parent
    // asked for.
    if (_parent == nullptr) return local;
    if (_parent == WorldTransformScope::s_node) return local.concat(WorldTransformScope::s_world);
    return local.concat(_parent->getNodeToWorldAffineTransform());
}

// One scope state per thread: the node whose children may take a shortcut, and that node's world
// transform.
constinit thread_local const Node* WorldTransformScope::s_node = nullptr;
constinit thread_local AffineTransform WorldTransformScope::s_world;

WorldTransformScope::WorldTransformScope(const Node* node) : _prevNode(s_node), _prevWorld(s_world) {
    if (node != nullptr) {
        // Computed while the outer scope is still in force, so a scope opened for a child of the
        // outer scope's node needs only one combination. The value is a copy: the node and its
        // ancestors must not move while the scope is open.
        s_world = node->getNodeToWorldAffineTransform();
        s_node = node;
    }
}

WorldTransformScope::~WorldTransformScope() {
    // Puts the outer scope back, so scopes have to end in the reverse order of their creation, as
    // local objects do.
    s_node = _prevNode;
    s_world = _prevWorld;
}

AffineTransform Node::getWorldToNodeAffineTransform() const {
    // getNodeToWorldAffineTransform().invert(), reused while the geometry and
    // the parent's world transform (bit for bit) are the ones it came from.
    // Only a planar transform is kept, and every change of the geometry, the
    // explicit or additional transform or the 3-D turn drops it.
    const bool hasParent = _parent != nullptr;
    AffineTransform computedParent;
    const AffineTransform* parentWorld = &computedParent;
    if (hasParent) {
        if (_parent == WorldTransformScope::s_node)
            parentWorld = &WorldTransformScope::s_world;
        else
            computedParent = _parent->getNodeToWorldAffineTransform();
    }
    // Comparing the parent's transform is what notices a moved ancestor, since that leaves this
    // node's own geometry untouched. Without a parent, then and now, there is nothing to compare.
    if (_worldInverseCached && _worldInverseHasParent == hasParent &&
        (!hasParent || TransformBitsEqual(_worldInverseParent, *parentWorld))) {
        return _worldInverse;
    }
    const bool planar = hasPlanarTransform();
    const AffineTransform local = getNodeToParentAffineTransform();
    // Combined first and inverted once, instead of inverting the node and the parent separately.
    const AffineTransform inverse = (hasParent ? local.concat(*parentWorld) : local).invert();
    if (planar) {
        _worldInverse = inverse;
        _worldInverseParent = *parentWorld;
        _worldInverseHasParent = hasParent;
        _worldInverseCached = true;
    }
    return inverse;
}


Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldAffineTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // Measured from the anchor point instead of the node's origin. With the anchor at (50, 25), a
    // world point lying exactly on it gives (0, 0).
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

Vec2 Node::convertTouchToNodeSpace(Touch* touch) const {
    // A null touch is converted like a default-constructed point, so the call still returns a
    // value.
    return convertToNodeSpace(touch != nullptr ? touch->getLocation() : Vec2());
}

Vec2 Node::convertTouchToNodeSpaceAR(Touch* touch) const {
    return convertToNodeSpaceAR(touch != nullptr ? touch->getLocation() : Vec2());
}

void Node::updateTransform() {
    ChildSnapshot snapshot(getChildren());
    for (Node* child : snapshot.nodes()) child->updateTransform();
}

Vec2 Node::convertToWindowSpace(const Vec2& nodePoint) const {
    const Vec2 world = convertToWorldSpace(nodePoint);
    const float height = Director::hasInstance() ? Director::getInstance()->getWinSize().height : 0.0f;
    // Window coordinates run downward from the top. In a window 320 high, a world y of 100 becomes
    // 220.
    return Vec2(world.x, height - world.y);
}

Rect Node::getBoundingBox() const {
    // Given in the parent's space. For a turned node it is the upright box around the turned
    // content rectangle, not the rectangle itself.
    return getNodeToParentAffineTransform().apply(Rect(0.0f, 0.0f, _contentSize.width, _contentSize.height));
}

// ---------------------------------------------------------------- life cycle

void Node::onEnter() {
    // Counted only on the change from stopped to running, so a repeated call doesn't upset the
    // total; onExit mirrors this.
    if (!_running) ++s_attachedNodeCount;
    // Set before anything else runs, so that actions and callbacks started during entry aren't
    // created paused, and children added then are entered by childAdded.
    _running = true;
    resume();
    {
        ComponentSnapshot components(_components);
        for (Component* c : components.nodes()) c->onEnter();
    }
    ChildSnapshot snapshot(getChildren());
    for (Node* child : snapshot.nodes()) {
        // A child may have been removed by an earlier sibling, or already entered by childAdded
        // because a callback added it. Both are skipped here.
        if (child->_parent == this && !child->_running) child->onEnter();
    }
    if (_onEnterCallback) {
        // The callback may clear itself; keep it alive while it runs.
        std::function<void()> callback = _onEnterCallback;
        callback();
    }
    sendScriptNodeEvent(kNodeOnEnter);
}

void Node::onEnterTransitionDidFinish() {
    // The node's own callback comes before its children here, whereas onEnter enters the children
    // first. onExitTransitionDidStart uses the same order as this.
    if (_onEnterTransitionDidFinishCallback) {
        std::function<void()> callback = _onEnterTransitionDidFinishCallback;
        callback();
    }
    sendScriptNodeEvent(kNodeOnEnterTransitionDidFinish);
    ChildSnapshot snapshot(getChildren());
    for (Node* child : snapshot.nodes()) {
        if (child->_parent == this) child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    if (_onExitTransitionDidStartCallback) {
        std::function<void()> callback = _onExitTransitionDidStartCallback;
        callback();
    }
    sendScriptNodeEvent(kNodeOnExitTransitionDidStart);
    ChildSnapshot snapshot(getChildren());
    for (Node* child : snapshot.nodes()) {
        if (child->_parent == this) child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    // The node hears of its exit first, while its children and components are still active.
    // Children follow, then components, the reverse of their order in onEnter.
    if (_onExitCallback) {
        std::function<void()> callback = _onExitCallback;
        callback();
    }
    sendScriptNodeEvent(kNodeOnExit);
    ChildSnapshot snapshot(getChildren());
    for (Node* child : snapshot.nodes()) {
        if (child->_parent == this && child->_running) child->onExit();
    }
    {
        ComponentSnapshot components(_components);
        for (Component* c : components.nodes()) c->onExit();
    }
    // Comes after the callbacks, so anything they started on this node, while _running was still
    // true, is paused as well.
    pause();
    if (_running) --s_attachedNodeCount;
    _running = false;
}

void Node::pause() {
    // Entries are paused, not removed, and continue after the next resume. Removing them for good
    // is the task of cleanup.
    if (Scheduler* s = scheduler()) s->pauseTarget(this);
    if (ActionManager* a = actionManager()) a->pauseTarget(this);
    if (EventDispatcher* d = getEventDispatcher()) d->pauseEventListenersForTarget(this);
}

void Node::resume() {
    if (Scheduler* s = scheduler()) s->resumeTarget(this);
    if (ActionManager* a = actionManager()) a->resumeTarget(this);
    if (EventDispatcher* d = getEventDispatcher()) d->resumeEventListenersForTarget(this);
}

void Node::cleanup() {
    // The script hears of the cleanup first, while its update handler, schedules and actions still
    // exist.
    sendScriptNodeEvent(kNodeOnCleanup);
    releaseUpdateScriptHandler();
    unscheduleAllCallbacks();
    stopAllActions();
    ChildSnapshot snapshot(getChildren());
    for (Node* child : snapshot.nodes()) {
        if (child->_parent == this) child->cleanup();
    }
}

// ---------------------------------------------------------------- scheduling

void Node::update(float dt) {
    // The base update serves the components only. A subclass that overrides it without calling
    // this one stops its components from being updated.
    if (_components.empty()) return;
    ComponentSnapshot components(_components);
    for (Component* c : components.nodes()) c->update(dt);
}

// ------------------------------------------------------------------- actions

Action* Node::runAction(Action* action) {
    if (action == nullptr) return nullptr;
    // On a node that isn't running the action is added paused; the resume in onEnter starts it. So
    // actions can be set up before the node joins the scene.
    if (ActionManager* a = actionManager()) a->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() {
    if (ActionManager* a = actionManagerIfAny()) a->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (action == nullptr) return;
    if (ActionManager* a = actionManagerIfAny()) a->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (ActionManager* a = actionManagerIfAny()) a->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    if (ActionManager* a = actionManagerIfAny()) a->removeAllActionsByTag(tag, this);
}

void Node::stopActionsByFlags(unsigned int flags) {
    // No flags select no actions, so the manager isn't asked at all.
    if (flags == 0) return;
    if (ActionManager* a = actionManagerIfAny()) a->removeActionsByFlags(flags, this);
}

Action* Node::getActionByTag(int tag) const {
    ActionManager* a = actionManagerIfAny();
    return a ? a->getActionByTag(tag, this) : nullptr;
}

ssize_t Node::getNumberOfRunningActions() const {
    ActionManager* a = actionManager();
    return a ? a->getNumberOfRunningActionsInTarget(this) : 0;
}

ssize_t Node::getNumberOfRunningActionsByTag(int tag) const {
    ActionManager* a = actionManager();
    return a ? a->getNumberOfRunningActionsInTargetByTag(this, tag) : 0;
}

// ---------------------------------------------------------------- components

bool Node::addComponent(Component* component) {
    // Names act as keys and must be unique within the node. A second component of the same name is
    // refused, and neither retained nor changed.
    if (component == nullptr || getComponent(component->getName()) != nullptr) return false;
    component->retain();
    component->setOwner(this);
    _components.push_back(component);
    component->onAdd();
    // Components are updated through the node's own per-frame update.
    if (!_updateScheduled) scheduleUpdate();
    // A component that arrives on a running node missed onEnter, so it gets the call now.
    if (_running) component->onEnter();
    return true;
}

bool Node::removeComponent(Component* component) {
    if (component == nullptr) return false;
    for (auto it = _components.begin(); it != _components.end(); ++it) {
        // Passes on the name rather than the pointer, which finds the same component because names
        // are unique. The function returns at once, as the iterator is invalid after the erase.
        if (*it == component) return removeComponent(component->getName());
    }
    return false;
}

void Node::removeAllComponents() {
    while (!_components.empty()) removeComponent(_components.back()->getName());
}

bool Node::removeComponent(const std::string& name) {
    for (auto it = _components.begin(); it != _components.end(); ++it) {
        if ((*it)->getName() == name) {
            Component* c = *it;
            // Taken out of the list before the callbacks run, so a lookup by name from inside them
            // no longer finds it. The pointer stays valid until the release below.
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
    // Priority 0, and paused unless the node is running, in which case resume starts it on entry.
    scheduler()->scheduleUpdate(this, 0, !_running);
    _updateScheduled = true;
}

void Node::unscheduleUpdate() {
    scheduler()->unscheduleUpdate(this);
    _updateScheduled = false;
    // A script handler lives only as long as the update that calls it, so it is given back
    // together with it.
    releaseUpdateScriptHandler();
}

// ---- script per-frame updates and node events
void Node::scheduleUpdateWithPriorityLua(int handler, int priority) {
    // Takes out an update already registered and releases its handler. This has to come before the
    // new handler is stored, or the new one would be released instead.
    unscheduleUpdate();
    _updateScriptHandler = handler;
    scheduler()->scheduleUpdate(
        [this](float dt) {
            update(dt);
            // The update just run may have unscheduled this node, which sets the handler to 0;
            // there is then nothing left to call.
            if (_updateScriptHandler == 0) return;
            if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine()) {
                SchedulerScriptData data(_updateScriptHandler, dt);
                ScriptEvent event(kScheduleEvent, &data);
                engine->dispatchScriptEvent(event);
            }
        },
        this, priority, !_running);
    _updateScheduled = true;
}

void Node::releaseUpdateScriptHandler() {
    if (_updateScriptHandler == 0) return;
    const int handler = _updateScriptHandler;
    // Cleared before the engine is called, so a nested or repeated call finds 0 and doesn't
    // release the handler twice.
    _updateScriptHandler = 0;
    if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine())
        engine->releaseHandler(handler);
}

void Node::sendScriptNodeEvent(int action) {
    // Only objects a script has seen can carry a script handler.
    if (_luaID == 0) return;
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    if (engine == nullptr) return;
    // The handler may drop the last other reference to this node.
    retain();
    BasicScriptData data(this, &action);
    ScriptEvent event(kNodeEvent, &data);
    engine->dispatchScriptEvent(event);
    release();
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
    // Repeat 0 means a single run, after the delay has passed.
    scheduler()->schedule(callback, this, 0.0f, 0, delay, !_running, key);
}

void Node::unschedule(const std::string& key) { scheduler()->unschedule(key, this); }

void Node::unscheduleAllCallbacks() {
    if (Scheduler* s = schedulerIfAny()) s->unscheduleAllForTarget(this);
    // The per-frame update goes with the other callbacks, so the flag must follow; otherwise
    // addComponent would take the update as still scheduled and not ask for it.
    _updateScheduled = false;
}

bool Node::isScheduled(const std::string& key) const { return scheduler()->isScheduled(key, this); }

// ---------------------------------------------------------------- drawing

void Node::draw(Renderer*, const AffineTransform&) {}

// An invisible node returns at once, and its whole subtree is skipped with it.
void Node::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    if (!_visible || renderer == nullptr) return;
    const AffineTransform world = getNodeToParentAffineTransform().concat(parentTransform);
    sortAllChildren();
    size_t i = 0;
    // Index-based, bounds read again after each child: visit-time code (a
    // rich text formatting, a layout) may add or remove children.
    while (i < _children.size() && _children[i]->_localZOrder < 0) i = visitChildAt(_children, i, renderer, world);
    // Children with a negative z order have been drawn by now and lie behind the node. With z
    // orders -1, 0 and 2 the sequence is: child -1, the node, child 0, child 2.
    draw(renderer, world);
    while (i < _children.size()) {
        // A frame reaches hundreds of nodes whose memory the previous steps
        // have pushed out of the cache: ask for the next one while this one
        // is drawn (only a hint; nothing is read through it).
        if (i + 1 < _children.size()) _children[i + 1]->prefetchLines();
        i = visitChildAt(_children, i, renderer, world);
    }
}

void Node::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    // Depth is flattened away here, so subclasses need to override only the affine draw to serve
    // both forms.
    if (renderer != nullptr) draw(renderer, NodeAffineFromMat4(transform));
}

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t) {
    if (renderer != nullptr) visitHeld(this, renderer, NodeAffineFromMat4(parentTransform));
}

void Node::draw() {
    Renderer* renderer = Director::hasInstance() ? Director::getInstance()->getRenderer() : nullptr;
    // Draws this node alone, without its children, at its place in the world.
    if (renderer != nullptr) draw(renderer, getNodeToWorldAffineTransform());
}

void Node::visit() {
    Renderer* renderer = Director::hasInstance() ? Director::getInstance()->getRenderer() : nullptr;
    if (renderer == nullptr) return;
    // Starts in the middle of a tree, so the transform of everything above has to be supplied. It
    // is the parent's and not the node's own, because visiting combines the node's own on top of
    // it.
    visitHeld(this, renderer, _parent != nullptr ? _parent->getNodeToWorldAffineTransform() : AffineTransform::IDENTITY);
}

}  // namespace cocos2d
