/*
 * Holds the text, format and template variables of a text field and tells the display when they
 * change. The setters store a value and then call updateDisplayText, updateSize or
 * applyTextFormat, whose bodies are empty here, so this class itself draws nothing. displayText()
 * gives the string to show, with the variables filled in when there is a map. Loading runs in two
 * steps: loadSetup fills the format directly, and loadLateSetup then applies it and sets the text.
 */
#include "fairygui/GTextField.h"

#include "fairygui/ByteBuffer.h"

namespace fairygui {

namespace {

// Packs red into the highest of three bytes: (255, 128, 0) becomes 0xFF8000. uintToRgb reverses
// this and ignores the top byte.
uint32_t rgbToUint(const cocos2d::Color3B& c) {
    return (static_cast<uint32_t>(c.r) << 16) | (static_cast<uint32_t>(c.g) << 8) | c.b;
}

cocos2d::Color3B uintToRgb(uint32_t v) {
    return cocos2d::Color3B(static_cast<uint8_t>((v >> 16) & 0xFF), static_cast<uint8_t>((v >> 8) & 0xFF),
                            static_cast<uint8_t>(v & 0xFF));
}

}  // namespace

GTextField::GTextField() = default;

// The map belongs to the field, which allocates it itself and never adopts a caller's.
GTextField::~GTextField() { delete _templateVars; }

void GTextField::setText(const std::string& value) {
    _text = value;
    // The shown text is renewed before the size, which depends on it. There is no check for an
    // equal text, so setting the same one again repeats all these steps.
    updateDisplayText();
    updateGear(6);
    updateSize();
}

void GTextField::setTextColor(int /*a*/, int r, int g, int b) {
    // Alpha is dropped, and each channel keeps only its low 8 bits, so 256 turns into 0.
    setColor(cocos2d::Color3B(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)));
}

void GTextField::setUBBEnabled(bool value) {
    if (_ubbEnabled == value) return;
    _ubbEnabled = value;
    updateDisplayText();
    updateSize();
}

void GTextField::setAutoSize(int32_t) {}
bool GTextField::isSingleLine() const { return false; }
void GTextField::setSingleLine(bool) {}
TextFormat* GTextField::getTextFormat() { return &_textFormat; }
void GTextField::applyTextFormat() {}

cocos2d::Size GTextField::getTextSize() {
    return _displayObject != nullptr ? _displayObject->getContentSize() : cocos2d::Size();
}

void GTextField::updateDisplayText() {}
void GTextField::updateSize() {}

cocos2d::Color3B GTextField::getColor() { return getTextFormat()->color; }

void GTextField::setColor(const cocos2d::Color3B& value) {
    TextFormat* tf = getTextFormat();
    // An equal colour skips the format update. Code that writes through getTextFormat() bypasses
    // this setter and has to call applyTextFormat itself.
    if (tf->color == value) return;
    tf->color = value;
    applyTextFormat();
}

float GTextField::getFontSize() { return getTextFormat()->fontSize; }

void GTextField::setFontSize(float value) {
    TextFormat* tf = getTextFormat();
    if (tf->fontSize == value) return;
    tf->fontSize = value;
    applyTextFormat();
}

cocos2d::Color3B GTextField::getOutlineColor() { return getTextFormat()->outlineColor; }

void GTextField::setOutlineColor(const cocos2d::Color3B& value) {
    TextFormat* tf = getTextFormat();
    if (tf->outlineColor == value) return;
    tf->outlineColor = value;
    applyTextFormat();
}

// Copies the caller's map, which stays the caller's. Null removes the variables and thereby turns
// expansion off, whereas an empty map leaves it on: "{n=5}" is shown as it stands with null, but
// as "5" with an empty map.
void GTextField::setTemplateVars(cocos2d::ValueMap* value) {
    if (_templateVars == nullptr && value == nullptr) return;
    if (value == nullptr) {
        delete _templateVars;
        _templateVars = nullptr;
    } else {
        if (_templateVars == nullptr) _templateVars = new cocos2d::ValueMap();
        // The field's own map may be passed back in after it was edited; the copy is then
        // needless, but the display is still refreshed.
        if (value != _templateVars) *_templateVars = *value;
    }
    updateDisplayText();
    updateSize();
}

// Only stores the variable, so that several can be set in a chain; the display follows once
// flushVars is called.
GTextField* GTextField::setVar(const std::string& name, const cocos2d::Value& value) {
    if (_templateVars == nullptr) _templateVars = new cocos2d::ValueMap();
    (*_templateVars)[name] = value;
    return this;
}

void GTextField::flushVars() {
    updateDisplayText();
    updateSize();
}

cocos2d::Value GTextField::getProp(ObjectPropertyId propId) {
    switch (propId) {
        case ObjectPropertyId::COLOR:
            return cocos2d::Value(rgbToUint(getColor()));
        case ObjectPropertyId::OUTLINE_COLOR:
            return cocos2d::Value(rgbToUint(getOutlineColor()));
        case ObjectPropertyId::FONT_SIZE:
            return cocos2d::Value(getFontSize());
        default:
            // Properties that are not about text are left to GObject, here and in setProp.
            return GObject::getProp(propId);
    }
}

