// Real pixels of a layered human: every layer a solid colour of its own,
// drawn by the actor in all eight directions and compared with a reference
// frame of bare quads painted in the expected layer order.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "core/ZRColor.h"
#include "world/HumanServicesFake.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCTextureCache.h"
#include "engine/CCGLProgram.h"
#include "engine/CCNode.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"
#include "res/ZRImagePkg.h"
#include "res/ZRShader.h"
#include "res/ZRSpritePlacement.h"
#include "settings/HumanDisplaySettings.h"
#include "settings/ValueSystem.h"
#include "testing/OffscreenGL.h"
#include "testing/TempDir.h"
#include "world/WorldTestHost.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRActor.h"

#include <webp/encode.h>

namespace ZRATHuman_PlayerPixels_test {

namespace {

using cocos2d::Color4B;

// An opaque image of one colour with its own texture, so a pixel read back names the layer it came
// from. Texture work needs a GL context, so a Solid must be declared after OffscreenGL and is then
// destroyed before it.
struct Solid {
    ZRImage image;
    Color4B colour;
    Solid(uint8_t r, uint8_t g, uint8_t b, int w, int h, int ox, int oy) : colour(r, g, b, 255) {
        std::vector<unsigned char> px(size_t(w) * h * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = r;
            px[i + 1] = g;
            px[i + 2] = b;
            px[i + 3] = 255;
        }
        // The reference from new is the one the destructor releases.
        image.m_texture = new cocos2d::Texture2D();
        image.m_texture->initWithData(px.data(), static_cast<ssize_t>(px.size()),
                                      cocos2d::Texture2D::PixelFormat::RGBA8888, w, h,
                                      cocos2d::Size(static_cast<float>(w), static_cast<float>(h)));
        image.m_width = w;
        image.m_height = h;
        // The offset leads to the image's top-left corner, with y counted upwards.
        image.m_offsetX = ox;
        image.m_offsetY = oy;
    }
    ~Solid() {
        // Gives back the sprites gathered in the image before its texture goes.
        for (cocos2d::Sprite* s : image.m_sprites) s->release();
        image.m_texture->release();
    }
    // Points at this Solid's own image, so the Solid must outlive whatever stores the layer. The
    // tests declare their solids before Looks for that reason.
    LayerImage Layer() { return LayerImage{&image, image.m_offsetX, image.m_offsetY, false}; }
};

// Stands in for the look services with two tables filled by the test: kind2 for look images, kind4
// for effect images. It is installed while it exists, so UpdateLookImages reaches it without being
// handed a pointer.
struct Looks : HumanServicesFake {
    std::map<int32_t, LayerImage> kind2, kind4;
    Looks() { SetHumanServices(this); }
    ~Looks() override { SetHumanServices(nullptr); }
    // Ignores sex and frame: a look has the same image in all directions, which leaves only
    // placement and order to vary. An unknown id returns false and does not touch out.
    bool GetLookImage(int32_t look, int32_t, int32_t, LayerImage& out) override {
        auto it = kind2.find(look);
        if (it == kind2.end()) return false;
        out = it->second;
        return true;
    }
    // Fills the two halves independently, so a look present in one table alone yields one layer.
    // Weapon 4 is such a case and has no effect image.
    void GetLookImagePair(int32_t look, int32_t sex, int32_t frame, LayerImage& a, LayerImage& b) override {
        GetLookImage(look, sex, frame, a);
        GetLookEffectImage(look, sex, frame, b);
    }
    bool GetLookEffectImage(int32_t look, int32_t, int32_t, LayerImage& out) override {
        auto it = kind4.find(look);
        if (it == kind4.end()) return false;
        out = it->second;
        return true;
    }
};

// Lets the test switch the local player between alive and dead; the dead state is what the test
// expects to turn the figures grey.
struct DeadFlag : ILocalPlayerState {
    bool dead = false;
    bool IsLocalPlayerDead() const override { return dead; }
};

// One expected rectangle. The code is the layer's depth, by which the quads are sorted before
// painting.
struct Quad {
    int code;
    int x0, y0, x1, y1;  // bottom-left inclusive, top-right exclusive
    Color4B colour;
};

}  // namespace

// Draws nine figures through the actor, builds the expected picture from plain rectangles and
// compares the two pixel by pixel, once alive and once with the local player dead.
TEST(HumanPixels, EightDirectionsAgainstBareQuads) {
    {
        // The inner block makes the GL objects below end before the Director is destroyed. The
        // context comes first because locals are destroyed in reverse order.
        zrtest::OffscreenGL gl(512, 64);
        ASSERT_TRUE(gl.ready()) << "no offscreen GL context (SDL_VIDEODRIVER=offscreen?)";
        cocos2d::AutoreleasePool pool;
        // The grey program is global. The test installs its own and puts the former one back at
        // the end.
        cocos2d::GLProgram* savedGray = g_programGray;
        auto* gray = new cocos2d::GLProgram();
        gray->initWithByteArrays(cocos2d::ccPositionTextureColor_noMVP_vert, kGrayFragmentSource, "", "");
        gray->link();
        gray->updateUniforms();
        g_programGray = gray;
        DeadFlag localState;
        SetLocalPlayerState(&localState);

        ValueSystem values;
        // With these options off, UpdateLookImages follows the ordinary equipment path, and hat,
        // wings and weapon are not suppressed.
        for (const char* name : {"CXX-基础-玩家简装", "CXX-基础-隐藏斗笠", "CXX-RAIN-武器简装", "CXX-基础-隐藏翅膀",
                                 "CXX-基础-隐藏武器效果", "CXX-基础-平滑模式"})
            values.SetBool(name, false);
        ZRActor actors;
        const char actions[] = "<Root><HumanAction id='Human'><Stand start='0' frame='4' skip='4' ftime='200'/>"
                               "</HumanAction></Root>";
        // The size leaves out the string's terminating zero.
        ASSERT_TRUE(actors.GetConfig().ParseActions(actions, sizeof(actions) - 1));
        HumanDisplaySettings display;
        // Only addresses of locals are handed over, so they have to be reset before the block
        // ends.
        ZRATHuman_Player::SetActorService(&actors);
        ZRATHuman_Player::SetDisplaySettings(&display);

        // Layers (offsets: x right, y up from the draw point).
        Solid body(200, 40, 40, 16, 24, 0, 0);     // red
        Solid wings(230, 210, 30, 24, 8, -4, -4);  // yellow
        Solid weapon(40, 180, 60, 6, 24, 12, -6);  // green
        Solid hat(255, 255, 255, 8, 8, 4, 4);      // white, tinted with the hair colour
        Looks looks;
        // The keys match the feature values set in drawAll. The helmet has no entry, so the hat
        // layer falls back to hair look 1.
        looks.kind2[1] = hat.Layer();
        looks.kind2[3] = body.Layer();
        looks.kind2[4] = weapon.Layer();
        looks.kind4[7] = wings.Layer();
        // The same colour as 0xB43CDC in the feature: B4 is 180, 3C is 60 and DC is 220. On a
        // white hat the tint appears unchanged.
        const Color4B hairTint(180, 60, 220, 255);

        struct Figure {
            int dir, frame;
        };
        // Stand frames of the eight directions (8 x dir), then frame 608 (≥ 600: never in front).
        std::vector<Figure> figures;
        for (int d = 0; d < 8; ++d) figures.push_back({d, 8 * d});
        figures.push_back({2, 608});

        // Draws the figures into root and records, from the same positions, the rectangles they
        // should cover. The quads are cleared first because the call describes one complete
        // picture.
        auto drawAll = [&](cocos2d::Node* root, std::vector<Quad>& quads, bool dead) {
            quads.clear();
            for (size_t i = 0; i < figures.size(); ++i) {
                auto* p = new ZRATHuman_Player();
                p->m_Feature.m_nValue0 = 1;  // hair
                p->m_Feature.m_nValue2 = 3;  // dress
                p->m_Feature.m_nValue3 = 4;  // weapon
                p->m_Feature.m_nValue6 = 7;  // wings
                p->m_Feature.m_dwValue23 = 0xB43CDC;
                p->m_nDir = figures[i].dir;
                p->m_nFrame = figures[i].frame;
                // The images must be chosen before DrawBody, which merely places what this call
                // stored.
                p->UpdateLookImages(0);
                // Figures stand 54 apart, and the widest span, from wings to body, covers 24, so
                // neighbours do not overlap. The last one begins at 12 + 8 * 54 = 444 and still
                // fits into 512.
                const int x = 12 + static_cast<int>(i) * 54, y = 40;
                p->DrawBody(0, root, root, x, y, false, false);
                // The player can go before rendering, because the node now holds what was drawn.
                delete p;
                auto add = [&](int code, const Solid& s, Color4B colour) {
                    // The offset gives the top-left corner, so the rectangle extends downwards
                    // from y1. For the weapon y1 is 40 - 6 = 34 and the lower edge 34 - 24 = 10.
                    const int x0 = x + s.image.m_offsetX, y1 = y + s.image.m_offsetY;
                    quads.push_back({code, x0, y1 - s.image.m_height, x0 + s.image.m_width, y1, colour});
                };
                const int d = figures[i].dir;
                // Asks the same table as the drawing code: what is checked is that the drawing
                // obeys the table, not the table's contents.
                const bool front = WeaponOrderTable::IsFront(figures[i].frame, 0);
                auto shade = [&](Color4B c) {
                    if (!dead) return c;
                    // The grey program's luminance weights.
                    const int l = static_cast<int>(0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b + 0.5);
                    return Color4B(l, l, l, 255);
                };
                // Restates the wing rule of DrawBodyLayers, so a change there has to be made here
                // too.
                add(d >= 3 && d <= 5 ? kLayerWingsBehind : kLayerWingsFront, wings, shade(wings.colour));
                add(front ? kLayerWeaponFront : kLayerWeaponBehind, weapon, shade(weapon.colour));
                add(kLayerBody, body, shade(body.colour));
                add(kLayerHat, hat, shade(hairTint));  // the hair colour holds while the player is dead too
            }
            // Sorted from back to front. The stable sort keeps the order of insertion for equal
            // codes, and since the figures stand apart, mixing their quads changes nothing.
            std::stable_sort(quads.begin(), quads.end(), [](const Quad& a, const Quad& b) { return a.code < b.code; });
        };

        for (bool dead : {false, true}) {
            localState.dead = dead;
            cocos2d::Node* root = cocos2d::Node::create();
            // create() returns an autoreleased node, so the test holds its own reference until the
            // comparison is finished.
            root->retain();
            std::vector<Quad> quads;
            drawAll(root, quads, dead);
            const zrtest::PixelImage frame = gl.renderNode(root, cocos2d::Color4F(0.0f, 0.0f, 0.0f, 1.0f));
            // Copied for its size; the loop then blanks it to opaque black, the colour the frame
            // is cleared with.
            zrtest::PixelImage reference = frame;
            for (size_t i = 0; i < reference.rgba.size(); i += 4) {
                reference.rgba[i] = reference.rgba[i + 1] = reference.rgba[i + 2] = 0;
                reference.rgba[i + 3] = 255;
            }
            // Later quads overwrite earlier ones, so the layer with the highest code shows where
            // several overlap. The loop bounds cut off what lies outside the frame.
            for (const Quad& q : quads)
                for (int y = std::max(0, q.y0); y < std::min(reference.height, q.y1); ++y)
                    for (int x = std::max(0, q.x0); x < std::min(reference.width, q.x1); ++x) {
                        // Pixels lie row by row in four bytes: at width 512, x 3 and y 2 give (2 *
                        // 512 + 3) * 4 = 4108.
                        uint8_t* px = &reference.rgba[(size_t(y) * reference.width + x) * 4];
                        px[0] = q.colour.r;
                        px[1] = q.colour.g;
                        px[2] = q.colour.b;
                    }
            size_t wrong = 0;
            int firstX = -1, firstY = -1;
            for (int y = 0; y < frame.height; ++y)
                for (int x = 0; x < frame.width; ++x)
                    if (!zrtest::PixelImage::near(frame.colourAt(x, y), reference.colourAt(x, y), dead ? 3 : 2)) {
                        // Counts all mismatches but keeps the place of the first, which the
                        // failure message prints with both colours.
                        if (wrong++ == 0) {
                            firstX = x;
                            firstY = y;
                        }
                    }
            const Color4B got = frame.colourAt(firstX, firstY), want = reference.colourAt(firstX, firstY);
            EXPECT_EQ(wrong, 0u) << (dead ? "dead" : "alive") << ": first at " << firstX << "," << firstY << " got "
                                 << int(got.r) << "," << int(got.g) << "," << int(got.b) << " want " << int(want.r)
                                 << "," << int(want.g) << "," << int(want.b);
            // Frees the drawn tree while the context still exists.
            root->release();
        }

        // The static pointers lead to locals of this block and must not survive it.
        ZRATHuman_Player::SetActorService(nullptr);
        ZRATHuman_Player::SetDisplaySettings(nullptr);
        SetLocalPlayerState(nullptr);
        g_programGray = savedGray;
        gray->release();
    }
    // Comes after the block, when the textures, nodes and context created there are gone.
    cocos2d::Director::destroyInstance();
}

// Weapon, body and hat go through the actor's body-frame drawing: a glowing
// (state 0x4000) living human gets a 1.6-times copy of each layer at half
// opacity under it, and a timed colour tints all three while it lasts.
TEST(HumanPixels, BodyWeaponAndHatGlowAndTakeTheTimedColour) {
    {
        zrtest::OffscreenGL gl(128, 64);
        ASSERT_TRUE(gl.ready()) << "no offscreen GL context (SDL_VIDEODRIVER=offscreen?)";
        cocos2d::AutoreleasePool pool;
        worldtest::FakeHost host;
        // The timed colours in the cases are measured against this time: an end of 5000 is still
        // running, an end of 2000 has just been reached.
        host.serverTime = 2000;
        ValueSystem values;
        for (const char* name : {"CXX-基础-玩家简装", "CXX-基础-隐藏斗笠", "CXX-RAIN-武器简装", "CXX-基础-隐藏翅膀",
                                 "CXX-基础-隐藏武器效果", "CXX-基础-平滑模式", "CXX-基础-隐藏尸体"})
            values.SetBool(name, false);
        ZRActor actors;
        const char actions[] = "<Root><HumanAction id='Human'><Stand start='0' frame='4' skip='4' ftime='200'/>"
                               "</HumanAction></Root>";
        ASSERT_TRUE(actors.GetConfig().ParseActions(actions, sizeof(actions) - 1));
        HumanDisplaySettings display;
        ZRATHuman_Player::SetActorService(&actors);
        ZRATHuman_Player::SetDisplaySettings(&display);
        // White layers side by side, so each glow lies on black.
        Solid body(255, 255, 255, 16, 24, 0, 0);
        Solid weapon(255, 255, 255, 6, 24, 30, 0);
        Solid hat(255, 255, 255, 8, 8, 50, 0);
        Looks looks;
        looks.kind2[1] = hat.Layer();
        looks.kind2[3] = body.Layer();
        looks.kind2[4] = weapon.Layer();
        const int x = 20, y = 50;
        // Inside each layer, and right of it inside its 1.6-times glow.
        const int inside[3][2] = {{x + 8, y - 10}, {x + 33, y - 10}, {x + 54, y - 4}};
        // Measured from a layer's left edge, 1.6 times the width gives 25.6 for the body, 9.6 for
        // the weapon and 12.8 for the hat. The points at 20, 38 and 61 therefore lie beyond the
        // layers, which end at 16, 36 and 58, but within the glows, which reach 25.6, 39.6 and
        // 62.8. No glow reaches the next layer.
        const int beside[3][2] = {{x + 20, y - 5}, {x + 38, y - 5}, {x + 61, y - 5}};
        // White multiplied by a tint gives the tint itself, so the palette colour can be expected
        // unchanged.
        const cocos2d::Color3B p9 = ZRColor::PaletteToColor3B(9);
        // White at half opacity over black gives 127, the value expected of a glow.
        const Color4B white(255, 255, 255, 255), black(0, 0, 0, 255), half(127, 127, 127, 255);
        const Color4B timed(p9.r, p9.g, p9.b, 255);
        // A state to set on the human, followed by the colours expected inside the layers and
        // beside them. The cases also cover the limits: death suppresses the glow, a colour ending
        // exactly at server time no longer shows, and the timed colour tints the layers but leaves
        // the glow white.
        struct Case {
            const char* what;
            uint32_t state;
            uint8_t dead;
            uint8_t colour;
            int64_t colourEnd;
            Color4B layer, glow;
        } const cases[] = {
            {"plain", 0, 0, 255, 0, white, black},
            {"glowing", 0x4000, 0, 255, 0, white, half},
            {"glowing but dead", 0x4000, 1, 255, 0, white, black},
            {"timed colour", 0, 0, 9, 5000, timed, black},
            {"timed colour over", 0, 0, 9, 2000, white, black},
            {"glowing in a timed colour", 0x4000, 0, 9, 5000, timed, half},
        };
        for (const Case& c : cases) {
            cocos2d::Node* root = cocos2d::Node::create();
            root->retain();
            {
                // A fresh player for each case, so no state carries over. It is gone before
                // rendering, and the node keeps the sprites.
                ZRATHuman_Player p;
                p.m_Feature.m_nValue0 = 1;  // hair
                p.m_Feature.m_nValue2 = 3;  // dress
                p.m_Feature.m_nValue3 = 4;  // weapon
                p.m_Feature.m_byValue24 = c.colour;
                p.m_Feature.m_nTail = c.colourEnd;
                p.m_nStateFlags = c.state;
                p.m_bDead = c.dead;
                p.m_nDir = 4;
                // The stand frame for direction 4, by the same 8 * direction rule as in the first
                // test.
                p.m_nFrame = 32;
                p.UpdateLookImages(0);
                p.DrawBody(0, root, root, x, y, false, false);
            }
            const zrtest::PixelImage frame = gl.renderNode(root, cocos2d::Color4F(0.0f, 0.0f, 0.0f, 1.0f));
            for (int i = 0; i < 3; ++i) {
                const Color4B in = frame.colourAt(inside[i][0], inside[i][1]);
                // Black here means that no glow was drawn, half grey that it was.
                const Color4B out = frame.colourAt(beside[i][0], beside[i][1]);
                EXPECT_TRUE(zrtest::PixelImage::near(in, c.layer, 3))
                    << c.what << " layer " << i << ": " << int(in.r) << "," << int(in.g) << "," << int(in.b);
                EXPECT_TRUE(zrtest::PixelImage::near(out, c.glow, 3))
                    << c.what << " beside layer " << i << ": " << int(out.r) << "," << int(out.g) << "," << int(out.b);
            }
            root->release();
        }
        ZRATHuman_Player::SetActorService(nullptr);
        ZRATHuman_Player::SetDisplaySettings(nullptr);
    }
    cocos2d::Director::destroyInstance();
}

namespace {
// A lossless WebP of one solid colour.
void WriteSolidWebp(const std::string& path, int w, int h, Color4B c) {
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = c.r;
        rgba[i + 1] = c.g;
        rgba[i + 2] = c.b;
        rgba[i + 3] = 255;
    }
    uint8_t* encoded = nullptr;
    // The encoder allocates the buffer and hands over ownership; WebPFree must release it after
    // the write.
    const size_t size = WebPEncodeLosslessRGBA(rgba.data(), w, h, w * 4, &encoded);
    // Opening a file stream does not create directories, so the image folder has to exist first.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is loaded.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(encoded), static_cast<std::streamsize>(size));
    WebPFree(encoded);
}
}  // namespace

