// Turns the rich text's small HTML dialect into a flat list of elements:
// text runs with their resolved formats, link markers and placeholders for
// objects. One shared parser serves the program; it is not re-entrant.
//
// Nesting is bounded by the XML reader's depth limit, so the format stack
// never grows past it; font sizes from attributes are kept within 1..256.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/CCSAXParser.h"
#include "fairygui/HtmlElement.h"
#include "fairygui/TextFormat.h"

namespace fairygui {

class HtmlParser : public cocos2d::SAXDelegator {
public:
    // Font sizes an attribute may give.
    static constexpr int32_t MIN_FONT_SIZE = 1;
    static constexpr int32_t MAX_FONT_SIZE = 256;

    // The program's parser.
    static HtmlParser& defaultParser();

    HtmlParser();
    ~HtmlParser() override = default;
    HtmlParser(const HtmlParser&) = delete;
    HtmlParser& operator=(const HtmlParser&) = delete;

    // Appends the elements of aSource to elements (owned by the caller).
    void parse(const std::string& aSource, const TextFormat& defaultFormat, std::vector<HtmlElement*>& elements,
               const HtmlLinkStyle& linkStyle);

    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* s, size_t len) override;

    // Used entries of the format stack (0 after a balanced parse).
    int32_t getStackDepth() const { return _stackDepth; }
    size_t getFormatStackSize() const { return _formatStack.size(); }

private:
    void pushTextFormat();
    void popTextFormat();
    void flushText();
    void addNewLine(bool check);
    // Ends the pending text at a tag: flushed, or dropped inside skipped tags.
    void endPendingText();
    HtmlElement* newElement(HtmlElementKind kind, const char** atts);
    HtmlElement* topLink() const { return _linkStack.empty() ? nullptr : _linkStack.back(); }

    std::vector<HtmlElement*>* _elements = nullptr;
    std::vector<TextFormat> _formatStack;
    std::vector<HtmlElement*> _linkStack;
    HtmlElement* _select = nullptr;
    TextFormat _format;
    int32_t _stackDepth = 0;
    int32_t _skipDepth = 0;
    bool _trimText = false;
    std::string _textBuffer;
    HtmlLinkStyle _linkStyle;
};

}  // namespace fairygui
