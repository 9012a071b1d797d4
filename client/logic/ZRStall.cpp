/*
 * Runs the player's own stall and the view of another player's. An item goes from the hand into
 * m_tempItem, waits there for a price, moves to m_ownGoods in SetItemSellInfo and is sent to the
 * server by StartSelf. For another stall, OnUserStall fills m_viewedGoods, a click selects a slot
 * and BuySelectedItem asks before it sends. The slots point into these two vectors, so
 * OnServerConfig must size them before slots are created and must point existing slots at the new
 * elements. Server answers arrive as result codes and are turned into messages or window changes.
 */
#include "logic/ZRStall.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

#include "core/ZRText.h"
#include "fairygui/GComponent.h"
#include "fairygui/GImage.h"
#include "fairygui/UIEventType.h"
#include "logic/ItemHost.h"
#include "logic/ItemRequests.h"
#include "logic/ZRAttack.h"
#include "logic/ZRItem.h"
#include "logic/ZRShopCompareTips.h"
#include "messages/MsgAuction.h"
#include "settings/ValueSystem.h"
#include "ui/UIItemComp.h"

bool g_bStallEnabled = true;

namespace {
constexpr const char* kStallSelfWindow = "摆摊-自己";
constexpr const char* kStallOtherWindow = "摆摊-他人";
constexpr size_t kStallNameBytes = 31;  // the request's name field; the name must leave room for a NUL

void SetStallOption(const char* name, const std::string& text) {
    if (ValueSystem* values = ValueSystem::GetInstance()) values->SetString(name, text, 0);
}

// Run on goods that go back to the bag, so that the old price does not travel with them.
void StallClearSaleValues(CGameItem& item) {
    item.m_nPriceType = 0;
    item.m_nPrice = 0;
    item.m_nLock = 0;
}

void SetStallHighlight(UIItemComp* slot, bool on) {
    // A remembered slot may have been destroyed along with its window, so it is looked up among
    // the live ones before its members are read.
    if (slot != nullptr && UIItemComp::FindLive(slot) && slot->m_uiSelected != nullptr) slot->m_uiSelected->setVisible(on);
}

// The stall name of the 36-byte state: its 32 bytes after the open byte, the
// spare byte and the look, up to the first NUL.
std::string StallStateName(const StallState& state) {
    uint8_t raw[StallState::kSize] = {};
    state.Encode(raw);
    const char* name = reinterpret_cast<const char*>(raw + 4);
    // The length is bounded by the field, so a name that fills all 32 bytes needs no NUL.
    return std::string(name, strnlen(name, StallState::kSize - 4));
}
}  // namespace

int32_t StallFacing(int32_t direction) {
    // The remainder of a negative number is negative in C++, so 8 is added and the remainder taken
    // again: -3 becomes 5.
    const int32_t d = ((direction % 8) + 8) % 8;
    // Even directions move on to the next odd one, so 0 gives 1, 6 gives 7 and 7 stays; the result
    // is 1, 3, 5 or 7.
    return d % 2 == 0 ? d + 1 : d;
}

ZRStall::ZRStall() : ZRService(nullptr), m_ownSlots("自己摆摊格子"), m_viewedSlots("其他玩家摆摊格子") {}

ZRStall::~ZRStall() = default;

bool ZRStall::GetSelfState() {
    ItemHost& host = GetItemHost();
    return host.HasLocalPlayer() && host.IsPlayerStallOpen();
}

std::string ZRStall::GetMyName() { return GetItemHost().GetRoleName(); }

std::string ZRStall::CurrencyName(int32_t type) const {
    ZRItem* items = ZRItem::GetInstance();
    return items != nullptr ? items->GetCurrencyName(type) : std::string();
}

// Shared check for actions that need a living player without an open stall; 0 means go on. The
// order decides the code: a dead player whose stall is open gets 6, not 5.
int32_t ZRStall::CommonRefusal() {
    ItemHost& host = GetItemHost();
    if (!host.HasMainModule() || !host.HasLocalPlayer()) return 1000;
    if (host.IsPlayerDead()) return 6;
    if (host.IsPlayerStallOpen()) return 5;
    return 0;
}

