// Bitmap fonts in the text .fnt format ("info", "common", "page", "char",
// "kerning" lines of key=value pairs) with PNG pages beside the file.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/CCFont.h"
#include "engine/CCGeometry.h"

namespace cocos2d {

struct BMFontDef {
    char32_t charID = 0;
    Rect rect;  // page pixels, top-left origin
    int xOffset = 0;
    int yOffset = 0;
    int xAdvance = 0;
    int page = 0;
};

struct BMFontConfiguration {
    // Limits for values read from a file; anything outside refuses the file.
    static constexpr int MAX_PAGES = 64;
    static constexpr int MAX_COORD = 16384;
    static constexpr int MAX_OFFSET = 32767;
    static constexpr size_t MAX_CHARS = 65536;

    int fontSize = 0;
    int commonHeight = 0;
    int base = 0;
    int scaleW = 0;
    int scaleH = 0;
    // Page file names by id, as written in the file.
    std::vector<std::string> pages;
    std::map<char32_t, BMFontDef> chars;
    std::map<std::pair<char32_t, char32_t>, int> kerning;

    // Reads the text of a .fnt file. False with a reason naming the line for
    // anything malformed or out of range; `out` is then unusable.
    static bool parse(const std::string& text, BMFontConfiguration& out, std::string& error);
};

class FontFNT : public Font {
public:
    // Reads the file through FileUtils; null (logged) when it is missing or
    // damaged. Autoreleased.
    static FontFNT* create(const std::string& fntFile, const Vec2& imageOffset = Vec2::ZERO);

    // Loads the pages (through the texture cache) and makes the definitions;
    // a glyph whose rectangle lies outside its page stays invalid. The atlas
    // is autoreleased; null when a page cannot be loaded.
    FontAtlas* createFontAtlas() override;
    int* getHorizontalKerningForTextUTF32(const std::u32string& text, int& outNumLetters) const override;

    const BMFontConfiguration& getConfiguration() const { return _config; }
    const std::string& getFilePath() const { return _path; }

private:
    FontFNT() = default;

    BMFontConfiguration _config;
    std::string _path;
    Vec2 _imageOffset;
};

}  // namespace cocos2d
