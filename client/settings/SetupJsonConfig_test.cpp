/*
 * These tests feed JSON texts and files to the setup record and check the stored fields, the log
 * lines and the text written back. The first tests call FromJson and ToJson on a bare
 * SetupJsonConfig. The last three go through ZRSettings::LoadSetupJson with a file in a fixture
 * root, and so also cover the message boxes and the values derived from the record. A load lays
 * its values over what the record already holds, so a second load in a test depends on the first.
 * The dialog image offsets are a global, which the test that changes them resets itself.
 */
#include "settings/SetupJsonConfig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "core/ZRFile.h"
#include "engine/CCFileUtils.h"
#include "engine/CCLog.h"
#include "settings/ZRSettings.h"
#include "testing/FixtureRoot.h"
#include "testing/LogCapture.h"
#include "testing/MessageBoxRecorder.h"

namespace {
using nlohmann::json;

using zrtest::LogCapture;

// A resource root on the search path for the loaders of one test.
struct RootOnSearchPath {
    zrtest::FixtureRoot root;
    std::vector<std::string> saved;
    RootOnSearchPath() {
        // The old list has to be read before setSearchPaths replaces it, or the destructor would
        // have nothing to restore.
        auto* fu = cocos2d::FileUtils::getInstance();
        saved = fu->getOriginalSearchPaths();
        fu->setSearchPaths({root.root()});
    }
    // A destructor's body runs before the members are destroyed, so the fixture root is off the
    // search path by the time its own destructor runs.
    ~RootOnSearchPath() { cocos2d::FileUtils::getInstance()->setSearchPaths(saved); }
};

TEST(SetupJson, EmptyObjectLogsEveryGroupAndKeyAndKeepsDefaults) {
    // The capture is created before the first load and spans both FromJson calls below, so the
    // hasLine checks further down see the lines of either one.
    LogCapture log;
    SetupJsonConfig cfg;
    // An empty object still counts as a successful load. The 25 absent groups and 253 absent keys
    // only show up in the log, 278 lines in all.
    EXPECT_TRUE(cfg.FromJson(json::parse("{}")));
    // The keys the client names itself are optional: no line when absent.
    EXPECT_EQ(log.countPrefix("未加载到配置："), 25u + 253u);
    // The names are checked one by one as well, because the total would still match if an optional
    // key were logged and a required one were missed.
    for (const char* own : {"auto_recycle", "extend_page_max", "multi_bag", "pickup_when_full", "send_player_config",
                            "gate_password", "close_on_refresh", "show_hidden", "damage_log", "use_confirm_money",
                            "potion_interval", "pickup_kind1", "book_no_ask"})
        EXPECT_FALSE(log.hasLine(std::string("未加载到配置：") + own)) << own;
    // The item-use settings: no cost asked, potions 1000 ms apart, kind-1 items
    // picked up, skill books practised after asking, unless the file says otherwise.
    EXPECT_TRUE(cfg.bag.use_confirm_money.empty());
    EXPECT_EQ(cfg.bag.potion_interval, 1000u);
    EXPECT_TRUE(cfg.bag.pickup_kind1);
    EXPECT_FALSE(cfg.skill.book_no_ask);
    EXPECT_TRUE(cfg.FromJson(json::parse(
        R"({"bag":{"use_confirm_money":[2,4],"potion_interval":600,"pickup_kind1":false},"skill":{"book_no_ask":true}})")));
    EXPECT_EQ(cfg.bag.use_confirm_money, (SjI32List{2, 4}));
    EXPECT_EQ(cfg.bag.potion_interval, 600u);
    EXPECT_FALSE(cfg.bag.pickup_kind1);
    EXPECT_TRUE(cfg.skill.book_no_ask);
    // A missing group is reported under its own name and then again for the keys inside it, which
    // is why level_enum and tips_item have lines too.
    EXPECT_TRUE(log.hasLine("未加载到配置：item_info"));
    EXPECT_TRUE(log.hasLine("未加载到配置：level_enum"));
    EXPECT_TRUE(log.hasLine("未加载到配置：tips_item"));
    EXPECT_EQ(cfg.item_info.level_enum, -1);
    // The second text has a bag group without this key, so the default has survived both a missing
    // group and a group that lacks the key.
    EXPECT_EQ(cfg.bag.btn_0_text, "整理");
    EXPECT_EQ(cfg.setup.cloud_password, kDefaultCloudPassword);
    EXPECT_EQ(cfg.setup.gate_password, kDefaultGatePassword);
    // Both links expect this very text when Setup.json names none: the cloud
    // start logs in to the resource server with the resource link's default.
    EXPECT_EQ(cfg.setup.gate_password, "Pelurdain");
    EXPECT_EQ(cfg.setup.cloud_password, "Pelurdain");
    // Both passwords start from the same text, so overriding one and reading the other shows that
    // they are separate fields.
    EXPECT_TRUE(cfg.FromJson(json::parse(R"({"setup":{"gate_password":"gate-9ch"}})")));
    EXPECT_EQ(cfg.setup.gate_password, "gate-9ch");
    EXPECT_EQ(cfg.setup.cloud_password, kDefaultCloudPassword);
}

TEST(SetupJson, WrappedValuesAndWrappedGroup) {
    SetupJsonConfig cfg;
    // A group and a key may each be wrapped in an object with a "value" member. Here level_enum is
    // unwrapped twice to reach 3, and the "note" beside it is ignored.
    cfg.FromJson(json::parse(R"({"item_info":{"value":{"level_enum":{"value":3,"note":"x"}}},
                                  "bag":{"btn_0_text":{"comment":"only"}}})"));
    EXPECT_EQ(cfg.item_info.level_enum, 3);
    EXPECT_EQ(cfg.bag.btn_0_text, "整理");  // an object without "value" is no string
}

TEST(SetupJson, ConversionRules) {
    struct Case {
        // Key and value pairs without the surrounding braces, which are added when the text is put
        // together in the loop.
        std::string member;
        int colorDigit;
        int levelEnum;
    };
    // Numbers are cut toward zero and then wrapped to the width of the field. In the byte, 300
    // becomes 300 - 256 = 44 and -1 becomes 255. In the 32-bit field, -2.9 becomes -2, true
    // becomes 1, and 4294967297, which is 2^32 + 1, becomes 1.
    const std::vector<Case> cases = {
        {R"("color_digit":300,"level_enum":-2.9)", 44, -2},
        {R"("color_digit":-1,"level_enum":true)", 255, 1},
        {R"("color_digit":2.9,"level_enum":4294967297)", 2, 1},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh record, so no case can pass on a value that the one before it
        // left behind.
        SetupJsonConfig cfg;
        cfg.FromJson(json::parse("{\"item_info\":{" + c.member + "}}"));
        EXPECT_EQ(cfg.item_info.color_digit, c.colorDigit) << c.member;
        EXPECT_EQ(cfg.item_info.level_enum, c.levelEnum) << c.member;
    }
}

TEST(SetupJson, TypeRefusalsKeepTheFieldAndLogOnce) {
    LogCapture log;
    SetupJsonConfig cfg;
    // Every value here has the wrong kind or size for its field: a number for a switch, null for a
    // text, seven texts where more are needed, a text for a list, a text for a number, and 1e300,
    // which is far beyond the range of a float.
    cfg.FromJson(json::parse(R"({"item_info":{"show_itembox":1,"description":null,
        "special_type_dec":["a","b","c","d","e","f","g"],"extend_attr":"x"},
        "ui_main":{"dt_talk_yellow":"12","close_on_refresh":"背包"},"map":{"point_size":1e300}})"));
    EXPECT_TRUE(cfg.item_info.show_itembox);
    EXPECT_EQ(cfg.item_info.description, "");
    // The first and last texts are both checked, because a short array must be refused before any
    // element is copied, not after the seven that are there.
    EXPECT_EQ(cfg.item_info.special_type_dec[0], "不可修理");
    EXPECT_EQ(cfg.item_info.special_type_dec[7], "传送后掉落");
    // A text holding digits is not read as a number, so the default of 12000 stays instead of
    // becoming 12.
    EXPECT_EQ(cfg.ui_main.dt_talk_yellow, 12000u);
    EXPECT_FLOAT_EQ(cfg.map.point_size, 4.0f);
    EXPECT_TRUE(cfg.ui_main.close_on_refresh.empty());  // a key of the client's own is refused all the same
    for (const char* key : {"show_itembox", "description", "special_type_dec", "extend_attr", "dt_talk_yellow",
                            "point_size", "close_on_refresh"}) {
        // The space after the key ends the name, so a longer key that begins with the same letters
        // is not counted.
        EXPECT_EQ(log.countPrefix(std::string("配置取值失败：") + key + " "), 1u) << key;
    }
}

