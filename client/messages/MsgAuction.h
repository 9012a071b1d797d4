/*
 * Defines the bodies exchanged for auctions, role trade, consignment orders and player stalls. In
 * most classes Fields() lists the members in wire order, and TMsg takes the class itself as a
 * parameter so that this one list can serve both directions. Classes derived straight from a
 * message base instead override Write and Read, because they need a price-order flag, raw blocks
 * or a repeated count. Records used inside the messages come first, and several messages share a
 * layout and differ only in id. The registration function at the end connects classes and ids.
 */
#pragma once
// Message bodies: the auction house, role trade, the consignment market and player stalls.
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
#include "messages/Records.h"

// One auction entry. Two wire orders exist; they differ only in where the starting
// and buyout prices stand (own-items list: starting first; other lists: buyout first).
struct AuctionItem {
    // Declared first but sent in the middle, after the expiry time. Member order here says nothing
    // about the wire order, which is set by Write and Read.
    CGameItem m_item;
    int32_t m_nValueP = 0;
    std::string m_strText;
    int32_t m_nValueQ = 0;
    int32_t m_nCurrencyType = 0;
    int32_t m_nCurBid = 0;
    // The two prices are the only fields whose place depends on ownOrder. They have the same type,
    // so a mix-up shows only as exchanged values.
    int32_t m_nStartPrice = 0;
    int32_t m_nBuyoutPrice = 0;
    int64_t m_nExpireTime = 0;
    std::string m_strSeller;
    std::string m_strBidder;

    // The flag must be the same in both calls for one list. It is not part of the data, so the
    // calling message class has to know it.
    void Write(CBTArray& s, bool ownOrder) const;
    void Read(CBTArray& s, bool ownOrder);
};

// One goods entry of a stall: 15 bytes on the wire.
struct StallGoods {
    // The wire size is 8 + 4 + 1 + 2 = 15 bytes, while the struct in memory is normally padded to
    // 16. Entries are therefore written field by field and cannot be copied as one block.
    uint64_t m_nItemId = 0;
    int32_t m_nPrice = 0;
    uint8_t m_byMoneyType = 0;
    uint16_t m_wIndex = 0;  // position in the stall setup list, empty positions counted
    bool operator==(const StallGoods&) const = default;
};

// The 36-byte stall state of CMSG_MS_OPENSTALL.
struct StallState {
    // The sum of the fields is 1 + 1 + 2 + 28 + 4 = 36. It has to match RawFields, because
    // CMSG_MS_OPENSTALL sizes its buffers with it.
    static constexpr int32_t kSize = 36;
    uint8_t m_byOpen = 0;         // nonzero while the stall is open
    // Still listed in RawFields, where it holds offset 1. Leaving it out would move every later
    // field forward by one byte.
    uint8_t m_byReserved = 0;
    uint16_t m_wValue = 0;
    // A fixed array and not a string, so the value after it stays at offset 32 whatever the length
    // of the name.
    std::array<char, 28> m_szName{};  // GB18030, NUL-terminated
    int32_t m_nValue = 0;

    // The search for the NUL stops at 28, so an array filled to its last byte gives a 28-character
    // name and does not run on into m_nValue.
    std::string Name() const { return std::string(m_szName.data(), strnlen(m_szName.data(), m_szName.size())); }
    void Encode(uint8_t* out) const { rawrec::Encode(*this, out); }
    void Decode(const uint8_t* in) { rawrec::Decode(*this, in); }
    using T = StallState;
    // Laid out one after another, the fields start at offsets 0, 1, 2, 4 and 32. Reordering this
    // list changes the block even if the members stay as they are.
    static auto RawFields() { return rawrec::Layout<rawrec::At<&T::m_byOpen>, rawrec::At<&T::m_byReserved>, rawrec::At<&T::m_wValue>, rawrec::At<&T::m_szName>, rawrec::At<&T::m_nValue>>{}; }
    bool operator==(const StallState&) const = default;
};

