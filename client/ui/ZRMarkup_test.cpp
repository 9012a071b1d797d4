// The game markup conversion: both run grammars, chat links, escaping, the
// run list, what the toolkit's rich-text parser makes of the output, and
// adversarial sizes.
#include "ui/ZRMarkup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ZRColor.h"
#include "fairygui/HtmlParser.h"
#include "fairygui/UBBParser.h"
#include "ui/ZREmoji.h"
#include "settings/ValueSystem.h"
#include "testing/MessageBoxRecorder.h"
#include "ui/UiTestSupport.h"

namespace {

// Items of the chat's linked-item grid, by (row, column), with their name colour.
class FakeItems : public zrtest::TestUiHost {
public:
    // Keys are (row, column) pairs. With row 2, the link text "I3" asks for (2, 3) and gets the
    // orange name colour; row 5 holds nothing, so the same text finds no item there.
    FakeItems() { linkedItems = {{{2, 3}, "#ff8000"}, {{0, 0}, "#808080"}}; }
};

struct Case {
    const char* name;
    std::string markup;
    std::string expected;
};

// Uses EXPECT, not ASSERT, so a failing row prints its name and the rest of the table still runs.
// The output is compared byte for byte, so quotes, escapes and grave accents all count.
void RunCases(const std::vector<Case>& cases, bool scriptForm, const int32_t* row) {
    for (const Case& c : cases) EXPECT_EQ(BuildRichTextFromMarkup(c.markup, scriptForm, row), c.expected) << c.name;
}

// Owns the elements the parser allocates. They have to live and die together, because an element's
// link field points at another element of the same list.
struct Parsed {
    std::vector<std::unique_ptr<fairygui::HtmlElement>> owned;
    fairygui::HtmlElement* at(size_t i) const { return owned.at(i).get(); }
    size_t size() const { return owned.size(); }
};

// What the rich text field does with a text: the toolkit's parser with the
// game's colour hooks, then grave accents back to spaces.
Parsed ParseAsRichText(const std::string& html) {
    // Static, so it is built at the first call and stays for the rest of the run. It has to exist
    // before parse, which otherwise could not turn a palette number such as bgcolor='7' into a
    // colour.
    static ZRColor colourHooks;  // installs the palette hooks in the toolkit
    std::vector<fairygui::HtmlElement*> list;
    fairygui::HtmlParser::defaultParser().parse(html, fairygui::TextFormat(), list,
                                                fairygui::HtmlLinkStyle{false, cocos2d::Color3B::BLUE});
    Parsed p;
    for (fairygui::HtmlElement* e : list) {
        // The conversion writes ordinary spaces as grave accents so that runs of them survive the
        // parser. Undoing that here lets the tests compare text as the player reads it.
        std::replace(e->text.begin(), e->text.end(), '`', ' ');
        // From here the unique_ptr owns the element; the raw pointers left in list are only
        // borrowed.
        p.owned.emplace_back(e);
    }
    return p;
}

cocos2d::Color3B Palette(uint32_t index) { return ZRColor::PaletteToColor3B(index); }

}  // namespace

