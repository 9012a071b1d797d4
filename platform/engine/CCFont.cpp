/*
 * Keeps glyph atlases for text drawing and converts strings between UTF-8 and UTF-32. An atlas
 * maps code points to letter definitions and slots to textures, and asks its font to render the
 * characters it lacks. Atlas and textures are reference counted: the atlas holds its font and
 * textures, while a process-wide map holds one reference to each cached atlas until a purge. Cache
 * lookups resolve the font path first, then build and store an atlas only on a miss.
 */
#include "engine/CCFont.h"

#include <cstdio>
#include <string>
#include <unordered_map>

#include "engine/CCFileUtils.h"
#include "engine/CCFontFNT.h"
#include "engine/CCFontFreeType.h"
#include "engine/CCTexture2D.h"

namespace cocos2d {

// Default for fonts without kerning: the count is zeroed along with the null result, so a caller
// looping over it reads nothing.
int* Font::getHorizontalKerningForTextUTF32(const std::u32string& /*text*/, int& outNumLetters) const {
    outNumLetters = 0;
    return nullptr;
}

bool Font::renderLetters(FontAtlas* /*atlas*/, const std::u32string& /*letters*/) { return false; }

FontAtlas::FontAtlas(Font& font) : _font(&font) { _font->retain(); }

FontAtlas::~FontAtlas() {
    for (auto& [slot, texture] : _textures) texture->release();
    // The font must hear of this before the release below, which may drop the last reference to
    // it.
    _font->atlasDestroyed(this);
    _font->release();
}

void FontAtlas::addLetterDefinition(char32_t code, const FontLetterDefinition& definition) {
    _definitions[code] = definition;
}

bool FontAtlas::getLetterDefinitionForChar(char32_t code, FontLetterDefinition& definition) const {
    auto it = _definitions.find(code);
    if (it == _definitions.end()) {
        // Overwrites the caller's value on a miss, so a definition reused across a loop can't
        // carry over the previous letter's data.
        definition = FontLetterDefinition();
        return false;
    }
    definition = it->second;
    return true;
}

// Outline entries live in their own table, and prepareLetterDefinitions does not consult it when
// deciding what is missing.
void FontAtlas::addOutlineDefinition(char32_t code, const FontLetterDefinition& definition) {
    _outlineDefinitions[code] = definition;
}

bool FontAtlas::getOutlineDefinitionForChar(char32_t code, FontLetterDefinition& definition) const {
    auto it = _outlineDefinitions.find(code);
    if (it == _outlineDefinitions.end()) {
        definition = FontLetterDefinition();
        return false;
    }
    definition = it->second;
    return true;
}

void FontAtlas::prepareLetterDefinitions(const std::u32string& text) {
    std::u32string missing;
    for (char32_t c : text) {
        // Each missing character is requested once, and line breaks are not requested at all. With
        // 'a' already defined, "abba\n" asks the font for just "b".
        if (c == U'\n' || _definitions.count(c) != 0 || missing.find(c) != std::u32string::npos) continue;
        missing.push_back(c);
    }
    if (!missing.empty()) _font->renderLetters(this, missing);
}

void FontAtlas::addTexture(Texture2D* texture, int slot) {
    if (texture == nullptr) return;
    // Retaining before the old texture is released keeps the object alive when the same texture is
    // set again in its slot.
    texture->retain();
    auto it = _textures.find(slot);
    if (it != _textures.end()) {
        it->second->release();
        it->second = texture;
    } else {
        _textures.emplace(slot, texture);
    }
}

Texture2D* FontAtlas::getTexture(int slot) const {
    auto it = _textures.find(slot);
    return it == _textures.end() ? nullptr : it->second;
}

namespace {

// Never destroyed: atlases cached until exit stay reachable, and nothing runs
// after static destruction with a dead map.
std::unordered_map<std::string, FontAtlas*>& atlasCache() {
    static auto* cache = new std::unordered_map<std::string, FontAtlas*>();
    return *cache;
}

// Returns a borrowed pointer; the map keeps its reference.
FontAtlas* cached(const std::string& key) {
    auto it = atlasCache().find(key);
    return it == atlasCache().end() ? nullptr : it->second;
}

}  // namespace

// Atlases are kept by the file found, so one made earlier from a file the
// scripts' rule refuses now is not handed out by its name.
FontAtlas* FontAtlasCache::getFontAtlasFNT(const std::string& fntFile) {
    const std::string full = FileUtils::getInstance()->fullPathForFilename(fntFile);
    if (full.empty()) return nullptr;
    const std::string key = "fnt:" + full;
    if (FontAtlas* atlas = cached(key)) return atlas;
    FontFNT* font = FontFNT::create(fntFile);
    if (font == nullptr) return nullptr;
    FontAtlas* atlas = font->createFontAtlas();
    if (atlas == nullptr) return nullptr;
    // This reference belongs to the cache and is given back in purgeCachedData. Failures return
    // earlier and are not stored, so a later call tries again.
    atlas->retain();
    atlasCache()[key] = atlas;
    return atlas;
}

FontAtlas* FontAtlasCache::getFontAtlasTTF(const TTFConfig& config) {
    char size[32];
    // %g drops trailing zeros, so 12.0 gives "12" and 12.5 gives "12.5" in the key.
    std::snprintf(size, sizeof size, "%g", static_cast<double>(config.fontSize));
    FileUtils::EngineFileRead fontLoader;
    const std::string full = FileUtils::getInstance()->fullPathForFilename(config.fontFilePath);
    if (full.empty()) return nullptr;
    const std::string key = "ttf:" + full + "|" + size + "|" + std::to_string(config.outlineSize);
    if (FontAtlas* atlas = cached(key)) return atlas;
    FontFreeType* font = FontFreeType::create(config.fontFilePath, config.fontSize, config.outlineSize);
    if (font == nullptr) return nullptr;
    FontAtlas* atlas = font->createFontAtlas();
    if (atlas == nullptr) return nullptr;
    atlas->retain();
    atlasCache()[key] = atlas;
    return atlas;
}

void FontAtlasCache::purgeCachedData() {
    // The entries are moved to a local map first, so a destructor that reaches the cache can't
    // disturb the loop. Atlases retained elsewhere outlive the purge.
    auto cache = std::move(atlasCache());
    atlasCache().clear();
    for (auto& [key, atlas] : cache) atlas->release();
}

size_t FontAtlasCache::getCachedCount() { return atlasCache().size(); }

// Strict decoder: on false, out still holds the code points decoded before the bad sequence.
bool UTF8ToUTF32(const std::string& utf8, std::u32string& out) {
    out.clear();
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        char32_t cp;
        size_t len;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
        } else {
            return false;
        }
        if (i + len > n) return false;
        for (size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Smallest code point allowed for each sequence length. C0 80 decodes to 0, below 0x80, so
        // this overlong form is rejected, as are surrogates and values past 0x10FFFF.
        static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        out.push_back(cp);
        i += len;
    }
    return true;
}

bool UTF32ToUTF8(const std::u32string& text, std::string& out) {
    out.clear();
    out.reserve(text.size());
    for (char32_t c : text) {
        // Same limits as the decoder; on failure out keeps the text encoded so far.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // U+00E9 becomes C3 A9: the top bits give 3, the low six 0x29.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return true;
}

}  // namespace cocos2d
