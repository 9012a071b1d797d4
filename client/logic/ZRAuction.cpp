/*
 * Runs the client side of the auction house: it sends the list, search, sell, take-down, bid and
 * buy requests, keeps the page last received and hands the window JSON texts and item slots.
 * QueryItem asks for m_nQueryPage under m_nQueryMode; the reply ends in InstallList, which drops
 * it if the mode has changed and otherwise replaces m_items, the vector that record indexes refer
 * to. List slots point at items inside m_items, so they are cleared before it changes. Operator
 * item 0 is a copy of the record looked at, operator item 1 the item to sell. Sending a request
 * changes none of this state; OnAuctionResult does so when the server answers.
 */
#include "logic/ZRAuction.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/ZREngineServices.h"
#include "core/ZRText.h"
#include "logic/ItemHost.h"
#include "logic/ItemRequests.h"
#include "fairygui/GButton.h"
#include "fairygui/UIEventType.h"
#include "logic/ZRItem.h"
#include "logic/ZRJsonText.h"
#include "logic/ZRRank.h"
#include "logic/ZRShopCompareTips.h"
#include "messages/MessageHelpers.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "ui/UIItemComp.h"

namespace {
constexpr const char* kAuctionWindow = "拍卖行";
constexpr const char* kAuctionNoItem = "请放入物品...";
constexpr uint16_t kAuctionAttrCanAuction = 17;

// Shared by GetItemInfo and MakeItemInfo, so both give the script the same keys. Prices are
// written as strings while the currency stays a number, and a reader has to keep to those types.
nlohmann::json AuctionPrices(const AuctionItem& r) {
    nlohmann::json json = nlohmann::json::object();
    json["货币类型"] = r.m_nCurrencyType;
    json["当前竞价"] = std::to_string(r.m_nCurBid);
    json["起拍价"] = std::to_string(r.m_nStartPrice);
    json["一口价"] = std::to_string(r.m_nBuyoutPrice);
    return json;
}

// Attribute 17 of the item's own template: only there, never the instance's.
const tagItemAttr* AuctionTemplateAttr(const CGameItem& item) {
    const tagItemTemplate* tpl = item.GetTemplate();
    if (tpl == nullptr) return nullptr;
    // The first match wins if the attribute is listed twice. The result points into the template's
    // own list, so it is for immediate use and not for keeping.
    for (const tagItemAttr& a : tpl->m_vecAttrs)
        if (a.m_wType == kAuctionAttrCanAuction) return &a;
    return nullptr;
}

void AuctionBox(const std::string& text) { GetItemHost().ShowDialogBox(text, 10, nullptr); }

void AuctionCallRemind(int32_t value) { GetItemHost().CallLuaFunctionInts("WindowAuctionCheckRemind", {value}, nullptr); }
}  // namespace

// The count of 2 has to match m_operatorItems: CreateOperatorItemBox checks its index against the
// slots and then uses it on the items.
ZRAuction::ZRAuction() : ZRService(nullptr), m_operatorSlots(2, "拍卖行操作格子"), m_listSlots(kPageSize, "拍卖行格子") {}

// The list slots point into the records: let go of them before the records go.
ZRAuction::~ZRAuction() { m_listSlots.ClearAll(); }

// The bounds check behind the record calls: a negative index or one past the page gives null,
// which each caller turns into its own answer. The pointer leads into m_items and must not outlive
// the next installed list.
const AuctionItem* ZRAuction::Record(int32_t index) const {
    return index >= 0 && size_t(index) < m_items.size() ? &m_items[size_t(index)] : nullptr;
}

// ---- availability and opening ---------------------------------------------------

bool ZRAuction::IsServiceOpen() {
    // Missing settings count as the switch being off. The switch is tested before the server's
    // flag, so with both off the player sees one box, the one for the switch.
    ZRSettings* settings = zrsvc::Settings();
    if (settings == nullptr || !settings->m_clientSetup.AuctionButton) {
        AuctionBox("功能未开放！");
        return false;
    }
    if (m_bServiceOpen) return true;
    AuctionBox("服务未开放！");
    return false;
}

