// The handlers of the player's configuration, titles, credit, bonus points,
// the second server configuration, scripted windows and the hero's lights.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "logic/ZRStall.h"
#include "scene/ZRGameEntryHost.h"
#include "messages/MessageIdConstants.h"
#include "messages/MsgAppearance.h"
#include "messages/MsgCharacter.h"
#include "messages/MsgPlayerInfo.h"
#include "messages/MsgUI.h"
#include "play/ZRProtection.h"
#include "scene/GameSceneTestSupport.h"
#include "world/ZREffect.h"

using namespace gametest;

namespace {

// The game world with the gameplay container in place.
using ConfigWorld = ContainerWorld;
using AmuletHost = EntryHost;

// A message of raw body bytes.
std::unique_ptr<ZRClientMessage> Bytes(int32_t id, const std::vector<uint8_t>& body) {
    auto m = std::make_unique<ZRClientMessage>(0, 0, 0, id);
    for (uint8_t b : body) m->WriteUInt8(b);
    m->SeekToBody();
    return m;
}

}  // namespace

TEST(GameSceneConfig, NewHandlersAreBound) {
    for (int32_t id : {1703053, 1703038, 1703042, 1703251, 1703182, 1703269, 1703194, 1703193})
        EXPECT_TRUE(ZRScene_Game::IsBoundHere(id)) << id;
}

TEST(GameSceneConfig, PlayerConfigSetsTheFashionFlag) {
    ConfigWorld w;
    w.scene->RegisterMsgHandlers();
    const struct {
        std::vector<uint8_t> body;
        uint8_t want;
    } cases[] = {
        {{0, 1, 0}, 1},
        {{0xFF, 1, 1}, 1},  // too fast: the warning line, and the flag still set
        {{0xFF, 0, 0}, 0},
        {{1, 1}, 1},        // the hero byte missing
        {{0}, 0},           // short: the flag reads 0
    };
    for (const auto& c : cases) {
        w.container->m_equip.m_bShowFashion = 7;
        Dispatch(*w.scene, *Bytes(MSG_MS2C_NORMAL_PLAYERCONFIG, c.body));
        EXPECT_EQ(w.container->m_equip.m_bShowFashion, c.want);
    }
}

TEST(GameSceneConfig, CreditPointIsTheFirstI64) {
    ConfigWorld w;
    w.scene->RegisterMsgHandlers();
    const struct {
        std::vector<int64_t> i64;
        int64_t want;
    } cases[] = {{{500, 7}, 500}, {{}, 0}, {{-3}, -3}};
    for (const auto& c : cases) {
        CMSG_MS_UNIVERSAL u;
        u.m_vecI32 = {11, 12};  // other lists are not read
        u.m_vecI64 = c.i64;
        w.container->m_player.m_nCreditPoint = 99;
        w.container->m_player.m_bAttrDirty = 0;
        Dispatch(*w.scene, *Message(MSG_MS2C_NORMAL_CREDITPOINT, 0, &u));
        EXPECT_EQ(w.container->m_player.m_nCreditPoint, c.want);
        EXPECT_EQ(w.container->m_player.m_bAttrDirty, 1);
    }
}

TEST(GameSceneConfig, ServerConfig2Table) {
    ConfigWorld w;
    AmuletHost host;
    w.scene->RegisterMsgHandlers();
    struct Case {
        uint8_t b3, b6, b8, b10, b11;
        uint16_t stall;
        int amulet;
        int32_t slots;  // the stall's slot count: 5 to 50, a multiple of 5
    };
    const Case cases[] = {
        {1, 1, 0, 1, 0, 10, 1, 10},
        {0, 0, 1, 0, 1, 27, 0, 25},
        {1, 0, 2, 1, 1, 0, 0, 5},
    };
    for (const Case& c : cases) {
        CMSG_MS_SERVERCONFIG2 m;
        m.m_bySwitch4 = c.b3;
        m.m_bySwitch7 = c.b6;
        m.m_bySwitch9 = c.b8;
        m.m_wValue1 = c.stall;
        m.m_byValue2 = c.b10;
        m.m_byValue3 = c.b11;
        Dispatch(*w.scene, *Message(MSG_MS2C_NORMAL_SERVERCONFIG2, 0, &m));
        EXPECT_EQ(host.amuletChecks, c.amulet);
        EXPECT_EQ(g_bStallEnabled, c.b3 != 0);
        EXPECT_EQ(w.container->m_hero.m_bHeroEnabled, c.b6 != 0);
        EXPECT_EQ(w.container->m_stall.GetSlotCount(), c.slots);
        EXPECT_EQ(w.container->m_skill.IsSilentSkill(84), c.b10 != 0);
        EXPECT_EQ(w.container->m_skill.IsSilentSkill(70), c.b11 != 0);
    }
    // A short body applies zeros: the stall size too, and the amulet checks go on.
    Dispatch(*w.scene, *Bytes(MSG_MS2C_NORMAL_SERVERCONFIG2, {0, 0, 0, 1}));
    EXPECT_TRUE(g_bStallEnabled);
    EXPECT_EQ(w.container->m_stall.GetSlotCount(), 5);
    EXPECT_EQ(host.amuletChecks, 1);
    EXPECT_FALSE(w.container->m_skill.IsSilentSkill(70));
    g_bStallEnabled = true;
}

