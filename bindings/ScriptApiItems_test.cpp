/*
 * Runs the script service's item, bag, skill, quest, money, text and animation calls against a
 * fake host and checks the JSON or text they return. A test fills the global item templates and
 * the host's tables, calls the service, then compares the answer and the requests the host
 * recorded. The host pointer and the templates are shared by the whole process, so the main
 * fixture installs them before a test and clears them afterwards. Tests that add templates call
 * Rebuild before the first query. The last test makes calls from Lua to check default values,
 * argument counts and type errors.
 */
#include "bindings/BindingTestSupport.h"
#include "script/LuaModuleSlots.h"
#include "script/LuaEngine.h"
#include "script/LuaStack.h"
#include "script/ZRScript.h"
#include "script/ZRScriptHostFake.h"

#include <climits>
#include <map>

#include "engine/CCAnimation.h"
#include "engine/CCSpriteFrame.h"
#include "engine/CCTexture2D.h"
#include "fairygui/ActionMovieClip.h"
#include "fairygui/GComponent.h"
#include "fairygui/GMovieClip.h"
#include "messages/ItemTemplate.h"
#include "script/ScriptTestSupport.h"
#include "settings/ValueSystem.h"
#include "testing/LogCapture.h"

namespace {

// The host the item methods read: tables the test fills, and what they were asked.
struct Data2FakeHost : ZRScriptHostFake {

    // Only number 0 has equipment; other numbers get null. The result points at the first entry of
    // the array, so the caller has to check the slot number itself.
    const CGameItem* WornItems(int32_t who) override { return who == 0 ? worn : nullptr; }
    const std::vector<CGameItem>* BagItems() override { return &bag; }
    // Adding 1000 makes a host answer recognisable: type 17 gives 1017, which cannot be mistaken
    // for the -1 of a refused item.
    int32_t WearSlotOf(const CGameItem& item) override { return 1000 + item.GetItemType(); }
    bool RequestWearItem(const CGameItem& item, int32_t slot) override {
        wears.emplace_back(item.GetTemplateName(), slot);
        return true;
    }
    std::vector<ScriptItemCategory> ItemCategories() override { return categories; }
    // The lookup is recorded before the search, so a test can prove that a malformed id never got
    // this far. The type is recorded but does not narrow the search. The pointer leads into bag
    // and is good only until that vector changes.
    const CGameItem* FindContainerItem(uint64_t id, int32_t type) override {
        lookups.emplace_back(id, type);
        for (const CGameItem& item : bag)
            if (item.m_data.m_nGuid == id) return &item;
        return nullptr;
    }
    // The text of an attribute list: the canned text of its first code.
    std::string ItemAttrText(const std::vector<tagItemAttr>& attrs, bool expand, const std::string& colour) override {
        // The prefix keeps the expand flag visible: true gives "group:", false gives "list:", each
        // followed by the colour asked for.
        attrCalls.push_back((expand ? "group:" : "list:") + colour);
        if (attrs.empty()) return "";
        auto it = attrTexts.find(attrs.front().m_wType);
        return it != attrTexts.end() ? it->second : std::string();
    }
    std::string GetMoneyName(int32_t index) override { return "货币" + std::to_string(index); }
    bool HasMainScreen() override { return mainScreen; }
    std::vector<std::string> RecycleItems() override { return recycle; }
    std::vector<int32_t>* SkillKindList(int32_t kind) override {
        // Uses find instead of operator[], so asking for an unknown kind does not create it. The
        // pointer is to the stored list itself, so what the service appends shows up in kinds.
        auto it = kinds.find(kind);
        return it != kinds.end() ? &it->second : nullptr;
    }
    std::string SkillEntryJson(int32_t list, int64_t n) override {
        skillAsks.emplace_back(list, n);
        return "entry";
    }
    bool QuestAimCounts(int32_t quest, int32_t aim, int64_t& current, int64_t& required) override {
        // Accepts aims up to 11 and even negative ones, so the empty answers the test expects for
        // aims 10 and -1 must come from the service's own range check.
        if (quest != 7 || aim > 11) return false;
        current = 3;
        required = 10;
        return true;
    }
    void DrawUIPlayer(const std::string& dialog, fairygui::GObject*, const std::array<int32_t, 8>& v,
                      const std::string& action) override {
        draws.push_back(dialog + ":" + Join(v) + ":" + action);
    }
    void DrawUIEffect(const std::string& dialog, fairygui::GObject*, const std::array<int32_t, 7>& v, float scale,
                      const std::string& name) override {
        // std::to_string prints a float with six decimals, so a scale of 1 is recorded as
        // "1.000000".
        draws.push_back(dialog + ":" + Join(v) + ":" + std::to_string(scale) + ":" + name);
    }
    void DrawUIMonOrNpc(const std::string& dialog, fairygui::GObject*, const std::array<int32_t, 5>& v, float number,
                        const std::string& name) override {
        draws.push_back(dialog + ":" + Join(v) + ":" + std::to_string(number) + ":" + name);
    }
    template <size_t N>
    static std::string Join(const std::array<int32_t, N>& v) {
        // Each number is followed by a comma, the last one too: {1, 2} becomes "1,2,". The
        // expected lines therefore have a comma before the colon.
        std::string out;
        for (int32_t x : v) out += std::to_string(x) + ",";
        return out;
    }
    void SendScriptDlgMsg(const std::string& dialog, const std::string& message) override {
        sent.emplace_back(dialog, message);
    }

