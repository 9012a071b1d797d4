/*
 * Holds the bodies of actor requests and server actions as plain data members plus one static
 * Fields() list each. The TMsg base reads and writes a body through that list, so the order in
 * Fields(), not the order of declaration, sets the order on the wire. Plain and Varint choose how
 * the list is encoded, and Mask ties each of its fields to a bit by position. ReadMessageBody may
 * read a message over a freed body of the same class, so a member left out of Fields() would keep
 * the value of an earlier message.
 */
#pragma once
// Actor action requests of the client (route 16, group 1) and the actor action
// messages of the server (route 17, groups 1 and 2, and a few of group 3/4).
#include "messages/MessageFields.h"
#include "messages/Records.h"

// ---- requests ----------------------------------------------------------------

// Step, run or turn; one layout serves MOVE, BUTCH and the server's BUTCH and DIGDOWN.
class CMSG_CLIENT_MOVE : public TMsg<CMSG_CLIENT_MOVE, CMSG_CLIENT_BASE> {
public:
    uint8_t m_byDir = 0;
    int16_t m_nX = 0;
    int16_t m_nY = 0;
    using T = CMSG_CLIENT_MOVE;
    // The registry inspects the type returned here at compile time to decide on sample filling and
    // body reuse. The return type is deduced, so the definition has to stay visible in the header.
    static auto Fields() { return Plain<F<&T::m_byDir>, F<&T::m_nX>, F<&T::m_nY>>{}; }
};

// Same list as CMSG_CLIENT_MOVE but a type of its own: freed bodies are kept by type, so a body of
// one is not handed out for the other.
class CMSG_CLIENT_BUTCH : public TMsg<CMSG_CLIENT_BUTCH, CMSG_CLIENT_BASE> {
public:
    uint8_t m_byDir = 0;
    int16_t m_nX = 0;
    int16_t m_nY = 0;
    using T = CMSG_CLIENT_BUTCH;
    static auto Fields() { return Plain<F<&T::m_byDir>, F<&T::m_nX>, F<&T::m_nY>>{}; }
};

// Strike. Wire order of bits 5 and 6: value 2 before value 1.
class CMSG_CLIENT_ATTACK : public TMsg<CMSG_CLIENT_ATTACK, CMSG_CLIENT_BASE> {
public:
    uint8_t m_byDir = 0;
    int16_t m_nX = 0;
    int16_t m_nY = 0;
    uint16_t m_wSkillId = 0;
    int16_t m_nSkillLevel = 0;
    int32_t m_nValue1 = 0;
    int32_t m_nValue2 = 0;
    uint64_t m_nTargetId = 0;
    using T = CMSG_CLIENT_ATTACK;
    // Bits count from 0 in list order: direction is bit 0, value 2 is bit 5 (0x20), value 1 is bit
    // 6 (0x40) and the target id is bit 7 (0x80). Inserting a field in the middle would move the
    // bits of those after it, so both ends would have to change together.
    static auto Fields() {
        return Plain<Mask<uint16_t, F<&T::m_byDir>, F<&T::m_nX>, F<&T::m_nY>, F<&T::m_wSkillId>,
                          F<&T::m_nSkillLevel>, F<&T::m_nValue2>, F<&T::m_nValue1>, F<&T::m_nTargetId>>>{};
    }
};

class CMSG_CLIENT_SPELL : public TMsg<CMSG_CLIENT_SPELL, CMSG_CLIENT_BASE> {
public:
    uint8_t m_byDir = 0;
    int16_t m_nTargetX = 0;
    int16_t m_nTargetY = 0;
    uint16_t m_wMagicId = 0;
    int32_t m_nValue1 = 0;
    int16_t m_nValue2 = 0;
    int16_t m_nValue3 = 0;
    uint8_t m_byValue4 = 0;
    using T = CMSG_CLIENT_SPELL;
    // Eight fields take bits 0 to 7 of the 16-bit mask. The magic id is bit 3 here but bit 8 in
    // CMSG_MS_SPELL, so the two masks cannot share bit constants.
    static auto Fields() {
        return Plain<Mask<uint16_t, F<&T::m_byDir>, F<&T::m_nTargetX>, F<&T::m_nTargetY>, F<&T::m_wMagicId>,
                          F<&T::m_nValue1>, F<&T::m_nValue2>, F<&T::m_nValue3>, F<&T::m_byValue4>>>{};
    }
};

