/*
 * Renders one library entry four times with different tints into an offscreen GL target, saves the
 * picture and prints the colour at the middle of each copy. RunLook separates the password option
 * from the positional arguments and hands them to Look, which checks the library name, decodes the
 * entry through ReadImageRgba, then draws, reads back and saves. Decoding comes before any GL work
 * because the canvas size is derived from the entry's size.
 */
#include "tools/imglib/ImgLibLook.h"

#include <cstdint>

#include "engine/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCNode.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"
#include "res/ZRShader.h"
#include "res/ZRSpritePlacement.h"
#include "testing/OffscreenGL.h"
#include "tools/imglib/ImgLibTool.h"

namespace imglib {
namespace {

// The library name stays under the root.
bool SafeRelative(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return false;
    // Compares each segment between slashes as a whole, so "a/../b" fails on its second pass
    // (positions 2 to 4) while "a/..b" passes. After a trailing slash start equals size(), which
    // compare accepts as an empty segment.
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

int Look(const std::string& root, const std::string& lib, const std::string& indexText, const std::string& png,
         const std::string& passwordFile, std::ostream& out, std::ostream& err) {
    if (!SafeRelative(lib)) {
        err << "imglib: library name must stay under the root: " << lib << "\n";
        return 1;
    }
    int32_t index = -1;
    // stoi throws on text without a leading number and on values out of int range; both become -1,
    // which the check below reports as an unreadable entry.
    try {
        index = std::stoi(indexText);
    } catch (...) {
        index = -1;
    }
    std::vector<uint8_t> rgba;
    int16_t w = 0, h = 0;
    const std::string file = root + (root.empty() || root.back() == '/' ? "" : "/") + lib;
    if (index < 0 || !ReadImageRgba(file, index, passwordFile, rgba, w, h)) {
        err << "imglib: entry " << indexText << " of " << file << " cannot be read or decoded\n";
        return 1;
    }
    // The padding surrounds each cell, so a 10 x 2 entry gives cells 14 wide and a canvas of 56 x
    // 6.
    constexpr int kPad = 2;
    constexpr int kCells = 4;
    const int cellWidth = w + 2 * kPad;
    const int width = cellWidth * kCells;
    const int height = h + 2 * kPad;
    int rc = 0;
    {
        zrtest::OffscreenGL gl(width, height);
        if (!gl.ready()) {
            err << "imglib: no offscreen GL context (SDL_VIDEODRIVER=offscreen?)\n";
            return 1;
        }
        // Declared after gl and so destroyed before it: autoreleased nodes are let go while the
        // context still exists.
        cocos2d::AutoreleasePool pool;
        CreateHighlightPrograms();
        auto* texture = new cocos2d::Texture2D();
        texture->initWithData(rgba.data(), static_cast<ssize_t>(rgba.size()), cocos2d::Texture2D::PixelFormat::RGBA8888,
                              w, h, cocos2d::Size(w, h));
        cocos2d::Node* rootNode = cocos2d::Node::create();
        // Paired with names by index; change both together.
        const int32_t tints[kCells] = {0, 3, 1, 5};
        const char* const names[kCells] = {"plain", "type3", "type1", "type5"};
        for (int i = 0; i < kCells; ++i) {
            DrawTintedSpriteIntoNode(rootNode, i * cellWidth + kPad, h + kPad, cocos2d::Sprite::createWithTexture(texture),
                                     tints[i], false, false);
        }
        const zrtest::PixelImage image = gl.renderNode(rootNode);
        // Gives up the reference from new, only once the sprites have been rendered.
        texture->release();
        // Rows come bottom first; the file wants the top row first.
        std::vector<unsigned char> topFirst(image.rgba.size());
        const size_t row = static_cast<size_t>(image.width) * 4;
        for (int y = 0; y < image.height; ++y)
            std::copy_n(&image.rgba[static_cast<size_t>(image.height - 1 - y) * row], row, &topFirst[static_cast<size_t>(y) * row]);
        cocos2d::Image outImage;
        if (!outImage.initWithRawData(topFirst.data(), static_cast<ssize_t>(topFirst.size()), image.width, image.height) ||
            !outImage.saveToFile(png)) {
            err << "imglib: cannot write " << png << "\n";
            rc = 1;
        }
        // The samples print even when saving failed; only rc tells. For a 10 x 2 entry, cell 1 is
        // sampled at x = 14 + 2 + 5 = 21, y = 3.
        for (int i = 0; i < kCells; ++i) {
            const cocos2d::Color4B c = image.colourAt(i * cellWidth + kPad + w / 2, kPad + h / 2);
            out << names[i] << " " << int(c.r) << " " << int(c.g) << " " << int(c.b) << " " << int(c.a) << "\n";
        }
    }
    cocos2d::Director::destroyInstance();
    return rc;
}

}  // namespace

int RunLook(const std::vector<std::string>& argsIn, std::ostream& out, std::ostream& err) {
    std::vector<std::string> args;
    std::string passwordFile;
    // The option may stand anywhere. As the last word, without a value, it counts as a positional
    // argument and leads to the usage message.
    for (size_t i = 0; i < argsIn.size(); ++i) {
        if (argsIn[i] == "--password-file" && i + 1 < argsIn.size()) {
            passwordFile = argsIn[++i];
        } else {
            args.push_back(argsIn[i]);
        }
    }
    if (args.size() != 5 || args[0] != "look") {
        err << "usage: imglib look ROOT LIB INDEX OUT.png [--password-file F]\n";
        return 2;
    }
    return Look(args[1], args[2], args[3], args[4], passwordFile, out, err);
}

}  // namespace imglib
