// Item actions: merging stacks, dropping items and gold, the talisman and the
// refill requests, and the sounds of items.
#include <cstdlib>

#include "core/ZRText.h"
#include "logic/ItemHost.h"
#include "logic/ItemRequests.h"
#include "logic/ZRBag.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRItem.h"
#include "logic/ZRSuits.h"
#include "messages/MsgItem.h"
#include "settings/ZRSettings.h"
#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"

namespace {

// Attribute ids, looked up on an item with FindAttr. Zero is a real id here (kEiatOverlay), so it
// cannot double as "no attribute"; absence is a null result of FindAttr.
constexpr int32_t kEiatUnlimited = 1;
constexpr int32_t kEiatOverlay = 0;
// This id and the next mark the two halves of a refill: ReplenishItem accepts a pair only when
// m_nValue1 is equal on both attributes.
constexpr int32_t kEiatReplenishable = 540;
constexpr int32_t kEiatReplenisher = 541;

// Resolves an id afresh instead of trusting a stored pointer, so an item that has left its cell
// gives null. The number is the one sent in a merge request: 0 the bag, 1 the storage, 2 the
// hero's bag. Any other value finds nothing.
CGameItem* FindInContainer(int32_t container, uint64_t id) {
    switch (container) {
        case 0: {
            ZRBag* bag = ZRBag::GetInstance();
            return bag != nullptr ? bag->FindItemById(id) : nullptr;
        }
        case 1: return ZRItem::FindStorageItem(id);
        case 2: return ZRItem::FindHeroBagItem(id);
        default: return nullptr;
    }
}

// Stackable in the attribute sense: no EIAT_UNLIMITED and an EIAT_OVERLAY.
bool HasOverlayAttrs(const CGameItem& item) {
    // The unlimited attribute wins: an item that has both attributes does not count as stackable
    // here. OnDropSuccess uses this to decide whether a drop gets a chat line, while merging and
    // the count question go by IsStackable.
    return item.FindAttr(kEiatUnlimited) == nullptr && item.FindAttr(kEiatOverlay) != nullptr;
}

// A decimal integer as the input boxes give it (strtol rules, 0 by default).
int64_t ParseAmount(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const long long v = std::strtoll(begin, &end, 10);
    // strtoll leaves end at begin when it finds no number, as for "abc" or an empty text. Trailing
    // letters are ignored, so "12x" gives 12, and a number too long for 64 bits is held at the
    // limit rather than wrapping.
    return end == begin ? 0 : static_cast<int64_t>(v);
}

}  // namespace

// ---- merging ---------------------------------------------------------------

bool ZRItem::SendItemSumCount(int32_t container, CGameItem& receiving, const CGameItem& merged) {
    // The merge is applied to the receiver before any answer arrives. Every check therefore comes
    // first, and a false return leaves the counts, the records and the carried icon as they were.
    if (!receiving.IsValid() || !merged.IsValid()) return false;
    if (receiving.GetTemplateId() != merged.GetTemplateId()) return false;
    if (receiving.IsBound() != merged.IsBound()) return false;
    if (!receiving.IsStackable()) return false;
    // Added in 64 bits so that two large counts cannot overflow before the comparison. A sum equal
    // to the maximum passes: with a maximum of 100, 70 + 30 is merged and 71 + 30 is refused.
    const int64_t sum = static_cast<int64_t>(receiving.m_data.m_nCount) + merged.m_data.m_nCount;
    if (sum > merged.GetMaxStack()) return false;
    CMSG_CLIENT_ITEMSUMCOUNT body;
    body.m_nSrcItemId = receiving.m_data.m_nGuid;
    body.m_nDstItemId = merged.m_data.m_nGuid;
    body.m_nValue = container;
    SendGameMessage(1602129, nullptr, &body);
    // Keyed by the receiver's id, the key OnSumCountFail gets back. The record must be filled
    // before AddStackCount below, or it would save the raised count: merging 25 into 40 stores 40
    // and 25, then shows 65.
    PendingMerge& record = m_pendingMerges[receiving.m_data.m_nGuid];
    record.m_nContainer = container;
    record.m_nMergedId = merged.m_data.m_nGuid;
    record.m_nMergedCount = merged.m_data.m_nCount;
    record.m_nReceivingCount = receiving.m_data.m_nCount;
    receiving.AddStackCount(merged.m_data.m_nCount);
    ItemHost& host = GetItemHost();
    // The merged stack keeps its count here; when it is the one on the mouse, only its icon is
    // hidden. The test compares addresses, so the caller has to pass the host's own carried item
    // and not a copy.
    if (host.GetCarriedItem() == &merged) host.SetCarriedIconVisible(false);
    return true;
}