void ZRStall::ShowFailure(const std::string& text, bool dialog) const {
    ItemHost& host = GetItemHost();
    if (dialog)
        host.ShowDialogBox(text, 10, nullptr);
    else
        host.ShowOkBox(text);
}

// ---- slots ---------------------------------------------------------------------------

void ZRStall::CreateSelfItemBox(fairygui::GObject* button, int32_t index) {
    auto* component = dynamic_cast<fairygui::GComponent*>(button);
    // The cast yields null for a null button as well as for one of another type. OnServerConfig
    // gives goods and slots the same size, so the slot count also bounds the index into
    // m_ownGoods.
    if (component == nullptr || index < 0 || index >= m_ownSlots.GetCount()) return;
    UIItemComp* slot = UIItemComp::create(component, kOwnContainer);
    if (slot == nullptr) return;
    slot->m_nSlotNumber = index;
    m_ownSlots.Set(index, slot);
    // The slot refers to the element inside the vector, so whoever replaces the vector has to set
    // the item again.
    UIItemComp::SetItem(slot, &m_ownGoods[static_cast<size_t>(index)], -1);
    slot->RefreshView();
    TakeSlotCell(button);
    // The handlers keep the index and not the item's address, so they still reach the right
    // element after the vector has been replaced.
    SetSlotListener(button, fairygui::UIEventType::Click, this,
                    [this, index](fairygui::EventContext*) { OnSelfSlotClick(index); });
    SetSlotListener(button, fairygui::UIEventType::RollOver, this, [this, index](fairygui::EventContext*) {
        const CGameItem& item = m_ownGoods[static_cast<size_t>(index)];
        if (item.IsValid()) ShowCompareItemTips(item, kOwnContainer);
    });
    SetSlotListener(button, fairygui::UIEventType::RollOut, this, [](fairygui::EventContext*) {
        if (ZRItem* items = ZRItem::GetInstance()) items->HideItemTipsOf(kOwnContainer);
    });
}

void ZRStall::CreateOtherItemBox(fairygui::GObject* button, int32_t index) {
    auto* component = dynamic_cast<fairygui::GComponent*>(button);
    if (component == nullptr || index < 0 || index >= m_viewedSlots.GetCount()) return;
    UIItemComp* slot = UIItemComp::create(component, kViewedContainer);
    if (slot == nullptr) return;
    slot->m_nSlotNumber = index;
    m_viewedSlots.Set(index, slot);
    UIItemComp::SetItem(slot, &m_viewedGoods[static_cast<size_t>(index)], -1);
    slot->RefreshView();
    TakeSlotCell(button);
    SetSlotListener(button, fairygui::UIEventType::Click, this,
                    [this, index](fairygui::EventContext*) { OnOtherSlotClick(index); });
    SetSlotListener(button, fairygui::UIEventType::RollOver, this, [this, index](fairygui::EventContext*) {
        const CGameItem& item = m_viewedGoods[static_cast<size_t>(index)];
        if (item.IsValid()) ShowCompareItemTips(item, kViewedContainer);
    });
    SetSlotListener(button, fairygui::UIEventType::RollOut, this, [this, index](fairygui::EventContext*) {
        UIItemComp* slot = m_viewedSlots.At(index);
        // Leaving the cell removes its highlight unless it is the selected one, which must stay
        // marked.
        if (slot != m_pSelected) SetStallHighlight(slot, false);
        if (ZRItem* items = ZRItem::GetInstance()) items->HideItemTipsOf(kViewedContainer);
    });
}

void ZRStall::OnOtherSlotClick(int32_t index) {
    // Done before the checks, so a click on an empty cell also drops the old selection.
    ResetSelected();
    if (index < 0 || index >= m_viewedSlots.GetCount()) return;
    UIItemComp* slot = m_viewedSlots.At(index);
    if (slot == nullptr || !m_viewedGoods[static_cast<size_t>(index)].IsValid()) return;
    SetStallHighlight(slot, true);
    m_pSelected = slot;
}

void ZRStall::ResetSelected() {
    SetStallHighlight(m_pSelected, false);
    m_pSelected = nullptr;
}

CGameItem* ZRStall::FindItemById(uint64_t itemId) {
    // Zero stands for no item here and must not match an entry.
    if (itemId == 0) return nullptr;
    for (CGameItem& item : m_ownGoods)
        if (item.IsValid() && item.m_data.m_nGuid == itemId) return &item;
    return nullptr;
}

