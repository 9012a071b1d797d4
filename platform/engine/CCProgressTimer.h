// Shows part of a sprite by a percentage: a bar growing from the midpoint
// along the change rate's axes, or a radial sweep clockwise from twelve
// o'clock around the midpoint.
#pragma once

#include "engine/CCNode.h"

namespace cocos2d {

class Sprite;

class ProgressTimer : public Node {
public:
    enum class Type { RADIAL = 0, BAR = 1 };

    // Null for a null sprite.
    static ProgressTimer* create(Sprite* sprite);
    ProgressTimer() = default;
    ~ProgressTimer() override;

    // Radial, 0 %, midpoint (0.5, 0.5), bar rate (1, 1); false for a null sprite.
    bool initWithSprite(Sprite* sprite);

    Sprite* getSprite() const { return _sprite; }
    // Retained; takes the sprite's content size.
    void setSprite(Sprite* sprite);
    Type getType() const { return _type; }
    void setType(Type type) { _type = type; }
    float getPercentage() const { return _percentage; }
    // Clamped to 0..100 (a NaN counts as 0).
    void setPercentage(float percentage);
    bool isReverseDirection() const { return _reverseDirection; }
    void setReverseDirection(bool reverse) { _reverseDirection = reverse; }
    Vec2 getMidpoint() const { return _midpoint; }
    // Clamped to 0..1 on both axes.
    void setMidpoint(const Vec2& point);
    const Vec2& getBarChangeRate() const { return _barChangeRate; }
    void setBarChangeRate(const Vec2& rate) { _barChangeRate = rate; }

    void draw(Renderer* renderer, const AffineTransform& transform) override;

private:
    Sprite* _sprite = nullptr;
    Type _type = Type::RADIAL;
    float _percentage = 0.0f;
    bool _reverseDirection = false;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barChangeRate{1.0f, 1.0f};
};

}  // namespace cocos2d
