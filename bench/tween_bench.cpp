// 1,000 running position tweens stepped once per frame by the tween engine
// (pass over the list, one step each, the property written into the object)
// against a bare loop doing the same easing and lerp over a float array. The
// ratio is what the pooled tweener, its callbacks and the writer cost. The
// same for the engine's action manager and its move actions.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/CCAction.h"
#include "engine/CCActionInterval.h"
#include "engine/CCNode.h"
#include "fairygui/EaseCurves.h"
#include "fairygui/GObject.h"
#include "fairygui/GTween.h"

using namespace fairygui;

namespace {

constexpr int kTweens = 1000;
// Long enough that no tween ends while the benchmark runs.
constexpr float kDuration = 1e9f;

void BM_TweenEngine1000Positions(benchmark::State& state) {
    TweenRegistry::clean();
    std::vector<GObject*> objects;
    for (int i = 0; i < kTweens; ++i) {
        auto* obj = new GObject();
        obj->init();
        objects.push_back(obj);
        TweenFactory::to(cocos2d::Vec2(0, 0), cocos2d::Vec2(100.0f + i, 50), kDuration)
            ->setTarget(obj, TweenProperty::Position);
    }
    for (auto _ : state) {
        TweenRegistry::update(1.0f / 60.0f);
        benchmark::DoNotOptimize(objects[kTweens - 1]->getX());
    }
    TweenRegistry::clean();
    TweenRegistry::purgePool();
    for (GObject* obj : objects) obj->release();
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenEngine1000Positions);

void BM_BareEaseAndLerp1000(benchmark::State& state) {
    std::vector<float> start(kTweens * 2, 0.0f), end(kTweens * 2), out(kTweens * 2);
    std::vector<float> elapsed(kTweens, 0.0f);
    for (int i = 0; i < kTweens; ++i) {
        end[static_cast<size_t>(i) * 2] = 100.0f + i;
        end[static_cast<size_t>(i) * 2 + 1] = 50;
    }
    for (auto _ : state) {
        for (int i = 0; i < kTweens; ++i) {
            elapsed[static_cast<size_t>(i)] += 1.0f / 60.0f;
            const float f = EaseCurves::evaluate(EaseKind::QuadOut, elapsed[static_cast<size_t>(i)], kDuration, 1.70158f, 0);
            for (int k = 0; k < 2; ++k) {
                const size_t j = static_cast<size_t>(i) * 2 + static_cast<size_t>(k);
                out[j] = start[j] + (end[j] - start[j]) * f;
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_BareEaseAndLerp1000);

// The bare loop above writes its results into a float array, but a position
// tween must put each value into its object through the object's setter (the
// object then moves its node). This is the same easing and lerp written into
// 1,000 toolkit objects the way any caller moves them: the ratio to it is what
// the tween engine itself costs.
void BM_BareEaseAndLerpIntoObjects1000(benchmark::State& state) {
    std::vector<GObject*> objects;
    std::vector<float> end(kTweens * 2), elapsed(kTweens, 0.0f);
    for (int i = 0; i < kTweens; ++i) {
        auto* obj = new GObject();
        obj->init();
        objects.push_back(obj);
        end[static_cast<size_t>(i) * 2] = 100.0f + i;
        end[static_cast<size_t>(i) * 2 + 1] = 50;
    }
    for (auto _ : state) {
        for (int i = 0; i < kTweens; ++i) {
            const auto n = static_cast<size_t>(i);
            elapsed[n] += 1.0f / 60.0f;
            const float f = EaseCurves::evaluate(EaseKind::QuadOut, elapsed[n], kDuration, 1.70158f, 0);
            objects[n]->setPosition(end[n * 2] * f, end[n * 2 + 1] * f);
        }
        benchmark::DoNotOptimize(objects[kTweens - 1]->getX());
    }
    for (GObject* obj : objects) obj->release();
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_BareEaseAndLerpIntoObjects1000);

// The engine's action manager stepping 1,000 running move actions on 1,000
// nodes, against a bare loop doing the same position writes into the nodes.
void BM_ActionManager1000Moves(benchmark::State& state) {
    auto* manager = new cocos2d::ActionManager();
    std::vector<cocos2d::Node*> nodes;
    for (int i = 0; i < kTweens; ++i) {
        auto* node = new cocos2d::Node();
        nodes.push_back(node);
        manager->addAction(cocos2d::MoveBy::create(kDuration, cocos2d::Vec2(100.0f + i, 50)), node, false);
    }
    for (auto _ : state) {
        manager->update(1.0f / 60.0f);
        benchmark::DoNotOptimize(nodes[kTweens - 1]->getPositionX());
    }
    manager->release();
    for (cocos2d::Node* node : nodes) node->release();
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_ActionManager1000Moves);

void BM_BareMovePositionWrites1000(benchmark::State& state) {
    std::vector<cocos2d::Node*> nodes;
    std::vector<float> elapsed(kTweens, 0.0f);
    for (int i = 0; i < kTweens; ++i) nodes.push_back(new cocos2d::Node());
    for (auto _ : state) {
        for (int i = 0; i < kTweens; ++i) {
            float& e = elapsed[static_cast<size_t>(i)];
            e += 1.0f / 60.0f;
            const float t = e / kDuration;
            nodes[static_cast<size_t>(i)]->setPosition(cocos2d::Vec2((100.0f + i) * t, 50 * t));
        }
        benchmark::DoNotOptimize(nodes[kTweens - 1]->getPositionX());
    }
    for (cocos2d::Node* node : nodes) node->release();
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_BareMovePositionWrites1000);

}  // namespace
