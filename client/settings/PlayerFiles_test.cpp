/*
 * Checks how the item filter and custom key files of a character are parsed, saved, loaded and
 * reset. The fixture points the engine's writable path at a temporary folder and installs a small
 * item table, a fake settings host and a log hook, so the tests work on real files in that folder.
 * File names come from two strings the fixture owns, player and server, and a test switches
 * character by assigning to player. The hotkey tables are global state, so they are reset before
 * and after each test.
 */
#include "settings/PlayerFiles.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ItemTemplateTable.h"
#include "core/ZRText.h"
#include "engine/CCFileUtils.h"
#include "engine/CCLog.h"
#include "engine/VirtualKeys.h"
#include "settings/HotkeyText.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettingsHostFake.h"
#include "testing/MessageBoxRecorder.h"
#include "testing/TempDir.h"

namespace {

// Item table over a plain vector. At gives nullptr for an index outside the vector and also for an
// entry with a negative id, so a scan up to Size() meets gaps.
struct Templates : ItemTemplateTable {
    std::vector<ItemTemplateInfo> items;
    int32_t Size() const override { return static_cast<int32_t>(items.size()); }
    const ItemTemplateInfo* At(int32_t i) const override {
        return i >= 0 && i < Size() && items[static_cast<size_t>(i)].id >= 0 ? &items[static_cast<size_t>(i)] : nullptr;
    }
};

// Owns what a test changes in global state: SetUp remembers the previous settings host and
// writable path, and TearDown puts both back so that later tests start from the same place.
struct PlayerFilesFixture : ::testing::Test {
    zrtest::TempDir dir{"zr-player"};
    Templates templates;
    ValueSystem values;
    std::string player = "role_1";
    std::string server = "server_7100";
    std::string previousWritable;
    std::vector<std::string> log;
    zrtest::MessageBoxRecorder boxes;
    // The files are written to the writable folder, as the fake does.
    ZRSettingsHostFake settingsHost;
    ZRSettingsHost* previousSettingsHost = nullptr;

