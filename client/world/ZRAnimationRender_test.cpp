/*
 * Checks the animation player in three stages: frame timing without images, image loading through
 * a resource fixture, and drawing compared pixel by pixel in an offscreen GL context. The timing
 * tests pass made-up clock values to SetConfig and Update and read the player's public fields. The
 * pixel test sets those fields directly, draws several quads into one node, renders it once and
 * compares sampled points with computed colours. The resource pointer, the warning flag, the grey
 * program and the local player state are shared globals, so tests set them up and put them back
 * themselves.
 */
#include "world/ZRAnimationRender.h"

#include <gtest/gtest.h>
#include <zlib.h>
#include <cstdio>
#include <fstream>
#include <memory>

#include "res/ResTestSupport.h"
#include "testing/MessageBoxRecorder.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCGLProgram.h"
#include "engine/CCNode.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"
#include "res/ZRImagePkg.h"
#include "res/ZRShader.h"
#include "res/ZRSpritePlacement.h"
#include "testing/OffscreenGL.h"

namespace ZRAnimationRender_test {

namespace {

AnimationConfig Record(int32_t start, int32_t frame, int32_t ftime, int32_t loop = 0, int32_t stop = 0) {
    AnimationConfig c;
    c.pkg = "mon1";
    c.start = start;
    c.frame = frame;
    c.ftime = ftime;
    c.loop = loop;
    c.stop = stop;
    return c;
}

// A player with no resource service: timing only.
struct Bare {
    // The resource pointer is static, so one set by another test would otherwise still be in use
    // here.
    Bare() { ZRAnimationRender::SetResources(nullptr); }
    ZRAnimationRender r;
    int32_t ox = 0, oy = 0;
};

}  // namespace

// Frames 40 to 45 at interval 100 make a pass of 600. From 1000, time 1599 is five steps in, on
// frame 45, and 1600 is the sixth step, which wraps to 40 and counts one pass.
TEST(ZRAnimationRender, StepsEachIntervalAndCountsPasses) {
    Bare b;
    const AnimationConfig c = Record(40, 6, 100);
    b.r.SetConfig(1000, &c, b.ox, b.oy, false, 0);
    EXPECT_EQ(b.r.m_nFirst, 40);
    EXPECT_EQ(b.r.m_nLast, 45);
    b.r.Update(1599, b.ox, b.oy, 0);
    EXPECT_EQ(b.r.m_nCurrent, 45);
    EXPECT_EQ(b.r.m_nLoops, 0);
    b.r.Update(1600, b.ox, b.oy, 0);
    EXPECT_EQ(b.r.m_nCurrent, 40);
    EXPECT_EQ(b.r.m_nLoops, 1);
    EXPECT_EQ(b.r.m_nLastTime, 1600u);
    // The same record again without force changes nothing; with force it restarts.
    b.r.SetConfig(5000, &c, b.ox, b.oy, false, 0);
    EXPECT_EQ(b.r.m_nLastTime, 1600u);
    // One step from 1600 moves the clock to 1700 and the frame to 41; with base 8 the image index
    // is 49. The 50 left over plus one full frame make the 150 checked below.
    b.r.Update(1750, b.ox, b.oy, 8);
    EXPECT_EQ(b.r.m_nCurrent, 41);
    EXPECT_EQ(b.r.m_nImageIndex, 49);  // base added
    EXPECT_EQ(b.r.ElapsedInAnimation(1750), 150);
    EXPECT_EQ(b.r.ElapsedInAnimation(1900), 199);  // a late frame counts to its end
    b.r.SetConfig(5000, &c, b.ox, b.oy, true, 0);
    EXPECT_EQ(b.r.m_nCurrent, 40);
    EXPECT_EQ(b.r.m_nLoops, 0);
    // A clock that went back does not step.
    b.r.Update(4000, b.ox, b.oy, 0);
    EXPECT_EQ(b.r.m_nCurrent, 40);
}

// Runs each case from time 1000 at interval 100 in a single Update call, so the catch-up loop is
// tested along with the hold.
TEST(ZRAnimationRender, LoopAndStopHold) {
    struct Case {
        int32_t loop, stop, frame;
        uint32_t at;
        int32_t current, loops;
    };
    // In the third case 50000 is 500 steps. The tenth wraps, counts pass 1 and is put back on
    // frame 9; each of the other 490 wraps again from there, giving 491. With stop 3 the held
    // frame is 2, which is not the last, so the count stays at 1.
    const Case cases[] = {
        {1, 10, 10, 1000 + 999, 9, 0},      // last frame of the first pass
        {1, 10, 10, 1000 + 1000, 9, 1},     // held on frame 10
        {1, 10, 10, 1000 + 50000, 9, 491},  // however long it runs; loops keep counting
        {2, 0, 10, 1000 + 2500, 5, 2},      // no stop: keeps cycling
        {1, 3, 10, 1000 + 1000, 2, 1},
        {1, 40, 10, 1000 + 1000, 9, 1},     // a stop beyond the frames holds on the last
        {0, 5, 10, 1000 + 1200, 2, 1},      // loop 0: endless, stop unused
    };
    for (const Case& c : cases) {
        Bare b;
        const AnimationConfig rec = Record(0, c.frame, 100, c.loop, c.stop);
        b.r.SetConfig(1000, &rec, b.ox, b.oy, true, 0);
        b.r.Update(c.at, b.ox, b.oy, 0);
        EXPECT_EQ(b.r.m_nCurrent, c.current) << c.loop << "/" << c.stop << " at " << c.at;
        EXPECT_EQ(b.r.m_nLoops, c.loops) << c.loop << "/" << c.stop << " at " << c.at;
    }
}

// Two different records with a zero frame time are started, yet one box is expected, because the
// flag is shared by the players and not kept per record. The flag is cleared first, since another
// test may already have used up the warning.
TEST(ZRAnimationRender, ZeroFrameTimeWarnsOncePerRunAndPlaysAt60) {
    ZRAnimationRender::ResetFrameTimeWarning();
    zrtest::MessageBoxRecorder boxes;
    Bare a, b;
    AnimationConfig broken = Record(7, 4, 0);
    broken.pkg = "hum";
    const AnimationConfig other = Record(9, 4, 0);
    a.r.SetConfig(100, &broken, a.ox, a.oy, true, 0);
    b.r.SetConfig(100, &other, b.ox, b.oy, true, 0);
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().text, "动画间隔配置错误：hum，7");
    EXPECT_EQ(boxes.last().title, "提示");
    EXPECT_EQ(a.r.m_nInterval, 60);
    EXPECT_EQ(b.r.m_nInterval, 60);
    // From 100 to 220 is two steps of the fallback 60, so frame 7 becomes 9.
    a.r.Update(220, a.ox, a.oy, 0);
    EXPECT_EQ(a.r.m_nCurrent, 9);
    // An owner that zeroes the interval by hand still never loops forever.
    b.r.m_nInterval = 0;
    // Update has to repair the interval before its loop, because adding 0 to the last time would
    // never end it. The flag is already set, so no second box appears.
    b.r.Update(400, b.ox, b.oy, 0);
    EXPECT_EQ(b.r.m_nInterval, 60);
    EXPECT_EQ(boxes.count(), 1u);
}