    CGameItem worn[ZRScript::kEquipSlots];
    std::vector<CGameItem> bag;
    std::vector<ScriptItemCategory> categories;
    std::vector<std::pair<std::string, int32_t>> wears;
    std::vector<std::pair<uint64_t, int32_t>> lookups;
    std::map<int32_t, std::string> attrTexts;
    std::vector<std::string> attrCalls;
    bool mainScreen = true;
    std::vector<std::string> recycle;
    // Kind 2 is left out so that a test can ask for a list the host does not have.
    std::map<int32_t, std::vector<int32_t>> kinds{{0, {26, 1}}, {1, {56}}, {3, {4}}};
    std::vector<std::pair<int32_t, int64_t>> skillAsks;
    std::vector<std::pair<std::string, std::string>> sent;
    std::vector<std::string> draws;
};

// Puts the fake host behind the script service and gives each test an empty template table with
// helpers to fill it.
class ScriptItemData2 : public ::testing::Test {
protected:
    void SetUp() override {
        // Add returns a reference into this container. Room for 16 records keeps such a reference
        // valid while a test adds more, because nothing has to be moved.
        ItemTemplates().Records().reserve(16);
        ZRScript::SetHost(&host);
    }
    void TearDown() override {
        // The host is a member of the fixture, so the global pointer to it is reset before the
        // fixture is destroyed.
        ZRScript::SetHost(nullptr);
        ItemTemplates().Clear();
    }
    // Appends one record whose show name is the name plus "显示", so a test can tell the two names
    // apart. Set further fields through the returned reference before calling Rebuild.
    tagItemTemplate& Add(int32_t id, const char* name, int16_t type) {
        tagItemTemplate& t = ItemTemplates().Records().emplace_back();
        t.m_nId = id;
        t.m_strName = name;
        t.m_strShowName = std::string(name) + "显示";
        t.m_wType = type;
        return t;
    }
    static CGameItem Item(int32_t id, uint64_t guid, int32_t count = 1) {
        CGameItem item(id);
        item.m_data.m_nGuid = guid;
        item.m_data.m_nCount = count;
        return item;
    }
    Data2FakeHost host;
    ZRScript script;
};

// Reads worn items by slot: the fixed summary first, then the form that asks for one attribute
// code.
TEST_F(ScriptItemData2, WornItemQueriesGiveOneElementArraysAndTheirDefaults) {
    Add(1, "木剑", 10).m_vecAttrs = {{258, 22, 0}};
    Add(2, "布衣", 9);
    ItemTemplates().Rebuild();
    host.worn[1] = Item(1, 99);
    // Each number of the summary has a different source: levelLimit 22 is code 258 of the
    // template, qiangHua 7 is code 5392 in extended group 0, and rebornLevel 2 is code 262 of the
    // item's own attributes.
    host.worn[1].m_data.m_vecExtAttr[0] = {{5392, 7, 0}};
    host.worn[1].m_data.m_vecAttr = {{262, 2, 0}};
    // This is 2^64 - 1, the largest id; printed as a signed number it would come out as -1.
    host.worn[86] = Item(2, 18446744073709551615ull);

    struct Case {
        int32_t slot;
        const char* expected;
    };
    const Case cases[] = {
        {1, R"([{"guid":"99","levelLimit":22,"name":"木剑","qiangHua":7,"rebornLevel":2}])"},
        // No level condition: 1; no enhancement or rebirth: 0. The 64-bit id stays unsigned.
        {86, R"([{"guid":"18446744073709551615","levelLimit":1,"name":"布衣","qiangHua":0,"rebornLevel":0}])"},
        {0, "{}"},  // empty slot
        {87, "{}"},
        {-1, "{}"},
    };
    for (const Case& c : cases) EXPECT_EQ(script.GetMyEquipDataByIdx(c.slot), c.expected) << c.slot;

    EXPECT_EQ(script.GetMyEquipDataByIdxNew(1, 258), R"({"data":22,"guid":"99","name":"木剑"})");
    // The third argument selects the extended group. Group 0 holds code 5392 with value 7; groups
    // 1 and 4 give 0, while name and guid are still filled in.
    EXPECT_EQ(script.GetMyEquipDataByIdxNew(1, 5392, 0), R"({"data":7,"guid":"99","name":"木剑"})");
    EXPECT_EQ(script.GetMyEquipDataByIdxNew(1, 5392, 1), R"({"data":0,"guid":"99","name":"木剑"})");
    EXPECT_EQ(script.GetMyEquipDataByIdxNew(1, 5392, 4), R"({"data":0,"guid":"99","name":"木剑"})");
    EXPECT_EQ(script.GetMyEquipDataByIdxNew(87, 258), "{}");
}

TEST_F(ScriptItemData2, NamedItemQueriesConvertNothingAndFallBackToNeutralAnswers) {
    tagItemTemplate& sword = Add(1, "木剑", 10);
    // The full listing has 104 codes, which matches 768 to 871 inclusive. So 770 and 871 appear
    // with their values, 768 appears as 0, and 900 lies outside.
    sword.m_vecAttrs = {{770, 5, 0}, {871, 9, 0}, {900, 1, 0}};
    sword.m_nIcon = 33;
    Add(2, "金创药", 0).m_vecAttrs = {{0, 20, 0}};
    Add(3, "铭文", 40);
    Add(4, "腰带", 17);
    ItemTemplates().Rebuild();

    const std::string all = script.GetAttrByEquipName("木剑");
    EXPECT_NE(all.find(R"("770":5)"), std::string::npos);
    EXPECT_NE(all.find(R"("871":9)"), std::string::npos);
    EXPECT_NE(all.find(R"("768":0)"), std::string::npos);
    EXPECT_EQ(all.find(R"("900")"), std::string::npos);
    // Each key brings exactly one colon and no value contains one, so counting colons counts the
    // keys.
    EXPECT_EQ(std::count(all.begin(), all.end(), ':'), 106);  // 104 codes, name, guid
    EXPECT_NE(all.find(R"("name":"木剑")"), std::string::npos);
    // One code: the template's record when group 0 has none.
    const std::string one = script.GetAttrByEquipName("木剑", 900);
    // Only the start of the answer is compared, because the test does not fix the guid that
    // follows.
    EXPECT_NE(one.find(R"({"900":1,"guid":")"), std::string::npos) << one;
    EXPECT_EQ(script.GetAttrByEquipName("无此物", 900), "{}");
    EXPECT_EQ(script.GetAttrByEquipName(""), "{}");

    // Equipment types ask the equipment rules; type 40 and non-equipment never do.
    EXPECT_EQ(script.GetIdxByEquipName("腰带"), 1017);
    EXPECT_EQ(script.GetIdxByEquipName("铭文"), -1);
    EXPECT_EQ(script.GetIdxByEquipName("金创药"), -1);
    EXPECT_EQ(script.GetIdxByEquipName(""), -1);

    // The count comes from attribute code 0 of the template, here 20. A known item without it
    // gives 1 and an unknown name gives 0, so 0 means there is no such item.
    EXPECT_EQ(script.GetItemOverlayByName("金创药"), 20);
    EXPECT_EQ(script.GetItemOverlayByName("木剑"), 1);  // known, no overlay attribute
    EXPECT_EQ(script.GetItemOverlayByName("无此物"), 0);
    EXPECT_EQ(script.GetItemOverlayByName(""), 0);
    EXPECT_EQ(script.GetShowNameByName("木剑"), "木剑显示");
    EXPECT_EQ(script.GetShowNameByName("无此物"), "");

    // The wear request carries a copy of the named item; an unknown name asks nothing.
    script.TakeOnEquip("木剑", 1);
    script.TakeOnEquip("无此物", 2);
    EXPECT_EQ(host.wears, (std::vector<std::pair<std::string, int32_t>>{{"木剑", 1}}));
    // After the request the service's work item has to be empty again, so nothing of the named
    // item is left for a later call.
    EXPECT_TRUE(script.m_workItem1.IsEmpty());
}

TEST_F(ScriptItemData2, BagQueriesCountByteEqualNamesInSixtyFourBits) {
    Add(1, "金创药", 0);
    Add(2, "金创药(绑)", 0);
    ItemTemplates().Rebuild();
    // Two stacks of 2^30 add up to 2^31, one more than INT32_MAX, so the sum needs 64 bits before
    // it is limited. The empty entry between them checks that gaps in the bag are passed over.
    host.bag = {Item(1, 5, 1 << 30), CGameItem(), Item(1, 6, 1 << 30), Item(2, 7, 4)};
    EXPECT_EQ(script.GetItemCountByName("金创药(绑)"), 4);
    // A leading part of a name matches nothing, and the "(绑)" item is not counted with the plain
    // one.
    EXPECT_EQ(script.GetItemCountByName("金创"), 0);
    EXPECT_EQ(script.GetItemCountByName("金创药"), INT32_MAX);  // 2^31 kept to the 32-bit range
    host.bag[2].m_data.m_nCount = 5;
    EXPECT_EQ(script.GetItemCountByName("金创药"), (1 << 30) + 5);

    // The name ends in a bracket followed by a quote, which would end a plain raw string early;
    // the x delimiter prevents that.
    EXPECT_EQ(script.GetMyBagItemByIndex(3),
              R"x({"canAuction":false,"count":4,"guid":"7","icon":0,"isOverlap":false,"name":"金创药(绑)","type":0})x");
    // Index 1 is the empty entry, 5 is past the four entries and -1 is negative; the answer is the
    // same for all three.
    EXPECT_EQ(script.GetMyBagItemByIndex(1), "{}");
    EXPECT_EQ(script.GetMyBagItemByIndex(5), "{}");
    EXPECT_EQ(script.GetMyBagItemByIndex(-1), "{}");
}

TEST_F(ScriptItemData2, CategoriesLandAtTheirNumbersAndHugeNumbersAreSkipped) {
    zrtest::LogCapture log;
    EXPECT_EQ(script.GetItemCateType(), "null");
    // A category's number is its index in the array, whatever order the host uses. Numbers 3 and 1
    // leave null at 0 and 2, so the array has four elements. Filling up to 100000 in the same way
    // would produce a huge text, hence the limit.
    host.categories = {{3, "药品", {1, 2}}, {1, "武器", {}}, {100000, "过大", {5}}, {-2, "负数", {}}};
    EXPECT_EQ(script.GetItemCateType(), R"([null,{"名字":"武器","子类":[]},null,{"名字":"药品","子类":[1,2]}])");
    EXPECT_TRUE(log.contains("物品分类编号超出范围，已跳过：100000"));
    EXPECT_TRUE(log.contains("物品分类编号超出范围，已跳过：-2"));
}

TEST_F(ScriptItemData2, RecycleListIsAnObjectWhenEmpty) {
    EXPECT_EQ(script.GetRecycleItems(), "{}");
    host.recycle = {"12", "34"};
    EXPECT_EQ(script.GetRecycleItems(), R"([{"Guid":"12"},{"Guid":"34"}])");
    // With no host installed the list keeps its empty form and the yes/no calls answer false
    // instead of failing.
    ZRScript::SetHost(nullptr);
    EXPECT_EQ(script.GetRecycleItems(), "{}");
    EXPECT_FALSE(script.SetRecycleState("回收"));
    EXPECT_FALSE(script.PlayerBagIsFull());
}

TEST_F(ScriptItemData2, SkillPagesCountRowsFromTheOptionsWithoutOverflow) {
    ValueSystem options;
    struct Case {
        int page, perPage;  // -1: option absent
        int row, list;
        // What the host should have been asked; an empty list means the service has to refuse
        // before reaching it and return an empty text.
        std::vector<std::pair<int32_t, int64_t>> asked;
    };
    // The entry number is row + perPage * page in 64 bits. The INT_MAX case gives 1 + (2^31 - 1)^2
    // = 4611686014132420610, which still fits. The INT_MIN case gives 1 - 3 * 2^31 = -6442450943,
    // which is refused.
    const Case cases[] = {
        {-1, -1, 0, 0, {{0, 0}}},      // page 0, 5 per page
        {2, 8, 3, 1, {{1, 19}}},      // hero list, entry 3 + 8 * 2
        {-1, -1, 5, 0, {}},           // row beyond the page
        {-1, -1, 0, 2, {}},           // no such list
        {-1, -1, -1, 0, {}},
        {INT_MAX, INT_MAX, 1, 0, {{0, 1 + int64_t(INT_MAX) * INT_MAX}}},
        {INT_MIN, 3, 1, 0, {}},       // a negative entry number
    };
    for (const Case& c : cases) {
        // Both options are removed first, because a value set by the previous case would otherwise
        // stand in for an absent one.
        options.Remove("LUA-技能当前页");
        options.Remove("LUA-技能每页数量");
        if (c.page != -1) options.SetInt("LUA-技能当前页", c.page, 0);
        if (c.perPage != -1) options.SetInt("LUA-技能每页数量", c.perPage, 0);
        host.skillAsks.clear();
        const std::string got = script.GetSkillInfo(c.row, c.list);
        EXPECT_EQ(host.skillAsks, c.asked) << c.page << "/" << c.row;
        EXPECT_EQ(got, c.asked.empty() ? "" : "entry");
    }

    EXPECT_TRUE(script.IsSkillSingle(26));
    EXPECT_FALSE(script.IsSkillSingle(56));
    EXPECT_TRUE(script.IsSkillGroup(56));
    // The host has no list for kind 2, so the skills are dropped and no list is created.
    script.AddSkillToType({5, 6}, 2);
    EXPECT_EQ(host.kinds.count(2), 0u);
    // Skill 1 is already in the list and is appended again: adding does not look for duplicates.
    script.AddSkillToType({1, 77}, 0);
    EXPECT_EQ(host.kinds[0], (std::vector<int32_t>{26, 1, 1, 77}));

    EXPECT_EQ(script.GetTaskAimCount(7, 0), "3/10");
    EXPECT_EQ(script.GetTaskAimCount(7, 10), "");  // aims end at 9
    EXPECT_EQ(script.GetTaskAimCount(7, -1), "");
    EXPECT_EQ(script.GetTaskAimCount(8, 0), "");
}

TEST_F(ScriptItemData2, AttributeLinesAndGemHolesBecomeJsonWithoutThrowing) {
    // The text is cut at each <br/>, and the one at the end adds no empty line. The backslash
    // before the second <font> is dropped from the result.
    host.attrTexts[3172] = "<font color='#fff'>力量+3</font><br/>\\<font>体质+1</font><br/>";
    EXPECT_EQ(script.GetItemExtendAttrs(1, 2), R"(["<font color='#fff'>力量+3</font>","<font>体质+1</font>"])");
    EXPECT_EQ(host.attrCalls.back(), "group:");
    host.attrTexts.clear();
    EXPECT_EQ(script.GetItemExtendAttrs(1, 2), "{}");

    Add(1, "木剑", 10);
    // The single attribute code of each gem picks its text from the host: 10 has one, 11 has none,
    // and 12 has bytes that are not valid UTF-8.
    Add(2, "红宝石", 0).m_vecAttrs = {{10, 1, 0}};
    Add(3, "空宝石", 0).m_vecAttrs = {{11, 1, 0}};
    Add(4, "坏宝石", 0).m_vecAttrs = {{12, 1, 0}};
    ItemTemplates().Rebuild();
    host.attrTexts[10] = "攻击+5<br/>";
    host.attrTexts[12] = "\xff\xfe<br/>";  // not UTF-8
    CGameItem sword = Item(1, 42);
    // Code 3072 holds the number of holes. Seven are claimed but only six gem ids are set, and the
    // answer has no "hole_6".
    sword.m_data.m_vecAttr = {{3072, 7, 0}};
    // Gem template ids by hole. Holes 0 and 5 hold gem 2 and give its text; hole 1 has a gem
    // without text, hole 3 is empty and 9999 is no known item, so these are left out. Hole 2
    // stays, with each bad byte replaced by U+FFFD.
    sword.m_data.m_anAux = {2, 3, 4, -1, 9999, 2};
    host.bag = {sword};
    EXPECT_EQ(script.GetItemHoleAttrs("42", 0),
              "{\"hole_0\":[\"攻击+5\"],\"hole_2\":[\"\xef\xbf\xbd\xef\xbf\xbd\"],\"hole_5\":[\"攻击+5\"]}");
    EXPECT_EQ(host.attrCalls.back(), "list:#00ff00");
    EXPECT_EQ(host.lookups.back(), (std::pair<uint64_t, int32_t>{42, 0}));

    // Three holes, gems in 0 and 2 only.
    host.bag[0].m_data.m_vecAttr = {{3072, 3, 0}};
    // Holes 3 to 5 carry gem ids as well, but the hole count of 3 ends the loop before them.
    host.bag[0].m_data.m_anAux = {2, -1, 2, 2, 2, 2};
    EXPECT_EQ(script.GetItemHoleAttrs("42", 0), R"({"hole_0":["攻击+5"],"hole_2":["攻击+5"]})");

    const size_t asked = host.lookups.size();
    // An id has to be plain decimal digits that fit in 64 unsigned bits. 18446744073709551616 is
    // 2^64, one too many.
    for (const char* id : {"", "4x2", "-42", " 42", "18446744073709551616", "99999999999999999999999"})
        EXPECT_EQ(script.GetItemHoleAttrs(id, 0), "{}") << id;
    EXPECT_EQ(host.lookups.size(), asked);  // never looked up
    EXPECT_EQ(script.GetItemHoleAttrs("43", 0), "{}");
    // Without code 3072 there are no holes, even though the gem ids are still set.
    host.bag[0].m_data.m_vecAttr.clear();
    EXPECT_EQ(script.GetItemHoleAttrs("42", 0), "{}");
}

TEST_F(ScriptItemData2, MoneyNamesAndThousands) {
    // Numbers 0 to 10 go to the host and others get the fixed error text. The four named getters
    // below are shortcuts for numbers 1 to 4.
    EXPECT_EQ(script.GetMoneyName(0), "货币0");
    EXPECT_EQ(script.GetMoneyName(10), "货币10");
    EXPECT_EQ(script.GetMoneyName(11), "错误货币类型");
    EXPECT_EQ(script.GetMoneyName(-1), "错误货币类型");
    EXPECT_EQ(script.GetGamegoldName(), "货币1");
    EXPECT_EQ(script.GetGoldName(), "货币2");
    EXPECT_EQ(script.GetDiamondName(), "货币3");
    EXPECT_EQ(script.GetGirdName(), "货币4");

    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"999", "999"}, {"1000", "1,000"}, {"123456", "123,456"}, {"1234567", "1,234,567"},
        {"-123", "-,123"} /* signs are not treated */, {"-1234", "-1,234"}, {"12.5", "1,2.5"}};
    // Commas are placed by counting characters from the end, whatever they are. "12.5" has four
    // characters, so the comma comes after the first: "1,2.5".
    for (const auto& [in, out] : cases) EXPECT_EQ(FormatThousands(in), out) << in;

