/*
 * Draws a push button from three pictures, for normal, pressed and disabled, with a text label
 * above them. The states are numbered 0, 1 and 2, and that number picks the renderer, loaded flag,
 * file, type and cap insets alike. Changes to pictures, size or stretching end in placeRenderers,
 * which centres and sizes the pictures and then calls updateLooks to choose the one that shows;
 * press changes go to updateLooks alone. The button keeps its own reference to each renderer and
 * to the title, so replacing one means removing the child and releasing it.
 */
#include "engine/ui/UIButton.h"

#include <algorithm>
#include <cmath>

#include "engine/CCLabel.h"
#include "engine/ui/UIRenderer.h"
#include "engine/ui/UIScale9Sprite.h"

namespace cocos2d {
namespace ui {

namespace {
// Lower z is drawn first, so the title lies over the pictures.
constexpr int kButtonRendererZ = -2;
constexpr int kButtonTitleZ = 1;
}  // namespace

Button* Button::create() {
    auto* button = new Button();
    if (!button->init()) {
        // The button isn't in the autorelease pool yet, so a failed one is deleted directly.
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

Button* Button::create(const std::string& normalImage, const std::string& selectedImage,
                       const std::string& disableImage, TextureResType texType) {
    auto* button = new Button();
    if (!button->init(normalImage, selectedImage, disableImage, texType)) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

// Gives back the references taken in resetState, loadState and setTitleLabel. The pointers may be
// null if init failed early.
Button::~Button() {
    for (Scale9Sprite* s : {_buttonNormalRenderer, _buttonClickedRenderer, _buttonDisabledRenderer})
        if (s != nullptr) s->release();
    if (_titleRenderer != nullptr) _titleRenderer->release();
}

bool Button::init() {
    if (!Widget::init()) return false;
    // Fills all three slots with empty sprites, so later code such as the cap inset setters can
    // use them without a null check. While this loop runs the later slots are still null, which is
    // why placeRenderers and updateLooks test for it.
    for (int i = 0; i < 3; ++i) resetState(i);
    makeTitle();
    setTouchEnabled(true);
    return true;
}

bool Button::init(const std::string& normalImage, const std::string& selectedImage, const std::string& disableImage,
                  TextureResType texType) {
    if (!init()) return false;
    // A picture that fails to load doesn't fail the init: its slot keeps the empty sprite.
    loadTextures(normalImage, selectedImage, disableImage, texType);
    return true;
}

void Button::makeTitle() {
    Label* label = Label::createWithSystemFont("", _titleFontName, _titleFontSize);
    if (label == nullptr) return;
    label->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
    setTitleLabel(label);
}

// Returns a reference to the member pointer so that callers can replace the renderer in place. Any
// state other than 0 or 1 means disabled.
Scale9Sprite*& Button::slot(int state) {
    return state == 0 ? _buttonNormalRenderer : state == 1 ? _buttonClickedRenderer : _buttonDisabledRenderer;
}

// Puts an empty sprite back in the slot. The stored cap insets are kept and are applied to the
// next picture loaded there.
void Button::resetState(int state) {
    Scale9Sprite*& s = slot(state);
    if (s != nullptr) {
        removeProtectedChild(s);
        s->release();
    }
    s = Scale9Sprite::create();
    s->retain();
    addProtectedChild(s, kButtonRendererZ);
    _loaded[state] = false;
    _files[state].clear();
    if (state == 0) _normalTextureSize = Size();
    placeRenderers();
}

void Button::resetNormalRender() { resetState(0); }
void Button::resetPressedRender() { resetState(1); }
void Button::resetDisabledRender() { resetState(2); }

// An empty name or a failed load leaves the present picture untouched, so clearing a state takes
// resetState.
void Button::loadState(int state, const std::string& file, TextureResType type) {
    if (file.empty()) return;
    Scale9Sprite* made = MakeScale9Renderer(file, type);
    if (made == nullptr) return;
    Scale9Sprite*& s = slot(state);
    if (s != nullptr) {
        removeProtectedChild(s);
        s->release();
    }
    s = made;
    s->retain();
    addProtectedChild(s, kButtonRendererZ);
    s->setCapInsets(_capInsets[state]);
    // Read back so that the stored value is the one the sprite reports, which may differ from what
    // was asked.
    _capInsets[state] = s->getCapInsets();
    _loaded[state] = true;
    _files[state] = file;
    _types[state] = type;
    if (state == 0) {
        _normalTextureSize = s->getOriginalSize();
        // Ignoring its own size, the button takes the normal picture's.
        if (_ignoreSize && !_unifySize) setContentSize(_normalTextureSize);
    }
    placeRenderers();
}

void Button::loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled,
                          TextureResType texType) {
    loadTextureNormal(normal, texType);
    loadTexturePressed(selected, texType);
    loadTextureDisabled(disabled, texType);
}

void Button::loadTextureNormal(const std::string& normal, TextureResType texType) { loadState(0, normal, texType); }
void Button::loadTexturePressed(const std::string& selected, TextureResType texType) { loadState(1, selected, texType); }
void Button::loadTextureDisabled(const std::string& disabled, TextureResType texType) {
    loadState(2, disabled, texType);
}

// The flag is tested because resetState clears the file name but leaves the old type behind.
ResourceData Button::fileOf(int state) const {
    return _loaded[state] ? RendererResource(_files[state], _types[state]) : ResourceData();
}

void Button::setCapInsets(const Rect& capInsets) {
    setCapInsetsNormalRenderer(capInsets);
    setCapInsetsPressedRenderer(capInsets);
    setCapInsetsDisabledRenderer(capInsets);
}

void Button::setCapInsetsNormalRenderer(const Rect& capInsets) {
    _buttonNormalRenderer->setCapInsets(capInsets);
    // With no picture loaded the insets are stored as asked, and loadState applies them once there
    // is one. The other two setters do the same for their slots.
    _capInsets[0] = _loaded[0] ? _buttonNormalRenderer->getCapInsets() : capInsets;
    placeRenderers();
}

void Button::setCapInsetsPressedRenderer(const Rect& capInsets) {
    _buttonClickedRenderer->setCapInsets(capInsets);
    _capInsets[1] = _loaded[1] ? _buttonClickedRenderer->getCapInsets() : capInsets;
    placeRenderers();
}

void Button::setCapInsetsDisabledRenderer(const Rect& capInsets) {
    _buttonDisabledRenderer->setCapInsets(capInsets);
    _capInsets[2] = _loaded[2] ? _buttonDisabledRenderer->getCapInsets() : capInsets;
    placeRenderers();
}

void Button::setScale9Enabled(bool enabled) {
    if (enabled == _scale9Enabled) return;
    _scale9Enabled = enabled;
    // Stretched pictures follow the size asked for, not the picture's.
    if (enabled) {
        // With no custom size in either direction, the normal picture's size is used instead.
        // Turning stretching off again does not restore the ignore-size setting.
        if (_customSize.width <= 0 && _customSize.height <= 0) _customSize = _normalTextureSize;
        ignoreContentAdaptWithSize(false);
    }
    placeRenderers();
}

void Button::setZoomScale(float scale) {
    // A NaN or infinite value is dropped and the old one kept, as it would end up in the scale of
    // the picture and title.
    if (std::isfinite(scale)) _zoomScale = scale;
    updateLooks();
}

// Follows the same choice as updateLooks: disabled goes before pressed, and a state without a
// picture falls back to the normal one.
Node* Button::getVirtualRenderer() {
    if (!_bright || !_enabled) return _loaded[2] ? _buttonDisabledRenderer : _buttonNormalRenderer;
    if (_brightStyle == BrightStyle::HIGHLIGHT && _loaded[1]) return _buttonClickedRenderer;
    return _buttonNormalRenderer;
}

Size Button::getVirtualRendererSize() const {
    if (_loaded[0]) return _normalTextureSize;
    // Without a normal picture the title's size stands for the button's.
    return _titleRenderer != nullptr ? _titleRenderer->getContentSize() : Size();
}

void Button::onSizeChanged() {
    Widget::onSizeChanged();
    placeRenderers();
}

void Button::placeRenderers() {
    const Vec2 centre(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
    for (int i = 0; i < 3; ++i) {
        Scale9Sprite* s = slot(i);
        if (s == nullptr) continue;
        s->setAnchorPoint(Vec2(0.5f, 0.5f));
        s->setPosition(centre);
        s->setScale9Enabled(_scale9Enabled);
        const Size own = s->getOriginalSize();
        if (_scale9Enabled) {
            s->setPreferredSize(_contentSize);
            s->setScale(1.0f);
        } else {
            // Undoes an earlier stretch, so that the size isn't applied twice through preferred
            // size and scale. A 40x20 picture in a 100x40 button is then scaled by 2.5 and 2, or
            // stays at 1 when the button ignores its own size.
            s->setPreferredSize(own);
            const bool fit = !_ignoreSize && own.width > 0 && own.height > 0;
            s->setScaleX(fit ? _contentSize.width / own.width : 1.0f);
            s->setScaleY(fit ? _contentSize.height / own.height : 1.0f);
        }
    }
    if (_titleRenderer != nullptr) _titleRenderer->setPosition(centre);
    // Must come last: updateLooks sets the normal picture's scale again, now with the growth of a
    // press.
    updateLooks();
}

void Button::updateLooks() {
    if (_buttonNormalRenderer == nullptr || _buttonClickedRenderer == nullptr || _buttonDisabledRenderer == nullptr) return;
    const bool disabled = !_enabled || !_bright;
    const bool pressed = !disabled && _brightStyle == BrightStyle::HIGHLIGHT;
    // Pressed and disabled exclude each other, so exactly one picture is visible. The normal one
    // gives way only if the state's own picture is loaded.
    _buttonNormalRenderer->setVisible(!(pressed && _loaded[1]) && !(disabled && _loaded[2]));
    _buttonClickedRenderer->setVisible(pressed && _loaded[1]);
    _buttonDisabledRenderer->setVisible(disabled && _loaded[2]);
    // A disabled button without its own picture shows the normal one in grey.
    _buttonNormalRenderer->setState(disabled && !_loaded[2] ? Scale9Sprite::State::GRAY : Scale9Sprite::State::NORMAL);
    // Pressed without a picture of its own: the normal one (and the title) grow.
    const float grow = pressed && !_loaded[1] && _pressedActionEnabled ? 1.0f + _zoomScale : 1.0f;
    // The fit is worked out afresh instead of multiplying the current scale, so repeated calls
    // don't add up. A fit of 2.5 by 2 with a zoom of 0.1 becomes 2.75 by 2.2 while pressed.
    const Size own = _buttonNormalRenderer->getOriginalSize();
    float sx = 1.0f, sy = 1.0f;
    if (!_scale9Enabled && !_ignoreSize && own.width > 0 && own.height > 0) {
        sx = _contentSize.width / own.width;
        sy = _contentSize.height / own.height;
    }
    _buttonNormalRenderer->setScaleX(sx * grow);
    _buttonNormalRenderer->setScaleY(sy * grow);
    if (_titleRenderer != nullptr) _titleRenderer->setScale(grow);
}

// The three handlers are alike because updateLooks reads the state from _enabled, _bright and
// _brightStyle.
void Button::onPressStateChangedToNormal() { updateLooks(); }
void Button::onPressStateChangedToPressed() { updateLooks(); }
void Button::onPressStateChangedToDisabled() { updateLooks(); }

// ----- title -----

void Button::setTitleText(const std::string& text, bool adjustSize) {
    (void)adjustSize;
    // The title may have been removed through setTitleLabel(nullptr). A new label then takes the
    // stored font name and size.
    if (_titleRenderer == nullptr) makeTitle();
    if (_titleRenderer == nullptr) return;
    _titleRenderer->setString(text);
    if (_ignoreSize && !_loaded[0]) setContentSize(getVirtualRendererSize());
    placeRenderers();
}

std::string Button::getTitleText() const { return _titleRenderer != nullptr ? _titleRenderer->getString() : ""; }

void Button::setTitleColor(const Color3B& color) {
    // The alpha is fixed at 255, so the title's text colour is always opaque.
    if (_titleRenderer != nullptr) _titleRenderer->setTextColor(Color4B(color, 255));
}

Color3B Button::getTitleColor() const {
    if (_titleRenderer == nullptr) return Color3B::WHITE;
    const Color4B& c = _titleRenderer->getTextColor();
    return Color3B(c.r, c.g, c.b);
}

void Button::setTitleFontSize(float size) {
    // Tested first because clamp lets NaN through. Finite sizes are held to 1 to 256, so 0 becomes
    // 1 and 500 becomes 256.
    if (!std::isfinite(size)) return;
    _titleFontSize = std::clamp(size, 1.0f, 256.0f);
    if (_titleRenderer != nullptr) _titleRenderer->setSystemFontSize(_titleFontSize);
    placeRenderers();
}

float Button::getTitleFontSize() const {
    return _titleRenderer != nullptr ? _titleRenderer->getSystemFontSize() : _titleFontSize;
}

void Button::setTitleFontName(const std::string& fontName) {
    _titleFontName = fontName;
    if (_titleRenderer != nullptr) _titleRenderer->setSystemFontName(fontName);
    placeRenderers();
}

std::string Button::getTitleFontName() const {
    return _titleRenderer != nullptr ? _titleRenderer->getSystemFontName() : _titleFontName;
}

void Button::setTitleAlignment(TextHAlignment hAlignment) {
    if (_titleRenderer != nullptr) _titleRenderer->setHorizontalAlignment(hAlignment);
}

void Button::setTitleAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (_titleRenderer != nullptr) _titleRenderer->setAlignment(hAlignment, vAlignment);
}

void Button::setTitleLabel(Label* label, bool adjustSize) {
    (void)adjustSize;
    // Setting the same label again must stop here, or the release below could free the label about
    // to be used.
    if (label == _titleRenderer) return;
    if (_titleRenderer != nullptr) {
        removeProtectedChild(_titleRenderer);
        _titleRenderer->release();
    }
    _titleRenderer = label;
    if (label == nullptr) return;
    // Retained before it leaves its former parent, whose reference may be the last one.
    label->retain();
    if (label->getParent() != nullptr) label->removeFromParent();
    addProtectedChild(label, kButtonTitleZ);
    label->setPosition(Vec2(_contentSize.width / 2.0f, _contentSize.height / 2.0f));
}

void Button::copySpecialProperties(Widget* model) {
    auto* other = dynamic_cast<Button*>(model);
    if (other == nullptr) return;
    _pressedActionEnabled = other->_pressedActionEnabled;
    _zoomScale = other->_zoomScale;
    setScale9Enabled(other->_scale9Enabled);
    for (int i = 0; i < 3; ++i) {
        // A state the model has no picture for keeps whatever this button already shows there.
        if (other->_loaded[i]) loadState(i, other->_files[i], other->_types[i]);
        _capInsets[i] = other->_capInsets[i];
        // Applied again because loadState used this button's earlier insets, not the model's.
        slot(i)->setCapInsets(_capInsets[i]);
    }
    // The title is copied value by value, so each button keeps a label of its own.
    setTitleFontName(other->getTitleFontName());
    setTitleFontSize(other->getTitleFontSize());
    setTitleText(other->getTitleText());
    setTitleColor(other->getTitleColor());
    placeRenderers();
}

}  // namespace ui
}  // namespace cocos2d
