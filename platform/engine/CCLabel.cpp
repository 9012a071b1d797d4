/*
 * Turns a string into positioned glyph quads and draws them, with fonts from TrueType files,
 * system fonts, bitmap fonts or a ready atlas. Setters that affect geometry end in updateContent,
 * which drops the letter sprites and runs layout, again at smaller scales when the text must
 * shrink. layout breaks the text into lines, aligns them and fills the quad and bar lists in label
 * coordinates, y upwards. draw only reads those lists, so colours, shadow, bold and italics need
 * no new layout. The label holds one reference to its atlas, and every glyph is looked up there.
 */
#include "engine/CCLabel.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "engine/CCFileUtils.h"
#include "engine/CCFont.h"
#include "engine/CCFontFNT.h"
#include "engine/CCLog.h"
#include "engine/CCRenderer.h"
#include "engine/CCSprite.h"

namespace cocos2d {

namespace {

// The face every label falls back to: Chinese text must show.
constexpr const char* kDefaultFamily = "WenQuanYi Micro Hei";
// Horizontal shear of italic glyphs per unit of height above the baseline.
constexpr float kItalicShear = 0.21f;

// Decides where lines may break: layout treats each of these characters as a unit of its own, so a
// line can end after any of them. The ranges also take in CJK punctuation, kana, Hangul and the
// fullwidth forms.
bool isCJK(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Scales one colour channel by another as fractions of 255, rounding down: 200 by 128 gives 100,
// and 255 leaves the other value unchanged.
uint8_t mul(uint8_t a, uint8_t b) { return static_cast<uint8_t>(static_cast<unsigned>(a) * b / 255u); }

// The finite test comes first because std::clamp passes NaN through.
float clampSize(float size) {
    if (!std::isfinite(size)) return 12.f;
    return std::clamp(size, 1.f, 256.f);
}

}  // namespace

// Asks fontconfig for the file that best matches the family and caches the answer under the
// requested name. Failures are cached too, as an empty path, so a missing family is searched for
// and logged once. The lock covers the cache and the fontconfig calls.
std::string Label::findSystemFontFile(const std::string& family) {
    static std::mutex mutex;
    static auto* cache = new std::unordered_map<std::string, std::string>();
    std::lock_guard<std::mutex> lock(mutex);
    // The font the engine picks is opened as a font for scripts too,
    // wherever it lies (not read as bytes: FileUtils::EngineFileRead).
    auto allowed = [](const std::string& file) -> std::string {
        if (!file.empty()) FileUtils::getInstance()->allowEngineFile(file);
        return file;
    };
    // Cached hits go through allowed as well, so every file handed out has been permitted.
    auto it = cache->find(family);
    if (it != cache->end()) return allowed(it->second);
    std::string file;
    if (FcInit()) {
        const std::string name = family.empty() ? kDefaultFamily : family;
        // Families are tried in the order they are added, so the default only serves when the
        // requested one is not found.
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
        // A name the system does not know still shows Chinese text.
        if (name != kDefaultFamily)
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kDefaultFamily));
        // FcFontMatch expects a pattern that has been through both substitutions; they apply the
        // system's configuration and fill in unset properties.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        if (match != nullptr) {
            FcChar8* path = nullptr;
            // The returned path belongs to the match pattern, so it is copied into file before the
            // pattern is destroyed.
            if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr)
                file = reinterpret_cast<const char*>(path);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    if (file.empty()) log("Label: no system font for '%s'", family.c_str());
    (*cache)[family] = file;
    return allowed(file);
}

Label* Label::create() {
    auto* label = new Label();
    label->init();
    label->autorelease();
    return label;
}

// The label enters the autorelease pool before the font is tried, so returning nullptr on failure
// leaks nothing. Alignment and width are assigned directly, and the closing setString does the
// layout that takes them in.
Label* Label::createWithBMFont(const std::string& bmfontPath, const std::string& text, TextHAlignment hAlignment,
                               int maxLineWidth, const Vec2& imageOffset) {
    auto* label = new Label();
    label->init();
    label->autorelease();
    if (!label->setBMFontFilePath(bmfontPath, imageOffset)) return nullptr;
    label->_hAlignment = hAlignment;
    label->_maxLineWidth = static_cast<float>(std::max(0, maxLineWidth));
    label->setString(text);
    return label;
}

