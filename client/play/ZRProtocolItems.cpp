// Item use from the player's and the hero's bag: eat, wear, open a treasure
// box or practise a skill book, with the confirmations some uses ask for.
#include <algorithm>

#include <fmt/format.h>

#include "core/ZREngine.h"
#include "logic/ItemHost.h"
#include "logic/ItemRequests.h"
#include "logic/ZRBag.h"
#include "logic/ZRBox.h"
#include "logic/ZREquipBetter.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRItem.h"
#include "messages/CGameItem.h"
#include "messages/MessageIds.h"
#include "messages/MsgItem.h"
#include "play/ActionHost.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "res/ZRRes.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRHeroInfo.h"
#include "world/ZRMap.h"
#include "world/ZRWorldHost.h"

namespace {
constexpr int32_t kTypeConsume = 1;
constexpr int32_t kTypeFdHeart = 3;
constexpr int32_t kTypeTreasureBox = 5;
constexpr int32_t kTypeSkillBook = 8;
constexpr int32_t kAttrUseCondition = 4097;
constexpr int32_t kPotionAttrs[] = {512, 514, 515, 516, 517};
constexpr int32_t kMaxWearSlot = 86;
// The last valid index, not a count: the hero's bag has cells 0 to 39.
constexpr int32_t kHeroBagLastIndex = 39;
constexpr int32_t kConsumeSound = 107;
constexpr int32_t kOtherSound = 118;

// One nonzero attribute from the list is enough. The result decides whether the use has to respect
// the potion interval and restart it.
bool IsPotion(const CGameItem& item) {
    for (int32_t code : kPotionAttrs)
        if (item.GetAttrValue(code, 0) != 0) return true;
    return false;
}

// A use sound unless the protection's item lists name the item.
void PlayUseSound(const CGameItem& item) {
    // Without a protection container no name can match, so the sound plays.
    if (g_pProtection != nullptr && g_pProtection->IsProtectionPotionName(item.GetName())) return;
    GetItemHost().PlaySoundById(item.GetItemType() == kTypeConsume ? kConsumeSound : kOtherSound);
}

}  // namespace

