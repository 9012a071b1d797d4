/*
 * Joins a text object to the input node that shows and edits its text. Set-up makes the node,
 * becomes its delegate and uses it as the display object. Text then flows both ways:
 * updateDisplayText pushes it to the node, and editBoxTextChanged copies the node's text into
 * _text before raising TextChanged. When editing ends, the action decides whether the text joins
 * the chat history or is cleared, and Submit follows. The node pointer is null until handleInit
 * has run, so the methods that need it test it first.
 */
#include "fairygui/GTextInput.h"

#include <algorithm>

#include "fairygui/ByteBuffer.h"
#include "fairygui/EventContext.h"
#include "fairygui/FUIInput.h"
#include "fairygui/LuaBridge.h"
#include "fairygui/UBBParser.h"
#include "fairygui/UIEventType.h"

namespace fairygui {

GTextInput* GTextInput::create() {
    auto* input = new GTextInput();
    input->setTypeName("GTextInput");
    if (input->init()) {
        // The creation reference goes to the autorelease pool, so a caller that keeps the input
        // must retain it or give it a parent. A failed init is deleted directly because the pool
        // never got it.
        input->autorelease();
        return input;
    }
    delete input;
    return nullptr;
}

GTextInput::GTextInput() = default;

GTextInput::~GTextInput() {
    if (_input != nullptr) {
        // Nothing may call back into a half-destroyed object.
        _input->setDelegate(nullptr);
        _input->release();
        _input = nullptr;
    }
    _chatHistory.clear();
}

void GTextInput::handleInit() {
    FUIInput::installWindowProc();
    _input = FUIInput::create();
    if (_input == nullptr) return;
    _input->setTypeName(getTypeName());
    // Two references are taken on one node, one for each pointer that holds it. The destructor
    // gives back only the one for _input.
    _input->retain();
    _input->setDelegate(this);
    _displayObject = _input;
    _displayObject->retain();
    addEventListener(UIEventType::TouchEnd, [this](EventContext*) {
        if (_input != nullptr) _input->activate();
    });
}

void GTextInput::onSizeUpdated() {
    if (_input == nullptr) return;
    _input->setContentSize(cocos2d::Size(getWidth(), getHeight()));
    _input->layoutText();
}

// ---------------------------------------------------------------- package set-up

void GTextInput::loadSetup(ByteBuffer* buffer, int entryStart) {
    GTextField::loadSetup(buffer, entryStart);
    // A package without the input block keeps the defaults.
    if (_input == nullptr || !buffer->seek(entryStart, 4)) return;
    if (const std::string* prompt = buffer->readStrRefPtr()) setPrompt(*prompt);
    // Fields are read in sequence, so this string must be consumed or the next readInt32 would
    // start at the wrong bytes.
    buffer->readStrRefPtr();  // the restrict pattern: not used
    const int32_t maxLength = buffer->readInt32();
    if (maxLength != 0) _input->setMaxLength(maxLength);
    if (buffer->readInt32() == 2) _input->setDigitsOnly(true);
    if (buffer->readUint8() == 1) _input->setPassword(true);
}

// ---------------------------------------------------------------- published operations

// An input made by the bare constructor has no input node: the settings that
// live in the node are dropped, the object's own state (text, history,
// touchable flag) is kept.
void GTextInput::setPrompt(const std::string& value) {
    if (_input == nullptr) return;
    if (value.empty()) {
        _input->setPrompt(value);
        return;
    }
    UBBParser* parser = UBBParser::getInstance();
    // Parsing also fills lastColorValue, so the colour is read only afterwards.
    // "[color=#FF0000]Say[/color]" gives the plain prompt "Say" and a red prompt colour.
    const std::string plain = parser->parse(value, true);
    _input->setPrompt(plain);
    if (!parser->lastColorValue.empty()) _input->setPromptColor(ConvertColorText(parser->lastColorValue));
}

void GTextInput::setPassword(bool value) {
    if (_input) _input->setPassword(value);
}

void GTextInput::setKeyboardType(int value) {
    if (_input && value == 2) _input->setDigitsOnly(true);
}

void GTextInput::setMaxLength(int value) {
    if (_input) _input->setMaxLength(value);
}

void GTextInput::setRestrict(const std::string&) {}

void GTextInput::setEnabled(bool value) { setTouchable(value); }

// Stored entries stay as they are; the limit is looked at when a line is added or a return
// arrives.
void GTextInput::SetMaxChatHistory(int value) { _maxChatHistory = value; }

void GTextInput::AddChatHistory(const std::string& text) { addChatHistory(text); }

void GTextInput::CreateSlider(const std::string& bar, const std::string& ball, const std::string& ballPressed,
                              float offsetX, float offsetY) {
    if (_input == nullptr) return;
    _input->CreateSlider(bar, ball, ballPressed, offsetX, offsetY);
}

// ---------------------------------------------------------------- text field

bool GTextInput::isSingleLine() const { return _input && _input->getInputMode() == FUIInput::kInputModeSingleLine; }

void GTextInput::setSingleLine(bool) {
    if (_input) _input->setInputMode(FUIInput::kInputModeSingleLine);
}

TextFormat* GTextInput::getTextFormat() { return _input ? _input->getTextFormat() : &_textFormat; }

void GTextInput::applyTextFormat() {
    if (_input == nullptr) return;
    const TextFormat* tf = _input->getTextFormat();
    // Only red, green and blue come from the format; the text is made fully opaque.
    _input->setTextColor(cocos2d::Color4B(tf->color.r, tf->color.g, tf->color.b, 255));
}

void GTextInput::updateDisplayText() {
    if (_input) _input->setText(displayText());
}

// ---------------------------------------------------------------- delegate

void GTextInput::editBoxTextChanged(cocos2d::ui::EditBox*, const std::string&) {
    if (_input == nullptr) return;
    _text = _input->getText();
    dispatchEvent(UIEventType::TextChanged);
}

void GTextInput::editBoxReturn(cocos2d::ui::EditBox*) {}

void GTextInput::editBoxEditingDidEndWithAction(cocos2d::ui::EditBox*, EditBoxEndAction action) {
    retain();  // a Submit listener may drop the input
    if (action == EditBoxEndAction::RETURN) {
        if (_maxChatHistory > 0 && !_text.empty()) addChatHistory(_text);
        // One past the newest entry, so the first step back lands on it: with 2 entries the cursor
        // is 2 and Up moves it to 1.
        _chatHistoryIndex = static_cast<int32_t>(_chatHistory.size());
    } else if (action == EditBoxEndAction::CLEAR) {
        _text.clear();
        updateDisplayText();
    }
    dispatchEvent(UIEventType::Submit, nullptr, cocos2d::Value(static_cast<int>(action)));
    release();
}

void GTextInput::addChatHistory(const std::string& text) {
    // A negative limit keeps nothing, as 0 does.
    if (_maxChatHistory <= 0 || text.empty()) return;
    // A repeated line moves to the end instead of being stored twice.
    auto same = std::find(_chatHistory.begin(), _chatHistory.end(), text);
    if (same != _chatHistory.end()) _chatHistory.erase(same);
    // The size is tested before the push, so with a limit of 2 a third line is still added and a
    // fourth drops the oldest.
    if (static_cast<int64_t>(_chatHistory.size()) > static_cast<int64_t>(_maxChatHistory))
        _chatHistory.erase(_chatHistory.begin());
    _chatHistory.push_back(text);
}

void GTextInput::editBoxHistory(bool older) {
    if (_chatHistory.empty()) return;
    const int32_t last = static_cast<int32_t>(_chatHistory.size()) - 1;
    if (older) {
        _chatHistoryIndex = std::max(_chatHistoryIndex - 1, 0);
    } else {
        ++_chatHistoryIndex;
        if (_chatHistoryIndex > last) {
            // Already at the newest entry: the text is left alone, including what was typed over
            // it.
            _chatHistoryIndex = last;
            return;
        }
    }
    // The cursor can sit one past the end (after a return) or beyond a shrunk history.
    _chatHistoryIndex = std::min(_chatHistoryIndex, last);
    _text = _chatHistory[static_cast<size_t>(_chatHistoryIndex)];
    updateDisplayText();
}

}  // namespace fairygui
