// Players dressed from a real look table: Config/Equip.xml in a resource root,
// the look frames in image libraries (one colour per layer and frame), drawn
// by the actor offscreen and compared with a frame of bare quads.
#include "play/ZRHumanLooks.h"
#include "play/LookTableServicesFake.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCNode.h"
#include "core/ZREngine.h"
#include "logic/ZREquip.h"
#include "play/ZRProtection.h"
#include "res/ResTestSupport.h"
#include "res/ZRImagePkg.h"
#include "res/archive/RDManager.h"
#include "settings/HumanDisplaySettings.h"
#include "settings/ValueSystem.h"
#include "testing/MessageBoxRecorder.h"
#include "testing/OffscreenGL.h"
#include "tools/imglib/ImgLibWriter.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRActor.h"

namespace {

using cocos2d::Color4B;

// Layers side by side (x offsets), so the drawing order does not change a pixel.
struct Layer {
    const char* lib;
    int frames;
    int w, h, x, y;  // image size and the library's offsets (y: negated on load)
    uint8_t r, g, b;
};
const Layer kLayers[] = {
    {"look_dress", 128, 10, 30, 0, -40, 210, 40, 40},   // body; frames 64.. for sex 1
    {"look_wings", 64, 8, 20, 12, -40, 230, 210, 30},   // the dress's map effect
    {"look_hair", 64, 6, 6, 22, -44, 200, 120, 60},     //
    {"look_helmet", 64, 6, 8, 22, -46, 200, 60, 200},   // over the hair
    {"look_weapon", 64, 4, 30, 30, -40, 40, 190, 60},   //
    {"look_glow", 64, 6, 6, 36, -44, 60, 200, 230},     // the weapon's effect, blended
};

// Frame i of a layer: its colour with blue counting the frame (so the
// right frame index shows).
Color4B FrameColour(const Layer& l, int i) { return Color4B(l.r, l.g, static_cast<uint8_t>((l.b + 2 * i) % 256), 255); }

imglib::Entry SolidEntry(const Layer& l, Color4B c) { return imglib::SolidRgbEntry(l.w, l.h, l.x, l.y, c.r, c.g, c.b); }

const char kEquipXml[] = R"(<?xml version="1.0" encoding="utf-8"?>
<Settings>
  <Item id="100">
    <Config type="outside" pkg="Look_Dress" start="0" sex="0"/>
    <Config type="outside" pkg="look_dress" start="64" sex="1"/>
    <Config type="outside_effect" pkg="look_wings"/>
  </Item>
  <Item id="101">
    <Config type="outside" pkg="look_dress" start="0" hide_hair="true"/>
  </Item>
  <Item id="200"><Config type="outside" pkg="look_hair"/></Item>
  <Item id="300"><Config type="outside" pkg="look_helmet"/></Item>
  <Item id="400">
    <Config type="OUTSIDE" pkg="look_weapon"/>
    <Config type="outside_effect" pkg="look_glow" blend="1"/>
  </Item>
</Settings>
)";

}  // namespace

