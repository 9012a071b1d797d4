/*
 * Carries accepted local connections through the shared tunnel, each on a slot of a fixed table
 * and with two threads. connectionThread takes a slot, relaySession asks the node for a connection
 * and waits for its id, then upstreamHalf reads the socket into the tunnel queue while
 * downstreamThread writes the slot's ring to the socket. relayDispatch feeds both from the frames
 * the tunnel receives: payloads into the ring, acknowledgements into the send window, closes into
 * the close code. The relay table lock guards slot ownership and slot.local; the counters, window
 * and ring entries are handed over through atomics.
 */
#include "tunnel/Relay.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <new>

#include "tunnel/TunnelCore.h"
#include "tunnel/TunnelStream.h"

namespace tunnel {

namespace {

constexpr uint64_t kRemoteIdWaitMs = 30000;
constexpr uint64_t kDownstreamWaitMs = 30000;
constexpr uint64_t kClosingGiveUpMs = 30000;

// A handle is generation << 16 | index, so 0x00030007 is slot 7 in its generation 3. The index is
// not range-checked here; relayHandleValid does that.
uint32_t slotIndex(uint32_t handle) { return handle & 0xFFFF; }

// The first code wins: the exchange succeeds only while the code is still 0. Callers can therefore
// record a specific reason and then a general one, and the general one takes effect only if there
// was no other.
void recordClose(RelaySlot& slot, uint32_t code)
{
    uint32_t expected = 0;
    slot.closeCode.compare_exchange_strong(expected, code, std::memory_order_acq_rel);
}

// Both halves check the close code when they wake, so a close has to reach the one waiting for
// window room as well as the one waiting for data.
void wakeBoth(RelaySlot& slot)
{
    slot.windowEvent.set();
    slot.dataEvent.set();
}

void countTraffic(TunnelContext& ctx, bool upstream, size_t bytes)
{
    (upstream ? ctx.traffic.upstreamMessages : ctx.traffic.downstreamMessages).fetch_add(1);
    ctx.traffic.minuteBytes.fetch_add(static_cast<int32_t>(bytes));
    ctx.traffic.totalBytes.fetch_add(bytes);
}

// Call with the relay table lock held: releaseRelaySlot moves slot.local out under it. The pointer
// is null once the slot has been released. Shutting down, unlike closing, keeps the descriptor
// number reserved while the halves still use it.
void shutdownLocal(RelaySlot& slot)
{
    if (slot.local)
        slot.local->shutdown();
}

// Without a service directory the limit is 0, and since connectionThread counts itself first,
// every connection is then turned away.
int32_t relayLimit(TunnelContext& ctx)
{
    const auto dir = ctx.serviceDirectory.get();
    return dir ? dir->relayLimit : 0;
}

// Local reads and writes move up to this many relay messages with one system
// call; each message keeps its own window entry or ring entry, its own
// counters and its place in the acknowledgement count, exactly as if it had
// been read or written alone.
constexpr uint32_t kLocalBatch = 32;
constexpr size_t kMessageStride = kRelayMaxPayload + 5;

// The node closed the connection (its receiver id is gone): nothing more is framed for it.
bool closedByNode(const RelaySlot& slot)
{
    // Both tests are needed. An id of 0 alone also means that the node has not answered yet, and a
    // code alone may come from a local half, in which case the node still takes data.
    // relayDispatch clears the id before it records the code, so reading the code first cannot
    // miss the cleared id.
    return slot.closeCode.load() != 0 && slot.remoteId.load(std::memory_order_acquire) == 0;
}

// Upstream half: local socket -> tunnel. Returns the code it ended with (0 = none).
uint32_t upstreamHalf(TunnelContext& ctx, RelaySlot& slot, int fd)
{
    // Each message is read in place behind its 5 header bytes, in a buffer
    // that then goes to the tunnel queue as it is.
    std::array<std::vector<uint8_t>, kLocalBatch> messages;
    struct iovec iov[kLocalBatch];
    while (!ctx.stopping.load()) {
        if (closedByNode(slot))
            return 0;
        // The entry the next message will use. While it is still in use, the message sent
        // kRelayWindow earlier has not been acknowledged and nothing more may be sent; leaving the
        // data unread pushes back on the local program.
        RelayWindowEntry& entry = slot.window[slot.sendCount % kRelayWindow];
        if (entry.inUse.load(std::memory_order_acquire) != 0) {
            if (slot.closeCode.load() != 0 && msClock() - slot.lastUpstream > kClosingGiveUpMs)
                return 0;
            // The event is reset before the loop tests the entry again, so a wake that comes after
            // the reset is kept for the next wait. The 500 ms bound lets stopping and the give-up
            // time be noticed without any wake.
            slot.windowEvent.wait(500);
            slot.windowEvent.reset();
            continue;
        }
        // Only this half takes window entries, so free ones stay free.
        uint32_t room = 1;
        while (room < kLocalBatch &&
               slot.window[(slot.sendCount + room) % kRelayWindow].inUse.load(std::memory_order_acquire) == 0)
            ++room;
        takeSpareBuffers(ctx, messages.data(), room);
        try {
            // One scatter read fills the buffers in order, so only the last one used can be partly
            // full. Sizing each to its maximum first gives recvmsg real storage to write to.
            for (uint32_t i = 0; i < room; ++i) {
                messages[i].resize(kMessageStride);
                iov[i].iov_base = messages[i].data() + 5;
                iov[i].iov_len = kRelayMaxPayload;
            }
        } catch (...) {
            return kCloseQueueFailed;  // no room for the message to queue
        }
        struct msghdr mh {};
        mh.msg_iov = iov;
        mh.msg_iovlen = room;
        const ssize_t n = ::recvmsg(fd, &mh, MSG_DONTWAIT);
        if (n == 0)
            return kCloseLocalClosed;
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
                struct pollfd p {fd, POLLIN, 0};
                // The wait is kept short so that the loop looks at stopping and the close code
                // again. On a fast clock the division can reach 0, which would turn the poll into
                // a busy loop, hence the minimum of 1.
                const int waitMs = static_cast<int>(50 / clockScale());
                ::poll(&p, 1, waitMs > 0 ? waitMs : 1);
                continue;
            }
            return kCloseLocalReadFailed;
        }
        // Bytes read as the node closed stay unsent: there is no receiver for them.
        if (closedByNode(slot))
            return 0;
        size_t left = static_cast<size_t>(n);
        size_t count = 0;
        for (; left > 0; ++count) {
            // Cuts the bytes read back into messages along the buffer limits: 2 x kRelayMaxPayload
            // + 10 bytes give two full messages and one of 10. Shrinking a vector keeps its
            // contents, so the payload stays where recvmsg put it.
            const size_t piece = std::min(left, kRelayMaxPayload);
            left -= piece;
            std::vector<uint8_t>& message = messages[count];
            message.resize(piece + 5);
            message[0] = kRelayData;
            putU32(message.data() + 1, slot.remoteId.load());
            RelayWindowEntry& e = slot.window[slot.sendCount % kRelayWindow];
            // Sequence and length are written before the release store, so relayDispatch sees them
            // once it sees the entry in use. The entry is also taken before the message is queued,
            // or a quick acknowledgement could find nothing to free.
            e.sequence = slot.sendCount;
            e.length = static_cast<uint32_t>(piece) + 5;
            e.inUse.store(1, std::memory_order_release);
            ++slot.sendCount;
        }
        slot.lastUpstream = msClock();
        const size_t queued = queueTunnelBuffers(ctx, messages.data(), count);
        // Counted as queued, and the one whose queueing failed.
        for (size_t i = 0; i < count && i <= queued; ++i)
            countTraffic(ctx, true, slot.window[(slot.sendCount - count + i) % kRelayWindow].length - 5);
        if (queued != count)
            return kCloseQueueFailed;
    }
    return 0;
}

