/*
 * Exercises the API control channel from its byte formats up to the running session thread. The
 * first tests call the check value, scrambler and parsers directly on buffers built here. The
 * later ones start scripted fake servers on loopback addresses, point a context at them with
 * aimAt, and compare what the channel returns or stores with what the server recorded. Tests that
 * cross long waits first install a ScaledClock, so that thousands of clock milliseconds pass in a
 * fraction of that real time. The ring test needs no server, because it looks only at the counters
 * and slots in the context.
 */
#include "tunnel/ApiChannel.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>

#include <cstring>
#include <string>
#include <vector>

#include "testing/tunnel/TunnelFakes.h"
#include "tunnel/TunnelCore.h"
#include "tunnel/TunnelPackets.h"
#include "testing/tunnel/TunnelTestSupport.h"

namespace {

using namespace tunnel;
using tunnel_fake::ApiScript;
using tunnel_fake::FakeApiServer;
using tunnel_fake::testAddress;
using tunnel_test::aimAt;
using tunnel_test::ScaledClock;
using tunnel_test::waitUntil;
using tunnel_test::StopAtEnd;

std::vector<uint8_t> directory(uint32_t endpoints = 1)
{
    std::vector<ListenEndpoint> eps(endpoints);
    for (uint32_t i = 0; i < endpoints; ++i) {
        eps[i].netPort = htons(static_cast<uint16_t>(7001 + i));
        eps[i].netAddress = tunnel_fake::parseAddress("127.0.0.5");
    }
    return tunnel_fake::serviceDirectoryReply(200, 1, 64, 133000000000000000ull, eps);
}

// Pins the recurrence value = value * kCheckMultiplier + byte, starting from 0, so {1, 2} gives
// kCheckMultiplier + 2. An empty input leaves the start value 0, even with a null pointer.
TEST(ApiChannel, CheckValue)
{
    const uint8_t one[] = {1};
    const uint8_t two[] = {1, 2};
    const uint8_t three[] = {1, 2, 3};
    EXPECT_EQ(checkValue(nullptr, 0), 0u);
    EXPECT_EQ(checkValue(one, 1), 1u);
    EXPECT_EQ(checkValue(two, 2), kCheckMultiplier + 2);
    EXPECT_EQ(checkValue(three, 3), (kCheckMultiplier + 2) * kCheckMultiplier + 3);
    // The check field is read as 0 while the value is computed.
    uint8_t msg[12] = {9, 9, 9, 9, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4};
    // The reference copy clears bytes 4 to 7 by hand, so the 0xFF bytes there must not influence
    // the result of checkValueWithout.
    uint8_t zeroed[12];
    std::memcpy(zeroed, msg, 12);
    std::memset(zeroed + 4, 0, 4);
    EXPECT_EQ(checkValueWithout(msg, 12, 4), checkValue(zeroed, 12));
    sealCheckValue(msg, 12, 4);
    EXPECT_TRUE(checkValueMatches(msg, 12, 4));
    // The last byte is added without a further multiplication, so changing it from 4 to 5 shifts
    // the computed value by exactly one and cannot go unnoticed.
    msg[11] ^= 1;
    EXPECT_FALSE(checkValueMatches(msg, 12, 4));
}

TEST(ApiChannel, ScramblerRoundTripAndRefusals)
{
    // The lengths fall on both sides of the 4-byte keystream word: 1 and 3 are only a partial
    // word, 4 is exactly one, 5 leaves one byte over, and 4097 is 1024 words plus one byte.
    for (size_t n : {1u, 3u, 4u, 5u, 124u, 4097u}) {
        std::vector<uint8_t> plain(n);
        for (size_t i = 0; i < n; ++i)
            plain[i] = static_cast<uint8_t>(i * 13 + 1);
        // Scrambling works in place, so the plain bytes are kept apart for the comparison.
        std::vector<uint8_t> data = plain;
        ASSERT_EQ(scramblePacket(data.data(), n, 0x42), 1);
        EXPECT_NE(data, plain) << n;
        ASSERT_EQ(unscramblePacket(data.data(), n, 0x42), 1);
        EXPECT_EQ(data, plain) << n;
    }
    // A last partial word uses only its bytes: 5 bytes scramble like the first 5 of 8.
    std::vector<uint8_t> five(5, 0x10), eight(8, 0x10);
    scramblePacket(five.data(), 5, 99);
    scramblePacket(eight.data(), 8, 99);
    EXPECT_TRUE(std::equal(five.begin(), five.end(), eight.begin()));
    // Bytes add the keystream word low byte first.
    std::vector<uint8_t> zeros(4, 0);
    scramblePacket(zeros.data(), 4, 1234);
    // Adding the keystream to zero bytes leaves the keystream itself, which makes the first word
    // directly readable.
    EXPECT_EQ(getU32(zeros.data()), scramblerWord(1234, 0));
    // Consecutive words use key + i.
    std::vector<uint8_t> two(8, 0);
    scramblePacket(two.data(), 8, 1234);
    // The second word under key 1234 equals the first word under key 1235, so neighbouring keys
    // share their keystream shifted by one word.
    EXPECT_EQ(getU32(two.data() + 4), scramblerWord(1235, 0));
    uint8_t b[4] = {1, 2, 3, 4};
    // A zero key, a null buffer and a zero length are each refused with 0. The buffer must stay as
    // it was, which b[0] still being 1 shows.
    EXPECT_EQ(scramblePacket(b, 4, 0), 0);
    EXPECT_EQ(scramblePacket(nullptr, 4, 5), 0);
    EXPECT_EQ(scramblePacket(b, 0, 5), 0);
    EXPECT_EQ(b[0], 1);
}

TEST(ApiChannel, GreetingAndReplyFraming)
{
    uint32_t status = 0;
    uint64_t key = 0;
    std::vector<uint8_t> g = tunnel_fake::apiGreeting(200, 0x77);
    EXPECT_TRUE(readApiGreeting(g.data(), g.size(), status, key));
    EXPECT_EQ(status, 200u);
    EXPECT_EQ(key, 0x77u);
    // Status and key are the same as in the accepted greeting, so only the extra flag can cause
    // the refusal.
    g = tunnel_fake::apiGreeting(200, 0x77, true);
    EXPECT_FALSE(readApiGreeting(g.data(), g.size(), status, key));
    EXPECT_FALSE(readApiGreeting(g.data(), 87, status, key));

    // An expected value of 0 means refusal. Lengths from 17 to 10240 inclusive come back
    // unchanged, and the cases sit on both edges: 16 and 10241 fail, 17 and 10240 pass.
    struct Case {
        uint32_t length;
        uint32_t expected;
    } cases[] = {{16, 0}, {17, 17}, {10240, 10240}, {10241, 0}, {0, 0}};
    for (const Case& c : cases) {
        // Only the first four bytes carry the length, but the whole head is scrambled, so
        // replyLength has to undo key 555 before it can judge the value.
        uint8_t head[17] = {};
        putU32(head, c.length);
        scramblePacket(head, sizeof head, 555);
        EXPECT_EQ(replyLength(head, sizeof head, 555), c.expected) << c.length;
        // With 16 bytes at hand the answer is 0 even for a valid length, because a head is judged
        // only once 17 bytes are there.
        EXPECT_EQ(replyLength(head, 16, 555), 0u);
    }
}

TEST(ApiChannel, ServiceDirectoryForms)
{
    ServiceDirectory dir;
    std::vector<uint8_t> good = directory(2);
    ASSERT_TRUE(readServiceDirectory(good.data(), good.size(), dir));
    EXPECT_EQ(dir.status, 200u);
    EXPECT_EQ(dir.serviceFlag, 1u);
    EXPECT_EQ(dir.relayLimit, 64);
    EXPECT_EQ(dir.serverTime, 133000000000000000ull);
    ASSERT_EQ(dir.endpoints.size(), 2u);
    EXPECT_EQ(ntohs(dir.endpoints[1].netPort), 7002);
    EXPECT_EQ(tunnel_fake::dotted(dir.endpoints[1].netAddress), "127.0.0.5");

    // The size must fit the endpoint count exactly: one byte more and one byte less are both
    // refused.
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    EXPECT_FALSE(readServiceDirectory(longer.data(), longer.size(), dir));
    EXPECT_FALSE(readServiceDirectory(good.data(), good.size() - 1, dir));
    // 1000 endpoints is the largest directory accepted. Writing 1001 at offset 76 claims one more
    // than that and must be refused.
    std::vector<uint8_t> full = directory(1000);
    EXPECT_TRUE(readServiceDirectory(full.data(), full.size(), dir));
    EXPECT_EQ(dir.endpoints.size(), 1000u);
    putU32(full.data() + 76, 1001);
    EXPECT_FALSE(readServiceDirectory(full.data(), full.size(), dir));
}

TEST(ApiChannel, ControlPacketLayout)
{
    auto snap = std::make_shared<ConfigSnapshot>();
    TunnelContext ctx;
    aimAt(ctx, {}, 1);
    // The clock value has eight different bytes, so a wrong byte order or offset would show. It
    // fills the last 8 bytes of the packet: 116 + 8 = 124.
    const auto p = buildControlPacket(ctx.config.get()->identity, kCmdHeartbeat, 0x1122334455667788ull);
    EXPECT_EQ(getU32(p.data()), 124u);
    EXPECT_EQ(getU32(p.data() + 4), 90009u);
    EXPECT_EQ(getU32(p.data() + 16), 7u);
    EXPECT_EQ(getU32(p.data() + 20), 9u);
    EXPECT_EQ(getU32(p.data() + 32), 1u);
    EXPECT_EQ(getU32(p.data() + 36), 0x5EED1234u);
    EXPECT_EQ(getU32(p.data() + 40), 0u);
    EXPECT_EQ(p[44], 0x02);
    EXPECT_EQ(p[49], 0xEE);
    // The two text fields touch: 32 characters from offset 52 end at 84, where the 8-character
    // field begins. Neither is compared with a terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.data() + 52), 32), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.data() + 84), 8), "20250214");
    EXPECT_EQ(getU64(p.data() + 116), 0x1122334455667788ull);
    // These gaps must be zero. At offset 50 only two bytes belong to the gap, since text starts at
    // 52, so the mask 0xFFFF drops the upper half of the word read there.
    for (size_t i : {8u, 12u, 24u, 28u, 50u, 92u, 112u})
        EXPECT_EQ(getU32(p.data() + i) & (i == 50 ? 0xFFFFu : 0xFFFFFFFFu), 0u) << i;
}

// Three API servers: one refuses (status 403), one greets with a broken check,
// one accepts: the accepted one wins and the others are closed.
TEST(ApiChannel, ConnectChoosesTheAcceptedGreeting)
{
    ApiScript refuse;
    refuse.greetingStatus = 403;
    ApiScript broken;
    broken.breakGreetingCheck = true;
    ApiScript good;
    good.baseKey = 0xABCDEF;
    FakeApiServer a(refuse), b(broken), c(good);
    // The first server takes whatever port is free and the other two reuse it, because the context
    // holds one port for all API addresses. Different loopback addresses let them share it.
    ASSERT_TRUE(a.start(testAddress(1), 0));
    ASSERT_TRUE(b.start(testAddress(2), a.port()));
    ASSERT_TRUE(c.start(testAddress(3), a.port()));
    TunnelContext ctx;
    // A zero entry sits between the real addresses, and the servers listed after it must still be
    // reached.
    aimAt(ctx, {testAddress(1), 0, testAddress(2), testAddress(3)}, a.port());
    ApiConnection conn;
    ASSERT_TRUE(connectApiServer(ctx, conn));
    EXPECT_EQ(conn.address, testAddress(3));
    EXPECT_EQ(conn.key, 0xABCDEFu);
    // On success the open socket belongs to the caller, which has to close it.
    closeSocket(conn.fd);
}

TEST(ApiChannel, ConnectFailsWithoutAGreetingIn6000ms)
{
    // At scale 50 the 6000 ms greeting wait takes roughly 120 ms of real time. msClock is scaled
    // too, so the limits below stay in unscaled numbers.
    ScaledClock fast(50);
    ApiScript silent;
    silent.silent = true;
    FakeApiServer a(silent);
    ASSERT_TRUE(a.start(testAddress(1), 0));
    TunnelContext ctx;
    aimAt(ctx, {testAddress(1)}, a.port());
    ApiConnection conn;
    const uint64_t t0 = msClock();
    EXPECT_FALSE(connectApiServer(ctx, conn));
    EXPECT_GE(msClock() - t0, kApiGreetingWaitMs);
    // A context without API addresses has nothing to connect to and must fail as well.
    TunnelContext none;
    aimAt(none, {}, a.port());
    EXPECT_FALSE(connectApiServer(none, conn));
}

TEST(ApiChannel, ServiceDirectoryIsFetchedAndStored)
{
    ApiScript s;
    s.serviceDirectory = directory(3);
    FakeApiServer api(s);
    ASSERT_TRUE(api.start(testAddress(1), 0));
    TunnelContext ctx;
    aimAt(ctx, {testAddress(1)}, api.port());
    // This covers the whole path: connect, greeting, scrambled request, reply, parsing, and
    // storing the result in the context.
    ASSERT_EQ(fetchServiceDirectory(ctx), 1);
    const auto dir = ctx.serviceDirectory.get();
    ASSERT_TRUE(dir);
    EXPECT_EQ(dir->endpoints.size(), 3u);
    const auto packets = api.packets();
    // Exactly one recorded packet shows that the first attempt was enough and no retry followed.
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_TRUE(packets[0].wellFormed);
    EXPECT_EQ(packets[0].command, kCmdServiceDirectory);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(packets[0].bytes.data() + 84), 8), "20250214");
}

