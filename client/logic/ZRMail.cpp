/*
 * Keeps the local player's mailbox: the list the server sent, the current page, the selected mail
 * and the draft attachments of a new one. Requests go out as messages, and the list changes when
 * an answer arrives through the On handlers; opening an unread mail is the exception, as it is
 * marked read at once. The read slots point into the records of m_mails, so code that moves or
 * frees those records must empty the slots first. The write slots show m_items, which holds the
 * draft's items until the server confirms the mail or they return to the bag. Callers get numeric
 * codes, with 0 for success.
 */
#include "logic/ZRMail.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "core/ZREngine.h"
#include "core/ZRText.h"
#include "engine/CCLog.h"
#include "fairygui/GComponent.h"
#include "logic/ItemHost.h"
#include "logic/ItemRequests.h"
#include "logic/SocialHost.h"
#include "logic/ZRItem.h"
#include "logic/ZRJsonText.h"
#include "logic/ZRShopCompareTips.h"
#include "messages/MsgChat.h"
#include "messages/MsgPlayerInfo.h"
#include "settings/ZRSettings.h"
#include "ui/UIItemComp.h"

namespace {

// Keys by which the hosts find windows, blocks and buttons. They are matched at run time, so a
// misspelt one still compiles.
constexpr const char* kMailListBlock = "邮件/列表信息";
constexpr const char* kMailNewButton = "主界面/新邮件按钮";
constexpr const char* kMailListWindow = "邮件-列表";
constexpr const char* kMailReadWindow = "邮件-查阅";
constexpr const char* kMailWriteWindow = "邮件-发送";

// A decimal u64; false for anything else (sign, spaces, overflow).
bool MailParseId(const std::string& text, uint64_t& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    // from_chars stops at the first foreign character without an error: "12x" gives 12 with p on
    // the x, so the comparison with end is what rejects it.
    return ec == std::errc() && p == end && !text.empty();
}

// Empty or only the six whitespace bytes.
bool MailBlank(const std::string& text) {
    // Also right for GBK bytes, since no byte of a multibyte GBK character has one of these six
    // values.
    return text.find_first_not_of("\t\n\v\f\r ") == std::string::npos;
}

// Looks at the contents and not at the status. A mail whose attachments were taken still lists
// them, so callers have to test the status as well.
bool MailHasGoods(const tagMail& mail) { return !mail.m_vecItems.empty() || mail.m_nCurrencyAmount != 0; }

// Requests carry the local player's id and go only while there is a player.
bool MailSend(int32_t id, const CMsgBody* body) {
    ItemHost& host = GetItemHost();
    if (!host.HasLocalPlayer()) return false;
    const uint64_t player = host.GetPlayerId();
    return SendGameMessage(id, &player, body);
}

// Each request carries just the mail id but has its own body type. An id without a branch here
// goes out with the pick-up body, so a new request needs a branch of its own.
void MailSendId(int32_t id, uint64_t mailId) {
    if (id == 1604002) {
        CMSG_CLIENT_MAIL_DELETE body;
        body.m_nMailId = mailId;
        MailSend(id, &body);
    } else if (id == 1604004) {
        CMSG_CLIENT_MAIL_READ body;
        body.m_nMailId = mailId;
        MailSend(id, &body);
    } else {
        CMSG_CLIENT_MAIL_PICK body;
        body.m_nMailId = mailId;
        MailSend(id, &body);
    }
}

// Gives null for an unknown code, and OnMailResult then shows no text. The codes 0, 6, 7, 8 and 11
// also change the mailbox there.
const char* MailResultText(int16_t code) {
    switch (code) {
        case 0: return "邮件发送成功";
        case 1: return "非法发送邮件";
        case 2: return "道具不存在或者道具状态处于不能交易中";
        case 3: return "不能给自己发邮件";
        case 4: return "支付货到付款邮件货币不足";
        case 5: return "背包空间不足，领取附件失败";
        case 6: return "领取附件成功";
        case 7: return "收取货币成功";
        case 8: return "邮件删除成功";
        case 9: return "不能删除未读邮件";
        case 10: return "不能删除未支付的邮件";
        case 11: return "付费邮件超时已自动退回";
        case 12: return "收件箱已满，请删除部分邮件再次请求";
        case 13: return "货币类型不正确";
        case 14: return "货币数量不正确";
        case 15: return "不能删除未领取附件的邮件";
        case 16: return "不能跨服发送邮件";
        case 17: return "禁言不能发邮件";
        case 18: return "发送邮件功能未开放";
        default: return nullptr;
    }
}

}  // namespace

