/*
 * Reads and writes the money update and the raw bonus table, and binds the character message
 * classes to their numeric ids. The money body sends its mask ahead of the amounts, because the
 * reader learns from the mask how many i64 follow and for which types.
 */
#include "messages/MsgCharacter.h"

#include "messages/MessageRegistry.h"

void CMSG_MS_MONEYCHANGED::Write(CBTArray& s) const {
    VarintModeGuard guard(s);
    s.WriteUInt8(m_byNotify);
    s.WriteUInt16(m_wTypeMask);
    // Ascending type order is all that ties an amount to its type: mask 0x0005 sends two amounts,
    // type 0 and then type 2.
    for (int i = 0; i < kTypes; ++i)
        if ((m_wTypeMask >> i) & 1) s.WriteInt64(m_anAmounts[i]);
}

void CMSG_MS_MONEYCHANGED::Read(CBTArray& s) {
    VarintModeGuard guard(s);
    m_byNotify = s.ReadUInt8();
    m_wTypeMask = s.ReadUInt16();
    // Amounts with a clear bit keep their earlier value, so on a reused object HasAmount tells
    // which ones this message brought.
    for (int i = 0; i < kTypes; ++i)
        if ((m_wTypeMask >> i) & 1) m_anAmounts[i] = s.ReadInt64();
}

// 72 raw bytes; read only when all of them remain.
void BonusTable::Write(CBTArray& s) const { rawrec::Write(s, *this); }
void BonusTable::Read(CBTArray& s) { rawrec::Read(s, *this); }

// Where a loop runs over two ids, both share one body class, so a change to that class's field
// list changes both messages.
void RegisterCharacterMessages(MessageRegistry& r) {
    for (int32_t id : {1703012, 1703196}) r.Add<CMSG_MS_ABILITY>(id, "CMSG_MS_ABILITY");
    r.Add<CMSG_MS_SUBABILITY>(1703141, "CMSG_MS_SUBABILITY");
    r.Add<CMSG_MS_HEALTHSPELLCHANGED>(1703013, "CMSG_MS_HEALTHSPELLCHANGED");
    for (int32_t id : {1703008, 1703210}) r.Add<CMSG_MS_LEVELUP>(id, "CMSG_MS_LEVELUP");
    for (int32_t id : {1703007, 1703211}) r.Add<CMSG_MS_WINEXP>(id, "CMSG_MS_WINEXP");
    for (int32_t id : {1703244, 1703245}) r.Add<CMSG_MS_WINIPEXP>(id, "CMSG_MS_WINIPEXP");
    for (int32_t id : {1703246, 1703247}) r.Add<CMSG_MS_WINNIMBUSEXP>(id, "CMSG_MS_WINNIMBUSEXP");
    r.Add<CMSG_MS_INTERNALPOWER>(1703015, "CMSG_MS_INTERNALPOWER");
    r.Add<CMSG_MS_MYSTATUS>(1703165, "CMSG_MS_MYSTATUS");
    r.Add<CMSG_MS_COLLECTEXPSTATE>(1703249, "CMSG_MS_COLLECTEXPSTATE");
    r.Add<CMSG_MS_MONEYCHANGED>(1703080, "CMSG_MS_MONEYCHANGED");
    r.Add<CMSG_MS_WEIGHTCHANGED>(1703068, "CMSG_MS_WEIGHTCHANGED");
    r.Add<CMSG_MS_ENERGY_CHANGED>(1703314, "CMSG_MS_ENERGY_CHANGED");
    r.Add<CMSG_MS_PLAYERSTATUSCHANGED>(1703082, "CMSG_MS_PLAYERSTATUSCHANGED");
    for (int32_t id : {1703225, 1703228}) r.Add<CMSG_MS_OPENHEALTH>(id, "CMSG_MS_OPENHEALTH");
    r.Add<CMSG_MS_ADJUST_BONUS>(1703182, "CMSG_MS_ADJUST_BONUS");
    r.Add<CMSG_CLIENT_ADJUST_BONUS>(1602111, "CMSG_CLIENT_ADJUST_BONUS");
}
