/*
 * Implements an editable text field that keeps its text as code points in _chars, an encoded copy
 * in _text and a cursor index counted in code points. Typed text, Backspace and Return arrive
 * through the TextInputTarget callbacks; an edit changes _chars, re-encodes _text, redraws and
 * then reports to the listener. refreshRenderer rebuilds the label's string and colour from that
 * state, and it depends on whether the field is attached, so attaching and detaching redraw too.
 * The label is made in init, which must succeed before the setters that reach it are used.
 */
#include "engine/ui/UITextField.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/CCLabel.h"
#include "engine/CCTouch.h"

namespace cocos2d {
namespace ui {

namespace {

// The font a text widget names: a file that exists, else a system family.
void TextFieldApplyFont(Label* label, const std::string& name, float size) {
    // The test is case-sensitive and needs at least one character before the dot: "a.ttf" counts
    // as a font file, while ".ttf" and "a.TTF" are taken as family names.
    const bool file = name.size() > 4 && (name.compare(name.size() - 4, 4, ".ttf") == 0 ||
                                          name.compare(name.size() - 4, 4, ".otf") == 0);
    if (file) {
        // Starting from the label's present configuration keeps its other TTF settings; only path
        // and size change.
        TTFConfig config = label->getTTFConfig();
        config.fontFilePath = name;
        config.fontSize = size;
        if (label->setTTFConfig(config)) return;
    }
    // Reached for a family name, or when the label refused the font file. A refused path is
    // replaced by an empty family name, since a path names no family.
    label->setSystemFontSize(size);
    label->setSystemFontName(file ? std::string() : name);
}

}  // namespace

TextField* TextField::create() {
    auto* field = new TextField();
    if (field->init()) {
        field->autorelease();
        return field;
    }
    delete field;
    return nullptr;
}

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, int fontSize) {
    TextField* field = create();
    if (field == nullptr) return nullptr;
    // Stored directly because setFontSize applies name and size together; going through
    // setFontName would apply the font twice.
    field->_fontName = fontName;
    field->setFontSize(fontSize);  // applies the font
    field->setPlaceHolder(placeholder);
    return field;
}

Ref* TextField::createInstance() { return create(); }

TextField::TextField() = default;

// The input goes with the field without a report (the base lets go of it).
TextField::~TextField() = default;

bool TextField::init() {
    if (!Widget::init()) return false;
    // A repeated init keeps the existing label instead of adding a second child.
    if (_renderer == nullptr) {
        _renderer = Label::create();
        _renderer->setAnchorPoint(Vec2(0.5f, 0.5f));
        addProtectedChild(_renderer, -1, -1);
        TextFieldApplyFont(_renderer, _fontName, static_cast<float>(_fontSize));
        refreshRenderer();
    }
    setTouchEnabled(true);
    return true;
}

// ----- text -----

void TextField::setString(const std::string& text) {
    std::u32string chars;
    if (!TextInputDecodeUtf8(text, chars)) return;  // not UTF-8: nothing changes
    // Cutting code points rather than bytes keeps multi-byte characters whole: with a limit of 3,
    // "héllo" becomes "hél", which is 4 bytes.
    if (_maxLengthEnabled && chars.size() > static_cast<size_t>(_maxLength)) chars.resize(static_cast<size_t>(_maxLength));
    _chars = std::move(chars);
    // Encoded again from _chars so that both forms agree after a cut. No event is reported here;
    // insert events come from insertText.
    _text = TextInputEncodeUtf8(_chars);
    _cursorPosition = _chars.size();
    refreshRenderer();
}

int TextField::getStringLength() const { return static_cast<int>(_chars.size()); }

void TextField::setPlaceHolder(const std::string& value) {
    _placeHolder = value;
    refreshRenderer();
}

void TextField::setPlaceHolderColor(const Color3B& color) {
    setPlaceHolderColor(Color4B(color.r, color.g, color.b, 255));
}

void TextField::setPlaceHolderColor(const Color4B& color) {
    _placeHolderColor = color;
    refreshRenderer();
}

void TextField::setTextColor(const Color4B& color) {
    _textColor = color;
    refreshRenderer();
}

void TextField::setFontSize(int size) {
    _fontSize = std::clamp(size, 1, 256);
    TextFieldApplyFont(_renderer, _fontName, static_cast<float>(_fontSize));
    refreshRenderer();
}

void TextField::setFontName(const std::string& name) {
    _fontName = name;
    TextFieldApplyFont(_renderer, _fontName, static_cast<float>(_fontSize));
    refreshRenderer();
}

void TextField::setTextAreaSize(const Size& size) {
    if (!std::isfinite(size.width) || !std::isfinite(size.height)) return;
    _renderer->setDimensions(std::max(0.f, size.width), std::max(0.f, size.height));
    refreshRenderer();
}

void TextField::setTextHorizontalAlignment(TextHAlignment alignment) { _renderer->setHorizontalAlignment(alignment); }
TextHAlignment TextField::getTextHorizontalAlignment() const { return _renderer->getHorizontalAlignment(); }
void TextField::setTextVerticalAlignment(TextVAlignment alignment) { _renderer->setVerticalAlignment(alignment); }
TextVAlignment TextField::getTextVerticalAlignment() const { return _renderer->getVerticalAlignment(); }
Size TextField::getAutoRenderSize() { return _renderer->getContentSize(); }
Node* TextField::getVirtualRenderer() { return _renderer; }
Size TextField::getVirtualRendererSize() const { return _renderer != nullptr ? _renderer->getContentSize() : Size::ZERO; }
const std::string& TextField::getShownString() const { return _renderer->getString(); }

// ----- password and length -----

void TextField::setPasswordEnabled(bool enabled) {
    _passwordEnabled = enabled;
    refreshRenderer();
}

void TextField::setPasswordStyleText(const char* styleText) {
    if (styleText == nullptr) return;
    _passwordStyleText.assign(styleText);
    refreshRenderer();
}

void TextField::setMaxLengthEnabled(bool enabled) { _maxLengthEnabled = enabled; }

void TextField::setMaxLength(int length) { _maxLength = std::max(0, length); }

// ----- cursor -----

void TextField::setCursorEnabled(bool enabled) {
    _cursorEnabled = enabled;
    refreshRenderer();
}

void TextField::setCursorChar(char cursor) {
    _cursorChar = cursor;
    refreshRenderer();
}

void TextField::setCursorPosition(size_t position) {
    _cursorPosition = std::min(position, _chars.size());
    refreshRenderer();
}

void TextField::setCursorFromPoint(const Vec2& point, const Camera* camera) {
    (void)camera;
    // An empty text has no letter to aim at. If the label's string is not the one refreshRenderer
    // last set, the glyph indices cannot be related to the text, so the cursor stays.
    if (_chars.empty() || _renderer->getString() != _shown) return;
    const Vec2 local = _renderer->convertToNodeSpace(point);
    // The letters of the shown text before the cursor character stand for
    // the text's own letters one to one (masked or not).
    size_t position = _chars.size();
    // The first letter whose middle lies right of the point is taken, so a touch on a letter's
    // left half lands before it and one on its right half moves on to the next.
    for (const Label::GlyphQuad& q : _renderer->getGlyphQuads()) {
        if (local.x < q.quad.getMidX()) {
            position = static_cast<size_t>(std::max(0, q.index));
            break;
        }
    }
    const bool cursorShown = _cursorEnabled && isTextInputAttached() && _cursorChar != 0;
    if (cursorShown && position > _cursorPosition) --position;  // the cursor character's own letter
    setCursorPosition(position);
}

// ----- input method -----

void TextField::attachWithIME() {
    // A field that already holds the input reports no second attach. attachTextInput can also
    // return false, when the previous target takes the input back while detaching, and then
    // nothing is reported either.
    if (isTextInputAttached()) return;
    if (!attachTextInput()) return;
    refreshRenderer();
    report(EventType::ATTACH_WITH_IME, _attachWithIME);
}

void TextField::didNotSelectSelf() { detachTextInput(); }

// By now this field is no longer the current target, so the redraw drops the cursor character and,
// for an empty text, brings the placeholder back before the listener runs.
void TextField::didDetachTextInput() {
    refreshRenderer();
    report(EventType::DETACH_WITH_IME, _detachWithIME);
}

void TextField::insertText(const std::string& utf8) {
    std::u32string add;
    if (!TextInputDecodeUtf8(utf8, add)) return;
    // Line breaks end the typing instead of entering the text.
    const auto lineEnd = std::find_if(add.begin(), add.end(), [](char32_t c) { return c == U'\n' || c == U'\r'; });
    const bool ends = lineEnd != add.end();
    // Everything from the first break on is dropped: a line break between "ab" and "cd" inserts
    // "ab" only, then detaches. Without a break this erases nothing.
    add.erase(lineEnd, add.end());
    if (_maxLengthEnabled) {
        // Compared before subtracting because the text may be longer than a limit set later, and
        // the unsigned difference would wrap to a huge room. With a limit of 5 and "abc" present,
        // typing "xyz" leaves room for 2 and inserts "xy".
        const size_t room = _chars.size() < static_cast<size_t>(_maxLength) ? _maxLength - _chars.size() : 0;
        if (add.size() > room) add.resize(room);
    }
    if (!add.empty()) {
        _chars.insert(std::min(_cursorPosition, _chars.size()), add);
        // _chars has already grown, so its size minus add.size() is the old length, the highest
        // valid cursor. For "abcd" with the cursor at 2, inserting "xy" gives min(2, 6 - 2) + 2 =
        // 4, just after the new letters.
        _cursorPosition = std::min(_cursorPosition, _chars.size() - add.size()) + add.size();
        _text = TextInputEncodeUtf8(_chars);
        refreshRenderer();
        report(EventType::INSERT_TEXT, _insertText);
    }
    if (ends) detachTextInput();
}

// Removes the one code point before the cursor: "abc" with the cursor at 2 becomes "ac" with the
// cursor at 1. With nothing before the cursor there is no change and no event.
void TextField::deleteBackward() {
    if (_chars.empty() || _cursorPosition == 0) return;
    _cursorPosition = std::min(_cursorPosition, _chars.size());
    _chars.erase(_cursorPosition - 1, 1);
    --_cursorPosition;
    _text = TextInputEncodeUtf8(_chars);
    refreshRenderer();
    report(EventType::DELETE_BACKWARD, _deleteBackward);
}

void TextField::keyReturn() { detachTextInput(); }

// The flag is true only while the listener runs, and is raised even without a listener. The retain
// keeps the field alive if the listener lets go of it, because the flag being cleared afterwards
// is a member of this object.
void TextField::report(EventType type, bool& flag) {
    flag = true;
    retain();
    if (_eventCallback) _eventCallback(this, type);
    flag = false;
    release();
}

// ----- touch -----

void TextField::setTouchSize(const Size& size) {
    if (!std::isfinite(size.width) || !std::isfinite(size.height)) return;
    _touchSize = size;
}

bool TextField::hitTest(const Vec2& worldPoint, const Camera* camera, Vec3* p) const {
    if (!_useTouchArea) return Widget::hitTest(worldPoint, camera, p);
    // The comparison is made in the widget's own space, so the box follows its scale and rotation.
    // A touch size of 200 by 100 accepts points up to 100 sideways and 50 up or down from the
    // centre.
    const Vec2 local = convertToNodeSpace(worldPoint);
    const Vec2 centre(_contentSize.width / 2.f, _contentSize.height / 2.f);
    return std::fabs(local.x - centre.x) <= _touchSize.width / 2.f &&
           std::fabs(local.y - centre.y) <= _touchSize.height / 2.f;
}

bool TextField::onTouchBegan(Touch* touch, Event* event) {
    const bool pass = Widget::onTouchBegan(touch, event);
    if (_hitted) {
        if (isEnabled()) {
            // Attaching comes first because it redraws the label, possibly with the cursor
            // character, and setCursorFromPoint measures the letters of that redrawn string.
            attachWithIME();
            if (touch != nullptr) setCursorFromPoint(touch->getLocation(), nullptr);
        }
    } else {
        didNotSelectSelf();
    }
    return pass;
}

// ----- rendering -----

void TextField::refreshRenderer() {
    if (_renderer == nullptr) return;
    const bool attached = isTextInputAttached();
    std::string shown;
    // An attached empty field takes the other branch, so the placeholder gives way as soon as
    // typing can begin.
    if (_chars.empty() && !attached) {
        shown = _placeHolder;
        _renderer->setTextColor(_placeHolderColor);
    } else {
        std::u32string chars = _chars;
        if (_passwordEnabled) {
            std::u32string style;
            if (!TextInputDecodeUtf8(_passwordStyleText, style)) style = U"*";
            std::u32string masked;
            for (size_t i = 0; i < chars.size(); ++i) masked += style;
            chars = masked;
            // Each character became style.size() code points, so the cursor index is scaled to
            // match: "abc" with style "**" and the cursor at 1 shows "**|****". The cast through
            // unsigned char keeps a negative char from turning into an invalid code point.
            if (_cursorEnabled && attached && _cursorChar != 0)
                chars.insert(std::min(_cursorPosition * style.size(), chars.size()), 1,
                             static_cast<char32_t>(static_cast<unsigned char>(_cursorChar)));
        } else if (_cursorEnabled && attached && _cursorChar != 0) {
            chars.insert(std::min(_cursorPosition, chars.size()), 1,
                         static_cast<char32_t>(static_cast<unsigned char>(_cursorChar)));
        }
        shown = TextInputEncodeUtf8(chars);
        _renderer->setTextColor(_textColor);
    }
    _shown = shown;
    _renderer->setString(shown);
    // When the widget follows its content, it takes the label's new size before the label is
    // centred, since the position below is computed from _contentSize.
    if (_ignoreSize) ProtectedNode::setContentSize(_renderer->getContentSize());
    _renderer->setPosition(Vec2(_contentSize.width / 2.f, _contentSize.height / 2.f));
}

void TextField::onSizeChanged() {
    Widget::onSizeChanged();
    if (_renderer != nullptr) _renderer->setPosition(Vec2(_contentSize.width / 2.f, _contentSize.height / 2.f));
}

Widget* TextField::createCloneInstance() { return TextField::create(); }

void TextField::copySpecialProperties(Widget* model) {
    auto* field = dynamic_cast<TextField*>(model);
    if (field == nullptr) return;
    _fontName = field->_fontName;
    // Also applies the font name copied just above.
    setFontSize(field->_fontSize);
    setPlaceHolder(field->_placeHolder);
    setPlaceHolderColor(field->_placeHolderColor);
    setTextColor(field->_textColor);
    setPasswordEnabled(field->_passwordEnabled);
    setPasswordStyleText(field->_passwordStyleText.c_str());
    setMaxLengthEnabled(field->_maxLengthEnabled);
    setMaxLength(field->_maxLength);
    setCursorEnabled(field->_cursorEnabled);
    setCursorChar(field->_cursorChar);
    // Set after the length limit, so a model text longer than its limit is cut in the copy. The
    // copy's cursor ends up behind the last character, wherever the model's was.
    setString(field->_text);
    _eventCallback = field->_eventCallback;
}

}  // namespace ui
}  // namespace cocos2d
