/*
 * Holds the string helpers to their behaviour at the edges: empty and null input, doubled
 * delimiters, ranges that do not rise, and cuts inside double-byte characters. Several tests run a
 * table of cases through one loop and add the input to the failure message, so that a failing row
 * can be found. The folder test works inside a temporary directory.
 */
#include "core/ZRStringHelper.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/TempDir.h"

namespace {

TEST(StringHelper, Splitting) {
    // The element already present shows that SplitByAnyOf appends: it stays in front and is
    // counted, so two new pieces return 3.
    std::vector<std::string> v{"pre"};
    EXPECT_EQ(SplitByAnyOf(v, ",a,,b,", ","), 3u);
    EXPECT_EQ(v, (std::vector<std::string>{"pre", "a", "b"}));
    // An empty text or delimiter set returns 0 rather than the size of the vector, whose three
    // elements stay.
    EXPECT_EQ(SplitByAnyOf(v, "", ","), 0u);
    EXPECT_EQ(SplitByAnyOf(v, "x", ""), 0u);
    EXPECT_EQ(v.size(), 3u);

    std::vector<int32_t> ints;
    // Trimming makes integers of " 1" and "-3 ", while " x" is left out rather than stored as 0.
    EXPECT_EQ(SplitIntsByAnyOf(ints, " 1, x,-3 ;4", ",;"), 3u);
    EXPECT_EQ(ints, (std::vector<int32_t>{1, -3, 4}));

    std::vector<std::string> w{"old"};
    EXPECT_EQ(SplitFixedWidth(w, "abcde", 2), 3u);
    EXPECT_EQ(w, (std::vector<std::string>{"ab", "cd", "e"}));
    // Returning 0 does not mean untouched here: this call already empties w, unlike the early
    // returns of SplitByAnyOf.
    EXPECT_EQ(SplitFixedWidth(w, "a", 2), 0u);
    EXPECT_EQ(SplitFixedWidth(w, "abc", 0), 0u);
    EXPECT_TRUE(w.empty());

    std::vector<int32_t> csv{9};
    // The 9 is cleared, the empty piece adds nothing, and "x" is stored as 0.
    EXPECT_EQ(ParseIntListCsv("1,,2,x", csv), 3u);
    EXPECT_EQ(csv, (std::vector<int32_t>{1, 2, 0}));
    EXPECT_EQ(ParseIntListCsv("", csv), 0u);
}

TEST(StringHelper, SplitFirstToken) {
    std::string token;
    // Both leading separators are skipped, and the one that ends the token is dropped from the
    // result.
    EXPECT_EQ(SplitFirstToken("//a/b c", token, "/ "), "b c");
    EXPECT_EQ(token, "a");
    EXPECT_EQ(SplitFirstToken("word", token, " "), "");
    EXPECT_EQ(token, "word");
    EXPECT_EQ(SplitFirstToken("", token, " "), "");
    EXPECT_EQ(token, "");
    // With no separators the whole text becomes the token and nothing remains.
    EXPECT_EQ(SplitFirstToken("a b", token, ""), "");
    EXPECT_EQ(token, "a b");
}

TEST(StringHelper, ParseVec2AndListText) {
    cocos2d::Vec2 v = ParseVec2("1,2");
    EXPECT_FLOAT_EQ(v.x, 1);
    EXPECT_FLOAT_EQ(v.y, 2);
    // The space in front of 2 fails the number test. As v held (1, 2) before, the zeros must come
    // from this call.
    v = ParseVec2("1, 2");
    EXPECT_FLOAT_EQ(v.x, 0);
    EXPECT_FLOAT_EQ(v.y, 0);
    struct Case {
        int value;
        std::string list;
        bool expected;
    };
    // "5.9" works as a range because a single dot is enough to split it; "5..5" matches nothing
    // because the low end must be below the high one.
    for (const Case& c : std::vector<Case>{{7, "1, 3, 5..9", true},
                                           {5, "5..5", false},
                                           {6, "5.9", true},
                                           {3, "1, 3", true},
                                           {4, "1, 3", false},
                                           {1, "", false},
                                           {10, "9..5", false}}) {
        EXPECT_EQ(IntInListText(c.value, c.list), c.expected) << c.value << " in " << c.list;
    }
}

TEST(StringHelper, NumberTests) {
    struct Case {
        std::string text;
        bool integer, number;
    };
    // The first two rows show that a dot may end a number but not begin it; "-+12" shows that
    // several signs are accepted.
    for (const Case& c : std::vector<Case>{{"1.", false, true},
                                           {".5", false, false},
                                           {"1.2.3", false, false},
                                           {"-+12", true, true},
                                           {"+", false, false},
                                           {"", false, false},
                                           {"12a", false, false},
                                           {"007", true, true}}) {
        EXPECT_EQ(IsIntegerString(c.text), c.integer) << c.text;
        EXPECT_EQ(IsNumberString(c.text), c.number) << c.text;
    }
    EXPECT_TRUE(InRange(3, 3, 5));
    EXPECT_FALSE(InRange(6, 3, 5));
    // Six decimals, and the whole of a long one.
    const std::pair<double, std::string> fixed[] = {
        {2, "2.000000"}, {1.5, "1.500000"}, {-0.25, "-0.250000"}, {0x1p100, "1267650600228229401496703205376.000000"}};
    for (const auto& [value, text] : fixed) EXPECT_EQ(DoubleToFixedText(value), text) << value;
}

TEST(StringHelper, Comparisons) {
    const char* same = "abc";
    EXPECT_TRUE(StringEquals(same, same, 0, false));
    // Two empty texts are not equal, although the same non-empty pointer above is.
    EXPECT_FALSE(StringEquals("", "", 0, false));
    EXPECT_FALSE(StringEquals(nullptr, "a", 0, false));
    // The same pair is compared twice: a count of 3 stops before the differing byte, and 0 takes
    // the whole texts.
    EXPECT_TRUE(StringEquals("abcX", "abcY", 3, false));
    EXPECT_FALSE(StringEquals("abcX", "abcY", 0, false));
    EXPECT_TRUE(StringEquals("HeLLo", "hello", 0, true));
    EXPECT_TRUE(ContainsText("ll", "hello"));
    EXPECT_FALSE(ContainsText("", "hello"));
    // The text form finds an empty part in a non-empty text, and embedded NULs count.
    EXPECT_TRUE(StringContains("hello", ""));
    EXPECT_FALSE(StringContains("", ""));
    EXPECT_FALSE(StringContains("", "a"));
    // The search covers all three bytes; a search on terminated strings would end at the NUL.
    EXPECT_TRUE(StringContains(std::string("a\0b", 3), std::string("\0b", 2)));
    EXPECT_FALSE(StringContains("商店", "仓库"));
}

TEST(StringHelper, TrimAndReplace) {
    // Spaces are stripped before tabs, so those between the tabs survive.
    EXPECT_EQ(Trim("\t a \t"), " a ");
    EXPECT_EQ(Trim("  x  "), "x");
    EXPECT_EQ(ReplaceAll("aXa", "a", "aa", false), "aaXaa");
    EXPECT_EQ(ReplaceAll("aXa", "x", "y", true), "aya");
    EXPECT_EQ(ReplaceAll("a\\b\\c", "\\", "/", false), "a/b/c");
    // An empty search text leaves the text as it is (and returns).
    EXPECT_EQ(ReplaceAll("abc", "", "z", false), "abc");
    EXPECT_EQ(ReplaceAll("abc", "", "z", true), "abc");
    // The byte C4 lies outside A-Z and has to stay as it is.
    EXPECT_EQ(ToLowerCopy("AbC\xC4"), "abc\xC4");
    // A writable array is needed, since the function changes the text in place and a string
    // literal must not be modified.
    char buf[] = "MiXeD";
    EXPECT_STREQ(StringToLowerInPlace(buf), "mixed");
    EXPECT_STREQ(StringToLowerInPlace(nullptr), "");
}

TEST(StringHelper, SubstrDbcsKeepsCharactersWhole) {
    // "a" + two double-byte characters + "b"
    const std::string text = "a\xD6\xD0\xCE\xC4" "b";
    char dest[16];
    struct Case {
        int first, last;
        std::string expected;
    };
    // The text has "a" at 0, pairs at 1-2 and 3-4, and "b" at 5. The "b" is a separate literal
    // because the hex escape before it would otherwise take it as one more digit.
    for (const Case& c : std::vector<Case>{{0, 5, text},
                                           {0, 1, "a"},               // last on a lead byte: moves left
                                           {2, 5, "\xCE\xC4" "b"},    // first inside a character: moves right
                                           {1, 4, "\xD6\xD0\xCE\xC4"},
                                           {0, 100, text},                       // beyond the text: cut at its end
                                           {-5, 0, "a"},                         // before the text: starts at 0
                                           {3, 2, ""}}) {
        SubstrDbcs(dest, sizeof(dest), text, c.first, c.last);
        EXPECT_EQ(std::string(dest), c.expected) << c.first << ".." << c.last;
    }
    // Two bytes of text and the terminator fill this buffer exactly.
    char tiny[3];
    SubstrDbcs(tiny, sizeof(tiny), "abcdef", 0, 5);
    EXPECT_EQ(std::string(tiny), "ab");
}

TEST(StringHelper, HexAndColours) {
    EXPECT_EQ(HexToInt("0x1F"), 31);
    EXPECT_EQ(HexToInt("#ff"), 255);
    EXPECT_EQ(HexToInt("zz"), 0);
    EXPECT_EQ(HexToInt("1g"), 1);
    EXPECT_EQ(HexToInt(""), 0);
    EXPECT_EQ(ParseHexColor("#fff"), 0xFFFFFFFFu);
    // The first pair of digits ends up in the lowest byte, so the number reads in reverse order of
    // the text.
    EXPECT_EQ(ParseHexColor("#11223344"), 0x44332211u);
    EXPECT_EQ(ParseHexColor("$102030"), 0xFF302010u);
    // Five digits fit none of the accepted lengths 3, 4, 6 and 8.
    EXPECT_EQ(ParseHexColor("12345"), 0u);
    EXPECT_EQ(ParseHexColor(""), 0u);
}

TEST(StringHelper, Paths) {
    std::string t = "a.b.c";
    EXPECT_TRUE(TruncateAtLastChar(t, '.'));
    EXPECT_EQ(t, "a.b.");
    t = "abc";
    EXPECT_FALSE(TruncateAtLastChar(t, '.'));
    EXPECT_EQ(t, "abc");
    EXPECT_EQ(GetDirectoryOfPath("Config/Item.xlsx"), "Config/");
    EXPECT_EQ(GetDirectoryOfPath("Item.xlsx"), "Item.xlsx");
    // The last backslash decides even though a '/' stands after it; the next path has no
    // backslash, so its last '/' is used.
    EXPECT_EQ(ParentDirectory("C:\\a\\b/c"), "C:\\a");
    EXPECT_EQ(ParentDirectory("/x/y/z"), "/x/y");
    EXPECT_EQ(ParentDirectory("plain"), "");
    EXPECT_FALSE(ProgramDirectory().empty());
}

TEST(StringHelper, MakeDirsCreatesParents) {
    zrtest::TempDir dir;
    const std::string deep = dir.path() + "/a/b/c/";
    EXPECT_TRUE(MakeDirs(deep));
    EXPECT_TRUE(dir.exists("a/b/c"));
    // A second run finds the folder in place and still reports success.
    EXPECT_TRUE(MakeDirs(deep));
    EXPECT_FALSE(MakeDirs("/"));
    // A plain file stands where the parent folder should be, so nothing can be created below it.
    dir.write("file", "x");
    EXPECT_FALSE(MakeDirs(dir.path() + "/file/sub"));
}

}  // namespace
