/*
 * Checks the listener table, the number of accept threads and the draining of waiting connections
 * with real loopback sockets. Ports are derived from the process id, which makes clashes between
 * test runs in parallel less likely. StopAtEnd is declared after each context, so it is destroyed
 * first, while the context still exists.
 */
#include "tunnel/Listeners.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "testing/tunnel/TunnelFakes.h"
#include "tunnel/TunnelCore.h"
#include "testing/tunnel/TunnelTestSupport.h"

namespace {

using namespace tunnel;
using tunnel_fake::testAddress;
using tunnel_test::aimAt;
using tunnel_test::StopAtEnd;

TEST(Listeners, OpenRules)
{
    TunnelContext ctx;
    StopAtEnd stop{ctx};
    const uint16_t port = htons(static_cast<uint16_t>(20000 + ::getpid() % 20000));
    // A non-loopback address, address 0 and port 0 are refused before the table is touched, so the
    // first valid endpoint still gets entry 0.
    EXPECT_EQ(openListener(ctx, tunnel_fake::parseAddress("10.0.0.1"), port), 0);
    EXPECT_EQ(openListener(ctx, 0, port), 0);
    EXPECT_EQ(openListener(ctx, testAddress(5), 0), 0);
    EXPECT_EQ(openListener(ctx, testAddress(5), port), 1);
    EXPECT_EQ(openListener(ctx, testAddress(5), port), 1);  // the same endpoint again: no second socket
    EXPECT_LT(ctx.listeners[1].socket.load(), 0);
    // An endpoint that cannot be bound keeps its entry for the next new endpoint.
    const int blocker = ::socket(AF_INET, SOCK_STREAM, 0);
    // A plain socket occupies the endpoint first, which forces the bind inside openListener to
    // fail.
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = testAddress(6);
    sa.sin_port = port;
    ASSERT_EQ(::bind(blocker, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    ASSERT_EQ(::listen(blocker, 1), 0);
    EXPECT_EQ(openListener(ctx, testAddress(6), port), 0);
    // The failed endpoint leaves its address in entry 1 but no open socket, so the next new
    // endpoint takes the same entry and overwrites it.
    EXPECT_EQ(ctx.listeners[1].netAddress, testAddress(6));
    EXPECT_EQ(openListener(ctx, testAddress(7), port), 1);
    EXPECT_EQ(ctx.listeners[1].netAddress, testAddress(7));
    ::close(blocker);
}

TEST(Listeners, AcceptThreadsPerGroupOf64)
{
    // 64 listeners fill exactly one group, and the 65th is the first entry of a second group and
    // needs its own thread.
    for (int endpoints : {64, 65}) {
        TunnelContext ctx;
        StopAtEnd stop{ctx};
        // Steps of 100 leave room for 65 consecutive ports, and the highest possible one, 49900 +
        // 64, still fits in 16 bits.
        const uint16_t base = static_cast<uint16_t>(30000 + (::getpid() % 200) * 100);
        for (int i = 0; i < endpoints; ++i)
            ASSERT_EQ(openListener(ctx, testAddress(9), htons(static_cast<uint16_t>(base + i))), 1) << i;
        ASSERT_EQ(startAcceptThreads(ctx), 1);
        int threads = 0;
        for (const ListenerEntry& e : ctx.listeners)
            threads += e.acceptThread.load() != 0;
        EXPECT_EQ(threads, endpoints == 64 ? 1 : 2);
        EXPECT_EQ(ctx.liveThreads.load(), threads);
    }
}

// Ten connections waiting before the accept thread starts are all taken (and,
// with a relay limit of 0, closed at once).
TEST(Listeners, PendingConnectionsAreAllAccepted)
{
    TunnelContext ctx;
    StopAtEnd stop{ctx};
    aimAt(ctx, {}, 1);
    const uint16_t port = htons(static_cast<uint16_t>(21000 + ::getpid() % 20000));
    ASSERT_EQ(openListener(ctx, testAddress(8), port), 1);
    std::vector<int> clients;
    for (int i = 0; i < 10; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = testAddress(8);
        sa.sin_port = port;
        // The kernel completes these connects from the listen backlog, which at 30 is larger than
        // the ten clients, so no accept is needed yet.
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
        clients.push_back(fd);
    }
    ASSERT_EQ(startAcceptThreads(ctx), 1);
    for (int fd : clients) {
        char b;
        // A closed connection makes recv return 0, whereas one that nobody accepted would time out
        // after 5 seconds with -1 and fail the check.
        struct timeval tv {5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        EXPECT_EQ(::recv(fd, &b, 1, 0), 0);
        ::close(fd);
    }
}

}  // namespace