ZRMail::ZRMail() : ZRService(nullptr), m_readSlots(kSlots, "读邮件格子"), m_writeSlots(kSlots, "写邮件格子") {}

ZRMail::~ZRMail() = default;

// The result points into m_mails and is good only until the list is next sorted, grown, shrunk or
// replaced.
tagMail* ZRMail::FindMail(uint64_t id) {
    for (tagMail& mail : m_mails)
        if (mail.m_nMailGuid == id) return &mail;
    return nullptr;
}

namespace {
const ZRSettings* MailSettings() { return g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr; }
}  // namespace

bool ZRMail::IsCurrencyAllowed(int32_t k) {
    const ZRSettings* settings = MailSettings();
    // One branch is a temporary, so the conditional yields a temporary copy, and binding it to the
    // const reference keeps it alive to the end of the function.
    const auto& allowed = settings != nullptr ? settings->m_setupJson.mail.enable_send_money : SjBoolx11{};
    return k >= 0 && size_t(k) < allowed.size() && allowed[size_t(k)];
}

// Without settings there is no restriction.
bool ZRMail::IsSafeZoneOnly() {
    const ZRSettings* settings = MailSettings();
    return settings != nullptr && settings->m_setupJson.mail.send_in_safe_area;
}

// Shared by picking up and sending, which both report it as code 2.
bool ZRMail::SafeZoneRefuses() const { return IsSafeZoneOnly() && !GetSocialHost().IsPlayerInSafeZone(); }

// Just asks; the mails arrive later through OnMailList.
void ZRMail::RequestMailList() { MailSend(1604003, nullptr); }

// Builds the JSON text of one mail for both the list and the read window. An empty string means
// the status is unknown and the mail is not to be shown.
std::string ZRMail::MakeMailJsonText(const tagMail& mail) {
    int32_t state = 0;
    const int32_t withAmount = mail.m_nCurrencyAmount != 0 ? 1 : 0;
    switch (mail.m_nStatus) {
        case 0: state = 0; break;
        // Read mails are split by what they carry: 1 for nothing, 2 for currency alone, 3 for
        // items alone, 4 for both. Items and an amount of 50 give 3 + 1 = 4.
        case 1: state = (mail.m_vecItems.empty() ? 1 : 3) + withAmount; break;
        case 3: state = 5; break;
        default: return std::string();
    }
    nlohmann::json object = nlohmann::json::object();
    object["状态"] = state;
    // As text the id survives readers that hold JSON numbers as doubles, which are exact only up
    // to 2^53.
    object["GUID"] = std::to_string(mail.m_nMailGuid);
    JsonSetText(object, "发件人", mail.m_strSender);
    object["发送时间"] = std::to_string(mail.m_nSendTime);
    JsonSetText(object, "标题", mail.m_strTitle);
    JsonSetText(object, "内容", mail.m_strContent);
    object["类型"] = mail.m_nKind;
    object["货币类型"] = mail.m_nCurrencyType;
    ZRItem* items = ZRItem::GetInstance();
    object["货币名称"] = items != nullptr ? items->GetCurrencyName(mail.m_nCurrencyType) : std::string("错误货币类型");
    object["货币数"] = std::to_string(mail.m_nCurrencyAmount);
    return JsonDumpText(object);
}

