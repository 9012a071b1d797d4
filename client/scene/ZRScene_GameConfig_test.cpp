// The handlers of the player's configuration, titles, credit, bonus points,
// the second server configuration, scripted windows and the hero's lights.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ZRText.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRItem.h"
#include "logic/ZRItemTipBuild.h"
#include "logic/ZRPlayer.h"
#include "logic/ZRStall.h"
#include "scene/ZRGameEntryHost.h"
#include "messages/MessageIdConstants.h"
#include "messages/MsgAppearance.h"
#include "messages/MsgCharacter.h"
#include "messages/MsgPlayerInfo.h"
#include "messages/MsgSession.h"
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
    // Writing leaves the position at the end, so it is moved back for the handler to read from the
    // first body byte.
    m->SeekToBody();
    return m;
}

}  // namespace

// Catches a handler that exists but was left out of the bindings, which would leave its message
// without effect. The id is printed on failure.
TEST(GameSceneConfig, NewHandlersAreBound) {
    for (int32_t id : {1703053, 1703038, 1703042, 1703251, 1703182, 1703269, 1703194, 1703193})
        EXPECT_TRUE(ZRScene_Game::IsBoundHere(id)) << id;
}

TEST(GameSceneConfig, PlayerConfigSetsTheFashionFlag) {
    ConfigWorld w;
    w.scene->RegisterMsgHandlers();
    // The body is the result byte, the fashion byte and then the hero byte. The shortened bodies
    // check that a missing byte reads as 0 instead of stopping the handler.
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
        // 7 is neither expected value, so a handler that leaves the flag alone fails the case.
        w.container->m_equip.m_bShowFashion = 7;
        Dispatch(*w.scene, *Bytes(MSG_MS2C_NORMAL_PLAYERCONFIG, c.body));
        EXPECT_EQ(w.container->m_equip.m_bShowFashion, c.want);
    }
}

TEST(GameSceneConfig, CreditPointIsTheFirstI64) {
    ConfigWorld w;
    w.scene->RegisterMsgHandlers();
    // Covers a list with more than one number, an empty list, which gives 0, and a negative
    // number.
    const struct {
        std::vector<int64_t> i64;
        int64_t want;
    } cases[] = {{{500, 7}, 500}, {{}, 0}, {{-3}, -3}};
    for (const auto& c : cases) {
        CMSG_MS_UNIVERSAL u;
        u.m_vecI32 = {11, 12};  // other lists are not read
        u.m_vecI64 = c.i64;
        // Both fields start at values that differ from the expected ones, so the checks prove that
        // the handler wrote them, the empty list included.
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
    // The amounts cover the slot rule: 10 stays 10, 27 drops to 25 and 0 rises to the least size
    // of 5. The third row sets b8 to 2 to show that the amulet checks go off for a value other
    // than 1 as well.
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
        // The expected value is the reverse of b8: 0 there gives 1 here.
        EXPECT_EQ(host.amuletChecks, c.amulet);
        EXPECT_EQ(g_bStallEnabled, c.b3 != 0);
        EXPECT_EQ(w.container->m_hero.m_bHeroEnabled, c.b6 != 0);
        EXPECT_EQ(w.container->m_stall.GetSlotCount(), c.slots);
        EXPECT_EQ(w.container->m_skill.IsSilentSkill(84), c.b10 != 0);
        EXPECT_EQ(w.container->m_skill.IsSilentSkill(70), c.b11 != 0);
    }
    // A short body applies zeros: the stall size too, and the amulet checks go on.
    Dispatch(*w.scene, *Bytes(MSG_MS2C_NORMAL_SERVERCONFIG2, {0, 0, 0, 1}));
    // The fourth byte of the short body is the stall switch, so it still arrives as 1. The stall
    // size lies past the end, reads as 0 and becomes 5 slots.
    EXPECT_TRUE(g_bStallEnabled);
    EXPECT_EQ(w.container->m_stall.GetSlotCount(), 5);
    EXPECT_EQ(host.amuletChecks, 1);
    EXPECT_FALSE(w.container->m_skill.IsSilentSkill(70));
    // The flag is global and outlives this test, so it is left on for whatever runs next.
    g_bStallEnabled = true;
}