// In the record form a run that no rule claims is written bare, without a font element. Only text
// with exactly one bar becomes styled, and its fields count by position: colour, second colour,
// mode, link, link colour.
TEST(MarkupRecordForm, EdgeCases) {
    // In "<Tom|251:0:-1:1:250>" mode -1 uses the second colour for nothing, link 1 makes the run a
    // link and link colour 250 replaces 251. Mode 0 makes the second colour a background, 1 an
    // outline. Colours keep eight bits: 300 becomes 44 and -1 becomes 255. In "<<b|5>>" the first
    // "<" opens the tag, the second is text, the first ">" closes the tag and the last is escaped.
    // After "<<b>" the rest, "|5>", is a run with empty text whose colour field "5>" still reads
    // as 5.
    const std::vector<Case> cases = {
        {"empty", "", ""},
        {"backslash breaks the line", "one\\two", "one<br/>two"},
        {"rows of breaks keep their places", "\\\\a\\\\<Tom|252>\\", "<br/><br/>a<br/><br/><font color='#0000ff'>Tom</font><br/>"},
        {"only breaks", "\\\\\\", "<br/><br/><br/>"},
        {"space becomes a grave accent", "one two", "one`two"},
        {"every space", "a  b ", "a``b`"},
        {"closing bracket outside a group", "a>b", "a&gt;b"},
        {"unclosed opener is dropped", "x<abc", "xabc"},
        {"unclosed brace", "x{abc", "xabc"},
        {"brace group is plain text", "{in}out", "inout"},
        {"styled link with empty href", "<Tom|251:0:-1:1:250>", "<a href=''><font color='#00ff00'>Tom</font></a>"},
        {"background", "<Tom|251:7:0>", "<font color='#ffff00' bgcolor='7'>Tom</font>"},
        {"outline", "<Tom|251:7:1>", "<font color='#ffff00' outlinecolor='7'>Tom</font>"},
        {"colour only", "<Tom|252>", "<font color='#0000ff'>Tom</font>"},
        {"explicit mode -1 with a second colour", "<Tom|252:7:-1>", "<font color='#0000ff'>Tom</font>"},
        {"mode 5 writes nothing", "a<Tom|251:7:5>b", "ab"},
        {"two bars stay as they are", "<a|b|c>", "a|b|c"},
        {"no bar", "<abc>", "abc"},
        {"colour reduced to eight bits", "<Tom|300>", "<font color='#330000'>Tom</font>"},
        {"negative colour wraps", "<Tom|-1>", "<font color='#ffffff'>Tom</font>"},
        {"empty fields keep the new-run colour", "<Tom|>", "<font color='#ffffff'>Tom</font>"},
        {"link without link colour", "<Tom|5:0:-1:1>", "<a href=''><font color='#ffffff'>Tom</font></a>"},
        {"field 4 other than 1 is no link", "<Tom|5:0:-1:2:250>", "<font color='#800080'>Tom</font>"},
        {"sixth field read without effect", "<Tom|5:0:-1:0:0:99>", "<font color='#800080'>Tom</font>"},
        {"empty fields count by position", "<Tom|5::0>", "<font color='#800080' bgcolor='0'>Tom</font>"},
        {"styled text keeps spaces as accents", "<big man|5>", "<font color='#800080'>big`man</font>"},
        {"running text takes the record rule too", "1|2", "<font color='#008000'>1</font>"},
        {"brace inside a tag stays", "<x{y}z|5>", "<font color='#800080'>x{y}z</font>"},
        {"closing bracket ends a brace in a tag", "<a{b>c", "a{bc"},
        {"escaped text", "<<b|5>>", "<font color='#800080'>&lt;b</font>&gt;"},
        {"bar after a closed tag", "<<b>|5>", "&lt;b<font color='#800080'></font>"},
        {"CR and LF stay", "a\r\nb", "a\r\nb"},
        {"item link without a row stays text", "<Sword/I3>", "Sword/I3"},
        {"name link without a row stays text", "<Tom/STom>", "Tom/STom"},
        {"ampersand is left to the toolkit", "Tom & Jerry", "Tom`&`Jerry"},
    };
    // The null row switches chat links off, which is why "Sword/I3" and "Tom/STom" come out as
    // plain text in this table.
    RunCases(cases, false, nullptr);
}

