/*
 * Runs the tool's entry points and compares their exit codes, printed text and PNG pixels with
 * known values. Apart from the clipping and unknown-name cases, each test first writes the demo
 * package into its own temporary directory, so the tests need no order among themselves. Tests
 * that draw or send pointer input skip when the first run returns kNoRender, then treat other
 * results as real failures. The expected strings mirror the demo's layout, so a change to the demo
 * or to the print format has to be made here as well.
 */
#include "FuiShot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include <sstream>
#include <vector>

#include <fstream>
#include <iterator>

#include "FuiPack.h"
#include "FuiRich.h"
#include "FuiTexts.h"
#include "engine/CCTexture2D.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"

TEST(FuiShot, ClippingDemoPrintsClipsAndWritesAPng) {
    zrtest::TempDir dir;
    const std::string png = dir.path() + "/clipping.png";
    std::ostringstream out, err;
    const int rc = fuishot::RunDemo("clipping", png, out, err);
    // kNoRender also covers a PNG that could not be written, so the message is checked too: only a
    // missing GL context skips, and a failed write goes on to fail the assertion below.
    if (rc == fuishot::kNoRender && err.str().find("no GL context") != std::string::npos)
        GTEST_SKIP() << "no offscreen GL context";
    ASSERT_EQ(rc, fuishot::kOk) << err.str();
    const std::string text = out.str();
    // Scissors count y from the bottom, the image from the top. In the 256 high frame panelA's y
    // 144 to 240 becomes image rows 16 to 112, with x from 16 to 144.
    EXPECT_NE(text.find("container panelA scissor (16, 144, 128, 96)\n"), std::string::npos) << text;
    // The effective clip is the overlap with panelA: x from max(16, 80) = 80 to min(144, 208) =
    // 144, y from max(144, 96) = 144 to min(240, 192) = 192, which gives 64 x 48.
    EXPECT_NE(text.find("container panelB scissor (80, 96, 128, 96) effective (80, 144, 64, 48)\n"),
              std::string::npos)
        << text;
    // In image rows the mask's box runs from 256 - 86 = 170 to 220, and x from 170 to 220 as well,
    // so the sample at (190, 190) lies in it and (160, 160) does not.
    EXPECT_NE(text.find("container panelC stencil (170, 36, 50, 50)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  child blueA z 2 sorting 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  child maskC mask\n"), std::string::npos) << text;
    EXPECT_NE(text.find("pixels outside the clips: 0\n"), std::string::npos) << text;

    cocos2d::Image image;
    ASSERT_TRUE(image.initWithImageFile(png));
    ASSERT_EQ(image.getWidth(), 256);
    // getPixelRGBA: x from the left, y from the top.
    auto rgb = [&](int x, int y) { return image.getPixelRGBA(x, y); };
    const uint32_t red = rgb(20, 20);
    // (5, 5) lies left of and above every clip, so it gives the background colour. The samples are
    // compared with it and with the red one instead of with fixed colour values.
    const uint32_t outside = rgb(5, 5);
    EXPECT_NE(red, outside);
    EXPECT_EQ(rgb(150, 20), outside);   // right of panelA's clip
    EXPECT_NE(rgb(100, 70), red);       // panelB's green inside both clips
    // Row 150 is y 106 from the bottom: inside panelB's own scissor (96 to 192) but under panelA's
    // lower edge at 144. It would show green if the nested clip replaced the outer one instead of
    // being intersected with it.
    EXPECT_EQ(rgb(100, 150), outside);  // panelB below panelA's clip
    EXPECT_EQ(rgb(160, 160), outside);  // panelC outside its mask
    EXPECT_NE(rgb(190, 190), outside);  // inside the mask
}

// There is no skip here: an unknown name has to give kUsage whether or not a GL context can be
// made.
TEST(FuiShot, UnknownDemo) {
    std::ostringstream out, err;
    EXPECT_EQ(fuishot::RunDemo("nope", "/dev/null", out, err), fuishot::kUsage);
    EXPECT_FALSE(fuishot::IsDemo("nope"));
}

