#include "engine/CCSAXParser.h"

#include <tinyxml2.h>

#include <cstring>
#include <strings.h>
#include <vector>

namespace cocos2d {

namespace {

class EventVisitor : public tinyxml2::XMLVisitor {
public:
    explicit EventVisitor(SAXParser* parser, SAXDelegator* delegator) : _parser(parser), _delegator(delegator) {}

    bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* attribute) override {
        _atts.clear();
        for (const tinyxml2::XMLAttribute* a = attribute; a != nullptr; a = a->Next()) {
            _atts.push_back(a->Name());
            _atts.push_back(a->Value());
        }
        _atts.push_back(nullptr);
        _delegator->startElement(_parser, element.Name(), _atts.data());
        return true;
    }

    bool VisitExit(const tinyxml2::XMLElement& element) override {
        _delegator->endElement(_parser, element.Name());
        return true;
    }

    bool Visit(const tinyxml2::XMLText& text) override {
        const char* value = text.Value();
        _delegator->textHandler(_parser, value, std::strlen(value));
        return true;
    }

private:
    SAXParser* _parser;
    SAXDelegator* _delegator;
    std::vector<const char*> _atts;
};

}  // namespace

bool SAXParser::init(const char* encoding) {
    return encoding != nullptr && (strcasecmp(encoding, "UTF-8") == 0 || strcasecmp(encoding, "UTF8") == 0);
}

bool SAXParser::parse(const char* xmlData, size_t dataLength) {
    if (xmlData == nullptr) return false;
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(xmlData, dataLength) != tinyxml2::XML_SUCCESS) return false;
    if (_delegator == nullptr) return true;
    EventVisitor visitor(this, _delegator);
    document.Accept(&visitor);
    return true;
}

bool SAXParser::parseIntrusive(char* xmlData, size_t dataLength) { return parse(xmlData, dataLength); }

}  // namespace cocos2d
