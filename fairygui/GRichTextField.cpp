/*
 * Connects the text field's state to a rich-text node and copies the node's laid-out size back. A
 * text change goes through updateDisplayText into the node, while format and auto-size changes are
 * followed by updateSize unless the field is still under construction. Methods that need the node
 * test _richText first, because it stays null until handleInit succeeds.
 */
#include "fairygui/GRichTextField.h"

#include "fairygui/FUIRichText.h"
#include "fairygui/HtmlObject.h"
#include "fairygui/UBBParser.h"

namespace fairygui {

GRichTextField* GRichTextField::create() {
    auto* field = new GRichTextField();
    field->setTypeName("GRichTextField");
    if (field->init()) {
        field->autorelease();
        return field;
    }
    delete field;
    return nullptr;
}

GRichTextField::GRichTextField() = default;

GRichTextField::~GRichTextField() { CC_SAFE_RELEASE(_richText); }

void GRichTextField::handleInit() {
    _richText = FUIRichText::create();
    if (_richText == nullptr) return;
    // One reference is taken for each of the two pointers to the node; the destructor here gives
    // back the one for _richText.
    _richText->retain();
    _displayObject = _richText;
    _displayObject->retain();
}

// A field made by the bare constructor has no node: it keeps its own text
// and format and shows nothing.
void GRichTextField::DrawBackGround(bool value) {
    if (_richText) _richText->setDrawBackground(value);
}

void GRichTextField::SetBackGroundColor(const cocos2d::Color4F& color) {
    if (_richText) _richText->setBackgroundColor(color);
}

GObject* GRichTextField::hitTest(const cocos2d::Vec2& worldPoint, const cocos2d::Camera* camera) {
    if (_richText == nullptr) return GObject::hitTest(worldPoint, camera);
    // Objects embedded in the text are asked first, so a hit on one wins over the field that
    // contains it.
    for (HtmlObject* obj : _richText->getObjects()) {
        if (obj->getUI() == nullptr) continue;
        if (GObject* hit = obj->getUI()->hitTest(worldPoint, camera)) return hit;
    }
    return GObject::hitTest(worldPoint, camera);
}

void GRichTextField::setAutoSize(int32_t value) {
    _autoSize = value;
    if (_richText == nullptr) return;
    switch (value) {
        case AUTOSIZE_NONE:
            _richText->setOverflow(1);
            break;
        case AUTOSIZE_BOTH:
            _richText->setOverflow(0);
            break;
        case AUTOSIZE_HEIGHT:
            _richText->setOverflow(3);
            break;
        case AUTOSIZE_SHRINK:
            _richText->setOverflow(2);
            break;
        // An unknown value is stored, but the node keeps its previous overflow mode.
        default:
            break;
    }
    _richText->setDimensions(_size.width, _size.height);
    if (!_underConstruct) updateSize();
}

// With a node, callers get the node's own format, so edits land there and applyTextFormat then
// makes them take effect.
TextFormat* GRichTextField::getTextFormat() { return _richText ? _richText->getTextFormat() : &_textFormat; }

void GRichTextField::applyTextFormat() {
    if (_richText == nullptr) return;
    _richText->applyTextFormat();
    updateGear(4);
    if (!_underConstruct) updateSize();
}

cocos2d::Size GRichTextField::getTextSize() { return _richText ? _richText->getContentSize() : cocos2d::Size::ZERO; }

void GRichTextField::updateDisplayText() {
    if (_richText == nullptr) return;
    if (_ubbEnabled) {
        std::string text = UBBParser::getInstance()->parse(_text);
        // Variables are filled in after the UBB pass, so markup inside their values is not parsed
        // as UBB.
        if (_templateVars != nullptr) text = expandTemplate(text, *_templateVars);
        _richText->setText(text);
    } else {
        _richText->setText(displayText());
    }
}

void GRichTextField::updateSize() { updateSizeFromContent(); }

void GRichTextField::onSizeUpdated() {
    // With AUTOSIZE_BOTH the text decides the size, and _updatingSize marks a change already in
    // progress; pushing dimensions back then would feed the result into its own source.
    if (_richText == nullptr || _updatingSize || _autoSize == AUTOSIZE_BOTH) return;
    _richText->setDimensions(_size.width, _size.height);
    // Set to 200 by 50 with text 84 tall, the field ends at 200 by 84. An empty text keeps the
    // height it was given.
    if (_autoSize == AUTOSIZE_HEIGHT && !_text.empty()) {
        // Height follows the text: set directly, without another size change.
        const float h = _richText->getContentSize().height;
        _size.height = h;
        _rawSize.height = h;
        _rawSize.width = _size.width;
    }
}

}  // namespace fairygui
