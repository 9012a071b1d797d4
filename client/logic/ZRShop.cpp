/*
 * Keeps the state of an open NPC shop and turns it into requests, goods lists and script texts.
 * QueryGood asks for a page, the reply passes through ApplyTotal to settle the page numbers, then
 * the goods are replaced and the windows told to refresh. Level 0 lists templates, level 1 the
 * single items of the selected template, and BuyConfirm either buys or moves from the first to the
 * second. The shop record received with the goods also decides prices and what may be sold or
 * repaired. Paging and buying share one earliest time for the next request.
 */
#include "logic/ZRShop.h"

#include <algorithm>
#include <charconv>

#include <nlohmann/json.hpp>

#include "core/ZRLog.h"
#include "logic/ItemHost.h"
#include "logic/ItemRequests.h"
#include "logic/ZRBag.h"
#include "logic/ZRShopCompareTips.h"
#include "messages/CBaseMessage.h"
#include "messages/ItemTemplate.h"
#include "messages/MessageIds.h"
#include "messages/MsgTrade.h"
#include "settings/ValueSystem.h"
#include "ui/ZRBlock.h"

namespace {
constexpr int32_t kShopSkillBook = 8;  // EIT_SKILLBOOK
constexpr int32_t kShopConsume = 1;    // EIT_CONSUME
constexpr int32_t kShopAttrSpecial = 6;
constexpr int32_t kShopAttrJobCondition = 257;
constexpr int32_t kShopThrottleMs = 200;
constexpr int32_t kShopAfterBuyMs = 100;

ValueSystem* ShopValues() { return ValueSystem::GetInstance(); }

// A template with an empty name counts as not loaded, so callers have a single null test for both
// cases.
const tagItemTemplate* LoadedShopTemplate(int32_t index) {
    const tagItemTemplate* tpl = FindItemTemplate(index);
    return tpl != nullptr && !tpl->m_strName.empty() ? tpl : nullptr;
}

bool ShopListHas(const std::vector<int32_t>& list, int32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

bool ShopNamesHave(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// The four modes that decide what a shop buys or repairs.
bool ShopModeAccepts(int32_t mode, const std::vector<std::string>& names, const std::vector<int32_t>& types,
                     const CGameItem& item) {
    switch (mode) {
        case 1: return ShopNamesHave(names, item.GetTemplateName());
        case 2: return ShopListHas(types, item.GetItemType());
        case 4: return ShopNamesHave(names, item.GetTemplateName()) || ShopListHas(types, item.GetItemType());
        // Modes outside 1, 2 and 4 accept every item, so their lists are not looked at.
        default: return true;
    }
}

bool ShopModeShows(int32_t mode, const std::vector<std::string>& names, const std::vector<int32_t>& types) {
    switch (mode) {
        case 0: return true;
        case 1: return !names.empty();
        case 2: return !types.empty();
        case 4: return !names.empty() || !types.empty();
        // An unlisted mode hides the offer, unlike in ShopModeAccepts, where it accepts
        // everything. Modes 1, 2 and 4 need at least one entry in a list they use.
        default: return false;
    }
}

// A 32-bit product and a truncating division, as the window shows prices.
int32_t ShopPercentOf(int32_t price, int32_t percent) {
    // The multiplication is done unsigned because signed overflow is undefined. 99 at 50 percent
    // is 4950 and gives 49. 50000000 at 100 percent wraps to 705032704 and gives 7050327.
    const int32_t product = static_cast<int32_t>(static_cast<uint32_t>(price) * static_cast<uint32_t>(percent));
    return product / 100;
}

bool ParseShopItemId(const std::string& text, uint64_t& id) {
    id = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, id);
    // The whole text has to be a number. For "12a" the answer is false although id is already 12;
    // for an empty text id stays 0.
    return ec == std::errc() && ptr == end;
}
}  // namespace

// Returns the record to its state before a reply: m_nValue1 at 0 means that none has been taken
// yet, and the price percentage m_nValue5 starts at 100, so prices are unchanged.
void ClearShopInfo(ShopInfo& info) {
    info.m_nValue1 = 0;
    info.m_vecItems.clear();
    info.m_vecValues1.clear();
    info.m_nValue2 = 0;
    info.m_vecTexts1.clear();
    info.m_vecValues2.clear();
    info.m_nValue3 = 0;
    info.m_vecTexts2.clear();
    info.m_vecValues3.clear();
    info.m_nValue4 = 100;
    info.m_nValue5 = 100;
    info.m_nValue6 = 0;
    info.m_nValue7 = 0;
}

ZRShop::ZRShop() : ZRService(nullptr), m_okSlot(1, "NPC商店OK框") { ClearShopInfo(m_record); }

ZRShop::~ZRShop() = default;

uint32_t ZRShop::GoodsPerPage() {
    ValueSystem* values = ShopValues();
    const int32_t n = values != nullptr ? values->GetInt("CXX-商店货物列表-每页数量") : 0;
    // A missing or non-positive setting falls back to 7, which also keeps ApplyTotal from dividing
    // by zero.
    return n < 1 ? 7u : static_cast<uint32_t>(n);
}

void ZRShop::ClearSelection() {
    m_nSelectedTemplate = -1;
    m_nSelectedItemId = 0;
    m_nSelectedType = kNoType;
    m_strSelectedName.clear();
}

// ---- requests ---------------------------------------------------------------

void ZRShop::QueryGood() {
    // Kinds 0 and 2 need a shop id, kind 1 an NPC id; without it, or with another kind, nothing is
    // sent.
    if (m_nKind == 0 || m_nKind == 2) {
        if (m_nShopId < 1) return;
    } else if (m_nKind == 1) {
        if (m_nNpcId == 0) return;
    } else {
        return;
    }
    if (m_nLevel == 0) {
        CMSG_CLIENT_SHOP_INFO body;
        body.m_nShopId = m_nShopId;
        // The flag is 1 as long as no shop record is held, and 0 once OnShopInfo has stored one.
        body.m_byFlag = m_record.m_nValue1 == 0 ? 1 : 0;
        // Pages count from 1 in this class and from 0 in the request. Kind 2 sends -1 instead of a
        // page.
        body.m_nPage = m_nKind == 2 ? -1 : m_nRequestedPage - 1;
        SendGameMessage(1602178, &m_nNpcId, &body);
    } else if (m_nLevel == 1) {
        if (LoadedShopTemplate(m_nSelectedTemplate) == nullptr) return;
        CMSG_CLIENT_SHOP_ITEM_LIST body;
        body.m_nShopId = m_nShopId;
        body.m_nItemIndex = m_nSelectedTemplate;
        body.m_nPage = m_nRequestedPage - 1;
        SendGameMessage(1602179, &m_nNpcId, &body);
    }
}

// Answers 0 when the page was changed, 1 when it is too early and 2 when there is no such page. It
// sends nothing itself, so a QueryGood has to follow a 0.
int32_t ZRShop::ChangeGoodPage(bool next) {
    const uint32_t tick = GetItemHost().GetFrameTime();
    if (tick < m_nNextRequestTime) return 1;
    const int32_t target = next ? m_nShownPage + 1 : m_nShownPage - 1;
    // Going back from page 1 gives 0. With no pages at all, page 2 is refused as well, since 2 is
    // greater than 0.
    if (target == 0 || static_cast<uint32_t>(target) > m_nPageCount) return 2;
    // Only the requested page moves here; the shown page follows in ApplyTotal when the reply is
    // in.
    m_nRequestedPage = target;
    m_nNextRequestTime = tick + kShopThrottleMs;
    return 0;
}

void ZRShop::ResetPage() {
    m_nRequestedPage = 1;
    m_nShownPage = 1;
    m_nPageCount = 0;
}

void ZRShop::ClearOperatorData() {
    ResetPage();
    // The waiting time goes too, so the next shop can be used at once.
    m_nNextRequestTime = 0;
    m_nShopId = 0;
    m_nNpcId = 0;
    m_nLevel = 0;
    m_nKind = 0;
    ClearSelection();
    ClearShopInfo(m_record);
    m_goods.clear();
    m_pageTemplates.clear();
}

void ZRShop::SetSelectGoodInfo(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= m_goods.size()) {
        ClearSelection();
        return;
    }
    const CGameItem& item = m_goods[static_cast<size_t>(index)];
    // The selection is copied out of the item, so it outlasts a rebuilt goods list, and
    // OnOperatorResult can still find the bought item by its guid.
    m_nSelectedItemId = item.m_data.m_nGuid;
    m_nSelectedTemplate = item.GetTemplateId();
    m_nSelectedType = item.GetItemType();
    m_strSelectedName = item.GetName();
}

