// A node whose children move at their own ratio of the node's movement in
// the world (backgrounds behind, foregrounds in front), each from an offset.
#pragma once

#include "engine/CCNode.h"

namespace cocos2d {

class ParallaxNode : public Node {
public:
    static ParallaxNode* create();

    // The child sits at offset + ratio * (how far the node moved) - that move,
    // so a ratio of 1 moves with the node and 0 stays put in the world.
    // Null adds nothing.
    void addChild(Node* child, int localZOrder, const Vec2& ratio, const Vec2& offset);
    using Node::addChild;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void visit(Renderer* renderer, const AffineTransform& parentTransform) override;

    // The ratio and offset a child was added with (false when it was not).
    bool getParallax(const Node* child, Vec2* ratio, Vec2* offset) const;

private:
    struct ParallaxEntry {
        Node* child;  // a child, so alive while listed
        Vec2 ratio;
        Vec2 offset;
    };
    // The sum of the positions up to the root.
    Vec2 absolutePosition() const;

    std::vector<ParallaxEntry> _parallax;
    Vec2 _lastPosition{-1000.0f, -1000.0f};
    bool _placed = false;
};

}  // namespace cocos2d
