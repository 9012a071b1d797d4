// A node that draws one textured quad: a rectangle of a texture, centred on its
// position by default (anchor 0.5, 0.5).
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "engine/CCBlendFunc.h"
#include "engine/CCNode.h"
#include "engine/CCRenderer.h"

namespace cocos2d {

class GLProgram;
class PolygonInfo;
class SpriteBatchNode;
class SpriteFrame;
class Texture2D;
class TextureAtlas;

class Sprite : public Node {
public:
    // What a sprite was made from (getResourceType).
    enum ResourceType { RESOURCE_NONE = 0, RESOURCE_IMAGE_FILE = 1, RESOURCE_SPRITE_FRAME_NAME = 2 };
    // Atlas index of a sprite outside any batch node.
    static constexpr ssize_t INDEX_NOT_INITIALIZED = -1;

    static Sprite* create();
    // A new, empty sprite the caller owns (not autoreleased); the integer is
    // a reserve hint the stand-in does not need.
    static Sprite* create(int reserve);
    // Through the sprite-frame cache; null when no frame has the name.
    static Sprite* createWithSpriteFrameName(const std::string& name);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    // Through the Director's texture cache; nullptr when the file can't be loaded.
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Draws the triangles of the polygon data; null when its image cannot be loaded.
    static Sprite* create(const PolygonInfo& info);

    Sprite();
    ~Sprite() override;

    bool init() override;
    bool initWithFile(const std::string& filename);
    bool initWithFile(const std::string& filename, const Rect& rect);
    bool initWithTexture(Texture2D* texture);
    bool initWithTexture(Texture2D* texture, const Rect& rect);
    // Takes the frame's texture, rectangle (rotated or not), trimmed offset
    // and untrimmed size; false for a null frame.
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithSpriteFrameName(const std::string& name);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    // The data's file is the texture and its rectangle the texture rectangle
    // (the whole image for an empty one); the sprite then draws the data's
    // triangles instead of its quad. False when the image cannot be loaded or
    // the rectangle does not fit it.
    virtual bool initWithPolygon(const PolygonInfo& info);

    // ----- polygon data -----
    // The triangles drawn from now on with the sprite's texture (vertices in
    // points of the node, texture coordinates 0..1); their colour follows the
    // sprite's. A new texture rectangle or sprite frame draws the quad again.
    void setPolygonInfo(const PolygonInfo& info);
    // The polygon data drawn, or null while the sprite draws its quad.
    const PolygonInfo* getPolygonInfo() const { return _polygon.get(); }

    // ----- batch nodes, atlas and resource fields -----
    ssize_t getAtlasIndex() const { return _atlasIndex; }
    void setAtlasIndex(ssize_t index) { _atlasIndex = index; }
    // The batch node only while it is the sprite's parent (the link is not
    // retained: a batch node the sprite is not a child of may be gone), else null.
    SpriteBatchNode* getBatchNode() const;
    void setBatchNode(SpriteBatchNode* batchNode);
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    // Retained: the atlas stays while the sprite names it.
    void setTextureAtlas(TextureAtlas* atlas);
    const std::string& getResourceName() const { return _resourceName; }
    int getResourceType() const { return _resourceType; }
    bool isDirty() const { return _dirty; }
    void setDirty(bool dirty) { _dirty = dirty; }
    // Off: the image keeps its own size inside a larger content size.
    bool isStretchEnabled() const { return _stretchEnabled; }
    void setStretchEnabled(bool enabled);
    // Whether the sprite shows that frame's texture and rectangle.
    bool isFrameDisplayed(SpriteFrame* frame) const;
    // Frame `index` of the animation of that name in the animation cache;
    // nothing when there is none.
    void setDisplayFrameWithAnimationName(const std::string& animationName, ssize_t frameIndex);
    // The drawn rectangle (texture pixels) without changing the content size.
    void setVertexRect(const Rect& rect);
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // ----- sprite frames -----
    // Null drops the frame (the texture and rectangle stay).
    virtual void setSpriteFrame(SpriteFrame* frame);
    // By name through the sprite-frame cache (an unknown name changes nothing).
    virtual void setSpriteFrame(const std::string& frameName);
    SpriteFrame* getSpriteFrame() const { return _spriteFrame; }
    // rect in texture pixels; untrimmedSize becomes the content size.
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    bool isTextureRectRotated() const { return _rectRotated; }
    // Offset of the trimmed rectangle's centre from the untrimmed centre (points).
    const Vec2& getOffsetPosition() const { return _unflippedOffset; }