// Seats a seller facing direction 0 and checks that he is turned to direction 5 and that booth and
// body land where the booth table puts them, for one look with the behind code and one with the
// front code.
TEST(HumanPixels, StallBoothBehindAndInFrontOfASeatedSeller) {
    {
        zrtest::TempDir root;
        const Color4B behindColour(60, 90, 200, 255), frontColour(90, 200, 200, 255);
        // The files that row 2 of the table, direction 5, names for looks 0 and 1. Their colours
        // differ, so loading the wrong one shows up.
        WriteSolidWebp(root.path() + "/Image/Stall/StallLooks9.webp", 40, 12, behindColour);
        WriteSolidWebp(root.path() + "/Image/Stall/StallLooks13.webp", 40, 12, frontColour);
        zrtest::OffscreenGL gl(160, 64);
        ASSERT_TRUE(gl.ready()) << "no offscreen GL context (SDL_VIDEODRIVER=offscreen?)";
        // The search paths are global, so the list is saved here and put back at the end.
        const std::vector<std::string> savedPaths = cocos2d::FileUtils::getInstance()->getOriginalSearchPaths();
        // The second argument places the temporary folder in front, so its booth images are found
        // first.
        cocos2d::FileUtils::getInstance()->addSearchPath(root.path(), true);
        cocos2d::AutoreleasePool pool;
        ValueSystem values;
        for (const char* name : {"CXX-基础-玩家简装", "CXX-基础-隐藏斗笠", "CXX-RAIN-武器简装", "CXX-基础-隐藏翅膀",
                                 "CXX-基础-隐藏武器效果", "CXX-基础-平滑模式"})
            values.SetBool(name, false);
        ZRActor actors;
        const char actions[] = "<Root><HumanAction id='Human'><Stand start='0' frame='4' skip='4' ftime='200'/>"
                               "</HumanAction></Root>";
        ASSERT_TRUE(actors.GetConfig().ParseActions(actions, sizeof(actions) - 1));
        ZRATHuman_Player::SetActorService(&actors);
        Solid body(200, 40, 40, 16, 24, 0, 0);
        Looks looks;
        // Only the dress has an image: weapon, hat and wings stay empty and the picture consists
        // of booth and body.
        looks.kind2[3] = body.Layer();

        struct Case {
            uint16_t kind;
            Color4B booth;
            bool front;
        } cases[] = {{0, behindColour, false}, {1, frontColour, true}};
        for (const Case& c : cases) {
            cocos2d::Node* node = cocos2d::Node::create();
            node->retain();
            {
                ZRATHuman_Player seller;
                seller.m_Feature.m_nValue2 = 3;
                seller.m_nDir = 0;  // facing up: seated on a diagonal
                seller.m_nFrame = 0;
                // The open flag and a non-empty name are both needed; without either one
                // DrawStallLook removes the booth.
                seller.m_bStallOpen = 1;
                seller.m_Stall.name = "摊位";
                seller.m_nStallLook = c.kind;
                seller.UpdateLookImages(0);
                const int x = 80, y = 40;
                // The last argument requests the full draw, which includes the stall.
                seller.DrawBody(0, node, node, x, y, false, true);
                EXPECT_EQ(seller.m_nDir, 5);
                const zrtest::PixelImage frame = gl.renderNode(node);
                // Direction 5: booth at (-47, 10) for kind 0 and (-48, 18) for kind 1.
                const int bx = x + (c.kind == 0 ? -47 : -48), by = y + (c.kind == 0 ? 10 : 18);
                std::vector<Quad> quads = {{c.front ? kLayerStallFront : kLayerStallBehind, bx, by - 12, bx + 40, by, c.booth},
                                           {kLayerBody, x, y - 24, x + 16, y, body.colour}};
                std::stable_sort(quads.begin(), quads.end(), [](const Quad& a, const Quad& b) { return a.code < b.code; });
                size_t wrong = 0;
                for (int py = 0; py < frame.height; ++py)
                    for (int px = 0; px < frame.width; ++px) {
                        Color4B want(0, 0, 0, 255);
                        // The quads are sorted from back to front, so the last one containing the
                        // pixel decides its colour.
                        for (const Quad& q : quads)
                            if (px >= q.x0 && px < q.x1 && py >= q.y0 && py < q.y1) want = q.colour;
                        if (!zrtest::PixelImage::near(frame.colourAt(px, py), want, 2)) ++wrong;
                    }
                EXPECT_EQ(wrong, 0u) << "stall kind " << c.kind;
                seller.RemoveOverhead();
            }
            node->release();
        }
        ZRATHuman_Player::SetActorService(nullptr);
        cocos2d::FileUtils::getInstance()->setSearchPaths(savedPaths);
        // Drops remembered file locations, which would otherwise still lead into the temporary
        // folder after it is removed.
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    }
    cocos2d::Director::destroyInstance();
}

}  // namespace ZRATHuman_PlayerPixels_test