// Answers 0 when the purchase was sent, 1 without a usable template, 2 when the bag has no room,
// 999 when called too early and 1000 when it opened the second level instead.
int32_t ZRShop::BuyConfirm() {
    const uint32_t tick = GetItemHost().GetFrameTime();
    if (tick < m_nNextRequestTime) return 999;
    if (LoadedShopTemplate(m_nSelectedTemplate) == nullptr) return 1;
    // Set before the bag is checked, so a purchase refused for lack of room also starts the wait.
    m_nNextRequestTime = tick + kShopThrottleMs;
    if (m_nLevel == 0) {
        ValueSystem* values = ShopValues();
        const bool direct = values != nullptr && values->GetBool("CXX-NPC商店-一级菜单直接购买", true);
        // With direct buying on, skill books, consumables and goods without a name are bought from
        // the first level; everything else opens the list of single items.
        if (direct && (m_nSelectedType == kShopSkillBook || m_nSelectedType == kShopConsume || m_strSelectedName.empty())) {
            // First-level goods are built from templates, so the purchase names the template and
            // no single item.
            m_nSelectedItemId = 0;
        } else {
            // The level has to change before QueryGood, which chooses its request by it, and the
            // reset makes that request ask for page 1.
            m_nLevel = 1;
            ResetPage();
            QueryGood();
            return 1000;
        }
    }
    const tagItemTemplate* tpl = LoadedShopTemplate(m_nSelectedTemplate);
    if (tpl == nullptr) return 1;
    ZRBag* bag = ZRBag::GetInstance();
    // When only IsFull(false) holds, an item whose template has a nonzero m_wQuickBar may still be
    // bought.
    if (bag != nullptr && (bag->IsFull(true) || (bag->IsFull(false) && tpl->m_wQuickBar == 0))) return 2;
    CMSG_CLIENT_SHOP_BUY body;
    body.m_nShopId = m_nShopId;
    body.m_nItemIndex = m_nSelectedTemplate;
    // The amount field carries the shown page counted from 0 when a single item is bought, so page
    // 3 is sent as 2. Without an item id it is 0.
    body.m_nAmount = m_nSelectedItemId == 0 || m_nShownPage == 0 ? 0 : m_nShownPage - 1;
    body.m_nGoodsId = m_nSelectedItemId;
    SendGameMessage(1602180, &m_nNpcId, &body);
    return 0;
}

