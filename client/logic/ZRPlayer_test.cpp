/*
 * Checks the character service together with the title, skill, key setting and red point services
 * it works beside. The tests write inputs straight into the actor, the ability records, the skill
 * lists or the hotkey table, then call a service. Results are read back as JSON text, as the names
 * of host calls, as log lines or as requests decoded from a peer. Much of the state is
 * process-wide, so the fixture resets it before a test and puts back the actor and the host
 * afterwards.
 */
#include "logic/ZRPlayer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ZRText.h"
#include "fairygui/GButton.h"
#include "fairygui/GLoader.h"
#include "fairygui/UIEventType.h"
#include "logic/ItemTestSupport.h"
#include "logic/ZRHero.h"
#include "logic/ZRRedPoint.h"
#include "logic/ZRSkill.h"
#include "logic/ZRSkillBtnSetting.h"
#include "logic/ZRTitle.h"
#include "messages/ItemTemplate.h"
#include "messages/MsgPlayerInfo.h"
#include "messages/MsgSession.h"
#include "messages/MsgSkill.h"
#include "messages/Records.h"
#include "settings/HotkeyText.h"
#include "settings/ValueSystem.h"
#include "testing/LogCapture.h"
#include "ui/ZRBlock.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRHeroInfo.h"
#include "world/WorldTestHost.h"
#include "world/ZRWorldHost.h"

namespace {

using itemtest::RecordingHost;
using itemtest::RequestPeer;

// A fresh character world: recording host, services, no player actor, cleared
// process-wide records; everything put back afterwards.
class CharacterFixture : public ::testing::Test {
protected:
    void SetUp() override {
        SetItemHost(&host);
        savedPlayer = g_pLocalPlayer;
        g_pLocalPlayer = nullptr;
        // The reset below writes through g_pHeroInfo, so this call has to come first.
        InitHeroInfo();
        *g_pHeroInfo = HeroInfo();
        g_ViewedPlayer = ViewedPlayerState();
        g_PlayerSubAbility = CMSG_MS_SUBABILITY();
        g_HeroSubAbility = CMSG_MS_SUBABILITY();
        // The raw spell and hit speeds are multiplied by this step in the attribute text; the
        // expected 70 and 20 further down rest on the value 10.
        g_nSpeedStep = 10;
        ZRSkillBtnSetting::s_anSkillKeys.fill(0);
        GetHotkeyTables().SkillKeyTable.clear();
        ZRRedPoint::ClearCurrentWindow();
    }
    void TearDown() override {
        // UsePlayer may have left the global pointing at human, which dies with the fixture; the
        // same holds for the host below.
        g_pLocalPlayer = savedPlayer;
        SetItemHost(nullptr);
        ZRRedPoint::ClearCurrentWindow();
        GetHotkeyTables().SkillKeyTable.clear();
    }
    // Until a test calls this there is no player actor, and the getters give their fallback
    // answers.
    void UsePlayer() { g_pLocalPlayer = &human; }

