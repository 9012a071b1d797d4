/*
 * Checks the clipping containers at three levels: getters and the intersection rule called
 * directly, quads captured by a recording renderer, and pixels of a 256 x 256 offscreen frame. The
 * helpers put a quad larger than the frame under a clip, so the colour that shows has the shape of
 * the clip. Expected pixel positions count from the bottom left. The pixel tests share a fixture
 * that skips them when no GL context is ready.
 */
#include <gtest/gtest.h>

#include "engine/CCActionInterval.h"
#include "engine/CCDirector.h"
#include "engine/CCLayerColor.h"
#include "engine/CCRenderer.h"
#include "fairygui/FUIContainer.h"
#include "fairygui/GComponent.h"
#include "testing/OffscreenGL.h"

using namespace fairygui;
using cocos2d::Color4B;
using cocos2d::Rect;
using cocos2d::Vec2;

namespace {

const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
// The background of a rendered frame; nonClear() counts whatever differs from it.
const Color4B kClear(0, 0, 0, 255);

// A red square that covers far more than any clip in these tests.
cocos2d::LayerColor* bigQuad(const Color4B& colour = kRed) {
    auto* layer = cocos2d::LayerColor::create(colour, 1000, 1000);
    // Spans -400 to 600 on both axes of its parent, so it has no edge of its own inside the frames
    // tested here.
    layer->setPosition(-400, -400);
    return layer;
}

FUIContainer* clipping(const Rect& region, const Vec2& pos, float scale = 1.0f) {
    FUIContainer* c = FUIContainer::create();
    // With the anchor at the corner, position plus scaled region can be read directly as the
    // expected rectangle.
    c->setAnchorPoint(Vec2(0, 0));
    c->setPosition(pos);
    c->setScale(scale);
    c->setClippingEnabled(true);
    c->setClippingRegion(region);
    return c;
}

// A bounding box does not show that the area is filled, so some tests also compare the pixel
// count.
void expectBox(const zrtest::PixelImage& img, const Color4B& colour, int x, int y, int w, int h) {
    const zrtest::PixelImage::Box box = img.boundingBoxOf(colour);
    EXPECT_EQ(box.x, x);
    EXPECT_EQ(box.y, y);
    EXPECT_EQ(box.width, w);
    EXPECT_EQ(box.height, h);
}

size_t nonClear(const zrtest::PixelImage& img) {
    return static_cast<size_t>(img.width) * static_cast<size_t>(img.height) - img.countOf(kClear);
}

}  // namespace

TEST(FUIContainer, RecordsWithoutClipRecords) {
    FUIContainer* c = FUIContainer::create();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getTypeName(), "FUIContainer");
    // Switching off what was never on leaves the getters on their answers for a missing record,
    // which the next lines check.
    c->setClippingEnabled(false);  // no record made
    EXPECT_FALSE(c->isClippingEnabled());
    EXPECT_EQ(c->getClippingRegion(), Rect());
    EXPECT_FALSE(c->isInverted());
    EXPECT_EQ(c->getStencil(), nullptr);
    c->setStencil(nullptr);
    EXPECT_EQ(c->getStencil(), nullptr);

    EXPECT_EQ(FUIContainer::intersectClip(Rect(0, 0, 10, 10), Rect(5, 5, 10, 10)), Rect(5, 5, 5, 5));
    EXPECT_EQ(FUIContainer::intersectClip(Rect(0, 0, 10, 10), Rect(20, 20, 5, 5)), Rect());
    // A width of 0 on one side is enough for the all-zero result, although the two rectangles
    // share an edge.
    EXPECT_EQ(FUIContainer::intersectClip(Rect(0, 0, 0, 10), Rect(0, 0, 5, 5)), Rect());
}

TEST(FUIContainer, DestructionStopsTheStencilsActions) {
    // Asked for first, so a director exists before the nodes and the action are made.
    cocos2d::Director::getInstance();
    cocos2d::Node* stencil = cocos2d::LayerColor::create(kGreen, 10, 10);
    stencil->retain();  // kept alive beyond the container
    stencil->runAction(cocos2d::MoveBy::create(5.0f, cocos2d::Vec2(10, 0)));
    ASSERT_EQ(stencil->getNumberOfRunningActions(), 1);
    // Made with new instead of create(): without the autorelease pool holding a reference, the
    // release below destroys the container at once and not at a later drain.
    auto* c = new FUIContainer();
    ASSERT_TRUE(c->init());
    c->setStencil(stencil);
    c->release();  // the only reference: destroyed here
    EXPECT_EQ(stencil->getNumberOfRunningActions(), 0);
    stencil->release();
}

