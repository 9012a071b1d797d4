// TrueType (and TrueType collection) faces through FreeType, rendered on
// demand into 8-bit coverage pages of a glyph atlas; with an outline size the
// stroked border of every glyph is rendered beside it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/CCFont.h"

namespace cocos2d {

// The font-sharpening switch: on, every glyph rendered afterwards has its edge
// coverage pushed towards empty or solid (SharpenCoverage). Set once at start-up
// by the settings service, before any label; glyphs already in an atlas keep
// their look. Main thread.
extern bool g_bFontSarpening;
// Coverage with 1.5 times the contrast around half coverage, clamped: 0-42 give
// 0, 213-255 give 255, 128 stays.
uint8_t SharpenCoverage(uint8_t coverage);

class FontFreeType : public Font {
public:
    static constexpr int PAGE_SIZE = 512;
    static constexpr int MAX_PAGES = 16;
    // Pixel sizes outside this range are clamped before glyphs are rendered.
    static constexpr float MIN_SIZE = 1.f;
    static constexpr float MAX_SIZE = 256.f;

    // The file is read through FileUtils (search paths apply); null (logged)
    // when it cannot be read or is not a face FreeType knows. Autoreleased.
    static FontFreeType* create(const std::string& fontPath, float fontSize, int outlineSize);
    ~FontFreeType() override;

    // The atlas of this font, made on first call (autoreleased then); later
    // calls give the same atlas while it lives.
    FontAtlas* createFontAtlas() override;
    bool renderLetters(FontAtlas* atlas, const std::u32string& letters) override;
    int* getHorizontalKerningForTextUTF32(const std::u32string& text, int& outNumLetters) const override;
    int getFontMaxHeight() const override;
    void atlasDestroyed(FontAtlas* atlas) override;

    int getFontAscender() const;
    int getOutlineSize() const { return _outlineSize; }
    float getFontSize() const { return _fontSize; }
    const std::string& getFontPath() const { return _path; }

private:
    FontFreeType() = default;
    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::string _path;
    float _fontSize = 0.f;
    int _outlineSize = 0;
    FontAtlas* _atlas = nullptr;  // not retained: the atlas owns this font
};

}  // namespace cocos2d
