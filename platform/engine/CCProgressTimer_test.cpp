// Drawing nodes on screen: solid, linear and radial gradient layers, draw-node
// shapes, rectangle clipping, the progress timer's bar and sweep, the motion
// streak's trail, and the multiplex's shown layer.
#include "engine/CCProgressTimer.h"

#include <gtest/gtest.h>

#include "engine/CCAtlasNode.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCClippingNode.h"
#include "engine/CCActionInterval.h"
#include "engine/CCDrawNode.h"
#include "engine/CCLabel.h"
#include "engine/CCLayerColor.h"
#include "engine/CCMenuItem.h"
#include "engine/CCMotionStreak.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"
#include "testing/OffscreenGL.h"
#include "testing/TempDir.h"

using namespace cocos2d;

namespace {

// Gives the drawing tests a shared clean-up; each test makes its own offscreen context, sized to
// what it draws.
class DrawingNodesTest : public ::testing::Test {
protected:
    // Nodes and textures made through create() or autorelease() are let go here, after the test
    // body has finished with them.
    void TearDown() override { PoolManager::getInstance()->getCurrentPool()->clear(); }
};

// One white texel: a sprite of it is a solid rectangle of its colour.
Texture2D* DrawingNodesWhite() {
    const uint8_t px[4] = {255, 255, 255, 255};
    // Starts with one reference from new, which autorelease() below passes to the pool, so callers
    // must not release the result.
    auto* t = new Texture2D();
    EXPECT_TRUE(t->initWithData(px, 4, Texture2D::PixelFormat::RGBA8888, 1, 1, Size(1, 1)));
    t->autorelease();
    return t;
}

// dir/grid.png: four 2 x 2 cells side by side, red, green, blue, white.
std::string DrawingNodesGrid(const std::string& dir) {
    // Filling with 255 also sets every alpha byte, as the loop below writes just the three colour
    // bytes of each pixel.
    std::vector<uint8_t> px(8 * 2 * 4, 255);
    const uint8_t cells[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    // x / 2 turns columns 0 to 7 into cells 0 to 3. Pixel (5, 1) starts at byte (8 + 5) * 4 = 52
    // and takes cell 2, blue.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x)
            for (int k = 0; k < 3; ++k) px[static_cast<size_t>((y * 8 + x) * 4 + k)] = cells[x / 2][k];
    auto* image = new Image();
    EXPECT_TRUE(image->initWithRawData(px.data(), static_cast<ssize_t>(px.size()), 8, 2));
    const std::string path = dir + "/grid.png";
    EXPECT_TRUE(image->saveToFile(path));
    // The file is all the tests need, so the reference from new is dropped here.
    image->release();
    return path;
}

}  // namespace

TEST_F(DrawingNodesTest, AtlasLabelGlyphsAndToggledItemOnScreen) {
    zrtest::OffscreenGL gl(64, 64);
    // A machine that can't give a context skips the test instead of failing it.
    if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
    zrtest::TempDir dir("atlas-label");
    const std::string grid = DrawingNodesGrid(dir.path());
    // "2103": blue, green, red, white cells, 2 x 2 each, scaled by 8.
    LabelAtlas* label = LabelAtlas::create("2103", grid, 2, 2, '0');
    ASSERT_NE(label, nullptr);
    // Four characters of 2 x 2 cells, measured before the scale is applied.
    EXPECT_EQ(label->getContentSize(), Size(8, 2));
    label->setScale(8);
    // A zero anchor puts the lower left corner at the origin, so pixel positions can be worked out
    // from the cell size alone.
    label->setAnchorPoint(Vec2());
    zrtest::PixelImage img = gl.renderNode(label);
    // At scale 8 a glyph is 16 pixels wide, so 8, 24, 40 and 56 are the glyph centres. The digits
    // pick cells 2, 1, 0 and 3, counted from '0'.
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(8, 8), Color4B::BLUE));
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(24, 8), Color4B::GREEN));
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(40, 8), Color4B::RED));
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(56, 8), Color4B::WHITE));
    // The text reaches up to y = 16, so this point has to show the background.
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(30, 30), Color4B::BLACK));
    // A character outside the map keeps its place empty.
    label->setString("0x2");
    img = gl.renderNode(label);
    // '0' is red and '2' is blue; blue at 40 proves that the unknown character between them still
    // took its 16 pixels.
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(8, 8), Color4B::RED));
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(24, 8), Color4B::BLACK));
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(40, 8), Color4B::BLUE));

    // A sprite from the generated PNG shows its cells in order.
    Sprite* sprite = Sprite::create(grid);
    ASSERT_NE(sprite, nullptr);
    sprite->setAnchorPoint(Vec2());
    sprite->setScale(8);
    img = gl.renderNode(sprite);
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(4, 4), Color4B::RED));
    // 40 / 8 is image column 5, which belongs to the third cell.
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(40, 4), Color4B::BLUE));

    // A toggle whose second item shows its selected image (green) while selected.
    auto image = [](const Color4B& c) { return LayerColor::create(c, 32, 32); };
    // The first image is the normal one and the second the selected one. Red and blue belong to
    // the item that is not shown, so either colour on screen would mean the toggle did not move
    // on.
    MenuItemSprite* first = MenuItemSprite::create(image(Color4B::RED), image(Color4B::BLUE));
    MenuItemSprite* second = MenuItemSprite::create(image(Color4B::WHITE), image(Color4B::GREEN));
    MenuItemToggle* toggle = MenuItemToggle::createWithItem(first);
    toggle->addSubItem(second);
    toggle->setAnchorPoint(Vec2());
    toggle->activate();  // to the second item
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    // The toggle has to pass the selected state on to its current sub-item, which then changes
    // from white to green.
    toggle->selected();
    img = gl.renderNode(toggle);
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(16, 16), Color4B::GREEN));
    toggle->unselected();
    img = gl.renderNode(toggle);
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(16, 16), Color4B::WHITE));
    toggle->setSelectedIndex(7);  // outside the list: unchanged
    // Compares the item itself, since index 7 must leave both the index and the shown item alone.
    EXPECT_EQ(toggle->getSelectedItem(), second);
}

