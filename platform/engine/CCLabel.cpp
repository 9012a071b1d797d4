#include "engine/CCLabel.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/CCFont.h"
#include "engine/CCFontFNT.h"
#include "engine/CCLog.h"
#include "engine/CCRenderer.h"

namespace cocos2d {

namespace {

bool isCJK(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

uint8_t mul(uint8_t a, uint8_t b) { return static_cast<uint8_t>(static_cast<unsigned>(a) * b / 255u); }

}  // namespace

Label* Label::create() {
    auto* label = new Label();
    label->init();
    label->autorelease();
    return label;
}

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

Label::Label() = default;

Label::~Label() {
    if (_atlas) _atlas->release();
}

void Label::setAtlas(FontAtlas* atlas) {
    if (atlas == _atlas) return;
    if (atlas) atlas->retain();
    if (_atlas) _atlas->release();
    _atlas = atlas;
}

bool Label::setBMFontFilePath(const std::string& bmfontPath, const Vec2& imageOffset) {
    // Atlases are shared per file; an image offset makes a font of its own.
    FontAtlas* atlas = nullptr;
    if (imageOffset == Vec2::ZERO) {
        atlas = FontAtlasCache::getFontAtlasFNT(bmfontPath);
    } else if (auto* font = FontFNT::create(bmfontPath, imageOffset)) {
        atlas = font->createFontAtlas();
    }
    if (atlas == nullptr) return false;
    setAtlas(atlas);
    _labelType = LabelType::BMFONT;
    _bmFontPath = bmfontPath;
    _imageOffset = imageOffset;
    updateContent();
    return true;
}

bool Label::setTTFConfig(const TTFConfig& ttfConfig) {
    FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(ttfConfig);
    if (atlas == nullptr) return false;
    setAtlas(atlas);
    _labelType = LabelType::TTF;
    _ttfConfig = ttfConfig;
    _bmFontPath.clear();
    updateContent();
    return true;
}

void Label::setFontAtlas(FontAtlas* atlas) {
    setAtlas(atlas);
    _labelType = LabelType::ATLAS;
    _bmFontPath.clear();
    updateContent();
}

void Label::setString(const std::string& text) {
    _text = text;
    if (!UTF8ToUTF32(text, _utf32)) log("Label: text is not valid UTF-8, shown up to the first bad byte");
    updateContent();
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    updateContent();
}

void Label::setMaxLineWidth(float width) {
    _maxLineWidth = std::max(0.f, width);
    updateContent();
}

void Label::setDimensions(float width, float height) {
    _dimensions = Size(std::max(0.f, width), std::max(0.f, height));
    updateContent();
}

void Label::setLineSpacing(float spacing) {
    _lineSpacing = spacing;
    updateContent();
}

float Label::getLineHeight() const { return _atlas ? _atlas->getLineHeight() : 0.f; }

void Label::enableOutline(const Color4B& color, int outlineSize) {
    _outlineColor = color;
    if (_labelType != LabelType::TTF || outlineSize <= 0 || outlineSize == _ttfConfig.outlineSize) {
        updateContent();
        return;
    }
    TTFConfig config = _ttfConfig;
    config.outlineSize = outlineSize;
    if (!setTTFConfig(config)) log("Label: outline of size %d not available", outlineSize);
}

void Label::disableEffect() {
    if (_labelType == LabelType::TTF && _ttfConfig.outlineSize > 0) {
        TTFConfig config = _ttfConfig;
        config.outlineSize = 0;
        setTTFConfig(config);
    }
}

void Label::updateContent() {
    _quads.clear();
    _outlineQuads.clear();
    _numLines = 0;
    if (_atlas == nullptr) {
        setContentSize(_dimensions);
        return;
    }
    _atlas->prepareLetterDefinitions(_utf32);
    int kernCount = 0;
    std::unique_ptr<int[]> kerning(_atlas->getFont()->getHorizontalKerningForTextUTF32(_utf32, kernCount));
    auto kernAt = [&](size_t i) { return kerning && i < static_cast<size_t>(kernCount) ? kerning[i] : 0; };
    auto advanceOf = [&](size_t i) {
        FontLetterDefinition def;
        _atlas->getLetterDefinitionForChar(_utf32[i], def);
        return static_cast<float>(def.xAdvance + kernAt(i));
    };

    struct Placed {
        size_t index;
        float x;
        int line;
    };
    std::vector<Placed> placed;
    std::vector<float> lineWidths;
    const float wrap = _dimensions.width > 0 ? _dimensions.width : _maxLineWidth;
    float pen = 0.f;
    float inkEnd = 0.f;  // pen after the last non-space letter of the line
    int line = 0;
    bool wrappedStart = false;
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
        size_t j = i + 1;
        if (c == U' ') {
            while (j < n && _utf32[j] == U' ') ++j;
        } else if (!isCJK(c)) {
            while (j < n && _utf32[j] != U'\n' && _utf32[j] != U' ' && !isCJK(_utf32[j])) ++j;
        }
        if (c == U' ') {
            if (!(wrappedStart && pen == 0.f))
                for (size_t k = i; k < j; ++k) pen += advanceOf(k);
            i = j;
            continue;
        }
        float unit = 0.f;
        for (size_t k = i; k < j; ++k) unit += advanceOf(k);
        if (wrap > 0 && pen > 0 && pen + unit > wrap) newLine(true);
        for (size_t k = i; k < j; ++k) {
            const float adv = advanceOf(k);
            if (wrap > 0 && pen > 0 && pen + adv > wrap) newLine(true);
            placed.push_back({k, pen + static_cast<float>(kernAt(k)), line});
            pen += adv;
            inkEnd = pen;
        }
        i = j;
    }
    lineWidths.push_back(pen);
    _numLines = n == 0 ? 0 : line + 1;

