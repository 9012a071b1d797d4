#pragma once
// One image of an image library on its way between the resource server, the
// local archives, the image-cache database and a texture.
#include <cstdint>
#include <string>
#include <vector>

struct ZRImageData {
    std::string name;  // library name
    int32_t index = 0;
    uint32_t crc = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t width = 0;
    int16_t height = 0;
    // Raw library entry before decoding; zlib-compressed RGBA pixels after.
    std::vector<uint8_t> data;
    uint8_t flag = 0;
    // 1 while an image package builds a texture from this record.
    uint8_t pinned = 0;
};

// Image key: lower-case library name, '|', decimal index.
inline std::string ZRImageKey(const std::string& lowerName, int32_t index) {
    return lowerName + "|" + std::to_string(index);
}
