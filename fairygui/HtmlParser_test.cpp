// The rich-text markup parser: elements, formats, links, line breaks, skipped
// tags, select options and the bounds it keeps on outside markup.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fairygui/HtmlParser.h"
#include "fairygui/LuaBridge.h"
#include "fairygui/UIConfig.h"

using namespace fairygui;

namespace {

std::string hex(const cocos2d::Color3B& c) {
    char buf[8];
    snprintf(buf, sizeof buf, "%02x%02x%02x", c.r, c.g, c.b);
    return buf;
}

// One line per element: kind, text, and the format details that differ from
// the defaults.
std::string describe(const HtmlElement& e) {
    // Indexed by the kind's number, so the order here must be that of HtmlElementKind.
    static const char* kinds[] = {"text", "img", "a", "input", "select", "object", "progress"};
    std::string s = kinds[static_cast<int>(e.type)];
    s += " \"" + e.text + "\"";
    if (e.type == HtmlElementKind::TEXT) {
        const TextFormat& f = e.format;
        if (f.bold) s += " b";
        if (f.italic) s += " i";
        if (f.underline) s += " u";
        s += " " + std::to_string(static_cast<int>(f.fontSize));
        // Marks a lost fraction: 13.7 prints as 13+ and a true 13 as 13, which tells a truncated
        // size from an untouched one.
        if (f.fontSize != static_cast<int>(f.fontSize)) s += "+";
        s += " #" + hex(f.color);
        if (f.bgColorSet) s += " bg#" + hex(f.bgColor);
        if (f.hasEffect(TextFormat::OUTLINE)) s += " ol#" + hex(f.outlineColor) + "/" + std::to_string(f.outlineSize);
        if (!f.autoColors.empty()) s += " auto" + std::to_string(f.autoColors.size());
    }
    if (!e.name.empty()) s += " name=" + e.name;
    // A link's text is its href, so a run in a link to go ends in @go, and in a link without href
    // in a bare @.
    if (e.link != nullptr) s += " @" + e.link->text;
    return s;
}

// Result of one parse. It owns the elements, as the parser leaves them to its caller, and the link
// pointers between them stay valid as long as it lives. at() throws on an index past the end.
struct Parsed {
    std::vector<std::unique_ptr<HtmlElement>> owned;
    std::vector<std::string> lines;
    HtmlElement* at(size_t i) { return owned.at(i).get(); }
};

// Parses with the shared parser, so its format stack is carried from one test to the next. The
// defaults are a fresh format and an underlined link in linkColor.
Parsed parse(const std::string& html, const TextFormat& format = TextFormat(), HtmlLinkStyle style = {true, linkColor}) {
    std::vector<HtmlElement*> list;
    HtmlParser::defaultParser().parse(html, format, list, style);
    Parsed p;
    for (HtmlElement* e : list) {
        p.owned.emplace_back(e);
        p.lines.push_back(describe(*e));
    }
    return p;
}

using Lines = std::vector<std::string>;

// Colour numbers as the client's palette would give them: "n" -> (n, n, n).
class NumberHooks : public IColorTextHooks {
public:
    // Grey from a number: 7 gives (7, 7, 7), printed as 070707. Text that is no number gives 0.
    cocos2d::Color4B parseColorText(const std::string& text) override {
        const int n = atoi(text.c_str());
        return cocos2d::Color4B(n, n, n, 255);
    }
    void parseAutoColors(std::vector<cocos2d::Color4B>& list, const std::string& text) override {
        list.clear();
        size_t start = 0;
        // Runs at start == size too, so an empty text gives one entry. For 1,2,3 the commas are at
        // 1 and 3, the pieces start at 0, 2 and 4, and start = 6 ends the loop.
        while (start <= text.size()) {
            size_t end = text.find(',', start);
            if (end == std::string::npos) end = text.size();
            list.push_back(parseColorText(text.substr(start, end - start)));
            start = end + 1;
        }
    }
};

struct Row {
    const char* name;
    std::string html;
    Lines expected;
};

}  // namespace

