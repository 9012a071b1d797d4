#include "tunnel/Relay.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "testing/tunnel/TunnelFakes.h"
#include "tunnel/Listeners.h"
#include "tunnel/Stats.h"
#include "tunnel/TunnelCore.h"
#include "tunnel/TunnelStream.h"
#include "testing/tunnel/TunnelTestSupport.h"

namespace {

using namespace tunnel;
using tunnel_fake::testAddress;
using tunnel_test::aimAt;
using tunnel_test::ScaledClock;
using tunnel_test::StopAtEnd;
using tunnel_test::waitUntil;

// Messages the relay queued for the tunnel so far.
std::vector<std::vector<uint8_t>> queued(TunnelContext& ctx)
{
    std::vector<std::vector<uint8_t>> out;
    std::vector<uint8_t> m;
    while (takeTunnelMessage(ctx, m))
        out.push_back(m);
    return out;
}

// A slot taken for one end of a socket pair; the other end plays the local program.
struct LocalPair {
    explicit LocalPair(TunnelContext& c) : ctx(c)
    {
        int sv[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, sv), 0);
        program = sv[1];
        handle = takeRelaySlot(ctx, sv[0]);
    }
    ~LocalPair() { ::close(program); }
    RelaySlot& slot() { return ctx.relays.slots[handle & 0xFFFF]; }
    // True when the local end was shut down (the program reads EOF).
    bool shutDown()
    {
        uint8_t b;
        return ::recv(program, &b, 1, MSG_DONTWAIT | MSG_PEEK) == 0;
    }
    TunnelContext& ctx;
    int program = -1;
    uint32_t handle = 0;
};

std::vector<uint8_t> dataMessage(uint32_t receiver, size_t payload)
{
    std::vector<uint8_t> m(payload + 5, 0x61);
    m[0] = kRelayData;
    putU32(m.data() + 1, receiver);
    return m;
}

std::vector<uint8_t> connectReply(uint32_t handle, uint32_t status, uint32_t remote)
{
    std::vector<uint8_t> m(kRelayConnectReplySize, 0);
    m[0] = kRelayConnect;
    putU32(m.data() + 1, handle);
    putU32(m.data() + 5, status);
    putU32(m.data() + 9, remote);
    return m;
}

TEST(Relay, HandlesUseGenerationsFromOne)
{
    TunnelContext ctx;
    LocalPair a(ctx);
    EXPECT_EQ(a.handle, 0x10000u);
    releaseRelaySlot(ctx, a.handle);
    LocalPair b(ctx);
    EXPECT_EQ(b.handle, 0x20000u);
    ctx.relays.generation[1] = 0xFFFF;
    LocalPair c(ctx);
    EXPECT_EQ(c.handle, 0xFFFF0001u);
    releaseRelaySlot(ctx, c.handle);  // wraps to 0, skipped at the next take
    LocalPair d(ctx);
    EXPECT_EQ(d.handle, 0x10001u);
}

TEST(Relay, DispatchTable)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> (*message)(uint32_t handle);
        bool shutDown;
    } cases[] = {
        {"connect reply 200 with an id", [](uint32_t h) { return connectReply(h, 200, 77); }, false},
        {"connect reply with remote id 0", [](uint32_t h) { return connectReply(h, 200, 0); }, true},
        {"connect reply refused", [](uint32_t h) { return connectReply(h, 404, 77); }, true},
        {"data with 4096 bytes", [](uint32_t h) { return dataMessage(h, 4096); }, false},
        {"data with 4097 bytes", [](uint32_t h) { return dataMessage(h, 4097); }, true},
        {"window ack of 8 bytes", [](uint32_t h) { return buildRelayShort(kRelayWindowAck, h, 1); }, false},
        {"unknown type", [](uint32_t h) { auto m = buildRelayShort(kRelayWindowAck, h, 1); m[0] = 7; return m; }, true},
        {"close of 10 bytes", [](uint32_t h) { auto m = buildRelayShort(kRelayClose, h, 1); m.push_back(0); return m; }, true},
    };
    for (const Case& c : cases) {
        TunnelContext ctx;
        LocalPair p(ctx);
        const auto m = c.message(p.handle);
        relayDispatch(ctx, m.data(), m.size());
        EXPECT_EQ(p.shutDown(), c.shutDown) << c.name;
    }
}

