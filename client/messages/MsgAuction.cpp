/*
 * Writes and reads the trading messages whose layout a plain field list does not describe, and
 * registers the whole family by message id. The three auction lists go through one pair of
 * helpers, which handle the count and pass each entry a flag choosing between two price orders.
 * Each class fixes that flag in its code, since nothing in the bytes reveals it. Counts are
 * limited before writing so that they fit their type, and checked or bounded on reading before
 * entries are built. The stall messages mix ordinary fields with blocks of fixed size.
 */
#include "messages/MsgAuction.h"

#include "messages/MessageIdConstants.h"
#include "messages/MessageRegistry.h"

// ownOrder decides which price stands fourth. With a starting price of 100 and a buyout of 500,
// the own-items order sends 100, 500 and the other order sends 500, 100. All other fields keep
// their places.
void AuctionItem::Write(CBTArray& s, bool ownOrder) const {
    s.WriteString(m_strText);
    s.WriteInt32(m_nValueQ);
    s.WriteInt32(m_nCurBid);
    s.WriteInt32(ownOrder ? m_nStartPrice : m_nBuyoutPrice);
    s.WriteInt32(ownOrder ? m_nBuyoutPrice : m_nStartPrice);
    s.WriteInt64(m_nExpireTime);
    m_item.Write(s);
    s.WriteInt32(m_nCurrencyType);
    s.WriteInt32(m_nValueP);
    s.WriteString(m_strSeller);
    s.WriteString(m_strBidder);
}

void AuctionItem::Read(CBTArray& s, bool ownOrder) {
    s.ReadString(m_strText);
    m_nValueQ = s.ReadInt32();
    m_nCurBid = s.ReadInt32();
    // Both prices are read in stream order first and given their meaning afterwards. A flag that
    // differs from the writer's causes no error, because both are i32; the two prices simply
    // change places.
    const int32_t fourth = s.ReadInt32();
    const int32_t fifth = s.ReadInt32();
    m_nStartPrice = ownOrder ? fourth : fifth;
    m_nBuyoutPrice = ownOrder ? fifth : fourth;
    m_nExpireTime = s.ReadInt64();
    m_item.ReadWire(s);
    m_nCurrencyType = s.ReadInt32();
    m_nValueP = s.ReadInt32();
    s.ReadString(m_strSeller);
    s.ReadString(m_strBidder);
}

namespace {

void WriteAuctionList(CBTArray& s, const std::vector<AuctionItem>& items, bool ownOrder) {
    // The limit is the largest int32_t. A bigger size would turn negative in the cast, and
    // ReadAuctionList takes a negative count as an empty list. The loop uses the same n, so the
    // count and the entries written agree.
    const size_t n = std::min<size_t>(items.size(), 0x7FFFFFFF);
    s.WriteInt32(static_cast<int32_t>(n));
    for (size_t i = 0; i < n; ++i) items[i].Write(s, ownOrder);
}

// Entries read before a failing one stay in the list.
void ReadAuctionList(CBTArray& s, std::vector<AuctionItem>& items, bool ownOrder) {
    // Cleared before the count is read, so an object used again does not keep old entries when the
    // new list is empty or the read fails.
    items.clear();
    const int32_t count = s.ReadInt32();
    // This must come before the cast to unsigned below, where -1 would become 4294967295.
    if (count <= 0) return;
    // An entry holds at least its strings' lengths, seven integers and an item.
    const int32_t minEntry = 3 * s.MinIntBytes(4) + 7 * s.MinIntBytes(4) + MinItemWireBytes(s);
    const uint32_t n = s.BoundCount(static_cast<uint32_t>(count), minEntry);
    for (uint32_t i = 0; i < n; ++i) {
        // A new local entry is filled completely before it is moved into the list, so an entry
        // whose read throws is not added half-filled.
        AuctionItem e;
        e.Read(s, ownOrder);
        items.push_back(std::move(e));
    }
}

}  // namespace

