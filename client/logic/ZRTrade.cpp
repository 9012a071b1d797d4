/*
 * Runs the client side of item trading between players: it requests pages of orders, shows the
 * answers, and sends buy, cancel, sell, settings and blacklist requests. A query sends the wanted
 * page; OnOrderList accepts the answer only if its kind is still the current one, lets UpdatePages
 * settle the page numbers, then ShowOrders stores the orders, binds the first two to item slots
 * and calls the script. Items offered for sale wait in m_items behind the sell slots until they
 * are picked up again, OnSellResult drops them or BackItemToBag returns them. The current list
 * kind is shared state that decides which answers and re-queries go through.
 */
#include "logic/ZRTrade.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/ZRDirection.h"
#include "core/ZRText.h"
#include "fairygui/GButton.h"
#include "fairygui/GComponent.h"
#include "fairygui/UIEventType.h"
#include "logic/ItemHost.h"
#include "logic/ItemRequests.h"
#include "logic/ZRItem.h"
#include "logic/ZRJsonText.h"
#include "logic/ZRShopCompareTips.h"
#include "messages/MsgAuction.h"
#include "settings/ValueOptions.h"
#include "ui/UIItemComp.h"

namespace {
using zrsvc::IntOption;

constexpr const char* kTradeWindow = "寄售交易";
constexpr const char* kTradeUpdateData = "TradeOrderShowUpdateData";
constexpr const char* kTradeReQuery = "TradeOrderShowReQueryData";
constexpr const char* kTradeBackTips = "TradeManagerBackTips";

// Options below 1 would leave the page count undefined: they take the defaults.
int32_t TradeOrdersPerPage() {
    const int32_t n = IntOption("CXX-寄售-交易每页条数");
    return n >= 1 ? n : 2;
}

int32_t TradeBlackPerPage() {
    const int32_t n = IntOption("CXX-寄售-黑名单每页条数");
    return n >= 1 ? n : 10;
}

// Rounds up, so a partly filled last page counts: 5 orders at 2 per page give (5 + 1) / 2 = 3. The
// page size must be at least 1, which both option readers ensure.
int32_t TradePagesFor(int64_t count, int32_t perPage) {
    if (count <= 0) return 0;
    return static_cast<int32_t>((count + perPage - 1) / perPage);
}

// An unsigned decimal number of at most 64 bits; anything else is refused.
bool TradeParseOrderId(const std::string& text, uint64_t& out) {
    // Twenty digits are enough for the largest 64-bit value, so longer text is refused, even when
    // it is only padded with zeros.
    if (text.empty() || text.size() > 20) return false;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        // Tests before multiplying whether value * 10 + digit still fits; afterwards the wrapped
        // result could not be told from a real one.
        if (value > (UINT64_MAX - digit) / 10) return false;
        value = value * 10 + digit;
    }
    out = value;
    return true;
}

std::string TradeCurrencyName(int32_t type) {
    ZRItem* items = ZRItem::GetInstance();
    return items != nullptr ? items->GetCurrencyName(type) : std::string();
}

void TradeCall(const char* name, std::vector<int64_t> values, const std::string* text = nullptr) {
    GetItemHost().CallLuaFunctionInts(name, values, text);
}

// The state of an order of the selling list: 30 sold, 10 while listed time +
// lifetime is not before now, 40 after.
int32_t SellingState(const TradeOrder& order, int64_t now, uint32_t lifetime) {
    if (order.m_byStatus != 0) return 30;
    // The end time is the last moment an order still counts as listed: with listing time 1000 and
    // lifetime 600, now 1600 gives 10 and 1601 gives 40. A sum that wraps round 64 bits, or a
    // negative now, counts as not expired.
    const uint64_t end = order.m_nListedTime + lifetime;
    const bool expired = end < order.m_nListedTime ? false : now >= 0 && end < static_cast<uint64_t>(now);
    return expired ? 40 : 10;
}
}  // namespace

ZRTrade::ZRTrade()
    : ZRService(nullptr),
      m_upper(kSlots, "[寄售交易]上方格子"),
      m_lower(kSlots, "[寄售交易]下方格子"),
      m_sell(kSlots, "[寄售交易]出售物品格子") {}

// The page rows point into the page orders: let go of them before the orders go.
ZRTrade::~ZRTrade() {
    m_upper.ClearAll();
    m_lower.ClearAll();
}