TEST(Relay, StaleConnectReplyIsAnsweredWithClose500)
{
    TunnelContext ctx;
    uint32_t stale = 0;
    {
        LocalPair p(ctx);
        stale = p.handle;
        releaseRelaySlot(ctx, p.handle);
    }
    LocalPair fresh(ctx);
    ASSERT_NE(fresh.handle, stale);
    const auto reply = connectReply(stale, 200, 55);
    relayDispatch(ctx, reply.data(), reply.size());
    const auto out = queued(ctx);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], buildRelayShort(kRelayClose, stale, 500));
    EXPECT_FALSE(fresh.shutDown());
    // Other messages for a stale handle are ignored; short bodies too.
    const auto data = dataMessage(stale, 10);
    relayDispatch(ctx, data.data(), data.size());
    relayDispatch(ctx, data.data(), 4);
    EXPECT_TRUE(queued(ctx).empty());
}

TEST(Relay, FirstCloseCodeStays)
{
    TunnelContext ctx;
    LocalPair p(ctx);
    p.slot().closeCode.store(kCloseLocalClosed);
    p.slot().remoteId.store(9);
    const auto close = buildRelayShort(kRelayClose, p.handle, 0);
    relayDispatch(ctx, close.data(), close.size());
    EXPECT_EQ(p.slot().closeCode.load(), kCloseLocalClosed);
    EXPECT_EQ(p.slot().remoteId.load(), 0u);
    LocalPair q(ctx);
    relayDispatch(ctx, buildRelayShort(kRelayClose, q.handle, 0).data(), kRelayShortSize);
    EXPECT_EQ(q.slot().closeCode.load(), kCloseByNode);
    // A released slot with a remote id tells the node, with its code.
    q.slot().remoteId.store(33);
    releaseRelaySlot(ctx, q.handle);
    const auto out = queued(ctx);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], buildRelayShort(kRelayClose, 33, kCloseByNode));
}

TEST(Relay, ReceiveRingOverflowShutsDown)
{
    TunnelContext ctx;
    LocalPair p(ctx);
    for (int i = 0; i < 256; ++i) {
        const auto m = dataMessage(p.handle, 1);
        relayDispatch(ctx, m.data(), m.size());
    }
    EXPECT_FALSE(p.shutDown());
    const auto m = dataMessage(p.handle, 1);
    relayDispatch(ctx, m.data(), m.size());
    EXPECT_TRUE(p.shutDown());
}

TEST(Relay, WindowAckReleasesDownward)
{
    TunnelContext ctx;
    LocalPair p(ctx);
    for (uint32_t s = 0; s < 10; ++s) {
        p.slot().window[s].sequence = s;
        p.slot().window[s].inUse.store(1);
    }
    relayDispatch(ctx, buildRelayShort(kRelayWindowAck, p.handle, 6).data(), kRelayShortSize);
    for (uint32_t s = 0; s < 10; ++s)
        EXPECT_EQ(p.slot().window[s].inUse.load(), s <= 6 ? 0 : 1) << s;
}

TEST(Relay, ConnectRequestLayout)
{
    ClientIdentity id;
    id.appId1 = 7;
    id.appId2 = 9;
    id.volumeSerial = 0x01020304;
    const uint8_t mac[6] = {1, 2, 3, 4, 5, 6};
    std::memcpy(id.hardwareAddress, mac, 6);
    std::memcpy(id.programDigest, "0123456789abcdef0123456789abcdef", 32);
    const auto m = buildConnectRequest(id, 0x10002, htons(40000), tunnel_fake::parseAddress("127.0.0.5"), htons(7001), 99);
    ASSERT_EQ(m.size(), 131u);
    EXPECT_EQ(m[0], 1);
    EXPECT_EQ(getU32(m.data() + 1), 0x10002u);
    EXPECT_EQ(getU32(m.data() + 5), 7u);
    EXPECT_EQ(getU32(m.data() + 9), 9u);
    EXPECT_EQ(getU32(m.data() + 21), 1u);
    EXPECT_EQ(getU32(m.data() + 25), 0x01020304u);
    EXPECT_EQ(m[33], 1);
    EXPECT_EQ(m[38], 6);
    EXPECT_EQ(m[51], 40000 >> 8);  // network byte order
    EXPECT_EQ(m[53], 127);
    EXPECT_EQ(m[56], 5);
    EXPECT_EQ(m[57], 7001 >> 8);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.data() + 91), 8), "20250214");
    EXPECT_EQ(getU64(m.data() + 123), 99u);
}