// The own-items list is the only one of the three that passes true. Write and Read must pass the
// same value.
void CMSG_MS_AUCTION_OWN_ITEMS::Write(CBTArray& s) const { WriteAuctionList(s, m_vecItems, true); }
void CMSG_MS_AUCTION_OWN_ITEMS::Read(CBTArray& s) { ReadAuctionList(s, m_vecItems, true); }

void CMSG_MS_AUCTION_INVOLVED_ITEMS::Write(CBTArray& s) const {
    s.WriteInt32(m_nValue);
    WriteAuctionList(s, m_vecItems, false);
}
void CMSG_MS_AUCTION_INVOLVED_ITEMS::Read(CBTArray& s) {
    m_nValue = s.ReadInt32();
    ReadAuctionList(s, m_vecItems, false);
}

void CMSG_MS_AUCTION_ITEMS::Write(CBTArray& s) const {
    // The total is sent as it was set and is not compared with the number of entries that follow,
    // which have their own count.
    s.WriteInt32(m_nTotal);
    s.WriteInt32(m_nListKind);
    WriteAuctionList(s, m_vecItems, false);
}
void CMSG_MS_AUCTION_ITEMS::Read(CBTArray& s) {
    m_nTotal = s.ReadInt32();
    m_nListKind = s.ReadInt32();
    ReadAuctionList(s, m_vecItems, false);
}

void CMSG_MS_ROLE_TRADE_RECORD::Write(CBTArray& s) const {
    // At most 65535 records are sent, and later ones are dropped. The loop index is also 16-bit,
    // which still ends at this limit because i stops on reaching 65535 and does not wrap.
    const uint16_t n = static_cast<uint16_t>(std::min<size_t>(m_vecRecords.size(), 0xFFFF));
    s.WriteCount(n);
    for (uint16_t i = 0; i < n; ++i) s.WriteBytes(m_vecRecords[i].bytes.data(), kRecordSize);
}

void CMSG_MS_ROLE_TRADE_RECORD::Read(CBTArray& s) {
    // Clearing first makes the resize create new zeroed records. Otherwise, records kept from an
    // earlier read would show their old bytes wherever the data runs out.
    m_vecRecords.clear();
    // Sized to the count: a record the data no longer holds stays zero (16-bit count,
    // so at most 4 MiB).
    m_vecRecords.resize(s.ReadCount());
    for (auto& r : m_vecRecords) s.ReadRaw(r.bytes.data(), kRecordSize);
}

// The number of goods travels twice, as an i32 before the name and as a u32 after it. Both come
// from the list, and m_nGoodsCount is not used here.
void CMSG_CLIENT_OPENSTALL::Write(CBTArray& s) const {
    const size_t n = std::min<size_t>(m_vecGoods.size(), 0x7FFFFFFF);
    s.WriteInt32(static_cast<int32_t>(n));
    uint8_t name[kNameSize] = {};
    // At most 30 bytes are copied into the zeroed 31-byte buffer, so the last byte stays NUL. A
    // 3-byte name is followed by 28 zeros, and a 40-byte name loses its last 10 bytes.
    std::memcpy(name, m_strStallName.data(), std::min<size_t>(m_strStallName.size(), kNameSize - 1));
    s.WriteBytes(name, kNameSize);
    s.WriteUInt32(static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; ++i) {
        const StallGoods& g = m_vecGoods[i];
        s.WriteUInt64(g.m_nItemId);
        s.WriteInt32(g.m_nPrice);
        s.WriteUInt8(g.m_byMoneyType);
        s.WriteUInt16(g.m_wIndex);
    }
}

