/*
 * Draws part of a sprite's image by building its own triangles instead of drawing the sprite. The
 * setters keep percentage and midpoint in range, and draw() turns them on each call into either
 * one rectangle or a fan of triangles in a unit square with y up. A shared helper maps points of
 * that square to positions, colours and texture coordinates. The sprite is held by a reference and
 * is not a child, so its colour and opacity are combined with the node's own here.
 */
#include "engine/CCProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/CCRenderer.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"

namespace cocos2d {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new ProgressTimer();
    if (!timer->initWithSprite(sprite)) {
        // Deleted directly, as the timer has not been handed to the pool yet.
        delete timer;
        return nullptr;
    }
    timer->autorelease();
    return timer;
}

ProgressTimer::~ProgressTimer() {
    if (_sprite != nullptr) _sprite->release();
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (sprite == nullptr || !Node::init()) return false;
    setPercentage(0.0f);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _type = Type::RADIAL;
    _reverseDirection = false;
    _midpoint = Vec2(0.5f, 0.5f);
    _barChangeRate = Vec2(1.0f, 1.0f);
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == _sprite) return;
    // The new sprite is retained before the old one is released, in case the old one holds the
    // last other reference to it.
    if (sprite != nullptr) sprite->retain();
    if (_sprite != nullptr) _sprite->release();
    _sprite = sprite;
    if (_sprite != nullptr) setContentSize(_sprite->getContentSize());
}

void ProgressTimer::setPercentage(float percentage) {
    // std::clamp would let a NaN through, because every comparison with it is false, so it is
    // tested first.
    _percentage = std::isnan(percentage) ? 0.0f : std::clamp(percentage, 0.0f, 100.0f);
}

void ProgressTimer::setMidpoint(const Vec2& point) {
    const auto unit = [](float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); };
    _midpoint = Vec2(unit(point.x), unit(point.y));
}

namespace {

// Where the ray from m in direction (dx, dy) leaves the unit square.
Vec2 ProgressTimerRayExit(const Vec2& m, float dx, float dy) {
    // The distance along the ray starts huge and is cut down by each wall the ray heads for, so
    // the nearest wall wins. From (0.5, 0.5) in direction (1, 0) the right wall gives t = 0.5 and
    // the exit (1, 0.5). Components near zero are skipped to avoid dividing by them.
    float t = 1e9f;
    if (dx > 1e-6f) t = std::min(t, (1.0f - m.x) / dx);
    if (dx < -1e-6f) t = std::min(t, -m.x / dx);
    if (dy > 1e-6f) t = std::min(t, (1.0f - m.y) / dy);
    if (dy < -1e-6f) t = std::min(t, -m.y / dy);
    // No wall was met, which means there was no usable direction; the ray then stays at m.
    if (t > 1e8f) t = 0.0f;
    // Clamped because rounding may put the exit slightly outside the square.
    return Vec2(std::clamp(m.x + dx * t, 0.0f, 1.0f), std::clamp(m.y + dy * t, 0.0f, 1.0f));
}

}  // namespace

