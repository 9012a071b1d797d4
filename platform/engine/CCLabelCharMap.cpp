// Label: character-map fonts, the TrueType initialisers and the smaller
// effects and layout settings.
#include <algorithm>
#include <cmath>

#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCFont.h"
#include "engine/CCLabel.h"
#include "engine/CCLog.h"
#include "engine/CCSpriteFrameCache.h"
#include "engine/CCTexture2D.h"
#include "engine/CCTextureCache.h"

namespace cocos2d {

namespace {

// A font of equal cells cut from one texture, row by row from the top left;
// the first cell shows the start character.
class FontCharMap : public Font {
public:
    // The texture must not be null, because it is retained here without a check;
    // LabelCharMapGridIsSane turns null away before setCharMap gets this far. The reference keeps
    // the texture alive for as long as the font, whatever the caller does with its own.
    FontCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startChar)
        : _texture(texture), _itemWidth(itemWidth), _itemHeight(itemHeight), _startChar(startChar) {
        _texture->retain();
    }
    ~FontCharMap() override { _texture->release(); }

    FontAtlas* createFontAtlas() override {
        auto* atlas = new FontAtlas(*this);
        atlas->addTexture(_texture, 0);
        atlas->setLineHeight(static_cast<float>(_itemHeight));
        // Whole cells only: a strip too narrow for a full cell at the right or bottom edge is left
        // out. A texture 100 pixels wide with 32-pixel cells has 3 columns and 4 unused pixels.
        // Both cell sizes must be at least 1 here, as they are divisors.
        const int columns = _texture->getPixelsWide() / _itemWidth;
        const int rows = _texture->getPixelsHigh() / _itemHeight;
        // Characters are code points: cells past U+10FFFF are never asked for.
        const long cells = std::min<long>(static_cast<long>(columns) * rows, 0x110000L);
        for (long cell = 0; cell < cells; ++cell) {
            // Added as long, so a start character near the top of int is not overflowed by the
            // cell number. A negative start only loses its first cells: from -5, cells 0 to 4 are
            // skipped and cell 5 becomes code 0.
            const long code = _startChar + cell;
            if (code < 0 || code > 0x10FFFF) continue;
            FontLetterDefinition def;
            // The remainder gives the column and the quotient the row. With 16 columns of 8 x 12
            // cells, cell 18 is column 2 of row 1, so its corner is at U 16, V 12.
            def.U = static_cast<float>((cell % columns) * _itemWidth);
            def.V = static_cast<float>((cell / columns) * _itemHeight);
            def.width = static_cast<float>(_itemWidth);
            def.height = static_cast<float>(_itemHeight);
            def.xAdvance = _itemWidth;
            def.validDefinition = true;
            atlas->addLetterDefinition(static_cast<char32_t>(code), def);
        }
        return atlas;
    }
    int getFontMaxHeight() const override { return _itemHeight; }

private:
    Texture2D* _texture;
    int _itemWidth;
    int _itemHeight;
    int _startChar;
};

// Cells this small or grids this large are refused (the cells are sizes from
// scripts and files).
bool LabelCharMapGridIsSane(Texture2D* texture, int itemWidth, int itemHeight) {
    // Must come first: the divisions below need a texture to measure and cell sizes that are not
    // zero.
    if (texture == nullptr || itemWidth < 1 || itemHeight < 1) return false;
    const long columns = texture->getPixelsWide() / itemWidth, rows = texture->getPixelsHigh() / itemHeight;
    return columns >= 1 && rows >= 1 && columns * rows <= 65536;
}

}  // namespace

