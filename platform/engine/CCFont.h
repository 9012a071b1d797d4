// Fonts and their glyph atlases.
//
// A Font describes where glyphs come from (a bitmap-font file, a TrueType
// face, or a toolkit package); a FontAtlas holds the glyphs' letter
// definitions (where each one sits in which texture and how it is placed) and
// the textures. An atlas keeps its font alive; the font only points back.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "engine/CCFontTypes.h"
#include "engine/CCRef.h"

namespace cocos2d {

class FontAtlas;
class Texture2D;

// Rectangles and offsets in texture pixels / points. offsetY is measured down
// from the top of the line to the top of the glyph.
struct FontLetterDefinition {
    float U = 0.f;
    float V = 0.f;
    float width = 0.f;
    float height = 0.f;
    float offsetX = 0.f;
    float offsetY = 0.f;
    int textureID = 0;
    bool validDefinition = false;
    int xAdvance = 0;
    bool rotated = false;
};

class Font : public Ref {
public:
    // The atlas of this font (made on first request for fonts that make their
    // own; set from outside for fonts whose atlas is built by their owner).
    virtual FontAtlas* createFontAtlas() = 0;
    // Kerning before each letter of a text (one entry per letter, the first 0;
    // the caller delete[]s it), or null for none.
    virtual int* getHorizontalKerningForTextUTF32(const std::u32string& text, int& outNumLetters) const;
    virtual int getFontMaxHeight() const { return 0; }
    // Called by an atlas for letters it does not hold yet; fonts that render
    // glyphs on demand add them. False when nothing could be added.
    virtual bool renderLetters(FontAtlas* atlas, const std::u32string& letters);
    // The atlas is going away (fonts that remember their atlas forget it).
    virtual void atlasDestroyed(FontAtlas* /*atlas*/) {}
};

class FontAtlas : public Ref {
public:
    // Retains the font.
    explicit FontAtlas(Font& font);
    ~FontAtlas() override;

    void addLetterDefinition(char32_t code, const FontLetterDefinition& definition);
    // False when the letter has no definition (a definition marked invalid is
    // still returned, with true).
    bool getLetterDefinitionForChar(char32_t code, FontLetterDefinition& definition) const;
    // Asks the font for the letters of `text` it has not given yet.
    void prepareLetterDefinitions(const std::u32string& text);
    // Letters with an outline of their own (outlined TrueType fonts) keep it
    // under the same code here.
    void addOutlineDefinition(char32_t code, const FontLetterDefinition& definition);
    bool getOutlineDefinitionForChar(char32_t code, FontLetterDefinition& definition) const;
    bool hasOutlines() const { return !_outlineDefinitions.empty(); }

    // Retains the texture; a texture already in the slot is released.
    void addTexture(Texture2D* texture, int slot);
    Texture2D* getTexture(int slot) const;
    size_t getTextureCount() const { return _textures.size(); }

    void setLineHeight(float height) { _lineHeight = height; }
    float getLineHeight() const { return _lineHeight; }
    Font* getFont() const { return _font; }
    size_t getLetterCount() const { return _definitions.size(); }

private:
    Font* _font;
    std::unordered_map<char32_t, FontLetterDefinition> _definitions;
    std::unordered_map<char32_t, FontLetterDefinition> _outlineDefinitions;
    std::map<int, Texture2D*> _textures;
    float _lineHeight = 0.f;
};

// Shared atlases: one per bitmap-font file and one per TrueType face, size
// and outline, so labels of the same font share their glyph textures.
class FontAtlasCache {
public:
    // Null when the file cannot be read or is damaged (logged).
    static FontAtlas* getFontAtlasFNT(const std::string& fntFile);
    static FontAtlas* getFontAtlasTTF(const TTFConfig& config);
    // Drops the cache's references (atlases in use live on in their labels).
    static void purgeCachedData();
    static size_t getCachedCount();
};

// UTF-8 to code points; false (with what was decoded so far) on a bad sequence.
bool UTF8ToUTF32(const std::string& utf8, std::u32string& out);
// Code points to UTF-8; false (with what was encoded so far) on a surrogate or a
// value beyond U+10FFFF.
bool UTF32ToUTF8(const std::u32string& text, std::string& out);

}  // namespace cocos2d
