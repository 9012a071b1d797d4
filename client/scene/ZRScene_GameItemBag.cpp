// The game scene's item handlers: bag, hero-bag and storage contents, added,
// changed and deleted items, drops, ground items and doors, pick-up refusals,
// stall replies, the ranking pages and the mall's purchase results.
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

namespace {

ZRItem* BagItems() { return g_pProtection != nullptr ? &g_pProtection->m_item : ZRItem::GetInstance(); }

// The carried item goes when it is the item of that id.
void EndCarrying(uint64_t id) {
    ItemHost& host = GetItemHost();
    const CGameItem* carried = host.GetCarriedItem();
    if (carried != nullptr && carried->IsValid() && carried->m_data.m_nGuid == id) host.ClearMovingItem();
}

// A fixed-size block: taken whole when the body still holds it, else zeros.
template <size_t N>
void ReadBlock(CBaseMessage& message, std::array<uint8_t, N>& out) {
    const uint8_t* p = message.TakeBytes(static_cast<int32_t>(N));
    if (p != nullptr)
        std::memcpy(out.data(), p, N);
    else
        out.fill(0);
}

// The text of a currency-type name with the configured currency names.
std::string WithCurrencyNames(std::string text) {
    if (ZRItem* items = BagItems()) items->FillCurrencyTexts(text);
    return text;
}

// Money types 0..11 have names; any other type is named empty.
std::string MoneyName(int32_t type) {
    if (type < 0 || type > 11) return {};
    const char* name = GetMoneyTypeName(static_cast<uint32_t>(type));
    return name != nullptr ? name : "";
}

void ShowResultBox(const std::string& text) {
    if (!text.empty()) GetItemHost().ShowOkBox(text);
}

}  // namespace

void ZRScene_Game::ShowFoundNotice(const std::string& text) {
    AddShowMsg(-1, 1, text, 0xFFFFFFFFu, 0xFF000000u, kNoticeMs, 0, 0, 0, 1, 0);
}

// ---- bag, hero bag and storage ---------------------------------------------------

void ZRScene_Game::OnAddItem(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_ADDITEM add;
    add.Read(message);
    if (ZRItem* items = BagItems()) items->OnBagItemArrived(add);
}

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
    ZRItem::AddItemToStorage(add.m_item);
}

void ZRScene_Game::OnBagItems(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_ITEMS list;
    list.Read(message);
    if (ZRItem* items = BagItems()) items->OnBagItemsMessage(list);
}

void ZRScene_Game::OnRefreshBagUI(CBaseMessage&, tagMsgStatus&) {
    ItemHost& host = GetItemHost();
    ZRBag* bag = ZRBag::GetInstance();
    if (bag != nullptr && host.HasMainModule() && host.HasBagView()) bag->RefreshItems(true, host.IsBagShow());
}

void ZRScene_Game::OnStorageItems(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_ITEMS list;
    list.Read(message);
    if (ZRItem* items = BagItems()) items->OnStorageItemsMessage(list);
    if (g_pProtection == nullptr) return;
    g_pProtection->m_storage.OpenStorageWindow();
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
    if (ZRItem* items = BagItems()) items->OnBagCountChanged(change);
}

namespace {
// A storage or hero change ends any carrying.
void EndAnyCarrying() {
    ItemHost& host = GetItemHost();
    if (host.HasMainModule()) host.ClearMovingItem();
}
}  // namespace

void ZRScene_Game::OnCounterStorageItemChange(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_COUNTERITEMCHANGE change;
    change.Read(message);
    ZRItem::SetStorageItemCount(CountChangeOf(change), change.m_nItemId);
    EndAnyCarrying();
}

void ZRScene_Game::OnHeroCounterItemChange(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_COUNTERITEMCHANGE change;
    change.Read(message);
    ZRItem::SetHeroBagItemCount(CountChangeOf(change), change.m_nItemId);
    EndAnyCarrying();
}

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

