// Vector shapes kept as coloured triangles in node space and drawn in one
// batch: rectangles, lines, polygons with borders and circles.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/CCBlendFunc.h"
#include "engine/CCNode.h"
#include "engine/CCRenderer.h"

namespace cocos2d {

class DrawNode : public Node {
public:
    // defaultLineWidth: the width lines and outlines start with.
    static DrawNode* create(float defaultLineWidth = 2.0f);

    explicit DrawNode(float lineWidth = 2.0f);

    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color);
    // Filled as a fan from the first point (convex shapes); a border of
    // borderWidth on each side of every edge when it is above 0.
    void drawPolygon(const Vec2* verts, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void drawSolidPoly(const Vec2* verts, int count, const Color4F& color);
    // segments points around the centre, starting at `angle` (radians),
    // scaled by scaleX / scaleY. An outline is a line of the current width.
    void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                    float scaleX, float scaleY, const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX,
                         float scaleY, const Color4F& color);
    void clear();

    void setLineWidth(float width) { _lineWidth = width; }
    float getLineWidth() const { return _lineWidth; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }

    // Number of triangles held (tests, statistics).
    size_t getTriangleCount() const { return _indices.size() / 3; }

    void draw(Renderer* renderer, const AffineTransform& transform) override;

private:
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color);
    void addSegment(const Vec2& a, const Vec2& b, float halfWidth, const Color4B& color);
    // Flushes into a new chunk when 16-bit indices would overflow.
    void reserveVertices(size_t count);

    struct Chunk {
        std::vector<V3F_C4B_T2F> verts;
        std::vector<uint16_t> indices;
    };
    std::vector<Chunk> _full;
    std::vector<V3F_C4B_T2F> _verts;
    std::vector<uint16_t> _indices;
    float _lineWidth;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace cocos2d
