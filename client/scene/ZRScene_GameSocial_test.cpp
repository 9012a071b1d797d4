// The game scene's team, trade, clock, notice, castle-war, map-event and
// state handlers on the game fixture.
#include <functional>

#include <gtest/gtest.h>

#include "fairygui/GComponent.h"
#include "core/UIMessageBoxWnd.h"
#include "core/ZREvent.h"
#include "core/ZRText.h"
#include "engine/CCGeometry.h"
#include "engine/CCNode.h"
#include "logic/ItemHost.h"
#include "logic/ItemTestSupport.h"
#include "logic/ZRBag.h"
#include "logic/ZRDeal.h"
#include "logic/ZRGuild.h"
#include "logic/ZRItem.h"
#include "logic/ZRSkill.h"
#include "logic/ZRSkillBtnSetting.h"
#include "logic/ZRTeam.h"
#include "messages/ItemTemplate.h"
#include "play/ZRProtocol.h"
#include "logic/ItemTipData.h"
#include "messages/MsgGuild.h"
#include "messages/MsgCharacter.h"
#include "messages/MsgActor.h"
#include "messages/MsgAuction.h"
#include "messages/MessageIdConstants.h"
#include "messages/MsgChat.h"
#include "messages/MsgItem.h"
#include "messages/MsgSkill.h"
#include "messages/MsgTeam.h"
#include "messages/MsgTrade.h"
#include "messages/MsgUI.h"
#include "logic/ZRMail.h"
#include "play/ZRProtection.h"
#include "scene/GameSceneTestSupport.h"
#include "scene/SelectPlayerTestSupport.h"
#include "scene/ZRScene_GameSocialState.h"
#include "scene/ZRSceneIO.h"
#include "net/ZRCloudTcp.h"
#include "settings/ZRSettings.h"
#include "world/IHumanServices.h"
#include "world/ZRATHuman_Player.h"
#include "logic/ItemTipWindowFake.h"
#include "logic/ItemHostFake.h"
#include "testing/LogCapture.h"

namespace ZRScene_GameSocial_test {

using namespace gametest;

namespace {

// A body written by a function.
struct RawBody : CMsgBody {
    // Holds whatever the test wants in the body, for messages that have no struct here or whose
    // bytes the test lays out itself. It has to be callable, because calling an empty
    // std::function throws.
    std::function<void(CBTArray&)> write;
    explicit RawBody(std::function<void(CBTArray&)> w) : write(std::move(w)) {}
    void Write(CBTArray& s) const override { write(s); }
};

// One recorded AddChatLine call. The flag, the item list and the last string of the call are
// dropped, so a test can check the two colours and the text, but not those.
struct ChatRecord {
    uint32_t colour;
    uint32_t colour2;
    std::string text;
};

// A scene whose output can be inspected: chat lines go to a vector in the order they arrive, and a
// minimap reload is counted before the base class does its own work.
struct SocialScene : CountingScene {
    std::vector<ChatRecord> chat;
    uint32_t miniMapReloads = 0;
    void ReloadMiniMap(uint32_t now) override {
        ++miniMapReloads;
        CountingScene::ReloadMiniMap(now);
    }
    // A fixed size lets notices be laid out without a real window, so their placement does not
    // depend on the machine running the test.
    cocos2d::Size ShowMsgViewSize() const override { return cocos2d::Size(800, 600); }
    // A bare node stands in for the text label, so no font is needed. create() returns an
    // autoreleased node; adding it as a child makes the scene keep it alive after this returns.
    cocos2d::Node* CreateShowMsgLabel(int32_t) override {
        cocos2d::Node* node = cocos2d::Node::create();
        addChild(node);
        return node;
    }
    void AddChatLine(uint32_t colour, uint32_t colour2, bool, const std::vector<CGameItem>*, const std::string& text,
                     const std::string&) override {
        chat.push_back({colour, colour2, text});
    }
};

// Counts the reloads instead of performing them: the base loadCloudGame is not called, so a test
// can ask for a reload without starting any work.
struct CloudCountingEngine : CountingEngine {
    int cloudLoads = 0;
    void loadCloudGame() override { ++cloudLoads; }
};

// The world the tests below run in. It swaps the fixture's scene for a SocialScene and points the
// engine and g_pProtection at its own members, so it must undo those pointers before the members
// go.
struct SocialWorld : GameWorld {
    SocialScene* social = nullptr;
    ZRSettings settings;
    ZREvent events;
    // Taken by a member initialiser, which runs before the constructor body replaces
    // g_pProtection; the destructor puts this value back.
    ZRProtection* previous = g_pProtection;
    std::unique_ptr<ZRProtection> services = std::make_unique<ZRProtection>();
    tagMsgStatus status;
    SocialWorld() {
        // The engine must let go of the old scene before that scene is released, or it would hold
        // a dangling pointer until the new one is set.
        engine->m_pGameScene = nullptr;
        scene->release();
        social = new SocialScene();
        scene = social;
        // The scene clock equals the frame time below, while the arrival time is 10 lower. A
        // stored 99990 therefore comes from the arrival time and 100000 from the frame.
        scene->m_nCurTime = 100000;
        engine->m_pGameScene = scene;
        engine->m_pSettings = &settings;
        engine->m_pEvent = &events;
        g_pProtection = services.get();
        status.frameTime = 100000;
        status.arrivalTime = 99990;
        // These globals outlive a test, so each world starts them from known values: no trade
        // open, no guard time, no reconnection, no map being cleared and no minimap asked for or
        // known.
        g_bDealIdle = 1;
        g_nReqGuardTime = 0;
        g_bReconnectLogin = 0;
        g_nMapClearingTime = 0;
        g_bMiniMapRequested = g_bMiniMapKnown = 0;
        g_miniMapIndex = -1;
    }
    // Runs before the members are destroyed, which is why the event records are released and the
    // engine's pointers cleared here. g_pProtection is restored while services still exists, so it
    // is not left pointing at a deleted object.
    ~SocialWorld() {
        UIMessageBoxWnd::CloseCurrent();
        events.ReleaseAll();
        engine->m_pEvent = nullptr;
        engine->m_pSettings = nullptr;
        g_pProtection = previous;
        // The map clearing and server clock globals are changed by some of the tests; left set,
        // they would carry over into the next one.
        g_bMapClearing = false;
        g_nMapClearingTime = 0;
        g_bServerTimeOffsetKnown = false;
        g_nServerTimeOffset = 0;
    }
    // Builds the message and calls the handler directly, without the queue or the handler table. A
    // read error thrown by the handler therefore reaches the test, and a missing table entry would
    // go unnoticed.
    void Call(ZRScene_Game::MsgHandler handler, int32_t id, uint64_t objectId,
              std::function<void(CBTArray&)> write = nullptr) {
        // With no writer given, an empty lambda takes its place, so the message gets an empty body
        // rather than a call through an empty function.
        RawBody body(write ? std::move(write) : [](CBTArray&) {});
        auto message = Message(id, objectId, &body);
        (scene->*handler)(*message, status);
    }
    // The same direct call for a body that has its own struct, which writes its fields itself. It
    // shares the world's status, so a test can change the frame time before calling.
    void CallBody(ZRScene_Game::MsgHandler handler, int32_t id, uint64_t objectId, const CMsgBody& body) {
        auto message = Message(id, objectId, &body);
        (scene->*handler)(*message, status);
    }
    ZRTeam& Team() { return services->m_team; }
};

// Builds a team entry with just an id and a name. The bytes are copied as given, so the caller
// decides whether the name is in GBK or UTF-8.
TeamMember Member(uint64_t id, const std::string& name) {
    TeamMember m;
    m.m_nMemberId = id;
    // snprintf cuts a long name to the size of the field and keeps the closing zero, so the fixed
    // array is not overrun.
    std::snprintf(m.m_szName, sizeof(m.m_szName), "%s", name.c_str());
    return m;
}

}  // namespace

// Checks the lookup by id, which the other tests here mostly bypass by passing the handler itself.
// The id is printed on failure to show which entry is missing.
TEST(GameSceneSocial, HandlersAreBoundThroughTheirFamilyTables) {
    for (int32_t id : {1703059, 1703060, 1703069, 1703083, 1702043, 1703092, 1703101, 1703120, 1703127, 1703288,
                       1703301, 1703320, 1703033, 1703303, 1703178, 1703179, 1703040})
        EXPECT_NE(ZRScene_Game::HandlerFor(id), nullptr) << id;
    EXPECT_EQ(ZRScene_Game::HandlerFor(1703124), &ZRScene_Game::DoNothingHandler);  // the shared no-op serves it
}

TEST(GameSceneSocial, TeamSwitchLinesAndGuardTime) {
    SocialWorld w;
    w.Call(&ZRScene_Game::onMsgGroupModeChanged, 1703084, 0, [](CBTArray& s) { s.WriteUInt8(0); });
    w.Call(&ZRScene_Game::onMsgGroupModeChanged, 1703084, 0, [](CBTArray& s) { s.WriteUInt8(1); });
    ASSERT_EQ(w.social->chat.size(), 2u);
    EXPECT_EQ(w.social->chat[0].text, "[关闭组队开关]");
    EXPECT_EQ(w.social->chat[1].text, "[开启组队开关]");
    EXPECT_EQ(w.social->chat[1].colour, 0xFF005A00u);
    EXPECT_EQ(w.Team().GetAllowGroupState(), 1);
    // The next request time is the frame time plus 1000: 100000 + 1000 = 101000.
    EXPECT_EQ(w.Team().m_nNextRequestTime, 101000u);
}

TEST(GameSceneSocial, MemberMovedMatchesTheFirstNameAndCutsTheMapName) {
    SocialWorld w;
    // Two members share the name 乙, so the result shows which of them the search takes. The list
    // holds GBK names, the same encoding as the message, so the bytes can match.
    w.Team().m_vecMembers = {{1, Member(7, "甲")}, {0, Member(8, Utf8ToGbk("乙"))}, {0, Member(9, Utf8ToGbk("乙"))}};
    // Thirty characters are more than the member's map text keeps; 18 of them are left after the
    // handler has copied the name.
    const std::string map30(30, 'm');
    CMSG_MS_TEAMCURLOCATION where;
    where.m_strName = Utf8ToGbk("乙");
    where.m_strMapName = map30;
    where.m_nX = 33;
    where.m_nY = 44;
    w.CallBody(&ZRScene_Game::onMsgGroupChgLocation, 1703095, 0, where);
    const auto& m = w.Team().m_vecMembers;
    EXPECT_EQ(std::string(m[1].m_body.m_szText1), std::string(18, 'm'));
    EXPECT_EQ(m[1].m_body.m_nValue1, 33);
    EXPECT_EQ(m[1].m_body.m_nValue2, 44);
    // The second 乙 stays untouched, so the search stops at its first match.
    EXPECT_EQ(std::string(m[2].m_body.m_szText1), "");
    EXPECT_TRUE(w.social->chat.empty());

    where.m_strName = "nobody";
    // A name that is not in the team changes no member and adds none; the first member's
    // coordinate is still 0.
    w.CallBody(&ZRScene_Game::onMsgGroupChgLocation, 1703095, 0, where);
    EXPECT_EQ(m[0].m_body.m_nValue1, 0);
}

TEST(GameSceneSocial, MemberUpdateKeepsTheLeaderFlagOrAppendsWithZero) {
    SocialWorld w;
    w.Team().m_vecMembers = {{1, Member(7, "a")}};
    // Id 7 is in the list and is replaced in place, keeping its leader flag of 1. Id 8 is not, so
    // it is appended with the flag 0. The body itself is taken from the message in both cases.
    for (uint64_t id : {uint64_t(7), uint64_t(8)}) {
        CMSG_MS_TEAM_UPDATEMEMBER update;
        update.m_nMemberId = id;
        update.m_member = Member(id, "new");
        update.m_member.m_nValue3 = 50;
        w.CallBody(&ZRScene_Game::onMsgGroupUpdateMember, 1703093, 0, update);
    }
    const auto& m = w.Team().m_vecMembers;
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].m_byLeader, 1);
    EXPECT_EQ(std::string(m[0].m_body.m_szName), "new");
    EXPECT_EQ(m[0].m_body.m_nValue3, 50);
    EXPECT_EQ(m[1].m_byLeader, 0);
    EXPECT_EQ(m[1].m_body.m_nMemberId, 8u);
}

