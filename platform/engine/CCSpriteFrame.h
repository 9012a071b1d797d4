// A rectangle of a texture as a sprite shows it: the rectangle in texture
// pixels (possibly stored turned a quarter turn), the offset of a trimmed
// rectangle from the centre of the untrimmed image, and the untrimmed size.
// Sizes and offsets exist in pixels and in points (pixels / content scale).
#pragma once

#include <string>

#include "engine/CCGeometry.h"
#include "engine/CCRef.h"

namespace cocos2d {

class Texture2D;

class SpriteFrame : public Ref {
public:
    // A new, empty frame the caller owns (not autoreleased).
    static SpriteFrame* create();
    // The texture through the director's texture cache; rect etc. in pixels.
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    static SpriteFrame* create(const std::string& filename, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);
    // rect in pixels; offset and originalSize in pixels as well.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                          const Size& originalSize);

    SpriteFrame() = default;
    ~SpriteFrame() override;

    bool initWithTexture(Texture2D* texture, const Rect& rect);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                         const Size& originalSize);

    // False when the texture file cannot be loaded.
    bool initWithTextureFilename(const std::string& filename, const Rect& rect);
    bool initWithTextureFilename(const std::string& filename, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize);

    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);

    const Rect& getRectInPixels() const { return _rectInPixels; }
    void setRectInPixels(const Rect& rect);
    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& rect);

    bool isRotated() const { return _rotated; }
    void setRotated(bool rotated) { _rotated = rotated; }

    // Offset in points; setting it also sets the pixel offset.
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offset);
    const Vec2& getOffsetInPixels() const { return _offsetInPixels; }
    void setOffsetInPixels(const Vec2& offset);

    const Size& getOriginalSize() const { return _originalSize; }
    void setOriginalSize(const Size& size) { _originalSize = size; }
    const Size& getOriginalSizeInPixels() const { return _originalSizeInPixels; }
    void setOriginalSizeInPixels(const Size& size) { _originalSizeInPixels = size; }

    // The anchor a sprite takes with this frame, when one is set.
    bool hasAnchorPoint() const { return _hasAnchorPoint; }
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    void setAnchorPoint(const Vec2& anchor) {
        _anchorPoint = anchor;
        _hasAnchorPoint = true;
    }
    // The stretchable centre for nine-slicing, in points (set in pixels).
    bool hasCenterRect() const { return _hasCenterRect; }
    const Rect& getCenterRect() const { return _centerRect; }
    void setCenterRectInPixels(const Rect& rect);
    // The texture file the frame was made from ("" when made from a texture).
    const std::string& getTextureFilename() const { return _textureFilename; }

    SpriteFrame* clone() const;

private:
    Texture2D* _texture = nullptr;
    Rect _rectInPixels;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Vec2 _offsetInPixels;
    Size _originalSize;
    Size _originalSizeInPixels;
    Vec2 _anchorPoint;
    bool _hasAnchorPoint = false;
    Rect _centerRect;
    bool _hasCenterRect = false;
    std::string _textureFilename;
};

}  // namespace cocos2d
