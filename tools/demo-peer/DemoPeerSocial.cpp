/*
 * Prepares the demo map server's default social traffic: a timed list of messages sent after
 * entry, the replies to a deal request, and the text of one configuration file.
 * SocialEnterMessages lets the options drop or add single messages, while SocialRequestReplies and
 * SocialServedFile return false for whatever is not theirs. The configuration push and the served
 * file belong together: the push only names a file, and its content comes from SocialServedFile
 * when that is asked for by name.
 */
#include "DemoPeerSocial.h"

#include <chrono>
#include <cstdio>

#include "DemoScenario.h"
#include "core/ZRText.h"
#include "messages/CBaseMessage.h"
#include "messages/MsgChat.h"
#include "messages/MsgTeam.h"
#include "messages/MsgTrade.h"
#include "messages/MsgUI.h"

namespace demopeer {

namespace {

constexpr int32_t kDealTryId = 1602071;
constexpr const char* kPushedConfig = "Setup/Client/ClientSetup.ini";
// The served name lacks the leading "Setup/" of the pushed one. The comparison is exact, so a
// request spelled like the pushed path is not served.
constexpr const char* kServedConfig = "Client/ClientSetup.ini";
constexpr const char* kServedConfigText = "[Setup]\nAuctionButton=1\n[Settings]\n";

// Copies the serialized bytes out, so the body may be a local of the caller. An empty `line` falls
// back to "peer " and the id, for example "peer 1703092".
SocialMessage Make(uint32_t dueMs, int32_t id, uint64_t objectId, const CMsgBody* body, std::string line = {}) {
    CBaseMessage message(id);
    message.SetObjectId(objectId);
    if (body != nullptr) body->Write(message);
    SocialMessage m;
    m.dueMs = dueMs;
    m.bytes.assign(message.GetData(), message.GetData() + message.GetLength());
    m.line = line.empty() ? "peer " + std::to_string(id) : line;
    return m;
}

// x and y travel in the first two values; the name is converted to GBK and cut to its array if too
// long.
TeamMember Member(uint64_t id, const std::string& utf8Name, int16_t x, int16_t y) {
    TeamMember m;
    m.m_nMemberId = id;
    const std::string name = Utf8ToGbk(utf8Name);
    std::snprintf(m.m_szName, sizeof(m.m_szName), "%s", name.c_str());
    std::snprintf(m.m_szText1, sizeof(m.m_szText1), "%s", kDemoMap);
    m.m_nValue1 = x;
    m.m_nValue2 = y;
    m.m_nValue3 = 10;
    return m;
}

}  // namespace

// The list is built in one go on entry, and the due times alone space the messages out.
std::vector<SocialMessage> SocialEnterMessages(const Options& options) {
    std::vector<SocialMessage> out;
    if (!options.noNotice) {
        CMSG_MS_NOTICE notice;
        notice.m_strText = Utf8ToGbk("欢迎来到演示世界！\n请遵守游戏规则，文明游戏。");
        out.push_back(Make(2500, 1703083, 0, &notice));
    }
    // With the services play the team comes as the answer to its invitation.
    if (!options.servicesPlay) {
        CMSG_MS_TEAMMEMBERS team;
        // The player is the leader here (1) and the second player a plain member (0), the reverse
        // of the services play's team.
        team.m_vecMembers = {{1, Member(10001, DemoRole().name, 32, 24)}, {0, Member(20001, kDemoSecondPlayer, 30, 25)}};
        out.push_back(Make(3000, 1703092, 0, &team));
    }
    CBaseMessage clock(1703288);
    // Wall-clock milliseconds since the epoch, read while the list is built and sent as a bare
    // 64-bit integer.
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    {
        SocialMessage m;
        m.dueMs = 3000;
        clock.WriteInt64(now);
        m.bytes.assign(clock.GetData(), clock.GetData() + clock.GetLength());
        m.line = "peer 1703288";
        out.push_back(std::move(m));
    }
    CMSG_MS_CASTLE_WARSTART war;
    war.m_strCastle = Utf8ToGbk("演示行会");
    war.m_vecNames = {Utf8ToGbk("演示行会")};
    war.m_nValue1 = 32;
    war.m_nValue2 = 24;
    war.m_nValue3 = 20;
    war.m_nValue4 = 20;
    out.push_back(Make(3500, 1703303, 0, &war));
    CMSG_MS_CASTLE_CHANGE change;
    change.m_strCastle = Utf8ToGbk("演示城");
    change.m_strGuild = Utf8ToGbk("演示行会");
    out.push_back(Make(4000, 1703305, 0, &change));
    // The event lies at 33,24, one step in x from the 32,24 that the team message gives for the
    // player.
    CMSG_MS_SHOWEVENT fire;
    fire.m_nEventId = 70001;
    fire.m_nKind = 4;
    fire.m_nX = 33;
    fire.m_nY = 24;
    out.push_back(Make(4500, 1703178, 0, &fire));
    if (options.minor) {
        CMSG_MS_UNIVERSAL limit;
        limit.m_vecI64 = {3540, 60};
        out.push_back(Make(5000, 1703301, 0, &limit));
    }
    // Zero or a negative value means no push. The message is appended last whatever its time: with
    // 1000 it still stands behind the one due at 4500, so list order is not due order here.
    if (options.pushConfigMs > 0) {
        CBaseMessage push(1703320);
        push.WriteString(std::string(kPushedConfig));
        SocialMessage m;
        m.dueMs = uint32_t(options.pushConfigMs);
        m.bytes.assign(push.GetData(), push.GetData() + push.GetLength());
        m.line = "peer 1703320";
        out.push_back(std::move(m));
    }
    return out;
}

// The request's body is not read, so the partner is the second player whoever was asked. The menu
// goes before the partner's item, both due at once.
bool SocialRequestReplies(CBaseMessage& in, std::vector<SocialMessage>& out) {
    if (in.GetId() != kDealTryId) return false;
    CMSG_MS_DEALMENU menu;
    menu.m_strText = Utf8ToGbk(kDemoSecondPlayer);
    out.push_back(Make(0, 1703120, 0, &menu));
    CMSG_MS_DEALREMOTEITEM item;
    item.m_item.m_nTemplateIndex = 102;
    item.m_item.m_data.m_nGuid = 9001;
    item.m_item.m_data.m_nTemplateId = 102;
    item.m_item.m_data.m_nCount = 1;
    out.push_back(Make(0, 1703127, 0, &item));
    return true;
}

bool SocialServedFile(const std::string& name, std::string& content) {
    if (name != kServedConfig) return false;
    content = kServedConfigText;
    return true;
}

}  // namespace demopeer
