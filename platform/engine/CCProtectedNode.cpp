/*
 * Runs a second list of children through Node code that works on one list. Adding and removing
 * pass a child through the ordinary list for a moment, so that Node does the linking and the
 * reference counting, and the pointer then changes lists. The life-cycle overrides call Node's own
 * step and repeat it for the protected children over a retained copy, since callbacks may alter
 * the list meanwhile. _reorderProtectedChildDirty marks a sort that is still to be done; it is
 * made up before drawing or when the sorted list is asked for.
 */
#include "engine/CCProtectedNode.h"

#include <algorithm>

#include "engine/CCLog.h"

namespace cocos2d {

namespace {

// Keeps a list's entries alive while a life-cycle step walks a copy of it.
class ProtectedChildWalk {
public:
    explicit ProtectedChildWalk(const std::vector<Node*>& nodes) : _nodes(nodes) {
        for (Node* n : _nodes) n->retain();
    }
    ~ProtectedChildWalk() {
        for (Node* n : _nodes) n->release();
    }
    ProtectedChildWalk(const ProtectedChildWalk&) = delete;
    ProtectedChildWalk& operator=(const ProtectedChildWalk&) = delete;
    const std::vector<Node*>& nodes() const { return _nodes; }

private:
    std::vector<Node*> _nodes;
};

}  // namespace

// The new node belongs to the autorelease pool, so a caller who wants to keep it must retain it or
// add it to a parent.
ProtectedNode* ProtectedNode::create() {
    auto* node = new ProtectedNode();
    node->init();
    node->autorelease();
    return node;
}

ProtectedNode::~ProtectedNode() {
    // The node's own teardown unlinks and releases them with the others.
    _children.insert(_children.end(), _protectedChildren.begin(), _protectedChildren.end());
    // The references moved along with the pointers, so they must not be released here as well.
    _protectedChildren.clear();
}

void ProtectedNode::addProtectedChild(Node* child) {
    addProtectedChild(child, child != nullptr ? child->getLocalZOrder() : 0, child != nullptr ? child->getTag() : 0);
}

void ProtectedNode::addProtectedChild(Node* child, int localZOrder) {
    addProtectedChild(child, localZOrder, child != nullptr ? child->getTag() : 0);
}

void ProtectedNode::addProtectedChild(Node* child, int localZOrder, int tag) {
    if (child == nullptr || child == this) return;
    if (child->getParent() != nullptr) {
        log("ProtectedNode::addProtectedChild: the child already has a parent");
        return;
    }
    // Refuses an ancestor as a child, which would close the tree into a ring.
    for (const Node* p = this; p != nullptr; p = p->getParent()) {
        if (p == child) return;
    }
    // Attach through a plain add, then move the child into the protected list
    // (the ordinary list never keeps it).
    child->retain();
    Node::addChild(child, localZOrder, tag);
    // The add may have been refused, or a callback during it may have taken the child away again.
    // Then nothing is moved, and the extra reference taken above only kept the pointer valid for
    // this test.
    if (child->getParent() != this) {
        child->release();
        return;
    }
    _children.erase(std::find(_children.begin(), _children.end(), child));
    _protectedChildren.push_back(child);  // takes the reference of the add
    child->release();
    _reorderProtectedChildDirty = true;
}

Node* ProtectedNode::getProtectedChildByTag(int tag) {
    for (Node* child : _protectedChildren)
        if (child->getTag() == tag) return child;
    return nullptr;
}

void ProtectedNode::removeProtectedChild(Node* child, bool cleanup) {
    if (child == nullptr) return;
    // A child that is not in the protected list is left alone, even if it is an ordinary child of
    // this node.
    auto it = std::find(_protectedChildren.begin(), _protectedChildren.end(), child);
    if (it == _protectedChildren.end()) return;
    // Back into the ordinary list for the detach, which then drops it.
    _protectedChildren.erase(it);
    // Node::removeChild looks in the ordinary list, so the child has to be there for its parent
    // link and reference to be dropped.
    _children.push_back(child);
    Node::removeChild(child, cleanup);
}

// Only the first child with the tag goes; others with the same tag stay.
void ProtectedNode::removeProtectedChildByTag(int tag, bool cleanup) {
    if (Node* child = getProtectedChildByTag(tag)) removeProtectedChild(child, cleanup);
}

void ProtectedNode::removeAllProtectedChildren() { removeAllProtectedChildrenWithCleanup(true); }

void ProtectedNode::removeAllProtectedChildrenWithCleanup(bool cleanup) {
    while (!_protectedChildren.empty()) removeProtectedChild(_protectedChildren.back(), cleanup);
}

void ProtectedNode::reorderProtectedChild(Node* child, int localZOrder) {
    if (child == nullptr || std::find(_protectedChildren.begin(), _protectedChildren.end(), child) == _protectedChildren.end())
        return;
    child->_setLocalZOrder(localZOrder);
    // The new arrival number puts the child behind siblings that share its z-order, as if it had
    // just been added.
    child->updateOrderOfArrival();
    _reorderProtectedChildDirty = true;
}

void ProtectedNode::sortAllProtectedChildren() {
    // While the node is visited the order must hold still, because visit() walks the list by
    // index. The flag stays set, so the sort is made up later.
    if (!_reorderProtectedChildDirty || isVisiting()) return;
    sortByOrder(_protectedChildren);
    _reorderProtectedChildDirty = false;
}

// Unlike sortAllProtectedChildren(), this does not ask isVisiting(), so it sorts even when that
// one would put it off.
void ProtectedNode::sortChildrenForVisit() {
    Node::sortChildrenForVisit();
    if (!_reorderProtectedChildDirty) return;
    sortByOrder(_protectedChildren);
    _reorderProtectedChildDirty = false;
}

// The reference is to the live list, so adding or removing protected children while looping over
// it breaks the loop.
const std::vector<Node*>& ProtectedNode::getProtectedChildren() {
    sortAllProtectedChildren();
    return _protectedChildren;
}

// Passes white as the parent's colour in place of this node's. The effect lasts until the next
// updateDisplayedColor() that cascades.
void ProtectedNode::disableCascadeColor() {
    for (Node* child : _protectedChildren) child->updateDisplayedColor(Color3B::WHITE);
}

void ProtectedNode::disableCascadeOpacity() {
    for (Node* child : _protectedChildren) child->updateDisplayedOpacity(255);
}

// Order is protected below zero, ordinary below zero, the node itself, the remaining protected,
// the remaining ordinary. With protected z -1 and 2 and ordinary z -1 and 0, the protected child
// at 2 is still drawn before the ordinary one at 0: z is not compared across the lists.
void ProtectedNode::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    if (!_visible || renderer == nullptr) return;
    const AffineTransform world = getNodeToParentAffineTransform().concat(parentTransform);
    sortAllChildren();
    sortAllProtectedChildren();
    // Indices are used, not iterators, and visitChildAt returns where to go on.
    size_t i = 0;
    size_t j = 0;
    while (j < _protectedChildren.size() && _protectedChildren[j]->getLocalZOrder() < 0)
        j = visitChildAt(_protectedChildren, j, renderer, world);
    while (i < _children.size() && _children[i]->getLocalZOrder() < 0) i = visitChildAt(_children, i, renderer, world);
    draw(renderer, world);
    while (j < _protectedChildren.size()) j = visitChildAt(_protectedChildren, j, renderer, world);
    while (i < _children.size()) i = visitChildAt(_children, i, renderer, world);
}