void CMSG_CLIENT_OPENSTALL::Read(CBTArray& s) {
    // Kept for the caller only; the loop below depends on the second count.
    m_nGoodsCount = s.ReadInt32();
    uint8_t name[kNameSize];
    // If the block cannot be read, the name keeps its former value. strnlen stops after 31 bytes,
    // so a block without a NUL gives a 31-byte name and is not read past its end.
    if (s.ReadRaw(name, kNameSize))
        m_strStallName.assign(reinterpret_cast<const char*>(name), strnlen(reinterpret_cast<const char*>(name), kNameSize));
    // The cap comes before the resize. An announced 1000 becomes 255, and whatever follows the
    // last entry kept stays unread in the stream.
    const uint32_t count = std::min(s.ReadUInt32(), kMaxGoods);
    m_vecGoods.clear();
    // The sum mirrors the four reads in the loop, at full width 8 + 4 + 1 + 2 = 15 bytes. A field
    // added to the entry must be added here too.
    const uint32_t n = s.BoundCount(count, s.MinIntBytes(8) + s.MinIntBytes(4) + 1 + s.MinIntBytes(2));
    // The list has its final size before any entry is read. If a read throws, the remaining
    // entries stay in the list with default values, unlike in ReadAuctionList.
    m_vecGoods.resize(n);
    for (StallGoods& g : m_vecGoods) {
        g.m_nItemId = s.ReadUInt64();
        g.m_nPrice = s.ReadInt32();
        g.m_byMoneyType = s.ReadUInt8();
        g.m_wIndex = s.ReadUInt16();
    }
}

void CMSG_MS_OPENSTALL::Write(CBTArray& s) const {
    s.WriteUInt8(m_byDir);
    s.WriteInt16(m_nX);
    s.WriteInt16(m_nY);
    s.WriteInt32(m_nResult);
    // The buffer is not cleared first. The state's fields cover all 36 bytes without a gap, so
    // encoding leaves no byte unset.
    uint8_t block[StallState::kSize];
    m_state.Encode(block);
    s.WriteBytes(block, StallState::kSize);
    s.WriteString(m_strItemName);
}

void CMSG_MS_OPENSTALL::Read(CBTArray& s) {
    m_byDir = s.ReadUInt8();
    m_nX = s.ReadInt16();
    m_nY = s.ReadInt16();
    m_nResult = s.ReadInt32();
    uint8_t block[StallState::kSize];
    // On a short read m_state keeps what it held before, and the item name is still attempted
    // afterwards.
    if (s.ReadRaw(block, StallState::kSize)) m_state.Decode(block);
    s.ReadString(m_strItemName);
}

