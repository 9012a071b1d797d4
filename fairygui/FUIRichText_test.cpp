// Rich text layout on real fonts and real pixels: pieces, hover texts, word
// breaks, rows and backgrounds, link hit tests, the objects of non-text
// elements, and a link clicked through SDL events at the root.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "FuiPack.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCDrawNode.h"
#include "engine/CCGLView.h"
#include "engine/CCLabel.h"
#include "engine/CCPooledBlocks.h"
#include "engine/CCScene.h"
#include "fairygui/FUILabel.h"
#include "fairygui/FUIRichText.h"
#include "fairygui/GComboBox.h"
#include "fairygui/GButton.h"
#include "fairygui/GComponent.h"
#include "fairygui/GLoader.h"
#include "fairygui/GProgressBar.h"
#include "fairygui/GRichTextField.h"
#include "fairygui/GRoot.h"
#include "fairygui/HtmlObject.h"
#include "fairygui/UIConfig.h"
#include "fairygui/UIEventType.h"
#include "fairygui/UIPackage.h"
#include "testing/LogCapture.h"
#include "testing/ManualClock.h"
#include "testing/OffscreenGL.h"
#include "testing/SdlInput.h"
#include "testing/TempDir.h"

using namespace fairygui;
using cocos2d::Color4B;

