/*
 * Gives tests a GL view attached to the director, draws single frames into it and reads them back
 * as RGBA images that can be searched by colour. The constructor creates the view and hands it to
 * the director; render() then runs one frame and calls capture() before the frame ends. Without a
 * view or a real renderer, ready() is false and both return an empty image, so a test should check
 * ready() first.
 */
#include "testing/OffscreenGL.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "engine/CCDirector.h"
#include "engine/CCGLView.h"
#include "engine/CCGeometry.h"
#include "engine/CCNode.h"
#include "engine/CCRenderer.h"

namespace zrtest {

// ---- PixelImage -------------------------------------------------------------

cocos2d::Color4B PixelImage::colourAt(int x, int y) const
{
    // A point outside the image, or a buffer too short for its size, gives transparent black
    // instead of a read past the end. A caller cannot tell this from a real transparent pixel.
    if (x < 0 || y < 0 || x >= width || y >= height ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return cocos2d::Color4B(0, 0, 0, 0);
    // Four bytes per pixel, row after row: in an image 10 wide, (3, 2) starts at (2 * 10 + 3) * 4
    // = 92.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return cocos2d::Color4B(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
}

bool PixelImage::near(const cocos2d::Color4B& a, const cocos2d::Color4B& b, int tolerance)
{
    // Each channel, alpha included, must lie within the tolerance by itself: 250 matches 255 at a
    // tolerance of 5 but not of 4.
    return std::abs(int(a.r) - int(b.r)) <= tolerance && std::abs(int(a.g) - int(b.g)) <= tolerance &&
           std::abs(int(a.b) - int(b.b)) <= tolerance && std::abs(int(a.a) - int(b.a)) <= tolerance;
}

PixelImage::Box PixelImage::boundingBoxOf(const cocos2d::Color4B& colour, int tolerance) const
{
    // The limits start outside the image on the wrong side, so the first match sets all four; maxX
    // still at -1 means that nothing matched.
    int minX = width, minY = height, maxX = -1, maxY = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (near(colourAt(x, y), colour, tolerance)) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    if (maxX < 0)
        return Box{};
    // Both edges belong to the box, hence the + 1: columns 3 to 7 are 5 wide.
    return Box{minX, minY, maxX - minX + 1, maxY - minY + 1};
}

size_t PixelImage::countOf(const cocos2d::Color4B& colour, int tolerance) const
{
    size_t n = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (near(colourAt(x, y), colour, tolerance))
                ++n;
    return n;
}

// ---- graphics libraries -----------------------------------------------------

void PinGraphicsLibraries()
{
    // Linux lists the process's mappings here, one per line and often several per library; the set
    // lets each path through once.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    std::set<std::string> seen;
    while (std::getline(maps, line)) {
        const size_t slash = line.find('/');
        if (slash == std::string::npos)
            continue;
        // The path runs from the first slash to the end of the line; lines without a slash have no
        // file behind them.
        const std::string path = line.substr(slash);
        if (path.find(".so") == std::string::npos || !seen.insert(path).second)
            continue;
        static const char* const kGraphics[] = {"dri", "gallium", "EGL", "GLX", "libGL", "LLVM", "glapi", "libdrm"};
        bool graphics = false;
        // Matches anywhere in the path, so a directory name such as dri is enough.
        for (const char* word : kGraphics)
            graphics = graphics || path.find(word) != std::string::npos;
        if (!graphics)
            continue;
        // RTLD_NOLOAD: only libraries already in the process; RTLD_NODELETE
        // keeps them mapped for good. The extra reference is never dropped.
        ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

// ---- OffscreenGL ------------------------------------------------------------

OffscreenGL::OffscreenGL(int width, int height) : m_width(std::max(1, width)), m_height(std::max(1, height))
{
    const float w = static_cast<float>(m_width);
    const float h = static_cast<float>(m_height);
    m_view = cocos2d::GLViewImpl::createWithRect("zr-offscreen", cocos2d::Rect(0.0f, 0.0f, w, h), 1.0f);
    if (!m_view)
        return;
    // Holds the view for the object's lifetime; the destructor gives this reference back.
    m_view->retain();
    // Has to follow the creation of the view, since only libraries that are already mapped are
    // found.
    PinGraphicsLibraries();
    // The design size equals the requested view size, so tests can place nodes in the same units.
    m_view->setDesignResolutionSize(w, h, cocos2d::ResolutionPolicy::EXACT_FIT);
    cocos2d::Director::getInstance()->setOpenGLView(m_view);
}

OffscreenGL::~OffscreenGL()
{
    if (!m_view)
        return;
    // hasInstance() comes first so that teardown does not create a director. The view is detached
    // only if it is still the current one, which leaves a view set later in place.
    if (cocos2d::Director::hasInstance() && cocos2d::Director::getInstance()->getOpenGLView() == m_view)
        cocos2d::Director::getInstance()->setOpenGLView(nullptr);
    m_view->end();
    m_view->release();
    m_view = nullptr;
}

bool OffscreenGL::ready() const
{
    return m_view && m_view->isOpenGLReady() && cocos2d::Director::hasInstance() &&
           cocos2d::Director::getInstance()->getOpenGLView() == m_view && renderer() != nullptr;
}

cocos2d::Renderer* OffscreenGL::renderer() const
{
    if (!m_view || !cocos2d::Director::hasInstance())
        return nullptr;
    cocos2d::Director* director = cocos2d::Director::getInstance();
    cocos2d::Renderer* r = director->getRenderer();
    // Without a GL context the Director falls back to its recording renderer.
    if (r == nullptr || r == static_cast<cocos2d::Renderer*>(director->getRecordingRenderer()))
        return nullptr;
    return r;
}

PixelImage OffscreenGL::render(const std::function<void(cocos2d::Renderer*)>& draw, const cocos2d::Color4F& clear)
{
    cocos2d::Renderer* r = renderer();
    if (!r)
        return {};
    // Another view's context may be current, so this one is selected before any drawing.
    m_view->makeCurrent();
    r->beginFrame(m_view->getDesignResolutionSize(), m_view->getFramebufferViewport());
    r->clear(clear);
    if (draw)
        draw(r);
    // Queued drawing has to reach the framebuffer before capture() reads it, and the pixels are
    // read while the frame is still open.
    r->flush();
    PixelImage image = capture();
    r->endFrame();
    return image;
}

PixelImage OffscreenGL::renderNode(cocos2d::Node* node, const cocos2d::Color4F& clear)
{
    return render(
        [node](cocos2d::Renderer* r) {
            // A null node draws nothing, so the image shows just the clear colour.
            if (node)
                node->visit(r, cocos2d::AffineTransform::IDENTITY);
        },
        clear);
}

PixelImage OffscreenGL::capture()
{
    cocos2d::Renderer* r = renderer();
    if (!r)
        return {};
    const cocos2d::Rect vp = m_view->getFramebufferViewport();
    // Reads from the framebuffer's corner to the far edge of the viewport, so margins before it
    // are included: an origin of 10 and a width of 100 give 110. Adding 0.5 rounds to the nearest
    // pixel.
    const int w = static_cast<int>(vp.origin.x + vp.size.width + 0.5f);
    const int h = static_cast<int>(vp.origin.y + vp.size.height + 0.5f);
    PixelImage image;
    image.rgba = r->readPixels(0, 0, w, h);
    // A failed or short read gives an empty image; the size is set only afterwards, so it always
    // fits the pixels.
    if (image.rgba.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4)
        return {};
    image.width = w;
    image.height = h;
    return image;
}

}  // namespace zrtest
