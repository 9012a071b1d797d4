// The game scene's handlers of the hero's state.
#include <ctime>
#include <fmt/format.h>
#include "core/ZRColor.h"
#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "core/ZRFilter.h"
#include "core/ZRMisc.h"
#include "core/ZRText.h"
#include "fairygui/UIConfig.h"
#include "gui/UIMainModule.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRPlayer.h"  // g_HeroSubAbility
#include "logic/ZRRelation.h"
#include "messages/MsgActor.h"
#include "messages/MsgAppearance.h"
#include "messages/MsgCharacter.h"
#include "messages/MsgChat.h"
#include "messages/MsgPlayerInfo.h"
#include "os/TextCodec.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "scene/ZRScene_Game.h"
#include "settings/ValueOptions.h"
#include "settings/ValueSystem.h"
#include "ui/ZRBlock.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRATMonster.h"
#include "world/ZRActor.h"
#include "world/ZRActorObject.h"
#include "world/ZRHeroInfo.h"
#include "world/ZRWorldHost.h"
#include "scene/ZRScene_GameTable.h"

// Keeps the client's picture of the hero in step with the server, from its appearance to its
// removal. Each handler decodes its message first and then updates shared state such as
// g_pHeroInfo, g_HeroSubAbility and the hero's item arrays. Changes to abilities, loyalty or
// presence mark the player's attributes dirty, while OnHeroState creates the actor and shows the
// hero panel itself.
void ZRScene_Game::OnHeroState(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_HEROSTATE state;
    state.Read(message);
    if (g_pHeroInfo != nullptr) {
        g_pHeroInfo->m_nHeroId = message.GetObjectId();
        g_pHeroInfo->m_Feature = state.m_feature;
        g_pHeroInfo->m_bHeroExists = 1;
    }
    // The spawn holds a pointer to the feature inside the local state, so it must not be used
    // after this function returns. The position is cut to 16 bits.
    ActorSpawn spawn{message.GetObjectId(), uint16_t(state.m_nX), uint16_t(state.m_nY), state.m_byValue1,
                     &state.m_feature, uint32_t(state.m_nValue2), 0, 0};
    ZRActorObject* actor = NewActor(spawn);
    if (actor == nullptr) return;
    // Statuses the actor carries after NewActor are dropped together with their times.
    actor->m_Statuses.clear();
    actor->m_StatusTimes.clear();
    if (UIMainModule* main = UIMainModule::GetInstance()) main->ShowHeroInfo(true);
}

void ZRScene_Game::OnHeroAbility(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_ABILITY ability;
    ability.Read(message);
    // Without hero info nothing is stored, and neither the icon nor the attributes are refreshed.
    if (g_pHeroInfo == nullptr) return;
    g_pHeroInfo->m_nJob = ability.m_byValue1;
    g_pHeroInfo->m_nHeroInternalPower = ability.m_nValue2;
    g_pHeroInfo->m_Ability = ability.m_ability;
    // Called after the new job and ability are stored, so the icon update can already read them.
    if (UIMainModule* main = UIMainModule::GetInstance()) main->UpdateHeroIcon();
    if (g_pProtection != nullptr) g_pProtection->m_player.MarkAttrDirty(true);
}

void ZRScene_Game::OnHeroSubAbility(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_SUBABILITY sub;
    sub.Read(message);
    // The whole record is replaced, so nothing of the previous message survives.
    g_HeroSubAbility = sub;
    if (g_pProtection != nullptr) g_pProtection->m_player.MarkAttrDirty(true);
    if (ZRBlock* block = ZRBlock::GetInstance()) block->TriggerUpdateCxx("生肖盒/英雄生肖盒按钮");
}

void ZRScene_Game::OnHeroGone(CBaseMessage& message, tagMsgStatus& status) {
    // Only the flag is reset. The id, feature and abilities keep their last values, so test
    // m_bHeroExists before relying on them.
    if (g_pHeroInfo != nullptr) g_pHeroInfo->m_bHeroExists = 0;
    if (UIMainModule* main = UIMainModule::GetInstance()) main->ShowHeroInfo(false);
    for (CGameItem& item : g_HeroItems) item.Clear();
    for (CGameItem& item : g_EquipItemsSecond) item.Clear();
    if (ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr) protocol->ClearHeroSkills();
    if (g_pProtection != nullptr) g_pProtection->m_player.MarkAttrDirty(true);
    // The actor to remove is named by the message's object id, not by the stored m_nHeroId.
    DeleteActor(uint32_t(status.frameTime), message.GetObjectId(), true);
}

void ZRScene_Game::OnHeroLoyalty(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_HEROLOYALTY loyalty;
    loyalty.Read(message);
    if (g_pHeroInfo != nullptr) g_pHeroInfo->m_fLoyalty = loyalty.m_fLoyalty;
    // The hero panel shows the new loyalty at its next refresh.
    if (g_pProtection != nullptr) g_pProtection->m_player.MarkAttrDirty(true);
}

// The handlers of this family by id, in registration order.
namespace {
const GameHandlerBinding kHeroStateBindings[] = {
    {1703195, &ZRScene_Game::OnHeroState},  // MSG_MS2C_NORMAL_HEROSTATE
    {1703196, &ZRScene_Game::OnHeroAbility},  // MSG_MS2C_NORMAL_HEROABILITY
    {1703197, &ZRScene_Game::OnHeroSubAbility},  // MSG_MS2C_NORMAL_HEROSUBABILITY
    {1703214, &ZRScene_Game::OnHeroGone},  // MSG_MS2C_NORMAL_HEROSTATEDISPEAR
    {1703243, &ZRScene_Game::OnHeroLoyalty},  // MSG_MS2C_NORMAL_HEROLOYALTY
};
}  // namespace

// The span views a static array, so it stays valid for the whole run.
std::span<const GameHandlerBinding> HeroStateHandlers() { return kHeroStateBindings; }
