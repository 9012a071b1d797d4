/*
 * Shows one piece of content, chosen by a URL, inside a box that can align it, scale it or take on
 * its size. GLoader clears the old content, then fills its sprite from a package image, a movie
 * clip or an outside image, or hangs a package component beside the sprite. GLoader3D does the
 * same for a skeleton node in an inner container. Loading leaves the natural size in sourceSize,
 * and placeContent turns that, the box and the fill and align settings into scale and position.
 * Resizes from within are bracketed by _updatingLayout, so that onSizeUpdated does not start a
 * second layout.
 */
#include "fairygui/GLoader.h"

#include <cmath>

#include "engine/CCAnimation.h"
#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCSkeletonNode.h"
#include "engine/CCSpriteFrame.h"
#include "engine/CCTexture2D.h"
#include "engine/CCTextureCache.h"
#include "fairygui/ActionMovieClip.h"
#include "fairygui/ByteBuffer.h"
#include "fairygui/FUIContainer.h"
#include "fairygui/FUISprite.h"
#include "fairygui/GComponent.h"
#include "fairygui/GImage.h"
#include "fairygui/PackageItem.h"
#include "fairygui/UIEventType.h"
#include "fairygui/UIPackage.h"

namespace fairygui {

namespace {

// A URL shorter than five characters is compared as it is and simply does not match; nothing is
// thrown.
bool isPackageURL(const std::string& url) { return url.compare(0, 5, "ui://") == 0; }

// Outside URLs come from package data and scripts: only relative resource
// names stay inside the resource root.
bool safeResourceName(const std::string& url) {
    if (url.empty() || url.find('\0') != std::string::npos) return false;
    if (url[0] == '/' || url[0] == '\\') return false;
    // A colon as second character is taken as a drive prefix, so "c:pic.png" is refused although
    // it holds no slash.
    if (url.size() > 1 && url[1] == ':') return false;
    if (url.find("://") != std::string::npos) return false;  // nothing is fetched from a network
    // Walks the name segment by segment, splitting at both kinds of slash. Whole segments are
    // compared, so "a/../b" is refused while "a..b/c" passes.
    size_t start = 0;
    // The bound is inclusive because a name ending in a slash leaves start equal to the size. That
    // last segment is empty and comparing there is still legal; the next step goes past the size
    // and ends the loop.
    while (start <= url.size()) {
        size_t end = url.find_first_of("/\\", start);
        if (end == std::string::npos) end = url.size();
        if (url.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

// The fill factors of a loader for a content of `source` in a `box`.
void fillFactors(int fill, bool shrinkOnly, const cocos2d::Size& box, const cocos2d::Size& source, float& sx,
                 float& sy) {
    // Worked case: a 200 x 200 source in a 100 x 50 box has factors 0.5 and 0.25. Fill 1 gives
    // 0.25 on both axes, fill 2 takes the height factor 0.25, fill 3 the width factor 0.5, and
    // fill 5 the larger, 0.5. Other nonzero values keep both factors apart and so stretch the
    // content.
    sx = sy = 1;
    if (fill == 0) return;
    // A source of size 0 keeps factor 1 on that axis.
    sx = source.width != 0 ? box.width / source.width : 1.0f;
    sy = source.height != 0 ? box.height / source.height : 1.0f;
    if (sx != 1 || sy != 1) {
        if (fill == 1) {
            sx = sy = std::min(sx, sy);
        } else if (fill == 2) {
            sx = sy;
        } else if (fill == 3) {
            sy = sx;
        } else if (fill == 5) {
            sx = sy = std::max(sx, sy);
        }
        // The cap comes after the axes were combined. A 200 x 200 source in a 400 x 100 box has
        // factors 2 and 0.5; fill 5 makes both 2, and shrinkOnly then brings both to 1.
        if (shrinkOnly) {
            if (sx > 1) sx = 1;
            if (sy > 1) sy = 1;
        }
    }
}

// Value 1 centres, 2 puts the content at the far edge, and other values give 0. Rounding goes
// down, also below zero: content 131 wide centred in a box of 100 starts at floor(-15.5) = -16.
float alignX(int align, float box, float content) {
    if (align == 1) return std::floor((box - content) * 0.5f);
    if (align == 2) return std::floor(box - content);
    return 0;
}

}  // namespace

// ---------------------------------------------------------------- GLoader

GLoader* GLoader::create() {
    auto* loader = new GLoader();
    // The type name has to be set before init, because handleInit copies it to the nodes it
    // creates. The result is autoreleased, so a caller that keeps it must retain it.
    loader->setTypeName("GLoader");
    if (loader->init()) {
        loader->autorelease();
        return loader;
    }
    delete loader;
    return nullptr;
}

GLoader::GLoader() = default;

GLoader::~GLoader() {
    // The action is stopped while the sprite it runs on is still held; the releases follow further
    // down.
    if (_playAction && _content) _content->stopAction(_playAction);
    CC_SAFE_RELEASE(_playAction);
    if (_content2) {
        // The listener captures this loader. A component kept alive by someone else would
        // otherwise call into a destroyed object at its next resize.
        _content2->removeEventListener(UIEventType::SizeChange, EventTag(this));
        _content2->release();
    }
    CC_SAFE_RELEASE(_content);
    CC_SAFE_RELEASE(_container);
    HoldItem(_contentItem, nullptr);
}

// Builds a container as display object with the content sprite inside it. The sprite's anchor is
// its lower left corner, which is what the positions computed in placeContent refer to.
void GLoader::handleInit() {
    _content = FUISprite::create();
    if (_content == nullptr) return;  // pool full: init fails
    _content->setTypeName(getTypeName());
    _content->retain();
    _content->setAnchorPoint(cocos2d::Vec2());
    _content->setCascadeOpacityEnabled(true);
    _container = FUIContainer::create();
    _container->setTypeName(getTypeName());
    _container->retain();
    _container->gOwner = this;
    _displayObject = _container;
    // The same node is held twice, once through _container and once through _displayObject, so
    // each member has a reference of its own to give back.
    _displayObject->retain();
    _container->addChild(_content);
}

void GLoader::setURL(const std::string& value) {
    if (_url == value) {
        // An empty URL does not prove that the loader is empty: setSpriteFrameIcon shows a frame
        // while _url is blank. Setting "" again must therefore still clear.
        if (value.empty()) clearContent();
        return;
    }
    _url = value;
    loadContent();
    updateGear(7);
}

void GLoader::setAlign(int value) {
    if (_align == value) return;
    _align = value;
    placeContent();
}

void GLoader::setVerticalAlign(int value) {
    if (_verticalAlign == value) return;
    _verticalAlign = value;
    placeContent();
}

// Switching this on resizes the loader to its content at once. Switching it off keeps the current
// size and lays the content out in it.
void GLoader::setAutoSize(bool value) {
    if (_autoSize == value) return;
    _autoSize = value;
    placeContent();
}

void GLoader::setFill(int value) {
    if (_fill == value) return;
    _fill = value;
    placeContent();
}

void GLoader::setShrinkOnly(bool value) {
    if (_shrinkOnly == value) return;
    _shrinkOnly = value;
    placeContent();
}

// A loader made by its bare constructor (a script's `new`) has no sprite yet:
// its content calls give neutral results and change nothing.
const cocos2d::Size& GLoader::getContentSize() const {
    // Static because a reference is returned, which has to outlive the call.
    static const cocos2d::Size kNoContent;
    return _content != nullptr ? _content->getContentSize() : kNoContent;
}
cocos2d::Color3B GLoader::getColor() const { return _content != nullptr ? _content->getColor() : cocos2d::Color3B::WHITE; }
void GLoader::setColor(const cocos2d::Color3B& value) {
    if (_content != nullptr) _content->setColor(value);
}

// The loader holds its own reference to the action, so stopping it does not destroy it and the
// same action can be run again.
void GLoader::setPlaying(bool value) {
    if (_playing == value) return;
    _playing = value;
    if (_playAction && _content) {
        if (value)
            _content->runAction(_playAction);
        else
            _content->stopAction(_playAction);
    }
    updateGear(5);
}

// The value is stored even when there is no clip yet; loadFromPackage hands it to a clip that is
// loaded while not playing.
void GLoader::setFrame(int value) {
    if (_frame == value) return;
    _frame = value;
    if (_playAction) _playAction->setFrame(value);
    updateGear(5);
}

// The fill settings live in the sprite alone. The loader keeps no copy, so a value set before the
// sprite exists is lost.
int GLoader::getFillMethod() const { return _content != nullptr ? _content->getFillMethod() : 0; }
void GLoader::setFillMethod(int value) {
    if (_content != nullptr) _content->setFillMethod(value);
}
int GLoader::getFillOrigin() const { return _content != nullptr ? _content->getFillOrigin() : 0; }
void GLoader::setFillOrigin(int value) {
    if (_content != nullptr) _content->setFillOrigin(value);
}
bool GLoader::isFillClockwise() const { return _content != nullptr && _content->isFillClockwise(); }
void GLoader::setFillClockwise(bool value) {
    if (_content != nullptr) _content->setFillClockwise(value);
}
float GLoader::getFillAmount() const { return _content != nullptr ? _content->getFillAmount() : 0; }
void GLoader::setFillAmount(float value) {
    if (_content != nullptr) _content->setFillAmount(value);
}

cocos2d::SpriteFrame* GLoader::getSpriteFrameIcon() const {
    return _content != nullptr ? _content->getSpriteFrame() : nullptr;
}

void GLoader::setSpriteFrameIcon(cocos2d::SpriteFrame* frame) {
    if (_content == nullptr) return;
    // Forgetting the URL matters for later: setURL with the former URL would otherwise see no
    // change and leave this frame in place.
    _url.clear();
    clearContent();
    if (frame == nullptr) return;
    // Must follow clearContent, which resets the status to 0. A null frame has already returned by
    // now and leaves the loader empty.
    _contentStatus = 4;
    _content->setSpriteFrame(frame);
    sourceSize = frame->getRectInPixels().size;
    placeContent();
    updateGear(7);
}

void GLoader::loadContent() {
    if (_content == nullptr) return;  // not initialised: the URL is kept only
    clearContent();
    if (_url.empty()) return;
    if (!isPackageURL(_url)) {
        // Status 3 means that an outside image was asked for; loadOutsideImage raises it to 4 once
        // a frame is set. A refused name or a missing texture leaves it at 3, and clearContent
        // then has no outside frame to release.
        _contentStatus = 3;
        loadOutsideImage();
        return;
    }
    loadFromPackage();
}

void GLoader::loadFromPackage() {
    PackageItem* item = UIPackage::getItemByURL(_url);
    if (item == nullptr) return;
    // The item held may differ from the one the URL names, since pickDisplayItem chooses it.
    // sourceSize is passed along here because placeContent works from it afterwards.
    HoldItem(_contentItem, item->pickDisplayItem(sourceSize));
    if (_contentItem == nullptr) return;
    _contentItem->load();

    switch (_contentItem->type) {
        case PackageItemKind::IMAGE:
            _contentStatus = 1;
            _content->initWithSpriteFrame(_contentItem->spriteFrame);
            // With a nine grid, placeContent changes the sprite's content size and leaves its
            // scale at 1.
            if (_contentItem->scale9Grid) _content->setNineGrid(_contentItem->scale9Grid.get());
            placeContent();
            break;
        case PackageItemKind::MOVIECLIP:
            _contentStatus = 2;
            // The item's swing flag is not used by loaders.
            if (_playAction == nullptr) {
                _playAction = ActionMovieClip::create(_contentItem->animation, _contentItem->repeatDelay, false);
                _playAction->retain();
            } else {
                // The action outlives the clip it was made for: clearContent only takes its
                // animation away, and the next movie clip is put into the same action.
                _playAction->setAnimation(_contentItem->animation, _contentItem->repeatDelay, false);
            }
            // Only a clip that is not playing gets the stored frame here; a playing one is left to
            // the running action.
            if (_playing)
                _content->runAction(_playAction);
            else
                _playAction->setFrame(_frame);
            placeContent();
            break;
        case PackageItemKind::COMPONENT: {
            GObject* obj = UIPackage::createObjectFromURL(_url);
            auto* component = dynamic_cast<GComponent*>(obj);
            // An object of another kind is not shown. _content2 stays null and the status 0, so
            // placeContent treats the loader as empty.
            if (component == nullptr) break;
            _content2 = component;
            _content2->retain();
            // Tagged, so the loader can take it off again when it lets the child go.
            _content2->addEventListener(
                UIEventType::SizeChange,
                [this](EventContext*) {
                    // A component that resizes itself is placed anew, but still by sourceSize,
                    // which this callback does not change. The flag keeps out events raised while
                    // the loader sets its own size.
                    if (!_updatingLayout) placeContent();
                },
                EventTag(this));
            _displayObject->addChild(_content2->displayObject());
            placeContent();
            break;
        }
        default:
            // The item sizes the loader: its own resize must not lay out the
            // empty content again, which would take the 50 x 30 of no content.
            if (_autoSize) {
                _updatingLayout = true;
                setSize(static_cast<float>(_contentItem->width), static_cast<float>(_contentItem->height));
                _updatingLayout = false;
            }
            break;
    }
}

void GLoader::loadOutsideImage() {
    if (!safeResourceName(_url)) return;
    cocos2d::Texture2D* texture = cocos2d::Director::getInstance()->getTextureCache()->addImage(_url);
    if (texture == nullptr) return;
    // The frame covers the whole texture. Its rectangle is given in points, while sourceSize is
    // read back in pixels: at a content scale factor of 2, a texture of 100 x 80 pixels gives a 50
    // x 40 rectangle and a source of 100 x 80.
    auto* frame = cocos2d::SpriteFrame::createWithTexture(
        texture, cocos2d::Rect(cocos2d::Vec2(), texture->getContentSize()));
    _contentStatus = 4;
    _content->setSpriteFrame(frame);
    sourceSize = frame->getRectInPixels().size;
    placeContent();
}

// Called by clearContent while the sprite still has the frame. The loader takes no reference of
// its own to outside frames, so there is nothing to give back here.
void GLoader::releaseOutsideImage(cocos2d::SpriteFrame*) {}

// Empties the loader but leaves _url, sourceSize and the box alone, and does no layout. Callers
// set the URL and, after new content is in, call placeContent.
void GLoader::clearContent() {
    if (_content == nullptr) return;
    // The status decides which cleanup applies, so it is read here and reset only at the end.
    if (_contentStatus == 4) releaseOutsideImage(_content->getSpriteFrame());
    if (_contentStatus == 2 && _playAction) {
        _playAction->setAnimation(nullptr, 0, false);
        _content->stopAction(_playAction);
    }
    if (_content2) {
        // The listener goes first and the release last, because the release may destroy the
        // component whose display object is needed in between.
        _content2->removeEventListener(UIEventType::SizeChange, EventTag(this));
        _displayObject->removeChild(_content2->displayObject());
        _content2->release();
        _content2 = nullptr;
    }
    _content->clearImage();
    // The item is let go after the sprite has dropped its image, so it is still held while its
    // frame is in use.
    HoldItem(_contentItem, nullptr);
    _contentStatus = 0;
}

// Runs in two stages: with auto size the box first takes the content's size, and if that succeeds
// the content sits unscaled at the origin. Otherwise the content is scaled by the fill mode and
// aligned in the box.
void GLoader::placeContent() {
    if (_content == nullptr) return;
    // Both tests are needed, since a loaded component leaves the status at 0 and is known by
    // _content2 alone.
    if (_content2 == nullptr && _contentStatus == 0) {
        if (_autoSize) {
            _updatingLayout = true;
            setSize(50, 30);
            _updatingLayout = false;
        }
        return;
    }
    cocos2d::Size content = sourceSize;
    if (_autoSize) {
        _updatingLayout = true;
        // Each axis falls back separately: a source of 0 x 20 makes the loader 50 x 20.
        if (content.width == 0) content.width = 50;
        if (content.height == 0) content.height = 30;
        setSize(content.width, content.height);
        _updatingLayout = false;
        // The size is checked after the call. If setSize ended at another size, the content no
        // longer matches the box and goes through fill and alignment below.
        if (_size.equals(content)) {
            if (_content2) {
                _content2->setScale(1, 1);
                // A component's y counts downwards from the loader's lower edge to the component's
                // top, so minus the full height puts it at the top of the box.
                _content2->setPosition(0, -_size.height);
            } else {
                _content->setScale(1, 1);
                _content->setAnchorPoint(cocos2d::Vec2());
                _content->setPosition(0, 0);
            }
            return;
        }
    }
    float sx = 1, sy = 1;
    if (_fill != 0) {
        fillFactors(_fill, _shrinkOnly, _size, sourceSize, sx, sy);
        // Alignment uses whole numbers. A 100 x 75 source in a 50 x 50 box with fill 1 has factor
        // 0.5 and counts as 50 x 37, so centring puts the sprite at y = floor(6.5) = 6. The scale
        // itself stays 0.5.
        content = cocos2d::Size(std::floor(sourceSize.width * sx), std::floor(sourceSize.height * sy));
    }
    if (_content2) {
        _content2->setScale(sx, sy);
    } else {
        if (_contentItem && _contentItem->scale9Grid) {
            // The size is changed instead of the scale, so the border parts of the grid are not
            // stretched along with the middle.
            _content->setScale(1, 1);
            _content->setContentSize(content);
        } else if (_contentItem && _contentItem->scaleByTile) {
            // Tiled content keeps scale 1 as well; the texture rectangle is enlarged to the
            // laid-out size instead of stretching the picture.
            _content->setScale(1, 1);
            _content->setContentSize(sourceSize);
            _content->setTextureRect(cocos2d::Rect(0, 0, content.width, content.height));
        } else {
            // The size is set back to the source before scaling, because an earlier nine grid or
            // tiled layout may have left another size on the same sprite.
            _content->setContentSize(sourceSize);
            _content->setScale(sx, sy);
        }
        _content->setAnchorPoint(cocos2d::Vec2());
    }
    const float x = alignX(_align, _size.width, content.width);
    if (_content2) {
        float y;
        if (_verticalAlign == 1)
            y = std::floor(-content.height - (_size.height - content.height) * 0.5f);
        else if (_verticalAlign == 2)
            y = -content.height;
        else
            y = -_size.height;
        _content2->setPosition(x, y);
    } else {
        // The sprite's y counts upwards from the lower edge to its own lower edge. The same 100
        // and 40 give 60 at the top, 30 in the middle and 0 at the bottom.
        float y;
        if (_verticalAlign == 1)
            y = std::floor((_size.height - content.height) * 0.5f);
        else if (_verticalAlign == 2)
            y = 0;
        else
            y = _size.height - content.height;
        _content->setPosition(x, y);
    }
}

void GLoader::onSizeUpdated() {
    GObject::onSizeUpdated();
    if (!_updatingLayout) placeContent();
}

void GLoader::onGrayedUpdated() {
    GObject::onGrayedUpdated();
    // The sprite and the component are each told separately, as they are different kinds of
    // object.
    if (_content != nullptr) _content->setGrayed(_finalGrayed);
    if (_content2) _content2->setGrayed(_finalGrayed);
}

// An untouchable, hidden or detached loader also hides its component from touches. Otherwise the
// component is asked first, and it may answer for a point outside the loader's box. After that the
// whole box counts as the loader, including parts the picture does not cover.
GObject* GLoader::hitTest(const cocos2d::Vec2& worldPoint, const cocos2d::Camera* camera) {
    if (!_touchable || _displayObject == nullptr || !_displayObject->isVisible() ||
        _displayObject->getParent() == nullptr)
        return nullptr;
    if (_content2) {
        if (GObject* hit = _content2->hitTest(worldPoint, camera)) return hit;
    }
    const cocos2d::Vec2 pt = _displayObject->convertToNodeSpace(worldPoint);
    if (cocos2d::Rect(0, 0, _size.width, _size.height).containsPoint(pt)) return this;
    return nullptr;
}

cocos2d::Value GLoader::getProp(ObjectPropertyId propId) {
    switch (propId) {
        case ObjectPropertyId::COLOR:
            return cocos2d::Value(colorToInt(getColor()));
        case ObjectPropertyId::PLAYING:
            return cocos2d::Value(isPlaying());
        case ObjectPropertyId::FRAME:
            return cocos2d::Value(getFrame());
        case ObjectPropertyId::TIME_SCALE:
            // Without an action the normal speed of 1 is reported.
            return cocos2d::Value(_playAction ? _playAction->getTimeScale() : 1.0f);
        default:
            return GObject::getProp(propId);
    }
}

void GLoader::setProp(ObjectPropertyId propId, const cocos2d::Value& value) {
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
        case ObjectPropertyId::DELTA_TIME:
            // Time steps and time scale go straight to the action. Without one they are dropped,
            // and a later clip does not get them.
            if (_playAction) _playAction->advance(value.asFloat());
            break;
        case ObjectPropertyId::TIME_SCALE:
            if (_playAction) _playAction->setTimeScale(value.asFloat());
            break;
        default:
            GObject::setProp(propId, value);
    }
}

// The reads follow the byte order of the data, so none may be moved or left out. The fields are
// written directly instead of through the setters, which would lay out and update gears after each
// one. If the seek fails, the members keep their values.
void GLoader::loadSetup(ByteBuffer* buffer, int entryStart) {
    GObject::loadSetup(buffer, entryStart);
    if (!buffer->seek(entryStart, 5)) return;
    _url = buffer->readStrRef();
    _align = buffer->readInt8();
    _verticalAlign = buffer->readInt8();
    _fill = buffer->readInt8();
    _shrinkOnly = buffer->readFlag();
    _autoSize = buffer->readFlag();
    buffer->skip(1);
    _playing = buffer->readFlag();
    _frame = buffer->readInt32();
    // The colour bytes are present only when this flag is set; reading them regardless would shift
    // the fields that follow.
    if (buffer->readFlag()) setColor(cocos2d::Color3B(buffer->readRgba()));
    const int method = buffer->readInt8();
    // Comes after the play state and frame were read, since loading a movie clip uses both.
    if (!_url.empty()) loadContent();
    // The origin, direction and amount are read only for a nonzero method.
    if (method != 0) {
        _content->setFillMethod(method);
        _content->setFillOrigin(buffer->readInt8());
        _content->setFillClockwise(buffer->readFlag());
        _content->setFillAmount(buffer->readFloat32());
    }
}

// ---------------------------------------------------------------- GLoader3D

GLoader3D* GLoader3D::create() {
    auto* loader = new GLoader3D();
    loader->setTypeName("GLoader3D");
    if (loader->init()) {
        loader->autorelease();
        return loader;
    }
    delete loader;
    return nullptr;
}

GLoader3D::GLoader3D() = default;

GLoader3D::~GLoader3D() {
    CC_SAFE_RELEASE(_content);
    CC_SAFE_RELEASE(_container);
    HoldItem(_contentItem, nullptr);
}

// Two nested containers share the work: the outer one is the loader's display object, the inner
// one takes the scale and position from placeContent. The skeleton can thus keep its own anchor
// offset inside the inner container without layout overwriting it.
void GLoader3D::handleInit() {
    auto* root = FUIContainer::create();
    root->setTypeName(getTypeName());
    root->gOwner = this;
    _displayObject = root;
    _displayObject->retain();
    _container = FUIContainer::create();
    _container->setTypeName(getTypeName());
    _container->retain();
    _container->setAnchorPoint(cocos2d::Vec2());
    _displayObject->addChild(_container);
}

void GLoader3D::setURL(const std::string& value) {
    // No special case for an empty URL is needed, because content comes from a URL alone here.
    if (_url == value) return;
    _url = value;
    loadContent();
    updateGear(7);
}

void GLoader3D::loadContent() {
    if (_content != nullptr) {
        // The node is detached before its reference is given up, and the pointer is nulled because
        // the returns below may leave the loader without a new one.
        _content->removeFromParent();
        CC_SAFE_RELEASE_NULL(_content);
    }
    HoldItem(_contentItem, nullptr);
    _atlasPath.clear();
    if (_url.empty()) return;
    if (!isPackageURL(_url)) return;  // outside skeletons are not loaded
    PackageItem* item = UIPackage::getItemByURL(_url);
    if (item == nullptr) return;
    HoldItem(_contentItem, item->pickDisplayItem(sourceSize));
    if (_contentItem == nullptr) return;
    _contentItem->load();
    if (_contentItem->type == PackageItemKind::SKELETON) {
        const std::string& file = _contentItem->file;
        const size_t dot = file.rfind('.');
        // The prefix keeps its dot: "hero/run.json" gives "hero/run.", and so the atlas name
        // "hero/run.atlas".
        const std::string prefix = dot == std::string::npos ? std::string() : file.substr(0, dot + 1);
        cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
        const bool notify = files->isPopupNotify();
        // The first atlas name may well be absent, so the missing-file popup is switched off for
        // the probe. The former setting is put back afterwards because FileUtils is shared by the
        // whole program.
        files->setPopupNotify(false);
        _atlasPath = prefix + "atlas";
        // The second name is taken without a check of its own.
        if (!files->isFileExist(_atlasPath)) _atlasPath = prefix + "atlas.txt";
        files->setPopupNotify(notify);
        // The node keeps its own defaults (animation, skin, colour); without a
        // skeleton runtime it draws nothing, the layout stays.
        _content = cocos2d::SkeletonNode::createWithFile(file, _atlasPath, 1.0f);
        if (_content != nullptr) {
            // Items without an anchor leave the skeleton at the container's origin.
            if (_contentItem->skeletonAnchor) _content->setPosition(*_contentItem->skeletonAnchor);
            _content->retain();
            _container->addChild(_content);
        }
        placeContent();
    } else if (_autoSize) {
        setSize(static_cast<float>(_contentItem->width), static_cast<float>(_contentItem->height));
    }
}

// Works like the sprite layout of GLoader, but moves and scales the inner container. It does not
// ask whether a skeleton is there: sourceSize alone decides, so an auto-sized loader whose source
// is 0 x 0 becomes 50 x 30.
void GLoader3D::placeContent() {
    cocos2d::Size content = sourceSize;
    if (_autoSize) {
        _updatingLayout = true;
        if (content.width == 0) content.width = 50;
        if (content.height == 0) content.height = 30;
        setSize(content.width, content.height);
        _updatingLayout = false;
        // Fill and alignment are skipped only if the box really took the wanted size.
        if (_size.equals(content)) {
            _container->setScale(1, 1);
            _container->setAnchorPoint(cocos2d::Vec2());
            _container->setPosition(0, 0);
            return;
        }
    }
    float sx = 1, sy = 1;
    if (_fill != 0) {
        fillFactors(_fill, _shrinkOnly, _size, sourceSize, sx, sy);
        content = cocos2d::Size(std::floor(sourceSize.width * sx), std::floor(sourceSize.height * sy));
    }
    _container->setScale(sx, sy);
    _container->setAnchorPoint(cocos2d::Vec2());
    const float x = alignX(_align, _size.width, content.width);
    // Measured upwards from the lower edge: content 40 high in a box of 100 gets 30 when centred,
    // 0 at the bottom and 60 at the top.
    float y;
    if (_verticalAlign == 1)
        y = std::floor((_size.height - content.height) * 0.5f);
    else if (_verticalAlign == 2)
        y = 0;
    else
        y = _size.height - content.height;
    _container->setPosition(x, y);
}

void GLoader3D::onSizeUpdated() {
    GObject::onSizeUpdated();
    // Skips the resize made by placeContent itself, which finishes the layout after setSize
    // returns.
    if (!_updatingLayout) placeContent();
}

// Tests the loader's box alone; the skeleton's shape and pose play no part.
GObject* GLoader3D::hitTest(const cocos2d::Vec2& worldPoint, const cocos2d::Camera*) {
    if (!_touchable || _displayObject == nullptr || !_displayObject->isVisible() ||
        _displayObject->getParent() == nullptr)
        return nullptr;
    const cocos2d::Vec2 pt = _displayObject->convertToNodeSpace(worldPoint);
    if (cocos2d::Rect(0, 0, _size.width, _size.height).containsPoint(pt)) return this;
    return nullptr;
}

cocos2d::Value GLoader3D::getProp(ObjectPropertyId propId) {
    switch (propId) {
        case ObjectPropertyId::COLOR:
            // Colour, play state and frame are answered from the loader's own fields, so they can
            // be read with no skeleton loaded.
            return cocos2d::Value(colorToInt(_color));
        case ObjectPropertyId::PLAYING:
            return cocos2d::Value(_playing);
        case ObjectPropertyId::FRAME:
            return cocos2d::Value(_frame);
        case ObjectPropertyId::TIME_SCALE:
            return cocos2d::Value(1.0f);
        default:
            return GObject::getProp(propId);
    }
}

void GLoader3D::setProp(ObjectPropertyId propId, const cocos2d::Value& value) {
    switch (propId) {
        case ObjectPropertyId::COLOR:
            _color = intToColor(value.asInt());
            if (_content != nullptr) _content->setColor(_color);
            break;
        case ObjectPropertyId::PLAYING:
            // Unlike the setters of GLoader, this updates the gear even when the value is
            // unchanged.
            _playing = value.asBool();
            updateGear(5);
            break;
        case ObjectPropertyId::FRAME:
            _frame = value.asInt();
            updateGear(5);
            break;
        case ObjectPropertyId::DELTA_TIME:
        // Both are accepted and ignored here, and do not reach the base class.
        case ObjectPropertyId::TIME_SCALE:
            break;
        default:
            GObject::setProp(propId, value);
    }
}

// Starts like GLoader's data but then has fields of its own, such as the two names and the loop
// flag. The reads must keep this order.
void GLoader3D::loadSetup(ByteBuffer* buffer, int entryStart) {
    GObject::loadSetup(buffer, entryStart);
    if (!buffer->seek(entryStart, 5)) return;
    _url = buffer->readStrRef();
    _align = buffer->readInt8();
    _verticalAlign = buffer->readInt8();
    _fill = buffer->readInt8();
    _shrinkOnly = buffer->readFlag();
    _autoSize = buffer->readFlag();
    _animationName = buffer->readStrRef();
    _skinName = buffer->readStrRef();
    _playing = buffer->readFlag();
    _frame = buffer->readInt32();
    _loop = buffer->readFlag();
    if (buffer->readFlag()) {
        _color = cocos2d::Color3B(buffer->readRgba());
        if (_content != nullptr) _content->setColor(_color);
    }
    // Loading comes last, so that the layout it triggers already sees the fill, alignment and auto
    // size read above.
    if (!_url.empty()) loadContent();
}

}  // namespace fairygui
