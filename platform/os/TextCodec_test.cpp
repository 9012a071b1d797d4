#include "os/TextCodec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each broken input: the strict converters refuse it, the lenient ones put U+FFFD
// where it breaks and keep the rest.
TEST(TextCodec, StrictRefusesWhatLenientReplaces) {
    struct Case {
        std::string utf8;
        std::u16string lenient;
    };
    const Case cases[] = {
        {"a\x80" "b", u"a\uFFFDb"},                 // lone continuation byte
        {"a\xC0\xAF", u"a\uFFFD"},                  // overlong '/'
        {"\xED\xA0\x80z", u"\uFFFDz"},              // an encoded surrogate
        {"\xE4\xB8", u"\uFFFD"},                    // cut short at the end
        {"\xE4" "A", u"\uFFFDA"},                   // broken by an ASCII byte, which stays
        {"\xF4\x90\x80\x80", u"\uFFFD"},            // above U+10FFFF
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        std::u16string strict = u"keep";
        EXPECT_FALSE(textcodec::Utf8ToUtf16(c.utf8, strict));
        EXPECT_EQ(strict, u"keep");
        EXPECT_FALSE(textcodec::IsValidUtf8(c.utf8));
        EXPECT_EQ(textcodec::Utf8ToUtf16Lenient(c.utf8), c.lenient);
    }
}

TEST(TextCodec, RoundTripsEveryPlane) {
    const std::string text = "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";  // A é 中 😀
    std::u16string wide;
    ASSERT_TRUE(textcodec::Utf8ToUtf16(text, wide));
    EXPECT_EQ(wide, u"A\u00E9\u4E2D\U0001F600");
    std::string back;
    ASSERT_TRUE(textcodec::Utf16ToUtf8(wide, back));
    EXPECT_EQ(back, text);
    EXPECT_EQ(textcodec::Utf16ToUtf8Lenient(wide), text);

    const std::u16string loneHigh = u"x\xD83D" "y";
    std::string out = "keep";
    EXPECT_FALSE(textcodec::Utf16ToUtf8(loneHigh, out));
    EXPECT_EQ(out, "keep");
    EXPECT_EQ(textcodec::Utf16ToUtf8Lenient(loneHigh), "x\xEF\xBF\xBDy");
}

TEST(TextCodec, GbkStrictAndLenient) {
    std::u16string out;
    EXPECT_TRUE(textcodec::GbkToUtf16("\xD6\xD0\xCE\xC4" "a", out, true));  // 中文a
    EXPECT_EQ(out, u"\u4E2D\u6587a");
    EXPECT_FALSE(textcodec::GbkToUtf16("a\xFF" "b", out, true));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(textcodec::GbkToUtf16("a\xFF" "b", out, false));
    EXPECT_EQ(out, u"a\uFFFDb");

    char buf[16];
    EXPECT_EQ(textcodec::IconvConvert("GB18030", "UTF-8", "\xD6\xD0", 2, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "\xE4\xB8\xAD");
    EXPECT_EQ(textcodec::IconvConvert("GB18030", "UTF-8", "\xD6", 1, buf, sizeof buf), -1);  // cut short
    EXPECT_EQ(textcodec::IconvConvert("NO-SUCH-CODE", "UTF-8", "a", 1, buf, sizeof buf), -1);
}

}  // namespace