TEST(GameSceneConfig, AdjustBonusCopiesTwoRecordsAndClearsTheThird) {
    ConfigWorld w;
    w.scene->RegisterMsgHandlers();
    ZRBonus& bonus = w.container->m_bonus;
    // A leftover in the third record, which the message does not carry; it has to be gone
    // afterwards.
    bonus.m_records[2].m_anValues[0] = 77;
    CMSG_MS_ADJUST_BONUS m;
    m.m_nPoints = 12;
    // Only a few positions are filled, the first and the ninth among them, so a shifted or
    // shortened copy would show in the record comparisons.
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
    // Forty bytes of 1 follow the points. If a cut-off record were taken over in part, ones would
    // appear in it and the comparison with an empty table would fail.
    for (int i = 0; i < 40; ++i) shortBody->WriteUInt8(1);
    Dispatch(*w.scene, *shortBody);
    EXPECT_EQ(bonus.m_nPoints, 5);
    EXPECT_EQ(bonus.m_records[0], BonusTable{});
    EXPECT_EQ(bonus.m_records[1], BonusTable{});
}

TEST(GameSceneConfig, MyTitlesFillTheSideAndTakeDownAnUnownedTitle) {
    ConfigWorld w;
    w.scene->RegisterMsgHandlers();
    // The logon creates the local player, whose m_nCurTitle the handler may reset.
    Dispatch(*w.scene, *Logon(1, 10, 10));
    ASSERT_NE(g_pLocalPlayer, nullptr);
    ZRTitle& titles = w.container->m_title;
    // Sends one title list for the player (0) or the hero (1). A title's time is 0x10001 * (id +
    // 1), so id 3 gets 0x40004, with 4 in both halves.
    auto send = [&](uint8_t hero, const std::vector<int32_t>& ids) {
        CMSG_MS_MYTITLES m;
        m.m_byValue = hero;
        // Timed titles: a time with both halves set.
        for (int32_t id : ids) m.m_vecTitles.push_back({uint16_t(id), 0x10001 * (id + 1)});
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
        // Set again for each case, because an earlier case may already have taken the title down.
        g_pLocalPlayer->m_nCurTitle = c.shownBefore;
        send(c.hero, c.ids);
        EXPECT_EQ(g_pLocalPlayer->m_nCurTitle, c.shownAfter);
        const auto& table = c.hero ? titles.m_heroTitles : titles.m_playerTitles;
        // Walks the whole table, so entries past the end of the list must be 0 and not remain from
        // the previous case.
        for (size_t i = 0; i < table.size(); ++i)
            EXPECT_EQ(table[i].m_wTitleId, i < c.ids.size() ? c.ids[i] : 0) << i;
        // The count follows the latest list, whichever side it was for.
        EXPECT_EQ(titles.m_nOwnedTitles, int32_t(c.ids.size()));
    }
    // More than 30: the first 30 are kept; an earlier longer list leaves nothing behind.
    std::vector<int32_t> many;
    for (int32_t i = 1; i <= 40; ++i) many.push_back(i);
    // The table has room for 30, so index 29 holds id 30 with its own time, and ids 31 to 40 are
    // dropped. The owned count still reports the 40 that were sent.
    send(0, many);
    EXPECT_EQ(titles.m_playerTitles[29].m_wTitleId, 30);
    EXPECT_EQ(titles.m_playerTitles[29].m_nTime, 0x10001 * 31);
    EXPECT_EQ(titles.m_nOwnedTitles, 40);
    // One title after forty: index 1 held id 2 and must be 0 again.
    send(0, {9});
    EXPECT_EQ(titles.m_playerTitles[1].m_wTitleId, 0);
}

TEST(GameSceneConfig, ClientWindowShowRefusesAnOverLongName) {
    ConfigWorld w;
    auto m = std::make_unique<ZRClientMessage>(0, 0, 0, MSG_MS2C_NORMAL_CLIENTWINDOW_SHOW);
    // The length prefix of the name, 8388609, is one more than 2 to the 23rd. No text follows it,
    // so the refusal has to come from reading the name.
    m->WriteUInt32(8388609);
    m->SeekToBody();
    tagMsgStatus status;
    bool threw = false;
    try {
        // The handler is called directly with its own status, so the exception lands in the catch
        // below.
        w.scene->OnClientWindowShow(*m, status);
    } catch (...) {
        // An exception of whatever type counts; the test does not fix which one is thrown.
        threw = true;
    }
    EXPECT_TRUE(threw);
}

