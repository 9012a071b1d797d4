// The display node of rich text fields: parses the HTML dialect into
// elements, makes one pooled label per text piece and one UI object per
// image, input, select, object or progress element, breaks lines at word
// boundaries, places and aligns the rows and answers which link lies under a
// point. Layout is lazy: it runs when the node is drawn or measured.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/CCNode.h"
#include "fairygui/HtmlElement.h"
#include "fairygui/TextFormat.h"

namespace fairygui {

class HtmlObject;

class FUIRichText : public cocos2d::Node {
public:
    // Tags of the nodes the layout adds besides runs and objects.
    static constexpr int PLACEHOLDER_TAG = 512;
    static constexpr int BACKGROUND_TAG = 1595;

    using ObjectFactory = std::function<HtmlObject*(HtmlElement*)>;
    // Objects for images, inputs, selects, objects and progress bars; null
    // for text and links.
    static HtmlObject* defaultObjectFactory(HtmlElement* element);

    static FUIRichText* create();

    FUIRichText();
    ~FUIRichText() override;
    bool init() override;

    // Lays out first when needed (hides the engine's plain getter).
    const cocos2d::Size& getContentSize();
    void visit(cocos2d::Renderer* renderer, const cocos2d::AffineTransform& parentTransform) override;

    const std::string& getText() const { return _text; }
    void setText(const std::string& value);
    TextFormat* getTextFormat() { return &_defaultTextFormat; }
    // The default format changed: parse again at the next layout.
    void applyTextFormat();

    const cocos2d::Size& getDimensions() const { return _dimensions; }
    void setDimensions(float width, float height);
    // 0 none, 1 clamp, 2 shrink, 3 resize height.
    int32_t getOverflow() const { return _overflow; }
    void setOverflow(int32_t overflow);

    HtmlLinkStyle& linkStyle() { return _linkStyle; }
    void setObjectFactory(const ObjectFactory& factory) { _objectFactory = factory; }

    // Take effect at the next layout.
    void setDrawBackground(bool value) { _drawBackground = value; }
    bool isDrawBackground() const { return _drawBackground; }
    void setBackgroundColor(const cocos2d::Color4F& color) { _backgroundColor = color; }
    const cocos2d::Color4F& getBackgroundColor() const { return _backgroundColor; }
    // Space around the text lines inside the background (2 and 2 at creation).
    void setBackgroundMargins(int32_t x, int32_t y);
    int32_t getBackgroundMarginX() const { return _gutterX; }
    int32_t getBackgroundMarginY() const { return _gutterY; }

    // The href of the link under a world point, or null; valid until the next parse.
    const char* findLinkAt(const cocos2d::Vec2& worldPoint);

    const std::vector<HtmlElement*>& getElements() const { return _elements; }
    const std::vector<HtmlObject*>& getObjects() const { return _objects; }
    int32_t getLineCount() const { return _numLines; }
    bool isFormatDirty() const { return _formatTextDirty; }

    // Code-point cut of a UTF-8 text; logs and gives "" on bad text or a
    // start past the end.
    static std::string utf8Substr(const std::string& text, size_t start, size_t length);

private:
    void formatText();
    void deleteObjects();
    void deleteElements();
    void addNewLine();
    void handleTextRenderer(HtmlElement* element, const std::string& text);
    void handleRichRenderer(HtmlElement* element);
    int findSplitPositionForWord(cocos2d::Node* label, const std::u32string& text);
    void formatRenderers();
    void doHorizontalAlignment(std::vector<cocos2d::Node*>& row, float rowWidth);
    float stripTrailingWhitespace(std::vector<cocos2d::Node*>& row);
    cocos2d::Node* newLabel(const TextFormat& format, const std::string& text, HtmlElement* element);

    std::vector<HtmlElement*> _elements;
    std::vector<HtmlObject*> _objects;
    std::vector<std::vector<cocos2d::Node*>> _rows;
    bool _formatTextDirty = true;
    bool _textChanged = false;
    cocos2d::Size _dimensions;
    float _leftSpaceWidth = 0;
    float _textRectWidth = 0;
    int32_t _numLines = 0;
    int32_t _overflow = 0;
    TextFormat _defaultTextFormat;
    std::string _text;
    HtmlLinkStyle _linkStyle;
    ObjectFactory _objectFactory;
    bool _drawBackground = false;
    cocos2d::Color4F _backgroundColor{0, 0, 0, 0};
    int32_t _gutterX = 2;
    int32_t _gutterY = 2;
};

}  // namespace fairygui
