#include "engine/CCSAXParser.h"

#include <tinyxml2.h>

#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace cocos2d {

namespace {

// tinyxml2 drops a text made only of blanks between two tags ("</b> <a>"),
// which would glue the words of a marked-up line together. Such runs are
// stood in for by private-use characters before parsing and turned back in
// every text and attribute value delivered. Texts that already hold one of
// those characters are read as they are (nothing could be told apart).
constexpr unsigned char kLead0 = 0xEE, kLead1 = 0x80;  // U+E000..U+E003: ' ', '\t', '\n', '\r'
constexpr char kBlanks[] = {' ', '\t', '\n', '\r'};

int BlankIndex(char c) {
    for (int i = 0; i < 4; ++i)
        if (kBlanks[i] == c) return i;
    return -1;
}

bool HoldsStandIn(const char* s, size_t n) {
    for (size_t i = 0; i + 2 < n; ++i) {
        if (static_cast<unsigned char>(s[i]) == kLead0 && static_cast<unsigned char>(s[i + 1]) == kLead1 &&
            static_cast<unsigned char>(s[i + 2]) >= 0x80 && static_cast<unsigned char>(s[i + 2]) <= 0x83)
            return true;
    }
    return false;
}

// True when at least one run was replaced (out then holds the new text).
bool StandInBlankRuns(const char* s, size_t n, std::string& out) {
    bool any = false;
    size_t copied = 0;
    for (size_t i = 0; i < n; ++i) {
        if (s[i] != '>') continue;
        size_t j = i + 1;
        while (j < n && BlankIndex(s[j]) >= 0) ++j;
        if (j == i + 1 || j >= n || s[j] != '<') continue;
        if (!any) {
            if (HoldsStandIn(s, n)) return false;
            out.reserve(n + 16);
            any = true;
        }
        out.append(s + copied, i + 1 - copied);
        for (size_t k = i + 1; k < j; ++k) {
            out.push_back(static_cast<char>(kLead0));
            out.push_back(static_cast<char>(kLead1));
            out.push_back(static_cast<char>(0x80 + BlankIndex(s[k])));
        }
        copied = j;
        i = j - 1;
    }
    if (any) out.append(s + copied, n - copied);
    return any;
}

// The delivered form of a piece: stand-ins back to their blanks.
const char* Restore(const char* s, std::string& buffer) {
    if (std::strchr(s, static_cast<char>(kLead0)) == nullptr) return s;
    buffer.clear();
    for (const char* p = s; *p != '\0'; ++p) {
        if (static_cast<unsigned char>(p[0]) == kLead0 && static_cast<unsigned char>(p[1]) == kLead1 &&
            static_cast<unsigned char>(p[2]) >= 0x80 && static_cast<unsigned char>(p[2]) <= 0x83) {
            buffer.push_back(kBlanks[static_cast<unsigned char>(p[2]) - 0x80]);
            p += 2;
        } else {
            buffer.push_back(*p);
        }
    }
    return buffer.c_str();
}

class EventVisitor : public tinyxml2::XMLVisitor {
public:
    EventVisitor(SAXParser* parser, SAXDelegator* delegator, bool restore)
        : _parser(parser), _delegator(delegator), _restore(restore) {}

    bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* attribute) override {
        _atts.clear();
        _values.clear();
        size_t count = 0;
        for (const tinyxml2::XMLAttribute* a = attribute; a != nullptr; a = a->Next()) ++count;
        _values.reserve(count);  // no reallocation: the c_str() pointers below stay valid
        for (const tinyxml2::XMLAttribute* a = attribute; a != nullptr; a = a->Next()) {
            _atts.push_back(a->Name());
            const char* value = a->Value();
            if (_restore) {
                std::string buffer;
                if (Restore(value, buffer) == buffer.c_str()) {
                    _values.push_back(std::move(buffer));
                    value = _values.back().c_str();
                }
            }
            _atts.push_back(value);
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
        const char* value = _restore ? Restore(text.Value(), _text) : text.Value();
        _delegator->textHandler(_parser, value, std::strlen(value));
        return true;
    }

private:
    SAXParser* _parser;
    SAXDelegator* _delegator;
    bool _restore;
    std::vector<const char*> _atts;
    std::vector<std::string> _values;
    std::string _text;
};

}  // namespace

bool SAXParser::init(const char* encoding) {
    return encoding != nullptr && (strcasecmp(encoding, "UTF-8") == 0 || strcasecmp(encoding, "UTF8") == 0);
}

bool SAXParser::parse(const char* xmlData, size_t dataLength) {
    if (xmlData == nullptr) return false;
    std::string prepared;
    const bool restore = StandInBlankRuns(xmlData, dataLength, prepared);
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    const tinyxml2::XMLError parsed =
        restore ? document.Parse(prepared.data(), prepared.size()) : document.Parse(xmlData, dataLength);
    if (parsed != tinyxml2::XML_SUCCESS) return false;
    if (_delegator == nullptr) return true;
    EventVisitor visitor(this, _delegator, restore);
    document.Accept(&visitor);
    return true;
}

bool SAXParser::parseIntrusive(char* xmlData, size_t dataLength) { return parse(xmlData, dataLength); }

}  // namespace cocos2d
