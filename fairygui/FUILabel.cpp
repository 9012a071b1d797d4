/*
 * Turns a TextFormat into engine label settings: font, size, colour, alignment and effects. create
 * takes a block from the shared label pool and destroy gives it back, so a label must end through
 * its reference count, not through delete. applyTextFormat settles the font first, then the size,
 * then colours and effects, because the later steps depend on the label type the font has set.
 * setText runs it before the first string, and setGrayed recolours without resolving the font
 * again.
 */
#include "fairygui/FUILabel.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/CCDirector.h"
#include "engine/CCPooledBlocks.h"
#include "fairygui/BitmapFont.h"
#include "fairygui/PackageItem.h"
#include "fairygui/UIConfig.h"
#include "fairygui/UIPackage.h"

namespace fairygui {

using cocos2d::Color3B;
using cocos2d::Color4B;

namespace {

Color4B opaque(const Color3B& c) { return Color4B(c.r, c.g, c.b, 255); }

// Sizes come from package data and markup: whole pixels in 0..256 (nonsense
// gives the default 12) before any glyph is made.
int32_t pixelSize(float size) {
    // The finite test comes first because casting NaN to an integer is undefined. Otherwise 13.7
    // gives 13, 300 gives 256 and -5 gives 0.
    if (!std::isfinite(size)) return 12;
    return static_cast<int32_t>(std::clamp(size, 0.f, 256.f));
}

}  // namespace

FUILabel* FUILabel::create() {
    cocos2d::PooledBlocks& pool = cocos2d::GetToolkitLabelPool();
    void* block = pool.acquire(sizeof(FUILabel));
    if (block == nullptr) return nullptr;
    // Placement new builds the label in the pool's block, which is why a failed init below goes
    // through release and not delete.
    auto* label = new (block) FUILabel();
    label->setTypeName("FUILabel");
    if (!label->init()) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

FUILabel::FUILabel() = default;

FUILabel::~FUILabel() = default;

void FUILabel::destroy() {
    // The address is saved first, because no member may be touched once the destructor has run.
    // The block goes back last, or the pool could hand it out while the label still lives in it.
    void* block = this;
    this->~FUILabel();
    cocos2d::GetToolkitLabelPool().release(block);
}

Color3B FUILabel::toGrayed(const Color3B& source) {
    // (200, 100, 50) gives 59.8 + 58.7 + 5.7 = 124.2, so 124 in each channel.
    const float v = 0.299f * static_cast<float>(source.r) + 0.587f * static_cast<float>(source.g) +
                    0.114f * static_cast<float>(source.b);
    const auto g = static_cast<uint8_t>(static_cast<int>(v));
    return Color3B(g, g, g);
}

void FUILabel::setText(const std::string& value) {
    if (_fontSize < 0) applyTextFormat();
    setString(value);
}

void FUILabel::applyTextFormat() {
    if (_fontSize < 0 || _fontName != _textFormat.fontName) {
        // Read before the lookup, which may install a bitmap font; the check after the fallback
        // needs the earlier type.
        const LabelType oldType = getLabelType();
        _fontName = _textFormat.fontName;
        // The lookup stands last in the condition because it has an effect: when it succeeds, the
        // font is already installed.
        const bool bitmap = _fontName.size() >= 5 && _fontName.find("ui://") != std::string::npos &&
                            setBMFontFilePath(_fontName, cocos2d::Vec2::ZERO, _textFormat.fontSize);
        if (!bitmap) {
            // Both names are cleared, so the next call finds them equal and does not repeat the
            // fallback until a new font name is set.
            _fontName.clear();
            _textFormat.fontName.clear();
            const UIConfig::FontNameItem* item = UIConfig::resolveFontAlias(UIConfig::baseFont);
            if (item != nullptr && item->ttf) {
                cocos2d::TTFConfig config = getTTFConfig();
                config.fontFilePath = item->name;
                config.fontSize = _textFormat.fontSize;
                setTTFConfig(config);
            } else {
                setSystemFontName(item != nullptr ? item->name : std::string());
            }
            if (oldType == LabelType::BMFONT) setTextColor(opaque(_textFormat.color));
        }
    }

    if (static_cast<float>(_fontSize) != _textFormat.fontSize) {
        _fontSize = pixelSize(_textFormat.fontSize);
        // The call that sets the size depends on the label type, so this has to follow the font
        // step, which may change the type.
        switch (getLabelType()) {
            case LabelType::STRING_TEXTURE:
                setSystemFontSize(static_cast<float>(_fontSize));
                break;
            case LabelType::BMFONT:
                setBMFontSize(static_cast<float>(_fontSize));
                break;
            default: {
                cocos2d::TTFConfig config = getTTFConfig();
                config.fontSize = static_cast<float>(_fontSize);
                setTTFConfig(config);
                break;
            }
        }
    }

    const bool bitmap = getLabelType() == LabelType::BMFONT;
    if (!bitmap || _canTint) setColor(_grayed ? toGrayed(_textFormat.color) : _textFormat.color);

    if (_textFormat.underline)
        enableUnderline();
    else
        disableEffect(cocos2d::LabelEffect::UNDERLINE);
    if (_textFormat.italic) enableItalics();
    if (_textFormat.bold && getLabelType() != LabelType::STRING_TEXTURE)
        enableBold();
    else
        disableEffect(cocos2d::LabelEffect::BOLD);

    setLineSpacing(static_cast<float>(_textFormat.lineSpacing));
    setHorizontalAlignment(static_cast<cocos2d::TextHAlignment>(_textFormat.align));
    setVerticalAlignment(static_cast<cocos2d::TextVAlignment>(_textFormat.verticalAlign));

    if (_textFormat.hasEffect(TextFormat::OUTLINE)) {
        // The format keeps the full colour and graying is worked out at each use, so turning it
        // off brings the original back.
        const Color3B c = _grayed ? toGrayed(_textFormat.outlineColor) : _textFormat.outlineColor;
        enableOutline(opaque(c), _textFormat.outlineSize);
    } else {
        disableEffect(cocos2d::LabelEffect::OUTLINE);
    }
    if (_textFormat.hasEffect(TextFormat::SHADOW)) {
        const Color3B c = _grayed ? toGrayed(_textFormat.shadowColor) : _textFormat.shadowColor;
        enableShadow(opaque(c), _textFormat.shadowOffset, 0);
    } else if (!_textFormat.bold) {
        // Bold is drawn with the shadow machinery: leave it alone then.
        disableEffect(cocos2d::LabelEffect::SHADOW);
    }
}

void FUILabel::setGrayed(bool value) {
    if (_grayed == value) return;
    _grayed = value;
    const Color3B color = _grayed ? toGrayed(_textFormat.color) : _textFormat.color;
    if (getLabelType() != LabelType::BMFONT)
        setTextColor(opaque(color));
    else if (_canTint)
        setColor(color);
    // An effect takes its colour as an argument, so it is enabled again with the new one.
    if (_textFormat.hasEffect(TextFormat::OUTLINE)) {
        const Color3B c = _grayed ? toGrayed(_textFormat.outlineColor) : _textFormat.outlineColor;
        enableOutline(opaque(c), _textFormat.outlineSize);
    }
    if (_textFormat.hasEffect(TextFormat::SHADOW)) {
        const Color3B c = _grayed ? toGrayed(_textFormat.shadowColor) : _textFormat.shadowColor;
        enableShadow(opaque(c), _textFormat.shadowOffset, 0);
    }
}

bool FUILabel::setBMFontFilePath(const std::string& bmfontPath, const cocos2d::Vec2& /*imageOffset*/,
                                 float fontSize) {
    PackageItem* item = UIPackage::getItemByURL(bmfontPath);
    // This check and the font check below come before any member is written, so a failed lookup
    // leaves the label as it was.
    if (item == nullptr || item->type != PackageItemKind::FONT || item->owner == nullptr) return false;
    auto* font = dynamic_cast<BitmapFont*>(item->owner->getItemAsset(item));
    if (font == nullptr || font->getFontAtlas() == nullptr) return false;
    _bmOriginalSize = font->getOriginalFontSize();
    // A size of about zero takes the font's own size, divided by the content scale that
    // updateBMFontScale multiplies back in. Own size 32 at factor 2 gives 16, and 16 * 2 / 32 is a
    // scale of 1.
    if (std::fabs(fontSize) < 1.1920929e-7f)
        _bmFontSize = std::trunc(_bmOriginalSize) /
                      cocos2d::Director::getInstance()->getContentScaleFactor();
    else if (fontSize > 0 && font->isResizable())
        _bmFontSize = fontSize;
    _canTint = font->canTint();
    installBMFontAtlas(font->getFontAtlas(), bmfontPath);
    return true;
}

void FUILabel::updateBMFontScale() {
    if (getLabelType() != LabelType::BMFONT) {
        _bmfontScale = 1.f;
        return;
    }
    // An own size below 1 becomes 0 here, and the test below then avoids a division by zero. Size
    // 24 from a font of 32 at factor 2 gives 24 * 2 / 32 = 1.5.
    const int own = static_cast<int>(_bmOriginalSize);
    // No size yet (a fixed-size font given a size): drawn at its own size.
    _bmfontScale = own > 0 && _bmFontSize > 0
                       ? _bmFontSize * cocos2d::Director::getInstance()->getContentScaleFactor() /
                             static_cast<float>(own)
                       : 1.f;
}

}  // namespace fairygui