Label* Label::createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
    auto* label = new Label();
    label->init();
    if (!label->setCharMap(texture, itemWidth, itemHeight, startCharMap)) {
        // Deleted directly, which is possible because the label has not been given to the
        // autorelease pool yet; after autorelease() the pool would release it a second time.
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

Label* Label::createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap) {
    auto* label = new Label();
    label->init();
    if (!label->setCharMap(charMapFile, itemWidth, itemHeight, startCharMap)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

Label* Label::createWithCharMap(const std::string& plistFile) {
    auto* label = new Label();
    label->init();
    if (!label->setCharMap(plistFile)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool Label::setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
    // Refused before anything is changed, so a label that already has a font keeps it and its
    // type.
    if (!LabelCharMapGridIsSane(texture, itemWidth, itemHeight)) return false;
    auto* font = new FontCharMap(texture, itemWidth, itemHeight, startCharMap);
    FontAtlas* atlas = font->createFontAtlas();
    font->release();  // the atlas holds the font
    setAtlas(atlas);
    atlas->release();  // the label holds the atlas
    _labelType = LabelType::CHARMAP;
    // Settings left by an earlier font are reset before the new layout: cells have no border and
    // are shown at their own size.
    _outlineSize = 0;
    _bmfontScale = 1.f;
    updateContent();
    return true;
}

bool Label::setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // An empty path or a missing cache gives a null texture, which the grid check in the texture
    // form then refuses.
    Texture2D* texture = cache != nullptr && !charMapFile.empty() ? cache->addImage(charMapFile) : nullptr;
    return setCharMap(texture, itemWidth, itemHeight, startCharMap);
}

bool Label::setCharMap(const std::string& plistFile) {
    CharMapDescription d;
    if (!ReadCharMapDescription(plistFile, d)) {
        log("Label: '%s' is no character map description", plistFile.c_str());
        return false;
    }
    return setCharMap(d.image, d.itemWidth, d.itemHeight, d.firstChar);
}

bool Label::initWithTTF(const TTFConfig& ttfConfig, const std::string& text, TextHAlignment hAlignment,
                        int maxLineWidth) {
    // The font comes first: when it cannot be loaded, the alignment, width and text stay as they
    // were.
    if (!setTTFConfig(ttfConfig)) return false;
    _hAlignment = hAlignment;
    // A negative width becomes 0, which means no wrapping width.
    _maxLineWidth = static_cast<float>(std::max(0, maxLineWidth));
    setString(text);
    return true;
}

bool Label::initWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                        const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment, bool /*unused*/) {
    // Starts from the label's present configuration, so that settings other than the file and the
    // size carry over.
    TTFConfig config = _ttfConfig;
    config.fontFilePath = fontFilePath;
    config.fontSize = fontSize;
    if (!setTTFConfig(config)) return false;
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    _dimensions = Size(std::max(0.f, dimensions.width), std::max(0.f, dimensions.height));
    setString(text);
    return true;
}

void Label::enableGlow(const Color4B& glowColor) {
    // Glow and outline share one colour and one size, so a glow replaces an outline set earlier,
    // and getEffectColor() then gives the glow colour.
    enableOutline(glowColor, 2);
    // Set after the outline call, so that GLOW stands as the last effect whatever that call
    // records.
    _currentEffect = LabelEffect::GLOW;
}

void Label::enableStrikethrough() {
    // Recorded even when the bar is already on, since the effect type tells which effect was
    // enabled last.
    _currentEffect = LabelEffect::STRIKETHROUGH;
    if (_strikethrough) return;
    _strikethrough = true;
    updateContent();
}

void Label::setAdditionalKerning(float space) {
    // NaN has to be caught here, because clamping would let it through into the glyph positions.
    if (!std::isfinite(space) || space == _additionalKerning) return;
    _additionalKerning = std::clamp(space, -1024.f, 1024.f);
    updateContent();
}

void Label::setLineHeight(float height) {
    // Zero is ignored too, so this setter cannot go back to the font's own line height once
    // another has been set.
    if (!std::isfinite(height) || height <= 0) return;
    _ownLineHeight = std::min(height, 4096.f);
    updateContent();
}

void Label::setLineBreakWithoutSpace(bool breakWithoutSpace) {
    if (breakWithoutSpace == _lineBreakWithoutSpace) return;
    _lineBreakWithoutSpace = breakWithoutSpace;
    updateContent();
}

float Label::getRenderingFontSize() const {
    switch (_labelType) {
        case LabelType::TTF:
            return _ttfConfig.fontSize;
        case LabelType::BMFONT:
            return _bmFontSize;
        case LabelType::STRING_TEXTURE:
            return _systemFontSize;
        // Character maps have no font size, so their line height stands in for it.
        default:
            return getLineHeight();
    }
}

void Label::requestSystemFontRefresh() {
    // The type check matters: naming a system font on another kind of label would switch that
    // label to a system font.
    if (_labelType == LabelType::STRING_TEXTURE) setSystemFontName(_systemFont);
}

void Label::removeAllChildrenWithCleanup(bool cleanup) {
    // The letter sprites are children that the label also retains in its own list. The list is
    // emptied first, or getLetter() could later hand out sprites that are no longer in the node.
    dropLetters();
    Node::removeAllChildrenWithCleanup(cleanup);
}

}  // namespace cocos2d
