// The game scene's item and bag handlers: bag, hero-bag and storage contents,
// added, changed and deleted items, and drops.
#include <algorithm>
#include <array>
#include <cstring>

#include "core/ZREngine.h"
#include "core/ZRText.h"
#include "logic/ItemHost.h"
#include "logic/ZRBag.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRItem.h"
#include "logic/ZRRank.h"
#include "logic/ZRStall.h"
#include "logic/ZRStorage.h"
#include "messages/MessageIds.h"
#include "messages/MsgAppearance.h"
#include "messages/MsgAuction.h"
#include "messages/MsgItem.h"
#include "messages/MsgSession.h"
#include "messages/MsgTrade.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "scene/ZRScene_Game.h"
#include "settings/ZRSettings.h"
#include "world/ZRMap.h"
#include "scene/ZRScene_GameTable.h"
#include "scene/ZRScene_GameHandlerSupport.h"

namespace {

// The carried item goes when it is the item of that id.
void EndCarrying(uint64_t id) {
    // A delete can name an item other than the one in hand, so the guid must match before the
    // carry is cleared. The null and validity tests come first because the guid is read through
    // the pointer.
    ItemHost& host = GetItemHost();
    const CGameItem* carried = host.GetCarriedItem();
    if (carried != nullptr && carried->IsValid() && carried->m_data.m_nGuid == id) host.ClearMovingItem();
}

}  // namespace

void ZRScene_Game::ShowFoundNotice(const std::string& text) {
    AddShowMsg(-1, 1, text, 0xFFFFFFFFu, 0xFF000000u, kNoticeMs, 0, 0, 0, 1, 0);
}

// ---- bag, hero bag and storage ---------------------------------------------------

void ZRScene_Game::OnAddItem(CBaseMessage& message, tagMsgStatus&) {
    // The whole message is passed on, since the item service needs the notice byte as well as the
    // item to place it and announce it. If BagItems() gives null, the message is read and nothing
    // changes.
    CMSG_MS_ADDITEM add;
    add.Read(message);
    if (ZRItem* items = BagItems()) items->OnBagItemArrived(add);
}

// The server's item is copied so that its slot can be changed. If a request for the same guid is
// open in container 1, the hero's, the slot asked for there replaces the one sent. The cast keeps
// 8 bits, so an asked slot of -1 becomes 255. This has to happen before AddItemToHeroBag, which
// reads the slot from the item. A notice byte of 0 adds it silently.
void ZRScene_Game::OnHeroAddItem(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_ADDITEM add;
    add.Read(message);
    ZRItem* items = BagItems();
    if (items == nullptr) return;
    CGameItem item(add.m_item);
    if (const tagItemRequest* r = items->FindItemRequest(item.m_data.m_nGuid, 1))
        item.m_bySlot = static_cast<uint8_t>(r->m_nAskedSlot);
    ZRItem::AddItemToHeroBag(item);
    if (add.m_byNotice != 0) GetItemHost().ShowNotice(item.GetName() + " 在英雄包裹内被发现", true);
}

void ZRScene_Game::OnAddStorageItem(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_ADDITEM add;
    add.Read(message);
    // The storage table is static and is filled even while g_pProtection is null. The redraw
    // follows the add so that an open window draws the new item.
    ZRItem::AddItemToStorage(add.m_item);
    if (g_pProtection != nullptr) g_pProtection->m_storage.RefreshOpenWindow();
}

void ZRScene_Game::OnBagItems(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_ITEMS list;
    list.Read(message);
    if (ZRItem* items = BagItems()) items->OnBagItemsMessage(list);
}

// Nothing is read from this message; it only orders a redraw. The checks run from the bag to the
// main module to the bag view, and without any one of them the order is dropped.
void ZRScene_Game::OnRefreshBagUI(CBaseMessage&, tagMsgStatus&) {
    ItemHost& host = GetItemHost();
    ZRBag* bag = ZRBag::GetInstance();
    if (bag != nullptr && host.HasMainModule() && host.HasBagView()) bag->RefreshItems(true, host.IsBagShow());
}

void ZRScene_Game::OnStorageItems(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_ITEMS list;
    list.Read(message);
    // The items are stored before the window opens, so it opens on the new contents.
    if (ZRItem* items = BagItems()) items->OnStorageItemsMessage(list);
    if (g_pProtection == nullptr) return;
    g_pProtection->m_storage.OpenStorageWindow();
    // A typed password is only pending until the contents arrive. Their arrival is what turns it
    // into the remembered password, so this call belongs here and not where the password is typed.
    g_pProtection->m_storage.AcceptPendingPassword();
}

