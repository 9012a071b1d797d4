// Decodes arbitrary bytes as an image; a decoded image must be self-consistent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/CCTexture2D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto* image = new cocos2d::Image();
    if (image->initWithImageData(data, static_cast<ssize_t>(size))) {
        const int w = image->getWidth();
        const int h = image->getHeight();
        // The cast widens the product before it is multiplied out; a 2 by 3 image must report 24
        // bytes.
        if (w <= 0 || h <= 0 || w > cocos2d::Image::MAX_DIMENSION || h > cocos2d::Image::MAX_DIMENSION ||
            image->getDataLen() != static_cast<ssize_t>(w) * h * 4) {
            std::abort();
        }
        (void)image->getPixelRGBA(w - 1, h - 1);
    }
    // Balances the new above on both paths, whether or not the bytes decoded.
    image->release();
    return 0;
}