// With start 20, base 100 and stop 5, starting gives image 120, the jump gives frame 20 + 5 - 1 =
// 24, and rewinding returns to frame 20 and image 120.
TEST(ZRAnimationRender, JumpRewindAndReset) {
    Bare b;
    const AnimationConfig c = Record(20, 8, 50, 1, 5);
    b.r.SetConfig(0, &c, b.ox, b.oy, true, 100);
    EXPECT_EQ(b.r.m_nImageIndex, 120);
    b.r.JumpToStop(b.ox, b.oy);
    EXPECT_EQ(b.r.m_nCurrent, 24);
    EXPECT_EQ(b.r.m_nImageIndex, 24);  // no base
    b.r.Rewind(100, b.ox, b.oy);
    EXPECT_EQ(b.r.m_nCurrent, 20);
    EXPECT_EQ(b.r.m_nImageIndex, 120);
    b.r.Reset();
    EXPECT_EQ(b.r.m_pConfig, nullptr);
    EXPECT_EQ(b.r.m_nImageIndex, 120);  // kept
    b.r.Update(100000, b.ox, b.oy, 0);   // idle: nothing
    EXPECT_EQ(b.r.m_nCurrent, 0);
}

// Covers both ways an image arrives: at once during a step, and later through EnsureFrame while
// the frame number stays the same.
TEST(ZRAnimationRender, FramesLoadTheirImagesAndLateImagesArrive) {
    restest::Fixture f;
    ZRAnimationRender::SetResources(&f.res);
    // Images 10 and 11 of "mon1" are ready with their own offsets; 12 is not.
    f.cloud().StoreDecodedImage(restest::Ready("mon1", 10, 4, 4, 3, 7));
    f.cloud().StoreDecodedImage(restest::Ready("mon1", 11, 4, 4, -2, 5));
    ZRAnimationRender r;
    const AnimationConfig c = Record(10, 3, 100);
    int32_t ox = 99, oy = 99;
    r.SetConfig(0, &c, ox, oy, true, 0);
    ASSERT_NE(r.m_pImage, nullptr);
    EXPECT_EQ(ox, 3);
    // The vertical offset comes back negated: 7 was stored and -7 is expected.
    EXPECT_EQ(oy, -7);
    r.Update(100, ox, oy, 0);
    ASSERT_NE(r.m_pImage, nullptr);
    EXPECT_EQ(ox, -2);
    // The step to frame 12 finds no image, so the player drops the old one and the offset goes
    // from -2 to 0.
    r.Update(200, ox, oy, 0);
    EXPECT_EQ(r.m_pImage, nullptr);
    EXPECT_EQ(ox, 0);
    r.EnsureFrame(ox, oy);
    EXPECT_EQ(r.m_pImage, nullptr);
    EXPECT_TRUE(f.cloud().IsImageRequested("mon1|12"));
    // The server's image arrives: the next try holds it without a restart.
    f.cloud().StoreDecodedImage(restest::Ready("mon1", 12, 2, 2, 6, 1));
    r.EnsureFrame(ox, oy);
    ASSERT_NE(r.m_pImage, nullptr);
    EXPECT_EQ(ox, 6);
    EXPECT_EQ(oy, -1);
    EXPECT_EQ(r.m_nCurrent, 12);
    // An invisible record never asks for images.
    AnimationConfig hidden = Record(30, 2, 100);
    hidden.visible = false;
    r.SetConfig(0, &hidden, ox, oy, true, 0);
    // Five steps over two frames visit both 30 and 31, so the two request checks below cover the
    // whole record.
    r.Update(500, ox, oy, 0);
    r.EnsureFrame(ox, oy);
    EXPECT_EQ(r.m_pImage, nullptr);
    EXPECT_FALSE(f.cloud().IsImageRequested("mon1|30"));
    EXPECT_FALSE(f.cloud().IsImageRequested("mon1|31"));
    // The service belongs to the fixture, which ends with this test, so the shared pointer must
    // not keep it.
    ZRAnimationRender::SetResources(nullptr);
}

