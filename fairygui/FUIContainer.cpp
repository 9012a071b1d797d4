/*
 * Clips the drawing of a node's subtree, through the renderer's scissor or through a stencil node.
 * The settings of the two kinds sit in separate records, made by the first setter that needs them,
 * so the getters must answer for a missing record too. visit() picks the path: a set stencil wins,
 * then an enabled rectangle, then the plain Node visit. The stencil is retained here but is not a
 * child, so the overrides hand enter, exit, z order and camera mask on to it. The inner container
 * at the end turns top-down positions into engine ones.
 */
#include "fairygui/FUIContainer.h"

#include <algorithm>

#include "engine/CCLog.h"
#include "engine/CCRenderer.h"

namespace fairygui {

using cocos2d::AffineTransform;
using cocos2d::Node;
using cocos2d::Rect;
using cocos2d::Renderer;
using cocos2d::Vec2;

namespace {
// The region and rectangle getters return references, so the answer for a missing record must be
// an object that outlives the call.
const Rect kZeroRect;
}

FUIContainer* FUIContainer::create() {
    auto* container = new FUIContainer();
    container->setTypeName("FUIContainer");
    // The node is not in the autorelease pool yet, so a failed init can delete it directly. On
    // success the pool holds the one reference, and the caller must retain the node or add it to a
    // parent to keep it.
    if (!container->init()) {
        delete container;
        return nullptr;
    }
    container->autorelease();
    return container;
}

FUIContainer::FUIContainer() = default;

FUIContainer::~FUIContainer() {
    _rectClippingSupport.reset();
    if (_stencilClippingSupport) {
        if (Node* stencil = _stencilClippingSupport->stencil) {
            // A mask that animates must not keep running once nothing draws it.
            stencil->stopAllActions();
            // Done while our reference still keeps the stencil alive; the release below may
            // destroy it.
            holdStencil(stencil, nullptr);
            stencil->release();
            _stencilClippingSupport->stencil = nullptr;
        }
        _stencilClippingSupport.reset();
    }
}

// ---------------------------------------------------------------- rectangle clipping

void FUIContainer::setClippingEnabled(bool value) {
    if (!_rectClippingSupport) {
        // A missing record already reads as disabled, so none is made to say so.
        if (!value) return;
        _rectClippingSupport = std::make_unique<RectClippingSupport>();
    }
    _rectClippingSupport->clippingEnabled = value;
}

bool FUIContainer::isClippingEnabled() const { return _rectClippingSupport && _rectClippingSupport->clippingEnabled; }

// Keeps the region without switching clipping on. No dirty flag is set: beginScissor compares the
// region with the one it last used and finds the change itself.
void FUIContainer::setClippingRegion(const Rect& clippingRegion) {
    if (!_rectClippingSupport) _rectClippingSupport = std::make_unique<RectClippingSupport>();
    _rectClippingSupport->clippingRegion = clippingRegion;
}

const Rect& FUIContainer::getClippingRegion() const {
    return _rectClippingSupport ? _rectClippingSupport->clippingRegion : kZeroRect;
}

// This is the container's own rectangle, before an enclosing clip cuts it, as beginScissor
// intersects a copy. It is brought up to date by a clipped visit, not by the setters.
const Rect& FUIContainer::getClippingRect() const {
    return _rectClippingSupport ? _rectClippingSupport->clippingRect : kZeroRect;
}

// Example: (0, 0, 10, 10) with (5, 5, 10, 10) has left 5, right 10, bottom 5, top 10, which gives
// (5, 5, 5, 5).
Rect FUIContainer::intersectClip(const Rect& a, const Rect& b) {
    if (a.size.width == 0 || a.size.height == 0 || b.size.width == 0 || b.size.height == 0) return Rect();
    const float left = std::max(a.getMinX(), b.getMinX());
    const float right = std::min(a.getMaxX(), b.getMaxX());
    const float bottom = std::max(a.getMinY(), b.getMinY());
    const float top = std::min(a.getMaxY(), b.getMaxY());
    // Rectangles that merely touch pass this test and give a zero-width or zero-height result at
    // the shared edge instead of the all-zero one.
    if (right < left || top < bottom) return Rect();
    return Rect(left, bottom, right - left, top - bottom);
}

void FUIContainer::beginScissor(Renderer* renderer, const AffineTransform& world) {
    RectClippingSupport& rc = *_rectClippingSupport;
    // Remembered until endScissor, which must follow in the same visit: it decides between
    // restoring an outer clip and switching the scissor off.
    rc.scissorOldState = renderer->isScissorEnabled();
    // Dirty whenever what the rectangle derives from changed since it was made.
    if (world != rc.lastTransform || _contentSize != rc.lastContentSize || rc.clippingRegion != rc.lastRegion) {
        rc.clippingRectDirty = true;
    }
    if (rc.clippingRectDirty) {
        // The anchor in points is added before the transform and the anchor's share of the scaled
        // size is taken off after it. With anchor 0, position (10, 20) and scale 2, a region of
        // (0, 0, 100, 50) becomes (10, 20, 200, 100). The size uses the terms a and d alone, so
        // the result stays axis-aligned.
        const Vec2 p = world.apply(rc.clippingRegion.origin + _anchorPointInPoints);
        const float width = rc.clippingRegion.size.width * world.a;
        const float height = rc.clippingRegion.size.height * world.d;
        rc.clippingRect = Rect(p.x - width * _anchorPoint.x, p.y - height * _anchorPoint.y, width, height);
        rc.lastTransform = world;
        rc.lastContentSize = _contentSize;
        rc.lastRegion = rc.clippingRegion;
        rc.clippingRectDirty = false;
    }
    // The cut is made on a copy, because the cached rectangle must stay independent of the
    // enclosing clip, which can change without making the cache dirty.
    Rect r = rc.clippingRect;
    if (rc.scissorOldState) {
        rc.clippingOldRect = renderer->getScissorRect();
        r = intersectClip(r, rc.clippingOldRect);
    }
    renderer->setScissorInPoints(r);
}

void FUIContainer::endScissor(Renderer* renderer) {
    RectClippingSupport& rc = *_rectClippingSupport;
    // Siblings drawn later inside the outer clip still need its rectangle. The saved rectangle
    // belongs to this visit only when the scissor was already on.
    if (rc.scissorOldState) {
        renderer->setScissorInPoints(rc.clippingOldRect);
    } else {
        renderer->setScissorTestEnabled(false);
    }
}

// ---------------------------------------------------------------- stencil clipping

FUIContainer::StencilClippingSupport* FUIContainer::stencilSupport() {
    // Threshold and inversion may be set before there is a stencil, so a record does not imply
    // one; visit() tests the pointer as well.
    if (!_stencilClippingSupport) _stencilClippingSupport = std::make_unique<StencilClippingSupport>();
    return _stencilClippingSupport.get();
}

Node* FUIContainer::getStencil() const {
    return _stencilClippingSupport ? _stencilClippingSupport->stencil : nullptr;
}

void FUIContainer::setStencil(Node* stencil) {
    if (!_stencilClippingSupport) {
        if (stencil == nullptr) return;
        stencilSupport();
    }
    StencilClippingSupport& sc = *_stencilClippingSupport;
    // Setting the same stencil again must stop here: the release below could destroy it before it
    // is retained anew.
    if (sc.stencil == stencil) return;
    if (const char* refusal = refusalAsStencil(this, stencil)) {
        cocos2d::log("FUIContainer::setStencil: %s", refusal);
        return;
    }
    holdStencil(sc.stencil, stencil);
    if (sc.stencil != nullptr) {
        // The old stencil gets the exit calls a removed child would get, before our reference
        // goes.
        if (sc.stencil->isRunning()) {
            sc.stencil->onExitTransitionDidStart();
            sc.stencil->onExit();
        }
        sc.stencil->release();
        sc.stencil = nullptr;
    }
    sc.stencil = stencil;
    if (stencil != nullptr) {
        stencil->retain();
        // A container already on stage has had its own enter calls, so a stencil that arrives late
        // is brought to the same stage. Otherwise onEnter() passes the call on later.
        if (_running) {
            stencil->onEnter();
            if (_enterTransitionFinished) stencil->onEnterTransitionDidFinish();
        }
    }
}

float FUIContainer::getAlphaThreshold() const {
    return _stencilClippingSupport ? _stencilClippingSupport->stencilStateManager.getAlphaThreshold() : 1.0f;
}

void FUIContainer::setAlphaThreshold(float alphaThreshold) {
    stencilSupport()->stencilStateManager.setAlphaThreshold(alphaThreshold);
}

bool FUIContainer::isInverted() const {
    return _stencilClippingSupport && _stencilClippingSupport->stencilStateManager.isInverted();
}

void FUIContainer::setInverted(bool inverted) { stencilSupport()->stencilStateManager.setInverted(inverted); }

// ---------------------------------------------------------------- overrides

void FUIContainer::setGlobalZOrder(float globalZOrder) {
    Node::setGlobalZOrder(globalZOrder);
    if (Node* stencil = getStencil()) stencil->setGlobalZOrder(globalZOrder);
}

void FUIContainer::onEnter() {
    Node::onEnter();
    if (Node* stencil = getStencil()) stencil->onEnter();
    if (_rectClippingSupport) _rectClippingSupport->clippingRectDirty = true;
}

void FUIContainer::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    _enterTransitionFinished = true;
    if (Node* stencil = getStencil()) stencil->onEnterTransitionDidFinish();
}

