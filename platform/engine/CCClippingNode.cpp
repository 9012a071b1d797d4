/*
 * Draws a node's children through a mask: a stencil node's shape, or a scissor rectangle. The
 * stencil is not a child; the clipping node holds a reference to it and passes its own enter and
 * exit events on. On a clipped visit the state manager is called before the stencil, between the
 * stencil and the content, and after the content, and that order has to stay. The rectangle
 * variant needs no stencil and wraps the normal visit in one scissor push and pop.
 */
#include "engine/CCClippingNode.h"

#include "engine/CCLog.h"

namespace cocos2d {

ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* node = new ClippingNode();
    if (!node->init(stencil)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

ClippingNode::ClippingNode() = default;

bool ClippingNode::init(Node* stencil) {
    if (!Node::init()) return false;
    setStencil(stencil);
    return true;
}

ClippingNode::~ClippingNode() {
    if (_stencil != nullptr) {
        holdStencil(_stencil, nullptr);
        _stencil->unscheduleAllCallbacks();
        _stencil->release();
        _stencil = nullptr;
    }
}

void ClippingNode::setStencil(Node* stencil) {
    if (_stencil == stencil) return;
    // Checked before anything changes, so a refused stencil leaves the old one retained and
    // running.
    if (const char* refusal = refusalAsStencil(this, stencil)) {
        log("ClippingNode::setStencil: %s", refusal);
        return;
    }
    holdStencil(_stencil, stencil);
    if (_stencil != nullptr) {
        // The old stencil has to exit before its release, which may destroy it.
        if (_stencil->isRunning()) {
            _stencil->onExitTransitionDidStart();
            _stencil->onExit();
        }
        _stencil->release();
    }
    _stencil = stencil;
    if (_stencil != nullptr) {
        _stencil->retain();
        if (isRunning()) _stencil->onEnter();
    }
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (_stencil != nullptr) _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (_stencil != nullptr) _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    if (_stencil != nullptr) _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    // A stencil that has already exited is not exited a second time.
    if (_stencil != nullptr && _stencil->isRunning()) _stencil->onExit();
    Node::onExit();
}

void ClippingNode::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    if (!_visible || renderer == nullptr) return;
    // Without a stencil nothing is clipped.
    if (_stencil == nullptr) {
        Node::visit(renderer, parentTransform);
        return;
    }
    const AffineTransform world = getNodeToParentAffineTransform().concat(parentTransform);
    _stencilStateManager.onBeforeVisit(renderer);
    visitHeld(_stencil, renderer, world);
    _stencilStateManager.onAfterDrawStencil(renderer);
    sortAllChildren();
    // One index runs through both loops. With sorted z-orders -2, -1, 0, 3 the first loop stops at
    // the child with 0, the node draws itself, and the second loop carries on from there.
    size_t i = 0;
    while (i < _children.size() && _children[i]->getLocalZOrder() < 0) i = visitChildAt(_children, i, renderer, world);
    draw(renderer, world);
    while (i < _children.size()) i = visitChildAt(_children, i, renderer, world);
    _stencilStateManager.onAfterVisit(renderer);
}

// ---- ClippingRectangleNode ----

ClippingRectangleNode* ClippingRectangleNode::create() {
    auto* node = new ClippingRectangleNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

ClippingRectangleNode* ClippingRectangleNode::create(const Rect& clippingRegion) {
    ClippingRectangleNode* node = create();
    if (node != nullptr) node->setClippingRegion(clippingRegion);
    return node;
}

void ClippingRectangleNode::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    if (!_visible || renderer == nullptr) return;
    if (!_clippingEnabled) {
        Node::visit(renderer, parentTransform);
        return;
    }
    const AffineTransform world = getNodeToParentAffineTransform().concat(parentTransform);
    // The scissor box needs the full world transform, while Node::visit below takes the parent's,
    // as in the unclipped path.
    renderer->pushScissor(world.apply(_clippingRegion));
    Node::visit(renderer, parentTransform);
    renderer->popScissor();
}

}  // namespace cocos2d
