// The map view drawn offscreen from real files (a written map, image
// libraries of solid-colour frames) and compared with a reference frame of
// bare rectangles at positions worked out by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/CCConfiguration.h"
#include "engine/CCFont.h"
#include "engine/CCGLProgram.h"
#include "engine/InputStateFake.h"
#include "engine/CCLayerColor.h"
#include "engine/CCNode.h"
#include "engine/CCSprite.h"
#include "res/ResTestSupport.h"
#include "res/ZRImagePkg.h"
#include "res/ZRShader.h"
#include "testing/OffscreenGL.h"
#include "tools/imglib/ImgLibWriter.h"
#include "tools/map-writer/MapWriter.h"
#include "world/MapLayerTestHost.h"
#include "world/WorldTestHost.h"
#include "world/ZRMap.h"
#include "world/ZRMapLayer.h"

using cocos2d::Color4B;

namespace {

imglib::Entry Solid(int w, int h, int x, int y, Color4B c) { return imglib::SolidRgbEntry(w, h, x, y, c.r, c.g, c.b); }

void WriteLibrary(const std::string& path, const std::vector<imglib::Entry>& entries) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(imglib::WriteFiles(path, imglib::BuildWzl(entries)));
}

// A rectangle of the reference frame: screen left, top (y up), size, colour.
struct Rect {
    const char* what;
    int x, top, w, h;
    Color4B colour;
};

// ONE_MINUS_SRC_COLOR, ONE over `dst`, per channel.
uint8_t Blend(uint8_t src, uint8_t dst) {
    const double s = src / 255.0;
    const double v = s * (1.0 - s) * 255.0 + dst;
    return static_cast<uint8_t>(std::min(255.0, v + 0.5));
}

}  // namespace

