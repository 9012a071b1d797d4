/*
 * Defines the bodies of the item and bag messages in both directions. In the declarative part a
 * class holds its members and a static Fields() that names them through member pointers; passing
 * the class itself to TMsg lets the base reach that list without a virtual call. The wrapper
 * around the list, Plain or Varint, selects the body encoding, so it matters as much as the order
 * of the fields. The three classes at the end have no Fields() and override Write and Read, which
 * must mirror each other by hand. Classes derive from CMSG_CLIENT_BASE for requests and
 * CMSG_MS_BASE for server messages.
 */
#pragma once
// Message bodies: items and bags: container contents, item use, drops, pick-up, stacks, durability.
// Declarative classes first (their field list is the wire order); the irregular
// layouts follow, written by hand.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "messages/MessageFields.h"

// One entry of CMSG_MS_DELITEMLIST: the item name travels from a 33-byte array.
struct DelItemEntry : TRecord<DelItemEntry> {
    // Leaves room for 32 bytes of text and a closing zero, so a longer name has to be cut before
    // it is copied in. The initializer clears the whole array, which keeps leftover memory out of
    // the bytes behind a short name.
    char m_szName[33] = {};
    uint64_t m_nItemId = 0;
    using T = DelItemEntry;
    // The entry has its own field list because it is an element of a vector, not a message: it
    // derives from TRecord and carries no id.
    static auto Fields() { return Plain<F<&T::m_szName>, F<&T::m_nItemId>>{}; }
};

// 1602006 MSG_C2MS_NORMAL_QUERYBAGITEMS
class CMSG_CLIENT_QUERYBAGITEMS : public TMsg<CMSG_CLIENT_QUERYBAGITEMS, CMSG_CLIENT_BASE> {
public:
    uint8_t m_byFirst = 0;
    uint8_t m_byRefresh = 0;
    using T = CMSG_CLIENT_QUERYBAGITEMS;
    static auto Fields() { return Plain<F<&T::m_byFirst>, F<&T::m_byRefresh>>{}; }
};

// 1602007 MSG_C2MS_NORMAL_QUERYSTORAGEITEMS
class CMSG_CLIENT_QUERYSTORAGEITEMS : public TMsg<CMSG_CLIENT_QUERYSTORAGEITEMS, CMSG_CLIENT_BASE> {
public:
    std::string m_strText;
    using T = CMSG_CLIENT_QUERYSTORAGEITEMS;
    static auto Fields() { return Plain<F<&T::m_strText>>{}; }
};

// 1602014 MSG_C2MS_NORMAL_DROPITEM, 1602144 MSG_C2MS_NORMAL_HERODROPITEM
class CMSG_CLIENT_DROPITEM : public TMsg<CMSG_CLIENT_DROPITEM, CMSG_CLIENT_BASE> {
public:
    int16_t m_nCount = 0;
    std::string m_strItemName;
    uint64_t m_nItemId = 0;
    using T = CMSG_CLIENT_DROPITEM;
    // Count, name, id is the order here, while CMSG_MS_COUNTERITEMCHANGE puts the name after the
    // id. Filling or reading one by the pattern of the other would shift every field behind the
    // count.
    static auto Fields() {
        return Plain<
            F<&T::m_nCount>, F<&T::m_strItemName>, F<&T::m_nItemId>>{};
    }
};

// 1602021 MSG_C2MS_NORMAL_EAT, 1602142 MSG_C2MS_NORMAL_HEROEAT
class CMSG_CLIENT_EAT : public TMsg<CMSG_CLIENT_EAT, CMSG_CLIENT_BASE> {
public:
    int32_t m_nValue = 0;
    uint64_t m_nItemId = 0;
    using T = CMSG_CLIENT_EAT;
    // The value comes before the id in the request, but the replies CMSG_MS_EAT_OK and
    // CMSG_MS_EAT_FAIL start with the id. The two differ in width, so the orders cannot be
    // swapped.
    static auto Fields() { return Plain<F<&T::m_nValue>, F<&T::m_nItemId>>{}; }
};

