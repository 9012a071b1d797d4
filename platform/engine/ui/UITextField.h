// An editable text widget: its text (or, when empty, a placeholder in its own
// colour) in a label; typed through the window's input method while attached
// (a touch on it attaches, a touch elsewhere detaches); an optional password
// style (every character shown as the style text), maximum length in
// characters, and a cursor character drawn at the cursor while attached.
// Listeners hear attach, detach, insert and delete.
#pragma once

#include <functional>
#include <string>

#include "engine/CCFontTypes.h"
#include "engine/ui/UITextInput.h"
#include "engine/ui/UIWidget.h"

namespace cocos2d {

class Camera;
class Label;

namespace ui {

class TextField : public Widget, public TextInputTarget {
public:
    enum class EventType { ATTACH_WITH_IME, DETACH_WITH_IME, INSERT_TEXT, DELETE_BACKWARD };
    using ccTextFieldCallback = std::function<void(Ref*, EventType)>;

    static TextField* create();
    static TextField* create(const std::string& placeholder, const std::string& fontName, int fontSize);
    static Ref* createInstance();
    TextField();
    ~TextField() override;
    bool init() override;

    // ----- text -----
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    int getStringLength() const;
    void setPlaceHolder(const std::string& value);
    const std::string& getPlaceHolder() const { return _placeHolder; }
    void setPlaceHolderColor(const Color3B& color);
    void setPlaceHolderColor(const Color4B& color);
    const Color4B& getPlaceHolderColor() const { return _placeHolderColor; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    // Clamped to 1..256.
    void setFontSize(int size);
    int getFontSize() const { return _fontSize; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _fontName; }
    void setTextAreaSize(const Size& size);
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const;
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const;
    Size getAutoRenderSize();
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;
    Label* getLabelRenderer() const { return _renderer; }
    // What the label shows now (placeholder, masked text, cursor).
    const std::string& getShownString() const;

    // ----- password and length -----
    void setPasswordEnabled(bool enabled);
    bool isPasswordEnabled() const { return _passwordEnabled; }
    // Kept up to its first zero byte (a character string); null keeps "*".
    void setPasswordStyleText(const char* styleText);
    const char* getPasswordStyleText() const { return _passwordStyleText.c_str(); }
    void setMaxLengthEnabled(bool enabled);
    bool isMaxLengthEnabled() const { return _maxLengthEnabled; }
    // In characters; negative reads as 0. The limit holds for the text set
    // or typed from then on (the text already there stays).
    void setMaxLength(int length);
    int getMaxLength() const { return _maxLength; }

    // ----- cursor -----
    void setCursorEnabled(bool enabled);
    // Only the low byte counts (a character); 0 hides it.
    void setCursorChar(char cursor);
    // In characters, clamped to the text.
    void setCursorPosition(size_t position);
    size_t getCursorPosition() const { return _cursorPosition; }
    // The cursor goes before the letter under the world point (null camera:
    // the flat view).
    void setCursorFromPoint(const Vec2& point, const Camera* camera);

    // ----- input method -----
    void attachWithIME();
    // The touch went elsewhere: detach.
    void didNotSelectSelf();
    // Set while the event of that kind is being reported (and by scripts).
    void setAttachWithIME(bool value) { _attachWithIME = value; }
    bool getAttachWithIME() const { return _attachWithIME; }
    void setDetachWithIME(bool value) { _detachWithIME = value; }
    bool getDetachWithIME() const { return _detachWithIME; }
    void setInsertText(bool value) { _insertText = value; }
    bool getInsertText() const { return _insertText; }
    void setDeleteBackward(bool value) { _deleteBackward = value; }
    bool getDeleteBackward() const { return _deleteBackward; }
    void addEventListener(const ccTextFieldCallback& callback) { _eventCallback = callback; }

    // ----- touch area -----
    void setTouchAreaEnabled(bool enabled) { _useTouchArea = enabled; }
    // A box of this size around the widget's centre answers touches.
    void setTouchSize(const Size& size);
    Size getTouchSize() const { return _touchSize; }
    bool hitTest(const Vec2& worldPoint, const Camera* camera, Vec3* p) const override;
    bool onTouchBegan(Touch* touch, Event* event) override;

    // TextInputTarget
    void insertText(const std::string& utf8) override;
    void deleteBackward() override;
    void keyReturn() override;
    void didDetachTextInput() override;

    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

protected:
    void onSizeChanged() override;
    void report(EventType type, bool& flag);
    void refreshRenderer();

    Label* _renderer = nullptr;
    std::string _text;
    std::u32string _chars;  // _text as code points
    std::string _shown;
    std::string _placeHolder;
    Color4B _placeHolderColor = Color4B(127, 127, 127, 255);
    Color4B _textColor = Color4B::WHITE;
    std::string _fontName;
    int _fontSize = 10;
    bool _passwordEnabled = false;
    std::string _passwordStyleText = "*";
    bool _maxLengthEnabled = false;
    int _maxLength = 0;
    bool _cursorEnabled = false;
    char _cursorChar = '|';
    size_t _cursorPosition = 0;
    bool _attachWithIME = false;
    bool _detachWithIME = false;
    bool _insertText = false;
    bool _deleteBackward = false;
    bool _useTouchArea = false;
    Size _touchSize;
    ccTextFieldCallback _eventCallback;
};

}  // namespace ui
}  // namespace cocos2d