TEST_F(DrawingNodesTest, SolidAndLinearGradientLayers) {
    zrtest::OffscreenGL gl(64, 64);
    if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
    LayerColor* solid = LayerColor::create(Color4B(0, 0, 255, 255), 20, 10);
    // The layer now covers x from 4 to 24 and y from 4 to 14, so (10, 8) is inside and (30, 8) is
    // to its right.
    solid->setPosition(Vec2(4, 4));
    zrtest::PixelImage img = gl.renderNode(solid);
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(10, 8), Color4B::BLUE));
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(30, 8), Color4B::BLACK));

    // Default vector (0, -1): the start colour at the top, the end at the bottom.
    LayerGradient* g = LayerGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255));
    // Sized to the whole canvas, so that its top and bottom rows are the ends of the gradient.
    g->setContentSize(Size(64, 64));
    img = gl.renderNode(g);
    // Pixel rows count upwards here: 63 is the top. Half-way down, both colours should be near
    // 128.
    const Color4B top = img.colourAt(32, 63), bottom = img.colourAt(32, 0), middle = img.colourAt(32, 32);
    EXPECT_GT(top.r, 245);
    EXPECT_LT(top.b, 10);
    EXPECT_GT(bottom.b, 245);
    EXPECT_LT(bottom.r, 10);
    EXPECT_NEAR(middle.r, 128, 8);
    EXPECT_NEAR(middle.b, 128, 8);

    // A diagonal vector: the far corners reach both colours.
    g->setVector(Vec2(1, 1));
    img = gl.renderNode(g);
    // Vector (1, 1) points to the upper right, so the start colour sits in the lower left corner.
    EXPECT_GT(img.colourAt(0, 0).r, 240);
    EXPECT_GT(img.colourAt(63, 63).b, 240);
    // Uncompressed, a straight run spans the diagonal's length and stops
    // short of the full colours at the edges.
    g->setVector(Vec2(0, -1));
    g->setCompressedInterpolation(false);
    img = gl.renderNode(g);
    // The run is as long as the diagonal, about 90.5 pixels, and is centred on a height of 64. The
    // top edge is therefore about 0.15 of the way along, giving red near 218 and blue near 37,
    // which the two limits below allow for.
    const Color4B edge = img.colourAt(32, 63);
    EXPECT_LT(edge.r, 235);
    EXPECT_GT(edge.b, 20);

    // Opacities fade the ends: a transparent end shows the black clear colour.
    g->setCompressedInterpolation(true);
    g->setEndOpacity(0);
    img = gl.renderNode(g);
    EXPECT_LT(img.colourAt(32, 0).b, 12);
    EXPECT_GT(img.colourAt(32, 63).r, 240);
}

