/*
 * Builds light nodes and works out which way a light points in the world. The create functions
 * pass their arguments through the setters, so a spot's cosines come from the same code as later
 * changes. World directions are computed on request from the node's current transform, and nothing
 * is cached.
 */
#include "engine/CCLight.h"

#include <cmath>

namespace cocos2d {

namespace {

template <class T>
T* LightMade(T* light) {
    light->autorelease();
    return light;
}

// The direction turned by the node's world transform (its rotation part), unit length.
Vec3 LightDirectionInWorld(const Node* node, const Vec3& dir) {
    // Only the upper 3x3 part of the column-major matrix is used; m[12] to m[14], the translation,
    // stay out because moving a light must not change where it points.
    const Mat4 m = node->getNodeToWorldTransform();
    Vec3 w(m.m[0] * dir.x + m.m[4] * dir.y + m.m[8] * dir.z, m.m[1] * dir.x + m.m[5] * dir.y + m.m[9] * dir.z,
           m.m[2] * dir.x + m.m[6] * dir.y + m.m[10] * dir.z);
    const float len = std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z);
    // The negated comparison also catches a NaN length; without a usable length the division is
    // skipped and a default vector returned.
    if (!(len > 0.0f) || !std::isfinite(len)) return Vec3();
    return Vec3(w.x / len, w.y / len, w.z / len);
}

}  // namespace

AmbientLight* AmbientLight::create(const Color3B& color) {
    auto* light = LightMade(new AmbientLight());
    light->setColor(color);
    return light;
}

DirectionLight* DirectionLight::create(const Vec3& direction, const Color3B& color) {
    auto* light = LightMade(new DirectionLight());
    light->setDirection(direction);
    light->setColor(color);
    return light;
}

Vec3 DirectionLight::getDirectionInWorld() const { return LightDirectionInWorld(this, _direction); }

PointLight* PointLight::create(const Vec3& position, const Color3B& color, float range) {
    auto* light = LightMade(new PointLight());
    light->setPosition3D(position);
    light->setColor(color);
    light->setRange(range);
    return light;
}

SpotLight* SpotLight::create(const Vec3& direction, const Vec3& position, const Color3B& color, float innerAngle,
                             float outerAngle, float range) {
    auto* light = LightMade(new SpotLight());
    light->setDirection(direction);
    light->setPosition3D(position);
    light->setColor(color);
    light->setInnerAngle(innerAngle);
    light->setOuterAngle(outerAngle);
    light->setRange(range);
    return light;
}

Vec3 SpotLight::getDirectionInWorld() const { return LightDirectionInWorld(this, _direction); }

void SpotLight::setInnerAngle(float angle) {
    _innerAngle = angle;
    // An angle of 0 gives 1, which matches the field's initial value.
    _cosInnerAngle = std::cos(angle);
}

void SpotLight::setOuterAngle(float angle) {
    _outerAngle = angle;
    _cosOuterAngle = std::cos(angle);
}

}  // namespace cocos2d