// Returns the current page as a JSON array, or "{}" when there is nothing to list. Mails of
// unknown status are left out, so a page can be shorter than kPerPage.
std::string ZRMail::GetCurPageMailInfo() const {
    if (m_mails.empty()) return "{}";
    nlohmann::json list = nlohmann::json::array();
    // Pages count from 1: page 2 starts at index kPerPage and ends before 2 * kPerPage or at the
    // end of the list, whichever comes first. The 64-bit type keeps the product from overflowing.
    const int64_t first = int64_t(m_nCurPage - 1) * kPerPage;
    const int64_t last = std::min<int64_t>(int64_t(m_nCurPage) * kPerPage, int64_t(m_mails.size()));
    for (int64_t i = std::max<int64_t>(first, 0); i < last; ++i) {
        const std::string text = MakeMailJsonText(m_mails[size_t(i)]);
        if (!text.empty()) list.push_back(nlohmann::json::parse(text, nullptr, false));
    }
    return list.empty() ? "{}" : JsonDumpText(list);
}

std::string ZRMail::GetPageInfo() const {
    if (m_nPageCount == 0) return "{}";
    nlohmann::json object = nlohmann::json::object();
    object["总页数"] = std::to_string(m_nPageCount);
    object["当前页"] = std::to_string(m_nCurPage);
    return JsonDumpText(object);
}

// Returns 2 and stays on the page when the step would leave the range 1 to m_nPageCount; an empty
// list has count 0, so both directions are refused. No refresh is triggered here.
int32_t ZRMail::ChangePage(bool next) {
    const int32_t page = next ? m_nCurPage + 1 : m_nCurPage - 1;
    if (page <= 0 || page > m_nPageCount) return 2;
    // The two page fields are set together wherever the page changes; keep them equal.
    m_nCurPage = m_nCurPage2 = page;
    return 0;
}

// Text that is no number and an id that is not listed both give 1.
int32_t ZRMail::ReadMail(const std::string& id) {
    uint64_t value = 0;
    tagMail* mail = MailParseId(id, value) ? FindMail(value) : nullptr;
    if (mail == nullptr) return 1;
    SelectAndRead(*mail);
    return 0;
}

// The selection is set before the window opens, because GetReadMailInfo and the read slots find
// their mail through it.
void ZRMail::SelectAndRead(tagMail& mail) {
    m_nSelected = mail.m_nMailGuid;
    ItemHost& host = GetItemHost();
    if (mail.m_nStatus == 0) {
        // Marked read without waiting for an answer, so opening the mail again sends no second
        // request.
        mail.m_nStatus = 1;
        MailSendId(1604004, mail.m_nMailGuid);
        host.TriggerUpdateCxx(kMailListBlock);
        GetSocialHost().SetBlockObjectsVisible(kMailNewButton, false);
    }
    host.ShowBlockWindow(kMailReadWindow, 1, std::string());
    // The show call may leave no window behind, and then there is nothing to place.
    if (host.HasBlockWindow(kMailReadWindow)) PlaceBesideList(kMailReadWindow);
}

// Puts the mail list and the given window side by side as one centred group, or centres the window
// alone when the list is not showing.
void ZRMail::PlaceBesideList(const std::string& window) {
    ItemHost& host = GetItemHost();
    float w = 0, h = 0;
    if (!host.GetBlockWindowSize(window, w, h)) return;
    float sw = 0, sh = 0, lw = 0, lh = 0;
    if (host.IsBlockWindowShowing(kMailListWindow) && host.GetGameWindowSize(sw, sh) &&
        host.GetBlockWindowSize(kMailListWindow, lw, lh)) {
        // The margins left and right come out equal: with a game width of 1000, a list of 300 and
        // a window of 400, x is (1000 - 300 - 400 - 20) / 2 = 140, the window starts at 460 and
        // ends at 860.
        const float x = (sw - lw - w - 20.0f) * 0.5f;
        // Both windows share one top edge, set by the taller of the two and raised by 10.
        const float y = std::round((sh - std::max(lh, h)) * 0.5f - 10.0f);
        host.SetBlockWindowPos(kMailListWindow, std::round(x), y);
        host.SetBlockWindowPos(window, std::round(x + lw + 20.0f), y);
        return;
    }
    // Centred in the game window (the UI root).
    if (!host.GetGameWindowSize(sw, sh)) return;
    host.SetBlockWindowPos(window, std::trunc((sw - w) * 0.5f), std::trunc((sh - h) * 0.5f));
}