TEST(FuiShot, ListsAndBuildsTheDemoPackage) {
    zrtest::TempDir dir;
    ASSERT_TRUE(fuipack::writeDemo(dir.path(), nullptr));
    const std::string pkg = dir.path() + "/Demo";
    std::ostringstream list, tree, err;
    ASSERT_EQ(fuishot::ListPackage(pkg, list, err), fuishot::kOk) << err.str();
    // The whole listing is compared, in package order and not sorted by id (cmp41 comes before
    // cmp40). An item added to the demo, moved or resized must be changed here too.
    EXPECT_EQ(list.str(),
              "id demo0001\nname Demo\n"
              "atlas atlas0 \"\" 32x16\n"
              "image img1 \"red\" 16x16\n"
              "image img2 \"blue\" 16x16\n"
              "component cmp1 \"Panel\" 80x30\n"
              "component cmp2 \"Main\" 400x300\n"
              "component cmp3 \"Anim\" 300x200\n"
              "atlas atlas1 \"\" 32x16\n"
              "image img3 \"tile\" 8x16\n"
              "movieclip mc1 \"clip\" 8x16\n"
              "image img4 \"magenta\" 8x16\n"
              "component cmp4 \"Images\" 256x128\n"
              "component cmp5 \"WindowFrame\" 200x150\n"
              "component cmp6 \"Window\" 200x150\n"
              "component cmp41 \"ScrollBarV\" 12x150\n"
              "component cmp40 \"Scroll\" 200x150\n"
              "component cmp43 \"Pages\" 100x100\n"
              "component cmp42 \"PagedHost\" 140x140\n"
              "component cmp44 \"Nested\" 200x150\n"
              "component cmp46 \"AutoScroll\" 200x150\n"
              "component cmp47 \"PullBar\" 200x10\n"
              "component cmp48 \"Pull\" 200x150\n"
              "component cmp49 \"Recursive\" 100x100\n"
              "component cmp45 \"BadScroll\" 100x100\n"
              // buttons and bars
              "component cmp30 \"Buttons\" 300x200\n"
              "component cmp31 \"Button\" 80x30\n"
              "component cmp32 \"Check\" 80x30\n"
              "component cmp33 \"Radio\" 80x30\n"
              "component cmp34 \"ScaleButton\" 60x30\n"
              "component cmp35 \"TitleLabel\" 120x30\n"
              "component cmp36 \"ProgressBar\" 220x20\n"
              "component cmp37 \"Slider\" 220x20\n"
              "component cmp38 \"Bars\" 300x200\n"
              "component cmp39 \"FillBar\" 220x20\n"
              "component cmp10 \"Texts\" 240x160\n"
              "component cmp20 \"Form\" 256x120\n"
              // lists
              "component cmp50 \"ListItem\" 200x20\n"
              "component cmp51 \"Lists\" 200x150\n"
              // combo box, popup menu and tree
              "component cmp70 \"MenuItem\" 120x20\n"
              "component cmp71 \"MenuPane\" 120x100\n"
              "component cmp72 \"Dropdown\" 100x60\n"
              "component cmp73 \"Combo\" 100x24\n"
              "component cmp74 \"Menus\" 300x200\n"
              "component cmp75 \"TreeCell\" 160x20\n"
              "component cmp76 \"Tree\" 200x150\n"
              // rich text
              "component cmp60 \"Rich\" 256x120\n"
              // world map
              "component cmp100 \"挂机点标记\" 10x10\n"
              "component cmp101 \"地图展示\" 300x200\n"
              "component cmp103 \"HuntMarks\" 300x200\n"
              "component cmp102 \"WorldMap\" 320x240\n"
              "component cmp110 \"ChatLine\" 320x14\n"
              "component cmp111 \"ChatBoard\" 320x170\n");
    ASSERT_EQ(fuishot::PrintTree(pkg, "Main", tree, err), fuishot::kOk) << err.str();
    // Indentation shows depth: box, panel and area are all direct children of the root, so the
    // group does not nest panel under it. A relation line is indented below the object that owns
    // it and names its target, either the parent or a sibling in quotes.
    EXPECT_EQ(tree.str(),
              "GComponent \"\" 0,0 400x300\n"
              "  pages c1: up* down\n"
              "  GGroup \"box\" 10,10 200x100\n"
              "  GComponent \"panel\" 20,40 80x30\n"
              "    relation parent 0 7\n"
              "  GComponent \"area\" 300,200 50x40\n"
              "    relation \"panel\" 2\n");
    std::ostringstream none;
    // The package loads but has no such item, which counts as kCheckFailed and not as a usage
    // error.
    EXPECT_EQ(fuishot::PrintTree(pkg, "Nothing", none, err), fuishot::kCheckFailed);
}