// Each line ties a message id to the class for its body, plus the class name as text. The compiler
// does not compare that text with the type, so a renamed class needs both changed.
void RegisterAuctionMessages(MessageRegistry& r) {
    r.Add<CMSG_CLIENT_AUCTION_PUT_INTO>(MSG_C2MS_NORMAL_AUCTION_PUT_INTO, "CMSG_CLIENT_AUCTION_PUT_INTO");
    r.Add<CMSG_CLIENT_AUCTION_PULL_OUT>(MSG_C2MS_NORMAL_AUCTION_PULL_OUT, "CMSG_CLIENT_AUCTION_PULL_OUT");
    r.Add<CMSG_CLIENT_AUCTION_GET_MY_INVOLVED_ITEMS>(MSG_C2MS_NORMAL_AUCTION_GET_MY_INVOLVED_ITEMS, "CMSG_CLIENT_AUCTION_GET_MY_INVOLVED_ITEMS");
    r.Add<CMSG_CLIENT_AUCTION_GET_ITEMS>(MSG_C2MS_NORMAL_AUCTION_GET_ITEMS, "CMSG_CLIENT_AUCTION_GET_ITEMS");
    r.Add<CMSG_CLIENT_AUCTION_SEARCH_ITEMS>(MSG_C2MS_NORMAL_AUCTION_SEARCH_ITEMS, "CMSG_CLIENT_AUCTION_SEARCH_ITEMS");
    r.Add<CMSG_CLIENT_AUCTION_BID_ITEM>(MSG_C2MS_NORMAL_AUCTION_BID_ITEM, "CMSG_CLIENT_AUCTION_BID_ITEM");
    r.Add<CMSG_CLIENT_AUCTION_BUY_ITEM>(MSG_C2MS_NORMAL_AUCTION_BUY_ITEM, "CMSG_CLIENT_AUCTION_BUY_ITEM");
    r.Add<CMSG_MS_AUCTION_OWN_ITEMS>(MSG_MS2C_NORMAL_AUCTION_OWN_ITEMS, "CMSG_MS_AUCTION_OWN_ITEMS");
    r.Add<CMSG_MS_AUCTION_INVOLVED_ITEMS>(MSG_MS2C_NORMAL_AUCTION_INVOLVED_ITEMS, "CMSG_MS_AUCTION_INVOLVED_ITEMS");
    r.Add<CMSG_MS_AUCTION_ITEMS>(MSG_MS2C_NORMAL_AUCTION_ITEMS, "CMSG_MS_AUCTION_ITEMS");
    // The same class is registered under a second id, because a search result has the same body as
    // a list. The object's fields do not record which of the two ids it came with.
    r.Add<CMSG_MS_AUCTION_ITEMS>(MSG_MS2C_NORMAL_AUCTION_ITEMS_SEARCH, "CMSG_MS_AUCTION_ITEMS");
    r.Add<CMSG_MS_AUCTION_CODE>(MSG_MS2C_NORMAL_AUCTION_RET, "CMSG_MS_AUCTION_CODE");
    r.Add<CMSG_MS_AUCTION_ITEM_INFO>(MSG_MS2C_NORMAL_AUCTION_ITEM_INFO, "CMSG_MS_AUCTION_ITEM_INFO");
    r.Add<CMSG_CLIENT_ROLE_TRADE_SELL>(MSG_C2MS_NORMAL_ROLE_TRADE_SELL, "CMSG_CLIENT_ROLE_TRADE_SELL");
    r.Add<CMSG_CLIENT_ROLE_TRADE_BUY>(MSG_C2MS_NORMAL_ROLE_TRADE_BUY, "CMSG_CLIENT_ROLE_TRADE_BUY");
    r.Add<CMSG_CLIENT_ROLE_TRADE_SEARCH_BY_NAME>(MSG_C2MS_NORMAL_ROLE_TRADE_SEARCH_BY_NAME, "CMSG_CLIENT_ROLE_TRADE_SEARCH_BY_NAME");
    r.Add<CMSG_CLIENT_ROLE_TRADE_INFO>(MSG_C2MS_NORMAL_ROLE_TRADE_INFO, "CMSG_CLIENT_ROLE_TRADE_INFO");
    r.Add<CMSG_CLIENT_QUERY_PLAYER_ITEM_DETAIL_INFO>(MSG_C2MS_QUERY_ITEM_DETAIL_INFO, "CMSG_CLIENT_QUERY_PLAYER_ITEM_DETAIL_INFO");
    r.Add<CMSG_MS_ROLE_TRADE_INFO>(MSG_MS2C_NORMAL_ROLE_TRADE_INFO, "CMSG_MS_ROLE_TRADE_INFO");
    r.Add<CMSG_MS_SEARCH_BY_NAME>(MSG_MS2C_NORMAL_ROLE_TRADE_BY_NAME, "CMSG_MS_SEARCH_BY_NAME");
    r.Add<CMSG_MS_ROLE_TRADE_RECORD>(MSG_MS2C_NORMAL_ROLE_TRADE_RECORD, "CMSG_MS_ROLE_TRADE_RECORD");
    r.Add<CMSG_MS_QUERY_ITEM_DETAIL_INFO>(MSG_MS2C_NORMAL_ITEM_DETAIL_INFO, "CMSG_MS_QUERY_ITEM_DETAIL_INFO");
    r.Add<CMSG_CLIENT_ITEM_TRADE_SELL>(MSG_C2MS_NORMAL_ITEM_TRADE_SELL, "CMSG_CLIENT_ITEM_TRADE_SELL");
    r.Add<CMSG_CLIENT_ITEM_TRADE_BUY>(MSG_C2MS_NORMAL_ITEM_TRADE_BUY, "CMSG_CLIENT_ITEM_TRADE_BUY");
    r.Add<CMSG_CLIENT_ITEM_TRADE_CANCEL>(MSG_C2MS_NORMAL_ITEM_TRADE_CANCEL, "CMSG_CLIENT_ITEM_TRADE_CANCEL");
    r.Add<CMSG_CLIENT_ITEM_TRADE_SELL_LIST>(MSG_C2MS_NORMAL_ITEM_TRADE_SELL_LIST, "CMSG_CLIENT_ITEM_TRADE_SELL_LIST");
    r.Add<CMSG_CLIENT_ITEM_TRADE_BUY_LIST>(MSG_C2MS_NORMAL_ITEM_TRADE_BUY_LIST, "CMSG_CLIENT_ITEM_TRADE_BUY_LIST");
    r.Add<CMSG_CLIENT_ITEM_TRADE_BUY_RECORD>(MSG_C2MS_NORMAL_ITEM_TRADE_BUY_RECORD, "CMSG_CLIENT_ITEM_TRADE_BUY_RECORD");
    r.Add<CMSG_CLIENT_ITEM_TRADE_SELL_RECORD>(MSG_C2MS_NORMAL_ITEM_TRADE_SELL_RECORD, "CMSG_CLIENT_ITEM_TRADE_SELL_RECORD");
    r.Add<CMSG_CLIENT_ITEM_TRADE_SETUP>(MSG_C2MS_NORMAL_ITEM_TRADE_EDIT_SETUP, "CMSG_CLIENT_ITEM_TRADE_SETUP");
    r.Add<CMSG_CLIENT_ITEM_TRADE_ADD_BLACKLIST>(MSG_C2MS_NORMAL_ITEM_TRADE_ADD_BLACKLIST, "CMSG_CLIENT_ITEM_TRADE_ADD_BLACKLIST");
    r.Add<CMSG_CLIENT_ITEM_TRADE_DEL_BLACKLIST>(MSG_C2MS_NORMAL_ITEM_TRADE_DEL_BLACKLIST, "CMSG_CLIENT_ITEM_TRADE_DEL_BLACKLIST");
    r.Add<CMSG_MS_ITEM_TRADE_BUY_RESULT>(MSG_MS2C_NORMAL_ITEM_TRADE_BUY_RESULT, "CMSG_MS_ITEM_TRADE_BUY_RESULT");
    r.Add<CMSG_MS_ITEM_TRADE_BUY_LIST>(MSG_MS2C_NORMAL_ITEM_TRADE_BUY_LIST, "CMSG_MS_ITEM_TRADE_BUY_LIST");
    r.Add<CMSG_MS_ITEM_TRADE_SELL_LIST>(MSG_MS2C_NORMAL_ITEM_TRADE_SELL_LIST, "CMSG_MS_ITEM_TRADE_SELL_LIST");
    r.Add<CMSG_MS_ITEM_TRADE_BUY_RECORD>(MSG_MS2C_NORMAL_ITEM_TRADE_BUY_RECORD, "CMSG_MS_ITEM_TRADE_BUY_RECORD");
    r.Add<CMSG_MS_ITEM_TRADE_SELL_RECORD>(MSG_MS2C_NORMAL_ITEM_TRADE_SELL_RECORD, "CMSG_MS_ITEM_TRADE_SELL_RECORD");
    r.Add<CMSG_MS_ITEM_TRADE_SETUP>(MSG_MS2C_NORMAL_ITEM_TRADE_SETUP, "CMSG_MS_ITEM_TRADE_SETUP");
    r.Add<CMSG_CLIENT_OPENSTALL>(MSG_C2MS_NORMAL_OPENSTALL, "CMSG_CLIENT_OPENSTALL");
    r.Add<CMSG_CLIENT_BUYSTALLITEM>(MSG_C2MS_NORMAL_BUYSTALLITEM, "CMSG_CLIENT_BUYSTALLITEM");
    r.Add<CMSG_MS_USERSTALL>(MSG_MS2C_NORMAL_USERSTALL, "CMSG_MS_USERSTALL");
    r.Add<CMSG_MS_OPENSTALL>(MSG_MS2C_NORMAL_OPENSTALL, "CMSG_MS_OPENSTALL");
    r.Add<CMSG_MS_BUYSTALLITEM>(MSG_MS2C_NORMAL_BUYSTALLITEM, "CMSG_MS_BUYSTALLITEM");
    r.Add<CMSG_MS_UPDATESTALLITEM>(MSG_MS2C_NORMAL_UPDATESTALLITEM, "CMSG_MS_UPDATESTALLITEM");
}