// 1602022 MSG_C2MS_NORMAL_FILLCONTAINERITEM
class CMSG_CLIENT_FILLCONTAINERITEM : public TMsg<CMSG_CLIENT_FILLCONTAINERITEM, CMSG_CLIENT_BASE> {
public:
    int16_t m_nValue = 0;
    uint64_t m_nItemId = 0;
    using T = CMSG_CLIENT_FILLCONTAINERITEM;
    // Same shape as CMSG_CLIENT_EAT except that the value is 16 bits wide, so a value above 32767
    // does not fit.
    static auto Fields() { return Plain<F<&T::m_nValue>, F<&T::m_nItemId>>{}; }
};

// 1602026 MSG_C2MS_NORMAL_DROPGOLD
class CMSG_CLIENT_DROPGOLD : public TMsg<CMSG_CLIENT_DROPGOLD, CMSG_CLIENT_BASE> {
public:
    int32_t m_nGold = 0;
    using T = CMSG_CLIENT_DROPGOLD;
    static auto Fields() { return Plain<F<&T::m_nGold>>{}; }
};

// 1602129 MSG_C2MS_NORMAL_ITEMSUMCOUNT
class CMSG_CLIENT_ITEMSUMCOUNT : public TMsg<CMSG_CLIENT_ITEMSUMCOUNT, CMSG_CLIENT_BASE> {
public:
    // Both ids are u64 and stand side by side. Exchanging them, here or in Fields(), still
    // compiles and would turn source and target round without any error.
    uint64_t m_nSrcItemId = 0;
    uint64_t m_nDstItemId = 0;
    int32_t m_nValue = 0;
    using T = CMSG_CLIENT_ITEMSUMCOUNT;
    static auto Fields() {
        return Plain<
            F<&T::m_nSrcItemId>, F<&T::m_nDstItemId>, F<&T::m_nValue>>{};
    }
};

// 1602199 MSG_C2MS_ITEM_REPLENISHES
class CMSG_CLIENT_ITEM_REPLENISHES : public TMsg<CMSG_CLIENT_ITEM_REPLENISHES, CMSG_CLIENT_BASE> {
public:
    int16_t m_nValue = 0;
    uint8_t m_byFlag = 0;
    uint64_t m_nItemId = 0;
    std::string m_strText;
    using T = CMSG_CLIENT_ITEM_REPLENISHES;
    static auto Fields() {
        return Plain<
            F<&T::m_nValue>, F<&T::m_byFlag>, F<&T::m_nItemId>, F<&T::m_strText>>{};
    }
};

// 1703020 MSG_MS2C_NORMAL_BAGITEMS, 1703021 MSG_MS2C_NORMAL_STORAGEITEMS,
// 1703198 MSG_MS2C_NORMAL_HEROBAGITEMS (varint body)
class CMSG_MS_ITEMS : public TMsg<CMSG_MS_ITEMS, CMSG_MS_BASE> {
public:
    uint8_t m_bySort = 0;
    int32_t m_nValue = 0;
    // Starts at 40 where the other scalars start at 0, so a message built without setting it holds
    // 40.
    uint16_t m_wValue = 40;
    std::vector<CGameItem> m_vecItems;
    using T = CMSG_MS_ITEMS;
    // The three scalars share one 8-bit mask group and the items follow outside it. The item count
    // is set to 16 bits explicitly; dropping Count::I16 would hand the choice to the default of F.
    static auto Fields() {
        return Varint<
            Mask<uint8_t, F<&T::m_bySort>, F<&T::m_nValue>, F<&T::m_wValue>>,
            F<&T::m_vecItems, Count::I16>>{};
    }
};

