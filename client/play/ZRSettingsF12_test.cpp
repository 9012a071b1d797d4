/*
 * Drives the settings service against a scripted host and checks both the answers it gives and the
 * calls it makes. The fixture installs the host, settings, option store and filter table as
 * globals before each test and takes the global pointers away afterwards. Tests set the host's
 * fields to describe the game, call the service, then read the recorded calls, the stored options
 * or the edited records. Many of them run as one sequence in which a step relies on the state left
 * by the step before, so their order matters.
 */
#include "play/ZRSettingsF12.h"
#include "play/F12HostFake.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/ZRText.h"
#include "engine/CCLog.h"
#include "engine/VirtualKeys.h"
#include "core/ZRSceneObject.h"
#include "settings/HangUpSettings.h"
#include "play/HotkeyActions.h"
#include "play/ZRProtection.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "testing/MessageBoxRecorder.h"

namespace {

// A scene of a given type and nothing else.
struct PlainScene : ZRSceneObject {
    explicit PlainScene(int32_t type) : ZRSceneObject(type) {}
    void onBlockRegister() override {}
};

// The plain fields are the answers the service gets and can be changed in mid-test. Calls with an
// effect are written to calls as text, or kept in volume, renderer and applyAll.
struct RecordingF12Host : F12HostFake {
    std::vector<std::string> calls;
    bool main = true, player = true, scene = true;
    int32_t job = 0;
    uint32_t stateFlags = 0;
    bool hasCell = true;
    int32_t cellX = 50, cellY = 60;
    std::vector<F12SkillInfo> skills;
    std::vector<int32_t> armed;
    bool target = false;
    bool music = false;
    // -1 lies outside the 0..1 range SetSound can produce, so it shows that no volume was set.
    float volume = -1.0f;
    // False makes TriggerUiModule report a missing module, which leads the service into its error
    // log.
    bool module = false;
    // Keeps the registered row renderer so that a test can play the list and ask for rows itself.
    std::function<void(int32_t, fairygui::GObject*)> renderer;
    int applyAll = 0;
    std::vector<F12GroundItem> ground;

    bool HasMainScreen() override { return main; }
    bool HasPlayer() override { return player; }
    bool HasGameScene() override { return scene; }
    int32_t GetPlayerJob() override { return job; }
    uint32_t GetPlayerStateFlags() override { return stateFlags; }
    // Fills in the cell even when it reports failure, so only the return value says whether the
    // numbers count.
    bool GetPlayerCell(int32_t& x, int32_t& y) override {
        x = cellX, y = cellY;
        return hasCell;
    }
    std::vector<F12SkillInfo> GetPlayerSkills() override { return skills; }
    bool FindSkill(int32_t id, F12SkillInfo& out) override {
        for (const auto& s : skills)
            if (s.id == id) return out = s, true;
        return false;
    }
    // Skills hold GBK names while callers search in UTF-8, so each stored name is converted before
    // the comparison.
    bool FindSkillByName(const std::string& name, F12SkillInfo& out) override {
        for (const auto& s : skills)
            if (GbkToUtf8(s.storedName) == name) return out = s, true;
        return false;
    }
    // Adds the level in brackets, so a result like "治愈术(2)" proves that both the name and the
    // level reached the host.
    std::string GetSkillName(const std::string& n, int32_t level) override { return n + "(" + std::to_string(level) + ")"; }
    bool IsSkillArmed(int32_t id) override {
        for (int32_t a : armed)
            if (a == id) return true;
        return false;
    }
    bool HasSelectedTarget() override { return target; }
    bool HasBackgroundMusic() override { return music; }
    void SetBackgroundMusicVolume(float v) override { volume = v; }
    void AddChatMessage(const std::string& t, const std::string& s, const cocos2d::Color4B& f,
                        const cocos2d::Color4B& b, int32_t x, int32_t y) override {
        // Builds text|second text|foreground r,g,b,a|background red|the two last numbers. The stop
        // message in red therefore ends in "||220,0,0,255|255|00".
        calls.push_back("chat:" + t + "|" + s + "|" + std::to_string(f.r) + "," + std::to_string(f.g) + "," +
                        std::to_string(f.b) + "," + std::to_string(f.a) + "|" + std::to_string(b.r) + "|" +
                        std::to_string(x) + std::to_string(y));
    }
    void SetCurrentFuncHotkeySlot(int32_t i) override { calls.push_back("slot:" + std::to_string(i)); }
    bool TriggerUiModule(const std::string& m, const std::string& f, const std::string& a) override {
        calls.push_back("module:" + m + ":" + f + ":" + a);
        return module;
    }
    void SetListItemRenderer(fairygui::GList*, std::function<void(int32_t, fairygui::GObject*)> r) override {
        renderer = std::move(r);
    }
    void CallLuaFunctionWithObject(const std::string& f, fairygui::GObject*, const std::string& t) override {
        calls.push_back("row:" + f + ":" + t);
    }
    void ApplyItemFilter() override { ++applyAll; }
    std::vector<F12GroundItem> GetGroundItems() override { return ground; }
    void ApplyItemFilterToDropItem(const void* i) override {
        // Writes the handle as a decimal number, so tests can use small made-up addresses and
        // recognise them in the record.
        calls.push_back("apply-one:" + std::to_string(reinterpret_cast<uintptr_t>(i)));
    }
};

// Options written through values are the ones the service reads back from the store, and settings
// takes the place of the engine's settings.
struct F12Fixture : ::testing::Test {
    RecordingF12Host host;
    ValueSystem values;
    ZRSettings settings;
    ZRSettingsF12 f12;
    ItemFilterTable table;
    zrtest::MessageBoxRecorder boxes;
    std::vector<std::string> log;