// Waits up to 1 ms (library clock) for room in the local socket's buffer.
void waitWritable(int fd)
{
    // poll counts whole milliseconds, too coarse for a fraction of one on a fast clock, so ppoll
    // is used, with at least 1 microsecond.
    const uint64_t us = std::max<uint64_t>(1, 1000u / clockScale());
    struct timespec ts {};
    ts.tv_nsec = static_cast<long>(us * 1000u);
    struct pollfd p {fd, POLLOUT, 0};
    ::ppoll(&p, 1, &ts, nullptr);
}

// Holds its own reference to the socket, so the descriptor stays open while this thread writes. It
// alone advances readCount. Failures are noted in code and recorded in the slot at the end, under
// the lock.
void downstreamThread(TunnelContext& ctx, uint32_t handle, std::shared_ptr<SharedSocket> local)
{
    RelaySlot& slot = ctx.relays.slots[slotIndex(handle)];
    uint32_t code = 0;
    // Start of the current wait for room in the local socket (0 = not waiting).
    uint64_t waitingSince = 0;
    struct iovec iov[kLocalBatch];
    try {
        while (!ctx.stopping.load() && code == 0) {
            const uint32_t rd = slot.readCount.load(std::memory_order_acquire);
            // The close code is looked at only when the next entry is empty, so a close does not
            // cut off payloads this thread can already see.
            if (slot.ring[rd % kRelayRing].inUse.load(std::memory_order_acquire) == 0) {
                if (slot.closeCode.load() != 0)
                    break;
                slot.dataEvent.wait(500);
                slot.dataEvent.reset();
                continue;
            }
            // The payloads waiting in order, written with one call.
            uint32_t count = 0;
            while (count < kLocalBatch) {
                RelayRingEntry& e = slot.ring[(rd + count) % kRelayRing];
                if (e.inUse.load(std::memory_order_acquire) == 0)
                    break;
                iov[count].iov_base = e.copy;
                iov[count].iov_len = e.length;
                ++count;
            }
            // A payload is counted once, before the first write that starts it
            // or when a write took it whole along with an earlier one.
            uint32_t counted = 0;
            auto countUpTo = [&](uint32_t n) {
                for (; counted < n; ++counted)
                    countTraffic(ctx, false, slot.ring[(rd + counted) % kRelayRing].length);
            };
            uint32_t done = 0;
            while (done < count && code == 0) {
                countUpTo(done + 1);
                struct msghdr mh {};
                mh.msg_iov = iov + done;
                mh.msg_iovlen = count - done;
                const ssize_t n = ::sendmsg(local->fd, &mh, MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n >= 0) {
                    waitingSince = 0;
                    size_t sent = static_cast<size_t>(n);
                    // Every payload now written whole is released in order.
                    while (done < count && sent >= iov[done].iov_len) {
                        sent -= iov[done].iov_len;
                        countUpTo(done + 1);
                        const uint32_t index = rd + done;
                        RelayRingEntry& e = slot.ring[index % kRelayRing];
                        // The buffer is given back before inUse is cleared; after that,
                        // relayDispatch may put a new payload and pointer into the entry.
                        ctx.releaseCopy(e.copy, e.pooled);
                        e.length = 0;
                        e.inUse.store(0, std::memory_order_release);
                        ++done;
                        const uint32_t newRead = index + 1;
                        slot.readCount.store(newRead, std::memory_order_release);
                        // Acknowledges in groups and names the last payload written, counting from
                        // 0: if kRelayAckEvery were 4, reads 4 and 8 would send 3 and 7. Sending
                        // after the write ties the node's pace to that of the local program.
                        if (newRead % kRelayAckEvery == 0) {
                            const auto ack = buildRelayShort(kRelayWindowAck, slot.remoteId.load(), newRead - 1);
                            if (!queueTunnelMessage(ctx, ack.data(), ack.size())) {
                                code = kCloseAckQueueFailed;
                                break;
                            }
                        }
                    }
                    if (done < count && sent > 0) {
                        iov[done].iov_base = static_cast<uint8_t*>(iov[done].iov_base) + sent;
                        iov[done].iov_len -= sent;
                    }
                } else if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
                    if (waitingSince == 0)
                        waitingSince = msClock();
                    // Once the connection is closing, a program that has taken
                    // nothing for 30 s is given up on, as the upstream half
                    // gives up on acknowledgements: one that neither reads nor
                    // closes would otherwise hold its slot and both threads.
                    if (ctx.stopping.load() ||
                        (slot.closeCode.load() != 0 && msClock() - waitingSince > kClosingGiveUpMs))
                        code = kCloseLocalWriteFailed;
                    else
                        waitWritable(local->fd);
                } else {
                    code = kCloseLocalWriteFailed;
                }
            }
        }
    } catch (...) {
    }
    // The slot release closes the socket (with its linger) on the connection's
    // own thread; this half lets go of it before it reports its end.
    local.reset();
    // The connection's thread goes on once downstreamRunning is 0, but it needs this lock to
    // release the slot. Holding it until both events are set keeps the slot from being handed to
    // another connection in between.
    SpinLock lock(ctx.relays.lock);
    try {
        if (relayHandleValid(ctx, handle)) {
            if (code != 0)
                recordClose(slot, code);
            recordClose(slot, kCloseDownstreamEnded);
            // Ends the upstream half too: its next read finds the socket shut down.
            shutdownLocal(slot);
            slot.downstreamRunning.store(0, std::memory_order_release);
            wakeBoth(slot);
        }
    } catch (...) {
    }
}

