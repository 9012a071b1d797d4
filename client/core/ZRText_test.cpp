/*
 * Exercises the text conversions in both directions, their differing results on bad input, the cut
 * at an embedded zero, the formatting helpers and the number parsers. Expected bytes are written
 * out as escapes, so the GB18030 and UTF-8 cases do not depend on the encoding of the source.
 */
#include "core/ZRText.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// "中文" in GB18030 and UTF-8.
const std::string kGbZhongWen = "\xD6\xD0\xCE\xC4";
const std::string kUtf8ZhongWen = "\xE4\xB8\xAD\xE6\x96\x87";
// U+20000 (outside the BMP): GB18030 four-byte form, UTF-8 and UTF-16.
const std::string kGbSupplementary = "\x95\x32\x82\x36";
const std::string kUtf8Supplementary = "\xF0\xA0\x80\x80";
// One character but two UTF-16 units, D840 and DC00, so code that treats each unit as a character
// would fail on it.
const std::u16string kWideSupplementary = u"\U00020000";

TEST(Text, Gb18030Utf8RoundTrips) {
    struct Case {
        std::string gb, utf8;
    };
    for (const Case& c : std::vector<Case>{{kGbZhongWen, kUtf8ZhongWen},
                                           {"abc 123", "abc 123"},
                                           {kGbSupplementary, kUtf8Supplementary},
                                           {"", ""}}) {
        EXPECT_EQ(GbkToUtf8(c.gb), c.utf8);
        EXPECT_EQ(Utf8ToGbk(c.utf8), c.gb);
    }
}

TEST(Text, InvalidInputFallsBack) {
    const std::string badGb = "\x81\x20zz";  // lead byte followed by an invalid trail byte
    EXPECT_EQ(GbkToUtf8(badGb), badGb);
    // C3 announces a two-byte character, but the text ends there. The whole input comes back,
    // including the valid "ok".
    const std::string badUtf8 = "ok\xC3";  // truncated sequence
    EXPECT_EQ(Utf8ToGbk(badUtf8), badUtf8);
    EXPECT_TRUE(GbkToWide(badGb).empty());
    // A high surrogate without its partner is no character, so there is nothing to encode.
    EXPECT_EQ(WideToUtf8ViaIconv(std::u16string(1, char16_t(0xD800))), "");
}

TEST(Text, WideConversionsKeepSurrogatePairs) {
    EXPECT_EQ(GbkToWide(kGbSupplementary), kWideSupplementary);
    EXPECT_EQ(WideToUtf8ViaIconv(kWideSupplementary), kUtf8Supplementary);
    EXPECT_EQ(Utf8ToWide(kUtf8Supplementary), kWideSupplementary);
    EXPECT_EQ(WideToUtf8(kWideSupplementary), kUtf8Supplementary);
    EXPECT_EQ(GbkToWide(kGbZhongWen), u"中文");
}

TEST(Text, WideStopsAtFirstZeroUnit) {
    std::u16string w = u"ab";
    // The zero is appended separately because assigning from a literal would stop at it.
    w.push_back(0);
    w += u"cd";
    EXPECT_EQ(WideToUtf8ViaIconv(w), "ab");
    EXPECT_EQ(WideToUtf8(w), "ab");
}

TEST(Text, ByteResultsStopAtFirstZeroByte) {
    // The explicit length keeps the embedded zero and the bytes after it in the input.
    std::string gb("ab\0cd", 5);
    EXPECT_EQ(GbkToUtf8(gb), "ab");
}

TEST(Text, FormatToStringLongAndBadFormat) {
    std::string out;
    // A long result must arrive whole, with no fixed-size limit.
    FormatToString(out, "%s", std::string(600, 'x'));
    EXPECT_EQ(out.size(), 600u);
    FormatToString(out, "%d-%s", 7, "x");
    EXPECT_EQ(out, "7-x");
    // Old content shows that a failed format clears the output instead of leaving it alone.
    out = "keep?";
    FormatToString(out, "%d %d", 1);  // too few arguments: bounded outcome
    EXPECT_EQ(out, "");
}

// Patterns from files: a field that would ask for gigabytes, or take its width
// from a value, is refused before the formatter allocates anything.
TEST(Text, RuntimePatternsAreBounded) {
    struct Case {
        std::string pattern;
        bool bounded;
        std::optional<std::string> filled;  // with 7 and "ab"
    };
    // The widths 1024 and 1025 sit on either side of the limit. Numbers align right by default, so
    // 1024 wide gives 1023 spaces and the 7. Rows marked bounded but without a result are those
    // the formatter itself refuses.
    const Case cases[] = {
        {"{}-{}", true, "7-ab"},
        {"{:02}|{:<4}|", true, "07|ab  |"},
        {"{:.2f}", true, std::nullopt},  // a float format for an int: the formatter refuses it
        {"{:1024}{}", true, std::string(1023, ' ') + "7ab"},
        {"{:1025}{}", false, std::nullopt},
        {"{:<2147483647}{}", false, std::nullopt},
        {"{:0>99999}{}", false, std::nullopt},
        {"{:.99999}{}", false, std::nullopt},
        {"{:{}}", false, std::nullopt},
        {"{0:{1}}", false, std::nullopt},
        {"{:.{}}", false, std::nullopt},
        {"{{:99999}}{}{}", true, "{:99999}7ab"},  // escaped: plain text
        {"{1}{0}", true, "ab7"},
        {"{", true, std::nullopt},
        {"no fields", true, "no fields"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PatternFieldsBounded(c.pattern), c.bounded) << c.pattern;
        EXPECT_EQ(FormatRuntimePattern(c.pattern, 7, std::string("ab")), c.filled) << c.pattern;
    }
}

TEST(Text, NumberConversions) {
    struct Case {
        std::string text;
        int def, expected;
    };
    // The default is returned for the empty text alone: "abc" gives 0 although the default is 5.
    // The two long numbers exceed 32 bits and saturate.
    for (const Case& c : std::vector<Case>{{"", 42, 42},
                                           {" 12abc", 0, 12},
                                           {"-7", 0, -7},
                                           {"+15", 0, 15},
                                           {"abc", 5, 0},
                                           {"99999999999", 0, INT_MAX},
                                           {"-99999999999", 0, INT_MIN}}) {
        EXPECT_EQ(StringToIntOr(c.text, c.def), c.expected) << c.text;
    }
    EXPECT_EQ(IntToString(-12), "-12");
    EXPECT_EQ(Int64ToString(1234567890123LL), "1234567890123");
    // Parsing stops at the first character that does not fit, and text with no number gives zero.
    EXPECT_FLOAT_EQ(StringToFloat("2.5x"), 2.5f);
    EXPECT_FLOAT_EQ(StringToFloat("x"), 0.0f);
}

}  // namespace