namespace {

// Width and height of a text in a format, measured by a label of its own.
cocos2d::Size measure(const std::string& text, const TextFormat& format = TextFormat()) {
    // The format is written through the pointer getTextFormat() returns, so applyTextFormat() has
    // to follow before the text is set and the size is read.
    FUILabel* label = FUILabel::create();
    *label->getTextFormat() = format;
    label->applyTextFormat();
    label->setString(text);
    return label->getContentSize();
}

// Returns the direct children that are labels, in reading order. World y grows upward, so the
// higher label comes first, and labels at exactly the same y are ordered by x. Backgrounds and
// objects of elements fail the cast and are left out.
std::vector<cocos2d::Label*> labelsOf(FUIRichText* node) {
    std::vector<cocos2d::Label*> out;
    for (cocos2d::Node* child : node->getChildren()) {
        if (auto* label = dynamic_cast<cocos2d::Label*>(child)) out.push_back(label);
    }
    // A stable sort keeps child order for labels at the same position, so the result does not
    // change from run to run.
    std::stable_sort(out.begin(), out.end(), [](cocos2d::Label* a, cocos2d::Label* b) {
        if (a->getPositionY() != b->getPositionY()) return a->getPositionY() > b->getPositionY();
        return a->getPositionX() < b->getPositionX();
    });
    return out;
}

// The strings come in the order of labelsOf(), so an expected list in a test can be written the
// way the text reads.
std::vector<std::string> stringsOf(FUIRichText* node) {
    std::vector<std::string> out;
    for (cocos2d::Label* label : labelsOf(node)) out.push_back(label->getString());
    return out;
}

// Distinct row positions of the labels.
size_t rowsOf(FUIRichText* node) {
    // Positions are compared exactly, without a tolerance: labels count as one row only if the
    // layout gave them the same y. A row that holds no label would not be counted.
    std::vector<float> ys;
    for (cocos2d::Label* label : labelsOf(node)) {
        if (std::find(ys.begin(), ys.end(), label->getPositionY()) == ys.end()) ys.push_back(label->getPositionY());
    }
    return ys.size();
}

// Looks at direct children only; used for the line backgrounds and placeholders that the layout
// marks with a tag.
size_t countTag(FUIRichText* node, int tag) {
    return static_cast<size_t>(std::count_if(node->getChildren().begin(), node->getChildren().end(),
                                             [tag](cocos2d::Node* n) { return n->getTag() == tag; }));
}

// Gives each test a GL context, an autorelease pool and a temporary folder, and undoes the global
// state the tests touch. Nodes made through make() stay alive until TearDown().
class RichText : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here leaves out the test body, but gtest still runs TearDown(), which then finds
        // no nodes to release.
        if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
    }
    void TearDown() override {
        // Balances the retain() in make(). The nodes have to go first, since they hold the objects
        // that the following steps clear away.
        for (FUIRichText* node : nodes) node->release();
        pool.clear();  // objects go before the package items they point to
        HtmlObject::clearPools();
        // The resource names are static and would otherwise carry over into the next test, where
        // several checks depend on them being unset.
        HtmlObject::buttonResource.clear();
        HtmlObject::inputResource.clear();
        HtmlObject::selectResource.clear();
        UIPackage::removeAllPackages();
        // A global switch as well; the link tests turn it on.
        linkHitTestExact = false;
    }

    // overflow 0 follows the text; otherwise the node is width x 200.
    FUIRichText* make(const std::string& html, float width = 0, int overflow = 0, int align = 0) {
        FUIRichText* node = FUIRichText::create();
        // The node must outlive the autorelease pool, because one test clears the pool halfway and
        // goes on using its node.
        node->retain();
        nodes.push_back(node);
        node->getTextFormat()->align = align;
        node->setOverflow(overflow);
        node->setDimensions(width, overflow != 0 ? 200.0f : 0.0f);
        node->setText(html);
        // Called for its effect, not its result: it makes the pending layout happen, so that
        // children, rows and objects can be inspected right after make().
        node->getContentSize();
        return node;
    }

    // A package with a progress bar (kind 14), a button (kind 12) and a combo box (kind 13).
    void loadControls() {
        fuipack::Package p;
        p.id = "rich0001";
        p.name = "RichControls";
        // The three components are alike, empty and 90 x 14; only id, name and kind differ. The
        // kind decides which class the package creates, and the tests check it with dynamic_cast.
        for (auto [id, name, kind] : {std::tuple{"cmp1", "Bar", 14}, std::tuple{"cmp2", "Button", 12}, std::tuple{"cmp3", "Combo", 13}}) {
            fuipack::Component c;
            c.width = 90;
            c.height = 14;
            fuipack::Item item;
            item.type = 3;
            item.id = id;
            item.name = name;
            item.width = 90;
            item.height = 14;
            item.objectKind = kind;
            // The component is written against the package's own string table, so this has to
            // happen before writePackage() puts that table into the file.
            item.data = fuipack::writeComponent(p.strings, c);
            p.items.push_back(item);
        }
        const std::vector<uint8_t> bytes = fuipack::writePackage(p);
        std::ofstream out(dir.path() + "/RichControls.fui", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the stream; without it addPackage() below could read a file that is
        // still incomplete.
        out.close();
        // The path goes in without the .fui ending. A failed ASSERT leaves only this helper, so
        // the calling test would carry on without the package.
        ASSERT_NE(UIPackage::addPackage(dir.path() + "/RichControls"), nullptr);
    }

    // Members are destroyed in reverse order, so the context declared first outlives the pool and
    // whatever the pool still releases.
    zrtest::OffscreenGL gl{320, 240};
    cocos2d::AutoreleasePool pool;
    zrtest::TempDir dir{"rich-text"};
    std::vector<FUIRichText*> nodes;
};

}  // namespace