// ---- server actions ------------------------------------------------------------

class CMSG_MS_MOVE : public TMsg<CMSG_MS_MOVE, CMSG_MS_BASE> {
public:
    uint8_t m_byDir = 0;
    int16_t m_nX = 0;
    int16_t m_nY = 0;
    int32_t m_nValue1 = 0;
    int16_t m_nValue2 = 0;
    int16_t m_nValue3 = 0;
    // Holds texts and lists of varying length. When a freed move is read over, their storage is
    // used again, so pointers into them must not outlive the body.
    ActorFeature m_feature;
    using T = CMSG_MS_MOVE;
    // Only the six numbers belong to the mask. The feature stands outside it and has no bit, so it
    // is part of the body whichever numbers are present.
    static auto Fields() {
        return Varint<Mask<uint16_t, F<&T::m_byDir>, F<&T::m_nX>, F<&T::m_nY>, F<&T::m_nValue1>, F<&T::m_nValue2>,
                           F<&T::m_nValue3>>,
                      F<&T::m_feature>>{};
    }
};

class CMSG_MS_RUSHEX : public TMsg<CMSG_MS_RUSHEX, CMSG_MS_BASE> {
public:
    uint8_t m_byDir = 0;
    int16_t m_nX = 0;
    int16_t m_nY = 0;
    uint8_t m_byValue1 = 0;
    int16_t m_nValue2 = 0;
    uint8_t m_byValue3 = 0;
    using T = CMSG_MS_RUSHEX;
    // There is no mask, so the six fields are always read, in this order, even when they are zero.
    static auto Fields() {
        return Varint<F<&T::m_byDir>, F<&T::m_nX>, F<&T::m_nY>, F<&T::m_byValue1>, F<&T::m_nValue2>,
                      F<&T::m_byValue3>>{};
    }
};

class CMSG_MS_BUTCH : public TMsg<CMSG_MS_BUTCH, CMSG_MS_BASE> {
public:
    uint8_t m_byDir = 0;
    int16_t m_nX = 0;
    int16_t m_nY = 0;
    using T = CMSG_MS_BUTCH;
    static auto Fields() { return Plain<F<&T::m_byDir>, F<&T::m_nX>, F<&T::m_nY>>{}; }
};

class CMSG_MS_DIGDOWN : public TMsg<CMSG_MS_DIGDOWN, CMSG_MS_BASE> {
public:
    uint8_t m_byDir = 0;
    int16_t m_nX = 0;
    int16_t m_nY = 0;
    using T = CMSG_MS_DIGDOWN;
    static auto Fields() { return Plain<F<&T::m_byDir>, F<&T::m_nX>, F<&T::m_nY>>{}; }
};

class CMSG_MS_DIGUP : public TMsg<CMSG_MS_DIGUP, CMSG_MS_BASE> {
public:
    uint8_t m_byDir = 0;
    int16_t m_nX = 0;
    int16_t m_nY = 0;
    uint64_t m_nValue1 = 0;
    ActorFeature m_feature;
    int32_t m_nValue2 = 0;
    using T = CMSG_MS_DIGUP;
    // Value 2 follows the feature, whose length varies, so it has no fixed offset and is reached
    // only by reading the feature first.
    static auto Fields() {
        return Plain<F<&T::m_byDir>, F<&T::m_nX>, F<&T::m_nY>, F<&T::m_nValue1>, F<&T::m_feature>,
                     F<&T::m_nValue2>>{};
    }
};

