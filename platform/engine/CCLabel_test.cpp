/*
 * Checks text from its bytes to its pixels: UTF-8 conversion, parsing of bitmap font descriptions,
 * line layout, drawing and the text effects. Bitmap font tests write a small font into a temporary
 * folder and load it through Label, so the expected quads can be worked out by hand; TrueType
 * tests use an installed font and mostly compare labels or allow a margin. Layout is read from the
 * glyph quads without drawing, while pixel tests render the node offscreen and count or box
 * colours. Each label test opens an autorelease pool for its labels, after the GL context where
 * there is one, so that the pool is emptied while the context still exists. The fixture then
 * clears the shared font atlases, so that no test sees another's glyphs.
 */
#include "engine/CCLabel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CCAutoreleasePool.h"
#include "engine/CCDeprecatedLabels.h"
#include "engine/CCFileUtils.h"
#include "engine/CCDirector.h"
#include "engine/CCFont.h"
#include "engine/CCFontFNT.h"
#include "engine/CCFontFreeType.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"
#include "testing/BitmapFontWriter.h"
#include "testing/OffscreenGL.h"
#include "testing/TempDir.h"

namespace {

using cocos2d::BMFontConfiguration;
using cocos2d::Color4B;
using cocos2d::Label;
using cocos2d::Rect;
using cocos2d::TextHAlignment;
using cocos2d::TextVAlignment;

// The TrueType tests depend on this font being installed. It has both Chinese and Latin glyphs,
// which the line-breaking test mixes in one text.
const char* kCjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// 'A' 6x10 at (0,0), 'B' 4x8 at (8,0), ' ' blank; line height 12.
zrtest::FntDescription SmallFont() {
    zrtest::FntDescription font;
    font.lineHeight = 12;
    font.scaleW = 32;
    font.scaleH = 16;
    // Each entry is the character, its place and size on the page, its x and y offsets, then its
    // advance. 'A' is therefore drawn 1 to the right of the pen and 2 below the line's top, and
    // moves the pen by 8.
    font.glyphs = {{U'A', 0, 0, 6, 10, 1, 2, 8, 0}, {U'B', 8, 0, 4, 8, 0, 4, 5, 0}, {U' ', 0, 0, 0, 0, 0, 0, 4, 0}};
    // The pair is ordered: 'A' after 'B' moves back by 2, while 'B' after 'A' is not kerned. The
    // layout test relies on that difference.
    font.kerning = {{U'B', U'A', -2}};
    return font;
}

class LabelTest : public ::testing::Test {
protected:
    // Atlases are cached by face and size beyond the life of a label. Left in place, they would
    // hand the next test glyphs made under this test's settings and GL context.
    void TearDown() override {
        cocos2d::FontAtlasCache::purgeCachedData();
        cocos2d::Director::destroyInstance();
    }
};

TEST(Utf8TextTest, DecodesAndEncodesCodePointsAndRefusesBadOnes) {
    struct Case {
        std::string utf8;
        bool valid;
        std::u32string points;
    };
    // The good text has characters of 1, 3 and 4 bytes, so 8 bytes have to become 3 code points.
    // Each bad text breaks one rule of UTF-8.
    const Case cases[] = {
        {"", true, U""},
        {"a\xE4\xBD\xA0\xF0\x9F\x98\x80", true, U"a\u4F60\U0001F600"},
        {"\xC0\x80", false, U""},          // overlong NUL
        {"\xED\xA0\x80", false, U""},      // surrogate
        {"\xE4\xBD", false, U""},          // cut short
        {"\xF4\x90\x80\x80", false, U""},  // beyond U+10FFFF
    };
    for (const Case& c : cases) {
        std::u32string points;
        EXPECT_EQ(cocos2d::UTF8ToUTF32(c.utf8, points), c.valid) << c.utf8.size();
        // Only the refusal is checked for bad input; what is left in the output then is not part
        // of the test.
        if (!c.valid) continue;
        EXPECT_EQ(points, c.points);
        std::string back;
        EXPECT_TRUE(cocos2d::UTF32ToUTF8(points, back));
        EXPECT_EQ(back, c.utf8);
    }
    std::string out;
    // The encoder has to refuse the same values as the decoder: ED A0 80 above would be D800, and
    // F4 90 80 80 would be 110000, one past the last code point.
    EXPECT_FALSE(cocos2d::UTF32ToUTF8(std::u32string(1, char32_t{0xD800}), out));
    EXPECT_FALSE(cocos2d::UTF32ToUTF8(std::u32string(1, char32_t{0x110000}), out));
}

TEST(BMFontConfigurationTest, ReadsWhatOurWriterWrites) {
    BMFontConfiguration config;
    std::string error;
    // The text goes straight from the writer to the parser, with no file between them, so a
    // mismatch here lies in the format and not in loading.
    ASSERT_TRUE(BMFontConfiguration::parse(zrtest::FntText(SmallFont()), config, error)) << error;
    // SmallFont() sets neither a font size nor a page name; the 16 here and the file name below
    // come from the writer's side.
    EXPECT_EQ(config.fontSize, 16);
    EXPECT_EQ(config.commonHeight, 12);
    EXPECT_EQ(config.scaleW, 32);
    ASSERT_EQ(config.pages.size(), 1u);
    EXPECT_EQ(config.pages[0], "font_0.png");
    ASSERT_EQ(config.chars.size(), 3u);
    const cocos2d::BMFontDef& b = config.chars.at(U'B');
    EXPECT_EQ(b.rect, Rect(8, 0, 4, 8));
    EXPECT_EQ(b.yOffset, 4);
    EXPECT_EQ(b.xAdvance, 5);
    // The inner parentheses are needed: without them the preprocessor would split the macro's
    // arguments at the comma inside the braces.
    EXPECT_EQ((config.kerning.at({U'B', U'A'})), -2);
}

TEST(BMFontConfigurationTest, RefusesBadNumbersAndNames) {
    // A good header with one page, numbered 0. Most char cases add a single bad line to it, so
    // that line has to be the reason for the refusal.
    const std::string common = "common lineHeight=12 base=10 scaleW=32 scaleH=32 pages=1\npage id=0 file=\"p.png\"\n";
    // The numbers sit on or past a limit: 1114112 is 0x110000, the first value after the last code
    // point, and 99999999999 does not fit in 32 bits. Page names must stay inside the font's
    // folder, so parent, absolute and backslash paths are refused.
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"no common line", "info size=12\n"},
        {"page id past the count", "common lineHeight=12 pages=1\npage id=1 file=\"p.png\"\n"},
        {"page before common", "page id=0 file=\"p.png\"\ncommon pages=1\n"},
        {"page leaving its folder", "common pages=1\npage id=0 file=\"../p.png\"\n"},
        {"absolute page", "common pages=1\npage id=0 file=\"/etc/p.png\"\n"},
        {"backslash page", "common pages=1\npage id=0 file=\"a\\p.png\"\n"},
        {"page without file", "common pages=2\npage id=0 file=\"p.png\"\n"},
        {"unterminated quote", "common pages=1\npage id=0 file=\"p.png\n"},
        {"char on a missing page", common + "char id=65 x=0 y=0 width=4 height=4 page=1\n"},
        {"negative x", common + "char id=65 x=-1 y=0 width=4 height=4\n"},
        {"huge width", common + "char id=65 x=0 y=0 width=99999999999 height=4\n"},
        {"trailing letters", common + "char id=65 x=0 y=0 width=4x height=4\n"},
        {"code past unicode", common + "char id=1114112 x=0 y=0 width=4 height=4\n"},
        {"char without id", common + "char x=0 y=0 width=4 height=4\n"},
        {"too many pages", "common pages=65\n"},
        // A later common line must not shrink the pages earlier chars point into.
        {"char without page and no pages", "common pages=0\nchar id=65 x=0 y=0 width=4 height=4\n"},
        {"second common line", common + "char id=65 x=0 y=0 width=4 height=4\ncommon pages=0\n"},
        {"binary format", std::string("BMF\x03", 4)},
    };
    for (const Case& c : cases) {
        // A new configuration for each case, so nothing read from an earlier text can hide a
        // missing line.
        BMFontConfiguration config;
        std::string error;
        EXPECT_FALSE(BMFontConfiguration::parse(c.text, config, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    BMFontConfiguration config;
    std::string error;
    // The counterpart to the refusals: the shared header is accepted with a good char line that
    // names no page. The line ends in CR LF, and the CR must not count as trailing letters after
    // the 4.
    EXPECT_TRUE(BMFontConfiguration::parse(common + "char id=65 x=0 y=0 width=4 height=4\r\n", config, error)) << error;
}

TEST_F(LabelTest, BitmapFontLaysOutLinesWithOffsetsAndKerning) {
    zrtest::TempDir dir("zr-label");
    const std::string fnt = zrtest::WriteBitmapFont(dir.path(), "small.fnt", SmallFont(), Color4B(255, 0, 0, 255));
    cocos2d::AutoreleasePool pool;
    EXPECT_EQ(Label::createWithBMFont(dir.file("missing.fnt"), "A"), nullptr);
    Label* label = Label::createWithBMFont(fnt, "AB\nBA");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getStringNumLines(), 2);
    // Widest line: "AB" 8 + 5 = 13; "BA" 5 + 8 - 2 = 11. Two lines of 12.
    EXPECT_EQ(label->getContentSize(), cocos2d::Size(13, 24));
    const auto& quads = label->getGlyphQuads();
    ASSERT_EQ(quads.size(), 4u);
    // 'A' on line 0: x = offset 1, top 24 - yoffset 2 = 22, 10 high.
    EXPECT_EQ(quads[0].quad, Rect(1, 12, 6, 10));
    EXPECT_EQ(quads[0].source, Rect(0, 0, 6, 10));
    // The pen stands at 8, the advance of 'A', and 'B' has no x offset. Its bottom is 24 - 4 - 8 =
    // 12.
    EXPECT_EQ(quads[1].quad, Rect(8, 12, 4, 8));
    // Line 1: 'B' at 0, then 'A' kerned back by 2: pen 5 - 2 + offset 1.
    EXPECT_EQ(quads[2].quad, Rect(0, 0, 4, 8));
    // The second line's top is at 12, one line height below the first, so the bottom of 'A' is 12
    // - 2 - 10 = 0.
    EXPECT_EQ(quads[3].quad, Rect(4, 0, 6, 10));

    label->setAlignment(TextHAlignment::RIGHT);
    EXPECT_EQ(label->getGlyphQuads()[2].quad.origin.x, 2.f);  // line "BA" is 11 wide in 13

    // Wrapping at spaces: "AB AB" in 16 points puts the second word on line 2.
    label->setAlignment(TextHAlignment::LEFT);
    label->setString("AB AB");
    // "AB" is 13 wide and the space 4 more, so a second "AB" would reach 30. The content stays 13
    // wide and not 16, as this width only wraps and the space at the break does not count.
    label->setMaxLineWidth(16);
    EXPECT_EQ(label->getStringNumLines(), 2);
    EXPECT_EQ(label->getContentSize(), cocos2d::Size(13, 24));
    EXPECT_EQ(label->getGlyphQuads()[2].quad.origin, cocos2d::Vec2(1, 0));

    // A box taller than the text: vertical centring.
    label->setMaxLineWidth(0);
    // With the wrapping width gone, only the box set next decides the size.
    label->setString("A");
    label->setDimensions(20, 40);
    label->setVerticalAlignment(TextVAlignment::CENTER);
    EXPECT_EQ(label->getContentSize(), cocos2d::Size(20, 40));
    // With the text block's top at 26, the bottom of 'A' is 26 - 2 - 10 = 14. It keeps x 1, since
    // the horizontal alignment is still left.
    EXPECT_EQ(label->getGlyphQuads()[0].quad, Rect(1, 14, 6, 10));  // top at (40 + 12) / 2 = 26
}

TEST_F(LabelTest, BitmapGlyphOutsideItsPageIsNotDrawn) {
    zrtest::TempDir dir("zr-label");
    zrtest::FntDescription font = SmallFont();
    // Its right edge would be 30 + 8 = 38 and its lower edge 10 + 8 = 18.
    font.glyphs.push_back({U'C', 30, 10, 8, 8, 0, 0, 9, 0});  // runs past the 32 x 16 page
    const std::string fnt = zrtest::WriteBitmapFont(dir.path(), "f.fnt", font, Color4B(255, 0, 0, 255));
    cocos2d::AutoreleasePool pool;
    Label* label = Label::createWithBMFont(fnt, "CA");
    ASSERT_NE(label, nullptr);
    // The glyph is left out whole, not cut to the part that lies on the page.
    ASSERT_EQ(label->getGlyphQuads().size(), 1u);
    EXPECT_EQ(label->getGlyphQuads()[0].code, U'A');
    EXPECT_EQ(label->getGlyphQuads()[0].quad.origin.x, 9.f + 1.f);  // C still advances
}

TEST_F(LabelTest, BitmapFontDrawsItsGlyphPixels) {
    zrtest::TempDir dir("zr-label");
    const std::string fnt = zrtest::WriteBitmapFont(dir.path(), "small.fnt", SmallFont(), Color4B(255, 0, 0, 255));
    // Made before the pool and the label, so that the context is there when textures are loaded
    // and is destroyed after the pool.
    zrtest::OffscreenGL gl(64, 32);
    ASSERT_TRUE(gl.ready());
    cocos2d::AutoreleasePool pool;
    Label* label = Label::createWithBMFont(fnt, "AB");
    ASSERT_NE(label, nullptr);
    // With the anchor in the lower left corner, the position is where the content box begins, and
    // quad coordinates only need the position added.
    label->setAnchorPoint(cocos2d::Vec2(0, 0));
    label->setPosition(cocos2d::Vec2(10, 5));
    const zrtest::PixelImage image = gl.renderNode(label);
    const Color4B red(255, 0, 0, 255);
    const auto box = image.boundingBoxOf(red, 8);
    // 'A' from x 11 (6 wide), 'B' from x 18 (4 wide); 'A' is 10 high from y 5 + 0.
    EXPECT_EQ(box.x, 11);
    EXPECT_EQ(box.width, 18 + 4 - 11);
    // Image rows count from the bottom here. 'A' has its bottom at 0 in the label, so the ink
    // starts at the label's own y.
    EXPECT_EQ(box.y, 5);
    EXPECT_EQ(box.height, 10);
    // 60 + 32 = 92 pixels. An exact count is possible because the glyphs are solid and drawn one
    // texel to a pixel; scaling or a half-pixel shift would blur the edges and change it.
    EXPECT_EQ(image.countOf(red, 8), 6u * 10u + 4u * 8u);
    // The node colour tints the glyphs; opacity 0 hides them.
    label->setColor(cocos2d::Color3B(0, 0, 0));
    // Red times black is black, so no red is left although the glyphs are still drawn.
    EXPECT_EQ(gl.renderNode(label).countOf(red, 8), 0u);
    label->setColor(cocos2d::Color3B::WHITE);
    label->setOpacity(0);
    EXPECT_EQ(gl.renderNode(label).countOf(red, 8), 0u);
}

// Name labels are bitmap-font labels coloured with the text colour: it tints
// the glyphs, under the node colour; char-map glyphs keep their own colours.
TEST_F(LabelTest, TextColourTintsBitmapFontGlyphsButNotCharMapGlyphs) {
    zrtest::TempDir dir("zr-label");
    // White glyphs, so the colour that comes out is the tint itself.
    const std::string fnt = zrtest::WriteBitmapFont(dir.path(), "white.fnt", SmallFont(), Color4B::WHITE);
    zrtest::OffscreenGL gl(64, 32);
    ASSERT_TRUE(gl.ready());
    cocos2d::AutoreleasePool pool;
    Label* label = Label::createWithBMFont(fnt, "AB");
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint(cocos2d::Vec2(0, 0));
    label->setPosition(cocos2d::Vec2(10, 5));
    const size_t ink = 6u * 10u + 4u * 8u;
    EXPECT_EQ(gl.renderNode(label).countOf(Color4B::WHITE, 8), ink);
    const Color4B green(0, 255, 0, 255), red(255, 0, 0, 255);
    label->setTextColor(green);
    zrtest::PixelImage image = gl.renderNode(label);
    EXPECT_EQ(image.countOf(green, 8), ink);
    // A wider tolerance than above makes this stricter: even pixels only roughly white would be
    // counted.
    EXPECT_EQ(image.countOf(Color4B::WHITE, 60), 0u);
    label->setTextColor(Color4B(255, 255, 0, 255));
    label->setColor(cocos2d::Color3B(255, 0, 255));
    // The two colours multiply channel by channel: yellow (255, 255, 0) under magenta (255, 0,
    // 255) leaves (255, 0, 0).
    EXPECT_EQ(gl.renderNode(label).countOf(red, 8), ink);

    // A 2 x 2 white cell for '0'.
    const std::vector<unsigned char> px(2 * 2 * 4, 255);
    auto* cell = new cocos2d::Image();
    ASSERT_TRUE(cell->initWithRawData(px.data(), static_cast<ssize_t>(px.size()), 2, 2));
    const std::string grid = dir.path() + "/cell.png";
    ASSERT_TRUE(cell->saveToFile(grid));
    cell->release();
    // The image is exactly one cell, so '0' is the only character this font has.
    Label* digits = Label::createWithCharMap(grid, 2, 2, '0');
    ASSERT_NE(digits, nullptr);
    digits->setString("0");
    // The 2 x 2 cell becomes 16 x 16 pixels, which puts the sample at (8, 8) well away from its
    // edges.
    digits->setScale(8);
    digits->setAnchorPoint(cocos2d::Vec2(0, 0));
    digits->setTextColor(green);
    EXPECT_TRUE(zrtest::PixelImage::near(gl.renderNode(digits).colourAt(8, 8), Color4B::WHITE));
}

TEST_F(LabelTest, TrueTypeTextDrawsInsideItsContentSize) {
    zrtest::OffscreenGL gl(128, 48);
    ASSERT_TRUE(gl.ready());
    cocos2d::AutoreleasePool pool;
    EXPECT_EQ(Label::createWithTTF("x", "/no/such/font.ttf", 12), nullptr);
    Label* label = Label::createWithTTF("你好 Ab", kCjkFont, 20);
    ASSERT_NE(label, nullptr);
    const cocos2d::Size size = label->getContentSize();
    // The limits are loose because the advances belong to the font: two Chinese characters of
    // about 20 each, then a space and two Latin letters.
    EXPECT_GT(size.width, 60.f);
    EXPECT_LT(size.width, 110.f);
    EXPECT_GE(size.height, 20.f);
    label->setAnchorPoint(cocos2d::Vec2(0, 0));
    label->setPosition(cocos2d::Vec2(4, 4));
    const zrtest::PixelImage image = gl.renderNode(label);
    // The tolerance of 60 takes in smoothed edge pixels that are not fully white.
    const auto box = image.boundingBoxOf(Color4B(255, 255, 255, 255), 60);
    ASSERT_FALSE(box.empty());
    EXPECT_GE(box.x, 4);
    EXPECT_GE(box.y, 4);
    // One pixel of slack, since the width is cut to a whole number and edge pixels can be partly
    // covered.
    EXPECT_LE(box.x + box.width, 4 + static_cast<int>(size.width) + 1);
    EXPECT_LE(box.y + box.height, 4 + static_cast<int>(size.height) + 1);
    // The ink spans most of the text width (the last glyph reaches near the end).
    EXPECT_GT(box.width, static_cast<int>(size.width) - 6);
    // Same face and size: one shared atlas.
    Label* other = Label::createWithTTF("好", kCjkFont, 20);
    ASSERT_NE(other, nullptr);
    // The pointers are compared, because equal contents would not show that the atlas is shared.
    EXPECT_EQ(other->getFontAtlas(), label->getFontAtlas());
    // Text colour.
    label->setTextColor(Color4B(0, 255, 0, 255));
    const zrtest::PixelImage green = gl.renderNode(label);
    EXPECT_GT(green.countOf(Color4B(0, 255, 0, 255), 60), 10u);
    // The second render must hold no white, which shows that the colour applies to glyphs already
    // in the atlas as well.
    EXPECT_EQ(green.countOf(Color4B(255, 255, 255, 255), 60), 0u);
}

TEST_F(LabelTest, TrueTypeTabIsBlankAndFourSpacesWide) {
    zrtest::OffscreenGL gl(128, 48);
    ASSERT_TRUE(gl.ready());
    cocos2d::AutoreleasePool pool;
    Label* tab = Label::createWithTTF("a\tb", kCjkFont, 20);
    Label* spaces = Label::createWithTTF("a    b", kCjkFont, 20);
    ASSERT_TRUE(tab != nullptr && spaces != nullptr);
    // Only the widths can be compared; a pixel of difference is allowed for rounding.
    EXPECT_NEAR(tab->getContentSize().width, spaces->getContentSize().width, 1.0f);
    // Tabs with nothing around them, so any ink found would have to come from the tab itself, such
    // as a box drawn for a character the font lacks.
    Label* alone = Label::createWithTTF("\t\t", kCjkFont, 20);
    ASSERT_NE(alone, nullptr);
    alone->setAnchorPoint(cocos2d::Vec2(0, 0));
    alone->setPosition(cocos2d::Vec2(4, 4));
    EXPECT_EQ(gl.renderNode(alone).countOf(Color4B(255, 255, 255, 255), 60), 0u);
}

TEST_F(LabelTest, TrueTypeOutlineBordersTheGlyphs) {
    zrtest::OffscreenGL gl(96, 48);
    ASSERT_TRUE(gl.ready());
    cocos2d::AutoreleasePool pool;
    Label* plain = Label::createWithTTF("好", kCjkFont, 24);
    ASSERT_NE(plain, nullptr);
    Label* label = Label::createWithTTF("好", kCjkFont, 24);
    ASSERT_NE(label, nullptr);
    label->enableOutline(Color4B(255, 0, 0, 255), 2);
    EXPECT_EQ(label->getOutlineSize(), 2);
    // The border is part of the rendered glyphs, so this label needs an atlas of its own. Changing
    // the shared one would put a border on the plain label too.
    EXPECT_NE(label->getFontAtlas(), plain->getFontAtlas());
    EXPECT_FALSE(label->getOutlineQuads().empty());
    // The border needs room above and below, so the line grows with it.
    EXPECT_GT(label->getContentSize().height, plain->getContentSize().height);
    label->setAnchorPoint(cocos2d::Vec2(0, 0));
    label->setPosition(cocos2d::Vec2(8, 8));
    // A blue background, so that neither the red border nor the white fill can be mistaken for it.
    const zrtest::PixelImage image = gl.renderNode(label, cocos2d::Color4F(0, 0, 1, 1));
    const auto red = image.boundingBoxOf(Color4B(255, 0, 0, 255), 40);
    const auto white = image.boundingBoxOf(Color4B(255, 255, 255, 255), 40);
    ASSERT_FALSE(red.empty());
    ASSERT_FALSE(white.empty());
    // The border surrounds the fill on every side.
    EXPECT_LT(red.x, white.x);
    EXPECT_LT(red.y, white.y);
    EXPECT_GT(red.x + red.width, white.x + white.width);
    EXPECT_GT(red.y + red.height, white.y + white.height);
    // Switching the border off draws no red.
    label->disableEffect();
    // The border's quads must go at once, before anything is drawn again.
    EXPECT_TRUE(label->getOutlineQuads().empty());
    EXPECT_EQ(gl.renderNode(label, cocos2d::Color4F(0, 0, 1, 1)).countOf(Color4B(255, 0, 0, 255), 40), 0u);
}

TEST_F(LabelTest, TrueTypeSizesAreClampedAndBadUtf8StopsTheText) {
    cocos2d::AutoreleasePool pool;
    Label* label = Label::createWithTTF("A", kCjkFont, 100000.f);
    ASSERT_NE(label, nullptr);
    // Asks the font behind the atlas for its size, since that is the size the glyphs are really
    // made at.
    auto* font = dynamic_cast<cocos2d::FontFreeType*>(label->getFontAtlas()->getFont());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getFontSize(), cocos2d::FontFreeType::MAX_SIZE);
    // The literal is split because C is a hex digit and would otherwise be read as part of the
    // escape. The byte FF never occurs in UTF-8, so the text ends after "AB" and the C is lost,
    // leaving two letters.
    label->setString(std::string("AB\xff" "C"));
    EXPECT_EQ(label->getStringLength(), 2u);
}