// 1703018 MSG_MS2C_NORMAL_ADDITEM, 1703201 MSG_MS2C_NORMAL_HEROADDITEM,
// 1703019 MSG_MS2C_NORMAL_ADDSTORAGEITEM (varint body)
class CMSG_MS_ADDITEM : public TMsg<CMSG_MS_ADDITEM, CMSG_MS_BASE> {
public:
    uint8_t m_byNotice = 0;
    CGameItem m_item;
    int32_t m_nValue = 0;
    using T = CMSG_MS_ADDITEM;
    // The item is a nested record between two scalars, so a change to the fields of CGameItem
    // moves where m_nValue is found in this body.
    static auto Fields() { return Varint<F<&T::m_byNotice>, F<&T::m_item>, F<&T::m_nValue>>{}; }
};

// 1703024 MSG_MS2C_NORMAL_DELITEM, 1703025 MSG_MS2C_NORMAL_DELSTORAGEITEM,
// 1703202 MSG_MS2C_NORMAL_HERODELITEM (varint body)
class CMSG_MS_DELITEM : public TMsg<CMSG_MS_DELITEM, CMSG_MS_BASE> {
public:
    CGameItem m_item;
    using T = CMSG_MS_DELITEM;
    // Carries the whole item, not just its id. CMSG_MS_UPDATEITEM has the same single field but a
    // Plain body, so neither class can stand in for the other although their members match.
    static auto Fields() { return Varint<F<&T::m_item>>{}; }
};

// 1703026 MSG_MS2C_NORMAL_UPDATEITEM, 1703217 MSG_MS2C_NORMAL_HEROUPDATEITEM
class CMSG_MS_UPDATEITEM : public TMsg<CMSG_MS_UPDATEITEM, CMSG_MS_BASE> {
public:
    CGameItem m_item;
    using T = CMSG_MS_UPDATEITEM;
    static auto Fields() { return Plain<F<&T::m_item>>{}; }
};

// 1703134 MSG_MS2C_NORMAL_DELITEMS, 1703213 MSG_MS2C_NORMAL_HERODELITEMS (varint body)
class CMSG_MS_DELITEMLIST : public TMsg<CMSG_MS_DELITEMLIST, CMSG_MS_BASE> {
public:
    uint8_t m_byFlag = 0;
    std::vector<DelItemEntry> m_vecItems;
    using T = CMSG_MS_DELITEMLIST;
    // Unlike CMSG_MS_ITEMS, no count type is named for the vector, so its count follows the
    // default of F. Changing that default would change this message too.
    static auto Fields() { return Varint<F<&T::m_byFlag>, F<&T::m_vecItems>>{}; }
};

// 1703236 MSG_MS2C_NORMAL_COUNTERITEMCHANGE, 1703238 MSG_MS2C_NORMAL_COUNTERSTORAGEITEMCHANGE,
// 1703240 MSG_MS2C_NORMAL_HEROCOUNTERITEMCHANGE
class CMSG_MS_COUNTERITEMCHANGE : public TMsg<CMSG_MS_COUNTERITEMCHANGE, CMSG_MS_BASE> {
public:
    int32_t m_nNotice = 0;
    int16_t m_nCount = 0;
    uint64_t m_nItemId = 0;
    std::string m_strItemName;
    using T = CMSG_MS_COUNTERITEMCHANGE;
    // These fields carry an id, a count and a name but no CGameItem, so a receiver has to find the
    // item it already holds by m_nItemId and adjust that.
    static auto Fields() {
        return Plain<
            F<&T::m_nNotice>, F<&T::m_nCount>, F<&T::m_nItemId>, F<&T::m_strItemName>>{};
    }
};

// 1703237 MSG_MS2C_NORMAL_ITEMSUMCOUNT_FAIL, 1703239 MSG_MS2C_NORMAL_STORAGEITEMSUMCOUNT_FAIL
class CMSG_MS_ITEMSUMCOUNT : public TMsg<CMSG_MS_ITEMSUMCOUNT, CMSG_MS_BASE> {
public:
    int32_t m_nResult = 0;
    uint64_t m_nItemId = 0;
    uint8_t m_byFlag = 0;
    using T = CMSG_MS_ITEMSUMCOUNT;
    // The result code comes first and the id after it, as in CMSG_MS_PICKUP_FAIL; the trailing
    // flag is what sets the two layouts apart.
    static auto Fields() { return Plain<F<&T::m_nResult>, F<&T::m_nItemId>, F<&T::m_byFlag>>{}; }
};

