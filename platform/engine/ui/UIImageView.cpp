/*
 * Shows one picture through a nine-slice sprite that exists from init on, blank until a picture is
 * loaded. Loading swaps the whole sprite and carries the blend function and cap insets over.
 * Changes of picture, part, mode or size end in placeRenderer, which either stretches the slices
 * or scales the sprite to the widget.
 */
#include "engine/ui/UIImageView.h"

#include <cmath>

#include "engine/ui/UIRenderer.h"
#include "engine/ui/UIScale9Sprite.h"

namespace cocos2d {
namespace ui {

ImageView* ImageView::create() {
    auto* view = new ImageView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

ImageView* ImageView::create(const std::string& imageFileName, TextureResType texType) {
    auto* view = new ImageView();
    if (!view->init(imageFileName, texType)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

ImageView::~ImageView() {
    // Gives back the view's own reference, held besides the one of the protected child list. The
    // pointer is null if init never got that far.
    if (_imageRenderer != nullptr) _imageRenderer->release();
}

bool ImageView::init() {
    if (!Widget::init()) return false;
    if (_imageRenderer == nullptr) {
        // A blank sprite lets the blend and inset methods work before a picture is loaded.
        _imageRenderer = Scale9Sprite::create();
        _imageRenderer->retain();
        addProtectedChild(_imageRenderer, -1);
    }
    return true;
}

bool ImageView::init(const std::string& imageFileName, TextureResType texType) {
    if (!init()) return false;
    // A failed load still counts as a successful init; the view stays blank.
    loadTexture(imageFileName, texType);
    return true;
}

void ImageView::loadTexture(const std::string& fileName, TextureResType texType) {
    // The new sprite is made before the old one is touched, so a failure changes nothing.
    Scale9Sprite* made = MakeScale9Renderer(fileName, texType);
    if (made == nullptr) return;
    // Copied, not referenced: getBlendFunc refers into the sprite that is released just below.
    const BlendFunc blend = getBlendFunc();
    removeProtectedChild(_imageRenderer);
    _imageRenderer->release();
    _imageRenderer = made;
    _imageRenderer->retain();
    addProtectedChild(_imageRenderer, -1);
    _imageRenderer->setBlendFunc(blend);
    _fileName = fileName;
    _type = texType;
    _loaded = true;
    _imageTextureSize = _imageRenderer->getOriginalSize();
    // Insets set earlier are applied to the new picture, then read back as the sprite accepted
    // them.
    _imageRenderer->setCapInsets(_capInsets);
    _capInsets = _imageRenderer->getCapInsets();
    if (_ignoreSize && !_unifySize) setContentSize(_imageTextureSize);
    else placeRenderer();
}

void ImageView::setTextureRect(const Rect& rect) {
    const float v[4] = {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height};
    // NaN would pass the "< 0" tests below, so non-finite values are refused first.
    for (float f : v)
        if (!std::isfinite(f)) return;  // refused: the old part stays
    if (!_loaded || rect.size.width < 0 || rect.size.height < 0) return;
    _imageRenderer->setTextureRect(rect);
    // The part's size now stands for the picture's size, so scaling is worked out from the part.
    _imageTextureSize = rect.size;
    if (_ignoreSize && !_unifySize) setContentSize(_imageTextureSize);
    else placeRenderer();
}

void ImageView::setScale9Enabled(bool enabled) {
    if (enabled == _scale9Enabled) return;
    _scale9Enabled = enabled;
    if (enabled) {
        // Without a custom size the picture's own is used, so leaving own-size mode has a size to
        // go to.
        if (_customSize.width <= 0 && _customSize.height <= 0) _customSize = _imageTextureSize;
        ignoreContentAdaptWithSize(false);
    }
    placeRenderer();
}

void ImageView::setCapInsets(const Rect& capInsets) {
    _imageRenderer->setCapInsets(capInsets);
    // Before loading, the value is kept as given, since a blank sprite has no picture to fit it
    // to.
    _capInsets = _loaded ? _imageRenderer->getCapInsets() : capInsets;
    placeRenderer();
}

void ImageView::setBlendFunc(const BlendFunc& blendFunc) { _imageRenderer->setBlendFunc(blendFunc); }

const BlendFunc& ImageView::getBlendFunc() const { return _imageRenderer->getBlendFunc(); }

ResourceData ImageView::getRenderFile() const { return _loaded ? RendererResource(_fileName, _type) : ResourceData(); }

Node* ImageView::getVirtualRenderer() { return _imageRenderer; }

void ImageView::onSizeChanged() {
    Widget::onSizeChanged();
    placeRenderer();
}

// Centres the sprite and fits it. A 50x20 picture in a 100x60 widget is scaled by 2 and 3; as
// nine-slice it gets a preferred size of 100x60 at scale 1.
void ImageView::placeRenderer() {
    if (_imageRenderer == nullptr) return;
    _imageRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
    _imageRenderer->setPosition(Vec2(_contentSize.width / 2.0f, _contentSize.height / 2.0f));
    _imageRenderer->setScale9Enabled(_scale9Enabled);
    if (_scale9Enabled) {
        _imageRenderer->setPreferredSize(_contentSize);
        _imageRenderer->setScale(1.0f);
        return;
    }
    _imageRenderer->setPreferredSize(_imageTextureSize);
    const Size own = _imageTextureSize;
    // A zero-sized picture or part would divide by zero, so it keeps scale 1.
    const bool fit = !_ignoreSize && own.width > 0 && own.height > 0;
    _imageRenderer->setScaleX(fit ? _contentSize.width / own.width : 1.0f);
    _imageRenderer->setScaleY(fit ? _contentSize.height / own.height : 1.0f);
}

void ImageView::copySpecialProperties(Widget* model) {
    auto* other = dynamic_cast<ImageView*>(model);
    if (other == nullptr) return;
    // Stored directly so that loadTexture below applies them to the picture.
    _capInsets = other->_capInsets;
    setScale9Enabled(other->_scale9Enabled);
    if (other->_loaded) loadTexture(other->_fileName, other->_type);
    setBlendFunc(other->getBlendFunc());
}

}  // namespace ui
}  // namespace cocos2d