void ZRAuction::ToggleShow() {
    if (IsServiceOpen()) GetItemHost().ShowBlockWindow(kAuctionWindow, -1, std::string());
}

void ZRAuction::OpenFromServer(int32_t value) {
    if (!IsServiceOpen()) return;
    // Stored before the window is shown, so that a script running as the window opens already
    // finds the value.
    if (value == 1)
        if (ValueSystem* values = ValueSystem::GetInstance()) values->SetInt("TEMP-拍卖行-服务器打开页", 3, 0);
    GetItemHost().ShowBlockWindow(kAuctionWindow, value, std::string());
}

// ---- queries and pages ----------------------------------------------------------

void ZRAuction::SetRemindType(int32_t mode, int32_t value) {
    // Sends nothing and leaves the page as it is; the caller still has to query. The kind codes
    // are the list kinds OnAuctionItems expects back, 1 for mode 0 and 2 for mode 1. Modes 2 and 3
    // get 0, and their requests do not carry it.
    m_nQueryMode = mode;
    m_nFilterValue = value;
    m_nKindCode = mode == 0 ? 1 : mode == 1 ? 2 : 0;
}

// Pages count from 1 in this class and from 0 in the requests, so page 3 goes out as 2 and page 0
// as -1. The text and the flag matter in modes 0 and 1 alone, where an empty text asks for the
// plain list instead of a search.
void ZRAuction::QueryItem(const std::string& text, bool flag) {
    switch (m_nQueryMode) {
        case 0:
        case 1:
            if (text.empty()) {
                CMSG_CLIENT_AUCTION_GET_ITEMS body;
                body.m_dwCategory = static_cast<uint32_t>(m_nFilterValue);
                body.m_nSubCategory = m_nKindCode;
                body.m_byFlag = flag ? 1 : 0;
                body.m_nPage = m_nQueryPage - 1;
                SendGameMessage(1602048, nullptr, &body);
            } else {
                CMSG_CLIENT_AUCTION_SEARCH_ITEMS body;
                body.m_dwCategory = static_cast<uint32_t>(m_nFilterValue);
                body.m_nSubCategory = m_nKindCode;
                body.m_byFlag = flag ? 1 : 0;
                body.m_nPage = m_nQueryPage - 1;
                // Scripts pass UTF-8, the message carries GBK.
                body.m_strSearch = Utf8ToGbk(text);
                SendGameMessage(1602051, nullptr, &body);
            }
            break;
        case 2: {
            CMSG_CLIENT_AUCTION_GET_MY_INVOLVED_ITEMS body;
            body.m_nPage = m_nQueryPage - 1;
            SendGameMessage(1602047, nullptr, &body);
            break;
        }
        case 3:
            // Has no body and so no page number: InstallList picks the page out of the full reply.
            SendGameMessage(1602046, nullptr, nullptr);
            break;
        default:
            break;
    }
}

// With the total at 0, GetPageInfo returns an empty text and ChangePage finds no page in either
// direction until a list arrives. The records and the time gap stay as they are.
void ZRAuction::ResetPage() {
    m_nCurPage = 1;
    m_nTotalPages = 0;
    m_nQueryPage = 1;
}

// Chooses the page to ask for and no more: the caller sends the query, and m_nCurPage follows once
// the list is installed. A granted change at tick 1000 blocks the next one until 1200; a refusal
// with 2 does not start the gap.
int32_t ZRAuction::ChangePage(bool forward) {
    const uint32_t tick = GetItemHost().GetFrameTime();
    if (tick < m_nNextPageChange) return 1;
    const int64_t page = int64_t(m_nCurPage) + (forward ? 1 : -1);
    // Page 0 needs its own test because 0 is not greater than any total. A negative page turns
    // into a huge unsigned number and fails the second test.
    if (page == 0 || static_cast<uint32_t>(page) > static_cast<uint32_t>(m_nTotalPages)) return 2;
    m_nQueryPage = static_cast<int32_t>(page);
    m_nNextPageChange = tick + kPageGapMs;
    return 0;
}