void GTextField::setProp(ObjectPropertyId propId, const cocos2d::Value& value) {
    switch (propId) {
        case ObjectPropertyId::COLOR:
            setColor(uintToRgb(value.asUnsignedInt()));
            break;
        case ObjectPropertyId::OUTLINE_COLOR:
            setOutlineColor(uintToRgb(value.asUnsignedInt()));
            break;
        case ObjectPropertyId::FONT_SIZE:
            setFontSize(static_cast<float>(value.asInt()));
            break;
        default:
            GObject::setProp(propId, value);
            break;
    }
}

void GTextField::loadSetup(ByteBuffer* buffer, int entryStart) {
    GObject::loadSetup(buffer, entryStart);
    if (!buffer->seek(entryStart, 5)) return;
    // The reads below must keep the order and width of the stored fields, since each one starts
    // where the last one ended. The format is written directly, without applyTextFormat;
    // loadLateSetup applies it once in the end.
    TextFormat* tf = getTextFormat();
    tf->fontName = buffer->readStrRef();
    tf->fontSize = static_cast<float>(buffer->readInt16());
    tf->color = cocos2d::Color3B(buffer->readRgba());
    tf->align = buffer->readInt8();
    tf->verticalAlign = buffer->readInt8();
    tf->lineSpacing = buffer->readInt16();
    tf->letterSpacing = buffer->readInt16();
    _ubbEnabled = buffer->readUint8() == 1;
    setAutoSize(buffer->readInt8());
    tf->underline = buffer->readUint8() == 1;
    tf->italic = buffer->readUint8() == 1;
    tf->bold = buffer->readUint8() == 1;
    if (buffer->readUint8() == 1) setSingleLine(true);
    // The outline's colour and size follow only when this flag is 1, so they must be read inside
    // the branch or the later fields would shift. The shadow below works the same way.
    if (buffer->readUint8() == 1) {
        tf->outlineColor = cocos2d::Color3B(buffer->readRgba());
        // The cast drops the fraction: a stored size of 1.5 becomes 1.
        tf->outlineSize = static_cast<int32_t>(buffer->readFloat32());
        tf->enableEffect(TextFormat::OUTLINE);
    }
    if (buffer->readUint8() == 1) {
        tf->shadowColor = cocos2d::Color3B(buffer->readRgba());
        const float x = buffer->readFloat32();
        const float y = buffer->readFloat32();
        // The vertical offset changes sign because y points up in cocos2d: a stored (2, 3) becomes
        // (2, -3).
        tf->shadowOffset = cocos2d::Size(x, -y);
        tf->enableEffect(TextFormat::SHADOW);
    }
    // An empty map is enough to switch on expansion in displayText(), so defaults written in the
    // text show before any variable is set.
    if (buffer->readUint8() == 1 && _templateVars == nullptr) _templateVars = new cocos2d::ValueMap();
}

void GTextField::loadLateSetup(ByteBuffer* buffer, int entryStart) {
    GObject::loadLateSetup(buffer, entryStart);
    // Comes before the seek so that the format from loadSetup takes effect even without a block 6.
    applyTextFormat();
    if (!buffer->seek(entryStart, 6)) return;
    const std::string& str = buffer->readStrRef();
    if (!str.empty()) setText(str);
}

std::string GTextField::displayText() const {
    return _templateVars != nullptr ? expandTemplate(_text, *_templateVars) : _text;
}

// Replaces {name} by its variable and {name=default} by the default if the variable is not set; an
// unknown name without a default vanishes. With name set to "Ann", "Hi {name}, {n=3}" gives "Hi
// Ann, 3". Inserted values are not scanned again, so braces in them stay as they are.
std::string GTextField::expandTemplate(const std::string& text, const cocos2d::ValueMap& vars) {
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t open = text.find('{', pos);
        if (open == std::string::npos) break;
        // A backslash makes the brace literal and is itself dropped: "a\{b}" gives "a{b}". The
        // length cannot go below zero, because pos is either 0 or just behind a brace, so the
        // backslash is never before it.
        if (open > 0 && text[open - 1] == '\\') {
            out.append(text, pos, open - 1 - pos);
            out.push_back('{');
            pos = open + 1;
            continue;
        }
        out.append(text, pos, open - pos);
        const size_t close = text.find('}', open);
        // An opening brace that is never closed ends the scan, and the rest, brace included, is
        // copied by the last append.
        if (close == std::string::npos) {
            pos = open;
            break;
        }
        // Empty braces name no variable and are kept as text.
        if (close == open + 1) {
            out.append("{}");
            pos = close + 1;
            continue;
        }
        const std::string tag = text.substr(open + 1, close - open - 1);
        const size_t eq = tag.find('=');
        const std::string name = eq == std::string::npos ? tag : tag.substr(0, eq);
        auto it = vars.find(name);
        if (it != vars.end())
            out += it->second.asString();
        else if (eq != std::string::npos)
            out.append(tag, eq + 1, std::string::npos);
        pos = close + 1;
    }
    if (pos < text.size()) out.append(text, pos, std::string::npos);
    return out;
}

void GTextField::updateSizeFromContent() {
    // setSize may lead back here; the flag makes such a nested call return at once instead of
    // recursing.
    if (_updatingSize) return;
    _updatingSize = true;
    const cocos2d::Size content = getTextSize();
    if (_autoSize == AUTOSIZE_BOTH)
        setSize(content.width, content.height);
    else if (_autoSize == AUTOSIZE_HEIGHT)
        setSize(_rawSize.width, content.height);
    _updatingSize = false;
}

}  // namespace fairygui