void FUIContainer::onExitTransitionDidStart() {
    if (Node* stencil = getStencil()) stencil->onExitTransitionDidStart();
    _enterTransitionFinished = false;
    Node::onExitTransitionDidStart();
}

void FUIContainer::onExit() {
    if (Node* stencil = getStencil()) {
        if (stencil->isRunning()) stencil->onExit();
    }
    // Cleared here too, for an exit that comes without a transition start; setStencil reads this
    // flag.
    _enterTransitionFinished = false;
    Node::onExit();
}

void FUIContainer::setCameraMask(unsigned short mask, bool applyChildren) {
    Node::setCameraMask(mask, applyChildren);
    if (Node* stencil = getStencil()) stencil->setCameraMask(mask, applyChildren);
}

void FUIContainer::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    if (renderer == nullptr) return;
    if (_stencilClippingSupport && _stencilClippingSupport->stencil != nullptr) {
        visitStencil(renderer, parentTransform);
        return;
    }
    if (_rectClippingSupport && _rectClippingSupport->clippingEnabled) {
        // A hidden container returns before the renderer's scissor is touched.
        if (!_visible) return;
        // World is needed for the scissor alone. Node::visit gets the parent's transform, or the
        // node's own would be applied twice.
        const AffineTransform world = getNodeToParentAffineTransform().concat(parentTransform);
        beginScissor(renderer, world);
        Node::visit(renderer, parentTransform);
        endScissor(renderer);
        return;
    }
    Node::visit(renderer, parentTransform);
}

