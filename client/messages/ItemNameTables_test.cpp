/*
 * Pins the item name tables and their text conversions to fixed values through the public lookups.
 * Sampled rows check particular names, texts and fallbacks, many of them beside a gap or at the
 * end of a table. Loops over whole code ranges check what samples cannot: row counts, distinct
 * names and agreement between a table and its inverse. The later tests go from exact attribute
 * names to numbered names and then to free column text, where the same input can give a different
 * result. The tests share no state and can run in any order.
 */
#include "messages/ItemNameTables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(ItemNameTables, ItemTypeNamesAndTexts) {
    struct Row {
        const char* name;
        int32_t code;
    };
    // The last rows are near misses: lower case, a trailing space and the bare prefix must fail,
    // so the lookup may neither fold case, trim nor match a prefix.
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
    // The expected text is a std::string, so this compares contents; two const char* operands
    // would compare addresses.
    for (const Text& t : texts) EXPECT_EQ(GetEitText(t.code), t.text) << t.code;
    EXPECT_STREQ(GetEitName(44), "");
    EXPECT_STREQ(GetEitName(-1), "");
}

TEST(ItemNameTables, AttributeNamesByCode) {
    struct Row {
        int32_t code;
        std::string name;
    };
    // Many rows sit at the edge of a gap, such as 22 and 23 or 11264 and 11265, so a table shifted
    // by one code shows up here.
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
    // The sweep runs past both ends of the table (-1 and 11264), so a stray row just outside them
    // would break the row count below.
    for (int32_t code = -100; code <= 20000; ++code) {
        const std::string name = GetEiatName(code);
        if (name.empty()) continue;
        ++rows;
        // rfind with start position 0 can match at the beginning alone, which makes it a prefix
        // test.
        EXPECT_EQ(name.rfind("EIAT_", 0), 0u) << code;
        names.insert(name);
        // Two codes sharing one name would fail here, since the name can map back to just one of
        // them.
        EXPECT_EQ(GetEiatCode(name), code) << name;
    }
    EXPECT_EQ(rows, kItemAttrNameCount);
    EXPECT_EQ(names.size(), size_t(kItemAttrNameCount));

    // EIAT_MOVE_1 is unknown because this lookup is exact; number suffixes belong to
    // AttrCodeFromName.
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
    // 53 is a gap inside the table, while 0, -1 and 202 lie outside the named ids; they all get
    // the same fallback text.
    const Row rows[] = {
        {1, "火球术"}, {52, "灵魂召唤术"}, {53, "未知技能"}, {90, "美杜莎之瞳（石化）"}, {118, "龙神之怒"},
        {199, "魔帝召唤"}, {201, "九阳神功"}, {0, "未知技能"}, {-1, "未知技能"}, {202, "未知技能"},
    };
    for (const Row& row : rows) EXPECT_EQ(GetSkillNameById(row.id), row.name) << row.id;
    // Sizes are UTF-8 bytes, not characters. Each character here takes 3 bytes, the full-width
    // brackets of skill 90 included: 3 characters give 9, 9 give 27, and the 4 of the fallback
    // give 12.
    EXPECT_EQ(GetSkillNameById(1).size(), 9u);
    EXPECT_EQ(GetSkillNameById(90).size(), 27u);
    EXPECT_EQ(GetSkillNameById(53).size(), 12u);
    int named = 0;
    for (int32_t id = -10; id < 1000; ++id)
        if (GetSkillNameById(id) != "未知技能") ++named;
    EXPECT_EQ(named, 98);
}