    void SetUp() override {
        SetF12Host(&host);
        ZRSettingsF12::SetSettingsSource(&settings);
        // The store must be bound to the same record the service edits; otherwise its saves would
        // not contain the changes made through auxiliary.
        values.BindHangUpSettings(&settings.m_hangUp);
        SetItemFilterTable(&table);
        // The key tables are global, so they are reset here and again in TearDown to keep one
        // test's keys out of the next.
        GetHotkeyTables() = HotkeyTables{};
        cocos2d::setLogHook([this](const std::string& l) { log.push_back(l); });
    }
    // The globals and the log hook refer to members of this fixture, which is destroyed after the
    // test, so they must be cleared first.
    void TearDown() override {
        cocos2d::setLogHook(nullptr);
        SetF12Host(nullptr);
        ZRSettingsF12::SetSettingsSource(nullptr);
        SetItemFilterTable(nullptr);
        GetHotkeyTables() = HotkeyTables{};
    }
    // Binds the hang-up record as entering the game does. Only the scene's type is needed, so the
    // scene is released right after the call.
    void enterGame() {
        auto* scene = new PlainScene(ZRSceneObject::kTypeGame);
        f12.OnSceneEnter(scene);
        scene->release();
    }
    // The table key and the entry's own itemId are set to the same number, as the service looks
    // entries up by key but reports itemId in the rows.
    void addEntry(int32_t id, int32_t category, const std::string& name, const std::string& display) {
        ItemFilterEntry e;
        e.itemId = id, e.category = category, e.name = name, e.displayName = display;
        table[id] = e;
    }
};

TEST_F(F12Fixture, OptionVisibilityFollowsTheSettingValueTable) {
    ClientSetupTable& t = settings.m_clientSetup;
    t.NumberBleed = false;
    // Element 5 belongs to Btn_HotKey, the sixth tab. The value 3 checks that any non-zero number
    // is reported as 1.
    t.ClientConfigTabSheetVisible[5] = 3;
    t.ShowBagGameGoldX = 123;
    struct Case {
        const char* name;
        int32_t answer;
    };
    // Covers each kind of answer: flags, always allowed options, tabs, raw numbers and unknown
    // names. The last entry differs from Btn_HotKey only in case and must be unknown.
    const Case cases[] = {
        {"CXX-基础-数字显血", 0},     {"CXX-基础-全名显示", 1},    {"CXX-基础-经验过滤-最小值", 1},
        {"CXX-基础-声音大小", 1},     {"CXX-保护-玩家血量特药-间隔", 1}, {"CXX-保护-玩家蓝量道具", 1},
        {"Btn_HotKey", 1},           {"Btn_Base", 0},             {"Btn_Notes", 0},
        {"Comp_Quest", 0},           {"BagGameGoldX", 123},       {"BagGameGoldY", 0},
        {"CXX-不存在", -1},           {"", -1},                    {"btn_hotkey", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(f12.GetConfigShowSettingsSetup(c.name), c.answer) << c.name;
    // One closed protection is not enough to hide the item options; only after the second one does
    // the answer fall to 0. The plain health option does not depend on either.
    t.CloseBookProtect = true;
    EXPECT_EQ(f12.GetConfigShowSettingsSetup("CXX-保护-玩家血量道具"), 1);
    t.CloseLogoutProtect = true;
    EXPECT_EQ(f12.GetConfigShowSettingsSetup("CXX-保护-玩家血量道具"), 0);
    EXPECT_EQ(f12.GetConfigShowSettingsSetup("CXX-保护-玩家血量"), 1);
}

TEST_F(F12Fixture, SoundVolumeIsClampedAndApplied) {
    host.music = true;
    struct Case {
        double in;
        int32_t stored;
    };
    // The order matters: 42.9 comes last and is stored as 42, which leaves the 0.42 checked after
    // the loop.
    for (const Case c : {Case{150, 100}, Case{-5, 0}, Case{42.9, 42}}) {
        f12.SetSound(c.in);
        EXPECT_EQ(values.GetInt("CXX-基础-声音大小"), c.stored) << c.in;
    }
    EXPECT_FLOAT_EQ(host.volume, 0.42f);
    // With no music playing the marker -1 must survive, so the host was not called.
    host.music = false;
    host.volume = -1;
    f12.SetSound(10);
    EXPECT_FLOAT_EQ(host.volume, -1.0f);
}

TEST_F(F12Fixture, AutoPracticeSwitchAndItsChatLine) {
    values.SetBool("CXX-自动练功", true);
    values.SetInt("CXX-自动练功-技能", 31);
    // Asks for on, but skill 0 turns the request into off. Practice was on before, so this is a
    // change and the stop line appears.
    EXPECT_FALSE(f12.SetAutoPractice(true, 0));
    EXPECT_FALSE(values.GetBool("CXX-自动练功"));
    EXPECT_EQ(values.GetInt("CXX-自动练功-技能"), 0);
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0], "chat:自动练功停止||220,0,0,255|255|00");

    // The call above stored skill 0, so 31 is put back to show that the default argument -1 keeps
    // the stored skill.
    values.SetInt("CXX-自动练功-技能", 31);
    EXPECT_TRUE(f12.SetAutoPractice(true));
    EXPECT_EQ(values.GetInt("CXX-自动练功-技能"), 31);  // kept
    EXPECT_EQ(host.calls.back(), "chat:自动练功开始||220,0,0,255|255|00");

    host.calls.clear();
    // The state does change from on to off here, so only the false in notify can explain the
    // missing chat line.
    EXPECT_FALSE(f12.SetAutoPractice(false, 12, false));
    EXPECT_EQ(values.GetInt("CXX-自动练功-技能"), 12);
    EXPECT_TRUE(host.calls.empty());

    // 1500 / 1000 is cut to 1.
    values.SetInt("CXX-自动练功-间隔", 1500);
    EXPECT_EQ(f12.GetAutoPracticeInterval(), 1);
    EXPECT_EQ(f12.GetAutoPracticeKey(), 12);
}

TEST_F(F12Fixture, PracticeSkillsAsJson) {
    EXPECT_EQ(f12.GetAutoPracticeMagics(), "{}");
    // Of the two skills with practice mark 0, 27 is listed all the same and 5 is dropped. Skill 9
    // is listed because of its mark of 1.
    host.skills = {{27, Utf8ToGbk("攻杀剑术"), 3, 0, nullptr},
                   {5, Utf8ToGbk("火球术"), 1, 0, nullptr},
                   {9, Utf8ToGbk("治愈术"), 2, 1, nullptr}};
    // Within each object "name" stands before "skillId" because nlohmann::json sorts keys, not
    // because of the order in which the service adds them.
    EXPECT_EQ(f12.GetAutoPracticeMagics(),
              R"J([{"name":"攻杀剑术(3)","skillId":27},{"name":"治愈术(2)","skillId":9}])J");
}

TEST_F(F12Fixture, HotkeyEditing) {
    HotkeyTables& t = GetHotkeyTables();
    // Slots 0 and 2 get a key and slot 1 stays empty, so the checks below can tell used entries
    // from unused ones.
    t.F12KeyTable[0].combo = HotkeyCombo{true, false, false, VK_H};
    t.F12KeyTable[2].combo = HotkeyCombo{false, false, true, VK_F5};
    const nlohmann::json data = nlohmann::json::parse(f12.GetCutShortKeysData());
    EXPECT_EQ(data.size(), 14u);
    for (const char* n : kCustomisableActions) EXPECT_TRUE(data.contains(n)) << n;
    EXPECT_EQ(data["call_hero"], t.F12KeyTable[0].combo.ToText());
    // An action without a key is still present, with the text of an empty combination.
    EXPECT_EQ(data["open_hero_bag"], HotkeyCombo{}.ToText());

    f12.EnableHotkeySwitch(true);
    EXPECT_TRUE(values.GetBool("CXX-按键-启用自定义"));
    // Turning the switch on activates the entry that has a key and leaves the empty one inactive.
    EXPECT_EQ(t.F12KeyTable[0].active, 1);
    EXPECT_EQ(t.F12KeyTable[1].active, 0);
    f12.ClearHotkey(0);
    EXPECT_EQ(t.F12KeyTable[0].active, 0);
    EXPECT_TRUE(t.F12KeyTable[0].combo.IsEmpty());
    // 14 is one past the last slot and -1 lies below the first. Both must be ignored, and the key
    // in slot 2 is still there.
    f12.ClearHotkey(14);
    f12.ClearHotkey(-1);
    EXPECT_EQ(t.F12KeyTable[2].combo.KeyCode, VK_F5);
    f12.EnableHotkeySwitch(false);
    EXPECT_EQ(t.F12KeyTable[2].active, 0);

    f12.SetCurrentFuncHotkey(4);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"slot:4"}));
    host.calls.clear();
    f12.CloseChangeHotkeyMode();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"module:F12设置/按键:CloseChangeHotkey:"}));
    ASSERT_FALSE(log.empty());
    // The line ends in a space because the third argument of the log format is an empty string.
    EXPECT_EQ(log.back(), "【LUA ERROR】TriggerCustom 模块不存在，但尝试调用：F12设置/按键 CloseChangeHotkey ");
}

