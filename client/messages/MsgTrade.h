/*
 * Describes trade message bodies as data: a class holds plain members and a static Fields() that
 * lists them in wire order, with no reading or writing code of its own. Passing itself to TMsg as
 * the first argument lets the base reach that list; the second argument gives the direction,
 * CMSG_CLIENT_BASE for requests and CMSG_MS_BASE for messages to the client. The numeric members
 * have defaults, so a new message needs only the differing values set. Changing the order inside
 * Fields() changes the wire format, so both ends must change together.
 */
#pragma once
// Message bodies: face-to-face deals, shops with their buy-back list, the exchange shop, the mall and the storage.
// Declarative classes first (their field list is the wire order); the irregular
// layouts follow, written by hand.
#include <cstdint>
#include <string>
#include <vector>

#include "messages/MessageFields.h"
#include "messages/Records.h"

// 1602071 MSG_C2MS_NORMAL_DEALTRY
class CMSG_CLIENT_DEALTRY : public TMsg<CMSG_CLIENT_DEALTRY, CMSG_CLIENT_BASE> {
public:
    std::string m_strText;
    using T = CMSG_CLIENT_DEALTRY;
    // The layout sits in the return type, built from member pointers, so it can be asked for
    // without an instance. Being auto, it must be defined here, before its first use.
    static auto Fields() { return Plain<F<&T::m_strText>>{}; }
};

// 1703120 MSG_MS2C_NORMAL_DEALMENU
class CMSG_MS_DEALMENU : public TMsg<CMSG_MS_DEALMENU, CMSG_MS_BASE> {
public:
    // The same single text as in CMSG_CLIENT_DEALTRY. The classes stay separate because the
    // direction is part of the type.
    std::string m_strText;
    using T = CMSG_MS_DEALMENU;
    static auto Fields() { return Plain<F<&T::m_strText>>{}; }
};

// 1602072 MSG_C2MS_NORMAL_DEALADDITEM
class CMSG_CLIENT_DEALITEM : public TMsg<CMSG_CLIENT_DEALITEM, CMSG_CLIENT_BASE> {
public:
    int32_t m_nValue = 0;
    std::string m_strItemName;
    uint64_t m_nItemId = 0;
    using T = CMSG_CLIENT_DEALITEM;
    // The name lies between the two numbers, so the place of the item id depends on the length of
    // the text. Fields have to be taken in order and cannot be picked at fixed offsets.
    static auto Fields() {
        return Plain<
            F<&T::m_nValue>, F<&T::m_strItemName>, F<&T::m_nItemId>>{};
    }
};

// 1703122 MSG_MS2C_NORMAL_DEALADDITEM_OK
class CMSG_MS_DEALADDITEM_OK : public TMsg<CMSG_MS_DEALADDITEM_OK, CMSG_MS_BASE> {
public:
    int32_t m_nResult = 0;
    uint64_t m_nItemId = 0;
    using T = CMSG_MS_DEALADDITEM_OK;
    // The result comes first and the id second. CMSG_MS_DEALADDITEM_FAIL begins with the id
    // instead, so the two replies cannot share a layout.
    static auto Fields() { return Plain<F<&T::m_nResult>, F<&T::m_nItemId>>{}; }
};

// 1703123 MSG_MS2C_NORMAL_DEALADDITEM_FAIL
class CMSG_MS_DEALADDITEM_FAIL : public TMsg<CMSG_MS_DEALADDITEM_FAIL, CMSG_MS_BASE> {
public:
    uint64_t m_nItemId = 0;
    int32_t m_nReason = 0;
    uint8_t m_byFlag = 0;
    using T = CMSG_MS_DEALADDITEM_FAIL;
    static auto Fields() { return Plain<F<&T::m_nItemId>, F<&T::m_nReason>, F<&T::m_byFlag>>{}; }
};

