// The script dialog messages: the server opens, changes and closes dialog
// windows by key, and asks yield questions whose answers go back through the
// action service's script reply.
#include "core/UIMessageBoxWnd.h"
#include "core/ZREngine.h"
#include "core/ZRMisc.h"
#include "core/ZRText.h"
#include "engine/CCInputEvent.h"
#include "fairygui/EventContext.h"
#include "fairygui/GRoot.h"
#include "fairygui/InputEvent.h"
#include "settings/ZRSettings.h"
#include "gui/UIMainModule.h"
#include "gui/UIScriptDlgWnd.h"
#include "logic/ZRItem.h"
#include "messages/MsgPlayerInfo.h"
#include "messages/MsgScriptDlg.h"
#include "messages/MsgUI.h"
#include "play/ZRProtocol.h"
#include "scene/ZRScene_Game.h"
#include "ui/ZRDialog.h"

namespace {

// Converts server text before it is compared with literals such as "Merchant" or handed to a
// window, so control names must pass through here to match.
std::string U8(const std::string& gbk) { return ServerTextUtf8(gbk); }

// Sends the player's answer to a yield question. Kind 1 comes from the message box and kind 2 from
// the input box; key and flag are those the question arrived with. The engine and protocol are
// tested here because the callbacks run later, when either may be gone; the answer is then
// dropped.
void Reply(uint64_t key, int32_t kind, uint8_t flag, const std::string& text) {
    if (g_pEngine == nullptr || g_pEngine->getProtocol() == nullptr) return;
    ScriptCommand command;
    command.dialogId = key;
    command.kind = kind;
    command.flag = flag;
    command.first = text;
    g_pEngine->getProtocol()->RunScriptCommand(command);
}

// Reads a message of class M, finds the window its key addresses and applies op.
template <class M, class Op>
void WithDialog(const ZRScene_Game& scene, CBaseMessage& message, Op op) {
    // The body is read in full before the window is looked up, since the key is part of it. When
    // no window matches, op is not run and the message has no effect. M must name its key
    // m_nDlgId; handlers whose message holds the key differently do the same steps by hand.
    M body;
    body.Read(message);
    if (UIScriptDlgWnd* wnd = scene.ScriptDlgFor(body.m_nDlgId)) op(*wnd, body);
}

}  // namespace

// Finds the window a message addresses. A nonzero key is looked up as it is and never falls back
// to another window; key 0 takes the first window in the map's order. With keys 3 and 7 open, key
// 0 gives the first window of 3, or of 7 if the list of 3 is empty. Callers must handle null.
UIScriptDlgWnd* ZRScene_Game::ScriptDlgFor(uint64_t key) const {
    UIMainModule* main = m_pUIMainModule;
    if (main == nullptr) return nullptr;
    if (key != 0) return main->FindScriptDlg(key);
    // Key 0: only the first window of the smallest open key.
    for (const auto& [id, list] : main->ScriptDlgs())
        if (!list.empty()) return list.front();
    return nullptr;
}

// Turns an open message into dialog parameters. Two kinds leave before that: "SkyBoss" opens
// nothing here, and "Pet" shows the main module's pet window, so neither uses the position, size
// or key of the message.
void ZRScene_Game::onMsgScriptDlgOpen(CBaseMessage& message, tagMsgStatus&) {
    if (m_pUIMainModule == nullptr) return;
    CMSG_MS_SCRIPTDLG_OPEN open;
    open.Read(message);
    const std::string kind = U8(open.m_strKind);
    if (kind == "SkyBoss") return;
    if (kind == "Pet") {
        m_pUIMainModule->ShowPetWindow();
        return;
    }
    // Wire order: anchor, x and y offsets, closing mode, width, height, merchant text.
    ScriptDlgParam param;
    // The anchor is taken as a signed byte, so 255 on the wire becomes -1.
    param.nAlignType = static_cast<int8_t>(open.m_byAnchor);
    param.nMode = open.m_nValue1;
    param.nOffsetX = open.m_nX;
    param.nOffsetY = open.m_nY;
    param.nWidth = open.m_nValue2;
    param.nHeight = open.m_nValue3;
    param.nDlgId = open.m_nDlgId;
    // The kind keeps the server's word while the name may be replaced below: "Merchant" gives kind
    // "Merchant" and name "Normal", but another kind such as "Shop" is used for both.
    param.strKind = kind;
    param.strName = (kind == "Merchant" || kind == "Big") ? std::string("Normal") : kind;
    param.strMerchant = U8(open.m_strText);
    m_pUIMainModule->OpenScriptDlg(param);
}

