// The system clipboard as text. The window system's clipboard holds UTF-8;
// callers that count in UTF-16 units get and give UTF-16. When the video
// driver has no clipboard (or no video is up) an in-process one stands in, so
// copy and paste still work inside the program.
#pragma once

#include <string>

namespace cocos2d {
namespace Clipboard {

// False when the text is not valid UTF-16 (nothing is stored then).
bool setText(const std::u16string& text);
// Empty when the clipboard holds no text or no valid UTF-8.
std::u16string getText();

}  // namespace Clipboard
}  // namespace cocos2d
