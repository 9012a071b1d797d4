/*
 * Pins down the option store's behaviour from outside, through its setters, getters, save text and
 * files. Tests that touch no file build a bare store; those that load or save use the VsFiles
 * fixture, which points the process-wide file lookup at two temporary folders and collects log
 * lines. The recurring subject is that a value and its origin are kept apart: the value is what
 * readers see, the origin decides which file receives it. Later tests fix the default options, the
 * hang-up record's way into the player file, and the store's lifetime as the single instance.
 */
#include "settings/ValueSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "engine/CCFileUtils.h"
#include "engine/CCLog.h"
#include "settings/HangUpSettings.h"
#include "testing/MessageBoxRecorder.h"
#include "testing/TempDir.h"

namespace {

// A resource root and a writable folder of our own for the file tests.
struct VsFiles : ::testing::Test {
    zrtest::TempDir res{"vs-res"};
    zrtest::TempDir writable{"vs-writable"};
    std::vector<std::string> oldPaths;
    std::string oldWritable;
    std::vector<std::string> logLines;
    // Guards logLines, which the log hook appends to and CountLog reads.
    std::mutex logMutex;

    // The FileUtils object is shared by the whole process, so its paths are remembered here and
    // put back in TearDown. The cache is purged after the switch because a path resolved under the
    // old folders could otherwise still be served.
    void SetUp() override {
        auto* fu = cocos2d::FileUtils::getInstance();
        oldPaths = fu->getSearchPaths();
        oldWritable = fu->getWritablePath();
        fu->setSearchPaths({res.path() + "/"});
        fu->setWritablePath(writable.path() + "/");
        fu->purgeCachedEntries();
        cocos2d::setLogHook([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex);
            logLines.push_back(line);
        });
    }
    void TearDown() override {
        // The hook goes first: its lambda holds this fixture's address and must not be called once
        // the fixture is gone.
        cocos2d::setLogHook(nullptr);
        auto* fu = cocos2d::FileUtils::getInstance();
        fu->setSearchPaths(oldPaths);
        fu->setWritablePath(oldWritable);
        fu->purgeCachedEntries();
    }
    // Counts lines, not occurrences: a line holding the text twice adds one, since each comparison
    // yields 0 or 1.
    size_t CountLog(const std::string& part) {
        std::lock_guard<std::mutex> lock(logMutex);
        size_t n = 0;
        for (const auto& l : logLines) n += l.find(part) != std::string::npos;
        return n;
    }
};

TEST(ValueSystem, OriginIsKeptBySetterWithOriginZeroAndDecidesTheFile) {
    ValueSystem vs;
    vs.SetInt("CXX-a", 1, 1);
    vs.SetInt("CXX-a", 7, 0);  // a window changes the value without an origin
    EXPECT_EQ(vs.GetOrigin("CXX-a"), 1);
    vs.SetBool("TEMP-x", true, 0);
    vs.SetString("LUA-y", "v", 0);
    vs.SetDouble("CXX-srv", 2.5, 2);
    vs.SetInt("CXX-odd", 3, 5);  // an origin that is not a file: nothing recorded
    EXPECT_EQ(vs.GetOrigin("CXX-odd"), 0);

    const std::string player = vs.BuildFileText(1);
    // The saved number is the current 7, not the 1 that was stored together with the origin,
    // because the save text is built from the live value and the origin is only a filter.
    EXPECT_NE(player.find("\"CXX-a\": 7"), std::string::npos);
    EXPECT_EQ(player.find("TEMP-x"), std::string::npos);
    EXPECT_EQ(player.find("LUA-y"), std::string::npos);
    EXPECT_EQ(player.find("CXX-srv"), std::string::npos);
    EXPECT_NE(vs.BuildFileText(2).find("\"CXX-srv\": 2.5"), std::string::npos);
    EXPECT_EQ(vs.BuildFileText(0).find("CXX-a"), std::string::npos);  // no file, and not origin 0
}