void ZRShop::QueryBuyBackList() { SendGameMessage(1602194, nullptr, nullptr); }

void ZRShop::Buyback_Sell(const std::string& itemId) {
    if (itemId.empty()) return;
    CMSG_CLIENT_SHOP_SELL body;
    ParseShopItemId(itemId, body.m_nItemId);
    SendGameMessage(1602193, nullptr, &body);
}

void ZRShop::Buyback_Buy(const std::string& itemId) {
    if (itemId.empty()) return;
    // Reuses the ordinary purchase body under another message id; only the goods id is filled in.
    CMSG_CLIENT_SHOP_BUY body;
    ParseShopItemId(itemId, body.m_nGoodsId);
    SendGameMessage(1602192, nullptr, &body);
}

void ZRShop::SendBuy_new(int32_t a, int32_t b) {
    // Both numbers must be positive, otherwise nothing is sent.
    if (a <= 0 || b <= 0) return;
    CMSG_CLIENT_NEWSHOP_BUY body;
    body.m_nShopId = a;
    body.m_nItemIndex = b;
    body.m_nPage = 1;
    SendGameMessage(1602195, nullptr, &body);
}

// ---- replies -----------------------------------------------------------------

void ZRShop::OnNetMessage(int32_t id, CBaseMessage& message) {
    // Without the main module each reply is dropped before it is read.
    if (!GetItemHost().HasMainModule()) return;
    switch (id) {
        case 1703291: {
            CMSG_MS_SHOP_INFO info;
            info.Read(message);
            OnShopInfo(info);
            break;
        }
        case 1703292: {
            CMSG_MS_SHOP_ITEM_LIST list;
            list.Read(message);
            OnShopItemList(list);
            break;
        }
        case 1703293: {
            CMSG_MS_SHOP_OPERATOR_RET ret;
            ret.Read(message);
            OnOperatorResult(ret.m_byOperation, ret.m_byResult);
            break;
        }
        case 1703316:
            // The buy-back list and its results are read only in the buy-back kind,
            // and then change nothing.
            if (m_nKind == 2) {
                CMSG_MS_SHOP_ITEM_LIST list;
                list.Read(message);
            }
            break;
        case 1703317:
            if (m_nKind == 2) {
                CMSG_MS_SHOP_OPERATOR_RET ret;
                ret.Read(message);
            }
            break;
        default:
            LogUnusedMessage("Classes/ZR/Logic/ZRShop", __LINE__, id);
            break;
    }
}