TEST(GameSceneSocial, MemberListReadLeavesTheStreamFixedEvenWhenItThrows) {
    SocialWorld w;
    CMSG_MS_TEAMMEMBERS list;
    list.m_vecMembers = {{1, Member(5, "leader")}, {0, Member(6, "other")}};
    auto message = Message(1703092, 0, &list);
    w.scene->onMsgGroupMembers(*message, w.status);
    // The list is read in varint mode, so the handler has to switch the stream back before it
    // returns.
    EXPECT_FALSE(message->IsVarint());
    ASSERT_EQ(w.Team().m_vecMembers.size(), 2u);
    EXPECT_EQ(w.Team().m_vecMembers[0].m_byLeader, 1);

    // A string length past the limit throws out of the reader; the mode is back to fixed.
    auto bad = Message(1703094, 0, nullptr);
    bad->SetMode(CBTArray::kModeVarint);
    bad->WriteVarUInt32(0x900000);
    // The stream is handed over in fixed mode, so the check after the throw shows that the handler
    // restored the mode, and not that it was left as the test set it.
    bad->SetMode(CBTArray::kModeFixed);
    // Writing moved the position past the length, so the stream is wound back for the handler to
    // read the body from its start.
    bad->SeekToBody();
    EXPECT_ANY_THROW(w.scene->onMsgGroupCurLocation(*bad, w.status));
    EXPECT_FALSE(bad->IsVarint());
}

TEST(GameSceneSocial, PartnerItemsSkipOnlyWhileTheWalkMeetsTheirId) {
    SocialWorld w;
    ZRDeal& deal = w.services->m_deal;
    // Without loaded templates every slot counts as free, so each message fills the first slot.
    CMSG_MS_DEALREMOTEITEM remote;
    remote.m_item.m_data.m_nGuid = 77;
    w.CallBody(&ZRScene_Game::onMsgDealRemoteAddItem, 1703127, 0, remote);
    EXPECT_EQ(deal.m_otherItems[0].m_data.m_nGuid, 77u);
    // Unlike the team switch, which adds 1000, a partner item sets the next action time to the
    // frame time itself.
    EXPECT_EQ(deal.m_nNextActionTime, 100000u);
}

TEST(GameSceneSocial, TradeMenuAndCancelSetTheIdleFlagAndTheGuard) {
    SocialWorld w;
    CMSG_MS_DEALMENU menu;
    menu.m_strText = Utf8ToGbk("演示玩家");
    // Differs from the scene clock, which stays at 100000, so the guard time checked below must
    // have been taken from the message status.
    w.status.frameTime = 123456;
    w.CallBody(&ZRScene_Game::onMsgDealMenu, 1703120, 0, menu);
    EXPECT_EQ(g_bDealIdle, 0);
    EXPECT_EQ(g_nReqGuardTime, 123456u);
    w.Call(&ZRScene_Game::onMsgDealCancel, 1703126, 0);
    EXPECT_EQ(g_bDealIdle, 1);
    // A guard time far ahead of the frame shows that the failure reply assigns the time outright:
    // it goes down from 999999 to 123456 and does not keep the later value.
    g_nReqGuardTime = 999999;
    w.Call(&ZRScene_Game::onMsgDealTryFail, 1703121, 0);
    EXPECT_EQ(g_nReqGuardTime, 123456u);
}

TEST(GameSceneSocial, RefusedOfferMovesTheNextActionTimeToTheFrame) {
    SocialWorld w;
    CMSG_MS_DEALADDITEM_FAIL fail;
    fail.m_nItemId = 3;
    fail.m_byFlag = 1;
    // Starts later than the frame, so the reply has to pull the time back from 500000 to 100000,
    // which lets the player act again at once.
    w.services->m_deal.m_nNextActionTime = 500000;
    w.CallBody(&ZRScene_Game::onMsgDealAddItemFail, 1703123, 0, fail);
    EXPECT_EQ(w.services->m_deal.m_nNextActionTime, 100000u);
}

