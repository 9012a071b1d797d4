/*
 * Declares the bodies of messages about how actors and the ground around them are drawn. A class
 * built on TMsg states its body once, in Fields(), and the order of that list, not the order of
 * the members, is the wire order. Plain lists keep the mode the stream is already in, while Varint
 * lists switch to varint and put a mask in front that marks the fields differing from their
 * defaults. In those masked classes a member's initial value is therefore part of the protocol.
 * Small macros stamp out classes that share one layout, and one class overrides Write and Read by
 * hand.
 */
#pragma once
// How actors look and what is drawn on and around them: features, faces,
// after-images, name labels, hints, effects, fireworks, dice, power-ups.
#include "messages/MessageFields.h"
#include "messages/Records.h"

class CMSG_MS_FEATURECHANGED : public TMsg<CMSG_MS_FEATURECHANGED, CMSG_MS_BASE> {
public:
    uint8_t m_byValue1 = 0;
    // The feature brings its own mask and lists, so its size varies and the two values after it
    // have no fixed offset. With a default feature in fixed mode the body is 1 + 22 + 2 + 2 = 27
    // bytes.
    ActorFeature m_feature;
    int16_t m_nValue2 = 0;
    int16_t m_nValue3 = 0;
    using T = CMSG_MS_FEATURECHANGED;
    static auto Fields() { return Plain<F<&T::m_byValue1>, F<&T::m_feature>, F<&T::m_nValue2>, F<&T::m_nValue3>>{}; }
};

class CMSG_MS_CHANGEFACE : public TMsg<CMSG_MS_CHANGEFACE, CMSG_MS_BASE> {
public:
    uint64_t m_nObjectId = 0;
    ActorFeature m_feature;
    int32_t m_nValue = 0;
    using T = CMSG_MS_CHANGEFACE;
    // The feature stands between two fixed-size fields, so m_nValue can only be reached by reading
    // the feature completely.
    static auto Fields() { return Plain<F<&T::m_nObjectId>, F<&T::m_feature>, F<&T::m_nValue>>{}; }
};

// Two i16: a cell (also the user-state query, hero and slave targets, hero spell, hero log).
#define ZR_TWO_I16_CLASS(NAME, BASE)                                            \
    class NAME : public TMsg<NAME, BASE> {                                      \
    public:                                                                     \
        int16_t m_nX = 0;                                                       \
        int16_t m_nY = 0;                                                       \
        using T = NAME;                                                         \
        static auto Fields() { return Plain<F<&T::m_nX>, F<&T::m_nY>>{}; }      \
    };
// Six separate types with one layout, 4 bytes in fixed mode. The first four derive from the client
// base and the last two from the server base. A change to the macro changes all six bodies, so a
// message that needs another field has to be taken out and written as its own class.
ZR_TWO_I16_CLASS(CMSG_CLIENT_QUERY_AFTERIMAGE, CMSG_CLIENT_BASE)
ZR_TWO_I16_CLASS(CMSG_CLIENT_QUERYUSERSTATE, CMSG_CLIENT_BASE)
ZR_TWO_I16_CLASS(CMSG_CLIENT_HEROSETTARGET, CMSG_CLIENT_BASE)
ZR_TWO_I16_CLASS(CMSG_CLIENT_SLAVESETTARGET, CMSG_CLIENT_BASE)
ZR_TWO_I16_CLASS(CMSG_MS_HEROSPELL, CMSG_MS_BASE)
ZR_TWO_I16_CLASS(CMSG_MS_HEROLOG, CMSG_MS_BASE)
#undef ZR_TWO_I16_CLASS

class CMSG_MS_AFTERIMAGE : public TMsg<CMSG_MS_AFTERIMAGE, CMSG_MS_BASE> {
public:
    uint64_t m_nValue = 0;
    using T = CMSG_MS_AFTERIMAGE;
    static auto Fields() { return Plain<F<&T::m_nValue>>{}; }
};

