#include "res/ZRSpritePlacement.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/CCAutoreleasePool.h"
#include "engine/CCBlendFunc.h"
#include "engine/CCDirector.h"
#include "engine/CCGLProgram.h"
#include "engine/CCNode.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"
#include "res/ZRImagePkg.h"
#include "res/ZRShader.h"
#include "testing/OffscreenGL.h"

namespace ZRSpritePlacement_test {

namespace {

using cocos2d::BlendFunc;
using cocos2d::Color3B;
using cocos2d::Color4B;

// Placement asks for the flag on each call, so a test can flip it between two sprites.
struct DeadFlag : ILocalPlayerState {
    bool dead = false;
    bool IsLocalPlayerDead() const override { return dead; }
};

// Fully opaque, so any transparency seen later comes from the sprite's opacity. The caller owns
// the returned reference and has to release it.
cocos2d::Texture2D* SolidTexture(uint8_t r, uint8_t g, uint8_t b, int size = 8) {
    std::vector<unsigned char> px(static_cast<size_t>(size) * size * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = 255;
    }
    auto* t = new cocos2d::Texture2D();
    t->initWithData(px.data(), static_cast<ssize_t>(px.size()), cocos2d::Texture2D::PixelFormat::RGBA8888, size, size,
                    cocos2d::Size(static_cast<float>(size), static_cast<float>(size)));
    return t;
}

// Stand-ins for the shader service's programs: placement only hands them on.
struct Programs {
    // The member initialisers run before the constructor body, so the old pointers are saved
    // before they are replaced.
    cocos2d::GLProgram* savedWhite = g_programWhite;
    cocos2d::GLProgram* savedGray = g_programGray;
    cocos2d::GLProgram white;
    cocos2d::GLProgram gray;
    Programs() {
        g_programWhite = &white;
        g_programGray = &gray;
    }
    // Without this the globals would point at members that no longer exist.
    ~Programs() {
        g_programWhite = savedWhite;
        g_programGray = savedGray;
    }
};

// Written out again instead of shared with the placement code, so a changed blend factor there
// fails here.
const BlendFunc kScreen{0x0307, 1};
const BlendFunc kAlpha{0x0302, 0x0303};

// Each test starts with a registered, living player, an empty parent node and one small texture.
struct PlacementTest : ::testing::Test {
    Programs programs;
    // Emptied before the stand-in programs go: sprites hold them.
    cocos2d::AutoreleasePool pool;
    DeadFlag player;
    cocos2d::Node* node = nullptr;
    cocos2d::Texture2D* texture = nullptr;
    void SetUp() override {
        SetLocalPlayerState(&player);
        node = cocos2d::Node::create();
        // create() returns an autoreleased node; this reference keeps it until TearDown, whatever
        // happens to the pool.
        node->retain();
        texture = SolidTexture(200, 100, 50);
    }
    void TearDown() override {
        // The player is a member of the fixture, so it is unregistered before it is destroyed.
        SetLocalPlayerState(nullptr);
        node->release();
        texture->release();
    }
    // Autoreleased: a sprite that placement turns down is freed with the pool.
    cocos2d::Sprite* Fresh() { return cocos2d::Sprite::createWithTexture(texture); }
};

TEST_F(PlacementTest, TintTypesAndDeadPlayer) {
    struct Case {
        int32_t tint;
        bool dead;
        // Null means the program the sprite was created with.
        cocos2d::GLProgram* program;
        Color3B colour;
    };
    const Color3B white{255, 255, 255};
    // Tint 9 has no meaning of its own and must look like 0. In the two dead rows grey has to win
    // over a colour tint (5) and over a program tint (3), with the colour left white.
    const Case cases[] = {
        {0, false, nullptr, white},
        {1, false, &programs.gray, white},
        {2, false, &programs.gray, white},
        {3, false, &programs.white, white},
        {4, false, nullptr, {255, 0, 0}},
        {5, false, nullptr, {0, 255, 0}},
        {6, false, nullptr, {0, 0, 255}},
        {7, false, nullptr, {255, 255, 0}},
        {8, false, nullptr, {255, 0, 200}},
        {13, false, nullptr, {255, 0, 255}},
        {9, false, nullptr, white},
        {5, true, &programs.gray, white},
        {3, true, &programs.gray, white},
    };
    for (const Case& c : cases) {
        player.dead = c.dead;
        cocos2d::Sprite* s = Fresh();
        cocos2d::GLProgram* before = s->getGLProgram();
        // An unlikely colour to start from: the rows expecting white pass only if placement really
        // resets it.
        s->setColor(Color3B{1, 2, 3});
        // The negative y shows that positions outside the parent are taken as they are.
        ASSERT_EQ(DrawTintedSpriteIntoNode(node, 12, -7, s, c.tint, false, false), s);
        EXPECT_EQ(s->getGLProgram(), c.program ? c.program : before) << c.tint;
        EXPECT_EQ(s->getColor().r, c.colour.r) << c.tint;
        EXPECT_EQ(s->getColor().g, c.colour.g) << c.tint;
        EXPECT_EQ(s->getColor().b, c.colour.b) << c.tint;
        EXPECT_EQ(s->getBlendFunc(), kAlpha);
        EXPECT_FALSE(s->isOpacityModifyRGB());
        EXPECT_EQ(s->getOpacity(), 255);
        EXPECT_EQ(s->getParent(), node);
        EXPECT_FLOAT_EQ(s->getAnchorPoint().x, 0.0f);
        EXPECT_FLOAT_EQ(s->getAnchorPoint().y, 1.0f);
        EXPECT_FLOAT_EQ(s->getPosition().x, 12.0f);
        EXPECT_FLOAT_EQ(s->getPosition().y, -7.0f);
    }
    player.dead = false;
    cocos2d::Sprite* dim = Fresh();
    // Dim and screen together: opacity 150 has to come with opacity multiplied into the colour, or
    // dimming would not show under screen blending.
    DrawTintedSpriteIntoNode(node, 0, 0, dim, 0, true, true);
    EXPECT_EQ(dim->getOpacity(), 150);
    EXPECT_EQ(dim->getBlendFunc(), kScreen);
    EXPECT_TRUE(dim->isOpacityModifyRGB());
    // A missing parent and a missing sprite each give null.
    EXPECT_EQ(DrawTintedSpriteIntoNode(nullptr, 0, 0, Fresh(), 0, false, false), nullptr);
    EXPECT_EQ(DrawTintedSpriteIntoNode(node, 0, 0, nullptr, 0, false, false), nullptr);
}

TEST_F(PlacementTest, PlainImageAndTextureSprites) {
    player.dead = true;
    cocos2d::Sprite* keep = Fresh();
    cocos2d::GLProgram* original = keep->getGLProgram();
    const BlendFunc originalBlend = keep->getBlendFunc();
    // Dead player, but keep-colour and no screen: neither the program nor the blending may change.
    DrawSpriteIntoNode(node, 3, 4, keep, false, true);
    EXPECT_EQ(keep->getGLProgram(), original);  // keep-colour: never grey
    EXPECT_EQ(keep->getBlendFunc(), originalBlend);
    cocos2d::Sprite* grey = Fresh();
    DrawSpriteIntoNode(node, 3, 4, grey, true, false);
    EXPECT_EQ(grey->getGLProgram(), &programs.gray);
    EXPECT_EQ(grey->getBlendFunc(), kScreen);

    player.dead = false;
    struct OpacityCase {
        float opacity;
        uint8_t expected;
    };
    // Times 255, cut to a whole number, low 8 bits: 2.0 gives 510 and wraps to 254, -1.0 gives
    // -255 and wraps to 1.
    for (const OpacityCase& c : {OpacityCase{0.5f, 127}, OpacityCase{1.0f, 255}, OpacityCase{0.0f, 0},
                                 OpacityCase{2.0f, 254}, OpacityCase{-1.0f, 1}}) {
        cocos2d::Sprite* s = Fresh();
        ASSERT_EQ(AddImageSpriteToNode(node, 1, 2, s, false, c.opacity), s);
        EXPECT_EQ(s->getOpacity(), c.expected) << c.opacity;
        EXPECT_EQ(s->getBlendFunc(), kAlpha);
        EXPECT_FALSE(s->isOpacityModifyRGB());
    }
    cocos2d::Sprite* screen = Fresh();
    // 33 has to survive the call below, which passes 0.5 but asks for screen blending.
    screen->setOpacity(33);
    AddImageSpriteToNode(node, 1, 2, screen, true, 0.5f);
    EXPECT_EQ(screen->getOpacity(), 33);
    EXPECT_EQ(screen->getBlendFunc(), kScreen);
    EXPECT_TRUE(screen->isOpacityModifyRGB());

    ZRImage image;
    image.m_texture = texture;
    // The sprites placed above are still children, so the later checks count from here.
    const ssize_t children = node->getChildrenCount();
    player.dead = true;  // not applied to texture sprites
    cocos2d::Sprite* t = AddTextureSpriteToNode(777, node, 5, 6, &image, true, 2.0f);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(image.m_lastUse, 777u);
    EXPECT_NE(t->getGLProgram(), &programs.gray);
    EXPECT_FLOAT_EQ(t->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(t->getScaleY(), 2.0f);
    EXPECT_EQ(t->getBlendFunc(), kAlpha);
    // alpha is off here, but the grey program must be set all the same.
    cocos2d::Sprite* g = AddGreyTextureSpriteToNode(778, node, 5, 6, &image, false);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getGLProgram(), &programs.gray);
    EXPECT_EQ(node->getChildrenCount(), children + 2);
    // A released texture adds nothing.
    image.m_texture = nullptr;
    EXPECT_EQ(AddTextureSpriteToNode(779, node, 5, 6, &image, true, 1.0f), nullptr);
    EXPECT_EQ(AddGreyTextureSpriteToNode(779, node, 5, 6, &image, true), nullptr);
    EXPECT_EQ(node->getChildrenCount(), children + 2);
    // Still 778, not 779: a failed call must not count as a use.
    EXPECT_EQ(image.m_lastUse, 778u);
}

TEST(Placement, CentreNodeAt) {
    cocos2d::AutoreleasePool pool;
    cocos2d::Node* node = cocos2d::Node::create();
    // Odd sides give halves of 15.5 and 6.5, so some results end in .5 and show which way rounding
    // goes.
    node->setContentSize(cocos2d::Size(31, 13));
    CentreNodeAt(node, 100.0f, 50.0f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 85.0f);  // 84.5 rounds away from zero
    EXPECT_FLOAT_EQ(node->getPosition().y, 57.0f);  // 56.5
    CentreNodeAt(node, -10.2f, -20.0f);
    EXPECT_FLOAT_EQ(node->getPosition().x, -26.0f);  // -25.7
    EXPECT_FLOAT_EQ(node->getPosition().y, -14.0f);  // -13.5
    // Passes by not crashing: a null node is ignored.
    CentreNodeAt(nullptr, 1.0f, 1.0f);
}

// Real programs from the shader service's fragment texts (the service makes
// its own only once per process).
cocos2d::GLProgram* Program(const char* fragment) {
    // The caller owns the reference made here.
    auto* p = new cocos2d::GLProgram();
    p->initWithByteArrays(cocos2d::ccPositionTextureColor_noMVP_vert, fragment, "", "");
    // Uniform locations exist only in a linked program, so linking comes before updateUniforms.
    p->link();
    p->updateUniforms();
    return p;
}

// Places one sprite per case side by side, renders them in one go and samples each cell. The inner
// block makes the sprites, the pool and the GL context go before the director is destroyed.
TEST(PlacementPixels, TintsBlendsAndOpacity) {
    {
        zrtest::OffscreenGL gl(64, 16);
        // Stops before any global is replaced, so leaving early has nothing to restore.
        ASSERT_TRUE(gl.ready()) << "no offscreen GL context (SDL_VIDEODRIVER=offscreen?)";
        // Sprites made here are let go while the GL context still exists.
        cocos2d::AutoreleasePool pool;
        cocos2d::GLProgram* savedWhite = g_programWhite;
        cocos2d::GLProgram* savedGray = g_programGray;
        g_programWhite = Program(kWhiteFragmentSource);
        g_programGray = Program(kGrayFragmentSource);
        DeadFlag player;
        SetLocalPlayerState(&player);
        // Three different channel values, so grey, a tint and the plain texture cannot be mistaken
        // for one another.
        cocos2d::Texture2D* texture = SolidTexture(120, 100, 50);
        auto sprite = [&] { return cocos2d::Sprite::createWithTexture(texture); };

        // Cells of 8 x 8 pixels along y 0..8: plain, white, grey, green; then
        // dead player with green asked, keep-colour while dead, half opacity.
        cocos2d::Node* root = cocos2d::Node::create();
        root->retain();
        // y is 8 because the anchor is the top edge: the sprite fills the rows 0 to 8.
        DrawTintedSpriteIntoNode(root, 0, 8, sprite(), 0, false, false);
        DrawTintedSpriteIntoNode(root, 8, 8, sprite(), 3, false, false);
        DrawTintedSpriteIntoNode(root, 16, 8, sprite(), 1, false, false);
        DrawTintedSpriteIntoNode(root, 24, 8, sprite(), 5, false, false);
        player.dead = true;
        DrawTintedSpriteIntoNode(root, 32, 8, sprite(), 5, false, false);
        DrawSpriteIntoNode(root, 40, 8, sprite(), false, true);
        // Set back before the next call, which would otherwise pick grey as well. The dead cell
        // stays grey in the render because its program was chosen when it was placed.
        player.dead = false;
        AddImageSpriteToNode(root, 48, 8, sprite(), false, 0.5f);
        const zrtest::PixelImage image = gl.renderNode(root);
        // Sampled in the middle of each cell, 4 pixels in from its left edge, away from the
        // neighbours.
        const Color4B plain = image.colourAt(4, 4);
        const Color4B white = image.colourAt(12, 4);
        const Color4B grey = image.colourAt(20, 4);
        const Color4B green = image.colourAt(28, 4);
        const Color4B dead = image.colourAt(36, 4);
        const Color4B kept = image.colourAt(44, 4);
        const Color4B half = image.colourAt(52, 4);
        EXPECT_TRUE(zrtest::PixelImage::near(plain, Color4B(120, 100, 50, 255)));
        // Only asks for brighter than plain, not for an exact shade.
        EXPECT_GT(white.r, plain.r);
        EXPECT_GT(white.g, plain.g);
        EXPECT_NEAR(grey.r, grey.g, 1);
        EXPECT_NEAR(grey.g, grey.b, 1);
        // The tint multiplies the texture: (120, 100, 50) times pure green leaves (0, 100, 0).
        EXPECT_EQ(green.r, 0);
        EXPECT_NEAR(green.g, 100, 1);
        EXPECT_EQ(green.b, 0);
        EXPECT_TRUE(zrtest::PixelImage::near(dead, grey));  // grey and white colour
        EXPECT_TRUE(zrtest::PixelImage::near(kept, plain));
        // Opacity 0.5 becomes 127, so about 59 of the 120 is left.
        EXPECT_NEAR(half.r, 120 * 127 / 255, 2);  // over black
        root->release();

        // Screen blending over a grey background: src x (1 - dst) + dst.
        cocos2d::Node* over = cocos2d::Node::create();
        over->retain();
        DrawTintedSpriteIntoNode(over, 0, 8, sprite(), 0, false, true);
        const zrtest::PixelImage screened = gl.renderNode(over, cocos2d::Color4F(0.5f, 0.5f, 0.5f, 1.0f));
        const Color4B sc = screened.colourAt(4, 4);
        // The 0.5 background is stored as about 128. A source of 120 gives 120 x 127 / 255 + 128,
        // about 188; the tolerance of 3 absorbs rounding.
        const auto expect = [](int src) { return src * (255 - 128) / 255.0 + 128; };
        EXPECT_NEAR(sc.r, expect(120), 3);
        EXPECT_NEAR(sc.g, expect(100), 3);
        EXPECT_NEAR(sc.b, expect(50), 3);
        // x 20 lies outside the only sprite, so the background has to come through unchanged.
        EXPECT_TRUE(zrtest::PixelImage::near(screened.colourAt(20, 4), Color4B(128, 128, 128, 255), 2));
        over->release();

        // The player is local to this block and must not stay registered after it.
        SetLocalPlayerState(nullptr);
        texture->release();
        // Released while the globals still point at them: nothing else here holds these pointers
        // once the saved ones return.
        g_programWhite->release();
        g_programGray->release();
        g_programWhite = savedWhite;
        g_programGray = savedGray;
    }
    cocos2d::Director::destroyInstance();
}

}  // namespace

}  // namespace ZRSpritePlacement_test