// 1703127 MSG_MS2C_NORMAL_DEALREMOTEADDITEM
class CMSG_MS_DEALREMOTEITEM : public TMsg<CMSG_MS_DEALREMOTEITEM, CMSG_MS_BASE> {
public:
    // The item brings its own layout, so a change to how CGameItem is coded changes this message
    // too, along with the item lists further down.
    CGameItem m_item;
    using T = CMSG_MS_DEALREMOTEITEM;
    static auto Fields() { return Plain<F<&T::m_item>>{}; }
};

// 1602075 MSG_C2MS_NORMAL_DEALCHGGOLD
class CMSG_CLIENT_DEALCHGGOLD : public TMsg<CMSG_CLIENT_DEALCHGGOLD, CMSG_CLIENT_BASE> {
public:
    // Signed 32 bits, so one message can name at most 2147483647. A wider type here would alter
    // the body and not just the range.
    int32_t m_nGold = 0;
    using T = CMSG_CLIENT_DEALCHGGOLD;
    static auto Fields() { return Plain<F<&T::m_nGold>>{}; }
};

// 1703129 MSG_MS2C_NORMAL_DEALCHGGOLD_OK, 1703130 MSG_MS2C_NORMAL_DEALCHGGOLD_FAIL,
// 1703131 MSG_MS2C_NORMAL_DEALREMOTECHGGOLD
class CMSG_MS_DEALCHGGOLD : public TMsg<CMSG_MS_DEALCHGGOLD, CMSG_MS_BASE> {
public:
    // One body serves three ids and holds nothing but these two numbers. Which of the three
    // arrived must be learned from the message id, not from the contents.
    int32_t m_nValue1 = 0;
    int32_t m_nValue2 = 0;
    using T = CMSG_MS_DEALCHGGOLD;
    static auto Fields() { return Plain<F<&T::m_nValue1>, F<&T::m_nValue2>>{}; }
};

// 1602178 MSG_C2MS_NORMAL_SHOP_INFO
class CMSG_CLIENT_SHOP_INFO : public TMsg<CMSG_CLIENT_SHOP_INFO, CMSG_CLIENT_BASE> {
public:
    int32_t m_nShopId = 0;
    uint8_t m_byFlag = 0;
    int32_t m_nPage = 0;
    using T = CMSG_CLIENT_SHOP_INFO;
    // The flag stands between the two numbers on the wire. Moving it to the end to tidy the
    // members is harmless, but moving it in this list is not.
    static auto Fields() { return Plain<F<&T::m_nShopId>, F<&T::m_byFlag>, F<&T::m_nPage>>{}; }
};

// 1602179 MSG_C2MS_NORMAL_SHOP_ITEM_LIST
class CMSG_CLIENT_SHOP_ITEM_LIST : public TMsg<CMSG_CLIENT_SHOP_ITEM_LIST, CMSG_CLIENT_BASE> {
public:
    int32_t m_nShopId = 0;
    int32_t m_nItemIndex = 0;
    int32_t m_nPage = 0;
    using T = CMSG_CLIENT_SHOP_ITEM_LIST;
    // Shop, item index, page: the same three types in the same order as CMSG_CLIENT_NEWSHOP_BUY.
    // Only the id tells a listing request from a purchase, so sending under the wrong id would
    // still give a well-formed body.
    static auto Fields() { return Plain<F<&T::m_nShopId>, F<&T::m_nItemIndex>, F<&T::m_nPage>>{}; }
};

// 1602195 MSG_C2MS_NORMAL_NEWSHOP_BUY
class CMSG_CLIENT_NEWSHOP_BUY : public TMsg<CMSG_CLIENT_NEWSHOP_BUY, CMSG_CLIENT_BASE> {
public:
    int32_t m_nShopId = 0;
    int32_t m_nItemIndex = 0;
    int32_t m_nPage = 0;
    using T = CMSG_CLIENT_NEWSHOP_BUY;
    // The third number is a page, whereas in CMSG_CLIENT_SHOP_BUY the third number is an amount.
    // Code moved from one purchase message to the other must not carry that value across.
    static auto Fields() { return Plain<F<&T::m_nShopId>, F<&T::m_nItemIndex>, F<&T::m_nPage>>{}; }
};

