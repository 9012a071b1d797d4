// Byte stream and message body speed, each against a memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "messages/CBTArray.h"
#include "messages/MsgActor.h"

namespace {

// 1,000 mixed fields: u8, i16, i32, u64, string, repeated.
void WriteMixed(CBTArray& s) {
    for (int i = 0; i < 200; ++i) {
        s.WriteUInt8(static_cast<uint8_t>(i));
        s.WriteInt16(static_cast<int16_t>(-i));
        s.WriteInt32(i * 1000);
        s.WriteUInt64(static_cast<uint64_t>(i) << 33);
        s.WriteString(std::string("name"));
    }
}

int64_t ReadMixed(CBTArray& s) {
    int64_t sum = 0;
    std::string text;
    for (int i = 0; i < 200; ++i) {
        sum += s.ReadUInt8();
        sum += s.ReadInt16();
        sum += s.ReadInt32();
        sum += static_cast<int64_t>(s.ReadUInt64() & 0xFF);
        s.ReadString(text);
        sum += static_cast<int64_t>(text.size());
    }
    return sum;
}

void BM_BTArrayWriteMixed(benchmark::State& state) {
    const uint8_t mode = static_cast<uint8_t>(state.range(0));
    CBTArray s;
    for (auto _ : state) {
        s.Reset(false);
        s.SetMode(mode);
        WriteMixed(s);
        benchmark::DoNotOptimize(s.GetData());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    state.SetBytesProcessed(state.iterations() * s.GetLength());
}
BENCHMARK(BM_BTArrayWriteMixed)->Arg(CBTArray::kModeFixed)->Arg(CBTArray::kModeVarint);

void BM_BTArrayReadMixed(benchmark::State& state) {
    const uint8_t mode = static_cast<uint8_t>(state.range(0));
    CBTArray src;
    src.SetMode(mode);
    WriteMixed(src);
    CBTArray s;
    for (auto _ : state) {
        s.Attach(src.GetData(), src.GetLength());
        s.SetMode(mode);
        benchmark::DoNotOptimize(ReadMixed(s));
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    state.SetBytesProcessed(state.iterations() * src.GetLength());
}
BENCHMARK(BM_BTArrayReadMixed)->Arg(CBTArray::kModeFixed)->Arg(CBTArray::kModeVarint);

CMSG_MS_MOVE SampleMove() {
    CMSG_MS_MOVE m;
    m.m_byDir = 3;
    m.m_nX = 312;
    m.m_nY = 287;
    m.m_feature.m_nValue0 = 1101;
    m.m_feature.m_nValue2 = 40;
    m.m_feature.m_nValue26 = 123456789;
    std::strcpy(m.m_feature.m_szText, "player");
    return m;
}

void BM_MoveWrite(benchmark::State& state) {
    const CMSG_MS_MOVE m = SampleMove();
    CBaseMessage msg(1702010);
    for (auto _ : state) {
        msg.Reset(false);
        m.Write(msg);
        benchmark::DoNotOptimize(msg.GetData());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MoveWrite);

void BM_MoveRead(benchmark::State& state) {
    CBaseMessage src(1702010);
    SampleMove().Write(src);
    CBaseMessage msg;
    CMSG_MS_MOVE m;
    for (auto _ : state) {
        msg.Attach(src.GetData(), src.GetLength());
        m.Read(msg);
        benchmark::DoNotOptimize(m.m_nX);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MoveRead);

// Baseline: copying the same bytes the move message occupies.
void BM_MoveMemcpyBaseline(benchmark::State& state) {
    CBaseMessage src(1702010);
    SampleMove().Write(src);
    std::vector<uint8_t> dst(static_cast<size_t>(src.GetLength()));
    for (auto _ : state) {
        std::memcpy(dst.data(), src.GetData(), dst.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MoveMemcpyBaseline);

void BM_MixedMemcpyBaseline(benchmark::State& state) {
    CBTArray src;
    WriteMixed(src);
    std::vector<uint8_t> dst(static_cast<size_t>(src.GetLength()));
    for (auto _ : state) {
        std::memcpy(dst.data(), src.GetData(), dst.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * src.GetLength());
}
BENCHMARK(BM_MixedMemcpyBaseline);

}  // namespace
