// Reading a 2,000-item package and building a 300-child component, each
// against a memcpy of the same bytes: the ratio is the reader's cost per byte
// over the cheapest possible pass.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "FuiPack.h"
#include "engine/CCAutoreleasePool.h"
#include "fairygui/ByteBuffer.h"
#include "fairygui/GObject.h"
#include "fairygui/UIPackage.h"

namespace {

// One atlas and 1999 images make the 2000 items, and each image also gets a sprite entry in the
// atlas.
std::vector<uint8_t> bigPackage() {
    fuipack::Package p;
    p.id = "bench001";
    p.name = "Bench";
    fuipack::Item atlas;
    atlas.type = 4;
    atlas.id = "atlas";
    atlas.file = "atlas.png";
    p.items.push_back(atlas);
    for (int i = 0; i < 1999; ++i) {
        fuipack::Item img;
        img.type = 0;
        img.id = "i";  // appended in place: g++ 12 at -O3 warns falsely on the prefix sum
        img.id += std::to_string(i);
        img.name = "image" + std::to_string(i);
        img.width = img.height = 16;
        p.items.push_back(img);
        // Lays the 16 x 16 sprites out 64 to a row: image 130 sits at x = 130 % 64 * 16 = 32 and y
        // = 130 / 64 * 16 = 32.
        p.sprites.push_back({img.id, "atlas", i % 64 * 16, i / 64 * 16, 16, 16});
    }
    return fuipack::writePackage(p);
}

// A package with a single component whose 300 children each have a position, a size and a relation
// entry, so building covers more than bare object creation.
std::vector<uint8_t> wideComponent() {
    fuipack::Package p;
    p.id = "bench002";
    p.name = "Wide";
    fuipack::Component c;
    c.width = 1000;
    c.height = 1000;
    for (int i = 0; i < 300; ++i) {
        fuipack::Child child;
        child.name = "c";  // appended in place, as above
        child.name += std::to_string(i);
        child.x = i;
        child.y = i;
        child.hasSize = true;
        child.width = child.height = 10;
        child.relations.push_back({-1, {{0, false}, {7, false}}});
        c.children.push_back(child);
    }
    fuipack::Item item;
    item.type = 3;
    item.id = "main";
    item.name = "Main";
    // The component is written against the string table of its own package, so this has to happen
    // before writePackage turns p into bytes.
    item.data = fuipack::writeComponent(p.strings, c);
    p.items.push_back(item);
    return fuipack::writePackage(p);
}

// Loads a package from a private copy of the bytes and returns it with one reference, which the
// caller must release.
fairygui::UIPackage* read(const std::vector<uint8_t>& bytes) {
    // The final true hands this copy to the ByteBuffer, so it is not deleted here and the caller's
    // bytes stay usable for the next round. The copy is part of the measured load time.
    char* copy = new char[bytes.size()];
    std::memcpy(copy, bytes.data(), bytes.size());
    fairygui::ByteBuffer buffer(copy, static_cast<int>(bytes.size()), true);
    auto* pkg = new fairygui::UIPackage();
    // Stops the whole run, since timing a package that failed to load would give a meaningless
    // number.
    if (!pkg->loadPackage(&buffer, "bench/none")) std::abort();
    return pkg;
}

void BM_Load2000Items(benchmark::State& state) {
    const std::vector<uint8_t> bytes = bigPackage();
    for (auto _ : state) {
        fairygui::UIPackage* pkg = read(bytes);
        benchmark::DoNotOptimize(pkg->getItems().size());
        pkg->release();
    }
    // Counts package bytes, as the memcpy below does, so the two throughputs give the cost ratio
    // directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Load2000Items);

void BM_MemcpyPackageBytes(benchmark::State& state) {
    const std::vector<uint8_t> bytes = bigPackage();
    std::vector<uint8_t> out(bytes.size());
    for (auto _ : state) {
        std::memcpy(out.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_MemcpyPackageBytes);

void BM_Build300Children(benchmark::State& state) {
    const std::vector<uint8_t> bytes = wideComponent();
    // Loaded once before the loop, so only the building of the component is timed.
    fairygui::UIPackage* pkg = read(bytes);
    fairygui::PackageItem* item = pkg->getItem("main");
    for (auto _ : state) {
        // Objects autoreleased during the round are let go when this pool leaves scope. That keeps
        // memory from growing over the rounds and makes the teardown part of the time.
        cocos2d::AutoreleasePool pool;
        benchmark::DoNotOptimize(pkg->createObject(item));
    }
    // Comes after the loop, when the pools of all rounds are already gone.
    pkg->release();
}
BENCHMARK(BM_Build300Children);

void BM_MemcpyComponentBytes(benchmark::State& state) {
    // Copies the whole package, not just the component's part. Neither this nor the build sets a
    // byte rate, so compare their times per iteration.
    const std::vector<uint8_t> bytes = wideComponent();
    std::vector<uint8_t> out(bytes.size());
    for (auto _ : state) {
        std::memcpy(out.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyComponentBytes);

}  // namespace