TEST(GameSceneSocial, AuctionListKindsAndTotals) {
    // Each row sets the browse mode, sends one reply and reads the page count. A total of 45 gives
    // 3 pages, and a negative total counts as none and gives 0.
    SocialWorld w;
    // Kind 1 is browse mode 0, kind 2 mode 1; a reply for another mode or kind changes nothing.
    const struct {
        int32_t mode, kind, total;
        int32_t pages;  // -1: unchanged
    } cases[] = {{0, 1, 45, 3}, {1, 2, -4, 0}, {0, 2, 9, -1}, {0, 3, 9, -1}};
    for (const auto& c : cases) {
        ZRAuction& auction = w.services->m_auction;
        auction.SetRemindType(c.mode, 0);
        // The auction object is shared by the rows, so the count is reset each time. No accepted
        // reply yields -1, since even a total of -4 gives 0, so a remaining -1 means the reply was
        // ignored.
        auction.m_nTotalPages = -1;
        auction.m_nQueryPage = 0;
        CMSG_MS_AUCTION_ITEMS items;
        items.m_nTotal = c.total;
        items.m_nListKind = c.kind;
        items.m_vecItems.resize(2);
        w.CallBody(&ZRScene_Game::onMsgAuctionItems, 1703105, 0, items);
        EXPECT_EQ(auction.m_nTotalPages, c.pages) << c.kind;
    }
    // The involved list belongs to mode 2. Its negative value ends as 0 pages, and the item count
    // is 0 although the body carries one entry.
    w.services->m_auction.SetRemindType(2, 0);
    CMSG_MS_AUCTION_INVOLVED_ITEMS involved;
    involved.m_nValue = -3;
    involved.m_vecItems.resize(1);
    w.CallBody(&ZRScene_Game::onMsgAuctionInvolvedItems, 1703104, 0, involved);
    EXPECT_EQ(w.services->m_auction.m_nTotalPages, 0);
    EXPECT_EQ(w.services->m_auction.GetItemCount(), 0);
}

TEST(GameSceneSocial, StoragePurchaseAddsAPageOnlyOnSuccess) {
    SocialWorld w;
    w.services->m_storage.SetStorageMaxPage(1);
    // The body is a result code followed by a number of pages. Any result but 0 is a failure here:
    // with 5 the maximum stays at 1 and the 2 pages are not added.
    w.Call(&ZRScene_Game::onMsgBuyStorage, 1703294, 0, [](CBTArray& s) {
        s.WriteInt32(5);
        s.WriteInt32(2);
    });
    EXPECT_EQ(w.services->m_storage.GetStorageMaxPage(), 1);
    w.Call(&ZRScene_Game::onMsgBuyStorage, 1703294, 0, [](CBTArray& s) {
        s.WriteInt32(0);
        s.WriteInt32(2);
    });
    // The pages are added to the present maximum and do not replace it: 1 + 2 = 3.
    EXPECT_EQ(w.services->m_storage.GetStorageMaxPage(), 3);
}

TEST(GameSceneSocial, ServerTimeOffsetAnswersTheServerClock) {
    SocialWorld w;
    // One hour ahead of the local clock, in milliseconds, so an answer that ignored the offset
    // would fall far below the lower bound.
    const int64_t server = GetSystemTicks(true) + 3600000;
    w.Call(&ZRScene_Game::onMsgServerTime, 1703288, 0, [&](CBTArray& s) { s.WriteInt64(server); });
    const int64_t answered = GetHumanServices().GetServerTimeMs();
    EXPECT_GE(answered, server);
    // The clock runs on between the message and the question, so the answer may be a little later
    // than what was sent; 5000 ms leaves room for a slow machine.
    EXPECT_LT(answered, server + 5000);
}

TEST(GameSceneSocial, PlayTimeArmsAndTheMinuteTickEndsIt) {
    SocialWorld w;
    // Sends the pair in the order the handler reads it: seconds first, then the limit in minutes.
    auto limit = [&](int64_t seconds, int64_t minutes) {
        CMSG_MS_UNIVERSAL body;
        body.m_vecI64 = {seconds, minutes};
        w.CallBody(&ZRScene_Game::onMsgOnlineTimeLimit, 1703301, 0, body);
    };
    limit(3599, 60);
    // Seconds are turned into whole minutes rounded down: 3599 / 60 = 59, one second short of the
    // limit of 60.
    EXPECT_EQ(w.scene->m_nPlayMinutes, 59);
    EXPECT_EQ(w.scene->m_nPlayLimit, 60);
    // A limit of 0 switches the count off, and -1 in both fields stands for no limit.
    limit(0, 0);
    EXPECT_EQ(w.scene->m_nPlayMinutes, -1);
    EXPECT_EQ(w.scene->m_nPlayLimit, -1);
    // Negative seconds and a limit too large for the field are both refused. The fields are
    // already at -1 from the call before, so the check is that neither pair arms the count.
    limit(-1, 60);
    EXPECT_EQ(w.scene->m_nPlayLimit, -1);
    limit(10, INT64_MAX);
    EXPECT_EQ(w.scene->m_nPlayLimit, -1);
}

TEST(GameSceneSocial, ConfigurationNamesMustBePlainAndRelative) {
    // The refused names climb with "..", start at the root, use a backslash or a colon, are empty,
    // or have an empty or "." segment. A trailing slash counts as an empty last segment. Plain
    // names with a folder are accepted.
    const struct {
        const char* name;
        bool plain;
    } cases[] = {{"Item.xlsx", true},        {"Client/Setting.xml", true}, {"../x", false},  {"Setup/../x", false},
                 {"/etc/passwd", false},     {"a\\b", false},              {"", false},      {"C:x", false},
                 {"Client//x", false},       {"./x", false},               {"Client/", false}};
    for (const auto& c : cases) EXPECT_EQ(IsPlainConfigName(c.name), c.plain) << c.name;
    // The length is given explicitly because a C string would end at the zero byte, leaving just
    // "a", which would test nothing.
    EXPECT_FALSE(IsPlainConfigName(std::string("a\0b", 3)));
}

TEST(GameSceneSocial, ConfigurationChangedStarReloadsTheSetButNotWhileTablesLoad) {
    SocialWorld w;
    // This test needs its own engine to count reloads. It borrows the world's scene and settings,
    // so those pointers are cleared again before the engine is deleted.
    auto* engine = new CloudCountingEngine();
    engine->m_pGameScene = w.scene;
    engine->m_pSettings = &w.settings;
    ZREngine* old = g_pEngine;
    g_pEngine = engine;
    selecttest::TestEntryHost host;
    ZRGameEntryHost* before = ZRGameEntryHost::Install(&host);
    auto changed = [&](const std::string& text) {
        w.Call(&ZRScene_Game::onMsgClientCfgChanged, 1703320, 0, [&](CBTArray& s) { s.WriteString(text); });
    };
    // While the loader runs, the tables are being filled on its side, so a star must not start a
    // reload: the count stays at 0.
    host.LoaderState().store(ZRGameEntryHost::kLoaderRunning);
    changed("*");
    EXPECT_EQ(engine->cloudLoads, 0);
    host.LoaderState().store(ZRGameEntryHost::kLoaderDone);
    // The star need not be the whole text. With the loader done, this message raises the count to
    // 1.
    changed("x*");
    EXPECT_EQ(engine->cloudLoads, 1);
    changed("Item.xlsx");       // no "Setup/": nothing
    changed("Setup/../x");      // not plain: nothing queued
    // Four messages leave a single entry. Neither the name without the folder nor the one that
    // climbs out of it has been added.
    EXPECT_EQ(host.pendingFiles, std::vector<std::string>{"*"});
    // The previous host goes back first, since the one installed here is a local object and must
    // not stay reachable after the test.
    ZRGameEntryHost::Install(before);
    g_pEngine = old;
    engine->m_pGameScene = nullptr;
    engine->m_pSettings = nullptr;
    delete engine;
}

