// Handlers whose whole work is the main screen's.
#include "gui/UIMainModule.h"
#include "messages/MsgSession.h"
#include "messages/MsgUI.h"
#include "scene/ZRScene_Game.h"
#include "world/ZRWorldHost.h"

// Both handlers unpack the message into its typed body and pass it to the main module, dropping it
// when that module does not exist; the validation dialogue needs the local player as well.
void ZRScene_Game::OnShowGameValidateDlg(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_SHOWGAMEVALIDATEDLG question;
    question.Read(message);
    UIMainModule* main = UIMainModule::GetInstance();
    if (main == nullptr || g_pLocalPlayer == nullptr) return;
    main->OpenTuoJiCheck(question);
}

void ZRScene_Game::onMsgOtherUserButton(CBaseMessage& message, tagMsgStatus&) {
    UIMainModule* main = UIMainModule::GetInstance();
    if (main == nullptr) return;
    CMSG_MS_USER_BUTTON body;
    body.Read(message);
    main->onMsgOtherUserButton(body);
}
