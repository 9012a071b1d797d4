// Event dispatch and bubbling against calling the same callables in a bare
// loop; the live-component check against a bare unordered_set lookup. The
// ratios show what the reentrancy guards and the registry cost per call.
#include <benchmark/benchmark.h>

#include <functional>
#include <unordered_set>
#include <vector>

#include "fairygui/GComponent.h"

using namespace fairygui;

namespace {

constexpr int kListeners = 10;
constexpr int kLevels = 10;

// Ten listeners on one event type, so a single dispatch runs ten callbacks. They hold hits by
// reference, and the object is released before hits goes out of scope.
void BM_Dispatch10Listeners(benchmark::State& state) {
    GObject* obj = new GObject();
    obj->init();
    int hits = 0;
    for (int i = 0; i < kListeners; ++i) obj->addEventListener(UIEventType::Click, [&hits](EventContext*) { ++hits; });
    for (auto _ : state) {
        obj->dispatchEvent(UIEventType::Click);
        benchmark::DoNotOptimize(hits);
    }
    obj->release();
}
BENCHMARK(BM_Dispatch10Listeners);

void BM_Bare10Callables(benchmark::State& state) {
    int hits = 0;
    std::vector<std::function<void(EventContext*)>> callables;
    for (int i = 0; i < kListeners; ++i) callables.emplace_back([&hits](EventContext*) { ++hits; });
    // One context reused for every call, so the loop pays only for the std::function calls.
    EventContext context;
    for (auto _ : state) {
        for (auto& c : callables) c(&context);
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_Bare10Callables);

// Each new component becomes the child of the one before, giving a chain ten deep with one
// listener per level. An event bubbled from the leaf therefore reaches ten callbacks, the same
// number as in the flat dispatch.
void BM_Bubble10Levels(benchmark::State& state) {
    std::vector<GComponent*> chain;
    for (int i = 0; i < kLevels; ++i) {
        auto* c = new GComponent();
        c->init();
        if (!chain.empty()) chain.back()->addChild(c);
        chain.push_back(c);
    }
    int hits = 0;
    for (GComponent* c : chain) c->addEventListener(UIEventType::Click, [&hits](EventContext*) { ++hits; });
    GComponent* leaf = chain.back();
    for (auto _ : state) {
        leaf->bubbleEvent(UIEventType::Click);
        benchmark::DoNotOptimize(hits);
    }
    // Every component came from new and has a reference of its own besides its parent's. Going
    // from the root down, a child outlives the end of its parent and is then released itself.
    for (GComponent* c : chain) c->release();
}
BENCHMARK(BM_Bubble10Levels);

void BM_LiveCheck(benchmark::State& state) {
    std::vector<GComponent*> components;
    for (int i = 0; i < 1000; ++i) {
        auto* c = new GComponent();
        c->init();
        components.push_back(c);
    }
    size_t i = 0;
    for (auto _ : state) {
        // Steps through all 1000 components in turn, so no single entry stays hot; every lookup is
        // a hit.
        benchmark::DoNotOptimize(IsLiveComponent(components[i++ % components.size()]));
    }
    for (GComponent* c : components) c->release();
}
BENCHMARK(BM_LiveCheck);

void BM_BareUnorderedSetLookup(benchmark::State& state) {
    std::vector<int*> keys;
    std::unordered_set<const void*> set;
    for (int i = 0; i < 1000; ++i) {
        // Separate heap allocations give keys that are scattered addresses, as the component
        // pointers are.
        keys.push_back(new int(i));
        set.insert(keys.back());
    }
    size_t i = 0;
    for (auto _ : state) {
        // Same stepping and modulo as in the live check, so that overhead cancels out in the
        // comparison.
        benchmark::DoNotOptimize(set.find(keys[i++ % keys.size()]) != set.end());
    }
    for (int* k : keys) delete k;
}
BENCHMARK(BM_BareUnorderedSetLookup);

}  // namespace
