// The bag JSON, own-character, walk-and-click, colour/text and icon-queue
// methods of ZRScript, through Lua where scripts reach them, over a recording host.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/UIItemComp.h"
#include "bindings/BindingTestSupport.h"
#include "script/LuaModuleSlots.h"
#include "core/ZREngine.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCSpriteFrame.h"
#include "core/ZRColor.h"
#include "engine/CCGLView.h"
#include "engine/CCNode.h"
#include "fairygui/GButton.h"
#include "fairygui/GGraph.h"
#include "fairygui/GLoader.h"
#include "fairygui/GRichTextField.h"
#include "fairygui/GBasicTextField.h"
#include "fairygui/TextFormat.h"
#include "messages/CGameItem.h"
#include "messages/ItemTemplate.h"
#include "res/ResTestSupport.h"
#include "script/ScriptTestSupport.h"
#include "script/ZRScript.h"
#include "script/ZRScriptHostFake.h"
#include "settings/ZRSettings.h"
#include "testing/LogCapture.h"

namespace {

// What the script service asks of the game, answered from plain fields.
struct Data1Host : ZRScriptHostFake {

    // While this is false GetOwnPlayer leaves its output untouched and reports no player, which is
    // the state the neutral answers are tested in.
    bool hasPlayer = false;
    ZRScriptOwnPlayer player;
    ZRScriptCharFacts other;
    bool hasHero = false;
    ZRScriptCharFacts hero;
    bool hunting = false;
    std::string mapName;
    // Decides only what ClickActorOnCell answers. The click is recorded either way, so a refused
    // click still shows up in calls.
    bool actorOnCell = true;
    // One log in call order, shared by the hunting, walking, clicking and drawing overrides. Tests
    // compare its size as well as its text, so they clear it before each new step.
    std::vector<std::string> calls;
    std::vector<CGameItem> bag;
    std::vector<std::string> tips;

    // Hands out a copy of the current fields, so a test can change player between two script calls
    // and the next call sees the new values.
    bool GetOwnPlayer(ZRScriptOwnPlayer& out) override {
        if (hasPlayer) out = player;
        return hasPlayer;
    }
    // Writes into the same player that GetOwnPlayer copies from, so a test sees whether the script
    // let the level through.
    void SetOwnVipLevel(uint8_t level) override { player.vipLevel = level; }
    bool GetOtherPlayer(ZRScriptCharFacts& out) override {
        out = other;
        return true;
    }
    bool GetHero(ZRScriptCharFacts& out) override {
        if (hasHero) out = hero;
        return hasHero;
    }
    bool IsHunting() override { return hunting; }
    void SetHunting(bool on) override {
        hunting = on;
        calls.push_back(on ? "hunt on" : "hunt off");
    }
    bool ProcessMoveToLink(const std::string& link) override {
        calls.push_back(link);
        return true;
    }
    std::string CurrentMapName() override { return mapName; }
    bool ClickActorOnCell(int32_t x, int32_t y, uint32_t) override {
        calls.push_back("click " + std::to_string(x) + " " + std::to_string(y));
        return actorOnCell;
    }
    const std::vector<CGameItem>* BagItems() override { return &bag; }
    // Adds one entry to tips and one to tipExtras, so the same index in both lists describes the
    // same tip. A trailing " +" or " -" stands for the flag.
    void ShowItemTips(const CGameItem& item, int32_t source, const std::string& extraText, bool extraFlag) override {
        tips.push_back(item.GetTemplateName() + " " + std::to_string(source));
        tipExtras.push_back(extraText + (extraFlag ? " +" : " -"));
    }
    std::vector<std::string> tipExtras;
    std::string GetMoneyName(int32_t index) override { return "money" + std::to_string(index); }

