// Any text through the tip text passes and the attribute line patterns: the
// passes end (the step limit), the image entries stay where the pass put them,
// and a hostile pattern never throws out of the value formatting.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "logic/ZRAttrLines.h"
#include "logic/ZRTipTextPasses.h"
#include "ui/ZRTipText.h"

namespace {

class Source : public TipImageSource {
public:
    std::string SkinLibraryName(uint32_t index) override { return "skin" + std::to_string(index % 4); }
    bool ImageSize(const std::string& lib, int32_t frame, int32_t& width, int32_t& height) override {
        if (!IsPlainLibraryName(lib)) std::abort();
        width = 13;
        height = 20;
        return frame >= 0;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string text = input;
    TipDividerAndMarginPass(text);
    std::map<std::string, TipImageEntry> entries;
    TipImagePassState state;
    state.entries = &entries;
    Source source;
    TipInlineImagePass(text, 10.0f, 20.0f, state, source);
    for (const auto& [key, entry] : entries)
        if (entry.m_strLib.size() > 260 || entry.m_nLoop != -1) std::abort();
    std::string divided = input;
    ReplaceDividerLines(static_cast<int32_t>(size % 50), divided);
    (void)ApplyAttrValues(input, static_cast<int32_t>(size % 4), 1.5f, -2.0f);
    (void)ApplyAttrValuesWithExtra(input, 3, 1.5f, -2.0f, 7);
    (void)BuildDescPieces({input, input, input}, {"\t", "\t\t"}, {"#1", "#2", "#3"}, true);
    return 0;
}
