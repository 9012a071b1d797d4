/*
 * Shows a rectangle of a texture as a node: upright, turned, flipped, cut to a polygon or sliced
 * in nine. Loading an image ends in setTextureRect, which stores the rectangle in texture pixels
 * and the size in points, then has updateQuad work out corner positions and texture coordinates.
 * Later changes of frame, flip, size or colour refresh that stored quad, and drawImage picks the
 * way to draw from the current state. The texture, sprite frame and atlas are retained while held;
 * the batch node is a bare link, checked against the parent before use.
 */
#include "engine/CCSprite.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <vector>

#include "engine/CCAnimation.h"
#include "engine/CCDirector.h"
#include "engine/CCGLProgram.h"
#include "engine/CCRenderer.h"
#include "engine/CCSpriteBatchNode.h"
#include "engine/CCSpriteFrame.h"
#include "engine/CCSpriteFrameCache.h"
#include "engine/CCTexture2D.h"
#include "engine/CCTextureCache.h"

namespace cocos2d {

namespace {

// Runs the given init on a new sprite. A failed init deletes the sprite and gives null; a
// successful one hands it to the autorelease pool, so callers must retain it or add it to a parent
// to keep it.
template <class Init>
Sprite* makeSprite(Init init) {
    Sprite* sprite = new Sprite();
    if (!init(sprite)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

// Checks a rectangle in texture pixels. Empty rectangles fail, while touching the far edge is
// allowed: in a texture 64 wide, x 32 with width 32 fits and width 33 does not. The texture must
// not be null.
bool rectFits(const Rect& rect, const Texture2D* texture) {
    return rect.size.width > 0 && rect.size.height > 0 && rect.getMinX() >= 0 && rect.getMinY() >= 0 &&
           rect.getMaxX() <= static_cast<float>(texture->getPixelsWide()) &&
           rect.getMaxY() <= static_cast<float>(texture->getPixelsHigh());
}

Rect wholeTexture(const Texture2D* texture) {
    return Rect(0.0f, 0.0f, static_cast<float>(texture->getPixelsWide()), static_cast<float>(texture->getPixelsHigh()));
}

}  // namespace

Sprite* Sprite::create() {
    return makeSprite([](Sprite* s) { return s->init(); });
}

// Does not go through makeSprite: the sprite comes back without autorelease, so the caller holds
// its first reference.
Sprite* Sprite::create(int /*reserve*/) {
    auto* sprite = new Sprite();
    sprite->init();
    return sprite;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return makeSprite([&](Sprite* s) { return s->initWithSpriteFrameName(name); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return makeSprite([&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

// The name and resource type are recorded only after the frame is applied, so a failed lookup
// leaves them as they were.
bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (frame == nullptr || !initWithSpriteFrame(frame)) return false;
    _resourceName = name;
    _resourceType = RESOURCE_SPRITE_FRAME_NAME;
    return true;
}

// The rectangle carries the displayed size, not the stored one: a rotated 30 x 50 image takes up a
// box 50 wide and 30 high in the texture.
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (texture == nullptr || rect.size.width <= 0 || rect.size.height <= 0) return false;
    // A rotated rectangle lies turned in the texture: check the turned box.
    const Rect stored = rotated ? Rect(rect.origin.x, rect.origin.y, rect.size.height, rect.size.width) : rect;
    if (!rectFits(stored, texture)) return false;
    // Retained before the old one is released, so passing the texture already held cannot destroy
    // it in between.
    texture->retain();
    CC_SAFE_RELEASE(_texture);
    _texture = texture;
    const float f = Director::getInstance()->getContentScaleFactor();
    setTextureRect(rect, rotated, Size(rect.size.width / f, rect.size.height / f));
    return true;
}

SpriteBatchNode* Sprite::getBatchNode() const {
    // Compared before it is read: the parent is alive, the stored link may not be.
    auto* parent = dynamic_cast<SpriteBatchNode*>(getParent());
    // A sprite moved to another parent gets null here, even when its stored link was not cleared.
    return parent != nullptr && parent == _batchNode ? parent : nullptr;
}

// Null also resets the atlas index and drops the atlas. A real batch node sets only the link,
// leaving index and atlas to be set separately.
void Sprite::setBatchNode(SpriteBatchNode* batchNode) {
    _batchNode = batchNode;
    if (batchNode == nullptr) {
        _atlasIndex = INDEX_NOT_INITIALIZED;
        setTextureAtlas(nullptr);
    }
}

void Sprite::setTextureAtlas(TextureAtlas* atlas) {
    if (atlas == _textureAtlas) return;
    CC_SAFE_RETAIN(atlas);
    CC_SAFE_RELEASE(_textureAtlas);
    _textureAtlas = atlas;
}

void Sprite::setStretchEnabled(bool enabled) {
    _stretchEnabled = enabled;
    updateQuad();
}

// Compares the texture and the pixel rectangle only; the frame's offset, rotation and original
// size play no part.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    if (frame == nullptr) return false;
    return frame->getTexture() == _texture && frame->getRectInPixels() == _rect;
}

// An unknown animation, a negative index or one past the last frame leaves the current image in
// place.
void Sprite::setDisplayFrameWithAnimationName(const std::string& animationName, ssize_t frameIndex) {
    Animation* animation = AnimationCache::getInstance()->getAnimation(animationName);
    if (animation == nullptr || frameIndex < 0) return;
    const auto& frames = animation->getFrames();
    if (static_cast<size_t>(frameIndex) >= frames.size()) return;
    setSpriteFrame(frames[static_cast<size_t>(frameIndex)]->getSpriteFrame());
}

// Changes the rectangle but neither the content size nor the original size. Since updateQuad reads
// the rectangle for both positions and texture coordinates, both follow.
void Sprite::setVertexRect(const Rect& rect) {
    _rect = rect;
    updateQuad();
}

void Sprite::removeAllChildrenWithCleanup(bool cleanup) { Node::removeAllChildrenWithCleanup(cleanup); }

// An unknown name keeps the current image.
void Sprite::setSpriteFrame(const std::string& frameName) {
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName)) setSpriteFrame(frame);
}

Sprite* Sprite::create(const std::string& filename) {
    return makeSprite([&](Sprite* s) { return s->initWithFile(filename); });
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    return makeSprite([&](Sprite* s) { return s->initWithFile(filename, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return makeSprite([&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    return makeSprite([&](Sprite* s) { return s->initWithTexture(texture, rect); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return makeSprite([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::create(const PolygonInfo& info) {
    return makeSprite([&](Sprite* s) { return s->initWithPolygon(info); });
}

// Sprites are placed and turned about their centre.
Sprite::Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

Sprite::~Sprite() {
    CC_SAFE_RELEASE_NULL(_textureAtlas);
    CC_SAFE_RELEASE_NULL(_spriteFrame);
    CC_SAFE_RELEASE_NULL(_texture);
}

// The program is kept in two places: the node's program state and _program, which drawImage passes
// to the renderer. Both have to change together.
void Sprite::setGLProgram(GLProgram* program) {
    if (program == _program) return;
    // The node's program state holds the program; null goes back to the
    // renderer's own.
    if (program != nullptr) {
        Node::setGLProgram(program);
    } else {
        CC_SAFE_RELEASE_NULL(_glProgramState);
    }
    _program = program;
}

// Succeeds without a texture; drawImage skips such a sprite until one is set.
bool Sprite::init() { return true; }

// Fails when the texture cache gives no texture; the file name is recorded only once the texture
// has been accepted.
bool Sprite::initWithFile(const std::string& filename) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    if (texture == nullptr || !initWithTexture(texture)) return false;
    _resourceName = filename;
    _resourceType = RESOURCE_IMAGE_FILE;
    return true;
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    if (texture == nullptr || !initWithTexture(texture, rect)) return false;
    _resourceName = filename;
    _resourceType = RESOURCE_IMAGE_FILE;
    return true;
}

bool Sprite::initWithPolygon(const PolygonInfo& info) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(info.getFilename());
    if (texture == nullptr) return false;
    const Rect& given = info.getRect();
    // Polygon data without a usable rectangle covers the whole texture.
    const Rect rect = given.size.width > 0 && given.size.height > 0 ? given : wholeTexture(texture);
    if (!initWithTexture(texture, rect)) return false;
    _resourceName = info.getFilename();
    _resourceType = RESOURCE_IMAGE_FILE;
    // Must come after initWithTexture, whose setTextureRect call throws away any polygon.
    setPolygonInfo(info);
    return true;
}

// Keeps its own copy, so colouring it leaves the caller's data untouched.
void Sprite::setPolygonInfo(const PolygonInfo& info) {
    _polygon = std::make_unique<PolygonInfo>(info);
    colourPolygon();
}

// Writes the sprite's current colour into every polygon vertex, since drawImage passes those
// vertices on as they are. Does nothing without a polygon, so updateColor can call it freely.
void Sprite::colourPolygon() {
    if (_polygon == nullptr) return;
    std::vector<V3F_C4B_T2F> verts = _polygon->getVerts();
    for (V3F_C4B_T2F& v : verts) v.colors = _quadColor;
    // A copy, like the vertices, so setTriangles is not handed a reference into the polygon it
    // changes.
    const std::vector<uint16_t> indices = _polygon->getIndices();
    _polygon->setTriangles(verts, indices);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (texture == nullptr) return false;
    return initWithTexture(texture, wholeTexture(texture));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (texture == nullptr || !rectFits(rect, texture)) return false;
    texture->retain();
    CC_SAFE_RELEASE(_texture);
    _texture = texture;
    setTextureRect(rect);
    return true;
}

// Null is accepted: the rectangle and size stay, and nothing is drawn until a texture returns.
void Sprite::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(_texture);
    _texture = texture;
    // A rectangle that does not fit the new texture is replaced by the whole texture. A fresh
    // sprite's empty rectangle never fits, so its first texture also gives it its size.
    if (_texture != nullptr && !rectFits(_rect, _texture)) setTextureRect(wholeTexture(_texture));
}

// A failed load keeps the current texture.
void Sprite::setTexture(const std::string& filename) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    if (texture != nullptr) setTexture(texture);
}

// Takes pixels and derives the size in points: a rectangle 200 wide at content scale factor 2
// makes a sprite 100 wide.
void Sprite::setTextureRect(const Rect& rect) {
    const float f = Director::getInstance()->getContentScaleFactor();
    setTextureRect(rect, false, Size(rect.size.width / f, rect.size.height / f));
}

// The rectangle is in texture pixels, but the untrimmed size is in points. All fields must be set
// before updateQuad, which reads them together.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _polygon.reset();  // the rectangle is drawn again
    _rect = rect;
    _rectRotated = rotated;
    _originalContentSize = untrimmedSize;
    // The node's own size only: subclasses that size their texture rectangle
    // from the content size must not be asked again.
    Node::setContentSize(untrimmedSize);
    updateQuad();
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (frame == nullptr) return false;
    setSpriteFrame(frame);
    return true;
}

// Null lets go of the frame but leaves its texture and rectangle on show. Setting the same frame
// again still reapplies it, which restores a rectangle changed since through setTextureRect.
void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (frame == _spriteFrame) {
        if (frame == nullptr) return;
    } else {
        CC_SAFE_RETAIN(frame);
        CC_SAFE_RELEASE(_spriteFrame);
        _spriteFrame = frame;
    }
    if (frame == nullptr) return;
    Texture2D* texture = frame->getTexture();
    if (texture != _texture) {
        CC_SAFE_RETAIN(texture);
        CC_SAFE_RELEASE(_texture);
        _texture = texture;
    }
    // Stored before setTextureRect, because the updateQuad call inside it already needs the
    // offset.
    _unflippedOffset = frame->getOffset();
    setTextureRect(frame->getRectInPixels(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setFlippedX(bool flipped) {
    if (flipped == _flippedX) return;
    _flippedX = flipped;
    updateQuad();
}

void Sprite::setFlippedY(bool flipped) {
    if (flipped == _flippedY) return;
    _flippedY = flipped;
    updateQuad();
}

// The quad needs no update here: the slices are worked out from this rectangle on each draw. The
// full rectangle (0, 0, 1, 1) turns slicing off.
void Sprite::setCenterRectNormalized(const Rect& rect) { _centerRectNormalized = rect; }

// Takes points within the image and stores fractions of it: in an image 100 wide, a centre at x 20
// with width 60 becomes 0.2 and 0.6. The image must be set first, as an empty one resets the
// centre to the full rectangle.
void Sprite::setCenterRect(const Rect& rect) {
    const float f = Director::getInstance()->getContentScaleFactor();
    const float w = _rect.size.width / f, h = _rect.size.height / f;
    if (w <= 0 || h <= 0) {
        _centerRectNormalized = Rect(0.0f, 0.0f, 1.0f, 1.0f);
        return;
    }
    _centerRectNormalized = Rect(rect.origin.x / w, rect.origin.y / h, rect.size.width / w, rect.size.height / h);
}

// Turns the stored fractions back into points of the current image, so the result changes when an
// image of another size is set.
Rect Sprite::getCenterRect() const {
    const float f = Director::getInstance()->getContentScaleFactor();
    const float w = _rect.size.width / f, h = _rect.size.height / f;
    const Rect& n = _centerRectNormalized;
    return Rect(n.origin.x * w, n.origin.y * h, n.size.width * w, n.size.height * h);
}

void Sprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    updateQuad();
}

// Node goes first here and in the two methods below, because updateColor reads the displayed
// colour and opacity it has worked out.
void Sprite::setColor(const Color3B& color) {
    Node::setColor(color);
    updateColor();
}

void Sprite::updateDisplayedOpacity(uint8_t parentOpacity) {
    Node::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void Sprite::updateDisplayedColor(const Color3B& parentColor) {
    Node::updateDisplayedColor(parentColor);
    updateColor();
}

void Sprite::updateColor() {
    Color4B color(_displayedColor, _displayedOpacity);
    // Scales the colour by the opacity for premultiplied blending, leaving alpha alone: red 200 at
    // opacity 128 becomes 200 * 128 / 255 = 100. The product is computed as int, so it does not
    // overflow a byte.
    if (_opacityModifyRGB) {
        color.r = static_cast<uint8_t>(color.r * _displayedOpacity / 255);
        color.g = static_cast<uint8_t>(color.g * _displayedOpacity / 255);
        color.b = static_cast<uint8_t>(color.b * _displayedOpacity / 255);
    }
    // Kept apart from the quad as well, for updateQuad, the polygon and the nine-slice grid to
    // use.
    _quadColor = color;
    _quad.bl.colors = _quad.br.colors = _quad.tl.colors = _quad.tr.colors = color;
    colourPolygon();
}

namespace {

// Texture coordinates of a point (a from the left, b from the bottom, 0..1)
// of the displayed rectangle; a rotated rectangle is stored turned a quarter
// turn clockwise in the texture.
struct UVMap {
    float left = 0, right = 0, top = 0, bottom = 0;
    bool rotated = false;
    bool flipX = false, flipY = false;

    Tex2F at(float a, float b) const {
        // Flips act on the displayed point, before any turn, so horizontal stays horizontal for
        // rotated images too.
        if (flipX) a = 1.0f - a;
        if (flipY) b = 1.0f - b;
        Tex2F t;
        // In a turned image, going up on screen moves right in the texture and going right moves
        // down: the displayed bottom left (0, 0) is the stored top left.
        if (rotated) {
            t.u = left + b * (right - left);
            t.v = top + a * (bottom - top);
        } else {
            t.u = left + a * (right - left);
            t.v = bottom + b * (top - bottom);
        }
        return t;
    }
};

// Turns a pixel rectangle into texture fractions. A rotated 30 x 50 rectangle at (10, 20) in a 100
// x 200 texture spans 50 x 30 pixels there: left 0.1, right 0.6, top 0.1, bottom 0.25.
UVMap uvMap(const Texture2D* texture, const Rect& rect, bool rotated, bool flipX, bool flipY) {
    UVMap m;
    m.rotated = rotated;
    m.flipX = flipX;
    m.flipY = flipY;
    // Without a usable texture all coordinates stay 0, which avoids dividing by zero.
    if (texture == nullptr || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) return m;
    const float w = static_cast<float>(texture->getPixelsWide());
    const float h = static_cast<float>(texture->getPixelsHigh());
    const float rw = rotated ? rect.size.height : rect.size.width;
    const float rh = rotated ? rect.size.width : rect.size.height;
    m.left = rect.origin.x / w;
    m.right = (rect.origin.x + rw) / w;
    m.top = rect.origin.y / h;
    m.bottom = (rect.origin.y + rh) / h;
    return m;
}

}  // namespace

// Rebuilds the four corners, in points, from the rectangle, trim offset, flips and content size.
// It has to run after a change to any of these, as drawImage uses the stored result.
void Sprite::updateQuad() {
    const float f = Director::getInstance()->getContentScaleFactor();
    const float rw = _rect.size.width / f, rh = _rect.size.height / f;
    const float ow = _originalContentSize.width, oh = _originalContentSize.height;
    // Without stretching the image keeps its size, centred in the content.
    const float sx = _stretchEnabled && ow > 0 ? _contentSize.width / ow : 1.0f;
    // An original size of 0 falls back to scale 1 instead of dividing by zero.
    const float sy = _stretchEnabled && oh > 0 ? _contentSize.height / oh : 1.0f;
    const float cx = _stretchEnabled ? 0.0f : (_contentSize.width - ow) * 0.5f;
    const float cy = _stretchEnabled ? 0.0f : (_contentSize.height - oh) * 0.5f;
    // Puts the trimmed image back in its original box. With original width 100, image width 60 and
    // offset 5, it starts at 5 + 20 = 25; flipped, at -5 + 20 = 15, the mirror position.
    const float offX = (_flippedX ? -_unflippedOffset.x : _unflippedOffset.x) + (ow - rw) * 0.5f;
    const float offY = (_flippedY ? -_unflippedOffset.y : _unflippedOffset.y) + (oh - rh) * 0.5f;
    // Continuing that example with content width 200: stretched, the image runs from 50 to 170;
    // unstretched, the box is centred by 50 and the image runs from 75 to 135.
    const float x1 = offX * sx + cx, x2 = (offX + rw) * sx + cx;
    const float y1 = offY * sy + cy, y2 = (offY + rh) * sy + cy;
    const UVMap m = uvMap(_texture, _rect, _rectRotated, _flippedX, _flippedY);
    auto set = [&](V3F_C4B_T2F& v, float x, float y, float a, float b) {
        v.vertices = Vec3F{x, y, 0.0f};
        v.texCoords = m.at(a, b);
        v.colors = _quadColor;
    };
    set(_quad.bl, x1, y1, 0, 0);
    set(_quad.br, x2, y1, 1, 0);
    set(_quad.tl, x1, y2, 0, 1);
    set(_quad.tr, x2, y2, 1, 1);
}

void Sprite::drawImage(Renderer* renderer, const AffineTransform& transform) {
    // A polygon takes precedence over slicing, and its vertices are used without regard to the
    // content size or flips.
    if (_polygon != nullptr) {
        // The data's triangles as they are, in the sprite's texture.
        const std::vector<V3F_C4B_T2F>& verts = _polygon->getVerts();
        const std::vector<uint16_t>& indices = _polygon->getIndices();
        if (_texture == nullptr || indices.empty()) return;
        renderer->setDrawState(_program, _blendFunc);
        setRendererDrawProgramState(renderer, _glProgramState);
        // Indices are 16-bit: no triangle names a vertex past the first 65536.
        const Triangles t{verts.data(), indices.data(), static_cast<int>(std::min<size_t>(verts.size(), 65536)),
                          static_cast<int>(indices.size())};
        renderer->drawTriangles(_texture, t, transform);
        renderer->setDrawState(nullptr, BlendFunc::ALPHA_NON_PREMULTIPLIED);
        return;
    }
    // These early returns come before setDrawState, so there is no renderer state to put back.
    if (_texture == nullptr || _contentSize.width <= 0 || _contentSize.height <= 0) return;
    if (_rect.size.width <= 0 || _rect.size.height <= 0) return;
    const Color4B color = _quadColor;
    renderer->setDrawState(_program, _blendFunc);
    setRendererDrawProgramState(renderer, _glProgramState);
    const bool sliced = _centerRectNormalized != Rect(0.0f, 0.0f, 1.0f, 1.0f);
    // drawQuad is given the pixel rectangle and no texture coordinates, so only an upright,
    // unflipped image can use it. Its corners go round the edge, from bottom left to bottom right,
    // top right and top left.
    if (!sliced && !_rectRotated && !_flippedX && !_flippedY) {
        const Vec2 corners[4] = {
            transform.apply(Vec2(_quad.bl.vertices.x, _quad.bl.vertices.y)),
            transform.apply(Vec2(_quad.br.vertices.x, _quad.br.vertices.y)),
            transform.apply(Vec2(_quad.tr.vertices.x, _quad.tr.vertices.y)),
            transform.apply(Vec2(_quad.tl.vertices.x, _quad.tl.vertices.y)),
        };
        renderer->drawQuad(_texture, _rect, corners, color);
    } else if (!sliced) {
        // Turned or flipped images carry their texture coordinates in the vertices. The order
        // differs from the corners above: top left precedes top right, as the indices expect.
        const V3F_C4B_T2F verts[4] = {_quad.bl, _quad.br, _quad.tl, _quad.tr};
        static const uint16_t kIndices[6] = {0, 1, 2, 2, 1, 3};
        Triangles t{verts, kIndices, 4, 6};
        renderer->drawTriangles(_texture, t, transform);
    } else {
        // Nine quads: the borders keep their size, the centre takes the rest.
        const float f = Director::getInstance()->getContentScaleFactor();
        const float rw = _rect.size.width / f, rh = _rect.size.height / f;
        const Rect& n = _centerRectNormalized;
        // Fractions of the rectangle along x (left to right) and y (bottom to top).
        const float ax[4] = {0.0f, n.origin.x, n.origin.x + n.size.width, 1.0f};
        // The centre rectangle measures y from the top, while positions grow upwards: y 0.1 with
        // height 0.6 gives the cuts 0.3 and 0.9 from the bottom.
        const float by[4] = {0.0f, 1.0f - (n.origin.y + n.size.height), 1.0f - n.origin.y, 1.0f};
        const float offX = (_flippedX ? -_unflippedOffset.x : _unflippedOffset.x) + (_originalContentSize.width - rw) * 0.5f;
        const float offY =
            (_flippedY ? -_unflippedOffset.y : _unflippedOffset.y) + (_originalContentSize.height - rh) * 0.5f;
        // Finds the four grid lines along one axis. For size 100 with cuts at 0.2 and 0.8, a total
        // of 200 gives 0, 20, 180, 200.
        auto edges = [](float start, float size, float total, const float* frac, float* out) {
            float lead = frac[1] * size, trail = (1.0f - frac[2]) * size;
            float middle = total - lead - trail;
            // Too little room for both borders: they shrink in proportion and the centre vanishes.
            // In the same example, a total of 20 halves the borders and gives 0, 10, 10, 20.
            if (middle < 0) {
                const float k = (lead + trail) > 0 ? total / (lead + trail) : 0.0f;
                lead *= k;
                trail *= k;
                middle = 0;
            }
            out[0] = start;
            out[1] = start + lead;
            out[2] = out[1] + middle;
            out[3] = out[2] + trail;
        };
        float xs[4], ys[4];
        // The trimmed margin keeps its size and only the image grows: original width 100, image 90
        // and content 300 leave 290 for the slices. The lower limit of 0 covers content smaller
        // than the margin.
        edges(offX, rw, std::max(0.0f, _contentSize.width - (_originalContentSize.width - rw)), ax, xs);
        edges(offY, rh, std::max(0.0f, _contentSize.height - (_originalContentSize.height - rh)), by, ys);
        const UVMap m = uvMap(_texture, _rect, _rectRotated, _flippedX, _flippedY);
        // Every field of every vertex is written here: the grid is left
        // unset until then (clearing its 384 bytes first cost a slow string
        // store on every draw).
        union Grid {
            V3F_C4B_T2F v[16];
            Grid() {}
        } grid;
        V3F_C4B_T2F* const verts = grid.v;
        // Rows run from the bottom and columns from the left, so vertex j * 4 + i matches the
        // index table below. Placement new constructs each vertex in the raw storage.
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                new (&verts[j * 4 + i]) V3F_C4B_T2F{Vec3F{xs[i], ys[j], 0.0f}, color, m.at(ax[i], by[j])};
        // Two triangles per cell of the 4 x 4 grid, the same for every draw.
        static constexpr std::array<uint16_t, 54> kIndices = [] {
            std::array<uint16_t, 54> out{};
            int k = 0;
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i) {
                    // The cell's bottom left vertex; the one above it is 4 further on. The middle
                    // cell starts at 5 and gives 5, 6, 9 and 9, 6, 10.
                    const auto bl = static_cast<uint16_t>(j * 4 + i);
                    const uint16_t quad[6] = {bl, static_cast<uint16_t>(bl + 1), static_cast<uint16_t>(bl + 4),
                                              static_cast<uint16_t>(bl + 4), static_cast<uint16_t>(bl + 1),
                                              static_cast<uint16_t>(bl + 5)};
                    for (uint16_t q : quad) out[static_cast<size_t>(k++)] = q;
                }
            return out;
        }();
        Triangles t{verts, kIndices.data(), 16, 54};
        renderer->drawTriangles(_texture, t, transform);
    }
    // Puts back the default program and blend function, so that this sprite's settings do not
    // carry over to whatever is drawn next.
    renderer->setDrawState(nullptr, BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

void Sprite::draw(Renderer* renderer, const AffineTransform& transform) { drawImage(renderer, transform); }

}  // namespace cocos2d