// Strike from the server: value 1 before value 2 (unlike the request).
class CMSG_MS_ATTACK : public TMsg<CMSG_MS_ATTACK, CMSG_MS_BASE> {
public:
    uint8_t m_byDir = 0;
    int16_t m_nX = 0;
    int16_t m_nY = 0;
    uint16_t m_wSkillId = 0;
    int16_t m_nSkillLevel = 0;
    int32_t m_nValue1 = 0;
    int32_t m_nValue2 = 0;
    int32_t m_nValue3 = 0;
    using T = CMSG_MS_ATTACK;
    // Bit 7 is value 3 here, while the request uses the same bit for the target id. Bits 5 and 6
    // are swapped against the request too, so a mask cannot be copied from one to the other.
    static auto Fields() {
        return Varint<Mask<uint16_t, F<&T::m_byDir>, F<&T::m_nX>, F<&T::m_nY>, F<&T::m_wSkillId>,
                           F<&T::m_nSkillLevel>, F<&T::m_nValue1>, F<&T::m_nValue2>, F<&T::m_nValue3>>>{};
    }
};

// Cast. Members keep value 3 after the effect fields; the wire follows the bits.
class CMSG_MS_SPELL : public TMsg<CMSG_MS_SPELL, CMSG_MS_BASE> {
public:
    int16_t m_nTargetX = 0;
    int16_t m_nTargetY = 0;
    int32_t m_nValue1 = 0;
    int32_t m_nValue2 = 0;
    uint8_t m_bySkillLevel = 0;
    int32_t m_nEffectKind = 0;
    int32_t m_nEffectId = 0;
    uint8_t m_byValue3 = 0;
    // Signed here but unsigned in CMSG_CLIENT_SPELL: an id of 40000 there has the same 16 bits as
    // -25536 here, so convert to one type before comparing the two.
    int16_t m_nMagicId = 0;
    uint8_t m_byDir = 0;
    uint8_t m_byValue4 = 0;
    using T = CMSG_MS_SPELL;
    // Value 3 is bit 5, ahead of the effect kind (bit 6) and effect id (bit 7), although it is
    // declared after both. Eleven fields use bits 0 to 10, more than an 8-bit mask could hold.
    static auto Fields() {
        return Varint<Mask<uint16_t, F<&T::m_nTargetX>, F<&T::m_nTargetY>, F<&T::m_nValue1>, F<&T::m_nValue2>,
                           F<&T::m_bySkillLevel>, F<&T::m_byValue3>, F<&T::m_nEffectKind>, F<&T::m_nEffectId>,
                           F<&T::m_nMagicId>, F<&T::m_byDir>, F<&T::m_byValue4>>>{};
    }
};

class CMSG_MS_FLYAXE : public TMsg<CMSG_MS_FLYAXE, CMSG_MS_BASE> {
public:
    uint8_t m_byDir = 0;
    int16_t m_nX = 0;
    int16_t m_nY = 0;
    uint64_t m_nTargetId = 0;
    int16_t m_nTargetX = 0;
    int16_t m_nTargetY = 0;
    using T = CMSG_MS_FLYAXE;
    static auto Fields() {
        return Varint<F<&T::m_byDir>, F<&T::m_nX>, F<&T::m_nY>, F<&T::m_nTargetId>, F<&T::m_nTargetX>,
                      F<&T::m_nTargetY>>{};
    }
};

class CMSG_MS_LIGHTING : public TMsg<CMSG_MS_LIGHTING, CMSG_MS_BASE> {
public:
    uint8_t m_byDir = 0;
    int16_t m_nX = 0;
    int16_t m_nY = 0;
    uint64_t m_nTargetId = 0;
    uint8_t m_byValue = 0;
    int16_t m_nTargetX = 0;
    int16_t m_nTargetY = 0;
    using T = CMSG_MS_LIGHTING;
    // Differs from CMSG_MS_FLYAXE by the one-byte value between the target id and the target
    // position. Reading one layout as the other would misplace both coordinates.
    static auto Fields() {
        return Varint<F<&T::m_byDir>, F<&T::m_nX>, F<&T::m_nY>, F<&T::m_nTargetId>, F<&T::m_byValue>,
                      F<&T::m_nTargetX>, F<&T::m_nTargetY>>{};
    }
};

