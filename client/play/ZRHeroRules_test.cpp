#include "play/ZRHeroRules.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/CCDirector.h"
#include "engine/CCScheduler.h"
#include "net/NetTestSupport.h"
#include "net/ZRClient.h"
#include "net/ZRMsgDispatcher.h"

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

template <class Pred>
bool PumpUntil(Pred pred, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        cocos2d::Director::getInstance()->getScheduler()->update(0.016f);
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return pred();
}

}  // namespace

TEST(ZRHeroRules, FullEnergySendsTheJointAttackWithAnEmptyBody) {
    std::atomic<int> received{-1};
    LoopbackTcpPeer peer;
    peer.setHandler([&](TcpConnection& conn) {
        std::vector<Bytes> got;
        if (ReadClientMessages(conn, 2, got))
            received = (got[0] == Message(kJointAttackRequestId) ? 1 : 0) + (got[1] == Message(kJointAttackRequestId) ? 1 : 0);
        conn.waitClosed(3000);
    });
    ASSERT_TRUE(peer.start());
    ZRClient client;
    Receiver receiver;
    ASSERT_TRUE(client.Connect(&receiver, "127.0.0.1", peer.port()));
    ASSERT_TRUE(PumpUntil([&] { return receiver.connected.load(); }, 2000));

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
    EXPECT_FLOAT_EQ(JointSkillChargePercent(500 + 1250), 75.0f);
    EXPECT_TRUE(PumpUntil([&] { return received.load() == 2; }, 3000));
    client.Shutdown();
    g_bJointCharging = 0;
    g_pHeroInfo->m_bHeroExists = 0;
}

TEST(ZRHeroRules, WithoutAConnectionNothingIsSentButTheChargeStarts) {
    ZRClient client;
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
