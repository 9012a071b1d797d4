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

    Node* getStencil() const { return _stencil; }
    // Retained; the previous stencil is released.
    void setStencil(Node* stencil);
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

}  // namespace cocos2d
