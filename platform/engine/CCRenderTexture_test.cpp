// The offscreen drawing target: what a node draws lands in its pixels (top row
// first), and the PNG it writes is private to the owner and stays in the
// writable folder.
#include "engine/CCRenderTexture.h"

#include <sys/stat.h>

#include <string>

#include <gtest/gtest.h>

#include "engine/CCCustomCommand.h"
#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCLayerColor.h"
#include "engine/CCTexture2D.h"
#include "testing/OffscreenGL.h"
#include "testing/TempDir.h"

using namespace cocos2d;

TEST(RenderTexture, SizesOutsideTheLimitsMakeNothing) {
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
    EXPECT_EQ(RenderTexture::create(10, -1), nullptr);
    EXPECT_EQ(RenderTexture::create(8193, 10), nullptr);
    EXPECT_NE(RenderTexture::create(8, 8), nullptr);
}

TEST(RenderTexture, DrawsOffscreenAndSavesAPrivatePng) {
    zrtest::OffscreenGL gl(64, 32);
    if (!gl.ready()) GTEST_SKIP() << "no offscreen GL";
    zrtest::TempDir dir;
    FileUtils* files = FileUtils::getInstance();
    const std::string oldWritable = files->getWritablePath();
    files->setWritablePath(dir.path() + "/");
    // A red block over the lower left quarter (world y grows upwards).
    LayerColor* block = LayerColor::create(Color4B(255, 0, 0, 255), 32, 16);
    block->retain();
    RenderTexture* rt = RenderTexture::create(64, 32);
    ASSERT_NE(rt, nullptr);
    rt->begin();
    block->visit(Director::getInstance()->getRenderer(), AffineTransform::IDENTITY);
    rt->end();
    ASSERT_EQ(rt->getPixels().size(), 64u * 32u * 4u);
    auto at = [&](int x, int y) { return &rt->getPixels()[(size_t(y) * 64 + size_t(x)) * 4]; };
    EXPECT_EQ(at(5, 28)[0], 255);  // bottom rows: red
    EXPECT_EQ(at(5, 28)[3], 255);
    EXPECT_EQ(at(5, 3)[3], 0);     // top rows: nothing drawn, transparent
    EXPECT_EQ(at(50, 28)[3], 0);

    struct Case {
        const char* name;
        bool ok;
    } cases[] = {{"shot.png", true}, {"", false}, {"a/b.png", false}, {"..", false}, {"x\\y.png", false}};
    for (const Case& c : cases) {
        std::string saved;
        EXPECT_EQ(rt->saveToFile(c.name, RenderTexture::Format::PNG, true,
                                 [&](RenderTexture*, const std::string& path) { saved = path; }),
                  c.ok)
            << c.name;
        EXPECT_EQ(saved.empty(), !c.ok) << c.name;
    }
    const std::string path = dir.path() + "/shot.png";
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    Image image;
    ASSERT_TRUE(image.initWithImageFile(path));
    EXPECT_EQ(image.getWidth(), 64);
    EXPECT_EQ(image.getHeight(), 32);
    EXPECT_EQ(image.getPixelRGBA(5, 28), 0xFF0000FFu);
    EXPECT_EQ(image.getPixelRGBA(5, 3) & 0xFF, 0u);
    // Without alpha the picture is opaque.
    ASSERT_TRUE(rt->saveToFile("opaque.png", RenderTexture::Format::PNG, false));
    Image opaque;
    ASSERT_TRUE(opaque.initWithImageFile(dir.path() + "/opaque.png"));
    EXPECT_EQ(opaque.getPixelRGBA(5, 3) & 0xFF, 0xFFu);
    block->release();
    files->setWritablePath(oldWritable);
}

// A render texture filled inside a frame (from a draw handler): its frame is
// nested in the outer one, which keeps its design size, viewport, clip,
// stencil state and queued commands; what the texture's frame queued runs
// at its end, the outer frame's commands at the outer end.
TEST(RenderTexture, AFrameInsideAFrameGivesTheOuterFrameItsStateBack) {
    Renderer* renderer = Director::getInstance()->getRenderer();
    ASSERT_NE(renderer, nullptr);
    std::string ran;
    CustomCommand outer;
    outer.init(2.0f);
    outer.func = [&] { ran += "outer;"; };
    CustomCommand inner;
    inner.init(1.0f);
    inner.func = [&] { ran += "inner;"; };
    StencilState stencil;
    stencil.enabled = true;
    stencil.writeMask = 1;

    renderer->beginFrame(Size(100, 50), Rect(0, 0, 200, 100));
    renderer->pushScissor(Rect(10, 10, 20, 20));
    renderer->setStencilState(stencil);
    renderer->addCommand(&outer);
    RenderTexture* rt = RenderTexture::create(8, 8);
    ASSERT_NE(rt, nullptr);
    rt->begin();
    EXPECT_TRUE(renderer->inNestedFrame());
    EXPECT_FALSE(renderer->isScissorEnabled());
    EXPECT_FALSE(renderer->getStencilState().enabled);
    EXPECT_EQ(renderer->getViewport(), Rect(0, 0, 8, 8));
    renderer->addCommand(&inner);
    EXPECT_EQ(renderer->getQueuedCommandCount(), 2u);
    rt->end();
    EXPECT_EQ(ran, "inner;");
    EXPECT_FALSE(renderer->inNestedFrame());
    EXPECT_EQ(renderer->getQueuedCommandCount(), 1u);
    EXPECT_EQ(renderer->getDesignSize(), Size(100, 50));
    EXPECT_EQ(renderer->getViewport(), Rect(0, 0, 200, 100));
    EXPECT_TRUE(renderer->isScissorEnabled());
    EXPECT_EQ(renderer->getScissorRect(), Rect(10, 10, 20, 20));
    EXPECT_TRUE(renderer->getStencilState().enabled);
    EXPECT_EQ(renderer->getStencilState().writeMask, 1u);
    renderer->popScissor();
    renderer->setStencilState(StencilState());
    renderer->endFrame();
    EXPECT_EQ(ran, "inner;outer;");
}