Label* Label::createWithTTF(const TTFConfig& ttfConfig, const std::string& text, TextHAlignment hAlignment,
                            int maxLineWidth) {
    auto* label = new Label();
    label->init();
    label->autorelease();
    if (!label->setTTFConfig(ttfConfig)) return nullptr;
    label->_hAlignment = hAlignment;
    label->_maxLineWidth = static_cast<float>(std::max(0, maxLineWidth));
    label->setString(text);
    return label;
}

// Builds the label with an empty string first, so that the real text is laid out with the box and
// vertical alignment in place. Negative box sizes become 0, which means no fixed size.
Label* Label::createWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    TTFConfig config;
    config.fontFilePath = fontFilePath;
    config.fontSize = fontSize;
    Label* label = createWithTTF(config, std::string(), hAlignment, 0);
    if (label == nullptr) return nullptr;
    label->_vAlignment = vAlignment;
    label->_dimensions = Size(std::max(0.f, dimensions.width), std::max(0.f, dimensions.height));
    label->setString(text);
    return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new Label();
    label->init();
    label->autorelease();
    // Must be set before setSystemFontName, which loads the font at this size.
    label->_systemFontSize = clampSize(fontSize);
    label->_hAlignment = hAlignment;
    label->_vAlignment = vAlignment;
    label->_dimensions = Size(std::max(0.f, dimensions.width), std::max(0.f, dimensions.height));
    label->setSystemFontName(font);
    // setSystemFontName reports no result; a label still without an atlas means that no font could
    // be loaded.
    if (label->_atlas == nullptr) return nullptr;
    label->setString(text);
    return label;
}

Label::Label() = default;

Label::~Label() {
    dropLetters();
    if (_atlas) _atlas->release();
}

// Retains the new atlas before releasing the old one, so the label holds exactly one reference.
// Null just gives up the current atlas. Callers must run updateContent afterwards, since the quads
// refer to textures of the old atlas.
void Label::setAtlas(FontAtlas* atlas) {
    if (atlas == _atlas) return;
    if (atlas) atlas->retain();
    if (_atlas) _atlas->release();
    _atlas = atlas;
}

// Returns false before changing the label when the font cannot be loaded, so the old font stays.
bool Label::setBMFontFilePath(const std::string& bmfontPath, const Vec2& imageOffset, float fontSize) {
    // Atlases are shared per file; an image offset makes a font of its own.
    FontAtlas* atlas = nullptr;
    FontFNT* font = nullptr;
    if (imageOffset == Vec2::ZERO) {
        atlas = FontAtlasCache::getFontAtlasFNT(bmfontPath);
        if (atlas) font = dynamic_cast<FontFNT*>(atlas->getFont());
    } else if ((font = FontFNT::create(bmfontPath, imageOffset)) != nullptr) {
        atlas = font->createFontAtlas();
    }
    if (atlas == nullptr) return false;
    _imageOffset = imageOffset;
    const float own = font ? static_cast<float>(font->getConfiguration().fontSize) : 0.f;
    // Size 0 or less means the size stored in the font file. A font made at 24 and asked for at 36
    // gets scale 1.5 below.
    _bmFontSize = fontSize > 0 ? std::min(fontSize, 256.f) : own;
    installBMFontAtlas(atlas, bmfontPath);
    // installBMFontAtlas has already laid the text out with the previous scale, so a second layout
    // is needed once the new one is known.
    if (font && own > 0 && _bmFontSize > 0) {
        _bmfontScale = _bmFontSize / own;
        updateContent();
    }
    return true;
}

void Label::installBMFontAtlas(FontAtlas* atlas, const std::string& path) {
    setAtlas(atlas);
    _labelType = LabelType::BMFONT;
    _bmFontPath = path;
    _outlineSize = 0;
    updateBMFontScale();
    updateContent();
}

void Label::updateBMFontScale() {
    if (_labelType != LabelType::BMFONT) _bmfontScale = 1.f;
}

void Label::setBMFontSize(float fontSize) {
    // Size 0 (or nonsense) keeps the size the font was set with.
    if (std::isfinite(fontSize) && fontSize > 0) _bmFontSize = std::clamp(fontSize, 1.f, 256.f);
    if (_labelType != LabelType::BMFONT) return;
    // The label's own bitmap fonts scale against their file's size; others decide in updateBMFontScale.
    if (auto* fnt = _atlas ? dynamic_cast<FontFNT*>(_atlas->getFont()) : nullptr) {
        const int own = fnt->getConfiguration().fontSize;
        _bmfontScale = own > 0 && _bmFontSize > 0 ? _bmFontSize / static_cast<float>(own) : 1.f;
    } else {
        updateBMFontScale();
    }
    updateContent();
}