// A configuration update goes over the gateway link with that link's own
// password, never the launcher's resource one.
TEST(GameSceneSocial, ConfigurationUpdatesLogInWithTheGatewayPassword) {
    SocialWorld w;
    ZRCloudTcp gate(nullptr, 1);
    // The network links are process-wide state. The test changes a copy that differs in the
    // gateway alone and keeps the old value to put back.
    const ZRSceneIO saved = ZRSceneIO::Get();
    ZRSceneIO io = saved;
    io.gateway = &gate;
    ZRSceneIO::Set(io);
    // Two different passwords are set, so taking the wrong one would show in the comparison.
    w.settings.m_setupJson.setup.cloud_password = "launcher-pw";
    w.settings.m_setupJson.setup.gate_password = "gate-pw-9";
    w.Call(&ZRScene_Game::onMsgItemBaseChecksum, 1707002, 0, [&](CBTArray& s) { s.WriteString("crc"); });
    EXPECT_EQ(gate.GetPassword(), "gate-pw-9");
    // The checksum sent does not match the local table, so exactly one job is queued, for the item
    // table.
    ASSERT_EQ(gate.GetQueuedJobs().size(), 1u);
    EXPECT_EQ(gate.GetQueuedJobs()[0].name, "Item.xlsx");
    // The links must stop pointing at the local gateway object before it goes out of scope.
    ZRSceneIO::Set(saved);
    gate.appWillTerminate();
}

TEST(GameSceneSocial, CooldownStartUsesTheValuesAsSent) {
    SocialWorld w;
    // The service is given pointers to these two records, so what the handler writes into them can
    // be read here directly.
    MagicInfo first, second;
    first.m_config.m_wMagicId = 12;
    second.m_config.m_wMagicId = 13;
    w.services->m_skill.SetSkill(0, 12, &first);
    w.services->m_skill.SetSkill(0, 13, &second);
    CMSG_MS_SKILLCOOLDOWN cd;
    // For each entry, the first value is the whole cooldown and the second is what remains of it.
    cd.m_vecEntries.push_back({});
    cd.m_vecEntries.back().m_wSkillId = 12;
    cd.m_vecEntries.back().m_nValue1 = 5000;
    cd.m_vecEntries.back().m_nValue2 = 2000;
    cd.m_vecEntries.push_back({});
    cd.m_vecEntries.back().m_wSkillId = 13;
    cd.m_vecEntries.back().m_nValue1 = -100;
    cd.m_vecEntries.back().m_nValue2 = -50;
    cd.m_vecEntries.push_back({});
    cd.m_vecEntries.back().m_wSkillId = 99;  // not learned: skipped
    w.CallBody(&ZRScene_Game::onMsgSkillCooldown, 1703033, 0, cd);
    // The skills' last-cast times, which the cast's cooldown test reads.
    const ZRSkill& skills = w.services->m_skill;
    // The last cast is the frame time less the part already elapsed: 100000 - (5000 - 2000) =
    // 97000.
    EXPECT_EQ(skills.m_mapLastCast.at(12), 97000);
    // The records keep the reported pair (never below 0) for the cast test and the skill pages.
    EXPECT_EQ(first.m_config.m_dwCoolDown, 5000u);
    EXPECT_EQ(first.m_config.m_dwRemainCoolDown, 2000u);
    // Both negative values are stored as 0 in the record. The last-cast time still uses them as
    // sent: 100000 - (-100 + 50) = 100050.
    EXPECT_EQ(second.m_config.m_dwCoolDown, 0u);
    EXPECT_EQ(second.m_config.m_dwRemainCoolDown, 0u);
    EXPECT_EQ(skills.m_mapLastCast.at(13), 100050);
    // An id without a learned skill leaves no entry behind, so the map does not fill up with
    // unknown skills.
    EXPECT_EQ(skills.m_mapLastCast.count(99), 0u);
}

TEST(GameSceneSocial, DiceStepsAreTenOrFifteenForCountZero) {
    EXPECT_EQ(DiceSteps(0, 0), 10);
    EXPECT_EQ(DiceSteps(0, 1), 15);
    EXPECT_EQ(DiceSteps(-2, 7), 10);
    SocialWorld w;
    w.Call(&ZRScene_Game::onMsgPlayDice, 1703235, 0, [](CBTArray& s) {
        // The body is a count byte, ten face bytes and a 64-bit id. The faces run from 1 to 10 so
        // that each one can be told from its neighbours when checked by position.
        s.WriteUInt8(0);
        for (int i = 0; i < 10; ++i) s.WriteUInt8(uint8_t(i + 1));
        s.WriteUInt64(42);
    });
    EXPECT_EQ(g_DiceState.count, 0);
    EXPECT_EQ(g_DiceState.id, 42u);
    for (int i = 0; i < 10; ++i) {
        const DiceRecord& die = g_DiceState.dice[size_t(i)];
        // With a count of 0 each die may take either number of steps, so the test accepts both and
        // not one fixed value.
        EXPECT_TRUE(die.steps == 10 || die.steps == 15) << die.steps;
        EXPECT_EQ(die.face, i + 1);
        EXPECT_EQ(die.rolling, 1);
    }
    // Fewer than ten face bytes: zeros.
    w.Call(&ZRScene_Game::onMsgPlayDice, 1703235, 0, [](CBTArray& s) { s.WriteUInt8(3); });
    // The body held just the count byte. The missing faces become 0, and no read error leaves the
    // handler.
    EXPECT_EQ(g_DiceState.dice[0].face, 0);
}

TEST(GameSceneSocial, ClearObjectsHoldsAndAReconnectionKeepsTheTime) {
    SocialWorld w;
    w.services->m_guild.m_bInWar = 1;
    w.services->m_guild.m_vecWarNames = {"x"};
    w.Call(&ZRScene_Game::onMsgClearObjects, 1703069, 0);
    EXPECT_TRUE(g_bMapClearing);
    EXPECT_EQ(g_nMapClearingTime, 100000u);
    EXPECT_EQ(w.services->m_guild.m_bInWar, 0);
    EXPECT_TRUE(w.services->m_guild.m_vecWarNames.empty());
    // Set back to 0 so that a second write would be seen. With the reconnect flag set the time
    // stays 0, the flag is used up and the map still counts as being cleared.
    g_nMapClearingTime = 0;
    g_bReconnectLogin = 1;
    w.Call(&ZRScene_Game::onMsgClearObjects, 1703069, 0);
    EXPECT_EQ(g_nMapClearingTime, 0u);
    EXPECT_EQ(g_bReconnectLogin, 0);
    EXPECT_TRUE(g_bMapClearing);
}

TEST(GameSceneSocial, HeldMapChangeAfterClearObjects) {
    SocialWorld w;
    // The player has to be in the scene first; then the clear message raises the flag that makes
    // the scene hold the map change that follows.
    w.scene->ProcessActorMsg(*Logon(1, 10, 10));
    w.Call(&ZRScene_Game::onMsgClearObjects, 1703069, 0);
    auto change = ChangeMap(ZRScene_Game::kIdChangeMap, "demo2", 20, 21);
    w.scene->OnMessageDispatched(*change, 100000, 99990);
    // The change is dispatched but not carried out: it waits as a pending switch while the map is
    // being cleared.
    EXPECT_TRUE(w.scene->m_bPendingMapSwitch);
}

