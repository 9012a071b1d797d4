/*
 * Runs startTunnel end to end over real sockets: a fake API server hands out the directories, a
 * fake node echoes relayed bytes, and the tests play the local programs that connect to the
 * endpoints. Rig starts both servers, points a TunnelContext at their ports and keeps the
 * configuration string that start() passes on. Tests that bring the tunnel up declare StopAtEnd
 * after the Rig, so its destructor runs while the context and both servers still exist.
 */
#include "tunnel/QuvsdkStart.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "testing/tunnel/TunnelFakes.h"
#include "tunnel/Relay.h"
#include "tunnel/TunnelCore.h"
#include "tunnel/TunnelStream.h"
#include "testing/tunnel/TunnelTestSupport.h"

namespace {

using namespace tunnel;
using tunnel_fake::ApiScript;
using tunnel_fake::FakeApiServer;
using tunnel_fake::FakeNode;
using tunnel_fake::NodeScript;
using tunnel_fake::testAddress;
using tunnel_test::kHangGuardMs;
using tunnel_test::StopAtEnd;

// Binds with port 0 so the kernel picks a free port on this address, then reads it back with
// getsockname. The result stays in network order, as endpoint() and connectTo take it, so no
// caller converts it.
uint16_t freePort(uint32_t address)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    socklen_t len = sizeof sa;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    ::close(fd);
    return sa.sin_port;  // network order
}

// The caller owns the returned descriptor and must close it. A failed connect closes it here and
// gives -1.
int connectTo(uint32_t address, uint16_t netPort)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = address;
    sa.sin_port = netPort;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Fake API server and node, and a context aimed at them.
struct Rig {
    Rig(std::vector<ListenEndpoint> endpoints, NodeScript nodeScript = {}, uint32_t flag = 1)
    {
        // Both servers are asked for port 0, so the context can take their port numbers only after
        // they have started.
        node = std::make_unique<FakeNode>(nodeScript);
        EXPECT_TRUE(node->start(testAddress(3), 0, 256));
        ApiScript s;
        s.serviceDirectory = tunnel_fake::serviceDirectoryReply(200, flag, 64, 0, endpoints);
        NodeEntry e;
        e.nodeId = 1;
        e.weight = 1;
        e.ticket = 0x5151;
        e.addresses[0] = testAddress(3);
        s.nodeDirectory = tunnel_fake::nodeDirectoryReply({e});
        api = std::make_unique<FakeApiServer>(s);
        EXPECT_TRUE(api->start(testAddress(2), 0, 256));
        ctx.apiPort = api->port();
        ctx.nodePort = node->port();
        tunnel_fake::ConfigParams params;
        params.kinds = {1};
        params.pool = {testAddress(2)};
        config = tunnel_fake::configString(params);
    }
    int32_t start()
    {
        // gtest allows one stdout capture at a time, so start() must not run on two threads at
        // once; TwoCallersAreSerialised captures once around both threads and calls startTunnel
        // directly.
        testing::internal::CaptureStdout();
        const int32_t r = startTunnel(ctx, config.c_str());
        testing::internal::GetCapturedStdout();
        return r;
    }
    // Members are destroyed in reverse order, so the context goes before the servers it talks to.
    std::unique_ptr<FakeNode> node;
    std::unique_ptr<FakeApiServer> api;
    TunnelContext ctx;
    std::string config;
};

ListenEndpoint endpoint(uint32_t address, uint16_t netPort)
{
    ListenEndpoint e;
    e.netAddress = address;
    e.netPort = netPort;
    return e;
}