TEST_F(DrawingNodesTest, RadialGradientCentreAgainstEdge) {
    zrtest::OffscreenGL gl(64, 64);
    if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
    // Yellow inside, green outside, radius 24 around the middle of the canvas. The last argument,
    // 0.25, keeps the inner 24 * 0.25 = 6 pixels at the full start colour, and the point 4 pixels
    // out is tested against that.
    LayerRadialGradient* r =
        LayerRadialGradient::create(Color4B(255, 255, 0, 255), Color4B(0, 128, 0, 255), 24, Vec2(32, 32), 0.25f);
    r->setContentSize(Size(64, 64));
    zrtest::PixelImage img = gl.renderNode(r);
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(32, 32), Color4B(255, 255, 0, 255), 4));
    // Within radius × expand still the start colour.
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(36, 32), Color4B(255, 255, 0, 255), 4));
    // Beyond the radius and in the corners: the end colour.
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(2, 2), Color4B(0, 128, 0, 255), 4));
    // 60 - 32 is 28 pixels from the centre, just past the radius of 24.
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(60, 32), Color4B(0, 128, 0, 255), 4));
    // Half-way through the blend ring.
    const Color4B mid = img.colourAt(32 + 15, 32);
    // The blend runs from 6 to 24 pixels, so 15 is its middle and red has fallen from 255 to about
    // 128.
    EXPECT_NEAR(mid.r, 128, 20);
}

TEST_F(DrawingNodesTest, DrawNodeShapesAndTheAlphaZeroColour) {
    zrtest::OffscreenGL gl(64, 64);
    if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
    DrawNode* d = DrawNode::create();
    EXPECT_FLOAT_EQ(d->getLineWidth(), 2.0f);
    // Four corners give an outline of the default width and no filling, so the edge and the inside
    // are sampled separately below.
    d->drawRect(Vec2(4, 4), Vec2(30, 4), Vec2(30, 30), Vec2(4, 30), Color4F(1, 0, 0, 1));
    d->drawDot(Vec2(48, 48), 6, Color4F(0, 1, 0, 1));
    // The segment's 3 is a half width: it covers y from 7 to 13, which includes the sample at y =
    // 11.
    d->drawSegment(Vec2(36, 10), Vec2(60, 10), 3, Color4F(0, 0, 1, 1));
    // Alpha 0 (a script colour without "a"): nothing visible.
    d->drawSolidRect(Vec2(40, 20), Vec2(60, 30), Color4F(1, 1, 1, 0));
    zrtest::PixelImage img = gl.renderNode(d);
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(4, 17), Color4B::RED));   // left edge
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(17, 17), Color4B::BLACK));  // inside the outline
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(48, 48), Color4B::GREEN));
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(48, 11), Color4B::BLUE));
    // The point lies inside the rectangle drawn with alpha 0, so black shows that it left nothing
    // behind.
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(50, 25), Color4B::BLACK));
}

