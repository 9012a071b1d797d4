/*
 * Shows plain text through one label that is created during init and held until the field is
 * destroyed. Format, wrapping and auto-size changes go to the label first and are then followed by
 * a new measurement through updateSize, which waits while the object is under construction. Size
 * travels both ways: the field's size limits the label, and with automatic height the label's
 * measured height is written back into the field.
 */
#include "fairygui/GBasicTextField.h"

#include "fairygui/FUILabel.h"
#include "fairygui/GComponent.h"

namespace fairygui {

using cocos2d::Label;

GBasicTextField* GBasicTextField::create() {
    auto* field = new GBasicTextField();
    field->setTypeName("GBasicTextField");
    if (field->init()) {
        field->autorelease();
        return field;
    }
    delete field;
    return nullptr;
}

GBasicTextField::GBasicTextField() { _touchDisabled = true; }

GBasicTextField::~GBasicTextField() { CC_SAFE_RELEASE(_label); }

void GBasicTextField::handleInit() {
    _label = FUILabel::create();
    if (_label == nullptr) return;  // label pool at its limit: init fails
    _label->setTypeName(getTypeName());
    // The label gets one hold for each of the two pointers; the destructor here gives back the one
    // for _label.
    _label->retain();
    _displayObject = _label;
    _displayObject->retain();
}

// A field made by the bare constructor has no label: it keeps its own format
// and settings, and shows nothing.
TextFormat* GBasicTextField::getTextFormat() { return _label ? _label->getTextFormat() : &_textFormat; }

void GBasicTextField::applyTextFormat() {
    if (_label == nullptr) return;
    _label->applyTextFormat();
    updateGear(4);
    if (!_underConstruct) updateSize();
}

void GBasicTextField::setAutoSize(int32_t value) {
    _autoSize = value;
    if (_label == nullptr) return;
    switch (value) {
        case AUTOSIZE_NONE:
            _label->setOverflow(Label::Overflow::CLAMP);
            break;
        case AUTOSIZE_BOTH:
            _label->setOverflow(Label::Overflow::NONE);
            break;
        case AUTOSIZE_HEIGHT:
            _label->setOverflow(Label::Overflow::RESIZE_HEIGHT);
            break;
        case AUTOSIZE_SHRINK:
            _label->setOverflow(Label::Overflow::SHRINK);
            break;
        default:
            break;
    }
    // A zero dimension puts no limit on that axis. AUTOSIZE_BOTH frees both, AUTOSIZE_HEIGHT keeps
    // the width as the wrapping width, and the other modes hold the text to the field's full box.
    if (value == AUTOSIZE_BOTH)
        _label->setDimensions(0, 0);
    else if (value == AUTOSIZE_HEIGHT)
        _label->setDimensions(_size.width, 0);
    else
        _label->setDimensions(_size.width, _size.height);
    if (!_underConstruct) updateSize();
}

bool GBasicTextField::isSingleLine() const { return _label && !_label->isWrapEnabled(); }

void GBasicTextField::setSingleLine(bool value) {
    if (_label == nullptr) return;
    _label->enableWrap(!value);
    if (!_underConstruct) updateSize();
}

void GBasicTextField::updateDisplayText() {
    if (_label) _label->setText(displayText());
}

void GBasicTextField::updateSize() { updateSizeFromContent(); }

void GBasicTextField::onSizeUpdated() {
    // With AUTOSIZE_BOTH the text decides the size, so pushing the field's size back as a limit
    // would wrap or cut it.
    if (_label == nullptr || _updatingSize || _autoSize == AUTOSIZE_BOTH) return;
    _label->setDimensions(_size.width, _size.height);
    if (_autoSize == AUTOSIZE_HEIGHT && !_text.empty()) {
        // Height follows the text: set directly, without another size change.
        const float h = _label->getContentSize().height;
        _size.height = h;
        _rawSize.height = h;
        _rawSize.width = _size.width;
    }
}

void GBasicTextField::onGrayedUpdated() {
    GObject::onGrayedUpdated();
    if (_label) _label->setGrayed(_finalGrayed);
}

}  // namespace fairygui
