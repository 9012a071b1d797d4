#pragma once
// A drawing target of its own size: begin() sends the renderer's drawing into
// an offscreen framebuffer (GL) until end(), which reads the pixels back.
// saveToFile writes them as PNG into the writable folder, atomically and
// readable by the owner only (pictures of the screen may show private data).
// Without a GL renderer the picture stays transparent.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/CCNode.h"
#include "engine/CCTexture2D.h"

namespace cocos2d {

class Sprite;

class RenderTexture : public Node {
public:
    enum class Format { PNG };

    // Null for a size outside 1..8192 pixels.
    static RenderTexture* create(int width, int height);
    // With the texture's pixel format (and a depth-stencil format, kept).
    static RenderTexture* create(int width, int height, Texture2D::PixelFormat format,
                                 unsigned int depthStencilFormat = 0);
    // Of no size: initWithWidthAndHeight gives it one.
    RenderTexture() : _width(0), _height(0) {}
    ~RenderTexture() override;
    // False for a size outside 1..8192 pixels (the old size stays).
    bool initWithWidthAndHeight(int width, int height, Texture2D::PixelFormat format,
                                unsigned int depthStencilFormat = 0);

    void begin();
    void end();
    // begin, then the picture cleared to the colour (depth and stencil kept
    // in the clear fields).
    void beginWithClear(float r, float g, float b, float a);
    void beginWithClear(float r, float g, float b, float a, float depthValue);
    void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue);
    // The whole picture cleared to the colour at once.
    void clear(float r, float g, float b, float a);
    void clearDepth(float depthValue) { _clearDepth = depthValue; }
    void clearStencil(int stencilValue) { _clearStencil = stencilValue; }
    // The picture as a new image (the caller owns it): rows top first when
    // flipped (the default), bottom first otherwise. Null before any size.
    Image* newImage(bool flipImage = true);
    // The image handed to the autorelease pool (null stays null).
    static Image* autoreleased(Image* image) {
        if (image != nullptr) image->autorelease();
        return image;
    }
    // PNG is the one format written; others are refused with a log line.
    bool saveToFile(const std::string& fileName, Image::Format format, bool isRGBA,
                    const std::function<void(RenderTexture*, const std::string&)>& callback);
    bool saveToFile(const std::string& fileName, bool isRGBA = true,
                    const std::function<void(RenderTexture*, const std::string&)>& callback = nullptr);

    // Clear settings, read and written as they are.
    const Color4F& getClearColor() const { return _clearColor; }
    void setClearColor(const Color4F& color) { _clearColor = color; }
    float getClearDepth() const { return _clearDepth; }
    void setClearDepth(float depth) { _clearDepth = depth; }
    unsigned int getClearFlags() const { return _clearFlags; }
    void setClearFlags(unsigned int flags) { _clearFlags = flags; }
    int getClearStencil() const { return _clearStencil; }
    void setClearStencil(int stencil) { _clearStencil = stencil; }
    bool isAutoDraw() const { return _autoDraw; }
    void setAutoDraw(bool autoDraw) { _autoDraw = autoDraw; }
    // The sprite that shows the picture (none until one is set); retained.
    Sprite* getSprite() const { return _sprite; }
    void setSprite(Sprite* sprite);
    void setKeepMatrix(bool keepMatrix) { _keepMatrix = keepMatrix; }
    bool isKeepMatrix() const { return _keepMatrix; }
    void setVirtualViewport(const Vec2& rtBegin, const Rect& fullRect, const Rect& fullViewport);
    const Rect& getFullRect() const { return _fullRect; }
    Texture2D::PixelFormat getPixelFormat() const { return _pixelFormat; }
    unsigned int getDepthStencilFormat() const { return _depthStencilFormat; }
    // Name relative to the writable folder ("/" and ".." refused); PNG with
    // alpha (isRGBA) or without. The callback, when given, runs after the
    // write with this and the full path. False when nothing could be written.
    bool saveToFile(const std::string& fileName, Format format, bool isRGBA = true,
                    const std::function<void(RenderTexture*, const std::string&)>& callback = nullptr);
    // The pixels read by end(): RGBA8, top row first (empty before end()).
    const std::vector<uint8_t>& getPixels() const { return _pixels; }
    int getPixelWidth() const { return _width; }
    int getPixelHeight() const { return _height; }
    // The full path of the last file written.
    const std::string& getSavedPath() const { return _savedPath; }

private:
    RenderTexture(int width, int height) : _width(width), _height(height) {}
    bool ensureTarget();
    void dropTarget();
    // Whether begin() is in effect: a frame the renderer closed without
    // end() (a draw handler that failed in between) ends the texture's too.
    bool isOpen();

    int _width;
    int _height;
    unsigned int _fbo = 0;
    unsigned int _color = 0;
    unsigned int _depthStencil = 0;
    int _previousFbo = 0;
    bool _active = false;
    // The renderer's nested frame begin() opened (0: none) and that renderer
    // (compared, never dereferenced after it changed).
    uint64_t _frame = 0;
    Renderer* _frameRenderer = nullptr;
    bool _gl = false;
    std::vector<uint8_t> _pixels;
    std::string _savedPath;
    Color4F _clearColor{0.0f, 0.0f, 0.0f, 0.0f};
    float _clearDepth = 0.0f;
    unsigned int _clearFlags = 0;
    int _clearStencil = 0;
    bool _autoDraw = false;
    bool _keepMatrix = false;
    Sprite* _sprite = nullptr;
    Vec2 _rtBegin;
    Rect _fullRect;
    Rect _fullViewport;
    Texture2D::PixelFormat _pixelFormat = Texture2D::PixelFormat::RGBA8888;
    unsigned int _depthStencilFormat = 0;
};

}  // namespace cocos2d
