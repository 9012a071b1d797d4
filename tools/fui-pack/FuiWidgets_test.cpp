// Image, movie-clip, graph and loader objects built from packages written by
// fui-pack: item assets, the class blocks of child entries, loader layout and
// real pixels of the demo's "Images" component.
#include <gtest/gtest.h>

#include <fstream>

#include "FuiPack.h"
#include "engine/CCAnimation.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCSkeletonNode.h"
#include "engine/CCSpriteFrame.h"
#include "engine/CCTexture2D.h"
#include "fairygui/ActionMovieClip.h"
#include "fairygui/FUISprite.h"
#include "fairygui/GComponent.h"
#include "fairygui/GGraph.h"
#include "fairygui/GImage.h"
#include "fairygui/GLoader.h"
#include "fairygui/GMovieClip.h"
#include "fairygui/PackageItem.h"
#include "fairygui/UIObjectFactory.h"
#include "fairygui/UIPackage.h"
#include "testing/LogCapture.h"
#include "testing/OffscreenGL.h"
#include "testing/TempDir.h"

using namespace fairygui;
using zrtest::LogCapture;
using zrtest::TempDir;

namespace {

// Each test builds a package in memory, writes it to a temporary directory, has the runtime load
// it, and checks the assets and objects that come out. The helpers png and load put the files in
// place, while assetPackage and loadSquare supply the contents shared by several tests. An atlas
// picture must be named after its package, as in "Widgets_a0.png" for the atlas file "a0.png" of
// "Widgets". Items, sprites and component data must be complete before load, because load
// serializes the package at once. The package registry is global and several tests reuse the name
// "Widgets", so packages are removed after each test.
class WidgetTest : public ::testing::Test {
protected:
    void TearDown() override { UIPackage::removeAllPackages(); }

    // Writes p as name.fui and registers it by its path without the extension. Returns what
    // addPackage returns, so callers check it for null before they use it.
    UIPackage* load(fuipack::Package& p, const std::string& name) {
        const std::vector<uint8_t> bytes = fuipack::writePackage(p);
        const std::string path = dir.path() + "/" + name;
        std::ofstream out(path + ".fui", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the stream; addPackage opens the same file next and must find all its
        // bytes.
        out.close();
        return UIPackage::addPackage(path);
    }

    // A w x h PNG of one colour beside the package.
    void png(const std::string& name, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
        // The cast comes first so that the product is computed in size_t and not in int.
        std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < px.size(); i += 4) px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = 255;
        // The ASSERT macros return from this helper only. The calling test goes on after a failure
        // here unless it wraps the call in ASSERT_NO_FATAL_FAILURE.
        auto* image = new cocos2d::Image();
        ASSERT_TRUE(image->initWithRawData(px.data(), static_cast<ssize_t>(px.size()), w, h));
        ASSERT_TRUE(image->saveToFile(dir.path() + "/" + name));
        image->release();
    }

    // The package "Widgets" with the 100 x 100 images "square" (red), "nine"
    // (nine-grid) and "tiles" (tiled), the 100 x 0 image "flat", the 100 x 100
    // component "box" and the 40 x 20 sound "beep".
    void loadSquare();

    TempDir dir{"fui-widgets"};
    // Declared after dir and so destroyed before it: autoreleased loaders and nodes are let go
    // while the directory object still exists. Both members outlive TearDown.
    cocos2d::AutoreleasePool pool;
};

// Fills the fields that all items share; callers set file, data, scaleOption or grid afterwards.
// The types used here are 0 image, 1 movie clip, 2 sound, 3 component, 4 atlas and 9 skeleton.
fuipack::Item item(int type, const std::string& id, const std::string& name, int w, int h) {
    fuipack::Item it;
    it.type = type;
    it.id = id;
    it.name = name;
    it.width = w;
    it.height = h;
    return it;
}

// An atlas "a0" (file a0.png), a plain image, a tiled image, a trimmed image,
// an image without a sprite and a movie clip.
fuipack::Package assetPackage() {
    fuipack::Package p;
    p.id = "wid00001";
    p.name = "Widgets";
    auto atlas = item(4, "a0", "", 64, 32);
    atlas.file = "a0.png";
    auto plain = item(0, "i0", "plain", 10, 10);
    auto tiled = item(0, "i1", "tiled", 8, 8);
    tiled.scaleOption = 2;
    // The item is 40 x 30, but its sprite below covers only 20 x 10 of the atlas, placed at (4, 6)
    // within the full picture. That difference is what gives the frame a non-zero offset.
    auto trimmed = item(0, "i2", "trimmed", 40, 30);
    auto lonely = item(0, "i3", "lonely", 5, 5);
    auto clip = item(1, "m0", "clip", 20, 16);
    // Interval 100 ms, swing on, repeat delay 250 ms. Each frame has its place and size inside the
    // 20 x 16 clip, an extra delay in ms and a sprite id; the empty id makes a blank frame. The
    // writer takes the string table of the same package that will hold the data.
    clip.data = fuipack::writeMovieClip(p.strings, 100, true, 250,
                                        {{0, 0, 10, 10, 0, "i0"}, {2, 3, 10, 8, 100, "i2"}, {0, 0, 0, 0, 50, ""}});
    p.items = {atlas, plain, tiled, trimmed, lonely, clip};
    p.sprites.push_back({"i0", "a0", 0, 0, 10, 10});
    p.sprites.push_back({"i1", "a0", 10, 0, 8, 8});
    p.sprites.push_back({"i2", "a0", 20, 0, 20, 10, false, true, 4, 6, 40, 30});
    return p;
}

// The atlas is plain red, and each image added here uses the same 10 x 10 piece of it while its
// item says 100 x 100. The layout numbers in the tests therefore come from the item's size, not
// from the sprite's.
void WidgetTest::loadSquare() {
    png("Widgets_a0.png", 64, 32, 255, 0, 0);
    auto p = assetPackage();
    p.items.push_back(item(0, "i9", "square", 100, 100));
    p.sprites.push_back({"i9", "a0", 0, 0, 10, 10});
    auto nine = item(0, "i8", "nine", 100, 100);
    nine.scaleOption = 1;
    nine.grid[0] = nine.grid[1] = 2;
    nine.grid[2] = nine.grid[3] = 6;
    p.items.push_back(nine);
    p.sprites.push_back({"i8", "a0", 0, 0, 10, 10});
    auto tiles = item(0, "i7", "tiles", 100, 100);
    tiles.scaleOption = 2;
    p.items.push_back(tiles);
    p.sprites.push_back({"i7", "a0", 0, 0, 10, 10});
    // The height of 0 is deliberate: an auto-sized loader has to replace it by its default height.
    p.items.push_back(item(0, "i6", "flat", 100, 0));
    p.sprites.push_back({"i6", "a0", 0, 0, 10, 10});
    fuipack::Component box;
    box.width = 100;
    box.height = 100;
    auto boxItem = item(3, "c5", "box", 100, 100);
    boxItem.data = fuipack::writeComponent(p.strings, box);
    p.items.push_back(boxItem);
    // A sound has a size but nothing to show, which separates taking an item's size from showing
    // its content.
    p.items.push_back(item(2, "s0", "beep", 40, 20));
    // A failure here ends only loadSquare, which is why the tests call it through
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_NE(load(p, "Widgets"), nullptr);
}

}  // namespace

