// Golden bodies of the session, appearance, character, player-information and
// skill messages, written by hand from their field tables.
#include <gtest/gtest.h>

#include <vector>

#include "messages/MsgAppearance.h"
#include "messages/MsgCharacter.h"
#include "messages/MsgPlayerInfo.h"
#include "messages/MsgSession.h"
#include "messages/MsgSkill.h"

namespace MsgSession_test {

namespace {

using B = std::vector<uint8_t>;

// Writes a message into a fresh stream and returns its bytes. The varint check catches a body that
// switches the stream to varint coding without switching back, which would change how anything
// written after it is coded.
template <class T>
B Bytes(const T& body) {
    CBTArray s;
    body.Write(s);
    EXPECT_FALSE(s.IsVarint());
    return B(s.GetData(), s.GetData() + s.GetLength());
}

// Decodes a body from given bytes and checks how many are left over. expectLeft is nonzero for
// short input, where a block that does not fit must leave its bytes unconsumed.
template <class T>
T ReadBack(const B& bytes, int32_t expectLeft = 0) {
    CBTArray s;
    s.Assign(bytes.data(), static_cast<int32_t>(bytes.size()));
    T t;
    t.Read(s);
    EXPECT_EQ(s.Remaining(), expectLeft);
    EXPECT_FALSE(s.IsVarint());
    return t;
}

TEST(SessionMessages, TimeSyncMask) {
    // With all fields at their defaults the body is a single zero mask byte. Setting m_nValue3
    // raises mask bit 4 (0x10) and adds just that value, a 32-bit little-endian 2.
    CMSG_CLIENT_SCTIMESYNC sync;
    EXPECT_EQ(Bytes(sync), B{0x00});
    sync.m_nValue3 = 2;
    EXPECT_EQ(Bytes(sync), (B{0x10, 0x02, 0, 0, 0}));
    auto back = ReadBack<CMSG_CLIENT_SCTIMESYNC>(B{0x10, 0x02, 0, 0, 0});
    EXPECT_EQ(back.m_nValue3, 2);
    EXPECT_EQ(back.m_dwArrivalTime, 0u);
}

TEST(SessionMessages, LogonAndChangeMapAreVarint) {
    CMSG_MS_LOGON logon;
    logon.m_byDir = 2;
    logon.m_nX = 300;
    logon.m_nY = 200;
    B b = Bytes(logon);
    // Signed values are zigzag-coded before the varint: 300 becomes 600 (0x258), split into
    // seven-bit groups as D8 04, and 200 becomes 400, sent as 90 03. m_byDir goes out as a plain
    // byte.
    EXPECT_EQ(B(b.begin(), b.begin() + 5), (B{0x02, 0xD8, 0x04, 0x90, 0x03}));
    EXPECT_EQ(ReadBack<CMSG_MS_LOGON>(b).m_nY, 200);

    CMSG_MS_CHANGEMAP map;
    map.m_byDir = 2;
    map.m_nX = 300;
    map.m_nY = 200;
    map.m_strMapId = "0";
    b = Bytes(map);
    EXPECT_EQ(B(b.begin(), b.begin() + 5), (B{0x02, 0xD8, 0x04, 0x90, 0x03}));
    EXPECT_EQ(ReadBack<CMSG_MS_CHANGEMAP>(b).m_strMapId, "0");

    CMSG_MS_MAPDESCRIPTION desc;
    desc.m_nMusic = -1;
    desc.m_strDescription = "ab";
    // Zigzag turns -1 into 1. The string length goes through the same coding, so 2 is sent as 4.
    EXPECT_EQ(Bytes(desc), (B{0x01, 0x04, 'a', 'b'}));
}

TEST(SessionMessages, ServerConfigTextsKeepElevenOfThirteen) {
    CMSG_MS_SERVERCONFIG1 cfg;
    zrfields::Sample<CMSG_MS_SERVERCONFIG1>::Fill(cfg, 3);
    B b = Bytes(cfg);
    EXPECT_EQ(ReadBack<CMSG_MS_SERVERCONFIG1>(b).m_strTexts, cfg.m_strTexts);

    // Thirteen texts on the wire: the following fields still read correctly.
    CBTArray s;
    s.WriteInt32(1);
    s.WriteInt32(2);
    s.WriteUInt8(3);
    s.WriteUInt8(4);
    for (int i = 0; i < 8; ++i) s.WriteInt32(10 + i);
    // m_strTexts keeps t0 to t10, but t11 and t12 must still be consumed, or m_byFlag3 would be
    // read from the length of t11 instead of the 5 below.
    s.WriteCount(13);
    for (int i = 0; i < 13; ++i) s.WriteString("t" + std::to_string(i));
    s.WriteUInt8(5);
    s.WriteInt32(111);  // first copy of value 11
    std::vector<uint8_t> block(245, 0xEE);
    s.WriteBytes(block.data(), 245);
    s.WriteInt32(112);  // value 11 again: the one kept
    s.WriteInt32(12);
    s.WriteInt32(13);
    s.WriteStringVector({"n"});
    s.WriteInt32(14);
    s.WriteInt32(15);
    s.WriteInt32(16);
    s.WriteUInt8(6);
    CMSG_MS_SERVERCONFIG1 back;
    back.Read(s);
    EXPECT_EQ(back.m_strTexts[10], "t10");
    EXPECT_EQ(back.m_byFlag3, 5);
    EXPECT_EQ(back.m_block.bytes[244], 0xEE);
    EXPECT_EQ(back.m_nValue11, 112);
    EXPECT_EQ(back.m_vecNames, std::vector<std::string>{"n"});
    EXPECT_EQ(back.m_byFlag4, 6);
    EXPECT_EQ(s.Remaining(), 0);
}

TEST(AppearanceMessages, HintHasAFixedHeadAndAVarintTail) {
    CMSG_MS_HINT hint;
    hint.m_byKind = 2;
    hint.m_strText = "A";
    // In the fixed head the text length is a full 32-bit 1. The final 0x00 is the tail's mask: no
    // bit is set, so the three values read back as their default of -1.
    const B expect = {0x02, 1, 0, 0, 0, 'A', 0x00};
    EXPECT_EQ(Bytes(hint), expect);
    auto back = ReadBack<CMSG_MS_HINT>(expect);
    EXPECT_EQ(back.m_nValue1, -1);
    EXPECT_EQ(back.m_nXOffset, -1);
    EXPECT_EQ(back.m_nValue4, -1);
    EXPECT_EQ(back.m_strText, "A");
}

TEST(AppearanceMessages, NameInfoDefaultsAreNotSent) {
    CMSG_MS_MOVEOBJ_NAMEINFO n;
    EXPECT_EQ(Bytes(n), B{0x00});
    // A field is sent when it differs from its default, not when it is nonzero. m_byValue3 does
    // not default to 0, so setting it to 0 raises bit 4 and sends a zero byte.
    n.m_byValue3 = 0;
    EXPECT_EQ(Bytes(n), (B{0x10, 0x00}));
    CMSG_MS_MOVEOBJ_NAMEINFO m;
    m.m_nValue14 = 0;
    // The mask's seven-bit groups are 0, 0 and 2, and 2 << 14 is 0x8000. The last 0x00 is the
    // value itself.
    EXPECT_EQ(Bytes(m), (B{0x80, 0x80, 0x02, 0x00}));  // bit 15 as a varint mask
}

TEST(AppearanceMessages, PlayEffectWritesTheArrayFirst) {
    CMSG_MS_PLAY_EFFECT e;
    e.m_nValue = 9;
    for (int i = 0; i < 8; ++i) e.m_anValues[i] = i + 1;
    B b = Bytes(e);
    // Eight 32-bit elements fill bytes 0 to 31, so the last one starts at 28 and m_nValue at 32.
    ASSERT_EQ(b.size(), 36u);
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b[28], 8);
    EXPECT_EQ(b[32], 9);
    auto back = ReadBack<CMSG_MS_PLAY_EFFECT>(b);
    EXPECT_EQ(back.m_nValue, 9);
    EXPECT_EQ(back.m_anValues, e.m_anValues);
}

TEST(AppearanceMessages, DiceFacesNeedAllTenBytes) {
    // m_bySpin takes the first byte. The four left are too few for the ten-byte faces and for the
    // object id after them, so both stay zero and the four bytes remain.
    auto shortDice = ReadBack<CMSG_MS_PLAYDICE>(B{7, 1, 2, 3, 4}, 4);
    EXPECT_EQ(shortDice.m_bySpin, 7);
    EXPECT_EQ(shortDice.m_faces, RawBlock<10>{});
    EXPECT_EQ(shortDice.m_nObjectId, 0u);
    B full = {7, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 0x10, 0, 0, 0, 0, 0, 0, 0};
    auto dice = ReadBack<CMSG_MS_PLAYDICE>(full);
    EXPECT_EQ(dice.m_faces.bytes[9], 4);
    EXPECT_EQ(dice.m_nObjectId, 0x10u);
}

TEST(CharacterMessages, MoneyChangedCarriesOnlyTheFlaggedTypes) {
    CMSG_MS_MONEYCHANGED m;
    m.m_byNotify = 1;
    m.SetAmount(2, 1000);
    // The second byte is a mask of the amount types: type 2 gives 1 << 2 = 0x04. One amount
    // follows, 1000 zigzagged to 2000 and split as D0 0F.
    const B expect = {0x01, 0x04, 0xD0, 0x0F};
    EXPECT_EQ(Bytes(m), expect);
    auto back = ReadBack<CMSG_MS_MONEYCHANGED>(expect);
    EXPECT_TRUE(back.HasAmount(2));
    EXPECT_FALSE(back.HasAmount(1));
    EXPECT_EQ(back.m_anAmounts[2], 1000);
}

TEST(CharacterMessages, SubAbilityAndAbility) {
    CMSG_MS_SUBABILITY sub;
    EXPECT_EQ(Bytes(sub), (B{0x00, 0x00, 0x00}));
    sub.m_nDamageCutValue = -1;
    sub.m_vecExtends.push_back({{}, 3, 4, 5, 6});
    B b = Bytes(sub);
    // The first three bytes are mask bit 20 (0x40 << 14). Then come -1 as 1, the list count 1 as
    // 2, and the record: 3 as a plain byte, then 4, 5 and 6 doubled by zigzag.
    EXPECT_EQ(b, (B{0x80, 0x80, 0x40, 0x01, 0x02, 3, 8, 10, 12, 0x00}));
    auto back = ReadBack<CMSG_MS_SUBABILITY>(b);
    EXPECT_EQ(back.m_vecExtends.at(0).m_nValue, 5);

    CMSG_MS_ABILITY ability;
    b = Bytes(ability);
    CBTArray s;
    // The expected bytes come from PlayerAbility's own Write, so this checks only that the message
    // is that record in varint mode plus a zero 16-bit value. The mode must be set before the
    // record is written.
    s.SetMode(CBTArray::kModeVarint);
    PlayerAbility().Write(s);
    s.WriteUInt16(0);
    EXPECT_EQ(b, B(s.GetData(), s.GetData() + s.GetLength()));
}

TEST(CharacterMessages, BonusTablesAreRawBlocks) {
    CMSG_MS_ADJUST_BONUS bonus;
    bonus.m_nPoints = 3;
    for (int i = 0; i < 9; ++i) {
        bonus.m_divisors.m_anValues[i] = i + 1;
        bonus.m_second.m_anValues[i] = 100 + i;
    }
    B b = Bytes(bonus);
    ASSERT_EQ(b.size(), 4u + 144u);
    EXPECT_EQ(b[4], 1);
    // The 148 bytes become 138. After the points (4) and the first 72-byte table 62 remain, too
    // few for the second table, which stays at its default.
    b.resize(b.size() - 10);  // second table cut short
    auto back = ReadBack<CMSG_MS_ADJUST_BONUS>(b, 62);
    EXPECT_EQ(back.m_nPoints, 3);
    EXPECT_EQ(back.m_divisors.m_anValues[8], 9);
    EXPECT_EQ(back.m_second, BonusTable{});
}

TEST(PlayerInfoMessages, GoldenBodies) {
    CMSG_CLIENT_GUILD_TITLE_MEMBER page;
    page.m_byTitle = 3;
    page.SetPage(2);
    // SetPage(2) yields 88 and 132 as 16-bit little-endian values, that is 2 * 44 and 3 * 44.
    EXPECT_EQ(Bytes(page), (B{0x03, 0x58, 0x00, 0x84, 0x00}));

    CMSG_CLIENT_MOVEITEM move;
    move.m_nItemId = 0x0102030405060708ull;
    move.m_nIndex = -1;
    EXPECT_EQ(Bytes(move), (B{8, 7, 6, 5, 4, 3, 2, 1, 0xFF, 0xFF, 0xFF, 0xFF}));

    CMSG_C2MS_NORMAL_CHANGEATTACKMODE mode;
    mode.m_byValue = static_cast<uint8_t>((7 + 1) % 8);
    EXPECT_EQ(Bytes(mode), B{0x00});
}

// A titled player: each entry is a u16 title id, then the 32-bit time the
// server sends with it (written by hand from the field table).
TEST(PlayerInfoMessages, TitleEntriesAreAShortIdThenAWordOfTime) {
    const B b = {0, 2, 0,                              // the player's, two titles
                 0x4D, 0x04, 0x00, 0xB9, 0x55, 0x69,   // 1101, time 0x6955B900
                 0x4E, 0x04, 0xFF, 0xFF, 0xFF, 0xFF};  // 1102, time -1
    auto t = ReadBack<CMSG_MS_MYTITLES>(b);
    EXPECT_EQ(t.m_byValue, 0);
    ASSERT_EQ(t.m_vecTitles.size(), 2u);
    EXPECT_EQ(t.m_vecTitles[0].m_wTitleId, 1101);
    EXPECT_EQ(t.m_vecTitles[0].m_nTime, 0x6955B900);
    EXPECT_EQ(t.m_vecTitles[1].m_wTitleId, 1102);
    EXPECT_EQ(t.m_vecTitles[1].m_nTime, -1);
    EXPECT_EQ(Bytes(t), b);
}

TEST(PlayerInfoMessages, TitlesPastTheEndOfTheDataAreZero) {
    // The count announces two titles, but after the three header bytes there is data for one
    // six-byte entry. The list still gets two elements.
    B b = {9, 2, 0, 0x10, 0, 0x20, 0, 0, 0};
    auto t = ReadBack<CMSG_MS_MYTITLES>(b);
    ASSERT_EQ(t.m_vecTitles.size(), 2u);
    EXPECT_EQ(t.m_vecTitles[0].m_wTitleId, 0x10);
    EXPECT_EQ(t.m_vecTitles[0].m_nTime, 0x20);
    EXPECT_EQ(t.m_vecTitles[1], TitleEntry{});
}

TEST(PlayerInfoMessages, GuildTitleMembersBoundAHostileCount) {
    CMSG_MS_GUILD_TITLE_MEMBER m;
    m.m_vecMembers.resize(2);
    m.m_vecMembers[1].guid = 5;
    m.m_vecMembers[1].bOnline = 7;
    auto back = ReadBack<CMSG_MS_GUILD_TITLE_MEMBER>(Bytes(m));
    ASSERT_EQ(back.m_vecMembers.size(), 2u);
    EXPECT_EQ(back.m_vecMembers[1], m.m_vecMembers[1]);

    // Records past the data are appended as zeros, one per record announced.
    B cut = Bytes(m);
    // Byte 3 is the low byte of the 32-bit count, which now says 4. A record takes 59 bytes: the
    // first is read whole, and the 49 bytes left of the second are not consumed.
    cut[3] = 4;
    cut.resize(cut.size() - 10);
    auto c = ReadBack<CMSG_MS_GUILD_TITLE_MEMBER>(cut, 49);
    ASSERT_EQ(c.m_vecMembers.size(), 4u);
    EXPECT_EQ(c.m_vecMembers[0], m.m_vecMembers[0]);
    EXPECT_EQ(c.m_vecMembers[1], GuildTitleMemberRecord{});
    EXPECT_EQ(c.m_vecMembers[3], GuildTitleMemberRecord{});

    // The i32 count is not trusted beyond what a 16-bit count could announce.
    B hostile = {1, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3};
    // The count reads as 0x7FFFFFFF and is cut to 65535. The three bytes after it are shorter than
    // a record, so they stay unread.
    auto h = ReadBack<CMSG_MS_GUILD_TITLE_MEMBER>(hostile, 3);
    EXPECT_EQ(h.m_vecMembers.size(), 0xFFFFu);
    EXPECT_EQ(h.m_vecMembers[0], GuildTitleMemberRecord{});
}

TEST(SkillMessages, HotKeyTableAndLevelChanges) {
    B b(63, 1);
    // 63 bytes are one short of the table, so none is consumed; with a 64th byte the table is
    // taken whole.
    auto hk = ReadBack<CMSG_MS_HOTKEY>(b, 63);
    EXPECT_EQ(hk.m_abyTable, (std::array<uint8_t, 64>{}));
    b.push_back(2);
    hk = ReadBack<CMSG_MS_HOTKEY>(b);
    EXPECT_EQ(hk.m_abyTable[63], 2);

    MagicInfo info;
    info.m_nTrainNext = 44;
    CMSG_MS_MAGIC_LVEXP lv;
    lv.m_byByte0 = 1;
    lv.m_nWord2 = 2;
    lv.m_nWord4 = 0;
    lv.m_byByte8 = 8;
    lv.ApplyTo(info);
    EXPECT_EQ(info.m_nTrainNext, 44);
    EXPECT_EQ(info.m_btEnhanceLevel, 8);

    CMSG_MS_MAGICS magics;
    // Three old records are put in first because Read has to replace the list: a count of zero
    // must empty it.
    magics.m_vecMagics.resize(3);
    CBTArray s;
    const B zero = {0, 0};
    s.Assign(zero.data(), 2);
    magics.Read(s);
    EXPECT_TRUE(magics.m_vecMagics.empty());
}

}  // namespace

}  // namespace MsgSession_test