// Polylines (open and closed), points of a size, and a spline through its
// control points.
TEST_F(DrawingNodesTest, DrawNodePolylinesPointsAndSplines) {
    zrtest::OffscreenGL gl(64, 64);
    if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
    DrawNode* d = DrawNode::create();
    // Set before the polylines are drawn, to make lines wide enough for samples taken on them to
    // be clear of soft edges.
    d->setLineWidth(4.0f);
    const Vec2 open[] = {Vec2(4, 4), Vec2(30, 4), Vec2(30, 30)};
    const Vec2 closed[] = {Vec2(34, 4), Vec2(60, 4), Vec2(60, 30)};
    // The two point lists have the same shape, shifted by 30 pixels; the flag for closing is what
    // differs between the calls.
    d->drawPoly(open, 3, false, Color4F(1, 0, 0, 1));
    d->drawPoly(closed, 3, true, Color4F(0, 1, 0, 1));
    const Vec2 points[] = {Vec2(10, 50), Vec2(20, 50)};
    d->drawPoints(points, 2, 4.0f, Color4F(0, 0, 1, 1));
    PointArray* spline = PointArray::create(3);
    spline->addControlPoint(Vec2(34, 40));
    spline->addControlPoint(Vec2(44, 52));
    spline->addControlPoint(Vec2(54, 40));
    // Counting triangles shows whether a call added anything, which pixels could not do for the
    // empty calls below.
    const size_t before = d->getTriangleCount();
    d->drawCatmullRom(spline, 16, Color4F(1, 1, 1, 1));
    const size_t withSpline = d->getTriangleCount();
    EXPECT_GT(withSpline, before);
    // No spline, or a single point: nothing is drawn.
    d->drawCatmullRom(nullptr, 16, Color4F(1, 1, 1, 1));
    // Asks for a closed line of one point, which has no second point to run to and must add no
    // triangle.
    d->drawPoly(open, 1, true, Color4F(1, 1, 1, 1));
    EXPECT_EQ(d->getTriangleCount(), withSpline);
    zrtest::PixelImage img = gl.renderNode(d);
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(17, 4), Color4B::RED));
    // (17, 17) is the middle of the line from (30, 30) back to (4, 4), the edge that would be
    // there if the polyline were closed.
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(17, 17), Color4B::BLACK)) << "an open polyline has no closing edge";
    // The matching middle between (60, 30) and (34, 4).
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(47, 17), Color4B::GREEN)) << "the closing edge";
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(10, 50), Color4B::BLUE));
    // Points of size 4 reach 2 pixels to each side, so the two end at 12 and begin at 18, leaving
    // 15 empty.
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(15, 50), Color4B::BLACK));
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(34, 40), Color4B::WHITE));
    // The middle control point is tested because the curve has to pass through it and not merely
    // bend towards it.
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(44, 52), Color4B::WHITE));
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(44, 44), Color4B::BLACK));
}

TEST_F(DrawingNodesTest, ClippedChildrenAndTheMultiplexShownLayer) {
    zrtest::OffscreenGL gl(64, 64);
    if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
    ClippingRectangleNode* clip = ClippingRectangleNode::create(Rect(10, 10, 20, 20));
    // The child fills the canvas, so the edges seen in the image come from the clipping alone.
    clip->addChild(LayerColor::create(Color4B(255, 255, 255, 255), 64, 64));
    zrtest::PixelImage img = gl.renderNode(clip);
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(20, 20), Color4B::WHITE));
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(5, 5), Color4B::BLACK));
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(35, 20), Color4B::BLACK));
    // The same node is drawn again, so (5, 5) turning white shows that the clip is really lifted.
    clip->setClippingEnabled(false);
    img = gl.renderNode(clip);
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(5, 5), Color4B::WHITE));

    LayerColor* red = LayerColor::create(Color4B(255, 0, 0, 255), 64, 64);
    LayerColor* green = LayerColor::create(Color4B(0, 255, 0, 255), 64, 64);
    // The null entry is dropped and not kept as an empty place, which makes green layer 1.
    LayerMultiplex* m = LayerMultiplex::createWithArray({red, nullptr, green});
    ASSERT_EQ(m->getLayerCount(), 2u);
    img = gl.renderNode(m);
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(30, 30), Color4B::RED));
    m->switchTo(1);
    img = gl.renderNode(m);
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(30, 30), Color4B::GREEN));
    m->switchTo(5);  // outside the list: nothing changes
    EXPECT_EQ(m->getEnabledLayer(), 1);
    // Green is the layer on show when this runs. It must leave the list as red comes back, so one
    // layer remains.
    m->switchToAndReleaseMe(0);
    EXPECT_EQ(m->getLayerCount(), 1u);
    img = gl.renderNode(m);
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(30, 30), Color4B::RED));
}