TEST(FuiShot, TruncatedPackageIsRefused) {
    zrtest::TempDir dir;
    ASSERT_TRUE(fuipack::writeDemo(dir.path(), nullptr));
    std::ifstream in(dir.path() + "/Demo.fui", std::ios::binary);
    // istreambuf_iterator copies raw bytes without skipping whitespace. The extra parentheses
    // around the first argument keep the line from being parsed as a function declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The temporary stream is destroyed at the end of this statement, so the half-length file is
    // flushed and closed before ListPackage opens it.
    std::ofstream(dir.path() + "/Cut.fui", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    // The capture must exist before ListPackage runs, or the log line checked below would be
    // missed.
    zrtest::LogCapture log;
    std::ostringstream out, err;
    EXPECT_EQ(fuishot::ListPackage(dir.path() + "/Cut", out, err), fuishot::kCheckFailed);
    EXPECT_TRUE(log.hasLine("FairyGUI: package '" + dir.path() + "/Cut' is damaged"));
    // Nothing may be printed for a damaged package, not even the id and name that come first in a
    // normal listing.
    EXPECT_EQ(out.str(), "");
}

TEST(FuiShot, ScriptsDriveGearsAndTransitions) {
    zrtest::TempDir dir;
    ASSERT_TRUE(fuipack::writeDemo(dir.path(), nullptr));
    const std::string pkg = dir.path() + "/Demo";
    std::ostringstream trace, err;
    // Thirty frames last 0.5 s, longer than the 0.4 s tween of 24 frames, so the tween ends inside
    // the run and the last frames show the object at rest.
    ASSERT_EQ(fuishot::RunScript(pkg, "Anim", "page c1 1; frames 30", "Box", trace, err), fuishot::kOk) << err.str();
    std::istringstream lines(trace.str());
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) all.push_back(line);
    ASSERT_EQ(all.size(), 31u);  // a line per frame and the gear-stopped line
    // QuadOut over 0.4 s from (10, 20) to (130, 90): the first frame is 1/24 of the way in time.
    const float f = 1.0f / 24.0f, e = -f * (f - 2);
    // With f = 1/24, e = 47/576, about 0.0816, which puts the box near (19.79, 25.71). The
    // expected line goes through a stream as well, so that its floats are rounded to text in the
    // stream's default way.
    std::ostringstream first;
    first << "Box " << 10 + 120 * e << " " << 20 + 70 * e;
    EXPECT_EQ(all.front(), first.str());
    // The last line is a position and not the gear message, because frames keep being traced after
    // the tween has stopped.
    EXPECT_EQ(all.back(), "Box 130 90");
    EXPECT_NE(std::find(all.begin(), all.end(), "GearStopped Box"), all.end());

    std::ostringstream play;
    // Sixty frames give the transition one second, which must be enough to reach "complete". The
    // empty trace name leaves out the position lines, so only labels remain.
    ASSERT_EQ(fuishot::RunScript(pkg, "Anim", "play t0; frames 60", "", play, err), fuishot::kOk) << err.str();
    EXPECT_EQ(play.str(), "slide\nslid\nfade\nhide\ncomplete\n");

    std::ostringstream bad;
    EXPECT_EQ(fuishot::RunScript(pkg, "Anim", "jump 3", "", bad, err), fuishot::kUsage);
    // A known command with an unknown transition name is refused with the same code as an unknown
    // command.
    EXPECT_EQ(fuishot::RunScript(pkg, "Anim", "play nope", "", bad, err), fuishot::kUsage);
}