// ---- requests -------------------------------------------------------------------

void ZRTrade::SendListRequest(int32_t kind) {
    // Pages count from 1 here and from 0 in the messages, hence the minus one. A page out of range
    // sends nothing but still makes the kind current; an unknown kind changes nothing at all.
    switch (kind) {
        case kBuyList:
        case kSellingList: {
            if (m_nRequestPage <= 0) break;
            CMSG_CLIENT_ITEM_TRADE_BUY_LIST body;  // the selling-list body is the same i32
            body.m_nValue = m_nRequestPage - 1;
            SendGameMessage(kind == kBuyList ? 1602064 : 1602063, nullptr, &body);
            break;
        }
        case kBuyRecord:
        case kSellRecord: {
            // The record messages carry the page in 16 bits, so a larger page is refused instead
            // of being cut down to a different one.
            if (m_nRequestPage < 1 || m_nRequestPage > 65535) break;
            CMSG_CLIENT_ITEM_TRADE_BUY_RECORD body;
            body.m_wValue1 = static_cast<uint16_t>(m_nRequestPage - 1);
            // Unlike the two list requests, the record requests also tell the server the page
            // size. It is capped so that a large option value does not wrap.
            body.m_wValue2 = static_cast<uint16_t>(std::min(TradeOrdersPerPage(), 65535));
            SendGameMessage(kind == kBuyRecord ? 1602065 : 1602066, nullptr, &body);
            break;
        }
        default:
            return;
    }
    m_nListKind = kind;
}

void ZRTrade::QueryBuyList() { SendListRequest(kBuyList); }
void ZRTrade::QuerySellingList() { SendListRequest(kSellingList); }
void ZRTrade::QueryBuyRecord() { SendListRequest(kBuyRecord); }
void ZRTrade::QuerySellRecord() { SendListRequest(kSellRecord); }

// Order ids arrive as text, the form GetOrderInfo writes them in. Text that does not parse, or an
// id of 0, sends nothing.
void ZRTrade::SendBuyItem(const std::string& orderId) {
    uint64_t id = 0;
    if (!TradeParseOrderId(orderId, id) || id == 0) return;
    CMSG_CLIENT_ITEM_TRADE_BUY body;
    body.m_nOrderId = id;
    SendGameMessage(1602061, nullptr, &body);
}

void ZRTrade::SendCancelItem(const std::string& orderId) {
    uint64_t id = 0;
    if (!TradeParseOrderId(orderId, id) || id == 0) return;
    CMSG_CLIENT_ITEM_TRADE_CANCEL body;
    body.m_nOrderId = id;
    SendGameMessage(1602062, nullptr, &body);
}

// ---- paging ---------------------------------------------------------------------

void ZRTrade::ResetInfoPage() {
    m_nCurPage = 1;
    m_nRequestPage = 1;
    m_nPageCount = 0;
}

// Points the next request at the page now shown, dropping a page change that was never answered.
// Without known pages it starts over at page 1.
void ZRTrade::RefreshCurPage() {
    if (m_nPageCount <= 0) {
        ResetInfoPage();
        return;
    }
    m_nRequestPage = m_nCurPage;
}

// Moves only the requested page; the current page follows in UpdatePages when the answer arrives.
// The sum is done in 64 bits so that stepping past the largest int cannot overflow.
bool ZRTrade::ChangeInfoPage(bool forward) {
    const int64_t page = int64_t(m_nCurPage) + (forward ? 1 : -1);
    if (page < 1 || page > m_nPageCount) return false;
    m_nRequestPage = static_cast<int32_t>(page);
    return true;
}

// Makes a kind current without sending anything. Values outside 0 to kOther are ignored and the
// old kind stays.
void ZRTrade::SetRemindType(int32_t kind) {
    if (kind >= 0 && kind <= kOther) m_nListKind = kind;
}

