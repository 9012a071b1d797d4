// The bag window's cells: slots and their listeners, locks and redraws, the
// up-arrow mark, and what clicks, right clicks, drops, splits, gold pick-up,
// drags, tips and the sort check do with the bag items.
#include <cmath>

#include "core/ZRText.h"
#include "engine/CCValue.h"
#include "fairygui/DragDropManager.h"
#include "fairygui/EventContext.h"
#include "fairygui/GComponent.h"
#include "fairygui/GLoader.h"
#include "fairygui/InputEvent.h"
#include "fairygui/UIEventType.h"
#include "logic/ItemHost.h"
#include "logic/ItemRequests.h"
#include "logic/ItemTipData.h"
#include "logic/ZRBag.h"
#include "logic/ZREquip.h"
#include "logic/ZREquipBetter.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRItem.h"
#include "logic/ZRItemTipBuild.h"
#include "logic/ZRSuits.h"
#include "messages/CGameItem.h"
#include "messages/ItemTemplate.h"
#include "messages/MessageFields.h"
#include "messages/MsgScriptDlg.h"
#include "messages/MsgTrade.h"
#include "messages/MsgUI.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "ui/UIItemComp.h"
#include "world/ZRActorObject.h"
#include "world/ZRHeroInfo.h"
#include "world/ZRWorldHost.h"

namespace {

// Request ids used by the click, right-click, page and dialog methods below. The server dispatches
// on these numbers, so each one has to stay paired with the body or the send helper it is used
// with here.
constexpr int32_t kBagSellRequest = 1602193;
constexpr int32_t kBagPagesRequest = 1602173;
constexpr int32_t kScriptDlgPutRequest = 1603007;
constexpr int32_t kScriptDlgRetrieveRequest = 1603008;
constexpr int32_t kFromStorageRequest = 1602139;
constexpr int32_t kToStorageRequest = 1602138;
constexpr int32_t kToHeroBagRequest = 1602136;
constexpr int32_t kFromHeroBagRequest = 1602137;
constexpr int32_t kTakeOffRequest = 1602019;
// Source code under which PickUpMoneyInBag puts gold in the hand. It has no case of its own in the
// click switch, so clicking a cell with this gold changes nothing.
constexpr int32_t kGoldCarried = 42;
// The right-click guard compares with a strict less-than: 400 ms after a restore is too soon,
// exactly 500 ms is accepted.
constexpr uint32_t kRestoreGuardMs = 500;
const char kGoldName[] = "金币";

// A cell without a component counts as not busy, so callers may pass null and still go on to use
// the item.
bool IsBusyCell(const UIItemComp* comp, const CGameItem& item) {
    return comp != nullptr && ShowsStallOffer(comp->m_nContainerType, item);
}

}  // namespace

// ---- cells ---------------------------------------------------------------------

void ZRBag::CreateBagUIItemComp(fairygui::GComponent* component, int32_t index, bool alternate) {
    // m_itemComps is not grown here. An index outside it leaves the button without a component and
    // without listeners, so the array has to be sized before the cells are made.
    if (component == nullptr || !m_itemComps.IsValidIndex(index)) return;
    UIItemComp* comp = UIItemComp::create(component, alternate ? 15 : 0);
    if (comp == nullptr) return;
    // The component learns its slot and is stored under the same index before any listener is
    // attached. Every handler below looks things up by that index again.
    comp->m_nSlotNumber = index;
    m_itemComps.Set(index, comp);
    TakeSlotCell(component);
    // The listeners capture this and the index by value, so the bag has to live as long as the
    // button can fire. They are tagged with this, which leaves one set of them when a cell is made
    // twice.
    SetSlotListener(component, fairygui::UIEventType::Click, this, [this, index](fairygui::EventContext* context) {
        // An event fired from code carries no input. ClickPosition then gets null, and the click
        // counts as a single one.
        const fairygui::InputEvent* input = context != nullptr ? context->getInput() : nullptr;
        float x = 0.0f, y = 0.0f;
        ClickPosition(input, x, y);
        ClickItemByIndex(index, x, y, input != nullptr && input->isDoubleClick());
    });
    SetSlotListener(component, fairygui::UIEventType::RightClick, this,
                    [this, index](fairygui::EventContext*) { OnItemRightClick(index); });
    SetSlotListener(component, fairygui::UIEventType::RollOver, this,
                    [this, index](fairygui::EventContext*) { ShowItemInfoByIndex(index); });
    SetSlotListener(component, fairygui::UIEventType::RollOut, this, [](fairygui::EventContext*) {
        if (ZRItem* items = ZRItem::GetInstance()) items->HideItemTips();
    });
}

