/*
 * Drives the client socket with its real pump threads against a scripted peer on the loopback. The
 * peer's handler plays the server on its own thread, while a recording owner stores the socket's
 * callbacks as events: 'c' for connected, 'r' for received, 'd' for disconnected. A test waits for
 * the event it needs before it checks state, because Connect returns while the connection is still
 * pending. The cases cover framing in both directions, the reason given for each way a link ends,
 * the size limits, and the loss of network adapters.
 */
#include "net/CTCPClientSocket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>

#include "messages/CBaseMessage.h"
#include "net/NetTestSupport.h"
#include "os/Socket.h"
#include "testing/LoopbackTcpPeer.h"

using namespace zrnettest;
using zrtest::LoopbackTcpPeer;
using zrtest::TcpConnection;

namespace {

// Waits for the socket's threads are bounded only against a hang: load never
// decides a verdict.
constexpr int kSocketWaitMs = static_cast<int>(zrtest::kHangGuard.count());

// The fixed seed gives the same bytes on each run, so a failure can be repeated. Random content
// also hardly compresses, which keeps the frames large.
Bytes RandomBytes(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b)
        x = uint8_t(rng());
    return b;
}

// Returns with the connect started, not finished; a test that needs the link must wait for 'c'.
// The owner is held by pointer and so has to outlive the socket, which is why tests declare it
// first. The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
std::unique_ptr<CTCPClientSocket> Connected(RecordingOwner& owner, uint16_t port, uint32_t timeoutMs = static_cast<uint32_t>(kSocketWaitMs))
{
    auto s = std::make_unique<CTCPClientSocket>();
    s->SetOwner(&owner);
    s->SetHost("127.0.0.1");
    s->SetPort(port);
    EXPECT_TRUE(s->Create());
    EXPECT_TRUE(s->Connect(timeoutMs));
    return s;
}

// The counter is the low 14 bits of a little-endian 16-bit field; the mask drops the top two.
// Bytes 01 40 read as 0x4001 and give 1.
uint32_t FrameCounterAt(const std::string& raw, size_t offset)
{
    return (uint8_t(raw[offset]) | (uint8_t(raw[offset + 1]) << 8)) & 0x3FFF;
}

// Reads the four little-endian bytes behind the 16-bit counter field: 2C 01 00 00 gives 300.
uint32_t FrameLengthAt(const std::string& raw, size_t offset)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(uint8_t(raw[offset + 2 + i])) << (8 * i);
    return v;
}

}  // namespace