// The selection can outlast its mail, for instance after a new list without it; that gives "{}"
// just like no selection.
std::string ZRMail::GetReadMailInfo() const {
    if (m_nSelected == 0) return "{}";
    for (const tagMail& mail : m_mails) {
        if (mail.m_nMailGuid != m_nSelected) continue;
        const std::string text = MakeMailJsonText(mail);
        return text.empty() ? "{}" : text;
    }
    return "{}";
}

// Both must go together: with the selection left in place, the next list change would fill the
// slots again.
void ZRMail::ClearReadData() {
    m_nSelected = 0;
    m_readSlots.ClearAll();
}

// The read slots show the selected mail's attachments where the list keeps
// them: whatever moves or frees the list's records lets the slots go first
// (above) and shows the selected mail again from the list as it now is.
void ZRMail::RepointReadSlots() {
    if (m_nSelected != 0) RefreshReadBoxItem();
}

void ZRMail::RefreshReadBoxItem() {
    // Emptied first, so that slots beyond the new mail's last item do not keep the previous mail's
    // items.
    m_readSlots.ClearAll();
    tagMail* mail = m_nSelected != 0 ? FindMail(m_nSelected) : nullptr;
    if (mail == nullptr) return;
    // Bounded by both counts: attachments past kSlots are not shown, and slots past the last
    // attachment stay empty.
    for (int32_t i = 0; i < kSlots && size_t(i) < mail->m_vecItems.size(); ++i) {
        UIItemComp* slot = m_readSlots.At(i);
        if (slot == nullptr) continue;
        // The array holds plain pointers, so a slot is looked up among the live components before
        // it is used.
        if (!UIItemComp::FindLive(slot)) {
            cocos2d::log("UIItemComp: 野指针！");
            continue;
        }
        UIItemComp::SetItem(slot, &mail->m_vecItems[size_t(i)], -1);
    }
}

// Sets up one attachment slot inside a button, for reading or for writing. A bad index, or an
// object that is no component, leaves everything as it was.
void ZRMail::CreateSlot(fairygui::GObject* button, int32_t index, bool write) {
    ZRItemCompArr& slots = write ? m_writeSlots : m_readSlots;
    if (button == nullptr || !slots.IsValidIndex(index)) return;
    auto* component = dynamic_cast<fairygui::GComponent*>(button);
    if (component == nullptr) return;
    const int32_t container = write ? kWriteContainer : kReadContainer;
    UIItemComp* slot = UIItemComp::create(component, container);
    if (slot == nullptr) return;
    slot->m_nSlotNumber = index;
    slots.Set(index, slot);
    TakeSlotCell(button);
    if (write) {
        // A new write slot starts empty and drops what was stored at this index, so items still in
        // the draft must go back to the bag before the slots are built again.
        m_items[index].Clear();
        UIItemComp::SetItem(slot, &m_items[index], -1);
        SetSlotListener(button, fairygui::UIEventType::Click, this,
                        [this, index](fairygui::EventContext*) { OnWriteSlotClick(index); });
    } else {
        // Read slots take no clicks; this removes a click listener that the same button may have
        // been given before.
        RemoveSlotListener(button, fairygui::UIEventType::Click, this);
    }
    SetSlotListener(button, fairygui::UIEventType::RollOver, this, [this, index, write](fairygui::EventContext*) {
        // The slot is looked up when the event fires, not captured, so the handler works with
        // whatever component the array holds by then.
        ZRItemCompArr& arr = write ? m_writeSlots : m_readSlots;
        UIItemComp* comp = arr.At(index);
        const CGameItem* item = comp != nullptr ? comp->GetItem() : nullptr;
        if (item != nullptr && item->IsValid()) ShowCompareItemTips(*item, write ? kWriteContainer : kReadContainer);
    });
    // The container number is also the owner under which the tip was shown, so leaving a slot
    // closes its own tips and not those of another window.
    SetSlotListener(button, fairygui::UIEventType::RollOut, this, [container](fairygui::EventContext*) {
        if (ZRItem* items = ZRItem::GetInstance()) items->HideItemTipsOf(container);
    });
}

