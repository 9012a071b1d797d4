#pragma once
// Message bodies: equipment, refining, dismantling, upgrades, boxes and books.
// Declarative classes first (their field list is the wire order); the irregular
// layouts follow, written by hand.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "messages/MessageFields.h"
#include "messages/RawRecord.h"

// An item named by refining and box opening: 41 bytes, copied raw in both modes.
// The template name keeps at most 33 bytes; a name of 33 bytes or more has no NUL.
struct ItemRefBlock {
    static constexpr int32_t kSize = 41;
    uint64_t m_nItemId = 0;
    std::array<char, 33> m_szName{};

    void Set(uint64_t itemId, const std::string& templateName);
    std::string Name() const;  // up to the first NUL, at most 33 bytes
    void Encode(uint8_t* out) const { rawrec::Encode(*this, out); }
    void Decode(const uint8_t* in) { rawrec::Decode(*this, in); }
    using T = ItemRefBlock;
    static auto RawFields() { return rawrec::Layout<rawrec::At<&T::m_nItemId>, rawrec::At<&T::m_szName>>{}; }
    bool operator==(const ItemRefBlock&) const = default;
};

// The 82-byte record of the open-box request: the box, then the key.
struct OpenBoxRequest {
    static constexpr int32_t kSize = 2 * ItemRefBlock::kSize;
    ItemRefBlock m_box;
    ItemRefBlock m_key;

    // Sets all 82 bytes to 0.
    void Clear() { *this = OpenBoxRequest{}; }
    bool operator==(const OpenBoxRequest&) const = default;
};

// 1602018 MSG_C2MS_NORMAL_TAKEONITEM, 1602140 MSG_C2MS_NORMAL_HEROTAKEONITEM,
// 1602019 MSG_C2MS_NORMAL_TAKEOFFITEM, 1602141 MSG_C2MS_NORMAL_HEROTAKEOFFITEM
class CMSG_CLIENT_TAKEITEM : public TMsg<CMSG_CLIENT_TAKEITEM, CMSG_CLIENT_BASE> {
public:
    int16_t m_nSlot = 0;
    std::string m_strItemName;
    uint64_t m_nItemId = 0;
    using T = CMSG_CLIENT_TAKEITEM;
    static auto Fields() { return Plain<F<&T::m_nSlot>, F<&T::m_strItemName>, F<&T::m_nItemId>>{}; }
};

// 1602146 MSG_C2MS_NORMAL_DISMANTLEITEM
class CMSG_CLIENT_DISMANTLEITEM : public TMsg<CMSG_CLIENT_DISMANTLEITEM, CMSG_CLIENT_BASE> {
public:
    uint8_t m_byFlag = 0;
    int32_t m_nValue = 0;
    std::string m_strItemName;
    uint64_t m_nItemId = 0;
    using T = CMSG_CLIENT_DISMANTLEITEM;
    static auto Fields() {
        return Plain<
            F<&T::m_byFlag>, F<&T::m_nValue>, F<&T::m_strItemName>, F<&T::m_nItemId>>{};
    }
};

// 1602158 MSG_C2MS_NORMAL_UPGRADEEQUIP
class CMSG_CLIENT_UPGRADEEQUIP : public TMsg<CMSG_CLIENT_UPGRADEEQUIP, CMSG_CLIENT_BASE> {
public:
    uint8_t m_byChoice = 0;
    uint64_t m_nItemId = 0;
    using T = CMSG_CLIENT_UPGRADEEQUIP;
    static auto Fields() { return Plain<F<&T::m_byChoice>, F<&T::m_nItemId>>{}; }
};

// 1602157 MSG_C2MS_NORMAL_GETBACKUPGRADEEQUIP
class CMSG_CLIENT_GETBACKUPGRADEEQUIP : public TMsg<CMSG_CLIENT_GETBACKUPGRADEEQUIP, CMSG_CLIENT_BASE> {
public:
    uint64_t m_nItemId = 0;
    using T = CMSG_CLIENT_GETBACKUPGRADEEQUIP;
    static auto Fields() { return Plain<F<&T::m_nItemId>>{}; }
};

// 1703061 MSG_MS2C_NORMAL_TAKEON_OK, 1703203 MSG_MS2C_NORMAL_HEROTAKEON_OK,
// 1703063 MSG_MS2C_NORMAL_TAKEOFF_OK, 1703205 MSG_MS2C_NORMAL_HEROTAKEOFF_OK
class CMSG_MS_TAKEITEM : public TMsg<CMSG_MS_TAKEITEM, CMSG_MS_BASE> {
public:
    int16_t m_nSlot = 0;
    std::string m_strItemName;
    uint64_t m_nItemId = 0;
    using T = CMSG_MS_TAKEITEM;
    static auto Fields() { return Plain<F<&T::m_nSlot>, F<&T::m_strItemName>, F<&T::m_nItemId>>{}; }
};

