/*
 * Pins the message id table and the name lookups to fixed values. The first test walks the table
 * itself, while the others call the lookup functions with known and unknown inputs. Those lookups
 * search by id and need the ascending order checked first, so a disordered table can make later
 * tests fail as well.
 */
#include "messages/MessageIds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "messages/MessageIdConstants.h"

namespace {

TEST(MessageIds, TableIsCompleteSortedAndUnique) {
    // An exact count: adding or removing a message in the id list means changing this number too.
    EXPECT_EQ(zrmsgids::kMessageIdCount, 1507u);
    std::set<std::string> names;
    for (size_t i = 0; i < zrmsgids::kMessageIdCount; ++i) {
        // The first entry has no predecessor, and i - 1 would wrap around at zero.
        if (i) {
            // Strictly less, so a repeated id fails as well as a wrong order.
            EXPECT_LT(zrmsgids::kMessageIds[i - 1].id, zrmsgids::kMessageIds[i].id);
        }
        EXPECT_TRUE(names.insert(zrmsgids::kMessageIds[i].name).second) << zrmsgids::kMessageIds[i].name;
    }
}

TEST(MessageIds, Names) {
    // Id 0 is a real entry, while 1 is expected to be absent and give an empty name.
    const std::pair<int32_t, const char*> cases[] = {
        {1601005, "MSG_C2MS_ACT_TURN"},
        {1601001, "MSG_C2MS_ACT_PURSUEHIT"},
        {1700000, "MSG_MS2C"},
        {0, "MSG_FAIL"},
        {1, ""},
        {600001, "MSG_GS2C_PONG"},
        {500001, "MSG_C2GS_PING"},
        {1707001, "MSG_MS2C_DATA_PACKAGE"},
        {501013, "MSG_C2GS_UPDATE_ITEMBASE"},
        {1703279, "MSG_MS2C_PLAY_EFFECT"},
        {1602126, "MSG_C2MS_NORML_USER_STATE_INFO"},
        {1801021, "MSG_MSSELF_ACT_81"},
        {1601000, "MSG_C2MS_ACT"},
        {2202014, "MSG_AID_WS_ONLINE_MSG"},
        {1703349, "MSG_MS2C_NORMAL_FILTER_MSG"},
    };
    for (const auto& [id, name] : cases) EXPECT_STREQ(GetMessageName(id), name) << id;
    // These constants come from a separate expansion of the id list, not from the table.
    EXPECT_EQ(MSG_MS2C_ACT_WALK, 1702010);
    EXPECT_EQ(MSG_C2MS_NORMAL_SCTIMESYNC, 1602153);
}

TEST(MessageIds, Descriptions) {
    const std::pair<int32_t, const char*> cases[] = {
        {0, "无效消息"},
        {1801022, "(飞行-同MSG_MSSELF_ACT_FLYAXE)"},
        {1701001, "客户端加速状态正常"},
        {1701034, "技能铭文 - 激活"},
        {2101001, "密码验证"},
        {2102001, "密码验证/重定向"},
        {2102002, "列表数据"},
        {2102003, "文件数据"},
        {1708000, "测试指令"},
        {1600000, "GameClient-->GateServer-->MapServer"},
        {201000, "实际由LoginServer发出LoginGate中转"},
        {12345678, ""},
    };
    for (const auto& [id, text] : cases) EXPECT_STREQ(GetMessageDescription(id), text) << id;
}

TEST(MessageIds, MoneyAndMonsterNames) {
    EXPECT_STREQ(GetMoneyTypeName(2), "金币");
    EXPECT_STREQ(GetMoneyTypeName(11), "(MONEY_TYPE_COUNT)");
    // Index 11 is the last entry, so 12 is the first value out of range.
    EXPECT_STREQ(GetMoneyTypeName(12), "");
    EXPECT_STREQ(GetMonsterKindName(2), "boss");
    EXPECT_STREQ(GetMonsterKindName(5), "(EMT_MAX)");
    EXPECT_STREQ(GetMonsterKindName(6), "");
}

}  // namespace
