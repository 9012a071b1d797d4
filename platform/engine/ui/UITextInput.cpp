/*
 * Routes typed input from the window to a single current target, held in the static s_current.
 * Attaching replaces that pointer, tells the previous target, then installs the view filter if
 * needed and switches text input on; detaching clears the pointer and switches it off. The filter
 * stays installed and passes events through while there is no target.
 */
#include "engine/ui/UITextInput.h"

#include "engine/CCDirector.h"
#include "engine/CCFont.h"
#include "engine/CCGLView.h"
#include "engine/CCInputEvent.h"
#include "engine/VirtualKeys.h"

namespace cocos2d {
namespace ui {

bool TextInputDecodeUtf8(const std::string& utf8, std::u32string& out) {
    std::u32string chars;
    if (!UTF8ToUTF32(utf8, chars)) return false;
    out = std::move(chars);
    return true;
}

// The characters come from decoded text, so every one encodes.
std::string TextInputEncodeUtf8(const std::u32string& chars) {
    std::string out;
    UTF32ToUTF8(chars, out);
    return out;
}

const char* const TextInputTarget::kFilterName = "ui.TextInput";
TextInputTarget* TextInputTarget::s_current = nullptr;

// No detach callback here: the derived part is already destroyed, so a virtual call would not
// reach its override.
TextInputTarget::~TextInputTarget() {
    if (s_current == this) {
        s_current = nullptr;
        if (GLView* view = Director::getInstance()->getOpenGLView()) view->setTextInputEnabled(false);
    }
}

bool TextInputTarget::attachTextInput() {
    if (s_current == this) return true;
    TextInputTarget* previous = s_current;
    // Switched before the callback so that the previous target already sees itself as detached
    // when it redraws.
    s_current = this;
    if (previous != nullptr) previous->didDetachTextInput();
    if (s_current != this) return false;  // the previous one's detach took it back
    if (GLView* view = Director::getInstance()->getOpenGLView()) {
        // The filter is added once per view; later attachments reuse it, as it reads s_current for
        // each event.
        if (!view->hasEventFilter(kFilterName)) view->addEventFilter(kFilterName, &TextInputTarget::WindowFilter);
        view->setTextInputEnabled(true);
    }
    return true;
}

void TextInputTarget::detachTextInput() {
    if (s_current != this) return;
    // Cleared, and input switched off, before the callback, so a handler that attaches a target
    // again is not undone afterwards.
    s_current = nullptr;
    if (GLView* view = Director::getInstance()->getOpenGLView()) view->setTextInputEnabled(false);
    didDetachTextInput();
}

bool TextInputTarget::WindowFilter(const InputEvent& event) {
    TextInputTarget* target = s_current;
    if (target == nullptr) return false;
    switch (event.type) {
        case InputEvent::Type::TextInput:
            if (!event.text.empty()) target->insertText(event.text);
            return true;
        case InputEvent::Type::KeyDown:
            if (event.virtualKey == VK_BACK) {
                target->deleteBackward();
                return true;
            }
            if (event.keyCode == InputEvent::kKeyEnter || event.keyCode == InputEvent::kKeyKeypadEnter) {
                target->keyReturn();
                return true;
            }
            return false;
        // Only backspace (8), line feed (10) and carriage return (13) are consumed; other Char
        // events pass on.
        case InputEvent::Type::Char:
            // The control characters of the keys handled above.
            return event.x == 8 || event.x == 13 || event.x == 10;
        default:
            return false;
    }
}

}  // namespace ui
}  // namespace cocos2d
