// The game scene's handlers of name information and actor visibility.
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
#include "logic/SocialHost.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRMail.h"
#include "logic/ZRPlayer.h"  // g_HeroSubAbility
#include "logic/ZRRelation.h"
#include "messages/MsgActor.h"
#include "messages/MsgAppearance.h"
#include "messages/MsgCharacter.h"
#include "messages/MsgChat.h"
#include "messages/MsgPlayerInfo.h"
#include "messages/MsgTeam.h"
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

namespace {

// Applies server messages about a player's name data, an actor's disappearance or appearance, and
// the relation list to the running scene. Name data is written straight into the player found by
// object id, while hide and dig-up messages are copied, re-parsed and passed to ProcessActorMsg.
// The after-image handler instead edits m_Actors itself and moves the actor to m_RemovedActors.
// The global focus, magic and mouse targets are shared state and must let go of an actor before it
// leaves the list. The constant below is the single id under which the hide variants are passed
// on.
constexpr int32_t kHideId = 1702028;

}  // namespace

// The message header names the actor and the body carries the values. An unknown id, an m_nKind
// other than 0 or an actor of another class drops the message without changing anything.
void ZRScene_Game::OnPlayerNameInfo(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_PLAYER_NAMEINFO info;
    info.Read(message);
    ZRActorObject* actor = FindActorById(message.GetObjectId());
    if (actor == nullptr || actor->m_nKind != 0) return;
    auto* player = dynamic_cast<ZRATHuman_Player*>(actor);
    if (player == nullptr) return;
    player->m_strName = ServerTextUtf8(info.m_strName);
    player->m_strGuildName = ServerTextUtf8(info.m_strText2);
    // The guild rank text: the rank name, then the rest. The split keeps the
    // old name for an empty text; a player without a rank shows none.
    player->m_strGuildExtra.clear();
    SplitRankText(ServerTextUtf8(info.m_strText3), player->m_strGuildExtra, player->m_strExtraLine);
    player->m_strSpouse = ServerTextUtf8(info.m_strText4);
    player->m_strMaster = ServerTextUtf8(info.m_strText5);
    player->m_strCastleTitle = ServerTextUtf8(info.m_strText6);
    player->m_strTopText = ServerTextUtf8(info.m_strText7);
    player->m_nNameColorMode = info.m_byValue1;
    // Going through int32_t keeps the bit pattern of a negative value: -1 is stored as 4294967295.
    player->m_nCampId = uint32_t(int32_t(info.m_nValue2));
    player->m_bGrayName = info.m_byValue3;
    player->m_nPkLevel = info.m_nValue4;
    player->m_nNameColor = info.m_byValue5;
    player->m_bFlashName = info.m_byValue10;
    // The look record's one signed 16-bit value (its presence bit 9, read again at every action start).
    player->m_Feature.m_nValue9 = int16_t(info.m_nValue6);
    player->m_NameInfoValues = {info.m_nValue8, info.m_nValue9, info.m_nValue12, info.m_nValue13};
    player->m_NameInfoFlags = {info.m_byValue14, info.m_byValue15};
    player->m_bHero = info.m_byValue16;
    player->m_bIsMaster = info.m_byValue17;
    player->m_bNameColorDirty = 1;
    // Built last, so whatever it reads from the player already comes from this message.
    player->m_strTitle = player->BuildInfoLines();
}

