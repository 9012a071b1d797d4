/*
 * Turns a font description into what a bitmap font loader reads: the .fnt text and one PNG per
 * page. The pages are painted and saved first, then the text is written next to them, so both come
 * from the same glyph list. A failed write throws and leaves the files already written on disk.
 */
#include "testing/BitmapFontWriter.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/CCTexture2D.h"

namespace zrtest {

std::string FntText(const FntDescription& font) {
    std::ostringstream out;
    out << "info face=\"Test\" size=" << font.size << " bold=0 italic=0 charset=\"\" unicode=1\n";
    out << "common lineHeight=" << font.lineHeight << " base=" << font.base << " scaleW=" << font.scaleW
        << " scaleH=" << font.scaleH << " pages=" << font.pages.size() << " packed=0\n";
    // A page's position in the vector is its id, and a glyph's page field refers to it by that
    // number.
    for (size_t i = 0; i < font.pages.size(); ++i) out << "page id=" << i << " file=\"" << font.pages[i] << "\"\n";
    out << "chars count=" << font.glyphs.size() << "\n";
    for (const FntGlyph& g : font.glyphs)
        out << "char id=" << static_cast<unsigned>(g.code) << " x=" << g.x << " y=" << g.y << " width=" << g.width
            << " height=" << g.height << " xoffset=" << g.xoffset << " yoffset=" << g.yoffset
            << " xadvance=" << g.xadvance << " page=" << g.page << " chnl=15\n";
    if (!font.kerning.empty()) {
        out << "kernings count=" << font.kerning.size() << "\n";
        for (const auto& [first, second, amount] : font.kerning)
            out << "kerning first=" << static_cast<unsigned>(first) << " second=" << static_cast<unsigned>(second)
                << " amount=" << amount << "\n";
    }
    return out.str();
}

std::string WriteBitmapFont(const std::string& dir, const std::string& name, const FntDescription& font,
                            const cocos2d::Color4B& glyphColour) {
    for (size_t p = 0; p < font.pages.size(); ++p) {
        // Four bytes a pixel, all zero, so what no glyph covers stays transparent; 64 x 64 takes
        // 16384 bytes.
        std::vector<unsigned char> rgba(static_cast<size_t>(font.scaleW) * font.scaleH * 4, 0);
        for (const FntGlyph& g : font.glyphs) {
            if (g.page != static_cast<int>(p)) continue;
            // Clipped at the right and bottom edges only, so x and y must not be negative. At x
            // 60, a glyph 10 wide on a 64 wide page fills columns 60 to 63.
            for (int y = g.y; y < g.y + g.height && y < font.scaleH; ++y)
                for (int x = g.x; x < g.x + g.width && x < font.scaleW; ++x) {
                    unsigned char* px = &rgba[(static_cast<size_t>(y) * font.scaleW + x) * 4];
                    px[0] = glyphColour.r;
                    px[1] = glyphColour.g;
                    px[2] = glyphColour.b;
                    px[3] = glyphColour.a;
                }
        }
        cocos2d::Image image;
        if (!image.initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), font.scaleW, font.scaleH) ||
            !image.saveToFile(dir + "/" + font.pages[p]))
            throw std::runtime_error("cannot write font page " + font.pages[p]);
    }
    const std::string path = dir + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << FntText(font);
    // This also catches a failed open, since such a stream stays in its failed state.
    if (!out) throw std::runtime_error("cannot write " + path);
    return path;
}

}  // namespace zrtest