// Here each text run gets a font element, even one without attributes, and CR and LF are dropped
// before the rules are applied. Slashes split a tag, and the second part decides what kind of run
// it becomes.
TEST(MarkupScriptForm, EdgeCases) {
    // A command link starts from colour 251. In "<Buy{color=5}/@buy>" the brace group is cut out
    // of the text and the value after "=" gives 5; a group without "=" gives 255, while an empty
    // pair is no group and stays in the text. A colour head ends at its first space, and that
    // space belongs to the text: "<color=clred hello>" shows "`hello". Without a space there is no
    // head, so "<color=5>" stays text. A second part that matches no rule leaves the whole tag as
    // text, slashes included.
    const std::vector<Case> cases = {
        {"empty", "", ""},
        {"backslash breaks the line", "one\\two", "<font>one</font><br/><font>two</font>"},
        {"rows of breaks keep their places, line ends skipped", "\\\r\n\\a\\\n\\<Hi/color=5>\\",
         "<br/><br/><font>a</font><br/><br/><font color='#800080'>Hi</font><br/>"},
        {"space becomes a grave accent", "one two", "<font>one`two</font>"},
        {"command link with a colour group", "<Buy{color=5}/@buy>", "<a href='@buy'><font color='#800080'>Buy</font></a>"},
        {"command link without braces", "<Buy/@buy>", "<a href='@buy'><font color='#ffff00'>Buy</font></a>"},
        {"command link with an empty pair", "<Buy{}/@buy>", "<a href='@buy'><font color='#ffff00'>Buy{}</font></a>"},
        {"brace group without '=' leaves 255", "<Buy{x}/@buy>", "<a href='@buy'><font color='#ffffff'>Buy</font></a>"},
        {"command keeps its whole second part", "<Go/@go 1 2/x>", "<a href='@go 1 2'><font color='#ffff00'>Go</font></a>"},
        {"colour", "<Hi/color=5>", "<font color='#800080'>Hi</font>"},
        {"colour 300 is 44", "<Hi/color=300>", "<font color='#330000'>Hi</font>"},
        {"scolor in any case", "<Hi/SColor=5>", "<font color='#800080'>Hi</font>"},
        {"fcolor, later parts ignored", "<Hi/FCOLOR=5/x>", "<font color='#800080'>Hi</font>"},
        {"colour without '='", "<Hi/color>", "<font color='#ffffff'>Hi</font>"},
        {"named colour head", "<color=clred hello>", "<font color='#dc0000'>`hello</font>"},
        {"numbered colour head", "<COLOR=252 a b>", "<font color='#0000ff'>`a`b</font>"},
        {"colour head without a space", "<color=5>", "<font>color=5</font>"},
        {"head without '='", "<colour x>", "<font>colour`x</font>"},
        {"unknown colour name", "<color=clnone x>", "<font color='#ffffff'>`x</font>"},
        {"autocolor list unchanged", "<Hi/autocolor=1,2,3>", "<font autocolor='1,2,3'>Hi</font>"},
        {"autocolor without list", "<Hi/autocolor>", "<font autocolor=''>Hi</font>"},
        {"other second part", "<a/b/c>", "<font>a/b/c</font>"},
        {"empty second part", "<a//@x>", "<font>a//@x</font>"},
        {"CR and LF vanish", "a\r\nb", "<font>ab</font>"},
        {"LF inside a tag vanishes", "<Hi/col\nor=5>", "<font color='#800080'>Hi</font>"},
        {"closing bracket outside", "a>b", "<font>a&gt;b</font>"},
        {"item link without a row", "<Sword/I3>", "<font>Sword/I3</font>"},
    };
    RunCases(cases, true, nullptr);
}

