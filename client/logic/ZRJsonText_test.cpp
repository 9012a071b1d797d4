#include "logic/ZRJsonText.h"

#include <gtest/gtest.h>

#include "core/ZRRoleText.h"
#include "core/ZRText.h"

TEST(TradeTextHelpers, Utf8CheckAndJobNames) {
    const struct {
        std::string bytes;
        int32_t result;
    } cases[] = {
        {"", 1},
        {"abc", 1},
        {"铁剑", 2},
        {"\xE9\x93", 0},           // cut short
        {"\x80" "a", 0},           // continuation without a lead
        {"\xC3\x28", 0},           // lead without its continuation
        {"\xFC\x80\x80\x80\x80\x80", 2},  // the old six-byte form counts
        {"\xFF\x80\x80\x80\x80", 2},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckUtf8Text(c.bytes), c.result) << c.bytes.size();
    EXPECT_EQ(CheckUtf8Text(nullptr, 0), 1);
    const struct {
        int32_t job;
        const char* name;
    } jobs[] = {{0, "战士"}, {1, "法师"}, {2, "道士"}, {99, "无职业"}, {3, ""}, {-1, ""}};
    for (const auto& j : jobs) EXPECT_EQ(GetJobName(j.job), j.name);
}

TEST(TradeTextHelpers, JsonSetTextConvertsAndDropsBrokenText) {
    nlohmann::json object;
    JsonSetText(object, "成员名", Utf8ToGbk("演示玩家"));
    EXPECT_EQ(object["成员名"], "演示玩家");
    // Bytes that convert to no valid text become the empty string.
    JsonSetText(object, "玩家名", std::string("\xFF\xFF\x81", 3));
    EXPECT_TRUE(object["玩家名"].is_string());
    EXPECT_NO_THROW((void)object.dump());
    // Not an object: the value stays unset, nothing throws.
    nlohmann::json list = nlohmann::json::array();
    EXPECT_NO_THROW(JsonSetGbkText(list, "行会名", "x"));
    EXPECT_TRUE(list.empty());
}