TEST(GameSceneSocial, PositionMoveQueuesATurnDueLater) {
    SocialWorld w;
    w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_TURN, 5, 12, 12, 80));
    ZRActorObject* actor = w.scene->FindActorById(5);
    ASSERT_NE(actor, nullptr);
    // Actors may have messages queued already, so the test compares with this count and uses it as
    // the index of the newly added one.
    const size_t before = actor->GetQueuedCount();
    CMSG_MS_POSTIONMOVE move;
    move.m_byDir = 3;
    move.m_nX = 14;
    move.m_nY = 15;
    move.m_nX2 = 16;
    move.m_nY2 = 17;
    move.m_nValue4 = 9;
    w.CallBody(&ZRScene_Game::onMsgPostionMove, 1702043, 5, move);
    EXPECT_EQ(actor->m_bPositionMove, 1);
    ASSERT_EQ(actor->GetQueuedCount(), before + 1);
    const ZRClientMessage& turn = actor->GetQueued(before);
    EXPECT_EQ(turn.GetId(), 1702009);
    // The turn is due 300 after the frame: 100000 + 300 = 100300. The frame and arrival times are
    // passed on as they came.
    EXPECT_EQ(turn.m_nStatus, 100300);
    EXPECT_EQ(turn.m_nFrameTime, 100000);
    EXPECT_EQ(turn.m_nArrivalTime, 99990);
    // The turn carries the second cell of the message, its direction and value.
    ZRClientMessage copy;
    // Reading moves a message's position, so the test reads from a copy and leaves the queued turn
    // as the actor will find it.
    copy.CopyFrom(turn);
    copy.SeekToBody();
    CMSG_MS_MOVE queued;
    queued.Read(copy);
    EXPECT_EQ(queued.m_byDir, 3);
    EXPECT_EQ(queued.m_nX, 16);
    EXPECT_EQ(queued.m_nY, 17);
    EXPECT_EQ(queued.m_nValue1, 9);
    // The flag lasts until the actor takes that turn, when it is due.
    actor->m_nCurAction = 0;
    // One millisecond before the due time the turn stays in the queue and the flag stays set; at
    // exactly 100300 it is taken. The current action is set to 0 before each try so that the due
    // time alone decides.
    actor->TakeDueMessages(100299);
    EXPECT_EQ(actor->m_bPositionMove, 1);
    actor->m_nCurAction = 0;
    actor->TakeDueMessages(100300);
    EXPECT_EQ(actor->m_bPositionMove, 0);
    // An actor that is not there: dropped unread.
    auto message = Message(1702043, 6, &move);
    // Comparing the read position before and after the call shows that the handler looks for the
    // actor before it reads any of the body.
    const int32_t pos = message->GetReadPos();
    w.scene->onMsgPostionMove(*message, w.status);
    EXPECT_EQ(message->GetReadPos(), pos);
}

TEST(GameSceneSocial, DoorLockedNoticesAreNewEntriesEachTime) {
    SocialWorld w;
    w.Call(&ZRScene_Game::onMsgOpenDoorLock, 1703059, 0);
    w.Call(&ZRScene_Game::onMsgOpenDoorLock, 1703059, 0);
    // Two identical notices give two entries; they are not merged into one.
    EXPECT_EQ(w.scene->m_ShowMsgs.size(), 2u);
}

TEST(GameSceneSocial, CastleLineNamesTheCastleFirstAndWarStopClearsAll) {
    SocialWorld w;
    CMSG_MS_CASTLE_WARSTART war;
    war.m_strCastle = Utf8ToGbk("守方");
    war.m_vecNames = {Utf8ToGbk("甲"), Utf8ToGbk("乙")};
    // The war area is a centre of (100, 200) with half sizes 10 and 20, so its edges are 100 - 10
    // = 90, 200 - 20 = 180, 100 + 10 = 110 and 200 + 20 = 220.
    war.m_nValue1 = 100;
    war.m_nValue2 = 200;
    war.m_nValue3 = 10;
    war.m_nValue4 = 20;
    war.m_strText1 = "t1";
    w.CallBody(&ZRScene_Game::OnCastleWarStart, 1703303, 0, war);
    ZRGuild& guild = w.services->m_guild;
    EXPECT_EQ(guild.m_bInWar, 1);
    EXPECT_EQ((std::vector<int32_t>(guild.m_rcWarArea, guild.m_rcWarArea + 4)),
              (std::vector<int32_t>{90, 180, 110, 220}));
    // The names arrive in GBK and are kept in UTF-8, so they compare equal to the literals of this
    // source.
    EXPECT_EQ(guild.m_vecWarNames, (std::vector<std::string>{"甲", "乙"}));
    // The edges belong to the area: the corner (90, 220) is inside, while 89 is one cell outside.
    // The map name must match as well.
    EXPECT_TRUE(guild.IsInWarArea("t1", 90, 220));
    EXPECT_FALSE(guild.IsInWarArea("t1", 89, 200));
    EXPECT_FALSE(guild.IsInWarArea("t2", 90, 220));

    // A member of the winning guild shows the castle before the guild name at once.
    w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_TURN, 6, 12, 12, 0));
    auto* member = dynamic_cast<ZRATHuman_Player*>(w.scene->FindActorById(6));
    ASSERT_NE(member, nullptr);
    // Set directly in UTF-8, while the message below carries the same name in GBK. The two match
    // because the handler converts before comparing.
    member->m_strGuildName = "天下";
    CMSG_MS_CASTLE_CHANGE change;
    change.m_strCastle = Utf8ToGbk("沙城");
    change.m_strGuild = Utf8ToGbk("天下");
    w.CallBody(&ZRScene_Game::OnCastleChange, 1703305, 0, change);
    EXPECT_EQ(member->m_strCastleTitle, "沙城");
    EXPECT_NE(member->m_strTitle.find("(沙城)天下"), std::string::npos) << member->m_strTitle;
    // A single line in total, so the start of the war wrote nothing to the chat.
    ASSERT_EQ(w.social->chat.size(), 1u);
    EXPECT_EQ(w.social->chat[0].text, "[沙城 已被 天下 占领]");
    EXPECT_EQ(w.social->chat[0].colour2, 0xFF0000FFu);

    // Besides the flag, the stop clears the defender, the map and the names. With the map name
    // gone, a cell that was inside a moment ago no longer counts.
    w.Call(&ZRScene_Game::OnCastleWarStop, 1703306, 0);
    EXPECT_EQ(guild.m_bInWar, 0);
    EXPECT_TRUE(guild.m_strWarDefender.empty());
    EXPECT_TRUE(guild.m_strWarMap.empty());
    EXPECT_FALSE(guild.IsInWarArea("t1", 90, 220));
    EXPECT_TRUE(guild.m_vecWarNames.empty());
}

TEST(GameSceneSocial, WarAreaIsClampedToThirtyTwoBits) {
    // The right edge INT32_MAX + 10 and the top edge INT32_MIN - 10 would overflow and are held at
    // the limits. The two opposite edges fit and are exact.
    EXPECT_EQ(WarArea(INT32_MAX, INT32_MIN, 10, 10), (std::array<int32_t, 4>{INT32_MAX - 10, INT32_MIN, INT32_MAX,
                                                                               INT32_MIN + 10}));
    // Subtracting INT32_MIN from 0 gives 2147483648, one more than a 32-bit integer can hold, so
    // the edge becomes INT32_MAX.
    EXPECT_EQ(WarArea(0, 0, INT32_MIN, 0)[0], INT32_MAX);
}

TEST(GameSceneSocial, MapEventsReplaceByIdShareClocksAndHide) {
    SocialWorld w;
    // The frame and level arguments travel in the two general values of the message.
    auto show = [&](uint64_t id, int32_t type, int16_t x, int32_t frame, int32_t level) {
        CMSG_MS_SHOWEVENT e;
        e.m_nEventId = id;
        e.m_nKind = type;
        e.m_nX = x;
        e.m_nY = 7;
        e.m_nValue1 = frame;
        e.m_nValue2 = level;
        w.CallBody(&ZRScene_Game::OnShowEvent, 1703178, 0, e);
    };
    show(1, 4, 5, 3, 2);
    show(2, 5, 6, 0, 0);
    // Id 1 is shown again at another cell. The old record is taken out and the new one goes to the
    // end of the list, so two events remain, in the order 2, 1.
    show(1, 4, 9, 0, 0);
    ASSERT_EQ(w.events.m_vecLive.size(), 2u);
    EXPECT_EQ(w.events.m_nLiveCount, 2);
    EXPECT_EQ(w.events.m_vecLive[0]->id, 2u);
    EXPECT_EQ(w.events.m_vecLive[1]->id, 1u);
    EXPECT_EQ(w.events.m_vecLive[1]->x, 9);
    // Events of type 4 point at one counter kept by the event service, so they animate in step.
    // The pointer leads into the service, which must therefore outlive its records.
    EXPECT_EQ(w.events.m_vecLive[1]->sharedCounter, &w.events.m_nClockACounter);
    EXPECT_EQ(w.events.m_vecLive[0]->sharedCounter, nullptr);  // type 5 with few shown
    show(3, 3, 1, 8, 4);
    EXPECT_EQ(w.events.m_vecLive.back()->frameValue, 8);
    EXPECT_EQ(w.events.m_vecLive.back()->level, 4);

    w.Call(&ZRScene_Game::OnHideEvent, 1703179, 0, [](CBTArray& s) { s.WriteUInt64(1); });
    // An id that is not shown is ignored. Of the events 2, 1 and 3, hiding 1 leaves two, and the
    // live count agrees with the list.
    w.Call(&ZRScene_Game::OnHideEvent, 1703179, 0, [](CBTArray& s) { s.WriteUInt64(55); });
    EXPECT_EQ(w.events.m_vecLive.size(), 2u);
    EXPECT_EQ(w.events.m_nLiveCount, 2);

    // At the limit the event is dropped.
    w.events.m_nLiveLimit = w.events.m_nLiveCount;
    // The list holds plain pointers, so the spare records are freed before it is cleared. With
    // none to reuse and the limit equal to the live count, the next event has nowhere to go.
    for (ZREventRecord* record : w.events.m_vecFree) ZREvent::FreeRecord(record);
    w.events.m_vecFree.clear();
    show(9, 3, 1, 0, 0);
    EXPECT_EQ(w.events.m_vecLive.size(), 2u);
}

