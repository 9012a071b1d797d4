/*
 * Runs the client side of a face-to-face trade: it sends the requests, holds both sides' items and
 * applies the server's replies. A dropped item is registered as a pending request and sent, and
 * enters the own slots only when OnAddItemOk arrives. m_nNextActionTime spaces out the player's
 * actions, and the replies move it back to the current tick. Once m_bLocked is set, items and gold
 * are refused until OnDealMenu starts a new trade. The gold amounts live in the option store,
 * where SetGold and OnDealCancel read them back.
 */
#include "logic/ZRDeal.h"

#include <algorithm>
#include <cmath>

#include "core/ZRText.h"
#include "fairygui/GButton.h"
#include "fairygui/UIEventType.h"
#include "logic/ItemHost.h"
#include "logic/ItemRequests.h"
#include "logic/ZRBag.h"
#include "logic/ZRItem.h"
#include "logic/ZRShopCompareTips.h"
#include "messages/MsgTrade.h"
#include "settings/ValueSystem.h"
#include "ui/UIItemComp.h"

uint8_t g_bDealIdle = 1;

namespace {
constexpr const char* kDealWindowName = "面对面交易";
constexpr const char* kDealBlock = "面对面交易/面对面交易窗口";
constexpr const char* kDealOwnGold = "TEMP-面对面交易-自己输入金币";
constexpr const char* kDealOtherGold = "TEMP-面对面交易-对方输入金币";
constexpr int32_t kDealCloseGap = 4000;
constexpr int32_t kDealItemGap = 200;
constexpr int32_t kDealGoldSound = 106;
constexpr int32_t kDealMoneySource = 42;

ValueSystem* DealValues() { return ValueSystem::GetInstance(); }

int32_t DealGoldOption(const char* name) {
    ValueSystem* values = DealValues();
    return values != nullptr ? values->GetInt(name) : 0;
}

void SetDealGoldOption(const char* name, int32_t value) {
    if (ValueSystem* values = DealValues()) values->SetInt(name, value, 0);
}
}  // namespace

ZRDeal::ZRDeal() : ZRService(nullptr), m_otherSlots(kShownOtherSlots, "ZRItemCompArr"), m_ownSlots(kOwnSlots, "ZRItemCompArr") {
    m_otherSlots.ClearAll();
    m_ownSlots.ClearAll();
}

ZRDeal::~ZRDeal() = default;

// A record is free when its template is missing or has no name, whatever its other fields hold.
bool ZRDeal::IsSlotFree(const CGameItem& item) {
    const tagItemTemplate* tpl = item.GetTemplate();
    return tpl == nullptr || tpl->m_strName.empty();
}

int32_t ZRDeal::FindFreeOwnSlot() const {
    for (int32_t i = 0; i < kOwnSlots; ++i)
        if (IsSlotFree(m_ownItems[i])) return i;
    return -1;
}

bool ZRDeal::IsDealWindowOpen() const { return GetItemHost().IsBlockWindowShowing(kDealWindowName); }

void ZRDeal::CloseDealWindow() { GetItemHost().ShowBlockWindow(kDealWindowName, 0, std::string()); }

// ---- requests ---------------------------------------------------------------------

bool ZRDeal::SendRequest(const std::string& name) {
    // When the request guard refuses, nothing is sent; OnDialogShow resets g_nReqGuardTime before
    // it calls this.
    if (!TakeDealRequest(GetItemHost().GetFrameTime())) return false;
    SendDealTry(name);
    return true;
}

void ZRDeal::SendCloseDeal() {
    const uint32_t tick = GetItemHost().GetFrameTime();
    // The tick has to be past the stored time: after a close at 10000 the next one passes at
    // 14001. Item and gold actions compare with "<" and are allowed at 14000 already.
    if (tick <= m_nNextActionTime) return;
    SendGameMessage(1602074, nullptr, nullptr);
    m_nNextActionTime = tick + kDealCloseGap;
}

void ZRDeal::SendDealOk() {
    if (m_bLocked != 0) return;
    // Locked even when the request cannot go out.
    SendGameMessage(1602076, nullptr, nullptr);
    // A second confirmation does nothing, because the lock lasts until OnDealMenu clears it.
    m_bLocked = 1;
    m_nNextActionTime = GetItemHost().GetFrameTime() + kDealCloseGap;
}