TEST_F(WidgetTest, ImageAssetsOffsetsTilingAndEmptyFrames) {
    png("Widgets_a0.png", 64, 32, 255, 0, 0);
    auto p = assetPackage();
    UIPackage* pkg = load(p, "Widgets");
    ASSERT_NE(pkg, nullptr);

    // getItemAsset serves several asset types, so the cast checks the type as well as the result:
    // a missing asset and one of the wrong type both end as null.
    auto* plain = dynamic_cast<cocos2d::SpriteFrame*>(pkg->getItemAsset(pkg->getItem("i0")));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getRectInPixels(), cocos2d::Rect(0, 0, 10, 10));
    EXPECT_EQ(plain->getOffset(), cocos2d::Vec2(0, 0));
    EXPECT_EQ(pkg->getItemAsset(pkg->getItem("i0")), plain);  // built once
    cocos2d::Texture2D* atlas = plain->getTexture();
    // Has to be checked before "i1" is requested below, since building that tiled image changes
    // this same texture to repeat.
    EXPECT_EQ(atlas->getTexParameters().wrapS, cocos2d::Texture2D::WRAP_CLAMP_TO_EDGE);

    // Offset: (4 - (40 - 20) * 0.5, -(6 - (30 - 10) * 0.5)) = (-6, 4).
    auto* trimmed = dynamic_cast<cocos2d::SpriteFrame*>(pkg->getItemAsset(pkg->getItem("i2")));
    ASSERT_NE(trimmed, nullptr);
    EXPECT_EQ(trimmed->getOffset(), cocos2d::Vec2(-6, 4));
    EXPECT_EQ(trimmed->getOriginalSize(), cocos2d::Size(40, 30));

    // A tiled image switches its atlas to linear filtering and repeat wrap.
    pkg->getItemAsset(pkg->getItem("i1"));
    // The atlas was reached through "plain", so the new settings apply to every sprite cut from
    // that texture, not only to the tiled one.
    const cocos2d::Texture2D::TexParams& tp = atlas->getTexParameters();
    EXPECT_EQ(tp.minFilter, 9729u);
    EXPECT_EQ(tp.magFilter, 9729u);
    EXPECT_EQ(tp.wrapS, 10497u);
    EXPECT_EQ(tp.wrapT, 10497u);

    // An image without a sprite yields an empty frame on the shared empty texture instead of null.
    auto* lonely = dynamic_cast<cocos2d::SpriteFrame*>(pkg->getItemAsset(pkg->getItem("i3")));
    ASSERT_NE(lonely, nullptr);
    EXPECT_EQ(lonely->getTexture(), UIPackage::getEmptyTexture());
    EXPECT_EQ(lonely->getRectInPixels().size, cocos2d::Size(0, 0));
}

