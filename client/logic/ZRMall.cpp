/*
 * Holds the mall's goods as raw fixed-size records, one vector per goods type, and serves them to
 * the scripted window as JSON text. Goods messages append records; a page request copies their
 * positions into the display slots and returns texts with packed keys; a click on a slot button
 * unpacks such a key and copies the record into m_selItem. Purchase, gift and number-window calls
 * then work from that copy, so a selection has to come before them. Script functions are called
 * only while m_bWndOpen is set, and the icon refresh relies on the slots filled by the last page
 * request.
 */
#include "logic/ZRMall.h"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/ZRDirection.h"
#include "core/ZREngineServices.h"
#include "core/ZRLog.h"
#include "core/ZRSceneObject.h"
#include "core/ZRText.h"
#include "engine/CCSpriteFrame.h"
#include "fairygui/GButton.h"
#include "fairygui/GList.h"
#include "fairygui/InputEvent.h"
#include "fairygui/UIEventType.h"
#include "ui/UIItemComp.h"
#include "logic/ItemHost.h"
#include "logic/ItemRequests.h"
#include "logic/ZRItem.h"
#include "logic/ZRJsonText.h"
#include "messages/CGameItem.h"
#include "messages/ItemTemplate.h"
#include "messages/MessageIds.h"
#include "messages/MsgTrade.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "settings/ZRSettings.h"
#include "ui/ZRBlock.h"

bool g_bMallFirstRequest = true;

namespace {
using zrsvc::Block;
using zrsvc::Res;

constexpr const char* kMallWindowBlock = "商城/商城窗口";
constexpr const char* kMallBuyBlock = "商城/道具购买窗口";
constexpr const char* kMallDescBlock = "商城/商城窗口-物品说明";
constexpr int32_t kMallGameScene = 100;
constexpr int32_t kMallUpdateGap = 500;

// Copies the bytes out because fields sit at offsets such as 34 and 42, which are not aligned for
// their types; reading through a cast pointer would be undefined. There is no range check, so at +
// sizeof(T) must stay within the record.
template <class T>
T MallReadLe(const ZRMall::Offer& o, size_t at) {
    T v{};
    std::memcpy(&v, o.data() + at, sizeof(T));  // the records are little-endian, as this machine
    return v;
}

// The length is bounded by the field size, so a text that fills its field without a closing zero
// does not run on into the next field.
std::string MallText(const ZRMall::Offer& o, size_t at, size_t size) {
    const char* p = reinterpret_cast<const char*>(o.data() + at);
    return std::string(p, strnlen(p, size));
}

// Takes its text by value and edits that copy; without a ZRItem instance the text comes back
// unchanged.
std::string MallCurrencyTexts(std::string text) {
    if (ZRItem* items = ZRItem::GetInstance()) items->FillCurrencyTexts(text);
    return text;
}

// The standard name of the money type with the currency names applied.
std::string MallMoneyWord(int32_t type) { return MallCurrencyTexts(GetMoneyTypeName(static_cast<uint32_t>(type))); }

// The remark's part before its first '|' (leading '|' skipped); the whole remark without one.
std::string MallRemarkHead(const std::string& remark, std::string* tail = nullptr) {
    // For "|a|b|c" the search starts at 1 and the next bar is at 2, so the head is "a" and the
    // tail is "b|c". A remark that is empty or made of bars only gives an empty head and an empty
    // tail.
    const size_t start = remark.find_first_not_of('|');
    if (start == std::string::npos) {
        if (tail != nullptr) tail->clear();
        return std::string();
    }
    const size_t bar = remark.find('|', start);
    if (tail != nullptr) *tail = bar == std::string::npos ? std::string() : remark.substr(bar + 1);
    return bar == std::string::npos ? remark.substr(start) : remark.substr(start, bar - start);
}

// Joins the price, narrowed to 32 bits, with the money word and then cuts out every "绑定". The
// search resumes at the place of the last cut, so occurrences that follow one another are removed
// as well.
std::string MallPagePrice(const ZRMall::Offer& o) {
    std::string text = std::to_string(static_cast<int32_t>(ZRMall::OfferPrice(o))) + MallMoneyWord(ZRMall::OfferMoneyType(o));
    const std::string bound = "绑定";
    for (size_t at = text.find(bound); at != std::string::npos; at = text.find(bound, at)) text.erase(at, bound.size());
    return text;
}

// An image object may exist before its texture does, so both are tested; a missing resource
// service counts as not loaded.
bool MallIconLoaded(uint32_t icon) {
    ZRRes* res = Res();
    if (res == nullptr) return false;
    ZRImage* image = res->GetImageById(static_cast<int32_t>(icon), 0, 0);
    return image != nullptr && image->m_texture != nullptr;
}

// An empty array is turned into JSON null, so the scripts receive null and not [] when there is
// nothing to list.
nlohmann::json MallJsonArray(nlohmann::json array) { return array.empty() ? nlohmann::json() : array; }
}  // namespace