void ProtectedNode::onEnter() {
    Node::onEnter();
    ProtectedChildWalk walk(_protectedChildren);
    // A child may have left this node, or have been entered already, through a callback earlier in
    // the walk; both are skipped.
    for (Node* child : walk.nodes())
        if (child->getParent() == this && !child->isRunning()) child->onEnter();
}

void ProtectedNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    ProtectedChildWalk walk(_protectedChildren);
    for (Node* child : walk.nodes())
        if (child->getParent() == this) child->onEnterTransitionDidFinish();
}

void ProtectedNode::onExitTransitionDidStart() {
    Node::onExitTransitionDidStart();
    ProtectedChildWalk walk(_protectedChildren);
    for (Node* child : walk.nodes())
        if (child->getParent() == this) child->onExitTransitionDidStart();
}

// The reverse of onEnter(): protected children leave first, while the node itself has not yet
// exited.
void ProtectedNode::onExit() {
    {
        ProtectedChildWalk walk(_protectedChildren);
        for (Node* child : walk.nodes())
            if (child->getParent() == this && child->isRunning()) child->onExit();
    }
    Node::onExit();
}

void ProtectedNode::cleanup() {
    Node::cleanup();
    ProtectedChildWalk walk(_protectedChildren);
    for (Node* child : walk.nodes())
        if (child->getParent() == this) child->cleanup();
}

void ProtectedNode::updateDisplayedOpacity(uint8_t parentOpacity) {
    Node::updateDisplayedOpacity(parentOpacity);
    if (!_cascadeOpacityEnabled) return;
    // Node's step above has just worked out _displayedOpacity, and the children take that as their
    // parent's value.
    for (Node* child : _protectedChildren) child->updateDisplayedOpacity(_displayedOpacity);
}

void ProtectedNode::updateDisplayedColor(const Color3B& parentColor) {
    Node::updateDisplayedColor(parentColor);
    if (!_cascadeColorEnabled) return;
    for (Node* child : _protectedChildren) child->updateDisplayedColor(_displayedColor);
}

void ProtectedNode::setCameraMask(unsigned short mask, bool applyChildren) {
    Node::setCameraMask(mask, applyChildren);
    if (!applyChildren) return;
    for (Node* child : _protectedChildren) child->setCameraMask(mask, true);
}

}  // namespace cocos2d
