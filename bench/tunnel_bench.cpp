// Control and node packets are scrambled on every send and unscrambled on every
// receive; the check value runs over every greeting. Each is measured against
// the cheapest pass over the same bytes (memcpy there and back, a byte sum).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "tunnel/TunnelPackets.h"

namespace {

std::vector<uint8_t> Bytes(size_t n)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>(i * 31 + 7);
    return v;
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int n : {124, 4096, 10240})
        b->Arg(n);
}

void BM_ScrambleUnscramble(benchmark::State& state)
{
    std::vector<uint8_t> data = Bytes(static_cast<size_t>(state.range(0)));
    uint64_t key = 0x1122334455667788ull;
    for (auto _ : state) {
        tunnel::scramblePacket(data.data(), data.size(), key);
        tunnel::unscramblePacket(data.data(), data.size(), key);
        benchmark::DoNotOptimize(data.data());
        ++key;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ScrambleUnscramble)->Apply(Sizes);

void BM_MemcpyBaseline(benchmark::State& state)
{
    std::vector<uint8_t> data = Bytes(static_cast<size_t>(state.range(0)));
    std::vector<uint8_t> other(data.size());
    for (auto _ : state) {
        std::memcpy(other.data(), data.data(), data.size());
        benchmark::ClobberMemory();
        std::memcpy(data.data(), other.data(), data.size());
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_MemcpyBaseline)->Apply(Sizes);

void BM_CheckValue88(benchmark::State& state)
{
    const std::vector<uint8_t> data = Bytes(88);
    for (auto _ : state)
        benchmark::DoNotOptimize(tunnel::checkValueWithout(data.data(), data.size(), 4));
}
BENCHMARK(BM_CheckValue88);

void BM_ByteSum88Baseline(benchmark::State& state)
{
    const std::vector<uint8_t> data = Bytes(88);
    for (auto _ : state) {
        uint32_t sum = 0;
        for (uint8_t b : data)
            sum += b;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ByteSum88Baseline);

}  // namespace