void ZRScene_Game::OnHeroBagItems(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_ITEMS list;
    list.Read(message);
    if (ZRItem* items = BagItems()) items->OnHeroBagItemsMessage(list);
}

void ZRScene_Game::OnCounterItemChange(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_COUNTERITEMCHANGE change;
    change.Read(message);
    // The service gets the full message because the notice value and item name are needed beside
    // the count to word the gain or loss line.
    if (ZRItem* items = BagItems()) items->OnBagCountChanged(change);
}

namespace {
// A storage or hero change ends any carrying.
void EndAnyCarrying() {
    ItemHost& host = GetItemHost();
    if (host.HasMainModule()) host.ClearMovingItem();
}
}  // namespace

// The count in the message is the new total, not a difference: a stack of 5 that gets count 3
// holds 3. The table changes first, then the open window is redrawn, then any carried item is let
// go whatever its id.
void ZRScene_Game::OnCounterStorageItemChange(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_COUNTERITEMCHANGE change;
    change.Read(message);
    ZRItem::SetStorageItemCount(CountChangeOf(change), change.m_nItemId);
    if (g_pProtection != nullptr) g_pProtection->m_storage.RefreshOpenWindow();
    EndAnyCarrying();
}

void ZRScene_Game::OnHeroCounterItemChange(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_COUNTERITEMCHANGE change;
    change.Read(message);
    ZRItem::SetHeroBagItemCount(CountChangeOf(change), change.m_nItemId);
    EndAnyCarrying();
}

// The bool passed to UpdateItem picks the owner: false here for the player, true in
// OnHeroUpdateItem for the hero.
void ZRScene_Game::OnUpdateItem(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_UPDATEITEM update;
    update.Read(message);
    ZRItem::UpdateItem(update.m_item, false);
}

void ZRScene_Game::OnHeroUpdateItem(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_UPDATEITEM update;
    update.Read(message);
    ZRItem::UpdateItem(update.m_item, true);
}

// The message does not say where the item lies, so the bag, the stall and the worn slots are each
// told to drop the id. The bag's answer is kept, because the quick-bar record below depends on it.
void ZRScene_Game::OnDelItem(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_DELITEM del;
    del.Read(message);
    const uint64_t id = del.m_item.m_data.m_nGuid;
    ZRBag* bag = ZRBag::GetInstance();
    const bool found = bag != nullptr && bag->RemoveItemById(id);
    ZRItem::RemoveFromStall(id);
    ZRItem::RemoveWornItem(id, false);
    ItemHost& host = GetItemHost();
    // Only an item the bag did not hold, and whose slot lies in the quick bar, is recorded. With 6
    // quick-bar cells, slot 2 at frame time 5000 is recorded until 5200, while slot 255 is not.
    if (!found && bag != nullptr && del.m_item.m_bySlot < bag->m_quickBarCount)
        host.RecordRemovedQuickBarItem(del.m_item, del.m_item.m_bySlot, host.GetFrameTime() + 200);
    EndCarrying(id);
    // The red points are told last, after the item has left its places. Without an engine or
    // settings, or with the option off, they are not told.
    ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    if (settings != nullptr && settings->m_setupJson.ui_main.redpoint) host.OnRedPointDataChanged();
}

void ZRScene_Game::OnDelStorageItem(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_DELITEM del;
    del.Read(message);
    // The cell is cleared in place and not taken out of the table, so the other stored items keep
    // their slot numbers.
    const uint64_t id = del.m_item.m_data.m_nGuid;
    // An item whose template is not loaded goes too: it holds its cell until deleted.
    if (CGameItem* cell = ZRItem::FindStorageItem(id)) cell->Clear();
    if (g_pProtection != nullptr) g_pProtection->m_storage.RefreshOpenWindow();
    EndCarrying(id);
}

// Hero bag and hero equipment are both tried, as the message does not tell which held the item.
// The carry ends only for this id, unlike after a hero count change.
void ZRScene_Game::OnHeroDelItem(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_DELITEM del;
    del.Read(message);
    const uint64_t id = del.m_item.m_data.m_nGuid;
    ZRItem::RemoveFromHeroBag(id);
    ZRItem::RemoveWornItem(id, true);
    EndCarrying(id);
}

// One service call serves both owners; the second argument is false for the player's list and true
// for the hero's.
void ZRScene_Game::OnDelItems(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_DELITEMLIST list;
    list.Read(message);
    if (ZRItem* items = BagItems()) items->OnItemsDeleted(list, false);
}