TEST_F(WidgetTest, MovieClipDelayUnitsSwingAndBlankFrames) {
    png("Widgets_a0.png", 64, 32, 255, 0, 0);
    auto p = assetPackage();
    UIPackage* pkg = load(p, "Widgets");
    ASSERT_NE(pkg, nullptr);
    PackageItem* clip = pkg->getItem("m0");
    auto* anim = dynamic_cast<cocos2d::Animation*>(pkg->getItemAsset(clip));
    ASSERT_NE(anim, nullptr);
    // The writer takes milliseconds and the animation holds seconds: 100 becomes 0.1, and the
    // repeat delay of 250 becomes 0.25.
    EXPECT_FLOAT_EQ(anim->getDelayPerUnit(), 0.1f);
    EXPECT_TRUE(clip->swing);
    EXPECT_FLOAT_EQ(clip->repeatDelay, 0.25f);
    EXPECT_EQ(clip->rawData, nullptr);  // freed after the build
    ASSERT_EQ(anim->getFrames().size(), 3u);
    // A frame lasts (interval + extra) / interval units: (100 + 0) / 100 = 1, (100 + 100) / 100 =
    // 2 and (100 + 50) / 100 = 1.5.
    EXPECT_FLOAT_EQ(anim->getFrames()[0]->getDelayUnits(), 1.0f);
    EXPECT_FLOAT_EQ(anim->getFrames()[1]->getDelayUnits(), 2.0f);  // extra = interval
    EXPECT_FLOAT_EQ(anim->getFrames()[2]->getDelayUnits(), 1.5f);
    cocos2d::SpriteFrame* f1 = anim->getFrames()[1]->getSpriteFrame();
    // The frame reports the clip's size, not its own 10 x 8, so frames of different sizes line up
    // in one common box.
    EXPECT_EQ(f1->getOriginalSizeInPixels(), cocos2d::Size(20, 16));
    // (2 - (20 - 10) * 0.5, -(3 - (16 - 8) * 0.5)) = (-3, 1).
    EXPECT_EQ(f1->getOffset(), cocos2d::Vec2(-3, 1));
    EXPECT_EQ(anim->getFrames()[2]->getSpriteFrame()->getTexture(), UIPackage::getEmptyTexture());
    // The second request must return the stored animation, because the raw data it was built from
    // is gone.
    EXPECT_EQ(pkg->getItemAsset(clip), anim);

    // Damaged clip data: a negative frame count gives no animation.
    fuipack::Package bad;
    bad.id = "bad00001";
    bad.name = "Bad";
    auto broken = item(1, "m9", "broken", 4, 4);
    // Written by hand because the damage lies in the count: b0 holds a valid interval, swing flag
    // and repeat delay, while b1 starts with 0xFFF0, which is -16 as a signed 16-bit number.
    fuipack::Bytes b0, b1;
    b0.i32(100).u8(0).i32(0);
    b1.u16(0xFFF0);
    broken.data = fuipack::blocks({b0, b1});
    bad.items = {broken};
    UIPackage* badPkg = load(bad, "Bad");
    ASSERT_NE(badPkg, nullptr);
    EXPECT_EQ(badPkg->getItemAsset(badPkg->getItem("m9")), nullptr);
    // Asked a second time because the first attempt has already handled the item; the answer must
    // still be null.
    EXPECT_EQ(badPkg->getItemAsset(badPkg->getItem("m9")), nullptr);
}

TEST_F(WidgetTest, AlphaCompanionBecomesTheAlphaChannelQuietly) {
    png("Widgets_a0.png", 64, 32, 255, 0, 0);
    // The companion carries "!a" before the extension and is half the atlas's size each way, so
    // the two pictures need not match in size.
    png("Widgets_a0!a.png", 32, 16, 100, 100, 100);
    auto p = assetPackage();
    UIPackage* pkg = load(p, "Widgets");
    ASSERT_NE(pkg, nullptr);
    // Starts after the first package is loaded and stays open to the end of the test, so it covers
    // the texture with a companion and the one without. A missing companion is normal and must not
    // be logged.
    LogCapture log;
    auto* texture = dynamic_cast<cocos2d::Texture2D*>(pkg->getItemAsset(pkg->getItem("a0")));
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(texture->getAlphaTexture(), nullptr);
    // The bytes read red, green, blue, alpha from the top: FF, 00, 00 and 0x64, which is the
    // companion's grey of 100.
    EXPECT_EQ(texture->getPixelRGBA(63, 31), 0xFF000064u);  // red, alpha 100 from the companion

    fuipack::Package q = assetPackage();
    // Both packages are registered at the same time, so the copy needs its own id and name, and
    // its atlas file follows the new name.
    q.id = "wid00002";
    q.name = "Plain";
    png("Plain_a0.png", 64, 32, 0, 255, 0);
    UIPackage* plainPkg = load(q, "Plain");
    ASSERT_NE(plainPkg, nullptr);
    auto* opaque = dynamic_cast<cocos2d::Texture2D*>(plainPkg->getItemAsset(plainPkg->getItem("a0")));
    ASSERT_NE(opaque, nullptr);
    EXPECT_EQ(opaque->getAlphaTexture(), nullptr);
    EXPECT_TRUE(log.lines().empty());
}

