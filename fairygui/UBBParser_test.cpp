// UBB markup to HTML, and stripped.
#include <gtest/gtest.h>

#include "fairygui/UBBParser.h"

using fairygui::UBBParser;

namespace {

// Each case is run twice, once converted and once with the tags removed. Removal drops the image
// address along with its tags but keeps the address of a bare url tag, because only the image
// handler consumes the text it reads.
TEST(UBBParserTest, ConvertsEveryHandlerAndLeavesTheRest) {
    struct Case {
        const char* source;
        const char* html;
        const char* removed;
    } cases[] = {
        {"[b]粗[/b][i]i[/i][u]u[/u]", "<b>粗</b><i>i</i><u>u</u>", "粗iu"},
        {"x[sup]2[/sup]y[sub]3[/sub]", "x<sup>2</sup>y<sub>3</sub>", "x2y3"},
        {"[color=#FF0000]红[/color]", "<font color=\"#FF0000\">红</font>", "红"},
        {"[font=Arial]f[/font]", "<font face=\"Arial\">f</font>", "f"},
        {"[size=20]s[/size]", "<font size=\"20\">s</font>", "s"},
        {"[align=center]c[/align]", "<p align=\"center\">c</p>", "c"},
        {"[url=http://a/b]link[/url]", "<a href=\"http://a/b\" target=\"_blank\">link</a>", "link"},
        {"[url]http://x[/url]", "<a href=\"http://x\" target=\"_blank\">http://x</a>", "http://x"},
        {"[img]ui://p/i[/img]after", "<img src=\"ui://p/i\"/>after", "after"},
        {"[img][/img]", "", ""},
        {"[img]no end", "no end", "no end"},  // no later "[": nothing made, text stays
        {"[B]Up[/B] [Color=#00ff00]g[/COLOR]", "<b>Up</b> <font color=\"#00ff00\">g</font>", "Up g"},
        {"[unknown]t[/unknown]", "[unknown]t[/unknown]", "[unknown]t[/unknown]"},
        {"a\\[b]c", "a[b]c", "a[b]c"},
        {"a[]b", "a[]b", "a[]b"},
        {"open [b", "open [b", "open [b"},
        {"[/img]x", "x", "x"},
        {"plain 文字", "plain 文字", "plain 文字"},
        {"", "", ""},
        {"[color=#ff0000][b]a[/color][/b]", "<font color=\"#ff0000\"><b>a</font></b>", "a"},
    };
    // One parser serves all cases, which works because parse resets its position and last values
    // at the start of each call.
    UBBParser parser;
    for (const Case& c : cases) {
        EXPECT_EQ(parser.parse(c.source), c.html) << c.source;
        EXPECT_EQ(parser.parse(c.source, true), c.removed) << c.source;
    }
}

TEST(UBBParserTest, ImageSizeAndLastValues) {
    UBBParser parser;
    parser.imageWidth = 16;
    parser.imageHeight = 12;
    EXPECT_EQ(parser.parse("[img]a.png[/img]"), "<img src=\"a.png\" width=\"16\" height=\"12\"/>");
    // The closing color tag does not clear the recorded value, and a later opening tag overwrites
    // it, so "#222222" and "30" are what remain.
    EXPECT_EQ(parser.parse("[color=#111111]a[/color][size=9]b[color=#222222]c[size=30]"),
              "<font color=\"#111111\">a</font><font size=\"9\">b<font color=\"#222222\">c<font size=\"30\">");
    EXPECT_EQ(parser.lastColorValue, "#222222");
    EXPECT_EQ(parser.lastSizeValue, "30");
    // A text without color or size tags leaves both values empty, as they describe the latest
    // parse only.
    parser.parse("[b]x[/b]");
    EXPECT_EQ(parser.lastColorValue, "");
    EXPECT_EQ(parser.lastSizeValue, "");
}

// A derived parser adds tags and becomes the shared one while it lives.
class TagParser : public UBBParser {
public:
    TagParser() {
        // Keys must be lower case, since parse lowers the name before the lookup; that is how
        // "[EM=3]" finds this handler.
        tagHandlers["em"] = [](const std::string&, bool end, const std::string& attr, std::string& out) {
            out = end ? "" : "<img src=\"em" + attr + "\"/>";
        };
        setInstance(this);
    }
    void handleSimple(const std::string& name, bool end, const std::string& attr, std::string& out) override {
        UBBParser::handleSimple(name, end, attr, out);
        // The braces show that the override ran, though the base constructor did the registering.
        out = "{" + out + "}";
    }
};

// Follows the shared instance through a derived parser's life: plain before, derived inside the
// block, plain again after it.
TEST(UBBParserTest, DerivedParsersAddTagsOverrideHandlersAndReplaceTheSharedOne) {
    UBBParser* plain = UBBParser::getInstance();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(UBBParser::getInstance(), plain);
    {
        // Construction alone makes it the shared parser, and leaving the block runs the base
        // destructor, which clears the pointer.
        TagParser derived;
        EXPECT_EQ(UBBParser::getInstance(), &derived);
        EXPECT_EQ(derived.parse("[EM=3][/em][b]x[/b]"), "<img src=\"em3\"/>{<b>}x{</b>}");
    }
    // Once gone it is not handed out any more.
    UBBParser* after = UBBParser::getInstance();
    ASSERT_NE(after, nullptr);
    // The added tag belonged to the derived parser's own map, so the plain one treats it as
    // unknown and copies it through.
    EXPECT_EQ(after->parse("[em]"), "[em]");
}

}  // namespace
