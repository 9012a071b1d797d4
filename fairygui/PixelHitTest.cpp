/*
 * Reads a one-bit mask and tells whether a component's local point falls on a set bit. load fills
 * the data; hitTest undoes the scale and offset, then turns column and row into a bit index.
 */
#include "fairygui/PixelHitTest.h"

#include <cmath>

#include "fairygui/ByteBuffer.h"
#include "fairygui/GComponent.h"

namespace fairygui {

bool PixelHitData::load(ByteBuffer* buffer) {
    buffer->skip(4);
    const int rowWidth = buffer->readInt32();
    const int divisor = buffer->readInt8();
    const int count = buffer->readInt32();
    // Checked before a member is written, so a refused record changes nothing and the count cannot
    // outgrow the buffer.
    if (buffer->failed() || rowWidth <= 0 || divisor == 0 || count < 0 || count > buffer->getBytesAvailable()) {
        return false;
    }
    pixelWidth = rowWidth;
    scale = 1.0f / static_cast<float>(divisor);
    pixels.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) pixels[static_cast<size_t>(i)] = buffer->readUint8();
    pixelsLength = count;
    return true;
}

bool PixelHitTest::hitTest(GComponent* obj, const cocos2d::Vec2& localPoint) {
    if (_data == nullptr || obj == nullptr || scaleX == 0 || scaleY == 0 || _data->pixelWidth <= 0) return false;
    // A component scaled almost to nothing maps a point far outside any int:
    // the mask's rows and columns are compared while still in floating point.
    const double fx = std::floor((static_cast<double>(localPoint.x) / scaleX - offsetX) * _data->scale);
    // Local y runs up, rows run down: at height 2, y 1.5 is row 0.
    const double fy =
        std::floor((static_cast<double>(obj->getHeight() - localPoint.y) / scaleY - offsetY) * _data->scale);
    const double rows = static_cast<double>(_data->pixelsLength) * 8.0 / _data->pixelWidth;
    // The negated tests also turn away NaN.
    if (!(fx >= 0) || !(fy >= 0) || fx >= _data->pixelWidth || fy >= rows) return false;
    const int x = static_cast<int>(fx);
    const int y = static_cast<int>(fy);
    // Rows are packed without padding: at width 4, column 1 of row 1 is bit 5 of byte 0.
    const int64_t p = static_cast<int64_t>(y) * _data->pixelWidth + x;
    const int64_t byteIndex = p / 8;
    const int bit = static_cast<int>(p % 8);
    if (byteIndex < 0 || byteIndex >= _data->pixelsLength) return false;
    return ((_data->pixels[static_cast<size_t>(byteIndex)] >> bit) & 1) != 0;
}

}  // namespace fairygui