// m_pAlive is a shared cell holding the address of this service. Click listeners keep copies of
// the cell, not a bare this, so they can still look into it after the service has gone.
ZRMall::ZRMall() : ZRService(nullptr), m_strWindowName("Mall"), m_pAlive(std::make_shared<ZRMall*>(this)) {
    m_slotItems.fill({-1, -1});
}

// Clearing the cell makes listeners that outlive the service do nothing; their shared_ptr keeps
// the cell itself valid.
ZRMall::~ZRMall() { *m_pAlive = nullptr; }

// ---- records --------------------------------------------------------------------

ZRMall::Offer ZRMall::DefaultOffer() {
    Offer o{};
    // Byte 38 is the lowest byte of the little-endian money type, so setting it alone yields the
    // value 1. The name stays empty, which means the default record does not count as a selection.
    o[38] = 1;
    return o;
}

// The accessors fix the record layout: name at 0 to 32, list number at 33, icon at 34, money type
// at 38, price at 42 (eight bytes), count at 54, remark at 58 to 185. The remark ends exactly at
// the record size of 186, so moving or widening one field affects those after it.
std::string ZRMall::OfferName(const Offer& o) { return MallText(o, 0, 33); }
std::string ZRMall::OfferRemark(const Offer& o) { return MallText(o, 58, 128); }
uint32_t ZRMall::OfferIcon(const Offer& o) { return MallReadLe<uint32_t>(o, 34); }
int32_t ZRMall::OfferMoneyType(const Offer& o) { return MallReadLe<int32_t>(o, 38); }
int64_t ZRMall::OfferPrice(const Offer& o) { return MallReadLe<int64_t>(o, 42); }
int32_t ZRMall::OfferCount(const Offer& o) { return MallReadLe<int32_t>(o, 54); }

bool ZRMall::AppendOffer(const Offer& offer) {
    const uint8_t list = offer[kListByteOffset];
    // The list number comes from the message and is used as an array index, so it has to be
    // checked first. Accepted records are added at the end without comparison, so one received
    // twice is kept twice.
    if (list >= kOfferLists) return false;
    m_offers[list].push_back(offer);
    return true;
}

void ZRMall::OnGoodsMessage(const std::vector<Offer>& offers) {
    // A record with a bad list number is skipped without stopping the rest, as the result of
    // AppendOffer is not used here.
    for (const Offer& offer : offers) AppendOffer(offer);
    WindowCall("UpdateMallItem");
    Refresh();
}

void ZRMall::OnGameRefresh() {
    for (auto& list : m_offers) list.clear();
    // Slots refer to records by type and position, so they are dropped together with the lists;
    // otherwise an old slot could name a different record once new goods arrive. m_selItem is a
    // copy and is not touched here.
    m_slotItems.fill({-1, -1});
    m_bSlotIconReady.fill(false);
    // Without the re-arm the goods would never be asked for again this run.
    g_bMallFirstRequest = true;
}

void ZRMall::OnSceneEnter(ZRSceneObject* scene) {
    ZRService::OnSceneEnter(scene);
    if (scene == nullptr || scene->GetType() != kMallGameScene) return;
    if (ZRBlock* block = Block()) block->RegisterCxxClick(kMallDescBlock, nullptr);
    m_bWndOpen = false;
}