TEST(SetupJson, ArraysAndLists) {
    SetupJsonConfig cfg;
    // The list starts with an entry so that the empty array below is seen to clear it. An empty
    // list is a value, not a missing key.
    cfg.item_info.extend_attr = {"old"};
    // Surplus elements are dropped where too few would be refused, so [5,-6,7] fills the two
    // offsets with 5 and -6. Array elements follow the same wrapping as single numbers: 300 is
    // stored as 44 and -1 as 255.
    cfg.FromJson(json::parse(R"({"item_info":{"special_type_dec":["1","2","3","4","5","6","7","8","9"],
        "extend_attr":[]},"mail":{"enable_send_money":[true,true,true,true,true,true,true,true,true,true,true]},
        "scene":{"game_rgb":[1,2,300]},"name_color":{"auto_change":[1,-1]},"bag":{"btn_1_offset":[5,-6,7]}})"));
    EXPECT_EQ(cfg.item_info.special_type_dec[7], "8");
    EXPECT_TRUE(cfg.item_info.extend_attr.empty());
    EXPECT_TRUE(cfg.mail.enable_send_money[0]);
    EXPECT_EQ(cfg.scene.game_rgb[2], 44);
    EXPECT_EQ(cfg.name_color.auto_change, (SjU8List{1, 255}));
    EXPECT_EQ(cfg.bag.btn_1_offset, (SjI32x2{5, -6}));
}