    // The worn slots run from 0 to 86. Slot 87 is therefore the first one out of range, and the
    // figure and fashion tests use it for that.
    CGameItem worn[87];
    const CGameItem* WornItems(int32_t who) override { return who == 0 ? worn : nullptr; }
    cocos2d::SpriteFrame* titleIcon = nullptr;
    cocos2d::SpriteFrame* DefaultTitleIcon() override { return titleIcon; }
    // Runs inside DrawAvatar once the call is logged, so a test can re-enter the script in the
    // middle of a drawing.
    std::function<void()> duringDraw;
    void DrawAvatar(uint32_t, cocos2d::Node* node, int32_t looks, int32_t sex, const CGameItem* items, size_t count,
                    bool fashion, int32_t extra) override {
        // The text carries the child count of the node at the moment of drawing, so "node=0"
        // proves the script emptied the node before it asked for the figure.
        std::string line = "avatar " + std::to_string(looks) + " " + std::to_string(sex) + " " + std::to_string(count) +
                           (fashion ? " fashion" : "") + " " + std::to_string(extra) + " node=" +
                           std::to_string(node->getChildrenCount());
        // Slots without a valid item are left out, so 87 slots with two items give just two
        // "slot:name" pairs.
        for (size_t i = 0; i < count; ++i)
            if (items[i].IsValid()) line += " " + std::to_string(i) + ":" + items[i].GetTemplateName();
        calls.push_back(line);
        // Comes after the push, so a nested drawing that did reach the host would appear as a
        // second entry in calls.
        if (duringDraw) duringDraw();
    }
    bool DrawAvatarPart(uint32_t, cocos2d::Node*, int32_t sex, const CGameItem& item, int32_t slot) override {
        calls.push_back("part " + std::to_string(sex) + " " + item.GetTemplateName() + " " + std::to_string(slot));
        return true;
    }
    bool SetScriptDlgFashionNode(const std::string& dialog, fairygui::GGraph*) override {
        calls.push_back("fashion node " + dialog);
        return true;
    }
    bool ChangeScriptDlgFashion(const std::string& dialog, const std::string& item, int32_t slot) override {
        calls.push_back("fashion " + dialog + " " + item + " " + std::to_string(slot));
        return true;
    }
    bool AddScriptDlgFashion(const std::string& dialog, fairygui::GGraph*, const std::string& item, int32_t value,
                             bool flag) override {
        calls.push_back("add fashion " + dialog + " " + item + " " + std::to_string(value) + (flag ? " on" : ""));
        return true;
    }
};

// Templates: 1 "Potion" (type 1), 2 "Sword" (type 10, icon 5), 3 "Ring" (type 15),
// 4 "金创药" (type 1).
void Data1Templates() {
    // The store is shared by the whole process, so it is emptied before filling and emptied again
    // in TearDown.
    ItemTemplateStore& store = ItemTemplates();
    store.Clear();
    store.Records().resize(4);
    const struct {
        int32_t id;
        const char* name;
        int16_t type;
        int32_t icon;
    } rows[] = {{1, "Potion", 1, 7}, {2, "Sword", 10, 5}, {3, "Ring", 15, 9}, {4, "金创药", 1, 8}};
    for (size_t i = 0; i < 4; ++i) {
        store.Records()[i].m_nId = rows[i].id;
        store.Records()[i].m_strName = rows[i].name;
        store.Records()[i].m_wType = rows[i].type;
        store.Records()[i].m_nIcon = rows[i].icon;
    }
    // The rows above are written straight into the records, so the rebuild has to come after the
    // last id and name are set.
    store.Rebuild();
}

CGameItem Data1Item(int32_t templateId, uint64_t guid, int32_t count) {
    CGameItem item(templateId);
    item.m_data.m_nGuid = guid;
    item.m_data.m_nCount = count;
    return item;
}

// A button that keeps the last icon frame it was given.
struct Data1IconButton : fairygui::GButton {
    cocos2d::SpriteFrame* shown = nullptr;
    int sets = 0;
    // Keeps the frame without passing it to the base class. A null frame is stored too, which is
    // how a test sees that an icon was taken away.
    void setSpriteFrameIcon(cocos2d::SpriteFrame* frame) override {
        shown = frame;
        ++sets;
    }
    // The button is autoreleased: it lives until the next drain unless the test retains it or
    // something else holds it.
    static Data1IconButton* make() {
        auto* b = new Data1IconButton();
        b->init();
        b->autorelease();
        return b;
    }
};

// Puts a fresh engine, script, settings and recording host in place of the global ones for each
// test. Lua code and direct calls on script both end up at the same host, so a test may mix the
// two.
class ZRScriptData1Test : public zrtest::BindingModulesTest {
protected:
    void SetUp() override {
        // The generated modules: the toolkit types and ZRScript's rows.
        BindingModulesTest::SetUp();
        // The global pointer is saved here because TearDown has to put it back before the engine
        // of this test is deleted.
        previousEngine = g_pEngine;
        engine = new ZREngine();
        // The engine is given pointers to members of the fixture. They outlive it, since TearDown
        // deletes the engine before the fixture itself goes.
        engine->m_pScript = &script;
        engine->m_pSettings = &settings;
        g_pEngine = engine;
        // The host is set on the class and not on one script object, so it would outlast the test
        // if TearDown did not reset it to null.
        ZRScript::SetHost(&host);
        Data1Templates();
    }
    void TearDown() override {
        ItemTemplates().Clear();
        ZRScript::SetHost(nullptr);
        // The global must stop pointing at the test's engine before the delete. The autoreleased
        // objects are drained after that and before the base fixture closes.
        g_pEngine = previousEngine;
        delete engine;
        drain();
        BindingModulesTest::TearDown();
    }
    // The value of one Lua expression as text.
    std::string eval(const std::string& expr) {
        // The result passes through Lua's tostring, so booleans and numbers are compared as text:
        // a level of -1 reads "-1" and a missing value would read "nil".
        run("data1_out = tostring(" + expr + ")");
        return text("data1_out");
    }