    void SetUp() override {
        previousSettingsHost = ZRSettingsHost::Install(&settingsHost);
        // The entry with id -5 is a gap on purpose: At(2) is nullptr, and the item behind it at
        // index 3 must still be found by its name as id 12.
        templates.items = {{10, "金创药", true}, {11, "太阳水", true}, {-5, "", false}, {12, "屠龙", true}};
        ItemTemplateTable::Install(&templates);
        // The addresses are bound, not the texts, so player and server must live as long as values
        // uses them.
        values.BindFileNames(&player, &server);
        auto* fu = cocos2d::FileUtils::getInstance();
        previousWritable = fu->getWritablePath();
        fu->setWritablePath(dir.path());
        GetHotkeyTables() = HotkeyTables{};
        // The hook captures this fixture, so TearDown has to clear it before the fixture is
        // destroyed.
        cocos2d::setLogHook([this](const std::string& l) { log.push_back(l); });
    }
    void TearDown() override {
        cocos2d::setLogHook(nullptr);
        cocos2d::FileUtils::getInstance()->setWritablePath(previousWritable);
        ItemTemplateTable::Install(nullptr);
        GetHotkeyTables() = HotkeyTables{};
        ZRSettingsHost::Install(previousSettingsHost);
    }
    // True when any collected line contains the text; a part of the line is enough.
    bool logged(const std::string& text) const {
        for (const auto& l : log)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

// The field order is category, name, rareTips, autoPick, showName, hidden, colour. Entries are
// keyed by the item id found through the name, and the colour may be left out only in the
// six-field form.
TEST_F(PlayerFilesFixture, ItemFilterLinesBecomeEntries) {
    ItemFilterTable t;
    ParseItemFilterText(
        "0\t金币\t1\t1\t1\t0\n"          // six fields: gold, colour 249
        "3\t金创药\t00\t0\t1\t1\t300\r\n"  // "00" is true; colour keeps its low 8 bits; CR ignored
        "2\t太阳水\t0\t1\t1\t0\t7\n"
        "5\t太阳水\t1\t0\t0\t0\t8\n"     // the later line wins
        "1\t无名\t1\t1\t1\t0\t9\n"       // no such item: dropped
        "1\t屠龙\t1\t1\t1\n"             // five fields: skipped
        "\n\n"
        "x\t屠龙\t\t1\t0\t1\t0\t2\n",    // empty pieces are dropped; category "x" reads 0
        t);
    // Seven lines carry text. The unknown item and the five-field line give nothing, and the two
    // lines for id 11 share one entry, which leaves keys -1, 10, 11 and 12.
    ASSERT_EQ(t.size(), 4u);
    // Gold is not in the item table, so it has the fixed key -1 instead of an item id.
    const ItemFilterEntry& gold = t.at(-1);
    EXPECT_EQ(gold.category, 0);
    EXPECT_EQ(gold.displayName, "金币");
    EXPECT_TRUE(gold.rareTips && gold.autoPick && gold.showName && !gold.hidden);
    EXPECT_EQ(gold.colour, 249);
    const ItemFilterEntry& potion = t.at(10);
    EXPECT_TRUE(potion.rareTips);
    EXPECT_FALSE(potion.autoPick);
    EXPECT_TRUE(potion.hidden);
    // 300 is 256 + 44, so the stored colour is 44.
    EXPECT_EQ(potion.colour, 300 & 0xFF);
    const ItemFilterEntry& sun = t.at(11);
    EXPECT_EQ(sun.category, 5);
    EXPECT_EQ(sun.colour, 8);
    const ItemFilterEntry& sword = t.at(12);
    EXPECT_EQ(sword.category, 0);
    EXPECT_TRUE(sword.rareTips);
    EXPECT_FALSE(sword.autoPick);
    EXPECT_TRUE(sword.showName);
    EXPECT_FALSE(sword.hidden);
    EXPECT_EQ(sword.colour, 2);
}

// Text goes through the table to the file and back. The file holds GBK bytes while the table holds
// UTF-8, so the raw bytes are compared with a converted text.
TEST_F(PlayerFilesFixture, ItemFilterFileRoundTripInGb18030) {
    ItemFilterTable t;
    ParseItemFilterText("0\t金币\t1\t1\t1\t0\n4\t金创药\t1\t0\t1\t0\t12\n", t);
    ASSERT_TRUE(SaveItemFilter(t));
    const std::string bytes = dir.read("role_1.itemfilter");
    // The gold line was read with six fields but is written with seven: its default colour 249 is
    // now spelled out.
    EXPECT_EQ(bytes, Utf8ToGbk("0\t金币\t1\t1\t1\t0\t249\n4\t金创药\t1\t0\t1\t0\t12\n"));
    EXPECT_NE(bytes.find(Utf8ToGbk("金创药")), std::string::npos);

    ItemFilterTable back;
    LoadItemFilter(back);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back.at(10).colour, 12);
    EXPECT_FALSE(back.at(10).autoPick);
    // Comparing the built texts covers each field that is written, not just the two checked above.
    EXPECT_EQ(BuildItemFilterText(back), BuildItemFilterText(t));
}

// Walks through the search order with one table that is kept across three loads, so each step also
// shows what a load leaves in place.
TEST_F(PlayerFilesFixture, ItemFilterFallsBackToTheServerFileAndKeepsEntriesWhenNothingIsFound) {
    dir.write("server_7100.itemfilter", Utf8ToGbk("9\t太阳水\t1\t1\t1\t0\t5\n"));
    ItemFilterTable t;
    LoadItemFilter(t);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t.at(11).category, 9);

    // A player file wins over the server file.
    dir.write("role_1.itemfilter", Utf8ToGbk("8\t屠龙\t1\t1\t1\t0\t5\n"));
    // Only the player file is read this time: id 11 is left over from the first load and id 12 is
    // added, which makes two.
    LoadItemFilter(t);
    EXPECT_EQ(t.size(), 2u);  // never emptied first
    EXPECT_EQ(t.at(12).category, 8);

    // Another character with no file of its own and no default list: entries stay.
    player = "role_2";
    // With the server file gone as well, neither base name leads to a file.
    std::filesystem::remove(dir.file("server_7100.itemfilter"));
    LoadItemFilter(t);
    EXPECT_EQ(t.size(), 2u);
    EXPECT_TRUE(logged("FilterItemList"));
}

// The base name would resolve to the parent of the temporary folder. Both savers must report
// failure, and no file may appear there.
TEST_F(PlayerFilesFixture, UnsafeBaseNamesNeverLeaveTheWritableFolder) {
    player = "../escape";
    ItemFilterTable t;
    ParseItemFilterText("0\t金币\t1\t1\t1\t0\n", t);
    EXPECT_FALSE(SaveItemFilter(t));
    EXPECT_FALSE(SaveCustomKeys(GetHotkeyTables()));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir.path()).parent_path() / "escape.itemfilter"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir.path()).parent_path() / "escape.config1"));
}

