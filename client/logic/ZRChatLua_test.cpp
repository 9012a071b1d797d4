#include "logic/ZRChatLua.h"

#include <gtest/gtest.h>

namespace {

TEST(ZRChatLua, ClearChatMsgRemovesEveryTargetAndItsEntries) {
    ZRChatLua chat;
    chat.ClearChatMsg();  // empty map: nothing to do
    EXPECT_TRUE(chat.m_mapTargets.empty());

    ZRChatEntry entry;
    entry.strText = "你好";
    chat.m_mapTargets["乙"] = {};
    chat.m_mapTargets["甲"] = {entry, entry};
    chat.m_mapTargets[""] = {entry};
    chat.ClearChatMsg();
    EXPECT_TRUE(chat.m_mapTargets.empty());

    // The service keeps working after a clear.
    chat.m_mapTargets["丙"] = {};
    EXPECT_EQ(chat.m_mapTargets.begin()->first, "丙");
}

}  // namespace