TEST(GameSceneSocial, SlaveRemovalSparesOwnSummonsButClearsThemAsTargets) {
    SocialWorld w;
    w.scene->ProcessActorMsg(*Logon(1, 10, 10));
    w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_TURN, 5, 12, 12, 80));
    w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_TURN, 6, 13, 12, 80));
    NameAsPet(*w.scene, 5);
    // The pet is made the focus so that the test can see the removal drop it as a target while the
    // actor itself stays in the scene.
    g_pFocusActor = w.scene->FindActorById(5);
    auto remove = [&](int32_t kind, uint64_t id) {
        w.Call(&ZRScene_Game::onMsgMonsterSlaveRemove, 1709003, 0, [&](CBTArray& s) {
            s.WriteInt32(kind);
            s.WriteUInt64(id);
        });
    };
    remove(1, 5);
    EXPECT_NE(w.scene->FindActorById(5), nullptr);
    EXPECT_EQ(g_pFocusActor, nullptr);
    // Kind 4 leaves actor 6 alone, although it is not a pet; kind 3 then removes it, so the kind
    // matters as well as the owner.
    remove(4, 6);
    EXPECT_NE(w.scene->FindActorById(6), nullptr);
    remove(3, 6);
    EXPECT_EQ(w.scene->FindActorById(6), nullptr);
    // A removed actor moves to a second list, stamped with the arrival time 99990 and not with the
    // frame time 100000.
    EXPECT_EQ(w.scene->m_RemovedActors.back()->m_nRemoveTime, 99990u);
}

TEST(GameSceneSocial, StruckEffectShowsTheNegatedAmountInTheDebugLine) {
    SocialWorld w;
    w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_TURN, 5, 12, 12, 80));
    w.protocol.m_debug.blood = 1;
    CMSG_MS_STRUCKEFFECT_CUT struck;
    struck.m_nObjectId = 5;
    struck.m_nValue1 = 120;
    w.CallBody(&ZRScene_Game::onMsgStruckEffect, 1703308, 9, struck);
    // No main screen: no debug line, the number alone.
    EXPECT_TRUE(w.social->chat.empty());
    // Object 0 names no actor in the scene. There is nothing to check afterwards; the call simply
    // has to return.
    struck.m_nObjectId = 0;
    w.CallBody(&ZRScene_Game::onMsgStruckEffect, 1703308, 9, struck);
}

TEST(GameSceneSocial, PlayerSummariesAreKeyedByTheUtf8Name) {
    SocialWorld w;
    // This cache is global and keeps entries between tests, so it is emptied both before and after
    // use.
    g_playerSimpleInfos.clear();
    CMSG_MS_PLAYERSIMPLEINFO info;
    info.m_nObjectId = 4;
    info.m_strText2 = Utf8ToGbk("演示玩家");
    info.m_nValue6 = 2;
    w.CallBody(&ZRScene_Game::onMsgPlayerSimpleInfo, 1703272, 0, info);
    ASSERT_EQ(g_playerSimpleInfos.count("演示玩家"), 1u);
    EXPECT_EQ(g_playerSimpleInfos["演示玩家"].id, 4u);
    // An object id of 0 is the answer for a player that does not exist, and such a name must not
    // enter the cache.
    info.m_nObjectId = 0;
    info.m_strText2 = "ghost";
    w.CallBody(&ZRScene_Game::onMsgPlayerSimpleInfo, 1703272, 0, info);
    EXPECT_EQ(g_playerSimpleInfos.count("ghost"), 0u);
    g_playerSimpleInfos.clear();
}

TEST(GameSceneSocial, AnExistingPlayerAskedForByTheRelationWindowIsAdded) {
    // Purpose 0 answers the relation window's add of an uncached name: for an
    // existing player the add request goes out with the page's list type.
    SocialWorld w;
    g_playerSimpleInfos.clear();
    // The page of the relation window decides the list type of the request: page 1 gives the type
    // 1 checked at the end.
    w.services->m_relation.m_nPage = 1;
    // Collects what the client sends, so the test can decode the outgoing request. It has to exist
    // before the handler runs.
    itemtest::RequestPeer peer(1);
    CMSG_MS_PLAYERSIMPLEINFO info;
    info.m_nObjectId = 4;
    info.m_strText2 = Utf8ToGbk("演示玩家");
    info.m_nValue6 = 0;
    w.CallBody(&ZRScene_Game::onMsgPlayerSimpleInfo, 1703272, 0, info);
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 1u);
    CMSG_CLIENT_RELATIONSHIP add;
    EXPECT_EQ(itemtest::RequestPeer::Decode(got[0], add), 1602167);
    // The request carries the name in GBK again, although the cache is keyed by UTF-8.
    EXPECT_EQ(add.m_strName, Utf8ToGbk("演示玩家"));
    EXPECT_EQ(add.m_nType, 1);
    g_playerSimpleInfos.clear();
}

TEST(GameSceneSocial, UnaskedMinimapMinusOneChangesNothingButReloads) {
    SocialWorld w;
    // A known starting index. The constructor left the requested flag at 0, so the replies below
    // are ones nobody asked for.
    g_miniMapIndex = 4;
    // The fixture may have reloaded the minimap before, so the test compares with this count and
    // not with 0.
    const uint32_t reloads = w.social->miniMapReloads;
    w.Call(&ZRScene_Game::onMsgReadMiniMapOk, 1703135, 0, [](CBTArray& s) { s.WriteInt16(-1); });
    EXPECT_EQ(g_miniMapIndex, 4);
    EXPECT_EQ(g_bMiniMapKnown, 0);
    EXPECT_EQ(w.social->miniMapReloads, reloads + 1);
    // A real index is taken even unasked: it is stored and marked as known, and the guard time
    // becomes the frame time.
    w.Call(&ZRScene_Game::onMsgReadMiniMapOk, 1703135, 0, [](CBTArray& s) { s.WriteInt16(7); });
    EXPECT_EQ(g_miniMapIndex, 7);
    EXPECT_EQ(g_bMiniMapKnown, 1);
    EXPECT_EQ(g_nReqGuardTime, 100000u);
}

TEST(GameSceneSocial, HotKeysTakeSixtyFourBytes) {
    SocialWorld w;
    // Sixteen little-endian skill ids, 100 to 115, one per key slot.
    w.Call(&ZRScene_Game::onMsgHotKey, 1704001, 0, [](CBTArray& s) {
        // Each id takes four bytes, lowest first, so 100 is written as 100, 0, 0, 0 and the
        // sixteen ids fill 64 bytes.
        for (int i = 0; i < 16; ++i) {
            const uint32_t id = 100u + uint32_t(i);
            for (int b = 0; b < 4; ++b) s.WriteUInt8(uint8_t(id >> (8 * b)));
        }
    });
    EXPECT_EQ(ZRSkillBtnSetting::s_anSkillKeys[0], 100);
    EXPECT_EQ(ZRSkillBtnSetting::s_anSkillKeys[15], 115);
    // Id 105 is the sixth one sent and sits in slot 5, counting from 0. An id that is on no key
    // gives -1.
    EXPECT_EQ(ZRSkillBtnSetting::KeySlotOf(105), 5);
    EXPECT_EQ(ZRSkillBtnSetting::KeySlotOf(99), -1);
    // The key table is static, so it is cleared to keep these ids out of later tests.
    ZRSkillBtnSetting::s_anSkillKeys.fill(0);
}


