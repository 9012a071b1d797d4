// One frame of a 1280 x 720 component holding 500 images, nine-grids and
// graphs from one atlas, each tied to its parent by relations, while the
// parent is resized every frame: relations, bounds and the visit into the
// renderer. The baseline draws the same 500 quads bare through
// Renderer::drawQuad. Both run on the offscreen GL renderer (one pixel read
// waits for the frame) and on the recording renderer (CPU only); the
// "x_bare" counter is the ratio to the matching baseline measured in the
// same run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "FuiPack.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCGLView.h"
#include "engine/CCRenderer.h"
#include "engine/CCTexture2D.h"
#include "fairygui/GComponent.h"
#include "fairygui/UIPackage.h"

using namespace cocos2d;

namespace {

constexpr int kObjects = 500;
constexpr int kWidth = 1280, kHeight = 720;

// Writes the package (atlas and component) into a temp folder; gives its path.
std::string WritePackage() {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("fui-widgets-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    fuipack::Package p;
    p.id = "bench001";
    p.name = "Bench";
    fuipack::Item atlas;
    atlas.type = 4;
    atlas.id = "a0";
    atlas.file = "a0.png";
    atlas.width = 64;
    atlas.height = 64;
    fuipack::Item plain;
    plain.type = 0;
    plain.id = "i0";
    plain.name = "plain";
    plain.width = 32;
    plain.height = 32;
    fuipack::Item nine = plain;
    nine.id = "i1";
    nine.name = "nine";
    nine.scaleOption = 1;
    nine.grid[0] = nine.grid[1] = 8;
    nine.grid[2] = nine.grid[3] = 16;
    fuipack::Component c;
    c.width = kWidth;
    c.height = kHeight;
    for (int i = 0; i < kObjects; ++i) {
        fuipack::Child child;
        child.kind = i % 3 == 2 ? 3 : 0;
        // Built by characters: g++ 12 at -O3 warns falsely (-Wrestrict) on assigning literals here.
        if (i % 3 != 2) {
            child.src.assign(1, 'i');  // "i0" or "i1"
            child.src += static_cast<char>('0' + i % 3);
        }
        child.name.assign(1, 'o');
        child.name += std::to_string(i);
        child.x = (i * 37) % (kWidth - 40);
        child.y = (i * 53) % (kHeight - 40);
        child.hasSize = true;
        child.width = 32 + i % 16;
        child.height = 32;
        // Half follow the right edge, half stretch with the width.
        child.relations.push_back({-1, {{i % 2 ? 6 : 14, false}, {13, false}}});
        if (child.kind == 3) {
            fuipack::GraphSetup g;
            g.lineSize = 1;
            child.extra = fuipack::graphBlock(g);
        }
        c.children.push_back(child);
    }
    fuipack::Item comp;
    comp.type = 3;
    comp.id = "c0";
    comp.name = "Main";
    comp.width = kWidth;
    comp.height = kHeight;
    comp.data = fuipack::writeComponent(p.strings, c);
    p.items = {atlas, plain, nine, comp};
    p.sprites.push_back({"i0", "a0", 0, 0, 32, 32});
    p.sprites.push_back({"i1", "a0", 32, 0, 32, 32});
    const std::vector<uint8_t> bytes = fuipack::writePackage(p);
    std::ofstream((dir / "Bench.fui").string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::vector<unsigned char> px(64 * 64 * 4, 180);
    Image image;
    image.initWithRawData(px.data(), static_cast<ssize_t>(px.size()), 64, 64);
    image.saveToFile((dir / "Bench_a0.png").string());
    return (dir / "Bench").string();
}

struct Scene {
    fairygui::GComponent* root = nullptr;
    Node* stage = nullptr;
    Texture2D* atlas = nullptr;
    std::string path;
};

Scene Build() {
    Scene s;
    s.path = WritePackage();
    fairygui::UIPackage* pkg = fairygui::UIPackage::addPackage(s.path);
    if (pkg == nullptr) return s;
    s.root = dynamic_cast<fairygui::GComponent*>(fairygui::UIPackage::createObject("Bench", "Main"));
    if (s.root == nullptr) return s;
    s.root->retain();
    s.stage = Node::create();
    s.stage->retain();
    s.stage->setPosition(0, kHeight);
    s.stage->addChild(s.root->displayObject());
    s.atlas = dynamic_cast<Texture2D*>(pkg->getItemAsset(pkg->getItem("a0")));
    return s;
}

void Drop(Scene& s) {
    if (s.stage) s.stage->release();
    if (s.root) s.root->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
    fairygui::UIPackage::removeAllPackages();
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(s.path).parent_path(), ec);
}

void WidgetFrame(Scene& s, Renderer* r, int frame) {
    s.root->setSize(static_cast<float>(kWidth - (frame & 1)), static_cast<float>(kHeight - (frame & 1)));
    r->beginFrame(Size(kWidth, kHeight), Rect(0, 0, kWidth, kHeight));
    r->clear(Color4F(0, 0, 0, 1));
    s.stage->visit(r, AffineTransform::IDENTITY);
    r->endFrame();
}

void BareFrame(Scene& s, Renderer* r) {
    r->beginFrame(Size(kWidth, kHeight), Rect(0, 0, kWidth, kHeight));
    r->clear(Color4F(0, 0, 0, 1));
    for (int i = 0; i < kObjects; ++i) {
        const float x = static_cast<float>((i * 37) % (kWidth - 40)), y = static_cast<float>((i * 53) % (kHeight - 40));
        const Vec2 corners[4] = {Vec2(x, y), Vec2(x + 32, y), Vec2(x + 32, y + 32), Vec2(x, y + 32)};
        r->drawQuad(s.atlas, Rect(0, 0, 32, 32), corners, Color4B::WHITE);
    }
    r->endFrame();
}

template <class F>
double SecondsPer(int runs, F f) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) f(i);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / runs;
}