void ZRMail::CreateReadItemBox(fairygui::GObject* button, int32_t index) { CreateSlot(button, index, false); }

void ZRMail::CreateWriteItemBxo(fairygui::GObject* button, int32_t index) { CreateSlot(button, index, true); }

// One click does one of three things: put the carried item into an empty slot, swap it with the
// item lying there, or pick that item up with an empty hand.
void ZRMail::OnWriteSlotClick(int32_t index) {
    if (index < 0 || index >= kSlots) return;
    ItemHost& host = GetItemHost();
    UIItemComp* slot = m_writeSlots.At(index);
    CGameItem& own = m_items[index];
    const CGameItem* held = host.GetCarriedItem();
    if (held != nullptr && !held->IsValid()) held = nullptr;
    if (held != nullptr) {
        const int32_t source = host.CarriedSourceType();
        // Items from other sources than 0 and the write slots themselves are refused and stay in
        // the hand.
        if (source != 0 && source != kWriteContainer) return;
        if (!own.IsValid()) {
            ZRItem::PlayItemSound(*held);
            // Copied before ClearMovingItem, because held points at the host's carried item.
            own = *held;
            if (slot != nullptr) UIItemComp::SetItem(slot, &own, -1);
            host.ClearMovingItem();
        } else {
            // The swap needs a copy of its own. Afterwards the slot has the carried item, and
            // incoming has the one that lay here.
            CGameItem incoming = *held;
            const int32_t cell = host.CarriedSourceCell();
            SwapGameItems(own, incoming);
            // The item now in hand takes over the source and cell of the one just put down, which
            // is why the cell was read before this call.
            host.SetMovingItem(incoming, source, cell);
            if (slot != nullptr) UIItemComp::SetItem(slot, &own, -1);
        }
        return;
    }
    if (!own.IsValid()) return;
    // Handed to the host before the slot's copy is cleared; the other way round would carry an
    // empty item.
    host.SetMovingItem(own, kWriteContainer, index);
    own.Clear();
    if (slot != nullptr) slot->ClearItem(false);
}

// Decides whether a mail's contents can be requested: 0 yes, 2 outside the safe zone when that is
// required, 21 nothing attached, 20 already taken, 1 any other status. An unread mail may be
// emptied too.
int32_t ZRMail::GetPickCode(const tagMail& mail) const {
    if (SafeZoneRefuses()) return 2;
    if (mail.m_nStatus == 0 || mail.m_nStatus == 1) return MailHasGoods(mail) ? 0 : 21;
    if (mail.m_nStatus == 3) return 20;
    return 1;
}

// Returns 1 without a selection and 3 when the selected mail has left the list. A 0 means only
// that the request was issued; the mail is marked as taken when result 6 or 7 arrives.
int32_t ZRMail::PickUpMail() {
    if (m_nSelected == 0) return 1;
    tagMail* mail = FindMail(m_nSelected);
    if (mail == nullptr) return 3;
    const int32_t code = GetPickCode(*mail);
    if (code == 0) MailSendId(1604005, mail->m_nMailGuid);
    return code;
}

// Sends one request for each mail that passes GetPickCode and skips the others silently. Sending
// does not touch the list, so the loop can walk it directly.
void ZRMail::PickUpAllMail() {
    if (!GetItemHost().HasLocalPlayer()) return;
    for (const tagMail& mail : m_mails)
        if (GetPickCode(mail) == 0) MailSendId(1604005, mail.m_nMailGuid);
}

