// Real pixels in tests: an offscreen GL window (SDL_VIDEODRIVER=offscreen,
// Mesa through EGL) installed as the Director's view, drawing through the
// Director's GL renderer, and read back for comparison with tolerance.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/CCTypes.h"

namespace cocos2d {
class GLViewImpl;
class Node;
class Renderer;
}  // namespace cocos2d

namespace zrtest {

// RGBA8 pixels as glReadPixels gives them: rows from the bottom up, so
// (x, y) has its origin at the bottom left, like world coordinates when the
// design size equals the frame size.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    struct Box {
        int x = 0, y = 0, width = 0, height = 0;
        bool empty() const { return width <= 0 || height <= 0; }
    };

    bool empty() const { return width <= 0 || height <= 0; }
    // Colour of a pixel; transparent black outside the image.
    cocos2d::Color4B colourAt(int x, int y) const;
    // Smallest box holding every pixel within `tolerance` (per channel) of
    // `colour`; an empty box when there is none.
    Box boundingBoxOf(const cocos2d::Color4B& colour, int tolerance = 2) const;
    // Number of pixels within `tolerance` of `colour`.
    size_t countOf(const cocos2d::Color4B& colour, int tolerance = 2) const;
    // Per-channel difference of two colours at most `tolerance`.
    static bool near(const cocos2d::Color4B& a, const cocos2d::Color4B& b, int tolerance = 2);
};

// Keeps the GL driver libraries loaded in this process (dlopen with
// RTLD_NODELETE) so that allocations the driver leaves behind at exit are
// still attributed to it by LeakSanitizer (and matched by testing/lsan.supp)
// instead of showing up as unknown frames once the driver is unloaded.
// OffscreenGL calls it after creating its window; other GL tests may too.
void PinGraphicsLibraries();

class OffscreenGL {
public:
    // A width x height window (zoom 1) with a width x height design size
    // (EXACT_FIT), set as the Director's view. Check ready(): false when no
    // GL context could be made (the reason is in the log).
    explicit OffscreenGL(int width = 256, int height = 256);
    // Takes the view off the Director (when it is still there) and closes it.
    ~OffscreenGL();
    OffscreenGL(const OffscreenGL&) = delete;
    OffscreenGL& operator=(const OffscreenGL&) = delete;

    bool ready() const;
    cocos2d::GLViewImpl* view() const { return m_view; }
    // The Director's GL renderer (nullptr when not ready).
    cocos2d::Renderer* renderer() const;

    // One frame: begin, clear to `clear`, `draw`, then read the whole
    // framebuffer before any buffer swap.
    PixelImage render(const std::function<void(cocos2d::Renderer*)>& draw,
                      const cocos2d::Color4F& clear = cocos2d::Color4F(0.0f, 0.0f, 0.0f, 1.0f));
    // One frame holding `node` and its children (visited from the identity transform).
    PixelImage renderNode(cocos2d::Node* node,
                          const cocos2d::Color4F& clear = cocos2d::Color4F(0.0f, 0.0f, 0.0f, 1.0f));
    // Reads the framebuffer as it is now.
    PixelImage capture();

private:
    int m_width;
    int m_height;
    cocos2d::GLViewImpl* m_view = nullptr;
};

}  // namespace zrtest