// Runs one connection on its own thread, from the connect request to the end of both halves. It
// may return at any step without cleaning up, because connectionThread releases the slot
// afterwards; it must not return while the downstream half runs.
void relaySession(TunnelContext& ctx, uint32_t handle)
{
    RelaySlot& slot = ctx.relays.slots[slotIndex(handle)];
    std::shared_ptr<SharedSocket> local;
    {
        SpinLock lock(ctx.relays.lock);
        if (!relayHandleValid(ctx, handle))
            return;
        local = slot.local;
    }
    const int fd = local->fd;
    struct sockaddr_in self {};
    struct sockaddr_in peer {};
    socklen_t len = sizeof self;
    // On an accepted socket the local name is the address and port the program dialled, which
    // tells the node which endpoint is meant. Both ports stay in network order.
    if (::getsockname(fd, reinterpret_cast<struct sockaddr*>(&self), &len) != 0)
        return;
    len = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<struct sockaddr*>(&peer), &len) != 0)
        return;
    const auto config = ctx.config.get();
    if (!config)
        return;
    const auto request = buildConnectRequest(config->identity, handle, peer.sin_port, self.sin_addr.s_addr,
                                              self.sin_port, msClock());
    if (!queueTunnelMessage(ctx, request.data(), request.size()))
        return;
    const uint64_t t0 = msClock();
    while (slot.remoteId.load(std::memory_order_acquire) == 0) {
        if (msClock() - t0 > kRemoteIdWaitMs || ctx.stopping.load())
            return;
        // The local socket is looked at during the wait, so a program that hangs up, or a refusal
        // for which relayDispatch shuts the socket down, ends it well before the 30 s.
        uint8_t b;
        size_t got = 0;
        const PeekResult r = peekBytes(fd, &b, 1, got, false);
        if (r == PeekResult::Closed || r == PeekResult::Error)
            return;
        sleepMs(1);
    }
    // Set before the worker starts: a worker that ended at once would store its 0 first, and a 1
    // stored after that would leave the loops below waiting forever.
    slot.downstreamRunning.store(1, std::memory_order_release);
    if (!startWorker(ctx, [&ctx, handle, local]() mutable { downstreamThread(ctx, handle, std::move(local)); })) {
        slot.downstreamRunning.store(0, std::memory_order_release);
        return;
    }
    const uint32_t code = upstreamHalf(ctx, slot, fd);
    if (code != 0)
        recordClose(slot, code);
    // Tells the downstream half to finish once its ring is empty. It then gets up to 30 s to hand
    // over what has already arrived.
    recordClose(slot, kCloseUpstreamEnded);
    wakeBoth(slot);
    const uint64_t t1 = msClock();
    while (slot.downstreamRunning.load(std::memory_order_acquire) != 0 && msClock() - t1 <= kDownstreamWaitMs &&
           !ctx.stopping.load())
        sleepMs(1);
    // The slot's ring is freed once this returns, so a downstream half still
    // sending from it must end first: with the local socket shut down its send
    // fails at once, and a wait for data ends on the close code.
    if (slot.downstreamRunning.load(std::memory_order_acquire) != 0) {
        local->shutdown();
        wakeBoth(slot);
        while (slot.downstreamRunning.load(std::memory_order_acquire) != 0)
            sleepMs(1);
    }
}

}  // namespace