// Writes one component with four children, each with its own class block filled with non-default
// values, then reads those values back from the created objects. This ties the block layout of the
// writer to that of the reader.
TEST_F(WidgetTest, ChildBlocksOfImagesClipsGraphsAndLoaders) {
    png("Widgets_a0.png", 64, 32, 255, 0, 0);
    auto p = assetPackage();
    fuipack::Component c;
    c.width = 200;
    c.height = 100;
    fuipack::Child img;
    img.kind = 0;
    img.src = "i0";
    img.name = "img";
    fuipack::ImageSetup is;
    is.hasColor = true;
    is.color = {0x11, 0x22, 0x33, 0xFF};
    is.flip = 3;
    is.fillMethod = 4;
    is.fillOrigin = 1;
    is.fillClockwise = true;
    is.fillAmount = 0.5f;
    img.extra = fuipack::imageBlock(is);
    fuipack::Child clip;
    clip.kind = 1;
    clip.src = "m0";
    clip.name = "clip";
    fuipack::MovieClipSetup ms;
    // Beyond the clip's three frames on purpose, to check that the index is clamped to 2.
    ms.frame = 99;
    ms.playing = false;
    ms.flip = 2;
    clip.extra = fuipack::movieClipBlock(ms);
    fuipack::Child graph;
    graph.kind = 3;
    graph.name = "graph";
    // A graph has no source item to take a size from, so the entry states it. The height of 50 is
    // also what the polygon's y values are flipped against.
    graph.hasSize = true;
    graph.width = 100;
    graph.height = 50;
    fuipack::GraphSetup gs;
    gs.type = 3;
    gs.lineSize = 2;
    gs.fillColor = {255, 0, 0, 128};
    gs.hasCorners = true;
    gs.corners[0] = 4;
    // A flat list of x, y pairs with y downwards: (0, 0), (100, 0), (50, 50). After the flip, y
    // becomes 50 - y, so the first point turns into (0, 50) and the last into (50, 0).
    gs.points = {0, 0, 100, 0, 50, 50};
    graph.extra = fuipack::graphBlock(gs);
    fuipack::Child loader;
    loader.kind = 4;
    loader.name = "loader";
    loader.hasSize = true;
    loader.width = 40;
    loader.height = 40;
    fuipack::LoaderSetup ls;
    // The URL points to an image of the package being written. It is looked up when the object is
    // created, after the package has been registered.
    ls.url = "ui://Widgets/plain";
    ls.fill = 1;
    ls.align = 1;
    ls.fillMethod = 1;
    ls.fillAmount = 0.25f;
    loader.extra = fuipack::loaderBlock(p.strings, ls);
    // The order here is the child index that getChildAt uses below.
    c.children = {img, clip, graph, loader};
    auto comp = item(3, "c0", "Comp", 200, 100);
    comp.data = fuipack::writeComponent(p.strings, c);
    p.items.push_back(comp);
    UIPackage* pkg = load(p, "Widgets");
    ASSERT_NE(pkg, nullptr);
    auto* root = dynamic_cast<GComponent*>(UIPackage::createObject("Widgets", "Comp"));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->numChildren(), 4);

    auto* image = dynamic_cast<GImage*>(root->getChildAt(0));
    ASSERT_NE(image, nullptr);
    // The property packs the colour as 0xRRGGBB; the alpha of the setup is not part of it.
    EXPECT_EQ(image->getProp(ObjectPropertyId::COLOR).asInt(), 0x112233);
    EXPECT_EQ(image->getFlip(), 3);
    EXPECT_EQ(image->getFillMethod(), 4);
    EXPECT_EQ(image->getFillOrigin(), 1);
    EXPECT_TRUE(image->isFillClockwise());
    EXPECT_FLOAT_EQ(image->getFillAmount(), 0.5f);
    EXPECT_EQ(image->getSize(), cocos2d::Size(10, 10));
    // The number of vertices shows that the fill settings reached the inner sprite and shaped it,
    // not just that the getters return them.
    EXPECT_EQ(image->getContent()->getFillVertexCount(), 5);

    auto* mc = dynamic_cast<GMovieClip*>(root->getChildAt(1));
    ASSERT_NE(mc, nullptr);
    EXPECT_EQ(mc->getFrame(), 2);  // 99 clamped to the last frame
    EXPECT_FALSE(mc->isPlaying());
    EXPECT_EQ(mc->getFlip(), 2);

    auto* g = dynamic_cast<GGraph*>(root->getChildAt(2));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getType(), 3);
    EXPECT_FLOAT_EQ(g->getFillColor().a, 128 / 255.0f);
    ASSERT_NE(g->getCornerRadius(), nullptr);
    EXPECT_FLOAT_EQ(g->getCornerRadius()[0], 4);
    ASSERT_EQ(g->getPolygonPoints()->size(), 3u);
    EXPECT_EQ((*g->getPolygonPoints())[0], cocos2d::Vec2(0, 50));  // y flipped against the height
    EXPECT_EQ((*g->getPolygonPoints())[2], cocos2d::Vec2(50, 0));

    auto* l = dynamic_cast<GLoader*>(root->getChildAt(3));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getContentStatus(), 1);
    EXPECT_EQ(l->getFillMethod(), 1);  // applied after the content was loaded
    EXPECT_EQ(l->getContentSprite()->getFillVertexCount(), 4);
    // The 10 x 10 image in a 40 x 40 loader with fill 1 is scaled by min(40 / 10, 40 / 10) = 4.
    EXPECT_FLOAT_EQ(l->getContentSprite()->getScaleX(), 4.0f);
}