TEST(ItemNameTables, AttributeDisplayTexts) {
    struct Row {
        int32_t code;
        std::string text;
    };
    // Texts are not unique: 538 and 539 share one, so a text cannot be turned back into a code.
    const Row rows[] = {
        {-1, "(无)"},
        {0, "道具最大叠加数"},
        {18, "特殊称号-不能穿戴不能卸下"},
        {538, "扩展属性9"},
        {539, "扩展属性9"},
        {781, "体力回复"},
        {782, "体力回复"},
        {788, "内功伤害(必杀套)"},
        {790, "内功伤害(必杀套)"},
        {3841, "武器升级属性"},
        {3843, "武器升级属性"},
        {3844, "武器升级失败不破碎"},
        {7424, "（装备养成）"},
        {9716, "(被攻击触发状态开始结束)"},
        {10496, "声音特效-"},
        {10499, "声音特效-"},
        {11008, "VUV库属性-保留转换的原始属性"},
        {11062, "VUV库属性-保留转换的原始属性"},
        {11264, "待添加-新分类"},
        // Rows the tables of the status tooltip name.
        {768, "攻击"},
        {800, "增加暴击几率"},
        {1045, "无敌"},
        {23, ""},
        {11063, ""},
        {-2, ""},
    };
    for (const Row& row : rows) EXPECT_EQ(GetEiatText(row.code), row.text) << row.code;
    // Every row has a text; no code without a row has one.
    int texts = 0;
    for (int32_t code = -100; code <= 20000; ++code) {
        const bool named = *GetEiatName(code) != '\0';
        // Compares presence in both directions: a name without a text fails as does a text without
        // a name.
        EXPECT_EQ(named, *GetEiatText(code) != '\0') << code;
        texts += named ? 1 : 0;
    }
    // Without this count the loop above would also pass if both tables were empty.
    EXPECT_EQ(texts, kItemAttrNameCount);
}

TEST(ItemNameTables, ExactNameConversionKeepsSentinelsAndBothSpellings) {
    struct Row {
        std::string_view name;
        int32_t code;
    };
    // The overlap means that a code's range does not tell its group: EIAT_SKILL_SPECIAL (9984)
    // comes before EIAT_SKILL_TRIGGER_END (10228).
    const Row rows[] = {
        {"EIAT_NONE", -1},
        {"EIAT_OVERLAY", 0},
        {"EIAT_XXX", 11264},
        {"eiat_none", kUnknownItemCode},
        {"eiat_overlay", kUnknownItemCode},
        {"eiat_xxx", kUnknownItemCode},
        // The overlapping ranges keep their listed codes.
        {"EIAT_SKILL_TRIGGER", 9728},
        {"EIAT_SKILL_SPECIAL", 9984},
        {"EIAT_SKILL_TRIGGER_END", 10228},
        {"EIAT_SLAVE_BEGIN", 10240},
        {"EIAT_SKILL_SPECIAL_END", 10484},
        // 11008..11062 read in both spellings; the name of the code is the newer.
        {"EIAT_VUV_BASE", 11008},
        {"EIAT_YAV_BASE", 11008},
        {"EIAT_YAV_InsuranceCurrency", 11062},
        {"EIAT_YAV_Value17", 11047},
        {"EIAT_YAV_", kUnknownItemCode},
        {"EIAT_YAV_XXX", kUnknownItemCode},
    };
    for (const Row& row : rows) EXPECT_EQ(AttrCodeFromEnumName(row.name), row.code) << row.name;
    // The older spelling does not survive a round trip: EIAT_YAV_Value17 reads as 11047, which is
    // named EIAT_VUV_Value17.
    EXPECT_STREQ(GetEiatName(11008), "EIAT_VUV_BASE");
    EXPECT_STREQ(GetEiatName(11047), "EIAT_VUV_Value17");
    EXPECT_EQ(kUnknownItemCode, -9999999);
    // The same sentinel seen as unsigned: 2^32 - 9999999 = 4284967297.
    EXPECT_EQ(static_cast<uint32_t>(kUnknownItemCode), 0xFF676981u);
    EXPECT_EQ(GetEiatCode("EIAT_ZODIAC"), 4608);
}

