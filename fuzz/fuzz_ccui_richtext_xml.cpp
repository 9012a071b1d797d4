// Reads arbitrary bytes as rich text XML with a defaults map picked by the
// first byte, then lays the elements out in a wrapping width. An accepted
// text must give elements of the four kinds with font sizes in range and
// pictures named inside the resource roots; nothing may crash or recurse
// without bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/CCAutoreleasePool.h"
#include "engine/ui/UIRichText.h"

namespace {

cocos2d::ValueMap FuzzRichDefaults(uint8_t pick) {
    using RT = cocos2d::ui::RichText;
    cocos2d::ValueMap d;
    if (pick & 1) d[RT::KEY_FONT_SIZE] = cocos2d::Value(pick & 2 ? 1e9f : -3.0f);
    if (pick & 4) d[RT::KEY_WRAP_MODE] = cocos2d::Value(1);
    if (pick & 8) d[RT::KEY_HORIZONTAL_ALIGNMENT] = cocos2d::Value(static_cast<int>(pick >> 6));
    if (pick & 16) d[RT::KEY_TEXT_STYLE] = cocos2d::Value(pick & 32 ? RT::VALUE_TEXT_STYLE_SHADOW : RT::VALUE_TEXT_STYLE_OUTLINE);
    if (pick & 32) d[RT::KEY_TEXT_OUTLINE_SIZE] = cocos2d::Value(1000);
    if (pick & 64) d[RT::KEY_VERTICAL_SPACE] = cocos2d::Value(3.5f);
    if (pick & 128) d[RT::KEY_ANCHOR_TEXT_STYLE] = cocos2d::Value(RT::VALUE_TEXT_STYLE_GLOW);
    d[RT::KEY_FONT_COLOR_STRING] = cocos2d::Value(pick & 2 ? "#12" : "#a0b0c0");
    return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 2 * cocos2d::ui::RichText::kMaxXmlBytes) return 0;
    cocos2d::AutoreleasePool pool;
    auto* rich = cocos2d::ui::RichText::create();
    const std::string xml(reinterpret_cast<const char*>(data + 1), size - 1);
    if (!rich->initWithXML(xml, FuzzRichDefaults(data[0]))) return 0;
    if (xml.size() > cocos2d::ui::RichText::kMaxXmlBytes) std::abort();
    for (cocos2d::ui::RichElement* e : rich->getElements()) {
        if (auto* t = dynamic_cast<cocos2d::ui::RichElementText*>(e)) {
            if (!(t->_fontSize >= 1.f && t->_fontSize <= 256.f)) std::abort();
        } else if (auto* i = dynamic_cast<cocos2d::ui::RichElementImage*>(e)) {
            const std::string& name = i->_filePath;
            if (name.empty() || name.front() == '/' || name.find("..") == 0 || name.find("/../") != std::string::npos ||
                name.find('\\') != std::string::npos)
                std::abort();
        } else if (dynamic_cast<cocos2d::ui::RichElementNewLine*>(e) == nullptr) {
            std::abort();  // XML makes no custom nodes
        }
    }
    // Lay it out in a narrow wrapping width too.
    rich->formatText();
    rich->ignoreContentAdaptWithSize(false);
    rich->setContentSize(cocos2d::Size(static_cast<float>(20 + data[0]), 0));
    rich->formatText();
    return 0;
}
