#include "fairygui/PixelHitTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "fairygui/ByteBuffer.h"
#include "fairygui/GComponent.h"

namespace PixelHitTest_test {

using namespace fairygui;

namespace {

std::unique_ptr<ByteBuffer> over(const std::vector<uint8_t>& bytes) {
    char* copy = new char[bytes.size()];
    std::memcpy(copy, bytes.data(), bytes.size());
    return std::make_unique<ByteBuffer>(copy, static_cast<int>(bytes.size()), true);
}

}  // namespace

TEST(PixelHitTest, RecordsAndBits) {
    // Row width 4, divisor 1, two bytes: row 0 = 1000, row 1 = 0100 (least significant bit first).
    auto b = over({0, 0, 0, 0, 0, 0, 0, 4, 1, 0, 0, 0, 2, 0x21, 0x00});
    auto data = std::make_shared<PixelHitData>();
    ASSERT_TRUE(data->load(b.get()));
    EXPECT_EQ(data->pixelWidth, 4);
    EXPECT_EQ(data->pixelsLength, 2);

    GComponent* com = new GComponent();
    com->init();
    com->setSize(4, 2);
    PixelHitTest test(data, 0, 0);
    // Local points are y up: row 0 is the top (y between 1 and 2).
    EXPECT_TRUE(test.hitTest(com, cocos2d::Vec2(0.5f, 1.5f)));
    EXPECT_FALSE(test.hitTest(com, cocos2d::Vec2(1.5f, 1.5f)));
    EXPECT_TRUE(test.hitTest(com, cocos2d::Vec2(1.5f, 0.5f)));
    EXPECT_FALSE(test.hitTest(com, cocos2d::Vec2(4.5f, 1.5f)));  // past the row width
    EXPECT_FALSE(test.hitTest(com, cocos2d::Vec2(0.5f, -3.0f)));  // past the bytes
    PixelHitTest shifted(data, 1, 0);
    EXPECT_FALSE(shifted.hitTest(com, cocos2d::Vec2(0.5f, 1.5f)));  // left of the offset

    // The component scales the mask with its size.
    com->sourceSize = cocos2d::Size(4, 2);
    auto* area = new PixelHitTest(data, 0, 0);
    com->setHitArea(area);
    com->setSize(8, 4);
    EXPECT_FLOAT_EQ(area->scaleX, 2.0f);
    EXPECT_TRUE(area->hitTest(com, cocos2d::Vec2(1.0f, 3.0f)));

    // Scaled almost to nothing: a point maps far outside any int, and misses.
    com->setSize(4e-30f, 2e-30f);
    ASSERT_FLOAT_EQ(area->scaleX, 1e-30f);
    for (const cocos2d::Vec2& p : {cocos2d::Vec2(1, 1), cocos2d::Vec2(-1, 1), cocos2d::Vec2(1, -1),
                                   cocos2d::Vec2(-1, -1), cocos2d::Vec2(0, 0)})
        EXPECT_FALSE(area->hitTest(com, p)) << p.x << "," << p.y;
    com->release();
}

TEST(PixelHitTest, BadRecordsGiveNoData) {
    PixelHitData data;
    EXPECT_FALSE(data.load(over({0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}).get()));          // row width 0
    EXPECT_FALSE(data.load(over({0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0}).get()));          // divisor 0
    EXPECT_FALSE(data.load(over({0, 0, 0, 0, 0, 0, 0, 4, 1, 0, 0, 0, 9, 1}).get()));       // too few bytes
    EXPECT_FALSE(data.load(over({0, 0, 0, 0, 0, 0, 0, 4, 1, 0xFF, 0xFF, 0xFF, 0xFF}).get()));  // negative count
    EXPECT_TRUE(data.pixels.empty());
}

}  // namespace PixelHitTest_test
