// The game scene's answers to container transfers, equipment changes, item
// use, mall offers, the exchange shops and the server's window orders. The
// transfers complete or undo the pending item request the client registered
// when it sent the request.
#include "core/ZRColor.h"
#include "core/ZREngine.h"
#include "logic/ItemHost.h"
#include "logic/ZRBag.h"
#include "logic/ZRExchangeShop.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRItem.h"
#include "logic/ZRMall.h"
#include "logic/ZRPlayer.h"
#include "logic/ZRStorage.h"
#include "logic/ZRUpgradeEquip.h"
#include "messages/MsgAppearance.h"
#include "messages/MsgEquip.h"
#include "messages/MsgItem.h"
#include "messages/MsgTrade.h"
#include "messages/MsgUI.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "logic/ZRGuild.h"
#include "scene/ZRScene_Game.h"
#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"

namespace {

// Applies the server's answers about items to the client's own tables and windows. Most transfer
// answers look up the pending request by item id and container number, copy its item to the
// destination or put it back, and only then end the request. Container 1 stands for the hero's
// side and 0 for the player's, storage moves included. Equipment answers write to one of two worn
// tables after a range check, and the window orders set their state before they show a window.
// Much of the shared state hangs on g_pProtection, which may be null and is tested before use.
constexpr int32_t kPlayerAddItemToHero = 1602136;
constexpr int32_t kHeroAddItemToPlayer = 1602137;
constexpr int32_t kBagItemToStorage = 1602138;
constexpr int32_t kStorageItemToBag = 1602139;

// These index g_WalkAwayAnchors and are not checked in SetAnchorAtPlayer, so a new value must fit
// that array.
constexpr int32_t kAnchorExchangeShop = 0;
constexpr int32_t kAnchorUpgrade = 2;

// The item service inside g_pProtection comes first and the singleton is the fallback, so callers
// still have to test for null.
ZRItem* EquipItems() { return g_pProtection != nullptr ? &g_pProtection->m_item : ZRItem::GetInstance(); }

const ItemColour kEquipWhite{255, 255, 255, 255};
const ItemColour kRedBand{220, 0, 0, 255};

ItemColour EquipPalette(uint32_t index) {
    const cocos2d::Color4B c = ZRColor::PaletteToColor4B(index);
    return {c.r, c.g, c.b, c.a};
}

// EatFailNotice passes red and white the other way round, so the two kinds of failure line look
// different on purpose of their arguments, not of the host.
void RedNotice(const std::string& text) { GetItemHost().AddChatMessage(text, kEquipWhite, kRedBand); }

// The fields of a universal reply these handlers use.
struct UniversalReply {
    uint64_t itemId = 0;
    // The -1 defaults match no case and no request id in the failure handlers, so a reply that
    // lacks these values prints nothing and ends no request.
    int32_t reason = -1;
    int32_t requestId = -1;
};

// Flattens the reply's value lists. The first signed value is the reason and the first unsigned
// one the request id; either list may be empty, and then the default stays.
UniversalReply ReadUniversal(CBaseMessage& message) {
    CMSG_MS_UNIVERSAL reply;
    reply.Read(message);
    UniversalReply out;
    out.itemId = reply.GetU64First();
    if (!reply.m_vecI32.empty()) out.reason = reply.m_vecI32[0];
    if (!reply.m_vecU32.empty()) out.requestId = static_cast<int32_t>(reply.m_vecU32[0]);
    return out;
}

// The pending request of that id whose item is valid; null otherwise.
tagItemRequest* ValidRequest(uint64_t id, uint8_t container) {
    ZRItem* items = EquipItems();
    tagItemRequest* r = items != nullptr ? items->FindItemRequest(id, container) : nullptr;
    return r != nullptr && r->m_item.IsValid() ? r : nullptr;
}

// Confirmed moves pass false for both flags, because the handler has already placed the item.
// Refused moves pass restore to have it put back. The storage refusal passes drop after it has
// written the item back itself.
void EndRequest(uint64_t id, uint8_t container, bool restore, bool drop) {
    if (ZRItem* items = EquipItems()) items->EndItemRequest(id, container, restore, drop);
}

// Returns the bare array, so every index must first pass InWornRange or TakePositionOk.
CGameItem* WornTable(bool hero) { return hero ? g_EquipItemsSecond : g_EquipItems; }

bool InWornRange(int32_t position) { return position >= 0 && position < kEquipSlotCount; }

void RefreshBagCells(bool whole) {
    if (ZRBag* bag = ZRBag::GetInstance()) bag->RefreshItems(true, whole);
}

// Stores the cell the player stands on at this moment. Without a player the anchor keeps its
// former value.
void SetAnchorAtPlayer(int32_t anchor) {
    if (g_pLocalPlayer == nullptr) return;
    g_WalkAwayAnchors[anchor].x = g_pLocalPlayer->m_nCellX;
    g_WalkAwayAnchors[anchor].y = g_pLocalPlayer->m_nCellY;
}

}  // namespace