TEST_F(RichText, PiecesRowsAndSizes) {
    // The height of a label holding one space in the default format, which is also the height of
    // an empty row further down.
    const float h12 = measure(" ").height;
    ASSERT_GT(h12, 0);

    FUIRichText* empty = make("");
    EXPECT_EQ(empty->getChildrenCount(), 0);
    EXPECT_EQ(empty->getContentSize(), cocos2d::Size(0, 0));
    EXPECT_EQ(empty->getDimensions(), cocos2d::Size(0, 0));

    struct Row {
        const char* html;
        std::vector<std::string> labels;
        size_t rows;
    };
    // A bar splits off hover text only when something follows it: "one|two" shows "one", while
    // "abc|" keeps its bar. A backtick becomes a space. An empty row is held open by a label with
    // a single space, so "a\n\nb" gives three labels in three rows.
    const Row rows[] = {
        {"one|two", {"one"}, 1},
        {"abc|", {"abc|"}, 1},
        {"a`b", {"a b"}, 1},
        {"ab<br/>", {"ab", " "}, 2},
        {"a\n\nb", {"a", " ", "b"}, 3},
        {"<b>x</b>y", {"x", "y"}, 1},
    };
    for (const Row& row : rows) {
        FUIRichText* node = make(row.html);
        EXPECT_EQ(stringsOf(node), row.labels) << row.html;
        EXPECT_EQ(rowsOf(node), row.rows) << row.html;
        EXPECT_EQ(node->getLineCount(), static_cast<int>(row.rows)) << row.html;
    }

    // Hover text goes to the element.
    FUIRichText* hover = make("one|two");
    ASSERT_EQ(hover->getElements().size(), 1u);
    EXPECT_EQ(hover->getElements()[0]->tipText, "two");

    // A text ending in a break ends with an empty row one 12-point label high;
    // rows are gutter 2, height, line spacing 3 minus 3, gutter 2.
    FUIRichText* trailing = make("<font size=\"24\">ab</font><br/>");
    ASSERT_EQ(countTag(trailing, FUIRichText::PLACEHOLDER_TAG), 1u);
    TextFormat big;
    big.fontSize = 24;
    const float h24 = measure("ab", big).height;
    EXPECT_FLOAT_EQ(trailing->getContentSize().height, 2 + h24 + h12 + 2);
    // The width comes from the widest row, here the 24-point one, plus a gutter on each side.
    EXPECT_FLOAT_EQ(trailing->getContentSize().width, 2 + measure("ab", big).width + 2);
    // With overflow 0 the node takes its dimensions from the text, so the two sizes must agree.
    EXPECT_EQ(trailing->getDimensions(), trailing->getContentSize());
}

TEST_F(RichText, WordBreaks) {
    const float wa = measure("aaaa").width;
    const float wb = measure("bbbbbbbbbb").width;
    const float wx = measure("xx").width;
    const float wy1 = measure("y").width;
    struct Row {
        const char* name;
        std::string html;
        float width;  // the line width is this minus the two gutters
        std::vector<std::string> labels;
        size_t rows;
    };
    // The 4 is the two gutters of 2. In the first case the line is the width of "aaaa" plus 2, so
    // the second word moves down, and the space at the break appears in neither label. In the
    // third, "xx" and one "y" fit: that "y" stays and the other seven start the next row.
    const Row rows[] = {
        {"breaks after the word that fits", "aaaa bbbbbbbbbb", 4 + wa + 2, {"aaaa", "bbbbbbbbbb"}, 2},
        {"a long word at a line start stays whole", "bbbbbbbbbb", 4 + wb / 2, {"bbbbbbbbbb"}, 1},
        {"after other content only the first character stays", "<b>xx</b>yyyyyyyy", 4 + wx + wy1 + 2,
         {"xx", "y", "yyyyyyy"}, 2},
        {"a line of one word per row", "aa bb cc", 4 + measure("aa").width + 1, {"aa", "bb", "cc"}, 3},
    };
    for (const Row& row : rows) {
        // Overflow 1 keeps the given width; with overflow 0 the node would follow the text and
        // nothing would wrap.
        FUIRichText* node = make(row.html, row.width, 1);
        EXPECT_EQ(stringsOf(node), row.labels) << row.name;
        EXPECT_EQ(rowsOf(node), row.rows) << row.name;
    }
}

