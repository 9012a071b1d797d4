// The demo server's guild answers, request by request.
#include <gtest/gtest.h>

#include "DemoPeerGuild.h"
#include "core/ZRText.h"
#include "messages/CBaseMessage.h"
#include "messages/MsgGuild.h"
#include "messages/MsgTrade.h"

namespace {

// Sends a request without a body through the peer's handler. It is copied byte by byte into a
// second message and its header parsed, so the handler sees it as if it had been received. The
// handler's result is dropped; the tests judge by the replies.
std::vector<demopeer::SocialMessage> GuildAnswers(int32_t id) {
    CBaseMessage written(id);
    CBaseMessage in;
    in.Assign(written.GetData(), written.GetLength());
    in.ParseHeader();
    std::vector<demopeer::SocialMessage> out;
    demopeer::GuildRequestReplies(in, out);
    return out;
}

// Makes a reply readable again. The order matters: bytes first, then the header, then the step to
// the body, where the caller's reads begin.
void GuildAnswerMessage(const demopeer::SocialMessage& m, CBaseMessage& message) {
    message.Assign(m.bytes.data(), static_cast<int32_t>(m.bytes.size()));
    message.ParseHeader();
    message.SeekToBody();
}

}  // namespace

TEST(DemoPeerGuild, EachGuildRequestGetsItsAnswer) {
    // A null line marks an id that must bring no reply at all, here 1602079.
    const std::pair<int32_t, const char*> cases[] = {{1602078, "peer 1703142"}, {1602082, "peer 1703146"},
                                                     {1602086, "peer 1703257"}, {1602097, "peer 1703150"},
                                                     {1602101, "peer 1703156"}, {1602079, nullptr}};
    for (const auto& [request, line] : cases) {
        const auto out = GuildAnswers(request);
        if (line == nullptr) {
            EXPECT_TRUE(out.empty()) << request;
            continue;
        }
        ASSERT_EQ(out.size(), 1u) << request;
        EXPECT_EQ(out[0].line, line);
    }

    CBaseMessage message;
    GuildAnswerMessage(GuildAnswers(1602082)[0], message);
    CMSG_MS_GUILDHOME home;
    home.Read(message);
    EXPECT_EQ(GbkToUtf8(home.m_home.m_strHead[0]), demopeer::kDemoGuild);
    EXPECT_EQ(home.m_home.m_anValues[0], 2);
    // The line break must survive the encoding and the message's write and read, or the notice
    // would lose its second line.
    EXPECT_NE(home.m_home.m_strTexts[6].find('\n'), std::string::npos);

    GuildAnswerMessage(GuildAnswers(1602086)[0], message);
    // Read by hand in the order the peer wrote them: the workshop, then the number of offers.
    EXPECT_EQ(message.ReadInt32(), demopeer::kDemoGuildWorkshop);
    EXPECT_EQ(message.ReadInt16(), 2);

    GuildAnswerMessage(GuildAnswers(1602097)[0], message);
    CMSG_MS_GUILDMEMBER members;
    members.Read(message);
    ASSERT_EQ(members.m_vecMembers.size(), 4u);
    EXPECT_EQ(members.m_vecMembers[0].nRankID, 0);
    // A Chinese name that has passed through the fixed-size GBK field must come back whole.
    EXPECT_EQ(GbkToUtf8(members.m_vecMembers[2].PlayerName()), "演示成员甲");
}