const char* EatFailText(uint8_t reason, bool hero) {
    static const char* const kPlayer[] = {"[失败] 你的金币不足，不能释放聚灵珠！", "[失败] 你的元宝不足，不能释放聚灵珠！",
                                          "[失败] 你的金刚石不足，不能释放聚灵珠！", "[失败] 你的灵符不足，不能释放聚灵珠！"};
    static const char* const kHero[] = {"[失败] 你的金币不足，英雄不能释放聚灵珠！", "[失败] 你的元宝不足，英雄不能释放聚灵珠！",
                                        "[失败] 你的金刚石不足，英雄不能释放聚灵珠！",
                                        "[失败] 你的灵符不足，英雄不能释放聚灵珠！"};
    // Reasons count from 1 and the arrays from 0: reason 2 reads entry 1. Any other reason gives
    // null, which the caller must take as no message.
    if (reason < 1 || reason > 4) return nullptr;
    return hero ? kHero[reason - 1] : kPlayer[reason - 1];
}

// ---- bag, hero-bag and storage transfers ----------------------------------------

void ZRScene_Game::onMsgAddItemToHeroBag(CBaseMessage& message, tagMsgStatus&) {
    const UniversalReply reply = ReadUniversal(message);
    tagItemRequest* r = ValidRequest(reply.itemId, 0);
    if (r == nullptr) return;
    // The item goes to the slot asked for when the request was made. The cast keeps the low byte,
    // so an asked slot of -1 becomes 255. The request's own item is changed, so this has to come
    // before EndRequest.
    r->m_item.m_bySlot = static_cast<uint8_t>(r->m_nAskedSlot);
    ZRItem::RemoveFromStall(reply.itemId);
    ZRItem::AddItemToHeroBag(r->m_item);
    EndRequest(reply.itemId, 0, false, false);
}

void ZRScene_Game::onMsgAddItemToStorage(CBaseMessage& message, tagMsgStatus&) {
    const UniversalReply reply = ReadUniversal(message);
    ZRItem* items = EquipItems();
    if (items == nullptr) return;
    // With a pending request, the item is taken from that request and placed in the slot asked
    // for. Without one, the code below moves the item that still lies in the bag.
    if (tagItemRequest* r = items->FindItemRequest(reply.itemId, 0)) {
        ZRItem::RemoveFromStall(reply.itemId);
        r->m_item.m_bySlot = static_cast<uint8_t>(r->m_nAskedSlot);
        ZRItem::AddItemToStorage(r->m_item);
        if (g_pProtection != nullptr) g_pProtection->m_storage.RefreshOpenWindow();
        EndRequest(reply.itemId, 0, false, false);
        return;
    }
    ZRBag* bag = ZRBag::GetInstance();
    CGameItem* held = bag != nullptr ? bag->FindItemById(reply.itemId) : nullptr;
    if (held == nullptr || !held->IsValid()) return;
    // A copy goes to storage while the bag still holds the item. The removal comes last because
    // held points at the bag's own item.
    ZRItem::AddItemToStorage(CGameItem(*held));
    if (g_pProtection != nullptr) g_pProtection->m_storage.RefreshOpenWindow();
    bag->RemoveItemById(reply.itemId);
}