// One name sits in the int and the string map but has a single origin, shared by both. Lookups try
// int before string, so the first Remove uncovers the string and the second takes that away. The
// origin 1 outlives both, which means that setting "n" again with origin 0 would still put it in
// the player file.
TEST(ValueSystem, RemoveTakesOnlyTheFirstTypedMapAndKeepsTheOrigin) {
    ValueSystem vs;
    vs.SetInt("n", 1, 1);
    vs.SetString("n", "s", 0);
    EXPECT_EQ(vs.GetTypeName("n"), "int");
    vs.Remove("n");
    EXPECT_EQ(vs.GetTypeName("n"), "string");
    EXPECT_TRUE(vs.Has("n"));
    EXPECT_EQ(vs.GetOrigin("n"), 1);
    vs.Remove("n");
    EXPECT_FALSE(vs.Has("n"));
    EXPECT_EQ(vs.GetTypeName("n"), "");
    EXPECT_EQ(vs.GetOrigin("n"), 1);
}

TEST(ValueSystem, MissingNamesShowTheirBoxAndGiveTheEmptyValue) {
    // The recorder has to exist before the first lookup so that it catches the boxes. Five lookups
    // follow, but the bool one with showError false is silent, which leaves four.
    zrtest::MessageBoxRecorder boxes;
    ValueSystem vs;
    EXPECT_FALSE(vs.GetBool("无", false));
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_FALSE(vs.GetBool("无", true));
    EXPECT_EQ(vs.GetInt("无"), 0);
    EXPECT_EQ(vs.GetDouble("无"), 0.0);
    const std::string& s = vs.GetString("无");
    EXPECT_TRUE(s.empty());
    const auto shown = boxes.boxes();
    // Stops the test here on a wrong count, as the lines below index the first four entries.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].text, "获取bool变量[无]失败！");
    EXPECT_EQ(shown[1].text, "获取int变量[无]失败！");
    EXPECT_EQ(shown[2].text, "获取double变量[无]失败！");
    EXPECT_EQ(shown[3].text, "获取string变量[无]失败！");
    for (const auto& b : shown) EXPECT_EQ(b.title, "ValueSystem");
}

// The four type groups are written even when nothing belongs to the file, in alphabetical order
// and with four spaces of indent. TEMP-x has no origin and so leaves no trace.
TEST(ValueSystem, SaveTextOfNoBoundEntriesIsFourEmptyMembers) {
    ValueSystem vs;
    vs.SetInt("TEMP-x", 1, 0);
    EXPECT_EQ(vs.BuildFileText(1),
              "{\n    \"bool\": {},\n    \"double\": {},\n    \"int\": {},\n    \"string\": {}\n}");
}

// b2 is set before b1 yet comes second in the text, so the order comes from sorting, not from
// insertion. Equal stores therefore give equal files.
TEST(ValueSystem, SaveTextSortsNamesAndWritesUtf8Unescaped) {
    ValueSystem vs;
    vs.SetBool("b2", false, 1);
    vs.SetBool("b1", true, 1);
    vs.SetInt("CXX-技能", -3, 1);
    vs.SetDouble("d", 0.1, 1);
    vs.SetString("CXX-便签", "你好\"x\"", 1);
    EXPECT_EQ(vs.BuildFileText(1),
              "{\n"
              "    \"bool\": {\n        \"b1\": true,\n        \"b2\": false\n    },\n"
              "    \"double\": {\n        \"d\": 0.1\n    },\n"
              "    \"int\": {\n        \"CXX-技能\": -3\n    },\n"
              "    \"string\": {\n        \"CXX-便签\": \"你好\\\"x\\\"\"\n    }\n"
              "}");
}

TEST(ValueSystem, TextThatIsNotUtf8StillSaves) {
    ValueSystem vs;
    // The literal is split because a hex escape takes every hex digit that follows: written in one
    // piece, the b would become part of the \xFE escape.
    vs.SetString("CXX-便签", std::string("a\xFF\xFE" "b"), 1);
    std::string text;
    // The JSON library's default dump throws on bytes that are not UTF-8, so one bad note could
    // otherwise stop all options from being saved.
    ASSERT_NO_THROW(text = vs.BuildFileText(1));
    EXPECT_NE(text.find("\"CXX-便签\": \"a\xEF\xBF\xBD"), std::string::npos);  // U+FFFD in its place
}

