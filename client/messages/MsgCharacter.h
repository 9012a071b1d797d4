/*
 * Declares message bodies as plain data with their wire layout attached. Most classes pass
 * themselves to TMsg and describe the layout once, in a static Fields() whose return type lists
 * member pointers in wire order; reordering that list changes the protocol, while reordering the
 * members does not. The list takes each field's type from its member, so widening a member can
 * change the encoding too. Money changes and the bonus tables are the exceptions: their Write and
 * Read are declared here and defined separately, and the bonus table is then nested as a field in
 * two of the listed messages.
 */
#pragma once
// The state of the player's character and hero: abilities, HP/MP, level,
// experience, money, weight, energy, status, bonus points.
#include "messages/MessageFields.h"
#include "messages/MsgAppearance.h"  // CMSG_MS_WEIGHTCHANGED shares the three-i32 layout
#include "messages/Records.h"

// The ability record stands outside the mask and comes first; the fourteen values after it share a
// 16-bit mask. Two mask bits are spare, so a third additional masked field would need a wider mask
// type, which changes the wire format.
class CMSG_MS_ABILITY : public TMsg<CMSG_MS_ABILITY, CMSG_MS_BASE> {
public:
    PlayerAbility m_ability;
    uint8_t m_byValue1 = 0;
    int32_t m_nValue2 = 0;
    int32_t m_nValue3 = 0;
    int64_t m_nValue4 = 0, m_nValue5 = 0, m_nValue6 = 0, m_nValue7 = 0, m_nValue8 = 0, m_nValue9 = 0,
            m_nValue10 = 0, m_nValue11 = 0, m_nValue12 = 0, m_nValue13 = 0, m_nValue14 = 0;
    using T = CMSG_MS_ABILITY;
    static auto Fields() {
        return Varint<F<&T::m_ability>,
                      Mask<uint16_t, F<&T::m_byValue1>, F<&T::m_nValue2>, F<&T::m_nValue3>, F<&T::m_nValue4>,
                           F<&T::m_nValue5>, F<&T::m_nValue6>, F<&T::m_nValue7>, F<&T::m_nValue8>,
                           F<&T::m_nValue9>, F<&T::m_nValue10>, F<&T::m_nValue11>, F<&T::m_nValue12>,
                           F<&T::m_nValue13>, F<&T::m_nValue14>>>{};
    }
};

// One extended attribute of the derived attributes: index byte, i32, value, i64.
struct SubAbilityExtend : TRecord<SubAbilityExtend> {
    uint8_t m_byIndex = 0;
    int32_t m_nValue1 = 0;
    int64_t m_nValue = 0;
    int64_t m_nValue2 = 0;
    using T = SubAbilityExtend;
    // The unnumbered m_nValue travels between m_nValue1 and m_nValue2, so the order here can't be
    // worked out from the names.
    static auto Fields() { return Plain<F<&T::m_byIndex>, F<&T::m_nValue1>, F<&T::m_nValue>, F<&T::m_nValue2>>{}; }
};

