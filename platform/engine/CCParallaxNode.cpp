/*
 * Moves each listed child against its node's own movement so layers appear to scroll at different
 * speeds. addChild records a ratio and offset per child, and visit turns them into positions just
 * before the base class draws. The list holds plain pointers, so both removal methods drop entries
 * before the base class lets the children go.
 */
#include "engine/CCParallaxNode.h"

#include <algorithm>

namespace cocos2d {

ParallaxNode* ParallaxNode::create() {
    auto* node = new ParallaxNode();
    node->init();
    node->autorelease();
    return node;
}

void ParallaxNode::addChild(Node* child, int localZOrder, const Vec2& ratio, const Vec2& offset) {
    if (child == nullptr || child->getParent() != nullptr || child == this) return;
    // Where it stands before the first frame: the node has not moved yet.
    child->setPosition(offset);
    Node::addChild(child, localZOrder, child->getTag());
    // A child the base class did not take must not be listed.
    if (child->getParent() != this) return;
    _parallax.push_back({child, ratio, offset});
    // Forces the next visit to place the newcomer even if the node stands still.
    _placed = false;
}

void ParallaxNode::removeChild(Node* child, bool cleanup) {
    _parallax.erase(std::remove_if(_parallax.begin(), _parallax.end(),
                                   [child](const ParallaxEntry& e) { return e.child == child; }),
                    _parallax.end());
    Node::removeChild(child, cleanup);
}

void ParallaxNode::removeAllChildrenWithCleanup(bool cleanup) {
    _parallax.clear();
    Node::removeAllChildrenWithCleanup(cleanup);
}

bool ParallaxNode::getParallax(const Node* child, Vec2* ratio, Vec2* offset) const {
    for (const ParallaxEntry& e : _parallax) {
        if (e.child != child) continue;
        if (ratio != nullptr) *ratio = e.ratio;
        if (offset != nullptr) *offset = e.offset;
        return true;
    }
    return false;
}

Vec2 ParallaxNode::absolutePosition() const {
    Vec2 sum = _position;
    for (const Node* p = _parent; p != nullptr; p = p->getParent()) sum = sum + p->getPosition();
    return sum;
}

void ParallaxNode::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    const Vec2 moved = absolutePosition();
    if (!_placed || moved != _lastPosition) {
        for (const ParallaxEntry& e : _parallax) {
            // Node at x 100, ratio 0.25, offset 10: -100 + 25 + 10 = -65, which is 35 in the
            // world.
            e.child->setPosition(Vec2(-moved.x + moved.x * e.ratio.x + e.offset.x,
                                      -moved.y + moved.y * e.ratio.y + e.offset.y));
        }
        _lastPosition = moved;
        _placed = true;
    }
    Node::visit(renderer, parentTransform);
}

}  // namespace cocos2d
