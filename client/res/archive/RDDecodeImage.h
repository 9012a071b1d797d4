#pragma once
// Raw image entry (stored pixels + RDEntryTrailer) to zlib-compressed RGBA8,
// rows top first. out may be the very vector that holds the raw entry.
#include <cstdint>
#include <string>
#include <vector>

bool RDDecodeImage(const std::vector<uint8_t>& raw, std::vector<uint8_t>& out, int16_t& width, int16_t& height,
                   int16_t& x, int16_t& y, const std::u16string& pngPath);

// The same conversion without the final compression: RGBA8 rows top first.
bool RDDecodeImageToRgba(const std::vector<uint8_t>& raw, std::vector<uint8_t>& rgba, int16_t& width,
                         int16_t& height, int16_t& x, int16_t& y);

// The 256-colour palette of format 3, 0xRRGGBB.
extern const uint32_t kRDPalette[256];