// Sixteen fields fill the 16-bit mask exactly, so one more field needs a wider mask type. Bits
// follow the field list, the name being bit 0 and m_nValue14 bit 15; inserting a field in the
// middle would move the bits of those after it.
class CMSG_MS_MOVEOBJ_NAMEINFO : public TMsg<CMSG_MS_MOVEOBJ_NAMEINFO, CMSG_MS_BASE> {
public:
    std::string m_strName;
    std::string m_strText2;
    uint8_t m_byValue1 = 0;
    int16_t m_nValue2 = 0;
    // The default is 99, so a clear bit reads back as 99 and a zero has to be sent. With
    // everything else at its default, setting this to 0 gives mask bit 4 and the value: 0x10,
    // 0x00.
    uint8_t m_byValue3 = 99;
    int32_t m_nValue4 = 0;
    int64_t m_nValue5 = 0;
    int64_t m_nValue6 = 0;
    uint8_t m_byValue7 = 0;
    uint8_t m_byValue8 = 0;
    int64_t m_nValue9 = 0;
    int64_t m_nValue10 = 0;
    int32_t m_nValue11 = 0;
    int32_t m_nValue12 = 0;
    uint8_t m_byValue13 = 0;
    // This default is also nonzero: 100 is left out of the body, while 0 sets bit 15 and travels.
    int32_t m_nValue14 = 100;
    using T = CMSG_MS_MOVEOBJ_NAMEINFO;
    static auto Fields() {
        return Varint<Mask<uint16_t, F<&T::m_strName>, F<&T::m_strText2>, F<&T::m_byValue1>, F<&T::m_nValue2>,
                           F<&T::m_byValue3>, F<&T::m_nValue4>, F<&T::m_nValue5>, F<&T::m_nValue6>,
                           F<&T::m_byValue7>, F<&T::m_byValue8>, F<&T::m_nValue9>, F<&T::m_nValue10>,
                           F<&T::m_nValue11>, F<&T::m_nValue12>, F<&T::m_byValue13>, F<&T::m_nValue14>>>{};
    }
};

// Twenty-four fields use bits 0 to 23 of the 32-bit mask. The seven strings take bits 0 to 6, and
// value n takes bit n + 6, so m_byValue1 is bit 7 and m_byValue17 is bit 23. Eight bits remain
// free at the top, so new fields belong at the end of the list.
class CMSG_MS_PLAYER_NAMEINFO : public TMsg<CMSG_MS_PLAYER_NAMEINFO, CMSG_MS_BASE> {
public:
    std::string m_strName;
    std::string m_strText2, m_strText3, m_strText4, m_strText5, m_strText6, m_strText7;
    uint8_t m_byValue1 = 0;
    int16_t m_nValue2 = 0;
    uint8_t m_byValue3 = 0;
    int16_t m_nValue4 = 0;
    // Omitted from the body when it is 99; any other value, 0 included, sets bit 11.
    uint8_t m_byValue5 = 99;
    int32_t m_nValue6 = 0;
    uint8_t m_byValue7 = 0;
    int64_t m_nValue8 = 0;
    int64_t m_nValue9 = 0;
    uint8_t m_byValue10 = 0;
    uint8_t m_byValue11 = 0;
    int64_t m_nValue12 = 0;
    int64_t m_nValue13 = 0;
    uint8_t m_byValue14 = 0, m_byValue15 = 0, m_byValue16 = 0, m_byValue17 = 0;
    using T = CMSG_MS_PLAYER_NAMEINFO;
    static auto Fields() {
        return Varint<Mask<uint32_t, F<&T::m_strName>, F<&T::m_strText2>, F<&T::m_strText3>, F<&T::m_strText4>,
                           F<&T::m_strText5>, F<&T::m_strText6>, F<&T::m_strText7>, F<&T::m_byValue1>,
                           F<&T::m_nValue2>, F<&T::m_byValue3>, F<&T::m_nValue4>, F<&T::m_byValue5>,
                           F<&T::m_nValue6>, F<&T::m_byValue7>, F<&T::m_nValue8>, F<&T::m_nValue9>,
                           F<&T::m_byValue10>, F<&T::m_byValue11>, F<&T::m_nValue12>, F<&T::m_nValue13>,
                           F<&T::m_byValue14>, F<&T::m_byValue15>, F<&T::m_byValue16>, F<&T::m_byValue17>>>{};
    }
};