// Fits the page numbers to the order total of an answer and tells the caller what to do: 1 for no
// orders, 2 to show the page, 3 to ask again because the requested page no longer exists, 0 to
// leave everything as shown. For example, a total of 5 at 2 per page makes 3 pages; requested page
// 2 then gives 2 and becomes the current page.
int32_t ZRTrade::UpdatePages(int32_t total) {
    if (total <= 0) {
        m_nCurPage = 1;
        m_nRequestPage = 1;
        m_nPageCount = 0;
        return 1;
    }
    const int32_t pages = TradePagesFor(total, TradeOrdersPerPage());
    if (pages < m_nRequestPage) {
        // The page count was already known, so the request merely overshot the end. It is pulled
        // back to the last page and what is on screen stays.
        if (m_nPageCount == pages) {
            m_nRequestPage = m_nPageCount;
            return 0;
        }
        // The list has shrunk: with page 4 requested and only 3 pages left, all three numbers
        // become 3. The repeated request then asks for page 3, and an answer with the same total
        // gives 2, so this does not loop.
        m_nRequestPage = m_nCurPage = m_nPageCount = pages;
        return 3;
    }
    m_nCurPage = m_nRequestPage;
    m_nPageCount = pages;
    return 2;
}

// ---- the shown page -------------------------------------------------------------

void ZRTrade::ClearOrders() {
    m_upper.ClearAll();
    m_lower.ClearAll();
    m_orders.clear();
}

// An answer for another kind than the current one is dropped, because the user may have switched
// lists while it was on its way.
void ZRTrade::OnOrderList(int32_t kind, int32_t total, const std::vector<TradeOrder>& orders, int64_t now) {
    if (kind != m_nListKind || kind < kBuyList || kind > kSellRecord) return;
    const int32_t result = UpdatePages(total);
    if (result == 3) {
        SendListRequest(kind);
        return;
    }
    if (result == 1 || result == 2) ShowOrders(kind, result, orders, now, GetItemHost().GetTradeOrderLifetime());
}

// Replaces the shown page. Result 1 only empties it, result 2 fills it, and both report to the
// script. Buy-list orders are given state 10 and record orders 50; only the selling list works its
// state out from status and time.
void ZRTrade::ShowOrders(int32_t kind, int32_t result, const std::vector<TradeOrder>& orders, int64_t now,
                         uint32_t lifetime) {
    ClearOrders();
    if (result == 2) {
        m_orders.reserve(orders.size());
        for (const TradeOrder& order : orders) {
            TradeOrderEntry entry;
            entry.m_order = order;
            entry.m_nState = kind == kBuyList ? 10 : kind == kSellingList ? SellingState(order, now, lifetime) : 50;
            m_orders.push_back(std::move(entry));
        }
        // The total promised orders but the page brought none: the old page is gone by now, and
        // the script is not called.
        if (m_orders.empty()) return;
        // The slots point into the page orders: bound only once the list is complete.
        BindOrderItems(m_upper, m_orders[0]);
        if (m_orders.size() >= 2) BindOrderItems(m_lower, m_orders[1]);
    }
    TradeCall(kTradeUpdateData, {m_nListKind, result});
}

// Shows as many items as there are slots; further ones stay in the order without a slot. The slots
// receive pointers into the entry, so m_orders must not grow or be reordered while they are bound.
void ZRTrade::BindOrderItems(ZRItemCompArr& slots, TradeOrderEntry& entry) {
    std::vector<CGameItem>& items = entry.m_order.m_vecItems;
    const int32_t n = std::min<int32_t>(static_cast<int32_t>(std::min<size_t>(items.size(), INT32_MAX)), slots.GetCount());
    for (int32_t i = 0; i < n; ++i) {
        UIItemComp* slot = slots.At(i);
        // SetItem logs a missing ("空指针！") or dead ("野指针！") slot; both are skipped.
        UIItemComp::SetItem(slot, &items[static_cast<size_t>(i)], -1);
        if (slot == nullptr || !UIItemComp::FindLive(slot)) continue;
        slot->m_nContainerType = 0;
        slot->RefreshView();
    }
}

