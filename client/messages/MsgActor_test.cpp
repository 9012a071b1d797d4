/*
 * Checks message bodies against byte lists worked out by hand, in both of the stream's integer
 * modes. Bytes turns an object into raw bytes and ReadBack does the reverse, so a test can pin the
 * exact wire form and then confirm that reading restores an equal object. Most expected values
 * depend on three rules: a mask bit is set when a field differs from its default, signed integers
 * are zigzagged in varint mode, and fixed-mode integers are little-endian. The last test covers
 * stream state after a failed read.
 */
#include "messages/MsgActor.h"

#include <gtest/gtest.h>

#include <vector>

#include "messages/CBaseMessage.h"

namespace MsgActor_test {

namespace {

using B = std::vector<uint8_t>;

template <class T>
B Bytes(const T& body, uint8_t mode = CBTArray::kModeFixed) {
    // The stream is new for each call, so the result holds this one body and nothing before it.
    // The mode is only the starting one: a body with a varint part switches by itself, as the
    // server action tests show under the fixed default.
    CBTArray s;
    s.SetMode(mode);
    body.Write(s);
    return B(s.GetData(), s.GetData() + s.GetLength());
}

template <class T>
T ReadBack(const B& bytes, uint8_t mode = CBTArray::kModeFixed) {
    CBTArray s;
    s.Assign(bytes.data(), static_cast<int32_t>(bytes.size()));
    s.SetMode(mode);
    T t;
    t.Read(s);
    // Bytes left over mean the reader and the expected layout disagree, even if the fields that
    // were read look right.
    EXPECT_EQ(s.Remaining(), 0);
    return t;
}

B Cat(B a, const B& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The default ActorFeature: zero mask, three empty lists, empty text, i64 0.
const B kFeatureFixed = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const B kFeatureVarint = {0x00, 0, 0, 0, 0, 0, 0, 0x00, 0x00};

TEST(ActorFeature, DefaultsAreAZeroMaskAndEmptyTail) {
    ActorFeature f;
    EXPECT_EQ(f.m_wValue7, 0xFFFF);
    EXPECT_EQ(f.m_byValue10, 9);
    EXPECT_EQ(f.m_byValue24, 0xFF);
    EXPECT_EQ(Bytes(f), kFeatureFixed);
    EXPECT_EQ(Bytes(f, CBTArray::kModeVarint), kFeatureVarint);
    ActorFeature back = ReadBack<ActorFeature>(kFeatureVarint, CBTArray::kModeVarint);
    EXPECT_EQ(back, f);
}

TEST(ActorFeature, MaskBitsFollowFieldOrderAndDefaults) {
    ActorFeature f;
    f.m_wValue7 = 0;      // differs from 0xFFFF: bit 7
    f.m_byValue10 = 9;    // default: no bit
    f.m_nValue29 = -1;    // bit 29
    B b = Bytes(f);
    // The mask is little-endian: bit 7 is 0x80 in the first byte, and bit 29 is bit 5 of the
    // fourth byte, 0x20.
    EXPECT_EQ(B(b.begin(), b.begin() + 4), (B{0x80, 0x00, 0x00, 0x20}));
    // Only the two changed fields follow the mask: two bytes of zero, then eight bytes of -1.
    EXPECT_EQ(B(b.begin() + 4, b.begin() + 14), (B{0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    ActorFeature back = ReadBack<ActorFeature>(b);
    EXPECT_EQ(back, f);
    // A clear bit takes the default, not zero.
    ActorFeature zeroed = ReadBack<ActorFeature>(kFeatureFixed);
    EXPECT_EQ(zeroed.m_byValue24, 0xFF);
}

TEST(ActorFeatureEntry, NineValuesInTheirWireOrder) {
    ActorFeatureEntry e;
    e.m_nId = 0x11;
    e.m_nField1 = 1; e.m_nField2 = 2; e.m_nField3 = 3; e.m_nField4 = 4; e.m_nField5 = 5;
    e.m_nField6 = 6; e.m_nField7 = 7; e.m_nField8 = 8; e.m_nField9 = 9;
    B b = Bytes(e, CBTArray::kModeVarint);
    // i32 0x11 zigzag = 0x22, empty string, then 1,2,3,9,5,7,8,4,6 zigzagged.
    EXPECT_EQ(b, (B{0x22, 0x00, 2, 4, 6, 18, 10, 14, 16, 8, 12}));
    EXPECT_EQ(ReadBack<ActorFeatureEntry>(b, CBTArray::kModeVarint), e);
}

TEST(ClientRequests, GoldenBodies) {
    CMSG_CLIENT_MOVE walk;
    walk.m_byDir = 2; walk.m_nX = 100; walk.m_nY = 200;
    EXPECT_EQ(Bytes(walk), (B{0x02, 0x64, 0x00, 0xC8, 0x00}));

    CMSG_CLIENT_ATTACK plain;
    EXPECT_EQ(Bytes(plain), (B{0x00, 0x00}));

    CMSG_CLIENT_ATTACK skill;
    skill.m_wSkillId = 56;
    skill.m_nTargetId = 0x0102030405060708ull;
    // 0x88 is bit 3 for the skill id and bit 7 for the target id.
    EXPECT_EQ(Bytes(skill), (B{0x88, 0x00, 56, 0, 8, 7, 6, 5, 4, 3, 2, 1}));

    CMSG_CLIENT_ATTACK swapped;
    swapped.m_nValue1 = 1;
    swapped.m_nValue2 = 2;
    // Bits 5 and 6 are set, and value 2 goes out ahead of value 1, the reverse of their names.
    // Both being i32, a swap would only show in the values.
    EXPECT_EQ(Bytes(swapped), (B{0x60, 0x00, 2, 0, 0, 0, 1, 0, 0, 0}));
    CMSG_CLIENT_ATTACK back = ReadBack<CMSG_CLIENT_ATTACK>(Bytes(swapped));
    EXPECT_EQ(back.m_nValue1, 1);
    EXPECT_EQ(back.m_nValue2, 2);

    CMSG_CLIENT_SPELL spell = ReadBack<CMSG_CLIENT_SPELL>(B{0, 0});
    EXPECT_EQ(spell.m_wMagicId, 0);
    EXPECT_EQ(spell.m_nTargetX, 0);
}

TEST(ServerActions, GoldenBodies) {
    CMSG_MS_STRUCK struck;
    struck.m_nDamage = 10;
    EXPECT_EQ(Bytes(struck), (B{0x01, 0x14}));

    CMSG_MS_SPELL spell;
    spell.m_nMagicId = 5;
    // Mask bit 8 is 0x100, which as a varint takes two bytes, 0x80 0x02. Then 5 zigzags to 0x0A.
    EXPECT_EQ(Bytes(spell), (B{0x80, 0x02, 0x0A}));

    CMSG_MS_SPELL order;  // bit 5 is value 3, before the effect fields
    order.m_byValue3 = 7;
    order.m_nEffectKind = 1;
    EXPECT_EQ(Bytes(order), (B{0x60, 7, 2}));

    CMSG_MS_MOVE move;
    EXPECT_EQ(Bytes(move), Cat(B{0x00}, kFeatureVarint));

    CMSG_MS_ATTACK atk;  // value 1 before value 2 here
    atk.m_nValue1 = 1;
    atk.m_nValue2 = 2;
    EXPECT_EQ(Bytes(atk), (B{0x60, 2, 4}));
}

TEST(ServerActions, AmplifierReadsTheBodyAgainFromItsStart) {
    CBaseMessage msg(1701034);
    msg.WriteUInt16(77);
    msg.WriteInt32(5);
    msg.WriteInt32(-3);
    CMSG_MS_ACT act;
    msg.SeekToBody();
    act.Read(msg);
    // Without this second seek the next read would start where the first one stopped instead of at
    // the skill id.
    msg.SeekToBody();
    CMSG_MS_AMPLIFIER_ACTIVE amp;
    amp.Read(msg);
    EXPECT_EQ(amp.m_wSkillId, 77);
    EXPECT_EQ(amp.m_nValue1, 5);
    EXPECT_EQ(amp.m_nValue2, -3);
}

TEST(ServerActions, VarintBodyEndsInFixedModeAfterAThrow) {
    CBTArray s;
    const B truncated = {0x01};  // mask says damage follows; nothing does
    s.Assign(truncated.data(), 1);
    CMSG_MS_STRUCK struck;
    bool threw = false;
    try {
        struck.Read(s);
    } catch (const char*) {
        threw = true;
    }
    EXPECT_TRUE(threw);
    // If the mode stayed on varint, the next plain integer read from this stream would be decoded
    // wrongly.
    EXPECT_FALSE(s.IsVarint());
}

}  // namespace

}  // namespace MsgActor_test