TEST_F(LabelTest, SystemFontsComeFromFontconfigByName) {
    cocos2d::AutoreleasePool pool;
    const std::string wqy = Label::findSystemFontFile("WenQuanYi Micro Hei");
    EXPECT_NE(wqy.find("wqy-microhei"), std::string::npos) << wqy;
    // The empty name and unknown names still give a face that has Chinese glyphs.
    EXPECT_EQ(Label::findSystemFontFile(""), wqy);
    EXPECT_FALSE(Label::findSystemFontFile("No Such Family 42").empty());

    // Asks for 300, above the upper limit of 256, with the empty family name that stands for the
    // default face.
    Label* label = Label::createWithSystemFont("系统字体", "", 300.f);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLabelType(), Label::LabelType::STRING_TEXTURE);
    EXPECT_EQ(label->getSystemFontSize(), 256.f);  // clamped before rendering
    label->setSystemFontSize(16);
    EXPECT_EQ(label->getSystemFontSize(), 16.f);
    EXPECT_EQ(label->getGlyphQuads().size(), 4u);
    // Same face and size as a TrueType label of that file: one shared atlas.
    Label* ttf = Label::createWithTTF("字", wqy, 16);
    ASSERT_NE(ttf, nullptr);
    // A system-font label takes the same way to its glyphs as a TrueType label, so the file and
    // the size alone decide the atlas.
    EXPECT_EQ(ttf->getFontAtlas(), label->getFontAtlas());

    // During a script call the font fontconfig found is opened as a font (a
    // new size looks its file up again), but its bytes are no script's to read.
    cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    // Holds until the end of the test, so everything below runs as if a script had called it.
    cocos2d::FileUtils::ScriptConfinement script(true);
    EXPECT_TRUE(files->getDataFromFile(wqy).isNull());
    EXPECT_TRUE(files->getStringFromFile(wqy).empty());
    EXPECT_FALSE(files->isFileExist(wqy));
    // 23 has not been used in this test, so no cached atlas can answer and the file has to be
    // opened under the scripts' rule. The 25 further down serves the same purpose.
    Label* scripts = Label::createWithTTF("字", wqy, 23);
    ASSERT_NE(scripts, nullptr);
    // The path shows that the font itself was opened, and no other face put in its place.
    EXPECT_EQ(scripts->getTTFConfig().fontFilePath, wqy);
    EXPECT_EQ(scripts->getGlyphQuads().size(), 1u);
    Label* system = Label::createWithSystemFont("字", "", 25);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getGlyphQuads().size(), 1u);
}

