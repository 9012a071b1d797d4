/*
 * Checks the wire form of items, skills, mails and other records by writing them into a CBTArray
 * and comparing the bytes or the record read back. Expected bytes are spelled out by hand or
 * rebuilt field by field, so a writer and a reader that share the same mistake still fail. Sample
 * fills give records recognisable content, and hand-made streams carry counts and cuts a writer
 * would not produce. A final check that nothing remains unread shows that reader and data stayed
 * in step.
 */
#include "messages/Records.h"

#include <cstring>

#include <gtest/gtest.h>

#include <vector>

#include "messages/MsgSkill.h"

namespace Records_test {

namespace {

using B = std::vector<uint8_t>;

// The mode has to be set before Write, because integers are encoded as they are written. The
// result is a copy, since the stream's buffer ends with this function.
template <class T>
B Bytes(const T& v, uint8_t mode = CBTArray::kModeFixed) {
    CBTArray s;
    s.SetMode(mode);
    v.Write(s);
    return B(s.GetData(), s.GetData() + s.GetLength());
}

TEST(CGameItem, DefaultItemWireForm) {
    CGameItem item;
    // 41 bytes in all. The mask is zero, so no masked field follows it, while the lists still send
    // their two-byte counts: 4 for the groups, then four empty groups of two bytes.
    const B expect = {0, 0, 0, 0, 0, 0, 0, 0, 255,      // price type, price, slot
                      0, 0, 0, 0,                       // mask
                      0, 0, 0, 0, 0, 0,                 // three attribute lists
                      4, 0, 0, 0, 0, 0, 0, 0, 0, 0,     // four extended groups
                      0, 0, 0, 0, 0, 0, 0, 0,           // aux string, aux i32
                      0, 0, 0, 0};                      // attrEx and records
    EXPECT_EQ(Bytes(item), expect);
}

TEST(CGameItem, AttributeFlagsAndExtendedGroups) {
    // The leading byte tells which fields follow: bit 0 announces the u16 type, bit 1 an
    // eight-byte value. Zero fields are left out, so the first attribute takes 3 bytes and the
    // second 9.
    tagItemAttr a{5, 0, 0};
    EXPECT_EQ(Bytes(a), (B{1, 5, 0}));
    tagItemAttr b{0, 7, 0};
    EXPECT_EQ(Bytes(b), (B{2, 7, 0, 0, 0, 0, 0, 0, 0}));

    // Six groups announced: four kept, two skipped; the stream stays in step.
    CBTArray s;
    // Bit 1 of the mask announces the template id, the i32 written next.
    s.WriteUInt32(1u << 1);
    s.WriteInt32(42);
    for (int i = 0; i < 3; ++i) s.WriteCount(0);
    s.WriteCount(6);
    for (int g = 0; g < 6; ++g) {
        s.WriteCount(1);
        tagItemAttr{static_cast<uint16_t>(g + 1), 0, 0}.Write(s);
    }
    s.WriteString(std::string("aux"));
    s.WriteInt32(9);
    s.WriteCount(0);
    s.WriteCount(0);
    tagItemData d;
    d.Read(s);
    EXPECT_EQ(d.m_nTemplateId, 42);
    // Group g carries type g + 1, so the fourth group kept holds type 4. The next two checks fail
    // if the surplus groups are not read past.
    EXPECT_EQ(d.m_vecExtAttr[3][0].m_wType, 4);
    EXPECT_EQ(d.m_strAux, "aux");
    EXPECT_EQ(d.m_nAux, 9);
    EXPECT_EQ(s.Remaining(), 0);
}

TEST(CGameItem, CopyReproducesEverything) {
    CGameItem a;
    zrfields::Sample<CGameItem>::Fill(a, 3);
    // The nested lists get at least one entry by hand, so the comparison covers their contents
    // too.
    a.m_data.m_vecRecord.push_back({1, "r", {1, 2, 3, 4, 5, 6}});
    a.m_data.m_vecAttrEx.emplace_back();
    a.m_data.m_vecAttrEx.back().m_anExt[4] = 9;
    CGameItem b(a);
    EXPECT_EQ(b.m_data, a.m_data);
    EXPECT_EQ(b.m_nTemplateIndex, a.m_nTemplateIndex);
    // Copying an item onto itself must not lose data, as clearing the target before reading the
    // source would.
    b.CopyFrom(&b);
    EXPECT_EQ(b.m_data, a.m_data);
}

TEST(Records, MagicConfigKeepsSixteenOfTwentyAndStaysInStep) {
    MagicConfig c;
    zrfields::Sample<MagicConfig>::Fill(c, 5);
    CBTArray s;
    // Write the record, but with twenty u16 values in field 11.
    MagicConfig head = c;
    B bytes = Bytes(head);
    // Rebuild by hand: everything up to the u16 list, then count 20, then the rest.
    CBTArray t;
    // These writes follow the order in which Read takes the fields; moving one shifts everything
    // after it.
    t.WriteUInt16(c.m_wMagicId);
    t.WriteCString(c.m_szName);
    t.WriteInt32(c.m_nType);
    t.WriteUInt8(c.m_btHeroSkill);
    t.WriteUInt8(c.m_btJob);
    t.WriteUInt32(c.m_dwCoolDown);
    t.WriteUInt32(c.m_dwRemainCoolDown);
    t.WriteUInt16(c.m_wValue6);
    t.WriteInt32(c.m_nSkillValue);
    t.WriteUInt32(c.m_dwValue8);
    t.WriteUInt16(c.m_wBaseMana);
    t.WriteUInt16(c.m_wManaSpan);
    t.WriteInt64Array16(c.m_anArray1);
    t.WriteInt64Array16(c.m_anArray2);
    t.WriteInt32Array16(c.m_anArray3);
    t.WriteInt32Array16(c.m_anArray4);
    t.WriteInt32(c.m_nValue11);
    t.WriteInt32(c.m_nEnhanceType);
    t.WriteUInt16(c.m_wMaxEnhanceLevel);
    t.WriteInt32(0);
    t.WriteCString(c.m_szDesc);
    t.WriteUInt16(c.m_wMaxTrainLevel);
    // The values run from 100 to 119 and sixteen fit, so index 15 ends as 115. The four left over
    // must still be consumed, or 116 would be taken for the next count.
    t.WriteCount(20);
    for (int i = 0; i < 20; ++i) t.WriteUInt16(static_cast<uint16_t>(100 + i));
    t.WriteCount(16);
    for (int i = 0; i < 16; ++i) t.WriteUInt32(static_cast<uint32_t>(i));
    t.WriteUInt32(0xABCD);
    MagicConfig back;
    back.Read(t);
    EXPECT_EQ(back.m_awNeedLevel[15], 115);
    EXPECT_EQ(back.m_adwValues[15], 15u);
    EXPECT_EQ(back.m_dwIcon, 0xABCDu);
    EXPECT_EQ(t.Remaining(), 0);
    EXPECT_FALSE(bytes.empty());
}

TEST(Records, GuildAllianceRequestListKeepsItsLastField) {
    std::vector<GuildAllianceRequest> list(2);
    // Eight different bytes in the second entry reveal a shortened field, and also a first entry
    // read with the wrong length.
    list[1].m_nValue3 = 0x1122334455667788ull;
    CBTArray s;
    zrfields::Codec<std::vector<GuildAllianceRequest>>::Write(s, list);
    std::vector<GuildAllianceRequest> back;
    zrfields::Codec<std::vector<GuildAllianceRequest>>::Read(s, back);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].m_nValue3, 0x1122334455667788ull);
}

