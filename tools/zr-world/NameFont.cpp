/*
 * Renders a system font face into a bitmap font: one RGBA page and a text description of where
 * each glyph lies on it. The character list is built first, then every character is rendered by
 * FreeType, outlined and packed left to right in rows, and its cell is recorded with the same
 * coordinates. Characters that fail to load or give no grey bitmap are left out without an error.
 * Files are written only once all cells have fitted, the page before the description.
 */
#include "tools/zr-world/NameFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/CCLabel.h"
#include "engine/CCTexture2D.h"
#include "testing/BitmapFontWriter.h"

namespace worldshot {

namespace {

// Wide enough for every GB2312 glyph at name sizes (the label font is only
// used where textures of 4096 pixels are allowed).
constexpr int kPageW = 2048, kPageH = 1024;

// ASCII, then the GB2312 characters (both levels: the names of the demo
// use some of the second), as code points.
std::vector<char32_t> NameCharacters() {
    std::vector<char32_t> codes;
    for (char32_t c = 32; c < 127; ++c) codes.push_back(c);
    iconv_t cd = iconv_open("UTF-32LE", "GB18030");
    // Without the converter the font still gets made, with ASCII alone.
    if (cd == reinterpret_cast<iconv_t>(-1)) return codes;
    for (int hi = 0xB0; hi <= 0xF7; ++hi)
        for (int lo = 0xA1; lo <= 0xFE; ++lo) {
            // Only the trail bytes FA to FE of this row are dropped; the outer loop goes on with
            // D8, the start of the second level.
            if (hi == 0xD7 && lo > 0xF9) break;  // the first level ends at D7F9
            char in[2] = {static_cast<char>(hi), static_cast<char>(lo)};
            unsigned char out[4] = {};
            char* inp = in;
            char* outp = reinterpret_cast<char*>(out);
            size_t inLeft = 2, outLeft = 4;
            // Codes that don't convert to exactly one four-byte character are skipped.
            if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1) || outLeft != 0) continue;
            // Joined from the lowest byte up, so the result doesn't depend on the host's byte
            // order. B0A1 converts to 4A 55 00 00 and gives U+554A.
            codes.push_back(static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24));
        }
    iconv_close(cd);
    return codes;
}

}  // namespace

bool WriteNameFont(const std::string& dir, const std::string& name, const std::string& page, int pixelSize,
                   std::string& error) {
    const std::string facePath = cocos2d::Label::findSystemFontFile("");
    FT_Library library = nullptr;
    // The empty path is tested first, so FreeType is not started without a face and there is
    // nothing to release on this return.
    if (facePath.empty() || FT_Init_FreeType(&library) != 0) {
        error = "no face for the name font";
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, facePath.c_str(), 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, pixelSize) != 0) {
        // The face may have opened and only the size been refused, so it is released here, before
        // its library.
        if (face != nullptr) FT_Done_Face(face);
        FT_Done_FreeType(library);
        error = "cannot open the face " + facePath;
        return false;
    }
    // FreeType metrics are in 1/64 pixel, so a shift by 6 gives whole pixels: 832 becomes 13. The
    // 2 added to the line height and the 1 added to the base make room for the outline.
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    const int lineHeight = static_cast<int>(face->size->metrics.height >> 6) + 2;
    zrtest::FntDescription font;
    font.size = pixelSize;
    font.lineHeight = lineHeight;
    font.base = ascender + 1;
    font.scaleW = kPageW;
    font.scaleH = kPageH;
    font.pages = {page};
    std::vector<uint8_t> rgba(static_cast<size_t>(kPageW) * kPageH * 4, 0);
    int penX = 0, penY = 0, rowHeight = 0;
    bool full = false;
    for (const char32_t code : NameCharacters()) {
        if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot g = face->glyph;
        const FT_Bitmap& bm = g->bitmap;
        // coverage() below reads one byte per pixel, which holds only for grey bitmaps.
        if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) continue;
        // The cell: the glyph with one pixel of outline around it.
        const int w = static_cast<int>(bm.width) + 2, h = static_cast<int>(bm.rows) + 2;
        // A new row starts below the tallest cell of the finished one. With penX at 2040, a cell
        // 18 wide would reach 2058, past 2048, so it moves to the next row.
        if (penX + w > kPageW) {
            penX = 0;
            penY += rowHeight;
            rowHeight = 0;
        }
        if (penY + h > kPageH) {
            // Leaves the loop instead of returning, so the face and the library are released
            // before the error is reported.
            full = true;
            break;
        }
        auto coverage = [&](int x, int y) -> int {  // cell coordinates
            const int bx = x - 1, by = y - 1;
            // Everything outside the bitmap counts as 0, which lets the neighbour scan run past
            // the cell's border. Rows are addressed by pitch, since they can be longer than the
            // glyph is wide.
            if (bx < 0 || by < 0 || bx >= static_cast<int>(bm.width) || by >= static_cast<int>(bm.rows)) return 0;
            return bm.buffer[by * bm.pitch + bx];
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int fill = coverage(x, y);
                int edge = 0;
                // The strongest coverage among the pixel and its eight neighbours spreads the
                // shape by one pixel on each side.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) edge = std::max(edge, coverage(x + dx, y + dy));
                const int alpha = std::max(fill, edge);
                if (alpha == 0) continue;
                // White where the glyph covers, black in the outline around it.
                const uint8_t grey = static_cast<uint8_t>(255 * fill / alpha);
                uint8_t* px = &rgba[(static_cast<size_t>(penY + y) * kPageW + penX + x) * 4];
                px[0] = px[1] = px[2] = grey;
                px[3] = static_cast<uint8_t>(alpha);
            }
        zrtest::FntGlyph glyph;
        glyph.code = code;
        glyph.x = penX, glyph.y = penY, glyph.width = w, glyph.height = h;
        // The cell begins one pixel left of and above the glyph, hence the -1 in both offsets.
        // With base 14 and bitmap_top 12 the cell starts 1 pixel below the top of the line.
        glyph.xoffset = g->bitmap_left - 1;
        glyph.yoffset = font.base - g->bitmap_top - 1;
        glyph.xadvance = static_cast<int>(g->advance.x >> 6) + 1;
        font.glyphs.push_back(glyph);
        penX += w;
        rowHeight = std::max(rowHeight, h);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (full) {
        error = "the name font does not fit its page";
        return false;
    }
    cocos2d::Image image;
    if (!image.initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), kPageW, kPageH) ||
        !image.saveToFile(dir + "/" + page)) {
        error = "cannot write " + dir + "/" + page;
        return false;
    }
    const std::string fnt = zrtest::FntText(font);
    FILE* out = std::fopen((dir + "/" + name).c_str(), "wb");
    const bool written = out != nullptr && std::fwrite(fnt.data(), 1, fnt.size(), out) == fnt.size();
    // Buffered data may fail to reach the disk only at closing, so a failed fclose clears `out`
    // and is reported as a write error below.
    if (out != nullptr && std::fclose(out) != 0) out = nullptr;
    if (!written || out == nullptr) {
        error = "cannot write " + dir + "/" + name;
        return false;
    }
    return true;
}

}  // namespace worldshot