// Checks that message borders survive however the bytes are grouped: the peer joins two frames in
// one write and splits a third, and the owner must still get three whole messages in order.
TEST(CTCPClientSocket, ExchangesFramesWithAPeer)
{
    const Bytes small = Message(1601001, 7, {1, 2, 3});
    const Bytes large = RandomBytes(10 * 1024, 1);
    const Bytes fromPeer1 = Message(1702004, 1, Bytes(40, 9));
    const Bytes fromPeer2 = Message(1702005, 2, Bytes(3000, 'a'));
    const Bytes fromPeer3 = RandomBytes(5000, 2);

    std::atomic<bool> peerReadOk{false};
    LoopbackTcpPeer peer;
    peer.setHandler([&](TcpConnection& conn) {
        std::vector<Bytes> got;
        // Stored before the peer answers, so once the replies have arrived the test thread can
        // rely on the flag.
        peerReadOk = ReadClientMessages(conn, 2, got) && got[0] == small && got[1] == large;
        // Two frames joined in one write, then one frame split over two writes.
        conn.write(ServerFrame(fromPeer1, 0) + ServerFrame(fromPeer2, 1));
        const std::string third = ServerFrame(fromPeer3, 2);
        conn.write(third.substr(0, 100));
        // The pause makes it likely that the client reads the first 100 bytes alone and has to
        // keep them for a later pass.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        conn.write(third.substr(100));
        conn.waitClosed(kSocketWaitMs);
    });
    ASSERT_TRUE(peer.start());

    RecordingOwner owner;
    auto socket = Connected(owner, peer.port());
    ASSERT_TRUE(owner.WaitFor('c', 1, kSocketWaitMs));
    EXPECT_EQ(socket->GetState(), kSocketConnected);
    // OnConnected is called by the receive pump, so an owner must expect callbacks on a thread
    // other than its own.
    EXPECT_NE(owner.Of('c')[0].thread, std::this_thread::get_id());

    EXPECT_TRUE(socket->SendData(small.data(), uint32_t(small.size())));
    EXPECT_TRUE(socket->SendData(large.data(), uint32_t(large.size())));
    // The counter moves when a frame is encoded, so it is already 2 here whether or not the send
    // pump has written anything.
    EXPECT_EQ(socket->GetFrameCounter(), 2);

    ASSERT_TRUE(owner.WaitFor('r', 3, kSocketWaitMs));
    const auto received = owner.Of('r');
    EXPECT_EQ(received[0].bytes, fromPeer1);
    EXPECT_EQ(received[1].bytes, fromPeer2);
    EXPECT_EQ(received[2].bytes, fromPeer3);
    EXPECT_TRUE(peerReadOk.load());

    // The first frame of a connection carries counter 0, the next 1.
    const std::string raw = peer.received(0);
    ASSERT_GE(raw.size(), 12u);
    EXPECT_EQ(FrameCounterAt(raw, 0), 0u);
    // The length field counts the whole frame, header included, so the first frame's length is
    // also the offset of the second.
    EXPECT_EQ(FrameCounterAt(raw, FrameLengthAt(raw, 0)), 1u);

    // Destroying a connected socket reports reason 2 on the destroying thread.
    socket.reset();
    const auto closed = owner.Of('d');
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].reason, kCloseClosed);
    EXPECT_EQ(closed[0].thread, std::this_thread::get_id());
    EXPECT_TRUE(peer.waitDone(kSocketWaitMs));
}