// The first reset deletes the server filter file and the two cache values, keeps the unrelated
// sound value, and sets the flag that turns later calls into no-ops.
TEST_F(PlayerFilesFixture, CacheResetRunsOncePerCharacter) {
    dir.write("server_7100.itemfilter", "x");
    values.SetBool("CXX-缓存-旧图", true, 1);
    values.SetBool("CXX-缓存-旧表", false, 2);
    values.SetBool("CXX-基础-声音开关", true, 1);
    ResetCachesOnce();
    EXPECT_FALSE(dir.exists("server_7100.itemfilter"));
    EXPECT_FALSE(values.Has("CXX-缓存-旧图"));
    EXPECT_FALSE(values.Has("CXX-缓存-旧表"));
    EXPECT_TRUE(values.Has("CXX-基础-声音开关"));
    EXPECT_TRUE(values.m_mapBool.at(kCacheResetFlag));
    EXPECT_EQ(values.GetOrigin(kCacheResetFlag), 1);
    EXPECT_EQ(boxes.count(), 0u);  // the flag is read without the error box

    // The file is put back so that a second reset, if it ran, would show by deleting it.
    dir.write("server_7100.itemfilter", "x");
    ResetCachesOnce();
    EXPECT_TRUE(dir.exists("server_7100.itemfilter"));
}

// Two F12 slots and one skill are bound, saved, wiped and loaded again. The text checks fix the
// section order, the indentation and the presence of each customisable action name, bound or not.
TEST_F(PlayerFilesFixture, CustomKeyFileRoundTripListsEveryActionInOrder) {
    values.SetBool("CXX-按键-启用自定义", true);
    HotkeyTables& t = GetHotkeyTables();
    t.F12KeyTable[0].combo.Ctrl = true, t.F12KeyTable[0].combo.KeyCode = VK_H;
    t.F12KeyTable[13].combo.KeyCode = VK_F5;
    HotkeyBinding skill;
    skill.Keys.push_back(HotkeyCombo{false, true, false, VK_Q});
    t.SkillKeyTable[26] = skill;
    ASSERT_TRUE(SaveCustomKeys(t));
    const std::string text = dir.read("role_1.config1");
    const size_t f12 = text.find("\"KeysF12\""), sk = text.find("\"KeysSkill\""), ver = text.find("\"Version\"");
    ASSERT_NE(f12, std::string::npos);
    EXPECT_LT(f12, sk);
    EXPECT_LT(sk, ver);
    EXPECT_NE(text.find("\"custom_key_2025_12_19_0_0\""), std::string::npos);
    EXPECT_NE(text.find("\n    \"KeysF12\": {\n        \""), std::string::npos);  // 4-space indentation
    for (const char* name : kCustomisableActions) EXPECT_NE(text.find(std::string("\"") + name + "\""), std::string::npos);

    // Empty tables make sure that what is checked below can only have come from the file.
    GetHotkeyTables() = HotkeyTables{};
    GetHotkeyTables().SkillKeyTable[99] = skill;  // stale entries are dropped by the load
    LoadCustomKeys(GetHotkeyTables());
    const HotkeyTables& back = GetHotkeyTables();
    EXPECT_EQ(back.F12KeyTable[0].combo, (HotkeyCombo{true, false, false, VK_H}));
    // The test never sets active itself: the load turns it on for a slot with a key and leaves it
    // 0 for slot 5, which has none.
    EXPECT_EQ(back.F12KeyTable[0].active, 1);
    EXPECT_EQ(back.F12KeyTable[13].combo.KeyCode, VK_F5);
    EXPECT_EQ(back.F12KeyTable[5].active, 0);
    ASSERT_EQ(back.SkillKeyTable.size(), 1u);
    ASSERT_EQ(back.SkillKeyTable.at(26).Keys.size(), 1u);
    EXPECT_EQ(back.SkillKeyTable.at(26).Keys[0], (HotkeyCombo{false, true, false, VK_Q}));
}

