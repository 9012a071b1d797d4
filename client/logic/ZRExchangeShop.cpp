/*
 * Runs the exchange shop between the server's offer list and the script window that shows it.
 * InitShop empties the list and requests a new one, netMessage stores the reply and wakes the
 * window, and UpdateItem turns one page into JSON while recording which offer each slot shows.
 * Slot objects registered through CreateItemComp feed clicks and hovers back in, and
 * UpdateItemComp fills their icons from the recorded indices. A purchase goes from the selected
 * index through a confirm box to BuySelected, which compares a generation counter and the item's
 * id with the current list before sending.
 */
#include "logic/ZRExchangeShop.h"

#include <nlohmann/json.hpp>

#include "core/ZRColor.h"
#include "core/ZRSceneObject.h"
#include "core/ZRStringHelper.h"
#include "core/ZRText.h"
#include "fairygui/EventContext.h"
#include "fairygui/GObject.h"
#include "fairygui/InputEvent.h"
#include "fairygui/UIEventType.h"
#include "ui/UIItemComp.h"
#include "logic/ItemHost.h"
#include "logic/ItemRequests.h"
#include "logic/ZRItem.h"
#include "logic/ZRJsonText.h"
#include "messages/CBTArray.h"
#include "messages/MsgTrade.h"
#include "settings/ValueSystem.h"

