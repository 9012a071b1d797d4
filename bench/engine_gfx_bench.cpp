// PNG decoding of a 256 x 256 RGBA image against the two baselines of the same
// pixels: a bare zlib inflate (what PNG decoding costs at least) and a memcpy.
// Drawing: one frame of N sprites visited into the recording renderer (tree walk
// and transforms only) and into the GL renderer offscreen (batching and upload
// to Mesa, glFinish included).
#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "engine/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCGLView.h"
#include "engine/CCNode.h"
#include "engine/CCRenderer.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"

using namespace cocos2d;

namespace {

// Side of the square test image; at 4 bytes a pixel it holds 256 * 256 * 4 = 262144 bytes, the
// amount all three decoding benchmarks report per iteration.
constexpr int kSide = 256;

// Sprite-like pixels: flat areas, gradients and some noise.
std::vector<uint8_t> Pixels() {
    // The fixed seed yields identical pixels on each call, so the three benchmarks that call this
    // separately still work on the same image.
    std::mt19937 rng(7);
    std::vector<uint8_t> px(static_cast<size_t>(kSide) * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * kSide + static_cast<size_t>(x)) * 4];
            // A disc of radius 100 around (128, 128), edge excluded: x = 200, y = 128 gives 72 *
            // 72 = 5184 < 10000 and is inside, while x = 228 gives exactly 10000 and is outside.
            const bool inside = (x - 128) * (x - 128) + (y - 128) * (y - 128) < 100 * 100;
            p[0] = static_cast<uint8_t>(inside ? x : 0);
            p[1] = static_cast<uint8_t>(inside ? y : 0);
            // Only blue carries noise, in the range 100 to 131, and the generator is advanced for
            // inside pixels only. Everything outside the disc is zero in all four channels and
            // compresses very well.
            p[2] = static_cast<uint8_t>(inside ? (rng() & 0x1F) + 100 : 0);
            p[3] = inside ? 255 : 0;
        }
    }
    return px;
}

// Uses libpng's simplified API in two passes: one to learn the size, one to write. It runs before
// the timed loop, so its cost does not count.
std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& px) {
    png_image image;
    // libpng expects the structure zeroed and the version set before any other use of it.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = kSide;
    image.height = kSide;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // This is a macro that takes the structure itself, not a pointer. The row stride of 0 means
    // tightly packed rows, which is how Pixels() lays them out.
    png_image_write_get_memory_size(image, size, 0, px.data(), 0, nullptr);
    std::vector<uint8_t> out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, px.data(), 0, nullptr);
    // The second call stores the number of bytes really written in size, so the buffer is cut to
    // that length.
    out.resize(size);
    return out;
}

void BM_PngDecode(benchmark::State& state) {
    const std::vector<uint8_t> png = EncodePng(Pixels());
    for (auto _ : state) {
        // A new Image per round, so allocation and release are part of the measured time along
        // with the decoding.
        auto* image = new Image();
        benchmark::DoNotOptimize(image->initWithImageData(png.data(), static_cast<ssize_t>(png.size())));
        image->release();
    }
    // Counts decoded bytes rather than PNG bytes, which makes the throughput comparable with the
    // two baselines.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSide * kSide * 4);
}
BENCHMARK(BM_PngDecode);

void BM_BaselineZlibInflate(benchmark::State& state) {
    const std::vector<uint8_t> px = Pixels();
    // Worst-case size for the buffer; compress2 then replaces it with the real packed length,
    // which uncompress needs below.
    uLongf packedSize = compressBound(px.size());
    std::vector<uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, px.data(), px.size(), 6);
    std::vector<uint8_t> out(px.size());
    for (auto _ : state) {
        // Must be reset each round: uncompress reads it as the capacity of the output and
        // overwrites it with the length produced.
        uLongf outSize = out.size();
        benchmark::DoNotOptimize(uncompress(out.data(), &outSize, packed.data(), packedSize));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSide * kSide * 4);
}
BENCHMARK(BM_BaselineZlibInflate);