// A relayed connection end to end inside the library: connect request out,
// reply in, data both ways, window ack at 32 writes, close codes.
TEST(Relay, ConnectionThreadRelays)
{
    TunnelContext ctx;
    StopAtEnd stop{ctx};
    aimAt(ctx, {}, 1);
    auto dir = std::make_shared<ServiceDirectory>();
    dir->relayLimit = 5;
    ctx.serviceDirectory.set(dir);
    // A real TCP connection (the relay reads its addresses).

    int lfd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = testAddress(5);
    ASSERT_EQ(::bind(lfd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    ASSERT_EQ(::listen(lfd, 4), 0);
    socklen_t len = sizeof sa;
    ::getsockname(lfd, reinterpret_cast<sockaddr*>(&sa), &len);
    const int program = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(::connect(program, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    const int accepted = ::accept(lfd, nullptr, nullptr);
    ::close(lfd);
    ASSERT_TRUE(setupAcceptedSocket(accepted));
    ASSERT_TRUE(startWorker(ctx, [&ctx, accepted] { connectionThread(ctx, accepted); }));

    auto waitQueued = [&](size_t n) {
        std::vector<std::vector<uint8_t>> got;
        waitUntil([&] {
            auto more = queued(ctx);
            got.insert(got.end(), more.begin(), more.end());
            return got.size() >= n;
        });
        return got;
    };
    auto request = waitQueued(1);
    ASSERT_EQ(request.size(), 1u);
    ASSERT_EQ(request[0].size(), 131u);
    const uint32_t handle = getU32(request[0].data() + 1);
    EXPECT_EQ(getNet32(request[0].data() + 53), testAddress(5));
    EXPECT_EQ(ctx.traffic.activeConnections.load(), 1);
    relayDispatch(ctx, connectReply(handle, 200, 4242).data(), kRelayConnectReplySize);

    // Upstream: bytes from the program become data messages for remote id 4242.
    ASSERT_EQ(::send(program, "hello", 5, 0), 5);
    auto up = waitQueued(1);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0][0], kRelayData);
    EXPECT_EQ(getU32(up[0].data() + 1), 4242u);
    EXPECT_EQ(std::string(up[0].begin() + 5, up[0].end()), "hello");

    // Downstream: 32 messages written to the program queue a window ack of 31.
    for (int i = 0; i < 32; ++i) {
        auto m = dataMessage(handle, 3);
        relayDispatch(ctx, m.data(), m.size());
    }
    auto acks = waitQueued(1);
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_EQ(acks[0], buildRelayShort(kRelayWindowAck, 4242, 31));
    std::string got;
    char buf[256];
    while (got.size() < 96) {
        const ssize_t n = ::recv(program, buf, sizeof buf, 0);
        ASSERT_GT(n, 0);
        got.append(buf, static_cast<size_t>(n));
    }
    EXPECT_EQ(got, std::string(96, 'a'));

    // The program closes: code 501, and a close message with it goes to the node.
    ::close(program);
    auto closing = waitQueued(1);
    ASSERT_EQ(closing.size(), 1u);
    EXPECT_EQ(closing[0], buildRelayShort(kRelayClose, 4242, kCloseLocalClosed));
    waitUntil([&] { return ctx.traffic.activeConnections.load() == 0; });
    EXPECT_EQ(ctx.traffic.activeConnections.load(), 0);
    EXPECT_EQ(ctx.traffic.upstreamMessages.load(), 1);
    EXPECT_EQ(ctx.traffic.downstreamMessages.load(), 32);
    EXPECT_EQ(ctx.traffic.totalBytes.load(), 5u + 96u);
}

TEST(Relay, LimitsCloseAcceptedConnectionsAtOnce)
{
    struct Case {
        int32_t limit;
        int preTaken;      // slots already busy
        bool relayed;
    } cases[] = {{0, 0, false}, {200, 100, false}, {1, 0, true}};
    for (const Case& c : cases) {
        TunnelContext ctx;
        StopAtEnd stop{ctx};
        aimAt(ctx, {}, 1);
        auto dir = std::make_shared<ServiceDirectory>();
        dir->relayLimit = c.limit;
        ctx.serviceDirectory.set(dir);
        std::vector<std::unique_ptr<LocalPair>> busy;
        for (int i = 0; i < c.preTaken; ++i)
            busy.push_back(std::make_unique<LocalPair>(ctx));
        int sv[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, sv), 0);
        ASSERT_TRUE(startWorker(ctx, [&ctx, fd = sv[0]] { connectionThread(ctx, fd); }));
        // A refused connection is closed at once: the program reads EOF; a
        // relayed one asks the node for its connection instead.
        uint8_t b;
        ssize_t r = -1;
        bool requested = false;
        ASSERT_TRUE(waitUntil([&] {
            r = ::recv(sv[1], &b, 1, MSG_DONTWAIT);
            for (const auto& m : queued(ctx))
                requested = requested || m.size() == kRelayConnectRequestSize;
            return r == 0 || requested;
        }));
        EXPECT_EQ(r == 0, !c.relayed) << c.limit << "/" << c.preTaken;
        EXPECT_EQ(requested, c.relayed) << c.limit << "/" << c.preTaken;
        ::close(sv[1]);
        for (auto& p : busy)
            releaseRelaySlot(ctx, p->handle);
    }
}

// Local programs connected over loopback TCP to relayed connections whose
// connection threads run; the test plays the tunnel (queue and dispatch).
struct LoopbackPrograms {
    struct Program {
        int fd = -1;
        uint32_t handle = 0;
    };
    explicit LoopbackPrograms(TunnelContext& c) : ctx(c)
    {
        aimAt(ctx, {}, 1);
        auto dir = std::make_shared<ServiceDirectory>();
        dir->relayLimit = 5;
        ctx.serviceDirectory.set(dir);
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = testAddress(5);
        EXPECT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(listener, 4), 0);
        socklen_t len = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &len);
    }
    ~LoopbackPrograms()
    {
        ::close(listener);
        for (const Program& p : programs)
            drop(p);
    }
    // The program closes; with data unread its end resets the connection.
    void drop(const Program& p)
    {
        for (Program& q : programs) {
            if (q.fd == p.fd && q.fd >= 0) {
                ::close(q.fd);
                q.fd = -1;
            }
        }
    }
    // A program connected and relayed to remote id `remote`; a nonzero
    // receive buffer makes a small one (a program that reads little).
    Program connect(uint32_t remote, int receiveBuffer = 0)
    {
        Program p;
        p.fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (receiveBuffer > 0)
            ::setsockopt(p.fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        programs.push_back(p);
        if (::connect(p.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return p;
        const int accepted = ::accept(listener, nullptr, nullptr);
        TunnelContext& c = ctx;
        if (!setupAcceptedSocket(accepted) || !startWorker(c, [&c, accepted] { connectionThread(c, accepted); }))
            return p;
        waitUntil([&] {
            for (const auto& m : queued(ctx)) {
                if (m.size() == kRelayConnectRequestSize)
                    p.handle = getU32(m.data() + 1);
            }
            return p.handle != 0;
        });
        programs.back().handle = p.handle;
        const auto reply = connectReply(p.handle, 200, remote);
        relayDispatch(ctx, reply.data(), reply.size());
        return p;
    }
    // The program's connection lingers on close for longer than the hang
    // guard (the library sets 30 s): a close that holds anything up then shows
    // as a hang, not as a wait a slow machine could also take.
    bool lingerPastTheHangGuard(const Program& p)
    {
        int fd = -1;
        {
            SpinLock lock(ctx.relays.lock);
            if (!relayHandleValid(ctx, p.handle))
                return false;
            fd = ctx.relays.slots[p.handle & 0xFFFF].local->fd;
        }
        struct linger on {};
        on.l_onoff = 1;
        on.l_linger = static_cast<int>(2 * std::chrono::duration_cast<std::chrono::seconds>(zrtest::kHangGuard).count());
        return ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &on, sizeof on) == 0;
    }
    bool valid(uint32_t handle)
    {
        SpinLock lock(ctx.relays.lock);
        return relayHandleValid(ctx, handle);
    }
    // Fills the connection of a program that never reads until data waits
    // unsent in the relay's socket behind the program's closed window.
    bool stall(const Program& p)
    {
        int fd = -1;
        {
            SpinLock lock(ctx.relays.lock);
            if (!relayHandleValid(ctx, p.handle))
                return false;
            fd = ctx.relays.slots[p.handle & 0xFFFF].local->fd;
        }
        for (int i = 0; i < 200; ++i) {
            const auto m = dataMessage(p.handle, kRelayMaxPayload);
            relayDispatch(ctx, m.data(), m.size());
        }
        int unsent = 0;
        return waitUntil([&] {
            ::ioctl(fd, SIOCOUTQ, &unsent);
            return unsent >= 32768;
        });
    }
    TunnelContext& ctx;
    int listener = -1;
    sockaddr_in address{};
    std::vector<Program> programs;
};

// Bytes a program receives (until it has n, the peer closes, or the hang guard).
std::string receive(int fd, size_t n)
{
    std::string got;
    char buf[256];
    while (got.size() < n) {
        struct pollfd p {fd, POLLIN, 0};
        if (::poll(&p, 1, tunnel_test::kHangGuardMs) <= 0)
            break;
        const ssize_t r = ::recv(fd, buf, std::min(sizeof buf, n - got.size()), 0);
        if (r <= 0)
            break;
        got.append(buf, static_cast<size_t>(r));
    }
    return got;
}

// A connection ends while its program has stopped reading: closing its socket
// waits out its linger, and meanwhile the other connections' messages must
// still be dispatched.
TEST(Relay, ALingeringCloseHoldsUpNoOtherConnection)
{
    TunnelContext ctx;
    StopAtEnd stop{ctx};
    LoopbackPrograms programs(ctx);
    const auto stalled = programs.connect(11, 4096);
    const auto flowing = programs.connect(22);
    ASSERT_NE(stalled.handle, 0u);
    ASSERT_NE(flowing.handle, 0u);
    ASSERT_TRUE(programs.stall(stalled));
    ASSERT_TRUE(programs.lingerPastTheHangGuard(stalled));
    // A message the relay cannot take ends the stalled connection.
    const auto bad = dataMessage(stalled.handle, kRelayMaxPayload + 1);
    relayDispatch(ctx, bad.data(), bad.size());
    auto released = std::async(std::launch::async, [&] {
        while (programs.valid(stalled.handle))
            sleepMs(1);
        const auto m = dataMessage(flowing.handle, 4);
        relayDispatch(ctx, m.data(), m.size());
    });
    const bool inTime = released.wait_for(zrtest::kHangGuard) == std::future_status::ready;
    EXPECT_TRUE(inTime) << "the relay table stayed locked while a socket lingered";
    if (inTime) {
        EXPECT_EQ(receive(flowing.fd, 4), "aaaa");
        // The stalled connection's thread is still closing its socket.
        EXPECT_EQ(ctx.traffic.activeConnections.load(), 2);
    }
    // The program goes away with its data unread: the close ends at once.
    programs.drop(stalled);
    released.wait();
    waitUntil([&] { return ctx.traffic.activeConnections.load() == 1; });
    EXPECT_EQ(ctx.traffic.activeConnections.load(), 1);
}

// The node closes a connection whose program neither reads nor closes: once
// nothing could be written for as long as the upstream half waits after a
// close, the connection ends and its slot is free again.
TEST(Relay, NodeCloseEndsAConnectionWhoseProgramStoppedReading)
{
    TunnelContext ctx;
    StopAtEnd stop{ctx};
    LoopbackPrograms programs(ctx);
    const auto stalled = programs.connect(11, 4096);
    ASSERT_NE(stalled.handle, 0u);
    ASSERT_TRUE(programs.stall(stalled));
    {
        ScaledClock fast(10);
        const auto close = buildRelayShort(kRelayClose, stalled.handle, 0);
        relayDispatch(ctx, close.data(), close.size());
        // What the program sends after the close has no receiver at the node.
        ASSERT_EQ(::send(stalled.fd, "late", 4, MSG_NOSIGNAL), 4);
        waitUntil([&] { return !programs.valid(stalled.handle); });
        EXPECT_FALSE(programs.valid(stalled.handle));
    }
    // The node closed first: nothing goes back to it, neither a close nor data.
    for (const auto& m : queued(ctx)) {
        EXPECT_NE(m[0], kRelayClose);
        EXPECT_NE(m[0], kRelayData);
    }
    programs.drop(stalled);
    waitUntil([&] { return ctx.traffic.activeConnections.load() == 0; });
    EXPECT_EQ(ctx.traffic.activeConnections.load(), 0);
}

// Local reads and writes move several messages per call: every message still
// takes a window entry of its own (never more than the window has free), and
// every payload written to the program counts towards the acknowledgements.
TEST(Relay, BlocksOfLocalBytesKeepOneMessagePerWindowEntry)
{
    TunnelContext ctx;
    StopAtEnd stop{ctx};
    LoopbackPrograms programs(ctx);
    const auto program = programs.connect(77);
    ASSERT_NE(program.handle, 0u);
    RelaySlot& slot = ctx.relays.slots[program.handle & 0xFFFF];
    // Only entries 0 and 1 are free: entries 2.. hold messages of another round.
    for (uint32_t i = 2; i < kRelayWindow; ++i) {
        slot.window[i].sequence = 1000 + i;
        slot.window[i].inUse.store(1);
    }
    std::string sent(3 * kRelayMaxPayload + 100, '\0');
    for (size_t i = 0; i < sent.size(); ++i)
        sent[i] = static_cast<char>('a' + (i * 7) % 26);
    ASSERT_EQ(::send(program.fd, sent.data(), sent.size(), 0), static_cast<ssize_t>(sent.size()));

    std::vector<std::vector<uint8_t>> up;
    size_t have = 0;  // payload bytes in `up`
    auto waitUp = [&](size_t payload) {
        waitUntil([&] {
            for (auto& m : queued(ctx)) {
                have += m.size() - 5;
                up.push_back(std::move(m));
            }
            return have >= payload;
        });
    };
    waitUp(2 * kRelayMaxPayload);
    ASSERT_EQ(up.size(), 2u);
    EXPECT_TRUE(queued(ctx).empty());
    EXPECT_EQ(slot.window[0].sequence, 0u);
    EXPECT_EQ(slot.window[1].sequence, 1u);

    for (uint32_t i = 2; i < kRelayWindow; ++i)
        slot.window[i].inUse.store(0);
    const auto ack = buildRelayShort(kRelayWindowAck, program.handle, 1);
    relayDispatch(ctx, ack.data(), ack.size());
    waitUp(sent.size());
    std::string payload;
    for (const auto& m : up) {
        ASSERT_GE(m.size(), 6u);
        EXPECT_LE(m.size() - 5, kRelayMaxPayload);
        EXPECT_EQ(m[0], kRelayData);
        EXPECT_EQ(getU32(m.data() + 1), 77u);
        payload.append(m.begin() + 5, m.end());
    }
    EXPECT_EQ(payload, sent);
    ASSERT_GE(up.size(), 4u);
    for (uint32_t s = 2; s < up.size(); ++s) {
        EXPECT_NE(slot.window[s].inUse.load(), 0);
        EXPECT_EQ(slot.window[s].sequence, s);
        EXPECT_EQ(slot.window[s].length, up[s].size());
    }
    EXPECT_EQ(ctx.traffic.upstreamMessages.load(), static_cast<int32_t>(up.size()));

    // 64 payloads written to the program: acknowledgements of 31 and 63, the
    // bytes in their order.
    std::string expected;
    for (int i = 0; i < 64; ++i) {
        auto m = dataMessage(program.handle, 1000);
        std::fill(m.begin() + 5, m.end(), static_cast<uint8_t>('A' + i % 50));
        expected.append(m.begin() + 5, m.end());
        relayDispatch(ctx, m.data(), m.size());
    }
    EXPECT_EQ(receive(program.fd, expected.size()), expected);
    std::vector<std::vector<uint8_t>> acks;
    waitUntil([&] {
        for (auto& m : queued(ctx))
            acks.push_back(std::move(m));
        return acks.size() >= 2;
    });
    ASSERT_EQ(acks.size(), 2u);
    EXPECT_EQ(acks[0], buildRelayShort(kRelayWindowAck, 77, 31));
    EXPECT_EQ(acks[1], buildRelayShort(kRelayWindowAck, 77, 63));
    EXPECT_EQ(ctx.traffic.downstreamMessages.load(), 64);
}

}  // namespace