TEST(GameSceneConfig, HeroLightsAtTheCell) {
    ConfigWorld w;
    // Declared after the world, so it is destroyed first. That is why m_pEffect is set back to
    // null at the end of the test.
    ZREffect effects;
    effects.appDidFinishLaunch();
    const std::string xml = R"(<Effects>
  <Effect id="5002"><Config type="event" pkg="fx" frame="2" ftime="50"/></Effect>
  <Effect id="5003"><Config type="event" pkg="fx" frame="2" ftime="50"/></Effect>
</Effects>)";
    ASSERT_TRUE(effects.ParseEffectsXml(xml.data(), xml.size()));
    w.engine->m_pEffect = &effects;
    w.scene->RegisterMsgHandlers();
    // Login plays kind 84 and logout kind 85, which end up as effects 5002 and 5003. The XML above
    // defines just these two, so a wrong kind would not produce the expected effect.
    const struct {
        int32_t id;
        int32_t wantEffect;
    } cases[] = {{MSG_MS2C_NORMAL_HEROLOGIN, 5002}, {MSG_MS2C_NORMAL_HEROLOGOUT, 5003}};
    for (const auto& c : cases) {
        // Empties the active list, so the count of 1 below belongs to this case alone.
        effects.ReleaseAll();
        CMSG_MS_HEROLOG at;
        at.m_nX = 21;
        at.m_nY = 13;
        Dispatch(*w.scene, *Message(c.id, 0, &at));
        // An assertion that stops the test, because the next line reads element 0.
        ASSERT_EQ(effects.m_Active.size(), 1u) << c.id;
        EXPECT_EQ(effects.m_Active[0]->m_nEffectId, c.wantEffect);
    }
    effects.ReleaseAll();
    w.engine->m_pEffect = nullptr;
}

namespace {

// The viewed-player records are process-wide: emptied before and after.
void ForgetViewedPlayer() {
    // Assigning a fresh state resets its fields in one go. The map and the item array are separate
    // globals and need clearing on their own.
    g_ViewedPlayer = ViewedPlayerState();
    g_ViewedEquipMap.clear();
    for (CGameItem& item : g_EquipItemsThird) item.Clear();
}

// The price serves as a marker: the tests read it back to tell which item landed in which slot.
CGameItem ViewedItem(uint8_t slot, int32_t price) {
    CGameItem item;
    item.m_nTemplateIndex = 7;
    item.m_bySlot = slot;
    item.m_nPrice = price;
    return item;
}

// Writes one title entry of 6 bytes, the id in 2 and the time in 4, low byte first. Index 2 with
// id 12 and time -1 starts at byte 12 and gives 0C 00 FF FF FF FF. Index 29 starts at byte 174.
void PutTitle(UserStateInfo& info, size_t index, uint16_t id, int32_t time) {
    uint8_t* at = info.m_block.bytes.data() + 6 * index;
    at[0] = uint8_t(id);
    at[1] = uint8_t(id >> 8);
    // Converted to unsigned before shifting, so a negative time is cut into its plain bit pattern.
    for (size_t i = 0; i < 4; ++i) at[2 + i] = uint8_t(uint32_t(time) >> (8 * i));
}

}  // namespace

