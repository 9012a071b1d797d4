#pragma once
// Message bodies: chat lines, mail and server notices.
// Declarative classes first (their field list is the wire order); the irregular
// layouts follow, written by hand.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "messages/MessageFields.h"
#include "messages/Records.h"

// 1602151 MSG_C2MS_NORMAL_SAY
class CMSG_CLIENT_SAY : public TMsg<CMSG_CLIENT_SAY, CMSG_CLIENT_BASE> {
public:
    std::string m_strText;
    std::vector<CGameItem> m_vecItems;
    using T = CMSG_CLIENT_SAY;
    static auto Fields() { return Plain<F<&T::m_strText>, F<&T::m_vecItems>>{}; }
};

// 1703002 MSG_MS2C_NORMAL_CHAT (varint body)
class CMSG_MS_CHAT : public TMsg<CMSG_MS_CHAT, CMSG_MS_BASE> {
public:
    uint8_t m_byChannel = 0;
    uint8_t m_byKind = 0;
    uint8_t m_byTextColor = 0;
    uint8_t m_byBackColor = 0;
    uint8_t m_byFlag = 0;
    std::string m_strSender;
    uint64_t m_nId = 0;
    int16_t m_nValue1 = 0;
    std::string m_strText2;
    std::string m_strText;
    std::vector<CGameItem> m_vecItems;
    int16_t m_nValue2 = 0;
    std::string m_strText3;
    using T = CMSG_MS_CHAT;
    static auto Fields() {
        return Varint<
            F<&T::m_byChannel>, F<&T::m_byKind>, F<&T::m_byTextColor>, F<&T::m_byBackColor>,
            F<&T::m_byFlag>, F<&T::m_strSender>, F<&T::m_nId>, F<&T::m_nValue1>, F<&T::m_strText2>,
            F<&T::m_strText>, F<&T::m_vecItems>, F<&T::m_nValue2>, F<&T::m_strText3>>{};
    }
};

// 1703040 MSG_MS2C_NORMAL_OUTOFCONNECTION, 1703083 MSG_MS2C_NORMAL_SENDNOTICE
class CMSG_MS_NOTICE : public TMsg<CMSG_MS_NOTICE, CMSG_MS_BASE> {
public:
    std::string m_strText;
    using T = CMSG_MS_NOTICE;
    static auto Fields() { return Plain<F<&T::m_strText>>{}; }
};

// 1703081 MSG_MS2C_NORMAL_OUTPUTINFORMATION
class CMSG_MS_OUTPUTINFORMATION : public TMsg<CMSG_MS_OUTPUTINFORMATION, CMSG_MS_BASE> {
public:
    uint64_t m_nId1 = 0;
    uint64_t m_nId2 = 0;
    std::string m_strText;
    using T = CMSG_MS_OUTPUTINFORMATION;
    static auto Fields() { return Plain<F<&T::m_nId1>, F<&T::m_nId2>, F<&T::m_strText>>{}; }
};

// 1604002 MSG_C2MS_MAIL_DEL
class CMSG_CLIENT_MAIL_DELETE : public TMsg<CMSG_CLIENT_MAIL_DELETE, CMSG_CLIENT_BASE> {
public:
    uint64_t m_nMailId = 0;
    using T = CMSG_CLIENT_MAIL_DELETE;
    static auto Fields() { return Plain<F<&T::m_nMailId>>{}; }
};

// 1604004 MSG_C2MS_MAIL_READ
class CMSG_CLIENT_MAIL_READ : public TMsg<CMSG_CLIENT_MAIL_READ, CMSG_CLIENT_BASE> {
public:
    uint64_t m_nMailId = 0;
    using T = CMSG_CLIENT_MAIL_READ;
    static auto Fields() { return Plain<F<&T::m_nMailId>>{}; }
};

// 1604005 MSG_C2MS_MAIL_PICK
class CMSG_CLIENT_MAIL_PICK : public TMsg<CMSG_CLIENT_MAIL_PICK, CMSG_CLIENT_BASE> {
public:
    uint64_t m_nMailId = 0;
    using T = CMSG_CLIENT_MAIL_PICK;
    static auto Fields() { return Plain<F<&T::m_nMailId>>{}; }
};

// 1706002 MSG_MS2C_MAIL_LIST
class CMSG_MS_MAIL_LIST : public TMsg<CMSG_MS_MAIL_LIST, CMSG_MS_BASE> {
public:
    std::vector<tagMail> m_vecMails;
    using T = CMSG_MS_MAIL_LIST;
    static auto Fields() { return Plain<F<&T::m_vecMails, Count::I16>>{}; }
};

// 1706003 MSG_MS2C_MAIL_NEW
class CMSG_MS_MAIL_NEW : public TMsg<CMSG_MS_MAIL_NEW, CMSG_MS_BASE> {
public:
    tagMail m_mail;
    using T = CMSG_MS_MAIL_NEW;
    static auto Fields() { return Plain<F<&T::m_mail>>{}; }
};

// 1706005 MSG_MS2C_MAIL_RESULT
class CMSG_MS_MAIL_RESULT : public TMsg<CMSG_MS_MAIL_RESULT, CMSG_MS_BASE> {
public:
    uint64_t m_nMailId = 0;
    int16_t m_nResult = 0;
    using T = CMSG_MS_MAIL_RESULT;
    static auto Fields() { return Plain<F<&T::m_nMailId>, F<&T::m_nResult>>{}; }
};

// ---- irregular layouts ------------------------------------------------------

// 1604001, sent with the local player's object id. After the mail header: the
// number of attachments as an i32, then the attached item ids as a raw-counted u64
// list. The reader takes the number from the list and ignores the i32.
class CMSG_CLIENT_SEND_MAIL : public CMSG_CLIENT_BASE {
public:
    tagMailBase m_mail;
    std::vector<uint64_t> m_vecItemIds;

    void Write(CBTArray& s) const override;
    void Read(CBTArray& s) override;
};

class MessageRegistry;
// Registers every class of this file under each of its ids.
void RegisterChatMessages(MessageRegistry& r);