// Common path to a TrueType atlas, for font files and system fonts alike. Glyph set, custom glyphs
// and distance field come from _ttfConfig and the outline from _outlineSize, so callers set those
// first. Members change only after the atlas is obtained: on false the label still shows its old
// font, and a caller that changed _outlineSize has to put it back.
bool Label::applyFontFile(const std::string& path, float size, LabelType type) {
    TTFConfig config = _ttfConfig;
    config.fontFilePath = path;
    config.fontSize = clampSize(size);
    config.outlineSize = _outlineSize;
    FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(config);
    if (atlas == nullptr) return false;
    setAtlas(atlas);
    _labelType = type;
    _ttfConfig = config;
    _bmFontPath.clear();
    _bmfontScale = 1.f;
    updateContent();
    return true;
}

bool Label::setTTFConfig(const TTFConfig& ttfConfig) {
    const int keep = _outlineSize;
    _outlineSize = std::clamp(ttfConfig.outlineSize, 0, 32);
    TTFConfig config = ttfConfig;
    config.outlineSize = _outlineSize;
    // These go into _ttfConfig before applyFontFile, which starts from a copy of it and replaces
    // only path, size and outline.
    _ttfConfig.glyphs = config.glyphs;
    // Copied through a temporary: the text may be our own copy (a config read back and set again).
    std::string glyphs = config.customGlyphs != nullptr ? std::string(config.customGlyphs) : std::string();
    _customGlyphs.swap(glyphs);
    // Points into _customGlyphs, so it has to be taken after the swap. Changing that string
    // anywhere else would leave this pointer stale.
    _ttfConfig.customGlyphs = config.customGlyphs != nullptr ? _customGlyphs.c_str() : nullptr;
    _ttfConfig.distanceFieldEnabled = config.distanceFieldEnabled;
    if (applyFontFile(config.fontFilePath, config.fontSize, LabelType::TTF)) return true;
    _outlineSize = keep;
    return false;
}

// When the font is not available the label logs it and keeps whatever atlas it had.
void Label::setSystemFontName(const std::string& font) {
    _systemFont = font;
    const std::string file = findSystemFontFile(font);
    if (file.empty() || !applyFontFile(file, _systemFontSize, LabelType::STRING_TEXTURE))
        log("Label: system font '%s' not available", font.c_str());
}

// For labels of another type only the size is remembered, and the next setSystemFontName uses it.
void Label::setSystemFontSize(float fontSize) {
    _systemFontSize = clampSize(fontSize);
    if (_labelType == LabelType::STRING_TEXTURE && _atlas != nullptr)
        applyFontFile(_ttfConfig.fontFilePath, _systemFontSize, LabelType::STRING_TEXTURE);
}

void Label::setFontAtlas(FontAtlas* atlas) {
    setAtlas(atlas);
    _labelType = LabelType::ATLAS;
    _bmFontPath.clear();
    _bmfontScale = 1.f;
    updateContent();
}

// Converts the text to UTF-32 once; glyph indices, kerning and getLetter all count in these code
// points, not in bytes.
void Label::setString(const std::string& text) {
    // Empty text passes even when unchanged, because the create methods rely on this call to lay
    // out a label whose fields they have just assigned.
    if (text == _text && !_text.empty()) return;
    _text = text;
    if (!UTF8ToUTF32(text, _utf32)) log("Label: text is not valid UTF-8, shown up to the first bad byte");
    updateContent();
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    // Unchanged values return early, here and in most setters below: a new layout is costly and
    // drops the sprites handed out by getLetter.
    if (hAlignment == _hAlignment && vAlignment == _vAlignment) return;
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    updateContent();
}

void Label::setMaxLineWidth(float width) {
    _maxLineWidth = std::max(0.f, width);
    updateContent();
}

void Label::setDimensions(float width, float height) {
    const Size dims(std::max(0.f, width), std::max(0.f, height));
    if (dims.width == _dimensions.width && dims.height == _dimensions.height) return;
    _dimensions = dims;
    updateContent();
}

void Label::setLineSpacing(float spacing) {
    if (spacing == _lineSpacing) return;
    _lineSpacing = spacing;
    updateContent();
}

void Label::setOverflow(Overflow overflow) {
    if (overflow == _overflow) return;
    _overflow = overflow;
    updateContent();
}

void Label::enableWrap(bool enable) {
    if (enable == _wrap) return;
    _wrap = enable;
    updateContent();
}