TEST(GameSceneConfig, AdjustBonusCopiesTwoRecordsAndClearsTheThird) {
    ConfigWorld w;
    w.scene->RegisterMsgHandlers();
    ZRBonus& bonus = w.container->m_bonus;
    bonus.m_records[2].m_anValues[0] = 77;
    CMSG_MS_ADJUST_BONUS m;
    m.m_nPoints = 12;
    m.m_divisors.m_anValues[0] = 3;
    m.m_divisors.m_anValues[8] = 9;
    m.m_second.m_anValues[5] = 4;
    Dispatch(*w.scene, *Message(MSG_MS2C_NORMAL_ADJUST_BONUS, 0, &m));
    EXPECT_EQ(bonus.m_nPoints, 12);
    EXPECT_EQ(bonus.m_records[0], m.m_divisors);
    EXPECT_EQ(bonus.m_records[1], m.m_second);
    EXPECT_EQ(bonus.m_records[2], BonusTable{});

    // Only the points and part of a record: the records stay zero.
    auto shortBody = std::make_unique<ZRClientMessage>(0, 0, 0, MSG_MS2C_NORMAL_ADJUST_BONUS);
    shortBody->WriteInt32(5);
    for (int i = 0; i < 40; ++i) shortBody->WriteUInt8(1);
    Dispatch(*w.scene, *shortBody);
    EXPECT_EQ(bonus.m_nPoints, 5);
    EXPECT_EQ(bonus.m_records[0], BonusTable{});
    EXPECT_EQ(bonus.m_records[1], BonusTable{});
}

TEST(GameSceneConfig, MyTitlesFillTheSideAndTakeDownAnUnownedTitle) {
    ConfigWorld w;
    w.scene->RegisterMsgHandlers();
    Dispatch(*w.scene, *Logon(1, 10, 10));
    ASSERT_NE(g_pLocalPlayer, nullptr);
    ZRTitle& titles = w.container->m_title;
    auto send = [&](uint8_t hero, const std::vector<int32_t>& ids) {
        CMSG_MS_MYTITLES m;
        m.m_byValue = hero;
        for (int32_t id : ids) m.m_vecTitles.push_back({id, uint16_t(id + 1)});
        Dispatch(*w.scene, *Message(MSG_MS2C_NORMAL_MYTITLES, 0, &m));
    };
    const struct {
        uint8_t hero;
        std::vector<int32_t> ids;
        int32_t shownBefore, shownAfter;
    } cases[] = {
        {0, {3, 7}, 7, 7},    // still owned
        {0, {3}, 7, 0},       // no longer owned: taken down
        {1, {5}, 7, 7},       // the hero's list leaves the player's title alone
        {0, {}, 0, 0},
    };
    for (const auto& c : cases) {
        g_pLocalPlayer->m_nCurTitle = c.shownBefore;
        send(c.hero, c.ids);
        EXPECT_EQ(g_pLocalPlayer->m_nCurTitle, c.shownAfter);
        const auto& table = c.hero ? titles.m_heroTitles : titles.m_playerTitles;
        for (size_t i = 0; i < table.size(); ++i)
            EXPECT_EQ(table[i].m_nTitleId, i < c.ids.size() ? c.ids[i] : 0) << i;
        EXPECT_EQ(titles.m_nOwnedTitles, int32_t(c.ids.size()));
    }
    // More than 30: the first 30 are kept; an earlier longer list leaves nothing behind.
    std::vector<int32_t> many;
    for (int32_t i = 1; i <= 40; ++i) many.push_back(i);
    send(0, many);
    EXPECT_EQ(titles.m_playerTitles[29].m_nTitleId, 30);
    EXPECT_EQ(titles.m_nOwnedTitles, 40);
    send(0, {9});
    EXPECT_EQ(titles.m_playerTitles[1].m_nTitleId, 0);
}

TEST(GameSceneConfig, ClientWindowShowRefusesAnOverLongName) {
    ConfigWorld w;
    auto m = std::make_unique<ZRClientMessage>(0, 0, 0, MSG_MS2C_NORMAL_CLIENTWINDOW_SHOW);
    m->WriteUInt32(8388609);
    m->SeekToBody();
    tagMsgStatus status;
    bool threw = false;
    try {
        w.scene->OnClientWindowShow(*m, status);
    } catch (...) {
        threw = true;
    }
    EXPECT_TRUE(threw);
}

TEST(GameSceneConfig, HeroLightsAtTheCell) {
    ConfigWorld w;
    ZREffect effects;
    effects.appDidFinishLaunch();
    const std::string xml = R"(<Effects>
  <Effect id="5002"><Config type="event" pkg="fx" frame="2" ftime="50"/></Effect>
  <Effect id="5003"><Config type="event" pkg="fx" frame="2" ftime="50"/></Effect>
</Effects>)";
    ASSERT_TRUE(effects.ParseEffectsXml(xml.data(), xml.size()));
    w.engine->m_pEffect = &effects;
    w.scene->RegisterMsgHandlers();
    const struct {
        int32_t id;
        int32_t wantEffect;
    } cases[] = {{MSG_MS2C_NORMAL_HEROLOGIN, 5002}, {MSG_MS2C_NORMAL_HEROLOGOUT, 5003}};
    for (const auto& c : cases) {
        effects.ReleaseAll();
        CMSG_MS_HEROLOG at;
        at.m_nX = 21;
        at.m_nY = 13;
        Dispatch(*w.scene, *Message(c.id, 0, &at));
        ASSERT_EQ(effects.m_Active.size(), 1u) << c.id;
        EXPECT_EQ(effects.m_Active[0]->m_nEffectId, c.wantEffect);
    }
    effects.ReleaseAll();
    w.engine->m_pEffect = nullptr;
}
