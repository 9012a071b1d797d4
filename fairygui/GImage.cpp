/*
 * Shows one FUISprite as a UI object. handleInit creates the sprite, constructFromResource gives
 * it a package item's frame and size, and loadSetup applies the tint, flip and fill stored for one
 * instance. Property access by id handles the colour here and leaves the rest to GObject. The flip
 * and colour helpers are free functions because other classes use them as well.
 */
#include "fairygui/GImage.h"

#include "engine/CCSpriteFrame.h"
#include "fairygui/ByteBuffer.h"
#include "fairygui/FUISprite.h"
#include "fairygui/GComponent.h"
#include "fairygui/PackageItem.h"
#include "fairygui/UIPackage.h"

namespace fairygui {

int getSpriteFlip(const FUISprite* sprite) {
    if (sprite == nullptr) return FLIP_NONE;
    // Both axes are tested first: a sprite flipped on X and Y would also pass the X test below and
    // come back as FLIP_HORIZONTAL.
    if (sprite->isFlippedX() && sprite->isFlippedY()) return FLIP_BOTH;
    if (sprite->isFlippedX()) return FLIP_HORIZONTAL;
    if (sprite->isFlippedY()) return FLIP_VERTICAL;
    return FLIP_NONE;
}

// Writes both axes on every call, so going from FLIP_BOTH to FLIP_VERTICAL also clears the X flip.
// A value outside the enum clears both.
void setSpriteFlip(FUISprite* sprite, int value) {
    if (sprite == nullptr) return;
    sprite->setFlippedX(value == FLIP_HORIZONTAL || value == FLIP_BOTH);
    sprite->setFlippedY(value == FLIP_VERTICAL || value == FLIP_BOTH);
}

// Red 255, green 128, blue 0 gives 0xFF8000, or 16744448. The top byte stays zero, so the result
// is never negative.
int colorToInt(const cocos2d::Color3B& c) { return (c.r << 16) | (c.g << 8) | c.b; }

// Bits above the low 24 are masked off: 0x336699 gives (51, 102, 153) whatever the top byte holds.
cocos2d::Color3B intToColor(int value) {
    return cocos2d::Color3B(static_cast<uint8_t>((value >> 16) & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF),
                            static_cast<uint8_t>(value & 0xFF));
}

GImage* GImage::create() {
    auto* image = new GImage();
    image->setTypeName("GImage");
    // The autorelease pool takes the image only once init has succeeded; until then this method
    // owns it and must delete it on failure.
    if (image->init()) {
        image->autorelease();
        return image;
    }
    delete image;
    return nullptr;
}

GImage::GImage() { _touchDisabled = true; }

GImage::~GImage() { CC_SAFE_RELEASE(_content); }

void GImage::handleInit() {
    _content = FUISprite::create();
    if (_content == nullptr) return;  // pool full: init fails, nothing is built
    _content->setTypeName(getTypeName());
    // Two members point to the same sprite and each takes its own reference. The destructor here
    // gives back only the one held for _content.
    _content->retain();
    _displayObject = _content;
    _displayObject->retain();
}

// An image made by the bare constructor has no sprite: the getters give the
// sprite's defaults and the setters do nothing.
cocos2d::Color3B GImage::getColor() const { return _content ? _content->getColor() : cocos2d::Color3B::WHITE; }
void GImage::setColor(const cocos2d::Color3B& value) {
    if (_content) _content->setColor(value);
}
int GImage::getFlip() const { return _content ? getSpriteFlip(_content) : FLIP_NONE; }
void GImage::setFlip(int value) {
    if (_content) setSpriteFlip(_content, value);
}
int GImage::getFillMethod() const { return _content ? _content->getFillMethod() : 0; }
void GImage::setFillMethod(int value) {
    if (_content) _content->setFillMethod(value);
}
int GImage::getFillOrigin() const { return _content ? _content->getFillOrigin() : 0; }
void GImage::setFillOrigin(int value) {
    if (_content) _content->setFillOrigin(value);
}
bool GImage::isFillClockwise() const { return _content && _content->isFillClockwise(); }
void GImage::setFillClockwise(bool value) {
    if (_content) _content->setFillClockwise(value);
}
float GImage::getFillAmount() const { return _content ? _content->getFillAmount() : 0.0f; }
void GImage::setFillAmount(float value) {
    if (_content) _content->setFillAmount(value);
}

cocos2d::Value GImage::getProp(ObjectPropertyId propId) {
    if (propId == ObjectPropertyId::COLOR) return cocos2d::Value(colorToInt(getColor()));
    return GObject::getProp(propId);
}

void GImage::setProp(ObjectPropertyId propId, const cocos2d::Value& value) {
    if (propId == ObjectPropertyId::COLOR) {
        setColor(intToColor(value.asInt()));
        return;
    }
    GObject::setProp(propId, value);
}

void GImage::constructFromResource() {
    // Only an image made from a package item, with its sprite, has a resource.
    if (_packageItem == nullptr || _content == nullptr) return;
    // The size comes from the image's own package item, not from the item picked for display, so a
    // substitute picture does not change the layout size.
    sourceSize = cocos2d::Size(static_cast<float>(_packageItem->width), static_cast<float>(_packageItem->height));
    PackageItem* contentItem = _packageItem->pickDisplayItem(sourceSize);
    initSize = sourceSize;
    if (contentItem != nullptr) {
        // Loading comes before spriteFrame is read. An item without an owner is used as it stands.
        if (contentItem->owner) contentItem->load();
        _content->setSpriteFrame(contentItem->spriteFrame);
        // A nine-grid wins over tiling when an item has both.
        if (contentItem->scale9Grid)
            _content->setNineGrid(contentItem->scale9Grid.get());
        else if (contentItem->scaleByTile)
            _content->setTiled(true);
    }
    setSize(sourceSize.width, sourceSize.height);
}

void GImage::onGrayedUpdated() {
    GObject::onGrayedUpdated();
    if (_content) _content->setGrayed(_finalGrayed);
}

void GImage::loadSetup(ByteBuffer* buffer, int entryStart) {
    GObject::loadSetup(buffer, entryStart);
    if (!buffer->seek(entryStart, 5)) return;
    if (buffer->readFlag()) setColor(cocos2d::Color3B(buffer->readRgba()));
    setFlip(buffer->readInt8());
    // Zero means that no fill fields follow. Origin, direction and amount are read only for
    // another value, in that order.
    const int method = buffer->readInt8();
    if (method != 0) {
        _content->setFillMethod(method);
        _content->setFillOrigin(buffer->readInt8());
        _content->setFillClockwise(buffer->readFlag());
        _content->setFillAmount(buffer->readFloat32());
    }
}

}  // namespace fairygui