// Shares its time gap with ChangePage. Negative pages become 0, which passes the range test
// whatever the total is and which InstallList later turns into the last page.
int32_t ZRAuction::SetQueryPage(int32_t page) {
    const uint32_t tick = GetItemHost().GetFrameTime();
    if (tick < m_nNextPageChange) return 1;
    if (page <= 0) page = 0;
    if (static_cast<uint32_t>(page) > static_cast<uint32_t>(m_nTotalPages)) return 2;
    m_nQueryPage = page;
    m_nNextPageChange = tick + kPageGapMs;
    return 0;
}

std::string ZRAuction::GetPageInfo() const {
    if (m_nTotalPages == 0) return std::string();
    nlohmann::json json = nlohmann::json::object();
    json["总页数"] = std::to_string(m_nTotalPages);
    json["当前页"] = std::to_string(m_nCurPage);
    return JsonDumpText(json);
}

// ---- lists ----------------------------------------------------------------------

void ZRAuction::OnAuctionItems(const CMSG_MS_AUCTION_ITEMS& message) {
    // Kinds other than 1 and 2 leave the mode at -1 and are ignored. A negative total is raised to
    // 0 and therefore empties the page.
    int32_t mode = -1;
    if (message.m_nListKind == 1) mode = 0;
    else if (message.m_nListKind == 2) mode = 1;
    if (mode < 0) return;
    InstallList(mode, std::max(message.m_nTotal, 0), message.m_vecItems);
}

void ZRAuction::InstallList(int32_t mode, int32_t total, const std::vector<AuctionItem>& records) {
    // A late reply for a mode the player has already left must not overwrite the list of the new
    // mode.
    if (mode != m_nQueryMode) return;
    // Has to come before m_items is touched: the slots point at items inside that vector, and
    // replacing it would leave them pointing at destroyed ones. They stay empty until
    // CreateListItemBox binds them again.
    m_listSlots.ClearAll();
    if (total > 0) {
        // Rounds up, so 45 items give (45 + 19) / 20 = 3 pages. The sum is taken in 64 bits
        // because a total near the int32 limit would overflow.
        const int32_t pages = static_cast<int32_t>((int64_t(total) + kPageSize - 1) / kPageSize);
        // Page 0 stands for the last page, and a page past the end falls back to it too, for
        // example when the list has become shorter since the request.
        if (m_nQueryPage == 0 || m_nQueryPage >= pages) m_nQueryPage = pages;
        m_nCurPage = m_nQueryPage;
        m_nTotalPages = pages;
        if (mode == 3 && pages != 1) {
            // The reply holds all own items: the current page is cut out of it.
            const int64_t first = (int64_t(m_nCurPage) - 1) * kPageSize;
            // Page 3 of 45 items runs from 40 up to the smallest of 60, 45 and the number of
            // records received. The last bound keeps a total larger than the list from reading
            // past its end.
            const int64_t end = std::min<int64_t>({int64_t(m_nCurPage) * kPageSize, int64_t(total),
                                                   static_cast<int64_t>(records.size())});
            m_items.clear();
            for (int64_t i = std::max<int64_t>(first, 0); i < end; ++i) m_items.push_back(records[size_t(i)]);
        } else {
            m_items = records;
        }
    } else {
        m_nCurPage = 1;
        m_nTotalPages = 0;
        m_nQueryPage = 1;
        m_items.clear();
    }
    // Raised for an emptied list as well, and last, so that whoever reacts to it reads the
    // finished page state.
    GetItemHost().TriggerUpdateCxx("拍卖行/商品列表");
}

// ---- texts ----------------------------------------------------------------------

std::string ZRAuction::FormatRemainingTime(int64_t expiry, int64_t serverNowMs) {
    // The expiry is in seconds and the server clock in milliseconds.
    const int64_t d = expiry - serverNowMs / 1000;
    if (d <= 0) return "已过期";
    // Hours are not folded into days: 90061 seconds give 25 hours, 1 minute and 1 second, shown as
    // 25:01:01.
    const int64_t hours = d / 3600, minutes = (d - hours * 3600) / 60, seconds = d % 60;
    return fmt::format("{}:{:02}:{:02}", hours, minutes, seconds);
}

