/*
 * Checks the colour parsers and palette conversions with fixed texts and numbers, then the hooks
 * that a ZRColor installs. Most colours are compared as text made by Str, which keeps failures
 * readable. The hook tests first put the global hooks into a known state, because those outlive
 * the ZRColor that set them.
 */
#include "core/ZRColor.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fairygui/LuaBridge.h"

namespace {

std::string Str(const cocos2d::Color4B& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

// The odd lengths matter here: "#ff8000f" and "#ff8000ffff" have neither six nor eight digits, yet
// their first six count and alpha is 255. "#abc" is too short for hex and no number, so it turns
// white, while "#zz8000" only loses its red.
TEST(ZRColor, ParseColorTextCases) {
    const std::string white = "255,255,255,255";
    struct Case {
        const char* text;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"#12", Str(ZRColor::PaletteToColor4B(12))},
        {"12", Str(ZRColor::PaletteToColor4B(12))},
        {"56", "220,0,0,255"},
        {"300", white},
        {"-1", white},
        {"#abc", white},
        {"#ff8000", "255,128,0,255"},
        {"#80ff8000", "255,128,0,128"},
        {"#ff8000f", "255,128,0,255"},
        {"#ff8000ffff", "255,128,0,255"},
        {"ff8000", white},
        {"#zz8000", "0,128,0,255"},
        {"", white},
    };
    for (const Case& c : cases) EXPECT_EQ(Str(ZRColor::ParseColorText(c.text)), c.expected) << c.text;
    EXPECT_EQ(Str(ZRColor::ParseColorText(nullptr)), white);
}

TEST(ZRColor, PaletteListSkipsNonNumbersAndWhitensOutOfRange) {
    // Starts with five entries to show that the parser replaces the old content.
    std::vector<cocos2d::Color4B> out(5);
    EXPECT_EQ(ZRColor::ParsePaletteList(out, "1,,256,x,7"), 3);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(Str(out[0]), "128,0,0,255");
    EXPECT_EQ(Str(out[1]), "255,255,255,255");
    EXPECT_EQ(Str(out[2]), "192,192,192,255");
    EXPECT_EQ(ZRColor::ParsePaletteList(out, ""), 0);
    EXPECT_TRUE(out.empty());
}

// Leading digits win over names, so "12abc" is 12. Numbers wrap to 8 bits: 300 - 256 = 44, and -1
// becomes 255. The last row does not fit an int, is then looked up as a name and ends at the
// default 255.
TEST(ZRColor, PaletteIndexFromTextNumbersThenNames) {
    struct Case {
        std::string text;
        int index;
    };
    for (const Case& c : std::vector<Case>{{"clRed", 56},
                                           {"CLRED", 56},
                                           {"12abc", 12},
                                           {"300", 44},
                                           {"-1", 255},
                                           {"  7", 7},
                                           {"clSkyBlue", 147},
                                           {"clqqua", 254},
                                           {"clnothing", 255},
                                           {"99999999999999", 255}}) {
        EXPECT_EQ(ZRColor::PaletteIndexFromText(c.text), c.index) << c.text;
    }
}

TEST(ZRColor, PaletteConversions) {
    EXPECT_EQ(ZRColor::PaletteToHex(56), "#dc0000");
    EXPECT_EQ(ZRColor::PaletteToHex(56 + 256), "#dc0000");  // low 8 bits
    EXPECT_EQ(ZRColor::PaletteToHex(147), "#8cd6ef");
    const cocos2d::Color3B c3 = ZRColor::PaletteToColor3B(9);
    EXPECT_EQ(c3.r, 157);
    EXPECT_EQ(c3.g, 185);
    EXPECT_EQ(c3.b, 200);
    const cocos2d::Color4F c4 = ZRColor::PaletteToColor4F(1);
    EXPECT_FLOAT_EQ(c4.r, 128 / 255.0f);
    EXPECT_FLOAT_EQ(c4.g, 0.0f);
    EXPECT_FLOAT_EQ(c4.a, 1.0f);
    // No entry may be left unset, as a zero word would have alpha 0.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(ZRColorPalette[i] >> 24, 0xFFu) << i;
    const cocos2d::Color3B hex = ZRColor::HexToColor3B("#ff8000");
    EXPECT_EQ(hex.r, 255);
    EXPECT_EQ(hex.g, 128);
    EXPECT_EQ(hex.b, 0);
    // A dollar sign works as the prefix too, and the fourth pair does not reach the three
    // components.
    const cocos2d::Color3B hex8 = ZRColor::HexToColor3B("$102030ff");
    EXPECT_EQ(hex8.r, 0x10);
    EXPECT_EQ(hex8.b, 0x30);
}

TEST(ZRColor, ConstructionInstallsTheToolkitHooks) {
    // Cleared first, so that hooks set by an earlier ZRColor cannot make the test pass.
    g_pfnColorTextHook = nullptr;
    g_pfnAutoColorListHook = nullptr;
    {
        ZRColor color;
        ASSERT_NE(g_pfnColorTextHook, nullptr);
        EXPECT_EQ(Str(g_pfnColorTextHook("#ff8000")), "255,128,0,255");
        std::vector<cocos2d::Color4B> list;
        EXPECT_EQ(g_pfnAutoColorListHook(list, "0,255"), 2);
    }
    EXPECT_NE(g_pfnColorTextHook, nullptr);  // left in place
}

}  // namespace

TEST(ZRColor, ToolkitColourTextGoesThroughTheClientNotation) {
    // Without hooks the toolkit uses its built-in parser, which gives the baseline for the
    // comparison.
    fairygui::SetColorTextHooks(nullptr);
    EXPECT_EQ(Str(fairygui::ConvertColorText("7")), "0,0,0,255");  // built-in: not a colour
    ZRColor color;
    // A palette number and the client's short texts now work in the toolkit.
    EXPECT_EQ(Str(fairygui::ConvertColorText("255")), Str(ZRColor::PaletteToColor4B(255)));
    EXPECT_EQ(Str(fairygui::ConvertColorText("#ff8000")), "255,128,0,255");
    EXPECT_EQ(Str(fairygui::ConvertColorText("abc")), "255,255,255,255");
    std::vector<cocos2d::Color4B> list(5);
    // Both entries must survive: 0 is black and 300, out of range, becomes white.
    EXPECT_TRUE(fairygui::ConvertAutoColors(list, "0,300"));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(Str(list[1]), "255,255,255,255");
    // Puts the built-in parser back for tests that run later in the same process.
    fairygui::SetColorTextHooks(nullptr);
}
