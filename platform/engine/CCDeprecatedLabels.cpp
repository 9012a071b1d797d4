/*
 * Implements two text nodes on top of a child Label: one passes its settings straight to the
 * child, the other stores them and replays them. In LabelBMFont a setter that affects the layout
 * changes the child, then fit copies the child's size to the node. In LabelTTF a setter writes the
 * stored settings, and refresh pushes the whole set to the child and takes its size. The static
 * create functions build, initialise and autorelease. Init has to run before LabelBMFont's
 * setters, because it makes the child they use.
 */
#include "engine/CCDeprecatedLabels.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/CCSprite.h"

namespace cocos2d {

namespace {

// A font name naming a TrueType file rather than a system family.
bool IsFontFile(const std::string& name) {
    // The length test comes first because size() - 4 is unsigned and would wrap for a shorter
    // name. The last four characters are compared in lower case, so "Arial.TTF" counts as a file
    // and "Arial" does not.
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ".ttf" || tail == ".otf" || tail == ".ttc";
}

// Finishes a create call: a node whose init failed is deleted at once and gives null, any other is
// autoreleased, so a caller that wants to keep it must retain it or add it to a parent.
template <class T>
T* Made(T* node, bool ok) {
    if (!ok) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

}  // namespace

// ---------------------------------------------------------------- LabelBMFont

LabelBMFont* LabelBMFont::create() {
    auto* label = new LabelBMFont();
    return Made(label, label->init());
}

LabelBMFont* LabelBMFont::create(const std::string& str, const std::string& fntFile, float width,
                                 TextHAlignment alignment, const Vec2& imageOffset) {
    auto* label = new LabelBMFont();
    return Made(label, label->initWithString(str, fntFile, width, alignment, imageOffset));
}

LabelBMFont::LabelBMFont() = default;

bool LabelBMFont::init() {
    if (!Node::init()) return false;
    if (_label == nullptr) {
        _label = Label::create();
        // Anchored at its lower left corner and not moved afterwards, the child covers the node's
        // box from the origin once fit has set the size.
        _label->setAnchorPoint(Vec2::ZERO);
        addChild(_label);
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool LabelBMFont::initWithString(const std::string& str, const std::string& fntFile, float width,
                                 TextHAlignment alignment, const Vec2& imageOffset) {
    if (!init()) return false;
    if (!fntFile.empty()) {
        // A failed load makes create return null; an empty path skips the load and succeeds.
        if (!_label->setBMFontFilePath(fntFile, imageOffset)) return false;
        _fntFile = fntFile;
    }
    _label->setMaxLineWidth(width);
    _label->setAlignment(alignment);
    _label->setString(str);
    fit();
    return true;
}

// Has to follow each change that can alter the child's layout, or the node's anchor point and
// bounds would use the old size.
void LabelBMFont::fit() { setContentSize(_label->getContentSize()); }

void LabelBMFont::setString(const std::string& newString) {
    _label->setString(newString);
    fit();
}

const std::string& LabelBMFont::getString() const { return _label->getString(); }

void LabelBMFont::setAlignment(TextHAlignment alignment) {
    _label->setAlignment(alignment);
    fit();
}

void LabelBMFont::setWidth(float width) {
    _label->setMaxLineWidth(width);
    fit();
}

void LabelBMFont::setLineBreakWithoutSpace(bool breakWithoutSpace) {
    _label->setLineBreakWithoutSpace(breakWithoutSpace);
    fit();
}

void LabelBMFont::setFntFile(const std::string& fntFile, const Vec2& imageOffset) {
    // The path is recorded only after a successful load, so getFntFile keeps naming the last font
    // that loaded.
    if (fntFile == _fntFile || !_label->setBMFontFilePath(fntFile, imageOffset)) return;
    _fntFile = fntFile;
    fit();
}

Sprite* LabelBMFont::getLetter(int index) { return _label->getLetter(index); }

const BlendFunc& LabelBMFont::getBlendFunc() const { return _label->getBlendFunc(); }

void LabelBMFont::setBlendFunc(const BlendFunc& blend) { _label->setBlendFunc(blend); }

// ---------------------------------------------------------------- LabelTTF

LabelTTF* LabelTTF::create() {
    auto* label = new LabelTTF();
    return Made(label, label->init());
}

LabelTTF* LabelTTF::create(const std::string& string, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new LabelTTF();
    return Made(label, label->initWithString(string, fontName, fontSize, dimensions, hAlignment, vAlignment));
}

LabelTTF* LabelTTF::createWithFontDefinition(const std::string& string, const FontDefinition& textDefinition) {
    auto* label = new LabelTTF();
    return Made(label, label->initWithStringAndTextDefinition(string, textDefinition));
}

LabelTTF::LabelTTF() {
    // Matches the initial 12.0f of _fontSize; the size is kept twice, whole here and as a float
    // there.
    _definition._fontSize = 12;
    _definition._fontName = "";
}

bool LabelTTF::init() {
    if (!Node::init()) return false;
    if (_label == nullptr) {
        _label = Label::create();
        // Centre anchor, so that refresh can mirror the child by a negative scale without moving
        // it out of the node's box.
        _label->setAnchorPoint(Vec2(0.5f, 0.5f));
        addChild(_label);
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    refresh();
    return true;
}

namespace {
// A script's size that is not a number or lies beyond an int's range is no font size.
int WholeFontSize(float size) {
    // A NaN fails the comparison and gives 0, as does 3e9; 24.7 passes and is cut to 24. The test
    // is needed because casting a float outside int's range is undefined.
    if (!(size > -2147483648.0f && size < 2147483648.0f)) return 0;
    return static_cast<int>(size);
}
}  // namespace

bool LabelTTF::initWithString(const std::string& string, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!init()) return false;
    _text = string;
    _definition._fontName = fontName;
    // Goes with each change of the font name; refresh later applies what was noted here.
    _fontOrigin.note();
    _fontSize = fontSize;
    _definition._fontSize = WholeFontSize(fontSize);
    _definition._dimensions = dimensions;
    _definition._alignment = static_cast<int>(hAlignment);
    _definition._vertAlignment = static_cast<int>(vAlignment);
    refresh();
    return true;
}

bool LabelTTF::initWithStringAndTextDefinition(const std::string& string, const FontDefinition& textDefinition) {
    if (!init()) return false;
    _text = string;
    setTextDefinition(textDefinition);
    return true;
}

void LabelTTF::setTextDefinition(const FontDefinition& theDefinition) {
    _definition = theDefinition;
    _fontOrigin.note();
    // The definition holds alignments as plain ints that are later cast to the enums, so they are
    // forced into 0 to 2: 7 becomes 2, -1 becomes 0.
    _definition._alignment = std::clamp(_definition._alignment, 0, 2);
    _definition._vertAlignment = std::clamp(_definition._vertAlignment, 0, 2);
    _fontSize = static_cast<float>(_definition._fontSize);
    refresh();
}

FontDefinition LabelTTF::getTextDefinition() const {
    FontDefinition out = _definition;
    out._fontSize = static_cast<int>(_fontSize);
    return out;
}

void LabelTTF::enableShadow(const Size& shadowOffset, float shadowOpacity, float shadowBlur, bool mustUpdateTexture) {
    _definition._shadow._shadowEnabled = true;
    _definition._shadow._shadowOffset = shadowOffset;
    _definition._shadow._shadowOpacity = shadowOpacity;
    _definition._shadow._shadowBlur = shadowBlur;
    // With mustUpdateTexture false the setting is only stored; the next refresh, whichever setter
    // causes it, applies it.
    if (mustUpdateTexture) refresh();
}

void LabelTTF::disableShadow(bool mustUpdateTexture) {
    _definition._shadow._shadowEnabled = false;
    if (mustUpdateTexture) refresh();
}

void LabelTTF::enableStroke(const Color3B& strokeColor, float strokeSize, bool mustUpdateTexture) {
    _definition._stroke._strokeEnabled = true;
    _definition._stroke._strokeColor = strokeColor;
    _definition._stroke._strokeSize = strokeSize;
    if (mustUpdateTexture) refresh();
}

void LabelTTF::disableStroke(bool mustUpdateTexture) {
    _definition._stroke._strokeEnabled = false;
    if (mustUpdateTexture) refresh();
}

void LabelTTF::setFontFillColor(const Color3B& tintColor, bool mustUpdateTexture) {
    _definition._fontFillColor = tintColor;
    if (mustUpdateTexture) refresh();
}

void LabelTTF::setString(const std::string& label) {
    _text = label;
    refresh();
}

const std::string& LabelTTF::getString() const { return _text; }

TextHAlignment LabelTTF::getHorizontalAlignment() const { return static_cast<TextHAlignment>(_definition._alignment); }

void LabelTTF::setHorizontalAlignment(TextHAlignment alignment) {
    _definition._alignment = static_cast<int>(alignment);
    refresh();
}

TextVAlignment LabelTTF::getVerticalAlignment() const { return static_cast<TextVAlignment>(_definition._vertAlignment); }

void LabelTTF::setVerticalAlignment(TextVAlignment verticalAlignment) {
    _definition._vertAlignment = static_cast<int>(verticalAlignment);
    refresh();
}

void LabelTTF::setDimensions(const Size& dim) {
    _definition._dimensions = dim;
    refresh();
}

void LabelTTF::setFontSize(float fontSize) {
    _fontSize = fontSize;
    _definition._fontSize = WholeFontSize(fontSize);
    refresh();
}

void LabelTTF::setFontName(const std::string& fontName) {
    _definition._fontName = fontName;
    _fontOrigin.note();
    refresh();
}

void LabelTTF::setFlippedX(bool flippedX) {
    _flippedX = flippedX;
    refresh();
}

void LabelTTF::setFlippedY(bool flippedY) {
    _flippedY = flippedY;
    refresh();
}

const BlendFunc& LabelTTF::getBlendFunc() const { return _label->getBlendFunc(); }

void LabelTTF::setBlendFunc(const BlendFunc& blend) { _label->setBlendFunc(blend); }

void LabelTTF::refresh() {
    // Nothing to update before init; values set until then wait in the fields.
    if (_label == nullptr) return;
    // Held in a local until refresh returns, so that the font is set within its scope.
    const auto rule = _fontOrigin.confine();
    if (IsFontFile(_definition._fontName)) {
        TTFConfig config;
        config.fontFilePath = _definition._fontName;
        // Both branches use the float size, so 12.5 reaches the label with its fraction, which the
        // int in _definition has lost.
        config.fontSize = _fontSize;
        _label->setTTFConfig(config);
    } else {
        _label->setSystemFontName(_definition._fontName);
        _label->setSystemFontSize(_fontSize);
    }
    _label->setDimensions(_definition._dimensions.width, _definition._dimensions.height);
    _label->setAlignment(getHorizontalAlignment(), getVerticalAlignment());
    const Color3B& fill = _definition._fontFillColor;
    _label->setTextColor(Color4B(fill.r, fill.g, fill.b, _definition._fontAlpha));
    // Clears the effects of the previous refresh; otherwise a stroke or shadow switched off since
    // would stay visible.
    _label->disableEffect();
    if (_definition._stroke._strokeEnabled) {
        const Color3B& c = _definition._stroke._strokeColor;
        _label->enableOutline(Color4B(c.r, c.g, c.b, _definition._stroke._strokeAlpha),
                              static_cast<int>(std::lround(_definition._stroke._strokeSize)));
    }
    if (_definition._shadow._shadowEnabled) {
        // An opacity of 0.5 gives alpha 127 (127.5 cut), while 3 is first clamped to 1 and gives
        // 255, since a larger product would not fit uint8_t.
        const float opacity = std::clamp(_definition._shadow._shadowOpacity, 0.0f, 1.0f);
        _label->enableShadow(Color4B(0, 0, 0, static_cast<uint8_t>(opacity * 255.0f)), _definition._shadow._shadowOffset,
                             static_cast<int>(_definition._shadow._shadowBlur));
    }
    _label->setString(_text);
    // Measured after font, effects and text are in place. A result of 100 by 20 puts the centred
    // child at (50, 10).
    const Size size = _label->getContentSize();
    setContentSize(size);
    _label->setPosition(Vec2(size.width / 2, size.height / 2));
    _label->setScaleX(_flippedX ? -1.0f : 1.0f);
    _label->setScaleY(_flippedY ? -1.0f : 1.0f);
}

}  // namespace cocos2d