// Undoes what SendItemSumCount did locally, using the counts saved in its record. With
// restoreCarried false, a merged stack that is still on the mouse is also handed to
// RestoreMovingItem; with true, only its icon is shown again.
void ZRItem::OnSumCountFail(uint64_t receivingId, bool restoreCarried) {
    auto it = m_pendingMerges.find(receivingId);
    if (it == m_pendingMerges.end()) return;
    // Copied because erasing ends the life of the map's entry. The record goes first, so a second
    // failure for the same id changes nothing, even if the receiver could not be found.
    const PendingMerge record = it->second;
    m_pendingMerges.erase(it);
    CGameItem* receiving = FindInContainer(record.m_nContainer, receivingId);
    if (receiving == nullptr) return;
    receiving->SetStackCount(record.m_nReceivingCount);
    ItemHost& host = GetItemHost();
    const CGameItem* carried = host.GetCarriedItem();
    // Matched by id, since the record holds no pointer. The carried stack needs no count restored,
    // so this path returns before the container is searched.
    if (carried != nullptr && carried->m_data.m_nGuid == record.m_nMergedId) {
        if (!restoreCarried) host.RestoreMovingItem();
        host.SetCarriedIconVisible(true);
        return;
    }
    // The merged stack is looked for only in the receiver's container. If it is no longer there,
    // its count is left alone and only the receiver has been corrected.
    if (CGameItem* merged = FindInContainer(record.m_nContainer, record.m_nMergedId))
        merged->SetStackCount(record.m_nMergedCount);
}

const PendingMerge* ZRItem::FindPendingMerge(uint64_t receivingId) const {
    // The result points into m_pendingMerges and must not be kept across an OnSumCountFail for the
    // same id, which erases the entry.
    auto it = m_pendingMerges.find(receivingId);
    return it != m_pendingMerges.end() ? &it->second : nullptr;
}

// ---- dropping ----------------------------------------------------------------

void ZRItem::OnDropCountEntered(const std::string& text, bool hero) {
    const int64_t count = ParseAmount(text);
    if (count > 0) {
        // Limited before narrowing: 4294967299 would otherwise turn into 3. Held at INT32_MAX, it
        // reaches DropPendingItem as a count too large and becomes 0, the whole stack.
        DropPendingItem(count > INT32_MAX ? INT32_MAX : static_cast<int32_t>(count), hero);
        return;
    }
    GetItemHost().ShowOkBox("丢弃数量最低为1！");
    // A refused entry ends the drop, so the item goes back to its bag instead of staying in the
    // pending record.
    ReturnPendingDrop(hero);
}

void ZRItem::DropPendingItem(int32_t count, bool hero) {
    // The pending record stays filled after the request. OnDropSuccess or OnDropRefused settles it
    // later, which is why this method does not clear it.
    const CGameItem& item = PendingDrop(hero);
    // The request carries 16 bits: a count above the stack drops it whole (0).
    if (count > item.m_data.m_nCount || count > INT16_MAX || count < 0) count = 0;
    // The count now lies between 0 and INT16_MAX, so the casts below keep its value. A count equal
    // to the stack is sent as it is, and OnDropSuccess treats it as a whole drop too.
    if (hero)
        SendHeroDropItem(static_cast<int16_t>(count), item);
    else
        SendDropItem(static_cast<int16_t>(count), item);
}

void ZRItem::DropWithTips(const CGameItem& item, bool hero) {
    ItemHost& host = GetItemHost();
    const ZRSettings* settings = Settings();
    // Without settings the dead player is refused as well: only a loaded death_drop option lifts
    // the ban.
    if (g_pLocalPlayer != nullptr && g_pLocalPlayer->m_bDead != 0 &&
        (settings == nullptr || !settings->m_setupJson.player.death_drop)) {
        host.ShowOkBox("死亡状态下，不能丢物品！");
        return;
    }
    const uint32_t now = host.GetFrameTime();
    // At most one drop starts in 100 units of frame time. After one at 5000, calls up to 5099 are
    // ignored without a message and 5100 passes.
    if (now < GetNextDropTime()) return;
    SetNextDropTime(now + 100);
    // There is one pending record for each side. An item still waiting in it has to go back to its
    // bag first, or CopyFrom would overwrite it.
    ReturnPendingDrop(hero);
    PendingDrop(hero).CopyFrom(&item);
    AskPendingDrop(hero, true);
    // Cleared last: by now the pending record holds its own copy, and the questions and requests
    // work from that copy.
    host.ClearMovingItem();
}

