// Ground items on the map: effect frames and their option, the three draw
// positions, z orders, ground image ids, and the name labels with the stack
// of the cell under the pointer.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <memory>

#include <nlohmann/json.hpp>

#include "core/ZRColor.h"
#include "engine/CCConfiguration.h"
#include "engine/CCFont.h"
#include "engine/CCLabel.h"
#include "engine/CCNode.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"
#include "logic/ZRItem.h"
#include "res/ResTestSupport.h"
#include "res/ZRImagePkg.h"
#include "res/archive/RDManager.h"
#include "testing/MainThreadPump.h"
#include "testing/OffscreenGL.h"
#include "tools/imglib/ImgLibWriter.h"
#include "world/ZREffect.h"

namespace {

// Library "items2" (ground images 20000..) and "fx" (effect frames): frame i
// is (10 + 2i) x (20 + 2i) with offsets (i, -i).
struct GroundRoot {
    // Declared first and so destroyed last: the effects and the settings pointers handed to the
    // draw code depend on nothing that goes earlier than they do.
    restest::Fixture f;
    ZREffect effects;
    // create() returns an autoreleased node; the retain in the constructor keeps it for the whole
    // test.
    cocos2d::Node* node = cocos2d::Node::create();
    cocos2d::Node* labels = cocos2d::Node::create();
    std::vector<IMapGroundItem*> hovered;

