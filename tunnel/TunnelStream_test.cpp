#include "tunnel/TunnelStream.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "tunnel/Relay.h"
#include "tunnel/TunnelCore.h"
#include "testing/tunnel/TunnelTestSupport.h"

namespace {

using namespace tunnel;
using tunnel_fake::testAddress;
using tunnel_test::ScaledClock;
using tunnel_test::StopAtEnd;

// A context whose tunnel socket is one end of a socket pair; the test plays the node.
struct StreamPair {
    StreamPair()
    {
        int sv[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, sv), 0);
        setTunnelSocket(ctx, sv[0]);
        node = sv[1];
        ctx.tunnel.lastReceive = msClock();
    }
    ~StreamPair()
    {
        if (senderStarted)
            EXPECT_TRUE(ctx.stopForTest());
        clearTunnelState(ctx);
        ::close(node);
    }
    // The send thread, which puts out the data and the receive side's
    // acknowledgements and pings.
    void startSender()
    {
        ctx.tunnelEvent = std::make_unique<TunnelEvent>();
        ctx.tunnelEventReady.store(ctx.tunnelEvent.get());
        senderStarted = startWorker(ctx, [this] { tunnelSendThread(ctx); });
        ASSERT_TRUE(senderStarted);
    }
    // Bytes the client sent that the node has not read.
    int unread() const
    {
        int n = 0;
        return ::ioctl(node, FIONREAD, &n) == 0 ? n : -1;
    }
    // The client's frames, read as they come until `done` holds for them (or
    // the hang guard passed).
    using Frames = std::vector<std::vector<uint8_t>>;
    Frames framesUntil(const std::function<bool(const Frames&)>& done)
    {
        const auto end = std::chrono::steady_clock::now() + zrtest::kHangGuard;
        std::vector<uint8_t> bytes;
        Frames out;
        size_t at = 0;
        for (;;) {
            while (at + 3 <= bytes.size()) {
                const size_t len = getU16(bytes.data() + at);
                if (len < 3 || at + len > bytes.size())
                    break;
                out.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                 bytes.begin() + static_cast<std::ptrdiff_t>(at + len));
                at += len;
            }
            if (done(out) || std::chrono::steady_clock::now() > end)
                return out;
            struct pollfd r {node, POLLIN, 0};
            ::poll(&r, 1, 10);
            uint8_t buf[65536];
            const ssize_t n = ::recv(node, buf, sizeof buf, MSG_DONTWAIT);
            if (n > 0)
                bytes.insert(bytes.end(), buf, buf + n);
        }
    }
    Frames framesAtLeast(size_t count)
    {
        return framesUntil([count](const Frames& f) { return f.size() >= count; });
    }
    // Everything the client sent so far.
    std::vector<uint8_t> drain()
    {
        std::vector<uint8_t> out;
        uint8_t buf[65536];
        for (;;) {
            const ssize_t n = ::recv(node, buf, sizeof buf, MSG_DONTWAIT);
            if (n <= 0)
                break;
            out.insert(out.end(), buf, buf + n);
        }
        return out;
    }
    // Splits the client's bytes into frames.
    std::vector<std::vector<uint8_t>> frames()
    {
        const std::vector<uint8_t> bytes = drain();
        std::vector<std::vector<uint8_t>> out;
        size_t at = 0;
        while (at + 3 <= bytes.size()) {
            const size_t len = getU16(bytes.data() + at);
            if (len < 3 || at + len > bytes.size())
                break;
            out.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                             bytes.begin() + static_cast<std::ptrdiff_t>(at + len));
            at += len;
        }
        return out;
    }
    void put(const std::vector<uint8_t>& bytes)
    {
        ASSERT_EQ(::send(node, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }
    TunnelContext ctx;
    int node = -1;
    bool senderStarted = false;
};

std::vector<uint8_t> dataFrame(size_t bodyLength)
{
    std::vector<uint8_t> f(bodyLength + 3, 0x44);
    putU16(f.data(), static_cast<uint16_t>(f.size()));
    f[2] = kFrameData;
    if (bodyLength > 0)
        f[3] = 9;  // a relay message type nobody handles
    return f;
}

std::vector<uint8_t> ackFrame(uint32_t seq, bool withClock = false, uint64_t clock = 0)
{
    std::vector<uint8_t> f(withClock ? 15 : 7, 0);
    putU16(f.data(), static_cast<uint16_t>(f.size()));
    f[2] = kFrameAck;
    putU32(f.data() + 3, seq);
    if (withClock)
        putU64(f.data() + 7, clock);
    return f;
}

void fillSlots(TunnelContext& ctx, uint32_t from, uint32_t to)
{
    for (uint32_t s = from; s <= to; ++s) {
        SendSlot& slot = ctx.tunnel.slots[s % kSendRing];
        slot.sequence = s;
        slot.length = 4;
        slot.copy = new uint8_t[4]{3, static_cast<uint8_t>(s), 0, 0};
        slot.inUse.store(1);
    }
    ctx.tunnel.nextSendSequence.store(to + 1);
}

size_t slotsInUse(TunnelContext& ctx)
{
    size_t n = 0;
    for (const SendSlot& s : ctx.tunnel.slots)
        n += s.inUse.load() != 0;
    return n;
}

TEST(TunnelStream, EveryThirtySecondDataFrameIsAcknowledgedAtOnce)
{
    StreamPair p;
    p.startSender();
    for (int i = 0; i < 64; ++i)
        ASSERT_TRUE(handleFrame(p.ctx, dataFrame(4).data(), 7));
    const auto frames = p.framesAtLeast(2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], ackFrame(31));
    EXPECT_EQ(frames[1], ackFrame(63));
    EXPECT_EQ(p.ctx.tunnel.receivedCount, 64u);
}