// Kind and text in the stream's mode, then a varint part with a 32-bit mask.
class CMSG_MS_HINT : public TMsg<CMSG_MS_HINT, CMSG_MS_BASE> {
public:
    uint8_t m_byKind = 0;
    std::string m_strText;
    uint8_t m_byTextColor = 0;
    uint8_t m_byBackColor = 0;
    uint8_t m_bySize = 0;
    uint8_t m_byTime = 0;
    // From here to m_nValue4 the default is -1, so that 0 remains a real value that is sent. An x
    // offset of 0 alone sets bit 5, and the varint part becomes 0x20, 0x00; with the bit clear the
    // reader gets -1.
    int16_t m_nValue1 = -1;
    int16_t m_nXOffset = -1;
    int16_t m_nYOffset = -1;
    int16_t m_nValue2 = -1;
    int16_t m_nValue3 = -1;
    int16_t m_nValue4 = -1;
    uint8_t m_byValue5 = 0;
    uint8_t m_byValue6 = 0;
    using T = CMSG_MS_HINT;
    static auto Fields() {
        // The varint list is nested as the last element, so the kind and the text are coded before
        // the mode changes. Moving either of them inside would change its coding and shift the
        // mask bits.
        return Plain<F<&T::m_byKind>, F<&T::m_strText>,
                     Varint<Mask<uint32_t, F<&T::m_byTextColor>, F<&T::m_byBackColor>, F<&T::m_bySize>,
                                 F<&T::m_byTime>, F<&T::m_nValue1>, F<&T::m_nXOffset>, F<&T::m_nYOffset>,
                                 F<&T::m_nValue2>, F<&T::m_nValue3>, F<&T::m_nValue4>, F<&T::m_byValue5>,
                                 F<&T::m_byValue6>>>>{};
    }
};

class CMSG_MS_ITEMHIDE : public TMsg<CMSG_MS_ITEMHIDE, CMSG_MS_BASE> {
public:
    uint64_t m_nObjectId = 0;
    int16_t m_nX = 0;
    int16_t m_nY = 0;
    using T = CMSG_MS_ITEMHIDE;
    static auto Fields() { return Plain<F<&T::m_nObjectId>, F<&T::m_nX>, F<&T::m_nY>>{}; }
};

// The body carries a position but no object id, unlike CMSG_MS_SHOW_EFFECT, whose body starts with
// one.
class CMSG_MS_NORMALEFFECT : public TMsg<CMSG_MS_NORMALEFFECT, CMSG_MS_BASE> {
public:
    int32_t m_nEffectId = 0;
    int16_t m_nX = 0;
    int16_t m_nY = 0;
    using T = CMSG_MS_NORMALEFFECT;
    static auto Fields() { return Plain<F<&T::m_nEffectId>, F<&T::m_nX>, F<&T::m_nY>>{}; }
};

// Two i32 (also the square power-up and the monster drop limit).
#define ZR_TWO_I32_CLASS(NAME)                                                          \
    class NAME : public TMsg<NAME, CMSG_MS_BASE> {                                      \
    public:                                                                             \
        int32_t m_nValue1 = 0;                                                          \
        int32_t m_nValue2 = 0;                                                          \
        using T = NAME;                                                                 \
        static auto Fields() { return Plain<F<&T::m_nValue1>, F<&T::m_nValue2>>{}; }    \
    };
// Three types with the same 8-byte fixed-mode body. Nothing in the bytes tells them apart, so the
// message id has to select the class.
ZR_TWO_I32_CLASS(CMSG_MS_LOOPNORMALEFFECT)
ZR_TWO_I32_CLASS(CMSG_MS_SQUAREPOWERUP)
ZR_TWO_I32_CLASS(CMSG_MS_MONSTER_DROPLIMIT)
#undef ZR_TWO_I32_CLASS

class CMSG_MS_SHOW_EFFECT : public TMsg<CMSG_MS_SHOW_EFFECT, CMSG_MS_BASE> {
public:
    uint64_t m_nObjectId = 0;
    int32_t m_nValue1 = 0;
    int32_t m_nValue2 = 0;
    using T = CMSG_MS_SHOW_EFFECT;
    static auto Fields() { return Plain<F<&T::m_nObjectId>, F<&T::m_nValue1>, F<&T::m_nValue2>>{}; }
};

