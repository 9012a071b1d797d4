// Rich text: a list of elements (text runs with their font and effects,
// images, line breaks, embedded nodes) laid out in lines, wrapped per word or
// per character at the widget's width when it does not adapt to its content,
// aligned left, centre or right, with extra space between lines. Text runs
// with a link open it through Application::openURL (http(s) only) when
// clicked, or hand it to the widget's link handler.
//
// XML form (initWithXML): text with the tags font (face, size, color), b, i,
// u, del, a (href), br, img (src, width, height), outline (color, size),
// shadow (color, offsetWidth, offsetHeight, blurRadius) and glow (color);
// unknown tags keep their text. The XML is outside input (chat and server
// texts): more than kMaxXmlBytes or a nesting deeper than kMaxXmlDepth is
// refused (false, nothing laid out), never recursed into.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/CCFileUtils.h"
#include "engine/CCRef.h"
#include "engine/CCTypes.h"
#include "engine/CCValue.h"
#include "engine/ui/UIWidget.h"

namespace cocos2d {

class Label;

namespace ui {

class RichElement : public Ref {
public:
    enum class Type { TEXT, IMAGE, CUSTOM, NEWLINE };
    RichElement() = default;
    bool init(int tag, const Color3B& color, uint8_t opacity);
    bool equalType(Type type) const { return _type == type; }
    void setColor(const Color3B& color) { _color = color; }
    Type getType() const { return _type; }
    int getTag() const { return _tag; }
    const Color3B& getColor() const { return _color; }
    uint8_t getOpacity() const { return _opacity; }

protected:
    Type _type = Type::TEXT;
    int _tag = 0;
    Color3B _color = Color3B::WHITE;
    uint8_t _opacity = 255;
};

class RichElementText : public RichElement {
public:
    enum {
        ITALICS_FLAG = 1 << 0,
        BOLD_FLAG = 1 << 1,
        UNDERLINE_FLAG = 1 << 2,
        STRIKETHROUGH_FLAG = 1 << 3,
        URL_FLAG = 1 << 4,
        OUTLINE_FLAG = 1 << 5,
        SHADOW_FLAG = 1 << 6,
        GLOW_FLAG = 1 << 7
    };
    RichElementText() { _type = Type::TEXT; }
    static RichElementText* create(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                                   const std::string& fontName, float fontSize, uint32_t flags = 0,
                                   const std::string& url = "", const Color3B& outlineColor = Color3B::WHITE,
                                   int outlineSize = -1, const Color3B& shadowColor = Color3B::BLACK,
                                   const Size& shadowOffset = Size(2.0f, -2.0f), int shadowBlurRadius = 0,
                                   const Color3B& glowColor = Color3B::WHITE);
    // Font sizes clamp to 1..256 (a size that is not finite reads as 12).
    bool init(int tag, const Color3B& color, uint8_t opacity, const std::string& text, const std::string& fontName,
              float fontSize, uint32_t flags, const std::string& url, const Color3B& outlineColor = Color3B::WHITE,
              int outlineSize = -1, const Color3B& shadowColor = Color3B::BLACK,
              const Size& shadowOffset = Size(2.0f, -2.0f), int shadowBlurRadius = 0,
              const Color3B& glowColor = Color3B::WHITE);

    std::string _text;
    std::string _fontName;
    float _fontSize = 12.f;
    uint32_t _flags = 0;
    std::string _url;
    Color3B _outlineColor = Color3B::WHITE;
    int _outlineSize = -1;
    Color3B _shadowColor = Color3B::BLACK;
    Size _shadowOffset = Size(2.0f, -2.0f);
    int _shadowBlurRadius = 0;
    Color3B _glowColor = Color3B::WHITE;
};

class RichElementImage : public RichElement {
public:
    RichElementImage() { _type = Type::IMAGE; }
    static RichElementImage* create(int tag, const Color3B& color, uint8_t opacity, const std::string& filePath,
                                    const std::string& url = "", TextureResType texType = TextureResType::LOCAL);
    bool init(int tag, const Color3B& color, uint8_t opacity, const std::string& filePath,
              const std::string& url = "", TextureResType texType = TextureResType::LOCAL);
    // 0 or less: the picture's own size.
    void setWidth(int width) { _width = width; }
    void setHeight(int height) { _height = height; }
    void setUrl(const std::string& url) { _url = url; }