// Describes the shown page as JSON text, with "{}" when no orders are held. Prices and order ids
// are written as decimal strings, because a reader that keeps numbers as doubles is exact only up
// to 2^53.
std::string ZRTrade::GetOrderInfo() const {
    if (m_orders.empty()) return "{}";
    nlohmann::json json = nlohmann::json::object();
    json["订单数量"] = m_orders.size();
    json["当前页"] = m_nCurPage;
    json["总页数"] = m_nPageCount;
    nlohmann::json list = nlohmann::json::array();
    for (const TradeOrderEntry& entry : m_orders) {
        const TradeOrder& o = entry.m_order;
        nlohmann::json row = nlohmann::json::object();
        JsonSetText(row, "卖家名", o.m_strSellerName);
        row["卖家等级"] = o.m_nSellerLevel;
        row["上架时间戳"] = o.m_nListedTime;
        row["货币数"] = std::to_string(o.m_nPrice);
        JsonSetText(row, "买家名", o.m_strBuyerName);
        row["购买时间戳"] = o.m_nDealTime;
        row["货币类型"] = o.m_nCurrency;
        row["货币名称"] = TradeCurrencyName(o.m_nCurrency);
        row["订单状态"] = entry.m_nState;
        row["订单ID"] = std::to_string(o.m_nOrderId);
        list.push_back(std::move(row));
    }
    json["订单数据"] = std::move(list);
    return JsonDumpText(json);
}

void ZRTrade::SetSellComp(fairygui::GComponent* component) { m_pSellComp = component; }

void ZRTrade::UpdateUi() {
    m_upper.RefreshAll();
    m_lower.RefreshAll();
    // The sell slots are refreshed only while their component exists and is visible; the order
    // rows are refreshed regardless.
    fairygui::GObject* sell = m_pSellComp.ptr();
    if (sell != nullptr && sell->isVisible()) m_sell.RefreshAll();
}

// ---- slots ----------------------------------------------------------------------

void ZRTrade::CreateItemBox(fairygui::GButton* button, int32_t row, int32_t index) {
    // Rows 0 and 1 are the upper and lower order of the page, row 2 the items for sale. Order
    // slots start empty and get their items from BindOrderItems, while a sell slot is tied to its
    // record in m_items right here.
    if (row < 0 || row > 2) return;
    ZRItemCompArr& slots = row == 0 ? m_upper : row == 1 ? m_lower : m_sell;
    if (!slots.IsValidIndex(index) || button == nullptr) return;
    UIItemComp* slot = UIItemComp::create(button, kTipKind);
    if (slot == nullptr) return;
    slot->m_nSlotNumber = index;
    slots.Set(index, slot);  // releases the slot the cell held before
    // Row and index packed into one number: index 3 of the sell row becomes 2 * kSlots + 3.
    // GetItemCompByTag undoes this, with the range choosing the row and the remainder giving back
    // 3.
    const int32_t tag = row * kSlots + index;
    button->setTag(tag);
    if (row == 2) {
        // Pointed at the sell record first; only then does the slot own it.
        UIItemComp::SetItem(slot, &m_items[index], -1);
        slot->m_bHasItemRecord = true;
        slot->RefreshView();
    }
    TakeSlotCell(button);
    SetSlotListener(button, fairygui::UIEventType::RollOver, this,
                    [this, tag](fairygui::EventContext*) { ShowSlotTips(tag); });
    SetSlotListener(button, fairygui::UIEventType::RollOut, this, [this](fairygui::EventContext*) { HideSlotTips(); });
    SetSlotListener(button, fairygui::UIEventType::Click, this,
                    [this, tag](fairygui::EventContext*) { OnSellSlotClick(tag); });
}

UIItemComp* ZRTrade::GetItemCompByTag(int32_t tag) const {
    if (tag < 0 || tag >= 3 * kSlots) return nullptr;
    const ZRItemCompArr& slots = tag < kSlots ? m_upper : tag < 2 * kSlots ? m_lower : m_sell;
    return slots.At(tag % kSlots);
}

void ZRTrade::ShowSlotTips(int32_t tag) {
    UIItemComp* slot = GetItemCompByTag(tag);
    if (slot == nullptr || !IsGameItemValid(slot->GetItem())) return;
    ShowCompareItemTips(*slot->GetItem(), kTipKind);
}

// Hides only tips opened under kTipKind, the kind ShowSlotTips uses, so tips opened elsewhere
// under another kind are left to their owners.
void ZRTrade::HideSlotTips() {
    if (ZRItem* items = ZRItem::GetInstance()) items->HideItemTipsOf(kTipKind);
}