    RecordingHost host;
    ValueSystem values;
    ZRSkill skills;
    ZRTitle titles;
    ZRHero heroService;
    ZRSkillBtnSetting keySettings;
    ZRPlayer player;
    ZRATHuman_Player human;
    ZRActorObject* savedPlayer = nullptr;
};

// Sets only the id, the level and the name. The name is stored as GBK, as the services expect to
// convert it, and cut at 30 bytes; a Chinese character takes two of them.
MagicInfo CharSkill(int32_t id, uint8_t level, const std::string& utf8Name) {
    MagicInfo info;
    info.m_config.m_wMagicId = uint16_t(id);
    info.m_btLevel = level;
    const std::string gbk = Utf8ToGbk(utf8Name);
    std::memcpy(info.m_config.m_szName, gbk.data(), std::min<size_t>(gbk.size(), 30));
    return info;
}

TEST_F(CharacterFixture, RedPointNoticesAreThrottledAndNameTheWindow) {
    ZRRedPoint red;
    EXPECT_EQ(red.m_dwLastNotice, 0xFFFFFFFFu);
    host.calls.clear();
    red.OnDataChanged(10000);
    red.OnDataChanged(10300);  // inside 500 ms: dropped
    EXPECT_EQ(host.calls, std::vector<std::string>{"Lua OnRedPointDataRecv"});
    red.OnDataChanged(10500);  // exactly 500 ms: still dropped
    EXPECT_EQ(host.calls.size(), 1u);
    // A dropped notice does not restart the wait: 10600 passes because it is 600 ms after 10000,
    // though only 100 ms after the last dropped one.
    red.OnDataChanged(10600);
    EXPECT_EQ(host.calls.size(), 2u);
    host.calls.clear();
    ZRRedPoint::SetCurrentWindow("背包");
    red.OnDataChanged(20000);
    // With a window set, one accepted notice makes two calls, first the general one and then the
    // one carrying the window's name.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"Lua OnRedPointDataRecv", "Lua OnRedPointDataRecv 背包"}));
    ZRRedPoint::ClearCurrentWindow();
    // The first notice passes whatever the clock reads, an early one too;
    // across the clock's wrap the throttle still counts 500 ms.
    for (const uint32_t first : {0u, 499u, 0xFFFFFF00u}) {
        // The time of the last notice is held per object, so each start value needs a new one.
        ZRRedPoint fresh;
        host.calls.clear();
        fresh.OnDataChanged(first);
        EXPECT_EQ(host.calls.size(), 1u) << first;
        fresh.OnDataChanged(first + 500u);
        EXPECT_EQ(host.calls.size(), 1u) << first;
        // For 0xFFFFFF00 the clock wraps 256 ms later, so the two calls read 244 and 245. Only an
        // unsigned difference still gives 500 and 501.
        fresh.OnDataChanged(first + 501u);
        EXPECT_EQ(host.calls.size(), 2u) << first;
    }
    EXPECT_FALSE(ZRHero().m_bHeroEnabled);
}

TEST_F(CharacterFixture, PlayerGettersWithoutAndWithAnActor) {
    EXPECT_EQ(player.GetPlayerShowName(), "NULL");
    EXPECT_EQ(player.GetPlayerGender(), 9);
    EXPECT_EQ(player.GetPlayerJob(), 99);
    EXPECT_EQ(player.GetGuid(), "0");
    EXPECT_EQ(player.GetMyGuildName(), "");
    EXPECT_EQ(player.GetNameColor(0), 255);
    // The fallbacks differ by getter: without an actor the attribute text is wholly empty, while
    // the status is an empty object.
    EXPECT_EQ(player.GetAttr(0), "");
    EXPECT_EQ(player.GetStatus(0), "{}");
    EXPECT_EQ(player.GetValueByName("幸运", 0), "0");
    // This fixed text has a space after the colon, unlike the compact JSON of a title that is
    // found, so a comparison must use it as it stands.
    EXPECT_EQ(player.GetUseTitle(0), "{\"idx\": 0}");
    UsePlayer();
    human.m_strName = "勇士";
    human.m_nSex = 1;
    human.m_nJob = 2;
    // The largest unsigned 64-bit value; a signed conversion on the way would print -1.
    human.m_nObjectId = 18446744073709551615ull;
    human.m_strGuildName = "行会";
    human.m_strGuildExtra = "掌门";
    human.m_nLabelColor = 70;
    EXPECT_EQ(player.GetPlayerShowName(), "勇士");
    EXPECT_EQ(player.GetPlayerGender(), 1);
    EXPECT_EQ(player.GetPlayerJob(), 2);
    EXPECT_EQ(player.GetGuid(), "18446744073709551615");
    EXPECT_EQ(player.GetMyGuildName(), "行会");
    EXPECT_EQ(player.GetMyGuildRankName(), "掌门");
    EXPECT_EQ(player.GetNameColor(0), 70);
    // An unknown type gives the same 255 as a missing actor.
    EXPECT_EQ(player.GetNameColor(7), 255);
    EXPECT_EQ(player.GetAttr(1), "{}");
}

TEST_F(CharacterFixture, ViewedPlayerTextsAndData) {
    g_ViewedPlayer.m_strName = Utf8ToGbk("远方");
    g_ViewedPlayer.m_strGuildRank = Utf8ToGbk("长老\\副\\三");
    g_ViewedPlayer.m_nLevel = 45;
    g_ViewedPlayer.m_nCurExp = -3;
    g_ViewedPlayer.m_nMaxExp = 1000;
    g_ViewedPlayer.m_byNameColor = 12;
    EXPECT_EQ(player.GetOtherPlayerName(), "远方");
    // Only the piece before the first backslash is the rank shown; the other two are dropped.
    EXPECT_EQ(player.GetOtherPlayerGuildRank(), "长老");
    // The numbers are handed over as strings, and a negative experience keeps its sign.
    EXPECT_EQ(player.GetOtherPlayerData(), R"({"curExp":"-3","level":"45","maxExp":"1000"})");
    EXPECT_EQ(player.GetNameColor(1), 12);  // away (no world): the stored colour
    g_ViewedPlayer.m_strGuildRank = Utf8ToGbk("无分隔");
    EXPECT_EQ(player.GetOtherPlayerGuildRank(), "无分隔");
}

TEST(CharacterTexts, SplitRankTextAndJobLabels) {
    // The outputs start as "keep" and "old", so the last row shows that an empty text leaves first
    // alone but clears rest. In the third row the text is an a and two backslashes: the two empty
    // pieces give two backslashes, and removing one trailing backslash leaves one.
    const struct {
        const char* text;
        const char* first;
        const char* rest;
    } cases[] = {{"a\\b\\c", "a", "b\\c"}, {"a", "a", ""}, {"a\\\\", "a", "\\"}, {"\\x", "", "x"}, {"", "keep", ""}};
    for (const auto& c : cases) {
        std::string first = "keep", rest = "old";
        SplitRankText(c.text, first, rest);
        EXPECT_EQ(first, c.first) << c.text;
        EXPECT_EQ(rest, c.rest) << c.text;
    }
    EXPECT_EQ(GetJobGenderLabel(0, 0), "战士男");
    // The sex 5 also gives the female label, so the argument is not limited to 0 and 1.
    EXPECT_EQ(GetJobGenderLabel(2, 5), "道士女");
    EXPECT_EQ(GetJobGenderLabel(99, 0), "");
    // 99 has a label of its own for "no job", while the unknown job 3 gives an empty text.
    EXPECT_EQ(GetJobName(99), "无职业");
    EXPECT_EQ(GetJobName(3), "");
}

TEST_F(CharacterFixture, SwitchesReadNothingWithoutSettings) {
    EXPECT_FALSE(player.IsConfigShowBtn("生肖"));
    EXPECT_FALSE(player.IsConfigShowBtn("首饰"));
    EXPECT_FALSE(player.IsConfigShowProtectionHero());
    EXPECT_FALSE(player.GetGameTypeIsSpecial());
    // The two fashion switches are only compared with each other; the test fixes neither value.
    EXPECT_EQ(player.IsConfigShowFashionBtn(), player.IsConfigOtherShowFashionBtn());
}

TEST_F(CharacterFixture, DirtyPanelsRefreshAtMostEveryHalfSecond) {
    ZRBlock block;
    block.appDidFinishLaunch();
    zrtest::LogCapture log;
    // No script module is present to take the redraw, so each refreshed block leaves an error line
    // ending in its name. Those lines are how the test counts redraws and sees their order.
    const std::string prefix = "【LUA ERROR】TriggerUpdateCxx 模块不存在，但尝试调用：";
    player.m_bAttrDirty = 1;
    player.UpdateDirtyPanels(400);  // below 0 + 500: nothing
    EXPECT_EQ(log.size(), 0u);
    // The last refresh starts at 0, so 500 is the first moment that passes. Here exactly 500 ms is
    // enough, whereas the red point notices need more.
    player.UpdateDirtyPanels(500);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{prefix + "角色/显示状态", prefix + "角色/显示属性"}));
    log.clear();
    player.m_bAttrDirty = 1;
    player.m_bHeroAttrDirty = 1;
    player.UpdateDirtyPanels(900);  // 400 ms later: waits
    EXPECT_EQ(log.size(), 0u);
    // The flags set before the refused call at 900 were kept, so nothing is lost by waiting. The
    // player's two blocks come before the hero's.
    player.UpdateDirtyPanels(1000);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{prefix + "角色/显示状态", prefix + "角色/显示属性",
                                                      prefix + "英雄/显示状态", prefix + "英雄/显示属性"}));
    EXPECT_EQ(player.m_bAttrDirty, 0);
}

