/*
 * Answers the guild requests with fixed demo data. The message id alone picks the answer; no
 * request body is read and nothing is kept between calls. Most answers are filled as a message
 * struct and written by GuildMakeBody, while the workshop offers are written straight into a
 * CBaseMessage. Both ways end in GuildMake, which turns the finished message into the bytes and
 * log line that the caller gets in out.
 */
#include "DemoPeerGuild.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "DemoScenario.h"
#include "core/ZRText.h"
#include "messages/CBaseMessage.h"
#include "messages/MsgGuild.h"
#include "messages/MsgTrade.h"

namespace demopeer {

namespace {

SocialMessage GuildMake(CBaseMessage& message, int32_t id) {
    SocialMessage m;
    // The bytes are copied out, so the result outlives the message, which is a local of the
    // caller. The message must be fully written by now.
    m.bytes.assign(message.GetData(), message.GetData() + message.GetLength());
    m.line = "peer " + std::to_string(id);
    return m;
}

// A null body gives a message with no body fields, as the guild window's answer 1703142 needs.
SocialMessage GuildMakeBody(int32_t id, const CMsgBody* body) {
    CBaseMessage message(id);
    if (body != nullptr) body->Write(message);
    return GuildMake(message, id);
}

// Rank 0 gets the master's title, any other rank the member's. The name comes in as UTF-8 and is
// stored as GBK.
GuildMemberRecord GuildDemoMember(int32_t rank, uint64_t guid, const std::string& name, int32_t level, uint8_t online) {
    GuildMemberRecord r;
    r.nRankID = rank;
    r.guid = guid;
    const std::string gbk = Utf8ToGbk(name);
    // At most size - 1 bytes are copied: a longer name is cut and the field's last byte is left
    // untouched.
    std::memcpy(r.szPlayerName.data(), gbk.data(), std::min(gbk.size(), r.szPlayerName.size() - 1));
    const std::string title = Utf8ToGbk(rank == 0 ? "掌门" : "成员");
    std::memcpy(r.szPlayerTitle.data(), title.data(), title.size());
    r.nLevel = level;
    // The job is derived from the guid only to vary the list: 10001 gives 2, 20001 gives 0, 20003
    // gives 2.
    r.eJob = static_cast<int32_t>(guid % 3);
    r.bOnline = online;
    return r;
}

}  // namespace

bool GuildRequestReplies(CBaseMessage& in, std::vector<SocialMessage>& out) {
    switch (in.GetId()) {
        case 1602078:  // the guild window
            out.push_back(GuildMakeBody(1703142, nullptr));
            return true;
        case 1602082: {  // the guild home: level 2, a notice of two lines
            CMSG_MS_GUILDHOME home;
            home.m_byMaster = 1;
            home.m_home.m_strHead = {Utf8ToGbk(kDemoGuild), Utf8ToGbk(DemoRole().name)};
            // The first value is the guild's level.
            home.m_home.m_anValues = {2, 1500, 10};
            home.m_home.m_strTexts[0] = Utf8ToGbk("4/500");
            home.m_home.m_strTexts[6] = Utf8ToGbk("欢迎加入演示行会\n每晚八点攻城");
            home.m_home.m_strMore[0] = Utf8ToGbk("掌门");
            // Starts at 1 because entry 0 holds the master's title; every remaining entry gets the
            // member title.
            for (size_t i = 1; i < home.m_home.m_strMore.size(); ++i) home.m_home.m_strMore[i] = Utf8ToGbk("成员");
            out.push_back(GuildMakeBody(1703146, &home));
            return true;
        }
        case 1602086: {
            // Written field by field: the peer holds no item table, so the
            // offers' template indices are put down as they are.
            CBaseMessage message(1703257);
            message.WriteInt32(kDemoGuildWorkshop);
            const int32_t templates[] = {103, 106};
            // The number of offers that follow; it must match the length of templates, or the
            // reader stops early or runs past the end.
            message.WriteInt16(2);
            // Each pass writes one offer of ten fields. The message carries no field names, so the
            // order and width of these writes are the format itself.
            for (int32_t templateIndex : templates) {
                message.WriteUInt8(0);
                message.WriteInt32(0);
                message.WriteInt32(0);
                message.WriteString(Utf8ToGbk("行会制作"));
                message.WriteUInt8(0);
                message.WriteInt32(templateIndex);
                message.WriteInt32(1);
                message.WriteString(Utf8ToGbk("行会贡献"));
                message.WriteInt32(50);
                message.WriteInt32(0);
            }
            out.push_back(GuildMake(message, 1703257));
            return true;
        }
        case 1602097: {  // the master and three members
            CMSG_MS_GUILDMEMBER members;
            members.m_byKind = 1;
            // The total must agree with the records below, and m_nOnline with those whose last
            // argument is 1: four members, the first two online.
            members.m_nTotal = 4;
            members.m_vecMembers = {GuildDemoMember(0, 10001, DemoRole().name, 32, 1),
                                    GuildDemoMember(5, 20001, kDemoSecondPlayer, 30, 1),
                                    GuildDemoMember(5, 20003, "演示成员甲", 25, 0),
                                    GuildDemoMember(5, 20004, "演示成员乙", 21, 0)};
            members.m_nOnline = 2;
            out.push_back(GuildMakeBody(1703150, &members));
            return true;
        }
        case 1602101: {  // one enemy, one ally
            CMSG_MS_GUILDRELATION relation;
            relation.m_byValue = 1;
            relation.m_vecEnemies.resize(1);
            relation.m_vecEnemies[0].m_strName1 = Utf8ToGbk("演示敌对");
            relation.m_vecEnemies[0].m_nValue1 = 3;
            relation.m_vecAlliances.resize(1);
            relation.m_vecAlliances[0].m_strName1 = Utf8ToGbk("演示盟友");
            relation.m_vecAlliances[0].m_nValue1 = 1;
            out.push_back(GuildMakeBody(1703156, &relation));
            return true;
        }
        // out is left as it was, so the caller can offer the request to another handler.
        default: return false;
    }
}

}  // namespace demopeer
