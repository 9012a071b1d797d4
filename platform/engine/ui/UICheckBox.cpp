/*
 * Builds a two-state button from five stacked sprites and decides which of them show. One look
 * index, 0 to 4, links the sprite, its file record and its loaded flag, so the tables here must
 * keep the same order. Loading a picture records it, lays the sprites out and ends in updateLooks,
 * which works out visibility and press zoom afresh from the current state. Selection and press
 * changes go straight to updateLooks. The check box adds the toggle on release and the report to
 * its listener.
 */
#include "engine/ui/UICheckBox.h"

#include <cmath>

#include "engine/CCSprite.h"
#include "engine/ui/UIRenderer.h"

namespace cocos2d {
namespace ui {

namespace {
// Drawing order of the looks: backgrounds below, crosses above.
constexpr int kCheckLookZ[5] = {-1, -1, 1, -1, 1};
}  // namespace

AbstractCheckButton::~AbstractCheckButton() {
    // Gives back the references init took; a pointer is still null if init never got that far.
    for (Sprite* s : {_backGroundBoxRenderer, _backGroundSelectedBoxRenderer, _frontCrossRenderer,
                      _backGroundBoxDisabledRenderer, _frontCrossDisabledRenderer})
        if (s != nullptr) s->release();
}

bool AbstractCheckButton::init() {
    if (!Widget::init()) return false;
    // Same order as kCheckLookZ and rendererOf.
    Sprite** slots[5] = {&_backGroundBoxRenderer, &_backGroundSelectedBoxRenderer, &_frontCrossRenderer,
                         &_backGroundBoxDisabledRenderer, &_frontCrossDisabledRenderer};
    for (int i = 0; i < 5; ++i) {
        // A repeated init keeps the sprites it has, so none is added or retained twice.
        if (*slots[i] != nullptr) continue;
        *slots[i] = Sprite::create();
        // Held by the button too: scripts may drop protected children.
        (*slots[i])->retain();
        addProtectedChild(*slots[i], kCheckLookZ[i]);
    }
    setTouchEnabled(true);
    updateLooks();
    return true;
}

bool AbstractCheckButton::init(const std::string& backGround, const std::string& backGroundSelected,
                               const std::string& cross, const std::string& backGroundDisabled,
                               const std::string& frontCrossDisabled, TextureResType texType) {
    // The sprites must exist before loading, as loadLook hands them straight to the texture
    // loader.
    if (!init()) return false;
    loadTextures(backGround, backGroundSelected, cross, backGroundDisabled, frontCrossDisabled, texType);
    return true;
}

void AbstractCheckButton::loadTextures(const std::string& backGround, const std::string& backGroundSelected,
                                       const std::string& cross, const std::string& backGroundDisabled,
                                       const std::string& frontCrossDisabled, TextureResType texType) {
    loadTextureBackGround(backGround, texType);
    loadTextureBackGroundSelected(backGroundSelected, texType);
    loadTextureFrontCross(cross, texType);
    loadTextureBackGroundDisabled(backGroundDisabled, texType);
    loadTextureFrontCrossDisabled(frontCrossDisabled, texType);
}

Sprite* AbstractCheckButton::rendererOf(int look) const {
    // 0 background, 1 pressed background, 2 cross, 3 disabled background; any other index gives
    // the disabled cross.
    switch (look) {
        case 0: return _backGroundBoxRenderer;
        case 1: return _backGroundSelectedBoxRenderer;
        case 2: return _frontCrossRenderer;
        case 3: return _backGroundBoxDisabledRenderer;
        default: return _frontCrossDisabledRenderer;
    }
}

void AbstractCheckButton::loadLook(int look, const std::string& file, TextureResType type) {
    // An empty name changes nothing, so a picture loaded earlier stays; it does not unload the
    // look.
    if (file.empty()) return;
    Sprite* sprite = rendererOf(look);
    // After a failed load the name is still stored, but the false flag hides the look and makes
    // RendererFile return empty data.
    _loaded[look] = LoadRendererTexture(sprite, file, type);
    _files[look] = file;
    _types[look] = type;
    if (look == 0) {
        // The widget keeps its background's size while it ignores its own.
        if (_ignoreSize) ProtectedNode::setContentSize(getVirtualRendererSize());
        // Runs after the size is taken over, because the layout centres and scales by
        // _contentSize.
        onSizeChanged();
    } else {
        onSizeChanged();
    }
}

void AbstractCheckButton::loadTextureBackGround(const std::string& file, TextureResType type) { loadLook(0, file, type); }
void AbstractCheckButton::loadTextureBackGroundSelected(const std::string& file, TextureResType type) {
    loadLook(1, file, type);
}
void AbstractCheckButton::loadTextureFrontCross(const std::string& file, TextureResType type) { loadLook(2, file, type); }
void AbstractCheckButton::loadTextureBackGroundDisabled(const std::string& file, TextureResType type) {
    loadLook(3, file, type);
}
void AbstractCheckButton::loadTextureFrontCrossDisabled(const std::string& file, TextureResType type) {
    loadLook(4, file, type);
}

ResourceData AbstractCheckButton::RendererFile(int look) const {
    return _loaded[look] ? RendererResource(_files[look], _types[look]) : ResourceData();
}

Node* AbstractCheckButton::getVirtualRenderer() { return _backGroundBoxRenderer; }

Size AbstractCheckButton::getVirtualRendererSize() const {
    // Without a loaded background the size is empty, whatever the other looks hold.
    return _loaded[0] ? _backGroundBoxRenderer->getContentSize() : Size();
}

void AbstractCheckButton::setSelected(bool selected) {
    if (selected == _isSelected) return;
    _isSelected = selected;
    updateLooks();
}

void AbstractCheckButton::setZoomScale(float scale) {
    // Only stored: a box that is already pressed shows the new zoom at the next updateLooks.
    if (std::isfinite(scale)) _zoomScale = scale;
}

void AbstractCheckButton::onSizeChanged() {
    Widget::onSizeChanged();
    const Vec2 centre(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
    for (int i = 0; i < 5; ++i) {
        Sprite* s = rendererOf(i);
        if (s == nullptr) continue;
        s->setPosition(centre);
        // Stretched to the widget's size unless it keeps the picture's own.
        const Size own = s->getContentSize();
        // The size test also prevents a division by zero for a sprite without a picture. An 8 x 8
        // picture in a 40 x 20 widget gets scales 5 and 2.5.
        const bool fit = !_ignoreSize && own.width > 0 && own.height > 0;
        s->setScaleX(fit ? _contentSize.width / own.width : 1.0f);
        s->setScaleY(fit ? _contentSize.height / own.height : 1.0f);
    }
    // Must come last: the loop has just overwritten the background's scale, and this puts the
    // press zoom back.
    updateLooks();
}

void AbstractCheckButton::updateLooks() {
    // init fills the slots in order, so once the last one is set all five exist.
    if (_backGroundBoxRenderer == nullptr || _frontCrossDisabledRenderer == nullptr) return;
    // Disabled wins over pressed: a disabled box neither shows the pressed picture nor grows.
    const bool disabled = !_enabled || !_bright;
    const bool pressed = !disabled && _brightStyle == BrightStyle::HIGHLIGHT;
    const bool selectedBack = pressed && _loaded[1];
    const bool disabledBack = disabled && _loaded[3];
    // The normal background stands in when the pressed or disabled state has no picture loaded, so
    // at most one background shows.
    _backGroundBoxRenderer->setVisible(_loaded[0] && !selectedBack && !disabledBack);
    _backGroundSelectedBoxRenderer->setVisible(selectedBack);
    _backGroundBoxDisabledRenderer->setVisible(disabledBack);
    const bool disabledCross = disabled && _loaded[4];
    // The normal cross likewise stands in for a disabled cross that is not loaded.
    _frontCrossRenderer->setVisible(_isSelected && _loaded[2] && !disabledCross);
    _frontCrossDisabledRenderer->setVisible(_isSelected && disabledCross);
    // Pressed without a picture of its own: the box grows by the zoom scale.
    const float grow = pressed && !_loaded[1] ? 1.0f + _zoomScale : 1.0f;
    Node* holder = _backGroundBoxRenderer;
    if (holder->getContentSize().width > 0) {
        const Size own = holder->getContentSize();
        const bool fit = !_ignoreSize && own.width > 0 && own.height > 0;
        // Computed from the sizes each time, not multiplied onto the current scale, so repeated
        // calls do not add up. With a fit of 5 and a zoom of 0.1 the pressed scale is 5.5.
        holder->setScaleX((fit ? _contentSize.width / own.width : 1.0f) * grow);
        holder->setScaleY((fit ? _contentSize.height / own.height : 1.0f) * grow);
    }
}

void AbstractCheckButton::onPressStateChangedToNormal() { updateLooks(); }
void AbstractCheckButton::onPressStateChangedToPressed() { updateLooks(); }
void AbstractCheckButton::onPressStateChangedToDisabled() { updateLooks(); }

void AbstractCheckButton::copySpecialProperties(Widget* model) {
    auto* other = dynamic_cast<AbstractCheckButton*>(model);
    if (other == nullptr) return;
    // Reloads from the model's file names into this button's own sprites; looks the model has not
    // loaded are left as they are.
    for (int i = 0; i < 5; ++i)
        if (other->_loaded[i]) loadLook(i, other->_files[i], other->_types[i]);
    setSelected(other->_isSelected);
    _zoomScale = other->_zoomScale;
}

// ---------------------------------------------------------------- CheckBox

CheckBox* CheckBox::create() {
    auto* box = new CheckBox();
    if (!box->init()) {
        delete box;
        return nullptr;
    }
    // The pool now owns the only reference, so the caller must retain the box or add it to a
    // parent.
    box->autorelease();
    return box;
}

CheckBox* CheckBox::create(const std::string& backGround, const std::string& backGroundSelected,
                           const std::string& cross, const std::string& backGroundDisabled,
                           const std::string& frontCrossDisabled, TextureResType texType) {
    auto* box = new CheckBox();
    if (!box->init(backGround, backGroundSelected, cross, backGroundDisabled, frontCrossDisabled, texType)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

CheckBox* CheckBox::create(const std::string& backGround, const std::string& cross, TextureResType texType) {
    // With no pressed picture, such a box shows a press by growing.
    return create(backGround, "", cross, "", "", texType);
}

void CheckBox::releaseUpEvent() {
    retain();  // a listener may drop the last other reference
    // The base handling runs before the toggle, so whatever it calls still sees the old selection,
    // while the check box listener below sees the new one.
    Widget::releaseUpEvent();
    setSelected(!_isSelected);
    dispatchSelectChangedEvent(_isSelected);
    release();
}

void CheckBox::dispatchSelectChangedEvent(bool selected) {
    if (_checkBoxEventCallback) _checkBoxEventCallback(this, selected ? EventType::SELECTED : EventType::UNSELECTED);
}

}  // namespace ui
}  // namespace cocos2d
