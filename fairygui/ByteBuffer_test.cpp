/*
 * Checks a binary reader that takes big-endian numbers, flags, strings, string-table indexes,
 * block tables and nested buffers from bytes laid out by hand. The over() helper wraps the bytes
 * and the expectations walk through them in order: a read moves the position on which the next one
 * depends, so changing a byte or a read shifts what follows it. Bad data shows both in the neutral
 * value returned and in failed(), which stays false when a string or block is merely marked as
 * absent.
 */
#include "fairygui/ByteBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using fairygui::ByteBuffer;

namespace {

// A reader over its own copy of hand-written bytes.
std::unique_ptr<ByteBuffer> over(const std::vector<uint8_t>& bytes) {
    char* copy = new char[bytes.empty() ? 1 : bytes.size()];
    // data() of an empty vector may be null, so the copy is skipped for it.
    if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
    return std::make_unique<ByteBuffer>(copy, static_cast<int>(bytes.size()), true);
}

}  // namespace

TEST(ByteBuffer, BigEndianNumbers) {
    // Seventeen bytes, used up exactly by the reads below: 1 + 1 + 2 + 1 + 4 + 4 + 4.
    auto b = over({0xFF, 0x80, 0x01, 0xFF, 0xFE, 0x12, 0x34, 0x56, 0x78, 0x3F, 0x80, 0x00, 0x00, 0xC8, 0x64, 0x0A,
                   0x7F});
    EXPECT_EQ(b->readInt8(), -1);
    EXPECT_EQ(b->readUint8(), 0x80);
    // The two bytes differ, so a reader taking the low byte first would give 0xFF01 here.
    EXPECT_EQ(b->readInt16(), 0x01FF);
    EXPECT_EQ(b->readUint8(), 0xFE);
    EXPECT_EQ(b->readUint32(), 0x12345678u);
    EXPECT_FLOAT_EQ(b->readFloat32(), 1.0f);
    const cocos2d::Color4B c = b->readRgba();
    EXPECT_EQ(c.r, 0xC8);
    EXPECT_EQ(c.g, 0x64);
    EXPECT_EQ(c.b, 0x0A);
    EXPECT_EQ(c.a, 0x7F);
    EXPECT_EQ(b->getBytesAvailable(), 0);
    EXPECT_FALSE(b->failed());
}

TEST(ByteBuffer, GoldenEdgeCases) {
    // 00 03 61 00 62: the text stops at the NUL, all five bytes are consumed.
    auto utf = over({0x00, 0x03, 0x61, 0x00, 0x62, 0x09});
    EXPECT_EQ(utf->readUtf8(), "a");
    EXPECT_EQ(utf->getReadPos(), 5);

    // Only the byte 1 is true.
    auto flags = over({0x01, 0x02, 0xFF, 0x00});
    EXPECT_TRUE(flags->readFlag());
    EXPECT_FALSE(flags->readFlag());
    EXPECT_FALSE(flags->readFlag());
    EXPECT_FALSE(flags->readFlag());

    // Block table with 16-bit offsets: count 3, width 1; offsets 0x0008, 0x8000, 0x0000.
    auto table = over({0x03, 0x01, 0x00, 0x08, 0x80, 0x00, 0x00, 0x00, 0xAB, 0xCD});
    // seek() is given the table's own position, 0, and does not use the current one. Starting from
    // 1 shows that success moves to 0 + 8 and that a refusal leaves the position alone.
    table->setReadPos(1);
    EXPECT_TRUE(table->seek(0, 0));
    EXPECT_EQ(table->getReadPos(), 8);
    EXPECT_EQ(table->readUint8(), 0xAB);
    table->setReadPos(1);
    EXPECT_FALSE(table->seek(0, 1));  // 0x8000 is negative: absent
    EXPECT_EQ(table->getReadPos(), 1);
    EXPECT_FALSE(table->seek(0, 2));  // offset 0
    EXPECT_FALSE(table->seek(0, 3));  // index = count
    EXPECT_EQ(table->getReadPos(), 1);
    EXPECT_FALSE(table->failed());

    // 32-bit offsets (any width byte but 1); a count byte of 0x80 or more: no blocks.
    auto wide = over({0x01, 0x04, 0x00, 0x00, 0x00, 0x06, 0x55});
    EXPECT_TRUE(wide->seek(0, 0));
    EXPECT_EQ(wide->readUint8(), 0x55);
    auto negative = over({0x80, 0x01, 0x00, 0x02});
    // The offset 2 would lie within the four bytes, so it is the count that makes this fail.
    EXPECT_FALSE(negative->seek(0, 0));
}

