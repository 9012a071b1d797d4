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

namespace cocos2d {

class Image;

class RenderTexture : public Node {
public:
    enum class Format { PNG };

    // Null for a size outside 1..8192 pixels.
    static RenderTexture* create(int width, int height);
    ~RenderTexture() override;

    void begin();
    void end();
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

    int _width;
    int _height;
    unsigned int _fbo = 0;
    unsigned int _color = 0;
    unsigned int _depthStencil = 0;
    int _previousFbo = 0;
    bool _active = false;
    bool _gl = false;
    std::vector<uint8_t> _pixels;
    std::string _savedPath;
};

}  // namespace cocos2d
