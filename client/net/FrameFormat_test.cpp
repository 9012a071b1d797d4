/*
 * Checks the frame encoder and decoder against each other and against frames assembled by hand.
 * Round-trip tests pass the output of EncodeFrame to DecodeFrames, mostly through DecodeAll, which
 * lays the bytes into a full-size receive buffer and collects copies of the messages. Frames that
 * EncodeFrame would not produce, such as false lengths, odd size classes or damaged blocks, come
 * from RawFrame. The frame counter is passed by reference, so a test that encodes several frames
 * with one variable also sees it advance.
 */
#include "net/FrameFormat.h"

#include <gtest/gtest.h>
#include <lz4.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "net/FrameConstants.h"
#include "net/PacketScrambler.h"

using namespace zrnet;

namespace {

// Repeats an 11-character text so that LZ4 finds matches. The index i % 11 runs from 0 to 10 and
// so stops before the literal's terminating zero.
std::vector<uint8_t> Compressible(size_t n)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t("frame-test "[i % 11]);
    return v;
}

// The generator is seeded with a fixed value, so the same n and seed give the same bytes and a
// failure can be repeated. LZ4 finds next to nothing to shorten here, which exercises payloads
// near the compressor's bound.
std::vector<uint8_t> Incompressible(size_t n, uint32_t seed = 7)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v)
        b = uint8_t(rng());
    return v;
}

// Needs at + 3 to lie inside v. Each byte is widened before the shift, because 0x80 or more
// shifted by 24 would not fit a signed int.
uint32_t Le32(const std::vector<uint8_t>& v, size_t at)
{
    return uint32_t(v[at]) | (uint32_t(v[at + 1]) << 8) | (uint32_t(v[at + 2]) << 16) | (uint32_t(v[at + 3]) << 24);
}

// A peer's frame built by hand: header, then size class and payload scrambled with the
// slot the frame word selects.
std::vector<uint8_t> RawFrame(uint16_t word, uint8_t sizeClass, const std::vector<uint8_t>& payload,
                              uint32_t lengthField = 0)
{
    // Six header bytes plus the size class byte, then the payload.
    std::vector<uint8_t> f(7 + payload.size(), 0);
    f[6] = sizeClass;
    std::copy(payload.begin(), payload.end(), f.begin() + 7);
    // A lengthField of 0 means the true size. Other values go into the header as they are while
    // the bytes stay the same, which is how a test makes a length that lies.
    const uint32_t L = lengthField ? lengthField : uint32_t(f.size());
    f[0] = uint8_t(word);
    f[1] = uint8_t(word >> 8);
    f[2] = uint8_t(L);
    f[3] = uint8_t(L >> 8);
    f[4] = uint8_t(L >> 16);
    f[5] = uint8_t(L >> 24);
    // Equals the encoder's (counter + selector) & 3, since only the low two bits of the word
    // count. For word 0xC005: 0xC005 + 3 = 0xC008, so slot 0, the same as (5 + 3) & 3.
    PacketScrambler::Scramble(f.data() + 6, uint32_t(f.size() - 6), (word + (word >> 14)) & 3);
    return f;
}

// Outcome of one DecodeFrames call. fill is the number of bytes left over; after Hostile it still
// counts the whole input.
struct Decoded {
    FrameDecodeStatus status;
    std::vector<std::vector<uint8_t>> messages;
    uint32_t fill;
};

// Takes the buffer by value because decoding unscrambles in place; the caller's frame stays
// usable. The input must fit kReceiveBufferSize, or the resize would cut it.
Decoded DecodeAll(std::vector<uint8_t> buffer)
{
    Decoded d;
    std::vector<uint8_t> decompression;
    // Taken before the resize, otherwise the zero padding would count as received data.
    uint32_t fill = uint32_t(buffer.size());
    buffer.resize(kReceiveBufferSize);
    d.status = DecodeFrames(buffer.data(), fill, decompression, [&](const uint8_t* p, uint32_t n) {
        // The message must be copied here: its pointer leads into the receive buffer or into the
        // decompression buffer, which the next compressed frame overwrites.
        d.messages.emplace_back(p, p + n);
        return true;
    });
    d.fill = fill;
    return d;
}

}  // namespace

