/*
 * Lets drawing go into an off-screen picture and keeps the result in memory as RGBA rows, top row
 * first. begin() opens a nested renderer frame and, under a GL renderer, binds a framebuffer that
 * ensureTarget() makes on first need. end() reads the pixels back into _pixels, closes the frame
 * and binds the former framebuffer again. newImage() and saveToFile() work from _pixels, so a
 * drawing shows up there only after end(). The nested frame can be closed from elsewhere, so the
 * methods ask isOpen() instead of trusting _active.
 */
#include "engine/CCRenderTexture.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <png.h>

#include <cstring>
#include <new>

#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCGLView.h"
#include "engine/CCLog.h"
#include "engine/CCRenderer.h"
#include "engine/CCSprite.h"

namespace cocos2d {

namespace {
// Bounds the memory too: 8192 x 8192 pixels of 4 bytes are 268435456 bytes, which still fits an
// int.
constexpr int kMaxSide = 8192;

// Null means that no GL calls may be made: there is no Director, or its renderer is of another
// kind. hasInstance() is asked first so that a mere question does not go through getInstance().
GLRenderer* CurrentGLRenderer() {
    if (!Director::hasInstance()) return nullptr;
    return dynamic_cast<GLRenderer*>(Director::getInstance()->getRenderer());
}
}  // namespace

// Sides outside 1 to kMaxSide give null. The result is autoreleased, and no GL object exists until
// the first begin().
RenderTexture* RenderTexture::create(int width, int height) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return nullptr;
    auto* rt = new (std::nothrow) RenderTexture(width, height);
    if (rt == nullptr) return nullptr;
    rt->autorelease();
    return rt;
}

// The formats are only recorded; ensureTarget() makes an RGBA texture with a 24-bit depth and
// 8-bit stencil buffer whatever is passed here.
RenderTexture* RenderTexture::create(int width, int height, Texture2D::PixelFormat format,
                                     unsigned int depthStencilFormat) {
    RenderTexture* rt = create(width, height);
    if (rt != nullptr) {
        rt->_pixelFormat = format;
        rt->_depthStencilFormat = depthStencilFormat;
    }
    return rt;
}

RenderTexture::~RenderTexture() {
    dropTarget();
    CC_SAFE_RELEASE(_sprite);
}

void RenderTexture::dropTarget() {
    // Without a GL renderer the names can no longer be deleted through it, so they are only
    // forgotten.
    if (_gl && CurrentGLRenderer() != nullptr) {
        if (_fbo != 0) glDeleteFramebuffers(1, &_fbo);
        if (_color != 0) glDeleteTextures(1, &_color);
        if (_depthStencil != 0) glDeleteRenderbuffers(1, &_depthStencil);
    }
    _fbo = _color = _depthStencil = 0;
    // Clearing _gl also forgets an earlier failure, so ensureTarget() tries again, for example
    // after a change of size.
    _gl = false;
}

bool RenderTexture::initWithWidthAndHeight(int width, int height, Texture2D::PixelFormat format,
                                           unsigned int depthStencilFormat) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide || isOpen()) return false;
    // GL storage has a fixed size, so a new size drops it; with the same size the target is kept
    // for the next begin(). The old picture goes in both cases.
    if (width != _width || height != _height) dropTarget();
    _width = width;
    _height = height;
    _pixels.clear();
    _pixelFormat = format;
    _depthStencilFormat = depthStencilFormat;
    return true;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    // On a texture that is already open begin() does nothing, and the call then just clears the
    // running drawing to the new colour.
    begin();
    if (!isOpen()) return;
    _clearColor = Color4F(r, g, b, a);
    Renderer* renderer = Director::hasInstance() ? Director::getInstance()->getRenderer() : nullptr;
    if (renderer != nullptr) renderer->clear(_clearColor);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue) {
    _clearDepth = depthValue;
    beginWithClear(r, g, b, a);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue) {
    _clearDepth = depthValue;
    _clearStencil = stencilValue;
    beginWithClear(r, g, b, a);
}

// Goes through a whole begin and end, so _pixels holds the plain colour afterwards and an earlier
// picture is lost. If the texture was already open, this closes it.
void RenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    end();
}

