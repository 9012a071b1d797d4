/*
 * Checks node choice, message layouts, parallel admission and session open and resume. The choice
 * and layouts are tested on plain values; the rest runs the real socket code against scripted
 * FakeNode and FakeApiServer instances on loopback addresses. Scripts set delays, statuses and
 * malformed fields, and the fakes record what reached them, so a test can compare both ends. Cases
 * with long time limits use ScaledClock, and their bounds are in scaled milliseconds.
 */
#include "tunnel/NodeSession.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "testing/tunnel/TunnelFakes.h"
#include "tunnel/ApiChannel.h"
#include "tunnel/TunnelCore.h"
#include "tunnel/TunnelPackets.h"
#include "testing/tunnel/TunnelTestSupport.h"

namespace {

using namespace tunnel;
using tunnel_fake::ApiScript;
using tunnel_fake::Door;
using tunnel_fake::FakeApiServer;
using tunnel_fake::FakeNode;
using tunnel_fake::NodeScript;
using tunnel_fake::testAddress;
using tunnel_test::aimAt;
using tunnel_test::ScaledClock;
using tunnel_test::waitUntil;
using tunnel_test::StopAtEnd;

ProbeResult answered(uint64_t ms, int32_t weight)
{
    ProbeResult r;
    r.answered = true;
    r.roundTripMs = ms;
    r.weight = weight;
    return r;
}

// Covers the choice without sockets, so times are exact and the edges of the 20 ms spread can be
// hit: after a 10 ms fastest answer, 30 is still a candidate and 31 is not.
TEST(NodeSession, ProbeChoice)
{
    ProbeResult silent;
    // The heaviest weight in the table, yet unanswered; if the answered flag were ignored, this
    // entry would win its cases.
    silent.weight = 100;
    // In the last case the limit is 7 + 20 = 27, so all three are candidates. The target weight is
    // 2, shared by the first and third, and 7 ms beats 27 ms, giving index 0.
    struct Case {
        const char* name;
        std::vector<ProbeResult> results;
        int winner;
    } cases[] = {
        {"10 ms w1, 31 ms w5: only the first is a candidate", {answered(10, 1), answered(31, 5)}, 0},
        {"10 ms w1, 30 ms w5: the second wins by weight", {answered(10, 1), answered(30, 5)}, 1},
        {"10/30/12 ms, w1/5/5: least time among the heaviest", {answered(10, 1), answered(30, 5), answered(12, 5)}, 2},
        {"equal weight and time: the earlier entry", {answered(15, 3), answered(15, 3)}, 0},
        {"all negative weights: none", {answered(5, -1), answered(6, -3)}, -1},
        {"weight 0 is the floor", {answered(5, -1), answered(9, 0)}, 1},
        {"silent nodes never count", {silent, answered(40, 1)}, 1},
        {"none answered", {silent, silent}, -1},
        {"fastest tie goes to the earlier entry", {answered(7, 2), answered(7, 1), answered(27, 2)}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseProbedNode(c.results), c.winner) << c.name;
}

// Pins the byte layout of the messages. The offsets are written out as numbers so that a change in
// the builders shows up here instead of moving the expectation along with it.
TEST(NodeSession, NodeMessageForms)
{
    uint32_t status = 0;
    uint64_t key = 0;
    std::vector<uint8_t> g = tunnel_fake::nodeGreeting(200, 0x99);
    EXPECT_TRUE(readNodeGreeting(g.data(), g.size(), status, key));
    EXPECT_EQ(key, 0x99u);
    g[0] = 21;
    // The check value is renewed after the edit, so the refusal must come from the changed first
    // byte and not from a stale check.
    sealCheckValue(g.data(), g.size(), 4);
    EXPECT_FALSE(readNodeGreeting(g.data(), g.size(), status, key));
    g = tunnel_fake::nodeGreeting(200, 0x99, true);
    EXPECT_FALSE(readNodeGreeting(g.data(), g.size(), status, key));

    const auto hello = buildNodeHello(0xCAFE, 77);
    // The total follows from the last field: the 8-byte time starts at 14, and 14 + 8 = 22. The
    // check value sits at offset 4.
    EXPECT_EQ(getU16(hello.data()), 22);
    EXPECT_EQ(getU16(hello.data() + 2), 1);
    EXPECT_EQ(getU16(hello.data() + 8), 0);
    EXPECT_EQ(getU32(hello.data() + 10), 0xCAFEu);
    EXPECT_EQ(getU64(hello.data() + 14), 77u);
    EXPECT_TRUE(checkValueMatches(hello.data(), hello.size(), 4));
    const auto resume = buildSessionResume(0x1234567890ull, 41, 88);
    // Same head as the hello but kind 2; the time starts at 20, so the length is 20 + 8 = 28.
    EXPECT_EQ(getU16(resume.data()), 28);
    EXPECT_EQ(getU16(resume.data() + 2), 2);
    EXPECT_EQ(getU64(resume.data() + 8), 0x1234567890ull);
    EXPECT_EQ(getU32(resume.data() + 16), 41u);
    EXPECT_EQ(getU64(resume.data() + 20), 88u);
    EXPECT_TRUE(checkValueMatches(resume.data(), resume.size(), 4));

    std::vector<uint8_t> dir = tunnel_fake::nodeDirectoryReply({});
    NodeDirectory nd;
    EXPECT_TRUE(readNodeDirectory(dir.data(), dir.size(), nd));
    // One byte short must be refused, even though the content is otherwise the reply accepted just
    // before.
    EXPECT_FALSE(readNodeDirectory(dir.data(), dir.size() - 1, nd));
}

// Columns left out stay 0, which probeNodes skips and fillNodeAddresses takes as the end of the
// row.
NodeEntry entry(uint64_t id, int32_t weight, uint32_t ticket, uint32_t a0, uint32_t a1 = 0, uint32_t a2 = 0)
{
    NodeEntry e;
    e.nodeId = id;
    e.weight = weight;
    e.ticket = ticket;
    e.addresses[0] = a0;
    e.addresses[1] = a1;
    e.addresses[2] = a2;
    return e;
}

// Real probes on loopback: greeting delays and weights decide; a node whose
// first peek shows 21 bytes, or a broken greeting, is never chosen.
TEST(NodeSession, ProbeOverLoopback)
{
    NodeScript fastLight;
    fastLight.greetingDelayMs = 0;
    NodeScript slowHeavy;
    // Far beyond the 20 ms spread, so this node's weight of 5 cannot beat the quick node's weight
    // of 1.
    slowHeavy.greetingDelayMs = 60;
    NodeScript longGreeting;
    longGreeting.greetingExtraBytes = 1;
    NodeScript broken;
    broken.breakGreetingCheck = true;
    FakeNode a(fastLight), b(slowHeavy), c(longGreeting), d(broken);
    ASSERT_TRUE(a.start(testAddress(11), 0));
    // The context has a single node port, so the first fake picks a free one and the others reuse
    // it on their own loopback addresses.
    ASSERT_TRUE(b.start(testAddress(12), a.port()));
    ASSERT_TRUE(c.start(testAddress(13), a.port()));
    ASSERT_TRUE(d.start(testAddress(14), a.port()));
    TunnelContext ctx;
    StopAtEnd stop{ctx};
    aimAt(ctx, {}, 1, a.port());
    // The two nodes with bad greetings stand first and weigh 9 against 1, so they would win if
    // their greetings were accepted.
    ctx.nodeDirectory.entries[0] = entry(1, 9, 100, testAddress(13));
    ctx.nodeDirectory.entries[1] = entry(2, 9, 101, testAddress(14));
    ctx.nodeDirectory.entries[2] = entry(3, 1, 102, testAddress(11));
    ctx.nodeDirectory.entries[3] = entry(4, 5, 103, testAddress(12));
    ctx.nodeDirectory.entries[4] = entry(0, 50, 104, testAddress(12));   // empty entry
    ctx.nodeDirectory.entries[5] = entry(6, 50, 0, testAddress(12));     // not usable
    ASSERT_TRUE(probeNodes(ctx, 0));
    EXPECT_EQ(ctx.chosenNode.nodeId, 3u);
    EXPECT_EQ(ctx.chosenColumn, 0);
    // No address in column 2: no socket, no choice.
    EXPECT_FALSE(probeNodes(ctx, 2));
}

// Both nodes greet without delay, so their times should fall within the spread and the weight
// decides. The heavier node is second, which rules out a win by position.
TEST(NodeSession, ProbeEqualTimesGoToWeight)
{
    NodeScript quick;
    FakeNode a(quick), b(quick);
    ASSERT_TRUE(a.start(testAddress(11), 0));
    ASSERT_TRUE(b.start(testAddress(12), a.port()));
    TunnelContext ctx;
    aimAt(ctx, {}, 1, a.port());
    ctx.nodeDirectory.entries[0] = entry(1, 1, 100, testAddress(11));
    ctx.nodeDirectory.entries[1] = entry(2, 5, 101, testAddress(12));
    ASSERT_TRUE(probeNodes(ctx, 0));
    EXPECT_EQ(ctx.chosenNode.nodeId, 2u);
}

TEST(NodeSession, ProbeGivesUpAfter3000ms)
{
    // Factor 5: the 400 ms margin before the late greeting is 80 real ms.
    ScaledClock fast(5);
    NodeScript late;
    late.greetingDelayMs = 3500;
    FakeNode a(late);
    ASSERT_TRUE(a.start(testAddress(11), 0));
    TunnelContext ctx;
    aimAt(ctx, {}, 1, a.port());
    ctx.nodeDirectory.entries[0] = entry(1, 1, 100, testAddress(11));
    const uint64_t t0 = msClock();
    EXPECT_FALSE(probeNodes(ctx, 0));
    const uint64_t spent = msClock() - t0;
    // The silent connection stays open, so the probe can end just by passing kProbeMaxMs.
    EXPECT_GT(spent, kProbeMaxMs);
    // Stays below the greeting at 3500, proving that the return was caused by the limit and not by
    // the late greeting.
    EXPECT_LT(spent, 3400u);
}

// The API server hands out a node directory; the node list is filled from it.
struct Fixture {
    explicit Fixture(std::vector<NodeEntry> entries, ApiScript api = {})
    {
        // Replaces any directory already in the script, so a caller's ApiScript matters for its
        // other settings.
        api.nodeDirectory = tunnel_fake::nodeDirectoryReply(entries);
        server = std::make_unique<FakeApiServer>(api);
        // The ASSERT macros return from the enclosing function and cannot be used in a
        // constructor, hence EXPECT.
        EXPECT_TRUE(server->start(testAddress(1), 0));
    }
    std::unique_ptr<FakeApiServer> server;
};

// Column 0 gets an answer just from the entry of weight -2, so nothing is chosen there. In column
// 1 entries 1 and 2 share the live address, and weight 3 wins with ticket 501.
TEST(NodeSession, DirectoryFallsBackToTheNextColumnAndListsTwelveAddresses)
{
    NodeScript quick;
    FakeNode n1(quick);
    ASSERT_TRUE(n1.start(testAddress(21), 0));
    std::vector<NodeEntry> entries;
    // Column 0: only negative weights answer; column 1 has a usable node.
    entries.push_back(entry(1, -2, 500, testAddress(21), testAddress(21), testAddress(40)));
    entries.push_back(entry(2, 3, 501, testAddress(41), testAddress(21)));
    // Further addresses fill the list up to 12; the 13th is left out.
    for (uint8_t i = 0; i < 4; ++i)
        entries.push_back(entry(10 + i, 1, 600 + i, testAddress(static_cast<uint8_t>(50 + 3 * i)),
                                testAddress(static_cast<uint8_t>(51 + 3 * i)), testAddress(static_cast<uint8_t>(52 + 3 * i))));
    Fixture f(entries);
    TunnelContext ctx;
    StopAtEnd stop{ctx};
    aimAt(ctx, {testAddress(1)}, f.server->port(), n1.port());
    ASSERT_EQ(fetchNodeDirectory(ctx), 1);
    EXPECT_EQ(ctx.chosenColumn, 1);
    EXPECT_EQ(ctx.chosenNode.nodeId, 2u);
    EXPECT_EQ(ctx.sessionTicket, 501u);
    // Row one gives 3 addresses and row two gives 2, as its third is 0. The next two rows add 3
    // each, making 11, and the row starting at 56 supplies the twelfth; 57 no longer fits.
    const std::vector<uint32_t> expected = {testAddress(21), testAddress(21), testAddress(40), testAddress(41),
                                            testAddress(21), testAddress(50), testAddress(51), testAddress(52),
                                            testAddress(53), testAddress(54), testAddress(55), testAddress(56)};
    EXPECT_EQ(std::vector<uint32_t>(ctx.nodeAddresses.begin(), ctx.nodeAddresses.end()), expected);
}

// The directory itself is valid here, so what keeps failing is the probing, and the fetch has to
// go on until its retry window closes.
TEST(NodeSession, DirectoryWithoutAUsableNodeFailsAfter30000ms)
{
    ScaledClock fast(50);
    NodeScript quick;
    FakeNode n1(quick);
    ASSERT_TRUE(n1.start(testAddress(21), 0));
    // Ticket 0: the node is never probed, so no column chooses it.
    Fixture f({entry(1, 5, 0, testAddress(21))});
    TunnelContext ctx;
    aimAt(ctx, {testAddress(1)}, f.server->port(), n1.port());
    const uint64_t t0 = msClock();
    EXPECT_EQ(fetchNodeDirectory(ctx), 0);
    EXPECT_GE(msClock() - t0, kFetchRetryWindowMs);
    // A low bound showing that each round asks the API server again instead of probing an old
    // directory.
    EXPECT_GE(f.server->acceptedCount(), 10);
    EXPECT_EQ(n1.events().greeted, 0);
}

// Twelve addresses start twelve admission attempts; the first admitted wins,
// the others (held at a door until the winner is in) are shut down by their
// own threads.
TEST(NodeSession, ConnectNodesFirstAdmittedWins)
{
    std::vector<std::unique_ptr<FakeNode>> nodes;
    TunnelContext ctx;
    // Declared after ctx and so destroyed before it; the admission workers hold a reference to the
    // context.
    StopAtEnd stop{ctx};
    uint16_t port = 0;
    const auto door = std::make_shared<Door>();
    // Thirteen nodes for twelve slots: the last one is never listed and must see no connection.
    for (uint8_t i = 0; i < 13; ++i) {
        NodeScript s;
        // Node 4 alone answers without the door, which makes the winner certain however the
        // threads are scheduled.
        if (i != 4)
            s.admitDoor = door;
        nodes.push_back(std::make_unique<FakeNode>(s));
        ASSERT_TRUE(nodes.back()->start(testAddress(static_cast<uint8_t>(30 + i)), port));
        port = nodes.back()->port();
    }
    aimAt(ctx, {}, 1, port);
    // Fills the whole list, so there is no zero at its end and connectNodes has to stop at the
    // array's size.
    for (int i = 0; i < 12; ++i)
        ctx.nodeAddresses[static_cast<size_t>(i)] = testAddress(static_cast<uint8_t>(30 + i));
    ctx.sessionTicket = 0x7777;
    const int fd = connectNodes(ctx);
    // The winner is in (or the wait gave up): the others may answer now.
    door->open();
    ASSERT_GE(fd, 0);
    sockaddr_in peer{};
    socklen_t len = sizeof peer;
    ASSERT_EQ(::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len), 0);
    // Node i listens on 30 + i, so the winner with index 4 is 34.
    EXPECT_EQ(peer.sin_addr.s_addr, testAddress(34));
    // Every address got one attempt; the losers' connections are shut down
    // and closed (by their own threads), the winner's stays open.
    int ended = 0;
    // connectNodes returns before the losing threads have finished, so the count is polled: 12
    // attempts less the winner leaves 11.
    waitUntil([&] {
        ended = 0;
        for (int i = 0; i < 12; ++i)
            ended += nodes[static_cast<size_t>(i)]->events().ended;
        return ended >= 11;
    });
    EXPECT_EQ(ended, 11);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(nodes[static_cast<size_t>(i)]->acceptedCount(), 1) << i;
    EXPECT_EQ(nodes[4]->events().ended, 0);
    EXPECT_EQ(nodes[4]->events().tickets, std::vector<uint32_t>{0x7777});
    EXPECT_EQ(nodes[12]->acceptedCount(), 0);
    closeSocket(fd);
}

// One node refuses at once and the other stays pending past the limit. The refusal must neither
// win nor cut the wait short for the other attempt.
TEST(NodeSession, ConnectNodesRefusedOrTooLate)
{
    // Factor 5 leaves 160 real ms between the wait's end and the late admission.
    ScaledClock fast(5);
    NodeScript refuse;
    refuse.admitStatus = 403;
    NodeScript late;
    late.admitDelayMs = 6000;
    FakeNode a(refuse), b(late);
    ASSERT_TRUE(a.start(testAddress(31), 0));
    ASSERT_TRUE(b.start(testAddress(32), a.port()));
    TunnelContext ctx;
    StopAtEnd stop{ctx};
    aimAt(ctx, {}, 1, a.port());
    ctx.nodeAddresses[0] = testAddress(31);
    ctx.nodeAddresses[1] = testAddress(32);
    ctx.sessionTicket = 5;
    const uint64_t t0 = msClock();
    EXPECT_LT(connectNodes(ctx), 0);
    const uint64_t spent = msClock() - t0;
    EXPECT_GE(spent, kNodeConnectWaitMs);
    // Less than the 6000 ms admission delay, so the return cannot have been caused by the late
    // node.
    EXPECT_LT(spent, 5800u);
}

// A complete chain for session tests: an API server whose directory names one fake node, and a
// context aimed at both. ctx is the last member, so it is destroyed before the fakes.
struct SessionSetup {
    explicit SessionSetup(NodeScript node)
    {
        fakeNode = std::make_unique<FakeNode>(node);
        EXPECT_TRUE(fakeNode->start(testAddress(21), 0));
        ApiScript api;
        api.nodeDirectory = tunnel_fake::nodeDirectoryReply({entry(9, 1, 0xBEEF, testAddress(21))});
        server = std::make_unique<FakeApiServer>(api);
        EXPECT_TRUE(server->start(testAddress(1), 0));
        aimAt(ctx, {testAddress(1)}, server->port(), fakeNode->port());
    }
    std::unique_ptr<FakeNode> fakeNode;
    std::unique_ptr<FakeApiServer> server;
    TunnelContext ctx;
};

TEST(NodeSession, OpenThenResume)
{
    NodeScript node;
    node.sessionId = 0x0102030405060708ull;
    node.nodeReceived = 17;
    node.stream = false;
    SessionSetup s(node);
    StopAtEnd stop{s.ctx};
    SessionLink link;
    ASSERT_TRUE(sessionOpen(s.ctx, link));
    EXPECT_EQ(link.sessionId, 0x0102030405060708ull);
    EXPECT_EQ(s.fakeNode->events().tickets, std::vector<uint32_t>{0xBEEF});
    // Closing the socket does not affect link.sessionId, which is all the resume needs from the
    // first link.
    closeSocket(link.fd);

    SessionLink resumed;
    // Resuming connects and is admitted anew, using the address list and ticket that sessionOpen
    // left in the context.
    ASSERT_TRUE(sessionResume(s.ctx, 42, link.sessionId, resumed));
    EXPECT_EQ(resumed.nodeReceived, 17u);
    closeSocket(resumed.fd);
    const auto ev = s.fakeNode->events();
    EXPECT_EQ(ev.opens, 1);
    EXPECT_EQ(ev.resumes, 1);
    EXPECT_EQ(ev.resumeSessionId, 0x0102030405060708ull);
    EXPECT_EQ(ev.resumeReceived, 42u);
    // A resume reuses the list and ticket: the API server saw one request only.
    EXPECT_EQ(s.server->packets().size(), 1u);
    EXPECT_EQ(s.ctx.tunnelError.load(), 0);
    // Id 0 is turned down before connecting, so the context's address list plays no part.
    EXPECT_FALSE(sessionResume(s.ctx, 1, 0, resumed));
}

TEST(NodeSession, RefusedResumeSetsTunnelError500)
{
    NodeScript node;
    node.sessionStatus = 410;
    node.resumeStatus = 410;
    SessionSetup s(node);
    StopAtEnd stop{s.ctx};
    SessionLink link;
    EXPECT_FALSE(sessionOpen(s.ctx, link));  // an open refused is only a failure
    EXPECT_EQ(s.ctx.tunnelError.load(), 0);
    // The refused open had already stored the address list and ticket, so this resume reaches the
    // node. The id 99 merely has to be nonzero.
    EXPECT_FALSE(sessionResume(s.ctx, 0, 99, link));
    EXPECT_EQ(s.ctx.tunnelError.load(), kTunnelErrorResumeRefused);
}

// The length field of the reply disagrees with what the caller expects, for both open and resume.
// Each must fail on the reply itself rather than by waiting.
TEST(NodeSession, SessionRepliesWithWrongLengthsFail)
{
    struct Case {
        uint16_t field;
        bool open;
    } cases[] = {{12, true}, {29, true}, {12, false}, {33, false}, {31, false}};
    for (const Case& c : cases) {
        NodeScript node;
        node.replyLengthField = c.field;
        SessionSetup s(node);
        StopAtEnd stop{s.ctx};
        SessionLink link;
        const uint64_t t0 = msClock();
        if (c.open) {
            EXPECT_FALSE(sessionOpen(s.ctx, link)) << c.field;
        } else {
            // No sessionOpen runs in this branch, so the address and ticket it would have stored
            // are set by hand.
            s.ctx.nodeAddresses[0] = testAddress(21);
            s.ctx.sessionTicket = 3;
            EXPECT_FALSE(sessionResume(s.ctx, 0, 5, link)) << c.field;
            // A malformed reply is no refusal, so tunnelError has to stay clear.
            EXPECT_EQ(s.ctx.tunnelError.load(), 0) << c.field;
        }
        EXPECT_LT(msClock() - t0, 3000u) << c.field << ": fails without waiting out the limit";
    }
}

// The real ports, when this process may bind them.
TEST(NodeSession, RealPorts300And320)
{
    NodeScript node;
    FakeNode n(node);
    // The node is started first, so a process without the right to bind low ports skips before the
    // API server is set up. errno is read straight after the failed start; other bind errors count
    // as failures.
    if (!n.start(testAddress(21), kNodePort)) {
        if (errno == EACCES || errno == EPERM)
            GTEST_SKIP() << "binding below 1024 is refused here";
        FAIL() << "bind failed: " << errno;
    }
    ApiScript api;
    api.nodeDirectory = tunnel_fake::nodeDirectoryReply({entry(9, 1, 0xBEEF, testAddress(21))});
    FakeApiServer server(api);
    ASSERT_TRUE(server.start(testAddress(1), kApiPort));
    TunnelContext ctx;
    StopAtEnd stop{ctx};
    aimAt(ctx, {testAddress(1)}, kApiPort, kNodePort);
    SessionLink link;
    ASSERT_TRUE(sessionOpen(ctx, link));
    closeSocket(link.fd);
}

}  // namespace
