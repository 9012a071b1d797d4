// The tip text passes: margins and dividers, image tags as backquote columns
// with their image entries, and the script-dialog divider.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>

#include "logic/ZRTipTextPasses.h"

namespace {

constexpr const char* kDivider = "<img src='Image/Tips/Divider.png'  width='1'/>";

// Packages "skin3" (frames 0..), "lib" and "wide" by name; everything else missing.
class FakeSource : public TipImageSource {
public:
    std::string SkinLibraryName(uint32_t index) override { return "skin" + std::to_string(index); }
    bool ImageSize(const std::string& lib, int32_t frame, int32_t& width, int32_t& height) override {
        asked.push_back(lib);
        if ((lib == "skin3" || lib == "lib" || lib == "0") && frame >= 0) {
            width = 13;
            height = 20;
            return true;
        }
        return false;
    }
    std::vector<std::string> asked;
};

TEST(TipTextPasses, DividerAndMargins) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"DividerLine", kDivider},
        {"a<br/>dividerline and more<br/>b", std::string("``a``<br/>") + kDivider + "<br/>``b``"},
        {"a<br/><br/><br/>b<br/><br/>", "``a``<br/><br/><br/>``b``"},
        {"<br/><br/>", ""},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        TipDividerAndMarginPass(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(TipTextPasses, ImageTagsBecomeColumnsAndEntries) {
    FakeSource source;
    std::map<std::string, TipImageEntry> entries;
    TipImagePassState state;
    state.entries = &entries;
    state.now = 777;
    // "木" is two GB18030 bytes: 12 pixels of pen.
    std::string text = "木<playimg:3:0:4:100:2:-5:1><br/><img src='a.png'/><br/><IMG:0:lib:1:1>x";
    TipInlineImagePass(text, 10.0f, 20.0f, state, source);
    EXPECT_EQ(text, "木```<br/><img src='a.png'/>`<br/>```x");
    ASSERT_EQ(entries.size(), 2u);
    auto byLib = [&](const std::string& lib) {
        for (const auto& [key, entry] : entries)
            if (entry.m_strLib == lib) return entry;
        return TipImageEntry{};
    };
    const TipImageEntry play = byLib("skin3");
    EXPECT_EQ(play.m_strLib, "skin3");
    EXPECT_EQ(std::make_tuple(play.m_nStart, play.m_nCount, play.m_nInterval, play.m_bBlend, play.m_nLoop),
              std::make_tuple(0, 4, 100, true, -1));
    EXPECT_EQ(play.m_nX, 10 + 12 + 2);
    EXPECT_EQ(play.m_nY, 20 + 3 - 5);
    EXPECT_EQ(play.m_nLastTime, 777u);
    const TipImageEntry img = byLib("lib");
    EXPECT_EQ(img.m_strLib, "lib");
    EXPECT_EQ(std::make_tuple(img.m_nStart, img.m_nCount, img.m_bBlend), std::make_tuple(0, 1, false));
    EXPECT_EQ(img.m_nX, 10 + 1);
    EXPECT_EQ(img.m_nY, 20 + 3 + 30 + 1);
    // 13 pixels reserve three columns: the panel grows to x + 18 and y + 20.
    EXPECT_FLOAT_EQ(state.width, 24.0f + 18.0f);
    EXPECT_FLOAT_EQ(state.height, 54.0f + 20.0f);
}

// Offsets near the 32-bit limits (found by the fuzzer) clamp the entry's
// position instead of overflowing the conversion.
TEST(TipTextPasses, HugeOffsetsClampThePosition) {
    FakeSource source;
    std::map<std::string, TipImageEntry> entries;
    TipImagePassState state;
    state.entries = &entries;
    std::string text = "<IMG:0:lib:2147483647:-2147483648>";
    TipInlineImagePass(text, 10.0f, 20.0f, state, source);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.begin()->second.m_nX, INT32_MAX);
    EXPECT_EQ(entries.begin()->second.m_nY, INT32_MIN + 23);  // the pen stands at y 20 + 3
}

TEST(TipTextPasses, RefusedAndMissingImagesDrawNothing) {
    FakeSource source;
    std::map<std::string, TipImageEntry> entries;
    TipImagePassState state;
    state.entries = &entries;
    const struct {
        std::string in, out;
    } cases[] = {
        {"<img:0:../lib:0:0>a", "a"},          // not a plain name: never looked up
        {"<img:0:/etc/lib:0:0>a", "a"},
        {"<img:0:a\\b:0:0>a", "a"},
        {"<playimg:9:0:1:1:0:0:0>a", "a"},     // skin9: no package
        {"<img:0:lib:0>a", "a"},               // too few parts
        {"<star::0:1:1:0:0:0>a", "a"},         // empty library
        {"<b:1>a", "a"},                       // another kind
        {"<img:0:0:0:0>a", "```a"},            // "0" stays a name for img
        {"<font color='#fff'>a</font>", "<font color='#fff'>a</font>"},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        TipInlineImagePass(text, 0, 0, state, source);
        EXPECT_EQ(text, c.out) << c.in;
    }
    for (const std::string& name : source.asked) EXPECT_TRUE(IsPlainLibraryName(name)) << name;
    EXPECT_EQ(entries.size(), 1u);
}

TEST(TipTextPasses, LongLinesEndAtTheStepLimit) {
    FakeSource source;
    TipImagePassState state;
    std::string line;
    for (int i = 0; i < kTipLineSteps + 50; ++i) line += "<b>";
    std::string text = line + "tail";
    TipInlineImagePass(text, 0, 0, state, source);
    EXPECT_EQ(text.size(), static_cast<size_t>(kTipLineSteps) * 3);
}

}  // namespace