float Label::getLineHeight() const {
    if (_ownLineHeight > 0) return _ownLineHeight;
    return _atlas ? _atlas->getLineHeight() * _bmfontScale : 0.f;
}

// The colour is applied in draw, so no layout is needed.
void Label::setTextColor(const Color4B& color) { _textColor = color; }

// The outline is part of the TrueType atlas, so a new size means fetching another atlas. The
// colour is stored first and takes effect even when the size is unchanged, 0, or the label uses
// another font type. Size 0 keeps the present outline; disableEffect removes it.
void Label::enableOutline(const Color4B& color, int outlineSize) {
    _outlineColor = color;
    _currentEffect = LabelEffect::OUTLINE;
    const bool ttf = _labelType == LabelType::TTF || _labelType == LabelType::STRING_TEXTURE;
    const int size = std::clamp(outlineSize, 0, 32);
    if (!ttf || size <= 0 || size == _outlineSize) return;
    const int keep = _outlineSize;
    _outlineSize = size;
    if (!applyFontFile(_ttfConfig.fontFilePath, _ttfConfig.fontSize, _labelType)) {
        _outlineSize = keep;
        log("Label: outline of size %d not available", size);
    }
}

void Label::enableShadow(const Color4B& shadowColor, const Size& offset, int blurRadius) {
    _shadowEnabled = true;
    _currentEffect = LabelEffect::SHADOW;
    _shadowColor = shadowColor;
    _shadowOffset = offset;
    _shadowBlur = blurRadius;
}

void Label::enableUnderline() {
    _currentEffect = LabelEffect::UNDERLINE;
    if (_underline) return;
    _underline = true;
    // The bars are built by layout, unlike shadow, bold and italics, which draw applies by itself.
    updateContent();
}

void Label::enableItalics() {
    _italics = true;
    _currentEffect = LabelEffect::ITALICS;
}

void Label::enableBold() {
    _bold = true;
    _currentEffect = LabelEffect::BOLD;
}

// Switches off the effects one by one. An outline, an underline and a strikethrough each cause a
// layout of their own if they were on.
void Label::disableEffect() {
    for (LabelEffect e : {LabelEffect::OUTLINE, LabelEffect::SHADOW, LabelEffect::ITALICS, LabelEffect::BOLD,
                          LabelEffect::UNDERLINE, LabelEffect::STRIKETHROUGH})
        disableEffect(e);
    _currentEffect = LabelEffect::NORMAL;
}

void Label::disableEffect(LabelEffect effect) {
    switch (effect) {
        case LabelEffect::OUTLINE:
            // An atlas without the outline is fetched, the reverse of enableOutline. With no
            // outline set, nothing is reloaded.
            if (_outlineSize > 0 && (_labelType == LabelType::TTF || _labelType == LabelType::STRING_TEXTURE)) {
                _outlineSize = 0;
                applyFontFile(_ttfConfig.fontFilePath, _ttfConfig.fontSize, _labelType);
            }
            break;
        case LabelEffect::SHADOW:
            _shadowEnabled = false;
            break;
        case LabelEffect::ITALICS:
            _italics = false;
            break;
        case LabelEffect::BOLD:
            _bold = false;
            break;
        case LabelEffect::UNDERLINE:
            if (_underline) {
                _underline = false;
                updateContent();
            }
            break;
        case LabelEffect::STRIKETHROUGH:
            if (_strikethrough) {
                _strikethrough = false;
                updateContent();
            }
            break;
        case LabelEffect::GLOW:
            disableEffect(LabelEffect::OUTLINE);
            break;
        case LabelEffect::ALL:
            disableEffect();
            break;
        default:
            break;
    }
}

// Takes each sprite out of the node tree and then gives up the label's own reference from
// getLetter. Slots never asked for are null.
void Label::dropLetters() {
    for (Sprite* letter : _letters) {
        if (letter == nullptr) continue;
        letter->removeFromParent();
        letter->release();
    }
    _letters.clear();
}

