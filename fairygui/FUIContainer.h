// Display nodes of components: the container clips what it draws, to a
// rectangle (scissor, nesting inside an enclosing clip) or to a stencil node
// (a component's mask); the inner container holds the children and is placed
// in top-down coordinates.
#pragma once

#include <memory>

#include "engine/CCNode.h"
#include "engine/CCStencilStateManager.h"

namespace fairygui {

class GObject;

class FUIContainer : public cocos2d::Node {
public:
    static FUIContainer* create();

    FUIContainer();
    ~FUIContainer() override;

    // The UI object whose display node this is (not held).
    GObject* gOwner = nullptr;

    // ----- rectangle clipping -----
    void setClippingEnabled(bool value);
    bool isClippingEnabled() const;
    // Local engine coordinates (y up).
    void setClippingRegion(const cocos2d::Rect& clippingRegion);
    const cocos2d::Rect& getClippingRegion() const;
    // The screen rectangle of the last scissor (design units); for tests and tools.
    const cocos2d::Rect& getClippingRect() const;

    // ----- stencil clipping -----
    cocos2d::Node* getStencil() const;
    // Refused (logged, the old stencil kept) as Node::refusalAsStencil says,
    // so a mask counts in the tree's depth like a clipping node's stencil.
    void setStencil(cocos2d::Node* stencil);
    cocos2d::Node* drawnStencil() const override { return getStencil(); }
    float getAlphaThreshold() const;
    void setAlphaThreshold(float alphaThreshold);
    bool isInverted() const;
    void setInverted(bool inverted);

    // ----- overrides -----
    void setGlobalZOrder(float globalZOrder) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void visit(cocos2d::Renderer* renderer, const cocos2d::AffineTransform& parentTransform) override;
    void setCameraMask(unsigned short mask, bool applyChildren = true) override;

    // The intersection rule of nested clips: empty (all zero) when either is
    // empty or they do not overlap.
    static cocos2d::Rect intersectClip(const cocos2d::Rect& a, const cocos2d::Rect& b);

private:
    struct RectClippingSupport {
        cocos2d::Rect clippingRegion;
        bool clippingEnabled = false;
        bool scissorOldState = false;
        cocos2d::Rect clippingOldRect;
        cocos2d::Rect clippingRect;
        bool clippingRectDirty = true;
        // What the clipping rectangle was computed from.
        cocos2d::AffineTransform lastTransform;
        cocos2d::Size lastContentSize;
        cocos2d::Rect lastRegion;
    };
    struct StencilClippingSupport {
        cocos2d::Node* stencil = nullptr;
        cocos2d::StencilStateManager stencilStateManager;
    };

    void beginScissor(cocos2d::Renderer* renderer, const cocos2d::AffineTransform& world);
    void endScissor(cocos2d::Renderer* renderer);
    void visitStencil(cocos2d::Renderer* renderer, const cocos2d::AffineTransform& parentTransform);
    StencilClippingSupport* stencilSupport();

    std::unique_ptr<RectClippingSupport> _rectClippingSupport;
    std::unique_ptr<StencilClippingSupport> _stencilClippingSupport;
    bool _enterTransitionFinished = false;
};

class FUIInnerContainer : public cocos2d::Node {
public:
    static FUIInnerContainer* create();

    // Top-down position: (x, parent content height - y). Needs a parent.
    // (A scroll reads it several times per frame: inline.)
    cocos2d::Vec2 getPosition2() const { return cocos2d::Vec2(_position.x, parentHeight() - _position.y); }
    void setPosition2(const cocos2d::Vec2& position);
    void setPosition2(float x, float y) { setPosition2(cocos2d::Vec2(x, y)); }
    float getPositionY2() const { return parentHeight() - _position.y; }
    void setPositionY2(float y);

private:
    float parentHeight() const { return _parent != nullptr ? _parent->getContentSize().height : 0.0f; }
};

}  // namespace fairygui