// An orderly close makes the receive call return 0 and gives kCloseClosed; a reset makes it fail
// and gives kCloseNetworkError.
TEST(CTCPClientSocket, PeerCloseAndResetGiveTheirReasons)
{
    struct Case {
        const char* what;
        bool reset;
        int32_t reason;
    };
    for (const Case& c : {Case{"close", false, kCloseClosed}, Case{"reset", true, kCloseNetworkError}}) {
        SCOPED_TRACE(c.what);
        // The peer ends the link only once the client has seen it connected: a reset
        // before that looks like a refused connect, which ends in the time-out.
        // Declared before the peer, so the flag outlives the handler that polls it.
        std::atomic<bool> seen{false};
        LoopbackTcpPeer peer;
        peer.setHandler([&](TcpConnection& conn) {
            const auto giveUp = std::chrono::steady_clock::now() + zrtest::kHangGuard;
            while (!seen.load() && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (c.reset)
                conn.reset();
            else
                conn.close();
        });
        ASSERT_TRUE(peer.start());
        RecordingOwner owner;
        auto socket = Connected(owner, peer.port());
        ASSERT_TRUE(owner.WaitFor('c', 1, kSocketWaitMs));
        seen.store(true);
        ASSERT_TRUE(owner.WaitFor('d', 1, kSocketWaitMs));
        EXPECT_EQ(owner.Of('d')[0].reason, c.reason);
        EXPECT_EQ(socket->GetState(), kSocketIdle);
        // The closed link left the state idle, so SendData refuses even a valid message.
        EXPECT_FALSE(socket->SendData(reinterpret_cast<const uint8_t*>("abcd"), 4));
        // The destructor reports a close whatever the state. Without an owner that second report
        // goes nowhere.
        socket->SetOwner(nullptr);
    }
}

// The refusal is known almost at once, yet the owner hears nothing until the 600 ms are over, and
// then gets a single event.
TEST(CTCPClientSocket, RefusedConnectEndsInTheTimeOutWithReason1)
{
    LoopbackTcpPeer peer;
    ASSERT_TRUE(peer.startRefusing());
    RecordingOwner owner;
    const auto start = std::chrono::steady_clock::now();
    auto socket = Connected(owner, peer.port(), 600);
    // A refusal only sets a flag inside the socket; the visible state stays connecting until the
    // time-out.
    EXPECT_EQ(socket->GetState(), kSocketConnecting);
    // Not connected, and nothing can be sent while connecting.
    EXPECT_FALSE(socket->SendData(reinterpret_cast<const uint8_t*>("abcd"), 4));
    EXPECT_EQ(socket->GetQueuedFrameCount(), 0u);
    ASSERT_TRUE(owner.WaitFor('d', 1, kSocketWaitMs));
    const auto events = owner.Events();
    ASSERT_EQ(events.size(), 1u);  // no OnConnected before
    EXPECT_EQ(events[0].reason, kCloseConnectTimeout);
    // The 10 ms below the limit leave room for differences between the test's clock and the
    // socket's.
    EXPECT_GE(events[0].at - start, std::chrono::milliseconds(590));
    EXPECT_EQ(socket->GetState(), kSocketConnectTimedOut);
    socket->SetOwner(nullptr);
}

// Uses one socket object for two connects. The first leaves the failed flag set, and while it is
// set the receive pump does not poll the connect at all.
TEST(CTCPClientSocket, ANewSocketAfterARefusedConnectSeesItsOwnConnect)
{
    LoopbackTcpPeer refusing;
    ASSERT_TRUE(refusing.startRefusing());
    RecordingOwner owner;
    auto socket = Connected(owner, refusing.port(), 200);
    ASSERT_TRUE(owner.WaitFor('d', 1, kSocketWaitMs));

    LoopbackTcpPeer listening;
    listening.setHandler([](TcpConnection& conn) { conn.waitClosed(kSocketWaitMs); });
    ASSERT_TRUE(listening.start());
    socket->SetPort(listening.port());
    // Create has to come before Connect here: it clears the failed flag and supplies a new
    // descriptor in place of the released one.
    ASSERT_TRUE(socket->Create());
    ASSERT_TRUE(socket->Connect(static_cast<uint32_t>(zrtest::kHangGuard.count())));
    // The earlier refusal does not carry over: this connect gets through.
    EXPECT_TRUE(owner.WaitFor('c', 1, kSocketWaitMs));
    EXPECT_EQ(socket->GetState(), kSocketConnected);
    socket->SetOwner(nullptr);
}

// Create is never called, so there is no descriptor and no pump. Real bytes are refused without a
// connection, while a null message or an empty string counts as success because there is nothing
// to send.
TEST(CTCPClientSocket, SendRulesOutsideTheConnection)
{
    CTCPClientSocket socket;
    EXPECT_EQ(socket.GetConnectTimeout(), 3000u);
    EXPECT_FALSE(socket.SendData(reinterpret_cast<const uint8_t*>("abcd"), 4));
    EXPECT_TRUE(socket.SendBuffer(nullptr));
    EXPECT_TRUE(socket.SendString(""));
    EXPECT_EQ(socket.GetQueuedFrameCount(), 0u);
    EXPECT_EQ(socket.GetFrameCounter(), 0);
}

// The limit is 0x20000, or 131072, bytes of message. That size must pass in both directions, and
// one byte more must be turned away.
TEST(CTCPClientSocket, LargestMessageGoesBothWaysAndLongerIsRefused)
{
    const Bytes biggest = RandomBytes(0x20000, 5);  // incompressible: the largest frame
    std::atomic<bool> peerOk{false};
    LoopbackTcpPeer peer;
    peer.setHandler([&](TcpConnection& conn) {
        std::vector<Bytes> got;
        peerOk = ReadClientMessages(conn, 1, got) && got[0] == biggest;
        conn.write(ServerFrame(biggest), kSocketWaitMs);
        conn.waitClosed(kSocketWaitMs);
    });
    ASSERT_TRUE(peer.start());
    RecordingOwner owner;
    auto socket = Connected(owner, peer.port());
    ASSERT_TRUE(owner.WaitFor('c', 1, kSocketWaitMs));
    const Bytes tooLong(0x20001, 1);
    EXPECT_FALSE(socket->SendData(tooLong.data(), uint32_t(tooLong.size())));
    // The length check comes before the encoder, so a refused message uses up no counter value.
    EXPECT_EQ(socket->GetFrameCounter(), 0);
    EXPECT_TRUE(socket->SendData(biggest.data(), uint32_t(biggest.size())));
    // The peer answers only after its own check, so the arrival of this message also means that
    // peerOk has been set.
    ASSERT_TRUE(owner.WaitFor('r', 1, kSocketWaitMs));
    EXPECT_EQ(owner.Of('r')[0].bytes, biggest);
    EXPECT_TRUE(peerOk.load());
    EXPECT_EQ(owner.Count('d'), 0u);
    socket->SetOwner(nullptr);
}

// Fixes the byte layout of a message: a four-byte id, an eight-byte object id, then the body, all
// little-endian. 600001 is 0x000927C1 and so starts with C1 27 09 00; object id 5 follows, and the
// body's -1 is four FF bytes. The second message shows that a null object id is written as 0 and a
// null body adds nothing.
TEST(CTCPClientSocket, SendMessageWritesHeaderAndBody)
{
    struct Body : CMSG_CLIENT_BASE {
        void Write(CBTArray& s) const override { s.WriteInt32(-1); }
    };
    std::atomic<bool> peerOk{false}, peerDone{false};
    LoopbackTcpPeer peer;
    peer.setHandler([&](TcpConnection& conn) {
        std::vector<Bytes> got;
        peerOk = ReadClientMessages(conn, 2, got) &&
                 got[0] == Bytes{0xC1, 0x27, 0x09, 0x00, 5, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF} &&
                 got[1] == Message(600001, 0);
        // Set after peerOk, so a test thread that sees this flag also sees the final verdict.
        peerDone = true;
        conn.waitClosed(kSocketWaitMs);
    });
    ASSERT_TRUE(peer.start());
    RecordingOwner owner;
    auto socket = Connected(owner, peer.port());
    ASSERT_TRUE(owner.WaitFor('c', 1, kSocketWaitMs));
    const uint64_t objectId = 5;
    Body body;
    EXPECT_TRUE(socket->SendMessage(600001, &objectId, &body));
    EXPECT_TRUE(socket->SendMessage(600001, nullptr, nullptr));
    // The peer sends no reply in this test, so there is no owner event to wait for and the flag is
    // polled instead.
    const auto giveUp = std::chrono::steady_clock::now() + zrtest::kHangGuard;
    while (!peerDone.load() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(peerOk.load());
    socket->SetOwner(nullptr);
}

// A length of 5 or 6 is below the 7 that a server frame without payload has, and 0x7FFFFFFF is far
// beyond the receive buffer. With such a length the start of the next frame cannot be found, so
// the link ends.
TEST(CTCPClientSocket, HostileLengthClosesTheLinkWithReason2)
{
    for (uint32_t length : {5u, 6u, 0x7FFFFFFFu}) {
        SCOPED_TRACE(length);
        LoopbackTcpPeer peer;
        peer.setHandler([&](TcpConnection& conn) {
            conn.write(RawServerFrame(length, {1, 2, 3, 4}));
            conn.waitClosed(kSocketWaitMs);
        });
        ASSERT_TRUE(peer.start());
        RecordingOwner owner;
        auto socket = Connected(owner, peer.port());
        ASSERT_TRUE(owner.WaitFor('d', 1, kSocketWaitMs));
        EXPECT_EQ(owner.Of('d')[0].reason, kCloseClosed);
        EXPECT_EQ(owner.Count('r'), 0u);
        socket->SetOwner(nullptr);
        // The peer can finish while the socket object still exists, because the shutdown already
        // ends the link for it even though the descriptor is closed later.
        EXPECT_TRUE(peer.waitDone(kSocketWaitMs));
    }
}

// Here the frame lengths are sound and only the content is bad, so decoding can step over it: 7 +
// 40 gives 47 for the first frame. Each bad frame reaches the owner as an empty message, and the
// good one behind them arrives intact.
TEST(CTCPClientSocket, UndecodableCompressedFrameKeepsTheLink)
{
    const Bytes good = Message(1702004, 1, {5, 6});
    const Bytes garbage(40, 0xFF);
    LoopbackTcpPeer peer;
    peer.setHandler([&](TcpConnection& conn) {
        // A block that does not inflate, a size class with no payload, then a sound frame.
        conn.write(RawServerFrame(uint32_t(7 + garbage.size()), garbage, 1) + RawServerFrame(7, {}, 2) +
                   ServerFrame(good, 2));
        conn.waitClosed(kSocketWaitMs);
    });
    ASSERT_TRUE(peer.start());
    RecordingOwner owner;
    auto socket = Connected(owner, peer.port());
    ASSERT_TRUE(owner.WaitFor('r', 3, kSocketWaitMs));
    const auto received = owner.Of('r');
    EXPECT_TRUE(received[0].bytes.empty());
    EXPECT_TRUE(received[1].bytes.empty());
    EXPECT_EQ(received[2].bytes, good);
    EXPECT_EQ(owner.Count('d'), 0u);
    EXPECT_EQ(socket->GetState(), kSocketConnected);
    socket->SetOwner(nullptr);
    // Destroyed by hand before the last check, since the peer's handler waits for the client to
    // close.
    socket.reset();
    EXPECT_TRUE(peer.waitDone(kSocketWaitMs));
}

namespace {
// Records the message first and refuses input second, from inside the callback and so on the
// receive pump's thread. The receive pump looks at the refusal as soon as the callback returns.
class RefusingOwner : public RecordingOwner {
public:
    CTCPClientSocket* socket = nullptr;
    bool OnReceive(uint16_t id, const uint8_t* bytes, int32_t length) override
    {
        RecordingOwner::OnReceive(id, bytes, length);
        socket->RefuseInput();
        return true;
    }
};
}  // namespace

// Both frames go out in one write, so the second can already be in the buffer when the first is
// refused. It must be dropped, not delivered.
TEST(CTCPClientSocket, RefusedInputClosesWithReason2AndStopsDelivery)
{
    LoopbackTcpPeer peer;
    peer.setHandler([&](TcpConnection& conn) {
        conn.write(ServerFrame(Message(1, 0), 0) + ServerFrame(Message(2, 0), 1));
        conn.waitClosed(kSocketWaitMs);
    });
    ASSERT_TRUE(peer.start());
    RefusingOwner owner;
    // Connected() is not used because it returns after the connect has begun; a message could then
    // arrive while owner.socket is still null.
    auto socket = std::make_unique<CTCPClientSocket>();
    owner.socket = socket.get();
    socket->SetOwner(&owner);
    socket->SetHost("127.0.0.1");
    socket->SetPort(peer.port());
    ASSERT_TRUE(socket->Create());
    ASSERT_TRUE(socket->Connect(3000));
    ASSERT_TRUE(owner.WaitFor('d', 1, kSocketWaitMs));
    EXPECT_EQ(owner.Of('d')[0].reason, kCloseClosed);
    EXPECT_EQ(owner.Count('r'), 1u);  // the second message of the read is not handed on
    socket->SetOwner(nullptr);
}

namespace {
// Written by the test thread and read through the probe by the socket's thread, hence atomic.
std::atomic<bool> g_adaptersUp{true};
// Lists an adapter at all times, so in that case ProbeUp alone decides whether the link is lost.
std::vector<uint32_t> OneAdapter() { return {1}; }
// The adapter list empties once the link is up (before that a connect that
// took long could meet the empty list itself and fail).
std::vector<uint32_t> NoAdaptersOnceUp() { return g_adaptersUp.load() ? std::vector<uint32_t>{1} : std::vector<uint32_t>{}; }
bool ProbeUp(uint32_t) { return g_adaptersUp.load(); }
}  // namespace

// Runs the two ways to lose the network: an adapter is listed but down, or the list is empty. Both
// must end the link with the same reason.
TEST(CTCPClientSocket, LostAdaptersCloseWithReason0)
{
    struct Case {
        const char* what;
        CClientSocket::AdapterProbe probe;
    };
    const Case cases[] = {
        {"every adapter down", {&OneAdapter, &ProbeUp}},
        {"no adapter listed", {&NoAdaptersOnceUp, &ProbeUp}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before this one left the flag false, which would end the new link before it is
        // up.
        g_adaptersUp = true;
        CClientSocket::SetAdapterProbe(&c.probe);
        // The probe and the check belong to the class, not to one socket, so what an earlier test
        // left there has to be cleared.
        CClientSocket::ResetAdapterCheck();
        LoopbackTcpPeer peer;
        // The peer outwaits the adapter check: the close can only be the client's.
        peer.setHandler([&](TcpConnection& conn) { conn.waitClosed(kSocketWaitMs); });
        ASSERT_TRUE(peer.start());
        RecordingOwner owner;
        auto socket = Connected(owner, peer.port());
        ASSERT_TRUE(owner.WaitFor('c', 1, kSocketWaitMs));
        g_adaptersUp = false;
        ASSERT_TRUE(owner.WaitFor('d', 1, kSocketWaitMs));
        EXPECT_EQ(owner.Of('d')[0].reason, kCloseNetworkError);
        socket->SetOwner(nullptr);
        // The socket goes before the probe is taken away: its destructor joins the pumps, so none
        // of them can still be using the probe.
        socket.reset();
        CClientSocket::SetAdapterProbe(nullptr);
    }
}

namespace {
// This machine's own interface records, as a machine where only loopback is up
// would list them.
std::vector<AdapterInfo> LoopbackRecordsOnly()
{
    std::vector<AdapterInfo> kept;
    for (const AdapterInfo& a : GetAdapters())
        if (a.type == ADAPTER_TYPE_LOOPBACK)
            kept.push_back(a);
    return kept;
}
}  // namespace

// The system's adapter list and status (no probe of the tests): the loopback
// interface is no network adapter, so with nothing else up the connection goes.
TEST(CTCPClientSocket, OnlyLoopbackUpClosesWithReason0)
{
    // Without a loopback record the list would be empty anyway, and the test would not show that
    // loopback is left out.
    ASSERT_FALSE(LoopbackRecordsOnly().empty());  // an up interface, listed, yet no adapter
    os::SetAdapterRecordSource(&LoopbackRecordsOnly);
    CClientSocket::ResetAdapterCheck();
    LoopbackTcpPeer peer;
    peer.setHandler([&](TcpConnection& conn) { conn.waitClosed(kSocketWaitMs); });
    ASSERT_TRUE(peer.start());
    RecordingOwner owner;
    // There is no wait for 'c' here. The adapter check runs before the connect is polled, so the
    // link may end while still connecting; the reason is the same either way.
    auto socket = Connected(owner, peer.port());
    EXPECT_TRUE(socket->GetAdapterIndexes().empty());
    ASSERT_TRUE(owner.WaitFor('d', 1, kSocketWaitMs));
    EXPECT_EQ(owner.Of('d')[0].reason, kCloseNetworkError);
    EXPECT_EQ(socket->GetState(), kSocketIdle);
    socket->SetOwner(nullptr);
    // The pumps are joined before the system's own record source is put back, so this socket does
    // not see the change.
    socket.reset();
    os::SetAdapterRecordSource(nullptr);
}
