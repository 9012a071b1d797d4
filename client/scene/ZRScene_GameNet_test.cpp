// The game scene's requests as a loopback gateway receives them: the
// reconnection after a restored connection and the log-on requests, byte for
// byte (bodies written by hand from the field tables).
#include <gtest/gtest.h>

#include "engine/CCDirector.h"
#include "gui/UIMainModule.h"
#include "messages/MessageIdConstants.h"
#include "messages/MsgUI.h"
#include "net/ZRClient.h"
#include "logic/ZRGlobalItems.h"
#include "scene/GameSceneTestSupport.h"
#include "settings/ZRSettings.h"
#include "testing/LogCapture.h"
#include "testing/MainThreadPump.h"
#include "testing/gateway/ScriptedGateway.h"

using namespace gametest;
using Bytes_t = std::vector<uint8_t>;

namespace {

struct NetWorld : GameWorld {
    ZRSettings settings;
    ZRClient client;
    zrtest::ScriptedGateway gateway;
    NetWorld() {
        settings.m_loginSelection.currentAccount = "测试号";
        settings.m_loginSelection.roleName = "角色一";
        settings.m_loginSelection.gameSession = 77;
        engine->m_pSettings = &settings;
        engine->m_pClient = &client;
        EXPECT_TRUE(gateway.start());
        settings.m_strGameGatewayHost = gateway.host();
        settings.m_nGameGatewayPort = gateway.port();
        map.SetViewExtents(12, 9);
        scene->RegisterMsgHandlers();
    }
    ~NetWorld() {
        client.Shutdown();
        gateway.stop();
        engine->m_pClient = nullptr;
        engine->m_pSettings = nullptr;
    }
    // Connects the scene's connection; its connected event sends the reconnection.
    bool Connect() {
        // The connected event reaches the main thread through the director's
        // scheduler; a worker quicker than the first pump would find none and drop it.
        cocos2d::Director::getInstance();
        if (!client.Connect(scene, gateway.host().c_str(), gateway.port())) return false;
        return zrtest::PumpMainThreadUntil([&] { return gateway.count(ZRScene_Game::kIdReconnect) == 1; });
    }
    std::vector<int32_t> ClientIds() const {
        std::vector<int32_t> ids;
        for (const zrtest::GatewayRecord& record : gateway.clientMessages()) ids.push_back(record.id);
        return ids;
    }
};

Bytes_t BodyOf(const zrtest::ScriptedGateway& gateway, int32_t id, uint64_t* objectId = nullptr) {
    zrtest::GatewayRecord record;
    if (!gateway.last(id, record)) return {0xEE};
    if (objectId != nullptr) *objectId = record.objectId;
    return record.body();
}

}  // namespace

TEST(GameSceneNet, ReconnectionSendsTheSessionInTheServerCodePage) {
    NetWorld w;
    zrtest::LogCapture log;
    ASSERT_TRUE(w.Connect());
    // "测试号", "角色一" in GB18030 with i32 lengths, then the session 77.
    const Bytes_t want = {6, 0, 0, 0, 0xB2, 0xE2, 0xCA, 0xD4, 0xBA, 0xC5,
                          6, 0, 0, 0, 0xBD, 0xC7, 0xC9, 0xAB, 0xD2, 0xBB, 77, 0, 0, 0};
    EXPECT_EQ(BodyOf(w.gateway, ZRScene_Game::kIdReconnect), want);
    EXPECT_FALSE(w.scene->IsReconnect());
    EXPECT_TRUE(g_bStealthNoticePending);
    // The account and role never reach the log.
    EXPECT_FALSE(log.contains("测试号"));
    EXPECT_FALSE(log.contains("角色一"));
}