// The key goes straight to the main module, not through ScriptDlgFor, so the rule that key 0 means
// the first open window is not applied here.
void ZRScene_Game::onMsgScriptDlgClose(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_SCRIPTDLG_CLOSE close;
    close.Read(message);
    if (m_pUIMainModule != nullptr) m_pUIMainModule->CloseScriptDlg(close.m_nDlgId);
}

void ZRScene_Game::onMsgScriptDlgYield(CBaseMessage& message, tagMsgStatus&) {
    // Read only: the plain yield shows nothing.
    CMSG_MS_SCRIPTDLG_YIELD yield;
    yield.Read(message);
}

void ZRScene_Game::onMsgScriptDlgSetCtrlSelIndex(CBaseMessage& message, tagMsgStatus&) {
    WithDialog<CMSG_MS_SCRIPTDLG_SETCTRLSELINDEX>(*this, message, [](UIScriptDlgWnd& w, auto& m) {
        // The flag byte counts as true for any nonzero value, as do the other flag bytes turned
        // into bools in these handlers.
        w.SetControllerSelectedIndex(U8(m.m_strCtrlName), m.m_nIndex, m.m_byFlag != 0);
    });
}

void ZRScene_Game::onMsgScriptDlgSetVisible(CBaseMessage& message, tagMsgStatus&) {
    WithDialog<CMSG_MS_SCRIPTDLG_SETVISIBLE>(
        *this, message, [](UIScriptDlgWnd& w, auto& m) { w.SetVisible(U8(m.m_strCtrlName), m.m_byValue != 0); });
}

void ZRScene_Game::onMsgScriptDlgSetPosition(CBaseMessage& message, tagMsgStatus&) {
    // This message calls its key m_nDialogId, which WithDialog cannot read, so the lookup is
    // written out.
    CMSG_MS_SCRIPTDLG_SETPOSITION body;
    body.Read(message);
    if (UIScriptDlgWnd* wnd = ScriptDlgFor(body.m_nDialogId)) wnd->SetPosition(U8(body.m_strName), body.m_nX, body.m_nY);
}

void ZRScene_Game::onMsgScriptDlgSetProgress(CBaseMessage& message, tagMsgStatus&) {
    WithDialog<CMSG_MS_SCRIPTDLG_SETPROGRESS>(
        *this, message, [](UIScriptDlgWnd& w, auto& m) { w.SetProgress(U8(m.m_strCtrlName), m.m_nValue); });
}

void ZRScene_Game::onMsgScriptDlgCreateText(CBaseMessage& message, tagMsgStatus&) {
    WithDialog<CMSG_MS_SCRIPTDLG_CREATETEXT>(*this, message, [](UIScriptDlgWnd& w, auto& m) {
        // The first byte value is passed on as a number, while the last two become bools.
        w.CreateText(U8(m.m_strCtrlName), m.m_nValue1, m.m_nValue2, m.m_nValue3, m.m_nValue4, m.m_byValue1,
                     m.m_byValue2 != 0, m.m_byValue3 != 0);
    });
}

void ZRScene_Game::onMsgScriptDlgSetText(CBaseMessage& message, tagMsgStatus&) {
    // The same message class also serves onMsgScriptDlgSetBtnTitle; the handler, not the message,
    // decides whether a text or a button title changes.
    WithDialog<CMSG_MS_SCRIPTDLG_SETTEXT>(
        *this, message, [](UIScriptDlgWnd& w, auto& m) { w.SetText(U8(m.m_strCtrlName), U8(m.m_strText)); });
}

void ZRScene_Game::onMsgScriptDlgSetTextColor(CBaseMessage& message, tagMsgStatus&) {
    // One byte selects the colour here; the RGB handlers take three separate components instead.
    // The class is shared with the outline and button title colours, so a change to its layout
    // touches all three.
    WithDialog<CMSG_MS_SCRIPTDLG_SETCOLOR>(
        *this, message, [](UIScriptDlgWnd& w, auto& m) { w.SetTextColor(U8(m.m_strCtrlName), m.m_byValue); });
}

