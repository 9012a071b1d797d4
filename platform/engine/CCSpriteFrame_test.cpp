// Sprite frames (content scale, rotation, trim offsets), flips, draw nodes,
// texture parameters, alpha companions and action tags.
#include "engine/CCSpriteFrame.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/CCAction.h"
#include "engine/CCAnimation.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCDrawNode.h"
#include "engine/CCRenderer.h"
#include "engine/CCSprite.h"
#include "engine/CCSpriteBatchNode.h"
#include "engine/CCTexture2D.h"
#include "testing/OffscreenGL.h"
#include "testing/TempDir.h"

using namespace cocos2d;

namespace {

// 2 x 2: red, green / blue, white (top row first).
Texture2D* quadrants() {
    const uint8_t px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    auto* t = new Texture2D();
    EXPECT_TRUE(t->initWithData(px, 16, Texture2D::PixelFormat::RGBA8888, 2, 2, Size(2, 2)));
    // Nearest filtering keeps the four colours flat when the tests below scale them up.
    t->setAliasTexParameters();
    // Left to the current pool, which TearDown clears, so tests need not release it.
    t->autorelease();
    return t;
}

// The director's content scale and the autorelease pool outlive a single test, so both are put
// back after each one; otherwise a scale of 2 would carry over into the next test's sizes.
class EngineFrames : public ::testing::Test {
protected:
    void TearDown() override {
        Director::getInstance()->setContentScaleFactor(1);
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
};

}  // namespace

TEST_F(EngineFrames, PixelAndPointSizesFollowTheContentScale) {
    Director::getInstance()->setContentScaleFactor(2);
    // All measures go in as pixels and are halved into points by the scale of 2. The rotated flag
    // is stored without swapping width and height.
    SpriteFrame* f = SpriteFrame::createWithTexture(quadrants(), Rect(0, 0, 40, 20), true, Vec2(4, -2), Size(60, 30));
    EXPECT_EQ(f->getRect(), Rect(0, 0, 20, 10));
    EXPECT_EQ(f->getOffset(), Vec2(2, -1));
    EXPECT_EQ(f->getOriginalSize(), Size(30, 15));
    EXPECT_EQ(f->getOriginalSizeInPixels(), Size(60, 30));
    EXPECT_TRUE(f->isRotated());
    // The other direction: points go in, and the pixel offset is multiplied up to 2, 2.
    f->setOffset(Vec2(1, 1));
    EXPECT_EQ(f->getOffsetInPixels(), Vec2(2, 2));
    Director::getInstance()->setContentScaleFactor(0);  // ignored
    EXPECT_FLOAT_EQ(Director::getInstance()->getContentScaleFactor(), 2);

    Animation* a = Animation::create();
    a->initWithAnimationFrames({AnimationFrame::create(f, 1), AnimationFrame::create(f, 2.5f)}, 0.1f);
    // 1 + 2.5 units; the 0.1 second length of a unit plays no part in the sum.
    EXPECT_FLOAT_EQ(a->getTotalDelayUnits(), 3.5f);
    EXPECT_EQ(f->getReferenceCount(), 3u);  // the autorelease pool's and two frames'
}

TEST_F(EngineFrames, TrimmedFrameSitsAtItsOffsetAndStretchesWithTheNode) {
    Sprite* s = Sprite::create();
    // 10 x 10 of a 30 x 20 image, 5 right and 2 up of its centre.
    s->setSpriteFrame(SpriteFrame::createWithTexture(quadrants(), Rect(0, 0, 2, 2), false, Vec2(5, 2), Size(30, 20)));
    // Swaps the 2 x 2 rectangle for a 10 x 10 one while the frame's offset of 5, 2 stays in force,
    // as the position checked below shows.
    s->setTextureRect(Rect(0, 0, 10, 10), false, Size(30, 20));
    EXPECT_EQ(s->getContentSize(), Size(30, 20));
    // x: 5 + (30 - 10) / 2 = 15; y: 2 + (20 - 10) / 2 = 7.
    EXPECT_EQ(Vec2(s->getQuad().bl.vertices.x, s->getQuad().bl.vertices.y), Vec2(15, 7));
    s->setFlippedX(true);
    // Flipping mirrors the trim offset as well: -5 + (30 - 10) / 2 = 5.
    EXPECT_FLOAT_EQ(s->getQuad().bl.vertices.x, 5);
    s->setContentSize(Size(60, 20));
    // The node is twice as wide as the untrimmed 30, so the flipped right edge at 5 + 10 = 15
    // moves to 30.
    EXPECT_FLOAT_EQ(s->getQuad().tr.vertices.x, 30);
}

TEST_F(EngineFrames, DrawNodeShapesAndTags) {
    DrawNode* d = DrawNode::create();
    EXPECT_FLOAT_EQ(d->getLineWidth(), 2);
    d->drawSolidRect(Vec2(0, 0), Vec2(10, 10), Color4F::RED);
    EXPECT_EQ(d->getTriangleCount(), 2u);
    d->drawRect(Vec2(0, 0), Vec2(10, 10), Color4F::RED);
    // The outline adds four sides of two triangles each to the 2 already there.
    EXPECT_EQ(d->getTriangleCount(), 10u);
    d->drawSolidCircle(Vec2(5, 5), 5, 0, 36, 1, 0.5f, Color4F::BLUE);
    // One triangle for each of the 36 segments, on top of 10.
    EXPECT_EQ(d->getTriangleCount(), 46u);
    const Vec2 tri[3] = {Vec2(0, 0), Vec2(4, 0), Vec2(0, 4)};
    d->drawPolygon(tri, 3, Color4F::GREEN, 1, Color4F::BLACK);
    // A filled three-point polygon is 1 triangle, and its border is three edges of two triangles.
    EXPECT_EQ(d->getTriangleCount(), 46u + 1 + 6);
    d->drawPolygon(tri, 1, Color4F::GREEN, 1, Color4F::BLACK);  // too few points
    d->clear();
    EXPECT_EQ(d->getTriangleCount(), 0u);

    d->drawSolidRect(Vec2(0, 0), Vec2(10, 5), Color4F(0, 0, 1, 1));
    // The recorded bounds must include the node's position: a 10 x 5 rectangle drawn at 0, 0 is
    // reported at 3, 4.
    d->setPosition(3, 4);
    RecordingRenderer r;
    r.beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
    d->visit(&r, AffineTransform::IDENTITY);
    const auto tris = r.getTriangles();
    ASSERT_EQ(tris.size(), 1u);
    EXPECT_EQ(tris[0].bounds(), Rect(3, 4, 10, 5));
    EXPECT_EQ(tris[0].indices.size(), 6u);
    // Draw node shapes carry colours alone, so no texture is recorded.
    EXPECT_EQ(tris[0].texture, nullptr);

    // Actions by tag.
    Node* n = Node::create();
    Action* a = CallFuncN::create([](Node*) {});
    a->setTag(7);
    n->runAction(a);
    EXPECT_EQ(n->getActionByTag(7), a);
    EXPECT_EQ(n->getActionByTag(8), nullptr);
    n->stopActionByTag(7);
    // The action must be gone from the lookup as soon as it is stopped, with no frame run in
    // between.
    EXPECT_EQ(n->getActionByTag(7), nullptr);
}

// What one draw of the node records (its triangle commands, in order).
static std::vector<RecordingRenderer::Command> recordedTriangles(DrawNode* d) {
    RecordingRenderer r;
    // The recorder needs a frame begun before the visit; nothing reaches a screen, so no GL
    // context is required.
    r.beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
    d->visit(&r, AffineTransform::IDENTITY);
    return r.getTriangles();
}

TEST_F(EngineFrames, DrawNodeRectsAsTwoTrianglesAndAcrossChunks) {
    // A solid rectangle is the two triangles origin-p1-p3 and p1-destination-p3.
    const Color4F colour(0.2f, 0.4f, 0.6f, 0.8f);
    DrawNode* rect = DrawNode::create();
    rect->drawSolidRect(Vec2(1, 2), Vec2(7, 9), colour);
    DrawNode* pair = DrawNode::create();
    pair->drawTriangle(Vec2(1, 2), Vec2(7, 2), Vec2(1, 9), colour);
    pair->drawTriangle(Vec2(7, 2), Vec2(7, 9), Vec2(1, 9), colour);
    // Drawing the rectangle and the hand-made pair in separate nodes lets positions, indices and
    // colours be compared one by one.
    const auto a = recordedTriangles(rect), b = recordedTriangles(pair);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a[0].positions, b[0].positions);
    EXPECT_EQ(a[0].indices, b[0].indices);
    // The two triangles do not share corners, so a rectangle takes six vertices instead of four.
    ASSERT_EQ(a[0].colors.size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(a[0].colors[i], b[0].colors[i]);

    // 60000 vertices fill a chunk: a rectangle whose second triangle does not
    // fit starts the next chunk with that triangle.
    DrawNode* big = DrawNode::create();
    // 9999 rectangles of 6 vertices make 59994, and the triangle after them brings 59997. That
    // leaves room for exactly one more triangle, so the blue rectangle is split between two
    // chunks.
    for (int i = 0; i < 9999; ++i) big->drawSolidRect(Vec2(0, 0), Vec2(1, 1), Color4F::RED);
    big->drawTriangle(Vec2(0, 0), Vec2(2, 0), Vec2(0, 2), Color4F::RED);  // 59997 vertices
    big->drawSolidRect(Vec2(10, 20), Vec2(30, 40), Color4F::BLUE);
    EXPECT_EQ(big->getTriangleCount(), 1u);  // the current chunk's
    auto chunks = recordedTriangles(big);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].positions.size(), 60000u);
    EXPECT_EQ(chunks[0].indices.size(), 60000u);
    // The first vertex after the 59997 earlier ones is the blue rectangle's origin, so its first
    // triangle closed the full chunk.
    EXPECT_EQ(chunks[0].positions[59997], Vec2(10, 20));
    EXPECT_EQ(chunks[1].positions, (std::vector<Vec2>{Vec2(30, 20), Vec2(30, 40), Vec2(10, 40)}));
    // Indices are 16 bits wide and count from 0 again in each chunk.
    EXPECT_EQ(chunks[1].indices, (std::vector<uint16_t>{0, 1, 2}));
    // Cleared, nothing is drawn; refilled, one chunk again.
    big->clear();
    // Clearing has to drop the finished chunk as well as the current one.
    EXPECT_TRUE(recordedTriangles(big).empty());
    big->drawSolidRect(Vec2(0, 0), Vec2(1, 1), Color4F::RED);
    chunks = recordedTriangles(big);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].indices, (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));
}

