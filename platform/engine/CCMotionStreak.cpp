/*
 * Builds a fading ribbon from positions sampled over time. In the 2-D streak, setPosition only
 * stores the target, update ages, drops and appends points, and draw turns the surviving points
 * into a triangle band. Points stay ordered from oldest to newest, which both the trimming and the
 * texture mapping rely on. The 3-D streak keeps its settings but schedules no update and records
 * no points. Both hold a reference on their texture from setTexture until replacement or
 * destruction.
 */
#include "engine/CCMotionStreak.h"

#include <algorithm>
#include <cmath>

#include "engine/CCDirector.h"
#include "engine/CCRenderer.h"
#include "engine/CCTexture2D.h"
#include "engine/CCTextureCache.h"

namespace cocos2d {

namespace {

// A trail never holds more points than this, whatever fade time and frame
// rate a script gives.
constexpr size_t kMotionStreakMaxPoints = 4096;

// Shared end of the create methods: a failed streak is deleted and null returned, while a good one
// goes to the autorelease pool, so the caller must retain it or add it to a parent to keep it.
template <typename T>
T* MotionStreakFinish(T* streak, bool ok) {
    if (!ok) {
        delete streak;
        return nullptr;
    }
    streak->autorelease();
    return streak;
}

Texture2D* MotionStreakTexture(const std::string& path) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    return cache != nullptr ? cache->addImage(path) : nullptr;
}

}  // namespace

// ---- MotionStreak ----

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture) {
    auto* s = new MotionStreak();
    return MotionStreakFinish(s, s->initWithFade(fade, minSeg, stroke, color, texture));
}

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color,
                                   const std::string& path) {
    auto* s = new MotionStreak();
    return MotionStreakFinish(s, s->initWithFade(fade, minSeg, stroke, color, path));
}

MotionStreak::~MotionStreak() {
    if (_texture != nullptr) _texture->release();
}

bool MotionStreak::initWithFade(float fade, float minSeg, float stroke, const Color3B& color,
                                const std::string& path) {
    return initWithFade(fade, minSeg, stroke, color, MotionStreakTexture(path));
}

bool MotionStreak::initWithFade(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture) {
    if (!Node::init()) return false;
    // The qualified call moves the node itself to the origin. The override would only store a
    // trail target, and points are drawn through the node's transform, so an offset here would
    // shift the whole band.
    Node::setPosition(Vec2::ZERO);
    setAnchorPoint(Vec2::ZERO);
    setIgnoreAnchorPointForPosition(true);
    _startingPositionInitialized = false;
    _positionR = Vec2::ZERO;
    _fastMode = true;
    // A fade that is negative, NaN or infinite becomes 0, which turns the trail off: update then
    // records nothing and draw returns early.
    _fadeTime = std::isfinite(fade) && fade > 0.0f ? fade : 0.0f;
    // With stroke 10, a minSeg of -1 gives 10 / 5 = 2. A non-finite value becomes 0, so every
    // update adds a point.
    _minSeg = std::isfinite(minSeg) ? (minSeg < 0.0f ? stroke / 5.0f : minSeg) : 0.0f;
    _stroke = stroke;
    _points.clear();
    setColor(color);
    setTexture(texture);
    scheduleUpdate();
    return true;
}

void MotionStreak::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    // Retain the new texture before releasing the old one, so the new one survives if the old one
    // held the last reference to it.
    if (texture != nullptr) texture->retain();
    if (_texture != nullptr) _texture->release();
    _texture = texture;
}

void MotionStreak::tintWithColor(const Color3B& color) { setColor(color); }

void MotionStreak::reset() { _points.clear(); }

// Leaves the node's transform alone. The first call also starts the trail, since update does
// nothing until a position has been given; several calls between updates leave just the last
// position to be sampled.
void MotionStreak::setPosition(const Vec2& position) {
    _startingPositionInitialized = true;
    _positionR = position;
}

void MotionStreak::update(float dt) {
    if (!_startingPositionInitialized) return;
    // A bad time step counts as zero; a NaN age would never compare as expired and its point would
    // stay.
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    for (TrailPoint& p : _points) p.age += dt;
    // Runs before the fade check below, so a zero fade time also clears points already held.
    _points.erase(std::remove_if(_points.begin(), _points.end(), [this](const TrailPoint& p) { return p.age >= _fadeTime; }),
                  _points.end());
    if (_fadeTime <= 0.0f) return;
    // Distance is measured from the last recorded point, not the last frame, so slow movement adds
    // up. With a minimum of 2, a move from (0,0) to (1,1) is 1.41 and is skipped; reaching (2,1),
    // at 2.24, is recorded.
    const bool far = _points.empty() || std::hypot(_points.back().pos.x - _positionR.x,
                                                   _points.back().pos.y - _positionR.y) >= _minSeg;
    if (!far) return;
    // At the cap the oldest point goes first. 4096 points make 8192 vertices, which keeps the
    // indices in draw within 16 bits.
    if (_points.size() >= kMotionStreakMaxPoints) _points.erase(_points.begin());
    _points.push_back(TrailPoint{_positionR, 0.0f});
}