TEST_F(F12Fixture, AutomaticSkillsByJobAndCondition) {
    // Job 1 has no candidate table, so the list stays empty although the player knows three skills
    // that other jobs could use.
    host.job = 1;
    host.skills = {{26, "a", 1, 0, nullptr}, {43, "b", 1, 0, nullptr}, {18, "c", 1, 0, nullptr}};
    EXPECT_EQ(f12.AutoUseSkill(), nullptr);
    EXPECT_TRUE(f12.autoSkills.empty());

    host.job = 0;
    f12.AutoUseSkillInit();
    // Skill 18 belongs to job 2 and is left out. 26 comes before 43 because the list follows the
    // service's table, which here agrees with the order of the host's skills.
    ASSERT_EQ(f12.autoSkills.size(), 2u);
    EXPECT_EQ(f12.autoSkills[0].skill.id, 26);
    EXPECT_EQ(f12.autoSkills[0].optionName, "CXX-技能-自动烈火");
    EXPECT_EQ(f12.autoSkills[1].skill.id, 43);
    // This reference points into autoSkills, so it may be used only until the next
    // AutoUseSkillInit further down.
    const auto& cond = f12.autoSkills[0].condition;
    // Goes through the condition step by step: no target while one is demanded, then a target,
    // then the skill already armed, and at last no target with the demand switched off.
    values.SetBool("CXX-技能-自动释放需要目标", true);
    EXPECT_FALSE(cond());
    host.target = true;
    EXPECT_TRUE(cond());
    host.armed = {26};
    EXPECT_FALSE(cond());
    host.armed.clear();
    host.target = false;
    values.SetBool("CXX-技能-自动释放需要目标", false);
    EXPECT_TRUE(cond());

    values.SetBool("CXX-技能-自动烈火", true);
    values.SetBool("CXX-技能-自动雷霆", false);
    int hits = 0;
    // Each call picks one of two skills at random and only 26 is switched on, so some calls give
    // it and others give null. Over 40 calls neither outcome should be missing.
    for (int i = 0; i < 40; ++i) {
        const AutoSkillEntry* e = f12.AutoUseSkill();
        if (e) {
            EXPECT_EQ(e->skill.id, 26);
            ++hits;
        }
    }
    EXPECT_GT(hits, 0);
    EXPECT_LT(hits, 40);  // the switched-off skill is picked sometimes and gives none

    host.job = 2;
    f12.AutoUseSkillInit();
    ASSERT_EQ(f12.autoSkills.size(), 1u);
    EXPECT_TRUE(f12.autoSkills[0].condition());
    // Skill 18 needs no target. Setting bit 0x100 of the state flags is what blocks it.
    host.stateFlags = 0x100;
    EXPECT_FALSE(f12.autoSkills[0].condition());
}