void BM_BaselineMemcpy(benchmark::State& state) {
    const std::vector<uint8_t> px = Pixels();
    std::vector<uint8_t> out(px.size());
    for (auto _ : state) {
        std::memcpy(out.data(), px.data(), px.size());
        // Makes the compiler assume the copied bytes are read, so it cannot drop the memcpy as a
        // dead store.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSide * kSide * 4);
}
BENCHMARK(BM_BaselineMemcpy);

// A scene-like tree: rows of sprites from one 32 x 32 texture, some rotated.
Node* SpriteTree(int count) {
    std::vector<uint8_t> px(32 * 32 * 4, 200);
    auto* tex = new Texture2D();
    tex->initWithData(px.data(), static_cast<ssize_t>(px.size()), Texture2D::PixelFormat::RGBA8888, 32, 32,
                      Size(32, 32));
    Node* root = Node::create();
    // The tree has to outlive later pool clears, so the caller gets a reference of its own and
    // must release it.
    root->retain();
    for (int i = 0; i < count; ++i) {
        Sprite* s = Sprite::createWithTexture(tex);
        // Steps of 37 and 53 scatter the sprites over 1280 x 720: sprite 40 lands at (1480 % 1280,
        // 2120 % 720) = (200, 680).
        s->setPosition(static_cast<float>((i * 37) % 1280), static_cast<float>((i * 53) % 720));
        if (i % 3 == 0) s->setRotation(static_cast<float>(i % 360));
        // Five different z orders, so the children are not simply drawn in the order they were
        // added.
        root->addChild(s, i % 5);
    }
    // Gives up the reference from new; from here the texture lives through the sprites that use
    // it.
    tex->release();
    return root;
}

void BM_FrameRecording(benchmark::State& state) {
    Node* root = SpriteTree(static_cast<int>(state.range(0)));
    RecordingRenderer renderer;
    for (auto _ : state) {
        renderer.beginFrame(Size(1280, 720), Rect(0, 0, 1280, 720));
        renderer.clear(Color4F(0, 0, 0, 1));
        root->visit(&renderer, AffineTransform::IDENTITY);
        renderer.endFrame();
        benchmark::DoNotOptimize(renderer.getCommands().data());
    }
    // Dropping the root alone is not enough, since autoreleased nodes are still referenced by the
    // pool; clearing it frees them before the next run builds its tree.
    root->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
}
BENCHMARK(BM_FrameRecording)->Arg(100)->Arg(1000);

void BM_FrameOffscreenGL(benchmark::State& state) {
    // Has to come before the view is created, as SDL reads it when video starts. The last argument
    // 0 keeps a driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    GLViewImpl* view = GLViewImpl::createWithRect("bench", Rect(0, 0, 1280, 720));
    if (view == nullptr) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    // Keeps the view, and with it the GL context, alive through the pool clear at the end.
    view->retain();
    auto* renderer = new GLRenderer();
    if (!renderer->init()) {
        state.SkipWithError("GL renderer did not start");
        delete renderer;
        view->release();
        return;
    }
    Node* root = SpriteTree(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        renderer->beginFrame(Size(1280, 720), Rect(0, 0, 1280, 720));
        renderer->clear(Color4F(0, 0, 0, 1));
        root->visit(renderer, AffineTransform::IDENTITY);
        // One pixel read waits for the frame to finish.
        benchmark::DoNotOptimize(renderer->readPixels(0, 0, 1, 1));
    }
    // Teardown order matters: the tree, the renderer and the pooled objects go first, while the GL
    // context still exists for deleting their GL objects, and the view goes last.
    root->release();
    delete renderer;
    PoolManager::getInstance()->getCurrentPool()->clear();
    view->release();
}
BENCHMARK(BM_FrameOffscreenGL)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