TEST_F(CharacterFixture, AttributesAsCompactSortedJson) {
    UsePlayer();
    human.m_nJob = 1;
    human.m_Ability.m_nLevel = 30;
    human.m_Ability.m_wValue17 = 5;
    human.m_Ability.m_wValue18 = 60;
    human.m_Ability.m_nValue5 = 7;
    human.m_Ability.m_nTail = 999;
    human.m_nAttackSpeedPoints = 3;
    player.m_nCreditPoint = 88;
    g_PlayerSubAbility.m_nSpellSpeed = 7;
    g_PlayerSubAbility.m_nHitSpeed = 2;
    g_PlayerSubAbility.m_nMoveSpeed = 4;
    g_PlayerSubAbility.m_nLuck = 3;
    const std::string noExtends = player.GetAttr(0);
    // With no extended entries the key is left out altogether, not written as an empty array.
    EXPECT_EQ(noExtends.find("extends"), std::string::npos);
    EXPECT_NE(noExtends.find("\"nSpellSpeed\":70"), std::string::npos);
    EXPECT_NE(noExtends.find("\"nHitSpeed\":20"), std::string::npos);
    // The move speed is not multiplied by the step as the other two are; the comma in the pattern
    // rules out 40.
    EXPECT_NE(noExtends.find("\"nMoveSpeed\":4,"), std::string::npos);
    EXPECT_EQ(noExtends.find(' '), std::string::npos);
    EXPECT_EQ(noExtends.rfind("{\"dwLuck\":3,", 0), 0u);  // keys in byte order
    g_PlayerSubAbility.m_vecExtends = {{}, {}};
    g_PlayerSubAbility.m_vecExtends[0].m_byIndex = 0;
    g_PlayerSubAbility.m_vecExtends[0].m_nValue = 11;
    g_PlayerSubAbility.m_vecExtends[0].m_nValue1 = 0;  // "道具最大叠加数"
    g_PlayerSubAbility.m_vecExtends[1].m_byIndex = 3;
    g_PlayerSubAbility.m_vecExtends[1].m_nValue = -5;
    g_PlayerSubAbility.m_vecExtends[1].m_nValue1 = 99999;  // no row: empty text
    // Each value goes to the position given by its m_byIndex. Indexes 0 and 3 therefore make four
    // places, with null in the two between them.
    EXPECT_NE(player.GetAttr(0).find("\"extends\":[11,null,null,-5]"), std::string::npos);
    const std::string status = player.GetStatus(0);
    EXPECT_NE(status.find("\"job\":\"法师\""), std::string::npos);
    EXPECT_NE(status.find("\"nCreditPoint\":88"), std::string::npos);
    EXPECT_NE(status.find("\"hitSpeed\":3"), std::string::npos);
    EXPECT_NE(status.find("\"nDC\":7"), std::string::npos);
    // One label is looked up at a time, with the same values as the JSON texts. "道具最大叠加数" is no
    // fixed label but the text of an extended entry, and a label found nowhere gives "0".
    const std::pair<const char*, const char*> values[] = {
        {"攻击0", "7"}, {"背包重量1", "60"}, {"幸运", "3"}, {"战力", "999"}, {"施法速度", "70"},
        {"移动速度", "4"}, {"声望", "88"}, {"职业", "法师"}, {"等级", "30"}, {"道具最大叠加数", "11"}, {"无此项", "0"}};
    for (const auto& [label, want] : values) EXPECT_EQ(player.GetValueByName(label, 0), want) << label;
    EXPECT_EQ(player.GetValueByName("幸运", 1), "0");
    EXPECT_EQ(player.GetValueByName("施法速度", 2), "0");  // not a hero label: entry search
    // The second entry has no text, so its line starts with the space that separates text and
    // value.
    EXPECT_EQ(player.GetSubability(0), "道具最大叠加数 11\n -5\n");
    // The hero's number here is 1, while GetAttr and GetStatus take 2 for the hero.
    EXPECT_EQ(player.GetSubability(1), "");  // the hero's list, empty
    g_HeroSubAbility.m_nIPowerRecover = 6;
    g_pHeroInfo->m_nAttackSpeedPoints = 9;
    const std::string hero = player.GetAttr(2);
    EXPECT_NE(hero.find("\"g_nHeroIPowerRecover\":6"), std::string::npos);
    EXPECT_EQ(hero.find("nSpellSpeed"), std::string::npos);
    const std::string heroStatus = player.GetStatus(2);
    EXPECT_NE(heroStatus.find("\"hitSpeed\":9"), std::string::npos);
    // The credit point belongs to the service and not to an actor, so the hero's status shows the
    // same 88.
    EXPECT_NE(heroStatus.find("\"nCreditPoint\":88"), std::string::npos);
}