// 1602180 MSG_C2MS_NORMAL_SHOP_BUY, 1602192 MSG_C2MS_NORMAL_SELLSHOP_BUY
class CMSG_CLIENT_SHOP_BUY : public TMsg<CMSG_CLIENT_SHOP_BUY, CMSG_CLIENT_BASE> {
public:
    int32_t m_nShopId = 0;
    int32_t m_nItemIndex = 0;
    int32_t m_nAmount = 0;
    // 64 bits wide, unlike the item index above. Holding it in an int on the way here would cut
    // off the upper half of a large id.
    uint64_t m_nGoodsId = 0;
    using T = CMSG_CLIENT_SHOP_BUY;
    // Shared by two ids, so a field added for one kind of shop would also appear in the requests
    // of the other.
    static auto Fields() {
        return Plain<
            F<&T::m_nShopId>, F<&T::m_nItemIndex>, F<&T::m_nAmount>, F<&T::m_nGoodsId>>{};
    }
};

// 1602181 MSG_C2MS_NORMAL_SHOP_SELL, 1602193 MSG_C2MS_NORMAL_SELLSHOP_SELL
class CMSG_CLIENT_SHOP_SELL : public TMsg<CMSG_CLIENT_SHOP_SELL, CMSG_CLIENT_BASE> {
public:
    int32_t m_nValue = 0;
    uint64_t m_nItemId = 0;
    using T = CMSG_CLIENT_SHOP_SELL;
    // The number precedes the item id, and both ids of this class use that order.
    // CMSG_CLIENT_SHOP_REPAIR starts with the same pair and then adds a flag.
    static auto Fields() { return Plain<F<&T::m_nValue>, F<&T::m_nItemId>>{}; }
};

// 1602182 MSG_C2MS_NORMAL_SHOP_REPAIR
class CMSG_CLIENT_SHOP_REPAIR : public TMsg<CMSG_CLIENT_SHOP_REPAIR, CMSG_CLIENT_BASE> {
public:
    int32_t m_nValue = 0;
    uint64_t m_nItemId = 0;
    uint8_t m_byFlag = 0;
    using T = CMSG_CLIENT_SHOP_REPAIR;
    static auto Fields() { return Plain<F<&T::m_nValue>, F<&T::m_nItemId>, F<&T::m_byFlag>>{}; }
};

// 1703291 MSG_MS2C_NORMAL_SHOP_INFO
class CMSG_MS_SHOP_INFO : public TMsg<CMSG_MS_SHOP_INFO, CMSG_MS_BASE> {
public:
    int32_t m_nShopId = 0;
    // This list gives no Count argument in Fields(), so its count takes the default form of F. The
    // item list of CMSG_MS_SHOP_ITEM_LIST names its form explicitly.
    std::vector<int32_t> m_vecNumbers;
    ShopGoods m_goods;
    // Comes after the list and the goods record, so it is reached only when both have been read
    // with their right lengths. An error in either one shows up here as a wrong number.
    int32_t m_nValue = 0;
    using T = CMSG_MS_SHOP_INFO;
    static auto Fields() {
        return Plain<
            F<&T::m_nShopId>, F<&T::m_vecNumbers>, F<&T::m_goods>, F<&T::m_nValue>>{};
    }
};

