/*
 * Turns one raw image entry, pixel bytes followed by a 15-byte trailer, into RGBA8 pixels. The
 * trailer is read from the end and checked first; then the bytes are inflated if flag bit 0 is
 * set, measured against stride times height, and converted row by row according to format.
 * RDDecodeImage runs RDDecodeImageToRgba, can write the result as a PNG, and compresses it.
 */
#include "res/archive/RDDecodeImage.h"

#include <cstdlib>
#include <fstream>

#include "engine/CCTexture2D.h"
#include "res/archive/RDFile.h"
#include "res/archive/RDHelpers.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

// deflate never expands data by more than this factor; a colour block larger
// than that from a stream of a given size is damage, refused before inflating.
constexpr uint64_t kMaxInflateRatio = 1032;

// The pairs of kind and format that are decoded. What passes has format 3, 5, 6 or 7, and
// BytesPerPixel and the default case of the pixel loop rely on that: both take whatever is left
// over to be format 7.
bool FormatAllowed(uint8_t kind, uint8_t format) {
    switch (kind) {
        case RD_KIND_WZL: return format == 3 || format == 5 || format == 6;
        case RD_KIND_WIL: return format == 3 || format == 5;
        case RD_KIND_PAK5:
        case RD_KIND_PAK6: return format == 3 || format == 5 || format == 6 || format == 7;
        default: return false;
    }
}

int BytesPerPixel(uint8_t format) { return format == 3 ? 1 : format == 5 ? 2 : format == 6 ? 3 : 4; }

// Alpha from the brightest channel, for pixels that bring none: below 4 is transparent, 4 to 7
// half, 8 and up opaque. (1, 2, 3) gives 0, (0, 4, 0) gives 128, (0, 0, 8) gives 255.
inline uint8_t DarkKeyAlpha(uint8_t r, uint8_t g, uint8_t b) {
    if (r >= 8 || g >= 8 || b >= 8) return 255;
    if (r >= 4 || g >= 4 || b >= 4) return 128;
    return 0;
}

// Best effort: a failed encode, path conversion or open ends quietly, so the decode result does
// not depend on it.
void WritePng(const std::u16string& path, const uint8_t* rgba, int width, int height) {
    int length = 0;
    unsigned char* png = stbi_write_png_to_mem(rgba, width * 4, width, height, 4, &length);
    if (!png) return;
    const std::string native = RDNativePath(path);
    if (!native.empty()) {
        std::ofstream file(native, std::ios::binary | std::ios::trunc);
        if (file) file.write(reinterpret_cast<const char*>(png), length);
    }
    STBIW_FREE(png);
}

}  // namespace

