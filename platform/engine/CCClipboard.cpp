/*
 * Keeps text on the system clipboard through SDL, with an in-process string as the fallback.
 * setText records in s_localIsLatest which of the two took the last copy, and getText follows that
 * flag while video is up.
 */
#include "engine/CCClipboard.h"

#include <SDL2/SDL.h>

#include "engine/CCStringUtils.h"

namespace cocos2d {
namespace Clipboard {

namespace {

// The in-process clipboard, and whether it holds the latest copy.
std::string& localText() {
    static std::string text;
    return text;
}
bool s_localIsLatest = false;

}  // namespace

bool setText(const std::u16string& text) {
    std::string utf8;
    if (!text.empty() && !StringUtils::UTF16ToUTF8(text, utf8)) return false;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(utf8.c_str()) == 0) {
        s_localIsLatest = false;
        return true;
    }
    localText() = utf8;
    s_localIsLatest = true;
    return true;
}

std::u16string getText() {
    std::string utf8;
    if (!s_localIsLatest && SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        if (char* text = SDL_GetClipboardText()) {
            // SDL hands over ownership of the buffer, so it is copied before SDL_free.
            utf8 = text;
            SDL_free(text);
        }
    } else {
        utf8 = localText();
    }
    std::u16string out;
    if (!StringUtils::UTF8ToUTF16(utf8, out)) out.clear();
    return out;
}

}  // namespace Clipboard
}  // namespace cocos2d
