// Lists on the headless engine (no GL): a virtual list of 10,000 items
// scrolled by one view per frame (the pane's per-frame step raises Scroll and
// the list refills its view from recycled objects), against setting the
// positions of the same number of objects in a bare loop; and the layout of a
// 500-item single-column list, against computing the same positions bare.
#include <benchmark/benchmark.h>


#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DemoLists.h"
#include "FuiPack.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCScheduler.h"
#include "fairygui/ByteBuffer.h"
#include "fairygui/GList.h"
#include "fairygui/ScrollPane.h"
#include "fairygui/UIPackage.h"
#include "testing/TempDir.h"

using namespace fairygui;

namespace {

constexpr int kVirtualItems = 10000;
constexpr float kViewHeight = 400;
constexpr float kItemHeight = 20;  // the demo's list item
constexpr int kVisible = static_cast<int>(kViewHeight / kItemHeight);
constexpr int kLayoutItems = 500;

const std::string& DemoPath() {
    // Removed with everything in it when the program ends.
    static const zrtest::TempDir dir{"list-bench"};
    static const std::string path = [] {
        std::string error;
        fuipack::writeDemo(dir.path(), &error);
        return (std::filesystem::path(dir.path()) / "Demo").string();
    }();
    return path;
}

void MakeScroll(GComponent* c) {
    fuipack::Strings strings;
    fuipack::ScrollSetup setup;
    setup.barDisplay = 3;
    fuipack::Bytes b = fuipack::scrollBlock(strings, setup);
    std::vector<char> bytes(b.v.begin(), b.v.end());
    ByteBuffer buffer(bytes.data(), static_cast<int>(bytes.size()), false);
    c->createScrollPane(&buffer);
}

// `count` plain objects, each retained (released by the caller).
std::vector<GObject*> RetainedObjects(int count) {
    std::vector<GObject*> objects;
    for (int i = 0; i < count; ++i) {
        GObject* obj = GObject::create();
        obj->retain();
        objects.push_back(obj);
    }
    return objects;
}

// The bare placement of a view's worth of objects from y down, an item apart.
void PlaceView(const std::vector<GObject*>& objects, float y) {
    for (int i = 0; i < kVisible; ++i) objects[static_cast<size_t>(i)]->setPosition(0, y + i * kItemHeight);
}

void Step() { cocos2d::Director::getInstance()->getScheduler()->update(1.0f / 60.0f); }

// A 10,000-item virtual list scrolled by one view per frame (the demo
// package added by the caller).
void ScrollVirtualList(benchmark::State& state) {
    GList* list = GList::create();
    list->retain();
    list->setSize(200, kViewHeight);
    MakeScroll(list);
    list->setDefaultItem("ui://Demo/ListItem");
    list->setVirtual();
    int rendered = 0;
    list->itemFiller = [&rendered](int, GObject*) { ++rendered; };
    list->setNumItems(kVirtualItems);
    const float maxY = kItemHeight * kVirtualItems - kViewHeight;
    float y = 0;
    for (auto _ : state) {
        y += kViewHeight;
        if (y > maxY) y = 0;
        list->getScrollPane()->setPosY(y);
        Step();
        benchmark::DoNotOptimize(list->getFirstItemIndex());
    }
    state.counters["rendered_per_frame"] =
        benchmark::Counter(static_cast<double>(rendered) / static_cast<double>(state.iterations()));
    list->release();
}

void BM_VirtualListScroll(benchmark::State& state) {
    cocos2d::AutoreleasePool pool;
    if (UIPackage::addPackage(DemoPath()) == nullptr) {
        state.SkipWithError("no demo package");
        return;
    }
    ScrollVirtualList(state);
    pool.clear();
    UIPackage::removeAllPackages();
}
BENCHMARK(BM_VirtualListScroll);

void BM_VirtualListScroll_BarePlacement(benchmark::State& state) {
    cocos2d::AutoreleasePool pool;
    const std::vector<GObject*> objects = RetainedObjects(kVisible);
    float y = 0;
    for (auto _ : state) {
        y += kViewHeight;
        PlaceView(objects, y);
        benchmark::DoNotOptimize(objects.front()->getY());
    }
    for (GObject* obj : objects) obj->release();
}
BENCHMARK(BM_VirtualListScroll_BarePlacement);

// The bare placement above only writes positions. Scrolling a virtual list by
// a whole view must also hand every newly shown item to the list's filler
// (the caller's function, once per item) and keep the list's children in item
// order as the recycled objects move from one end to the other; this is the
// bare loop doing that much more: per item, one move of the object to the end
// of a plain vector of the visible objects, one call of the same filler
// through a std::function, one position write (the view holds one object
// more than it renders per frame).
void BM_VirtualListScroll_BareRecycle(benchmark::State& state) {
    cocos2d::AutoreleasePool pool;
    std::vector<GObject*> objects = RetainedObjects(kVisible + 1);
    int rendered = 0;
    const std::function<void(int, GObject*)> filler = [&rendered](int, GObject*) { ++rendered; };
    float y = 0;
    int first = 0;
    for (auto _ : state) {
        y += kViewHeight;
        first += kVisible;
        for (int i = 0; i < kVisible; ++i) {  // rendered_per_frame of the list
            GObject* obj = objects.front();
            objects.erase(objects.begin());
            objects.push_back(obj);
            filler(first + i, obj);
            obj->setPosition(0, y + i * kItemHeight);
        }
        benchmark::DoNotOptimize(objects.front()->getY());
    }
    benchmark::DoNotOptimize(rendered);
    for (GObject* obj : objects) obj->release();
}
BENCHMARK(BM_VirtualListScroll_BareRecycle);

// A game's scheduler holds many entries besides a scrolling list's: other
// objects' update entries and timers that run on every frame. The scroll ends
// and arms its refresh timer on every frame; what that costs must not grow
// with them. The bare loop places the objects and makes the other entries'
// calls (what any frame has to do for them).
constexpr int kOtherUpdates = 300;
constexpr int kOtherTimers = 60;

void BM_VirtualListScroll_BusyScheduler(benchmark::State& state) {
    cocos2d::AutoreleasePool pool;
    if (UIPackage::addPackage(DemoPath()) == nullptr) {
        state.SkipWithError("no demo package");
        return;
    }
    cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
    std::vector<int> others(kOtherUpdates + kOtherTimers);
    int ticks = 0;
    for (int i = 0; i < kOtherUpdates; ++i)
        scheduler->scheduleUpdate([&ticks](float) { ++ticks; }, &others[static_cast<size_t>(i)], 0, false);
    for (int i = kOtherUpdates; i < kOtherUpdates + kOtherTimers; ++i)
        scheduler->schedule([&ticks](float) { ++ticks; }, &others[static_cast<size_t>(i)], 0.f, false, "tick");
    ScrollVirtualList(state);
    benchmark::DoNotOptimize(ticks);
    for (int& other : others) scheduler->unscheduleAllForTarget(&other);
    pool.clear();
    UIPackage::removeAllPackages();
}
BENCHMARK(BM_VirtualListScroll_BusyScheduler);

void BM_VirtualListScroll_BusyScheduler_BarePlacement(benchmark::State& state) {
    cocos2d::AutoreleasePool pool;
    const std::vector<GObject*> objects = RetainedObjects(kVisible);
    int ticks = 0;
    const std::vector<std::function<void(float)>> calls(kOtherUpdates + kOtherTimers,
                                                        [&ticks](float) { ++ticks; });
    float y = 0;
    for (auto _ : state) {
        y += kViewHeight;
        for (const auto& call : calls) call(1.0f / 60.0f);
        PlaceView(objects, y);
        benchmark::DoNotOptimize(objects.front()->getY());
    }
    benchmark::DoNotOptimize(ticks);
    for (GObject* obj : objects) obj->release();
}
BENCHMARK(BM_VirtualListScroll_BusyScheduler_BarePlacement);

void BM_ListLayout(benchmark::State& state) {
    cocos2d::AutoreleasePool pool;
    GList* list = GList::create();
    list->retain();
    list->setSize(200, kViewHeight);
    list->setLineGap(2);
    for (int i = 0; i < kLayoutItems; ++i) {
        GObject* obj = GObject::create();
        obj->setSize(150, kItemHeight);
        list->addChild(obj);
    }
    for (auto _ : state) {
        list->setBoundsChangedFlag();
        list->ensureBoundsCorrect();
        benchmark::DoNotOptimize(list->getChildAt(kLayoutItems - 1)->getY());
    }
    list->release();
    pool.clear();
}
BENCHMARK(BM_ListLayout);

void BM_ListLayout_BarePositions(benchmark::State& state) {
    std::vector<float> heights(kLayoutItems, kItemHeight);
    std::vector<float> ys(kLayoutItems);
    for (auto _ : state) {
        float curY = 0;
        for (int i = 0; i < kLayoutItems; ++i) {
            if (curY != 0) curY += 2;
            ys[static_cast<size_t>(i)] = curY;
            curY += heights[static_cast<size_t>(i)];
        }
        benchmark::DoNotOptimize(ys.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ListLayout_BarePositions);

}  // namespace