TEST_F(RichText, ChineseAndLatinWrapAt120) {
    // 24 Chinese characters, a Latin word, 6 more: each Chinese character is
    // a break position.
    const std::string han = "中文测试内容换行宽度一百二十像素的富文本混合排版";
    const std::string text = han + "Hello" + "中文字体测试";
    FUIRichText* node = make(text, 120, 1);
    // Expected rows from the glyph widths alone: fill each 116-pixel line
    // greedily with whole characters, the Latin word kept together.
    std::vector<std::string> units;
    // Each of these characters takes three bytes in UTF-8, so steps of 3 cut between characters.
    // The 24 characters, the Latin word and the tail of 6 make 31 units.
    for (size_t i = 0; i < han.size(); i += 3) units.push_back(han.substr(i, 3));
    units.push_back("Hello");
    const std::string tail = "中文字体测试";
    for (size_t i = 0; i < tail.size(); i += 3) units.push_back(tail.substr(i, 3));
    size_t expectedRows = 1;
    std::string line;
    for (const std::string& u : units) {
        // The joined line is measured as a whole instead of adding up unit widths, so spacing
        // between glyphs counts as it does in a real label. The check for an empty line lets a
        // unit wider than the line still take a row of its own.
        if (!line.empty() && measure(line + u).width > 116) {
            ++expectedRows;
            line.clear();
        }
        line += u;
    }
    // Guards the test itself: if a different font gave fewer or more rows than this, the wrapping
    // would no longer be exercised as intended.
    EXPECT_GE(expectedRows, 3u);
    EXPECT_LE(expectedRows, 4u);
    EXPECT_EQ(rowsOf(node), expectedRows);
    // Half a pixel of slack allows for rounding in the measured width.
    for (cocos2d::Label* label : labelsOf(node)) EXPECT_LE(label->getContentSize().width, 116.5f) << label->getString();
}

TEST_F(RichText, LinkHitTests) {
    FUIRichText* node = make("<a href=\"first\">first</a> and <a href=\"second\">second</a>");
    node->setPosition(10, 100);
    std::vector<cocos2d::Label*> links;
    for (cocos2d::Label* label : labelsOf(node)) {
        // The piece between the links is dropped. labelsOf() sorts by x within a row, so links[0]
        // is "first" and links[1] is "second".
        if (label->getString() == "first" || label->getString() == "second") links.push_back(label);
    }
    ASSERT_EQ(links.size(), 2u);
    // fx and fy are fractions of the label's size, and values outside 0 to 1 give points beside
    // it. With y upward, fy 1.5 lies half a label height above the top edge and -3.5 three and a
    // half heights below the bottom edge.
    auto world = [&](cocos2d::Label* label, float fx, float fy) {
        const cocos2d::Size s = label->getContentSize();
        return label->convertToWorldSpace(cocos2d::Vec2(s.width * fx, s.height * fy));
    };
    // Turns the null of a miss into text, so that hits and misses are compared by content and
    // failures print readably.
    auto text = [](const char* p) { return std::string(p != nullptr ? p : "(none)"); };
    struct Probe {
        const char* name;
        cocos2d::Label* label;
        float fx, fy;
        const char* exact;
        const char* tolerant;
    };
    // The two modes differ only for near misses: half a height above or half a width to the left
    // still finds the link in tolerant mode, but not in exact mode. The far point shows that the
    // tolerance has an end.
    const Probe probes[] = {
        {"centre of the first", links[0], 0.5f, 0.5f, "first", "first"},
        {"centre of the second", links[1], 0.5f, 0.5f, "second", "second"},
        {"just above the first", links[0], 0.5f, 1.5f, "(none)", "first"},
        {"left of the first", links[0], -0.5f, 0.5f, "(none)", "first"},
        {"far below", links[0], 0.5f, -3.5f, "(none)", "(none)"},
    };
    for (const Probe& p : probes) {
        // The same point is tested in both modes with no new layout between, so the switch is read
        // at the time of the hit test.
        linkHitTestExact = true;
        EXPECT_EQ(text(node->findLinkAt(world(p.label, p.fx, p.fy))), p.exact) << p.name;
        linkHitTestExact = false;
        EXPECT_EQ(text(node->findLinkAt(world(p.label, p.fx, p.fy))), p.tolerant) << p.name;
    }
}

