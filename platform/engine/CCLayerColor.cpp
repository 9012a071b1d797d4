/*
 * Draws untextured colour areas: a solid block, a linear gradient and a radial gradient. The
 * factories share one helper that turns the result of init into an autoreleased node or null.
 * Initialisers store colours and sizes, and each draw rebuilds its geometry from the current
 * content size, so a resize needs no further step. The solid block and the linear gradient keep
 * their main colour in the node's own colour, while the radial one has separate fields for both of
 * its colours.
 */
#include "engine/CCLayerColor.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/CCDirector.h"
#include "engine/CCRenderer.h"

namespace cocos2d {

namespace {

// The init call is an argument, so it has already run when this body starts. T is deduced from the
// caller, which gets its own subclass back without a cast.
template <typename T>
T* LayerColorFinish(T* layer, bool ok) {
    if (!ok) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

V3F_C4B_T2F LayerColorVertex(float x, float y, const Color4B& c) {
    V3F_C4B_T2F v;
    v.vertices = Vec3F{x, y, 0.0f};
    v.colors = c;
    return v;
}

// Multiplies two channels as fractions of 255, rounding to nearest. 255 leaves the other value
// unchanged, and 128 with 128 gives (16384 + 127) / 255 = 64. The product is computed as int, so
// it can't overflow a byte before the division.
uint8_t LayerColorScale(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }

// Expects t in 0..1, otherwise the result may not fit a byte. The subtraction is done in float so
// that falling channels work: 200 to 100 at t = 0.25 gives 175.
uint8_t LayerColorMix(uint8_t a, uint8_t b, float t) {
    return static_cast<uint8_t>(std::lround(static_cast<float>(a) + (static_cast<float>(b) - a) * t));
}

}  // namespace

// ---- LayerColor ----

LayerColor* LayerColor::create() {
    auto* layer = new LayerColor();
    return LayerColorFinish(layer, layer->init());
}

LayerColor* LayerColor::create(const Color4B& color) {
    auto* layer = new LayerColor();
    return LayerColorFinish(layer, layer->initWithColor(color));
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    return LayerColorFinish(layer, layer->initWithColor(color, width, height));
}

bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool LayerColor::initWithColor(const Color4B& color) {
    const Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

// Layer::init must come first: it sets the window size and a centred anchor, which the lines below
// replace.
bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    // A colour block is placed by its bottom-left corner like any node (what
    // its users have always relied on), not window-anchored like a plain layer.
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2::ZERO);
    setFillColor(color);
    setContentSize(Size(width, height));
    return true;
}

// Alpha goes into the node's opacity and the rest into its colour; draw reads them back as the
// displayed colour and opacity.
void LayerColor::setFillColor(const Color4B& color) {
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
}

void LayerColor::changeWidth(float width) { setContentSize(Size(width, _contentSize.height)); }
void LayerColor::changeHeight(float height) { setContentSize(Size(_contentSize.width, height)); }
void LayerColor::changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

void LayerColor::draw(Renderer* renderer, const AffineTransform& transform) {
    if (_contentSize.width <= 0 || _contentSize.height <= 0) return;
    renderer->drawQuad(nullptr, Rect(), transform, _contentSize, Color4B(_displayedColor, _displayedOpacity));
}

// ---- LayerGradient ----

LayerGradient* LayerGradient::create() {
    auto* layer = new LayerGradient();
    return LayerColorFinish(layer, layer->init());
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end) {
    auto* layer = new LayerGradient();
    return LayerColorFinish(layer, layer->initWithColor(start, end));
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& vector) {
    auto* layer = new LayerGradient();
    return LayerColorFinish(layer, layer->initWithColor(start, end, vector));
}

bool LayerGradient::init() { return initWithColor(Color4B(0, 0, 0, 255), Color4B(0, 0, 0, 255)); }

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end) {
    // The default direction points down, so the start colour lies along the top edge and the end
    // colour along the bottom.
    return initWithColor(start, end, Vec2(0.0f, -1.0f));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector) {
    // The node's own opacity stays full: the two opacities carry the alphas.
    if (!LayerColor::initWithColor(Color4B(start.r, start.g, start.b, 255))) return false;
    _endColor = Color3B(end.r, end.g, end.b);
    _startOpacity = start.a;
    _endOpacity = end.a;
    _alongVector = vector;
    _compressedInterpolation = true;
    return true;
}

// Computes a colour for each corner and leaves the blend between them to the interpolation across
// the triangles.
void LayerGradient::draw(Renderer* renderer, const AffineTransform& transform) {
    const float w = _contentSize.width;
    const float h = _contentSize.height;
    if (w <= 0 || h <= 0) return;
    float len = std::sqrt(_alongVector.x * _alongVector.x + _alongVector.y * _alongVector.y);
    // A zero vector keeps the default direction rather than dividing by zero.
    const Vec2 u = len > 0.0f ? Vec2(_alongVector.x / len, _alongVector.y / len) : Vec2(0.0f, -1.0f);
    // Corners in [-1, 1]²; the projection on u runs from -span (start) to +span (end).
    const float span = _compressedInterpolation ? std::fabs(u.x) + std::fabs(u.y) : std::sqrt(2.0f);
    // The start colour is the node's own colour, so setColor on this node changes the start of the
    // gradient and not its end.
    const Color3B startColor = _displayedColor;
    const float corners[4][2] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    V3F_C4B_T2F verts[4];
    for (int i = 0; i < 4; ++i) {
        const float nx = corners[i][0] / w * 2.0f - 1.0f;
        const float ny = corners[i][1] / h * 2.0f - 1.0f;
        // For u = (0, -1) the compressed span is 1: a top corner projects to -1 and gets t = 0, a
        // bottom one gets t = 1. Uncompressed, the span is about 1.414, so t runs only from about
        // 0.15 to 0.85 and the edges don't reach the pure colours. The clamp absorbs rounding
        // error.
        const float t = std::clamp((nx * u.x + ny * u.y) / span * 0.5f + 0.5f, 0.0f, 1.0f);
        const Color4B c(LayerColorMix(startColor.r, _endColor.r, t), LayerColorMix(startColor.g, _endColor.g, t),
                        LayerColorMix(startColor.b, _endColor.b, t),
                        LayerColorScale(LayerColorMix(_startOpacity, _endOpacity, t), _displayedOpacity));
        verts[i] = LayerColorVertex(corners[i][0], corners[i][1], c);
    }
    // Two triangles that share the diagonal from the bottom-right corner (1) to the top-left one
    // (2).
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    Triangles tri;
    tri.verts = verts;
    tri.indices = indices;
    tri.vertCount = 4;
    tri.indexCount = 6;
    renderer->drawTriangles(nullptr, tri, transform);
}

