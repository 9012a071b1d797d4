/*
 * Packs item references, refine requests and box messages into fixed-size byte blocks, and binds
 * the equipment classes to their ids. The request writers encode each reference at a multiple of
 * ItemRefBlock::kSize and send the block in one piece; the readers fetch the whole block before
 * decoding, so a short message leaves the object's references unchanged.
 */
#include "messages/MsgEquip.h"

#include "messages/MessageIdConstants.h"
#include "messages/MessageRegistry.h"

// The name field is cleared first, so a shorter name leaves no bytes of the previous one behind. A
// longer name is cut to the field size, and one that fills the field has no terminating zero.
void ItemRefBlock::Set(uint64_t itemId, const std::string& templateName) {
    m_nItemId = itemId;
    m_szName.fill(0);
    std::memcpy(m_szName.data(), templateName.data(), std::min(templateName.size(), m_szName.size()));
}

// Bounded by the field size because a full-length name has no terminator to stop at.
std::string ItemRefBlock::Name() const {
    return std::string(m_szName.data(), strnlen(m_szName.data(), m_szName.size()));
}

void CMSG_CLIENT_REFINEITEM::Write(CBTArray& s) const {
    uint8_t block[kSize];
    // The three references lie back to back, so reference 2 starts at 2 * ItemRefBlock::kSize.
    // Read depends on the same spacing.
    for (int i = 0; i < 3; ++i) m_items[i].Encode(block + i * ItemRefBlock::kSize);
    s.WriteBytes(block, kSize);
}

void CMSG_CLIENT_REFINEITEM::Read(CBTArray& s) {
    uint8_t block[kSize];
    if (!s.ReadRaw(block, kSize)) return;
    for (int i = 0; i < 3; ++i) m_items[i].Decode(block + i * ItemRefBlock::kSize);
}

void CMSG_CLIENT_OPENBOX::Write(CBTArray& s) const {
    uint8_t block[OpenBoxRequest::kSize];
    // The box reference comes first and the key directly after it; swapping them would exchange
    // their roles for the receiver.
    m_request.m_box.Encode(block);
    m_request.m_key.Encode(block + ItemRefBlock::kSize);
    s.WriteBytes(block, OpenBoxRequest::kSize);
}

void CMSG_CLIENT_OPENBOX::Read(CBTArray& s) {
    uint8_t block[OpenBoxRequest::kSize];
    if (!s.ReadRaw(block, OpenBoxRequest::kSize)) return;
    m_request.m_box.Decode(block);
    m_request.m_key.Decode(block + ItemRefBlock::kSize);
}

// Returns -1 when the index is negative or the four bytes would run past the contents. The value
// is built low byte first, whatever the host's byte order: bytes 2C 01 00 00 give 300.
int32_t CMSG_MS_OPENBOX::EntryIcon(int i) const {
    const int off = kEntryOffset + i * kEntrySize;
    if (i < 0 || off + 4 > kContentsSize) return -1;
    uint32_t v = 0;
    for (int b = 0; b < 4; ++b) v |= static_cast<uint32_t>(m_abyContents[off + b]) << (8 * b);
    return static_cast<int32_t>(v);
}

void CMSG_MS_OPENBOX::Write(CBTArray& s) const {
    s.WriteInt32(m_nValue);
    s.WriteBytes(m_abyContents.data(), kContentsSize);
    s.WriteUInt8(m_byFlag);
    s.WriteUInt64(m_nItemId);
}

void CMSG_MS_OPENBOX::Read(CBTArray& s) {
    m_nValue = s.ReadInt32();
    uint8_t block[kContentsSize + 1];
    // Contents and flag are fetched together, so either both change or neither does. This matches
    // Write, where the flag byte directly follows the contents. The item id is read afterwards in
    // both cases.
    if (s.ReadRaw(block, kContentsSize + 1)) {
        std::memcpy(m_abyContents.data(), block, kContentsSize);
        m_byFlag = block[kContentsSize];
    }
    m_nItemId = s.ReadUInt64();
}