TEST(TunnelStream, AcknowledgementsReleaseDownward)
{
    struct Case {
        const char* name;
        uint32_t ack;
        size_t left;
    } cases[] = {
        {"ack of 130 releases 3..130", 130, 0},
        {"ack of 70 releases 3..70", 70, 60},
        {"an ack no longer in the ring changes nothing", 2, 128},
        {"an ack beyond the ring changes nothing", 131, 128},
    };
    for (const Case& c : cases) {
        StreamPair p;
        fillSlots(p.ctx, 3, 130);
        ASSERT_EQ(slotsInUse(p.ctx), 128u);
        ASSERT_TRUE(handleFrame(p.ctx, ackFrame(c.ack).data(), 7)) << c.name;
        EXPECT_EQ(slotsInUse(p.ctx), c.left) << c.name;
    }
}

TEST(TunnelStream, PingEchoSetsTheRoundTrip)
{
    StreamPair p;
    const uint64_t sent = msClock() - 42;
    ASSERT_TRUE(handleFrame(p.ctx, ackFrame(0xFFFFFFFFu, true, sent).data(), 15));
    EXPECT_GE(p.ctx.tunnel.lastRoundTrip.load(), 42u);
    EXPECT_LT(p.ctx.tunnel.lastRoundTrip.load(), 1000u);
}

TEST(TunnelStream, FramesThatCannotBeHandled)
{
    StreamPair p;
    std::vector<uint8_t> three = dataFrame(0);
    EXPECT_FALSE(handleFrame(p.ctx, three.data(), three.size()));
    std::vector<uint8_t> other = dataFrame(4);
    other[2] = 7;
    EXPECT_FALSE(handleFrame(p.ctx, other.data(), other.size()));
    std::vector<uint8_t> ack8 = ackFrame(1);
    ack8.push_back(0);
    putU16(ack8.data(), 8);
    EXPECT_FALSE(handleFrame(p.ctx, ack8.data(), ack8.size()));
}

