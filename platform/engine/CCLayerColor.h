// A node filled with one colour over its content size.
#pragma once

#include "engine/CCNode.h"

namespace cocos2d {

class LayerColor : public Node {
public:
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    // The colour's alpha is the node's opacity.
    void setFillColor(const Color4B& color);
    void draw(Renderer* renderer, const AffineTransform& transform) override;
};

}  // namespace cocos2d
