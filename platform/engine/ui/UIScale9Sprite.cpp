/*
 * Builds nine-slice sprites on top of Sprite and keeps their stretching in step with four insets.
 * The factories and initialisers let Sprite load the image, then call takeOriginalSize() and,
 * where insets are given, setCapInsets(), in that order, because insets are measured against the
 * image's size. The inset setters and changes of rendering type end in applyInsets(), which turns
 * insets, original size and rendering type into the centre rectangle that Sprite draws by. The
 * drawn size is kept apart in _preferredSize.
 */
#include "engine/ui/UIScale9Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/CCDirector.h"
#include "engine/CCGLProgram.h"
#include "engine/CCSpriteFrame.h"
#include "engine/ui/UIWidget.h"

namespace cocos2d {
namespace ui {

namespace {

bool Scale9Finite(float v) { return std::isfinite(v); }

// A new sprite made by `init`, autoreleased; null when `init` fails.
template <class Init>
Scale9Sprite* Scale9Made(Init init) {
    // The sprite starts with one reference, the creator's own: a failed init deletes it outright,
    // a good one hands that reference to the autorelease pool, so a caller who wants to keep the
    // sprite has to retain it.
    auto* made = new Scale9Sprite();
    if (!init(made)) {
        delete made;
        return nullptr;
    }
    made->autorelease();
    return made;
}

}  // namespace

Scale9Sprite::Scale9Sprite() = default;
Scale9Sprite::~Scale9Sprite() = default;

Scale9Sprite* Scale9Sprite::create() { return Scale9Made([](Scale9Sprite* s) { return s->init(); }); }

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
    return Scale9Made([&](Scale9Sprite* s) { return s->initWithFile(file, rect, capInsets); });
}

Scale9Sprite* Scale9Sprite::create(const Rect& capInsets, const std::string& file) {
    return Scale9Made([&](Scale9Sprite* s) { return s->initWithFile(capInsets, file); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect) {
    return Scale9Made([&](Scale9Sprite* s) {
        if (!s->Sprite::initWithFile(file, rect)) return false;
        // Sprite's own initialiser knows nothing of _originalSize. Left at zero, it would make
        // applyInsets() take the whole image as the centre instead of slicing it in thirds.
        s->takeOriginalSize();
        return true;
    });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file) {
    return Scale9Made([&](Scale9Sprite* s) {
        if (!s->Sprite::initWithFile(file)) return false;
        s->takeOriginalSize();
        return true;
    });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame) { return createWithSpriteFrame(frame, Rect()); }

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    return Scale9Made([&](Scale9Sprite* s) { return s->initWithSpriteFrame(frame, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name) {
    return createWithSpriteFrameName(name, Rect());
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    return Scale9Made([&](Scale9Sprite* s) { return s->initWithSpriteFrameName(name, capInsets); });
}

bool Scale9Sprite::init() {
    if (!Sprite::init()) return false;
    takeOriginalSize();
    return true;
}

void Scale9Sprite::takeOriginalSize() {
    // The texture rectangle is divided by the content scale factor to get points: 64 wide at
    // factor 2 gives 32. A factor of zero or less counts as 1, which avoids dividing by zero.
    // Insets from an earlier image are applied again here until setCapInsets() replaces them.
    const float f = Director::getInstance()->getContentScaleFactor();
    const Rect& r = getTextureRect();
    _originalSize = Size(r.size.width / (f > 0 ? f : 1.0f), r.size.height / (f > 0 ? f : 1.0f));
    _preferredSize = getContentSize();
    applyInsets();
}

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, const Rect& capInsets) {
    return init(sprite, rect, false, capInsets);
}

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets) {
    return updateWithSprite(sprite, rect, rotated, capInsets);
}

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize,
                        const Rect& capInsets) {
    return updateWithSprite(sprite, rect, rotated, offset, originalSize, capInsets);
}

bool Scale9Sprite::updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets) {
    return updateWithSprite(sprite, rect, rotated, Vec2(), rect.size, capInsets);
}

bool Scale9Sprite::updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset,
                                    const Size& originalSize, const Rect& capInsets) {
    (void)offset;
    if (sprite == nullptr || sprite->getTexture() == nullptr) return false;
    if (!Scale9Finite(rect.size.width) || !Scale9Finite(rect.size.height) || !Scale9Finite(originalSize.width) ||
        !Scale9Finite(originalSize.height))
        return false;
    // A zero rectangle means the sprite's own.
    const Rect source = rect.size.width > 0 && rect.size.height > 0 ? rect : sprite->getTextureRect();
    if (!Sprite::initWithTexture(sprite->getTexture(), source, rotated)) return false;
    takeOriginalSize();
    setCapInsets(capInsets);
    return true;
}

