// One frame of 2,000 animation players: Update and DrawConfigured into a node,
// visited into the recording renderer, against 2,000 bare sprites of the same
// images visited the same way.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/CCAutoreleasePool.h"
#include "engine/CCNode.h"
#include "engine/CCRenderer.h"
#include "engine/CCSprite.h"
#include "res/ResTestSupport.h"
#include "world/ZRAnimationRender.h"

namespace {

constexpr int kPlayers = 2000;
constexpr int kFrames = 6;

// Setup shared by both benchmarks. The resource pointer is static, set here and nulled on
// destruction, so only one Scene should be alive at a time. The destructor body runs before the
// members go, so the pointer is cleared while the fixture still exists.
struct Scene {
    restest::Fixture fixture;
    AnimationConfig record;
    std::vector<ZRAnimationRender> players = std::vector<ZRAnimationRender>(kPlayers);
    // Two values per player: x at 2 * i, y at 2 * i + 1.
    std::vector<int32_t> offsets = std::vector<int32_t>(kPlayers * 2, 0);
    Scene() {
        // Stores images 100 to 105, the same range that record.start and record.frame describe
        // below.
        for (int i = 0; i < kFrames; ++i) fixture.cloud().StoreDecodedImage(restest::Ready("mon1", 100 + i, 24, 32, 3, 5));
        ZRAnimationRender::SetResources(&fixture.res);
        record.pkg = "mon1";
        record.start = 100;
        record.frame = kFrames;
        record.ftime = 100;
        record.scale = 1.5f;
        record.alpha = 0.8f;
        // Every player is given the address of the one record, which therefore has to stay in the
        // same Scene as the players.
        for (int i = 0; i < kPlayers; ++i)
            players[i].SetConfig(static_cast<uint32_t>(i % 100), &record, offsets[2 * i], offsets[2 * i + 1], true, 0);
    }
    ~Scene() { ZRAnimationRender::SetResources(nullptr); }
};

void BM_UpdateAndDrawConfigured(benchmark::State& state) {
    Scene scene;
    cocos2d::Node* root = cocos2d::Node::create();
    root->retain();
    cocos2d::RecordingRenderer renderer;
    uint32_t now = 1000;
    for (auto _ : state) {
        now += 16;
        for (int i = 0; i < kPlayers; ++i) {
            ZRAnimationRender& p = scene.players[i];
            // References into the shared array: Update and DrawConfigured see the same pair, and a
            // change made in one frame is still there in the next.
            int32_t& ox = scene.offsets[2 * i];
            int32_t& oy = scene.offsets[2 * i + 1];
            p.Update(now, ox, oy, 0);
            // The multipliers spread the players over a 1280 by 720 area; player 40 lands at 1480
            // % 1280 = 200 and 2120 % 720 = 680. The baseline uses the same formula.
            p.DrawConfigured(now, root, (i * 37) % 1280, (i * 53) % 720, ox, oy, 5 << 20);
        }
        renderer.beginFrame(cocos2d::Size(1280, 720), cocos2d::Rect(0, 0, 1280, 720));
        root->visit(&renderer, cocos2d::AffineTransform::IDENTITY);
        renderer.endFrame();
        benchmark::DoNotOptimize(renderer.getCommands().data());
        // Empties the root inside the timed loop, so what one frame attached is not visited again
        // in the next, and the removal counts towards the frame's cost.
        root->removeAllChildren();
    }
    root->release();
    // No main loop drains the autorelease pool here, so whatever was autoreleased, the root
    // included, is let go by this call.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}
BENCHMARK(BM_UpdateAndDrawConfigured)->Unit(benchmark::kMicrosecond);

// Baseline: the same number of sprites of the same textures, placed once.
void BM_BareRecordedQuads(benchmark::State& state) {
    Scene scene;
    cocos2d::Node* root = cocos2d::Node::create();
    root->retain();
    for (int i = 0; i < kPlayers; ++i) {
        ZRImage* image = scene.players[i].m_pImage;
        // No Update has run at this point, so the image is whatever the setup left in the player.
        // One without an image or texture adds no sprite.
        if (!image || !image->m_texture) continue;
        cocos2d::Sprite* s = cocos2d::Sprite::createWithTexture(image->m_texture);
        s->setPosition(static_cast<float>((i * 37) % 1280), static_cast<float>((i * 53) % 720));
        root->addChild(s, 5 << 20);
    }
    cocos2d::RecordingRenderer renderer;
    // Only the visit and the recording are timed; the sprites were created before the loop and
    // stay attached.
    for (auto _ : state) {
        renderer.beginFrame(cocos2d::Size(1280, 720), cocos2d::Rect(0, 0, 1280, 720));
        root->visit(&renderer, cocos2d::AffineTransform::IDENTITY);
        renderer.endFrame();
        benchmark::DoNotOptimize(renderer.getCommands().data());
    }
    root->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}
BENCHMARK(BM_BareRecordedQuads)->Unit(benchmark::kMicrosecond);

}  // namespace