    // The order matters: the libraries are written first, then the launch JSON names their folder,
    // and only then are the paks set up.
    GroundRoot() {
        const std::string pak = f.dir.path() + "/res/Pak/";
        std::vector<imglib::Entry> frames;
        // Size, offset and colour all change with the index, so a wrong frame shows up as a wrong
        // position. Frame 3 is 16 x 26 with offset (3, -3).
        for (int i = 0; i < 6; ++i)
            frames.push_back(imglib::SolidRgbEntry(10 + 2 * i, 20 + 2 * i, i, -i, 200, static_cast<uint8_t>(30 * i), 50));
        std::filesystem::create_directories(pak + "data");
        EXPECT_TRUE(imglib::WriteFiles(pak + "data/items2.wzl", imglib::BuildWzl(frames)));
        EXPECT_TRUE(imglib::WriteFiles(pak + "data/fx.wzl", imglib::BuildWzl(frames)));
        f.settings.GetLaunchParameters().launchJson = nlohmann::json{{"__pak_path", pak}}.dump();
        f.res.SetupPaks();
        f.res.appDidFinishLaunch();
        // Three different non-zero values, so that a term left out or swapped in a position
        // formula changes the result.
        f.settings.m_setupJson.scene.dropitem_y = 3.0f;
        f.settings.m_setupJson.scene.dropitem_name_y = -20.0f;
        f.settings.m_setupJson.scene.dropitem_name_dy = 14.0f;
        // The draw code keeps raw pointers into this object until the destructor clears them.
        SetGroundItemDrawServices(&f.res, &effects, &f.settings);
        SetGroundItemPointerCell(-1, -1);
        node->retain();
        labels->retain();
        f.io.m_valueSystem.SetBool("CXX-RAIN-显示光柱特效", true);
        f.io.m_valueSystem.SetBool("CXX-基础-物品提示", true);
    }
    // The body runs before the members go, so the draw code lets go of the resources while they
    // still exist, and the archives are closed before the fixture that holds their folder is
    // destroyed.
    ~GroundRoot() {
        SetGroundItemDrawServices(nullptr, nullptr, nullptr);
        SetGroundItemPointerCell(-1, -1);
        node->removeAllChildren();
        labels->removeAllChildren();
        node->release();
        labels->release();
        RDCloseAll();
    }
    // A one-stage effect on "fx": three frames from `start` every 100 ms.
    int32_t AddEffect(int32_t start, int32_t blend, int32_t ofx = 0, int32_t ofy = 0) {
        auto config = std::make_unique<EffectConfig>();
        EffectStageConfig stage;
        stage.pkg = "fx";
        stage.start = start;
        stage.frame = 3;
        stage.ftime = 100;
        stage.blend = blend;
        stage.ofx = ofx;
        stage.ofy = ofy;
        // Stage 0, level 0 is the one record the ground drawing reads.
        config->stages[0] = std::make_unique<EffectStageTable>();
        config->stages[0]->Store(0, stage);
        return effects.AddTemporaryConfig(std::move(config));
    }
    ZRImage* Fx(int i) { return f.res.GetImagePkg("fx", 0)->GetImage(i); }
    // Package 2 is "items2", the one that ids 20000 to 29999 select.
    ZRImage* Item(int i) { return f.res.GetItemPkgs()[2]->GetImage(i); }
    // Sprites come in the order they were added: ground effect, second effect, ground image. This
    // holds because the tests using the order never visit the node, which would sort its children
    // by z order.
    std::vector<cocos2d::Sprite*> Sprites() {
        std::vector<cocos2d::Sprite*> out;
        for (cocos2d::Node* child : node->getChildren())
            if (auto* s = dynamic_cast<cocos2d::Sprite*>(child)) out.push_back(s);
        return out;
    }
    // The hovered list is not cleared between calls, so successive draws build one stack. dx 24
    // and dy 16 are fixed for the expected positions.
    void Draw(GroundItem& item, uint32_t now, int32_t x = 100, int32_t y = 200) {
        DrawGroundItem(item, now, node, labels, x, y, 24.0f, 16.0f, hovered);
    }
};

TEST(GroundItemDraw, ImageEffectsPositionsAndZOrders) {
    GroundRoot t;
    GroundItem item;
    item.m_nImage = 20003;
    item.m_nEffect = t.AddEffect(0, 0, 5, 7);
    item.m_nEffect2 = t.AddEffect(3, 1);
    // Both items of animation state are fresh, so the time since the last change exceeds 100 ms
    // and each effect steps from frame 0 to 1 before it is drawn.
    t.Draw(item, 1000);
    const auto sprites = t.Sprites();
    ASSERT_EQ(sprites.size(), 3u);
    // The ground effect (frame 1 after the first advance): X = x + ofx + image x,
    // Y = y + (image y - ofy) + dropitem_y.
    ZRImage* e1 = t.Fx(1);
    // Frame 1 has offset (1, -1), which makes this (106, 195).
    EXPECT_EQ(sprites[0]->getPosition(), cocos2d::Vec2(100 + 5 + e1->m_offsetX, 200 + (e1->m_offsetY - 7) + 3));
    EXPECT_EQ(sprites[0]->getLocalZOrder(), 0);
    // The second effect (frame 4), placed by the image's centre; blended.
    ZRImage* e2 = t.Fx(4);
    // The effect starts at 3, so one step shows image 4: 18 x 28 with offset (4, -4). That gives
    // 100 + 4 - 9 + 16 = 111 and 200 - 4 + 3 + 14 - 16 = 197.
    EXPECT_EQ(sprites[1]->getPosition(),
              cocos2d::Vec2(100 + e2->m_offsetX - e2->m_width / 2 + 16, 200 + e2->m_offsetY + 3 + e2->m_height / 2 - 16));
    EXPECT_EQ(sprites[1]->getLocalZOrder(), static_cast<int>(e2->m_texture->getName() | 0x200000));
    // The ground image: X = x + (dx - w/2), Y = y + (h/2 - dy + dropitem_y).
    ZRImage* g = t.Item(3);
    // Image 3 is 16 x 26: 100 + 24 - 8 = 116 and 200 + 13 - 16 + 3 = 200.
    EXPECT_EQ(sprites[2]->getPosition(), cocos2d::Vec2(100 + 24 - g->m_width / 2, 200 + g->m_height / 2 - 16 + 3));
    EXPECT_EQ(sprites[2]->getLocalZOrder(), static_cast<int>(g->m_texture->getName() | 0x210000));
    // Anchor (0, 1) is the top-left corner, which the position formulas take for granted.
    EXPECT_EQ(sprites[2]->getAnchorPoint(), cocos2d::Vec2(0.0f, 1.0f));
}

TEST(GroundItemDraw, EffectFramesAdvanceOnlyWithTheOption) {
    GroundRoot t;
    GroundItem item;
    item.m_nEffect = t.AddEffect(0, 0);
    std::vector<int32_t> frames;
    // Forty-one draws, 16 ms apart, from 1000 to 1640.
    for (uint32_t now = 1000; now <= 1000 + 16 * 40; now += 16) {
        t.Draw(item, now);
        frames.push_back(item.m_nEffectFrame);
    }
    // 100 ms at 60 frames a second: a step about every sixth frame, wrapping after frame 2.
    EXPECT_EQ(frames[0], 1);
    // Draw 6 is at 1096, only 96 ms after the first step. Draw 7 at 1112 is the first past 100 ms,
    // and the wait restarts from 1112, not 1100, so the next step falls on draw 14 at 1224.
    EXPECT_EQ(frames[6], 1);
    EXPECT_EQ(frames[7], 2);
    EXPECT_EQ(frames[13], 2);
    EXPECT_EQ(frames[14], 0);
    const int32_t time = item.m_nEffectTime, frame = item.m_nEffectFrame;
    t.f.io.m_valueSystem.SetBool("CXX-RAIN-显示光柱特效", false);
    // Removes the sprites of the earlier draws, so the count below covers one draw.
    t.node->removeAllChildren();
    item.m_nImage = 20001;
    // Thousands of milliseconds have passed, so the frame would certainly step if the option were
    // checked after the timer.
    t.Draw(item, 9000);
    EXPECT_EQ(std::make_pair(item.m_nEffectTime, item.m_nEffectFrame), std::make_pair(time, frame));
    EXPECT_EQ(t.Sprites().size(), 1u);  // the ground image only
}

TEST(GroundItemDraw, GroundImageIds) {
    GroundRoot t;
    struct Case {
        int32_t id;
        size_t sprites;
    };
    // In turn: a valid image; index 6 in a library that ends at 5; package 7; package 6, the first
    // beyond the limit of six; and a negative id.
    for (const Case c : {Case{20003, 1}, Case{20006, 0}, Case{70000, 0}, Case{60000, 0}, Case{-5, 0}}) {
        t.node->removeAllChildren();
        GroundItem item;
        item.m_nImage = c.id;
        t.Draw(item, 1000);
        EXPECT_EQ(t.Sprites().size(), c.sprites) << c.id;
    }
    // One name for each kind of refusal: a parent folder, a separator and an empty name.
    EXPECT_FALSE(IsPlainImagePackageName("../fx"));
    EXPECT_FALSE(IsPlainImagePackageName("a\\b"));
    EXPECT_FALSE(IsPlainImagePackageName(""));
    EXPECT_TRUE(IsPlainImagePackageName("items2"));
}

TEST(GroundItemDraw, LabelsShownHoveredAndStacked) {
    GroundRoot t;
    std::vector<std::unique_ptr<GroundItem>> items;
    std::vector<cocos2d::Label*> own;
    // Items 0 to 2 share the cell (7, 9) and item 3 lies beside it. Only item 1 is rare and only
    // item 3 has the show-name flag, so each condition for a visible label can be seen alone.
    for (int i = 0; i < 4; ++i) {
        auto item = std::make_unique<GroundItem>();
        item->m_nX = i < 3 ? 7 : 8;
        item->m_nY = 9;
        item->m_strName = "物品" + std::to_string(i);
        item->m_byDefaultColour = 147;
        item->m_byNameColour = 249;
        item->m_byShowName = i == 3 ? 1 : 0;
        item->m_byRareTips = i == 1 ? 1 : 0;
        item->m_pLabel = cocos2d::Label::create();
        // Taking a label off its layer drops the layer's reference; this one keeps the pointers in
        // `own` valid for the checks.
        item->m_pLabel->retain();
        own.push_back(item->m_pLabel);
        items.push_back(std::move(item));
    }
    // With the option off, only the pointer can bring up a label.
    t.f.io.m_valueSystem.SetBool("CXX-基础-物品提示", false);
    SetGroundItemPointerCell(7, 9);
    // The draw order is the stack order, bottom to top.
    for (auto& item : items) t.Draw(*item, 1000);
    // Base Y = int(y + dy) + dropitem_name_y = 216 - 20.
    const float x = 124.0f, y = 196.0f;
    // 188: the label was first placed at 196 and moved down when the second item arrived. The
    // other two are placed at 202 and 216 straight away.
    EXPECT_EQ(own[0]->getPosition(), cocos2d::Vec2(x, y - 8));
    EXPECT_EQ(own[1]->getPosition(), cocos2d::Vec2(x, 14 + y - 8));
    EXPECT_EQ(own[2]->getPosition(), cocos2d::Vec2(x, 28 + y - 8));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(own[i]->getParent(), t.labels);
        EXPECT_EQ(own[i]->getLocalZOrder(), 0xF00000);
    }
    EXPECT_EQ(own[0]->getTextColor(), cocos2d::Color4B(255, 255, 255, 255));  // white unless rare
    // A rare item keeps its name colour even under the pointer.
    EXPECT_EQ(own[1]->getTextColor(), ZRColor::PaletteToColor4B(249));
    EXPECT_EQ(own[3]->getParent(), nullptr);  // not hovered and names off
    EXPECT_EQ(t.hovered.size(), 3u);

