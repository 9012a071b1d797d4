/*
 * Builds sprite frames from a texture or an image file and keeps their measures in pixels and in
 * points. The shorter init overloads pass on to the full one with no rotation, no offset and the
 * rectangle's size as the untrimmed size. Conversions use the director's content scale at the
 * moment of the call, so a later change of scale leaves existing frames as they are. A frame holds
 * one reference on its texture, taken and given up through setTexture and the destructor.
 */
#include "engine/CCSpriteFrame.h"

#include "engine/CCDirector.h"
#include "engine/CCTexture2D.h"
#include "engine/CCTextureCache.h"

namespace cocos2d {

namespace {

float scaleFactor() { return Director::getInstance()->getContentScaleFactor(); }

// With a content scale of 2, a 40 x 20 pixel rectangle becomes 20 x 10 points; the origin is
// divided too.
Rect toPoints(const Rect& r) {
    const float f = scaleFactor();
    return Rect(r.origin.x / f, r.origin.y / f, r.size.width / f, r.size.height / f);
}

}  // namespace

SpriteFrame* SpriteFrame::create() { return new SpriteFrame(); }

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
    auto* frame = new SpriteFrame();
    if (!frame->initWithTextureFilename(filename, rect)) {
        // The frame is not in the autorelease pool yet, so it can be deleted directly.
        // Autoreleasing before the init would leave the pool holding a freed pointer here.
        delete frame;
        return nullptr;
    }
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    auto* frame = new SpriteFrame();
    if (!frame->initWithTextureFilename(filename, rect, rotated, offset, originalSize)) {
        delete frame;
        return nullptr;
    }
    frame->autorelease();
    return frame;
}

bool SpriteFrame::initWithTextureFilename(const std::string& filename, const Rect& rect) {
    return initWithTextureFilename(filename, rect, false, Vec2(), rect.size);
}

bool SpriteFrame::initWithTextureFilename(const std::string& filename, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // A director without a texture cache counts as a failed load.
    Texture2D* texture = cache != nullptr ? cache->addImage(filename) : nullptr;
    if (texture == nullptr) return false;
    initWithTexture(texture, rect, rotated, offset, originalSize);
    // Reached only after a successful load, so a false result leaves the frame unchanged.
    _textureFilename = filename;
    return true;
}

void SpriteFrame::setCenterRectInPixels(const Rect& rect) {
    _centerRect = toPoints(rect);
    // The flag tells a centre rectangle that was set, even an all-zero one, from none at all.
    _hasCenterRect = true;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    auto* frame = new SpriteFrame();
    frame->initWithTexture(texture, rect);
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize) {
    auto* frame = new SpriteFrame();
    frame->initWithTexture(texture, rect, rotated, offset, originalSize);
    frame->autorelease();
    return frame;
}

SpriteFrame::~SpriteFrame() { CC_SAFE_RELEASE(_texture); }

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect) {
    return initWithTexture(texture, rect, false, Vec2(), rect.size);
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                  const Size& originalSize) {
    setTexture(texture);
    setRectInPixels(rect);
    _rotated = rotated;
    setOffsetInPixels(offset);
    // Both untrimmed sizes are filled here by hand, because setOriginalSize and
    // setOriginalSizeInPixels each store one field without converting.
    _originalSizeInPixels = originalSize;
    const float f = scaleFactor();
    _originalSize = Size(originalSize.width / f, originalSize.height / f);
    return true;
}

void SpriteFrame::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    // Retaining the new texture first keeps it alive even if releasing the old one lets go of
    // something that held it.
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(_texture);
    _texture = texture;
}

void SpriteFrame::setRectInPixels(const Rect& rect) {
    _rectInPixels = rect;
    _rect = toPoints(rect);
}

void SpriteFrame::setRect(const Rect& rect) {
    _rect = rect;
    const float f = scaleFactor();
    _rectInPixels = Rect(rect.origin.x * f, rect.origin.y * f, rect.size.width * f, rect.size.height * f);
}

void SpriteFrame::setOffset(const Vec2& offset) {
    _offset = offset;
    const float f = scaleFactor();
    _offsetInPixels = Vec2(offset.x * f, offset.y * f);
}

void SpriteFrame::setOffsetInPixels(const Vec2& offset) {
    _offsetInPixels = offset;
    const float f = scaleFactor();
    _offset = Vec2(offset.x / f, offset.y / f);
}

// Copies the pixel and point values as they stand instead of converting again, so the copy matches
// even if the content scale has changed since. The texture is shared, with a reference of its own,
// and the copy is autoreleased: retain it to keep it.
SpriteFrame* SpriteFrame::clone() const {
    auto* copy = new SpriteFrame();
    copy->setTexture(_texture);
    copy->_rectInPixels = _rectInPixels;
    copy->_rect = _rect;
    copy->_rotated = _rotated;
    copy->_offset = _offset;
    copy->_offsetInPixels = _offsetInPixels;
    copy->_originalSize = _originalSize;
    copy->_originalSizeInPixels = _originalSizeInPixels;
    copy->_anchorPoint = _anchorPoint;
    copy->_hasAnchorPoint = _hasAnchorPoint;
    copy->_centerRect = _centerRect;
    copy->_hasCenterRect = _hasCenterRect;
    copy->_textureFilename = _textureFilename;
    copy->autorelease();
    return copy;
}

}  // namespace cocos2d