// Fields lie at fixed offsets, the last one ending at byte 131. The buffer starts zeroed, so the
// gaps (13 to 20, 39 to 50 and 99 to 122) go out as 0. Ports are copied as they are because they
// are already in network order.
std::vector<uint8_t> buildConnectRequest(const ClientIdentity& id, uint32_t handle, uint16_t netPeerPort,
                                         uint32_t netListenAddress, uint16_t netListenPort, uint64_t clock)
{
    std::vector<uint8_t> m(kRelayConnectRequestSize, 0);
    m[0] = kRelayConnect;
    putU32(m.data() + 1, handle);
    putU32(m.data() + 5, id.appId1);
    putU32(m.data() + 9, id.appId2);
    putU32(m.data() + 21, 1);
    putU32(m.data() + 25, id.volumeSerial);
    putU32(m.data() + 29, id.reserved);
    std::memcpy(m.data() + 33, id.hardwareAddress, 6);
    std::memcpy(m.data() + 51, &netPeerPort, 2);
    putNet32(m.data() + 53, netListenAddress);
    std::memcpy(m.data() + 57, &netListenPort, 2);
    std::memcpy(m.data() + 59, id.programDigest, 32);
    std::memcpy(m.data() + 91, kBuildTag, 8);
    putU64(m.data() + 123, clock);
    return m;
}

