// The script dialog's item slots and the server's dialog message: show items,
// item boxes and their backgrounds, each for the window the dialog id
// addresses (id 0: the first registered window).
#include "core/ZRText.h"
#include "gui/UIMainModule.h"
#include "gui/UIScriptDlgWnd.h"
#include "messages/MsgPlayerInfo.h"
#include "messages/MsgScriptDlg.h"
#include "messages/MsgUI.h"
#include "scene/ZRScene_Game.h"

// Passes the server's script dialog messages on to the window they address. The dialog handlers
// take the same path: the body is read from the message, ScriptDlgFor turns the dialog id into a
// window, and a method of that window does the work; when no window is found the message has no
// effect. Control names and texts go through ServerTextUtf8 first, so the window is asked in
// converted text. The last handler instead hands its whole frame to the main module.
void ZRScene_Game::onMsgScriptDlgSetShowItem(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_SCRIPTDLG_SETSHOWITEM body;
    body.Read(message);
    if (UIScriptDlgWnd* wnd = ScriptDlgFor(body.m_nDlgId))
        wnd->SetShowItem(ServerTextUtf8(body.m_strCtrlName), &body.m_item, body.m_byFlag != 0, false, 0);
}

void ZRScene_Game::onMsgScriptDlgClearShowItem(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_SCRIPTDLG_CLEARSHOWITEM body;
    body.Read(message);
    if (UIScriptDlgWnd* wnd = ScriptDlgFor(body.m_nDlgId)) wnd->ClearShowItem(ServerTextUtf8(body.m_strCtrlName));
}

void ZRScene_Game::onMsgScriptDlgShowItemBoxBg(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_SCRIPTDLG_SHOWITEMBOXBG body;
    body.Read(message);
    if (UIScriptDlgWnd* wnd = ScriptDlgFor(body.m_nDlgId))
        wnd->ShowItemBoxBG(ServerTextUtf8(body.m_strCtrlName), body.m_byFlag != 0);
}

void ZRScene_Game::onMsgScriptDlgSetItemBoxItem(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_SCRIPTDLG_SETITEMBOXITEM body;
    body.Read(message);
    if (UIScriptDlgWnd* wnd = ScriptDlgFor(body.m_nDlgId))
        wnd->SetItemBoxItem(ServerTextUtf8(body.m_strCtrlName), &body.m_item, false);
}

void ZRScene_Game::onMsgScriptDlgClearItemBoxItem(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_SCRIPTDLG_CLEARITEMBOXITEM body;
    body.Read(message);
    if (UIScriptDlgWnd* wnd = ScriptDlgFor(body.m_nDlgId)) wnd->ClearItemBoxItem(ServerTextUtf8(body.m_strCtrlName));
}

void ZRScene_Game::onMsgScriptDlgSendMsg(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_SCRIPTDLG_MESSAGE body;
    body.Read(message);
    if (UIScriptDlgWnd* wnd = ScriptDlgFor(body.m_nDlgId)) wnd->RecvMsg(ServerTextUtf8(body.m_strText));
}

void ZRScene_Game::onMsgScriptDlgReturnItemBoxItem(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_SCRIPTDLG_RETURNITEMBOXITEM body;
    body.Read(message);
    // The text in this body names one box; an empty text stands for all boxes of the dialog, so
    // emptiness decides which of the two window methods runs.
    UIScriptDlgWnd* wnd = ScriptDlgFor(body.m_nDialogId);
    if (wnd == nullptr) return;
    // The server already took the items back: they return to the bag here
    // without a request.
    if (body.m_strText.empty())
        wnd->ReturnItemBoxItem(false);
    else
        wnd->ReturnNamedItemBoxItem(ServerTextUtf8(body.m_strText), false);
}

void ZRScene_Game::onMsgEspStartFrameRect(CBaseMessage& message, tagMsgStatus&) {
    // Without a main module nothing can show the frame, so the message is dropped before it is
    // decoded.
    if (m_pUIMainModule == nullptr) return;
    CMSG_MS_UNIVERSAL frame;
    frame.Read(message);
    m_pUIMainModule->SetMagicFrame(frame);
}