TEST_F(EngineFrames, AlphaCompanionAndParameters) {
    auto* colour = new Texture2D();
    std::vector<uint8_t> red(4 * 4 * 4, 0);
    // Opaque red in every pixel: only the first and fourth bytes of each four are set.
    for (size_t i = 0; i < red.size(); i += 4) red[i] = 255, red[i + 3] = 255;
    ASSERT_TRUE(colour->initWithData(red.data(), static_cast<ssize_t>(red.size()), Texture2D::PixelFormat::RGBA8888,
                                     4, 4, Size(4, 4)));
    // 2 x 2 companion: left column 0, right column 200; sampled to fit.
    const uint8_t mask[16] = {0, 0, 0, 255, 200, 200, 200, 255, 0, 0, 0, 255, 200, 200, 200, 255};
    auto* alpha = new Texture2D();
    ASSERT_TRUE(alpha->initWithData(mask, 16, Texture2D::PixelFormat::RGBA8888, 2, 2, Size(2, 2)));
    colour->setAlphaTexture(alpha);
    EXPECT_EQ(colour->getAlphaTexture(), alpha);
    // Pixels read as red, green, blue, alpha from the high byte down. Pixel 0, 0 falls on the
    // mask's left column, so its alpha is 0 while the red stays.
    EXPECT_EQ(colour->getPixelRGBA(0, 0), 0xFF000000u);
    // Column 3 of 4 maps to column 1 of the mask's 2, whose value 200 is 0xC8. The mask's own
    // alpha of 255 is not what is used.
    EXPECT_EQ(colour->getPixelRGBA(3, 3), 0xFF0000C8u);
    colour->setTexParameters({Texture2D::FILTER_NEAREST, Texture2D::FILTER_LINEAR, Texture2D::WRAP_REPEAT,
                              Texture2D::WRAP_CLAMP_TO_EDGE});
    // One linear filter of the two is enough to count as anti-aliased.
    EXPECT_TRUE(colour->isAntiAlias());
    // 10497 is GL_REPEAT, and 9728 below is GL_NEAREST.
    EXPECT_EQ(colour->getTexParameters().wrapS, 10497u);
    colour->setAliasTexParameters();
    EXPECT_EQ(colour->getTexParameters().magFilter, 9728u);
    // Neither texture was autoreleased, so the test gives up its own references here.
    alpha->release();
    colour->release();
}

