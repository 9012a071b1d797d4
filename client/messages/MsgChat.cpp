/*
 * Writes and reads the outgoing mail body by hand and binds the chat, notice and mail classes to
 * their ids. Read must mirror Write's order: mail header, attachment number, id list.
 */
#include "messages/MsgChat.h"

#include "messages/MessageIdConstants.h"
#include "messages/MessageRegistry.h"

void CMSG_CLIENT_SEND_MAIL::Write(CBTArray& s) const {
    m_mail.Write(s);
    // Capping at 65535 keeps the cast to i32 from overflowing; three attachments give 3.
    const size_t n = std::min<size_t>(m_vecItemIds.size(), 0xFFFF);
    s.WriteInt32(static_cast<int32_t>(n));
    s.WriteUInt64Vector(m_vecItemIds);
}

// The number is read only to move past it; without that call the list would start at the wrong
// byte.
void CMSG_CLIENT_SEND_MAIL::Read(CBTArray& s) {
    m_mail.Read(s);
    (void)s.ReadInt32();
    s.ReadUInt64Vector(m_vecItemIds);
}

void RegisterChatMessages(MessageRegistry& r) {
    r.Add<CMSG_CLIENT_SAY>(MSG_C2MS_NORMAL_SAY, "CMSG_CLIENT_SAY");
    r.Add<CMSG_MS_CHAT>(MSG_MS2C_NORMAL_CHAT, "CMSG_MS_CHAT");
    // Two ids share this one text-only body.
    r.Add<CMSG_MS_NOTICE>(MSG_MS2C_NORMAL_OUTOFCONNECTION, "CMSG_MS_NOTICE");
    r.Add<CMSG_MS_NOTICE>(MSG_MS2C_NORMAL_SENDNOTICE, "CMSG_MS_NOTICE");
    r.Add<CMSG_MS_OUTPUTINFORMATION>(MSG_MS2C_NORMAL_OUTPUTINFORMATION, "CMSG_MS_OUTPUTINFORMATION");
    r.Add<CMSG_CLIENT_SEND_MAIL>(MSG_C2MS_MAIL_SEND, "CMSG_CLIENT_SEND_MAIL");
    r.Add<CMSG_CLIENT_MAIL_DELETE>(MSG_C2MS_MAIL_DEL, "CMSG_CLIENT_MAIL_DELETE");
    r.Add<CMSG_CLIENT_MAIL_READ>(MSG_C2MS_MAIL_READ, "CMSG_CLIENT_MAIL_READ");
    r.Add<CMSG_CLIENT_MAIL_PICK>(MSG_C2MS_MAIL_PICK, "CMSG_CLIENT_MAIL_PICK");
    r.Add<CMSG_MS_MAIL_LIST>(MSG_MS2C_MAIL_LIST, "CMSG_MS_MAIL_LIST");
    r.Add<CMSG_MS_MAIL_NEW>(MSG_MS2C_MAIL_NEW, "CMSG_MS_MAIL_NEW");
    r.Add<CMSG_MS_MAIL_RESULT>(MSG_MS2C_MAIL_RESULT, "CMSG_MS_MAIL_RESULT");
}