void ZRDeal::SendChangeDealGold(int32_t amount) {
    if (amount <= 0) return;
    CMSG_CLIENT_DEALCHGGOLD body;
    body.m_nGold = amount;
    SendGameMessage(1602075, nullptr, &body);
}

void ZRDeal::Update() {
    m_otherSlots.RefreshAll();
    m_ownSlots.RefreshAll();
}

void ZRDeal::RestoreAllItem() {
    // Each record is cleared right after its item goes to the bag, so a second call returns
    // nothing twice. OnDealMenu and OnDealCancel both depend on that.
    for (CGameItem& item : m_ownItems) {
        if (!item.IsEmpty()) ZRItem::AddItemToBag(item);
        item.Clear();
    }
}

bool ZRDeal::SetGold() {
    ItemHost& host = GetItemHost();
    if (m_bLocked != 0) {
        host.ShowOkBox("交易已锁定不能放入金币");
        return false;
    }
    // This option becomes positive when OnGoldChanged confirms the player's own amount, so the
    // one-time limit counts accepted gold and not an input that was merely opened.
    if (DealGoldOption(kDealOwnGold) >= 1) {
        host.ShowOkBox("只能设置一次交易金币");
        return false;
    }
    const uint32_t tick = host.GetFrameTime();
    if (tick < m_nNextActionTime) return false;
    host.ClearMovingItem();
    // Only opens the amount input; the amount itself goes out through SendChangeDealGold.
    host.TriggerCustom(kDealBlock, "InputMoney", "");
    m_nNextActionTime = tick + kDealItemGap;
    return true;
}

// ---- slots ------------------------------------------------------------------------------

void ZRDeal::CreateItemcomp(int32_t kind, fairygui::GButton* button, int32_t index) {
    if (kind != 0 && kind != 1) return;
    ZRItemCompArr& slots = kind == 1 ? m_ownSlots : m_otherSlots;
    if (!slots.IsValidIndex(index) || button == nullptr) return;
    UIItemComp* slot = UIItemComp::create(button, kTipKind);
    if (slot == nullptr) return;
    slot->m_nSlotNumber = index;
    slots.Set(index, slot);
    // One number carries both side and index: own slot 2 gets kOwnSlots + 2, the partner's slot 2
    // gets 2. OnSlotClick and ShowSlotTips split it again at kOwnSlots.
    const int32_t tag = kind == 1 ? kOwnSlots + index : index;
    button->setTag(tag);
    button->setTitle("");
    TakeSlotCell(button);
    SetSlotListener(button, fairygui::UIEventType::Click, this,
                    [this, tag](fairygui::EventContext*) { OnSlotClick(tag); });
    SetSlotListener(button, fairygui::UIEventType::RollOver, this,
                    [this, tag](fairygui::EventContext*) { ShowSlotTips(tag); });
    SetSlotListener(button, fairygui::UIEventType::RollOut, this, [this](fairygui::EventContext*) { HideSlotTips(); });
    CGameItem* record = kind == 1 ? &m_ownItems[index] : &m_otherItems[index];
    UIItemComp::SetItem(slot, record, -1);
    slot->RefreshView();
    slot->m_bHasItemRecord = true;
}

void ZRDeal::OnSlotClick(int32_t tag) {
    ItemHost& host = GetItemHost();
    // The lock is checked before the tag, so a click on the partner's side shows the message too.
    if (m_bLocked != 0) {
        host.ShowOkBox("交易已锁定不能放入物品");
        return;
    }
    const uint32_t tick = host.GetFrameTime();
    if (tick < m_nNextActionTime || tag < kOwnSlots) return;
    const CGameItem* carried = host.GetCarriedItem();
    if (!IsGameItemValid(carried)) return;
    if (carried->IsBound()) {
        host.ShowOkBox("绑定物品无法交易");
        return;
    }
    const int32_t source = host.CarriedSourceType();
    // Items are taken from sources 0 and 15, and carried money leads to the gold input. Other
    // sources are ignored and the item stays in hand.
    if (source == 0 || source == 15) {
        if (FindFreeOwnSlot() < 0) {
            host.ShowOkBox("物品已放满");
            return;
        }
        // A copy is needed because SendDealItem clears the carried item before it reads the fields
        // for the message.
        const CGameItem item = *carried;
        tagItemRequest request;
        request.m_nAskedSlot = host.CarriedSourceCell();
        request.m_nSource = source;
        request.m_item = item;
        ZRItem::PlayItemSound(item);
        ZRItem* items = ZRItem::GetInstance();
        // The message goes out only if the request was registered, since OnAddItemOk looks it up
        // by item id and OnAddItemFail ends it.
        if (items != nullptr && items->BeginItemRequest(request, 0)) SendDealItem(item, tick);
    } else if (source == kDealMoneySource) {
        // Cleared here as well as in SetGold, which returns before its own clear when it refuses.
        host.ClearMovingItem();
        SetGold();
    }
}