// Checks the game state, the item and the potion interval, records the use in m_pendingUse and
// lets PerformItemUse send it, except for treasure boxes, which are handled here. Returns 0 when
// refused or while the cost question is open, and 1 once the use was taken on, which includes an
// open skill book question and a busy treasure box.
int32_t ZRProtocol::UseItem(int32_t index, bool confirmCost, int32_t slot) {
    ZRActorObject* player = g_pLocalPlayer;
    ZRMap* map = Map();
    if (player == nullptr || g_bMapClearing || g_bMapSwitchWait || map == nullptr || !map->IsLoaded() ||
        !GetActionHost().IsMapLayerReady() || player->m_bDead)
        return 0;
    if (IsVending(player)) {
        GetActionHost().ShowMessageBox("正在摆摊中，无法使用物品", 10);
        GetActionHost().ClearPressedKeys();
        return 0;
    }
    ZRBag* bag = ZRBag::GetInstance();
    CGameItem* item = bag != nullptr ? bag->GetValidItemByBagIdx(index) : nullptr;
    if (item == nullptr || !item->IsValid() || item->m_nLock != 0) return 0;
    const uint32_t now = ZRRes::GetGameTick();
    const bool potion = IsPotion(*item);
    // Setup.json's bag "potion_interval", "use_confirm_money" and skill "book_no_ask".
    const ZRSettings* settings = Settings();
    const uint32_t potionInterval = settings != nullptr ? settings->m_setupJson.bag.potion_interval : 1000;
    // With an interval of 1000 and the last potion at 5000, 6000 is refused and 6001 passes.
    if (potion && potionInterval + m_nPotionTime >= now) return 0;

    if (confirmCost && item->HasAttr(kAttrUseCondition) && settings != nullptr) {
        // The attribute's first value is the money type and its second the amount; only types
        // listed in the settings ask for confirmation.
        const int64_t money = item->GetAttrValue(kAttrUseCondition, 0);
        const auto& types = settings->m_setupJson.bag.use_confirm_money;
        // Compared at the server's full width: a value beyond 32 bits names no money type.
        if (std::any_of(types.begin(), types.end(), [money](int32_t type) { return int64_t(type) == money; })) {
            int64_t first = 0, amount = 0;
            item->GetAttrValues(kAttrUseCondition, first, amount);
            GetActionHost().ShowConfirmBox(
                fmt::format("使用 {} 将消耗 {} {}", item->GetName(), amount, GetMoneyTypeName(uint32_t(money))),
                std::string(), [this, index] { UseItem(index, false, -1); });
            return 0;
        }
    }
    // Keeps the item's id beside its index so that PerformItemUse can tell whether the cell still
    // holds the same item.
    m_pendingUse = PendingItemUse{item->m_data.m_nGuid, index, potion, now};
    switch (item->GetItemType()) {
        case kTypeSkillBook:
            if (settings != nullptr && settings->m_setupJson.skill.book_no_ask) {
                PerformItemUse(-1, -1);
                return 1;
            }
            GetActionHost().ShowConfirmBox(fmt::format("是否确认开始练习 <{}/FCOLOR=249> ？", item->GetName()),
                                           std::string(), [this, use = m_pendingUse] {
                                               m_pendingUse = use;
                                               PerformItemUse(-1, -1);
                                           });
            return 1;
        case kTypeConsume: PerformItemUse(-1, index); return 1;
        case kTypeTreasureBox: {
            ZRBox* box = g_pProtection != nullptr ? &g_pProtection->m_box : nullptr;
            if (box == nullptr) return 0;
            // Only an idle box accepts a new item; otherwise the item stays in the bag.
            if (box->m_nState != ZRBox::kIdle) {
                GetActionHost().AddChatMessage("宝箱正在开启中,无法开启新的宝箱", cocos2d::Color4B(255, 255, 255, 255),
                                               cocos2d::Color4B(0, 0, 255, 255));
                return 1;
            }
            // The box must be given the item before ConsumeOne changes the cell.
            box->ChooseBox(*item);
            item->ConsumeOne();
            if (BoxHost* host = GetBoxHost()) host->ShowWindow("宝箱", true);
            return 1;
        }
        default: {
            if (slot == -1) {
                // A slot named by the item's own attributes takes precedence over the one derived
                // from its type.
                slot = ZRItem::GetEquipSlotAttr(*item);
                if (slot == -1) slot = WearSlotOfType(item->GetItemType(), *item, false, Settings());
            }
            // No slot (-1) is a use by eating; any other negative value names no cell.
            if (slot > kMaxWearSlot || slot < -1) return 0;
            // An item with a store goes out as an eat request, even if a slot was found for it.
            if (item->HasStore())
                PerformItemUse(-1, -1);
            else
                PerformItemUse(slot, 1024);
            return 1;
        }
    }
}

// Carries out the use recorded in m_pendingUse. Slot -1 sends an eat request and any other slot a
// wear request. The local bag changes only after the message has gone out.
void ZRProtocol::PerformItemUse(int32_t slot, int32_t mode) {
    ZRBag* bag = ZRBag::GetInstance();
    CGameItem* item = bag != nullptr ? bag->GetValidItemByBagIdx(m_pendingUse.index) : nullptr;
    // The item may have moved or gone while a box was open.
    if (item == nullptr || item->m_data.m_nGuid != m_pendingUse.itemId) return;
    ZRItem* items = ZRItem::GetInstance();
    if (items == nullptr) return;
    tagItemRequest request;
    request.m_byKind = 0;
    request.m_nSource = -1;
    request.m_nSourceSlot = slot;
    request.m_item = *item;
    request.m_nTarget = mode;
    // A refused request ends here: nothing is sent, the item stays and the potion interval does
    // not restart.
    if (!items->BeginItemRequest(request, 0)) return;
    if (slot == -1) {
        CMSG_CLIENT_EAT body;
        body.m_nValue = 0;
        body.m_nItemId = item->m_data.m_nGuid;
        SendGameMessage(1602021, nullptr, &body);
    } else {
        SendWearItem(uint8_t(slot), *item);
    }
    // The sound depends on the item's name and type, so it has to come before ConsumeOne.
    PlayUseSound(*item);
    item->ConsumeOne();
    GetItemHost().RefreshBagWindow();
    // The interval counts from the moment UseItem accepted the potion, not from this call.
    if (m_pendingUse.potion) m_nPotionTime = m_pendingUse.time;
}

