/*
 * Times how long a synthetic map takes to decode from memory, once from plain bytes and once from
 * the packed form, each next to a baseline doing only the raw byte work. Both encodings come from
 * one helper, which builds them from the same cell pattern and hands out references, so a decode
 * and its baseline read identical bytes. Benchmarks fetch the bytes before their timed loop, which
 * keeps map building out of the results.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/ZRCompress.h"
#include "tools/map-writer/MapWriter.h"
#include "world/ZRMap.h"

namespace {

// A 1000 x 1000 map of 12-byte cells with varied contents.
const std::vector<uint8_t>& MapBytes(bool packed) {
    static const auto make = [](bool pack) {
        mapwriter::MapLayout layout;
        layout.width = 1000;
        layout.height = 1000;
        layout.cellSize = 12;
        layout.packed = pack;
        // The strides touch 334 columns by 143 rows, 47,762 of the 1,000,000 cells; the rest keep
        // the layout's initial values.
        for (int x = 0; x < 1000; x += 3)
            for (int y = 0; y < 1000; y += 7) {
                mapwriter::CellLayout& c = layout.at(x, y);
                c.backTile = static_cast<uint16_t>(x + y);
                c.object = static_cast<uint16_t>(x * 3);
                c.objectBlocked = (x + y) % 5 == 0;
            }
        return mapwriter::WriteMap(layout);
    };
    // Both statics are built on the first call, whichever form is asked for.
    static const std::vector<uint8_t> plain = make(false);
    static const std::vector<uint8_t> zipped = make(true);
    return packed ? zipped : plain;
}

void BM_DecodeMapPlain(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = MapBytes(false);
    for (auto _ : state) {
        MapHeader header;
        // Declared inside the loop, so allocating the cells is part of the measured time.
        std::vector<MapCell> cells;
        benchmark::DoNotOptimize(ZRMap::DecodeMapBytes(bytes.data(), bytes.size(), header, cells).ok);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

// Baseline: copying the same bytes once.
void BM_MemcpyPlain(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = MapBytes(false);
    std::vector<uint8_t> out(bytes.size());
    for (auto _ : state) {
        std::memcpy(out.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BM_DecodeMapPacked(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = MapBytes(true);
    for (auto _ : state) {
        MapHeader header;
        std::vector<MapCell> cells;
        benchmark::DoNotOptimize(ZRMap::DecodeMapBytes(bytes.data(), bytes.size(), header, cells).ok);
    }
}

// Baseline: inflating the same packed bytes alone.
void BM_InflatePacked(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = MapBytes(true);
    for (auto _ : state) {
        std::vector<uint8_t> out;
        // Inflating starts after the first four bytes, so the buffer must be longer than that.
        benchmark::DoNotOptimize(InflateBuffer(bytes.data() + 4, bytes.size() - 4, out, 0));
    }
}

}  // namespace

BENCHMARK(BM_DecodeMapPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeMapPacked)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflatePacked)->Unit(benchmark::kMillisecond);