// Eight i32 values, then the class's first member, written last.
class CMSG_MS_PLAY_EFFECT : public CMSG_MS_BASE {
public:
    int32_t m_nValue = 0;
    // The empty braces set all eight values to 0, so a message filled only in part still sends
    // defined numbers.
    std::array<int32_t, 8> m_anValues{};
    // There is no field list here to keep both directions in step: a change to the order or the
    // members must be made in Write and in Read alike.
    void Write(CBTArray& s) const override;
    void Read(CBTArray& s) override;
};

class CMSG_MS_FIREWORKS : public TMsg<CMSG_MS_FIREWORKS, CMSG_MS_BASE> {
public:
    int16_t m_nX = 0;
    int16_t m_nY = 0;
    int32_t m_nValue = 0;
    uint64_t m_nObjectId = 0;
    using T = CMSG_MS_FIREWORKS;
    // The position comes first and the object id last: 2 + 2 + 4 + 8 = 16 bytes in fixed mode.
    static auto Fields() { return Plain<F<&T::m_nX>, F<&T::m_nY>, F<&T::m_nValue>, F<&T::m_nObjectId>>{}; }
};

class CMSG_MS_PLAYDICE : public TMsg<CMSG_MS_PLAYDICE, CMSG_MS_BASE> {
public:
    uint8_t m_bySpin = 0;
    // The size is part of the type, so a different number here moves the object id that follows
    // it.
    RawBlock<10> m_faces;
    uint64_t m_nObjectId = 0;
    using T = CMSG_MS_PLAYDICE;
    static auto Fields() { return Plain<F<&T::m_bySpin>, F<&T::m_faces>, F<&T::m_nObjectId>>{}; }
};

class CMSG_MS_STRUCKEFFECTEX : public TMsg<CMSG_MS_STRUCKEFFECTEX, CMSG_MS_BASE> {
public:
    int32_t m_nValue1 = 0;
    // This value is 64 bits wide although the one before it is 32. In fixed mode the body is 12
    // bytes, and narrowing the member would shorten it.
    int64_t m_nValue2 = 0;
    using T = CMSG_MS_STRUCKEFFECTEX;
    static auto Fields() { return Plain<F<&T::m_nValue1>, F<&T::m_nValue2>>{}; }
};

class CMSG_MS_STRUCKEFFECT_CUT : public TMsg<CMSG_MS_STRUCKEFFECT_CUT, CMSG_MS_BASE> {
public:
    uint64_t m_nObjectId = 0;
    // Four 64-bit values follow the object id, 40 bytes in all in fixed mode.
    int64_t m_nValue1 = 0, m_nValue2 = 0, m_nValue3 = 0, m_nValue4 = 0;
    using T = CMSG_MS_STRUCKEFFECT_CUT;
    static auto Fields() {
        return Plain<F<&T::m_nObjectId>, F<&T::m_nValue1>, F<&T::m_nValue2>, F<&T::m_nValue3>, F<&T::m_nValue4>>{};
    }
};

// Three i32 (also the weight change).
#define ZR_THREE_I32_CLASS(NAME)                                                                   \
    class NAME : public TMsg<NAME, CMSG_MS_BASE> {                                                 \
    public:                                                                                        \
        int32_t m_nValue1 = 0;                                                                     \
        int32_t m_nValue2 = 0;                                                                     \
        int32_t m_nValue3 = 0;                                                                     \
        using T = NAME;                                                                            \
        static auto Fields() { return Plain<F<&T::m_nValue1>, F<&T::m_nValue2>, F<&T::m_nValue3>>{}; } \
    };
// Both types share three i32 values, 12 bytes in fixed mode; as with the other macros, one edit
// changes each class made from it.
ZR_THREE_I32_CLASS(CMSG_MS_HEROPOWERUP)
ZR_THREE_I32_CLASS(CMSG_MS_WEIGHTCHANGED)
#undef ZR_THREE_I32_CLASS