TEST(Records, MailItemCountIsAnI32) {
    tagMail mail;
    mail.m_vecItems.resize(3);
    B b = Bytes(mail);
    tagMail empty;
    B e = Bytes(empty);
    // The count sits right after the send time: 4 bytes, value 3.
    const size_t at = e.size() - 4;
    // The mail without items ends in its four-byte count, so its size less four is where the count
    // begins in both mails.
    EXPECT_EQ(B(b.begin() + at, b.begin() + at + 4), (B{3, 0, 0, 0}));
    CBTArray s;
    s.Assign(b.data(), static_cast<int32_t>(b.size()));
    tagMail back;
    back.Read(s);
    EXPECT_EQ(back.m_vecItems.size(), 3u);
    EXPECT_EQ(tagMailBase().m_nKind, 2);
}

TEST(Records, PlayerAbilityRawBlockNeedsAllEightBytes) {
    PlayerAbility a;
    zrfields::Sample<PlayerAbility>::Fill(a, 9);
    B b = Bytes(a);
    b.resize(b.size() - 8 - 4);  // cut into the raw block
    CBTArray s;
    s.Assign(b.data(), static_cast<int32_t>(b.size()));
    PlayerAbility back;
    back.Read(s);
    EXPECT_EQ(back.m_nMaxMP, a.m_nMaxMP);
    // The block is taken whole or not at all: it keeps its zeros, and the four bytes present stay
    // unread.
    EXPECT_EQ(back.m_raw, RawBlock<8>{});
    EXPECT_EQ(s.Remaining(), 4);
}