void ZRScene_Game::onMsgScriptDlgSetTextRGB(CBaseMessage& message, tagMsgStatus&) {
    WithDialog<CMSG_MS_SCRIPTDLG_SETRGB>(*this, message, [](UIScriptDlgWnd& w, auto& m) {
        w.SetTextRGB(U8(m.m_strCtrlName), m.m_byR, m.m_byG, m.m_byB);
    });
}

// The outline size is the class's off-wire member, always 0: the outline goes off.
void ZRScene_Game::onMsgScriptDlgSetTextOutlineColor(CBaseMessage& message, tagMsgStatus&) {
    WithDialog<CMSG_MS_SCRIPTDLG_SETCOLOR>(*this, message, [](UIScriptDlgWnd& w, auto& m) {
        w.SetTextOutLineColor(U8(m.m_strCtrlName), 0, m.m_byValue);
    });
}

void ZRScene_Game::onMsgScriptDlgSetTextOutlineRGB(CBaseMessage& message, tagMsgStatus&) {
    WithDialog<CMSG_MS_SCRIPTDLG_SETRGB>(*this, message, [](UIScriptDlgWnd& w, auto& m) {
        // The outline size is the constant 0, as in the handler above.
        w.SetTextOutLineRGB(U8(m.m_strCtrlName), 0, m.m_byR, m.m_byG, m.m_byB);
    });
}

void ZRScene_Game::onMsgScriptDlgSetTextFontSize(CBaseMessage& message, tagMsgStatus&) {
    WithDialog<CMSG_MS_SCRIPTDLG_SETFONTSIZE>(
        *this, message, [](UIScriptDlgWnd& w, auto& m) { w.SetTextFontSize(U8(m.m_strCtrlName), m.m_nValue); });
}

void ZRScene_Game::onMsgScriptDlgCreateBtn(CBaseMessage& message, tagMsgStatus&) {
    WithDialog<CMSG_MS_SCRIPTDLG_CREATEBTN>(*this, message, [](UIScriptDlgWnd& w, auto& m) {
        // Converted once, because the name both picks the branch and names the new control.
        // "CompRepair" gets an OK box that also receives the second text; other names get a plain
        // button with the first text alone.
        const std::string name = U8(m.m_strCtrlName);
        // The extra text goes on as read; the second extra is never used.
        if (name == "CompRepair")
            w.CreateOkBox(name, U8(m.m_strTextA), m.m_nX, m.m_nY, m.m_strTextB);
        else
            w.CreateButton(name, U8(m.m_strTextA), m.m_nX, m.m_nY);
    });
}

// The universal message has no named fields, so the order counts: the first 64-bit value is the
// dialog key, and the two strings go to RemoveButton in the order they were sent.
void ZRScene_Game::onMsgScriptDlgCloseBtn(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_UNIVERSAL body;
    body.Read(message);
    if (UIScriptDlgWnd* wnd = ScriptDlgFor(body.GetU64First()))
        wnd->RemoveButton(U8(body.GetStringFirst()), U8(body.GetStringSecond()));
}

void ZRScene_Game::onMsgScriptDlgSetBtnTitle(CBaseMessage& message, tagMsgStatus&) {
    WithDialog<CMSG_MS_SCRIPTDLG_SETTEXT>(
        *this, message, [](UIScriptDlgWnd& w, auto& m) { w.SetBtnTitle(U8(m.m_strCtrlName), U8(m.m_strText)); });
}

void ZRScene_Game::onMsgScriptDlgSetBtnIcon(CBaseMessage& message, tagMsgStatus&) {
    WithDialog<CMSG_MS_SCRIPTDLG_SETBTNICON>(*this, message, [](UIScriptDlgWnd& w, auto& m) {
        // The two numbers stand on either side of the icon text in the call, so their order must
        // be kept.
        w.SetBtnIcon(U8(m.m_strCtrlName), m.m_nValue1, U8(m.m_strIcon), m.m_nValue2, m.m_byFlag != 0);
    });
}

// The first value of the message is not used; the loader draws without image offsets.
void ZRScene_Game::onMsgScriptDlgSetLoader(CBaseMessage& message, tagMsgStatus&) {
    WithDialog<CMSG_MS_SCRIPTDLG_SETLOADER>(*this, message, [](UIScriptDlgWnd& w, auto& m) {
        // The closing 0 is the argument that turns image offsets off.
        w.SetLoader(U8(m.m_strCtrlName), U8(m.m_strUrl), m.m_nValue2, m.m_nValue3, m.m_nValue4, m.m_nValue5, 0);
    });
}

