// A text node: UTF-8 text laid out in lines with a bitmap font (.fnt) or a
// TrueType font, drawn as one textured quad per glyph (outline quads first).
//
// Layout: lines break at '\n' and, when wrapping is on and a width is set
// (dimensions or maximum line width), before a word that would pass it; CJK
// characters break anywhere, other text at spaces. The content size is the
// dimensions when set, else the widest line by the lines' total height.
//
// Fonts: a bitmap font (file or atlas), a TrueType file, or a system font by
// family name (found through fontconfig; the empty name is the default CJK
// face). Sizes are clamped to 1..256 px before glyphs are rendered.
//
// Effects: outline (stroked glyphs), shadow (the glyphs again, offset, in the
// shadow colour), underline (a bar under every line), italics (glyph quads
// sheared), bold (the glyphs again one pixel to the right).
#pragma once

#include <string>
#include <vector>

#include "engine/CCBlendFunc.h"
#include "engine/CCFontTypes.h"
#include "engine/CCGeometry.h"
#include "engine/CCNode.h"
#include "engine/CCTypes.h"

namespace cocos2d {

class FontAtlas;
class Sprite;
class Texture2D;

enum class LabelEffect { NORMAL = 0, OUTLINE, SHADOW, GLOW, ITALICS, BOLD, UNDERLINE, STRIKETHROUGH, ALL };

class Label : public Node {
public:
    enum class LabelType { TTF = 0, BMFONT, CHARMAP, STRING_TEXTURE, ATLAS = CHARMAP };
    // What happens when the text does not fit the dimensions.
    enum class Overflow { NONE = 0, CLAMP = 1, SHRINK = 2, RESIZE_HEIGHT = 3 };

    // Text in a system font by family name (fontconfig), at a size in pixels.
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    // The font file of a family name ("" = the default CJK face); empty when
    // fontconfig knows no face at all.
    static std::string findSystemFontFile(const std::string& family);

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

    // Text from a grid of equal character cells: the texture or image file
    // with the cell size and the first cell's character, or a property list
    // with "textureFilename", "itemWidth", "itemHeight" and "firstChar".
    static Label* createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    static Label* createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    static Label* createWithCharMap(const std::string& plistFile);

    Label();
    ~Label() override;

    bool setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    bool setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    bool setCharMap(const std::string& plistFile);
    // The text in a TrueType configuration or file (false when the font
    // cannot be loaded). The last flag of the file form is unused.
    bool initWithTTF(const TTFConfig& ttfConfig, const std::string& text, TextHAlignment hAlignment = TextHAlignment::LEFT,
                     int maxLineWidth = 0);
    bool initWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                     const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                     TextVAlignment vAlignment = TextVAlignment::TOP, bool unused = false);

