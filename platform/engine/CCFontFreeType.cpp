/*
 * Renders TrueType glyphs on demand with FreeType and packs them into alpha pages that become the
 * atlas textures. FontFreeType::create opens a face over shared file bytes and, for outlined
 * fonts, a stroker. When an atlas asks for letters, renderLetters turns each glyph into a
 * Coverage, reserves room for it on a page, copies it there and records its definition, then
 * uploads the changed pages. The packing state lives in Impl and belongs to the font, so page
 * indices in it match the texture slots of the atlas.
 */
#include "engine/CCFontFreeType.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include "engine/CCFileUtils.h"
#include "engine/CCLog.h"
#include "engine/CCTexture2D.h"

namespace cocos2d {

// Read while a glyph is converted to coverage, so a change affects letters rendered afterwards;
// pixels already on a page stay as they are.
bool g_bFontSarpening = false;

// Pushes coverage away from the midpoint 128 by half its distance: 200 becomes 236 and 60 becomes
// 26. The clamp handles the ends, where 255 would give 318 and 20 would give -34.
uint8_t SharpenCoverage(uint8_t coverage) {
    const int v = coverage + (coverage - 128) / 2;
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

namespace {

FT_Library library() {
    // Initialised once, on first use. A failure is remembered as well, so later calls return null
    // without trying again.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            log("FreeType cannot be initialised");
            return static_cast<FT_Library>(nullptr);
        }
        return l;
    }();
    return lib;
}

// Coverage of one rendered glyph, rows top first.
struct Coverage {
    int width = 0;
    int rows = 0;
    // In pixels from the pen position: left runs to the first column, and top runs from the
    // baseline up to the first row.
    int left = 0;
    int top = 0;
    std::vector<uint8_t> pixels;
};

// Takes over the glyph whether it succeeds or fails, so callers must not free it afterwards.
bool toCoverage(FT_Glyph glyph, Coverage& out) {
    // The last argument makes FreeType destroy the source glyph on success and put the bitmap
    // glyph in its place. On failure the source is still there and has to be freed.
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
        FT_Done_Glyph(glyph);
        return false;
    }
    auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
    const FT_Bitmap& bm = bitmapGlyph->bitmap;
    out.width = static_cast<int>(bm.width);
    out.rows = static_cast<int>(bm.rows);
    out.left = bitmapGlyph->left;
    out.top = bitmapGlyph->top;
    out.pixels.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.rows), 0);
    const int pitch = bm.pitch < 0 ? -bm.pitch : bm.pitch;
    for (int r = 0; r < out.rows; ++r) {
        // A negative pitch is read as rows stored bottom first: with 3 rows, output row 0 comes
        // from stored row 2.
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(bm.pitch >= 0 ? r : out.rows - 1 - r) * pitch;
        for (int c = 0; c < out.width; ++c) {
            uint8_t v;
            // One bit per pixel, highest bit first: column 10 is in byte 1 under the mask 0x20.
            // Such pixels are fully on or off and skip sharpening.
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                v = (row[c >> 3] & (0x80 >> (c & 7))) ? 255 : 0;
            else
                v = g_bFontSarpening ? SharpenCoverage(row[c]) : row[c];
            out.pixels[static_cast<size_t>(r) * out.width + c] = v;
        }
    }
    FT_Done_Glyph(glyph);
    return true;
}

// Font files stay in memory once read: faces of one file at other sizes
// (and outlines) share the bytes instead of reading megabytes again.
// Kept by the file found, so bytes read earlier are not handed out by a name
// the scripts' rule refuses now.
std::shared_ptr<const std::vector<unsigned char>> fontFileBytes(const std::string& path) {
    static auto* files = new std::unordered_map<std::string, std::shared_ptr<const std::vector<unsigned char>>>();
    // Only here, opened as a font, is the engine's own font readable for a script call.
    FileUtils::EngineFileRead fontLoader;
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) return nullptr;
    auto it = files->find(full);
    if (it != files->end()) return it->second;
    Data bytes = FileUtils::getInstance()->getDataFromFile(full);
    // A failed read is not stored, so a later call tries the file again.
    if (bytes.isNull()) return nullptr;
    auto shared = std::make_shared<const std::vector<unsigned char>>(bytes.getBytes(),
                                                                     bytes.getBytes() + bytes.getSize());
    (*files)[full] = shared;
    return shared;
}

}  // namespace