TEST(TunnelStream, Resend)
{
    {
        SCOPED_TRACE("r equal to the next send sequence resends nothing");
        StreamPair p;
        fillSlots(p.ctx, 0, 9);
        EXPECT_TRUE(resendFrom(p.ctx, tunnelSocket(p.ctx)->fd, 10));
        EXPECT_TRUE(p.drain().empty());
    }
    {
        SCOPED_TRACE("frames from r on go out again");
        StreamPair p;
        fillSlots(p.ctx, 0, 9);
        ASSERT_TRUE(resendFrom(p.ctx, tunnelSocket(p.ctx)->fd, 7));
        const auto frames = p.frames();
        ASSERT_EQ(frames.size(), 3u);
        EXPECT_EQ(frames[0][2], kFrameData);
        EXPECT_EQ(frames[0][4], 7);
        EXPECT_EQ(frames[2][4], 9);
    }
    {
        SCOPED_TRACE("r at a released slot fails");
        StreamPair p;
        fillSlots(p.ctx, 0, 9);
        ASSERT_TRUE(handleFrame(p.ctx, ackFrame(5).data(), 7));
        p.drain();
        EXPECT_FALSE(resendFrom(p.ctx, tunnelSocket(p.ctx)->fd, 4));
    }
}

TEST(TunnelStream, ReceiveLoopEnds)
{
    {
        SCOPED_TRACE("a frame length of 4161 ends the loop without a handling failure");
        StreamPair p;
        p.startSender();
        std::vector<uint8_t> big(4161, 0);
        putU16(big.data(), 4161);
        big[2] = kFrameData;
        p.put(big);
        receiveLoop(p.ctx);
        EXPECT_EQ(p.ctx.tunnelError.load(), 0);
        // The first thing sent is the 15-byte ping with "nothing received".
        const auto frames = p.framesAtLeast(1);
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames[0].size(), 15u);
        EXPECT_EQ(getU32(frames[0].data() + 3), 0xFFFFFFFFu);
    }
    {
        SCOPED_TRACE("a bad frame sets tunnel error 500");
        StreamPair p;
        std::vector<uint8_t> bad = dataFrame(4);
        bad[2] = 5;
        p.put(bad);
        receiveLoop(p.ctx);
        EXPECT_EQ(p.ctx.tunnelError.load(), kTunnelErrorResumeRefused);
    }
    {
        SCOPED_TRACE("more than 1000 ms of silence ends the loop, with idle acks meanwhile");
        // A small speed-up keeps the idle-ack cadence measurable on a busy machine.
        ScaledClock fast(2);
        StreamPair p;
        p.startSender();
        // Silence counts from the last receive: starting the sender took time.
        p.ctx.tunnel.lastReceive = msClock();
        const uint64_t t0 = msClock();
        receiveLoop(p.ctx);
        const uint64_t spent = msClock() - t0;
        EXPECT_GT(spent, 1000u);
        EXPECT_LT(spent, 2500u);
        const auto frames = p.framesAtLeast(5);
        ASSERT_GE(frames.size(), 5u);
        EXPECT_EQ(frames[1].size(), 7u);
    }
    {
        SCOPED_TRACE("a closed connection ends the loop");
        StreamPair p;
        ::shutdown(p.node, SHUT_WR);
        receiveLoop(p.ctx);
        EXPECT_EQ(p.ctx.tunnelError.load(), 0);
    }
}