// A TrueType label of the older kind reads its font file again at every
// setter: a font a script named is read under the scripts' rule then, though
// no script call runs any more; one the client named is read from anywhere.
TEST_F(LabelTest, AFontAScriptNamedIsReadAgainUnderItsRule) {
    cocos2d::AutoreleasePool pool;
    zrtest::TempDir out("zr-label-out");
    // Read before any confinement begins, so the client's right to read from anywhere applies.
    const cocos2d::Data font = cocos2d::FileUtils::getInstance()->getDataFromFile(kCjkFont);
    ASSERT_FALSE(font.isNull());
    // A copy in a temporary folder is a font that neither the scripts' folders nor fontconfig
    // should account for.
    out.write("f.ttf", std::string(reinterpret_cast<const char*>(font.getBytes()), static_cast<size_t>(font.getSize())));
    const std::string outside = out.file("f.ttf");
    cocos2d::LabelTTF* clients = cocos2d::LabelTTF::create("字", outside, 16);
    ASSERT_NE(clients, nullptr);
    // Any setter would do: it makes the label build its text again and so read the font file
    // again.
    clients->setFlippedX(true);
    EXPECT_EQ(clients->getRenderLabel()->getTTFConfig().fontFilePath, outside);
    // The client's atlas of that file is no way around the rule either.
    cocos2d::LabelTTF* scripts = nullptr;
    {
        cocos2d::FileUtils::ScriptConfinement script(true);
        // The same file and size as the client's label, so an atlas for it already exists when the
        // script asks.
        scripts = cocos2d::LabelTTF::create("字", outside, 16);
        // The script still gets a label, but in another font: creation does not fail, and the path
        // is not the one it named.
        ASSERT_NE(scripts, nullptr);
        EXPECT_NE(scripts->getRenderLabel()->getTTFConfig().fontFilePath, outside);
    }
    // The confinement ended with the block above, so the label itself must remember that a script
    // named its font.
    scripts->setFlippedX(true);
    EXPECT_NE(scripts->getRenderLabel()->getTTFConfig().fontFilePath, outside);
}