// The row pointer alone decides how an item link comes out: -1 gives a bold bracketed name, a row
// with an item at that column gives a link, and a row without one lets the run fall through to the
// rules of its grammar.
TEST(MarkupChatLinks, ByRow) {
    FakeItems items;
    // The table below stores pointers to these, so they have to outlive it. Only row2 has an item
    // in column 3 of FakeItems.
    const int32_t none = -1, row2 = 2, row5 = 5;
    struct LinkCase {
        const char* name;
        const int32_t* row;
        bool scriptForm;
        std::string markup;
        std::string expected;
    };
    // The column is read as a number after the "I", skipping blanks and a plus sign and stopping
    // at the first other character: "I +3x" gives 3, while the href keeps the text as written. A
    // negative column is no link. Empty pieces are dropped before counting, so "/Sword//I3/x" has
    // "Sword" first and "I3" second. Apostrophes become &apos; in the href, because a raw one
    // would end the attribute and let the rest of the name add attributes of its own.
    const std::vector<LinkCase> cases = {
        {"item name on a label", &none, false, "<Sword/I3>", "<font><b>&lt;Sword&gt;</b></font>"},
        {"item name keeps spaces", &none, false, "<Big Sword/I9>", "<font><b>&lt;Big Sword&gt;</b></font>"},
        {"item link of the row", &row2, false, "<Sword/I3>",
         "<a href='I3'><font color='#ff8000'><b>Sword</b></font></a>"},
        {"no item at that cell falls back", &row5, false, "<Sword/I3>", "Sword/I3"},
        {"falls back to the record rule", &row5, false, "<Sword/I3|5>", "<font color='#800080'>Sword/I3</font>"},
        {"leading blanks and sign", &row2, false, "<Sword/I +3x>",
         "<a href='I +3x'><font color='#ff8000'><b>Sword</b></font></a>"},
        {"negative column", &row2, false, "<Sword/I-3>", "Sword/I-3"},
        {"second piece too short", &row2, false, "<Sword/I>", "Sword/I"},
        {"empty pieces dropped, third ignored", &row2, false, "</Sword//I3/x>",
         "<a href='I3'><font color='#ff8000'><b>Sword</b></font></a>"},
        {"only in brackets", &row2, false, "Sword/I3", "Sword/I3"},
        {"name link", &row5, false, "<Tom/STom>", "<a href='STom'><font color='#ffff00'>Tom</font></a>"},
        {"name link with row -1", &none, false, "<Tom/STom>", "<a href='STom'><font color='#ffff00'>Tom</font></a>"},
        {"name link in the script form", &row5, true, "<Tom/STom>",
         "<a href='STom'><font color='#ffff00'>Tom</font></a>"},
        {"other letter", &row2, false, "<Tom/XTom>", "Tom/XTom"},
        {"href stays one attribute", &row2, false, "<x/S' a='b>",
         "<a href='S&apos; a=&apos;b'><font color='#ffff00'>x</font></a>"},
        {"brace groups never carry the row", &row2, false, "{Sword/I3}", "Sword/I3"},
    };
    for (const LinkCase& c : cases)
        EXPECT_EQ(BuildRichTextFromMarkup(c.markup, c.scriptForm, c.row), c.expected) << c.name;
}

TEST(MarkupChatLinks, ItemSourceAskedWithRowAndColumnAndNeutralWithoutOne) {
    const int32_t row2 = 2;
    {
        // Being alive is what makes this host the current one; the inner braces end its life
        // before the null check below.
        FakeItems items;
        BuildRichTextFromMarkup("<a/I3><b/I 0>", false, &row2);
        // Each link is asked for once, in text order, with the caller's row and the parsed column.
        // "I 0" gives column 0, and the lookup happens even though (2, 0) holds no item.
        EXPECT_EQ(items.asked, (std::vector<std::pair<int32_t, int32_t>>{{2, 3}, {2, 0}}));
    }
    // No item service: no item link resolves.
    EXPECT_EQ(GetUiHost(), nullptr);
    // An unresolved link is treated like an empty cell: the tag's text remains and nothing is
    // dropped.
    EXPECT_EQ(BuildRichTextFromMarkup("<Sword/I3>", false, &row2), "Sword/I3");
}

