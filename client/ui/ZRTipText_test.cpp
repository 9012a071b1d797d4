// Tip, item-description and button texts: segments, trailing colours, lines,
// dividers and widths.
#include "ui/ZRTipText.h"

#include <gtest/gtest.h>

#include "core/ZRColor.h"

namespace ZRTipText_test {

namespace {

// The colour goes through the same PaletteToHex as the code under test, so these tests check which
// palette index is chosen, not the hex value behind it.
std::string Font(int colour, const std::string& text) {
    return "<font color='" + ZRColor::PaletteToHex(static_cast<uint32_t>(colour)) + "'>" + text + "</font>";
}
// Takes pixels, not bytes, so callers pass the byte width times 6. The two spaces before width
// belong to the expected markup.
std::string Divider(int width) { return "<img src='Image/Tips/Divider.png'  width='" + std::to_string(width) + "'/>"; }

// name is printed when a case fails, to tell the rows of a table apart.
struct Case {
    const char* name;
    std::string text;
    std::string expected;
};

TEST(TipText, TipsSegmentsColoursLinesAndDividers) {
    // The expected divider widths follow from the widest line: "a" stays under the start width,
    // giving 18 * 6 = 108, while twenty digits give 20 * 6 = 120. Ten 剑 also count 20 in GB18030;
    // counted as UTF-8 they would be 30 bytes and the divider 180 pixels. For the colours, 300 &
    // 0xFF is 44.
    const std::vector<Case> cases = {
        {"empty", "", ""},
        {"trailing colour colours the next segment", "abc12#def", Font(255, "abc") + Font(12, "def")},
        {"digits only set the colour", "12#def", Font(12, "def")},
        {"the last segment keeps its digits", "abc#def12", Font(255, "abc") + Font(255, "def12")},
        {"at most three digits", "abc1234#x", Font(255, "abc1") + Font(234, "x")},
        {"colours keep their low eight bits", "a300#b", Font(255, "a") + Font(44, "b")},
        {"a colour stays for later segments without digits", "a5#b#c", Font(255, "a") + Font(5, "b") + Font(5, "c")},
        {"empty segments dropped", "##a5##b", Font(255, "a") + Font(5, "b")},
        {"empty line between separators", "a^^b", Font(255, "a") + "<br/><br/>" + Font(255, "b")},
        {"leading separator gives an empty first line", "^a", "<br/>" + Font(255, "a")},
        {"trailing separator adds no line", "a^", Font(255, "a")},
        {"divider line fits the start width", "a^-", Font(255, "a") + "<br/>" + Divider(108)},
        {"divider forms", "-/^/-", Divider(108) + "<br/>" + Divider(108)},
        {"divider as a segment token", "a#-", Font(255, "a") + Divider(108)},
        {"divider width from the widest line, GB18030 bytes",
         "-^12345678901234567890^剑剑剑剑剑剑剑剑剑剑", Divider(120) + "<br/>" + Font(255, "12345678901234567890") +
                                                          "<br/>" + Font(255, "剑剑剑剑剑剑剑剑剑剑")},
        {"raw tag with a colon passes", "a<img src='ui://Emoji/88'/>b",
         Font(255, "a") + "<img src='ui://Emoji/88'/>" + Font(255, "b")},
        {"bracket word escaped", "<Sword>", "<font color='" + ZRColor::PaletteToHex(255) + "'>&lt;Sword&gt;</font>"},
        {"unclosed bracket is text", "a<b", Font(255, "a<b")},
    };
    for (const Case& c : cases) EXPECT_EQ(ConvertTips(c.text), c.expected) << c.name;
}

TEST(TipText, WidthsCountBracketWordsAndStartAtEighteen) {
    // The same width variable runs through all three calls, so each call also shows that a
    // narrower line does not shrink it.
    int32_t width = 18;
    std::string out;
    ConvertTipLine(out, width, "<Sword>", "#");
    // The bracket word counts 7 bytes, less than the start value, so nothing changes.
    EXPECT_EQ(width, 18);
    out.clear();
    // 7 bytes of bracket word + 12 of text.
    ConvertTipLine(out, width, "<Sword>abcdefghijkl", "#");
    EXPECT_EQ(width, 19);
    out.clear();
    // Raw tags count nothing.
    ConvertTipLine(out, width, "<img src='ui://a'/>", "#");
    EXPECT_EQ(width, 19);
    // ConvertTipLine leaves its break at the end; ConvertTipText is what strips the last one.
    EXPECT_EQ(out, "<img src='ui://a'/><br/>");
}

TEST(TipText, ItemDescriptionsKeepTheirMarkers) {
    // The trailing backslash adds no line, so the dash is the last line, its break is stripped and
    // the marker stays as plain text.
    EXPECT_EQ(ConvertItemDesc("a5/b\\-\\"), Font(255, "a") + Font(5, "b") + "<br/>DividerLine");
    // The separators come from the arguments, so "|" splits segments here although neither wrapper
    // uses it.
    EXPECT_EQ(ConvertTipText("a|b", false, "|", "^"), Font(255, "a") + Font(255, "b"));
}

TEST(TipText, TokensAndTrailingColours) {
    const std::vector<TipToken> tokens = SplitTipTokens("x<a:b>y<w>z<q");
    // An ASSERT, because the indexing below would run past the end if tokens were missing.
    ASSERT_EQ(tokens.size(), 5u);
    EXPECT_EQ(tokens[0].kind, TipToken::Text);
    EXPECT_EQ(tokens[1].kind, TipToken::RawTag);
    EXPECT_EQ(tokens[1].text, "<a:b>");
    EXPECT_EQ(tokens[3].kind, TipToken::BracketWord);
    EXPECT_EQ(tokens[3].text, "<w>");
    // The unclosed bracket stays in the same token as the text before it.
    EXPECT_EQ(tokens[4].text, "z<q");
    std::string s = "ab";
    EXPECT_EQ(SplitTrailingColour(s), -1);
    s = "a0077";
    // Three digits are taken, "077", which read as 77; the first zero stays in the segment.
    EXPECT_EQ(SplitTrailingColour(s), 77);
    EXPECT_EQ(s, "a0");
}

TEST(TipText, ButtonTexts) {
    // A piece made of digits alone, like "300", writes no text but still colours the piece after
    // it. The divider starts from 17 bytes, so it is 17 * 6 = 102 pixels wide, and it keeps its
    // own break even as the last line.
    const std::vector<Case> cases = {
        {"empty", "", ""},
        {"digits colour the next piece", "Buy250/Now", "<font>Buy</font>" + Font(250, "Now")},
        {"over 255 gives 255", "Buy/300/Now", "<font>Buy</font>" + Font(255, "Now")},
        {"trailing digits of the last piece dropped", "Go12", "<font>Go</font>"},
        {"lines joined, none after the last", "a\\b", "<font>a</font><br/><font>b</font>"},
        {"empty line writes nothing", "a\\\\b", "<font>a</font><br/><font>b</font>"},
        {"divider at width 17", "-", Divider(102) + "<br/>"},
        {"unescaped segment text", "<x>", "<font><x></font>"},
    };
    for (const Case& c : cases) EXPECT_EQ(ConvertButtonText(c.text, "/", "\\"), c.expected) << c.name;
    // GB18030 in, UTF-8 out; widths in GB18030 bytes (20 bytes of text).
    EXPECT_EQ(ConvertButtonText("\xbd\xa3\xbd\xa3\xbd\xa3\xbd\xa3\xbd\xa3\xbd\xa3\xbd\xa3\xbd\xa3\xbd\xa3\xbd\xa3\\-", "/", "\\"),
              "<font>剑剑剑剑剑剑剑剑剑剑</font><br/>" + Divider(120) + "<br/>");
}

TEST(TipText, ColourSegments) {
    const std::vector<ColourSegment> s = SplitColourSegments("a1/22/b/c333", "/");
    // "22" only colours "b"; the digits of "b"'s piece are none, so "c" has none.
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].text, "a");
    // The "1" behind "a" is replaced by the "22" of the next piece before any text could use it.
    EXPECT_EQ(s[0].colourDigits, "");
    EXPECT_EQ(s[1].text, "b");
    EXPECT_EQ(s[1].colourDigits, "22");
    EXPECT_EQ(s[2].text, "c");
    // "333" belongs to the last piece, so it is cut off and colours nothing.
    EXPECT_EQ(s[2].colourDigits, "");
}

TEST(TipText, StripMarkupTagsAndDividers) {
    EXPECT_EQ(StripMarkupTags("a<b>c</b>d"), "acd");
    EXPECT_EQ(StripMarkupTags("a<b"), "a");
    // A ">" outside a group is ordinary text and is kept.
    EXPECT_EQ(StripMarkupTags("a>b"), "a>b");
    std::string t = "xDividerLineyDividerLine";
    ReplaceDividerLines(3, t);
    // Both markers are replaced, each at 3 * 6 = 18 pixels.
    EXPECT_EQ(t, "x" + Divider(18) + "y" + Divider(18));
    std::string empty;
    ReplaceDividerLines(3, empty);
    EXPECT_TRUE(empty.empty());
    std::string dialog = "a DividerLine b DividerLine";  // a script dialog's text, 10 characters wide
    ReplaceDividerLines(10, dialog);
    EXPECT_EQ(dialog,
              "a <img src='Image/Tips/Divider.png'  width='60'/> b <img src='Image/Tips/Divider.png'  width='60'/>");
}

}  // namespace

}  // namespace ZRTipText_test
