#include "fairygui/TextFormat.h"

namespace fairygui {

TextFormat::TextFormat(const TextFormat& other) { copyFrom(other); }

TextFormat& TextFormat::operator=(const TextFormat& other) {
    if (this != &other) copyFrom(other);
    return *this;
}

// The colour-cycle position (index and time) belongs to the run showing the
// format, so it never travels with a copy.
void TextFormat::copyFrom(const TextFormat& other) {
    fontName = other.fontName;
    fontSize = other.fontSize;
    color = other.color;
    bgColor = other.bgColor;
    if (!other.autoColors.empty()) autoColors = other.autoColors;
    bold = other.bold;
    italic = other.italic;
    underline = other.underline;
    lineSpacing = other.lineSpacing;
    letterSpacing = other.letterSpacing;
    align = other.align;
    verticalAlign = other.verticalAlign;
    effects = other.effects;
    outlineColor = other.outlineColor;
    outlineSize = other.outlineSize;
    shadowColor = other.shadowColor;
    shadowOffset = other.shadowOffset;
    shadowBlur = other.shadowBlur;
    glowColor = other.glowColor;
    colorSet = other.colorSet;
    bgColorSet = other.bgColorSet;
}

}  // namespace fairygui
