/*
 * Builds the canned server messages of the "social" scenario as finished byte blocks, each with a
 * due time and a line to print. ServicesEnterMessages lays out the timed sequence that follows the
 * entry; ServicesRequestReplies picks its answer by request id. The two are tied by shared
 * constants: the friend who chats and sends the invitation is the one who later leads the team,
 * and both marked names return in the ranking page. Nothing is remembered between calls, so a
 * repeated request gets the same kind of reply again.
 */
#include "DemoPeerServices.h"

#include <cstdio>
#include <cstring>

#include "DemoScenario.h"
#include "core/ZRText.h"
#include "messages/CBaseMessage.h"
#include "messages/MsgChat.h"
#include "messages/MsgTeam.h"

namespace demopeer {

const char* const kServicesScenario = "social";

namespace {

constexpr const char* kServicesFriend = "演示玩家";
constexpr const char* kServicesMerchant = "演示商人";
constexpr uint64_t kServicesFriendId = 20001;

// Serializes the body at once and copies the bytes out, so neither the body nor the local message
// has to outlive the call. With a null body the message carries nothing after its id, as 1706001
// does below.
SocialMessage ServicesMake(uint32_t dueMs, int32_t id, const CMsgBody* body) {
    CBaseMessage message(id);
    if (body != nullptr) body->Write(message);
    SocialMessage m;
    m.dueMs = dueMs;
    m.bytes.assign(message.GetData(), message.GetData() + message.GetLength());
    m.line = "peer " + std::to_string(id);
    return m;
}

// The texts go into fixed char arrays: snprintf cuts one that is too long and still ends it with a
// zero. The name is turned into GBK first, the map name is copied as it stands. `key` differs per
// member, 1 for the friend and 2 for the player.
TeamMember ServicesMember(uint64_t id, const std::string& utf8Name, int32_t key) {
    TeamMember m;
    m.m_nMemberId = id;
    std::snprintf(m.m_szName, sizeof(m.m_szName), "%s", Utf8ToGbk(utf8Name).c_str());
    std::snprintf(m.m_szText1, sizeof(m.m_szText1), "%s", kDemoMap);
    m.m_nValue1 = 30;
    m.m_nValue2 = 25;
    m.m_nValue3 = 12;
    m.m_nValue6 = m.m_nValue7 = 100;
    m.m_nValue8 = m.m_nValue9 = 50;
    m.m_nValue10 = key;
    return m;
}

// Status 1 makes a read mail and 0 an unread one; kind, sender and content are the same for both
// mails.
tagMail ServicesMail(uint64_t id, int32_t status, int64_t time, const std::string& title) {
    tagMail mail;
    mail.m_strTitle = Utf8ToGbk(title);
    mail.m_strContent = Utf8ToGbk("欢迎来到演示世界");
    mail.m_nKind = 2;
    mail.m_nMailGuid = id;
    mail.m_strSender = Utf8ToGbk(kServicesFriend);
    mail.m_nStatus = status;
    mail.m_nSendTime = time;
    return mail;
}

// A script RPC (1705042) for the demo scripts' handler `name`, with no
// arguments: the call name, then an empty table (its end byte).
SocialMessage ServicesScriptCall(uint32_t dueMs, const char* name) {
    CBaseMessage message(1705042);
    message.WriteString(name);
    message.WriteUInt8(255);
    SocialMessage m;
    m.dueMs = dueMs;
    m.bytes.assign(message.GetData(), message.GetData() + message.GetLength());
    m.line = std::string("peer 1705042 ") + name;
    return m;
}

}  // namespace

// Messages are pushed with rising due times, 2000 to 5000 ms, which keeps the due order the header
// promises. A new one belongs at its place by time, and before the closing script call if the
// scripts are to find its data.
std::vector<SocialMessage> ServicesEnterMessages(const Options&) {
    std::vector<SocialMessage> out;
    CMSG_MS_RELATIONSHIP relations;
    RelationEntry friendEntry;
    friendEntry.m_nId = 1;
    friendEntry.m_strName = Utf8ToGbk(kServicesFriend);
    friendEntry.m_nType = 0;
    friendEntry.m_byOnline = 1;
    friendEntry.m_nLevel = 12;
    friendEntry.m_nId2 = kServicesFriendId;
    RelationEntry merchant;
    merchant.m_nId = 2;
    merchant.m_strName = Utf8ToGbk(kServicesMerchant);
    merchant.m_nType = 2;
    merchant.m_byColor = 3;  // yellow
    merchant.m_nJob = 99;
    relations.m_vecEntries = {friendEntry, merchant};
    out.push_back(ServicesMake(2000, 1703023, &relations));
    CMSG_MS_CHAT chat;
    chat.m_byChannel = 6;
    chat.m_byTextColor = 255;
    chat.m_strSender = Utf8ToGbk(kServicesFriend);
    chat.m_strText = Utf8ToGbk("你好");
    out.push_back(ServicesMake(2200, 1703002, &chat));
    CMSG_MS_TEAM_INVITE invite;
    invite.m_byAnswer = 1;
    invite.m_nInviterId = kServicesFriendId;
    invite.m_strName = Utf8ToGbk(kServicesFriend);
    out.push_back(ServicesMake(2600, 1703101, &invite));
    out.push_back(ServicesMake(2800, 1706001, nullptr));
    // The demo scripts read the services through their tables and ask for the
    // mail list and a ranking page (RpcHandlers.DemoSocialServices).
    out.push_back(ServicesScriptCall(5000, "DemoSocialServices"));
    return out;
}

// Replies are appended to `out`, and an id that is not handled leaves it untouched.
bool ServicesRequestReplies(CBaseMessage& in, std::vector<SocialMessage>& out) {
    switch (in.GetId()) {
        case 1602043: {  // the invitation answered: the friend's team
            CMSG_MS_TEAMMEMBERS team;
            // The number before each member marks the leader: 1 for the friend, 0 for the player.
            // The answer's body is not read, so the team follows whatever it says.
            team.m_vecMembers = {{1, ServicesMember(kServicesFriendId, kServicesFriend, 1)},
                                 {0, ServicesMember(10001, DemoRole().name, 2)}};
            out.push_back(ServicesMake(0, 1703092, &team));
            return true;
        }
        case 1604003: {  // the mail list: one read, one unread
            CMSG_MS_MAIL_LIST list;
            list.m_vecMails = {ServicesMail(501, 1, 100, "旧邮件"), ServicesMail(502, 0, 200, "新邮件")};
            out.push_back(ServicesMake(0, 1706002, &list));
            // Then the scripts print the page the list filled (RpcHandlers.DemoSocialMail).
            out.push_back(ServicesScriptCall(0, "DemoSocialMail"));
            return true;
        }
        case 1602124: {  // a level ranking page
            CMSG_CLIENT_LEVELRANK ask;
            ask.Read(in);
            CBaseMessage page(1703231);
            // The two values of the request are sent back ahead of the entries, in the order they
            // were read.
            page.WriteInt32(ask.m_nValue1);
            page.WriteInt32(ask.m_nValue2);
            // The block has a fixed size and goes out whole; zero-filling it leaves the room
            // behind the two entries empty.
            uint8_t block[840] = {};
            const char* names[] = {kServicesFriend, kServicesMerchant};
            for (int i = 0; i < 2; ++i) {
                LevelRankEntry e;
                const std::string gbk = Utf8ToGbk(names[i]);
                // Copies at most 39 bytes and no terminator; the names here take 8 bytes each in
                // GBK.
                std::memcpy(e.m_szName.data(), gbk.data(), std::min<size_t>(gbk.size(), 39));
                // Levels fall while ranks rise: i = 0 gives level 40 at rank 1, i = 1 gives level
                // 39 at rank 2, one entry size further into the block.
                e.nLevel = uint16_t(40 - i);
                e.nIndex = uint16_t(i + 1);
                e.Encode(block + i * LevelRankEntry::kSize);
            }
            page.WriteBytes(block, int32_t(sizeof(block)));
            SocialMessage m;
            m.bytes.assign(page.GetData(), page.GetData() + page.GetLength());
            m.line = "peer 1703231";
            out.push_back(std::move(m));
            return true;
        }
        default: return false;
    }
}

}  // namespace demopeer