fairygui::GObject* ZRBag::GetBagItemButtonByIndex(int32_t index) {
    // An index out of range and a slot without a component both answer null, so callers need only
    // one check.
    UIItemComp* comp = index >= 0 && index < m_itemComps.GetCount() ? m_itemComps.At(index) : nullptr;
    return comp != nullptr ? comp->GetComponent() : nullptr;
}

void ZRBag::UpdateMainBox() {
    // Slots below m_quickBarCount belong to the quick bar and the rest to the main box. This loop
    // and the one in UpdateQuickBarBox split the array at that border without overlap.
    for (int32_t i = m_quickBarCount; i < m_itemComps.GetCount(); ++i)
        if (UIItemComp* comp = m_itemComps.At(i)) comp->RefreshView();
}

void ZRBag::UpdateQuickBarBox() {
    // Both limits are needed: the array may hold fewer components than the quick bar count.
    for (int32_t i = 0; i < m_quickBarCount && i < m_itemComps.GetCount(); ++i)
        if (UIItemComp* comp = m_itemComps.At(i)) comp->RefreshView();
}

void ZRBag::UpdateUIItemComp(int32_t index) {
    if (!m_itemComps.IsValidIndex(index)) return;
    if (UIItemComp* comp = m_itemComps.At(index)) comp->RefreshView();
}

void ZRBag::SetUIItemLock(int32_t index, bool lock) {
    if (!m_itemComps.IsValidIndex(index)) return;
    if (UIItemComp* comp = m_itemComps.At(index)) comp->SetLocked(lock);
}

// First half of the recycle marking: every filled cell is locked here, then SetItemCanRecycle
// unlocks the matching ones. A locked cell refuses main-box clicks in ClickItemByIndex, drops onto
// it included.
void ZRBag::SetAllItemLock() {
    if (!m_recycleState) return;
    for (int32_t i = 0; i < m_itemComps.GetCount(); ++i) {
        UIItemComp* comp = m_itemComps.At(i);
        // Empty cells are left as they are, since there is nothing in them to hold back.
        if (comp != nullptr && IsGameItemValid(comp->GetItem())) comp->SetLocked(true);
    }
}

bool ZRBag::IsShowUpArrow(int32_t index) {
    UIItemComp* comp = index >= 0 && index < m_itemComps.GetCount() ? m_itemComps.At(index) : nullptr;
    const CGameItem* item = comp != nullptr ? comp->GetItem() : nullptr;
    if (item == nullptr || !item->IsValid()) return false;
    int32_t slot = -1;
    // Only the yes or no is used. The slot that IsBetterThanWorn fills in is needed for the call
    // and then dropped.
    return IsBetterThanWorn(*item, slot);
}

void ZRBag::SetIconNoScale(fairygui::GObject* object) {
    auto* loader = dynamic_cast<fairygui::GLoader*>(object);
    const int none = static_cast<int>(fairygui::LoaderFillType::NONE);
    // The cast gives null for a null object as well as for one that is not a loader, so both end
    // here. A loader already at NONE is left alone to spare it another layout.
    if (loader == nullptr || loader->getFill() == none) return;
    loader->setFill(none);  // lays the loader's content out again
}

void ZRBag::SetBagWndPos(int32_t x, int32_t y) {
    ItemHost& host = GetItemHost();
    if (host.HasBagView()) host.PlaceBagWindow(x, y);
}

bool ZRBag::IsStorageShowing() { return GetItemHost().IsStorageShowing(); }

bool ZRBag::IsStallShowing() { return GetItemHost().IsBlockWindowShowing("摆摊-自己"); }