TEST_F(RichText, BackgroundsAndLinkColourInPixels) {
    FUIRichText* node = make("<font bgcolor=\"#00ff00\">green back</font> <a href=\"h\">link</a>");
    node->setPosition(20, 200);
    const zrtest::PixelImage image = gl.renderNode(node, cocos2d::Color4F(1, 1, 1, 1));
    // The run's background: a green box as wide as the run's label.
    const float runWidth = measure("green back").width;
    const zrtest::PixelImage::Box green = image.boundingBoxOf(Color4B(0, 255, 0, 255), 2);
    ASSERT_FALSE(green.empty());
    // The node stands at x 20 and the row begins after the gutter of 2, so the box starts at 22.
    EXPECT_NEAR(green.x, 20 + 2, 1);
    EXPECT_NEAR(green.width, runWidth, 1.5);
    // Glyphs cover part of the box, so the count is only a lower bound: as many green pixels as
    // eight full rows of the run.
    EXPECT_GT(image.countOf(Color4B(0, 255, 0, 255), 2), static_cast<size_t>(runWidth * 8));
    // The link: glyphs and underline in (58, 103, 204).
    const Color4B linkRgb(58, 103, 204, 255);
    const zrtest::PixelImage::Box link = image.boundingBoxOf(linkRgb, 3);
    ASSERT_FALSE(link.empty());
    EXPECT_GE(link.x, green.x + green.width);
    // Finds the pixel row with the most link-coloured pixels. Rows through glyphs have gaps
    // between the letters; only an underline fills nearly the whole width of the box.
    int fullestRow = 0;
    for (int y = link.y; y < link.y + link.height; ++y) {
        int n = 0;
        for (int x = link.x; x < link.x + link.width; ++x) n += zrtest::PixelImage::near(image.colourAt(x, y), linkRgb, 3);
        fullestRow = std::max(fullestRow, n);
    }
    EXPECT_GE(fullestRow, link.width - 2) << "an unbroken underline";

    // Line backgrounds: switched on after a layout they wait for the next one,
    // and with centre alignment they still start at x 0.
    FUIRichText* centred = make("middle", 200, 1, 1);
    centred->setDrawBackground(true);
    centred->setBackgroundColor(cocos2d::Color4F(1, 0, 0, 1));
    centred->setPosition(20, 150);
    // Setting the two background properties has not added a node yet.
    EXPECT_EQ(countTag(centred, FUIRichText::BACKGROUND_TAG), 0u);
    // Setting the same text again is enough to get a new layout, which the render below then
    // shows.
    centred->setText("middle");
    const zrtest::PixelImage lined = gl.renderNode(centred, cocos2d::Color4F(1, 1, 1, 1));
    EXPECT_EQ(countTag(centred, FUIRichText::BACKGROUND_TAG), 1u);
    const zrtest::PixelImage::Box red = lined.boundingBoxOf(Color4B(255, 0, 0, 255), 2);
    ASSERT_FALSE(red.empty());
    EXPECT_EQ(red.x, 20);
    // The background spans the row's content with its gutters, not the 200 of the node.
    EXPECT_NEAR(red.width, 2 + measure("middle").width + 2, 1.5);
    const cocos2d::Label* label = labelsOf(centred).at(0);
    EXPECT_GT(label->getPositionX(), 60.0f) << "the text itself is centred";
}

