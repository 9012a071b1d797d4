// zr-logo OUT.cpp: draws the start-up logo (a gold ring with a dark core and a
// diagonal bar on transparency), encodes it as PNG and writes OUT.cpp with the
// bytes as kZRLogoPng / kZRLogoPngSize.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/CCTexture2D.h"

namespace {

constexpr int kWidth = 256;
constexpr int kHeight = 128;

// Returns RGBA rows of kWidth * 4 bytes with no padding, the layout main hands to the image.
std::vector<unsigned char> Draw() {
    // Zero fill makes every pixel transparent, and those at radius 0.9 or beyond are never
    // written.
    std::vector<unsigned char> px(static_cast<size_t>(kWidth) * kHeight * 4, 0);
    const float cx = kWidth / 2.0f, cy = kHeight / 2.0f;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            unsigned char* p = &px[(static_cast<size_t>(y) * kWidth + x) * 4];
            // Measured from the pixel centre and scaled so that each half side is 1; x = 192 gives
            // 64.5 / 128, about 0.504. On this 2:1 canvas the ring thus becomes an ellipse twice
            // as wide as high.
            const float dx = (x + 0.5f - cx) / (kWidth / 2.0f), dy = (y + 0.5f - cy) / (kHeight / 2.0f);
            const float r = std::sqrt(dx * dx + dy * dy);
            if (r < 0.55f) {
                p[0] = 40, p[1] = 36, p[2] = 60, p[3] = 255;
            } else if (r < 0.9f) {
                p[0] = 212, p[1] = 170, p[2] = 64, p[3] = 255;
            }
            // Comes last so that the bar covers both core and ring; the radius test clips it at
            // the ring's outer edge.
            if (std::fabs(dx - dy) < 0.08f && r < 0.9f) p[0] = 236, p[1] = 226, p[2] = 200, p[3] = 255;
        }
    }
    return px;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zr-logo OUT.cpp\n");
        return 2;
    }
    const std::string out = argv[1];
    // saveToFile writes to a path, so the PNG goes through a side file that is read back and then
    // removed.
    const std::string png = out + ".png";
    const std::vector<unsigned char> pixels = Draw();
    auto* image = new cocos2d::Image();
    const bool made = image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), kWidth, kHeight) &&
                      image->saveToFile(png);
    // Drops the reference that `new` created, whether or not the encoding worked.
    image->release();
    if (!made) {
        std::fprintf(stderr, "zr-logo: cannot write %s\n", png.c_str());
        return 1;
    }
    std::ifstream in(png, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(png.c_str());
    std::ofstream src(out, std::ios::binary | std::ios::trunc);
    src << "// Written by zr-logo at build time.\n";
    // A const at namespace scope is local to its file in C++; declaring both names extern first
    // lets other files link to them.
    src << "extern const unsigned char kZRLogoPng[];\nextern const unsigned long kZRLogoPngSize;\n";
    src << "const unsigned char kZRLogoPng[] = {";
    // Sixteen decimal values a line; the comma after the last one is legal in an initialiser.
    for (size_t i = 0; i < bytes.size(); ++i) src << (i % 16 == 0 ? "\n" : "") << static_cast<int>(bytes[i]) << ",";
    src << "\n};\nconst unsigned long kZRLogoPngSize = " << bytes.size() << "ul;\n";
    if (!src || bytes.empty()) {
        std::fprintf(stderr, "zr-logo: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