void ZRDeal::SendDealItem(const CGameItem& item, uint32_t tick) {
    GetItemHost().ClearMovingItem();
    CMSG_CLIENT_DEALITEM body;
    // An item without a template index is sent with a count of 0.
    body.m_nValue = item.m_nTemplateIndex == -1 ? 0 : item.m_data.m_nCount;
    body.m_strItemName = Utf8ToGbk(RequestItemName(item));
    body.m_nItemId = item.m_data.m_nGuid;
    SendGameMessage(1602072, nullptr, &body);
    m_nNextActionTime = tick + kDealItemGap;
}

void ZRDeal::ShowSlotTips(int32_t tag) {
    const bool own = tag >= kOwnSlots;
    const int32_t index = own ? tag - kOwnSlots : tag;
    ZRItemCompArr& slots = own ? m_ownSlots : m_otherSlots;
    if (!slots.IsValidIndex(index)) return;
    UIItemComp* slot = slots.At(index);
    // Empty slots show no tip, and neither do slots whose component was never created.
    if (slot == nullptr || slot->GetItem() == nullptr || !slot->GetItem()->IsValid()) return;
    ShowCompareItemTips(*slot->GetItem(), kTipKind);
}

void ZRDeal::HideSlotTips() {
    if (ZRItem* items = ZRItem::GetInstance()) items->HideItemTipsOf(kTipKind);
}

// ---- replies ---------------------------------------------------------------------------

void ZRDeal::OnDealMenu(const std::string& partnerGbk) {
    ItemHost& host = GetItemHost();
    if (!host.HasMainModule()) return;
    if (ValueSystem* values = DealValues()) values->SetString("TEMP-面对面交易-对方名字", GbkToUtf8(partnerGbk), 0);
    // Both amounts are reset before the window appears; an old own amount would make SetGold
    // refuse the first input of the new trade.
    SetDealGoldOption(kDealOwnGold, 0);
    SetDealGoldOption(kDealOtherGold, 0);
    host.ShowBlockWindow(kDealWindowName, 1, std::string());
    // Items left from an earlier trade go back to the bag before the slots are reused. If the
    // window could not be created, the items and the lock stay as they were.
    if (host.HasBlockWindow(kDealWindowName)) {
        RestoreAllItem();
        m_bLocked = 0;
        m_nNextActionTime = 0;
        m_otherSlots.ClearAll();
        m_ownSlots.ClearAll();
    }
    host.ShowBlockWindow("背包", 1, std::string());
    float width = 0, height = 0, dw = 0, dh = 0, bw = 0, bh = 0;
    if (!host.GetGameWindowSize(width, height) || !host.GetBlockWindowSize(kDealWindowName, dw, dh)) return;
    if (!host.GetBlockWindowSize("背包", bw, bh)) {
        // Without a size for the bag window, the trade window is centred alone at height 200.
        host.SetBlockWindowPos(kDealWindowName, std::round((width - dw) * 0.5f), 200);
        return;
    }
    // The two windows are centred as a pair, with the bag 8 to the right and the bottom edges
    // level. In 1280 x 720 with a 400 x 500 trade window and a 300 x 400 bag, x is 290 and y is
    // 110, and the bag goes to 698, 210. The cap of 200 keeps the pair high in tall windows.
    const float x = (width - dw - bw) * 0.5f;
    const float h = std::max(bh, dh);
    const float y = std::min((height - h) * 0.5f, 200.0f);
    host.SetBlockWindowPos(kDealWindowName, std::round(x), std::round(y));
    host.SetBlockWindowPos("背包", std::round(x + dw + 8), std::round(y + h - bh));
}

