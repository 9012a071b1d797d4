// Image files for scripts (CCImageFiles.h).
#include "engine/CCImageFiles.h"

#include <png.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "engine/CCData.h"
#include "engine/CCFileUtils.h"
#include "engine/CCLog.h"
#include "engine/CCTexture2D.h"

// Only the JPG writer is used (PNG goes through libpng), to memory.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace cocos2d {

namespace {

// Atomic because loader threads may read the switch while a script sets it. It is read once per
// decoded image, so a change leaves images already decoded as they are.
std::atomic<bool> s_imagePngPremultiplied{false};
std::atomic<bool> s_imagePvrPremultiplied{false};

// Entry kept per image address. A missing entry reads as an empty path and straight alpha.
struct ImageFileNote {
    std::string path;
    bool premultiplied = false;
};

// Allocated once and never destroyed, so images released while the process is ending can still
// take the lock. ImageNotes lives as long for the same reason.
std::mutex& ImageNotesLock() {
    static auto* lock = new std::mutex();
    return *lock;
}

// Touch the map only while holding ImageNotesLock. The key is a bare address that owns nothing, so
// an entry left behind would pass to the next image allocated there.
std::unordered_map<const Image*, ImageFileNote>& ImageNotes() {
    static auto* notes = new std::unordered_map<const Image*, ImageFileNote>();
    return *notes;
}

// Only a dot in the last path component counts: "a.b/c" has its last dot before a slash and is no
// JPG, while "dir/c.JPG" is.
bool ImageNameIsJpg(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
    std::string ext = path.substr(dot + 1);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes above 127 would be as plain char.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == "jpg" || ext == "jpeg";
}

// Callback for the JPG writer, which delivers its output in pieces. Each piece is appended to the
// vector passed as context, so that vector must start empty.
void ImageAppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    if (size > 0) out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
}

}  // namespace

std::string ImageGetFilePath(const Image* image) {
    std::lock_guard<std::mutex> lock(ImageNotesLock());
    auto it = ImageNotes().find(image);
    return it == ImageNotes().end() ? std::string() : it->second.path;
}

bool ImageHasPremultipliedAlpha(const Image* image) {
    std::lock_guard<std::mutex> lock(ImageNotesLock());
    auto it = ImageNotes().find(image);
    return it != ImageNotes().end() && it->second.premultiplied;
}

int ImageGetBitPerPixel(const Image* image) {
    if (image == nullptr || image->getData() == nullptr) return 0;
    return image->hasAlpha() ? 32 : 24;
}

int ImageGetNumberOfMipmaps(const Image* image) { return image != nullptr && image->getData() != nullptr ? 1 : 0; }

int ImageGetRenderFormat(const Image*) { return static_cast<int>(Texture2D::PixelFormat::RGBA8888); }

// A JPG name wins over isToRGB, since JPG has no alpha. A PNG that keeps its alpha is left to the
// image's own saveToFile.
bool ImageSaveToFile(const Image* image, const std::string& path, bool isToRGB) {
    if (image == nullptr || image->getData() == nullptr) return false;
    const int width = image->getWidth(), height = image->getHeight();
    if (width <= 0 || height <= 0 || width > Image::MAX_DIMENSION || height > Image::MAX_DIMENSION) return false;
    const bool jpg = ImageNameIsJpg(path);
    if (!jpg && !isToRGB) return image->saveToFile(path);
    // Both remaining cases write RGB.
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The copy below reads four bytes per pixel, so a shorter buffer is refused: 8 x 4 pixels need
    // 128 bytes and give 96 bytes of RGB.
    if (static_cast<size_t>(image->getDataLen()) < pixels * 4) return false;
    std::vector<unsigned char> rgb(pixels * 3);
    const unsigned char* rgba = image->getData();
    // Alpha is dropped, not blended: a half-transparent green is written as full green.
    for (size_t i = 0; i < pixels; ++i) std::memcpy(&rgb[i * 3], &rgba[i * 4], 3);
    std::vector<unsigned char> out;
    if (jpg) {
        if (stbi_write_jpg_to_func(ImageAppendBytes, &out, width, height, 3, rgb.data(), 90) == 0 || out.empty()) {
            log("Image: JPG encode failed for \"%s\"", path.c_str());
            return false;
        }
    } else {
        if (!EncodePngToMemory(rgb.data(), width, height, false, out)) return false;
    }
    Data data;
    data.copy(out.data(), static_cast<ssize_t>(out.size()));
    return FileUtils::getInstance()->writeDataToFile(data, path);
}

// Runs libpng's simplified writer twice, first to learn the size and then to fill the buffer. The
// pixels must be tightly packed, four bytes each with alpha and three without, and both dimensions
// positive.
bool EncodePngToMemory(const unsigned char* pixels, int width, int height, bool alpha,
                       std::vector<unsigned char>& out) {
    png_image png;
    // libpng requires the struct to be zeroed and its version set before use.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(height);
    png.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(png, size, 0, pixels, 0, nullptr)) {
        log("Image: PNG encode: %s", png.message);
        return false;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, pixels, 0, nullptr)) {
        log("Image: PNG encode: %s", png.message);
        return false;
    }
    // The second call stores the number of bytes really written in size, so the buffer is trimmed
    // to it.
    out.resize(size);
    return true;
}

void ImageSetPNGPremultipliedAlphaEnabled(bool enabled) { s_imagePngPremultiplied = enabled; }
bool ImageIsPNGPremultipliedAlphaEnabled() { return s_imagePngPremultiplied; }
void ImageSetPVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied) {
    s_imagePvrPremultiplied = haveAlphaPremultiplied;
}
bool ImageGetPVRImagesHavePremultipliedAlpha() { return s_imagePvrPremultiplied; }

// Sets the path only; a premultiplied mark already in the entry stays until ImageForgetFile
// removes it.
void ImageRememberFile(const Image* image, const std::string& fullPath) {
    std::lock_guard<std::mutex> lock(ImageNotesLock());
    ImageNotes()[image].path = fullPath;
}

// Works in place on RGBA bytes and returns true whether or not anything changed. The image is
// marked only when its pixels were multiplied.
bool ImagePremultiplyPngIfEnabled(const Image* image, std::vector<unsigned char>& rgba, bool hasAlpha) {
    if (!s_imagePngPremultiplied || !hasAlpha) return true;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        // Adding 127 rounds to the nearest value: 201 at alpha 128 is 100.9 and gives 101, where
        // plain division would give 100. The largest case, 255 at alpha 255, stays 255.
        for (size_t k = 0; k < 3; ++k) rgba[i + k] = static_cast<unsigned char>((rgba[i + k] * a + 127) / 255);
    }
    std::lock_guard<std::mutex> lock(ImageNotesLock());
    ImageNotes()[image].premultiplied = true;
    return true;
}

// Must run before the image's address can be reused. Erasing an image without an entry does
// nothing.
void ImageForgetFile(const Image* image) {
    std::lock_guard<std::mutex> lock(ImageNotesLock());
    ImageNotes().erase(image);
}

}  // namespace cocos2d
