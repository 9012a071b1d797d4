/*
 * Draws one library image at its own size and saves it as a PNG. RunView checks the arguments,
 * sets up ZRRes over the given root, prints the library table and the image line, then passes the
 * image to DrawToPng, which renders a single frame and reads it back. Both use the shared
 * Director, so it is destroyed last, after the resource objects are gone. The exit code is 0 when
 * the PNG was written, 1 when the image was not found or not drawn, and 2 for bad arguments.
 */
#include "tools/imglib/ImgLibView.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>

#include "core/ZRStringHelper.h"
#include "core/ZRText.h"
#include "engine/CCDirector.h"
#include "engine/CCGLView.h"
#include "engine/CCRenderer.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"
#include "app/ZRIO.h"
#include "res/ZRRes.h"
#include "settings/ZRSettings.h"

namespace imglib {

namespace {

// Draws the texture 1:1 with blending off and writes the framebuffer as a PNG.
bool DrawToPng(ZRImage* image, const std::string& png, std::ostream& err) {
    // A side of 0 is raised to 1, so the view and the pixel buffer always have an area.
    const int w = std::max(1, image->m_width);
    const int h = std::max(1, image->m_height);
    cocos2d::GLViewImpl* view = cocos2d::GLViewImpl::createWithRect(
        "imglib", cocos2d::Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), 1.0f);
    if (view == nullptr) {
        err << "imglib: no GL context (try SDL_VIDEODRIVER=offscreen)\n";
        return false;
    }
    // This reference is held until the release at the end, so the view outlives its time as the
    // director's view.
    view->retain();
    view->setDesignResolutionSize(static_cast<float>(w), static_cast<float>(h), cocos2d::ResolutionPolicy::EXACT_FIT);
    cocos2d::Director* director = cocos2d::Director::getInstance();
    director->setOpenGLView(view);
    bool ok = false;
    cocos2d::Renderer* r = director->getRenderer();
    cocos2d::Sprite* sprite = image->AcquireSprite(0);
    // The director's recording renderer is refused here; ok then stays false and the common
    // cleanup below still runs.
    if (r != nullptr && r != static_cast<cocos2d::Renderer*>(director->getRecordingRenderer()) && sprite != nullptr) {
        view->makeCurrent();
        r->beginFrame(view->getDesignResolutionSize(), view->getFramebufferViewport());
        r->clear(cocos2d::Color4F(0, 0, 0, 0));
        sprite->setAnchorPoint(cocos2d::Vec2(0, 0));
        sprite->setPosition(0, 0);
        sprite->setBlendFunc(cocos2d::BlendFunc::DISABLE);
        sprite->visit(r, cocos2d::AffineTransform::IDENTITY);
        // The pixels are read while the frame is still open, before endFrame closes it.
        const std::vector<uint8_t> bottomUp = r->readPixels(0, 0, w, h);
        r->endFrame();
        // Four bytes per pixel are expected; a read of any other size counts as a failure and is
        // not indexed.
        if (bottomUp.size() == static_cast<size_t>(w) * h * 4) {
            std::vector<uint8_t> topFirst(bottomUp.size());
            // The rows arrive bottom first and are turned over. For a 2x3 image a row is 8 bytes,
            // so output row 0 is copied from byte 16, the last row read.
            const size_t row = static_cast<size_t>(w) * 4;
            for (int y = 0; y < h; ++y)
                std::copy_n(&bottomUp[static_cast<size_t>(h - 1 - y) * row], row, &topFirst[static_cast<size_t>(y) * row]);
            auto* picture = new cocos2d::Image();
            ok = picture->initWithRawData(topFirst.data(), static_cast<ssize_t>(topFirst.size()), w, h) &&
                 picture->saveToFile(png);
            picture->release();
        }
    }
    if (!ok) err << "imglib: cannot draw into " << png << "\n";
    // The director lets go of the view before the view is ended and released.
    director->setOpenGLView(nullptr);
    view->end();
    view->release();
    return ok;
}

}  // namespace

int RunView(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 5 || args[0] != "view") {
        err << "usage: imglib view ROOT LIB INDEX OUT.png\n";
        return 2;
    }
    std::string root = args[1];
    if (root.empty() || root.back() != '/') root += '/';
    const std::string& lib = args[2];
    char* end = nullptr;
    const long index = std::strtol(args[3].c_str(), &end, 10);
    // Text without digits leaves end at the start, and "12x" leaves it at the x; both are refused,
    // as are negative numbers.
    if (end == args[3].c_str() || *end != '\0' || index < 0 || index > INT32_MAX) {
        err << "imglib: bad index " << args[3] << "\n";
        return 2;
    }
    int code = 1;
    {
        // res is given pointers to settings and io, so it is declared after them and destroyed
        // before them.
        ZRIO io;
        ZRSettings settings;
        settings.GetLaunchParameters().resourceRoot = root;
        ZRRes res;
        res.SetSettings(&settings);
        res.SetResourceConnection(&io.m_cloudRes, &io.m_sqlite);
        res.SetupPaks();
        // Copied into a std::map so that the table is printed in name order.
        const std::map<std::string, std::u16string> table(res.GetLibraries().begin(), res.GetLibraries().end());
        for (const auto& [name, key] : table) out << name << " -> " << WideToUtf8(key) << "\n";
        ZRImage* image = res.GetImagePkg(lib, 0)->GetImage(static_cast<int32_t>(index));
        if (image == nullptr) {
            err << "imglib: " << lib << "|" << index << " not found\n";
        } else {
            out << ToLowerCopy(lib) << "|" << index << " " << image->m_width << "x" << image->m_height << " offset ("
                << image->m_offsetX << "," << image->m_offsetY << ")\n";
            code = DrawToPng(image, args[4], err) ? 0 : 1;
        }
        res.appWillTerminate();
    }
    cocos2d::Director::destroyInstance();
    return code;
}

}  // namespace imglib