namespace {
// Shared by the hero bag (container 1) and storage (container 0). An answer without a valid
// pending request is ignored, so a repeated one cannot add the item twice once its request has
// ended.
void GetFromContainer(uint64_t id, uint8_t container) {
    tagItemRequest* r = ValidRequest(id, container);
    if (r == nullptr) return;
    r->m_item.m_bySlot = static_cast<uint8_t>(r->m_nAskedSlot);
    ZRItem::AddItemToBag(r->m_item);
    EndRequest(id, container, false, false);
}
}  // namespace

void ZRScene_Game::onMsgGetItemFromHeroBag(CBaseMessage& message, tagMsgStatus&) {
    GetFromContainer(ReadUniversal(message).itemId, 1);
}

void ZRScene_Game::onMsgGetItemFromStorage(CBaseMessage& message, tagMsgStatus&) {
    GetFromContainer(ReadUniversal(message).itemId, 0);
}

void ZRScene_Game::onMsgHeroExchgBagItemFail(CBaseMessage& message, tagMsgStatus&) {
    const UniversalReply reply = ReadUniversal(message);
    // The reason only selects the message; what happens to the item depends on the request id
    // further down. Reason 2 names the item from the pending request, so the text must be made
    // before that request ends.
    switch (reply.reason) {
        case 0: RedNotice("(英雄) 背包已满，请整理后进行操作"); break;
        case 1: RedNotice("你的背包已满，请整理后进行操作"); break;
        case 2:
            if (tagItemRequest* r = ValidRequest(reply.itemId, 0))
                GetItemHost().AddChatMessage(r->m_item.GetName() + "不能放到英雄包裹中", kEquipWhite, EquipPalette(56));
            RefreshBagCells(true);
            break;
        default: break;
    }
    // The direction of the move tells where the request was filed: hero to player under container
    // 1, player to hero under container 0. Any other id leaves the requests alone.
    if (reply.requestId == kHeroAddItemToPlayer)
        EndRequest(reply.itemId, 1, true, false);
    else if (reply.requestId == kPlayerAddItemToHero)
        EndRequest(reply.itemId, 0, true, false);
}

void ZRScene_Game::onMsgExchgStorageItemFail(CBaseMessage& message, tagMsgStatus&) {
    const UniversalReply reply = ReadUniversal(message);
    // As with the hero bag, the reason picks the text and the request id decides about the item.
    // Reason 2 reads the name from the request, which is still pending here.
    switch (reply.reason) {
        case 0: RedNotice("仓库已满，请整理后进行操作"); break;
        case 1: RedNotice("你的背包已满，请整理后进行操作"); break;
        case 3: RedNotice("负重力不够"); break;
        case 2:
            if (tagItemRequest* r = ValidRequest(reply.itemId, 0))
                GetItemHost().AddChatMessage(r->m_item.GetName() + "不能放到仓库中", kEquipWhite, EquipPalette(56));
            break;
        default: break;
    }
    if (reply.requestId == kStorageItemToBag) {
        tagItemRequest* r = ValidRequest(reply.itemId, 0);
        if (r == nullptr) return;
        // A refusal leaves the slot in the request's item as it was, unlike a success, which
        // overwrites it with the asked slot. It therefore still says which cell to fill again.
        const uint8_t slot = r->m_item.m_bySlot;
        if (slot < kStorageCellCount) {
            g_ItemList[slot].CopyFrom(&r->m_item);
            // The item is back in its cell by now, so the request ends with drop instead of
            // restore.
            EndRequest(reply.itemId, 0, false, true);
        } else {
            // No storage slot to go back to: ask again for any bag slot.
            SendTakeItemFromStorage(reply.itemId, -1);
        }
    } else if (reply.requestId == kBagItemToStorage) {
        EndRequest(reply.itemId, 0, true, false);
    }
}