void ZRBag::PlaceItemInBagSlot(int32_t index, const CGameItem& item) {
    // The redraw depends on PutBagItemAt having taken the item, so a refused put leaves the cell's
    // picture as it was. Plain put-downs and swaps both go through here.
    if (ZRItem::PutBagItemAt(index, item) != nullptr) ShowRecordInCell(index);
}

// ---- clicks --------------------------------------------------------------------

bool ZRBag::ClickItemByIndex(int32_t index, float x, float y, bool doubleClick) {
    // A double click counts only if it lands less than 10 units from the previous click on both
    // axes. From (100, 100) to (109.5, 90.5) is 9.5 on each and passes; from x 200 to 210 is
    // exactly 10 and becomes a single click.
    const bool near = std::fabs(static_cast<double>(x) - m_fGoldX) < 10.0 && std::fabs(static_cast<double>(y) - m_fGoldY) < 10.0;
    doubleClick = doubleClick && near;
    // Despite their names, these two fields hold the last click position here. They are stored
    // after the comparison and before every return, so refused clicks also move the reference
    // point.
    m_fGoldX = x;
    m_fGoldY = y;
    ItemHost& host = GetItemHost();
    // The host decides the result for quick bar slots. They skip the lock, sell and carry rules
    // below.
    if (index >= 0 && index < m_quickBarCount) return host.OnQuickBarClick(index, doubleClick);
    // Components and item records live in two containers whose lengths may differ, so the index is
    // checked against both.
    if (index < 0 || index >= m_itemComps.GetCount() || index >= static_cast<int32_t>(m_items.size())) return false;
    UIItemComp* comp = m_itemComps.At(index);
    if (comp == nullptr || comp->m_bLocked) return false;
    // This is a reference into m_items. After PlaceItemInBagSlot the double-click branch reads it
    // again and finds the item just put down.
    CGameItem& cell = m_items[static_cast<size_t>(index)];
    ZRItem* items = ZRItem::GetInstance();
    // Sell mode comes before the carried item, so a click on a filled cell sells it even with
    // something in the hand. The cell is not cleared here.
    if (cell.IsValid() && host.IsShopSellMode()) {
        // The same sale request as the buy-back window's: value 0, the item's guid.
        CMSG_CLIENT_SHOP_SELL body;
        body.m_nItemId = cell.m_data.m_nGuid;
        SendGameMessage(kBagSellRequest, nullptr, &body);
        return false;
    }
    const CGameItem* carriedPtr = host.GetCarriedItem();
    if (carriedPtr != nullptr && carriedPtr->IsValid()) {
        // The copy keeps the item's values usable after the host's carried item is cleared or
        // replaced. Only the merge call gets the original pointer.
        const CGameItem carried(*carriedPtr);
        int32_t source = -1, sourceCell = -1;
        host.GetCarriedSource(source, sourceCell);
        // The same request record serves all the server-bound branches below: where the item came
        // from, which cell was asked for, and a copy of the item.
        tagItemRequest request;
        request.m_byKind = 1;
        request.m_nSource = source;
        request.m_nAskedSlot = index;
        request.m_item.CopyFrom(&carried);
        if (source == 3 || source == 6) request.m_nSourceSlot = sourceCell;
        // Source 12 counts its own cells from 0, while the take-off request expects them shifted
        // by 30: cell 2 goes out as slot 32. Sources 3 and 6 send their cell unchanged.
        if (source == 12) request.m_nSourceSlot = sourceCell + 30;
        // The source code picks the route. 0, 15 and 40 are placed at once on the client; 1, 2, 3,
        // 6, 12 and 25 ask the server and leave the clicked cell unwritten; 17, 21, 22, 27 and 39
        // go back to the bag through AddItemToBag.
        switch (source) {
            case 0:
            case 15:
            case 40: {
                if (source == 0 && carried.GetTemplateName() == kGoldName) return false;
                // An item whose template is not loaded holds its cell and cannot be
                // carried: the drop is refused and the carried item stays carried.
                if (!cell.IsEmpty() && !cell.IsValid()) return false;
                // Merging is tried before swapping. Four potions dropped on five of the same kind
                // become a merge and stay in the cell; a ring dropped on a sword cannot merge, so
                // the two trade places.
                if (cell.IsValid()) {
                    // The carried item itself, so that its icon hides while the merge waits.
                    if (items != nullptr && items->SendItemSumCount(0, cell, *carriedPtr)) return false;
                    // The displaced item has to be copied before PlaceItemInBagSlot writes over
                    // its cell. It takes on the carried item's slot, source and source cell, so
                    // putting it back later aims at the place the dropped item came from.
                    CGameItem kept(cell);
                    kept.m_bySlot = carried.m_bySlot;
                    PlaceItemInBagSlot(index, carried);
                    host.SetMovingItem(kept, source, sourceCell);
                    return false;
                }
                PlaceItemInBagSlot(index, carried);
                host.ClearMovingItem();
                // True is returned only for a plain put-down of a source 0 item into an empty
                // cell. Apart from the quick bar's answer, every other path of this method returns
                // false.
                if (source != 0) return false;
                if (!doubleClick) return true;
                // The first click of a double click has already picked the item up, so the second
                // finds it in the hand, puts it back and then uses it. Recycling and stall offers
                // stop the use but not the put-down.
                if (!m_recycleState && cell.IsValid() && !IsBusyCell(comp, cell)) {
                    host.UseBagItem(index, -1);
                    host.SetSceneMouseState(1, 7);
                }
                return false;
            }
            case 1:
                // The pending request is registered before anything is sent. If that is refused,
                // the item stays in the hand and the server hears nothing.
                if (items == nullptr || !items->BeginItemRequest(request, 0)) return false;
                SendItemMoveRequest(kFromStorageRequest, carried.m_data.m_nGuid, index);
                host.ClearMovingItem();
                return false;
            case 2:
                if (items == nullptr || !items->BeginItemRequest(request, 1)) return false;
                SendItemMoveRequest(kFromHeroBagRequest, carried.m_data.m_nGuid, index);
                host.ClearMovingItem();
                return false;
            case 3:
            case 6:
            case 12:
                if (items == nullptr || !items->BeginItemRequest(request, 0)) return false;
                // The message names the slot the item leaves, not the clicked cell. That cell is
                // kept only in the request's m_nAskedSlot.
                SendItemTakeRequest(kTakeOffRequest, static_cast<uint8_t>(request.m_nSourceSlot), carried);
                host.ClearMovingItem();
                return false;
            case 17:
            case 21:
            case 22:
            case 27:
            case 39: {
                CGameItem back(carried);
                // Lock, price type and price are wiped for source 17, so the item does not return
                // to the bag still carrying them.
                if (source == 17) back.m_nLock = back.m_nPriceType = back.m_nPrice = 0;
                // A bag without a free cell leaves it in the hand rather than
                // showing it nowhere until the next full list.
                if (!ZRItem::AddItemToBag(back)) return false;
                host.ClearMovingItem();
                return false;
            }
            case 25: {
                int64_t dialog = 0;
                std::string box;
                // Without a dialog id and a box name the request could not say where the item
                // leaves from, so the item stays in the hand.
                if (!host.GetCarriedScriptBox(dialog, box)) return false;
                ZRItem::PlayItemSound(carried);
                request.m_nOwnerId = dialog;
                request.m_strBoxName = box;
                if (items == nullptr || !items->BeginItemRequest(request, 0)) return false;
                CMSG_CLIENT_SCRIPTDLG_RETRIEVEITEM body;
                body.m_nDlgId = static_cast<uint64_t>(dialog);
                // The control name goes to the server in GBK, while the request record keeps the
                // UTF-8 text.
                body.m_strCtrlName = Utf8ToGbk(box);
                body.m_nItemId = carried.m_data.m_nGuid;
                SendGameMessage(kScriptDlgRetrieveRequest, nullptr, &body);
                host.ClearMovingItem();
                return false;
            }
            default: return false;  // 42 (gold) and the rest
        }
    }
    // From here on the hand is empty and the click can only pick up. An empty cell, or one whose
    // template is not loaded, gives nothing to carry.
    if (!cell.IsValid()) return false;
    if (host.IsSplitMode()) {
        host.OpenSplitDialog(cell, false);
        return false;
    }
    // The item is handed over before the cell is cleared. In the other order the hand would
    // receive an empty record.
    host.SetMovingItemAt(cell, 0, index, x, y);
    cell.Clear();
    ShowRecordInCell(index);
    return false;
}

