// Frame encode + decode (scrambler, LZ4 from 51 bytes on, header) for typical message
// sizes, against the two baselines of the same bytes: a bare LZ4 block round trip and
// two memcpy calls (what a frame without compression and scrambling would cost).
#include <benchmark/benchmark.h>
#include <lz4.h>

#include <cstring>
#include <random>
#include <vector>

#include "net/FrameFormat.h"

namespace {

// Message-like bytes: small integers, repeated ids and some noise, so LZ4 finds work.
std::vector<uint8_t> MessageBytes(size_t n)
{
    std::mt19937 rng(42);
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = (i % 16 < 10) ? uint8_t(i % 7) : uint8_t(rng() & 0x3F);
    return v;
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int n : {20, 51, 1024, 128 * 1024})
        b->Arg(n);
}

void BM_FrameEncodeDecode(benchmark::State& state)
{
    const std::vector<uint8_t> msg = MessageBytes(size_t(state.range(0)));
    std::vector<uint8_t> scratch, frame, decompression;
    std::vector<uint8_t> receive(zrnet::kReceiveBufferSize);
    uint16_t counter = 0;
    uint32_t selector = 0;
    for (auto _ : state) {
        zrnet::EncodeFrame(msg.data(), uint32_t(msg.size()), ++selector & 3, counter, scratch, frame);
        std::memcpy(receive.data(), frame.data(), frame.size());  // what recv does
        const uint8_t* out = nullptr;
        uint32_t outLength = 0, frameLength = 0;
        zrnet::ParseFrame(receive.data(), uint32_t(frame.size()), decompression, out, outLength, frameLength);
        benchmark::DoNotOptimize(out);
        benchmark::DoNotOptimize(outLength);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_FrameEncodeDecode)->Apply(Sizes);

void BM_BareLz4RoundTrip(benchmark::State& state)
{
    const std::vector<uint8_t> msg = MessageBytes(size_t(state.range(0)));
    std::vector<char> packed(size_t(LZ4_compressBound(int(msg.size())))), unpacked(msg.size());
    for (auto _ : state) {
        const int c = LZ4_compress_default(reinterpret_cast<const char*>(msg.data()), packed.data(), int(msg.size()),
                                           int(packed.size()));
        const int d = LZ4_decompress_safe(packed.data(), unpacked.data(), c, int(unpacked.size()));
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_BareLz4RoundTrip)->Apply(Sizes);

void BM_MemcpyRoundTrip(benchmark::State& state)
{
    const std::vector<uint8_t> msg = MessageBytes(size_t(state.range(0)));
    std::vector<uint8_t> a(msg.size()), b(msg.size());
    for (auto _ : state) {
        std::memcpy(a.data(), msg.data(), msg.size());
        benchmark::ClobberMemory();
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_MemcpyRoundTrip)->Apply(Sizes);

}  // namespace