void ZRDeal::OnAddItemOk(uint64_t itemId, uint32_t tick) {
    m_nNextActionTime = tick;
    const int32_t slot = FindFreeOwnSlot();
    ZRItem* items = ZRItem::GetInstance();
    // The pending request holds the item, so it is handed to the slot and cleared there to keep
    // one copy. With no free slot the request is left as it is.
    if (tagItemRequest* request = items != nullptr ? items->FindItemRequest(itemId, 0) : nullptr) {
        if (slot < 0) return;
        m_ownItems[slot].CopyFrom(&request->m_item);
        request->m_item.Clear();
        return;
    }
    ZRBag* bag = ZRBag::GetInstance();
    // With no pending request, the item is copied from the bag by its id.
    CGameItem* item = bag != nullptr ? bag->FindItemById(itemId) : nullptr;
    if (item != nullptr && slot >= 0) m_ownItems[slot].CopyFrom(item);
}

void ZRDeal::OnAddItemFail(uint64_t itemId, uint8_t overflow, uint32_t tick) {
    if (ZRItem* items = ZRItem::GetInstance()) items->EndItemRequest(itemId, 0, true, false);
    m_nNextActionTime = tick;
    if (overflow != 0)
        GetItemHost().AddChatMessage("重叠失败,超过最大重叠数", ItemColour{255, 255, 255, 255}, ItemColour{220, 0, 0, 255});
}

void ZRDeal::OnRemoteItem(const CGameItem& item, uint32_t tick) {
    m_nNextActionTime = tick;
    // Records fill from the front, so a repeated item is met before the first free record and is
    // not added again.
    for (CGameItem& slot : m_otherItems) {
        if (IsSlotFree(slot)) {
            slot.CopyFrom(&item);
            return;
        }
        // Already shown: one record per item id.
        if (item.IsValid() && slot.m_data.m_nGuid == item.m_data.m_nGuid) return;
    }
    // All twenty records used: the item is dropped.
}

void ZRDeal::OnGoldChanged(int32_t amount, int32_t gold, bool ownSide, uint32_t tick) {
    ItemHost& host = GetItemHost();
    if (!host.HasLocalPlayer()) return;
    // For the own side, gold is the player's new total and amount is what lies in the trade. The
    // partner's change updates only the shown amount and plays a sound, leaving the action time
    // alone.
    if (ownSide) {
        host.SetPlayerGold(gold);
        if (ZRItem* items = ZRItem::GetInstance()) items->UpdateCurrencyLabel(2);
        SetDealGoldOption(kDealOwnGold, amount);
        m_nNextActionTime = tick;
    } else {
        SetDealGoldOption(kDealOtherGold, amount);
        host.PlaySoundById(kDealGoldSound);
    }
    host.TriggerCustom(kDealBlock, "UpdateMoney", "");
}

void ZRDeal::OnDealCancel() {
    RestoreAllItem();
    const int32_t given = DealGoldOption(kDealOwnGold);
    ItemHost& host = GetItemHost();
    if (given > 0 && host.HasLocalPlayer()) {
        // The offered gold was already taken off the player's total, so it is added back: 300 left
        // with 200 offered becomes 500.
        host.SetPlayerGold(host.GetPlayerGold() + given);
        if (ZRItem* items = ZRItem::GetInstance()) items->UpdateCurrencyLabel(2);
    }
    CloseDealWindow();
}

void ZRDeal::OnDealSuccess() {
    // The own items are cleared without going to the bag, unlike on a cancel, because they now
    // belong to the partner.
    for (CGameItem& item : m_ownItems) item.Clear();
    for (CGameItem& item : m_otherItems) item.Clear();
    CloseDealWindow();
}

void ZRDeal::OnDialogShow(int32_t value) {
    // Read once before anything is sent, so each case acts on the state the window had at the
    // call. Value -1 toggles, 0 closes, and 1 closes an open trade and then asks for a new one.
    const bool open = IsDealWindowOpen();
    switch (value) {
        case -1:
            if (open) {
                // Zeroing the time lets SendCloseDeal through even within the gap set by an
                // earlier action.
                m_nNextActionTime = 0;
                SendCloseDeal();
            } else {
                g_nReqGuardTime = 0;
                SendRequest();
            }
            break;
        case 0:
            if (open) {
                m_nNextActionTime = 0;
                SendCloseDeal();
            }
            break;
        case 1:
            if (open) {
                m_nNextActionTime = 0;
                SendCloseDeal();
            }
            // Runs whether or not a window was open, so the close and the new request can go out
            // in the same call.
            g_nReqGuardTime = 0;
            SendRequest();
            break;
        default:
            break;
    }
}