TEST_F(F12Fixture, FilteredItemsByTypeAndSearchAndTheirRows) {
    addEntry(10, 1, "金创药", "金创药(小)");
    addEntry(11, 2, "强效金创药", "强效金创药");
    addEntry(-1, 0, "金币", "金币");
    values.SetInt("CXX-物品-过滤类型", 0);
    values.SetString("CXX-物品-过滤搜索", "");
    EXPECT_EQ(f12.UpdateFilterItem(), 3);
    EXPECT_EQ(host.applyAll, 1);
    // The text occurs in entries 10 and 11 but not in the third one, so two remain.
    values.SetString("CXX-物品-过滤搜索", "创药");  // in the middle, not a prefix
    EXPECT_EQ(f12.UpdateFilterItem(), 2);
    values.SetInt("CXX-物品-过滤类型", 2);
    EXPECT_EQ(f12.UpdateFilterItem(), 1);
    EXPECT_EQ(f12.filteredItems[0]->itemId, 11);

    f12.SetItemsRenderer(nullptr, "Cb_Row");
    EXPECT_FALSE(host.renderer);
    // The made-up addresses only need to be non-null, as the host and the service pass them on
    // without dereferencing them.
    f12.SetItemsRenderer(reinterpret_cast<fairygui::GList*>(0x10), "Cb_Row");
    ASSERT_TRUE(host.renderer);
    auto* row = reinterpret_cast<fairygui::GObject*>(0x20);
    // The filter has left a single row, so index 1 is already out of range, like -1. A null row is
    // refused too, and none of the three may reach the script.
    host.renderer(1, row);
    host.renderer(-1, row);
    host.renderer(0, nullptr);
    EXPECT_TRUE(host.calls.empty());
    host.renderer(0, row);
    ASSERT_EQ(host.calls.size(), 1u);
    const std::string prefix = "row:Cb_Row:";
    ASSERT_EQ(host.calls[0].rfind(prefix, 0), 0u);
    const nlohmann::json j = nlohmann::json::parse(host.calls[0].substr(prefix.size()));
    // addEntry set only the id, the category and the names; the switches and the colour 249 are
    // the defaults of ItemFilterEntry.
    EXPECT_EQ(j, (nlohmann::json{{"大类", 2}, {"原始名", "强效金创药"}, {"极品提示", false}, {"自动拾取", true},
                                 {"显示名称", true}, {"内挂隐藏", false}, {"极品颜色", 249}, {"物品索引", 11},
                                 {"显示名", "强效金创药"}}));
    // A later update changes what the same rows show.
    values.SetInt("CXX-物品-过滤类型", 1);
    f12.UpdateFilterItem();
    host.calls.clear();
    host.renderer(0, row);
    EXPECT_NE(host.calls.at(0).find("\"物品索引\":10"), std::string::npos);
}

