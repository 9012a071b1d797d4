// Light nodes. The 2-D renderer lights nothing: lights keep their values for
// scripts (colour through the node's colour, intensity, flags, directions,
// ranges and spot angles with their cosines).
#pragma once

#include "engine/CCMathTypes.h"
#include "engine/CCNode.h"

namespace cocos2d {

enum class LightType { DIRECTIONAL = 0, POINT = 1, SPOT = 2, AMBIENT = 3 };
// Which light slot a light takes (bit values, as cameras' flags).
enum class LightFlag {
    LIGHT0 = 1,
    LIGHT1 = 1 << 1,
    LIGHT2 = 1 << 2,
    LIGHT3 = 1 << 3,
    LIGHT4 = 1 << 4,
    LIGHT5 = 1 << 5,
    LIGHT6 = 1 << 6,
    LIGHT7 = 1 << 7,
    LIGHT8 = 1 << 8,
    LIGHT9 = 1 << 9,
    LIGHT10 = 1 << 10,
    LIGHT11 = 1 << 11,
    LIGHT12 = 1 << 12,
};

class BaseLight : public Node {
public:
    virtual LightType getLightType() const = 0;
    float getIntensity() const { return _intensity; }
    void setIntensity(float intensity) { _intensity = intensity; }
    LightFlag getLightFlag() const { return _lightFlag; }
    void setLightFlag(LightFlag flag) { _lightFlag = flag; }
    bool isEnabled() const { return _enabled; }
    void setEnabled(bool enabled) { _enabled = enabled; }

protected:
    float _intensity = 1.0f;
    LightFlag _lightFlag = LightFlag::LIGHT0;
    bool _enabled = true;
};

class AmbientLight : public BaseLight {
public:
    static AmbientLight* create(const Color3B& color);
    LightType getLightType() const override { return LightType::AMBIENT; }
};

class DirectionLight : public BaseLight {
public:
    static DirectionLight* create(const Vec3& direction, const Color3B& color);
    LightType getLightType() const override { return LightType::DIRECTIONAL; }
    // The direction in the light's own space, and turned by its ancestors'
    // rotations (unit length; zero for a zero direction).
    void setDirection(const Vec3& dir) { _direction = dir; }
    const Vec3& getDirection() const { return _direction; }
    Vec3 getDirectionInWorld() const;

protected:
    Vec3 _direction = Vec3(0.0f, 0.0f, -1.0f);
};

class PointLight : public BaseLight {
public:
    static PointLight* create(const Vec3& position, const Color3B& color, float range);
    LightType getLightType() const override { return LightType::POINT; }
    float getRange() const { return _range; }
    void setRange(float range) { _range = range; }

protected:
    float _range = 0.0f;
};

class SpotLight : public BaseLight {
public:
    // Angles in radians.
    static SpotLight* create(const Vec3& direction, const Vec3& position, const Color3B& color, float innerAngle,
                             float outerAngle, float range);
    LightType getLightType() const override { return LightType::SPOT; }
    void setDirection(const Vec3& dir) { _direction = dir; }
    const Vec3& getDirection() const { return _direction; }
    Vec3 getDirectionInWorld() const;
    float getRange() const { return _range; }
    void setRange(float range) { _range = range; }
    // The setters keep the cosines in step.
    void setInnerAngle(float angle);
    float getInnerAngle() const { return _innerAngle; }
    float getCosInnerAngle() const { return _cosInnerAngle; }
    void setOuterAngle(float angle);
    float getOuterAngle() const { return _outerAngle; }
    float getCosOuterAngle() const { return _cosOuterAngle; }

protected:
    Vec3 _direction = Vec3(0.0f, 0.0f, -1.0f);
    float _range = 0.0f;
    float _innerAngle = 0.0f, _cosInnerAngle = 1.0f;
    float _outerAngle = 0.0f, _cosOuterAngle = 1.0f;
};

}  // namespace cocos2d