std::string ZRAuction::GetExpiredTime(int32_t index) const {
    const AuctionItem* r = Record(index);
    // Without a record the expiry is 0, so a bad index reads as expired.
    return FormatRemainingTime(r != nullptr ? r->m_nExpireTime : 0, GetItemHost().GetServerTimeMs());
}

std::string ZRAuction::GetItemInfo(int32_t index) const {
    const AuctionItem* r = Record(index);
    if (r == nullptr) return std::string();
    nlohmann::json json = AuctionPrices(*r);
    json["商品名称"] = r->m_item.GetName();
    json["剩余时间"] = GetExpiredTime(index);
    // Records hold both names in GBK, but the JSON library needs UTF-8 and throws on other bytes
    // when it writes the text.
    json["拍卖人"] = GbkToUtf8(r->m_strSeller);
    json["竞价玩家"] = GbkToUtf8(r->m_strBidder);
    return JsonDumpText(json);
}

std::string ZRAuction::GetAllItemInfo() const {
    if (m_items.empty()) return std::string();
    nlohmann::json all = nlohmann::json::array();
    // Each text is parsed back so that the array holds objects, not quoted strings. With
    // exceptions switched off, a text that does not parse becomes a discarded value instead of
    // throwing.
    for (int32_t i = 0; i < GetItemCount(); ++i) all.push_back(nlohmann::json::parse(GetItemInfo(i), nullptr, false));
    return JsonDumpText(all);
}

// Works through slot 0, which CreateOperatorItemBox must have bound to operator item 0. Without
// that slot nothing is copied, yet the prices are still returned.
std::string ZRAuction::MakeItemInfo(int32_t index) {
    const AuctionItem* r = Record(index);
    if (r == nullptr) return std::string();
    if (UIItemComp* slot = m_operatorSlots.At(0)) {
        CGameItem copy = r->m_item;
        UIItemComp::SetItem(slot, &copy, -1);  // the slot copies into the operator item it points at
        RefreshOperatorText(0);
    }
    return JsonDumpText(AuctionPrices(*r));
}

// Reads the item through the slot's component, so the placeholder name appears while the slot has
// not been created. Both slots write the same name value, and the one refreshed last is what the
// window shows.
void ZRAuction::RefreshOperatorText(int32_t slot) {
    if (slot < 0 || slot > 1) return;
    const UIItemComp* comp = m_operatorSlots.At(slot);
    const CGameItem* item = comp != nullptr ? comp->GetItem() : nullptr;
    const bool shown = IsGameItemValid(item);
    // The hint concerns the sell slot alone. It covers bound items, which SellItem refuses with
    // 32, and items whose CanAuction is false.
    const bool hint = slot == 1 && shown && (!item->CanAuction() || item->IsBound());
    if (ValueSystem* values = ValueSystem::GetInstance()) {
        values->SetString("TEMP-拍卖行-操作商品名称", shown ? item->GetName() : std::string(kAuctionNoItem), 0);
        values->SetBool("TEMP-拍卖行-上架错误提示", hint, 0);
    }
    GetItemHost().TriggerUpdateCxx("拍卖行/操作商品名称");
    GetItemHost().TriggerUpdateCxx("拍卖行/上架商品提示");
}

// ---- selling, bidding, buying ---------------------------------------------------

