/*
 * Builds shapes as coloured triangles on the CPU and hands them to the renderer when the node is
 * drawn. Each drawing method reduces its shape to calls of addTriangle or addSegment, or, for
 * rectangles, appends six vertices directly. All of it lands in _verts and _indices, and a list
 * that would grow past the chunk limit is moved to _full first. Shapes pile up until clear(), so
 * an owner that redraws calls clear() before adding the new ones. Line width and colour are baked
 * in when a shape is added, while blend function, opacity and transform are read at draw time.
 */
#include "engine/CCDrawNode.h"

#include <algorithm>
#include <cmath>

#include "engine/CCActionInterval.h"
#include "engine/CCDirector.h"

namespace cocos2d {

namespace {

// Indices are 16-bit, so a chunk has to stay below 65536 vertices. Shapes arrive in threes and
// 60000 divides by three, so a chunk fills to exactly 20000 triangles with 59999 as its highest
// index.
constexpr size_t kChunkVertices = 60000;
// Script-given circle segment counts are capped (a count of 4e9 would allocate that many points).
constexpr unsigned int kDrawNodeMaxCircleSegments = 4096;

// Colour of a vertex: the node's opacity applies on top of the shape's alpha.
Color4B toBytes(const Color4F& c) { return Color4B(c); }

// Appends a vertex with no depth and no texture, written field by field where
// it lands: one put together aside and copied whole is read back in one load
// over several smaller stores, and that load waits until they all retire.
inline void DrawNodeAppendVertex(std::vector<V3F_C4B_T2F>& verts, float x, float y, Color4B color) {
    V3F_C4B_T2F& v = verts.emplace_back();
    v.vertices.x = x;
    v.vertices.y = y;
    v.colors = color;
}

}  // namespace

// The node comes back autoreleased: a caller that wants it beyond the current pool has to retain
// it or add it to a parent.
DrawNode* DrawNode::create(float defaultLineWidth) {
    auto* node = new DrawNode(defaultLineWidth);
    node->autorelease();
    return node;
}

DrawNode::DrawNode(float lineWidth) : _lineWidth(lineWidth) {}

// Moves the current lists to _full when count more vertices would pass the limit. With 60000 held
// and 3 wanted, the lists move out and the next triangle starts again at index 0. Any index base
// has to be taken after this call, because the size it is read from may have dropped to zero.
void DrawNode::reserveVertices(size_t count) {
    if (_verts.size() + count <= kChunkVertices) return;
    _full.push_back(Chunk{std::move(_verts), std::move(_indices)});
    _hasFull = true;
    // A moved-from vector is valid but its content is unspecified; clearing makes both lists
    // certainly empty before new vertices are appended.
    _verts.clear();
    _indices.clear();
}

void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color) {
    if (_verts.size() + 3 > kChunkVertices) reserveVertices(3);
    // Shapes are rebuilt whenever their owner resizes: after the first build
    // the lists have room, and appending vertices stays inline (a resize
    // would zero them out of line first).
    const auto base = static_cast<uint16_t>(_verts.size());
    DrawNodeAppendVertex(_verts, a.x, a.y, color);
    DrawNodeAppendVertex(_verts, b.x, b.y, color);
    DrawNodeAppendVertex(_verts, c.x, c.y, color);
    // Vertices are not shared between triangles, so the indices simply count up: a triangle added
    // after 6 vertices gets 6, 7 and 8.
    _indices.push_back(base);
    _indices.push_back(static_cast<uint16_t>(base + 1));
    _indices.push_back(static_cast<uint16_t>(base + 2));
}

