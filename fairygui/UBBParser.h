// UBB markup ("[color=#ff0000]text[/color]") to the HTML subset the rich text
// understands, or with the known tags stripped. Handlers live in a map from
// lower-case tag name so derived parsers can add their own tags; one shared
// instance serves the program, and a derived parser replaces it on construction.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

namespace fairygui {

class UBBParser {
public:
    // (tag name, end tag, attribute, replacement to fill)
    using TagHandler = std::function<void(const std::string&, bool, const std::string&, std::string&)>;

    // The shared parser, a plain one made on first use when none was stored.
    static UBBParser* getInstance();

    UBBParser();
    virtual ~UBBParser();
    UBBParser(const UBBParser&) = delete;
    UBBParser& operator=(const UBBParser&) = delete;

    // With `remove`, tags that have a handler vanish; unknown tags stay.
    std::string parse(const char* text, bool remove = false);
    std::string parse(const std::string& text, bool remove = false) { return parse(text.c_str(), remove); }

    int32_t imageWidth = 0;   // 0: image tags get no size
    int32_t imageHeight = 0;
    std::string lastColorValue;
    std::string lastSizeValue;

protected:
    virtual void handleUrl(const std::string& tagName, bool end, const std::string& attr, std::string& replacement);
    virtual void handleImg(const std::string& tagName, bool end, const std::string& attr, std::string& replacement);
    virtual void handleSimple(const std::string& tagName, bool end, const std::string& attr,
                              std::string& replacement);
    virtual void handleColor(const std::string& tagName, bool end, const std::string& attr,
                             std::string& replacement);
    virtual void handleFont(const std::string& tagName, bool end, const std::string& attr, std::string& replacement);
    virtual void handleSize(const std::string& tagName, bool end, const std::string& attr, std::string& replacement);
    virtual void handleAlign(const std::string& tagName, bool end, const std::string& attr,
                             std::string& replacement);

    // The text between the current tag and the next "["; unchanged `out` when
    // there is no later "[". With `consume`, parsing resumes at that "[".
    void getTagText(std::string& out, bool consume);
    // Makes `parser` the shared instance (derived parsers call it when built).
    static void setInstance(UBBParser* parser);

    std::unordered_map<std::string, TagHandler> tagHandlers;
    const char* cursor = nullptr;
    int32_t tagLength = 0;

private:
    static UBBParser* s_instance;
};

}  // namespace fairygui
