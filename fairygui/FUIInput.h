// The display node of every text input: the text in a label inside a clipping
// node, with a blinking caret, a selection, an optional background, border and
// scroll slider. It takes its keys straight from the window's event stream
// (a filter on the view, installed by the first input on each view), keeps
// one focused input among all of them, switches the input method on while an
// input has focus, and reports text changes, tab and return to its delegate.
//
// Text is kept in UTF-16: every index and length here counts UTF-16 units.
// The node assumes fixed font metrics: size 12, line advance 13, a line box
// of 14 and 6 px for a character without a glyph; the left inset is 4.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/CCInputEvent.h"
#include "engine/CCNode.h"
#include "engine/CCTypes.h"
#include "fairygui/TextFormat.h"

namespace cocos2d {
class ClippingNode;
class DrawNode;
class EventMouse;
class GLView;
class Label;
class Touch;
namespace ui {
class EditBoxDelegate;
class Slider;
}  // namespace ui
}  // namespace cocos2d

namespace fairygui {

class FUIInput : public cocos2d::Node {
public:
    // Input modes (the edit box's): 0 any text over several lines; every
    // other value is single line.
    static constexpr int32_t kInputModeAny = 0;
    static constexpr int32_t kInputModeSingleLine = 6;

    // Fixed metrics.
    static constexpr float kFontSize = 12.f;
    static constexpr float kLineAdvance = 13.f;
    static constexpr float kLineBox = 14.f;
    static constexpr float kMissingGlyphWidth = 6.f;
    static constexpr float kTextInset = 4.f;
    // Tag of the caret's blinking action.
    static constexpr int kCaretBlinkTag = 0;
    // Name of the window-event filter on a view.
    static const char* const kWindowFilterName;

    // Constructs, builds (`_init`) and autoreleases.
    static FUIInput* create();
    FUIInput();
    ~FUIInput() override;
    bool _init();

    // Every live input, in creation order.
    static const std::vector<FUIInput*>& getRegistry();
    // Installs the window-event filter on the Director's view unless that view
    // already has it. The filter belongs to the view and goes with it.
    static void installWindowProc();
    // The window procedure: one window event; true when consumed.
    static bool FUIInputWindowProc(const cocos2d::InputEvent& event);

    // ----- focus -----
    void activate();
    void setFocused(bool focus, bool report);
    void leaveInputMode();
    bool isFocused() const { return _focused; }
    bool isFocusLocked() const { return _focusLock; }

    // ----- text -----
    std::string getText() const;
    void setText(const std::string& text);
    const std::u16string& getText16() const { return _text; }
    void setPrompt(const std::string& prompt);
    const std::string& getPrompt() const { return _promptText; }
    // The caret follows the text colour until a caret colour is set.
    void setTextColor(const cocos2d::Color4B& color);
    const cocos2d::Color4B& getTextColor() const { return _textColor; }
    void setCaretColor(const cocos2d::Color4B& color);
    cocos2d::Color4B getCaretColor() const { return _caretColorSet ? _caretColor : _textColor; }
    void setPromptColor(const cocos2d::Color4B& color);
    const cocos2d::Color4B& getPromptColor() const { return _promptColor; }
    TextFormat* getTextFormat() { return &_textFormat; }

    // ----- decoration and scrolling -----
    void drawBackground(const cocos2d::Color4B& color, float x, float y, float width, float height);
    void drawBorder(const cocos2d::Color4B& color, float x, float y, float width, float height);
    void CreateSlider(const std::string& bar, const std::string& ball, const std::string& ballPressed, float offsetX,
                      float offsetY);

    // ----- settings -----
    cocos2d::ui::EditBoxDelegate* getDelegate() const { return _delegate; }
    void setDelegate(cocos2d::ui::EditBoxDelegate* delegate) { _delegate = delegate; }
    int32_t getInputMode() const { return _inputMode; }
    void setInputMode(int32_t mode) { _inputMode = mode; }
    bool isSingleLine() const { return _inputMode != kInputModeAny; }
    // The next character equal to it is dropped once. A printable one comes
    // right after its key's press, or not at all (the window's text input was
    // off): the key's release ends the wait.
    int8_t getSwallowChar() const { return _swallowChar; }
    void setSwallowChar(int8_t ch) { _swallowChar = ch; }
    bool getSwitchWhileFocused() const { return _switchWhileFocused; }
    void setSwitchWhileFocused(bool value) { _switchWhileFocused = value; }
    bool getUnfocusOnOutsideTouch() const { return _unfocusOnOutsideTouch; }
    void setUnfocusOnOutsideTouch(bool value) { _unfocusOnOutsideTouch = value; }
    bool isPassword() const { return _password; }
    void setPassword(bool value) { _password = value; }
    bool isDigitsOnly() const { return _digitsOnly; }
    void setDigitsOnly(bool value) { _digitsOnly = value; }
    bool isBackgroundAlwaysVisible() const { return _bgAlwaysVisible; }
    void setBackgroundAlwaysVisible(bool value) { _bgAlwaysVisible = value; }
    int32_t getMaxLength() const { return _maxLength; }
    void setMaxLength(int32_t value) { _maxLength = value; }