// 1703054 MSG_MS2C_NORMAL_DROPITEM_SUCCESS, 1703215 MSG_MS2C_NORMAL_HERODROPITEM_SUCCESS
class CMSG_MS_DROP_ITEM_OK : public TMsg<CMSG_MS_DROP_ITEM_OK, CMSG_MS_BASE> {
public:
    uint64_t m_nItemId = 0;
    int16_t m_nValue = 0;
    using T = CMSG_MS_DROP_ITEM_OK;
    // Answers with id and value only. The name sent in CMSG_CLIENT_DROPITEM does not come back, so
    // the id is what links the reply to the request.
    static auto Fields() { return Plain<F<&T::m_nItemId>, F<&T::m_nValue>>{}; }
};

// 1703052 MSG_MS2C_NORMAL_PICKUP_FAIL
class CMSG_MS_PICKUP_FAIL : public TMsg<CMSG_MS_PICKUP_FAIL, CMSG_MS_BASE> {
public:
    int32_t m_nResult = 0;
    uint64_t m_nItemId = 0;
    using T = CMSG_MS_PICKUP_FAIL;
    static auto Fields() { return Plain<F<&T::m_nResult>, F<&T::m_nItemId>>{}; }
};

// 1703071 MSG_MS2C_NORMAL_EAT_OK, 1703207 MSG_MS2C_NORMAL_HEROEAT_OK
class CMSG_MS_EAT_OK : public TMsg<CMSG_MS_EAT_OK, CMSG_MS_BASE> {
public:
    uint64_t m_nItemId = 0;
    int32_t m_nValue = 0;
    using T = CMSG_MS_EAT_OK;
    static auto Fields() { return Plain<F<&T::m_nItemId>, F<&T::m_nValue>>{}; }
};

// 1703072 MSG_MS2C_NORMAL_EAT_FAIL, 1703208 MSG_MS2C_NORMAL_HEROEAT_FAIL
class CMSG_MS_EAT_FAIL : public TMsg<CMSG_MS_EAT_FAIL, CMSG_MS_BASE> {
public:
    uint64_t m_nItemId = 0;
    int16_t m_nValue = 0;
    uint8_t m_byFlag = 0;
    using T = CMSG_MS_EAT_FAIL;
    // Not the layout of CMSG_MS_EAT_OK with a flag added: the value shrinks from 32 to 16 bits as
    // well, so success and failure need separate classes.
    static auto Fields() { return Plain<F<&T::m_nItemId>, F<&T::m_nValue>, F<&T::m_byFlag>>{}; }
};

// 1703078 MSG_MS2C_NORMAL_DURACHANGE
class CMSG_MS_DURACHANGE : public TMsg<CMSG_MS_DURACHANGE, CMSG_MS_BASE> {
public:
    // Names the item by slot and not by id, so the receiver must look up what the slot holds when
    // the message is handled. m_byHero travels last, after both values, and has to be looked at
    // before the slot is used.
    uint8_t m_bySlot = 0;
    int32_t m_nValue1 = 0;
    int32_t m_nValue2 = 0;
    uint8_t m_byHero = 0;
    using T = CMSG_MS_DURACHANGE;
    static auto Fields() {
        return Plain<
            F<&T::m_bySlot>, F<&T::m_nValue1>, F<&T::m_nValue2>, F<&T::m_byHero>>{};
    }
};