// The type can be set by scripts without a check, so the range is tested on each use and callers
// must handle nullptr. The pointer leads into m_offers, whose contents change when goods arrive or
// the lists are cleared.
const std::vector<ZRMall::Offer>* ZRMall::CurrentList() const {
    return m_nMallType >= 0 && m_nMallType < kOfferLists ? &m_offers[size_t(m_nMallType)] : nullptr;
}

// Looks the record up anew from its stored type and position, giving nullptr for an empty slot or
// a position beyond the list. The slot number itself is not checked, so callers pass 0 to kSlots -
// 1.
const ZRMall::Offer* ZRMall::SlotOffer(int32_t slot) const {
    const auto [type, position] = m_slotItems[size_t(slot)];
    if (type < 0 || type >= kOfferLists || position < 0 || size_t(position) >= m_offers[size_t(type)].size()) return nullptr;
    return &m_offers[size_t(type)][size_t(position)];
}

// ---- window calls ---------------------------------------------------------------

bool ZRMall::WindowCall(const char* function) {
    // Gate for script calls without arguments: with the window closed nothing is called and the
    // result is false.
    if (!m_bWndOpen) return false;
    GetItemHost().CallLuaFunctionNoArgs(function);
    return true;
}

void ZRMall::Refresh() { GetItemHost().TriggerUpdateCxx(kMallWindowBlock); }
void ZRMall::RefreshTakeDown() { GetItemHost().TriggerUpdateCxx(kMallBuyBlock); }

void ZRMall::RefreshMall() {
    const uint32_t nowMs = GetItemHost().GetFrameTime();
    // With a last refresh at 10000, a call at 10499 returns here and one at 10500 goes on. The
    // subtraction is done in 64 bits, so it cannot overflow.
    if (static_cast<int64_t>(nowMs) - m_nLastUpdateTick < kMallUpdateGap) return;
    // A refresh while the window is closed counts for the throttle too.
    WindowCall("OnMallUpdate");
    m_nLastUpdateTick = static_cast<int32_t>(nowMs);
}

void ZRMall::RefreshNumWindow() { WindowCall("OnRefreshMallNumberWindow"); }

void ZRMall::RefreshScript(int32_t code, const std::string& data) {
    if (!m_bWndOpen) return;
    nlohmann::json json = nlohmann::json::object();
    json["code"] = code;
    json["data"] = data;
    GetItemHost().CallLuaFunctionWithString("OnMallRefresh", JsonDumpText(json));
}

void ZRMall::UpdateItem() {
    WindowCall("UpdateMallItem");
    Refresh();
}

void ZRMall::HideMallWnd() {
    // Returns the goods type to the stored page, so a type chosen while browsing does not last
    // beyond the window.
    m_nMallType = m_nMallPage;
    // Has to come before the flag is cleared, because WindowCall does nothing once the window
    // counts as closed.
    WindowCall("CloseMallWnd");
    m_bWndOpen = false;
}

void ZRMall::setController(int32_t value) {
    if (m_bWndOpen) GetItemHost().CallLuaFunctionWithString("OnMallSetController", std::to_string(value));
}

// ---- requests and selection -----------------------------------------------------

void ZRMall::SendGetMallType(int32_t type) {
    CMSG_CLIENT_GETMALLITEM body;
    body.m_nValue = type;
    SendGameMessage(1602112, nullptr, &body);
}

void ZRMall::SendGetMallItem() {
    // Without a local player the flag stays set, so a later call can still make the first request.
    // Once it is cleared, further calls only bring the window's controller to the stored page.
    if (GetItemHost().HasLocalPlayer() && g_bMallFirstRequest) {
        g_bMallFirstRequest = false;
        m_selItem = Offer{};
        SendGetMallType(m_nMallType);
        // The special offers are shown beside the goods of the chosen type, so their list is
        // requested separately.
        SendGetMallType(kSpecialType);
    }
    if (m_nMallPage < 0) m_nMallPage = 0;
    setController(m_nMallPage);
}

void ZRMall::OnMallTypeChanged(int32_t type) {
    // The selection is dropped before the range check, so even a rejected type leaves nothing
    // selected and a purchase cannot go out for the earlier record.
    m_selItem = Offer{};
    if (type < 0 || type >= kOfferLists) return;
    m_nMallType = type;
    if (GetItemHost().HasLocalPlayer()) SendGetMallType(type);
    Refresh();
}