bool Scale9Sprite::initWithFile(const Rect& capInsets, const std::string& file) {
    if (!Sprite::initWithFile(file)) return false;
    takeOriginalSize();
    setCapInsets(capInsets);
    return true;
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets) {
    const bool made = rect.size.width > 0 && rect.size.height > 0 ? Sprite::initWithFile(file, rect) : Sprite::initWithFile(file);
    if (!made) return false;
    takeOriginalSize();
    setCapInsets(capInsets);
    return true;
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (frame == nullptr || !Sprite::initWithSpriteFrame(frame)) return false;
    takeOriginalSize();
    setCapInsets(capInsets);
    return true;
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    if (!Sprite::initWithSpriteFrameName(name)) return false;
    takeOriginalSize();
    setCapInsets(capInsets);
    return true;
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (frame == nullptr) return;
    // takeOriginalSize() overwrites _preferredSize with the size of the new frame, so the old size
    // is saved first and put back at the end. A size without two positive sides is not put back,
    // and the sprite then keeps the new frame's size.
    const Size keep = _preferredSize;
    Sprite::setSpriteFrame(frame);
    takeOriginalSize();
    setCapInsets(capInsets);
    if (keep.width > 0 && keep.height > 0) setPreferredSize(keep);
}

Scale9Sprite* Scale9Sprite::resizableSpriteWithCapInsets(const Rect& capInsets) const {
    auto* made = new Scale9Sprite();
    if (getTexture() == nullptr || !made->Sprite::initWithTexture(getTexture(), getTextureRect(), isTextureRectRotated())) {
        delete made;
        return nullptr;
    }
    made->autorelease();
    // Only the image, its rectangle and its rotation carry over; rendering type and state start at
    // their defaults and the drawn size is the image's own.
    made->takeOriginalSize();
    made->setCapInsets(capInsets);
    return made;
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    // The rectangle describes the centre, so the right and bottom insets are what remains of the
    // image: in a 30 by 30 image, (10, 10, 12, 10) gives left 10, top 10, right 8 and bottom 10. A
    // zero rectangle is kept as four zero insets, which applyInsets() reads as thirds.
    const Rect r = Helper::restrictCapInsetRect(capInsets, _originalSize);
    if (r.size.width == 0 && r.size.height == 0 && r.origin.x == 0 && r.origin.y == 0) {
        _insetLeft = _insetTop = _insetRight = _insetBottom = 0.0f;
    } else {
        _insetLeft = r.origin.x;
        _insetTop = r.origin.y;
        _insetRight = _originalSize.width - r.origin.x - r.size.width;
        _insetBottom = _originalSize.height - r.origin.y - r.size.height;
    }
    applyInsets();
}

Rect Scale9Sprite::getCapInsets() const {
    // Four zero insets come back as a zero rectangle and not as the whole image, so passing the
    // result to setCapInsets() keeps the thirds.
    if (_insetLeft == 0 && _insetTop == 0 && _insetRight == 0 && _insetBottom == 0) return Rect();
    return Rect(_insetLeft, _insetTop, _originalSize.width - _insetLeft - _insetRight,
                _originalSize.height - _insetTop - _insetBottom);
}

void Scale9Sprite::setInsetLeft(float left) {
    if (!Scale9Finite(left)) return;
    // The left inset may take only what the right one leaves: in an image 30 wide with a right
    // inset of 10, 25 becomes 20. The inner max() keeps the upper bound from falling below zero,
    // since std::clamp is undefined when its bounds are reversed. The other three setters work the
    // same way.
    _insetLeft = std::clamp(left, 0.0f, std::max(0.0f, _originalSize.width - _insetRight));
    applyInsets();
}