// Acknowledgements and closes share this layout; value is the last sequence for the one and the
// close code for the other.
std::vector<uint8_t> buildRelayShort(uint8_t type, uint32_t receiver, uint32_t value)
{
    std::vector<uint8_t> m(kRelayShortSize, 0);
    m[0] = type;
    putU32(m.data() + 1, receiver);
    putU32(m.data() + 5, value);
    return m;
}

// Call with the relay table lock held, as inUse and generation are plain values. A handle outlives
// its slot: after 0x00030007 is released, slot 7 has generation 4, so late frames for the old
// handle no longer match.
bool relayHandleValid(TunnelContext& ctx, uint32_t handle)
{
    const uint32_t index = slotIndex(handle);
    if (index >= static_cast<uint32_t>(kRelaySlots))
        return false;
    return ctx.relays.inUse[index] != 0 && ctx.relays.generation[index] == (handle >> 16);
}

// Takes the lowest free slot and clears what its last connection left. On success the slot owns
// fd; 0 means that no slot was taken and the caller keeps fd.
uint32_t takeRelaySlot(TunnelContext& ctx, int fd)
{
    SpinLock lock(ctx.relays.lock);
    try {
        for (int i = 0; i < kRelaySlots; ++i) {
            if (ctx.relays.inUse[static_cast<size_t>(i)] != 0)
                continue;
            RelaySlot& slot = ctx.relays.slots[static_cast<size_t>(i)];
            slot.windowEvent.reset();
            slot.dataEvent.reset();
            slot.local = std::make_shared<SharedSocket>(fd);
            slot.remoteId.store(0);
            slot.downstreamRunning.store(0);
            slot.closeCode.store(0);
            slot.sendCount = 0;
            slot.writeCount.store(0);
            slot.readCount.store(0);
            slot.lastUpstream = 0;
            for (RelayWindowEntry& e : slot.window) {
                e.sequence = 0;
                e.length = 0;
                e.inUse.store(0);
            }
            for (RelayRingEntry& e : slot.ring) {
                ctx.releaseCopy(e.copy, e.pooled);
                e.length = 0;
                e.inUse.store(0);
            }
            uint16_t& gen = ctx.relays.generation[static_cast<size_t>(i)];
            // Generation 0 is skipped, also after wrapping past 65535, so a valid handle is never
            // 0: slot 0 starts at 0x00010000.
            if (gen == 0)
                gen = 1;
            ctx.relays.inUse[static_cast<size_t>(i)] = 1;
            return (static_cast<uint32_t>(gen) << 16) | static_cast<uint32_t>(i);
        }
    } catch (...) {
    }
    return 0;
}