TEST(MarkupChatLinks, BracketOptionIsReadOnceAndReportedWhenMissing) {
    FakeItems items;
    const int32_t row2 = 2;
    // Records message boxes, so the test can count the reports a missing option causes.
    zrtest::MessageBoxRecorder boxes;
    // Never passed to the conversion, which still sees its values, so it has to stay alive for the
    // calls below.
    ValueSystem values;
    values.SetBool(kMarkupItemLinkBracketsOption, true);
    // The brackets are added inside the bold element and escaped, since raw ones would be read as
    // an element named Sword.
    EXPECT_EQ(BuildRichTextFromMarkup("<Sword/I3>", false, &row2),
              "<a href='I3'><font color='#ff8000'><b>&lt;Sword&gt;</b></font></a>");
    values.SetBool(kMarkupItemLinkBracketsOption, false);
    EXPECT_EQ(BuildRichTextFromMarkup("<Sword/I3>", false, &row2),
              "<a href='I3'><font color='#ff8000'><b>Sword</b></font></a>");
    EXPECT_EQ(boxes.count(), 0u);

    // With the value gone the option counts as off. Two links in one text still raise one box, so
    // the option is read once per conversion and not once per link.
    values.Remove(kMarkupItemLinkBracketsOption);
    EXPECT_EQ(BuildRichTextFromMarkup("<A/I3><B/I3>", false, &row2),
              "<a href='I3'><font color='#ff8000'><b>A</b></font></a>"
              "<a href='I3'><font color='#ff8000'><b>B</b></font></a>");
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().title, "ValueSystem");
    // The Chinese text says that getting the bool variable of that name failed.
    EXPECT_EQ(boxes.last().text, std::string("获取bool变量[") + kMarkupItemLinkBracketsOption + "]失败！");
    // Only item links read the option.
    BuildRichTextFromMarkup("<Tom/STom><x|5>", false, &row2);
    // The option is still missing here, so an unchanged count shows that a name link and a styled
    // run never ask for it.
    EXPECT_EQ(boxes.count(), 1u);
}

TEST(MarkupRuns, FieldsKindsAndTheRunsOfOneCall) {
    MarkupRun run;
    run.kind = MarkupRunKind::Styled;
    run.colour = 3;
    // Set to nonzero so that the checks after Init have something to see reset.
    run.hasOutline = run.isLink = run.hasBackground = 1;
    run.text = "t";
    run.target = "g";
    run.colourText = "c";
    run.Clear();
    EXPECT_TRUE(run.text.empty() && run.target.empty() && run.colourText.empty());
    EXPECT_EQ(run.colour, 3);  // Clear empties the strings only
    run.Init();
    EXPECT_EQ(run.kind, MarkupRunKind::None);
    EXPECT_EQ(static_cast<int>(run.kind), 255);
    // The flags are unsigned, so a sum of 0 proves that all three are 0.
    EXPECT_EQ(run.hasOutline + run.isLink + run.hasBackground, 0);
    for (uint8_t c : {run.colour, run.backgroundColour, run.outlineColour, run.linkColour}) EXPECT_EQ(c, 255);

    FakeItems items;
    const int32_t row2 = 2;
    // The text touches five rules in script form. "a" is finished by the backslash, which adds a
    // run of its own, and "<x|1:2:9>" ends up Plain because bars mean nothing in this grammar.
    std::vector<MarkupRun> runs = ParseMarkupRuns("a\\<Hi/color=5><Tom/STom><Sword/I3><x|1:2:9>", true, &row2);
    const std::vector<MarkupRunKind> kinds = {MarkupRunKind::Plain, MarkupRunKind::LineBreak, MarkupRunKind::Styled,
                                              MarkupRunKind::NameLink, MarkupRunKind::ItemLink, MarkupRunKind::Plain};
    // Fatal on a mismatch, since the loop below indexes runs by the expected count.
    ASSERT_EQ(runs.size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(runs[i].kind, kinds[i]) << i;
    // The target holds the link text that goes into the href, and colourText holds what the item
    // service answered for (2, 3).
    EXPECT_EQ(runs[4].target, "I3");
    EXPECT_EQ(runs[4].colourText, "#ff8000");
    EXPECT_TRUE(ParseMarkupRuns("", false, nullptr).empty());
    // The literal is two backslashes, "x" and one backslash. No empty runs appear between
    // neighbouring breaks, so the result is four runs with the text at index 2.
    runs = ParseMarkupRuns("\\\\x\\", false, nullptr);
    ASSERT_EQ(runs.size(), 4u);
    for (size_t i : {0u, 1u, 3u}) EXPECT_EQ(runs[i].kind, MarkupRunKind::LineBreak) << i;
    EXPECT_EQ(runs[2].kind, MarkupRunKind::Plain);
    EXPECT_EQ(runs[2].text, "x");

    runs.clear();
    std::string empty;
    // This is the rule that keeps adjacent delimiters from producing empty runs.
    BuildMarkupRun(runs, empty, false, nullptr);
    EXPECT_TRUE(runs.empty());
    // The fields read as colour 5, second colour 7 and mode 1, so the 7 lands in outlineColour and
    // sets hasOutline.
    std::string text = "a b|5:7:1";
    BuildMarkupRun(runs, text, false, nullptr);
    // The caller goes on collecting the next run in the same string, so leftover text would be
    // written twice.
    EXPECT_TRUE(text.empty());
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].kind, MarkupRunKind::Styled);
    // The grave accents are put in while the run is built, so code that reads runs directly sees
    // them too.
    EXPECT_EQ(runs[0].text, "a`b");
    EXPECT_EQ(runs[0].hasOutline, 1);
    EXPECT_EQ(runs[0].outlineColour, 7);

    MarkupRun link;
    link.Init();
    // "Q" is neither link letter. On false the kind stays as it was, which leaves the run free for
    // the other rules.
    EXPECT_FALSE(ParseLinkRun(link, 2, "Sword/Q3"));
    EXPECT_EQ(link.kind, MarkupRunKind::None);
    // Row -1 needs no item behind the link: FakeItems has no such row, and the name is accepted
    // all the same.
    EXPECT_TRUE(ParseLinkRun(link, -1, "Sword/I3"));
    EXPECT_EQ(link.kind, MarkupRunKind::ItemName);
    EXPECT_EQ(link.text, "Sword");
}