void ZRTrade::OnSellSlotClick(int32_t tag) {
    // The click listener sits on all three rows, but the order rows are for display only; tags
    // below 2 * kSlots belong to them.
    if (tag < 2 * kSlots) return;
    UIItemComp* slot = GetItemCompByTag(tag);
    if (slot == nullptr) return;
    const int32_t index = tag % kSlots;
    CGameItem& record = m_items[index];
    ItemHost& host = GetItemHost();
    const CGameItem* carried = host.GetCarriedItem();
    const bool carrying = IsGameItemValid(carried);
    // An empty hand on a filled slot takes the item back. The record is cleared only after
    // PickUpItem has been given it, so that the item is not in hand and still on offer.
    if (record.IsValid() && !carrying) {
        host.PickUpItem(&record, kTipKind, index);
        record.Clear();
        UIItemComp::SetItem(slot, &record, -1);
        slot->RefreshView();
        return;
    }
    if (!carrying) return;
    // Bound items cannot be traded. This is tested before the slot's own state, so the item goes
    // back with a message even when the slot is already taken.
    if (carried->IsBound()) {
        host.RestoreMovingItem();
        host.ShowDialogBox("物品已绑定，不可交易", 10, nullptr);
        return;
    }
    // A filled slot does not swap: the carried item simply stays in hand.
    if (record.IsValid()) return;
    const int32_t source = host.CarriedSourceType();
    if (source == 0) {
        // The copy must come before ClearMovingItem, since carried points at the host's item.
        record = *carried;
        UIItemComp::SetItem(slot, &record, -1);
        slot->RefreshView();
        host.ClearMovingItem();
        return;
    }
    // Only source type 0 may be put up for sale. An item that came from a sell slot goes back
    // without a message; one from anywhere else also brings up the notice.
    host.RestoreMovingItem();
    if (source != kTipKind) host.ShowDialogBox("只能放入背包物品", 10, nullptr);
}

// ---- results --------------------------------------------------------------------

void ZRTrade::Notify(const std::string& text) { GetItemHost().ShowDialogBox(text, 10, nullptr); }

// Code 0 reaches both sides of a deal, told apart by the seller id: the buyer gets an extra call
// with 1 and 2 before the order notice that both receive. The other codes listed only bring up a
// message. Codes that clear reQuery leave the list as it is, while the rest, unknown ones
// included, have it fetched again.
void ZRTrade::OnBuyResult(int32_t code, int32_t fee, const TradeOrder& order, int64_t now) {
    const char* text = nullptr;
    bool reQuery = true;
    switch (code) {
        case 0: {
            TradeOrderEntry notice;
            notice.m_nState = 2;
            notice.m_nFee = fee;
            notice.m_order = order;
            // The deal time is taken from the now passed in, not from the order; a negative value
            // becomes 0 instead of a huge unsigned one.
            notice.m_order.m_nDealTime = now > 0 ? static_cast<uint64_t>(now) : 0;
            const bool sold = order.m_nSellerId == GetItemHost().GetPlayerId();
            TradeCall("OnRefreshTradeData", {});
            if (!sold) {
                const std::string empty;
                TradeCall(kTradeBackTips, {1, 2}, &empty);
            }
            const std::string json = NotifyOrderJson(notice, sold ? 1 : 0);
            TradeCall(kTradeBackTips, {0, 100}, &json);
            break;
        }
        case 5: text = "[购买失败] 当前未开通交易"; reQuery = false; break;
        case 7: text = "[购买失败] 交易不存在或被卖家取消"; break;
        case 8: text = "[购买失败] 货币不足"; reQuery = false; break;
        case 10: text = "[购买失败] 已在黑名单"; reQuery = false; break;
        case 12: text = "[购买失败] 超过最大可购买数量"; reQuery = false; break;
        case 13: text = "[购买失败] 背包空间不足"; reQuery = false; break;
        case 14: text = "[购买失败] 负重不足"; reQuery = false; break;
        case 15: text = "[购买失败] 卖家不在线，暂时无法购买"; reQuery = false; break;
        case 16: text = "[购买失败] 该笔交易已过期"; break;
        case 17: text = "[购买失败] 请勿重复购买"; break;
        default: break;
    }
    if (text != nullptr) Notify(text);
    // Asks again only while the buy list is current, so a late result does not disturb another
    // page.
    if (reQuery && m_nListKind == kBuyList) TradeCall(kTradeReQuery, {0});
}