// 1703292 MSG_MS2C_NORMAL_SHOP_ITEM_LIST, 1703316 MSG_MS2C_NORMAL_SELLSHOP_ITEM_LIST
class CMSG_MS_SHOP_ITEM_LIST : public TMsg<CMSG_MS_SHOP_ITEM_LIST, CMSG_MS_BASE> {
public:
    int32_t m_nValue = 0;
    std::vector<CGameItem> m_vecItems;
    using T = CMSG_MS_SHOP_ITEM_LIST;
    // Count::I32 fixes the form of the item count and is part of the wire format. An empty vector
    // is still sent with its count, after m_nValue.
    static auto Fields() { return Plain<F<&T::m_nValue>, F<&T::m_vecItems, Count::I32>>{}; }
};

// 1703293 MSG_MS2C_NORMAL_SHOP_OPERATOR_RET, 1703317 MSG_MS2C_NORMAL_SELLSHOP_OPERATOR_RET
class CMSG_MS_SHOP_OPERATOR_RET : public TMsg<CMSG_MS_SHOP_OPERATOR_RET, CMSG_MS_BASE> {
public:
    uint8_t m_byOperation = 0;
    uint8_t m_byResult = 0;
    using T = CMSG_MS_SHOP_OPERATOR_RET;
    // Two separate bytes, operation first. Both default to 0, so a reader of this reply cannot
    // tell a zero that was set from one left alone.
    static auto Fields() { return Plain<F<&T::m_byOperation>, F<&T::m_byResult>>{}; }
};

// 1602154 MSG_C2MS_NORMAL_REQUESTEXCHANGESHOPITEM
class CMSG_CLIENT_REQUESTEXCHANGESHOPITEM : public TMsg<CMSG_CLIENT_REQUESTEXCHANGESHOPITEM, CMSG_CLIENT_BASE> {
public:
    // The page has 16 bits here but 32 in the shop requests above, so a page taken from a wider
    // variable must lie within -32768 to 32767.
    int16_t m_nPage = 0;
    using T = CMSG_CLIENT_REQUESTEXCHANGESHOPITEM;
    static auto Fields() { return Plain<F<&T::m_nPage>>{}; }
};

// 1602155 MSG_C2MS_NORMAL_BUYEXCHANGESHOPITEM
class CMSG_CLIENT_BUYEXCHANGESHOPITEM : public TMsg<CMSG_CLIENT_BUYEXCHANGESHOPITEM, CMSG_CLIENT_BASE> {
public:
    int16_t m_nKind = 0;
    int32_t m_nValue = 0;
    uint64_t m_nId = 0;
    using T = CMSG_CLIENT_BUYEXCHANGESHOPITEM;
    // Three different widths follow each other: 16, 32 and 64 bits. Changing a member's type
    // changes the body even if the list stays the same.
    static auto Fields() { return Plain<F<&T::m_nKind>, F<&T::m_nValue>, F<&T::m_nId>>{}; }
};

// 1703255 MSG_MS2C_NORMAL_OPENEXCHANGESHOP
class CMSG_MS_OPENEXCHANGESHOP : public TMsg<CMSG_MS_OPENEXCHANGESHOP, CMSG_MS_BASE> {
public:
    int16_t m_nValue = 0;
    using T = CMSG_MS_OPENEXCHANGESHOP;
    static auto Fields() { return Plain<F<&T::m_nValue>>{}; }
};

// 1703256 MSG_MS2C_NORMAL_RESPONDEXCHANGESHOPITEM, 1703257 MSG_MS2C_NORMAL_GUILD_EXCHANGESHOPITEM
class CMSG_MS_RESPONDEXCHANGESHOPITEM : public TMsg<CMSG_MS_RESPONDEXCHANGESHOPITEM, CMSG_MS_BASE> {
public:
    int32_t m_nValue = 0;
    std::vector<ExchangeShopItem> m_vecOffers;
    using T = CMSG_MS_RESPONDEXCHANGESHOPITEM;
    // The offers use Count::I16, not the Count::I32 of the shop item list. The two are not
    // interchangeable, and a list of more entries than 16 bits can count does not fit in one
    // message.
    static auto Fields() { return Plain<F<&T::m_nValue>, F<&T::m_vecOffers, Count::I16>>{}; }
};

