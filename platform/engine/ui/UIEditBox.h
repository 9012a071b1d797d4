// A single-line text input: a nine-slice background per state (normal,
// pressed, disabled), the text (or its placeholder) in a label inside a
// 5-pixel padding, typed through the window's input method while it has the
// keyboard (a click on the box gives it; a click elsewhere, Return or another
// input takes it). It reports to its delegate (EditBoxDelegate) and to one
// script handler: "began", "changed", "ended" and, for Return, "return",
// each with the box. The box owns the handler's reference id: it is released
// when the handler is unregistered, replaced or the box is destroyed.
#pragma once

#include <string>

#include "engine/CCFontTypes.h"
#include "engine/ui/UIEditBoxDelegate.h"
#include "engine/ui/UITextInput.h"
#include "engine/ui/UIWidget.h"

namespace cocos2d {

class Label;

namespace ui {

class Scale9Sprite;

class EditBox : public Widget, public TextInputTarget {
public:
    enum class KeyboardReturnType { DEFAULT, DONE, SEND, SEARCH, GO, NEXT };
    enum class InputMode { ANY, EMAIL_ADDRESS, NUMERIC, PHONE_NUMBER, URL, DECIMAL, SINGLE_LINE };
    enum class InputFlag {
        PASSWORD,
        SENSITIVE,
        INITIAL_CAPS_WORD,
        INITIAL_CAPS_SENTENCE,
        INITIAL_CAPS_ALL_CHARACTERS,
        LOWERCASE_ALL_CHARACTERS
    };
    static constexpr float kPadding = 5.f;

    static EditBox* create(const Size& size, const std::string& normalImage, TextureResType texType);
    static EditBox* create(const Size& size, Scale9Sprite* normalSprite, Scale9Sprite* pressedSprite = nullptr,
                           Scale9Sprite* disabledSprite = nullptr);
    static EditBox* create(const Size& size, const std::string& normalImage, const std::string& pressedImage = "",
                           const std::string& disabledImage = "", TextureResType texType = TextureResType::LOCAL);
    EditBox();
    ~EditBox() override;
    bool init() override;

