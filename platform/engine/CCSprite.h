// A node that draws one textured quad: a rectangle of a texture, centred on its
// position by default (anchor 0.5, 0.5).
#pragma once

#include <string>

#include "engine/CCBlendFunc.h"
#include "engine/CCNode.h"

namespace cocos2d {

class GLProgram;
class Texture2D;

class Sprite : public Node {
public:
    static Sprite* create();
    // Through the Director's texture cache; nullptr when the file can't be loaded.
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);

    Sprite();
    ~Sprite() override;

    bool init() override;
    bool initWithFile(const std::string& filename);
    bool initWithFile(const std::string& filename, const Rect& rect);
    bool initWithTexture(Texture2D* texture);
    bool initWithTexture(Texture2D* texture, const Rect& rect);

    // Keeps the texture rectangle when it still fits, else takes the whole texture.
    virtual void setTexture(Texture2D* texture);
    virtual void setTexture(const std::string& filename);
    Texture2D* getTexture() const { return _texture; }
    // Texture pixels, top-left origin; also sets the content size.
    virtual void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return _rect; }

    void draw(Renderer* renderer, const AffineTransform& transform) override;

    // Program the quad is drawn with (retained); null: the renderer's own.
    void setGLProgram(GLProgram* program);
    GLProgram* getGLProgram() const { return _program; }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    // On: the colour is multiplied by the opacity before drawing.
    void setOpacityModifyRGB(bool on) { _opacityModifyRGB = on; }
    bool isOpacityModifyRGB() const { return _opacityModifyRGB; }

private:
    Texture2D* _texture = nullptr;
    Rect _rect;
    GLProgram* _program = nullptr;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    bool _opacityModifyRGB = false;
};

}  // namespace cocos2d
