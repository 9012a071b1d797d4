/*
 * Walks rich-text markup with a SAX reader and appends elements to the caller's list. Text
 * collects in a buffer and is cut into a run at tags, with the format in force just then, so a
 * tag's handler flushes first and changes the format after. Formatting tags save the format on a
 * stack and their end tags bring it back, while a second stack tells which link encloses a run.
 * Inside skipped tags the buffer is dropped instead, except that an option's text is taken for its
 * select. The per-parse state is reset when a parse starts; only the format stack's storage is
 * kept.
 */
#include "fairygui/HtmlParser.h"

#include <algorithm>
#include <cmath>

#include "fairygui/LuaBridge.h"
#include "fairygui/UIConfig.h"

namespace fairygui {

namespace {

std::string lowerCase(const char* text) {
    std::string s = text != nullptr ? text : "";
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

int32_t clampFontSize(double size) {
    if (!(size >= HtmlParser::MIN_FONT_SIZE)) return HtmlParser::MIN_FONT_SIZE;  // NaN too
    if (size > HtmlParser::MAX_FONT_SIZE) return HtmlParser::MAX_FONT_SIZE;
    return static_cast<int32_t>(size);
}

// "n%" of the current size, rounded up; otherwise the number itself.
int32_t fontSizeOf(const std::string& value, float currentSize) {
    if (!value.empty() && value.back() == '%') {
        // Worked in double so that a huge percentage can't overflow: 2147483647% of 12 is about
        // 257 million and is then clamped to 256. The current size loses its fraction first, so
        // 50% of 13.7 is 6.5, rounded up to 7.
        const double n = cocos2d::Value(value.substr(0, value.size() - 1)).asInt();
        const double s = static_cast<int32_t>(currentSize);
        return clampFontSize(std::ceil(n / 100.0 * s));
    }
    return clampFontSize(cocos2d::Value(value).asInt());
}

cocos2d::Color3B rgbOf(const std::string& text) {
    const cocos2d::Color4B c = ConvertColorText(text);
    return cocos2d::Color3B(c.r, c.g, c.b);
}

}  // namespace

HtmlParser& HtmlParser::defaultParser() {
    static HtmlParser parser;
    return parser;
}

HtmlParser::HtmlParser() {
    _linkStyle.color = linkColor;
    _linkStyle.underline = defaultLinkUnderline;
}

void HtmlParser::parse(const std::string& aSource, const TextFormat& defaultFormat,
                       std::vector<HtmlElement*>& elements, const HtmlLinkStyle& linkStyle) {
    _format = defaultFormat;
    // Assigned again because the format copy above leaves the last parse's colours in place when
    // the default has none.
    _format.autoColors = defaultFormat.autoColors;
    _elements = &elements;
    _linkStyle = linkStyle;
    _stackDepth = 0;
    _skipDepth = 0;
    _trimText = false;
    _linkStack.clear();
    _select = nullptr;
    _textBuffer.clear();

    // The added root makes one XML document of markup that may start with bare text or hold
    // several top-level tags; its name matches no branch of the handlers. The 15 reserved bytes
    // are its two tags, 7 and 8.
    std::string source;
    source.reserve(aSource.size() + 15);
    source += "<dummy>";
    source += aSource;
    source += "</dummy>";

    cocos2d::SAXParser reader;
    reader.init("UTF-8");
    reader.setDelegator(this);
    // The handlers below run inside this call, which is why _elements is set before it and cleared
    // after it.
    reader.parseIntrusive(source.data(), source.size());

    // Nothing of this parse may outlive it: the elements belong to the caller.
    _elements = nullptr;
    _linkStack.clear();
    _select = nullptr;
    _textBuffer.clear();
}

// Saved and restored formats carry their colour lists exactly: a format copy
// keeps the target's list when the source's is empty, which would let a
// reused stack entry hand the colours of an earlier text to a later one.
void HtmlParser::pushTextFormat() {
    // Entries above _stackDepth are leftovers kept for reuse: the vector grows to the deepest
    // nesting met, and popping only lowers the depth.
    if (static_cast<size_t>(_stackDepth) < _formatStack.size())
        _formatStack[_stackDepth] = _format;
    else
        _formatStack.push_back(_format);
    _formatStack[_stackDepth].autoColors = _format.autoColors;
    ++_stackDepth;
}

void HtmlParser::popTextFormat() {
    if (_stackDepth > 0) {
        _format = _formatStack[_stackDepth - 1];
        _format.autoColors = _formatStack[_stackDepth - 1].autoColors;
        --_stackDepth;
    }
}

// Cuts the buffered text into a run. The auto colours go to this run and are then cleared from the
// current format, though a format saved earlier on the stack still has its own list and brings it
// back when popped.
void HtmlParser::flushText() {
    if (_textBuffer.empty()) return;
    auto* element = new HtmlElement(HtmlElementKind::TEXT);
    element->format = _format;
    _format.autoColors.clear();
    element->text = _textBuffer;
    element->link = topLink();
    _elements->push_back(element);
    _textBuffer.clear();
}

// Adds the break to the last element when that is a text run, otherwise as a run of its own. With
// check set, a run already ending in a break gets no second one.
void HtmlParser::addNewLine(bool check) {
    HtmlElement* last = _elements->empty() ? nullptr : _elements->back();
    if (last != nullptr && last->type == HtmlElementKind::TEXT) {
        if (check && !last->text.empty() && last->text.back() == '\n') return;
        last->text += "\n";
        return;
    }
    auto* element = new HtmlElement(HtmlElementKind::TEXT);
    element->format = _format;
    element->text = "\n";
    element->link = topLink();
    _elements->push_back(element);
}

void HtmlParser::endPendingText() {
    // Skipped text must be cleared too, or it would run into the text after the skipped tag.
    if (_skipDepth == 0)
        flushText();
    else
        _textBuffer.clear();
}

HtmlElement* HtmlParser::newElement(HtmlElementKind kind, const char** atts) {
    auto* element = new HtmlElement(kind);
    // The reader hands over names and values in turn with a null at the end. A name given twice
    // keeps its later value.
    for (const char** a = atts; a != nullptr && a[0] != nullptr && a[1] != nullptr; a += 2)
        element->attributes[a[0]] = cocos2d::Value(a[1]);
    _elements->push_back(element);
    return element;
}

void HtmlParser::startElement(void* /*ctx*/, const char* elementName, const char** atts) {
    if (_elements == nullptr) return;
    endPendingText();
    // Tag names match in any case; attribute names are compared as written.
    const std::string tag = lowerCase(elementName);

    if (tag == "b" || tag == "i" || tag == "u") {
        pushTextFormat();
        if (tag == "b")
            _format.bold = true;
        else if (tag == "i")
            _format.italic = true;
        else
            _format.underline = true;
    } else if (tag == "font") {
        pushTextFormat();
        bool sizeGiven = false;
        for (const char** a = atts; a != nullptr && a[0] != nullptr && a[1] != nullptr; a += 2) {
            const std::string key = a[0];
            const std::string value = a[1];
            if (key == "size") {
                _format.fontSize = static_cast<float>(fontSizeOf(value, _format.fontSize));
                sizeGiven = true;
            } else if (key == "color") {
                _format.color = rgbOf(value);
                _format.colorSet = true;
            } else if (key == "bgcolor") {
                _format.bgColor = rgbOf(value);
                _format.bgColorSet = true;
            } else if (key == "outlinecolor") {
                _format.outlineColor = rgbOf(value);
                _format.enableEffect(TextFormat::OUTLINE);
                _format.outlineSize = 1;
            } else if (key == "autocolor") {
                ConvertAutoColors(_format.autoColors, value);
            }
        }
        // A font tag without a size still cuts the fraction: 13.7 becomes 13 until the tag ends.
        if (!sizeGiven) _format.fontSize = static_cast<float>(static_cast<int32_t>(_format.fontSize));
    } else if (tag == "br") {
        addNewLine(false);
    } else if (tag == "img" || tag == "progress") {
        HtmlElement* element = newElement(tag == "img" ? HtmlElementKind::IMAGE : HtmlElementKind::PROGRESS, atts);
        element->link = topLink();
        auto it = element->attributes.find("name");
        if (it != element->attributes.end()) element->name = it->second.asString();
    } else if (tag == "a") {
        pushTextFormat();
        HtmlElement* element = newElement(HtmlElementKind::LINK, atts);
        // The href is kept as the marker's text, and runs inside the link point to this marker.
        element->text = element->getString("href", "");
        _linkStack.push_back(element);
        if (_linkStyle.underline) _format.underline = true;
        // A colour set by an enclosing font tag wins over the link colour; a font tag inside the
        // link overrides it later.
        if (!_format.colorSet) _format.color = _linkStyle.color;
    } else if (tag == "p" || tag == "ui" || tag == "div" || tag == "li") {
        addNewLine(true);
    } else if (tag == "html" || tag == "body") {
        // Stays on for the rest of the parse, past the end tag too.
        _trimText = true;
    } else if (tag == "head" || tag == "style" || tag == "script" || tag == "form") {
        // A depth and not a flag, so that a style inside a head doesn't end the skipping when it
        // closes.
        ++_skipDepth;
    } else if (tag == "input") {
        newElement(HtmlElementKind::INPUT, atts);
    } else if (tag == "select") {
        _select = newElement(HtmlElementKind::SELECT, atts);
        ++_skipDepth;
    } else if (tag == "option") {
        if (_select != nullptr) {
            std::string value;
            for (const char** a = atts; a != nullptr && a[0] != nullptr && a[1] != nullptr; a += 2) {
                if (std::string(a[0]) == "value") {
                    value = a[1];
                    break;
                }
            }
            // Pushed even when the option has no value, as an empty string, so that values and
            // items keep the same index.
            _select->getListAttribute("values").push_back(cocos2d::Value(value));
        }
    } else if (tag == "object") {
        newElement(HtmlElementKind::OBJECT, atts);
        ++_skipDepth;
    }
}

void HtmlParser::endElement(void* /*ctx*/, const char* elementName) {
    if (_elements == nullptr) return;
    const std::string tag = lowerCase(elementName);
    // Must come before endPendingText, which would drop the text because the select has raised the
    // skip depth.
    if (tag == "option" && _select != nullptr) {
        _select->getListAttribute("items").push_back(cocos2d::Value(_textBuffer));
        _textBuffer.clear();
        return;
    }
    endPendingText();

    if (tag == "b" || tag == "i" || tag == "u" || tag == "font") {
        popTextFormat();
    } else if (tag == "a") {
        popTextFormat();
        if (!_linkStack.empty()) _linkStack.pop_back();
    } else if (tag == "head" || tag == "style" || tag == "script" || tag == "form" || tag == "object") {
        --_skipDepth;
    } else if (tag == "select") {
        _select = nullptr;
        --_skipDepth;
    }
}

void HtmlParser::textHandler(void* /*ctx*/, const char* s, size_t len) {
    if (_elements == nullptr || s == nullptr) return;
    size_t begin = 0;
    size_t end = len;
    // Trims each piece the reader delivers, not the finished run; blanks within a piece stay.
    if (_trimText) {
        while (begin < end && isBlank(s[begin])) ++begin;
        while (end > begin && isBlank(s[end - 1])) --end;
    }
    _textBuffer.append(s + begin, end - begin);
}

}  // namespace fairygui