TEST(FuiShot, PointerScriptsClickAndDragTheWindow) {
    zrtest::TempDir dir;
    ASSERT_TRUE(fuipack::writeDemo(dir.path(), nullptr));
    const std::string pkg = dir.path() + "/Demo";
    std::ostringstream out, err;
    // The two clicks are 0.3 s and 4 px apart and must count as a double click; the first case
    // further down waits 0.5 s at one point and must not.
    const int rc =
        fuishot::RunScript(pkg, "Window", "click 100 100; wait 0.3; click 104 104; drag 20 20 200 150", "", out, err);
    if (rc == fuishot::kNoRender) GTEST_SKIP() << err.str();
    ASSERT_EQ(rc, fuishot::kOk) << err.str();
    // The drag starts at its first step (22, 16 units on) and the window
    // follows the pointer from there: it ends 158, 114 from 0, 0, and the
    // release lands on its content area.
    EXPECT_EQ(out.str(),
              "TouchBegin button\nTouchEnd button\nClick button 1\n"
              "TouchBegin button\nTouchEnd button\nClick button 2\n"
              "TouchBegin dragArea\nDragStart dragArea\nTouchEnd contentArea\nDragEnd Window\n"
              "window 158 114\n");

    struct Case {
        const char* script;
        const char* expected;
    };
    const Case cases[] = {
        // Too slow for a double click; a drag on the content does not move the window.
        {"click 100 100; wait 0.5; click 100 100; drag 100 30 170 60",
         "TouchBegin button\nTouchEnd button\nClick button 1\n"
         "TouchBegin button\nTouchEnd button\nClick button 1\n"
         "TouchBegin contentArea\nTouchEnd contentArea\nwindow 0 0\n"},
        // Pressed on the bar and released without moving: a click, no drag.
        {"press 30 10; release 30 10", "TouchBegin dragArea\nTouchEnd dragArea\nClick dragArea 1\nwindow 0 0\n"},
        // Outside the window: nothing of it is touched.
        {"click 230 230; move 10 10", "window 0 0\n"},
    };
    // Each run builds the item anew, so a case starts with the window at 0, 0 and a fresh click
    // count, whatever the case before it did.
    for (const Case& c : cases) {
        std::ostringstream lines;
        ASSERT_EQ(fuishot::RunScript(pkg, "Window", c.script, "", lines, err), fuishot::kOk) << c.script << err.str();
        EXPECT_EQ(lines.str(), c.expected) << c.script;
    }

    // These cover missing or surplus numbers, words in place of numbers, a negative wait and a
    // point outside the 256 x 256 view. The click at (230, 230) above is still valid, as it misses
    // the window but not the view.
    for (const char* bad : {"click 100", "click 300 10", "drag 1 2 3", "wait -1", "wait soon", "press x 1"}) {
        std::ostringstream ignored;
        EXPECT_EQ(fuishot::RunScript(pkg, "Window", bad, "", ignored, err), fuishot::kUsage) << bad;
    }
}

TEST(FuiShot, RendersAnItemWithItsColoursAndClipFrames) {
    zrtest::TempDir dir;
    ASSERT_TRUE(fuipack::writeDemo(dir.path(), nullptr));
    const std::string png = dir.path() + "/images.png";
    std::ostringstream out, err;
    const int rc = fuishot::RenderItem(dir.path() + "/Demo", "Images", png, 10, out, err);
    if (rc == fuishot::kNoRender) GTEST_SKIP() << err.str();
    ASSERT_EQ(rc, fuishot::kOk) << err.str();
    const std::string text = out.str();
    // The lines are searched for one by one and not compared as a whole, so further objects in the
    // demo do not break this test.
    EXPECT_NE(text.find("GComponent \"\" 0,0 256x128\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  GImage \"plain\" 8,8 32x32\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  GGraph \"rect\" 8,56 64x40\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  GLoader \"loader\" 128,56 32x32\n"), std::string::npos) << text;
    // Ten frames of 1/60 s pass one 100 ms interval: the second frame.
    EXPECT_NE(text.find("  GMovieClip \"clip\" 168,8 8x16 frame 1\n"), std::string::npos) << text;

    cocos2d::Image image;
    ASSERT_TRUE(image.initWithImageFile(png));
    ASSERT_EQ(image.getWidth(), 256);
    // Centres (top-left origin), from the demo's layout.
    const std::map<std::string, std::pair<int, int>> centres = {
        {"plain", {24, 24}}, {"nine", {80, 24}}, {"tiled", {140, 16}},
        {"rect", {40, 76}},  {"ellipse", {100, 76}}, {"loader", {144, 72}}};
    // The sample points are the centres of the printed rectangles: "plain" at 8,8 with 32x32 gives
    // (24, 24), "rect" at 8,56 with 64x40 gives (40, 76). A colour whose name has no point in the
    // map is passed over, so a new object is tested only once its centre is added.
    for (const auto& [name, colour] : fuipack::demoImagesColours()) {
        auto it = centres.find(name);
        if (it == centres.end()) continue;
        const uint32_t px = image.getPixelRGBA(it->second.first, it->second.second);
        // Pixels are packed with red in the top byte, then green, blue and alpha. Alpha is not
        // compared, and a channel may differ by up to 8.
        EXPECT_NEAR(static_cast<int>(px >> 24), colour.r, 8) << name;
        EXPECT_NEAR(static_cast<int>((px >> 16) & 0xFF), colour.g, 8) << name;
        EXPECT_NEAR(static_cast<int>((px >> 8) & 0xFF), colour.b, 8) << name;
    }
    // The clip's second frame is cyan.
    const uint32_t clipPx = image.getPixelRGBA(172, 16);
    // (172, 16) is the centre of the 8x16 clip at 168,8. The shift drops alpha and leaves red,
    // green and blue, which must match exactly here.
    EXPECT_EQ(clipPx >> 8, 0x00FFFFu);
}