    Data1Host host;
    ZRSettings settings;
    ZRScript script;
    ZREngine* engine = nullptr;
    ZREngine* previousEngine = nullptr;
};

TEST_F(ZRScriptData1Test, BagItemsAsJson) {
    // An empty bag gives an empty object, "{}", while a bag with items gives an array.
    EXPECT_EQ(eval("ZRScript:GetMyBagItems()"), "{}");
    EXPECT_EQ(eval("ZRScript:GetMyBagItemsNew(5392)"), "{}");

    // Eight slots with only 0 and 5 filled. The expected array has two entries, so empty slots
    // must be skipped and not written as blanks.
    host.bag.resize(8);
    host.bag[0] = Data1Item(1, 11, 3);                      // a potion: no strengthening key
    host.bag[5] = Data1Item(2, 18446744073709551615ull, 1);  // a sword with a guid above 2^63
    // The strengthening value comes from code 5392 in extended group 0, so this entry makes
    // "qiangHua" 7.
    host.bag[5].m_data.m_vecExtAttr[0].push_back({5392, 7, 0});
    // Code 300 is placed twice with different values, 4 in extended group 2 and 9 in the plain
    // attributes, so the result tells which list was read.
    host.bag[5].m_data.m_vecExtAttr[2].push_back({300, 4, 0});
    host.bag[5].m_data.m_vecAttr.push_back({300, 9, 0});
    // The two flags are asked of the item itself, so the test does not fix the auction and
    // stacking rules. The keys stand in alphabetical order because the whole string is compared.
    const std::string potion = R"({"canAuction":)" + std::string(host.bag[0].CanAuction() ? "true" : "false") +
                               R"(,"count":3,"guid":"11","icon":7,"isOverlap":)" +
                               (host.bag[0].IsStackable() ? "true" : "false") + R"(,"name":"Potion","type":1})";
    // The guid is 2^64 - 1 and is written as quoted text, since a Lua number of double precision
    // could not hold it exactly. "qiangHua" falls between "name" and "type".
    const std::string sword = R"({"canAuction":)" + std::string(host.bag[5].CanAuction() ? "true" : "false") +
                              R"(,"count":1,"guid":"18446744073709551615","icon":5,"isOverlap":)" +
                              (host.bag[5].IsStackable() ? "true" : "false") +
                              R"(,"name":"Sword","qiangHua":7,"type":10})";
    EXPECT_EQ(script.GetMyBagItems(), "[" + potion + "," + sword + "]");

    struct Case {
        int32_t code;
        int32_t group;
        const char* swordData;
    };
    // Group -1 reads the plain attributes (9) and group 2 that extended group (4). Group 4 has no
    // such entry, and codes -1 and 301 match nothing, so those give 0. The potion has no "data"
    // key in any of the cases.
    const Case cases[] = {{300, -1, "9"}, {300, 2, "4"}, {300, 4, "0"}, {-1, -1, "0"}, {301, -1, "0"}};
    for (const Case& c : cases) {
        EXPECT_EQ(script.GetMyBagItemsNew(c.code, c.group),
                  R"([{"count":3,"guid":"11","name":"Potion","type":1},{"count":1,"data":)" + std::string(c.swordData) +
                      R"(,"guid":"18446744073709551615","name":"Sword","type":10}])")
            << c.code << " " << c.group;
    }
    // An unstrengthened weapon reports 0.
    host.bag[5].m_data.m_vecExtAttr[0].clear();
    // The key stays in the output for a weapon when its attribute is missing; only the value drops
    // to 0.
    EXPECT_NE(script.GetMyBagItems().find(R"("qiangHua":0)"), std::string::npos);
}

TEST_F(ZRScriptData1Test, OwnCharacterBeforeAndAfterThePlayer) {
    // Before the player exists: the neutral answers.
    EXPECT_EQ(eval("ZRScript:GetAllKindMoney()"), "{}");
    // The guid answer without a player is the text "{}", not 0 or an empty string, so callers have
    // to expect it.
    EXPECT_EQ(eval("ZRScript:GetMyGuid()"), "{}");
    EXPECT_EQ(eval("ZRScript:GetMyUserName()"), "");
    EXPECT_EQ(eval("ZRScript:GetMyVipLevel()"), "-1");
    EXPECT_EQ(eval("ZRScript:GetMyLevel()"), "-1");
    // Without a player the character counts as dead, so a script that checks this first does not
    // act too early.
    EXPECT_EQ(eval("ZRScript:IsMySelfDeath()"), "true");
    EXPECT_EQ(eval("ZRScript:GetOwnedMoneyString()"), "0");
    EXPECT_EQ(eval("ZRScript:GetMyTitleName()"), "");
    EXPECT_EQ(eval("ZRScript:GetCharInfo(0)"), R"({"guild":""})");

    host.hasPlayer = true;
    host.player.name = "勇士";
    host.player.guid = 9223372036854775809ull;
    // Each kind gets its index times 100, so the JSON shows which index feeds which key:
    // "GoldBang" 500 is index 5 and "GameLory" 1000 is index 10. Kinds 2 and 3 are then
    // overwritten with values that suit the grouping checks.
    for (int i = 1; i <= 10; ++i) host.player.money[i] = i * 100;
    host.player.money[2] = 1234567;
    host.player.money[3] = 999;
    // 40000 - 65536 = -25536. The level stays a signed 16-bit number on its way to Lua, so levels
    // above 32767 come out negative.
    host.player.level = static_cast<int16_t>(-25536);  // 40000 on the wire
    // The title is looked up as an item template id, so 3 gives the name "Ring".
    host.player.title = 3;
    host.player.gender = 1;
    EXPECT_EQ(eval("ZRScript:GetAllKindMoney()"),
              R"({"Diamond":999,"DiamondBang":700,"GameGold":100,"GameGoldBang":600,"GameGoldEx":900,)"
              R"("GameLory":1000,"Gird":400,"GirdBang":800,"Gold":1234567,"GoldBang":500})");
    EXPECT_EQ(eval("ZRScript:GetMyGuid()"), "9223372036854775809");
    EXPECT_EQ(eval("ZRScript:GetMyUserName()"), "勇士");
    EXPECT_EQ(eval("ZRScript:GetMyLevel()"), "-25536");
    EXPECT_EQ(eval("ZRScript:IsMySelfDeath()"), "false");
    EXPECT_EQ(eval("ZRScript:GetMyTitleName()"), "Ring");
    // -1 matches no template, so the name is empty instead of an error.
    host.player.title = -1;
    EXPECT_EQ(eval("ZRScript:GetMyTitleName()"), "");

    // Called without an argument the amount is that of kind 2. Kinds outside 1 to 10 give "0" or
    // the fixed error text, while 10 is still valid and its name comes from the host.
    const struct {
        const char* call;
        const char* result;
    } money[] = {{"ZRScript:GetOwnedMoneyString()", "1,234,567"}, {"ZRScript:GetOwnedMoneyString(3)", "999"},
                 {"ZRScript:GetOwnedMoneyString(11)", "0"},       {"ZRScript:GetOwnedMoneyString(0)", "0"},
                 {"ZRScript:GetMoneyName(11)", "错误货币类型"},     {"ZRScript:GetMoneyName(-1)", "错误货币类型"},
                 {"ZRScript:GetMoneyName(10)", "money10"}};
    for (const auto& m : money) EXPECT_EQ(eval(m.call), m.result) << m.call;

    // The VIP level is set only for 1..10.
    host.player.vipLevel = 3;
    run("ZRScript:SetMyVipLevel(0); ZRScript:SetMyVipLevel(11)");
    EXPECT_EQ(host.player.vipLevel, 3);
    run("ZRScript:SetMyVipLevel(10)");
    EXPECT_EQ(host.player.vipLevel, 10);
}

// The function works on plain text, so this needs neither the fixture nor a host. "123456" checks
// that a length divisible by three gets no leading comma.
TEST(ZRScriptData1Text, ThousandsGrouping) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"999", "999"}, {"1000", "1,000"}, {"123456", "123,456"}, {"1234567", "1,234,567"}, {"-123", "-,123"}};
    for (const auto& [in, out] : cases) EXPECT_EQ(FormatThousands(in), out) << in;
}

