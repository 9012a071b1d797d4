// Text fields in written packages: the class block (block 5) of a text
// entry, its text (block 6), and the demo's "Texts" component.
#pragma once

#include <string>
#include <vector>

#include "FuiPack.h"

namespace fuipack {

struct TextSetup {
    std::string font;
    int fontSize = 12;
    Rgba color{0, 0, 0, 255};
    int align = 0, verticalAlign = 0;
    int lineSpacing = 3, letterSpacing = 0;
    bool ubb = false;
    int autoSize = 1;
    bool underline = false, italic = false, bold = false, singleLine = false;
    bool outline = false;
    Rgba outlineColor{0, 0, 0, 255};
    float outlineSize = 1;
    bool shadow = false;
    Rgba shadowColor{0, 0, 0, 255};
    float shadowX = 0, shadowY = 0;
    bool templateVars = false;
};
Bytes textBlock(Strings& s, const TextSetup& v);
// Block 6 of a text entry.
Bytes textLate(Strings& s, const std::string& text);

// The demo's "Texts" (cmp10): the text fields it holds, by name, with their
// text; every one shows Chinese glyphs in the default font.
struct DemoText {
    std::string name, text;
};
std::vector<DemoText> demoTexts();

}  // namespace fuipack