TEST_F(DrawingNodesTest, HalfFullBarAndRadialSweep) {
    zrtest::OffscreenGL gl(64, 64);
    if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
    Sprite* sprite = Sprite::createWithTexture(DrawingNodesWhite());
    // Stretches the single texel to 40 x 20. This has to come before the timer is created, because
    // the timer copies the sprite's size at that moment.
    sprite->setContentSize(Size(40, 20));
    sprite->setColor(Color3B(0, 255, 255));
    ProgressTimer* bar = ProgressTimer::create(sprite);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getContentSize(), Size(40, 20));
    bar->setType(ProgressTimer::Type::BAR);
    // Midpoint x = 0 keeps the left edge fixed, and the rate (1, 0) below lets the width change
    // while the height stays full.
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(50);
    bar->setAnchorPoint(Vec2());
    bar->setPosition(Vec2(10, 10));
    zrtest::PixelImage img = gl.renderNode(bar);
    const Color4B cyan(0, 255, 255, 255);
    // At 50 % the bar covers half of 40 pixels, from x = 10 to 30, so 28 is the last sample inside
    // and 32 the first outside.
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(12, 20), cyan));
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(28, 20), cyan));
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(32, 20), Color4B::BLACK));
    // The box checks the size as a whole: 20 pixels of width from the percentage and the full 20
    // of height.
    const zrtest::PixelImage::Box box = img.boundingBoxOf(cyan);
    EXPECT_NEAR(box.width, 20, 1);
    EXPECT_NEAR(box.height, 20, 1);
    bar->setReverseDirection(true);  // grows from the other end
    img = gl.renderNode(bar);
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(12, 20), Color4B::BLACK));
    // Reversed, the visible half runs from x = 30 to 50.
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(45, 20), cyan));

    // A quarter sweep from twelve o'clock clockwise: the top-right quarter.
    bar->setReverseDirection(false);
    bar->setType(ProgressTimer::Type::RADIAL);
    bar->setMidpoint(Vec2(0.5f, 0.5f));
    bar->setPercentage(25);
    img = gl.renderNode(bar);
    // The sprite's centre is at (30, 20) on the canvas. The three samples lie to its upper right,
    // upper left and lower right, and just the first may be covered.
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(40, 25), cyan));
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(20, 25), Color4B::BLACK));
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(40, 15), Color4B::BLACK));
    // A full turn has to close without a gap and reach into the corners, which a round fan would
    // miss.
    bar->setPercentage(100);
    img = gl.renderNode(bar);
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(11, 11), cyan));  // the corners are covered
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(48, 28), cyan));
}