    t.f.io.m_valueSystem.SetBool("CXX-基础-物品提示", true);
    // No item lies in cell (0, 0), so the labels now depend on the option and the flags alone.
    SetGroundItemPointerCell(0, 0);
    t.Draw(*items[3], 1000);
    EXPECT_EQ(own[3]->getParent(), t.labels);
    EXPECT_EQ(own[3]->getLocalZOrder(), 0);
    // Outside the stack the base height is used without the 8 pixel drop.
    EXPECT_EQ(own[3]->getPosition(), cocos2d::Vec2(x, y));
    EXPECT_EQ(own[3]->getTextColor(), ZRColor::PaletteToColor4B(147));
    // The label is still on the layer from the first round, so this exercises the removal.
    t.Draw(*items[0], 1000);  // neither shown (no name flag) nor hovered: off the layer
    EXPECT_EQ(own[0]->getParent(), nullptr);
    // Balances the retain made for each label above.
    for (cocos2d::Label* l : own) l->release();
}

// Real pixels: a ground image and a blended effect frame drawn offscreen,
// against boxes at hand-computed positions.
struct GroundPixelsHeadless {
    GroundPixelsHeadless() { cocos2d::Configuration::getInstance()->setMaxTextureSize(1); }
    // The glyph atlases are purged before the texture size limit is set back to 0, so later tests
    // start with neither.
    ~GroundPixelsHeadless() {
        cocos2d::FontAtlasCache::purgeCachedData();
        cocos2d::Configuration::getInstance()->setMaxTextureSize(0);
    }
};