TEST(GameSceneConfig, ViewedPlayerStateFillsTheCharacterRecords) {
    ConfigWorld w(true);
    // The records are global, so leftovers from another test could otherwise satisfy or spoil the
    // checks.
    ForgetViewedPlayer();
    EXPECT_TRUE(ZRScene_Game::IsBoundHere(1703140));

    CMSG_MS_USERSTATE state;
    UserStateInfo& info = state.m_info;
    // 0x1F7 does not fit in one byte; 0xF7 must remain.
    info.m_nValue1 = 0x1F7;  // the name colour: its low byte
    info.m_strText1 = Utf8ToGbk("远客");
    info.m_strText2 = Utf8ToGbk("天下会");
    // The rank is followed by a backslash and more text, and only the part before the backslash
    // should come back.
    info.m_strText3 = Utf8ToGbk("长老\\副");
    info.m_nValue2 = 1;
    info.m_mapEquips.emplace(3, ViewedItem(3, 55));
    info.m_mapEquips.emplace(120, ViewedItem(120, 66));  // beyond the array: kept in the map only
    info.m_wValue4 = 9;
    // Entries 0, 2 and 29 are filled and the rest left empty, so the total of 3 has to be counted
    // across gaps and up to the last entry.
    PutTitle(info, 0, 9, 300);
    PutTitle(info, 2, 12, -1);
    // The largest 16-bit id and a time too large for 16 bits show that neither field is cut short.
    PutTitle(info, 29, 0xFFFF, 70000);
    info.m_nValue5 = 45;
    info.m_nValue6 = -3;
    info.m_nValue7 = 900;
    info.m_vecPairs = {{2, 0}, {1, 5}};
    Dispatch(*w.scene, *Message(1703140, 0, &state));

    ZRPlayer& player = w.container->m_player;
    EXPECT_EQ(g_ViewedPlayer.m_byNameColor, 0xF7);
    EXPECT_EQ(player.GetOtherPlayerName(), "远客");
    EXPECT_EQ(player.GetOtherPlayerGuildName(), "天下会");
    EXPECT_EQ(player.GetOtherPlayerGuildRank(), "长老");
    // The numbers come back as JSON strings, and the negative experience keeps its sign.
    EXPECT_EQ(player.GetOtherPlayerData(), R"({"curExp":"-3","level":"45","maxExp":"900"})");
    EXPECT_EQ(g_ViewedPlayer.m_wTitleInUse, 9);
    EXPECT_EQ(g_ViewedPlayer.m_titles[0].m_wTitleId, 9);
    EXPECT_EQ(g_ViewedPlayer.m_titles[0].m_nTime, 300);
    EXPECT_EQ(g_ViewedPlayer.m_titles[1].m_wTitleId, 0);
    EXPECT_EQ(g_ViewedPlayer.m_titles[2].m_wTitleId, 12);
    EXPECT_EQ(g_ViewedPlayer.m_titles[2].m_nTime, -1);
    EXPECT_EQ(g_ViewedPlayer.m_titles[29].m_wTitleId, 0xFFFF);
    EXPECT_EQ(g_ViewedPlayer.m_titles[29].m_nTime, 70000);
    EXPECT_EQ(player.GetTitleTotalCnt(1), 3);
    EXPECT_TRUE(player.IsZodiacOpen(1));
    // Every slot 0..86 is in the map afterwards; a key outside them stays in the map only.
    EXPECT_EQ(g_ViewedEquipMap.size(), size_t(kEquipSlotCount) + 1);
    // Slot 120 has no place in the array but stays readable through the map, while slot 3 is found
    // in the array with its price and slot number.
    EXPECT_EQ(g_ViewedEquipMap.at(120).m_nPrice, 66);
    EXPECT_EQ(g_EquipItemsThird[3].m_nPrice, 55);
    EXPECT_EQ(g_EquipItemsThird[3].m_bySlot, 3);
    // A slot the message did not name is empty in both the array and the map, yet its key exists.
    EXPECT_TRUE(g_EquipItemsThird[4].IsEmpty());
    EXPECT_TRUE(g_ViewedEquipMap.at(4).IsEmpty());
    // The item tips of the inspected player's items judge suit tiers by its job.
    ItemTipContext tipContext;
    w.container->m_item.FillTipContext(tipContext);
    // The expected 1 comes from m_nValue2, set above.
    EXPECT_EQ(tipContext.viewedJob, 1);

    // The next player replaces everything, items and titles included.
    CMSG_MS_USERSTATE next;
    next.m_info.m_strText1 = Utf8ToGbk("路人");
    // Only a name is sent, so the checks that follow show that the other fields are reset and not
    // kept from the first player.
    Dispatch(*w.scene, *Message(1703140, 0, &next));
    EXPECT_EQ(player.GetOtherPlayerName(), "路人");
    EXPECT_EQ(player.GetOtherPlayerGuildName(), "");
    EXPECT_EQ(player.GetTitleTotalCnt(1), 0);
    EXPECT_EQ(g_ViewedPlayer.m_wTitleInUse, 0);
    EXPECT_FALSE(player.IsZodiacOpen(1));
    // Exactly the fixed slots remain: key 120 of the first player is gone too.
    EXPECT_EQ(g_ViewedEquipMap.size(), size_t(kEquipSlotCount));
    EXPECT_TRUE(g_EquipItemsThird[3].IsEmpty());
    ForgetViewedPlayer();
}

