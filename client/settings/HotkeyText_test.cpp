/*
 * Checks the hot-key data from single combinations up to whole tables. The plain tests cover text,
 * JSON and matching in memory. The HotkeyFileTest cases write a default key file into a temporary
 * directory, load it through the engine's file lookup and then query the tables. The fixture
 * changes process-wide state (search paths, log hook, option provider) and puts it back after each
 * test.
 */
#include "settings/HotkeyText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "engine/CCFileUtils.h"
#include "engine/CCLog.h"
#include "testing/TempDir.h"

namespace {

// The code comes first here but last in HotkeyCombo, so a plain key needs one argument: Key(65) is
// "A" without modifiers.
HotkeyCombo Key(int code, bool ctrl = false, bool alt = false, bool shift = false) {
    return HotkeyCombo{ctrl, alt, shift, code};
}

// Gives each test its own directory and empty tables. SetUp saves the search paths before
// replacing them, so TearDown can restore them.
struct HotkeyFileTest : ::testing::Test {
    zrtest::TempDir dir{"hotkeys"};
    std::vector<std::string> oldPaths;
    std::vector<std::string> logLines;
    HotkeyTables tables;
    void SetUp() override {
        auto* fu = cocos2d::FileUtils::getInstance();
        oldPaths = fu->getOriginalSearchPaths();
        fu->setSearchPaths({dir.path() + "/"});
        // Drops cached path lookups, so that a path found by an earlier test is not used in place
        // of this directory.
        fu->purgeCachedEntries();
        // The hook captures `this`, so it must be removed before the fixture is destroyed;
        // TearDown does that.
        cocos2d::setLogHook([this](const std::string& l) { logLines.push_back(l); });
    }
    void TearDown() override {
        cocos2d::setLogHook(nullptr);
        cocos2d::FileUtils::getInstance()->setSearchPaths(oldPaths);
        // The provider is global; one left installed would switch the flags on in later tests that
        // expect the option to be off.
        SetCustomHotkeyOptionProvider(nullptr);
    }
    // Searches for a part of the line, so text the logger puts around a message does not matter.
    bool Logged(const std::string& text) const {
        for (const auto& l : logLines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

// Covers the joints of the text: modifiers keep the order Ctrl, Alt, Shift, and both code -1 and
// the unnamed code 300 leave the key part empty.
TEST(HotkeyCombo, Text) {
    struct Case {
        HotkeyCombo combo;
        std::string text;
    };
    for (const Case& c : {Case{Key(116, true, false, true), "Ctrl + Shift + F5"},
                          {Key(-1, false, true), "Alt + "},
                          {Key(-1, true), "Ctrl + "},
                          {Key(65), "A"},
                          {Key(-1), ""},
                          {Key(300, false, false, true), "Shift + "},
                          {Key(65, true, true, true), "Ctrl + Alt + Shift + A"}}) {
        EXPECT_EQ(c.combo.ToText(), c.text);
    }
}

TEST(HotkeyCombo, JsonRoundTripAndUnnamedCodes) {
    HotkeyCombo c = Key(27, true, false, true);
    // The dump lists members by name, not in the order ToJson sets them, so "Alt" comes before
    // "Ctrl".
    EXPECT_EQ(c.ToJson().dump(), R"({"Alt":false,"Ctrl":true,"KeyCode":"ESC","Shift":true})");
    HotkeyCombo back;
    back.FromJson(c.ToJson());
    EXPECT_EQ(back, c);
    // Codes without a name write an empty name, which reads back as no key.
    for (int code : {-1, 3, 223, 1000}) {
        EXPECT_EQ(Key(code).ToJson()["KeyCode"], "") << code;
    }
    // Starts from a filled combination to show which old values survive: Ctrl stays, while the old
    // code 65 is replaced by -1.
    HotkeyCombo partial = Key(65, true);
    partial.FromJson(nlohmann::json::parse(R"({"Ctrl":1,"Shift":true})"));
    EXPECT_TRUE(partial.Ctrl);  // a number is not a boolean: kept
    EXPECT_TRUE(partial.Shift);
    EXPECT_EQ(partial.KeyCode, -1);  // missing name
}

TEST(HotkeyBinding, MatchesNeedsEnabledAndNonEmptyKey) {
    HotkeyBinding b;
    b.Keys = {Key(65), Key(-1)};
    EXPECT_TRUE(b.Matches(Key(65)));
    // Modifiers must be equal, not merely contained: Ctrl + A does not match a binding for A.
    EXPECT_FALSE(b.Matches(Key(65, true)));
    EXPECT_FALSE(b.Matches(Key(-1)));  // empty key never matches, even against an empty entry
    b.Enable = false;
    EXPECT_FALSE(b.Matches(Key(65)));
}

TEST(HotkeyBinding, SavedFormRoundTrip) {
    // A binding without keys is written with "Keys" as null and must come back with an empty list,
    // not with one empty combination.
    HotkeyBinding empty;
    empty.Dec = "技能";
    EXPECT_EQ(empty.ToJson().dump(), R"({"Dec":"技能","Enable":true,"Keys":null})");
    HotkeyBinding back;
    back.ReadSaved(empty.ToJson(), "1001");
    EXPECT_EQ(back.name, "1001");
    EXPECT_EQ(back.Dec, "技能");
    EXPECT_TRUE(back.Keys.empty());

    HotkeyBinding two;
    // Enable is true by default, so saving false proves that the flag is really read back.
    two.Enable = false;
    two.Keys = {Key(112, true), Key(49, false, false, true)};
    HotkeyBinding read;
    read.ReadSaved(two.ToJson(), "7");
    EXPECT_FALSE(read.Enable);
    ASSERT_EQ(read.Keys.size(), 2u);
    EXPECT_EQ(read.Keys[0], two.Keys[0]);
    EXPECT_EQ(read.Keys[1], two.Keys[1]);

    // "Keys" given as an object: its values count as elements.
    HotkeyBinding obj;
    // The lower-case name "x" gives code 88, so key names are read without regard to case.
    obj.ReadSaved(nlohmann::json::parse(R"({"Keys":{"a":{"KeyCode":"F1"},"b":{"KeyCode":"x","Alt":true}}})"), "9");
    ASSERT_EQ(obj.Keys.size(), 2u);
    EXPECT_EQ(obj.Keys[0], Key(112));
    EXPECT_EQ(obj.Keys[1], Key(88, false, true));
}

TEST_F(HotkeyFileTest, SlotDefaults) {
    // An empty object is enough for a successful load, so what the tables hold afterwards comes
    // from the built-in slot defaults.
    dir.write("Config/DefaultHotkeys.json", "{}");
    ASSERT_TRUE(LoadDefaultHotkeys(tables));
    const HotkeyBinding& q3 = tables.quickBarSlots[3];
    ASSERT_EQ(q3.Keys.size(), 2u);
    EXPECT_EQ(q3.Keys[0], Key(52));   // "4"
    EXPECT_EQ(q3.Keys[1], Key(100));  // "NUM 4"
    EXPECT_EQ(q3.name, "QuickBar3");
    EXPECT_EQ(q3.Dec, "快捷栏4");
    const HotkeyBinding& s0 = tables.skillSlots[0];
    ASSERT_EQ(s0.Keys.size(), 2u);
    EXPECT_EQ(s0.Keys[0], Key(112));
    EXPECT_EQ(s0.Keys[1], Key(112, false, false, true));
    EXPECT_EQ(s0.name, "Skill0");
    EXPECT_EQ(s0.Dec, "使用0号槽技能");
    ASSERT_EQ(tables.skillSlots[8].Keys.size(), 1u);
    // Slot 8 starts the Ctrl row again at F1: 112 + 8 - 8 = 112. It has one combination, where
    // slots 0-7 have two.
    EXPECT_EQ(tables.skillSlots[8].Keys[0], Key(112, true));
    EXPECT_EQ(tables.skillSlots[15].Keys[0], Key(119, true));
    EXPECT_EQ(tables.skillSlots[15].name, "Skill15");
}

TEST_F(HotkeyFileTest, DefaultTablesFromFile) {
    // Mixes key names in both cases, wrong member types, a disabled binding, debug entries and an
    // action shared by two tables, so one load covers these paths.
    dir.write("Config/DefaultHotkeys.json", R"({
      "ClientHotKeysKeyDown": {
        "zz_last": {"KeyCode": "esc", "Dec": "关闭"},
        "call_hero": {"Ctrl": true, "KeyCode": "Q", "Dec": "召唤"},
        "disabled": {"Enable": false, "KeyCode": "W"},
        "open_f12_setting_debug_old": {"KeyCode": "F11"},
        "bad_types": {"Ctrl": "yes", "Enable": 0, "KeyCode": 12, "Dec": 5},
        "minus": {"KeyCode": "-"},
        "shared": {"KeyCode": "K"}
      },
      "ClientHotKeysKeyUp": {"release": {"KeyCode": "unknown"}, "open_f12_setting_debug_new": {}},
      "ChatBoardHotKeys": {"shared": {"KeyCode": "k"}},
      "Other": 5
    })");
    ASSERT_TRUE(LoadDefaultHotkeys(tables));
    const auto& down = tables.ClientHotKeysKeyDown;
    // Seven members are given and the debug entry is skipped, which leaves six.
    ASSERT_EQ(down.size(), 6u);
    // Ascending member names.
    std::vector<std::string> names;
    for (const auto& b : down) names.push_back(b.name);
    EXPECT_EQ(names, (std::vector<std::string>{"bad_types", "call_hero", "disabled", "minus", "shared", "zz_last"}));
    EXPECT_EQ(down[0].Keys.size(), 1u);
    // In "bad_types" each member has the wrong type, so the defaults stay: no Ctrl, enabled, empty
    // text and no key.
    EXPECT_FALSE(down[0].Keys[0].Ctrl);
    EXPECT_EQ(down[0].Keys[0].KeyCode, -1);
    EXPECT_TRUE(down[0].Enable);
    EXPECT_EQ(down[0].Dec, "");
    EXPECT_EQ(down[1].Keys[0], Key(81, true));
    EXPECT_EQ(down[1].Dec, "召唤");
    // The name "-" is read as code 109.
    EXPECT_EQ(down[3].Keys[0].KeyCode, 109);
    EXPECT_EQ(down[5].Keys[0].KeyCode, 27);
    ASSERT_EQ(tables.ClientHotKeysKeyUp.size(), 1u);
    // An unknown key name keeps the binding but gives it code -1.
    EXPECT_EQ(tables.ClientHotKeysKeyUp[0].Keys[0].KeyCode, -1);
    ASSERT_EQ(tables.ChatBoardHotKeys.size(), 1u);

    // The same name from two tables is reported once; disabled bindings never match.
    const auto& found = FindHotkeyActions(tables, Key(75), true);
    // `found` refers to tables.foundActions, so it has to be checked before the next lookup
    // replaces its content.
    EXPECT_EQ(found, (std::set<std::string>{"shared"}));
    EXPECT_TRUE(FindHotkeyActions(tables, Key(75), false).empty());
    // Code 87 is W, bound only by the entry with "Enable" false, so it counts as free in both
    // lookups.
    EXPECT_TRUE(FindHotkeyActions(tables, Key(87), true).empty());
    EXPECT_FALSE(IsHotkeyBound(tables, Key(87)));
    EXPECT_EQ(FindHotkeyActions(tables, Key(52), false), (std::set<std::string>{"QuickBar3"}));
    EXPECT_EQ(FindHotkeyActions(tables, Key(112, false, false, true), true), (std::set<std::string>{"Skill0"}));
    EXPECT_TRUE(IsHotkeyBound(tables, Key(81, true)));
    // Q is bound only together with Ctrl, so plain Q is still free.
    EXPECT_FALSE(IsHotkeyBound(tables, Key(81)));
}

TEST_F(HotkeyFileTest, FailuresAndNonObjectTables) {
    struct Case {
        const char* text;  // nullptr: no file
        bool ok;
    };
    // The case without a file must come first, because each later case leaves its file in the
    // directory for the next one.
    for (const Case& c : {Case{nullptr, false}, {"not json", false}, {"[1,2]", false}, {"\"x\"", false},
                          {"null", true}, {R"({"ClientHotKeysKeyDown":[{"KeyCode":"A"}]})", true}}) {
        // Fresh tables for each case, since loading appends: reused ones would hold four keys in
        // quick-bar slot 0 after the second load.
        HotkeyTables t;
        logLines.clear();
        if (c.text) dir.write("Config/DefaultHotkeys.json", c.text);
        // Lets the engine look the path up again after the file was written or changed.
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
        EXPECT_EQ(LoadDefaultHotkeys(t), c.ok) << (c.text ? c.text : "(none)");
        EXPECT_EQ(Logged("客户端默认配置读取失败"), !c.ok) << (c.text ? c.text : "(none)");
        EXPECT_TRUE(t.ClientHotKeysKeyDown.empty());
        // The slot defaults stay even when the file fails.
        EXPECT_EQ(t.quickBarSlots[0].Keys.size(), 2u);
    }
}

TEST_F(HotkeyFileTest, CustomFlagsAndBoundCheck) {
    tables.F12KeyTable[0].combo = Key(112, true);            // Ctrl+F1
    tables.F12KeyTable[1].combo = Key(-1, false, true);       // Alt only
    // Guards the test KeyCode >= 0; with > 0 this entry would count as empty.
    tables.F12KeyTable[2].combo = Key(0);                     // key code 0 counts as a key
    RefreshCustomHotkeyFlags(tables);  // no option store: off
    for (const auto& e : tables.F12KeyTable) EXPECT_EQ(e.active, 0);
    // Inactive, yet the key counts as taken.
    EXPECT_TRUE(IsHotkeyBound(tables, Key(112, true)));

    SetCustomHotkeyOptionProvider([] { return true; });
    RefreshCustomHotkeyFlags(tables);
    EXPECT_EQ(tables.F12KeyTable[0].active, 1);
    EXPECT_EQ(tables.F12KeyTable[1].active, 1);
    EXPECT_EQ(tables.F12KeyTable[2].active, 1);
    EXPECT_EQ(tables.F12KeyTable[3].active, 0);
    // This overload takes the option as an argument, so the flags go off although the installed
    // provider returns true.
    RefreshCustomHotkeyFlags(tables, false);
    EXPECT_EQ(tables.F12KeyTable[0].active, 0);

    HotkeyBinding skill;
    skill.Keys = {Key(90, false, true)};
    tables.SkillKeyTable[2001] = skill;
    EXPECT_TRUE(IsHotkeyBound(tables, Key(90, false, true)));
    // The skill table is checked through Matches, so a disabled skill binding frees its key,
    // unlike an inactive F12 entry.
    tables.SkillKeyTable[2001].Enable = false;
    EXPECT_FALSE(IsHotkeyBound(tables, Key(90, false, true)));
    // Most F12 entries are still empty here, yet the empty key must not count as taken by them.
    EXPECT_FALSE(IsHotkeyBound(tables, Key(-1)));
}

}  // namespace
