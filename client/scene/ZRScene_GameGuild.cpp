// The guild replies of the game scene: forwarded to the guild service, the
// guild-changed and refresh messages first hide the windows they concern.
#include "logic/ZRGuild.h"
#include "messages/MsgGuild.h"
#include "play/ZRProtection.h"
#include "scene/ZRScene_Game.h"
#include "fairygui/Window.h"
#include "gui/UIMainModule.h"
#include "ui/ZRBlock.h"

namespace {
// Hands the scene's guild messages to the guild service inside g_pProtection; without
// g_pProtection they are dropped. A change message can hide one of two windows by its state and is
// passed on only while the 行会 window is showing. A refresh opens the guild window only in place of
// a showing 行会加入 window.
ZRGuild* SceneGuild() { return g_pProtection != nullptr ? &g_pProtection->m_guild : nullptr; }

void HideGuildBlockWindow(const char* name) {
    if (ZRBlock* blocks = ZRBlock::GetInstance()) blocks->ShowWindow(name, 0, "");
}
}  // namespace

void ZRScene_Game::onMsgGuild(CBaseMessage& message, tagMsgStatus&) {
    if (ZRGuild* guild = SceneGuild()) guild->OnNetMessage(message);
}

void ZRScene_Game::onMsgGuildChanged(CBaseMessage& message, tagMsgStatus&) {
    // Reading the state moves the read position, so the start is kept and restored for the guild
    // service to parse the same body again.
    const int32_t start = message.GetReadPos();
    CMSG_MS_GUILDCHANGED changed;
    changed.Read(message);
    if (changed.m_nState == 0) HideGuildBlockWindow("行会");
    if (changed.m_nState == 1) HideGuildBlockWindow("行会加入");
    fairygui::Window* window = UIMainModule::UIGetBlockWindow("行会");
    if (window == nullptr || !window->isShowing()) return;
    message.SetReadPos(start);
    if (ZRGuild* guild = SceneGuild()) guild->OnNetMessage(message);
}

void ZRScene_Game::onMsgGuildRefreshUI(CBaseMessage&, tagMsgStatus&) {
    fairygui::Window* list = UIMainModule::UIGetBlockWindow("行会加入");
    if (list == nullptr || !list->isShowing()) return;
    HideGuildBlockWindow("行会加入");
    if (ZRGuild* guild = SceneGuild()) guild->OpenGuildWnd();
}