void ZRScene_Game::OnDelItem(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_DELITEM del;
    del.Read(message);
    const uint64_t id = del.m_item.m_data.m_nGuid;
    ZRBag* bag = ZRBag::GetInstance();
    const bool found = bag != nullptr && bag->RemoveItemById(id);
    ZRItem::RemoveFromStall(id);
    ZRItem::RemoveWornItem(id, false);
    ItemHost& host = GetItemHost();
    if (!found && bag != nullptr && del.m_item.m_bySlot < bag->m_quickBarCount)
        host.RecordRemovedQuickBarItem(del.m_item, del.m_item.m_bySlot, host.GetFrameTime() + 200);
    EndCarrying(id);
    ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    if (settings != nullptr && settings->m_setupJson.ui_main.redpoint) host.OnRedPointDataChanged();
}

void ZRScene_Game::OnDelStorageItem(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_DELITEM del;
    del.Read(message);
    const uint64_t id = del.m_item.m_data.m_nGuid;
    for (CGameItem& cell : g_ItemList) {
        if (cell.IsValid() && cell.m_data.m_nGuid == id) {
            cell.Clear();
            break;
        }
    }
    EndCarrying(id);
}

void ZRScene_Game::OnHeroDelItem(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_DELITEM del;
    del.Read(message);
    const uint64_t id = del.m_item.m_data.m_nGuid;
    ZRItem::RemoveFromHeroBag(id);
    ZRItem::RemoveWornItem(id, true);
    EndCarrying(id);
}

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

// ---- ground items and doors ---------------------------------------------------

void ZRScene_Game::OnItemShow(CBaseMessage& message, tagMsgStatus& status) {
    CMSG_MS_ITEMSHOW show;
    show.Read(message);
    if (ZRItem* items = BagItems()) items->OnItemShow(show, static_cast<uint32_t>(status.frameTime));
}

void ZRScene_Game::OnItemHide(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_ITEMHIDE hide;
    hide.Read(message);
    if (ZRItem* items = BagItems()) items->RemoveGroundItem(hide.m_nObjectId);
}

void ZRScene_Game::OnOpenDoorOk(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_DOORSWITCH door;
    door.Read(message);
    if (g_pEngine == nullptr) return;
    if (ZRMap* map = g_pEngine->getMap()) map->OpenDoor(door.m_nX, door.m_nY);
    // The click-move waits this long after a door request: the request is answered.
    if (ZRProtocol* protocol = g_pEngine->getProtocol()) protocol->m_nNextStepTime = 0;
}

// ---- pick-up refusals and stalls ------------------------------------------------

void ZRScene_Game::OnPickupFail(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_PICKUP_FAIL fail;
    fail.Read(message);
    ZRItem* items = BagItems();
    if (items == nullptr) return;
    if (fail.m_nResult == -99) {
        items->RemoveGroundItem(fail.m_nItemId);
        return;
    }
    if (GroundItem* entry = items->FindGroundItem(fail.m_nItemId)) entry->m_bPickupFailed = 1;
}

void ZRScene_Game::OnUpdateStallItem(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_UPDATESTALLITEM reply;
    reply.Read(message);
    if (g_pProtection != nullptr) g_pProtection->m_stall.OnUpdateStallItemResult(reply.m_nValue, reply.m_strText);
}

void ZRScene_Game::OnBuyStallItem(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_BUYSTALLITEM reply;
    reply.Read(message);
    if (g_pProtection != nullptr) g_pProtection->m_stall.OnBuyStallItemResult(reply.m_nValue, reply.m_strText);
}

void ZRScene_Game::OnOpenStall(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_OPENSTALL reply;
    reply.Read(message);
    if (g_pProtection != nullptr) g_pProtection->m_stall.OnOpenStallResult(message.GetObjectId(), reply);
}

void ZRScene_Game::OnUserStall(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_USERSTALL stall;
    stall.Read(message);
    if (g_pProtection != nullptr) g_pProtection->m_stall.OnUserStall(message.GetObjectId(), stall);
}

// ---- rankings ------------------------------------------------------------------