// The button is held weakly and may be gone, in which case only the type changes. An out-of-range
// type skips the button but still reaches OnMallTypeChanged, which clears the selection and stops.
void ZRMall::OnTypeButtonClick(int32_t type) {
    if (type >= 0 && type < kOfferLists)
        if (auto* button = static_cast<fairygui::GButton*>(m_pTypeButtons[size_t(type)].ptr())) button->setSelected(true);
    ZRLOG("MALL", "商城切换type: %d", type);
    OnMallTypeChanged(type);
}

int32_t ZRMall::GetNumOfMallItemList() const {
    const std::vector<Offer>* list = CurrentList();
    return list != nullptr ? static_cast<int32_t>(list->size()) : 0;
}

void ZRMall::OnListClick(int32_t position) {
    // Cleared first, so a position outside the list ends with no selection and not with the
    // previous one.
    m_selItem = Offer{};
    const std::vector<Offer>* list = CurrentList();
    if (list != nullptr && position >= 0 && size_t(position) < list->size()) m_selItem = (*list)[size_t(position)];
}

// A record counts as selected when its name is not empty, that is, when its first byte is not
// zero. This is why assigning Offer{} is enough to clear the selection.
bool ZRMall::IsSelectVaildItem() const { return m_selItem[0] != 0; }

std::string ZRMall::GetSelectItemName() const { return IsSelectVaildItem() ? GbkToUtf8(OfferName(m_selItem)) : std::string(); }

std::string ZRMall::GetSelectItemData() const {
    if (!IsSelectVaildItem()) return std::string();
    nlohmann::json json = nlohmann::json::object();
    json["szItemName"] = GbkToUtf8(OfferName(m_selItem));
    json["eMoneyType"] = OfferMoneyType(m_selItem);
    json["btClass"] = OfferType(m_selItem);
    return JsonDumpText(json);
}

// Totals for n purchases of the selected record: with count 10, price 250 and n = 3, itemNum is
// "30" and priceTotal is "750". Both products are formed in unsigned arithmetic, so an oversized
// result wraps and is not undefined. With a cleared selection both totals are "0".
std::string ZRMall::get_refresh_data(int32_t n) const {
    nlohmann::json json = nlohmann::json::object();
    json["num"] = std::to_string(n);
    json["itemNum"] = std::to_string(static_cast<int32_t>(static_cast<uint32_t>(OfferCount(m_selItem)) * static_cast<uint32_t>(n)));
    json["priceTotal"] = std::to_string(static_cast<int64_t>(static_cast<uint64_t>(OfferPrice(m_selItem)) * static_cast<uint64_t>(int64_t(n))));
    return JsonDumpText(json);
}

// Builds the texts for one unit of the selected record, or an empty string, not an empty object,
// without a selection. The item name comes from the template found by the record's name, and the
// price keeps its full 64 bits. The argument is not used.
std::string ZRMall::get_number_window_data(int32_t) const {
    if (!IsSelectVaildItem()) return std::string();
    CGameItem item;
    item.SetTemplate(FindItemTemplateByName(GbkToUtf8(OfferName(m_selItem))));
    const int32_t money = OfferMoneyType(m_selItem);
    nlohmann::json json = nlohmann::json::object();
    json["moneyType"] = std::to_string(money);
    json["moneyTypeTxt"] = MallMoneyWord(money);
    json["itemName"] = item.GetName();
    json["nMoneyType"] = money;
    json["priceSingle"] = std::to_string(OfferPrice(m_selItem));
    json["iconID"] = std::to_string(OfferIcon(m_selItem));
    return JsonDumpText(json);
}

void ZRMall::SendShopping(int32_t first, int32_t second, int32_t third) {
    if (!IsSelectVaildItem()) return;
    CMSG_CLIENT_BUYMALLITEM body;
    body.m_nValueC = third;
    // The name goes out in the bytes the record holds, without the UTF-8 conversion that the
    // window texts get.
    body.m_strItemName = OfferName(m_selItem);
    body.m_nValueA = first;
    body.m_nValueB = second;
    SendGameMessage(1602114, nullptr, &body);
}