TEST_F(CharacterFixture, ZodiacFlagIsTheFirstTypeOneEntry) {
    // The pairs are type and value. {2, 5} is passed over, and {1, 0} decides the answer, so the
    // later {1, 1} is never reached.
    g_PlayerSubAbility.m_vecValues = {{2, 5}, {1, 0}, {1, 1}};
    EXPECT_FALSE(player.IsZodiacOpen(0));
    g_HeroSubAbility.m_vecValues = {{1, 3}};
    // A value of 3 counts as open: the test is for non-zero, not for 1. The types are 0 for the
    // player, 1 for the viewed player and 2 for the hero.
    EXPECT_TRUE(player.IsZodiacOpen(2));
    g_ViewedPlayer.m_vecOpenFlags = {{1, 1}};
    EXPECT_TRUE(player.IsZodiacOpen(1));
    EXPECT_FALSE(player.IsZodiacOpen(3));
}

TEST_F(CharacterFixture, MagicsPageBySkillsAndKeys) {
    std::vector<MagicInfo> records;
    for (int32_t id = 1; id <= 7; ++id) records.push_back(CharSkill(id, uint8_t(id), "技能"));
    // Skill 7 gets level 20, yet its needed level must come from entry 14: the index does not
    // follow the level past that entry.
    records[6].m_btLevel = 20;
    records[6].m_config.m_awNeedLevel[14] = 44;
    host.skillLists = true;
    // The host keeps addresses into records, so the vector must not grow after this loop.
    for (MagicInfo& r : records) host.playerSkills.push_back(&r);
    EXPECT_EQ(player.GetMagicTotalCnt(0), 7);
    // A type that has no skill list answers -1, which differs from a list with no skills.
    EXPECT_EQ(player.GetMagicTotalCnt(1), -1);
    const std::string first = player.GetMagics(0);
    EXPECT_EQ(nlohmann::json::parse(first).size(), 5u);
    // Pages count from 0, so with five per page this one holds skills 6 and 7, and second[1] is
    // skill 7.
    const nlohmann::json second = nlohmann::json::parse(player.GetMagics(1));
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[1]["升级需要角色等级"], 44);
    EXPECT_EQ(second[1]["显示名"], "技能");
    EXPECT_EQ(second[1]["默认键"], -1);
    // A page past the end is the text of an empty object, although a filled page is an array.
    EXPECT_EQ(player.GetMagics(2), "{}");
    EXPECT_EQ(player.GetMagics(1, 5, 1), "{}");
    EXPECT_EQ(player.GetMagics(-1), "{}");
    EXPECT_EQ(player.GetMagics(INT32_MAX, INT32_MAX), "{}");  // no wrap into the list
    host.playerSkills[2] = nullptr;
    // The emptied slot still takes up its place on the page: the sixth skill is not pulled in to
    // make five.
    EXPECT_EQ(nlohmann::json::parse(player.GetMagics(0)).size(), 4u);
    // Key slot and custom key name; a description that is not UTF-8 after conversion.
    ZRSkillBtnSetting::s_anSkillKeys[3] = 2;
    HotkeyBinding binding;
    // 0x70 is the virtual-key code of F1.
    binding.Keys = {HotkeyCombo{false, false, false, 0x70}};
    GetHotkeyTables().SkillKeyTable[2] = binding;
    std::memcpy(records[1].m_config.m_szDesc, "\xFF\xFE", 2);
    // Two per page puts skill 2, whose description was just spoilt, at index 1.
    const nlohmann::json withKeys = nlohmann::json::parse(player.GetMagics(0, 2));
    EXPECT_EQ(withKeys[1]["默认键"], 3);
    EXPECT_EQ(withKeys[1]["自定义键"], "F1");
    EXPECT_EQ(withKeys[1]["技能描述"], "");
}