// 1703062 MSG_MS2C_NORMAL_TAKEON_FAIL, 1703204 MSG_MS2C_NORMAL_HEROTAKEON_FAIL,
// 1703064 MSG_MS2C_NORMAL_TAKEOFF_FAIL, 1703206 MSG_MS2C_NORMAL_HEROTAKEOFF_FAIL
class CMSG_MS_WEAR_ITEM : public TMsg<CMSG_MS_WEAR_ITEM, CMSG_MS_BASE> {
public:
    uint64_t m_nItemId = 0;
    using T = CMSG_MS_WEAR_ITEM;
    static auto Fields() { return Plain<F<&T::m_nItemId>>{}; }
};

// 1703067 MSG_MS2C_NORMAL_SENDEQUIPS, 1703199 MSG_MS2C_NORMAL_HEROEQUIPS (varint body)
class CMSG_MS_EQUIP : public TMsg<CMSG_MS_EQUIP, CMSG_MS_BASE> {
public:
    std::vector<std::pair<int32_t, CGameItem>> m_vecEquips;
    using T = CMSG_MS_EQUIP;
    static auto Fields() { return Varint<F<&T::m_vecEquips, Count::I16>>{}; }
};

// 1703260 MSG_MS2C_NORMAL_OPENUPGRADEEQUIP
class CMSG_MS_OPENUPGRADEEQUIP : public TMsg<CMSG_MS_OPENUPGRADEEQUIP, CMSG_MS_BASE> {
public:
    uint8_t m_byValue = 0;
    using T = CMSG_MS_OPENUPGRADEEQUIP;
    static auto Fields() { return Plain<F<&T::m_byValue>>{}; }
};

// 1703261 MSG_MS2C_NORMAL_RESPONDUPGRADEEQUIP
class CMSG_MS_RESPONDUPGRADEEQUIP : public TMsg<CMSG_MS_RESPONDUPGRADEEQUIP, CMSG_MS_BASE> {
public:
    std::vector<CGameItem> m_vecItems;
    using T = CMSG_MS_RESPONDUPGRADEEQUIP;
    static auto Fields() { return Plain<F<&T::m_vecItems, Count::I16>>{}; }
};

// 1703222 MSG_MS2C_NORMAL_SELETEBOXFLASH
class CMSG_MS_SELETEBOXFLASH : public TMsg<CMSG_MS_SELETEBOXFLASH, CMSG_MS_BASE> {
public:
    int32_t m_nIndex = 0;
    using T = CMSG_MS_SELETEBOXFLASH;
    static auto Fields() { return Plain<F<&T::m_nIndex>>{}; }
};

// 1703223 MSG_MS2C_NORMAL_CLOSEBOX
class CMSG_MS_CLOSEBOX : public TMsg<CMSG_MS_CLOSEBOX, CMSG_MS_BASE> {
public:
    uint8_t m_byValue = 0;
    using T = CMSG_MS_CLOSEBOX;
    static auto Fields() { return Plain<F<&T::m_byValue>>{}; }
};

// 1703241 MSG_MS2C_NORMAL_BOOK
class CMSG_MS_BOOK : public TMsg<CMSG_MS_BOOK, CMSG_MS_BASE> {
public:
    uint8_t m_byFirst = 0;
    uint8_t m_byRefresh = 0;
    using T = CMSG_MS_BOOK;
    static auto Fields() { return Plain<F<&T::m_byFirst>, F<&T::m_byRefresh>>{}; }
};

// ---- irregular layouts ------------------------------------------------------

// 1602127. One raw block of 123 bytes: the three refine slots in slot order.
class CMSG_CLIENT_REFINEITEM : public CMSG_CLIENT_BASE {
public:
    static constexpr int32_t kSize = 3 * ItemRefBlock::kSize;
    std::array<ItemRefBlock, 3> m_items{};

    void Write(CBTArray& s) const override;
    void Read(CBTArray& s) override;
};

// 1602131. One raw block of 82 bytes: the box, then the key.
class CMSG_CLIENT_OPENBOX : public CMSG_CLIENT_BASE {
public:
    OpenBoxRequest m_request;

    void Write(CBTArray& s) const override;
    void Read(CBTArray& s) override;
};

// 1703220. The 476 bytes of box contents and the flag after them form one 477-byte
// raw block, read only when all of it remains. The box window takes 53-byte entries
// from offset 41 of the contents, each beginning with an i32 icon number.
class CMSG_MS_OPENBOX : public CMSG_MS_BASE {
public:
    static constexpr int32_t kContentsSize = 476;
    static constexpr int32_t kEntryOffset = 41;
    static constexpr int32_t kEntrySize = 53;
    int32_t m_nValue = 0;
    std::array<uint8_t, kContentsSize> m_abyContents{};
    uint8_t m_byFlag = 0;
    uint64_t m_nItemId = 0;

    // Icon number of entry i of the contents (negative: no icon); -1 past the block.
    int32_t EntryIcon(int i) const;

    void Write(CBTArray& s) const override;
    void Read(CBTArray& s) override;
};

class MessageRegistry;
// Registers every class of this file under each of its ids.
void RegisterEquipMessages(MessageRegistry& r);