// _pixels has its top row first. With flipImage the image gets the rows in that order, without it
// they are turned to bottom row first. The caller owns the one reference of the returned image.
Image* RenderTexture::newImage(bool flipImage) {
    if (_width < 1 || _height < 1) return nullptr;
    const size_t row = static_cast<size_t>(_width) * 4;
    std::vector<uint8_t> pixels = _pixels;
    // Before the first end() _pixels is empty; filling it with zeros gives a transparent image of
    // the right size.
    pixels.resize(row * static_cast<size_t>(_height), 0);
    if (!flipImage) {
        std::vector<uint8_t> bottomUp(pixels.size());
        for (int y = 0; y < _height; ++y)
            std::memcpy(bottomUp.data() + static_cast<size_t>(y) * row,
                        pixels.data() + static_cast<size_t>(_height - 1 - y) * row, row);
        pixels.swap(bottomUp);
    }
    auto* image = new (std::nothrow) Image();
    if (image == nullptr) return nullptr;
    if (!image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), _width, _height)) {
        image->release();
        return nullptr;
    }
    return image;
}

bool RenderTexture::saveToFile(const std::string& fileName, Image::Format format, bool isRGBA,
                               const std::function<void(RenderTexture*, const std::string&)>& callback) {
    if (format != Image::Format::PNG) {
        log("RenderTexture: only PNG files are written (format %d refused)", static_cast<int>(format));
        return false;
    }
    return saveToFile(fileName, Format::PNG, isRGBA, callback);
}

bool RenderTexture::saveToFile(const std::string& fileName, bool isRGBA,
                               const std::function<void(RenderTexture*, const std::string&)>& callback) {
    return saveToFile(fileName, Format::PNG, isRGBA, callback);
}

void RenderTexture::setSprite(Sprite* sprite) {
    // Without this test, setting the same sprite again would only retain and release it for
    // nothing.
    if (sprite == _sprite) return;
    // Retain comes before release, in case the old sprite holds the last reference to the new one.
    CC_SAFE_RETAIN(sprite);
    CC_SAFE_RELEASE(_sprite);
    _sprite = sprite;
}

void RenderTexture::setVirtualViewport(const Vec2& rtBegin, const Rect& fullRect, const Rect& fullViewport) {
    _rtBegin = rtBegin;
    _fullRect = fullRect;
    _fullViewport = fullViewport;
}

// Two fields tell three states apart: _fbo set means ready, _gl set with _fbo zero means it was
// tried and failed, and both unset means not tried yet. Needs a current GL context.
bool RenderTexture::ensureTarget() {
    if (_fbo != 0) return true;
    if (_gl) return false;  // made once and found unusable
    glGenTextures(1, &_color);
    glBindTexture(GL_TEXTURE_2D, _color);
    // The default minifying filter expects mipmaps, which this one-level texture does not have;
    // nearest does without them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &_depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, _depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, _width, _height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    // The caller's framebuffer is put back after the check, so that making the target does not
    // change what is bound; begin() does the binding itself.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    // Set before the status is looked at, so a failure is remembered and dropTarget() still
    // deletes the texture and the renderbuffer.
    _gl = true;
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // Nothing is read back from an unusable target: the picture stays transparent.
        log("RenderTexture: framebuffer incomplete (0x%x)", status);
        glDeleteFramebuffers(1, &_fbo);
        _fbo = 0;
        return false;
    }
    return true;
}

// More than a query: it brings the state up to date when the nested frame has gone. With _frame
// zero there is no frame to ask about, and _active alone decides.
bool RenderTexture::isOpen() {
    if (!_active || _frame == 0) return _active;
    Renderer* renderer = Director::hasInstance() ? Director::getInstance()->getRenderer() : nullptr;
    // The renderers are compared first, so a frame number is not looked up in a renderer that did
    // not give it out. _frameRenderer is set whenever _frame is, so equality also rules out null.
    if (renderer == _frameRenderer && renderer->isNestedFrameOpen(_frame)) return true;
    // Its frame was closed for it: the picture ends unread, the previous
    // target was put back by whoever closed the frame.
    _active = false;
    _frame = 0;
    _frameRenderer = nullptr;
    return false;
}

// Does nothing when already open or without a size. Order matters: the nested frame is opened
// first, then the framebuffer is switched, then the clear is issued, so that the clear lands in
// the texture and not in the outer target.
void RenderTexture::begin() {
    if (isOpen() || _width < 1 || _height < 1) return;
    _active = true;
    _pixels.clear();
    _frame = 0;
    _frameRenderer = nullptr;
    Renderer* renderer = Director::hasInstance() ? Director::getInstance()->getRenderer() : nullptr;
    if (renderer != nullptr) {
        // A frame of its own inside whatever frame is drawing: what that frame
        // recorded so far is drawn to its own target first; its state and
        // queue come back at end().
        const Size design = Director::getInstance()->getWinSize();
        // Drawing uses the design size as its coordinates while the viewport is the texture in
        // pixels. With a design of 960 x 640 and a texture of 480 x 320, a point at 960, 640 falls
        // on the texture's far corner. Without a design size the two are equal.
        _frame = renderer->beginNestedFrame(design.width > 0 && design.height > 0 ? design : Size(_width, _height),
                                            Rect(0.0f, 0.0f, static_cast<float>(_width), static_cast<float>(_height)));
        _frameRenderer = renderer;
    }
    if (CurrentGLRenderer() != nullptr) {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_previousFbo);
        // If the target is unusable the former framebuffer stays bound, and end() sees _fbo zero
        // and reads nothing.
        if (ensureTarget()) glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    }
    if (renderer != nullptr) renderer->clear(Color4F(0, 0, 0, 0));
}