// Twenty-four attributes share a 32-bit mask, which leaves room for eight more. A field's place in
// the Mask list decides its place on the wire, so a new attribute belongs after m_nSpellSpeed;
// inserting it earlier would shift all that follow. m_nDamageCutValue is the one i64 among i32
// fields.
class CMSG_MS_SUBABILITY : public TMsg<CMSG_MS_SUBABILITY, CMSG_MS_BASE> {
public:
    int32_t m_nAntiMagic = 0;          // "g_nMyAntiMagic"
    int32_t m_nIPowerRecover = 0;      // "g_nMyIPowerRecover"
    int32_t m_nAddDamage = 0;          // "g_nMyAddDamage"
    int32_t m_nDecDamage = 0;          // "g_nMyDecDamage"
    int32_t m_nHitPoint = 0;           // "g_nMyHitPoint"
    int32_t m_nSpeedPoint = 0;         // "g_nMySpeedPoint"
    int32_t m_nAntiPoison = 0;         // "g_nMyAntiPoison"
    int32_t m_nPoisonRecover = 0;      // "g_nMyPoisonRecover"
    int32_t m_nHealthRecover = 0;      // "g_nMyHealthRecover"
    int32_t m_nSpellRecover = 0;       // "g_nMySpellRecover"
    int32_t m_nLuck = 0;               // "dwLuck"
    int32_t m_nAddDamage2 = 0;         // "g_nAddDamage2"
    int32_t m_nDCDamageReduction = 0;  // "g_nDCDamageReduction"
    int32_t m_nIgnoreTagDefence = 0;   // "g_nIgnoreTagDefence"
    int32_t m_nUnIgnoreTagDefence = 0; // "g_nUnIgnoreTagDefence"
    int32_t m_nCritRate = 0;           // "g_nCritRate"
    int32_t m_nUnCritRate = 0;         // "g_nUnCritRate"
    int32_t m_nPiercePer = 0;          // "g_nPiercePer"
    int32_t m_nUnPiercePer = 0;        // "g_nUnPiercePer"
    int32_t m_nPowerRate = 0;          // "g_nPowerRate"
    int64_t m_nDamageCutValue = 0;     // "g_nDamageCutValue"
    int32_t m_nMoveSpeed = 0;          // "nMoveSpeed"
    int32_t m_nHitSpeed = 0;           // "nHitSpeed"
    int32_t m_nSpellSpeed = 0;         // "nSpellSpeed"
    // Both lists stand after the mask and outside it, so no mask bit announces them and an empty
    // list is told by its own count.
    std::vector<SubAbilityExtend> m_vecExtends;              // i32 count
    std::vector<std::pair<uint8_t, int64_t>> m_vecValues;    // i32 count
    using T = CMSG_MS_SUBABILITY;
    static auto Fields() {
        return Varint<Mask<uint32_t, F<&T::m_nAntiMagic>, F<&T::m_nIPowerRecover>, F<&T::m_nAddDamage>,
                           F<&T::m_nDecDamage>, F<&T::m_nHitPoint>, F<&T::m_nSpeedPoint>, F<&T::m_nAntiPoison>,
                           F<&T::m_nPoisonRecover>, F<&T::m_nHealthRecover>, F<&T::m_nSpellRecover>,
                           F<&T::m_nLuck>, F<&T::m_nAddDamage2>, F<&T::m_nDCDamageReduction>,
                           F<&T::m_nIgnoreTagDefence>, F<&T::m_nUnIgnoreTagDefence>, F<&T::m_nCritRate>,
                           F<&T::m_nUnCritRate>, F<&T::m_nPiercePer>, F<&T::m_nUnPiercePer>, F<&T::m_nPowerRate>,
                           F<&T::m_nDamageCutValue>, F<&T::m_nMoveSpeed>, F<&T::m_nHitSpeed>,
                           F<&T::m_nSpellSpeed>>,
                      F<&T::m_vecExtends, Count::I32>, F<&T::m_vecValues, Count::I32>>{};
    }
};

// Current and maximum values alternate, HP before MP. All five are i64 in a varint body, so the
// space they take depends on their values and a reader can't skip to one by a fixed offset.
class CMSG_MS_HEALTHSPELLCHANGED : public TMsg<CMSG_MS_HEALTHSPELLCHANGED, CMSG_MS_BASE> {
public:
    int64_t m_nHP = 0, m_nMaxHP = 0, m_nMP = 0, m_nMaxMP = 0, m_nValue = 0;
    using T = CMSG_MS_HEALTHSPELLCHANGED;
    static auto Fields() {
        return Varint<F<&T::m_nHP>, F<&T::m_nMaxHP>, F<&T::m_nMP>, F<&T::m_nMaxMP>, F<&T::m_nValue>>{};
    }
};