TEST_F(ZRScriptData1Test, CharacterInfoKinds) {
    // The braces mark where the guild rank goes, so the rank "会长" is appended to the guild name as
    // "[会长]".
    settings.m_setupJson.scene.guild_title = "[{}]";
    host.hasPlayer = true;
    host.player.name = "甲";
    host.player.gender = 0;
    host.player.guildName = "行会";
    host.player.guildRank = "会长";
    // The other player's texts arrive in GB18030 and must leave as UTF-8, while the own player's
    // and the hero's are UTF-8 already.
    host.other.name = "\xd2\xd2";  // "乙" in GB18030
    host.other.gender = 1;
    host.other.guildName = "\xc3\xcb";  // "盟"
    host.hero.name = "英雄";
    host.hero.gender = 1;
    // Kind 0 is the own player, 1 the other player and 2 the hero. The other player has a guild
    // but no rank, so no brackets follow. Kind 2 without a hero and the unknown kind 5 both give
    // just an empty guild.
    const struct {
        int kind;
        const char* json;
    } cases[] = {{0, R"({"gender":0,"guild":"行会[会长]","name":"甲"})"},
                 {1, R"({"gender":1,"guild":"盟","name":"乙"})"},
                 {2, R"({"guild":""})"},
                 {5, R"({"guild":""})"}};
    for (const auto& c : cases) EXPECT_EQ(script.GetCharInfo(c.kind), c.json) << c.kind;
    host.hasHero = true;
    EXPECT_EQ(script.GetCharInfo(2), R"({"gender":1,"guild":"","name":"英雄"})");
    // Bytes that are no text in either encoding never throw into Lua: they are replaced.
    host.hero.name = "\xff\xfe";
    // Each of the two bad bytes becomes its own U+FFFD, the three bytes ef bf bd. The call goes
    // through Lua to show that no exception crosses the binding.
    EXPECT_EQ(eval("ZRScript:GetCharInfo(2)"), "{\"gender\":1,\"guild\":\"\",\"name\":\"\xef\xbf\xbd\xef\xbf\xbd\"}");
}

TEST_F(ZRScriptData1Test, MoveToAndClickTheTarget) {
    host.hasPlayer = true;
    // Map and cell both match the first MoveTo below, which makes that call a walk to where the
    // player already stands.
    host.mapName = "比奇";
    host.player.cellX = 10;
    host.player.cellY = 20;
    // Standing on the cell already: nothing.
    run("ZRScript:MoveTo('比奇', 10, 20)");
    EXPECT_TRUE(host.calls.empty());
    EXPECT_FALSE(script.m_bTargetSelected);
    // Nothing pending: no click.
    run("ZRScript:ClickSelectTarget()");
    EXPECT_TRUE(host.calls.empty());

    // Hunting is on before the walk, so MoveTo has to switch it off as well.
    host.hunting = true;
    run("ZRScript:MoveTo('比奇', 30, 40)");
    ASSERT_EQ(host.calls.size(), 2u);
    // Hunting must stop before the walk is ordered, so the order of these two entries matters and
    // not just their presence.
    EXPECT_EQ(host.calls[0], "hunt off");
    EXPECT_EQ(host.calls[1], "@MOVETO 比奇 30 40 1");
    EXPECT_TRUE(script.m_bTargetSelected);
    EXPECT_EQ(script.m_nTargetX, 30);
    // The walk goes to row 40, but the remembered target is one row less, 39. ClickSelectTarget
    // later clicks this stored cell and not the one that was walked to.
    EXPECT_EQ(script.m_nTargetY, 39);

    // No actor on the cell: the target stays pending.
    host.actorOnCell = false;
    run("ZRScript:ClickSelectTarget()");
    EXPECT_TRUE(script.m_bTargetSelected);
    host.actorOnCell = true;
    run("ZRScript:ClickSelectTarget()");
    EXPECT_FALSE(script.m_bTargetSelected);
    EXPECT_EQ(host.calls.back(), "click 30 39");
    // A successful click clears only the pending flag. The coordinates keep their old values, so
    // the flag alone tells whether a target is waiting.
    EXPECT_EQ(script.m_nTargetX, 30);

    // The hunting switch acts only on a change.
    host.calls.clear();
    // MoveTo left hunting off, so the first call changes nothing, the second switches it on and
    // the third changes nothing again: one entry in the log.
    run("ZRScript:SetGuaJiState(false); ZRScript:SetGuaJiState(true); ZRScript:SetGuaJiState(true)");
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0], "hunt on");
}

