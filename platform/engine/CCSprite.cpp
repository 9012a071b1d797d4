#include "engine/CCSprite.h"

#include "engine/CCDirector.h"
#include "engine/CCGLProgram.h"
#include "engine/CCRenderer.h"
#include "engine/CCTexture2D.h"
#include "engine/CCTextureCache.h"

namespace cocos2d {

namespace {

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

Sprite::Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

Sprite::~Sprite() {
    CC_SAFE_RELEASE_NULL(_texture);
    CC_SAFE_RELEASE_NULL(_program);
}

void Sprite::setGLProgram(GLProgram* program) {
    if (program == _program) return;
    CC_SAFE_RETAIN(program);
    CC_SAFE_RELEASE(_program);
    _program = program;
}

bool Sprite::init() { return true; }

bool Sprite::initWithFile(const std::string& filename) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    return texture != nullptr && initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    return texture != nullptr && initWithTexture(texture, rect);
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

void Sprite::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(_texture);
    _texture = texture;
    if (_texture != nullptr && !rectFits(_rect, _texture)) setTextureRect(wholeTexture(_texture));
}

void Sprite::setTexture(const std::string& filename) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    if (texture != nullptr) setTexture(texture);
}

void Sprite::setTextureRect(const Rect& rect) {
    _rect = rect;
    setContentSize(rect.size);
}

void Sprite::draw(Renderer* renderer, const AffineTransform& transform) {
    if (_texture == nullptr || _contentSize.width <= 0 || _contentSize.height <= 0) return;
    Color4B color(_color, _displayedOpacity);
    if (_opacityModifyRGB) {
        color.r = static_cast<uint8_t>(color.r * _displayedOpacity / 255);
        color.g = static_cast<uint8_t>(color.g * _displayedOpacity / 255);
        color.b = static_cast<uint8_t>(color.b * _displayedOpacity / 255);
    }
    renderer->setDrawState(_program, _blendFunc);
    renderer->drawQuad(_texture, _rect, transform, _contentSize, color);
    renderer->setDrawState(nullptr, BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

}  // namespace cocos2d