// A skill icon's tip: the shown name, the level and the description with the
// server's texts escaped; a description that is not UTF-8 after conversion is
// left out. The entries are counted over the list's filled slots, as the pages do.
TEST_F(CharacterFixture, SkillTipTextOfAListEntry) {
    MagicInfo fire = CharSkill(26, 3, "烈火<剑法>");
    const std::string desc = Utf8ToGbk("火焰附着 & 伤害");
    std::memcpy(fire.m_config.m_szDesc, desc.data(), desc.size());
    MagicInfo shield = CharSkill(31, 1, "魔法盾");
    std::memcpy(shield.m_config.m_szDesc, "\xFF\xFE", 2);
    host.skillLists = true;
    host.playerSkills = {nullptr, &fire, &shield};
    // The empty first slot is not counted, so entry 0 is the second slot.
    EXPECT_EQ(ZRPlayer::GetMagicAt(0, 0), &fire);
    EXPECT_EQ(ZRPlayer::GetMagicAt(0, 1), &shield);
    EXPECT_EQ(ZRPlayer::GetMagicAt(0, 2), nullptr);
    EXPECT_EQ(ZRPlayer::GetMagicAt(0, -1), nullptr);
    EXPECT_EQ(ZRPlayer::GetMagicAt(1, 0), nullptr);
    EXPECT_EQ(ZRPlayer::BuildSkillTipText(fire),
              "<font color='#ffffff' size='14'>烈火&lt;剑法&gt;</font><br/><font color='#00ff00'>当前等级 3</font><br/>"
              "<font color='#ffffff'>火焰附着 &amp; 伤害</font><br/>");
    // Without a description the whole third line goes, its line break included.
    EXPECT_EQ(ZRPlayer::BuildSkillTipText(shield),
              "<font color='#ffffff' size='14'>魔法盾</font><br/><font color='#00ff00'>当前等级 1</font><br/>");
}

TEST_F(CharacterFixture, TitlesListAndTitleInUse) {
    EXPECT_EQ(player.GetTitles(0), "[]");
    EXPECT_EQ(player.GetTitles(5), "[]");
    titles.m_playerTitles[0] = {42424, 5};  // no such template: idx 0
    // A title whose template is unknown still takes a place in the list, but loses its time and
    // name.
    EXPECT_EQ(player.GetTitles(0), R"([{"idx":0}])");
    EXPECT_EQ(player.GetUseTitle(2), "{\"idx\": 0}");  // no hero
    EXPECT_EQ(player.GetUseTitle(9), "{\"idx\": 0}");
    titles.m_nOwnedTitles = 4;
    // The count comes from the title service's own field and is not worked out from the list,
    // which holds one title here.
    EXPECT_EQ(player.GetTitleTotalCnt(0), 4);
    EXPECT_EQ(player.GetTitleTotalCnt(2), 0);
    EXPECT_FALSE(player.IsTitleValid(0));
}

TEST_F(CharacterFixture, TitleChangeAndHeroSkillSwitchReachThePeer) {
    UsePlayer();
    MagicInfo three = CharSkill(3, 1, "");
    MagicInfo seven = CharSkill(7, 1, "");
    host.skillLists = true;
    // The null slot must be skipped when the skill is searched for by its id.
    host.heroSkills = {nullptr, &three, &seven};
    RequestPeer peer(3);
    player.SetHeroMagicOpenStatus(3, true);  // never toggled: nothing sent
    EXPECT_EQ(three.m_btState, 0);
    player.SetHeroMagicOpenStatus(7, true);
    // The record changes at once, without waiting for an answer from the server.
    EXPECT_EQ(seven.m_btState, 1);
    player.SendChangeTitle(300, false);
    EXPECT_EQ(human.m_nCurTitle, 300);
    heroService.m_bHeroEnabled = false;
    g_pHeroInfo->m_nTitleIndex = 5;
    player.SendChangeTitle(301, true);
    // With the hero system off only the local title index is left alone; the request for 301 still
    // goes out, as the third message shows.
    EXPECT_EQ(g_pHeroInfo->m_nTitleIndex, 5);  // hero system off: unchanged
    const auto& got = peer.Messages();
    // One skill switch and two title changes; the call for skill 3 adds nothing.
    ASSERT_EQ(got.size(), 3u);
    CMSG_CLIENT_MAGICKEYCHANGE key;
    EXPECT_EQ(RequestPeer::Decode(got[0], key), 1602020);
    EXPECT_EQ(key.m_wSkillId, 7);
    EXPECT_EQ(key.m_byKey, 0);
    EXPECT_EQ(key.m_byValue, 1);
    CMSG_CLIENT_CHANGETITLE title;
    EXPECT_EQ(RequestPeer::Decode(got[1], title), 1602135);
    EXPECT_EQ(title.m_byForHero, 0);
    EXPECT_EQ(title.m_nTitleId, 300);
    EXPECT_EQ(RequestPeer::Decode(got[2], title), 1602135);
    EXPECT_EQ(title.m_byForHero, 1);
    EXPECT_EQ(title.m_nTitleId, 301);
}