    // Null sprites leave that state without a background.
    bool initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normalSprite);
    bool initWithSizeAndBackgroundSprite(const Size& size, const std::string& normalImage,
                                         TextureResType texType = TextureResType::LOCAL);
    bool initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normalSprite, Scale9Sprite* pressedSprite,
                                         Scale9Sprite* disabledSprite);
    bool initWithSizeAndTexture(const Size& size, const std::string& normalImage, const std::string& pressedImage = "",
                                const std::string& disabledImage = "", TextureResType texType = TextureResType::LOCAL);
    // "" leaves that state's background as it is.
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled = "",
                      TextureResType texType = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& normal, TextureResType texType = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& pressed, TextureResType texType = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& disabled, TextureResType texType = TextureResType::LOCAL);
    void setCapInsets(const Rect& capInsets);
    void setCapInsetsNormalRenderer(const Rect& capInsets);
    void setCapInsetsPressedRenderer(const Rect& capInsets);
    void setCapInsetsDisabledRenderer(const Rect& capInsets);
    const Rect& getCapInsetsNormalRenderer() const { return _capInsetsNormal; }
    const Rect& getCapInsetsPressedRenderer() const { return _capInsetsPressed; }
    const Rect& getCapInsetsDisabledRenderer() const { return _capInsetsDisabled; }
    Scale9Sprite* getBackgroundRenderer(int state) const;  // 0 normal, 1 pressed, 2 disabled

    // ----- delegate and script handler -----
    void setDelegate(EditBoxDelegate* delegate) { _delegate = delegate; }
    EditBoxDelegate* getDelegate() const { return _delegate; }
    // The box takes over the reference id; an earlier one is released.
    void registerScriptEditBoxHandler(int handler);
    void unregisterScriptEditBoxHandler();
    int getScriptEditBoxHandler() const { return _scriptEditBoxHandler; }

    // ----- text and look -----
    // Null reads as "". Text that is not UTF-8 is refused.
    void setText(const char* text);
    const char* getText() const { return _text.c_str(); }
    void setFont(const char* fontName, int fontSize);
    void setFontName(const char* fontName);
    const char* getFontName() const { return _fontName.c_str(); }
    // Clamped to 1..256.
    void setFontSize(int fontSize);
    int getFontSize() const { return _fontSize; }
    void setFontColor(const Color3B& color);
    void setFontColor(const Color4B& color);
    const Color4B& getFontColor() const { return _fontColor; }
    void setPlaceholderFont(const char* fontName, int fontSize);
    void setPlaceholderFontName(const char* fontName);
    const char* getPlaceholderFontName() const { return _placeholderFontName.c_str(); }
    void setPlaceholderFontSize(int fontSize);
    int getPlaceholderFontSize() const { return _placeholderFontSize; }
    void setPlaceholderFontColor(const Color3B& color);
    void setPlaceholderFontColor(const Color4B& color);
    const Color4B& getPlaceholderFontColor() const { return _placeholderFontColor; }
    void setPlaceHolder(const char* placeholder);
    const char* getPlaceHolder() const { return _placeHolder.c_str(); }
    void setInputMode(InputMode mode) { _inputMode = mode; }
    InputMode getInputMode() const { return _inputMode; }
    // PASSWORD shows every character as '*'.
    void setInputFlag(InputFlag flag);
    InputFlag getInputFlag() const { return _inputFlag; }
    void setReturnType(KeyboardReturnType type) { _returnType = type; }
    KeyboardReturnType getReturnType() const { return _returnType; }
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const { return _alignment; }
    // In characters; 0 or less: no limit.
    void setMaxLength(int maxLength);
    int getMaxLength() const { return _maxLength; }
    // What the label shows now (masked for passwords).
    const std::string& getShownString() const { return _shown; }
    Label* getTextRenderer() const { return _label; }

    // ----- keyboard -----
    // Takes the keyboard (the input method attaches to this box).
    void openKeyboard();
    void closeKeyboard();
    bool isEditing() const { return isTextInputAttached(); }

    // TextInputTarget
    void insertText(const std::string& utf8) override;
    void deleteBackward() override;
    void keyReturn() override;
    void didDetachTextInput() override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;

protected:
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void onSizeChanged() override;
    void showState(int state);
    void setBackground(int state, Scale9Sprite* sprite);
    Scale9Sprite* makeBackground(const std::string& file, TextureResType texType, const Rect& insets);
    void refreshLabel();
    void sendScriptEvent(const char* name);
    void textChanged();

    Scale9Sprite* _backgrounds[3] = {nullptr, nullptr, nullptr};
    Rect _capInsetsNormal, _capInsetsPressed, _capInsetsDisabled;
    Label* _label = nullptr;
    EditBoxDelegate* _delegate = nullptr;
    int _scriptEditBoxHandler = 0;
    std::string _text;
    std::u32string _chars;
    std::string _shown;
    std::string _placeHolder;
    std::string _fontName;
    int _fontSize = 20;
    Color4B _fontColor = Color4B::WHITE;
    std::string _placeholderFontName;
    int _placeholderFontSize = 20;
    Color4B _placeholderFontColor = Color4B(127, 127, 127, 255);
    InputMode _inputMode = InputMode::SINGLE_LINE;
    InputFlag _inputFlag = InputFlag::INITIAL_CAPS_SENTENCE;
    KeyboardReturnType _returnType = KeyboardReturnType::DEFAULT;
    TextHAlignment _alignment = TextHAlignment::LEFT;
    int _maxLength = -1;
    int _state = 0;
    bool _returnPending = false;
};

}  // namespace ui
}  // namespace cocos2d