// The key file is written by the script service's writer: its relative name and text reach the host.
TEST_F(PlayerFilesFixture, CustomKeyFileIsWrittenThroughTheHostWriter) {
    // Records each path and text and returns a chosen answer without touching the disk, so the
    // test can see both what is handed over and how the result comes back.
    struct RecordingHost : ZRSettingsHostFake {
        std::vector<std::pair<std::string, std::string>> writes;
        bool answer = false;
        bool WriteFileString(const std::string& relativePath, const std::string& text) override {
            writes.emplace_back(relativePath, text);
            return answer;
        }
    } host;
    ZRSettingsHost* previous = ZRSettingsHost::Install(&host);
    const bool failed = SaveCustomKeys(GetHotkeyTables());
    host.answer = true;
    const bool written = SaveCustomKeys(GetHotkeyTables());
    // The previous host goes back before the checks, because a failing ASSERT leaves the function
    // at once and host is a local object.
    ZRSettingsHost::Install(previous);
    EXPECT_FALSE(failed);
    EXPECT_TRUE(written);
    ASSERT_EQ(host.writes.size(), 2u);
    EXPECT_EQ(host.writes[0].first, "role_1.config1");
    EXPECT_NE(host.writes[0].second.find("\"KeysF12\""), std::string::npos);
    EXPECT_FALSE(dir.exists("role_1.config1"));  // nothing written beside the host
}

// Skill keys are read as leading numbers that must be above zero: "abc" and "0" give no entry, nor
// does "-4", while " 12xyz" counts as 12. The empty "KeysF12" object must clear the F12 slots
// rather than leave them alone.
TEST_F(PlayerFilesFixture, CustomKeyFileEdgeCases) {
    values.SetBool("CXX-按键-启用自定义", true);
    dir.write("role_1.config1",
              R"({"KeysF12":{},"KeysSkill":{"abc":{"Enable":true,"Keys":[{"KeyCode":"F1"}]},)"
              R"("0":{"Enable":true,"Keys":[{"KeyCode":"F2"}]},"-4":{"Keys":[{"KeyCode":"F3"}]},)"
              R"(" 12xyz":{"Enable":true,"Keys":[{"Ctrl":true,"KeyCode":"F4"}]}}})");
    // Slot 3 is filled beforehand so that the clearing can be observed.
    GetHotkeyTables().F12KeyTable[3].active = 1;
    GetHotkeyTables().F12KeyTable[3].combo.KeyCode = VK_A;
    LoadCustomKeys(GetHotkeyTables());
    for (const F12KeyEntry& e : GetHotkeyTables().F12KeyTable) {
        EXPECT_EQ(e.active, 0);
        EXPECT_TRUE(e.combo.IsEmpty());
    }
    ASSERT_EQ(GetHotkeyTables().SkillKeyTable.size(), 1u);
    ASSERT_TRUE(GetHotkeyTables().SkillKeyTable.count(12));
    EXPECT_EQ(GetHotkeyTables().SkillKeyTable.at(12).Keys.at(0), (HotkeyCombo{true, false, false, VK_F4}));

    // Missing or broken file: the log line, tables reset.
    for (const char* content : {static_cast<const char*>(nullptr), "{not json"}) {
        // Emptied in each round, so the line found below belongs to this round's load.
        log.clear();
        if (content)
            dir.write("role_1.config1", content);
        else
            std::filesystem::remove(dir.file("role_1.config1"));
        // A leftover skill entry, there to show that a failed load still empties the table.
        GetHotkeyTables().SkillKeyTable[3] = HotkeyBinding{};
        LoadCustomKeys(GetHotkeyTables());
        EXPECT_TRUE(GetHotkeyTables().SkillKeyTable.empty());
        EXPECT_TRUE(logged("F12快捷键默认配置读取失败"));
    }
}

// Covers the enter and leave calls, which work on the table registered here and not on one passed
// in.
TEST_F(PlayerFilesFixture, EnterAndLeaveRunTheStepsInOrder) {
    ItemFilterTable table;
    SetItemFilterTable(&table);
    dir.write("server_7100.itemfilter", Utf8ToGbk("1\t金创药\t1\t1\t1\t0\t3\n"));
    LoadPlayerFilesOnEnter();  // first entry: the reset drops the server file before the load
    EXPECT_TRUE(table.empty());
    EXPECT_TRUE(values.m_mapBool.at(kCacheResetFlag));

    // The table is empty after the reset, so it is filled by hand to give the save something to
    // write.
    ParseItemFilterText("1\t金创药\t1\t1\t1\t0\t3\n", table);
    SavePlayerFiles();
    EXPECT_TRUE(dir.exists("role_1.itemfilter"));
    EXPECT_TRUE(dir.exists("role_1.config1"));
    // The registered table is a local, so the pointer must be withdrawn before the function ends.
    SetItemFilterTable(nullptr);
}

}  // namespace