    std::string _filePath;
    // The picture loads at the text's next layout: under the scripts' rule
    // when a script handed the name over.
    FileUtils::ScriptOrigin _fileOrigin;
    Rect _textureRect;
    TextureResType _textureType = TextureResType::LOCAL;
    int _width = -1;
    int _height = -1;
    std::string _url;
};

class RichElementCustomNode : public RichElement {
public:
    RichElementCustomNode() { _type = Type::CUSTOM; }
    ~RichElementCustomNode() override;
    static RichElementCustomNode* create(int tag, const Color3B& color, uint8_t opacity, Node* customNode);
    // The node is retained; null is refused.
    bool init(int tag, const Color3B& color, uint8_t opacity, Node* customNode);

    Node* _customNode = nullptr;
};

class RichElementNewLine : public RichElement {
public:
    RichElementNewLine() { _type = Type::NEWLINE; }
    static RichElementNewLine* create(int tag, const Color3B& color, uint8_t opacity);
};

class RichText : public Widget {
public:
    enum class WrapMode { WRAP_PER_WORD, WRAP_PER_CHAR };
    enum class HorizontalAlignment { LEFT, CENTER, RIGHT };
    using OpenUrlHandler = std::function<void(const std::string& url)>;

    static constexpr size_t kMaxXmlBytes = 64 * 1024;
    static constexpr int kMaxXmlDepth = 32;

    // Keys of the defaults map.
    static const std::string KEY_VERTICAL_SPACE;
    static const std::string KEY_WRAP_MODE;
    static const std::string KEY_HORIZONTAL_ALIGNMENT;
    static const std::string KEY_FONT_COLOR_STRING;
    static const std::string KEY_FONT_SIZE;
    static const std::string KEY_FONT_SMALL;
    static const std::string KEY_FONT_BIG;
    static const std::string KEY_FONT_FACE;
    static const std::string KEY_TEXT_BOLD;
    static const std::string KEY_TEXT_ITALIC;
    static const std::string KEY_TEXT_LINE;
    static const std::string VALUE_TEXT_LINE_NONE;
    static const std::string VALUE_TEXT_LINE_DEL;
    static const std::string VALUE_TEXT_LINE_UNDER;
    static const std::string KEY_TEXT_STYLE;
    static const std::string VALUE_TEXT_STYLE_NONE;
    static const std::string VALUE_TEXT_STYLE_OUTLINE;
    static const std::string VALUE_TEXT_STYLE_SHADOW;
    static const std::string VALUE_TEXT_STYLE_GLOW;
    static const std::string KEY_TEXT_OUTLINE_COLOR;
    static const std::string KEY_TEXT_OUTLINE_SIZE;
    static const std::string KEY_TEXT_SHADOW_COLOR;
    static const std::string KEY_TEXT_SHADOW_OFFSET_WIDTH;
    static const std::string KEY_TEXT_SHADOW_OFFSET_HEIGHT;
    static const std::string KEY_TEXT_SHADOW_BLUR_RADIUS;
    static const std::string KEY_TEXT_GLOW_COLOR;
    static const std::string KEY_URL;
    static const std::string KEY_ANCHOR_FONT_COLOR_STRING;
    static const std::string KEY_ANCHOR_TEXT_BOLD;
    static const std::string KEY_ANCHOR_TEXT_ITALIC;
    static const std::string KEY_ANCHOR_TEXT_LINE;
    static const std::string KEY_ANCHOR_TEXT_STYLE;
    static const std::string KEY_ANCHOR_TEXT_OUTLINE_COLOR;
    static const std::string KEY_ANCHOR_TEXT_OUTLINE_SIZE;
    static const std::string KEY_ANCHOR_TEXT_SHADOW_COLOR;
    static const std::string KEY_ANCHOR_TEXT_SHADOW_OFFSET_WIDTH;
    static const std::string KEY_ANCHOR_TEXT_SHADOW_OFFSET_HEIGHT;
    static const std::string KEY_ANCHOR_TEXT_SHADOW_BLUR_RADIUS;
    static const std::string KEY_ANCHOR_TEXT_GLOW_COLOR;

    static RichText* create();
    // Null when the XML is refused.
    static RichText* createWithXML(const std::string& xml, const ValueMap& defaults = ValueMap(),
                                   const OpenUrlHandler& handleOpenUrl = nullptr);
    RichText();
    ~RichText() override;
    bool init() override;
    // The defaults are merged first; the text's elements replace the list.
    bool initWithXML(const std::string& xml, const ValueMap& defaults = ValueMap(),
                     const OpenUrlHandler& handleOpenUrl = nullptr);