// Takes ids joined by '|' and works in two passes: a single mail that may not be deleted stops the
// call before any request goes out. With "5|7" and mail 7 unread, the result is 10 and mail 5
// stays too.
int32_t ZRMail::DeleteMail(const std::string& ids) {
    if (ids.empty()) return 1;
    std::vector<std::string> parts;
    size_t start = 0;
    // The <= lets a trailing bar through: for "5|" the second round starts at 2, the length, where
    // substr gives an empty part that is dropped.
    while (start <= ids.size()) {
        const size_t bar = ids.find('|', start);
        const std::string part = ids.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (!part.empty()) parts.push_back(part);
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    if (parts.empty()) return 1;
    std::vector<uint64_t> chosen;
    for (const std::string& part : parts) {
        uint64_t id = 0;
        const tagMail* mail = MailParseId(part, id) ? FindMail(id) : nullptr;
        if (mail == nullptr) continue;  // not listed, or not a number
        if (mail->m_nStatus == 0) return 10;
        // A read mail that still holds items or currency is refused with 11; once taken, its
        // status is 3 and it passes.
        if (mail->m_nStatus == 1 && MailHasGoods(*mail)) return 11;
        chosen.push_back(id);
    }
    for (uint64_t id : chosen) MailSendId(1604002, id);
    return 0;
}

// Checks the draft and sends it. The checks run in a fixed order and the first that fails gives
// the code, so moving one changes what the player is told.
int32_t ZRMail::SendMail(const std::string& receiver, const std::string& title, const std::string& content,
                         int32_t currencyType, int32_t amount) {
    ItemHost& host = GetItemHost();
    if (!host.HasLocalPlayer()) return 255;
    if (receiver == host.GetRoleName()) return 42;
    if (SafeZoneRefuses()) return 2;
    // The limits below count GBK bytes, not characters: 32 bytes of title hold 16 Chinese
    // characters at two bytes each.
    const std::string gbkReceiver = Utf8ToGbk(receiver);
    const std::string gbkTitle = Utf8ToGbk(title);
    const std::string gbkContent = Utf8ToGbk(content);
    if (MailBlank(gbkReceiver)) return 40;
    if (gbkReceiver.size() > 39) return 41;
    if (MailBlank(gbkTitle)) return 30;
    if (gbkTitle.size() > 32) return 31;
    if (MailBlank(gbkContent)) return 32;
    if (gbkContent.size() > 512) return 33;
    uint64_t receiverId = 0;
    // The mail needs the receiver's id. If it is not known yet, it is asked for and 43 returned,
    // and the caller has to send again later.
    if (!GetSocialHost().FindPlayerSimpleInfo(receiver, &receiverId)) {
        SendQueryPlayerInfo(receiver);
        return 43;
    }
    std::vector<uint64_t> itemIds;
    for (const CGameItem& item : m_items) {
        if (!item.IsValid()) continue;
        if (item.IsBound()) return 50;
        itemIds.push_back(item.m_data.m_nGuid);
    }
    // Currency needs a type from 1 to 10, an amount of at least 1 and at least one item. Type 2
    // with amount 100 and one item goes out as kind 3; type 0 with amount 100 is refused with 52.
    const bool currency = currencyType >= 1 && currencyType <= 10;
    int32_t kind = 2;
    if (currency) {
        if (amount < 1) return 51;
        if (itemIds.empty()) return 53;
        kind = 3;
    } else if (amount >= 1) {
        return 52;
    }
    CMSG_CLIENT_SEND_MAIL body;
    body.m_mail.m_strTitle = gbkTitle;
    body.m_mail.m_strContent = gbkContent;
    body.m_mail.m_nValue1 = receiverId;
    body.m_mail.m_strText = gbkReceiver;
    body.m_mail.m_nKind = kind;
    body.m_mail.m_nCurrencyType = currencyType;
    // Without currency a negative amount can get this far; it becomes 0 instead of wrapping to a
    // huge unsigned number.
    body.m_mail.m_nCurrencyAmount = amount > 0 ? uint32_t(amount) : 0;
    body.m_vecItemIds = std::move(itemIds);
    // The draft stays in m_items after sending; it is cleared only when result 0 comes back.
    MailSend(1604001, &body);
    return 0;
}

// Unlike the mail requests, this one goes out without a player id.
void ZRMail::SendQueryPlayerInfo(const std::string& name) {
    if (name.empty()) return;
    CMSG_CLIENT_QUERYPLAYERSIMPLEINFO body;
    body.m_strName = Utf8ToGbk(name);
    body.m_nValue = 1;
    SendGameMessage(1602176, nullptr, &body);
}

// Returns 60 when the window is already open and just brings it forward, which leaves the draft
// untouched; 255 means that no window came up.
int32_t ZRMail::OpenWrite() {
    ItemHost& host = GetItemHost();
    if (host.IsBlockWindowShowing(kMailWriteWindow)) {
        GetSocialHost().BringBlockWindowToFront(kMailWriteWindow);
        return 60;
    }
    host.ShowBlockWindow(kMailWriteWindow, 1, std::string());
    if (!host.HasBlockWindow(kMailWriteWindow)) return 255;
    PlaceBesideList(kMailWriteWindow);
    return 0;
}

// Lists the currencies the settings allow, each with its code as text, in code order.
std::string ZRMail::GetWriteMoneyCbxValue() const {
    nlohmann::json list = nlohmann::json::array();
    ZRItem* items = ZRItem::GetInstance();
    for (int32_t k = 1; k <= 10; ++k) {
        if (!IsCurrencyAllowed(k)) continue;
        nlohmann::json entry = nlohmann::json::object();
        entry["标题"] = items != nullptr ? items->GetCurrencyName(k) : std::string();
        entry["值"] = std::to_string(k);
        list.push_back(std::move(entry));
    }
    return list.empty() ? "{}" : JsonDumpText(list);
}

void ZRMail::BackWriteItemToBag() {
    for (int32_t i = 0; i < kSlots; ++i) {
        if (!m_items[i].IsValid()) continue;
        ZRItem::AddItemToBag(m_items[i]);
        // Cleared right after the hand-over, so a second call cannot add the same item to the bag
        // again.
        m_items[i].Clear();
        if (UIItemComp* slot = m_writeSlots.At(i)) slot->ClearItem(false);
    }
    // The pointer may still rest on a slot that is now empty, so its tip is closed here.
    if (ZRItem* items = ZRItem::GetInstance()) items->HideItemTipsOf(kWriteContainer);
}

void ZRMail::OpenMailWindows(bool enabled) {
    ItemHost& host = GetItemHost();
    for (const char* window : {kMailReadWindow, kMailListWindow})
        if (!host.IsBlockWindowShowing(window)) host.ShowBlockWindow(window, 0, std::string());
    SocialHost& social = GetSocialHost();
    social.SetBlockObjectsVisible("邮件/回邮件", enabled);
    social.SetBlockObjectsVisible("邮件/写邮件", enabled);
}

void ZRMail::RefreshMailWindows() {
    ItemHost& host = GetItemHost();
    if (m_bCloseOther) {
        // The request to close counts once: the flag is lowered before the windows go, and the
        // next call refreshes the slots again.
        m_bCloseOther = false;
        host.ShowBlockWindow(kMailReadWindow, 0, std::string());
        host.ShowBlockWindow(kMailWriteWindow, 0, std::string());
        return;
    }
    if (host.IsBlockWindowShowing(kMailReadWindow)) m_readSlots.RefreshAll();
    if (host.IsBlockWindowShowing(kMailWriteWindow)) m_writeSlots.RefreshAll();
}

void ZRMail::UpdatePages() {
    // Rounds up: were kPerPage 10, 31 mails would give (31 + 9) / 10 = 4 pages.
    m_nPageCount = static_cast<int32_t>((m_mails.size() + kPerPage - 1) / kPerPage);
    // An empty list has no pages but stays on page 1; a list that shrank pulls the current page
    // back to its last one.
    if (m_mails.empty())
        m_nCurPage = 1;
    else if (m_nCurPage > m_nPageCount)
        m_nCurPage = m_nPageCount;
    m_nCurPage2 = m_nCurPage;
}

// Returns the mailbox to its state before the first list, so that unread mails in the next list
// light the new-mail button again. The draft in m_items is not touched.
void ZRMail::ResetList() {
    m_bFirstList = true;
    m_bCloseOther = false;
    m_nCurPage = m_nCurPage2 = 1;
    m_nPageCount = 0;
    m_nSelected = 0;
    m_readSlots.ClearAll();
    // Swapping with an empty vector frees the memory, which clear() would keep. The slots above
    // had to let go of the records first.
    std::vector<tagMail>().swap(m_mails);
}

void ZRMail::OnMailList(std::vector<tagMail> mails) {
    // Has to come before the assignment, which frees the records the slots point to.
    m_readSlots.ClearAll();
    m_mails = std::move(mails);
    // Newest first. Mails with the same send time may end up in any order among themselves.
    std::sort(m_mails.begin(), m_mails.end(),
              [](const tagMail& a, const tagMail& b) { return a.m_nSendTime > b.m_nSendTime; });
    UpdatePages();
    // Runs after the sort, when the records have reached their final places.
    RepointReadSlots();
    ItemHost& host = GetItemHost();
    // Leaves before the first-list flag is lowered, so the unread check is made up for with the
    // next list that finds a main module.
    if (!host.HasMainModule()) return;
    if (m_bFirstList) {
        const bool unread =
            std::any_of(m_mails.begin(), m_mails.end(), [](const tagMail& m) { return m.m_nStatus == 0; });
        if (unread) GetSocialHost().SetBlockObjectsVisible(kMailNewButton, true);
        m_bFirstList = false;
    }
    host.TriggerUpdateCxx(kMailListBlock);
}

// The new mail goes to the front without comparing send times. The page number stays, so the mails
// shown on it move down by one.
void ZRMail::OnMailNew(const tagMail& mail) {
    m_readSlots.ClearAll();
    m_mails.insert(m_mails.begin(), mail);
    UpdatePages();
    RepointReadSlots();
    GetItemHost().TriggerUpdateCxx(kMailListBlock);
    GetSocialHost().SetBlockObjectsVisible(kMailNewButton, true);
}

void ZRMail::OnAttachmentTaken(uint64_t mailId) {
    tagMail* mail = FindMail(mailId);
    if (mail == nullptr) return;
    // The record keeps its items and currency; status 3 alone marks them as taken, and GetPickCode
    // answers 20 from now on.
    mail->m_nStatus = 3;
    ItemHost& host = GetItemHost();
    host.TriggerUpdateCxx(kMailListBlock);
    if (mailId == m_nSelected) host.TriggerUpdateCxxWindow(kMailReadWindow);
}

// Runs when the server reports a mail as deleted or returned; an id that is not listed changes
// nothing.
void ZRMail::RemoveMail(uint64_t mailId) {
    auto it = std::find_if(m_mails.begin(), m_mails.end(), [mailId](const tagMail& m) { return m.m_nMailGuid == mailId; });
    if (it == m_mails.end()) return;
    const size_t before = m_mails.size();
    m_readSlots.ClearAll();
    m_mails.erase(it);
    UpdatePages();
    // If the removed mail was the selected one, it is no longer found and the slots stay empty.
    RepointReadSlots();
    ItemHost& host = GetItemHost();
    host.TriggerUpdateCxx(kMailListBlock);
    if (mailId == m_nSelected) host.ShowBlockWindow(kMailReadWindow, 0, std::string());
    // Only the step from 31 mails to 30 asks the server for the list again; going from 30 to 29
    // does not.
    if (before == 31) RequestMailList();
}

// Shows the text for the result first, then brings the mailbox in line with it. Codes without a
// case below change nothing.
void ZRMail::OnMailResult(uint64_t mailId, int16_t result) {
    ItemHost& host = GetItemHost();
    if (const char* text = MailResultText(result)) {
        // Result 11 is written to the chat; the other known results open a box.
        if (result == 11)
            host.AddChatMessage(text, {255, 255, 255, 255}, {0, 0, 255, 255});
        else
            host.ShowOkBox(text);
    }
    switch (result) {
        case 0:
            m_writeSlots.ClearAll();
            // The items now belong to the sent mail. They are cleared, not returned, so that a
            // later BackWriteItemToBag finds nothing to give back.
            for (CGameItem& item : m_items) item.Clear();
            host.ShowBlockWindow(kMailWriteWindow, 0, std::string());
            break;
        case 6:
        case 7: OnAttachmentTaken(mailId); break;
        case 8:
        // A payment mail returned after its time ran out leaves the list the same way as a deleted
        // one.
        case 11: RemoveMail(mailId); break;
        default: break;
    }
}
