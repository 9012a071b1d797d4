// The mail replies of the game scene: 1706002, 1706003 and 1706005 go to the
// mail service.
#include "core/ZREngine.h"
#include "gui/UIMainModule.h"
#include "logic/SocialHost.h"
#include "logic/ZRMail.h"
#include "logic/ZRRelation.h"
#include "messages/MsgChat.h"
#include "messages/MsgTeam.h"
#include "play/ZRProtection.h"
#include "scene/ZRScene_Game.h"


void ZRScene_Game::onMsgMailList(CBaseMessage& message, tagMsgStatus&) {
    // A negative count sizes no list: the message is dropped and the mailbox
    // stays as it was.
    const int32_t start = message.GetReadPos();
    if (message.ReadInt16() < 0) return;
    message.SetReadPos(start);
    CMSG_MS_MAIL_LIST list;
    list.Read(message);
    if (g_pProtection != nullptr) g_pProtection->m_mail.OnMailList(std::move(list.m_vecMails));
}

void ZRScene_Game::onMsgMailNew(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_MAIL_NEW mail;
    mail.Read(message);
    if (g_pProtection != nullptr && m_pUIMainModule != nullptr) g_pProtection->m_mail.OnMailNew(mail.m_mail);
}

void ZRScene_Game::onMsgMailResult(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_MAIL_RESULT result;
    result.Read(message);
    if (g_pProtection != nullptr && m_pUIMainModule != nullptr)
        g_pProtection->m_mail.OnMailResult(result.m_nMailId, result.m_nResult);
}