TEST_F(WidgetTest, LoaderLayoutTable) {
    ASSERT_NO_FATAL_FAILURE(loadSquare());

    // Images of 100 x 100: the sprite's scale, node position (y upwards) and
    // content size. A nine-grid is sized instead of scaled; a tiled image
    // keeps scale 1 and shows the content size through its texture rectangle.
    struct Case {
        // As the rows show, 0 keeps the size, 1 takes the smaller of the two ratios, 2 the
        // height's, 3 the width's, 4 each axis its own and 5 the larger one. For 200 x 50 the
        // ratios are 2 and 0.5, so fill 3 gives 2, 2 and fill 4 gives 2, 0.5.
        int fill;
        // Caps the scale at 1 on each axis: with fill 4 and 200 x 50, the ratios 2 and 0.5 become
        // 1 and 0.5.
        bool shrink;
        float w, h;
        // 0 is left or top, 1 the middle, 2 right or bottom. With y upwards, top means loader
        // height minus content height: fill 3 in 200 x 50 shows 200 x 200, so y = 50 - 200 = -150.
        // Content larger than the loader gets negative positions.
        int align, valign;
        float sx, sy;
        cocos2d::Vec2 pos;
        cocos2d::Size size;
        const char* url;
    } cases[] = {
        {1, false, 200, 100, 1, 0, 1, 1, cocos2d::Vec2(50, 0), {100, 100}, "square"},
        {5, false, 200, 100, 0, 1, 2, 2, cocos2d::Vec2(0, -50), {100, 100}, "square"},
        {4, true, 200, 50, 0, 0, 1, 0.5f, cocos2d::Vec2(0, 0), {100, 100}, "square"},
        {2, false, 200, 50, 2, 2, 0.5f, 0.5f, cocos2d::Vec2(150, 0), {100, 100}, "square"},
        {0, false, 200, 150, 0, 0, 1, 1, cocos2d::Vec2(0, 50), {100, 100}, "square"},
        {0, false, 200, 150, 2, 1, 1, 1, cocos2d::Vec2(100, 25), {100, 100}, "square"},
        {3, false, 200, 50, 0, 0, 2, 2, cocos2d::Vec2(0, -150), {100, 100}, "square"},
        {4, false, 200, 50, 1, 1, 2, 0.5f, cocos2d::Vec2(0, 0), {100, 100}, "square"},
        {5, true, 200, 50, 0, 1, 1, 1, cocos2d::Vec2(0, -25), {100, 100}, "square"},
        {1, false, 300, 300, 0, 2, 3, 3, cocos2d::Vec2(0, 0), {100, 100}, "square"},
        {1, true, 300, 300, 2, 0, 1, 1, cocos2d::Vec2(200, 200), {100, 100}, "square"},
        {4, true, 50, 200, 1, 2, 0.5f, 1, cocos2d::Vec2(0, 0), {100, 100}, "square"},
        {2, false, 50, 200, 1, 0, 2, 2, cocos2d::Vec2(-75, 0), {100, 100}, "square"},
        {4, false, 200, 50, 1, 1, 1, 1, cocos2d::Vec2(0, 0), {200, 50}, "nine"},
        {1, false, 200, 100, 1, 2, 1, 1, cocos2d::Vec2(50, 0), {100, 100}, "nine"},
        {5, false, 200, 100, 0, 0, 1, 1, cocos2d::Vec2(0, -100), {200, 200}, "tiles"},
    };
    for (const Case& c : cases) {
        // Added to each message, since all rows fail on the same source lines.
        const std::string row = std::string(c.url) + " fill " + std::to_string(c.fill) + " " +
                                std::to_string(static_cast<int>(c.w)) + "x" + std::to_string(static_cast<int>(c.h));
        // A new loader for each row, so no setting or content carries over from the row before.
        GLoader* l = GLoader::create();
        l->setSize(c.w, c.h);
        l->setFill(c.fill);
        l->setShrinkOnly(c.shrink);
        l->setAlign(c.align);
        l->setVerticalAlign(c.valign);
        // Set last, so that the content is loaded with the size, fill and alignment already in
        // place.
        l->setURL(std::string("ui://Widgets/") + c.url);
        FUISprite* s = l->getContentSprite();
        EXPECT_FLOAT_EQ(s->getScaleX(), c.sx) << row;
        EXPECT_FLOAT_EQ(s->getScaleY(), c.sy) << row;
        EXPECT_EQ(s->getPosition(), c.pos) << row;
        EXPECT_EQ(s->getContentSize(), c.size) << row;
        // With the anchor at (0, 0), the positions in the table are those of the content's lower
        // left corner.
        EXPECT_EQ(s->getAnchorPoint(), cocos2d::Vec2(0, 0)) << row;
        // The rectangle is larger than the 10 x 10 sprite: the texture repeats to fill 200 x 200
        // while the scale stays 1.
        if (std::string(c.url) == "tiles") EXPECT_EQ(s->getTextureRect(), cocos2d::Rect(0, 0, 200, 200)) << row;
    }

    // A 100 x 100 component: its scale and its position (y downwards).
    struct ComponentCase {
        // Scale follows the same rules as for images. The position is the upward y of the image
        // table, negated, minus the scaled height. First row: the content is 200 high in a loader
        // of 100, so the upward y is -50 and the result is 50 - 200 = -150. Last row: the upward y
        // is 150 - 100 = 50, giving -50 - 100 = -150.
        int fill;
        bool shrink;
        float w, h;
        int align, valign;
        float sx, sy;
        cocos2d::Vec2 pos;
    } componentCases[] = {
        {5, false, 200, 100, 0, 1, 2, 2, cocos2d::Vec2(0, -150)},
        {1, false, 200, 100, 1, 0, 1, 1, cocos2d::Vec2(50, -100)},
        {4, true, 200, 50, 2, 2, 1, 0.5f, cocos2d::Vec2(100, -50)},
        {0, false, 200, 150, 0, 0, 1, 1, cocos2d::Vec2(0, -150)},
    };
    for (const ComponentCase& c : componentCases) {
        GLoader* l = GLoader::create();
        l->setSize(c.w, c.h);
        l->setFill(c.fill);
        l->setShrinkOnly(c.shrink);
        l->setAlign(c.align);
        l->setVerticalAlign(c.valign);
        l->setURL("ui://Widgets/box");
        GComponent* child = l->getComponent();
        ASSERT_NE(child, nullptr) << c.fill;
        EXPECT_FLOAT_EQ(child->getScaleX(), c.sx) << c.fill;
        EXPECT_FLOAT_EQ(child->getScaleY(), c.sy) << c.fill;
        EXPECT_EQ(child->getPosition(), c.pos) << c.fill;
    }

    // Auto size: 50 x 30 without content, the content's size with it (a height
    // of 0 becomes 30), and an item of no shown type still sizes the loader.
    struct AutoCase {
        const char* url;
        cocos2d::Size size;
        // In these tests 1 means an image, 2 a clip, 3 an outside picture requested but not shown,
        // and 4 a sprite frame. A component leaves 0 although it is shown, so 0 alone does not
        // mean an empty loader.
        int status;
    } autoCases[] = {
        {"", {50, 30}, 0},
        {"ui://Widgets/square", {100, 100}, 1},
        {"ui://Widgets/flat", {100, 30}, 1},
        {"ui://Widgets/beep", {40, 20}, 0},
        {"ui://Widgets/box", {100, 100}, 0},
    };
    for (const AutoCase& c : autoCases) {
        GLoader* l = GLoader::create();
        l->setAutoSize(true);
        l->setURL(c.url);
        EXPECT_EQ(l->getSize(), c.size) << c.url;
        EXPECT_EQ(l->getContentStatus(), c.status) << c.url;
        // The loader has taken the content's size, so the image needs neither scaling nor an
        // offset. The other rows have no image to check.
        if (c.status == 1) {
            EXPECT_FLOAT_EQ(l->getContentSprite()->getScaleX(), 1) << c.url;
            EXPECT_EQ(l->getContentSprite()->getPosition(), cocos2d::Vec2(0, 0)) << c.url;
        }
    }
    GLoader* autoSized = GLoader::create();
    autoSized->setAutoSize(true);
    // No URL has been set yet: turning auto size on is enough to apply the default size.
    EXPECT_EQ(autoSized->getSize(), cocos2d::Size(50, 30));
    autoSized->setURL("ui://Widgets/square");
    EXPECT_EQ(autoSized->getSize(), cocos2d::Size(100, 100));
    autoSized->setURL("ui://Widgets/none");
    EXPECT_EQ(autoSized->getContentStatus(), 0);

    // A clip plays without swing in a loader; the same URL does not reload.
    GLoader* clip = GLoader::create();
    clip->setURL("ui://Widgets/clip");
    EXPECT_EQ(clip->getContentStatus(), 2);
    ASSERT_NE(clip->getPlayAction(), nullptr);
    cocos2d::Animation* anim = clip->getPlayAction()->getAnimation();
    clip->setURL("ui://Widgets/clip");
    EXPECT_EQ(clip->getPlayAction()->getAnimation(), anim);
    // The steps add up to 2.4 s, while one pass takes (1 + 2 + 1.5) * 0.1 = 0.45 s. That is well
    // past the point where a swinging clip would turn round, and the item itself does have swing
    // set.
    for (int i = 0; i < 8; ++i) clip->getPlayAction()->step(0.3f);
    EXPECT_FALSE(clip->getPlayAction()->isReversed());

    // A sprite frame given directly; an empty URL removes it.
    auto* frame = cocos2d::SpriteFrame::createWithTexture(UIPackage::getEmptyTexture(), cocos2d::Rect(0, 0, 2, 2));
    // Replaces the clip without any package item, so the source size comes from the frame.
    clip->setSpriteFrameIcon(frame);
    EXPECT_EQ(clip->getContentStatus(), 4);
    EXPECT_EQ(clip->getSpriteFrameIcon(), frame);
    EXPECT_EQ(clip->sourceSize, cocos2d::Size(2, 2));
    clip->setURL("");
    EXPECT_EQ(clip->getContentStatus(), 0);
    EXPECT_EQ(clip->getSpriteFrameIcon(), nullptr);
}