TEST(Records, MagicImageIsExactly1078BytesAndRoundTrips) {
    MagicInfo info;
    zrfields::Sample<MagicInfo>::Fill(info, 4);
    // With the pair list empty, the byte comparison after the round trip does not depend on its
    // contents.
    info.m_config.m_vecPairs.clear();
    RawBlock<kMagicImageSize> image;
    EncodeMagicImage(info, image);
    // The description starts after 9 + 467 bytes (the list's 12 bytes included)
    // and the last u32 fills the last four bytes.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.bytes.data()) + 9 + 467),
              std::string(info.m_config.m_szDesc));
    const uint8_t* tail = image.bytes.data() + kMagicImageSize - 4;
    // The top byte is widened to unsigned before the shift, since a value of 128 or more would
    // otherwise reach the sign bit of an int.
    EXPECT_EQ(tail[0] | (tail[1] << 8) | (tail[2] << 16) | (static_cast<uint32_t>(tail[3]) << 24),
              info.m_config.m_dwIcon);
    MagicInfo back;
    DecodeMagicImage(image, back);
    EXPECT_EQ(Bytes(back), Bytes(info));
    EXPECT_EQ(back.m_config.m_dwIcon, info.m_config.m_dwIcon);
}

}  // namespace

namespace {

TEST(CGameItem, ItemListTakesTheTemplateIndexFromTheData) {
    std::vector<CGameItem> items(2);
    items[1].m_data.m_nTemplateId = 17;
    items[1].m_nTemplateIndex = 3;  // not sent: the reader takes 17
    items[1].m_bySlot = 4;
    for (uint8_t mode : {CBTArray::kModeFixed, CBTArray::kModeVarint}) {
        CBTArray s;
        s.SetMode(mode);
        s.WriteItemVector(items);
        // Starting with five entries shows that the reader replaces the list instead of adding to
        // it.
        std::vector<CGameItem> back(5);
        s.ReadItemVector(back);
        ASSERT_EQ(back.size(), 2u);
        EXPECT_EQ(back[0].m_nTemplateIndex, 0);
        EXPECT_EQ(back[1].m_nTemplateIndex, 17);
        EXPECT_EQ(back[1].m_bySlot, 4);
        EXPECT_EQ(s.Remaining(), 0);
    }
    // A mask with only bit 1 set: template id, nothing else.
    CBTArray s;
    // Price type, price and slot precede the mask and are sent whatever the mask says.
    s.WriteInt32(0);
    s.WriteInt32(0);
    s.WriteUInt8(255);
    s.WriteUInt32(2);
    s.WriteInt32(42);
    CGameItem item;
    item.ReadWire(s);
    EXPECT_EQ(item.m_nTemplateIndex, 42);
    // Fields whose mask bit is clear come out as zero.
    EXPECT_EQ(item.m_data.m_nGuid, 0u);
    EXPECT_EQ(item.m_data.m_nCount, 0);
}

TEST(Records, MagicImageFieldsSitAtTheirByteOffsets) {
    MagicInfo info;
    info.m_btLevel = 3;
    info.m_btMaxLevel = 4;
    info.m_nTrain = -2;
    info.m_btState = 1;
    info.m_config.m_wMagicId = 0x1234;
    std::memset(info.m_config.m_szName, 'N', sizeof(info.m_config.m_szName));  // no terminator
    info.m_config.m_nType = 2;
    info.m_config.m_dwCoolDown = 0xA1B2C3D4u;
    info.m_config.m_wBaseMana = 0x0506;
    info.m_config.m_wManaSpan = 0x0708;
    std::memset(info.m_config.m_szDesc, 'D', sizeof(info.m_config.m_szDesc));
    info.m_config.m_wMaxTrainLevel = 0x0B0C;
    info.m_config.m_awNeedLevel[0] = 0x0D0E;
    info.m_config.m_awNeedLevel[15] = 0x1F20;
    info.m_config.m_dwIcon = 100001;
    RawBlock<kMagicImageSize> image;
    EncodeMagicImage(info, image);
    const uint8_t* b = image.bytes.data();
    // Values are put together byte by byte, low byte first, so the check does not depend on the
    // host's byte order or on alignment.
    const auto u16 = [&](int at) { return uint32_t(b[at] | (b[at + 1] << 8)); };
    const auto u32 = [&](int at) { return uint32_t(u16(at) | (u16(at + 2) << 16)); };
    EXPECT_EQ(b[0], 3);
    EXPECT_EQ(b[1], 4);
    // The low half of -2; the four-byte field runs from 2 to 5, which puts the state at 6.
    EXPECT_EQ(u16(2), 0xFFFEu);
    EXPECT_EQ(b[6], 1);
    EXPECT_EQ(u16(9), 0x1234u);
    EXPECT_EQ(b[11], 'N');
    // The name takes bytes 11 to 41, 31 characters, and the type follows at once.
    EXPECT_EQ(b[41], 'N');
    EXPECT_EQ(u32(42), 2u);
    EXPECT_EQ(u32(48), 0xA1B2C3D4u);
    EXPECT_EQ(u16(66), 0x0506u);
    EXPECT_EQ(u16(68), 0x0708u);
    EXPECT_EQ(b[476], 'D');
    EXPECT_EQ(b[975], 'D');
    EXPECT_EQ(u16(976), 0x0B0Cu);
    EXPECT_EQ(u16(978), 0x0D0Eu);
    EXPECT_EQ(u16(978 + 30), 0x1F20u);
    // Sixteen u16 from 978 end at 1010, sixteen u32 end at 1074, and the icon closes the image at
    // 1078.
    EXPECT_EQ(u32(1074), 100001u);
    // Texts are read within their fields, terminated or not.
    EXPECT_EQ(info.m_config.NameText(), std::string(31, 'N'));
    EXPECT_EQ(info.m_config.DescText(), std::string(500, 'D'));
    MagicInfo back;
    DecodeMagicImage(image, back);
    EXPECT_EQ(back.m_btLevel, 3);
    EXPECT_EQ(back.m_btMaxLevel, 4);
    EXPECT_EQ(back.m_config.m_dwIcon, 100001u);
    EXPECT_LE(back.m_config.NameText().size(), 31u);
}

}  // namespace

}  // namespace Records_test