// Replies the exchange must refuse or accept, by their length field and form.
TEST(ApiChannel, ExchangeReplyLengths)
{
    struct Case {
        const char* name;
        uint32_t lengthField;
        size_t sent;
        bool ok;
    } cases[] = {
        {"16 fails", 16, 17, false},
        {"17 accepted", 17, 17, true},
        {"10240 accepted", 10240, 10240, true},
        {"10241 fails", 10241, 10241, false},
    };
    // In the first case 17 bytes are sent although the field says 16. The head is therefore
    // complete, and the refusal comes from the length value and not from missing bytes.
    for (const Case& c : cases) {
        ApiScript s;
        // The body is filled with 0x5C and only its first four bytes are overwritten by the
        // length. Finding 0x5C in the last position shows that the reply was received and
        // unscrambled to its end.
        s.nodeDirectory.assign(c.sent, 0x5C);
        putU32(s.nodeDirectory.data(), c.lengthField);
        FakeApiServer api(s);
        ASSERT_TRUE(api.start(testAddress(1), 0));
        TunnelContext ctx;
        aimAt(ctx, {testAddress(1)}, api.port());
        std::vector<uint8_t> reply;
        const uint64_t t0 = msClock();
        EXPECT_EQ(exchangeControlPacket(ctx, kCmdNodeDirectory, reply), c.ok) << c.name;
        EXPECT_LT(msClock() - t0, 3000u) << c.name << ": a bad length fails at once";
        if (c.ok) {
            EXPECT_EQ(reply.size(), c.sent);
            EXPECT_EQ(reply[c.sent - 1], 0x5C);
        }
    }
}