TEST_F(VsFiles, SaveThenLoadRoundTripsAndBindsTheOrigin) {
    ValueSystem a;
    a.SetBool("CXX-b", true, 1);
    a.SetInt("CXX-i", 42, 1);
    a.SetDouble("CXX-d", 1.25, 1);
    a.SetString("CXX-s", "文字", 1);
    // Bound to the server file, so saving origin 1 must leave it out; the second store checks that
    // it never arrives.
    a.SetInt("CXX-other", 9, 2);
    a.Save("ABCDEF0123", 1);
    EXPECT_TRUE(writable.exists("ABCDEF0123.vs"));
    // Nothing but the option file is left in the folder (the write goes through a
    // temporary file that is renamed).
    size_t files = 0;
    // The log file is passed over, since it may share this folder and says nothing about the save.
    for (const auto& e : std::filesystem::directory_iterator(writable.path())) {
        if (e.path().filename() != "Qel2.log") ++files;
    }
    EXPECT_EQ(files, 1u);

    ValueSystem b;
    // The second store starts with values of its own to show that loading merges: CXX-i is in the
    // file and changes from 1 to 42, while CXX-keep is not in it and stays 5 with origin 2.
    b.SetInt("CXX-i", 1, 2);
    b.SetInt("CXX-keep", 5, 2);
    b.Load("ABCDEF0123", 1);
    EXPECT_TRUE(b.GetBool("CXX-b"));
    EXPECT_EQ(b.GetInt("CXX-i"), 42);
    EXPECT_EQ(b.GetOrigin("CXX-i"), 1);  // the file's origin replaces the earlier one
    EXPECT_EQ(b.GetDouble("CXX-d"), 1.25);
    EXPECT_EQ(b.GetString("CXX-s"), "文字");
    EXPECT_FALSE(b.Has("CXX-other"));
    EXPECT_EQ(b.GetInt("CXX-keep"), 5);
    EXPECT_EQ(b.GetOrigin("CXX-keep"), 2);
}

// A group is taken whole or not at all. The text under i2 makes the int group fail, so the valid
// i1 is lost with it, while bool, double and string still load. The failure is logged once for the
// group, not once per entry.
TEST_F(VsFiles, MemberOfTheWrongShapeIsSkippedAlone) {
    writable.write("p1.vs",
                   R"({"bool":{"b":true},"int":{"i1":1,"i2":"text"},"double":{"d":2.5},"string":{"s":"x"},)"
                   R"("other":{"o":1},"version":3})");
    ValueSystem vs;
    vs.Load("p1", 1);
    EXPECT_TRUE(vs.GetBool("b"));
    EXPECT_FALSE(vs.Has("i1"));
    EXPECT_FALSE(vs.Has("i2"));
    EXPECT_EQ(vs.GetDouble("d"), 2.5);
    EXPECT_EQ(vs.GetString("s"), "x");
    EXPECT_FALSE(vs.Has("o"));  // members other than the four are not read
    EXPECT_EQ(CountLog("json_get_ex: "), 1u);
}

TEST_F(VsFiles, BadMembersAndDocumentsNeverCrashOrHalfLoad) {
    struct Case {
        const char* text;
        const char* name;  // a name that must not be loaded
    };
    // The cases cover numbers outside int32 (4294967296 is 2^32 and would become 0 if merely cut
    // to 32 bits), an array or null where an object belongs, a value of the wrong type, a document
    // that is an array, and text that breaks off.
    const std::vector<Case> cases = {
        {R"({"int":{"big":1e300}})", "big"},
        {R"({"int":{"wide":4294967296}})", "wide"},
        {R"({"int":[1,2]})", "0"},
        {R"({"bool":{"b":1}})", "b"},
        {R"({"string":{"s":5}})", "s"},
        {R"([1,2,3])", "1"},
        {R"({"bool":)", "b"},
        {R"({"bool":null,"int":null})", "b"},
    };
    int i = 0;
    for (const Case& c : cases) {
        // A fresh file name and a fresh store for each case, case0 to case7, so nothing from an
        // earlier case can hide or cause a result.
        const std::string base = "case" + std::to_string(i++);
        writable.write(base + ".vs", c.text);
        ValueSystem vs;
        vs.Load(base, 1);
        EXPECT_FALSE(vs.Has(c.name)) << c.text;
    }
}