std::string ZRTrade::NotifyOrderJson(const TradeOrderEntry& entry, int32_t sendToWho) const {
    const TradeOrder& o = entry.m_order;
    nlohmann::json json = nlohmann::json::object();
    json["ItemTradeStatus"] = entry.m_nState;
    JsonSetText(json, "SellerName", o.m_strSellerName);
    JsonSetText(json, "BuyerName", o.m_strBuyerName);
    json["MoneySell"] = o.m_nPrice;
    json["MoneyFeeds"] = 0;
    json["MoneySold"] = 0;
    json["SellTime"] = 0;
    json["BuyTime"] = 0;
    json["CancleTime"] = 0;
    if (entry.m_nState == 2) {
        // Fee, proceeds and buy time are filled in for state 2 only and stay 0 otherwise. A price
        // of 100 with a fee of 5 reports 95 as sold.
        json["MoneyFeeds"] = entry.m_nFee;
        // Unsigned: a fee above the price wraps as the server's own arithmetic does.
        json["MoneySold"] = o.m_nPrice - static_cast<uint64_t>(static_cast<int64_t>(entry.m_nFee));
        json["BuyTime"] = o.m_nDealTime;
    }
    json["MoneyName"] = TradeCurrencyName(o.m_nCurrency);
    nlohmann::json names = nlohmann::json::array();
    for (const CGameItem& item : o.m_vecItems) names.push_back(item.GetName());
    json["ItemTradeNameList"] = std::move(names);
    json["SendToWho"] = sendToWho;
    return JsonDumpText(json);
}

void ZRTrade::OnCancelResult(int32_t code, uint64_t orderId) {
    switch (code) {
        case 0: Notify("[交易取消成功]"); break;
        case 7: Notify("[交易取消失败] 该订单不存在或已被取消"); break;
        case 13: Notify("[交易取消失败] 背包空间不足，不能取回物品"); break;
        case 14: Notify("[交易取消失败] 负重不足，不能取回物品"); break;
        case 17: Notify("[交易取消失败] 请勿重复操作"); break;
        default: break;
    }
    // Reached after failures as well as success, since a refused cancel may mean the shown list is
    // out of date. Outside the two live lists nothing is asked again.
    if (m_nListKind != kBuyList && m_nListKind != kSellingList) return;
    for (const TradeOrderEntry& entry : m_orders) {
        if (entry.m_order.m_nOrderId != orderId) continue;
        // The stored buyer name is GBK and the role name UTF-8, so it is converted before
        // comparing. The script gets 0 when the player is the order's buyer and 1 otherwise; an
        // order not on the shown page gives kOther.
        const bool mine = GbkToUtf8(entry.m_order.m_strBuyerName) == GetItemHost().GetRoleName();
        TradeCall(kTradeReQuery, {mine ? 0 : 1});
        return;
    }
    TradeCall(kTradeReQuery, {kOther});
}

// ---- selling --------------------------------------------------------------------

bool ZRTrade::HasSellItem() const {
    for (const CGameItem& item : m_items)
        if (item.IsValid()) return true;
    return false;
}

// Returns 0 once the offer is sent, or the reason it was not: 1 buyer name too long, 2 nothing to
// sell, 3 price not positive, 4 no buyer, 5 the buyer is the player. The checks run in code order,
// so the first failure wins. The items stay in their slots until OnSellResult decides their fate.
int32_t ZRTrade::SendSellItem(int32_t price, const std::string& buyerUtf8) {
    if (price <= 0) return 3;
    if (buyerUtf8.empty()) return 4;
    if (buyerUtf8 == GetItemHost().GetRoleName()) return 5;
    if (!HasSellItem()) return 2;
    const std::string buyer = Utf8ToGbk(buyerUtf8);
    // The limit applies to the GBK bytes that are sent, not to the UTF-8 input, where a Chinese
    // character usually takes three bytes instead of two.
    if (buyer.size() > kBuyerNameBytes) return 1;
    CMSG_CLIENT_ITEM_TRADE_SELL body;
    for (const CGameItem& item : m_items)
        if (item.IsValid()) body.m_vecItemIds.push_back(item.m_data.m_nGuid);
    body.m_nValue = 1;
    body.m_nId = static_cast<uint64_t>(static_cast<int64_t>(price));
    body.m_strText = buyer;
    SendGameMessage(1602060, nullptr, &body);
    return 0;
}

void ZRTrade::ClearSellItem() {
    for (CGameItem& item : m_items) item.Clear();
}