// A split head fails a directory attempt (the next follows 500 ms later) but
// is awaited for a node directory.
TEST(ApiChannel, SplitRepliesByCommand)
{
    ScaledClock fast(20);
    ApiScript s;
    s.serviceDirectory = directory(1);
    s.nodeDirectory = tunnel_fake::nodeDirectoryReply({});
    // Ten bytes are fewer than the 17 needed to judge a reply, so the first part alone never
    // yields a length.
    s.splitAt = 10;
    s.splitPauseMs = 2000;  // long enough that the head is always seen split
    FakeApiServer api(s);
    ASSERT_TRUE(api.start(testAddress(1), 0));
    TunnelContext ctx;
    aimAt(ctx, {testAddress(1)}, api.port());
    std::vector<uint8_t> reply;
    EXPECT_TRUE(exchangeControlPacket(ctx, kCmdNodeDirectory, reply));
    EXPECT_EQ(reply.size(), kNodeDirectorySize);
    EXPECT_FALSE(exchangeControlPacket(ctx, kCmdServiceDirectory, reply));
    // Every attempt fails; attempts repeat every ~500 ms for 30000 ms.
    const uint64_t t0 = msClock();
    EXPECT_EQ(fetchServiceDirectory(ctx), 0);
    const uint64_t spent = msClock() - t0;
    EXPECT_GE(spent, kFetchRetryWindowMs);
    // The two direct exchanges above also connected, so they are subtracted. A pause of 500 ms
    // within 30000 ms allows about 60 attempts; 62 leaves room at the edges, and the low minimum
    // of 10 tolerates a slow machine.
    const int attempts = api.acceptedCount() - 2;
    EXPECT_GE(attempts, 10);
    EXPECT_LE(attempts, 62);
    EXPECT_FALSE(ctx.serviceDirectory.get());
}

