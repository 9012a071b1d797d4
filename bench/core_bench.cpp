// The compression helpers against bare library calls on the same buffers; the
// helpers' extra work (windowed output, growth) should keep the ratio near 1.0.
#include <benchmark/benchmark.h>
#include <lz4.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "core/ZRCompress.h"

namespace {

// The fixed seed gives the same bytes in every run, so timings of separate runs can be compared.
std::vector<uint8_t> MakeInput(size_t n) {
    // Text-like data: a small alphabet with repeats, like configuration files.
    std::mt19937 rng(42);
    std::vector<uint8_t> v(n);
    // The literal has 15 characters, and index 15 picks its terminating zero, so all 16 values are
    // in range. Sixteen symbols drawn evenly need about 4 bits each, so deflate can bring the data
    // to roughly half.
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>("abcdefgh <>/=\"\n"[rng() % 16]);
    return v;
}

// One mebibyte, made on first use. The packed forms below are derived from it, so all benchmarks
// here handle the same data.
const std::vector<uint8_t>& Input() {
    static const std::vector<uint8_t> input = MakeInput(1 << 20);
    return input;
}

// Packed on the first call, an empty vector being the sign that this is still to do.
const std::vector<uint8_t>& Deflated() {
    static std::vector<uint8_t> packed;
    if (packed.empty()) DeflateBuffer(Input().data(), Input().size(), packed, 2);
    return packed;
}

const std::vector<char>& Lz4Block() {
    static std::vector<char> block;
    if (block.empty()) {
        // The bound is the largest size LZ4 can produce for this input, so compression cannot run
        // out of room.
        block.resize(static_cast<size_t>(LZ4_compressBound(static_cast<int>(Input().size()))));
        int n = LZ4_compress_default(reinterpret_cast<const char*>(Input().data()), block.data(),
                                     static_cast<int>(Input().size()), static_cast<int>(block.size()));
        // Cut to the true length, because LZ4_decompress_safe has to be told the exact size of the
        // block.
        block.resize(static_cast<size_t>(n));
    }
    return block;
}

void BM_InflateBuffer(benchmark::State& state) {
    // Kept outside the loop so that memory gained in one round can serve the next.
    std::vector<uint8_t> out;
    for (auto _ : state) {
        InflateBuffer(Deflated().data(), Deflated().size(), out, 2);
        benchmark::DoNotOptimize(out.data());
    }
    // Counts plain bytes, not packed ones, as the bare twin does, so the two rates compare
    // directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Input().size()));
}

void BM_BareInflate(benchmark::State& state) {
    // 1,024 bytes more than the data needs, so a single inflate call can deliver everything.
    std::vector<uint8_t> out(Input().size() + 1024);
    for (auto _ : state) {
        z_stream zs{};
        inflateInit(&zs);
        zs.next_in = const_cast<Bytef*>(Deflated().data());
        zs.avail_in = static_cast<uInt>(Deflated().size());
        zs.next_out = out.data();
        zs.avail_out = static_cast<uInt>(out.size());
        inflate(&zs, Z_SYNC_FLUSH);
        inflateEnd(&zs);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Input().size()));
}

void BM_DeflateBuffer(benchmark::State& state) {
    std::vector<uint8_t> out;
    for (auto _ : state) {
        DeflateBuffer(Input().data(), Input().size(), out, 2);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Input().size()));
}

void BM_BareDeflate(benchmark::State& state) {
    // compressBound covers the data, and the 64 bytes on top leave room for the marker that a full
    // flush appends.
    std::vector<uint8_t> out(compressBound(static_cast<uLong>(Input().size())) + 64);
    for (auto _ : state) {
        z_stream zs{};
        deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
        zs.next_in = const_cast<Bytef*>(Input().data());
        zs.avail_in = static_cast<uInt>(Input().size());
        zs.next_out = out.data();
        zs.avail_out = static_cast<uInt>(out.size());
        // A full flush writes out all the input but does not end the stream, so no closing
        // checksum follows. deflateEnd then discards the state.
        deflate(&zs, Z_FULL_FLUSH);
        deflateEnd(&zs);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Input().size()));
}

void BM_Lz4DecompressGrow(benchmark::State& state) {
    for (auto _ : state) {
        // The result is a new vector in each round, so allocation is part of what is timed, as it
        // is in the bare twin.
        std::vector<uint8_t> out =
            Lz4DecompressGrow(reinterpret_cast<const uint8_t*>(Lz4Block().data()), Lz4Block().size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Input().size()));
}

void BM_BareLz4Decompress(benchmark::State& state) {
    // Same allocation the helper makes on its first try (4x the block).
    for (auto _ : state) {
        std::vector<uint8_t> out(Lz4Block().size() * 4);
        // Matters for a block packed tighter than 4 to 1: 200,000 bytes would give 800,000, short
        // of the 1,048,576 needed.
        if (out.size() < Input().size()) out.resize(Input().size());
        int n = LZ4_decompress_safe(Lz4Block().data(), reinterpret_cast<char*>(out.data()),
                                    static_cast<int>(Lz4Block().size()), static_cast<int>(out.size()));
        // n is the decoded length, or negative if the block was bad or did not fit.
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Input().size()));
}

}  // namespace

// Benchmarks run in the order of registration, so each helper's row is followed by that of its
// bare twin.
BENCHMARK(BM_InflateBuffer);
BENCHMARK(BM_BareInflate);
BENCHMARK(BM_DeflateBuffer);
BENCHMARK(BM_BareDeflate);
BENCHMARK(BM_Lz4DecompressGrow);
BENCHMARK(BM_BareLz4Decompress);