// 1602044 MSG_C2MS_NORMAL_AUCTION_PUT_INTO
class CMSG_CLIENT_AUCTION_PUT_INTO : public TMsg<CMSG_CLIENT_AUCTION_PUT_INTO, CMSG_CLIENT_BASE> {
public:
    uint64_t m_nItemId = 0;
    int32_t m_nValue = 0;
    int32_t m_nCurrencyType = 0;
    int32_t m_nStartPrice = 0;
    int32_t m_nBuyoutPrice = 0;
    using T = CMSG_CLIENT_AUCTION_PUT_INTO;
    // The currency goes before both prices, and the starting price before the buyout price. In
    // fixed mode the body is 8 + 4 * 4 = 24 bytes.
    static auto Fields() {
        return Plain<
            F<&T::m_nItemId>, F<&T::m_nValue>, F<&T::m_nCurrencyType>, F<&T::m_nStartPrice>,
            F<&T::m_nBuyoutPrice>>{};
    }
};

// 1602045 MSG_C2MS_NORMAL_AUCTION_PULL_OUT
class CMSG_CLIENT_AUCTION_PULL_OUT : public TMsg<CMSG_CLIENT_AUCTION_PULL_OUT, CMSG_CLIENT_BASE> {
public:
    uint64_t m_nItemId = 0;
    using T = CMSG_CLIENT_AUCTION_PULL_OUT;
    static auto Fields() { return Plain<F<&T::m_nItemId>>{}; }
};

// 1602047 MSG_C2MS_NORMAL_AUCTION_GET_MY_INVOLVED_ITEMS
class CMSG_CLIENT_AUCTION_GET_MY_INVOLVED_ITEMS : public TMsg<CMSG_CLIENT_AUCTION_GET_MY_INVOLVED_ITEMS, CMSG_CLIENT_BASE> {
public:
    int32_t m_nPage = 0;
    using T = CMSG_CLIENT_AUCTION_GET_MY_INVOLVED_ITEMS;
    static auto Fields() { return Plain<F<&T::m_nPage>>{}; }
};

// 1602048 MSG_C2MS_NORMAL_AUCTION_GET_ITEMS
class CMSG_CLIENT_AUCTION_GET_ITEMS : public TMsg<CMSG_CLIENT_AUCTION_GET_ITEMS, CMSG_CLIENT_BASE> {
public:
    uint32_t m_dwCategory = 0;
    uint32_t m_dwReserved = 0;
    int32_t m_nSubCategory = 0;
    uint8_t m_byFlag = 0;
    int32_t m_nPage = 0;
    using T = CMSG_CLIENT_AUCTION_GET_ITEMS;
    // The same five fields, in the same order, open the search request below. A change to the
    // shared part has to be made in both classes.
    static auto Fields() {
        return Plain<
            F<&T::m_dwCategory>, F<&T::m_dwReserved>, F<&T::m_nSubCategory>, F<&T::m_byFlag>,
            F<&T::m_nPage>>{};
    }
};

// 1602051 MSG_C2MS_NORMAL_AUCTION_SEARCH_ITEMS
class CMSG_CLIENT_AUCTION_SEARCH_ITEMS : public TMsg<CMSG_CLIENT_AUCTION_SEARCH_ITEMS, CMSG_CLIENT_BASE> {
public:
    uint32_t m_dwCategory = 0;
    uint32_t m_dwReserved = 0;
    int32_t m_nSubCategory = 0;
    uint8_t m_byFlag = 0;
    int32_t m_nPage = 0;
    // The search text comes last, so the fields before it keep the places they have in
    // CMSG_CLIENT_AUCTION_GET_ITEMS.
    std::string m_strSearch;
    using T = CMSG_CLIENT_AUCTION_SEARCH_ITEMS;
    static auto Fields() {
        return Plain<
            F<&T::m_dwCategory>, F<&T::m_dwReserved>, F<&T::m_nSubCategory>, F<&T::m_byFlag>,
            F<&T::m_nPage>, F<&T::m_strSearch>>{};
    }
};