// 1703079 MSG_MS2C_NORMAL_CAPACITYCHANGE
class CMSG_MS_CAPACITYCHANGE : public TMsg<CMSG_MS_CAPACITYCHANGE, CMSG_MS_BASE> {
public:
    uint8_t m_bySlot = 0;
    int32_t m_nValue1 = 0;
    int32_t m_nValue2 = 0;
    uint8_t m_byHero = 0;
    using T = CMSG_MS_CAPACITYCHANGE;
    // Field for field the layout of CMSG_MS_DURACHANGE. The two stay separate types so that a
    // handler can tell them apart by class; a layout change in one does not carry over to the
    // other.
    static auto Fields() {
        return Plain<
            F<&T::m_bySlot>, F<&T::m_nValue1>, F<&T::m_nValue2>, F<&T::m_byHero>>{};
    }
};

// 1703307 MSG_MS2C_NORMAL_ITEM_CAPACITYCHANGE (varint body)
class CMSG_MS_ITEMCAPACITYCHANGE : public TMsg<CMSG_MS_ITEMCAPACITYCHANGE, CMSG_MS_BASE> {
public:
    int32_t m_nMode = 0;
    uint64_t m_nItemId = 0;
    // A second u64 next to m_nItemId. As with any neighbours of equal type, the compiler does not
    // notice if the two are exchanged.
    uint64_t m_nRequestItemId = 0;
    int32_t m_nValue = 0;
    int32_t m_nCount = 0;
    using T = CMSG_MS_ITEMCAPACITYCHANGE;
    // Varint, where the similarly named CMSG_MS_CAPACITYCHANGE is Plain, and keyed by item id
    // where that one uses a slot.
    static auto Fields() {
        return Varint<
            F<&T::m_nMode>, F<&T::m_nItemId>, F<&T::m_nRequestItemId>, F<&T::m_nValue>,
            F<&T::m_nCount>>{};
    }
};

// 1703056 MSG_MS2C_NORMAL_ITEMSHOW (varint body)
class CMSG_MS_ITEMSHOW : public TMsg<CMSG_MS_ITEMSHOW, CMSG_MS_BASE> {
public:
    // The number at the end of the value names runs on from 1 to 11 across i16, i32 and u32
    // members, so it gives the position among the values and says nothing about the width. Check
    // the type here before assigning: m_nValue2 is 16 bits, m_nValue3 is 32.
    uint64_t m_nId = 0;
    int16_t m_nValue1 = 0;
    int16_t m_nValue2 = 0;
    int32_t m_nValue3 = 0;
    uint32_t m_dwValue4 = 0;
    uint32_t m_dwValue5 = 0;
    uint32_t m_dwValue6 = 0;
    std::string m_strName;
    int32_t m_nValue7 = 0;
    int32_t m_nValue8 = 0;
    uint8_t m_byFlag1 = 0;
    uint32_t m_dwValue9 = 0;
    uint8_t m_byFlag2 = 0;
    uint64_t m_nId2 = 0;
    int16_t m_nValue10 = 0;
    uint64_t m_nId3 = 0;
    int32_t m_nValue11 = 0;
    using T = CMSG_MS_ITEMSHOW;
    // Seventeen fields, listed in the order of their declaration. A new member has to be entered
    // here at its wire position, because declaring it alone sends nothing.
    static auto Fields() {
        return Varint<
            F<&T::m_nId>, F<&T::m_nValue1>, F<&T::m_nValue2>, F<&T::m_nValue3>, F<&T::m_dwValue4>,
            F<&T::m_dwValue5>, F<&T::m_dwValue6>, F<&T::m_strName>, F<&T::m_nValue7>,
            F<&T::m_nValue8>, F<&T::m_byFlag1>, F<&T::m_dwValue9>, F<&T::m_byFlag2>, F<&T::m_nId2>,
            F<&T::m_nValue10>, F<&T::m_nId3>, F<&T::m_nValue11>>{};
    }
};

