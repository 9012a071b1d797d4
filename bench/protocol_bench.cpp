#include <benchmark/benchmark.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "messages/CBaseMessage.h"
#include "messages/MsgActor.h"
#include "net/FrameFormat.h"
#include "play/ZRProtocol.h"

namespace {

constexpr int kRecords = 10000;

void BM_SpellRecords(benchmark::State& state) {
    ZRMagicRecords records;
    std::vector<int16_t> serials(kRecords);
    for (auto _ : state) {
        for (int i = 0; i < kRecords; ++i) records.Register(records.Acquire(), serials[size_t(i)], 1000);
        for (int i = 0; i < kRecords; ++i) benchmark::DoNotOptimize(records.Find(uint16_t(serials[size_t(i)])));
        for (int i = 0; i < kRecords; ++i) records.Release(uint16_t(serials[size_t(i)]));
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_SpellRecords);

void BM_BareMap(benchmark::State& state) {
    std::unordered_map<uint16_t, void*> map;
    std::vector<MagicRecord*> pool;
    for (int i = 0; i < kRecords; ++i) pool.push_back(new MagicRecord);
    for (auto _ : state) {
        for (int i = 0; i < kRecords; ++i) map[uint16_t(i)] = pool[size_t(i)];
        for (int i = 0; i < kRecords; ++i) benchmark::DoNotOptimize(map.find(uint16_t(i)));
        for (int i = 0; i < kRecords; ++i) map.erase(uint16_t(i));
    }
    for (MagicRecord* r : pool) delete r;
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_BareMap);

void BM_SendActionMessage(benchmark::State& state) {
    ZRProtocol protocol;
    uint32_t now = 0;
    for (auto _ : state) {
        CMSG_CLIENT_MOVE move;
        move.m_byDir = 2;
        move.m_nX = 11;
        move.m_nY = 10;
        ZRClientMessage message(1601006, int32_t(now));
        move.Write(message);
        protocol.SendActionMessage(now += 16, message);
        benchmark::DoNotOptimize(protocol.m_nActionTime);
    }
}
BENCHMARK(BM_SendActionMessage);

void BM_BareFrameEncode(benchmark::State& state) {
    uint16_t counter = 0;
    std::vector<uint8_t> scratch, frame;
    for (auto _ : state) {
        CMSG_CLIENT_MOVE move;
        move.m_byDir = 2;
        move.m_nX = 11;
        move.m_nY = 10;
        CBaseMessage message(1601006);
        move.Write(message);
        zrnet::EncodeFrame(message.GetData(), uint32_t(message.GetLength()), 0, counter, scratch, frame);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_BareFrameEncode);

}  // namespace

BENCHMARK_MAIN();