// 1602049 MSG_C2MS_NORMAL_AUCTION_BID_ITEM
class CMSG_CLIENT_AUCTION_BID_ITEM : public TMsg<CMSG_CLIENT_AUCTION_BID_ITEM, CMSG_CLIENT_BASE> {
public:
    uint64_t m_nItemId = 0;
    // A bid names its amount, whereas the buy request below sends the item id alone and no price.
    int32_t m_nBid = 0;
    using T = CMSG_CLIENT_AUCTION_BID_ITEM;
    static auto Fields() { return Plain<F<&T::m_nItemId>, F<&T::m_nBid>>{}; }
};

// 1602050 MSG_C2MS_NORMAL_AUCTION_BUY_ITEM
class CMSG_CLIENT_AUCTION_BUY_ITEM : public TMsg<CMSG_CLIENT_AUCTION_BUY_ITEM, CMSG_CLIENT_BASE> {
public:
    uint64_t m_nItemId = 0;
    using T = CMSG_CLIENT_AUCTION_BUY_ITEM;
    static auto Fields() { return Plain<F<&T::m_nItemId>>{}; }
};

// 1703107 MSG_MS2C_NORMAL_AUCTION_RET
class CMSG_MS_AUCTION_CODE : public TMsg<CMSG_MS_AUCTION_CODE, CMSG_MS_BASE> {
public:
    int32_t m_nResult = 0;
    int32_t m_nRequest = 0;
    uint64_t m_nItemId = 0;
    using T = CMSG_MS_AUCTION_CODE;
    // The result stands before the request, and the item id is part of the body whatever the
    // result is: 4 + 4 + 8 = 16 bytes in fixed mode.
    static auto Fields() { return Plain<F<&T::m_nResult>, F<&T::m_nRequest>, F<&T::m_nItemId>>{}; }
};

// 1703108 MSG_MS2C_NORMAL_AUCTION_ITEM_INFO
class CMSG_MS_AUCTION_ITEM_INFO : public TMsg<CMSG_MS_AUCTION_ITEM_INFO, CMSG_MS_BASE> {
public:
    CGameItem m_item;
    using T = CMSG_MS_AUCTION_ITEM_INFO;
    static auto Fields() { return Plain<F<&T::m_item>>{}; }
};

// 1602053 MSG_C2MS_NORMAL_ROLE_TRADE_SELL
class CMSG_CLIENT_ROLE_TRADE_SELL : public TMsg<CMSG_CLIENT_ROLE_TRADE_SELL, CMSG_CLIENT_BASE> {
public:
    int32_t m_nValue = 0;   // the service sends 1
    // Sign extension into an unsigned field makes a negative price huge: -1 becomes
    // 0xFFFFFFFFFFFFFFFF. Convert it back to a signed type before comparing.
    uint64_t m_nPrice = 0;  // the price widened with its sign
    std::string m_strText;  // GB18030
    using T = CMSG_CLIENT_ROLE_TRADE_SELL;
    static auto Fields() { return Plain<F<&T::m_nValue>, F<&T::m_nPrice>, F<&T::m_strText>>{}; }
};

// 1602054 MSG_C2MS_NORMAL_ROLE_TRADE_BUY
class CMSG_CLIENT_ROLE_TRADE_BUY : public TMsg<CMSG_CLIENT_ROLE_TRADE_BUY, CMSG_CLIENT_BASE> {
public:
    uint64_t m_nPlayerGuid = 0;
    using T = CMSG_CLIENT_ROLE_TRADE_BUY;
    static auto Fields() { return Plain<F<&T::m_nPlayerGuid>>{}; }
};

// 1602056 MSG_C2MS_NORMAL_ROLE_TRADE_SEARCH_BY_NAME
class CMSG_CLIENT_ROLE_TRADE_SEARCH_BY_NAME : public TMsg<CMSG_CLIENT_ROLE_TRADE_SEARCH_BY_NAME, CMSG_CLIENT_BASE> {
public:
    std::string m_strName;
    using T = CMSG_CLIENT_ROLE_TRADE_SEARCH_BY_NAME;
    static auto Fields() { return Plain<F<&T::m_strName>>{}; }
};