void ZRScene_Game::OnHeroDelItems(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_DELITEMLIST list;
    list.Read(message);
    if (ZRItem* items = BagItems()) items->OnItemsDeleted(list, true);
}

void ZRScene_Game::OnDropItemSuccess(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_DROP_ITEM_OK ok;
    ok.Read(message);
    if (ZRItem* items = BagItems()) items->OnDropSuccess(ok.m_nItemId, ok.m_nValue, false);
}

// A refusal brings no item id to this handler, so the service is told only whose drop was refused
// and must know the pending drop itself.
void ZRScene_Game::OnDropItemFail(CBaseMessage&, tagMsgStatus&) {
    if (ZRItem* items = BagItems()) items->OnDropRefused(false);
}

void ZRScene_Game::OnHeroDropItemSuccess(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_DROP_ITEM_OK ok;
    ok.Read(message);
    if (ZRItem* items = BagItems()) items->OnDropSuccess(ok.m_nItemId, ok.m_nValue, true);
}

void ZRScene_Game::OnHeroDropItemFail(CBaseMessage&, tagMsgStatus&) {
    if (ZRItem* items = BagItems()) items->OnDropRefused(true);
}

// The handlers of this family by id, in registration order.
namespace {
// These 21 ids and handlers also stand in kItemsBindings of the items table. A row changed in one
// place has to be changed in the other, or the two will answer differently for the same id.
const GameHandlerBinding kItemBagBindings[] = {
    {1703018, &ZRScene_Game::OnAddItem},  // MSG_MS2C_NORMAL_ADDITEM
    {1703201, &ZRScene_Game::OnHeroAddItem},  // MSG_MS2C_NORMAL_HEROADDITEM
    {1703019, &ZRScene_Game::OnAddStorageItem},  // MSG_MS2C_NORMAL_ADDSTORAGEITEM
    {1703020, &ZRScene_Game::OnBagItems},  // MSG_MS2C_NORMAL_BAGITEMS
    {1703022, &ZRScene_Game::OnRefreshBagUI},  // MSG_MS2C_NORMAL_REFRESH_BAG_UI
    {1703021, &ZRScene_Game::OnStorageItems},  // MSG_MS2C_NORMAL_STORAGEITEMS
    {1703198, &ZRScene_Game::OnHeroBagItems},  // MSG_MS2C_NORMAL_HEROBAGITEMS
    {1703236, &ZRScene_Game::OnCounterItemChange},  // MSG_MS2C_NORMAL_COUNTERITEMCHANGE
    {1703238, &ZRScene_Game::OnCounterStorageItemChange},  // MSG_MS2C_NORMAL_COUNTERSTORAGEITEMCHANGE
    {1703240, &ZRScene_Game::OnHeroCounterItemChange},  // MSG_MS2C_NORMAL_HEROCOUNTERITEMCHANGE
    {1703026, &ZRScene_Game::OnUpdateItem},  // MSG_MS2C_NORMAL_UPDATEITEM
    {1703217, &ZRScene_Game::OnHeroUpdateItem},  // MSG_MS2C_NORMAL_HEROUPDATEITEM
    {1703024, &ZRScene_Game::OnDelItem},  // MSG_MS2C_NORMAL_DELITEM
    {1703025, &ZRScene_Game::OnDelStorageItem},  // MSG_MS2C_NORMAL_DELSTORAGEITEM
    {1703202, &ZRScene_Game::OnHeroDelItem},  // MSG_MS2C_NORMAL_HERODELITEM
    {1703134, &ZRScene_Game::OnDelItems},  // MSG_MS2C_NORMAL_DELITEMS
    {1703213, &ZRScene_Game::OnHeroDelItems},  // MSG_MS2C_NORMAL_HERODELITEMS
    {1703054, &ZRScene_Game::OnDropItemSuccess},  // MSG_MS2C_NORMAL_DROPITEM_SUCCESS
    {1703055, &ZRScene_Game::OnDropItemFail},  // MSG_MS2C_NORMAL_DROPITEM_FAIL
    {1703215, &ZRScene_Game::OnHeroDropItemSuccess},  // MSG_MS2C_NORMAL_HERODROPITEM_SUCCESS
    {1703216, &ZRScene_Game::OnHeroDropItemFail},  // MSG_MS2C_NORMAL_HERODROPITEM_FAIL
};
}  // namespace

// The span points into a constant array with static lifetime, so callers may keep it without
// copying the rows.
std::span<const GameHandlerBinding> ItemBagHandlers() { return kItemBagBindings; }