// Named (not file-private) because the face's Impl holds it: a batch build
// compiles this file inside another one.
struct FontFreeTypePage {
    // One byte per pixel. It is kept after the upload because adding a glyph uploads the whole
    // page again.
    std::vector<uint8_t> alpha;
    Texture2D* texture = nullptr;  // owned by the atlas (slot = page index)
    // Set by newPage and blit, cleared once renderLetters has uploaded the page.
    bool dirty = false;
};

struct FontFreeType::Impl {
    std::shared_ptr<const std::vector<unsigned char>> data;  // the face reads from it for its whole life
    FT_Face face = nullptr;
    FT_Stroker stroker = nullptr;
    std::vector<FontFreeTypePage> pages;
    // The pen is the next free spot on the last page, and rowHeight is the tallest box in the
    // current row, gap included.
    int penX = 0;
    int penY = 0;
    int rowHeight = 0;

    // The body runs before the members are destroyed, so the face is closed while the bytes it
    // reads from still exist.
    ~Impl() {
        if (stroker) FT_Stroker_Done(stroker);
        if (face) FT_Done_Face(face);
    }

    // Room for a w x h box (1 px apart from its neighbours); false when every
    // page is full.
    bool reserve(int w, int h, int& page, int& x, int& y) {
        if (w + 1 > PAGE_SIZE || h + 1 > PAGE_SIZE) return false;
        if (pages.empty()) {
            if (!newPage()) return false;
        }
        // Starts a new row below the tallest box of the current one. After a 10 x 12 box at (0, 0)
        // the pen is at x 11, and a row started next would begin at y 13.
        if (penX + w + 1 > PAGE_SIZE) {
            penX = 0;
            penY += rowHeight;
            rowHeight = 0;
        }
        if (penY + h + 1 > PAGE_SIZE) {
            // newPage moves the pen back to the corner, so the position set above is dropped.
            // Space left on earlier pages is not used again.
            if (!newPage()) return false;
        }
        page = static_cast<int>(pages.size()) - 1;
        x = penX;
        y = penY;
        penX += w + 1;
        rowHeight = std::max(rowHeight, h + 1);
        return true;
    }

    bool newPage() {
        if (static_cast<int>(pages.size()) >= MAX_PAGES) return false;
        FontFreeTypePage p;
        p.alpha.assign(static_cast<size_t>(PAGE_SIZE) * PAGE_SIZE, 0);
        p.dirty = true;
        pages.push_back(std::move(p));
        penX = penY = rowHeight = 0;
        return true;
    }

    // Expects a coverage that is not empty and a position from reserve; nothing is clipped here.
    void blit(const Coverage& c, int page, int x, int y) {
        FontFreeTypePage& p = pages[static_cast<size_t>(page)];
        for (int r = 0; r < c.rows; ++r)
            std::memcpy(&p.alpha[static_cast<size_t>(y + r) * PAGE_SIZE + x], &c.pixels[static_cast<size_t>(r) * c.width],
                        static_cast<size_t>(c.width));
        p.dirty = true;
    }
};