TEST(MarkupRichText, ToolkitParserShowsColoursLinksBoldAndBreaks) {
    FakeItems items;
    const int32_t row2 = 2;
    // Ten elements are expected: three links with one text each make six, then the running text
    // after the first link, "x", "y" and the tail.
    const std::string html = BuildRichTextFromMarkup(
        "<Tom|251:0:-1:1:250> says a  b\\<Sword/I3><Tom/STom><x|5:7:0><y|5:7:1>1 < 2 & 3", false, &row2);
    const Parsed p = ParseAsRichText(html);
    ASSERT_EQ(p.size(), 10u) << html;
    using K = fairygui::HtmlElementKind;
    // The styled record link: an empty href, its text in the link colour.
    EXPECT_EQ(p.at(0)->type, K::LINK);
    EXPECT_EQ(p.at(0)->text, "");
    EXPECT_EQ(p.at(1)->text, "Tom");
    // Text inside a link is an element of its own that points back at the LINK element, whose own
    // text is the href.
    EXPECT_EQ(p.at(1)->link, p.at(0));
    // The link colour 250 wins over the run's colour 251.
    EXPECT_EQ(p.at(1)->format.color, Palette(250));
    // Spaces survive as they were written, then the line break.
    EXPECT_EQ(p.at(2)->text, " says a  b\n");
    EXPECT_EQ(p.at(2)->link, nullptr);
    // The item link: href "I3", bold, the item's name colour.
    EXPECT_EQ(p.at(3)->type, K::LINK);
    // The href is the original link text and not the item's name.
    EXPECT_EQ(p.at(3)->text, "I3");
    EXPECT_EQ(p.at(4)->text, "Sword");
    EXPECT_TRUE(p.at(4)->format.bold);
    EXPECT_EQ(p.at(4)->format.color, cocos2d::Color3B(0xff, 0x80, 0x00));
    // The name link in palette 251.
    EXPECT_EQ(p.at(5)->text, "STom");
    EXPECT_EQ(p.at(6)->format.color, Palette(251));
    // The item link's bold ends with its element and does not run on into the name link.
    EXPECT_FALSE(p.at(6)->format.bold);
    // Background and outline palette numbers resolved by the game's hooks.
    EXPECT_EQ(p.at(7)->text, "x");
    EXPECT_TRUE(p.at(7)->format.bgColorSet);
    EXPECT_EQ(p.at(7)->format.bgColor, Palette(7));
    EXPECT_EQ(p.at(8)->text, "y");
    EXPECT_TRUE(p.at(8)->format.hasEffect(fairygui::TextFormat::OUTLINE));
    EXPECT_EQ(p.at(8)->format.outlineColor, Palette(7));
    // The unclosed '<' drops out; the ampersand reaches the field as written.
    EXPECT_EQ(p.at(9)->text, "1  2 & 3");
    // The background set for "x" ended with its font element.
    EXPECT_FALSE(p.at(9)->format.bgColorSet);
}

