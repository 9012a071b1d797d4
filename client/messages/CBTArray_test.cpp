#include "messages/CBTArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "messages/MsgActor.h"
#include "messages/Records.h"

namespace {

std::vector<uint8_t> Bytes(const CBTArray& s) {
    return std::vector<uint8_t>(s.GetData(), s.GetData() + s.GetLength());
}

std::string ThrownText(const std::function<void()>& f) {
    try {
        f();
    } catch (const char* e) {
        return e;
    }
    return "";
}

using B = std::vector<uint8_t>;

struct WriteCase {
    const char* name;
    uint8_t mode;
    std::function<void(CBTArray&)> write;
    B expect;
};

TEST(CBTArray, GoldenBytesBothModes) {
    const std::vector<WriteCase> cases = {
        {"i32 -1 fixed", 0, [](CBTArray& s) { s.WriteInt32(-1); }, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"i32 -1 varint", 1, [](CBTArray& s) { s.WriteInt32(-1); }, {0x01}},
        {"u32 300 varint", 1, [](CBTArray& s) { s.WriteUInt32(300); }, {0xAC, 0x02}},
        {"u32 300 fixed", 0, [](CBTArray& s) { s.WriteUInt32(300); }, {0x2C, 0x01, 0, 0}},
        {"i64 -2 varint", 1, [](CBTArray& s) { s.WriteInt64(-2); }, {0x03}},
        {"i16 -1 varint", 1, [](CBTArray& s) { s.WriteInt16(-1); }, {0x01}},
        {"i16 -1 fixed", 0, [](CBTArray& s) { s.WriteInt16(-1); }, {0xFF, 0xFF}},
        {"u16 max varint", 1, [](CBTArray& s) { s.WriteUInt16(0xFFFF); }, {0xFF, 0xFF, 0x03}},
        {"count 300 fixed", 0, [](CBTArray& s) { s.WriteCount(300); }, {0x2C, 0x01}},
        {"count 300 varint", 1, [](CBTArray& s) { s.WriteCount(300); }, {0x2C, 0x01}},
        {"u8 varint raw", 1, [](CBTArray& s) { s.WriteUInt8(200); }, {200}},
        {"float raw varint", 1, [](CBTArray& s) { s.WriteFloat(1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
        {"u64 max varint", 1, [](CBTArray& s) { s.WriteUInt64(~0ull); },
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
        {"i64 fixed", 0, [](CBTArray& s) { s.WriteInt64(0x0102030405060708LL); }, {8, 7, 6, 5, 4, 3, 2, 1}},
        {"empty string fixed", 0, [](CBTArray& s) { s.WriteString(std::string()); }, {0, 0, 0, 0}},
        {"string varint", 1, [](CBTArray& s) { s.WriteString(std::string("ab")); }, {0x04, 'a', 'b'}},
        {"null cstring", 0, [](CBTArray& s) { s.WriteCString(nullptr); }, {0, 0, 0, 0}},
        {"cstring", 0, [](CBTArray& s) { s.WriteCString("hi"); }, {2, 0, 0, 0, 'h', 'i'}},
        {"bytes len 0", 0, [](CBTArray& s) { s.WriteBytes("x", 0); }, {}},
        {"i32 array16 varint", 1,
         [](CBTArray& s) {
             std::array<int32_t, 16> a{};
             a[0] = -1;
             s.WriteInt32Array16(a);
         },
         {16, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        CBTArray s;
        s.SetMode(c.mode);
        c.write(s);
        EXPECT_EQ(Bytes(s), c.expect) << c.name;
    }
}

TEST(CBTArray, RoundTripEveryPrimitiveBothModes) {
    for (uint8_t mode : {CBTArray::kModeFixed, CBTArray::kModeVarint}) {
        CBTArray s;
        s.SetMode(mode);
        s.WriteUInt8(0xAB);
        s.WriteInt16(-32768);
        s.WriteUInt16(65535);
        s.WriteInt32(INT32_MIN);
        s.WriteUInt32(0xFFFFFFFFu);
        s.WriteInt64(INT64_MIN);
        s.WriteUInt64(0x8000000000000001ull);
        s.WriteFloat(-2.5f);
        s.WriteCount(7);
        s.WriteString(std::string("a\0b", 3));
        s.WriteStringVector({"x", "", "yz"});
        s.WriteInt64Vector({-1, 5});
        s.WriteUInt64Vector({1, ~0ull});
        s.WriteInt32Vector({-7});
        EXPECT_EQ(s.ReadUInt8(), 0xAB);
        EXPECT_EQ(s.ReadInt16(), -32768);
        EXPECT_EQ(s.ReadUInt16(), 65535);
        EXPECT_EQ(s.ReadInt32(), INT32_MIN);
        EXPECT_EQ(s.ReadUInt32(), 0xFFFFFFFFu);
        EXPECT_EQ(s.ReadInt64(), INT64_MIN);
        EXPECT_EQ(s.ReadUInt64(), 0x8000000000000001ull);
        EXPECT_EQ(s.ReadFloat(), -2.5f);
        EXPECT_EQ(s.ReadCount(), 7);
        EXPECT_EQ(s.ReadStringValue(), std::string("a\0b", 3));
        std::vector<std::string> sv;
        s.ReadStringVector(sv);
        EXPECT_EQ(sv, (std::vector<std::string>{"x", "", "yz"}));
        std::vector<int64_t> iv;
        s.ReadInt64Vector(iv);
        EXPECT_EQ(iv, (std::vector<int64_t>{-1, 5}));
        std::vector<uint64_t> uv;
        s.ReadUInt64Vector(uv);
        EXPECT_EQ(uv, (std::vector<uint64_t>{1, ~0ull}));
        std::vector<int32_t> i32v;
        s.ReadInt32Vector(i32v);
        EXPECT_EQ(i32v, (std::vector<int32_t>{-7}));
        EXPECT_EQ(s.Remaining(), 0) << int(mode);
    }
}

TEST(CBTArray, ShortFixedReadYieldsZeroAndKeepsPosition) {
    CBTArray s;
    s.WriteUInt8(1);
    s.WriteUInt8(2);
    s.WriteUInt8(3);
    EXPECT_EQ(s.ReadInt32(), 0);
    EXPECT_EQ(s.ReadInt64(), 0);
    EXPECT_EQ(s.ReadFloat(), 0.0f);
    EXPECT_EQ(s.GetReadPos(), 0);
    EXPECT_EQ(s.ReadUInt8(), 1);
    EXPECT_EQ(s.ReadUInt16(), 0x0302);
    EXPECT_EQ(s.ReadUInt8(), 0);
}

TEST(CBTArray, ReadCountWithOneByteLeftTakesItAsLowByte) {
    CBTArray s;
    s.WriteUInt8(0x05);
    EXPECT_EQ(s.ReadCount(), 5);
    EXPECT_EQ(s.ReadCount(), 0);
}

TEST(CBTArray, VarintFailures) {
    const std::vector<std::pair<const char*, B>> cases = {
        {"80 80 at end", {0x80, 0x80}},
        {"no byte at all", {}},
    };
    for (const auto& [name, bytes] : cases) {
        CBTArray s;
        s.Assign(bytes.data(), static_cast<int32_t>(bytes.size()));
        s.SetMode(CBTArray::kModeVarint);
        EXPECT_EQ(ThrownText([&] { s.ReadUInt64(); }), "Variable-length int over 10 bytes.") << name;
        EXPECT_EQ(ThrownText([&] { s.ReadInt16(); }), "Variable-length int over 10 bytes.") << name;
    }
    // A long run of continuation bytes inside the data ends at the data's end.
    B many(5000, 0x80);
    CBTArray s;
    s.Attach(many.data(), static_cast<int32_t>(many.size()));
    s.SetMode(CBTArray::kModeVarint);
    EXPECT_EQ(ThrownText([&] { s.ReadUInt32(); }), "Variable-length int over 10 bytes.");
    // Bits above 63 are dropped, not wrapped into low bits.
    B eleven = {0x81, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01};
    CBTArray t;
    t.Assign(eleven.data(), static_cast<int32_t>(eleven.size()));
    t.SetMode(CBTArray::kModeVarint);
    EXPECT_EQ(t.ReadUInt64(), 1u);
    EXPECT_EQ(t.Remaining(), 0);
}

// Values with ten or more bytes after them take the unchecked path, values
// near the end the checked one: both must give the same value and length,
// whatever follows them (tails 0, 3, 5 and 16 put the end on both sides of
// the ten-byte window for every length).
TEST(CBTArray, VarintDecodeIsTheSameNearAndFarFromTheEnd) {
    const std::vector<std::pair<B, uint64_t>> cases = {
        {{0x00}, 0},
        {{0x7F}, 127},
        {{0x80, 0x01}, 128},
        {{0xFF, 0x7F}, 16383},
        {{0xE5, 0x8E, 0x26}, 624485},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, 0xFFFFFFFFull},
        {{0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, 1ull << 35},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, (1ull << 49) - 1},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, (1ull << 56) - 1},
        {{0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x08},
         1ull | 2ull << 7 | 3ull << 14 | 4ull << 21 | 5ull << 28 | 6ull << 35 | 7ull << 42 | 8ull << 49},
        {{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, 1ull << 56},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, ~0ull},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, ~0ull},  // bits past 63 dropped
        {{0x81, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x02}, 1},  // 12 bytes
    };
    for (const auto& [bytes, value] : cases) {
        for (size_t tail : {size_t{0}, size_t{3}, size_t{5}, size_t{16}}) {
            B data = bytes;
            data.insert(data.end(), tail, 0x05);
            CBTArray s;
            s.Attach(data.data(), static_cast<int32_t>(data.size()));
            s.SetMode(CBTArray::kModeVarint);
            EXPECT_EQ(s.ReadUInt64(), value) << bytes.size() << " bytes, tail " << tail;
            EXPECT_EQ(s.GetReadPos(), static_cast<int32_t>(bytes.size())) << bytes.size() << " bytes, tail " << tail;
            if (tail) {
                EXPECT_EQ(s.ReadUInt8(), 0x05);
            }
        }
    }
    // Signed readers unzigzag the same value on both paths.
    for (size_t tail : {size_t{0}, size_t{16}}) {
        B data = {0xE5, 0x8E, 0x26};  // 624485 -> -312243
        data.insert(data.end(), tail, 0);
        CBTArray s;
        s.Attach(data.data(), static_cast<int32_t>(data.size()));
        s.SetMode(CBTArray::kModeVarint);
        EXPECT_EQ(s.ReadInt32(), -312243);
    }
}

// A varint running out of data leaves the position at its own first byte.
TEST(CBTArray, VarintOverrunLeavesThePositionAtTheValue) {
    const B data = {0x05, 0x81, 0x82};
    CBTArray s;
    s.Attach(data.data(), 3);
    s.SetMode(CBTArray::kModeVarint);
    EXPECT_EQ(s.ReadUInt32(), 5u);
    EXPECT_EQ(ThrownText([&] { s.ReadInt64(); }), "Variable-length int over 10 bytes.");
    EXPECT_EQ(s.GetReadPos(), 1);
}

// What a varint at the start of bytes means, decoded the plain way: the value
// (bits past 63 dropped) and its length, or a length of 0 when the bytes end
// before a byte without the continuation bit.
struct PlainVarint {
    uint64_t value = 0;
    size_t length = 0;
};
PlainVarint DecodePlain(const B& bytes, size_t at) {
    PlainVarint r;
    for (size_t i = at, shift = 0; i < bytes.size(); ++i, shift += 7) {
        if (shift < 64) r.value |= static_cast<uint64_t>(bytes[i] & 0x7F) << shift;
        if ((bytes[i] & 0x80) == 0) {
            r.length = i - at + 1;
            return r;
        }
    }
    return PlainVarint{};
}

B EncodeVarint(uint64_t v) {
    B out;
    while (v >= 0x80) {
        out.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<uint8_t>(v));
    return out;
}

// Every length from 1 to 10 bytes, at the smallest and largest value of that
// length and a mixed pattern, at every distance from the end of the data from
// 0 to 12 bytes (both sides of the word and ten-byte windows), after a few
// leading bytes, with the bytes behind it either all clear or all with the
// continuation bit: each reader gives the value of the plain decode (its
// width and zigzag applied) and stops right after the value.
TEST(CBTArray, VarintEveryLengthAtEveryDistanceFromTheEnd) {
    std::vector<uint64_t> values;
    for (int len = 1; len <= 10; ++len) {
        const int bits = 7 * len < 64 ? 7 * len : 64;
        values.push_back(len == 1 ? 0 : 1ull << (7 * (len - 1)));                 // smallest of the length
        values.push_back(bits == 64 ? ~0ull : (1ull << bits) - 1);              // largest of the length
        values.push_back((0x5A3C96E1F0F1E2D3ull >> (64 - bits)) | (len == 1 ? 0 : 1ull << (7 * (len - 1))));
    }
    for (uint64_t v : values) {
        const B enc = EncodeVarint(v);
        for (size_t lead : {size_t{0}, size_t{1}, size_t{3}}) {
            for (size_t tail = 0; tail <= 12; ++tail) {
                for (uint8_t fill : {uint8_t{0x00}, uint8_t{0xFF}}) {
                    B data(lead, 0x7E);
                    data.insert(data.end(), enc.begin(), enc.end());
                    data.insert(data.end(), tail, fill);
                    const PlainVarint want = DecodePlain(data, lead);
                    ASSERT_EQ(want.value, v);
                    ASSERT_EQ(want.length, enc.size());
                    SCOPED_TRACE(testing::Message() << "value " << v << ", lead " << lead << ", tail " << tail
                                                    << ", fill " << int(fill));
                    auto check = [&](auto read, auto expect) {
                        CBTArray s;
                        s.Attach(data.data(), static_cast<int32_t>(data.size()));
                        s.SetMode(CBTArray::kModeVarint);
                        s.SetReadPos(static_cast<int32_t>(lead));
                        EXPECT_EQ(read(s), expect);
                        EXPECT_EQ(s.GetReadPos(), static_cast<int32_t>(lead + enc.size()));
                    };
                    check([](CBTArray& s) { return s.ReadUInt64(); }, v);
                    check([](CBTArray& s) { return s.ReadVarUInt64(); }, v);
                    check([](CBTArray& s) { return s.ReadInt64(); }, CBTArray::UnZigZag64(v));
                    check([](CBTArray& s) { return s.ReadUInt32(); }, static_cast<uint32_t>(v));
                    check([](CBTArray& s) { return s.ReadInt32(); }, CBTArray::UnZigZag32(static_cast<uint32_t>(v)));
                    check([](CBTArray& s) { return s.ReadUInt16(); }, static_cast<uint16_t>(v));
                    check([](CBTArray& s) { return s.ReadInt16(); },
                          static_cast<int16_t>(CBTArray::UnZigZag32(static_cast<uint32_t>(v))));
                }
            }
        }
    }
}

// Forms longer than needed (zero groups on top, up to and past ten bytes)
// read as the plain decode does, wherever the end of the data is.
TEST(CBTArray, VarintOverlongFormsReadToTheirLastByte) {
    const std::vector<std::pair<const char*, B>> cases = {
        {"0 in two", {0x80, 0x00}},
        {"127 in three", {0xFF, 0x80, 0x00}},
        {"1 in eight", {0x81, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}},
        {"0 in nine", {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}},
        {"0 in ten", {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}},
        {"1 in eleven", {0x81, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}},
        {"max then overflow groups", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"fifteen", {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x05}},
    };
    for (const auto& [name, enc] : cases) {
        for (size_t tail : {size_t{0}, size_t{1}, size_t{2}, size_t{7}, size_t{9}, size_t{16}}) {
            B data = enc;
            data.insert(data.end(), tail, 0x80);
            const PlainVarint want = DecodePlain(data, 0);
            ASSERT_EQ(want.length, enc.size()) << name;
            CBTArray s;
            s.Attach(data.data(), static_cast<int32_t>(data.size()));
            s.SetMode(CBTArray::kModeVarint);
            EXPECT_EQ(s.ReadUInt64(), want.value) << name << ", tail " << tail;
            EXPECT_EQ(s.GetReadPos(), static_cast<int32_t>(enc.size())) << name << ", tail " << tail;
        }
    }
}

// Two-, three- and four-byte forms with ten or more bytes behind them: every
// first and last byte, and middle bytes with few, mixed and all group bits.
// Read one after another, each reader gives the plain decode (its width and
// zigzag applied) and stops right after the form.
TEST(CBTArray, VarintShortFormsEveryFirstAndLastByte) {
    const B middles = {0x80, 0xAA, 0xD5, 0xFF};
    B data;
    std::vector<PlainVarint> want;
    auto add = [&](const B& form) {
        want.push_back(DecodePlain(form, 0));
        ASSERT_EQ(want.back().length, form.size());
        data.insert(data.end(), form.begin(), form.end());
    };
    for (int first = 0x80; first <= 0xFF; ++first) {
        for (int last = 0; last <= 0x7F; ++last) {
            const auto b0 = static_cast<uint8_t>(first);
            const auto bn = static_cast<uint8_t>(last);
            add({b0, bn});
            for (uint8_t m1 : middles) {
                add({b0, m1, bn});
                for (uint8_t m2 : middles) add({b0, m1, m2, bn});
            }
        }
    }
    data.insert(data.end(), 10, 0xFF);  // continuation bits: a length read too far shows
    auto check = [&](const char* name, auto read, auto expect) {
        SCOPED_TRACE(name);
        CBTArray s;
        s.Attach(data.data(), static_cast<int32_t>(data.size()));
        s.SetMode(CBTArray::kModeVarint);
        int32_t at = 0;
        for (const PlainVarint& w : want) {
            ASSERT_EQ(read(s), expect(w.value)) << "at " << at;
            at += static_cast<int32_t>(w.length);
            ASSERT_EQ(s.GetReadPos(), at);
        }
    };
    check("u64", [](CBTArray& s) { return s.ReadUInt64(); }, [](uint64_t v) { return v; });
    check("i64", [](CBTArray& s) { return s.ReadInt64(); }, [](uint64_t v) { return CBTArray::UnZigZag64(v); });
    check("u32", [](CBTArray& s) { return s.ReadUInt32(); }, [](uint64_t v) { return static_cast<uint32_t>(v); });
    check("i32", [](CBTArray& s) { return s.ReadInt32(); },
          [](uint64_t v) { return CBTArray::UnZigZag32(static_cast<uint32_t>(v)); });
    check("u16", [](CBTArray& s) { return s.ReadUInt16(); }, [](uint64_t v) { return static_cast<uint16_t>(v); });
    check("i16", [](CBTArray& s) { return s.ReadInt16(); },
          [](uint64_t v) { return static_cast<int16_t>(CBTArray::UnZigZag32(static_cast<uint32_t>(v))); });
}

// Every value cut short by the end of the data, at every length and after a
// few complete values: the read throws and leaves the position at the cut
// value's first byte, with the values before it read as written.
TEST(CBTArray, VarintCutByTheEndThrowsAtItsFirstByte) {
    for (int len = 2; len <= 12; ++len) {
        B value(static_cast<size_t>(len - 1), 0xC1);
        value.push_back(0x01);
        for (int keep = 1; keep < len; ++keep) {
            for (size_t before : {size_t{0}, size_t{1}, size_t{9}, size_t{12}}) {
                B data(before, 0x03);  // complete one-byte values (-2 as signed)
                data.insert(data.end(), value.begin(), value.begin() + keep);
                SCOPED_TRACE(testing::Message() << "length " << len << ", kept " << keep << ", before " << before);
                CBTArray s;
                s.Attach(data.data(), static_cast<int32_t>(data.size()));
                s.SetMode(CBTArray::kModeVarint);
                for (size_t i = 0; i < before; ++i) ASSERT_EQ(s.ReadInt32(), -2);
                EXPECT_EQ(ThrownText([&] { s.ReadInt16(); }), "Variable-length int over 10 bytes.");
                EXPECT_EQ(s.GetReadPos(), static_cast<int32_t>(before));
                EXPECT_EQ(ThrownText([&] { s.ReadUInt64(); }), "Variable-length int over 10 bytes.");
                EXPECT_EQ(s.GetReadPos(), static_cast<int32_t>(before));
            }
        }
    }
}

TEST(CBTArray, BoundCountKeepsCountsThatFitAndCutsTheRest) {
    struct Case {
        uint32_t count;
        int32_t minBytes;
        int32_t left;
        uint32_t expect;
    };
    const std::vector<Case> cases = {
        {12, 8, 96, 12},          {12, 8, 95, 11},       {0, 4, 10, 0},
        {5, 1, 0, 0},             {5, 0, 3, 3},          {5, -4, 3, 3},
        {0xFFFFFFFFu, 8, 100, 12}, {0xFFFFFFFFu, 1, 0x7FFFFFFF, 0x7FFFFFFF},
        {0x80000000u, 0x7FFFFFFF, 0x7FFFFFFF, 1}, {3, 4, -1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CBTArray::BoundCountTo(c.count, c.minBytes, c.left), c.expect)
            << c.count << " of " << c.minBytes << " in " << c.left;
    }
}

// Random bytes (about half with the continuation bit, in runs) read value by
// value until the data ends: every value, every position and the final
// failure are those of the plain decode. A list read over the same bytes
// gives what the single readers give.
TEST(CBTArray, VarintReadsOfRandomBytesMatchThePlainDecode) {
    uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int round = 0; round < 3000; ++round) {
        const size_t size = next() % 48;
        const uint64_t highOdds = next() % 4;  // 0: none, 3: mostly continuation
        B data(size);
        for (auto& b : data) {
            const uint64_t r = next();
            b = static_cast<uint8_t>((r & 0x7F) | ((r >> 8) % 4 < highOdds ? 0x80 : 0));
        }
        SCOPED_TRACE(testing::Message() << "round " << round << ", size " << size);
        CBTArray s;
        s.Attach(data.data(), static_cast<int32_t>(data.size()));
        s.SetMode(CBTArray::kModeVarint);
        size_t at = 0;
        for (;;) {
            const PlainVarint want = DecodePlain(data, at);
            if (want.length == 0) {
                EXPECT_EQ(ThrownText([&] { s.ReadInt64(); }), "Variable-length int over 10 bytes.");
                EXPECT_EQ(s.GetReadPos(), static_cast<int32_t>(at));
                break;
            }
            ASSERT_EQ(s.ReadUInt64(), want.value);
            at += want.length;
            ASSERT_EQ(s.GetReadPos(), static_cast<int32_t>(at));
        }

        // The same bytes as the elements of a 16-bit list of up to 40 values.
        B list = {static_cast<uint8_t>(next() % 41), 0};
        list.insert(list.end(), data.begin(), data.end());
        CBTArray one;
        one.Attach(list.data(), static_cast<int32_t>(list.size()));
        one.SetMode(CBTArray::kModeVarint);
        const uint32_t n = one.BoundCount(one.ReadCount(), 1);
        std::vector<int16_t> expect;
        std::string oneFailure;
        for (uint32_t i = 0; i < n && oneFailure.empty(); ++i) {
            oneFailure = ThrownText([&] { expect.push_back(one.ReadInt16()); });
        }
        CBTArray many;
        many.Attach(list.data(), static_cast<int32_t>(list.size()));
        many.SetMode(CBTArray::kModeVarint);
        std::vector<int16_t> back;
        const std::string manyFailure = ThrownText([&] { zrfields::Codec<std::vector<int16_t>>::Read(many, back); });
        EXPECT_EQ(manyFailure, oneFailure);
        EXPECT_EQ(many.GetReadPos(), one.GetReadPos());
        if (oneFailure.empty()) {
            EXPECT_EQ(back, expect);
        } else {
            // Elements before the failing one are already in place.
            ASSERT_GE(back.size(), expect.size());
            EXPECT_TRUE(std::equal(expect.begin(), expect.end(), back.begin()));
        }
    }
}

TEST(CBTArray, StringLimits) {
    // Length 8,388,609: throws and moves to the end.
    for (uint8_t mode : {CBTArray::kModeFixed, CBTArray::kModeVarint}) {
        CBTArray s;
        s.SetMode(mode);
        s.WriteInt32(8388609);
        s.WriteUInt8('x');
        EXPECT_EQ(ThrownText([&] { s.ReadStringValue(); }), "GetString Error nStringSize to big!");
        EXPECT_EQ(s.GetReadPos(), s.GetLength());
    }
    // Negative and zero lengths read as empty and consume the length only.
    CBTArray s;
    s.WriteInt32(-5);
    s.WriteInt32(0);
    s.WriteInt32(10);
    s.WriteBytes("abc", 3);
    EXPECT_EQ(s.ReadStringValue(), "");
    EXPECT_EQ(s.GetReadPos(), 4);
    EXPECT_EQ(s.ReadStringValue(), "");
    EXPECT_EQ(s.GetReadPos(), 8);
    // Missing bytes: empty string, position after the length.
    EXPECT_EQ(s.ReadStringValue(), "");
    EXPECT_EQ(s.GetReadPos(), 12);
}

TEST(CBTArray, ReadCharArrayCutsToCapacity) {
    CBTArray s;
    s.WriteString(std::string("abcdefghijklmnop"));
    s.WriteString(std::string("xy"));
    char buf[11];
    std::memset(buf, 'Z', sizeof buf);
    s.ReadCharArray(buf, 11);
    EXPECT_STREQ(buf, "abcdefghij");
    s.ReadCharArray(buf, 11);
    EXPECT_STREQ(buf, "xy");
    // Nothing of the longer text stays behind the terminator.
    EXPECT_TRUE(std::all_of(buf + 2, buf + 11, [](char ch) { return ch == 0; }));
    s.ReadCharArray(buf, 11);  // nothing left: empty text
    EXPECT_STREQ(buf, "");
}

// A char array read over an older, longer text, for texts of every copy size
// up to and past the capacity: the text, then nothing but zeros.
TEST(CBTArray, ReadCharArrayOverAnOldTextEveryLength) {
    constexpr int32_t kCap = 40;
    for (int32_t len : {0, 1, 3, 4, 7, 8, 15, 16, 17, 31, 38, 39, 40, 41, 64}) {
        SCOPED_TRACE(len);
        std::string text;
        for (int32_t i = 0; i < len; ++i) text.push_back(static_cast<char>('a' + i % 26));
        for (uint8_t mode : {CBTArray::kModeFixed, CBTArray::kModeVarint}) {
            CBTArray s;
            s.SetMode(mode);
            s.WriteString(text);
            char buf[kCap];
            std::memset(buf, 'Z', sizeof buf);
            s.ReadCharArray(buf, kCap);
            const size_t kept = std::min<size_t>(text.size(), kCap - 1);
            EXPECT_EQ(std::string(buf, kept), text.substr(0, kept));
            EXPECT_TRUE(std::all_of(buf + kept, buf + kCap, [](char ch) { return ch == 0; }));
            EXPECT_EQ(s.GetReadPos(), s.GetLength());
        }
    }
}

TEST(CBTArray, AttachIsReadOnlyUntilReset) {
    const uint8_t bytes[] = {1, 0, 0, 0};
    CBTArray s;
    s.WriteUInt8(9);
    s.Attach(bytes, 4);
    EXPECT_EQ(s.GetLength(), 4);
    const std::vector<std::function<void()>> writes = {
        [&] { s.WriteUInt8(1); },          [&] { s.WriteInt32(1); },
        [&] { s.WriteString(std::string("a")); }, [&] { s.WriteCount(1); },
        [&] { s.WriteBytes("a", 1); },     [&] { s.WriteFloat(1); },
        [&] { s.WriteStringVector({}); },  [&] { s.WriteInt64Array16({}); },
        [&] { s.WriteCString("a"); },      [&] { s.WriteVarUInt64(1); },
    };
    for (size_t i = 0; i < writes.size(); ++i) EXPECT_EQ(ThrownText(writes[i]), "错误调用") << i;
    EXPECT_EQ(s.GetLength(), 4);
    EXPECT_EQ(s.ReadInt32(), 1);
    s.Reset(false);
    s.WriteUInt8(7);
    EXPECT_EQ(Bytes(s), B{7});
}

TEST(CBTArray, ResetReleaseShrinksOnlyLargeStorage) {
    CBTArray small;
    B hundred(100, 1);
    small.WriteBytes(hundred.data(), 100);
    const size_t cap = small.Capacity();
    small.Reset(true);
    EXPECT_EQ(small.GetLength(), 0);
    EXPECT_EQ(small.Capacity(), cap);

    CBTArray big;
    B many(4000, 1);
    big.WriteBytes(many.data(), 4000);
    big.Reset(true);
    EXPECT_EQ(big.GetLength(), 0);
    EXPECT_EQ(big.Capacity(), 128u);

    CBTArray keep;
    keep.WriteBytes(many.data(), 4000);
    keep.Reset(false);
    EXPECT_GE(keep.Capacity(), 4000u);
}

TEST(CBTArray, FixedArraysKeepSixteenAndConsumeAll) {
    CBTArray s;
    s.WriteCount(20);
    for (int i = 0; i < 20; ++i) s.WriteInt64(i);
    s.WriteUInt8(0xEE);
    std::array<int64_t, 16> a{};
    s.ReadInt64Array16(a);
    EXPECT_EQ(a[15], 15);
    EXPECT_EQ(s.ReadUInt8(), 0xEE);

    CBTArray t;
    t.WriteCount(13);
    for (int i = 0; i < 13; ++i) t.WriteString(std::to_string(i));
    std::string arr[11];
    t.ReadStringArray(arr, 11);
    EXPECT_EQ(arr[10], "10");
    EXPECT_EQ(t.Remaining(), 0);
}

TEST(CBTArray, HostileCountsAreBoundedByBytesLeft) {
    CBTArray s;
    s.WriteCount(0xFFFF);
    s.WriteString(std::string("only"));
    std::vector<std::string> v;
    s.ReadStringVector(v);
    EXPECT_LE(v.size(), 2u);
    EXPECT_EQ(v[0], "only");

    CBTArray t;
    t.SetMode(CBTArray::kModeVarint);
    t.WriteCount(0xFFFF);
    t.WriteInt32(3);
    std::vector<int32_t> iv;
    t.ReadInt32Vector(iv);
    ASSERT_EQ(iv.size(), 1u);
    EXPECT_EQ(iv[0], 3);
}

TEST(CBTArray, TakeBytesAndSeek) {
    CBTArray s;
    s.WriteBytes("abcdef", 6);
    EXPECT_EQ(s.TakeBytes(7), nullptr);
    EXPECT_EQ(s.GetReadPos(), 0);
    const uint8_t* p = s.TakeBytes(2);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[1], 'b');
    s.SeekToBody();
    EXPECT_EQ(s.GetReadPos(), 0);
    char raw[8] = {'q'};
    EXPECT_FALSE(s.ReadRaw(raw, 8));
    EXPECT_EQ(raw[0], 'q');
    EXPECT_TRUE(s.ReadRaw(raw, 6));
    EXPECT_EQ(raw[5], 'f');
}

TEST(CBTArray, WriterRefusesStringsThatCannotBeRead) {
    CBTArray s;
    std::string huge(CBTArray::kMaxStringSize + 1, 'a');
    EXPECT_EQ(ThrownText([&] { s.WriteString(huge); }), "GetString Error nStringSize to big!");
    EXPECT_EQ(ThrownText([&] { s.WriteStringVector({"a", huge}); }), "GetString Error nStringSize to big!");
    EXPECT_EQ(s.GetLength(), 0);
}

// A list of varints is read eight one-byte values at a time where it can; the
// result must be what the single readers give, value by value, for runs that
// start and end anywhere around the eight-byte steps.
template <class E, class R>
void CheckVarintList(const std::vector<E>& values, R readOne) {
    CBTArray s;
    s.SetMode(CBTArray::kModeVarint);
    zrfields::Codec<std::vector<E>>::Write(s, values);
    s.WriteUInt8(0x2A);  // something after the list
    CBTArray one;
    one.Attach(s.GetData(), s.GetLength());
    one.SetMode(CBTArray::kModeVarint);
    const uint16_t n = one.ReadCount();
    std::vector<E> expect;
    for (uint16_t i = 0; i < n; ++i) expect.push_back(readOne(one));
    std::vector<E> back;
    zrfields::Codec<std::vector<E>>::Read(s, back);
    EXPECT_EQ(back, expect);
    EXPECT_EQ(back, values);
    EXPECT_EQ(s.GetReadPos(), one.GetReadPos());
    EXPECT_EQ(s.ReadUInt8(), 0x2A);
}

TEST(FieldLists, VarintListsReadAsTheSingleReadersDo) {
    for (size_t prefix : {0, 1, 5, 7, 8, 9}) {
        for (size_t ones : {0, 3, 8, 15, 16, 17, 40}) {
            std::vector<uint16_t> u16(prefix, 300);
            std::vector<int16_t> i16(prefix, -300);
            std::vector<uint32_t> u32(prefix, 70000);
            std::vector<int32_t> i32(prefix, -70000);
            std::vector<int64_t> i64(prefix, -(1LL << 40));
            std::vector<uint64_t> u64(prefix, ~0ull);
            for (size_t i = 0; i < ones; ++i) {
                u16.push_back(static_cast<uint16_t>(i % 128));
                i16.push_back(static_cast<int16_t>(static_cast<int>(i % 64) - 32));
                u32.push_back(static_cast<uint32_t>((i * 7) % 128));
                i32.push_back(static_cast<int32_t>(i % 64) - 32);  // one byte after zigzag
                i64.push_back(static_cast<int64_t>(i % 64) - 32);
                u64.push_back(i % 128);
            }
            u16.push_back(65535);
            i32.push_back(INT32_MIN);
            SCOPED_TRACE(testing::Message() << "prefix " << prefix << ", ones " << ones);
            CheckVarintList(u16, [](CBTArray& s) { return s.ReadUInt16(); });
            CheckVarintList(i16, [](CBTArray& s) { return s.ReadInt16(); });
            CheckVarintList(u32, [](CBTArray& s) { return s.ReadUInt32(); });
            CheckVarintList(i32, [](CBTArray& s) { return s.ReadInt32(); });
            CheckVarintList(i64, [](CBTArray& s) { return s.ReadInt64(); });
            CheckVarintList(u64, [](CBTArray& s) { return s.ReadUInt64(); });
        }
    }
}

// Runs of one-byte values of every value a byte can carry, broken by longer
// values at chosen places, read sixteen at a time where they can.
TEST(FieldLists, VarintListsWithLongValuesInsideRuns) {
    struct Case {
        size_t length;
        std::vector<size_t> longAt;  // indexes of the multi-byte values
    };
    const Case cases[] = {
        {16, {}}, {17, {}}, {31, {}}, {32, {}}, {50, {}},
        {16, {0}}, {16, {15}}, {20, {3}}, {33, {16}}, {33, {15, 16, 17}},
        {40, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}}, {48, {0, 18, 35, 47}},
    };
    for (const Case& c : cases) {
        std::vector<uint16_t> u16;
        std::vector<int16_t> i16;
        std::vector<uint32_t> u32;
        std::vector<int32_t> i32;
        for (size_t i = 0; i < c.length; ++i) {
            const bool isLong = std::find(c.longAt.begin(), c.longAt.end(), i) != c.longAt.end();
            const int step = static_cast<int>(i * 37 % 128);
            u16.push_back(static_cast<uint16_t>(isLong ? 128 + i * 300 : step));
            i16.push_back(static_cast<int16_t>(isLong ? -100 - static_cast<int>(i) : step - 64));
            u32.push_back(static_cast<uint32_t>(isLong ? 1u << (7 + i % 25) : static_cast<unsigned>(127 - step)));
            i32.push_back(isLong ? -(1 << (6 + i % 25)) - 1 : 63 - step);
        }
        SCOPED_TRACE(testing::Message() << "length " << c.length << ", long values " << c.longAt.size());
        CheckVarintList(u16, [](CBTArray& s) { return s.ReadUInt16(); });
        CheckVarintList(i16, [](CBTArray& s) { return s.ReadInt16(); });
        CheckVarintList(u32, [](CBTArray& s) { return s.ReadUInt32(); });
        CheckVarintList(i32, [](CBTArray& s) { return s.ReadInt32(); });
    }
}

// Runs of two- and three-byte values (read a block at a time where eight
// two-byte or five three-byte values line up) mixed with other lengths, at
// every alignment the cases give: each list must read as the single readers
// read it. Lengths are those of the encoded value (after zigzag for signed).
TEST(FieldLists, VarintListsWithRunsOfTwoAndThreeByteValues) {
    struct Case {
        const char* name;
        std::vector<int> lengths;
    };
    auto run = [](std::initializer_list<std::pair<int, int>> parts) {
        std::vector<int> v;
        for (auto [len, count] : parts) v.insert(v.end(), static_cast<size_t>(count), len);
        return v;
    };
    const Case cases[] = {
        {"two x40", run({{2, 40}})},
        {"three x40", run({{3, 40}})},
        {"one then two x16", run({{1, 1}, {2, 16}, {1, 20}})},
        {"two x7 then three", run({{2, 7}, {3, 1}, {2, 20}})},
        {"three x5 then one", run({{3, 5}, {1, 17}})},
        {"three x4 then two", run({{3, 4}, {2, 1}, {3, 12}, {1, 16}})},
        {"alternating", {2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"two x16 then four", run({{2, 16}, {4, 1}, {2, 16}, {3, 10}})},
        {"mixed like a move", run({{2, 17}, {3, 23}, {1, 40}})},
        {"runs at the end", run({{1, 16}, {2, 8}, {3, 5}})},
    };
    for (const Case& c : cases) {
        std::vector<uint16_t> u16;
        std::vector<int16_t> i16;
        std::vector<uint32_t> u32;
        std::vector<int32_t> i32;
        for (size_t i = 0; i < c.lengths.size(); ++i) {
            const int len = c.lengths[i];
            const uint32_t lo = len == 1 ? 0 : 1u << (7 * (len - 1));
            const uint32_t span = (1u << (7 * len)) - lo;
            const uint32_t u = lo + static_cast<uint32_t>(i * 2654435761u) % span;  // unsigned, len bytes
            const int32_t z = (u & 1) ? -static_cast<int32_t>(u >> 1) - 1 : static_cast<int32_t>(u >> 1);  // zigzag form is u
            u16.push_back(static_cast<uint16_t>(len <= 2 || u <= 0xFFFF ? u : 0xFFFF));
            i16.push_back(static_cast<int16_t>(len <= 2 ? z : (i % 2 ? -32768 : 32767)));
            u32.push_back(u);
            i32.push_back(z);
        }
        SCOPED_TRACE(c.name);
        CheckVarintList(u16, [](CBTArray& s) { return s.ReadUInt16(); });
        CheckVarintList(i16, [](CBTArray& s) { return s.ReadInt16(); });
        CheckVarintList(u32, [](CBTArray& s) { return s.ReadUInt32(); });
        CheckVarintList(i32, [](CBTArray& s) { return s.ReadInt32(); });
    }
}

// Two- and three-byte forms a writer never makes (overlong, or wider than the
// element) read in a block as they read one by one.
TEST(FieldLists, VarintBlocksOfOddFormsReadAsSingleValues) {
    const std::vector<std::vector<uint8_t>> forms = {
        {0x85, 0x00}, {0x80, 0x00}, {0xFF, 0x7F}, {0x81, 0x01},
        {0xFF, 0xFF, 0x7F}, {0x80, 0x80, 0x00}, {0x80, 0x80, 0x40}, {0xAA, 0xD5, 0x2A},
    };
    for (const auto& form : forms) {
        B bytes = {40, 0};  // raw count: 40 values of this form
        for (int i = 0; i < 40; ++i) bytes.insert(bytes.end(), form.begin(), form.end());
        bytes.push_back(0x2A);
        auto check = [&](auto tag, auto readOne) {
            using E = decltype(tag);
            CBTArray one;
            one.Attach(bytes.data(), static_cast<int32_t>(bytes.size()));
            one.SetMode(CBTArray::kModeVarint);
            std::vector<E> expect(one.ReadCount());
            for (E& e : expect) e = readOne(one);
            CBTArray s;
            s.Attach(bytes.data(), static_cast<int32_t>(bytes.size()));
            s.SetMode(CBTArray::kModeVarint);
            std::vector<E> back;
            zrfields::Codec<std::vector<E>>::Read(s, back);
            EXPECT_EQ(back, expect) << "form of " << form.size() << " bytes, first " << int{form[0]};
            EXPECT_EQ(s.GetReadPos(), one.GetReadPos());
        };
        check(uint16_t{}, [](CBTArray& s) { return s.ReadUInt16(); });
        check(int16_t{}, [](CBTArray& s) { return s.ReadInt16(); });
        check(uint32_t{}, [](CBTArray& s) { return s.ReadUInt32(); });
        check(int32_t{}, [](CBTArray& s) { return s.ReadInt32(); });
    }
}

// A list read over one that held more (and longer) elements equals the same
// list read into an empty one, in both modes; the position matches too.
template <class V>
void CheckReadOver(const V& before, const V& after) {
    for (uint8_t mode : {CBTArray::kModeFixed, CBTArray::kModeVarint}) {
        SCOPED_TRACE(testing::Message() << "mode " << int{mode});
        CBTArray first;
        first.SetMode(mode);
        zrfields::Codec<V>::Write(first, before);
        CBTArray second;
        second.SetMode(mode);
        zrfields::Codec<V>::Write(second, after);
        second.WriteUInt8(0x2A);

        V reused;
        zrfields::Codec<V>::Read(first, reused);
        ASSERT_EQ(reused, before);
        zrfields::Codec<V>::Read(second, reused);

        CBTArray again;
        again.Attach(second.GetData(), second.GetLength());
        again.SetMode(mode);
        V fresh;
        zrfields::Codec<V>::Read(again, fresh);
        EXPECT_EQ(reused, fresh);
        EXPECT_EQ(reused, after);
        EXPECT_EQ(second.GetReadPos(), again.GetReadPos());
        EXPECT_EQ(second.ReadUInt8(), 0x2A);
    }
}

ActorFeatureEntry Entry(int32_t id, const std::string& text) {
    ActorFeatureEntry e;
    e.m_nId = id;
    e.m_strText = text;
    e.m_nField1 = id + 1;
    e.m_nField4 = -id;
    e.m_nField9 = id * 1000;
    return e;
}

TEST(FieldLists, ListsReadOverLongerOnesHoldNothingStale) {
    const std::string big(40, 'q');  // beyond the string's own small buffer
    using Strings = std::vector<std::string>;
    CheckReadOver(Strings{big, "abcdef", "", "xyz"}, Strings{"ab", "", "0123456789abcdef0123456789"});
    CheckReadOver(Strings{"abcdef", "ghijkl"}, Strings{"abcdef", "gh"});
    CheckReadOver(Strings{"a", "b", "c"}, Strings{});

    using Entries = std::vector<ActorFeatureEntry>;
    CheckReadOver(Entries{Entry(1, big), Entry(2, "two"), Entry(3, "three")}, Entries{Entry(9, "n")});
    CheckReadOver(Entries{Entry(1, "")}, Entries{Entry(-5, big), Entry(6, "")});
    CheckReadOver(Entries{Entry(1, "x"), Entry(2, "y")}, Entries{});

    using Nested = std::vector<std::vector<int32_t>>;
    CheckReadOver(Nested{{1, 2, 3, 70000}, {4}, {5, 6}}, Nested{{-1}, {}});
    using Named = std::vector<std::pair<int32_t, std::string>>;
    CheckReadOver(Named{{1, big}, {2, "bb"}}, Named{{3, "c"}});
    using Pairs = std::vector<std::pair<int32_t, int32_t>>;
    CheckReadOver(Pairs{{1, 2}, {3, 4}, {5, 6}}, Pairs{{-7, 8}});
    CheckReadOver(std::vector<uint16_t>(40, 300), std::vector<uint16_t>{1, 2, 3});

    // A whole move body: a short feature read into the object that held the
    // heavy one.
    CMSG_MS_MOVE heavy;
    heavy.m_nX = 300;
    heavy.m_feature.m_vecValues.assign(30, 9000);
    heavy.m_feature.m_vecPairs.assign(5, {70000, -3});
    heavy.m_feature.m_vecEntries = {Entry(1, big), Entry(2, "two"), Entry(3, "three")};
    std::strcpy(heavy.m_feature.m_szText, "a-long-player-name");
    CMSG_MS_MOVE light;
    light.m_nY = -4;
    light.m_feature.m_vecValues = {1};
    light.m_feature.m_vecEntries = {Entry(7, "tw")};
    std::strcpy(light.m_feature.m_szText, "ab");
    CBaseMessage heavyMsg(1702010);
    heavy.Write(heavyMsg);
    CBaseMessage lightMsg(1702010);
    light.Write(lightMsg);

    CMSG_MS_MOVE reused;
    CBaseMessage in;
    in.Attach(heavyMsg.GetData(), heavyMsg.GetLength());
    reused.Read(in);
    in.Attach(lightMsg.GetData(), lightMsg.GetLength());
    reused.Read(in);
    CMSG_MS_MOVE fresh;
    CBaseMessage in2;
    in2.Attach(lightMsg.GetData(), lightMsg.GetLength());
    fresh.Read(in2);
    EXPECT_TRUE(reused.m_feature == fresh.m_feature);
    EXPECT_EQ(reused.m_nX, fresh.m_nX);
    EXPECT_EQ(reused.m_nY, fresh.m_nY);
    EXPECT_EQ(in.GetReadPos(), in2.GetReadPos());
}

// Strings read over a string that held something: the same value and position
// as a read into an empty string, whatever the lengths and the bytes left.
TEST(CBTArray, StringReadOverAnOldValue) {
    struct Case {
        const char* name;
        std::string old;
        B body;   // the string as on the wire (varint mode)
        int32_t tail;  // bytes after it
    };
    const std::string big(40, 'q');
    const Case cases[] = {
        {"shorter, far from the end", "abcdefgh", {6, 'x', 'y', 'z'}, 16},
        {"same length", "abc", {6, 'x', 'y', 'z'}, 16},
        {"same length, five", "abcde", {10, 'v', 'w', 'x', 'y', 'z'}, 16},
        {"same length, twelve", "abcdefghijkl", {24, '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B'}, 16},
        {"same length, sixteen", std::string(16, 'r'),
         {32, '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'}, 0},
        {"same length, twenty", std::string(20, 'r'),
         {40, '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'}, 16},
        {"shorter, from a long one", big, {6, 'x', 'y', 'z'}, 16},
        {"longer", "ab", {6, 'x', 'y', 'z'}, 16},
        {"old beyond the small buffer", big, {6, 'x', 'y', 'z'}, 16},
        {"empty", "abc", {0}, 16},
        {"negative length", "abc", {1, 'x'}, 16},
        {"near the end", "abcdefgh", {6, 'x', 'y', 'z'}, 0},
        {"length past the data", "abcdefgh", {10, 'x', 'y'}, 0},
        {"two-byte length", std::string(70, 'a'), {}, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        B bytes = c.body;
        if (bytes.empty()) {
            CBTArray w;
            w.SetMode(CBTArray::kModeVarint);
            w.WriteString(std::string(65, 'b'));
            bytes = Bytes(w);
        }
        bytes.insert(bytes.end(), static_cast<size_t>(c.tail), 0x55);
        CBTArray over;
        over.Attach(bytes.data(), static_cast<int32_t>(bytes.size()));
        over.SetMode(CBTArray::kModeVarint);
        std::string kept = c.old;
        over.ReadString(kept);
        CBTArray plain;
        plain.Attach(bytes.data(), static_cast<int32_t>(bytes.size()));
        plain.SetMode(CBTArray::kModeVarint);
        std::string fresh;
        plain.ReadString(fresh);
        EXPECT_EQ(kept, fresh);
        EXPECT_EQ(kept.c_str()[kept.size()], '\0');
        EXPECT_EQ(over.GetReadPos(), plain.GetReadPos());
    }
}

// A string whose length cannot be read (cut varint, over the limit) throws and
// leaves the old text empty, as it always has.
TEST(CBTArray, FailedStringReadEmptiesTheOldValue) {
    const B cut = {0x80};
    const B tooBig = {0x80, 0x80, 0x80, 0x10, 0x00};  // 2^25 after zigzag: 16 MiB
    for (const B* body : {&cut, &tooBig}) {
        CBTArray s;
        s.Attach(body->data(), static_cast<int32_t>(body->size()));
        s.SetMode(CBTArray::kModeVarint);
        std::string kept = "old text";
        EXPECT_THROW(s.ReadString(kept), const char*);
        EXPECT_EQ(kept, "");
    }
}

// A record cut inside a value: the fields before it keep what was read, the
// throw leaves the position at the value's first byte, and a varint body hands
// the stream back in fixed mode.
TEST(FieldLists, CutRecordStopsAtTheValueThatRunsOut) {
    ActorFeatureEntry e;
    e.m_nId = 7;
    e.m_strText = "abc";
    e.m_nField1 = 1;
    e.m_nField2 = 2;
    e.m_nField3 = 5000;  // two bytes after zigzag
    CBTArray full;
    full.SetMode(CBTArray::kModeVarint);
    e.Write(full);
    // id (1) + length (1) + "abc" (3) + field1 (1) + field2 (1) = 7; field3 starts there.
    const int32_t cut = 8;  // one byte of field3
    CBTArray s;
    s.Attach(full.GetData(), cut);
    s.SetMode(CBTArray::kModeVarint);
    ActorFeatureEntry back;
    EXPECT_EQ(ThrownText([&] { back.Read(s); }), "Variable-length int over 10 bytes.");
    EXPECT_EQ(s.GetReadPos(), 7);
    EXPECT_EQ(back.m_nId, 7);
    EXPECT_EQ(back.m_strText, "abc");
    EXPECT_EQ(back.m_nField2, 2);

    CMSG_MS_MOVE move;
    move.m_nX = 1000;
    move.m_feature.m_vecEntries.push_back(e);
    CBaseMessage msg(1702010);
    move.Write(msg);
    for (int32_t len = msg.GetHeaderLength(); len < msg.GetLength(); ++len) {
        CBaseMessage part;
        part.Attach(msg.GetData(), len);
        CMSG_MS_MOVE m;
        // A cut inside the text makes later fields read its bytes: such a
        // body may end without a throw, but never past its bytes.
        const std::string thrown = ThrownText([&] { m.Read(part); });
        if (!thrown.empty()) {
            EXPECT_EQ(thrown, "Variable-length int over 10 bytes.") << len;
        }
        EXPECT_LE(part.GetReadPos(), len) << len;
        EXPECT_FALSE(part.IsVarint()) << len;
    }
}

TEST(VarintModeGuard, SetsFixedAfterThrow) {
    CBTArray s;
    try {
        VarintModeGuard g(s);
        EXPECT_TRUE(s.IsVarint());
        s.ReadUInt32();
    } catch (const char*) {
    }
    EXPECT_FALSE(s.IsVarint());
}

}  // namespace