class CMSG_MS_MAGICFIRE : public TMsg<CMSG_MS_MAGICFIRE, CMSG_MS_BASE> {
public:
    int32_t m_nMagicEffect = 0;
    int32_t m_nValue1 = 0;
    int32_t m_nValue2 = 0;
    int32_t m_nEffectId = 0;
    uint64_t m_nTargetId = 0;
    int16_t m_nTargetX = 0;
    int16_t m_nTargetY = 0;
    uint8_t m_bySkillLevel = 0;
    int16_t m_nValue3 = 0;
    using T = CMSG_MS_MAGICFIRE;
    // The ninth field, value 3, is bit 8 (0x100), which is why the mask needs 16 bits.
    static auto Fields() {
        return Varint<Mask<uint16_t, F<&T::m_nMagicEffect>, F<&T::m_nValue1>, F<&T::m_nValue2>, F<&T::m_nEffectId>,
                           F<&T::m_nTargetId>, F<&T::m_nTargetX>, F<&T::m_nTargetY>, F<&T::m_bySkillLevel>,
                           F<&T::m_nValue3>>>{};
    }
};

class CMSG_MS_ACT_MAGICFIREFAIL : public TMsg<CMSG_MS_ACT_MAGICFIREFAIL, CMSG_MS_BASE> {
public:
    int32_t m_nValue = 0;
    using T = CMSG_MS_ACT_MAGICFIREFAIL;
    static auto Fields() { return Plain<F<&T::m_nValue>>{}; }
};

class CMSG_MS_STRUCK : public TMsg<CMSG_MS_STRUCK, CMSG_MS_BASE> {
public:
    int64_t m_nDamage = 0;
    int64_t m_nHP = 0;
    int64_t m_nMaxHP = 0;
    int64_t m_nMP = 0;
    int64_t m_nMaxMP = 0;
    uint64_t m_nAttackerId = 0;
    uint8_t m_byValue = 0;
    using T = CMSG_MS_STRUCK;
    // Seven fields fit the 8-bit mask with one bit left, so a ninth field would need a wider mask
    // and thus a new wire layout. A field whose bit is clear ends at 0, so after a read an HP of 0
    // and an HP that was not sent look the same.
    static auto Fields() {
        return Varint<Mask<uint8_t, F<&T::m_nDamage>, F<&T::m_nHP>, F<&T::m_nMaxHP>, F<&T::m_nMP>, F<&T::m_nMaxMP>,
                           F<&T::m_nAttackerId>, F<&T::m_byValue>>>{};
    }
};

class CMSG_MS_STRUCK_EX : public TMsg<CMSG_MS_STRUCK_EX, CMSG_MS_BASE> {
public:
    int64_t m_nValue1 = 0;
    int64_t m_nDamage = 0;
    int64_t m_nHP = 0;
    int64_t m_nMaxHP = 0;
    int64_t m_nMP = 0;
    int64_t m_nMaxMP = 0;
    uint64_t m_nAttackerId = 0;
    uint8_t m_byValue2 = 0;
    uint8_t m_byHitStyle = 0;
    uint8_t m_byNumberStyle = 0;
    using T = CMSG_MS_STRUCK_EX;
    // Value 1 comes first and moves the shared fields up one bit from CMSG_MS_STRUCK. Damage and
    // HP together are 0x01 + 0x02 = 0x03 there, but 0x02 + 0x04 = 0x06 here.
    static auto Fields() {
        return Varint<Mask<uint16_t, F<&T::m_nValue1>, F<&T::m_nDamage>, F<&T::m_nHP>, F<&T::m_nMaxHP>, F<&T::m_nMP>,
                           F<&T::m_nMaxMP>, F<&T::m_nAttackerId>, F<&T::m_byValue2>, F<&T::m_byHitStyle>,
                           F<&T::m_byNumberStyle>>>{};
    }
};

