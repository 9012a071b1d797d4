/*
 * Makes autoreleased fonts that point at their atlas without retaining it, so the pointer is
 * dropped once that atlas reports its destruction.
 */
#include "fairygui/BitmapFont.h"

namespace fairygui {

BitmapFont* BitmapFont::create() {
    auto* font = new BitmapFont();
    font->autorelease();
    return font;
}

int* BitmapFont::getHorizontalKerningForTextUTF32(const std::u32string& text, int& outNumLetters) const {
    outNumLetters = static_cast<int>(text.size());
    return nullptr;
}

void BitmapFont::atlasDestroyed(cocos2d::FontAtlas* atlas) {
    if (atlas == _fontAtlas) _fontAtlas = nullptr;
}

}  // namespace fairygui