void ZRItem::AskPendingDrop(bool hero, bool mayAskCount) {
    ItemHost& host = GetItemHost();
    const CGameItem& pending = PendingDrop(hero);
    // Tested before the count question, so a bound stack is never split: after the confirmation it
    // is dropped whole, with count 0.
    if (pending.IsBound()) {
        // The name goes into markup: escaped as the tooltip's name line is.
        host.AskConfirm(
            "<" + EscapeXmlText(pending.GetName().c_str()) + "/FCOLOR=249> 为绑定物品，丢弃后摧毁，是否丢弃？",
            [hero] { if (ZRItem* i = ZRItem::GetInstance()) i->DropPendingItem(0, hero); },
            [hero] { if (ZRItem* i = ZRItem::GetInstance()) i->ReturnPendingDrop(hero); });
    } else if (mayAskCount && host.IsDropCountOn() && pending.IsStackable() && pending.m_nTemplateIndex != -1 &&
               pending.m_data.m_nCount >= 2) {
        // The callbacks of both boxes capture only the side and fetch the instance when they run,
        // so an answer that comes after the instance is gone does nothing.
        host.AskNumberOrCancel(
            "输入需要丢弃的物品数量：",
            [hero](const std::string& text) { if (ZRItem* i = ZRItem::GetInstance()) i->OnDropCountEntered(text, hero); },
            [hero] { if (ZRItem* i = ZRItem::GetInstance()) i->ReturnPendingDrop(hero); });
    } else {
        DropPendingItem(0, hero);
    }
}

void ZRItem::ReturnPendingDrop(bool hero) {
    CGameItem& item = PendingDrop(hero);
    // An empty record is not an error. Callers can ask for a return without checking whether
    // anything is pending.
    if (!item.IsValid()) return;
    const CGameItem copy(item);
    if (hero)
        AddItemToHeroBag(copy);
    else
        AddItemToBag(copy);
    // The id is taken off the dropping list together with the return, so IsDropping no longer
    // reports an item that is back in its bag.
    ForgetPendingDrop(copy.m_data.m_nGuid);
    item.Clear();
}

void ZRItem::OnDropRefused(bool hero) { ReturnPendingDrop(hero); }

void ZRItem::OnDropSuccess(uint64_t itemId, int16_t dropped, bool hero) {
    ItemHost& host = GetItemHost();
    // Noted before the id is looked at, so an answer for an unknown item also moves the last drop
    // time.
    m_nLastDropTime = host.GetFrameTime();
    // A cleared cell has id 0, so a search for 0 must not be allowed to match one.
    if (itemId == 0) return;
    const ZRSettings* settings = Settings();
    const bool tips = settings != nullptr && settings->m_setupJson.bag.drop_overlap_tips;
    CGameItem* found = nullptr;
    if (hero) {
        for (CGameItem& cell : g_HeroItems) {
            if (cell.IsValid() && cell.m_data.m_nGuid == itemId) {
                found = &cell;
                break;
            }
        }
    } else if (ZRBag* bag = ZRBag::GetInstance()) {
        found = bag->FindItemById(itemId);
    }
    // An empty name means "no chat line". It is filled only when the option is on and the item has
    // the stack attributes, and it must be read before the item is cleared.
    std::string name;
    int32_t reported = dropped;
    bool changed = false;
    CGameItem& pending = PendingDrop(hero);
    if (found != nullptr) {
        if (tips && HasOverlayAttrs(*found)) name = found->GetName();
        const int32_t n = found->m_data.m_nCount;
        // Only a count strictly inside the stack is a partial drop: 4 out of 10 leaves 6. Zero, or
        // the full count, empties the cell, and the old count is reported because the answer may
        // carry 0.
        if (dropped > 0 && dropped < n) {
            found->m_data.m_nCount = n - dropped;
        } else {
            found->Clear();
            reported = n;
        }
        // The cell has already been settled, so the pending copy must not survive: a later
        // ReturnPendingDrop would add the item a second time.
        pending.Clear();
        changed = true;
    } else {
        if (!pending.IsValid() || pending.m_data.m_nGuid != itemId) return;
        if (tips && HasOverlayAttrs(pending)) name = pending.GetName();
        const int32_t n = pending.m_data.m_nCount;
        if (dropped > 0 && dropped < n) {
            // Lowered before the return, which copies the record into the bag: dropping 2 out of 9
            // puts a stack of 7 back.
            pending.m_data.m_nCount = n - dropped;
            ReturnPendingDrop(hero);
            changed = true;
        } else {
            // No bag cell held the item, so changed stays false and no window is refreshed, though
            // the chat line may still appear.
            pending.Clear();
            reported = n;
        }
    }
    if (!name.empty()) {
        host.AddChatMessage(fmt::format("{}丢弃叠加物品[{}]的数量{}", hero ? "英雄" : "", name, reported),
                            ItemColour{255, 255, 255, 255}, ItemColour{220, 0, 0, 255});
    }
    if (changed) {
        if (hero)
            host.RefreshHeroBagWindow();
        else
            host.RefreshBagWindow();
    }
}