TEST(ZRHumanLooks, AnswersFromTheLookTable) {
    ZREquip equip;
    const std::string text(kEquipXml);
    ASSERT_TRUE(equip.LoadEquipXmlText(text.data(), text.size()));
    ZRHumanLooks looks(&equip);
    struct Case {
        int32_t look;
        bool hasRecord, hair, weapon;
    };
    const Case cases[] = {{100, true, false, false}, {101, true, true, false}, {7, false, false, false}, {-1, false, false, false}};
    for (const Case& c : cases) {
        bool hair = true, weapon = true;
        EXPECT_EQ(looks.GetEquipHides(c.look, hair, weapon), c.hasRecord) << c.look;
        EXPECT_EQ(std::make_pair(hair, weapon), std::make_pair(c.hair, c.weapon)) << c.look;
    }
    // No image packages here: the elements are found, their images are not.
    LayerImage out{reinterpret_cast<ZRImage*>(&equip), 5, 5, true};
    EXPECT_TRUE(looks.GetLookImage(100, 0, 0, out));
    EXPECT_EQ(out.image, nullptr);
    EXPECT_FALSE(looks.GetLookImage(999, 0, 0, out));
    LayerImage fx;
    EXPECT_TRUE(looks.GetLookEffectImage(400, 1, 0, fx));
    EXPECT_TRUE(fx.blend);
    EXPECT_FALSE(looks.GetLookEffectImage(200, 1, 0, fx));
    LayerImage body, effect;
    looks.GetLookImagePair(400, 0, 0, body, effect);
    EXPECT_TRUE(effect.blend);
    // Without the equipment service every answer is the neutral one.
    ZRHumanLooks none(nullptr);
    bool hair = true, weapon = true;
    EXPECT_FALSE(none.GetEquipHides(101, hair, weapon));
    EXPECT_FALSE(hair || weapon);
    EXPECT_FALSE(none.GetLookImage(100, 0, 0, out));

    // By default the gameplay container's service answers, while it exists.
    ZRHumanLooks container;
    ZRProtection* saved = g_pProtection;
    g_pProtection = nullptr;
    EXPECT_FALSE(container.GetEquipHides(101, hair, weapon));
    g_pProtection = new ZRProtection();
    ASSERT_TRUE(g_pProtection->m_equip.LoadEquipXmlText(text.data(), text.size()));
    EXPECT_TRUE(container.GetEquipHides(101, hair, weapon));
    EXPECT_TRUE(hair);
    delete g_pProtection;
    g_pProtection = nullptr;
    EXPECT_FALSE(container.GetLookEffectImage(400, 1, 0, fx));
    g_pProtection = saved;
}