void ZRScene_Game::onMsgItemSumCountFail(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_ITEMSUMCOUNT fail;
    fail.Read(message);
    if (ZRItem* items = EquipItems()) items->OnSumCountFail(fail.m_nItemId, fail.m_nResult == 0);
}

// ---- equipment -------------------------------------------------------------------

namespace {
// Take-item answers test the position as an unsigned 16-bit value.
bool TakePositionOk(int16_t position) { return static_cast<uint16_t>(position) < kEquipSlotCount; }

// Puts the requested item into the worn table. The table is filled before the request ends because
// the item is copied out of the request, and the box is refreshed last so that it sees the new
// slot.
void TakeOnOk(CBaseMessage& message, bool hero) {
    CMSG_MS_TAKEITEM take;
    take.Read(message);
    // A position of -1 reads as 65535 here and is refused like any other that is too large.
    if (!TakePositionOk(take.m_nSlot)) return;
    ZRItem* items = EquipItems();
    tagItemRequest* r = items != nullptr ? items->FindItemRequest(take.m_nItemId, hero ? 1 : 0) : nullptr;
    if (r == nullptr) return;
    WornTable(hero)[take.m_nSlot].CopyFrom(&r->m_item);
    EndRequest(take.m_nItemId, hero ? 1 : 0, false, false);
    ZRItem::RefreshZodiacBox(hero);
}

void TakeOffOk(CBaseMessage& message, bool hero) {
    CMSG_MS_TAKEITEM take;
    take.Read(message);
    if (!TakePositionOk(take.m_nSlot)) return;
    // The worn slot is cleared whether or not a request was pending: the server's answer alone
    // decides that the slot is empty.
    EndRequest(take.m_nItemId, hero ? 1 : 0, false, false);
    WornTable(hero)[take.m_nSlot].Clear();
    ZRItem::RefreshZodiacBox(hero);
}

void TakeOffFail(CBaseMessage& message, bool hero) {
    CMSG_MS_WEAR_ITEM fail;
    fail.Read(message);
    ItemHost& host = GetItemHost();
    // Runs before the request is looked up, so an item being moved is given back even if no valid
    // request is found.
    host.RestoreMovingItem();
    const uint8_t container = hero ? 1 : 0;
    tagItemRequest* r = ValidRequest(fail.m_nItemId, container);
    if (r == nullptr) return;
    // A source position outside the worn table has no slot to go back to: the copy is dropped.
    if (InWornRange(r->m_nSourceSlot)) {
        WornTable(hero)[r->m_nSourceSlot].CopyFrom(&r->m_item);
        if (hero)
            host.RefreshHeroBagWindow();
        else
            ZRItem::RefreshZodiacBox(false);
    }
    // Restore is false because the item has already been copied back into its worn slot above.
    EndRequest(fail.m_nItemId, container, false, false);
}

void EquipList(CBaseMessage& message, bool hero) {
    CGameItem* table = WornTable(hero);
    // The whole table is emptied first, so a slot the message does not name ends up empty instead
    // of keeping old equipment. Should a position come twice, the later entry wins.
    for (int32_t i = 0; i < kEquipSlotCount; ++i) table[i].Clear();
    CMSG_MS_EQUIP list;
    list.Read(message);
    for (const auto& [position, item] : list.m_vecEquips)
        if (InWornRange(position)) table[position].CopyFrom(&item);
}

void UpgradeAnswer(bool failed) {
    // The window is made when it can be; without it the box's weapon still goes
    // back to the bag and the box is emptied (no item left in limbo).
    GetItemHost().EnsureUpgradeWindow();
    if (g_pProtection == nullptr) return;
    ZRUpgradeEquip& upgrade = g_pProtection->m_upgradeEquip;
    // The weapon has to reach the bag before the box is cleared, as the box holds the item being
    // returned. On success nothing goes back and the box is just emptied.
    if (failed) ZRItem::AddItemToBag(upgrade.m_item);
    upgrade.ClearItemBox();
}
}  // namespace