TEST_F(F12Fixture, ItemSwitchesAndGroundItems) {
    addEntry(10, 1, "金创药", "金创药");
    addEntry(11, 1, "太阳水", "太阳水");
    host.applyAll = 0;
    // 300 is 0x12C, and its low 8 bits are 44.
    f12.SetItemRareColor(10, 300);
    f12.SetItemRareTips(10, true);
    f12.SetItemAutoPick(10, false);
    f12.SetItemShowName(10, false);
    EXPECT_EQ(table[10].colour, 44);
    EXPECT_TRUE(table[10].rareTips);
    EXPECT_FALSE(table[10].autoPick);
    EXPECT_FALSE(table[10].showName);
    // Each of the four setters re-applied the filter once.
    EXPECT_EQ(host.applyAll, 4);
    f12.SetItemRareTips(99, true);  // no entry: nothing, not re-applied
    EXPECT_EQ(host.applyAll, 4);
    EXPECT_EQ(table.count(99), 0u);

    // Type 0 and an empty search put both entries into the list, which SetFilterItemByDropItem
    // needs before it can change them.
    values.SetInt("CXX-物品-过滤类型", 0);
    values.SetString("CXX-物品-过滤搜索", "");
    f12.UpdateFilterItem();
    // Two items share a name, to check that the filter is re-applied to both and not just to the
    // first match.
    host.ground = {{reinterpret_cast<const void*>(1), "太阳水"}, {reinterpret_cast<const void*>(2), "金创药"},
                   {reinterpret_cast<const void*>(3), "太阳水"}};
    f12.SetFilterItemByDropItem();
    EXPECT_FALSE(table[11].autoPick);
    EXPECT_FALSE(table[11].showName);
    // 金创药 had its flags off already: skipped.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"apply-one:1", "apply-one:3"}));
}