TEST_F(WidgetTest, LoaderOutlivesItsImagesPackage) {
    // A shown image keeps its item when the package goes: a later resize
    // still lays it out, and a new URL from the gone package shows nothing.
    ASSERT_NO_FATAL_FAILURE(loadSquare());
    GLoader* l = GLoader::create();
    // The test's own reference to the loader, given back by the release at the end.
    l->retain();
    l->setSize(200, 100);
    l->setFill(1);
    l->setAlign(1);
    l->setURL("ui://Widgets/square");
    ASSERT_EQ(l->getContentStatus(), 1);
    UIPackage::removePackage("Widgets");
    // Needs the item's source size after its package was removed: min(100 / 100, 50 / 100) = 0.5,
    // and the 50 wide picture is centred at (100 - 50) / 2 = 25.
    l->setSize(100, 50);
    EXPECT_FLOAT_EQ(l->getContentSprite()->getScaleX(), 0.5f);
    EXPECT_EQ(l->getContentSprite()->getPosition(), cocos2d::Vec2(25, 0));
    l->setURL("ui://Widgets/none");
    EXPECT_EQ(l->getContentStatus(), 0);
    l->release();
}

TEST_F(WidgetTest, OutsideImagesStayInsideTheResourceRoot) {
    // The file exists, so for the absolute path in the list it is the form of the URL, not a
    // missing picture, that keeps it from showing.
    png("outside.png", 20, 10, 0, 0, 255);
    GLoader* l = GLoader::create();
    // An absolute path, a path that starts by climbing up, one that goes down one level and then
    // up two, and a web address.
    for (const std::string& bad : {dir.path() + "/outside.png", std::string("../outside.png"),
                                  std::string("a/../../outside.png"), std::string("http://example.com/a.png")}) {
        l->setURL(bad);
        EXPECT_EQ(l->getContentStatus(), 3) << bad;  // requested, nothing shown
        EXPECT_EQ(l->getSpriteFrameIcon(), nullptr) << bad;
    }
    cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    // FileUtils is a singleton shared with other tests, so its search paths are saved here and
    // restored at the end.
    const std::vector<std::string> saved = files->getOriginalSearchPaths();
    files->addSearchPath(dir.path());
    // The same picture by its plain name, now found through a search path; the loader that refused
    // the other forms accepts it.
    l->setURL("outside.png");
    EXPECT_EQ(l->getContentStatus(), 4);
    EXPECT_EQ(l->sourceSize, cocos2d::Size(20, 10));
    files->setSearchPaths(saved);
}

