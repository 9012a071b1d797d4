// The font of a package's font item: glyph definitions and the texture they
// are cut from live in an engine font atlas that the item holds; the atlas
// keeps this font alive.
#pragma once

#include <string>

#include "engine/CCFont.h"

namespace fairygui {

class BitmapFont : public cocos2d::Font {
public:
    static BitmapFont* create();

    // The atlas the package built (labels ask for it); never a new one.
    cocos2d::FontAtlas* createFontAtlas() override { return _fontAtlas; }
    // No kerning.
    int* getHorizontalKerningForTextUTF32(const std::u32string& text, int& outNumLetters) const override;
    int getFontMaxHeight() const override { return 0; }
    void atlasDestroyed(cocos2d::FontAtlas* atlas) override;

    cocos2d::FontAtlas* getFontAtlas() const { return _fontAtlas; }
    float getOriginalFontSize() const { return _originalFontSize; }
    bool isResizable() const { return _resizable; }
    bool canTint() const { return _canTint; }

private:
    BitmapFont() = default;
    friend class UIPackage;

    float _originalFontSize = 0.f;
    bool _resizable = false;
    bool _canTint = false;
    cocos2d::FontAtlas* _fontAtlas = nullptr;  // not retained: the atlas owns this font
};

}  // namespace fairygui
