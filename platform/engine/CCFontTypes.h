/*
 * Plain value types that describe how text should look, passed around by value and holding no
 * logic beyond their defaults. A default-constructed description is usable as it stands: white
 * opaque text, with shadow and stroke switched off.
 */
#pragma once
// Font descriptions handed between scripts and labels.
#include <string>

#include "engine/CCGeometry.h"
#include "engine/CCTypes.h"

namespace cocos2d {

enum class GlyphCollection { DYNAMIC = 0, NEHE, ASCII, CUSTOM };

// Off by default, with zero offset, blur and opacity, so turning on the flag alone leaves the
// other values at zero.
struct FontShadow {
    bool _shadowEnabled = false;
    Size _shadowOffset;
    float _shadowBlur = 0.f;
    float _shadowOpacity = 0.f;
};

struct FontStroke {
    bool _strokeEnabled = false;
    Color3B _strokeColor = Color3B::BLACK;
    uint8_t _strokeAlpha = 255;
    float _strokeSize = 0.f;
};

// Owns its font name and nests the shadow and stroke by value, so a copy is independent of the
// original.
struct FontDefinition {
    std::string _fontName;
    // A whole number, unlike the float size in TTFConfig: a size of 12.5 carried over from there
    // becomes 12.
    int _fontSize = 0;
    int _alignment = 0;      // horizontal
    int _vertAlignment = 0;  // vertical
    Size _dimensions;
    Color3B _fontFillColor = Color3B::WHITE;
    uint8_t _fontAlpha = 255;
    FontShadow _shadow;
    FontStroke _stroke;
};

struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12.f;
    GlyphCollection glyphs = GlyphCollection::DYNAMIC;
    // Copying a TTFConfig copies only this pointer, so the characters must outlive every copy that
    // is still read.
    const char* customGlyphs = nullptr;  // not owned (a label keeps its own copy)
    bool distanceFieldEnabled = false;
    int outlineSize = 0;
};

}  // namespace cocos2d

namespace cocos2d {

// Scoped enums do not convert to int by themselves, so storing one in an int field such as
// FontDefinition::_alignment takes a cast. The values run 0, 1, 2 in the order written.
enum class TextHAlignment { LEFT = 0, CENTER, RIGHT };
enum class TextVAlignment { TOP = 0, CENTER, BOTTOM };

}  // namespace cocos2d