// A script binds the fashion switch each time the character window opens: one
// click still sends one player configuration.
TEST_F(CharacterFixture, FashionButtonBoundAgainSendsOnePerClick) {
    auto* button = fairygui::GButton::create();
    // A created object is released automatically at a later time, so the test holds a reference
    // until its own release call.
    button->retain();
    RequestPeer peer(3, 1602135);
    player.FashionBtnClickEvent(button, true);
    player.FashionBtnClickEvent(button, true);
    button->dispatchEvent(fairygui::UIEventType::Click);
    button->release();
    player.SendChangeTitle(300, false);  // marks the end of what the click sent
    const auto& got = peer.Messages();
    // Two bindings and one click give a single configuration; a second listener would make this
    // three.
    ASSERT_EQ(got.size(), 2u);
    CMSG_CLIENT_PLAYERCONFIG config;
    EXPECT_EQ(RequestPeer::Decode(got[0], config), 1602134);
    EXPECT_EQ(config.m_byHero, 1);
    EXPECT_EQ(RequestPeer::IdOf(got[1]), 1602135);
}

TEST_F(CharacterFixture, TitleObjectsFromTheTemplateTable) {
    itemtest::LoadTestTemplates();
    const tagItemTemplate* ring = FindItemTemplate(itemtest::kRing);
    ASSERT_NE(ring, nullptr);
    // The free slots before and between these two do not show in the list, which keeps slot order.
    titles.m_playerTitles[3] = {itemtest::kRing, -1};  // the time is signed
    titles.m_playerTitles[5] = {42424, 1};
    // Built from the loaded template, so the check holds the key order and the form, not the
    // template's values. The icon is printed as an unsigned number.
    const std::string expected = "{\"color\":" + std::to_string(ring->GetNameColor()) +
                                 ",\"dwIconID\":" + std::to_string(uint32_t(ring->m_nIcon)) +
                                 ",\"dwTime\":-1,\"idx\":2004,\"szShowName\":\"" + ring->m_strShowName + "\"}";
    EXPECT_EQ(player.GetTitles(0), "[" + expected + ",{\"idx\":0}]");
    EXPECT_TRUE(player.IsTitleValid(itemtest::kRing));
    EXPECT_FALSE(player.IsTitleValid(424242));
    EXPECT_EQ(player.GetUseTitle(0), "{\"idx\": 0}");  // no player actor
    UsePlayer();
    // 2004 + 65536 is 67540, whose low 16 bits are 2004 again, so the title in slot 3 matches.
    human.m_nCurTitle = itemtest::kRing + 65536;  // compared as 16-bit values
    EXPECT_EQ(player.GetUseTitle(0), expected);
    human.m_nCurTitle = 0;
    EXPECT_EQ(player.GetUseTitle(0), "{\"idx\": 0}");
    g_ViewedPlayer.m_titles[0] = {itemtest::kRing, 0};
    g_ViewedPlayer.m_wTitleInUse = itemtest::kRing;
    EXPECT_NE(player.GetUseTitle(1).find("\"idx\":2004"), std::string::npos);

    // The viewed player's titles come with a 32-bit time, handed out whole.
    UserStateInfo viewed;
    viewed.m_wValue4 = uint16_t(itemtest::kRing);
    // Both times lie outside the 16-bit range; 70000 cut to 16 bits would come out as 4464.
    const int32_t times[2] = {70000, -70000};
    for (size_t i = 0; i < 2; ++i) {
        // An entry is six bytes, the id in two and the time in four, low byte first. 2004 is
        // stored as D4 07 and 70000 as 70 11 01 00. The first entry is left zero, so the titles
        // start at bytes 6 and 12.
        uint8_t* at = viewed.m_block.bytes.data() + 6 * (i + 1);
        at[0] = uint8_t(itemtest::kRing);
        at[1] = uint8_t(itemtest::kRing >> 8);
        for (size_t b = 0; b < 4; ++b) at[2 + b] = uint8_t(uint32_t(times[i]) >> (8 * b));
    }
    viewed.m_nValue2 = 2;  // the job
    viewed.m_nValue3 = 1;
    viewed.m_feature.m_byValue10 = 1;  // the sex byte of the look record
    // This replaces the title put into entry 0 above. If that one stayed, the title in use would
    // show a time of 0 and the count would be 3.
    player.SetViewedPlayerState(viewed);
    EXPECT_EQ(g_ViewedPlayer.m_nJob, 2);
    EXPECT_EQ(g_ViewedPlayer.m_feature.m_byValue10, 1);
    const std::string titlesText = player.GetTitles(1);
    EXPECT_NE(titlesText.find("\"dwTime\":70000,"), std::string::npos) << titlesText;
    EXPECT_NE(titlesText.find("\"dwTime\":-70000,"), std::string::npos) << titlesText;
    EXPECT_NE(player.GetUseTitle(1).find("\"dwTime\":70000,"), std::string::npos);  // the first match
    // The empty first entry is not counted.
    EXPECT_EQ(player.GetTitleTotalCnt(1), 2);
    ItemTemplates().Clear();
}