TEST_F(EngineFrames, RotatedAndFlippedFramesOnScreen) {
    zrtest::OffscreenGL gl(64, 64);
    // Machines without a GL context skip the test instead of failing it.
    if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
    // The texture holds the image turned a quarter turn clockwise: shown
    // upright, its top-left is the texture's top-right (green) and its
    // bottom-left the texture's top-left (red).
    Sprite* rotated = Sprite::create();
    rotated->setSpriteFrame(SpriteFrame::createWithTexture(quadrants(), Rect(0, 0, 2, 2), true, Vec2(), Size(2, 2)));
    rotated->setAnchorPoint(Vec2());
    // Each texel becomes a 10 x 10 block with its lower-left corner at 0, 0, thanks to the zero
    // anchor. Samples at 5 and 15 hit the block centres, with y counted upwards, so 5, 15 is the
    // top left.
    rotated->setScale(10);
    zrtest::PixelImage img = gl.renderNode(rotated);
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(5, 15), Color4B::GREEN));
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(15, 15), Color4B::WHITE));
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(5, 5), Color4B::RED));
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(15, 5), Color4B::BLUE));

    Sprite* flipped = Sprite::createWithTexture(quadrants());
    flipped->setAnchorPoint(Vec2());
    flipped->setScale(10);
    flipped->setFlippedX(true);
    img = gl.renderNode(flipped);
    // The top row is red, green in the texture and reads green, red once mirrored.
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(5, 15), Color4B::GREEN));
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(15, 15), Color4B::RED));
    flipped->setFlippedY(true);
    img = gl.renderNode(flipped);
    // With both flips the bottom row comes to the top, reversed: white, then blue.
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(5, 15), Color4B::WHITE));
}

