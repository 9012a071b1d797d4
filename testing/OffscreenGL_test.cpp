/*
 * Checks the pixel queries of PixelImage on hand-built images, then the whole path from an
 * offscreen window through the Director's renderer to the pixels read back. The first test needs
 * no GL context; the second stops at once when it cannot get one. There the GL object lives in an
 * inner block, so that its destructor has run before the Director is inspected and destroyed.
 */
#include "testing/OffscreenGL.h"

#include <gtest/gtest.h>

#include "engine/CCDirector.h"
#include "engine/CCRenderer.h"

namespace {

using cocos2d::Color4B;

zrtest::PixelImage makeImage(int w, int h, Color4B fill)
{
    zrtest::PixelImage img;
    img.width = w;
    img.height = h;
    for (int i = 0; i < w * h; ++i)
        img.rgba.insert(img.rgba.end(), {fill.r, fill.g, fill.b, fill.a});
    return img;
}

void setPixel(zrtest::PixelImage& img, int x, int y, Color4B c)
{
    // Rows are packed without padding, four bytes a pixel: in an image 8 wide, (2, 1) starts at
    // byte (1 * 8 + 2) * 4 = 40. The pixel must lie inside the image.
    const size_t i = (static_cast<size_t>(y) * img.width + x) * 4;
    img.rgba[i] = c.r;
    img.rgba[i + 1] = c.g;
    img.rgba[i + 2] = c.b;
    img.rgba[i + 3] = c.a;
}

TEST(PixelImage, ColourAtBoundingBoxAndCount)
{
    zrtest::PixelImage img = makeImage(8, 6, Color4B(0, 0, 0, 255));
    setPixel(img, 2, 1, Color4B(250, 1, 3, 255));
    setPixel(img, 5, 4, Color4B(255, 0, 0, 255));
    setPixel(img, 3, 3, Color4B(200, 0, 0, 255));  // too far off to count as red
    EXPECT_EQ(img.colourAt(5, 4), Color4B(255, 0, 0, 255));
    EXPECT_EQ(img.colourAt(-1, 0), Color4B(0, 0, 0, 0));
    EXPECT_EQ(img.colourAt(8, 0), Color4B(0, 0, 0, 0));
    // Both reds are within 5 per channel, so the box runs from column 2 to 5 and from row 1 to 4,
    // which makes 4 by 4 with both ends counted.
    const auto box = img.boundingBoxOf(Color4B(255, 0, 0, 255), 5);
    EXPECT_EQ(box.x, 2);
    EXPECT_EQ(box.y, 1);
    EXPECT_EQ(box.width, 4);
    EXPECT_EQ(box.height, 4);
    EXPECT_EQ(img.countOf(Color4B(255, 0, 0, 255), 5), 2u);
    EXPECT_EQ(img.countOf(Color4B(255, 0, 0, 255), 0), 1u);
    EXPECT_TRUE(img.boundingBoxOf(Color4B(0, 255, 0, 255)).empty());
    EXPECT_TRUE(zrtest::PixelImage::near(Color4B(10, 10, 10, 10), Color4B(12, 8, 10, 10), 2));
    EXPECT_FALSE(zrtest::PixelImage::near(Color4B(10, 10, 10, 10), Color4B(13, 10, 10, 10), 2));
}

TEST(OffscreenGL, SolidRectLandsWhereDrawn)
{
    {
        zrtest::OffscreenGL gl(64, 48);
        ASSERT_TRUE(gl.ready()) << "no offscreen GL context (SDL_VIDEODRIVER=offscreen?)";
        const zrtest::PixelImage img = gl.render([](cocos2d::Renderer* r) {
            r->drawSolidRect(cocos2d::Vec2(10, 5), cocos2d::Vec2(30, 25), cocos2d::Color4F(0, 1, 0, 1));
        });
        ASSERT_EQ(img.width, 64);
        ASSERT_EQ(img.height, 48);
        EXPECT_EQ(img.colourAt(0, 0), Color4B(0, 0, 0, 255));
        EXPECT_EQ(img.colourAt(20, 15), Color4B(0, 255, 0, 255));
        const auto box = img.boundingBoxOf(Color4B(0, 255, 0, 255), 2);
        EXPECT_EQ(box.x, 10);
        EXPECT_EQ(box.y, 5);
        // The arguments were two corners, not a corner and a size: columns 10 to 29 are filled, 30
        // - 10 = 20 of them.
        EXPECT_EQ(box.width, 20);
        EXPECT_EQ(box.height, 20);

        // The clear colour is honoured.
        const zrtest::PixelImage blue = gl.render(nullptr, cocos2d::Color4F(0, 0, 1, 1));
        EXPECT_EQ(blue.countOf(Color4B(0, 0, 255, 255), 1), 64u * 48u);
    }
    EXPECT_EQ(cocos2d::Director::getInstance()->getOpenGLView(), nullptr);
    cocos2d::Director::destroyInstance();
}

}  // namespace
