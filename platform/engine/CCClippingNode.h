// A node whose children draw only where its stencil node draws (or, inverted,
// only where it does not). The stencil is drawn into a bit of the stencil
// buffer, never to the screen; it is positioned in the clipping node's space.
#pragma once

#include "engine/CCNode.h"
#include "engine/CCStencilStateManager.h"

namespace cocos2d {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    ClippingNode();
    ~ClippingNode() override;

    using Node::init;
    // Node::init, then the stencil (may be null).
    virtual bool init(Node* stencil);
    // True while there are children to clip.
    virtual bool hasContent() const { return !_children.empty(); }

    Node* getStencil() const { return _stencil; }
    // Retained; the previous stencil is released. Refused (logged, the old
    // stencil kept) as Node::refusalAsStencil says: the node itself, one it
    // hangs from, another node's stencil, a node with a parent outside this
    // one, a tree the stencil would make too deep.
    void setStencil(Node* stencil);
    Node* drawnStencil() const override { return _stencil; }
    float getAlphaThreshold() const { return _stencilStateManager.getAlphaThreshold(); }
    void setAlphaThreshold(float threshold) { _stencilStateManager.setAlphaThreshold(threshold); }
    bool isInverted() const { return _stencilStateManager.isInverted(); }
    void setInverted(bool inverted) { _stencilStateManager.setInverted(inverted); }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void visit(Renderer* renderer, const AffineTransform& parentTransform) override;

private:
    Node* _stencil = nullptr;
    StencilStateManager _stencilStateManager;
};

// Clips its children to a rectangle of its own space (a scissor box), while
// clipping is enabled.
class ClippingRectangleNode : public Node {
public:
    static ClippingRectangleNode* create();
    static ClippingRectangleNode* create(const Rect& clippingRegion);

    const Rect& getClippingRegion() const { return _clippingRegion; }
    void setClippingRegion(const Rect& clippingRegion) { _clippingRegion = clippingRegion; }
    bool isClippingEnabled() const { return _clippingEnabled; }
    void setClippingEnabled(bool enabled) { _clippingEnabled = enabled; }

    void visit(Renderer* renderer, const AffineTransform& parentTransform) override;

private:
    Rect _clippingRegion;
    bool _clippingEnabled = true;
};

}  // namespace cocos2d
