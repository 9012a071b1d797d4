// A text node: UTF-8 text laid out in lines with a bitmap font (.fnt) or a
// TrueType font, drawn as one textured quad per glyph (outline quads first).
//
// Layout: lines break at '\n' and, when a width is set (dimensions or maximum
// line width), before a word that would pass it; CJK characters break
// anywhere, other text at spaces. The content size is the dimensions when set,
// else the widest line by the lines' total height.
#pragma once

#include <string>
#include <vector>

#include "engine/CCFontTypes.h"
#include "engine/CCGeometry.h"
#include "engine/CCNode.h"
#include "engine/CCTypes.h"

namespace cocos2d {

class FontAtlas;

class Label : public Node {
public:
    enum class LabelType { TTF, BMFONT, ATLAS };

    static Label* create();
    // Null (logged) when the font cannot be loaded.
    static Label* createWithBMFont(const std::string& bmfontPath, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0,
                                   const Vec2& imageOffset = Vec2::ZERO);
    static Label* createWithTTF(const TTFConfig& ttfConfig, const std::string& text,
                                TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0);
    static Label* createWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);

    Label();
    ~Label() override;

    bool setBMFontFilePath(const std::string& bmfontPath, const Vec2& imageOffset = Vec2::ZERO);
    const std::string& getBMFontFilePath() const { return _bmFontPath; }
    bool setTTFConfig(const TTFConfig& ttfConfig);
    const TTFConfig& getTTFConfig() const { return _ttfConfig; }
    // An atlas built elsewhere (a toolkit package's bitmap font); retained.
    void setFontAtlas(FontAtlas* atlas);
    FontAtlas* getFontAtlas() const { return _atlas; }
    LabelType getLabelType() const { return _labelType; }

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    size_t getStringLength() const { return _utf32.size(); }
    int getStringNumLines() const { return _numLines; }

    void setAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _vAlignment); }
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment a) { setAlignment(a, _vAlignment); }
    void setVerticalAlignment(TextVAlignment a) { setAlignment(_hAlignment, a); }
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }

    // Wrapping width without fixing the content width; 0 = none.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return _maxLineWidth; }
    // Fixed box; 0 in a direction = follows the text.
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _dimensions; }
    void setWidth(float width) { setDimensions(width, _dimensions.height); }
    void setHeight(float height) { setDimensions(_dimensions.width, height); }
    void setLineSpacing(float spacing);
    float getLineSpacing() const { return _lineSpacing; }
    // The font's line height (0 without a font).
    float getLineHeight() const;

    // Glyph colour of TrueType text (bitmap glyphs keep their own colours and
    // take the node colour only).
    void setTextColor(const Color4B& color) { _textColor = color; }
    const Color4B& getTextColor() const { return _textColor; }
    // TrueType only: a border of `outlineSize` pixels in `color` (size <= 0
    // keeps the colour only). Re-renders the glyphs with the new border.
    void enableOutline(const Color4B& color, int outlineSize = -1);
    const Color4B& getEffectColor() const { return _outlineColor; }
    int getOutlineSize() const { return _ttfConfig.outlineSize; }
    void disableEffect();

    void draw(Renderer* renderer, const AffineTransform& transform) override;

    // One laid-out glyph: its quad in the label's space and the texture rectangle.
    struct GlyphQuad {
        char32_t code = 0;
        Rect quad;   // label space, bottom-left origin
        Rect source; // texture pixels, top-left origin
        int textureID = 0;
        int line = 0;
    };
    const std::vector<GlyphQuad>& getGlyphQuads() const { return _quads; }
    const std::vector<GlyphQuad>& getOutlineQuads() const { return _outlineQuads; }

private:
    void setAtlas(FontAtlas* atlas);
    void updateContent();

    LabelType _labelType = LabelType::TTF;
    FontAtlas* _atlas = nullptr;
    std::string _bmFontPath;
    Vec2 _imageOffset;
    TTFConfig _ttfConfig;
    std::string _text;
    std::u32string _utf32;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    float _maxLineWidth = 0.f;
    Size _dimensions;
    float _lineSpacing = 0.f;
    Color4B _textColor = Color4B::WHITE;
    Color4B _outlineColor = Color4B::BLACK;
    int _numLines = 0;
    std::vector<GlyphQuad> _quads;
    std::vector<GlyphQuad> _outlineQuads;
};

}  // namespace cocos2d