void ZRBag::OnItemRightClick(int32_t index) {
    // Quick bar slots do not react to this right click at all.
    if (index < m_quickBarCount || !HasItemAtIndex(index)) return;
    ItemHost& host = GetItemHost();
    if (!host.IsStorageShowing()) {
        // The script dialog gets the item first. If the cell is empty afterwards,
        // BagRightClickEvent can at most restore a carried item.
        host.MoveItemToScriptDlg(index);
        BagRightClickEvent(index, 0);
        return;
    }
    if (host.IsCurStoragePageFull()) {
        host.ShowOkBox("当前仓库页已满！");
        return;
    }
    SendItemToStorageByRightClick(index);
}

void ZRBag::SendItemToStorageByRightClick(int32_t index) {
    if (!HasItemAtIndex(index)) return;
    CGameItem& cell = m_items[static_cast<size_t>(index)];
    tagItemRequest request;
    request.m_item.CopyFrom(&cell);
    ZRItem::PlayItemSound(cell);
    ZRItem* items = ZRItem::GetInstance();
    // The cell is emptied only after the request is registered and sent. A refusal here leaves the
    // item where it was.
    if (items == nullptr || !items->BeginItemRequest(request, 0)) return;
    // The index -1 asks for no particular storage cell, unlike a drop onto a bag cell, which sends
    // its own index.
    SendItemMoveRequest(kToStorageRequest, cell.m_data.m_nGuid, -1);
    cell.Clear();
    UpdateUIItemComp(index);
}

