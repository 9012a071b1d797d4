// The game scene's handler binding and the handlers of the player's own state.
#include "core/ZREngine.h"
#include "core/ZREngineServices.h"
#include "gui/UIMainModule.h"
#include "gui/UIScriptDlgWnd.h"
#include "messages/MsgCharacter.h"
#include "messages/MsgEquip.h"
#include "messages/MsgPlayerInfo.h"
#include "messages/MsgSession.h"
#include "play/ZRProtocol.h"
#include "scene/ZRScene_Game.h"
#include "scene/ZRScene_GameTable.h"
#include "world/ZRMapInfo.h"

namespace {

using Handler = void (ZRScene_Game::*)(CBaseMessage&, tagMsgStatus&);

// Connects message ids to member functions of the scene. RegisterMsgHandlers walks
// kGameHandlerRows once, asks FindHandler for each row's target and registers those that have one;
// IsBoundHere answers from the same lookup. Each handler then reads its message and writes the
// result to the scene, the engine, the protocol or the UI, testing those pointers first because
// they may not exist.
struct Binding {
    int32_t id;
    Handler handler;
};

// The handlers that exist, by id; every other row of the table stays unbound.
const Binding kBindings[] = {
    {1701000, &ZRScene_Game::OnBaseAct},
    {1703039, &ZRScene_Game::OnChangeTitle},
    {1703249, &ZRScene_Game::OnCollectExpState},
    {1703011, &ZRScene_Game::OnNewMap},
    {1703241, &ZRScene_Game::OnBook},
    {1703233, &ZRScene_Game::OnUserStateInfo},
    {1703224, &ZRScene_Game::OnSquarePowerUp},
    {1703010, &ZRScene_Game::OnLogon},
    {1703250, &ZRScene_Game::OnServerConfig1},
    {1703252, &ZRScene_Game::OnServerConfig3},
    {1703254, &ZRScene_Game::OnScTimeSync},
    {1703176, &ZRScene_Game::OnChangeMapServer},
    {1703051, &ZRScene_Game::OnInSafeZoneFlag},
    {1703133, &ZRScene_Game::OnAreaState},
    {1703165, &ZRScene_Game::OnMyStatus},
    {1703014, &ZRScene_Game::OnMapDescription},
    {1703268, &ZRScene_Game::OnMainWindowMode},
    {1703053, &ZRScene_Game::OnPlayerConfig},
    {1703038, &ZRScene_Game::OnMyTitles},
    {1703042, &ZRScene_Game::OnCreditPoint},
    {1703251, &ZRScene_Game::OnServerConfig2},
    {1703182, &ZRScene_Game::OnAdjustBonus},
    {1703269, &ZRScene_Game::OnClientWindowShow},
    {1703194, &ZRScene_Game::OnHeroLogin},
    {1703193, &ZRScene_Game::OnHeroLogout},
    {1711007, &ZRScene_Game::OnShowGameValidateDlg},
    {1704003, &ZRScene_Game::onMsgOtherUserButton},
};

// The first match wins: a kNothing row gets the empty handler, then kBindings is searched, then
// the family lookups in this order. An id listed in two places therefore goes to the earlier one.
// Null means that no family knows the id.
Handler FindHandler(const GameHandlerRow& row) {
    if (row.family == GameHandlerFamily::kNothing) return &ZRScene_Game::DoNothingHandler;
    for (const Binding& binding : kBindings)
        if (binding.id == row.id) return binding.handler;
    if (Handler social = ZRScene_Game::SocialHandlerFor(row.id)) return social;
    if (const Handler items = ZRScene_Game::ItemsHandlerFor(row.id)) return items;
    if (const Handler skills = ZRScene_Game::SkillsHandlerFor(row.id)) return skills;
    if (Handler script = ZRScene_Game::ScriptHandlerFor(row.id)) return script;
    if (Handler relations = ZRScene_Game::RelationsHandlerFor(row.id)) return relations;
    return ZRScene_Game::PlayHandlerFor(row.id);
}

using zrsvc::Protocol;

}  // namespace

// An id without a table row is not bound, even if a binding list names it. A kNothing row does
// count as bound.
bool ZRScene_Game::IsBoundHere(int32_t id) {
    const GameHandlerRow* row = FindGameHandlerRow(id);
    return row != nullptr && FindHandler(*row) != nullptr;
}

void ZRScene_Game::RegisterMsgHandlers() {
    for (const GameHandlerRow& row : kGameHandlerRows) {
        const Handler handler = FindHandler(row);
        if (handler == nullptr) continue;
        // The closure keeps a plain this pointer, so the scene must outlive every call made
        // through its registered handlers. The handler is captured by value because it changes
        // with each row.
        auto call = [this, handler](CBaseMessage& message, tagMsgStatus& status) { (this->*handler)(message, status); };
        // A group row is registered under kIdGroupAct and its own id is not used for the
        // registration.
        if (row.kind == GameHandlerRow::kGroup)
            RegisterGroupHandler(kIdGroupAct, call);
        else
            RegisterHandler(row.id, call);
    }
}

// Gives kNothing rows a non-null target, so they are registered like the others while their
// messages stay unread.
void ZRScene_Game::DoNothingHandler(CBaseMessage&, tagMsgStatus&) {}

void ZRScene_Game::OnBaseAct(CBaseMessage& message, tagMsgStatus& status) {
    // The body is left unread for ProcessActMsg, which also gets the frame time cut to 32 bits.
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
    // ProcessActorMsg works on a separate message built from the same bytes and both times of the
    // status. An empty message is still passed on, but without data or a parsed header.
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
    // The current value is capped at the maximum: 120 of 100 is stored as 100.
    g_nSquarePowerCur = current > maximum ? maximum : current;
    g_nSquarePowerMax = maximum;
}

void ZRScene_Game::OnUserStateInfo(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_USER_STATE_INFO info;
    info.Read(message);
    // Kind 24 answers the ranking-first request: the dialog that asked shows the player.
    if (info.m_nValue != 24 || m_strUserStateDlg.empty()) return;
    // The dialog is looked up by name when the answer arrives, so one that has closed meanwhile is
    // simply not found and the answer is dropped.
    UIMainModule* main = UIMainModule::GetInstance();
    if (UIScriptDlgWnd* dialog = main != nullptr ? main->FindScriptDlgByName(m_strUserStateDlg) : nullptr)
        dialog->SetNumberOneState(info.m_info);
}