TEST_F(LabelTest, BreaksChineseAnywhereLatinAtSpacesAndNotWhenWrapIsOff) {
    cocos2d::AutoreleasePool pool;
    Label* label = Label::createWithTTF("", kCjkFont, 16);
    ASSERT_NE(label, nullptr);
    // At about 16 pixels a character, three Chinese characters take 48 of the 50 and a fourth
    // would need 64. A width of 0 sets no limit, so the last case breaks only at its newline.
    struct Case {
        const char* text;
        float width;
        bool wrap;
        std::vector<std::u32string> lines;
    } cases[] = {
        {"一二三四五六", 50, true, {U"一二三", U"四五六"}},
        {"hello world again", 60, true, {U"hello", U"world", U"again"}},
        {"中文abc def", 70, true, {U"中文abc", U"def"}},
        {"一二三四五六", 50, false, {U"一二三四五六"}},
        {"a\nb", 0, true, {U"a", U"b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // One label serves all cases, so wrapping, width and text are set again each time and
        // nothing is left from the case before.
        label->enableWrap(c.wrap);
        label->setDimensions(c.width, 0);
        label->setString(c.text);
        EXPECT_EQ(label->getStringNumLines(), static_cast<int>(c.lines.size()));
        std::vector<std::u32string> got(static_cast<size_t>(label->getStringNumLines()));
        // Sorts the glyphs back into their lines. Spaces have no quad, so the expected lines hold
        // none, neither at the breaks nor inside.
        for (const auto& q : label->getGlyphQuads()) got[static_cast<size_t>(q.line)].push_back(q.code);
        EXPECT_EQ(got, c.lines);
    }
}

TEST_F(LabelTest, OverflowModesDecideTheContentSize) {
    cocos2d::AutoreleasePool pool;
    // Twenty characters of about 16 pixels. In a box 60 wide they need seven lines, far more than
    // the 30 pixels of height can hold, so every mode has something to decide.
    const std::string text = "一二三四五六七八九十一二三四五六七八九十";
    Label* free = Label::createWithTTF(text, kCjkFont, 16);
    ASSERT_NE(free, nullptr);
    // Counted without a box, as the number of glyphs when nothing is cut off.
    const size_t allGlyphs = free->getGlyphQuads().size();
    struct Case {
        Label::Overflow mode;
        float expectWidth, expectHeight;  // < 0: follows the text
        bool allGlyphs;
        bool shrunk;
    } cases[] = {
        {Label::Overflow::NONE, 60, 30, true, false},
        {Label::Overflow::CLAMP, 60, 30, false, false},
        {Label::Overflow::RESIZE_HEIGHT, 60, -1, true, false},
        {Label::Overflow::SHRINK, 60, 30, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Label* label = Label::createWithTTF(text, kCjkFont, 16);
        ASSERT_NE(label, nullptr);
        label->setOverflow(c.mode);
        label->setDimensions(60, 30);
        const cocos2d::Size size = label->getContentSize();
        EXPECT_EQ(size.width, c.expectWidth);
        if (c.expectHeight < 0) {
            // Twice the box's height is enough to show that the content follows the seven lines
            // and not the 30 that was set.
            EXPECT_GT(size.height, 60.f);
        } else {
            EXPECT_EQ(size.height, c.expectHeight);
        }
        // Compared with the flag and not just tested, so CLAMP fails if it drops nothing and the
        // other modes fail if they drop anything.
        EXPECT_EQ(label->getGlyphQuads().size() == allGlyphs, c.allGlyphs);
        EXPECT_EQ(label->getRenderingScale() < 1.f, c.shrunk);
        // Only these two modes keep the glyphs in the box; the other two let them run on below it.
        // A pixel is allowed on each side for rounding.
        if (c.shrunk || c.mode == Label::Overflow::CLAMP) {
            for (const auto& q : label->getGlyphQuads()) {
                EXPECT_GE(q.quad.getMinY(), -1.f);
                EXPECT_LE(q.quad.getMaxX(), 61.f);
            }
        }
    }
}

TEST_F(LabelTest, LettersStandOverTheirGlyphs) {
    cocos2d::AutoreleasePool pool;
    Label* label = Label::createWithTTF("你 A\n好", kCjkFont, 20);
    ASSERT_NE(label, nullptr);
    const auto& quads = label->getGlyphQuads();
    ASSERT_EQ(quads.size(), 3u);
    // Letters count every character of the text, quads only the visible ones. The space is letter
    // 1 and the newline letter 3, so 'A' is letter 2 but quad 1. 5 is past the end and -1 before
    // the start; both must give null.
    struct Case {
        int index;
        int quad;  // -1: no glyph
    } cases[] = {{0, 0}, {1, -1}, {2, 1}, {3, -1}, {4, 2}, {5, -1}, {-1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        cocos2d::Sprite* letter = label->getLetter(c.index);
        if (c.quad < 0) {
            EXPECT_EQ(letter, nullptr);
            continue;
        }
        ASSERT_NE(letter, nullptr);
        EXPECT_EQ(letter->getParent(), label);
        EXPECT_EQ(label->getLetter(c.index), letter);  // made once
        // The sprite is a child of the label, so its bounding box is in label space, the same as
        // the quad.
        const Rect box = letter->getBoundingBox();
        const Rect& quad = quads[static_cast<size_t>(c.quad)].quad;
        EXPECT_NEAR(box.getMinX(), quad.getMinX(), 0.01);
        EXPECT_NEAR(box.getMinY(), quad.getMinY(), 0.01);
        EXPECT_NEAR(box.size.width, quad.size.width, 0.01);
        EXPECT_NEAR(box.size.height, quad.size.height, 0.01);
    }
    // The second line lies below the first.
    EXPECT_LT(label->getLetter(4)->getBoundingBox().getMaxY(), label->getLetter(0)->getBoundingBox().getMinY());
    // New text drops the old letters.
    label->setString("新");
    // The letters were the label's only children, so a count of 0 shows that each of them was
    // taken out.
    EXPECT_EQ(label->getChildrenCount(), 0);
}

TEST_F(LabelTest, UnderlineShadowBoldAndItalicsChangeThePixels) {
    zrtest::OffscreenGL gl(128, 48);
    ASSERT_TRUE(gl.ready());
    cocos2d::AutoreleasePool pool;
    const Color4B white(255, 255, 255, 255);
    // Every label is drawn at the same place, so boxes and counts from different images can be
    // compared directly.
    auto shoot = [&](Label* label) {
        label->setAnchorPoint(cocos2d::Vec2(0, 0));
        label->setPosition(cocos2d::Vec2(8, 8));
        return gl.renderNode(label);
    };
    Label* plain = Label::createWithTTF("江山", kCjkFont, 24);
    ASSERT_NE(plain, nullptr);
    const zrtest::PixelImage base = shoot(plain);
    const auto baseBox = base.boundingBoxOf(white, 60);
    const size_t baseInk = base.countOf(white, 60);
    ASSERT_FALSE(baseBox.empty());

    Label* under = Label::createWithTTF("江山", kCjkFont, 24);
    under->enableUnderline();
    ASSERT_EQ(under->getUnderlines().size(), 1u);
    const auto underBox = shoot(under).boundingBoxOf(white, 60);
    EXPECT_LE(underBox.y, 8 + 2);  // the bar lies at the bottom of the line
    // The bar runs the full width of the line, which is more than the ink of the glyphs alone has
    // to cover.
    EXPECT_GE(underBox.width, static_cast<int>(under->getContentSize().width) - 1);
    under->disableEffect(cocos2d::LabelEffect::UNDERLINE);
    EXPECT_TRUE(under->getUnderlines().empty());

    Label* shadow = Label::createWithTTF("江山", kCjkFont, 24);
    shadow->enableShadow(Color4B(0, 255, 0, 255), cocos2d::Size(4, -4));
    const zrtest::PixelImage shadowShot = shoot(shadow);
    const auto green = shadowShot.boundingBoxOf(Color4B(0, 255, 0, 255), 60);
    ASSERT_FALSE(green.empty());
    // The shadow is the same glyphs moved by (4, -4). Rows count from the bottom, so the -4 puts
    // it lower in the image.
    EXPECT_EQ(green.x, baseBox.x + 4);
    EXPECT_EQ(green.y, baseBox.y - 4);

    Label* bold = Label::createWithTTF("江山", kCjkFont, 24);
    bold->enableBold();
    // Drawing the glyphs again one pixel to the right widens each stroke. The margin of 20 keeps a
    // few changed edge pixels from passing as bold.
    EXPECT_GT(shoot(bold).countOf(white, 60), baseInk + 20);

    Label* italic = Label::createWithTTF("江山", kCjkFont, 24);
    italic->enableItalics();
    const auto italicBox = shoot(italic).boundingBoxOf(white, 60);
    // The shear moves the upper parts of the glyphs to the right, so the ink must reach further
    // than the upright text does.
    EXPECT_GT(italicBox.x + italicBox.width, baseBox.x + baseBox.width);

    // The node colour tints the text colour.
    plain->setTextColor(Color4B(255, 255, 0, 255));
    plain->setColor(cocos2d::Color3B(255, 0, 255));
    // Yellow text under a magenta node colour keeps only the red channel, as the bitmap font test
    // shows.
    EXPECT_GT(shoot(plain).countOf(Color4B(255, 0, 0, 255), 60), 20u);
}

// The font-sharpening switch: glyph edges move to empty or solid, the ink stays
// where it was.
TEST_F(LabelTest, FontSharpeningPushesGlyphEdgesToEmptyOrSolid) {
    // The pairs lie on a line of slope 1.5 through 128, cut off at 0 and 255. An input of 100
    // gives 128 - 28 * 1.5 = 86; 42 would give -1 and becomes 0, and 213 would give 255.5 and
    // becomes 255.
    const struct {
        uint8_t in, out;
    } curve[] = {{0, 0}, {42, 0}, {43, 1}, {100, 86}, {128, 128}, {212, 254}, {213, 255}, {255, 255}};
    for (const auto& c : curve) EXPECT_EQ(cocos2d::SharpenCoverage(c.in), c.out) << int(c.in);

    zrtest::OffscreenGL gl(128, 48);
    ASSERT_TRUE(gl.ready());
    cocos2d::AutoreleasePool pool;
    const Color4B white(255, 255, 255, 255), black(0, 0, 0, 255);
    // Makes a new label on every call, so that its glyphs come from whatever atlas the cache holds
    // at that moment.
    auto shoot = [&] {
        Label* label = Label::createWithTTF("江山", kCjkFont, 16);
        EXPECT_NE(label, nullptr);
        label->setAnchorPoint(cocos2d::Vec2(0, 0));
        label->setPosition(cocos2d::Vec2(8, 8));
        return gl.renderNode(label, cocos2d::Color4F(0, 0, 0, 1));
    };
    // The switch is a global, so the soft image is only a true baseline if nothing has turned it
    // on before.
    ASSERT_FALSE(cocos2d::g_bFontSarpening);
    const zrtest::PixelImage soft = shoot();
    cocos2d::g_bFontSarpening = true;
    cocos2d::FontAtlasCache::purgeCachedData();  // glyphs already rendered keep their look
    const zrtest::PixelImage sharp = shoot();
    // Put back before the next ASSERT, which would leave the test at once and keep sharpening on
    // for the tests after it. The sharpened atlas itself goes in TearDown().
    cocos2d::g_bFontSarpening = false;
    const size_t all = static_cast<size_t>(soft.width) * static_cast<size_t>(soft.height);
    // On an opaque black background, a pixel that is neither nearly white nor nearly black is a
    // smoothed glyph edge, so this counts the soft pixels.
    auto grey = [&](const zrtest::PixelImage& image) { return all - image.countOf(white, 4) - image.countOf(black, 4); };
    // Makes sure there are enough grey pixels to begin with, or halving their number would prove
    // nothing.
    ASSERT_GT(grey(soft), 20u);
    EXPECT_LT(grey(sharp) * 2, grey(soft));
    EXPECT_GT(sharp.countOf(white, 4), soft.countOf(white, 4));
    // What was solid stays solid: the solid ink only grows.
    const auto softBox = soft.boundingBoxOf(white, 4), sharpBox = sharp.boundingBoxOf(white, 4);
    ASSERT_FALSE(softBox.empty());
    // The sharp box has to enclose the soft one on all four sides: pixels may become solid, but
    // none that were solid may fade.
    EXPECT_LE(sharpBox.x, softBox.x);
    EXPECT_LE(sharpBox.y, softBox.y);
    EXPECT_GE(sharpBox.x + sharpBox.width, softBox.x + softBox.width);
    EXPECT_GE(sharpBox.y + sharpBox.height, softBox.y + softBox.height);
}

}  // namespace
