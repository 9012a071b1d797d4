// Bitmap fonts of packages written by fui-pack: glyph definitions, advance and
// size fallbacks, single-texture fonts, and labels drawing the glyphs.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "FuiPack.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCFont.h"
#include "engine/CCLabel.h"
#include "engine/CCTexture2D.h"
#include "fairygui/BitmapFont.h"
#include "fairygui/PackageItem.h"
#include "fairygui/UIPackage.h"
#include "testing/OffscreenGL.h"
#include "testing/TempDir.h"

using namespace fairygui;

namespace {

// Matches what writeAtlas() paints: red and alpha at 255, green and blue left at 0.
const cocos2d::Color4B kRed(255, 0, 0, 255);

// Each test paints an atlas, describes a package around it, loads it from a temporary directory
// and inspects the font the engine builds from it.
class FuiFontTest : public ::testing::Test {
protected:
    // Loaded packages and the director's scale are global, and one test sets the scale to 2.
    // Without this reset, later tests would see both.
    void TearDown() override {
        UIPackage::removeAllPackages();
        cocos2d::Director::getInstance()->setContentScaleFactor(1.f);
    }

    // A 64 x 32 atlas, red where `rects` are.
    void writeAtlas(const std::vector<cocos2d::Rect>& rects) {
        // Starts fully transparent, so an empty rects list gives a blank atlas, enough for tests
        // that look only at numbers.
        std::vector<unsigned char> rgba(64 * 32 * 4, 0);
        for (const cocos2d::Rect& r : rects)
            for (int y = static_cast<int>(r.origin.y); y < r.origin.y + r.size.height; ++y)
                for (int x = static_cast<int>(r.origin.x); x < r.origin.x + r.size.width; ++x) {
                    // Rows are 64 pixels of 4 bytes: pixel (20, 0) begins at byte 80, pixel (0, 1)
                    // at byte 256.
                    unsigned char* px = &rgba[(y * 64 + x) * 4];
                    px[0] = 255;
                    px[3] = 255;
                }
        cocos2d::Image image;
        ASSERT_TRUE(image.initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), 64, 32));
        // The name joins the package file's base name "Fonts" and the atlas item's file
        // "atlas0.png"; all three have to agree for the texture to be found.
        ASSERT_TRUE(image.saveToFile(dir.file("Fonts_atlas0.png")));
    }

    UIPackage* load(fuipack::Package& p) {
        const std::vector<uint8_t> bytes = fuipack::writePackage(p);
        std::ofstream out(dir.file("Fonts.fui"), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closed before loading, so that the buffered bytes are in the file when addPackage()
        // reads it. The path passed there has no extension.
        out.close();
        return UIPackage::addPackage(dir.file("Fonts"));
    }

    static fuipack::Item item(int type, const std::string& id, int w, int h) {
        fuipack::Item it;
        it.type = type;
        it.id = id;
        it.name = id;
        it.width = w;
        it.height = h;
        return it;
    }

    // Atlas, glyph images g1 (10 x 12, trimmed with offset 2, 3) and g2 (4 x 6).
    fuipack::Package imagePackage() {
        fuipack::Package p;
        p.id = "fonts001";
        p.name = "Fonts";
        fuipack::Item atlas = item(4, "atlas0", 64, 32);
        atlas.file = "atlas0.png";
        p.items = {atlas, item(0, "g1", 10, 12), item(0, "g2", 4, 6)};
        // The atlas holds only an 8 x 9 piece of the 10 x 12 image. With offset (2, 3) it reaches
        // 2 + 8 = 10 and 3 + 9 = 12, so the trimmed margin lies wholly at the left and top. The
        // second sprite is untrimmed and leaves those fields at their defaults.
        fuipack::Sprite s1{"g1", "atlas0", 0, 0, 8, 9, false, true, 2, 3, 10, 12};
        fuipack::Sprite s2{"g2", "atlas0", 20, 0, 4, 6};
        p.sprites = {s1, s2};
        return p;
    }

    zrtest::TempDir dir{"fui-font"};
    // Declared after dir and so destroyed before it; both are still alive while TearDown() runs.
    cocos2d::AutoreleasePool pool;
};

