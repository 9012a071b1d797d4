/*
 * Shows text, pictures and nodes in lines that wrap to a set width. The content is a list of
 * elements, added one by one or read from XML by RichXmlReader, which turns nested tags into
 * styles. Changes to list or layout mark the text dirty, and visit() rebuilds it before drawing:
 * formatText() makes nodes and groups them in _lines, then formatRenderers() sizes the widget and
 * places them. The same pass fills _links, which the touch listener searches. Settings live in the
 * _defaults map under the KEY_ names.
 */
#include "engine/ui/UIRichText.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/CCApplication.h"
#include "engine/CCEventDispatcher.h"
#include "engine/CCFileUtils.h"
#include "engine/CCLabel.h"
#include "engine/CCLog.h"
#include "engine/CCSprite.h"
#include "engine/CCTouch.h"
#include "engine/ui/UITextInput.h"

namespace cocos2d {
namespace ui {

// ---------------------------------------------------------------- elements

bool RichElement::init(int tag, const Color3B& color, uint8_t opacity) {
    _tag = tag;
    _color = color;
    _opacity = opacity;
    return true;
}

namespace {

// Two-step creation shared by the element types: the object comes back autoreleased, or null when
// its init() fails, as RichElementCustomNode's does for a null node. Whoever stores the result has
// to retain it.
template <class T, class... A>
T* RichMade(A&&... args) {
    auto* made = new T();
    if (made->init(std::forward<A>(args)...)) {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

// Sizes can come from outside text, so they are brought into 1..256: 0.5 becomes 1 and 1000
// becomes 256. NaN and infinity are sorted out first and give 12, since clamp cannot order a NaN.
float RichFontSize(float size) { return std::isfinite(size) ? std::clamp(size, 1.f, 256.f) : 12.f; }

}  // namespace

RichElementText* RichElementText::create(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                                         const std::string& fontName, float fontSize, uint32_t flags,
                                         const std::string& url, const Color3B& outlineColor, int outlineSize,
                                         const Color3B& shadowColor, const Size& shadowOffset, int shadowBlurRadius,
                                         const Color3B& glowColor) {
    return RichMade<RichElementText>(tag, color, opacity, text, fontName, fontSize, flags, url, outlineColor,
                                     outlineSize, shadowColor, shadowOffset, shadowBlurRadius, glowColor);
}

bool RichElementText::init(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                           const std::string& fontName, float fontSize, uint32_t flags, const std::string& url,
                           const Color3B& outlineColor, int outlineSize, const Color3B& shadowColor,
                           const Size& shadowOffset, int shadowBlurRadius, const Color3B& glowColor) {
    RichElement::init(tag, color, opacity);
    _text = text;
    _fontName = fontName;
    _fontSize = RichFontSize(fontSize);
    _flags = flags;
    _url = url;
    _outlineColor = outlineColor;
    _outlineSize = outlineSize;
    _shadowColor = shadowColor;
    _shadowOffset = shadowOffset;
    _shadowBlurRadius = shadowBlurRadius;
    _glowColor = glowColor;
    return true;
}

RichElementImage* RichElementImage::create(int tag, const Color3B& color, uint8_t opacity, const std::string& filePath,
                                           const std::string& url, TextureResType texType) {
    return RichMade<RichElementImage>(tag, color, opacity, filePath, url, texType);
}

bool RichElementImage::init(int tag, const Color3B& color, uint8_t opacity, const std::string& filePath,
                            const std::string& url, TextureResType texType) {
    RichElement::init(tag, color, opacity);
    _filePath = filePath;
    // Belongs with the confine() call in handleImageRenderer(). The picture is loaded there, at
    // layout time, and not when the element is made.
    _fileOrigin.note();
    _url = url;
    _textureType = texType;
    // Stands for no size given; handleImageRenderer() scales for values above 0.
    _width = -1;
    _height = -1;
    return true;
}

RichElementCustomNode::~RichElementCustomNode() {
    if (_customNode != nullptr) _customNode->release();
}

RichElementCustomNode* RichElementCustomNode::create(int tag, const Color3B& color, uint8_t opacity, Node* customNode) {
    return RichMade<RichElementCustomNode>(tag, color, opacity, customNode);
}

bool RichElementCustomNode::init(int tag, const Color3B& color, uint8_t opacity, Node* customNode) {
    if (customNode == nullptr) return false;
    RichElement::init(tag, color, opacity);
    // Retained before the old node is released, so that passing the same node again cannot destroy
    // it in between.
    customNode->retain();
    if (_customNode != nullptr) _customNode->release();
    _customNode = customNode;
    return true;
}

RichElementNewLine* RichElementNewLine::create(int tag, const Color3B& color, uint8_t opacity) {
    return RichMade<RichElementNewLine>(tag, color, opacity);
}

// ---------------------------------------------------------------- keys

const std::string RichText::KEY_VERTICAL_SPACE("KEY_VERTICAL_SPACE");
// These keys index _defaults, and callers may pass them in through setDefaults(). The VALUE_
// strings are what the line and style keys hold. The KEY_ANCHOR_ group describes links and is kept
// apart from the settings for plain text.
const std::string RichText::KEY_WRAP_MODE("KEY_WRAP_MODE");
const std::string RichText::KEY_HORIZONTAL_ALIGNMENT("KEY_HORIZONTAL_ALIGNMENT");
const std::string RichText::KEY_FONT_COLOR_STRING("KEY_FONT_COLOR_STRING");
const std::string RichText::KEY_FONT_SIZE("KEY_FONT_SIZE");
const std::string RichText::KEY_FONT_SMALL("KEY_FONT_SMALL");
const std::string RichText::KEY_FONT_BIG("KEY_FONT_BIG");
const std::string RichText::KEY_FONT_FACE("KEY_FONT_FACE");
const std::string RichText::KEY_TEXT_BOLD("KEY_TEXT_BOLD");
const std::string RichText::KEY_TEXT_ITALIC("KEY_TEXT_ITALIC");
const std::string RichText::KEY_TEXT_LINE("KEY_TEXT_LINE");
const std::string RichText::VALUE_TEXT_LINE_NONE("VALUE_TEXT_LINE_NONE");
const std::string RichText::VALUE_TEXT_LINE_DEL("VALUE_TEXT_LINE_DEL");
const std::string RichText::VALUE_TEXT_LINE_UNDER("VALUE_TEXT_LINE_UNDER");
const std::string RichText::KEY_TEXT_STYLE("KEY_TEXT_STYLE");
const std::string RichText::VALUE_TEXT_STYLE_NONE("VALUE_TEXT_STYLE_NONE");
const std::string RichText::VALUE_TEXT_STYLE_OUTLINE("VALUE_TEXT_STYLE_OUTLINE");
const std::string RichText::VALUE_TEXT_STYLE_SHADOW("VALUE_TEXT_STYLE_SHADOW");
const std::string RichText::VALUE_TEXT_STYLE_GLOW("VALUE_TEXT_STYLE_GLOW");
const std::string RichText::KEY_TEXT_OUTLINE_COLOR("KEY_TEXT_OUTLINE_COLOR");
const std::string RichText::KEY_TEXT_OUTLINE_SIZE("KEY_TEXT_OUTLINE_SIZE");
const std::string RichText::KEY_TEXT_SHADOW_COLOR("KEY_TEXT_SHADOW_COLOR");
const std::string RichText::KEY_TEXT_SHADOW_OFFSET_WIDTH("KEY_TEXT_SHADOW_OFFSET_WIDTH");
const std::string RichText::KEY_TEXT_SHADOW_OFFSET_HEIGHT("KEY_TEXT_SHADOW_OFFSET_HEIGHT");
const std::string RichText::KEY_TEXT_SHADOW_BLUR_RADIUS("KEY_TEXT_SHADOW_BLUR_RADIUS");
const std::string RichText::KEY_TEXT_GLOW_COLOR("KEY_TEXT_GLOW_COLOR");
const std::string RichText::KEY_URL("KEY_URL");
const std::string RichText::KEY_ANCHOR_FONT_COLOR_STRING("KEY_ANCHOR_FONT_COLOR_STRING");
const std::string RichText::KEY_ANCHOR_TEXT_BOLD("KEY_ANCHOR_TEXT_BOLD");
const std::string RichText::KEY_ANCHOR_TEXT_ITALIC("KEY_ANCHOR_TEXT_ITALIC");
const std::string RichText::KEY_ANCHOR_TEXT_LINE("KEY_ANCHOR_TEXT_LINE");
const std::string RichText::KEY_ANCHOR_TEXT_STYLE("KEY_ANCHOR_TEXT_STYLE");
const std::string RichText::KEY_ANCHOR_TEXT_OUTLINE_COLOR("KEY_ANCHOR_TEXT_OUTLINE_COLOR");
const std::string RichText::KEY_ANCHOR_TEXT_OUTLINE_SIZE("KEY_ANCHOR_TEXT_OUTLINE_SIZE");
const std::string RichText::KEY_ANCHOR_TEXT_SHADOW_COLOR("KEY_ANCHOR_TEXT_SHADOW_COLOR");
const std::string RichText::KEY_ANCHOR_TEXT_SHADOW_OFFSET_WIDTH("KEY_ANCHOR_TEXT_SHADOW_OFFSET_WIDTH");
const std::string RichText::KEY_ANCHOR_TEXT_SHADOW_OFFSET_HEIGHT("KEY_ANCHOR_TEXT_SHADOW_OFFSET_HEIGHT");
const std::string RichText::KEY_ANCHOR_TEXT_SHADOW_BLUR_RADIUS("KEY_ANCHOR_TEXT_SHADOW_BLUR_RADIUS");
const std::string RichText::KEY_ANCHOR_TEXT_GLOW_COLOR("KEY_ANCHOR_TEXT_GLOW_COLOR");

namespace {

// The result points into the map, so it is good only while the entry stays there.
const Value* RichFind(const ValueMap& map, const std::string& key) {
    auto it = map.find(key);
    return it != map.end() ? &it->second : nullptr;
}

std::string RichString(const ValueMap& map, const std::string& key, const std::string& fallback) {
    const Value* v = RichFind(map, key);
    return v != nullptr ? v->asString() : fallback;
}

// A stored value that is not finite counts as missing, which keeps NaN out of the layout sums.
float RichFloat(const ValueMap& map, const std::string& key, float fallback) {
    const Value* v = RichFind(map, key);
    if (v == nullptr) return fallback;
    const float f = v->asFloat();
    return std::isfinite(f) ? f : fallback;
}

int RichInt(const ValueMap& map, const std::string& key, int fallback) {
    const Value* v = RichFind(map, key);
    return v != nullptr ? v->asInt() : fallback;
}

bool RichBool(const ValueMap& map, const std::string& key) {
    const Value* v = RichFind(map, key);
    return v != nullptr && v->asBool();
}

// A picture named by outside text stays under the resource roots.
bool RichImageNameIsSafe(const std::string& name) {
    // Besides absolute names this refuses backslashes, since a platform may take them as
    // separators, and null characters, which would cut the name short in C calls.
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        if (slash == std::string::npos) slash = name.size();
        // Compares whole path segments: "a/../b" is refused, while "a..b/c" passes because its
        // dots are part of a longer segment.
        if (slash - start == 2 && name.compare(start, 2, "..") == 0) return false;
        start = slash + 1;
    }
    return true;
}

// Deepest element nesting of the text, counted without building a tree (the
// parser recurses per level); -1 for a tag left open at the end.
int RichXmlDepth(const std::string& xml) {
    // The depth rises at an opening tag and falls at a closing one. For "<b><i>x</i><br/></b>" it
    // goes 1, 2, 1, 0, and the result is 2.
    int depth = 0, deepest = 0;
    const size_t n = xml.size();
    for (size_t i = 0; i < n; ++i) {
        if (xml[i] != '<') continue;
        if (xml.compare(i, 4, "<!--") == 0) {
            const size_t end = xml.find("-->", i + 4);
            if (end == std::string::npos) return -1;
            // The loop's own ++i then steps past the third character of the terminator.
            i = end + 2;
            continue;
        }
        if (xml.compare(i, 9, "<![CDATA[") == 0) {
            const size_t end = xml.find("]]>", i + 9);
            if (end == std::string::npos) return -1;
            i = end + 2;
            continue;
        }
        const bool closing = i + 1 < n && xml[i + 1] == '/';
        // Declarations and processing instructions do not nest, so they leave the depth alone.
        const bool special = i + 1 < n && (xml[i + 1] == '!' || xml[i + 1] == '?');
        // The end of the tag, past quoted attribute values.
        size_t j = i + 1;
        // A '>' inside quotes does not end the tag, as in <a href="x>y">. Quotes in the text
        // between tags are not looked at.
        char quote = 0;
        for (; j < n; ++j) {
            if (quote != 0) {
                if (xml[j] == quote) quote = 0;
            } else if (xml[j] == '"' || xml[j] == '\'') {
                quote = xml[j];
            } else if (xml[j] == '>') {
                break;
            }
        }
        if (j >= n) return -1;
        const bool selfClosing = xml[j - 1] == '/';
        if (closing) --depth;
        else if (!special && !selfClosing) deepest = std::max(deepest, ++depth);
        i = j;
    }
    return deepest;
}

// The style a run of XML text is in.
struct RichStyle {
    // Copied by value at each tag, so what a tag changes ends with it.
    std::string face;
    float size = 12.f;
    Color3B color = Color3B::WHITE;
    uint32_t flags = 0;
    std::string url;
    Color3B outlineColor = Color3B::WHITE;
    int outlineSize = -1;
    Color3B shadowColor = Color3B::BLACK;
    Size shadowOffset = Size(2.0f, -2.0f);
    int shadowBlur = 0;
    Color3B glowColor = Color3B::WHITE;
};

// Flattens the parsed tree into a list of elements. Every run of text becomes an element that
// carries its full style, so layout needs no knowledge of nesting. The list holds one reference to
// each element, which the caller has to release or take over.
class RichXmlReader {
public:
    RichXmlReader(RichText* owner, std::vector<RichElement*>* out) : _owner(owner), _out(out) {}

    // False when a level deeper than the limit is met.
    bool walk(const tinyxml2::XMLNode* parent, const RichStyle& style, int depth) {
        // The depth starts at 0 for the children of the root, so the text in "<b><i>x</i></b>" is
        // met at depth 2. Empty tags such as br are entered as well and count as a level here,
        // though RichXmlDepth() does not count them.
        if (depth > RichText::kMaxXmlDepth) return false;
        for (const tinyxml2::XMLNode* node = parent->FirstChild(); node != nullptr; node = node->NextSibling()) {
            if (const tinyxml2::XMLText* text = node->ToText()) {
                const char* value = text->Value();
                if (value != nullptr && *value != '\0') addText(value, style);
                continue;
            }
            const tinyxml2::XMLElement* element = node->ToElement();
            if (element == nullptr) continue;
            const std::string name = element->Name() != nullptr ? element->Name() : "";
            // Children get the copy, and the siblings that follow go on with `style`: in
            // "a<b>c</b>d" only c is bold.
            RichStyle inner = style;
            if (name == "br") {
                push(RichElementNewLine::create(0, style.color, 255));
            } else if (name == "img") {
                addImage(element, style);
            } else {
                applyTag(name, element, inner);
            }
            // Also done for br and img, whose content, if there is some, is shown in the
            // surrounding style.
            if (!walk(element, inner, depth + 1)) return false;
        }
        return true;
    }

private:
    void push(RichElement* element) {
        if (element == nullptr) return;
        // The factories return autoreleased objects, so the list needs its own reference.
        element->retain();
        _out->push_back(element);
    }

    void addText(const char* text, const RichStyle& s) {
        push(RichElementText::create(0, s.color, 255, text, s.face, s.size, s.flags, s.url, s.outlineColor,
                                     s.outlineSize, s.shadowColor, s.shadowOffset, s.shadowBlur, s.glowColor));
    }

    void addImage(const tinyxml2::XMLElement* element, const RichStyle& s) {
        const char* src = element->Attribute("src");
        // A refused name costs the picture alone; the rest of the text is still read.
        if (src == nullptr || !RichImageNameIsSafe(src)) {
            log("RichText: image name refused");
            return;
        }
        RichElementImage* image = RichElementImage::create(0, s.color, 255, src, s.url);
        if (image == nullptr) return;
        // A missing size reads as -1. Both -1 and 0 leave the picture at its own size.
        const int width = element->IntAttribute("width", -1), height = element->IntAttribute("height", -1);
        image->setWidth(std::clamp(width, -1, 4096));
        image->setHeight(std::clamp(height, -1, 4096));
        push(image);
    }

    void applyTag(const std::string& name, const tinyxml2::XMLElement* e, RichStyle& s) {
        // A missing attribute keeps the inherited colour, while one that cannot be read as a
        // colour gives white.
        auto color = [&](const char* attr, Color3B& out) {
            if (const char* v = e->Attribute(attr)) out = _owner->color3BWithString(v);
        };
        if (name == "font") {
            if (const char* face = e->Attribute("face")) s.face = face;
            // A size that is not a number falls back to the inherited one.
            if (e->Attribute("size") != nullptr) s.size = RichFontSize(e->FloatAttribute("size", s.size));
            color("color", s.color);
        } else if (name == "b") {
            s.flags |= RichElementText::BOLD_FLAG;
        } else if (name == "i") {
            s.flags |= RichElementText::ITALICS_FLAG;
        } else if (name == "u") {
            s.flags |= RichElementText::UNDERLINE_FLAG;
        } else if (name == "del") {
            s.flags |= RichElementText::STRIKETHROUGH_FLAG;
        } else if (name == "a") {
            s.flags |= RichElementText::URL_FLAG;
            // Without href the url is empty, and pushToLine() then registers no link.
            s.url = e->Attribute("href") != nullptr ? e->Attribute("href") : "";
            // Replaces the inherited colour, so a font tag around the link loses to the anchor
            // colour while one inside the link wins. The flags below are added to the inherited
            // ones: the anchor settings can switch bold on for a link, but not off.
            s.color = _owner->getAnchorFontColor3B();
            if (_owner->isAnchorTextBoldEnabled()) s.flags |= RichElementText::BOLD_FLAG;
            if (_owner->isAnchorTextItalicEnabled()) s.flags |= RichElementText::ITALICS_FLAG;
            if (_owner->isAnchorTextUnderlineEnabled()) s.flags |= RichElementText::UNDERLINE_FLAG;
            if (_owner->isAnchorTextDelEnabled()) s.flags |= RichElementText::STRIKETHROUGH_FLAG;
            if (_owner->isAnchorTextOutlineEnabled()) {
                s.flags |= RichElementText::OUTLINE_FLAG;
                s.outlineColor = _owner->getAnchorTextOutlineColor3B();
                s.outlineSize = _owner->getAnchorTextOutlineSize();
            }
            if (_owner->isAnchorTextShadowEnabled()) {
                s.flags |= RichElementText::SHADOW_FLAG;
                s.shadowColor = _owner->getAnchorTextShadowColor3B();
                s.shadowOffset = _owner->getAnchorTextShadowOffset();
                s.shadowBlur = _owner->getAnchorTextShadowBlurRadius();
            }
            if (_owner->isAnchorTextGlowEnabled()) {
                s.flags |= RichElementText::GLOW_FLAG;
                s.glowColor = _owner->getAnchorTextGlowColor3B();
            }
        } else if (name == "outline") {
            s.flags |= RichElementText::OUTLINE_FLAG;
            color("color", s.outlineColor);
            s.outlineSize = std::clamp(e->IntAttribute("size", 1), 0, 32);
        } else if (name == "shadow") {
            s.flags |= RichElementText::SHADOW_FLAG;
            color("color", s.shadowColor);
            const float w = e->FloatAttribute("offsetWidth", 2.f), h = e->FloatAttribute("offsetHeight", -2.f);
            // One offset that is not finite keeps the whole inherited offset, not just that half.
            // An offset that is left out counts as 2 or -2.
            if (std::isfinite(w) && std::isfinite(h))
                s.shadowOffset = Size(std::clamp(w, -256.f, 256.f), std::clamp(h, -256.f, 256.f));
            s.shadowBlur = std::clamp(e->IntAttribute("blurRadius", 0), 0, 64);
        } else if (name == "glow") {
            s.flags |= RichElementText::GLOW_FLAG;
            color("color", s.glowColor);
        }
        // Other tags keep the style and their text.
    }

    RichText* _owner;
    std::vector<RichElement*>* _out;
};

// A line may end after a space or tab, and on either side of a letter from 0x2E80 up, so a run of
// such letters can be broken between any two of them. The space stays with the word before it,
// which is why it is missing from RichBreaksBefore().
bool RichBreaksAfter(char32_t c) { return c == U' ' || c == U'\t' || c >= 0x2E80; }
bool RichBreaksBefore(char32_t c) { return c >= 0x2E80; }

}  // namespace

// ---------------------------------------------------------------- RichText

RichText* RichText::create() {
    auto* text = new RichText();
    if (text->init()) {
        text->autorelease();
        return text;
    }
    delete text;
    return nullptr;
}

RichText* RichText::createWithXML(const std::string& xml, const ValueMap& defaults, const OpenUrlHandler& handleOpenUrl) {
    auto* text = new RichText();
    if (text->init() && text->initWithXML(xml, defaults, handleOpenUrl)) {
        text->autorelease();
        return text;
    }
    delete text;
    return nullptr;
}

RichText::RichText() = default;

RichText::~RichText() {
    // The lines hold the references taken in pushToLine(), which are separate from those the nodes
    // have as children.
    for (auto& line : _lines)
        for (Node* n : line) n->release();
    for (RichElement* e : _richElements) e->release();
}

bool RichText::init() {
    if (!Widget::init()) return false;
    // Links answer clicks on their own text or picture; other touches pass.
    auto* listener = EventListenerTouchOneByOne::create();
    // Swallowing concerns the touches that onTouchBegan claims by returning true, so a touch
    // beside the links still reaches other listeners.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event*) {
        _touchedLink.clear();
        if (touch == nullptr || !isVisible() || !isRunning()) return false;
        _touchedLink = linkAt(touch->getLocation());
        return !_touchedLink.empty();
    };
    listener->onTouchEnded = [this](Touch* touch, Event*) {
        // A link opens on release, and only if the finger is still over the same url; sliding off
        // cancels it. A link broken over two lines has two nodes with one url, so pressing one and
        // releasing on the other counts. The url is moved to a local because the handler may run
        // code that touches this widget.
        const std::string url = std::move(_touchedLink);
        _touchedLink.clear();
        if (touch != nullptr && !url.empty() && linkAt(touch->getLocation()) == url) openUrl(url);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

// Tests the nodes of the last layout, in the order they were laid out, and returns the first hit
// or an empty string. The point is taken into each node's own space, so the unscaled content size
// is the right bound even for a scaled picture. Points on the edge count as inside.
std::string RichText::linkAt(const Vec2& worldPoint) const {
    for (const auto& [node, url] : _links) {
        const Vec2 p = node->convertToNodeSpace(worldPoint);
        const Size& s = node->getContentSize();
        if (p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height) return url;
    }
    return "";
}

bool RichText::initWithXML(const std::string& xml, const ValueMap& defaults, const OpenUrlHandler& handleOpenUrl) {
    // The two cheap checks, size and then depth, come before the parser sees the text and before
    // the widget is changed.
    if (xml.size() > kMaxXmlBytes) {
        log("RichText: XML of %zu bytes refused (at most %zu)", xml.size(), kMaxXmlBytes);
        return false;
    }
    const int depth = RichXmlDepth(xml);
    if (depth < 0 || depth > kMaxXmlDepth) {
        log("RichText: XML refused (unclosed or nested deeper than %d)", kMaxXmlDepth);
        return false;
    }
    // From here on a failure leaves its mark: the new defaults and handler stay, while the old
    // elements are kept.
    setDefaults(defaults);
    _handleOpenUrl = handleOpenUrl;
    tinyxml2::XMLDocument doc;
    // An XML document has a single root, but rich text such as "Hi <b>you</b>" has several nodes
    // at the top.
    const std::string wrapped = "<root>" + xml + "</root>";
    if (doc.Parse(wrapped.data(), wrapped.size()) != tinyxml2::XML_SUCCESS || doc.RootElement() == nullptr) {
        log("RichText: XML not readable");
        return false;
    }
    // The style of text outside tags, taken from the defaults. It is copied into the elements, so
    // changing a default later does not restyle text already read.
    RichStyle style;
    style.face = getFontFace();
    style.size = RichFontSize(getFontSize());
    style.color = getFontColor3B();
    if (RichBool(_defaults, KEY_TEXT_BOLD)) style.flags |= RichElementText::BOLD_FLAG;
    if (RichBool(_defaults, KEY_TEXT_ITALIC)) style.flags |= RichElementText::ITALICS_FLAG;
    // Strike-through and underline share one key, so the defaults can name one of them; the tags
    // can combine both.
    const std::string line = RichString(_defaults, KEY_TEXT_LINE, VALUE_TEXT_LINE_NONE);
    if (line == VALUE_TEXT_LINE_DEL) style.flags |= RichElementText::STRIKETHROUGH_FLAG;
    if (line == VALUE_TEXT_LINE_UNDER) style.flags |= RichElementText::UNDERLINE_FLAG;
    // Outline, shadow and glow share a key in the same way, and the colours and sizes of a look
    // that is not chosen are not read.
    const std::string look = RichString(_defaults, KEY_TEXT_STYLE, VALUE_TEXT_STYLE_NONE);
    if (look == VALUE_TEXT_STYLE_OUTLINE) {
        style.flags |= RichElementText::OUTLINE_FLAG;
        style.outlineColor = color3BWithString(RichString(_defaults, KEY_TEXT_OUTLINE_COLOR, "#ffffff"));
        style.outlineSize = std::clamp(RichInt(_defaults, KEY_TEXT_OUTLINE_SIZE, -1), -1, 32);
    } else if (look == VALUE_TEXT_STYLE_SHADOW) {
        style.flags |= RichElementText::SHADOW_FLAG;
        style.shadowColor = color3BWithString(RichString(_defaults, KEY_TEXT_SHADOW_COLOR, "#000000"));
        style.shadowOffset = Size(std::clamp(RichFloat(_defaults, KEY_TEXT_SHADOW_OFFSET_WIDTH, 2.f), -256.f, 256.f),
                                  std::clamp(RichFloat(_defaults, KEY_TEXT_SHADOW_OFFSET_HEIGHT, -2.f), -256.f, 256.f));
        style.shadowBlur = std::clamp(RichInt(_defaults, KEY_TEXT_SHADOW_BLUR_RADIUS, 0), 0, 64);
    } else if (look == VALUE_TEXT_STYLE_GLOW) {
        style.flags |= RichElementText::GLOW_FLAG;
        style.glowColor = color3BWithString(RichString(_defaults, KEY_TEXT_GLOW_COLOR, "#ffffff"));
    }
    std::vector<RichElement*> elements;
    RichXmlReader reader(this, &elements);
    const bool ok = reader.walk(doc.RootElement(), style, 0);
    if (!ok) {
        // Elements made before the limit was met are already retained by the list.
        for (RichElement* e : elements) e->release();
        log("RichText: XML nested deeper than %d refused", kMaxXmlDepth);
        return false;
    }
    // The old content goes only once the new one is complete. The move hands over the reader's
    // references, so no retain is needed.
    for (RichElement* e : _richElements) e->release();
    _richElements = std::move(elements);
    _formatTextDirty = true;
    return true;
}

// ----- elements -----

void RichText::insertElement(RichElement* element, int index) {
    // An index equal to the size is allowed and appends.
    if (element == nullptr || index < 0 || static_cast<size_t>(index) > _richElements.size()) return;
    element->retain();
    _richElements.insert(_richElements.begin() + index, element);
    _formatTextDirty = true;
}

void RichText::pushBackElement(RichElement* element) {
    if (element == nullptr) return;
    element->retain();
    _richElements.push_back(element);
    _formatTextDirty = true;
}

void RichText::removeElement(int index) {
    if (index < 0 || static_cast<size_t>(index) >= _richElements.size()) return;
    RichElement* element = _richElements[static_cast<size_t>(index)];
    // Taken out of the list before the release, which may destroy the element.
    _richElements.erase(_richElements.begin() + index);
    element->release();
    _formatTextDirty = true;
}

void RichText::removeElement(RichElement* element) {
    auto it = std::find(_richElements.begin(), _richElements.end(), element);
    // An element that is not in the list must not be released, as the widget holds no reference to
    // it.
    if (element == nullptr || it == _richElements.end()) return;
    _richElements.erase(it);
    element->release();
    _formatTextDirty = true;
}

// ----- settings -----

void RichText::setVerticalSpace(float space) {
    // A space that is not finite is refused here, before it can spoil the line positions.
    if (!std::isfinite(space)) return;
    _defaults[KEY_VERTICAL_SPACE] = Value(space);
    _formatTextDirty = true;
}

void RichText::setWrapMode(WrapMode wrapMode) {
    _defaults[KEY_WRAP_MODE] = Value(static_cast<int>(wrapMode));
    _formatTextDirty = true;
}

RichText::WrapMode RichText::getWrapMode() const {
    // 1 means per character; a missing key or another number means per word.
    return RichInt(_defaults, KEY_WRAP_MODE, 0) == 1 ? WrapMode::WRAP_PER_CHAR : WrapMode::WRAP_PER_WORD;
}

void RichText::setHorizontalAlignment(HorizontalAlignment a) {
    _defaults[KEY_HORIZONTAL_ALIGNMENT] = Value(static_cast<int>(a));
    _formatTextDirty = true;
}

RichText::HorizontalAlignment RichText::getHorizontalAlignment() const {
    const int a = RichInt(_defaults, KEY_HORIZONTAL_ALIGNMENT, 0);
    // A missing or unknown number falls back to LEFT.
    return a == 1 ? HorizontalAlignment::CENTER : a == 2 ? HorizontalAlignment::RIGHT : HorizontalAlignment::LEFT;
}

// This setter and the font and anchor ones below do not mark the layout dirty, because their
// values are read while XML is parsed and not during layout. They affect the next initWithXML().
void RichText::setFontColor(const std::string& color) { _defaults[KEY_FONT_COLOR_STRING] = Value(color); }
std::string RichText::getFontColor() { return RichString(_defaults, KEY_FONT_COLOR_STRING, "#ffffff"); }
Color3B RichText::getFontColor3B() { return color3BWithString(getFontColor()); }

void RichText::setFontSize(float size) {
    if (!std::isfinite(size)) return;
    // Stored within 1..256. A size that arrives through setDefaults() skips this, which is why
    // initWithXML() limits it again.
    _defaults[KEY_FONT_SIZE] = Value(RichFontSize(size));
}

float RichText::getFontSize() { return RichFloat(_defaults, KEY_FONT_SIZE, 12.f); }
void RichText::setFontFace(const std::string& face) { _defaults[KEY_FONT_FACE] = Value(face); }
std::string RichText::getFontFace() { return RichString(_defaults, KEY_FONT_FACE, ""); }
void RichText::setAnchorFontColor(const std::string& color) { _defaults[KEY_ANCHOR_FONT_COLOR_STRING] = Value(color); }
std::string RichText::getAnchorFontColor() { return RichString(_defaults, KEY_ANCHOR_FONT_COLOR_STRING, "#0000ff"); }
Color3B RichText::getAnchorFontColor3B() { return color3BWithString(getAnchorFontColor()); }
void RichText::setAnchorTextBold(bool enable) { _defaults[KEY_ANCHOR_TEXT_BOLD] = Value(enable); }
bool RichText::isAnchorTextBoldEnabled() { return RichBool(_defaults, KEY_ANCHOR_TEXT_BOLD); }
void RichText::setAnchorTextItalic(bool enable) { _defaults[KEY_ANCHOR_TEXT_ITALIC] = Value(enable); }
bool RichText::isAnchorTextItalicEnabled() { return RichBool(_defaults, KEY_ANCHOR_TEXT_ITALIC); }

// Strike-through and underline of links share one key, so switching one on replaces the other.
// Switching off clears the key only if it holds this very value: setAnchorTextDel(false) leaves an
// underline alone.
void RichText::setAnchorTextDel(bool enable) {
    if (enable) _defaults[KEY_ANCHOR_TEXT_LINE] = Value(VALUE_TEXT_LINE_DEL);
    else if (RichString(_defaults, KEY_ANCHOR_TEXT_LINE, "") == VALUE_TEXT_LINE_DEL)
        _defaults[KEY_ANCHOR_TEXT_LINE] = Value(VALUE_TEXT_LINE_NONE);
}

bool RichText::isAnchorTextDelEnabled() {
    return RichString(_defaults, KEY_ANCHOR_TEXT_LINE, "") == VALUE_TEXT_LINE_DEL;
}

void RichText::setAnchorTextUnderline(bool enable) {
    if (enable) _defaults[KEY_ANCHOR_TEXT_LINE] = Value(VALUE_TEXT_LINE_UNDER);
    else if (RichString(_defaults, KEY_ANCHOR_TEXT_LINE, "") == VALUE_TEXT_LINE_UNDER)
        _defaults[KEY_ANCHOR_TEXT_LINE] = Value(VALUE_TEXT_LINE_NONE);
}

bool RichText::isAnchorTextUnderlineEnabled() {
    return RichString(_defaults, KEY_ANCHOR_TEXT_LINE, "") == VALUE_TEXT_LINE_UNDER;
}

// Outline, shadow and glow of links share KEY_ANCHOR_TEXT_STYLE, so enabling one ends the others.
// Disabling acts only while the outline is the current style, and leaves its colour and size
// stored.
void RichText::setAnchorTextOutline(bool enable, const Color3B& outlineColor, int outlineSize) {
    if (enable) {
        _defaults[KEY_ANCHOR_TEXT_STYLE] = Value(VALUE_TEXT_STYLE_OUTLINE);
        _defaults[KEY_ANCHOR_TEXT_OUTLINE_COLOR] = Value(stringWithColor3B(outlineColor));
        _defaults[KEY_ANCHOR_TEXT_OUTLINE_SIZE] = Value(outlineSize);
    } else if (isAnchorTextOutlineEnabled()) {
        _defaults[KEY_ANCHOR_TEXT_STYLE] = Value(VALUE_TEXT_STYLE_NONE);
    }
}

bool RichText::isAnchorTextOutlineEnabled() {
    return RichString(_defaults, KEY_ANCHOR_TEXT_STYLE, "") == VALUE_TEXT_STYLE_OUTLINE;
}

Color3B RichText::getAnchorTextOutlineColor3B() {
    return color3BWithString(RichString(_defaults, KEY_ANCHOR_TEXT_OUTLINE_COLOR, "#ffffff"));
}

int RichText::getAnchorTextOutlineSize() { return RichInt(_defaults, KEY_ANCHOR_TEXT_OUTLINE_SIZE, -1); }

// Follows the same rule as the outline: it takes over the shared style key, and disabling it does
// not disturb another style.
void RichText::setAnchorTextShadow(bool enable, const Color3B& shadowColor, const Size& offset, int blurRadius) {
    if (enable) {
        _defaults[KEY_ANCHOR_TEXT_STYLE] = Value(VALUE_TEXT_STYLE_SHADOW);
        _defaults[KEY_ANCHOR_TEXT_SHADOW_COLOR] = Value(stringWithColor3B(shadowColor));
        _defaults[KEY_ANCHOR_TEXT_SHADOW_OFFSET_WIDTH] = Value(offset.width);
        _defaults[KEY_ANCHOR_TEXT_SHADOW_OFFSET_HEIGHT] = Value(offset.height);
        _defaults[KEY_ANCHOR_TEXT_SHADOW_BLUR_RADIUS] = Value(blurRadius);
    } else if (isAnchorTextShadowEnabled()) {
        _defaults[KEY_ANCHOR_TEXT_STYLE] = Value(VALUE_TEXT_STYLE_NONE);
    }
}

bool RichText::isAnchorTextShadowEnabled() {
    return RichString(_defaults, KEY_ANCHOR_TEXT_STYLE, "") == VALUE_TEXT_STYLE_SHADOW;
}

Color3B RichText::getAnchorTextShadowColor3B() {
    return color3BWithString(RichString(_defaults, KEY_ANCHOR_TEXT_SHADOW_COLOR, "#000000"));
}

Size RichText::getAnchorTextShadowOffset() {
    // The fallbacks match the default offset of RichStyle.
    return Size(RichFloat(_defaults, KEY_ANCHOR_TEXT_SHADOW_OFFSET_WIDTH, 2.f),
                RichFloat(_defaults, KEY_ANCHOR_TEXT_SHADOW_OFFSET_HEIGHT, -2.f));
}

int RichText::getAnchorTextShadowBlurRadius() { return RichInt(_defaults, KEY_ANCHOR_TEXT_SHADOW_BLUR_RADIUS, 0); }

// The third user of the shared style key; its colour has its own key and survives a change of
// style.
void RichText::setAnchorTextGlow(bool enable, const Color3B& glowColor) {
    if (enable) {
        _defaults[KEY_ANCHOR_TEXT_STYLE] = Value(VALUE_TEXT_STYLE_GLOW);
        _defaults[KEY_ANCHOR_TEXT_GLOW_COLOR] = Value(stringWithColor3B(glowColor));
    } else if (isAnchorTextGlowEnabled()) {
        _defaults[KEY_ANCHOR_TEXT_STYLE] = Value(VALUE_TEXT_STYLE_NONE);
    }
}

bool RichText::isAnchorTextGlowEnabled() {
    return RichString(_defaults, KEY_ANCHOR_TEXT_STYLE, "") == VALUE_TEXT_STYLE_GLOW;
}

Color3B RichText::getAnchorTextGlowColor3B() {
    return color3BWithString(RichString(_defaults, KEY_ANCHOR_TEXT_GLOW_COLOR, "#ffffff"));
}

// Merges into the present settings: keys that are not named keep their value, so a second call
// does not reset the first.
void RichText::setDefaults(const ValueMap& defaults) {
    for (const auto& [key, value] : defaults) _defaults[key] = value;
    _formatTextDirty = true;
}

// Reads #rgb, #rrggbb and #rrggbbaa. White is the answer for everything else, including colour
// names and text without the '#', so callers need no error path.
Color3B RichText::color3BWithString(const std::string& color) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    if (color.empty() || color[0] != '#') return Color3B::WHITE;
    // With the digits checked up front, hex() cannot return -1 in the sums below.
    for (size_t i = 1; i < color.size(); ++i)
        if (hex(color[i]) < 0) return Color3B::WHITE;
    // A single digit is doubled: f gives 15 * 17 = 255 and 8 gives 136, the same as 88 in the long
    // form.
    if (color.size() == 4)
        return Color3B(static_cast<uint8_t>(hex(color[1]) * 17), static_cast<uint8_t>(hex(color[2]) * 17),
                       static_cast<uint8_t>(hex(color[3]) * 17));
    // "#ff8000" gives 255, 128, 0. The two alpha digits of the nine-character form must be valid
    // but are dropped.
    if (color.size() == 7 || color.size() == 9)
        return Color3B(static_cast<uint8_t>(hex(color[1]) * 16 + hex(color[2])),
                       static_cast<uint8_t>(hex(color[3]) * 16 + hex(color[4])),
                       static_cast<uint8_t>(hex(color[5]) * 16 + hex(color[6])));
    return Color3B::WHITE;
}

std::string RichText::stringWithColor3B(const Color3B& color) {
    // Room for '#', six digits and the closing zero; the form is the one color3BWithString() reads
    // back.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", color.r, color.g, color.b);
    return buf;
}

std::string RichText::stringWithColor4B(const Color4B& color) {
    // Two more places than above, for the alpha digits.
    char buf[10];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", color.r, color.g, color.b, color.a);
    return buf;
}

void RichText::openUrl(const std::string& url) {
    // A handler takes the link over completely; the system is asked only when there is none.
    if (_handleOpenUrl) {
        _handleOpenUrl(url);
        return;
    }
    if (!Application::openURL(url)) log("RichText: link not opened");
}

// ----- layout -----

void RichText::ignoreContentAdaptWithSize(bool ignore) {
    if (_ignoreSize == ignore) return;
    // Whether the size is ignored decides if lines wrap at all, so a change needs a new layout.
    _formatTextDirty = true;
    Widget::ignoreContentAdaptWithSize(ignore);
}

void RichText::onSizeChanged() {
    Widget::onSizeChanged();
    // A new width moves the line breaks. Marking instead of laying out here lets several changes
    // in one frame share a single pass.
    _formatTextDirty = true;
}

void RichText::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    // Layout has to come before the base call, which draws the nodes it creates. Until the first
    // visit after a change, _links and the content size still belong to the old layout.
    if (_formatTextDirty) formatText();
    Widget::visit(renderer, parentTransform);
}

// Makes the label for one stretch of an element's text. handleTextRenderer() uses it both to
// measure and to show, so the two agree on font and effects.
Label* RichText::makeTextLabel(RichElementText* e, const std::string& text) {
    Label* label = Label::create();
    const std::string& face = e->_fontName;
    // The face is used as a font file if it ends in .ttf or .otf and the file exists; otherwise it
    // is taken as a system font name. The size check keeps the subtraction from wrapping round on
    // short names.
    const bool file = face.size() > 4 && (face.compare(face.size() - 4, 4, ".ttf") == 0 ||
                                          face.compare(face.size() - 4, 4, ".otf") == 0) &&
                      FileUtils::getInstance()->isFileExist(face);
    if (file) {
        TTFConfig config;
        config.fontFilePath = face;
        config.fontSize = e->_fontSize;
        label->setTTFConfig(config);
    } else {
        label->setSystemFontSize(e->_fontSize);
        label->setSystemFontName(face);
    }
    label->setString(text);
    // The text colour is opaque; transparency comes from the opacity set next.
    label->setTextColor(Color4B(e->getColor().r, e->getColor().g, e->getColor().b, 255));
    label->setOpacity(e->getOpacity());
    if (e->_flags & RichElementText::ITALICS_FLAG) label->enableItalics();
    if (e->_flags & RichElementText::BOLD_FLAG) label->enableBold();
    if (e->_flags & RichElementText::UNDERLINE_FLAG) label->enableUnderline();
    if (e->_flags & RichElementText::STRIKETHROUGH_FLAG) label->enableStrikethrough();
    if (e->_flags & RichElementText::OUTLINE_FLAG) {
        const Color3B& c = e->_outlineColor;
        label->enableOutline(Color4B(c.r, c.g, c.b, 255), e->_outlineSize);
    }
    if (e->_flags & RichElementText::SHADOW_FLAG) {
        const Color3B& c = e->_shadowColor;
        label->enableShadow(Color4B(c.r, c.g, c.b, 255), e->_shadowOffset, e->_shadowBlurRadius);
    }
    if (e->_flags & RichElementText::GLOW_FLAG) {
        const Color3B& c = e->_glowColor;
        label->enableGlow(Color4B(c.r, c.g, c.b, 255));
    }
    return label;
}

// Starts a line. _lines and _lineWidths grow together and share indexes. The room left starts at
// the full width, which matters only when wrapping is on.
void RichText::addNewLine() {
    _lines.emplace_back();
    _lineWidths.push_back(0);
    _leftSpace = _customSize.width;
}

// Puts a node at the end of the current line, so addNewLine() must have run before. The node
// becomes a child later, in formatRenderers(); until then this reference keeps a fresh label
// alive.
void RichText::pushToLine(Node* node, float width, const std::string& url) {
    node->retain();
    if (!url.empty()) _links.emplace_back(node, url);
    _lines.back().push_back(node);
    _lineWidths.back() += width;
    _leftSpace -= width;
}

// Splits the text at its newlines and wraps each piece into the room left, so an element can start
// in the middle of a line and end in the middle of another.
void RichText::handleTextRenderer(RichElementText* element) {
    std::u32string all;
    if (!TextInputDecodeUtf8(element->_text, all)) return;  // not UTF-8: nothing shown
    // Without a set width there is nothing to wrap to, and lines end at newlines alone.
    const bool wrap = !_ignoreSize && _customSize.width > 0;
    const bool perChar = getWrapMode() == WrapMode::WRAP_PER_CHAR;
    const std::string url = (element->_flags & RichElementText::URL_FLAG) ? element->_url : std::string();
    size_t start = 0;
    // The <= lets a closing newline take effect: "a\n" gives a line with a and an empty one after
    // it.
    while (start <= all.size()) {
        size_t end = all.find(U'\n', start);
        if (end == std::u32string::npos) end = all.size();
        const std::u32string piece = all.substr(start, end - start);
        if (!piece.empty()) {
            // The piece is measured once: the right edge of every letter (a
            // letter without a glyph ends where the one before it ends).
            Label* whole = makeTextLabel(element, TextInputEncodeUtf8(piece));
            const float wholeWidth = whole->getContentSize().width;
            // Stays -1 where no glyph reports an edge, and the loop below fills such places from
            // the letter before.
            std::vector<float> right(piece.size(), -1.f);
            for (const Label::GlyphQuad& q : whole->getGlyphQuads())
                if (q.index >= 0 && static_cast<size_t>(q.index) < right.size())
                    right[static_cast<size_t>(q.index)] = std::max(right[static_cast<size_t>(q.index)], q.quad.getMaxX());
            for (size_t i = 0; i < right.size(); ++i)
                if (right[i] < 0) right[i] = i > 0 ? right[i - 1] : 0.f;
            size_t pos = 0;
            while (pos < piece.size()) {
                // The right edge of the last letter already placed. Subtracting it turns edges in
                // the whole piece into widths of the rest, without measuring again.
                const float x0 = pos > 0 ? right[pos - 1] : 0.f;
                if (!wrap || wholeWidth - x0 <= _leftSpace) {
                    // The measured label is shown as it is when the whole piece fits, which saves
                    // making a second one.
                    Label* rest = pos == 0 ? whole : makeTextLabel(element, TextInputEncodeUtf8(piece.substr(pos)));
                    pushToLine(rest, rest->getContentSize().width, url);
                    break;
                }
                // How many letters fit the room left on this line.
                size_t fit = pos;
                while (fit < piece.size() && right[fit] - x0 <= _leftSpace) ++fit;
                fit -= pos;
                if (!perChar) {
                    // Goes back from the last fitting letter to a place where a break is allowed.
                    // Take "ab cd" with letters 10 wide and 35 left: the edges are 10 to 50, three
                    // letters fit, and the third is a space, so the cut stays at 3. The line shows
                    // "ab", and "cd" starts the next one. The index pos + cut may equal the
                    // length, where a string gives a null letter.
                    size_t cut = fit;
                    while (cut > 0 && !RichBreaksAfter(piece[pos + cut - 1]) && !RichBreaksBefore(piece[pos + cut])) --cut;
                    // If no break is found on an empty line, fit keeps its value and the word is
                    // cut where the room ends, as a new line would offer no more.
                    if (cut == 0 && !_lines.back().empty()) fit = 0;  // the word starts the next line
                    else if (cut > 0) fit = cut;
                }
                if (fit == 0) {
                    if (!_lines.back().empty()) {
                        addNewLine();
                        // Tries the same letters again with full room. This cannot repeat
                        // endlessly, because the line is now empty and the next pass places at
                        // least one letter.
                        continue;
                    }
                    fit = 1;  // one letter wider than the line still goes somewhere
                }
                size_t shown = fit;  // a line does not end in the spaces it broke at
                // Stops at one letter, so the label is not left empty.
                if (!perChar)
                    while (shown > 1 && piece[pos + shown - 1] == U' ') --shown;
                Label* head = makeTextLabel(element, TextInputEncodeUtf8(piece.substr(pos, shown)));
                pushToLine(head, head->getContentSize().width, url);
                addNewLine();
                // Advances by fit and not by shown, so the spaces trimmed from the line are used
                // up.
                pos += fit;
                // Further spaces at the break are skipped, so the next line starts with a word.
                if (!perChar)
                    while (pos < piece.size() && piece[pos] == U' ') ++pos;
            }
        }
        // The last piece has no newline behind it and leaves the line open for the next element.
        if (end == all.size()) break;
        addNewLine();
        start = end + 1;
    }
}

void RichText::handleImageRenderer(RichElementImage* element) {
    // Held in a local so that it lives until the method returns, across the creation of the
    // sprite.
    const auto rule = element->_fileOrigin.confine();
    Sprite* sprite = element->_textureType == TextureResType::PLIST
                         ? Sprite::createWithSpriteFrameName(element->_filePath)
                         : Sprite::create(element->_filePath);
    // A picture that cannot be loaded is left out, and the text closes up.
    if (sprite == nullptr) return;
    const Size own = sprite->getContentSize();
    // Width and height scale on their own: a picture 64 wide with a width of 32 is drawn at 0.5,
    // and without a height it keeps its own.
    if (element->_width > 0 && own.width > 0) sprite->setScaleX(static_cast<float>(element->_width) / own.width);
    if (element->_height > 0 && own.height > 0) sprite->setScaleY(static_cast<float>(element->_height) / own.height);
    sprite->setColor(element->getColor());
    sprite->setOpacity(element->getOpacity());
    handleCustomRenderer(sprite, element->_url);
}

void RichText::handleCustomRenderer(Node* node, const std::string& url) {
    // The width as drawn. The absolute value is needed because a mirrored node has a negative
    // scale and still takes up room.
    const float width = node->getContentSize().width * std::fabs(node->getScaleX());
    const bool wrap = !_ignoreSize && _customSize.width > 0;
    // A node cannot be split, so it moves to the next line as a whole. On an empty line it stays
    // even if it is too wide, as another line would not help.
    if (wrap && width > _leftSpace && !_lines.back().empty()) addNewLine();
    pushToLine(node, width, url);
}

void RichText::formatText() {
    // Cleared first, so a change made while the layout runs marks it for another pass.
    _formatTextDirty = false;
    for (auto& line : _lines)
        for (Node* n : line) {
            // A custom node may have been given another parent since the last layout and is then
            // left there. The reference from pushToLine() keeps the node alive during the removal
            // and is given back after it.
            if (n->getParent() == this) removeProtectedChild(n);
            n->release();
        }
    _lines.clear();
    _lineWidths.clear();
    _links.clear();
    // pushToLine() works on the last line, so there has to be one before the first element.
    addNewLine();
    for (RichElement* element : _richElements) {
        switch (element->getType()) {
            case RichElement::Type::TEXT:
                handleTextRenderer(static_cast<RichElementText*>(element));
                break;
            case RichElement::Type::IMAGE:
                handleImageRenderer(static_cast<RichElementImage*>(element));
                break;
            case RichElement::Type::CUSTOM: {
                Node* node = static_cast<RichElementCustomNode*>(element)->_customNode;
                // formatRenderers() will add the node to this widget, and a node can have one
                // parent, so it is detached first. The element's own reference keeps it alive
                // meanwhile.
                if (node->getParent() != nullptr && node->getParent() != this) node->removeFromParent();
                else if (node->getParent() == this) removeProtectedChild(node, false);
                handleCustomRenderer(node);
                break;
            }
            case RichElement::Type::NEWLINE:
                addNewLine();
                break;
        }
    }
    formatRenderers();
}

// Second half of the layout: measures the finished lines, sets the widget's size and places the
// nodes from the top line down.
void RichText::formatRenderers() {
    const float space = RichFloat(_defaults, KEY_VERTICAL_SPACE, 0.f);
    std::vector<float> heights;
    float total = 0, widest = 0;
    for (size_t i = 0; i < _lines.size(); ++i) {
        float h = 0;
        // A line is as high as its tallest node as drawn; a line without nodes has height 0.
        for (Node* n : _lines[i]) h = std::max(h, n->getContentSize().height * std::fabs(n->getScaleY()));
        heights.push_back(h);
        total += h;
        widest = std::max(widest, _lineWidths[i]);
    }
    // The space goes between lines, not around them: heights 20 and 30 with space 5 make 55.
    if (_lines.size() > 1) total += space * static_cast<float>(_lines.size() - 1);
    Size size;
    // With no width set the widget takes the size of its text. With a width, a set height wins
    // over the height of the text.
    if (_ignoreSize || _customSize.width <= 0) size = Size(widest, total);
    else size = Size(_customSize.width, _customSize.height > 0 ? _customSize.height : total);
    // The named base class picks ProtectedNode's version of the call, passing over an override in
    // Widget.
    ProtectedNode::setContentSize(size);
    const HorizontalAlignment align = getHorizontalAlignment();
    // The y axis points up, so the first line starts at the full height. With 55 from above, the
    // line of 20 lies at y 35, the next top is 30, and the line of 30 lies at y 0.
    float top = size.height;
    for (size_t i = 0; i < _lines.size(); ++i) {
        float x = 0;
        // Uses the width summed up in pushToLine(): a line of 120 in a widget of 200 starts at 40
        // when centred and at 80 when right-aligned.
        if (align == HorizontalAlignment::CENTER) x = (size.width - _lineWidths[i]) / 2.f;
        else if (align == HorizontalAlignment::RIGHT) x = size.width - _lineWidths[i];
        const float y = top - heights[i];
        for (Node* n : _lines[i]) {
            // Positions are lower left corners, so the nodes of a line share its bottom edge, and
            // smaller ones do not hang from the top.
            n->setAnchorPoint(Vec2(0, 0));
            n->setPosition(Vec2(x, y));
            addProtectedChild(n, 1, -1);
            // Advances by the same drawn width that filled the line, so the nodes meet without
            // gaps.
            x += n->getContentSize().width * std::fabs(n->getScaleX());
        }
        top = y - space;
    }
}

}  // namespace ui
}  // namespace cocos2d