TEST(HtmlParser, ElementsAndFormats) {
    // 120 levels, more than the XML reader accepts; the row with it expects no elements.
    const std::string deep = [] {
        std::string s;
        for (int i = 0; i < 120; ++i) s += "<b>";
        s += "x";
        for (int i = 0; i < 120; ++i) s += "</b>";
        return s;
    }();
    // Rows start from a default format, printed as 12 #000000, so 50% gives 6. The list of lines
    // is compared whole: a run cut in two or an extra element fails the row.
    const Row rows[] = {
        {"bold then plain", "<b>bold</b>plain", {"text \"bold\" b 12 #000000", "text \"plain\" 12 #000000"}},
        {"nested styles", "<i>a<u>b</u></i>c",
         {"text \"a\" i 12 #000000", "text \"b\" i u 12 #000000", "text \"c\" 12 #000000"}},
        {"tag names in any case", "<B>x</B>", {"text \"x\" b 12 #000000"}},
        {"font colours and outline",
         "<font color=\"#ff0000\" bgcolor=\"#00ff00\" outlinecolor=\"#0000ff\">x</font>",
         {"text \"x\" 12 #ff0000 bg#00ff00 ol#0000ff/1"}},
        {"colour text of six bytes is black", "<font color=\"#12345\">x</font>", {"text \"x\" 12 #000000"}},
        {"nine-byte colour keeps rgb", "<font color=\"#80102030\">x</font>", {"text \"x\" 12 #102030"}},
        {"link colour and underline", "<a href=\"go\">x</a>y",
         {"a \"go\"", "text \"x\" u 12 #3a67cc @go", "text \"y\" 12 #000000"}},
        {"font colour inside a link stays", "<a href=\"h\"><font color=\"#ff0000\">x</font></a>",
         {"a \"h\"", "text \"x\" u 12 #ff0000 @h"}},
        {"font colour outside a link stays", "<font color=\"#00ff00\"><a href=\"h\">x</a></font>",
         {"a \"h\"", "text \"x\" u 12 #00ff00 @h"}},
        {"link without href", "<a>x</a>", {"a \"\"", "text \"x\" u 12 #3a67cc @"}},
        {"br always breaks", "a<br/><br/>", {"text \"a\n\n\" 12 #000000"}},
        {"p after a break adds none", "a<br/><p>b</p>", {"text \"a\n\" 12 #000000", "text \"b\" 12 #000000"}},
        {"p after text breaks once", "a<div>b</div>", {"text \"a\n\" 12 #000000", "text \"b\" 12 #000000"}},
        {"break with nothing before", "<br/>x", {"text \"\n\" 12 #000000", "text \"x\" 12 #000000"}},
        {"break after an image is its own run", "<img src=\"s\"/><li>x</li>",
         {"img \"\"", "text \"\n\" 12 #000000", "text \"x\" 12 #000000"}},
        {"skipped tags drop their text", "<head>h</head><style>s</style><script>c</script><form>f</form>x",
         {"text \"x\" 12 #000000"}},
        {"html and body trim pieces", "<html><body>  a b  <b> c </b></body></html>",
         {"text \"a b\" 12 #000000", "text \"c\" b 12 #000000"}},
        {"image and progress take the link and name",
         "<a href=\"h\"><img src=\"s\" name=\"pic\"/><progress name=\"bar\"/></a>",
         {"a \"h\"", "img \"\" name=pic @h", "progress \"\" name=bar @h"}},
        {"object and input", "<object src=\"o\">drop</object><input type=\"text\"/>after",
         {"object \"\"", "input \"\"", "text \"after\" 12 #000000"}},
        {"unknown tags still end runs", "a<span>b</span>c",
         {"text \"a\" 12 #000000", "text \"b\" 12 #000000", "text \"c\" 12 #000000"}},
        {"option outside a select is ignored", "<option value=\"v\">t</option>", {"text \"t\" 12 #000000"}},
        {"no entity beyond the five", "&lt;b&gt;&amp;&#65;&nbsp;", {"text \"<b>&A&nbsp;\" 12 #000000"}},
        {"not well-formed gives nothing", "<b>open", {}},
        {"nesting past the depth limit gives nothing", deep, {}},
        {"size percent rounds up", "<font size=\"50%\">x</font>", {"text \"x\" 6 #000000"}},
        {"size number", "<font size=\"20\">x</font>", {"text \"x\" 20 #000000"}},
        {"size clamped high", "<font size=\"100000\">x</font>", {"text \"x\" 256 #000000"}},
        {"size clamped low", "<font size=\"-3\">x</font>", {"text \"x\" 1 #000000"}},
        {"percent that overflows is clamped", "<font size=\"2147483647%\">x</font>", {"text \"x\" 256 #000000"}},
        {"zero percent is clamped", "<font size=\"0%\">x</font>", {"text \"x\" 1 #000000"}},
        {"size in a size", "<font size=\"20\"><font size=\"50%\">x</font>y</font>",
         {"text \"x\" 10 #000000", "text \"y\" 20 #000000"}},
    };
    for (const Row& row : rows) {
        Parsed p = parse(row.html);
        EXPECT_EQ(p.lines, row.expected) << row.name;
        // Holds for the rejected inputs as well: no format may stay pushed after a parse that gave
        // nothing.
        EXPECT_EQ(HtmlParser::defaultParser().getStackDepth(), 0) << row.name;
    }
}

TEST(HtmlParser, SizesFromTheCurrentSize) {
    TextFormat format;
    format.fontSize = 13.0f;
    // Half of 13 is 6.5 and goes up to 7.
    EXPECT_EQ(parse("<font size=\"50%\">x</font>", format).lines, Lines{"text \"x\" 7 #000000"});
    format.fontSize = 13.7f;
    // Without a size the size is truncated; outside the tag it is as given.
    EXPECT_EQ(parse("<font color=\"#000000\">x</font>y", format).lines,
              (Lines{"text \"x\" 13 #000000", "text \"y\" 13+ #000000"}));
}