TEST_F(VsFiles, MissingPlayerFileReadsTheTemplateAndBindsItsNames) {
    res.write("Config/VsPlayer.json", R"({"bool":{"CXX-t":true},"int":{},"double":{},"string":{}})");
    res.write("Config/VsServer.json", R"({"bool":{},"int":{"CXX-srv":3},"double":{},"string":{}})");
    // The templates were written after SetUp emptied the lookup cache, so it is emptied again
    // before they are searched for.
    cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    ValueSystem vs;
    // Neither name has a .vs file in the writable folder, so the origin picks the template: 1
    // reads VsPlayer.json, 2 reads VsServer.json. The names get that same origin and will be saved
    // to the role's or server's own file, not to the template.
    vs.Load("NEWROLE", 1);
    vs.Load("server_7000", 2);
    EXPECT_TRUE(vs.GetBool("CXX-t"));
    EXPECT_EQ(vs.GetOrigin("CXX-t"), 1);
    EXPECT_EQ(vs.GetInt("CXX-srv"), 3);
    EXPECT_EQ(vs.GetOrigin("CXX-srv"), 2);
}

TEST_F(VsFiles, UnsafeBaseNamesAreRefusedForLoadAndSave) {
    writable.write("evil.vs", R"({"bool":{"b":true}})");
    ValueSystem vs;
    vs.SetBool("CXX-b", true, 1);
    // The last name is given with its length, because a plain literal would end at the zero byte
    // and become the acceptable name "a".
    const std::vector<std::string> badNames = {"", "../evil", "a/b", "..", "x.vs", "a\\b", std::string("a\0b", 3)};
    for (const std::string& bad : badNames) {
        vs.Load(bad, 1);
        vs.Save(bad, 1);
    }
    EXPECT_FALSE(vs.Has("b"));
    EXPECT_FALSE(std::filesystem::exists(writable.path() + "/.vs"));
    EXPECT_FALSE(std::filesystem::exists(writable.path() + "/../evil.vs"));
    // Seven names, each refused once by Load and once by Save, give 14 lines.
    EXPECT_GE(CountLog("option file name refused"), 14u);
}

TEST(ValueSystemNames, BaseNamesFromServerIdentifiersKeepToTheSafeSet) {
    EXPECT_EQ(MakePlayerFileBaseName("{1A2B-3C4D-EF}"), "1A2B3C4DEF");
    EXPECT_EQ(MakePlayerFileBaseName("../../etc/x"), "etcx");
    // The three trailing bytes are one UTF-8 character; each of them is outside the safe set and
    // is dropped, as are the backslash, colon and space.
    EXPECT_EQ(MakePlayerFileBaseName("a\\b:c d\xE4\xBD\xA0"), "abcd");
    EXPECT_EQ(MakeServerFileBaseName(7000), "server_7000");
    EXPECT_TRUE(IsSafeValueFileBaseName("server_7000"));
    EXPECT_TRUE(IsSafeValueFileBaseName(MakePlayerFileBaseName("{1A2B-3C4D}")));
    // All 129 characters are allowed ones, so this name is refused for its length alone.
    EXPECT_FALSE(IsSafeValueFileBaseName(std::string(129, 'a')));
}

