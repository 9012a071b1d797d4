// The game scene's handlers of the action relay, the player's state, titles and the map title.
#include "core/ZREngineServices.h"
#include "core/ZRText.h"
#include "gui/UIMainModule.h"
#include "gui/UIScriptDlgWnd.h"
#include "logic/ZRPlayer.h"
#include "messages/MsgAppearance.h"
#include "messages/MsgCharacter.h"
#include "messages/MsgEquip.h"
#include "messages/MsgPlayerInfo.h"
#include "messages/MsgSession.h"
#include "messages/MsgUI.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "scene/ZRGameEntryHost.h"
#include "scene/ZRScene_Game.h"
#include "scene/ZRScene_GameTable.h"
#include "ui/ZRBlock.h"
#include "world/ZRMapInfo.h"
#include "scene/ZRScene_GameHandlerSupport.h"

namespace {

using zrsvc::Protocol;

const cocos2d::Color4B kWhite(255, 255, 255, 255);

const cocos2d::Color4B kWarningBand(220, 0, 0, 255);

}  // namespace

void ZRScene_Game::OnBaseAct(CBaseMessage& message, tagMsgStatus& status) {
    if (ZRProtocol* protocol = Protocol()) protocol->ProcessActMsg(uint32_t(status.frameTime), message);
}

void ZRScene_Game::OnChangeTitle(CBaseMessage& message, tagMsgStatus&) {
    // Read and dropped: the client shows nothing for it.
    message.ReadUInt8();
    message.ReadInt32();
}

void ZRScene_Game::OnBook(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_BOOK book;
    book.Read(message);
}

void ZRScene_Game::OnCollectExpState(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_COLLECTEXPSTATE state;
    state.Read(message);
    if (g_pEngine != nullptr) g_pEngine->m_nGameType = state.m_nValue1;
}

void ZRScene_Game::OnNewMap(CBaseMessage& message, tagMsgStatus& status) {
    // The old map's title goes even when the switch below refuses the message.
    g_strMapTitle.clear();
    ZRClientMessage copy(0, status.frameTime, status.arrivalTime);
    if (message.GetLength() > 0) {
        copy.Assign(message.GetData(), message.GetLength());
        copy.ParseHeader();
    }
    ProcessActorMsg(copy);
}

void ZRScene_Game::OnSquarePowerUp(CBaseMessage& message, tagMsgStatus&) {
    const int32_t current = message.ReadInt32();
    const int32_t maximum = message.ReadInt32();
    g_nSquarePowerCur = current > maximum ? maximum : current;
    g_nSquarePowerMax = maximum;
}

void ZRScene_Game::OnUserStateInfo(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_USER_STATE_INFO info;
    info.Read(message);
    // Kind 24 answers the ranking-first request: the dialog that asked shows the player.
    if (info.m_nValue != 24 || m_strUserStateDlg.empty()) return;
    UIMainModule* main = UIMainModule::GetInstance();
    if (UIScriptDlgWnd* dialog = main != nullptr ? main->FindScriptDlgByName(m_strUserStateDlg) : nullptr)
        dialog->SetNumberOneState(info.m_info);
}

void ZRScene_Game::OnPlayerConfig(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_PLAYERCONFIG config;
    config.Read(message);
    // -1: the server refused a switch that came too soon after the last one.
    if (int8_t(config.m_byResult) == -1) {
        if (UIMainModule* main = UIMainModule::GetInstance())
            main->AddChatMessage(kWhite, kWarningBand, false, nullptr, "切换时装外显操作太快了！", "");
    }
    if (ZRProtection* c = Container()) c->m_equip.m_bShowFashion = config.m_byShowFashion;
}

void ZRScene_Game::OnMyTitles(CBaseMessage& message, tagMsgStatus&) {
    if (ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr) protocol->OnMyTitles(message);
}

void ZRScene_Game::OnCreditPoint(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_UNIVERSAL universal;
    universal.Read(message);
    ZRProtection* c = Container();
    if (c == nullptr) return;
    c->m_player.m_nCreditPoint = universal.GetI64First();
    c->m_player.m_bAttrDirty = 1;
}

// The handlers of this family by id, in registration order.
namespace {
const GameHandlerBinding kActionRelayBindings[] = {
    {1701000, &ZRScene_Game::OnBaseAct},  // MSG_MS2C_BASEACT
    {1703053, &ZRScene_Game::OnPlayerConfig},  // MSG_MS2C_NORMAL_PLAYERCONFIG
    {1703038, &ZRScene_Game::OnMyTitles},  // MSG_MS2C_NORMAL_MYTITLES
    {1703039, &ZRScene_Game::OnChangeTitle},  // MSG_MS2C_NORMAL_CHANGETITLE
    {1703249, &ZRScene_Game::OnCollectExpState},  // MSG_MS2C_NORMAL_COLLECTEXPSTATE
    {1703011, &ZRScene_Game::OnNewMap},  // MSG_MS2C_NORMAL_NEWMAP
    {1703042, &ZRScene_Game::OnCreditPoint},  // MSG_MS2C_NORMAL_CREDITPOINT
    {1703241, &ZRScene_Game::OnBook},  // MSG_MS2C_NORMAL_BOOK
    {1703233, &ZRScene_Game::OnUserStateInfo},  // MSG_MS2C_NORMAL_USER_STATE_INFO
    {1703224, &ZRScene_Game::OnSquarePowerUp},  // MSG_MS2C_NORMAL_SQUAREPOWERUP
};
}  // namespace

std::span<const GameHandlerBinding> ActionRelayHandlers() { return kActionRelayBindings; }
