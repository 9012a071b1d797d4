/*
 * Turns bracket markup into HTML in one left-to-right pass. The constructor fills a map from tag
 * name to handler, and parse copies plain text, looks up each bracketed tag and lets its handler
 * write the replacement. The position and length of the current tag are members, so a handler can
 * read the text behind its tag or lengthen the skip. For that reason a handler must not call parse
 * on the same parser. Tags are converted one by one, with no check that they are paired or nested.
 */
#include "fairygui/UBBParser.h"

#include <cstring>

namespace fairygui {

UBBParser* UBBParser::s_instance = nullptr;

UBBParser* UBBParser::getInstance() {
    if (s_instance == nullptr) {
        // The plain parser is made once and lives for the whole run.
        static UBBParser* plain = new UBBParser();
        // Also reached after a stored derived parser has been destroyed, when the same plain
        // parser is put back.
        s_instance = plain;
    }
    return s_instance;
}

void UBBParser::setInstance(UBBParser* parser) { s_instance = parser; }

UBBParser::UBBParser() {
    using namespace std::placeholders;
    // Binding a pointer to a virtual method still dispatches virtually, so an override in a
    // derived class is reached without registering it again.
    tagHandlers["url"] = std::bind(&UBBParser::handleUrl, this, _1, _2, _3, _4);
    tagHandlers["img"] = std::bind(&UBBParser::handleImg, this, _1, _2, _3, _4);
    const TagHandler simple = std::bind(&UBBParser::handleSimple, this, _1, _2, _3, _4);
    for (const char* name : {"b", "i", "u", "sup", "sub"}) tagHandlers[name] = simple;
    tagHandlers["color"] = std::bind(&UBBParser::handleColor, this, _1, _2, _3, _4);
    tagHandlers["font"] = std::bind(&UBBParser::handleFont, this, _1, _2, _3, _4);
    tagHandlers["size"] = std::bind(&UBBParser::handleSize, this, _1, _2, _3, _4);
    tagHandlers["align"] = std::bind(&UBBParser::handleAlign, this, _1, _2, _3, _4);
}

// A parser going away must not stay the shared one: callers would get a
// dangling pointer.
UBBParser::~UBBParser() {
    if (s_instance == this) s_instance = nullptr;
}

void UBBParser::getTagText(std::string& out, bool consume) {
    const char* after = cursor + tagLength;
    const char* next = std::strchr(after, '[');
    if (next == nullptr) return;
    out.assign(after, static_cast<size_t>(next - after));
    if (consume) tagLength += static_cast<int32_t>(next - after);
}

std::string UBBParser::parse(const char* text, bool remove) {
    cursor = text;
    tagLength = 0;
    lastColorValue.clear();
    lastSizeValue.clear();
    std::string out;
    if (text == nullptr) return out;
    while (*cursor != '\0') {
        const char* open = std::strchr(cursor, '[');
        if (open == nullptr) {
            out.append(cursor);
            break;
        }
        // The first test keeps open[-1] from reading before the start of the text. For "a\[b]c"
        // this appends "a" and "[", then goes on at "b]c", which is plain text.
        if (open != cursor && open[-1] == '\\') {
            out.append(cursor, static_cast<size_t>(open - 1 - cursor));
            out.push_back('[');
            cursor = open + 1;
            continue;
        }
        out.append(cursor, static_cast<size_t>(open - cursor));
        cursor = open;
        const char* close = std::strchr(cursor, ']');
        if (close == nullptr) {
            out.append(cursor);
            break;
        }
        // Handled apart because an empty tag has no first character to test for a slash.
        if (close == cursor + 1) {
            out.append("[]");
            cursor += 2;
            continue;
        }
        std::string tag(cursor + 1, static_cast<size_t>(close - cursor - 1));
        const bool end = tag[0] == '/';
        if (end) tag.erase(0, 1);
        tagLength = static_cast<int32_t>(close - cursor + 1);
        std::string attr;
        const size_t eq = tag.find('=');
        if (eq != std::string::npos) {
            attr = tag.substr(eq + 1);
            tag.resize(eq);
        }
        // Runs after the split, so the name matches in any ASCII case while the attribute keeps
        // its own: "Color=#FF0000" gives "color" and "#FF0000".
        for (char& c : tag)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        auto it = tagHandlers.find(tag);
        if (it == tagHandlers.end()) {
            out.append(cursor, static_cast<size_t>(tagLength));
        } else {
            std::string replacement;
            // Called even when tags are being removed, since a handler may also swallow text or
            // record the last colour or size.
            it->second(tag, end, attr, replacement);
            if (!remove) out += replacement;
        }
        // Read after the handler has run, so it includes any text the handler consumed.
        cursor += tagLength;
    }
    // The pointer leads into the caller's text, which may be gone once this returns.
    cursor = nullptr;
    return out;
}

void UBBParser::handleUrl(const std::string&, bool end, const std::string& attr, std::string& replacement) {
    if (end) {
        replacement = "</a>";
        return;
    }
    std::string href = attr;
    // The address is only read, not consumed, so it also stays in the output as the link's visible
    // text.
    if (href.empty()) getTagText(href, false);
    replacement = "<a href=\"" + href + "\" target=\"_blank\">";
}

void UBBParser::handleImg(const std::string&, bool end, const std::string&, std::string& replacement) {
    if (end) return;
    std::string src;
    getTagText(src, true);
    if (src.empty()) return;
    if (imageWidth != 0)
        replacement = "<img src=\"" + src + "\" width=\"" + std::to_string(imageWidth) + "\" height=\"" +
                      std::to_string(imageHeight) + "\"/>";
    else
        replacement = "<img src=\"" + src + "\"/>";
}

void UBBParser::handleSimple(const std::string& tagName, bool end, const std::string&, std::string& replacement) {
    replacement = end ? "</" + tagName + ">" : "<" + tagName + ">";
}

void UBBParser::handleColor(const std::string&, bool end, const std::string& attr, std::string& replacement) {
    if (end) {
        replacement = "</font>";
        return;
    }
    replacement = "<font color=\"" + attr + "\">";
    lastColorValue = attr;
}

void UBBParser::handleFont(const std::string&, bool end, const std::string& attr, std::string& replacement) {
    replacement = end ? "</font>" : "<font face=\"" + attr + "\">";
}

void UBBParser::handleSize(const std::string&, bool end, const std::string& attr, std::string& replacement) {
    if (end) {
        replacement = "</font>";
        return;
    }
    replacement = "<font size=\"" + attr + "\">";
    lastSizeValue = attr;
}

void UBBParser::handleAlign(const std::string&, bool end, const std::string& attr, std::string& replacement) {
    replacement = end ? "</p>" : "<p align=\"" + attr + "\">";
}

}  // namespace fairygui