bool RDDecodeImageToRgba(const std::vector<uint8_t>& raw, std::vector<uint8_t>& rgba, int16_t& outWidth,
                         int16_t& outHeight, int16_t& outX, int16_t& outY) {
    // At least one pixel byte must precede the trailer; without this test the subtraction below
    // would wrap for a short vector.
    if (raw.size() <= RDEntryTrailer::kSize) return false;
    const size_t stored = raw.size() - RDEntryTrailer::kSize;
    const RDEntryTrailer t = RDEntryTrailer::ReadFrom(raw.data() + stored);
    if (!FormatAllowed(t.kind, t.format)) return false;
    const int width = t.width, height = t.height;
    if (width <= 0 || height <= 0 || width > cocos2d::Image::MAX_DIMENSION || height > cocos2d::Image::MAX_DIMENSION)
        return false;
    const int bpp = BytesPerPixel(t.format);
    // Every reader pads a row to a multiple of 4 bytes and no further; a longer
    // stride would only raise the inflate limit and the rows read.
    const int64_t rowBytes = static_cast<int64_t>(width) * bpp;
    // Palette, 5 wide: rowBytes is 5, so strides 5 to 8 pass and 12 is refused.
    if (t.stride <= 0 || t.stride < rowBytes || t.stride > (rowBytes + 3) / 4 * 4) return false;
    const uint64_t colourBytes = static_cast<uint64_t>(t.stride) * static_cast<uint64_t>(height);
    // One alpha byte per pixel, rows padded to 4 bytes: width 5 gives (40 + 31) / 32 = 2 words, 8
    // bytes.
    const uint64_t alphaRow = ((static_cast<uint64_t>(width) * 8 + 31) / 32) * 4;
    const uint64_t alphaBytes = alphaRow * static_cast<uint64_t>(height);

    std::vector<uint8_t> inflated;
    const uint8_t* p = raw.data();
    uint64_t pSize = stored;
    if (t.flags & 1) {
        // The added 1024 gives tiny streams some slack. 16384 x 16384 BGRA needs 1 GiB, so only a
        // stream of over a million bytes gets past this.
        if (colourBytes > static_cast<uint64_t>(stored) * kMaxInflateRatio + 1024) return false;
        // Only the rows (and a format-6 alpha plane) are read; whatever a longer
        // stream holds past them (a .pak entry's alpha plane in any format) is
        // inflated to the stream's end and dropped.
        const uint64_t keep = colourBytes + (t.format == 6 ? alphaBytes : 0);
        if (!RDZlibUncompressHead(raw.data(), stored, inflated, static_cast<size_t>(keep))) return false;
        p = inflated.data();
        pSize = inflated.size();
    }
    if (pSize < colourBytes) return false;
    const uint8_t* alphaPlane = nullptr;
    // 2 x 2 BGR with stride 8 has 16 colour and 8 alpha bytes: a size of 16 means no plane, 17 to
    // 23 is refused, 24 and up has one.
    if (t.format == 6 && pSize > colourBytes) {
        // An alpha plane is complete or absent; a partial one is damage.
        if (pSize < colourBytes + alphaBytes) return false;
        alphaPlane = p + colourBytes;
    }
    const bool ownAlpha = (t.flags & 2) != 0;

    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom first: output row y is stored row height-1-y.
        const size_t storedRow = static_cast<size_t>(height - 1 - y);
        const uint8_t* src = p + storedRow * static_cast<size_t>(t.stride);
        uint8_t* dst = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        switch (t.format) {
            case 3:
                for (int x = 0; x < width; ++x, dst += 4) {
                    const uint8_t index = src[x];
                    const uint32_t c = kRDPalette[index];
                    dst[0] = static_cast<uint8_t>(c >> 16);
                    dst[1] = static_cast<uint8_t>(c >> 8);
                    dst[2] = static_cast<uint8_t>(c);
                    dst[3] = index == 0 ? 0 : 255;
                }
                break;
            case 5:
                for (int x = 0; x < width; ++x, dst += 4) {
                    // Little-endian 565. Channels are shifted up without filling the low bits, so
                    // 0xFFFF becomes F8 FC F8, and 0x0020 becomes green 4, which the dark key
                    // makes half transparent.
                    const uint16_t v = static_cast<uint16_t>(src[2 * x] | (src[2 * x + 1] << 8));
                    dst[0] = static_cast<uint8_t>((v >> 8) & 0xF8);
                    dst[1] = static_cast<uint8_t>((v >> 3) & 0xFC);
                    dst[2] = static_cast<uint8_t>((v << 3) & 0xF8);
                    dst[3] = DarkKeyAlpha(dst[0], dst[1], dst[2]);
                }
                break;
            case 6: {
                // The plane is stored bottom first like the colours, so the same storedRow picks
                // the alpha row.
                const uint8_t* alpha = alphaPlane ? alphaPlane + storedRow * alphaRow : nullptr;
                for (int x = 0; x < width; ++x, dst += 4) {
                    dst[0] = src[3 * x + 2];
                    dst[1] = src[3 * x + 1];
                    dst[2] = src[3 * x];
                    dst[3] = alpha ? alpha[x] : DarkKeyAlpha(dst[0], dst[1], dst[2]);
                }
                break;
            }
            default:
                for (int x = 0; x < width; ++x, dst += 4) {
                    dst[0] = src[4 * x + 2];
                    dst[1] = src[4 * x + 1];
                    dst[2] = src[4 * x];
                    dst[3] = ownAlpha ? src[4 * x + 3] : DarkKeyAlpha(dst[0], dst[1], dst[2]);
                }
                break;
        }
    }
    // Swapped only after the last read through p, so rgba may be the same vector as raw, and a
    // refused entry leaves the outputs as they were.
    rgba.swap(pixels);
    outWidth = t.width;
    outHeight = t.height;
    outX = t.x;
    outY = t.y;
    return true;
}

bool RDDecodeImage(const std::vector<uint8_t>& raw, std::vector<uint8_t>& out, int16_t& width, int16_t& height,
                   int16_t& x, int16_t& y, const std::u16string& pngPath) {
    std::vector<uint8_t> rgba;
    int16_t w = 0, h = 0, ox = 0, oy = 0;
    if (!RDDecodeImageToRgba(raw, rgba, w, h, ox, oy)) return false;
    width = w;
    height = h;
    x = ox;
    y = oy;
    if (!pngPath.empty()) WritePng(pngPath, rgba.data(), w, h);
    // raw may be the same vector as out, so the result is built apart and swapped in last. If
    // compression fails, out is unchanged, though the size and offset above are already set.
    std::vector<uint8_t> packed;
    if (!RDZlibCompress(rgba.data(), rgba.size(), packed)) return false;
    out.swap(packed);
    return true;
}