void ZRTrade::BackItemToBag() {
    ItemHost& host = GetItemHost();
    // Without the main module or a local player nothing is touched, so the items stay in the sell
    // records and a later call can still return them.
    if (!host.HasMainModule() || !host.HasLocalPlayer()) return;
    // The bag is filled before anything is cleared, because the records must still hold their
    // items when they are handed over.
    for (CGameItem& item : m_items)
        if (item.IsValid()) ZRItem::AddItemToBag(item);
    m_sell.ClearAll();
    // A sell slot not bound to a button keeps its record: never leave an item
    // both in the bag and ready to be offered again.
    ClearSellItem();
}

// Each code decides what becomes of the offered items. Success drops them, codes 6 and 17 drop
// them and request a bag refresh, and all others, unknown codes included, put them back in the
// bag.
void ZRTrade::OnSellResult(int32_t code) {
    enum { kBack, kEmpty, kEmptyRefresh } then = kBack;
    const char* text = nullptr;
    switch (code) {
        case 0: text = "[寄售成功]"; then = kEmpty; break;
        case 1: text = "[寄售失败] 买家名字错误"; break;
        case 2: text = "[寄售失败] 在买家黑名单中"; break;
        case 3: text = "[寄售失败] 出售元宝小于买家设置值"; break;
        case 4: text = "[寄售失败] 玩家等级小于买家设置值"; break;
        case 5: text = "[寄售失败] 买家未开通元宝交易"; break;
        case 6: text = "[寄售失败] 上架物品ID错误"; then = kEmptyRefresh; break;
        case 8: text = "[寄售失败] 手续费不足"; break;
        case 9: text = "[寄售失败] 买家名字错误"; break;
        case 10: text = "[寄售失败] 买家已在黑名单"; break;
        case 11: text = "[寄售失败] 上架单数超上限"; break;
        case 17: text = "[寄售失败] 请勿重复出售"; then = kEmptyRefresh; break;
        default: break;
    }
    if (text != nullptr) Notify(text);
    if (then == kBack) {
        BackItemToBag();
        return;
    }
    ClearSellItem();
    m_sell.RefreshAll();
    if (then == kEmptyRefresh) {
        GetItemHost().SendBagRefresh(0);
        return;
    }
    if (m_nListKind == kSellingList) {
        // The request page is set before the script is called, so that a query made from there
        // asks for the first page.
        m_nRequestPage = 1;
        TradeCall(kTradeReQuery, {kSellingList});
    }
}

// ---- settings and blacklist -----------------------------------------------------

std::string ZRTrade::GetConfig() const {
    nlohmann::json json = nlohmann::json::object();
    json["限制卖家等级"] = m_wSellerLevelLimit;
    json["保护元宝下限"] = m_wProtectedBound;
    return JsonDumpText(json);
}

void ZRTrade::SendChangeSetup(int32_t level, int32_t protectedBound) {
    // The full arguments against the stored values: a value beyond 16 bits is a change.
    if (level == int32_t(m_wSellerLevelLimit) && protectedBound == int32_t(m_wProtectedBound)) return;
    CMSG_CLIENT_ITEM_TRADE_SETUP body;
    body.m_nSettingB = static_cast<uint64_t>(static_cast<int64_t>(protectedBound));
    body.m_nSettingA = static_cast<int16_t>(level);
    SendGameMessage(1602068, nullptr, &body);
}

// Asks only while the current kind is 4 to 6, the same kinds for which OnSetup reports to the
// script.
void ZRTrade::QueryConfig() {
    if (m_nListKind >= 4 && m_nListKind <= 6) SendGameMessage(1602067, nullptr, nullptr);
}

// Returns 0 when sent, 1 when the name is too long and 2 when it is empty. The length is measured
// after conversion, in GBK bytes. The local list does not change here; OnSetup replaces it when
// new data comes.
int32_t ZRTrade::AddToBlackList(const std::string& nameUtf8) {
    if (nameUtf8.empty()) return 2;
    CMSG_CLIENT_ITEM_TRADE_ADD_BLACKLIST body;
    body.m_strName = Utf8ToGbk(nameUtf8);
    if (body.m_strName.size() >= kBuyerNameBytes) return 1;
    SendGameMessage(1602069, nullptr, &body);
    return 0;
}

void ZRTrade::DelFromBlackList(const std::string& nameUtf8) {
    if (nameUtf8.empty()) return;
    CMSG_CLIENT_ITEM_TRADE_DEL_BLACKLIST body;
    body.m_strName = Utf8ToGbk(nameUtf8);
    SendGameMessage(1602070, nullptr, &body);
}

