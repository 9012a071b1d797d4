// A sprite drawn in nine slices: the corners keep their size, the edges
// stretch along one axis and the centre along both, by four cap insets (in
// points of the image). The slicing itself is the sprite's own centre
// rectangle. Simple rendering draws the image as one stretched quad; the gray
// state draws it in shades of gray.
#pragma once

#include "engine/CCSprite.h"
#include "engine/ui/UITypes.h"

namespace cocos2d {
namespace ui {

class Scale9Sprite : public Sprite {
public:
    using State = Scale9State;
    using RenderingType = Scale9RenderingType;

    static Scale9Sprite* create();
    static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* create(const Rect& capInsets, const std::string& file);
    static Scale9Sprite* create(const std::string& file, const Rect& rect);
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets);
    Scale9Sprite();
    ~Scale9Sprite() override;

    bool init() override;
    // The sprite's texture rectangle with those insets (rotation, offset and
    // original size as given); false for a null sprite.
    bool init(Sprite* sprite, const Rect& rect, const Rect& capInsets);
    bool init(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets);
    bool init(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize,
              const Rect& capInsets);
    bool updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets);
    bool updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset,
                          const Size& originalSize, const Rect& capInsets);
    using Sprite::initWithFile;
    bool initWithFile(const Rect& capInsets, const std::string& file);
    bool initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets);
    using Sprite::initWithSpriteFrame;
    bool initWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets);
    using Sprite::initWithSpriteFrameName;
    bool initWithSpriteFrameName(const std::string& name, const Rect& capInsets);
    using Sprite::setSpriteFrame;
    void setSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets);
    // A new nine-slice sprite of the same image with other insets.
    Scale9Sprite* resizableSpriteWithCapInsets(const Rect& capInsets) const;

    // Insets as a rectangle (x = left, y = top, width/height = the centre):
    // clamped to the image, so that no slice has a negative size. A zero
    // rectangle means thirds.
    void setCapInsets(const Rect& capInsets);
    Rect getCapInsets() const;
    void setInsetLeft(float left);
    void setInsetTop(float top);
    void setInsetRight(float right);
    void setInsetBottom(float bottom);
    float getInsetLeft() const { return _insetLeft; }
    float getInsetTop() const { return _insetTop; }
    float getInsetRight() const { return _insetRight; }
    float getInsetBottom() const { return _insetBottom; }
    // The drawn size (the content size); sizes that are not finite are refused.
    void setPreferredSize(const Size& size);
    Size getPreferredSize() const { return _preferredSize; }
    const Size& getOriginalSize() const { return _originalSize; }
    void setContentSize(const Size& size) override;

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _renderingType == RenderingType::SLICE; }
    void setRenderingType(RenderingType type);
    RenderingType getRenderingType() const { return _renderingType; }
    void setState(State state);
    State getState() const { return _brightState; }
    // The sprite whose image is drawn: this sprite itself.
    Sprite* getSprite() { return this; }
    // Back to an empty sprite without insets.
    void resetRender();
    // Image, rectangle, insets, rendering, state and size onto another sprite
    // (null copies nothing).
    void copyTo(Scale9Sprite* copy) const;

private:
    void applyInsets();
    // The image's own size from the texture rectangle.
    void takeOriginalSize();

    float _insetLeft = 0, _insetTop = 0, _insetRight = 0, _insetBottom = 0;
    Size _originalSize;
    Size _preferredSize;
    RenderingType _renderingType = RenderingType::SLICE;
    State _brightState = State::NORMAL;
};

}  // namespace ui
}  // namespace cocos2d
