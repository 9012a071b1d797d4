/*
 * Checks the bar by its pixels: a plain red picture 20 by 4 is saved, loaded and rendered off
 * screen, and the box around the red pixels tells which part is shown.
 */
#include "engine/ui/UILoadingBar.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCTexture2D.h"
#include "testing/OffscreenGL.h"
#include "testing/TempDir.h"

namespace {

using cocos2d::Color4B;

TEST(LoadingBarTest, PercentShowsThatShareOfThePicture) {
    zrtest::TempDir dir("zr-bar");
    // Four bytes a pixel; the loop sets red and alpha and leaves green and blue at 0.
    std::vector<unsigned char> red(20 * 4 * 4);
    for (size_t i = 0; i < red.size(); i += 4) {
        red[i] = 255;
        red[i + 3] = 255;
    }
    cocos2d::Image png;
    ASSERT_TRUE(png.initWithRawData(red.data(), static_cast<ssize_t>(red.size()), 20, 4));
    ASSERT_TRUE(png.saveToFile(dir.file("bar.png")));
    {
        zrtest::OffscreenGL gl(32, 8);
        ASSERT_TRUE(gl.ready());
        // Declared after the GL context, so it is destroyed before it.
        cocos2d::AutoreleasePool pool;
        EXPECT_EQ(cocos2d::ui::LoadingBar::create(dir.file("none.png")), nullptr);
        auto* bar = cocos2d::ui::LoadingBar::create(dir.file("bar.png"));
        ASSERT_NE(bar, nullptr);
        EXPECT_FLOAT_EQ(bar->getPercent(), 0.0f);
        bar->setAnchorPoint(cocos2d::Vec2(0, 0));
        bar->setPosition(cocos2d::Vec2(2, 2));
        bar->setPercent(50.0f);
        zrtest::PixelImage image = gl.renderNode(bar);
        const Color4B redPx(255, 0, 0, 255);
        auto box = image.boundingBoxOf(redPx);
        // The bar stands at x 2, and half of 20 pixels is 10.
        EXPECT_EQ(box.x, 2);
        EXPECT_EQ(box.width, 10);
        EXPECT_EQ(box.height, 4);
        bar->setPercent(250.0f);
        EXPECT_FLOAT_EQ(bar->getPercent(), 100.0f);
        image = gl.renderNode(bar);
        EXPECT_EQ(image.boundingBoxOf(redPx).width, 20);
        bar->setPercent(25.0f);
        bar->setDirection(cocos2d::ui::LoadingBar::Direction::RIGHT);
        image = gl.renderNode(bar);
        box = image.boundingBoxOf(redPx);
        // A quarter is 5 pixels, which end at the right edge, so they start 15 in.
        EXPECT_EQ(box.x, 2 + 15);
        EXPECT_EQ(box.width, 5);
        // Clamped to 0, which leaves nothing red.
        bar->setPercent(-3.0f);
        EXPECT_TRUE(gl.renderNode(bar).boundingBoxOf(redPx).empty());
    }
    cocos2d::Director::destroyInstance();
}

}  // namespace