// Several classes serve four ids each, covering putting on and taking off for both player and
// hero. A layout change in such a class therefore reaches all four messages.
void RegisterEquipMessages(MessageRegistry& r) {
    r.Add<CMSG_CLIENT_TAKEITEM>(MSG_C2MS_NORMAL_TAKEONITEM, "CMSG_CLIENT_TAKEITEM");
    r.Add<CMSG_CLIENT_TAKEITEM>(MSG_C2MS_NORMAL_HEROTAKEONITEM, "CMSG_CLIENT_TAKEITEM");
    r.Add<CMSG_CLIENT_TAKEITEM>(MSG_C2MS_NORMAL_TAKEOFFITEM, "CMSG_CLIENT_TAKEITEM");
    r.Add<CMSG_CLIENT_TAKEITEM>(MSG_C2MS_NORMAL_HEROTAKEOFFITEM, "CMSG_CLIENT_TAKEITEM");
    r.Add<CMSG_CLIENT_REFINEITEM>(MSG_C2MS_NORMAL_REFINEITEM, "CMSG_CLIENT_REFINEITEM");
    r.Add<CMSG_CLIENT_DISMANTLEITEM>(MSG_C2MS_NORMAL_DISMANTLEITEM, "CMSG_CLIENT_DISMANTLEITEM");
    r.Add<CMSG_CLIENT_UPGRADEEQUIP>(MSG_C2MS_NORMAL_UPGRADEEQUIP, "CMSG_CLIENT_UPGRADEEQUIP");
    r.Add<CMSG_CLIENT_GETBACKUPGRADEEQUIP>(MSG_C2MS_NORMAL_GETBACKUPGRADEEQUIP, "CMSG_CLIENT_GETBACKUPGRADEEQUIP");
    r.Add<CMSG_CLIENT_OPENBOX>(MSG_C2MS_NORMAL_OPENBOX, "CMSG_CLIENT_OPENBOX");
    r.Add<CMSG_MS_TAKEITEM>(MSG_MS2C_NORMAL_TAKEON_OK, "CMSG_MS_TAKEITEM");
    r.Add<CMSG_MS_TAKEITEM>(MSG_MS2C_NORMAL_HEROTAKEON_OK, "CMSG_MS_TAKEITEM");
    r.Add<CMSG_MS_TAKEITEM>(MSG_MS2C_NORMAL_TAKEOFF_OK, "CMSG_MS_TAKEITEM");
    r.Add<CMSG_MS_TAKEITEM>(MSG_MS2C_NORMAL_HEROTAKEOFF_OK, "CMSG_MS_TAKEITEM");
    r.Add<CMSG_MS_WEAR_ITEM>(MSG_MS2C_NORMAL_TAKEON_FAIL, "CMSG_MS_WEAR_ITEM");
    r.Add<CMSG_MS_WEAR_ITEM>(MSG_MS2C_NORMAL_HEROTAKEON_FAIL, "CMSG_MS_WEAR_ITEM");
    r.Add<CMSG_MS_WEAR_ITEM>(MSG_MS2C_NORMAL_TAKEOFF_FAIL, "CMSG_MS_WEAR_ITEM");
    r.Add<CMSG_MS_WEAR_ITEM>(MSG_MS2C_NORMAL_HEROTAKEOFF_FAIL, "CMSG_MS_WEAR_ITEM");
    r.Add<CMSG_MS_EQUIP>(MSG_MS2C_NORMAL_SENDEQUIPS, "CMSG_MS_EQUIP");
    r.Add<CMSG_MS_EQUIP>(MSG_MS2C_NORMAL_HEROEQUIPS, "CMSG_MS_EQUIP");
    r.Add<CMSG_MS_OPENUPGRADEEQUIP>(MSG_MS2C_NORMAL_OPENUPGRADEEQUIP, "CMSG_MS_OPENUPGRADEEQUIP");
    r.Add<CMSG_MS_RESPONDUPGRADEEQUIP>(MSG_MS2C_NORMAL_RESPONDUPGRADEEQUIP, "CMSG_MS_RESPONDUPGRADEEQUIP");
    r.Add<CMSG_MS_OPENBOX>(MSG_MS2C_NORMAL_OPENBOX, "CMSG_MS_OPENBOX");
    r.Add<CMSG_MS_SELETEBOXFLASH>(MSG_MS2C_NORMAL_SELETEBOXFLASH, "CMSG_MS_SELETEBOXFLASH");
    r.Add<CMSG_MS_CLOSEBOX>(MSG_MS2C_NORMAL_CLOSEBOX, "CMSG_MS_CLOSEBOX");
    r.Add<CMSG_MS_BOOK>(MSG_MS2C_NORMAL_BOOK, "CMSG_MS_BOOK");
}
