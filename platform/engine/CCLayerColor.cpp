#include "engine/CCLayerColor.h"

#include "engine/CCRenderer.h"

namespace cocos2d {

LayerColor* LayerColor::create(const Color4B& color) { return create(color, 0.0f, 0.0f); }

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->setFillColor(color);
    layer->setContentSize(Size(width, height));
    layer->autorelease();
    return layer;
}

void LayerColor::setFillColor(const Color4B& color) {
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
}

void LayerColor::draw(Renderer* renderer, const AffineTransform& transform) {
    if (_contentSize.width <= 0 || _contentSize.height <= 0) return;
    renderer->drawQuad(nullptr, Rect(), transform, _contentSize, Color4B(_displayedColor, _displayedOpacity));
}

}  // namespace cocos2d
