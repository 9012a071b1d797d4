/*
 * Runs a single-line text field on top of a widget. The typed characters live as UTF-32 code
 * points in _chars, _text is their UTF-8 copy for callers, and _shown is what the label draws
 * (placeholder, stars or text). Keyboard input changes _chars and then goes through textChanged,
 * which re-encodes, redraws and only then reports to the delegate and the script handler; setText
 * updates the same state without reporting. Touches open and close the keyboard, and the end of
 * editing is reported from didDetachTextInput. Nearly every setter ends in refreshLabel, so the
 * label follows the stored fields.
 */
#include "engine/ui/UIEditBox.h"

#include <algorithm>
#include <cmath>

#include "engine/CCLabel.h"
#include "engine/CCScriptSupport.h"
#include "engine/ui/UIScale9Sprite.h"

namespace cocos2d {
namespace ui {

namespace {

// Building a std::string from a null pointer is undefined, so null becomes "" here, before a
// setter stores or decodes it.
std::string EditBoxString(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

}  // namespace

// The box joins the autorelease pool only after a successful init, so on failure it is still held
// by this function alone and is deleted directly.
EditBox* EditBox::create(const Size& size, const std::string& normalImage, TextureResType texType) {
    auto* box = new EditBox();
    if (box->initWithSizeAndBackgroundSprite(size, normalImage, texType)) {
        box->autorelease();
        return box;
    }
    delete box;
    return nullptr;
}

EditBox* EditBox::create(const Size& size, Scale9Sprite* normalSprite, Scale9Sprite* pressedSprite,
                         Scale9Sprite* disabledSprite) {
    auto* box = new EditBox();
    if (box->initWithSizeAndBackgroundSprite(size, normalSprite, pressedSprite, disabledSprite)) {
        box->autorelease();
        return box;
    }
    delete box;
    return nullptr;
}

EditBox* EditBox::create(const Size& size, const std::string& normalImage, const std::string& pressedImage,
                         const std::string& disabledImage, TextureResType texType) {
    auto* box = new EditBox();
    if (box->initWithSizeAndTexture(size, normalImage, pressedImage, disabledImage, texType)) {
        box->autorelease();
        return box;
    }
    delete box;
    return nullptr;
}

EditBox::EditBox() = default;

// The input goes with the box without a report (the base lets go of it).
EditBox::~EditBox() { unregisterScriptEditBoxHandler(); }

// The label sits at z 1 and the backgrounds at -1, so text is drawn over the picture. A second
// init keeps the existing label rather than adding another.
bool EditBox::init() {
    if (!Widget::init()) return false;
    if (_label == nullptr) {
        _label = Label::create();
        _label->setAnchorPoint(Vec2(0.f, 0.5f));
        _label->setOverflow(Label::Overflow::CLAMP);
        _label->setVerticalAlignment(TextVAlignment::CENTER);
        addProtectedChild(_label, 1, -1);
        _label->setSystemFontSize(static_cast<float>(_fontSize));
        _label->setSystemFontName(_fontName);
    }
    // The box keeps the size it is given instead of taking one from its content.
    ignoreContentAdaptWithSize(false);
    setTouchEnabled(true);
    return true;
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normalSprite) {
    return initWithSizeAndBackgroundSprite(size, normalSprite, nullptr, nullptr);
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, const std::string& normalImage,
                                              TextureResType texType) {
    if (!init()) return false;
    // A picture that does not load is no failure here: init still returns true and the box has no
    // background.
    loadTextureNormal(normalImage, texType);
    setContentSize(size);
    return true;
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normalSprite, Scale9Sprite* pressedSprite,
                                              Scale9Sprite* disabledSprite) {
    if (!init()) return false;
    // These sprites keep their own cap insets; the stored insets are used only for sprites made by
    // makeBackground. The size comes last, so onSizeChanged stretches the three together.
    setBackground(0, normalSprite);
    setBackground(1, pressedSprite);
    setBackground(2, disabledSprite);
    setContentSize(size);
    return true;
}

bool EditBox::initWithSizeAndTexture(const Size& size, const std::string& normalImage, const std::string& pressedImage,
                                     const std::string& disabledImage, TextureResType texType) {
    if (!init()) return false;
    loadTextures(normalImage, pressedImage, disabledImage, texType);
    setContentSize(size);
    return true;
}

// Returns null for an empty name, which the loadTexture methods read as "keep the present
// background".
Scale9Sprite* EditBox::makeBackground(const std::string& file, TextureResType texType, const Rect& insets) {
    if (file.empty()) return nullptr;
    Scale9Sprite* sprite = texType == TextureResType::PLIST ? Scale9Sprite::createWithSpriteFrameName(file, insets)
                                                            : Scale9Sprite::create(insets, file);
    return sprite;
}

// Puts a sprite into slot 0 (normal), 1 (pressed) or 2 (disabled); the index is not checked. The
// slot is a raw pointer, and being a protected child is what keeps the sprite alive.
void EditBox::setBackground(int state, Scale9Sprite* sprite) {
    // Without this return, setting the same sprite again would remove it first, which could drop
    // its last reference before it is added back.
    if (_backgrounds[state] == sprite) return;
    if (_backgrounds[state] != nullptr) removeProtectedChild(_backgrounds[state]);
    _backgrounds[state] = sprite;
    if (sprite != nullptr) {
        // A sprite already shown elsewhere is taken over.
        if (sprite->getParent() != nullptr) sprite->removeFromParent();
        sprite->setAnchorPoint(Vec2(0.f, 0.f));
        sprite->setPosition(Vec2(0.f, 0.f));
        sprite->setPreferredSize(_contentSize);
        addProtectedChild(sprite, -1, -1);
    }
    // Sets the visibility of the new sprite: a pressed picture added while the box is in state 0
    // is hidden at once.
    showState(_state);
}

void EditBox::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                           TextureResType texType) {
    loadTextureNormal(normal, texType);
    loadTexturePressed(pressed, texType);
    loadTextureDisabled(disabled, texType);
}

// An empty name or a failed load leaves the slot untouched, so a background cannot be cleared this
// way.
void EditBox::loadTextureNormal(const std::string& normal, TextureResType texType) {
    if (Scale9Sprite* s = makeBackground(normal, texType, _capInsetsNormal)) setBackground(0, s);
}

void EditBox::loadTexturePressed(const std::string& pressed, TextureResType texType) {
    if (Scale9Sprite* s = makeBackground(pressed, texType, _capInsetsPressed)) setBackground(1, s);
}

void EditBox::loadTextureDisabled(const std::string& disabled, TextureResType texType) {
    if (Scale9Sprite* s = makeBackground(disabled, texType, _capInsetsDisabled)) setBackground(2, s);
}

void EditBox::setCapInsets(const Rect& capInsets) {
    setCapInsetsNormalRenderer(capInsets);
    setCapInsetsPressedRenderer(capInsets);
    setCapInsetsDisabledRenderer(capInsets);
}

// Without a normal background the insets are stored as given and handed to the next sprite that
// loadTextureNormal makes. With one, the sprite's corrected value is read back, so the getter
// tells what is in use.
void EditBox::setCapInsetsNormalRenderer(const Rect& capInsets) {
    _capInsetsNormal = capInsets;
    if (_backgrounds[0] != nullptr) {
        _backgrounds[0]->setCapInsets(capInsets);
        _capInsetsNormal = _backgrounds[0]->getCapInsets();  // kept inside the picture
    }
}

void EditBox::setCapInsetsPressedRenderer(const Rect& capInsets) {
    _capInsetsPressed = capInsets;
    if (_backgrounds[1] != nullptr) {
        _backgrounds[1]->setCapInsets(capInsets);
        _capInsetsPressed = _backgrounds[1]->getCapInsets();
    }
}

void EditBox::setCapInsetsDisabledRenderer(const Rect& capInsets) {
    _capInsetsDisabled = capInsets;
    if (_backgrounds[2] != nullptr) {
        _backgrounds[2]->setCapInsets(capInsets);
        _capInsetsDisabled = _backgrounds[2]->getCapInsets();
    }
}

// Unlike setBackground and showState, this accepts any index and answers null outside 0..2.
Scale9Sprite* EditBox::getBackgroundRenderer(int state) const {
    return state >= 0 && state < 3 ? _backgrounds[state] : nullptr;
}

// Records the state even if it has no picture, so a picture set later for it appears at once. With
// only a normal sprite, state 1 gives shown = 0 and the normal one stays visible. The state
// indexes the array and must be 0..2.
void EditBox::showState(int state) {
    _state = state;
    // A state without a picture of its own shows the normal one.
    const int shown = _backgrounds[state] != nullptr ? state : 0;
    for (int i = 0; i < 3; ++i)
        if (_backgrounds[i] != nullptr) _backgrounds[i]->setVisible(i == shown);
}

void EditBox::onPressStateChangedToNormal() { showState(0); }
void EditBox::onPressStateChangedToPressed() { showState(1); }
void EditBox::onPressStateChangedToDisabled() { showState(2); }

// The backgrounds and the label's dimensions both derive from the content size, so both are redone
// here.
void EditBox::onSizeChanged() {
    Widget::onSizeChanged();
    for (Scale9Sprite* s : _backgrounds)
        if (s != nullptr) s->setPreferredSize(_contentSize);
    refreshLabel();
}

// ----- script handler -----

void EditBox::registerScriptEditBoxHandler(int handler) {
    // The earlier handler is released before the new id is stored, so the box holds one reference
    // at a time.
    unregisterScriptEditBoxHandler();
    _scriptEditBoxHandler = handler;
}

void EditBox::unregisterScriptEditBoxHandler() {
    if (_scriptEditBoxHandler == 0) return;
    const int handler = _scriptEditBoxHandler;
    // Cleared before the release, so a call back into the box during it finds no handler and
    // cannot release the id twice.
    _scriptEditBoxHandler = 0;
    if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine())
        engine->releaseHandler(handler);
}

// Does nothing without a handler (id 0) or a script engine. The data and the event live on the
// stack, so they are valid only until dispatchScriptEvent returns.
void EditBox::sendScriptEvent(const char* name) {
    if (_scriptEditBoxHandler == 0) return;
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    if (engine == nullptr) return;
    CommonScriptData data(_scriptEditBoxHandler, name, this, "ccui.EditBox");
    ScriptEvent event(kCommonEvent, &data);
    engine->dispatchScriptEvent(event);
}

// ----- text and look -----

void EditBox::setText(const char* text) {
    std::u32string chars;
    // The argument is copied before anything is changed, so setMaxLength can pass this box's own
    // _text. Text that does not decode leaves the old text standing.
    if (!TextInputDecodeUtf8(EditBoxString(text), chars)) return;
    // The limit counts code points, not bytes: with a limit of 3, "héllo" becomes "hél", and the
    // two-byte é is never split.
    if (_maxLength > 0 && chars.size() > static_cast<size_t>(_maxLength)) chars.resize(static_cast<size_t>(_maxLength));
    _chars = std::move(chars);
    _text = TextInputEncodeUtf8(_chars);
    refreshLabel();
}

void EditBox::setFont(const char* fontName, int fontSize) {
    _fontName = EditBoxString(fontName);
    // A size of 0 becomes 1 and 300 becomes 256. The placeholder font follows the same range.
    _fontSize = std::clamp(fontSize, 1, 256);
    refreshLabel();
}

void EditBox::setFontName(const char* fontName) { setFont(fontName, _fontSize); }
void EditBox::setFontSize(int fontSize) { setFont(_fontName.c_str(), fontSize); }
void EditBox::setFontColor(const Color3B& color) { setFontColor(Color4B(color.r, color.g, color.b, 255)); }

void EditBox::setFontColor(const Color4B& color) {
    _fontColor = color;
    refreshLabel();
}

void EditBox::setPlaceholderFont(const char* fontName, int fontSize) {
    _placeholderFontName = EditBoxString(fontName);
    _placeholderFontSize = std::clamp(fontSize, 1, 256);
    refreshLabel();
}

void EditBox::setPlaceholderFontName(const char* fontName) { setPlaceholderFont(fontName, _placeholderFontSize); }
void EditBox::setPlaceholderFontSize(int fontSize) { setPlaceholderFont(_placeholderFontName.c_str(), fontSize); }

void EditBox::setPlaceholderFontColor(const Color3B& color) {
    setPlaceholderFontColor(Color4B(color.r, color.g, color.b, 255));
}

void EditBox::setPlaceholderFontColor(const Color4B& color) {
    _placeholderFontColor = color;
    refreshLabel();
}

void EditBox::setPlaceHolder(const char* placeholder) {
    _placeHolder = EditBoxString(placeholder);
    refreshLabel();
}

void EditBox::setInputFlag(InputFlag flag) {
    _inputFlag = flag;
    refreshLabel();
}

void EditBox::setTextHorizontalAlignment(TextHAlignment alignment) {
    _alignment = alignment;
    refreshLabel();
}

void EditBox::setMaxLength(int maxLength) {
    _maxLength = maxLength;
    // Text that is now too long is cut at the end through setText, so neither the delegate nor the
    // script hears of it. A limit of 0 or less cuts nothing.
    if (_maxLength > 0 && _chars.size() > static_cast<size_t>(_maxLength)) setText(_text.c_str());
}

// Chooses text, font and colour from whether _chars is empty, then fits the label to the box. It
// returns early while the label does not exist, since setters and size changes may come before
// init.
void EditBox::refreshLabel() {
    if (_label == nullptr) return;
    const bool placeholder = _chars.empty();
    if (placeholder) {
        _shown = _placeHolder;
    } else if (_inputFlag == InputFlag::PASSWORD) {
        // One star per code point: "añb" is four bytes in UTF-8 but shows three stars.
        _shown.assign(_chars.size(), '*');
    } else {
        _shown = _text;
    }
    const std::string& face = placeholder ? _placeholderFontName : _fontName;
    const int size = placeholder ? _placeholderFontSize : _fontSize;
    // The font is set only when something differs, or when the label is not drawing with a system
    // font at the moment.
    if (_label->getSystemFontName() != face || _label->getSystemFontSize() != static_cast<float>(size) ||
        _label->getLabelType() != Label::LabelType::STRING_TEXTURE) {
        _label->setSystemFontSize(static_cast<float>(size));
        _label->setSystemFontName(face);
    }
    _label->setTextColor(placeholder ? _placeholderFontColor : _fontColor);
    _label->setHorizontalAlignment(_alignment);
    // The padding is taken from both sides: a box 200 wide leaves 190, and one 8 wide leaves 0
    // rather than -2. The label is anchored at its left middle, hence the position below.
    _label->setDimensions(std::max(0.f, _contentSize.width - 2 * kPadding), std::max(0.f, _contentSize.height));
    _label->setString(_shown);
    _label->setPosition(Vec2(kPadding, _contentSize.height / 2.f));
}

// ----- keyboard -----

void EditBox::openKeyboard() {
    // Returning when already attached keeps "began" to one report per editing session; a refused
    // attach reports nothing.
    if (isTextInputAttached() || !attachTextInput()) return;
    // The callbacks may drop the last outside reference to the box. Holding one here keeps it
    // alive until both reports are made.
    retain();
    if (_delegate != nullptr) _delegate->editBoxEditingDidBegin(this);
    sendScriptEvent("began");
    release();
}

void EditBox::closeKeyboard() { detachTextInput(); }

void EditBox::textChanged() {
    // Text and label are brought up to date before the reports, so a callback that calls getText
    // or getShownString sees the new state.
    _text = TextInputEncodeUtf8(_chars);
    refreshLabel();
    retain();
    if (_delegate != nullptr) _delegate->editBoxTextChanged(this, _text);
    sendScriptEvent("changed");
    release();
}

// Adds typed or pasted text at the end. With a limit of 5 and "abc" held, "defg\nhi" is cut to
// "defg" at the break, then to "de" for the room of 2; "abcde" is reported as changed and the
// editing ends. Input that does not decode is dropped whole.
void EditBox::insertText(const std::string& utf8) {
    std::u32string add;
    if (!TextInputDecodeUtf8(utf8, add)) return;
    // One line: a line break ends the editing as Return does.
    const auto lineEnd = std::find_if(add.begin(), add.end(), [](char32_t c) { return c == U'\n' || c == U'\r'; });
    const bool ends = lineEnd != add.end();
    add.erase(lineEnd, add.end());
    if (_maxLength > 0) {
        // Compared before subtracting, because the sizes are unsigned and a negative room would
        // wrap to a huge number.
        const size_t room = _chars.size() < static_cast<size_t>(_maxLength) ? _maxLength - _chars.size() : 0;
        if (add.size() > room) add.resize(room);
    }
    // A full box or a bare line break adds nothing, so no change is reported.
    if (!add.empty()) {
        _chars += add;
        textChanged();
    }
    if (ends) keyReturn();
}

// Removes one code point, so a letter followed by a separate combining mark takes two calls. An
// empty box reports nothing.
void EditBox::deleteBackward() {
    if (_chars.empty()) return;
    _chars.pop_back();
    textChanged();
}

void EditBox::keyReturn() {
    // Set before detaching, because didDetachTextInput reads it to tell Return from other endings.
    _returnPending = true;
    detachTextInput();
}

void EditBox::didDetachTextInput() {
    // Read and cleared before the callbacks run, so one that opens the keyboard again does not
    // inherit this Return.
    const bool returned = _returnPending;
    _returnPending = false;
    retain();
    if (_delegate != nullptr) {
        // The order is fixed: end with action, end, return for the delegate, then "ended" and
        // "return" for the script. The return reports are made only after Return.
        _delegate->editBoxEditingDidEndWithAction(
            this, returned ? EditBoxDelegate::EditBoxEndAction::RETURN : EditBoxDelegate::EditBoxEndAction::UNKNOWN);
        _delegate->editBoxEditingDidEnd(this);
        if (returned) _delegate->editBoxReturn(this);
    }
    sendScriptEvent("ended");
    if (returned) sendScriptEvent("return");
    release();
}

bool EditBox::onTouchBegan(Touch* touch, Event* event) {
    // The base call comes first because it does the hit test that sets _hitted.
    const bool pass = Widget::onTouchBegan(touch, event);
    if (!_hitted) closeKeyboard();  // a touch elsewhere ends the editing
    return pass;
}

void EditBox::onTouchEnded(Touch* touch, Event* event) {
    // Read before the base call, which turns the highlight off. The keyboard opens only if the box
    // was still highlighted when the touch ended.
    const bool inside = _highlight;
    Widget::onTouchEnded(touch, event);
    if (inside && isEnabled()) openKeyboard();
}

}  // namespace ui
}  // namespace cocos2d