    // ----- state, for whoever draws or tests around the node -----
    int32_t getCaretIndex() const { return _caretIndex; }
    int32_t getSelectionStart() const { return _selStart; }
    int32_t getSelectionEnd() const { return _selEnd; }
    float getScrollY() const { return _scrollY; }
    int32_t getSliderMaxPercent() const { return _sliderMaxPercent; }
    cocos2d::Label* getLabel() const { return _label; }
    cocos2d::DrawNode* getCaretNode() const { return _caretNode; }
    cocos2d::DrawNode* getSelectionNode() const { return _selectionNode; }
    cocos2d::DrawNode* getStencilNode() const { return _stencilNode; }
    cocos2d::DrawNode* getBackgroundNode() const { return _bgNode; }
    cocos2d::DrawNode* getBorderNode() const { return _borderNode; }
    cocos2d::ui::Slider* getSlider() const { return _slider; }

    // ----- the pieces the window procedure and the text input use -----
    bool handleChar(uint16_t code);
    bool canAdd(int32_t n) const;
    std::u16string filterText(const std::u16string& text) const;
    void refreshText();
    void updateCaret();
    void drawCaretLine();
    void drawSelection();
    void layoutText();
    void updateSlider(bool updatePercent);
    cocos2d::Vec2 charPosition(int32_t index);
    int32_t charIndexAt(const cocos2d::Vec2& labelPoint);
    float textOffsetX() const;
    float textOffsetY() const;
    float lineOffsetY(int32_t index) const;

    // The clipboard as UTF-16 text.
    static void CopyTextToClipboard(const std::u16string& text);
    static std::u16string PasteTextFromClipboard();

private:
    void insertUnits(const std::u16string& units);
    void deleteSelection();
    void copySelection();
    void clampIndices();
    bool editTail();
    void scrollCaretIntoView();
    void placeCompositionWindow();
    // Focus taken from every other input (the second half of `activate`).
    void takeFocusFromOthers();
    // This node loses focus as another input or a click outside takes it.
    void dropFocus();
    void setBackgroundShown(bool shown);
    bool onTouchBegan(cocos2d::Touch* touch);
    void onTouchMoved(cocos2d::Touch* touch);
    void onMouseScroll(cocos2d::EventMouse* event);
    void onSliderChanged();
    bool ownerVisible() const;
    bool hasSelection() const { return _selStart != _selEnd; }

    // Reattaches / detaches the window's input method, keeping its state.
    static void reattachInputMethod();
    static void detachInputMethod();
    static void setDispatcherSwitch(bool keyboard, bool mouse, bool touch, bool textInput);

    TextFormat _textFormat;
    cocos2d::ui::EditBoxDelegate* _delegate = nullptr;
    int32_t _inputMode = kInputModeAny;
    bool _focused = false;
    bool _focusLock = false;
    int8_t _swallowChar = 0;
    bool _switchWhileFocused = false;
    bool _unfocusOnOutsideTouch = true;
    bool _password = false;
    bool _digitsOnly = false;
    bool _bgAlwaysVisible = false;
    std::u16string _text;
    std::string _promptText;
    cocos2d::Color4B _promptColor = cocos2d::Color4B::GRAY;
    cocos2d::Color4B _textColor = cocos2d::Color4B::WHITE;
    cocos2d::Color4B _caretColor = cocos2d::Color4B::WHITE;
    bool _caretColorSet = false;
    int32_t _maxLength = 0;
    int32_t _caretIndex = 0;
    int32_t _selStart = 0;
    int32_t _selEnd = 0;
    cocos2d::DrawNode* _caretNode = nullptr;
    cocos2d::DrawNode* _selectionNode = nullptr;
    cocos2d::DrawNode* _bgNode = nullptr;
    cocos2d::DrawNode* _borderNode = nullptr;
    cocos2d::DrawNode* _stencilNode = nullptr;
    cocos2d::ClippingNode* _clipNode = nullptr;
    cocos2d::Label* _label = nullptr;
    cocos2d::ui::Slider* _slider = nullptr;
    float _scrollY = 0.f;
    int32_t _sliderMaxPercent = 100;
    float _sliderOffsetX = 0.f;
    float _sliderOffsetY = 0.f;
};

}  // namespace fairygui