TEST(ZRHumanLooks, PlayersDressedFromEquipXmlOnScreen) {
    {
        zrtest::OffscreenGL gl(256, 64);
        ASSERT_TRUE(gl.ready()) << "no offscreen GL context (SDL_VIDEODRIVER=offscreen?)";
        cocos2d::AutoreleasePool pool;
        restest::Fixture f;
        zrtest::MessageBoxRecorder boxes;
        const std::string pak = f.dir.path() + "/res/Pak/";
        std::filesystem::create_directories(pak + "data");
        for (const Layer& l : kLayers) {
            std::vector<imglib::Entry> frames;
            for (int i = 0; i < l.frames; ++i) frames.push_back(SolidEntry(l, FrameColour(l, i)));
            ASSERT_TRUE(imglib::WriteFiles(pak + "data/" + l.lib + ".wzl", imglib::BuildWzl(frames)));
        }
        f.settings.GetLaunchParameters().launchJson = nlohmann::json{{"__pak_path", pak}}.dump();
        f.res.SetupPaks();
        std::filesystem::create_directories(f.dir.path() + "/Config");
        std::ofstream(f.dir.path() + "/Config/Equip.xml", std::ios::binary) << kEquipXml;

        ZREquip equip;
        equip.SetServices(&f.res, &f.settings);
        ASSERT_TRUE(equip.LoadEquipConfig());
        LookTableServicesFake looks(&equip);
        SetHumanServices(&looks);

        ValueSystem values;
        for (const char* name : {"CXX-基础-玩家简装", "CXX-基础-隐藏斗笠", "CXX-RAIN-武器简装", "CXX-基础-隐藏翅膀",
                                 "CXX-基础-隐藏武器效果", "CXX-基础-平滑模式"})
            values.SetBool(name, false);
        ZRActor actors;
        const char actions[] = "<Root><HumanAction id='Human'><Stand start='0' frame='4' skip='4' ftime='200'/>"
                               "</HumanAction></Root>";
        ASSERT_TRUE(actors.GetConfig().ParseActions(actions, sizeof(actions) - 1));
        HumanDisplaySettings display;
        ZRATHuman_Player::SetActorService(&actors);
        ZRATHuman_Player::SetDisplaySettings(&display);
        ZRATHuman_Player::SetResources(&f.res);

        struct Figure {
            int sex, dress, helmet, frame;
            // The layers shown (index into kLayers) and the frame of each.
            std::vector<std::pair<int, int>> shown;
        };
        const std::vector<Figure> figures = {
            // Direction 2's first stand frame (16): dress column 0, wings, hair, weapon, glow.
            {0, 100, 0, 16, {{0, 16}, {1, 16}, {2, 16}, {4, 16}, {5, 16}}},
            // Sex 1: the dress's other column starts at 64.
            {1, 100, 0, 17, {{0, 64 + 17}, {1, 17}, {2, 17}, {4, 17}, {5, 17}}},
            // A helmet over the hair.
            {0, 100, 300, 3, {{0, 3}, {1, 3}, {3, 3}, {4, 3}, {5, 3}}},
            // A dress that hides the hair, without an effect of its own.
            {1, 101, 0, 40, {{0, 40}, {4, 40}, {5, 40}}},
        };
        cocos2d::Node* root = cocos2d::Node::create();
        root->retain();
        zrtest::PixelImage reference;
        reference.width = 256;
        reference.height = 64;
        reference.rgba.assign(256 * 64 * 4, 0);
        for (size_t i = 3; i < reference.rgba.size(); i += 4) reference.rgba[i] = 255;
        std::vector<std::unique_ptr<ZRATHuman_Player>> players;
        for (size_t n = 0; n < figures.size(); ++n) {
            const Figure& fig = figures[n];
            auto p = std::make_unique<ZRATHuman_Player>();
            p->m_nSex = fig.sex;
            p->m_Feature.m_nValue0 = 200;  // hair
            p->m_Feature.m_nValue1 = fig.helmet;
            p->m_Feature.m_nValue2 = fig.dress;
            p->m_Feature.m_nValue3 = 400;  // weapon
            p->m_nDir = 2;
            p->m_nFrame = fig.frame;
            p->UpdateLookImages(0);
            const int x = 8 + static_cast<int>(n) * 60, y = 10;
            p->DrawBody(0, root, root, x, y, false, false);
            for (const auto& [layer, frame] : fig.shown) {
                const Layer& l = kLayers[layer];
                const Color4B c = FrameColour(l, frame);
                // Top-left at the draw point plus the offsets (y up).
                const int x0 = x + l.x, top = y - l.y;
                for (int py = top - l.h; py < top; ++py)
                    for (int px = x0; px < x0 + l.w; ++px) {
                        uint8_t* q = &reference.rgba[(static_cast<size_t>(py) * 256 + px) * 4];
                        q[0] = c.r;
                        q[1] = c.g;
                        q[2] = c.b;
                    }
            }
            players.push_back(std::move(p));
        }
        const zrtest::PixelImage frame = gl.renderNode(root);
        size_t wrong = 0;
        int firstX = -1, firstY = -1;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                if (!zrtest::PixelImage::near(frame.colourAt(x, y), reference.colourAt(x, y), 2) && wrong++ == 0) {
                    firstX = x;
                    firstY = y;
                }
        const Color4B got = frame.colourAt(std::max(firstX, 0), std::max(firstY, 0));
        const Color4B want = reference.colourAt(std::max(firstX, 0), std::max(firstY, 0));
        EXPECT_EQ(wrong, 0u) << "first at " << firstX << "," << firstY << " got " << int(got.r) << "," << int(got.g)
                             << "," << int(got.b) << " want " << int(want.r) << "," << int(want.g) << ","
                             << int(want.b);

        root->removeAllChildren();
        root->release();
        players.clear();
        SetHumanServices(nullptr);
        ZRATHuman_Player::SetActorService(nullptr);
        ZRATHuman_Player::SetDisplaySettings(nullptr);
        ZRATHuman_Player::SetResources(nullptr);
        equip.ClearEquipConfig();
        RDCloseAll();
    }
    cocos2d::Director::destroyInstance();
}