TEST_F(WidgetTest, DemoImagesDrawTheirColours) {
    ASSERT_TRUE(fuipack::writeDemo(dir.path(), nullptr));
    ASSERT_NE(UIPackage::addPackage(dir.path() + "/Demo"), nullptr);
    auto* images = dynamic_cast<GComponent*>(UIPackage::createObject("Demo", "Images"));
    ASSERT_NE(images, nullptr);
    zrtest::OffscreenGL gl(256, 128);
    // Without a GL context only the pixel checks are skipped; writing, loading and creating the
    // demo have been tested by then.
    if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
    // The picture's y runs upwards and the component's content hangs down from its position, so y
    // = 128 puts its top at the top of the 128 high picture.
    images->displayObject()->setPosition(0, 128);
    zrtest::PixelImage img = gl.renderNode(images->displayObject());
    for (const auto& [name, colour] : fuipack::demoImagesColours()) {
        GObject* child = images->getChild(name);
        ASSERT_NE(child, nullptr) << name;
        const int cx = static_cast<int>(child->getX() + child->getWidth() / 2);
        // Children count y downwards from the top, so the centre's row in the picture is 128 minus
        // it.
        const int cy = 128 - static_cast<int>(child->getY() + child->getHeight() / 2);
        const cocos2d::Color4B want(colour.r, colour.g, colour.b, 255);
        // The tolerance of 8 leaves room for small rounding differences in the drawn colour.
        EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(cx, cy), want, 8))
            << name << " at " << cx << "," << cy << ": " << int(img.colourAt(cx, cy).r) << " "
            << int(img.colourAt(cx, cy).g) << " " << int(img.colourAt(cx, cy).b);
    }
    // The clip shows its next frame (cyan) after one interval.
    auto* clip = dynamic_cast<GMovieClip*>(images->getChild("clip"));
    ASSERT_NE(clip, nullptr);
    // Slightly more than the 0.1 s interval, so that rounding cannot leave the clip on its first
    // frame.
    clip->getPlayAction()->step(0.1001f);
    // The earlier picture is a copy of the pixels, so the new frame shows only after drawing
    // again.
    img = gl.renderNode(images->displayObject());
    const int cx = static_cast<int>(clip->getX() + 4), cy = 128 - static_cast<int>(clip->getY() + 8);
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(cx, cy), cocos2d::Color4B(0, 255, 255, 255), 8));
    // The nine-grid keeps blue corners.
    GObject* nine = images->getChild("nine");
    // Samples the second pixel from the left and from the top, which lies inside the unscaled
    // corner.
    EXPECT_TRUE(zrtest::PixelImage::near(
        img.colourAt(static_cast<int>(nine->getX()) + 1, 128 - static_cast<int>(nine->getY()) - 2),
        cocos2d::Color4B(0, 0, 255, 255), 8));
}

