/*
 * Encodes and decodes three item messages by hand and registers the item classes under their
 * message ids. Each Write puts a count ahead of its entries, and the matching Read treats that
 * count as a claim, not a fact. The two client messages pass it to BoundCount with the least size
 * of an entry, while CMSG_MS_SPECOFFERITEM takes the full 16-bit count and notes in m_nHeld how
 * many blocks were really there. Registration often gives one class to several ids, such as the
 * bag, storage and hero forms of a change.
 */
#include "messages/MsgItem.h"

#include "messages/MessageIdConstants.h"
#include "messages/MessageRegistry.h"

void CMSG_CLIENT_UPDATE_ITEM_INDEX::Write(CBTArray& s) const {
    s.WriteInt32(m_nContainer);
    s.WriteInt32(static_cast<int32_t>(m_vecEntries.size()));
    for (const Entry& e : m_vecEntries) {
        s.WriteUInt64(e.m_nItemId);
        s.WriteUInt8(e.m_byIndex);
    }
}

void CMSG_CLIENT_UPDATE_ITEM_INDEX::Read(CBTArray& s) {
    m_nContainer = s.ReadInt32();
    const int32_t count = s.ReadInt32();
    // Emptied before the count is judged, so a refused count leaves no entries from an earlier
    // Read, though m_nContainer already holds the new value.
    m_vecEntries.clear();
    // A count above kMaxEntries is refused whole, not cut down to the limit, and the entries
    // behind it are left unread.
    if (count <= 0 || count > kMaxEntries) return;
    // The second argument is the least one entry can take: a 64-bit integer plus one byte for the
    // index. It mirrors the two reads below, so a new field in Entry has to be added here too.
    const uint32_t n = s.BoundCount(static_cast<uint32_t>(count), s.MinIntBytes(8) + 1);
    m_vecEntries.resize(n);
    for (Entry& e : m_vecEntries) {
        e.m_nItemId = s.ReadUInt64();
        e.m_byIndex = s.ReadUInt8();
    }
}

void CMSG_CLIENT_PICKUP::Write(CBTArray& s) const {
    s.WriteInt32(static_cast<int32_t>(m_vecEntries.size()));
    for (const Entry& e : m_vecEntries) {
        s.WriteInt16(e.m_nX);
        s.WriteInt16(e.m_nY);
        s.WriteUInt64(e.m_nItemId);
    }
}

void CMSG_CLIENT_PICKUP::Read(CBTArray& s) {
    const int32_t count = s.ReadInt32();
    if (count <= 0) return;
    // Two 16-bit integers and one 64-bit integer make the least size of an entry; where
    // MinIntBytes returns the full widths, that is 2 * 2 + 8 = 12 bytes.
    const uint32_t n =
        s.BoundCount(static_cast<uint32_t>(count), 2 * s.MinIntBytes(2) + s.MinIntBytes(8));
    for (uint32_t i = 0; i < n; ++i) {
        Entry e;
        e.m_nX = s.ReadInt16();
        e.m_nY = s.ReadInt16();
        e.m_nItemId = s.ReadUInt64();
        m_vecEntries.push_back(e);
    }
}

void CMSG_MS_SPECOFFERITEM::Write(CBTArray& s) const {
    s.WriteUInt8(m_byFlag);
    // Clamping before the cast keeps the count from turning negative: 40000 offers are sent as
    // 32767, where a bare cast would give -25536 and Read would see no offers.
    const int16_t count = static_cast<int16_t>(std::min<size_t>(m_vecOffers.size(), 0x7FFF));
    s.WriteInt16(count);
    for (int16_t i = 0; i < count; ++i) s.WriteBytes(m_vecOffers[i].bytes.data(), kOfferSize);
}

void CMSG_MS_SPECOFFERITEM::Read(CBTArray& s) {
    m_byFlag = s.ReadUInt8();
    const int16_t count = s.ReadInt16();
    m_vecOffers.clear();
    // Reset with the list, so the early return for a count of 0 or less cannot leave the number
    // from an earlier message.
    m_nHeld = 0;
    if (count <= 0) return;
    // Sized to the count (16-bit, so at most 6 MiB): a block the data no
    // longer holds stays zero and is not counted as held.
    m_vecOffers.resize(static_cast<size_t>(count));
    for (auto& offer : m_vecOffers) {
        // Stopping at the first block that fails keeps the filled blocks at the front: with a
        // count of 5 and data for 3, the list has 5 entries, m_nHeld is 3 and entries 3 and 4 are
        // zero.
        if (!s.ReadRaw(offer.bytes.data(), kOfferSize)) break;
        ++m_nHeld;
    }
}