void ZRScene_Game::onMsgScriptDlgSetDrawInfo(CBaseMessage& message, tagMsgStatus&) {
    WithDialog<CMSG_MS_SCRIPTDLG_SETDRAWINFO>(*this, message, [](UIScriptDlgWnd& w, auto& m) {
        // Both texts are converted like the control name; the numbers pass through unchanged.
        w.SetDrawInfo(U8(m.m_strCtrlName), m.m_nX, m.m_nY, m.m_byValue, m.m_nValue1, U8(m.m_strText1),
                      U8(m.m_strText2), m.m_nValue2, m.m_nValue3, m.m_nValue4, m.m_nValue5, m.m_fValue);
    });
}

void ZRScene_Game::onMsgScriptDlgSetBtnTitleColor(CBaseMessage& message, tagMsgStatus&) {
    WithDialog<CMSG_MS_SCRIPTDLG_SETCOLOR>(
        *this, message, [](UIScriptDlgWnd& w, auto& m) { w.SetBtnTitleColor(U8(m.m_strCtrlName), m.m_byValue); });
}

void ZRScene_Game::onMsgScriptDlgSetBtnTitleRGB(CBaseMessage& message, tagMsgStatus&) {
    WithDialog<CMSG_MS_SCRIPTDLG_SETRGB>(*this, message, [](UIScriptDlgWnd& w, auto& m) {
        w.SetBtnTitleRGB(U8(m.m_strCtrlName), m.m_byR, m.m_byG, m.m_byB);
    });
}

void ZRScene_Game::onMsgScriptDlgSetBtnTitleFontSize(CBaseMessage& message, tagMsgStatus&) {
    WithDialog<CMSG_MS_SCRIPTDLG_SETFONTSIZE>(*this, message, [](UIScriptDlgWnd& w, auto& m) {
        w.SetBtnTitleFontSize(U8(m.m_strCtrlName), m.m_nValue);
    });
}

void ZRScene_Game::onMsgScriptDlgSetBtnSelected(CBaseMessage& message, tagMsgStatus&) {
    WithDialog<CMSG_MS_SCRIPTDLG_SETBTNSELECTED>(
        *this, message, [](UIScriptDlgWnd& w, auto& m) { w.SetBtnSelected(U8(m.m_strCtrlName), m.m_byValue != 0); });
}

void ZRScene_Game::onMsgScriptDlgSetBtnEnabled(CBaseMessage& message, tagMsgStatus&) {
    WithDialog<CMSG_MS_SCRIPTDLG_SETBTNENABLED>(
        *this, message, [](UIScriptDlgWnd& w, auto& m) { w.SetBtnEnabled(U8(m.m_strCtrlName), m.m_byValue != 0); });
}

void ZRScene_Game::onMsgScriptDlgSetListData(CBaseMessage& message, tagMsgStatus&) {
    // Read and converted; no list control takes it.
    CMSG_MS_SCRIPTDLG_SETLISTDATA data;
    data.Read(message);
    (void)U8(data.m_strCtrlName);
    (void)U8(data.m_strText);
}

void ZRScene_Game::onMsgScriptDlgSetListSelIndex(CBaseMessage& message, tagMsgStatus&) {
    WithDialog<CMSG_MS_SCRIPTDLG_SETLISTSELINDEX>(
        *this, message, [](UIScriptDlgWnd& w, auto& m) { w.SetListSelectedIndex(U8(m.m_strCtrlName), m.m_nValue); });
}

// Put and retrieve answers: success only forgets the request, failure puts
// the item back where the request took it from.
void ZRScene_Game::onMsgScriptDlgItemOk(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_UNIVERSAL body;
    body.Read(message);
    // The 64-bit value goes to the item service, not to a window lookup, so the answer is handled
    // even if the dialog has been closed meanwhile.
    if (ZRItem* items = ZRItem::GetInstance()) items->EndItemRequest(body.GetU64First(), 0, false, false);
}