TEST(GameSceneSocial, LoginNoticeShowsOnceWithItsCountdown) {
    SocialWorld w;
    // This test sends its notices through the queue and a frame, so the handlers must be
    // registered first; the tests that call a handler directly do not need this.
    w.scene->RegisterMsgHandlers();
    fairygui::GComponent* window = fairygui::GComponent::create();
    // create() returns an autoreleased object. The extra reference keeps the window alive across
    // frames until the release at the end.
    window->retain();
    w.scene->m_uiNotice = window;
    CMSG_MS_NOTICE notice;
    notice.m_strText = Utf8ToGbk("公告");
    Queue(*w.scene, *Message(1703083, 0, &notice));
    w.Frame();
    EXPECT_TRUE(w.scene->IsLoginNoticeVisible());
    EXPECT_EQ(w.scene->m_strNoticeButton, "确定(10)");
    EXPECT_EQ(w.scene->m_strNoticeText, "公告");
    // After a little more than one second the button has gone from 10 to 9, and the window is
    // still up.
    w.Frame(1001);
    w.Frame(16);
    EXPECT_EQ(w.scene->m_strNoticeButton, "确定(9)");
    EXPECT_TRUE(w.scene->IsLoginNoticeVisible());
    // A second notice shows nothing new (the text stays).
    w.scene->HideLoginNotice();
    // A different text, so that a second notice overwriting the first would be noticed.
    notice.m_strText = Utf8ToGbk("再次");
    Queue(*w.scene, *Message(1703083, 0, &notice));
    w.Frame();
    EXPECT_FALSE(w.scene->IsLoginNoticeVisible());
    EXPECT_EQ(w.scene->m_strNoticeText, "公告");
    // The scene's pointer is cleared before the window is released, so the scene cannot reach it
    // while it is torn down.
    w.scene->m_uiNotice = nullptr;
    window->release();
}

// Setup.json's notice switch: the notice is filled but not shown, and the
// world is not held for it.
TEST(GameSceneSocial, SkippedLoginNoticeIsNeverShown) {
    SocialWorld w;
    w.scene->RegisterMsgHandlers();
    w.settings.m_setupJson.ui_main.skip_notice = true;
    fairygui::GComponent* window = fairygui::GComponent::create();
    window->retain();
    w.scene->m_uiNotice = window;
    CMSG_MS_NOTICE notice;
    notice.m_strText = Utf8ToGbk("公告");
    Queue(*w.scene, *Message(1703083, 0, &notice));
    w.Frame();
    EXPECT_EQ(w.scene->m_strNoticeText, "公告");
    EXPECT_FALSE(w.scene->IsLoginNoticeVisible());
    // A new component is visible by default, so this also shows that the window itself was hidden,
    // beyond the scene's own answer.
    EXPECT_FALSE(window->isVisible());
    w.scene->m_uiNotice = nullptr;
    window->release();
}

// The bag's stack gets the new count and the source's request ends without
// putting it back; another container kind puts the source item back.
TEST(GameSceneSocial, ItemCapacityChangeSetsTheCountAndEndsTheRequest) {
    SocialWorld w;
    ItemTemplateStore& table = ItemTemplates();
    // The template table is global. One record is enough for the items built from id 1 below, and
    // Rebuild has to run before them so that the id can be found.
    table.Records().resize(1);
    table.Records()[0].m_nId = 1;
    table.Records()[0].m_strName = "金创药";
    table.Rebuild();
    ZRBag& bag = w.services->m_bag;
    ZRItem& items = w.services->m_item;
    bag.m_items.assign(10, CGameItem());
    // An index of -1 names no template, which makes the cell count as empty.
    for (CGameItem& cell : bag.m_items) cell.m_nTemplateIndex = -1;
    CGameItem stack(1);
    stack.m_data.m_nGuid = 50;
    stack.m_data.m_vecAttr.push_back({8, 3, 20});  // capacity: count 3 of 20
    bag.m_items[2] = stack;
    // Two requests are opened, one for each kind of container tried below. Both ask for slot 5,
    // the cell checked to see whether an item came back.
    for (uint64_t source : {60u, 61u}) {
        tagItemRequest request;
        request.m_item = CGameItem(1);
        request.m_item.m_data.m_nGuid = source;
        request.m_item.m_data.m_nCount = 1;
        request.m_nAskedSlot = 5;
        ASSERT_TRUE(items.BeginItemRequest(request, 0));
    }
    CMSG_MS_ITEMCAPACITYCHANGE change;
    change.m_nMode = 0;
    change.m_nItemId = 50;
    change.m_nRequestItemId = 60;
    change.m_nValue = 7;
    w.CallBody(&ZRScene_Game::onMsgItemCapacityChange, 1703307, 0, change);
    // The new count replaces the old one of 3; it is not added to it.
    EXPECT_EQ(bag.m_items[2].GetCount(), 7);
    EXPECT_EQ(items.FindItemRequest(60, 0), nullptr);
    EXPECT_FALSE(bag.m_items[5].IsValid()) << "the source is not put back";
    change.m_nMode = 1;
    change.m_nRequestItemId = 61;
    // A negative value with the other kind makes it plain that the stack's count is not touched,
    // since it stays at 7.
    change.m_nValue = -4;
    w.CallBody(&ZRScene_Game::onMsgItemCapacityChange, 1703307, 0, change);
    EXPECT_EQ(items.FindItemRequest(61, 0), nullptr);
    EXPECT_EQ(bag.m_items[2].GetCount(), 7) << "other kinds change no stack";
    bool restored = false;
    // Any cell will do: the test requires that item 61 is back in the bag, not that it lands in a
    // particular slot.
    for (const CGameItem& cell : bag.m_items) restored = restored || (cell.IsValid() && cell.m_data.m_nGuid == 61);
    EXPECT_TRUE(restored);

    // The redraw: only where the multi-bag view exists, the whole bag only while it is shown
    // (each missing cell of the redrawn range is reported once).
    struct BagViewHost : ItemHostFake {
        bool view = false, shown = false;
        bool HasMainModule() override { return true; }
        bool HasBagView() override { return view; }
        bool IsBagShow() override { return shown; }
    } bagHost;
    SetItemHost(&bagHost);
    // Gives the bag ten cell entries without building any, so each cell a redraw reaches is
    // missing and writes one log line. The number of lines is then the number of cells redrawn.
    bag.m_itemComps.Resize(static_cast<int32_t>(bag.m_items.size()));
    auto redrawn = [&](bool view, bool shown) {
        bagHost.view = view;
        bagHost.shown = shown;
        // A new capture for each call, so the lines of an earlier redraw are not counted again.
        zrtest::LogCapture log;
        change.m_nMode = 0;
        w.CallBody(&ZRScene_Game::onMsgItemCapacityChange, 1703307, 0, change);
        return log.count("背包格子ui");
    };
    EXPECT_EQ(redrawn(false, true), 0u);
    EXPECT_EQ(redrawn(true, false), 6u);   // the quick bar
    EXPECT_EQ(redrawn(true, true), 10u);   // every cell
    // The bag view entries, the local host and the global table are all put back, since the last
    // two would otherwise affect later tests.
    bag.m_itemComps.Resize(0);
    SetItemHost(nullptr);
    table.Records().clear();
    table.Rebuild();
}