void ZRItem::HoldCarriedItem(int32_t container) {
    // Here 1 means the hero's side and any other value the player's bag. This is not the numbering
    // of FindInContainer, where 1 is the storage and 2 the hero's bag.
    const bool hero = container == 1;
    ReturnPendingDrop(hero);
    const CGameItem* carried = GetItemHost().GetCarriedItem();
    if (carried != nullptr) PendingDrop(hero).CopyFrom(carried);
}

void ZRItem::AskDropGold() {
    const std::string text = fmt::format("输入你想扔掉{}的数量", GetCurrencyName(2));
    GetItemHost().AskNumber(text, [this](const std::string& entered) { OnDropGoldEntered(entered); });
}

void ZRItem::OnDropGoldEntered(const std::string& text) {
    ItemHost& host = GetItemHost();
    const int64_t amount = ParseAmount(text);
    if (amount <= 0) {
        host.ShowOkBox("丢弃数量至少为1！");
        return;
    }
    // Dropping exactly all the gold is allowed. The gold is read when the number is entered, not
    // when the box opens, so a change in between counts.
    if (amount > host.GetPlayerGold()) {
        host.ShowOkBox("你没有那么多金币！");
        return;
    }
    CMSG_CLIENT_DROPGOLD body;
    // The request's field is 32 bits: a larger amount is refused like one above the gold.
    if (amount > INT32_MAX) {
        host.ShowOkBox("你没有那么多金币！");
        return;
    }
    body.m_nGold = static_cast<int32_t>(amount);
    SendGameMessage(1602026, nullptr, &body);
}

// ---- talisman and refill -------------------------------------------------------

bool ZRItem::WearAmuletFromBag(int32_t cell) {
    ZRBag* bag = ZRBag::GetInstance();
    if (bag == nullptr || cell < 0 || cell >= bag->GetIndexMaxAll()) return false;
    tagItemRequest request;
    request.m_item.CopyFrom(&bag->m_items[static_cast<size_t>(cell)]);
    request.m_nAskedSlot = cell;
    // The request is registered before anything is sent. If it is refused, for instance because
    // the same item is already pending, no message goes out.
    if (!BeginItemRequest(request, 0)) return false;
    SendWearItem(9, request.m_item);
    return true;
}

bool ZRItem::ReplenishItem(const CGameItem& replenishable, int32_t cellIndex, const CGameItem& replenisher,
                           int32_t secondValue, uint8_t container) {
    const tagItemAttr* giver = replenisher.FindAttr(kEiatReplenisher);
    const tagItemAttr* taker = replenishable.FindAttr(kEiatReplenishable);
    // Both attributes must be present and agree in m_nValue1. A mismatch returns before any sound
    // or request.
    if (giver == nullptr || taker == nullptr || giver->m_nValue1 != taker->m_nValue1) return false;
    PlayItemSound(replenisher);
    tagItemRequest request;
    request.m_item.CopyFrom(&replenisher);
    request.m_nAskedSlot = cellIndex;
    // Kept only in the request record. The message carries the cell index, the container and the
    // replenisher, but not this value.
    request.m_nTarget = secondValue;
    // A second sound, for the copied item. Both sounds come before BeginItemRequest, so a refused
    // request is heard as well.
    if (request.m_item.IsValid()) PlayItemSound(request.m_item);
    if (!BeginItemRequest(request, container)) return false;
    SendItemReplenish(static_cast<int16_t>(cellIndex), container, replenisher);
    return true;
}

// ---- sounds --------------------------------------------------------------------

int32_t ZRItem::GetItemSoundId(const CGameItem& item) {
    const tagItemTemplate* tpl = item.GetTemplate();
    if (tpl == nullptr) return 118;
    // Apart from type 1, the types come in pairs 15 apart that share a sound, such as 9 and 24. An
    // unlisted type, like a missing template, falls back to 118.
    switch (tpl->m_wType) {
        case 1: return item.IsRestoreItem() ? 108 : 118;
        case 9:
        case 24: return 112;
        case 10:
        case 25: return 111;
        case 12:
        case 27: return 115;
        case 13:
        case 28: return 116;
        case 14:
        case 29: {
            // Types 14 and 29 cover items with two different sounds, so the template name decides.
            // The word may stand anywhere in it; a name with neither word gets 114.
            const std::string name = item.GetTemplateName();
            return (name.find("手镯") != std::string::npos || name.find("手套") != std::string::npos) ? 117 : 114;
        }
        case 15:
        case 30: return 113;
        default: return 118;
    }
}

void ZRItem::PlayItemSound(const CGameItem& item) { GetItemHost().PlaySoundById(GetItemSoundId(item)); }

void ZRItem::PlayHeroUseSound(int32_t kind) { GetItemHost().PlaySoundById(kind == 1 ? 107 : 118); }