TEST_F(ZRScriptData1Test, SmallItemQueriesAndTips) {
    // No level colours are configured yet, so even level 0 falls back to the default grey. Unknown
    // and negative template ids give -1 as their icon.
    const std::pair<const char*, const char*> cases[] = {
        {"ZRScript:GetItemLevelColor(-1)", "#6b6b5a"}, {"ZRScript:GetItemLevelColor(0)", "#6b6b5a"},
        {"ZRScript:GetEquipWhereByIndex(7)", "7"},     {"ZRScript:GetItemIconID(2)", "5"},
        {"ZRScript:GetItemIconID(99)", "-1"},          {"ZRScript:GetItemIconID(-3)", "-1"}};
    for (const auto& [call, result] : cases) EXPECT_EQ(eval(call), result) << call;
    // With one row configured, level 0 takes its colour and level 1 is already past the end, so it
    // falls back again.
    settings.m_setupOld.levelInfo.push_back({"#112233", "", "", ""});
    EXPECT_EQ(eval("ZRScript:GetItemLevelColor(0)"), "#112233");
    EXPECT_EQ(eval("ZRScript:GetItemLevelColor(1)"), "#6b6b5a");

    run("ZRScript:SetIsBetterItemTip(true)");
    EXPECT_EQ(eval("ZRScript:GetIsBetterItemTip()"), "true");

    // Tips: by name (source 24), by title index, by id in the bag; ids that are
    // not decimal show nothing.
    host.bag.push_back(Data1Item(3, 77, 1));
    // The name and title forms' text goes along behind the game scene's tip
    // separator, with the flag.
    ZRScript::SetItemTipSeparator("<br/>");
    // Of the five calls two show a tip: the known name and title 1, which is looked up as template
    // 1, "Potion". The unknown name, title 0 and the nil name show nothing and raise no error.
    run("ZRScript:ShowItemInfo('Sword'); ZRScript:ShowItemInfo('Nothing', 'x', true); ZRScript:ShowTitleInfo(1, '称号', true)"
        "; ZRScript:ShowTitleInfo(0, '', false); ZRScript:ShowItemInfo(nil, 3)");
    // The separator is set on the class, so it is emptied here to keep it out of later tests.
    ZRScript::SetItemTipSeparator(std::string());
    ASSERT_EQ(host.tips.size(), 2u);
    EXPECT_EQ(host.tips[0], "Sword 24");
    EXPECT_EQ(host.tips[1], "Potion 24");
    // The separator is put in front even when the text is empty, so the plain 'Sword' call still
    // carries "<br/>".
    EXPECT_EQ(host.tipExtras, (std::vector<std::string>{"<br/> -", "<br/>称号 +"}));
    // The ids arrive as text. The twenty nines are all digits but exceed the largest 64-bit
    // number, about 1.8e19, so they must be refused as well.
    run("ZRScript:ShowItemInfoById('7x', 0); ZRScript:ShowItemInfoById('', 0); "
        "ZRScript:ShowItemInfoById('99999999999999999999', 0)");
    EXPECT_EQ(host.tips.size(), 2u);
}

TEST_F(ZRScriptData1Test, CustomDataAndWindowSize) {
    auto* button = fairygui::GButton::create();
    // The button is pushed under its base type, GObject, and not under its own class.
    stack->pushObject(button, "fairygui.GObject");
    lua_setglobal(L, "data1_obj");
    run("ZRScript:SetItemCustomData(data1_obj, 12)");
    // The number 12 is stored on the object and comes back as text.
    EXPECT_EQ(eval("ZRScript:GetItemCustomData(data1_obj)"), "12");
    EXPECT_EQ(eval("ZRScript:GetItemCustomData(nil)"), "");
    EXPECT_EQ(script.GetWinSize().front(), '{');
    EXPECT_NE(script.GetWinSize().find("\"height\":"), std::string::npos);
}