// 1602057 MSG_C2MS_NORMAL_ROLE_TRADE_INFO
class CMSG_CLIENT_ROLE_TRADE_INFO : public TMsg<CMSG_CLIENT_ROLE_TRADE_INFO, CMSG_CLIENT_BASE> {
public:
    int32_t m_nValue = 0;
    uint8_t m_byKind = 0;
    using T = CMSG_CLIENT_ROLE_TRADE_INFO;
    static auto Fields() { return Plain<F<&T::m_nValue>, F<&T::m_byKind>>{}; }
};

// 1602188 MSG_C2MS_QUERY_ITEM_DETAIL_INFO
class CMSG_CLIENT_QUERY_PLAYER_ITEM_DETAIL_INFO : public TMsg<CMSG_CLIENT_QUERY_PLAYER_ITEM_DETAIL_INFO, CMSG_CLIENT_BASE> {
public:
    uint64_t m_nPlayerGuid = 0;
    uint64_t m_nItemGuid = 0;
    uint8_t m_byPlace = 0;  // 0 bag, 1 equipment, 2 storage
    using T = CMSG_CLIENT_QUERY_PLAYER_ITEM_DETAIL_INFO;
    // Owner first, then item. Both ids are u64, so exchanging them would still give a body that
    // reads without error.
    static auto Fields() { return Plain<F<&T::m_nPlayerGuid>, F<&T::m_nItemGuid>, F<&T::m_byPlace>>{}; }
};

// 1703298 MSG_MS2C_NORMAL_ROLE_TRADE_INFO
class CMSG_MS_ROLE_TRADE_INFO : public TMsg<CMSG_MS_ROLE_TRADE_INFO, CMSG_MS_BASE> {
public:
    int32_t m_nValue1 = 0;
    int32_t m_nValue2 = 0;
    std::vector<RoleTradeInfo> m_vecRoles;
    // Sent after the list, so a reader learns which kind of list it has only once all the roles
    // are read.
    uint8_t m_byListFlag = 0;  // non-zero: all roles on offer; 0: the player's own
    using T = CMSG_MS_ROLE_TRADE_INFO;
    // The role list names its count type, i32, explicitly. The order and id lists in this header
    // leave that argument out and take the default, so the two forms are not interchangeable.
    static auto Fields() {
        return Plain<
            F<&T::m_nValue1>, F<&T::m_nValue2>, F<&T::m_vecRoles, Count::I32>, F<&T::m_byListFlag>>{};
    }
};

// 1703299 MSG_MS2C_NORMAL_ROLE_TRADE_BY_NAME
class CMSG_MS_SEARCH_BY_NAME : public TMsg<CMSG_MS_SEARCH_BY_NAME, CMSG_MS_BASE> {
public:
    RoleTradeInfo m_info;
    using T = CMSG_MS_SEARCH_BY_NAME;
    static auto Fields() { return Plain<F<&T::m_info>>{}; }
};

// 1703296 MSG_MS2C_NORMAL_ITEM_DETAIL_INFO
class CMSG_MS_QUERY_ITEM_DETAIL_INFO : public TMsg<CMSG_MS_QUERY_ITEM_DETAIL_INFO, CMSG_MS_BASE> {
public:
    uint64_t m_nId = 0;
    CGameItem m_item;
    using T = CMSG_MS_QUERY_ITEM_DETAIL_INFO;
    static auto Fields() { return Plain<F<&T::m_nId>, F<&T::m_item>>{}; }
};

// 1602060 MSG_C2MS_NORMAL_ITEM_TRADE_SELL
class CMSG_CLIENT_ITEM_TRADE_SELL : public TMsg<CMSG_CLIENT_ITEM_TRADE_SELL, CMSG_CLIENT_BASE> {
public:
    // The ids come first and vary in number, so the value, the id and the text after them have no
    // fixed offset.
    std::vector<uint64_t> m_vecItemIds;
    int32_t m_nValue = 0;
    uint64_t m_nId = 0;
    std::string m_strText;
    using T = CMSG_CLIENT_ITEM_TRADE_SELL;
    static auto Fields() {
        return Plain<
            F<&T::m_vecItemIds>, F<&T::m_nValue>, F<&T::m_nId>, F<&T::m_strText>>{};
    }
};