TEST(ZRMapLayerPixels, TilesObjectsBlendingAndAnActorAgainstBareRectangles) {
    // The texture size is fixed by hand, so the GL answer is not kept for the
    // tests after this one (they run without a view); font atlases made while
    // the GL context lives go with it. Declared first: runs after the view closed.
    struct KeepHeadless {
        KeepHeadless() { cocos2d::Configuration::getInstance()->setMaxTextureSize(1); }
        ~KeepHeadless() {
            cocos2d::FontAtlasCache::purgeCachedData();
            cocos2d::Configuration::getInstance()->setMaxTextureSize(0);
        }
    } keepHeadless;
    zrtest::OffscreenGL gl(320, 240);
    if (!gl.ready()) GTEST_SKIP() << "no GL context";
    const Color4B back(40, 120, 60, 255), middle(120, 90, 40, 255), tall(150, 40, 40, 255), flat(200, 200, 80, 255),
        glow(200, 100, 50, 255), body(40, 60, 200, 255), clear(51, 51, 51, 255);
    restest::Fixture res;
    const std::string data = res.dir.path() + "/res/Pak/data/";
    WriteLibrary(data + "tiles.wzl", {Solid(96, 64, 0, 0, back)});
    WriteLibrary(data + "smtiles.wzl", {Solid(48, 32, 0, 0, middle)});
    WriteLibrary(data + "objects.wzl", {Solid(48, 80, 0, 0, tall), Solid(40, 20, 0, 0, flat),
                                        Solid(30, 16, 5, 8, glow), Solid(24, 40, 0, 0, body)});
    res.dir.write("res/Pak/pak.txt", "");
    mapwriter::MapLayout layout;
    layout.width = 40;
    layout.height = 40;
    layout.cellSize = 14;
    layout.at(18, 18).backTile = 1;
    layout.at(21, 22).middleTile = 1;
    layout.at(22, 21).object = 1;  // tall: its row covers the actor standing a row higher
    layout.at(19, 22).object = 2;  // flat: row layer 0
    layout.at(23, 22).object = 3;  // blended
    layout.at(23, 22).animation = 0x80;
    std::filesystem::create_directories(res.dir.path() + "/res/Pak/Map");
    ASSERT_TRUE(mapwriter::WriteMapFile(layout, res.dir.path() + "/res/Pak/Map/view.map"));
    res.res.SetupPaks();
    ZRMap map;
    map.SetResources(&res.res);
    map.SetMap("view", "");
    ASSERT_TRUE(map.IsLoaded());
    ZRImage* glowImage = res.res.GetImagePkg("objects", 0)->GetImage(2);
    ZRImage* bodyImage = res.res.GetImagePkg("objects", 0)->GetImage(3);
    ASSERT_NE(glowImage, nullptr);
    ASSERT_NE(bodyImage, nullptr);
    EXPECT_EQ(glowImage->m_offsetX, 5);
    EXPECT_EQ(glowImage->m_offsetY, -8);

    worldtest::FakeHost world;
    world.map = &map;
    maplayertest::LayerHost host;
    host.options[MapOption::LockMapMode] = true;
    ZRMapLayer::SetServices(&res.res, &map);
    ZRMapLayer::SetHost(&host);
    maplayertest::DrawActor player(ZRActorObject::kKindHuman), actor(ZRActorObject::kKindNpc);
    player.m_nCellX = player.m_nDrawCellX = 20;
    player.m_nCellY = player.m_nDrawCellY = 20;
    actor.m_nCellX = actor.m_nDrawCellX = 22;
    actor.m_nCellY = actor.m_nDrawCellY = 20;
    // The actor's body: one picture 12 right of and 40 above its cell corner.
    actor.draw = [&](const maplayertest::Body& b) {
        DrawSpriteIntoNode(b.bodyNode, b.x + 12, b.y + 40, bodyImage->AcquireSprite(b.now), false, false);
    };
    g_pLocalPlayer = &player;
    world.actors = {&player, &actor};
    InputStateFake input;  // Left not held: the view follows the player

    ZRMapLayer* layer = ZRMapLayer::create();
    layer->retain();
    layer->onEnterTransitionDidFinish();
    map.SetViewExtents(5, 5);
    ASSERT_TRUE(layer->Refresh());
    layer->UpdateView(1000);
    layer->UpdateCamera(1000);
    // Player point (960, 608) less half the window: the layer sits at (-800, -456).
    ASSERT_EQ(layer->getPosition(), cocos2d::Vec2(-800.0f, -456.0f));
    cocos2d::Node* root = cocos2d::Node::create();
    root->retain();
    root->addChild(layer);
    const zrtest::PixelImage frame = gl.renderNode(root, cocos2d::Color4F(0.2f, 0.2f, 0.2f, 1.0f));

    // Cell corners (x × 48 − 24, (39 − y) × 32 + 16) on the screen, less (800, 456).
    const Rect rects[] = {
        {"back tile (18,18): 2 x 2 cells", 40, 232, 96, 64, back},
        {"middle tile (21,22)", 184, 104, 48, 32, middle},
        {"flat object (19,22), bottom on its cell's bottom", 88, 92, 40, 20, flat},
        {"actor body at (22,20) + (12, 40)", 244, 208, 24, 40, body},
        {"tall object (22,21), over the actor", 232, 184, 48, 80, tall},
        {"blended object (23,22) at (+5 - 2, -8 + 70)", 283, 166, 30, 16,
         Color4B(Blend(glow.r, clear.r), Blend(glow.g, clear.g), Blend(glow.b, clear.b), 255)},
    };
    cocos2d::Node* reference = cocos2d::Node::create();
    reference->retain();
    for (const Rect& r : rects) {
        auto* quad = cocos2d::LayerColor::create(r.colour, static_cast<float>(r.w), static_cast<float>(r.h));
        quad->setPosition(static_cast<float>(r.x), static_cast<float>(r.top - r.h));
        reference->addChild(quad);
    }
    const zrtest::PixelImage expected = gl.renderNode(reference, cocos2d::Color4F(0.2f, 0.2f, 0.2f, 1.0f));
    ASSERT_EQ(frame.width, expected.width);
    int wrong = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            if (!zrtest::PixelImage::near(frame.colourAt(x, y), expected.colourAt(x, y), 2) && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y;
    EXPECT_EQ(wrong, 0);
    for (const Rect& r : rects) {
        const Color4B inside = frame.colourAt(r.x + r.w / 2, r.top - r.h / 2);
        EXPECT_TRUE(zrtest::PixelImage::near(inside, r.colour, 2)) << r.what;
    }

    // With the player dead every tile and object is drawn grey.
    cocos2d::GLProgram* savedGray = g_programGray;
    auto* gray = new cocos2d::GLProgram();
    gray->initWithByteArrays(cocos2d::ccPositionTextureColor_noMVP_vert, kGrayFragmentSource, "", "");
    gray->link();
    gray->updateUniforms();
    g_programGray = gray;
    player.m_bDead = 1;
    struct Dead : ILocalPlayerState {
        bool IsLocalPlayerDead() const override { return true; }
    } dead;
    SetLocalPlayerState(&dead);
    layer->m_bForceTileRedraw = 1;
    layer->UpdateView(1100);
    const zrtest::PixelImage grey = gl.renderNode(root, cocos2d::Color4F(0.2f, 0.2f, 0.2f, 1.0f));
    SetLocalPlayerState(nullptr);
    g_programGray = savedGray;
    for (const Rect& r : {rects[0], rects[1], rects[4]}) {
        const Color4B c = grey.colourAt(r.x + r.w / 2, r.top - r.h / 2);
        EXPECT_NEAR(c.r, c.g, 2) << r.what;
        EXPECT_NEAR(c.g, c.b, 2) << r.what;
        EXPECT_FALSE(zrtest::PixelImage::near(c, r.colour, 5)) << r.what;
    }

    root->removeAllChildren();
    root->release();
    gray->release();
    reference->release();
    layer->onExit();
    layer->release();
    g_pLocalPlayer = nullptr;
    ZRMapLayer::SetHost(nullptr);
    ZRMapLayer::SetServices(nullptr, nullptr);
}