TEST_F(DrawingNodesTest, MotionStreakTrailFadesAndIsBounded) {
    zrtest::OffscreenGL gl(64, 64);
    if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
    // The cast gives the null pointer a type, so that the overload taking a texture is chosen.
    MotionStreak* s = MotionStreak::create(1.0f, 1.0f, 6.0f, Color3B(255, 255, 255), static_cast<Texture2D*>(nullptr));
    ASSERT_NE(s, nullptr);
    s->setPosition(Vec2(8, 32));
    // No time passes, but the update still records the first point at the current position.
    s->update(0.0f);
    s->setPosition(Vec2(56, 32));
    s->update(0.1f);
    // The move of 48 pixels is far over the minimum segment of 1, so a second point was added.
    EXPECT_EQ(s->getPointCount(), 2u);
    zrtest::PixelImage img = gl.renderNode(s);
    // Newer end brighter than the older one.
    EXPECT_GT(img.colourAt(54, 32).r, 200);
    EXPECT_GT(img.colourAt(54, 32).r, img.colourAt(10, 32).r);
    // The stroke is 6 wide around y = 32, so y = 45 must stay black.
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(30, 45), Color4B::BLACK));
    s->update(2.0f);  // both points outlived the fade time; the current one starts anew
    EXPECT_EQ(s->getPointCount(), 1u);
    s->setPosition(Vec2(56, 32.5f));  // closer than the minimum segment
    // The node moved by half a pixel, under the minimum of 1, so the update adds no point.
    s->update(0.1f);
    EXPECT_EQ(s->getPointCount(), 1u);
    s->reset();
    EXPECT_EQ(s->getPointCount(), 0u);

    MotionStreak3D* s3 = MotionStreak3D::create(1, 1, 1, Color3B::RED, static_cast<Texture2D*>(nullptr));
    s3->setSweepAxis(Vec3(0, 3, 4));
    // (0, 3, 4) has length 5 and is stored scaled to length 1, so y becomes 3 / 5.
    EXPECT_FLOAT_EQ(s3->getSweepAxis().y, 0.6f);
    // A zero vector can't be scaled to length 1; it must stay zero and not turn into NaN from
    // dividing by its length.
    s3->setSweepAxis(Vec3(0, 0, 0));
    EXPECT_FLOAT_EQ(s3->getSweepAxis().z, 0.0f);
}

TEST_F(DrawingNodesTest, CjkLabelBoundingBoxAndCharacterMapLabel) {
    // Wider than in the other tests, because six characters of 24 pixels need 144 and start at x =
    // 10.
    zrtest::OffscreenGL gl(256, 64);
    if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
    if (Label::findSystemFontFile("").empty()) GTEST_SKIP() << "no system font";
    // Six CJK characters of the default face at 24 px: ink in a box about
    // six em wide and one em high, placed where the label is.
    Label* label = Label::createWithSystemFont("\u5f15\u64ce\u7ed1\u5b9a\u6f14\u793a", "", 24);
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint(Vec2());
    label->setPosition(Vec2(10, 20));
    zrtest::PixelImage img = gl.renderNode(label);
    const zrtest::PixelImage::Box box = img.boundingBoxOf(Color4B::WHITE, 60);
    // An empty box would make the limits below meaningless, so the test stops here.
    ASSERT_FALSE(box.empty());
    // One pixel less than the label's position on both axes, leaving room for soft glyph edges.
    EXPECT_GE(box.x, 9);
    EXPECT_GE(box.y, 19);
    // Fonts differ in their side spacing, so the width may be anything from above 108 up to 148
    // pixels around the expected 144.
    EXPECT_GT(box.width, 6 * 24 * 3 / 4);
    EXPECT_LE(box.width, 6 * 24 + 4);
    EXPECT_GT(box.height, 24 / 2);
    EXPECT_LE(box.height, 24 + 8);
    // The measured ink has to fit the label's own content size, give or take 2 pixels, or layouts
    // built on that size would overlap.
    EXPECT_LE(static_cast<float>(box.width), label->getContentSize().width + 2);

    // A character-map label cuts its glyphs from the grid.
    zrtest::TempDir dir("charmap-label");
    // Cells are 2 x 2 and the first stands for '0', the same map as for the atlas label above.
    Label* digits = Label::createWithCharMap(DrawingNodesGrid(dir.path()), 2, 2, '0');
    ASSERT_NE(digits, nullptr);
    digits->setString("30");
    digits->setScale(8);
    digits->setAnchorPoint(Vec2());
    img = gl.renderNode(digits);
    // "30" takes the fourth cell, then the first, each 16 pixels wide after scaling.
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(8, 8), Color4B::WHITE));
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(24, 8), Color4B::RED));
}