    // ----- flips -----
    void setFlippedX(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    void setFlippedY(bool flipped);
    bool isFlippedY() const { return _flippedY; }

    // ----- nine-slice -----
    // The stretchable centre of the texture rectangle, as fractions of it
    // (top-left origin); (0, 0, 1, 1) stretches the whole sprite as one quad.
    void setCenterRectNormalized(const Rect& rect);
    const Rect& getCenterRectNormalized() const { return _centerRectNormalized; }
    // The same in points of the texture rectangle.
    void setCenterRect(const Rect& rect);
    Rect getCenterRect() const;

    // ----- colour -----
    void setColor(const Color3B& color) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    // Recomputes the vertex colour from the colour and the displayed opacity.
    virtual void updateColor();

    // The quad as drawn without nine-slice (node space), with normalised
    // texture coordinates: bottom-left, bottom-right, top-left, top-right.
    struct Quad {
        V3F_C4B_T2F bl, br, tl, tr;
    };
    const Quad& getQuad() const { return _quad; }

    void setContentSize(const Size& size) override;

    // Keeps the texture rectangle when it still fits, else takes the whole texture.
    virtual void setTexture(Texture2D* texture);
    virtual void setTexture(const std::string& filename);
    Texture2D* getTexture() const { return _texture; }
    // Texture pixels, top-left origin; also sets the content size.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return _rect; }

    void draw(Renderer* renderer, const AffineTransform& transform) override;

    // Program the quad is drawn with (retained); null: the renderer's own.
    void setGLProgram(GLProgram* program) override;
    GLProgram* getGLProgram() const override { return _program; }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    // On: the colour is multiplied by the opacity before drawing.
    void setOpacityModifyRGB(bool on) override {
        _opacityModifyRGB = on;
        updateColor();
    }
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }

protected:
    // Recomputes the quad from the rectangle, offset, flips and content size.
    void updateQuad();
    // Draws the sprite's own image (quad, nine quads or polygon triangles).
    void drawImage(Renderer* renderer, const AffineTransform& transform);
    Color4B _quadColor{255, 255, 255, 255};

private:
    // The polygon's vertices take the sprite's colour.
    void colourPolygon();

    // What drawing reads, from the colour above: one line, then the quad and
    // what the slices and the quad are worked out from in the next.
    Texture2D* _texture = nullptr;
    Rect _rect;
    Rect _centerRectNormalized{0.0f, 0.0f, 1.0f, 1.0f};
    GLProgram* _program = nullptr;  // kept alive by the node's program state
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    bool _rectRotated = false;
    bool _flippedX = false;
    bool _flippedY = false;
    bool _stretchEnabled = true;
    Vec2 _unflippedOffset;
    Size _originalContentSize;
    Quad _quad;
    SpriteFrame* _spriteFrame = nullptr;
    bool _opacityModifyRGB = false;
    ssize_t _atlasIndex = INDEX_NOT_INITIALIZED;
    SpriteBatchNode* _batchNode = nullptr;
    TextureAtlas* _textureAtlas = nullptr;
    std::string _resourceName;
    int _resourceType = RESOURCE_NONE;
    bool _dirty = false;
    std::unique_ptr<PolygonInfo> _polygon;
};

}  // namespace cocos2d