void ProgressTimer::draw(Renderer* renderer, const AffineTransform& transform) {
    if (_sprite == nullptr || _percentage <= 0.0f) return;
    Texture2D* texture = _sprite->getTexture();
    const Size size = _contentSize;
    if (size.width <= 0 || size.height <= 0) return;
    const Rect rect = _sprite->getTextureRect();
    const float texW = texture != nullptr ? static_cast<float>(texture->getPixelsWide()) : 0.0f;
    const float texH = texture != nullptr ? static_cast<float>(texture->getPixelsHigh()) : 0.0f;
    const Color3B sc = _sprite->getDisplayedColor();
    // The products are computed as int before the division, so two bytes don't overflow: 255 * 128
    // / 255 gives 128.
    const Color4B colour(static_cast<uint8_t>(sc.r * _displayedColor.r / 255), static_cast<uint8_t>(sc.g * _displayedColor.g / 255),
                         static_cast<uint8_t>(sc.b * _displayedColor.b / 255),
                         static_cast<uint8_t>(_sprite->getDisplayedOpacity() * _displayedOpacity / 255));
    // A point of the unit square (y up) as a vertex of the sprite's image.
    const bool rotated = _sprite->isTextureRectRotated();
    auto vertex = [&](float px, float py) {
        V3F_C4B_T2F v;
        v.vertices = Vec3F{px * size.width, py * size.height, 0.0f};
        v.colors = colour;
        if (texW > 0 && texH > 0) {
            // A rotated rectangle holds the image turned a quarter turn clockwise.
            const float u = rotated ? rect.origin.x + py * rect.size.height : rect.origin.x + px * rect.size.width;
            // Texture rows run downwards while py runs upwards, hence 1 - py for the upright case:
            // py = 1 reads the row at rect.origin.y. When rotated, the two axes swap places.
            const float w = rotated ? rect.origin.y + px * rect.size.width : rect.origin.y + (1.0f - py) * rect.size.height;
            v.texCoords = Tex2F{u / texW, w / texH};
        }
        return v;
    };
    std::vector<V3F_C4B_T2F> verts;
    std::vector<uint16_t> indices;
    const float alpha = _percentage / 100.0f;
    if (_type == Type::BAR) {
        // On an axis with rate r the visible share is 1 - r (1 - alpha), spread
        // around the midpoint in proportion to it.
        const float rx = std::clamp(_barChangeRate.x, 0.0f, 1.0f), ry = std::clamp(_barChangeRate.y, 0.0f, 1.0f);
        // With rate 1 and 50 % the share is 0.5; with rate 0 it is 1, so that axis stays full at
        // any percentage.
        const float fx = 1.0f - rx * (1.0f - alpha), fy = 1.0f - ry * (1.0f - alpha);
        float x0 = _midpoint.x * (1.0f - fx), y0 = _midpoint.y * (1.0f - fy);
        // Reversing mirrors the midpoint. For midpoint x = 0 and a share of 0.5, the visible part
        // starts at 0.5 instead of 0.
        if (_reverseDirection) {
            x0 = (1.0f - _midpoint.x) * (1.0f - fx);
            y0 = (1.0f - _midpoint.y) * (1.0f - fy);
        }
        // Corner order is bottom left, bottom right, top left, top right, so the two triangles
        // below share the diagonal between corners 1 and 2.
        for (const auto& p : {Vec2(x0, y0), Vec2(x0 + fx, y0), Vec2(x0, y0 + fy), Vec2(x0 + fx, y0 + fy)})
            verts.push_back(vertex(p.x, p.y));
        for (uint16_t i : {0, 1, 2, 2, 1, 3}) indices.push_back(i);
    } else {
        // A fan around the midpoint, from twelve o'clock, clockwise (or
        // counter-clockwise reversed), through the swept angle.
        constexpr int kSteps = 96;
        // A full turn takes 96 steps of 3.75 degrees, and 25 % takes 24. At least one step is
        // needed, because the loop divides by this number.
        const int steps = std::max(1, static_cast<int>(std::ceil(kSteps * alpha)));
        const float sweep = alpha * 6.2831853f * (_reverseDirection ? -1.0f : 1.0f);
        // Vertex 0 is the hub that every triangle of the fan starts from.
        verts.push_back(vertex(_midpoint.x, _midpoint.y));
        const auto onVertical = [](const Vec2& p) { return p.x <= 1e-5f || p.x >= 1.0f - 1e-5f; };
        const auto onHorizontal = [](const Vec2& p) { return p.y <= 1e-5f || p.y >= 1.0f - 1e-5f; };
        Vec2 prev;
        for (int s = 0; s <= steps; ++s) {
            const float a = sweep * static_cast<float>(s) / static_cast<float>(steps);
            // Sine goes to x and cosine to y, so angle 0 points up and growing angles turn
            // clockwise.
            const Vec2 p = ProgressTimerRayExit(_midpoint, std::sin(a), std::cos(a));
            // Passing from a side edge to a top or bottom edge (or back) passes a corner.
            if (s > 0 && onVertical(prev) != onVertical(p) && onHorizontal(prev) != onHorizontal(p)) {
                // The corner takes x from the point on the side edge and y from the one on the top
                // or bottom edge. Going from (1, 0.02) to (0.98, 0) adds (1, 0); without it the
                // fan would cut the corner off. A step landing exactly on a corner counts as both
                // edges and needs no extra vertex.
                const Vec2 corner = onVertical(prev) ? Vec2(prev.x, p.y) : Vec2(p.x, prev.y);
                verts.push_back(vertex(corner.x, corner.y));
            }
            verts.push_back(vertex(p.x, p.y));
            prev = p;
        }
        // Rim vertices start at 1, and each neighbouring pair forms a triangle with the hub. The
        // stop at s + 1 keeps the last index inside the array.
        for (size_t s = 1; s + 1 < verts.size(); ++s) {
            indices.push_back(0);
            indices.push_back(static_cast<uint16_t>(s));
            indices.push_back(static_cast<uint16_t>(s + 1));
        }
    }
    Triangles tri;
    // Points into the local vectors, so these pointers are valid until draw() returns.
    tri.verts = verts.data();
    tri.indices = indices.data();
    tri.vertCount = static_cast<int>(verts.size());
    tri.indexCount = static_cast<int>(indices.size());
    renderer->drawTriangles(texture, tri, transform);
}

}  // namespace cocos2d