// The receive loop reads the stream in blocks: frames that arrive in pieces
// of any size, straddling reads, are each handled once and in order.
TEST(TunnelStream, FramesSplitAcrossReadsAreHandledWhole)
{
    StreamPair p;
    p.startSender();
    std::vector<uint8_t> bytes;
    constexpr uint32_t kFrames = 100;
    for (uint32_t i = 0; i < kFrames; ++i) {
        const auto f = dataFrame(i % 3 == 0 ? kFrameMaxLength - 3 : 1 + (i * 37) % 500);
        bytes.insert(bytes.end(), f.begin(), f.end());
    }
    std::thread node([&] {
        size_t at = 0;
        size_t piece = 1;
        while (at < bytes.size()) {
            const size_t n = std::min(piece, bytes.size() - at);
            const ssize_t r = ::send(p.node, bytes.data() + at, n, MSG_NOSIGNAL);
            if (r > 0) {
                at += static_cast<size_t>(r);
                piece = piece * 3 % 7001 + 1;
            } else if (r < 0 && errno != EAGAIN && errno != EINTR) {
                break;
            } else {
                struct pollfd w {p.node, POLLOUT, 0};
                ::poll(&w, 1, 100);
            }
        }
        ::shutdown(p.node, SHUT_WR);
    });
    receiveLoop(p.ctx);
    node.join();
    EXPECT_EQ(p.ctx.tunnelError.load(), 0);
    EXPECT_EQ(p.ctx.tunnel.receivedCount, kFrames);
    // Acknowledgements go out in the order they were asked for: the 96th
    // frame's is the first to carry 95 or more.
    const auto frames = p.framesUntil([](const StreamPair::Frames& f) {
        return !f.empty() && f.back()[2] == kFrameAck && getU32(f.back().data() + 3) >= 95 &&
               getU32(f.back().data() + 3) != 0xFFFFFFFFu;
    });
    std::vector<uint32_t> acked;
    for (const auto& f : frames) {
        if (f.size() == 7 && getU32(f.data() + 3) % 32 == 31)
            acked.push_back(getU32(f.data() + 3));
    }
    // Idle acknowledgements may repeat a count; the 32nd, 64th and 96th frame
    // each sent theirs.
    acked.erase(std::unique(acked.begin(), acked.end()), acked.end());
    EXPECT_EQ(acked, (std::vector<uint32_t>{31, 63, 95}));
}

// A busy upload: the send thread is in the middle of a batch of large data
// frames that the node does not read yet, so the socket is full and its send
// lock held. The node's download meanwhile reaches its 32nd and 64th frame;
// their acknowledgements (and the ping) wait for the send thread instead of
// being dropped, go out ahead of the next data, and the ping time is set only
// when the ping went out.
TEST(TunnelStream, AcknowledgementsOfABusyUploadAreNeverDropped)
{
    StreamPair p;
    const int smallBuffer = 4096;  // one batch overfills it many times
    ASSERT_EQ(::setsockopt(tunnelSocket(p.ctx)->fd, SOL_SOCKET, SO_SNDBUF, &smallBuffer, sizeof smallBuffer), 0);
    // Queued before the send thread starts, the upload goes out as one batch.
    const std::vector<uint8_t> upload(kFrameMaxMessage, 0x5A);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(queueTunnelMessage(p.ctx, upload.data(), upload.size()), 1);
    p.startSender();
    // The batch is taken and part of it sent: the rest waits for the node.
    ASSERT_TRUE(tunnel_test::waitUntil(
        [&] { return p.ctx.tunnel.nextSendSequence.load() == 64 && p.unread() > 0; }));

    std::vector<uint8_t> download;
    for (int i = 0; i < 64; ++i) {
        const auto f = dataFrame(4);
        download.insert(download.end(), f.begin(), f.end());
    }
    p.put(download);
    // The receive side handles all 64 frames while the upload is stuck, then
    // ends after a second without anything received.
    std::thread receiver([&] { receiveLoop(p.ctx); });
    receiver.join();
    EXPECT_EQ(p.ctx.tunnelError.load(), 0);
    ASSERT_EQ(p.ctx.tunnel.receivedCount, 64u);
    EXPECT_EQ(p.ctx.tunnel.lastPing.load(), 0u);  // not out yet

    // The next batch of the upload waits behind the acknowledgements.
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(queueTunnelMessage(p.ctx, upload.data(), upload.size()), 1);
    const auto frames = p.framesUntil([](const StreamPair::Frames& f) {
        return std::count_if(f.begin(), f.end(), [](const auto& x) { return x[2] == kFrameData; }) == 128;
    });
    std::vector<uint32_t> acked;
    size_t data = 0;
    bool pinged = false;
    for (const auto& f : frames) {
        if (f[2] == kFrameData) {
            ++data;
            continue;
        }
        ASSERT_EQ(f[2], kFrameAck);
        EXPECT_EQ(data, 64u) << "between the first batch and the second";
        if (f.size() == 15)
            pinged = true;
        else
            acked.push_back(getU32(f.data() + 3));
    }
    ASSERT_EQ(data, 128u);
    EXPECT_TRUE(pinged);
    EXPECT_NE(std::find(acked.begin(), acked.end(), 31u), acked.end());
    EXPECT_NE(std::find(acked.begin(), acked.end(), 63u), acked.end());
    EXPECT_TRUE(tunnel_test::waitUntil([&] { return p.ctx.tunnel.lastPing.load() != 0; }));
}

