/*
 * Drives ZRClient over loopback connections and checks which events, messages and log lines come
 * out, and on which thread. A peer thread plays the server while the test thread stands in for the
 * main thread: connection events wait in the engine's queue until the test runs it. Received
 * messages skip that queue; the receive thread puts them into the receiver, and ProcessMessages
 * dispatches them when the test asks. Where a test counts queued messages, the peer holds its data
 * back behind a flag until the connected event has been delivered.
 */
#include "net/ZRClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/CCDirector.h"
#include "engine/CCLog.h"
#include "engine/CCScheduler.h"
#include "messages/CBaseMessage.h"
#include "net/NetTestSupport.h"
#include "net/ZRMsgDispatcher.h"
#include "testing/LogCapture.h"
#include "testing/MainThreadPump.h"

using namespace zrnettest;
using zrtest::LogCapture;
using zrtest::LoopbackTcpPeer;
using zrtest::TcpConnection;

namespace {

// A receiver as the scenes are: a dispatcher that records its connection events.
class Receiver : public ZRMsgDispatcher {
public:
    // These vectors need no lock: connection events are posted to the main thread, which is also
    // the thread that reads them.
    std::vector<std::string> events;  // "connected", "closed:<reason>"
    std::vector<std::thread::id> eventThreads;
    std::vector<int32_t> dispatched;
    // Atomic because keep-alives are handled on the socket's receive thread while the test thread
    // polls.
    std::atomic<int> keepAlives{0};
    std::atomic<bool> keepAliveOnMain{false};
    // Taken at construction, so a Receiver has to be created on the test thread for the comparison
    // in OnKeepAlive to mean anything.
    std::thread::id mainThread = std::this_thread::get_id();