void ZRScene_Game::OnLevelRank(CBaseMessage& message, tagMsgStatus&) {
    const uint32_t category = message.ReadUInt32();
    const int32_t page = message.ReadInt32();
    std::array<uint8_t, kLevelRankPageSize> block;
    ReadBlock(message, block);
    if (g_pProtection == nullptr) return;
    ZRRank& rank = g_pProtection->m_rank;
    rank.m_nRankLevelType = static_cast<int32_t>(category);
    if (page >= 0) {
        if (page != rank.m_nRankLevelPage) rank.m_nRankLevelPage = page;
        if (category <= 3) {
            g_LevelRankPage = block;
            rank.UpdatePlayer();
        } else if (category <= 7) {
            g_LevelRankPage = block;
            rank.UpdateHero();
        }
        return;
    }
    if (category <= 3)
        GetItemHost().ShowOkBox("[提示]: 你在该版没有排名");
    else if (category <= 7)
        GetItemHost().ShowOkBox("[提示]: 你的英雄在该版没有排名");
}

void ZRScene_Game::OnZhanliRank(CBaseMessage& message, tagMsgStatus&) {
    if (g_pProtection == nullptr) return;
    g_pProtection->m_rank.ApplyPowerRanking(message);
}

void ZRScene_Game::OnApprenticeRank(CBaseMessage& message, tagMsgStatus&) {
    const int32_t page = message.ReadInt32();
    std::array<uint8_t, kTeacherRankPageSize> block;
    ReadBlock(message, block);
    if (g_pProtection == nullptr) return;
    g_TeacherRankPage = block;
    g_pProtection->m_rank.m_nRankLevelPage = page;
    g_pProtection->m_rank.UpdateTeacherRank();
}

// ---- purchase and present results ------------------------------------------------

std::string BugItemFailText(int32_t code, int32_t moneyType) {
    switch (code) {
        case 0: return "[失败]: 非法物品名";
        case -1: return "[失败]: 不存在你想购买的物品";
        case -2:
            if (moneyType == 1) return WithCurrencyNames("[失败]: 请先进行元宝充值");
            return "[失败]: 你的" + WithCurrencyNames(MoneyName(moneyType)) + "不足";
        case -3: return "[失败]: 你帐号中的" + MoneyName(moneyType) + "数不够";
        case -4: return "[失败]：你无法携带更多的物品";
        case -5: return "[失败]：购买物品不在商城中";
        case -6: return "[失败]: 您的购买速度过快";
        default: return "[失败]: 你无法购买";
    }
}

std::string PresendItemFailText(uint8_t gold, int32_t code) {
    switch (code) {
        case 1: return "[成功]: 对方已经收到你的礼物";
        case 0: return "[失败]: 非法的物品名称";
        case -1: return "[失败]: 抱歉, 服务器不存在你想购买赠送的物品";
        case -2: return gold != 0 ? "[失败]: 你没有金币" : WithCurrencyNames("[失败]: 请先进行元宝充值");
        case -3: return gold != 0 ? "[失败]: 你帐的金币数不够" : WithCurrencyNames("[失败]: 你帐号中的元宝数不够");
        case -4: return "[失败]：赠送人无法携带更多的物品";
        case -5: return "[失败]：你想购买物品不在商城中";
        case -6: return "[失败]: 您的购买速度过快";
        case -7: return "[失败]: 赠送人不存在或不在线";
        case -8: return "[失败]: 赠送人不能是自己";
        case -9: return "[失败]: 服务器未开启赠送功能";
        default: return "[失败]: 你无法购买";
    }
}

void ZRScene_Game::OnBugItemFail(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_BUGITEMFAIL fail;
    fail.Read(message);
    ShowResultBox(BugItemFailText(fail.m_nValue1, fail.m_nValue2));
}

void ZRScene_Game::OnPresendItemFail(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_PRESENDITEMFAIL fail;
    fail.Read(message);
    ShowResultBox(PresendItemFailText(fail.m_byFlag, fail.m_nReason));
}
