// Event-style XML reading on tinyxml2: a delegate receives start tags with
// their attributes, end tags and text pieces in document order.
//
// The document is read whole before any event is delivered, so text that is
// not well-formed gives no events at all. Nesting deeper than tinyxml2's
// element depth limit is refused the same way. Only XML's own five entities
// and numeric character references are decoded; nothing else is expanded.
#pragma once

#include <cstddef>

namespace cocos2d {

class SAXDelegator {
public:
    virtual ~SAXDelegator() = default;
    // atts: name, value, name, value, ..., null.
    virtual void startElement(void* ctx, const char* name, const char** atts) = 0;
    virtual void endElement(void* ctx, const char* name) = 0;
    // s is not zero-terminated: len bytes.
    virtual void textHandler(void* ctx, const char* s, size_t len) = 0;
};

class SAXParser {
public:
    SAXParser() = default;

    // Only UTF-8 is read; any other encoding name is refused.
    bool init(const char* encoding);
    void setDelegator(SAXDelegator* delegator) { _delegator = delegator; }

    // False when the text is not well-formed XML (then no event was sent).
    bool parse(const char* xmlData, size_t dataLength);
    // Same, reading the caller's buffer in place (it may be changed).
    bool parseIntrusive(char* xmlData, size_t dataLength);

private:
    SAXDelegator* _delegator = nullptr;
};

}  // namespace cocos2d