void RegisterItemMessages(MessageRegistry& r) {
    r.Add<CMSG_CLIENT_QUERYBAGITEMS>(MSG_C2MS_NORMAL_QUERYBAGITEMS, "CMSG_CLIENT_QUERYBAGITEMS");
    r.Add<CMSG_CLIENT_QUERYSTORAGEITEMS>(MSG_C2MS_NORMAL_QUERYSTORAGEITEMS, "CMSG_CLIENT_QUERYSTORAGEITEMS");
    r.Add<CMSG_CLIENT_UPDATE_ITEM_INDEX>(MSG_C2MS_UPDATE_BAG_ITEM_INDEX, "CMSG_CLIENT_UPDATE_ITEM_INDEX");
    r.Add<CMSG_CLIENT_DROPITEM>(MSG_C2MS_NORMAL_DROPITEM, "CMSG_CLIENT_DROPITEM");
    r.Add<CMSG_CLIENT_DROPITEM>(MSG_C2MS_NORMAL_HERODROPITEM, "CMSG_CLIENT_DROPITEM");
    r.Add<CMSG_CLIENT_PICKUP>(MSG_C2MS_NORMAL_PICKUP, "CMSG_CLIENT_PICKUP");
    r.Add<CMSG_CLIENT_EAT>(MSG_C2MS_NORMAL_EAT, "CMSG_CLIENT_EAT");
    r.Add<CMSG_CLIENT_EAT>(MSG_C2MS_NORMAL_HEROEAT, "CMSG_CLIENT_EAT");
    r.Add<CMSG_CLIENT_FILLCONTAINERITEM>(MSG_C2MS_NORMAL_FILLCONTAINERITEM, "CMSG_CLIENT_FILLCONTAINERITEM");
    r.Add<CMSG_CLIENT_DROPGOLD>(MSG_C2MS_NORMAL_DROPGOLD, "CMSG_CLIENT_DROPGOLD");
    r.Add<CMSG_CLIENT_ITEMSUMCOUNT>(MSG_C2MS_NORMAL_ITEMSUMCOUNT, "CMSG_CLIENT_ITEMSUMCOUNT");
    r.Add<CMSG_CLIENT_ITEM_REPLENISHES>(MSG_C2MS_ITEM_REPLENISHES, "CMSG_CLIENT_ITEM_REPLENISHES");
    // Three ids share this class, so the class alone does not tell bag, storage and hero bag
    // apart; that takes the id.
    r.Add<CMSG_MS_ITEMS>(MSG_MS2C_NORMAL_BAGITEMS, "CMSG_MS_ITEMS");
    r.Add<CMSG_MS_ITEMS>(MSG_MS2C_NORMAL_STORAGEITEMS, "CMSG_MS_ITEMS");
    r.Add<CMSG_MS_ITEMS>(MSG_MS2C_NORMAL_HEROBAGITEMS, "CMSG_MS_ITEMS");
    r.Add<CMSG_MS_ADDITEM>(MSG_MS2C_NORMAL_ADDITEM, "CMSG_MS_ADDITEM");
    r.Add<CMSG_MS_ADDITEM>(MSG_MS2C_NORMAL_HEROADDITEM, "CMSG_MS_ADDITEM");
    r.Add<CMSG_MS_ADDITEM>(MSG_MS2C_NORMAL_ADDSTORAGEITEM, "CMSG_MS_ADDITEM");
    r.Add<CMSG_MS_DELITEM>(MSG_MS2C_NORMAL_DELITEM, "CMSG_MS_DELITEM");
    r.Add<CMSG_MS_DELITEM>(MSG_MS2C_NORMAL_DELSTORAGEITEM, "CMSG_MS_DELITEM");
    r.Add<CMSG_MS_DELITEM>(MSG_MS2C_NORMAL_HERODELITEM, "CMSG_MS_DELITEM");
    r.Add<CMSG_MS_UPDATEITEM>(MSG_MS2C_NORMAL_UPDATEITEM, "CMSG_MS_UPDATEITEM");
    r.Add<CMSG_MS_UPDATEITEM>(MSG_MS2C_NORMAL_HEROUPDATEITEM, "CMSG_MS_UPDATEITEM");
    r.Add<CMSG_MS_DELITEMLIST>(MSG_MS2C_NORMAL_DELITEMS, "CMSG_MS_DELITEMLIST");
    r.Add<CMSG_MS_DELITEMLIST>(MSG_MS2C_NORMAL_HERODELITEMS, "CMSG_MS_DELITEMLIST");
    r.Add<CMSG_MS_COUNTERITEMCHANGE>(MSG_MS2C_NORMAL_COUNTERITEMCHANGE, "CMSG_MS_COUNTERITEMCHANGE");
    r.Add<CMSG_MS_COUNTERITEMCHANGE>(MSG_MS2C_NORMAL_COUNTERSTORAGEITEMCHANGE, "CMSG_MS_COUNTERITEMCHANGE");
    r.Add<CMSG_MS_COUNTERITEMCHANGE>(MSG_MS2C_NORMAL_HEROCOUNTERITEMCHANGE, "CMSG_MS_COUNTERITEMCHANGE");
    r.Add<CMSG_MS_ITEMSUMCOUNT>(MSG_MS2C_NORMAL_ITEMSUMCOUNT_FAIL, "CMSG_MS_ITEMSUMCOUNT");
    r.Add<CMSG_MS_ITEMSUMCOUNT>(MSG_MS2C_NORMAL_STORAGEITEMSUMCOUNT_FAIL, "CMSG_MS_ITEMSUMCOUNT");
    r.Add<CMSG_MS_DROP_ITEM_OK>(MSG_MS2C_NORMAL_DROPITEM_SUCCESS, "CMSG_MS_DROP_ITEM_OK");
    r.Add<CMSG_MS_DROP_ITEM_OK>(MSG_MS2C_NORMAL_HERODROPITEM_SUCCESS, "CMSG_MS_DROP_ITEM_OK");
    r.Add<CMSG_MS_PICKUP_FAIL>(MSG_MS2C_NORMAL_PICKUP_FAIL, "CMSG_MS_PICKUP_FAIL");
    r.Add<CMSG_MS_EAT_OK>(MSG_MS2C_NORMAL_EAT_OK, "CMSG_MS_EAT_OK");
    r.Add<CMSG_MS_EAT_OK>(MSG_MS2C_NORMAL_HEROEAT_OK, "CMSG_MS_EAT_OK");
    r.Add<CMSG_MS_EAT_FAIL>(MSG_MS2C_NORMAL_EAT_FAIL, "CMSG_MS_EAT_FAIL");
    r.Add<CMSG_MS_EAT_FAIL>(MSG_MS2C_NORMAL_HEROEAT_FAIL, "CMSG_MS_EAT_FAIL");
    r.Add<CMSG_MS_DURACHANGE>(MSG_MS2C_NORMAL_DURACHANGE, "CMSG_MS_DURACHANGE");
    r.Add<CMSG_MS_CAPACITYCHANGE>(MSG_MS2C_NORMAL_CAPACITYCHANGE, "CMSG_MS_CAPACITYCHANGE");
    r.Add<CMSG_MS_ITEMCAPACITYCHANGE>(MSG_MS2C_NORMAL_ITEM_CAPACITYCHANGE, "CMSG_MS_ITEMCAPACITYCHANGE");
    r.Add<CMSG_MS_ITEMSHOW>(MSG_MS2C_NORMAL_ITEMSHOW, "CMSG_MS_ITEMSHOW");
    r.Add<CMSG_MS_BUGITEMFAIL>(MSG_MS2C_NORMAL_BUGITEMFAIL, "CMSG_MS_BUGITEMFAIL");
    r.Add<CMSG_MS_CREATEGROUP_FAIL>(MSG_MS2C_NORMAL_CREATEGROUP_FAIL, "CMSG_MS_CREATEGROUP_FAIL");
    r.Add<CMSG_ITEMBASE_CHECKSUM>(MSG_MS2C_ITEMBASE_CHECKSUM, "CMSG_ITEMBASE_CHECKSUM");
    // Both offer ids decode through the same hand-written Read, so m_nHeld is set for either.
    r.Add<CMSG_MS_SPECOFFERITEM>(MSG_MS2C_NORMAL_SPECOFFERITEM, "CMSG_MS_SPECOFFERITEM");
    r.Add<CMSG_MS_SPECOFFERITEM>(MSG_MS2C_NORMAL_OFFERITEM, "CMSG_MS_SPECOFFERITEM");
}