// Settles the page numbers for a new total. False means that the reply was for a page that no
// longer exists and another request is already out, so the caller must leave its goods alone.
bool ZRShop::ApplyTotal(int32_t total) {
    const uint64_t per = GoodsPerPage();
    // Rounds up: 15 goods at 7 per page give (15 + 6) / 7 = 3 pages. The sum is made in 64 bits so
    // that a large total cannot wrap.
    const uint32_t pages = static_cast<uint32_t>((uint64_t(static_cast<uint32_t>(total)) + per - 1) / per);
    if (pages == 0) {
        ResetPage();
        return true;
    }
    m_nPageCount = pages;
    if (static_cast<uint32_t>(m_nRequestedPage) > pages) {
        // If page 3 was asked for and only two pages are left, page 2 becomes the requested one
        // and is fetched at once.
        m_nRequestedPage = static_cast<int32_t>(pages);
        m_nShownPage = static_cast<int32_t>(pages);
        QueryGood();
        return false;
    }
    m_nShownPage = m_nRequestedPage;
    return true;
}

void ZRShop::OnShopInfo(const CMSG_MS_SHOP_INFO& info) {
    // A record already held is replaced only by one with another m_nValue1, so later pages of the
    // same shop leave its prices and lists as they are.
    if (m_record.m_nValue1 == 0 || m_record.m_nValue1 != info.m_goods.m_nValue1) m_record = info.m_goods;
    if (!ApplyTotal(info.m_nValue)) return;
    if (m_nPageCount == 0) {
        m_pageTemplates.clear();
        m_goods.clear();
    } else {
        // The reply brings only template indexes; they are kept because BuildGoodsList reads them
        // from the member.
        m_pageTemplates = info.m_vecNumbers;
        BuildGoodsList();
    }
    RefreshWindows();
}

void ZRShop::BuildGoodsList() {
    m_goods.clear();
    ValueSystem* values = ShopValues();
    const bool filter = values != nullptr && values->GetBool("CXX-NPC商店-过滤非本职业技能书", true);
    const int32_t job = GetItemHost().GetPlayerJob();
    for (int32_t index : m_pageTemplates) {
        const tagItemTemplate* tpl = LoadedShopTemplate(index);
        if (tpl == nullptr) continue;
        CGameItem item;
        item.SetTemplate(tpl);
        if (filter && item.GetItemType() == kShopSkillBook) {
            // A skill book without this attribute has no job condition and stays in the list.
            if (const tagItemAttr* cond = item.FindAttr(kShopAttrJobCondition)) {
                // Each job is one bit of the value: 5, binary 101, admits jobs 0 and 2 and hides
                // the book from job 1. A job outside 0 to 2 sees no book that has the condition.
                if (job < 0 || job > 2 || (cond->m_nValue1 & (int64_t(1) << job)) == 0) continue;
            }
        }
        m_goods.push_back(item);
        // First-level goods stand for a template and not for one item, so they carry no
        // durability.
        if (m_nLevel == 0) m_goods.back().ClearDura();
    }
    // The goods list remembers where the player stood when it came.
    GetItemHost().MarkWalkAwayAnchor(ItemHost::kWalkAnchorShopList);
}

void ZRShop::OnShopItemList(const CMSG_MS_SHOP_ITEM_LIST& list) {
    if (!ApplyTotal(list.m_nValue)) return;
    if (m_nPageCount == 0) {
        m_goods.clear();
        RefreshWindows();
        return;
    }
    // A total above zero with no items leaves the old goods in place, and the windows are not
    // refreshed.
    if (list.m_vecItems.empty()) return;
    m_goods = list.m_vecItems;
    GetItemHost().MarkWalkAwayAnchor(ItemHost::kWalkAnchorShopList);
    RefreshWindows();
}

void ZRShop::OnOperatorResult(uint8_t operation, uint8_t result) {
    ItemHost& host = GetItemHost();
    if (operation == 1) {
        if (m_nLevel != 0 && m_nLevel != 1) return;
        // After a successful purchase of a single item, the item is taken out of the local list by
        // its guid, which saves a request. Only when the list runs empty is the page asked for
        // again.
        if (m_nLevel == 1 && result == 0) {
            auto it = std::find_if(m_goods.begin(), m_goods.end(),
                                   [this](const CGameItem& g) { return g.m_data.m_nGuid == m_nSelectedItemId; });
            if (it != m_goods.end()) m_goods.erase(it);
            if (m_goods.empty()) {
                // Makes the player's next page change or purchase wait; QueryGood does not test
                // this time, so the refill goes out at once.
                m_nNextRequestTime = host.GetFrameTime() + kShopAfterBuyMs;
                QueryGood();
            } else {
                RefreshWindows();
            }
        } else if (result == 2) {
            m_nNextRequestTime = host.GetFrameTime() + kShopAfterBuyMs;
            QueryGood();
        }
        // A script dialog is told of the result whether or not the purchase worked, and only in
        // kind 1.
        if (m_nKind == 1) host.NotifyScriptDlgShopResult(m_nNpcId, result);
    } else if (operation == 2 || operation == 3) {
        if (m_nKind == 1) host.NotifyScriptDlgShopResult(m_nNpcId, result);
    }
}