// The id comes from the body here, not from the header, and 0 ends the handler early. The loop
// does not stop at a match, so every entry with that id is moved out.
void ZRScene_Game::OnAfterImage(CBaseMessage& message, tagMsgStatus& status) {
    CMSG_MS_AFTERIMAGE image;
    image.Read(message);
    if (image.m_nValue == 0) return;
    ZRActor* service = g_pEngine != nullptr ? g_pEngine->getActor() : nullptr;
    for (auto it = m_Actors.begin(); it != m_Actors.end();) {
        ZRActorObject* actor = *it;
        if (actor->m_nObjectId != image.m_nValue) {
            ++it;
            continue;
        }
        if (actor == g_pFocusActor) {
            // The id is saved on the service actor before the pointer is cleared. Both kinds of
            // lost target write the same m_nTargetLostTime.
            if (service != nullptr) {
                service->m_nLostTargetId = actor->m_nObjectId;
                service->m_nTargetLostTime = m_nCurTime;
            }
            g_pFocusActor = nullptr;
        }
        if (actor == g_pMagicTarget) {
            if (service != nullptr) {
                service->m_nLostMagicTargetId = actor->m_nObjectId;
                service->m_nTargetLostTime = m_nCurTime;
            }
            g_pMagicTarget = nullptr;
        }
        if (actor == g_pMouseActor) g_pMouseActor = nullptr;
        // The dispatch's frame time starts the after-image.
        actor->m_nShadowStart = uint32_t(status.frameTime);
        if (auto* player = dynamic_cast<ZRATHuman_Player*>(actor)) player->m_bAfterimage = 1;
        actor->RemoveOverhead();
        // erase returns the following element, so the iterator is advanced by hand only for actors
        // that stay.
        it = m_Actors.erase(it);
        // The actor is not deleted here: the pointer moves to the removed list and is still used
        // by the call below.
        m_RemovedActors.push_back(actor);
        ForgetActor(actor);
    }
}

// Serves three ids. Messages for the local player, and any that arrive before there is one, are
// ignored.
void ZRScene_Game::OnHideActor(CBaseMessage& message, tagMsgStatus& status) {
    if (g_pLocalPlayer == nullptr || message.GetObjectId() == g_pLocalPlayer->m_nObjectId) return;
    ZRClientMessage hide(0, status.frameTime, status.arrivalTime);
    hide.Assign(message.GetData(), message.GetLength());
    hide.ParseHeader();
    // Set after ParseHeader, so that parsing the copied bytes cannot bring the received id back. A
    // message 1703177 thus reaches ProcessActorMsg as 1702028.
    hide.SetId(kHideId);
    hide.SeekToBody();
    ProcessActorMsg(hide);
    // A stall that went out of sight is no longer shown.
    if (g_pProtection != nullptr && g_pProtection->m_stall.m_nViewedSeller == message.GetObjectId())
        if (ZRBlock* block = ZRBlock::GetInstance()) block->ShowWindow("摆摊-他人", 0, "");
}

// Works on a copy like OnHideActor, but keeps the received id and has no exception for the local
// player.
void ZRScene_Game::OnDigUp(CBaseMessage& message, tagMsgStatus& status) {
    ZRClientMessage dig(0, status.frameTime, status.arrivalTime);
    dig.Assign(message.GetData(), message.GetLength());
    dig.ParseHeader();
    dig.SeekToBody();
    ProcessActorMsg(dig);
}

void ZRScene_Game::OnRelationship(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_RELATIONSHIP list;
    list.Read(message);
    if (g_pProtection == nullptr) return;
    // The entries are moved out, so list must not be read after this call.
    g_pProtection->m_relation.OnRelationshipList(std::move(list.m_vecEntries));
    // Follows the update of the relations, so the colours are refreshed against the new list.
    GetSocialHost().RefreshActorNameColours();
}

// The handlers of this family by id, in registration order.
namespace {
// Six of these rows also stand in kPlayBindings with the same handlers, so a change to one of them
// belongs in both tables. The row for 1703023 is only here.
const GameHandlerBinding kNameInfoBindings[] = {
    {1703005, &ZRScene_Game::OnPlayerNameInfo},  // MSG_MS2C_NORMAL_PLAYER_NAMEINFO
    {1703006, &ZRScene_Game::OnAfterImage},  // MSG_MS2C_NORMAL_AFTERIMAGE
    {1702028, &ZRScene_Game::OnHideActor},  // MSG_MS2C_ACT_HIDE
    {1703177, &ZRScene_Game::OnHideActor},  // MSG_MS2C_NORMAL_GHOST
    {1702029, &ZRScene_Game::OnHideActor},  // MSG_MS2C_ACT_DISAPPEAR
    {1702019, &ZRScene_Game::OnDigUp},  // MSG_MS2C_ACT_DIGUP
    {1703023, &ZRScene_Game::OnRelationship},  // MSG_MS2C_NORMAL_RELATIONSHIP
};
}  // namespace

// The span points into a constant array that lives as long as the program, so callers may keep it.
std::span<const GameHandlerBinding> NameInfoHandlers() { return kNameInfoBindings; }
