// Reads arbitrary bytes as a bitmap-font description; an accepted one must
// only name pages it declares and keep its numbers inside the limits.
// Seeds: fuzz-seeds writes fuzz_fnt/ with our font writer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/CCFontFNT.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    using Config = cocos2d::BMFontConfiguration;
    Config config;
    std::string error;
    if (!Config::parse(std::string(reinterpret_cast<const char*>(data), size), config, error)) return 0;
    if (config.pages.size() > static_cast<size_t>(Config::MAX_PAGES) || config.chars.size() > Config::MAX_CHARS)
        std::abort();
    // A page file stays in the font's folder: no absolute name, no ".." component
    // ("..a.png" is an ordinary name).
    for (const std::string& page : config.pages) {
        if (page.empty() || page.front() == '/' || page.find('\\') != std::string::npos) std::abort();
        size_t start = 0;
        while (start <= page.size()) {
            size_t slash = page.find('/', start);
            if (slash == std::string::npos) slash = page.size();
            if (slash - start == 2 && page.compare(start, 2, "..") == 0) std::abort();
            start = slash + 1;
        }
    }
    for (const auto& [code, def] : config.chars) {
        if (code > 0x10FFFF || def.page < 0 || static_cast<size_t>(def.page) >= config.pages.size()) std::abort();
        if (def.rect.origin.x < 0 || def.rect.origin.y < 0 || def.rect.size.width < 0 || def.rect.size.height < 0 ||
            def.rect.origin.x > Config::MAX_COORD || def.rect.size.width > Config::MAX_COORD)
            std::abort();
    }
    return 0;
}