// True only if the same bytes come back. The echo may arrive in pieces, so they are gathered until
// as many bytes are in as were sent; a poll timeout, an error or an early close ends the loop and
// the comparison fails.
bool echoOnce(uint32_t address, uint16_t port, const std::string& text)
{
    const int fd = connectTo(address, port);
    if (fd < 0)
        return false;
    ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    std::string got;
    char buf[256];
    while (got.size() < text.size()) {
        struct pollfd p {fd, POLLIN, 0};
        if (::poll(&p, 1, kHangGuardMs) <= 0)
            break;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        got.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return got == text;
}

TEST(QuvsdkStart, StartsAndRelaysToTheEchoNode)
{
    const uint16_t port = freePort(testAddress(5));
    Rig rig({endpoint(testAddress(5), port)});
    StopAtEnd stop{rig.ctx};
    ASSERT_EQ(rig.start(), kStartTunnelUp);
    EXPECT_TRUE(echoOnce(testAddress(5), port, "hello"));
    const auto ev = rig.node->events();
    ASSERT_EQ(ev.connects.size(), 1u);
    EXPECT_EQ(ev.connects[0].first, testAddress(5));
    EXPECT_EQ(ev.connects[0].second, port);
    // A second start reopens nothing and keeps its one set of workers.
    const int listener = rig.ctx.listeners[0].socket.load();
    EXPECT_EQ(rig.start(), kStartTunnelUp);
    EXPECT_EQ(rig.ctx.listeners[0].socket.load(), listener);
    // The directory holds one endpoint, so a start that opened its listeners again would show up
    // as a second listener here or as a changed descriptor above.
    EXPECT_LT(rig.ctx.listeners[1].socket.load(), 0);
    EXPECT_EQ(rig.ctx.managerRunning.load(), 1u);
    EXPECT_EQ(rig.ctx.statsRunning.load(), 1u);
    EXPECT_TRUE(echoOnce(testAddress(5), port, "again"));
}

TEST(QuvsdkStart, ResultCodes)
{
    {
        SCOPED_TRACE("bad configuration: 300, nothing asked of the network");
        Rig rig({});
        testing::internal::CaptureStdout();
        EXPECT_EQ(startTunnel(rig.ctx, nullptr), kStartBadConfig);
        EXPECT_EQ(startTunnel(rig.ctx, "Dorshort"), kStartBadConfig);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(rig.api->acceptedCount(), 0);
    }
    {
        SCOPED_TRACE("service flag 0: 303 and no worker");
        Rig rig({}, {}, 0);
        EXPECT_EQ(rig.start(), kStartServiceFlag);
        EXPECT_EQ(rig.ctx.liveThreads.load(), 0);
    }
    {
        SCOPED_TRACE("no endpoints and the tunnel up: 200");
        Rig rig({});
        StopAtEnd stop{rig.ctx};
        EXPECT_EQ(rig.start(), kStartTunnelUp);
    }
    {
        SCOPED_TRACE("a non-loopback endpoint: 202, the others served");
        const uint16_t a = freePort(testAddress(5));
        const uint16_t b = freePort(testAddress(6));
        Rig rig({endpoint(testAddress(5), a), endpoint(tunnel_fake::parseAddress("10.1.2.3"), a),
                 endpoint(testAddress(6), b), endpoint(testAddress(7), 0)});
        StopAtEnd stop{rig.ctx};
        // One endpoint that cannot be opened decides the result, yet the one listed after it must
        // still echo.
        EXPECT_EQ(rig.start(), kStartEndpointFailed);
        EXPECT_TRUE(echoOnce(testAddress(5), a, "one"));
        EXPECT_TRUE(echoOnce(testAddress(6), b, "two"));
    }
}

TEST(QuvsdkStart, TwoCallersAreSerialised)
{
    Rig rig({});
    StopAtEnd stop{rig.ctx};
    int32_t r1 = 0, r2 = 0;
    testing::internal::CaptureStdout();
    std::thread t1([&] { r1 = startTunnel(rig.ctx, rig.config.c_str()); });
    std::thread t2([&] { r2 = startTunnel(rig.ctx, rig.config.c_str()); });
    t1.join();
    t2.join();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(r1, kStartTunnelUp);
    EXPECT_EQ(r2, kStartTunnelUp);
    // Each call fetched its own directory, one after the other.
    EXPECT_EQ(rig.api->packets().size() >= 2u, true);
}

// Eight programs each send 1 MiB through one endpoint and read it back, while
// the node drops the tunnel once mid-transfer: the resume resends what it missed.
TEST(QuvsdkStart, EightClientsThroughADroppedTunnel)
{
    const uint16_t port = freePort(testAddress(5));
    NodeScript node;
    node.dropAfterDataFrames = 700;
    Rig rig({endpoint(testAddress(5), port)}, node);
    StopAtEnd stop{rig.ctx};
    ASSERT_EQ(rig.start(), kStartTunnelUp);
    constexpr size_t kBytes = 1 << 20;
    std::vector<std::thread> clients;
    // Plain ints rather than vector<bool>, whose neighbouring elements share storage and could not
    // be written from eight threads at once. A client that fails to connect leaves its 0.
    std::vector<int> ok(8, 0);
    for (int c = 0; c < 8; ++c) {
        clients.emplace_back([&, c] {
            // Each client has its own seed, so bytes delivered to the wrong connection would not
            // match what it expects.
            std::mt19937 rng(static_cast<unsigned>(c + 1));
            std::vector<uint8_t> data(kBytes);
            for (auto& b : data)
                b = static_cast<uint8_t>(rng());
            const int fd = connectTo(testAddress(5), port);
            if (fd < 0)
                return;
            // Writing needs its own thread: a client that sent the whole 1 MiB before reading its
            // echo could fill the buffers in both directions and block.
            std::thread writer([&] {
                size_t sent = 0;
                while (sent < data.size()) {
                    const ssize_t n = ::send(fd, data.data() + sent, std::min<size_t>(16384, data.size() - sent), MSG_NOSIGNAL);
                    if (n <= 0)
                        return;
                    sent += static_cast<size_t>(n);
                }
            });
            std::vector<uint8_t> back;
            back.reserve(kBytes);
            uint8_t buf[65536];
            while (back.size() < kBytes) {
                struct pollfd p {fd, POLLIN, 0};
                if (::poll(&p, 1, kHangGuardMs) <= 0)
                    break;
                const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                back.insert(back.end(), buf, buf + n);
            }
            // Joined before the close, so the writer cannot send on a descriptor number that is
            // closed and perhaps already reused.
            writer.join();
            ::close(fd);
            ok[static_cast<size_t>(c)] = back == data ? 1 : 0;
        });
    }
    for (auto& t : clients)
        t.join();
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(ok[static_cast<size_t>(c)], 1) << "client " << c;
    const auto ev = rig.node->events();
    // Shows that the transfer really went through a drop; without it, matching data would prove
    // nothing about the resume.
    EXPECT_EQ(ev.drops, 1);
    // 8 x 1048576 = 8388608 exactly: frames resent after the resume must not be echoed twice, and
    // none may be lost.
    EXPECT_EQ(ev.echoedBytes, 8u * kBytes);
}

// A resume the node refuses resets the session and shuts every relayed
// connection down.
TEST(QuvsdkStart, RefusedResumeShutsRelaysDown)
{
    const uint16_t port = freePort(testAddress(5));
    NodeScript node;
    node.dropAfterDataFrames = 2;
    node.resumeStatus = 410;
    Rig rig({endpoint(testAddress(5), port)}, node);
    StopAtEnd stop{rig.ctx};
    ASSERT_EQ(rig.start(), kStartTunnelUp);
    const int fd = connectTo(testAddress(5), port);
    ASSERT_GE(fd, 0);
    ::send(fd, "a", 1, MSG_NOSIGNAL);
    ::send(fd, "b", 1, MSG_NOSIGNAL);
    char buf[16];
    // Starts above 0 so that a poll timeout leaves it positive and the check below fails. Echoed
    // bytes may come before the close and are thrown away; the end wanted is an orderly 0, not the
    // -1 of a reset.
    ssize_t n = 1;
    while (n > 0) {
        struct pollfd p {fd, POLLIN, 0};
        if (::poll(&p, 1, kHangGuardMs) <= 0)
            break;
        n = ::recv(fd, buf, sizeof buf, 0);
    }
    EXPECT_EQ(n, 0) << "the relayed connection is closed";
    ::close(fd);
    EXPECT_EQ(rig.node->events().drops, 1);
}

// A server in the node's place that closes every connection at once and notes
// when each one came.
class RefusingNode : public tunnel_fake::FakeServer {
public:
    // Stops here because m_times, the mutex and this serve() are gone once the derived part is
    // destroyed, and a connection still being served would touch them.
    ~RefusingNode() override { stop(); }
    std::vector<uint64_t> times() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_times;
    }

protected:
    void serve(tunnel_fake::FakeConnection&) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_times.push_back(msClock());
    }

private:
    mutable std::mutex m_mutex;
    std::vector<uint64_t> m_times;
};

// The tunnel breaks and from then on every node refuses at once: the resume
// tries (a connect thread per node address each) follow each other at a pace,
// not every millisecond.
TEST(QuvsdkStart, ResumeTriesArePacedWhenEveryNodeRefuses)
{
    const uint16_t port = freePort(testAddress(5));
    Rig rig({endpoint(testAddress(5), port)});
    StopAtEnd stop{rig.ctx};
    ASSERT_EQ(rig.start(), kStartTunnelUp);
    tunnel_test::ScaledClock fast(2);
    // Read before the stop: the context goes on dialling this address and port, so the refuser
    // must listen exactly there.
    const uint32_t address = rig.node->address();
    const uint16_t nodePort = rig.node->port();
    rig.node->stop();
    RefusingNode refuser;
    ASSERT_TRUE(refuser.start(address, nodePort));
    tunnel_test::waitUntil([&] { return refuser.times().size() >= 5; });
    const auto times = refuser.times();
    ASSERT_GE(times.size(), 5u);
    // Four pauses of 500 ms; the slack covers a late first or last connect on
    // a busy machine.
    EXPECT_GE(times[4] - times[0], 1500u);
}

}  // namespace