TEST(FrameFormat, RoundTripAtTheBoundaries)
{
    struct Case {
        uint32_t length;
        uint8_t sizeClass;
    };
    // The pairs sit on both sides of each change: 50 is still plain and 51 is compressed; 65535 /
    // 65536 + 1 = 1 while 65536 / 65536 + 1 = 2; 0x20000 is the largest message and gives class 3.
    const Case cases[] = {{1, 0},    {19, 0},   {20, 0},   {21, 0},   {50, 0},
                          {51, 1},   {5120, 1}, {5121, 1}, {65535, 1}, {65536, 2},
                          {0x20000, 3}};
    for (bool random : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "length " << c.length << " random " << random);
            const std::vector<uint8_t> msg = random ? Incompressible(c.length, c.length) : Compressible(c.length);
            uint16_t counter = 0;
            std::vector<uint8_t> scratch, frame;
            ASSERT_TRUE(EncodeFrame(msg.data(), uint32_t(msg.size()), 2, counter, scratch, frame));
            EXPECT_EQ(counter, 1);
            EXPECT_EQ(Le32(frame, 2), frame.size());
            // The tightest case is the random message of 0x20000 bytes, whose frame may take up to
            // 7 + 131072 + 514 + 16 = 131609 bytes.
            EXPECT_LE(frame.size(), kMaxFrameLength);
            if (c.sizeClass == 0) {
                EXPECT_EQ(frame.size(), 7 + c.length);
            }

            // The size class is inside the scrambled run.
            std::vector<uint8_t> copy = frame;
            // Slot 2 comes from counter 0 plus selector 2. Only the copy is unscrambled, because
            // the frame itself is decoded below and must still be scrambled then.
            PacketScrambler::Unscramble(copy.data() + 6, uint32_t(copy.size() - 6), (0 + 2) & 3);
            EXPECT_EQ(copy[6], c.sizeClass);

            const Decoded d = DecodeAll(frame);
            ASSERT_EQ(d.status, FrameDecodeStatus::Ok);
            ASSERT_EQ(d.messages.size(), 1u);
            EXPECT_EQ(d.messages[0], msg);
            EXPECT_EQ(d.fill, 0u);
        }
    }
}

TEST(FrameFormat, RefusesEmptyNullAndOversizedMessagesWithoutMovingTheCounter)
{
    // One byte more than kMaxMessageLength.
    const std::vector<uint8_t> big(0x20001, 1);
    uint16_t counter = 77;
    std::vector<uint8_t> scratch, frame;
    EXPECT_FALSE(EncodeFrame(big.data(), 0x20001, 0, counter, scratch, frame));
    EXPECT_FALSE(EncodeFrame(big.data(), 0, 0, counter, scratch, frame));
    EXPECT_FALSE(EncodeFrame(nullptr, 10, 0, counter, scratch, frame));
    // A refused message must not use up a counter value, or the next frame sent would leave a gap
    // in the sequence.
    EXPECT_EQ(counter, 77);
    EXPECT_TRUE(frame.empty());
}

// Written by hand from the layout: a 1-byte message with selector 0 on a new connection
// is header 00 00 | 08 00 00 00, then size class 0 and the byte, a 2-byte tail whose
// byte t is XORed with t.
TEST(FrameFormat, GoldenBytesOfASmallFrame)
{
    const uint8_t msg[1] = {0x5A};
    uint16_t counter = 0;
    std::vector<uint8_t> scratch, frame;
    ASSERT_TRUE(EncodeFrame(msg, 1, 0, counter, scratch, frame));
    // The length field is 8 for 6 + 1 + 1 bytes. In the tail, size class 0 XOR 0 stays 0x00 and
    // 0x5A XOR 1 gives 0x5B.
    EXPECT_EQ(frame, (std::vector<uint8_t>{0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x5B}));

    counter = 5;
    // The frame word is 5 | (3 << 14) = 0xC005, stored low byte first.
    ASSERT_TRUE(EncodeFrame(msg, 1, 3, counter, scratch, frame));
    EXPECT_EQ(frame[0], 0x05);  // counter 5
    EXPECT_EQ(frame[1], 0xC0);  // selector 3 in bits 14-15
    EXPECT_EQ(counter, 6);
}

TEST(FrameFormat, CounterWrapsAt16384)
{
    const uint8_t msg[4] = {1, 2, 3, 4};
    uint16_t counter = 0;
    std::vector<uint8_t> scratch, frame;
    for (int i = 0; i < 16384; ++i) {
        // The selector is passed unmasked; EncodeFrame keeps its low two bits, so it cycles
        // through 0 to 3.
        ASSERT_TRUE(EncodeFrame(msg, 4, uint32_t(i), counter, scratch, frame));
        if (i == 0 || i == 16383) {
            // The mask 0x3F removes the selector bits from the high byte. For i = 16383 both
            // header bytes are 0xFF: all 14 counter bits set and selector 3.
            EXPECT_EQ(frame[0] | ((frame[1] & 0x3F) << 8), i);
            EXPECT_EQ(frame[1] >> 6, i & 3);
        }
    }
    ASSERT_TRUE(EncodeFrame(msg, 4, 1, counter, scratch, frame));  // the 16385th frame
    EXPECT_EQ(frame[0], 0);
    // The counter is back at 0, so the word holds selector 1 alone: 1 << 14 = 0x4000.
    EXPECT_EQ(frame[1], 0x40);
    const Decoded d = DecodeAll(frame);
    ASSERT_EQ(d.messages.size(), 1u);
    EXPECT_EQ(d.messages[0], std::vector<uint8_t>(msg, msg + 4));
}