TEST(GameSceneNet, LogonRequestsInOrder) {
    NetWorld w;
    ASSERT_TRUE(w.Connect());
    Queue(*w.scene, *Logon(42, 10, 11));
    w.Frame();
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return w.gateway.count(1602148) == 1; }));
    // The new player is a human: its name is asked for as it appears.
    EXPECT_EQ(w.ClientIds(), (std::vector<int32_t>{1602002, 1602004, 1602013, 1602006, 1602012, 1602148}));
    uint64_t queried = 0;
    EXPECT_EQ(BodyOf(w.gateway, 1602004, &queried), (Bytes_t{10, 0, 11, 0}));
    EXPECT_EQ(queried, 42u);
    EXPECT_EQ(BodyOf(w.gateway, 1602013), (Bytes_t{12, 0, 9, 0}));
    EXPECT_EQ(BodyOf(w.gateway, 1602006), (Bytes_t{1, 0}));
    EXPECT_EQ(BodyOf(w.gateway, 1602012), Bytes_t{});
    uint64_t objectId = 0;
    EXPECT_EQ(BodyOf(w.gateway, 1602148, &objectId), (Bytes_t{0}));
    EXPECT_EQ(objectId, 42u);
    ASSERT_NE(g_pLocalPlayer, nullptr);
    EXPECT_EQ(g_pLocalPlayer->m_nObjectId, 42u);
}

// Setup.json's player_info "send_player_config" puts the player configuration
// (1, 0) before every other request of the log-on; the log-on also drops the
// magic records pending from the last session and leaves the equipment of a
// viewed player alone (its map and slot array must keep agreeing).
TEST(GameSceneNet, LogonSendsThePlayerConfigurationFirstWhenSwitchedOn) {
    for (const bool on : {false, true}) {
        ZRProtection container;
        struct Restore {
            ZRProtection* previous;
            ~Restore() {
                g_pProtection = previous;
                g_ViewedEquipMap.clear();
            }
        } restore{g_pProtection};
        g_pProtection = &container;
        NetWorld w;
        w.settings.m_setupJson.player_info.send_player_config = on;
        container.m_skill.m_mapInscriptions[26] = {26, 7, 99};
        g_ViewedEquipMap[3] = CGameItem(1);
        ASSERT_TRUE(w.Connect());
        Queue(*w.scene, *Logon(42, 10, 11));
        w.Frame();
        ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return w.gateway.count(1602148) == 1; }));
        std::vector<int32_t> want = {1602002, 1602004, 1602013, 1602006, 1602012, 1602148};
        if (on) want.insert(want.begin() + 1, 1602134);
        EXPECT_EQ(w.ClientIds(), want) << on;
        if (on) EXPECT_EQ(BodyOf(w.gateway, 1602134), (Bytes_t{1, 0}));
        EXPECT_TRUE(container.m_skill.m_mapInscriptions.empty()) << on;
        EXPECT_EQ(g_ViewedEquipMap.count(3), 1u) << on;
    }
}

TEST(GameSceneNet, LogonWithoutAPlayerSkipsTheHideCorpseRequest) {
    NetWorld w;
    ASSERT_TRUE(w.Connect());
    zrtest::LogCapture log;
    w.actors.m_LeavingIds.push_back(42);
    Queue(*w.scene, *Logon(42, 10, 11));
    w.Frame();
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return w.gateway.count(1602012) == 1; }));
    zrtest::PumpMainThread(20);
    EXPECT_EQ(w.gateway.count(1602148), 0);
    EXPECT_EQ(g_pLocalPlayer, nullptr);
    EXPECT_TRUE(log.contains("登录消息未创建本地玩家"));
}

TEST(GameSceneNet, PingCarriesTheServerClock) {
    NetWorld w;
    ASSERT_TRUE(w.Connect());
    g_nLocalTimeBase.store(GetTickCountMs() - 500);
    g_nServerTimeBase.store(1'000'000);
    w.Frame();
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return w.gateway.count(ZRScene_Game::kIdPing) == 1; }));
    Bytes_t body = BodyOf(w.gateway, ZRScene_Game::kIdPing);
    ASSERT_EQ(body.size(), 16u);
    uint64_t server = 0;
    for (int i = 7; i >= 0; --i) server = server << 8 | body[8 + i];
    EXPECT_EQ(server, 1'000'000u + 500u + 16u);
    // The first value is the performance counter in microseconds.
    int64_t stamp = 0;
    for (int i = 7; i >= 0; --i) stamp = stamp << 8 | body[i];
    const int64_t micros = QueryPerformanceCounter() / 1000;
    EXPECT_LE(stamp, micros);
    EXPECT_GT(stamp, micros - 1'000'000);
}