TEST(FUIContainer, InnerContainerTopDown) {
    FUIContainer* parent = FUIContainer::create();
    parent->setContentSize(cocos2d::Size(100, 80));
    FUIInnerContainer* inner = FUIInnerContainer::create();
    parent->addChild(inner);
    inner->setPosition2(10, 20);
    // Engine y is parent height minus top-down y: 80 - 20 = 60, and further down 80 - 5 = 75.
    EXPECT_EQ(inner->getPosition(), Vec2(10, 60));
    EXPECT_EQ(inner->getPosition2(), Vec2(10, 20));
    inner->setPositionY2(5);
    EXPECT_FLOAT_EQ(inner->getPositionY(), 75);
    EXPECT_FLOAT_EQ(inner->getPositionY2(), 5);
    parent->retain();
    parent->release();
}

TEST(FUIContainer, RecordedQuadsCarryTheClip) {
    cocos2d::RecordingRenderer renderer;
    renderer.beginFrame(cocos2d::Size(256, 256), Rect(0, 0, 256, 256));
    FUIContainer* c = clipping(Rect(0, 0, 100, 50), Vec2(10, 20), 2.0f);
    c->addChild(bigQuad());
    c->visit(&renderer, cocos2d::AffineTransform::IDENTITY);
    const auto quads = renderer.getQuads();
    // The containers add no quad of their own, so the one recorded is the child's.
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_TRUE(quads[0].scissorEnabled);
    // Scale 2 doubles the 100 x 50 region, and the position (10, 20) is its corner.
    EXPECT_EQ(quads[0].scissor, Rect(10, 20, 200, 100));
    EXPECT_EQ(c->getClippingRect(), Rect(10, 20, 200, 100));
    EXPECT_FALSE(renderer.isScissorEnabled());  // switched off again after
    c->retain();
    c->release();
}

// Each test gets a fixture object of its own and so a fresh GL frame. A skip in SetUp keeps the
// test body from running.
class FUIContainerPixels : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
    }
    zrtest::OffscreenGL gl{256, 256};
};

TEST_F(FUIContainerPixels, ScissorFromTheWorldTransform) {
    FUIContainer* c = clipping(Rect(0, 0, 100, 50), Vec2(10, 20), 2.0f);
    c->addChild(bigQuad());
    const zrtest::PixelImage img = gl.renderNode(c);
    expectBox(img, kRed, 10, 20, 200, 100);
    // The count equals the area of the box, so the box is filled; the next line shows that no
    // other colour was drawn.
    EXPECT_EQ(img.countOf(kRed), 200u * 100u);
    EXPECT_EQ(nonClear(img), 200u * 100u);
}

TEST_F(FUIContainerPixels, NestedClipsIntersectAndRestore) {
    FUIContainer* outer = clipping(Rect(0, 0, 100, 100), Vec2(20, 20));
    FUIContainer* inner = clipping(Rect(0, 0, 100, 100), Vec2(50, 50));
    inner->addChild(bigQuad(kRed));
    outer->addChild(inner, 0);
    // Drawn after the inner clip ended: only the outer clip applies.
    auto* green = cocos2d::LayerColor::create(kGreen, 60, 60);
    green->setPosition(-30, -30);
    outer->addChild(green, 1);
    const zrtest::PixelImage img = gl.renderNode(outer);
    // The inner clip starts at 20 + 50 = 70 and would end at 170, but the outer one ends at 120,
    // which leaves 50.
    expectBox(img, kRed, 70, 70, 50, 50);
    // Green spans -10 to 50 in the frame and is cut at 20, which leaves 30. Had the inner clip
    // stayed in force, which starts at 70, no green would show.
    expectBox(img, kGreen, 20, 20, 30, 30);
    // Nothing outside the outer clip.
    size_t outside = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if ((x < 20 || x >= 120 || y < 20 || y >= 120) && !zrtest::PixelImage::near(img.colourAt(x, y), kClear))
                ++outside;
    EXPECT_EQ(outside, 0u);
}

// The clips cover 0 to 50 and 100 to 150. Their intersection is the zero rectangle, which must
// hide the content and not count as having no clip.
TEST_F(FUIContainerPixels, DisjointClipsDrawNothing) {
    FUIContainer* outer = clipping(Rect(0, 0, 50, 50), Vec2(0, 0));
    FUIContainer* inner = clipping(Rect(0, 0, 50, 50), Vec2(100, 100));
    inner->addChild(bigQuad());
    outer->addChild(inner);
    const zrtest::PixelImage img = gl.renderNode(outer);
    // An image without pixels would also give a count of 0 below, so it is ruled out first.
    ASSERT_FALSE(img.empty());
    EXPECT_EQ(nonClear(img), 0u);
}