TEST_F(RichText, ObjectsOfElements) {
    loadControls();
    // Has to exist before the node is made, because the warnings checked below are logged while
    // the layout creates the objects.
    zrtest::LogCapture log;
    // One element for each case: a hidden input, a button without a resource, a progress bar with
    // and without a maximum, and an image. The objects come in the same order, so the indices
    // below follow the markup.
    FUIRichText* node = make(
        "<input type=\"hidden\" value=\"h\"/><input type=\"submit\" value=\"Go\" width=\"40\" height=\"20\"/>"
        "<progress src=\"ui://RichControls/Bar\" max=\"100\" value=\"30\"/><progress src=\"ui://RichControls/Bar\" value=\"5\"/>"
        "<img src=\"ui://RichControls/Button\" width=\"16\" height=\"12\"/>");
    ASSERT_EQ(node->getObjects().size(), 5u);
    const auto& objects = node->getObjects();

    EXPECT_TRUE(objects[0]->isHidden());
    EXPECT_EQ(objects[0]->getUI()->displayObject()->getParent(), nullptr) << "hidden inputs are not placed";

    EXPECT_TRUE(log.hasLine("fairygui::HtmlObject::createButton : Set HtmlObject.buttonResource first"));
    // Without a button resource the element still gets an object of the size in its attributes,
    // and it is placed in the node.
    EXPECT_EQ(objects[1]->getUI()->getSize(), cocos2d::Size(40, 20));
    EXPECT_EQ(objects[1]->getUI()->displayObject()->getParent(), node);

    auto* bar = dynamic_cast<GProgressBar*>(objects[2]->getUI());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getMax(), 100);
    EXPECT_EQ(bar->getValue(), 30);
    auto* bar2 = dynamic_cast<GProgressBar*>(objects[3]->getUI());
    ASSERT_NE(bar2, nullptr);
    // The second bar has no max attribute, and its maximum then is 0.
    EXPECT_EQ(bar2->getMax(), 0);

    auto* loader = dynamic_cast<GLoader*>(objects[4]->getUI());
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->getSize(), cocos2d::Size(16, 12));
    EXPECT_EQ(loader->getFill(), static_cast<int>(LoaderFillType::SCALE_FREE));

    // A layout for new dimensions replaces the objects instead of adding more;
    // the image's loader comes back from the loader list.
    node->setOverflow(1);
    node->setDimensions(300, 200);
    node->getContentSize();
    // Five again and not ten: the earlier objects were taken away before the new ones were added.
    ASSERT_EQ(node->getObjects().size(), 5u);
    EXPECT_EQ(node->getObjects()[4]->getUI(), loader);
    EXPECT_EQ(loader->getURL(), "ui://RichControls/Button");

    // A missing progress source gives an empty component and the warning.
    FUIRichText* missing = make("<progress src=\"ui://RichControls/Nothing\"/>");
    ASSERT_EQ(missing->getObjects().size(), 1u);
    EXPECT_EQ(dynamic_cast<GProgressBar*>(missing->getObjects()[0]->getUI()), nullptr);
    EXPECT_TRUE(log.hasLine("fairygui::HtmlObject::createProgressBar : Set HtmlObject.ProgressBarResource first"));
    // Sources outside packages and resource files are not fetched.
    FUIRichText* remote = make("<img src=\"http://example.com/a.png\" width=\"10\" height=\"10\"/>");
    ASSERT_EQ(remote->getObjects().size(), 1u);
    EXPECT_EQ(dynamic_cast<GLoader*>(remote->getObjects()[0]->getUI())->getContentSize(), cocos2d::Size(0, 0));
}

// A select fills the combo box's entries from its options; a value that is not
// among them leaves index -1, which the combo box's refresh turns into its first entry.
TEST_F(RichText, SelectsFillTheirComboBox) {
    loadControls();
    // Must be set before the layout that creates the combo boxes, and the package it names must
    // already be loaded.
    HtmlObject::selectResource = "ui://RichControls/Combo";
    FUIRichText* node = make(
        "<select value=\"b\"><option value=\"a\">Apple</option><option value=\"b\">Bean</option></select>"
        "<select value=\"z\"><option value=\"a\">Apple</option><option value=\"c\">Corn</option></select>"
        "<select><option value=\"a\">Apple</option></select>");
    ASSERT_EQ(node->getObjects().size(), 3u);
    struct Row {
        std::vector<std::string> items, values;
        int index;
        const char* value;
    };
    // In the first select "b" is the second option, hence index 1. "z" matches nothing and ends at
    // the first entry, index 0 with value "a". The last select has no value attribute and ends at
    // its first entry too.
    const Row rows[] = {
        {{"Apple", "Bean"}, {"a", "b"}, 1, "b"},
        {{"Apple", "Corn"}, {"a", "c"}, 0, "a"},
        {{"Apple"}, {"a"}, 0, "a"},
    };
    for (size_t i = 0; i < 3; ++i) {
        auto* combo = dynamic_cast<GComboBox*>(node->getObjects()[i]->getUI());
        ASSERT_NE(combo, nullptr) << i;
        EXPECT_EQ(combo->getItems(), rows[i].items) << i;
        EXPECT_EQ(combo->getValues(), rows[i].values) << i;
        EXPECT_EQ(combo->getSelectedIndex(), rows[i].index) << i;
        EXPECT_EQ(combo->getValue(), rows[i].value) << i;
    }
}