// An acknowledgement that a received data frame calls for is part of handling
// that frame: when it cannot be sent the session is reset (tunnel error 500),
// not resumed. A ping or an idle acknowledgement that cannot be sent only ends
// the connection, which the manager resumes.
TEST(TunnelStream, AFailedSendOfTheAcknowledgementOfAFrameFailsTheSession)
{
    struct Case {
        const char* name;
        ControlKind kind;
        int32_t error;
    } cases[] = {
        {"acknowledgement of the 32nd frame", ControlKind::Count, kTunnelErrorResumeRefused},
        {"ping", ControlKind::Ping, 0},
        {"idle acknowledgement", ControlKind::Idle, 0},
    };
    for (const Case& c : cases) {
        StreamPair p;
        p.ctx.tunnel.receivedCount = 32;
        ASSERT_EQ(::shutdown(p.node, SHUT_RD), 0);  // the node reads nothing more: every send fails
        ASSERT_TRUE(queueControl(p.ctx, c.kind)) << c.name;
        const int fd = tunnelSocket(p.ctx)->fd;
        p.startSender();
        // The send thread shuts its socket once the frame could not go out.
        ASSERT_TRUE(tunnel_test::waitUntil([fd] {
            uint8_t b;
            return ::recv(fd, &b, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
        })) << c.name;
        EXPECT_EQ(p.ctx.tunnelError.load(), c.error) << c.name;
    }
}

// Acknowledgements waiting while nothing goes out fill the control queue; the
// newest count then replaces the newest acknowledgement that is not the ping,
// and the ping queued after it carries that count too: the node never sees a
// count go down.
TEST(TunnelStream, AFullControlQueueNeverSendsALowerCountAfterAHigherOne)
{
    StreamPair p;
    for (uint32_t n = 1; n <= ControlQueue::kCapacity - 1; ++n) {
        p.ctx.tunnel.receivedCount = 32 * n;
        ASSERT_TRUE(queueControl(p.ctx, ControlKind::Count));
    }
    ASSERT_TRUE(queueControl(p.ctx, ControlKind::Ping));  // the queue is full now
    p.ctx.tunnel.receivedCount = 32 * ControlQueue::kCapacity;
    ASSERT_TRUE(queueControl(p.ctx, ControlKind::Count));
    p.startSender();
    const auto frames = p.framesAtLeast(ControlQueue::kCapacity);
    ASSERT_EQ(frames.size(), ControlQueue::kCapacity);
    std::vector<uint32_t> counts;
    size_t pings = 0;
    for (const auto& f : frames) {
        ASSERT_EQ(f[2], kFrameAck);
        pings += f.size() == 15;
        counts.push_back(getU32(f.data() + 3));
    }
    EXPECT_EQ(pings, 1u);
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
    EXPECT_EQ(counts.back(), 32 * ControlQueue::kCapacity - 1);
}

// Data frames read in one block wake their connection once, when the block is
// dispatched, and not only when the receive loop ends.
TEST(TunnelStream, AReadBlockWakesItsConnections)
{
    StreamPair p;
    int local[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, local), 0);
    const uint32_t handle = takeRelaySlot(p.ctx, local[0]);
    ASSERT_NE(handle, 0u);
    RelaySlot& slot = p.ctx.relays.slots[handle & 0xFFFF];
    std::vector<uint8_t> frame(3 + 5 + 10, 0x61);
    putU16(frame.data(), static_cast<uint16_t>(frame.size()));
    frame[2] = kFrameData;
    frame[3] = kRelayData;
    putU32(frame.data() + 4, handle);

    deferRelayWakes(p.ctx);
    relayDispatch(p.ctx, frame.data() + 3, frame.size() - 3);
    EXPECT_FALSE(slot.dataEvent.wait(0));
    flushRelayWakes(p.ctx);
    EXPECT_TRUE(slot.dataEvent.wait(0));
    slot.dataEvent.reset();
    slot.windowEvent.reset();

    std::thread loop([&] { receiveLoop(p.ctx); });
    p.put(frame);
    // Well within the second of silence that would end the loop.
    EXPECT_TRUE(slot.dataEvent.wait(500));
    EXPECT_EQ(slot.writeCount.load(), 2u);
    ::shutdown(p.node, SHUT_WR);
    loop.join();
    releaseRelaySlot(p.ctx, handle);
    ::close(local[1]);
}