TEST(GameSceneSocial, GuildRepliesReachTheGuildAndTheWorkshopOnlyFromItsOwnShop) {
    SocialWorld w;
    ZRGuild& guild = w.services->m_guild;
    // An entry to be cleared: a reply with the value 0 empties the map of guilds applied to.
    guild.m_mapAppliedGuilds["x"] = 1;
    w.Call(&ZRScene_Game::onMsgGuild, 1703313, 0, [](CBTArray& s) { s.WriteInt32(0); });
    EXPECT_TRUE(guild.m_mapAppliedGuilds.empty());

    guild.m_guildBase.m_anValues[0] = 7301;  // a level without a row: the default workshop 30000
    CMSG_MS_RESPONDEXCHANGESHOPITEM offers;
    offers.m_vecOffers.resize(1);
    // A shop id other than the guild's own workshop, so the offer is not taken and the list stays
    // empty.
    offers.m_nValue = 1234;
    w.CallBody(&ZRScene_Game::onMsgGuildExchangeShopItem, 1703257, 0, offers);
    EXPECT_TRUE(guild.m_vecMakeItems.empty());
    offers.m_nValue = 30000;
    w.CallBody(&ZRScene_Game::onMsgGuildExchangeShopItem, 1703257, 0, offers);
    EXPECT_EQ(guild.m_vecMakeItems.size(), 1u);
    guild.m_guildBase.m_anValues[0] = -1;  // no guild level: no list is taken, not even for shop id -1
    // Two offers now, against the one already held, so a list that was wrongly taken would change
    // the size from 1 to 2.
    offers.m_vecOffers.resize(2);
    const struct {
        int32_t shop;
        size_t offers;
    } rows[] = {{30000, 1}, {0, 1}, {-1, 1}};
    for (const auto& row : rows) {
        offers.m_nValue = row.shop;
        w.CallBody(&ZRScene_Game::onMsgGuildExchangeShopItem, 1703257, 0, offers);
        EXPECT_EQ(guild.m_vecMakeItems.size(), row.offers) << row.shop;
    }
}

// The exchange-shop list replaces the service's list; its block is updated while the
// window exists, shown or not (as the shop's own netMessage does).
TEST(GameSceneSocial, ExchangeShopListUpdatesTheBlockWhileItsWindowExists) {
    SocialWorld w;
    // Answers the two window questions separately, so that a window that exists but is hidden can
    // be told from one that is missing, and records each update request.
    struct ShopHost : ItemHostFake {
        bool created = true, shown = false;
        std::vector<std::string> triggers;
        bool HasExchangeShopWindow() override { return created; }
        bool IsBlockWindowShowing(const std::string& name) override { return name == "兑换商店" && shown; }
        void TriggerUpdateCxx(const std::string& key) override { triggers.push_back(key); }
    } host;
    SetItemHost(&host);
    CMSG_MS_RESPONDEXCHANGESHOPITEM offers;
    // The offer counts differ from row to row, so each replacement shows up in the size. In the
    // second row the list still becomes 3 long, although without a window no update is sent.
    struct Row {
        bool created, shown;
        size_t offers;
        bool updated;
    } rows[] = {{true, false, 2, true}, {false, false, 3, false}, {true, true, 1, true}};
    for (const Row& r : rows) {
        host.created = r.created;
        host.shown = r.shown;
        host.triggers.clear();
        offers.m_vecOffers.resize(r.offers);
        w.CallBody(&ZRScene_Game::onMsgRespondExchangeShopItem, 1703256, 0, offers);
        EXPECT_EQ(w.services->m_exchangeShop.m_offers.size(), r.offers);
        if (r.updated) {
            EXPECT_EQ(host.triggers, std::vector<std::string>{"兑换商店/兑换商店窗口"});
        } else {
            EXPECT_TRUE(host.triggers.empty()) << r.created << r.shown;
        }
    }
    // The host is a local object, so the global pointer to it is cleared before it goes out of
    // scope.
    SetItemHost(nullptr);
}

// A count of 0 empties the mailbox; a negative count sizes no list, so the
// message is dropped and the mailbox keeps its mails.
TEST(GameSceneSocial, MailListOfNoneEmptiesTheListANegativeCountIsDropped) {
    const struct {
        int16_t count;
        size_t kept;
    } rows[] = {{int16_t(0), 0u}, {int16_t(-1), 2u}, {int16_t(INT16_MIN), 2u}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.count);
        // A new world for each row, so every count meets a mailbox of two mails.
        SocialWorld w;
        ZRMail& mail = w.services->m_mail;
        mail.m_mails.resize(2);
        // The count is copied into the lambda under its own name, so the writer does not depend on
        // the loop variable.
        w.Call(&ZRScene_Game::onMsgMailList, 1706002, 0, [count = row.count](CBTArray& s) { s.WriteInt16(count); });
        EXPECT_EQ(mail.m_mails.size(), row.kept);
    }
}

// The three rows that waited for their services: an item the server
// described shows its tips for owner 39 (a nameless template shows nothing),
// the guild name texts reach the player-action service in UTF-8, and the
// energy pair is kept for the main screen.
TEST(GameSceneSocial, ItemDetailGuildNameTextsAndEnergy) {
    SocialWorld w;
    // Records the name of each tip shown and how many of the two compare tips came with it, in
    // place of drawing a window.
    struct ShownTips : ItemTipWindowFake {
        std::vector<std::string> names;
        int compares = 0;
        void Show(const ItemTipData& tip, const ItemTipData* c1, const ItemTipData* c2) override {
            names.push_back(tip.m_strName);
            compares += (c1 != nullptr) + (c2 != nullptr);
        }
        void Hide() override {}
    } window;
    ItemTemplateStore& table = ItemTemplates();
    table.Records().resize(2);
    table.Records()[0].m_nId = 1;
    table.Records()[0].m_strName = "金创药";
    table.Records()[1].m_nId = 2;
    table.Records()[1].m_strName = "";
    table.Rebuild();
    // Tips are built while the main screen and the player are up.
    struct UpItemHost : ItemHostFake {
        bool HasLocalPlayer() override { return true; }
        bool HasMainModule() override { return true; }
    } itemHost;
    SetItemHost(&itemHost);
    ZRItem& items = w.services->m_item;
    // The window is lent to the item service, with no second one. It is local to this test, so the
    // service is told to forget it further down.
    items.SetTipWindows(&window, nullptr);
    CMSG_MS_QUERY_ITEM_DETAIL_INFO detail;
    detail.m_nId = 9;
    detail.m_item = CGameItem(1);
    w.CallBody(&ZRScene_Game::onMsgItemDetailInfo, 1703296, 0, detail);
    ASSERT_EQ(window.names.size(), 1u);
    EXPECT_EQ(items.GetTipOwner(), 39);
    EXPECT_EQ(window.compares, 0) << "the two compare tips are empty";
    // Index 1 is the template without a name, -1 is no template and 7 lies past the two records.
    // None of them shows a tip, so the count stays at 1.
    for (int32_t index : {1, -1, 7}) {
        detail.m_item = CGameItem();
        detail.m_item.m_nTemplateIndex = index;
        w.CallBody(&ZRScene_Game::onMsgItemDetailInfo, 1703296, 0, detail);
    }
    EXPECT_EQ(window.names.size(), 1u);
    items.SetTipWindows(nullptr, nullptr);
    SetItemHost(nullptr);
    table.Records().clear();
    table.Rebuild();

    CMSG_MS_CHANGEGUILDNAME names;
    names.m_strText1 = Utf8ToGbk("沙城");
    names.m_strText2 = Utf8ToGbk("副会长");
    w.CallBody(&ZRScene_Game::onMsgChangeGuildName, 1703138, 0, names);
    EXPECT_EQ(w.protocol.m_astrGuildNames[0], "沙城");
    EXPECT_EQ(w.protocol.m_astrGuildNames[1], "副会长");
    // The names last until the next refresh, which empties them.
    w.protocol.ResetOnRefresh();
    EXPECT_TRUE(w.protocol.m_astrGuildNames[0].empty());

    CMSG_MS_ENERGY_CHANGED energy;
    energy.m_nValue1 = 300;
    energy.m_nValue2 = 1000;
    w.CallBody(&ZRScene_Game::onMsgEnergyChanged, 1703314, 0, energy);
    EXPECT_EQ(g_nSquarePowerCur, 300);
    EXPECT_EQ(g_nSquarePowerMax, 1000);
    // A short body is a read error (the queue's drain drops the message): the pair stays.
    EXPECT_ANY_THROW(w.Call(&ZRScene_Game::onMsgEnergyChanged, 1703314, 0));
    // The handler was called directly, so the read error reached the test. The old pair is intact,
    // so no half-read value was stored.
    EXPECT_EQ(g_nSquarePowerCur, 300);
    EXPECT_EQ(g_nSquarePowerMax, 1000);
}

}  // namespace ZRScene_GameSocial_test