int32_t ZRAuction::SellItem(int32_t currency, int32_t start, int32_t buyout) {
    // Currency and prices are tested before the item, so a wrong price is reported even while the
    // sell slot is empty.
    if (currency < 1 || currency > 10) return 31;
    if (start < 0) return 33;
    if (buyout <= start) return 34;
    const CGameItem& item = m_operatorItems[1];
    if (!item.IsValid()) return 30;
    if (item.IsBound()) return 32;
    const tagItemAttr* attr = AuctionTemplateAttr(item);
    // Value 1 must not be 0, and value 2 names the one currency allowed, with 0 for no limit.
    // Values (1, 0) pass in every currency; (1, 2) pass in currency 2 and give 41 when currency 1
    // is asked.
    if (attr == nullptr || attr->m_nValue1 == 0 || (attr->m_nValue2 != 0 && attr->m_nValue2 != currency))
        return 40 + currency;
    CMSG_CLIENT_AUCTION_PUT_INTO body;
    body.m_nItemId = item.m_data.m_nGuid;
    body.m_nValue = item.GetTemplate() != nullptr ? item.m_data.m_nCount : 0;
    body.m_nCurrencyType = currency;
    body.m_nStartPrice = start;
    body.m_nBuyoutPrice = buyout;
    // The item stays in the sell slot for now; OnAuctionResult clears it when the server confirms
    // this request.
    SendGameMessage(1602044, nullptr, &body);
    return 0;
}

void ZRAuction::TakeDownItem(int32_t index) {
    const AuctionItem* r = Record(index);
    if (r == nullptr) return;
    CMSG_CLIENT_AUCTION_PULL_OUT body;
    body.m_nItemId = r->m_item.m_data.m_nGuid;
    SendGameMessage(1602045, nullptr, &body);
}

// The shared tail of bidding and buying: player, own sale, money.
int32_t ZRAuction::BidChecks(const AuctionItem& r, int32_t price) {
    ItemHost& host = GetItemHost();
    if (!host.HasLocalPlayer()) return 1000;
    // Tested before the money, so a seller who is also short of money gets 2. The name is
    // converted from GBK for the comparison.
    if (ZRRank::IsMe(GbkToUtf8(r.m_strSeller))) return 2;
    if (r.m_nCurrencyType >= 1 && r.m_nCurrencyType <= 10 && int64_t(price) > host.GetPlayerMoney(r.m_nCurrencyType))
        return 1;
    return 0;
}

int32_t ZRAuction::BiddingItem(int32_t index, int32_t price) {
    const AuctionItem* r = Record(index);
    if (r == nullptr) return 1005;
    // Money compares in 64 bits: current price + 1 never wraps.
    const int64_t lowest = int64_t(r->m_nCurBid) + (r->m_strBidder.empty() ? 0 : 1);
    // With the current price at 100, a first bid may be 100, but once somebody has bid it takes
    // 101.
    if (int64_t(price) < lowest) return 11;
    // A bid equal to the buyout price passes.
    if (price > r->m_nBuyoutPrice) return 12;
    if (const int32_t code = BidChecks(*r, price)) return code;
    CMSG_CLIENT_AUCTION_BID_ITEM body;
    body.m_nItemId = r->m_item.m_data.m_nGuid;
    body.m_nBid = price;
    SendGameMessage(1602049, nullptr, &body);
    return 0;
}

int32_t ZRAuction::BuyItem(int32_t index) {
    const AuctionItem* r = Record(index);
    if (r == nullptr) return 1005;
    // The money is held against the buyout price. The request itself carries the item id and no
    // price.
    if (const int32_t code = BidChecks(*r, r->m_nBuyoutPrice)) return code;
    CMSG_CLIENT_AUCTION_BUY_ITEM body;
    body.m_nItemId = r->m_item.m_data.m_nGuid;
    SendGameMessage(1602050, nullptr, &body);
    return 0;
}

// ---- results --------------------------------------------------------------------