void Scale9Sprite::setInsetRight(float right) {
    if (!Scale9Finite(right)) return;
    _insetRight = std::clamp(right, 0.0f, std::max(0.0f, _originalSize.width - _insetLeft));
    applyInsets();
}

void Scale9Sprite::setInsetTop(float top) {
    if (!Scale9Finite(top)) return;
    _insetTop = std::clamp(top, 0.0f, std::max(0.0f, _originalSize.height - _insetBottom));
    applyInsets();
}

void Scale9Sprite::setInsetBottom(float bottom) {
    if (!Scale9Finite(bottom)) return;
    _insetBottom = std::clamp(bottom, 0.0f, std::max(0.0f, _originalSize.height - _insetTop));
    applyInsets();
}

void Scale9Sprite::applyInsets() {
    // The whole image as centre means that nothing is held back from stretching: this serves
    // simple rendering and also a sprite that has no image size yet. The insets themselves stay
    // stored, so switching back to SLICE restores them.
    if (_renderingType == RenderingType::SIMPLE || _originalSize.width <= 0 || _originalSize.height <= 0) {
        setCenterRectNormalized(Rect(0.0f, 0.0f, 1.0f, 1.0f));
        return;
    }
    float l = _insetLeft, t = _insetTop, r = _insetRight, b = _insetBottom;
    if (l == 0 && t == 0 && r == 0 && b == 0) {
        // No insets: the middle third stretches.
        l = r = _originalSize.width / 3.0f;
        t = b = _originalSize.height / 3.0f;
    }
    // For a 30 by 60 image without insets this is (10, 20, 10, 20). The max() calls keep the
    // centre from going negative when insets taken from a larger image meet a smaller one.
    setCenterRect(Rect(l, t, std::max(0.0f, _originalSize.width - l - r), std::max(0.0f, _originalSize.height - t - b)));
}

void Scale9Sprite::setPreferredSize(const Size& size) {
    if (!Scale9Finite(size.width) || !Scale9Finite(size.height) || size.width < 0 || size.height < 0) return;
    setContentSize(size);
}

void Scale9Sprite::setContentSize(const Size& size) {
    if (!Scale9Finite(size.width) || !Scale9Finite(size.height)) return;
    Sprite::setContentSize(size);
    _preferredSize = size;
}

void Scale9Sprite::setScale9Enabled(bool enabled) {
    setRenderingType(enabled ? RenderingType::SLICE : RenderingType::SIMPLE);
}

void Scale9Sprite::setRenderingType(RenderingType type) {
    _renderingType = type;
    applyInsets();
}

void Scale9Sprite::setState(State state) {
    _brightState = state;
    GLProgram* program = nullptr;
    if (state == State::GRAY) program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_GRAYSCALE);
    Sprite::setGLProgram(program);
}

void Scale9Sprite::resetRender() {
    _insetLeft = _insetTop = _insetRight = _insetBottom = 0.0f;
    _renderingType = RenderingType::SLICE;
    setState(State::NORMAL);
    Sprite::setTexture(static_cast<Texture2D*>(nullptr));
    setCenterRectNormalized(Rect(0.0f, 0.0f, 1.0f, 1.0f));
    _originalSize = Size();
}

void Scale9Sprite::copyTo(Scale9Sprite* copy) const {
    if (copy == nullptr || copy == this) return;
    if (getTexture() != nullptr) copy->Sprite::initWithTexture(getTexture(), getTextureRect(), isTextureRectRotated());
    // The insets are copied as they are, without clamping, because the size they were clamped
    // against is copied with them.
    copy->_originalSize = _originalSize;
    copy->_insetLeft = _insetLeft;
    copy->_insetTop = _insetTop;
    copy->_insetRight = _insetRight;
    copy->_insetBottom = _insetBottom;
    copy->_renderingType = _renderingType;
    copy->applyInsets();
    copy->setState(_brightState);
    copy->setContentSize(_preferredSize);
}

}  // namespace ui
}  // namespace cocos2d