TEST(GroundItemDraw, PixelsOfTheImageAndABlendedEffectFrame) {
    // Declared before the GL context, so its clean-up also runs when the test is skipped, and
    // after the context object has gone.
    GroundPixelsHeadless keep;
    zrtest::OffscreenGL gl{128, 128};
    if (!gl.ready()) GTEST_SKIP() << "no GL context";
    restest::Fixture f;
    const std::string pak = f.dir.path() + "/res/Pak/";
    const cocos2d::Color4B ground(220, 60, 40, 255), beam(40, 90, 230, 255);
    std::vector<imglib::Entry> images, beams;
    // Four images make index 3 valid, the one that id 20003 asks for. The two libraries use
    // different colours so that each box can be found by colour.
    for (int i = 0; i < 4; ++i) images.push_back(imglib::SolidRgbEntry(16, 20, 0, 0, ground.r, ground.g, ground.b));
    for (int i = 0; i < 3; ++i) beams.push_back(imglib::SolidRgbEntry(10, 30, 0, 0, beam.r, beam.g, beam.b));
    std::filesystem::create_directories(pak + "data");
    ASSERT_TRUE(imglib::WriteFiles(pak + "data/items2.wzl", imglib::BuildWzl(images)));
    ASSERT_TRUE(imglib::WriteFiles(pak + "data/fx.wzl", imglib::BuildWzl(beams)));
    f.settings.GetLaunchParameters().launchJson = nlohmann::json{{"__pak_path", pak}}.dump();
    f.res.SetupPaks();
    f.res.appDidFinishLaunch();
    f.settings.m_setupJson.scene.dropitem_y = 0.0f;
    ZREffect effects;
    auto config = std::make_unique<EffectConfig>();
    EffectStageConfig stage;
    stage.pkg = "fx";
    stage.frame = 3;
    stage.ftime = 100;
    stage.blend = 1;
    // Moves the beam to x 80 to 89, clear of the ground image at 36 to 51; an overlap would blend
    // the colours and spoil both boxes.
    stage.ofx = 60;
    config->stages[0] = std::make_unique<EffectStageTable>();
    config->stages[0]->Store(0, stage);
    const int32_t effectId = effects.AddTemporaryConfig(std::move(config));
    SetGroundItemDrawServices(&f.res, &effects, &f.settings);
    f.io.m_valueSystem.SetBool("CXX-RAIN-显示光柱特效", true);
    f.io.m_valueSystem.SetBool("CXX-基础-物品提示", false);
    // The images load on first use: ask until both have textures (bounded only against a hang).
    const auto until = std::chrono::steady_clock::now() + zrtest::kHangGuard;
    // DrawGroundItem skips an image without a texture, and this test draws only once. If the time
    // runs out, the child count below fails. Beam frame 1 is awaited because the first draw steps
    // to it.
    while (std::chrono::steady_clock::now() < until) {
        ZRImage* a = f.res.GetItemPkgs()[2]->GetImage(3);
        ZRImage* b = f.res.GetImagePkg("fx", 0)->GetImage(1);
        if (a != nullptr && a->m_texture != nullptr && b != nullptr && b->m_texture != nullptr) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    GroundItem item;
    item.m_nImage = 20003;
    item.m_nEffect = effectId;
    std::vector<IMapGroundItem*> hovered;
    cocos2d::Node* row = cocos2d::Node::create();
    // The item has no label, so a null label layer is enough.
    DrawGroundItem(item, 1000, row, nullptr, 20, 100, 24.0f, 16.0f, hovered);
    ASSERT_EQ(row->getChildrenCount(), 2);
    const zrtest::PixelImage picture = gl.renderNode(row);
    // Image: top-left at (20 + 24 - 8, 100 + 10 - 16) = (36, 94), 16 x 20 hanging down.
    const zrtest::PixelImage::Box image = picture.boundingBoxOf(ground, 2);
    // The box's y is its lower edge: 94 - 20 = 74.
    EXPECT_EQ(std::make_tuple(image.x, image.y, image.width, image.height), std::make_tuple(36, 74, 16, 20));
    // Effect frame, screen-blended over black: top-left at (20 + 60, 100), 10 x 30.
    const zrtest::PixelImage::Box effect = picture.boundingBoxOf(beam, 2);
    // The lower edge is 100 - 30 = 70.
    EXPECT_EQ(std::make_tuple(effect.x, effect.y, effect.width, effect.height), std::make_tuple(80, 70, 10, 30));
    SetGroundItemDrawServices(nullptr, nullptr, nullptr);
    RDCloseAll();
}

// Real pixels of the hovered label stack: three items in the cell under the
// pointer, each rare with its own name colour, stack at Y - 8, dy + Y - 8 and
// 2 dy + Y - 8 (the same text, so the three boxes differ only by position).
TEST(GroundItemDraw, PixelsOfTheHoveredLabelStack) {
    GroundPixelsHeadless keep;
    zrtest::OffscreenGL gl{160, 160};
    if (!gl.ready()) GTEST_SKIP() << "no GL context";
    restest::Fixture f;
    // The base height becomes 60 + 16 - 20 = 56, so the labels should stand at 48, 66 and 84.
    f.settings.m_setupJson.scene.dropitem_name_y = -20.0f;
    f.settings.m_setupJson.scene.dropitem_name_dy = 18.0f;
    SetGroundItemDrawServices(&f.res, nullptr, &f.settings);
    f.io.m_valueSystem.SetBool("CXX-基础-物品提示", false);
    SetGroundItemPointerCell(3, 4);
    cocos2d::Node* labels = cocos2d::Node::create();
    // A colour of its own for each label lets the boxes be told apart in one picture; being rare
    // is what keeps these colours from turning white under the pointer.
    const uint8_t colours[3] = {249, 250, 251};
    std::vector<std::unique_ptr<GroundItem>> items;
    std::vector<IMapGroundItem*> hovered;
    for (int i = 0; i < 3; ++i) {
        auto item = std::make_unique<GroundItem>();
        item->m_nX = 3;
        item->m_nY = 4;
        item->m_strName = "HH";
        item->m_byRareTips = 1;
        item->m_byNameColour = colours[i];
        // Created empty: the drawing sets the item's name as text.
        item->m_pLabel = cocos2d::Label::createWithTTF("", f.res.GetTrueTypeFontPath(), 14.0f);
        if (item->m_pLabel == nullptr) GTEST_SKIP() << "no font";
        // With the anchor at the bottom centre, the label's position gives the bottom of the text
        // and its middle.
        item->m_pLabel->setAnchorPoint(cocos2d::Vec2(0.5f, 0.0f));
        items.push_back(std::move(item));
    }
    // A null row node leaves out the sprites, so only labels are drawn.
    for (auto& item : items) DrawGroundItem(*item, 1000, nullptr, labels, 40, 60, 24.0f, 16.0f, hovered);
    ASSERT_EQ(hovered.size(), 3u);
    const zrtest::PixelImage picture = gl.renderNode(labels);
    std::vector<zrtest::PixelImage::Box> boxes;
    for (uint8_t c : colours) boxes.push_back(picture.boundingBoxOf(ZRColor::PaletteToColor4B(c), 2));
    // A label that was not drawn gives an empty box, which would make the comparisons below
    // meaningless.
    for (const auto& b : boxes) ASSERT_FALSE(b.empty());
    // The same text at x = int(40 + 24), bottoms 18 apart upwards.
    EXPECT_EQ(boxes[1].x, boxes[0].x);
    EXPECT_EQ(boxes[2].x, boxes[0].x);
    // Differences are compared, not absolute heights, so the gap between baseline and glyph in the
    // font does not matter.
    EXPECT_EQ(boxes[1].y - boxes[0].y, 18);
    EXPECT_EQ(boxes[2].y - boxes[1].y, 18);
    // Centred on x = 64.
    EXPECT_NEAR(boxes[0].x + boxes[0].width / 2.0, 64.0, 2.0);
    // The draw code's pointers and the pointer cell outlast a test, so both are reset for the next
    // one.
    SetGroundItemDrawServices(nullptr, nullptr, nullptr);
    SetGroundItemPointerCell(-1, -1);
}

}  // namespace