// Turns a line into a rectangle of two triangles by stepping sideways from both ends along the
// normal n. From (0,0) to (10,0) with halfWidth 1, d is (10,0) and n is (0,1), giving the corners
// (0,1), (0,-1), (10,1) and (10,-1). The ends are cut square at a and b.
void DrawNode::addSegment(const Vec2& a, const Vec2& b, float halfWidth, const Color4B& color) {
    const Vec2 d = b - a;
    const float len = d.length();
    // A segment of no length has no direction, and the division by len below would fail; one
    // without width would add triangles of no area.
    if (len <= 0 || halfWidth <= 0) return;
    const Vec2 n(-d.y / len * halfWidth, d.x / len * halfWidth);
    addTriangle(a + n, a - n, b + n, color);
    addTriangle(b + n, a - n, b - n, color);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    const Color4B c = toBytes(color);
    // With 59997 vertices held, the first triangle still fits and brings the chunk to 60000, and
    // the second opens a new one. The fast path below takes a single base for all six vertices, so
    // it must not run across that border.
    if (_verts.size() + 6 > kChunkVertices) {
        // The two triangles may land in two chunks.
        const Vec2 p1(destination.x, origin.y), p3(origin.x, destination.y);
        addTriangle(origin, p1, p3, c);
        addTriangle(p1, destination, p3, c);
        return;
    }
    // Both triangles at once, as the two calls above would append them
    // (origin-p1-p3, p1-destination-p3): shapes are rebuilt on every resize
    // of their owner. Vertices are written in place inline, into lists that
    // after the first build have room; the corners are taken as single
    // floats (a point put together from two and read back whole would wait
    // for both stores).
    const float x0 = origin.x, y0 = origin.y, x1 = destination.x, y1 = destination.y;
    // Read in columns, the two arrays give origin, p1, p3, then p1, destination, p3. Both have to
    // change together to keep the corners paired.
    const float xs[6] = {x0, x1, x0, x1, x1, x0};
    const float ys[6] = {y0, y0, y1, y0, y1, y1};
    const auto base = static_cast<uint16_t>(_verts.size());
    for (int i = 0; i < 6; ++i) DrawNodeAppendVertex(_verts, xs[i], ys[i], c);
    for (int i = 0; i < 6; ++i) _indices.push_back(static_cast<uint16_t>(base + i));
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    const Vec2 p1(destination.x, origin.y), p3(origin.x, destination.y);
    drawLine(origin, p1, color);
    drawLine(p1, destination, color);
    drawLine(destination, p3, color);
    drawLine(p3, origin, color);
}

void DrawNode::drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    // addSegment takes half the width: the default line width of 2 puts 1 unit on either side of
    // the line. A later setLineWidth leaves lines already added as they are.
    addSegment(origin, destination, _lineWidth * 0.5f, toBytes(color));
}

void DrawNode::drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color) {
    addTriangle(p1, p2, p3, toBytes(color));
}

void DrawNode::drawSolidPoly(const Vec2* verts, int count, const Color4F& color) {
    // A border width of 0 skips the border, so the colour passed for it is not used.
    drawPolygon(verts, count, color, 0.0f, Color4F());
}

void DrawNode::drawPoly(const Vec2* poli, unsigned int numberOfPoints, bool closePolygon, const Color4F& color) {
    if (poli == nullptr || numberOfPoints < 2) return;
    for (unsigned int i = 0; i + 1 < numberOfPoints; ++i) drawLine(poli[i], poli[i + 1], color);
    // With two points the closing line would cover the first one again, and a translucent colour
    // would blend twice.
    if (closePolygon && numberOfPoints > 2) drawLine(poli[numberOfPoints - 1], poli[0], color);
}

void DrawNode::drawPoints(const Vec2* position, unsigned int numberOfPoints, const Color4F& color) {
    drawPoints(position, numberOfPoints, 1.0f, color);
}

void DrawNode::drawPoints(const Vec2* position, unsigned int numberOfPoints, float pointSize, const Color4F& color) {
    if (position == nullptr) return;
    for (unsigned int i = 0; i < numberOfPoints; ++i) drawPoint(position[i], pointSize, color);
}

// Samples the curve at evenly spaced dt from 0 to 1. Each span between neighbouring control points
// takes deltaT of that range; p is the span and lt the position inside it. With 4 control points
// deltaT is 1/3, so dt 0.5 gives p 1 and lt 0.5, halfway between points 1 and 2.
void DrawNode::drawCardinalSpline(PointArray* config, float tension, unsigned int segments, const Color4F& color) {
    if (config == nullptr || config->count() == 0 || segments == 0) return;
    segments = std::min(segments, kDrawNodeMaxCircleSegments);
    const ssize_t n = config->count();
    // A single control point has no span; 1 stands in to avoid dividing by zero.
    const float deltaT = n > 1 ? 1.0f / static_cast<float>(n - 1) : 1.0f;
    std::vector<Vec2> points(segments + 1);
    for (unsigned int i = 0; i <= segments; ++i) {
        const float dt = static_cast<float>(i) / static_cast<float>(segments);
        ssize_t p;
        float lt;
        if (dt >= 1.0f) {
            p = n - 1;
            lt = 1.0f;
        } else {
            p = static_cast<ssize_t>(dt / deltaT);
            lt = (dt - deltaT * static_cast<float>(p)) / deltaT;
        }
        // The lookups run from index -1 to n + 1, so getControlPointAtIndex has to accept indices
        // outside the list.
        points[i] = ccCardinalSplineAt(config->getControlPointAtIndex(p - 1), config->getControlPointAtIndex(p),
                                       config->getControlPointAtIndex(p + 1), config->getControlPointAtIndex(p + 2),
                                       tension, lt);
    }
    drawPoly(points.data(), segments + 1, false, color);
}