void ZRBag::BagRightClickEvent(int32_t index, int32_t offset) {
    ItemHost& host = GetItemHost();
    const CGameItem* carried = host.GetCarriedItem();
    const bool holding = carried != nullptr && carried->IsValid();
    const bool present = HasItemAtIndex(index);
    // A right click with something in the hand only puts that item back. This comes before the
    // presence check, so it also works over an empty cell.
    if (holding) {
        host.RestoreMovingItem();
        return;
    }
    if (!present) return;
    CGameItem& cell = m_items[static_cast<size_t>(index)];
    UIItemComp* comp = index < m_itemComps.GetCount() ? m_itemComps.At(index) : nullptr;
    if (IsBusyCell(comp, cell)) return;
    ValueSystem* values = ValueSystem::GetInstance();
    // The setting counts as on when it was never stored, but as off when there is no ValueSystem.
    const bool rightUse = values != nullptr && values->GetBool("CXX-基础-右键使用", true);
    const bool heroPresent = g_pHeroInfo != nullptr && g_pHeroInfo->m_bHeroExists != 0;
    // The item is used if the setting is on or there is no hero to give it to. Only with the
    // setting off and a hero present does it go to the hero bag.
    if (rightUse || !heroPresent) {
        const uint32_t restored = host.GetLastRestoreTime();
        // Zero means no restore was noted. Otherwise a right click soon after one is swallowed, so
        // the clicks that put an item back do not also use one. The unsigned subtraction stays
        // right when the clock wraps.
        if (restored != 0 && host.GetFrameTime() - restored < kRestoreGuardMs) return;
        host.ClearLastRestoreTime();
        // The offset shifts only the index passed to the host; the cell checked above is always
        // the plain index.
        host.UseBagItem(offset + index, -1);
        return;
    }
    tagItemRequest request;
    request.m_item.CopyFrom(&cell);
    ZRItem::PlayItemSound(cell);
    ZRItem* items = ZRItem::GetInstance();
    if (items == nullptr || !items->BeginItemRequest(request, 0)) return;
    SendItemMoveRequest(kToHeroBagRequest, cell.m_data.m_nGuid, -1);
    cell.Clear();
    UpdateUIItemComp(index);
}

void ZRBag::DropItWithTips(int32_t index) {
    ZRItem* items = ZRItem::GetInstance();
    if (!HasItemAtIndex(index) || g_pLocalPlayer == nullptr || items == nullptr) return;
    items->DropWithTips(m_items[static_cast<size_t>(index)], false);
}

