// Images written and read back in a temporary folder: PNG with and without
// alpha, JPG, the file name kept, and the premultiplied-alpha switch.
#include "engine/CCImageFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/CCAutoreleasePool.h"
#include "engine/CCTexture2D.h"
#include "testing/TempDir.h"

using namespace cocos2d;

namespace {

Image* ImageTestNew() {
    auto* image = new Image();
    image->autorelease();
    return image;
}

// 8 x 4: the left half opaque red, the right half green at alpha 128.
Image* ImageTestPicture() {
    std::vector<uint8_t> px(8 * 4 * 4);
    for (int i = 0; i < 32; ++i) {
        const bool left = i % 8 < 4;
        px[static_cast<size_t>(i) * 4 + 0] = left ? 255 : 0;
        px[static_cast<size_t>(i) * 4 + 1] = left ? 0 : 200;
        px[static_cast<size_t>(i) * 4 + 2] = 0;
        px[static_cast<size_t>(i) * 4 + 3] = left ? 255 : 128;
    }
    Image* image = ImageTestNew();
    EXPECT_TRUE(image->initWithRawData(px.data(), static_cast<ssize_t>(px.size()), 8, 4));
    return image;
}

}  // namespace

TEST(ImageFiles, PngAndJpgRoundTrips) {
    zrtest::TempDir dir("image-files");
    Image* image = ImageTestPicture();
    EXPECT_EQ(image->getReferenceCount(), 1u);  // one pending release from the pool
    const std::string png = dir.path() + "/a.png", rgb = dir.path() + "/b.png", jpg = dir.path() + "/c.JPG";
    ASSERT_TRUE(ImageSaveToFile(image, png, false));
    ASSERT_TRUE(ImageSaveToFile(image, rgb, true));
    ASSERT_TRUE(ImageSaveToFile(image, jpg, true));

    Image* back = ImageTestNew();
    ASSERT_TRUE(back->initWithImageFile(png));
    EXPECT_EQ(back->getFileType(), Image::Format::PNG);
    EXPECT_EQ(ImageGetFilePath(back), png);
    EXPECT_EQ(back->getPixelRGBA(1, 1), image->getPixelRGBA(1, 1));
    EXPECT_EQ(back->getPixelRGBA(6, 2), image->getPixelRGBA(6, 2));
    EXPECT_EQ(ImageGetBitPerPixel(back), 32);
    EXPECT_FALSE(ImageHasPremultipliedAlpha(back));

    ASSERT_TRUE(back->initWithImageFile(rgb));
    EXPECT_FALSE(back->hasAlpha());
    EXPECT_EQ(ImageGetBitPerPixel(back), 24);
    EXPECT_EQ(ImageGetFilePath(back), rgb);

    ASSERT_TRUE(back->initWithImageFile(jpg));
    EXPECT_EQ(back->getFileType(), Image::Format::JPG);
    EXPECT_EQ(back->getWidth(), 8);
    EXPECT_EQ(back->getHeight(), 4);
    EXPECT_GT(std::filesystem::file_size(jpg), 100u);
    // Red stays red within the encoder's loss.
    const uint32_t c = back->getPixelRGBA(1, 1);
    EXPECT_GT(static_cast<int>(c >> 24), 200);

    // Reading other bytes forgets the file name.
    std::vector<uint8_t> one(4, 255);
    ASSERT_TRUE(back->initWithRawData(one.data(), 4, 1, 1));
    EXPECT_EQ(ImageGetFilePath(back), "");
    // Nothing to write for an empty image.
    EXPECT_FALSE(ImageSaveToFile(ImageTestNew(), dir.path() + "/empty.png", true));
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/empty.png"));
    PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(ImageFiles, PremultipliedPngWhenSwitchedOn) {
    zrtest::TempDir dir("image-premultiplied");
    const std::string png = dir.path() + "/p.png";
    ASSERT_TRUE(ImageSaveToFile(ImageTestPicture(), png, false));
    ImageSetPNGPremultipliedAlphaEnabled(true);
    Image* image = ImageTestNew();
    const bool read = image->initWithImageFile(png);
    ImageSetPNGPremultipliedAlphaEnabled(false);
    ASSERT_TRUE(read);
    EXPECT_TRUE(ImageHasPremultipliedAlpha(image));
    // Green 200 at alpha 128 becomes 100.
    EXPECT_EQ((image->getPixelRGBA(6, 0) >> 16) & 0xFF, 100u);
    ImageSetPVRImagesHavePremultipliedAlpha(true);
    EXPECT_TRUE(ImageGetPVRImagesHavePremultipliedAlpha());
    ImageSetPVRImagesHavePremultipliedAlpha(false);
    PoolManager::getInstance()->getCurrentPool()->clear();
}