// ---- skill key settings ----

TEST_F(CharacterFixture, KeySettingsRefreshWritesTheWindowValues) {
    ZRBlock block;
    block.appDidFinishLaunch();
    MagicInfo fire = CharSkill(26, 2, "烈火剑法");
    MagicInfo clone = CharSkill(74, 1, "分身术");
    fire.m_btState = 0;
    clone.m_btState = 0;
    // The name shown is the one listed for the skill's level, so level 2 gives the short form
    // instead of the record's own name.
    skills.m_mapSkillNames["烈火剑法"] = {{2, "烈火"}};
    skills.SetSkill(0, 26, &fire);
    keySettings.Open(99);  // not learned: nothing
    EXPECT_EQ(keySettings.GetSelected(), nullptr);
    keySettings.Open(26);
    EXPECT_EQ(values.GetString("TEMP-技能设置-名字"), "烈火");
    EXPECT_EQ(values.GetString("TEMP-技能设置-自定义键名"), "");
    // Skill 74 is not learned yet; once it is set below, the same selection offers the clone
    // switch.
    EXPECT_FALSE(values.GetBool("TEMP-技能设置-显示分身设置"));
    EXPECT_EQ(values.GetInt("TEMP-技能设置-键索引"), -1);
    skills.SetSkill(0, 74, &clone);
    ZRSkillBtnSetting::s_anSkillKeys[5] = 26;
    keySettings.Refresh();
    EXPECT_TRUE(values.GetBool("TEMP-技能设置-显示分身设置"));
    EXPECT_TRUE(values.GetBool("TEMP-技能设置-分身启用状态"));  // state 0 is "on"
    EXPECT_EQ(values.GetInt("TEMP-技能设置-键索引"), 5);
    // A refresh is not read-only: it has changed the clone skill's own record from 0 to 1.
    EXPECT_EQ(clone.m_btState, 1);
    // Skill 74 itself: no clone switch offered, its state still forced to 1.
    clone.m_btState = 0;
    // Set to false beforehand, because state 0 would read as "on"; it stays false, so opening
    // skill 74 does not write the enabled value.
    values.SetBool("TEMP-技能设置-分身启用状态", false);
    keySettings.Open(74);
    EXPECT_FALSE(values.GetBool("TEMP-技能设置-显示分身设置"));
    EXPECT_FALSE(values.GetBool("TEMP-技能设置-分身启用状态"));
    EXPECT_EQ(clone.m_btState, 1);
    // The selection is held by id: a new record of the skill is found again.
    MagicInfo newer = CharSkill(74, 3, "分身术");
    skills.SetSkill(0, 74, &newer);
    EXPECT_EQ(keySettings.GetSelected(), &newer);
}

TEST_F(CharacterFixture, CloneSwitchIsThrottledAndSent) {
    MagicInfo fire = CharSkill(26, 2, "烈火剑法");
    fire.m_btState = 1;
    skills.SetSkill(0, 26, &fire);
    // The results are 1 for no selection, 0 for a change that was sent and 2 for a call that came
    // too soon.
    EXPECT_EQ(keySettings.ChangeFenShenConfig(), 1);  // nothing selected
    RequestPeer peer(2);
    keySettings.m_nSelectedId = 26;
    host.frameTime = 5000;
    EXPECT_EQ(keySettings.ChangeFenShenConfig(), 0);
    EXPECT_EQ(fire.m_btState, 1 - 1);
    // 999 ms after the accepted change, still inside the wait.
    host.frameTime = 5999;
    EXPECT_EQ(keySettings.ChangeFenShenConfig(), 2);
    // The index -1 becomes 255 in the message's one-byte key field.
    values.SetInt("TEMP-技能设置-键索引", -1);
    keySettings.SendMagicKeyChange();
    const auto& got = peer.Messages();
    // The two refused calls sent nothing, so only the accepted change and the direct call arrive.
    // The change carries the new state 0, not the old 1.
    ASSERT_EQ(got.size(), 2u);
    CMSG_CLIENT_MAGICKEYCHANGE key;
    EXPECT_EQ(RequestPeer::Decode(got[0], key), 1602023);
    EXPECT_EQ(key.m_wSkillId, 26);
    EXPECT_EQ(key.m_byKey, 255);  // in no slot
    EXPECT_EQ(key.m_byValue, 0);
    EXPECT_EQ(RequestPeer::Decode(got[1], key), 1602023);
    EXPECT_EQ(key.m_byKey, 255);
}