TEST(ApiChannel, BadDirectoriesAreNotStored)
{
    ScaledClock fast(100);
    std::vector<uint8_t> shortDir = directory(1);
    shortDir.pop_back();
    // The length field is rewritten to the changed size, so the reply passes the framing and it is
    // the directory parser that has to refuse it.
    putU32(shortDir.data(), static_cast<uint32_t>(shortDir.size()));
    std::vector<uint8_t> longDir = directory(1);
    longDir.push_back(0);
    putU32(longDir.data(), static_cast<uint32_t>(longDir.size()));
    std::vector<uint8_t> tooMany = directory(1);
    putU32(tooMany.data() + 76, 1001);
    for (const auto& bad : {shortDir, longDir, tooMany}) {
        ApiScript s;
        s.serviceDirectory = bad;
        FakeApiServer api(s);
        ASSERT_TRUE(api.start(testAddress(1), 0));
        TunnelContext ctx;
        aimAt(ctx, {testAddress(1)}, api.port());
        EXPECT_EQ(fetchServiceDirectory(ctx), 0);
        EXPECT_FALSE(ctx.serviceDirectory.get());
        // At least two connections show that a directory which arrived but could not be parsed is
        // retried like a failed exchange.
        EXPECT_GE(api.acceptedCount(), 2);
    }
}