// Gives the lowest-numbered empty entry, or null when the shelf is full. The pointer leads into
// m_ownGoods and is good only until that vector is replaced.
CGameItem* ZRStall::FindFreeSlot() {
    for (CGameItem& item : m_ownGoods)
        if (!item.IsValid()) return &item;
    return nullptr;
}

// ---- pricing and the shelf -------------------------------------------------------------

void ZRStall::ReturnTempItem() {
    if (!m_tempItem.IsValid()) return;
    StallClearSaleValues(m_tempItem);
    ZRItem::AddItemToBag(m_tempItem);
    m_tempItem.Clear();
}

// Unlike ReturnTempItem, leaves the item's sale values as they are.
void ZRStall::BackTempItem() {
    if (!m_tempItem.IsValid()) return;
    ZRItem::AddItemToBag(m_tempItem);
    m_tempItem.Clear();
}

// Decides what happens to the waiting item on failure. A price out of range returns 1 or 2 and
// keeps it waiting, so another price can be tried; a general refusal, an unknown price type or a
// full shelf puts it back in the bag.
int32_t ZRStall::SetItemSellInfo(int32_t priceType, int32_t price) {
    if (const int32_t refusal = CommonRefusal(); refusal != 0) {
        ReturnTempItem();
        return refusal;
    }
    if (priceType == 0) {
        if (price < 1 || price > kMaxPrice0) return 1;
    } else if (priceType == 1) {
        if (price < 1 || price > kMaxPrice1) return 2;
    } else {
        ReturnTempItem();
        return 1001;
    }
    if (!m_tempItem.IsValid()) return 1002;
    CGameItem* free = FindFreeSlot();
    if (free == nullptr) {
        ReturnTempItem();
        return 4;
    }
    // The price is set before the copy, so the shelf entry carries it. The waiting item is cleared
    // afterwards, or it could be returned to the bag as well.
    m_tempItem.SetPrice(priceType, price);
    *free = m_tempItem;
    ZRItem::PlayItemSound(m_tempItem);
    m_tempItem.Clear();
    return 0;
}

int32_t ZRStall::BackMyStallItem() {
    // An open stall is refused with 5, so goods on offer cannot be taken back until it is closed.
    if (const int32_t refusal = CommonRefusal(); refusal != 0) return refusal;
    for (int32_t i = 0; i < static_cast<int32_t>(m_ownGoods.size()); ++i) {
        CGameItem& item = m_ownGoods[static_cast<size_t>(i)];
        if (!item.IsValid()) continue;
        // The order matters: sale values go first, then the item is given to the bag, and the
        // entry is cleared only once nothing needs it any more.
        StallClearSaleValues(item);
        ZRItem::AddItemToBag(item);
        if (UIItemComp* slot = m_ownSlots.At(i)) slot->ClearItem(false);
        item.Clear();
    }
    return 0;
}

void ZRStall::OnSelfSlotClick(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(m_ownGoods.size())) return;
    ItemHost& host = GetItemHost();
    const CGameItem* carried = host.GetCarriedItem();
    // With an empty hand the click takes the item off the shelf; everything below deals with an
    // item being carried.
    if (!IsGameItemValid(carried)) {
        CGameItem& item = m_ownGoods[static_cast<size_t>(index)];
        if (!item.IsValid() || host.IsPlayerStallOpen()) return;
        // The entry is cleared just below, so the host has to take what it needs from the pointer
        // during this call. The container passed here is what a later drop is compared with.
        host.PickUpItem(&item, kOwnContainer, index);
        if (UIItemComp* slot = m_ownSlots.At(index)) slot->ClearItem(false);
        item.Clear();
        return;
    }
    if (host.IsPlayerStallOpen()) {
        host.RestoreMovingItem();
        return;
    }
    if (carried->IsBound()) {
        host.RestoreMovingItem();
        host.ShowOkBox("绑定物品无法出售！");
        return;
    }
    // Source 0 with a free slot goes on to pricing. Source 0 with a full shelf, or an item from
    // this shelf, returns to where it came from; an item from another source stays in the hand.
    // The clicked cell does not decide the place, as SetItemSellInfo takes the first free one.
    const int32_t source = host.CarriedSourceType();
    if (source == 0 && FindFreeSlot() != nullptr) {
        // A copy, because the carried pointer belongs to the host and the hand is emptied below.
        const CGameItem item = *carried;
        if (FindItemById(item.m_data.m_nGuid) == nullptr) PutOnShelf(item);
        host.ClearMovingItem();
    } else if (source == kOwnContainer || source == 0) {
        host.RestoreMovingItem();
    }
}

