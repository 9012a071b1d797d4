// Images decoded to RGBA8 and GL textures made from them.
//
// Image rows are stored top row first. A Texture2D keeps its pixels on the CPU
// until the GL renderer first needs it (so textures can be created, cached and
// inspected without any GL context, as headless tests do); at first use with a
// current context it uploads and drops the CPU copy.
//
// Threads: Image and Texture2D::initWith* touch no GL state, so loader threads
// may decode and build textures; getName()/drawing belong to the main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include <sys/types.h>

#include "engine/CCFontTypes.h"
#include "engine/CCGeometry.h"
#include "engine/CCRef.h"

namespace cocos2d {

class GLProgram;

class Image : public Ref {
public:
    enum class Format { UNKNOWN, PNG, JPG, RAW_DATA, WEBP };

    // Largest width or height accepted from any source; bigger images are refused
    // before anything is allocated.
    static constexpr int MAX_DIMENSION = 16384;

    Image();
    ~Image() override;

    // Reads the file through FileUtils (search paths apply). False when missing,
    // empty, of an unknown type or damaged.
    bool initWithImageFile(const std::string& path);
    // Decodes PNG (libpng) or JPG (stb_image), chosen by the leading bytes.
    bool initWithImageData(const unsigned char* data, ssize_t dataLen);
    // Takes a copy of RGBA8 pixels (width*height*4 bytes, top row first).
    bool initWithRawData(const unsigned char* data, ssize_t dataLen, int width, int height);

    const unsigned char* getData() const { return _data.empty() ? nullptr : _data.data(); }
    ssize_t getDataLen() const { return static_cast<ssize_t>(_data.size()); }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    Format getFileType() const { return _fileType; }
    // True when the source had an alpha channel (the pixels are RGBA8 regardless).
    bool hasAlpha() const { return _hasAlpha; }
    // Colour of one pixel (x from the left, y from the top); 0 outside the image.
    uint32_t getPixelRGBA(int x, int y) const;
    // Writes the pixels as an 8-bit RGBA PNG (atomically: temp file + rename).
    bool saveToFile(const std::string& path) const;

    // Hands the decoded pixels over (the image is empty afterwards).
    std::vector<unsigned char> takeData();

    // Type by the leading bytes.
    static Format detectFormat(const unsigned char* data, ssize_t dataLen);

private:
    bool decodePng(const unsigned char* data, ssize_t dataLen);
    bool decodeJpg(const unsigned char* data, ssize_t dataLen);
    bool decodeWebp(const unsigned char* data, ssize_t dataLen);
    void reset();

    std::vector<unsigned char> _data;
    int _width = 0;
    int _height = 0;
    Format _fileType = Format::UNKNOWN;
    bool _hasAlpha = false;
};

class Texture2D : public Ref {
public:
    enum class PixelFormat { RGBA8888, RGB888, A8 };

    Texture2D();
    ~Texture2D() override;

    // Pixels in the given format, top row first; dataLen must match exactly.
    bool initWithData(const void* data, ssize_t dataLen, PixelFormat format, int pixelsWide, int pixelsHigh,
                      const Size& contentSize);
    bool initWithImage(Image* image);

    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    const Size& getContentSize() const { return _contentSize; }
    PixelFormat getPixelFormat() const { return _format; }
    bool hasPremultipliedAlpha() const { return false; }

