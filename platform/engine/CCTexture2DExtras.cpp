// Texture operations scripts reach: text drawn into a texture, format
// conversions, drawing through the renderer, descriptions.
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCFont.h"
#include "engine/CCFontFreeType.h"
#include "engine/CCGLProgram.h"
#include "engine/CCLabel.h"
#include "engine/CCLog.h"
#include "engine/CCRenderer.h"
#include "engine/CCTexture2D.h"

namespace cocos2d {

namespace {

// One value for the whole process, not one per texture. It stays RGBA8888 until
// setDefaultAlphaPixelFormat replaces it.
Texture2D::PixelFormat s_texture2DDefaultAlphaFormat = Texture2D::PixelFormat::RGBA8888;

// Judges by what follows the last dot, lower-cased, so "fonts/a.b.OTF" counts as a font file. A
// name without a dot gives false, and initWithString then looks for a system font of that name.
bool Texture2DExtrasIsFontFile(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = name.substr(dot + 1);
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the step through unsigned char.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == "ttf" || ext == "ttc" || ext == "otf";
}

}  // namespace

Texture2D* Texture2D::create() { return new (std::nothrow) Texture2D(); }

// Repacks the image's four bytes per pixel into the tighter format, then passes the result to
// initWithData with the image's own size.
bool Texture2D::initWithImage(Image* image, PixelFormat format) {
    if (image == nullptr || image->getData() == nullptr) return false;
    // Each side is widened before the multiplication, so the pixel count is not computed in int.
    const size_t count = static_cast<size_t>(image->getWidth()) * static_cast<size_t>(image->getHeight());
    const unsigned char* rgba = image->getData();
    std::vector<unsigned char> converted;
    switch (format) {
        case PixelFormat::RGB888:
            converted.resize(count * 3);
            // Pixel 1 reads source bytes 4 to 6 and writes bytes 3 to 5; its alpha, byte 7, is
            // dropped.
            for (size_t i = 0; i < count; ++i)
                for (int c = 0; c < 3; ++c) converted[i * 3 + c] = rgba[i * 4 + c];
            break;
        case PixelFormat::A8:
            converted.resize(count);
            // Only the fourth byte of each pixel survives: the colours are lost and the alpha
            // becomes the whole pixel.
            for (size_t i = 0; i < count; ++i) converted[i] = rgba[i * 4 + 3];
            break;
        case PixelFormat::RGBA8888:
            return initWithImage(image);
        default:
            log("Texture2D: pixel format %d is not one this engine keeps", static_cast<int>(format));
            return false;
    }
    const Size size(static_cast<float>(image->getWidth()), static_cast<float>(image->getHeight()));
    return initWithData(converted.data(), static_cast<ssize_t>(converted.size()), format, image->getWidth(),
                        image->getHeight(), size);
}

// Lets the other overload render white text with wrapping on, then recolours _pixels in place. A
// failed render returns before the tinting.
bool Texture2D::initWithString(const char* text, const FontDefinition& definition) {
    if (!initWithString(text, definition._fontName, static_cast<float>(definition._fontSize), definition._dimensions,
                        static_cast<TextHAlignment>(definition._alignment),
                        static_cast<TextVAlignment>(definition._vertAlignment), true, 0))
        return false;
    // The glyphs are white: tint them with the fill colour and alpha.
    const Color3B fill = definition._fontFillColor;
    // Testing i + 3 instead of i keeps all four writes inside the buffer, and an empty buffer
    // skips the loop.
    for (size_t i = 0; i + 3 < _pixels.size(); i += 4) {
        _pixels[i] = fill.r;
        _pixels[i + 1] = fill.g;
        _pixels[i + 2] = fill.b;
        // Scales the glyph's coverage by the fill alpha: coverage 128 with alpha 128 gives 16384 /
        // 255 = 64, so soft edges stay soft.
        _pixels[i + 3] = static_cast<unsigned char>(_pixels[i + 3] * definition._fontAlpha / 255);
    }
    return true;
}

// Finds a font, places the letters in lines, then copies each glyph's coverage from the atlas
// pages into one RGBA buffer. The colour is white and the shape lives in the alpha, which is what
// lets the FontDefinition overload tint the result afterwards.
bool Texture2D::initWithString(const char* text, const std::string& fontName, float fontSize, const Size& dimensions,
                               TextHAlignment hAlignment, TextVAlignment vAlignment, bool enableWrap, int overflow) {
    (void)overflow;  // text beyond the size is cut, whatever the overflow kind
    if (text == nullptr || *text == '\0') return false;
    // The test is written as a negated range so that NaN, which fails every comparison, is refused
    // too. Zero is allowed and means the side is fitted to the text.
    if (!(dimensions.width >= 0 && dimensions.height >= 0 && dimensions.width <= Image::MAX_DIMENSION &&
          dimensions.height <= Image::MAX_DIMENSION)) {
        log("Texture2D: text size %gx%g refused", dimensions.width, dimensions.height);
        return false;
    }
    std::string path;
    if (Texture2DExtrasIsFontFile(fontName)) path = FileUtils::getInstance()->fullPathForFilename(fontName);
    // Also the fallback for a font file name that did not resolve to a path.
    if (path.empty()) path = Label::findSystemFontFile(fontName);
    FontFreeType* font = path.empty() ? nullptr : FontFreeType::create(path, fontSize > 0 ? fontSize : 12.0f, 0);
    if (font == nullptr) {
        log("Texture2D: no font %s for a text", fontName.c_str());
        return false;
    }
    // From here on each exit has to release the font, and the atlas as well once it is retained.
    font->retain();
    FontAtlas* atlas = font->createFontAtlas();
    if (atlas == nullptr) {
        font->release();
        return false;
    }
    atlas->retain();
    std::u32string letters;
    (void)UTF8ToUTF32(text, letters);
    // Has to run before the layout loop, which looks up each letter's definition in the atlas.
    atlas->prepareLetterDefinitions(letters);
    const float lineHeight = std::max(1.0f, atlas->getLineHeight());

    // Lines: at '\n', and at the width when wrapping.
    struct Glyph {
        FontLetterDefinition def;
        float x;
    };
    // lines and widths grow together, one width per line. Starting with one entry keeps back() and
    // max_element valid even if no letter is placed.
    std::vector<std::vector<Glyph>> lines(1);
    std::vector<float> widths(1, 0.0f);
    const float wrapAt = enableWrap && dimensions.width > 0 ? dimensions.width : 0.0f;
    for (const char32_t c : letters) {
        if (c == U'\n') {
            lines.emplace_back();
            widths.push_back(0.0f);
            continue;
        }
        FontLetterDefinition def;
        // A letter the atlas has no definition for is left out and takes up no width.
        if (!atlas->getLetterDefinitionForChar(c, def)) continue;
        // Breaks between letters, not words. With a width of 25 and advances of 10, the third
        // letter would reach 30 and starts a new line. The check for a width above 0 keeps a
        // letter wider than the limit on its line instead of leaving an empty line before it.
        if (wrapAt > 0 && widths.back() > 0 && widths.back() + def.xAdvance > wrapAt) {
            lines.emplace_back();
            widths.push_back(0.0f);
        }
        lines.back().push_back({def, widths.back()});
        widths.back() += static_cast<float>(def.xAdvance);
    }
    const float textWidth = *std::max_element(widths.begin(), widths.end());
    const float textHeight = lineHeight * static_cast<float>(lines.size());
    // Rounded up so that a fraction of a pixel is not cut off: a text 20.3 wide gets 21 pixels.
    const int w = static_cast<int>(std::ceil(dimensions.width > 0 ? dimensions.width : textWidth));
    const int h = static_cast<int>(std::ceil(dimensions.height > 0 ? dimensions.height : textHeight));
    // The fitted sizes need their own check: a text of nothing but line breaks has width 0, and a
    // long unwrapped one can pass the limit. The result is kept in ok, not returned, so the
    // releases below still run.
    bool ok = w > 0 && h > 0 && w <= Image::MAX_DIMENSION && h <= Image::MAX_DIMENSION;
    if (ok) {
        std::vector<unsigned char> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
        float top = 0.0f;
        // Negative when the text is taller than the image: height 20 with 30 of text gives -5,
        // cutting both ends equally.
        if (vAlignment == TextVAlignment::CENTER) top = (static_cast<float>(h) - textHeight) / 2;
        if (vAlignment == TextVAlignment::BOTTOM) top = static_cast<float>(h) - textHeight;
        for (size_t li = 0; li < lines.size(); ++li) {
            float left = 0.0f;
            if (hAlignment == TextHAlignment::CENTER) left = (static_cast<float>(w) - widths[li]) / 2;
            if (hAlignment == TextHAlignment::RIGHT) left = static_cast<float>(w) - widths[li];
            const float lineTop = top + lineHeight * static_cast<float>(li);
            for (const Glyph& g : lines[li]) {
                const Texture2D* page = atlas->getTexture(g.def.textureID);
                if (page == nullptr || !g.def.validDefinition) continue;
                const int gw = static_cast<int>(g.def.width), gh = static_cast<int>(g.def.height);
                const int ox = static_cast<int>(std::lround(left + g.x + g.def.offsetX));
                const int oy = static_cast<int>(std::lround(lineTop + g.def.offsetY));
                for (int y = 0; y < gh; ++y) {
                    for (int x = 0; x < gw; ++x) {
                        const int tx = ox + x, ty = oy + y;
                        // Clips each pixel by itself, so a glyph partly outside still shows its
                        // inner part.
                        if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
                        const uint32_t px = page->getPixelRGBA(static_cast<int>(g.def.U) + x, static_cast<int>(g.def.V) + y);
                        unsigned char* o = &rgba[(static_cast<size_t>(ty) * w + tx) * 4];
                        o[0] = o[1] = o[2] = 255;
                        // The low byte of the pixel is its alpha. Taking the larger value keeps
                        // overlapping glyph boxes from erasing each other: 200 stays 200 under a
                        // later 0.
                        o[3] = std::max(o[3], static_cast<unsigned char>(px & 0xff));
                    }
                }
            }
        }
        ok = initWithData(rgba.data(), static_cast<ssize_t>(rgba.size()), PixelFormat::RGBA8888, w, h,
                          Size(static_cast<float>(w), static_cast<float>(h)));
    }
    atlas->release();
    font->release();
    return ok;
}

void Texture2D::drawAtPoint(const Vec2& point) {
    drawInRect(Rect(point.x, point.y, static_cast<float>(_pixelsWide), static_cast<float>(_pixelsHigh)));
}

// Stretches the whole texture over the rectangle. The corners run around it from the origin, along
// x first, and the white colour leaves the texture untinted. Without a director or renderer
// nothing is drawn.
void Texture2D::drawInRect(const Rect& rect) {
    if (!Director::hasInstance()) return;
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (renderer == nullptr) return;
    const Vec2 corners[4] = {Vec2(rect.origin.x, rect.origin.y), Vec2(rect.origin.x + rect.size.width, rect.origin.y),
                             Vec2(rect.origin.x + rect.size.width, rect.origin.y + rect.size.height),
                             Vec2(rect.origin.x, rect.origin.y + rect.size.height)};
    renderer->drawQuad(this, Rect(0.0f, 0.0f, static_cast<float>(_pixelsWide), static_cast<float>(_pixelsHigh)), corners,
                       Color4B(255, 255, 255, 255));
}

// The flag is set even before an upload; the GL calls need an existing texture name. The texture
// stays bound afterwards.
void Texture2D::generateMipmap() {
    _hasMipmaps = true;
    if (isUploaded()) {
        glBindTexture(GL_TEXTURE_2D, _name);
        glGenerateMipmap(GL_TEXTURE_2D);
    }
}

unsigned int Texture2D::getAlphaTextureName() { return _alphaTexture != nullptr ? _alphaTexture->getName() : 0; }

unsigned int Texture2D::getBitsPerPixelForFormat(PixelFormat format) const {
    switch (format) {
        case PixelFormat::RGBA8888:
            return 32;
        case PixelFormat::RGB888:
            return 24;
        case PixelFormat::A8:
            return 8;
    }
    return 0;
}

void Texture2D::setDefaultAlphaPixelFormat(PixelFormat format) { s_texture2DDefaultAlphaFormat = format; }

Texture2D::PixelFormat Texture2D::getDefaultAlphaPixelFormat() { return s_texture2DDefaultAlphaFormat; }

std::string Texture2D::getDescription() const {
    char text[160];
    std::snprintf(text, sizeof text, "<Texture2D | Name = %u | Dimensions = %d x %d | Coordinates = (%.2f, %.2f)>",
                  _name, _pixelsWide, _pixelsHigh, static_cast<double>(_maxS), static_cast<double>(_maxT));
    return text;
}

// The new program is retained before the old one is released, so a program kept alive only through
// the old one survives the swap. Null just drops the current program.
void Texture2D::setGLProgram(GLProgram* program) {
    if (program == _glProgram) return;
    if (program != nullptr) program->retain();
    if (_glProgram != nullptr) _glProgram->release();
    _glProgram = program;
}

const char* Texture2D::getStringForFormat() const {
    switch (_format) {
        case PixelFormat::RGBA8888:
            return "RGBA8888";
        case PixelFormat::RGB888:
            return "RGB888";
        case PixelFormat::A8:
            return "A8";
    }
    return "";
}

// A name is deleted only in the context generation that made it. After a context loss the same
// number may belong to another texture, so a stale name is just forgotten. Zeroing it makes a
// second call harmless.
void Texture2D::releaseGLTexture() {
    if (_name != 0 && s_contextAvailable && _contextGeneration == s_contextGeneration) {
        GLuint name = _name;
        glDeleteTextures(1, &name);
    }
    _name = 0;
}

}  // namespace cocos2d