void DrawNode::drawCatmullRom(PointArray* points, unsigned int segments, const Color4F& color) {
    drawCardinalSpline(points, 0.5f, segments, color);
}

// The fill goes in before the border, so the border is drawn over it. A count of 5 gives the
// triangles 0-1-2, 0-2-3 and 0-3-4; a count of 2 has no fill but can still have a border.
void DrawNode::drawPolygon(const Vec2* verts, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
    if (verts == nullptr || count < 2) return;
    const Color4B fill = toBytes(fillColor);
    if (fill.a > 0)
        for (int i = 1; i + 1 < count; ++i) addTriangle(verts[0], verts[i], verts[i + 1], fill);
    if (borderWidth > 0) {
        const Color4B border = toBytes(borderColor);
        // borderWidth is passed as the half width, so a value of 1 gives a band 2 wide, centred on
        // the edge. The modulo joins the last corner to the first.
        for (int i = 0; i < count; ++i) addSegment(verts[i], verts[(i + 1) % count], borderWidth, border);
    }
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                          float scaleX, float scaleY, const Color4F& color) {
    segments = std::min(segments, kDrawNodeMaxCircleSegments);
    // Must come before the division by segments; the modulo in the loop below needs a non-zero
    // count too.
    if (segments == 0) return;
    const float step = 2.0f * static_cast<float>(M_PI) / static_cast<float>(segments);
    std::vector<Vec2> points(segments);
    for (unsigned int i = 0; i < segments; ++i) {
        const float a = angle + step * static_cast<float>(i);
        points[i] = Vec2(radius * std::cos(a) * scaleX + center.x, radius * std::sin(a) * scaleY + center.y);
    }
    const Color4B c = toBytes(color);
    const float half = _lineWidth * 0.5f;
    // Wrapping to points[0] closes the outline on the very same point, without computing the angle
    // of a full turn.
    for (unsigned int i = 0; i < segments; ++i) addSegment(points[i], points[(i + 1) % segments], half, c);
    if (drawLineToCenter) addSegment(points[0], center, half, c);
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX,
                               float scaleY, const Color4F& color) {
    segments = std::min(segments, kDrawNodeMaxCircleSegments);
    // Fewer than three segments enclose no area.
    if (segments < 3) return;
    const float step = 2.0f * static_cast<float>(M_PI) / static_cast<float>(segments);
    const Color4B c = toBytes(color);
    Vec2 prev(radius * std::cos(angle) * scaleX + center.x, radius * std::sin(angle) * scaleY + center.y);
    // Walks the rim and keeps only the previous point, adding one triangle from the centre per
    // step. The loop includes i equal to segments, which is the step back to the starting angle.
    for (unsigned int i = 1; i <= segments; ++i) {
        const float a = angle + step * static_cast<float>(i);
        const Vec2 next(radius * std::cos(a) * scaleX + center.x, radius * std::sin(a) * scaleY + center.y);
        addTriangle(center, prev, next, c);
        prev = next;
    }
}

void DrawNode::drawRect(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4, const Color4F& color) {
    drawLine(p1, p2, color);
    drawLine(p2, p3, color);
    drawLine(p3, p4, color);
    drawLine(p4, p1, color);
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                          const Color4F& color) {
    drawCircle(center, radius, angle, segments, drawLineToCenter, 1.0f, 1.0f, color);
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                               const Color4F& color) {
    drawSolidCircle(center, radius, angle, segments, 1.0f, 1.0f, color);
}

void DrawNode::drawDot(const Vec2& pos, float radius, const Color4F& color) {
    // 24 segments put a rim point every 15 degrees and cost 72 vertices per dot, whatever the
    // radius.
    drawSolidCircle(pos, radius, 0.0f, 24, 1.0f, 1.0f, color);
}

void DrawNode::drawPoint(const Vec2& pos, float pointSize, const Color4F& color) {
    const float h = pointSize * 0.5f;
    drawSolidRect(Vec2(pos.x - h, pos.y - h), Vec2(pos.x + h, pos.y + h), color);
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    // The radius already is the half width, so the node's line width plays no part here.
    addSegment(from, to, radius, toBytes(color));
}