TEST(ApiChannel, ControlRingLimits)
{
    TunnelContext ctx;
    uint8_t packet[kControlPacketSize] = {};
    // Null data, zero length and one byte over the maximum are dropped without moving writeCount,
    // so they use up no slot.
    queueControlPacket(ctx, nullptr, 10);
    queueControlPacket(ctx, packet, 0);
    std::vector<uint8_t> big(kControlPacketMaxQueued + 1);
    queueControlPacket(ctx, big.data(), big.size());
    EXPECT_EQ(ctx.ring.writeCount.load(), 0u);
    std::vector<uint8_t> largest(kControlPacketMaxQueued, 1);
    queueControlPacket(ctx, largest.data(), largest.size());
    EXPECT_EQ(ctx.ring.writeCount.load(), 1u);
    // Starts at 1 because the largest packet already took slot 0. Each packet carries its own
    // index in its first word, which lets the last slot be checked below.
    for (uint32_t i = 1; i < kControlRingEntries; ++i) {
        putU32(packet, i);
        queueControlPacket(ctx, packet, sizeof packet);
    }
    EXPECT_EQ(ctx.ring.writeCount.load(), 1000u);
    putU32(packet, 9999);
    queueControlPacket(ctx, packet, sizeof packet);  // the slot of entry 0 is still in use: dropped
    EXPECT_EQ(ctx.ring.writeCount.load(), 1000u);
    // Slot 0 still has the length of the first packet, so the dropped one did not overwrite an
    // entry waiting to be sent.
    EXPECT_EQ(ctx.ring.entries[0].length, kControlPacketMaxQueued);
    EXPECT_EQ(getU32(ctx.ring.entries[999].copy), 999u);
}

// Makes a heartbeat whose clock field holds seq, so the tests can tell packets apart by the 64-bit
// value at offset 116. The local context only supplies the identity.
std::vector<uint8_t> heartbeat(uint32_t seq)
{
    TunnelContext ctx;
    aimAt(ctx, {}, 1);
    auto p = buildControlPacket(ctx.config.get()->identity, kCmdHeartbeat, seq);
    return std::vector<uint8_t>(p.begin(), p.end());
}