    // ----- elements (retained) -----
    // Positions outside 0..count are ignored; null is ignored.
    void insertElement(RichElement* element, int index);
    void pushBackElement(RichElement* element);
    void removeElement(int index);
    void removeElement(RichElement* element);
    const std::vector<RichElement*>& getElements() const { return _richElements; }

    // ----- settings (kept in the defaults map) -----
    void setVerticalSpace(float space);
    void setWrapMode(WrapMode wrapMode);
    WrapMode getWrapMode() const;
    void setHorizontalAlignment(HorizontalAlignment a);
    HorizontalAlignment getHorizontalAlignment() const;
    void setFontColor(const std::string& color);
    std::string getFontColor();
    Color3B getFontColor3B();
    void setFontSize(float size);
    float getFontSize();
    void setFontFace(const std::string& face);
    std::string getFontFace();
    void setAnchorFontColor(const std::string& color);
    std::string getAnchorFontColor();
    Color3B getAnchorFontColor3B();
    void setAnchorTextBold(bool enable);
    bool isAnchorTextBoldEnabled();
    void setAnchorTextItalic(bool enable);
    bool isAnchorTextItalicEnabled();
    void setAnchorTextDel(bool enable);
    bool isAnchorTextDelEnabled();
    void setAnchorTextUnderline(bool enable);
    bool isAnchorTextUnderlineEnabled();
    void setAnchorTextOutline(bool enable, const Color3B& outlineColor = Color3B::WHITE, int outlineSize = -1);
    bool isAnchorTextOutlineEnabled();
    Color3B getAnchorTextOutlineColor3B();
    int getAnchorTextOutlineSize();
    void setAnchorTextShadow(bool enable, const Color3B& shadowColor = Color3B::BLACK,
                             const Size& offset = Size(2.0f, -2.0f), int blurRadius = 0);
    bool isAnchorTextShadowEnabled();
    Color3B getAnchorTextShadowColor3B();
    Size getAnchorTextShadowOffset();
    int getAnchorTextShadowBlurRadius();
    void setAnchorTextGlow(bool enable, const Color3B& glowColor = Color3B::WHITE);
    bool isAnchorTextGlowEnabled();
    Color3B getAnchorTextGlowColor3B();
    void setDefaults(const ValueMap& defaults);
    ValueMap getDefaults() const { return _defaults; }

    // "#rrggbb" (also "#rgb" and "#rrggbbaa", the alpha unread); white for
    // anything else.
    Color3B color3BWithString(const std::string& color);
    std::string stringWithColor3B(const Color3B& color);
    std::string stringWithColor4B(const Color4B& color);

    // The link handler when set, else Application::openURL (http(s) only).
    void openUrl(const std::string& url);
    void setOpenUrlHandler(const OpenUrlHandler& handler) { _handleOpenUrl = handler; }

    // Lays the elements out now (done before drawing when they changed).
    void formatText();
    Size getVirtualRendererSize() const override { return _contentSize; }
    void ignoreContentAdaptWithSize(bool ignore) override;
    void visit(Renderer* renderer, const AffineTransform& parentTransform) override;
    // One laid-out line's nodes, for whoever checks the layout.
    const std::vector<std::vector<Node*>>& getLines() const { return _lines; }

protected:
    void onSizeChanged() override;
    void addNewLine();
    void handleTextRenderer(RichElementText* element);
    void handleImageRenderer(RichElementImage* element);
    void handleCustomRenderer(Node* node, const std::string& url = "");
    // `url`: the node is a link to it ("" for none).
    void pushToLine(Node* node, float width, const std::string& url = "");
    void formatRenderers();
    Label* makeTextLabel(RichElementText* element, const std::string& text);
    // The laid-out link under the world point ("" for none).
    std::string linkAt(const Vec2& worldPoint) const;

    std::vector<RichElement*> _richElements;
    std::vector<std::vector<Node*>> _lines;  // retained while laid out
    std::vector<float> _lineWidths;
    float _leftSpace = 0;  // room left on the current line (wrapping only)
    bool _formatTextDirty = true;
    ValueMap _defaults;
    OpenUrlHandler _handleOpenUrl;
    std::vector<std::pair<Node*, std::string>> _links;  // laid-out link nodes (held by _lines)
    std::string _touchedLink;
};

}  // namespace ui
}  // namespace cocos2d