namespace {
constexpr const char* kExchangeBlock = "兑换商店/兑换商店窗口";
constexpr int32_t kExchangeGameScene = 100;

// The item's name colour as ARGB: a direct colour unchanged, else a palette entry.
uint32_t ExchangeNameColour(const CGameItem& item) {
    int32_t mode = 0;
    const uint32_t value = item.GetNameColor(mode);
    if (mode != 0) return value;
    // The palette index is capped at 255, so a value of 300 uses entry 255.
    const cocos2d::Color4B c = ZRColor::PaletteToColor4B(value > 255 ? 255 : value);
    // Alpha goes in the top byte: a=255, r=16, g=32, b=48 gives 0xFF102030.
    return (uint32_t(c.a) << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | uint32_t(c.b);
}

int32_t ExchangeItemCount(const CGameItem& item) { return item.IsEmpty() ? 0 : item.m_data.m_nCount; }

// An empty list becomes JSON null, not an empty array. Entries follow the map's order, sorted by
// the raw name.
nlohmann::json ExchangeMaterials(const std::map<std::string, int32_t>& list, bool firstByte) {
    if (list.empty()) return nullptr;
    nlohmann::json out = nlohmann::json::array();
    for (const auto& [name, amount] : list) {
        nlohmann::json entry;
        entry["Name"] = GbkToUtf8(name);
        entry["Count"] = amount;
        // Taken from the raw name before its conversion to UTF-8, and signed: a first byte of 0xB0
        // is written as -80.
        if (firstByte) entry["FirstC"] = name.empty() ? 0 : int(static_cast<signed char>(name[0]));
        out.push_back(std::move(entry));
    }
    return out;
}

// The value a slot object carries as an integer offer index.
int32_t ExchangeObjectValue(const fairygui::GObject* object) {
    // An object without custom data yields -1, which the click and roll-over handlers take as no
    // offer.
    const cocos2d::Value& data = object->getCustomData();
    return data.isNull() ? -1 : data.asInt();
}
}  // namespace

ZRExchangeShop::ZRExchangeShop() : ZRService(nullptr), m_pAlive(std::make_shared<ZRExchangeShop*>(this)) {}

// Clearing the shared cell first turns any confirm box still open into a no-op. The listeners
// capture this shop directly, so they must be removed before it is gone.
ZRExchangeShop::~ZRExchangeShop() {
    *m_pAlive = nullptr;
    // The slots' listeners call this shop; the objects' other listeners stay.
    for (fairygui::WeakPtr& slot : m_apSlotObjects)
        if (fairygui::GObject* object = slot.ptr())
            for (int event :
                 {fairygui::UIEventType::Click, fairygui::UIEventType::RollOver, fairygui::UIEventType::RollOut})
                RemoveSlotListener(object, event, this);
}

void ZRExchangeShop::OnSceneEnter(ZRSceneObject* scene) {
    ZRService::OnSceneEnter(scene);
    if (scene != nullptr && scene->GetType() == kExchangeGameScene) m_byFlag = 0;
}

// Zeroed icon flags make UpdateItemComp set the icons again. The hovered pointer can point into
// m_offers, so it must not outlive a replaced list.
void ZRExchangeShop::ClearSlotOffers() {
    for (int32_t i = 0; i < kSlots; ++i) {
        m_anSlotOffer[i] = -1;
        m_anIconSet[i] = 0;
    }
    m_pHoveredItem = nullptr;
}

// The request carries m_nShopId, so SetID has to come first. Without a local player the list is
// still emptied but nothing is requested.
void ZRExchangeShop::InitShop() {
    m_nInitialised = 1;
    m_offers.clear();
    ClearSlotOffers();
    // Confirm boxes opened for the old list hold the previous number, so their OK no longer sends.
    ++m_nOffersGeneration;
    if (!GetItemHost().HasLocalPlayer()) return;
    CMSG_CLIENT_REQUESTEXCHANGESHOPITEM body;
    body.m_nPage = static_cast<int16_t>(m_nShopId);
    SendGameMessage(1602154, nullptr, &body);
}

void ZRExchangeShop::SetOffers(const std::vector<ExchangeShopItem>& offers) {
    std::vector<ExchangeShopItem> copies(offers.size());
    for (size_t i = 0; i < offers.size(); ++i) {
        CBTArray bytes;
        offers[i].Write(bytes);
        copies[i].Read(bytes);
    }
    // Assigned only after every copy is complete, so the caller may even pass m_offers itself.
    m_offers = std::move(copies);
    ClearSlotOffers();
    ++m_nOffersGeneration;
}

void ZRExchangeShop::netMessage(CBTArray& body) {
    CMSG_MS_RESPONDEXCHANGESHOPITEM list;
    list.Read(body);
    SetOffers(list.m_vecOffers);
    ItemHost& host = GetItemHost();
    // The offers are stored even without a window; only the script update depends on it.
    if (host.HasExchangeShopWindow()) host.TriggerUpdateCxx(kExchangeBlock);
}

// Pages count from 1. With 13 offers, page 2 covers indices 10 to 12 in slots 0 to 2, and the
// other slots stay at -1. An empty list or a page below 1 returns before the slots are touched.
std::string ZRExchangeShop::UpdateItem(int32_t page) {
    if (m_offers.empty() || page < 1) return "{}";
    // Computed in 64 bits, since a large page times 10 would overflow int32_t.
    const int64_t first = int64_t(page) * 10 - 10;
    const int64_t last = std::min<int64_t>(int64_t(page) * 10, static_cast<int64_t>(m_offers.size()));
    ClearSlotOffers();
    nlohmann::json list;  // null until an offer is added
    for (int64_t i = first; i < last; ++i) {
        const ExchangeShopItem& offer = m_offers[static_cast<size_t>(i)];
        m_anSlotOffer[i - first] = static_cast<int32_t>(i);
        const CGameItem& item = offer.m_item;
        const tagItemTemplate* tpl = item.GetTemplate();
        nlohmann::json entry;
        entry["itemName"] = item.GetName();
        entry["material"] = ExchangeMaterials(offer.m_mapMaterials1, false);
        entry["Color"] = ExchangeNameColour(item);
        entry["ImgID"] = item.GetIcon();
        // The index into the whole list, not the slot: slot 0 of page 2 carries 10. The event
        // handlers expect this kind of value in the object's custom data.
        entry["CustomData"] = static_cast<int32_t>(i);
        entry["ItemCount"] = ExchangeItemCount(item);
        entry["Price"] = tpl != nullptr ? tpl->m_nPrice : 0;
        entry["Desc"] = GbkToUtf8(offer.m_strName);
        list.push_back(std::move(entry));
    }
    if (!GetItemHost().HasExchangeShopWindow()) return "{}";
    return JsonDumpText(list);
}

void ZRExchangeShop::CreateItemComp(fairygui::GObject* object, int32_t slot) {
    if (slot < 0 || slot >= kSlots || object == nullptr) return;
    m_apSlotObjects[slot] = object;
    TakeSlotCell(object);
    // Passing this shop as the owner lets the destructor remove just these listeners. Each one
    // looks the object up again through the weak pointer, so an object already destroyed is
    // ignored.
    SetSlotListener(object, fairygui::UIEventType::Click, this, [this, slot](fairygui::EventContext* context) {
        fairygui::GObject* o = m_apSlotObjects[slot].ptr();
        if (o == nullptr) return;
        const bool twice = context != nullptr && context->getInput() != nullptr && context->getInput()->isDoubleClick();
        onItemClick(o->getTag(), ExchangeObjectValue(o), kSlots, twice);
    });
    SetSlotListener(object, fairygui::UIEventType::RollOver, this, [this, slot](fairygui::EventContext*) {
        fairygui::GObject* o = m_apSlotObjects[slot].ptr();
        if (o != nullptr) onItemRollOver(o->getTag(), ExchangeObjectValue(o), kSlots);
    });
    SetSlotListener(object, fairygui::UIEventType::RollOut, this, [this](fairygui::EventContext*) { onItemRollOut(); });
}

// Passing false makes the next UpdateItemComp set that slot's icon again.
void ZRExchangeShop::SetIconBool(bool on, int32_t slot) {
    if (slot >= 0 && slot < kSlots) m_anIconSet[slot] = on ? 1 : 0;
}

void ZRExchangeShop::UpdateItemComp(float) {
    ItemHost& host = GetItemHost();
    if (!host.HasExchangeShopWindow()) return;
    for (int32_t s = 0; s < kSlots; ++s) {
        const int32_t index = m_anSlotOffer[s];
        if (m_anIconSet[s] != 0 || index < 0 || static_cast<size_t>(index) >= m_offers.size()) continue;
        fairygui::GObject* object = m_apSlotObjects[s].ptr();
        if (object == nullptr) continue;
        // The flag is raised only on success, so a failed icon is tried again on the next call.
        if (host.SetIconFromImage(object, m_offers[static_cast<size_t>(index)].m_item.GetIcon()))
            m_anIconSet[s] = 1;
    }
}

// m_nSelected must be a valid index into m_offers; both callers check this first.
bool ZRExchangeShop::AskToBuy(const std::string& question) {
    const int32_t index = m_nSelected;
    const uint64_t itemId = m_offers[static_cast<size_t>(index)].m_item.m_data.m_nGuid;
    const uint32_t generation = m_nOffersGeneration;
    std::shared_ptr<ZRExchangeShop*> alive = m_pAlive;
    // The box captures the shared cell and not the shop pointer, because it may be answered after
    // the shop is destroyed.
    return GetItemHost().ShowDialogBox(question, 11, [alive, generation, index, itemId] {
        if (*alive != nullptr) (*alive)->BuySelected(generation, index, itemId);
    });
}

// The old selection is dropped first, so clicking an empty slot deselects. A single click only
// selects; a double click also opens the confirm box.
void ZRExchangeShop::onItemClick(int32_t slot, int32_t value, int32_t count, bool doubleClick) {
    m_nSelected = -1;
    if (slot < 0 || slot >= count || value == -1) return;
    m_nSelected = value;
    if (value >= 0 && static_cast<size_t>(value) < m_offers.size() && doubleClick)
        AskToBuy("是否确认购买 " + m_offers[static_cast<size_t>(value)].m_item.GetName() + "？");
}

void ZRExchangeShop::onItemExchangeClick() {
    // A selection can outlast its list, so it is checked against the current one: index 12 with
    // only 5 offers left leads to the prompt to select something.
    if (m_nSelected >= 0 && static_cast<size_t>(m_nSelected) < m_offers.size()) {
        AskToBuy("是否确认兑换 " + m_offers[static_cast<size_t>(m_nSelected)].m_item.GetName() + "？");
        return;
    }
    GetItemHost().ShowDialogBox("请先选中一样有效商品", 10, nullptr);
}

void ZRExchangeShop::BuySelected(uint32_t generation, int32_t offerIndex, uint64_t itemId) {
    // The offer the box was opened for must still be there with the same item.
    if (generation != m_nOffersGeneration || offerIndex < 0 || static_cast<size_t>(offerIndex) >= m_offers.size()) return;
    // Checked beside the generation because m_offers is public and can change without the counter
    // moving.
    if (m_offers[static_cast<size_t>(offerIndex)].m_item.m_data.m_nGuid != itemId) return;
    CMSG_CLIENT_BUYEXCHANGESHOPITEM body;
    body.m_nKind = static_cast<int16_t>(m_nShopId);
    body.m_nValue = m_nSelected;
    body.m_nId = itemId;
    SendGameMessage(1602155, nullptr, &body);
}

void ZRExchangeShop::onItemRollOver(int32_t slot, int32_t value, int32_t count) {
    if (slot < 0 || slot >= count || value == -1) return;
    if (value < 0 || static_cast<size_t>(value) >= m_offers.size()) return;
    ShowOfferDetails(m_offers[static_cast<size_t>(value)]);
}

void ZRExchangeShop::HideExchangeShopWnd() { GetItemHost().HideExchangeShopWindow(); }

void ZRExchangeShop::onItemRollOut() {
    if (ZRItem* items = ZRItem::GetInstance()) items->HideItemTips();
}

std::string ZRExchangeShop::ReplaceString(const std::string& text) { return ReplaceAll(text, "$p_", "", false); }

void ZRExchangeShop::ShowOfferDetails(const ExchangeShopItem& offer) {
    if (!offer.m_item.IsValid()) return;
    // Points into the caller's offer, which must therefore live until the next ClearSlotOffers or
    // hover.
    m_pHoveredItem = &offer.m_item;
    const int32_t count = ExchangeItemCount(offer.m_item);
    nlohmann::json details = nlohmann::json::array();
    // Entry 0 holds the second material map with first bytes, entry 1 the first map without them.
    // The nested braces of name and value pairs build a JSON object.
    details.push_back({{"ItemCount", count}, {"material", ExchangeMaterials(offer.m_mapMaterials2, true)}});
    details.push_back({{"ItemCount", count}, {"material", ExchangeMaterials(offer.m_mapMaterials1, false)}});
    ItemHost& host = GetItemHost();
    if (!host.HasExchangeShopWindow()) return;
    if (ValueSystem* values = ValueSystem::GetInstance())
        values->SetString("TEMP-兑换商店物品显示信息", JsonDumpText(details), 0);
    host.TriggerCustom(kExchangeBlock, "ShowItemInfo", "");
}