TEST_F(F12Fixture, ProtectionListsByOptionName) {
    // The protection container's lists as its settings file leaves them.
    ZRProtection protection;
    // The container pointer is global, so the old value is kept and put back at the end; otherwise
    // it would point to a destroyed local object.
    ZRProtection* const saved = g_pProtection;
    g_pProtection = &protection;
    // Builds list entries that carry nothing but an item name, the one field GetProtectionItems
    // reads.
    auto entries = [](std::initializer_list<const char*> names) {
        std::vector<ZRProtectItem> out;
        for (const char* name : names) {
            ZRProtectItem entry;
            entry.m_sItem = name;
            out.push_back(entry);
        }
        return out;
    };
    protection.m_listHP = entries({"金创药", "强效金创药"});
    protection.m_listSpecial = entries({"特效药"});
    protection.m_listReel = entries({"回城卷", "小退"});
    EXPECT_EQ(f12.GetProtectionItems("CXX-保护-玩家血量特药"), R"([{"index":0,"name":"特效药"}])");
    EXPECT_EQ(f12.GetProtectionItems("CXX-保护-玩家血量道具"),
              R"([{"index":0,"name":"回城卷"},{"index":1,"name":"小退"}])");
    EXPECT_EQ(f12.GetProtectionItems("CXX-保护-玩家血量"),
              R"([{"index":0,"name":"金创药"},{"index":1,"name":"强效金创药"}])");
    EXPECT_EQ(f12.GetProtectionItems("CXX-保护-玩家蓝量"), "{}");  // an empty list
    // An empty or unknown option name gives the same "{}" as an empty list, so callers cannot tell
    // the two apart.
    EXPECT_EQ(f12.GetProtectionItems(""), "{}");
    EXPECT_EQ(f12.GetProtectionItems("CXX-其他"), "{}");
    g_pProtection = saved;
}