TEST(ByteBuffer, StringIndexes) {
    std::vector<std::string> strings = {"zero", "one"};
    // Nine 16-bit indexes: 65534 three times (no string), 65533 twice (the empty string), then 1,
    // 5, 0 and 1.
    auto b = over({0xFF, 0xFE, 0xFF, 0xFE, 0xFF, 0xFE, 0xFF, 0xFD, 0xFF, 0xFD, 0x00, 0x01, 0x00, 0x05, 0x00, 0x00,
                   0x00, 0x01});
    b->stringTable = &strings;
    EXPECT_EQ(b->readStrRef(), "");  // 65534
    std::string target = "kept";
    EXPECT_FALSE(b->readStrRefInto(target));
    EXPECT_EQ(target, "kept");
    EXPECT_EQ(b->readStrRefPtr(), nullptr);
    const std::string* empty = b->readStrRefPtr();  // 65533
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(*empty, "");
    EXPECT_TRUE(b->readStrRefInto(target));
    EXPECT_EQ(target, "");
    EXPECT_EQ(b->readStrRef(), "one");
    EXPECT_FALSE(b->failed());
    EXPECT_EQ(b->readStrRef(), "");  // index 5: the table has two
    EXPECT_TRUE(b->failed());
    std::vector<std::string> list;
    // Four bytes are left, enough for the indexes 0 and 1. The earlier failure does not stop later
    // reads.
    b->readStrRefList(list, 1000);  // only as many as the bytes hold
    EXPECT_EQ(list, (std::vector<std::string>{"zero", "one"}));
}

TEST(ByteBuffer, ReadsPastTheEndFailSafely) {
    auto b = over({0x00, 0x10, 0x41, 0x42});
    EXPECT_EQ(b->readUtf8(), "");  // says 16 bytes, has 2
    EXPECT_TRUE(b->failed());
    // A failed read moves to the end, so the text bytes are not taken for numbers by the reads
    // that follow.
    EXPECT_EQ(b->getReadPos(), 4);
    EXPECT_EQ(b->readInt32(), 0);
    EXPECT_EQ(b->readUint8(), 0);
    EXPECT_FALSE(b->readFlag());

    auto sub = over({0x00, 0x00, 0x00, 0x09, 0x01});
    EXPECT_EQ(sub->readSubBuffer(), nullptr);
    EXPECT_TRUE(sub->failed());
    auto neg = over({0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(neg->readSubBuffer(), nullptr);

    auto pos = over({1, 2, 3});
    pos->setReadPos(9);
    EXPECT_TRUE(pos->failed());
    EXPECT_EQ(pos->getReadPos(), 3);
    auto skip = over({1, 2, 3});
    skip->skip(-1);
    EXPECT_TRUE(skip->failed());

    // A block table whose entry or target lies outside the bytes.
    auto cut = over({0x02, 0x01, 0x00, 0x04});
    // Entry 1 would start at 2 + 1 * 2 = 4, just past the last byte.
    EXPECT_FALSE(cut->seek(0, 1));
    auto far = over({0x01, 0x01, 0x00, 0x40});
    EXPECT_FALSE(far->seek(0, 0));
    // At position 3 there is a count byte but no width byte after it.
    EXPECT_FALSE(far->seek(3, 0));
    EXPECT_FALSE(far->seek(-1, 0));
}

TEST(ByteBuffer, SubBufferOutlivesItsSource) {
    std::vector<std::string> strings = {"s0"};
    std::unique_ptr<ByteBuffer> sub;
    {
        // Length 3, the nested bytes 00 00 07, then EE, which stays with the source.
        auto b = over({0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x07, 0xEE});
        b->stringTable = &strings;
        b->version = 2;
        sub = b->readSubBuffer();
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(b->getReadPos(), 7);
        EXPECT_EQ(b->readUint8(), 0xEE);
    }
    EXPECT_EQ(sub->getLength(), 3);
    EXPECT_EQ(sub->version, 2);
    // The source is destroyed by now, yet its string table and version still serve the nested
    // buffer. The table is held by pointer, so the vector is declared before sub and outlives it.
    EXPECT_EQ(sub->readStrRef(), "s0");
    EXPECT_EQ(sub->readUint8(), 0x07);
    EXPECT_FALSE(sub->failed());
}