void ZRStall::PutOnShelf(const CGameItem& item) {
    // Another item still waiting for its price would be lost when overwritten, so it goes back to
    // the bag first. The same item clicked again is simply replaced, since returning it would
    // leave it in two places.
    if (m_tempItem.IsValid() && m_tempItem.m_data.m_nGuid != item.m_data.m_nGuid) ReturnTempItem();
    m_tempItem = item;
    // Stored before the trigger, so that the update can already read the new name.
    SetStallOption("TEMP-摆摊-出售物品名字", item.GetTemplateName());
    GetItemHost().TriggerUpdateCxx("摆摊/摆摊-物品上架");
}

// ---- opening, closing, buying --------------------------------------------------------

int32_t ZRStall::StartSelf(const std::string& name) {
    // Gives the same codes as CommonRefusal but checks step by step, because with a main module
    // present each refusal must also put the carried item back.
    ItemHost& host = GetItemHost();
    if (!host.HasMainModule()) return 1000;
    if (!host.HasLocalPlayer()) {
        host.RestoreMovingItem();
        return 1000;
    }
    if (host.IsPlayerDead()) {
        host.RestoreMovingItem();
        return 6;
    }
    if (host.IsPlayerStallOpen()) {
        host.RestoreMovingItem();
        return 5;
    }
    host.RestoreMovingItem();
    if (name.empty()) return 1;
    const std::string gbk = Utf8ToGbk(name);
    // Counted in GBK bytes, not characters: fifteen Chinese characters take 30 bytes and pass,
    // sixteen take 32 and return 4.
    if (gbk.size() >= kStallNameBytes) return 4;
    CMSG_CLIENT_OPENSTALL body;
    body.m_strStallName = gbk;
    for (size_t i = 0; i < m_ownGoods.size(); ++i) {
        const CGameItem& item = m_ownGoods[i];
        if (!item.IsValid()) continue;
        // Each entry carries its slot number, so gaps survive: goods in slots 0 and 3 are sent as
        // 0 and 3.
        body.m_vecGoods.push_back({item.m_data.m_nGuid, item.m_nPrice, static_cast<uint8_t>(item.m_nPriceType),
                                   static_cast<uint16_t>(i)});
    }
    // An empty list must not go out from here, since StopSelf uses the same message with an empty
    // body to close the stall.
    if (body.m_vecGoods.empty()) return 2;
    const uint64_t playerId = host.GetPlayerId();
    SendGameMessage(1602122, &playerId, &body);
    // Only the request has been sent at this point; the stall state itself is applied when
    // OnOpenStallResult arrives.
    host.PrepareStallPose(host.GetFrameTime());
    return 0;
}

void ZRStall::StopSelf() {
    ItemHost& host = GetItemHost();
    if (!host.HasMainModule() || !host.HasLocalPlayer()) return;
    host.RestoreMovingItem();
    // An open stall is closed by the server, and OnOpenStallResult hides the window when the
    // answer comes. Without one there is nothing to ask, so the window is hidden directly.
    if (host.IsPlayerStallOpen()) {
        const uint64_t playerId = host.GetPlayerId();
        CMSG_CLIENT_OPENSTALL empty;
        SendGameMessage(1602122, &playerId, &empty);
    } else {
        host.ShowBlockWindow(kStallSelfWindow, 0, std::string());
    }
}