TEST_F(CharacterFixture, CustomKeysSetAndDeleted) {
    ZRBlock block;
    block.appDidFinishLaunch();
    // A page size of zero must not stop the page refresh, which is counted below.
    values.SetInt("LUA-技能每页数量", 0);
    MagicInfo fire = CharSkill(26, 2, "烈火剑法");
    skills.SetSkill(0, 26, &fire);
    HotkeyBinding binding;
    binding.Keys = {HotkeyCombo{false, false, false, 0x71}};
    keySettings.SetCustomKey(binding);  // nothing selected
    EXPECT_TRUE(GetHotkeyTables().SkillKeyTable.empty());
    keySettings.m_nSelectedId = 26;
    zrtest::LogCapture log;
    keySettings.DeleteCustomKey();  // no entry: not even a page refresh
    EXPECT_EQ(log.count("角色/技能页码"), 0u);
    keySettings.SetCustomKey(binding);
    // This refers into the table, so it must not be used after DeleteCustomKey removes the entry.
    const HotkeyBinding& stored = GetHotkeyTables().SkillKeyTable.at(26);
    // The description is filled in from the selected id; the binding handed in had none.
    EXPECT_EQ(stored.Dec, "自定义快捷键 释放技能[id=26]");
    ASSERT_EQ(stored.Keys.size(), 1u);
    EXPECT_EQ(ZRSkillBtnSetting::CustomKeyNameOf(26), "F2");
    EXPECT_EQ(log.count("角色/技能页码"), 1u);
    keySettings.DeleteCustomKey();
    EXPECT_TRUE(GetHotkeyTables().SkillKeyTable.empty());
    // The log is not cleared in between, so the count is a running total: one refresh for the set
    // and one for the delete.
    EXPECT_EQ(log.count("角色/技能页码"), 2u);
    host.calls.clear();
    keySettings.OpenSetCustomKey();
    keySettings.Clear();
    // Clear ends the key capture that the dialog began, and drops the selection too.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"Capture on", "Capture off"}));
    EXPECT_EQ(keySettings.GetSelected(), nullptr);
}

TEST_F(CharacterFixture, SkillIconClearsTheLoaderWhenThereIsNoImage) {
    keySettings.SetIcon(nullptr);  // nothing to show it on: nothing happens
    fairygui::GLoader* loader = fairygui::GLoader::create();
    loader->retain();
    for (const uint32_t icon : {0u, 99999u, 100000u}) {
        // An address is put in first so that the empty one afterwards proves the loader was
        // cleared.
        loader->setURL("ui://none/icon");
        MagicInfo skill = CharSkill(26, 1, "烈火剑法");
        skill.m_config.m_dwIcon = icon;
        skills.SetSkill(0, 26, &skill);
        keySettings.m_nSelectedId = icon == 0 ? -1 : 26;  // the first round has no selection
        keySettings.SetIcon(loader);
        EXPECT_EQ(loader->getURL(), "") << icon;
        EXPECT_EQ(loader->getSpriteFrameIcon(), nullptr) << icon;
        // The service holds the address of skill, which goes out of scope with this round, so the
        // entry is taken out first.
        skills.SetSkill(0, 26, nullptr);
    }
    loader->release();
}

TEST_F(CharacterFixture, NameColoursAreTheDrawnOnes) {
    worldtest::FakeHost world;
    ZRATHuman_Player nearby, heroActor;
    nearby.m_strName = "远方";
    nearby.m_nNameColor = 3;
    nearby.m_nLabelColor = 9;  // drawn in another colour
    heroActor.m_nObjectId = 77;
    heroActor.m_nNameColor = 4;
    heroActor.m_nLabelColor = 11;
    g_ViewedPlayer.m_strName = Utf8ToGbk("远方");
    g_ViewedPlayer.m_byNameColor = 5;
    // The world holds no actors yet, so no actor with the viewed name can be found.
    EXPECT_EQ(player.GetNameColor(1), 5);  // away: the stored colour
    world.actors = {&nearby, &heroActor};
    world.byId[77] = &heroActor;
    // The nearby actor is matched by name, and its label colour 9 is used, not its name colour 3
    // or the stored 5.
    EXPECT_EQ(player.GetNameColor(1), 9);
    EXPECT_EQ(player.GetNameColor(2), 255);  // no hero id
    // The hero is found by his object id, so the actor in the world is of no use until this id is
    // set.
    g_pHeroInfo->m_nHeroId = 77;
    EXPECT_EQ(player.GetNameColor(2), 11);
    world.actors.clear();
    world.byId.clear();
    // The hero has no stored colour to fall back on as the viewed player has: once the actor is
    // gone the answer is 255, though the id is still set.
    EXPECT_EQ(player.GetNameColor(2), 255);
}

}  // namespace
