// Writes bitmap fonts for tests and fuzz seeds: the .fnt text and PNG pages
// in which every glyph's rectangle is filled with one colour.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "engine/CCTypes.h"

namespace zrtest {

struct FntGlyph {
    char32_t code = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int xoffset = 0, yoffset = 0, xadvance = 0;
    int page = 0;
};

struct FntDescription {
    int size = 16;
    int lineHeight = 20;
    int base = 16;
    int scaleW = 64;
    int scaleH = 64;
    std::vector<std::string> pages = {"font_0.png"};
    std::vector<FntGlyph> glyphs;
    std::vector<std::tuple<char32_t, char32_t, int>> kerning;
};

// The .fnt text of a description.
std::string FntText(const FntDescription& font);
// DIR/NAME and every page PNG (scaleW x scaleH, transparent, glyph rectangles
// in `glyphColour`). Returns the .fnt path; throws std::runtime_error on failure.
std::string WriteBitmapFont(const std::string& dir, const std::string& name, const FntDescription& font,
                            const cocos2d::Color4B& glyphColour);

}  // namespace zrtest