// A sprite made from polygon data draws the data's triangles in its texture:
// the lower-left half of the 2 x 2 quadrants, nothing of the upper right.
TEST_F(EngineFrames, PolygonSpriteDrawsItsTrianglesOnScreen) {
    zrtest::OffscreenGL gl(64, 64);
    if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
    zrtest::TempDir dir("zr-polygon-sprite");
    const uint8_t px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    // Polygon data names its texture by file, so the quadrants are written out as a PNG for the
    // sprites to load.
    auto* image = new Image();
    ASSERT_TRUE(image->initWithRawData(px, 16, 2, 2));
    ASSERT_TRUE(image->saveToFile(dir.file("quadrants.png")));
    image->release();
    PolygonInfo half;
    half.setFilename(dir.file("quadrants.png"));
    half.setRect(Rect(0, 0, 2, 2));
    // Points y up in the node; texture coordinates v down in the image.
    const Color4B white(255, 255, 255, 255);
    // The corner at 0, 0 takes v = 1, the bottom of the image, and the corner at 0, 2 takes v = 0,
    // its top. Swapping them would show the picture upside down.
    half.setTriangles({{Vec3F{0, 0, 0}, white, Tex2F{0, 1}}, {Vec3F{2, 0, 0}, white, Tex2F{1, 1}},
                       {Vec3F{0, 2, 0}, white, Tex2F{0, 0}}},
                      {0, 1, 2});

    // Three ways of giving a sprite its polygon, each of which must pass the same checks below.
    struct Case {
        const char* name;
        Sprite* (*make)(const PolygonInfo&);
    } cases[] = {
        {"create", [](const PolygonInfo& info) { return Sprite::create(info); }},
        {"initWithPolygon",
         [](const PolygonInfo& info) {
             Sprite* s = Sprite::create();
             // A failed init becomes null, so the ASSERT_NE in the loop reports it under the
             // case's name.
             return s->initWithPolygon(info) ? s : nullptr;
         }},
        {"setPolygonInfo",
         [](const PolygonInfo& info) {
             // Starts as an ordinary sprite of the whole image, so this case covers replacing a
             // quad with triangles.
             Sprite* s = Sprite::create(info.getFilename());
             if (s != nullptr) s->setPolygonInfo(info);
             return s;
         }},
    };
    for (const Case& c : cases) {
        Sprite* s = c.make(half);
        ASSERT_NE(s, nullptr) << c.name;
        ASSERT_NE(s->getPolygonInfo(), nullptr) << c.name;
        // The size comes from the description's 2 x 2 rectangle, even though the triangle covers
        // half of it.
        EXPECT_EQ(s->getContentSize(), Size(2, 2)) << c.name;
        s->setAnchorPoint(Vec2());
        s->setScale(10);
        zrtest::PixelImage img = gl.renderNode(s);
        // Points under a quarter texel from the corners: the texture's filter mixes nothing in.
        EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(2, 15), Color4B::RED)) << c.name;
        EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(2, 2), Color4B::BLUE)) << c.name;
        EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(16, 2), Color4B::WHITE)) << c.name;
        EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(17, 17), Color4B::BLACK)) << c.name << ": outside the triangle";
        // The triangles take the sprite's colour.
        s->setColor(Color3B(255, 0, 0));
        img = gl.renderNode(s);
        // White multiplied by the sprite's red gives red, so the white corner proves the tint
        // reaches the triangles.
        EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(16, 2), Color4B::RED)) << c.name;
        // A new texture rectangle draws the whole quad again.
        s->setColor(Color3B::WHITE);
        s->setTextureRect(Rect(0, 0, 2, 2));
        // Setting a rectangle discards the polygon, and the upper right corner, black before,
        // shows green again.
        EXPECT_EQ(s->getPolygonInfo(), nullptr) << c.name;
        img = gl.renderNode(s);
        EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(17, 17), Color4B::GREEN)) << c.name;
    }
    PolygonInfo missing = half;
    missing.setFilename(dir.file("none.png"));
    // An image that cannot be loaded makes create return null, even with valid triangles.
    EXPECT_EQ(Sprite::create(missing), nullptr);
}
