/*
 * Draws a progress bar by showing a share of one sprite, either cropped and scaled or resized in
 * nine slices. The setters store their value and end in updateBar(), which works out the sprite's
 * rect, scale and position afresh from the fields. Until loadTexture() has succeeded updateBar()
 * returns at once, because the picture's own size is the base of the geometry.
 */
#include "engine/ui/UILoadingBar.h"

#include <algorithm>
#include <cmath>

#include "engine/CCSprite.h"
#include "engine/ui/UIRenderer.h"

namespace cocos2d {
namespace ui {

LoadingBar* LoadingBar::create() {
    auto* bar = new LoadingBar();
    if (!bar->init()) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

LoadingBar* LoadingBar::create(const std::string& textureName, float percent) {
    return create(textureName, TextureResType::LOCAL, percent);
}

LoadingBar* LoadingBar::create(const std::string& textureName, TextureResType texType, float percent) {
    auto* bar = new LoadingBar();
    // init() has to run first: it makes the sprite that loadTexture() fills.
    if (!bar->init() || !bar->loadTexture(textureName, texType)) {
        delete bar;
        return nullptr;
    }
    bar->setPercent(percent);
    bar->autorelease();
    return bar;
}

LoadingBar::~LoadingBar() {
    if (_bar != nullptr) _bar->release();
}

bool LoadingBar::init() {
    if (!Widget::init()) return false;
    if (_bar == nullptr) {
        _bar = Sprite::create();
        // This reference is separate from the one held as a protected child; the destructor gives
        // it back.
        _bar->retain();
        _bar->setAnchorPoint(Vec2(0.0f, 0.0f));
        addProtectedChild(_bar, -1);
    }
    return true;
}

bool LoadingBar::loadTexture(const std::string& texture, TextureResType texType) {
    if (!LoadRendererTexture(_bar, texture, texType)) return false;
    _fileName = texture;
    _type = texType;
    _loaded = true;
    // Read right after loading, while the sprite still shows the whole picture. updateBar() crops
    // the sprite later, so its size then no longer tells the picture's.
    _fullSize = _bar->getContentSize();
    // Insets set before a picture was known are fitted to its size now.
    setCapInsets(_capInsets);
    if (_ignoreSize && !_unifySize) setContentSize(_fullSize);
    else updateBar();
    return true;
}

ResourceData LoadingBar::getRenderFile() const { return _loaded ? RendererResource(_fileName, _type) : ResourceData(); }

void LoadingBar::setPercent(float percent) {
    if (std::isnan(percent)) return;
    _percent = std::clamp(percent, 0.0f, 100.0f);
    updateBar();
}

void LoadingBar::setDirection(Direction direction) {
    _direction = direction;
    updateBar();
}

void LoadingBar::setScale9Enabled(bool enabled) {
    if (enabled == _scale9Enabled) return;
    _scale9Enabled = enabled;
    if (enabled) {
        // Nine slices are drawn over the widget's size, so a widget without one starts from the
        // picture's.
        if (_customSize.width <= 0 && _customSize.height <= 0) _customSize = _fullSize;
        ignoreContentAdaptWithSize(false);
    }
    updateBar();
}

void LoadingBar::setCapInsets(const Rect& capInsets) {
    _capInsets = _loaded ? Helper::restrictCapInsetRect(capInsets, _fullSize) : capInsets;
    updateBar();
}

Node* LoadingBar::getVirtualRenderer() { return _bar; }

void LoadingBar::onSizeChanged() {
    Widget::onSizeChanged();
    updateBar();
}

void LoadingBar::updateBar() {
    if (_bar == nullptr || !_loaded) return;
    const float share = _percent / 100.0f;
    if (_scale9Enabled) {
        // The picture in nine slices over the shown part of the bar's size.
        const Rect insets = _capInsets.size.width > 0 || _capInsets.size.height > 0
                                ? _capInsets
                                : Rect(_fullSize.width / 3.0f, _fullSize.height / 3.0f, _fullSize.width / 3.0f,
                                       _fullSize.height / 3.0f);
        _bar->setTextureRect(Rect(0.0f, 0.0f, _fullSize.width, _fullSize.height));
        _bar->setCenterRect(insets);
        // A bar 200 wide at 25 percent shows 50; filled from the right, it then starts at x 150.
        const float shown = _contentSize.width * share;
        _bar->setContentSize(Size(shown, _contentSize.height));
        _bar->setVisible(shown > 0.0f);
        _bar->setScale(1.0f);
        _bar->setPosition(Vec2(_direction == Direction::LEFT ? 0.0f : _contentSize.width - shown, 0.0f));
        return;
    }
    _bar->setVisible(true);
    // Clears the centre rect that nine-slice drawing may have left on the sprite.
    _bar->setCenterRectNormalized(Rect(0.0f, 0.0f, 1.0f, 1.0f));
    const float shown = _fullSize.width * share;
    if (_direction == Direction::LEFT) {
        _bar->setTextureRect(Rect(0.0f, 0.0f, shown, _fullSize.height));
    } else {
        // Crops from the right edge: a picture 20 wide at 25 percent shows 5, from x 15 on.
        _bar->setTextureRect(Rect(_fullSize.width - shown, 0.0f, shown, _fullSize.height));
    }
    // Stretched to the bar's size unless it keeps the picture's own.
    const bool fit = !_ignoreSize && _fullSize.width > 0 && _fullSize.height > 0;
    const float sx = fit ? _contentSize.width / _fullSize.width : 1.0f;
    const float sy = fit ? _contentSize.height / _fullSize.height : 1.0f;
    _bar->setScaleX(sx);
    _bar->setScaleY(sy);
    // The offset is in stretched units. With that same picture drawn at sx 2, the part starts at
    // 15 * 2 = 30 and ends at 40, the bar's right edge.
    _bar->setPosition(Vec2(_direction == Direction::LEFT ? 0.0f : (_fullSize.width - shown) * sx, 0.0f));
}

void LoadingBar::copySpecialProperties(Widget* model) {
    auto* other = dynamic_cast<LoadingBar*>(model);
    if (other == nullptr) return;
    // Set before loadTexture(), which restricts them to the picture it loads.
    _capInsets = other->_capInsets;
    setScale9Enabled(other->_scale9Enabled);
    if (other->_loaded) loadTexture(other->_fileName, other->_type);
    setDirection(other->_direction);
    setPercent(other->_percent);
}

}  // namespace ui
}  // namespace cocos2d