    // fontSize 0 keeps the font's own size.
    virtual bool setBMFontFilePath(const std::string& bmfontPath, const Vec2& imageOffset = Vec2::ZERO,
                                   float fontSize = 0);
    const std::string& getBMFontFilePath() const { return _bmFontPath; }
    // Sizes are clamped to 1..256; 0 keeps the current size.
    void setBMFontSize(float fontSize);
    float getBMFontSize() const { return _bmFontSize; }
    bool setTTFConfig(const TTFConfig& ttfConfig);
    // Switches to a system font (label type STRING_TEXTURE).
    void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return _systemFont; }
    void setSystemFontSize(float fontSize);
    float getSystemFontSize() const { return _systemFontSize; }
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
    void setOverflow(Overflow overflow);
    Overflow getOverflow() const { return _overflow; }
    void enableWrap(bool enable);
    bool isWrapEnabled() const { return _wrap; }
    // Scale applied to shrink text into its box (1 unless SHRINK shrank it).
    float getRenderingScale() const { return _shrinkScale; }
    // The font's line height (0 without a font).
    float getLineHeight() const;

    // Glyph colour of TrueType and bitmap-font text, tinted by the node colour
    // (char-map glyphs keep their own colours and take the node colour only).
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    // TrueType only: a border of `outlineSize` pixels in `color` (size <= 0
    // keeps the colour only). Re-renders the glyphs with the new border.
    void enableOutline(const Color4B& color, int outlineSize = -1);
    const Color4B& getEffectColor() const { return _outlineColor; }
    int getOutlineSize() const { return _outlineSize; }
    // The shadow's offset when none is given.
    static Size defaultShadowOffset() { return Size(2, -2); }
    void enableShadow(const Color4B& shadowColor = Color4B::BLACK, const Size& offset = Size(2, -2),
                      int blurRadius = 0);
    bool isShadowEnabled() const { return _shadowEnabled; }
    const Color4B& getShadowColor() const { return _shadowColor; }
    const Size& getShadowOffset() const { return _shadowOffset; }
    int getShadowBlurRadius() const { return _shadowBlur; }
    // A glow in the colour (drawn as a two-pixel border of TrueType text).
    void enableGlow(const Color4B& glowColor);
    // A bar through the middle of every line.
    void enableStrikethrough();
    bool isStrikethroughEnabled() const { return _strikethrough; }
    // The effect enabled last (NORMAL when none).
    LabelEffect getLabelEffectType() const { return _currentEffect; }
    // Extra space after every letter.
    void setAdditionalKerning(float space);
    float getAdditionalKerning() const { return _additionalKerning; }
    // A line height of the label's own (> 0), in place of the font's.
    void setLineHeight(float height);
    // Breaks a line at any letter, not only at spaces.
    void setLineBreakWithoutSpace(bool breakWithoutSpace);
    // The font size the glyphs are made at (bitmap fonts: the size shown).
    float getRenderingFontSize() const;
    // Renders a system-font label again (after font changes on the system).
    void requestSystemFontRefresh();
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    bool isClipMarginEnabled() const { return _clipMarginEnabled; }
    void setClipMarginEnabled(bool enabled) { _clipMarginEnabled = enabled; }
    TextHAlignment getTextAlignment() const { return _hAlignment; }
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void enableUnderline();
    bool isUnderlineEnabled() const { return _underline; }
    void enableItalics();
    bool isItalicsEnabled() const { return _italics; }
    void enableBold();
    bool isBoldEnabled() const { return _bold; }
    // Every effect off.
    void disableEffect();
    void disableEffect(LabelEffect effect);

    // The sprite standing for letter `index` of the text (a child placed over
    // the glyph, drawn by the label itself); null for letters without a glyph.
    Sprite* getLetter(int index);

    void draw(Renderer* renderer, const AffineTransform& transform) override;

    // One laid-out glyph: its quad in the label's space and the texture rectangle.
    struct GlyphQuad {
        char32_t code = 0;
        Rect quad;   // label space, bottom-left origin
        Rect source; // texture pixels, top-left origin
        int textureID = 0;
        int line = 0;
        int index = 0;  // letter index in the text
    };
    const std::vector<GlyphQuad>& getGlyphQuads() const { return _quads; }
    const std::vector<GlyphQuad>& getOutlineQuads() const { return _outlineQuads; }
    // Underline bars in label space.
    const std::vector<Rect>& getUnderlines() const { return _underlines; }

    void updateContent();

protected:
    // Bitmap fonts drawn at another size than their own.
    virtual void updateBMFontScale();
    // Makes a bitmap-font atlas built elsewhere the label's font (type BMFONT).
    void installBMFontAtlas(FontAtlas* atlas, const std::string& path);
    float _bmfontScale = 1.f;
    float _bmFontSize = 0.f;

private:
    void setAtlas(FontAtlas* atlas);
    bool applyFontFile(const std::string& path, float size, LabelType type);
    void layout(float scale);
    void dropLetters();

    LabelType _labelType = LabelType::TTF;
    FontAtlas* _atlas = nullptr;
    std::string _bmFontPath;
    Vec2 _imageOffset;
    TTFConfig _ttfConfig;
    // The label's own copy of the custom glyphs: _ttfConfig.customGlyphs points
    // here, never into the caller's text (a script's string may be collected).
    std::string _customGlyphs;
    std::string _text;
    std::u32string _utf32;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    float _maxLineWidth = 0.f;
    Size _dimensions;
    float _lineSpacing = 0.f;
    Color4B _textColor = Color4B::WHITE;
    Color4B _outlineColor = Color4B::BLACK;
    int _outlineSize = 0;
    std::string _systemFont;
    float _systemFontSize = 12.f;
    Overflow _overflow = Overflow::NONE;
    bool _wrap = true;
    float _shrinkScale = 1.f;
    float _textWidth = 0.f;  // widest line
    bool _shadowEnabled = false;
    Color4B _shadowColor = Color4B::BLACK;
    Size _shadowOffset;
    int _shadowBlur = 0;
    bool _underline = false;
    bool _italics = false;
    bool _bold = false;
    bool _strikethrough = false;
    LabelEffect _currentEffect = LabelEffect::NORMAL;
    float _additionalKerning = 0.f;
    float _ownLineHeight = 0.f;
    bool _lineBreakWithoutSpace = false;
    bool _clipMarginEnabled = true;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    std::vector<Sprite*> _letters;  // retained, by letter index; null where unmade
    std::vector<Rect> _underlines;
    int _numLines = 0;
    std::vector<GlyphQuad> _quads;
    std::vector<GlyphQuad> _outlineQuads;
};

}  // namespace cocos2d