TEST(SetupJson, TipsItemRowsOfFourTexts) {
    SetupJsonConfig cfg;
    EXPECT_TRUE(cfg.item_info.tips_item.empty());
    cfg.FromJson(json::parse(R"({"item_info":{"tips_item":[["#ffffff","品级","","普通"],["#00ff00","品级","x","精良"]]}})"));
    ASSERT_EQ(cfg.item_info.tips_item.size(), 2u);
    EXPECT_EQ(cfg.item_info.tips_item[1], (std::array<std::string, 4>{"#00ff00", "品级", "x", "精良"}));
    // A row of three texts refuses the whole key; the rows read before stay.
    LogCapture log;
    // The first row is well formed and differs from the stored one, so finding the old text at
    // [0][3] proves that nothing of a refused value is kept.
    cfg.FromJson(json::parse(R"({"item_info":{"tips_item":[["#ff0000","a","b","c"],["#ff0000","a","b"]]}})"));
    EXPECT_EQ(cfg.item_info.tips_item.size(), 2u);
    EXPECT_EQ(cfg.item_info.tips_item[0][3], "普通");
    EXPECT_EQ(log.countPrefix("配置取值失败：tips_item "), 1u);
    json doc;
    cfg.ToJson(doc);
    EXPECT_EQ(doc["item_info"]["tips_item"][1], json({"#00ff00", "品级", "x", "精良"}));
}

TEST(SetupJson, GroupOfWrongKindReportsEachKey) {
    LogCapture log;
    SetupJsonConfig cfg;
    // Both groups are present but are not objects. Their required keys are reported as if absent,
    // while the group name is not, and gate_password stays silent because it is optional.
    cfg.FromJson(json::parse(R"({"task":5,"setup":"x"})"));
    EXPECT_TRUE(log.hasLine("未加载到配置：disable_out"));
    EXPECT_TRUE(log.hasLine("未加载到配置：show_btn"));
    EXPECT_FALSE(log.hasLine("未加载到配置：task"));
    EXPECT_TRUE(log.hasLine("未加载到配置：cloud_password"));
    EXPECT_FALSE(log.hasLine("未加载到配置：gate_password"));
}

TEST(SetupJson, ToJsonOfDefaults) {
    SetupJsonConfig cfg;
    json doc;
    cfg.ToJson(doc);
    // The size is checked before any doc["..."] below, because operator[] on a non-const json
    // object inserts a key that is missing.
    ASSERT_EQ(doc.size(), 25u);
    EXPECT_EQ(doc["scene"]["desc_hlzs"], json(std::vector<std::string>(20)));
    EXPECT_EQ(doc["task"]["disable_out"], json({"3", "d401"}));
    EXPECT_EQ(doc["map"]["point_size"], json(4.0));
    EXPECT_EQ(doc["bag"]["btn_0_text"], json("整理"));
    EXPECT_EQ(doc["scene"]["desc_kill"], json("身在江湖已斩杀[{}]人\n"));
    EXPECT_EQ(doc["ui_main"]["menubar_btns"].size(), 9u);
    // The library compares an integer and a real number of the same value as equal, so the integer
    // kind needs a check of its own.
    EXPECT_TRUE(doc["item_info"]["level_enum"].is_number_integer());
    const std::string text = cfg.ToJsonText();
    // The default desc_kill ends in a line break, which JSON writes as a backslash and an n. The
    // text can therefore stay on a single line.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_NE(text.find("\"btn_0_text\":\"整理\""), std::string::npos);
    EXPECT_LT(text.find("\"actor\""), text.find("\"bag\""));  // names in byte order
    // The text read back gives the same record.
    SetupJsonConfig back;
    // One field is changed first, so the comparison fails unless reading the text really
    // overwrites it.
    back.bag.btn_0_text = "changed";
    back.FromJson(json::parse(text));
    json again;
    back.ToJson(again);
    EXPECT_EQ(again, doc);
}

TEST(SetupJson, LoadFromFileOverlaysBomAndOffsetSwitch) {
    RootOnSearchPath fixture;
    zrtest::MessageBoxRecorder boxes;
    ZRSettings settings;
    // The offsets are global and outlive any ZRSettings, so the test starts from the defaults
    // whatever ran before it.
    g_ScriptDlgImageBase = ScriptDlgImageBase{};
    // The three bytes before the brace are the UTF-8 byte order mark, which the load has to skip
    // because it is not part of the JSON text. The offset_version of 1014 brings in the image
    // offsets checked below.
    fixture.root.add("Config/Setup.json",
                     "\xEF\xBB\xBF{\"bag\":{\"btn_0_text\":\"A\"},\"script\":{\"offset_version\":1014},"
                     "\"ui_main\":{\"skip_notice\":true}}");
    ASSERT_TRUE(settings.LoadSetupJson());
    EXPECT_EQ(settings.m_setupJson.bag.btn_0_text, "A");
    EXPECT_TRUE(settings.m_setupJson.ui_main.skip_notice);  // the login notice's switch
    EXPECT_EQ(g_ScriptDlgImageBase.img, (SjI32x2{18, 0}));
    EXPECT_EQ(g_ScriptDlgImageBase.imgex, (SjI32x2{3, 3}));
    EXPECT_EQ(g_ScriptDlgImageBase.playimg, (SjI32x2{-11, -1}));
    fixture.root.add("Config/Setup.json", "{\"script\":{\"offset_version\":0}}");
    // The file was rewritten under the same name, so cached entries are dropped before it is
    // loaded again.
    cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    ASSERT_TRUE(settings.LoadSetupJson());
    EXPECT_EQ(settings.m_setupJson.bag.btn_0_text, "A");  // kept from the first file
    EXPECT_EQ(g_ScriptDlgImageBase.img, (SjI32x2{18, 0}));  // never switched back
    EXPECT_EQ(boxes.count(), 0u);
    // Puts the global back so that later tests in the same process do not see the switched
    // offsets.
    g_ScriptDlgImageBase = ScriptDlgImageBase{};
}

TEST(SetupJson, UnreadableFileLeavesRecordAndFails) {
    RootOnSearchPath fixture;
    LogCapture log;
    zrtest::MessageBoxRecorder boxes;
    ZRSettings settings;
    // A value that is not the default shows that a failed load neither changes the record nor
    // resets it.
    settings.m_setupJson.bag.btn_0_text = "kept";
    EXPECT_FALSE(settings.LoadSetupJson());
    EXPECT_TRUE(log.hasLine("Config/Setup.json 解析失败！"));
    EXPECT_EQ(boxes.count(), 1u);
    // This text breaks off after the key, so the file is found but cannot be parsed. The box count
    // runs on from the missing file, hence 2 below.
    fixture.root.add("Config/Setup.json", "{\"bag\":");
    cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    EXPECT_FALSE(settings.LoadSetupJson());
    EXPECT_EQ(boxes.count(), 2u);
    EXPECT_EQ(settings.m_setupJson.bag.btn_0_text, "kept");
}
TEST(SetupJson, EveryLoadRebuildsThePlayersDisplayRecord) {
    RootOnSearchPath fixture;
    zrtest::MessageBoxRecorder boxes;
    ZRSettings settings;
    // Values that could be mixed up differ from each other, such as 11, 12 and 13 for the dresses
    // and 1 to 6 for the name colours, so a field filled from the wrong key shows up.
    fixture.root.add("Config/Setup.json", R"({
        "skill": {"rush_frm_change": 2, "rush_show_afterimage": false},
        "effect": {"bubble_id": 905},
        "simple_show": {"zhan": 11, "zhan_weapon": 21, "fa": 12, "fa_weapon": 22, "dao": 13, "dao_weapon": 23,
                        "must_buyi": true, "mode": 1},
        "scene": {"y_name_player": -30.4, "title_offset": 55, "y_hp_txt": 28.6, "name_force_show": ["王者"],
                  "name_force_show_effect": 6040, "desc_kill": "杀{}", "show_kill_count": true,
                  "desc_death": "死{}", "show_death_count": false, "show_special_title": true,
                  "desc_hljs": ["", "火一"], "desc_tssl": ["", "神一"], "desc_hlzs": ["", "转一"],
                  "guild_title": "[{}]", "show_guild_title": true, "show_green_point": true,
                  "hero_arrow": 2, "hero_arrow_effect": 6020},
        "name_color": {"war": 1, "attack": 2, "pk1": 3, "war_enemy": 4, "war_friend": 5, "pk2": 6}
    })");
    ASSERT_TRUE(settings.LoadSetupJson());
    const HumanDisplaySettings& d = settings.m_humanDisplay;
    struct Row {
        const char* what;
        int64_t got, want;
    };
    // The real offsets are rounded to the nearest integer here: -30.4 gives -30 and 28.6 gives 29,
    // where cutting off the fraction would give 28. Switches are compared as 0 or 1 so that one
    // table can hold every kind of field.
    const Row rows[] = {
        {"rush frames", d.m_nRushFramesPerCell, 2},
        {"rush afterimage", d.m_bRushAfterimage, 0},
        {"status effect", d.m_nStatusEffectId, 905},
        {"warrior dress", d.m_SimpleLooks[0].dress, 11},
        {"mage weapon", d.m_SimpleLooks[1].weapon, 22},
        {"taoist dress", d.m_SimpleLooks[2].dress, 13},
        {"force", d.m_bSimpleLookForce, 1},
        {"fallback", d.m_bSimpleLookFallback, 1},
        {"name offset", d.m_nNameLabelOffsetY, -30},
        {"title offset", d.m_nTitleImageOffsetY, 55},
        {"health offset", d.m_nHealthNumberOffsetY, 29},
        {"special effect", d.m_nSpecialTitleEffect, 6040},
        {"kill line", d.m_bValuedLine1, 1},
        {"death line", d.m_bValuedLine2, 0},
        {"honour", d.m_bHonourLines, 1},
        {"guild pattern", d.m_bGuildPattern, 1},
        {"green point", d.m_bGreenPoint, 1},
        {"aura mode", d.m_nHeroAuraMode, 2},
        {"aura effect", d.m_nHeroAuraEffect, 6020},
        {"normal", d.m_nColorNormal, 1},
        {"gray", d.m_nColorGray, 2},
        {"pk1", d.m_nColorPk1, 3},
        {"enemy guild", d.m_nColorEnemyGuild, 4},
        {"own guild", d.m_nColorOwnGuild, 5},
        {"red", d.m_nColorRed, 6},
    };
    for (const Row& row : rows) EXPECT_EQ(row.got, row.want) << row.what;
    EXPECT_EQ(d.m_SpecialTitles, std::vector<std::string>{"王者"});
    EXPECT_EQ(d.m_strValuedPattern1, "杀{}");
    EXPECT_EQ(d.m_strGuildPattern, "[{}]");
    // The first text of each list is empty, so index 1 is the one that tells the lists apart.
    // Their order is desc_hljs, desc_tssl, desc_hlzs.
    EXPECT_EQ(d.m_HonourTexts[0][1], "火一");
    EXPECT_EQ(d.m_HonourTexts[1][1], "神一");
    EXPECT_EQ(d.m_HonourTexts[2][1], "转一");

    // A later file without the groups keeps what the first one gave.
    fixture.root.add("Config/Setup.json", R"({"bag":{}})");
    cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    ASSERT_TRUE(settings.LoadSetupJson());
    EXPECT_EQ(settings.m_humanDisplay.m_nHeroAuraEffect, 6020);
    EXPECT_EQ(settings.m_humanDisplay.m_nColorRed, 6);
    EXPECT_EQ(boxes.count(), 0u);
}
}  // namespace
