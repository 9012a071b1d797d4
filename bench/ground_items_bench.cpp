// One frame of 500 ground items: DrawGroundItem (ground image and a blended
// effect frame) into row nodes visited into the recording renderer, against
// 500 bare sprites of the same images visited the same way.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/CCAutoreleasePool.h"
#include "engine/CCNode.h"
#include "engine/CCRenderer.h"
#include "engine/CCSprite.h"
#include "logic/ZRItem.h"
#include "res/ResTestSupport.h"
#include "res/ZRImagePkg.h"
#include "world/ZREffect.h"

namespace {

// Compares drawing ground items from their game state with visiting sprites that already exist.
// GroundScene supplies both benchmarks with the same decoded images, one animated effect and a
// grid of items. The measured side creates its nodes under a root every frame, visits them and
// removes them, while the baseline builds its sprites before timing and only repeats the visit.
// The difference therefore includes creating and dropping nodes as well as the item logic.
constexpr int kGroundItems = 500;

// SetGroundItemDrawServices receives pointers to members of this object, so the destructor resets
// them before those members go away. Only one scene may be in use at a time.
struct GroundScene {
    restest::Fixture fixture;
    ZREffect effects;
    std::vector<std::unique_ptr<GroundItem>> items;
    GroundScene() {
        for (int i = 0; i < 4; ++i) fixture.cloud().StoreDecodedImage(restest::Ready("items2", i, 24, 24, 2, 3));
        for (int i = 0; i < 3; ++i) fixture.cloud().StoreDecodedImage(restest::Ready("fx", i, 32, 64, 1, 1));
        fixture.res.appDidFinishLaunch();
        auto config = std::make_unique<EffectConfig>();
        EffectStageConfig stage;
        stage.pkg = "fx";
        // The three frames match the three "fx" images stored above, indices 0 to 2.
        stage.frame = 3;
        stage.ftime = 100;
        stage.blend = 1;
        config->stages[0] = std::make_unique<EffectStageTable>();
        config->stages[0]->Store(0, stage);
        // Ownership of the config moves into effects, and the returned id is what the items refer
        // to.
        const int32_t effect = effects.AddTemporaryConfig(std::move(config));
        SetGroundItemDrawServices(&fixture.res, &effects, &fixture.settings);
        // Sets both switches explicitly, so that the drawn content does not vary with the
        // defaults.
        fixture.io.m_valueSystem.SetBool("CXX-RAIN-显示光柱特效", true);
        fixture.io.m_valueSystem.SetBool("CXX-基础-物品提示", false);
        for (int i = 0; i < kGroundItems; ++i) {
            auto item = std::make_unique<GroundItem>();
            // Lays the items out 40 to a row, which makes 13 rows with the last one half full:
            // item 45 stands at cell (5, 1).
            item->m_nX = i % 40;
            item->m_nY = i / 40;
            // The four numbers 20000 to 20003 stand for images 0 to 3 of the package that the
            // baseline reaches as GetItemPkgs()[2].
            item->m_nImage = 20000 + i % 4;
            // Every fifth item carries the effect, 100 of the 500; the others get 0.
            item->m_nEffect = i % 5 == 0 ? effect : 0;
            items.push_back(std::move(item));
        }
    }
    ~GroundScene() { SetGroundItemDrawServices(nullptr, nullptr, nullptr); }
};

void BM_DrawGroundItems(benchmark::State& state) {
    GroundScene scene;
    cocos2d::Node* root = cocos2d::Node::create();
    root->retain();
    cocos2d::RecordingRenderer renderer;
    std::vector<IMapGroundItem*> hovered;
    uint32_t now = 1000;
    for (auto _ : state) {
        // Advancing 16 ms per frame lets the effect animation move on during the run, so its
        // different frames are drawn.
        now += 16;
        // The list is filled anew by each frame's draw calls; uncleared, it could grow over the
        // whole run.
        hovered.clear();
        for (auto& item : scene.items)
            DrawGroundItem(*item, now, root, nullptr, item->m_nX * 48 - 24, item->m_nY * 32 + 16, 24.0f, 16.0f, hovered);
        renderer.beginFrame(cocos2d::Size(1280, 720), cocos2d::Rect(0, 0, 1280, 720));
        root->visit(&renderer, cocos2d::AffineTransform::IDENTITY);
        renderer.endFrame();
        benchmark::DoNotOptimize(renderer.getCommands().data());
        // The nodes belong to this frame alone. Left in place, they would be visited again along
        // with the next frame's.
        root->removeAllChildren();
    }
    // The root and the pooled nodes are let go while the scene, declared earlier, still holds the
    // images they draw.
    root->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}
BENCHMARK(BM_DrawGroundItems)->Unit(benchmark::kMicrosecond);

// Baseline: 500 sprites of the same ground images, placed once.
void BM_BareGroundQuads(benchmark::State& state) {
    GroundScene scene;
    cocos2d::Node* root = cocos2d::Node::create();
    root->retain();
    for (int i = 0; i < kGroundItems; ++i) {
        ZRImage* image = scene.fixture.res.GetItemPkgs()[2]->GetImage(i % 4);
        // An image that did not load is skipped, so the baseline would then hold fewer than 500
        // sprites.
        if (image == nullptr || image->m_texture == nullptr) continue;
        cocos2d::Sprite* s = cocos2d::Sprite::createWithTexture(image->m_texture);
        s->setPosition(static_cast<float>((i % 40) * 48), static_cast<float>((i / 40) * 32));
        // All sprites share one z order, so they are drawn in the order they were added.
        root->addChild(s, 0x210000);
    }
    cocos2d::RecordingRenderer renderer;
    for (auto _ : state) {
        renderer.beginFrame(cocos2d::Size(1280, 720), cocos2d::Rect(0, 0, 1280, 720));
        root->visit(&renderer, cocos2d::AffineTransform::IDENTITY);
        renderer.endFrame();
        benchmark::DoNotOptimize(renderer.getCommands().data());
    }
    root->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}
BENCHMARK(BM_BareGroundQuads)->Unit(benchmark::kMicrosecond);

}  // namespace
