/*
 * Decodes PNG, JPG and WebP bytes into RGBA8 pixels, and turns pixel buffers into GL textures that
 * are uploaded on first use. An image is filled by checking the leading bytes, the size limit and
 * then the decoder's result. A texture takes a copy of those pixels, widened to RGBA8, and holds
 * it until getName() finds a current context and calls upload(), which frees the copy. Static
 * context state, a generation number and an available flag, tells each texture whether its GL name
 * still belongs to the living context. contextCreated() must therefore run before a texture can
 * upload.
 */
#include "engine/CCTexture2D.h"
#include "engine/CCImageFiles.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <png.h>
#include <webp/decode.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>

#include "engine/CCData.h"
#include "engine/CCGLProgram.h"
#include "engine/CCFileUtils.h"
#include "engine/CCLog.h"

// JPG only: PNG goes through libpng. Static so nobody else's copy can clash.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
// Same limit as Image::MAX_DIMENSION; the two have to be changed together.
#define STBI_MAX_DIMENSIONS 16384
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace cocos2d {

namespace {

// The one size rule for every source. At the limit an RGBA8 image takes 16384 * 16384 * 4 =
// 1073741824 bytes and a row 65536, so row strides fit an int and totals fit size_t.
bool dimensionsOk(int width, int height) {
    return width > 0 && height > 0 && width <= Image::MAX_DIMENSION && height <= Image::MAX_DIMENSION;
}

}  // namespace

// ---------------------------------------------------------------- Image

Image::Image() = default;
Image::~Image() { ImageForgetFile(this); }

// Every init path starts here, so a refused input leaves an empty image and not the previous one.
// clear() alone would keep the capacity, hence shrink_to_fit().
void Image::reset() {
    _data.clear();
    _data.shrink_to_fit();
    _width = 0;
    _height = 0;
    _fileType = Format::UNKNOWN;
    _hasAlpha = false;
    ImageForgetFile(this);
}

// Each signature is compared after its own length check, so short input ends as UNKNOWN without a
// read past its end.
Image::Format Image::detectFormat(const unsigned char* data, ssize_t dataLen) {
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (data == nullptr || dataLen <= 0) return Format::UNKNOWN;
    if (dataLen >= 8 && std::memcmp(data, kPng, 8) == 0) return Format::PNG;
    if (dataLen >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return Format::JPG;
    // Bytes 4 to 7 hold the RIFF chunk size, which varies by file and is skipped.
    if (dataLen >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0) return Format::WEBP;
    return Format::UNKNOWN;
}

bool Image::initWithImageFile(const std::string& path) {
    reset();
    Data data = FileUtils::getInstance()->getDataFromFile(path);
    if (data.isNull()) {
        log("Image: can't read \"%s\"", path.c_str());
        return false;
    }
    if (!initWithImageData(data.getBytes(), data.getSize())) {
        log("Image: can't decode \"%s\"", path.c_str());
        return false;
    }
    // Has to follow the decoding: initWithImageData() calls reset(), which calls ImageForgetFile()
    // and would undo an earlier call.
    ImageRememberFile(this, FileUtils::getInstance()->fullPathForFilename(path));
    return true;
}

// The bytes must not point into this image's own pixels, because reset() frees those before
// anything is read.
bool Image::initWithImageData(const unsigned char* data, ssize_t dataLen) {
    reset();
    switch (detectFormat(data, dataLen)) {
        case Format::PNG:
            // The premultiply step runs after a successful decode, since it works on the finished
            // _data and _hasAlpha; its result becomes the result of the call. JPG and WebP pixels
            // don't pass through it.
            return decodePng(data, dataLen) && ImagePremultiplyPngIfEnabled(this, _data, _hasAlpha);
        case Format::JPG:
            return decodeJpg(data, dataLen);
        case Format::WEBP:
            return decodeWebp(data, dataLen);
        default:
            return false;
    }
}

bool Image::initWithRawData(const unsigned char* data, ssize_t dataLen, int width, int height) {
    reset();
    if (data == nullptr || !dimensionsOk(width, height)) return false;
    // The length must match exactly: 2 by 3 pixels need 24 bytes, and 23 or 25 are both refused.
    // The multiplication is done in size_t after the dimension check, so it can't overflow.
    const size_t expected = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (dataLen < 0 || static_cast<size_t>(dataLen) != expected) return false;
    _data.assign(data, data + expected);
    _width = width;
    _height = height;
    _fileType = Format::RAW_DATA;
    _hasAlpha = true;
    return true;
}

namespace {

// State of one PNG decode. It lives on the heap and is reached through a
// pointer set before setjmp, so nothing the error jump skips over is a local
// that changed after setjmp.
struct PngDecode {
    // Borrowed from the caller of decodePng(), which must keep the bytes alive during the decode.
    const unsigned char* data = nullptr;
    size_t size = 0;
    // Stays at or below size, which keeps the subtraction in pngRead() from wrapping.
    size_t pos = 0;
    // Filled by pngError() before the jump and logged after it.
    std::string error;
    std::vector<unsigned char> pixels;
    // Pointers into pixels, so pixels must not be resized once these are set.
    std::vector<png_bytep> rows;
};

// Feeds libpng from memory. Input that ends early goes to png_error(), which doesn't return, so
// the copy below runs only when enough bytes remain.
void pngRead(png_structp png, png_bytep out, png_size_t length) {
    auto* d = static_cast<PngDecode*>(png_get_io_ptr(png));
    if (length > d->size - d->pos) png_error(png, "read beyond end of data");
    std::memcpy(out, d->data + d->pos, length);
    d->pos += length;
}

// libpng requires that an error handler does not return. The jump lands in the setjmp branch of
// decodePng(), which frees the libpng structs and reports failure.
void pngError(png_structp png, png_const_charp message) {
    auto* d = static_cast<PngDecode*>(png_get_error_ptr(png));
    if (d != nullptr) d->error = message != nullptr ? message : "unknown error";
    png_longjmp(png, 1);
}

// Warnings are dropped and decoding goes on.
void pngWarning(png_structp, png_const_charp) {}

}  // namespace

// Classic libpng reading: samples come out as stored (no gamma handling),
// 16-bit channels are scaled to 8 bits, everything is expanded to RGBA8.
bool Image::decodePng(const unsigned char* data, ssize_t dataLen) {
    auto state = std::make_unique<PngDecode>();
    PngDecode* const d = state.get();
    d->data = data;
    d->size = static_cast<size_t>(dataLen);

    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, d, pngError, pngWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Reached a second time, with a nonzero value, when any libpng call below fails. png and info
    // are set before this point and not changed until they are destroyed, so they are still valid
    // here; the unique_ptr frees the pixel buffers on return.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        log("Image: PNG: %s", d->error.c_str());
        return false;
    }
    // libpng refuses bigger headers itself, before any row memory exists.
    png_set_user_limits(png, static_cast<png_uint_32>(MAX_DIMENSION), static_cast<png_uint_32>(MAX_DIMENSION));
    png_set_read_fn(png, d, pngRead);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // These describe the file as stored. They are read before the conversions are set up, which
    // are chosen from them, and colorType is used again at the end for _hasAlpha.
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    const bool hasTrns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (!dimensionsOk(static_cast<int>(width), static_cast<int>(height))) png_error(png, "image size refused");

    // The conversions together bring every colour type to four 8-bit channels. A 4-bit gray image
    // without tRNS, for instance, is expanded to 8 bits, turned into RGB and given a filler byte
    // of 255 as alpha.
    if (bitDepth == 16) png_set_scale_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (hasTrns) png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Adds opaque alpha just where neither an alpha channel nor tRNS supplies one; with either
    // present there are already four channels.
    if ((colorType & PNG_COLOR_MASK_ALPHA) == 0 && !hasTrns) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Must come after all the conversions, as it makes png_get_rowbytes() report the converted
    // layout that is checked next.
    png_read_update_info(png, info);

    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // Guards the buffer: libpng writes rows of its own computed length, so a length other than
    // width * 4 would run over the rows set up below.
    if (png_get_rowbytes(png, info) != rowBytes) png_error(png, "unexpected row layout");
    d->pixels.resize(rowBytes * height);
    d->rows.resize(height);
    // One block holds all rows. At width 100 a row is 400 bytes, so row 3 starts at byte 1200.
    for (png_uint_32 y = 0; y < height; ++y) d->rows[y] = d->pixels.data() + rowBytes * y;
    png_read_image(png, d->rows.data());
    // Reads the chunks after the pixels. An error here still fails the whole decode, because the
    // image's fields are set only afterwards.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);

    _data = std::move(d->pixels);
    _width = static_cast<int>(width);
    _height = static_cast<int>(height);
    _fileType = Format::PNG;
    _hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || hasTrns;
    return true;
}

namespace {

// The JPEG decoder trusts the symbol counts of a Huffman table: more than 256
// symbols in one table write past the end of its code-length array. Walk the
// markers as the decoder reads them and refuse such a table beforehand.
bool JpegHuffmanTablesFit(const unsigned char* d, size_t n) {
    size_t i = 2;  // after the start-of-image marker
    while (i + 1 < n) {
        // Also steps through compressed scan data, where a 0xFF data byte is followed by 0x00 and
        // is passed over below.
        if (d[i] != 0xFF) {
            ++i;
            continue;
        }
        const unsigned m = d[i + 1];
        if (m == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (m == 0x00 || m == 0x01 || (m >= 0xD0 && m <= 0xD8)) {  // no length field
            i += 2;
            continue;
        }
        if (m == 0xD9 || i + 3 >= n) return true;
        // Big-endian, and it counts its own two bytes but not the marker: 0x01 0xA2 is 418, which
        // leaves 416 bytes of content.
        const size_t len = (static_cast<size_t>(d[i + 2]) << 8) | d[i + 3];
        if (m == 0xC4) {
            size_t p = i + 4;
            // Past the end it yields 0 but still advances p, so a truncated segment is walked
            // without reading outside the buffer.
            auto get8 = [&]() -> unsigned { return p < n ? d[p++] : (++p, 0u); };
            long left = static_cast<long>(len) - 2;
            while (left > 0) {
                // The high half is the table class (0 or 1), the low half the table number (0 to
                // 3).
                const unsigned q = get8();
                if ((q >> 4) > 1 || (q & 15) > 3) return true;  // the decoder refuses it itself
                unsigned total = 0;
                // Sixteen counts, one per code length, of up to 255 each, so the sum can reach
                // 4080 although the limit is 256.
                for (int k = 0; k < 16; ++k) total += get8();
                if (total > 256) return false;
                p += total;
                // One segment may hold several tables, each taking 1 + 16 bytes plus its symbols.
                // With 12 symbols that is 29 bytes. At least 17 are taken off each round, so the
                // loop ends.
                left -= 17 + static_cast<long>(total);
            }
            if (left != 0) return true;  // the decoder refuses a table that overruns its segment
        }
        if (len < 2) return true;
        // Moves past the two marker bytes and the segment, whose length includes its length field.
        i += 2 + len;
    }
    return true;
}

}  // namespace

bool Image::decodeJpg(const unsigned char* data, ssize_t dataLen) {
    // stb_image takes the length as an int, so a longer buffer would be cut by the casts below.
    if (dataLen > std::numeric_limits<int>::max()) return false;
    int width = 0;
    int height = 0;
    int channels = 0;
    // The table check has to stay first: stbi_info_from_memory() already reads Huffman tables that
    // come before the frame header.
    if (!JpegHuffmanTablesFit(data, static_cast<size_t>(dataLen)) ||
        !stbi_info_from_memory(data, static_cast<int>(dataLen), &width, &height, &channels) ||
        !dimensionsOk(width, height)) {
        log("Image: JPG header refused");
        return false;
    }
    // The final 4 asks for RGBA output whatever the file holds, with alpha 255; channels receives
    // the file's own count.
    unsigned char* pixels = stbi_load_from_memory(data, static_cast<int>(dataLen), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        log("Image: JPG data: %s", stbi_failure_reason());
        return false;
    }
    _data.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    stbi_image_free(pixels);
    _width = width;
    _height = height;
    _fileType = Format::JPG;
    _hasAlpha = false;
    return true;
}

bool Image::decodeWebp(const unsigned char* data, ssize_t dataLen) {
    int width = 0;
    int height = 0;
    if (!WebPGetInfo(data, static_cast<size_t>(dataLen), &width, &height) || !dimensionsOk(width, height)) {
        log("Image: WebP header refused");
        return false;
    }
    // Sized from the header after the dimension check. The decoder is given the buffer size as
    // well and refuses to write when it is too small.
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    const int stride = width * 4;
    if (WebPDecodeRGBAInto(data, static_cast<size_t>(dataLen), pixels.data(), pixels.size(), stride) == nullptr) {
        log("Image: WebP data refused");
        return false;
    }
    _data = std::move(pixels);
    _width = width;
    _height = height;
    _fileType = Format::WEBP;
    _hasAlpha = true;
    return true;
}

uint32_t Image::getPixelRGBA(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height || _data.empty()) return 0;
    const unsigned char* p = &_data[(static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4];
    // Red ends up in the top byte: 255, 128, 0, 255 gives 0xFF8000FF. A fully transparent black
    // pixel also gives 0, the same value as a point outside.
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

bool Image::saveToFile(const std::string& path) const {
    if (_data.empty() || !dimensionsOk(_width, _height)) return false;
    std::vector<unsigned char> out;
    if (!EncodePngToMemory(_data.data(), _width, _height, true, out)) return false;
    Data data;
    data.copy(out.data(), static_cast<ssize_t>(out.size()));
    return FileUtils::getInstance()->writeDataToFile(data, path);
}

// The pixels are moved out first, so reset() then clears the size, type and file record without
// freeing what the caller receives.
std::vector<unsigned char> Image::takeData() {
    std::vector<unsigned char> out = std::move(_data);
    reset();
    return out;
}

// ---------------------------------------------------------------- Texture2D

uint64_t Texture2D::s_contextGeneration = 1;
// Set and cleared together with a generation step. The generation starts at 1 while a new
// texture's own number is 0, so the two differ until upload() copies the current one.
bool Texture2D::s_contextAvailable = false;

Texture2D::Texture2D() = default;

// The GL name is deleted only if it belongs to the current context. After a context change the
// same number may denote another texture, which would be deleted instead.
Texture2D::~Texture2D() {
    if (_alphaTexture) _alphaTexture->release();
    if (_glProgram) _glProgram->release();
    if (_name != 0 && s_contextAvailable && _contextGeneration == s_contextGeneration) {
        GLuint name = _name;
        glDeleteTextures(1, &name);
    }
}

// Both context calls advance the generation. Starting at 1, created gives 2, lost 3 and created
// again 4, so a texture uploaded at 2 is stale from the loss onwards.
void Texture2D::contextCreated() {
    ++s_contextGeneration;
    s_contextAvailable = true;
}

void Texture2D::contextLost() {
    ++s_contextGeneration;
    s_contextAvailable = false;
}

bool Texture2D::isContextAvailable() { return s_contextAvailable; }

// All checks and the conversion come before the old state is touched, so refused input leaves the
// texture as it was. The length must be exact: 10 by 10 pixels need 400 bytes as RGBA8888, 300 as
// RGB888 and 100 as A8. _format records the format passed in, although the stored pixels are
// RGBA8.
bool Texture2D::initWithData(const void* data, ssize_t dataLen, PixelFormat format, int pixelsWide, int pixelsHigh,
                             const Size& contentSize) {
    if (data == nullptr || !dimensionsOk(pixelsWide, pixelsHigh) || dataLen < 0) return false;
    const size_t count = static_cast<size_t>(pixelsWide) * static_cast<size_t>(pixelsHigh);
    const size_t bpp = format == PixelFormat::RGBA8888 ? 4 : format == PixelFormat::RGB888 ? 3 : 1;
    if (static_cast<size_t>(dataLen) != count * bpp) return false;
    const auto* in = static_cast<const unsigned char*>(data);
    // Everything is kept as RGBA8: one upload path, one sampling path.
    std::vector<unsigned char> rgba(count * 4);
    for (size_t i = 0; i < count; ++i) {
        unsigned char* o = &rgba[i * 4];
        switch (format) {
            case PixelFormat::RGBA8888:
                std::memcpy(o, in + i * 4, 4);
                break;
            case PixelFormat::RGB888:
                o[0] = in[i * 3];
                o[1] = in[i * 3 + 1];
                o[2] = in[i * 3 + 2];
                o[3] = 255;
                break;
            case PixelFormat::A8:
                // Alpha-only input becomes white with the given byte as alpha.
                o[0] = o[1] = o[2] = 255;
                o[3] = in[i];
                break;
        }
    }
    if (_name != 0 && s_contextAvailable && _contextGeneration == s_contextGeneration) {
        GLuint name = _name;
        glDeleteTextures(1, &name);
    }
    // Makes isUploaded() false, so the next getName() uploads the new pixels.
    _name = 0;
    _pixels = std::move(rgba);
    _pixelsWide = pixelsWide;
    _pixelsHigh = pixelsHigh;
    _contentSize = contentSize;
    _format = format;
    return true;
}

// Copies the pixels, so the image is left intact and may be released afterwards. The content size
// is set equal to the pixel size.
bool Texture2D::initWithImage(Image* image) {
    if (image == nullptr || image->getData() == nullptr) return false;
    return initWithData(image->getData(), image->getDataLen(), PixelFormat::RGBA8888, image->getWidth(),
                        image->getHeight(), Size(static_cast<float>(image->getWidth()), static_cast<float>(image->getHeight())));
}

// Returns the current name, uploads when there is none and pixels are held, or gives 0. Without a
// context it returns before touching anything, so a later call can still upload.
unsigned int Texture2D::getName() {
    if (isUploaded()) return _name;
    if (!s_contextAvailable) return 0;
    if (_pixels.empty()) {
        // Uploaded into a context that is gone; the CPU copy was dropped then.
        if (_name != 0) {
            log("Texture2D: \"%s\" was lost with its GL context", _path.c_str());
            // Clearing the stale name also means the loss is logged once and not on each call.
            _name = 0;
        }
        return 0;
    }
    upload();
    return _name;
}

void Texture2D::upload() {
    GLuint name = 0;
    glGenTextures(1, &name);
    // On failure the pixels are kept, so the next getName() tries again.
    if (name == 0) return;
    glBindTexture(GL_TEXTURE_2D, name);
    // Rows are packed without padding. At width 3 a row is 12 bytes, which an alignment of 8 left
    // by other code would have GL read as 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, _pixelsWide, _pixelsHigh, 0, GL_RGBA, GL_UNSIGNED_BYTE, _pixels.data());
    if (_hasMipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    // The name and generation must be set before applyTexParameters(), which does nothing unless
    // isUploaded() holds.
    _name = name;
    _contextGeneration = s_contextGeneration;
    applyTexParameters();
    // From here on getPixelRGBA() gives 0 and setAlphaTexture() has no pixels to merge.
    _pixels.clear();
    _pixels.shrink_to_fit();
}

// Does nothing before upload; the setters below just store their values then, and upload() calls
// this again. It leaves the texture bound to the active unit.
void Texture2D::applyTexParameters() {
    if (!isUploaded()) return;
    glBindTexture(GL_TEXTURE_2D, _name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(_texParams.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(_texParams.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(_texParams.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(_texParams.wrapT));
}

void Texture2D::setAliasTexParameters() {
    _antiAlias = false;
    _texParams.minFilter = _texParams.magFilter = FILTER_NEAREST;
    applyTexParameters();
}

void Texture2D::setAntiAliasTexParameters() {
    _antiAlias = true;
    _texParams.minFilter = _texParams.magFilter = FILTER_LINEAR;
    applyTexParameters();
}

void Texture2D::setTexParameters(const TexParams& params) {
    _texParams = params;
    // Follows the magnifying filter alone, so nearest minFilter with linear magFilter still counts
    // as anti-aliased.
    _antiAlias = params.magFilter != FILTER_NEAREST;
    applyTexParameters();
}

void Texture2D::setAlphaTexture(Texture2D* alphaTexture) {
    if (alphaTexture == _alphaTexture) return;
    // The new companion is retained before the old one is released, so neither count can drop too
    // early.
    if (alphaTexture) alphaTexture->retain();
    if (_alphaTexture) _alphaTexture->release();
    _alphaTexture = alphaTexture;
    // Passing null drops the companion but does not restore alpha values merged earlier.
    if (!alphaTexture || alphaTexture == this) return;
    const std::vector<unsigned char>& src = alphaTexture->_pixels;
    const int sw = alphaTexture->_pixelsWide, sh = alphaTexture->_pixelsHigh;
    // Merging needs the CPU copies of both textures; if either is gone, the companion is still
    // kept and retained.
    if (_pixels.empty() || src.empty() || sw <= 0 || sh <= 0 || _pixelsWide <= 0 || _pixelsHigh <= 0) return;
    if (src.size() < static_cast<size_t>(sw) * static_cast<size_t>(sh) * 4) return;
    for (int y = 0; y < _pixelsHigh; ++y) {
        // Picks the nearest source row at or above: with 2 source rows for 4 own rows, y = 0 to 3
        // gives 0, 0, 1, 1. As y is below _pixelsHigh, the result stays below sh.
        const int syy = static_cast<int>(static_cast<int64_t>(y) * sh / _pixelsHigh);
        for (int x = 0; x < _pixelsWide; ++x) {
            const int sx = static_cast<int>(static_cast<int64_t>(x) * sw / _pixelsWide);
            // Offset 3 is this texture's alpha, offset 0 the companion's red. The old alpha is
            // replaced, not multiplied.
            _pixels[(static_cast<size_t>(y) * _pixelsWide + x) * 4 + 3] =
                src[(static_cast<size_t>(syy) * sw + sx) * 4];
        }
    }
}

uint32_t Texture2D::getPixelRGBA(int x, int y) const {
    // The dimensions survive the upload, so the empty check is what stops a read after the CPU
    // copy is dropped.
    if (x < 0 || y < 0 || x >= _pixelsWide || y >= _pixelsHigh || _pixels.empty()) return 0;
    const unsigned char* p = &_pixels[(static_cast<size_t>(y) * _pixelsWide + x) * 4];
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

}  // namespace cocos2d