    // ----- script-facing extras -----
    // A new texture the caller owns (its one reference, not autoreleased).
    static Texture2D* create();
    // The image's pixels converted to the format first (RGB888 drops the
    // alpha, A8 keeps only the alpha).
    bool initWithImage(Image* image, PixelFormat format);
    // The text drawn with FreeType, glyphs in the definition's colour (white
    // for the second form) on transparent. The font is a font file (search
    // paths apply) or a system family. A size of 0 fits the text; wrapping
    // breaks lines at the width. False for no text, no font, or a size past
    // Image::MAX_DIMENSION.
    bool initWithString(const char* text, const FontDefinition& definition);
    bool initWithString(const char* text, const std::string& fontName, float fontSize, const Size& dimensions = Size(),
                        TextHAlignment hAlignment = TextHAlignment::CENTER,
                        TextVAlignment vAlignment = TextVAlignment::TOP, bool enableWrap = true, int overflow = 0);
    // Drawn through the director's renderer at the point / into the rectangle.
    void drawAtPoint(const Vec2& point);
    void drawInRect(const Rect& rect);
    // Mipmaps are made at upload (now, when uploaded already).
    void generateMipmap();
    bool hasMipmaps() const { return _hasMipmaps; }
    unsigned int getAlphaTextureName();
    unsigned int getBitsPerPixelForFormat(PixelFormat format) const;
    unsigned int getBitsPerPixelForFormat() const { return getBitsPerPixelForFormat(_format); }
    Size getContentSizeInPixels() const { return Size(static_cast<float>(_pixelsWide), static_cast<float>(_pixelsHigh)); }
    static void setDefaultAlphaPixelFormat(PixelFormat format);
    static PixelFormat getDefaultAlphaPixelFormat();
    std::string getDescription() const;
    // The program that draws it (retained); none by default.
    GLProgram* getGLProgram() const { return _glProgram; }
    void setGLProgram(GLProgram* program);
    float getMaxS() const { return _maxS; }
    void setMaxS(float maxS) { _maxS = maxS; }
    float getMaxT() const { return _maxT; }
    void setMaxT(float maxT) { _maxT = maxT; }
    const char* getStringForFormat() const;
    // Gives the GL texture back; the texture has no pixels afterwards.
    void releaseGLTexture();

    // GL sampling parameters (GL enum values: 9728 nearest, 9729 linear,
    // 10497 repeat, 33071 clamp to edge).
    struct TexParams {
        unsigned int minFilter;
        unsigned int magFilter;
        unsigned int wrapS;
        unsigned int wrapT;
    };
    static constexpr unsigned int FILTER_NEAREST = 0x2600;  // 9728
    static constexpr unsigned int FILTER_LINEAR = 0x2601;   // 9729
    static constexpr unsigned int WRAP_REPEAT = 0x2901;     // 10497
    static constexpr unsigned int WRAP_CLAMP_TO_EDGE = 0x812F;

    // Nearest (alias) or linear (anti-alias, the default) sampling.
    void setAliasTexParameters();
    void setAntiAliasTexParameters();
    bool isAntiAlias() const { return _antiAlias; }
    // Filters and wrapping; applied now when uploaded, else at upload.
    void setTexParameters(const TexParams& params);
    const TexParams& getTexParameters() const { return _texParams; }

    // A companion texture whose red channel becomes this texture's alpha.
    // Its pixels are merged while this texture still holds its own (before
    // upload); a companion of another size is sampled to fit. Retained.
    void setAlphaTexture(Texture2D* alphaTexture);
    Texture2D* getAlphaTexture() const { return _alphaTexture; }
    // Colour of one pixel of the CPU copy (x from the left, y from the top),
    // 0 when uploaded already or outside.
    uint32_t getPixelRGBA(int x, int y) const;

    // GL texture name; uploads on first call when a GL context is current.
    // 0 without a context or when the pixels were lost with an earlier context.
    unsigned int getName();
    bool isUploaded() const { return _name != 0 && _contextGeneration == s_contextGeneration; }

    // Where the texture came from (the cache key), informational.
    void setPath(const std::string& path) { _path = path; }
    const std::string& getPath() const { return _path; }

    // Called by GLView when a context becomes current / goes away: textures
    // made with an older context forget their (now invalid) names.
    static void contextCreated();
    static void contextLost();
    static bool isContextAvailable();
    // Changes whenever a context is created or lost; GL names of another
    // generation are stale.
    static uint64_t contextGeneration() { return s_contextGeneration; }

private:
    void upload();
    void applyTexParameters();

    std::vector<unsigned char> _pixels;  // RGBA8 until uploaded
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    Size _contentSize;
    PixelFormat _format = PixelFormat::RGBA8888;
    bool _antiAlias = true;
    TexParams _texParams{FILTER_LINEAR, FILTER_LINEAR, WRAP_CLAMP_TO_EDGE, WRAP_CLAMP_TO_EDGE};
    Texture2D* _alphaTexture = nullptr;
    unsigned int _name = 0;
    uint64_t _contextGeneration = 0;
    std::string _path;

    static uint64_t s_contextGeneration;
    static bool s_contextAvailable;
    bool _hasMipmaps = false;
    float _maxS = 1.0f;
    float _maxT = 1.0f;
    GLProgram* _glProgram = nullptr;
};

}  // namespace cocos2d