TEST_F(RichText, InputWidthsFromTheFreeSpace) {
    zrtest::LogCapture log;
    // The first layout knows no content width yet: half of 0.
    FUIRichText* node = make("<input type=\"text\"/>", 300, 1);
    ASSERT_EQ(node->getObjects().size(), 1u);
    // 22 is the height without a height attribute; the input further down asks for 30 and gets it.
    EXPECT_EQ(node->getObjects()[0]->getUI()->getSize(), cocos2d::Size(0, 22));
    EXPECT_TRUE(log.hasLine("fairygui::HtmlObject::createInput : Set HtmlObject.inputResource first"));

    // With a previous content width W: the free space when it is between 100
    // and W / 2, else W / 2.
    struct Row {
        const char* html;
        float expected;
    };
    // Sixty wide letters make the first row set the content width, while the second row holds a
    // single letter and is almost empty.
    FUIRichText* wide = make(std::string(60, 'w') + "<br/>x", 0, 0);
    const float contentWidth = wide->getContentSize().width;
    ASSERT_GT(contentWidth / 2, 100) << "the test text must be wider than 200";
    // The input follows the short "x", so the free space in its row is nearly all of W. That is
    // more than W / 2, and the width falls back to W / 2.
    wide->setText(std::string(60, 'w') + "<br/>x<input type=\"text\" height=\"30\"/>");
    wide->getContentSize();
    ASSERT_EQ(wide->getObjects().size(), 1u);
    // The inner cast cuts off the fraction: a content width of 541 gives 270, not 270.5.
    EXPECT_EQ(wide->getObjects()[0]->getUI()->getSize(),
              cocos2d::Size(static_cast<float>(static_cast<int>(contentWidth / 2)), 30));
}

TEST_F(RichText, PiecesRefusedByTheLabelPoolAreSkipped) {
    // Hold every label the pool will give, then lay out: nothing to place,
    // nothing to crash on.
    std::vector<FUILabel*> held;
    // Makes one attempt more than the limit, so the loop has to end on a null. If the last attempt
    // succeeded as well, held would have LIVE_LIMIT + 1 entries and the ASSERT below would fail.
    for (int i = 0; i <= FUILabel::LIVE_LIMIT; ++i) {
        FUILabel* label = FUILabel::create();
        if (label == nullptr) break;
        // Keeps the label alive on a reference of the test's own, so its place in the pool stays
        // taken during the layout.
        label->retain();
        held.push_back(label);
    }
    ASSERT_LE(held.size(), static_cast<size_t>(FUILabel::LIVE_LIMIT));
    FUIRichText* node = make("one|two<br/><a href=\"h\">link</a> and more", 40, 1);
    EXPECT_EQ(labelsOf(node).size(), 0u);
    // No label was placed, so there is no link area to hit either.
    EXPECT_EQ(node->findLinkAt(cocos2d::Vec2(5, 5)), nullptr);
    // Both steps are needed before labels can be had again: release() drops the test's references
    // and pool.clear() those still waiting in the autorelease pool. The node survives because
    // make() retained it.
    for (FUILabel* label : held) label->release();
    held.clear();
    pool.clear();
    node->setText("one|two<br/><a href=\"h\">link</a> and more");
    node->getContentSize();
    EXPECT_FALSE(labelsOf(node).empty());
}

TEST_F(RichText, ImageAtTheSpritePoolLimitKeepsItsPlaceWithoutALoader) {
    // No sprite can be had: the pool is at its limit with nothing free.
    cocos2d::PooledBlocks& sprites = cocos2d::GetToolkitSpritePool();
    // The sprite pool is shared by the whole process, so its real cap is kept to be put back.
    const int32_t cap = sprites.GetCap();
    sprites.Trim(0);
    sprites.SetCap(static_cast<int32_t>(sprites.GetLiveCount()));
    FUIRichText* node = make("a<img src=\"ui://none/x\" width=\"16\" height=\"12\"/>b");
    // Restored before the first ASSERT, since a failing one returns at once and would leave later
    // tests with a pool that gives nothing.
    sprites.SetCap(cap);
    ASSERT_EQ(node->getObjects().size(), 1u);
    GObject* ui = node->getObjects()[0]->getUI();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(dynamic_cast<GLoader*>(ui), nullptr);
    EXPECT_EQ(ui->getSize(), cocos2d::Size(16, 12));
    // With sprites to be had again, the next layout makes a loader.
    node->setText("a<img src=\"ui://none/x\" width=\"16\" height=\"12\"/>c");
    node->getContentSize();
    ASSERT_EQ(node->getObjects().size(), 1u);
    EXPECT_NE(dynamic_cast<GLoader*>(node->getObjects()[0]->getUI()), nullptr);
}