TEST(FrameFormat, JoinedFramesAreAllDecodedAndASplitFrameWaits)
{
    uint16_t counter = 0;
    std::vector<uint8_t> scratch, a, b, c;
    // One plain message, one that compresses well and one that hardly shrinks, so that 100 bytes
    // are certain to be only a part of the third frame.
    const auto m1 = Compressible(10), m2 = Compressible(300), m3 = Incompressible(2000);
    ASSERT_TRUE(EncodeFrame(m1.data(), 10, 1, counter, scratch, a));
    ASSERT_TRUE(EncodeFrame(m2.data(), 300, 2, counter, scratch, b));
    ASSERT_TRUE(EncodeFrame(m3.data(), 2000, 3, counter, scratch, c));

    std::vector<uint8_t> stream = a;
    stream.insert(stream.end(), b.begin(), b.end());
    stream.insert(stream.end(), c.begin(), c.begin() + 100);  // third frame cut short

    std::vector<uint8_t> buffer(kReceiveBufferSize), decompression;
    std::copy(stream.begin(), stream.end(), buffer.begin());
    uint32_t fill = uint32_t(stream.size());
    std::vector<std::vector<uint8_t>> got;
    auto sink = [&](const uint8_t* p, uint32_t n) {
        got.emplace_back(p, p + n);
        return true;
    };
    // The third frame's header is complete, but fill is below its length, so ParseFrame stops
    // before unscrambling. This matters: a partial frame unscrambled now would be unscrambled
    // again when the rest arrives.
    ASSERT_EQ(DecodeFrames(buffer.data(), fill, decompression, sink), FrameDecodeStatus::Ok);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], m1);
    EXPECT_EQ(got[1], m2);
    EXPECT_EQ(fill, 100u);  // the partial frame moved to the front

    // The rest goes in right behind the kept bytes, as a second read from the socket would place
    // it.
    std::copy(c.begin() + 100, c.end(), buffer.begin() + fill);
    fill += uint32_t(c.size() - 100);
    ASSERT_EQ(DecodeFrames(buffer.data(), fill, decompression, sink), FrameDecodeStatus::Ok);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2], m3);
    EXPECT_EQ(fill, 0u);
}

TEST(FrameFormat, EmptyPlainFrameGivesAnEmptyMessage)
{
    // Built by hand because EncodeFrame refuses an empty message. Its 7 bytes are exactly
    // kMinFrameLength, so the length check passes and the sink is called with length 0.
    const Decoded d = DecodeAll(RawFrame(0, 0, {}));
    ASSERT_EQ(d.status, FrameDecodeStatus::Ok);
    ASSERT_EQ(d.messages.size(), 1u);
    EXPECT_TRUE(d.messages[0].empty());
}

