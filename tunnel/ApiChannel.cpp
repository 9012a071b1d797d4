/*
 * Talks to the API servers over TCP with scrambled control packets. connectApiServer gets a
 * connection and its key from the server's greeting, and two users build on it:
 * exchangeControlPacket opens a connection for a single request and reply, while apiSessionThread
 * keeps one open and sends what queueControlPacket has put into the ring in the context. The ring
 * hands packets from the queueing threads to the session thread through each entry's inUse flag.
 * The waits are polling loops that sleep between looks and end when ctx.stopping is set.
 */
#include "tunnel/ApiChannel.h"

#include <arpa/inet.h>

#include <cstring>
#include <new>

#include "tunnel/TunnelCore.h"
#include "tunnel/TunnelPackets.h"

namespace tunnel {

namespace {

// A connection still waiting for its greeting; the address stays with the descriptor so that the
// winner can report both.
struct OpenSocket {
    int fd;
    uint32_t address;
};

void closeAll(std::vector<OpenSocket>& sockets)
{
    for (OpenSocket& s : sockets)
        closeSocket(s.fd);
    sockets.clear();
}

// Gives a ring slot back to the writers. inUse is cleared last, with release order, so a writer
// that reads 0 with acquire order also sees the other fields reset and may fill the slot.
void releaseEntry(ControlRingEntry& e)
{
    delete[] e.copy;
    e.copy = nullptr;
    e.length = 0;
    e.queuedAt = 0;
    e.inUse.store(0, std::memory_order_release);
}

}  // namespace

// Builds the packet in the clear; the caller scrambles it. Bytes not written here stay zero: the
// hardware address fills bytes 44 to 49, so 50 and 51 are zero before the digest at 52 to 83.
std::array<uint8_t, kControlPacketSize> buildControlPacket(const ClientIdentity& id, uint32_t command, uint64_t clock)
{
    std::array<uint8_t, kControlPacketSize> p{};
    putU32(p.data(), static_cast<uint32_t>(kControlPacketSize));
    putU32(p.data() + 4, command);
    putU32(p.data() + 16, id.appId1);
    putU32(p.data() + 20, id.appId2);
    putU32(p.data() + 32, 1);
    putU32(p.data() + 36, id.volumeSerial);
    putU32(p.data() + 40, id.reserved);
    std::memcpy(p.data() + 44, id.hardwareAddress, 6);
    std::memcpy(p.data() + 52, id.programDigest, 32);
    std::memcpy(p.data() + 84, kBuildTag, 8);
    putU64(p.data() + 116, clock);
    return p;
}

// Opens a socket to each non-zero address and takes the first server that sends a full greeting
// with kStatusOk. On true the caller owns out.fd and must close it; on false out is unchanged and
// the sockets are closed.
bool connectApiServer(TunnelContext& ctx, ApiConnection& out)
{
    const auto config = ctx.config.get();
    if (!config)
        return false;
    std::vector<OpenSocket> sockets;
    try {
        for (uint32_t addr : config->apiAddresses) {
            if (addr == 0)
                continue;
            const int fd = openControlSocket(addr, htons(ctx.apiPort));
            if (fd >= 0)
                sockets.push_back({fd, addr});
        }
        if (sockets.empty())
            return false;
        const uint64_t t0 = msClock();
        uint8_t buf[kApiGreetingSize];
        // One time limit covers all sockets together. A greeting that has arrived in part stays
        // unread and is looked at again on the next pass.
        while (!sockets.empty() && msClock() - t0 <= kApiGreetingWaitMs && !ctx.stopping.load()) {
            for (size_t i = 0; i < sockets.size();) {
                size_t got = 0;
                const PeekResult r = peekBytes(sockets[i].fd, buf, sizeof buf, got, true);
                bool drop = false;
                if (r == PeekResult::Closed || r == PeekResult::Error) {
                    drop = true;
                } else if (r == PeekResult::Data && got == kApiGreetingSize) {
                    uint32_t status = 0;
                    uint64_t key = 0;
                    if (readPending(sockets[i].fd, buf, sizeof buf) && readApiGreeting(buf, sizeof buf, status, key) &&
                        status == kStatusOk) {
                        out.fd = sockets[i].fd;
                        out.address = sockets[i].address;
                        out.key = key;
                        // The winner must leave the list first, or closeAll would close the
                        // descriptor just handed out.
                        sockets.erase(sockets.begin() + static_cast<std::ptrdiff_t>(i));
                        closeAll(sockets);
                        return true;
                    }
                    drop = true;
                }
                if (drop) {
                    closeSocket(sockets[i].fd);
                    sockets.erase(sockets.begin() + static_cast<std::ptrdiff_t>(i));
                } else {
                    // Advance only when nothing was erased, since erase moves the next socket to
                    // index i.
                    ++i;
                }
            }
            if (!sockets.empty())
                sleepMs(1);
        }
    } catch (...) {
    }
    closeAll(sockets);
    return false;
}

// Sends one command on a connection of its own and waits for one reply, using the greeting's key
// unchanged in both directions. The connection is closed on either outcome, and reply is left
// empty if the exchange fails.
bool exchangeControlPacket(TunnelContext& ctx, uint32_t command, std::vector<uint8_t>& reply)
{
    ApiConnection conn;
    if (!connectApiServer(ctx, conn))
        return false;
    bool ok = false;
    try {
        const auto config = ctx.config.get();
        auto packet = buildControlPacket(config->identity, command, msClock());
        if (scramblePacket(packet.data(), packet.size(), conn.key) && sendWhole(conn.fd, packet.data(), packet.size())) {
            const uint64_t t0 = msClock();
            uint8_t head[kReplyHeadSize];
            while (msClock() - t0 <= kReplyWaitMs && !ctx.stopping.load()) {
                size_t got = 0;
                const PeekResult r = peekBytes(conn.fd, head, sizeof head, got, false);
                if (r == PeekResult::Closed || r == PeekResult::Error)
                    break;
                if (r == PeekResult::Data && got < kReplyHeadSize) {
                    // A directory reply must show its head at once; a node
                    // directory may arrive in pieces.
                    if (command == kCmdServiceDirectory)
                        break;
                } else if (r == PeekResult::Data) {
                    const uint32_t length = replyLength(head, got, conn.key);
                    if (length == 0)
                        break;
                    // The head has only been peeked, so once the whole reply is waiting it is read
                    // from its first byte, head included.
                    if (pendingBytes(conn.fd) >= length) {
                        reply.assign(length, 0);
                        ok = readPending(conn.fd, reply.data(), length) &&
                             unscramblePacket(reply.data(), length, conn.key);
                        break;
                    }
                }
                sleepMs(1);
            }
        }
    } catch (...) {
        ok = false;
    }
    closeSocket(conn.fd);
    if (!ok)
        reply.clear();
    return ok;
}

// Returns 1 once a directory has been fetched and stored, 0 on giving up or stopping. The retry
// window is checked after an attempt, so there is at least one attempt unless stopping is already
// set.
int fetchServiceDirectory(TunnelContext& ctx)
{
    try {
        const uint64_t t0 = msClock();
        std::vector<uint8_t> reply;
        while (!ctx.stopping.load()) {
            // Each attempt fills a new object, so a directory that was read only in part is never
            // published.
            auto dir = std::make_shared<ServiceDirectory>();
            if (exchangeControlPacket(ctx, kCmdServiceDirectory, reply) &&
                readServiceDirectory(reply.data(), reply.size(), *dir)) {
                dir->fetchedAtMs = msClock();
                ctx.serviceDirectory.set(std::move(dir));
                return 1;
            }
            if (msClock() - t0 > kFetchRetryWindowMs)
                break;
            sleepMs(static_cast<uint32_t>(kFetchRetryPauseMs));
        }
    } catch (...) {
    }
    return 0;
}

// Copies the packet into the ring, so the caller keeps its own buffer. A packet of unsuitable
// length, a full ring or a lack of memory drops it without notice. The lock keeps writers apart;
// the session thread does not take it.
void queueControlPacket(TunnelContext& ctx, const uint8_t* packet, size_t length)
{
    if (packet == nullptr || length == 0 || length > kControlPacketMaxQueued)
        return;
    SpinLock lock(ctx.ring.lock);
    try {
        const uint32_t w = ctx.ring.writeCount.load(std::memory_order_relaxed);
        ControlRingEntry& e = ctx.ring.entries[w % kControlRingEntries];
        // A slot still in use at the write position means the ring has come round to an entry not
        // yet released, so it is full.
        if (e.inUse.load(std::memory_order_acquire) != 0)
            return;
        auto* copy = new (std::nothrow) uint8_t[length];
        if (copy == nullptr)
            return;
        std::memcpy(copy, packet, length);
        e.queuedAt = msClock();
        e.length = static_cast<uint32_t>(length);
        e.copy = copy;
        ctx.ring.writeCount.store(w + 1, std::memory_order_relaxed);
        // Set last, with release order: from here on the session thread may read the copy and free
        // it.
        e.inUse.store(1, std::memory_order_release);
    } catch (...) {
    }
}

// Keeps one connection alive until stopping, with the instance flag preventing a second such
// thread. Each pass reconnects if needed, then takes a waiting reply, then sends at most one
// queued packet. Each direction has its own key, which starts at the greeting's key and grows by
// one per packet, so after two sends the third uses key + 2.
void apiSessionThread(TunnelContext& ctx)
{
    if (!takeInstanceFlag(ctx.apiSessionRunning))
        return;
    ApiConnection conn;
    uint64_t receiveKey = 0;
    uint64_t sendKey = 0;
    std::vector<uint8_t> reply;
    auto drop = [&]() {
        closeSocket(conn.fd);
        // Resetting conn makes the next pass connect again, which also restarts both keys.
        conn = ApiConnection{};
    };
    while (!ctx.stopping.load(std::memory_order_acquire)) {
        try {
            if (conn.fd < 0) {
                if (!connectApiServer(ctx, conn)) {
                    sleepMs(1);
                    continue;
                }
                receiveKey = conn.key;
                sendKey = conn.key;
            }
            // One reply, if a whole one is waiting; its content is not used.
            uint8_t head[kReplyHeadSize];
            size_t got = 0;
            const PeekResult r = peekBytes(conn.fd, head, sizeof head, got, false);
            if (r == PeekResult::Closed || r == PeekResult::Error) {
                drop();
                continue;
            }
            if (r == PeekResult::Data && got == kReplyHeadSize) {
                const uint32_t length = replyLength(head, got, receiveKey);
                if (length == 0) {
                    drop();
                    continue;
                }
                // A reply that is not yet complete falls through to the queue, so a slow one does
                // not hold up sending.
                if (pendingBytes(conn.fd) >= length) {
                    reply.assign(length, 0);
                    if (!readPending(conn.fd, reply.data(), length) ||
                        !unscramblePacket(reply.data(), length, receiveKey)) {
                        drop();
                        continue;
                    }
                    ++receiveKey;
                    // Takes further waiting replies before turning to the queue.
                    continue;
                }
            }
            const uint32_t rd = ctx.ring.readCount.load(std::memory_order_relaxed);
            ControlRingEntry& e = ctx.ring.entries[rd % kControlRingEntries];
            if (e.inUse.load(std::memory_order_acquire) == 0) {
                sleepMs(1);
                continue;
            }
            // A packet that has waited too long, for instance while no server could be reached, is
            // discarded unsent and uses up no key.
            if (msClock() - e.queuedAt >= kRingMaxAgeMs) {
                releaseEntry(e);
                ctx.ring.readCount.store(rd + 1, std::memory_order_relaxed);
                continue;
            }
            // Scrambling works in place, so it is done on a copy. If sending fails, the entry
            // stays queued in the clear and can be scrambled afresh with the next connection's
            // key.
            std::vector<uint8_t> copy(e.copy, e.copy + e.length);
            const bool scrambled = scramblePacket(copy.data(), copy.size(), sendKey) != 0;
            ++sendKey;
            if (scrambled && sendWhole(conn.fd, copy.data(), copy.size())) {
                releaseEntry(e);
                ctx.ring.readCount.store(rd + 1, std::memory_order_relaxed);
            } else {
                // The entry is not released, so it is tried again after reconnecting until it
                // grows too old.
                drop();
            }
        } catch (...) {
            drop();
        }
    }
    closeSocket(conn.fd);
    ctx.apiSessionRunning.store(0, std::memory_order_release);
}

}  // namespace tunnel