namespace {

// Registers itself as the GRoot instance while it lives and clears the entry in its destructor, so
// that no pointer to a deleted root stays behind.
class TestRoot : public GRoot {
public:
    TestRoot() { setInstance(this); }
    ~TestRoot() override { setInstance(nullptr); }
};

}  // namespace

// Runs without the fixture: it needs a director with a running scene, a clock stepped by hand and
// SDL input, and takes them down itself at the end.
TEST(RichTextClick, LinkClickRaisesClickLinkWithTheHref) {
    zrtest::OffscreenGL gl{320, 240};
    if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
    zrtest::ManualClock clock;
    zrtest::SdlInput input{gl.view()};
    cocos2d::Scene* scene = cocos2d::Scene::create();
    cocos2d::Director::getInstance()->runWithScene(scene);
    clock.stepDirector();
    // Created with new, so the test owns one reference, which it gives up at the end.
    auto* root = new TestRoot();
    root->setTypeName("GRoot");
    ASSERT_TRUE(root->attachToScene(scene, 1000));

    GRichTextField* field = GRichTextField::create();
    field->setPosition(30, 40);
    field->setText("press <a href=\"event:quest/12\">here</a> now");
    root->addChild(field);
    clock.stepDirector();

    std::vector<std::string> events;
    // Starts as a pointer that is not null, so the later check for nullptr also proves that the
    // listener ran and wrote the value.
    void* data = reinterpret_cast<void*>(1);
    field->addEventListener(UIEventType::ClickLink, [&](EventContext* c) {
        events.push_back("link " + c->getDataValue().asString());
        data = c->getData();
    });
    // A second listener for the same event on the parent shows that the event bubbles up from the
    // field.
    root->addEventListener(UIEventType::ClickLink, [&](EventContext*) { events.push_back("link at root"); });
    field->addEventListener(UIEventType::Click, [&](EventContext*) { events.push_back("click"); });

    cocos2d::Label* here = nullptr;
    for (cocos2d::Label* label : labelsOf(field->GetRichText())) {
        if (label->getString() == "here") here = label;
    }
    ASSERT_NE(here, nullptr);
    const cocos2d::Vec2 centre =
        here->convertToWorldSpace(cocos2d::Vec2(here->getContentSize().width / 2, here->getContentSize().height / 2));
    // In exact mode the click counts only if it falls on the label itself, so the computed centre
    // has to be right.
    linkHitTestExact = true;
    // SDL counts y from the top of the 240-pixel window and world space from the bottom, so y is
    // turned over: world y 180 becomes 60.
    input.click(static_cast<int>(centre.x), 240 - static_cast<int>(centre.y));
    // The order is part of the check: the link event reaches the field, then the root, and the
    // plain click follows after both.
    EXPECT_EQ(events, (std::vector<std::string>{"link event:quest/12", "link at root", "click"}));
    EXPECT_EQ(data, nullptr);

    // Off the link only the click comes.
    events.clear();
    const cocos2d::Vec2 start = field->GetRichText()->convertToWorldSpace(cocos2d::Vec2(4, 4));
    // The point lies near the lower left corner of the text, before the link begins. Subtracting 2
    // from the SDL y moves it two pixels up.
    input.click(static_cast<int>(start.x), 240 - static_cast<int>(start.y) - 2);
    EXPECT_EQ(events, std::vector<std::string>{"click"});
    linkHitTestExact = false;

    // The test's reference to the root goes before the director is destroyed. The listeners refer
    // to local variables, which are still alive here.
    root->release();
    cocos2d::Director::destroyInstance();
}
