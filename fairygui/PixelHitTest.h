// Irregular hit areas: a one-bit mask per item, read from the package's
// hit-test records, tested at a component's local point.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "fairygui/IHitTest.h"

namespace fairygui {

class ByteBuffer;

struct PixelHitData {
    int pixelWidth = 0;   // mask pixels per row
    float scale = 1.0f;   // mask pixels per item pixel
    std::vector<uint8_t> pixels;
    int pixelsLength = 0;

    // Reads a record after its item id: 4 unused bytes, row width, scale
    // divisor, byte count and the bits. False (nothing kept) for a row width
    // of 0 or less, a divisor of 0, or fewer bytes than the count says.
    bool load(ByteBuffer* buffer);
};

class PixelHitTest : public IHitTest {
public:
    // `data` is shared with its image item: the area may outlive the item's package.
    PixelHitTest(std::shared_ptr<const PixelHitData> data, int x, int y)
        : offsetX(x), offsetY(y), _data(std::move(data)) {}

    bool hitTest(GComponent* obj, const cocos2d::Vec2& localPoint) override;

    int offsetX;  // item pixels
    int offsetY;
    float scaleX = 1.0f;
    float scaleY = 1.0f;

private:
    std::shared_ptr<const PixelHitData> _data;
};

}  // namespace fairygui