void ZRAuction::OnAuctionResult(const CMSG_MS_AUCTION_CODE& result) {
    CGameItem& sell = m_operatorItems[1];
    switch (result.m_nResult) {
        case 0:
            // m_nRequest is the id of the request being answered, which is how one success code
            // serves selling, taking down, bidding and buying.
            if (result.m_nRequest == 1602044) {
                // The player may have put another item into the slot before the answer came, so it
                // is emptied only on a matching id. The item does not go back to the bag here,
                // since it is now up for sale.
                if (ItemMatchesId(sell, result.m_nItemId)) {
                    sell.Clear();
                    RefreshOperatorText(1);
                }
                AuctionCallRemind(3);
            } else if (result.m_nRequest == 1602045) {
                AuctionCallRemind(3);
            } else if (result.m_nRequest == 1602049 || result.m_nRequest == 1602050) {
                if (UIItemComp* slot = m_operatorSlots.At(0)) slot->ClearItem(true);
                RefreshOperatorText(0);
                AuctionBox(result.m_nRequest == 1602049 ? "竞拍成功" : "拍卖成功");
                AuctionCallRemind(0);
            }
            break;
        case 4: AuctionBox("背包空间不足"); break;
        case 5: AuctionBox("负重不够"); break;
        case 6: AuctionBox("金钱不足"); break;
        case 7:
            AuctionBox("该物品不可拍卖");
            if (ItemMatchesId(sell, result.m_nItemId)) {
                // Returned before clearing, because Clear wipes the very item that is being handed
                // over. The id check above keeps a different item in its slot.
                ZRItem::AddItemToBag(sell);
                sell.Clear();
                RefreshOperatorText(1);
            }
            break;
        default:
            break;
    }
}

// ---- the window's slots ---------------------------------------------------------

void ZRAuction::CreateOperatorItemBox(int32_t index, fairygui::GButton* button) {
    if (button == nullptr || !m_operatorSlots.IsValidIndex(index)) return;
    UIItemComp* slot = UIItemComp::create(button, kSlotKind);
    if (slot == nullptr) return;
    slot->m_nSlotNumber = index;
    m_operatorSlots.Set(index, slot);  // releases the component the slot held
    // Pointed at the operator item first; only then does the slot own it.
    UIItemComp::SetItem(slot, &m_operatorItems[index], -1);
    slot->m_bHasItemRecord = true;
    slot->RefreshView();
    TakeSlotCell(button);
    // The listeners capture this object and a copy of the index, so the object has to outlive
    // them.
    SetSlotListener(button, fairygui::UIEventType::RollOver, this,
                    [this, index](fairygui::EventContext*) { ShowOperatorItemTips(index); });
    SetSlotListener(button, fairygui::UIEventType::RollOut, this, [this](fairygui::EventContext*) { HideItemTips(); });
    SetSlotListener(button, fairygui::UIEventType::Click, this,
                    [this, index](fairygui::EventContext*) { OnOperatorSlotClick(index); });
}

void ZRAuction::CreateListItemBox(int32_t index, fairygui::GButton* button) {
    if (button == nullptr || !m_listSlots.IsValidIndex(index)) return;
    UIItemComp* slot = m_listSlots.At(index);
    if (slot != nullptr) {
        // Drops the previous item first, so that a reused slot with no record on the new page does
        // not go on showing the old one.
        slot->ClearItem(true);
        // Bound again to another button: the one component moves onto it.
        if (slot->GetComponent() != button) slot->Layout(button, kSlotKind);
    } else {
        slot = UIItemComp::create(button, kSlotKind);
        if (slot == nullptr) return;
        slot->m_nSlotNumber = index;
        m_listSlots.Set(index, slot);
    }
    // Only records on the page are shown; a slot past them stays empty.
    if (size_t(index) < m_items.size()) UIItemComp::SetItem(slot, &m_items[size_t(index)].m_item, -1);
    TakeSlotCell(button);
    SetSlotListener(button, fairygui::UIEventType::RollOver, this,
                    [this, index](fairygui::EventContext*) { ShowListItemTips(index); });
    SetSlotListener(button, fairygui::UIEventType::RollOut, this, [this](fairygui::EventContext*) { HideItemTips(); });
}

void ZRAuction::UpdateListItemBox() {
    // Redraws the slots that have a record and binds nothing: after a new list, CreateListItemBox
    // has to run first.
    const int32_t n = std::min<int32_t>(kPageSize, GetItemCount());
    for (int32_t i = 0; i < n; ++i)
        if (UIItemComp* slot = m_listSlots.At(i)) slot->RefreshView();
}

void ZRAuction::UpdateOperatorItemBox() { m_operatorSlots.RefreshAll(); }

