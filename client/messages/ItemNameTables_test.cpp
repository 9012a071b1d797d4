#include "messages/ItemNameTables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(ItemNameTables, ItemTypeNamesAndTexts) {
    struct Row {
        const char* name;
        int32_t code;
    };
    const Row rows[] = {
        {"EIT_NORMAL", 0},       {"EIT_CONSUME", 1},     {"EIT_FBUJUK", 31},    {"EIT_SEALMARK", 42},
        {"EIT_EQUIP_EX", 43},    {"eit_normal", kUnknownItemCode},              {"", kUnknownItemCode},
        {"EIT_NORMAL ", kUnknownItemCode},               {"EIT_", kUnknownItemCode},
    };
    for (const Row& row : rows) EXPECT_EQ(GetEitCode(row.name), row.code) << row.name;
    EXPECT_EQ(GetEitCode(nullptr), kUnknownItemCode);

    // Every name maps back to its own code.
    for (int32_t code = 0; code < kItemTypeCount; ++code) EXPECT_EQ(GetEitCode(GetEitName(code)), code);

    struct Text {
        int32_t code;
        std::string text;
    };
    const Text texts[] = {
        {0, "普通"}, {31, "时装 物品 毒符等"}, {40, "铭文(镶嵌物)"}, {43, "扩展装备"}, {-1, ""}, {44, ""},
    };
    for (const Text& t : texts) EXPECT_EQ(GetEitText(t.code), t.text) << t.code;
    EXPECT_STREQ(GetEitName(44), "");
    EXPECT_STREQ(GetEitName(-1), "");
}

TEST(ItemNameTables, AttributeNamesByCode) {
    struct Row {
        int32_t code;
        std::string name;
    };
    const Row rows[] = {
        {-2, ""},
        {-1, "EIAT_NONE"},
        {0, "EIAT_OVERLAY"},
        {22, "EIAT_ITEMLIMIT"},
        {23, ""},
        {255, ""},
        {256, "EIAT_GENDERCONDITION"},
        {365, "EIAT_BASE_WING_ID"},
        {539, "EIAT_EXPAND10"},
        {542, "EIAT_QIANLICHUANYIN"},
        {814, "EIAT_ANTI_POISON"},
        {815, ""},
        {818, "EIAT_UNPARALYSISPER"},
        {907, "EIAT_DAMADDVAL_EXCEPT_FOR_PLAYER"},
        {1026, "EIAT_MOVE"},
        {1066, "EIAT_LIGHT"},
        {2048, "EIAT_STRENGTHENSLAVE"},
        {3071, "EIAT_SCRIPT_USE_END"},
        {3072, "EIAT_HOLE"},
        {3182, "EIAT_ATTRIBUTE_GROUP10"},
        {5122, "EIAT_STRENGTHEN"},
        {5917, "EIAT_RESTRICT_REDUPER"},
        {9217, "EIAT_TRIGGER_DEF_STATUS_x1"},
        {9218, ""},
        {10258, "EIAT_EXBAG_SLOTCNT"},
        {11008, "EIAT_VUV_BASE"},
        {11062, "EIAT_VUV_InsuranceCurrency"},
        {11063, ""},
        {11263, ""},
        {11264, "EIAT_XXX"},
        {11265, ""},
        {65535, ""},
    };
    for (const Row& row : rows) EXPECT_EQ(GetEiatName(row.code), row.name) << row.code;
    EXPECT_STREQ(GetItemAttrTypeName(1026), "EIAT_MOVE");
}

TEST(ItemNameTables, AttributeNameTableHas470DistinctRowsAndAnExactInverse) {
    std::set<std::string> names;
    int rows = 0;
    for (int32_t code = -100; code <= 20000; ++code) {
        const std::string name = GetEiatName(code);
        if (name.empty()) continue;
        ++rows;
        EXPECT_EQ(name.rfind("EIAT_", 0), 0u) << code;
        names.insert(name);
        EXPECT_EQ(GetEiatCode(name), code) << name;
    }
    EXPECT_EQ(rows, kItemAttrNameCount);
    EXPECT_EQ(names.size(), size_t(kItemAttrNameCount));

    const char* unknown[] = {"", "EIAT_", "eiat_move", "EIAT_MOVE ", "EIAT_MOVE_1", "MOVE", "EIAT_ZZZ"};
    for (const char* name : unknown) EXPECT_EQ(GetEiatCode(name), kUnknownItemCode) << name;
    // A name with an embedded NUL is not the name before it.
    EXPECT_EQ(GetEiatCode(std::string_view("EIAT_MOVE\0x", 11)), kUnknownItemCode);
}

TEST(ItemNameTables, SkillNamesWithTheirByteCounts) {
    struct Row {
        int32_t id;
        std::string name;
    };
    const Row rows[] = {
        {1, "火球术"}, {52, "灵魂召唤术"}, {53, "未知技能"}, {90, "美杜莎之瞳（石化）"}, {118, "龙神之怒"},
        {199, "魔帝召唤"}, {201, "九阳神功"}, {0, "未知技能"}, {-1, "未知技能"}, {202, "未知技能"},
    };
    for (const Row& row : rows) EXPECT_EQ(GetSkillNameById(row.id), row.name) << row.id;
    EXPECT_EQ(GetSkillNameById(1).size(), 9u);
    EXPECT_EQ(GetSkillNameById(90).size(), 27u);
    EXPECT_EQ(GetSkillNameById(53).size(), 12u);
    int named = 0;
    for (int32_t id = -10; id < 1000; ++id)
        if (GetSkillNameById(id) != "未知技能") ++named;
    EXPECT_EQ(named, 98);
}