// 1602112 MSG_C2MS_NORMAL_GETMALLITEM
class CMSG_CLIENT_GETMALLITEM : public TMsg<CMSG_CLIENT_GETMALLITEM, CMSG_CLIENT_BASE> {
public:
    int32_t m_nValue = 0;
    using T = CMSG_CLIENT_GETMALLITEM;
    static auto Fields() { return Plain<F<&T::m_nValue>>{}; }
};

// 1602114 MSG_C2MS_NORMAL_BUYMALLITEM
class CMSG_CLIENT_BUYMALLITEM : public TMsg<CMSG_CLIENT_BUYMALLITEM, CMSG_CLIENT_BASE> {
public:
    // First on the wire despite the C in its name, and the only member here that starts at -1. A
    // message left at its defaults is sent as -1, an empty name, 1, 0.
    int32_t m_nValueC = -1;
    std::string m_strItemName;
    int32_t m_nValueA = 1;
    int32_t m_nValueB = 0;
    using T = CMSG_CLIENT_BUYMALLITEM;
    // The order is C, name, A, B. Sorting the list by member name would swap numbers without any
    // compile error, since A, B and C have the same type.
    static auto Fields() {
        return Plain<
            F<&T::m_nValueC>, F<&T::m_strItemName>, F<&T::m_nValueA>, F<&T::m_nValueB>>{};
    }
};

// 1602115 MSG_C2MS_NORMAL_MALLPRESEND
class CMSG_CLIENT_MALLPRESEND : public TMsg<CMSG_CLIENT_MALLPRESEND, CMSG_CLIENT_BASE> {
public:
    std::string m_strText1;
    std::string m_strText2;
    using T = CMSG_CLIENT_MALLPRESEND;
    // Both members are strings, so exchanging them compiles and reads back without error. Only
    // this order keeps the two texts apart.
    static auto Fields() { return Plain<F<&T::m_strText1>, F<&T::m_strText2>>{}; }
};

// 1703184 MSG_MS2C_NORMAL_PRESENDITEMFAIL
class CMSG_MS_PRESENDITEMFAIL : public TMsg<CMSG_MS_PRESENDITEMFAIL, CMSG_MS_BASE> {
public:
    uint8_t m_byFlag = 0;
    int32_t m_nReason = 0;
    using T = CMSG_MS_PRESENDITEMFAIL;
    // The flag comes before the reason, the reverse of CMSG_MS_DEALADDITEM_FAIL, where the reason
    // comes before the flag.
    static auto Fields() { return Plain<F<&T::m_byFlag>, F<&T::m_nReason>>{}; }
};

// 1703258 MSG_MS2C_NORMAL_OPENSTORAGE
class CMSG_MS_OPEN_STORAGE : public TMsg<CMSG_MS_OPEN_STORAGE, CMSG_MS_BASE> {
public:
    uint8_t m_byFlag = 0;
    int32_t m_nValue = 0;
    using T = CMSG_MS_OPEN_STORAGE;
    static auto Fields() { return Plain<F<&T::m_byFlag>, F<&T::m_nValue>>{}; }
};

// 1703294 MSG_MS2C_NORMAL_BUY_STORAGE
class CMSG_MS_BUY_STORATE_RET : public TMsg<CMSG_MS_BUY_STORATE_RET, CMSG_MS_BASE> {
public:
    int32_t m_nValue1 = 0;
    int32_t m_nValue2 = 0;
    using T = CMSG_MS_BUY_STORATE_RET;
    // Two numbers of one type, told apart only by position, as in CMSG_MS_DEALCHGGOLD.
    static auto Fields() { return Plain<F<&T::m_nValue1>, F<&T::m_nValue2>>{}; }
};

// ---- irregular layouts ------------------------------------------------------

class MessageRegistry;
// Registers every class of this file under each of its ids.
void RegisterTradeMessages(MessageRegistry& r);