TEST(FuiShot, KeyboardScriptsTypeIntoTheFormInput) {
    zrtest::TempDir dir;
    ASSERT_TRUE(fuipack::writeDemo(dir.path(), nullptr));
    const std::string pkg = dir.path() + "/Demo";
    std::ostringstream out, err;
    // The click has to come first, since it gives the input the focus that typing needs; the first
    // case below types without it and changes nothing.
    const int rc = fuishot::RunScript(pkg, "Form", "click 120 40; type 你好abc; key Return", "", out, err);
    if (rc == fuishot::kNoRender) GTEST_SKIP() << err.str();
    ASSERT_EQ(rc, fuishot::kOk) << err.str();
    // Typed text arrives one character at a time, so the five characters give five TextChanged
    // lines even though each Chinese one takes several UTF-8 bytes.
    EXPECT_EQ(out.str(),
              "TouchBegin input\nTouchEnd input\nClick input 1\n"
              "TextChanged input \"你\"\nTextChanged input \"你好\"\nTextChanged input \"你好a\"\n"
              "TextChanged input \"你好ab\"\nTextChanged input \"你好abc\"\n"
              "Submit 3 input\nSubmit 3 input\nwindow 0 0\ntext input \"你好abc\"\n");

    struct Case {
        const char* script;
        const char* expected;
    };
    const Case cases[] = {
        // Not focused: typing reaches no input.
        {"type abc", "window 0 0\ntext input \"\"\n"},
        // Backspace, Esc and a selection cut through Ctrl keys.
        {"click 120 40; type ab; key BackSpace; key Ctrl+A; key Ctrl+X; key Escape",
         "TouchBegin input\nTouchEnd input\nClick input 1\n"
         "TextChanged input \"a\"\nTextChanged input \"ab\"\nTextChanged input \"a\"\n"
         "TextChanged input \"a\"\nTextChanged input \"\"\nTextChanged input \"\"\n"
         "window 0 0\ntext input \"\"\n"},
    };
    // In the second case the text goes through "a", "ab", "a" and empty. Successive TextChanged
    // lines may repeat the same text, so they count edit events and not distinct values.
    for (const Case& c : cases) {
        std::ostringstream lines;
        ASSERT_EQ(fuishot::RunScript(pkg, "Form", c.script, "", lines, err), fuishot::kOk) << c.script << err.str();
        EXPECT_EQ(lines.str(), c.expected) << c.script;
    }
    // An unknown key name, a key or type command with nothing after it, and a modifier without a
    // key are all usage errors.
    for (const char* bad : {"key Nokey", "key", "type", "key Ctrl+"}) {
        std::ostringstream ignored;
        EXPECT_EQ(fuishot::RunScript(pkg, "Form", bad, "", ignored, err), fuishot::kUsage) << bad;
    }
}