// 1602061 MSG_C2MS_NORMAL_ITEM_TRADE_BUY
class CMSG_CLIENT_ITEM_TRADE_BUY : public TMsg<CMSG_CLIENT_ITEM_TRADE_BUY, CMSG_CLIENT_BASE> {
public:
    // Buying and cancelling an order have the same body, a single order id. Only the message id
    // tells them apart, so sending the wrong class would still give a well-formed message.
    uint64_t m_nOrderId = 0;
    using T = CMSG_CLIENT_ITEM_TRADE_BUY;
    static auto Fields() { return Plain<F<&T::m_nOrderId>>{}; }
};

// 1602062 MSG_C2MS_NORMAL_ITEM_TRADE_CANCEL
class CMSG_CLIENT_ITEM_TRADE_CANCEL : public TMsg<CMSG_CLIENT_ITEM_TRADE_CANCEL, CMSG_CLIENT_BASE> {
public:
    uint64_t m_nOrderId = 0;
    using T = CMSG_CLIENT_ITEM_TRADE_CANCEL;
    static auto Fields() { return Plain<F<&T::m_nOrderId>>{}; }
};

// 1602063 MSG_C2MS_NORMAL_ITEM_TRADE_SELL_LIST
class CMSG_CLIENT_ITEM_TRADE_SELL_LIST : public TMsg<CMSG_CLIENT_ITEM_TRADE_SELL_LIST, CMSG_CLIENT_BASE> {
public:
    // The sell-list and buy-list requests also share one layout, a single i32.
    int32_t m_nValue = 0;
    using T = CMSG_CLIENT_ITEM_TRADE_SELL_LIST;
    static auto Fields() { return Plain<F<&T::m_nValue>>{}; }
};

// 1602064 MSG_C2MS_NORMAL_ITEM_TRADE_BUY_LIST
class CMSG_CLIENT_ITEM_TRADE_BUY_LIST : public TMsg<CMSG_CLIENT_ITEM_TRADE_BUY_LIST, CMSG_CLIENT_BASE> {
public:
    int32_t m_nValue = 0;
    using T = CMSG_CLIENT_ITEM_TRADE_BUY_LIST;
    static auto Fields() { return Plain<F<&T::m_nValue>>{}; }
};

// 1602065 MSG_C2MS_NORMAL_ITEM_TRADE_BUY_RECORD
class CMSG_CLIENT_ITEM_TRADE_BUY_RECORD : public TMsg<CMSG_CLIENT_ITEM_TRADE_BUY_RECORD, CMSG_CLIENT_BASE> {
public:
    uint16_t m_wValue1 = 0;
    uint16_t m_wValue2 = 0;
    using T = CMSG_CLIENT_ITEM_TRADE_BUY_RECORD;
    // Two 16-bit values, 4 bytes in fixed mode; the sell-record request below has the same body.
    static auto Fields() { return Plain<F<&T::m_wValue1>, F<&T::m_wValue2>>{}; }
};

// 1602066 MSG_C2MS_NORMAL_ITEM_TRADE_SELL_RECORD
class CMSG_CLIENT_ITEM_TRADE_SELL_RECORD : public TMsg<CMSG_CLIENT_ITEM_TRADE_SELL_RECORD, CMSG_CLIENT_BASE> {
public:
    uint16_t m_wValue1 = 0;
    uint16_t m_wValue2 = 0;
    using T = CMSG_CLIENT_ITEM_TRADE_SELL_RECORD;
    static auto Fields() { return Plain<F<&T::m_wValue1>, F<&T::m_wValue2>>{}; }
};

