/*
 * Defines the bodies of the skill messages as classes whose members hold the values and whose
 * Fields() gives the wire order. TMsg does the reading and writing from that list, so a member
 * left out of it is neither sent nor filled. Plain and Varint lists differ in how integers are
 * coded, and records with their own field list can nest inside. CMSG_MS_HOTKEY has no list and
 * overrides Write and Read itself. The two image functions convert between a MagicInfo and the
 * bytes held by CMSG_MS_CONVERTMAGIC.
 */
#pragma once
// Skills of the player and the hero, series skills, skill keys and the server's
// hot-key table.
#include "messages/MessageFields.h"
#include "messages/Records.h"

class CMSG_CLIENT_MAGICKEYCHANGE : public TMsg<CMSG_CLIENT_MAGICKEYCHANGE, CMSG_CLIENT_BASE> {
public:
    uint16_t m_wSkillId = 0;
    uint8_t m_byKey = 0;
    uint8_t m_byValue = 0;
    using T = CMSG_CLIENT_MAGICKEYCHANGE;
    // Four bytes in fixed-width coding: the 16-bit skill id, then two single bytes. Reordering
    // this list changes the wire format; reordering the members does not.
    static auto Fields() { return Plain<F<&T::m_wSkillId>, F<&T::m_byKey>, F<&T::m_byValue>>{}; }
};

class CMSG_CLIENT_HEROSERIESSKILLCONFIG : public TMsg<CMSG_CLIENT_HEROSERIESSKILLCONFIG, CMSG_CLIENT_BASE> {
public:
    uint8_t m_byValue = 0;
    using T = CMSG_CLIENT_HEROSERIESSKILLCONFIG;
    static auto Fields() { return Plain<F<&T::m_byValue>>{}; }
};

class CMSG_MS_MAGICS : public TMsg<CMSG_MS_MAGICS, CMSG_MS_BASE> {
public:
    std::vector<MagicInfo> m_vecMagics;
    using T = CMSG_MS_MAGICS;
    static auto Fields() { return Varint<F<&T::m_vecMagics>>{}; }
};

class CMSG_MS_ADDMAGIC : public TMsg<CMSG_MS_ADDMAGIC, CMSG_MS_BASE> {
public:
    MagicInfo m_magic;
    using T = CMSG_MS_ADDMAGIC;
    static auto Fields() { return Varint<F<&T::m_magic>>{}; }
};

class CMSG_MS_DELMAGIC : public TMsg<CMSG_MS_DELMAGIC, CMSG_MS_BASE> {
public:
    int16_t m_nList = 0;
    uint16_t m_wSkillId = 0;
    using T = CMSG_MS_DELMAGIC;
    static auto Fields() { return Plain<F<&T::m_nList>, F<&T::m_wSkillId>>{}; }
};

// The skill record's packed, one-byte-aligned image (1078 bytes), as carried by
// the convert message. The 12 bytes where the record keeps its list of
// (i32, i64) entries carry nothing usable; decoding leaves that list empty.
constexpr int32_t kMagicImageSize = 1078;
void EncodeMagicImage(const MagicInfo& info, RawBlock<kMagicImageSize>& image);
// Any pairs that info held before the call are dropped, so a caller that still needs them must
// save them first.
void DecodeMagicImage(const RawBlock<kMagicImageSize>& image, MagicInfo& info);

class CMSG_MS_CONVERTMAGIC : public TMsg<CMSG_MS_CONVERTMAGIC, CMSG_MS_BASE> {
public:
    int16_t m_nSourceList = 0;
    uint16_t m_wSkillId = 0;
    int16_t m_nTargetList = 0;
    uint16_t m_wTargetKey = 0;
    // Kept as raw bytes until DecodeMagicImage turns it into a MagicInfo. With the four 16-bit
    // values before it, the body is 8 + 1078 = 1086 bytes in fixed-width coding.
    RawBlock<kMagicImageSize> m_image;
    using T = CMSG_MS_CONVERTMAGIC;
    static auto Fields() {
        return Plain<F<&T::m_nSourceList>, F<&T::m_wSkillId>, F<&T::m_nTargetList>, F<&T::m_wTargetKey>,
                     F<&T::m_image>>{};
    }
};

struct SkillCoolDown : TRecord<SkillCoolDown> {
    uint16_t m_wSkillId = 0;
    int32_t m_nValue1 = 0;
    int32_t m_nValue2 = 0;
    bool operator==(const SkillCoolDown&) const = default;
    using T = SkillCoolDown;
    static auto Fields() { return Plain<F<&T::m_wSkillId>, F<&T::m_nValue1>, F<&T::m_nValue2>>{}; }
};

class CMSG_MS_SKILLCOOLDOWN : public TMsg<CMSG_MS_SKILLCOOLDOWN, CMSG_MS_BASE> {
public:
    uint8_t m_byFlag = 0;
    std::vector<SkillCoolDown> m_vecEntries;  // i32 count
    using T = CMSG_MS_SKILLCOOLDOWN;
    // In fixed-width coding an entry is 2 + 4 + 4 = 10 bytes, so a body with two entries takes 1 +
    // 4 + 20 = 25.
    static auto Fields() { return Plain<F<&T::m_byFlag>, F<&T::m_vecEntries, Count::I32>>{}; }
};

