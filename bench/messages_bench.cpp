// Byte stream and message body speed, each against a memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "messages/CBTArray.h"
#include "messages/MessageRegistry.h"
#include "messages/MsgActor.h"

namespace {

// 1,000 mixed fields: u8, i16, i32, u64, string, repeated.
void WriteMixed(CBTArray& s) {
    // Five fields in each of 200 rounds give the 1,000 items the benchmarks count. Round 3 writes
    // 3, -3, 3000, 3 << 33 and "name".
    for (int i = 0; i < 200; ++i) {
        s.WriteUInt8(static_cast<uint8_t>(i));
        s.WriteInt16(static_cast<int16_t>(-i));
        s.WriteInt32(i * 1000);
        // The shift makes nonzero values wider than 32 bits: at seven bits a byte, 1 << 33 needs
        // five varint bytes and 199 << 33 needs six.
        s.WriteUInt64(static_cast<uint64_t>(i) << 33);
        s.WriteString(std::string("name"));
    }
}

// Reads the fields in exactly the order and types WriteMixed wrote them; a change to one needs the
// same change in the other. The sum uses every value, so the compiler cannot drop a read.
int64_t ReadMixed(CBTArray& s) {
    int64_t sum = 0;
    std::string text;
    for (int i = 0; i < 200; ++i) {
        sum += s.ReadUInt8();
        sum += s.ReadInt16();
        sum += s.ReadInt32();
        // The written values are multiples of 2^33, so their low byte is 0 and this adds nothing
        // to the sum.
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
        // Set again after each Reset, so the loop does not depend on whether Reset keeps the mode.
        s.SetMode(mode);
        WriteMixed(s);
        benchmark::DoNotOptimize(s.GetData());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    // After the loop the stream still holds the last pass, so its length is the byte count of one
    // iteration.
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
        // Attaching again in each iteration starts the reading from the first byte. src stays
        // alive throughout, and the mode set next must be the one it was written with.
        s.Attach(src.GetData(), src.GetLength());
        s.SetMode(mode);
        benchmark::DoNotOptimize(ReadMixed(s));
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    state.SetBytesProcessed(state.iterations() * src.GetLength());
}
BENCHMARK(BM_BTArrayReadMixed)->Arg(CBTArray::kModeFixed)->Arg(CBTArray::kModeVarint);

// The smallest value whose varint takes len bytes (5 for one byte).
uint64_t FirstValueOfLength(int len) { return len == 1 ? 5 : 1ull << (7 * (len - 1)); }

// 1,000 unsigned varints of one byte length each (1 to 10 bytes), read one by
// one: the decoder alone, per value.
void BM_VarintReadByLength(benchmark::State& state) {
    const uint64_t base = FirstValueOfLength(static_cast<int>(state.range(0)));
    CBTArray src;
    src.SetMode(CBTArray::kModeVarint);
    // Adding 0 to 99 never changes the encoded length: one byte covers 5 to 104, below the limit
    // of 128, and two bytes 128 to 227. For ten bytes the base is 1 << 63, and adding 99 does not
    // overflow.
    for (int i = 0; i < 1000; ++i) src.WriteUInt64(base + static_cast<uint64_t>(i % 100));
    CBTArray s;
    for (auto _ : state) {
        s.Attach(src.GetData(), src.GetLength());
        s.SetMode(CBTArray::kModeVarint);
        uint64_t sum = 0;
        for (int i = 0; i < 1000; ++i) sum += s.ReadUInt64();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_VarintReadByLength)->Arg(1)->Arg(2)->Arg(3)->Arg(5)->Arg(10);

// A list of 1,000 16-bit values, all of one encoded length (1 to 3 bytes),
// read as a message list: blocks of one-, two- and three-byte values.
void BM_VarintListReadByLength(benchmark::State& state) {
    // Three bytes is the longest form a 16-bit value can need. Its base is 1 << 14 = 16384, so the
    // largest value, 16483, still fits the cast.
    const auto base = static_cast<uint16_t>(FirstValueOfLength(static_cast<int>(state.range(0))));
    std::vector<uint16_t> values;
    for (int i = 0; i < 1000; ++i) values.push_back(static_cast<uint16_t>(base + i % 100));
    CBTArray src;
    src.SetMode(CBTArray::kModeVarint);
    zrfields::Codec<std::vector<uint16_t>>::Write(src, values);
    CBTArray s;
    // Declared outside the loop, so after the first pass the vector can reuse its storage and the
    // timing is mainly decoding.
    std::vector<uint16_t> back;
    for (auto _ : state) {
        s.Attach(src.GetData(), src.GetLength());
        s.SetMode(CBTArray::kModeVarint);
        zrfields::Codec<std::vector<uint16_t>>::Read(s, back);
        benchmark::DoNotOptimize(back.data());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_VarintListReadByLength)->Arg(1)->Arg(2)->Arg(3);

// A short varint body (a strike, ten bytes or so): all of it lies within the
// last ten bytes of the data, where each value is checked byte by byte.
void BM_AttackRead(benchmark::State& state) {
    CMSG_MS_ATTACK a;
    a.m_byDir = 2;
    a.m_nX = 300;
    a.m_nY = -40;
    a.m_wSkillId = 12;
    a.m_nValue1 = 70000;
    CBaseMessage src(1702001);
    a.Write(src);
    CBaseMessage msg;
    CMSG_MS_ATTACK m;
    for (auto _ : state) {
        msg.Attach(src.GetData(), src.GetLength());
        m.Read(msg);
        benchmark::DoNotOptimize(m.m_nValue1);
    }
    // The header is subtracted, so the counter shows the size of the fields alone.
    state.counters["body_bytes"] = src.GetLength() - src.GetHeaderLength();
}
BENCHMARK(BM_AttackRead);

// A light move with a few fields set and the rest left at their defaults. The write, read and
// memcpy benchmarks all use it, so they handle the same message.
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
        // The message is reused and emptied before each write; otherwise every iteration would
        // append another body.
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

// Baseline: copying the same bytes the stream holds.
void CopyLoop(benchmark::State& state, const CBTArray& src) {
    // Allocated once before the loop, so only the copy is timed. ClobberMemory makes the compiler
    // treat the copied bytes as used, or it could remove the memcpy.
    std::vector<uint8_t> dst(static_cast<size_t>(src.GetLength()));
    for (auto _ : state) {
        std::memcpy(dst.data(), src.GetData(), dst.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * src.GetLength());
}

void BM_MoveMemcpyBaseline(benchmark::State& state) {
    CBaseMessage src(1702010);
    SampleMove().Write(src);
    CopyLoop(state, src);
}
BENCHMARK(BM_MoveMemcpyBaseline);

void BM_MixedMemcpyBaseline(benchmark::State& state) {
    // No SetMode here, so the bytes copied are those of the stream's default mode, and the size is
    // that of one pass of WriteMixed in that mode.
    CBTArray src;
    WriteMixed(src);
    CopyLoop(state, src);
}
BENCHMARK(BM_MixedMemcpyBaseline);

// A field-heavy move: every feature field present, lists and entries filled,
// sized so that the body is 999 bytes (about 1 KiB on the wire).
CMSG_MS_MOVE HeavyMove() {
    CMSG_MS_MOVE m;
    m.m_byDir = 5;
    m.m_nX = 1312;
    m.m_nY = -287;
    m.m_nValue1 = 700000;
    m.m_nValue2 = -300;
    m.m_nValue3 = 12000;
    ActorFeature& f = m.m_feature;
    f.m_nValue0 = 1101; f.m_nValue1 = -2; f.m_nValue2 = 40; f.m_nValue3 = 65536; f.m_nValue4 = 7;
    f.m_nValue5 = 123456; f.m_nValue6 = -99999; f.m_wValue7 = 300; f.m_nValue8 = 1 << 20;
    f.m_nValue9 = -1200; f.m_byValue10 = 200; f.m_wValue11 = 4000; f.m_wValue12 = 60000;
    f.m_byValue13 = 1; f.m_byValue14 = 2; f.m_byValue15 = 130; f.m_byValue16 = 4; f.m_byValue17 = 255;
    f.m_byValue18 = 6; f.m_wValue19 = 1000; f.m_wValue20 = 20000; f.m_byValue21 = 21; f.m_byValue22 = 22;
    f.m_dwValue23 = 0xDEADBEEF; f.m_byValue24 = 24; f.m_nValue25 = -25000000; f.m_nValue26 = 123456789012LL;
    f.m_nValue27 = 27; f.m_nValue28 = -28; f.m_nValue29 = -(1LL << 40);
    // The largest value is 39 * 1000 + 7 = 39007, which fits 16 bits.
    for (int i = 0; i < 40; ++i) f.m_vecValues.push_back(static_cast<uint16_t>(i * 1000 + 7));
    for (int i = 0; i < 30; ++i) f.m_vecPairs.emplace_back(i * 70001, -i * 3);
    for (int i = 0; i < 12; ++i) {
        ActorFeatureEntry e;
        e.m_nId = 5000 + i;
        e.m_strText = "effect-" + std::to_string(i);
        e.m_nField1 = i; e.m_nField2 = i * 300; e.m_nField3 = -i; e.m_nField4 = i << 16; e.m_nField5 = 5;
        e.m_nField6 = 600000; e.m_nField7 = -7; e.m_nField8 = 8 * i; e.m_nField9 = 99;
        f.m_vecEntries.push_back(e);
    }
    std::strcpy(f.m_szText, "a-player-name");
    f.m_nTail = 0x1122334455LL;
    // Pad with short list values until the body is exactly 999 bytes.
    for (;;) {
        // Each round writes the whole move into a fresh message to measure it, which is slow but
        // happens once, through HeavyMoveMessage. The test is >=, so the loop also ends if the
        // body is already past 999 or one more value adds more than a byte.
        CBaseMessage probe(1702010);
        m.Write(probe);
        const int32_t body = probe.GetLength() - probe.GetHeaderLength();
        if (body >= 999) break;
        f.m_vecValues.push_back(1);
    }
    return m;
}

// Built on the first call and then shared, so the padding loop above never runs inside a timed
// loop. The object is never deleted.
CBaseMessage& HeavyMoveMessage() {
    static CBaseMessage* msg = [] {
        auto* m = new CBaseMessage(1702010);
        HeavyMove().Write(*m);
        return m;
    }();
    return *msg;
}

// Reads into one CMSG_MS_MOVE over and over, so its lists can keep their storage between
// iterations. BM_Move1KiBReadRegistry gets a new body each time; the gap between the two shows
// what that costs.
void BM_Move1KiBReadReused(benchmark::State& state) {
    const CBaseMessage& src = HeavyMoveMessage();
    CBaseMessage msg;
    CMSG_MS_MOVE m;
    for (auto _ : state) {
        msg.Attach(src.GetData(), src.GetLength());
        m.Read(msg);
        benchmark::DoNotOptimize(m.m_feature.m_nTail);
    }
    state.counters["body_bytes"] = src.GetLength() - src.GetHeaderLength();
    state.SetBytesProcessed(state.iterations() * src.GetLength());
}
BENCHMARK(BM_Move1KiBReadReused);

void BM_Move1KiBReadRegistry(benchmark::State& state) {
    const CBaseMessage& src = HeavyMoveMessage();
    (void)MessageRegistry::Instance();
    // The registry was touched just above, so building it on first use is not counted in the first
    // iteration.
    CBaseMessage msg;
    for (auto _ : state) {
        msg.Attach(src.GetData(), src.GetLength());
        // The body is owned by this local and freed at the end of each iteration, so the time
        // includes destroying it.
        auto body = ReadMessageBody(msg);
        benchmark::DoNotOptimize(body.get());
    }
    state.SetBytesProcessed(state.iterations() * src.GetLength());
}
BENCHMARK(BM_Move1KiBReadRegistry);

void BM_Move1KiBMemcpy(benchmark::State& state) { CopyLoop(state, HeavyMoveMessage()); }
BENCHMARK(BM_Move1KiBMemcpy);

}  // namespace