TEST_F(ZRScriptData1Test, ArgumentErrorsOfTheBinding) {
    // The counts in the messages leave out self. A call with a dot instead of a colon makes 5 the
    // self argument, which fails the type check and not the count check.
    const std::pair<const char*, const char*> bad[] = {
        {"ZRScript:GetMyGuid(1)", "ZRScript:GetMyGuid has wrong number of arguments: 1, was expecting 0 \n"},
        {"ZRScript:MoveTo('m', 1)", "ZRScript:MoveTo has wrong number of arguments: 2, was expecting 3 \n"},
        {"ZRScript:MoveTo('m', 'x', 1)", "invalid arguments in function 'lua_ZR_ZRScript_MoveTo'"},
        {"ZRScript.GetMyGuid(5)", "invalid arguments in function 'lua_ZR_ZRScript_GetMyGuid'"},
        // An overloaded row never raises the invalid-arguments text: its count text names 3.
        {"ZRScript:SetShowItem(1, 2)", "ZRScript:SetShowItem has wrong number of arguments: 2, was expecting 3 \n"},
    };
    for (const auto& [code, message] : bad) {
        ASSERT_NE(luaL_dostring(L, code), 0) << code;
        // Looks for the message inside the error text, since Lua may put the chunk name and line
        // in front of it.
        EXPECT_NE(std::string(lua_tostring(L, -1)).find(message), std::string::npos) << lua_tostring(L, -1);
        // Removes the error text so that each case starts with an empty stack.
        lua_settop(L, 0);
    }
}

// The icon queues over a real resource service: an icon asked for before its
// image exists is shown on the first frame after the image arrives.
TEST_F(ZRScriptData1Test, DeferredIconsShowOnceTheImageArrives) {
    restest::Fixture res;
    ASSERT_TRUE(res.res.appDidFinishLaunch());
    // The engine only borrows this service, which is local to the test. The pointer is set back to
    // null at the end, because the service is gone by the time TearDown runs.
    engine->m_pRes = &res.res;

    Data1IconButton* item = Data1IconButton::make();
    Data1IconButton* again = Data1IconButton::make();
    Data1IconButton* gone = Data1IconButton::make();
    // The retains carry these two buttons over the drain below. The third is left to the
    // autorelease pool on purpose.
    item->retain();
    again->retain();
    script.SetShowItem(item, 5);
    script.SetShowItem(again, 5);  // a second request adds a second entry
    script.SetShowItem(gone, 5);
    ASSERT_EQ(script.m_pendingTextIcons.size(), 3u);
    EXPECT_EQ(item->shown, nullptr);
    drain();  // the third button is destroyed before the image arrives
    // Entries whose button no longer exists are dropped, so three become two. The other two stay
    // queued because their image is still missing.
    script.LoadPendingIcons();
    EXPECT_EQ(script.m_pendingTextIcons.size(), 2u);
    EXPECT_EQ(item->shown, nullptr);

    res.cloud().StoreDecodedImage(restest::Ready("items", 5, 4, 4));
    // One frame is enough to empty the queue, and both entries for icon 5 are served in it.
    script.Update(0.016f);
    EXPECT_TRUE(script.m_pendingTextIcons.empty());
    EXPECT_NE(item->shown, nullptr);
    EXPECT_NE(again->shown, nullptr);

    // Shown at once when the image is there.
    Data1IconButton* now = Data1IconButton::make();
    script.SetShowItem(now, 5);
    EXPECT_NE(now->shown, nullptr);
    EXPECT_TRUE(script.m_pendingTextIcons.empty());
    EXPECT_TRUE(script.UpdateIcon(now, 5));
    // Icon 6 has no image, so the call returns false and also clears the frame shown before; a
    // stale picture would otherwise stay on the button.
    EXPECT_FALSE(script.UpdateIcon(now, 6));
    EXPECT_EQ(now->shown, nullptr);

    // The name form: the title, the background child, and the item's icon only
    // for a button with an "icon" child.
    Data1IconButton* named = Data1IconButton::make();
    auto* bg = fairygui::GGraph::create();
    bg->name = "BG";
    named->addChild(bg);
    // The text argument replaces the title, and the last argument decides whether the child named
    // "BG" is visible.
    script.SetShowItem(named, "Sword", "铁剑", false);
    EXPECT_EQ(named->getTitle(), "铁剑");
    EXPECT_FALSE(bg->isVisible());
    EXPECT_EQ(named->shown, nullptr);  // no icon child: no icon
    auto* iconChild = fairygui::GLoader::create();
    iconChild->name = "icon";
    named->addChild(iconChild);
    script.SetShowItem(named, "Sword", "", true);
    EXPECT_TRUE(bg->isVisible());
    EXPECT_NE(named->shown, nullptr);  // the sword's icon 5 is loaded by now
    // An unknown item name has no icon to wait for, so nothing is queued.
    script.SetShowItem(named, "Nothing", "", true);
    EXPECT_TRUE(script.m_pendingTextIcons.empty());

    // A skill icon id above 99999 unknown to the icon table is never queued.
    Data1IconButton* skill = Data1IconButton::make();
    script.SetShowSkill(skill, 200000, 0);
    EXPECT_TRUE(script.m_pendingIcons.empty());
    // A small id without an image does wait in the queue, in contrast to the large one above.
    script.SetShowSkill(skill, 12, 0);
    EXPECT_EQ(script.m_pendingIcons.size(), 1u);
    // Title icons without an image or a default icon wait in their queue; with
    // the default icon that is shown at once.
    script.SetShowTitle(skill, 3);
    EXPECT_EQ(script.m_pendingSlotIcons.size(), 1u);
    host.titleIcon = cocos2d::SpriteFrame::createWithTexture(nullptr, cocos2d::Rect(0, 0, 4, 4));
    Data1IconButton* title = Data1IconButton::make();
    script.SetShowTitle(title, 3);
    EXPECT_EQ(title->shown, host.titleIcon);
    // The one entry left is the earlier request for the skill button. The new button got the
    // default icon and was not queued.
    EXPECT_EQ(script.m_pendingSlotIcons.size(), 1u);
    script.SetShowTitle(nullptr, 3);
    EXPECT_EQ(script.m_pendingSlotIcons.size(), 1u);
    // The skill and title requests are still waiting here; they are dropped before the resource
    // service goes away.
    script._clear_vec_cache();
    item->release();
    again->release();
    engine->m_pRes = nullptr;
}