// 1602068 MSG_C2MS_NORMAL_ITEM_TRADE_EDIT_SETUP
class CMSG_CLIENT_ITEM_TRADE_SETUP : public TMsg<CMSG_CLIENT_ITEM_TRADE_SETUP, CMSG_CLIENT_BASE> {
public:
    // Setting B is sent before setting A, against the order of their names. The widths differ, 8
    // and 2 bytes, so changing the order would garble both values.
    uint64_t m_nSettingB = 0;
    int16_t m_nSettingA = 0;
    using T = CMSG_CLIENT_ITEM_TRADE_SETUP;
    static auto Fields() { return Plain<F<&T::m_nSettingB>, F<&T::m_nSettingA>>{}; }
};

// 1602069 MSG_C2MS_NORMAL_ITEM_TRADE_ADD_BLACKLIST
class CMSG_CLIENT_ITEM_TRADE_ADD_BLACKLIST : public TMsg<CMSG_CLIENT_ITEM_TRADE_ADD_BLACKLIST, CMSG_CLIENT_BASE> {
public:
    // Adding and removing a blacklist entry both send just the name, and the message id carries
    // the action.
    std::string m_strName;
    using T = CMSG_CLIENT_ITEM_TRADE_ADD_BLACKLIST;
    static auto Fields() { return Plain<F<&T::m_strName>>{}; }
};

// 1602070 MSG_C2MS_NORMAL_ITEM_TRADE_DEL_BLACKLIST
class CMSG_CLIENT_ITEM_TRADE_DEL_BLACKLIST : public TMsg<CMSG_CLIENT_ITEM_TRADE_DEL_BLACKLIST, CMSG_CLIENT_BASE> {
public:
    std::string m_strName;
    using T = CMSG_CLIENT_ITEM_TRADE_DEL_BLACKLIST;
    static auto Fields() { return Plain<F<&T::m_strName>>{}; }
};

// 1703111 MSG_MS2C_NORMAL_ITEM_TRADE_BUY_RESULT
class CMSG_MS_ITEM_TRADE_BUY_RESULT : public TMsg<CMSG_MS_ITEM_TRADE_BUY_RESULT, CMSG_MS_BASE> {
public:
    int32_t m_nResult = 0;
    int32_t m_nValue = 0;
    // The field list has no condition, so the order is written and expected whatever m_nResult
    // says. On a result without an order the member's default contents travel.
    TradeOrder m_order;
    using T = CMSG_MS_ITEM_TRADE_BUY_RESULT;
    static auto Fields() { return Plain<F<&T::m_nResult>, F<&T::m_nValue>, F<&T::m_order>>{}; }
};

// 1703113 MSG_MS2C_NORMAL_ITEM_TRADE_BUY_LIST
class CMSG_MS_ITEM_TRADE_BUY_LIST : public TMsg<CMSG_MS_ITEM_TRADE_BUY_LIST, CMSG_MS_BASE> {
public:
    int32_t m_nValue = 0;
    // The value comes before the list here, while the record messages further down put their value
    // after it.
    std::vector<TradeOrder> m_vecOrders;
    using T = CMSG_MS_ITEM_TRADE_BUY_LIST;
    static auto Fields() { return Plain<F<&T::m_nValue>, F<&T::m_vecOrders>>{}; }
};

// 1703114 MSG_MS2C_NORMAL_ITEM_TRADE_SELL_LIST
class CMSG_MS_ITEM_TRADE_SELL_LIST : public TMsg<CMSG_MS_ITEM_TRADE_SELL_LIST, CMSG_MS_BASE> {
public:
    int32_t m_nValue = 0;
    std::vector<TradeOrder> m_vecOrders;
    using T = CMSG_MS_ITEM_TRADE_SELL_LIST;
    static auto Fields() { return Plain<F<&T::m_nValue>, F<&T::m_vecOrders>>{}; }
};