void ZRScene_Game::onMsgScriptDlgItemFail(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_UNIVERSAL body;
    body.Read(message);
    // The third argument is the one difference from the success handler: true makes the service
    // put the item back.
    if (ZRItem* items = ZRItem::GetInstance()) items->EndItemRequest(body.GetU64First(), 0, true, false);
}

// ---- yield boxes ----

void ZRScene_Game::onMsgScriptDlgYieldMsgBox(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_SCRIPTDLG_YIELDMSGBOX box;
    box.Read(message);
    // The first text after the key is the question.
    UIMessageBoxWnd* wnd = ZRDialog::ShowMessageBox(U8(box.m_strCtrlName), box.m_nValue);
    // Without a box there is nobody to ask, and no reply is sent to the server.
    if (wnd == nullptr) return;
    // Each callback owns its copy of what it answers with.
    const uint64_t key = box.m_nDlgId;
    // Key and flag are copied out because the message body is a local that is gone by the time the
    // player answers.
    const uint8_t flag = box.m_byFlag;
    // Both buttons reply with kind 1 and the same key and flag; the text "TRUE" or "FALSE" alone
    // tells them apart.
    wnd->m_okCallback = [key, flag] { Reply(key, 1, flag, "TRUE"); };
    wnd->m_cancelCallback = [key, flag] { Reply(key, 1, flag, "FALSE"); };
}

// Asks for a typed answer. The first flag travels back with the reply, while the second stays on
// the client and decides whether the text is checked before it is sent.
void ZRScene_Game::onMsgScriptDlgYieldInputBox(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_SCRIPTDLG_YIELDINPUTBOX input;
    input.Read(message);
    // Any nonzero value is reduced to 1 before it reaches the dialog, so 5 and 1 ask for the same
    // box.
    UIInputBoxWnd* box = ZRDialog::ShowInputBox(U8(input.m_strCtrlName), input.m_nValue != 0 ? 1 : 0, std::string());
    if (box == nullptr) return;
    const uint64_t key = input.m_nDlgId;
    const uint8_t flag = input.m_byFlag1;
    const bool check = input.m_byFlag2 != 0;
    box->SetCallback(
        [box, key, flag, check] {
            // The text is fetched when the player confirms, not when the box opens. The lambda
            // holds the box by plain pointer, so it must not run after the box is destroyed.
            const std::string text = box->GetInputText();
            // An empty text is met with a prompt and no reply, so confirming without typing does
            // not answer the script.
            if (text.empty()) {
                ZRDialog::ShowMessageBox("请输入内容", UIMessageBoxWnd::kTypeOk);
                return;
            }
            // The filter runs when the message asked for it and the misc service exists; otherwise
            // the text goes out as typed. A text the filter refuses ends the callback before
            // Reply.
            if (check && g_pEngine != nullptr && g_pEngine->getMisc() != nullptr &&
                !g_pEngine->getMisc()->GetFilter().CheckInput(text.c_str()))
                return;
            Reply(key, 2, flag, text);
        },
        std::string());
    // An empty answer: the script reply sends nothing for it.
    box->SetCancelCallback([key, flag] { Reply(key, 2, flag, std::string()); }, std::string());
}

// Handles the escape key in steps, each of which can end the work: modal boxes first, then the
// popup, then the setting, then the dice window, and last the top window.
void ZRScene_Game::onKeyUp(fairygui::EventContext* context) {
    // While a modal box is counted as open the key does nothing here, not even to a popup.
    if (g_nModalBoxCount != 0 || context == nullptr || context->getInput() == nullptr) return;
    if (context->getInput()->getKeyCode() != cocos2d::InputEvent::kKeyEscape) return;
    fairygui::GRoot* root = fairygui::GRoot::getInstance();
    // This comes before the setting is read, so a popup is removed even when use_esc is off.
    RemoveCurrentPopup(root);
    const ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    // From here on escape closes windows, which needs loaded settings with use_esc on.
    if (settings == nullptr || !settings->m_setupJson.scene.use_esc) return;
    UIMainModule* main = UIMainModule::GetInstance();
    if (main != nullptr) {
        fairygui::Window* dice = main->UIGet_Dice();
        // A showing dice window blocks the closing altogether, so no other window is closed in its
        // place. Without a main module this test is skipped and the top window may still close.
        if (dice != nullptr && dice->isShowing()) return;
    }
    CloseTopWindowOnEscape(root);
}
