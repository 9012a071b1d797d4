/*
 * Plays a market server for a demo client out of fixed, built-in data. MarketRequestReplies
 * decodes one request, has the Market... builders fill a reply body and queues the framed bytes,
 * with a printable line for each; the mall flags in MarketPeerState are the only thing it
 * remembers between calls. Bids, sales and purchases are therefore acknowledged without changing
 * any list. AddPaymentRoutes is a second, separate entry: its HTTP handlers recompute the MD5
 * signature of a request, report the outcome through a callback and answer with JSON, a page or
 * the generated PNG. Text is written here in UTF-8 and converted to GBK as it enters a message.
 */
#include "DemoPeerMarket.h"

#include <chrono>
#include <cstring>

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <zlib.h>

#include "DemoScenario.h"
#include "core/ZRCompress.h"
#include "core/ZRJson.h"
#include "core/ZRText.h"
#include "messages/CBaseMessage.h"
#include "messages/MsgAuction.h"
#include "messages/MsgItem.h"
#include "messages/MsgTrade.h"
#include "messages/MsgUI.h"

namespace demopeer {

namespace {

// Mall types double as indexes into MarketPeerState::goodsSent, so a new type has to stay below
// that array's size of 6.
constexpr int32_t kMarketGoodsType = 0;
constexpr int32_t kMarketOfferType = 5;
// The QR image's modules (a finder pattern in each corner, a few data modules).
constexpr int kMarketQrModules = 21;
// Pixels per module along each axis: 21 modules at 4 pixels give an image of 84 by 84.
constexpr int kMarketQrScale = 4;

// Frames a body under its message id. The bytes are copied out because the CBaseMessage is local
// and ends with this call; a null body gives a message with nothing written after construction.
SocialMessage MarketMake(int32_t id, const CMsgBody* body) {
    CBaseMessage message(id);
    if (body != nullptr) body->Write(message);
    SocialMessage m;
    m.bytes.assign(message.GetData(), message.GetData() + message.GetLength());
    m.line = "peer " + std::to_string(id);
    return m;
}

// Whole seconds, the unit of the expiry and listing times below; the clock message of
// MarketServerTime counts milliseconds instead.
int64_t MarketNowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The template id is stored twice, on the item and in its data block, and both have to agree.
CGameItem MarketItem(int32_t templateId, uint64_t id, int32_t count) {
    CGameItem item;
    item.m_nTemplateIndex = templateId;
    item.m_data.m_nTemplateId = templateId;
    item.m_data.m_nGuid = id;
    item.m_data.m_nCount = count;
    item.m_bySlot = 0;
    return item;
}

// One item on sale: currency 1 (the demo role holds 1250 of it).
AuctionItem MarketAuctionItem(int32_t templateId, uint64_t id, int32_t start, int32_t current, int32_t buyout,
                              int64_t secondsLeft, const char* seller, const char* bidder) {
    // The expiry is an absolute time worked out anew for each reply, so an item never runs out:
    // browsing an hour later shows the same time left again.
    AuctionItem a;
    a.m_item = MarketItem(templateId, id, 1);
    a.m_nCurrencyType = 1;
    a.m_nStartPrice = start;
    a.m_nCurBid = current;
    a.m_nBuyoutPrice = buyout;
    a.m_nExpireTime = MarketNowSeconds() + secondsLeft;
    a.m_strSeller = Utf8ToGbk(seller);
    a.m_strBidder = Utf8ToGbk(bidder);
    return a;
}

// Where nobody has bid, the current bid equals the start price and the bidder is empty. The first
// item has 2 * 3600 + 15 * 60 = 8100 seconds left and a bid of 420, between its start price of 300
// and its buyout of 900. Its place matters, since the answer to 1602047 takes element 0.
std::vector<AuctionItem> MarketAuctionItems() {
    return {MarketAuctionItem(103, 7001, 300, 420, 900, 2 * 3600 + 15 * 60, kDemoSecondPlayer, "演示成员甲"),
            MarketAuctionItem(100, kDemoAuctionOpenItem, 80, 80, 300, 45 * 60 + 30, "演示摊主", ""),
            MarketAuctionItem(104, 7003, 10, 10, 60, 26 * 3600 + 50, "演示成员乙", "")};
}

// Writes a fixed-width GBK text field. At most size - 1 bytes are copied, so in a zero-filled
// buffer the last byte stays 0 and ends the string: a 33-byte name field holds 32 bytes of text.
// The width is counted after the conversion, in GBK bytes and not in characters.
void MarketPutText(std::vector<uint8_t>& to, size_t at, size_t size, const std::string& utf8) {
    const std::string gbk = Utf8ToGbk(utf8);
    std::memcpy(to.data() + at, gbk.data(), std::min(gbk.size(), size - 1));
}

// Stores the lowest byte first by shifting, whatever the byte order of the host. A price of 680
// (0x2A8) becomes A8 02 followed by six zero bytes. The caller must leave sizeof(T) bytes free
// from `at` on, as nothing is checked here.
template <class T>
void MarketPutLe(std::vector<uint8_t>& to, size_t at, T value) {
    for (size_t i = 0; i < sizeof(T); ++i) to[at + i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
}

// A 186-byte mall record: name, type, icon, money type, price, count, remark.
RawBlock<CMSG_MS_SPECOFFERITEM::kOfferSize> MarketGoods(const char* name, uint8_t type, uint32_t icon, int32_t money,
                                                        int64_t price, int32_t count, const std::string& remark) {
    // The zero fill is needed: it ends both text fields and covers bytes 50 to 53, which nothing
    // below writes. The last field starts at 58 and is 128 wide, which comes to exactly 186.
    std::vector<uint8_t> bytes(CMSG_MS_SPECOFFERITEM::kOfferSize, 0);
    MarketPutText(bytes, 0, 33, name);
    bytes[33] = type;
    MarketPutLe<uint32_t>(bytes, 34, icon);
    MarketPutLe<int32_t>(bytes, 38, money);
    MarketPutLe<int64_t>(bytes, 42, price);
    MarketPutLe<int32_t>(bytes, 54, count);
    MarketPutText(bytes, 58, 128, remark);
    RawBlock<CMSG_MS_SPECOFFERITEM::kOfferSize> block;
    std::copy(bytes.begin(), bytes.end(), block.bytes.begin());
    return block;
}

// Type 0: the twelve templates of the demo item table (icons 1001-1012), in
// ingots (money type 1); type 5: two special offers.
std::vector<RawBlock<CMSG_MS_SPECOFFERITEM::kOfferSize>> MarketGoodsOfType(int32_t type) {
    // Names are UTF-8 here and become GBK in MarketGoods. The number of rows is what the header
    // states as kDemoMallGoods.
    struct Row {
        const char* name;
        uint32_t icon;
        int64_t price;
        int32_t count;
    };
    static const Row goods[] = {{"木剑", 1001, 100, 1},       {"布衣(男)", 1002, 120, 1},   {"铁戒指", 1003, 200, 1},
                                {"魔法戒指", 1004, 680, 1},   {"金创药(小量)", 1005, 5, 10}, {"魔法药(小量)", 1006, 5, 10},
                                {"金创药包", 1007, 40, 1},    {"金币", 1008, 10, 1000},     {"木箱", 1009, 30, 1},
                                {"木箱钥匙", 1010, 20, 1},    {"火球术", 1011, 150, 1},     {"子鼠", 1012, 500, 1}};
    std::vector<RawBlock<CMSG_MS_SPECOFFERITEM::kOfferSize>> out;
    // A type other than these two leaves the list empty, which the caller still sends as a valid
    // answer. The remark of a type 0 item quotes twice its price as the original one, so 100 is
    // shown against 200.
    if (type == kMarketGoodsType) {
        for (const Row& r : goods)
            out.push_back(MarketGoods(r.name, kMarketGoodsType, r.icon, 1, r.price, r.count,
                                      "原价" + std::to_string(r.price * 2) + "元宝|商城出售/演示商品"));
    } else if (type == kMarketOfferType) {
        // The offers reuse the icons of the same goods in the table above; the second is priced in
        // money type 6 instead of 1.
        out.push_back(MarketGoods("金创药包", kMarketOfferType, 1007, 1, 25, 2, "特惠|限时特惠/每日刷新"));
        out.push_back(MarketGoods("木箱", kMarketOfferType, 1009, 6, 18, 1, "特惠|绑定元宝购买"));
    }
    return out;
}

// An order offered to the demo role.
TradeOrder MarketOrder(uint64_t id, int32_t templateId, int32_t count, uint64_t sellerId, const char* seller,
                       int16_t level, uint64_t price) {
    // The item's own id is ten times the order id (8001 gives 80010), which keeps the ids of the
    // two orders' items apart. The buyer is the demo role, and the listing time is always ten
    // minutes before the reply.
    TradeOrder o;
    o.m_nOrderId = id;
    o.m_vecItems = {MarketItem(templateId, id * 10, count)};
    o.m_nSellerId = sellerId;
    o.m_strSellerName = Utf8ToGbk(seller);
    o.m_nSellerLevel = level;
    o.m_nBuyerId = DemoRole().id;
    o.m_strBuyerName = Utf8ToGbk(DemoRole().name);
    o.m_nCurrency = 1;
    o.m_nPrice = price;
    o.m_nListedTime = static_cast<uint64_t>(MarketNowSeconds() - 600);
    return o;
}

std::vector<TradeOrder> MarketOrders() {
    return {MarketOrder(8001, 102, 1, 20001, kDemoSecondPlayer, 30, 260),
            MarketOrder(8002, 105, 5, 20002, "演示摊主", 18, 40)};
}

// The server clock (ms since 1970): the auction's remaining times are
// measured on it, so every auction list is preceded by it.
SocialMessage MarketServerTime() {
    CBaseMessage clock(1703288);
    clock.WriteInt64(std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count());
    SocialMessage m;
    m.bytes.assign(clock.GetData(), clock.GetData() + clock.GetLength());
    m.line = "peer 1703288";
    return m;
}

// The shared answer to the four auction actions. It carries the id of the request and the item, so
// the receiver can tell which action the result belongs to; the callers here pass result 0.
SocialMessage MarketAuctionCode(int32_t result, int32_t request, uint64_t itemId) {
    CMSG_MS_AUCTION_CODE code;
    code.m_nResult = result;
    code.m_nRequest = request;
    code.m_nItemId = itemId;
    return MarketMake(1703107, &code);
}

// ---- payment stub ----

std::string MarketPercentDecode(const std::string& text) {
    // Turns %XX into one byte and '+' into a space. "%26" gives 2 * 16 + 6 = 38, which is '&'. A
    // '%' without two hex digits after it is copied unchanged, and the length test keeps the
    // look-ahead inside the text.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto hex = [](char c) {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2])));
            // Skips the two digits; the loop's own step then passes the '%'.
            i += 2;
        } else {
            out.push_back(text[i] == '+' ? ' ' : text[i]);
        }
    }
    return out;
}

// The query of a target and its "&Sign=" value, split; false without either.
bool MarketSplitSigned(const std::string& target, std::string& params, std::string& sign) {
    // Takes the last "&Sign=", so the signature has to be the final parameter and at least a '&'
    // has to stand before it. "/recharge?ServerID=5&Sign=ab" splits into "ServerID=5" and "ab";
    // the 6 is the length of the marker. An empty signature counts as none.
    const size_t q = target.find('?');
    if (q == std::string::npos) return false;
    const std::string query = target.substr(q + 1);
    const size_t at = query.rfind("&Sign=");
    if (at == std::string::npos) return false;
    params = query.substr(0, at);
    sign = query.substr(at + 6);
    return !sign.empty();
}

// Appends one PNG chunk: length, type, data, checksum, with both numbers big-endian. The length
// counts the data alone, while the CRC covers the type and the data, which is why these two are
// joined first. `type` must point to at least four characters.
void MarketPngChunk(std::string& png, const char* type, const std::string& data) {
    const auto be32 = [&](uint32_t v) {
        for (int i = 3; i >= 0; --i) png.push_back(static_cast<char>(v >> (8 * i)));
    };
    be32(static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    png += body;
    be32(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// Decides one module by its position, with no content encoded. Inside a 7x7 finder the larger of
// the two distances from the centre (3, 3) picks the ring: 3 is dark, 2 is light, 1 and 0 are the
// dark core.
bool MarketQrDark(int x, int y) {
    const auto finder = [](int fx, int fy) {
        const int d = std::max(std::abs(fx - 3), std::abs(fy - 3));
        return d != 2;  // 7x7: dark ring, light ring, dark 3x3 core
    };
    const int n = kMarketQrModules;
    if (x < 7 && y < 7) return finder(x, y);
    if (x >= n - 7 && y < 7) return finder(x - (n - 7), y);
    if (x < 7 && y >= n - 7) return finder(x, y - (n - 7));
    // Keeps the rest of the first eight rows and columns light, so the finders stand clear of the
    // data modules.
    if (x < 8 || y < 8 || (x >= n - 8 && y < 8)) return false;
    // A fixed scatter: (8, 8) gives 80 % 5 = 0 and is dark, (9, 8) gives 87 % 5 = 2 and is light.
    return ((x * 7 + y * 3) % 5) < 2;
}

}  // namespace

// Replies are appended to `out` in the order they must be sent. True means the request was
// recognised, even when nothing is appended, as for a mall purchase or a repeated mall query.
// `clientLine` is overwritten before the id is looked at, so it changes on a false return too.
bool MarketRequestReplies(CBaseMessage& in, MarketPeerState& state, std::string& clientLine,
                          std::vector<SocialMessage>& out) {
    const int32_t id = in.GetId();
    clientLine = "client " + std::to_string(id);
    switch (id) {
        case 1602048:    // browse: the three items of either kind
        case 1602051: {  // search: the same three
            CMSG_CLIENT_AUCTION_GET_ITEMS query;
            query.Read(in);
            CMSG_MS_AUCTION_ITEMS items;
            // Sub-category 2 is echoed as list kind 2, and every other value is answered as kind
            // 1.
            items.m_nListKind = query.m_nSubCategory == 2 ? 2 : 1;
            items.m_vecItems = MarketAuctionItems();
            items.m_nTotal = static_cast<int32_t>(items.m_vecItems.size());
            out.push_back(MarketServerTime());
            out.push_back(MarketMake(id == 1602048 ? 1703105 : 1703106, &items));
            return true;
        }
        case 1602046: {  // own items: none
            CMSG_MS_AUCTION_OWN_ITEMS own;
            out.push_back(MarketServerTime());
            out.push_back(MarketMake(1703103, &own));
            return true;
        }
        case 1602047: {  // the items bid on: the first of the list
            CMSG_MS_AUCTION_INVOLVED_ITEMS involved;
            involved.m_vecItems = {MarketAuctionItems()[0]};
            involved.m_nValue = 1;
            out.push_back(MarketServerTime());
            out.push_back(MarketMake(1703104, &involved));
            return true;
        }
        case 1602044: {  // put up for sale
            CMSG_CLIENT_AUCTION_PUT_INTO put;
            put.Read(in);
            out.push_back(MarketAuctionCode(0, id, put.m_nItemId));
            return true;
        }
        case 1602045: {
            CMSG_CLIENT_AUCTION_PULL_OUT pull;
            pull.Read(in);
            out.push_back(MarketAuctionCode(0, id, pull.m_nItemId));
            return true;
        }
        case 1602049: {
            CMSG_CLIENT_AUCTION_BID_ITEM bid;
            bid.Read(in);
            // The bid's item and amount go into the printed line, so a log shows what was offered:
            // "client 1602049 7002 80".
            clientLine += " " + std::to_string(bid.m_nItemId) + " " + std::to_string(bid.m_nBid);
            out.push_back(MarketAuctionCode(0, id, bid.m_nItemId));
            return true;
        }
        case 1602050: {
            CMSG_CLIENT_AUCTION_BUY_ITEM buy;
            buy.Read(in);
            out.push_back(MarketAuctionCode(0, id, buy.m_nItemId));
            return true;
        }
        case 1602064: {  // the orders offered to the role: two, on one page
            CMSG_MS_ITEM_TRADE_BUY_LIST list;
            list.m_vecOrders = MarketOrders();
            list.m_nValue = static_cast<int32_t>(list.m_vecOrders.size());
            out.push_back(MarketMake(1703113, &list));
            return true;
        }
        case 1602063: {  // the role's own offers: none
            CMSG_MS_ITEM_TRADE_SELL_LIST list;
            out.push_back(MarketMake(1703114, &list));
            return true;
        }
        case 1602061: {  // bought: the order with its deal
            CMSG_CLIENT_ITEM_TRADE_BUY buy;
            buy.Read(in);
            CMSG_MS_ITEM_TRADE_BUY_RESULT result;
            // The orders are built afresh and searched by id, so an order can be bought again and
            // stays in the list. With no match the order id stays as constructed, and a zero there
            // selects result 7.
            for (const TradeOrder& o : MarketOrders())
                if (o.m_nOrderId == buy.m_nOrderId) result.m_order = o;
            result.m_nResult = result.m_order.m_nOrderId != 0 ? 0 : 7;
            // A twentieth of the price in whole units: 260 gives 13 and 40 gives 2.
            result.m_nValue = static_cast<int32_t>(result.m_order.m_nPrice / 20);
            out.push_back(MarketMake(1703111, &result));
            return true;
        }
        case 1602112: {  // the mall's goods of one type, once per connection
            CMSG_CLIENT_GETMALLITEM query;
            query.Read(in);
            clientLine += " " + std::to_string(query.m_nValue);
            // The range is tested before the flag is read, since the type comes from the client
            // and is used as an index. A type outside 0 to 5 or one already sent is recognised but
            // gets no message.
            if (query.m_nValue < 0 || query.m_nValue >= static_cast<int32_t>(state.goodsSent.size()) ||
                state.goodsSent[size_t(query.m_nValue)])
                return true;
            // Types without goods are marked as well: type 3 gets one empty list and then silence.
            state.goodsSent[size_t(query.m_nValue)] = true;
            CMSG_MS_SPECOFFERITEM goods;
            goods.m_vecOffers = MarketGoodsOfType(query.m_nValue);
            out.push_back(MarketMake(1703183, &goods));
            return true;
        }
        case 1602114: {  // a purchase: printed with the goods name
            CMSG_CLIENT_BUYMALLITEM buy;
            buy.Read(in);
            clientLine += " " + GbkToUtf8(buy.m_strItemName);
            return true;
        }
        default: return false;
    }
}

bool RechargeSignatureHolds(const std::string& target, const std::string& salt) {
    std::string params, sign;
    if (!MarketSplitSigned(target, params, sign)) return false;
    // Hashes the parameters exactly as they arrived, still percent-encoded, so neither their order
    // nor their encoding may be touched beforehand. The comparison is an exact string match.
    return Md5HexString(params + "#" + salt, false) == sign;
}

bool QrInfoSignatureHolds(const std::string& target) {
    std::string params, sign;
    if (!MarketSplitSigned(target, params, sign)) return false;
    // The values travel percent-encoded; the digest covers them plain.
    std::string plain;
    size_t from = 0;
    // Splits at '&' before decoding, so an encoded '&' inside a value cannot start a new pair:
    // "PlayerName=a%26b" stays one pair and becomes "PlayerName=a&b". At the last pair `amp` is
    // the length of the text, and the step past it ends the loop.
    while (from <= params.size()) {
        size_t amp = params.find('&', from);
        if (amp == std::string::npos) amp = params.size();
        const std::string pair = params.substr(from, amp - from);
        const size_t eq = pair.find('=');
        if (!plain.empty()) plain += "&";
        // Only the part after the first '=' is decoded; the key, and a pair without '=', are taken
        // as sent.
        plain += eq == std::string::npos ? pair : pair.substr(0, eq + 1) + MarketPercentDecode(pair.substr(eq + 1));
        from = amp + 1;
    }
    return Md5HexString(plain, false) == sign;
}

bool OrderSignatureHolds(const std::string& body, const std::string& salt) {
    // With exceptions switched off, malformed JSON yields a discarded value, which the object test
    // then turns away.
    const nlohmann::json order = nlohmann::json::parse(body, nullptr, false);
    if (!order.is_object()) return false;
    auto sign = order.find("Sign");
    if (sign == order.end() || !sign->is_string()) return false;
    std::string text;
    // An nlohmann::json object iterates in sorted key order, so the order of the keys in the body
    // makes no difference. "Sign" is left out because it cannot cover itself.
    for (auto it = order.begin(); it != order.end(); ++it) {
        if (it.key() == "Sign") continue;
        std::string value = JsonDumpText(it.value());
        // Drops the quotes around a string, but the size test leaves an empty string as its two
        // quote characters: {"Account":"","Price":600} gives Account=""&Price=600.
        if (value.size() > 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
        text += it.key() + "=" + value + "&";
    }
    if (!text.empty()) text.pop_back();
    return Md5HexString(text + "#" + salt, true) == sign->get<std::string>();
}

// Builds an 8-bit grey PNG in memory. The rows are drawn into `raw` first, 84 of them with 1 + 84
// bytes each, then compressed as a whole. The result is an empty string when zlib fails.
std::string DemoQrPng() {
    const int side = kMarketQrModules * kMarketQrScale;
    std::string raw;
    for (int y = 0; y < side; ++y) {
        // PNG expects a filter byte in front of each row; without it every row would be read
        // shifted.
        raw.push_back(0);  // no filter
        for (int x = 0; x < side; ++x)
            raw.push_back(MarketQrDark(x / kMarketQrScale, y / kMarketQrScale) ? char(0) : char(0xFF));
    }
    // compressBound gives the largest size the output can take; compress() then stores the real
    // size in the same variable, and the buffer is cut down to it.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                 static_cast<uLong>(raw.size())) != Z_OK)
        return std::string();
    packed.resize(packedSize);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    for (uint32_t v : {uint32_t(side), uint32_t(side)})
        for (int i = 3; i >= 0; --i) header.push_back(static_cast<char>(v >> (8 * i)));
    // The explicit length is needed because the text contains zero bytes; built from the literal
    // alone the string would stop after the first byte. With the two sizes the header comes to 13
    // bytes.
    header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, no interlace
    MarketPngChunk(png, "IHDR", header);
    MarketPngChunk(png, "IDAT", packed);
    MarketPngChunk(png, "IEND", std::string());
    return png;
}

// The handlers outlive this call, so they hold copies of the callbacks and the salt. httplib runs
// them on its own threads, so `line` and `port` must bear being called from there, also at the
// same time.
void AddPaymentRoutes(httplib::Server& server, std::function<void(const std::string&)> line,
                      std::function<uint16_t()> port, std::string salt) {
    // The port is asked for at each request and not here, so the routes can be added before the
    // port is known.
    const auto self = [port](const char* path) {
        return "http://127.0.0.1:" + std::to_string(port()) + path;
    };
    server.Get("/recharge", [line, salt](const httplib::Request& req, httplib::Response& res) {
        const bool ok = RechargeSignatureHolds(req.target, salt);
        line(std::string("http GET recharge sign=") + (ok ? "ok" : "bad"));
        nlohmann::json reply = nlohmann::json::object();
        reply["Code"] = ok ? 1 : 0;
        // The data fields are added only when the signature holds; otherwise the reply is just
        // {"Code":0}.
        if (ok) {
            reply["ConversionRatio"] = 100;
            reply["ServerName"] = kServerName;
        }
        res.set_content(JsonDumpText(reply), "application/json");
    });
    // The digest checked here has no salt appended, so this handler does not capture one.
    server.Get("/qr", [line, self](const httplib::Request& req, httplib::Response& res) {
        const bool ok = QrInfoSignatureHolds(req.target);
        line(std::string("http GET qr sign=") + (ok ? "ok" : "bad"));
        nlohmann::json reply = nlohmann::json::object();
        reply["Code"] = ok ? 1 : 0;
        if (ok) reply["CodeUrl"] = self("/qr.png");
        res.set_content(JsonDumpText(reply), "application/json");
    });
    server.Get("/qr.png", [line](const httplib::Request&, httplib::Response& res) {
        line("http GET qr.png");
        res.set_content(DemoQrPng(), "image/png");
    });
    server.Post("/pay_qr", [line, salt, self](const httplib::Request& req, httplib::Response& res) {
        const bool ok = OrderSignatureHolds(req.body, salt);
        line(std::string("http POST pay_qr sign=") + (ok ? "ok" : "bad"));
        nlohmann::json reply = nlohmann::json::object();
        // A refused order is answered with code 2 and a message, unlike the two GET routes, which
        // use 0.
        reply["Code"] = ok ? 1 : 2;
        if (ok)
            reply["CodeUrl"] = self("/pay_page");
        else
            reply["Msg"] = "签名错误";
        res.set_content(JsonDumpText(reply), "application/json");
    });
    server.Get("/pay_page", [line](const httplib::Request&, httplib::Response& res) {
        line("http GET pay_page");
        res.set_content("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>演示支付</title></head>"
                        "<body><h1>演示支付</h1><p>这是演示服务器的支付页面，不会收取任何费用。</p>"
                        "<img src=\"/qr.png\" alt=\"QR\"></body></html>",
                        "text/html; charset=utf-8");
    });
}

}  // namespace demopeer
