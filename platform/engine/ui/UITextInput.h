// The one widget that receives typed text: a text field or an edit box
// attaches itself, which switches the window's input method on and installs
// a filter on the Director's view that hands committed text (IME text
// included), Backspace and Return to the attached widget before anything
// else sees them. Attaching another widget detaches the first.
#pragma once

#include <string>

namespace cocos2d {

struct InputEvent;

namespace ui {

// UTF-8 <-> code points for the text widgets. Decoding is strict: bad,
// overlong or truncated sequences, surrogates and values above U+10FFFF give
// false and leave `out` unchanged.
bool TextInputDecodeUtf8(const std::string& utf8, std::u32string& out);
std::string TextInputEncodeUtf8(const std::u32string& chars);

class TextInputTarget {
public:
    // Name of the filter on the Director's view.
    static const char* const kFilterName;

    virtual ~TextInputTarget();
    // Committed text, UTF-8 (the input method's result or plain typing).
    virtual void insertText(const std::string& utf8) = 0;
    virtual void deleteBackward() = 0;
    // Return or keypad Enter.
    virtual void keyReturn() = 0;
    // Called when another target took the input (or detachTextInput ran).
    virtual void didDetachTextInput() {}

    // Becomes the one target; true when it is (it may already have been).
    bool attachTextInput();
    // No-op unless attached.
    void detachTextInput();
    bool isTextInputAttached() const { return s_current == this; }
    static TextInputTarget* current() { return s_current; }
    // The view filter: true when the event went to the attached target.
    static bool WindowFilter(const InputEvent& event);

private:
    static TextInputTarget* s_current;
};

}  // namespace ui
}  // namespace cocos2d
