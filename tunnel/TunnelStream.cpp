#include "tunnel/TunnelStream.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <cerrno>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "tunnel/ApiChannel.h"
#include "tunnel/NodeSession.h"
#include "tunnel/Relay.h"
#include "tunnel/Stats.h"
#include "tunnel/TunnelCore.h"

namespace tunnel {

namespace {

constexpr uint64_t kPingEveryMs = 5000;
constexpr uint64_t kIdleAckMs = 100;
constexpr uint64_t kSilenceMs = 1000;
constexpr uint64_t kSessionQuietMs = 30000;
constexpr uint64_t kResumeWindowMs = 30000;
constexpr uint64_t kOpenWindowMs = 30000;
constexpr uint64_t kSendIdleWaitMs = 30000;
// Least time from the start of one resume try to the next: when every node
// refuses at once, each try would otherwise start a connect thread per node
// address every millisecond for the whole resume window.
constexpr uint64_t kResumeRetryPauseMs = 500;
constexpr uint32_t kAckEvery = 32;

void releaseSlot(TunnelContext& ctx, SendSlot& slot)
{
    ctx.releaseCopy(slot.copy, slot.pooled);
    slot.length = 0;
    slot.sequence = 0;
    slot.inUse.store(0, std::memory_order_release);
}

bool slotHolds(const SendSlot& slot, uint32_t sequence)
{
    return slot.inUse.load(std::memory_order_acquire) != 0 && slot.sequence == sequence;
}

constexpr uint64_t kFinishFrameMs = 5000;

// Moves the start of a gathered write past n bytes that went out.
void skipSent(struct iovec*& iov, size_t& count, size_t n)
{
    while (count > 0 && n >= iov->iov_len) {
        n -= iov->iov_len;
        ++iov;
        --count;
    }
    if (count > 0 && n > 0) {
        iov->iov_base = static_cast<uint8_t*>(iov->iov_base) + n;
        iov->iov_len -= n;
    }
}

ssize_t sendGathered(int fd, struct iovec* iov, size_t count)
{
    struct msghdr mh {};
    mh.msg_iov = iov;
    mh.msg_iovlen = count;
    return ::sendmsg(fd, &mh, MSG_NOSIGNAL | MSG_DONTWAIT);
}

// Writes the rest of frames that went out in part: the stream must never carry
// half a frame followed by another one.
bool finishFrames(TunnelContext& ctx, int fd, struct iovec* iov, size_t count)
{
    const uint64_t t0 = msClock();
    while (count > 0) {
        if (ctx.stopping.load() || msClock() - t0 > kFinishFrameMs)
            return false;
        const ssize_t r = sendGathered(fd, iov, count);
        if (r > 0) {
            skipSent(iov, count, static_cast<size_t>(r));
            continue;
        }
        if (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
        struct pollfd p {fd, POLLOUT, 0};
        ::poll(&p, 1, 5);
    }
    return true;
}

enum class SendOutcome { Sent, Busy, Broken };

// One attempt to put whole frames (gathered from `iov`, which is used up) on
// the tunnel socket, under the socket's send lock.
// Busy = nothing written (buffer full or another frame in progress).
SendOutcome trySendFrames(TunnelContext& ctx, SharedSocket& sock, struct iovec* iov, size_t count)
{
    std::unique_lock<std::mutex> lock(sock.sendMutex, std::try_to_lock);
    if (!lock.owns_lock())
        return SendOutcome::Busy;
    const ssize_t r = sendGathered(sock.fd, iov, count);
    if (r < 0)
        return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? SendOutcome::Busy : SendOutcome::Broken;
    skipSent(iov, count, static_cast<size_t>(r));
    return finishFrames(ctx, sock.fd, iov, count) ? SendOutcome::Sent : SendOutcome::Broken;
}

void setEvent(TunnelContext& ctx)
{
    if (TunnelEvent* ev = ctx.tunnelEventReady.load(std::memory_order_acquire))
        ev->set();
}

}  // namespace

// Queues an acknowledgement of everything received so far (a ping carries the
// same count) for the send thread.
bool queueControl(TunnelContext& ctx, ControlKind kind)
{
    ControlQueue& q = ctx.tunnel.control;
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        // Anything waiting acknowledges at least as much as an idle
        // acknowledgement would and sets the send time when it goes out.
        if ((kind == ControlKind::Ping && q.pingQueued) ||
            (kind == ControlKind::Idle && (q.idleAckQueued || q.pingQueued || q.count != 0)))
            return false;
        ControlFrame f;
        f.ping = kind == ControlKind::Ping;
        f.idle = kind == ControlKind::Idle;
        f.handling = kind == ControlKind::Count;
        f.length = f.ping ? 15 : 7;
        putU16(f.bytes, f.length);
        f.bytes[2] = kFrameAck;
        putU32(f.bytes + 3, ctx.tunnel.receivedCount - 1);
        if (q.count < q.frames.size()) {
            q.frames[q.count++] = f;
        } else {
            // Nothing went out for a long while: acknowledgements are
            // cumulative, so the newest one that is not the ping carries this
            // one's count instead. A ping queued after it carries the count
            // too: the node never sees a count go down.
            for (size_t i = q.count; i-- > 0;) {
                if (q.frames[i].ping)
                    continue;
                f.idle = f.idle || q.frames[i].idle;
                f.handling = f.handling || q.frames[i].handling;
                q.frames[i] = f;
                for (size_t later = i + 1; later < q.count; ++later)
                    std::memcpy(q.frames[later].bytes + 3, f.bytes + 3, 4);
                break;
            }
        }
        q.pingQueued = q.pingQueued || f.ping;
        q.idleAckQueued = q.idleAckQueued || f.idle;
    }
    setEvent(ctx);
    return true;
}

namespace {

// Takes the waiting frames (the ping's clock reading is taken now); the
// number taken.
size_t takeControlFrames(TunnelContext& ctx, ControlFrame* out)
{
    ControlQueue& q = ctx.tunnel.control;
    std::lock_guard<std::mutex> lock(q.mutex);
    const size_t n = q.count;
    const uint64_t now = msClock();
    for (size_t i = 0; i < n; ++i) {
        out[i] = q.frames[i];
        if (out[i].ping)
            putU64(out[i].bytes + 7, now);
    }
    q.count = 0;
    return n;
}

// The frames taken went out: the send and ping times say so now, and a new
// ping or idle acknowledgement may be queued.
void controlFramesSent(TunnelContext& ctx, const ControlFrame* sent, size_t n)
{
    const uint64_t now = msClock();
    bool ping = false;
    bool idle = false;
    for (size_t i = 0; i < n; ++i) {
        if (sent[i].ping) {
            ping = true;
            ctx.tunnel.lastPing.store(getU64(sent[i].bytes + 7), std::memory_order_release);
        }
        idle = idle || sent[i].idle;
    }
    ctx.tunnel.lastSend.store(now, std::memory_order_release);
    ControlQueue& q = ctx.tunnel.control;
    std::lock_guard<std::mutex> lock(q.mutex);
    if (ping)
        q.pingQueued = false;
    if (idle)
        q.idleAckQueued = false;
}

void clearControlFrames(TunnelContext& ctx)
{
    ControlQueue& q = ctx.tunnel.control;
    std::lock_guard<std::mutex> lock(q.mutex);
    q.count = 0;
    q.pingQueued = false;
    q.idleAckQueued = false;
}

// Up to a send ring's worth of buffers of at most a frame's size are kept.
void keepSpare(TunnelContext& ctx, std::vector<uint8_t>& buffer)
{
    if (buffer.capacity() == 0 || buffer.capacity() > kFrameMaxLength)
        return;
    // Its size stays: a buffer filled in place is sized again without clearing.
    try {
        SpinLock lock(ctx.outgoingLock);
        if (ctx.spareOutgoing.size() < kSendRing)
            ctx.spareOutgoing.push_back(std::move(buffer));
    } catch (...) {
        // Not kept: the buffer is freed as before.
    }
}

// Frames wait for room in the socket buffer (bounded); false when the
// connection broke or stayed full. `iov` is used up.
bool sendFrames(TunnelContext& ctx, SharedSocket& sock, struct iovec* iov, size_t count)
{
    const uint64_t t0 = msClock();
    for (;;) {
        const SendOutcome r = trySendFrames(ctx, sock, iov, count);
        if (r != SendOutcome::Busy)
            return r == SendOutcome::Sent;
        if (ctx.stopping.load() || msClock() - t0 > kFinishFrameMs)
            return false;
        struct pollfd p {sock.fd, POLLOUT, 0};
        ::poll(&p, 1, 5);
    }
}

// Frames queued while the previous batch was on its way go out together: a
// byte stream carries the same frames whether they are sent one by one or in
// one block, and a block costs one system call instead of one per 4 KiB. Each
// frame is gathered from its header and its copy in the send ring.
constexpr size_t kSendBatchFrames = 64;

struct FrameHead {
    uint8_t bytes[3];
};

void gatherFrame(const uint8_t* message, size_t length, FrameHead& head, struct iovec* iov)
{
    putU16(head.bytes, static_cast<uint16_t>(length + 3));
    head.bytes[2] = kFrameData;
    iov[0].iov_base = head.bytes;
    iov[0].iov_len = 3;
    iov[1].iov_base = const_cast<uint8_t*>(message);
    iov[1].iov_len = length;
}

void sendLoop(TunnelContext& ctx, const std::shared_ptr<SharedSocket>& sock)
{
    // The frames go out from the taken messages, which this thread owns until
    // they are sent: the copy in the ring may be released by an acknowledgement
    // (even one for a frame still on its way) as soon as the slot is in use.
    std::array<std::vector<uint8_t>, kSendBatchFrames> batch;
    FrameHead heads[kSendBatchFrames];
    std::array<ControlFrame, ControlQueue::kCapacity> control;
    struct iovec iov[ControlQueue::kCapacity + 2 * kSendBatchFrames];
    while (!ctx.stopping.load() && ctx.tunnelError.load(std::memory_order_acquire) == 0 &&
           tunnelSocket(ctx) == sock) {
        // Acknowledgements and pings go first: the peer's download waits for them.
        const size_t controlCount = takeControlFrames(ctx, control.data());
        for (size_t i = 0; i < controlCount; ++i) {
            iov[i].iov_base = control[i].bytes;
            iov[i].iov_len = control[i].length;
        }
        struct iovec* const dataIov = iov + controlCount;
        size_t count = 0;
        bool outOfMemory = false;
        while (count < kSendBatchFrames) {
            const uint32_t seq = ctx.tunnel.nextSendSequence.load(std::memory_order_acquire);
            SendSlot& slot = ctx.tunnel.slots[seq % kSendRing];
            std::vector<uint8_t>& message = batch[count];
            if (slot.inUse.load(std::memory_order_acquire) != 0 || !takeTunnelMessage(ctx, message))
                break;
            uint8_t* copy = ctx.messageBuffers.take();
            if (copy == nullptr) {
                outOfMemory = true;
                break;
            }
            std::memcpy(copy, message.data(), message.size());
            slot.sequence = seq;
            slot.length = static_cast<uint32_t>(message.size());
            slot.copy = copy;
            slot.pooled = true;
            gatherFrame(message.data(), message.size(), heads[count], dataIov + 2 * count);
            ++count;
            slot.inUse.store(1, std::memory_order_release);
            ctx.tunnel.nextSendSequence.store(seq + 1, std::memory_order_release);
        }
        // A short send leaves a broken stream: end the connection, the frames
        // stay in the ring for the resume.
        if (controlCount != 0) {
            if (!sendFrames(ctx, *sock, iov, controlCount)) {
                // The acknowledgement a received frame called for is part of
                // handling that frame: the session is reset, not resumed. A
                // connection this side already ended (the receive side met
                // the tunnel's end) is resumed as any dropped one.
                if (!sock->ended.load(std::memory_order_seq_cst) &&
                    std::any_of(control.begin(), control.begin() + static_cast<std::ptrdiff_t>(controlCount),
                                [](const ControlFrame& f) { return f.handling; }))
                    ctx.tunnelError.store(kTunnelErrorResumeRefused, std::memory_order_release);
                sock->shutdown();
                break;
            }
            controlFramesSent(ctx, control.data(), controlCount);
        }
        if (count != 0) {
            ctx.tunnel.lastSend.store(msClock(), std::memory_order_release);
            if (!sendFrames(ctx, *sock, dataIov, 2 * count)) {
                sock->shutdown();
                break;
            }
        }
        if (outOfMemory) {
            ctx.tunnelError.store(kTunnelErrorResumeRefused, std::memory_order_release);
            break;
        }
        if (count != 0 || controlCount != 0)
            continue;
        TunnelEvent* ev = ctx.tunnelEventReady.load(std::memory_order_acquire);
        if (ev == nullptr) {
            sleepMs(1);
            continue;
        }
        ev->wait(500);
        ev->reset();
    }
}

// Resetting frees the send ring and clears the send sequence, which the send
// thread fills while it runs: the socket is dropped first so that its loop
// ends, and the reset waits until it is idle.
void resetWhenSendIdle(TunnelContext& ctx)
{
    dropTunnelSocket(ctx);
    while (!ctx.stopping.load() && ctx.tunnelEventReady.load(std::memory_order_acquire) != nullptr &&
           !waitSendIdle(ctx)) {
    }
    resetTunnel(ctx);
}

}  // namespace

std::shared_ptr<SharedSocket> tunnelSocket(TunnelContext& ctx)
{
    std::lock_guard<std::mutex> lock(ctx.tunnel.socketMutex);
    return ctx.tunnel.socket;
}

bool hasTunnelSocket(TunnelContext& ctx) { return tunnelSocket(ctx) != nullptr; }

void setTunnelSocket(TunnelContext& ctx, int fd)
{
    auto sock = std::make_shared<SharedSocket>(fd);
    std::lock_guard<std::mutex> lock(ctx.tunnel.socketMutex);
    ctx.tunnel.socket = std::move(sock);
}

void dropTunnelSocket(TunnelContext& ctx)
{
    std::shared_ptr<SharedSocket> old;
    {
        std::lock_guard<std::mutex> lock(ctx.tunnel.socketMutex);
        old.swap(ctx.tunnel.socket);
    }
    if (old)
        old->shutdown();
}

int queueTunnelMessage(TunnelContext& ctx, const uint8_t* message, size_t length)
{
    const MessageRef one{message, length};
    return queueTunnelMessages(ctx, &one, 1) == 1 ? 1 : 0;
}

size_t queueTunnelMessages(TunnelContext& ctx, const MessageRef* messages, size_t count)
{
    size_t queued = 0;
    try {
        // Copied outside the lock into reused buffers, appended a group at a
        // time, with one wake-up of the send thread for all of them.
        constexpr size_t kGroup = 16;
        std::array<std::vector<uint8_t>, kGroup> copies;
        while (queued < count) {
            const size_t n = std::min(kGroup, count - queued);
            {
                SpinLock lock(ctx.outgoingLock);
                for (size_t i = 0; i < n && !ctx.spareOutgoing.empty(); ++i) {
                    copies[i].swap(ctx.spareOutgoing.back());
                    ctx.spareOutgoing.pop_back();
                }
            }
            size_t ready = 0;
            for (; ready < n; ++ready) {
                const MessageRef& m = messages[queued + ready];
                if (m.data == nullptr || m.length == 0)
                    break;
                copies[ready].assign(m.data, m.data + m.length);
            }
            {
                SpinLock lock(ctx.outgoingLock);
                for (size_t i = 0; i < ready; ++i, ++queued)
                    ctx.outgoing.push_back(std::move(copies[i]));
            }
            if (ready < n)
                break;
        }
    } catch (...) {
    }
    if (queued != 0)
        setEvent(ctx);
    return queued;
}

void takeSpareBuffers(TunnelContext& ctx, std::vector<uint8_t>* buffers, size_t count)
{
    try {
        SpinLock lock(ctx.outgoingLock);
        for (size_t i = 0; i < count && !ctx.spareOutgoing.empty(); ++i) {
            if (buffers[i].capacity() != 0)
                continue;
            buffers[i].swap(ctx.spareOutgoing.back());
            ctx.spareOutgoing.pop_back();
        }
    } catch (...) {
    }
}

size_t queueTunnelBuffers(TunnelContext& ctx, std::vector<uint8_t>* buffers, size_t count)
{
    size_t queued = 0;
    try {
        SpinLock lock(ctx.outgoingLock);
        for (; queued < count && !buffers[queued].empty(); ++queued)
            ctx.outgoing.push_back(std::move(buffers[queued]));
    } catch (...) {
    }
    if (queued != 0)
        setEvent(ctx);
    return queued;
}

bool takeTunnelMessage(TunnelContext& ctx, std::vector<uint8_t>& out)
{
    for (;;) {
        std::vector<uint8_t> node;
        {
            SpinLock lock(ctx.outgoingLock);
            if (ctx.outgoing.empty())
                return false;
            node.swap(ctx.outgoing.front());
            ctx.outgoing.pop_front();
        }
        if (node.empty() || node.size() > kFrameMaxMessage) {
            keepSpare(ctx, node);
            continue;  // discarded
        }
        out.swap(node);
        keepSpare(ctx, node);  // the caller's previous buffer
        return true;
    }
}

bool handleFrame(TunnelContext& ctx, const uint8_t* frame, size_t length)
{
    if (frame == nullptr || length < 3 || length != getU16(frame))
        return false;
    const uint8_t type = frame[2];
    TunnelState& t = ctx.tunnel;
    if (type == kFrameData && length >= 4) {
        ++t.receivedCount;
        t.lastReceive = msClock();
        if (t.receivedCount % kAckEvery == 0)
            queueControl(ctx, ControlKind::Count);
        relayDispatch(ctx, frame + 3, length - 3);
        return true;
    }
    if (type == kFrameAck && (length == 7 || length == 15)) {
        const uint32_t s = getU32(frame + 3);
        // Only an acknowledgement of a frame still in the ring releases anything.
        if (slotHolds(t.slots[s % kSendRing], s)) {
            t.lastAcked = s;
            uint32_t a = s;
            for (uint32_t i = 0; i < kSendRing; ++i, --a) {
                SendSlot& slot = t.slots[a % kSendRing];
                if (!slotHolds(slot, a))
                    break;
                releaseSlot(ctx, slot);
            }
        }
        t.lastReceive = msClock();
        if (length == 15)
            t.lastRoundTrip.store(msClock() - getU64(frame + 7), std::memory_order_release);
        setEvent(ctx);
        return true;
    }
    return false;
}

void receiveLoop(TunnelContext& ctx)
{
    const auto sock = tunnelSocket(ctx);
    if (!sock)
        return;
    const int fd = sock->fd;
    TunnelState& t = ctx.tunnel;
    // Received bytes are read in blocks and cut into frames here: one read
    // serves a run of 4 KiB frames instead of a peek, a size query and a read
    // for each. Bytes of a frame not yet complete wait in the buffer.
    constexpr size_t kReadBlock = 256 * 1024;
    std::vector<uint8_t> buffer(kReadBlock + kFrameMaxLength);
    size_t begin = 0;
    size_t end = 0;
    // The connections are woken once per block, when its frames are dispatched.
    struct BlockWakes {
        TunnelContext& ctx;
        ~BlockWakes() { flushRelayWakes(ctx); }
    } wakes{ctx};
    while (!ctx.stopping.load()) {
        // The send thread puts these out and sets the times when they went out;
        // until then neither is queued again. A send that fails ends the
        // connection, which ends this loop.
        const uint64_t now = msClock();
        if ((!t.pinged || now - t.lastPing.load(std::memory_order_acquire) > kPingEveryMs) &&
            queueControl(ctx, ControlKind::Ping))
            t.pinged = true;
        if (now - t.lastSend.load(std::memory_order_acquire) > kIdleAckMs)
            queueControl(ctx, ControlKind::Idle);
        if (msClock() - t.lastReceive > kSilenceMs)
            return;
        if (end - begin >= 3) {
            const size_t length = getU16(buffer.data() + begin);
            if (length > kFrameMaxLength)
                return;
            if (length >= 3 && end - begin >= length) {
                const size_t at = begin;
                begin += length;
                if (!handleFrame(ctx, buffer.data() + at, length)) {
                    ctx.tunnelError.store(kTunnelErrorResumeRefused, std::memory_order_release);
                    return;
                }
                continue;
            }
        }
        // No complete frame: the block is done; keep the partial one at the
        // front and read more.
        flushRelayWakes(ctx);
        if (begin != 0) {
            std::memmove(buffer.data(), buffer.data() + begin, end - begin);
            end -= begin;
            begin = 0;
        }
        if (end < buffer.size()) {
            const ssize_t r = ::recv(fd, buffer.data() + end, buffer.size() - end, MSG_DONTWAIT);
            if (r > 0) {
                end += static_cast<size_t>(r);
                deferRelayWakes(ctx);
                continue;
            }
            if (r == 0)
                return;
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                return;
        }
        struct pollfd p {fd, POLLIN, 0};
        const int waitMs = static_cast<int>(50 / clockScale());
        ::poll(&p, 1, waitMs > 0 ? waitMs : 1);
    }
}

bool resendFrom(TunnelContext& ctx, int fd, uint32_t r)
{
    SharedSocket unowned(fd, false);
    TunnelState& t = ctx.tunnel;
    if (r == t.nextSendSequence.load(std::memory_order_acquire))
        return true;
    if (!slotHolds(t.slots[r % kSendRing], r))
        return false;
    uint32_t s = r;
    for (uint32_t i = 0; i < kSendRing; ++i, ++s) {
        const SendSlot& slot = t.slots[s % kSendRing];
        if (!slotHolds(slot, s))
            break;
        FrameHead head;
        struct iovec iov[2];
        gatherFrame(slot.copy, slot.length, head, iov);
        if (!sendFrames(ctx, unowned, iov, 2))
            return false;
    }
    return true;
}

void clearTunnelState(TunnelContext& ctx)
{
    TunnelState& t = ctx.tunnel;
    dropTunnelSocket(ctx);
    t.sessionId = 0;
    ctx.tunnelError.store(0, std::memory_order_release);
    t.lastRoundTrip.store(0);
    t.receivedCount = 0;
    t.lastPing.store(0);
    t.pinged = false;
    clearControlFrames(ctx);
    t.lastSend.store(0);
    t.lastReceive = 0;
    t.nextSendSequence.store(0, std::memory_order_release);
    t.lastAcked = 0;
    for (SendSlot& slot : t.slots)
        releaseSlot(ctx, slot);
}

bool openTunnel(TunnelContext& ctx)
{
    const uint64_t t0 = msClock();
    while (msClock() - t0 <= kOpenWindowMs && !ctx.stopping.load()) {
        dropTunnelSocket(ctx);
        SessionLink link;
        if (sessionOpen(ctx, link)) {
            clearTunnelState(ctx);
            ctx.tunnel.sessionId = link.sessionId;
            ctx.tunnel.lastSend.store(msClock());
            ctx.tunnel.lastReceive = msClock();
            setTunnelSocket(ctx, link.fd);
            if (link.sessionId == 0)
                shutdownAllRelays(ctx);
        }
        if (hasTunnelSocket(ctx))
            return true;
    }
    return false;
}

bool resumeTunnel(TunnelContext& ctx)
{
    TunnelState& t = ctx.tunnel;
    dropTunnelSocket(ctx);
    if (t.sessionId == 0) {
        ctx.tunnelError.store(kTunnelErrorResumeRefused, std::memory_order_release);
        return false;
    }
    SessionLink link;
    if (!sessionResume(ctx, t.receivedCount, t.sessionId, link))
        return false;
    const uint32_t r = link.nodeReceived;
    uint32_t s = r - 1;
    for (uint32_t i = 0; i < kSendRing; ++i, --s) {
        SendSlot& slot = t.slots[s % kSendRing];
        if (!slotHolds(slot, s))
            break;
        releaseSlot(ctx, slot);
    }
    if (!resendFrom(ctx, link.fd, r)) {
        closeSocket(link.fd);
        return false;
    }
    // Waiting frames belonged to the old connection; the resume told the node
    // what was received.
    clearControlFrames(ctx);
    t.lastSend.store(msClock());
    t.lastReceive = msClock();
    setTunnelSocket(ctx, link.fd);
    setEvent(ctx);
    return true;
}

bool waitSendIdle(TunnelContext& ctx)
{
    TunnelEvent* ev = ctx.tunnelEventReady.load(std::memory_order_acquire);
    if (ev == nullptr)
        return false;
    const uint64_t t0 = msClock();
    while (msClock() - t0 <= kSendIdleWaitMs && !ctx.stopping.load()) {
        ev->set();
        if (ctx.sendThreadState.load(std::memory_order_acquire) == 1)
            return true;
        sleepMs(1);
    }
    return false;
}

void resetTunnel(TunnelContext& ctx)
{
    const bool hadSession = ctx.tunnel.sessionId != 0;
    {
        SpinLock lock(ctx.outgoingLock);
        try {
            ctx.outgoing.clear();
            clearTunnelState(ctx);
        } catch (...) {
        }
    }
    if (hadSession)
        shutdownAllRelays(ctx);
}

void tunnelSendThread(TunnelContext& ctx)
{
    if (!takeInstanceFlag(ctx.sendRunning))
        return;
    while (!ctx.stopping.load()) {
        ctx.sendThreadState.store(1, std::memory_order_release);
        const auto sock = tunnelSocket(ctx);
        if (!sock) {
            sleepMs(1);
            continue;
        }
        ctx.sendThreadState.store(2, std::memory_order_release);
        try {
            sendLoop(ctx, sock);
        } catch (...) {
        }
        ctx.sendThreadState.store(1, std::memory_order_release);
        // Stay idle while the manager deals with a broken or failed session.
        if (tunnelSocket(ctx) == sock)
            sleepMs(1);
    }
    ctx.sendThreadState.store(1, std::memory_order_release);
    ctx.sendRunning.store(0, std::memory_order_release);
}

void tunnelManagerThread(TunnelContext& ctx)
{
    if (!takeInstanceFlag(ctx.managerRunning))
        return;
    while (!ctx.stopping.load()) {
        try {
            if (ctx.tunnelEventReady.load(std::memory_order_acquire) == nullptr) {
                sleepMs(1);
                continue;
            }
            ctx.tunnelError.store(0, std::memory_order_release);
            dropTunnelSocket(ctx);
            if (waitSendIdle(ctx) && openTunnel(ctx)) {
                for (;;) {
                    if (ctx.stopping.load() || msClock() - ctx.tunnel.lastReceive > kSessionQuietMs)
                        break;
                    receiveLoop(ctx);
                    dropTunnelSocket(ctx);
                    if (ctx.tunnelError.load() != 0 || !waitSendIdle(ctx))
                        break;
                    const uint64_t firstTry = msClock();
                    uint64_t lastTry = firstTry;
                    bool tried = false;
                    bool resumed = false;
                    while (!ctx.stopping.load()) {
                        if (ctx.tunnelError.load() != 0 || msClock() - firstTry > kResumeWindowMs)
                            break;
                        if (tried && msClock() - lastTry < kResumeRetryPauseMs) {
                            sleepMs(1);
                            continue;
                        }
                        tried = true;
                        lastTry = msClock();
                        if (resumeTunnel(ctx)) {
                            resumed = true;
                            break;
                        }
                    }
                    if (!resumed)
                        break;
                }
            }
            resetWhenSendIdle(ctx);
        } catch (...) {
            resetWhenSendIdle(ctx);
        }
    }
    dropTunnelSocket(ctx);
    ctx.managerRunning.store(0, std::memory_order_release);
}

bool initialiseWorkers(TunnelContext& ctx, uint64_t now)
{
    uint32_t expected = 0;
    if (!ctx.workersInitialised.compare_exchange_strong(expected, 1))
        return true;
    if (now == 0) {
        ctx.workersInitialised.store(0);
        return false;
    }
    ctx.tunnelEvent = std::make_unique<TunnelEvent>();
    ctx.startTime.store(now, std::memory_order_release);
    {
        SpinLock lock(ctx.outgoingLock);
        ctx.outgoing.clear();
    }
    clearTunnelState(ctx);
    ctx.tunnelEventReady.store(ctx.tunnelEvent.get(), std::memory_order_release);
    return true;
}

int startWorkers(TunnelContext& ctx)
{
    try {
        if (!initialiseWorkers(ctx, msClock()))
            return 0;
        if (!startWorker(ctx, [&ctx] { tunnelManagerThread(ctx); }) ||
            !startWorker(ctx, [&ctx] { tunnelSendThread(ctx); }) ||
            !startWorker(ctx, [&ctx] { apiSessionThread(ctx); }) ||
            !startWorker(ctx, [&ctx] { statsThread(ctx); }))
            return 0;
        return 1;
    } catch (...) {
        return 0;
    }
}

}  // namespace tunnel