class CMSG_MS_LEVELUP : public TMsg<CMSG_MS_LEVELUP, CMSG_MS_BASE> {
public:
    uint64_t m_nValue1 = 0;
    int16_t m_nLevel = 0;
    uint16_t m_wValue2 = 0;
    using T = CMSG_MS_LEVELUP;
    static auto Fields() { return Plain<F<&T::m_nValue1>, F<&T::m_nLevel>, F<&T::m_wValue2>>{}; }
};

class CMSG_MS_WINEXP : public TMsg<CMSG_MS_WINEXP, CMSG_MS_BASE> {
public:
    // The experience value is unsigned 64-bit, but the gain beside it is a signed i32, so the two
    // need a widening cast before they are added or compared.
    uint64_t m_nExp = 0;
    int32_t m_nGained = 0;
    using T = CMSG_MS_WINEXP;
    static auto Fields() { return Plain<F<&T::m_nExp>, F<&T::m_nGained>>{}; }
};

// The gain comes before the total here, the reverse of CMSG_MS_WINEXP, and is 64 bits wide instead
// of 32. The two layouts can't stand in for each other.
class CMSG_MS_WINIPEXP : public TMsg<CMSG_MS_WINIPEXP, CMSG_MS_BASE> {
public:
    int64_t m_nGained = 0;
    uint64_t m_nTotal = 0;
    int32_t m_nValue = 0;
    using T = CMSG_MS_WINIPEXP;
    static auto Fields() { return Plain<F<&T::m_nGained>, F<&T::m_nTotal>, F<&T::m_nValue>>{}; }
};

// One i32 (also internal power, status, attack mode and the magic-fire failure).
#define ZR_ONE_I32_CLASS(NAME)                                        \
    class NAME : public TMsg<NAME, CMSG_MS_BASE> {                    \
    public:                                                           \
        int32_t m_nValue = 0;                                         \
        using T = NAME;                                               \
        static auto Fields() { return Plain<F<&T::m_nValue>>{}; }     \
    };
// Each use defines a separate class, not an alias, so the messages stay distinct types although
// their layouts are equal. The macro is undefined after the last use to keep it out of the files
// that include this header.
ZR_ONE_I32_CLASS(CMSG_MS_WINNIMBUSEXP)
ZR_ONE_I32_CLASS(CMSG_MS_INTERNALPOWER)
ZR_ONE_I32_CLASS(CMSG_MS_MYSTATUS)
#undef ZR_ONE_I32_CLASS

class CMSG_MS_COLLECTEXPSTATE : public TMsg<CMSG_MS_COLLECTEXPSTATE, CMSG_MS_BASE> {
public:
    int32_t m_nValue1 = 0, m_nValue2 = 0, m_nValue3 = 0;
    uint64_t m_nValue4 = 0, m_nValue5 = 0;
    using T = CMSG_MS_COLLECTEXPSTATE;
    static auto Fields() {
        return Plain<F<&T::m_nValue1>, F<&T::m_nValue2>, F<&T::m_nValue3>, F<&T::m_nValue4>, F<&T::m_nValue5>>{};
    }
};

// Notify byte, a u16 mask of money types, then one i64 per set bit. The mask is
// not a presence mask: a clear bit means "no news" for that money type.
class CMSG_MS_MONEYCHANGED : public CMSG_MS_BASE {
public:
    // Equals the number of bits in m_wTypeMask. Raising it means widening the mask and its u16
    // read and write as well, or the extra types would have no bit.
    static constexpr int kTypes = 16;
    uint8_t m_byNotify = 0;
    uint16_t m_wTypeMask = 0;
    // An entry has meaning only while its mask bit is set; zero alone doesn't tell an empty
    // balance from an unreported one.
    std::array<int64_t, kTypes> m_anAmounts{};

    // Stores the amount and sets its bit together, so Write can't leave it out. Setting type 0 and
    // then type 3 gives mask 0x0009. An amount of 0 is still sent, and a type outside 0 to 15 is
    // ignored. Bits add up over calls, and nothing here clears one.
    void SetAmount(int type, int64_t amount) {
        if (type < 0 || type >= kTypes) return;
        m_wTypeMask = static_cast<uint16_t>(m_wTypeMask | (1u << type));
        m_anAmounts[type] = amount;
    }
    // The range test runs before the shift, so a negative or too large type gives false and never
    // reaches an invalid shift.
    bool HasAmount(int type) const { return type >= 0 && type < kTypes && ((m_wTypeMask >> type) & 1); }
    void Write(CBTArray& s) const override;
    void Read(CBTArray& s) override;
};