// 1703188 MSG_MS2C_NORMAL_BUGITEMFAIL
class CMSG_MS_BUGITEMFAIL : public TMsg<CMSG_MS_BUGITEMFAIL, CMSG_MS_BASE> {
public:
    int32_t m_nValue1 = 0;
    int32_t m_nValue2 = 0;
    using T = CMSG_MS_BUGITEMFAIL;
    static auto Fields() { return Plain<F<&T::m_nValue1>, F<&T::m_nValue2>>{}; }
};

// 1703086 MSG_MS2C_NORMAL_CREATEGROUP_FAIL
class CMSG_MS_CREATEGROUP_FAIL : public TMsg<CMSG_MS_CREATEGROUP_FAIL, CMSG_MS_BASE> {
public:
    int32_t m_nCode = 0;
    using T = CMSG_MS_CREATEGROUP_FAIL;
    static auto Fields() { return Plain<F<&T::m_nCode>>{}; }
};

// 1707002 MSG_MS2C_ITEMBASE_CHECKSUM
class CMSG_ITEMBASE_CHECKSUM : public TMsg<CMSG_ITEMBASE_CHECKSUM, CMSG_MS_BASE> {
public:
    // The class name has no MS part, but the base makes it a server message like its neighbours.
    // The checksum is text, so it is compared as a string, where letter case counts.
    std::string m_strChecksum;
    using T = CMSG_ITEMBASE_CHECKSUM;
    static auto Fields() { return Plain<F<&T::m_strChecksum>>{}; }
};

// ---- irregular layouts ------------------------------------------------------

// 1602008. Container kinds: 1 bag, 2 storage, 3 hero's bag. A count above 9999 is
// not believed: the reader then takes no entries.
class CMSG_CLIENT_UPDATE_ITEM_INDEX : public CMSG_CLIENT_BASE {
public:
    // A list longer than this is lost as a whole to a reader that keeps the rule above, not cut to
    // the limit, so a sender has to stay within it.
    static constexpr int32_t kMaxEntries = 9999;
    struct Entry {
        uint64_t m_nItemId = 0;
        // One byte, so positions run from 0 to 255. A larger number wraps when it is assigned: 300
        // becomes 44.
        uint8_t m_byIndex = 0;
        // Compares id and index, which also makes whole entry vectors comparable with ==. Such a
        // comparison depends on the order of the entries.
        bool operator==(const Entry&) const = default;
    };
    int32_t m_nContainer = 0;
    std::vector<Entry> m_vecEntries;

    void Write(CBTArray& s) const override;
    void Read(CBTArray& s) override;
};

// 1602015. Read appends to the entries already held.
class CMSG_CLIENT_PICKUP : public CMSG_CLIENT_BASE {
public:
    struct Entry {
        int16_t m_nX = 0;
        int16_t m_nY = 0;
        uint64_t m_nItemId = 0;
        bool operator==(const Entry&) const = default;
    };
    // Clear this before reusing an object: with 2 entries held and 3 in the data, a Read leaves 5.
    std::vector<Entry> m_vecEntries;

    void Write(CBTArray& s) const override;
    void Read(CBTArray& s) override;
};

// 1703183, 1703187. Each offer is a 186-byte block (184 bytes and an i16) kept as it
// came; a block that does not fit in the data stays zero.
class CMSG_MS_SPECOFFERITEM : public CMSG_MS_BASE {
public:
    static constexpr int32_t kOfferSize = 186;
    uint8_t m_byFlag = 0;
    // Holds every announced offer, including the zero ones, so its size is not the number of
    // usable offers. Go by m_nHeld: if 5 are announced and the data ends after 3, the size is 5,
    // m_nHeld is 3 and the last two are zero.
    std::vector<RawBlock<kOfferSize>> m_vecOffers;
    // How many of the offers the data held; those after it were cut off.
    size_t m_nHeld = 0;

    void Write(CBTArray& s) const override;
    void Read(CBTArray& s) override;
};

// A forward declaration is enough because the registry is only passed by reference here. Users of
// the messages need not pull in its header.
class MessageRegistry;
// Registers every class of this file under each of its ids.
void RegisterItemMessages(MessageRegistry& r);