void ZRMall::SendGiftPresend(const std::string& recipientUtf8) {
    if (!IsSelectVaildItem()) return;
    CMSG_CLIENT_MALLPRESEND body;
    body.m_strText1 = OfferName(m_selItem);
    // The recipient arrives from the scripts as UTF-8 and is converted so that both texts of the
    // message share the encoding of the stored item name.
    body.m_strText2 = Utf8ToGbk(recipientUtf8);
    SendGameMessage(1602115, nullptr, &body);
}

// ---- page texts -----------------------------------------------------------------

std::string ZRMall::GetUpdateItemDataByPage(int32_t page) {
    // The slots describe the page being built, so both arrays are reset before anything can return
    // early; a slot left over from a longer page would otherwise still produce icon updates.
    m_slotItems.fill({-1, -1});
    m_bSlotIconReady.fill(false);
    nlohmann::json json = nlohmann::json::object();
    auto describe = [](const Offer& o) {
        nlohmann::json row = nlohmann::json::object();
        row["szItemName"] = GbkToUtf8(OfferName(o));
        row["nImgId"] = OfferIcon(o);
        row["moneyType"] = OfferMoneyType(o);
        row["szItemCount"] = std::to_string(OfferCount(o));
        row["szItemPrice"] = MallPagePrice(o);
        return row;
    };
    nlohmann::json offerKeys = nlohmann::json::array(), offerData = nlohmann::json::array();
    const std::vector<Offer>& special = m_offers[kSpecialType];
    for (int32_t k = 0; k < 5 && size_t(k) < special.size(); ++k) {
        // Slots 0 to 9 belong to the page and 10 to 14 to the special offers, which is why at most
        // five of those are taken.
        const int32_t slot = kPageSlots + k;
        m_slotItems[size_t(slot)] = {kSpecialType, k};
        m_bSlotIconReady[size_t(slot)] = MallIconLoaded(OfferIcon(special[size_t(k)]));
        // The key packs the position into the upper 16 bits and the type into the lower: position
        // 3 of type 5 gives 196613. OnItemCompClick splits it again with HiWord and LoWord.
        offerKeys.push_back(Key(k, kSpecialType));
        offerData.push_back(describe(special[size_t(k)]));
    }
    json["arrQZItemCustom"] = MallJsonArray(std::move(offerKeys));
    json["arrQZItemData"] = MallJsonArray(std::move(offerData));
    const std::vector<Offer>* list = CurrentList();
    // With no goods of the current type only the special offers are returned; the page keys are
    // absent and the page numbers keep their earlier values.
    if (list == nullptr || list->empty()) return JsonDumpText(json);
    const int64_t n = static_cast<int64_t>(list->size());
    // -1 asks for the current page again; another value becomes the current page without being
    // limited to the page count.
    if (page == -1) page = m_nCurPage;
    m_nCurPage = page;
    // Rounds up: 23 records give (23 + 9) / 10 = 3 pages.
    m_nTotalPages = static_cast<int32_t>((n + 9) / 10);
    json["page"] = fmt::format("{}/{}", page, m_nTotalPages);
    nlohmann::json keys = nlohmann::json::array(), data = nlohmann::json::array();
    // Pages count from 1. With 23 records, page 3 covers positions 20 to 22 and fills slots 0 to
    // 2. Page 0 or a page past the end yields no rows, so its two arrays become null.
    const int64_t first = (int64_t(page) - 1) * kPageSlots;
    const int64_t end = std::min<int64_t>(n, int64_t(page) * kPageSlots);
    int32_t slot = 0;
    for (int64_t i = std::max<int64_t>(first, 0); i < end && slot < kPageSlots; ++i, ++slot) {
        const Offer& o = (*list)[size_t(i)];
        m_slotItems[size_t(slot)] = {m_nMallType, static_cast<int32_t>(i)};
        m_bSlotIconReady[size_t(slot)] = MallIconLoaded(OfferIcon(o));
        keys.push_back(Key(static_cast<int32_t>(i), m_nMallType));
        nlohmann::json row = describe(o);
        row["szRemark"] = MallRemarkHead(OfferRemark(o));  // as stored
        data.push_back(std::move(row));
    }
    json["itemCusData"] = MallJsonArray(std::move(keys));
    json["itemData"] = MallJsonArray(std::move(data));
    return JsonDumpText(json);
}

