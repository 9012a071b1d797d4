/*
 * Turns a node directory into an open or resumed session connection. sessionOpen fetches the
 * directory, probes it column by column to settle on a ticket, and lists the addresses;
 * connectNodes then races one worker per address with that ticket and hands back a single admitted
 * socket for the session message. sessionResume skips the fetch and relies on the address list and
 * ticket that an earlier fetch left in TunnelContext. Waiting is done by peeking and sleeping 1
 * ms, so the loops can also notice ctx.stopping.
 */
#include "tunnel/NodeSession.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

#include "tunnel/ApiChannel.h"
#include "tunnel/TunnelCore.h"
#include "tunnel/TunnelPackets.h"

namespace tunnel {

namespace {

// Shared by connectNodes and one NodeConnectThread; freed by the thread once
// `release` is set.
struct NodeConnectBlock {
    // Holds the attempt's socket while nobody has taken it. Whoever takes or closes it swaps in -1
    // first, so two threads cannot both act on the same descriptor.
    std::atomic<int> fd{-1};
    uint16_t netPort = 0;
    uint32_t address = 0;
    uint32_t ticket = 0;
    std::atomic<uint16_t> state{0};    // 0 pending, 1 accepted, 2 failed
    // 0 while both sides use the block, 1 once connectNodes has let go, 2 once the thread has
    // left. The side that finds the other's mark already there frees the block.
    std::atomic<uint16_t> release{0};
};

constexpr uint16_t kPending = 0;
constexpr uint16_t kAccepted = 1;
constexpr uint16_t kFailed = 2;

// Waits for and reads one 20-byte node message; only EAGAIN (and ENOTCONN when
// asked) waits. False on time-out, close, error or release.
bool readNodeMessage(TunnelContext& ctx, NodeConnectBlock& block, int fd, uint64_t start, bool notConnectedWaits,
                     uint8_t out[kNodeGreetingSize])
{
    // The start time comes from the caller, so the two reads of one admission share a single
    // kNodeConnectWaitMs budget.
    while (msClock() - start <= kNodeConnectWaitMs) {
        if (ctx.stopping.load() || block.release.load(std::memory_order_acquire))
            return false;
        size_t got = 0;
        const PeekResult r = peekBytes(fd, out, kNodeGreetingSize, got, notConnectedWaits);
        if (r == PeekResult::Closed || r == PeekResult::Error)
            return false;
        // A shorter peek falls through and waits for the rest. The peek leaves the bytes queued,
        // so readPending takes the message from its beginning.
        if (r == PeekResult::Data && got == kNodeGreetingSize)
            return readPending(fd, out, kNodeGreetingSize);
        sleepMs(1);
    }
    return false;
}

// Runs one admission: connect, read the greeting for its key, send the hello scrambled with that
// key, read the verdict. A false return leaves the descriptor in the block; it is closed during
// the release handshake, not here.
bool admit(TunnelContext& ctx, NodeConnectBlock& block)
{
    const int fd = openBoundSocket(INADDR_ANY, 0, kNodeSocketBuffer);
    if (fd < 0)
        return false;
    // Published before connecting, so connectNodes can shut the socket down while this thread is
    // still waiting on it.
    block.fd.store(fd, std::memory_order_release);
    if (!startConnect(fd, block.address, block.netPort))
        return false;
    const uint64_t start = msClock();
    uint8_t msg[kNodeGreetingSize];
    uint32_t status = 0;
    uint64_t helloKey = 0;
    // The connect may still be in progress here, so "not connected" counts as waiting. The status
    // of this first message is not judged; what matters is helloKey.
    if (!readNodeMessage(ctx, block, fd, start, true, msg) || !readNodeGreeting(msg, sizeof msg, status, helloKey))
        return false;
    auto hello = buildNodeHello(block.ticket, msClock());
    if (!scramblePacket(hello.data(), hello.size(), helloKey) || !sendWhole(fd, hello.data(), hello.size()))
        return false;
    if (!readNodeMessage(ctx, block, fd, start, false, msg) || !readNodeGreeting(msg, sizeof msg, status, helloKey))
        return false;
    // status now holds the value from the second message, which overwrote the greeting's.
    return status == kStatusOk;
}

void nodeConnectThread(TunnelContext& ctx, NodeConnectBlock* block)
{
    bool accepted = false;
    try {
        // An exception must still end in a stored state; otherwise connectNodes would see this
        // attempt as pending until its time runs out.
        accepted = admit(ctx, *block);
    } catch (...) {
        accepted = false;
    }
    block->state.store(accepted ? kAccepted : kFailed, std::memory_order_release);
    while (!block->release.load(std::memory_order_acquire) && !ctx.stopping.load())
        sleepMs(1);
    // Released: connectNodes has shut the socket down (or taken it), so whatever is left
    // is ours to close. Under a test stop connectNodes may still be about to shut it
    // down: the descriptor stays open until then (a closed number could already belong
    // to another socket), and connectNodes closes it and frees the block.
    if (block->release.exchange(2, std::memory_order_acq_rel) != 0) {
        closeSocket(block->fd.exchange(-1, std::memory_order_acq_rel));
        delete block;
    }
}

}  // namespace

// Works in three passes: the fastest answer sets the time limit, the heaviest weight within the
// limit becomes the target, and the quickest node of that weight wins. With 10 ms/w1, 30 ms/w5 and
// 12 ms/w5 the limit is 30, the target 5 and the result index 2.
int chooseProbedNode(const std::vector<ProbeResult>& results)
{
    int fastest = -1;
    for (size_t i = 0; i < results.size(); ++i) {
        if (results[i].answered && (fastest < 0 || results[i].roundTripMs < results[static_cast<size_t>(fastest)].roundTripMs))
            fastest = static_cast<int>(i);
    }
    if (fastest < 0)
        return -1;
    const uint64_t limit = results[static_cast<size_t>(fastest)].roundTripMs + kProbeCandidateSpreadMs;
    // Starting at 0 shuts out negative weights: if all candidates are below 0 the target stays 0,
    // nothing equals it, and the result is -1.
    int32_t target = 0;
    for (const ProbeResult& r : results) {
        if (r.answered && r.roundTripMs <= limit && r.weight > target)
            target = r.weight;
    }
    int winner = -1;
    for (size_t i = 0; i < results.size(); ++i) {
        const ProbeResult& r = results[i];
        if (!r.answered || r.roundTripMs > limit || r.weight != target)
            continue;
        // The strict comparison keeps the earlier entry when times are equal.
        if (winner < 0 || r.roundTripMs < results[static_cast<size_t>(winner)].roundTripMs)
            winner = static_cast<int>(i);
    }
    return winner;
}

bool probeNodes(TunnelContext& ctx, int column)
{
    if (column < 0 || column > 2)
        return false;
    struct Probe {
        // Index into the directory. Skipped entries make positions in probes differ from positions
        // there, so the winner is mapped back through this.
        int entry;
        int fd;
        bool open;
    };
    std::vector<Probe> probes;
    std::vector<ProbeResult> results;
    for (int i = 0; i < kNodeEntries; ++i) {
        const NodeEntry& e = ctx.nodeDirectory.entries[static_cast<size_t>(i)];
        if (e.nodeId == 0 || e.ticket == 0 || e.addresses[column] == 0)
            continue;
        const int fd = openControlSocket(e.addresses[column], htons(ctx.nodePort));
        if (fd < 0)
            continue;
        probes.push_back({i, fd, true});
        ProbeResult r;
        r.weight = e.weight;
        // probes and results grow together; index i means the same node in both, which the polling
        // loop and the final choice depend on.
        results.push_back(r);
    }
    if (probes.empty())
        return false;
    // One start time serves all probes, so their times can be compared with each other.
    const uint64_t t0 = msClock();
    uint8_t buf[64];
    while (!ctx.stopping.load()) {
        bool anyOpen = false;
        bool anyAnswered = false;
        for (size_t i = 0; i < probes.size(); ++i) {
            Probe& p = probes[i];
            if (p.open && !results[i].answered) {
                size_t got = 0;
                const PeekResult r = peekBytes(p.fd, buf, sizeof buf, got, true);
                bool close = r == PeekResult::Closed || r == PeekResult::Error;
                // The buffer is larger than a greeting so that surplus bytes show up; a node that
                // has sent more than a greeting is dropped. Fewer bytes just mean another round.
                if (r == PeekResult::Data && got > kNodeGreetingSize)
                    close = true;
                if (r == PeekResult::Data && got == kNodeGreetingSize) {
                    uint32_t status = 0;
                    uint64_t key = 0;
                    if (readNodeGreeting(buf, got, status, key)) {
                        results[i].answered = true;
                        results[i].roundTripMs = msClock() - t0;
                    } else {
                        close = true;
                    }
                }
                if (close) {
                    closeSocket(p.fd);
                    // Without the reset, the closing loop after the polling would close this
                    // number again, when it might already belong to another socket.
                    p.fd = -1;
                    p.open = false;
                }
            }
            anyOpen = anyOpen || p.open;
            anyAnswered = anyAnswered || results[i].answered;
        }
        const uint64_t elapsed = msClock() - t0;
        // Once a node has answered, the others get until kProbeAnsweredMs; with no answer the wait
        // lasts until kProbeMaxMs, or ends early when no probe is left open.
        if (!anyOpen || (anyAnswered && elapsed > kProbeAnsweredMs) || elapsed > kProbeMaxMs)
            break;
        sleepMs(1);
    }
    for (Probe& p : probes)
        closeSocket(p.fd);
    const int winner = chooseProbedNode(results);
    if (winner < 0)
        return false;
    ctx.chosenNode = ctx.nodeDirectory.entries[static_cast<size_t>(probes[static_cast<size_t>(winner)].entry)];
    ctx.hasChosenNode = true;
    ctx.chosenColumn = column;
    return true;
}

// Flattens the directory row by row, in directory order. A zero address ends its row, so a later
// column behind a gap is not listed. Unused slots stay 0, which connectNodes takes as the end of
// the list.
void fillNodeAddresses(TunnelContext& ctx)
{
    ctx.nodeAddresses.fill(0);
    size_t n = 0;
    for (const NodeEntry& e : ctx.nodeDirectory.entries) {
        for (int c = 0; c < 3 && n < ctx.nodeAddresses.size(); ++c) {
            if (e.addresses[c] == 0)
                break;
            ctx.nodeAddresses[n++] = e.addresses[c];
        }
        if (n == ctx.nodeAddresses.size())
            break;
    }
}

// Returns 1 with the ticket and address list stored, or 0. Each round requests a fresh directory
// and tries columns 0 to 2 until one yields a node; rounds repeat until kFetchRetryWindowMs has
// passed, which is checked after a round, so a slow round can overrun it.
int fetchNodeDirectory(TunnelContext& ctx)
{
    try {
        const uint64_t t0 = msClock();
        std::vector<uint8_t> reply;
        while (!ctx.stopping.load()) {
            NodeDirectory dir;
            if (exchangeControlPacket(ctx, kCmdNodeDirectory, reply) &&
                readNodeDirectory(reply.data(), reply.size(), dir)) {
                // The previous choice is cleared before probing, so a round in which no column
                // succeeds leaves no stale node behind.
                ctx.hasChosenNode = false;
                ctx.chosenNode = NodeEntry{};
                ctx.chosenColumn = -1;
                ctx.nodeDirectory = dir;
                for (int column = 0; column < 3; ++column) {
                    if (!probeNodes(ctx, column))
                        continue;
                    if (ctx.chosenNode.ticket != 0) {
                        ctx.sessionTicket = ctx.chosenNode.ticket;
                        fillNodeAddresses(ctx);
                        return 1;
                    }
                    break;
                }
            }
            if (msClock() - t0 > kFetchRetryWindowMs)
                break;
            sleepMs(static_cast<uint32_t>(kFetchRetryPauseMs));
        }
    } catch (...) {
    }
    return 0;
}

// Starts one attempt per listed address and returns the first admitted socket, which the caller
// then owns. The losers are shut down and released, but their threads finish on their own after
// this returns.
int connectNodes(TunnelContext& ctx)
{
    std::vector<NodeConnectBlock*> blocks;
    for (uint32_t addr : ctx.nodeAddresses) {
        if (addr == 0)
            break;
        auto* block = new (std::nothrow) NodeConnectBlock;
        if (block == nullptr)
            continue;
        block->address = addr;
        block->netPort = htons(ctx.nodePort);
        // Every attempt carries the one session ticket, whichever directory entry its address came
        // from.
        block->ticket = ctx.sessionTicket;
        if (startWorker(ctx, [&ctx, block]() { nodeConnectThread(ctx, block); }))
            blocks.push_back(block);
        else
            delete block;
    }
    int won = -1;
    const uint64_t t0 = msClock();
    while (!blocks.empty() && msClock() - t0 <= kNodeConnectWaitMs && !ctx.stopping.load()) {
        bool pending = false;
        for (NodeConnectBlock* b : blocks) {
            const uint16_t state = b->state.load(std::memory_order_acquire);
            if (state == kAccepted) {
                // Swapping in -1 takes the socket out of the block, so neither the shutdown below
                // nor the thread's later close can reach the winner.
                won = b->fd.exchange(-1, std::memory_order_acq_rel);
                if (won >= 0)
                    break;
            }
            pending = pending || state == kPending;
        }
        // When all attempts have failed there is nothing to wait for, so the time limit is not
        // used up.
        if (won >= 0 || !pending)
            break;
        sleepMs(1);
    }
    for (NodeConnectBlock* b : blocks) {
        // The thread closes its descriptor only after the release below, so this one
        // is still the block's.
        shutdownSocket(b->fd.load(std::memory_order_acquire));
        // From here on the block is its thread's; if the thread already gave
        // up waiting (test stop), closing and freeing it fall to us.
        if (b->release.exchange(1, std::memory_order_acq_rel) == 2) {
            closeSocket(b->fd.exchange(-1, std::memory_order_acq_rel));
            delete b;
        }
    }
    return won;
}

// Peeks the head for the length, then waits until the whole message is queued before reading it in
// one go. The length counts the head too, and is checked against both bounds before it is used to
// fill the buffer.
size_t readSessionReply(TunnelContext& ctx, int fd, uint8_t* buffer, size_t largest)
{
    const uint64_t t0 = msClock();
    while (msClock() - t0 <= kSessionReplyWaitMs && !ctx.stopping.load()) {
        size_t got = 0;
        const PeekResult r = peekBytes(fd, buffer, kSessionReplyHeadSize, got, false);
        if (r == PeekResult::Closed || r == PeekResult::Error)
            return 0;
        if (r == PeekResult::Data && got == kSessionReplyHeadSize) {
            const size_t length = getU16(buffer);
            if (length < kSessionReplyHeadSize || length > largest)
                return 0;
            if (pendingBytes(fd) >= length) {
                if (!readPending(fd, buffer, length) || !checkValueMatches(buffer, length, 4))
                    return 0;
                return length;
            }
        }
        sleepMs(1);
    }
    return 0;
}

bool sessionOpen(TunnelContext& ctx, SessionLink& out)
{
    if (!fetchNodeDirectory(ctx))
        return false;
    const int fd = connectNodes(ctx);
    if (fd < 0)
        return false;
    try {
        // The open message has the hello's form with ticket 0, and goes out without the scrambling
        // used during admission.
        const auto open = buildNodeHello(0, msClock());
        uint8_t reply[kSessionOpenReplySize];
        uint32_t status = 0;
        uint64_t sessionId = 0;
        if (sendWhole(fd, open.data(), open.size()) &&
            readSessionReply(ctx, fd, reply, sizeof reply) == kSessionOpenReplySize &&
            readSessionOpenReply(reply, sizeof reply, status, sessionId) && status == kStatusOk) {
            // From here the caller owns the descriptor. On the failing paths out is left untouched
            // and the socket is closed below.
            out.fd = fd;
            out.sessionId = sessionId;
            out.nodeReceived = 0;
            return true;
        }
    } catch (...) {
    }
    closeSocket(fd);
    return false;
}

bool sessionResume(TunnelContext& ctx, uint32_t receivedFrames, uint64_t sessionId, SessionLink& out)
{
    // Id 0 stands for no session, so it is refused before any connection is made.
    if (sessionId == 0)
        return false;
    const int fd = connectNodes(ctx);
    if (fd < 0)
        return false;
    try {
        const auto resume = buildSessionResume(sessionId, receivedFrames, msClock());
        uint8_t reply[kSessionResumeReplySize];
        uint32_t status = 0;
        uint32_t nodeReceived = 0;
        if (sendWhole(fd, resume.data(), resume.size()) &&
            readSessionReply(ctx, fd, reply, sizeof reply) == kSessionResumeReplySize &&
            readSessionResumeReply(reply, sizeof reply, status, nodeReceived)) {
            if (status == kStatusOk) {
                out.fd = fd;
                out.sessionId = sessionId;
                out.nodeReceived = nodeReceived;
                return true;
            }
            // Set just for a well-formed reply with a refusing status. A time-out, broken reply or
            // failed connection returns false without touching tunnelError, so callers can tell
            // the cases apart.
            ctx.tunnelError.store(kTunnelErrorResumeRefused, std::memory_order_release);
        }
    } catch (...) {
    }
    closeSocket(fd);
    return false;
}

}  // namespace tunnel