void ZRScene_Game::onMsgTakeOnOk(CBaseMessage& message, tagMsgStatus&) { TakeOnOk(message, false); }
void ZRScene_Game::onMsgHeroTakeOnOk(CBaseMessage& message, tagMsgStatus&) { TakeOnOk(message, true); }

// The item never reached the worn table, so nothing is undone there; ending the request with
// restore is the whole answer.
void ZRScene_Game::onMsgTakeOnFail(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_WEAR_ITEM fail;
    fail.Read(message);
    EndRequest(fail.m_nItemId, 0, true, false);
}

void ZRScene_Game::onMsgHeroTakeOnFail(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_WEAR_ITEM fail;
    fail.Read(message);
    EndRequest(fail.m_nItemId, 1, true, false);
}

void ZRScene_Game::onMsgTakeOffOk(CBaseMessage& message, tagMsgStatus&) { TakeOffOk(message, false); }
void ZRScene_Game::onMsgHeroTakeOffOk(CBaseMessage& message, tagMsgStatus&) { TakeOffOk(message, true); }
void ZRScene_Game::onMsgTakeOffFail(CBaseMessage& message, tagMsgStatus&) { TakeOffFail(message, false); }
void ZRScene_Game::onMsgHeroTakeOffFail(CBaseMessage& message, tagMsgStatus&) { TakeOffFail(message, true); }
void ZRScene_Game::onMsgSendEquips(CBaseMessage& message, tagMsgStatus&) { EquipList(message, false); }
void ZRScene_Game::onMsgHeroEquips(CBaseMessage& message, tagMsgStatus&) { EquipList(message, true); }

void ZRScene_Game::onMsgDuraChange(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_DURACHANGE change;
    change.Read(message);
    if (!InWornRange(change.m_bySlot)) return;
    CGameItem& item = WornTable(change.m_byHero != 0)[change.m_bySlot];
    // An update for an empty slot is dropped, so a late message cannot give values to a slot
    // without an item.
    if (!item.IsValid()) return;
    item.SetDura(change.m_nValue1);
    item.SetMaxDura(change.m_nValue2);
}

void ZRScene_Game::onMsgCapacityChange(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_CAPACITYCHANGE change;
    change.Read(message);
    if (!InWornRange(change.m_bySlot)) return;
    const bool hero = change.m_byHero != 0;
    CGameItem& item = WornTable(hero)[change.m_bySlot];
    if (!item.IsValid()) return;
    item.SetCount(change.m_nValue1);
    // The box is refreshed for the player's own items only; a change on the hero's side just
    // updates the table.
    if (!hero) ZRItem::RefreshZodiacBox(false);
}

void ZRScene_Game::onMsgWeightChanged(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_WEIGHTCHANGED weights;
    weights.Read(message);
    // The current weights live in the player actor's abilities beside their
    // maximums, where the scripts and the main screen read them.
    if (g_pLocalPlayer != nullptr) {
        PlayerAbility& ability = g_pLocalPlayer->m_Ability;
        // The weights are stored in 16 bits: 65536 would be kept as 0.
        ability.m_wValue17 = static_cast<uint16_t>(weights.m_nValue1);
        ability.m_wValue19 = static_cast<uint16_t>(weights.m_nValue2);
        ability.m_wValue21 = static_cast<uint16_t>(weights.m_nValue3);
    }
    // Marked even when there is no player actor to take the weights.
    if (g_pProtection != nullptr) g_pProtection->m_player.m_bAttrDirty = 1;
}

void ZRScene_Game::onMsgQueryRefineItem(CBaseMessage&, tagMsgStatus&) {
    ItemHost& host = GetItemHost();
    if (!host.ShowRefineWindow()) host.ShowBlockWindow("合成", 1, "");
}