TEST(TunnelStream, QueueRules)
{
    TunnelContext ctx;
    const uint8_t one = 1;
    EXPECT_EQ(queueTunnelMessage(ctx, nullptr, 3), 0);
    EXPECT_EQ(queueTunnelMessage(ctx, &one, 0), 0);
    std::vector<uint8_t> big(kFrameMaxMessage + 1, 1), largest(kFrameMaxMessage, 2);
    EXPECT_EQ(queueTunnelMessage(ctx, big.data(), big.size()), 1);
    EXPECT_EQ(queueTunnelMessage(ctx, largest.data(), largest.size()), 1);
    std::vector<uint8_t> out;
    ASSERT_TRUE(takeTunnelMessage(ctx, out));  // the oversized one is discarded on the way
    EXPECT_EQ(out, largest);
    EXPECT_FALSE(takeTunnelMessage(ctx, out));
}

// A node that admits the client and opens its session, keeps it alive with
// acknowledgements and, once told, sends one frame of an unknown type.
class BadFrameNode : public tunnel_fake::FakeServer {
public:
    ~BadFrameNode() override { stop(); }
    std::atomic<bool> go{false};

protected:
    void serve(tunnel_fake::FakeConnection& conn) override
    {
        std::vector<uint8_t> in;
        // Probe connections close without a hello.
        if (!conn.write(tunnel_fake::nodeGreeting(0, 0x0F1E2D3C4B5A6978ull)) ||
            !conn.readExact(kNodeHelloSize, in) || !conn.write(tunnel_fake::nodeGreeting(kStatusOk, 0)) ||
            !conn.readExact(kNodeHelloSize, in))
            return;
        std::vector<uint8_t> reply(kSessionOpenReplySize, 0);
        putU16(reply.data(), static_cast<uint16_t>(reply.size()));
        putU32(reply.data() + 8, kStatusOk);
        putU64(reply.data() + 12, 0x77);
        sealCheckValue(reply.data(), reply.size(), 4);
        if (!conn.write(reply))
            return;
        std::vector<uint8_t> ack = ackFrame(0xFFFFFFFFu);
        while (!go.load()) {
            in.clear();
            if (!conn.write(ack) || !conn.readAvailable(in, 20))
                return;
        }
        if (!m_sent.exchange(true)) {
            std::vector<uint8_t> bad = ack;
            bad[2] = 5;
            conn.write(bad);
        }
        conn.waitClosed(600000);
    }

private:
    std::atomic<bool> m_sent{false};
};