// A window of 2048 x 1536 pixels showing a 1024 x 768 design: scale 2.
struct Data1View : cocos2d::GLView {
    // These four overrides are just enough to create a view without a real window.
    bool isOpenGLReady() override { return true; }
    void end() override {}
    void swapBuffers() override {}
    void pollEvents() override {}
};

TEST_F(ZRScriptData1Test, WindowSizeAndTheMouseOnAnObject) {
    cocos2d::Director* director = cocos2d::Director::getInstance();
    cocos2d::GLView* previous = director->getOpenGLView();
    // The director gives up its hold on the old view when another is set, so this retain keeps it
    // alive until it is put back.
    if (previous != nullptr) previous->retain();
    auto* view = new Data1View();
    view->setFrameSize(2048, 1536);
    view->setDesignResolutionSize(1024, 768, cocos2d::ResolutionPolicy::EXACT_FIT);
    director->setOpenGLView(view);
    // The size reported is that of the design, 1024 x 768, and not the 2048 x 1536 pixels of the
    // window. The JSON form writes both as decimals.
    EXPECT_EQ(eval("ZRScript:GetWinSize()"), R"({"height":768.0,"width":1024.0})");
    EXPECT_EQ(eval("ZRScript:GetWindowSize().width .. 'x' .. ZRScript:GetWindowSize().height"), "1024x768");

    auto* graph = fairygui::GGraph::create();
    graph->setPosition(100, 60);
    graph->setSize(50, 20);
    cocos2d::Node* node = graph->displayObject();
    // The mouse in window pixels (top-left origin) over a point of the object's node.
    auto mouseAt = [&](float x, float y) {
        const cocos2d::Vec2 world = node->convertToWorldSpace(cocos2d::Vec2(x, y));
        engine->m_fCursorX = world.x * 2.0f;
        engine->m_fCursorY = (768.0f - world.y) * 2.0f;
    };
    // The graph is 50 wide and 20 high and its edges count as inside. So x = 50 and the corner (0,
    // 0) hit, while x = 51 and y = 21 miss.
    mouseAt(50, 10);  // on the right edge
    EXPECT_TRUE(script.HitTestMouse(graph));
    mouseAt(0, 0);
    EXPECT_TRUE(script.HitTestMouse(graph));
    mouseAt(51, 10);
    EXPECT_FALSE(script.HitTestMouse(graph));
    mouseAt(25, 21);
    EXPECT_FALSE(script.HitTestMouse(graph));
    EXPECT_FALSE(script.HitTestMouse(nullptr));

    // The old view goes back to the director before the test's own hold on it is released. The
    // last release frees the hold from creating the test view.
    director->setOpenGLView(previous);
    if (previous != nullptr) previous->release();
    view->release();
}

TEST_F(ZRScriptData1Test, ColoursOnTextFieldsGraphsAndButtons) {
    auto* field = fairygui::GBasicTextField::create();
    // Palette indexes are one byte, so 300 wraps to 300 - 256 = 44, the index the expected colour
    // is taken from.
    script.SetTextFieldColor(field, static_cast<uint8_t>(300 & 0xFF));
    const cocos2d::Color3B palette = ZRColor::PaletteToColor3B(44);
    EXPECT_EQ(field->getTextFormat()->color.r, palette.r);
    EXPECT_EQ(field->getTextFormat()->color.g, palette.g);
    EXPECT_EQ(field->getTextFormat()->color.b, palette.b);

    auto* rich = fairygui::GRichTextField::create();
    // The text form takes a web colour: "#ff8000" splits into ff, 80 and 00.
    script.SetTextColor(rich, "#ff8000");
    EXPECT_EQ(rich->getTextFormat()->color.r, 0xff);
    EXPECT_EQ(rich->getTextFormat()->color.g, 0x80);
    EXPECT_EQ(rich->getTextFormat()->color.b, 0x00);
    // A rich text field is a text field for the palette form too.
    script.SetObjColor(rich, 44);
    EXPECT_EQ(rich->getTextFormat()->color.r, palette.r);

    auto* graph = fairygui::GGraph::create();
    script.SetObjColor(graph, 44);
    EXPECT_EQ(graph->getColor().r, palette.r);
    EXPECT_EQ(graph->getColor().b, palette.b);

    // Null objects are ignored; buttons without a title field change nothing.
    script.SetObjColor(nullptr, 1);
    auto* button = fairygui::GButton::create();
    script.SetTitleColor(button, std::string());
    script.SetTitleColor(button, static_cast<uint8_t>(3));
    script.SetItemTitleColor(button, 0x123456);
}