// ---------------------------------------------------------------- pixels





namespace {

using cocos2d::Color4B;

// Lets the test switch the local player between alive and dead around a single draw call.
struct DeadFlag : ILocalPlayerState {
    bool dead = false;
    bool IsLocalPlayerDead() const override { return dead; }
};

// The caller owns the returned reference and has to release it; Player does so in its destructor.
cocos2d::Texture2D* SolidTexture(uint8_t r, uint8_t g, uint8_t b) {
    std::vector<unsigned char> px(8 * 8 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = 255;
    }
    auto* t = new cocos2d::Texture2D();
    t->initWithData(px.data(), static_cast<ssize_t>(px.size()), cocos2d::Texture2D::PixelFormat::RGBA8888, 8, 8,
                    cocos2d::Size(8.0f, 8.0f));
    return t;
}

// A PNG of the pixels (rows flipped to top-down), for looking at a failure.
void WritePng(const std::string& path, const zrtest::PixelImage& image) {
    auto be32 = [](std::string& out, uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>(v >> s));
    };
    // The length counts the data alone, while the checksum covers the four type characters and the
    // data. Passing 4 keeps the string's terminator out.
    auto chunk = [&](std::string& out, const char* type, const std::string& data) {
        be32(out, static_cast<uint32_t>(data.size()));
        const std::string body = std::string(type, 4) + data;
        out += body;
        be32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
    };
    std::string raw;
    // Rows are stored bottom first, so they are read from the last one back. Each gets a leading
    // 0, PNG's mark for an unfiltered row; a 128 x 32 frame makes 32 * (1 + 512) = 16416 bytes.
    for (int y = image.height - 1; y >= 0; --y) {
        raw.push_back(0);
        raw.append(reinterpret_cast<const char*>(&image.rgba[size_t(y) * image.width * 4]), size_t(image.width) * 4);
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    // compress sets packedSize to the bytes really written, and the spare room from compressBound
    // must not end up in the chunk.
    packed.resize(packedSize);
    std::string ihdr;
    be32(ihdr, static_cast<uint32_t>(image.width));
    be32(ihdr, static_cast<uint32_t>(image.height));
    // The explicit length is needed because the text contains zero bytes, where a plain C string
    // would stop.
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", "");
    std::ofstream(path, std::ios::binary) << png;
}

// One frame player with its own image of a solid 8 x 8 texture.
struct Player {
    AnimationConfig record;
    ZRImage image;
    ZRAnimationRender render;
    int32_t ox, oy;
    // Sets the record and image directly instead of calling SetConfig, so drawing needs no
    // resource service. The player points into this same object, so a copy of a Player would still
    // point at the original's record and image.
    Player(int32_t blend, int32_t offsetX, int32_t offsetY) : ox(offsetX), oy(offsetY) {
        record.blend = blend;
        record.ofx = 1;
        image.m_texture = SolidTexture(120, 100, 50);
        image.m_width = image.m_height = 8;
        render.m_pConfig = &record;
        render.m_pImage = &image;
    }
    // Gives up the references held on the pooled sprites, then the one from SolidTexture.
    ~Player() {
        for (cocos2d::Sprite* s : image.m_sprites) s->release();
        image.m_texture->release();
    }
};

struct Expectation {
    const char* what;
    int x0, y0, x1, y1;  // the quad, bottom-left inclusive, top-right exclusive
    Color4B colour;
};

// Screen blending of one channel, rounded: 120 over 128 is 120 * 127 / 255 + 128, which gives 188.
int Screen(int src, int dst) { return static_cast<int>(src * (255 - dst) / 255.0 + dst + 0.5); }
// Ordinary alpha blending of one channel: 120 over 128 at opacity 127 is about 59.8 + 64.3, which
// gives 124.
int Over(int src, int dst, int opacity) {
    return static_cast<int>(src * opacity / 255.0 + dst * (255 - opacity) / 255.0 + 0.5);
}

}  // namespace