int32_t ZRStall::BuySelectedItem() {
    if (const int32_t refusal = CommonRefusal(); refusal != 0) return refusal;
    ItemHost& host = GetItemHost();
    host.RestoreMovingItem();
    // The selected slot may have gone with its window since the click, so it must be found alive
    // before it is used.
    if (m_pSelected == nullptr || !UIItemComp::FindLive(m_pSelected)) return 1;
    const CGameItem* item = m_pSelected->GetItem();
    if (!IsGameItemValid(item)) return 2;
    // Price type 0 is named with currency 2 and the other type with currency 1; the two numberings
    // differ.
    const std::string question = fmt::format("你将以{}{}购买[{}]，确定吗？", item->m_nPrice,
                                             CurrencyName(item->m_nPriceType == 0 ? 2 : 1), item->GetTemplateName());
    // Copied out before the question is shown, because a new stall message can overwrite the
    // viewed goods while the dialog is open. The answer then still refers to the item that was
    // asked about.
    const uint64_t seller = m_nViewedSeller;
    const uint64_t itemId = item->m_data.m_nGuid;
    // The whole stack is bought, as there is no choice of amount; an item without a template index
    // sends 0.
    const int32_t quantity = item->m_nTemplateIndex == -1 ? 0 : item->m_data.m_nCount;
    const bool shown = host.ShowDialogBox(question, 11, [seller, itemId, quantity] {
        CMSG_CLIENT_BUYSTALLITEM body;
        body.m_nStallOwner = seller;
        body.m_nItemId = itemId;
        body.m_nValue = quantity;
        const uint64_t playerId = GetItemHost().GetPlayerId();
        SendGameMessage(1602123, &playerId, &body);
    });
    // 0 means the question is on screen, not that anything was bought.
    return shown ? 0 : 1001;
}

void ZRStall::ShowOwnStall(int32_t show) {
    if (!g_bStallEnabled) return;
    ItemHost& host = GetItemHost();
    // The warehouse window is closed on both calls, whether the stall is being shown or hidden.
    host.ShowBlockWindow("仓库", 0, std::string());
    host.ShowBlockWindow(kStallSelfWindow, show, std::string());
}

void ZRStall::ClickStallOwner(uint64_t ownerId) {
    if (ownerId == 0) return;
    SendClickNpc(ownerId);
}

void ZRStall::OpenBag(bool other) {
    const char* window = other ? kStallOtherWindow : kStallSelfWindow;
    ItemHost& host = GetItemHost();
    float sw = 0, sh = 0, bw = 0, bh = 0, width = 0, height = 0;
    if (!host.GetBlockWindowSize(window, sw, sh)) return;
    // Opened before its size is read below; if the sizes cannot be had, the bag stays open where
    // it is.
    host.ShowBlockWindow("背包", 1, std::string());
    if (!host.GetBlockWindowSize("背包", bw, bh) || !host.GetGameWindowSize(width, height)) return;
    // Centres both windows as one group with a gap of 20. With a game width of 1000, a stall of
    // 300 and a bag of 280, x is 200 and the bag starts at 520, ending at 800.
    const float x = (width - sw - bw - 20) * 0.5f;
    const float m = std::max(sh, bh);
    const float y = (height - m) * 0.5f;
    host.SetBlockWindowPos(window, std::round(x), std::round(y));
    // The bag lines up with the bottom of the taller window. With height 600, stall 400 and bag
    // 300, the stall sits at y 100 and the bag at 200, both ending at 500.
    host.SetBlockWindowPos("背包", std::round(x + 20 + sw), std::round(m - bh + y));
}

// ---- server messages ----------------------------------------------------------------------

void ZRStall::OnServerConfig(uint16_t count) {
    ItemHost& host = GetItemHost();
    // Once the own window exists, the message only resets the view: count is not used, and the
    // goods vectors keep their size.
    if (host.HasBlockWindow(kStallSelfWindow)) {
        host.ShowBlockWindow(kStallSelfWindow, 0, std::string());
        host.ShowBlockWindow(kStallOtherWindow, 0, std::string());
        m_tempItem.Clear();
        m_nViewedSeller = 0;
        m_ownSlots.ClearAll();
        ResetSelected();
        return;
    }
    int32_t slots = 0, type = 0;
    if (count > 50) {
        slots = 50, type = 9;
    } else if (count < 5) {
        slots = 5, type = 0;
    } else {
        // Rounded down to full rows of five: 23 gives 20 slots and type 3, and 50 gives 50 slots
        // and type 9, the same as anything above it.
        slots = count / 5 * 5;
        type = slots / 5 - 1;
    }
    ResetSelected();
    m_ownGoods.assign(static_cast<size_t>(slots), CGameItem());
    // Goods and slots must be resized together, because index checks elsewhere test only one of
    // the two.
    m_ownSlots.Resize(slots);
    m_viewedGoods.assign(static_cast<size_t>(slots), CGameItem());
    m_viewedSlots.Resize(slots);
    // The slots referred to the goods just replaced: they show nothing now.
    for (int32_t i = 0; i < slots; ++i) {
        if (UIItemComp* slot = m_ownSlots.At(i)) UIItemComp::SetItem(slot, &m_ownGoods[static_cast<size_t>(i)], -1);
        if (UIItemComp* slot = m_viewedSlots.At(i)) UIItemComp::SetItem(slot, &m_viewedGoods[static_cast<size_t>(i)], -1);
    }
    if (ValueSystem* values = ValueSystem::GetInstance()) values->SetInt("TEMP-摆摊-格子数类型", type, 0);
    SetStallOption("TEMP-摆摊-他人摊位名字", "");
    SetStallOption("TEMP-摆摊-出售物品名字", "");
    host.ShowBlockWindow(kStallSelfWindow, 0, std::string());
    host.ShowBlockWindow(kStallOtherWindow, 0, std::string());
}

