#include "logic/ZRGuild.h"

#include <gtest/gtest.h>

#include <string>

#include "settings/ValueSystem.h"

namespace {

TEST(ZRGuild, ClearWarEndsTheWarStateOnly) {
    ZRGuild g;
    g.m_bGuildLoaded = true;
    g.m_bInWar = 1;
    g.m_strWarDefender = "守城行会";
    g.m_vecWarNames = {"攻城一", "攻城二"};
    g._clear_war();
    EXPECT_EQ(g.m_bInWar, 0);
    EXPECT_TRUE(g.m_strWarDefender.empty());
    EXPECT_TRUE(g.m_vecWarNames.empty());
    EXPECT_TRUE(g.m_bGuildLoaded);  // the rest of the service is left alone

    g._clear_war();  // a second call with nothing to clear changes nothing
    EXPECT_EQ(g.m_bInWar, 0);
    EXPECT_TRUE(g.m_vecWarNames.empty());
}

}  // namespace

TEST(ZRGuild, GuildChatKeepsTheNewest500LinesAndCountsThem) {
    ValueSystem values;
    ZRGuild guild;
    guild.AddGuildChat("");
    EXPECT_TRUE(guild.m_vecChatLines.empty());
    for (int i = 0; i < 501; ++i) guild.AddGuildChat("line " + std::to_string(i));
    ASSERT_EQ(guild.m_vecChatLines.size(), 500u);
    EXPECT_EQ(guild.m_vecChatLines.front(), "line 1");
    EXPECT_EQ(guild.m_vecChatLines.back(), "line 500");
    EXPECT_EQ(values.GetInt("TEMP-行会聊天长度"), 500);
}