class CMSG_MS_MAGIC_LVEXP : public TMsg<CMSG_MS_MAGIC_LVEXP, CMSG_MS_BASE> {
public:
    int16_t m_nList = 0;
    uint16_t m_wSkillId = 0;
    uint8_t m_byByte0 = 0;
    int16_t m_nWord2 = 0;
    int16_t m_nWord4 = 0;  // 0 leaves the record's value unchanged
    uint8_t m_byByte8 = 0;
    using T = CMSG_MS_MAGIC_LVEXP;
    static auto Fields() {
        return Plain<F<&T::m_nList>, F<&T::m_wSkillId>, F<&T::m_byByte0>, F<&T::m_nWord2>, F<&T::m_nWord4>,
                     F<&T::m_byByte8>>{};
    }
    // Applies the new values to the record of the skill.
    void ApplyTo(MagicInfo& info) const {
        info.m_btLevel = m_byByte0;
        info.m_nTrain = m_nWord2;
        // The other three values are copied unconditionally, so a message must carry the current
        // level, train and enhance level even if only one of them changed. A train-next value of 0
        // cannot be set this way.
        if (m_nWord4 != 0) info.m_nTrainNext = m_nWord4;
        info.m_btEnhanceLevel = m_byByte8;
    }
};

class CMSG_MS_MAGIC_MAXLV : public TMsg<CMSG_MS_MAGIC_MAXLV, CMSG_MS_BASE> {
public:
    int16_t m_nList = 0;
    uint16_t m_wSkillId = 0;
    uint8_t m_byMaxLevel = 0;
    uint8_t m_byAllLists = 0;
    using T = CMSG_MS_MAGIC_MAXLV;
    static auto Fields() { return Plain<F<&T::m_nList>, F<&T::m_wSkillId>, F<&T::m_byMaxLevel>, F<&T::m_byAllLists>>{}; }
};

class CMSG_MS_FIRESERIESSKILL : public TMsg<CMSG_MS_FIRESERIESSKILL, CMSG_MS_BASE> {
public:
    uint8_t m_byValue = 0;
    using T = CMSG_MS_FIRESERIESSKILL;
    static auto Fields() { return Plain<F<&T::m_byValue>>{}; }
};

// Two i32 as one raw 8-byte block, read only when all 8 bytes remain.
struct RawI32Pair {
    int32_t m_nValue1 = 0;
    int32_t m_nValue2 = 0;
    void Write(CBTArray& s) const;
    void Read(CBTArray& s);
    bool operator==(const RawI32Pair&) const = default;
    using T = RawI32Pair;
    // The two values form one layout instead of two listed fields. With seven bytes left neither
    // is read, where separate fields could still fill the first.
    static auto RawFields() { return rawrec::Layout<rawrec::At<&T::m_nValue1>, rawrec::At<&T::m_nValue2>>{}; }
};

class CMSG_MS_SERIESSKILLREADY : public TMsg<CMSG_MS_SERIESSKILLREADY, CMSG_MS_BASE> {
public:
    RawI32Pair m_values;
    uint8_t m_byValue1 = 0;
    uint8_t m_byValue2 = 0;
    using T = CMSG_MS_SERIESSKILLREADY;
    static auto Fields() { return Plain<F<&T::m_values>, F<&T::m_byValue1>, F<&T::m_byValue2>>{}; }
};

// The server's hot-key table: 64 raw bytes; zeros when fewer than 64 remain.
class CMSG_MS_HOTKEY : public CMSG_MS_BASE {
public:
    // CMSG_MS_HOTKEY::Write sends four runs of 16 with those numbers written out, so a change of
    // this size needs a change of that loop too.
    static constexpr int32_t kSize = 64;
    std::array<uint8_t, kSize> m_abyTable{};
    void Write(CBTArray& s) const override;
    void Read(CBTArray& s) override;
};

class CMSG_MS_UI_MAGICBALL : public TMsg<CMSG_MS_UI_MAGICBALL, CMSG_MS_BASE> {
public:
    std::string m_strText;
    int32_t m_nValue1 = 0, m_nValue2 = 0, m_nValue3 = 0, m_nValue4 = 0;
    uint8_t m_byFlag1 = 0, m_byFlag2 = 0, m_byFlag3 = 0, m_byFlag4 = 0;
    int16_t m_nValue5 = 0, m_nValue6 = 0;
    using T = CMSG_MS_UI_MAGICBALL;
    static auto Fields() {
        // On the wire m_nValue5 and m_nValue6 come after the four flags, not next to the other
        // values. In fixed-width coding 16 + 4 + 4 = 24 bytes follow the text.
        return Plain<F<&T::m_strText>, F<&T::m_nValue1>, F<&T::m_nValue2>, F<&T::m_nValue3>, F<&T::m_nValue4>,
                     F<&T::m_byFlag1>, F<&T::m_byFlag2>, F<&T::m_byFlag3>, F<&T::m_byFlag4>, F<&T::m_nValue5>,
                     F<&T::m_nValue6>>{};
    }
};
