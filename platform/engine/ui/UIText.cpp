/*
 * Provides three text widgets, each drawing through one Label held as a protected child: text in a
 * font file or system font, text cut from a character map picture, and text in a bitmap font.
 * Setters pass their value to the label, and those that can change its extent then refit: the
 * widget takes the label's size if _ignoreSize is set, and the label is centred again. The label
 * is made in init, so init must succeed before the setters are used. Clones are filled by
 * replaying the model's values through the same setters.
 */
#include "engine/ui/UIText.h"

#include <algorithm>
#include <cmath>

#include "engine/CCFileUtils.h"
#include "engine/CCLog.h"
#include "engine/CCSprite.h"

namespace cocos2d {
namespace ui {

namespace {

// Takes over a newly allocated widget: it is handed to the autorelease pool if init succeeds and
// deleted if not, so callers get a usable object or null.
template <class T>
T* TextMade(T* made) {
    if (made->init()) {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

// Decides whether a font name means a font file or a system font. A name with a font ending but no
// such file counts as a system font.
bool TextIsFontFile(const std::string& name) {
    auto endsWith = [&](const char* ext) {
        const std::string e(ext);
        if (name.size() < e.size()) return false;
        // Compares backwards from the last character, which the length test above makes possible.
        // Only the name is lowered, so the endings passed in must be lower case: "A.TTF" matches
        // ".ttf". The cast is needed because tolower is undefined for negative char values.
        return std::equal(e.rbegin(), e.rend(), name.rbegin(),
                          [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    };
    return (endsWith(".ttf") || endsWith(".otf")) && FileUtils::getInstance()->isFileExist(name);
}

// The renderer sits in the middle of the widget.
void TextCentre(Node* renderer, const Size& size) {
    renderer->setPosition(Vec2(size.width / 2.f, size.height / 2.f));
}

}  // namespace

// ---------------------------------------------------------------- Text

Text* Text::create() { return TextMade(new Text()); }

// Returns null when a font file is found but the label cannot load it; a system font name does not
// fail this way.
Text* Text::create(const std::string& textContent, const std::string& fontName, float fontSize) {
    auto* text = new Text();
    if (text->init(textContent, fontName, fontSize)) {
        text->autorelease();
        return text;
    }
    delete text;
    return nullptr;
}

Ref* Text::createInstance() { return create(); }

Text::Text() = default;

bool Text::init() {
    if (!Widget::init()) return false;
    // The label is made once, so running init again neither replaces it nor adds a second one.
    if (_labelRenderer == nullptr) {
        _labelRenderer = Label::create();
        _labelRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
        addProtectedChild(_labelRenderer, -1, -1);
        // Gives the new label the default font and size, and fits the widget to it.
        applyFont();
    }
    return true;
}

bool Text::init(const std::string& textContent, const std::string& fontName, float fontSize) {
    if (!init()) return false;
    // A size that is not finite leaves the default in place; others are clamped, so 0 becomes 1
    // and 500 becomes 256.
    if (std::isfinite(fontSize)) _fontSize = std::clamp(fontSize, 1.f, 256.f);
    _fontName = fontName;
    _type = TextIsFontFile(fontName) ? Type::TTF : Type::SYSTEM;
    // The font comes before the string, so a font that fails to load ends the call before any text
    // is set.
    if (!applyFont()) return false;
    setString(textContent);
    return true;
}

// Hands the stored name, size and type to the label and refits the widget. Only the font file
// branch can return false.
bool Text::applyFont() {
    bool ok = true;
    if (_type == Type::TTF) {
        // Starts from the label's current configuration, so that settings not named here survive a
        // change of font.
        TTFConfig config = _labelRenderer->getTTFConfig();
        config.fontFilePath = _fontName;
        config.fontSize = _fontSize;
        // Carries the present outline over, or a new font or size could lose it.
        config.outlineSize = _labelRenderer->getOutlineSize();
        ok = _labelRenderer->setTTFConfig(config);
        if (!ok) log("Text: font file '%s' not available", _fontName.c_str());
    } else {
        _labelRenderer->setSystemFontSize(_fontSize);
        _labelRenderer->setSystemFontName(_fontName);
    }
    // Refits after a failed load as well, so the widget's size follows whatever the label now
    // holds.
    labelScaleChangedWithSize();
    return ok;
}

void Text::setString(const std::string& text) {
    // An unchanged string skips both the label's work and the refit.
    if (text == _labelRenderer->getString()) return;
    _labelRenderer->setString(text);
    labelScaleChangedWithSize();
}

const std::string& Text::getString() const { return _labelRenderer->getString(); }

ssize_t Text::getStringLength() const { return static_cast<ssize_t>(_labelRenderer->getStringLength()); }

void Text::setFontSize(float size) {
    if (!std::isfinite(size)) return;
    _fontSize = std::clamp(size, 1.f, 256.f);
    // The result is not passed on: a font file that cannot be loaded shows up only in the log.
    applyFont();
}

void Text::setFontName(const std::string& name) {
    _fontName = name;
    // The type is decided anew for each name, so one widget can move between a font file and a
    // system font.
    _type = TextIsFontFile(name) ? Type::TTF : Type::SYSTEM;
    applyFont();
}

void Text::setTouchScaleChangeEnabled(bool enabled) { _touchScaleChangeEnabled = enabled; }

// Returns the size the text would take without a text area. The widget is not refitted in between,
// so its own size does not change.
Size Text::getAutoRenderSize() {
    // The label without a box, measured and put back.
    const Size area = _labelRenderer->getDimensions();
    // Without a text area the label already has its natural size.
    if (area.width <= 0 && area.height <= 0) return _labelRenderer->getContentSize();
    _labelRenderer->setDimensions(0, 0);
    const Size own = _labelRenderer->getContentSize();
    _labelRenderer->setDimensions(area.width, area.height);
    return own;
}

Node* Text::getVirtualRenderer() { return _labelRenderer; }

Size Text::getVirtualRendererSize() const {
    // The label is made only after Widget::init returns, so a call before that gets a zero size.
    return _labelRenderer != nullptr ? _labelRenderer->getContentSize() : Size::ZERO;
}

void Text::setTextAreaSize(const Size& size) {
    if (!std::isfinite(size.width) || !std::isfinite(size.height)) return;
    // Negative sides become 0, which stands for no limit on that side: (-5, 40) is set as (0, 40).
    _labelRenderer->setDimensions(std::max(0.f, size.width), std::max(0.f, size.height));
    labelScaleChangedWithSize();
}

const Size& Text::getTextAreaSize() const { return _labelRenderer->getDimensions(); }

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
    _labelRenderer->setHorizontalAlignment(alignment);
}

TextHAlignment Text::getTextHorizontalAlignment() const { return _labelRenderer->getHorizontalAlignment(); }

void Text::setTextVerticalAlignment(TextVAlignment alignment) { _labelRenderer->setVerticalAlignment(alignment); }

TextVAlignment Text::getTextVerticalAlignment() const { return _labelRenderer->getVerticalAlignment(); }

void Text::setTextColor(const Color4B& color) { _labelRenderer->setTextColor(color); }

const Color4B& Text::getTextColor() const { return _labelRenderer->getTextColor(); }

void Text::enableShadow(const Color4B& shadowColor, const Size& offset, int blurRadius) {
    _labelRenderer->enableShadow(shadowColor, offset, blurRadius);
}

void Text::enableOutline(const Color4B& outlineColor, int outlineSize) {
    _labelRenderer->enableOutline(outlineColor, outlineSize);
    // Refits in case the effect alters the label's size; enableShadow does not do so.
    labelScaleChangedWithSize();
}

void Text::enableGlow(const Color4B& glowColor) {
    _labelRenderer->enableGlow(glowColor);
    labelScaleChangedWithSize();
}

void Text::disableEffect() {
    _labelRenderer->disableEffect();
    labelScaleChangedWithSize();
}

void Text::disableEffect(LabelEffect effect) {
    _labelRenderer->disableEffect(effect);
    labelScaleChangedWithSize();
}

bool Text::isShadowEnabled() const { return _labelRenderer->isShadowEnabled(); }
Size Text::getShadowOffset() const { return _labelRenderer->getShadowOffset(); }
float Text::getShadowBlurRadius() const { return static_cast<float>(_labelRenderer->getShadowBlurRadius()); }
Color4B Text::getShadowColor() const { return _labelRenderer->getShadowColor(); }
int Text::getOutlineSize() const { return _labelRenderer->getOutlineSize(); }
LabelEffect Text::getLabelEffectType() const { return _labelRenderer->getLabelEffectType(); }
Color4B Text::getEffectColor() const { return _labelRenderer->getEffectColor(); }
Sprite* Text::getLetter(int index) { return _labelRenderer->getLetter(index); }
void Text::setBlendFunc(const BlendFunc& blendFunc) { _labelRenderer->setBlendFunc(blendFunc); }
const BlendFunc& Text::getBlendFunc() const { return _labelRenderer->getBlendFunc(); }

void Text::onPressStateChangedToNormal() {
    if (!_touchScaleChangeEnabled) return;
    // Only the label is scaled, so the widget's content size and its place in a layout stay as
    // they are.
    _labelRenderer->setScaleX(_normalScaleValueX);
    _labelRenderer->setScaleY(_normalScaleValueY);
}

void Text::onPressStateChangedToPressed() {
    if (!_touchScaleChangeEnabled) return;
    // The offset is added, not multiplied, so both axes change by the same amount even if their
    // normal scales differ.
    _labelRenderer->setScaleX(_normalScaleValueX + kSelectedScaleOffset);
    _labelRenderer->setScaleY(_normalScaleValueY + kSelectedScaleOffset);
}

// Brings widget and label back in line after a change of text, font, area or effect. For a label
// of 80 x 20 with _ignoreSize set, the widget becomes 80 x 20 and the label sits at (40, 10). With
// _ignoreSize off, the widget keeps its size and the label is only centred.
void Text::labelScaleChangedWithSize() {
    if (_labelRenderer == nullptr) return;
    // Names ProtectedNode to go past Widget's own handling of a size set from outside.
    if (_ignoreSize) ProtectedNode::setContentSize(_labelRenderer->getContentSize());
    TextCentre(_labelRenderer, _contentSize);
}

void Text::onSizeChanged() {
    Widget::onSizeChanged();
    // The test covers a size change that arrives before init has made the label.
    if (_labelRenderer != nullptr) TextCentre(_labelRenderer, _contentSize);
}

Widget* Text::createCloneInstance() { return Text::create(); }

void Text::copySpecialProperties(Widget* model) {
    auto* text = dynamic_cast<Text*>(model);
    // A model of another widget type copies nothing here.
    if (text == nullptr) return;
    _fontName = text->_fontName;
    _fontSize = text->_fontSize;
    // The model's type is taken over as it is, without looking for the font file again, and the
    // three fields are then applied in one step.
    _type = text->_type;
    applyFont();
    setString(text->getString());
    setTouchScaleChangeEnabled(text->_touchScaleChangeEnabled);
    // Passes on the wrapping box, not the widget's size; a model without one hands over zeros,
    // which mean no limit.
    setTextAreaSize(text->getTextAreaSize());
    setTextHorizontalAlignment(text->getTextHorizontalAlignment());
    setTextVerticalAlignment(text->getTextVerticalAlignment());
    setTextColor(text->getTextColor());
    if (text->isShadowEnabled())
        enableShadow(text->getShadowColor(), text->getShadowOffset(), static_cast<int>(text->getShadowBlurRadius()));
    // Guarded by size, so a model without an outline does not switch the effect on in the clone.
    if (text->getOutlineSize() > 0) enableOutline(text->getEffectColor(), text->getOutlineSize());
}

// ---------------------------------------------------------------- TextAtlas

TextAtlas* TextAtlas::create() { return TextMade(new TextAtlas()); }

TextAtlas* TextAtlas::create(const std::string& stringValue, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startCharMap) {
    TextAtlas* atlas = create();
    // Without a usable character map there is no widget: the caller gets null, and the pool frees
    // the object.
    if (atlas != nullptr && !atlas->setProperty(stringValue, charMapFile, itemWidth, itemHeight, startCharMap))
        return nullptr;  // autoreleased already
    return atlas;
}

Ref* TextAtlas::createInstance() { return create(); }

TextAtlas::TextAtlas() = default;

bool TextAtlas::init() {
    if (!Widget::init()) return false;
    // Keeps the existing label if init runs again. The label has no character map until
    // setProperty succeeds.
    if (_labelAtlasRenderer == nullptr) {
        _labelAtlasRenderer = Label::create();
        _labelAtlasRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
        addProtectedChild(_labelAtlasRenderer, -1, -1);
    }
    return true;
}

bool TextAtlas::setProperty(const std::string& stringValue, const std::string& charMapFile, int itemWidth,
                            int itemHeight, const std::string& startCharMap) {
    // Cells of no size would divide the picture by zero.
    if (itemWidth <= 0 || itemHeight <= 0) {
        log("TextAtlas: cells of %d x %d refused", itemWidth, itemHeight);
        return false;
    }
    // Only the first byte counts, as the code of the picture's first cell: "0" gives 48. The cast
    // keeps bytes above 127 from turning negative, and an empty string gives 0.
    const int first = startCharMap.empty() ? 0 : static_cast<unsigned char>(startCharMap[0]);
    if (!_labelAtlasRenderer->setCharMap(charMapFile, itemWidth, itemHeight, first)) {
        log("TextAtlas: character map '%s' not available", charMapFile.c_str());
        return false;
    }
    // The fields are stored only once the map has loaded, so after a refusal they still describe
    // the last good one.
    _charMapFileName = charMapFile;
    _itemWidth = itemWidth;
    _itemHeight = itemHeight;
    _startCharMap = startCharMap;
    _stringValue = stringValue;
    // Goes straight to the label, because setString would see the value just stored as unchanged
    // and return.
    _labelAtlasRenderer->setString(stringValue);
    rendererChanged();
    return true;
}

void TextAtlas::setString(const std::string& value) {
    // Compares with the stored string, not with the label's.
    if (value == _stringValue) return;
    _stringValue = value;
    _labelAtlasRenderer->setString(value);
    rendererChanged();
}

ssize_t TextAtlas::getStringLength() const { return static_cast<ssize_t>(_labelAtlasRenderer->getStringLength()); }

ResourceData TextAtlas::getRenderFile() const {
    ResourceData data;
    // Without a character map the result keeps its default values.
    if (!_charMapFileName.empty()) {
        data.type = static_cast<int>(TextureResType::LOCAL);
        data.file = _charMapFileName;
    }
    return data;
}

void TextAtlas::adaptRenderers() { rendererChanged(); }

Node* TextAtlas::getVirtualRenderer() { return _labelAtlasRenderer; }

Size TextAtlas::getVirtualRendererSize() const {
    return _labelAtlasRenderer != nullptr ? _labelAtlasRenderer->getContentSize() : Size::ZERO;
}

// Same refit as in Text, but without a null test, so it must not run before init has made the
// label.
void TextAtlas::rendererChanged() {
    if (_ignoreSize) ProtectedNode::setContentSize(_labelAtlasRenderer->getContentSize());
    TextCentre(_labelAtlasRenderer, _contentSize);
}

void TextAtlas::onSizeChanged() {
    Widget::onSizeChanged();
    if (_labelAtlasRenderer != nullptr) TextCentre(_labelAtlasRenderer, _contentSize);
}

Widget* TextAtlas::createCloneInstance() { return TextAtlas::create(); }

void TextAtlas::copySpecialProperties(Widget* model) {
    auto* atlas = dynamic_cast<TextAtlas*>(model);
    // A model without a character map is skipped, since setProperty needs a map and cell sizes to
    // build from.
    if (atlas == nullptr || atlas->_charMapFileName.empty()) return;
    setProperty(atlas->_stringValue, atlas->_charMapFileName, atlas->_itemWidth, atlas->_itemHeight,
                atlas->_startCharMap);
}

// ---------------------------------------------------------------- TextBMFont

TextBMFont* TextBMFont::create() { return TextMade(new TextBMFont()); }

TextBMFont* TextBMFont::create(const std::string& text, const std::string& filename) {
    TextBMFont* label = create();
    // The font is set first; if it fails, the text is never stored and the caller gets null.
    if (label == nullptr || !label->setFntFile(filename)) return nullptr;  // autoreleased already
    label->setString(text);
    return label;
}

Ref* TextBMFont::createInstance() { return create(); }

TextBMFont::TextBMFont() = default;

bool TextBMFont::init() {
    if (!Widget::init()) return false;
    if (_labelBMFontRenderer == nullptr) {
        _labelBMFontRenderer = Label::create();
        _labelBMFontRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
        addProtectedChild(_labelBMFontRenderer, -1, -1);
    }
    return true;
}

bool TextBMFont::setFntFile(const std::string& fileName) {
    // An empty name is refused before the label is touched. On failure the stored name and flag
    // keep their previous values.
    if (fileName.empty() || !_labelBMFontRenderer->setBMFontFilePath(fileName)) {
        log("TextBMFont: font '%s' not available", fileName.c_str());
        return false;
    }
    _fntFileName = fileName;
    _fntFileHasInit = true;
    // Shows text that setString stored while there was no font, or the current text in the new
    // font.
    _labelBMFontRenderer->setString(_stringValue);
    rendererChanged();
    return true;
}

void TextBMFont::setString(const std::string& value) {
    if (value == _stringValue) return;
    _stringValue = value;
    // Without a font the string is only remembered; setFntFile passes it to the label later.
    if (!_fntFileHasInit) return;  // shown once a font is set
    _labelBMFontRenderer->setString(value);
    rendererChanged();
}

ssize_t TextBMFont::getStringLength() const {
    return static_cast<ssize_t>(_labelBMFontRenderer->getStringLength());
}

ResourceData TextBMFont::getRenderFile() const {
    ResourceData data;
    if (!_fntFileName.empty()) {
        data.type = static_cast<int>(TextureResType::LOCAL);
        data.file = _fntFileName;
    }
    return data;
}

// Puts a fresh label without a font in place of the old one. The string is kept, so the next
// successful setFntFile shows it again, and until then setString only stores.
void TextBMFont::resetRender() {
    // The old label must leave the widget before the pointer is overwritten, or it would remain as
    // a child that nothing here can reach.
    removeProtectedChild(_labelBMFontRenderer);
    _labelBMFontRenderer = Label::create();
    _labelBMFontRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
    addProtectedChild(_labelBMFontRenderer, -1, -1);
    _fntFileName.clear();
    _fntFileHasInit = false;
    // Fits the widget to the new, still empty label instead of leaving it at the old text's size.
    rendererChanged();
}

Node* TextBMFont::getVirtualRenderer() { return _labelBMFontRenderer; }

Size TextBMFont::getVirtualRendererSize() const {
    return _labelBMFontRenderer != nullptr ? _labelBMFontRenderer->getContentSize() : Size::ZERO;
}

void TextBMFont::rendererChanged() {
    if (_ignoreSize) ProtectedNode::setContentSize(_labelBMFontRenderer->getContentSize());
    TextCentre(_labelBMFontRenderer, _contentSize);
}

void TextBMFont::onSizeChanged() {
    Widget::onSizeChanged();
    // As in Text, the label may not exist yet when a size change arrives.
    if (_labelBMFontRenderer != nullptr) TextCentre(_labelBMFontRenderer, _contentSize);
}

Widget* TextBMFont::createCloneInstance() { return TextBMFont::create(); }

void TextBMFont::copySpecialProperties(Widget* model) {
    auto* label = dynamic_cast<TextBMFont*>(model);
    if (label == nullptr) return;
    // A model without a font still hands over its string, which the clone stores until it is given
    // a font.
    if (label->_fntFileHasInit) setFntFile(label->_fntFileName);
    setString(label->_stringValue);
}

}  // namespace ui
}  // namespace cocos2d
