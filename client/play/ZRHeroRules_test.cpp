/*
 * Checks the joint attack from the cast down to the bytes a loopback peer receives, and the same
 * cast on a client that never connected. Both tests drive CastJointSkill through the hero globals,
 * so each sets the energy and charge state first and clears the flags it raised at the end.
 */
#include "play/ZRHeroRules.h"

#include <gtest/gtest.h>

#include <atomic>

#include "engine/CCDirector.h"
#include "net/NetTestSupport.h"
#include "net/ZRClient.h"
#include "net/ZRMsgDispatcher.h"
#include "testing/MainThreadPump.h"

using namespace zrnettest;
using zrtest::LoopbackTcpPeer;
using zrtest::TcpConnection;

namespace {

struct Receiver : ZRMsgDispatcher {
    std::atomic<bool> connected{false};
    void OnConnected() override {
        ZRMsgDispatcher::OnConnected();
        connected = true;
    }
};

}  // namespace

TEST(ZRHeroRules, FullEnergySendsTheJointAttackWithAnEmptyBody) {
    // -1 means the handler has not counted yet. Any count from 0 to 2 ends the wait below, so a
    // wrong one fails the comparison instead of running into the timeout.
    std::atomic<int> received{-1};
    LoopbackTcpPeer peer;
    peer.setHandler([&](TcpConnection& conn) {
        // The count of joint-attack requests among the first two messages; 0
        // when the client closes before sending two.
        std::vector<Bytes> got;
        const bool two = ReadClientMessages(conn, 2, got);
        received = two ? (got[0] == Message(kJointAttackRequestId) ? 1 : 0) + (got[1] == Message(kJointAttackRequestId) ? 1 : 0) : 0;
        conn.waitClosed(static_cast<int>(zrtest::kHangGuard.count()));
    });
    ASSERT_TRUE(peer.start());
    // The connected event goes through the director's queue, dropped while
    // there is none: it exists before the connect.
    cocos2d::Director::getInstance();
    ZRClient client;
    Receiver receiver;
    ASSERT_TRUE(client.Connect(&receiver, "127.0.0.1", peer.port()));
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return receiver.connected.load(); }));

    ZRHeroRules rules(&client);
    EXPECT_EQ(GetHeroRules(), &rules);
    InitHeroInfo();
    g_pHeroInfo->m_bHeroExists = 1;
    g_nHeroEnergy = g_nHeroEnergyMax = 100;
    g_bJointCharging = 0;
    g_bSeriesSkillFired = 0;
    CastJointSkill(500);
    CastJointSkill(700);  // again while charging: the request again, the charge kept
    EXPECT_EQ(g_nJointChargeStart, 500u);
    // The percentage is what remains of the charge: 1250 of 5000 ms gone leaves 3750, which is 75.
    EXPECT_FLOAT_EQ(JointSkillChargePercent(500 + 1250), 75.0f);
    EXPECT_TRUE(zrtest::PumpMainThreadUntil([&] { return received.load() >= 0; }));
    EXPECT_EQ(received.load(), 2);
    client.Shutdown();
    g_bJointCharging = 0;
    g_pHeroInfo->m_bHeroExists = 0;
}

TEST(ZRHeroRules, WithoutAConnectionNothingIsSentButTheChargeStarts) {
    ZRClient client;
    // The client is passed although unconnected, because null would make SendJointAttack turn to
    // the engine's client.
    ZRHeroRules rules(&client);
    InitHeroInfo();
    g_pHeroInfo->m_bHeroExists = 1;
    g_nHeroEnergy = g_nHeroEnergyMax = 10;
    g_bJointCharging = 0;
    CastJointSkill(42);
    EXPECT_TRUE(g_bJointCharging);
    EXPECT_EQ(g_nJointChargeStart, 42u);
    g_bJointCharging = 0;
    g_pHeroInfo->m_bHeroExists = 0;
}