void FUIContainer::visitStencil(Renderer* renderer, const AffineTransform& parentTransform) {
    // Neither the stencil nor anything else is drawn for an empty or hidden container.
    if (!_visible || _children.empty()) return;
    StencilClippingSupport& sc = *_stencilClippingSupport;
    const AffineTransform world = getNodeToParentAffineTransform().concat(parentTransform);
    // The order is fixed: the stencil shape is drawn between the first two manager calls, the
    // content between the second and the third. The stencil is visited with the container's world
    // transform, so its position is local to the container.
    sc.stencilStateManager.onBeforeVisit(renderer);
    visitHeld(sc.stencil, renderer, world);
    sc.stencilStateManager.onAfterDrawStencil(renderer);
    sortAllChildren();
    // One index runs through both loops. With sorted z orders -1, 0 and 2, the first loop stops at
    // 1, the container draws itself, and the second loop draws the other two.
    size_t i = 0;
    while (i < _children.size() && _children[i]->getLocalZOrder() < 0) i = visitChildAt(_children, i, renderer, world);
    draw(renderer, world);
    while (i < _children.size()) i = visitChildAt(_children, i, renderer, world);
    sc.stencilStateManager.onAfterVisit(renderer);
}

// ---------------------------------------------------------------- inner container

FUIInnerContainer* FUIInnerContainer::create() {
    auto* node = new FUIInnerContainer();
    node->setTypeName("FUIInnerContainer");
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

// With a parent 80 high, y 20 is stored as 60; without a parent the height counts as 0 and it
// becomes -20. The engine value is what is kept, so set the parent's height first.
void FUIInnerContainer::setPosition2(const Vec2& position) {
    const float parentHeight = _parent != nullptr ? _parent->getContentSize().height : 0.0f;
    setPosition(Vec2(position.x, parentHeight - position.y));
}

void FUIInnerContainer::setPositionY2(float y) {
    const float parentHeight = _parent != nullptr ? _parent->getContentSize().height : 0.0f;
    setPosition(Vec2(_position.x, parentHeight - y));
}

}  // namespace fairygui