TEST(MarkupRichText, ScriptFormsInTheToolkitParser) {
    // The real line feed between the last two tags is dropped by the script form. Otherwise it
    // would show up in the parsed text or as a fifth element.
    const std::string html =
        BuildRichTextFromMarkup("<Buy{color=5}/@buy&go 'x'>\\<Hi/autocolor=1,250>\n<color=clred  red>", true);
    const Parsed p = ParseAsRichText(html);
    ASSERT_EQ(p.size(), 4u) << html;
    EXPECT_EQ(p.at(0)->type, fairygui::HtmlElementKind::LINK);
    // The command reaches the click handler exactly as the server wrote it.
    EXPECT_EQ(p.at(0)->text, "@buy&go 'x'");
    EXPECT_EQ(p.at(1)->text, "Buy\n");
    EXPECT_EQ(p.at(1)->format.color, Palette(5));
    EXPECT_EQ(p.at(2)->text, "Hi");
    // Fatal, because the next check indexes the second colour. The list "1,250" passes through the
    // conversion as text, and its numbers turn into colours only in the toolkit's parser.
    ASSERT_EQ(p.at(2)->format.autoColors.size(), 2u);
    EXPECT_EQ(p.at(2)->format.autoColors[1], ZRColor::PaletteToColor4B(250));
    // The head ends before the first of the two spaces, so both belong to the text.
    EXPECT_EQ(p.at(3)->text, "  red");
    EXPECT_EQ(p.at(3)->format.color, Palette(56));
}

TEST(MarkupRichText, EmojiPicturesFromTheChatParserStayPictures) {
    const int32_t row0 = 0;
    // "Hi[:88]" as the emoji parser hands it on, and an element typed by a player.
    const std::string line = "Hi<img src='ui://Emoji/88'/> <img src='../x'/>";
    // The emoji parser's picture has to survive both grammars, although the script form splits
    // tags at slashes and the picture's address is full of them.
    for (bool scriptForm : {false, true}) {
        const std::string html = BuildRichTextFromMarkup(line, scriptForm, &row0);
        const Parsed p = ParseAsRichText(html);
        // In the record form the space and the typed element are both bare text and merge into one
        // element. The script form wraps each run in its own font element, so they stay two and
        // the count is one higher.
        ASSERT_EQ(p.size(), scriptForm ? 4u : 3u) << html;
        EXPECT_EQ(p.at(0)->text, "Hi");
        EXPECT_EQ(p.at(1)->type, fairygui::HtmlElementKind::IMAGE);
        EXPECT_EQ(p.at(1)->getString("src"), "ui://Emoji/88");
        // Any other element written into a line stays text.
        for (size_t i = 2; i < p.size(); ++i) EXPECT_EQ(p.at(i)->type, fairygui::HtmlElementKind::TEXT);
        // The typed element loses its angle brackets and is shown as words, so no player can place
        // a picture of his own.
        EXPECT_EQ(p.at(p.size() - 1)->text, scriptForm ? "img src='../x'/" : " img src='../x'/");
    }
}

TEST(MarkupRichText, ChatLineThroughTheEmojiParserThenTheConversion) {
    ZREmoji emoji;
    FakeItems items;
    const int32_t row2 = 2;
    // The emoji parser has to run first. It uses up the backslash in front of "[", which the
    // conversion would otherwise turn into a line break.
    const std::string html =
        BuildRichTextFromMarkup(emoji.parse("<Sword/I3> [:cool] \\[:88]|5"), false, &row2);
    const Parsed p = ParseAsRichText(html);
    // The picture splits the running text, so "|5" colours only the piece after it: link, "Sword",
    // a space, the picture, and " [:88]" in colour 5.
    ASSERT_EQ(p.size(), 5u) << html;
    EXPECT_EQ(p.at(0)->type, fairygui::HtmlElementKind::LINK);
    EXPECT_EQ(p.at(1)->text, "Sword");
    EXPECT_EQ(p.at(2)->text, " ");
    EXPECT_EQ(p.at(3)->type, fairygui::HtmlElementKind::IMAGE);
    EXPECT_EQ(p.at(3)->getString("src"), "ui://Emoji/cool");
    // The escaped bracket stays text; the record rule still applies after it.
    EXPECT_EQ(p.at(4)->text, " [:88]");
    EXPECT_EQ(p.at(4)->format.color, Palette(5));
}