// Covers fonts whose glyphs are separate images, where the size, advance and rectangle are taken
// from the images if the font leaves them open.
TEST_F(FuiFontTest, GlyphImagesGiveDefinitionsAdvancesAndSize) {
    writeAtlas({{0, 0, 8, 9}, {20, 0, 4, 6}});
    fuipack::Package p = imagePackage();
    fuipack::Font f;
    // Deliberately below the glyph height of 12, so that the line height has to be raised.
    f.lineHeight = 5;
    f.tintable = true;
    f.glyphs = {
        {'A', "g1", 0, 0, 0, 1, 99, 99, 0},  // advance 0, default 0: width 10 + offset (0 + 2)
        {'B', "g2", 0, 0, 1, 0, 4, 6, 7},    // advance kept
        {'C', "nothing", 0, 0, 0, 0, 5, 5, 0},
    };
    fuipack::Item font = item(5, "font1", 0, 0);
    font.data = fuipack::writeFont(p.strings, f);
    p.items.push_back(font);
    UIPackage* pkg = load(p);
    ASSERT_NE(pkg, nullptr);

    auto* bitmapFont = dynamic_cast<BitmapFont*>(pkg->getItemAsset(pkg->getItem("font1")));
    ASSERT_NE(bitmapFont, nullptr);
    EXPECT_EQ(pkg->getItemAsset(pkg->getItem("font1")), bitmapFont);  // built once
    EXPECT_TRUE(bitmapFont->canTint());
    EXPECT_FALSE(bitmapFont->isResizable());
    // Size 0 takes the first glyph image's height; the line height is at least that.
    EXPECT_EQ(bitmapFont->getOriginalFontSize(), 12.f);
    cocos2d::FontAtlas* atlas = bitmapFont->getFontAtlas();
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getFont(), bitmapFont);
    EXPECT_EQ(atlas->getLineHeight(), 12.f);
    EXPECT_EQ(atlas->getTexture(0), pkg->getItem("atlas0")->texture);

    cocos2d::FontLetterDefinition a, b, c;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar('A', a));
    EXPECT_TRUE(a.validDefinition);
    EXPECT_EQ(a.xAdvance, 12);
    EXPECT_EQ(a.offsetX, 2.f);
    // The glyph's own offset and the trim offset add up: 1 + 3 = 4 vertically, 0 + 2 = 2
    // horizontally.
    EXPECT_EQ(a.offsetY, 4.f);
    // The size is that of the trimmed sprite; the 99 x 99 in the glyph record has no effect.
    EXPECT_EQ(cocos2d::Rect(a.U, a.V, a.width, a.height), cocos2d::Rect(0, 0, 8, 9));
    ASSERT_TRUE(atlas->getLetterDefinitionForChar('B', b));
    EXPECT_EQ(b.xAdvance, 7);
    EXPECT_EQ(cocos2d::Rect(b.U, b.V, b.width, b.height), cocos2d::Rect(20, 0, 4, 6));
    // A glyph whose image is absent is still there, invalid.
    ASSERT_TRUE(atlas->getLetterDefinitionForChar('C', c));
    EXPECT_FALSE(c.validDefinition);
}

// Checks precedence with the same g1 image: the default advance of 9 is used instead of the
// computed 12, and the given size of 20 instead of the image height of 12.
TEST_F(FuiFontTest, DefaultAdvanceAndGivenSizeWin) {
    writeAtlas({});
    fuipack::Package p = imagePackage();
    fuipack::Font f;
    f.size = 20;
    f.defaultAdvance = 9;
    f.lineHeight = 14;
    f.resizable = true;
    f.glyphs = {{'A', "g1", 0, 0, 0, 0, 0, 0, 0}};
    fuipack::Item font = item(5, "font1", 0, 0);
    font.data = fuipack::writeFont(p.strings, f);
    p.items.push_back(font);
    UIPackage* pkg = load(p);
    ASSERT_NE(pkg, nullptr);
    auto* bitmapFont = static_cast<BitmapFont*>(UIPackage::getItemAssetByURL("ui://Fonts/font1", PackageItemKind::FONT));
    ASSERT_NE(bitmapFont, nullptr);
    EXPECT_TRUE(bitmapFont->isResizable());
    EXPECT_EQ(bitmapFont->getOriginalFontSize(), 20.f);
    // The stated line height of 14 is less than the font size, so 20 is used.
    EXPECT_EQ(bitmapFont->getFontAtlas()->getLineHeight(), 20.f);
    cocos2d::FontLetterDefinition a;
    ASSERT_TRUE(bitmapFont->getFontAtlas()->getLetterDefinitionForChar('A', a));
    EXPECT_EQ(a.xAdvance, 9);
}