TEST_F(VsFiles, ReloadOfAnUnknownKindLoadsNothingButStillTellsTheScripts) {
    ValueSystem vs;
    std::vector<std::pair<std::string, std::string>> calls;
    vs.SetScriptCaller([&](const std::string& f, const std::string& a) { calls.emplace_back(f, a); });
    vs.SetSetupJsonProvider([] { return std::string(R"({"a":1})"); });
    vs.Reload(7);
    EXPECT_EQ(vs.m_mapBool.size() + vs.m_mapInt.size() + vs.m_mapString.size(), 0u);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, "zrRefreshSetup");
    EXPECT_EQ(calls[0].second, R"({"a":1})");
    vs.Reload(0);
    EXPECT_EQ(calls.size(), 2u);
    // 153 bools, 86 ints and 13 strings make 252. The double map is left out of the sum because
    // the defaults put nothing in it.
    EXPECT_EQ(vs.m_mapBool.size() + vs.m_mapInt.size() + vs.m_mapString.size(), 252u);
}

TEST(ValueSystem, DumpListsCountsOnlyWithoutAFilter) {
    ValueSystem vs;
    vs.SetBool("CXX-技能-a", true, 1);
    vs.SetInt("CXX-基础-b", 5, 0);
    vs.SetDouble("d", 0.1, 2);
    vs.SetString("CXX-技能-s", "t", 0);
    const auto all = vs.Dump("");
    // Heading, four count lines, one entry for each of the four values and a closing rule make
    // ten. With a filter the count lines disappear, so two matches give four lines.
    ASSERT_EQ(all.size(), 10u);
    EXPECT_EQ(all.front(), "------------------ValueSystem----------------------");
    EXPECT_EQ(all[1], "bool数量：1");
    EXPECT_EQ(all[3], "int数量：1");
    EXPECT_EQ(all[5], "double数量：1");
    EXPECT_EQ(all[6].substr(0, 1), "d");
    // The name is padded to 30 columns and the value to 20, followed by the origin. This double
    // line ends in a newline, whereas the bool line checked below ends with its origin digit.
    EXPECT_EQ(all[6], std::string("d") + std::string(29, ' ') + "0.1" + std::string(17, ' ') + "2\n");
    EXPECT_EQ(all[7], "string数量：1");
    EXPECT_EQ(all.back(), std::string(51, '-'));

    const auto some = vs.Dump("技能");
    ASSERT_EQ(some.size(), 4u);
    EXPECT_NE(some[1].find("CXX-技能-a"), std::string::npos);
    EXPECT_NE(some[1].find("true"), std::string::npos);
    EXPECT_EQ(some[1].back(), '1');
    EXPECT_NE(some[2].find("CXX-技能-s"), std::string::npos);
}

TEST(ValueSystem, SelectBoolsContaining) {
    ValueSystem vs;
    vs.SetBool("CXX-缓存-1", true);
    vs.SetBool("CXX-缓存-2", false);
    vs.SetBool("CXX-other", true);
    // Contains the searched text but is an int, so it must not be among the results; a bool set to
    // false still is.
    vs.SetInt("CXX-缓存-int", 1);
    const auto found = vs.SelectBoolsContaining("CXX-缓存");
    EXPECT_EQ(found.size(), 2u);
    EXPECT_EQ(found.count("CXX-缓存-2"), 1u);
}

TEST(OptionDefaults, RegisterDefaultsGivesTheClientOptionsByType) {
    ValueSystem vs;
    vs.Reload(0);
    EXPECT_EQ(vs.m_mapBool.size(), 153u);
    EXPECT_EQ(vs.m_mapInt.size(), 86u);
    EXPECT_EQ(vs.m_mapString.size(), 13u);
    EXPECT_EQ(vs.m_mapDouble.size(), 0u);
    size_t bound = 0;
    for (const auto& [name, origin] : vs.m_mapOrigin) bound += origin == 1;
    EXPECT_EQ(bound, 228u);
    EXPECT_EQ(vs.GetTypeName("CXX-物品-特显颜色"), "int");
    EXPECT_EQ(vs.GetInt("CXX-物品-特显颜色"), 255);
    EXPECT_FALSE(vs.GetBool("CXX-基础-屏幕震动"));
    EXPECT_EQ(vs.GetInt("CXX-物品-特显颜色选择"), 249);
    EXPECT_EQ(vs.GetOrigin("CXX-物品-特显颜色选择"), 0);
    EXPECT_EQ(vs.GetInt("CXX-RAIN-副技能间隔"), 5);
    EXPECT_EQ(vs.GetOrigin("CXX-挂机"), 1);
    EXPECT_EQ(vs.GetOrigin("CXX-挂机-最大拾取范围"), 0);
    EXPECT_TRUE(vs.GetBool("CXX-提示-角色标记显示"));

    // Registering again overwrites loaded values; an unbound registration keeps a
    // name's existing binding, a bound one rebinds to the player file.
    vs.SetInt("CXX-提示-角色范围", 3, 2);
    vs.SetInt("CXX-自动练功-间隔", 1, 2);
    vs.RegisterDefaults();
    // The default is registered without an origin, so the 3 goes back to 14 while the server
    // binding stays. The other name is registered with origin 1 and moves from the server file to
    // the player file.
    EXPECT_EQ(vs.GetInt("CXX-提示-角色范围"), 14);
    EXPECT_EQ(vs.GetOrigin("CXX-提示-角色范围"), 2);
    EXPECT_EQ(vs.GetOrigin("CXX-自动练功-间隔"), 1);
}

