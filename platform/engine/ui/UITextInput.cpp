#include "engine/ui/UITextInput.h"

#include "engine/CCDirector.h"
#include "engine/CCGLView.h"
#include "engine/CCInputEvent.h"
#include "engine/VirtualKeys.h"

namespace cocos2d {
namespace ui {

bool TextInputDecodeUtf8(const std::string& utf8, std::u32string& out) {
    std::u32string chars;
    chars.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        int extra = 0;
        char32_t code = 0, least = 0;
        if (c < 0x80) {
            code = c;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, code = c & 0x1F, least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, code = c & 0x0F, least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, code = c & 0x07, least = 0x10000;
        } else {
            return false;
        }
        if (static_cast<size_t>(extra) >= n - i) return false;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char d = p[i + static_cast<size_t>(k)];
            if ((d & 0xC0) != 0x80) return false;
            code = (code << 6) | (d & 0x3F);
        }
        if (extra > 0 && code < least) return false;
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        chars.push_back(code);
        i += static_cast<size_t>(extra) + 1;
    }
    out = std::move(chars);
    return true;
}

std::string TextInputEncodeUtf8(const std::u32string& chars) {
    std::string out;
    out.reserve(chars.size());
    for (char32_t c : chars) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

const char* const TextInputTarget::kFilterName = "ui.TextInput";
TextInputTarget* TextInputTarget::s_current = nullptr;

TextInputTarget::~TextInputTarget() {
    if (s_current == this) {
        s_current = nullptr;
        if (GLView* view = Director::getInstance()->getOpenGLView()) view->setTextInputEnabled(false);
    }
}

bool TextInputTarget::attachTextInput() {
    if (s_current == this) return true;
    TextInputTarget* previous = s_current;
    s_current = this;
    if (previous != nullptr) previous->didDetachTextInput();
    if (s_current != this) return false;  // the previous one's detach took it back
    if (GLView* view = Director::getInstance()->getOpenGLView()) {
        if (!view->hasEventFilter(kFilterName)) view->addEventFilter(kFilterName, &TextInputTarget::WindowFilter);
        view->setTextInputEnabled(true);
    }
    return true;
}

void TextInputTarget::detachTextInput() {
    if (s_current != this) return;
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
        case InputEvent::Type::Char:
            // The control characters of the keys handled above.
            return event.x == 8 || event.x == 13 || event.x == 10;
        default:
            return false;
    }
}

}  // namespace ui
}  // namespace cocos2d