// Makes the sprite for one character on first request and returns the same one until the next
// layout. updateContent drops it, so a caller must not hold the pointer across a text or font
// change without retaining it.
Sprite* Label::getLetter(int index) {
    if (index < 0 || static_cast<size_t>(index) >= _utf32.size() || _atlas == nullptr) return nullptr;
    // The list is empty after each layout; it grows here to one slot per code point.
    if (_letters.size() != _utf32.size()) _letters.resize(_utf32.size(), nullptr);
    if (Sprite* made = _letters[static_cast<size_t>(index)]) return made;
    // Characters without a quad give nullptr: spaces, line breaks, empty glyphs and letters hidden
    // by Overflow::CLAMP.
    auto it = std::find_if(_quads.begin(), _quads.end(), [&](const GlyphQuad& q) { return q.index == index; });
    if (it == _quads.end()) return nullptr;
    Texture2D* texture = _atlas->getTexture(it->textureID);
    Sprite* letter = texture ? Sprite::createWithTexture(texture, it->source) : Sprite::create();
    if (letter == nullptr) return nullptr;
    letter->setAnchorPoint(Vec2(0.5f, 0.5f));
    letter->setPosition(Vec2(it->quad.getMidX(), it->quad.getMidY()));
    // Makes the sprite cover the drawn glyph: a 20 wide source drawn 30 wide gets scale 1.5. The
    // test avoids dividing by zero.
    if (it->source.size.width > 0 && it->source.size.height > 0)
        letter->setScale(it->quad.size.width / it->source.size.width, it->quad.size.height / it->source.size.height);
    // The label draws its glyphs itself; the sprite marks the place.
    letter->setVisible(false);
    addChild(letter);
    // A second reference beside the parent's, so the pointer in _letters stays valid if the sprite
    // is removed from the label. dropLetters releases it.
    letter->retain();
    _letters[static_cast<size_t>(index)] = letter;
    return letter;
}

// Has to follow any change that moves or replaces glyphs. Shrinking starts again from full size
// each time, so text that was reduced grows back when the box or the text allows it.
void Label::updateContent() {
    dropLetters();
    _shrinkScale = 1.f;
    layout(_bmfontScale);
    if (_overflow != Overflow::SHRINK || _atlas == nullptr || _utf32.empty()) return;
    // Shrink: scale the glyphs down until the text fits its box.
    auto fits = [&] {
        float height = 0.f, width = 0.f;
        for (const GlyphQuad& q : _quads) {
            width = std::max(width, q.quad.getMaxX());
            height = std::min(height, q.quad.getMinY());
        }
        // Line spacing is not scaled, matching layout. Half a unit of slack absorbs rounding.
        const bool heightOk = _dimensions.height <= 0 || _numLines == 0 ||
                              static_cast<float>(_numLines) * getLineHeight() * _shrinkScale +
                                      static_cast<float>(_numLines - 1) * _lineSpacing <=
                                  _dimensions.height + 0.5f;
        // Width is tested only without wrapping; with it, the lines were already broken to the
        // box.
        const bool widthOk = _dimensions.width <= 0 || _wrap || _textWidth <= _dimensions.width + 0.5f;
        return heightOk && widthOk;
    };
    // Two lines of 20 in a box 30 high with no spacing go through 0.9 and 0.81 to 0.729, where
    // 29.2 fits. The loop gives up after at most 22 steps, at about 0.098, so very long text can
    // still overflow.
    while (!fits() && _shrinkScale > 0.1f) {
        _shrinkScale *= 0.9f;
        layout(_bmfontScale * _shrinkScale);
    }
}