TEST(GameSceneNet, PetsAttackTheTargetAtMostEveryThreeSeconds) {
    NetWorld w;
    ASSERT_TRUE(w.Connect());
    w.values.SetBool("CXX-基础-宝宝随主号攻击", true);
    w.values.SetBool("CXX-技能-自动合击", false);
    Queue(*w.scene, *Logon(42, 10, 11));
    w.Frame();
    ASSERT_NE(g_pLocalPlayer, nullptr);
    w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_TURN, 70, 20, 21, 60));
    w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_TURN, 72, 22, 23, 56));
    g_pFocusActor = w.scene->FindActorById(70);
    ASSERT_NE(g_pFocusActor, nullptr);
    w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_TURN, 71, 11, 11, 60));
    NameAsPet(*w.scene, 71);
    w.Frame(3000);
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return w.gateway.count(1602147) == 1; }));
    uint64_t objectId = 0;
    EXPECT_EQ(BodyOf(w.gateway, 1602147, &objectId), (Bytes_t{20, 0, 21, 0}));
    EXPECT_EQ(objectId, 70u);
    // Within three seconds, while the pets rest, or on a target of race 56: nothing more.
    w.Frame(1000);
    SetPetsMode(*w.scene, 1);
    w.Frame(3000);
    SetPetsMode(*w.scene, 0);
    g_pFocusActor = w.scene->FindActorById(72);
    w.Frame(3000);
    zrtest::PumpMainThread(20);
    EXPECT_EQ(w.gateway.count(1602147), 1);
    // Back on an ordinary target after the pause: the next one goes out.
    g_pFocusActor = w.scene->FindActorById(70);
    w.Frame(3000);
    EXPECT_TRUE(zrtest::PumpMainThreadUntil([&] { return w.gateway.count(1602147) == 2; }));
}

// A switch to another map stops the hunt the server started, and the server
// hears of the stop once; a switch while not hunting tells it nothing.
TEST(GameSceneNet, MapSwitchStopsHuntingAndReportsItOnlyWhenItWasHunting) {
    NetWorld w;
    // The gameplay container, in place until just before the world goes.
    struct ContainerScope {
        ZRProtection container;
        ZRProtection* previous = g_pProtection;
        ContainerScope() { g_pProtection = &container; }
        ~ContainerScope() { g_pProtection = previous; }
    } scope;
    ZRProtection& container = scope.container;
    ASSERT_TRUE(w.Connect());
    Queue(*w.scene, *Logon(42, 10, 11));
    w.Frame();
    ASSERT_NE(g_pLocalPlayer, nullptr);
    ZRAutoHunt& hunt = container.m_autoHunt;
    hunt.m_bAllowed = 1;
    CMSG_MS_UNIVERSAL start;
    start.m_vecI32 = {1};
    Queue(*w.scene, *Message(1712002, 0, &start));
    w.Frame();
    ASSERT_EQ(hunt.m_bHunting, 1);

    Queue(*w.scene, *ChangeMap(ZRScene_Game::kIdNewMap, "别处"));
    Queue(*w.scene, *Logon(42, 10, 12));
    w.Frame();
    EXPECT_EQ(hunt.m_bHunting, 0);
    EXPECT_TRUE(zrtest::PumpMainThreadUntil([&] { return w.gateway.count(1607002) == 1; }));

    // Not hunting: the next switch sends no stop; a later request shows the order.
    Queue(*w.scene, *ChangeMap(ZRScene_Game::kIdNewMap, "又一处"));
    Queue(*w.scene, *Logon(42, 10, 13));
    w.Frame();
    hunt.SendHuntState(true);
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return w.gateway.count(1607001) == 1; }));
    EXPECT_EQ(w.gateway.count(1607002), 1);
}