void releaseRelaySlot(TunnelContext& ctx, uint32_t handle)
{
    // Closing an accepted socket can wait out its 30-s linger while a program
    // leaves its data unread; the relay table lock is taken for every frame
    // the tunnel receives, so the socket is only taken out under it and
    // closed once the lock is free (declared first, it goes last).
    std::shared_ptr<SharedSocket> closing;
    SpinLock lock(ctx.relays.lock);
    try {
        if (!relayHandleValid(ctx, handle))
            return;
        const uint32_t index = slotIndex(handle);
        RelaySlot& slot = ctx.relays.slots[index];
        shutdownLocal(slot);
        closing = std::move(slot.local);
        for (RelayRingEntry& e : slot.ring) {
            ctx.releaseCopy(e.copy, e.pooled);
            e.length = 0;
            e.inUse.store(0);
        }
        const uint32_t remote = slot.remoteId.load();
        // The id is 0 if the node never answered or closed the connection itself; there is then
        // nothing to close on its side.
        if (remote != 0) {
            const uint32_t code = slot.closeCode.load();
            const auto close = buildRelayShort(kRelayClose, remote, code != 0 ? code : kCloseUpstreamEnded);
            queueTunnelMessage(ctx, close.data(), close.size());
        }
        ++ctx.relays.generation[index];  // 0 is skipped at the next take
        ctx.relays.inUse[index] = 0;
    } catch (...) {
    }
}

namespace {

// Called under the relay table lock.
void wakeFromDispatch(TunnelContext& ctx, RelaySlot& slot, uint32_t index)
{
    if (!ctx.relays.deferWakes) {
        wakeBoth(slot);
        return;
    }
    ctx.relays.wakePending[index] = 1;
    ctx.relays.wakesPending = true;
}

}  // namespace

// Used around a run of frames: until flushRelayWakes, relayDispatch only marks the slots, so many
// frames for one connection cost one wake instead of one each. The flush also ends the deferring,
// so each run has to ask for it again.
void deferRelayWakes(TunnelContext& ctx)
{
    SpinLock lock(ctx.relays.lock);
    ctx.relays.deferWakes = true;
}

void flushRelayWakes(TunnelContext& ctx)
{
    SpinLock lock(ctx.relays.lock);
    if (ctx.relays.wakesPending) {
        for (int i = 0; i < kRelaySlots; ++i) {
            if (ctx.relays.wakePending[static_cast<size_t>(i)] != 0) {
                ctx.relays.wakePending[static_cast<size_t>(i)] = 0;
                wakeBoth(ctx.relays.slots[static_cast<size_t>(i)]);
            }
        }
        ctx.relays.wakesPending = false;
    }
    ctx.relays.deferWakes = false;
}