TEST(FuiShot, TextsPrintTheirContentSizesAndDrawChineseGlyphs) {
    zrtest::TempDir dir;
    ASSERT_TRUE(fuipack::writeDemo(dir.path(), nullptr));
    const std::string png = dir.path() + "/texts.png";
    std::ostringstream out, err;
    const int rc = fuishot::RenderItem(dir.path() + "/Demo", "Texts", png, 0, out, err);
    if (rc == fuishot::kNoRender) GTEST_SKIP() << err.str();
    ASSERT_EQ(rc, fuishot::kOk) << err.str();
    const std::string text = out.str();
    for (const fuipack::DemoText& t : fuipack::demoTexts()) {
        const std::string head = "GBasicTextField \"" + t.name + "\"";
        const size_t at = text.find(head);
        ASSERT_NE(at, std::string::npos) << text;
        // Cutting out the object's own line keeps the checks below from matching a later object's
        // text or size. Without a final newline find() returns npos, and substr() then simply runs
        // to the end.
        const std::string line = text.substr(at, text.find('\n', at) - at);
        EXPECT_NE(line.find("text \"" + t.text + "\""), std::string::npos) << line;
        int w = 0, h = 0;
        const size_t content = line.find(" content ");
        ASSERT_NE(content, std::string::npos) << line;
        // Both numbers must parse. The sizes only have to be positive, so the test does not depend
        // on exact font metrics.
        ASSERT_EQ(std::sscanf(line.c_str() + content, " content %dx%d", &w, &h), 2) << line;
        EXPECT_GT(w, 0) << line;
        EXPECT_GT(h, 0) << line;
    }
    cocos2d::Image image;
    ASSERT_TRUE(image.initWithImageFile(png));
    // "你好，世界" is drawn yellow in the box of "hello" (8, 8 and 100 x 24 at 20 px).
    int yellow = 0;
    // The scan covers the box plus two pixels to the right and below, 102 x 26 = 2652 pixels in
    // all. Just over 150 of them must be clearly yellow, so blended glyph edges that fail the
    // colour limits do no harm.
    for (int y = 8; y < 34; ++y)
        for (int x = 8; x < 110; ++x) {
            const uint32_t px = image.getPixelRGBA(x, y);
            if ((px >> 24) > 200 && ((px >> 16) & 0xFF) > 200 && ((px >> 8) & 0xFF) < 60) ++yellow;
        }
    EXPECT_GT(yellow, 150);
}

TEST(FuiShot, RichTextLinksPrintTheirRectanglesAndTheirClicks) {
    zrtest::TempDir dir;
    ASSERT_TRUE(fuipack::writeDemo(dir.path(), nullptr));
    const std::string pkg = dir.path() + "/Demo";
    std::ostringstream out, err;
    const int rc = fuishot::RenderItem(pkg, "Rich", dir.path() + "/rich.png", 0, out, err);
    if (rc == fuishot::kNoRender) GTEST_SKIP() << err.str();
    ASSERT_EQ(rc, fuishot::kOk) << err.str();
    // "link HREF X,Y WxH" per link piece; every demo link shows at least once.
    std::map<std::string, std::vector<int>> firstRect;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("link ", 0) != 0) continue;
        char href[64] = {0};
        int x = 0, y = 0, w = 0, h = 0;
        // %63s leaves room for the terminating zero in the 64 byte buffer. It stops at whitespace,
        // so a link target containing a space would not parse.
        ASSERT_EQ(sscanf(line.c_str(), "link %63s %d,%d %dx%d", href, &x, &y, &w, &h), 5) << line;
        EXPECT_GE(x, 10) << line;
        EXPECT_GE(y, 10) << line;
        // The text starts at x 10 and is 236 wide, so no piece of a link may reach past x 246.
        EXPECT_LE(x + w, 10 + 236) << line;
        EXPECT_GT(w, 0) << line;
        EXPECT_GT(h, 0) << line;
        // A link can be printed in several pieces. emplace() does not overwrite an existing key,
        // so the first piece is the one kept for the click.
        firstRect.emplace(href, std::vector<int>{x, y, w, h});
    }
    const std::vector<std::string> links = fuipack::demoRichLinks();
    ASSERT_EQ(firstRect.size(), links.size()) << out.str();

    // A click in the middle of each link's rectangle reports that link.
    for (const std::string& href : links) {
        const std::vector<int>& r = firstRect[href];
        std::ostringstream script, printed;
        // The printed rectangles can serve directly as pointer positions, because the script
        // places the item at the top-left of its view. A piece at 20,30 sized 40x16 would be
        // clicked at (40, 38).
        script << "click " << r[0] + r[2] / 2 << " " << r[1] + r[3] / 2;
        ASSERT_EQ(fuishot::RunScript(pkg, "Rich", script.str(), "", printed, err), fuishot::kOk) << err.str();
        EXPECT_NE(printed.str().find("ClickLink " + href + "\n"), std::string::npos) << printed.str();
    }
    // Away from every link the text itself gets the click, but no link.
    std::ostringstream printed;
    // The run must still succeed; after that only the absence of a ClickLink line is checked, not
    // the rest of the output.
    ASSERT_EQ(fuishot::RunScript(pkg, "Rich", "click 200 200", "", printed, err), fuishot::kOk);
    EXPECT_EQ(printed.str().find("ClickLink"), std::string::npos) << printed.str();
}
