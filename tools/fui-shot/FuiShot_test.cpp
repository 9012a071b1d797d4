#include "FuiShot.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/CCTexture2D.h"
#include "testing/TempDir.h"

TEST(FuiShot, ClippingDemoPrintsClipsAndWritesAPng) {
    zrtest::TempDir dir;
    const std::string png = dir.path() + "/clipping.png";
    std::ostringstream out, err;
    const int rc = fuishot::RunDemo("clipping", png, out, err);
    if (rc == fuishot::kNoRender && err.str().find("no GL context") != std::string::npos)
        GTEST_SKIP() << "no offscreen GL context";
    ASSERT_EQ(rc, fuishot::kOk) << err.str();
    const std::string text = out.str();
    EXPECT_NE(text.find("container panelA scissor (16, 144, 128, 96)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("container panelB scissor (80, 96, 128, 96) effective (80, 144, 64, 48)\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("container panelC stencil (170, 36, 50, 50)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  child blueA z 2 sorting 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  child maskC mask\n"), std::string::npos) << text;
    EXPECT_NE(text.find("pixels outside the clips: 0\n"), std::string::npos) << text;

    cocos2d::Image image;
    ASSERT_TRUE(image.initWithImageFile(png));
    ASSERT_EQ(image.getWidth(), 256);
    // getPixelRGBA: x from the left, y from the top.
    auto rgb = [&](int x, int y) { return image.getPixelRGBA(x, y); };
    const uint32_t red = rgb(20, 20);
    const uint32_t outside = rgb(5, 5);
    EXPECT_NE(red, outside);
    EXPECT_EQ(rgb(150, 20), outside);   // right of panelA's clip
    EXPECT_NE(rgb(100, 70), red);       // panelB's green inside both clips
    EXPECT_EQ(rgb(100, 150), outside);  // panelB below panelA's clip
    EXPECT_EQ(rgb(160, 160), outside);  // panelC outside its mask
    EXPECT_NE(rgb(190, 190), outside);  // inside the mask
}

TEST(FuiShot, UnknownDemo) {
    std::ostringstream out, err;
    EXPECT_EQ(fuishot::RunDemo("nope", "/dev/null", out, err), fuishot::kUsage);
    EXPECT_FALSE(fuishot::IsDemo("nope"));
}