FontFreeType* FontFreeType::create(const std::string& fontPath, float fontSize, int outlineSize) {
    FT_Library lib = library();
    if (lib == nullptr) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->data = fontFileBytes(fontPath);
    if (impl->data == nullptr) {
        log("TrueType font '%s': file missing or empty", fontPath.c_str());
        return nullptr;
    }
    if (FT_New_Memory_Face(lib, impl->data->data(), static_cast<FT_Long>(impl->data->size()), 0, &impl->face) != 0) {
        // Keeps the Impl destructor from closing a face that was never opened.
        impl->face = nullptr;
        log("TrueType font '%s': not a font FreeType can read", fontPath.c_str());
        return nullptr;
    }
    FT_Select_Charmap(impl->face, FT_ENCODING_UNICODE);
    // An infinite or NaN size becomes 12. FreeType gets the size rounded to whole pixels, while
    // the font keeps the clamped value unrounded.
    const float size = std::isfinite(fontSize) ? std::clamp(fontSize, MIN_SIZE, MAX_SIZE) : 12.f;
    if (FT_Set_Pixel_Sizes(impl->face, 0, static_cast<FT_UInt>(std::lround(size))) != 0) {
        log("TrueType font '%s': size %g not available", fontPath.c_str(), static_cast<double>(size));
        return nullptr;
    }
    const int outline = std::clamp(outlineSize, 0, 32);
    if (outline > 0) {
        if (FT_Stroker_New(lib, &impl->stroker) != 0) {
            impl->stroker = nullptr;
            return nullptr;
        }
        // The radius is in 1/64 pixel, so an outline of 2 is passed as 128 and reaches 2 pixels
        // out from the glyph edge.
        FT_Stroker_Set(impl->stroker, outline * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    }
    auto* font = new FontFreeType();
    font->_impl = std::move(impl);
    font->_path = fontPath;
    font->_fontSize = size;
    font->_outlineSize = outline;
    font->autorelease();
    return font;
}

FontFreeType::~FontFreeType() = default;

int FontFreeType::getFontAscender() const { return static_cast<int>(_impl->face->size->metrics.ascender >> 6); }

int FontFreeType::getFontMaxHeight() const {
    const FT_Size_Metrics& m = _impl->face->size->metrics;
    // The metrics are in 1/64 pixel and the descender is normally negative: an ascender of 15 and
    // a descender of -4 give 19.
    return static_cast<int>((m.ascender >> 6) - (m.descender >> 6));
}

FontAtlas* FontFreeType::createFontAtlas() {
    // The atlas retains the font, so the font keeps only a plain pointer; retaining in both
    // directions would keep the two alive forever. atlasDestroyed clears it, and the next call
    // makes a new atlas.
    if (_atlas != nullptr) return _atlas;
    _atlas = new FontAtlas(*this);
    _atlas->setLineHeight(static_cast<float>(getFontMaxHeight() + 2 * _outlineSize));
    _atlas->autorelease();
    return _atlas;
}

void FontFreeType::atlasDestroyed(FontAtlas* atlas) {
    if (atlas == _atlas) _atlas = nullptr;
}

// Each letter gets a definition even when rendering fails; it is then marked invalid, so the atlas
// has an entry for it. The result is therefore true for any non-empty list.
bool FontFreeType::renderLetters(FontAtlas* atlas, const std::u32string& letters) {
    Impl& im = *_impl;
    const int ascender = getFontAscender();
    bool added = false;
    for (char32_t code : letters) {
        FontLetterDefinition fill;
        FontLetterDefinition border;
        // A tab is blank, as wide as four spaces (faces draw their missing-glyph box for it).
        const bool tab = code == U'\t';
        const FT_UInt index = FT_Get_Char_Index(im.face, tab ? U' ' : code);
        FT_Glyph glyph = nullptr;
        Coverage fillCov;
        Coverage borderCov;
        // Embedded bitmaps are skipped because the stroker needs outlines. FT_Get_Glyph makes a
        // copy, independent of the face's slot that the next load overwrites.
        bool ok = FT_Load_Glyph(im.face, index, FT_LOAD_NO_BITMAP) == 0 && FT_Get_Glyph(im.face->glyph, &glyph) == 0;
        if (ok) {
            // With a space 5 pixels wide a tab advances 20, and an outline of 2 then makes it 24
            // to leave room on both sides.
            const int advance = static_cast<int>(im.face->glyph->advance.x >> 6) * (tab ? 4 : 1);
            fill.xAdvance = advance + 2 * _outlineSize;
            FT_Glyph strokeSource = nullptr;
            // The copy has to be made before toCoverage uses up the glyph. If copying fails, the
            // border coverage stays empty and is recorded as a blank outline.
            if (im.stroker != nullptr && FT_Glyph_Copy(glyph, &strokeSource) != 0) strokeSource = nullptr;
            ok = toCoverage(glyph, fillCov);
            if (ok && strokeSource != nullptr) {
                // Asks for the outer border and lets FreeType replace the source on success. On
                // failure the source is still ours to free, and the letter goes on with a blank
                // outline.
                if (FT_Glyph_StrokeBorder(&strokeSource, im.stroker, 0, 1) == 0)
                    ok = toCoverage(strokeSource, borderCov);
                else
                    FT_Done_Glyph(strokeSource);
            }
        }
        if (ok) {
            auto place = [&](const Coverage& c, FontLetterDefinition& def) {
                def.offsetX = static_cast<float>(c.left + _outlineSize);
                // Measures down from the line top, which lies one outline width above the
                // ascender. With an ascender of 15 and an outline of 2, a fill with top 12 starts
                // at 5 and its border with top 14 starts at 3, so the two line up.
                def.offsetY = static_cast<float>(ascender + _outlineSize - c.top);
                def.width = static_cast<float>(c.width);
                def.height = static_cast<float>(c.rows);
                def.validDefinition = true;
                if (c.width == 0 || c.rows == 0) return true;  // blank glyph: advance only
                int page = 0, x = 0, y = 0;
                if (!im.reserve(c.width, c.rows, page, x, y)) {
                    def.validDefinition = false;
                    return false;
                }
                im.blit(c, page, x, y);
                def.U = static_cast<float>(x);
                def.V = static_cast<float>(y);
                def.textureID = page;
                return true;
            };
            ok = place(fillCov, fill);
            if (ok && im.stroker != nullptr) {
                border.xAdvance = fill.xAdvance;
                // If no room is left for the border, the outline is stored as invalid while the
                // fill stays usable.
                place(borderCov, border);
                atlas->addOutlineDefinition(code, border);
            }
        }
        if (!ok) fill.validDefinition = false;
        atlas->addLetterDefinition(code, fill);
        added = true;
    }
    // Uploading after the loop means a page that received many letters is sent once per call.
    for (size_t i = 0; i < im.pages.size(); ++i) {
        FontFreeTypePage& p = im.pages[i];
        if (!p.dirty) continue;
        Texture2D* texture = atlas->getTexture(static_cast<int>(i));
        if (texture == nullptr) {
            texture = new Texture2D();
            atlas->addTexture(texture, static_cast<int>(i));
            // The atlas has retained the texture, so giving up the creating reference leaves the
            // atlas as its owner.
            texture->release();
        }
        texture->initWithData(p.alpha.data(), static_cast<ssize_t>(p.alpha.size()), Texture2D::PixelFormat::A8,
                              PAGE_SIZE, PAGE_SIZE, Size(PAGE_SIZE, PAGE_SIZE));
        p.dirty = false;
    }
    return added;
}

int* FontFreeType::getHorizontalKerningForTextUTF32(const std::u32string& text, int& outNumLetters) const {
    outNumLetters = static_cast<int>(text.size());
    FT_Face face = _impl->face;
    if (text.empty() || !FT_HAS_KERNING(face)) return nullptr;
    int* sizes = new int[text.size()];
    sizes[0] = 0;
    FT_UInt previous = FT_Get_Char_Index(face, text[0]);
    for (size_t i = 1; i < text.size(); ++i) {
        const FT_UInt current = FT_Get_Char_Index(face, text[i]);
        FT_Vector delta{0, 0};
        // A failed lookup counts as no kerning. Otherwise the value is in 1/64 pixel, so -64
        // becomes -1 below.
        if (FT_Get_Kerning(face, previous, current, FT_KERNING_DEFAULT, &delta) != 0) delta.x = 0;
        sizes[i] = static_cast<int>(delta.x >> 6);
        previous = current;
    }
    return sizes;
}

}  // namespace cocos2d
