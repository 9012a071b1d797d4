/*
 * Checks the frame body scrambler against keys computed a second time from the base table. Key and
 * Word predict single words of a scrambled block; the remaining tests compare whole buffers before
 * and after. Several buffers start as zeros, because zero XOR a key leaves the key itself readable
 * in the result.
 */
#include "net/PacketScrambler.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "net/FrameConstants.h"

namespace {

uint32_t Key(uint32_t slot, uint32_t j)
{
    // Unsigned subtraction wraps modulo 2^32 exactly as in InitTables, so both sides agree even
    // where the slot offset exceeds the base entry.
    return zrnet::kScramblerBaseTable[j] - slot * zrnet::kScramblerSlotStep;
}

uint32_t Word(const std::vector<uint8_t>& v, size_t at)
{
    return uint32_t(v[at]) | (uint32_t(v[at + 1]) << 8) | (uint32_t(v[at + 2]) << 16) | (uint32_t(v[at + 3]) << 24);
}

}  // namespace

TEST(PacketScrambler, RoundTripsEveryLengthAndSlot)
{
    std::mt19937 rng(3);
    // 19 is all tail, 20 one block, 21 a block plus one tail byte, and 5120 is 256 whole blocks.
    for (uint32_t length : {0u, 1u, 19u, 20u, 21u, 5120u, 5121u}) {
        for (uint32_t slot = 0; slot < 4; ++slot) {
            SCOPED_TRACE(testing::Message() << "length " << length << " slot " << slot);
            std::vector<uint8_t> original(length);
            for (auto& b : original)
                b = uint8_t(rng());
            std::vector<uint8_t> bytes = original;
            PacketScrambler::Scramble(bytes.data(), length, slot);
            // Shorter input has only a tail, whose byte 0 is XORed with 0, so a one-byte buffer
            // comes out unchanged.
            if (length >= 20) {
                EXPECT_NE(bytes, original);
            }
            PacketScrambler::Unscramble(bytes.data(), length, slot);
            EXPECT_EQ(bytes, original);
        }
    }
}

// A zero block scrambled with slot 1: w0 becomes key[0]; each following word becomes
// the key indexed by one byte of the new w0, lowest byte first.
TEST(PacketScrambler, BlockUsesTheBytesOfTheNewFirstWord)
{
    std::vector<uint8_t> bytes(20, 0);
    PacketScrambler::Scramble(bytes.data(), 20, 1);
    const uint32_t w0 = Key(1, 0);
    EXPECT_EQ(Word(bytes, 0), w0);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(Word(bytes, 4 + 4 * i), Key(1, (w0 >> (8 * i)) & 0xFF)) << "word " << i + 1;
}

TEST(PacketScrambler, TailIsXoredWithItsOffset)
{
    std::vector<uint8_t> bytes(20 + 7, 0xAA);
    PacketScrambler::Scramble(bytes.data(), uint32_t(bytes.size()), 2);
    for (uint32_t t = 0; t < 7; ++t)
        EXPECT_EQ(bytes[20 + t], uint8_t(0xAA ^ t)) << t;  // byte 0 of the tail stays
}

TEST(PacketScrambler, BlockNumberWrapsAt256)
{
    // Block 256 takes key 256 & 255 = 0, the same as block 0.
    std::vector<uint8_t> bytes(20 * 257, 0);
    PacketScrambler::Scramble(bytes.data(), uint32_t(bytes.size()), 3);
    EXPECT_EQ(Word(bytes, 0), Word(bytes, 20 * 256));
    EXPECT_NE(Word(bytes, 0), Word(bytes, 20));
}

TEST(PacketScrambler, SlotsDifferAndAWrongSlotGivesGarbage)
{
    std::vector<uint8_t> a(40, 0), b(40, 0);
    PacketScrambler::Scramble(a.data(), 40, 0);
    PacketScrambler::Scramble(b.data(), 40, 1);
    EXPECT_NE(a, b);
    PacketScrambler::Unscramble(b.data(), 40, 2);
    EXPECT_NE(b, std::vector<uint8_t>(40, 0));
}
