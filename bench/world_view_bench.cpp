// One frame of the map view of the demo world at 1024 x 768 with 200
// actors and 20 effects (actors, effects, the layer's drawing pass, the
// scene visited into the GL renderer, waited for), against drawing as many
// bare textured quads as that frame asked for. The actors are 200 monsters,
// or 100 monsters and 100 players dressed from the demo look table (five
// look layers, name labels and bars). Run with LP_NUM_THREADS=0 so
// the software rasteriser works on this thread (set here when unset).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "engine/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCGLView.h"
#include "engine/CCNode.h"
#include "engine/CCRenderer.h"
#include "engine/CCTexture2D.h"
#include "testing/OffscreenGL.h"
#include "testing/TempDir.h"
#include "tools/zr-world/WorldShot.h"
#include "world/ZRMapLayer.h"

namespace {

// One GL context for the process: a view made again in a new context runs
// several times slower in the software rasteriser.
zrtest::OffscreenGL* SharedGL() {
    static zrtest::OffscreenGL* gl = new zrtest::OffscreenGL(1024, 768);
    return gl;
}

struct View {
    std::unique_ptr<zrtest::TempDir> dir;
    zrtest::OffscreenGL* gl = nullptr;
    std::unique_ptr<worldshot::WorldScene> scene;
    cocos2d::Node* root = nullptr;
    cocos2d::Texture2D* texture = nullptr;
    uint32_t now = 1000;
    unsigned int quads = 0;
    unsigned int drawCalls = 0;
    bool ok = false;

    int32_t monsters = 0;
    int32_t humans = 0;

    View(int32_t monsterCount, int32_t humanCount) : monsters(monsterCount), humans(humanCount) {
        setenv("LP_NUM_THREADS", "0", 0);
        dir = std::make_unique<zrtest::TempDir>("zr-view-bench");
        std::string error;
        if (!worldshot::WriteDemoWorld(dir->path(), error)) return;
        gl = SharedGL();
        if (!gl->ready()) return;
        scene = std::make_unique<worldshot::WorldScene>();
        if (!scene->Open(dir->path(), "demo", error) || !scene->SetView(32, 24)) return;
        scene->SpawnMonsters(monsters, now);
        if (scene->SpawnHumans(humans, now) != humans) return;
        scene->StartEffects(20, now);
        root = cocos2d::Node::create();
        root->retain();
        root->addChild(scene->GetLayer());
        std::vector<uint8_t> px(32 * 32 * 4, 200);
        texture = new cocos2d::Texture2D();
        texture->initWithData(px.data(), static_cast<ssize_t>(px.size()), cocos2d::Texture2D::PixelFormat::RGBA8888,
                              32, 32, cocos2d::Size(32, 32));
        ok = true;
    }
    ~View() {
        if (root != nullptr) {
            root->removeAllChildren();
            root->release();
        }
        if (texture != nullptr) texture->release();
        scene.reset();
    }
    // Begins a frame, draws, and waits until the frame is done (one pixel read).
    void Frame(const std::function<void(cocos2d::Renderer*)>& draw) {
        cocos2d::Renderer* r = gl->renderer();
        gl->view()->makeCurrent();
        r->beginFrame(gl->view()->getDesignResolutionSize(), gl->view()->getFramebufferViewport());
        r->clear(cocos2d::Color4F(0, 0, 0, 1));
        draw(r);
        r->flush();
        quads = r->getQuadCount();
        drawCalls = r->getDrawCallCount();
        benchmark::DoNotOptimize(r->readPixels(0, 0, 1, 1));
        r->endFrame();
    }
};

// One view at a time: the scene's services are process-wide.
View& GetView(int32_t monsters, int32_t humans) {
    static std::unique_ptr<View> view;
    if (!view || view->monsters != monsters || view->humans != humans) {
        view.reset();
        view = std::make_unique<View>(monsters, humans);
    }
    return *view;
}

void MapViewFrame(benchmark::State& state, View& v) {
    if (!v.ok) {
        state.SkipWithError("no GL view or demo world");
        return;
    }
    for (auto _ : state) {
        v.now += 40;
        v.scene->Step(v.now);
        v.Frame([&](cocos2d::Renderer* r) { v.root->visit(r, cocos2d::AffineTransform::IDENTITY); });
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    state.counters["quads"] = v.quads;
    state.counters["actors"] = static_cast<double>(v.scene->GetActorCount());
    state.counters["effects"] = static_cast<double>(v.scene->GetEffectCount());
    state.counters["players"] = static_cast<double>(v.scene->GetHumanCount());
    state.counters["draws"] = v.drawCalls;
}

void BareQuadsOfTheFrame(benchmark::State& state, View& v) {
    if (!v.ok) {
        state.SkipWithError("no GL view or demo world");
        return;
    }
    // The count the map view's last frame asked for.
    if (v.quads == 0) {
        v.scene->Step(v.now += 40);
        v.Frame([&](cocos2d::Renderer* r) { v.root->visit(r, cocos2d::AffineTransform::IDENTITY); });
    }
    const unsigned int count = v.quads;
    for (auto _ : state) {
        v.Frame([&](cocos2d::Renderer* r) {
            for (unsigned int i = 0; i < count; ++i) {
                const float x = static_cast<float>((i * 37) % 992), y = static_cast<float>((i * 53) % 736);
                const cocos2d::Vec2 corners[4] = {{x, y}, {x + 32, y}, {x + 32, y + 32}, {x, y + 32}};
                r->drawQuad(v.texture, cocos2d::Rect(0, 0, 32, 32), corners, cocos2d::Color4B(255, 255, 255, 255));
            }
        });
    }
    state.counters["quads"] = count;
}

void BM_MapViewFrame(benchmark::State& state) { MapViewFrame(state, GetView(200, 0)); }
BENCHMARK(BM_MapViewFrame)->Unit(benchmark::kMillisecond);
void BM_BareQuadsOfTheFrame(benchmark::State& state) { BareQuadsOfTheFrame(state, GetView(200, 0)); }
BENCHMARK(BM_BareQuadsOfTheFrame)->Unit(benchmark::kMillisecond);
void BM_MapViewFrameWithPlayers(benchmark::State& state) { MapViewFrame(state, GetView(100, 100)); }
BENCHMARK(BM_MapViewFrameWithPlayers)->Unit(benchmark::kMillisecond);
void BM_BareQuadsOfThePlayerFrame(benchmark::State& state) { BareQuadsOfTheFrame(state, GetView(100, 100)); }
BENCHMARK(BM_BareQuadsOfThePlayerFrame)->Unit(benchmark::kMillisecond);

}  // namespace
