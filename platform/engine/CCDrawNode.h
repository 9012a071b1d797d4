// Vector shapes kept as coloured triangles in node space and drawn in one
// batch: rectangles, lines, polygons with borders and circles.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/CCBlendFunc.h"
#include "engine/CCNode.h"
#include "engine/CCRenderer.h"

namespace cocos2d {

class PointArray;

class DrawNode : public Node {
public:
    // defaultLineWidth: the width lines and outlines start with.
    static DrawNode* create(float defaultLineWidth = 2.0f);

    explicit DrawNode(float lineWidth = 2.0f);

    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    // The outline of the quadrilateral p1-p2-p3-p4.
    void drawRect(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4, const Color4F& color);
    // A filled disc of the radius.
    void drawDot(const Vec2& pos, float radius, const Color4F& color);
    // A filled square of pointSize centred on the position.
    void drawPoint(const Vec2& pos, float pointSize, const Color4F& color);
    // A line of width 2 × radius.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    // Curves as segments + 1 points joined by lines of the current width.
    void drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination, unsigned int segments,
                        const Color4F& color);
    void drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2, const Vec2& destination,
                         unsigned int segments, const Color4F& color);
    void drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color);
    // Filled as a fan from the first point (convex shapes); a border of
    // borderWidth on each side of every edge when it is above 0.
    void drawPolygon(const Vec2* verts, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void drawSolidPoly(const Vec2* verts, int count, const Color4F& color);
    // Lines of the current width through the points, back to the first when closed.
    void drawPoly(const Vec2* poli, unsigned int numberOfPoints, bool closePolygon, const Color4F& color);
    // Filled squares centred on the points (1 wide without a size).
    void drawPoints(const Vec2* position, unsigned int numberOfPoints, const Color4F& color);
    void drawPoints(const Vec2* position, unsigned int numberOfPoints, float pointSize, const Color4F& color);
    // The spline through the control points as segments + 1 points joined by
    // lines of the current width (at most 4096 segments); Catmull-Rom is tension 0.5.
    void drawCardinalSpline(PointArray* config, float tension, unsigned int segments, const Color4F& color);
    void drawCatmullRom(PointArray* points, unsigned int segments, const Color4F& color);
    // segments points around the centre, starting at `angle` (radians),
    // scaled by scaleX / scaleY. An outline is a line of the current width.
    void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                    float scaleX, float scaleY, const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX,
                         float scaleY, const Color4F& color);
    // Unscaled forms.
    void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                    const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, const Color4F& color);
    void clear();

    void setLineWidth(float width) { _lineWidth = width; }
    float getLineWidth() const { return _lineWidth; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }

    // Isolated: drawn without its parent's transform (node space = world space).
    bool isIsolated() const { return _isolated; }
    void setIsolated(bool isolated) { _isolated = isolated; }

    // Draws the shapes with the director's renderer through the transform
    // (flags unused). Lines and points are held as triangles, so the line and
    // point passes draw them with the rest.
    virtual void onDraw(const Mat4& transform, uint32_t flags);
    virtual void onDrawGLLine(const Mat4& transform, uint32_t flags);
    virtual void onDrawGLPoint(const Mat4& transform, uint32_t flags);

    // Number of triangles held (tests, statistics).
    size_t getTriangleCount() const { return _indices.size() / 3; }

    void draw(Renderer* renderer, const AffineTransform& transform) override;
    void visit(Renderer* renderer, const AffineTransform& parentTransform) override;

private:
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color);
    void addSegment(const Vec2& a, const Vec2& b, float halfWidth, const Color4B& color);
    // Flushes into a new chunk when 16-bit indices would overflow.
    void reserveVertices(size_t count);

    struct Chunk {
        std::vector<V3F_C4B_T2F> verts;
        std::vector<uint16_t> indices;
    };
    // What drawing reads shares one line; the full chunks (only past 60000
    // vertices) are looked at when _hasFull says there are some.
    std::vector<V3F_C4B_T2F> _verts;
    std::vector<uint16_t> _indices;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    bool _isolated = false;
    bool _hasFull = false;
    float _lineWidth;
    std::vector<Chunk> _full;
};

}  // namespace cocos2d
