/*
 * Draws an image as a plain sprite or, with a fill method set, as a triangle mesh covering only
 * part of its quad: a bar from one side, or a sector around the centre. The fill setters store
 * their value and rebuild the mesh only when the value changes and a method is set. The mesh takes
 * its positions and texture coordinates from the base sprite's quad and its colour from
 * updateColor(), and draw() hands it to the renderer. The sprites live in blocks of a shared pool,
 * which create() acquires and destroy() returns.
 */
#include "fairygui/FUISprite.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <new>

#include "engine/CCGLProgram.h"
#include "engine/CCPooledBlocks.h"
#include "engine/CCSpriteFrame.h"
#include "engine/CCTexture2D.h"

namespace fairygui {

using cocos2d::Vec2;

// What getTexture() returns after clearImage(), shared by the sprites so that draw() can recognise
// one without an image. It is used only for comparison.
cocos2d::Texture2D* FUISprite::s_emptyTexture = nullptr;

FUISprite* FUISprite::create() {
    // Returns null when the pool has no block or init() fails, so callers must check. The object
    // is built in place in the pool's block and must not be freed with a plain delete; destroy()
    // is the counterpart.
    cocos2d::PooledBlocks& pool = cocos2d::GetToolkitSpritePool();
    void* block = pool.acquire(sizeof(FUISprite));
    if (block == nullptr) return nullptr;
    auto* sprite = new (block) FUISprite();
    sprite->setTypeName("FUISprite");
    if (!sprite->init()) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

FUISprite::FUISprite() = default;

FUISprite::~FUISprite() { freeFill(); }

void FUISprite::destroy() {
    // The address is kept first, because the object no longer exists once its destructor has run.
    // The destructor frees the fill arrays, so it must come before the block is returned.
    void* block = this;
    this->~FUISprite();
    cocos2d::GetToolkitSpritePool().release(block);
}

void FUISprite::clearImage() {
    // The cast picks the overload that takes a texture, as a bare nullptr would also fit others.
    setTexture(static_cast<cocos2d::Texture2D*>(nullptr));
    setSpriteFrame(nullptr);
    setTextureRect(cocos2d::Rect());
    setCenterRectNormalized(cocos2d::Rect(0.0f, 0.0f, 1.0f, 1.0f));
    s_emptyTexture = getTexture();
}

// The grid is given in the untrimmed image with y downward, while setCenterRect() gets it relative
// to the frame's trimmed rectangle. Without a grid or a frame, the centre becomes the whole image,
// so it stretches evenly.
void FUISprite::setNineGrid(const cocos2d::Rect* grid) {
    cocos2d::SpriteFrame* frame = getSpriteFrame();
    if (grid == nullptr || frame == nullptr) {
        setCenterRectNormalized(cocos2d::Rect(0.0f, 0.0f, 1.0f, 1.0f));
        return;
    }
    const float W = frame->getOriginalSize().width, H = frame->getOriginalSize().height;
    const float rw = frame->getRect().size.width, rh = frame->getRect().size.height;
    const float ox = frame->getOffset().x, oy = frame->getOffset().y;
    cocos2d::Rect r = *grid;
    // A grid of zeros means the middle third: a 90 x 60 image gives (30, 20, 30, 20).
    if (r.origin.x == 0 && r.origin.y == 0 && r.size.width == 0 && r.size.height == 0)
        r = cocos2d::Rect(W / 3, H / 3, W / 3, H / 3);
    if (r.origin.x > W) r.origin.x = 0;
    if (r.origin.y > H) r.origin.y = 0;
    if (r.size.width > W) r.size.width = 1;
    if (r.size.height > H) r.size.height = 1;
    // Takes off the trimmed margin. With W 100, rw 80 and ox 4 the left margin is 10 + 4 = 14, so
    // x 30 becomes 16. The vertical offset counts upward, hence the opposite sign.
    r.origin.x -= (W - rw) / 2 + ox;
    r.origin.y -= (H - rh) / 2 - oy;
    const float x1 = std::max(0.0f, r.origin.x), y1 = std::max(0.0f, r.origin.y);
    const float x2 = std::min(rw, r.origin.x + r.size.width), y2 = std::min(rh, r.origin.y + r.size.height);
    setCenterRect(cocos2d::Rect(x1, y1, x2 - x1, y2 - y1));
}

void FUISprite::setGrayed(bool value) {
    const char* name = value ? cocos2d::GLProgram::SHADER_NAME_POSITION_GRAYSCALE
                             : cocos2d::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MV;
    setGLProgram(cocos2d::GLProgramCache::getInstance()->getGLProgram(name));
}

void FUISprite::setContentSize(const cocos2d::Size& size) {
    if (_scaleByTile) {
        // Enlarges the texture rectangle instead of stretching the quad. With a repeating texture,
        // a 32-pixel tile at width 96 shows three times.
        setTextureRect(cocos2d::Rect(0.0f, 0.0f, size.width, size.height));
    } else {
        Sprite::setContentSize(size);
    }
}

// ---------------------------------------------------------------- fills

void FUISprite::setFillMethod(int value) {
    if (_fillMethod == value) return;
    _fillMethod = value;
    if (_fillMethod == 0)
        freeFill();
    else
        rebuildFill();
}

void FUISprite::setFillOrigin(int value) {
    if (_fillOrigin == value) return;
    _fillOrigin = value;
    if (_fillMethod != 0) rebuildFill();
}

void FUISprite::setFillClockwise(bool value) {
    if (_fillClockwise == value) return;
    _fillClockwise = value;
    if (_fillMethod != 0) rebuildFill();
}

void FUISprite::setFillAmount(float value) {
    if (_fillAmount == value) return;
    _fillAmount = value;
    if (_fillMethod != 0) rebuildFill();
}

void FUISprite::rebuildFill() {
    // The setters never call this with method 0, so what is left besides the two bars is radial.
    if (_fillMethod == 1 || _fillMethod == 2)
        fillBar();
    else
        fillRadial();
}

// Can be called repeatedly, since the pointers are reset. The triangles are reset too, because
// they point into the freed arrays.
void FUISprite::freeFill() {
    std::free(_fillVerts);
    std::free(_fillIndices);
    _fillVerts = nullptr;
    _fillIndices = nullptr;
    _fillVertexCount = 0;
    _fillTriangles = cocos2d::Triangles();
}

void FUISprite::allocFill(int vertices, int indices) {
    freeFill();
    _fillVerts = static_cast<cocos2d::V3F_C4B_T2F*>(std::calloc(vertices, sizeof(cocos2d::V3F_C4B_T2F)));
    _fillIndices = static_cast<uint16_t*>(std::calloc(indices, sizeof(uint16_t)));
    // Either both arrays exist or neither does, so callers need to test only _fillVerts.
    if (_fillVerts == nullptr || _fillIndices == nullptr) {
        freeFill();
        return;
    }
    _fillVertexCount = vertices;
}

// Places a vertex at fractions of the quad: (0, 0) is the bottom left, (1, 1) the top right. From
// x 0 to 80, a = 0.25 gives 20.
void FUISprite::setUnitVertex(int index, float a, float b) {
    const Quad& q = getQuad();
    cocos2d::V3F_C4B_T2F& v = _fillVerts[index];
    v.vertices.x = (1 - a) * q.bl.vertices.x + a * q.tr.vertices.x;
    v.vertices.y = (1 - b) * q.bl.vertices.y + b * q.tr.vertices.y;
    v.vertices.z = 0;
    // A rotated frame runs across the texture the other way.
    const float ta = isTextureRectRotated() ? b : a;
    const float tb = isTextureRectRotated() ? a : b;
    v.texCoords.u = (1 - ta) * q.bl.texCoords.u + ta * q.tr.texCoords.u;
    v.texCoords.v = (1 - tb) * q.bl.texCoords.v + tb * q.tr.texCoords.v;
}

void FUISprite::fillBar() {
    const float a = _fillAmount;
    // Leading means from the left for method 1 and from the top for method 2. At amount 0.25 the
    // bar covers x 0 to 0.25 or y 0.75 to 1; otherwise x 0.75 to 1 or y 0 to 0.25.
    const bool leading = _fillOrigin == 0 || _fillOrigin == 2;
    Vec2 lo, hi;
    if (_fillMethod == 1) {
        lo = leading ? Vec2(0, 0) : Vec2(1 - a, 0);
        hi = leading ? Vec2(a, 1) : Vec2(1, 1);
    } else {
        lo = leading ? Vec2(0, 1 - a) : Vec2(0, 0);
        hi = leading ? Vec2(1, 1) : Vec2(1, a);
    }
    // A radial mesh of four vertices also has six indices, so its arrays can be reused.
    if (_fillVertexCount != 4 || _fillVerts == nullptr) {
        allocFill(4, 6);
        if (_fillVerts == nullptr) return;
    }
    setUnitVertex(0, lo.x, hi.y);
    setUnitVertex(1, lo.x, lo.y);
    setUnitVertex(2, hi.x, hi.y);
    setUnitVertex(3, hi.x, lo.y);
    static const uint16_t kIndices[6] = {0, 1, 2, 2, 1, 3};
    for (int i = 0; i < 6; ++i) _fillIndices[i] = kIndices[i];
    _fillTriangles = cocos2d::Triangles{_fillVerts, _fillIndices, 4, 6};
    updateColor();
}

namespace {

// Corners in the order the sweep passes them from the top middle. Clockwise they are (1,1), (1,0),
// (0,0), (0,1); the other direction mirrors them, starting at (0,1).
Vec2 corner(int i, bool clockwise) {
    if (i < 0 || i > 3) return Vec2(0, 0);
    constexpr int kPattern = 0x4B;
    auto bit = [](int n) { return static_cast<float>((kPattern >> n) & 1); };
    if (clockwise) return Vec2(bit(2 * i + 1), bit(2 * i));
    return Vec2(bit(7 - 2 * i), bit(6 - 2 * i));
}

float cross(const Vec2& a, const Vec2& b) { return a.x * b.y - a.y * b.x; }

}  // namespace

void FUISprite::fillRadial() {
    const float amount = _fillAmount;
    const bool cw = _fillClockwise;
    const Vec2 centre(0.5f, 0.5f), top(0.5f, 1.0f);
    const float twoPi = 6.2831855f;
    // The turn is counter-clockwise, so a clockwise quarter is three quarters the other way and
    // ends at (1, 0.5).
    const float angle = cw ? twoPi * (1 - amount) : twoPi * amount;
    // The top middle turned counter-clockwise about the centre.
    const Vec2 sweep(centre.x - 0.5f * std::sin(angle), centre.y + 0.5f * std::cos(angle));

    Vec2 hit = top;
    int index = 0;
    if (amount == 0) {
        index = 0;
    } else if (amount == 1) {
        index = 4;
    } else {
        float best = FLT_MAX;
        const Vec2 r = sweep - centre;
        // Looks for the side the sweep ray hits. The top side is split at its middle into steps 0
        // and 4, so index equals the number of corners already passed. Clockwise at 0.25 the ray
        // hits the right side: index 1, hit (1, 0.5).
        for (int i = 0; i <= 4; ++i) {
            Vec2 p = corner(i % 4, cw), q = corner((i + 3) % 4, cw);
            if (i == 0) q = (p + q) * 0.5f;
            if (i == 4) p = (p + q) * 0.5f;
            const Vec2 d = q - p;
            const float denom = cross(d, r);
            if (denom == 0) continue;
            const Vec2 cp = centre - p;
            const float s = cross(cp, r) / denom;
            const float t = cross(cp, d) / denom;
            // Both halves of the top side lie on one line, so only s tells which half is hit. For
            // the full sides the smallest t is enough.
            if ((i == 0 || i == 4) && (s < 0 || s > 1)) continue;
            if (t >= 0 && t < best) {
                best = t;
                index = i;
            }
        }
        if (best != FLT_MAX) hit = centre + r * best;
    }

    // Centre, top middle, passed corners and hit point: index 1 gives 4 vertices and 2 triangles,
    // a full circle 7 and 5.
    const int count = index + 3;
    if (count != _fillVertexCount || _fillVerts == nullptr) {
        allocFill(count, (count - 2) * 3);
        if (_fillVerts == nullptr) return;
        updateColor();
    }
    // Written every time: the corners depend on the direction and the quad, which
    // may have changed while the vertex count stayed the same.
    setUnitVertex(0, centre.x, centre.y);
    setUnitVertex(1, top.x, top.y);
    for (int i = 0; i < index; ++i) {
        const Vec2 c = corner(i, cw);
        setUnitVertex(i + 2, c.x, c.y);
    }
    setUnitVertex(count - 1, hit.x, hit.y);
    // A fan in which each triangle shares vertex 0, the centre.
    for (int k = 0; k <= count - 3; ++k) {
        _fillIndices[k * 3] = 0;
        _fillIndices[k * 3 + 1] = static_cast<uint16_t>(k + 1);
        _fillIndices[k * 3 + 2] = static_cast<uint16_t>(k + 2);
    }
    _fillTriangles = cocos2d::Triangles{_fillVerts, _fillIndices, count, (count - 2) * 3};
    updateColor();
}

void FUISprite::updateColor() {
    // The base call comes first because it updates _quadColor, which is then copied into the mesh.
    Sprite::updateColor();
    if (_fillVerts == nullptr) return;
    for (int i = 0; i < _fillVertexCount; ++i) _fillVerts[i].colors = _quadColor;
}

void FUISprite::draw(cocos2d::Renderer* renderer, const cocos2d::AffineTransform& transform) {
    if (getTexture() == s_emptyTexture) return;
    if (_fillMethod == 0) {
        Sprite::draw(renderer, transform);
        return;
    }
    if (_fillVerts == nullptr || _fillTriangles.vertCount == 0) return;
    renderer->setDrawState(getGLProgram(), getBlendFunc());
    renderer->drawTriangles(getTexture(), _fillTriangles, transform);
    // Resets the draw state, so this sprite's program and blending do not carry over to later
    // draws.
    renderer->setDrawState(nullptr, cocos2d::BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

}  // namespace fairygui