// Describes the whole current list without paging and clears the selection, so a caller must
// select again before buying. It leaves the display slots alone.
std::string ZRMall::GetUpdateItemData() {
    m_selItem = Offer{};
    nlohmann::json json = nlohmann::json::object();
    nlohmann::json rows = nlohmann::json::array();
    const std::vector<Offer>* list = CurrentList();
    const size_t n = list != nullptr ? list->size() : 0;
    for (size_t i = 0; i < n; ++i) {
        const Offer& o = (*list)[i];
        const std::string name = OfferName(o);
        CGameItem item;
        item.SetTemplate(FindItemTemplateByName(GbkToUtf8(name)));
        const int32_t count = OfferCount(o);
        // A count of zero is only logged; the row is still added, so the rows keep matching the
        // list positions given in "tag".
        if (count == 0) ZRLOG("MALL", "商城物品：%s数量为%d！", name.c_str(), 0);
        nlohmann::json row = nlohmann::json::object();
        row["itemShowName"] = item.GetName();
        // The currency names are applied to the joined text, so they also take effect in the part
        // taken from the remark.
        row["itemPrice"] = MallCurrencyTexts(MallRemarkHead(OfferRemark(o)) + "<br/>" +
                                             std::to_string(static_cast<int32_t>(OfferPrice(o))) +
                                             GetMoneyTypeName(static_cast<uint32_t>(OfferMoneyType(o))));
        row["moneyType"] = OfferMoneyType(o);
        row["desc"] = GbkToUtf8(OfferRemark(o));
        row["oneItemPrice"] = std::to_string(static_cast<int32_t>(OfferPrice(o)));
        row["iconID"] = std::to_string(OfferIcon(o));
        row["count"] = std::to_string(count);
        row["tag"] = std::to_string(i);
        rows.push_back(std::move(row));
    }
    json["data"] = MallJsonArray(std::move(rows));
    json["num"] = n;
    return JsonDumpText(json);
}

// Reports the slots whose icon has become available since the page was built. Slots that were
// ready then, or were reported by an earlier call, are left out, so each icon is announced once
// per page build.
std::string ZRMall::GetImgRefreshData() {
    nlohmann::json images = nlohmann::json::array();
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        const Offer* o = SlotOffer(slot);
        if (o == nullptr || m_bSlotIconReady[size_t(slot)] || !MallIconLoaded(OfferIcon(*o))) continue;
        m_bSlotIconReady[size_t(slot)] = true;
        nlohmann::json row = nlohmann::json::object();
        row["nImgId"] = OfferIcon(*o);
        row["idx"] = slot;
        images.push_back(std::move(row));
    }
    nlohmann::json json = nlohmann::json::object();
    json["imgData"] = MallJsonArray(std::move(images));
    return JsonDumpText(json);
}

void ZRMall::NextPage() {
    if (m_nTotalPages == 0) return;
    // From page 2 of 3 this moves to 3 and then stays there. A negative page starts again at 1,
    // and a page beyond the total, as after the list has become shorter, is pulled back to the
    // last one.
    if (m_nCurPage < m_nTotalPages) m_nCurPage = m_nCurPage < 0 ? 1 : m_nCurPage + 1;
    else if (m_nCurPage > m_nTotalPages) m_nCurPage = m_nTotalPages;
    Refresh();
}

// Steps back to the previous page, not to the final one, and stops at page 1.
void ZRMall::LastPage() {
    if (m_nTotalPages == 0) return;
    if (m_nCurPage > 1) --m_nCurPage;
    Refresh();
}

bool ZRMall::IsIdxOutListRange(fairygui::GList* list, int32_t index) {
    return list != nullptr && index >= 0 && index < list->numChildren();
}

// ---- slot and type buttons ------------------------------------------------------

