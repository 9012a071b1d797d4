/*
 * Turns pointer events, selection changes and package data into a button's page, press effect and
 * sound. buildExtension must run first: it links the state controller and children and registers
 * the listeners, after which loadLateSetup applies the data of one instance. Pointer handlers keep
 * _over and _down and choose a page name, which setState shows together with the press effect.
 * Selection runs through applySelected, which swaps title and icon and moves the related
 * controller; a page change of that controller comes back through onControllerUpdated.
 */
#include "fairygui/GButton.h"

#include <algorithm>
#include <cmath>

#include "fairygui/ByteBuffer.h"
#include "fairygui/EventContext.h"
#include "fairygui/GController.h"
#include "fairygui/GImage.h"
#include "fairygui/GLabel.h"
#include "fairygui/GRoot.h"
#include "fairygui/GTextField.h"
#include "fairygui/InputEvent.h"
#include "fairygui/PackageItem.h"
#include "fairygui/UIConfig.h"
#include "fairygui/UIEventType.h"

namespace fairygui {

const std::string GButton::UP = "up";
const std::string GButton::DOWN = "down";
const std::string GButton::OVER = "over";
const std::string GButton::SELECTED_OVER = "selectedOver";
const std::string GButton::DISABLED = "disabled";
const std::string GButton::SELECTED_DISABLED = "selectedDisabled";

GButton* GButton::create() {
    auto* obj = new GButton();
    obj->setTypeName("GButton");
    if (obj->init()) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

GButton::GButton() : _sound(UIConfig::clickSound) {}

GButton::~GButton() = default;

// ---------------------------------------------------------------- title and icon

const std::string& GButton::currentTitle() const {
    return (_selected && !_selectedTitle.empty()) ? _selectedTitle : _title;
}

const std::string& GButton::currentIcon() const {
    return (_selected && !_selectedIcon.empty()) ? _selectedIcon : _icon;
}

void GButton::setTitle(const std::string& value) {
    _title = value;
    if (GObject* part = _titleObject.ptr()) part->setText(currentTitle());
    // The gear records the title whether or not a child shows it.
    updateGear(6);
}

void GButton::setSelectedTitle(const std::string& value) {
    _selectedTitle = value;
    if (GObject* part = _titleObject.ptr()) part->setText(currentTitle());
}

void GButton::setIcon(const std::string& value) {
    _icon = value;
    if (GObject* part = _iconObject.ptr()) part->setIcon(currentIcon());
    updateGear(7);
}

void GButton::setSelectedIcon(const std::string& value) {
    _selectedIcon = value;
    if (GObject* part = _iconObject.ptr()) part->setIcon(currentIcon());
}

void GButton::setTextColor(int a, int r, int g, int b) {
    if (GObject* part = _titleObject.ptr()) part->setTextColor(a, r, g, b);
}

cocos2d::SpriteFrame* GButton::getSpriteFrameIcon() const {
    GObject* part = _iconObject.ptr();
    return part != nullptr ? part->getSpriteFrameIcon() : nullptr;
}

void GButton::setSpriteFrameIcon(cocos2d::SpriteFrame* frame) {
    // getIcon() returns an empty string after a frame is set directly, and the gear is updated
    // with that state.
    _icon.clear();
    if (GObject* part = _iconObject.ptr()) part->setSpriteFrameIcon(frame);
    updateGear(7);
}

GTextField* GButton::getTextField() const { return GLabel::findTextField(_titleObject.ptr()); }

cocos2d::Color3B GButton::getTitleColor() const { return TitleColorOf(getTextField()); }

void GButton::setTitleColor(const cocos2d::Color3B& value) { SetTitleColorOf(getTextField(), value); }

int GButton::getTitleFontSize() const { return TitleFontSizeOf(getTextField()); }

void GButton::setTitleFontSize(int value) { SetTitleFontSizeOf(getTextField(), value); }

void GButton::setEnabled(bool value) {
    setGrayed(!value);
    setTouchable(value);
}

// ---------------------------------------------------------------- properties

cocos2d::Value GButton::getProp(ObjectPropertyId propId) {
    cocos2d::Value title;
    // The title helper is asked first, so COLOR on a button means the colour of its title text.
    // SELECTED comes back as an unsigned 0 or 1.
    if (TitlePropOf(getTextField(), propId, &title)) return title;
    if (propId == ObjectPropertyId::SELECTED) return cocos2d::Value(static_cast<unsigned int>(_selected ? 1 : 0));
    return GComponent::getProp(propId);
}

void GButton::setProp(ObjectPropertyId propId, const cocos2d::Value& value) {
    if (SetTitlePropOf(getTextField(), propId, value)) return;
    if (propId == ObjectPropertyId::SELECTED)
        setSelected(value.asBool());
    else
        GComponent::setProp(propId, value);
}

// ---------------------------------------------------------------- state

bool GButton::hasDisabledPage() const {
    // Grey alone does not change the pages: without a "disabled" page a grayed button goes on
    // using the normal ones.
    GController* states = _buttonController.ptr();
    return states != nullptr && states->hasPage(DISABLED);
}

// Shows one state: selects the page of that name, then applies or undoes the press effect. The
// effect does not depend on the controller, so a button without state pages still darkens or
// shrinks.
void GButton::setState(const std::string& value) {
    if (GController* states = _buttonController.ptr()) {
        // The page's listeners (scripts among them) may drop the last hold on
        // this button: it is kept until the frame ends for the effect below.
        retain();
        autorelease();
        states->setSelectedPage(value);
    }
    // DOWN is also the resting page of a selected check or radio button, so the press effect stays
    // on for as long as it is selected.
    const bool pressedLook = value == DOWN || value == SELECTED_OVER || value == SELECTED_DISABLED;
    if (_downEffect == 1) {
        int color = 0xFFFFFF;
        if (pressedLook) {
            // Data outside 0..1 (or not a number) would make no grey, or an overflowing one.
            const float v = _downEffectValue >= 0.0f ? std::min(_downEffectValue, 1.0f) : 0.0f;
            const int g = static_cast<int>(v * 255);
            // The multiplication copies the grey into all three colour bytes: 0.8 gives 204, which
            // is 0xCC, and the colour becomes 0xCCCCCC.
            color = g * 0x010101;
        }
        const int count = numChildren();
        for (int i = 0; i < count; ++i) {
            GObject* child = getChildAt(i);
            // Text keeps its own colour.
            if (child != nullptr && dynamic_cast<GTextField*>(child) == nullptr)
                child->setProp(ObjectPropertyId::COLOR, cocos2d::Value(color));
        }
    } else if (_downEffect == 2 && _downEffectValue != 0 && std::isfinite(_downEffectValue)) {
        // A zero or endless factor could not be divided out again, so it is not applied.
        if (pressedLook) {
            // Pressed looks can follow one another, as DOWN and SELECTED_OVER do when the pointer
            // enters a selected button. The flag applies the factor once; without it 0.8 would
            // become 0.64.
            if (!_downScaled) {
                _downScaled = true;
                setScale(getScaleX() * _downEffectValue, getScaleY() * _downEffectValue);
            }
        } else if (_downScaled) {
            _downScaled = false;
            // The current scale is divided, not replaced by a saved one, so a scale doubled during
            // the press comes back doubled.
            setScale(getScaleX() / _downEffectValue, getScaleY() / _downEffectValue);
        }
    }
}

// Derives the page from the grayed, selected and hover flags, with grey taking precedence when
// there is a page for it. A selected button without the pointer rests on DOWN.
void GButton::applyButtonState() {
    if (isGrayed() && hasDisabledPage()) {
        setState(_selected ? SELECTED_DISABLED : DISABLED);
    } else if (_selected) {
        setState(_over ? SELECTED_OVER : DOWN);
    } else {
        setState(_over ? OVER : UP);
    }
}

void GButton::applySelected(bool value) {
    if (_selected != value) {
        // Stored before any page changes, so listeners see the new value. When the related
        // controller reports back with the same value, the comparison above ends the round trip.
        _selected = value;
        applyButtonState();
        GObject* title = _titleObject.ptr();
        // Without a selected title both states show the same text, so the child needs no update;
        // the icon below follows the same rule.
        if (!_selectedTitle.empty() && title != nullptr) title->setText(currentTitle());
        GObject* icon = _iconObject.ptr();
        if (!_selectedIcon.empty() && icon != nullptr) icon->setIcon(currentIcon());
        GController* related = _relatedController.ptr();
        if (related != nullptr && _parent != nullptr && !_parent->isBuildingDisplayList()) {
            if (_selected) {
                // The page change runs listeners that may take this button from its
                // parent (and drop the last hold on it): kept until the frame ends,
                // and the parent looked at again afterwards.
                const bool raise = related->autoRadioGroupDepth;
                GComponent* parent = _parent;
                retain();
                autorelease();
                related->setSelectedPageId(_relatedPageId);
                if (raise && _parent != nullptr && _parent == parent) _parent->adjustRadioGroupDepth(this, related);
            } else if (_mode == ButtonMode::CHECK && related->getSelectedPageId() == _relatedPageId) {
                related->setOppositePageId(_relatedPageId);
            }
        }
    }
    // Done even when the selection is unchanged, so a repeated setSelected corrects an aperture
    // that was shown or hidden by other code.
    if (GObject* part = _apertureObject.ptr()) part->setVisible(_selected);
}

void GButton::onControllerUpdated(GController* controller) {
    GObject::onControllerUpdated(controller);
    if (controller != nullptr && _relatedController == controller)
        setSelected(_relatedPageId == controller->getSelectedPageId());
}

// ---------------------------------------------------------------- pointer

void GButton::onRollOver(EventContext*) {
    GController* states = _buttonController.ptr();
    if (states == nullptr || !states->hasPage(OVER)) return;
    // Recorded even during a press, when the page stays as it is: onTouchEnd reads it to choose
    // between OVER and UP.
    _over = true;
    if (_down) return;
    if (isGrayed() && hasDisabledPage()) return;
    setState(_selected ? SELECTED_OVER : OVER);
}

void GButton::onRollOut(EventContext*) {
    GController* states = _buttonController.ptr();
    if (states == nullptr || !states->hasPage(OVER)) return;
    _over = false;
    if (_down) return;
    if (isGrayed() && hasDisabledPage()) return;
    setState(_selected ? DOWN : UP);
}

void GButton::onTouchBegin(EventContext* context) {
    if (context->getInput() == nullptr || context->getInput()->getButton() != 0) return;
    _down = true;
    // The capture brings the release here even when the pointer has left the button, so _down is
    // cleared and the pressed look ends.
    context->captureTouch();
    // Check and radio buttons keep their page on a press and change it with the click.
    if (_mode == ButtonMode::COMMON) setState((isGrayed() && hasDisabledPage()) ? SELECTED_DISABLED : DOWN);
}

void GButton::onTouchEnd(EventContext* context) {
    if (context->getInput() == nullptr || context->getInput()->getButton() != 0) return;
    if (!_down) return;
    _down = false;
    if (_mode == ButtonMode::COMMON) {
        if (isGrayed() && hasDisabledPage())
            setState(DISABLED);
        else
            setState(_over ? OVER : UP);
    } else if (GController* states = _buttonController.ptr(); !_over && states != nullptr) {
        const std::string& page = states->getSelectedPage();
        if (page == OVER || page == SELECTED_OVER) applyButtonState();
    }
}

void GButton::onClick(EventContext*) {
    // The sound comes before the selection and does not depend on it: a button with
    // _changeStateOnClick off still clicks audibly.
    if (!_sound.empty() && GRoot::isSoundEnabled()) {
        if (GRoot* root = getRoot()) root->playSound(_sound, _soundVolumeScale);
    }
    if (_mode == ButtonMode::CHECK) {
        if (_changeStateOnClick) {
            setSelected(!_selected);
            // Changed is sent only from a click. Selection by code or by the related controller
            // changes the look without this event.
            dispatchEvent(UIEventType::Changed);
        }
    } else if (_mode == ButtonMode::RADIO) {
        // A click can only turn a radio button on; clicking the selected one sends no event.
        if (_changeStateOnClick && !_selected) {
            setSelected(true);
            dispatchEvent(UIEventType::Changed);
        }
    } else if (GController* related = _relatedController.ptr()) {
        related->setSelectedPageId(_relatedPageId);
    }
}

void GButton::onExitStage(EventContext* context) {
    // A button taken off the stage under the pointer gives up its hover state here, so it does not
    // come back with the hover page.
    if (_over) onRollOut(context);
}

// ---------------------------------------------------------------- package data

void GButton::buildExtension(ByteBuffer* buffer) {
    // If the block is missing, the defaults stay, with the sound from UIConfig, and the children
    // and listeners below are still set up.
    if (buffer->seek(0, 6)) {
        _mode = static_cast<ButtonMode>(buffer->readInt8());
        buffer->readStrRefInto(_sound);
        _soundVolumeScale = buffer->readFloat32();
        _downEffect = buffer->readInt8();
        _downEffectValue = buffer->readFloat32();
        // The scale effect shrinks around the pivot, so it is moved to the centre to keep the
        // button in place while pressed.
        if (_downEffect == 2 && (_pivot.x != 0.5f || _pivot.y != 0.5f)) setPivot(0.5f, 0.5f, _pivotAsAnchor);
    }
    _buttonController = getController("button");
    _titleObject = getChild("title");
    _iconObject = getChild("icon");
    _apertureObject = getChild("Aperture");
    // The texts designed into the children become the button's own, so getTitle() and getIcon()
    // agree with what is shown before any instance data arrives.
    if (GObject* part = _titleObject.ptr()) _title = part->getText();
    if (GObject* part = _iconObject.ptr()) _icon = part->getIcon();
    if (_mode == ButtonMode::COMMON) setState(UP);

    addEventListener(UIEventType::RollOver, [this](EventContext* c) { onRollOver(c); });
    addEventListener(UIEventType::RollOut, [this](EventContext* c) { onRollOut(c); });
    addEventListener(UIEventType::TouchBegin, [this](EventContext* c) { onTouchBegin(c); });
    addEventListener(UIEventType::TouchEnd, [this](EventContext* c) { onTouchEnd(c); });
    addEventListener(UIEventType::Click, [this](EventContext* c) { onClick(c); });
    addEventListener(UIEventType::Exit, [this](EventContext* c) { onExitStage(c); });
}

void GButton::loadLateSetup(ByteBuffer* buffer, int entryStart) {
    GComponent::loadLateSetup(buffer, entryStart);
    if (!buffer->seek(entryStart, 6)) return;
    PackageItem* item = getPackageItem();
    // The kind byte must match the item's kind; otherwise the block was written for another type
    // and its fields would be misread.
    if (item == nullptr || buffer->readInt8() != static_cast<int>(item->objectKind)) return;

    std::string text;
    // A string that is absent from the data skips its setter, so the designed value stays.
    if (buffer->readStrRefInto(text)) setTitle(text);
    if (buffer->readStrRefInto(text)) setSelectedTitle(text);
    if (buffer->readStrRefInto(text)) setIcon(text);
    if (buffer->readStrRefInto(text)) setSelectedIcon(text);
    if (buffer->readFlag()) setTitleColor(cocos2d::Color3B(buffer->readRgba()));
    const int fontSize = buffer->readInt32();
    if (fontSize != 0) setTitleFontSize(fontSize);
    const int controllerIndex = buffer->readInt16();
    if (controllerIndex >= 0) {
        // The index counts the parent's controllers, so the link can be made only when the button
        // already has a live parent.
        _relatedController = IsLiveComponent(_parent) ? _parent->getControllerAt(controllerIndex) : nullptr;
    }
    _relatedPageId = buffer->readStrRef();
    buffer->readStrRefInto(_sound);
    if (buffer->readFlag()) _soundVolumeScale = buffer->readFloat32();
    // Selecting comes last because it uses the selected title and icon, the related controller and
    // the page id read above.
    setSelected(buffer->readFlag());
}

}  // namespace fairygui