class CMSG_MS_ENERGY_CHANGED : public TMsg<CMSG_MS_ENERGY_CHANGED, CMSG_MS_BASE> {
public:
    int32_t m_nValue1 = 0, m_nValue2 = 0;
    using T = CMSG_MS_ENERGY_CHANGED;
    static auto Fields() { return Varint<F<&T::m_nValue1>, F<&T::m_nValue2>>{}; }
};

// Mixes i16, i32 and u8 members in one varint body, so the reader must take the fields in exactly
// this order and with these types.
class CMSG_MS_PLAYERSTATUSCHANGED : public TMsg<CMSG_MS_PLAYERSTATUSCHANGED, CMSG_MS_BASE> {
public:
    int16_t m_nValue1 = 0, m_nValue2 = 0, m_nValue3 = 0;
    int32_t m_nValue4 = 0;
    uint8_t m_byValue5 = 0;
    using T = CMSG_MS_PLAYERSTATUSCHANGED;
    static auto Fields() {
        return Varint<F<&T::m_nValue1>, F<&T::m_nValue2>, F<&T::m_nValue3>, F<&T::m_nValue4>, F<&T::m_byValue5>>{};
    }
};

class CMSG_MS_OPENHEALTH : public TMsg<CMSG_MS_OPENHEALTH, CMSG_MS_BASE> {
public:
    int64_t m_nValue1 = 0, m_nValue2 = 0;
    using T = CMSG_MS_OPENHEALTH;
    static auto Fields() { return Plain<F<&T::m_nValue1>, F<&T::m_nValue2>>{}; }
};

// Nine i64 copied as one raw 72-byte block (DC, MC, SC, AC, MAC, HP, MP, Hit,
// Speed); not read, and left as it was, when fewer than 72 bytes remain.
struct BonusTable {
    // Starts as nine zeros, so a table that was never filled, or whose first read came up short,
    // compares equal to a default one.
    std::array<int64_t, 9> m_anValues{};
    void Write(CBTArray& s) const;
    void Read(CBTArray& s);
    bool operator==(const BonusTable&) const = default;
    using T = BonusTable;
    // Names the single array as the whole raw layout. Any member added to the struct must be
    // listed here to reach the wire, and the block would then no longer be 72 bytes.
    static auto RawFields() { return rawrec::Layout<rawrec::At<&T::m_anValues>>{}; }
};

// The two tables are read one after the other, each with its own length check. With 100 bytes left
// after the points, m_divisors takes 72 and m_second, facing only 28, keeps its old values.
class CMSG_MS_ADJUST_BONUS : public TMsg<CMSG_MS_ADJUST_BONUS, CMSG_MS_BASE> {
public:
    int32_t m_nPoints = 0;
    BonusTable m_divisors;
    BonusTable m_second;
    using T = CMSG_MS_ADJUST_BONUS;
    static auto Fields() { return Plain<F<&T::m_nPoints>, F<&T::m_divisors>, F<&T::m_second>>{}; }
};

// Derives from the client base, unlike the other messages here, and carries one table where
// CMSG_MS_ADJUST_BONUS carries two. The table type is shared, so an index means the same attribute
// in both directions.
class CMSG_CLIENT_ADJUST_BONUS : public TMsg<CMSG_CLIENT_ADJUST_BONUS, CMSG_CLIENT_BASE> {
public:
    int32_t m_nPoints = 0;
    BonusTable m_added;
    using T = CMSG_CLIENT_ADJUST_BONUS;
    static auto Fields() { return Plain<F<&T::m_nPoints>, F<&T::m_added>>{}; }
};