void ZRShop::RefreshWindows() const {
    ItemHost& host = GetItemHost();
    // Kind 2 gets no goods refresh, only the one for the page numbers.
    if (m_nKind != 2) host.TriggerUpdateCxx("NPC商店/货物列表");
    host.TriggerUpdateCxx("NPC商店/显示页码");
}

// ---- script data ---------------------------------------------------------------

std::string ZRShop::GetGoodInfoData() const {
    if (m_goods.empty()) return std::string();
    nlohmann::json list = nlohmann::json::array();
    const int32_t percent = m_record.m_nValue5;
    for (const CGameItem& item : m_goods) {
        nlohmann::json entry;
        entry["物品GUID"] = std::to_string(item.m_data.m_nGuid);
        entry["道具表索引"] = item.GetTemplateId();
        entry["货物名"] = item.GetName();
        // On the first level the price comes from the template and the durability texts stay
        // empty; on the second both come from the item itself.
        if (m_nLevel == 0) {
            const tagItemTemplate* tpl = item.GetTemplate();
            entry["价格"] = ShopPercentOf(tpl != nullptr ? tpl->m_nPrice : 0, percent);
            entry["当前持久"] = "";
            entry["最大持久"] = "";
        } else {
            entry["价格"] = ShopPercentOf(item.GetPrice(), percent);
            // Durability is stored in thousandths and shown in whole units, rounded down: 7999
            // becomes "7".
            entry["当前持久"] = std::to_string(item.GetDura() / 1000);
            entry["最大持久"] = std::to_string(item.GetMaxDura() / 1000);
        }
        list.push_back(std::move(entry));
    }
    // Bytes that are not valid UTF-8 are replaced in the output; with the default handling dump
    // would throw on them.
    return list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string ZRShop::GetPageInfo() const {
    // No pages gives an empty text, not an empty object, so the reader has to test for that before
    // parsing.
    if (m_nPageCount == 0) return std::string();
    nlohmann::json page;
    page["总页数"] = m_nPageCount;
    page["当前页"] = static_cast<uint32_t>(m_nShownPage);
    return page.dump();
}

void ZRShop::ShowItemInfo(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= m_goods.size()) return;
    ShowCompareItemTips(m_goods[static_cast<size_t>(index)], 19);
}

// ---- what the shop buys and repairs ------------------------------------------------

bool ZRShop::IsItemCanSell(const CGameItem& item) const {
    const tagItemTemplate* tpl = item.GetTemplate();
    if (tpl == nullptr) return false;
    // If this list has entries it decides alone, by the template's m_wStdMode, and the sell mode
    // with its names and types is not consulted.
    if (!m_record.m_vecValues1.empty()) return ShopListHas(m_record.m_vecValues1, tpl->m_wStdMode);
    return ShopModeAccepts(m_record.m_nValue2, m_record.m_vecTexts1, m_record.m_vecValues2, item);
}

bool ZRShop::IsItemCanRepair(const CGameItem& item) const {
    const tagItemTemplate* tpl = item.GetTemplate();
    if (tpl == nullptr) return false;
    // A positive value of this attribute rules out repair before any of the shop's lists is looked
    // at.
    if (const tagItemAttr* special = item.FindAttr(kShopAttrSpecial); special != nullptr && special->m_nValue1 > 0)
        return false;
    if (!m_record.m_vecValues1.empty()) return ShopListHas(m_record.m_vecValues1, tpl->m_wStdMode);
    // Repair has its own mode, names and types, separate from those for selling; only the list
    // tested above is shared by both.
    return ShopModeAccepts(m_record.m_nValue3, m_record.m_vecTexts2, m_record.m_vecValues3, item);
}

// Asks only whether the mode can accept anything at all; the shared list m_vecValues1 plays no
// part here.
bool ZRShop::IsShowSell() const { return ShopModeShows(m_record.m_nValue2, m_record.m_vecTexts1, m_record.m_vecValues2); }

bool ZRShop::IsShowRepair() const {
    return ShopModeShows(m_record.m_nValue3, m_record.m_vecTexts2, m_record.m_vecValues3);
}
