// A monster drawn by the map layer's calls (body with its action overlay, then
// the overhead: health bar and name) against a reference frame of bare quads
// at hand-computed places.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CCAutoreleasePool.h"
#include "engine/CCConfiguration.h"
#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCLabel.h"
#include "engine/ui/UILoadingBar.h"
#include "engine/CCNode.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"
#include "res/ResTestSupport.h"
#include "res/ZRImagePkg.h"
#include "testing/BitmapFontWriter.h"
#include "testing/OffscreenGL.h"
#include "world/WorldTestHost.h"
#include "world/ZRATMonster.h"
#include "world/ZRActor.h"
#include "world/ZRActorConfig.h"

namespace ZRATMonster_pixels_test {

namespace {

using cocos2d::Color4B;

// One look, id 50, whose single Config covers directions 0 to 7, so the monster's direction
// doesn't matter. Its stand action supplies the body and its stand effect the overlay, one frame
// each, and blend="1" on the effect goes with the screen blending the expected colours assume.
const char kLook[] = R"(<Avatars>
  <Avatar id="50" desc="Slime">
    <Config dir="0,1,2,3,4,5,6,7">
      <Action type="stand" pkg="M" start="0" frame="1" ftime="100"/>
      <Effect type="stand" pkg="F" start="0" frame="1" ftime="100" blend="1"/>
    </Config>
  </Avatar>
</Avatars>)";

// Alpha is written as 255 whatever c.a holds. The ASSERT macros return only from this helper, so
// after a failed write the calling test still runs on.
void WriteSolidPng(const std::string& path, int w, int h, Color4B c) {
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = c.r;
        rgba[i + 1] = c.g;
        rgba[i + 2] = c.b;
        rgba[i + 3] = 255;
    }
    cocos2d::Image image;
    ASSERT_TRUE(image.initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), w, h));
    ASSERT_TRUE(image.saveToFile(path));
}

// An 8 x 8 image of one colour, as the image packages hand them out.
struct SolidImage {
    ZRImage image;
    explicit SolidImage(Color4B c) {
        std::vector<unsigned char> px(8 * 8 * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = c.r;
            px[i + 1] = c.g;
            px[i + 2] = c.b;
            px[i + 3] = 255;
        }
        image.m_texture = new cocos2d::Texture2D();
        image.m_texture->initWithData(px.data(), static_cast<ssize_t>(px.size()),
                                      cocos2d::Texture2D::PixelFormat::RGBA8888, 8, 8, cocos2d::Size(8.0f, 8.0f));
        image.m_width = image.m_height = 8;
    }
    ~SolidImage() {
        for (cocos2d::Sprite* s : image.m_sprites) s->release();
        image.m_texture->release();
    }
};

// An expected rectangle. Quads are painted in list order, so a later one replaces an earlier one
// where they overlap.
struct Quad {
    const char* what;
    int x0, y0, x1, y1;  // bottom-left inclusive, top-right exclusive (y up)
    Color4B colour;
};

// Screen blend of one channel: the source is scaled by what the destination leaves free, then
// added, and 0.5 rounds to nearest. Screen(40, 200) is 40 * 55 / 255 + 200 = 208.6, giving 209.
// Dividing by 255.0 keeps the fraction that integer division would drop.
int Screen(int src, int dst) { return static_cast<int>(src * (255 - dst) / 255.0 + dst + 0.5); }

}  // namespace