namespace {
// Script-given segment counts are capped: a curve never needs more points than this.
constexpr unsigned int kDrawNodeMaxCurveSegments = 4096;
}  // namespace

// Starts at origin and draws a line to each sampled point. The weights sum to 1: at t 0.5 they are
// 0.25, 0.5 and 0.25. In the last step t is 1 and u is 0, so the curve ends on destination.
void DrawNode::drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination, unsigned int segments,
                              const Color4F& color) {
    segments = std::min(segments, kDrawNodeMaxCurveSegments);
    if (segments == 0) return;
    Vec2 prev = origin;
    for (unsigned int i = 1; i <= segments; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(segments), u = 1.0f - t;
        const Vec2 p(u * u * origin.x + 2 * u * t * control.x + t * t * destination.x,
                     u * u * origin.y + 2 * u * t * control.y + t * t * destination.y);
        drawLine(prev, p, color);
        prev = p;
    }
}

void DrawNode::drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2, const Vec2& destination,
                               unsigned int segments, const Color4F& color) {
    segments = std::min(segments, kDrawNodeMaxCurveSegments);
    if (segments == 0) return;
    Vec2 prev = origin;
    for (unsigned int i = 1; i <= segments; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(segments), u = 1.0f - t;
        // The cubic weights for the four points, again summing to 1: at t 0.5 they are 0.125,
        // 0.375, 0.375 and 0.125.
        const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        const Vec2 p(a * origin.x + b * control1.x + c * control2.x + d * destination.x,
                     a * origin.y + b * control1.y + c * control2.y + d * destination.y);
        drawLine(prev, p, color);
        prev = p;
    }
}

void DrawNode::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    // Only the transform handed down is swapped. The stored triangles stay in node space, so
    // switching isolation needs no rebuild.
    Node::visit(renderer, _isolated ? AffineTransform() : parentTransform);
}

void DrawNode::onDraw(const Mat4& transform, uint32_t /*flags*/) {
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (renderer == nullptr) return;
    AffineTransform t;
    // Takes the 2D part of a column-major matrix: the x and y axes from the first two columns, the
    // translation from the fourth. Depth and perspective entries are dropped.
    t.a = transform.m[0];
    t.b = transform.m[1];
    t.c = transform.m[4];
    t.d = transform.m[5];
    t.tx = transform.m[12];
    t.ty = transform.m[13];
    draw(renderer, t);
}

void DrawNode::onDrawGLLine(const Mat4& transform, uint32_t flags) { onDraw(transform, flags); }

void DrawNode::onDrawGLPoint(const Mat4& transform, uint32_t flags) { onDraw(transform, flags); }

void DrawNode::clear() {
    if (_hasFull) {
        _full.clear();
        _hasFull = false;
    }
    // clear() on a vector keeps its capacity, so rebuilding shapes of a similar size needs no new
    // allocation.
    _verts.clear();
    _indices.clear();
}

void DrawNode::draw(Renderer* renderer, const AffineTransform& transform) {
    if (_verts.empty() && !_hasFull) return;
    renderer->setDrawState(nullptr, _blendFunc);
    auto send = [&](const std::vector<V3F_C4B_T2F>& verts, const std::vector<uint16_t>& indices) {
        if (indices.empty()) return;
        // At full opacity the stored lists go out directly, without a copy.
        if (_displayedOpacity == 255) {
            renderer->drawTriangles(nullptr, Triangles{verts.data(), indices.data(), static_cast<int>(verts.size()),
                                                       static_cast<int>(indices.size())},
                                    transform);
            return;
        }
        // Fading works on a copy, since scaling the stored alphas would fade the shapes further
        // with every draw. An alpha of 200 at opacity 128 becomes 100. The copy ends with this
        // call, so the renderer must be finished with its pointers when drawTriangles returns.
        std::vector<V3F_C4B_T2F> faded = verts;
        for (V3F_C4B_T2F& v : faded) v.colors.a = static_cast<uint8_t>(v.colors.a * _displayedOpacity / 255);
        renderer->drawTriangles(nullptr, Triangles{faded.data(), indices.data(), static_cast<int>(faded.size()),
                                                   static_cast<int>(indices.size())},
                                transform);
    };
    // Full chunks hold the older shapes and go first, so later shapes still cover earlier ones.
    if (_hasFull)
        for (const Chunk& c : _full) send(c.verts, c.indices);
    send(_verts, _indices);
    // Puts the default blend function back, so this node's own choice does not carry over to what
    // is drawn next.
    renderer->setDrawState(nullptr, BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

}  // namespace cocos2d