    const float lineHeight = _atlas->getLineHeight();
    float maxWidth = 0.f;
    for (float w : lineWidths) maxWidth = std::max(maxWidth, w);
    const float textHeight =
        _numLines == 0 ? 0.f : _numLines * lineHeight + static_cast<float>(_numLines - 1) * _lineSpacing;
    const Size content(_dimensions.width > 0 ? _dimensions.width : maxWidth,
                       _dimensions.height > 0 ? _dimensions.height : textHeight);
    float top = content.height;
    if (_vAlignment == TextVAlignment::CENTER)
        top = std::round((content.height + textHeight) / 2.f);
    else if (_vAlignment == TextVAlignment::BOTTOM)
        top = textHeight;

    for (const Placed& p : placed) {
        const float lineWidth = lineWidths[static_cast<size_t>(p.line)];
        float x0 = 0.f;
        if (_hAlignment == TextHAlignment::CENTER)
            x0 = std::round((content.width - lineWidth) / 2.f);
        else if (_hAlignment == TextHAlignment::RIGHT)
            x0 = content.width - lineWidth;
        const float lineTop = top - static_cast<float>(p.line) * (lineHeight + _lineSpacing);
        auto add = [&](const FontLetterDefinition& def, std::vector<GlyphQuad>& out) {
            if (!def.validDefinition || def.width <= 0 || def.height <= 0 || !_atlas->getTexture(def.textureID))
                return;
            GlyphQuad q;
            q.code = _utf32[p.index];
            q.quad = Rect(x0 + p.x + def.offsetX, lineTop - def.offsetY - def.height, def.width, def.height);
            q.source = Rect(def.U, def.V, def.width, def.height);
            q.textureID = def.textureID;
            q.line = p.line;
            out.push_back(q);
        };
        FontLetterDefinition def;
        if (_atlas->hasOutlines() && _atlas->getOutlineDefinitionForChar(_utf32[p.index], def)) add(def, _outlineQuads);
        if (_atlas->getLetterDefinitionForChar(_utf32[p.index], def)) add(def, _quads);
    }
    setContentSize(content);
}

void Label::draw(Renderer* renderer, const AffineTransform& transform) {
    if (_atlas == nullptr || (_quads.empty() && _outlineQuads.empty())) return;
    const uint8_t opacity = _displayedOpacity;
    const Color4B text(mul(_textColor.r, _color.r), mul(_textColor.g, _color.g), mul(_textColor.b, _color.b),
                       mul(_textColor.a, opacity));
    const Color4B border(_outlineColor.r, _outlineColor.g, _outlineColor.b, mul(_outlineColor.a, opacity));
    auto drawList = [&](const std::vector<GlyphQuad>& list, const Color4B& color) {
        for (const GlyphQuad& q : list) {
            const Rect& r = q.quad;
            const Vec2 corners[4] = {
                transform.apply(Vec2(r.origin.x, r.origin.y)),
                transform.apply(Vec2(r.origin.x + r.size.width, r.origin.y)),
                transform.apply(Vec2(r.origin.x + r.size.width, r.origin.y + r.size.height)),
                transform.apply(Vec2(r.origin.x, r.origin.y + r.size.height)),
            };
            renderer->drawQuad(_atlas->getTexture(q.textureID), q.source, corners, color);
        }
    };
    drawList(_outlineQuads, border);
    drawList(_quads, text);
}

}  // namespace cocos2d