// Works in passes: break the text into lines, measure the lines, size the box, then place quads
// and bars. scale multiplies every font measure, but not line spacing or additional kerning. The
// lists are cleared first, so it can be run repeatedly, as shrinking does.
void Label::layout(float scale) {
    _quads.clear();
    _outlineQuads.clear();
    _underlines.clear();
    _numLines = 0;
    _textWidth = 0.f;
    if (_atlas == nullptr) {
        setContentSize(_dimensions);
        return;
    }
    _atlas->prepareLetterDefinitions(_utf32);
    int kernCount = 0;
    // The unique_ptr takes over the array. It may be null or shorter than the text, and kernAt
    // then answers 0.
    std::unique_ptr<int[]> kerning(_atlas->getFont()->getHorizontalKerningForTextUTF32(_utf32, kernCount));
    auto kernAt = [&](size_t i) {
        return kerning && i < static_cast<size_t>(kernCount) ? static_cast<float>(kerning[i]) * scale : 0.f;
    };
    auto advanceOf = [&](size_t i) {
        FontLetterDefinition def;
        _atlas->getLetterDefinitionForChar(_utf32[i], def);
        return static_cast<float>(def.xAdvance) * scale + kernAt(i) + _additionalKerning;
    };

    // A character after line breaking: its index in the text, its x from the start of the line
    // before alignment, and its line.
    struct Placed {
        size_t index;
        float x;
        int line;
    };
    std::vector<Placed> placed;
    std::vector<float> lineWidths;
    // The box width takes precedence over _maxLineWidth; 0 means that lines break only at line
    // feeds.
    const float wrap = !_wrap ? 0.f : (_dimensions.width > 0 ? _dimensions.width : _maxLineWidth);
    float pen = 0.f;
    float inkEnd = 0.f;  // pen after the last non-space letter of the line
    int line = 0;
    bool wrappedStart = false;
    // Closes the current line. A wrapped line is measured to its last letter, so the spaces at the
    // break do not disturb centring; a line ended by a line feed counts its trailing spaces. With
    // width 50 and advances of 10, "ab cdef" gives widths 20 and 40.
    auto newLine = [&](bool wrapped) {
        lineWidths.push_back(wrapped ? inkEnd : pen);
        ++line;
        pen = inkEnd = 0.f;
        wrappedStart = wrapped;
    };
    const size_t n = _utf32.size();
    size_t i = 0;
    while (i < n) {
        const char32_t c = _utf32[i];
        if (c == U'\n') {
            newLine(false);
            ++i;
            continue;
        }
        // Finds the next unit that should stay together, from i up to j: a run of spaces, a word,
        // or a single character. _lineBreakWithoutSpace makes each letter a unit, so words may be
        // broken anywhere.
        size_t j = i + 1;
        if (c == U' ') {
            while (j < n && _utf32[j] == U' ') ++j;
        } else if (!isCJK(c) && !_lineBreakWithoutSpace) {
            while (j < n && _utf32[j] != U'\n' && _utf32[j] != U' ' && !isCJK(_utf32[j])) ++j;
        }
        // Spaces move the pen but are never placed, so they get no quad and never start a new line
        // themselves.
        if (c == U' ') {
            if (!(wrappedStart && pen == 0.f))
                for (size_t k = i; k < j; ++k) pen += advanceOf(k);
            i = j;
            continue;
        }
        float unit = 0.f;
        for (size_t k = i; k < j; ++k) unit += advanceOf(k);
        // Moves the whole unit to the next line if it does not fit. Requiring pen > 0 avoids an
        // empty line before a unit that is wider than any line.
        if (wrap > 0 && pen > 0 && pen + unit > wrap) newLine(true);
        for (size_t k = i; k < j; ++k) {
            const float adv = advanceOf(k);
            // Breaks such an overlong word between letters: seven letters of 10 in a width of 50
            // give five on the first line and two on the next.
            if (wrap > 0 && pen > 0 && pen + adv > wrap) newLine(true);
            placed.push_back({k, pen + kernAt(k), line});
            pen += adv;
            inkEnd = pen;
        }
        i = j;
    }
    // The last line is not closed by newLine, so its width is added here. Empty text counts as 0
    // lines, and "a" followed by a line feed as 2.
    lineWidths.push_back(pen);
    _numLines = n == 0 ? 0 : line + 1;
    // TrueType lines end where the last glyph's ink ends, not at its advance:
    // the box hugs the drawn text. Bitmap glyph cells keep their advances.
    if (_labelType == LabelType::TTF || _labelType == LabelType::STRING_TEXTURE) {
        std::vector<float> ink(lineWidths.size(), 0.f);
        for (const Placed& p : placed) {
            FontLetterDefinition def;
            if (!_atlas->getLetterDefinitionForChar(_utf32[p.index], def) || !def.validDefinition || def.width <= 0)
                continue;
            // A glyph at 30 with offset 1 and width 8 ends at 39, even if its advance would carry
            // the pen to 42. The outline glyph reaches further and is counted below, so borders
            // stay inside the box.
            float right = p.x + (def.offsetX + def.width) * scale;
            FontLetterDefinition border;
            if (_atlas->getOutlineDefinitionForChar(_utf32[p.index], border) && border.validDefinition)
                right = std::max(right, p.x + (border.offsetX + border.width) * scale);
            float& lineInk = ink[static_cast<size_t>(p.line)];
            lineInk = std::max(lineInk, std::ceil(right));
        }
        // Lines without ink, such as those holding only spaces, keep the width of their advances.
        for (size_t l = 0; l < ink.size(); ++l)
            if (ink[l] > 0) lineWidths[l] = ink[l];
    }

    const float lineHeight = (_ownLineHeight > 0 ? _ownLineHeight : _atlas->getLineHeight()) * scale;
    float maxWidth = 0.f;
    for (float w : lineWidths) maxWidth = std::max(maxWidth, w);
    _textWidth = maxWidth;
    const float textHeight =
        _numLines == 0 ? 0.f : _numLines * lineHeight + static_cast<float>(_numLines - 1) * _lineSpacing;
    // A fixed box height replaces the height of the text, except with RESIZE_HEIGHT, which always
    // follows the text.
    float contentHeight = _dimensions.height > 0 ? _dimensions.height : textHeight;
    if (_overflow == Overflow::RESIZE_HEIGHT) contentHeight = textHeight;
    const Size content(_dimensions.width > 0 ? _dimensions.width : maxWidth, contentHeight);
    // Height of the first line's top edge above the bottom of the box. With a box of 100 and text
    // of 40 it is 100 for top, 70 for centre and 40 for bottom alignment.
    float top = content.height;
    if (_vAlignment == TextVAlignment::CENTER)
        top = std::round((content.height + textHeight) / 2.f);
    else if (_vAlignment == TextVAlignment::BOTTOM)
        top = textHeight;

    // Left edge of a line in the box. Centring rounds to whole units, which keeps glyphs off
    // fractional positions.
    auto lineX = [&](int ln) {
        const float lineWidth = lineWidths[static_cast<size_t>(ln)];
        if (_hAlignment == TextHAlignment::CENTER) return std::round((content.width - lineWidth) / 2.f);
        if (_hAlignment == TextHAlignment::RIGHT) return content.width - lineWidth;
        return 0.f;
    };
    auto lineTopOf = [&](int ln) { return top - static_cast<float>(ln) * (lineHeight + _lineSpacing); };
    // Clamp hides letters that leave the box.
    const bool clamp = _overflow == Overflow::CLAMP;
    // A letter or bar is dropped whole, not cut, once it sticks out more than one unit. Directions
    // without a fixed size are not checked.
    auto outside = [&](const Rect& r) {
        if (!clamp) return false;
        if (_dimensions.height > 0 && (r.getMinY() < -1.f || r.getMaxY() > content.height + 1.f)) return true;
        if (_dimensions.width > 0 && (r.getMinX() < -1.f || r.getMaxX() > content.width + 1.f)) return true;
        return false;
    };

    for (const Placed& p : placed) {
        const float x0 = lineX(p.line);
        const float lineTop = lineTopOf(p.line);
        // Glyph offsets run down from the top of the line while label y runs up: with the line top
        // at 40, offsetY 4 and height 16 the quad spans 20 to 36. The source rectangle stays in
        // unscaled texture units.
        auto add = [&](const FontLetterDefinition& def, std::vector<GlyphQuad>& out) {
            if (!def.validDefinition || def.width <= 0 || def.height <= 0 || !_atlas->getTexture(def.textureID))
                return;
            GlyphQuad q;
            q.code = _utf32[p.index];
            q.quad = Rect(x0 + p.x + def.offsetX * scale, lineTop - (def.offsetY + def.height) * scale,
                          def.width * scale, def.height * scale);
            q.source = Rect(def.U, def.V, def.width, def.height);
            q.textureID = def.textureID;
            q.line = p.line;
            q.index = static_cast<int>(p.index);
            if (!outside(q.quad)) out.push_back(q);
        };
        FontLetterDefinition def;
        // Outline glyphs go into their own list, so draw can put all borders beneath all letters
        // and no border covers its neighbour.
        if (_atlas->hasOutlines() && _atlas->getOutlineDefinitionForChar(_utf32[p.index], def)) add(def, _outlineQuads);
        if (_atlas->getLetterDefinitionForChar(_utf32[p.index], def)) add(def, _quads);
    }
    if (_underline) {
        // A sixteenth of the line height, at least 1. For a line of 32 the bar is 2 thick and
        // spans 2 to 4 units above the bottom of the line.
        const float thickness = std::max(1.f, std::round(lineHeight / 16.f));
        for (int ln = 0; ln < _numLines; ++ln) {
            const float w = lineWidths[static_cast<size_t>(ln)];
            if (w <= 0) continue;
            const Rect bar(lineX(ln), lineTopOf(ln) - lineHeight + thickness, w, thickness);
            if (!outside(bar)) _underlines.push_back(bar);
        }
    }
    if (_strikethrough) {
        const float thickness = std::max(1.f, std::round(lineHeight / 16.f));
        for (int ln = 0; ln < _numLines; ++ln) {
            const float w = lineWidths[static_cast<size_t>(ln)];
            if (w <= 0) continue;
            // Centred on the middle of the line: at height 32 and thickness 2 the bar runs from 17
            // to 15 below the top. It shares the underline list, so draw treats both alike.
            const Rect bar(lineX(ln), lineTopOf(ln) - (lineHeight + thickness) * 0.5f, w, thickness);
            if (!outside(bar)) _underlines.push_back(bar);
        }
    }
    setContentSize(content);
}

