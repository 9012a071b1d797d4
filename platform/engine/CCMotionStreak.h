// A fading trail behind a moving node: every update records the node's
// position when it moved at least the minimum segment, and the trail is drawn
// as a band of the stroke's width whose alpha fades over the fade time.
#pragma once

#include <string>
#include <vector>

#include "engine/CCBlendFunc.h"
#include "engine/CCMathTypes.h"
#include "engine/CCNode.h"

namespace cocos2d {

class Texture2D;

class MotionStreak : public Node {
public:
    // fade: seconds a point lives; minSeg: the least distance between points
    // (negative: stroke / 5); stroke: the band's width.
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture);
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color, const std::string& path);
    MotionStreak() = default;
    ~MotionStreak() override;

    bool initWithFade(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture);
    bool initWithFade(float fade, float minSeg, float stroke, const Color3B& color, const std::string& path);

    void tintWithColor(const Color3B& color);
    // Forgets every point.
    void reset();

    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    bool isFastMode() const { return _fastMode; }
    void setFastMode(bool fastMode) { _fastMode = fastMode; }
    float getStroke() const { return _stroke; }
    void setStroke(float stroke) { _stroke = stroke; }
    bool isStartingPositionInitialized() const { return _startingPositionInitialized; }
    void setStartingPositionInitialized(bool on) { _startingPositionInitialized = on; }

    // The trail follows this position, not the node's transform.
    void setPosition(const Vec2& position) override;
    void setPosition(float x, float y) override { setPosition(Vec2(x, y)); }
    const Vec2& getTrailPosition() const { return _positionR; }
    void update(float dt) override;
    void draw(Renderer* renderer, const AffineTransform& transform) override;

    size_t getPointCount() const { return _points.size(); }

protected:
    struct TrailPoint {
        Vec2 pos;
        float age = 0.0f;
    };
    Texture2D* _texture = nullptr;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    bool _fastMode = false;
    bool _startingPositionInitialized = false;
    float _stroke = 0.0f;
    float _fadeTime = 1.0f;
    float _minSeg = 0.0f;
    Vec2 _positionR;
    std::vector<TrailPoint> _points;
};

// The same trail in 3-D: the band is swept along an axis. Kept as data (the
// 2-D renderer draws no 3-D band).
class MotionStreak3D : public Node {
public:
    static MotionStreak3D* create(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture);
    static MotionStreak3D* create(float fade, float minSeg, float stroke, const Color3B& color,
                                  const std::string& path);
    MotionStreak3D() = default;
    ~MotionStreak3D() override;

    bool initWithFade(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture);
    bool initWithFade(float fade, float minSeg, float stroke, const Color3B& color, const std::string& path);
    void tintWithColor(const Color3B& color) { setColor(color); }
    void reset() { _pointCount = 0; }

    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    float getStroke() const { return _stroke; }
    void setStroke(float stroke) { _stroke = stroke; }
    bool isStartingPositionInitialized() const { return _startingPositionInitialized; }
    void setStartingPositionInitialized(bool on) { _startingPositionInitialized = on; }
    // Stored normalised (a zero vector stays zero).
    void setSweepAxis(const Vec3& axis);
    const Vec3& getSweepAxis() const { return _sweepAxis; }

private:
    Texture2D* _texture = nullptr;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    bool _startingPositionInitialized = false;
    float _stroke = 0.0f;
    float _fadeTime = 1.0f;
    float _minSeg = 0.0f;
    unsigned _pointCount = 0;
    Vec3 _sweepAxis{0.0f, 1.0f, 0.0f};
};

}  // namespace cocos2d