void ZRScene_Game::onMsgRespondUpgradeEquip(CBaseMessage& message, tagMsgStatus&) {
    // The weapon-upgrade list: u16 count, then items in their wire form.
    if (g_pProtection == nullptr) return;
    ItemHost& host = GetItemHost();
    std::vector<CGameItem> list;
    const uint16_t count = message.ReadUInt16();
    // The announced count is only an upper limit. If it says 10 but the bytes run out after 3
    // items, the list holds 3.
    for (uint16_t i = 0; i < count && message.Remaining() > 0; ++i) {
        CGameItem item;
        item.ReadWire(message);
        list.push_back(item);
    }
    // The window is made before the list is set, and the update is triggered last, so that the
    // window redraws from the new list.
    host.EnsureUpgradeWindow();
    g_pProtection->m_upgradeEquip.SetList(std::move(list));
    host.TriggerUpdateCxx("武器升级/武器升级窗口");
}

void ZRScene_Game::onMsgUpgradeEquipOk(CBaseMessage&, tagMsgStatus& status) {
    // Both upgrade answers record the frame time of the message, so a failure sets this time just
    // as a success does.
    m_nUpgradeAllowedTime = static_cast<uint32_t>(status.frameTime);
    UpgradeAnswer(false);
}

void ZRScene_Game::onMsgUpgradeEquipFail(CBaseMessage&, tagMsgStatus& status) {
    m_nUpgradeAllowedTime = static_cast<uint32_t>(status.frameTime);
    UpgradeAnswer(true);
}

void ZRScene_Game::onMsgAutoWear(CBaseMessage& message, tagMsgStatus&) {
    // Hero target, mode, window seconds, countdown seconds, manual flag; a missing value reads 0.
    CMSG_MS_UNIVERSAL universal;
    universal.Read(message);
    if (g_pProtection == nullptr) return;
    auto value = [&](size_t i) { return i < universal.m_vecI32.size() ? universal.m_vecI32[i] : 0; };
    g_pProtection->m_newItem.Configure(value(0), value(1), value(2), value(3), value(4));
}

// ---- item use ------------------------------------------------------------------

void ZRScene_Game::onMsgEatOk(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_EAT_OK ok;
    ok.Read(message);
    ZRItem* items = EquipItems();
    tagItemRequest* r = items != nullptr ? items->FindItemRequest(ok.m_nItemId, 0) : nullptr;
    ZRBag* bag = ZRBag::GetInstance();
    // The value is the stack that is left. Above 0, the item returns to the bag with that count;
    // at 0 it is used up, and only the request is ended below.
    if (ok.m_nValue > 0 && r != nullptr) {
        r->m_item.SetStackCount(ok.m_nValue);
        int32_t slot = r->m_nAskedSlot;
        // With a quick bar of 6 cells, a quick-bar item asked into slot 10 gets 255 and so a free
        // slot, while one asked into slot 3 keeps 3. Without a bag the limit is 0, so any slot
        // from 0 up is given up for such an item.
        const int32_t quickBar = bag != nullptr ? bag->m_quickBarCount : 0;
        if (slot >= quickBar && r->m_item.IsQuickBarItem()) {
            // A quick-bar item goes to the first free slot from the quick bar on.
            r->m_nAskedSlot = -1;
            slot = 255;
        }
        r->m_item.m_bySlot = static_cast<uint8_t>(slot);
        ZRItem::AddItemToBag(r->m_item);
        ItemHost& host = GetItemHost();
        if (host.HasBagView()) RefreshBagCells(host.IsBagShow());
    }
    EndRequest(ok.m_nItemId, 0, false, false);
}

void ZRScene_Game::onMsgHeroEatOk(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_EAT_OK ok;
    ok.Read(message);
    ZRItem* items = EquipItems();
    tagItemRequest* r = items != nullptr ? items->FindItemRequest(ok.m_nItemId, 1) : nullptr;
    // As for the player, a remaining stack goes back to the bag, but the slot stored in the item
    // is used as it is, with no quick-bar rule.
    if (ok.m_nValue > 0 && r != nullptr) {
        r->m_item.SetStackCount(ok.m_nValue);
        ZRItem::AddItemToHeroBag(r->m_item);
        GetItemHost().RefreshHeroBagWindow();
    }
    EndRequest(ok.m_nItemId, 1, false, false);
}