void RenderTexture::end() {
    if (!isOpen()) return;
    // The state is closed before the renderer is called, so a callback run by the read finds the
    // texture closed and a nested end() returns at once.
    _active = false;
    _frame = 0;
    _frameRenderer = nullptr;
    Renderer* renderer = Director::hasInstance() ? Director::getInstance()->getRenderer() : nullptr;
    std::vector<uint8_t> bottomUp;
    if (renderer != nullptr) {
        // The read draws what the texture's frame recorded and runs what it
        // queued, before the outer frame's state comes back.
        if (CurrentGLRenderer() != nullptr && _fbo != 0) bottomUp = renderer->readPixels(0, 0, _width, _height);
        renderer->endNestedFrame();
    }
    // Comes after the read, which needs the texture's framebuffer still bound.
    if (CurrentGLRenderer() != nullptr) glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_previousFbo));
    const size_t row = static_cast<size_t>(_width) * 4;
    // Start from a transparent picture. If nothing was read, or the size does not match, it stays
    // that way.
    _pixels.assign(row * static_cast<size_t>(_height), 0);
    if (bottomUp.size() == _pixels.size()) {
        // GL gives the bottom row first, so the rows are turned over: with a height of 4, row 0 is
        // copied from row 3 and row 3 from row 0.
        for (int y = 0; y < _height; ++y)
            std::memcpy(_pixels.data() + static_cast<size_t>(y) * row,
                        bottomUp.data() + static_cast<size_t>(_height - 1 - y) * row, row);
    }
}

bool RenderTexture::saveToFile(const std::string& fileName, Format format, bool isRGBA,
                               const std::function<void(RenderTexture*, const std::string&)>& callback) {
    (void)format;  // PNG is the one format
    // The name is joined to the writable path below, so it must be a bare file name: no
    // separators, no dot entries, and no zero byte, at which C functions would cut it short.
    if (fileName.empty() || fileName.find('/') != std::string::npos || fileName.find('\\') != std::string::npos ||
        fileName == "." || fileName == ".." || fileName.find('\0') != std::string::npos) {
        log("RenderTexture: refused file name %s", fileName.c_str());
        return false;
    }
    // A texture that was not drawn yet is written as a transparent picture instead of being
    // refused.
    if (_pixels.empty()) _pixels.assign(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4, 0);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(_width);
    image.height = static_cast<png_uint_32>(_height);
    image.format = PNG_FORMAT_RGBA;
    // Work on a copy, as dropping the alpha bytes must not change the picture kept for newImage().
    std::vector<uint8_t> source = _pixels;
    if (!isRGBA) {
        // Opaque picture: the alpha channel is dropped.
        std::vector<uint8_t> rgb;
        rgb.reserve(source.size() / 4 * 3);
        // Three of each four bytes are kept: a 100 x 50 picture shrinks from 20000 to 15000 bytes.
        for (size_t i = 0; i < source.size(); i += 4) rgb.insert(rgb.end(), source.begin() + i, source.begin() + i + 3);
        source.swap(rgb);
        image.format = PNG_FORMAT_RGB;
    }
    png_alloc_size_t size = 0;
    // libpng is run twice: the first call only reports how much room the file needs, the second
    // fills the buffer. The zero row stride means rows follow each other without padding.
    if (!png_image_write_get_memory_size(image, size, 0, source.data(), 0, nullptr)) {
        log("RenderTexture: PNG encode: %s", image.message);
        return false;
    }
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, source.data(), 0, nullptr)) {
        log("RenderTexture: PNG encode: %s", image.message);
        return false;
    }
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->getWritablePath() + fileName;
    // The second call has set size to the bytes really written, so it is used here and not
    // out.size(). Mode 0600 lets only the owner read and write the file.
    if (!files->writeBytesToFile(out.data(), size, path, 0600)) {
        log("RenderTexture: cannot write %s", path.c_str());
        return false;
    }
    // Stored before the callback, which runs here, before this method returns, and only after a
    // successful write.
    _savedPath = path;
    if (callback) callback(this, path);
    return true;
}

}  // namespace cocos2d