TEST_F(WidgetTest, LoaderShowsAComponentAndFollowsItsSize) {
    png("Widgets_a0.png", 64, 32, 255, 0, 0);
    auto p = assetPackage();
    fuipack::Component sub;
    sub.width = 30;
    sub.height = 20;
    auto subItem = item(3, "c1", "Sub", 30, 20);
    subItem.data = fuipack::writeComponent(p.strings, sub);
    p.items.push_back(subItem);
    ASSERT_NE(load(p, "Widgets"), nullptr);

    GLoader* l = GLoader::create();
    l->setSize(100, 60);
    l->setAlign(1);
    l->setVerticalAlign(1);
    l->setURL("ui://Widgets/Sub");
    GComponent* child = l->getComponent();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(l->getContentStatus(), 0);
    // Top-down: x = floor((100 - 30) / 2), y = floor(-20 - (60 - 20) / 2).
    EXPECT_EQ(child->getPosition(), cocos2d::Vec2(35, -40));
    // Keeps the child alive after the loader drops it, so that its position can still be checked.
    // Released once those checks are done.
    child->retain();
    // A size change of the child makes the loader place it again (by the
    // item's source size).
    child->setPosition(1, 1);
    // The move to (1, 1) just before makes the loader's work visible: only a new layout can bring
    // back (35, -40). The values stay the same because they come from the item's 30 x 20, not from
    // the new 50 x 30.
    child->setSize(50, 30);
    EXPECT_EQ(child->getPosition(), cocos2d::Vec2(35, -40));
    l->setURL("");
    EXPECT_EQ(l->getComponent(), nullptr);
    child->setPosition(1, 1);
    child->setSize(10, 10);  // no longer the loader's: nothing reaches it
    EXPECT_EQ(child->getPosition(), cocos2d::Vec2(1, 1));
    child->release();

    GLoader* autoSized = GLoader::create();
    autoSized->setAutoSize(true);
    autoSized->setURL("ui://Widgets/Sub");
    EXPECT_EQ(autoSized->getSize(), cocos2d::Size(30, 20));
    // With no free space left the position is simply minus the height, since y points down and the
    // content hangs below the loader's origin.
    EXPECT_EQ(autoSized->getComponent()->getPosition(), cocos2d::Vec2(0, -20));
}

TEST_F(WidgetTest, SkeletonLoaderLooksForItsAtlasAndKeepsTheLayout) {
    fuipack::Package p;
    p.id = "skl00001";
    p.name = "Skel";
    auto withDot = item(9, "k0", "hero", 40, 80);
    withDot.file = "hero.skel";
    auto noDot = item(9, "k1", "plain", 10, 10);
    noDot.file = "plain";
    p.items = {withDot, noDot};
    // Loaded by a relative path: skeleton files are looked up through the search paths.
    ASSERT_NE(load(p, "Skel"), nullptr);
    // The call to load was needed only to write the file; the package is dropped so that it can be
    // added again by its relative name.
    UIPackage::removeAllPackages();
    cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    const std::vector<std::string> saved = files->getOriginalSearchPaths();
    files->addSearchPath(dir.path(), true);
    ASSERT_NE(UIPackage::addPackage("Skel"), nullptr);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // loader looks for it.
    std::ofstream(dir.path() + "/hero.atlas.txt") << "atlas";

    GLoader3D* l = GLoader3D::create();
    l->setSize(80, 80);
    l->setURL("ui://Skel/hero");
    // "hero.atlas" does not exist yet, so the name with ".txt" is taken. Once both files exist,
    // the loader below picks "hero.atlas".
    EXPECT_EQ(l->getAtlasPath(), "hero.atlas.txt");
    EXPECT_EQ(l->sourceSize, cocos2d::Size(40, 80));
    // The skeleton node sits in the container: packed data by its extension,
    // its own colour until property 2 changes it.
    cocos2d::SkeletonNode* node = l->getContent();
    // The test writes no skeleton data, only atlas files; the node must be created and set up all
    // the same.
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getParent(), l->getContainer());
    EXPECT_TRUE(node->isBinary());
    EXPECT_EQ(node->getAtlasFile(), "hero.atlas.txt");
    EXPECT_EQ(node->getColor(), cocos2d::Color3B::WHITE);
    l->setProp(ObjectPropertyId::COLOR, cocos2d::Value(0x102030));
    EXPECT_EQ(node->getColor(), cocos2d::Color3B(0x10, 0x20, 0x30));
    std::ofstream(dir.path() + "/hero.atlas") << "atlas";
    // FileUtils remembers the paths it has resolved; clearing them makes the next lookup go to the
    // disk and see the new file.
    files->purgeCachedEntries();
    GLoader3D* again = GLoader3D::create();
    again->setURL("ui://Skel/hero");
    EXPECT_EQ(again->getAtlasPath(), "hero.atlas");
    GLoader3D* bare = GLoader3D::create();
    bare->setURL("ui://Skel/plain");
    // Neither "atlas" nor "atlas.txt" exists at this point, so this is the name the loader falls
    // back to.
    EXPECT_EQ(bare->getAtlasPath(), "atlas.txt");
    ASSERT_NE(bare->getContent(), nullptr);
    EXPECT_FALSE(bare->getContent()->isBinary());
    // A file without "." names its atlas "atlas" when that file is there.
    std::ofstream(dir.path() + "/atlas") << "atlas";
    files->purgeCachedEntries();
    GLoader3D* bareAgain = GLoader3D::create();
    bareAgain->setURL("ui://Skel/plain");
    EXPECT_EQ(bareAgain->getAtlasPath(), "atlas");
    // A new URL lets the old node go.
    l->setURL("");
    EXPECT_EQ(l->getContent(), nullptr);
    EXPECT_EQ(l->getContainer()->getChildrenCount(), 0);
    files->setSearchPaths(saved);

    GLoader3D* sized = GLoader3D::create();
    // Set without any content: the loader keeps the colour itself and returns it unchanged.
    sized->setProp(ObjectPropertyId::COLOR, cocos2d::Value(0x336699));
    EXPECT_EQ(sized->getProp(ObjectPropertyId::COLOR).asInt(), 0x336699);
    EXPECT_FLOAT_EQ(sized->getProp(ObjectPropertyId::TIME_SCALE).asFloat(), 1.0f);
}