namespace {
void EatFailNotice(uint8_t reason, bool hero) {
    const char* text = EatFailText(reason, hero);
    if (text == nullptr) return;
    // The text is copied into a string because the table's literals cannot be changed when the
    // currency names are filled in.
    std::string line = text;
    if (ZRItem* items = EquipItems()) items->FillCurrencyTexts(line);
    GetItemHost().AddChatMessage(line, ItemColour{220, 0, 0, 255}, kEquipWhite);
}
}  // namespace

void ZRScene_Game::onMsgEatFail(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_EAT_FAIL fail;
    fail.Read(message);
    // Id 0 names no item, so the lookup is skipped and only the message remains to be shown.
    tagItemRequest* r = fail.m_nItemId != 0 ? ValidRequest(fail.m_nItemId, 0) : nullptr;
    if (r != nullptr) {
        // A count of 0 or less leaves the stack as the request held it.
        if (fail.m_nValue > 0) r->m_item.SetStackCount(fail.m_nValue);
        if (ZRBag* bag = ZRBag::GetInstance()) {
            const int32_t index = bag->GetItemBagIndex(&r->m_item);
            // The index the bag reports takes precedence over the slot asked for, which stays in
            // use when the bag returns a negative one.
            if (index >= 0) r->m_nAskedSlot = index;
        }
        r->m_item.m_bySlot = static_cast<uint8_t>(r->m_nAskedSlot);
        ZRItem::AddItemToBag(r->m_item);
        EndRequest(fail.m_nItemId, 0, false, false);
        GetItemHost().RefreshBagWindow();
    }
    // Flag 5 takes the item away altogether. The pending request was settled above, so the copy
    // just put back is removed here as well. There is no text for this flag, hence the early
    // return.
    if (fail.m_byFlag == 5) {
        if (ZRBag* bag = ZRBag::GetInstance()) bag->RemoveItemById(fail.m_nItemId);
        ZRItem::RemoveFromStall(fail.m_nItemId);
        return;
    }
    EatFailNotice(fail.m_byFlag, false);
}

void ZRScene_Game::onMsgHeroEatFail(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_EAT_FAIL fail;
    fail.Read(message);
    tagItemRequest* r = fail.m_nItemId != 0 ? ValidRequest(fail.m_nItemId, 1) : nullptr;
    if (r != nullptr) {
        if (fail.m_nValue > 0) r->m_item.SetStackCount(fail.m_nValue);
        // The hero's item keeps its stored slot, and no flag removes it here; a flag outside 1 to
        // 4 simply shows no line.
        ZRItem::AddItemToHeroBag(r->m_item);
        EndRequest(fail.m_nItemId, 1, false, false);
    }
    EatFailNotice(fail.m_byFlag, true);
}

// ---- mall offers and exchange shops ------------------------------------------------

void ZRScene_Game::onMsgOfferItem(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_SPECOFFERITEM offers;
    offers.Read(message);
    if (g_pProtection == nullptr) return;
    // Goods the message was too short for are default records.
    std::vector<ZRMall::Offer> records;
    // The list keeps the announced length: with 5 offers of which 3 are held, entries 3 and 4 are
    // default records and the first three keep their positions.
    records.reserve(offers.m_vecOffers.size());
    for (size_t i = 0; i < offers.m_vecOffers.size(); ++i)
        records.push_back(i < offers.m_nHeld ? offers.m_vecOffers[i].bytes : ZRMall::DefaultOffer());
    g_pProtection->m_mall.OnGoodsMessage(records);
}

// The shop applies the list as its scripts' netMessage does.
void ZRScene_Game::onMsgRespondExchangeShopItem(CBaseMessage& message, tagMsgStatus&) {
    if (g_pProtection != nullptr) g_pProtection->m_exchangeShop.netMessage(message);
}