TEST(ZRATMonsterPixels, BodyOverlayBarAndNameAgainstBareQuads) {
    {
        // Declared first so that it is destroyed last: the pool, the fixture and the textures made
        // below all go while the GL context still exists.
        zrtest::OffscreenGL gl(128, 96);
        ASSERT_TRUE(gl.ready()) << "no offscreen GL context (SDL_VIDEODRIVER=offscreen?)";
        cocos2d::AutoreleasePool pool;
        restest::Fixture f;
        worldtest::FakeHost host;
        const std::string root = f.dir.mkdir("res");
        f.dir.mkdir("res/Font/PC");
        f.dir.mkdir("res/Image/Bar");
        const Color4B barBack(60, 60, 60, 255), barRed(220, 0, 0, 255);
        WriteSolidPng(root + "/Image/Bar/blood_bar_bg.png", 40, 4, barBack);
        WriteSolidPng(root + "/Image/Bar/blood_bar_red.png", 40, 4, barRed);
        zrtest::FntDescription font;
        font.size = 10;
        font.lineHeight = 10;
        font.base = 10;
        // The only glyph is the one the name "1" needs. Its 6 x 10 size gives the name quad its
        // width and height.
        font.glyphs = {{U'1', 0, 0, 6, 10, 0, 0, 7, 0}};
        font.pages = {"zh-cn_0.png"};
        zrtest::WriteBitmapFont(root + "/Font/PC", "zh-cn.fnt", font, cocos2d::Color4B::WHITE);
        // The search paths are process-wide, so they are saved here and put back at the end.
        // Passing true puts the temporary folder in front, so its files are found first.
        const std::vector<std::string> saved = cocos2d::FileUtils::getInstance()->getSearchPaths();
        cocos2d::FileUtils::getInstance()->addSearchPath(root + "/", true);
        cocos2d::Configuration::getInstance()->setMaxTextureSize(8192);
        ValueSystem& values = f.io.m_valueSystem;
        // Each switch is set explicitly, so the picture doesn't rest on default values.
        for (const char* off : {"CXX-基础-平滑模式", "CXX-基础-隐藏尸体", "CXX-基础-怪物简装", "CXX-基础-显示阵营",
                                "CXX-提示-角色标记显示", "CXX-基础-全名显示", "CXX-基础-数字显血"})
            values.SetBool(off, false);
        values.SetBool("CXX-基础-怪物显示名字", true);
        // Both heights are added to the head anchor's y of 40: the bar is centred at 40 + 40 = 80
        // and the name's top lies at 40 + 20 = 60.
        f.settings.m_setupJson.scene.y_hp_bar = 40.0f;
        f.settings.m_setupJson.scene.y_name_monster = 20.0f;
        ZRActorObject::SetServices(&f.res, nullptr, &f.settings);
        ZRActor actors;
        // The size is reduced by one to leave out the literal's terminating zero.
        ASSERT_TRUE(actors.GetConfig().ParseAvatarFile("Config/Avatar.xml", kLook, sizeof(kLook) - 1));
        ZRATMonster::SetActorService(&actors);

        {
            // The monster lives in its own block, so it is gone before the services are cleared
            // and before actors, which supplied its look, is destroyed.
            ZRATMonster monster(actors.GetConfig().GetAvatarConfig(50));
            monster.m_strName = "1";
            // 50 of 100 is half, so the red bar covers 20 of its 40 pixels, from x 24 to 44.
            monster.m_Ability.m_nHP = 50;
            monster.m_Ability.m_nMaxHP = 100;
            // Starting the action must select a config for both renders; the asserts check that
            // before images are put in by hand.
            monster.StartAction(0, 0, 0);
            ASSERT_NE(monster.m_BodyRender.m_pConfig, nullptr);
            ASSERT_NE(monster.m_OverlayRender.m_pConfig, nullptr);
            // The frames' images: the body at its own place, the overlay 4 px right.
            const Color4B body(200, 40, 40, 255), overlay(40, 40, 200, 255);
            SolidImage bodyImage(body), overlayImage(overlay);
            monster.m_BodyRender.m_pImage = &bodyImage.image;
            monster.m_OverlayRender.m_pImage = &overlayImage.image;
            monster.m_nBodyOfsX = monster.m_nBodyOfsY = 0;
            monster.m_nOverlayOfsX = 4;
            monster.m_nOverlayOfsY = 0;

            cocos2d::Node* scene = cocos2d::Node::create();
            // create() returns an autoreleased node; this extra reference is paired with the
            // release after the checks.
            scene->retain();
            cocos2d::Node* row = cocos2d::Node::create();
            cocos2d::Node* names = cocos2d::Node::create();
            cocos2d::Node* marks = cocos2d::Node::create();
            scene->addChild(row, 0);
            scene->addChild(names, 1);
            scene->addChild(marks, 2);
            // Corner (40, 30); head anchors (44, 40).
            monster.DrawBody(0, row, nullptr, 40, 30, false, true);
            monster.DrawOverhead(0, names, marks, 44, 40);
            const zrtest::PixelImage frame = gl.renderNode(scene, cocos2d::Color4F(0.5f, 0.5f, 0.5f, 1.0f));
            // The background is read from a pixel outside all the quads, so the reference follows
            // however 0.5 was rounded. The overlay's expected colour beside the body is blended
            // from this same value.
            const int bg = frame.colourAt(2, 2).r;
            ASSERT_NEAR(bg, 128, 1);

            // The body's corner (40, 30) is its top left, so 8 rows reach down to y 22. The
            // overlay spans x 44 to 52 and is split at 48, because it blends with the body on the
            // left and with the background on the right: red is 209 there and 148 here.
            const Quad quads[] = {
                {"body", 40, 22, 48, 30, body},
                {"overlay on body", 44, 22, 48, 30, Color4B(Screen(40, 200), Screen(40, 40), Screen(200, 40), 255)},
                {"overlay", 48, 22, 52, 30, Color4B(Screen(40, bg), Screen(40, bg), Screen(200, bg), 255)},
                {"bar back", 24, 78, 64, 82, barBack},  // 40 x 4 centred on (44, 80)
                {"bar", 24, 78, 44, 82, barRed},        // half of it at 50 %
                {"name", 44, 50, 50, 60, Color4B(255, 255, 255, 255)},  // top-left at (44, 60)
            };
            // Copying the frame only takes over its size; the loop overwrites every pixel.
            zrtest::PixelImage reference = frame;
            for (size_t i = 0; i < reference.rgba.size(); i += 4) {
                reference.rgba[i] = reference.rgba[i + 1] = reference.rgba[i + 2] = static_cast<uint8_t>(bg);
                reference.rgba[i + 3] = 255;
            }
            for (const Quad& q : quads)
                for (int y = q.y0; y < q.y1; ++y)
                    for (int x = q.x0; x < q.x1; ++x) {
                        // Row 0 is the bottom row, matching the y-up quads. There is no clipping,
                        // so a quad must fit inside the 128 x 96 frame.
                        uint8_t* p = &reference.rgba[(size_t(y) * reference.width + x) * 4];
                        p[0] = q.colour.r;
                        p[1] = q.colour.g;
                        p[2] = q.colour.b;
                    }
            int differing = 0;
            std::string first;
            for (int y = 0; y < frame.height; ++y)
                for (int x = 0; x < frame.width; ++x)
                    if (!zrtest::PixelImage::near(frame.colourAt(x, y), reference.colourAt(x, y), 2)) {
                        // Counts every mismatch but describes only the first, scanning from the
                        // bottom row up.
                        if (differing++ == 0) {
                            const Color4B a = frame.colourAt(x, y), b = reference.colourAt(x, y);
                            first = std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(a.r) + "," +
                                    std::to_string(a.g) + "," + std::to_string(a.b) + " expected " +
                                    std::to_string(b.r) + "," + std::to_string(b.g) + "," + std::to_string(b.b);
                        }
                    }
            EXPECT_EQ(differing, 0) << "first differing pixel " << first;
            // The layers: body under its overlay, bar over its holder, name in the names node.
            EXPECT_EQ(monster.m_pNameLabel->getParent(), names);
            EXPECT_EQ(monster.m_pHpBar->getParent(), names);
            // Shifting by 20 compares only the z band, 5 for the body and 6 for the overlay, and
            // ignores any finer order in the low 20 bits.
            EXPECT_EQ(bodyImage.image.m_sprites.at(0)->getLocalZOrder() >> 20, ZRATMonster::kBodyZ >> 20);
            EXPECT_EQ(overlayImage.image.m_sprites.at(0)->getLocalZOrder() >> 20, ZRATMonster::kOverlayZ >> 20);
            monster.RemoveOverhead();
            scene->removeAllChildren();
            scene->release();
            // The images were declared after the monster and are destroyed before it, so its
            // pointers to them are cleared first.
            monster.m_BodyRender.m_pImage = nullptr;
            monster.m_OverlayRender.m_pImage = nullptr;
        }
        // The services are static and point at locals of this block, so they must be reset before
        // those locals go.
        ZRATMonster::SetActorService(nullptr);
        ZRActorObject::SetServices(nullptr, nullptr, nullptr);
        cocos2d::Configuration::getInstance()->setMaxTextureSize(0);
        cocos2d::FileUtils::getInstance()->setSearchPaths(saved);
    }
    cocos2d::Director::destroyInstance();
}

}  // namespace ZRATMonster_pixels_test