TEST(FrameFormat, HostileFramesAreRefused)
{
    // This frame is 7 + 131073 = 131080 bytes long, below kMaxFrameLength, so the length check
    // lets it through and the separate limit for plain messages has to refuse it.
    std::vector<uint8_t> bigPlain(kMaxMessageLength + 1, 'x');
    struct Case {
        const char* what;
        std::vector<uint8_t> frame;
    };
    // The first four are refused from the header alone. The two oversized lengths must be Hostile
    // rather than NeedMore, since the receive buffer could never hold enough bytes to complete
    // them.
    std::vector<Case> cases = {
        {"length 5", RawFrame(0, 0, {1, 2, 3}, 5)},
        {"length 6: no size class", RawFrame(0, 0, {1, 2, 3}, 6)},
        {"length beyond the largest frame", RawFrame(0, 0, {1, 2, 3}, kMaxFrameLength + 1)},
        {"length 0xFFFFFFFF", RawFrame(0, 0, {1, 2, 3}, 0xFFFFFFFFu)},
        {"plain message over the limit", RawFrame(0, 0, bigPlain)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoded d = DecodeAll(c.frame);
        EXPECT_EQ(d.status, FrameDecodeStatus::Hostile);
        EXPECT_TRUE(d.messages.empty());
    }
}

TEST(FrameFormat, UndecodableCompressedFramesGiveAnEmptyMessageAndDecodingGoesOn)
{
    const std::vector<uint8_t> msg = Compressible(1000);
    std::vector<uint8_t> lz(LZ4_compressBound(1000));
    // The vector starts at the worst-case size and shrinks to the length the compressor returned,
    // which keeps the block's bytes.
    lz.resize(LZ4_compress_default(reinterpret_cast<const char*>(msg.data()), reinterpret_cast<char*>(lz.data()),
                                   1000, int(lz.size())));
    const std::vector<uint8_t> shortMsg = Compressible(20);
    std::vector<uint8_t> shortLz(LZ4_compressBound(20));
    shortLz.resize(LZ4_compress_default(reinterpret_cast<const char*>(shortMsg.data()),
                                        reinterpret_cast<char*>(shortLz.data()), 20, int(shortLz.size())));

    struct Case {
        const char* what;
        std::vector<uint8_t> frame;
    };
    // One byte over the largest message, yet its repeated letter compresses to a small block, so
    // the frame length is valid and only inflating it shows the excess.
    const std::vector<uint8_t> huge(kMaxMessageLength + 1, 'h');
    std::vector<uint8_t> hugeLz(LZ4_compressBound(int(huge.size())));
    hugeLz.resize(LZ4_compress_default(reinterpret_cast<const char*>(huge.data()), reinterpret_cast<char*>(hugeLz.data()),
                                       int(huge.size()), int(hugeLz.size())));
    // Class 255 would allow 255 * 65536 bytes but is capped at 0x20000, one byte too few for
    // hugeLz; class 1 gives it only 65536.
    std::vector<Case> cases = {
        {"compressor failure: size class without payload", RawFrame(0, 1, {})},
        {"garbage LZ4 block", RawFrame(0, 1, std::vector<uint8_t>(40, 0xFF))},
        {"more than the largest message", RawFrame(1, 255, hugeLz)},
        {"more than its size class holds", RawFrame(2, 1, hugeLz)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The bad frame, then a good one behind it in the same read.
        std::vector<uint8_t> joined = c.frame;
        const std::vector<uint8_t> next = RawFrame(5, 0, {9, 8, 7});
        joined.insert(joined.end(), next.begin(), next.end());
        const Decoded d = DecodeAll(joined);
        ASSERT_EQ(d.status, FrameDecodeStatus::Ok);
        ASSERT_EQ(d.messages.size(), 2u);
        EXPECT_TRUE(d.messages[0].empty());
        // Getting the second message proves that the bad frame was skipped by exactly its own
        // length.
        EXPECT_EQ(d.messages[1], (std::vector<uint8_t>{9, 8, 7}));
        EXPECT_EQ(d.fill, 0u);
    }

    // A block that inflates is the message, whatever its size class says it holds.
    for (const uint8_t s : {uint8_t(1), uint8_t(2), uint8_t(4), uint8_t(255)}) {
        SCOPED_TRACE(int(s));
        const Decoded ok = DecodeAll(RawFrame(3, s, lz));
        ASSERT_EQ(ok.status, FrameDecodeStatus::Ok);
        ASSERT_EQ(ok.messages.size(), 1u);
        EXPECT_EQ(ok.messages[0], msg);
    }
    // A sender would leave 20 bytes plain, but the decoder goes by the size class and not by the
    // message length, so it inflates the block.
    const Decoded small = DecodeAll(RawFrame(3, 1, shortLz));
    ASSERT_EQ(small.status, FrameDecodeStatus::Ok);
    ASSERT_EQ(small.messages.size(), 1u);
    EXPECT_EQ(small.messages[0], shortMsg);
}

TEST(FrameFormat, ARefusingSinkStopsDecoding)
{
    uint16_t counter = 0;
    std::vector<uint8_t> scratch, a, b;
    const uint8_t m[8] = {};
    ASSERT_TRUE(EncodeFrame(m, 8, 0, counter, scratch, a));
    ASSERT_TRUE(EncodeFrame(m, 8, 0, counter, scratch, b));
    a.insert(a.end(), b.begin(), b.end());
    a.resize(kReceiveBufferSize);
    // Two frames of 7 + 8 = 15 bytes each; the padding behind them is not counted.
    uint32_t fill = 30;
    std::vector<uint8_t> decompression;
    int calls = 0;
    // The first call compares 1 > 5 and refuses. Had decoding gone on to the second frame, calls
    // would be 2.
    EXPECT_EQ(DecodeFrames(a.data(), fill, decompression, [&](const uint8_t*, uint32_t) { return ++calls > 5; }),
              FrameDecodeStatus::Refused);
    EXPECT_EQ(calls, 1);
}