void ZRScene_Game::onMsgGuildExchangeShopItem(CBaseMessage& message, tagMsgStatus&) {
    if (g_pProtection == nullptr) return;
    // Only the offers of the guild level's workshop reach the guild service.
    const int32_t start = message.GetReadPos();
    CMSG_MS_RESPONDEXCHANGESHOPITEM list;
    list.Read(message);
    ZRGuild& guild = g_pProtection->m_guild;
    // Without a guild level there is no workshop: no list is taken.
    if (!guild.HasGuildLevel() || list.m_nValue != guild.GetGuildMakeID()) return;
    // Reading the list to learn its shop has moved the read position. It goes back to where it
    // was, so that the guild service can parse the same message from the start.
    message.SetReadPos(start);
    guild.OnNetMessage(message);
}

void ZRScene_Game::onMsgOpenExchangeShop(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_OPENEXCHANGESHOP open;
    open.Read(message);
    // The shop id is stored before the window is shown further down, so the window opens on the
    // shop the server named.
    if (g_pProtection != nullptr) g_pProtection->m_exchangeShop.m_nShopId = open.m_nValue;
    SetAnchorAtPlayer(kAnchorExchangeShop);
    ItemHost& host = GetItemHost();
    // The block window is asked for only when no shop window exists yet; the show call below runs
    // in either case.
    if (!host.HasExchangeShopWindow()) host.ShowBlockWindow("兑换商店", -1, "");
    host.ShowExchangeShopWindow();
}

void ZRScene_Game::onMsgOpenUpgradeEquip(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_OPENUPGRADEEQUIP open;
    open.Read(message);
    SetAnchorAtPlayer(kAnchorUpgrade);
    ItemHost& host = GetItemHost();
    // The mode is set between making the window and showing it. If the window cannot be made, the
    // mode stays as it was, yet the bag still opens.
    if (host.EnsureUpgradeWindow()) {
        if (g_pProtection != nullptr) g_pProtection->m_upgradeEquip.m_byMode = open.m_byValue;
        host.ShowUpgradeWindow();
    }
    host.OpenBagWindow();
}

void ZRScene_Game::onMsgOpenStorage(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_OPEN_STORAGE open;
    open.Read(message);
    if (g_pProtection == nullptr) return;
    ZRStorage& storage = g_pProtection->m_storage;
    // A value of 0 or less turns automatic closing on, and 1 or more turns it off.
    storage.m_bAutoClose = open.m_nValue < 1;
    // There are three ways to ask for the items: flag 0 needs no password, a password already held
    // is sent again, and otherwise the player is asked and the query waits for the answer.
    if (open.m_byFlag == 0) {
        SendQueryStorageItems("");
        return;
    }
    if (!storage.m_strPassword.empty()) {
        SendQueryStorageItems(storage.m_strPassword);
        return;
    }
    // The callback may run after this handler has returned, so it tests g_pProtection again and
    // uses no local of the handler. The typed text is kept apart from m_strPassword, which is the
    // one sent again without asking.
    GetItemHost().AskStoragePassword([](const std::string& text) {
        // The typed password waits until the items arrive with it.
        if (g_pProtection != nullptr) g_pProtection->m_storage.m_strPendingPassword = text;
        SendQueryStorageItems(text);
    });
}

void ZRScene_Game::onMsgOpenBag(CBaseMessage&, tagMsgStatus&) {
    ItemHost& host = GetItemHost();
    float x = 0;
    // The bag service places its window: at the x it has now, below the window's frame.
    ZRBag* bag = ZRBag::GetInstance();
    // GetBagWindowX fills x and reports whether it could. If not, the bag is opened without being
    // moved, rather than being placed at x 0.
    if (bag != nullptr && host.GetBagWindowX(x)) bag->SetBagWndPos(static_cast<int32_t>(x), host.GetWindowFrameTop());
    host.OpenBagWindow();
}