// The session thread sends queued packets in order, each scrambled with the
// next key; after the server drops the connection the keys restart from the
// new greeting's key. Replies are read (with their own key count) and dropped.
TEST(ApiChannel, SessionThreadKeysRestartAfterReconnect)
{
    ApiScript s;
    s.closeAfterPackets = 3;
    // The reply declares its true size of 40, which is within the accepted range, so reading it
    // does not end the connection early.
    s.heartbeatReply.assign(40, 0);
    putU32(s.heartbeatReply.data(), 40);
    FakeApiServer api(s);
    ASSERT_TRUE(api.start(testAddress(1), 0));
    TunnelContext ctx;
    // Declared after ctx and therefore destroyed before it, while the context used by the worker
    // threads still exists.
    StopAtEnd stop{ctx};
    aimAt(ctx, {testAddress(1)}, api.port());
    ASSERT_TRUE(startWorker(ctx, [&ctx] { apiSessionThread(ctx); }));
    ASSERT_TRUE(startWorker(ctx, [&ctx] { apiSessionThread(ctx); }));  // single instance: returns at once
    // One packet at a time, each after the previous one arrived; after every
    // third the server closes, and the next packet waits for the new connection
    // (a packet sent into a closing connection would be lost, as designed).
    for (uint32_t i = 0; i < 7; ++i) {
        // Packet 3 waits for the second accepted connection and packet 6 for the third, which is i
        // / 3 + 1 in both cases.
        if (i > 0 && i % 3 == 0) {
            waitUntil([&] { return api.acceptedCount() >= static_cast<int>(i / 3) + 1; });
        }
        const auto p = heartbeat(i);
        queueControlPacket(ctx, p.data(), p.size());
        waitUntil([&] { return api.packets().size() >= i + 1; });
    }
    const auto packets = api.packets();
    ASSERT_EQ(packets.size(), 7u);
    for (size_t i = 0; i < packets.size(); ++i) {
        EXPECT_TRUE(packets[i].wellFormed) << i;
        // With three packets per connection, packet 5 belongs to connection 1 and uses that
        // connection's key plus 2, while packet 6 starts again at the unchanged key of connection
        // 2.
        EXPECT_EQ(packets[i].connection, static_cast<int>(i / 3)) << i;
        EXPECT_EQ(packets[i].key, FakeApiServer::keyOf(s, packets[i].connection) + i % 3) << i;
        EXPECT_EQ(getU64(packets[i].bytes.data() + 116), i) << i;
    }
    // Counted once the send returned, possibly after the server holds the packet.
    waitUntil([&] { return ctx.ring.readCount.load() >= 7; });
    EXPECT_EQ(ctx.ring.readCount.load(), 7u);
    EXPECT_EQ(ctx.ring.entries[0].inUse.load(), 0);
}

// A packet that waited 30000 ms without a connection is dropped unsent.
TEST(ApiChannel, SessionThreadDropsStalePackets)
{
    ScaledClock fast(50);
    ApiScript s;
    // This server is started and stopped only to learn a port on which nothing listens, so that
    // the session thread cannot connect at first.
    FakeApiServer probePort(s);
    ASSERT_TRUE(probePort.start(testAddress(1), 0));
    const uint16_t port = probePort.port();
    probePort.stop();
    TunnelContext ctx;
    StopAtEnd stop{ctx};
    aimAt(ctx, {testAddress(1)}, port);
    const auto stale = heartbeat(1);
    queueControlPacket(ctx, stale.data(), stale.size());
    ASSERT_TRUE(startWorker(ctx, [&ctx] { apiSessionThread(ctx); }));
    const uint64_t t0 = msClock();
    // Waits 2000 ms beyond the age limit so that the first packet has expired before a server
    // appears. At scale 50 this is about 640 ms of real time.
    while (msClock() - t0 < kRingMaxAgeMs + 2000)
        sleepMs(50);
    FakeApiServer api(s);
    ASSERT_TRUE(api.start(testAddress(1), port));
    const auto fresh = heartbeat(2);
    queueControlPacket(ctx, fresh.data(), fresh.size());
    waitUntil([&] { return !api.packets().empty(); });
    // The session counts a packet as read once its send returned, which can be
    // after the server already holds it.
    waitUntil([&] { return ctx.ring.readCount.load() >= 2; });
    const auto packets = api.packets();
    // Only the packet with clock value 2 arrives, yet readCount reaches 2, because dropping a
    // stale packet also moves the reader past its slot.
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(getU64(packets[0].bytes.data() + 116), 2u);
    EXPECT_EQ(ctx.ring.readCount.load(), 2u);
}

}  // namespace