TEST(ItemNameTables, NumberedNameConversion) {
    struct Row {
        std::string_view name;
        int32_t code;
    };
    // 5 + 123 = 128 bytes, one more than kMaxAttrBaseNameBytes allows.
    const std::string longBase = "EIAT_" + std::string(123, 'A');  // 128 bytes before "_1"
    // EIAT_ZODIAC is 4608 = 18 * 256, so suffix 3 gives 4611. EIAT_DURA passes as an exact name,
    // but its code 7 cannot carry a suffix, and neither can EIAT_NONE with -1.
    const Row rows[] = {
        {"EIAT_ZODIAC_3", 4611},
        {"EIAT_SKILL_POWER_12", 7692},
        {"EIAT_DURA", 7},
        {"EIAT_DURA_2", kUnknownItemCode},   // 7 is not a multiple of 256
        {"EIAT_ZODIAC_0", kUnknownItemCode},
        {"EIAT_ZODIAC_", kUnknownItemCode},
        {"EIAT_ZODIAC_x1", kUnknownItemCode},
        {"EIAT_ZODIAC_1x", kUnknownItemCode},
        {"EIAT_ZODIAC_+1", kUnknownItemCode},
        {"EIAT_OVERLAY_5", 5},               // 0 is a multiple of 256
        {"EIAT_NONE_1", kUnknownItemCode},
        {"ZODIAC_3", kUnknownItemCode},
        {"EIAT_RESTRICT3", kUnknownItemCode},
        // A huge number saturates instead of wrapping.
        {"EIAT_ZODIAC_99999999999999999999", 2147483647},
    };
    for (const Row& row : rows) EXPECT_EQ(AttrCodeFromName(row.name), row.code) << row.name;
    // The concatenated string is a temporary that lives until the end of this statement, long
    // enough for the string_view parameter.
    EXPECT_EQ(AttrCodeFromName(longBase + "_1"), kUnknownItemCode);
    EXPECT_EQ(GetEiatCodeWithSuffix("EIAT_ZODIAC_12"), 4620);
}

TEST(ItemNameTables, AttributeColumnTextConversion) {
    struct Row {
        std::string_view text;
        int32_t code;
    };
    // Glued digits skip the multiple-of-256 rule: EIAT_BIND2 gives 6, while EIAT_BIND_2 is
    // refused. EIAT_RESTRICT3 is accepted here although AttrCodeFromName rejects it. A lone sign
    // reads as 0, not as -1. The lower bound is written as -2147483647 - 1 because 2147483648 does
    // not fit a 32-bit int.
    const Row rows[] = {
        {"", -1},
        {"-5", -5},
        {"+7", 7},
        {"12abc", 12},
        {"12", 12},
        {"-", 0},
        {"EIAT_RESTRICT3", 5891},
        {"EIAT_SKILL_POWER12", 7692},
        {"EIAT_BIND2", 6},
        {"EIAT_BIND_2", -1},
        {"EIAT_DURA", 7},
        {"EIAT_ZODIAC_3", 4611},
        {"FOO7", -1},
        {"FOO", -1},
        {"eiat_dura", -1},
        // Decimal text saturates at 32 bits instead of overflowing.
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
        {"EIAT_XXX99999999999", 2147483647},
    };
    for (const Row& row : rows) EXPECT_EQ(AttrCodeFromText(row.text), row.code) << row.text;
    // A failed name yields -1 here, not kUnknownItemCode, so callers cannot tell it from an empty
    // column or EIAT_NONE.
    EXPECT_EQ(ParseItemAttrType("EIAT_DURA_2"), -1);
    EXPECT_EQ(ParseLeadingInt32("  42x"), 42);
    EXPECT_EQ(ParseLeadingInt32("x"), 0);
}

TEST(ItemNameTables, CodesThatStayWithAZeroValue) {
    // Both lists hold neighbours on either side of a boundary: 1792 and 1795 stay with a zero
    // value, 1791 and 1796 do not.
    const int32_t keep[] = {7, 16, 522, 542, 1024, 1025, 1030, 1037, 1040, 1042, 1045, 1047,
                            1536, 1540, 1792, 1795, 2304, 2561, 2562, 2816};
    for (int32_t code : keep) EXPECT_FALSE(AttrNeedsValue(code)) << code;
    const int32_t need[] = {-1, 0, 8, 521, 1026, 1036, 1043, 1046, 1541, 1791, 1796, 2560, 2563, 2817};
    for (int32_t code : need) EXPECT_TRUE(AttrNeedsValue(code)) << code;
}
