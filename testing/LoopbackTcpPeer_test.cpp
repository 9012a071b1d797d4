/*
 * Runs the scripted loopback server against a small blocking client over real sockets, and checks
 * both what the client sees and what the peer recorded. Each test sets its script or handler
 * before start(), connects to port() and exchanges bytes. It then calls waitDone() before it reads
 * errors or received bytes, so that the peer's thread is through with the connection. The timing
 * tests measure how long the peer takes against a lower or upper bound.
 */
#include "testing/LoopbackTcpPeer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// A plain blocking POSIX client with receive time-outs.
class Client {
public:
    // A failed connect is kept as a result instead of failing the test here, so a refused port can
    // be checked in the same way as an accepted one.
    explicit Client(uint16_t port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Two seconds without data make recv() fail with EAGAIN, so a silent peer cannot hang the
        // test.
        struct timeval tv {2, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        struct sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_rc = ::connect(m_fd, reinterpret_cast<struct sockaddr*>(&addr), sizeof addr);
        // errno is saved at once, since a later call could overwrite it.
        m_errno = m_rc == 0 ? 0 : errno;
    }
    ~Client()
    {
        // close() sets m_fd to -1, so a client closed by hand does not close the descriptor twice.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool connected() const { return m_rc == 0; }
    int error() const { return m_errno; }
    // MSG_NOSIGNAL turns a write to a closed connection into an error; SIGPIPE would end the whole
    // test process. A failed ASSERT_EQ returns from this method only, and the calling test goes
    // on.
    void send(const std::string& s) { ASSERT_EQ(::send(m_fd, s.data(), s.size(), MSG_NOSIGNAL), (ssize_t)s.size()); }
    // Reads until n bytes or EOF/time-out.
    std::string recv(size_t n)
    {
        std::string out;
        char buf[4096];
        while (out.size() < n) {
            // Asks for no more than is still missing, so bytes past n stay in the socket for the
            // next recv() or probe().
            const ssize_t got = ::recv(m_fd, buf, std::min(sizeof buf, n - out.size()), 0);
            if (got <= 0)
                break;
            out.append(buf, (size_t)got);
        }
        return out;
    }
    // 0 = EOF, -1 = error (reset), 1 = data, -2 = time-out.
    int probe()
    {
        char c;
        // Takes the byte out of the stream: after a result of 1 it is gone for a later recv().
        const ssize_t got = ::recv(m_fd, &c, 1, 0);
        if (got == 0)
            return 0;
        if (got > 0)
            return 1;
        // An expired SO_RCVTIMEO gives EAGAIN or EWOULDBLOCK; other errors, such as ECONNRESET,
        // count as -1.
        return (errno == EAGAIN || errno == EWOULDBLOCK) ? -2 : -1;
    }
    void close()
    {
        ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
    int m_rc = -1;
    int m_errno = 0;
};

TEST(LoopbackTcpPeer, ScriptedExchange)
{
    zrtest::LoopbackTcpPeer peer;
    // The explicit length of 7 keeps the NUL and 0xff bytes in the reply; built from the literal
    // alone, the string would end after WORLD.
    peer.setScript(zrtest::LoopbackTcpPeer::Script()
                       .expect("HELLO")
                       .send(std::string("WORLD\0\xff", 7))
                       .expectBytes(3)
                       .send("BYE")
                       .expectClosed());
    ASSERT_TRUE(peer.start());
    ASSERT_NE(peer.port(), 0);
    EXPECT_EQ(peer.host(), "127.0.0.1");

    Client c(peer.port());
    ASSERT_TRUE(c.connected());
    c.send("HELLO");
    EXPECT_EQ(c.recv(7), std::string("WORLD\0\xff", 7));
    c.send("abc");
    EXPECT_EQ(c.recv(3), "BYE");
    // The last step waits for this end of stream; without the close it would wait out its
    // time-out.
    c.close();
    ASSERT_TRUE(peer.waitDone());
    EXPECT_TRUE(peer.ok()) << ::testing::PrintToString(peer.errors());
    // Both reads land in one record per connection: HELLO and then abc.
    EXPECT_EQ(peer.received(0), "HELLOabc");
    EXPECT_EQ(peer.acceptedCount(), 1);
    EXPECT_FALSE(peer.start());  // one run per peer
}

TEST(LoopbackTcpPeer, MismatchIsReportedAndConnectionClosed)
{
    zrtest::LoopbackTcpPeer peer;
    peer.setScript(zrtest::LoopbackTcpPeer::Script().expect("PING").send("never"));
    ASSERT_TRUE(peer.start());
    Client c(peer.port());
    ASSERT_TRUE(c.connected());
    // As long as PING, so the step gets its four bytes and fails on their content, not on time.
    c.send("PONG");
    EXPECT_EQ(c.probe(), 0);  // closed without the reply
    ASSERT_TRUE(peer.waitDone());
    ASSERT_EQ(peer.errors().size(), 1u);
    EXPECT_NE(peer.errors()[0].find("connection 0 step 0"), std::string::npos);
    EXPECT_NE(peer.errors()[0].find("50494e47"), std::string::npos);  // "PING" in hex
    EXPECT_EQ(peer.received(0), "PONG");
}

TEST(LoopbackTcpPeer, ExpectTimesOutWithinItsBound)
{
    zrtest::LoopbackTcpPeer peer;
    peer.setScript(zrtest::LoopbackTcpPeer::Script().expect("DATA", 150));
    ASSERT_TRUE(peer.start());
    Client c(peer.port());
    ASSERT_TRUE(c.connected());
    // The peer may start its 150 ms slightly before this point, hence the lower bound of 100. The
    // upper bound of 1500 lies below the default step time-out of 2000, so an ignored argument
    // would show.
    const auto t0 = Clock::now();
    ASSERT_TRUE(peer.waitDone());
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
    EXPECT_GE(ms, 100);
    EXPECT_LT(ms, 1500);
    EXPECT_EQ(peer.errors().size(), 1u);
    EXPECT_EQ(c.probe(), 0);
}

TEST(LoopbackTcpPeer, RefuseModeRefusesConnects)
{
    zrtest::LoopbackTcpPeer peer;
    ASSERT_TRUE(peer.startRefusing());
    ASSERT_NE(peer.port(), 0);
    Client c(peer.port());
    EXPECT_FALSE(c.connected());
    EXPECT_EQ(c.error(), ECONNREFUSED);
    // No thread runs in refuse mode, so the wait has to succeed even with 10 ms.
    EXPECT_TRUE(peer.waitDone(10));
    EXPECT_EQ(peer.acceptedCount(), 0);
    EXPECT_FALSE(peer.start());
}

TEST(LoopbackTcpPeer, PerConnectionScriptsAndCount)
{
    zrtest::LoopbackTcpPeer::Options options;
    options.maxConnections = 2;
    zrtest::LoopbackTcpPeer peer(options);
    peer.setScript(zrtest::LoopbackTcpPeer::Script().send("common"));
    // Indices count from 0: the first connection has no script of its own and gets the common one,
    // the second gets this one.
    peer.setScript(1, zrtest::LoopbackTcpPeer::Script().send("second").close());
    ASSERT_TRUE(peer.start());
    {
        // The first client is finished before the second connects, which fixes the indices: a is 0
        // and b is 1.
        Client a(peer.port());
        EXPECT_EQ(a.recv(6), "common");
        // End of stream although the common script has no close step: the peer closes when the
        // steps run out.
        EXPECT_EQ(a.probe(), 0);
    }
    {
        Client b(peer.port());
        EXPECT_EQ(b.recv(6), "second");
        EXPECT_EQ(b.probe(), 0);
    }
    // Lets the peer end its run first, so the third connect does not race with the peer's thread.
    ASSERT_TRUE(peer.waitDone());
    EXPECT_EQ(peer.acceptedCount(), 2);
    // The peer stops accepting after its count: a third client is refused.
    Client c(peer.port());
    EXPECT_FALSE(c.connected());
    EXPECT_EQ(c.error(), ECONNREFUSED);
    EXPECT_TRUE(peer.ok());
}

TEST(LoopbackTcpPeer, HandlerSeesTheConnection)
{
    zrtest::LoopbackTcpPeer peer;
    peer.setHandler([](zrtest::TcpConnection& conn) {
        std::string header;
        if (!conn.readExact(2, header))
            return;
        // The length is 16 bits, low byte first: 03 00 gives 3 | (0 << 8) = 3, the size of abc.
        // The casts keep a byte of 0x80 or more from turning negative.
        const size_t len = static_cast<unsigned char>(header[0]) | (static_cast<unsigned char>(header[1]) << 8);
        std::string body;
        if (!conn.readExact(len, body))
            return;
        conn.write("got:" + body);
        conn.reset();
    });
    ASSERT_TRUE(peer.start());
    Client c(peer.port());
    // The length of 2 keeps the zero byte of the header, which would otherwise end the string.
    c.send(std::string("\x03\x00", 2) + "abc");
    EXPECT_EQ(c.recv(7), "got:abc");
    EXPECT_EQ(c.probe(), -1);  // reset, not an orderly close
    ASSERT_TRUE(peer.waitDone());
    EXPECT_EQ(peer.received(0), std::string("\x03\x00", 2) + "abc");
}

// The step alone would wait twice the hang guard: only the deadline ends the
// peer within the wait's hang guard.
constexpr int kPastTheHangGuardMs = static_cast<int>(2 * zrtest::kHangGuard.count());

TEST(LoopbackTcpPeer, DeadlineBoundsAPeerNobodyTalksTo)
{
    zrtest::LoopbackTcpPeer::Options options;
    // The client connects but sends nothing, so no data can end the step before these 200 ms do.
    options.deadlineMs = 200;
    zrtest::LoopbackTcpPeer peer(options);
    peer.setScript(zrtest::LoopbackTcpPeer::Script().expect("x", kPastTheHangGuardMs));
    ASSERT_TRUE(peer.start());
    Client c(peer.port());
    ASSERT_TRUE(c.connected());
    EXPECT_TRUE(peer.waitDone());
}

TEST(LoopbackTcpPeer, StopWithAClientStillConnectedIsQuick)
{
    const auto t0 = Clock::now();
    {
        zrtest::LoopbackTcpPeer peer;
        peer.setScript(zrtest::LoopbackTcpPeer::Script().pause(kPastTheHangGuardMs));
        ASSERT_TRUE(peer.start());
        Client c(peer.port());
        ASSERT_TRUE(c.connected());
        // Gives the peer's thread time to accept and enter the pause, so its destructor has to cut
        // a running step short.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    // A stop that waited out the pause would take twice as long.
    EXPECT_LT(Clock::now() - t0, zrtest::kHangGuard);
}

}  // namespace