TEST_F(F12Fixture, AuxiliaryRecordEditsAreSavedAtOnce) {
    // Before the game scene bound the record: nothing written.
    EXPECT_FALSE(f12.AddNotAttackMonster("鹿"));
    f12.SetAuxiliarySwts(0, true);
    // The switch in the settings is untouched because the service has no record yet, and the store
    // has no entry because nothing was saved.
    EXPECT_FALSE(settings.m_hangUp.swt[0]);
    EXPECT_FALSE(values.Has("CXX-挂机"));

    // Another scene binds nothing; the game scene binds the settings' record.
    auto* intro = new PlainScene(ZRSceneObject::kTypeIntro);
    f12.OnSceneEnter(intro);
    intro->release();
    EXPECT_EQ(f12.auxiliary, nullptr);
    enterGame();
    EXPECT_EQ(f12.auxiliary, &settings.m_hangUp);

    EXPECT_FALSE(f12.AddNotAttackMonster(""));
    EXPECT_TRUE(f12.AddNotAttackMonster("鹿"));
    // The second attempt returns false, and the list below still holds the name just once.
    EXPECT_FALSE(f12.AddNotAttackMonster("鹿"));
    EXPECT_EQ(settings.m_hangUp.monster, (std::vector<std::string>{"鹿"}));
    EXPECT_EQ(values.GetString("CXX-挂机"), settings.m_hangUp.ToJson());

    // The stored text is emptied so that the next check can only pass if the call writes the
    // record again, even though the name was not found.
    values.SetString("CXX-挂机", "");
    EXPECT_FALSE(f12.DelNotAttackMonster("狼"));
    EXPECT_EQ(values.GetString("CXX-挂机"), settings.m_hangUp.ToJson());  // saved anyway
    EXPECT_TRUE(f12.DelNotAttackMonster("鹿"));
    EXPECT_TRUE(settings.m_hangUp.monster.empty());

    values.SetString("CXX-挂机", "");
    // A copy and not a reference, since it has to keep the old values for the comparison.
    const HangUpSettings before = settings.m_hangUp;
    // 10 and 7 are one past the end of their arrays and -1 is negative. The record must stay the
    // same but still be saved.
    f12.SetAuxiliarySwts(10, true);
    f12.SetAuxiliaryCbxs(7, 1);
    f12.SetAuxiliaryCbxs(-1, 1);
    EXPECT_EQ(settings.m_hangUp.ToJson(), before.ToJson());
    EXPECT_EQ(values.GetString("CXX-挂机"), before.ToJson());
    f12.SetAuxiliarySwts(9, true);
    // The last valid box takes only the low 8 bits of the value, so 0x1FF is read back as 0xFF.
    f12.SetAuxiliaryCbxs(6, 0x1FF);
    EXPECT_TRUE(settings.m_hangUp.swt[9]);
    EXPECT_EQ(settings.m_hangUp.cbx[6], 0xFF);

    // The id is chosen with a bit above the lower 16, so that cutting it to 0x21 can be seen.
    host.skills = {{0x10021, Utf8ToGbk("烈火剑法"), 1, 0, nullptr}};
    f12.SetAuxiliarySkill(0, "没有的技能");
    EXPECT_EQ(settings.m_hangUp.skill_0, -1);
    f12.SetAuxiliarySkill(1, "烈火剑法");
    EXPECT_EQ(settings.m_hangUp.skill_1, 0x21);  // the 16-bit skill id
    settings.m_hangUp.skill_0 = 5;
    // Slot 2 does not exist, so the 5 just put into slot 0 must survive.
    f12.SetAuxiliarySkill(2, "烈火剑法");
    EXPECT_EQ(settings.m_hangUp.skill_0, 5);
}

}  // namespace