// Draws from back to front: shadow, outline, letters, the bold copy, then bars. The quads are in
// label coordinates, and transform is applied to each corner here.
void Label::draw(Renderer* renderer, const AffineTransform& transform) {
    if (_atlas == nullptr || (_quads.empty() && _outlineQuads.empty() && _underlines.empty())) return;
    const uint8_t opacity = _displayedOpacity;
    // Char-map glyphs carry their own colours: only the node colour tints them.
    // Bitmap-font glyphs also take the text colour (the client colours its
    // bitmap-font name labels that way); white, the default, leaves them as drawn.
    const Color4B base = _labelType == LabelType::CHARMAP ? Color4B::WHITE : _textColor;
    const Color4B text(mul(base.r, _displayedColor.r), mul(base.g, _displayedColor.g),
                       mul(base.b, _displayedColor.b), mul(base.a, opacity));
    // Outline and shadow take the node's opacity but not its colour, so tinting the label leaves
    // them unchanged.
    const Color4B border(_outlineColor.r, _outlineColor.g, _outlineColor.b, mul(_outlineColor.a, opacity));
    const Color4B shadow(_shadowColor.r, _shadowColor.g, _shadowColor.b, mul(_shadowColor.a, opacity));
    const float lineHeight = getLineHeight() * _shrinkScale;
    auto drawList = [&](const std::vector<GlyphQuad>& list, const Color4B& color, float dx, float dy) {
        for (const GlyphQuad& q : list) {
            const Rect& r = q.quad;
            float shearTop = 0.f, shearBottom = 0.f;
            if (_italics) {
                // Lean around the line's baseline region.
                const float base = r.getMinY() - std::fmod(r.getMinY(), std::max(1.f, lineHeight));
                // The shift grows with height above the base. For a line height of 30, a quad from
                // 40 to 60 has base 30, so its bottom moves 2.1 and its top 6.3 to the right.
                shearBottom = (r.getMinY() - base) * kItalicShear;
                shearTop = (r.getMaxY() - base) * kItalicShear;
            }
            const float x0 = r.origin.x + dx, y0 = r.origin.y + dy;
            const float x1 = x0 + r.size.width, y1 = y0 + r.size.height;
            // Corners run from bottom left to bottom right, top right and top left; the bars below
            // use the same order.
            const Vec2 corners[4] = {
                transform.apply(Vec2(x0 + shearBottom, y0)),
                transform.apply(Vec2(x1 + shearBottom, y0)),
                transform.apply(Vec2(x1 + shearTop, y1)),
                transform.apply(Vec2(x0 + shearTop, y1)),
            };
            renderer->drawQuad(_atlas->getTexture(q.textureID), q.source, corners, color);
        }
    };
    auto drawBars = [&](const Color4B& color, float dx, float dy) {
        for (const Rect& r : _underlines) {
            const Vec2 corners[4] = {
                transform.apply(Vec2(r.getMinX() + dx, r.getMinY() + dy)),
                transform.apply(Vec2(r.getMaxX() + dx, r.getMinY() + dy)),
                transform.apply(Vec2(r.getMaxX() + dx, r.getMaxY() + dy)),
                transform.apply(Vec2(r.getMinX() + dx, r.getMaxY() + dy)),
            };
            renderer->drawSolidQuad(corners, color);
        }
    };
    // The shadow repeats outline, letters and bars at its offset, all in one colour. It has to
    // come first so that it stays behind the text.
    if (_shadowEnabled) {
        const float dx = _shadowOffset.width, dy = _shadowOffset.height;
        drawList(_outlineQuads, shadow, dx, dy);
        drawList(_quads, shadow, dx, dy);
        drawBars(shadow, dx, dy);
    }
    drawList(_outlineQuads, border, 0, 0);
    drawList(_quads, text, 0, 0);
    // Bold is a second copy one label unit to the right, not a heavier font, so line widths and
    // wrapping do not change.
    if (_bold) drawList(_quads, text, 1, 0);
    drawBars(text, 0, 0);
}

}  // namespace cocos2d