    EXPECT_EQ(ZRScript::Gbk_2_Utf8(""), "");
    EXPECT_EQ(ZRScript::Gbk_2_Utf8("\xd6\xd0"), "中");
    EXPECT_EQ(script.FilterStr(""), "");
}

TEST_F(ScriptItemData2, AnimationEndHidesTheClipsParentWithOrWithoutMessage) {
    auto* texture = new cocos2d::Texture2D();  // frames need no pixels to be timed
    struct Case {
        const char* dialog;
        const char* message;
        bool main;
        size_t sent;
    };
    // The message goes out only when dialog, message and main screen are all present. The parent
    // is hidden in all four cases.
    const Case cases[] = {{"排行", "@第一名", true, 1}, {"排行", "", true, 0}, {"", "@x", true, 0}, {"排行", "@x", false, 0}};
    for (const Case& c : cases) {
        host.sent.clear();
        host.mainScreen = c.main;
        fairygui::GComponent* holder = fairygui::GComponent::create();
        fairygui::GMovieClip* clip = fairygui::GMovieClip::create();
        holder->addChild(clip);
        std::vector<cocos2d::AnimationFrame*> frames;
        for (int i = 0; i < 2; ++i)
            frames.push_back(cocos2d::AnimationFrame::create(
                cocos2d::SpriteFrame::createWithTexture(texture, cocos2d::Rect(0, 0, 4, 4)), 1.0f));
        cocos2d::Animation* animation = cocos2d::Animation::create();
        // Two frames of 0.1 s played once last 0.2 s. The five steps below cover about 0.5 s, so
        // the end is surely reached.
        animation->initWithAnimationFrames(frames, 0.1f, 1);
        clip->getPlayAction()->setAnimation(animation);
        EXPECT_TRUE(script.AnimationEndSend(clip, c.dialog, c.message));
        for (int i = 0; i < 5; ++i) clip->getPlayAction()->step(0.1001f);
        EXPECT_FALSE(holder->isVisible()) << c.message;
        EXPECT_EQ(host.sent.size(), c.sent);
        // Frees this round's autoreleased clip, holder and frames before the next round starts.
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    texture->release();
    EXPECT_FALSE(script.AnimationEndSend(nullptr, "排行", "@x"));
}

// The rows reach Lua with the bindings' checks.
class ScriptItemData2Lua : public zrtest::BindingModulesTest {
protected:
    void SetUp() override {
        // The generated modules: ZRScript's rows.
        BindingModulesTest::SetUp();
    }
    void TearDown() override {
        BindingModulesTest::TearDown();
    }
};

TEST_F(ScriptItemData2Lua, RowsAreRegisteredWithTheirDefaultsAndErrors) {
    Data2FakeHost fake;
    ZRScript::SetHost(&fake);
    ZRScript script;
    // The pushed object is left on the Lua stack, and the next call takes it off and stores it as
    // the global zs.
    cocos2d::LuaEngine::getInstance()->getLuaStack()->pushObject(&script, "ZRScript");
    lua_setglobal(L, "zs");
    run("a = zs:GetMoneyName(11); b = zs:GetMoneyName(10); c = zs:GetRecycleItems(); d = zs:GetTaskAimCount(7, 1)");
    EXPECT_EQ(text("a"), "错误货币类型");
    EXPECT_EQ(text("b"), "货币10");
    EXPECT_EQ(text("c"), "{}");
    EXPECT_EQ(text("d"), "3/10");
    run("r = zs:GetRGB(149); e = zs:GetSkillName(5, 1); s = zs:IsSkillSingle(26)");
    EXPECT_EQ(text("e"), "");
    run("zs:AddSkillToType({8, 9}, 1); zs:SetRedPointBanAttr({})");
    EXPECT_EQ(fake.kinds[1], (std::vector<int32_t>{56, 8, 9}));
    // luaL_dostring returns non-zero on an error and leaves the message on top of the stack. It is
    // read from there, and lua_settop then empties the stack for the next check.
    EXPECT_NE(luaL_dostring(L, "zs:GetMoneyName()"), 0);
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("ZRScript:GetMoneyName has wrong number of arguments: 0, was expecting 1"),
              std::string::npos);
    lua_settop(L, 0);
    // The argument count is right here, so it is the type check that fails: 'x' is not a number.
    EXPECT_NE(luaL_dostring(L, "zs:GetItemHoleAttrs(1, 'x')"), 0);
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("invalid arguments in function 'lua_ZR_ZRScript_GetItemHoleAttrs'"),
              std::string::npos);
    lua_settop(L, 0);

    // The drawing rows: missing trailing values are 0, the scale 1 and the empty text.
    run("zs:DrawUIPlayer('d', nil, 1, 2, 3, 4, 5, 6)");
    // The text comes after the seventh number and the eighth number follows the text, so 9 lands
    // in the last place of the array.
    run("zs:DrawUIPlayer('d', nil, 1, 2, 3, 4, 5, 6, 7, 'run', 9)");
    run("zs:DrawUIEffect('e', nil, 1, 2, 3, 4, 5)");
    run("zs:DrawUIEffect('e', nil, 1, 2, 3, 4, 5, 6, 7, 8, 'fx')");
    run("zs:DrawUIEffect('e', nil, 1, 2, 3, 4, 5, 6, 7, 1.5)");  // the scale keeps its fraction
    run("zs:DrawUIMonOrNpc('m', nil, 1, 2, 3, 4)");
    // The fifth value is the fractional number, then comes the text, and the last argument fills
    // the fifth place of the array: 1,2,3,4,6.
    run("zs:DrawUIMonOrNpc('m', nil, 1, 2, 3, 4, 1.5, 'npc', 6)");
    EXPECT_EQ(fake.draws, (std::vector<std::string>{
                              "d:1,2,3,4,5,6,0,0,:", "d:1,2,3,4,5,6,7,9,:run", "e:1,2,3,4,5,0,0,:1.000000:",
                              "e:1,2,3,4,5,6,7,:8.000000:fx", "e:1,2,3,4,5,6,7,:1.500000:", "m:1,2,3,4,0,:1.000000:", "m:1,2,3,4,6,:1.500000:npc"}));
    for (const char* bad : {"zs:DrawUIPlayer('d', nil, 1, 2, 3, 4, 5, 6, 'run')",  // a text needs seven numbers
                            "zs:DrawUIEffect('e', nil, 1, 2, 3, 4, 'x')", "zs:DrawUIMonOrNpc('m', nil, 1, 2, 3, 'x')"}) {
        EXPECT_NE(luaL_dostring(L, bad), 0) << bad;
        lua_settop(L, 0);
    }
    // The host is a local variable, so the global pointer has to be cleared before it goes out of
    // scope.
    ZRScript::SetHost(nullptr);
}

}  // namespace