class CMSG_MS_DEATH : public TMsg<CMSG_MS_DEATH, CMSG_MS_BASE> {
public:
    uint8_t m_byDir = 0;
    int16_t m_nX = 0;
    int16_t m_nY = 0;
    uint8_t m_byFlag = 0;
    ActorFeature m_feature;
    int32_t m_nValue1 = 0;
    int32_t m_nValue2 = 0;
    using T = CMSG_MS_DEATH;
    // The flag is read before the feature and the two values after it, so an error in the
    // feature's layout would also spoil both values.
    static auto Fields() {
        return Varint<F<&T::m_byDir>, F<&T::m_nX>, F<&T::m_nY>, F<&T::m_byFlag>, F<&T::m_feature>,
                      F<&T::m_nValue1>, F<&T::m_nValue2>>{};
    }
};

class CMSG_MS_POSTIONMOVE : public TMsg<CMSG_MS_POSTIONMOVE, CMSG_MS_BASE> {
public:
    uint8_t m_byDir = 0;
    int16_t m_nX = 0;
    int16_t m_nY = 0;
    int16_t m_nX2 = 0;
    int16_t m_nY2 = 0;
    int64_t m_nValue1 = 0;
    int64_t m_nValue2 = 0;
    uint8_t m_byValue3 = 0;
    ActorFeature m_feature;
    int32_t m_nValue4 = 0;
    using T = CMSG_MS_POSTIONMOVE;
    // Both positions come first, as two x, y pairs, then the values. Only value 4 lies behind the
    // variable-length feature.
    static auto Fields() {
        return Varint<F<&T::m_byDir>, F<&T::m_nX>, F<&T::m_nY>, F<&T::m_nX2>, F<&T::m_nY2>, F<&T::m_nValue1>,
                      F<&T::m_nValue2>, F<&T::m_byValue3>, F<&T::m_feature>, F<&T::m_nValue4>>{};
    }
};

class CMSG_MS_HIDE : public TMsg<CMSG_MS_HIDE, CMSG_MS_BASE> {
public:
    uint8_t m_byValue = 0;
    using T = CMSG_MS_HIDE;
    static auto Fields() { return Plain<F<&T::m_byValue>>{}; }
};

// Base actions of route 17 group 1: one u64.
class CMSG_MS_ACT : public TMsg<CMSG_MS_ACT, CMSG_MS_BASE> {
public:
    uint64_t m_nValue = 0;
    using T = CMSG_MS_ACT;
    static auto Fields() { return Plain<F<&T::m_nValue>>{}; }
};

// Read from the start of the body, over the same bytes as CMSG_MS_ACT.
class CMSG_MS_AMPLIFIER_ACTIVE : public TMsg<CMSG_MS_AMPLIFIER_ACTIVE, CMSG_MS_BASE> {
public:
    uint16_t m_wSkillId = 0;
    int32_t m_nValue1 = 0;
    int32_t m_nValue2 = 0;
    using T = CMSG_MS_AMPLIFIER_ACTIVE;
    static auto Fields() { return Plain<F<&T::m_wSkillId>, F<&T::m_nValue1>, F<&T::m_nValue2>>{}; }
};

class CMSG_MS_POSITION_TRACE : public TMsg<CMSG_MS_POSITION_TRACE, CMSG_MS_BASE> {
public:
    int32_t m_nValue1 = 0;
    uint64_t m_nObjectId = 0;
    std::string m_strText1;
    std::string m_strText2;
    int16_t m_nX = 0;
    int16_t m_nY = 0;
    int32_t m_nValue2 = 0;
    using T = CMSG_MS_POSITION_TRACE;
    // The two texts vary in length, so the position and value 2 after them have no fixed offset.
    // Swapping the texts would still compile and still survive a write and read back, since both
    // directions use this one list.
    static auto Fields() {
        return Plain<F<&T::m_nValue1>, F<&T::m_nObjectId>, F<&T::m_strText1>, F<&T::m_strText2>, F<&T::m_nX>,
                     F<&T::m_nY>, F<&T::m_nValue2>>{};
    }
};