TEST(MarkupAdversarial, LongRunsFinishInOnePass) {
    // Large enough that work growing with the square of the length, some 40 billion steps, would
    // show as a hang.
    constexpr size_t n = 200000;
    struct Big {
        const char* name;
        std::string unit;
        size_t expectedRecordSize;  // of the record-form output; 0: not checked
    };
    // The sizes follow from the escapes. The first "<" opens a tag and disappears, and each of the
    // other n - 1 becomes "&lt;", four bytes long. A ">" also takes four bytes and a backslash
    // becomes "<br/>", five bytes. Bars, slashes and spaces keep one byte each, since more than
    // one bar makes no styled run.
    const std::vector<Big> cases = {
        {"openers", "<", 4 * (n - 1)},
        {"closers", ">", 4 * n},
        {"backslashes", "\\", 5 * n},
        {"braces", "{", 0},
        {"bars", "|", n},
        {"slashes", "/", n},
        {"colons in a record", "x|1:", 0},
        {"spaces", " ", n},
        {"tag openers with braces", "<{", 0},
        {"item links", "<a/I1>", 0},
        {"colour heads", "<color=1 ", 0},
        {"command braces", "<{{/@", 0},
    };
    FakeItems items;
    const int32_t row0 = 0;
    for (const Big& c : cases) {
        std::string text;
        while (text.size() < n) text += c.unit;
        // Cuts the last unit where it does not fit. With "<a/I1>", 33333 units fill 199998 bytes
        // and the text ends in an unclosed "<a".
        text.resize(n);
        // Row 0 holds an item only in column 0, so each complete "<a/I1>" is looked up, not found
        // and written as text.
        const std::string record = BuildRichTextFromMarkup(text, false, &row0);
        if (c.expectedRecordSize != 0) {
            EXPECT_EQ(record.size(), c.expectedRecordSize) << c.name;
        }
        const std::string script = BuildRichTextFromMarkup(text, true, nullptr);
        // A loose bound on growth: the output may be larger than the input by a constant factor,
        // but not by one that rises with the length.
        EXPECT_LE(script.size(), 20 * n) << c.name;
    }
}

// The item service may itself convert markup (an item name with colours) while
// a chat line is being parsed: the line's runs are its own.
class ConvertingItems : public zrtest::TestUiHost {
public:
    // Called in the middle of the outer parse, and converts a text of its own before it answers.
    // Only (2, 3) counts as found.
    bool FindLinkedItemNameColour(int32_t row, int32_t column, std::string& colourText) override {
        inner = BuildRichTextFromMarkup("<inner|5>\\<x/color=7>", true);
        colourText = "#010203";
        return row == 2 && column == 3;
    }
    std::string inner;
};

TEST(MarkupRuns, AConversionInsideAnotherLeavesItsRunsAlone) {
    ConvertingItems items;
    const int32_t row2 = 2;
    // With a shared run list, the inner conversion's runs would turn up in this line or the "a"
    // and the break before the link would be lost.
    EXPECT_EQ(BuildRichTextFromMarkup("a\\<Sword/I3>b|5", false, &row2),
              "a<br/><a href='I3'><font color='#010203'><b>Sword</b></font></a><font color='#800080'>b</font>");
    // Shows that the nested conversion really ran and finished. "inner|5" stays text because the
    // script form gives bars no meaning.
    EXPECT_EQ(items.inner, "<font>inner|5</font><br/><font color='#c0c0c0'>x</font>");
}