    void OnConnected() override
    {
        // The base handler must still run, since it empties the message queue for the new
        // connection.
        ZRMsgDispatcher::OnConnected();
        events.push_back("connected");
        eventThreads.push_back(std::this_thread::get_id());
    }
    void OnDisconnected(uint8_t reason) override
    {
        events.push_back("closed:" + std::to_string(reason));
        eventThreads.push_back(std::this_thread::get_id());
    }
    void OnMessageDispatched(CBaseMessage& m, int32_t, int32_t) override { dispatched.push_back(m.GetId()); }
    void OnKeepAlive(CBaseMessage&) override
    {
        // The flag is set before the count goes up, so a test that sees the count at 1 can already
        // rely on the flag.
        if (std::this_thread::get_id() == mainThread)
            keepAliveOnMain = true;
        ++keepAlives;
    }
};

void RunMainThreadCalls()
{
    // One scheduler pass runs the calls posted by PostToMainThread on the calling thread.
    cocos2d::Director::getInstance()->getScheduler()->update(0.016f);
}

// Waits for what another thread does are bounded only against a hang.
constexpr int kWaitMs = static_cast<int>(zrtest::kHangGuard.count());

// Runs the main-thread queue until the predicate holds or the time runs out.
template <class Pred>
bool PumpUntil(Pred pred, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        RunMainThreadCalls();
        if (pred())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One last pass picks up an event posted during the final sleep. With a predicate that stays
    // false, the function simply pumps for the given time, which the tests use to show that
    // nothing more arrives.
    RunMainThreadCalls();
    return pred();
}

// Waits, without running the main-thread queue, until the flag is set (the
// bound only ends a hung test).
bool WaitForFlag(const std::atomic<bool>& flag)
{
    // Called from peer handlers, where running the queue would deliver events on the wrong thread.
    const auto deadline = std::chrono::steady_clock::now() + zrtest::kHangGuard;
    while (!flag.load()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class ZRClientTest : public ::testing::Test {
protected:
    // This also creates the director before a socket exists; without one, a posted connected event
    // would be dropped.
    void SetUp() override { RunMainThreadCalls(); }
    void TearDown() override
    {
        // The receivers are locals of the test body and already gone here. Shutdown clears the
        // link before the queue runs again, so a close event still waiting in it finds no receiver
        // to call.
        client.Shutdown();
        RunMainThreadCalls();
    }
    ZRClient client;
};

}  // namespace

TEST_F(ZRClientTest, ConnectedEventReachesTheReceiverOnlyOnTheMainThread)
{
    LoopbackTcpPeer peer;
    peer.setHandler([](TcpConnection& conn) { conn.waitClosed(kWaitMs); });
    ASSERT_TRUE(peer.start());
    LogCapture log;
    Receiver receiver;
    ASSERT_TRUE(client.Connect(&receiver, "127.0.0.1", peer.port()));
    // Waiting on the log does not run the queue, so the connected event cannot have been delivered
    // by the time the list is checked below.
    ASSERT_TRUE(log.waitFor("Classes/ZR/Client/ZRClient(", zrtest::kHangGuard));
    ASSERT_TRUE(log.waitFor("ZR>>NETWORK>> 连接服务器成功", zrtest::kHangGuard));
    EXPECT_TRUE(receiver.events.empty());  // not before the main thread runs its queue
    // The log line is written before the event is posted: the event follows it.
    ASSERT_TRUE(PumpUntil([&] { return !receiver.events.empty(); }, kWaitMs));
    ASSERT_EQ(receiver.events, (std::vector<std::string>{"connected"}));
    EXPECT_EQ(receiver.eventThreads[0], std::this_thread::get_id());
}

TEST_F(ZRClientTest, DeadAddressReportsReason1AfterTheConnectTimeOut)
{
    LoopbackTcpPeer peer;
    ASSERT_TRUE(peer.startRefusing());
    LogCapture log;
    Receiver receiver;
    // Taken before Connect, so the measured time covers the whole attempt.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(client.Connect(&receiver, "127.0.0.1", peer.port()));
    // The client's own time-out, far shorter than the system's (over a minute).
    ASSERT_NE(client.m_pClientSocket, nullptr);
    EXPECT_EQ(client.m_pClientSocket->GetConnectTimeout(), 3000u);
    ASSERT_TRUE(PumpUntil([&] { return !receiver.events.empty(); }, kWaitMs));
    const auto took = std::chrono::steady_clock::now() - start;
    // The bound lies 10 ms under the 3000 ms time-out to tolerate timer rounding. There is no
    // upper bound, so a slow machine does not fail the test.
    EXPECT_GE(took, std::chrono::milliseconds(2990));
    // The client's own connect time-out ends it (reason 1): a refusal is not
    // reported by itself.
    EXPECT_EQ(receiver.events, (std::vector<std::string>{"closed:1"}));
    EXPECT_TRUE(log.contains("ZR>>NETWORK>> 服务器连接断开(1)"));
}

TEST_F(ZRClientTest, ReconnectingDropsTheOldConnectionWithoutEvents)
{
    LoopbackTcpPeer first, second;
    first.setHandler([](TcpConnection& conn) { conn.waitClosed(kWaitMs); });
    second.setHandler([](TcpConnection& conn) { conn.waitClosed(kWaitMs); });
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(second.start());
    Receiver a, b;
    ASSERT_TRUE(client.Connect(&a, "127.0.0.1", first.port()));
    // The first link must be fully up before it is replaced; otherwise its own connected event
    // could still be pending and would be lost with the old receiver.
    ASSERT_TRUE(PumpUntil([&] { return !a.events.empty(); }, kWaitMs));
    ASSERT_TRUE(client.Connect(&b, "127.0.0.1", second.port()));
    ASSERT_TRUE(PumpUntil([&] { return !b.events.empty(); }, kWaitMs));
    // Gives a stray close event from the old socket 50 ms to show up in either list.
    PumpUntil([] { return false; }, 50);
    EXPECT_EQ(a.events, (std::vector<std::string>{"connected"}));
    EXPECT_EQ(b.events, (std::vector<std::string>{"connected"}));
    EXPECT_TRUE(first.waitDone(kWaitMs));  // the old link was closed
}

TEST_F(ZRClientTest, AHostThatIsNotAnAddressFailsAtOnceWithoutEvents)
{
    Receiver receiver;
    EXPECT_FALSE(client.Connect(&receiver, "localhost", 80));
    // Connect keeps the new socket even when it fails, so its address and state can still be read.
    ASSERT_NE(client.m_pClientSocket, nullptr);
    EXPECT_EQ(client.m_pClientSocket->GetAddress(), 0xFFFFFFFFu);
    EXPECT_EQ(client.m_pClientSocket->GetState(), kSocketConnectFailed);
    // The false return is the sole report of this failure; a posted event would surface during
    // these 20 ms.
    PumpUntil([] { return false; }, 20);
    EXPECT_TRUE(receiver.events.empty());
}

TEST_F(ZRClientTest, SendDataSafeWithoutASocketLogsAndSendsNothing)
{
    LogCapture log;
    CBaseMessage message(1601001);
    client.SendDataSafe(&message);
    EXPECT_TRUE(log.contains("ZRClient::SendDataSafe: m_pClientSocket为空！"));
}

TEST_F(ZRClientTest, SendDataSafeQueuesHeaderAndBody)
{
    // Declared before the peer, so it outlives the handler thread that writes to it.
    std::atomic<bool> ok{false};
    LoopbackTcpPeer peer;
    peer.setHandler([&](TcpConnection& conn) {
        std::vector<Bytes> got;
        // The expected message is 16 bytes: a 4-byte id, an 8-byte object id of 42, and the int32
        // 9 in little-endian order.
        ok = ReadClientMessages(conn, 1, got) && got[0] == Message(1601001, 42, {9, 0, 0, 0});
        conn.waitClosed(kWaitMs);
    });
    ASSERT_TRUE(peer.start());
    Receiver receiver;
    ASSERT_TRUE(client.Connect(&receiver, "127.0.0.1", peer.port()));
    ASSERT_TRUE(PumpUntil([&] { return !receiver.events.empty(); }, kWaitMs));
    CBaseMessage message(1601001);
    message.SetObjectId(42);
    message.WriteInt32(9);
    client.SendDataSafe(&message);
    EXPECT_TRUE(PumpUntil([&] { return ok.load(); }, kWaitMs));
}

TEST_F(ZRClientTest, BurstOf200IsDrainedAs129Then71)
{
    std::atomic<bool> go{false};
    LoopbackTcpPeer peer;
    peer.setHandler([&](TcpConnection& conn) {
        WaitForFlag(go);
        std::string frames;
        // Body lengths run from 0 to 89 and start over, so the frames differ in size and need not
        // line up with the client's reads.
        for (int i = 0; i < 200; ++i)
            frames += ServerFrame(Message(1703000 + i, uint64_t(i), Bytes(i % 90, 'z')), uint16_t(i));
        conn.write(frames);
        conn.waitClosed(kWaitMs);
    });
    ASSERT_TRUE(peer.start());
    Receiver receiver;
    ASSERT_TRUE(client.Connect(&receiver, "127.0.0.1", peer.port()));
    // The connected event empties the queue, so the peer speaks after it.
    ASSERT_TRUE(PumpUntil([&] { return !receiver.events.empty(); }, kWaitMs));
    go = true;
    // All 200 must be queued before the first ProcessMessages, or the split between the two calls
    // would depend on timing.
    ASSERT_TRUE(PumpUntil([&] { return receiver.GetQueuedCount() == 200; }, kWaitMs));
    receiver.ProcessMessages(1);
    // The first call stops at 129 messages, which leaves 200 - 129 = 71 for the second.
    EXPECT_EQ(receiver.dispatched.size(), 129u);
    receiver.ProcessMessages(2);
    ASSERT_EQ(receiver.dispatched.size(), 200u);
    // Order must survive the split too: index 129, the first message of the second call, has to be
    // 1703129.
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(receiver.dispatched[size_t(i)], 1703000 + i);
}

TEST_F(ZRClientTest, KeepAliveInsideABatchIsAnsweredOnTheReceiveThread)
{
    std::atomic<bool> go{false};
    LoopbackTcpPeer peer;
    peer.setHandler([&](TcpConnection& conn) {
        WaitForFlag(go);
        conn.write(ServerFrame(Batch({Message(1702001), Message(600001, 3), Message(1702002)})));
        conn.waitClosed(kWaitMs);
    });
    ASSERT_TRUE(peer.start());
    Receiver receiver;
    ASSERT_TRUE(client.Connect(&receiver, "127.0.0.1", peer.port()));
    // The connected event empties the queue, so the peer speaks after it.
    ASSERT_TRUE(PumpUntil([&] { return !receiver.events.empty(); }, kWaitMs));
    go = true;
    // Without any main-thread pass, the keep-alive is already handled.
    const auto deadline = std::chrono::steady_clock::now() + zrtest::kHangGuard;
    // This loop sleeps without running the queue, so a handler that depended on the main thread
    // would never be reached.
    while (receiver.keepAlives.load() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(receiver.keepAlives.load(), 1);
    EXPECT_FALSE(receiver.keepAliveOnMain.load());
    // The batch holds three messages, but the keep-alive does not enter the queue, which leaves
    // two.
    ASSERT_TRUE(PumpUntil([&] { return receiver.GetQueuedCount() == 2; }, kWaitMs));
    receiver.ProcessMessages(0);
    EXPECT_EQ(receiver.dispatched, (std::vector<int32_t>{1702001, 1702002}));
}

TEST_F(ZRClientTest, HostileInputClosesTheLinkWithReason2)
{
    const Bytes full = Batch({Message(1702001, 1), Message(1702002, 2)});
    // The full batch is 12 + 2 * (4 + 12) = 44 bytes. Cut to 41, its second entry still declares
    // 12 bytes while only 9 remain. ServerFrame then wraps the cut batch in a well-formed frame.
    const Bytes overrun(full.begin(), full.begin() + (full.size() - 3));
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The first two cases carry the same payload and differ only in the length field.
    const Case cases[] = {
        {"length field 5", RawServerFrame(5, {0, 0, 0, 0})},
        {"length field 0x7FFFFFFF", RawServerFrame(0x7FFFFFFF, {0, 0, 0, 0})},
        {"batch entry past its batch", ServerFrame(overrun)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackTcpPeer peer;
        peer.setHandler([&](TcpConnection& conn) {
            conn.write(c.bytes);
            conn.waitClosed(kWaitMs);
        });
        ASSERT_TRUE(peer.start());
        Receiver receiver;
        ASSERT_TRUE(client.Connect(&receiver, "127.0.0.1", peer.port()));
        // The peer just waits after writing, so the second event comes from the client ending the
        // link itself.
        ASSERT_TRUE(PumpUntil([&] { return receiver.events.size() >= 2; }, kWaitMs));
        EXPECT_EQ(receiver.events, (std::vector<std::string>{"connected", "closed:2"}));
        EXPECT_TRUE(peer.waitDone(kWaitMs));
        // The client outlives this round's receiver, so the link has to be cut before the receiver
        // goes out of scope.
        client.Shutdown();
    }
}

TEST(ZRClient, TwoConnectionsClosingInOneFrameEachDeliverTheirReason)
{
    RunMainThreadCalls();  // the engine's main-thread queue exists before any event
    // Before the peers: their handlers wait on the flag until the peers are joined.
    std::atomic<bool> go{false};
    auto waitForGo = [&] {
        WaitForFlag(go);
    };
    LoopbackTcpPeer closing, resetting;
    closing.setHandler([&](TcpConnection& conn) {
        waitForGo();
        conn.close();
    });
    resetting.setHandler([&](TcpConnection& conn) {
        waitForGo();
        conn.reset();
    });
    ASSERT_TRUE(closing.start());
    ASSERT_TRUE(resetting.start());
    LogCapture log;
    ZRClient c1, c2;
    Receiver r1, r2;
    ASSERT_TRUE(c1.Connect(&r1, "127.0.0.1", closing.port()));
    ASSERT_TRUE(c2.Connect(&r2, "127.0.0.1", resetting.port()));
    // Both links are up before either peer may act, so each list is known to begin with its
    // connected event.
    ASSERT_TRUE(PumpUntil([&] { return r1.events.size() == 1 && r2.events.size() == 1; }, kWaitMs));
    go = true;
    // An orderly close is reported as reason 2 and a reset as 0. Waiting for both log lines
    // without running the queue lets the two close events gather there before the next pass.
    ASSERT_TRUE(log.waitFor("服务器连接断开(2)", zrtest::kHangGuard));
    ASSERT_TRUE(log.waitFor("服务器连接断开(0)", zrtest::kHangGuard));
    ASSERT_TRUE(PumpUntil([&] { return r1.events.size() == 2 && r2.events.size() == 2; }, kWaitMs));
    EXPECT_EQ(r1.events, (std::vector<std::string>{"connected", "closed:2"}));
    EXPECT_EQ(r2.events, (std::vector<std::string>{"connected", "closed:0"}));
    // The receivers were declared after the clients and are destroyed first, so both links must be
    // cut here.
    c1.Shutdown();
    c2.Shutdown();
}

TEST_F(ZRClientTest, ShutdownDropsSocketAndReceiver)
{
    LoopbackTcpPeer peer;
    peer.setHandler([](TcpConnection& conn) { conn.waitClosed(kWaitMs); });
    ASSERT_TRUE(peer.start());
    Receiver receiver;
    ASSERT_TRUE(client.Connect(&receiver, "127.0.0.1", peer.port()));
    ASSERT_TRUE(PumpUntil([&] { return !receiver.events.empty(); }, kWaitMs));
    // Shutdown clears the receiver before it destroys the socket, so a close event raised on the
    // way down has nowhere to go.
    client.Shutdown();
    EXPECT_EQ(client.m_pClientSocket, nullptr);
    EXPECT_EQ(client.GetReceiver(), nullptr);
    PumpUntil([] { return false; }, 30);
    EXPECT_EQ(receiver.events, (std::vector<std::string>{"connected"}));  // no close event
    EXPECT_TRUE(peer.waitDone(kWaitMs));
}

namespace {

// A listener whose receive waits until the test lets it go.
class BlockingReceiver : public IClientSocketProxy {
public:
    // Guards the three flags below; a change to one of them is announced through the condition
    // variable.
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool release = false;
    bool left = false;

    void OnConnected() override {}
    void OnDisconnected(uint8_t) override {}
    bool OnReceive(const uint8_t*, uint32_t) override
    {
        std::unique_lock<std::mutex> lock(mutex);
        entered = true;
        changed.notify_all();
        // The wait gives up the mutex while it sleeps, which lets the test thread read entered and
        // set release. ZRClient's own receive mutex stays held all this time.
        changed.wait(lock, [this] { return release; });
        left = true;
        return true;
    }
};

}  // namespace

// A scene that stops listening may be destroyed once SetReceiver returns: the
// change waits for a receive that is still inside the old listener.
TEST(ZRClient, ChangingTheReceiverWaitsForAReceiveInProgress)
{
    ZRClient client;
    BlockingReceiver receiver;
    client.SetReceiver(&receiver);
    const uint8_t bytes[12] = {1, 0, 0, 0};
    // Socket id 0 is required; OnReceive returns early for other ids and would never enter the
    // listener. No connection is needed because the test plays the receive thread itself.
    std::thread receive([&] { client.OnReceive(0, bytes, sizeof(bytes)); });
    {
        std::unique_lock<std::mutex> lock(receiver.mutex);
        // The receive must be inside the listener before the change starts. If SetReceiver won the
        // race, OnReceive would find a null receiver and entered would stay false.
        ASSERT_TRUE(receiver.changed.wait_for(lock, zrtest::kHangGuard, [&] { return receiver.entered; }));
    }
    std::atomic<bool> changedBack{false};
    bool leftBeforeChange = false;
    std::thread change([&] {
        client.SetReceiver(nullptr);
        std::lock_guard<std::mutex> lock(receiver.mutex);
        // Read right after SetReceiver returns: had it not waited, the listener would still be
        // blocked and left would be false.
        leftBeforeChange = receiver.left;
        changedBack = true;
        receiver.changed.notify_all();
    });
    {
        // While the receive is held, the change must not complete.
        std::unique_lock<std::mutex> lock(receiver.mutex);
        // The wait frees the listener's mutex, so a change that got through too early could record
        // itself and fail the check within the 200 ms.
        EXPECT_FALSE(receiver.changed.wait_for(lock, std::chrono::milliseconds(200), [&] { return changedBack.load(); }));
        receiver.release = true;
        receiver.changed.notify_all();
    }
    receive.join();
    change.join();
    EXPECT_TRUE(changedBack);
    EXPECT_TRUE(leftBeforeChange);
    EXPECT_EQ(client.GetReceiver(), nullptr);
}