// The buy and sell records carry the same body.
template <class Self>
class ItemTradeRecordBody : public TMsg<Self, CMSG_MS_BASE> {
public:
    // The list is sent first, so m_wValue can only be reached after every order has been read.
    std::vector<TradeOrder> m_vecOrders;
    uint16_t m_wValue = 0;
    // The base class depends on Self, and in a template unqualified names are not looked up in
    // such a base, so the zrfields names are written in full. T stands for this shared body and
    // not for Self; its member pointers also work on the derived classes.
    static auto Fields() {
        using T = ItemTradeRecordBody;
        return zrfields::Plain<zrfields::F<&T::m_vecOrders>, zrfields::F<&T::m_wValue>>{};
    }
};

// 1703115 MSG_MS2C_NORMAL_ITEM_TRADE_BUY_RECORD
class CMSG_MS_ITEM_TRADE_BUY_RECORD : public ItemTradeRecordBody<CMSG_MS_ITEM_TRADE_BUY_RECORD> {};

// 1703116 MSG_MS2C_NORMAL_ITEM_TRADE_SELL_RECORD
class CMSG_MS_ITEM_TRADE_SELL_RECORD : public ItemTradeRecordBody<CMSG_MS_ITEM_TRADE_SELL_RECORD> {};

// 1703117 MSG_MS2C_NORMAL_ITEM_TRADE_SETUP
class CMSG_MS_ITEM_TRADE_SETUP : public TMsg<CMSG_MS_ITEM_TRADE_SETUP, CMSG_MS_BASE> {
public:
    uint64_t m_nId = 0;
    uint16_t m_wValue = 0;
    // A vector of pairs keeps the order of arrival, and an id that comes twice is kept twice. Code
    // that looks up an id has to allow for that.
    std::vector<std::pair<uint64_t, std::string>> m_vecEntries;
    using T = CMSG_MS_ITEM_TRADE_SETUP;
    static auto Fields() { return Plain<F<&T::m_nId>, F<&T::m_wValue>, F<&T::m_vecEntries>>{}; }
};

// 1602123 MSG_C2MS_NORMAL_BUYSTALLITEM
class CMSG_CLIENT_BUYSTALLITEM : public TMsg<CMSG_CLIENT_BUYSTALLITEM, CMSG_CLIENT_BASE> {
public:
    uint64_t m_nStallOwner = 0;
    uint64_t m_nItemId = 0;
    int32_t m_nValue = 0;
    using T = CMSG_CLIENT_BUYSTALLITEM;
    // The stall owner goes before the item. Both are u64, so here too an exchange would not be
    // noticed while reading.
    static auto Fields() {
        return Plain<
            F<&T::m_nStallOwner>, F<&T::m_nItemId>, F<&T::m_nValue>>{};
    }
};

// 1703034 MSG_MS2C_NORMAL_USERSTALL
class CMSG_MS_USERSTALL : public TMsg<CMSG_MS_USERSTALL, CMSG_MS_BASE> {
public:
    uint8_t m_byValue = 0;
    int16_t m_nValue1 = 0;
    int16_t m_nValue2 = 0;
    std::string m_strStallName;
    std::vector<CGameItem> m_vecItems;
    using T = CMSG_MS_USERSTALL;
    // The item count is declared as u32, unlike the i32 count of the role list. The stall name
    // before it varies in length, so the count has no fixed offset.
    static auto Fields() {
        return Plain<
            F<&T::m_byValue>, F<&T::m_nValue1>, F<&T::m_nValue2>, F<&T::m_strStallName>,
            F<&T::m_vecItems, Count::U32>>{};
    }
};

// 1703036 MSG_MS2C_NORMAL_BUYSTALLITEM
class CMSG_MS_BUYSTALLITEM : public TMsg<CMSG_MS_BUYSTALLITEM, CMSG_MS_BASE> {
public:
    int32_t m_nValue = 0;
    std::string m_strText;
    using T = CMSG_MS_BUYSTALLITEM;
    // The stall update message below has the same body, an i32 and a text; the registered id
    // decides which class is built.
    static auto Fields() { return Plain<F<&T::m_nValue>, F<&T::m_strText>>{}; }
};