// Draws six quads side by side, one per drawing mode, so a single rendered frame covers them and a
// failure names the mode. Position, size and colour are each worked out by hand instead of read
// back from the sprites.
TEST(ZRAnimationRenderPixels, DrawOperationsAgainstBareQuads) {
    {
        // The inner block ends the players first, then the pool, then the context, so textures are
        // released while GL still exists. The director is destroyed after that.
        zrtest::OffscreenGL gl(128, 32);
        ASSERT_TRUE(gl.ready()) << "no offscreen GL context (SDL_VIDEODRIVER=offscreen?)";
        cocos2d::AutoreleasePool pool;
        cocos2d::GLProgram* savedGray = g_programGray;
        auto* gray = new cocos2d::GLProgram();
        gray->initWithByteArrays(cocos2d::ccPositionTextureColor_noMVP_vert, kGrayFragmentSource, "", "");
        gray->link();
        gray->updateUniforms();
        g_programGray = gray;
        DeadFlag player;
        SetLocalPlayerState(&player);
        ZRAnimationRender::SetResources(nullptr);

        cocos2d::Node* root = cocos2d::Node::create();
        // The node would otherwise belong to the pool alone; this reference is given back at the
        // end of the block.
        root->retain();
        // Each quad: x + ofx (1) + image offset x, top edge at y + image offset y.
        Player plain(0, 2, -3), screen(1, 2, -3), half(2, 2, -3), scaled(0, 1, -1), faded(1, 2, -3), dead(0, 2, -3);
        // The left edge is 0 + 1 + 2 = 3 and the top edge 24 - 3 = 21, so the 8 x 8 quad covers 3
        // to 11 and 13 to 21.
        plain.render.Draw(5, root, 0, 24, false, 0, plain.ox, plain.oy, 3 << 20);
        screen.render.Draw(5, root, 16, 24, false, 0, screen.ox, screen.oy, 3 << 20);
        half.render.Draw(5, root, 32, 24, false, 0, half.ox, half.oy, 3 << 20);
        scaled.record.scale = 2.0f;
        scaled.record.alpha = 0.5f;
        // At scale 2 the offsets 1, -1 become 2, -2, so the 16 x 16 quad starts at 48 + 1 + 2 = 51
        // and its top is at 22.
        scaled.render.DrawConfigured(5, root, 48, 24, scaled.ox, scaled.oy, 5 << 20);
        faded.record.alpha = 0.5f;
        faded.render.DrawConfigured(5, root, 80, 24, faded.ox, faded.oy, 5 << 20);
        // The flag is cleared again before the frame is rendered, so a grey result shows that the
        // choice is made during the draw call.
        player.dead = true;
        dead.render.Draw(5, root, 96, 24, false, 0, dead.ox, dead.oy, 3 << 20);
        player.dead = false;
        const zrtest::PixelImage frame = gl.renderNode(root, cocos2d::Color4F(0.5f, 0.5f, 0.5f, 1.0f));
        // The expected colours are worked out from this measured value, so a driver that rounds
        // 0.5 to 127 or to 128 passes alike. The point lies outside the quads.
        const int bg = frame.colourAt(126, 30).r;  // the clear grey as the driver rounds it
        ASSERT_NEAR(bg, 128, 1);

        // The grey program's colour of the texture, taken from the frame itself
        // and checked to be grey (equal channels) and not the plain colour.
        const Color4B grey = frame.colourAt(103, 17);
        const int half255 = 127;  // opacity 0.5 as a byte
        // Screen blending gets its fade from darker source colours: 120, 100 and 50 become 59, 49
        // and 24 before blending.
        const int fadedSrc[3] = {120 * half255 / 255, 100 * half255 / 255, 50 * half255 / 255};
        const Expectation expected[] = {
            {"plain", 3, 13, 11, 21, Color4B(120, 100, 50, 255)},
            {"screen", 19, 13, 27, 21, Color4B(Screen(120, bg), Screen(100, bg), Screen(50, bg), 255)},
            {"half", 35, 13, 43, 21, Color4B(Over(120, bg, half255), Over(100, bg, half255), Over(50, bg, half255), 255)},
            {"scaled", 51, 6, 67, 22, Color4B(Over(120, bg, half255), Over(100, bg, half255), Over(50, bg, half255), 255)},
            {"faded", 83, 13, 91, 21,
             Color4B(Screen(fadedSrc[0], bg), Screen(fadedSrc[1], bg), Screen(fadedSrc[2], bg), 255)},
            {"dead", 99, 13, 107, 21, Color4B(grey.r, grey.r, grey.r, 255)},
        };
        // The reference frame: bare quads of the expected colours on the grey.
        zrtest::PixelImage reference = frame;
        // Copying the frame supplied the size; its pixels are overwritten here so nothing drawn
        // remains in the reference.
        for (size_t i = 0; i < reference.rgba.size(); i += 4) {
            reference.rgba[i] = reference.rgba[i + 1] = reference.rgba[i + 2] = static_cast<uint8_t>(bg);
            reference.rgba[i + 3] = 255;
        }
        for (const Expectation& e : expected)
            for (int y = e.y0; y < e.y1; ++y)
                for (int x = e.x0; x < e.x1; ++x) {
                    uint8_t* p = &reference.rgba[(size_t(y) * reference.width + x) * 4];
                    p[0] = e.colour.r;
                    p[1] = e.colour.g;
                    p[2] = e.colour.b;
                }
        bool same = true;
        for (const Expectation& e : expected) {
            // Inside each quad (one pixel in from its edges) and around it.
            const Color4B inside = frame.colourAt((e.x0 + e.x1) / 2, (e.y0 + e.y1) / 2);
            // Samples the centre and two inner corners, then two points just outside opposite
            // corners, so a quad that is shifted or has the wrong size fails too. The right edge
            // is exclusive, which makes x1 itself an outside column.
            const bool ok = zrtest::PixelImage::near(inside, e.colour, 2) &&
                            zrtest::PixelImage::near(frame.colourAt(e.x0 + 1, e.y0 + 1), e.colour, 2) &&
                            zrtest::PixelImage::near(frame.colourAt(e.x1 - 2, e.y1 - 2), e.colour, 2) &&
                            zrtest::PixelImage::near(frame.colourAt(e.x0 - 1, e.y1 + 1), Color4B(bg, bg, bg, 255), 2) &&
                            zrtest::PixelImage::near(frame.colourAt(e.x1, e.y0 - 1), Color4B(bg, bg, bg, 255), 2);
            EXPECT_TRUE(ok) << e.what << ": " << int(inside.r) << "," << int(inside.g) << "," << int(inside.b)
                            << " expected " << int(e.colour.r) << "," << int(e.colour.g) << "," << int(e.colour.b);
            same = same && ok;
        }
        // The expected colour of the dead quad was sampled from that very quad, so its match above
        // proves little. These checks show that it is grey and differs from the texture's colour.
        EXPECT_NEAR(grey.r, grey.g, 2);
        EXPECT_NEAR(grey.g, grey.b, 2);
        EXPECT_FALSE(zrtest::PixelImage::near(grey, Color4B(120, 100, 50, 255), 5));
        if (!same) {
            // Into the test's own working folder (outside the source and build trees).
            WritePng("anim-draw-actual.png", frame);
            WritePng("anim-draw-reference.png", reference);
            ADD_FAILURE() << "frames written to anim-draw-actual.png and anim-draw-reference.png";
        }
        // Pooled sprites carry the layer code over the texture's key.
        ASSERT_EQ(plain.image.m_sprites.size(), 1u);
        // The test passes its layer codes shifted left by 20, which leaves the low 20 bits for the
        // texture name; both parts are read back separately.
        const int z = plain.image.m_sprites[0]->getLocalZOrder();
        EXPECT_EQ(z >> 20, 3);
        EXPECT_EQ(static_cast<unsigned>(z & 0xFFFFF), plain.image.m_texture->getName());
        EXPECT_EQ(scaled.image.m_sprites[0]->getLocalZOrder() >> 20, 5);

        // Without an image nothing is drawn and the late image is asked for.
        ZRAnimationRender empty;
        AnimationConfig rec;
        // m_pImage stays null, so both draws stop in DrawableImage and the root's child count must
        // not change.
        empty.m_pConfig = &rec;
        int32_t ex = 0, ey = 0;
        const size_t before = root->getChildrenCount();
        empty.Draw(5, root, 0, 0, false, 0, ex, ey, 0);
        empty.DrawConfigured(5, root, 0, 0, ex, ey, 0);
        EXPECT_EQ(root->getChildrenCount(), before);

        root->release();
        SetLocalPlayerState(nullptr);
        // Restored before the test's own program is released, so the global does not keep pointing
        // at it.
        g_programGray = savedGray;
        gray->release();
    }
    cocos2d::Director::destroyInstance();
}

}  // namespace ZRAnimationRender_test