int32_t ZRBag::IsCanSplite(int32_t index) {
    if (!HasItemAtIndex(index)) return 0;
    const CGameItem& item = m_items[static_cast<size_t>(index)];
    // 0 means no item, 1 an item that cannot be split, 2 a stack of at least two. A stack of 5
    // answers 2, a single potion 1.
    return item.IsStackable() && item.m_data.m_nCount >= 2 ? 2 : 1;
}

void ZRBag::SplitDrop(int32_t kind, int32_t flagA, int32_t flagB, int32_t index) {
    // Only kind 3 with both flags zero opens the split dialog; every other combination is ignored.
    if (kind != 3 || flagA != 0 || flagB != 0 || !HasItemAtIndex(index)) return;
    GetItemHost().OpenSplitDialog(m_items[static_cast<size_t>(index)], false);
}

bool ZRBag::UseItemByIndex(int32_t index, int32_t offset) {
    if (!HasItemAtIndex(index)) return false;
    UIItemComp* comp = index < m_itemComps.GetCount() ? m_itemComps.At(index) : nullptr;
    if (IsBusyCell(comp, m_items[static_cast<size_t>(index)])) return false;
    // The presence and stall checks look at index, while the host is asked for index plus offset:
    // index 14 with offset 2 asks for 16. The result is the host's own answer.
    return GetItemHost().UseBagItem(index + offset, -1);
}

void ZRBag::SendDismantleItem(int32_t index, int32_t value) {
    if (HasItemAtIndex(index)) SendItemDismantle(0, value, m_items[static_cast<size_t>(index)]);
}

void ZRBag::PickUpMoneyInBag(float x, float y) {
    ItemHost& host = GetItemHost();
    const CGameItem* carried = host.GetCarriedItem();
    if (carried != nullptr && carried->IsValid()) {
        int32_t source = -1, cell = -1;
        // A second call puts carried gold away again. Any other carried item stays untouched, and
        // no gold is picked up beside it.
        if (host.GetCarriedSource(source, cell) && source == kGoldCarried) host.ClearMovingItem();
        return;
    }
    // The gold is built from its template name, so without such a template loaded nothing can be
    // picked up.
    const CGameItem gold(kGoldName);
    if (!gold.IsValid()) return;
    // (0, 0) stands for no position given and is replaced by the mouse position.
    if (x == 0.0f && y == 0.0f) host.GetMousePosition(x, y);
    host.SetMovingItemAt(gold, kGoldCarried, -1, x, y);
}

void ZRBag::AddDragStartListener(fairygui::GObject* object) {
    if (object == nullptr) return;
    // Only the address matters. As a tag it differs from the bag pointer used by the slot
    // listeners, so setting the drag again does not touch the click and tip listeners.
    static const char kDragOwner = 0;  // the scripts may ask again for the same cell
    SetSlotListener(object, fairygui::UIEventType::DragStart, &kDragOwner, [object](fairygui::EventContext* context) {
        // Cancels fairygui's own dragging of the cell, so that only the icon started through
        // DragDropManager moves.
        context->preventDefault();
        cocos2d::ValueVector data{cocos2d::Value(0), cocos2d::Value(0), cocos2d::Value(-1)};
        const fairygui::InputEvent* input = context->getInput();
        fairygui::DragDropManager::getInstance()->startDrag(object->getIcon(), cocos2d::Value(data),
                                                             input != nullptr ? input->getTouchId() : -1);
    });
}

void ZRBag::ShowItemInfoByIndex(int32_t index) {
    if (!HasItemAtIndex(index)) return;
    if (ZRItem* items = ZRItem::GetInstance()) items->ShowComparedItemTips(m_items[static_cast<size_t>(index)], 0);
}

// ---- sorting, pages, windows -------------------------------------------------------

bool ZRBag::CanSortBag() {
    ItemHost& host = GetItemHost();
    if (!host.HasLocalPlayer()) return false;
    // The stall test comes first and has its own message, so it wins when other windows are open
    // too.
    if (host.IsPlayerVending() || host.IsBlockWindowShowing("摆摊-自己")) {
        host.ShowOkBox("正在摆摊中，无法整理背包！");
        return false;
    }
    // The loop stops at the first open window, so the player sees one box however many of them are
    // open.
    for (const char* name : {"寄售交易", "拍卖行", "面对面交易", "邮件-列表"}) {
        if (host.IsBlockWindowShowing(name)) {
            host.ShowOkBox("目前无法整理背包！");
            return false;
        }
    }
    return true;
}