// Here the glyph rectangles are relative to the font's own sprite and no glyph images are
// involved.
TEST_F(FuiFontTest, SingleTextureFontCutsFromItsOwnSprite) {
    writeAtlas({});
    fuipack::Package p = imagePackage();
    fuipack::Font f;
    f.singleTexture = true;
    f.size = 16;
    f.lineHeight = 18;
    f.glyphs = {{'x', "", 2, 3, 1, 1, 6, 8, 7}, {'y', "", 10, 4, 0, 0, 4, 4, 0}};
    fuipack::Item font = item(5, "font1", 0, 0);
    font.data = fuipack::writeFont(p.strings, f);
    p.items.push_back(font);
    // The sprite carries the font's item id, which is how the font finds its region at (30, 10) in
    // the atlas.
    p.sprites.push_back({"font1", "atlas0", 30, 10, 20, 20});
    fuipack::Item orphan = font;  // a single-texture font without its sprite record
    orphan.id = orphan.name = "font2";
    p.items.push_back(orphan);
    UIPackage* pkg = load(p);
    ASSERT_NE(pkg, nullptr);
    // Set before the font is first requested, so that its rectangles are computed at scale 2.
    cocos2d::Director::getInstance()->setContentScaleFactor(2.f);
    auto* bitmapFont = static_cast<BitmapFont*>(pkg->getItemAsset(pkg->getItem("font1")));
    ASSERT_NE(bitmapFont, nullptr);
    cocos2d::FontAtlas* atlas = bitmapFont->getFontAtlas();
    cocos2d::FontLetterDefinition x, y;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar('x', x));
    EXPECT_TRUE(x.validDefinition);
    // Sprite origin plus glyph position is (30 + 2, 10 + 3) = (32, 13). Halved by the scale this
    // is (16, 6.5), and the 6 x 8 size becomes 3 x 4. The advance of 7 below is not divided.
    EXPECT_EQ(cocos2d::Rect(x.U, x.V, x.width, x.height), cocos2d::Rect(16, 6.5f, 3, 4));
    EXPECT_EQ(x.xAdvance, 7);
    ASSERT_TRUE(atlas->getLetterDefinitionForChar('y', y));
    EXPECT_EQ(y.xAdvance, 0);  // the fallbacks belong to fonts cut from images
    EXPECT_EQ(atlas->getLineHeight(), 18.f);
    EXPECT_EQ(atlas->getTexture(0), pkg->getItem("atlas0")->texture);

    auto* orphanFont = static_cast<BitmapFont*>(pkg->getItemAsset(pkg->getItem("font2")));
    ASSERT_NE(orphanFont, nullptr);
    // x was valid from the first font, so a false flag afterwards can only come from this lookup.
    ASSERT_TRUE(orphanFont->getFontAtlas()->getLetterDefinitionForChar('x', x));
    EXPECT_FALSE(x.validDefinition);
    EXPECT_EQ(orphanFont->getFontAtlas()->getTexture(0), nullptr);
}

// Follows the glyphs to the screen: the definitions have to produce exactly the expected red
// pixels.
TEST_F(FuiFontTest, LabelDrawsThePackageGlyphs) {
    writeAtlas({{0, 0, 8, 9}, {20, 0, 4, 6}});
    fuipack::Package p = imagePackage();
    fuipack::Font f;
    f.size = 12;
    f.lineHeight = 12;
    // Both advances are given and differ from the fallbacks, so the pen positions below rest on 11
    // and 5.
    f.glyphs = {{'A', "g1", 0, 0, 0, 0, 0, 0, 11}, {'B', "g2", 0, 0, 0, 0, 0, 0, 5}};
    fuipack::Item font = item(5, "font1", 0, 0);
    font.data = fuipack::writeFont(p.strings, f);
    p.items.push_back(font);
    // Creating textures needs a current OpenGL context, so this comes before load().
    zrtest::OffscreenGL gl(64, 32);
    ASSERT_TRUE(gl.ready());
    UIPackage* pkg = load(p);
    ASSERT_NE(pkg, nullptr);
    auto* bitmapFont = static_cast<BitmapFont*>(pkg->getItemAsset(pkg->getItem("font1")));
    ASSERT_NE(bitmapFont, nullptr);
    cocos2d::Label* label = cocos2d::Label::create();
    label->setFontAtlas(bitmapFont->getFontAtlas());
    label->setString("AB");
    // Width is the sum of the advances, 11 + 5 = 16; height is one line of 12.
    EXPECT_EQ(label->getContentSize(), cocos2d::Size(16, 12));
    label->setAnchorPoint(cocos2d::Vec2(0, 0));
    // With the anchor at the bottom left, the line spans y 4 to 16 and the pen starts at x = 4,
    // which puts 'B' at 4 + 11 = 15.
    label->setPosition(cocos2d::Vec2(4, 4));
    const zrtest::PixelImage image = gl.renderNode(label);
    // 'A': 8 x 9 at offset (2, 3) -> x 6..13, top 16 - 3 = 13 so y 4..12;
    // 'B': 4 x 6 at pen 11 -> x 15..18, y 10..15.
    EXPECT_EQ(image.countOf(kRed, 8), 8u * 9u + 4u * 6u);
    const auto box = image.boundingBoxOf(kRed, 8);
    EXPECT_EQ(box.x, 6);
    EXPECT_EQ(box.width, 19 - 6);
    EXPECT_EQ(box.y, 4);
    EXPECT_EQ(box.height, 16 - 4);
}

}  // namespace
