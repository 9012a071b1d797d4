/*
 * Plays a package movie clip by pairing a sprite, which draws, with an action, which holds the
 * frame, time scale and play settings and runs on that sprite. handleInit makes both;
 * constructFromResource hands the item's animation to the action and starts it, and loadSetup
 * applies the stored colour, flip, frame and playing state. Access by property id goes through the
 * same getters and setters. Colour, flip and greying act on the sprite, while frame, time scale
 * and advancing go to the action.
 */
#include "fairygui/GMovieClip.h"

#include "engine/CCAnimation.h"
#include "fairygui/ActionMovieClip.h"
#include "fairygui/ByteBuffer.h"
#include "fairygui/FUISprite.h"
#include "fairygui/GImage.h"
#include "fairygui/PackageItem.h"
#include "fairygui/UIPackage.h"

namespace fairygui {

GMovieClip* GMovieClip::create() {
    auto* clip = new GMovieClip();
    // The type name is set before init because handleInit copies it onto the sprite.
    clip->setTypeName("GMovieClip");
    if (clip->init()) {
        clip->autorelease();
        return clip;
    }
    delete clip;
    return nullptr;
}

GMovieClip::GMovieClip() {
    // Type 1 makes the base class resize by scaling the node against sourceSize: at an own scale
    // of 1, a 100 by 50 clip set to 200 by 50 gets a node scale of 2 by 1.
    _sizeImplType = 1;
    _touchDisabled = true;
}

GMovieClip::~GMovieClip() {
    // Stops the action while the sprite is still held; the base destructor runs later and drops
    // the display object's own reference.
    if (_playAction && _content) _content->stopAction(_playAction);
    CC_SAFE_RELEASE(_playAction);
    CC_SAFE_RELEASE(_content);
}

void GMovieClip::handleInit() {
    _content = FUISprite::create();
    if (_content == nullptr) return;  // pool full: init fails
    _content->setTypeName(getTypeName());
    _content->retain();
    _playAction = ActionMovieClip::create(nullptr, 0, false);
    _playAction->retain();
    _displayObject = _content;
    // A second reference to the same sprite: the destructor here releases the one for _content,
    // the base destructor this one.
    _displayObject->retain();
}

// A clip made by its bare constructor (a script's `new`) has no sprite or
// action yet: its calls give neutral results and change nothing.
cocos2d::Color3B GMovieClip::getColor() const {
    return _content != nullptr ? _content->getColor() : cocos2d::Color3B::WHITE;
}
void GMovieClip::setColor(const cocos2d::Color3B& value) {
    if (_content != nullptr) _content->setColor(value);
}
int GMovieClip::getFlip() const { return getSpriteFlip(_content); }
void GMovieClip::setFlip(int value) { setSpriteFlip(_content, value); }

void GMovieClip::setPlaying(bool value) {
    // An unchanged value returns here, so a second true does not run the same action twice.
    if (_playing == value) return;
    _playing = value;
    if (_content == nullptr || _playAction == nullptr) return;
    if (value)
        _content->runAction(_playAction);
    else
        _content->stopAction(_playAction);
}

int GMovieClip::getFrame() const { return _playAction != nullptr ? _playAction->getFrame() : 0; }
void GMovieClip::setFrame(int value) {
    if (_playAction != nullptr) _playAction->setFrame(value);
}
float GMovieClip::getTimeScale() const { return _playAction != nullptr ? _playAction->getTimeScale() : 1; }
void GMovieClip::setTimeScale(float value) {
    if (_playAction != nullptr) _playAction->setTimeScale(value);
}
void GMovieClip::advance(float time) {
    if (_playAction != nullptr) _playAction->advance(time);
}

void GMovieClip::setPlaySettings(int start, int end, int times, int endAt, std::function<void()> completeCallback) {
    if (_playAction == nullptr) return;
    _playAction->setPlaySettings(start, end, times, endAt, std::move(completeCallback));
}

cocos2d::Value GMovieClip::getProp(ObjectPropertyId propId) {
    switch (propId) {
        case ObjectPropertyId::COLOR:
            return cocos2d::Value(colorToInt(getColor()));
        case ObjectPropertyId::PLAYING:
            return cocos2d::Value(isPlaying());
        case ObjectPropertyId::FRAME:
            return cocos2d::Value(getFrame());
        case ObjectPropertyId::TIME_SCALE:
            return cocos2d::Value(getTimeScale());
        default:
            return GObject::getProp(propId);
    }
}

void GMovieClip::setProp(ObjectPropertyId propId, const cocos2d::Value& value) {
    switch (propId) {
        case ObjectPropertyId::COLOR:
            setColor(intToColor(value.asInt()));
            break;
        case ObjectPropertyId::PLAYING:
            setPlaying(value.asBool());
            break;
        case ObjectPropertyId::FRAME:
            setFrame(value.asInt());
            break;
        // Write-only: getProp has no such case, and the base class answers Null for it.
        case ObjectPropertyId::DELTA_TIME:
            advance(value.asFloat());
            break;
        case ObjectPropertyId::TIME_SCALE:
            setTimeScale(value.asFloat());
            break;
        default:
            GObject::setProp(propId, value);
    }
}

void GMovieClip::constructFromResource() {
    // Only a clip made from a package item, with its sprite and action, has a resource.
    if (_packageItem == nullptr || _content == nullptr || _playAction == nullptr) return;
    // sourceSize has to be in place before setSize below, whose onSizeUpdated divides by it.
    sourceSize = cocos2d::Size(static_cast<float>(_packageItem->width), static_cast<float>(_packageItem->height));
    PackageItem* contentItem = _packageItem->pickDisplayItem(sourceSize);
    initSize = sourceSize;
    if (contentItem != nullptr) {
        if (contentItem->owner) contentItem->load();
        _playAction->setAnimation(contentItem->animation, contentItem->repeatDelay, contentItem->swing);
        _content->runAction(_playAction);
    }
    setSize(sourceSize.width, sourceSize.height);
}

void GMovieClip::onGrayedUpdated() {
    // The base call comes first because it works out _finalGrayed from the own flag and the
    // parent's.
    GObject::onGrayedUpdated();
    if (_content != nullptr) _content->setGrayed(_finalGrayed);
}

void GMovieClip::loadSetup(ByteBuffer* buffer, int entryStart) {
    GObject::loadSetup(buffer, entryStart);
    // Without block 5 the clip keeps its present colour, flip, frame and playing state.
    if (!buffer->seek(entryStart, 5)) return;
    if (buffer->readFlag()) setColor(cocos2d::Color3B(buffer->readRgba()));
    setFlip(buffer->readInt8());
    _playAction->setFrame(buffer->readInt32());
    // _playing starts true, so a stored true changes nothing on a fresh clip, while false stops
    // the action.
    setPlaying(buffer->readFlag());
}

}  // namespace fairygui