void ZRBag::SendRefreshBag() {
    if (!CanSortBag()) return;
    // The flag is raised only once the checks have passed, and before the request goes out. A
    // refused sort leaves it as it was.
    m_sortPending = true;
    GetItemHost().SendBagRefresh(1);
}

void ZRBag::SendAddBagPages(int32_t pages, int32_t button) {
    CMSG_CLIENT_CUSTOMBTN body;
    body.m_nButton = button;
    // The page count travels as text in the button message: 3 pages become the parameter "3".
    body.m_vecParams.push_back(std::to_string(pages));
    SendGameMessage(kBagPagesRequest, nullptr, &body);
}

void ZRBag::ShowHeroBag() { GetItemHost().ShowBlockWindow("英雄背包", 1, std::string()); }

void ZRBag::SetToggleShowRefine() { GetItemHost().ShowBlockWindow("合成", 1, std::string()); }

bool ZRBag::PutItemToScriptDlg(int32_t cellIndex, int32_t bagIndex, int64_t dialogId, const std::string& boxName) {
    // bagIndex chooses the record that is moved, while cellIndex is used only for the redraw at
    // the end.
    if (bagIndex < m_quickBarCount || !HasItemAtIndex(bagIndex)) return false;
    ItemHost& host = GetItemHost();
    if (!host.IsScriptDlgItemBoxUseful(dialogId, boxName)) return false;
    ZRItem* items = ZRItem::GetInstance();
    CGameItem& record = m_items[static_cast<size_t>(bagIndex)];
    tagItemRequest request;
    request.m_byKind = 1;
    request.m_nAskedSlot = bagIndex;
    request.m_item.CopyFrom(&record);
    if (items == nullptr || !items->BeginItemRequest(request, 0)) return false;
    CMSG_CLIENT_SCRIPTDLG_PUTITEM body;
    body.m_nDlgId = static_cast<uint64_t>(dialogId);
    body.m_strCtrlName = Utf8ToGbk(boxName);
    body.m_nItemId = record.m_data.m_nGuid;
    // When sending fails, the pending request is ended again so the item is not left waiting for
    // an answer. The record is still in its cell at this point, because it is cleared only after a
    // successful send.
    if (!SendGameMessage(kScriptDlgPutRequest, nullptr, &body)) {
        items->EndItemRequest(record.m_data.m_nGuid, 0, true, true);
        return false;
    }
    record.Clear();
    UpdateUIItemComp(cellIndex);
    return true;
}

// These six methods change nothing in the bag themselves. They pass an event with one number to
// the UI: a cell index, 0, or 1 and 0 for a flag.
void ZRBag::SpliteItem(int32_t index) { GetItemHost().DispatchUiEvent("BagSpliteItem", index); }
void ZRBag::UseItem(int32_t index) { GetItemHost().DispatchUiEvent("BagUseItem", index); }
void ZRBag::DropItem(int32_t index) { GetItemHost().DispatchUiEvent("BagDropItem", index); }
void ZRBag::RecordBagPosition() { GetItemHost().DispatchUiEvent("systemOpenBag", 0); }
void ZRBag::UpdateAllMoney() { GetItemHost().DispatchUiEvent("BagUpdateMoney", 0); }
void ZRBag::SetStorageVisible(bool visible) { GetItemHost().DispatchUiEvent("BagSetShowStorage", visible ? 1 : 0); }

// Counterpart of SetAllItemLock: it opens the cells whose item has this template name, along with
// cells holding no valid item. Other cells keep their lock, so calls with several names add up.
void ZRBag::SetItemCanRecycle(const std::string& templateName) {
    if (templateName.empty()) return;
    for (int32_t i = 0; i < m_itemComps.GetCount(); ++i) {
        UIItemComp* comp = m_itemComps.At(i);
        if (comp == nullptr) continue;
        const CGameItem* item = comp->GetItem();
        if (item == nullptr || !IsGameItemValid(item) || item->GetTemplateName() == templateName) comp->SetLocked(false);
    }
}