bool ZRTrade::ChangeBlackPage(bool forward) {
    const int64_t page = int64_t(m_nBlackPage) + (forward ? 1 : -1);
    if (page == 0 || page > m_nBlackPageCount) return false;
    m_nBlackPage = static_cast<int32_t>(page);
    return true;
}

std::string ZRTrade::GetBlackData() const {
    if (m_nBlackPageCount == 0) return "{}";
    const int64_t perPage = TradeBlackPerPage();
    // With 23 names at 10 per page, page 3 starts at 20 and ends at min(23, 30) = 23, giving three
    // names. The arithmetic is in 64 bits so a large page size cannot overflow it.
    const int64_t first = perPage * (int64_t(m_nBlackPage) - 1);
    const int64_t end = std::min<int64_t>(static_cast<int64_t>(m_blacklist.size()), first + perPage);
    nlohmann::json json = nlohmann::json::object();
    json["当前页"] = std::to_string(m_nBlackPage);
    json["总页数"] = std::to_string(m_nBlackPageCount);
    nlohmann::json names = nlohmann::json::array();
    for (int64_t i = std::max<int64_t>(first, 0); i < end; ++i) names.push_back(GbkToUtf8(m_blacklist[size_t(i)].second));
    json["数量"] = names.size();
    json["数据"] = std::move(names);
    return JsonDumpText(json);
}

// Takes over the settings and the whole blacklist whatever page is open, and calls the script only
// for kinds 4 to 6. The second value is 1 for an empty blacklist page and 2 otherwise, matching
// the empty and filled results of UpdatePages.
void ZRTrade::OnSetup(const CMSG_MS_ITEM_TRADE_SETUP& setup) {
    m_wSellerLevelLimit = setup.m_wValue;
    m_wProtectedBound = static_cast<uint16_t>(setup.m_nId);
    m_blacklist = setup.m_vecEntries;
    m_nBlackPageCount = TradePagesFor(static_cast<int64_t>(m_blacklist.size()), TradeBlackPerPage());
    if (m_nListKind < 4 || m_nListKind > 6) return;
    TradeCall(kTradeUpdateData, {m_nListKind, m_nListKind == kBlackPage && m_nBlackPageCount == 0 ? 1 : 2});
}

void ZRTrade::OnBlacklistResult(int32_t code) {
    switch (code) {
        case 0:
            Notify("黑名单已更新");
            // The local copy is not edited on success; the script is told to query the blacklist
            // page again.
            TradeCall(kTradeReQuery, {kBlackPage});
            break;
        case 1:
        case 9: Notify("玩家不存在"); break;
        case 10: Notify("玩家已在黑名单中"); break;
        case 18: Notify("玩家不在黑名单中或者玩家不存在"); break;
        default: break;
    }
}

// ---- window placement -----------------------------------------------------------

void ZRTrade::OpenBag() {
    // Places the trade window and the bag next to it; if a window or a size is not available,
    // nothing is moved or opened.
    ItemHost& host = GetItemHost();
    fairygui::GObject* sell = m_pSellComp.ptr();
    if (!host.HasMainModule() || !host.HasLocalPlayer() || sell == nullptr) return;
    float width = 0, height = 0, tw = 0, th = 0;
    if (!host.GetBlockWindowSize(kTradeWindow, tw, th) || !host.GetGameWindowSize(width, height)) return;
    // Centres the trade window and the sell panel as one block, but never left of the screen edge.
    // A game width of 1280, trade window of 400 and panel of 300 give (1280 - 702) / 2 = 289, and
    // the bag then goes to 289 + 400 + 8 = 697.
    const float x = std::max(0.0f, (width - (sell->getWidth() + tw + 2)) * 0.5f);
    host.SetBlockWindowPos(kTradeWindow, std::round(x), 180);
    host.OpenBagWindow();
    // A visible sell panel pushes the bag down by its height: 250 puts it at 180 + 5 + 250 = 435.
    // A hidden one adds nothing here, though its width still counts in the centring.
    const float h = sell->isVisible() ? std::round(sell->getHeight()) : 0.0f;
    host.PlaceBagWindow(static_cast<int32_t>(std::lround(x + tw + 8)), static_cast<int32_t>(std::lround(180 + 5 + h)));
}