int32_t ZRProtocol::HeroUseItem(int32_t index) {
    if (g_pHeroInfo == nullptr || g_pHeroInfo->m_bHeroExists == 0) return 0;
    if (g_pLocalPlayer != nullptr && g_pLocalPlayer->m_bDead) {
        ValueSystem* values = ValueSystem::GetInstance();
        // The default is false, so without the setting, or without the settings service, a dead
        // player's hero uses nothing.
        if (values == nullptr || !values->GetBool("CXX-保护-玩家死亡英雄能使用物品", false)) return 0;
    }
    // The refresh comes first so that the death check below reads the updated state.
    RefreshHeroInfo(*g_pHeroInfo);
    // The index must be in range before it reaches g_HeroItems below.
    if (g_pHeroInfo->m_bDead != 0 || index > kHeroBagLastIndex || index < 0) return 0;
    CGameItem& item = g_HeroItems[index];
    if (!item.IsValid()) return 0;
    const int32_t type = item.GetItemType();
    if (type == kTypeConsume || type == kTypeFdHeart) {
        PerformHeroEat(index);
        return 1;
    }
    if (type == kTypeSkillBook) {
        // The cell may hold another item by the time the box is answered.
        const uint64_t itemId = item.m_data.m_nGuid;
        GetActionHost().ShowConfirmBox("是否确认开始练习 \"" + item.GetName() + "\"？", "提示", [this, index, itemId] {
            const CGameItem& now = g_HeroItems[index];
            if (now.IsValid() && now.m_data.m_nGuid == itemId) PerformHeroEat(index);
        });
        return 1;
    }
    // Unlike the player's bag, no slot is a refusal here and not a use by eating, so -1 is turned
    // away too.
    const int32_t slot = WearSlotOfType(type, item, true, Settings());
    if (slot > kMaxWearSlot || slot < 0) return 0;
    ZRItem* items = ZRItem::GetInstance();
    if (items == nullptr) return 0;
    tagItemRequest request;
    request.m_byKind = 2;
    request.m_nSource = -1;
    request.m_nSourceSlot = slot;
    request.m_item = item;
    request.m_nTarget = index;
    // Returns 1 although nothing was sent, so a caller cannot tell a refused request from a sent
    // one.
    if (!items->BeginItemRequest(request, 1)) return 1;
    ZRItem::PlayHeroUseSound(item.GetItemType());
    SendHeroWearItem(uint8_t(slot), item);
    // The cell is emptied last because the sound and the wear message still read the item.
    item.m_nTemplateIndex = -1;
    item.m_bySlot = 255;
    item.m_data.Reset();
    GetItemHost().RefreshHeroBagWindow();
    return 1;
}

// Checks the index and the cell itself, as it is also reached from the confirmation box, long
// after HeroUseItem made its checks.
void ZRProtocol::PerformHeroEat(int32_t index) {
    if (index < 0 || index > kHeroBagLastIndex) return;
    CGameItem& item = g_HeroItems[index];
    ZRItem* items = ZRItem::GetInstance();
    if (!item.IsValid() || items == nullptr) return;
    tagItemRequest request;
    request.m_byKind = 2;
    request.m_nSource = -1;
    request.m_nSourceSlot = -1;
    request.m_item = item;
    request.m_nTarget = index;
    if (!items->BeginItemRequest(request, 1)) return;
    ZRItem::PlayHeroUseSound(item.GetItemType());
    // The first argument tells the two edible types apart: 1 for kTypeFdHeart, 0 for the others.
    // The id is read before ConsumeOne touches the cell.
    SendHeroEat(item.GetItemType() == kTypeFdHeart ? 1 : 0, item.m_data.m_nGuid);
    item.ConsumeOne();
    GetItemHost().RefreshHeroBagWindow();
}