void MotionStreak::draw(Renderer* renderer, const AffineTransform& transform) {
    // A band needs two points; this also keeps n - 1 below from being zero.
    if (_points.size() < 2 || _fadeTime <= 0.0f) return;
    std::vector<V3F_C4B_T2F> verts;
    std::vector<uint16_t> indices;
    verts.reserve(_points.size() * 2);
    const float half = _stroke * 0.5f;
    const size_t n = _points.size();
    for (size_t i = 0; i < n; ++i) {
        // The band's normal at a point: across the neighbouring segment.
        const Vec2& a = _points[i == 0 ? 0 : i - 1].pos;
        const Vec2& b = _points[i == 0 ? 1 : i].pos;
        float dx = b.x - a.x, dy = b.y - a.y;
        const float len = std::hypot(dx, dy);
        // Coincident points, possible when the minimum segment is 0, leave dx and dy at zero, so
        // both edge vertices fall on the point instead of dividing by zero.
        if (len > 0.0f) {
            dx /= len;
            dy /= len;
        }
        const float life = 1.0f - std::clamp(_points[i].age / _fadeTime, 0.0f, 1.0f);
        // Alpha scales with remaining life: age 0.25 of a fade time of 1 at opacity 255 gives 0.75
        // * 255, truncated to 191.
        const Color4B c(_displayedColor, static_cast<uint8_t>(life * static_cast<float>(_displayedOpacity)));
        const float v = static_cast<float>(i) / static_cast<float>(n - 1);
        for (int side : {1, -1}) {
            V3F_C4B_T2F vert;
            // (-dy, dx) is the unit direction turned a quarter turn, so the two sides lie half a
            // stroke either way. Moving along +x with stroke 10 puts them at y + 5 and y - 5.
            vert.vertices = Vec3F{_points[i].pos.x - dy * half * side, _points[i].pos.y + dx * half * side, 0.0f};
            vert.colors = c;
            vert.texCoords = Tex2F{side > 0 ? 0.0f : 1.0f, v};
            verts.push_back(vert);
        }
        if (i > 0) {
            // Joins this point's vertex pair to the previous pair with two triangles. For i = 1, k
            // is 2 and the indices are 0, 1, 2 and 2, 1, 3.
            const auto k = static_cast<uint16_t>(2 * i);
            for (uint16_t idx : {uint16_t(k - 2), uint16_t(k - 1), k, k, uint16_t(k - 1), uint16_t(k + 1)})
                indices.push_back(idx);
        }
    }
    Triangles tri;
    tri.verts = verts.data();
    tri.indices = indices.data();
    tri.vertCount = static_cast<int>(verts.size());
    tri.indexCount = static_cast<int>(indices.size());
    renderer->drawTriangles(_texture, tri, transform);
}

// ---- MotionStreak3D ----

MotionStreak3D* MotionStreak3D::create(float fade, float minSeg, float stroke, const Color3B& color,
                                       Texture2D* texture) {
    auto* s = new MotionStreak3D();
    return MotionStreakFinish(s, s->initWithFade(fade, minSeg, stroke, color, texture));
}

MotionStreak3D* MotionStreak3D::create(float fade, float minSeg, float stroke, const Color3B& color,
                                       const std::string& path) {
    auto* s = new MotionStreak3D();
    return MotionStreakFinish(s, s->initWithFade(fade, minSeg, stroke, color, path));
}

MotionStreak3D::~MotionStreak3D() {
    if (_texture != nullptr) _texture->release();
}

bool MotionStreak3D::initWithFade(float fade, float minSeg, float stroke, const Color3B& color,
                                  const std::string& path) {
    return initWithFade(fade, minSeg, stroke, color, MotionStreakTexture(path));
}

bool MotionStreak3D::initWithFade(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture) {
    if (!Node::init()) return false;
    _startingPositionInitialized = false;
    _fadeTime = std::isfinite(fade) && fade > 0.0f ? fade : 0.0f;
    _minSeg = std::isfinite(minSeg) ? (minSeg < 0.0f ? stroke / 5.0f : minSeg) : 0.0f;
    _stroke = stroke;
    _pointCount = 0;
    setColor(color);
    setTexture(texture);
    return true;
}

void MotionStreak3D::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    if (texture != nullptr) texture->retain();
    if (_texture != nullptr) _texture->release();
    _texture = texture;
}

void MotionStreak3D::setSweepAxis(const Vec3& axis) {
    const float len = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    // (0, 3, 4) has length 5 and is stored as (0, 0.6, 0.8). An axis of zero or non-finite length
    // is kept unchanged, as it cannot be normalised.
    _sweepAxis = len > 0.0f && std::isfinite(len) ? Vec3(axis.x / len, axis.y / len, axis.z / len) : axis;
}

}  // namespace cocos2d