void relayDispatch(TunnelContext& ctx, const uint8_t* body, size_t length)
{
    if (body == nullptr || length < 5)
        return;
    const uint8_t type = body[0];
    const uint32_t handle = getU32(body + 1);
    SpinLock lock(ctx.relays.lock);
    try {
        if (!relayHandleValid(ctx, handle)) {
            // A connect reply can arrive after the local program has left and the slot was
            // released; it is answered with a close. Other frames for an outdated handle are
            // dropped.
            if (type == kRelayConnect && length == kRelayConnectReplySize) {
                const auto close = buildRelayShort(kRelayClose, handle, kCloseUpstreamEnded);
                queueTunnelMessage(ctx, close.data(), close.size());
            }
            return;
        }
        RelaySlot& slot = ctx.relays.slots[slotIndex(handle)];
        if (type == kRelayData && length >= 6) {
            const uint32_t w = slot.writeCount.load(std::memory_order_acquire);
            RelayRingEntry& entry = slot.ring[w % kRelayRing];
            const size_t payload = length - 5;
            // A full ring, an oversized payload or the lack of a buffer falls through to the
            // shutdown below: skipping one payload would leave a gap in the byte stream.
            if (entry.inUse.load(std::memory_order_acquire) == 0 && payload <= kRelayMaxPayload) {
                uint8_t* copy = ctx.messageBuffers.take();
                if (copy != nullptr) {
                    std::memcpy(copy, body + 5, payload);
                    entry.length = static_cast<uint32_t>(payload);
                    entry.copy = copy;
                    entry.pooled = true;
                    entry.inUse.store(1, std::memory_order_release);
                    slot.writeCount.store(w + 1, std::memory_order_release);
                    wakeFromDispatch(ctx, slot, slotIndex(handle));
                    return;
                }
            }
        } else if (type == kRelayWindowAck && length == kRelayShortSize) {
            uint32_t s = getU32(body + 5);
            // An acknowledgement covers everything before it. With 4 to 7 outstanding, 7 frees 7,
            // 6, 5 and 4 and stops at the free entry for 3. The sequence test stops a repeated old
            // acknowledgement from freeing a newer message in the same entry.
            for (uint32_t i = 0; i < kRelayWindow; ++i, --s) {
                RelayWindowEntry& e = slot.window[s % kRelayWindow];
                if (e.inUse.load(std::memory_order_acquire) == 0 || e.sequence != s)
                    break;
                e.inUse.store(0, std::memory_order_release);
            }
            wakeFromDispatch(ctx, slot, slotIndex(handle));
            return;
        } else if (type == kRelayConnect && length == kRelayConnectReplySize) {
            const uint32_t remote = getU32(body + 9);
            // Stored even if the status is a failure, so that releaseRelaySlot still sends a close
            // for a nonzero id.
            slot.remoteId.store(remote, std::memory_order_release);
            if (getU32(body + 5) == kStatusOk && remote != 0) {
                wakeFromDispatch(ctx, slot, slotIndex(handle));
                return;
            }
        } else if (type == kRelayClose && length == kRelayShortSize) {
            // The id is cleared before the code is recorded, the order closedByNode relies on.
            slot.remoteId.store(0, std::memory_order_release);
            recordClose(slot, kCloseByNode);
            wakeFromDispatch(ctx, slot, slotIndex(handle));
            return;
        }
        // Anything else ends the connection.
        shutdownLocal(slot);
    } catch (...) {
    }
}

// Leaves the slots taken: each connection's own thread notices the shut-down socket, ends its
// halves and releases its slot.
void shutdownAllRelays(TunnelContext& ctx)
{
    SpinLock lock(ctx.relays.lock);
    try {
        for (int i = 0; i < kRelaySlots; ++i) {
            if (ctx.relays.inUse[static_cast<size_t>(i)] == 0)
                continue;
            RelaySlot& slot = ctx.relays.slots[static_cast<size_t>(i)];
            shutdownLocal(slot);
            wakeBoth(slot);
        }
    } catch (...) {
    }
}

void connectionThread(TunnelContext& ctx, int fd)
{
    bool handled = false;
    const int32_t active = ctx.traffic.activeConnections.fetch_add(1) + 1;
    // The count includes this connection: with a limit of 2, the third one gets 3 and is turned
    // away.
    if (active <= relayLimit(ctx)) {
        try {
            const uint32_t handle = takeRelaySlot(ctx, fd);
            if (handle != 0) {
                // From here the slot owns fd, so the close at the end must be skipped. The inner
                // try makes sure the slot is released even if the session throws.
                handled = true;
                try {
                    relaySession(ctx, handle);
                } catch (...) {
                }
                releaseRelaySlot(ctx, handle);
            }
        } catch (...) {
        }
    }
    ctx.traffic.activeConnections.fetch_sub(1);
    if (!handled)
        closeSocket(fd);
}

}  // namespace tunnel