void ZRStall::OnOpenStallResult(uint64_t actorId, const CMSG_MS_OPENSTALL& result) {
    ItemHost& host = GetItemHost();
    // Result 0 covers both opening and closing; the open byte tells which.
    if (result.m_nResult == 0) {
        const uint8_t open = result.m_state.m_byOpen;
        bool isLocal = false;
        const std::string name = open != 0 ? GbkToUtf8(StallStateName(result.m_state)) : std::string();
        // Also fills isLocal, which picks the window below. When it returns false, no window is
        // touched.
        if (!host.ApplyStallResult(actorId, open, result.m_state.m_wValue, name, static_cast<int8_t>(result.m_byDir),
                                   result.m_nX, result.m_nY, isLocal))
            return;
        if (open != 0) {
            if (isLocal) host.TriggerUpdateCxxWindow(kStallSelfWindow);
        } else if (isLocal) {
            host.ShowBlockWindow(kStallSelfWindow, 0, std::string());
        } else if (actorId == m_nViewedSeller) {
            host.ShowBlockWindow(kStallOtherWindow, 0, std::string());
        }
        return;
    }
    const std::string text = GbkToUtf8(result.m_strItemName);
    // Codes not listed show nothing. Only -9 and -11 put the server's text into the message.
    switch (result.m_nResult) {
        case -1: ShowFailure("[失败] 当前地图不允许摆摊！", false); break;
        case -2: ShowFailure("[失败] 骑马状态不能摆摊！", false); break;
        case -3: ShowFailure("[失败] 你周围没有位置摆摊！", false); break;
        case -4: ShowFailure("[失败] 交易状态不允许摆摊！", false); break;
        case -5: ShowFailure("[失败] 物品出售价格类型定义错误！", false); break;
        case -6: ShowFailure(fmt::format("[失败] {}价格定义超过允许的范围(1~150,000,000)！", CurrencyName(2)), true); break;
        case -7: ShowFailure(fmt::format("[失败] {}价格定义超过允许的范围(1~8,000,000)！", CurrencyName(1)), true); break;
        case -8: ShowFailure("[失败] 物品不存在！", true); break;
        case -9: ShowFailure(fmt::format("[失败] {} 不允许出售", text), true); break;
        case -10: ShowFailure("[失败] 同一物品不可多次出售", true); break;
        case -11: ShowFailure(fmt::format("[失败] {} 已绑定，不允许出售", text), true); break;
        case -12: ShowFailure("[失败] 只能在安全区摆摊", true); break;
        default: break;
    }
}

