// Layers that fill their content size: one colour, a linear gradient between
// two colours, or a radial gradient around a centre.
#pragma once

#include "engine/CCBlendFunc.h"
#include "engine/CCLayer.h"

namespace cocos2d {

class LayerColor : public Layer {
public:
    // Window-sized (zero without a view), transparent black.
    static LayerColor* create();
    // Window-sized.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);

    // The colour's alpha is the node's opacity.
    void setFillColor(const Color4B& color);
    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }

    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

// The colour runs from the start colour to the end colour along the vector
// (default (0, -1): start at the top). Compressed interpolation (the default)
// stretches the run so both colours are reached at the far corners for any
// direction; without it the run spans the rectangle's diagonal.
class LayerGradient : public LayerColor {
public:
    static LayerGradient* create();
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& vector);

    bool init() override;
    bool initWithColor(const Color4B& start, const Color4B& end);
    bool initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector);

    const Color3B& getStartColor() const { return _color; }
    void setStartColor(const Color3B& color) { setColor(color); }
    const Color3B& getEndColor() const { return _endColor; }
    void setEndColor(const Color3B& color) { _endColor = color; }
    uint8_t getStartOpacity() const { return _startOpacity; }
    void setStartOpacity(uint8_t opacity) { _startOpacity = opacity; }
    uint8_t getEndOpacity() const { return _endOpacity; }
    void setEndOpacity(uint8_t opacity) { _endOpacity = opacity; }
    const Vec2& getVector() const { return _alongVector; }
    void setVector(const Vec2& vector) { _alongVector = vector; }
    bool isCompressedInterpolation() const { return _compressedInterpolation; }
    void setCompressedInterpolation(bool compressed) { _compressedInterpolation = compressed; }

    void draw(Renderer* renderer, const AffineTransform& transform) override;

private:
    Color3B _endColor;
    uint8_t _startOpacity = 255;
    uint8_t _endOpacity = 255;
    Vec2 _alongVector{0.0f, -1.0f};
    bool _compressedInterpolation = true;
};

// The start colour fills the disc of radius × expand around the centre; from
// there to the radius it blends into the end colour, which fills the rest of
// the content rectangle.
class LayerRadialGradient : public Layer {
public:
    static LayerRadialGradient* create();
    static LayerRadialGradient* create(const Color4B& start, const Color4B& end, float radius, const Vec2& center,
                                       float expand);

    bool init() override;
    bool initWithColor(const Color4B& start, const Color4B& end, float radius, const Vec2& center, float expand);

    void setStartColor(const Color4B& color) { _startColor = color; }
    void setStartColor(const Color3B& color) { _startColor = Color4B(color, _startColor.a); }
    Color4B getStartColor() const { return _startColor; }
    Color3B getStartColor3B() const { return Color3B(_startColor.r, _startColor.g, _startColor.b); }
    void setStartOpacity(uint8_t opacity) { _startColor.a = opacity; }
    uint8_t getStartOpacity() const { return _startColor.a; }
    void setEndColor(const Color4B& color) { _endColor = color; }
    void setEndColor(const Color3B& color) { _endColor = Color4B(color, _endColor.a); }
    Color4B getEndColor() const { return _endColor; }
    Color3B getEndColor3B() const { return Color3B(_endColor.r, _endColor.g, _endColor.b); }
    void setEndOpacity(uint8_t opacity) { _endColor.a = opacity; }
    uint8_t getEndOpacity() const { return _endColor.a; }
    // Node space.
    void setCenter(const Vec2& center) { _center = center; }
    Vec2 getCenter() const { return _center; }
    void setRadius(float radius) { _radius = radius; }
    float getRadius() const { return _radius; }
    // 0..1: the share of the radius filled with the start colour alone.
    void setExpand(float expand) { _expand = expand; }
    float getExpand() const { return _expand; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }

    void draw(Renderer* renderer, const AffineTransform& transform) override;

private:
    Color4B _startColor{0, 0, 0, 0};
    Color4B _endColor{0, 0, 0, 0};
    Vec2 _center;
    float _radius = 0.0f;
    float _expand = 0.0f;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace cocos2d