// A frame that cannot be handled ends the session with a reset, which frees the
// send ring; the send thread fills that ring while it sends, so the reset
// waits until the send thread is idle.
TEST(TunnelStream, AFrameFailureResetsOnlyOnceTheSendThreadIsIdle)
{
    BadFrameNode node;
    ASSERT_TRUE(node.start(testAddress(3), 0));
    tunnel_fake::ApiScript script;
    NodeEntry entry;
    entry.nodeId = 1;
    entry.weight = 1;
    entry.ticket = 0x5151;
    entry.addresses[0] = testAddress(3);
    script.nodeDirectory = tunnel_fake::nodeDirectoryReply({entry});
    tunnel_fake::FakeApiServer api(script);
    ASSERT_TRUE(api.start(testAddress(2), 0));
    TunnelContext ctx;
    StopAtEnd stop{ctx};
    tunnel_test::aimAt(ctx, {testAddress(2)}, api.port(), node.port());
    ctx.tunnelEvent = std::make_unique<TunnelEvent>();
    TunnelEvent& event = *ctx.tunnelEvent;
    ctx.tunnelEventReady.store(&event);
    // Only the manager runs: the test plays the send thread.
    ASSERT_TRUE(startWorker(ctx, [&ctx] { tunnelManagerThread(ctx); }));
    ASSERT_TRUE(tunnel_test::waitUntil([&] { return hasTunnelSocket(ctx); }));
    // The send thread is sending sequence 0.
    ctx.sendThreadState.store(2);
    SendSlot& slot = ctx.tunnel.slots[0];
    slot.sequence = 0;
    slot.length = 4;
    slot.copy = new uint8_t[4]{3, 0, 0, 0};
    slot.inUse.store(1);
    ctx.tunnel.nextSendSequence.store(1);
    node.go.store(true);
    ASSERT_TRUE(tunnel_test::waitUntil([&] { return !hasTunnelSocket(ctx); }));
    // The manager calls for the send thread's attention: it is waiting for it.
    event.reset();
    ASSERT_TRUE(event.wait(tunnel_test::kHangGuardMs));
    EXPECT_EQ(ctx.tunnelError.load(), kTunnelErrorResumeRefused);
    EXPECT_EQ(slot.inUse.load(), 1);
    EXPECT_EQ(ctx.tunnel.nextSendSequence.load(), 1u);
    // Idle now: the session is reset.
    ctx.sendThreadState.store(1);
    EXPECT_TRUE(tunnel_test::waitUntil([&] { return slot.inUse.load() == 0 && ctx.tunnel.nextSendSequence.load() == 0; }));
}

// A start whose clock gives no reading keeps nothing: the next start initialises and
// publishes the event the manager waits for.
TEST(TunnelStream, AStartWithoutAClockReadingIsRetriedByTheNextStart)
{
    TunnelContext ctx;
    EXPECT_FALSE(initialiseWorkers(ctx, 0));
    EXPECT_EQ(ctx.workersInitialised.load(), 0u);
    EXPECT_EQ(ctx.tunnelEventReady.load(), nullptr);
    EXPECT_TRUE(initialiseWorkers(ctx, 1234));
    EXPECT_EQ(ctx.workersInitialised.load(), 1u);
    EXPECT_NE(ctx.tunnelEventReady.load(), nullptr);
    EXPECT_EQ(ctx.startTime.load(), 1234u);
    // Later starts change nothing.
    TunnelEvent* event = ctx.tunnelEventReady.load();
    EXPECT_TRUE(initialiseWorkers(ctx, 9999));
    EXPECT_EQ(ctx.tunnelEventReady.load(), event);
    EXPECT_EQ(ctx.startTime.load(), 1234u);
}

}  // namespace