TEST_F(FUIContainerPixels, StencilNormalAndInverted) {
    for (bool inverted : {false, true}) {
        SCOPED_TRACE(inverted ? "inverted" : "normal");
        FUIContainer* c = FUIContainer::create();
        c->setAnchorPoint(Vec2(0, 0));
        c->addChild(bigQuad());
        // The shape has alpha 0 and no alpha threshold is set, so it must mask by its geometry and
        // not by its opacity.
        auto* shape = cocos2d::LayerColor::create(Color4B(255, 255, 255, 0), 50, 40);
        shape->setPosition(30, 60);
        c->setStencil(shape);
        c->setInverted(inverted);
        EXPECT_EQ(c->getStencil(), shape);
        const zrtest::PixelImage img = gl.renderNode(c);
        ASSERT_FALSE(img.empty());
        if (!inverted) {
            expectBox(img, kRed, 30, 60, 50, 40);
            EXPECT_EQ(img.countOf(kRed), 50u * 40u);
        } else {
            // Inverted, the shape is a hole: 65536 - 2000 = 63536 red pixels. The point (40, 70)
            // lies inside the 50 x 40 shape at (30, 60), and (5, 5) outside it.
            EXPECT_EQ(img.countOf(kRed), 256u * 256u - 50u * 40u);
            EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(40, 70), kClear));
            EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(5, 5), kRed));
        }
    }
}

TEST_F(FUIContainerPixels, NestedStencilsAndEmptyContainers) {
    // Outer stencil: left half; inner inverted stencil: a square in the middle.
    FUIContainer* outer = FUIContainer::create();
    outer->setAnchorPoint(Vec2(0, 0));
    auto* left = cocos2d::LayerColor::create(Color4B(255, 255, 255, 255), 128, 256);
    outer->setStencil(left);
    FUIContainer* inner = FUIContainer::create();
    inner->setAnchorPoint(Vec2(0, 0));
    auto* hole = cocos2d::LayerColor::create(Color4B(255, 255, 255, 255), 56, 56);
    hole->setPosition(100, 100);
    inner->setStencil(hole);
    inner->setInverted(true);
    inner->addChild(bigQuad());
    outer->addChild(inner);
    const zrtest::PixelImage img = gl.renderNode(outer);
    // Red: the left half minus the part of the hole that lies in it (28 x 56).
    EXPECT_EQ(img.countOf(kRed), 128u * 256u - 28u * 56u);
    // The hole reaches no edge of the left half, so the bounding box stays whole and the count
    // above is what proves the hole.
    expectBox(img, kRed, 0, 0, 128, 256);
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(110, 110), kClear));

    // Without children nothing is drawn, not even the stencil shape.
    FUIContainer* empty = FUIContainer::create();
    empty->setStencil(cocos2d::LayerColor::create(kGreen, 100, 100));
    EXPECT_EQ(nonClear(gl.renderNode(empty)), 0u);
}

TEST_F(FUIContainerPixels, ComponentClipsAndCascadesOpacity) {
    // A root node puts the toolkit's top-left origin at the top of the frame.
    cocos2d::Node* root = cocos2d::Node::create();
    root->setPosition(0, 256);
    // Made with new, so the test holds a reference and gives it back at the end.
    GComponent* com = new GComponent();
    com->init();
    com->setPosition(10, 20);
    com->setSize(100, 50);
    com->setupOverflow(OverflowType::HIDDEN);
    root->addChild(com->displayObject());
    com->getInnerContainer()->addChild(bigQuad());
    zrtest::PixelImage img = gl.renderNode(root);
    // Top-down (10, 20, 100, 50) is y from 256 - 70 to 256 - 20 bottom-up.
    expectBox(img, kRed, 10, 186, 100, 50);

    com->setAlpha(0.5f);  // reaches the children's quads through the inner container
    img = gl.renderNode(root);
    const Color4B c = img.colourAt(50, 200);
    // Half of 255 is 127.5; the tolerance allows for rounding in the blend. The sampled point (50,
    // 200) lies inside the box checked above.
    EXPECT_NEAR(c.r, 127, 3);
    EXPECT_EQ(c.g, 0);
    com->release();
}