// ---- LayerRadialGradient ----

LayerRadialGradient* LayerRadialGradient::create() {
    auto* layer = new LayerRadialGradient();
    return LayerColorFinish(layer, layer->init());
}

LayerRadialGradient* LayerRadialGradient::create(const Color4B& start, const Color4B& end, float radius,
                                                 const Vec2& center, float expand) {
    auto* layer = new LayerRadialGradient();
    return LayerColorFinish(layer, layer->initWithColor(start, end, radius, center, expand));
}

// With a zero radius draw emits just the rectangle, here fully transparent.
bool LayerRadialGradient::init() {
    return initWithColor(Color4B(0, 0, 0, 0), Color4B(0, 0, 0, 0), 0.0f, Vec2(), 0.0f);
}

// Starts from Layer::init, so the node keeps the window size and the anchor settings of a plain
// layer. Radius and expand are stored as given; draw brings them into range.
bool LayerRadialGradient::initWithColor(const Color4B& start, const Color4B& end, float radius, const Vec2& center,
                                        float expand) {
    if (!Layer::init()) return false;
    _startColor = start;
    _endColor = end;
    _radius = radius;
    _center = center;
    _expand = expand;
    return true;
}

// Fills the rectangle with the end colour, then adds a disc on top: solid start colour out to the
// inner ring, fading to the end colour at the outer ring.
void LayerRadialGradient::draw(Renderer* renderer, const AffineTransform& transform) {
    const float w = _contentSize.width;
    const float h = _contentSize.height;
    if (w <= 0 || h <= 0) return;
    const auto withOpacity = [this](Color4B c) {
        c.a = LayerColorScale(c.a, _displayedOpacity);
        return c;
    };
    const Color4B endC = withOpacity(_endColor);
    const Color4B startC = withOpacity(_startColor);
    // At most 5 + 2 * 64 = 133 vertices, well within 16-bit indices.
    constexpr int kSegments = 64;
    // Vertex 0-3 the rectangle; then the centre; then the inner and outer ring.
    std::vector<V3F_C4B_T2F> verts;
    std::vector<uint16_t> indices;
    verts.reserve(5 + 2 * kSegments);
    verts.push_back(LayerColorVertex(0, 0, endC));
    verts.push_back(LayerColorVertex(w, 0, endC));
    verts.push_back(LayerColorVertex(0, h, endC));
    verts.push_back(LayerColorVertex(w, h, endC));
    for (uint16_t i : {0, 1, 2, 2, 1, 3}) indices.push_back(i);
    // A negative, infinite or NaN radius becomes 0, which leaves only the rectangle.
    const float radius = std::isfinite(_radius) ? std::max(0.0f, _radius) : 0.0f;
    if (radius > 0.0f) {
        // Expand is the share of the radius kept in solid start colour: radius 100 with 0.25 gives
        // an inner ring at 25. At 0 the fade begins at the centre; at 1 both rings coincide and
        // the edge is hard.
        const float inner = radius * std::clamp(std::isfinite(_expand) ? _expand : 0.0f, 0.0f, 1.0f);
        verts.push_back(LayerColorVertex(_center.x, _center.y, startC));
        // The rings are interleaved: step s puts its inner vertex at 5 + 2s and its outer one at 6
        // + 2s. The index loop below relies on this order.
        for (int s = 0; s < kSegments; ++s) {
            const float a = static_cast<float>(s) * 6.2831853f / kSegments;
            const float cx = std::cos(a), sy = std::sin(a);
            verts.push_back(LayerColorVertex(_center.x + cx * inner, _center.y + sy * inner, startC));
            verts.push_back(LayerColorVertex(_center.x + cx * radius, _center.y + sy * radius, endC));
        }
        for (int s = 0; s < kSegments; ++s) {
            const auto in0 = static_cast<uint16_t>(5 + 2 * s), out0 = static_cast<uint16_t>(in0 + 1);
            // The modulo closes the circle: the last step, s = 63, joins vertices 131 and 132 back
            // to 5 and 6.
            const auto in1 = static_cast<uint16_t>(5 + 2 * ((s + 1) % kSegments)), out1 = static_cast<uint16_t>(in1 + 1);
            // One triangle from the centre (4) to the inner ring, then two for the band between
            // the rings.
            for (uint16_t i : {uint16_t(4), in0, in1, in0, out0, in1, in1, out0, out1}) indices.push_back(i);
        }
    }
    Triangles tri;
    // Pointers are taken only after both vectors have stopped growing, since a push_back may move
    // their storage.
    tri.verts = verts.data();
    tri.indices = indices.data();
    tri.vertCount = static_cast<int>(verts.size());
    tri.indexCount = static_cast<int>(indices.size());
    renderer->drawTriangles(nullptr, tri, transform);
}

}  // namespace cocos2d