TEST_F(ZRScriptData1Test, FiguresWithTheWornEquipment) {
    host.hasPlayer = true;
    host.player.gender = 1;
    host.player.looks = 12;
    // The sword in slot 0 and the ring in slot 5 are what the player really wears; the figures
    // below start from these two.
    host.worn[0] = Data1Item(2, 5, 1);
    host.worn[5] = Data1Item(3, 6, 1);
    auto* graph = fairygui::GGraph::create();
    // A leftover child, so that the "node=0" in the expected lines shows the node was emptied.
    graph->displayObject()->addChild(cocos2d::Node::create());
    script.m_cachedEquip[9] = Data1Item(1, 1, 1);  // an earlier figure's item is gone

    // The named item is laid over the worn ones in a copy: slot 3 adds it and slot 0 replaces the
    // sword. An empty or unknown name, or slot 87, leaves the figure as worn, and no case carries
    // an item over to the next.
    const struct {
        const char* name;
        int32_t slot;
        const char* drawn;
    } cases[] = {{"", 3, "avatar 12 1 87 0 node=0 0:Sword 5:Ring"},
                 {"Potion", 3, "avatar 12 1 87 0 node=0 0:Sword 3:Potion 5:Ring"},
                 {"Potion", 87, "avatar 12 1 87 0 node=0 0:Sword 5:Ring"},
                 {"Potion", 0, "avatar 12 1 87 0 node=0 0:Potion 5:Ring"},
                 {"金创药", 3, "avatar 12 1 87 0 node=0 0:Sword 3:金创药 5:Ring"},
                 {"Nothing", 5, "avatar 12 1 87 0 node=0 0:Sword 5:Ring"}};
    for (const auto& c : cases) {
        host.calls.clear();
        script.DrawMyEquip(graph, c.name, c.slot);
        ASSERT_EQ(host.calls.size(), 1u) << c.name << " " << c.slot;
        EXPECT_EQ(host.calls[0], c.drawn) << c.name << " " << c.slot;
    }
    // Reached again from inside the drawing: not started over.
    host.calls.clear();
    // If the nested call were let through it would log a second figure with the ring in slot 1.
    host.duringDraw = [&] { script.DrawMyEquip(graph, "Ring", 1); };
    script.DrawMyEquip(graph, "", 0);
    host.duringDraw = nullptr;
    EXPECT_EQ(host.calls.size(), 1u);
    // The guard has to be off again after the drawing, or later figures would be refused.
    EXPECT_FALSE(script.m_bDrawingEquip);

    host.calls.clear();
    script.DrawOneEquip(graph, "Sword", 4);
    script.DrawOneEquip(graph, "Nothing", 4);
    script.DrawOneEquip(nullptr, "Sword", 4);
    ASSERT_EQ(host.calls.size(), 1u);
    // The part is drawn with the player's gender, 1, and the host receives 87 as the slot and not
    // the 4 the caller passed. The unknown name and the null graph do not reach the host.
    EXPECT_EQ(host.calls[0], "part 1 Sword 87");
    EXPECT_TRUE(script.m_workItem1.IsEmpty());  // the unknown name left it empty

    host.calls.clear();
    // The capture must exist before the call, as the warning about the null node is logged during
    // it.
    zrtest::LogCapture log;
    script.AddEquip("商店", nullptr, "x", 1, false);
    EXPECT_TRUE(log.contains("ZRScript::AddEquip: pDrawNode为空：商店"));
    script.AddEquip("商店", graph, "Sword", 2, true);
    script.SetFashionDrawNode("商店", graph);
    script.SetFashionDrawNode("商店", nullptr);
    script.ChangeFashion("商店", "Ring", 5);
    script.ChangeFashion("商店", "Ring", 87);
    script.ChangeFashion("商店", "", 5);
    // Only three calls get through. The null nodes, the out-of-range slot 87 and the empty item
    // name are stopped before the host is asked.
    const std::vector<std::string> expected = {"add fashion 商店 Sword 2 on", "fashion node 商店", "fashion 商店 Ring 5"};
    EXPECT_EQ(host.calls, expected);
}

// An item slot showing a title item whose skin picture is missing shows the
// titles' default icon in its icon loader.
TEST_F(ZRScriptData1Test, ATitleItemWithoutItsSkinPictureShowsTheDefaultIconInItsSlot) {
    ItemTemplateStore& store = ItemTemplates();
    store.Records().resize(4);
    // Overwrites the fourth row that SetUp filled, turning it into an item of type 7, the type
    // this test treats as a title.
    store.Records()[3].m_nId = 4;
    store.Records()[3].m_strName = "称号";
    store.Records()[3].m_wType = 7;
    store.Records()[3].m_nIcon = 70;
    store.Rebuild();
    fairygui::GComponent* component = fairygui::GComponent::create();
    fairygui::GLoader* icon = fairygui::GLoader::create();
    icon->name = "icon";
    component->addChild(icon);
    UIItemComp* slot = UIItemComp::create(component, 0);
    ASSERT_NE(slot, nullptr);
    CGameItem title = Data1Item(4, 40, 1);
    CGameItem sword = Data1Item(2, 41, 1);
    // The frame has no texture, because the test only compares the pointer.
    host.titleIcon = cocos2d::SpriteFrame::createWithTexture(nullptr, cocos2d::Rect(0, 0, 4, 4));
    // The sword goes first as a counter-check: the default icon is already available, yet its
    // loader must stay empty.
    UIItemComp::SetItem(slot, &sword, -1);
    slot->RefreshView();
    EXPECT_EQ(icon->getSpriteFrameIcon(), nullptr);  // only titles fall back
    UIItemComp::SetItem(slot, &title, -1);
    // The icon is checked after a refresh each time, since SetItem is followed by RefreshView to
    // bring the loader up to date.
    slot->RefreshView();
    EXPECT_EQ(icon->getSpriteFrameIcon(), host.titleIcon);
}

}  // namespace