// 1703037 MSG_MS2C_NORMAL_UPDATESTALLITEM
class CMSG_MS_UPDATESTALLITEM : public TMsg<CMSG_MS_UPDATESTALLITEM, CMSG_MS_BASE> {
public:
    int32_t m_nValue = 0;
    std::string m_strText;
    using T = CMSG_MS_UPDATESTALLITEM;
    static auto Fields() { return Plain<F<&T::m_nValue>, F<&T::m_strText>>{}; }
};

// ---- irregular layouts ------------------------------------------------------

// 1703103: an i32 count, then the entries in the own-items order.
class CMSG_MS_AUCTION_OWN_ITEMS : public CMSG_MS_BASE {
public:
    std::vector<AuctionItem> m_vecItems;

    // Written by hand because each AuctionItem needs the order flag, which this class sets to true
    // and the next two set to false.
    void Write(CBTArray& s) const override;
    void Read(CBTArray& s) override;
};

// 1703104: a value, an i32 count, then the entries in the other order.
class CMSG_MS_AUCTION_INVOLVED_ITEMS : public CMSG_MS_BASE {
public:
    // Sent ahead of the list's own count. Both are i32, so a reader that skipped this value would
    // take it for the number of entries.
    int32_t m_nValue = 0;
    std::vector<AuctionItem> m_vecItems;

    void Write(CBTArray& s) const override;
    void Read(CBTArray& s) override;
};

// 1703105 (list), 1703106 (search result).
class CMSG_MS_AUCTION_ITEMS : public CMSG_MS_BASE {
public:
    // Independent of m_vecItems.size(): the list travels with its own count, and neither Write nor
    // Read compares the two.
    int32_t m_nTotal = 0;
    int32_t m_nListKind = 0;  // 1 or 2
    std::vector<AuctionItem> m_vecItems;

    void Write(CBTArray& s) const override;
    void Read(CBTArray& s) override;
};

// 1703300: a count, then 64-byte records kept as they came; a record that does not
// fit in the data stays zero.
class CMSG_MS_ROLE_TRADE_RECORD : public CMSG_MS_BASE {
public:
    static constexpr int32_t kRecordSize = 64;
    // After a read the size equals the announced count and not the number of records that arrived,
    // so an all-zero record may stand for one that was cut off.
    std::vector<RawBlock<kRecordSize>> m_vecRecords;

    void Write(CBTArray& s) const override;
    void Read(CBTArray& s) override;
};

// 1602122; the header's object id is the player's actor id. The reader keeps at
// most 255 goods.
class CMSG_CLIENT_OPENSTALL : public CMSG_CLIENT_BASE {
public:
    // Includes the closing NUL, which is why 30 bytes of the name are left.
    static constexpr int32_t kNameSize = 31;
    // Applied in Read only, where it limits how many entries the resize creates.
    static constexpr uint32_t kMaxGoods = 255;
    // Comes from the first of two counts in the body and may differ from the number of entries
    // kept. Use m_vecGoods.size() to go through the goods.
    int32_t m_nGoodsCount = 0;  // as read; the writer sends the size of the list
    std::string m_strStallName; // GB18030, at most 30 bytes travel
    std::vector<StallGoods> m_vecGoods;

    void Write(CBTArray& s) const override;
    void Read(CBTArray& s) override;
};

// 1703035; the header's object id names the actor.
class CMSG_MS_OPENSTALL : public CMSG_MS_BASE {
public:
    uint8_t m_byDir = 0;
    int16_t m_nX = 0;
    int16_t m_nY = 0;
    int32_t m_nResult = 0;
    // Travels as one 36-byte block between the result and the item name. A read that cannot get
    // the whole block leaves this member unchanged, so a reused object may still show an earlier
    // state.
    StallState m_state;
    std::string m_strItemName;

    void Write(CBTArray& s) const override;
    void Read(CBTArray& s) override;
};

// A forward declaration is enough, since the function takes the registry by reference. Users of
// the message classes then need not include the registry header.
class MessageRegistry;
// Registers every class of this file under each of its ids.
void RegisterAuctionMessages(MessageRegistry& r);