TEST(GameSceneConfig, ViewedPlayerStateCutShortKeepsWhatArrived) {
    ConfigWorld w(true);
    ForgetViewedPlayer();
    CMSG_MS_USERSTATE state;
    state.m_info.m_strText1 = Utf8ToGbk("半截");
    // The item is there to be lost or cut; only the name and the presence of the slots are checked
    // afterwards.
    state.m_info.m_mapEquips.emplace(5, ViewedItem(5, 9));
    auto whole = Message(1703140, 0, &state);
    // Only the header, the look and the first few fields: no crash, the
    // rest reads as empty.
    std::vector<uint8_t> bytes(whole->GetData(), whole->GetData() + whole->GetLength() / 2);
    auto cut = std::make_unique<ZRClientMessage>(0, 0, 0, 1703140);
    // Starts after the header because the new message already has one; copying the old header as
    // well would shift the fields.
    for (size_t i = CBaseMessage::kHeaderLength; i < bytes.size(); ++i) cut->WriteUInt8(bytes[i]);
    Dispatch(*w.scene, *cut);
    EXPECT_EQ(w.container->m_player.GetOtherPlayerName(), "半截");
    EXPECT_EQ(w.container->m_player.GetTitleTotalCnt(1), 0);
    // Even when the equipment does not arrive whole, each slot key must exist, as the at() lookups
    // in the test before this one rely on.
    for (int32_t slot = 0; slot < kEquipSlotCount; ++slot) EXPECT_EQ(g_ViewedEquipMap.count(slot), 1u) << slot;
    ForgetViewedPlayer();
}

TEST(GameSceneConfig, ServerConfigSetsTheCharacterPanelSwitches) {
    ConfigWorld w(true);
    ZRSettings settings;
    // The settings object is local and is destroyed before the world, so the pointer is set back
    // to null at the end.
    w.engine->m_pSettings = &settings;
    ZRPlayer& player = w.container->m_player;
    // Before a message arrives all three switches read false, so the first case proves a change
    // and not a default.
    EXPECT_FALSE(player.IsConfigShowProtectionHero());
    EXPECT_FALSE(player.IsConfigShowBtn("生肖"));
    EXPECT_FALSE(player.GetGameTypeIsSpecial());

    // Game type 4 counts as special and 3 does not. The value 200 shows that a nonzero hero byte
    // other than 1 also means on, and the second row shows that the switches can be turned off
    // again.
    const struct {
        int32_t gameType;
        uint8_t heroProtect;
        uint8_t zodiac;
        bool special;
    } cases[] = {{4, 1, 1, true}, {3, 0, 0, false}, {4, 200, 0, true}};
    for (const auto& c : cases) {
        CMSG_MS_SERVERCONFIG1 config;
        config.m_nValue1 = c.gameType;
        config.m_byFlag3 = c.heroProtect;
        config.m_block.bytes[64] = c.zodiac;
        config.m_block.bytes[63] = 1;  // a neighbour that must not count
        auto message = std::make_unique<ZRClientMessage>(0, 0, 0, 1703250);
        // The body is written in varint mode, then the mode goes back to fixed before the message
        // is dispatched. Without the first switch the bytes would be laid out differently.
        message->SetMode(CBTArray::kModeVarint);
        config.Write(*message);
        message->SetMode(CBTArray::kModeFixed);
        Dispatch(*w.scene, *message);
        EXPECT_EQ(player.IsConfigShowProtectionHero(), c.heroProtect != 0) << c.gameType;
        // Follows byte 64 of the block alone; byte 63 is 1 in each case, so reading one place too
        // early would fail the rows where the zodiac is 0.
        EXPECT_EQ(player.IsConfigShowBtn("生肖"), c.zodiac != 0);
        EXPECT_FALSE(player.IsConfigShowBtn("首饰"));  // no message sets it
        EXPECT_EQ(player.GetGameTypeIsSpecial(), c.special);
    }
    w.engine->m_pSettings = nullptr;
}