TEST(OptionDefaults, RareColourListReplacesTheInt) {
    ValueSystem vs;
    vs.RegisterDefaults();
    vs.SetRareColourList();
    // Type lookup tries int before string, so this answer also proves that the int entry is gone.
    EXPECT_EQ(vs.GetTypeName("CXX-物品-特显颜色"), "string");
    const std::string& text = vs.GetString("CXX-物品-特显颜色");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.front(), '[');
    const auto list = nlohmann::json::parse(text);
    ASSERT_EQ(list.size(), 8u);
    EXPECT_EQ(list[0]["value"], 147);
    EXPECT_EQ(list[0]["dec"], "取消颜色");
    EXPECT_EQ(list[7]["value"], 250);
    EXPECT_EQ(list[7]["dec"], "绿色");
    // Parsing ignores white space, so the line break and tabs of the layout are checked on the raw
    // text.
    EXPECT_NE(text.find("\n\t\t{"), std::string::npos);
    // Still bound to the player file, so it is saved as a string.
    EXPECT_NE(vs.BuildFileText(1).find("\"CXX-物品-特显颜色\": \"["), std::string::npos);
}

TEST_F(VsFiles, SaveAllWritesTheHangUpRecordAndBothFiles) {
    ValueSystem vs;
    HangUpSettings record;
    record.skill_0 = 12;
    record.monster = {"鹿"};
    std::string player = "P1", server = "server_7100";
    // The store is given addresses, so the two names and the record must stay alive and in place
    // until SaveAll has run.
    vs.BindFileNames(&player, &server);
    vs.BindHangUpSettings(&record);
    // Needed for the hang-up text to reach the file: SaveAll stores it with origin 0, which binds
    // nothing, and it is this registration that ties the name to the player file.
    vs.RegisterDefaults();
    vs.SetInt("CXX-srv", 4, 2);
    vs.SaveAll();
    EXPECT_EQ(vs.GetString("CXX-挂机"), record.ToJson());
    const std::string p = writable.read("P1.vs");
    const auto doc = nlohmann::json::parse(p);
    EXPECT_EQ(doc["string"]["CXX-挂机"], record.ToJson());
    const auto srv = nlohmann::json::parse(writable.read("server_7100.vs"));
    EXPECT_EQ(srv["int"]["CXX-srv"], 4);
    // No default is bound to the server file, so the one value set with origin 2 is its only int.
    EXPECT_EQ(srv["int"].size(), 1u);
}

// Holds only if no other store is alive in the test process, which is why the tests keep theirs as
// locals. The inner block ends the store's life, and the pointer must be null again after it.
TEST(ValueSystem, InstanceIsTheLiveStore) {
    EXPECT_EQ(ValueSystem::GetInstance(), nullptr);
    {
        ValueSystem vs;
        EXPECT_EQ(ValueSystem::GetInstance(), &vs);
    }
    EXPECT_EQ(ValueSystem::GetInstance(), nullptr);
}

}  // namespace