// Hands the unsold item back to the bag. The text is refreshed even when the slot was already
// empty, which puts the placeholder name back.
void ZRAuction::BackSellItem() {
    CGameItem& sell = m_operatorItems[1];
    if (sell.GetTemplate() != nullptr) {
        ZRItem::AddItemToBag(sell);
        sell.Clear();
    }
    RefreshOperatorText(1);
}

void ZRAuction::ShowListItemTips(int32_t index) {
    if (index < 0 || index >= m_listSlots.GetCount()) return;
    const UIItemComp* slot = m_listSlots.At(index);
    if (slot != nullptr && IsGameItemValid(slot->GetItem())) ShowCompareItemTips(*slot->GetItem(), kSlotKind);
}

void ZRAuction::ShowOperatorItemTips(int32_t index) {
    if (index < 0 || index >= m_operatorSlots.GetCount()) return;
    const UIItemComp* slot = m_operatorSlots.At(index);
    if (slot != nullptr && IsGameItemValid(slot->GetItem())) ShowCompareItemTips(*slot->GetItem(), kSlotKind);
}

void ZRAuction::HideItemTips() {
    if (ZRItem* items = ZRItem::GetInstance()) items->HideItemTipsOf(kSlotKind);
}

void ZRAuction::OnOperatorSlotClick(int32_t index) {
    // Slot 0 merely displays the record looked at; clicks act on the sell slot alone.
    if (index != 1) return;
    ItemHost& host = GetItemHost();
    CGameItem& sell = m_operatorItems[1];
    const CGameItem* carried = host.GetCarriedItem();
    const bool carrying = IsGameItemValid(carried);
    // Picking up: the host gets the item before Clear wipes it, and source kind 39 lets the next
    // click recognise where it came from.
    if (sell.IsValid() && !carrying) {
        host.SetMovingItem(sell, kSlotKind, -1);
        sell.Clear();
        RefreshOperatorText(1);
        return;
    }
    if (!carrying) return;
    const int32_t source = host.CarriedSourceType();
    // The carried item was taken from this slot, so the host puts it back by itself and nothing is
    // copied here.
    if (source == kSlotKind) {
        host.RestoreMovingItem();
        RefreshOperatorText(1);
        return;
    }
    // Source 0 is the bag; items carried from elsewhere are refused without a message.
    if (source != 0) return;
    if (sell.IsValid()) {
        // The swapped-out item is carried as if it came from the bag, with its own slot byte.
        CGameItem incoming = *carried;
        // Swaps with a local copy because the carried item belongs to the host. Afterwards the
        // sell slot has the new item and the copy has the old one, which goes onto the cursor.
        SwapGameItems(sell, incoming);
        host.SetMovingItem(incoming, 0, incoming.m_bySlot);
    } else {
        // Copied before the cursor is cleared, since carried points at the host's item.
        sell.CopyFrom(carried);
        host.ClearMovingItem();
    }
    RefreshOperatorText(1);
}

void ZRAuction::OpenBag() {
    ItemHost& host = GetItemHost();
    if (!host.IsBlockWindowShowing(kAuctionWindow)) return;
    // Opened before measuring, because the layout below needs the bag's size; if a size is not
    // available both windows stay where they are.
    host.ShowBlockWindow("背包", 1, std::string());
    float w = 0, h = 0, aw = 0, ah = 0, bw = 0, bh = 0;
    if (!host.GetGameWindowSize(w, h) || !host.GetBlockWindowSize(kAuctionWindow, aw, ah) ||
        !host.GetBlockWindowSize("背包", bw, bh))
        return;
    // Centres the two windows and a gap of 10 between them as one block.
    const float x = (w - aw - bw - 10) * 0.5f;
    const float tall = std::max(ah, bh);
    // The block is as high as the taller window. The auction window sits at its top and the bag at
    // its bottom: with heights 400 and 300 on a 720 screen, they start at 160 and 260.
    const float y = (h - tall) * 0.5f;
    host.SetBlockWindowPos(kAuctionWindow, std::round(x), std::round(y));
    host.SetBlockWindowPos("背包", std::round(x + aw + 10), std::round(y + tall - bh));
}