TEST(HtmlParser, LinkStyleOfTheParse) {
    // Differs from the default in both parts, so the result shows that the style of the call is
    // used: no u, and 010203.
    HtmlLinkStyle plain{false, cocos2d::Color3B(1, 2, 3)};
    EXPECT_EQ(parse("<a href=\"h\">x</a>", TextFormat(), plain).lines, (Lines{"a \"h\"", "text \"x\" 12 #010203 @h"}));
    // Nested links: the inner one encloses until it ends, then the outer again.
    EXPECT_EQ(parse("<a href=\"1\">a<a href=\"2\">b</a>c</a>").lines,
              (Lines{"a \"1\"", "text \"a\" u 12 #3a67cc @1", "a \"2\"", "text \"b\" u 12 #3a67cc @2",
                     "text \"c\" u 12 #3a67cc @1"}));
}

TEST(HtmlParser, SelectOptionsBecomeItemsAndValues) {
    Parsed p = parse("<select name=\"s\" value=\"b\"><option value=\"a\">Alpha</option><option>Beta</option>"
                     "<option value=\"c\">Gamma</option></select>after");
    // The option texts must not show up as runs. An ASSERT, since at(0) below needs the element.
    ASSERT_EQ(p.lines, (Lines{"select \"\"", "text \"after\" 12 #000000"}));
    HtmlElement* select = p.at(0);
    const cocos2d::ValueVector& items = select->getListAttribute("items");
    const cocos2d::ValueVector& values = select->getListAttribute("values");
    ASSERT_EQ(items.size(), 3u);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(items[0].asString(), "Alpha");
    EXPECT_EQ(items[1].asString(), "Beta");
    EXPECT_EQ(items[2].asString(), "Gamma");
    EXPECT_EQ(values[0].asString(), "a");
    // The missing value is kept as an empty string, which keeps Gamma and c at the same index 2.
    EXPECT_EQ(values[1].asString(), "");
    EXPECT_EQ(values[2].asString(), "c");
    EXPECT_EQ(select->getString("value"), "b");
    EXPECT_EQ(select->getString("missing", "dflt"), "dflt");
    // The attribute exists but b is no number, so the result is 0; the default 7 is only for a
    // missing attribute.
    EXPECT_EQ(select->getInt("value", 7), 0);
    EXPECT_EQ(select->getInt("missing", 7), 7);
    // Asking for a missing list adds an empty one under that name, which the count below confirms.
    EXPECT_TRUE(select->getListAttribute("fresh").empty());
    EXPECT_EQ(select->attributes.count("fresh"), 1u);
}

TEST(HtmlParser, HooksGiveColoursAndAutoColoursOnlyToTheFirstRun) {
    NumberHooks hooks;
    // The hooks are a local object registered by address and must be unregistered before the test
    // returns, or later parses could call a dead object.
    SetColorTextHooks(&hooks);
    Parsed p = parse("<font color=\"7\" autocolor=\"1,2,3\">a<br/>b</font><font autocolor=\"4\"><b>c</b>d</font>");
    SetColorTextHooks(nullptr);
    // a takes the three colours and the break after it joins its run, so b has none. c clears only
    // the list in force inside the b tag; the end of that tag brings back the format saved with
    // the list, so d has the colour again.
    EXPECT_EQ(p.lines, (Lines{"text \"a\n\" 12 #070707 auto3", "text \"b\" 12 #070707", "text \"c\" b 12 #000000 auto1",
                              "text \"d\" 12 #000000 auto1"}));
    // Colours of one text never reach a later one through the reused stack.
    SetColorTextHooks(&hooks);
    // Leaves colour 1 in the second stack entry, where the b tag saved its format.
    parse("<font autocolor=\"1\"><b>x</b></font>");
    SetColorTextHooks(nullptr);
    // The i tag saves into that same second entry. Had it kept the old list, closing i would put
    // the colour into the current format and z could show auto1.
    EXPECT_EQ(parse("<b><i>y</i></b>z").lines,
              (Lines{"text \"y\" b i 12 #000000", "text \"z\" 12 #000000"}));
    // Without hooks "autocolor" fills nothing.
    EXPECT_EQ(parse("<font autocolor=\"1\">a</font>").lines, Lines{"text \"a\" 12 #000000"});
}

// Storage only grows to the deepest nesting, so repeating the same markup must not enlarge it.
TEST(HtmlParser, FormatStackIsReusedAcrossParses) {
    parse("<b><i><u>x</u></i></b>");
    const size_t size = HtmlParser::defaultParser().getFormatStackSize();
    // At least, not exactly, as earlier tests may have nested deeper with the shared parser.
    EXPECT_GE(size, 3u);
    for (int i = 0; i < 5; ++i) parse("<b><i><u>x</u></i></b>");
    EXPECT_EQ(HtmlParser::defaultParser().getFormatStackSize(), size);
}
