/*
 * Checks that a message's members and its 12 header bytes stay in step through construction, the
 * setters, Reset, copying and attaching. Expected headers are spelled out as little-endian bytes,
 * so a change in layout or byte order fails here. Further cases cover read-only streams, truncated
 * headers and the timing fields held outside the stream.
 */
#include "messages/CBaseMessage.h"

#include <gtest/gtest.h>

#include <vector>

namespace CBaseMessage_test {

namespace {

using B = std::vector<uint8_t>;

B Bytes(const CBTArray& s) { return B(s.GetData(), s.GetData() + s.GetLength()); }

TEST(CBaseMessage, NewMessageHoldsItsHeader) {
    CBaseMessage m;
    // -9999999 is 0xFF676981, stored lowest byte first.
    EXPECT_EQ(Bytes(m), (B{0x81, 0x69, 0x67, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(m.GetReadPos(), 12);
    EXPECT_EQ(m.GetId(), -9999999);
}

TEST(CBaseMessage, IdAndObjectIdPatchTheHeader) {
    CBaseMessage m(600001);
    m.SetObjectId(5);
    const B expect = {0xC1, 0x27, 0x09, 0x00, 0x05, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Bytes(m), expect);
    m.WriteUInt8(0xAA);
    m.SetId(1702010);
    // The body byte at offset 12 must survive patching the header in front of it.
    EXPECT_EQ(Bytes(m)[12], 0xAA);
    EXPECT_EQ(Bytes(m)[0], 0x7A);  // 1702010 = 0x0019F87A

    CBaseMessage other;
    other.Assign(expect.data(), 12);
    EXPECT_EQ(other.GetId(), 600001);
    EXPECT_EQ(other.GetObjectId(), 5u);
    EXPECT_EQ(other.GetReadPos(), 12);
}

TEST(CBaseMessage, ResetKeepsTheHeaderOnly) {
    CBaseMessage m(1703010);
    m.SetObjectId(77);
    m.WriteInt32(123);
    m.Reset(false);
    EXPECT_EQ(m.GetLength(), 12);
    EXPECT_EQ(m.GetId(), 1703010);
    EXPECT_EQ(m.GetObjectId(), 77u);
    CBaseMessage fresh(1703010);
    fresh.SetObjectId(77);
    EXPECT_EQ(Bytes(m), Bytes(fresh));
}

TEST(CBaseMessage, CopyFromEmptyChangesNothingAndCopiesOtherwise) {
    CBaseMessage m(5);
    m.WriteUInt8(1);
    CBTArray empty;
    m.CopyFrom(empty);
    EXPECT_EQ(m.GetLength(), 13);

    CBaseMessage src(42);
    src.SetObjectId(9);
    src.WriteUInt8(7);
    m.CopyFrom(src);
    EXPECT_EQ(m.GetId(), 42);
    EXPECT_EQ(m.GetObjectId(), 9u);
    // Yields 7, not the old body's 1: Assign replaced all 13 bytes and parsing left the read
    // position at 12.
    EXPECT_EQ(m.ReadUInt8(), 7);
}

TEST(CBaseMessage, AttachedMessageIsReadOnly) {
    const B bytes = {0xC1, 0x27, 0x09, 0x00, 0x05, 0, 0, 0, 0, 0, 0, 0, 0x11};
    CBaseMessage m;
    m.Attach(bytes.data(), static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(m.GetId(), 600001);
    EXPECT_EQ(m.ReadUInt8(), 0x11);
    // The unary plus turns each lambda into a plain function pointer, giving the list a single
    // element type.
    for (auto f : {+[](CBaseMessage& x) { x.SetId(1); }, +[](CBaseMessage& x) { x.SetObjectId(1); },
                   +[](CBaseMessage& x) { x.WriteInt32(1); }}) {
        bool threw = false;
        try {
            f(m);
        } catch (const char* e) {
            // The exception is a bare C string; std::string makes this compare text, not pointers.
            threw = std::string(e) == "错误调用";
        }
        EXPECT_TRUE(threw);
    }
}

TEST(CBaseMessage, ShortHeaderReadsMissingFieldsAsZero) {
    // The id uses four bytes, leaving one for the eight-byte object id, which reads as 0 rather
    // than 5.
    const B bytes = {0x01, 0x00, 0x00, 0x00, 0x05};
    CBaseMessage m;
    m.Assign(bytes.data(), 5);
    EXPECT_EQ(m.GetId(), 1);
    EXPECT_EQ(m.GetObjectId(), 0u);
}

TEST(ZRClientMessage, CarriesItsContext) {
    ZRClientMessage a(1702010, 500);
    EXPECT_EQ(a.GetId(), 1702010);
    EXPECT_EQ(a.m_nFrameTime, 500);
    EXPECT_EQ(a.m_nArrivalTime, 0);
    // No id is passed, so b starts with kNoId until the copy.
    ZRClientMessage b(0, 700, 650);
    b.CopyFrom(a);
    EXPECT_EQ(b.m_nFrameTime, 500);
    EXPECT_EQ(b.GetId(), 1702010);
}

}  // namespace

}  // namespace CBaseMessage_test