void ZRStall::OnBuyStallItemResult(int32_t result, const std::string& textGbk) {
    const std::string text = GbkToUtf8(textGbk);
    // The server's text changes its meaning with the code: it is the seller in -2 and -4 and the
    // item in -3 and -5.
    switch (result) {
        case -1: ShowFailure("[购买失败] 物品已经被售出！", false); break;
        case -2: ShowFailure(fmt::format("[购买失败] 卖家 {} 携带的{}已达上限！", text, CurrencyName(2)), true); break;
        case -3: ShowFailure(fmt::format("[购买失败] 你当前携带的{}不足以购买 {} ！", CurrencyName(2), text), true); break;
        case -4: ShowFailure(fmt::format("[购买失败] 卖家 {} 携带的{}已达上限！", text, CurrencyName(1)), true); break;
        case -5: ShowFailure(fmt::format("[购买失败] 你当前携带的{}不足以购买 {} ！", CurrencyName(1), text), true); break;
        case -6: ShowFailure("[失败] 购买的物品不存在！", false); break;
        case -7: ShowFailure("[失败] 你无法携带更多的物品！", false); break;
        case -99:
            // The stall no longer exists, so its window goes before the message appears.
            GetItemHost().ShowBlockWindow(kStallOtherWindow, 0, std::string());
            ShowFailure("[失败] 卖家已收摊！", true);
            break;
        default: break;
    }
}

void ZRStall::OnUpdateStallItemResult(int32_t result, const std::string& textGbk) {
    const std::string text = GbkToUtf8(textGbk);
    // The codes are numbered separately from the other two handlers: -6 is a price limit here but
    // a missing item in OnBuyStallItemResult, so the lists cannot be merged.
    switch (result) {
        case -1: ShowFailure("[失败] 交易状态不能更改摆摊物品！", false); break;
        case -2: ShowFailure("[失败] 摊位已满，不能继续增加物品！", false); break;
        case -3: ShowFailure("[失败] 物品ID错误，不能增加到摊位中！", false); break;
        case -4: ShowFailure("[失败] 物品出售价格类型定义错误，不能增加到摊位中！", false); break;
        case -5: ShowFailure("[失败] 物品不存在，不能增加到摊位中！", false); break;
        case -6: ShowFailure(fmt::format("[失败] {}价格定义超过允许的范围(1~150,000,000)", CurrencyName(2)), true); break;
        case -7: ShowFailure(fmt::format("[失败] {}价格定义超过允许的范围(1~8,000,000)！", CurrencyName(1)), true); break;
        case -8: ShowFailure("[失败] 物品不存在！", true); break;
        case -9: ShowFailure(fmt::format("[失败] {} 不允许出售！", text), true); break;
        case -10: ShowFailure("[失败] 没有可取消的物品！", true); break;
        case -11: ShowFailure("[失败] 不能取消此物品，物品已经出售了！", true); break;
        case -12: ShowFailure("[失败] 物品不存在，不能移动到包裹中！", true); break;
        case -13: ShowFailure(fmt::format("[失败] {} 已绑定，不允许出售！", text), true); break;
        case -14: ShowFailure("[失败] 物品已经在摆摊中了！", true); break;
        default: break;
    }
}

void ZRStall::OnUserStall(uint64_t sellerId, const CMSG_MS_USERSTALL& stall) {
    ItemHost& host = GetItemHost();
    // Kept for BuySelectedItem, which sends it as the stall owner, and for OnOpenStallResult,
    // which closes the window when this seller stops.
    m_nViewedSeller = sellerId;
    host.SetViewedStallName(stall.m_strStallName);
    SetStallOption("TEMP-摆摊-他人摊位名字", GbkToUtf8(stall.m_strStallName));
    // Shown before the goods are placed, because CreateOtherItemBox registers the cells and an
    // item whose cell is not registered is skipped below.
    host.ShowBlockWindow(kStallOtherWindow, 1, std::string());
    ResetSelected();
    // Cleared in place and not resized, so the slots' pointers into the vector stay good.
    for (CGameItem& item : m_viewedGoods) item.Clear();
    m_viewedSlots.RefreshAll();
    const size_t n = std::min(stall.m_vecItems.size(), m_viewedGoods.size());
    for (size_t i = 0; i < n; ++i) {
        const CGameItem& item = stall.m_vecItems[i];
        // The item's own slot number decides its cell, not its position in the list: a first entry
        // with slot 7 lands in cell 7. If two entries name the same slot, the later one stays.
        const int32_t index = item.m_bySlot;
        if (index >= m_viewedSlots.GetCount()) continue;
        UIItemComp* slot = m_viewedSlots.At(index);
        if (slot == nullptr) continue;
        m_viewedGoods[static_cast<size_t>(index)] = item;
        UIItemComp::SetItem(slot, &m_viewedGoods[static_cast<size_t>(index)], -1);
        slot->RefreshView();
    }
}
