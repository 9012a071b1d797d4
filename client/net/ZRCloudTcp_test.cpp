/*
 * Tests ZRCloudTcp's job queue and its connection states. The first test never connects, so the
 * jobs it requests stay queued and can be inspected. The second connects to a loopback peer and
 * pumps the main thread until the peer's close shows up as a state change. Both end with
 * appWillTerminate.
 */
#include "net/ZRCloudTcp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/CCDirector.h"
#include "engine/CCScheduler.h"
#include "net/ZRClient.h"
#include "testing/LoopbackTcpPeer.h"
#include "testing/MainThreadPump.h"

namespace ZRCloudTcp_test {

namespace {

void RunMainThreadCalls()
{
    cocos2d::Director::getInstance()->getScheduler()->update(0.016f);
}

}  // namespace

TEST(ZRCloudTcp, RequestFileQueuesConfigJobsWithRisingIds)
{
    ZRCloudTcp cloud(nullptr, 1);
    EXPECT_TRUE(cloud.IsIdle());
    cloud.RequestFile("Item.xlsx");
    cloud.RequestFile("Client/Setup.json");
    const auto jobs = cloud.GetQueuedJobs();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].id, 1);
    EXPECT_EQ(jobs[1].id, 2);
    EXPECT_EQ(jobs[1].kind, ZRCloudTcp::kKindConfig);
    EXPECT_EQ(jobs[1].name, "Client/Setup.json");
    EXPECT_EQ(jobs[1].index, -1);
    EXPECT_EQ(jobs[1].flag, 0);
    EXPECT_FALSE(cloud.IsIdle());
    EXPECT_EQ(cloud.GetState(), ZRCloudTcp::kStateNeverConnected);
    cloud.appWillTerminate();
}

TEST(ZRCloudTcp, ConnectMovesThroughItsStates)
{
    RunMainThreadCalls();  // the engine's main-thread queue exists before any event
    zrtest::LoopbackTcpPeer peer;
    // The peer waits 100 ms and then closes; that close is what brings the client to the
    // disconnected state awaited below.
    peer.setHandler([](zrtest::TcpConnection& conn) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        conn.close();
    });
    ASSERT_TRUE(peer.start());
    ZRCloudTcp cloud(nullptr, 0);
    EXPECT_EQ(cloud.GetDisplayName(), "TCP微端服务器");
    // Bit 16 is set on top of the real port, so the peer is reached only if the value is cut to 16
    // bits: port 5000 would be passed as 70536.
    ASSERT_TRUE(cloud.Connect("127.0.0.1", 0x10000 | peer.port(), "pw"));  // low 16 bits
    EXPECT_EQ(cloud.GetState(), ZRCloudTcp::kStateConnecting);
    EXPECT_EQ(cloud.GetHost(), "127.0.0.1");
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return cloud.GetState() == ZRCloudTcp::kStateDisconnected; }));
    cloud.appWillTerminate();
    EXPECT_EQ(cloud.GetState(), ZRCloudTcp::kStateFinished);
    EXPECT_EQ(cloud.GetClient(), nullptr);
}

}  // namespace ZRCloudTcp_test