void ZRMall::CreateItemComp(fairygui::GButton* button, int32_t slot) {
    if (slot < 0 || slot >= kSlots) return;
    // The button is stored even when null, which clears the slot's earlier button.
    m_pItemComps[size_t(slot)] = button;
    if (button == nullptr) return;
    // "-1" means that the cell has no record key yet; OnItemCompClick shows no description for it.
    button->setCustomData(cocos2d::Value("-1"));
    TakeSlotCell(button);
    // The listener holds the shared cell and tests it at each click, since the button and the
    // service can end in either order.
    std::shared_ptr<ZRMall*> alive = m_pAlive;
    SetSlotListener(button, fairygui::UIEventType::Click, this, [alive, slot](fairygui::EventContext* context) {
        if (*alive != nullptr) (*alive)->OnItemCompClick(slot, context != nullptr && context->getInput() != nullptr &&
                                                                   context->getInput()->isDoubleClick());
    });
}

void ZRMall::CreateButtonType(fairygui::GButton* button, int32_t type) {
    if (type < 0 || type >= kOfferLists) return;
    m_pTypeButtons[size_t(type)] = button;
    if (button == nullptr) return;
    TakeSlotCell(button);
    std::shared_ptr<ZRMall*> alive = m_pAlive;
    // The type is captured by value, so each tab button reports its own type however many have
    // been created.
    SetSlotListener(button, fairygui::UIEventType::Click, this, [alive, type](fairygui::EventContext*) {
        if (*alive != nullptr) (*alive)->OnTypeButtonClick(type);
    });
}

bool ZRMall::IsOnePerPurchaseLimitEnabled() {
    const ZRSettings* settings = zrsvc::Settings();
    // Without loaded settings the limit counts as switched on.
    return settings != nullptr ? settings->m_setupJson.mall.one_per_purchase_limit : true;
}

bool ZRMall::SetButtonIcon(fairygui::GObject* object, int32_t imageId) {
    auto* button = dynamic_cast<fairygui::GButton*>(object);
    if (button == nullptr) return false;
    if (GetItemHost().SetIconFromImage(button, imageId)) return true;
    // Clears the icon so that a reused button does not go on showing the image of an earlier item.
    button->setIcon(std::string());
    return false;
}

void ZRMall::OnItemCompClick(int32_t slot, bool doubleClick) {
    if (slot < 0 || slot >= kSlots) return;
    ItemHost& host = GetItemHost();
    // A double click passes straight to the purchase block's click handler and leaves the
    // selection here unchanged, so what is bought depends on an earlier selection.
    if (doubleClick) {
        host.TriggerCustom("商城/购买", "onClick", std::string());
        return;
    }
    ZRLOG("MALL", "商品点击: %d", slot);
    auto* button = static_cast<fairygui::GButton*>(m_pItemComps[size_t(slot)].ptr());
    if (button != nullptr) button->setSelected(true);
    // The description is emptied before the key is read, so a cell without a usable record does
    // not keep the text of the one clicked before.
    host.SetBlockObjectsText(kMallDescBlock, std::string());
    if (button == nullptr) return;
    const std::string data = button->getCustomData().asString();
    int32_t key = -1;
    // std::stoi throws for text that is not a number or does not fit an int; either case is
    // treated as a cell without a key.
    try {
        key = data.empty() ? -1 : std::stoi(data);
    } catch (...) {
        key = -1;
    }
    // -1 is tested separately because it is the mark for no key; the low word is then limited to
    // the existing list numbers. The key 196613 passes as type 5, position 3.
    if (key == -1 || LoWord(key) > kSpecialType) return;
    host.SetBlockObjectsText(kMallDescBlock, OnPC_ItemClick(LoWord(key), HiWord(key), false));
}

std::string ZRMall::OnPC_ItemClick(int32_t type, int32_t position, bool flag) {
    if (type < 0 || type >= kOfferLists || position < 0 || size_t(position) >= m_offers[size_t(type)].size())
        return std::string();
    // The selection is copied before the flag is looked at, so a call with the flag set still
    // selects and merely skips the text.
    m_selItem = m_offers[size_t(type)][size_t(position)];
    if (flag) return std::string();
    std::string tail;
    // Only the part after the head is shown here, as the head already appears in the page row. A
    // remark "A|B/C|D" has the tail "B/C|D", which loses its bars and gets its slash turned round,
    // giving "B\CD".
    MallRemarkHead(OfferRemark(m_selItem), &tail);
    tail.erase(std::remove(tail.begin(), tail.end(), '|'), tail.end());
    std::replace(tail.begin(), tail.end(), '/', '\\');
    return tail;
}