void Run(benchmark::State& state, Renderer* r, bool gl, bool bare) {
    Scene s = Build();
    if (s.root == nullptr || s.atlas == nullptr) {
        state.SkipWithError("package not built");
        Drop(s);
        return;
    }
    auto finish = [&]() {
        if (gl) benchmark::DoNotOptimize(r->readPixels(0, 0, 1, 1));
    };
    int frame = 0;
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (bare)
            BareFrame(s, r);
        else
            WidgetFrame(s, r, frame++);
        finish();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    if (!bare && state.iterations() > 0) {
        const double baseline = SecondsPer(50, [&](int) {
            BareFrame(s, r);
            finish();
        });
        state.counters["x_bare"] = (total / static_cast<double>(state.iterations())) / baseline;
    }
    Drop(s);
}

struct GL {
    GLViewImpl* view = nullptr;
    GLRenderer* renderer = nullptr;
    GL() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        view = GLViewImpl::createWithRect("bench", Rect(0, 0, kWidth, kHeight));
        if (view == nullptr) return;
        view->retain();
        renderer = new GLRenderer();
        if (!renderer->init()) {
            delete renderer;
            renderer = nullptr;
        }
    }
    ~GL() {
        delete renderer;
        if (view) view->release();
    }
};

void BM_WidgetFrameGL(benchmark::State& state) {
    GL gl;
    if (gl.renderer == nullptr) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    Run(state, gl.renderer, true, false);
}
BENCHMARK(BM_WidgetFrameGL)->Unit(benchmark::kMillisecond);

void BM_BareQuadsGL(benchmark::State& state) {
    GL gl;
    if (gl.renderer == nullptr) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    Run(state, gl.renderer, true, true);
}
BENCHMARK(BM_BareQuadsGL)->Unit(benchmark::kMillisecond);

void BM_WidgetFrameRecording(benchmark::State& state) {
    RecordingRenderer r;
    Run(state, &r, false, false);
}
BENCHMARK(BM_WidgetFrameRecording)->Unit(benchmark::kMicrosecond);

void BM_BareQuadsRecording(benchmark::State& state) {
    RecordingRenderer r;
    Run(state, &r, false, true);
}
BENCHMARK(BM_BareQuadsRecording)->Unit(benchmark::kMicrosecond);

// The bare quads above are one quad per object, but a nine-grid draws nine
// and a graph its fill and outline as triangles: the widget frame's renderer
// work alone is larger than the bare frame's. This baseline replays into the
// recording renderer exactly the draws one widget frame produces (the same
// quads, the same triangle lists with their vertex and index counts), built
// before the timing, so the ratio to it is the toolkit's own CPU side.
struct ReplayDraw {
    RecordingRenderer::CommandType type;
    Texture2D* texture;
    Rect src;
    Vec2 corners[4];
    Color4B color;
    std::vector<V3F_C4B_T2F> verts;
    std::vector<uint16_t> indices;
};

void BM_SameDrawsRecording(benchmark::State& state) {
    RecordingRenderer r;
    Scene s = Build();
    if (s.root == nullptr || s.atlas == nullptr) {
        state.SkipWithError("package not built");
        Drop(s);
        return;
    }
    WidgetFrame(s, &r, 0);
    std::vector<ReplayDraw> draws;
    for (const RecordingRenderer::Command& c : r.getCommands()) {
        if (c.type != RecordingRenderer::CommandType::QUAD && c.type != RecordingRenderer::CommandType::TRIANGLES)
            continue;
        ReplayDraw d{c.type, c.texture, c.src, {c.corners[0], c.corners[1], c.corners[2], c.corners[3]}, c.color, {}, {}};
        for (size_t i = 0; i < c.positions.size(); ++i) {
            V3F_C4B_T2F v{};
            v.vertices.x = c.positions[i].x;
            v.vertices.y = c.positions[i].y;
            v.colors = c.colors[i];
            v.texCoords = c.uvs[i];
            d.verts.push_back(v);
        }
        d.indices = c.indices;
        draws.push_back(std::move(d));
    }
    for (auto _ : state) {
        r.beginFrame(Size(kWidth, kHeight), Rect(0, 0, kWidth, kHeight));
        r.clear(Color4F(0, 0, 0, 1));
        for (const ReplayDraw& d : draws) {
            if (d.type == RecordingRenderer::CommandType::QUAD) {
                r.drawQuad(d.texture, d.src, d.corners, d.color);
            } else {
                Triangles t;
                t.verts = d.verts.data();
                t.indices = d.indices.data();
                t.vertCount = static_cast<int>(d.verts.size());
                t.indexCount = static_cast<int>(d.indices.size());
                r.drawTriangles(d.texture, t, AffineTransform::IDENTITY);
            }
        }
        r.endFrame();
    }
    state.counters["draws"] = static_cast<double>(draws.size());
    Drop(s);
}
BENCHMARK(BM_SameDrawsRecording)->Unit(benchmark::kMicrosecond);

}  // namespace
